/*
 * Judges a single field by converting its text and comparing the outcome with the saved value,
 * then words the verdict for the user. These free functions keep nothing between calls. The class
 * at the end stores verdicts it is handed: a set of paths with a count per category for changed
 * fields, and another such pair for invalid ones. The class never converts a field itself, so a
 * mark is only as fresh as the last call that set it.
 */
#include "editing/field_state.h"

#include <variant>

#include "document/list_text_parser.h"
#include "document/text_forms.h"
#include "editing/apply_fields.h"

namespace velmoro::editing {

using document::ConfigValue;
using document::Path;
using document::snapshot_text;

namespace {

/// "第 3 行第 5 列，缺少 ]": where and why the list-text reader stopped, read at the depth
/// where the field stands. The few reasons a user meets while typing are said in Chinese, any
/// other as a plain format error.
std::string list_text_reason(const FieldEntry& field) {
    document::ListTextError error;
    if (document::parse_list_text(field.holder.text, &error, field.path.size())) {
        return {};
    }
    using document::ListTextProblem;
    std::string why = "格式不正确";
    switch (error.problem) {
        case ListTextProblem::ExpectedCommaOrBracket:
            // At the end of the text only the closing bracket is asked for: "[1, 2" lacks its ],
            // while "[1 2]" stops at the 2, where a comma would do as well.
            why = error.at_end ? "缺少 ]" : "缺少 , 或 ]";
            break;
        case ListTextProblem::ExpectedCommaOrBrace:
            why = error.at_end ? "缺少 }" : "缺少 , 或 }";
            break;
        case ListTextProblem::ExpectedValue:
            why = "缺少值";
            break;
        case ListTextProblem::ExpectedKey:
            why = "键必须用双引号括起来";
            break;
        case ListTextProblem::ExpectedColon:
            why = "键后缺少 :";
            break;
        case ListTextProblem::TextAfterValue:
            why = "值后有多余的内容";
            break;
        case ListTextProblem::UnterminatedString:
            why = "字符串缺少结尾的引号";
            break;
        default:
            break;
    }
    return "第 " + std::to_string(error.line) + " 行第 " + std::to_string(error.column) + " 列，" +
           why;
}

}  // namespace

std::optional<std::string> invalid_reason(const FieldEntry& field) {
    if (std::holds_alternative<ConfigValue>(convert_field(field))) {
        return std::nullopt;
    }
    switch (field.kind) {
        case FieldKind::Number:
            return "必须是一个有效的数字";
        case FieldKind::List:
            return "必须是有效的JSON格式: " + list_text_reason(field);
        case FieldKind::DateTime:
            return "必须是有效的日期时间格式";
        case FieldKind::Bool:
        case FieldKind::String:
            break;
    }
    return std::nullopt;
}

std::optional<std::string> kind_notice(const FieldEntry& field, const ConfigValue* saved) {
    // Without a saved value the check goes on, so a new list setting whose text is a bare 5 still
    // gets the notice.
    if (field.kind != FieldKind::List || (saved != nullptr && !saved->is_list())) {
        return std::nullopt;
    }
    const auto converted = convert_field(field);
    const auto* value = std::get_if<ConfigValue>(&converted);
    if (value == nullptr) {
        return std::nullopt;
    }
    std::string kind;
    // There is no default: a ValueKind added later needs its own case, or kind stays empty and the
    // sentence loses its noun.
    switch (value->kind()) {
        case document::ValueKind::List:
            return std::nullopt;
        case document::ValueKind::Table:
            kind = "表格";
            break;
        case document::ValueKind::Boolean:
            kind = "布尔值";
            break;
        case document::ValueKind::Integer:
        case document::ValueKind::Float:
            kind = "数字";
            break;
        case document::ValueKind::DateTime:
            kind = "日期时间";
            break;
        case document::ValueKind::Text:
            kind = "文本";
            break;
    }
    return "将保存为" + kind + "，而不是列表";
}

bool differs_from_saved(const FieldEntry& field, const ConfigValue* saved) {
    // This test comes before the conversion so that a saved value whose own text would not convert
    // back is not marked as changed.
    if (saved != nullptr && content_of(field.kind, *saved) == field.holder) {
        return false;
    }
    auto converted = convert_field(field);
    const auto* value = std::get_if<ConfigValue>(&converted);
    // The null tests come first because the snapshots dereference both pointers. A float field
    // reading "0.50" over a saved 0.5 fails the text comparison above but has the same snapshot,
    // so it does not differ.
    return value == nullptr || saved == nullptr || snapshot_text(*value) != snapshot_text(*saved);
}

std::optional<std::string> float_text_after_save(const FieldEntry& field,
                                                 const ConfigValue* saved) {
    if (field.kind != FieldKind::Number || field.number_type != NumberType::Float ||
        saved == nullptr || !saved->is_float()) {
        return std::nullopt;
    }
    std::string shown = document::display_text(*saved);
    if (shown == field.holder.text) {
        return std::nullopt;
    }
    return shown;
}

namespace {

// Acts only on a real transition, so each count equals the number of paths in the set that start
// with that category: marking {"bot", "qq"} twice leaves "bot" at 1. An empty path is refused
// because front() needs an element.
bool set_in(std::set<Path>& paths, std::map<std::string, int>& per_category, const Path& path,
            bool on) {
    if (path.empty() || paths.contains(path) == on) {
        return false;
    }
    if (on) {
        paths.insert(path);
        ++per_category[path.front()];
    } else {
        paths.erase(path);
        // The path was in the set, so its count is at least 1 here. At zero the entry must go,
        // because the category queries ask only whether the key exists.
        if (--per_category[path.front()] == 0) {
            per_category.erase(path.front());
        }
    }
    return true;
}

}  // namespace

bool FieldMarkState::set_changed(const Path& path, bool changed) {
    return set_in(changed_, changed_per_category_, path, changed);
}

bool FieldMarkState::set_invalid(const Path& path, bool invalid) {
    return set_in(invalid_, invalid_per_category_, path, invalid);
}

// The sets and their counts are emptied together; a count left behind would keep its category
// marked with no field to unmark it.
void FieldMarkState::clear() {
    changed_.clear();
    invalid_.clear();
    changed_per_category_.clear();
    invalid_per_category_.clear();
}

bool FieldMarkState::category_changed(const std::string& category) const {
    return changed_per_category_.contains(category);
}

bool FieldMarkState::category_invalid(const std::string& category) const {
    return invalid_per_category_.contains(category);
}

}  // namespace velmoro::editing
