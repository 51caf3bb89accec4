#include "store/toml_splice.h"

// Splicing changed values into the text they were read from.
//
// Three steps. A scan of the old text finds where every value stands (its byte range), where
// each element of an array and its comma stand, and which `[[blocks]]` make each array of
// tables. A walk over the old and the new tree side by side then turns every difference into
// an edit, a byte range of the old text and its replacement, using the writer's own forms for
// the new values. Last the edits are applied and the result is read back by our reader, and
// its comments are compared with the old ones: the walk notes every range of the old text
// whose bytes it leaves out (an element or a block that goes, a value written anew), and every
// comment outside those ranges must still be there, in order.
// The scan is in toml_source_scan.h, with why it is our own.

#include <algorithm>
#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "document/utf8_text.h"
#include "store/store_error.h"
#include "store/toml_reader.h"
#include "store/toml_source_scan.h"
#include "store/toml_writer.h"

namespace velmoro::store {

using document::Result;

using document::ConfigValue;
using document::identical;
using document::List;
using document::Table;
using document::TableEntry;

namespace {

using scan::NONE;
using scan::Source;
using scan::SourceScan;
using scan::Unplaceable;

// ---------------------------------------------------------------------------------------------
// Edits.

struct Edit {
    std::size_t begin;
    std::size_t end;
    std::string text;
};

/// A range of the old text whose bytes the new one does not hold.
using Range = std::pair<std::size_t, std::size_t>;

/// `text[begin, end)` with `edits` (inside that range, not overlapping) applied.
std::string applied(std::string_view text, std::size_t begin, std::size_t end,
                    std::vector<Edit> edits) {
    // An insertion before a removal at the same place; otherwise in the order they were made.
    std::stable_sort(edits.begin(), edits.end(), [](const Edit& a, const Edit& b) {
        return a.begin != b.begin ? a.begin < b.begin : a.end < b.end;
    });
    std::string out;
    out.reserve(end - begin);
    std::size_t at = begin;
    for (const Edit& edit : edits) {
        if (edit.begin < at || edit.end > end) {
            throw Unplaceable("修改的位置相互重叠");
        }
        out.append(text.substr(at, edit.begin - at));
        out += edit.text;
        at = edit.end;
    }
    out.append(text.substr(at, end - at));
    return out;
}

/// The alignment of two lists: which old element each new one keeps or replaces.
/// ops: for each new element, the old one it keeps (identical) or replaces, or NONE when it
/// is new; old elements named by no new one go.
struct Alignment {
    std::vector<std::size_t> old_of_new;
    std::vector<bool> kept;  // per new element: identical to its old one
};

/// Equal elements at both ends stay; between them a longest common subsequence when it is
/// small enough to compute, and then the remaining elements of each gap replace each other in
/// order. Lists in a configuration hold a few dozen elements; for the rare huge one the gap is
/// taken pairwise, which is still right, only a larger diff.
Alignment align(std::span<const ConfigValue> old_list, std::span<const ConfigValue> new_list) {
    const std::size_t n = old_list.size();
    const std::size_t m = new_list.size();
    Alignment result{std::vector<std::size_t>(m, NONE), std::vector<bool>(m, false)};
    std::size_t front = 0;
    while (front < n && front < m && identical(old_list[front], new_list[front])) {
        result.old_of_new[front] = front;
        result.kept[front] = true;
        ++front;
    }
    std::size_t back = 0;
    while (back < n - front && back < m - front &&
           identical(old_list[n - 1 - back], new_list[m - 1 - back])) {
        result.old_of_new[m - 1 - back] = n - 1 - back;
        result.kept[m - 1 - back] = true;
        ++back;
    }
    const std::size_t rows = n - front - back;
    const std::size_t columns = m - front - back;

    // Anchors: pairs (old, new) of identical elements in the middle, in order.
    std::vector<std::pair<std::size_t, std::size_t>> anchors;
    constexpr std::size_t MAX_CELLS = 250'000;
    if (rows > 0 && columns > 0 && rows * columns <= MAX_CELLS) {
        std::vector<std::vector<unsigned>> length(rows + 1, std::vector<unsigned>(columns + 1, 0));
        for (std::size_t i = rows; i-- > 0;) {
            for (std::size_t j = columns; j-- > 0;) {
                length[i][j] = identical(old_list[front + i], new_list[front + j])
                                   ? length[i + 1][j + 1] + 1
                                   : std::max(length[i + 1][j], length[i][j + 1]);
            }
        }
        std::size_t i = 0;
        std::size_t j = 0;
        while (i < rows && j < columns) {
            if (identical(old_list[front + i], new_list[front + j])) {
                anchors.emplace_back(front + i, front + j);
                ++i;
                ++j;
            } else if (length[i + 1][j] >= length[i][j + 1]) {
                ++i;
            } else {
                ++j;
            }
        }
    }
    anchors.emplace_back(n - back, m - back);  // the end of the middle
    std::size_t old_from = front;
    std::size_t new_from = front;
    for (const auto& [old_anchor, new_anchor] : anchors) {
        // The gap before this anchor: replaced pairwise, then the rest comes or goes.
        for (std::size_t k = 0; old_from + k < old_anchor && new_from + k < new_anchor; ++k) {
            result.old_of_new[new_from + k] = old_from + k;
        }
        if (new_anchor < m - back) {
            result.old_of_new[new_anchor] = old_anchor;
            result.kept[new_anchor] = true;
        }
        old_from = old_anchor + 1;
        new_from = new_anchor + 1;
    }
    return result;
}

// ---------------------------------------------------------------------------------------------
// The walk.

/// A text that a literal string ('...') can hold: one line, no ' and no control characters.
bool fits_literal(const std::string& text) {
    for (const char c : text) {
        const auto u = static_cast<unsigned char>(c);
        if (c == '\'' || (u < 0x20 && c != '\t') || u == 0x7F) {
            return false;
        }
    }
    return document::is_valid_utf8(text);
}

/// The keys of two tables are the same, in the same order.
bool same_keys(const Table& a, const Table& b) {
    if (a.size() != b.size()) {
        return false;
    }
    auto other = b.begin();
    for (const TableEntry& entry : a) {
        if (entry.key != (other++)->key) {
            return false;
        }
    }
    return true;
}

class Splice {
  public:
    Splice(std::string_view text, std::vector<Edit>& edits, std::vector<Range>& dropped)
        : t_(text), edits_(&edits), dropped_(&dropped), crlf_(scan::ends_lines_with_crlf(text)) {}

    /// The tables `old_table` and `new_table`, which `source` (made by headers or dotted keys)
    /// holds, at `depth`; `header` is the table's header path as the writer spells it.
    void table(const Table& old_table, const Table& new_table, const Source& source, int depth,
               const std::string& header) {
        if (!same_keys(old_table, new_table)) {
            unplaceable("表的键有增删或次序改变");
        }
        auto new_entry = new_table.begin();
        for (const TableEntry& old_entry : old_table) {
            const ConfigValue& new_value = (new_entry++)->value;
            if (identical(old_entry.value, new_value)) {
                continue;
            }
            const Source* member = source.member(old_entry.key);
            if (member == nullptr) {
                unplaceable("原文中找不到该设置");
            }
            const std::size_t where = where_.size();
            where_ += where_.empty() ? "" : ".";
            where_ += old_entry.key;
            const std::string member_header = header.empty()
                                                  ? toml_key_text(old_entry.key)
                                                  : header + "." + toml_key_text(old_entry.key);
            switch (member->form) {
                case Source::Form::Value:
                    value(old_entry.value, new_value, *member, ValueForm::Statement, depth + 1);
                    break;
                case Source::Form::Table:
                    if (!old_entry.value.is_table()) {
                        unplaceable("原文中的表与设置不符");
                    }
                    if (!new_value.is_table()) {
                        unplaceable("由表头或点号键构成的表不能就地改为其他类型");
                    }
                    table(old_entry.value.as_table(), new_value.as_table(), *member, depth + 1,
                          member_header);
                    break;
                case Source::Form::TableArray:
                    if (!is_table_array(old_entry.value)) {
                        unplaceable("原文中的表数组与设置不符");
                    }
                    table_array(old_entry.value.as_list(), new_value, *member, depth + 1,
                                member_header, source, old_entry.key);
                    break;
            }
            where_.resize(where);
        }
    }

  private:
    [[noreturn]] void unplaceable(const char* why) const {
        throw Unplaceable(where_.empty() ? std::string(why) : where_ + ": " + why);
    }

    /// A text from the writer with the document's line endings.
    [[nodiscard]] std::string with_line_endings(std::string text) const {
        return scan::with_line_endings(std::move(text), crlf_);
    }

    /// `text` from the writer in place of [begin, end), which goes with everything in it.
    void replace(std::size_t begin, std::size_t end, std::string text) {
        dropped_->emplace_back(begin, end);
        edits_->push_back({begin, end, with_line_endings(std::move(text))});
    }

    [[nodiscard]] std::string_view text_of(const Source& source) const {
        return t_.substr(source.begin, source.end - source.begin);
    }

    /// A value written as a value: scalars replaced, lists and inline tables changed inside.
    void value(const ConfigValue& old_value, const ConfigValue& new_value, const Source& source,
               ValueForm form, int depth) {
        if (identical(old_value, new_value)) {
            return;
        }
        const std::string_view old_text = text_of(source);
        if (old_value.is_list() && new_value.is_list() && old_text.starts_with('[')) {
            if (!old_value.as_list().empty()) {
                array(old_value.as_list(), new_value.as_list(), source, depth);
                return;
            }
            if (fill_commented_array(new_value.as_list(), source, depth)) {
                return;
            }
        }
        if (old_value.is_table() && new_value.is_table() && old_text.starts_with('{')) {
            inline_table(old_value.as_table(), new_value.as_table(), source, depth);
            return;
        }
        // A literal string stays one when it can, so that a pattern such as '^\d+$' keeps the
        // spelling its author chose.
        if (new_value.is_text() && old_text.starts_with('\'') && !old_text.starts_with("'''") &&
            fits_literal(new_value.as_text())) {
            replace(source.begin, source.end, "'" + new_value.as_text() + "'");
            return;
        }
        replace(source.begin, source.end, toml_value_text(new_value, form, depth));
    }

    /// An empty array whose lines hold only comments, such as elements put out of use
    /// (`deny = [\n    #"ansi_term@0.11.0",\n]`), gets its elements after the last comment
    /// line, at that line's indentation, one per line: the comment lines stay as they were.
    bool fill_commented_array(const List& new_list, const Source& source, int depth) {
        const std::vector<scan::Comment> comments = scan::comments_in(text_of(source));
        if (comments.empty()) {
            return false;
        }
        const std::size_t comment = source.begin + comments.back().begin;
        const std::size_t line_end = t_.find('\n', comment);
        if (line_end == NONE || line_end >= source.end) {
            return false;  // a comment runs to the end of its line, and "]" comes after it
        }
        const std::size_t line_begin = t_.rfind('\n', comment) + 1;  // 0 on the first line
        std::string_view indent = t_.substr(line_begin, comment - line_begin);
        if (line_begin <= source.begin || indent.find_first_not_of(" \t") != NONE) {
            indent = "    ";  // the comment stands on the line of "[" or after something
        }
        std::string lines;
        for (const ConfigValue& element : new_list) {
            lines += indent;
            lines += toml_value_text(element, ValueForm::ArrayLine, depth + 1);
            lines += ",\n";
        }
        replace(line_end + 1, line_end + 1, std::move(lines));
        return true;
    }

    void inline_table(const Table& old_table, const Table& new_table, const Source& source,
                      int depth) {
        if (!members_in_place(old_table, new_table, source)) {
            replace(source.begin, source.end,
                    toml_value_text(ConfigValue(new_table), ValueForm::Inline, depth));
            return;
        }
        members(old_table, new_table, source, depth);
    }

    /// The members of an inline table can change where they stand: the same keys, and each
    /// changed one written as a value or under a dotted key whose tables stay tables
    /// (`{fg = "strings", underline.style = "line"}`), so that the braces keep their form.
    [[nodiscard]] bool members_in_place(const Table& old_table, const Table& new_table,
                                        const Source& source) const {
        if (!same_keys(old_table, new_table)) {
            return false;
        }
        auto new_entry = new_table.begin();
        for (const TableEntry& old_entry : old_table) {
            const ConfigValue& new_value = (new_entry++)->value;
            const Source* member = source.member(old_entry.key);
            if (member == nullptr) {
                return false;
            }
            if (member->form == Source::Form::Value || identical(old_entry.value, new_value)) {
                continue;
            }
            if (member->form != Source::Form::Table || !old_entry.value.is_table() ||
                !new_value.is_table() ||
                !members_in_place(old_entry.value.as_table(), new_value.as_table(), *member)) {
                return false;
            }
        }
        return true;
    }

    void members(const Table& old_table, const Table& new_table, const Source& source, int depth) {
        auto new_entry = new_table.begin();
        for (const TableEntry& old_entry : old_table) {
            const ConfigValue& new_value = (new_entry++)->value;
            const Source& member = *source.member(old_entry.key);
            if (member.form == Source::Form::Value) {
                value(old_entry.value, new_value, member, ValueForm::Inline, depth + 1);
            } else if (!identical(old_entry.value, new_value)) {
                members(old_entry.value.as_table(), new_value.as_table(), member, depth + 1);
            }
        }
    }

    // An array's text, element by element. Between the brackets every element has a slot:
    //
    //     [  # tail of "["          <- open tail: up to and with the first line break
    //         "a",  # about a       <- head "    ", text, comma, tail "  # about a\n"
    //         # about b             <- head "    # about b\n    ", text "b", no comma ...
    //         "b"
    //     ]                         <- ... tail "\n", close head ""
    //
    // A tail is what follows an element's comma up to and with the first line break (nothing on
    // an array on one line); the head is the rest, up to the next element. An element that
    // stays keeps its head, text and tail; one that goes takes them along, comments included;
    // one that comes gets the indentation and line break of its neighbours.
    struct Slot {
        std::string_view head;
        std::string_view between;  // from the element's end to its comma
        std::string_view tail;
    };

    void array(const List& old_list, const List& new_list, const Source& source, int depth) {
        const std::size_t n = old_list.size();
        if (source.elements.size() != n || source.commas.size() != n) {
            unplaceable("原文中的数组与设置不符");
        }
        const std::size_t close = source.end - 1;
        std::vector<Slot> slots(n);
        std::string_view open_tail;
        const auto split = [](std::string_view gap) {
            const std::size_t newline = gap.find('\n');
            return newline == NONE ? std::size_t{0} : newline + 1;
        };
        {
            const std::string_view gap =
                t_.substr(source.begin + 1, source.elements[0]->begin - source.begin - 1);
            open_tail = gap.substr(0, split(gap));
            slots[0].head = gap.substr(open_tail.size());
        }
        std::string_view close_head;
        bool multiline = !open_tail.empty();
        for (std::size_t i = 0; i < n; ++i) {
            const std::size_t end = source.elements[i]->end;
            const std::size_t comma = source.commas[i];
            const std::size_t gap_begin = comma == NONE ? end : comma + 1;
            slots[i].between = comma == NONE ? std::string_view() : t_.substr(end, comma - end);
            const std::size_t gap_end = i + 1 < n ? source.elements[i + 1]->begin : close;
            const std::string_view gap = t_.substr(gap_begin, gap_end - gap_begin);
            slots[i].tail = gap.substr(0, split(gap));
            multiline = multiline || !slots[i].tail.empty();
            (i + 1 < n ? slots[i + 1].head : close_head) = gap.substr(slots[i].tail.size());
        }
        const ValueForm element_form = multiline ? ValueForm::ArrayLine : ValueForm::Inline;

        if (new_list.size() == n) {
            for (std::size_t i = 0; i < n; ++i) {
                value(old_list[i], new_list[i], *source.elements[i], element_form, depth + 1);
            }
            return;
        }

        // Elements come or go: the text between the brackets is made anew from the slots.
        const bool trailing_comma = source.commas[n - 1] != NONE;
        // The indentation of an element on a line of its own, and the spacing on one line.
        std::string_view indent = slots[n - 1].head.substr(slots[n - 1].head.rfind('\n') + 1);
        if (indent.find_first_not_of(" \t") != NONE) {
            indent = "    ";
        }
        const std::string_view spacing = n > 1 ? slots[1].head : std::string_view(" ");
        const Alignment alignment = align(old_list, new_list);
        std::string inside(open_tail);
        for (std::size_t j = 0; j < new_list.size(); ++j) {
            const bool last = j + 1 == new_list.size();
            const std::size_t i = alignment.old_of_new[j];
            std::string element;
            if (i == NONE) {
                element = with_line_endings(toml_value_text(new_list[j], element_form, depth + 1));
                if (multiline) {
                    inside += indent;
                } else {
                    inside += j == 0 ? slots[0].head : spacing;
                }
            } else {
                const Source& old_element = *source.elements[i];
                if (alignment.kept[j]) {
                    element = text_of(old_element);
                } else {
                    std::vector<Edit> inner;
                    Splice nested(t_, inner, *dropped_);
                    nested.where_ = where_;
                    nested.value(old_list[i], new_list[j], old_element, element_form, depth + 1);
                    element = applied(t_, old_element.begin, old_element.end, std::move(inner));
                }
                if (multiline) {
                    inside += slots[i].head;
                } else {
                    inside += j == 0 ? slots[0].head : (i == 0 ? spacing : slots[i].head);
                }
            }
            inside += element;
            if (i != NONE) {
                inside += slots[i].between;
            }
            if (!last || trailing_comma) {
                inside += ',';
            }
            if (i != NONE) {
                inside += slots[i].tail;
            } else if (multiline) {
                inside += crlf_ ? "\r\n" : "\n";
            }
        }
        inside += close_head;
        std::vector<bool> stays(n, false);
        for (const std::size_t i : alignment.old_of_new) {
            if (i != NONE) {
                stays[i] = true;
            }
        }
        for (std::size_t i = 0; i < n; ++i) {
            if (!stays[i]) {
                dropped_->emplace_back(offset(slots[i].head),
                                       offset(slots[i].tail) + slots[i].tail.size());
            }
        }
        // The pieces taken from the text already have its line endings; only new ones need them.
        edits_->push_back({source.begin + 1, close, std::move(inside)});
    }

    /// Where a view into the text begins.
    [[nodiscard]] std::size_t offset(std::string_view piece) const {
        return static_cast<std::size_t>(piece.data() - t_.data());
    }

    /// An array of tables made by [[blocks]], the key `key` of the table `owner`: blocks that
    /// stay are left alone, blocks of changed elements are changed inside, blocks of elements
    /// that go are removed, and the elements that come get blocks of their own, written as the
    /// whole document writes them. Emptied, or made a plain value, it becomes `key = value`.
    void table_array(const List& old_list, const ConfigValue& new_value, const Source& source,
                     int depth, const std::string& header, const Source& owner,
                     const std::string& key) {
        const std::size_t n = old_list.size();
        if (source.elements.size() != n) {
            unplaceable("原文中的表数组与设置不符");
        }
        for (const Source* element : source.elements) {
            if (element->block_begin == NONE || element->block_end == NONE) {
                unplaceable("原文中的表数组与设置不符");
            }
        }
        if (!is_table_array(new_value)) {
            becomes_value(new_value, source, depth, owner, key);
            return;
        }
        const List& new_list = new_value.as_list();
        if (source.scattered) {
            // Only changes inside the elements, each in place.
            if (new_list.size() != n) {
                unplaceable("表数组的元素在原文中不连续");
            }
            const std::size_t where = where_.size();
            for (std::size_t i = 0; i < n; ++i) {
                if (!identical(old_list[i], new_list[i])) {
                    where_ += "[" + std::to_string(i) + "]";
                    element(old_list[i].as_table(), new_list[i].as_table(), *source.elements[i],
                            depth + 1, header, false);
                    where_.resize(where);
                }
            }
            return;
        }
        const Alignment alignment = block_alignment(old_list, new_list, source);
        std::vector<bool> stays(n, false);
        std::size_t previous = NONE;  // the old element whose block the next new one follows
        const std::size_t where = where_.size();
        for (std::size_t j = 0; j < new_list.size(); ++j) {
            const std::size_t i = alignment.old_of_new[j];
            if (i != NONE) {
                stays[i] = true;
                previous = i;
                if (!alignment.kept[j]) {
                    where_ += "[" + std::to_string(i) + "]";
                    element(old_list[i].as_table(), new_list[j].as_table(), *source.elements[i],
                            depth + 1, header, true);
                    where_.resize(where);
                }
                continue;
            }
            std::string block = new_block(header, new_list[j].as_table(), depth + 1);
            if (previous == NONE) {
                // Before the old first block and the comments above its header, which stay
                // with it; parted from them by a blank line.
                const std::size_t at = source.elements[0]->block_begin;
                replace(at, at, block + "\n");
                continue;
            }
            // After the previous block, parted from it by a blank line as the blocks are.
            const std::size_t at = source.elements[previous]->block_end;
            const std::string_view before = t_.substr(0, at);
            if (before.ends_with("\n\n") || before.ends_with("\n\r\n")) {
                block += "\n";
            } else if (before.ends_with('\n')) {
                block.insert(0, "\n");
            } else {
                block.insert(0, "\n\n");
            }
            replace(at, at, std::move(block));
        }
        for (std::size_t i = 0; i < n; ++i) {
            if (!stays[i]) {
                remove_block(*source.elements[i]);
            }
        }
    }

    /// Which old block each new element keeps or replaces. The key of an array of tables
    /// stands among its table's keys where its first block stands. New blocks may come before
    /// that one; it may go when the blocks up to the next one that stays follow each other with
    /// no other header between them. Otherwise the first block stays where it is, changed.
    static Alignment block_alignment(const List& old_list, const List& new_list,
                                     const Source& source) {
        Alignment alignment = align(old_list, new_list);
        const std::size_t first = alignment.old_of_new[0];
        bool adjacent = true;
        for (std::size_t k = 0; first != NONE && k < first; ++k) {
            adjacent =
                adjacent && source.elements[k]->block_end == source.elements[k + 1]->block_begin;
        }
        if (adjacent) {
            return alignment;
        }
        Alignment kept_first{{0}, {identical(old_list[0], new_list[0])}};
        const Alignment rest =
            align(std::span(old_list).subspan(1), std::span(new_list).subspan(1));
        for (std::size_t j = 0; j < rest.old_of_new.size(); ++j) {
            kept_first.old_of_new.push_back(rest.old_of_new[j] == NONE ? NONE
                                                                       : rest.old_of_new[j] + 1);
            kept_first.kept.push_back(rest.kept[j]);
        }
        return kept_first;
    }

    /// An array of tables that is now a plain value (emptied: `[]`): its blocks go, and the key
    /// takes the value in the lines of its own table, where the first block's header stood,
    /// under the comments above it. That keeps the key's place among its table's keys only
    /// when the first block follows those lines with no other header between.
    void becomes_value(const ConfigValue& new_value, const Source& source, int depth,
                       const Source& owner, const std::string& key) {
        if (new_value.is_table()) {
            unplaceable("由 [[表头]] 构成的表数组不能就地改为其他值");
        }
        if (source.scattered) {
            unplaceable("表数组的元素在原文中不连续");
        }
        if (source.elements[0]->follows != &owner) {
            unplaceable("表数组与其所在的表之间还有其他表头");
        }
        rewrite_block(*source.elements[0],
                      toml_key_text(key) + " = " +
                          toml_value_text(new_value, ValueForm::Statement, depth) + "\n");
        for (std::size_t i = 1; i < source.elements.size(); ++i) {
            remove_block(*source.elements[i]);
        }
    }

    /// A new element's block. The writer puts a table's plain values before its sub-tables,
    /// so an element whose order is not that one would read back in another order.
    [[nodiscard]] std::string new_block(const std::string& header, const Table& element,
                                        int depth) const {
        if (!identical(in_written_order(element), element)) {
            unplaceable("表数组的新元素中有排在子表之后的值，无法按原次序写出");
        }
        return toml_table_array_element_text(header, element, depth);
    }

    /// A changed element of an array of tables: changed inside its block where its values
    /// can be, else (`may_rewrite`) its block from the header on is written anew (a key came or
    /// went, say), keeping the comments above the header and the blank lines after the block.
    void element(const Table& old_table, const Table& new_table, const Source& source, int depth,
                 const std::string& header, bool may_rewrite) {
        std::vector<Edit> inside;
        std::vector<Range> dropped;
        Splice nested(t_, inside, dropped);
        nested.where_ = where_;
        try {
            nested.table(old_table, new_table, source, depth, header);
            edits_->insert(edits_->end(), std::make_move_iterator(inside.begin()),
                           std::make_move_iterator(inside.end()));
            dropped_->insert(dropped_->end(), dropped.begin(), dropped.end());
            return;
        } catch (const Unplaceable&) {
            if (!may_rewrite) {
                throw;
            }
        }
        rewrite_block(source, new_block(header, new_table, depth));
    }

    /// `text` from the writer in place of an element's block from its header on; the comments
    /// above the header and the blank lines after the block stay.
    void rewrite_block(const Source& element, std::string text) {
        const std::string_view old_block =
            t_.substr(element.header_begin, element.block_end - element.header_begin);
        const std::size_t content_end = old_block.find_last_not_of(" \t\r\n");
        std::string_view blank_after =
            content_end == NONE ? std::string_view() : old_block.substr(content_end + 1);
        blank_after.remove_prefix(std::min(blank_after.size(), blank_after.find('\n') + 1));
        std::string block = with_line_endings(std::move(text));
        block += blank_after;
        dropped_->emplace_back(element.header_begin, element.block_end);
        edits_->push_back({element.header_begin, element.block_end, std::move(block)});
    }

    void remove_block(const Source& element) {
        dropped_->emplace_back(element.block_begin, element.block_end);
        edits_->push_back({element.block_begin, element.block_end, std::string()});
    }

    std::string_view t_;
    std::vector<Edit>* edits_;
    std::vector<Range>* dropped_;
    bool crlf_ = false;
    std::string where_;  // the setting being placed, for the reason
};

/// How many comments of `old_text` stood in `dropped`; nothing when one that stood elsewhere is
/// not in `new_text`, in the old order.
std::optional<std::size_t> comments_dropped_in(std::string_view old_text, std::string_view new_text,
                                               std::vector<Range> dropped) {
    const std::vector<scan::Comment> old_comments = scan::comments_in(old_text);
    const std::vector<scan::Comment> new_comments = scan::comments_in(new_text);
    std::sort(dropped.begin(), dropped.end());
    std::size_t dropped_count = 0;
    std::size_t next_range = 0;
    std::size_t reach = 0;
    std::size_t found = 0;  // new comments passed over while looking for the old ones
    for (const scan::Comment& comment : old_comments) {
        while (next_range < dropped.size() && dropped[next_range].first <= comment.begin) {
            reach = std::max(reach, dropped[next_range++].second);
        }
        if (comment.begin < reach) {
            ++dropped_count;
            continue;
        }
        while (found < new_comments.size() && new_comments[found].text != comment.text) {
            ++found;
        }
        if (found == new_comments.size()) {
            return std::nullopt;
        }
        ++found;
    }
    return dropped_count;
}

}  // namespace

Result<SplicedText> splice_toml(std::string_view old_text, const Table& old_tree,
                                const Table& new_tree) {
    if (identical(old_tree, new_tree)) {
        return Result<SplicedText>::success({std::string(old_text), 0});
    }
    std::string text;
    std::vector<Range> dropped;
    try {
        std::vector<Edit> edits;
        SourceScan scan(old_text);
        const Source* root = scan.run();
        Splice(old_text, edits, dropped).table(old_tree, new_tree, *root, 0, "");
        text = applied(old_text, 0, old_text.size(), std::move(edits));
    } catch (const Unplaceable& e) {
        return Result<SplicedText>::failure(e.what());
    } catch (const StoreError& e) {
        return Result<SplicedText>::failure(e.what());
    }
    // The proof: what the file would hold reads back into the tree being saved, exactly, and
    // holds every comment that did not go with what changed.
    try {
        if (!identical(parse_toml(text, "spliced"), new_tree)) {
            return Result<SplicedText>::failure(std::string(READ_BACK_REFUSAL) +
                                                "读回后与设置不一致");
        }
    } catch (const StoreError& e) {
        return Result<SplicedText>::failure(std::string("就地修改后的文本无法读回: ") + e.what());
    }
    const std::optional<std::size_t> comments_dropped =
        comments_dropped_in(old_text, text, std::move(dropped));
    if (!comments_dropped) {
        return Result<SplicedText>::failure(std::string(READ_BACK_REFUSAL) + "丢失了原文中的注释");
    }
    return Result<SplicedText>::success({std::move(text), *comments_dropped});
}

}  // namespace velmoro::store
