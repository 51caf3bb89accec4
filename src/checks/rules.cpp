/*
 * Builds the one table that decides which settings count as wrong or doubtful. Each row joins a
 * pattern, a level and a message with a test, which a factory makes from the row's own limits. No
 * value is judged while the table is built: the tests run later, when a walk over a configuration
 * meets a value the pattern matches. Rows for the same value depend on their order, because an
 * Error silences the rows after it while a Warning lets them speak. Callers share the finished
 * table and cannot change it.
 */
#include "checks/rules.h"

#include "checks/time_zone.h"
#include "checks/value_tests.h"

namespace velmoro::checks {

namespace {

// The test supplies both texts, the wanted kind first and the present one second, so kind_is has
// to report them in that order. A text it left out would show as a gap in the sentence, since
// message_of fills a missing one with nothing.
constexpr std::string_view KIND = "应为{0}，现在是{1}";
// Every list of regular expressions is read alike.
constexpr std::string_view GLOB_NOT_REGEX =
    "正则表达式有误（{0}，在{1}）：这像是文件通配符，正则表达式中任意字符要写 .*";
// Stands after GLOB_NOT_REGEX for the same elements, and both are Errors, so an element gets one
// of the two messages at most. With the order swapped, a wildcard such as *.png, which does not
// compile as a regular expression, would get this general message and lose the hint about writing
// .* instead. Both sentences take the reason as {0} and the position as {1}, so the two tests must
// report their texts in the same order.
constexpr std::string_view REGEX_BROKEN = "正则表达式有误：{0}，在{1}";

/// A setting that must hold the kind it has in the sample configuration.
Rule kind_row(std::string_view pattern, Kind kind) {
    // The level has to be Error: when bot.qq fails its kind, qq_number is not run on it, and when
    // a list or table fails, nothing inside it is visited. Tests further down can therefore rely
    // on the kind where such a row exists. Some values have none, such as the elements of
    // groups.talk_allowed or a key of platforms other than nonebot-qq, so their tests must cope
    // with any kind. The pattern is kept as a view, not copied, so pass a string literal.
    return {pattern, Level::Error, KIND, kind_is(kind)};
}

// Rows for one setting run from the gravest to the mildest. A schedule_temperature of 2.5 fails
// the range 0 to 2 and stops there; 0.8 passes it and gets the advice about 0.3 to 0.6; 0.5 passes
// both. With the advice first, 2.5 would be given both messages. Warnings do not stop each other,
// so a group in talk_frequency_down can be called a repeat and also be reported as absent from
// talk_allowed. The time zone and link rows are all Errors, so the first that fails is the only
// one shown, and zone_known comes last as the general answer.
std::vector<Rule> build_rules() {
    // A row whose test looks at a second setting names it twice: once for the factory, once in the
    // list at the end. check_setting goes by that list alone. If response.model_v3_probability
    // were missing from it, editing that setting would not bring up the warning about the sum,
    // which belongs to response.model_r1_probability. With 0.7 and 0.3 the sum row has nothing to
    // say; change the second to 0.2 and the warning must appear on the first. A new pattern has to
    // begin with a plain section name, because rules are looked up by it, and a message can number
    // its texts only from {0} to {9}.
    return {
        // --- Kinds, as in the sample configuration: every setting the catalog describes and
        // every other one a rule below names ---
        kind_row("bot.qq", Kind::Number),
        kind_row("bot.nickname", Kind::Text),
        kind_row("bot.alias_names", Kind::List),
        kind_row("groups.talk_allowed", Kind::List),
        kind_row("groups.talk_frequency_down", Kind::List),
        kind_row("groups.ban_user_id", Kind::List),
        kind_row("personality.personality_core", Kind::Text),
        kind_row("personality.personality_sides", Kind::List),
        kind_row("identity.identity_detail", Kind::List),
        kind_row("identity.height", Kind::Number),
        kind_row("identity.weight", Kind::Number),
        kind_row("identity.age", Kind::Number),
        kind_row("identity.gender", Kind::Text),
        kind_row("identity.appearance", Kind::Text),
        kind_row("schedule.enable_schedule_gen", Kind::Boolean),
        kind_row("schedule.prompt_schedule_gen", Kind::Text),
        kind_row("schedule.schedule_doing_update_interval", Kind::Number),
        kind_row("schedule.schedule_temperature", Kind::Number),
        kind_row("schedule.time_zone", Kind::Text),
        kind_row("platforms.nonebot-qq", Kind::Text),
        kind_row("response.response_mode", Kind::Text),
        kind_row("response.model_r1_probability", Kind::Number),
        kind_row("response.model_v3_probability", Kind::Number),
        kind_row("heartflow.sub_heart_flow_update_interval", Kind::Number),
        kind_row("heartflow.sub_heart_flow_freeze_time", Kind::Number),
        kind_row("heartflow.sub_heart_flow_stop_time", Kind::Number),
        kind_row("heartflow.heart_flow_update_interval", Kind::Number),
        kind_row("message.max_context_size", Kind::Number),
        kind_row("message.emoji_chance", Kind::Number),
        kind_row("message.thinking_timeout", Kind::Number),
        kind_row("message.max_response_length", Kind::Number),
        kind_row("message.message_buffer", Kind::Boolean),
        kind_row("message.ban_words", Kind::List),
        kind_row("message.ban_msgs_regex", Kind::List),
        kind_row("willing.willing_mode", Kind::Text),
        kind_row("willing.response_willing_amplifier", Kind::Number),
        kind_row("willing.response_interested_rate_amplifier", Kind::Number),
        kind_row("willing.down_frequency_rate", Kind::Number),
        kind_row("willing.emoji_response_penalty", Kind::Number),
        kind_row("emoji.max_emoji_num", Kind::Number),
        kind_row("emoji.max_reach_deletion", Kind::Boolean),
        kind_row("emoji.check_interval", Kind::Number),
        kind_row("emoji.auto_save", Kind::Boolean),
        kind_row("emoji.enable_check", Kind::Boolean),
        kind_row("emoji.check_prompt", Kind::Text),
        kind_row("memory.build_memory_interval", Kind::Number),
        kind_row("memory.build_memory_distribution", Kind::List),
        kind_row("memory.build_memory_sample_num", Kind::Number),
        kind_row("memory.build_memory_sample_length", Kind::Number),
        kind_row("memory.memory_compress_rate", Kind::Number),
        kind_row("memory.forget_memory_interval", Kind::Number),
        kind_row("memory.memory_forget_time", Kind::Number),
        kind_row("memory.memory_forget_percentage", Kind::Number),
        kind_row("memory.memory_ban_words", Kind::List),
        kind_row("mood.mood_update_interval", Kind::Number),
        kind_row("mood.mood_decay_rate", Kind::Number),
        kind_row("mood.mood_intensity_factor", Kind::Number),
        kind_row("keywords_reaction.enable", Kind::Boolean),
        kind_row("chinese_typo.enable", Kind::Boolean),
        kind_row("chinese_typo.error_rate", Kind::Number),
        kind_row("chinese_typo.min_freq", Kind::Number),
        kind_row("chinese_typo.tone_error_rate", Kind::Number),
        kind_row("chinese_typo.word_replace_rate", Kind::Number),
        kind_row("response_spliter.enable_response_spliter", Kind::Boolean),
        kind_row("response_spliter.response_max_length", Kind::Number),
        kind_row("response_spliter.response_max_sentence_num", Kind::Number),
        kind_row("remote.enable", Kind::Boolean),
        kind_row("experimental.enable_friend_chat", Kind::Boolean),
        kind_row("experimental.pfc_chatting", Kind::Boolean),
        kind_row("response.model_r1_probability", Kind::Number),
        kind_row("response.model_v3_probability", Kind::Number),
        kind_row("keywords_reaction.rules", Kind::List),
        kind_row("keywords_reaction.rules[]", Kind::Table),
        kind_row("keywords_reaction.rules[].regex", Kind::List),
        kind_row("keywords_reaction.rules[].regex[]", Kind::Text),
        kind_row("message.ban_msgs_regex[]", Kind::Text),
        kind_row("model.*", Kind::Table),
        kind_row("model.*.name", Kind::Text),
        kind_row("model.*.provider", Kind::Text),
        kind_row("model.*.pri_in", Kind::Number),
        kind_row("model.*.pri_out", Kind::Number),
        kind_row("model.*.temp", Kind::Number),

        // --- QQ and group numbers ---
        {"bot.qq", Level::Error, "QQ号应为 5 到 11 位的正整数", qq_number()},
        {"groups.talk_allowed[]", Level::Error, "群号应为 5 到 11 位的正整数，不加引号",
         qq_number()},
        {"groups.talk_allowed[]", Level::Warning, "与第 {0} 项重复", duplicate()},
        {"groups.talk_frequency_down[]", Level::Error, "群号应为 5 到 11 位的正整数，不加引号",
         qq_number()},
        {"groups.talk_frequency_down[]", Level::Warning, "与第 {0} 项重复", duplicate()},
        {"groups.talk_frequency_down[]",
         Level::Warning,
         "群 {0} 不在 groups.talk_allowed 中，机器人本来就不在那里说话",
         not_in_list("groups.talk_allowed"),
         {"groups.talk_allowed"}},
        {"groups.ban_user_id[]", Level::Error, "QQ号应为 5 到 11 位的正整数，不加引号",
         qq_number()},
        {"groups.ban_user_id[]", Level::Warning, "与第 {0} 项重复", duplicate()},

        // --- Probabilities and rates ---
        {"response.model_r1_probability", Level::Error, "概率应在 0 到 1 之间", between(0, 1)},
        {"response.model_v3_probability", Level::Error, "概率应在 0 到 1 之间", between(0, 1)},
        {"response.model_r1_probability",
         Level::Warning,
         "response.model_r1_probability 与 response.model_v3_probability 之和应为 1，现在是 {0}",
         sums_to_one_with("response.model_v3_probability"),
         {"response.model_v3_probability"}},
        {"message.emoji_chance", Level::Error, "概率应在 0 到 1 之间", between(0, 1)},
        {"chinese_typo.error_rate", Level::Error, "概率应在 0 到 1 之间", between(0, 1)},
        {"chinese_typo.tone_error_rate", Level::Error, "概率应在 0 到 1 之间", between(0, 1)},
        {"chinese_typo.word_replace_rate", Level::Error, "概率应在 0 到 1 之间", between(0, 1)},
        {"memory.memory_compress_rate", Level::Error, "比例应在 0 到 1 之间", between(0, 1)},
        {"memory.memory_forget_percentage", Level::Error, "比例应在 0 到 1 之间", between(0, 1)},
        {"mood.mood_decay_rate", Level::Error, "衰减率应在 0 到 1 之间", between(0, 1)},

        // --- Durations and counts ---
        {"schedule.schedule_doing_update_interval", Level::Error, "时间间隔应大于 0", above(0)},
        {"heartflow.sub_heart_flow_update_interval", Level::Error, "时间间隔应大于 0", above(0)},
        {"heartflow.sub_heart_flow_freeze_time", Level::Error, "时间应大于 0", above(0)},
        {"heartflow.sub_heart_flow_stop_time", Level::Error, "时间应大于 0", above(0)},
        {"heartflow.heart_flow_update_interval", Level::Error, "时间间隔应大于 0", above(0)},
        {"message.thinking_timeout", Level::Error, "时间应大于 0", above(0)},
        {"emoji.check_interval", Level::Error, "时间间隔应大于 0", above(0)},
        {"memory.build_memory_interval", Level::Error, "时间间隔应大于 0", above(0)},
        {"memory.forget_memory_interval", Level::Error, "时间间隔应大于 0", above(0)},
        {"memory.memory_forget_time", Level::Error, "时间应大于 0", above(0)},
        {"mood.mood_update_interval", Level::Error, "时间间隔应大于 0", above(0)},
        {"message.max_context_size", Level::Error, "数量应大于 0", above(0)},
        {"message.max_response_length", Level::Error, "数量应大于 0", above(0)},
        {"emoji.max_emoji_num", Level::Error, "数量应大于 0", above(0)},
        {"memory.build_memory_sample_num", Level::Error, "数量应大于 0", above(0)},
        {"memory.build_memory_sample_length", Level::Error, "长度应大于 0", above(0)},
        {"response_spliter.response_max_length", Level::Error, "长度应大于 0", above(0)},
        {"response_spliter.response_max_sentence_num", Level::Error, "数量应大于 0", above(0)},
        {"chinese_typo.min_freq", Level::Error, "不能小于 0", at_least(0)},

        // --- A plausible person ---
        {"identity.height", Level::Warning, "身高通常在 50 到 250 厘米之间", between(50, 250)},
        {"identity.weight", Level::Warning, "体重通常在 10 到 300 千克之间", between(10, 300)},
        {"identity.age", Level::Warning, "年龄通常在 0 到 150 岁之间", between(0, 150)},

        // --- Temperatures, and the descriptions' own advice ---
        {"schedule.schedule_temperature", Level::Error, "温度应在 0 到 2 之间", between(0, 2)},
        {"schedule.schedule_temperature", Level::Warning, "建议在 0.3 到 0.6 之间",
         between(0.3, 0.6)},
        {"model.*.temp", Level::Error, "温度应在 0 到 2 之间", between(0, 2)},
        {"personality.personality_core", Level::Warning, "建议20字以内，现在是 {0} 字",
         at_most_characters(20)},

        // --- The time zone ---
        {"schedule.time_zone", Level::Error, "时区名中不能有空格", zone_without_spaces()},
        {"schedule.time_zone", Level::Error,
         "这是时差或时区缩写，不是时区名；时区名写成“地区/城市”，如 Asia/Shanghai",
         zone_not_offset()},
        {"schedule.time_zone", Level::Error, "没有这个时区名；中国的时区名是 Asia/Shanghai",
         zone_china_name()},
        {"schedule.time_zone", Level::Error, "时区名区分大小写，应写作 {0}", zone_case()},
        {"schedule.time_zone", Level::Error, "时区名要写成“地区/城市”，应写作 {0}", zone_area()},
        {"schedule.time_zone", Level::Error,
         "未知的时区：应为 /usr/share/zoneinfo 中“地区/城市”形式的名称，如 Asia/Shanghai",
         zone_known()},

        // --- Links ---
        {"platforms.*", Level::Error, "链接应以 http://、https://、ws:// 或 wss:// 开头",
         link_scheme()},
        {"platforms.*", Level::Error, "链接中缺少主机名，如 127.0.0.1", link_host()},
        {"platforms.*", Level::Error, "端口应在 1 到 65535 之间", link_port()},
        {"platforms.*", Level::Error, "不是有效的链接：其中有空格或链接中不能有的字符",
         link_readable()},

        // --- Choices ---
        {"response.response_mode", Level::Error, "应为 heart_flow（心流）或 reasoning（推理）",
         one_of({{"heart_flow", {"心流"}}, {"reasoning", {"推理"}}})},

        // --- Regular expressions ---
        {"message.ban_msgs_regex[]", Level::Error, GLOB_NOT_REGEX, glob_not_regex()},
        {"message.ban_msgs_regex[]", Level::Error, REGEX_BROKEN, regex_compiles()},
        {"keywords_reaction.rules[].regex[]", Level::Error, GLOB_NOT_REGEX, glob_not_regex()},
        {"keywords_reaction.rules[].regex[]", Level::Error, REGEX_BROKEN, regex_compiles()},

        // --- Not empty ---
        {"bot.nickname", Level::Error, "昵称不能为空", not_blank()},
        {"model.*.name", Level::Error, "模型名称不能为空", not_blank()},
        {"model.*.provider", Level::Error, "提供商不能为空", not_blank()},
        {"model.*.pri_in", Level::Error, "价格不能为负数", at_least(0)},
        {"model.*.pri_out", Level::Error, "价格不能为负数", at_least(0)},
        {"message.ban_words[]", Level::Warning, "与第 {0} 项重复", duplicate()},
    };
}

}  // namespace

// Each call returns the same table, and its rows never move. The index in run_checks.cpp relies on
// this: it keeps pointers to the rows instead of copies.
const std::vector<Rule>& rules() {
    // Built on the first call, and only once even if several threads arrive together. A table at
    // namespace scope could still be empty when the start-up code of another source file asked for
    // it.
    static const std::vector<Rule> table = build_rules();
    return table;
}

}  // namespace velmoro::checks
