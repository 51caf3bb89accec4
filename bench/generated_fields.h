#pragma once
// The field registry as the window fills it, without widgets: one entry per setting of a tree,
// of the kind its editor would have and holding the text (or check) that editor would show.
// For measuring the editing layer as after a long session in which every category was shown.
//
//     editing::FieldRegistry fields;
//     register_settings(fields, velmoro::bench::generated_document());

#include "document/config_value.h"
#include "editing/field_registry.h"

namespace velmoro::bench {

/// Registers every setting of `tree`, in the tree's order.
void register_settings(editing::FieldRegistry& registry, const document::Table& tree);

}  // namespace velmoro::bench
