#include "editing/apply_fields.h"

#include <cmath>

#include "document/list_text_parser.h"
#include "document/path.h"
#include "document/text_forms.h"
#include "editing/number_text.h"

namespace velmoro::editing {

using document::ConfigValue;
using document::DateTime;
using document::dotted;
using document::find_path;
using document::identical;
using document::parse_list_text;
using document::snapshot_text;
using document::Table;

namespace {

// Returns a view into `text`, valid only as long as its characters are; a text of nothing but
// whitespace gives an empty view.
std::string_view trimmed(std::string_view text) {
    constexpr std::string_view SPACE = " \t\r\n";
    const auto first = text.find_first_not_of(SPACE);
    if (first == std::string_view::npos) {
        return {};
    }
    return text.substr(first, text.find_last_not_of(SPACE) - first + 1);
}

}  // namespace

std::variant<ConfigValue, std::string> convert_field(const FieldEntry& field) {
    const std::string& text = field.holder.text;
    switch (field.kind) {
        case FieldKind::Bool:
            return ConfigValue(field.holder.checked);
        case FieldKind::Number:
            if (field.number_type == NumberType::Integer) {
                if (auto number = parse_integer_text(text)) {
                    return ConfigValue(*number);
                }
            } else if (auto number = parse_float_text(text)) {
                return ConfigValue(*number);
            }
            return dotted(field.path) + " 必须是一个有效的数字！";
        case FieldKind::List:
            if (auto value = parse_list_text(text, nullptr, field.path.size())) {
                return std::move(*value);
            }
            return dotted(field.path) + " 必须是有效的JSON格式！";
        case FieldKind::DateTime:
            // Spaces typed around a date are not part of it, as around a number.
            if (auto value = DateTime::parse(trimmed(text))) {
                return ConfigValue(std::move(*value));
            }
            return dotted(field.path) + " 必须是有效的日期时间格式！";
        case FieldKind::String:
            return ConfigValue(text);
    }
    return ConfigValue(text);
}

namespace {

bool differs(const FieldEntry& field, const ConfigValue& old_value, const ConfigValue& new_value) {
    if (field.kind == FieldKind::List) {
        return snapshot_text(old_value) != snapshot_text(new_value);
    }
    if (field.kind == FieldKind::Number && old_value.is_number()) {
        // Numerically, in the field's own type, but as the snapshot text tells values apart:
        // nan is nan (a field holding it is no change at every save), and -0.0 is not 0.0.
        if (new_value.is_integer() && old_value.is_integer()) {
            return new_value.as_integer() != old_value.as_integer();
        }
        const double old_number = old_value.is_integer()
                                      ? static_cast<double>(old_value.as_integer())
                                      : old_value.as_float();
        const double new_number = new_value.is_integer()
                                      ? static_cast<double>(new_value.as_integer())
                                      : new_value.as_float();
        if (std::isnan(old_number) || std::isnan(new_number)) {
            return std::isnan(old_number) != std::isnan(new_number) ||
                   old_value.kind() != new_value.kind();
        }
        return old_number != new_number || std::signbit(old_number) != std::signbit(new_number) ||
               old_value.kind() != new_value.kind();
    }
    return !identical(old_value, new_value);
}

}  // namespace

ApplyResult apply_fields(Table& tree, const FieldRegistry& registry, bool only_changes) {
    ApplyResult result;
    for (const FieldEntry& field : registry) {
        if (!field.touched) {
            continue;  // the tree's value itself, not what its text would convert to
        }
        ConfigValue* current = find_path(tree, field.path);
        if (current == nullptr) {
            // Every entry was made from this tree, and a load makes them anew. Should a path be
            // missing all the same, the value is not put anywhere else.
            continue;
        }
        if (content_of(field.kind, *current) == field.holder) {
            continue;  // edited back to the text the tree's value is shown as
        }
        auto converted = convert_field(field);
        if (auto* error = std::get_if<std::string>(&converted)) {
            result.error = std::move(*error);
            result.failed = &field;
            return result;
        }
        auto& value = std::get<ConfigValue>(converted);
        if (only_changes && !differs(field, *current, value)) {
            continue;
        }
        *current = std::move(value);
        result.updated = true;
    }
    return result;
}

}  // namespace velmoro::editing
