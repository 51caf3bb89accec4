/*
 * Checks the parser that turns list text, a JSON dialect with bare date-times and non-finite
 * floats, into configuration values. Tables of accepted and refused texts fix the resulting value
 * or the exact error with its place, and further tests cover the nesting limit. A seeded generator
 * then writes random values with list_text and expects parse_list_text to return them unchanged.
 * The last test runs an external JSON suite when its files are present, allowing for the points
 * where the dialect differs from JSON.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <random>
#include <string>

#include "document/list_text_parser.h"
#include "document/text_forms.h"
#include "document/utf8_text.h"
#include "table_of.h"

namespace velmoro::document {
namespace {

constexpr double INF = std::numeric_limits<double>::infinity();

// --- accepted texts --------------------------------------------------------------------------

struct AcceptedCase {
    const char* name;
    std::string text;
    // Compared with identical, so the kind, the sign of zero and the order of keys all have to
    // match.
    ConfigValue value;
};

TEST(ParseListText, ReadsEachJsonValueAsTheMatchingKind) {
    // The escapes case gives its length because the text ends in a zero byte, which a plain C
    // string would drop: 8 single-byte characters, then 2, 3 and 4 bytes, then the zero make 18.
    // Floats beyond the range become infinity or a signed zero instead of being refused.
    const AcceptedCase cases[] = {
        {"empty object is a table", "{}", Table{}},
        {"integer and float stay apart", "[1, 2.5]", List{1, 2.5}},
        {"any value, not only arrays", "\"x\"", "x"},
        {"integer", "42", 42},
        {"minus zero integer", "-0", 0},
        {"float with exponent only", "1e2", 100.0},
        {"float minus zero", "-0.0", -0.0},
        {"JSON white space around", " \t\r\n[ ]\n", List{}},
        {"words of the non-finite floats", "[NaN, Infinity, -Infinity]",
         List{std::numeric_limits<double>::quiet_NaN(), INF, -INF}},
        {"booleans", "[true,false]", List{true, false}},
        {"64-bit limits", "[-9223372036854775808, 9223372036854775807]",
         List{std::numeric_limits<std::int64_t>::min(), std::numeric_limits<std::int64_t>::max()}},
        {"float beyond double range", "[1e400, -1E+400, 1e-400, -0.0001e-999999999999]",
         List{INF, -INF, 0.0, -0.0}},
        {"escapes", R"(["\"\\\/\b\f\n\r\t\u00e9\u4E2D\ud83d\ude00\u0000"])",
         List{std::string("\"\\/\b\f\n\r\t\xc3\xa9\xe4\xb8\xad\xf0\x9f\x98\x80\0", 18)}},
        {"Chinese unescaped", "[\"机器人\", \"群组\"]", List{"机器人", "群组"}},
        {"repeated key keeps its place and takes the last value", R"({"a":1,"b":2,"a":3})",
         table_of({{"a", 3}, {"b", 2}})},
        {"members in text order", R"({"z":{"y":[]},"a":{}})",
         table_of({{"z", table_of({{"y", List{}}})}, {"a", Table{}}})},
        {"bare date-times, canonicalised",
         "[1979-05-27, 07:32:00.50, 1979-05-27t07:32:00z, 1979-05-27 07:32:00+08:00]",
         List{DateTime{"1979-05-27"}, DateTime{"07:32:00.5"}, DateTime{"1979-05-27T07:32:00Z"},
              DateTime{"1979-05-27T07:32:00+08:00"}}},
        {"date-time as a member", R"({"at":2024-02-29})",
         table_of({{"at", DateTime{"2024-02-29"}}})},
        {"a year-like integer is no date", "[2024,1]", List{2024, 1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ListTextError error;
        auto parsed = parse_list_text(c.text, &error);
        if (!parsed) {
            // A non-fatal failure with continue avoids dereferencing the empty result and still
            // runs the remaining cases.
            ADD_FAILURE() << "refused: " << error.description();
            continue;
        }
        EXPECT_TRUE(identical(*parsed, c.value)) << "got " << display_text(*parsed);
    }
}

// --- refused texts ---------------------------------------------------------------------------

struct RefusedCase {
    // Offsets start at 0. In the text with 群组 the x is character 7, although it is byte 11.
    std::string text;
    const char* error;  // the description the caller gets, offset in characters
};

TEST(ParseListText, RefusesInvalidTextWithAPlacedDescription) {
    // The offset names where the trouble starts. A bad escape is placed at its backslash, and an
    // integer out of range at its first character, the minus sign included. A missing part is
    // placed where it was expected, so "[1.]" gives 3. In "[01]" the 0 is already a whole number,
    // which makes the 1 at offset 2 the unexpected part.
    const RefusedCase cases[] = {
        {"", "expected a value at 0"},
        {"  ", "expected a value at 2"},
        {"[1,]", "expected a value at 3"},
        {R"({"a":1,})", "expected a key in double quotes at 7"},
        {"[1 2]", "expected ',' or ']' at 3"},
        {R"({"a" 1})", "expected ':' after the key at 5"},
        {R"({"a":1 "b":2})", "expected ',' or '}' at 7"},
        {"{'a':1}", "expected a key in double quotes at 1"},
        {"[1] x", "unexpected text after the value at 4"},
        {"[] []", "unexpected text after the value at 3"},
        {"[01]", "expected ',' or ']' at 2"},
        {"[1.]", "expected a digit after '.' at 3"},
        {"[.5]", "expected a value at 1"},
        {"[+1]", "expected a value at 1"},
        {"[1e]", "expected a digit in the exponent at 3"},
        {"[-]", "expected a digit at 2"},
        {"null", "null has no place in the settings file at 0"},
        {"[1, null]", "null has no place in the settings file at 4"},
        {"9223372036854775808", "integer out of the 64-bit range at 0"},
        {"[-9223372036854775809]", "integer out of the 64-bit range at 1"},
        {R"(["\ud800"])", "lone surrogate escape at 2"},
        {R"(["\udc00\ud800"])", "lone surrogate escape at 2"},
        {R"(["\ud800\u0041"])", "lone surrogate escape at 2"},
        {R"(["\u12"])", "invalid \\u escape at 2"},
        {R"(["\x41"])", "invalid escape at 2"},
        {"[\"a\tb\"]", "control character in a string at 3"},
        {"[\"\xff\"]", "invalid UTF-8 at 2"},
        {"[\"\xc0\xaf\"]", "invalid UTF-8 at 2"},          // overlong '/'
        {"[\"\xed\xa0\x80\"]", "invalid UTF-8 at 2"},      // encoded surrogate
        {"[\"\xf4\x90\x80\x80\"]", "invalid UTF-8 at 2"},  // beyond U+10FFFF
        {"[\"abc", "unterminated string at 5"},
        {"[1,2", "expected ',' or ']' at 4"},
        {"\xef\xbb\xbf[]", "expected a value at 0"},  // byte order mark
        {"\xc2\xa0[]", "expected a value at 0"},      // no-break space is no JSON space
        {"[nan]", "expected a value at 1"},
        {"[-NaN]", "expected a digit at 2"},
        {"[Inf]", "expected a value at 1"},
        {"[-Infinit]", "expected a value at 1"},
        {"/**/[]", "expected a value at 0"},
        {"[1979-02-29]", "not a valid date or time at 1"},
        {"[24:00:00]", "not a valid date or time at 1"},
        {"[1979-05-27T07:32]", "not a valid date or time at 1"},
        {"[\"群组\", x]", "expected a value at 7"},  // placed by character, not byte
    };
    for (const auto& c : cases) {
        ListTextError error;
        EXPECT_FALSE(parse_list_text(c.text, &error).has_value()) << c.text;
        // The whole description is compared, so a change of wording in the parser has to be made
        // here too.
        EXPECT_EQ(error.description(), c.error) << c.text;
    }
    EXPECT_FALSE(parse_list_text("[1,]").has_value());  // the description is optional
}

struct PlaceCase {
    std::string text;
    ListTextProblem problem;
    // Line and column start at 1, unlike the offset in the description, which starts at 0.
    std::size_t line;
    std::size_t column;  // in characters
    // True when the text ran out, false when an unexpected character stands at the place.
    bool at_end;
};

TEST(ParseListText, PlacesTheRefusalByLineAndColumn) {
    const PlaceCase cases[] = {
        {"[\n  1,\n  22", ListTextProblem::ExpectedCommaOrBracket, 3, 5, true},
        {"[1 2]", ListTextProblem::ExpectedCommaOrBracket, 1, 4, false},
        {"{\"a\": 1", ListTextProblem::ExpectedCommaOrBrace, 1, 8, true},
        {"[\n  \"群组\" x]", ListTextProblem::ExpectedCommaOrBracket, 2, 8, false},
        {"[\r\n  1,\r\n]", ListTextProblem::ExpectedValue, 3, 1, false},
        {"", ListTextProblem::ExpectedValue, 1, 1, true},
        {"[\"机器人", ListTextProblem::UnterminatedString, 1, 6, true},
        {"{\"键\" 1}", ListTextProblem::ExpectedColon, 1, 6, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        ListTextError error;
        EXPECT_FALSE(parse_list_text(c.text, &error).has_value());
        // The fields are checked apart from the description, since a caller can read them
        // directly.
        EXPECT_EQ(error.problem, c.problem);
        EXPECT_EQ(error.line, c.line);
        EXPECT_EQ(error.column, c.column);
        EXPECT_EQ(error.at_end, c.at_end);
    }
}

TEST(ParseListText, RefusesNestingBeyondTheLimitWithoutCrashing) {
    // `levels` containers, the innermost empty.
    const auto nested = [](int levels, const char* open, const char* empty, const char* close) {
        std::string text;
        // Starts at 1 because the empty innermost container is a level as well. Three levels of
        // lists give "[[" + "[]" + "]]", which is "[[[]]]".
        for (int i = 1; i < levels; ++i) {
            text += open;
        }
        text += empty;
        for (int i = 1; i < levels; ++i) {
            text += close;
        }
        return text;
    };
    EXPECT_TRUE(parse_list_text(nested(MAX_NESTING, "[", "[]", "]")).has_value());
    // Two containers per level: twice the limit.
    EXPECT_FALSE(parse_list_text(nested(MAX_NESTING, "{\"k\":[", "{}", "]}")).has_value());
    // Tables alone may go as deep as lists. The mixed case above fails because both kinds count
    // towards the same limit.
    EXPECT_TRUE(parse_list_text(nested(MAX_NESTING, "{\"k\":", "{}", "}")).has_value());
    ListTextError error;
    EXPECT_FALSE(parse_list_text(nested(MAX_NESTING + 1, "[", "[]", "]"), &error).has_value());
    // The offending bracket is number MAX_NESTING + 1, and counted from 0 that is offset
    // MAX_NESTING.
    EXPECT_EQ(error.description(), "nested deeper than " + std::to_string(MAX_NESTING) +
                                       " levels at " + std::to_string(MAX_NESTING));
    // Far deeper than the limit, and never closed. The parser has to stop at the limit, because
    // following every bracket by recursion could use up the stack.
    EXPECT_FALSE(parse_list_text(std::string(100000, '['), &error).has_value());
    EXPECT_FALSE(parse_list_text(nested(100000, "{\"a\":[", "0", "]}")).has_value());
}

// --- round trip ------------------------------------------------------------------------------

/// Random values of every kind, with the texts and numbers most likely to break a writer.
class ValueGenerator {
  public:
    // A fixed seed gives the same values on every run with the same standard library, so a failure
    // can be repeated.
    explicit ValueGenerator(unsigned seed) : random_(seed) {}

    ConfigValue value(int depth) {
        // Cases 6 and 7 are the containers. From depth 4 on, pick(6) yields only 0 to 5, so the
        // recursion ends with plain values. Text has two of the numbers and so comes up twice as
        // often as each other kind.
        switch (pick(depth < 4 ? 8 : 6)) {
            case 0:
                return pick(2) == 0;
            case 1:
                return integer();
            case 2:
                return floating();
            case 3:
            case 4:
                return text();
            case 5:
                // The text is stored without going through DateTime::parse, so the entries have to
                // be canonical already.
                return DateTime{DATETIMES[pick(std::size(DATETIMES))]};
            case 6:
                return list(depth);
            default: {
                Table table;
                // Up to four members. A key may be empty or come up twice, in which case the later
                // value replaces the earlier one and the table ends up smaller.
                for (std::size_t n = pick(5); n > 0; --n) {
                    table.assign(text(), value(depth + 1));
                }
                return table;
            }
        }
    }

    List list(int depth) {
        List list;
        // Zero to five items, so empty lists are covered too.
        for (std::size_t n = pick(6); n > 0; --n) {
            list.push_back(value(depth + 1));
        }
        return list;
    }

  private:
    static constexpr const char* PIECES[] = {
        "a",  "qq",   "机器人", "群组", "'", "\"",   "\\",         "\n", "\r\n",
        "\t", "\x01", "\x1f",   "\x7f", ".", "a.b",  " ",          "😀",  "\\u0041",
        "/",  "{",    "]",      ",",    ":", "null", "1979-05-27", "é"};
    // Each is in canonical form. An entry such as "07:32:00.50" would be read back as "07:32:00.5"
    // and fail the comparison.
    static constexpr const char* DATETIMES[] = {"1979-05-27",
                                                "07:32:00",
                                                "00:00:00.000001",
                                                "1979-05-27T07:32:00",
                                                "1979-05-27T07:32:00.5Z",
                                                "2000-02-29T23:59:59-07:30"};

    // Gives 0 to n - 1, both included. n must be at least 1, since n - 1 would wrap round at 0.
    std::size_t pick(std::size_t n) {
        return std::uniform_int_distribution<std::size_t>(0, n - 1)(random_);
    }

    std::string text() {
        std::string text;
        // Joins up to five pieces, so that risky characters also meet each other, as with a
        // backslash before a quote.
        for (std::size_t n = pick(6); n > 0; --n) {
            text += PIECES[pick(std::size(PIECES))];
        }
        return text;
    }

    std::int64_t integer() {
        const std::int64_t extremes[] = {0, -1, std::numeric_limits<std::int64_t>::min(),
                                         std::numeric_limits<std::int64_t>::max()};
        // Half the numbers are extremes, which random bits would hardly ever hit. The others use
        // all 64 bits, negative values included.
        return pick(2) == 0 ? extremes[pick(std::size(extremes))]
                            : static_cast<std::int64_t>(random_());
    }

    double floating() {
        const double extremes[] = {0.0,
                                   -0.0,
                                   INF,
                                   -INF,
                                   std::numeric_limits<double>::quiet_NaN(),
                                   5e-324,
                                   1.7976931348623157e+308,
                                   1e-05,
                                   1e16,
                                   0.7};
        if (pick(2) == 0) {
            return extremes[pick(std::size(extremes))];
        }
        // Random bits reach very small and very large exponents alike, and now and then a NaN.
        // memcpy carries the bits over without breaking the aliasing rules, as a pointer cast
        // would.
        const std::uint64_t bits = random_();
        double value;
        std::memcpy(&value, &bits, sizeof value);
        return value;
    }

    // Every pick moves this state on, so an additional call anywhere changes all values generated
    // after it.
    std::mt19937_64 random_;
};

TEST(ParseListText, ReadsBackEveryListTextUnchanged) {
    ValueGenerator generate(7);
    // Every fifth round, 400 of the 2000, takes a value of any kind; the other 1600 take a list.
    for (int i = 0; i < 2000; ++i) {
        // Mostly lists, as edited; now and then any other value the text may hold.
        const ConfigValue value = i % 5 == 0 ? generate.value(0) : ConfigValue(generate.list(0));
        const std::string text = list_text(value);
        ListTextError error;
        auto parsed = parse_list_text(text, &error);
        // These checks are fatal, so the run stops at the first value that fails, with its text in
        // the message.
        ASSERT_TRUE(parsed.has_value()) << text << "\n" << error.description();
        ASSERT_TRUE(identical(*parsed, value)) << text;
        // Also compares the snapshot texts, so the value read back must match the original in that
        // form as well as under identical.
        ASSERT_EQ(snapshot_text(*parsed), snapshot_text(value));
    }
}

// --- conformance -----------------------------------------------------------------------------

std::string read_file(const std::filesystem::path& path) {
    // Binary mode keeps the bytes as they are, which matters for files with odd line ends or
    // invalid UTF-8. A file that cannot be opened gives an empty text.
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The words that list texts accept although JSON does not.
bool holds_our_extension(const std::string& name) {
    return name == "n_number_NaN.json" || name == "n_number_infinity.json" ||
           name == "n_number_minus_infinity.json";
}

// What JSON allows but the settings file cannot hold.
bool refused_by_design(const ListTextError& error) {
    // Consulted only for files that JSON says must be accepted. Any other problem reported for one
    // of those is a failure.
    return error.problem == ListTextProblem::Null ||
           error.problem == ListTextProblem::IntegerOutOfRange ||
           error.problem == ListTextProblem::LoneSurrogate;
}

TEST(ParseListText, FollowsTheJsonParsingSuite) {
    const std::filesystem::path dir =
        std::filesystem::path(VELMORO_CONFORMANCE_DIR) / "jsontestsuite" / "test_parsing";
    // The suite is optional data, so its absence skips the test and does not fail it.
    if (!std::filesystem::is_directory(dir)) {
        GTEST_SKIP() << "no conformance data at " << dir;
    }
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        const std::string name = entry.path().filename().string();
        const std::string text = read_file(entry.path());
        ListTextError error;
        const bool accepted = parse_list_text(text, &error).has_value();
        ++files;
        // The prefix of the name gives the expected result: y_ for valid and n_ for invalid JSON.
        // Files with another prefix may go either way and are only checked for the place of a
        // refusal.
        if (name.starts_with("y_")) {
            EXPECT_TRUE(accepted || refused_by_design(error))
                << name << ": " << error.description();
        } else if (name.starts_with("n_")) {
            // Equality works in both directions: an ordinary n_ file must be refused, and one of
            // the extension files must be accepted.
            EXPECT_EQ(accepted, holds_our_extension(name)) << name << ": " << error.description();
        }
        if (!accepted) {
            // Equal is allowed, because a text that ends too early is refused at the position just
            // after its last character.
            EXPECT_LE(error.offset, code_point_count(text)) << name;  // placed inside the text
        }
    }
    // Guards against a directory that exists but is nearly empty, where the loop would pass having
    // checked little or nothing.
    EXPECT_GT(files, 300);
}

}  // namespace
}  // namespace velmoro::document
