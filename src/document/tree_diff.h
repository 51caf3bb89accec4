#pragma once
// What differs between two settings trees, setting by setting.
//
// Trees are compared by path, not as text: moving a key, reordering a table or rewriting the
// file in another layout changes nothing here. A setting is what the editor shows as one field:
// a scalar or a whole list. Tables are walked, so a section that only one tree holds shows up
// as its settings, one by one.
//
//     setting_changes(current, backup)
//         // {{"bot", "nickname"}, {Text, "麦麦"}, {Text, "小麦"}}   changed
//         // {{"bot", "alias"},    nothing,        {List, "['a']"}}  only in the backup

#include <optional>
#include <string>
#include <vector>

#include "document/config_value.h"
#include "document/path.h"

namespace velmoro::document {

/// One side of a change: the value's kind and its display text.
struct SettingSide {
    ValueKind kind;
    std::string text;

    bool operator==(const SettingSide&) const = default;
};

struct SettingChange {
    Path path;
    std::optional<SettingSide> before;  // nothing: only `after` holds the setting
    std::optional<SettingSide> after;   // nothing: only `before` holds the setting

    bool operator==(const SettingChange&) const = default;
};

/// Every setting that `after` adds to, removes from or changes in `before`, in the order of
/// `before` with each table's added keys after its own (in the order of `after`). Values are
/// the same exactly when their snapshot texts are, so the list is empty exactly when the two
/// trees' snapshots are equal. A key that holds a table on one side and a setting on the other
/// is one change of kind; an empty table on one side only is one change of its own.
[[nodiscard]] std::vector<SettingChange> setting_changes(const Table& before, const Table& after);

}  // namespace velmoro::document
