#include "editing/field_registry.h"

#include <utility>

#include "document/text_forms.h"

namespace velmoro::editing {

using document::ConfigValue;
using document::Path;
using document::Table;
using document::ValueKind;

FieldEntry& FieldRegistry::assign(FieldEntry entry) {
    if (auto it = index_.find(entry.path); it != index_.end()) {
        entries_[it->second] = std::move(entry);
        return entries_[it->second];
    }
    index_.emplace(entry.path, entries_.size());
    entries_.push_back(std::move(entry));
    return entries_.back();
}

const FieldEntry* FieldRegistry::find(const Path& path) const {
    auto it = index_.find(path);
    return it == index_.end() ? nullptr : &entries_[it->second];
}

FieldEntry* FieldRegistry::find(const Path& path) {
    auto it = index_.find(path);
    return it == index_.end() ? nullptr : &entries_[it->second];
}

void FieldRegistry::clear() {
    entries_.clear();
    index_.clear();
}

FieldKind field_kind_of(const ConfigValue& value) {
    switch (value.kind()) {
        case ValueKind::List:
            return FieldKind::List;
        case ValueKind::Boolean:
            return FieldKind::Bool;
        case ValueKind::Integer:
        case ValueKind::Float:
            return FieldKind::Number;
        case ValueKind::DateTime:
            return FieldKind::DateTime;
        case ValueKind::Text:
        case ValueKind::Table:
            break;
    }
    return FieldKind::String;
}

FieldHolder content_of(FieldKind kind, const ConfigValue& value) {
    FieldHolder content;
    switch (kind) {
        case FieldKind::Bool:
            content.checked = value.is_bool() && value.as_bool();
            break;
        case FieldKind::List:
            content.text = document::list_text(value);
            break;
        case FieldKind::Number:
        case FieldKind::DateTime:
        case FieldKind::String:
            content.text = document::display_text(value);
            break;
    }
    return content;
}

namespace {

void add_leaves(FieldRegistry& registry, Path& path, const Table& table) {
    for (const auto& [key, value] : table) {
        path.push_back(key);
        if (value.is_table()) {
            add_leaves(registry, path, value.as_table());
        } else {
            const FieldKind kind = field_kind_of(value);
            registry.assign(FieldEntry{path, kind,
                                       value.is_float() ? NumberType::Float : NumberType::Integer,
                                       content_of(kind, value), false});
        }
        path.pop_back();
    }
}

}  // namespace

FieldRegistry fields_of(const Table& tree) {
    FieldRegistry registry;
    Path path;
    add_leaves(registry, path, tree);
    return registry;
}

}  // namespace velmoro::editing
