#pragma once
// Which fields differ from what was last loaded or saved, which hold text that does not
// convert, and so which categories carry either: what the window marks, kept apart from the
// widgets so that a keystroke updates one field and one category in logarithmic time.
//
//     FieldMarkState state;
//     state.set_changed({"bot", "qq"}, true);
//     state.category_changed("bot");  // true

#include <map>
#include <optional>
#include <set>
#include <string>

#include "document/config_value.h"
#include "document/path.h"
#include "editing/field_registry.h"

namespace velmoro::editing {

/// Why the field's text does not convert, as one line under the field says it:
/// "必须是一个有效的数字", "必须是有效的JSON格式: 第 3 行第 5 列，缺少 ]",
/// "必须是有效的日期时间格式"; nothing when it converts.
[[nodiscard]] std::optional<std::string> invalid_reason(const FieldEntry& field);

/// What a list field says under it when its text will save as another kind than the list the
/// file holds: "将保存为文本，而不是列表", "…为表格…", "…为数字…", "…为布尔值…",
/// "…为日期时间…". A list text may hold any JSON value, and saving it so is allowed; the notice
/// only makes sure it is meant. Nothing for a list, for text that does not convert (the invalid
/// mark speaks then) and once `saved` (as for differs_from_saved) is no list itself.
[[nodiscard]] std::optional<std::string> kind_notice(const FieldEntry& field,
                                                     const document::ConfigValue* saved);

/// Whether the field stands for another value than `saved` (the value at its path as last
/// loaded or saved; nullptr when there was none), compared as the unsaved-changes check
/// compares trees: by snapshot. A content that reads as the saved value's own text stands for
/// that value exactly, whatever its text would convert to; other text that does not convert
/// differs.
[[nodiscard]] bool differs_from_saved(const FieldEntry& field, const document::ConfigValue* saved);

/// The text a float field shows once `saved` (its value as just saved) is in the file, when its
/// text reads otherwise: "1e400" was saved as inf, "0.50" as 0.5. Nothing for other fields and
/// for a text that is already that form.
[[nodiscard]] std::optional<std::string> float_text_after_save(const FieldEntry& field,
                                                               const document::ConfigValue* saved);

class FieldMarkState {
  public:
    /// Each returns whether anything changed.
    bool set_changed(const document::Path& path, bool changed);
    bool set_invalid(const document::Path& path, bool invalid);
    void clear();

    [[nodiscard]] bool changed(const document::Path& path) const { return changed_.contains(path); }
    [[nodiscard]] bool invalid(const document::Path& path) const { return invalid_.contains(path); }
    [[nodiscard]] bool category_changed(const std::string& category) const;
    [[nodiscard]] bool category_invalid(const std::string& category) const;

  private:
    std::set<document::Path> changed_;
    std::set<document::Path> invalid_;
    std::map<std::string, int> changed_per_category_;
    std::map<std::string, int> invalid_per_category_;
};

}  // namespace velmoro::editing
