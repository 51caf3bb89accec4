/*
 * Checks the UTF-8 helpers: finding the first malformed sequence, measuring one sequence, counting
 * and cutting by code points, decoding and appending. Fixed cases pin exact byte positions, and a
 * wide sweep then compares the search for malformed bytes with utfcpp. The last test feeds what
 * append_utf8 writes into decode_utf8, so each checks the other. Positions and lengths are in
 * bytes; only the counts are in code points.
 */
#include <gtest/gtest.h>

#include <utf8cpp/utf8.h>
#include <ostream>
#include <string>
#include <string_view>

#include "document/utf8_text.h"

namespace velmoro::document {
namespace {

constexpr auto NPOS = std::string_view::npos;

struct CheckCase {
    // Becomes part of the gtest test name, so it has to be unique and made of letters and digits.
    const char* name;
    std::string text;
    std::size_t first_invalid;  // NPOS: well formed
};

// Prints the name alone, since the text may hold malformed bytes that would garble the test
// output.
void PrintTo(const CheckCase& c, std::ostream* os) {
    *os << c.name;
}

class FirstInvalidUtf8 : public testing::TestWithParam<CheckCase> {};

TEST_P(FirstInvalidUtf8, PointsAtTheStartOfTheFirstBadSequence) {
    const CheckCase& c = GetParam();
    // The position is that of the sequence's first byte, not of the byte that rules it out: in
    // "ok\xE0\x80\xAF" the answer is 2, although it is the 0x80 at 3 that makes it overlong.
    EXPECT_EQ(first_invalid_utf8(c.text), c.first_invalid);
    EXPECT_EQ(is_valid_utf8(c.text), c.first_invalid == NPOS);
}

// Offsets count bytes, so two Chinese characters before a cut sequence give 6. In CutShortByAscii
// the literal is split because "\xBAa" would be read as one longer hex escape.
INSTANTIATE_TEST_SUITE_P(Cases, FirstInvalidUtf8,
                         testing::Values(CheckCase{"Empty", "", NPOS},
                                         CheckCase{"Ascii", "name = \"bot\"\n", NPOS},
                                         CheckCase{"Chinese", "nickname = \"麦麦\"", NPOS},
                                         CheckCase{"EveryLength", "a\u00E9\u4E2D\U0001F600", NPOS},
                                         CheckCase{"LargestScalar", "\xF4\x8F\xBF\xBF", NPOS},
                                         CheckCase{"StrayContinuation", "abc\x80", 3},
                                         CheckCase{"OverlongTwoBytes", "\xC0\xAF", 0},
                                         CheckCase{"OverlongThreeBytes", "ok\xE0\x80\xAF", 2},
                                         CheckCase{"OverlongFourBytes", "\xF0\x8F\xBF\xBF", 0},
                                         CheckCase{"EncodedSurrogate", "中\xED\xA0\x80", 3},
                                         CheckCase{"PastU10FFFF", "\xF4\x90\x80\x80", 0},
                                         CheckCase{"LeadOfFiveBytes", "\xF8\x88\x80\x80\x80", 0},
                                         CheckCase{"CutShortAtTheEnd", "机器\xE4\xBA", 6},
                                         CheckCase{"CutShortByAscii",
                                                   "\xE4\xBA"
                                                   "a",
                                                   0},
                                         // Past the eight-byte ASCII skip, in the middle of a word.
                                         CheckCase{"AfterLongAscii", "0123456789abcdef\xFF", 16},
                                         CheckCase{"ChineseFastPathRefuses", "\xE4\xBA\xC0", 0}),
                         [](const auto& info) { return std::string(info.param.name); });

/// Every byte sequence of up to four bytes whose first byte is not ASCII, in the middle and at
/// the end of a text, is judged as utfcpp judges it: our check is our own only for speed.
TEST(FirstInvalidUtf8, AgreesWithUtfcppOnEverySequenceShape) {
    // Third and fourth bytes are drawn from these values only, which keeps the sweep affordable.
    // They sit on both sides of the continuation range 0x80 to 0xBF and at limits inside it. The
    // second byte is tried in full, because the tighter rules against overlong forms, surrogates
    // and values past U+10FFFF apply there.
    const unsigned char samples[] = {0x00, 0x41, 0x7F, 0x80, 0x8F, 0x90, 0x9F,
                                     0xA0, 0xBF, 0xC0, 0xE4, 0xF4, 0xFF};
    auto check = [](const std::string& bytes) {
        // Seven ASCII characters put the sequence at offset 7, the last byte of an eight-byte
        // block, so a longer sequence crosses into the next block.
        for (const std::string& text :
             {bytes, "0123456" + bytes, bytes + "tail", "0123456" + bytes + "01234567"}) {
            const char* end = text.data() + text.size();
            const char* invalid = utf8::find_invalid(text.data(), end);
            // utfcpp returns the end pointer for well-formed text, which is translated to NPOS
            // here.
            const std::size_t expected =
                invalid == end ? NPOS : static_cast<std::size_t>(invalid - text.data());
            if (first_invalid_utf8(text) != expected) {
                ADD_FAILURE() << "bytes of length " << bytes.size() << " starting with "
                              << static_cast<int>(static_cast<unsigned char>(bytes[0]));
                // Returning false ends the whole sweep, so a single mistake does not print
                // thousands of failures.
                return false;
            }
        }
        return true;
    };
    for (int lead = 0x80; lead <= 0xFF; ++lead) {
        for (int second = 0; second <= 0xFF; ++second) {
            std::string bytes{static_cast<char>(lead), static_cast<char>(second)};
            if (!check(bytes.substr(0, 1)) || !check(bytes)) {
                return;
            }
            for (unsigned char third : samples) {
                if (!check(bytes + static_cast<char>(third))) {
                    return;
                }
                for (unsigned char fourth : samples) {
                    // Leads below 0xF0 never start a four-byte sequence, so the fourth byte is
                    // varied only from there up.
                    if (lead >= 0xF0 &&
                        !check(bytes + static_cast<char>(third) + static_cast<char>(fourth))) {
                        return;
                    }
                }
            }
        }
    }
}

TEST(Utf8SequenceLength, IsTheWellFormedLengthOrZero) {
    const struct {
        std::string text;
        // May equal the size of the text, as in the "abc" row at 3, where the length is 0.
        std::size_t pos;
        std::size_t length;
    } cases[] = {
        {"a中", 0, 1},          {"a中", 1, 3},      {"a中", 2, 0},  // inside a character
        {"\U0001F600", 0, 4},   {"\xC3\xA9", 0, 2}, {"\xE4\xB8", 0, 0},
        {"\xED\xA0\x80", 0, 0}, {"abc", 3, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << '"' << c.text << "\" at " << c.pos);
        EXPECT_EQ(utf8_sequence_length(c.text, c.pos), c.length);
    }
}

TEST(CodePoints, CountAndPrefixCountCharactersNotBytes) {
    const struct {
        std::string text;
        std::size_t count;
        std::size_t prefix_of_two;  // bytes of the first two characters
    } cases[] = {
        {"", 0, 0},         {"bot", 3, 2}, {"机器人", 3, 6}, {"a\U0001F600b", 3, 5},
        {"\xE4\xB8", 1, 2},  // malformed text is counted too, never refused
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(code_point_count(c.text), c.count);
        // The result is a byte offset that stops at the end of the text: the cut sequence
        // "\xE4\xB8" counts as one character, so asking for two gives its whole 2 bytes.
        EXPECT_EQ(code_point_prefix(c.text, 2), c.prefix_of_two);
    }
    EXPECT_EQ(code_point_prefix("机器人", 0), 0U);
    EXPECT_EQ(code_point_prefix("机器人", 3), std::string("机器人").size());
}

// One bad sequence refuses the entire text, even after a good start, while empty text is a success
// with no code points. The fullwidth １ stays its own code point and is not turned into '1'.
TEST(DecodeUtf8, GivesCodePointsAndRefusesMalformedText) {
    EXPECT_EQ(decode_utf8("a１\U0001F600"), std::u32string(U"a１\U0001F600"));
    EXPECT_EQ(decode_utf8(""), std::u32string());
    EXPECT_EQ(decode_utf8("1\xED\xA0\x80"), std::nullopt);
    EXPECT_EQ(decode_utf8("\xC0\xB1"), std::nullopt);  // an overlong '1' is not a digit
}

TEST(AppendUtf8, WritesWhatDecodeReadsBack) {
    // The values lie on both sides of each change in encoded length and of the surrogate gap
    // between U+D7FF and U+E000.
    for (const char32_t cp : {U'\0', U'\x7F', U'\x80', U'\x7FF', U'\x800', U'\xD7FF', U'\xE000',
                              U'\xFFFF', U'\x10000', U'\x10FFFF', U'中'}) {
        SCOPED_TRACE(static_cast<unsigned>(cp));
        // Starting with a character already there shows that the function appends instead of
        // replacing.
        std::string out = "x";
        append_utf8(out, cp);
        // The 1 is the leading "x": U+7FF gives 3 bytes in all, and U+800 gives 4.
        EXPECT_EQ(out.size(), 1 + (cp < 0x80 ? 1 : cp < 0x800 ? 2 : cp < 0x10000 ? 3 : 4));
        EXPECT_EQ(decode_utf8(out), std::u32string(U"x") + cp);
    }
}

}  // namespace
}  // namespace velmoro::document
