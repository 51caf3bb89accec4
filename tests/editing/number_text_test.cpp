#include "editing/number_text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <iterator>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "document/utf8_text.h"

namespace velmoro::editing {
namespace {

using namespace std::string_literals;

constexpr std::int64_t kInt64Min = std::numeric_limits<std::int64_t>::min();
constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

/// The row's text with control and non-ASCII bytes escaped, so a failure names its row.
std::string printable(const std::string& text) {
    std::string shown;
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x20 && byte < 0x7F) {
            shown.push_back(c);
        } else {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02x", byte);
            shown += escaped;
        }
    }
    return "text: \"" + shown + "\"";
}

std::string utf8_of(char32_t cp) {
    std::string out;
    document::append_utf8(out, cp);
    return out;
}

// Every row below was checked against Python 3.12's int() and float() (Unicode 15 digits);
// the Python results for integers beyond 64 bits are refused here instead.

struct IntegerCase {
    std::string text;
    std::optional<std::int64_t> expected;
};

const std::vector<IntegerCase> INTEGER_CASES = {
    // Plain forms, signs and leading zeros.
    {"0"s, INT64_C(0)},
    {"7"s, INT64_C(7)},
    {"-7"s, INT64_C(-7)},
    {"+7"s, INT64_C(7)},
    {"007"s, INT64_C(7)},
    {"-007"s, INT64_C(-7)},
    {"0_0"s, INT64_C(0)},
    {"-0"s, INT64_C(0)},
    {"1_000"s, INT64_C(1000)},
    {"1_0_0_0"s, INT64_C(1000)},
    {"12345678901234"s, INT64_C(12345678901234)},
    // The sign must touch the digits, and there is only one.
    {"- 5"s, std::nullopt},
    {"+ 5"s, std::nullopt},
    {"--5"s, std::nullopt},
    {"+-5"s, std::nullopt},
    {"-"s, std::nullopt},
    {"+"s, std::nullopt},
    {"5-"s, std::nullopt},
    {"5+"s, std::nullopt},
    // Underscores only singly between two digits.
    {"_1"s, std::nullopt},
    {"1_"s, std::nullopt},
    {"1__0"s, std::nullopt},
    {"+_1"s, std::nullopt},
    {"-_1"s, std::nullopt},
    {"1_ "s, std::nullopt},
    {" _1"s, std::nullopt},
    {"_"s, std::nullopt},
    // Fractions, exponents, other bases and letters.
    {"1.5"s, std::nullopt},
    {"5.0"s, std::nullopt},
    {"5."s, std::nullopt},
    {".5"s, std::nullopt},
    {"1e3"s, std::nullopt},
    {"1E3"s, std::nullopt},
    {"0x10"s, std::nullopt},
    {"0o7"s, std::nullopt},
    {"0b1"s, std::nullopt},
    {"0X1F"s, std::nullopt},
    {"1_000.0"s, std::nullopt},
    {"abc"s, std::nullopt},
    {"12a"s, std::nullopt},
    {"a12"s, std::nullopt},
    {"inf"s, std::nullopt},
    {"nan"s, std::nullopt},
    {"1,000"s, std::nullopt},
    {"1 000"s, std::nullopt},
    {"\u0661\u066C\u0660\u0660\u0660"s, std::nullopt},
    // Empty or nothing but white space.
    {""s, std::nullopt},
    {" "s, std::nullopt},
    {"\t\n"s, std::nullopt},
    {"\u3000"s, std::nullopt},
    {"\u00A0\u3000 "s, std::nullopt},
    // White space of any kind around the number, none inside it.
    {" 42 "s, INT64_C(42)},
    {"\t42\n"s, INT64_C(42)},
    {"\r\n42\r\n"s, INT64_C(42)},
    {"\v42\f"s, INT64_C(42)},
    {"\u300042\u3000"s, INT64_C(42)},
    {"\u00A042\u00A0"s, INT64_C(42)},
    {"\u202F42\u205F"s, INT64_C(42)},
    {"\u2000\u200A42\u2028\u2029"s, INT64_C(42)},
    {"\u168042\u0085"s, INT64_C(42)},
    {" -42 "s, INT64_C(-42)},
    {"4 2"s, std::nullopt},
    {"4\u30002"s, std::nullopt},
    {"- 42"s, std::nullopt},
    // Characters that look like space but are not skipped.
    {"\u200B42"s, std::nullopt},
    {"42\u200B"s, std::nullopt},
    {"\uFEFF42"s, std::nullopt},
    {"\x1c"
     "42"s,
     std::nullopt},
    {"42\x1f"s, std::nullopt},
    {"\x00"
     "42"s,
     std::nullopt},
    {"42\x00"s, std::nullopt},
    {"\u180E42"s, std::nullopt},
    // Decimal digits of any script, mixed freely.
    {"\uFF11\uFF12\uFF13"s, INT64_C(123)},
    {"\uFF0D\uFF11\uFF12\uFF13"s, std::nullopt},
    {"-\uFF11\uFF12\uFF13"s, INT64_C(-123)},
    {"\uFF11_\uFF10\uFF10\uFF10"s, INT64_C(1000)},
    {"\u3000\uFF11_000 "s, INT64_C(1000)},
    {"\u0663"s, INT64_C(3)},
    {"\u0660\u0660\u0667"s, INT64_C(7)},
    {"\u06F4\u06F2"s, INT64_C(42)},
    {"\u096A\u0968"s, INT64_C(42)},
    {"\u09E7\u09E8"s, INT64_C(12)},
    {"\u0E54\u0E52"s, INT64_C(42)},
    {"\u0F24\u0F22"s, INT64_C(42)},
    {"\uFF11\u06623"s, INT64_C(123)},
    {"\u0669"s, INT64_C(9)},
    {"\u07C0"s, INT64_C(0)},
    {"\U0001D7CF\U0001D7D0"s, INT64_C(12)},
    {"\U0001D7D8\U0001D7D9"s, INT64_C(1)},
    {"\U0001D7FF"s, INT64_C(9)},
    {"\U0001FBF9"s, INT64_C(9)},
    {"\U00011F53"s, INT64_C(3)},
    {"\U0001E4F5"s, INT64_C(5)},
    {"\u0A67"s, INT64_C(1)},
    // Numeric characters that are not decimal digits, and near-misses at block edges.
    {"\u00B2"s, std::nullopt},
    {"\u00B9\u00B2"s, std::nullopt},
    {"\u2460"s, std::nullopt},
    {"\u216B"s, std::nullopt},
    {"\u4E94"s, std::nullopt},
    {"\u3007"s, std::nullopt},
    {"\u00BD"s, std::nullopt},
    {"\u065F"s, std::nullopt},
    {"\u066A"s, std::nullopt},
    {"\uFF1A"s, std::nullopt},
    {"\U0001D800"s, std::nullopt},
    {"\U0001FBFA"s, std::nullopt},
    {"\u22125"s, std::nullopt},
    {"\uFF0B5"s, std::nullopt},
    {"\uFF0D5"s, std::nullopt},
    // The 64-bit limits.
    {"9223372036854775807"s, INT64_C(9223372036854775807)},
    {"9223372036854775808"s, std::nullopt},  // beyond 64 bits
    {"-9223372036854775808"s, kInt64Min},
    {"-9223372036854775809"s, std::nullopt},  // beyond 64 bits
    {"+9223372036854775807"s, INT64_C(9223372036854775807)},
    {"0009223372036854775807"s, INT64_C(9223372036854775807)},
    {"9_223_372_036_854_775_807"s, INT64_C(9223372036854775807)},
    {"18446744073709551615"s, std::nullopt},      // beyond 64 bits
    {"18446744073709551616"s, std::nullopt},      // beyond 64 bits
    {"99999999999999999999999"s, std::nullopt},   // beyond 64 bits
    {"-99999999999999999999999"s, std::nullopt},  // beyond 64 bits
    {"\uFF19\uFF12\uFF12\uFF13\uFF13\uFF17\uFF12\uFF10\uFF13\uFF16"
     "\uFF18\uFF15\uFF14\uFF17\uFF17\uFF15\uFF18\uFF10\uFF17"s,
     INT64_C(9223372036854775807)},
    {"0"s + std::string(300, '0') + "5"s, INT64_C(5)},
    // Damaged UTF-8 never reads as a number.
    {"\xff"
     "5"s,
     std::nullopt},
    {"5"
     "\xc3"s,
     std::nullopt},
    {"\xef"
     "\xbc"
     "1"s,
     std::nullopt},
    {"\xc0"
     "\xb5"s,
     std::nullopt},
    {"\xe0"
     "\x80"
     "\xb5"s,
     std::nullopt},
    {"\xed"
     "\xa0"
     "\x80"
     "5"s,
     std::nullopt},
    {"\xf4"
     "\x90"
     "\x80"
     "\x80"s,
     std::nullopt},
    {"1"
     "\x80"s,
     std::nullopt},
    {"\xf8"
     "\x88"
     "\x80"
     "\x80"
     "\x80"s,
     std::nullopt},
};

TEST(ParseIntegerText, ReadsWhatPythonIntReads) {
    for (const auto& [text, expected] : INTEGER_CASES) {
        SCOPED_TRACE(printable(text));
        EXPECT_EQ(parse_integer_text(text), expected);
    }
}

struct FloatCase {
    std::string text;
    std::optional<double> expected;
};

const std::vector<FloatCase> FLOAT_CASES = {
    // Integer-looking texts become floats.
    {"0"s, 0.0},
    {"2"s, 2.0},
    {"-2"s, -2.0},
    {"+2"s, 2.0},
    {"007"s, 7.0},
    {"1_000"s, 1000.0},
    {"-0"s, -0.0},
    {"+0"s, 0.0},
    // Decimal and exponent forms.
    {"2."s, 2.0},
    {".5"s, 0.5},
    {"-.5"s, -0.5},
    {"+.5"s, 0.5},
    {"1.5"s, 1.5},
    {"1e5"s, 100000.0},
    {"1E+05"s, 100000.0},
    {"1e-5"s, 1e-05},
    {"1.e5"s, 100000.0},
    {".5e1"s, 5.0},
    {"-.5e-1"s, -0.05},
    {"1_000.5"s, 1000.5},
    {"1e1_0"s, 10000000000.0},
    {"1_0.0_1e0_1"s, 100.1},
    {"0.1"s, 0.1},
    {"1.25"s, 1.25},
    {"0e0"s, 0.0},
    {"0e999999999999999999999999"s, 0.0},
    {"-0.0"s, -0.0},
    {"-0.0e5"s, -0.0},
    {"00.00"s, 0.0},
    // Forms that fail: missing digits, misplaced underscores, extra characters.
    {"."s, std::nullopt},
    {"-."s, std::nullopt},
    {"e5"s, std::nullopt},
    {".e5"s, std::nullopt},
    {"1e"s, std::nullopt},
    {"1e+"s, std::nullopt},
    {"1e-"s, std::nullopt},
    {"1e5.5"s, std::nullopt},
    {"1.5."s, std::nullopt},
    {"1..5"s, std::nullopt},
    {"1.5e"s, std::nullopt},
    {"++1"s, std::nullopt},
    {"+-1"s, std::nullopt},
    {"- 1"s, std::nullopt},
    {"1 e5"s, std::nullopt},
    {"1_"s, std::nullopt},
    {"_1"s, std::nullopt},
    {"1__0"s, std::nullopt},
    {"1_.5"s, std::nullopt},
    {"1._5"s, std::nullopt},
    {"._5"s, std::nullopt},
    {"1_e5"s, std::nullopt},
    {"1e_5"s, std::nullopt},
    {"1e5_"s, std::nullopt},
    {"1e+_5"s, std::nullopt},
    {"1e1__0"s, std::nullopt},
    {"_"s, std::nullopt},
    {"0x10"s, std::nullopt},
    {"0x1p3"s, std::nullopt},
    {"1.5f"s, std::nullopt},
    {"1d5"s, std::nullopt},
    {"1,5"s, std::nullopt},
    {"1e5f"s, std::nullopt},
    {"abc"s, std::nullopt},
    {"1a"s, std::nullopt},
    // The words, in any case, with a sign, and their near-misses.
    {"inf"s, kInf},
    {"INF"s, kInf},
    {"iNf"s, kInf},
    {"+inf"s, kInf},
    {"-Inf"s, -kInf},
    {"infinity"s, kInf},
    {"Infinity"s, kInf},
    {"-INFINITY"s, -kInf},
    {"+iNfInItY"s, kInf},
    {" -inf\t"s, -kInf},
    {"nan"s, kNaN},
    {"NaN"s, kNaN},
    {"NAN"s, kNaN},
    {"+nan"s, kNaN},
    {"-nan"s, -kNaN},
    {"\u3000nan\u3000"s, kNaN},
    {"infinit"s, std::nullopt},
    {"infinite"s, std::nullopt},
    {"infinity5"s, std::nullopt},
    {"inff"s, std::nullopt},
    {"in f"s, std::nullopt},
    {"in_f"s, std::nullopt},
    {"nan5"s, std::nullopt},
    {"na"s, std::nullopt},
    {"nan_"s, std::nullopt},
    {"-nan5"s, std::nullopt},
    {"n"s, std::nullopt},
    {"i"s, std::nullopt},
    {"-"s, std::nullopt},
    {"+"s, std::nullopt},
    {"inf.0"s, std::nullopt},
    {"nan()"s, std::nullopt},
    {"nan(1)"s, std::nullopt},
    {"1inf"s, std::nullopt},
    {"--inf"s, std::nullopt},
    {"+-nan"s, std::nullopt},
    {"- inf"s, std::nullopt},
    {"\uFF49\uFF4E\uFF46"s, std::nullopt},
    {"\u221E"s, std::nullopt},
    // Empty or nothing but white space.
    {""s, std::nullopt},
    {" "s, std::nullopt},
    {"\n"s, std::nullopt},
    {"\u3000\u00A0"s, std::nullopt},
    // White space of any kind around the number, none inside it.
    {" 1.5 "s, 1.5},
    {"\t1.5\n"s, 1.5},
    {"\u30001.5\u3000"s, 1.5},
    {"\u00A0-2.5e3\u00A0"s, -2500.0},
    {"\u0085.5\u2029"s, 0.5},
    {"1 .5"s, std::nullopt},
    {"1. 5"s, std::nullopt},
    {"1\u3000.5"s, std::nullopt},
    {"\u200B1.5"s, std::nullopt},
    {"1.5\uFEFF"s, std::nullopt},
    {"\x1c"
     "1.5"s,
     std::nullopt},
    {"1.5\x00"s, std::nullopt},
    // Decimal digits of any script, in every part of the number.
    {"\uFF11\uFF0E\uFF15"s, std::nullopt},
    {"\uFF11.\uFF15"s, 1.5},
    {"\uFF11.\uFF15e\uFF11"s, 15.0},
    {"\u0661.\u0665"s, 1.5},
    {"\u0663e\u0662"s, 300.0},
    {"-\u0660.\u0665"s, -0.5},
    {"\u06F1_\u06F0\u06F0\u06F0.\u06F5"s, 1000.5},
    {"\u0967.\u096BE-\u0967"s, 0.15},
    {"\U0001D7CF.\U0001D7D3"s, 1.5},
    {"\U0001E4F2.5"s, 2.5},
    // Correct rounding.
    {"0.1"s, 0.1},
    {"0.3"s, 0.3},
    {"9007199254740993"s, 9007199254740992.0},
    {"9007199254740995"s, 9007199254740996.0},
    {"1.7976931348623157e308"s, 1.7976931348623157e+308},
    {"1.7976931348623158e308"s, 1.7976931348623157e+308},
    {"2.2250738585072011e-308"s, 2.225073858507201e-308},
    {"2.2250738585072012e-308"s, 2.2250738585072014e-308},
    {"123456789012345678901234567890"s, 1.2345678901234568e+29},
    {"9007199254740993."s + std::string(400, '0') + "1"s, 9007199254740994.0},
    {"0."s + std::string(400, '0') + "1e401"s, 1.0},
    {"1"s + std::string(400, '0') + "e-400"s, 1.0},
    // Denormals, underflow and overflow.
    {"1e-310"s, 1e-310},
    {"-1e-310"s, -1e-310},
    {"5e-324"s, 5e-324},
    {"4.9406564584124654e-324"s, 5e-324},
    {"3e-324"s, 5e-324},
    {"2.4703282292062328e-324"s, 5e-324},
    {"2.4703282292062327e-324"s, 0.0},
    {"2e-324"s, 0.0},
    {"-2e-324"s, -0.0},
    {"1e-400"s, 0.0},
    {"-1e-400"s, -0.0},
    {"1e-99999999999999999999"s, 0.0},
    {"1.797693134862316e308"s, kInf},
    {"1e309"s, kInf},
    {"1e400"s, kInf},
    {"-1e400"s, -kInf},
    {"1e99999999999999999999"s, kInf},
    {"-1e99999999999999999999"s, -kInf},
    {"1"s + std::string(400, '0'), kInf},
    {"0."s + std::string(400, '0') + "1"s, 0.0},
    // Damaged UTF-8 never reads as a number.
    {"\xff"
     "1.5"s,
     std::nullopt},
    {"1.5"
     "\xc3"s,
     std::nullopt},
    {"inf"
     "\x80"s,
     std::nullopt},
    {"\xed"
     "\xa0"
     "\x80"s,
     std::nullopt},
    {"\xc1"
     "\xae"
     "5"s,
     std::nullopt},
};

TEST(ParseFloatText, ReadsWhatPythonFloatReads) {
    for (const auto& [text, expected] : FLOAT_CASES) {
        SCOPED_TRACE(printable(text));
        const auto actual = parse_float_text(text);
        if (!expected) {
            EXPECT_EQ(actual, std::nullopt);
            continue;
        }
        if (!actual) {
            ADD_FAILURE() << "refused";
            continue;
        }
        if (std::isnan(*expected)) {
            EXPECT_TRUE(std::isnan(*actual)) << *actual;
        } else {
            EXPECT_EQ(*actual, *expected);  // exact: the result must be correctly rounded
        }
        EXPECT_EQ(std::signbit(*actual), std::signbit(*expected)) << *actual;
    }
}

// What Python's int() and float() skip around a number (str.isspace() without U+001C-U+001F).
constexpr char32_t PYTHON_NUMBER_SPACES[] = {
    0x09,   0x0A,   0x0B,   0x0C,   0x0D,   0x20,   0x85,   0xA0,   0x1680,
    0x2000, 0x2001, 0x2002, 0x2003, 0x2004, 0x2005, 0x2006, 0x2007, 0x2008,
    0x2009, 0x200A, 0x2028, 0x2029, 0x202F, 0x205F, 0x3000,
};

// A sweep of every code point catches a digit block or a space left out of the tables, which
// a handful of rows would not.
TEST(NumberText, EveryCodePointIsDigitSpaceOrRefused) {
    int digits = 0;
    int zeros = 0;
    std::vector<std::uint32_t> misread_digits;
    std::vector<std::uint32_t> misread_spaces;
    for (char32_t cp = 0; cp <= 0x10FFFF; ++cp) {
        if (cp >= 0xD800 && cp <= 0xDFFF) {
            continue;
        }
        const std::string ch = utf8_of(cp);
        if (const auto value = parse_integer_text(ch)) {
            ++digits;
            zeros += *value == 0 ? 1 : 0;
            // Digits come in runs of ten, 0 to 9 in order.
            const bool in_run = *value == 0 || parse_integer_text(utf8_of(cp - 1)) == *value - 1;
            if (*value > 9 || !in_run || parse_float_text(ch) != static_cast<double>(*value)) {
                misread_digits.push_back(static_cast<std::uint32_t>(cp));
            }
        }
        // A digit around the 5 makes a larger number, so only space leaves 5.
        const std::string around = ch + "5" + ch;
        const bool is_space =
            std::find(std::begin(PYTHON_NUMBER_SPACES), std::end(PYTHON_NUMBER_SPACES), cp) !=
            std::end(PYTHON_NUMBER_SPACES);
        if ((parse_integer_text(around) == 5) != is_space ||
            (parse_float_text(around) == 5.0) != is_space) {
            misread_spaces.push_back(static_cast<std::uint32_t>(cp));
        }
    }
    EXPECT_EQ(digits, 680);  // the Nd characters of Unicode 15
    EXPECT_EQ(zeros, 68);
    EXPECT_EQ(misread_digits, std::vector<std::uint32_t>{});
    EXPECT_EQ(misread_spaces, std::vector<std::uint32_t>{});
}

}  // namespace
}  // namespace velmoro::editing
