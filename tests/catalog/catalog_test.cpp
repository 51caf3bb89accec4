/*
 * Holds the catalog's two tables and their lookup functions against fixed texts, against each
 * other and against the sample configuration. Single lookups run as a parameterised table; the
 * table tests then go over the rows for count, order, uniqueness and agreement with the lookups.
 * The sample is read once for its suite and shared by those tests as a constant tree, and a failed
 * read is kept as text and reported by each of them. The last test walks that tree recursively and
 * gathers flags, which show whether the sample still covers the cases the editors need.
 */
#include "catalog/catalog.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <exception>
#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "document/config_value.h"
#include "document/path.h"
#include "document/utf8_text.h"
#include "store/config_files.h"

namespace velmoro::catalog {

using document::ConfigValue;
using document::find_path;
using document::Path;
using document::split_dotted;  // catalog paths hold no key with a "." of its own
using document::Table;
using document::ValueKind;
namespace {

// Searches the table itself, because get_translation answers an unknown key with the key and so
// does not say directly whether the section exists. The comparison is exact, including case.
bool is_catalog_section(std::string_view key) {
    return std::any_of(SECTION_TRANSLATIONS.begin(), SECTION_TRANSLATIONS.end(),
                       [&](const auto& row) { return row.first == key; });
}

struct LookupCase {
    const char* name;
    // A plain function pointer, so that rows for get_translation and get_description can share one
    // table.
    std::string (*lookup)(std::string_view);
    std::string_view input;
    // For an unknown input the two lookups differ: get_translation gives the input back,
    // get_description gives an empty text.
    std::string_view expected;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// LookupCase. Without it a failing case would be printed as raw bytes.
void PrintTo(const LookupCase& c, std::ostream* os) {
    *os << c.name << " (" << c.input << ")";
}

class CatalogLookup : public ::testing::TestWithParam<LookupCase> {};

TEST_P(CatalogLookup, GivesTheCatalogText) {
    const LookupCase& c = GetParam();
    EXPECT_EQ(c.lookup(c.input), c.expected);
}

// The name of each case becomes part of the test's name, so it must be unique and made of letters,
// digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    EdgeCases, CatalogLookup,
    ::testing::Values(
        LookupCase{"KnownSection", get_translation, "bot", "机器人设置"},
        LookupCase{"UnknownSectionIsItsOwnLabel", get_translation, "extra", "extra"},
        LookupCase{"SectionKeysAreCaseSensitive", get_translation, "Bot", "Bot"},
        LookupCase{"EmptySectionKey", get_translation, "", ""},
        LookupCase{"KnownSetting", get_description, "bot.qq", "机器人的QQ号码"},
        LookupCase{"SectionHasNoDescription", get_description, "bot", ""},
        LookupCase{"ModelTableHasNoDescription", get_description, "model.llm_normal", ""},
        LookupCase{"ModelRowFromTheRule", get_description, "model.vlm.pri_out",
                   "图像识别模型输出价格"},
        LookupCase{"DashInKeyLookedUpUnchanged", get_description, "platforms.nonebot-qq",
                   "QQ平台适配器链接"},
        LookupCase{"DashNotTakenForUnderscore", get_description, "platforms.nonebot_qq", ""},
        LookupCase{"PathsAreCaseSensitive", get_description, "Bot.qq", ""},
        LookupCase{"PrefixOfAPathIsNoPath", get_description, "bot.q", ""},
        LookupCase{"LongerPathIsNoPath", get_description, "bot.qq.extra", ""},
        LookupCase{"LastPlainRow", get_description, "experimental.pfc_chatting",
                   "是否启用PFC聊天"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CatalogTables, SectionsAreTheTwentyInDocumentedOrder) {
    ASSERT_EQ(SECTION_TRANSLATIONS.size(), 20U);
    EXPECT_EQ(SECTION_TRANSLATIONS.front().first, "inner");
    EXPECT_EQ(SECTION_TRANSLATIONS.front().second, "内部配置");
    // A check in the middle of the table, which notices a section moved between the first and the
    // last.
    EXPECT_EQ(SECTION_TRANSLATIONS[9].first, "message");
    EXPECT_EQ(SECTION_TRANSLATIONS.back().first, "model");
    EXPECT_EQ(SECTION_TRANSLATIONS.back().second, "模型设置");

    std::set<std::string_view> keys;
    for (const auto& [key, label] : SECTION_TRANSLATIONS) {
        // insert reports false for a key already seen, so a repeated section is named in the
        // failure.
        EXPECT_TRUE(keys.insert(key).second) << "repeated section " << key;
        EXPECT_EQ(get_translation(key), label) << key;
    }
}

TEST(CatalogTables, DescriptionsAreUniqueAndFoundByTheirPath) {
    // The 113 rows are 69 plain ones, at 0 to 68, and 44 model rows from 69 on: 11 models with 4
    // settings each. Adding a plain row moves the border, so this count, the two indexes below and
    // the start row in the next test change together.
    ASSERT_EQ(CONFIG_DESCRIPTIONS.size(), 113U);
    EXPECT_EQ(CONFIG_DESCRIPTIONS.front().first, "bot.qq");
    EXPECT_EQ(CONFIG_DESCRIPTIONS[68].first, "experimental.pfc_chatting");
    EXPECT_EQ(CONFIG_DESCRIPTIONS[69].first, "model.llm_reasoning.name");

    std::set<std::string> paths;
    for (const auto& [path, description] : CONFIG_DESCRIPTIONS) {
        EXPECT_TRUE(paths.insert(path).second) << "repeated path " << path;
        EXPECT_FALSE(description.empty()) << path;
        EXPECT_EQ(get_description(path), description) << path;
        // The first part of the path has to be a labelled section: bot.qq gives bot.
        EXPECT_TRUE(is_catalog_section(split_dotted(path).front())) << path;
    }
}

TEST(CatalogTables, ModelRowsFollowTheRuleInEntryOrder) {
    struct ModelEntry {
        std::string_view key;
        std::string_view label;
    };
    constexpr ModelEntry entries[] = {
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
    };
    constexpr ModelEntry settings[] = {
        {"name", "名称"}, {"provider", "提供商"}, {"pri_in", "输入价格"}, {"pri_out", "输出价格"}};

    // The first model row, directly after the plain ones.
    std::size_t row = 69;
    for (const auto& entry : entries) {
        for (const auto& setting : settings) {
            // The key llm_normal with the setting pri_in gives model.llm_normal.pri_in, and its
            // description is the two labels joined, 回复模型输入价格.
            const std::string path =
                "model." + std::string(entry.key) + "." + std::string(setting.key);
            const std::string description = std::string(entry.label) + std::string(setting.label);
            // Stops before the index leaves the table when rows are missing.
            ASSERT_LT(row, CONFIG_DESCRIPTIONS.size());
            EXPECT_EQ(CONFIG_DESCRIPTIONS[row].first, path);
            EXPECT_EQ(CONFIG_DESCRIPTIONS[row].second, description);
            EXPECT_EQ(get_description(path), description);
            ++row;
        }
    }
    // After 11 times 4 steps row stands at 69 + 44 = 113, so no further row may follow the model
    // rows.
    EXPECT_EQ(row, CONFIG_DESCRIPTIONS.size());
}

// A described table would put an information mark on a group whose own fields are described
// too; the catalog describes single settings only.
TEST(CatalogTables, NoPathIsTheBeginningOfAnother) {
    for (const auto& [outer, unused_outer] : CONFIG_DESCRIPTIONS) {
        // The dot makes this a comparison of whole keys: bot.qq would not count as the beginning
        // of bot.qq_name. It also keeps a path from matching itself, since the prefix is one
        // character longer.
        const std::string prefix = outer + ".";
        for (const auto& [inner, unused_inner] : CONFIG_DESCRIPTIONS) {
            EXPECT_FALSE(inner.starts_with(prefix)) << outer << " begins " << inner;
        }
    }
}

// The sample is what the run command edits and what many tests load, so it has to show every
// kind of editor and everything the catalog can label.
class SampleConfig : public ::testing::Test {
  protected:
    // Runs once before the first test of the suite. A failure is only stored here, so that SetUp
    // can report it for each test by name.
    static void SetUpTestSuite() {
        document::Result<Table> read = store::read_config(VELMORO_EXAMPLES_DIR "/bot_config.toml");
        if (read) {
            sample_ = std::move(read).value();
        } else {
            load_error_ = read.reason();
        }
    }
    static void TearDownTestSuite() { sample_.reset(); }

    // A sample that does not load fails every test here with the reader's description.
    void SetUp() override {
        // A fatal failure in SetUp keeps the test body from running, so sample() is not reached
        // while the optional is empty.
        if (!sample_) {
            GTEST_FAIL() << load_error_;
        }
    }

    // Needs a loaded sample, which SetUp has checked by the time a test body runs.
    static const Table& sample() { return *sample_; }

  private:
    static inline std::optional<Table> sample_;
    static inline std::string load_error_;
};

TEST_F(SampleConfig, HoldsTheCatalogSectionsInCatalogOrder) {
    std::vector<std::string_view> known_in_file;
    bool has_unknown_section = false;
    for (const auto& entry : sample()) {
        if (is_catalog_section(entry.key)) {
            known_in_file.push_back(entry.key);
        } else {
            has_unknown_section = true;
            // Even a section the catalog does not know has to be a table; a plain value at the top
            // level fails here.
            EXPECT_TRUE(entry.value.is_table()) << entry.key;
        }
    }
    std::vector<std::string_view> catalog_order;
    for (const auto& [key, label] : SECTION_TRANSLATIONS) {
        catalog_order.push_back(key);
    }
    // Comparing the whole lists asks for each catalog section once and in catalog order. Unknown
    // sections were left out above, so they may stand between the known ones.
    EXPECT_EQ(known_in_file, catalog_order);
    EXPECT_TRUE(has_unknown_section) << "no section that the catalog does not label";
    ASSERT_FALSE(sample().empty());
    EXPECT_EQ(sample().begin()->key, "inner");
}

TEST_F(SampleConfig, HasTheFormatVersion) {
    const ConfigValue* version = find_path(sample(), {"inner", "version"});
    ASSERT_NE(version, nullptr);
    ASSERT_TRUE(version->is_text());
    EXPECT_EQ(version->as_text(), "1.0.0");
}

TEST_F(SampleConfig, GivesEveryDescribedSettingAPlainValue) {
    for (const auto& [path, description] : CONFIG_DESCRIPTIONS) {
        // A dotted path is split into keys before the search; a null result means that the sample
        // lacks the setting.
        const ConfigValue* value = find_path(sample(), split_dotted(path));
        ASSERT_NE(value, nullptr) << path;
        EXPECT_FALSE(value->is_table()) << path;
    }
    const ConfigValue* mode = find_path(sample(), {"response", "response_mode"});
    ASSERT_NE(mode, nullptr);
    ASSERT_TRUE(mode->is_text());
    EXPECT_EQ(mode->as_text(), "heart_flow");
}

// Walks the sample and records which editors it would get, and whether some setting inside a
// known section lacks a description.
struct SampleSurvey {
    std::set<ValueKind> kinds;
    bool long_text = false;
    bool multi_line_text = false;
    bool undescribed_setting = false;
    // True once a table lies inside an unknown section; the section itself does not count.
    bool nested_table_in_unknown_section = false;

    // An empty path marks the top level, where the section's own key decides whether it is known
    // and in_known_section is ignored. Deeper levels inherit the answer: model is known, so
    // model.vlm and model.vlm.name are treated as known too.
    void walk(const Table& table, const std::string& path, bool in_known_section) {
        for (const auto& [key, value] : table) {
            const std::string full_path = path.empty() ? key : path + "." + key;
            const bool known = path.empty() ? is_catalog_section(key) : in_known_section;
            kinds.insert(value.kind());
            if (value.is_table()) {
                nested_table_in_unknown_section |= !path.empty() && !known;
                walk(value.as_table(), full_path, known);
                // Tables stop here because they have no description by design. Without this,
                // model.llm_normal would count as an undescribed setting.
                continue;
            }
            // Settings at the top level are left out, since they lie in no section.
            undescribed_setting |= known && !path.empty() && get_description(full_path).empty();
            if (value.is_text()) {
                const std::string& text = value.as_text();
                // Counts characters, not bytes: a common Chinese character takes 3 bytes in UTF-8,
                // so 27 of them would already pass 80 bytes. Exactly 80 characters is not yet
                // long.
                long_text |= document::code_point_count(text) > 80;
                multi_line_text |= text.find('\n') != std::string::npos;
            }
        }
    }
};

TEST_F(SampleConfig, ShowsEveryKindOfEditor) {
    SampleSurvey survey;
    survey.walk(sample(), "", false);
    for (const ValueKind kind : {ValueKind::Table, ValueKind::List, ValueKind::Boolean,
                                 ValueKind::Integer, ValueKind::Float, ValueKind::Text}) {
        // The kind is printed as its number, because a scoped enumeration has no stream output of
        // its own.
        EXPECT_TRUE(survey.kinds.contains(kind)) << "no value of kind " << static_cast<int>(kind);
    }
    EXPECT_TRUE(survey.long_text) << "no text over 80 characters";
    EXPECT_TRUE(survey.multi_line_text) << "no text with a line break";
    // The sample must keep at least one setting without a description inside a known section, so
    // describing the last such setting makes this fail.
    EXPECT_TRUE(survey.undescribed_setting) << "every setting has a description";
    EXPECT_TRUE(survey.nested_table_in_unknown_section);
}

}  // namespace
}  // namespace velmoro::catalog
