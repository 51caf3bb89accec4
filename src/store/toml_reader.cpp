#include "store/toml_reader.h"

// Reading TOML into the settings tree.
//
// toml++ does the parsing; what it does not give us is the order of the keys, since its tables
// are sorted maps. Every key it creates carries the place where it first stands in the text
// (also a key made implicitly by `[a.b]` or `a.x = 1`), and a key never stands later than its
// own children, so sorting each table's keys by that place restores the document's order.
//
// toml++ 3.3 overflows its stack on a dotted key of a few hundred thousand parts
// ("a.a.a... = 1"), and a header of thousands of parts builds a tree that deep. A linear scan
// of the text refuses such documents before toml++ sees them.

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "document/utf8_text.h"
#include "store/guarded_toml.h"
#include "store/reason_text.h"

namespace velmoro::store {

using document::ConfigValue;
using document::DateTime;
using document::List;
using document::MAX_NESTING;
using document::Table;

namespace {

void append_number(std::string& out, std::uint64_t value) {
    char buffer[24];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    out.append(buffer, result.ptr);
}

/// "bot_config.toml 第 3 行第 7 列: 键值对格式错误：应为 '='，实际为 'x'"
StoreError located_error(std::string_view source_name, std::uint64_t line, std::uint64_t column,
                         std::string_view reason) {
    std::string text(source_name);
    if (!text.empty()) {
        text += ' ';
    }
    text += "第 ";
    append_number(text, line);
    text += " 行第 ";
    append_number(text, column);
    text += " 列: ";
    text += reason;
    return StoreError(text);
}

// ---------------------------------------------------------------------------------------------
// The nesting pre-scan.
//
// Follows TOML's structure just far enough to know, at every key and every opening bracket, how
// deep the value there would be: the table of a `[a.b]` header is at depth 2, `x.y.z = [[1]]`
// in it puts y at 4 and the inner list at 6. An array of tables in a header path adds a level
// the scan cannot see, so the scan's depth is a lower bound (and at least half the real
// depth, which toml++ survives); the conversion checks the exact depth. On text that is not TOML
// the scan never fails and stays linear: it skips to the end of the line, and toml++ then reports
// the real error.

class NestingScan {
  public:
    explicit NestingScan(std::string_view text)
        : begin_(text.data()), p_(text.data()), end_(text.data() + text.size()) {
        if (text.starts_with("\xEF\xBB\xBF")) {  // toml++ skips a byte order mark, so must we
            p_ += 3;
        }
    }

    /// The offset at which the document first goes deeper than MAX_NESTING, or npos.
    std::size_t run() {
        while (p_ < end_ && !too_deep_) {
            const char c = *p_;
            if (c == ' ' || c == '\t' || c == '\r' || c == '\n') {
                ++p_;
            } else if (c == '#') {
                skip_comment();
            } else if (c == '[') {
                header();
            } else if (starts_key(c)) {
                key_value(base_);
            } else {
                skip_line();
            }
        }
        return too_deep_ ? static_cast<std::size_t>(too_deep_at_ - begin_) : std::string_view::npos;
    }

  private:
    enum class Frame : char { Array, InlineTable };
    struct Open {
        Frame frame;
        long depth;  // depth of this array or inline table
    };

    static bool is_bare(char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
               c == '_' || c == '-';
    }
    static bool starts_key(char c) { return is_bare(c) || c == '"' || c == '\''; }

    bool refuse_if_deeper(long depth, const char* at) {
        if (depth > MAX_NESTING) {
            too_deep_ = true;
            too_deep_at_ = at;
        }
        return too_deep_;
    }

    void skip_line() { p_ = find('\n'); }
    void skip_comment() { skip_line(); }
    void skip_blanks() {
        while (p_ < end_ && (*p_ == ' ' || *p_ == '\t')) {
            ++p_;
        }
    }
    // White space, line breaks and comments, as allowed between array elements.
    void skip_blanks_and_lines() {
        while (p_ < end_) {
            const char c = *p_;
            if (c == ' ' || c == '\t' || c == '\r' || c == '\n') {
                ++p_;
            } else if (c == '#') {
                skip_comment();
            } else {
                break;
            }
        }
    }

    bool ahead(std::string_view s) const {
        return static_cast<std::size_t>(end_ - p_) >= s.size() &&
               std::string_view(p_, s.size()) == s;
    }

    // Strings: p_ stands on the opening quote. The closing quote is searched with memchr;
    // an unterminated string simply runs on, since toml++ stops at it anyway.
    void skip_string() {
        const char quote = *p_;
        const bool multiline = ahead(quote == '"' ? "\"\"\"" : "'''");
        p_ += multiline ? 3 : 1;
        const char* const content = p_;
        for (;;) {
            const char* q = find(quote);
            if (q == end_) {
                p_ = end_;
                return;
            }
            p_ = q + 1;
            if (quote == '"' && escaped(q, content)) {
                continue;
            }
            if (!multiline) {
                return;
            }
            if (end_ - q >= 3 && q[1] == quote && q[2] == quote) {
                p_ = q + 3;
                // Up to two quotes of the content may stand right before the closing three.
                for (int extra = 0; extra < 2 && p_ < end_ && *p_ == quote; ++extra) {
                    ++p_;
                }
                return;
            }
        }
    }

    const char* find(char c) const {
        const void* at = std::memchr(p_, c, static_cast<std::size_t>(end_ - p_));
        return at == nullptr ? end_ : static_cast<const char*>(at);
    }

    /// Whether the quote at `q` follows an odd number of backslashes.
    static bool escaped(const char* q, const char* content) {
        const char* b = q;
        while (b > content && b[-1] == '\\') {
            --b;
        }
        return (q - b) % 2 == 1;
    }

    /// Reads a possibly dotted key of a table at `table_depth` and returns its number of parts.
    /// Stops, refusing the document, as soon as the tables that the parts imply go too deep.
    long key(long table_depth) {
        long parts = 0;
        while (p_ < end_) {
            skip_blanks();
            if (p_ >= end_) {
                break;
            }
            const char* part = p_;
            if (*p_ == '"' || *p_ == '\'') {
                skip_string();
            } else {
                while (p_ < end_ && is_bare(*p_)) {
                    ++p_;
                }
            }
            if (p_ == part) {
                break;
            }
            ++parts;
            if (parts > 1 && refuse_if_deeper(table_depth + parts - 1, part)) {
                break;
            }
            skip_blanks();
            if (p_ < end_ && *p_ == '.') {
                ++p_;
            } else {
                break;
            }
        }
        return parts;
    }

    void header() {
        const char* start = p_;
        ++p_;
        const bool array_of_tables = p_ < end_ && *p_ == '[';
        if (array_of_tables) {
            ++p_;
        }
        // Every part of a header names a table, the last one included.
        const long parts = key(1);
        if (too_deep_) {
            return;
        }
        // [[a]] is a list at depth 1 holding the table at depth 2 that the keys below go into.
        base_ = parts + (array_of_tables ? 1 : 0);
        if (refuse_if_deeper(base_, start)) {
            return;
        }
        skip_blanks();
        while (p_ < end_ && *p_ == ']') {
            ++p_;
        }
    }

    void key_value(long depth) {
        const long parts = key(depth);
        if (too_deep_) {
            return;
        }
        skip_blanks();
        if (parts == 0 || p_ >= end_ || *p_ != '=') {
            skip_line();
            return;
        }
        ++p_;
        value(depth + parts);
    }

    /// One value whose container, if it is one, stands at `depth`. Arrays and inline tables
    /// are followed with a stack of the open ones instead of recursion.
    void value(long depth) {
        enum class Next { Value, AfterValue, InlineKey };
        opens_.clear();
        Next next = Next::Value;
        while (!too_deep_) {
            if (next == Next::Value) {
                skip_blanks();
                if (p_ >= end_) {
                    return;
                }
                const char c = *p_;
                if (c == '"' || c == '\'') {
                    skip_string();
                    next = Next::AfterValue;
                } else if (c == '[' || c == '{') {
                    if (refuse_if_deeper(depth, p_)) {
                        return;
                    }
                    opens_.push_back({c == '[' ? Frame::Array : Frame::InlineTable, depth});
                    ++p_;
                    if (c == '{') {
                        next = Next::InlineKey;
                    } else {
                        skip_blanks_and_lines();
                        if (p_ < end_ && *p_ == ']') {
                            ++p_;
                            opens_.pop_back();
                            next = Next::AfterValue;
                        } else {
                            ++depth;
                        }
                    }
                } else {
                    const char* start = p_;
                    while (p_ < end_ && *p_ != ',' && *p_ != ']' && *p_ != '}' && *p_ != '#' &&
                           *p_ != '\n') {
                        ++p_;
                    }
                    if (p_ == start) {
                        return;
                    }
                    next = Next::AfterValue;
                }
            } else if (next == Next::AfterValue) {
                if (opens_.empty()) {
                    return;
                }
                const Open top = opens_.back();
                if (top.frame == Frame::Array) {
                    skip_blanks_and_lines();
                    const bool comma = p_ < end_ && *p_ == ',';
                    if (comma) {
                        ++p_;
                        skip_blanks_and_lines();
                    }
                    if (p_ < end_ && *p_ == ']') {
                        ++p_;
                        opens_.pop_back();
                    } else if (comma) {
                        depth = top.depth + 1;
                        next = Next::Value;
                    } else {
                        return;
                    }
                } else {
                    skip_blanks();
                    if (p_ < end_ && *p_ == '}') {
                        ++p_;
                        opens_.pop_back();
                    } else if (p_ < end_ && *p_ == ',') {
                        ++p_;
                        next = Next::InlineKey;
                    } else {
                        return;
                    }
                }
            } else {
                // Inside an inline table, after "{" or ",".
                const long table_depth = opens_.back().depth;
                skip_blanks();
                if (p_ < end_ && *p_ == '}') {
                    ++p_;
                    opens_.pop_back();
                    next = Next::AfterValue;
                    continue;
                }
                const long parts = key(table_depth);
                skip_blanks();
                if (too_deep_ || parts == 0 || p_ >= end_ || *p_ != '=') {
                    return;
                }
                ++p_;
                depth = table_depth + parts;
                next = Next::Value;
            }
        }
    }

    const char* begin_;
    const char* p_;
    const char* end_;
    long base_ = 0;  // depth of the table that the current header opened
    bool too_deep_ = false;
    const char* too_deep_at_ = nullptr;
    std::vector<Open> opens_;
};

// ---------------------------------------------------------------------------------------------
// From toml++'s tree to ours.

std::uint64_t place(const toml::source_region& region) {
    return (std::uint64_t{region.begin.line} << 32) | region.begin.column;
}

void append_two(std::string& out, unsigned value) {
    out += static_cast<char>('0' + value / 10 % 10);
    out += static_cast<char>('0' + value % 10);
}

void append_date(std::string& out, const toml::date& date) {
    append_two(out, date.year / 100u);
    append_two(out, date.year % 100u);
    out += '-';
    append_two(out, date.month);
    out += '-';
    append_two(out, date.day);
}

// 07:32:00, 07:32:00.5, 00:32:00.000999999
void append_time(std::string& out, const toml::time& time) {
    append_two(out, time.hour);
    out += ':';
    append_two(out, time.minute);
    out += ':';
    append_two(out, time.second);
    std::uint32_t nanoseconds = time.nanosecond;
    if (nanoseconds != 0) {
        int digits = 9;
        while (nanoseconds % 10 == 0) {
            nanoseconds /= 10;
            --digits;
        }
        char fraction[9];
        for (int i = digits - 1; i >= 0; --i) {
            fraction[i] = static_cast<char>('0' + nanoseconds % 10);
            nanoseconds /= 10;
        }
        out += '.';
        out.append(fraction, static_cast<std::size_t>(digits));
    }
}

void append_offset(std::string& out, const toml::time_offset& offset) {
    if (offset.minutes == 0) {
        out += 'Z';
        return;
    }
    out += offset.minutes < 0 ? '-' : '+';
    const unsigned minutes =
        static_cast<unsigned>(offset.minutes < 0 ? -offset.minutes : offset.minutes);
    append_two(out, minutes / 60);
    out += ':';
    append_two(out, minutes % 60);
}

class Converter {
  public:
    explicit Converter(std::string_view source_name) : source_name_(source_name) {}

    void table(toml::table& from, Table& to, int depth) {
        // The keys of this table, sorted by where they first stand. `pending_` is shared by all
        // tables of the document; a table's keys sit at its end while the table is converted.
        const std::size_t first = pending_.size();
        for (auto& [key, node] : from) {
            const std::uint64_t at =
                key.source().begin.line != 0 ? place(key.source()) : place(node.source());
            pending_.push_back({at, &key, &node});
        }
        const std::size_t last = pending_.size();
        std::sort(pending_.begin() + static_cast<std::ptrdiff_t>(first),
                  pending_.begin() + static_cast<std::ptrdiff_t>(last),
                  [](const Pending& a, const Pending& b) { return a.at < b.at; });
        to.reserve(last - first);
        for (std::size_t i = first; i < last; ++i) {
            const Pending entry = pending_[i];  // a copy: converting the value grows pending_
            fill(*entry.node, to.assign(std::string(entry.key->str()), start(*entry.node)),
                 depth + 1);
        }
        pending_.resize(first);
        // What toml++ held here is ours now; freeing it table by table keeps the peak of a load
        // near toml++'s tree alone instead of both trees at once (6.4 bytes a file byte at
        // 10 MB, for toml++'s own 3.1).
        from.clear();
    }

  private:
    struct Pending {
        std::uint64_t at;
        const toml::key* key;
        toml::node* node;
    };

    // A value is made in two steps, `start` and `fill`, so that a table or list is filled
    // where it finally stands instead of being moved up through every level.

    /// A scalar's value, or the empty table or list that `fill` completes.
    ConfigValue start(toml::node& node) const {
        switch (node.type()) {
            case toml::node_type::table:
                return ConfigValue(Table{});
            case toml::node_type::array:
                return ConfigValue(List{});
            case toml::node_type::string:
                return ConfigValue(std::move(node.as_string()->get()));
            case toml::node_type::integer:
                return ConfigValue(node.as_integer()->get());
            case toml::node_type::floating_point:
                return ConfigValue(node.as_floating_point()->get());
            case toml::node_type::boolean:
                return ConfigValue(node.as_boolean()->get());
            case toml::node_type::date: {
                std::string text;
                append_date(text, node.as_date()->get());
                return ConfigValue(DateTime{std::move(text)});
            }
            case toml::node_type::time: {
                std::string text;
                append_time(text, node.as_time()->get());
                return ConfigValue(DateTime{std::move(text)});
            }
            case toml::node_type::date_time: {
                const toml::date_time& when = node.as_date_time()->get();
                std::string text;
                append_date(text, when.date);
                text += 'T';
                append_time(text, when.time);
                if (when.offset) {
                    append_offset(text, *when.offset);
                }
                return ConfigValue(DateTime{std::move(text)});
            }
            case toml::node_type::none:
                break;
        }
        const auto& begin = node.source().begin;
        throw located_error(source_name_, begin.line, begin.column, "无法识别的值");
    }

    /// The contents of a table or list at `depth`; nothing for a scalar.
    void fill(toml::node& node, ConfigValue& slot, int depth) {
        if (toml::table* from = node.as_table()) {
            check_depth(node, depth);
            table(*from, slot.as_table(), depth);
        } else if (toml::array* array = node.as_array()) {
            check_depth(node, depth);
            List& list = slot.as_list();
            list.reserve(array->size());
            for (toml::node& element : *array) {
                fill(element, list.emplace_back(start(element)), depth + 1);
            }
            array->clear();
        }
    }

    void check_depth(const toml::node& node, int depth) const {
        if (depth > MAX_NESTING) {
            const auto& begin = node.source().begin;
            throw located_error(source_name_, begin.line, begin.column, too_deep_reason());
        }
    }

    std::string_view source_name_;
    std::vector<Pending> pending_;
};

/// Line and column of a byte offset as toml++ counts them: from 1, in code points.
StoreError error_at(std::string_view text, std::size_t at, std::string_view source_name,
                    std::string_view reason) {
    const document::TextPosition position = document::text_position(text, at);
    return located_error(source_name, position.line, position.column, reason);
}

/// Whether toml++'s place (line and column from 1, in code points) is a line break.
bool is_line_break_at(std::string_view text, std::uint64_t line, std::uint64_t column) {
    std::size_t start = 0;
    for (std::uint64_t n = 1; n < line; ++n) {
        start = text.find('\n', start);
        if (start == std::string_view::npos) {
            return false;
        }
        ++start;
    }
    const std::string_view rest = text.substr(start);
    const std::size_t at = document::code_point_prefix(rest, column - 1);
    return at < rest.size() && (rest[at] == '\n' || rest[at] == '\r');
}

}  // namespace

Table parse_toml(std::string_view text, std::string_view source_name) {
    if (const std::size_t at = NestingScan(text).run(); at != std::string_view::npos) {
        throw error_at(text, at, source_name, too_deep_reason());
    }

    toml::table document;
    toml_guard::broken_precondition = false;
    try {
        document = toml::parse(text, source_name);
    } catch (const toml::parse_error& error) {
        // toml++ places a malformed UTF-8 sequence at the character before it; the user should
        // be sent to the byte itself.
        if (error.description().find("utf-8") != std::string_view::npos) {
            if (const std::size_t at = document::first_invalid_utf8(text);
                at != std::string_view::npos) {
                throw error_at(text, at, source_name, toml_reason(error.description()));
            }
        }
        const auto& begin = error.source().begin;
        throw located_error(
            source_name, begin.line, begin.column,
            toml_reason(error.description(), is_line_break_at(text, begin.line, begin.column)));
    }
    if (toml_guard::broken_precondition) {
        // toml++ went on past a state it does not expect; what it built cannot be trusted.
        std::string message(source_name);
        message += message.empty() ? "" : ": ";
        message += "TOML 读取器无法可靠地读取此文档";
        throw StoreError(message);
    }
    Table root;
    Converter(source_name).table(document, root, 0);
    return root;
}

}  // namespace velmoro::store
