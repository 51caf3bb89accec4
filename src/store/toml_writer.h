#pragma once
// The settings tree out as TOML.

#include <string>
#include <string_view>

#include "document/config_value.h"
#include "store/store_boundary.h"
#include "store/store_error.h"

namespace velmoro::store {

/// The TOML document for a tree, reading back into in_written_order(root). Laid out like a
/// tidy hand-written file: plain values before sub-tables, every table that has plain values
/// or none at all under its own [header], a blank line before each header, multi-line strings
/// for texts with line breaks. Throws StoreError for a tree that TOML cannot hold.
[[nodiscard]] std::string toml_text(const document::Table& root);

/// The tree as toml_text's document reads back: in each table written as a section (the root,
/// its tables at any depth, the elements of arrays of tables), the plain values first, then
/// the tables and arrays of tables, each group in the tree's order. Other tables (inline ones,
/// inside lists) keep their order.
[[nodiscard]] document::Table in_written_order(const document::Table& table);

/// A list that the whole document writes as [[blocks]]: not empty, and tables only.
[[nodiscard]] bool is_table_array(const document::ConfigValue& value);

/// Where a single value stands, which decides the form the writer gives it.
enum class ValueForm {
    /// After `key = ` on a line of its own: exactly as in the whole document (long lists and
    /// lists of tables one element per line, texts with line breaks as multi-line strings).
    Statement,
    /// An element on a line of its own inside a multi-line array: on one line, except that a
    /// text with line breaks is a multi-line string.
    ArrayLine,
    /// Inside an inline table or an array on one line: on one line.
    Inline,
};

/// One value in the form the whole document would give it at `form`, `depth` levels below the
/// root (for the nesting limit). Throws StoreError for a value that TOML cannot hold.
[[nodiscard]] std::string toml_value_text(const document::ConfigValue& value, ValueForm form,
                                          int depth);

/// A key as it stands before `=` or in a header: bare when it can be, quoted otherwise.
[[nodiscard]] std::string toml_key_text(std::string_view key);

/// One element of an array of tables as the whole document writes it: the `[[header]]` line
/// for `header_path` (keys already written by toml_key_text and joined with "."), the table's
/// values and its sub-tables, each header after a blank line except the first.
[[nodiscard]] std::string toml_table_array_element_text(std::string_view header_path,
                                                        const document::Table& element, int depth);

}  // namespace velmoro::store
