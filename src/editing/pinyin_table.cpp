#include "editing/pinyin_table.h"

#include <algorithm>
#include <array>
#include <bit>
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

// Whether any listed character lies in each block of 1,024 code points: full-width punctuation
// lies between the listed compatibility ideographs and those beyond the first plane, and is
// asked about often enough that a search through the list for it showed (search_bench).
constexpr std::size_t BLOCK_BITS = 10;
constexpr std::array<bool, (0x10FFFF >> BLOCK_BITS) + 1> make_listed_blocks() {
    std::array<bool, (0x10FFFF >> BLOCK_BITS) + 1> listed{};
    for (const std::uint32_t code_point : SPARSE_CODE_POINTS) {
        listed[code_point >> BLOCK_BITS] = true;
    }
    return listed;
}
constexpr std::array<bool, (0x10FFFF >> BLOCK_BITS) + 1> LISTED_BLOCKS = make_listed_blocks();

std::uint16_t slot_of(char32_t code_point) {
    if (code_point >= DENSE_FIRST && code_point - DENSE_FIRST < std::size(DENSE_READINGS)) {
        return DENSE_READINGS[code_point - DENSE_FIRST];
    }
    if (code_point > 0x10FFFF || !LISTED_BLOCKS[code_point >> BLOCK_BITS]) {
        return 0;
    }
    const auto* begin = std::begin(SPARSE_CODE_POINTS);
    const auto* end = std::end(SPARSE_CODE_POINTS);
    const auto* found = std::lower_bound(begin, end, code_point);
    return found == end || *found != code_point ? 0 : SPARSE_READINGS[found - begin];
}

constexpr HanReadings from_slot(std::uint16_t slot) {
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

namespace detail {

static_assert(COMMON_HAN_FIRST == DENSE_FIRST &&
              std::size(DENSE_READINGS) == COMMON_HAN_LAST - COMMON_HAN_FIRST + 1);
// pinyin_first_letters answers below COMMON_HAN_FIRST without asking.
static_assert(SPARSE_CODE_POINTS[0] > COMMON_HAN_LAST);

static_assert(MIXED_FIRST_LETTERS == MIXED_MARK);

// Made by pinyin_table_gen.py: clang gives up on working out 27,648 characters' letters from
// their readings at compile time (its step limit).
constexpr std::array<std::uint8_t, std::size(DENSE_FIRST_LETTERS)> FIRST_LETTERS =
    std::to_array(DENSE_FIRST_LETTERS);

std::uint32_t all_first_letters(char32_t code_point) {
    return from_slot(slot_of(code_point)).first_letters;
}

}  // namespace detail

HanReadings pinyin_readings(char32_t code_point) {
    return from_slot(slot_of(code_point));
}

std::string_view syllable(std::uint16_t id) {
    return id < SYLLABLE_COUNT ? std::string_view(SYLLABLES[id], SYLLABLE_LENGTHS[id])
                               : std::string_view();
}

std::size_t pinyin_table_size() {
    return sizeof(SYLLABLES) + sizeof(SYLLABLE_IDS) + sizeof(SYLLABLE_LENGTHS) +
           sizeof(SYLLABLE_FIRST_BITS) + sizeof(detail::FIRST_LETTERS) + sizeof(LISTED_BLOCKS) +
           sizeof(DENSE_READINGS) + sizeof(SPARSE_CODE_POINTS) + sizeof(SPARSE_READINGS) +
           sizeof(MULTI_READINGS);
}

}  // namespace velmoro::editing
