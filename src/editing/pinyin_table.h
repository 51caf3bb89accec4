#pragma once
// The Mandarin readings of Han characters, without tones and with ü written v, compiled in from
// Unihan's readings at build time (see pinyin_table_gen.py): nothing is read at run time.
//
//     for (std::uint16_t id : pinyin_readings(U'重')) { syllable(id); }  // "zhong", "chong"

#include <cstdint>
#include <span>
#include <string_view>

namespace velmoro::editing {

/// The readings of `code_point` as syllable numbers, the usual one first; empty for anything
/// that is not a Han character with a reading.
[[nodiscard]] std::span<const std::uint16_t> pinyin_readings(char32_t code_point);

/// The text of a syllable number from pinyin_readings: "zhong", "lv".
[[nodiscard]] std::string_view syllable(std::uint16_t id);

/// Bytes the compiled table takes in the program.
[[nodiscard]] std::size_t pinyin_table_size();

}  // namespace velmoro::editing
