// Reading TOML into the tree and writing it back: key order, kinds, errors, hostile files and
// the written layout.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

#include "document/config_value.h"
#include "document/list_text_parser.h"
#include "store/toml_reader.h"
#include "store/toml_writer.h"

namespace velmoro::store {

using document::ConfigValue;
using document::DateTime;
using document::identical;
using document::List;
using document::MAX_NESTING;
using document::parse_list_text;
using document::Table;
namespace {

using ::testing::EndsWith;
using ::testing::HasSubstr;
using namespace std::string_literals;

using Members = std::vector<std::pair<std::string, ConfigValue>>;

// The members go in one at a time, so their order in the braces becomes the key order of the
// table, which the ordering tests depend on. The vector is taken by value because the loop moves
// each value out of it.
Table table_of(Members members) {
    Table table;
    for (auto& [key, value] : members) {
        table.assign(key, std::move(value));
    }
    return table;
}

// Wraps a table as a value so that calls can nest: a sub inside the members of another sub is a
// table inside a table. An empty member list gives an empty table, not a missing one.
ConfigValue sub(Members members) {
    return ConfigValue(table_of(std::move(members)));
}

/// The tree in a form that shows kinds and order, for failure messages.
std::string shown(const Table& table) {
    try {
        return toml_text(table);
    } catch (const StoreError& error) {
        // A tree the writer refuses still needs a description. RefusesWhatWouldNotReadBack passes
        // such trees here for its trace, and without this catch the exception would end that test
        // before its own check ran.
        return error.what();
    }
}

// ---------------------------------------------------------------------------------------------
// Key order

struct OrderCase {
    const char* name;
    const char* toml;
    Table expected;
};

class ReadingOrder : public ::testing::TestWithParam<OrderCase> {};

TEST_P(ReadingOrder, KeysKeepTheOrderOfTheText) {
    const OrderCase& c = GetParam();
    // The second argument is only the name that error messages carry. The text comes from the row,
    // and no file of that name has to exist.
    const Table read = parse_toml(c.toml, "order.toml");
    EXPECT_TRUE(identical(read, c.expected)) << "read:\n"
                                             << shown(read) << "\nexpected:\n"
                                             << shown(c.expected);
}

// A key takes its place where the text first mentions it, and later additions join it there. In
// "a.x = 1, b = 2, a.y = 3" the table a comes first and holds x and y, with b after it, although y
// was written last. In SubTableHeaderBeforeItsParent the header [a.b] already makes a, so a stays
// ahead of c, and the later [a] adds z behind b.
INSTANTIATE_TEST_SUITE_P(
    Toml, ReadingOrder,
    ::testing::Values(
        OrderCase{"RootKeysNotSortedByName", "zeta = 1\nalpha = 2\n[mid]\n[beta]\n",
                  table_of({{"zeta", 1}, {"alpha", 2}, {"mid", sub({})}, {"beta", sub({})}})},
        OrderCase{"DottedKeysInterleaved", "a.x = 1\nb = 2\na.y = 3\n",
                  table_of({{"a", sub({{"x", 1}, {"y", 3}})}, {"b", 2}})},
        OrderCase{"InlineTables", "t = {z = 1, a = {y = 2, b = 3}}\nc = 0\n",
                  table_of({{"t", sub({{"z", 1}, {"a", sub({{"y", 2}, {"b", 3}})}})}, {"c", 0}})},
        OrderCase{"ArraysOfTables", "[[p]]\nz = 1\na = 2\n[p.w]\nq = 1\n[[p]]\ny = 3\n[o]\nb = 1\n",
                  table_of({{"p", List{sub({{"z", 1}, {"a", 2}, {"w", sub({{"q", 1}})}}),
                                       sub({{"y", 3}})}},
                            {"o", sub({{"b", 1}})}})},
        OrderCase{"SubTableHeaderBeforeItsParent", "[a.b]\nx = 1\n[c]\n[a]\nz = 2\n",
                  table_of({{"a", sub({{"b", sub({{"x", 1}})}, {"z", 2}})}, {"c", sub({})}})},
        OrderCase{"QuotedKeyWithDotIsOneKey", "\"x.y\" = 1\nx.y = 2\n'' = 3\n",
                  table_of({{"x.y", 1}, {"x", sub({{"y", 2}})}, {"", 3}})},
        OrderCase{"DottedKeysInsideHeaderTable", "[s]\nm.z = 1\nk = 2\nm.a = 3\n",
                  table_of({{"s", sub({{"m", sub({{"z", 1}, {"a", 3}})}, {"k", 2}})}})}),
    [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------------------------
// Kinds

struct KindCase {
    // The text as it would stand right of the equals sign. The test puts "v = " in front and a
    // line break behind, so a row must be a complete TOML value, which may itself span lines.
    const char* toml_value;
    ConfigValue expected;
};

// GoogleTest finds this overload through the namespace of its argument. Without it a failing row
// would be printed as the raw bytes of the struct.
void PrintTo(const KindCase& c, std::ostream* os) {
    *os << "v = " << c.toml_value;
}

class TomlKinds : public ::testing::TestWithParam<KindCase> {};

TEST_P(TomlKinds, EachValueKeepsItsKind) {
    const KindCase& c = GetParam();
    const Table read = parse_toml(std::string("v = ") + c.toml_value + "\n", "kinds.toml");
    // One key means that it must be v, the only one in the text, so the lookup below can be
    // dereferenced without a null check.
    ASSERT_EQ(read.size(), 1u);
    EXPECT_TRUE(identical(*read.find("v"), c.expected)) << shown(read);
}

// The rows 1, 1.0 and "1" look alike but must end as integer, float and text. The nan row passes
// only because identical counts NaN as equal to NaN, which the == of doubles does not. In the
// multi-line row the break after the opening quotes is dropped, and the backslash swallows its
// line break and the indentation after it, so "line two" and "continued" meet without a space.
INSTANTIATE_TEST_SUITE_P(
    Toml, TomlKinds,
    ::testing::Values(KindCase{"true", true}, KindCase{"false", false}, KindCase{"1", 1},
                      KindCase{"1.0", 1.0}, KindCase{"0.7", 0.7}, KindCase{"-0.0", -0.0},
                      KindCase{"1e-5", 1e-05},
                      KindCase{"inf", std::numeric_limits<double>::infinity()},
                      KindCase{"-inf", -std::numeric_limits<double>::infinity()},
                      KindCase{"nan", std::numeric_limits<double>::quiet_NaN()},
                      KindCase{"0x1F", 31}, KindCase{"1_000", 1000},
                      KindCase{"9223372036854775807", std::numeric_limits<std::int64_t>::max()},
                      KindCase{"-9223372036854775808", std::numeric_limits<std::int64_t>::min()},
                      KindCase{"\"1\"", "1"}, KindCase{"'C:\\temp'", "C:\\temp"},
                      KindCase{"\"\\u673a\\u5668\\u4eba\"", "机器人"},
                      KindCase{"\"\"\"\nline one\n  line two\\\n    continued\"\"\"",
                               "line one\n  line twocontinued"},
                      KindCase{"[1, 2.5, \"x\", true]", List{1, 2.5, "x", true}},
                      KindCase{"[]", List{}}, KindCase{"{}", Table{}}));

/// A date-time as TOML allows it, and the canonical text the tree holds for it.
struct DateTimeCase {
    const char* toml_value;
    const char* canonical;
};

void PrintTo(const DateTimeCase& c, std::ostream* os) {
    *os << c.toml_value;
}

class TomlDateTimes : public ::testing::TestWithParam<DateTimeCase> {};

// The canonical form has a capital T between date and time and a capital Z, whatever the text
// used. Trailing zeros of the fraction go, so .500 becomes .5 and .000 disappears with its point.
// The offsets +00:00 and -00:00 both become Z, while +08:00 and -07:30 stay as they are: the time
// is never shifted to another zone.
const DateTimeCase DATE_TIMES[] = {
    {"1979-05-27T07:32:00Z", "1979-05-27T07:32:00Z"},
    {"1979-05-27 07:32:00.500-00:00", "1979-05-27T07:32:00.5Z"},
    {"1979-05-27T07:32:00+00:00", "1979-05-27T07:32:00Z"},
    {"1979-05-27t07:32:00z", "1979-05-27T07:32:00Z"},
    {"1979-05-27T00:32:00.999999-07:30", "1979-05-27T00:32:00.999999-07:30"},
    {"1979-05-27T07:32:00+08:00", "1979-05-27T07:32:00+08:00"},
    {"1979-05-27T07:32:00.000", "1979-05-27T07:32:00"},
    {"0099-01-02T03:04:05.000000001", "0099-01-02T03:04:05.000000001"},
    {"1979-05-27", "1979-05-27"},
    {"07:32:00", "07:32:00"},
    {"00:32:00.100", "00:32:00.1"},
};

TEST_P(TomlDateTimes, BecomeTheirCanonicalText) {
    const auto [toml_value, canonical] = GetParam();
    const Table read = parse_toml(std::string("when = ") + toml_value + "\n", "dates.toml");
    const ConfigValue* value = read.find("when");
    // Asserted rather than expected, because the following lines dereference the pointer and then
    // read it as a date-time.
    ASSERT_NE(value, nullptr);
    ASSERT_TRUE(value->is_datetime());
    EXPECT_EQ(value->as_datetime().text, canonical);
    const Table written = table_of({{"when", *value}});
    // The way back is pinned too: the canonical text goes out without quotes, since quotes would
    // turn the date-time into a text on the next read.
    EXPECT_EQ(toml_text(written), std::string("when = ") + canonical + "\n");
}

TEST_P(TomlDateTimes, ParseAgreesWithTheReader) {
    // A date-time typed by the user is held as DateTime::parse gives it and checked after
    // saving against what the reader makes of the written text: the two must agree, or the
    // save of such a value fails its read-back check.
    const auto [toml_value, canonical] = GetParam();
    // The same raw spelling the reader got in the test above goes straight to the parser here, so
    // both are held to the same canonical column.
    const std::optional<DateTime> parsed = DateTime::parse(toml_value);
    ASSERT_TRUE(parsed.has_value());
    EXPECT_EQ(parsed->text, canonical)
        << "toml++ keeps only an offset's minutes, so the reader gives every zero offset as Z, "
        << "and DateTime::parse must do the same";
}

// One table feeds both tests of the fixture, so a new row is checked through the reader and
// through DateTime::parse: 11 rows make 22 tests.
INSTANTIATE_TEST_SUITE_P(Toml, TomlDateTimes, ::testing::ValuesIn(DATE_TIMES));

// ---------------------------------------------------------------------------------------------
// Broken files

struct ErrorCase {
    // All rows run inside one test, so this name is what tells them apart in a failure message.
    const char* name;
    std::string toml;
    const char* place;   // "第 L 行第 C 列"
    const char* reason;  // the reason, after the place
};

TEST(TomlErrors, NameTheFileTheLineTheColumnAndTheReason) {
    // Columns count characters, not bytes. In UnclosedString the opening quote is column 8, the
    // three Chinese characters are 9 to 11, and the line break where the string should have ended
    // is 12, although each of those characters takes three bytes. In InvalidUtf8InComment the
    // stray byte after one such character is likewise column 4. Rows that give only a line leave
    // the column unpinned.
    const ErrorCase cases[] = {
        {"MissingValue", "a = 1\nb = \n", "第 2 行第 5 列", "键值对格式错误：缺少值，实际为换行符"},
        {"TwoEquals", "a = 1\nb = = 2\n", "第 2 行第 5 列", "无法识别的值"},
        {"TableTwice", "[a]\nx = 1\n[a]\n", "第 3 行第 1 列", "重复的键：'a' 已定义为表"},
        {"KeyTwice", "x = 1\nx = 2\n", "第 2 行", "重复的键：'x' 已定义为整数"},
        {"UnclosedString", "[bot]\nname = \"机器人\nqq = 1\n", "第 2 行第 12 列",
         "字符串未结束：缺少结尾的引号"},
        {"IntegerTooBig", "n = 99999999999999999999\n", "第 1 行",
         "整数超出范围：99999999999999999999 超出 64 位整数的范围"},
        {"InvalidUtf8InText", "a = 1\nb = \"x\xC3\"\n", "第 2 行第 7 列", "不是有效的 UTF-8 文本"},
        {"InvalidUtf8InComment", "# \xE4\xB8\xAD\xFF\n", "第 1 行第 4 列", "不是有效的 UTF-8 文本"},
        {"EncodedSurrogate", "a = \"\xED\xA0\x80\"\n", "第 1 行第 6 列", "不是有效的 UTF-8 文本"},
        {"Latin1File", "name = \"caf\xE9\"\n", "第 1 行第 12 列", "不是有效的 UTF-8 文本"},
    };
    for (const ErrorCase& c : cases) {
        try {
            (void)parse_toml(c.toml, "/srv/bot/config/bot_config.toml");
            // Reached only when parse_toml returned, which for these rows is the failure. An
            // exception of another type is not caught below, so it fails the test as well.
            ADD_FAILURE() << c.name << ": accepted";
        } catch (const StoreError& error) {
            const std::string text = error.what();
            EXPECT_THAT(text, HasSubstr("/srv/bot/config/bot_config.toml")) << c.name;
            EXPECT_THAT(text, HasSubstr(c.place)) << c.name;
            // The reason is matched up to the end of the message, so nothing may follow it. The
            // column sign in front is required for each row, also for those whose place names only
            // the line.
            EXPECT_THAT(text, EndsWith(std::string(" 列: ") + c.reason)) << c.name;
        }
    }
}

TEST(TomlErrors, EmptyAndBlankDocumentsAreEmptyTables) {
    // The last text is a lone UTF-8 byte order mark, which must count as no content rather than as
    // the start of a key.
    for (const char* text : {"", "\n\n", "# only a comment\n", "\xEF\xBB\xBF"}) {
        EXPECT_TRUE(parse_toml(text, "empty.toml").empty()) << text;
    }
}

// ---------------------------------------------------------------------------------------------
// Hostile depth: refused with a description, never a crash.

std::string repeated(std::string_view part, int count, std::string_view separator = "") {
    // The separator goes between parts, not after the last: "a" three times with "." gives a.a.a,
    // which is a valid dotted key, and a count of 0 gives an empty text.
    std::string text;
    for (int i = 0; i < count; ++i) {
        if (i > 0) {
            text += separator;
        }
        text += part;
    }
    return text;
}

struct DepthCase {
    // Used as the name of the generated test, so it must be unique and made of letters, digits and
    // underscores only.
    std::string name;
    std::string toml;
    bool accepted;
};

std::vector<DepthCase> depth_cases() {
    // The root table is level 0; every table or list below it is one level deeper.
    std::vector<DepthCase> cases;
    // The last part of a dotted key names the value and the parts before it name tables, so this
    // one line asks for 299,999 nested tables.
    cases.push_back({"DottedKey300000Parts", repeated("a", 300000, ".") + " = 1\n", false});
    cases.push_back({"Header5000Parts", "[" + repeated("a", 5000, ".") + "]\n", false});
    cases.push_back(
        {"ArrayOfTablesHeader5000Parts", "[[" + repeated("a", 5000, ".") + "]]\n", false});
    // The brackets balance, so the text is well formed and depth is the only ground for refusing
    // it.
    cases.push_back({"Nested100000Arrays",
                     "x = " + repeated("[", 100000) + repeated("]", 100000) + "\n", false});
    cases.push_back({"Nested100000InlineTables",
                     "x = " + repeated("{a = ", 100000) + "1" + repeated("}", 100000) + "\n",
                     false});
    // This text has a syntax error as well, but the test expects the message about nesting. The
    // depth must therefore be noticed before the missing brackets are.
    cases.push_back({"UnclosedArrays", "x = " + repeated("[", 100000) + "\n", false});
    cases.push_back({"DeepKeyAfterByteOrderMark",
                     "\xEF\xBB\xBF" + repeated("a", 300000, ".") + " = 1\n", false});
    // The scan must follow strings exactly, or it would lose its place before the deep key.
    cases.push_back({"DeepKeyAfterTrickyStrings",
                     R"(a = "q\"# [x"
b = 'C:\'
c = """
"" \""" """""
d = '''x''''' # "
e = "\\"
)" + repeated("k", 300000, ".") +
                         " = 1\n",
                     false});
    // The dotted key is reached through a list and an inline table, after a complete empty list. A
    // closed bracket must give its level back, and the key must be recognised inside braces as
    // well as at the start of a line.
    cases.push_back({"DeepKeyInInlineTableInArray",
                     "x = [1, {a = [], " + repeated("k", 300000, ".") + " = 1}]\n", false});
    // The first case below splits the depth so that neither part exceeds the limit alone. With a
    // limit of 100 the header has 50 parts and so 50 tables. The key has 100 - 50 + 2 = 52 parts,
    // of which the last is the value, leaving 51 tables. Together they reach level 101.
    const int limit = MAX_NESTING;
    // Half the limit in the header, and a dotted key whose tables add one level too many.
    cases.push_back({"DottedKeyInHeaderTable",
                     "[" + repeated("t", limit / 2, ".") + "]\n" +
                         repeated("k", limit - limit / 2 + 2, ".") + " = 1\n",
                     false});
    // At the limit: MAX_NESTING levels are fine.
    cases.push_back({"HeaderAtTheLimit", "[" + repeated("a", limit, ".") + "]\nx = 1\n", true});
    cases.push_back({"HeaderPastTheLimit", "[" + repeated("a", limit + 1, ".") + "]\n", false});
    // The number in the innermost list adds no level, so as many lists as the limit allows are
    // accepted with a value inside.
    cases.push_back({"ArraysAtTheLimit",
                     "x = " + repeated("[", limit) + "1" + repeated("]", limit) + "\n", true});
    cases.push_back({"ArraysPastTheLimit",
                     "x = " + repeated("[", limit + 1) + "1" + repeated("]", limit + 1) + "\n",
                     false});
    // One part more than the limit is still fine here, unlike in a header, because the last part
    // is the value and not a table.
    cases.push_back(
        {"DottedKeyWhoseTablesReachTheLimit", repeated("a", limit + 1, ".") + " = 1\n", true});
    cases.push_back(
        {"DottedKeyWhoseTablesPassTheLimit", repeated("a", limit + 2, ".") + " = 1\n", false});
    // Each [[...]] level is a list and a table, two levels per header part: the text alone
    // does not show that, the tree does.
    std::string chain;
    // The text grows by one header per round, each a part longer than the one before, and every
    // header reaches through the last element of the lists already made. After round i the tree is
    // 2 * i levels deep.
    for (int i = 1; i < limit; ++i) {
        chain += "[[" + repeated("a", i, ".") + "]]\n";
        // The cases copy the chain as it stands in that round. With a limit of 100, round 50 gives
        // depth 100 and is accepted, and round 51 gives 102 and is refused, although its longest
        // header has only 51 parts.
        if (i == limit / 2 || i == limit / 2 + 1) {
            cases.push_back({i == limit / 2 ? "ArraysOfTablesChainAtTheLimit"
                                            : "ArraysOfTablesChainPastTheLimit",
                             chain, i == limit / 2});
        }
    }
    // The whole chain has headers of up to one part less than the limit, so a check of single
    // headers would let it through while the tree is almost twice too deep.
    cases.push_back({"ArraysOfTablesChainFarPastTheLimit", chain, false});
    return cases;
}

// Prints the name alone, because the longest texts run to about 600,000 characters.
void PrintTo(const DepthCase& c, std::ostream* os) {
    *os << c.name;
}

class TomlDepth : public ::testing::TestWithParam<DepthCase> {};

TEST_P(TomlDepth, DeepDocumentsAreRefusedNotCrashed) {
    const DepthCase& c = GetParam();
    if (c.accepted) {
        // Declared outside the macro, since the assertion puts its statement in a block of its own
        // and the tree is needed after it.
        Table read;
        ASSERT_NO_THROW(read = parse_toml(c.toml, "deep.toml"));
        // The writer must manage the deepest allowed tree too.
        EXPECT_TRUE(identical(parse_toml(toml_text(read), "again.toml"), read));
        return;
    }
    try {
        (void)parse_toml(c.toml, "deep.toml");
        ADD_FAILURE() << "accepted";
    } catch (const StoreError& error) {
        // A place must follow the file name even when the document is refused for depth. Only
        // StoreError counts as a refusal; running out of stack would end the whole test program.
        EXPECT_THAT(error.what(), HasSubstr("deep.toml 第 "));
        EXPECT_THAT(error.what(), HasSubstr("嵌套层数超过 " + std::to_string(MAX_NESTING) + " 层"));
    }
}

INSTANTIATE_TEST_SUITE_P(Toml, TomlDepth, ::testing::ValuesIn(depth_cases()),
                         [](const auto& info) { return info.param.name; });

TEST(TomlWriterDepth, RefusesTreesDeeperThanTheReaderAccepts) {
    for (const bool lists : {false, true}) {
        ConfigValue value = 1;
        // The value starts as a plain number and is wrapped MAX_NESTING + 1 times. Stored under a
        // key of the root, the outermost container is at level 1 and the innermost at MAX_NESTING
        // + 1, one too deep. The tree is built by hand because the reader would refuse any text
        // for it.
        for (int level = 0; level < MAX_NESTING + 1; ++level) {
            value = lists ? ConfigValue(List{std::move(value)})
                          : ConfigValue(table_of({{"k", std::move(value)}}));
        }
        Table root;
        root.assign("deep", std::move(value));
        EXPECT_THROW((void)toml_text(root), StoreError) << (lists ? "lists" : "tables");
    }
}

// A list field's text is checked for depth where it is parsed, counting from the field's place
// in the document: whatever the field accepts, the save can write.
TEST(TomlWriterDepth, ListTextsThatAFieldAcceptsCanBeSaved) {
    for (const std::size_t keys : {std::size_t{2}, std::size_t{3}, std::size_t{12}}) {
        SCOPED_TRACE(std::to_string(keys) + " keys in the field's path");
        // A path of n keys has n - 1 tables below the root, so the field's own value sits at level
        // n, and the levels from n to MAX_NESTING are free. With a limit of 100 and 3 keys that
        // leaves 98 containers, the outermost included.
        const std::size_t room = static_cast<std::size_t>(MAX_NESTING) - keys + 1;
        // Each row: what opens one step, how many containers a step opens, and its close.
        for (const auto& [open, step, close] :
             {std::tuple{"[", 1u, "]"}, std::tuple{"{\"k\": ", 1u, "}"},
              std::tuple{"[{\"k\": ", 2u, "}]"}}) {
            std::string text;
            std::string closing;
            std::size_t containers = 1;  // the innermost, an empty list
            // A step that opens two containers may stop one short of the room: from 1 it reaches
            // 97 exactly, but with a room of 98 it has to stay at 97.
            while (containers + step <= room) {
                text += open;
                closing.insert(0, close);
                containers += step;
            }
            SCOPED_TRACE(open);
            const std::string deepest = text + "[]" + closing;
            // The number of keys is passed on so that the depth is counted from the field's place
            // in the document and not from the start of the text.
            std::optional<ConfigValue> value = parse_list_text(deepest, nullptr, keys);
            if (!value) {
                ADD_FAILURE() << "the deepest text that fits is refused";
                continue;
            }

            Table root;
            Table* table = &root;
            for (std::size_t i = 1; i < keys; ++i) {
                // Moves down into the table just stored, so three keys give the path k1.k2.field.
                // Only the newest table is changed after this, which keeps the pointer valid.
                table = &table->assign("k" + std::to_string(i), Table{}).as_table();
            }
            table->assign("field", *value);
            try {
                EXPECT_TRUE(identical(parse_toml(toml_text(root), "deep.toml"), root));
            } catch (const StoreError& error) {
                ADD_FAILURE() << error.what();
            }

            // One level more than fits is refused by the field already.
            const std::string deeper = std::string(room + 1 - containers, '[') + deepest +
                                       std::string(room + 1 - containers, ']');
            // The extra brackets fill up whatever the loop left, one or two of them, so the text
            // has exactly room + 1 containers in either case.
            EXPECT_FALSE(parse_list_text(deeper, nullptr, keys).has_value());
        }
    }
}

// ---------------------------------------------------------------------------------------------
// toml++'s own faults, kept away: valid documents read right, typos are errors, and nothing
// aborts or reaches undefined behaviour (the sanitizer build runs this in Debug and Release).

TEST(TomlGuard, CharactersAfterALineEndingBackslashAndTyposThatToml3_3Trips) {
    struct Case {
        const char* name;
        std::string toml;
        std::optional<std::string> text;  // the value of s, or nothing for an error
        // Left empty in the rows that give a text, where an error already fails through the check
        // on text.
        const char* place = "";           // where the error is
    };
    const Case cases[] = {
        {"corner bracket", "s = \"\"\"\\\n「\"\"\"\n", "「"},
        {"ideographic comma after blank lines", "s = \"\"\"\\  \n\n  、你好\"\"\"\n", "、你好"},
        {"small comma U+FE50", "s = \"\"\"\\\n\uFE50\"\"\"\n", "\uFE50"},
        {"inverted exclamation U+00A1", "s = \"\"\"\\\n¡!\"\"\"\n", "¡!"},
        {"Cyrillic after the backslash", "s = \"\"\"\\\nЖ\"\"\"\n", "Ж"},
        {"full stop after a number", "s = 1。\n", std::nullopt, "第 1 行第 6 列"},
        {"a header of a lone dot", "[.]\n", std::nullopt, "第 1 行第 2 列"},
        {"a star for an hour digit", "a = 1997-09-09T*9:09:09\n", std::nullopt, "第 1 行第 16 列"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            const Table read = parse_toml(c.toml, "guard.toml");
            const ConfigValue* value = read.find("s");
            // This one condition also fails a row that should have been an error: its text is
            // empty, so an accepted document can't satisfy it. The null check matters because some
            // of those rows have no key s at all.
            EXPECT_TRUE(c.text && value != nullptr && value->is_text() &&
                        value->as_text() == *c.text)
                << shown(read);
        } catch (const StoreError& error) {
            EXPECT_FALSE(c.text) << error.what();
            EXPECT_THAT(error.what(), HasSubstr(std::string("guard.toml ") + c.place));
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Writing

TEST(TomlWriting, LaysOutATidyDocument) {
    const Table tree = table_of({
        {"title", "机器人配置"},
        {"inner", sub({{"version", "1.0.0"}})},
        {"bot", sub({{"qq", 123456},
                     {"nickname", "小助手"},
                     {"alias", List{"小助", "助手"}},
                     {"enabled", true}})},
        // A plain value after a sub-table moves up: a section stays a section.
        {"model", sub({{"llm", sub({{"name", "gpt"}, {"temp", 0.7}})}, {"max", 3}})},
        {"groups", List{sub({{"id", 1}}), sub({{"id", 2}, {"tags", List{}}})}},
        {"empty", sub({})},
        {"a.b", sub({{"", true}, {"中文键", 1.5}})},
        {"outer", sub({{"inner", sub({{"x", 1e-05}})}})},
        {"prompt", sub({{"text", "第一行\n第二行"},
                        {"when", DateTime{"1979-05-27T07:32:00Z"}},
                        {"limits", List{std::numeric_limits<double>::infinity(), -0.0,
                                        std::numeric_limits<double>::quiet_NaN()}}})},
        {"people",
         sub({{"list", List{sub({{"name", "张三"}}), sub({{"name", "李四"}})}}, {"count", 2}})},
        // An array of tables emptied at the top: every section above keeps its header, and
        // the long text its lines.
        {"rules", List{}},
    });
    // After a header each plain key belongs to that header, so a table's plain values must come
    // before its sub-tables: max moves above [model.llm], and the empty list rules moves up to
    // title. The table outer gets no header of its own because it holds nothing but a sub-table,
    // while [empty] needs one or it would vanish.
    const std::string expected = R"(title = "机器人配置"
rules = []

[inner]
version = "1.0.0"

[bot]
qq = 123456
nickname = "小助手"
alias = ["小助", "助手"]
enabled = true

[model]
max = 3

[model.llm]
name = "gpt"
temp = 0.7

[[groups]]
id = 1

[[groups]]
id = 2
tags = []

[empty]

["a.b"]
"" = true
"中文键" = 1.5

[outer.inner]
x = 1e-05

[prompt]
text = """
第一行
第二行"""
when = 1979-05-27T07:32:00Z
limits = [inf, -0.0, nan]

[people]
count = 2

[[people.list]]
name = "张三"

[[people.list]]
name = "李四"
)";
    const std::string written = toml_text(tree);
    EXPECT_EQ(written, expected);
    // The layout moved max, count and rules ahead of the tables they followed, so the text reads
    // back in that order and the tree is rearranged the same way before comparing.
    EXPECT_TRUE(identical(parse_toml(written, "written.toml"), in_written_order(tree)));
}

TEST(TomlWriting, LongArraysTakeOneLinePerElement) {
    List words;
    for (int i = 0; i < 12; ++i) {
        words.push_back("关键词" + std::to_string(i));
    }
    const Table tree = table_of({{"words", words}, {"short", List{1, 2, 3}}});
    const std::string written = toml_text(tree);
    EXPECT_THAT(written, HasSubstr("words = [\n    \"关键词0\",\n    \"关键词1\",\n"));
    // This part spans the last element, the closing bracket on its own line and the next key,
    // which shows that a comma follows the last element too and that a short list beside a long
    // one stays on its line.
    EXPECT_THAT(written, HasSubstr("    \"关键词11\",\n]\nshort = [1, 2, 3]\n"));
    EXPECT_TRUE(identical(parse_toml(written, "written.toml"), tree));
}

TEST(TomlWriting, KeysAreQuotedWhenTheyAreNotBare) {
    // Several of these would change meaning if left bare: a.b and 1.5 would read back as two
    // nested keys each, and an empty key would not be a key at all.
    const std::pair<const char*, const char*> cases[] = {
        {"plain_Key-09", "plain_Key-09"},
        {"a.b", "\"a.b\""},
        {"", "\"\""},
        {"键", "\"键\""},
        {"with space", "\"with space\""},
        {"say \"hi\"", "\"say \\\"hi\\\"\""},
        {"C:\\dir", "\"C:\\\\dir\""},
        {"tab\there", "\"tab\\there\""},
        {"bell\a", "\"bell\\u0007\""},
        {"1.5", "\"1.5\""},
    };
    for (const auto& [key, written_key] : cases) {
        SCOPED_TRACE(key);
        // As a plain key, and as a header path that names a nested table.
        const Table flat = table_of({{key, 1}});
        EXPECT_EQ(toml_text(flat), std::string(written_key) + " = 1\n");
        EXPECT_TRUE(identical(parse_toml(toml_text(flat), "keys.toml"), flat));

        const Table nested = table_of({{key, sub({{key, sub({{"v", 1}})}})}});
        // The dot that joins the parts stands outside the quotes, so the key a.b gives a path of
        // two quoted parts and not of four bare ones.
        const std::string path = std::string(written_key) + "." + written_key;
        EXPECT_EQ(toml_text(nested), "[" + path + "]\nv = 1\n");
        EXPECT_TRUE(identical(parse_toml(toml_text(nested), "keys.toml"), nested)) << key;
    }
}

TEST(TomlWriting, TextsAreEscapedSoTheyReadBack) {
    // TOML drops one line break right after the opening quotes, so the writer puts in one of its
    // own, and a text that starts with a break keeps it. Every third quote in a run is escaped,
    // because three in a row would close the string, and so is a quote at the very end, which
    // would merge with the closing ones. The s suffix keeps the text with a NUL from ending there.
    const std::pair<std::string, std::string> cases[] = {
        // Single line: basic strings.
        {"中文 text", R"("中文 text")"},
        {"say \"hi\" \\ tab\t", R"("say \"hi\" \\ tab\t")"},
        {"nul\0 bell\a del\x7F cr\r"s, R"("nul\u0000 bell\u0007 del\u007F cr\r")"},
        // With line breaks: multi-line strings, quotes readable where they may stand.
        {"a\nb", "\"\"\"\na\nb\"\"\""},
        {"\nstarts with a break", "\"\"\"\n\nstarts with a break\"\"\""},
        {"say \"hi\"\nok", "\"\"\"\nsay \"hi\"\nok\"\"\""},
        {"three \"\"\" quotes\n", "\"\"\"\nthree \"\"\\\" quotes\n\"\"\""},
        {"six \"\"\"\"\"\"\n", "\"\"\"\nsix \"\"\\\"\"\"\\\"\n\"\"\""},
        {"ends in a quote\n\"", "\"\"\"\nends in a quote\n\\\"\"\"\""},
        {"ends in two\n\"\"", "\"\"\"\nends in two\n\"\\\"\"\"\""},
        {"C:\\dir\\\nnext", "\"\"\"\nC:\\\\dir\\\\\nnext\"\"\""},
        {"windows\r\nline\r\n", "\"\"\"\nwindows\\r\nline\\r\n\"\"\""},
        {"tab\tkept\n\x01", "\"\"\"\ntab\tkept\n\\u0001\"\"\""},
    };
    for (const auto& [text, written_value] : cases) {
        SCOPED_TRACE(text);
        const Table tree = table_of({{"t", text}});
        const std::string written = toml_text(tree);
        EXPECT_EQ(written, "t = " + written_value + "\n");
        EXPECT_TRUE(identical(parse_toml(written, "texts.toml"), tree)) << written;
    }
}

TEST(TomlWriting, InlineTablesStayOnOneLine) {
    // A multi-line text inside an inline table is escaped instead, since an inline table
    // must not span lines.
    const Table tree = table_of({{"t", List{sub({{"text", "a\nb"}, {"list", List{"c\nd"}}}), 1}}});
    // The list mixes a table with a number, so it can't be written as [[t]] blocks and its table
    // has to be inline.
    EXPECT_EQ(toml_text(tree), "t = [\n    {text = \"a\\nb\", list = [\"c\\nd\"]},\n    1,\n]\n");
}

TEST(TomlWriting, RefusesWhatWouldNotReadBack) {
    const Table bad_text = table_of({{"t", "caf\xE9"}});
    const Table bad_key = table_of({{"caf\xE9", 1}});
    const Table bad_nested = table_of({{"s", sub({{"list", List{"ok", "\xC0\x80"}}})}});
    const Table bad_date = table_of({{"d", DateTime{"tomorrow"}}});
    // Between them the trees put the bad part in a value, in a key, in a list inside a table and
    // in a date-time, so the writer has to check at each of these places.
    for (const Table* tree : {&bad_text, &bad_key, &bad_nested, &bad_date}) {
        SCOPED_TRACE(shown(*tree));
        EXPECT_THROW((void)toml_text(*tree), StoreError);
    }
}

}  // namespace
}  // namespace velmoro::store
