// The reason a field that does not convert is marked with, and the notice of a list field that
// will save as another kind, as the line under the field says them.

#include "editing/field_state.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <memory>
#include <ostream>
#include <string>

#include "document/config_value.h"

namespace velmoro::editing {
namespace {

struct ReasonCase {
    // Becomes part of the test's name through the generator below, so it must be unique and made
    // of letters, digits or underscores.
    const char* name;
    document::Path path;
    FieldKind kind;
    std::string text;
    std::string reason;  // empty: the text converts
};

// GoogleTest finds this by argument-dependent lookup and shows the case's name in its output
// instead of the bytes of the struct.
void PrintTo(const ReasonCase& c, std::ostream* os) {
    *os << c.name;
}

class InvalidReason : public testing::TestWithParam<ReasonCase> {};

// A text that converts gives no reason at all. value_or turns that into an empty string, so one
// comparison serves both good and bad rows.
TEST_P(InvalidReason, SaysWhereAndWhyInChinese) {
    const ReasonCase& c = GetParam();
    const FieldEntry field{c.path, c.kind, NumberType::Integer, FieldHolder{c.text, false}, true};
    EXPECT_EQ(invalid_reason(field).value_or(""), c.reason);
}

// Two keys deep, which uses up part of the nesting allowance; the row about depth relies on it.
const document::Path LIST_PATH{"bot", "alias_names"};

// For example, 2 gives "[[]]". The count must not be negative, as the cast would turn it into a
// huge length.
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

// The notice depends on two things: the kind the typed text converts to, and the kind already
// saved. The same text "abc" in quotes gives a notice over a saved list and none over a saved
// text.
TEST(KindNotice, SaysWhatAListFieldWillSaveAsWhenItIsNoLongerAList) {
    const document::ConfigValue saved_list{document::List{}};
    const document::ConfigValue saved_text{"abc"};
    const struct {
        const char* name;
        FieldKind kind;
        std::string text;
        // Null when nothing is saved at this path. A text that is no longer a list still gets its
        // notice then.
        const document::ConfigValue* saved;
        std::string notice;  // empty: none
    } rows[] = {
        {"a text", FieldKind::List, "\"abc\"", &saved_list, "将保存为文本，而不是列表"},
        {"a table", FieldKind::List, "{\"a\": [1]}", &saved_list, "将保存为表格，而不是列表"},
        {"an integer", FieldKind::List, "3", &saved_list, "将保存为数字，而不是列表"},
        {"a float", FieldKind::List, " -Infinity ", &saved_list, "将保存为数字，而不是列表"},
        {"a boolean", FieldKind::List, "true", &saved_list, "将保存为布尔值，而不是列表"},
        {"a date", FieldKind::List, "1979-05-27", &saved_list, "将保存为日期时间，而不是列表"},
        {"no saved value to compare", FieldKind::List, "\"abc\"", nullptr,
         "将保存为文本，而不是列表"},
        {"still a list", FieldKind::List, "[\"abc\"]", &saved_list, ""},
        {"an empty list", FieldKind::List, "[]", &saved_list, ""},
        // The invalid mark speaks for text that does not convert.
        {"not JSON", FieldKind::List, "abc", &saved_list, ""},
        // Saved as a text already: the file holds what the field says.
        {"after the save", FieldKind::List, "\"abc\"", &saved_text, ""},
        {"a text field", FieldKind::String, "\"abc\"", &saved_list, ""},
    };
    for (const auto& row : rows) {
        const FieldEntry field{LIST_PATH, row.kind, NumberType::Integer,
                               FieldHolder{row.text, false}, true};
        // No notice and an empty one compare alike here. The row's name goes into the failure
        // message, since the loop sets no trace.
        EXPECT_EQ(kind_notice(field, row.saved).value_or(""), row.notice) << row.name;
    }
}

// After a save the field should read as the saved value does. No text is returned when the field
// already reads that way, when nothing is saved, or when it is not a float field; " 7" in an
// integer field therefore keeps its space.
TEST(FloatTextAfterSave, IsTheSavedValuesTextWhereAFloatFieldReadsOtherwise) {
    // 1e400 is beyond the largest double, about 1.8e308, so it is saved as infinity and the field
    // then shows "inf".
    const document::ConfigValue infinity{std::numeric_limits<double>::infinity()};
    const document::ConfigValue half{0.5};
    // The explicit 64-bit type makes this an integer value, to match the integer field in its row.
    const document::ConfigValue seven{std::int64_t{7}};
    const struct {
        const char* name;
        FieldKind kind;
        NumberType type;
        std::string text;
        const document::ConfigValue* saved;
        std::string shown;  // empty: the field keeps its text
    } rows[] = {
        {"out of range", FieldKind::Number, NumberType::Float, "1e400", &infinity, "inf"},
        {"trailing zero", FieldKind::Number, NumberType::Float, "0.50", &half, "0.5"},
        {"spaces", FieldKind::Number, NumberType::Float, " 0.5 ", &half, "0.5"},
        {"already so", FieldKind::Number, NumberType::Float, "0.5", &half, ""},
        {"an integer field", FieldKind::Number, NumberType::Integer, " 7", &seven, ""},
        {"a text field", FieldKind::String, NumberType::Integer, "0.50", &half, ""},
        {"nothing saved", FieldKind::Number, NumberType::Float, "0.50", nullptr, ""},
    };
    for (const auto& row : rows) {
        // The path is the same for every row; kind, number type, text and saved value are what
        // vary.
        const FieldEntry field{
            {"message", "ratio"}, row.kind, row.type, FieldHolder{row.text, false}, true};
        EXPECT_EQ(float_text_after_save(field, row.saved).value_or(""), row.shown) << row.name;
    }
}

}  // namespace
}  // namespace velmoro::editing
