#pragma once
// Random changes to a settings tree, of the kinds the editor makes: a field's value, a list
// text with elements changed, added or removed or holding a table now, an array of tables with
// an element more or less, or none. Shared by the splice's fuzz target and its property test,
// so that both hold the splice to the same edits.

#include <random>
#include <vector>

#include "document/config_value.h"

namespace velmoro::fuzz {

enum class EditKind {
    Scalar,      // a boolean, number, text or date-time replaced by another
    List,        // a list's elements changed, added or removed; the list emptied or a table now
    TableArray,  // an array of tables with an element added, removed, moved or copied, or emptied
    NewKey,      // a key added to a table, which no field can do but a reload could bring
};

/// Makes `count` changes at places of `tree` chosen by `random` and gives the kind of each.
/// A tree without values gets none.
std::vector<EditKind> edit_at_random(document::Table& tree, std::mt19937_64& random, int count);

}  // namespace velmoro::fuzz
