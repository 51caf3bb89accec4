// Pinyin matching: which keywords match which Chinese texts, how well, and the readings the
// compiled table holds for the polyphones that settings are named with.

#include "editing/pinyin_match.h"

#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <string>
#include <vector>

#include "editing/pinyin_table.h"

namespace velmoro::editing {
namespace {

using Reach = MatchRank::Reach;

struct MatchCase {
    const char* text;
    const char* keyword;
    std::optional<MatchRank> expected;
};

constexpr MatchRank whole{Reach::WholeText, 0};
constexpr MatchRank at_start{Reach::AtStart, 0};
constexpr MatchRank inside(std::uint32_t offset) {
    return {Reach::Inside, offset};
}

TEST(PinyinMatcher, MatchesFullPinyinInitialsAndTheirMixFromAnyCharacter) {
    const std::vector<MatchCase> cases = {
        // Full pinyin, initials, and the two mixed either way round.
        {"自动保存", "zidongbaocun", whole},
        {"自动保存", "zdbc", whole},
        {"自动保存", "zidbc", whole},
        {"自动保存", "zdongbc", whole},
        // A syllable only partly typed, at the end or before the next one.
        {"自动保存", "zidongbao", at_start},
        {"自动保存", "zhidongbc", std::nullopt},  // zi has no h: no "zh" to take
        {"自动保存", "zidonbc", whole},
        // Any case; spaces and the input methods' apostrophes are not typed in the text.
        {"自动保存", "ZDBC", whole},
        {"自动保存", "ZiDong", at_start},
        {"自动保存", "zi'dong'bao'cun", whole},
        {"自动保存", "zi dong  bc", whole},
        {"自动保存", "' '", std::nullopt},
        // What parts two syllables is never inside one: xi'an is 西安, never 先 (xian).
        {"先", "xian", whole},
        {"先", "xi'an", std::nullopt},
        {"先", "xi an", std::nullopt},
        {"西安", "xi'an", whole},
        {"西安", "xian", whole},
        {"西安", "x'an", whole},
        {"天安门", "tian'an'men", whole},
        {"天安门", "ti'an", at_start},  // ti as the start of tian, then an
        // Full-width letters and digits, as an input method's full-width mode types them.
        {"机器人的QQ号码", "ＱＱ", inside(4)},
        {"自动保存", "ｚｄｂｃ", whole},
        {"第2个", "ｄ２ｇ", whole},
        // From any character on, counted in characters.
        {"是否自动保存", "zdbc", inside(2)},
        {"是否自动保存", "baocun", inside(4)},
        {"自动保存间隔", "zdbc", at_start},
        // Nothing of the keyword may be left over, and the order counts.
        {"自动保存", "zdbcj", std::nullopt},
        {"自动保存", "dzbc", std::nullopt},
        {"自动保存", "zdc", std::nullopt},
        // Every reading of a polyphone, none of them preferred.
        {"重试", "chongshi", whole},
        {"重试", "zhongshi", whole},
        {"重要", "zhongyao", whole},
        {"重要", "cy", whole},
        {"最大长度", "changdu", inside(2)},
        {"成长", "chengzhang", whole},
        {"成长", "chengchang", whole},
        {"一行", "yihang", whole},
        {"步行", "buxing", whole},
        {"快乐", "kuaile", whole},
        {"音乐", "yinyue", whole},
        // Only today's readings: 重 as tong is a classical one.
        {"重要", "tongyao", std::nullopt},
        // ü is typed v.
        {"绿色", "lvse", whole},
        {"女性", "nvxing", whole},
        // Latin letters, digits and marks in the text match themselves, in any case.
        {"机器人的QQ号码", "jqrdqqhm", whole},
        {"机器人的QQ号码", "qqhm", inside(4)},
        {"人格核心描述，建议20字以内", "jy20zyn", inside(7)},
        {"回复策略（heart_flow：心流）", "heart_flow", inside(5)},
        {"回复策略（heart_flow：心流）", "（heart", inside(4)},
        {"Hello World", "WORLD", inside(6)},
        {"Hello World", "hw", std::nullopt},
        // Chinese typed as such, alone or beside pinyin.
        {"自动保存", "自动bc", whole},
        {"自动保存", "zd保存", whole},
        {"是否启用PFC聊天", "启用pfclt", inside(2)},
        {"自动保存", "自保", std::nullopt},
        {"", "zdbc", std::nullopt},
    };
    for (const MatchCase& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " / " + c.keyword);
        PinyinMatcher matcher(c.keyword);
        const std::optional<MatchRank> rank = matcher.match(c.text);
        ASSERT_EQ(rank.has_value(), c.expected.has_value());
        if (rank) {
            EXPECT_EQ(static_cast<int>(rank->reach), static_cast<int>(c.expected->reach));
            EXPECT_EQ(rank->offset, c.expected->offset);
        }
    }
}

TEST(PinyinMatcher, OneMatcherGivesTheSameAnswersTextAfterText) {
    // The working space is kept between texts: a longer text, then shorter ones, then the
    // first again must not see what an earlier text left there.
    PinyinMatcher matcher("zdbc");
    const std::vector<std::pair<std::string, bool>> texts = {
        {std::string(300, 'x') + "自动保存", true},
        {"自动", false},
        {"自动保存", true},
        {"保存自动", false},
        {std::string(300, 'x') + "自动保存", true},
    };
    for (const auto& [text, matches] : texts) {
        SCOPED_TRACE(text.size());
        EXPECT_EQ(matcher.match(text).has_value(), matches);
    }
}

TEST(PinyinMatcher, MalformedTextIsMatchedAroundNotOverrun) {
    PinyinMatcher matcher("zdbc");
    EXPECT_TRUE(matcher.match("\xE8自动保存").has_value());     // a stray lead byte first
    EXPECT_FALSE(matcher.match("自动保\xE5\xAD").has_value());  // 存 cut short
}

TEST(MatchRank, WholeTextBeforeStartBeforeInsideAndEarlierInsideFirst) {
    EXPECT_LT(whole, at_start);
    EXPECT_LT(at_start, inside(1));
    EXPECT_LT(inside(1), inside(4));
}

TEST(FindRanked, RanksAPlainMatchByWhereItStands) {
    EXPECT_EQ(find_ranked("165", "165"), whole);
    EXPECT_EQ(find_ranked("bot.qq", "bot"), at_start);
    EXPECT_EQ(find_ranked("机器人qq", "qq"), inside(3));
    EXPECT_EQ(find_ranked("true", "false"), std::nullopt);
}

TEST(PinyinTable, HoldsEveryReadingOfThePolyphonesSettingsUse) {
    const std::vector<std::pair<char32_t, std::set<std::string>>> cases = {
        {U'重', {"zhong", "chong"}},
        {U'长', {"chang", "zhang"}},
        {U'行', {"xing", "hang", "heng"}},
        {U'乐', {"le", "yue"}},
        {U'还', {"hai", "huan"}},
        {U'绿', {"lv", "lu"}},
        {U'自', {"zi"}},
        {U'𠀀', {"he"}},  // U+20000, beyond the characters looked up by their place
    };
    for (const auto& [character, expected] : cases) {
        SCOPED_TRACE(static_cast<std::uint32_t>(character));
        std::set<std::string> readings;
        for (const std::uint16_t id : pinyin_readings(character).syllables) {
            readings.emplace(syllable(id));
        }
        EXPECT_EQ(readings, expected);
    }
    EXPECT_EQ(pinyin_readings(U'重').first_letters, (1U << ('z' - 'a')) | (1U << ('c' - 'a')));
    for (const char32_t none : {U'a', U'，', U'\u3000', char32_t{0x10FFFF}}) {
        EXPECT_TRUE(pinyin_readings(none).syllables.empty());
        EXPECT_EQ(pinyin_readings(none).first_letters, 0U);
    }
}

}  // namespace
}  // namespace velmoro::editing
