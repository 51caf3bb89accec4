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

std::span<const std::uint16_t> from_slot(std::uint16_t slot) {
    if (slot == 0) {
        return {};
    }
    if ((slot & MULTIPLE) == 0) {
        return {&SYLLABLE_IDS[slot - 1], 1};
    }
    const std::uint16_t* first = &MULTI_READINGS[slot & ~MULTIPLE];
    return {first + 1, *first};
}

}  // namespace

std::span<const std::uint16_t> pinyin_readings(char32_t code_point) {
    if (code_point >= DENSE_FIRST && code_point - DENSE_FIRST < std::size(DENSE_READINGS)) {
        return from_slot(DENSE_READINGS[code_point - DENSE_FIRST]);
    }
    const auto* end = std::end(SPARSE_CODE_POINTS);
    const auto* found = std::lower_bound(std::begin(SPARSE_CODE_POINTS), end, code_point);
    if (found == end || *found != code_point) {
        return {};
    }
    return from_slot(SPARSE_READINGS[found - std::begin(SPARSE_CODE_POINTS)]);
}

std::string_view syllable(std::uint16_t id) {
    return id < SYLLABLE_COUNT ? std::string_view(SYLLABLES[id]) : std::string_view();
}

std::size_t pinyin_table_size() {
    return sizeof(SYLLABLES) + sizeof(SYLLABLE_IDS) + sizeof(DENSE_READINGS) +
           sizeof(SPARSE_CODE_POINTS) + sizeof(SPARSE_READINGS) + sizeof(MULTI_READINGS);
}

}  // namespace velmoro::editing
