#pragma once
// What every setting holds as the user sees it, kept apart from the widgets.
//
// The editing session makes one entry per leaf of the tree when a file is loaded, in the tree's
// order, and is the only place an entry's content changes (EditingSession::set_content). Save
// and the unsaved-changes check read the entries, never the widgets; an editor only shows its
// entry's content and reports what the user typed.
//
//     FieldRegistry fields = fields_of(tree);
//     const FieldEntry* nickname = fields.find({"bot", "nickname"});
//     nickname->holder.text;  // "小助手": the tree's value as its editor shows it

#include <cstddef>
#include <string>
#include <vector>

#include "document/config_value.h"
#include "document/path.h"

namespace velmoro::editing {

/// "bool", "number", "list", "string" as the editor is chosen for the value's kind, plus the
/// date-time of a TOML date or time, which is edited as its TOML text but must go back as a
/// date-time.
enum class FieldKind { Bool, Number, List, String, DateTime };

enum class NumberType { Integer, Float };

/// A field's content: the text (or check) its editor shows.
struct FieldHolder {
    std::string text;      // Number, List, String and DateTime fields
    bool checked = false;  // Bool fields

    bool operator==(const FieldHolder&) const = default;
};

struct FieldEntry {
    document::Path path;
    FieldKind kind = FieldKind::String;
    NumberType number_type = NumberType::Integer;  // Number fields only
    FieldHolder holder;
    /// False until the content was first set after the load: an untouched entry stands for
    /// the tree's value exactly, and a save does not convert it back from its text.
    bool touched = false;
};

/// Entries in the order their paths were registered; registering a path again replaces its
/// entry in place.
class FieldRegistry {
  public:
    FieldRegistry() = default;
    /// `entries` as they are, in their order; their paths are all different.
    explicit FieldRegistry(std::vector<FieldEntry> entries);

    FieldEntry& assign(FieldEntry entry);

    [[nodiscard]] const FieldEntry* find(const document::Path& path) const;
    [[nodiscard]] FieldEntry* find(const document::Path& path);
    [[nodiscard]] std::size_t size() const { return entries_.size(); }
    [[nodiscard]] bool empty() const { return entries_.empty(); }
    void clear();

    [[nodiscard]] auto begin() const { return entries_.cbegin(); }
    [[nodiscard]] auto end() const { return entries_.cend(); }

  private:
    [[nodiscard]] std::vector<std::size_t>::const_iterator lower_bound(
        const document::Path& path) const;

    std::vector<FieldEntry> entries_;
    // Positions in entries_, sorted by path: a load makes thousands of entries, and a sorted
    // index of them costs no copy of any path and one allocation, where a map of paths cost
    // two allocations and a copy of the path per entry.
    std::vector<std::size_t> index_;
};

/// The kind of field a value gets: a list text for a list, a check box for a boolean, a number
/// entry for a number, a date-time entry for a date or time, a text field for anything else.
[[nodiscard]] FieldKind field_kind_of(const document::ConfigValue& value);

/// The content a field of `kind` shows for `value`.
[[nodiscard]] FieldHolder content_of(FieldKind kind, const document::ConfigValue& value);

/// One untouched entry per leaf of `tree` (a value that is not a table), in the tree's order,
/// each holding the content its editor shows for the value.
[[nodiscard]] FieldRegistry fields_of(const document::Table& tree);

}  // namespace velmoro::editing
