#pragma once
// TOML into the settings tree.

#include <string_view>

#include "document/config_value.h"
#include "store/store_boundary.h"
#include "store/store_error.h"

namespace velmoro::store {

/// Reads a TOML document into a tree whose tables keep the keys in the order in which they
/// first stand in the text, at every depth (dotted keys, inline tables and arrays of tables
/// included). Throws StoreError naming `source_name`, the line and the column when the text is
/// not UTF-8, not TOML, or nested deeper than MAX_NESTING.
[[nodiscard]] document::Table parse_toml(std::string_view text, std::string_view source_name);

}  // namespace velmoro::store
