/*
 * Holds the wording tables and answers lookups by section key or dotted path. The constant arrays
 * are the source: the plain rows are written out, while the model rows are generated by combining
 * each entry with each setting. Two hash indexes, each built on its first lookup and unchanged
 * afterwards, serve the queries, while the exported tables keep the display order that a hash map
 * would lose. An unknown section falls back to its own key and an unknown setting to an empty
 * text, so lookups do not fail on names missing from the tables.
 */
#include "catalog/catalog.h"

#include <functional>
#include <unordered_map>

namespace velmoro::catalog {

namespace {

using Row = std::pair<std::string_view, std::string_view>;

// Settings outside `model`, in the order of the bot's documentation.
constexpr std::array<Row, 69> PLAIN_DESCRIPTIONS{{
    {"bot.qq", "机器人的QQ号码"},
    {"bot.nickname", "机器人的昵称"},
    {"bot.alias_names", "机器人的别名列表"},
    {"groups.talk_allowed", "允许机器人回复消息的群号列表"},
    {"groups.talk_frequency_down", "降低回复频率的群号列表"},
    {"groups.ban_user_id", "禁止回复和读取消息的QQ号列表"},
    {"personality.personality_core", "人格核心描述，建议20字以内"},
    {"personality.personality_sides", "人格特点列表"},
    {"identity.identity_detail", "身份细节描述列表"},
    {"identity.height", "身高（厘米）"},
    {"identity.weight", "体重（千克）"},
    {"identity.age", "年龄"},
    {"identity.gender", "性别"},
    {"identity.appearance", "外貌特征"},
    {"schedule.enable_schedule_gen", "是否启用日程表生成"},
    {"schedule.prompt_schedule_gen", "日程表生成提示词"},
    {"schedule.schedule_doing_update_interval", "日程表更新间隔（秒）"},
    {"schedule.schedule_temperature", "日程表温度，建议0.3-0.6"},
    {"schedule.time_zone", "时区设置"},
    {"platforms.nonebot-qq", "QQ平台适配器链接"},
    {"response.response_mode", "回复策略（heart_flow：心流，reasoning：推理）"},
    {"response.model_r1_probability", "主要回复模型使用概率"},
    {"response.model_v3_probability", "次要回复模型使用概率"},
    {"heartflow.sub_heart_flow_update_interval", "子心流更新频率（秒）"},
    {"heartflow.sub_heart_flow_freeze_time", "子心流冻结时间（秒）"},
    {"heartflow.sub_heart_flow_stop_time", "子心流停止时间（秒）"},
    {"heartflow.heart_flow_update_interval", "心流更新频率（秒）"},
    {"message.max_context_size", "获取的上下文数量"},
    {"message.emoji_chance", "使用表情包的概率"},
    {"message.thinking_timeout", "思考时间（秒）"},
    {"message.max_response_length", "回答的最大token数"},
    {"message.message_buffer", "是否启用消息缓冲器"},
    {"message.ban_words", "禁用词列表"},
    {"message.ban_msgs_regex", "禁用消息正则表达式列表"},
    {"willing.willing_mode", "回复意愿模式"},
    {"willing.response_willing_amplifier", "回复意愿放大系数"},
    {"willing.response_interested_rate_amplifier", "回复兴趣度放大系数"},
    {"willing.down_frequency_rate", "降低回复频率的群组回复意愿降低系数"},
    {"willing.emoji_response_penalty", "表情包回复惩罚系数"},
    {"emoji.max_emoji_num", "表情包最大数量"},
    {"emoji.max_reach_deletion", "达到最大数量时是否删除表情包"},
    {"emoji.check_interval", "检查表情包的时间间隔"},
    {"emoji.auto_save", "是否保存表情包和图片"},
    {"emoji.enable_check", "是否启用表情包过滤"},
    {"emoji.check_prompt", "表情包过滤要求"},
    {"memory.build_memory_interval", "记忆构建间隔（秒）"},
    {"memory.build_memory_distribution", "记忆构建分布参数"},
    {"memory.build_memory_sample_num", "采样数量"},
    {"memory.build_memory_sample_length", "采样长度"},
    {"memory.memory_compress_rate", "记忆压缩率"},
    {"memory.forget_memory_interval", "记忆遗忘间隔（秒）"},
    {"memory.memory_forget_time", "记忆遗忘时间（小时）"},
    {"memory.memory_forget_percentage", "记忆遗忘比例"},
    {"memory.memory_ban_words", "记忆禁用词列表"},
    {"mood.mood_update_interval", "情绪更新间隔（秒）"},
    {"mood.mood_decay_rate", "情绪衰减率"},
    {"mood.mood_intensity_factor", "情绪强度因子"},
    {"keywords_reaction.enable", "是否启用关键词反应功能"},
    {"chinese_typo.enable", "是否启用中文错别字生成器"},
    {"chinese_typo.error_rate", "单字替换概率"},
    {"chinese_typo.min_freq", "最小字频阈值"},
    {"chinese_typo.tone_error_rate", "声调错误概率"},
    {"chinese_typo.word_replace_rate", "整词替换概率"},
    {"response_spliter.enable_response_spliter", "是否启用回复分割器"},
    {"response_spliter.response_max_length", "回复允许的最大长度"},
    {"response_spliter.response_max_sentence_num", "回复允许的最大句子数"},
    {"remote.enable", "是否启用远程统计"},
    {"experimental.enable_friend_chat", "是否启用好友聊天"},
    {"experimental.pfc_chatting", "是否启用PFC聊天"},
}};

// Every model entry carries the same four settings, so its rows follow from its label:
// llm_normal + provider -> "回复模型提供商".
constexpr std::array<Row, 11> MODEL_LABELS{{
    {"llm_reasoning", "推理模型"},
    {"llm_normal", "回复模型"},
    {"llm_emotion_judge", "表情判断模型"},
    {"llm_topic_judge", "主题判断模型"},
    {"llm_summary_by_topic", "概括模型"},
    {"moderation", "内容审核模型"},
    {"vlm", "图像识别模型"},
    {"embedding", "嵌入模型"},
    {"llm_observation", "观察模型"},
    {"llm_sub_heartflow", "子心流模型"},
    {"llm_heartflow", "心流模型"},
}};

// Each row added here yields one more description for every model entry. The order of these rows
// is the order of the settings within each entry in the exported list.
constexpr std::array<Row, 4> MODEL_SETTING_SUFFIXES{{
    {"name", "名称"},
    {"provider", "提供商"},
    {"pri_in", "输入价格"},
    {"pri_out", "输出价格"},
}};

// Produces the full list in display order: the plain rows first, then the model rows grouped by
// entry. Both the exported vector and the lookup index start from this result, so a row added to
// the arrays reaches both.
std::vector<std::pair<std::string, std::string>> build_descriptions() {
    std::vector<std::pair<std::string, std::string>> rows;
    // The final size is known beforehand, 69 + 11 * 4 = 113 rows, so the vector allocates once and
    // does not move strings while it grows.
    rows.reserve(PLAIN_DESCRIPTIONS.size() + MODEL_LABELS.size() * MODEL_SETTING_SUFFIXES.size());
    for (const auto& [path, description] : PLAIN_DESCRIPTIONS) {
        rows.emplace_back(path, description);
    }
    for (const auto& [entry, label] : MODEL_LABELS) {
        for (const auto& [key, suffix] : MODEL_SETTING_SUFFIXES) {
            // The views must become strings before they can be joined with +. For "embedding" and
            // "name" this gives the path "model.embedding.name" and the text "嵌入模型名称".
            rows.emplace_back("model." + std::string(entry) + "." + std::string(key),
                              std::string(label) + std::string(suffix));
        }
    }
    return rows;
}

// Together with std::equal_to<> as the comparison, the is_transparent marker lets find() take a
// string_view directly. Without either one, each lookup would have to build a temporary
// std::string.
struct TextHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view text) const noexcept {
        // The standard guarantees that a std::string and a string_view with equal characters hash
        // alike, so keys stored as strings are found through views.
        return std::hash<std::string_view>{}(text);
    }
};

using Index = std::unordered_map<std::string, std::string, TextHash, std::equal_to<>>;

const Index& section_index() {
    // A function-local static is initialised once, on the first call, even if several threads
    // arrive together. Later calls only read the map, so no lock is needed.
    static const Index index = [] {
        Index built;
        for (const auto& [key, label] : SECTION_TRANSLATIONS) {
            // emplace keeps the first row when a key occurs twice, so a repeated section key would
            // leave the later label without effect in lookups.
            built.emplace(key, label);
        }
        return built;
    }();
    return index;
}

// Built from the rows themselves rather than from CONFIG_DESCRIPTIONS, so that a lookup made
// while another translation unit is still being initialised never meets an unbuilt vector.
const Index& description_index() {
    static const Index index = [] {
        Index built;
        // The loop keeps the temporary vector alive until it ends, and the non-const reference
        // allows the strings to be moved into the map instead of copied.
        for (auto& [path, description] : build_descriptions()) {
            built.emplace(std::move(path), std::move(description));
        }
        return built;
    }();
    return index;
}

}  // namespace

// constexpr, so the table is filled before any code runs and needs no initialisation order.
constexpr std::array<std::pair<std::string_view, std::string_view>, 20> SECTION_TRANSLATIONS{{
    {"inner", "内部配置"},
    {"bot", "机器人设置"},
    {"groups", "群组设置"},
    {"personality", "人格设置"},
    {"identity", "身份设置"},
    {"schedule", "日程设置"},
    {"platforms", "平台设置"},
    {"response", "回复设置"},
    {"heartflow", "心流设置"},
    {"message", "消息设置"},
    {"willing", "意愿设置"},
    {"emoji", "表情设置"},
    {"memory", "记忆设置"},
    {"mood", "情绪设置"},
    {"keywords_reaction", "关键词反应"},
    {"chinese_typo", "中文错别字"},
    {"response_spliter", "回复分割器"},
    {"remote", "远程设置"},
    {"experimental", "实验功能"},
    {"model", "模型设置"},
}};

// Filled at run time during static initialisation, unlike the constexpr table above. Code that
// runs during another translation unit's initialisation may find it still empty and should call
// get_description instead.
const std::vector<std::pair<std::string, std::string>> CONFIG_DESCRIPTIONS = build_descriptions();

// Returns a copy, so the caller's text does not depend on the index. The match is exact and
// case-sensitive: "bot" has a label, while "Bot" comes back as "Bot".
std::string get_translation(std::string_view section) {
    const auto& index = section_index();
    const auto found = index.find(section);
    return found == index.end() ? std::string(section) : found->second;
}

// The whole path must match. "bot" alone yields an empty text because only settings are listed
// here, not sections.
std::string get_description(std::string_view dotted_path) {
    const auto& index = description_index();
    const auto found = index.find(dotted_path);
    return found == index.end() ? std::string() : found->second;
}

}  // namespace velmoro::catalog
