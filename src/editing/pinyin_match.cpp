#include "editing/pinyin_match.h"

#include <QChar>
#include <algorithm>

#include "document/utf8_text.h"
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
// Every character of every text a pinyin search reads comes through here, so the three-byte
// characters that Chinese is written in are put together at once, checked as
// utf8_sequence_length checks them (continuation bytes, not overlong, no surrogate). With
// utf8_sequence_length and then utfcpp's next() for each, reading the characters was a third
// of the instructions of a search over 10,000 settings (search_bench, callgrind); now a sixth.
[[gnu::always_inline]] inline char32_t next_code_point(std::string_view text, std::size_t& pos) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.data()) + pos;
    if (bytes[0] < 0x80) {
        ++pos;
        return bytes[0];
    }
    if ((bytes[0] & 0xF0U) == 0xE0U && text.size() - pos >= 3 && (bytes[1] & 0xC0U) == 0x80U &&
        (bytes[2] & 0xC0U) == 0x80U) {
        const char32_t code_point =
            ((bytes[0] & 0x0FU) << 12) | ((bytes[1] & 0x3FU) << 6) | (bytes[2] & 0x3FU);
        if (code_point >= 0x800 && (code_point < 0xD800 || code_point > 0xDFFF)) {
            pos += 3;
            return code_point;
        }
    }
    const std::size_t length = document::utf8_sequence_length(text, pos);
    if (length == 0) {
        ++pos;
        return U'\uFFFD';
    }
    char32_t code_point = bytes[0] & (0x7FU >> length);  // the lead byte's payload
    for (std::size_t i = 1; i < length; ++i) {
        code_point = (code_point << 6) | (bytes[i] & 0x3FU);
    }
    pos += length;
    return code_point;
}

char32_t to_lower(char32_t c) {
    if (c < 0x80) {
        return c >= U'A' && c <= U'Z' ? c - U'A' + U'a' : c;
    }
    if (c >= 0x3000 && c <= 0x9FFF) {  // CJK, without case: most of what is read here
        return c;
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
    const std::string lower = search_keyword(keyword);
    bool dropped_before = false;
    for (std::size_t pos = 0; pos < lower.size();) {
        const char32_t c = next_code_point(lower, pos);
        if (is_dropped(c)) {
            keeps_every_character_ = false;
            dropped_before = !keyword_.empty();
        } else {
            keyword_.push_back(c);
            syllable_break_.push_back(dropped_before);
            dropped_before = false;
        }
    }
    syllable_break_.push_back(false);
    if (std::all_of(keyword_.begin(), keyword_.end(), [](char32_t c) { return c < 0x80; })) {
        ascii_keyword_.assign(keyword_.begin(), keyword_.end());
    }
    failed_.resize((4 * keyword_.size() + 1) * (keyword_.size() + 1) * 2, 0);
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
        return find_in_lower_case(text, ascii_keyword_);
    }

    // Each character is read once on the way, and again only after one the keyword can start
    // with: a text is not turned into a list of characters first, which cost twice the time
    // of the whole plain search over 10,000 settings (search_bench).
    text_ = text;
    const char32_t first = keyword_.front();
    const std::uint32_t first_bit = is_letter(first) ? letter_bit(first) : 0;
    std::uint32_t index = 0;
    for (std::size_t at = 0; at < text.size(); ++index) {
        std::size_t next = at;
        const char32_t c = next_code_point(text, next);
        const bool can_start =
            to_lower(c) == first || (c >= 0x80 && (pinyin_first_letters(c) & first_bit) != 0);
        if (can_start) {
            if (++attempt_ == 0) {  // wrapped around: older marks would count again
                std::fill(failed_.begin(), failed_.end(), 0);
                attempt_ = 1;
            }
            if (reach(at, at, 0, false)) {
                if (index > 0) {
                    return MatchRank{MatchRank::Reach::Inside, index};
                }
                return MatchRank{
                    reach(0, 0, 0, true) ? MatchRank::Reach::WholeText : MatchRank::Reach::AtStart,
                    0};
            }
        }
        at = next;
    }
    return std::nullopt;
}

PinyinMatcher::Character PinyinMatcher::read(std::size_t at) const {
    Character character{};
    character.next = at;
    const char32_t c = next_code_point(text_, character.next);
    character.literal = to_lower(c);
    if (c >= 0x80) {
        character.readings = pinyin_readings(c);
    }
    return character;
}

// Whether the keyword from `typed` on can be matched from the text's byte `at` on (to the
// text's very end when `to_end`), in a match that started at byte `start`. Each step takes one
// character of the text and at least one of the keyword, so the depth is bounded by the
// keyword's length, and each position is tried once per start.
bool PinyinMatcher::reach(std::size_t start, std::size_t at, std::size_t typed, bool to_end) {
    if (typed == keyword_.size()) {
        return !to_end || at == text_.size();
    }
    if (at == text_.size()) {
        return false;
    }
    const std::size_t slot = ((at - start) * (keyword_.size() + 1) + typed) * 2 + (to_end ? 1 : 0);
    if (failed_[slot] == attempt_) {
        return false;
    }
    const Character here = read(at);
    const char32_t wanted = keyword_[typed];
    if (here.literal == wanted && reach(start, here.next, typed + 1, to_end)) {
        return true;
    }
    if (is_letter(wanted) && (here.readings.first_letters & letter_bit(wanted)) != 0) {
        for (const std::uint16_t id : here.readings.syllables) {
            // Any start of the syllable: its initial, the whole of it, or as much as was typed
            // before the keyword goes on to the next character.
            const std::string_view reading = syllable(id);
            std::size_t common = 0;
            // A syllable never runs over what separates two of them: xi'an is 西安, not 先.
            while (common < reading.size() && typed + common < keyword_.size() &&
                   (common == 0 || !syllable_break_[typed + common]) &&
                   keyword_[typed + common] == static_cast<unsigned char>(reading[common])) {
                ++common;
            }
            for (std::size_t taken = common; taken >= 1; --taken) {
                if (reach(start, here.next, typed + taken, to_end)) {
                    return true;
                }
            }
        }
    }
    failed_[slot] = attempt_;
    return false;
}

}  // namespace velmoro::editing
