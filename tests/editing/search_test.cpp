// Finding settings by keyword: which settings a keyword finds, and in which order.

#include "editing/search.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <utility>

namespace velmoro::editing {

using document::ConfigValue;
using document::DateTime;
using document::dotted;
using document::find_path;
using document::List;
using document::Path;
using document::Table;

namespace {

Table table(std::initializer_list<std::pair<std::string, ConfigValue>> members) {
    Table out;
    for (const auto& [key, value] : members) {
        out.assign(key, value);
    }
    return out;
}

// A small configuration with the catalog's known settings beside a few of our own, so that
// each way of matching (key, description, text value) and each way of not matching (list
// elements, numbers, booleans, date-times, tables inside lists) has a setting to show it.
Table fixture() {
    return table({
        {"inner", table({{"version", "1.0.0"}})},
        {"bot", table({{"qq", 1234567890},
                       {"nickname", "Velmoro Bot"},
                       {"alias_names", List{"qq bot", "ÄBC"}}})},
        {"groups", table({{"talk_allowed", List{123, 456}}, {"ban_user_id", List{111, 222}}})},
        {"platforms", table({{"nonebot-qq", "ws://qq.example/onebot"}})},
        {"personality", table({{"personality_core", "喜欢äbc的机器人"}})},
        {"keywords_reaction", table({{"enable", true},
                                     {"rules", List{ConfigValue(table({{"keywords", List{"qq"}},
                                                                       {"reaction", "qq"}}))}}})},
        {"model", table({{"llm_normal", table({{"name", "llm-normal-v3"}, {"pri_in", 2.0}})},
                         {"llm_reasoning", table({{"name", "deepseek-r1"}, {"pri_in", 4.0}})}})},
        {"misc", table({{"spaced", "a  b"},
                        {"shout", "HELLO ÄBC"},
                        {"ratio", 0.75},
                        {"when", DateTime{"1979-05-27"}}})},
    });
}

std::vector<std::string> found(const Table& root, const std::string& keyword) {
    std::vector<std::string> paths;
    for (const SearchMatch& match : search_config(root, lower_case(keyword))) {
        paths.push_back(dotted(match.path));
    }
    return paths;
}

struct SearchCase {
    const char* keyword;
    std::vector<std::string> expected;
};

TEST(SearchConfig, FindsByKeyDescriptionAndTextInTreeOrder) {
    const Table root = fixture();
    const std::vector<SearchCase> cases = {
        // By key and description (bot.qq, and platforms.nonebot-qq, which also passes by its
        // text: listed once), by description alone (groups.ban_user_id); the list holding
        // "qq bot" and the table inside keywords_reaction.rules are not looked into.
        {"qq", {"bot.qq", "groups.ban_user_id", "platforms.nonebot-qq"}},
        {"QQ", {"bot.qq", "groups.ban_user_id", "platforms.nonebot-qq"}},
        // A matching table comes before its contents, and its contents are searched too.
        {"llm", {"model.llm_normal", "model.llm_normal.name", "model.llm_reasoning"}},
        // Chinese descriptions.
        {"名称", {"model.llm_normal.name", "model.llm_reasoning.name"}},
        {"qq号", {"bot.qq", "groups.ban_user_id"}},
        // `inner` is no category but is searched, by key and by text.
        {"version", {"inner.version"}},
        {"1.0.0", {"inner.version"}},
        {"inner", {"inner"}},
        // Section keys themselves.
        {"bot", {"bot", "bot.nickname", "platforms.nonebot-qq"}},
        // Upper case beyond ASCII: the keyword and the texts are both lower-cased.
        {"ÄBC", {"personality.personality_core", "misc.shout"}},
        // Spaces are searched as they are, not trimmed.
        {" ", {"bot.nickname", "misc.spaced", "misc.shout"}},
        {"  ", {"misc.spaced"}},
        // Numbers, booleans and date-times match by key or description only.
        {"1234567890", {}},
        {"0.75", {}},
        {"true", {}},
        {"1979", {}},
        {"ratio", {"misc.ratio"}},
        // Texts inside lists, and keys inside tables inside lists, are not searched.
        {"reaction", {"keywords_reaction"}},
        {"keywords", {"keywords_reaction"}},
        {"zzz", {}},
    };
    for (const SearchCase& c : cases) {
        SCOPED_TRACE(c.keyword);
        EXPECT_EQ(found(root, c.keyword), c.expected);
    }
}

TEST(SearchConfig, MatchesCarryTheKeysAndPointIntoTheSearchedTree) {
    Table root = fixture();
    // A key holding "." stays one key of the path; only its dotted text is ambiguous.
    root.find("platforms")->as_table().assign("nonebot.qq", "http://127.0.0.1:8080");

    const std::vector<SearchMatch> matches = search_config(root, "nonebot.");
    ASSERT_EQ(matches.size(), 1U);
    EXPECT_EQ(matches[0].path, (Path{"platforms", "nonebot.qq"}));
    EXPECT_EQ(matches[0].value, find_path(root, matches[0].path));

    const std::vector<SearchMatch> tables = search_config(root, "llm_reasoning");
    ASSERT_EQ(tables.size(), 1U);
    ASSERT_TRUE(tables[0].value->is_table());
    EXPECT_EQ(tables[0].value, find_path(root, {"model", "llm_reasoning"}));
}

TEST(SearchConfig, EmptyTreeFindsNothing) {
    EXPECT_TRUE(search_config(Table{}, "qq").empty());
}

TEST(LowerCase, LowersEveryLetterThatHasALowerCase) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"", ""},
        {"QQ", "qq"},
        {"Bot_Config-1", "bot_config-1"},
        {"ÄÖÜ", "äöü"},
        {"ПРИВЕТ", "привет"},
        {"ＡＢＣ", "ａｂｃ"},  // full-width letters
        {"机器人QQ号", "机器人qq号"},
        {"already lower", "already lower"},
    };
    for (const auto& [text, expected] : cases) {
        SCOPED_TRACE(text);
        EXPECT_EQ(lower_case(text), expected);
    }
}

}  // namespace
}  // namespace velmoro::editing
