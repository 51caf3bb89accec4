#include "editing/change_list.h"

#include <string_view>

#include "document/utf8_text.h"

namespace velmoro::editing {

namespace {

using document::SettingChange;
using document::SettingSide;
using document::ValueKind;

// Integer and float apart, unlike the checks' names (value_tests.cpp): a change from 1 to 1.0
// is named only when the kinds differ, and then the two sides must not read as one kind.
const char* kind_name(ValueKind kind) {
    switch (kind) {
        case ValueKind::Table:
            return "表";
        case ValueKind::List:
            return "列表";
        case ValueKind::Boolean:
            return "布尔值";
        case ValueKind::Integer:
            return "整数";
        case ValueKind::Float:
            return "浮点数";
        case ValueKind::Text:
            return "文本";
        case ValueKind::DateTime:
            return "日期时间";
    }
    return "";
}

/// The value on one line, cut after `limit` characters (never inside one).
void append_value(std::string& out, std::string_view text, std::size_t limit) {
    if (text.empty()) {
        out += "（空）";
        return;
    }
    // The limit counts characters of the raw text while `cut` is a byte offset, so a dropped
    // carriage return still uses up one: "a\r\nb" with limit 3 gives "a↵…".
    const std::size_t cut = document::code_point_prefix(text, limit);
    for (const char byte : text.substr(0, cut)) {
        if (byte == '\n') {
            out += "↵";
        } else if (byte != '\r') {
            out += byte;
        }
    }
    if (cut < text.size()) {
        out += "…";
    }
}

void append_side(std::string& out, const std::optional<SettingSide>& side, bool name_kind,
                 std::size_t limit) {
    if (!side) {
        out += "（无）";
        return;
    }
    append_value(out, side->text, limit);
    if (name_kind) {
        out += "（";
        out += kind_name(side->kind);
        out += "）";
    }
}

}  // namespace

std::string change_line(const SettingChange& change, std::size_t limit) {
    // Kinds are compared only when both sides exist; a setting added or removed has no second kind
    // to tell apart.
    const bool kind_changed =
        change.before && change.after && change.before->kind != change.after->kind;
    std::string line = document::dotted(change.path);
    line += ": ";
    append_side(line, change.before, kind_changed, limit);
    line += " → ";
    append_side(line, change.after, kind_changed, limit);
    return line;
}

std::string change_lines(const std::vector<SettingChange>& changes, std::size_t limit) {
    std::string out;
    for (const auto& change : changes) {
        out += change_line(change, limit);
        out += '\n';
    }
    return out;
}

}  // namespace velmoro::editing
