#pragma once
// A list of plain values edited one item per row: what kind its items are, how the rows go back
// into the list text the field holds, how a paste of many items splits, and which rows are
// duplicates or changed. No widgets here, so the rules can be tested alone.
//
//     const ItemKind kind = item_kind_of(value).value_or(empty_list_kind(path));
//     std::vector<ItemRow> rows = item_rows(value);
//     rows.push_back({"123456", true});
//     session.set_content(path, {rows_list_text(rows, kind)});

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "document/config_value.h"
#include "document/path.h"

namespace velmoro::editing {

/// The one kind of every item of a list edited as rows.
enum class ItemKind { Text, Integer, Float, Boolean };

/// The kind of `value`'s items when it is a list of plain values all of one kind; nothing for
/// an empty list (its kind comes from its setting) and for anything else (nested lists, tables,
/// mixed kinds, date-times), which stays JSON text.
[[nodiscard]] std::optional<ItemKind> item_kind_of(const document::ConfigValue& value);
/// Whether `value` is a list that rows can show: empty, or of one plain kind.
[[nodiscard]] bool is_plain_list(const document::ConfigValue& value);

/// The kind an empty list at `path` takes: integers where the checks want whole numbers for
/// its items (the group and QQ-number lists), else texts.
[[nodiscard]] ItemKind empty_list_kind(const document::Path& path);

/// One row as the user sees it. A row the user `added` holding nothing is no item yet; an empty
/// text the file holds stays one.
struct ItemRow {
    std::string text;
    bool added = false;

    bool operator==(const ItemRow&) const = default;
};

/// A row per item of a plain list, each in the text its entry shows (numbers in their display
/// text, booleans "true"/"false").
[[nodiscard]] std::vector<ItemRow> item_rows(const document::ConfigValue& list);

/// Whether `row` stands for an item of the list.
[[nodiscard]] bool is_item(const ItemRow& row, ItemKind kind);

/// The value a row's text stands for, in a list of `kind`; nothing when it does not convert
/// under the number rules (or is not "true"/"false" for booleans).
[[nodiscard]] std::optional<document::ConfigValue> item_value(std::string_view text, ItemKind kind);

/// The list text (as `list_text` writes it) of the items the rows stand for. A number row that
/// does not convert goes in as it was typed, so that the text does not read and the save stops
/// with the field's reason instead of losing the row.
[[nodiscard]] std::string rows_list_text(const std::vector<ItemRow>& rows, ItemKind kind);

/// A paste of many items: the pieces that go in as rows, in order, and those that cannot.
struct PasteSplit {
    std::vector<std::string> items;
    std::vector<std::string> skipped;
};

/// Splits `text` at line breaks, and for number lists also at ",", "，", "、", ";", "；" and
/// white space; blank pieces go. Texts keep their inner spaces; a number piece goes in when
/// it converts, a boolean one when it is "true" or "false".
[[nodiscard]] PasteSplit split_paste(std::string_view text, ItemKind kind);

/// For each row, whether an earlier item of the list stands for the same value (1 and "01" in
/// a number list are the same). Rows that are no item are never duplicates.
[[nodiscard]] std::vector<bool> duplicate_rows(const std::vector<ItemRow>& rows, ItemKind kind);

/// For each row, whether it is new against `saved` (the list last loaded or saved; nullptr
/// when there was none): the items are matched to the saved ones by value and order (a longest
/// common subsequence), so an item put in front does not mark those after it.
[[nodiscard]] std::vector<bool> changed_rows(const std::vector<ItemRow>& rows, ItemKind kind,
                                             const document::ConfigValue* saved);

/// Whether `value` is a list of records that forms can show: at least one element, every one
/// a table whose values are plain values or lists of plain values (the keyword rules).
[[nodiscard]] bool is_record_list(const document::ConfigValue& value);

/// The record "添加规则" adds after `last`: its keys in its order, texts and lists empty,
/// numbers and booleans as they are in it.
[[nodiscard]] document::Table record_like(const document::Table& last);

}  // namespace velmoro::editing
