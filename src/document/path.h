#pragma once
// Naming a value inside the tree.
//
// A path is carried as its list of keys, because a key may itself contain ".": the key
// "nonebot.qq" of section `platforms` is {"platforms", "nonebot.qq"}, a different setting
// from {"platforms", "nonebot", "qq"}, although both are shown as platforms.nonebot.qq.
// The dotted text is for people and for the catalog's descriptions, never for finding a value.

#include <string>
#include <string_view>
#include <vector>

#include "document/config_value.h"

namespace velmoro::document {

using Path = std::vector<std::string>;

/// The keys joined with "." as they are, without quoting: {"model", "llm_normal", "name"}
/// gives "model.llm_normal.name".
[[nodiscard]] std::string dotted(const Path& path);

/// The keys of a dotted text, split at every ".": only for texts known to hold no key with a
/// "." of its own, such as the settings the editor knows by name.
[[nodiscard]] Path split_dotted(std::string_view dotted_text);

/// The value at `path`, or nullptr when a key on the way is missing or names no table.
/// The empty path names nothing.
[[nodiscard]] const ConfigValue* find_path(const Table& root, const Path& path);
[[nodiscard]] ConfigValue* find_path(Table& root, const Path& path);

/// Stores `value` under the last key of the table that the rest of `path` names, in place
/// when that key exists. Returns false, changing nothing, when that table does not exist.
bool assign_path(Table& root, const Path& path, ConfigValue value);

}  // namespace velmoro::document
