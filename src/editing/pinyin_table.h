#pragma once
// The Mandarin readings of Han characters, without tones and with ü written v, compiled in from
// Unihan's readings at build time (see pinyin_table_gen.py): nothing is read at run time.
//
//     for (std::uint16_t id : pinyin_readings(U'重').syllables) { syllable(id); }  // zhong chong

#include <cstdint>
#include <span>
#include <string_view>

namespace velmoro::editing {

struct HanReadings {
    std::span<const std::uint16_t> syllables;  // syllable numbers, the usual reading first
    std::uint32_t first_letters = 0;           // bit (letter - 'a') for each letter one starts with
};

/// The readings of `code_point`; none for anything that is not a Han character with a reading.
[[nodiscard]] HanReadings pinyin_readings(char32_t code_point);

/// pinyin_readings(code_point).first_letters alone, for reading through a text quickly.
[[nodiscard]] std::uint32_t pinyin_first_letters(char32_t code_point);

/// The text of a syllable number from pinyin_readings: "zhong", "lv".
[[nodiscard]] std::string_view syllable(std::uint16_t id);

/// Bytes the compiled table takes in the program.
[[nodiscard]] std::size_t pinyin_table_size();

}  // namespace velmoro::editing
