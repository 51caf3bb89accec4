#include "editing/pinyin_table.h"

#include <algorithm>
#include <array>
#include <cstddef>

namespace velmoro::editing {

namespace {

#include "pinyin_table_data.inc"

// A single reading's slot holds its syllable + 1; the span over it needs the syllable itself,
// so each syllable number is kept once here to point into.
constexpr std::array<std::uint16_t, SYLLABLE_COUNT> make_ids() {
    std::array<std::uint16_t, SYLLABLE_COUNT> ids{};
    for (std::size_t i = 0; i < ids.size(); ++i) {
        ids[i] = static_cast<std::uint16_t>(i);
    }
    return ids;
}
constexpr std::array<std::uint16_t, SYLLABLE_COUNT> SYLLABLE_IDS = make_ids();

// Known lengths, so that looking a syllable up is no strlen: the matcher asks for one per
// reading of every Han character it reads.
constexpr std::array<std::uint8_t, SYLLABLE_COUNT> make_lengths() {
    std::array<std::uint8_t, SYLLABLE_COUNT> lengths{};
    for (std::size_t i = 0; i < lengths.size(); ++i) {
        while (SYLLABLES[i][lengths[i]] != '\0') {
            ++lengths[i];
        }
    }
    return lengths;
}
constexpr std::array<std::uint8_t, SYLLABLE_COUNT> SYLLABLE_LENGTHS = make_lengths();

constexpr std::array<std::uint32_t, SYLLABLE_COUNT> make_first_bits() {
    std::array<std::uint32_t, SYLLABLE_COUNT> bits{};
    for (std::size_t i = 0; i < bits.size(); ++i) {
        bits[i] = std::uint32_t{1} << (SYLLABLES[i][0] - 'a');
    }
    return bits;
}
constexpr std::array<std::uint32_t, SYLLABLE_COUNT> SYLLABLE_FIRST_BITS = make_first_bits();

std::uint16_t slot_of(char32_t code_point) {
    if (code_point >= DENSE_FIRST && code_point - DENSE_FIRST < std::size(DENSE_READINGS)) {
        return DENSE_READINGS[code_point - DENSE_FIRST];
    }
    // Latin letters, digits and punctuation lie below every listed character: no search.
    const auto* begin = std::begin(SPARSE_CODE_POINTS);
    const auto* end = std::end(SPARSE_CODE_POINTS);
    if (code_point < *begin) {
        return 0;
    }
    const auto* found = std::lower_bound(begin, end, code_point);
    return found == end || *found != code_point ? 0 : SPARSE_READINGS[found - begin];
}

HanReadings from_slot(std::uint16_t slot) {
    HanReadings readings;
    if (slot == 0) {
        return readings;
    }
    if ((slot & MULTIPLE) == 0) {
        readings.syllables = {&SYLLABLE_IDS[slot - 1], 1};
    } else {
        const std::uint16_t* first = &MULTI_READINGS[slot & ~MULTIPLE];
        readings.syllables = {first + 1, *first};
    }
    for (const std::uint16_t id : readings.syllables) {
        readings.first_letters |= SYLLABLE_FIRST_BITS[id];
    }
    return readings;
}

}  // namespace

HanReadings pinyin_readings(char32_t code_point) {
    return from_slot(slot_of(code_point));
}

std::uint32_t pinyin_first_letters(char32_t code_point) {
    const std::uint16_t slot = slot_of(code_point);
    if (slot == 0 || (slot & MULTIPLE) == 0) {
        return slot == 0 ? 0 : SYLLABLE_FIRST_BITS[slot - 1];
    }
    return from_slot(slot).first_letters;
}

std::string_view syllable(std::uint16_t id) {
    return id < SYLLABLE_COUNT ? std::string_view(SYLLABLES[id], SYLLABLE_LENGTHS[id])
                               : std::string_view();
}

std::size_t pinyin_table_size() {
    return sizeof(SYLLABLES) + sizeof(SYLLABLE_IDS) + sizeof(SYLLABLE_LENGTHS) +
           sizeof(SYLLABLE_FIRST_BITS) + sizeof(DENSE_READINGS) + sizeof(SPARSE_CODE_POINTS) +
           sizeof(SPARSE_READINGS) + sizeof(MULTI_READINGS);
}

}  // namespace velmoro::editing
