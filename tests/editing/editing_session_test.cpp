// The editing session's operations on a real file, without widgets: what each one reports, what
// it leaves on disk and in the session, and why.

#include "editing/editing_session.h"

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "document/path.h"
#include "document/text_forms.h"
#include "support/scratch_directory.h"

namespace velmoro::editing {
namespace {

namespace fs = std::filesystem;
using document::dotted;
using document::Path;

// The comment goes with the first write: a written file is told from the one put there.
const char* const CONFIG =
    "# 机器人的配置\n[inner]\nversion = \"1.0.0\"\n\n"
    "[bot]\nnickname = \"麦麦\"\nqq = 123\nratio = 0.5\nalias = [\"a\", \"b\"]\n"
    "started = 2025-03-14T09:30:05\n";

/// What the user typed into one field.
struct Typed {
    Path path;
    // Checked against the kind the registry gives the field at this path; it does not decide how
    // the text is converted.
    FieldKind kind = FieldKind::String;
    std::string text;
    NumberType number_type = NumberType::Integer;
};

// GoogleTest builds a new fixture for each test, so tests share no files. Within a test, table
// rows do share the directory and call fresh() to start over.
class EditingSessionTest : public ::testing::Test {
  protected:
    void SetUp() override {
        dir_ = scratch_.path();
        // The directory has to exist before put() runs, since an output stream creates a file but
        // not its parent directories.
        fs::create_directories(dir_ / "config");
        config_ = dir_ / "config" / "bot_config.toml";
        put(config_, CONFIG);
    }
    void TearDown() override { fs::remove_all(dir_); }

    /// The file as CONFIG again, and no backups: for the next row of a table.
    void fresh() const {
        // remove_all accepts a path that does not exist, so the first row of a table can call this
        // before any backup was made.
        fs::remove_all(dir_ / "config" / "old");
        put(config_, CONFIG);
    }
    // Replaces the whole file. The temporary stream is destroyed at the end of the statement,
    // which flushes and closes it, so the bytes are there for whatever opens the file next. Binary
    // mode keeps line ends and invalid UTF-8 as given.
    static void put(const fs::path& path, const std::string& bytes) {
        std::ofstream(path, std::ios::binary) << bytes;
    }
    // A missing file reads as an empty string, the same as an empty one, so tests that care about
    // the difference ask fs::exists.
    static std::string read(const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        std::stringstream buffer;
        buffer << in.rdbuf();
        return buffer.str();
    }
    [[nodiscard]] std::size_t backup_count() const {
        const fs::path old = dir_ / "config" / "old";
        // A directory_iterator on a missing path throws, and before the first backup there may be
        // no such directory. That state counts as zero backups.
        if (!fs::is_directory(old)) {
            return 0;
        }
        return static_cast<std::size_t>(
            std::distance(fs::directory_iterator(old), fs::directory_iterator{}));
    }

    /// A session opened on the file, with `typed` in its registry as the editors would put it.
    [[nodiscard]] std::unique_ptr<EditingSession> opened(const std::vector<Typed>& typed = {}) {
        // The order matters: the fields exist once open() has read the file, and type() looks each
        // one up in the registry. A file that does not load is reported here but does not stop the
        // test.
        auto session = std::make_unique<EditingSession>(config_);
        EXPECT_TRUE(session->open().loaded());
        type(*session, typed);
        return session;
    }
    // Puts text in the registry without converting it. Conversion comes with save() or
    // pending_changes(), which is why a row can type "abc" into a number field. It returns void
    // because the ASSERT macro inside needs that; a fatal failure leaves this helper, not the
    // calling test.
    static void type(EditingSession& session, const std::vector<Typed>& typed) {
        for (const Typed& field : typed) {
            const FieldEntry* entry = session.fields().find(field.path);
            // Stops before the null entry would be dereferenced below, and names the field, such
            // as bot.qq.
            ASSERT_NE(entry, nullptr) << dotted(field.path);
            EXPECT_EQ(entry->kind, field.kind) << dotted(field.path);
            session.set_content(field.path, {field.text, false});
        }
    }

    velmoro::test_support::ScratchDirectory scratch_{"velmoro-session"};
    fs::path dir_;
    fs::path config_;
};

// Every row gets a restored file and a new session, so neither a backup nor a typed value from one
// row can count in the next.
TEST_F(EditingSessionTest, SaveReportsWhatItDidAndNamesTheFieldThatStopsIt) {
    using Outcome = SaveResult::Outcome;
    // The text differs from the file's but converts to the same integer 123, so typing it is no
    // change.
    const Typed same_number{{"bot", "qq"}, FieldKind::Number, " 123 "};
    const Typed new_name{{"bot", "nickname"}, FieldKind::String, "小麦"};
    struct Case {
        const char* what;
        std::vector<Typed> typed;
        SaveMode mode;
        Outcome outcome;
        std::optional<FieldProblem> bad = std::nullopt;  // BadField
    };
    // Builds the whole expected problem, message included: {"bot", "qq"} gives a message that
    // starts with "bot.qq".
    const auto number = [](Path path) {
        return FieldProblem{path, FieldKind::Number, dotted(path) + " 必须是一个有效的数字！"};
    };
    const auto list = [](Path path) {
        return FieldProblem{path, FieldKind::List, dotted(path) + " 必须是有效的JSON格式！"};
    };
    // One bad field stops the whole save: the row with letters in qq also types a valid new
    // nickname, and still nothing may be written. In the last row alias is typed first, but qq
    // stands before alias in CONFIG, so qq is the one reported.
    const std::vector<Case> cases = {
        {"no change, from the save button",
         {same_number},
         SaveMode::WhenChanged,
         Outcome::NoChange},
        {"no change, silent: written all the same",
         {same_number},
         SaveMode::Always,
         Outcome::Saved},
        {"a change", {same_number, new_name}, SaveMode::WhenChanged, Outcome::Saved},
        {"an integer field holding letters",
         {new_name, {{"bot", "qq"}, FieldKind::Number, "abc"}},
         SaveMode::WhenChanged,
         Outcome::BadField,
         number({"bot", "qq"})},
        {"a float field holding nothing",
         {{{"bot", "ratio"}, FieldKind::Number, " ", NumberType::Float}},
         SaveMode::Always,
         Outcome::BadField,
         number({"bot", "ratio"})},
        {"a list field holding broken JSON",
         {{{"bot", "alias"}, FieldKind::List, "[\"a\",]"}},
         SaveMode::WhenChanged,
         Outcome::BadField,
         list({"bot", "alias"})},
        {"a date-time field holding no date",
         {{{"bot", "started"}, FieldKind::DateTime, "2025-02-30"}},
         SaveMode::Always,
         Outcome::BadField,
         FieldProblem{
             {"bot", "started"}, FieldKind::DateTime, "bot.started 必须是有效的日期时间格式！"}},
        {"two bad fields: the first in the tree's order, whichever was typed into first",
         {{{"bot", "alias"}, FieldKind::List, "["}, {{"bot", "qq"}, FieldKind::Number, "x"}},
         SaveMode::WhenChanged,
         Outcome::BadField,
         number({"bot", "qq"})},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.what);
        fresh();
        auto session = opened(row.typed);
        const SaveResult saved = session->save(row.mode);
        EXPECT_EQ(saved.outcome, row.outcome);
        // Finding nothing to write counts as success, so ok() is true for NoChange as well as for
        // Saved.
        EXPECT_EQ(saved.ok(), row.outcome == Outcome::Saved || row.outcome == Outcome::NoChange);
        const bool written = row.outcome == Outcome::Saved;
        // This holds even for the row that types nothing new, because a write in the default mode
        // drops the comment at the top of CONFIG. An unequal file therefore means a write took
        // place, not that a value changed.
        EXPECT_EQ(read(config_) != CONFIG, written);
        // A write makes exactly one backup; a refused save and one without changes make none.
        EXPECT_EQ(backup_count(), written ? 1U : 0U);
        EXPECT_EQ(saved.bad_field.has_value(), row.bad.has_value());
        // Both sides must be present before they are dereferenced. A mismatch in presence was
        // already reported by the line above.
        if (saved.bad_field && row.bad) {
            EXPECT_EQ(saved.bad_field->path, row.bad->path);
            EXPECT_EQ(saved.bad_field->kind, row.bad->kind);
            EXPECT_EQ(saved.bad_field->message, row.bad->message);
        }
        // What was written is the state last saved, for the check and the marks alike.
        if (written) {
            EXPECT_EQ(session->saved_snapshot(), document::snapshot_text(session->tree()));
            EXPECT_EQ(session->pending_changes().outcome, PendingChanges::Outcome::None);
            const document::ConfigValue* nickname = session->saved_value({"bot", "nickname"});
            // Records the failure and goes on to the next row, where an ASSERT would end the whole
            // table.
            if (nickname == nullptr) {
                ADD_FAILURE() << "no saved nickname";
                continue;
            }
            // The expected name is taken from the file, since the written rows differ: the silent
            // save typed qq alone and keeps 麦麦, while the row with a change has 小麦.
            EXPECT_EQ(nickname->as_text(),
                      read(config_).find("小麦") != std::string::npos ? "小麦" : "麦麦");
        }
    }
}

// The rows cover both settings and both answers. A row may save several times in one session,
// because a splice has to work from the text the previous save left, not from the text first
// opened.
TEST_F(EditingSessionTest, KeepingCommentsRewritesOnlyWhatChangedOrAsksBeforeDroppingAny) {
    // Adds a second comment to the one at the top of CONFIG, which makes the count of 2 that the
    // question must give.
    const std::string with_bots = std::string(CONFIG) + "\n# 两个机器人\n[[bots]]\nname = \"a\"\n";
    /// One save: what was typed before it, and the answer to the question about comments
    /// (none: it must not be asked).
    struct Save {
        std::vector<Typed> typed;
        std::optional<bool> agree;
    };
    struct Case {
        const char* what;
        bool keep_comments;
        std::string before;
        std::vector<Save> saves;
        SaveResult::Outcome outcome;  // of the last save
        std::string after;            // empty: the whole document, without comments
        bool comments_lost;
    };
    // The expected text is CONFIG with two values swapped in place. Everything else, the comment
    // and blank lines included, must come back byte for byte.
    std::string kept = CONFIG;
    kept.replace(kept.find("麦麦"), std::string("麦麦").size(), "小麦");
    // The 8 is the length of "qq = 123" in bytes.
    kept.replace(kept.find("qq = 123"), 8, "qq = 456");
    const Typed new_name{{"bot", "nickname"}, FieldKind::String, "小麦"};
    // The file writes bots as [[bots]] blocks, while this text converts to a single table. A table
    // cannot be spliced into those blocks, so the save has to fall back to writing the whole
    // document.
    const Typed bots_a_table{{"bots"}, FieldKind::List, "{\"x\": 1}"};
    // In the last row the first save drops both comments after a yes. The file then has none left,
    // so the second save must not ask, and its own result reports no loss.
    const std::vector<Case> cases = {
        {"off: the whole document, unasked",
         false,
         CONFIG,
         {{{new_name}, std::nullopt}},
         SaveResult::Outcome::Saved,
         "",
         false},
        {"on: two saves, each into the text the last one wrote",
         true,
         CONFIG,
         {{{new_name}, std::nullopt}, {{{{"bot", "qq"}, FieldKind::Number, "456"}}, std::nullopt}},
         SaveResult::Outcome::Saved,
         kept,
         false},
        {"on: a change with no place in the text, agreed",
         true,
         with_bots,
         {{{bots_a_table}, true}},
         SaveResult::Outcome::Saved,
         "",
         true},
        {"on: a change with no place in the text, refused",
         true,
         with_bots,
         {{{bots_a_table}, false}},
         SaveResult::Outcome::CommentsKept,
         with_bots,
         false},
        // The whole document puts `bots = []` before the tables; the next save keeps its layout.
        {"on: after a whole document the next save is spliced into it",
         true,
         with_bots,
         {{{{{"bots"}, FieldKind::List, "[]"}}, true}, {{new_name}, std::nullopt}},
         SaveResult::Outcome::Saved,
         "bots = []\n\n[inner]\nversion = \"1.0.0\"\n\n[bot]\nnickname = \"小麦\"\nqq = 123\n"
         "ratio = 0.5\nalias = [\"a\", \"b\"]\nstarted = 2025-03-14T09:30:05\n",
         false},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.what);
        fresh();
        // Replaces the CONFIG that fresh() has just put there, before the session reads it.
        put(config_, row.before);
        auto session = opened();
        session->set_keep_comments(row.keep_comments);
        // Overwritten by each save, so the checks after the loop see the last result. The counts
        // in `asked` add up over all the saves of the row.
        SaveResult saved;
        std::vector<std::size_t> asked;
        for (const Save& save : row.saves) {
            type(*session, save.typed);
            // The empty second argument is the question about outside changes, which is not needed
            // as nothing else writes the file here. The callback is the question about comments
            // and receives how many would be lost.
            saved = session->save(SaveMode::WhenChanged, {}, [&](std::size_t count) {
                asked.push_back(count);
                EXPECT_TRUE(save.agree.has_value()) << "asked about " << count << " comments";
                // A question that was not expected has already failed the test; answering no then
                // keeps the comments.
                return save.agree.value_or(false);
            });
        }
        EXPECT_EQ(saved.outcome, row.outcome);
        EXPECT_EQ(!saved.comments_lost.empty(), row.comments_lost) << saved.comments_lost;
        // Every comment of the file: the one at its top and the one above the blocks.
        const std::size_t questions = static_cast<std::size_t>(
            std::count_if(row.saves.begin(), row.saves.end(),
                          [](const Save& save) { return save.agree.has_value(); }));
        // One entry of 2 for each save that has an answer. A row without answers expects an empty
        // vector, which proves the question was never put.
        EXPECT_EQ(asked, std::vector<std::size_t>(questions, 2));
        const std::string written = read(config_);
        // No value in these documents contains a '#', so finding one means a comment survived.
        if (row.after.empty()) {
            EXPECT_EQ(written.find('#'), std::string::npos) << written;
        } else {
            EXPECT_EQ(written, row.after);
        }
        // A refusal leaves the session as it was before the save: no backup is made and the change
        // still counts as unsaved, so the user can try again.
        if (row.outcome == SaveResult::Outcome::CommentsKept) {
            EXPECT_EQ(backup_count(), 0U);
            EXPECT_EQ(session->pending_changes().outcome, PendingChanges::Outcome::Unsaved);
        }
    }
}

TEST_F(EditingSessionTest, AFailingBackupDirectoryStopsTheWriteAndTheNextSaveTriesAgain) {
    auto session = opened({{{"bot", "nickname"}, FieldKind::String, "小麦"}});
    // A regular file at this path keeps a directory of that name from being created. Unlike
    // removed permissions, this also works when the tests run as root.
    put(dir_ / "config" / "old", "a file where the backup directory belongs");

    const SaveResult failed = session->save(SaveMode::WhenChanged);
    EXPECT_EQ(failed.outcome, SaveResult::Outcome::WriteFailed);
    // The reason has to name the path that failed, so that the user can find it.
    EXPECT_NE(failed.reason.find("old"), std::string::npos) << failed.reason;
    // The backup comes before the write, so when it fails the configuration file has not been
    // touched.
    EXPECT_EQ(read(config_), CONFIG);
    EXPECT_EQ(session->pending_changes().outcome, PendingChanges::Outcome::Unsaved);

    // The tree holds the change although the field now stores nothing new: it is written.
    fs::remove(dir_ / "config" / "old");
    // WhenChanged is what makes this check count: with Always the file would be written even if
    // the session had forgotten that a change was pending.
    EXPECT_EQ(session->save(SaveMode::WhenChanged).outcome, SaveResult::Outcome::Saved);
    EXPECT_NE(read(config_).find("小麦"), std::string::npos);
}

// The check converts what was typed and compares it with the state last saved, but must store
// nothing, however the row ends.
TEST_F(EditingSessionTest, CheckTellsNothingUnsavedOrTheBadFieldWithoutTouchingTheTree) {
    using Outcome = PendingChanges::Outcome;
    struct Case {
        const char* what;
        std::vector<Typed> typed;
        Outcome outcome;
        std::vector<Path> changed;  // Unsaved
        Path bad_path;              // BadField
    };
    // Values are compared after conversion, not as text: full-width １２３ equals 123, spacing inside
    // JSON does not count, and 0.50 equals 0.5. An integer field refuses "5.0". Once a bad field
    // is found no changes are listed, even though nickname was changed validly before it.
    const std::vector<Case> cases = {
        {"nothing typed", {}, Outcome::None, {}, {}},
        {"the same values written otherwise",
         {{{"bot", "qq"}, FieldKind::Number, "１２３"},
          {{"bot", "alias"}, FieldKind::List, "[ \"a\",\n \"b\" ]"},
          {{"bot", "ratio"}, FieldKind::Number, "0.50", NumberType::Float}},
         Outcome::None,
         {},
         {}},
        {"two changes",
         {{{"bot", "nickname"}, FieldKind::String, "小麦"},
          {{"bot", "alias"}, FieldKind::List, "[\"a\", \"b\", \"c\"]"}},
         Outcome::Unsaved,
         {{"bot", "nickname"}, {"bot", "alias"}},
         {}},
        {"a change and then a bad field",
         {{{"bot", "nickname"}, FieldKind::String, "小麦"},
          {{"bot", "qq"}, FieldKind::Number, "5.0"}},
         Outcome::BadField,
         {},
         {"bot", "qq"}},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.what);
        auto session = opened(row.typed);
        const PendingChanges pending = session->pending_changes();
        EXPECT_EQ(pending.outcome, row.outcome);
        std::vector<Path> changed;
        for (const auto& change : pending.changes) {
            changed.push_back(change.path);
        }
        EXPECT_EQ(changed, row.changed);
        // An empty path stands for no bad field, so one comparison covers rows with and without
        // one.
        EXPECT_EQ(pending.bad_field ? pending.bad_field->path : Path{}, row.bad_path);
        // Holds for the rows with valid changes too: the typed values are in the registry, and the
        // tree still equals what was last saved.
        EXPECT_TRUE(session->unchanged(session->tree()));
        EXPECT_EQ(read(config_), CONFIG);
    }
}

// Each row types a name first, so that a successful reload shows it discarded and every other
// outcome shows it kept.
TEST_F(EditingSessionTest, ReloadTakesOnlyAFileThatHoldsSettings) {
    using Outcome = LoadReport::Outcome;
    struct Case {
        const char* what;
        bool present;
        std::string bytes;
        Outcome outcome;
    };
    // The byte 0xFF cannot occur in UTF-8, so the last row fails on its encoding although its TOML
    // structure is complete.
    const std::vector<Case> cases = {
        {"changed by another program", true, "[bot]\nnickname = \"别人改的\"\n", Outcome::Loaded},
        {"missing", false, "", Outcome::Missing},
        {"empty", true, "", Outcome::Empty},
        {"not TOML", true, "[bot\n", Outcome::Failed},
        {"not UTF-8", true, "[bot]\nnickname = \"\xff\"\n", Outcome::Failed},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.what);
        fresh();
        auto session = opened({{{"bot", "nickname"}, FieldKind::String, "小麦"}});
        const std::string before = session->saved_snapshot();
        if (row.present) {
            put(config_, row.bytes);
        } else {
            fs::remove(config_);
        }
        const LoadReport report = session->reload();
        EXPECT_EQ(report.outcome, row.outcome);
        if (row.outcome == Outcome::Loaded) {
            EXPECT_TRUE(report.reason.empty());
            // Fields made anew from the file: what was typed is gone.
            ASSERT_EQ(session->fields().size(), 1U);
            EXPECT_EQ(session->fields().find({"bot", "nickname"})->holder.text, "别人改的");
            EXPECT_FALSE(session->fields().find({"bot", "nickname"})->touched);
            EXPECT_EQ(session->tree().find("bot")->as_table().find("nickname")->as_text(),
                      "别人改的");
            // A reload also takes the file's present state as the known one; otherwise the next
            // save would treat it as another program's change.
            EXPECT_FALSE(session->disk().changed_outside());
        } else {
            // Nothing changes: the tree, the state last saved and what the user typed stay.
            EXPECT_NE(report.reason.find(config_.string()), std::string::npos) << report.reason;
            EXPECT_EQ(session->saved_snapshot(), before);
            EXPECT_EQ(session->fields().find({"bot", "nickname"})->holder.text, "小麦");
            EXPECT_EQ(session->pending_changes().outcome, PendingChanges::Outcome::Unsaved);
        }
        // A reload neither creates a missing file nor removes one it cannot use.
        EXPECT_EQ(fs::exists(config_), row.present);
    }
}

TEST_F(EditingSessionTest, OpenWithoutUsableFileStartsFromTheBlankTreeAndWritesNothing) {
    fs::remove(config_);
    EditingSession session(config_);
    const LoadReport report = session.open();
    EXPECT_EQ(report.outcome, LoadReport::Outcome::Missing);
    // The blank tree has inner.version and nothing else, and that alone makes no category.
    EXPECT_EQ(document::snapshot_text(session.tree()), "{\"inner\":{\"version\":\"1.0.0\"}}");
    EXPECT_TRUE(session.categories().empty());
    EXPECT_FALSE(fs::exists(config_));
    // The blank tree counts as the state last saved, so a save right after opening finds no change
    // and creates no file.
    EXPECT_EQ(session.save(SaveMode::WhenChanged).outcome, SaveResult::Outcome::NoChange);
    EXPECT_FALSE(fs::exists(config_));
}

TEST_F(EditingSessionTest, RestorePutsTheBackupsTextInPlaceUnlessItIsNotText) {
    struct Case {
        const char* what;
        std::string bytes;
        bool restored;
        LoadReport::Outcome reload;  // restored only: the reload that follows
    };
    // Restoring checks that the bytes are UTF-8 and nothing more. An empty backup or one with
    // broken TOML is put in place, and the reload that follows reports the trouble.
    const std::vector<Case> cases = {
        {"a good backup", "[bot]\nnickname = \"旧的\"\n", true, LoadReport::Outcome::Loaded},
        {"an empty backup", "", true, LoadReport::Outcome::Empty},
        {"a backup that is not TOML", "[bot\n", true, LoadReport::Outcome::Failed},
        {"a backup that is not UTF-8", "nickname = \"\xfe\"\n", false, {}},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.what);
        fresh();
        auto session = opened();
        // The backup lies outside config/old, so restore() has to work from the path it is given.
        const fs::path backup = dir_ / "bot_config_20250314_093005.toml.bak";
        put(backup, row.bytes);
        const document::Result<document::Done> restored = session->restore(backup);
        EXPECT_EQ(restored.ok(), row.restored) << (restored ? "" : restored.reason());
        EXPECT_EQ(read(config_), row.restored ? row.bytes : CONFIG);
        // The tree waits for the reload; the file is the editor's own, not another program's.
        EXPECT_TRUE(session->unchanged(session->tree()));
        EXPECT_EQ(session->tree().find("bot")->as_table().find("nickname")->as_text(), "麦麦");
        EXPECT_FALSE(session->disk().changed_outside());
        if (row.restored) {
            // Comes last, because the checks above need the session as it was before any reload.
            EXPECT_EQ(session->reload().outcome, row.reload);
        }
    }
}

TEST_F(EditingSessionTest, ImportTakesOnlyThisBotsConfigurationByteForByte) {
    struct Case {
        const char* what;
        std::string bytes;
        std::string refusal;  // empty: accepted; otherwise a part of the reason
    };
    // The accepted file has another version than CONFIG and a comment, and both must arrive
    // unchanged. When inner is a text rather than a table, the refusal is about the missing
    // version, not about a missing inner.
    const std::vector<Case> cases = {
        {"a good file", "[inner]\nversion = \"0.1\" # any version\n[bot]\nqq = 1\n", ""},
        {"an empty file", "", "导入的配置文件没有inner部分，格式不正确"},
        {"a file that is not TOML", "[inner\n", "chosen.toml 第 1 行"},
        {"inner without version", "[inner]\nname = 1\n", "导入的配置文件没有版本信息，格式不正确"},
        {"inner as a text", "inner = \"1.0\"\n", "导入的配置文件没有版本信息，格式不正确"},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.what);
        fresh();
        auto session = opened();
        const fs::path source = dir_ / "chosen.toml";
        put(source, row.bytes);
        // The check is static and looks at the chosen file alone; the configuration file plays no
        // part in it.
        const document::Result<document::Done> checked = EditingSession::check_import(source);
        if (!row.refusal.empty()) {
            EXPECT_FALSE(checked.ok());
            EXPECT_NE(checked.reason().find(row.refusal), std::string::npos) << checked.reason();
            // A refused file is never passed to import_from().
            continue;
        }
        if (!checked.ok()) {
            ADD_FAILURE() << checked.reason();
            continue;
        }
        if (const auto imported = session->import_from(source); !imported.ok()) {
            ADD_FAILURE() << imported.reason();
            continue;
        }
        EXPECT_EQ(read(config_), row.bytes);
        EXPECT_FALSE(session->disk().changed_outside());
    }
}

TEST_F(EditingSessionTest, ExportAfterAFailedSaveCopiesTheFileAsLastSaved) {
    // The nickname is valid and the number is not. The failed save must not let the valid half
    // reach the exported copy.
    auto session = opened({{{"bot", "nickname"}, FieldKind::String, "小麦"},
                           {{"bot", "qq"}, FieldKind::Number, "一二三"}});
    EXPECT_EQ(session->save(SaveMode::Always).outcome, SaveResult::Outcome::BadField);
    const fs::path target = dir_ / "bot_config_export_20250314_093005.toml";
    ASSERT_TRUE(session->export_to(target).ok());
    EXPECT_EQ(read(target), CONFIG);
    EXPECT_EQ(backup_count(), 0U);
    // Onto the configuration file itself: refused, the file stays.
    EXPECT_FALSE(session->export_to(config_).ok());
    EXPECT_EQ(read(config_), CONFIG);
}

// The outcome depends on the answer, not on the save mode: even Always does not overwrite a file
// that changed since it was opened unless the question agrees.
TEST_F(EditingSessionTest, SaveOverAnOutsideChangeOnlyWhenTheQuestionAgrees) {
    struct Case {
        const char* what;
        bool ask;
        bool answer;
        SaveResult::Outcome outcome;
    };
    const std::vector<Case> cases = {
        {"silent: nobody to ask", false, false, SaveResult::Outcome::ChangedOutside},
        {"asked, and declined", true, false, SaveResult::Outcome::ChangedOutside},
        {"asked, and agreed", true, true, SaveResult::Outcome::Saved},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.what);
        fresh();
        // The session opens before the outside write, so it knows the old state of the file and
        // can notice the difference.
        auto session = opened({{{"bot", "nickname"}, FieldKind::String, "小麦"}});
        const std::string outside = "[bot]\nnickname = \"别人改的\"\n";
        put(config_, outside);
        std::string asked_with;
        // Left empty in the silent row. With nobody to ask, the save must end as if the answer
        // were no.
        EditingSession::OverwriteQuestion question;
        if (row.ask) {
            question = [&](const std::string& what_changes) {
                asked_with = what_changes;
                return row.answer;
            };
        }
        EXPECT_EQ(session->save(SaveMode::Always, question).outcome, row.outcome);
        EXPECT_EQ(read(config_) == outside, row.outcome != SaveResult::Outcome::Saved);
        if (row.ask) {
            // The change is described from what is on disk now to what would be written. The name
            // first opened, 麦麦, does not appear in it.
            EXPECT_NE(asked_with.find("bot.nickname: 别人改的 → 小麦"), std::string::npos)
                << asked_with;
        }
    }
}

}  // namespace
}  // namespace velmoro::editing
