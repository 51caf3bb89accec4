#pragma once
// The Mandarin readings of Han characters, without tones and with ü written v, compiled in from
// Unihan's readings at build time (see pinyin_table_gen.py): nothing is read at run time.
//
//     for (std::uint16_t id : pinyin_readings(U'重').syllables) { syllable(id); }  // zhong chong

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

namespace velmoro::editing {

namespace detail {
// Extension A and the Unified Ideographs, where nearly every character of Chinese text lies.
inline constexpr char32_t COMMON_HAN_FIRST = 0x3400;
inline constexpr char32_t COMMON_HAN_LAST = 0x9FFF;
/// Per character from COMMON_HAN_FIRST: 0 without a reading, the letter all its readings start
/// with as 1 (a) to 26 (z), or MIXED_FIRST_LETTERS.
inline constexpr std::uint8_t MIXED_FIRST_LETTERS = 27;
extern const std::array<std::uint8_t, COMMON_HAN_LAST - COMMON_HAN_FIRST + 1> FIRST_LETTERS;
[[nodiscard]] std::uint32_t all_first_letters(char32_t code_point);
}  // namespace detail

struct HanReadings {
    std::span<const std::uint16_t> syllables;  // syllable numbers, the usual reading first
    std::uint32_t first_letters = 0;           // bit (letter - 'a') for each letter one starts with
};

/// The readings of `code_point`; none for anything that is not a Han character with a reading.
[[nodiscard]] HanReadings pinyin_readings(char32_t code_point);

/// pinyin_readings(code_point).first_letters alone, for reading through a text quickly: inline,
/// as it is asked for every Han character of every text a search reads.
[[nodiscard]] inline std::uint32_t pinyin_first_letters(char32_t code_point) {
    if (code_point < detail::COMMON_HAN_FIRST) {  // no character below has a reading
        return 0;
    }
    if (code_point <= detail::COMMON_HAN_LAST) {
        const std::uint8_t letter = detail::FIRST_LETTERS[code_point - detail::COMMON_HAN_FIRST];
        if (letter < detail::MIXED_FIRST_LETTERS) {
            return letter == 0 ? 0 : std::uint32_t{1} << (letter - 1);
        }
    }
    return detail::all_first_letters(code_point);
}

/// The text of a syllable number from pinyin_readings: "zhong", "lv".
[[nodiscard]] std::string_view syllable(std::uint16_t id);

/// Bytes the compiled table takes in the program.
[[nodiscard]] std::size_t pinyin_table_size();

}  // namespace velmoro::editing
