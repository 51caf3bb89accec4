#pragma once
// The settings tree out as TOML.

#include <string>

#include "document/config_value.h"
#include "store/store_error.h"

namespace velmoro::store {

/// The TOML document for a tree, reading back into the same tree (kinds and key order at every
/// depth). Laid out like a tidy hand-written file: plain values before sub-tables, a blank line
/// before each table header, multi-line strings for texts with line breaks.
/// Throws StoreError for a tree that TOML cannot hold.
[[nodiscard]] std::string toml_text(const document::Table& root);

}  // namespace velmoro::store
