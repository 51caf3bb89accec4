#pragma once
// Turning what the user typed back into values of the kinds the tree had.
//
// Shared by save, which stores only what differs, and by the unsaved-changes check, which
// applies everything to a copy and compares snapshots. Both stop at the first field whose
// text does not convert, naming it the way the error box shows it:
//
//     "message.max_context_size 必须是一个有效的数字！"

#include <optional>
#include <string>
#include <variant>

#include "document/config_value.h"
#include "editing/field_registry.h"

namespace velmoro::editing {

/// The value a field's holder stands for, or the error text that names the field.
[[nodiscard]] std::variant<document::ConfigValue, std::string> convert_field(
    const FieldEntry& field);

struct ApplyResult {
    bool updated = false;                // some value in the tree was replaced
    std::optional<std::string> error;    // the first field that did not convert
    const FieldEntry* failed = nullptr;  // its entry in the registry
};

/// Walks the registry in order and stores each converted value in `tree`: with
/// `only_changes`, just those that differ from the tree's value (numbers compared by value in
/// the field's own type, nan equal to nan and -0.0 apart from 0.0; lists by snapshot). An entry
/// that was never edited, or whose content is again the text its tree value is shown as, is
/// not converted: the tree keeps that value exactly. Stops at the first error; values stored
/// before it stay in the tree.
ApplyResult apply_fields(document::Table& tree, const FieldRegistry& registry, bool only_changes);

}  // namespace velmoro::editing
