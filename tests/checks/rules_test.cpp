/*
 * Runs short TOML texts through the configuration checks and compares the findings, mostly as the
 * exact lines they print. A text is parsed to a tree, check_tree turns the tree into findings, and
 * finding_line turns each finding into a line. Further tests put the sample configuration through
 * the same path, replace its settings with values of wrong kinds, and read a finding's fix and
 * field directly. The last two narrow the check to one setting with check_setting and lay typed
 * values over the tree with an Overlay. The reasons for bad regular expressions come from Qt, so
 * an application with the Chinese translation is set up before the first test.
 */
#include "checks/rules.h"

#include <gmock/gmock.h>

#include <QCoreApplication>
#include <string>
#include <vector>

#include "catalog/catalog.h"
#include "checks/run_checks.h"
#include "document/path.h"
#include "store/config_files.h"
#include "store/toml_reader.h"
#include "ui/common/translation.h"

namespace velmoro::checks {
namespace {

using document::ConfigValue;
using document::Path;
using document::Table;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

/// The reasons of regular expressions in Chinese, as the program has them.
class QtChinese : public ::testing::Environment {
  public:
    void SetUp() override {
        // QCoreApplication keeps references to argc and argv for as long as it lives, so they are
        // static and outlast this function.
        static int argc = 1;
        static char name[] = "checks_tests";
        static char* argv[] = {name, nullptr};
        app_ = std::make_unique<QCoreApplication>(argc, argv);
        // Without the translation Qt gives its reasons in English, and the rows about regular
        // expressions could not match.
        ASSERT_TRUE(ui::install_qt_chinese(*app_)) << "qt6-translations-l10n is missing";
    }
    // Destroys the application while the test program is still running, not during static
    // destruction.
    void TearDown() override { app_.reset(); }

  private:
    std::unique_ptr<QCoreApplication> app_;
};
// The variable exists so that the call runs during static initialisation, before the tests start.
// GoogleTest owns the environment and deletes it, so nothing here may.
const auto* const qt_chinese = ::testing::AddGlobalTestEnvironment(new QtChinese);

// Keeps the order of the findings, which the expected lists rely on.
std::vector<std::string> lines_of(const std::vector<Finding>& findings) {
    std::vector<std::string> lines;
    for (const Finding& finding : findings) {
        lines.push_back(finding_line(finding));
    }
    return lines;
}

// Checks the whole tree, so a line from any rule shows up. A row therefore has to list all the
// lines its text causes, not just those of the rule it is about.
std::vector<std::string> check(const std::string& toml) {
    return lines_of(check_tree(store::parse_toml(toml, "case")));
}

struct Case {
    // Holds only the settings the row needs. Settings that are absent bring no finding, so the
    // expected lines stay few.
    const char* toml;
    // Complete lines in the order of the findings. Positions in lists count from 1: in
    // talk_allowed with the first number repeated at the end, the third element is reported as a
    // duplicate of item 1.
    std::vector<std::string> lines;  // what --check prints; none for a value just inside
};

// For each rule, values just inside (no line) and just outside (its exact line).
const std::vector<Case> CASES = {
    // Kinds: integer and float are one kind.
    {"[message]\nmax_context_size = 15.0", {}},
    {"[message]\nmax_context_size = \"15\"",
     {"message.max_context_size: 错误: 应为数字，现在是文本"}},
    {"[message]\nban_words = \"代开发票\"", {"message.ban_words: 错误: 应为列表，现在是文本"}},
    {"[emoji]\nauto_save = 1", {"emoji.auto_save: 错误: 应为开关（true 或 false），现在是数字"}},
    {"[model.vlm]\ntemp = \"0.7\"", {"model.vlm.temp: 错误: 应为数字，现在是文本"}},
    // QQ and group numbers: 5 to 11 digits, not texts, duplicates, groups not talked in.
    {"[bot]\nqq = 10000", {}},
    {"[bot]\nqq = 99999999999", {}},
    {"[bot]\nqq = 9999", {"bot.qq: 错误: QQ号应为 5 到 11 位的正整数"}},
    {"[bot]\nqq = 100000000000", {"bot.qq: 错误: QQ号应为 5 到 11 位的正整数"}},
    {"[bot]\nqq = -12345", {"bot.qq: 错误: QQ号应为 5 到 11 位的正整数"}},
    {"[groups]\ntalk_allowed = [571234567, \"823456781\"]",
     {"groups.talk_allowed[2]: 错误: 群号应为 5 到 11 位的正整数，不加引号"}},
    {"[groups]\ntalk_allowed = [571234567, 823456781, 571234567]",
     {"groups.talk_allowed[3]: 提醒: 与第 1 项重复"}},
    {"[groups]\ntalk_allowed = [571234567]\ntalk_frequency_down = [571234567, 823456781]",
     {"groups.talk_frequency_down[2]: 提醒: 群 823456781 不在 groups.talk_allowed 中，"
      "机器人本来就不在那里说话"}},
    {"[groups]\nban_user_id = [0, 1500012345, 1500012345]",
     {"groups.ban_user_id[1]: 错误: QQ号应为 5 到 11 位的正整数，不加引号",
      "groups.ban_user_id[3]: 提醒: 与第 2 项重复"}},
    // Probabilities and rates, and the two model probabilities adding up to 1.
    {"[message]\nemoji_chance = 0\n[chinese_typo]\nerror_rate = 1", {}},
    {"[message]\nemoji_chance = 1.01", {"message.emoji_chance: 错误: 概率应在 0 到 1 之间"}},
    {"[memory]\nmemory_forget_percentage = -0.01",
     {"memory.memory_forget_percentage: 错误: 比例应在 0 到 1 之间"}},
    {"[mood]\nmood_decay_rate = nan", {"mood.mood_decay_rate: 错误: 衰减率应在 0 到 1 之间"}},
    {"[response]\nmodel_r1_probability = 0.7\nmodel_v3_probability = 0.3", {}},
    {"[response]\nmodel_r1_probability = 0.7\nmodel_v3_probability = 0.4",
     {"response.model_r1_probability: 提醒: response.model_r1_probability 与 "
      "response.model_v3_probability 之和应为 1，现在是 1.1"}},
    {"[response]\nmodel_r1_probability = 0.5\nmodel_v3_probability = 1.5",
     {"response.model_r1_probability: 提醒: response.model_r1_probability 与 "
      "response.model_v3_probability 之和应为 1，现在是 2",
      "response.model_v3_probability: 错误: 概率应在 0 到 1 之间"}},
    // Durations and counts above zero; the least word frequency at least 0.
    {"[heartflow]\nsub_heart_flow_stop_time = 0.5\n[message]\nmax_context_size = 1", {}},
    {"[heartflow]\nsub_heart_flow_stop_time = 0",
     {"heartflow.sub_heart_flow_stop_time: 错误: 时间应大于 0"}},
    {"[memory]\nmemory_forget_time = -1", {"memory.memory_forget_time: 错误: 时间应大于 0"}},
    {"[emoji]\ncheck_interval = 0", {"emoji.check_interval: 错误: 时间间隔应大于 0"}},
    {"[response_spliter]\nresponse_max_sentence_num = 0",
     {"response_spliter.response_max_sentence_num: 错误: 数量应大于 0"}},
    {"[chinese_typo]\nmin_freq = 0", {}},
    {"[chinese_typo]\nmin_freq = -1", {"chinese_typo.min_freq: 错误: 不能小于 0"}},
    // A plausible person.
    {"[identity]\nheight = 250\nweight = 10\nage = 0", {}},
    {"[identity]\nheight = 251\nweight = 9.5\nage = 151",
     {"identity.height: 提醒: 身高通常在 50 到 250 厘米之间",
      "identity.weight: 提醒: 体重通常在 10 到 300 千克之间",
      "identity.age: 提醒: 年龄通常在 0 到 150 岁之间"}},
    // Temperatures, and the descriptions' advice.
    {"[schedule]\nschedule_temperature = 0.6\n[model.llm_normal]\ntemp = 2", {}},
    {"[schedule]\nschedule_temperature = 0.7",
     {"schedule.schedule_temperature: 提醒: 建议在 0.3 到 0.6 之间"}},
    {"[schedule]\nschedule_temperature = 2.1",
     {"schedule.schedule_temperature: 错误: 温度应在 0 到 2 之间"}},
    {"[model.llm_normal]\ntemp = -0.1", {"model.llm_normal.temp: 错误: 温度应在 0 到 2 之间"}},
    {"[personality]\npersonality_core = \"一二三四五六七八九十一二三四五六七八九十\"", {}},
    {"[personality]\npersonality_core = \"一二三四五六七八九十一二三四五六七八九十一\"",
     {"personality.personality_core: 提醒: 建议20字以内，现在是 21 字"}},
    // Time zones: names under /usr/share/zoneinfo only.
    {"[schedule]\ntime_zone = \"UTC\"", {}},
    {"[schedule]\ntime_zone = \"Asia/Chongqing\"", {}},
    {"[schedule]\ntime_zone = \"America/Argentina/Buenos_Aires\"", {}},
    {"[schedule]\ntime_zone = \" Asia/Shanghai\"",
     {"schedule.time_zone: 错误: 时区名中不能有空格"}},
    {"[schedule]\ntime_zone = \"UTC+8\"",
     {"schedule.time_zone: 错误: 这是时差或时区缩写，不是时区名；时区名写成“地区/城市”，如 "
      "Asia/Shanghai"}},
    {"[schedule]\ntime_zone = \"CST\"",
     {"schedule.time_zone: 错误: 这是时差或时区缩写，不是时区名；时区名写成“地区/城市”，如 "
      "Asia/Shanghai"}},
    {"[schedule]\ntime_zone = \"Asia/Beijing\"",
     {"schedule.time_zone: 错误: 没有这个时区名；中国的时区名是 Asia/Shanghai"}},
    {"[schedule]\ntime_zone = \"asia/shanghai\"",
     {"schedule.time_zone: 错误: 时区名区分大小写，应写作 Asia/Shanghai"}},
    {"[schedule]\ntime_zone = \"Tokyo\"",
     {"schedule.time_zone: 错误: 时区名要写成“地区/城市”，应写作 Asia/Tokyo"}},
    {"[schedule]\ntime_zone = \"PRC\"",
     {"schedule.time_zone: 错误: 没有这个时区名；中国的时区名是 Asia/Shanghai"}},
    {"[schedule]\ntime_zone = \"Asia/../../etc/passwd\"",
     {"schedule.time_zone: 错误: 未知的时区：应为 /usr/share/zoneinfo 中“地区/城市”形式的名称，如 "
      "Asia/Shanghai"}},
    // Links in platforms.
    {"[platforms]\nnonebot-qq = \"wss://[::1]:65535/ws\"\nother = \"https://example.com\"", {}},
    {"[platforms]\nnonebot-qq = \"127.0.0.1:18002/api/message\"",
     {"platforms.nonebot-qq: 错误: 链接应以 http://、https://、ws:// 或 wss:// 开头"}},
    {"[platforms]\nnonebot-qq = \"ftp://127.0.0.1/\"",
     {"platforms.nonebot-qq: 错误: 链接应以 http://、https://、ws:// 或 wss:// 开头"}},
    {"[platforms]\nnonebot-qq = \"http:///api\"",
     {"platforms.nonebot-qq: 错误: 链接中缺少主机名，如 127.0.0.1"}},
    {"[platforms]\nnonebot-qq = \"http://127.0.0.1:65536/api\"",
     {"platforms.nonebot-qq: 错误: 端口应在 1 到 65535 之间"}},
    {"[platforms]\nnonebot-qq = \"http://127.0.0.1:0/api\"",
     {"platforms.nonebot-qq: 错误: 端口应在 1 到 65535 之间"}},
    {"[platforms]\nnonebot-qq = \"http://127.0.0.1:8080/a b\"",
     {"platforms.nonebot-qq: 错误: 不是有效的链接：其中有空格或链接中不能有的字符"}},
    // Choices.
    {"[response]\nresponse_mode = \"reasoning\"", {}},
    {"[response]\nresponse_mode = \"heartflow\"",
     {"response.response_mode: 错误: 应为 heart_flow（心流）或 reasoning（推理）"}},
    // Regular expressions, with Qt's reason in Chinese and where it stops.
    {"[message]\nban_msgs_regex = ['^(?P<n>\\S{1,20})是什么$']", {}},
    {"[message]\nban_msgs_regex = ['https?://(x', '[a']",
     {"message.ban_msgs_regex[1]: 错误: 正则表达式有误：缺少右括号，在末尾",
      "message.ban_msgs_regex[2]: 错误: 正则表达式有误：字符类缺少终止 ]，在末尾"}},
    {"[message]\nban_msgs_regex = ['a{2,1}b']",
     {"message.ban_msgs_regex[1]: 错误: 正则表达式有误：{} 量词中的数字不正常，在第 5 个字符之后"}},
    {"[[keywords_reaction.rules]]\nregex = ['好']\n[[keywords_reaction.rules]]\nregex = ['ok', "
     "'*.qq']",
     {"keywords_reaction.rules[2].regex[2]: 错误: 正则表达式有误（量词不在可重复项之后，在开头）："
      "这像是文件通配符，正则表达式中任意字符要写 .*"}},
    {"[[keywords_reaction.rules]]\nregex = [1]",
     {"keywords_reaction.rules[1].regex[1]: 错误: 应为文本，现在是数字"}},
    // Not empty, not negative, no duplicate banned words.
    {"[bot]\nnickname = \"墨\"\n[model.vlm]\npri_in = 0\nname = \"x\"", {}},
    {"[bot]\nnickname = \" \"", {"bot.nickname: 错误: 昵称不能为空"}},
    {"[model.my_own]\nname = \"\"\nprovider = \"\"\npri_out = -0.5",
     {"model.my_own.name: 错误: 模型名称不能为空", "model.my_own.provider: 错误: 提供商不能为空",
      "model.my_own.pri_out: 错误: 价格不能为负数"}},
    {"[message]\nban_words = [\"a\", \"b\", \"a\"]", {"message.ban_words[3]: 提醒: 与第 1 项重复"}},
    // Settings no rule names are the operator's own.
    {"[plugin]\nqq = \"x\"\n[bot]\nmy_qq = -1\n[response]\nmax_retry = -3", {}},
};

TEST(RulesTest, EachRuleLetsItsBoundsThroughAndSaysWhatIsWrongJustOutsideThem) {
    for (const Case& row : CASES) {
        SCOPED_TRACE(row.toml);
        // Compares number, order and text of the lines. Probabilities 0.5 and 1.5 need two: the
        // sum of 2 is reported at the first setting, and the range error at the second.
        EXPECT_THAT(check(row.toml), ElementsAreArray(row.lines));
    }
}

TEST(RulesTest, TheSampleConfigurationHasNoFinding) {
    const document::Result<Table> sample =
        store::read_config(std::filesystem::path(VELMORO_EXAMPLES_DIR) / "bot_config.toml");
    ASSERT_TRUE(sample) << sample.reason();
    // Reminders count as findings too, so the sample has to follow the advice as well as the hard
    // limits.
    EXPECT_THAT(lines_of(check_tree(sample.value())), IsEmpty());
}

// The kinds are the sample's: a row that disagreed with it would call the sample wrong, and a
// setting the catalog describes without a kind row would go unchecked.
TEST(RulesTest, EverySettingTheCatalogDescribesHasTheKindItHasInTheSample) {
    const document::Result<Table> sample =
        store::read_config(std::filesystem::path(VELMORO_EXAMPLES_DIR) / "bot_config.toml");
    ASSERT_TRUE(sample);
    for (const auto& [dotted, description] : catalog::CONFIG_DESCRIPTIONS) {
        SCOPED_TRACE(dotted);
        // The setting with a value of every other kind in its place: its kind row must speak.
        for (const ConfigValue& other : {ConfigValue(Table{}), ConfigValue(document::List{}),
                                         ConfigValue(true), ConfigValue(1), ConfigValue("x")}) {
            // Refers into the sample, which is not changed; the replacement below goes into a
            // copy.
            const ConfigValue& original =
                *document::find_path(sample.value(), document::split_dotted(dotted));
            // A value of the setting's own kind is no mistake, and integer and float count as one
            // kind: for a setting of 0.7 the value 1 is skipped. A setting that is not a table
            // thus meets four wrong kinds.
            if (original.kind() == other.kind() || (original.is_number() && other.is_number())) {
                continue;
            }
            // A fresh copy for each replacement, so that the rest of the tree is the sample's and
            // causes no findings of its own.
            Table only_this = sample.value();
            ASSERT_TRUE(document::assign_path(only_this, document::split_dotted(dotted), other));
            const std::vector<Finding> findings = check_tree(only_this);
            ASSERT_FALSE(findings.empty());
            // The finding about the kind has to come first and name this very setting. Others may
            // follow it.
            EXPECT_EQ(findings.front().place, dotted);
            EXPECT_THAT(findings.front().message, ::testing::StartsWith("应为"));
        }
    }
}

struct FixCase {
    const char* toml;
    // The value offered in place of the wrong one, as text even for a number.
    const char* fix;
};

TEST(RulesTest, ALikelyFixIsOfferedForTheCommonMistakes) {
    // Several spellings lead to one answer: UTC+8, GMT+8, UTC+08:00 and CST all give
    // Asia/Shanghai. For the probabilities the fix belongs to the first setting, where the sum is
    // reported: 1 minus 0.35 is 0.65, in place of 0.5.
    const std::vector<FixCase> cases = {
        {"[schedule]\ntime_zone = \"Beijing\"", "Asia/Shanghai"},
        {"[schedule]\ntime_zone = \"北京\"", "Asia/Shanghai"},
        {"[schedule]\ntime_zone = \"Asia/Beijing\"", "Asia/Shanghai"},
        {"[schedule]\ntime_zone = \"CST\"", "Asia/Shanghai"},
        {"[schedule]\ntime_zone = \"UTC+8\"", "Asia/Shanghai"},
        {"[schedule]\ntime_zone = \"GMT+8\"", "Asia/Shanghai"},
        {"[schedule]\ntime_zone = \"UTC+08:00\"", "Asia/Shanghai"},
        {"[schedule]\ntime_zone = \"europe/berlin\"", "Europe/Berlin"},
        {"[schedule]\ntime_zone = \"  Asia/Shanghai \"", "Asia/Shanghai"},
        {"[schedule]\ntime_zone = \"New York\"", "America/New_York"},
        {"[response]\nresponse_mode = \"Heart Flow\"", "heart_flow"},
        {"[response]\nresponse_mode = \"推理\"", "reasoning"},
        {"[response]\nmodel_r1_probability = 0.5\nmodel_v3_probability = 0.35", "0.65"},
        {"[platforms]\nnonebot-qq = \"127.0.0.1:18002/api/message\"",
         "http://127.0.0.1:18002/api/message"},
    };
    for (const FixCase& row : cases) {
        SCOPED_TRACE(row.toml);
        const std::vector<Finding> findings = check_tree(store::parse_toml(row.toml, "case"));
        // Exactly one finding, so that the fix read below belongs to the mistake in the row.
        ASSERT_EQ(findings.size(), 1U);
        EXPECT_EQ(findings[0].fix, row.fix);
    }
}

TEST(RulesTest, AFindingInsideAListBelongsToTheFieldOfTheList) {
    const std::vector<Finding> findings = check_tree(store::parse_toml(
        "[[keywords_reaction.rules]]\nregex = ['(']\n[groups]\ntalk_allowed = [1]", "case"));
    ASSERT_EQ(findings.size(), 2U);
    // The field ends at the outermost list. The bad expression lies deeper, in the first rule's
    // regex, but the path stops at rules and carries no position.
    EXPECT_EQ(findings[0].field, (Path{"keywords_reaction", "rules"}));
    EXPECT_EQ(findings[1].field, (Path{"groups", "talk_allowed"}));
}

TEST(RulesTest, OneSettingsChecksAreItsOwnAndThoseOfRulesThatReadIt) {
    // Wrong in three places on purpose, so that each query below also shows what it leaves out;
    // the time zone CST, for one, must not appear in any of them.
    const Table tree = store::parse_toml(
        "[response]\nmodel_r1_probability = 0.7\nmodel_v3_probability = 1.3\n"
        "[groups]\ntalk_allowed = [571234567]\ntalk_frequency_down = [823456781]\n"
        "[schedule]\ntime_zone = \"CST\"",
        "case");
    // The rule about the sum reads both probabilities, so asking for the second also brings the
    // finding placed at the first: 0.7 + 1.3 = 2. The range error is the setting's own.
    EXPECT_THAT(lines_of(check_setting(tree, {"response", "model_v3_probability"})),
                ElementsAre("response.model_r1_probability: 提醒: response.model_r1_probability 与 "
                            "response.model_v3_probability 之和应为 1，现在是 2",
                            "response.model_v3_probability: 错误: 概率应在 0 到 1 之间"));
    // talk_allowed has no fault itself. The finding sits at talk_frequency_down, whose rule looks
    // its groups up in talk_allowed, so a change to one can alter the findings of the other.
    EXPECT_THAT(lines_of(check_setting(tree, {"groups", "talk_allowed"})),
                ElementsAre("groups.talk_frequency_down[1]: 提醒: 群 823456781 不在 "
                            "groups.talk_allowed 中，机器人本来就不在那里说话"));
    // The setting is absent from the tree, and asking for it gives an empty result.
    EXPECT_THAT(lines_of(check_setting(tree, {"groups", "ban_user_id"})), IsEmpty());
    // As in the whole tree's check, an element that is no group number gets no further advice.
    const Table text_element = store::parse_toml(
        "[groups]\ntalk_allowed = [571234567]\ntalk_frequency_down = [\"823456781\"]", "case");
    // The quoted number is an error of talk_frequency_down alone. It is not compared with
    // talk_allowed, so asking for that list stays silent, although 823456781 is missing from it.
    EXPECT_THAT(lines_of(check_setting(text_element, {"groups", "talk_allowed"})), IsEmpty());
}

TEST(RulesTest, WhatTheFieldsHoldIsCheckedInPlaceOfTheTree) {
    // On its own this tree has no finding, since 0.7 + 0.3 is 1. What appears below therefore
    // comes from the overlay.
    const Table tree = store::parse_toml(
        "[response]\nmodel_r1_probability = 0.7\nmodel_v3_probability = 0.3", "case");
    // The overlay hands out a pointer to this value, so it has to live as long as the overlay is
    // used.
    const ConfigValue typed(0.5);
    // A null pointer means that the field holds nothing of its own and the value in the tree
    // counts.
    const Overlay overlay = [&](const Path& path) -> const ConfigValue* {
        return path == Path{"response", "model_v3_probability"} ? &typed : nullptr;
    };
    // The sum is taken with the typed value: 0.7 from the tree and 0.5 from the overlay give 1.2.
    EXPECT_THAT(lines_of(check_tree(tree, overlay)),
                ElementsAre("response.model_r1_probability: 提醒: response.model_r1_probability 与 "
                            "response.model_v3_probability 之和应为 1，现在是 1.2"));
    // Asks for the first probability while the overlay replaces the second. The one finding shows
    // that the overlay also reaches settings a rule reads besides the one asked for.
    EXPECT_THAT(lines_of(check_setting(tree, {"response", "model_r1_probability"}, overlay)),
                ::testing::SizeIs(1));
}

}  // namespace
}  // namespace velmoro::checks
