#pragma once
// What the user typed, field by field, kept apart from the widgets.
//
// Every editor of a leaf value is bound to a holder registered here under the value's path.
// Save and the unsaved-changes check read the holders, never the widgets, so an entry keeps
// the user's text after its category was switched away and its widgets were destroyed.
//
//     auto& entry = registry.assign({"bot", "nickname"}, FieldKind::String);
//     entry.holder->text = "小助手";          // what the editor writes as the user types

#include <cstddef>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "document/path.h"

namespace velmoro::editing {

/// "bool", "number", "list", "string" as the editor chose them, plus the date-time of a TOML
/// date or time, which is edited as its TOML text but must go back as a date-time.
enum class FieldKind { Bool, Number, List, String, DateTime };

enum class NumberType { Integer, Float };

/// The observable value an editor is bound to. Shared, so that it outlives the editor.
struct FieldHolder {
    std::string text;      // Number, List, String and DateTime fields
    bool checked = false;  // Bool fields

    bool operator==(const FieldHolder&) const = default;
};

struct FieldEntry {
    document::Path path;
    FieldKind kind = FieldKind::String;
    NumberType number_type = NumberType::Integer;  // Number fields only
    std::shared_ptr<FieldHolder> holder;
};

/// Entries in the order their paths were first registered; registering a path again replaces
/// its entry in place (showing a category again makes fresh entries from the tree).
class FieldRegistry {
  public:
    FieldEntry& assign(FieldEntry entry);

    [[nodiscard]] const FieldEntry* find(const document::Path& path) const;
    [[nodiscard]] FieldEntry* find(const document::Path& path);
    [[nodiscard]] std::size_t size() const { return entries_.size(); }
    [[nodiscard]] bool empty() const { return entries_.empty(); }
    void clear();

    [[nodiscard]] auto begin() const { return entries_.cbegin(); }
    [[nodiscard]] auto end() const { return entries_.cend(); }

  private:
    std::vector<FieldEntry> entries_;
    std::map<document::Path, std::size_t> index_;
};

}  // namespace velmoro::editing
