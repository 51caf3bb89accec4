// The retention rule through the window: a year of copies thinned by one save exactly as
// "清理预览" said, the first cleanup's question answered every way with auto-save off and on,
// the copies a restore and an import keep by name, and the rule remembered between runs.

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTableView>
#include <QTableWidget>
#include <QTest>
#include <set>

#include "support/backup_names.h"
#include "ui/dialogs/backup_browser.h"
#include "ui/dialogs/cleanup_preview.h"
#include "ui/dialogs/retention_dialog.h"
#include "ui/file_operations.h"
#include "ui_fixture.h"

namespace velmoro::ui::testing {
namespace {

using std::chrono::system_clock;
using velmoro::test_support::backup_name_at;

// With qq at 1 and a nickname beside it, tests can edit qq to another number to get a real change,
// and have a second field of the same category to move the focus to.
const std::string FIXTURE =
    "[inner]\nversion = \"1.0.0\"\n\n[bot]\nnickname = \"小助手\"\nqq = 1\n";

// Puts the config and an empty backup folder in place before a window opens. The helpers fall into
// two groups: some write or list files in the folder directly, while the others go through window_
// and so need a test to have opened a window, and the browser in it, first.
class RetentionWindowTest : public UiFixture {
  protected:
    void SetUp() override {
        UiFixture::SetUp();
        write_config(FIXTURE);
        old_ = root_ / "config" / "old";
        fs::create_directories(old_);
    }

    /// `count` copies spread evenly over the year before now, each holding its own number;
    /// their names, newest first.
    std::vector<std::string> put_year_of_copies(int count) const {
        // Read once, so that every name is counted back from the same instant and the order stays
        // newest first.
        const auto now = system_clock::now();
        std::vector<std::string> names;
        for (int i = 1; i <= count; ++i) {
            // The step is whole minutes: for 2000 copies 525600 / 2000 gives 262, so the first is
            // 262 minutes old and the last 524000 minutes, just under 364 days. `count` must not
            // be zero, and above 525600 the step would be 0 and the names would coincide.
            names.push_back(
                backup_name_at(now - std::chrono::minutes(i * (365 * 24 * 60 / count))));
            // The number in the first line makes each copy's text differ from the others and from
            // the config itself.
            std::ofstream(old_ / names.back()) << "# 副本 " << i << "\n" << FIXTURE;
        }
        return names;
    }

    /// A copy a day through January 2020: long out of the rule's weeks, so that all but the
    /// ten of the minimum may go.
    void put_thirty_old_copies() const {
        for (int day = 1; day <= 30; ++day) {
            std::ofstream(old_ /
                          backup_name_at(velmoro::test_support::local_time_point(2020, 1, day)))
                << FIXTURE;
        }
    }

    // Takes in whatever lies in the folder, not just copies: a stray note or the index counts too.
    // The sorted set is what std::set_difference needs in the tests.
    [[nodiscard]] std::set<std::string> names_in_old() const {
        std::set<std::string> names;
        for (const auto& entry : fs::directory_iterator(old_)) {
            names.insert(entry.path().filename().string());
        }
        return names;
    }

    // Looked up anew on each call and null while the window has no browser, so tests assert it
    // after view_backups() before they use the other helpers.
    [[nodiscard]] BackupBrowser* browser() const { return window_->findChild<BackupBrowser*>(); }

    /// Selects the browser's row of `name`.
    void select(const std::string& name) const {
        QTableView* view = browser()->view();
        for (int row = 0; row < view->model()->rowCount(); ++row) {
            if (view->model()->index(row, BackupBrowser::NAME_COLUMN).data().toString() ==
                QString::fromStdString(name)) {
                view->selectRow(row);
                return;
            }
        }
        // This does not stop the test: the caller goes on with whatever row was selected before.
        ADD_FAILURE() << name << " is not listed";
    }

    /// What "清理预览" lists, after pressing it in the browser; the preview is closed again.
    [[nodiscard]] std::set<std::string> previewed() const {
        QTest::mouseClick(browser()->preview_button(), Qt::LeftButton);
        auto* preview = window_->findChild<CleanupPreview*>();
        // ASSERT_NE returns without a value and so cannot be used in a function that returns a
        // set; hence the expectation and the check by hand below.
        EXPECT_NE(preview, nullptr);
        std::set<std::string> names;
        if (preview == nullptr) {
            return names;
        }
        for (int row = 0; row < preview->table()->rowCount(); ++row) {
            names.insert(
                preview->table()->item(row, CleanupPreview::NAME_COLUMN)->text().toStdString());
            EXPECT_FALSE(
                preview->table()->item(row, CleanupPreview::REASON_COLUMN)->text().isEmpty());
        }
        QTest::mouseClick(preview->close_button(), Qt::LeftButton);
        // Takes the preview out of the window's children at once, so that a later findChild cannot
        // come upon this closed one.
        delete preview;
        return names;
    }

    fs::path old_;
};

// Compares three views of one cleanup: the names the preview lists, the folder before and after
// the save, and the counts in the question and the status line. Nothing may touch the folder
// between the preview and the save, or the sets would differ for another reason.
TEST_F(RetentionWindowTest, OneSaveRemovesExactlyWhatThePreviewListed) {
    const std::string oldest = put_year_of_copies(2000).back();
    // Two files that are not copies of the rule's kind. The row count of 2001 below, the 2000
    // copies and the manual one, shows that the browser lists neither.
    std::ofstream(old_ / "notes.txt") << "the operator's own notes";
    std::ofstream(old_ / "bot_config_export_20250101_120000.toml") << FIXTURE;

    ConfigUI& window = open(true);
    window.show_category("bot");
    ASSERT_TRUE(WindowSeam(window).files().backup_config());  // 手动备份
    // The copy's name is known only from the message: what follows its fixed first line is the
    // path, of which the last part is taken.
    const std::string manual =
        fs::path(prompts_.asked.back().text.substr(std::string("配置已备份到:\n").size()))
            .filename()
            .string();
    WindowSeam(window).files().view_backups();
    ASSERT_NE(browser(), nullptr);
    ASSERT_EQ(browser()->view()->model()->rowCount(), 2001);
    select(oldest);
    // Queued ahead of the click, since the note is asked for while the click is being handled.
    prompts_.texts.push_back(QStringLiteral("上线那天的配置"));
    QTest::mouseClick(browser()->note_button(), Qt::LeftButton);
    QTest::mouseClick(browser()->keep_button(), Qt::LeftButton);
    EXPECT_EQ(browser()->keep_button()->text(), QStringLiteral("取消永久保留"));
    // The note and the keep mark have both changed this row, so it is selected afresh before its
    // mark is read through the selection.
    select(oldest);
    const QModelIndexList marks =
        browser()->view()->selectionModel()->selectedRows(BackupBrowser::MARK_COLUMN);
    ASSERT_EQ(marks.size(), 1);
    EXPECT_EQ(marks[0].data().toString(), QStringLiteral("永久保留 · 上线那天的配置"));

    const std::set<std::string> listed = previewed();
    EXPECT_GT(listed.size(), 1800U);
    for (const std::string& stays : {manual, oldest, std::string("notes.txt")}) {
        EXPECT_FALSE(listed.contains(stays)) << stays;
    }
    // Taken after the note and the keep mark, so that anything they wrote to the folder counts as
    // already there and is not mistaken for the save's work.
    const std::set<std::string> before = names_in_old();
    browser()->close();

    // Drops the manual backup's message, so that the titles checked below are the save's alone.
    prompts_.asked.clear();
    editor<QLineEdit>("bot.qq")->setText(QStringLiteral("2"));
    prompts_.answers.push_back(Answer::Yes);  // the folder's first cleanup
    ASSERT_TRUE(WindowSeam(window).files().save_config(true));
    ASSERT_EQ(prompts_.titles(), (std::vector<std::string>{"yes_no:清理预览", "info:成功"}));
    EXPECT_EQ(prompts_.asked[0].default_answer, Answer::No);
    // The details give each copy a line of its own ending in a newline, so the newlines number the
    // copies to be removed.
    EXPECT_EQ(std::count(prompts_.asked[0].details.begin(), prompts_.asked[0].details.end(), '\n'),
              static_cast<std::ptrdiff_t>(listed.size()));

    std::set<std::string> after = names_in_old();
    std::set<std::string> added;
    std::set_difference(after.begin(), after.end(), before.begin(), before.end(),
                        std::inserter(added, added.end()));
    // The save's own copy, unless it found the manual one of the same text and second.
    ASSERT_LE(added.size(), 1U);
    if (!added.empty()) {
        after.erase(*added.begin());
    }
    // What should remain is the folder before the save less the previewed names. Comparing whole
    // sets catches a copy removed beyond the list as well as one left behind.
    std::set<std::string> expected;
    std::set_difference(before.begin(), before.end(), listed.begin(), listed.end(),
                        std::inserter(expected, expected.end()));
    EXPECT_EQ(after, expected);
    EXPECT_EQ(status(),
              "配置已保存，已按保留规则删除 " + std::to_string(listed.size()) + " 个旧备份");
    EXPECT_NE(read_config().find("qq = 2"), std::string::npos);
}

TEST_F(RetentionWindowTest, CleaningUpNowRemovesExactlyThePreviewsCopies) {
    put_thirty_old_copies();
    std::ofstream(old_ / "notes.txt") << "the operator's own notes";
    ConfigUI& window = open(true);
    WindowSeam(window).files().view_backups();
    ASSERT_NE(browser(), nullptr);
    const std::set<std::string> before = names_in_old();

    // Pressed here rather than through previewed(), which closes the preview before its clean
    // button could be used.
    QTest::mouseClick(browser()->preview_button(), Qt::LeftButton);
    auto* preview = window_->findChild<CleanupPreview*>();
    ASSERT_NE(preview, nullptr);
    std::set<std::string> listed;
    for (int row = 0; row < preview->table()->rowCount(); ++row) {
        listed.insert(
            preview->table()->item(row, CleanupPreview::NAME_COLUMN)->text().toStdString());
    }
    // Thirty copies long out of the rule's weeks: all but the minimum of ten may go.
    ASSERT_EQ(listed.size(), 20U);
    QTest::mouseClick(preview->clean_button(), Qt::LeftButton);

    // From 30 copies and the notes, 31 names, the 20 listed go and 11 stay; the index makes it 12.
    std::set<std::string> expected;
    std::set_difference(before.begin(), before.end(), listed.begin(), listed.end(),
                        std::inserter(expected, expected.end()));
    expected.insert("backup_notes.toml");  // the index now records the agreed first cleanup
    EXPECT_EQ(names_in_old(), expected);
    EXPECT_TRUE(names_in_old().contains("notes.txt"));
    // The browser was open throughout, so its list must have followed the cleanup.
    EXPECT_EQ(browser()->view()->model()->rowCount(), 10);
    // Only the start is compared, as the amount freed follows in the same text.
    EXPECT_EQ(status().rfind("已清理 20 个备份副本，释放 ", 0), 0U) << status();
    EXPECT_EQ(read_config(), FIXTURE);
}

TEST_F(RetentionWindowTest, TheFirstCleanupAsksOnceAndEveryAnswerLeavesTheFileWritten) {
    struct Case {
        bool auto_save;
        Answer answer;
        std::size_t copies_after_first;  // 30 made-up ones, the save's own, less the removed
    };
    // Each first save makes 31 copies of the 30. A yes removes 21 and leaves the minimum of ten; a
    // no leaves all 31.
    const std::vector<Case> cases = {
        {false, Answer::Yes, 10},
        {false, Answer::No, 31},
        {true, Answer::Yes, 10},
        {true, Answer::No, 31},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.auto_save ? "auto-save" : "the button") +
                     (c.answer == Answer::Yes ? ", yes" : ", no"));
        // The agreement to clean up is recorded in the folder's index, so emptying the folder
        // makes each case a first cleanup again.
        fs::remove_all(old_);
        fs::create_directories(old_);
        put_thirty_old_copies();
        // The case before left qq at 6; starting from 1 again makes the edit to 5 the same change
        // in each case.
        write_config(FIXTURE);
        prompts_.asked.clear();
        ConfigUI& window = open(true);
        window.show_category("bot");
        find_part<QCheckBox>(window, "autoSaveBox")->setChecked(c.auto_save);

        const auto edit_and_save = [&](const QString& qq) {
            // Auto-save is set off by leaving the field, so the field must hold the focus before
            // the nickname takes it.
            editor<QLineEdit>("bot.qq")->setFocus();
            editor<QLineEdit>("bot.qq")->setText(qq);
            if (c.auto_save) {
                editor("bot.nickname")->setFocus();
            } else {
                WindowSeam(window).files().save_config(true);
            }
        };
        prompts_.answers.push_back(c.answer);
        edit_and_save(QStringLiteral("5"));
        const std::vector<std::string> asked_first = prompts_.titles();
        EXPECT_EQ(asked_first[0], "yes_no:清理预览");
        EXPECT_NE(read_config().find("qq = 5"), std::string::npos) << "written before it asked";
        EXPECT_EQ(backups().size(), c.copies_after_first);

        // The next save asks no more: agreed, it cleans silently; declined, it leaves them.
        prompts_.asked.clear();
        // No answer is queued this time. After a yes the new copy makes 11 and one goes, leaving
        // 10; after a no 31 becomes 32.
        edit_and_save(QStringLiteral("6"));
        for (const std::string& title : prompts_.titles()) {
            EXPECT_NE(title, "yes_no:清理预览");
        }
        EXPECT_NE(read_config().find("qq = 6"), std::string::npos);
        EXPECT_EQ(backups().size(), c.answer == Answer::Yes ? 10U : 32U);
        window_.reset();
    }
}

// Makes one copy by a restore and one by an import, then reads the marks the browser shows for
// them.
TEST_F(RetentionWindowTest, RestoreAndImportKeepTheCopyTheyMakeByName) {
    const fs::path other = root_ / "other.toml";
    std::ofstream(other) << "[inner]\nversion = \"2.0.0\"\n\n[bot]\nqq = 9\n";
    ConfigUI& window = open(true);
    prompts_.answers = {Answer::Yes};
    ASSERT_TRUE(WindowSeam(window).files().restore_backup(other));
    prompts_.answers = {Answer::Yes};
    prompts_.file_names = {QString::fromStdString(other.string())};
    // Something else to copy before the import; the same text within the same second would be
    // one copy, named "恢复前；导入前".
    write_config(FIXTURE + "# 又改了\n");
    // The file was rewritten behind the window's back, so the window reads it again before the
    // import.
    WindowSeam(window).files().reload_config();
    ASSERT_EQ(WindowSeam(window).files().import_config(nullptr), std::optional<bool>(true));

    WindowSeam(window).files().view_backups();
    ASSERT_NE(browser(), nullptr);
    QAbstractItemModel* model = browser()->view()->model();
    // A multiset leaves the order of the rows open yet still counts them: a third copy, or the
    // same mark twice, would fail the comparison.
    std::multiset<QString> marks;
    for (int row = 0; row < model->rowCount(); ++row) {
        marks.insert(model->index(row, BackupBrowser::MARK_COLUMN).data().toString());
    }
    EXPECT_EQ(marks, (std::multiset<QString>{QStringLiteral("永久保留 · 恢复前"),
                                             QStringLiteral("永久保留 · 导入前")}));
}

// Changes the rule in one window and reads it back in a second one, then saves there to see that
// the switched-off rule removes nothing.
TEST_F(RetentionWindowTest, TheRuleIsRememberedBetweenRunsAndItsOffSwitchHolds) {
    put_thirty_old_copies();
    {
        ConfigUI& window = open(true);
        WindowSeam(window).files().show_retention_rule();
        auto* dialog = window.findChild<RetentionDialog*>();
        ASSERT_NE(dialog, nullptr);
        EXPECT_TRUE(dialog->on_box()->isChecked());
        EXPECT_EQ(dialog->recent_count()->value(), 50);
        EXPECT_EQ(dialog->minimum()->value(), 10);
        dialog->minimum()->setValue(25);
        dialog->on_box()->setChecked(false);
        QTest::mouseClick(dialog->ok_button(), Qt::LeftButton);
        // Destroys the first window together with its dialog, so that the second one has to get
        // the rule from what was stored.
        window_.reset();
    }
    ConfigUI& window = open(true);
    WindowSeam(window).files().show_retention_rule();
    auto* dialog = window.findChild<RetentionDialog*>();
    ASSERT_NE(dialog, nullptr);
    EXPECT_FALSE(dialog->on_box()->isChecked());
    EXPECT_EQ(dialog->minimum()->value(), 25);
    dialog->close();
    delete dialog;

    window.show_category("bot");
    editor<QLineEdit>("bot.qq")->setText(QStringLiteral("3"));
    ASSERT_TRUE(WindowSeam(window).files().save_config(true));
    EXPECT_EQ(prompts_.titles(), std::vector<std::string>{"info:成功"}) << "off: nothing asked";
    // The 30 old copies and the save's own: more than the minimum of 25, so a rule still on would
    // have had copies to remove.
    EXPECT_EQ(backups().size(), 31U);
}

}  // namespace
}  // namespace velmoro::ui::testing
