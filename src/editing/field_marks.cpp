/*
 * Works out what an editor shows for a field: why its text does not convert, whether its value
 * differs from the saved one, and what a value puts into the holder. The first two both judge by
 * `convert_field`. `FieldMarkState` remembers which paths were marked changed or invalid, and
 * counts them by top-level key so that a category can be answered for without walking the paths.
 */
#include "editing/field_marks.h"

#include <variant>

#include "document/list_text_parser.h"
#include "document/text_forms.h"
#include "document/utf8_text.h"
#include "editing/apply_fields.h"

namespace velmoro::editing {

using document::ConfigValue;
using document::Path;
using document::snapshot_text;

namespace {

/// "第 3 行第 5 列，缺少 ]": where and why the list-text reader stopped. It describes that in
/// English with a character offset ("expected ',' or ']' at 12"); the few texts a user meets
/// while typing are said in Chinese, any other as a plain format error.
std::string list_text_reason(const std::string& text) {
    std::string error;
    if (document::parse_list_text(text, &error) || error.empty()) {
        return {};
    }
    // The last " at " splits the message: "expected ',' or ']' at 12" gives the reason before it
    // and offset 12. Without one, `substr(0, npos)` keeps the whole text and the offset is 0.
    const auto at = error.rfind(" at ");
    const std::string what = error.substr(0, at);
    const std::size_t offset = at == std::string::npos ? 0 : std::stoul(error.substr(at + 4));
    std::size_t line = 1;
    std::size_t column = 1;
    std::size_t characters = 0;
    for (const char byte : text) {
        // The offset counts characters, so a Chinese character of three UTF-8 bytes must move the
        // column by one, not three.
        if (document::is_continuation_byte(byte)) {
            continue;
        }
        if (characters++ == offset) {
            break;
        }
        if (byte == '\n') {
            ++line;
            column = 1;
        } else {
            ++column;
        }
    }
    const bool at_end = characters <= offset;
    std::string why = "格式不正确";
    if (what == "expected ',' or ']'") {
        why = at_end ? "缺少 ]" : "缺少 , 或 ]";
    } else if (what == "expected ',' or '}'") {
        why = at_end ? "缺少 }" : "缺少 , 或 }";
    } else if (what == "expected a value") {
        why = "缺少值";
    } else if (what == "expected a key in double quotes") {
        why = "键必须用双引号括起来";
    } else if (what == "expected ':' after the key") {
        why = "键后缺少 :";
    } else if (what == "unexpected text after the value") {
        why = "值后有多余的内容";
    } else if (what == "unterminated string") {
        why = "字符串缺少结尾的引号";
    }
    return "第 " + std::to_string(line) + " 行第 " + std::to_string(column) + " 列，" + why;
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
            return "必须是有效的JSON格式: " + list_text_reason(field.holder->text);
        case FieldKind::DateTime:
            return "必须是有效的日期时间格式";
        // These kinds have no message, so the caller gets `nullopt` for them whatever the
        // conversion gave.
        case FieldKind::Bool:
        case FieldKind::String:
            break;
    }
    return std::nullopt;
}

bool differs_from_saved(const FieldEntry& field, const ConfigValue* saved) {
    auto converted = convert_field(field);
    const auto* value = std::get_if<ConfigValue>(&converted);
    // A text that does not convert, or a path with nothing saved, counts as different. Both null
    // tests must stay ahead of the comparison, which follows the pointers.
    return value == nullptr || saved == nullptr || snapshot_text(*value) != snapshot_text(*saved);
}

void put_value(FieldHolder& holder, FieldKind kind, const ConfigValue& value) {
    switch (kind) {
        case FieldKind::Bool:
            // A value of another kind leaves the box unchecked.
            holder.checked = value.is_bool() && value.as_bool();
            return;
        case FieldKind::List:
            holder.text = document::list_text(value);
            return;
        case FieldKind::Number:
        case FieldKind::DateTime:
        case FieldKind::String:
            holder.text = document::display_text(value);
            return;
    }
}

namespace {

// Keeps `per_category` equal to the number of paths in `paths` under each first key, with no zero
// counts. Two marks under "bot" give 2; removing both erases the key. Returns whether anything
// changed.
bool set_in(std::set<Path>& paths, std::map<std::string, int>& per_category, const Path& path,
            bool on) {
    // A repeated call must not count a path twice or take it off twice, and an empty path has no
    // `front()` to count under.
    if (path.empty() || paths.contains(path) == on) {
        return false;
    }
    if (on) {
        paths.insert(path);
        ++per_category[path.front()];
    } else {
        paths.erase(path);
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

void FieldMarkState::clear() {
    changed_.clear();
    invalid_.clear();
    changed_per_category_.clear();
    invalid_per_category_.clear();
}

bool FieldMarkState::category_changed(const std::string& category) const {
    // Presence is enough, because `set_in` erases a count that reaches zero.
    return changed_per_category_.contains(category);
}

bool FieldMarkState::category_invalid(const std::string& category) const {
    return invalid_per_category_.contains(category);
}

}  // namespace velmoro::editing
