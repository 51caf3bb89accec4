#pragma once
// TOML in and out of the settings tree.

#include <stdexcept>
#include <string>
#include <string_view>

#include "document/config_value.h"

namespace velmoro::store {

/// A failure with a description that can be shown to the user as it is.
class StoreError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// Reads a TOML document into a tree whose tables keep the keys in the order in which they
/// first stand in the text, at every depth (dotted keys, inline tables and arrays of tables
/// included). Throws StoreError naming `source_name`, the line and the column when the text is
/// not UTF-8, not TOML, or nested deeper than MAX_NESTING.
[[nodiscard]] Table parse_toml(std::string_view text, std::string_view source_name);

/// The TOML document for a tree, reading back into the same tree (kinds and key order at every
/// depth). Laid out like a tidy hand-written file: plain values before sub-tables, a blank line
/// before each table header, multi-line strings for texts with line breaks.
/// Throws StoreError for a tree that TOML cannot hold.
[[nodiscard]] std::string toml_text(const Table& root);

}  // namespace velmoro::store
