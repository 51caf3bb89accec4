#pragma once
// Matching a keyword typed in Latin letters against Chinese text by its pinyin, as Chinese
// input methods let one type it: full pinyin, initials, or any mix of the two, from any
// character of the text on. Every reading of a polyphone counts, ASCII and other characters
// match themselves, and Han characters typed as such match themselves too.
//
//     PinyinMatcher matcher("ZDBC");
//     matcher.match("自动保存");        // whole text
//     matcher.match("是否自动保存");    // inside, 2 characters in
//     PinyinMatcher("zi'dong bc").match("自动保存");  // spaces and apostrophes part syllables
//     PinyinMatcher("chongshi").match("重试");        // 重 read chong as well as zhong

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "editing/pinyin_table.h"

namespace velmoro::editing {

/// How well a keyword matched a text; a smaller one is a better match.
struct MatchRank {
    enum class Reach : std::uint8_t {
        WholeText,  // the keyword covers the whole text, as initials "zdbc" cover 自动保存
        AtStart,    // it covers the text's first characters
        Inside,     // it starts further in
    };
    Reach reach = Reach::Inside;
    std::uint32_t offset = 0;  // characters of the text before the match

    friend auto operator<=>(const MatchRank&, const MatchRank&) = default;
};

/// Where `keyword` occurs in `text`, both already lower-cased, byte for byte; nothing when it
/// does not.
[[nodiscard]] std::optional<MatchRank> find_ranked(std::string_view text, std::string_view keyword);

class PinyinMatcher {
  public:
    /// `keyword` in any case, full-width letters and digits as their ASCII forms; spaces and
    /// apostrophes (the syllable marks of input methods) are dropped, and no syllable of the
    /// text is matched across one.
    explicit PinyinMatcher(std::string_view keyword);

    /// Nothing is left to match: the keyword held only spaces and apostrophes.
    [[nodiscard]] bool empty() const { return keyword_.empty(); }
    /// No space or apostrophe was dropped: wherever the keyword occurs in a text as it is
    /// written, match() finds it there.
    [[nodiscard]] bool keeps_every_character() const { return keeps_every_character_; }

    /// How well the keyword matches `text` (UTF-8, any case), or nothing. Not const: the
    /// matcher keeps its working space from one text to the next.
    [[nodiscard]] std::optional<MatchRank> match(std::string_view text);

  private:
    struct Character {
        char32_t literal;      // in lower case
        HanReadings readings;  // when it is a Han character
        std::size_t next;      // the byte after it
    };

    [[nodiscard]] Character read(std::size_t at) const;
    [[nodiscard]] bool reach(std::size_t start, std::size_t at, std::size_t typed, bool to_end);

    std::u32string keyword_;
    // For each character of keyword_ (and one past its end): whether a space or an apostrophe
    // stood before it, where one syllable ends and the next begins.
    std::vector<bool> syllable_break_;
    std::string ascii_keyword_;  // the keyword when it is all ASCII, for ASCII texts
    bool keeps_every_character_ = true;
    std::string_view text_;  // the text being matched
    // Positions (byte from the start tried, typed, to_end) known not to lead to a match from
    // the current start: marked with the number of that start, so nothing is cleared between
    // starts. A match takes at least one character of the keyword per character of the text,
    // so it never reaches further than four bytes per character of the keyword.
    std::vector<std::uint32_t> failed_;
    std::uint32_t attempt_ = 0;
};

}  // namespace velmoro::editing
