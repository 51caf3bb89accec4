// The reason a field that does not convert is marked with, as the line under it says it.

#include "editing/field_state.h"

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>

#include "document/config_value.h"

namespace velmoro::editing {
namespace {

struct ReasonCase {
    const char* name;
    document::Path path;
    FieldKind kind;
    std::string text;
    std::string reason;  // empty: the text converts
};

void PrintTo(const ReasonCase& c, std::ostream* os) {
    *os << c.name;
}

class InvalidReason : public testing::TestWithParam<ReasonCase> {};

TEST_P(InvalidReason, SaysWhereAndWhyInChinese) {
    const ReasonCase& c = GetParam();
    auto holder = std::make_shared<FieldHolder>();
    holder->text = c.text;
    const FieldEntry field{c.path, c.kind, NumberType::Integer, holder};
    EXPECT_EQ(invalid_reason(field).value_or(""), c.reason);
}

const document::Path LIST_PATH{"bot", "alias_names"};

std::string nested_lists(int levels) {
    return std::string(static_cast<std::size_t>(levels), '[') +
           std::string(static_cast<std::size_t>(levels), ']');
}

INSTANTIATE_TEST_SUITE_P(
    Cases, InvalidReason,
    testing::Values(
        ReasonCase{"ListConverts", LIST_PATH, FieldKind::List, "[1, \"群\"]", ""},
        ReasonCase{"MissingBracketAtTheEnd", LIST_PATH, FieldKind::List, "[\n  1,\n  22",
                   "必须是有效的JSON格式: 第 3 行第 5 列，缺少 ]"},
        ReasonCase{"MissingCommaInside", LIST_PATH, FieldKind::List, "[1 2]",
                   "必须是有效的JSON格式: 第 1 行第 4 列，缺少 , 或 ]"},
        ReasonCase{"MissingBraceAtTheEnd", LIST_PATH, FieldKind::List, "[{\"a\": 1",
                   "必须是有效的JSON格式: 第 1 行第 9 列，缺少 }"},
        ReasonCase{"ColumnsCountCharacters", LIST_PATH, FieldKind::List, "[\n  \"群组\" x]",
                   "必须是有效的JSON格式: 第 2 行第 8 列，缺少 , 或 ]"},
        ReasonCase{"MissingValue", LIST_PATH, FieldKind::List, "[1,]",
                   "必须是有效的JSON格式: 第 1 行第 4 列，缺少值"},
        ReasonCase{"KeyWithoutQuotes", LIST_PATH, FieldKind::List, "{a: 1}",
                   "必须是有效的JSON格式: 第 1 行第 2 列，键必须用双引号括起来"},
        ReasonCase{"MissingColon", LIST_PATH, FieldKind::List, "{\"a\" 1}",
                   "必须是有效的JSON格式: 第 1 行第 6 列，键后缺少 :"},
        ReasonCase{"TextAfterTheValue", LIST_PATH, FieldKind::List, "[] x",
                   "必须是有效的JSON格式: 第 1 行第 4 列，值后有多余的内容"},
        ReasonCase{"UnterminatedString", LIST_PATH, FieldKind::List, "[\"机器人",
                   "必须是有效的JSON格式: 第 1 行第 6 列，字符串缺少结尾的引号"},
        ReasonCase{"AnyOtherFault", LIST_PATH, FieldKind::List, "[null]",
                   "必须是有效的JSON格式: 第 1 行第 2 列，格式不正确"},
        // Deep enough for a list at the top, one level too deep where this field stands.
        ReasonCase{"TooDeepWhereTheFieldStands", LIST_PATH, FieldKind::List,
                   nested_lists(document::MAX_NESTING),
                   "必须是有效的JSON格式: 第 1 行第 " + std::to_string(document::MAX_NESTING) +
                       " 列，格式不正确"},
        ReasonCase{"Number", {"bot", "qq"}, FieldKind::Number, "abc", "必须是一个有效的数字"},
        ReasonCase{
            "DateTime", {"bot", "since"}, FieldKind::DateTime, "昨天", "必须是有效的日期时间格式"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace velmoro::editing
