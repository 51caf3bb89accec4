/*
 * Walks a TOML text forward with one cursor, p_, and builds a tree of nodes that hold byte
 * positions instead of values. The main loop goes line by line: a header picks the table that
 * later statements fill, and a statement resolves its dotted key and hands the rest to value(),
 * which recurses through arrays and inline tables. Blocks made by [[headers]] sit on a stack until
 * a header outside them, or the end of the text, gives them their end. Unexpected input leaves by
 * an exception from refuse(), so the caller gets no half-built tree. The cursor and the header
 * list are not reset, so a scan object is good for one run().
 */
#include "store/toml_source_scan.h"

#include <algorithm>
#include <string>
#include <utility>

#include "document/config_value.h"
#include "document/utf8_text.h"

namespace velmoro::store::scan {

using document::MAX_NESTING;

namespace {

// Compared as plain ranges, so the answer does not depend on the locale, and bytes of 0x80 and
// above, which may be negative as char, simply match none of them.
bool is_bare(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
           c == '-';
}

}  // namespace

std::size_t string_end(std::string_view text, std::size_t quote) {
    const char kind = text[quote];
    const auto at = [text](std::size_t i) { return i < text.size() ? text[i] : '\0'; };
    // Two quotes with no third are an empty one-line string: p then starts on the second quote and
    // the result is quote + 2.
    const bool multiline = at(quote + 1) == kind && at(quote + 2) == kind;
    std::size_t p = quote + (multiline ? 3 : 1);
    for (;;) {
        if (p >= text.size() || (!multiline && text[p] == '\n')) {
            return NONE;
        }
        const char c = text[p];
        // Backslashes escape only in the double-quoted kinds. The jump may carry p beyond the end,
        // which is why the check above uses >= and not ==.
        if (c == '\\' && kind == '"') {
            p += 2;  // whatever is escaped, a quote included, is content
            continue;
        }
        if (c != kind) {
            ++p;
            continue;
        }
        if (!multiline) {
            return p + 1;
        }
        // Three to five quotes close a multi-line string: up to two of them are content.
        std::size_t run = 0;
        while (at(p + run) == kind) {
            ++run;
        }
        p += run;
        // A run of one or two quotes is content, and p already stands after it. For """a""""" the
        // run is five, so the result lies past all of them and the content ends in two quotes.
        if (run >= 3) {
            return p;
        }
    }
}

std::vector<Comment> comments_in(std::string_view text) {
    std::vector<Comment> comments;
    std::size_t p = 0;
    while (p < text.size()) {
        const char c = text[p];
        // Strings are jumped over whole so that a "#" in them is not taken for a comment. In turn
        // a comment is skipped whole below, so an apostrophe in it opens no string.
        if (c == '"' || c == '\'') {
            p = string_end(text, p);
            if (p == NONE) {
                break;
            }
        } else if (c == '#') {
            std::size_t end = text.find('\n', p);
            end = end == NONE ? text.size() : end;
            // Without the \r, the same comment compares equal whether its line ends in \n or \r\n.
            if (end > p && text[end - 1] == '\r') {
                --end;
            }
            comments.push_back({p, text.substr(p, end - p)});
            p = end;
        } else {
            ++p;
        }
    }
    return comments;
}

Source* SourceScan::run() {
    Source* root = make(Source::Form::Table);
    Source* current = root;
    // The byte order mark is stepped over, not cut off, so the recorded positions remain offsets
    // into the full text. line_begin_ is set after it, which keeps the mark out of a block that
    // starts on the first line.
    if (t_.starts_with("\xEF\xBB\xBF")) {
        p_ = 3;
    }
    line_begin_ = p_;
    lead_begin_ = NONE;
    while (p_ < t_.size()) {
        skip_blanks();
        if (p_ >= t_.size()) {
            break;
        }
        const char c = t_[p_];
        if (c == '\n' || c == '\r') {
            // A blank line parts the comments above from the next header.
            end_line();
            lead_begin_ = NONE;
            continue;
        }
        if (c == '#') {
            // Only the first comment line of a run sets the mark; a blank line, a statement or a
            // header clears it.
            if (lead_begin_ == NONE) {
                lead_begin_ = line_begin_;
            }
            skip_comment();
            end_line();
            continue;
        }
        if (c == '[') {
            current = header(root, current);
        } else {
            statement(current);
        }
        lead_begin_ = NONE;
        skip_blanks();
        if (p_ < t_.size() && t_[p_] == '#') {
            skip_comment();
        }
        // A header or statement must have its line to itself: in `a = 1 b` the scalar stops at the
        // blank, and the b is refused here.
        end_line();
    }
    close_blocks_until(nullptr, t_.size());
    return root;
}

// The line reported is that of p_, so a caller should leave the cursor at the trouble before
// calling this.
void SourceScan::refuse(const char* what) const {
    throw Unplaceable(std::string("无法在原文中定位设置 (第 ") +
                      std::to_string(document::text_position(t_, p_).line) + " 行: " + what + ")");
}

Source* SourceScan::make(Source::Form form) {
    arena_.emplace_back();
    arena_.back().form = form;
    return &arena_.back();
}

// Reading past the end gives '\0', which equals none of the syntax characters compared against, so
// callers can look one or two bytes ahead without checking bounds.
char SourceScan::at(std::size_t i) const {
    return i < t_.size() ? t_[i] : '\0';
}

void SourceScan::skip_blanks() {
    while (p_ < t_.size() && (t_[p_] == ' ' || t_[p_] == '\t')) {
        ++p_;
    }
}

// Stops in front of the line ending, not after it, because end_line() has to see it to move
// line_begin_.
void SourceScan::skip_comment() {
    const std::size_t newline = t_.find('\n', p_);
    p_ = newline == NONE ? t_.size() : newline;
    if (p_ > 0 && t_[p_ - 1] == '\r' && p_ < t_.size()) {
        --p_;  // the \r belongs to the line ending
    }
}

// Accepts \n, \r\n or the end of the text. A \r followed by anything but \n is refused.
void SourceScan::end_line() {
    if (p_ < t_.size() && t_[p_] == '\r') {
        ++p_;
    }
    if (p_ < t_.size()) {
        if (t_[p_] != '\n') {
            refuse("行尾多余的内容");
        }
        ++p_;
    }
    line_begin_ = p_;
}

// line_begin_ is left alone although lines may pass: end_line() sets it once the whole statement
// is over.
void SourceScan::skip_blanks_lines_comments() {
    while (p_ < t_.size()) {
        const char c = t_[p_];
        if (c == ' ' || c == '\t' || c == '\r' || c == '\n') {
            ++p_;
        } else if (c == '#') {
            skip_comment();
        } else {
            break;
        }
    }
}

// --- Keys ---

std::vector<std::string> SourceScan::dotted_key() {
    // The result has at least one part, because key_part() refuses when it finds none; callers
    // rely on that for keys.back(). Blanks after the last part are consumed too, so callers can
    // test p_ directly for '=' or ']'. `a . "b.c" = 1` gives the two parts a and b.c.
    std::vector<std::string> keys;
    for (;;) {
        skip_blanks();
        keys.push_back(key_part());
        skip_blanks();
        if (at(p_) != '.') {
            return keys;
        }
        ++p_;
    }
}

std::string SourceScan::key_part() {
    const char c = at(p_);
    if (c == '"') {
        return basic_key();
    }
    if (c == '\'') {
        const std::size_t close = t_.find('\'', p_ + 1);
        if (close == NONE) {
            refuse("引号未闭合");
        }
        std::string key(t_.substr(p_ + 1, close - p_ - 1));
        p_ = close + 1;
        return key;
    }
    const std::size_t start = p_;
    while (p_ < t_.size() && is_bare(t_[p_])) {
        ++p_;
    }
    if (p_ == start) {
        refuse("缺少键");
    }
    return std::string(t_.substr(start, p_ - start));
}

std::string SourceScan::basic_key() {
    std::string key;
    ++p_;
    for (;;) {
        if (p_ >= t_.size() || t_[p_] == '\n') {
            refuse("引号未闭合");
        }
        const char c = t_[p_++];
        if (c == '"') {
            return key;
        }
        if (c != '\\') {
            key += c;
            continue;
        }
        // At the end of the text this reads '\0', which falls to the default case and is refused.
        const char e = at(p_++);
        switch (e) {
            case 'b':
                key += '\b';
                break;
            case 't':
                key += '\t';
                break;
            case 'n':
                key += '\n';
                break;
            case 'f':
                key += '\f';
                break;
            case 'r':
                key += '\r';
                break;
            case '"':
            case '\\':
                key += e;
                break;
            case 'u':
            case 'U': {
                const std::size_t digits = e == 'u' ? 4 : 8;
                // Checked before the loop, which indexes t_ directly.
                if (p_ + digits > t_.size()) {
                    refuse("转义不完整");
                }
                char32_t code = 0;
                for (std::size_t i = 0; i < digits; ++i) {
                    const char h = t_[p_ + i];
                    const int v = h >= '0' && h <= '9'   ? h - '0'
                                  : h >= 'a' && h <= 'f' ? h - 'a' + 10
                                  : h >= 'A' && h <= 'F' ? h - 'A' + 10
                                                         : -1;
                    if (v < 0) {
                        refuse("转义不完整");
                    }
                    code = code * 16 + static_cast<char32_t>(v);
                }
                p_ += digits;
                // Surrogates and codes above 0x10FFFF have no UTF-8 form.
                if (code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
                    refuse("无效的转义");
                }
                document::append_utf8(key, code);
                break;
            }
            default:
                refuse("无效的转义");
        }
    }
}

// --- Tables ---

Source* SourceScan::child_table(Source* table, const std::string& key) {
    Source* child = table->member(key);
    if (child == nullptr) {
        child = make(Source::Form::Table);
        table->members.emplace(key, child);
    }
    // After two [[x]] blocks, [x.y] thus puts y into the second x.
    if (child->form == Source::Form::TableArray) {
        if (child->elements.empty()) {
            refuse("空的表数组");
        }
        return child->elements.back();
    }
    return child;
}

Source* SourceScan::header(Source* root, const Source* current) {
    // Comment lines directly above the header belong to its block, and so also mark where the
    // blocks before it end.
    const std::size_t header_begin = lead_begin_ == NONE ? line_begin_ : lead_begin_;
    ++p_;
    const bool array = at(p_) == '[';
    if (array) {
        ++p_;
    }
    std::vector<std::string> keys = dotted_key();
    if (at(p_) != ']' || (array && at(p_ + 1) != ']')) {
        refuse("表头未闭合");
    }
    p_ += array ? 2 : 1;
    // The keys are copied here because the open block takes them by move further down.
    headers_.push_back({keys, array});

    // Must come before the walk below, whose is_open() test asks which blocks are still open once
    // this header has begun.
    close_blocks_until(&keys, header_begin);
    Source* table = root;
    for (std::size_t i = 0; i + 1 < keys.size(); ++i) {
        Source* child = table->member(keys[i]);
        // With [[a]], [b], [a.c] in this order, [b] has closed the block of a, yet [a.c] still
        // adds to that element, so part of it stands outside its block.
        if (child != nullptr && child->form == Source::Form::TableArray &&
            !child->elements.empty() && !is_open(child->elements.back())) {
            child->scattered = true;
        }
        table = child_table(table, keys[i]);
    }
    if (!array) {
        return child_table(table, keys.back());
    }
    Source* list = table->member(keys.back());
    if (list == nullptr) {
        list = make(Source::Form::TableArray);
        table->members.emplace(keys.back(), list);
    } else if (list->form != Source::Form::TableArray) {
        refuse("表数组与其他值同名");
    }
    Source* element = make(Source::Form::Table);
    element->block_begin = header_begin;
    element->header_begin = line_begin_;
    element->follows = current;
    list->elements.push_back(element);
    // The blocks this header is not below are gone by now, so the keys of an open block are a
    // proper prefix of those of the blocks above it on the stack.
    open_blocks_.push_back({std::move(keys), element});
    return element;
}

bool SourceScan::is_open(const Source* element) const {
    return std::any_of(open_blocks_.begin(), open_blocks_.end(),
                       [element](const OpenBlock& open) { return open.element == element; });
}

// With [[a]] and [[a.b]] open, the header [a.c] closes a.b, whose keys are no shorter than its
// own, and stops at a. Another [[a]] closes a as well, since equal keys do not count as below. The
// length test also keeps std::equal inside keys.
void SourceScan::close_blocks_until(const std::vector<std::string>* keys, std::size_t where) {
    while (!open_blocks_.empty()) {
        const std::vector<std::string>& open = open_blocks_.back().keys;
        const bool below = keys != nullptr && keys->size() > open.size() &&
                           std::equal(open.begin(), open.end(), keys->begin());
        if (below) {
            return;
        }
        open_blocks_.back().element->block_end = where;
        open_blocks_.pop_back();
    }
}

// --- Values ---

void SourceScan::statement(Source* table) {
    const std::vector<std::string> keys = dotted_key();
    if (at(p_) != '=') {
        refuse("缺少 =");
    }
    ++p_;
    skip_blanks();
    assign(table, keys, 0);
}

void SourceScan::assign(Source* table, const std::vector<std::string>& keys, int depth) {
    for (std::size_t i = 0; i + 1 < keys.size(); ++i) {
        table = child_table(table, keys[i]);
    }
    Source* value = make(Source::Form::Value);
    table->members.insert_or_assign(keys.back(), value);
    // The parameter-like local hides the method of the same name, hence this->. Each key part
    // counts as a level: `a.b.c = 1` at depth 0 gives its value depth 3.
    this->value(value, depth + static_cast<int>(keys.size()));
}

void SourceScan::value(Source* value, int depth) {
    // The reader refused deeper documents; this only keeps the recursion bounded on any text.
    if (depth > MAX_NESTING + 2) {
        refuse("嵌套过深");
    }
    value->begin = p_;
    const char c = at(p_);
    if (c == '"' || c == '\'') {
        string();
    } else if (c == '[') {
        array(value, depth);
    } else if (c == '{') {
        inline_table(value, depth);
    } else {
        scalar();
    }
    // The end excludes blanks and comments after the value. For an array, end - 1 is the closing
    // bracket, which the splice depends on.
    value->end = p_;
}

// Keeps elements and commas the same length. In `a = [1, 2]` the commas are {6, NONE}; with a
// trailing comma, `a = [1, 2,]`, they are {6, 9}.
void SourceScan::array(Source* array, int depth) {
    ++p_;
    for (;;) {
        skip_blanks_lines_comments();
        if (at(p_) == ']') {
            ++p_;
            return;
        }
        Source* element = make(Source::Form::Value);
        value(element, depth + 1);
        array->elements.push_back(element);
        skip_blanks_lines_comments();
        if (at(p_) == ',') {
            array->commas.push_back(p_);
            ++p_;
        } else if (at(p_) == ']') {
            // The bracket is not consumed here; the top of the loop takes it and returns.
            array->commas.push_back(NONE);
        } else {
            refuse("数组中缺少逗号");
        }
    }
}

void SourceScan::inline_table(Source* table, int depth) {
    ++p_;
    skip_blanks_lines_comments();
    // The empty table is handled first because dotted_key() refuses when there is no key.
    if (at(p_) == '}') {
        ++p_;
        return;
    }
    for (;;) {
        const std::vector<std::string> keys = dotted_key();
        if (at(p_) != '=') {
            refuse("缺少 =");
        }
        ++p_;
        skip_blanks();
        // Members go straight into the node of the inline table itself; dotted keys add nodes of
        // form Table beneath it.
        assign(table, keys, depth);
        skip_blanks_lines_comments();
        if (at(p_) == '}') {
            ++p_;
            return;
        }
        if (at(p_) != ',') {
            refuse("内联表中缺少逗号");
        }
        ++p_;
        skip_blanks_lines_comments();
    }
}

void SourceScan::string() {
    const std::size_t end = string_end(t_, p_);
    // p_ has not moved yet, so the refusal names the line of the opening quote.
    if (end == NONE) {
        refuse("字符串未闭合");
    }
    p_ = end;
}

void SourceScan::scalar() {
    const std::size_t start = p_;
    const auto token_end = [this](std::size_t i) {
        while (i < t_.size()) {
            const char c = t_[i];
            if (c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == ',' || c == ']' ||
                c == '}' || c == '#') {
                break;
            }
            ++i;
        }
        return i;
    };
    p_ = token_end(p_);
    if (p_ == start) {
        refuse("缺少值");
    }
    const std::string_view token = t_.substr(start, p_ - start);
    // The size test comes first so that the two indexes are in range. In `1979-05-27 07:32:00` the
    // digit after the space extends the value over the time; in `1979-05-27 # note` the "#" does
    // not, and the value ends with the date.
    const bool date = token.size() == 10 && token[4] == '-' && token[7] == '-';
    if (date && at(p_) == ' ' && at(p_ + 1) >= '0' && at(p_ + 1) <= '9') {
        p_ = token_end(p_ + 1);
    }
}

}  // namespace velmoro::store::scan
