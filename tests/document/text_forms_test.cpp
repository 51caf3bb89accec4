/*
 * Checks how config values are written as text: float_text for a lone double, display_text with
 * Python-style literals, snapshot_text as one line with sorted keys, and list_text as indented
 * JSON-like lines. Most tests walk a table of named rows, building each tree in place with
 * table_of and List, and compare the result with a fixed text. The snapshot pairs instead compare
 * two results with each other, because there it matters only whether two trees get the same text.
 * The row loops use EXPECT, so one failing row does not hide the rows after it.
 */
#include "document/text_forms.h"
#include "table_of.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <string>

namespace velmoro::document {
namespace {

constexpr double INF = std::numeric_limits<double>::infinity();

// --- float_text ------------------------------------------------------------------------------

struct FloatCase {
    // The kind of double matters even where == would not see it: 0.0 and -0.0 have separate rows,
    // and nan can be listed because only the texts are compared.
    double value;
    const char* text;
};

// The expected texts are what Python's repr() gives; the rows around 1e-4/1e-5 and 1e15/1e16
// pin the switch between decimal and exponent form from both sides.
const FloatCase FLOAT_CASES[] = {
    {0.0, "0.0"},
    {-0.0, "-0.0"},
    {1.0, "1.0"},
    {0.5, "0.5"},
    {2.75, "2.75"},
    {0.7, "0.7"},
    {10.0, "10.0"},
    {100.0, "100.0"},
    {0.1, "0.1"},
    {0.1 + 0.2, "0.30000000000000004"},
    {1.0 / 3.0, "0.3333333333333333"},
    {-1.5, "-1.5"},
    {123456789.123, "123456789.123"},
    {0.001, "0.001"},
    {0.0001, "0.0001"},
    {0.00012345, "0.00012345"},
    {0.00001, "1e-05"},
    {0.000099999, "9.9999e-05"},
    {1.25e-05, "1.25e-05"},
    {-1.25e-05, "-1.25e-05"},
    {123e-7, "1.23e-05"},
    {1e15, "1000000000000000.0"},
    {1234567890123456.7, "1234567890123456.8"},
    {9999999999999998.0, "9999999999999998.0"},
    {1e16, "1e+16"},
    {1.5e16, "1.5e+16"},
    {12345678901234567.0, "1.2345678901234568e+16"},
    {9223372036854775808.0, "9.223372036854776e+18"},
    {1e22, "1e+22"},
    {1e100, "1e+100"},
    {1e-100, "1e-100"},
    {5e-324, "5e-324"},
    {2.2250738585072014e-308, "2.2250738585072014e-308"},
    {1.7976931348623157e+308, "1.7976931348623157e+308"},
    {-1.7976931348623157e+308, "-1.7976931348623157e+308"},
    {INF, "inf"},
    {-INF, "-inf"},
    {std::numeric_limits<double>::quiet_NaN(), "nan"},
};

TEST(FloatText, MatchesTheShortestReprForm) {
    for (const auto& c : FLOAT_CASES) {
        EXPECT_EQ(float_text(c.value), c.text) << "value " << c.value;
    }
}

// Every finite double, whatever its bits, must read back exactly and look like a float.
TEST(FloatText, ReadsBackAsTheSameDoubleForRandomBitPatterns) {
    // The fixed seed gives the same patterns on every run, so a failure can be reproduced.
    std::mt19937_64 random(20240611);
    for (int i = 0; i < 100000; ++i) {
        const std::uint64_t bits = random();
        double value;
        // Copying random bits, rather than drawing from a range, reaches subnormals and huge
        // exponents as readily as everyday numbers.
        std::memcpy(&value, &bits, sizeof value);
        // Infinity and nan are skipped because "inf" and "nan" hold neither '.' nor 'e' and would
        // fail the last check. They need all eleven exponent bits set, about one pattern in 2048,
        // so nearly all draws are still tested.
        if (!std::isfinite(value)) {
            continue;
        }
        const std::string text = float_text(value);
        double back = 0;
        auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), back);
        ASSERT_EQ(ec, std::errc()) << text;
        // from_chars stops at the first character it cannot use and still reports success, so text
        // left over at the end has to be ruled out separately.
        ASSERT_EQ(end, text.data() + text.size()) << text;
        // Bytes are compared because == would accept 0.0 for -0.0.
        ASSERT_EQ(std::memcmp(&back, &value, sizeof value), 0) << text;
        // A bare "10" would read back as the same double yet look like an integer, so a '.' or an
        // exponent is required.
        ASSERT_NE(text.find_first_of(".e"), std::string::npos) << text;
    }
}

// --- display_text ----------------------------------------------------------------------------

/// A value and the text one of the forms must give for it.
struct FormCase {
    // Added to the failure message, since the texts alone may not tell which row failed.
    const char* name;
    ConfigValue value;
    const char* text;
};

// A text standing alone is written as it is, while the same text inside a list or table is quoted:
// "qq" in a list becomes 'qq'. The C++ type of each literal picks the kind, so 10 and 10.0 are
// different rows with different results.
TEST(DisplayText, WritesEachKindAsTheEditorShowsIt) {
    const FormCase cases[] = {
        {"integer ten", ConfigValue(10), "10"},
        {"float ten", ConfigValue(10.0), "10.0"},
        {"float one hundred-thousandth", ConfigValue(0.00001), "1e-05"},
        {"negative integer", ConfigValue(std::numeric_limits<std::int64_t>::min()),
         "-9223372036854775808"},
        {"true", ConfigValue(true), "True"},
        {"false", ConfigValue(false), "False"},
        {"text as itself", ConfigValue("it's \"机器人\"\n"), "it's \"机器人\"\n"},
        {"date-time", ConfigValue(DateTime{"1979-05-27T07:32:00Z"}), "1979-05-27T07:32:00Z"},
        {"empty list", ConfigValue(List{}), "[]"},
        {"empty table", ConfigValue(Table{}), "{}"},
        {"list of each scalar", ConfigValue(List{1, 2.5, "qq", true, INF, DateTime{"1979-05-27"}}),
         "[1, 2.5, 'qq', True, inf, 1979-05-27]"},
        {"table keeps its order",
         ConfigValue(table_of({{"name", "x"}, {"age", 3}, {"tags", List{"a"}}})),
         "{'name': 'x', 'age': 3, 'tags': ['a']}"},
        {"nested", ConfigValue(List{table_of({{"k", List{List{}, Table{}}}})}),
         "[{'k': [[], {}]}]"},
        {"Chinese stays", ConfigValue(List{"机器人", "群组"}), "['机器人', '群组']"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(display_text(c.value), c.text) << c.name;
    }
}

// Quoted texts inside lists and tables follow Python's repr of a str.
TEST(DisplayText, QuotesTextsInsideListsLikePythonRepr) {
    // Single quotes are the default. A text with a single quote but no double quote switches to
    // double quotes, so it's becomes "it's"; with both present, single quotes stay and the inner
    // one is escaped. In the raw strings a backslash is a real character, so \n there means two
    // characters, not a line break.
    const struct {
        const char* text;
        const char* shown;
    } cases[] = {
        {"it's", R"(["it's"])"},
        {R"(say "hi")", R"(['say "hi"'])"},
        {R"(it's "x")", R"(['it\'s "x"'])"},
        {R"(C:\bot)", R"(['C:\\bot'])"},
        {"a\nb\rc\td", R"(['a\nb\rc\td'])"},
        {"\x01\x1f\x7f", R"(['\x01\x1f\x7f'])"},
        {"\xc2\x85|\xc2\xa0|\xc3\xa9", "['\\x85|\xc2\xa0|\xc3\xa9']"},  // C1 escaped only
        {"", "['']"},
    };
    for (const auto& c : cases) {
        // The one-element list is needed because a text on its own would come back without quotes.
        EXPECT_EQ(display_text(ConfigValue(List{c.text})), c.shown) << c.text;
    }
    // Table keys follow the same quoting rule as values.
    EXPECT_EQ(display_text(ConfigValue(table_of({{"it's", 1}}))), R"({"it's": 1})");
}

// --- snapshot_text ---------------------------------------------------------------------------

struct SnapshotPair {
    const char* name;
    ConfigValue a;
    ConfigValue b;
    // Whether both trees must give the same text. Two nan values count as equal here, although the
    // doubles themselves do not compare equal.
    bool equal;
};

TEST(SnapshotText, TellsTreesApartExactlyWhenTheyDiffer) {
    const SnapshotPair pairs[] = {
        {"boolean true is not integer 1", table_of({{"a", true}}), table_of({{"a", 1}}), false},
        {"integer 1 is not float 1.0", table_of({{"a", 1}}), table_of({{"a", 1.0}}), false},
        {"key order does not matter", table_of({{"a", 1}, {"b", table_of({{"x", 1}, {"y", 2}})}}),
         table_of({{"b", table_of({{"y", 2}, {"x", 1}})}, {"a", 1}}), true},
        {"list order matters", List{1, 2}, List{2, 1}, false},
        {"date-time is not its text", List{DateTime{"1979-05-27"}}, List{"1979-05-27"}, false},
        {"0.0 is not -0.0", List{0.0, -0.0}, List{0.0, 0.0}, false},
        {"nan equals nan", List{std::numeric_limits<double>::quiet_NaN()},
         List{std::numeric_limits<double>::quiet_NaN()}, true},
        {"text is not a number", List{"1"}, List{1}, false},
        {"list is not a table", List{}, Table{}, false},
    };
    for (const auto& p : pairs) {
        EXPECT_EQ(snapshot_text(p.a) == snapshot_text(p.b), p.equal) << p.name;
    }
}

// The byte order can be checked by hand: "a" is a prefix of the others that start with it, '.' is
// 0x2E and 'b' is 0x62, and "é" starts with 0xC3 before the 0xE7 of "群". The tree is written in a
// different order, so keeping insertion order would fail.
TEST(SnapshotText, SortsKeysByCodePointAtEveryDepth) {
    // "a" < "a.b" < "ab" < "é" < "群" byte-wise, which is code point order for UTF-8.
    const Table tree = table_of({
        {"群", 1},
        {"é", List{1.0, 1e-05, INF, -INF, std::numeric_limits<double>::quiet_NaN()}},
        {"ab", table_of({{"z", true}, {"y", false}})},
        {"a.b", List{table_of({{"q", DateTime{"07:32:00"}}, {"p", "x\"\\\n"}})}},
        {"a", Table{}},
    });
    // List elements keep their order while the keys around them are sorted. The date-time is
    // written without quotes, which keeps it apart from a text with the same characters.
    const std::string expected =
        R"({"a":{},"a.b":[{"p":"x\"\\\n","q":07:32:00}],"ab":{"y":false,"z":true},)"
        R"("é":[1.0,1e-05,Infinity,-Infinity,NaN],"群":1})";
    EXPECT_EQ(snapshot_text(tree), expected);
    // Wrapping the table in a ConfigValue must not change the text.
    EXPECT_EQ(snapshot_text(ConfigValue(tree)), expected);
}

TEST(SnapshotText, HandlesTheDeepestAllowedTree) {
    ConfigValue deep = 1;
    std::string expected = "1";
    for (int i = 0; i < MAX_NESTING; ++i) {
        // Lists and tables alternate so that both kinds take part in the nesting. After two rounds
        // the value is a table around a list, and the text is {"k":[1]}.
        if (i % 2 == 0) {
            deep = ConfigValue(List{deep});
            expected = "[" + expected + "]";
        } else {
            deep = ConfigValue(table_of({{"k", deep}}));
            expected = "{\"k\":" + expected + "}";
        }
    }
    EXPECT_EQ(snapshot_text(deep), expected);
}

// --- list_text -------------------------------------------------------------------------------

TEST(ListText, IndentsByTwoSpacesPerLevel) {
    const FormCase cases[] = {
        {"Chinese texts unescaped", List{"机器人", "群组"}, "[\n  \"机器人\",\n  \"群组\"\n]"},
        {"table members in stored order", List{table_of({{"name", "x"}, {"age", 3}})},
         "[\n  {\n    \"name\": \"x\",\n    \"age\": 3\n  }\n]"},
        {"empty table inside a list", List{Table{}}, "[\n  {}\n]"},
        {"empty list", List{}, "[]"},
        {"empty table", Table{}, "{}"},
        {"numbers as displayed", List{0.1, 1.0, 1e-05, 1.5e16, -7},
         "[\n  0.1,\n  1.0,\n  1e-05,\n  1.5e+16,\n  -7\n]"},
        {"non-finite and booleans",
         List{INF, -INF, std::numeric_limits<double>::quiet_NaN(), true, false},
         "[\n  Infinity,\n  -Infinity,\n  NaN,\n  true,\n  false\n]"},
        {"date-times bare", List{DateTime{"1979-05-27T07:32:00+08:00"}},
         "[\n  1979-05-27T07:32:00+08:00\n]"},
        {"JSON escapes", List{"q\"b\\n\n\t\x01\x7f"}, "[\n  \"q\\\"b\\\\n\\n\\t\\u0001\x7f\"\n]"},
        {"nested lists", List{ConfigValue(List{1, List{}})}, "[\n  [\n    1,\n    []\n  ]\n]"},
        {"scalar alone", ConfigValue("x"), "\"x\""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(list_text(c.value), c.text) << c.name;
    }
}

}  // namespace
}  // namespace velmoro::document
