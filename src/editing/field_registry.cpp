/*
 * Flattens a settings tree into a list of fields and finds a field again by its path. A
 * depth-first walk gives each leaf a kind and the content shown for it, then hands the list to the
 * registry. The registry keeps the entries in walk order and holds beside them a vector of their
 * positions sorted by path. Lookups bisect the positions, so both vectors must change together.
 */
#include "editing/field_registry.h"

#include <algorithm>
#include <numeric>
#include <utility>

#include "document/text_forms.h"

namespace velmoro::editing {

using document::ConfigValue;
using document::Path;
using document::Table;
using document::ValueKind;

FieldRegistry::FieldRegistry(std::vector<FieldEntry> entries) : entries_(std::move(entries)) {
    index_.resize(entries_.size());
    std::iota(index_.begin(), index_.end(), std::size_t{0});
    // Only the positions move: entries with paths b, a, c stay put and index_ becomes 1, 0, 2.
    std::sort(index_.begin(), index_.end(),
              [this](std::size_t a, std::size_t b) { return entries_[a].path < entries_[b].path; });
}

std::vector<std::size_t>::const_iterator FieldRegistry::lower_bound(const Path& path) const {
    return std::lower_bound(
        index_.begin(), index_.end(), path,
        [this](std::size_t at, const Path& wanted) { return entries_[at].path < wanted; });
}

// The returned reference lasts only until a later new path makes entries_ grow and reallocate.
FieldEntry& FieldRegistry::assign(FieldEntry entry) {
    const auto at = lower_bound(entry.path);
    if (at != index_.end() && entries_[*at].path == entry.path) {
        // The new entry has an equal path, so its position and the sorted index stay valid.
        entries_[*at] = std::move(entry);
        return entries_[*at];
    }
    // The size before push_back is the position the new entry will take.
    index_.insert(at, entries_.size());
    entries_.push_back(std::move(entry));
    return entries_.back();
}

const FieldEntry* FieldRegistry::find(const Path& path) const {
    const auto at = lower_bound(path);
    return at != index_.end() && entries_[*at].path == path ? &entries_[*at] : nullptr;
}

FieldEntry* FieldRegistry::find(const Path& path) {
    return const_cast<FieldEntry*>(std::as_const(*this).find(path));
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
            // The kind is tested first, so a value that is not a boolean shows as unchecked.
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

// `path` is one buffer shared by the recursion: each key pushed is popped again, and entries take
// copies. An empty table yields no entry.
void add_leaves(std::vector<FieldEntry>& entries, Path& path, const Table& table) {
    for (const auto& [key, value] : table) {
        path.push_back(key);
        if (value.is_table()) {
            add_leaves(entries, path, value.as_table());
        } else {
            const FieldKind kind = field_kind_of(value);
            entries.push_back(FieldEntry{path, kind,
                                         value.is_float() ? NumberType::Float : NumberType::Integer,
                                         content_of(kind, value), false});
        }
        path.pop_back();
    }
}

}  // namespace

FieldRegistry fields_of(const Table& tree) {
    std::vector<FieldEntry> entries;
    Path path;
    add_leaves(entries, path, tree);
    return FieldRegistry(std::move(entries));
}

}  // namespace velmoro::editing
