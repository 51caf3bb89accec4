// Upgrading to a new template: the outcome of each setting by the three-way rules, the tree the
// written file reads back into, and which comments it keeps.

#include "editing/config_upgrade.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "document/text_forms.h"
#include "store/toml_reader.h"
#include "support/scratch_directory.h"
#include "support/toml_documents.h"

namespace velmoro::editing {
namespace {

namespace fs = std::filesystem;
using document::Fingerprint;
using document::Result;
using test_support::read_bytes;
using test_support::ScratchDirectory;

// The temporary stream closes at the end of the statement, so the bytes are on disk before
// anything reads them. Binary mode keeps line endings as given, which the CRLF case depends on.
void write(const fs::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

/// B, U and N as files in a scratch directory, planned.
struct Triple {
    // Must stay the first member: the paths below are initialised from it in declaration order,
    // and it is destroyed after them.
    ScratchDirectory dir{"velmoro-upgrade"};
    fs::path config = dir.path() / "bot_config.toml";
    fs::path tmpl = dir.path() / "new.toml";
    fs::path base = dir.path() / "old.toml";
    fs::path copies = dir.path() / "copies";

    // Arguments come in the order base, user, template. Without a base no file is written for it
    // and no path is passed, so the upgrade can only look for one among the kept copies, and a
    // fresh scratch directory has none.
    Result<UpgradeDraft> prepare(const std::optional<std::string>& b, const std::string& u,
                                 const std::string& n) {
        write(config, u);
        write(tmpl, n);
        if (b) {
            write(base, *b);
        }
        return prepare_upgrade(config, tmpl, b ? std::optional(base) : std::nullopt, copies);
    }
};

// Renders each row in plan order. Since the line shows the result of the current choice, call it
// after choices are changed.
std::vector<std::string> lines_of(const UpgradePlan& plan) {
    std::vector<std::string> lines;
    for (const UpgradeItem& item : plan.items) {
        lines.push_back(item_line(item));
    }
    return lines;
}

/// `needles` stand in `text` in this order.
void expect_in_order(const std::string& text, const std::vector<std::string>& needles) {
    // Moves past each match, so needles cannot overlap, and a needle listed twice must occur
    // twice.
    std::size_t from = 0;
    for (const std::string& needle : needles) {
        const std::size_t at = text.find(needle, from);
        // A fatal assertion leaves only this helper. The calling test goes on, so its later checks
        // still run and report.
        ASSERT_NE(at, std::string::npos)
            << "missing after offset " << from << ": " << needle << "\n--- in ---\n"
            << text;
        from = at + needle.size();
    }
}

// One row of the rule table. The plan is checked as text through items and counts, the written
// file as parsed values through tree, and its comments and layout as raw text through text and
// absent. A base of nullopt also means that the plan must report having none.
struct RuleCase {
    const char* name;
    std::optional<std::string> base;
    std::string user;
    std::string tmpl;
    std::function<void(UpgradePlan&)> choose;  // may be empty: the defaults
    std::vector<std::string> items;            // item_line of each row, in order
    std::string counts;
    std::string tree;                      // what the written file must read into
    std::vector<std::string> text;         // must stand in the written file, in order
    std::vector<std::string> absent = {};  // must not stand in it
};

// V1 and V2 differ only in the version. A case whose template uses V2 while the user has V1 gets
// one more updated-default row, listed first; a case that keeps V1 counts the version as kept
// instead.
const std::string V1 = "[inner]\nversion = \"1.0.0\"\n\n";
const std::string V2 = "[inner]\nversion = \"2.0.0\"\n\n";

// The first case traces the rules as base, user, template. qq 1, 12345, 1 keeps 12345 without a
// row. name is unchanged by the user, so it follows the template. mode a, mine, b changed on both
// sides and is a conflict, by default settled for the user. old is gone, but new_old has its base
// value 3, so it is a possible rename; left untaken, new_old stays 3 and old remains as a comment
// holding 4. legacy is gone and remains as a comment, and mine is the user's own.
std::vector<RuleCase> rule_cases() {
    // Entries of an array of tables are paired by index. In the case that grows and shrinks, the
    // template has only model[0], so model[1], known to the base, is removed and left as comments,
    // while model[2], unknown to the base, is the user's own. The written file closes the gap, and
    // the user's entry becomes the second one. In model[0] the rate went from 1 to 7 for the user
    // and to 2 in the template, hence a conflict.
    return {
        {"every_outcome_once",
         V1 + "[bot]\nqq = 1\nname = \"麦麦\"\nmode = \"a\"\nold = 3\nlegacy = true\n",
         V1 + "[bot]\nqq = 12345\nname = \"麦麦\"\nmode = \"mine\"\nold = 4\nlegacy = true\n"
              "mine = \"x\"\n",
         V2 + "[bot]\n# the account\nqq = 1\n# shown in groups\nname = \"小麦\"\nmode = \"b\"\n"
              "new_old = 3\n# new in 2.0\nfresh = 0.5\n",
         {},
         {"更新默认值: inner.version: 1.0.0 → 2.0.0", "更新默认值: bot.name: 麦麦 → 小麦",
          "冲突: bot.mode: mine → mine", "新增: bot.fresh: （无） → 0.5",
          "可能改名: bot.old: 4 → bot.new_old = 3", "移除: bot.legacy: True → （注释保留）",
          "用户新增: bot.mine: x → x"},
         "保留 1，新增 1，更新默认值 2，移除 1，可能改名 1，冲突 1，用户新增 1",
         V2 + "[bot]\nqq = 12345\nname = \"小麦\"\nmode = \"mine\"\nnew_old = 3\nfresh = 0.5\n"
              "mine = \"x\"\n",
         {"version = \"2.0.0\"", "# the account\nqq = 12345\n",
          "# shown in groups\nname = \"小麦\"", "# new in 2.0\nfresh = 0.5\n", "mine = \"x\"\n",
          "# old = 4\n", "# legacy = true\n"}},
        {"conflict_resolved_to_template_and_rename_taken",
         V1 + "[bot]\nmode = \"a\"\nold = 3\n",
         V1 + "[bot]\nmode = \"mine\"\nold = 4\n",
         V2 + "[bot]\nmode = \"b\"\nnew_old = 3\n",
         [](UpgradePlan& plan) {
             // Rows are addressed by position: row 0 is the version update, so the conflict is row
             // 1. A change in the order of the plan's rows breaks these indexes.
             plan.items[1].choice = UpgradeChoice::Template;
             // Taking the rename carries the user's 4 over to new_old in place of the template's
             // 3. The old key still stays behind as a comment.
             take_renames(plan);
         },
         {"更新默认值: inner.version: 1.0.0 → 2.0.0", "冲突: bot.mode: mine → b",
          "可能改名: bot.old: 4 → bot.new_old = 4"},
         "保留 0，新增 0，更新默认值 1，移除 0，可能改名 1，冲突 1，用户新增 0",
         V2 + "[bot]\nmode = \"b\"\nnew_old = 4\n",
         {"new_old = 4\n", "# old = 4\n"}},
        {"removed_and_own_key_deleted",
         V1 + "[bot]\ngone = 1\n",
         V1 + "[bot]\ngone = 2\nextra = [1, 2]\n",
         V1 + "[bot]\nkept = true\n",
         [](UpgradePlan& plan) {
             for (UpgradeItem& item : plan.items) {
                 // Delete is set on each row, the added one included, and bot.kept must still be
                 // written, as its expected line shows. For the removed and user-added rows it
                 // also suppresses the comment that a removed setting leaves by default, so
                 // neither name may appear anywhere in the file.
                 item.choice = UpgradeChoice::Delete;
             }
         },
         {"新增: bot.kept: （无） → True", "移除: bot.gone: 2 → （删除）",
          "用户新增: bot.extra: [1, 2] → （删除）"},
         "保留 1，新增 1，更新默认值 0，移除 1，可能改名 0，冲突 0，用户新增 1",
         V1 + "[bot]\nkept = true\n",
         {"kept = true\n"},
         {"gone", "extra"}},
        {"kind_change_untouched_follows_template",
         V1 + "[chat]\nlimit = 5\nban = \"x\"\n",
         V1 + "[chat]\nlimit = 5\nban = \"spam\"\n",
         V2 + "[chat]\nlimit = [5, 10]\nban = [\"x\"]\n",
         [](UpgradePlan& plan) { plan.items[2].choice = UpgradeChoice::Converted; },
         {"更新默认值: inner.version: 1.0.0 → 2.0.0", "更新默认值: chat.limit: 5 → [5, 10]",
          "冲突: chat.ban: spam → ['spam']"},
         "保留 0，新增 0，更新默认值 2，移除 0，可能改名 0，冲突 1，用户新增 0",
         V2 + "[chat]\nlimit = [5, 10]\nban = [\"spam\"]\n",
         {"limit = [5, 10]"}},
        {"arrays_of_tables_grow_and_shrink",
         V1 + "[[model]]\nname = \"a\"\nrate = 1\n\n[[model]]\nname = \"b\"\nrate = 1\n",
         V1 + "[[model]]\nname = \"a\"\nrate = 7\n\n[[model]]\nname = \"b\"\nrate = 1\n\n"
              "# my own model\n[[model]]\nname = \"mine\"\nrate = 2\n",
         V1 + "# the models\n[[model]]\nname = \"a\"\nrate = 2\n",
         {},
         {"冲突: model[0].rate: 7 → 7", "移除: model[1].name: b → （注释保留）",
          "移除: model[1].rate: 1 → （注释保留）", "用户新增: model[2].name: mine → mine",
          "用户新增: model[2].rate: 2 → 2"},
         "保留 2，新增 0，更新默认值 0，移除 2，可能改名 0，冲突 1，用户新增 2",
         V1 + "[[model]]\nname = \"a\"\nrate = 7\n\n[[model]]\nname = \"mine\"\nrate = 2\n",
         {"# the models\n[[model]]\nname = \"a\"\nrate = 7\n", "[[model]]\nname = \"mine\"",
          "# model[1].name = \"b\"\n# model[1].rate = 1\n"}},
        {"template_grows_an_array_of_tables",
         V1 + "[[model]]\nname = \"a\"\n",
         V1 + "[[model]]\nname = \"a\"\n",
         V1 + "[[model]]\nname = \"a\"\n\n[[model]]\nname = \"b\"\n",
         {},
         {"新增: model[1].name: （无） → b"},
         "保留 2，新增 1，更新默认值 0，移除 0，可能改名 0，冲突 0，用户新增 0",
         V1 + "[[model]]\nname = \"a\"\n\n[[model]]\nname = \"b\"\n",
         {"name = \"b\""}},
        {"without_base_the_user_keeps_what_differs",
         std::nullopt,
         V1 + "# my note\n[bot]\n# why 12345\nqq = 12345\nold = 1\n",
         V2 + "[bot]\n# the account\nqq = 1\nnew = 2\n",
         {},
         {"更新默认值: inner.version: 1.0.0 → 2.0.0", "新增: bot.new: （无） → 2",
          "用户新增: bot.old: 1 → 1"},
         "保留 1，新增 1，更新默认值 1，移除 0，可能改名 0，冲突 0，用户新增 1",
         V2 + "[bot]\nqq = 12345\nnew = 2\nold = 1\n",
         {"# my note\n[bot]\n", "# the account\n# why 12345\nqq = 12345\n", "new = 2\nold = 1\n"}},
        {"a_whole_section_of_the_user_goes_to_the_end",
         V1 + "[bot]\nqq = 1\n",
         V1 + "[bot]\nqq = 1\n\n[plugin]\non = true\n",
         V1 + "[bot]\nqq = 1\n",
         {},
         {"用户新增: plugin.on: True → True"},
         "保留 2，新增 0，更新默认值 0，移除 0，可能改名 0，冲突 0，用户新增 1",
         V1 + "[bot]\nqq = 1\n\n[plugin]\non = true\n",
         {"[bot]\nqq = 1\n", "[plugin]\non = true\n"}},
        {"crlf_template_and_a_table_of_dotted_keys",
         std::nullopt,
         V1 + "[bot]\nqq = 1\nmine = 2\nplugin.on = true\nplugin.mode = \"x\"\n",
         "[inner]\r\nversion = \"1.0.0\"\r\n\r\n[bot]\r\nqq = 1\r\nplugin.on = true\r\n",
         {},
         {"用户新增: bot.plugin.mode: x → x", "用户新增: bot.mine: 2 → 2"},
         "保留 3，新增 0，更新默认值 0，移除 0，可能改名 0，冲突 0，用户新增 2",
         V1 + "[bot]\nqq = 1\nplugin.on = true\nmine = 2\nplugin.mode = \"x\"\n",
         {"plugin.on = true\r\nplugin.mode = \"x\"\r\nmine = 2\r\n"}},
    };
}

class UpgradeRules : public testing::TestWithParam<RuleCase> {};

// The order matters: choices are made on the draft's plan first, because both the row lines and
// the written text are derived from it. Counts describe the kind of each row and not the choice,
// so a conflict settled for the template is still counted as a conflict.
TEST_P(UpgradeRules, PlansWritesAndKeepsComments) {
    const RuleCase& rule = GetParam();
    Triple files;
    Result<UpgradeDraft> draft = files.prepare(rule.base, rule.user, rule.tmpl);
    ASSERT_TRUE(draft) << draft.reason();
    // Rows without a choice function hold an empty std::function, and calling an empty one throws.
    if (rule.choose) {
        rule.choose(draft.value().plan);
    }
    EXPECT_EQ(lines_of(draft.value().plan), rule.items);
    EXPECT_EQ(counts_text(draft.value().plan), rule.counts);
    EXPECT_EQ(draft.value().plan.has_base, rule.base.has_value());

    Result<UpgradeText> text = upgraded_text(draft.value());
    ASSERT_TRUE(text) << text.reason();
    // An empty value means that the template's layout could be kept. The test with a table header
    // in place of a value expects the opposite.
    EXPECT_EQ(text.value().layout_lost, "");
    // Both sides are parsed before comparing, so comments, spacing and line endings play no part:
    // the CRLF case is compared with a tree written with plain line feeds. The raw-text checks
    // below cover what parsing drops.
    EXPECT_EQ(document::snapshot_text(store::parse_toml(text.value().after, "after")),
              document::snapshot_text(store::parse_toml(rule.tree, "expected")))
        << text.value().after;
    expect_in_order(text.value().after, rule.text);
    for (const std::string& absent : rule.absent) {
        EXPECT_EQ(text.value().after.find(absent), std::string::npos) << text.value().after;
    }
}

// The case name becomes part of the test name, so it must be unique and contain only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Triples, UpgradeRules, testing::ValuesIn(rule_cases()),
                         [](const auto& info) { return std::string(info.param.name); });

/// `text` with `from` replaced by `to`, which must be there.
std::string edited(std::string text, const std::string& from, const std::string& to) {
    // Only the first occurrence is replaced, so the text to look for must be long enough to pick
    // the intended place. That is why the version edit includes its quotes and number, and why
    // many edits include the line end.
    const std::size_t at = text.find(from);
    if (at == std::string::npos) {
        // Fatal assertions need a function returning void. This one returns a string, so it
        // records the failure and hands the text back unchanged.
        ADD_FAILURE() << "not in the sample: " << from;
        return text;
    }
    return text.replace(at, from.size(), to);
}

// The sample is the base, and both other files are made from it by text edits. The plan must
// therefore find exactly the edits listed here, in a file of realistic size. Changing a quoted
// line in the sample means changing it here too.
TEST(ConfigUpgrade, TheSampleFollowsAHandMadeReleaseKeepingWhatTheOperatorChanged) {
    const std::string sample = read_bytes(fs::path(VELMORO_EXAMPLES_DIR) / "bot_config.toml");
    ASSERT_FALSE(sample.empty());
    // The operator's file: two values changed, a comment and a key of their own, a model of
    // their own. What they changed the written file must hold too, but for their comment.
    const std::vector<std::pair<std::string, std::string>> own = {
        {"nickname = \"小墨\"", "nickname = \"阿墨\""},
        {"max_context_size = 15", "max_context_size = 30"},
        {"emoji_chance = 0.2", "# 群里太吵，调小一点\nemoji_chance = 0.1"},
        {"mood_intensity_factor = 0.7\n", "mood_intensity_factor = 0.7\nmood_custom = 2\n"},
        {"[model.llm_reasoning]",
         "[model.my_local]\nname = \"qwen-local\"\nprovider = \"LOCAL\"\n\n[model.llm_reasoning]"},
    };
    // Each edit works on the result of the one before. The order of the pairs is free as long as
    // no replacement introduces the text that a later pair looks for.
    std::string user = sample;
    for (const auto& [from, to] : own) {
        user = edited(user, from, to);
    }
    // The release: three added, two removed, one renamed, two defaults moved, comments changed.
    std::string release = edited(sample, "version = \"1.0.0\"", "version = \"1.1.0\"");
    release =
        edited(release, "max_retry = 3\n", "max_retry = 3\n# 重试间隔（秒）\nretry_delay = 5\n");
    release = edited(release, "word_replace_rate = 0.006\n",
                     "word_replace_rate = 0.006\nenable_punct = false\n");
    release = edited(release, "memory_compress_rate = 0.1\n",
                     "memory_compress_rate = 0.1\nmemory_merge = true\n");
    // The two removed settings are ones the operator left alone. They must still survive as
    // commented lines, which the ordered search further down checks.
    release = edited(release, "emoji_response_penalty = 0.1\n", "");
    release = edited(release, "sub_heart_flow_stop_time = 500\n", "");
    // The key changes and the value stays 100, so the plan must report one possible rename and not
    // a removal plus an addition.
    release = edited(release, "response_max_length = 100", "response_max_chars = 100");
    release = edited(release, "thinking_timeout = 120", "thinking_timeout = 60");
    release = edited(release, "mood_decay_rate = 0.95", "mood_decay_rate = 0.9");
    // Only a comment changes here. It adds nothing to the counts, yet the written file must carry
    // the new wording.
    release = edited(release, "# 只在下面这些群里说话", "# 只在这些群里发言");

    Triple files;
    Result<UpgradeDraft> draft = files.prepare(sample, user, release);
    ASSERT_TRUE(draft) << draft.reason();
    // Updated defaults are the version, thinking_timeout and mood_decay_rate. Added are
    // retry_delay, enable_punct and memory_merge. The user's own three are mood_custom and the
    // name and provider of the local model, since rows are counted per setting and not per table.
    // There is no conflict because the release leaves alone the three values the operator changed.
    // The kept count depends on the number of settings in the sample and moves when one is added
    // there.
    EXPECT_EQ(counts_text(draft.value().plan),
              "保留 125，新增 3，更新默认值 3，移除 2，可能改名 1，冲突 0，用户新增 3");
    Result<UpgradeText> text = upgraded_text(draft.value());
    ASSERT_TRUE(text) << text.reason();
    EXPECT_EQ(text.value().layout_lost, "");
    const std::string& after = text.value().after;

    // The release with every value the operator changed and every key of their own.
    std::string intended = release;
    // Applying the operator's edits straight to the release gives the expected tree without using
    // the upgrade code. This works because no release edit touches a text that these pairs search
    // for.
    for (const auto& [from, to] : own) {
        intended = edited(intended, from, to);
    }
    EXPECT_EQ(document::snapshot_text(store::parse_toml(after, "after")),
              document::snapshot_text(store::parse_toml(intended, "intended")));
    // The needles follow their positions in the file, top to bottom. They mix release comments,
    // the operator's comment, changed values and retired settings, so one that was kept but moved
    // to the wrong section fails as well.
    expect_in_order(
        after,
        {"# 小墨机器人的配置文件", "version = \"1.1.0\"", "# 只在这些群里发言\ntalk_allowed",
         "# 重试间隔（秒）\nretry_delay = 5", "# sub_heart_flow_stop_time = 500\n",
         "# 群里太吵，调小一点\nemoji_chance = 0.1", "thinking_timeout = 60",
         "# emoji_response_penalty = 0.1\n", "mood_custom = 2\n", "response_max_chars = 100\n",
         "# response_max_length = 100\n", "# 调试用，平时不用改\n[debug]"});
    // The operator never edited this comment, so their copy of the old wording must give way to
    // the release's instead of standing beside it.
    EXPECT_EQ(after.find("只在下面这些群里说话"), std::string::npos);
}

// Walks one upgrade from plan to file, then plans again and finally undoes it. Each step uses the
// files left by the one before, so the order is fixed.
TEST(ConfigUpgrade, SecondRunHasNothingToDoAndTheKeptTemplateServesAsBase) {
    Triple files;
    const std::string n = V2 + "[bot]\nqq = 1\nname = \"小麦\"\n";
    Result<UpgradeDraft> first = files.prepare(V1 + "[bot]\nqq = 1\n", V1 + "[bot]\nqq = 99\n", n);
    ASSERT_TRUE(first);
    EXPECT_FALSE(first.value().plan.up_to_date);
    Result<UpgradeText> text = upgraded_text(first.value());
    ASSERT_TRUE(text);
    // Must be read before applying, which overwrites the file. The backup and the undone file are
    // both compared with these bytes.
    const std::string before = read_bytes(files.config);
    Result<AppliedUpgrade> applied =
        apply_upgrade(files.config, first.value(), text.value(), files.copies);
    ASSERT_TRUE(applied) << applied.reason();
    EXPECT_EQ(read_bytes(files.config), text.value().after);
    EXPECT_EQ(read_bytes(applied.value().backup), before);

    // Without --base, the copy kept of 2.0.0 is the base now.
    Result<UpgradeDraft> second =
        prepare_upgrade(files.config, files.tmpl, std::nullopt, files.copies);
    ASSERT_TRUE(second);
    // The user's file now holds version 2.0.0, qq 99 and the added name. Against the kept copy, qq
    // is 1 in base and template alike, so 99 is simply kept, and the rest is equal everywhere. No
    // row remains, and has_base is true although no base path was passed.
    EXPECT_TRUE(second.value().plan.up_to_date);
    EXPECT_TRUE(second.value().plan.has_base);
    EXPECT_TRUE(second.value().plan.items.empty());

    // Undo takes the backup path that applying returned and restores the file byte for byte,
    // comments included.
    ASSERT_TRUE(undo_upgrade(files.config, applied.value().backup));
    EXPECT_EQ(read_bytes(files.config), before);
}

TEST(ConfigUpgrade, WhereTheTemplateHasNoPlaceForAValueTheWholeFileIsWrittenRight) {
    // The operator's number where the new release has a table made by a header.
    Triple files;
    // sub is 1 in the base and 2 for the user, while the template has a table under that name,
    // made by its own header. A number and a table cannot share the key, so the value cannot be
    // put into the template's text.
    Result<UpgradeDraft> draft =
        files.prepare(V1 + "[bot]\nsub = 1\ngone = 1\n", V1 + "[bot]\nsub = 2\ngone = 1\n",
                      V2 + "# the release\n[bot.sub]\nx = 1\n");
    ASSERT_TRUE(draft);
    Result<UpgradeText> text = upgraded_text(draft.value());
    ASSERT_TRUE(text) << text.reason();
    // The text is still produced, but this non-empty value tells the caller that the template's
    // layout was given up.
    EXPECT_NE(text.value().layout_lost, "");
    // The user's 2 wins over the whole table, so x from the template is absent, while the version
    // still moves to 2.0.0.
    EXPECT_EQ(document::snapshot_text(store::parse_toml(text.value().after, "after")),
              document::snapshot_text(store::parse_toml(V2 + "[bot]\nsub = 2\n", "expected")));
    // The removed setting is still kept as a comment, here under its full path bot.gone, where the
    // cases that keep the layout write just the key.
    EXPECT_NE(text.value().after.find("# bot.gone = 1\n"), std::string::npos) << text.value().after;
}

TEST(ConfigUpgrade, AFileThatDoesNotReadIsRefusedWithItsName) {
    Triple files;
    // The section header lacks its closing bracket, so the user's file cannot be parsed.
    // Preparation must return a failed result whose reason names that file, so that the operator
    // can tell which of the inputs to mend.
    Result<UpgradeDraft> draft = files.prepare(std::nullopt, V1 + "[bot\n", V2);
    ASSERT_FALSE(draft);
    EXPECT_NE(draft.reason().find("bot_config.toml"), std::string::npos) << draft.reason();
    EXPECT_FALSE(prepare_upgrade(files.config, files.dir.path() / "missing.toml", std::nullopt,
                                 files.copies));
}

}  // namespace
}  // namespace velmoro::editing
