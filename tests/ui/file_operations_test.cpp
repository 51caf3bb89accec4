// Manual backups, restore, import and export as the user drives them from the window: what is
// asked, what ends up on disk, and what the editor shows afterwards.

#include <sys/stat.h>

#include <QCheckBox>
#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <functional>
#include <set>
#include <thread>

#include "editing/editing_session.h"
#include "store/config_files.h"
#include "ui/dialogs/about_dialog.h"
#include "ui/file_operations.h"
#include "ui_fixture.h"

namespace velmoro::ui::testing {
namespace {

// The text under edit when each test of this class starts, unless the test writes its own. Its
// leading comment line and its nickname tell it from OTHER, both by bytes on disk and by what the
// fields show. The raw string opens right at its first character, so the file has no blank first
// line.
const std::string FIXTURE = R"(# 原始文件
[inner]
version = "1.0.0"

[bot]
nickname = "小助手"
qq = 1
)";

// The replacing file. It carries inner.version, so import accepts it, and it differs from FIXTURE
// in version, nickname and qq, so one look at the file or at a field tells which of the two is in
// place.
const std::string OTHER = R"([inner]
version = "0.9.0"

[bot]
nickname = "别人"
qq = 2
)";

// Starts each test with FIXTURE as the configuration file. A test that needs another text writes
// it again before it opens the window, or after, to play another program's change.
class FileOperationsTest : public UiFixture {
  protected:
    void SetUp() override {
        UiFixture::SetUp();
        write_config(FIXTURE);
    }

    // Puts a file beside the configuration, outside config/old, so it is not counted among
    // backups(). Binary mode keeps the bytes as given, and a file of the same name is overwritten,
    // which the looping tests rely on. The temporary stream closes at the end of its statement, so
    // the text is on disk before the path is returned.
    fs::path write_aside(const std::string& name, const std::string& text) const {
        const fs::path path = root_ / name;
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }

    // Reads the widget, not the file or the session, so it tells what the user would see. A
    // missing editor and an empty field both give "".
    std::string nickname_shown() const {
        auto* entry = editor<QLineEdit>("bot.nickname");
        return entry == nullptr ? "" : entry->text().toStdString();
    }

    // Changes the text without any focus move or key event. There is no null check: the nickname
    // editor must exist when this is called.
    void type_nickname(const QString& text) const {
        editor<QLineEdit>("bot.nickname")->setText(text);
    }
};

TEST_F(FileOperationsTest, ManualBackupTwiceKeepsEveryDistinctText) {
    // The same text twice makes nothing new within one second, but the clock may turn between
    // the two (the store's tests set the clock); either way each box names a copy that holds it.
    ConfigUI& window = open();
    ASSERT_TRUE(WindowSeam(window).files().backup_config());
    ASSERT_TRUE(WindowSeam(window).files().backup_config());
    // One copy if both calls fell within the same second, two if the clock turned between them.
    // The exact checks below build on this number instead of assuming either.
    const std::size_t made = backups().size();
    EXPECT_GE(made, 1U);
    EXPECT_LE(made, 2U);
    EXPECT_EQ(prompts_.titles(), (std::vector<std::string>{"info:成功", "info:成功"}));
    // The second box must name the last copy in the list. With a single copy on disk this means
    // the second backup named the existing one.
    EXPECT_EQ(prompts_.asked[1].text, "配置已备份到:\n" + backups().back().string());
    EXPECT_EQ(status(), "手动备份已创建: " + backups().back().filename().string());
    for (const fs::path& copy : backups()) {
        EXPECT_EQ(read_file(copy), FIXTURE) << copy;
    }

    write_config(OTHER);  // another program changed the file, perhaps within the same second
    ASSERT_TRUE(WindowSeam(window).files().backup_config());
    // Exactly one more, whatever the second: a copy of a different text may neither be skipped nor
    // take the place of an earlier copy.
    ASSERT_EQ(backups().size(), made + 1);
    // A set, because FIXTURE may have been copied once or twice. With made = 2 there are three
    // files but still only two distinct texts.
    std::set<std::string> texts;
    for (const fs::path& copy : backups()) {
        texts.insert(read_file(copy));
    }
    EXPECT_EQ(texts, (std::set<std::string>{FIXTURE, OTHER}));
}

TEST_F(FileOperationsTest, ManualBackupWithoutAFileSaysSo) {
    ConfigUI& window = open();
    // Removed only after the window has opened, so the editor holds loaded values while the file
    // behind them is gone. The backup works from the file, and fails with one error box.
    fs::remove(config_path_);
    EXPECT_FALSE(WindowSeam(window).files().backup_config());
    EXPECT_EQ(prompts_.titles(), std::vector<std::string>{"error:错误"});
    EXPECT_EQ(prompts_.asked[0].text, "配置文件不存在！");
}

TEST_F(FileOperationsTest, BrowsingAnEmptyBackupDirectoryCreatesItAndOffersTheRetentionRule) {
    ConfigUI& window = open(true);
    // No has to come first: the rule dialog opened by Yes stays a child of the window, and would
    // break the check for no dialog in a later No pass. The second pass also covers a backup
    // directory that already exists but is empty.
    for (const Answer answer : {Answer::No, Answer::Yes}) {
        SCOPED_TRACE(answer == Answer::Yes ? "yes" : "no");
        prompts_.asked.clear();
        prompts_.answers.push_back(answer);
        WindowSeam(window).files().view_backups();
        EXPECT_TRUE(fs::is_directory(root_ / "config" / "old"));
        EXPECT_EQ(prompts_.titles(), std::vector<std::string>{"yes_no:提示"});
        EXPECT_EQ(prompts_.asked[0].text, "未找到备份文件\n\n要现在设置备份的保留规则吗？");
        EXPECT_EQ(prompts_.asked[0].default_answer, Answer::No);
        // An empty name matches whatever the object name is, and the direct-children option keeps
        // dialogs nested deeper out of the search. The rule dialog is still there after
        // view_backups() has returned, so the call does not wait for it to close.
        auto* rule = window.findChild<QDialog*>(QString(), Qt::FindDirectChildrenOnly);
        if (answer == Answer::Yes) {
            ASSERT_NE(rule, nullptr);
            EXPECT_EQ(rule->windowTitle(), QStringLiteral("保留规则"));
        } else {
            EXPECT_EQ(rule, nullptr);
        }
    }
}

TEST_F(FileOperationsTest, RestoreBacksUpTheCurrentFileThenShowsTheRestoredValues) {
    const fs::path backup = write_aside("bot_config_20250101_120000.toml.bak", OTHER);
    ConfigUI& window = open(true);
    window.show_category("bot");
    // Answers are scripted before the call, because the operation asks its questions while it
    // runs.
    prompts_.answers.push_back(Answer::Yes);
    EXPECT_TRUE(WindowSeam(window).files().restore_backup(backup));

    EXPECT_EQ(prompts_.asked[0].kind, "yes_no");
    EXPECT_EQ(prompts_.asked[0].title, "确认");
    EXPECT_EQ(prompts_.asked[0].text,
              "确定要从以下备份文件恢复配置吗？\nbot_config_20250101_120000.toml."
              "bak\n\n这将覆盖当前的配置！");
    EXPECT_TRUE(prompts_.asked[0].warning);
    EXPECT_EQ(prompts_.asked[0].default_answer, Answer::No) << "Return alone must not restore";
    // The first info box belongs to the backup of the current file, the second to the finished
    // restore. A restore with nothing unsaved asks only its one question.
    EXPECT_EQ(prompts_.titles(),
              (std::vector<std::string>{"yes_no:确认", "info:成功", "info:成功"}));
    EXPECT_EQ(prompts_.asked[2].text, "配置已从备份恢复！");
    EXPECT_EQ(read_config(), OTHER);
    ASSERT_EQ(backups().size(), 1U);
    EXPECT_EQ(read_file(backups()[0]), FIXTURE);  // so the restore itself can be undone
    EXPECT_EQ(nickname_shown(), "别人");
    // The last status is the one a reload gives, since the restored file is loaded into the editor
    // as part of the restore.
    EXPECT_EQ(status(), "配置已重新加载");
}

TEST_F(FileOperationsTest, ARestoreConfirmedWhileAFieldDoesNotConvertSaysWhyAndLetsTheUserChoose) {
    const fs::path backup = write_aside("bot_config_20250101_120000.toml.bak", OTHER);
    // Auto-save is tried both ways because a field that does not convert cannot be saved in either
    // case: the question and its outcome must be the same.
    for (const bool auto_save : {false, true}) {
        for (const Answer answer : {Answer::Yes, Answer::No}) {
            SCOPED_TRACE(std::string(answer == Answer::Yes ? "restore anyway" : "go back") +
                         (auto_save ? ", auto-save on" : ""));
            write_config(FIXTURE);
            fs::remove_all(root_ / "config" / "old");
            prompts_.asked.clear();
            ConfigUI& window = open(true);
            window.show_category("bot");
            find_part<QCheckBox>(window, "autoSaveBox")->setChecked(auto_save);
            editor<QLineEdit>("bot.qq")->setText(QStringLiteral("一"));
            // The first answer confirms the restore, the second is for the box about the input
            // that cannot be saved. Only the second decides the result here.
            prompts_.answers = {Answer::Yes, answer};

            EXPECT_EQ(WindowSeam(window).files().restore_backup(backup), answer == Answer::Yes);
            ASSERT_GE(prompts_.asked.size(), 2U);
            EXPECT_EQ(prompts_.asked[1].title, "无法保存当前输入");
            EXPECT_EQ(
                prompts_.asked[1].text,
                "bot.qq 必须是一个有效的数字！\n\n仍要恢复此备份吗？尚未保存的输入（包括此项中的"
                "内容）将被丢弃。");
            EXPECT_EQ(prompts_.asked[1].default_answer, Answer::No);
            if (answer == Answer::Yes) {
                EXPECT_EQ(read_config(), OTHER);
                EXPECT_EQ(nickname_shown(), "别人");
                // The field shows the 2 of OTHER, so the text that did not convert is gone from
                // the editor as well as kept out of the file.
                EXPECT_EQ(editor<QLineEdit>("bot.qq")->text(), QStringLiteral("2"));
                ASSERT_EQ(backups().size(), 1U);
                EXPECT_EQ(read_file(backups()[0]), FIXTURE);
            } else {
                // Going back ends at the second question: no backup box, no copy, no reload, and
                // the typed text is still in its field.
                EXPECT_EQ(prompts_.asked.size(), 2U);
                EXPECT_EQ(read_config(), FIXTURE);
                EXPECT_EQ(editor<QLineEdit>("bot.qq")->text(), QStringLiteral("一"));
                EXPECT_TRUE(editor<QLineEdit>("bot.qq")->hasFocus()) << "shown, to be put right";
                EXPECT_TRUE(backups().empty());
            }
            // The window goes before the next pass rewrites the file and clears the backups, so no
            // editor state carries over from one combination to the next.
            window_.reset();
        }
    }
}

// The box that says a restore or an import is done takes the focus from the field being edited,
// and with auto-save on that field's change hook saves. The new file is loaded before that box
// comes, so the hook finds nothing to write: the typed text the user chose to drop does not go
// over the file just put in place.
TEST_F(FileOperationsTest, TheFocusTheDoneBoxTakesWritesNothingOverTheNewFile) {
    for (const bool restore : {true, false}) {
        SCOPED_TRACE(restore ? "restore" : "import");
        write_config(FIXTURE);
        fs::remove_all(root_ / "config" / "old");
        const fs::path source = write_aside("chosen.toml", OTHER);
        ConfigUI& window = open(true);
        window.show_category("bot");
        find_part<QCheckBox>(window, "autoSaveBox")->setChecked(true);
        auto* nickname = editor<QLineEdit>("bot.nickname");
        // Focus and real key clicks, not setText(): the case needs a field that is being edited,
        // which the later focus move then leaves.
        nickname->setFocus();
        nickname->selectAll();
        QTest::keyClicks(nickname, QStringLiteral("dropped"));
        // Without the focus here, moving it to the save button would leave no field, and the test
        // would pass without trying anything.
        ASSERT_TRUE(nickname->hasFocus());
        auto* save_button = find_part<QPushButton>(window, "saveButton");
        // Runs while an info box is up. rfind(text, 0) looks only at position 0, so it works as
        // "starts with": the box of the backup is passed over, because it comes before the new
        // file is in place, and the focus moves only during the box that follows.
        prompts_.while_info_shown = [&] {
            if (prompts_.asked.back().text.rfind("配置已备份到", 0) != 0) {
                save_button->setFocus();  // a real focus move, while the done box is up
                QApplication::processEvents();
            }
        };
        prompts_.asked.clear();
        if (restore) {
            // The two operations ask in opposite order: restore confirms first and then asks about
            // unsaved edits, while import asks about the edits before it even opens its file
            // dialog.
            prompts_.answers = {Answer::Yes, Answer::No};  // restore it; drop what was typed
            EXPECT_TRUE(WindowSeam(window).files().restore_backup(source));
        } else {
            prompts_.answers = {Answer::No, Answer::Yes};  // drop what was typed; import it
            prompts_.file_names.push_back(QString::fromStdString(source.string()));
            EXPECT_EQ(WindowSeam(window).files().import_config(nullptr), std::optional(true));
        }
        // Proves that the hook ran and the focus did move; otherwise the unchanged file below
        // would say nothing.
        EXPECT_TRUE(save_button->hasFocus());
        EXPECT_EQ(read_config(), OTHER);
        EXPECT_EQ(backups().size(), 1U);  // the copy of the file replaced, and no more
        EXPECT_EQ(nickname_shown(), "别人");
        // The hook holds references to this pass's locals and uses a button of this window. It is
        // cleared before the window is destroyed, so that a later box cannot call into either.
        prompts_.while_info_shown = nullptr;
        window_.reset();
    }
}

TEST_F(FileOperationsTest, ReplacingTheFileWithUnsavedEditsAsksOnceBeforeAnythingIsReplaced) {
    // Every answer to the unsaved-changes question, for both ways of replacing the file, with
    // auto-save off and on (on: the question box's focus change writes nothing by itself).
    struct Case {
        // Names the combination in a failure's trace.
        const char* what;
        bool restore;  // else import
        // The answer to the unsaved-changes question only; the confirmation of the restore or
        // import is scripted as Yes.
        Answer answer;
        std::string on_disk;        // the file afterwards
        std::string shown;          // the nickname field afterwards
        // A marker, not a text: "edit" stands for a copy with the typed nickname, "fixture" for
        // one with the original nickname, and "" for no copy at all.
        std::string backup_before;  // the file as the operation's own backup copy found it
    };
    // In the save-first rows the edit ends up only in the backup copy: it is saved, that file is
    // copied aside, and OTHER then replaces it. In the cancel rows the edit stays in the field and
    // FIXTURE stays on disk.
    const std::vector<Case> cases = {
        {"restore, save first", true, Answer::Yes, OTHER, "别人", "edit"},
        {"restore, discard", true, Answer::No, OTHER, "别人", "fixture"},
        {"restore, cancel", true, Answer::Cancel, FIXTURE, "未保存", ""},
        {"import, save first", false, Answer::Yes, OTHER, "别人", "edit"},
        {"import, discard", false, Answer::No, OTHER, "别人", "fixture"},
        {"import, cancel", false, Answer::Cancel, FIXTURE, "未保存", ""},
    };
    for (const bool auto_save : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.what) + (auto_save ? ", auto-save on" : ""));
            write_config(FIXTURE);
            fs::remove_all(root_ / "config" / "old");
            prompts_.asked.clear();
            ConfigUI& window = open(true);
            window.show_category("bot");
            // The edit is made before auto-save is set, and it must still be unsaved when the
            // operation starts, or the question expected below would not come.
            type_nickname(QStringLiteral("未保存"));
            find_part<QCheckBox>(window, "autoSaveBox")->setChecked(auto_save);
            const fs::path source = write_aside(
                c.restore ? "bot_config_20250101_120000.toml.bak" : "other.toml", OTHER);

            // The boxes in the order they must appear, built up from the answer. For "import, save
            // first" that is six: the unsaved-changes question, the saved box, the file dialog,
            // the confirmation, the backup box and the done box.
            std::vector<std::string> expected;
            if (c.restore) {
                prompts_.answers = {Answer::Yes, c.answer};
                expected = {"yes_no:确认", "yes_no_cancel:未保存的更改"};
                WindowSeam(window).files().restore_backup(source);
            } else {
                prompts_.answers = {c.answer, Answer::Yes};
                prompts_.file_names = {QString::fromStdString(source.string())};
                expected = {"yes_no_cancel:未保存的更改"};
                WindowSeam(window).files().import_config(nullptr);
            }
            if (c.answer == Answer::Yes) {
                expected.push_back("info:成功");  // 配置已保存！
            }
            // Cancel stops here: an import does not get as far as its file dialog, and a restore
            // that was already confirmed still replaces nothing.
            if (c.answer != Answer::Cancel) {
                if (!c.restore) {
                    expected.insert(expected.end(), {"open_file:导入配置", "yes_no:确认导入"});
                }
                // The box of the operation's own backup, then the one that says it is done.
                expected.insert(expected.end(), {"info:成功", "info:成功"});
            }
            EXPECT_EQ(prompts_.titles(), expected) << "the question comes once, before";
            EXPECT_EQ(read_config(), c.on_disk);
            EXPECT_EQ(nickname_shown(), c.shown);
            const std::vector<fs::path> copies = backups();
            if (c.backup_before.empty()) {
                EXPECT_TRUE(copies.empty());
            } else {
                // The operation's own copy holds the file as it was just before the replace:
                // with the edit when it was saved first. Nothing wrote the old state after.
                ASSERT_FALSE(copies.empty());
                // Only the last copy is read, and the count is left open, because saving first can
                // leave a copy of its own ahead of it.
                EXPECT_NE(
                    read_file(copies.back()).find(c.backup_before == "edit" ? "未保存" : "小助手"),
                    std::string::npos);
            }
            if (c.answer != Answer::Cancel) {
                // True here means that the typed nickname is no longer held as an unsaved edit
                // once the new file has been loaded.
                EXPECT_TRUE(WindowSeam(window).files().check_unsaved_changes())
                    << "the replaced file is what is shown";
                // Plays a field being left. With auto-save on, this would write the session's
                // value if the session still held the old one; with it off, the call saves
                // nothing.
                WindowSeam(window).files().field_changed({"bot", "nickname"});
                EXPECT_EQ(read_config(), OTHER) << "a later auto-save puts no old value over it";
            }
        }
    }
}

TEST_F(FileOperationsTest, RestoreRefusedOrImpossibleLeavesTheFileAlone) {
    ConfigUI& window = open();
    // A missing backup is refused before the confirmation, so no answer needs to be scripted for
    // it.
    EXPECT_FALSE(WindowSeam(window).files().restore_backup(root_ / "gone.toml.bak"));
    EXPECT_EQ(prompts_.asked.back().text, "备份文件不存在！");

    const fs::path backup = write_aside("bot_config_20250101_120000.toml.bak", OTHER);
    prompts_.answers.push_back(Answer::No);
    EXPECT_FALSE(WindowSeam(window).files().restore_backup(backup));

    // A backup that the editor could not load is refused before the question, with why.
    struct Broken {
        const char* text;
        const char* reason;
    };
    // Three ways to be unusable: bytes that are not valid UTF-8, a table header that is never
    // closed, and an empty file. The empty one is given a reason of its own, as it holds no
    // settings rather than a parse error.
    const Broken broken_cases[] = {
        {"\xff\xfe bad", "恢复配置失败: 此备份无法解析: "},
        {"[bot\nqq = 1\n", "恢复配置失败: 此备份无法解析: "},
        {"", "恢复配置失败: 此备份中没有任何设置"},
    };
    for (const Broken& b : broken_cases) {
        SCOPED_TRACE(b.text);
        prompts_.asked.clear();
        const fs::path broken = write_aside("bot_config_20250101_120001.toml.bak", b.text);
        EXPECT_FALSE(WindowSeam(window).files().restore_backup(broken));
        // The error box stands alone: the user is not asked to confirm a restore that cannot work.
        EXPECT_EQ(prompts_.titles(), std::vector<std::string>{"error:恢复失败"});
        // Only the start is compared, because a parser's message may follow it.
        EXPECT_EQ(prompts_.asked.back().text.rfind(b.reason, 0), 0U) << prompts_.asked.back().text;
        EXPECT_EQ(read_config(), FIXTURE);
        // The refusal comes before the copy of the current file too, so a failed attempt leaves no
        // backup behind.
        EXPECT_TRUE(backups().empty());
    }
}

TEST_F(FileOperationsTest, ExportSavesFirstThenCopiesTheBytesWithTimeAndMode) {
    ConfigUI& window = open(true);
    window.show_category("bot");
    // An unsaved edit, so that the export has something to save before it copies.
    type_nickname(QStringLiteral("导出前"));
    ::chmod(config_path_.c_str(), 0640);
    const fs::path target = root_ / "exported.toml";
    prompts_.file_names.push_back(QString::fromStdString(target.string()));
    EXPECT_EQ(WindowSeam(window).files().export_config(nullptr), std::optional<bool>(true));

    ASSERT_EQ(prompts_.proposed_names.size(), 1U);
    const std::string proposed = prompts_.proposed_names[0].toStdString();
    EXPECT_EQ(proposed.rfind("bot_config_export_", 0), 0U);
    // The name holds the current time, so only its length can be checked: eight digits, an
    // underscore and six digits between the prefix and the extension.
    EXPECT_EQ(proposed.size(), std::string("bot_config_export_20250101_120000.toml").size());
    EXPECT_EQ(prompts_.file_types[0].size(), 2);
    EXPECT_EQ(prompts_.file_types[0][0].pattern.toStdString(), "*.toml");

    EXPECT_EQ(read_file(target), read_config());
    EXPECT_NE(read_config().find("导出前"), std::string::npos);  // the silent save ran first
    EXPECT_EQ(backups().size(), 1U);
    struct stat source {};
    struct stat copy {};
    ASSERT_EQ(::stat(config_path_.c_str(), &source), 0);
    ASSERT_EQ(::stat(target.c_str(), &copy), 0);
    // The mask drops the file type bits and keeps the permissions. The mode was set before
    // export_config() ran its save, so 0640 has to come through that save as well as through the
    // copy.
    EXPECT_EQ(copy.st_mode & 07777, 0640U);
    // Whole seconds only; the parts of a second are not compared.
    EXPECT_EQ(copy.st_mtim.tv_sec, source.st_mtim.tv_sec);
    EXPECT_EQ(prompts_.asked.back().text, "配置已导出到:\n" + target.string());
    EXPECT_EQ(status(), "配置已导出到: " + target.string());
}

TEST_F(FileOperationsTest, ExportAfterAFailedSaveAsksAndExportsTheFileAsLastSaved) {
    write_config("[inner]\nversion = \"1.0.0\"\n[bot]\nqq = 1\n");
    ConfigUI& window = open(true);
    editor<QLineEdit>("bot.qq")->setText(QStringLiteral("not a number"));
    const fs::path target = root_ / "exported.toml";
    prompts_.answers.push_back(Answer::No);
    // nullopt means that the user went no further, which callers can tell from false, a failed
    // export, and true, a finished one.
    EXPECT_EQ(WindowSeam(window).files().export_config(nullptr), std::nullopt);
    EXPECT_EQ(status(), "保存失败: bot.qq 必须是一个有效的数字！");
    EXPECT_EQ(prompts_.asked.back().title, "警告");
    EXPECT_EQ(prompts_.asked.back().text, "当前配置存在错误，是否仍要导出？");
    EXPECT_FALSE(fs::exists(target));

    // The same bad input again, now with Yes: the question is asked anew on each attempt, and this
    // time the file dialog needs a name too.
    prompts_.answers.push_back(Answer::Yes);
    prompts_.file_names.push_back(QString::fromStdString(target.string()));
    EXPECT_EQ(WindowSeam(window).files().export_config(nullptr), std::optional<bool>(true));
    // The copy comes from the file on disk. The text that did not convert stays in its field and
    // reaches neither file.
    EXPECT_EQ(read_file(target), "[inner]\nversion = \"1.0.0\"\n[bot]\nqq = 1\n");
}

TEST_F(FileOperationsTest, ExportOntoTheConfigurationFileItselfFailsAndChangesNothing) {
    ConfigUI& window = open();
    // What export's own silent save will write.
    ASSERT_EQ(WindowSeam(window).files().save(FileOperations::SaveCall::Export),
              editing::SaveResult::Outcome::Saved);
    // Read after the save above, so that a difference found later could only come from the copy,
    // not from the save's own rewriting.
    const std::string before = read_config();
    prompts_.file_names.push_back(QString::fromStdString(config_path_.string()));
    EXPECT_EQ(WindowSeam(window).files().export_config(nullptr), std::optional<bool>(false));
    EXPECT_EQ(prompts_.asked.back().title, "导出失败");
    // Source and target are one file here. Opening it for writing as an ordinary target would
    // empty it before it was read, so the contents are compared and not just the result.
    EXPECT_EQ(read_config(), before);
}

TEST_F(FileOperationsTest, ExportWithoutAFileWritesTheBlankTreeFirst) {
    // Removed before the window opens, so the session starts with no file. The export's silent
    // save then has to create one before there is anything to copy.
    fs::remove(config_path_);
    ConfigUI& window = open();
    const fs::path target = root_ / "blank.toml";
    prompts_.file_names.push_back(QString::fromStdString(target.string()));
    EXPECT_EQ(WindowSeam(window).files().export_config(nullptr), std::optional<bool>(true));
    EXPECT_TRUE(fs::exists(config_path_));
    EXPECT_EQ(read_file(target), read_config());
}

TEST_F(FileOperationsTest, ImportRefusesWhatDoesNotLookLikeThisBotsConfiguration) {
    struct Case {
        const char* name;
        std::string text;
        // An empty error means that the parser words the rest, and only the fixed start of the
        // message is checked.
        std::string error;
    };
    // The cases cover inner missing, inner as a string, inner as an array, and a table without
    // version. An inner that is not a table is reported like a missing version, not like a missing
    // inner.
    const std::vector<Case> cases = {
        {"no_inner.toml", "[bot]\nqq = 1\n",
         "导入配置失败: 导入的配置文件没有inner部分，格式不正确"},
        {"inner_text.toml", "inner = \"1.0\"\n",
         "导入配置失败: 导入的配置文件没有版本信息，格式不正确"},
        {"inner_list.toml", "inner = [1]\n",
         "导入配置失败: 导入的配置文件没有版本信息，格式不正确"},
        {"no_version.toml", "[inner]\nother = 1\n",
         "导入配置失败: 导入的配置文件没有版本信息，格式不正确"},
        {"broken.toml", "[inner\nversion = 1\n", ""},
    };
    ConfigUI& window = open();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        prompts_.asked.clear();
        prompts_.file_names.push_back(QString::fromStdString(write_aside(c.name, c.text).string()));
        EXPECT_EQ(WindowSeam(window).files().import_config(nullptr), std::optional<bool>(false));
        // The refusal follows straight after the file is chosen: there is no confirmation in
        // between, and below neither the configuration nor the backups have changed.
        EXPECT_EQ(prompts_.titles(),
                  (std::vector<std::string>{"open_file:导入配置", "error:导入失败"}));
        if (!c.error.empty()) {
            EXPECT_EQ(prompts_.asked.back().text, c.error);
        } else {
            EXPECT_EQ(prompts_.asked.back().text.rfind("导入配置失败: ", 0), 0U);
        }
        EXPECT_EQ(read_config(), FIXTURE);
        EXPECT_TRUE(backups().empty());
    }
}

TEST_F(FileOperationsTest, ImportBacksUpCopiesTheBytesAndReloads) {
    ConfigUI& window = open(true);
    window.show_category("bot");
    // The added comment line would be lost or moved if import wrote out parsed values, so
    // comparing against this text shows that the bytes themselves were copied.
    const std::string text = "# 别人的注释\n" + OTHER;
    const fs::path source = write_aside("other.toml", text);
    prompts_.file_names.push_back(QString::fromStdString(source.string()));
    prompts_.answers.push_back(Answer::Yes);
    EXPECT_EQ(WindowSeam(window).files().import_config(nullptr), std::optional<bool>(true));
    EXPECT_EQ(prompts_.titles(), (std::vector<std::string>{"open_file:导入配置", "yes_no:确认导入",
                                                           "info:成功", "info:成功"}));
    EXPECT_EQ(prompts_.asked[1].text,
              "确定要导入此配置文件吗？\n" + source.string() + "\n\n这将替换当前的配置！");
    EXPECT_EQ(prompts_.asked[3].text, "配置已导入，请重新加载以应用更改");
    EXPECT_EQ(read_config(), text);  // the same bytes, comments and all
    ASSERT_EQ(backups().size(), 1U);
    EXPECT_EQ(read_file(backups()[0]), FIXTURE);
    EXPECT_EQ(nickname_shown(), "别人");
}

TEST_F(FileOperationsTest, ImportingTheConfigurationFileItselfFailsInTheCopy) {
    ConfigUI& window = open();
    prompts_.file_names.push_back(QString::fromStdString(config_path_.string()));
    // FIXTURE has inner.version, so the file passes the checks and the confirmation is reached.
    // Only the copy onto itself fails.
    prompts_.answers.push_back(Answer::Yes);
    EXPECT_EQ(WindowSeam(window).files().import_config(nullptr), std::optional<bool>(false));
    EXPECT_EQ(prompts_.asked.back().title, "导入失败");
    EXPECT_EQ(read_config(), FIXTURE);
    // The backup is made before the copy is tried, so it remains even though the import fails.
    EXPECT_EQ(backups().size(), 1U);
}

TEST_F(FileOperationsTest, ImportStopsBeforeItsDialogWhileAFieldDoesNotConvert) {
    write_config("[inner]\nversion = \"1.0.0\"\n[bot]\nqq = 1\n");
    ConfigUI& window = open();
    editor<QLineEdit>("bot.qq")->setText(QStringLiteral("x"));
    // nullopt, and not false: the import never began. Unlike a restore in the same state, there is
    // no offer to drop the input; the user has to correct it or put it back first.
    EXPECT_EQ(WindowSeam(window).files().import_config(nullptr), std::nullopt);
    ASSERT_EQ(prompts_.titles(), std::vector<std::string>{"error:无法导入"});
    EXPECT_EQ(prompts_.asked[0].text,
              "bot.qq 必须是一个有效的数字！\n\n请先改正此项，或还原其中输入的内容。");
}

TEST_F(FileOperationsTest, AboutIsModalAndClosesWithItsButton) {
    ConfigUI& window = open(true);
    // Returns while the dialog is still open, which is what lets the test look at it and click its
    // button.
    window.show_about();
    auto* about = window.findChild<AboutDialog*>();
    ASSERT_NE(about, nullptr);
    EXPECT_EQ(about->windowTitle().toStdString(), "关于");
    EXPECT_EQ(about->size(), QSize(400, 200));
    EXPECT_EQ(about->windowModality(), Qt::ApplicationModal);
    EXPECT_EQ(QApplication::activeModalWidget(), about);
    // This test program is not in a bot's temp_utils_ui/: its file came from elsewhere.
    auto* file = about->findChild<QLabel*>(QStringLiteral("aboutFile"));
    ASSERT_NE(file, nullptr);
    // The label's text may hold zero width spaces, at which a line can break. They are taken out
    // of this copy of the text before it is compared; the label itself is not changed.
    EXPECT_EQ(file->text().remove(QChar(0x200B)).toStdString(),
              "用于修改Velmoro-Core的配置文件\n配置文件路径: " + config_path_.string());
    // A QPointer turns null when its object is destroyed, so it can be asked safely after the
    // dialog has gone.
    QPointer<AboutDialog> guard(about);
    QTest::mouseClick(about->findChild<QPushButton*>(), Qt::LeftButton);
    // deleteLater() only posts an event. Sending the deferred deletions here carries it out at
    // once, so the test can see that closing the dialog also destroys it.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(guard.isNull());
}

TEST(AboutFileLines, NameTheUsualFileAsAlwaysAndAnyOtherByItsPath) {
    const std::string usual =
        "用于修改Velmoro-Core的配置文件\n配置文件路径: config/bot_config.toml";
    const std::string named = "用于修改Velmoro-Core的配置文件\n配置文件路径: ";
    // The short, relative name is right only when the path, once its ".." is resolved, is
    // config/bot_config.toml beside the program's own directory. In the second row
    // /srv/bot/temp_utils_ui/../config becomes /srv/bot/config, and the slash at the end of the
    // directory makes no difference.
    const struct {
        const char* config_path;
        const char* executable_dir;
        std::string lines;
    } rows[] = {
        // A copy in the bot's temp_utils_ui/ editing ../config/bot_config.toml.
        {"/srv/bot/config/bot_config.toml", "/srv/bot/temp_utils_ui", usual},
        {"/srv/bot/temp_utils_ui/../config/bot_config.toml", "/srv/bot/temp_utils_ui/", usual},
        // Such a copy given --config for another bot's file.
        {"/srv/other/config/bot_config.toml", "/srv/bot/temp_utils_ui",
         named + "/srv/other/config/bot_config.toml"},
        // The installed program, with --config or the file it remembered.
        {"/home/运维/bot/config/bot_config.toml", "/usr/bin",
         named + "/home/运维/bot/config/bot_config.toml"},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(about_file_lines(row.config_path, row.executable_dir).toStdString(), row.lines)
            << row.config_path << " from " << row.executable_dir;
    }
}

TEST(AboutDialogSize, ALongPathWrapsInsideTheDialogsWidth) {
    fs::path path = "/srv";
    // Twelve folders of 19 or 20 characters make a path of 262 characters without a single space,
    // far too long for one line in a dialog 400 wide.
    for (int i = 0; i < 12; ++i) {
        path /= "folder_of_the_bot_" + std::to_string(i);
    }
    path /= "bot_config.toml";
    AboutDialog about(path, "/usr/bin");
    about.show();
    // The sizes checked below are settled only once the dialog has been shown and its layout
    // events have run.
    QApplication::processEvents();
    auto* file = about.findChild<QLabel*>(QStringLiteral("aboutFile"));
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(about.width(), 400);
    // The width stays at 400 and the height gives way, growing past the 200 that a short path
    // needs.
    EXPECT_GT(about.height(), 200);
    EXPECT_LE(file->geometry().right(), about.width());
    // The label must be as tall as its wrapped text needs at its actual width, or the last lines
    // of the path would be cut off.
    EXPECT_GE(file->height(), file->heightForWidth(file->width()));
    // Nothing under the path is pushed out of the dialog.
    auto* ok = about.findChild<QPushButton*>();
    ASSERT_NE(ok, nullptr);
    EXPECT_LE(ok->geometry().bottom(), about.height());
}

/// The file work stands without the window: over a session and any widget to open its boxes
/// on, it does each operation and tells what the window must redraw by its signals alone.
class FileWorkAlone : public FileOperationsTest {
  protected:
    // What the signals brought during one row: texts and paths in order of arrival, and plain
    // counts for the two signals that are only counted.
    struct Heard {
        std::vector<std::string> statuses;
        int saved = 0;
        int loaded = 0;
        std::vector<document::Path> shown;
    };

    // One operation and what it must cause. act gets the file work and the session but no window,
    // so an edit goes straight into the session, and the remaining members are compared with what
    // was heard and with the file.
    struct Row {
        const char* name;
        std::function<void(FileOperations&, editing::EditingSession&)> act;
        std::vector<std::string> statuses;
        int saved;
        int loaded;
        std::vector<document::Path> shown;
        std::string nickname_on_disk;
    };
};

TEST_F(FileWorkAlone, TellsWhatHappenedBySignals) {
    // The row lambdas capture these by reference, so they have to outlive the table.
    const document::Path nickname{"bot", "nickname"};
    const document::Path qq{"bot", "qq"};
    const std::vector<Row> rows = {
        {"the save button after an edit",
         [&](FileOperations& files, editing::EditingSession& session) {
             session.set_content(nickname, {"新名字", false});
             EXPECT_TRUE(files.save_config(true));
         },
         {"配置已保存"},
         1,
         0,
         {},
         "新名字"},
        {"the save button with nothing changed",
         [](FileOperations& files, editing::EditingSession&) {
             // Nothing to save still counts as success: the result is true, with a status text but
             // no saved signal.
             EXPECT_TRUE(files.save_config(true));
         },
         {"无更改，无需保存"},
         0,
         0,
         {},
         "小助手"},
        {"a field left with auto-save on",
         [&](FileOperations& files, editing::EditingSession& session) {
             files.set_auto_save(true);
             session.set_content(nickname, {"自动", false});
             EXPECT_TRUE(files.field_changed(nickname));
         },
         {"已自动保存更改 (bot.nickname)"},
         1,
         0,
         {},
         "自动"},
        {"a field left with auto-save off",
         [&](FileOperations& files, editing::EditingSession& session) {
             session.set_content(nickname, {"不存", false});
             // True although nothing was written: with auto-save off, leaving a field is not a
             // failure, and it sends no signal either.
             EXPECT_TRUE(files.field_changed(nickname));
         },
         {},
         0,
         0,
         {},
         "小助手"},
        {"a field left as the window closes",
         [&](FileOperations& files, editing::EditingSession& session) {
             files.set_auto_save(true);
             session.set_content(nickname, {"不存", false});
             // Auto-save is on and there is an edit, so without this call the next line would save
             // it, as in the auto-save row above.
             files.stop_field_changes();
             EXPECT_TRUE(files.field_changed(nickname));
         },
         {},
         0,
         0,
         {},
         "小助手"},
        {"a number that does not convert stops the close question",
         [&](FileOperations& files, editing::EditingSession& session) {
             session.set_content(qq, {"abc", false});
             // False tells the caller not to go on closing. The path of the field comes by
             // field_to_show, which leaves it to the window to bring that field into view.
             EXPECT_FALSE(files.check_unsaved_changes());
         },
         {},
         0,
         0,
         {qq},
         "小助手"},
        {"reload with nothing unsaved",
         [](FileOperations& files, editing::EditingSession&) { files.reload_config(); },
         {"配置已重新加载"},
         0,
         1,
         {},
         "小助手"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        write_config(FIXTURE);
        // A new session, window and file work for each row, over a freshly written file, so no
        // edit, auto-save setting or stopped state leaks into the next row.
        editing::EditingSession session(config_path_);
        ASSERT_TRUE(session.open().loaded());
        QWidget window;
        ScriptedPrompts prompts;
        FileOperations files(session, prompts, window);
        Heard heard;
        // Connected before act runs, since a signal sent earlier would not be heard.
        QObject::connect(
            &files, &FileOperations::status_changed, &window,
            [&](const QString& text) { heard.statuses.push_back(text.toStdString()); });
        QObject::connect(&files, &FileOperations::saved, &window, [&] { ++heard.saved; });
        QObject::connect(&files, &FileOperations::file_loaded, &window, [&] { ++heard.loaded; });
        QObject::connect(&files, &FileOperations::field_to_show, &window,
                         [&](const document::Path& path) { heard.shown.push_back(path); });

        row.act(files, session);

        EXPECT_EQ(heard.statuses, row.statuses);
        EXPECT_EQ(heard.saved, row.saved);
        EXPECT_EQ(heard.loaded, row.loaded);
        EXPECT_EQ(heard.shown, row.shown);
        // The closing quote is part of the search, so a longer value that merely starts with the
        // expected nickname does not match.
        EXPECT_NE(read_config().find("nickname = \"" + row.nickname_on_disk + "\""),
                  std::string::npos)
            << read_config();
    }
}

}  // namespace
}  // namespace velmoro::ui::testing
