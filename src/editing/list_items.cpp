/*
 * Turns a list value into editable text rows and the rows back into list text, and judges rows on
 * the way. is_item decides whether a row counts and item_value what its text converts to; writing,
 * pasting, duplicate finding and change marking rest on one or both, so a rule altered there
 * shifts its users together. Duplicates and changes compare keys made from the converted values
 * rather than the typed text. Nothing is kept between calls, so the caller passes the same
 * ItemKind along with the rows each time.
 */
#include "editing/list_items.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <map>

#include "checks/run_checks.h"
#include "document/text_forms.h"
#include "editing/number_text.h"

namespace velmoro::editing {

using document::ConfigValue;
using document::List;
using document::ValueKind;

namespace {

std::optional<ItemKind> kind_of_item(const ConfigValue& item) {
    switch (item.kind()) {
        case ValueKind::Text:
            return ItemKind::Text;
        case ValueKind::Integer:
            return ItemKind::Integer;
        case ValueKind::Float:
            return ItemKind::Float;
        case ValueKind::Boolean:
            return ItemKind::Boolean;
        case ValueKind::Table:
        case ValueKind::List:
        case ValueKind::DateTime:
            break;
    }
    return std::nullopt;
}

bool is_blank(std::string_view text) {
    // Any code point of a "blank" paste piece is white space of one or more bytes, the
    // ideographic space of Chinese input included.
    std::size_t at = 0;
    while (at < text.size()) {
        const char c = text[at];
        if (c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v') {
            ++at;
        } else if (text.substr(at).starts_with("\u3000")) {
            // U+3000 takes three bytes in UTF-8; a shorter step would land inside the character
            // and the next pass would call the text not blank.
            at += 3;
        } else {
            return false;
        }
    }
    return true;
}

/// Where a number paste splits: line breaks, the list separators of both keyboards, spaces.
constexpr std::array<std::string_view, 11> NUMBER_SEPARATORS = {
    "\n", "\r", ",", "\uFF0C", "\u3001", ";", "\uFF1B", " ", "\t", "\u3000", "\u00A0"};

/// A key that two items share exactly when they stand for the same value.
std::optional<std::string> item_key(const ItemRow& row, ItemKind kind) {
    if (!is_item(row, kind)) {
        return std::nullopt;
    }
    if (kind == ItemKind::Text) {
        return row.text;
    }
    // Numbers and booleans are keyed by converted value, so "01" and "1" share a key in an Integer
    // list. A row that does not convert has no key and therefore matches nothing.
    const std::optional<ConfigValue> value = item_value(row.text, kind);
    if (!value) {
        return std::nullopt;
    }
    return document::snapshot_text(*value);
}

/// Longest common subsequence tables beyond this many cells are not made; the rows in the
/// differing middle are then all marked. A thousand replaced rows in a row is 1M cells, 4 MB.
constexpr std::size_t LCS_CELL_LIMIT = std::size_t{4} << 20;

}  // namespace

std::optional<ItemKind> item_kind_of(const ConfigValue& value) {
    if (!value.is_list() || value.as_list().empty()) {
        return std::nullopt;
    }
    const List& list = value.as_list();
    const std::optional<ItemKind> first = kind_of_item(list.front());
    if (!first) {
        return std::nullopt;
    }
    // Kinds must agree exactly: [1, 2.5] mixes Integer and Float and gives nothing, although both
    // are numbers.
    for (const ConfigValue& item : list) {
        if (kind_of_item(item) != first) {
            return std::nullopt;
        }
    }
    return first;
}

bool is_plain_list(const ConfigValue& value) {
    // The empty list needs its own test, since item_kind_of gives nothing for it.
    return value.is_list() && (value.as_list().empty() || item_kind_of(value).has_value());
}

ItemKind empty_list_kind(const document::Path& path) {
    // Besides having no setting to ask about, an empty path would break the front() and rend() - 1
    // below.
    if (path.empty()) {
        return ItemKind::Text;
    }
    // Asked of the checks with one probe item of each kind: a list whose rules refuse a text
    // item and take a QQ-sized number wants integers.
    const auto errors_with = [&](ConfigValue item) {
        ConfigValue value{List{std::move(item)}};
        // Wraps from the innermost key outwards and stops before the first key, which goes into
        // root: for {"bot", "qq"} the loop makes {qq: [item]} and root becomes {bot: {qq:
        // [item]}}. A path of one key skips the loop.
        for (auto key = path.rbegin(); key != path.rend() - 1; ++key) {
            document::Table table;
            table.assign(*key, std::move(value));
            value = ConfigValue(std::move(table));
        }
        document::Table root;
        root.assign(path.front(), std::move(value));
        const auto findings = checks::check_tree(root);
        return std::any_of(findings.begin(), findings.end(), [](const checks::Finding& found) {
            return found.level == checks::Level::Error;
        });
    };
    // Both halves are needed. The probe tree holds this one setting and an error anywhere in it
    // counts, so an error that appears with either probe says nothing about the item kind, and the
    // answer stays Text.
    if (errors_with(ConfigValue("x")) && !errors_with(ConfigValue(std::int64_t{123456}))) {
        return ItemKind::Integer;
    }
    return ItemKind::Text;
}

std::vector<ItemRow> item_rows(const ConfigValue& list) {
    std::vector<ItemRow> rows;
    if (!list.is_list()) {
        return rows;
    }
    rows.reserve(list.as_list().size());
    for (const ConfigValue& item : list.as_list()) {
        if (item.is_bool()) {
            // These are the exact words item_value accepts back. The false for added is what keeps
            // an empty text from the file an item.
            rows.push_back({item.as_bool() ? "true" : "false", false});
        } else {
            rows.push_back({document::display_text(item), false});
        }
    }
    return rows;
}

bool is_item(const ItemRow& row, ItemKind kind) {
    if (kind == ItemKind::Text) {
        return !(row.added && row.text.empty());
    }
    // Here added plays no part: a blank row is no item even if it was loaded. In a Text list a row
    // of spaces is still one.
    return !is_blank(row.text);
}

std::optional<ConfigValue> item_value(std::string_view text, ItemKind kind) {
    switch (kind) {
        case ItemKind::Text:
            return ConfigValue(std::string(text));
        case ItemKind::Integer:
            if (const auto number = parse_integer_text(text)) {
                return ConfigValue(*number);
            }
            break;
        case ItemKind::Float:
            if (const auto number = parse_float_text(text)) {
                return ConfigValue(*number);
            }
            break;
        case ItemKind::Boolean:
            // The match is exact: "True" and " true" do not convert, whereas the number parsers
            // skip surrounding white space.
            if (text == "true" || text == "false") {
                return ConfigValue(text == "true");
            }
            break;
    }
    return std::nullopt;
}

std::string rows_list_text(const std::vector<ItemRow>& rows, ItemKind kind) {
    std::string out = "[";
    bool first = true;
    for (const ItemRow& row : rows) {
        if (!is_item(row, kind)) {
            continue;
        }
        // The comma goes in front of each item but the first, so a skipped row leaves no stray
        // one: Integer rows "1", "" and "2" give 1 and 2 with a single comma between them.
        out += first ? "\n  " : ",\n  ";
        first = false;
        if (const std::optional<ConfigValue> value = item_value(row.text, kind)) {
            out += document::list_text(*value);
        } else {
            out += row.text;
        }
    }
    out += first ? "]" : "\n]";
    return out;
}

PasteSplit split_paste(std::string_view text, ItemKind kind) {
    PasteSplit split;
    const auto take = [&](std::string_view piece) {
        // Neighbouring separators leave empty pieces between them, as in "1, 2" for a number list
        // or a line break of "\r\n", and these are dropped without being reported as skipped.
        if (is_blank(piece)) {
            return;
        }
        if (kind != ItemKind::Text && !item_value(piece, kind)) {
            split.skipped.emplace_back(piece);
        } else {
            split.items.emplace_back(piece);
        }
    };
    std::size_t start = 0;
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t separator = 0;
        if (kind == ItemKind::Text) {
            separator = (text[at] == '\n' || text[at] == '\r') ? 1 : 0;
        } else {
            for (const std::string_view one : NUMBER_SEPARATORS) {
                if (text.substr(at).starts_with(one)) {
                    separator = one.size();
                    break;
                }
            }
        }
        if (separator == 0) {
            // A single-byte step is enough even inside a longer character, because no separator
            // begins with a UTF-8 continuation byte.
            ++at;
            continue;
        }
        take(text.substr(start, at - start));
        at += separator;
        start = at;
    }
    // The last piece has no separator after it; this also takes the whole text when none was
    // found.
    take(text.substr(start));
    return split;
}

std::vector<bool> duplicate_rows(const std::vector<ItemRow>& rows, ItemKind kind) {
    std::vector<bool> duplicate(rows.size(), false);
    std::map<std::string, std::size_t, std::less<>> seen;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (std::optional<std::string> key = item_key(rows[i], kind)) {
            // emplace refuses a key already present, so the first occurrence stays unmarked: "1",
            // "01", "2" gives false, true, false.
            duplicate[i] = !seen.emplace(std::move(*key), i).second;
        }
    }
    return duplicate;
}

std::vector<bool> changed_rows(const std::vector<ItemRow>& rows, ItemKind kind,
                               const ConfigValue* saved) {
    std::vector<std::optional<std::string>> now;
    now.reserve(rows.size());
    for (const ItemRow& row : rows) {
        now.push_back(item_key(row, kind));
    }
    std::vector<std::string> before;
    if (saved != nullptr && saved->is_list()) {
        for (const ItemRow& row : item_rows(*saved)) {
            // A saved item with no key under this kind, such as a text when the rows are Integer,
            // still fills its place with an empty string.
            before.push_back(item_key(row, kind).value_or(std::string{}));
        }
    }
    // A row that stands for no item (an empty row the user added) is no change; a number
    // typed wrong is.
    std::vector<bool> changed(rows.size(), false);
    std::vector<std::size_t> items;  // positions in rows of the rows that are items
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (is_item(rows[i], kind)) {
            items.push_back(i);
            // An item that does not convert is marked at once, as same() can never match it.
            changed[i] = !now[i].has_value();
        }
    }
    const auto same = [&](std::size_t item, std::size_t old) {
        return now[items[item]] && *now[items[item]] == before[old];
    };
    const std::size_t m = items.size();
    const std::size_t n = before.size();
    std::size_t front = 0;
    while (front < m && front < n && same(front, front)) {
        ++front;
    }
    std::size_t back = 0;
    // The matching ends are cut off so that the table covers only the edited middle. Stopping at m
    // - front keeps a row from counting at both ends: with saved [1, 1] and the single row 1,
    // front is 1 and back stays 0.
    while (back < m - front && back < n - front && same(m - 1 - back, n - 1 - back)) {
        ++back;
    }
    const std::size_t a = m - front - back;  // the new items in the middle
    const std::size_t b = n - front - back;
    // Items were at most removed, and a removal leaves no row to mark.
    if (a == 0) {
        return changed;
    }
    // The limit is 4,194,304 cells, about 16 MB. Replacing 3000 rows by 3000 others would need 9
    // million, so all 3000 are marked without matching.
    if (b == 0 || a * b > LCS_CELL_LIMIT) {
        for (std::size_t i = 0; i < a; ++i) {
            changed[items[front + i]] = true;
        }
        return changed;
    }
    // length[i][j]: the longest common subsequence of the new middle from i and the old from j.
    std::vector<std::uint32_t> length((a + 1) * (b + 1), 0);
    const auto at = [&](std::size_t i, std::size_t j) -> std::uint32_t& {
        return length[i * (b + 1) + j];
    };
    // Filled from the end because each cell reads the ones below and to the right; the extra last
    // row and column stay 0 for an exhausted side.
    for (std::size_t i = a; i-- > 0;) {
        for (std::size_t j = b; j-- > 0;) {
            at(i, j) = same(front + i, front + j) ? at(i + 1, j + 1) + 1
                                                  : std::max(at(i + 1, j), at(i, j + 1));
        }
    }
    std::size_t i = 0;
    std::size_t j = 0;
    // Follows one longest match and marks the rows it passes over; on a tie the old item is
    // skipped first. With saved [1, 2, 3] and rows 2, 1, 3 the shared 3 is cut off, old 1 is
    // skipped, 2 matches, and only the row 1 is marked.
    while (i < a) {
        if (j < b && same(front + i, front + j)) {
            ++i;
            ++j;
        } else if (j < b && at(i, j + 1) >= at(i + 1, j)) {
            ++j;
        } else {
            changed[items[front + i]] = true;
            ++i;
        }
    }
    return changed;
}

bool is_record_list(const ConfigValue& value) {
    if (!value.is_list() || value.as_list().empty()) {
        return false;
    }
    return std::all_of(value.as_list().begin(), value.as_list().end(), [](const ConfigValue& one) {
        if (!one.is_table()) {
            return false;
        }
        return std::all_of(one.as_table().begin(), one.as_table().end(), [](const auto& entry) {
            // Lists may nest one level, and only with plain items of one kind; a table or
            // date-time inside a record rules out the whole list. A record without keys passes.
            return kind_of_item(entry.value).has_value() || is_plain_list(entry.value);
        });
    });
}

document::Table record_like(const document::Table& last) {
    document::Table record;
    // Every key is kept so the new record has the same shape: {a: "x", b: ["y"], c: 3} gives {a:
    // "", b: [], c: 3}.
    for (const auto& [key, value] : last) {
        if (value.is_text()) {
            record.assign(key, ConfigValue(std::string{}));
        } else if (value.is_list()) {
            record.assign(key, ConfigValue(List{}));
        } else {
            record.assign(key, value);
        }
    }
    return record;
}

}  // namespace velmoro::editing
