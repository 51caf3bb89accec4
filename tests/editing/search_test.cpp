// Finding settings by keyword: which settings a keyword finds, and in which order.

#include "editing/search.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <set>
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

// A configuration with Chinese texts: polyphones in text values, a description that mixes
// Chinese and Latin letters, texts inside lists and tables inside lists, and values that are
// neither text nor table.
Table chinese_fixture() {
    return table({
        {"bot", table({{"qq", 1234567890},
                       {"nickname", "小助手"},
                       {"alias_names", List{"qq bot", "小帮手"}}})},
        {"groups", table({{"ban_user_id", List{111, 222}}})},
        {"platforms", table({{"nonebot-qq", "ws://qq.example/onebot"}})},
        {"personality", table({{"personality_core", "重要的事情说三遍"}})},
        {"message", table({{"max_context_size", 165}, {"retry_hint", "失败后重试"}})},
        {"emoji", table({{"auto_save", true}})},
        {"keywords_reaction", table({{"enable", false},
                                     {"rules", List{ConfigValue(table({{"keywords", List{"早上好"}},
                                                                       {"reaction", "早安"}}))}}})},
        {"misc", table({{"note", "自动保存间隔"},
                        {"length_note", "长度不超过一行"},
                        {"grow", "成长"},
                        {"walk", "步行"},
                        {"when", DateTime{"1979-05-27"}}})},
        {"experimental", table({{"pfc_chatting", true}})},
    });
}

struct ExtendedCase {
    const char* keyword;
    std::vector<std::string> must_find;      // among the further results
    std::vector<std::string> must_not_find;  // anywhere in the results
};

TEST(SearchWithPinyin, FindsByPinyinAndByWhatTheResultsShow) {
    const Table root = chinese_fixture();
    const std::vector<ExtendedCase> cases = {
        // Full pinyin, initials, their mix, any case, apostrophes and spaces.
        {"zidongbaocun", {"misc.note"}, {}},
        {"zdbc", {"misc.note"}, {}},
        {"zidbc", {"misc.note"}, {}},
        {"zdongbc", {"misc.note"}, {}},
        {"ZDBC", {"misc.note"}, {}},
        {"zi'dong bao'cun", {"misc.note"}, {}},
        {"ｚｄｂｃ", {"misc.note"}, {}},
        // Polyphones: every reading finds the setting.
        {"zhongyao", {"personality.personality_core"}, {"message.retry_hint"}},
        {"chongyao", {"personality.personality_core"}, {}},
        {"chongshi", {"message.retry_hint"}, {"personality.personality_core"}},
        {"zhongshi", {"message.retry_hint"}, {}},
        {"changdu", {"misc.length_note"}, {"misc.grow"}},
        {"zhangdu", {"misc.length_note"}, {}},
        {"chengzhang", {"misc.grow"}, {}},
        {"chengchang", {"misc.grow"}, {}},
        {"yihang", {"misc.length_note"}, {"misc.walk"}},
        {"buxing", {"misc.walk"}, {"misc.length_note"}},
        {"buhang", {"misc.walk"}, {}},
        // A section's label (机器人设置) and a description (是否保存表情包和图片).
        {"jqrsz", {"bot"}, {"bot.nickname"}},
        {"bcbqb", {"emoji.auto_save"}, {}},
        // Chinese and pinyin mixed, against the description 是否启用PFC聊天.
        {"启用PFClt", {"experimental.pfc_chatting"}, {}},
        // Texts inside lists, and inside a table inside a list, by pinyin and as typed.
        {"xbs", {"bot.alias_names"}, {}},
        {"zaoshanghao", {"keywords_reaction.rules"}, {}},
        {"早安", {"keywords_reaction.rules"}, {}},
        // The dotted path, and the display text of values that are not texts.
        {"bot.nick", {"bot.nickname"}, {"bot"}},
        {"165", {"message.max_context_size"}, {}},
        {"True", {"emoji.auto_save", "experimental.pfc_chatting"}, {"keywords_reaction.enable"}},
        {"1979-05", {"misc.when"}, {}},
        {"222", {"groups.ban_user_id"}, {"bot.qq"}},
        // Nothing either way.
        {"zdbcx", {}, {"misc.note"}},
        {"dzbc", {}, {"misc.note"}},
    };
    for (const ExtendedCase& c : cases) {
        SCOPED_TRACE(c.keyword);
        const SearchResults results = search_with_pinyin(root, lower_case(c.keyword));
        std::vector<std::string> all;
        std::vector<std::string> further;
        for (const SearchMatch& match : results.found) {
            all.push_back(dotted(match.path));
        }
        for (const SearchMatch& match : results.also_found) {
            further.push_back(dotted(match.path));
            all.push_back(dotted(match.path));
            EXPECT_EQ(match.value, find_path(root, match.path));
        }
        for (const std::string& path : c.must_find) {
            EXPECT_NE(std::find(further.begin(), further.end(), path), further.end())
                << path << " not found";
        }
        for (const std::string& path : c.must_not_find) {
            EXPECT_EQ(std::find(all.begin(), all.end(), path), all.end()) << path << " found";
        }
    }
}

TEST(SearchWithPinyin, ThePlainResultsStayAsTheyAreAndFirst) {
    const Table root = chinese_fixture();
    for (const char* keyword : {"qq", "QQ", "bot", "小", "  ", "true", "zdbc"}) {
        SCOPED_TRACE(keyword);
        const std::string lower = lower_case(keyword);
        const SearchResults results = search_with_pinyin(root, lower);
        EXPECT_EQ(results.found.size(), search_config(root, lower).size());
        for (std::size_t i = 0; i < results.found.size(); ++i) {
            EXPECT_EQ(results.found[i].path, search_config(root, lower)[i].path);
        }
        // No setting is listed twice.
        std::set<Path> listed;
        for (const auto* part : {&results.found, &results.also_found}) {
            for (const SearchMatch& match : *part) {
                EXPECT_TRUE(listed.insert(match.path).second) << dotted(match.path);
            }
        }
    }
    // qq: the plain rule's three, then the alias "qq bot" inside a list.
    const SearchResults qq = search_with_pinyin(root, "qq");
    std::vector<std::string> further;
    for (const SearchMatch& match : qq.also_found) {
        further.push_back(dotted(match.path));
    }
    EXPECT_EQ(further, (std::vector<std::string>{"bot.alias_names"}));
}

TEST(SearchWithPinyin, WholeTextBeforeStartBeforeInsideThenTreeOrder) {
    // In tree order the worst match comes first.
    const Table root = table({{"a", table({{"inside", "是否自动保存"},
                                           {"later_inside", "不要自动保存"},
                                           {"start", "自动保存间隔"},
                                           {"whole", "自动保存"},
                                           {"further_inside", "关闭后是否自动保存"}})}});
    std::vector<std::string> further;
    for (const SearchMatch& match : search_with_pinyin(root, "zdbc").also_found) {
        further.push_back(dotted(match.path));
    }
    EXPECT_EQ(further, (std::vector<std::string>{"a.whole", "a.start", "a.inside", "a.later_inside",
                                                 "a.further_inside"}));
}

TEST(SearchKeyword, FullWidthLettersAndDigitsAreTheirAsciiForms) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"ｂｏｔ", "bot"},
        {"ＱＱ", "qq"},
        {"ｂｏｔ．ｑｑ１２", "bot．qq12"},  // full-width punctuation stays: descriptions use it
        {"（ＰＦＣ）", "（pfc）"},
        {"机器人Ｑｑ号", "机器人qq号"},
        {"ÄÖ", "äö"},
    };
    for (const auto& [typed, expected] : cases) {
        SCOPED_TRACE(typed);
        EXPECT_EQ(search_keyword(typed), expected);
    }
    // The plain search finds by the ASCII form: what the user sees as the same letters.
    const Table root = chinese_fixture();
    std::vector<std::string> found;
    for (const SearchMatch& match : search_config(root, search_keyword("ＢＯＴ．ｎｉｃｋ"))) {
        found.push_back(dotted(match.path));
    }
    EXPECT_EQ(found, std::vector<std::string>{});  // the full stop is not folded
    for (const SearchMatch& match : search_config(root, search_keyword("ｎｉｃｋｎａｍｅ"))) {
        found.push_back(dotted(match.path));
    }
    EXPECT_EQ(found, std::vector<std::string>{"bot.nickname"});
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
