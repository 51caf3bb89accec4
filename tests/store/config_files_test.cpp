// The configuration file store on temporary directories: where the file is found, what the
// console says when it cannot be loaded, backups that never lose a text, and saves that leave
// the file as it was whenever they fail.

#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <optional>
#include <set>
#include <string>
#include <system_error>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "file_size_limit.h"
#include "hostile_files.h"
#include "store/atomic_file.h"
#include "store/config_files.h"
#include "store/reason_text.h"
#include "store/toml_writer.h"
#include "support/scratch_directory.h"

namespace velmoro::store {

using document::Fingerprint;
using document::fingerprint_of;
using document::Result;

using document::identical;
using document::List;
using document::MAX_NESTING;
using document::Table;
namespace {

using test_support::FileSizeLimit;
using testing::HasSubstr;
using testing::StartsWith;

// Reads the bytes as they are, without the store's UTF-8 check, so it also serves for files the
// store refuses. A file that cannot be opened comes back as an empty string.
std::string contents(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Replaces whatever the file held. The stream is a temporary that closes at the end of the
// statement, so the bytes are in place before the next line runs. The parent directory must exist
// already.
void put(const fs::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

// Looks at one level and takes files and directories alike. Directory iteration has no defined
// order; the set sorts the names, so tests can compare a whole directory with one expected value.
std::set<std::string> names_in(const fs::path& directory) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(directory)) {
        names.insert(entry.path().filename().string());
    }
    return names;
}

/// A fresh directory per test holding X/config/, the layout of a bot's installation.
class StoreTest : public testing::Test {
  protected:
    // Neither the configuration file nor the backup directory is made here. Several tests depend
    // on that: they check that a call left `old_dir_` absent, or put a plain file in its place.
    void SetUp() override {
        dir_ = scratch_.path();
        fs::create_directory(dir_ / "config");
        config_ = dir_ / "config" / "bot_config.toml";
        old_dir_ = dir_ / "config" / "old";
    }

    // Declared ahead of the paths taken from it and therefore destroyed after them. gtest builds a
    // new fixture object for each test, so no test sees another's files.
    velmoro::test_support::ScratchDirectory scratch_{"velmoro-store"};
    fs::path dir_;
    fs::path config_;
    fs::path old_dir_;
};

TEST_F(StoreTest, TextFileMustBeWellFormedUtf8) {
    put(config_, "机器人 = \"🤖\"\n\xc2\x80\xef\xbf\xbf\xf4\x8f\xbf\xbf");
    EXPECT_EQ(read_text_file(config_), contents(config_));

    struct Case {
        std::string bytes;
        int offset;
    };
    const Case cases[] = {
        {"ab\xff", 2},                // a byte that never occurs in UTF-8
        {"\x80", 0},                  // a continuation without a lead
        {"\xc0\x80", 0},              // overlong NUL
        {"x\xe0\x80\x80", 1},         // overlong three-byte form
        {"\xed\xa0\x80", 0},          // a surrogate
        {"\xf4\x90\x80\x80", 0},      // above U+10FFFF
        {"好\xe5\xa5", 3},            // cut off at the end of the file
        {"\xe5\xa5x", 0},             // cut off in the middle
        {"\xf8\x88\x80\x80\x80", 0},  // five-byte form
        {"# 中文\n\xb1\xbe", 9},      // GBK text after valid UTF-8
        // TOML but for the bytes, which the loaders leave to toml++ to refuse
        {"s = \"\xed\xa0\x80\"\n", 5},    // a surrogate in a text
        {"# \xc0\x80\nx = 1\n", 2},       // overlong NUL in a comment
        {"'\xf4\x90\x80\x80' = 1\n", 1},  // above U+10FFFF in a key
        {"[bot\nqq = \"\xff\"\n", 11},    // after a TOML error: the bytes are named first
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.bytes));
        put(config_, c.bytes);
        const std::string reason = config_.string() + ": 不是有效的 UTF-8 文本（字节偏移 " +
                                   std::to_string(c.offset) + "）";
        try {
            (void)read_text_file(config_);
            ADD_FAILURE() << "accepted";
        } catch (const StoreError& e) {
            EXPECT_EQ(std::string(e.what()), reason);
        }
        const Result<Table> read = read_config(config_);
        EXPECT_EQ(read ? "accepted" : read.reason(), reason);
        testing::internal::CaptureStdout();
        EXPECT_EQ(load_config(config_).reason, reason);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "加载配置失败: " + reason + "\n");
    }
}

TEST_F(StoreTest, TextFileThatCannotBeReadNamesTheSystemReason) {
    // ENOENT comes from a path with nothing there, EISDIR from a directory given as the file. The
    // expected text goes through system_reason, so this test fixes the layout "path: reason" and
    // not the wording of each system error.
    for (const auto& [path, error] :
         {std::pair{dir_ / "missing.toml", ENOENT}, std::pair{dir_ / "config", EISDIR}}) {
        try {
            (void)read_text_file(path);
            ADD_FAILURE() << path << " was read";
        } catch (const StoreError& e) {
            EXPECT_EQ(std::string(e.what()), path.string() + ": " + system_reason(error));
        }
    }
}

// What the operator sees on the console for each file that cannot be loaded, and what the
// result tells the caller: an empty tree, which the callers take as a failure, and the reason
// the console line shows.
TEST_F(StoreTest, UnusableFilesLoadAsAnEmptyTableWithTheirConsoleLine) {
    using Outcome = LoadResult::Outcome;
    // The outcome is needed beside the tree because an empty tree alone is ambiguous: a missing
    // file, a broken file and a file with nothing but comments all give one. `prefix_only` is for
    // the TOML syntax error, where the rest of the line is the parser's detail.
    struct Case {
        const char* name;
        std::optional<std::string> bytes;  // nothing: no file at all
        Outcome outcome;
        std::string console;  // exact, or the start when `prefix_only`
        bool prefix_only = false;
    };
    const std::string path = config_.string();
    const Case cases[] = {
        {"missing", std::nullopt, Outcome::Missing, "配置文件不存在: " + path + "\n"},
        {"empty", "", Outcome::Loaded, ""},
        {"only comments", "# 机器人配置\n\n# 以后再填\n", Outcome::Loaded, ""},
        {"not UTF-8", "[bot]\nqq = \"\xff\"\n", Outcome::Failed,
         "加载配置失败: " + path + ": 不是有效的 UTF-8 文本（字节偏移 12）\n"},
        {"not TOML", "[bot]\nqq = = 1\n", Outcome::Failed, "加载配置失败: " + path, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Without this the "missing" row would depend on its place in the table. Removing a file
        // that is not there is no error, so the first row passes through as well.
        fs::remove(config_);
        if (c.bytes) {
            put(config_, *c.bytes);
        }
        testing::internal::CaptureStdout();
        const LoadResult loaded = load_config(config_);
        const std::string console = testing::internal::GetCapturedStdout();
        EXPECT_TRUE(loaded.tree.empty());
        EXPECT_EQ(loaded.outcome, c.outcome);
        // The two unsuccessful outcomes build their texts differently. A failure prints its prefix
        // followed by the very reason it returns, while a missing file has the path last on the
        // console and first in the reason.
        if (c.outcome == Outcome::Failed) {
            EXPECT_EQ(console, "加载配置失败: " + loaded.reason + "\n");
        } else if (c.outcome == Outcome::Missing) {
            EXPECT_EQ(loaded.reason, path + ": 文件不存在");
        }
        if (c.prefix_only) {
            EXPECT_THAT(console, StartsWith(c.console));
            // The first line end being the last character means there is exactly one line. An
            // empty console would pass this comparison too, since both sides would be npos; the
            // StartsWith check before it rules that out.
            EXPECT_EQ(console.find('\n'), console.size() - 1) << "one line: " << console;
        } else {
            EXPECT_EQ(console, c.console);
        }
    }
}

TEST_F(StoreTest, DirectoryInPlaceOfTheFileIsALoadFailure) {
    // The path exists but is a directory, so this must come out as Failed and not as Missing,
    // which callers can tell apart.
    fs::create_directory(config_);
    testing::internal::CaptureStdout();
    const LoadResult loaded = load_config(config_);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "加载配置失败: " + config_.string() + ": " + system_reason(EISDIR) + "\n");
    EXPECT_EQ(loaded.outcome, LoadResult::Outcome::Failed);
    EXPECT_EQ(loaded.reason, config_.string() + ": " + system_reason(EISDIR));
}

TEST_F(StoreTest, LoadKeepsTheDocumentsOrder) {
    put(config_, "# 机器人\n[model]\nname = \"深度\"\n[bot]\nqq = 1\n[bot.sub]\nx = 1.5\n");
    testing::internal::CaptureStdout();
    const LoadResult loaded = load_config(config_);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    // An assertion and not an expectation: after a failed load the tree is empty, and comparing it
    // would only add a second, less useful message.
    ASSERT_TRUE(loaded.loaded());
    Table sub;
    sub.assign("x", 1.5);
    Table bot;
    bot.assign("qq", 1);
    bot.assign("sub", sub);
    Table model;
    model.assign("name", "深度");
    // Put together in the order of the file, model before bot, and qq before sub within bot. The
    // dotted header [bot.sub] has to arrive as a table inside bot, not as a key with a dot in its
    // name.
    Table expected;
    expected.assign("model", model);
    expected.assign("bot", bot);
    EXPECT_TRUE(identical(loaded.tree, expected));
}

/// Backups named in a fixed zone eight hours east of UTC, so that the name shows local time.
class BackupTest : public StoreTest {
  protected:
    // In a POSIX zone the number is what must be added to local time to reach UTC, so "CST-8" lies
    // east of UTC despite the minus sign. The zone belongs to the whole process, so the old value
    // is kept for TearDown. It is copied into a string because setenv may invalidate the pointer
    // getenv returned.
    void SetUp() override {
        StoreTest::SetUp();
        if (const char* zone = std::getenv("TZ")) {
            saved_zone_ = zone;
        }
        ::setenv("TZ", "CST-8", 1);
        ::tzset();
    }
    void TearDown() override {
        // A variable that was not set before is removed again rather than set to an empty text,
        // which would be a different state. tzset then has to run once more so that the C library
        // drops the test's zone.
        if (saved_zone_) {
            ::setenv("TZ", saved_zone_->c_str(), 1);
        } else {
            ::unsetenv("TZ");
        }
        ::tzset();
        StoreTest::TearDown();
    }

    fs::path backup(const std::string& name) const { return old_dir_ / name; }

    // 2025-03-14 01:30:05 UTC is 09:30:05 in the zone above.
    const Clock::time_point now_ =
        std::chrono::sys_days{std::chrono::year{2025} / std::chrono::March / 14} +
        std::chrono::hours{1} + std::chrono::minutes{30} + std::chrono::seconds{5} +
        std::chrono::milliseconds{700};
    // Empty when TZ was not set at all; a TZ set to an empty text is kept as an empty string.
    std::optional<std::string> saved_zone_;
};

TEST_F(BackupTest, BackupIsATextCopyNamedByLocalTime) {
    const std::string text = "# 主人的注释\n[bot]\nqq = 123456 # 机器人\n";
    put(config_, text);
    const fs::path made = make_backup_copy(config_, now_).value();
    // 01:30:05.7 UTC plus eight hours is 09:30:05.7, and the name drops the fraction instead of
    // rounding it up to 093006.
    EXPECT_EQ(made, backup("bot_config_20250314_093005.toml.bak"));
    EXPECT_EQ(contents(made), text);
    EXPECT_EQ(contents(config_), text);
}

// Each backup has a name of its own, so the temporary file of a backup that a kill cut short
// would never be written again; the next backup clears it, and nothing else.
TEST_F(BackupTest, NextBackupRemovesWhatAKilledBackupLeft) {
    put(config_, "[bot]\nqq = 1\n");
    fs::create_directory(old_dir_);
    // The form of a temporary file is a dot, the final name, ".tmp-" and a suffix. Its time is
    // four seconds before `now_`, so the new backup has another name and would not overwrite it by
    // chance.
    const std::string stale = ".bot_config_20250314_093001.toml.bak.tmp-Ab3xY9";
    const std::string kept = "bot_config_20250314_093001.toml.bak";
    put(backup(stale), "half a backup");
    put(backup(kept), "[bot]\nqq = 0\n");
    put(backup(".notes.txt.tmp-Ab3xY9"), "not a backup's");
    EXPECT_EQ(make_backup_copy(config_, now_).value(),
              backup("bot_config_20250314_093005.toml.bak"));
    // Comparing the whole directory catches errors in both directions: the stale file surviving,
    // or the clean-up taking the finished backup of that same second or the temporary file of
    // something that is no backup.
    EXPECT_EQ(names_in(old_dir_), (std::set<std::string>{kept, ".notes.txt.tmp-Ab3xY9",
                                                         "bot_config_20250314_093005.toml.bak"}));
}

TEST_F(BackupTest, BackupsInOneSecondNeverReplaceAnotherText) {
    const std::string first = "[bot]\nqq = 1\n";
    const std::string second = "[bot]\nqq = 2\n";
    const std::string third = "[bot]\nqq = 3\n";
    struct Step {
        // A reference to one of the strings above, which outlive the table.
        const std::string& text;
        const char* expected_name;
    };
    // The steps share one `now_`, so they compete for one name. The second text finds the plain
    // name taken by a different text and moves on to _1. When the first text returns, it is found
    // under the plain name and that path is given back. The third passes both and gets _2, so six
    // calls leave three files.
    const Step steps[] = {
        {first, "bot_config_20250314_093005.toml.bak"},
        {first, "bot_config_20250314_093005.toml.bak"},  // same text: nothing new
        {second, "bot_config_20250314_093005_1.toml.bak"},
        {first, "bot_config_20250314_093005.toml.bak"},
        {second, "bot_config_20250314_093005_1.toml.bak"},
        {third, "bot_config_20250314_093005_2.toml.bak"},
    };
    for (const Step& step : steps) {
        put(config_, step.text);
        EXPECT_EQ(make_backup_copy(config_, now_).value(), backup(step.expected_name));
    }
    EXPECT_EQ(names_in(old_dir_), (std::set<std::string>{"bot_config_20250314_093005.toml.bak",
                                                         "bot_config_20250314_093005_1.toml.bak",
                                                         "bot_config_20250314_093005_2.toml.bak"}));
    EXPECT_EQ(contents(backup("bot_config_20250314_093005.toml.bak")), first);
    EXPECT_EQ(contents(backup("bot_config_20250314_093005_1.toml.bak")), second);
    EXPECT_EQ(contents(backup("bot_config_20250314_093005_2.toml.bak")), third);

    // This text is already stored as 093005_1, yet one second later it gets a file of its own
    // without a number: an equal text is reused only among the names of the same second.
    put(config_, second);
    EXPECT_EQ(make_backup_copy(config_, now_ + std::chrono::seconds{1}).value(),
              backup("bot_config_20250314_093006.toml.bak"));
}

TEST_F(BackupTest, BackupFailsWithoutTouchingAnything) {
    // "[bot]" with its line end takes 6 bytes and the text up to the opening quote another 6,
    // which gives the offset 12 expected below.
    put(config_, "[bot]\nqq = \"\xb1\xbe\"\n");
    const Result<fs::path> not_text = make_backup_copy(config_, now_);
    ASSERT_FALSE(not_text);
    EXPECT_EQ(not_text.reason(), config_.string() + ": 不是有效的 UTF-8 文本（字节偏移 12）");
    // The text is checked before the backup directory is made, so a refused file does not leave an
    // empty directory behind.
    EXPECT_FALSE(fs::exists(old_dir_));

    put(config_, "[bot]\n");
    put(old_dir_, "a file where the backup directory belongs");
    const Result<fs::path> into_a_file = make_backup_copy(config_, now_);
    ASSERT_FALSE(into_a_file) << "backed up into a file";
    EXPECT_THAT(into_a_file.reason(), StartsWith(old_dir_.string() + ": 无法创建备份目录"));
    EXPECT_EQ(contents(old_dir_), "a file where the backup directory belongs");
}

/// `temperature` after the tables: the file holds it before them.
Table sample_tree() {
    Table bot;
    bot.assign("qq", 123456);
    bot.assign("nickname", "小助手");
    bot.assign("alias_names", List{"机器人", "助手"});
    Table root;
    root.assign("inner", Table{});
    // Filled through the pointer find returns, so this changes the table already stored in `root`.
    root.find("inner")->as_table().assign("version", "1.0.0");
    root.assign("bot", bot);
    root.assign("temperature", 0.7);
    return root;
}

TEST_F(BackupTest, SaveWithoutAFileCreatesItAndNoBackup) {
    testing::internal::CaptureStdout();
    const Result<Fingerprint> saved = save_config(sample_tree(), config_, now_);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved.value(), fingerprint_of(contents(config_)));
    EXPECT_TRUE(identical(read_config(config_).value(), in_written_order(sample_tree())));
    EXPECT_FALSE(fs::exists(old_dir_));
}

TEST_F(BackupTest, FingerprintOfTheFileMatchesWhatLoadAndSaveGaveForTheSameBytes) {
    // Two layers of answer: no file is a success holding nullopt, while a file that cannot be
    // used, as at the end of this test, is a failed Result with a reason.
    EXPECT_EQ(fingerprint_file(config_).value(), std::nullopt) << "no file yet";
    const Result<Fingerprint> saved = save_config(sample_tree(), config_, now_);
    ASSERT_TRUE(saved);
    EXPECT_EQ(fingerprint_file(config_).value(), saved.value());

    put(config_, "[bot]\nqq = 1\n");
    const LoadResult loaded = load_config(config_);
    ASSERT_TRUE(loaded.loaded());
    EXPECT_EQ(fingerprint_file(config_).value(), loaded.fingerprint);
    EXPECT_NE(loaded.fingerprint, saved.value());
    put(config_, "[bot]\nqq = 1 \n");  // one byte more, the same settings
    EXPECT_NE(fingerprint_file(config_).value(), loaded.fingerprint);

    // The fingerprint is not taken from arbitrary bytes: a file that is not valid UTF-8 is refused
    // here just as loading refuses it.
    put(config_, "qq = \"\xff\"\n");
    const Result<std::optional<Fingerprint>> not_text = fingerprint_file(config_);
    ASSERT_FALSE(not_text);
    EXPECT_THAT(not_text.reason(), StartsWith(config_.string()));
}

// Restore and import take what they put in place as the editor's own; the fingerprint is of
// those bytes, never of whatever the file holds a moment later.
TEST_F(BackupTest, PuttingAFileInPlaceGivesTheFingerprintOfWhatWasPutThere) {
    // Both functions take the source first and the destination second, so one loop can hold them
    // to the same promise.
    const struct {
        const char* what;
        Result<Fingerprint> (*put_in_place)(const fs::path&, const fs::path&);
    } cases[] = {{"put_text_in_place", put_text_in_place}, {"copy_config_file", copy_config_file}};
    const std::string text = "[bot]\nnickname = \"麦麦\"\n";
    const fs::path source = dir_ / "chosen.toml";
    put(source, text);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Written anew in each round, so each function has to replace an existing file with other
        // contents; otherwise the second would find the first one's work there.
        put(config_, "[bot]\nqq = 1\n");
        const Result<Fingerprint> placed = c.put_in_place(source, config_);
        if (!placed) {
            ADD_FAILURE() << placed.reason();
            // Goes on to the other function, where an ASSERT would end the whole test.
            continue;
        }
        EXPECT_EQ(placed.value(), fingerprint_of(text));
        EXPECT_EQ(fingerprint_file(config_).value(), placed.value());
        put(config_, "[bot]\nqq = 2\n");  // another program, right after
        EXPECT_NE(fingerprint_file(config_).value(), placed.value());
    }
}

TEST_F(BackupTest, SaveWritesTheTreeAndKeepsTheCommentedTextInTheBackup) {
    const std::string original = "# 主人的注释\n[bot]\nqq = 1 # 旧号码\n";
    put(config_, original);
    ASSERT_TRUE(save_config(sample_tree(), config_, now_));
    EXPECT_EQ(contents(backup("bot_config_20250314_093005.toml.bak")), original);
    EXPECT_EQ(contents(config_).find('#'), std::string::npos);
    EXPECT_TRUE(identical(read_config(config_).value(), in_written_order(sample_tree())));

    // A second save within the same second keeps both earlier texts.
    const std::string first_save = contents(config_);
    Table changed = sample_tree();
    changed.find("bot")->as_table().assign("qq", 654321);
    ASSERT_TRUE(save_config(changed, config_, now_));
    EXPECT_EQ(contents(backup("bot_config_20250314_093005.toml.bak")), original);
    EXPECT_EQ(contents(backup("bot_config_20250314_093005_1.toml.bak")), first_save);
    EXPECT_TRUE(identical(read_config(config_).value(), in_written_order(changed)));
}

// Wraps the leaf from the inside out: nested(2) is k = {k = {leaf = true}}, which is `depth`
// tables around the innermost one. Moving hands the inner tree over at each level instead of
// copying all of it again.
Table nested(int depth) {
    Table table;
    table.assign("leaf", true);
    for (int level = 0; level < depth; ++level) {
        Table outer;
        outer.assign("k", std::move(table));
        table = std::move(outer);
    }
    return table;
}

// Each failed save prints one line naming the reason and leaves the file byte for byte.
TEST_F(BackupTest, FailedSaveLeavesTheFileAsItWas) {
    struct Case {
        const char* name;
        std::string old_text;
        Table tree;
        std::string reason;  // a part of the console line
        std::function<void()> prepare = [] {};
        rlim_t file_size_limit = RLIM_INFINITY;
    };
    Table big = sample_tree();
    big.assign("prompt", std::string(256 * 1024, 'x'));
    const Case cases[] = {
        {"the file is not UTF-8", "[bot]\nqq = \"\xb1\xbe\"\n", sample_tree(),
         config_.string() + ": 不是有效的 UTF-8 文本（字节偏移 12）"},
        {"the backup directory cannot be made", "[bot]\nqq = 1\n", sample_tree(),
         old_dir_.string() + ": 无法创建备份目录", [&] { put(old_dir_, "in the way"); }},
        {"the disk fills while writing", "[bot]\nqq = 1\n", big,
         config_.string() + ": " + system_reason(EFBIG), [] {}, 64 * 1024},
        {"the tree is deeper than a file may be", "[bot]\nqq = 1\n", nested(MAX_NESTING + 5),
         config_.string()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::error_code ignored;
        fs::remove_all(old_dir_, ignored);
        put(config_, c.old_text);
        c.prepare();

        testing::internal::CaptureStdout();
        std::optional<Result<Fingerprint>> saved;
        {
            const FileSizeLimit limit(c.file_size_limit);
            saved = save_config(c.tree, config_, now_);
        }
        const std::string console = testing::internal::GetCapturedStdout();

        if (*saved) {
            ADD_FAILURE() << "saved";
            continue;
        }
        EXPECT_EQ(console, "保存配置失败: " + saved->reason() + "\n");
        EXPECT_THAT(saved->reason(), HasSubstr(c.reason));
        EXPECT_EQ(console.find('\n'), console.size() - 1) << "one line: " << console;
        EXPECT_EQ(contents(config_), c.old_text);
        EXPECT_EQ(names_in(config_.parent_path()).count("bot_config.toml"), 1u);
        EXPECT_EQ(names_in(config_.parent_path()).size(), fs::exists(old_dir_) ? 2u : 1u)
            << "a temporary file was left behind";
        // A write that did not happen leaves no copy of a file that did not change.
        if (fs::is_directory(old_dir_)) {
            EXPECT_TRUE(names_in(old_dir_).empty());
        }
    }
}

// Whatever stands where the configuration should be, loading gives its reason on the console
// and an empty table, or loads it; it never hangs, never crashes and never writes anything.
TEST_F(StoreTest, HostileFilesAreRefusedWithTheirReasonAndNothingIsWritten) {
    // The unprivileged user of the permission row must reach the file.
    fs::permissions(dir_, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                              fs::perms::others_read | fs::perms::others_exec);
    ::alarm(60);  // a read that blocks ends the test here instead of hanging the run
    for (const test_support::HostileFile& row : test_support::hostile_files()) {
        SCOPED_TRACE(row.name);
        std::error_code ignored;
        // The last row may have left a directory, a FIFO or a link here. remove_all does not
        // follow links, so for /dev/zero it takes away the link alone.
        fs::remove_all(config_, ignored);
        row.make(config_);
        // Taken once the row's file is in place, so that only what loading does can make a
        // difference.
        const auto before = test_support::listing(dir_);
        LoadResult loaded;
        testing::internal::CaptureStdout();
        {
            // Lasts for the load alone: gtest's capture file, the listings and the next row's
            // clean-up are handled under the process's own identity.
            const test_support::UnprivilegedUser nobody;
            loaded = load_config(config_);
        }
        const std::string console = testing::internal::GetCapturedStdout();
        if (row.reason.empty()) {
            EXPECT_TRUE(loaded.loaded());
            // Loading successfully does not imply settings: the empty file loads with an empty
            // tree, while the rows with a byte order mark or CRLF line ends must keep theirs.
            EXPECT_EQ(loaded.tree.empty(), !row.settings);
            EXPECT_EQ(console, "");
        } else {
            EXPECT_FALSE(loaded.loaded());
            EXPECT_THAT(loaded.reason, StartsWith(config_.string()));
            EXPECT_THAT(loaded.reason, HasSubstr(row.reason));
            EXPECT_EQ(console, "加载配置失败: " + loaded.reason + "\n");
        }
        // The listing includes the config directory with its modification time, so even a
        // temporary file that was created and removed again during the load would normally show up
        // here.
        EXPECT_EQ(test_support::listing(dir_), before);
    }
    ::alarm(0);
}

}  // namespace
}  // namespace velmoro::store
