#include "editing/pinyin_match.h"

#include <utf8.h>
#include <QChar>
#include <algorithm>

#include "document/utf8_text.h"
#include "editing/pinyin_table.h"
#include "editing/search.h"

namespace velmoro::editing {

namespace {

constexpr std::uint32_t letter_bit(char32_t letter) {
    return std::uint32_t{1} << (letter - U'a');
}

constexpr bool is_letter(char32_t c) {
    return c >= U'a' && c <= U'z';
}

constexpr bool is_ascii(std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return (c & 0x80) == 0; });
}

// What input methods put between syllables, and what a user types between words.
constexpr bool is_dropped(char32_t c) {
    return c == U' ' || c == U'\t' || c == U'\'' || c == U'\u2019' || c == U'\u3000';
}

/// The code point at `pos`, moving `pos` past it. A byte that starts no well-formed sequence
/// stands for itself, as U+FFFD, so that malformed text is matched rather than overrun.
char32_t next_code_point(std::string_view text, std::size_t& pos) {
    const std::size_t length = document::utf8_sequence_length(text, pos);
    if (length == 0) {
        ++pos;
        return U'\uFFFD';
    }
    auto it = text.begin() + static_cast<std::ptrdiff_t>(pos);
    const char32_t code_point = utf8::unchecked::next(it);
    pos += length;
    return code_point;
}

char32_t to_lower(char32_t c) {
    if (c < 0x80) {
        return c >= U'A' && c <= U'Z' ? c - U'A' + U'a' : c;
    }
    return QChar::toLower(c);
}

}  // namespace

std::optional<MatchRank> find_ranked(std::string_view text, std::string_view keyword) {
    const std::size_t at = text.find(keyword);
    if (at == std::string_view::npos) {
        return std::nullopt;
    }
    if (at == 0) {
        return MatchRank{
            keyword.size() == text.size() ? MatchRank::Reach::WholeText : MatchRank::Reach::AtStart,
            0};
    }
    return MatchRank{MatchRank::Reach::Inside,
                     static_cast<std::uint32_t>(document::code_point_count(text.substr(0, at)))};
}

PinyinMatcher::PinyinMatcher(std::string_view keyword) {
    const std::string lower = lower_case(keyword);
    for (std::size_t pos = 0; pos < lower.size();) {
        const char32_t c = next_code_point(lower, pos);
        if (!is_dropped(c)) {
            keyword_.push_back(c);
        }
    }
    if (std::all_of(keyword_.begin(), keyword_.end(), [](char32_t c) { return c < 0x80; })) {
        ascii_keyword_.assign(keyword_.begin(), keyword_.end());
    }
}

std::optional<MatchRank> PinyinMatcher::match(std::string_view text) {
    if (keyword_.empty()) {
        return std::nullopt;
    }
    // Most texts in the file are ASCII; there every character can only match itself.
    if (is_ascii(text)) {
        if (ascii_keyword_.empty()) {
            return std::nullopt;
        }
        return find_ranked(lower_case(text), ascii_keyword_);
    }

    read_units(text);
    const std::size_t slots = (units_.size() + 1) * (keyword_.size() + 1) * 2;
    if (failed_.size() < slots) {
        failed_.resize(slots, 0);
    }
    if (++text_number_ == 0) {  // wrapped around: older marks would now count again
        std::fill(failed_.begin(), failed_.end(), 0);
        text_number_ = 1;
    }

    if (!units_.empty() && can_start(units_[0]) && reach(0, 0, false)) {
        return MatchRank{
            reach(0, 0, true) ? MatchRank::Reach::WholeText : MatchRank::Reach::AtStart, 0};
    }
    for (std::size_t start = 1; start < units_.size(); ++start) {
        if (can_start(units_[start]) && reach(start, 0, false)) {
            return MatchRank{MatchRank::Reach::Inside, static_cast<std::uint32_t>(start)};
        }
    }
    return std::nullopt;
}

void PinyinMatcher::read_units(std::string_view text) {
    units_.clear();
    for (std::size_t pos = 0; pos < text.size();) {
        const char32_t c = next_code_point(text, pos);
        Unit unit{to_lower(c), pinyin_readings(c), 0};
        for (const std::uint16_t id : unit.readings) {
            unit.first_letters |= letter_bit(static_cast<unsigned char>(syllable(id).front()));
        }
        units_.push_back(unit);
    }
}

bool PinyinMatcher::can_start(const Unit& unit) const {
    const char32_t first = keyword_.front();
    return unit.literal == first || (is_letter(first) && (unit.first_letters & letter_bit(first)));
}

// Whether the keyword from `typed` on can be matched from the text's unit `unit` on (to the
// text's very end when `to_end`). Each step takes one unit of the text and at least one
// character of the keyword, so the depth is bounded by the keyword's length; each position is
// tried once per text, so a long text costs its length times the keyword's.
bool PinyinMatcher::reach(std::size_t unit, std::size_t typed, bool to_end) {
    if (typed == keyword_.size()) {
        return !to_end || unit == units_.size();
    }
    if (unit == units_.size()) {
        return false;
    }
    const std::size_t slot = (unit * (keyword_.size() + 1) + typed) * 2 + (to_end ? 1 : 0);
    if (failed_[slot] == text_number_) {
        return false;
    }
    const Unit& here = units_[unit];
    const char32_t wanted = keyword_[typed];
    if (here.literal == wanted && reach(unit + 1, typed + 1, to_end)) {
        return true;
    }
    if (is_letter(wanted) && (here.first_letters & letter_bit(wanted)) != 0) {
        for (const std::uint16_t id : here.readings) {
            // Any start of the syllable: its initial, the whole of it, or as much as was typed
            // before the keyword goes on to the next character.
            const std::string_view reading = syllable(id);
            std::size_t common = 0;
            while (common < reading.size() && typed + common < keyword_.size() &&
                   keyword_[typed + common] == static_cast<unsigned char>(reading[common])) {
                ++common;
            }
            for (std::size_t taken = common; taken >= 1; --taken) {
                if (reach(unit + 1, typed + taken, to_end)) {
                    return true;
                }
            }
        }
    }
    failed_[slot] = text_number_;
    return false;
}

}  // namespace velmoro::editing
