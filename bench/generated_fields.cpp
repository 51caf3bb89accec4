/*
 * Walks a configuration tree depth-first and gives the registry one entry for each value that is
 * not a table. The recursion shares one path, which names the current value. Each entry gets its
 * own new holder, filled before the entry is handed over.
 */
#include "generated_fields.h"

#include <memory>
#include <utility>

#include "document/path.h"
#include "editing/field_state.h"

namespace velmoro::bench {

using document::Path;
using document::Table;
using document::ValueKind;
using editing::FieldEntry;
using editing::FieldKind;
using editing::NumberType;

namespace {

// An empty table adds no entry. For a = { b = 1 } the path goes a, a.b, a and back to empty, with
// one Number entry at a.b.
void register_table(editing::FieldRegistry& registry, Path& path, const Table& table) {
    for (const auto& [key, value] : table) {
        path.push_back(key);
        if (value.is_table()) {
            register_table(registry, path, value.as_table());
        } else {
            FieldEntry entry{path, FieldKind::String, NumberType::Integer,
                             std::make_shared<editing::FieldHolder>()};
            switch (value.kind()) {
                case ValueKind::Boolean:
                    entry.kind = FieldKind::Bool;
                    break;
                case ValueKind::Integer:
                    entry.kind = FieldKind::Number;
                    break;
                case ValueKind::Float:
                    entry.kind = FieldKind::Number;
                    entry.number_type = NumberType::Float;
                    break;
                case ValueKind::List:
                    entry.kind = FieldKind::List;
                    break;
                case ValueKind::DateTime:
                    entry.kind = FieldKind::DateTime;
                    break;
                // Text keeps the String kind set above; tables took the other branch.
                case ValueKind::Text:
                case ValueKind::Table:
                    break;
            }
            // Needs the final kind, and must come before the move below.
            editing::put_value(*entry.holder, entry.kind, value);
            registry.assign(std::move(entry));
        }
        path.pop_back();
    }
}

}  // namespace

void register_settings(editing::FieldRegistry& registry, const Table& tree) {
    Path path;
    register_table(registry, path, tree);
}

}  // namespace velmoro::bench
