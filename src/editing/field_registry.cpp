/*
 * Keeps the entries in a vector, for their order, and their positions in a map by path; positions
 * stay valid because entries are replaced in place, appended or all cleared together.
 */
#include "editing/field_registry.h"

namespace velmoro::editing {

using document::Path;

FieldEntry& FieldRegistry::assign(FieldEntry entry) {
    if (auto it = index_.find(entry.path); it != index_.end()) {
        entries_[it->second] = std::move(entry);
        return entries_[it->second];
    }
    // Done before the move, while `entry.path` is intact and `size()` is still the new entry's
    // position.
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

}  // namespace velmoro::editing
