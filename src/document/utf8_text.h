#pragma once
// UTF-8 for every part of the editor: whether a text is well formed and where it stops being,
// how many characters it has, and its code points.
//
// Well formed means what a TOML reader and a JSON reader both demand: no stray continuation
// bytes, no overlong forms, no encoded surrogates, nothing past U+10FFFF, no sequence cut
// short. Characters are code points, so a Chinese character counts one, as the user sees it.
//
//     first_invalid_utf8("ab\xE4\xB8")   == 2      // the cut sequence starts at byte 2
//     code_point_count("机器人 bot")      == 7
//     code_point_prefix("机器人", 2)      == 6      // bytes of the first two characters

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace velmoro::document {

/// The offset of the first byte that does not start a well-formed sequence, or npos when the
/// whole text is well formed.
[[nodiscard]] std::size_t first_invalid_utf8(std::string_view text);

[[nodiscard]] bool is_valid_utf8(std::string_view text);

namespace detail {
/// Length of the well-formed sequence that starts with the non-ASCII byte at `s` (2 to 4), or
/// 0, with `left` bytes from `s` to the end of the text.
[[nodiscard]] inline std::size_t multibyte_length(const unsigned char* s, std::size_t left) {
    const unsigned char c = s[0];
    auto continuation = [&](std::size_t i, unsigned char low = 0x80, unsigned char high = 0xBF) {
        return i < left && s[i] >= low && s[i] <= high;
    };
    if (c >= 0xC2 && c <= 0xDF) {
        return continuation(1) ? 2 : 0;
    }
    if (c >= 0xE0 && c <= 0xEF) {
        // No overlong forms below U+0800, no surrogates.
        const unsigned char low = c == 0xE0 ? 0xA0 : 0x80;
        const unsigned char high = c == 0xED ? 0x9F : 0xBF;
        return continuation(1, low, high) && continuation(2) ? 3 : 0;
    }
    if (c >= 0xF0 && c <= 0xF4) {
        // No overlong forms below U+10000, nothing past U+10FFFF.
        const unsigned char low = c == 0xF0 ? 0x90 : 0x80;
        const unsigned char high = c == 0xF4 ? 0x8F : 0xBF;
        return continuation(1, low, high) && continuation(2) && continuation(3) ? 4 : 0;
    }
    return 0;
}
}  // namespace detail

/// The length of the well-formed sequence that starts at `pos` (1 for ASCII, up to 4), or 0
/// when none does. Inline, as the writer and the list-text reader call it for every non-ASCII
/// character: out of line, writing the 9,000-setting tree of the session benchmark took 27.1 M
/// instructions instead of 21.4 M (callgrind).
[[nodiscard]] inline std::size_t utf8_sequence_length(std::string_view text, std::size_t pos) {
    if (pos >= text.size()) {
        return 0;
    }
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
    return bytes[pos] < 0x80 ? 1 : detail::multibyte_length(bytes + pos, text.size() - pos);
}

/// Whether `byte` continues a sequence rather than starting a character.
[[nodiscard]] constexpr bool is_continuation_byte(char byte) {
    return (static_cast<unsigned char>(byte) & 0xC0U) == 0x80U;
}

/// The number of characters: every byte that does not continue a sequence counts one. On a
/// well-formed text that is its code points; a malformed one is still counted, never refused.
[[nodiscard]] std::size_t code_point_count(std::string_view text);

/// The number of bytes that the first `count` characters take (all of them when the text has
/// fewer): a text cut there is never cut inside a character.
[[nodiscard]] std::size_t code_point_prefix(std::string_view text, std::size_t count);

/// Where the character at byte `offset` stands, both counted from 1: the line after as many
/// line feeds as come before it, and the column in characters from the start of that line.
struct TextPosition {
    std::size_t line = 1;
    std::size_t column = 1;
};
[[nodiscard]] TextPosition text_position(std::string_view text, std::size_t offset);

/// The code points of a well-formed text; nothing when it is not well formed.
[[nodiscard]] std::optional<std::u32string> decode_utf8(std::string_view text);

/// Appends the UTF-8 form of `code_point`, which must be a Unicode scalar value (not a
/// surrogate, at most U+10FFFF).
void append_utf8(std::string& out, char32_t code_point);

}  // namespace velmoro::document
