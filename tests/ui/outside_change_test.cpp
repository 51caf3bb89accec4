// Another program changes the configuration file while the editor is open: the bar that says
// so, and saves that ask before they overwrite the change (auto-save does not write at all).

#include <QCheckBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <cstdlib>
#include <functional>

#include "editing/file_watch.h"
#include "store/config_files.h"
#include "ui/file_changed_bar.h"
#include "ui/file_operations.h"
#include "ui_fixture.h"

namespace velmoro::ui::testing {
namespace {

// The two texts differ only in bot.nickname. That one value tells which version reached the disk,
// and it makes the overwrite question list exactly one changed setting.
const std::string LOADED = "[inner]\nversion = \"1.0.0\"\n\n[bot]\nnickname = \"小助手\"\nqq = 1\n";
const std::string OUTSIDE =
    "[inner]\nversion = \"1.0.0\"\n\n[bot]\nnickname = \"别人改的\"\nqq = 1\n";

// Each test calls open() before it waits for the bar or edits a field, because those helpers work
// on window_. SetUp() only puts LOADED on disk, so the window opens on a known text.
class OutsideChangeTest : public UiFixture {
  protected:
    void SetUp() override {
        UiFixture::SetUp();
        write_config(LOADED);
    }

    /// Runs `command` in another process, in the configuration's directory.
    void shell(const std::string& command) const {
        // The directory goes into single quotes, so a path with spaces works but one holding a
        // single quote would not. With && a failed cd skips the command and gives a non-zero
        // status. The assertion below leaves only this helper: the calling test carries on after a
        // failure.
        const std::string line = "cd '" + config_path_.parent_path().string() + "' && " + command;
        ASSERT_EQ(std::system(line.c_str()), 0) << line;
    }

    /// Another program writes `text` over the file, atomically as most programs do.
    void replace_outside(const std::string& text) const {
        // The new text is complete in a neighbouring file before mv renames it over the
        // configuration. The name then belongs to a different file, unlike an append with >>,
        // which alters the same one, so the tests use both kinds of change.
        write_file(config_path_.parent_path() / "other.tmp", text);
        shell("mv other.tmp bot_config.toml");
    }

    static void write_file(const fs::path& path, const std::string& text) {
        // The temporary stream is closed at the end of the statement, so the whole text is in the
        // file when the helper returns.
        std::ofstream(path, std::ios::binary) << text;
    }

    /// Whether the bar is up once the watch has heard of every change so far: waits a few
    /// settling times at least, and up to five seconds for the bar to be as `expected`, since a
    /// busy machine may deliver the file system's events late.
    [[nodiscard]] bool bar_up_after_events(bool expected) const {
        // isHidden() asks about the bar's own state, so the answer does not depend on whether the
        // windows around it are on screen.
        const auto up = [this] {
            return !find_part<FileChangedBar>(*window_, "fileChangedBar")->isHidden();
        };
        QElapsedTimer waited;
        waited.start();
        // The first condition holds the loop for five settling times even if the bar is already as
        // expected; otherwise a check that no bar comes would pass before the event arrived. After
        // that the loop goes on only while the bar differs from `expected`, for 5000 ms in all.
        while (waited.elapsed() < 5 * editing::FileWatch::SETTLE_MS ||
               (up() != expected && waited.elapsed() < 5000)) {
            // Timers and queued signals are delivered only while this thread runs its event loop,
            // so a plain sleep here would keep the bar from ever changing.
            QApplication::processEvents(QEventLoop::AllEvents, 20);
        }
        // The result is the bar's real state, not whether it matched. Callers therefore pair
        // EXPECT_TRUE with true and EXPECT_FALSE with false; a mismatched pair would merely wait
        // the full five seconds.
        return up();
    }

    // The category is shown before the lookup so that its field is there to be found. The edit
    // stays unsaved: each test chooses for itself whether the button or auto-save follows.
    void edit_nickname(const QString& text) const {
        window_->show_category("bot");
        auto* line = editor<QLineEdit>("bot.nickname");
        ASSERT_NE(line, nullptr);
        line->setText(text);
    }

    // Parses the file anew instead of asking the window, so it shows what was really written. No
    // step is checked, so the file must parse and hold bot.nickname as text.
    [[nodiscard]] std::string nickname_on_disk() const {
        return store::read_config(config_path_)
            .value()
            .find("bot")
            ->as_table()
            .find("nickname")
            ->as_text();
    }
};

TEST_F(OutsideChangeTest, BarComesForAnotherProgramsChangeAndGoesWithIgnoreOrReload) {
    ConfigUI& window = open(true);
    FileChangedBar* bar = find_part<FileChangedBar>(window, "fileChangedBar");
    // Waiting before anything has changed shows that opening the window, and SetUp() having just
    // written the file, raise no bar by themselves.
    EXPECT_FALSE(bar_up_after_events(false));
    EXPECT_EQ(bar->findChild<QLabel*>()->text(), QStringLiteral("配置文件已被其他程序修改。"));
    EXPECT_EQ(find_part<QPushButton>(*bar, "barReloadButton")->text(), QStringLiteral("重新加载"));
    EXPECT_EQ(find_part<QPushButton>(*bar, "barIgnoreButton")->text(), QStringLiteral("忽略"));

    // A blank line and a comment leave every setting equal, so only a comparison of the text, not
    // of parsed values, can notice this.
    shell("printf '\\n# 运维加的注释\\n' >> bot_config.toml");  // in place, by another process
    EXPECT_TRUE(bar_up_after_events(true)) << "a change of text alone is a change of the file";
    EXPECT_TRUE(prompts_.asked.empty()) << "the bar only offers; nothing is replaced";
    QTest::mouseClick(find_part<QPushButton>(*bar, "barIgnoreButton"), Qt::LeftButton);
    EXPECT_FALSE(bar_up_after_events(false));

    replace_outside(OUTSIDE);
    EXPECT_TRUE(bar_up_after_events(true)) << "a later change is told again";
    // Until the reload button is pressed the window keeps the values it loaded, although the disk
    // already holds the other nickname.
    EXPECT_EQ(WindowSeam(window).config_data().find("bot")->as_table().find("nickname")->as_text(),
              "小助手");
    QTest::mouseClick(find_part<QPushButton>(*bar, "barReloadButton"), Qt::LeftButton);
    EXPECT_EQ(WindowSeam(window).config_data().find("bot")->as_table().find("nickname")->as_text(),
              "别人改的");
    EXPECT_EQ(status(), "配置已重新加载");
    EXPECT_FALSE(bar_up_after_events(false));
    EXPECT_TRUE(prompts_.asked.empty()) << "no unsaved edits, so the reload asked nothing";
}

TEST_F(OutsideChangeTest, BarFollowsTheFileThroughDeleteAndRecreate) {
    open(true);
    // A missing file counts as a change too, so the bar must come with no new text to compare.
    shell("rm bot_config.toml");
    EXPECT_TRUE(bar_up_after_events(true));
    // The bytes equal what the editor loaded, so the bar has to go without a button being clicked.
    write_file(config_path_, LOADED);  // back as the editor knew it
    EXPECT_FALSE(bar_up_after_events(false));
    shell("printf 'x = 1\\n' >> bot_config.toml");  // the file came back and is watched again
    EXPECT_TRUE(bar_up_after_events(true));
}

TEST_F(OutsideChangeTest, TheWatchHearsTheFileAfterItsFolderWasDeletedAndMadeAgain) {
    open(true);
    // These commands start from root_ and not through shell(), which would first change into the
    // very folder that is deleted here.
    const std::string root = "cd '" + root_.string() + "' && ";
    ASSERT_EQ(std::system((root + "rm -r config").c_str()), 0);
    EXPECT_TRUE(bar_up_after_events(true));
    // The bar is still up from the deletion, so the wait after this lasts only its minimum, which
    // is the time the watch gets to notice the folder.
    ASSERT_EQ(std::system((root + "mkdir config").c_str()), 0);
    (void)bar_up_after_events(true);  // the new folder is heard before the file comes
    write_file(config_path_, LOADED);
    EXPECT_FALSE(bar_up_after_events(false)) << "back as the editor knew it";
    shell("printf 'x = 1\\n' >> bot_config.toml");
    EXPECT_TRUE(bar_up_after_events(true)) << "the new folder and its file are watched";
}

TEST_F(OutsideChangeTest, IgnoreKeepsTheEditorsVersionSoTheNextSaveWritesOverTheChange) {
    // Both ways a save comes: the button and auto-save. After a reload, the editor's own saves
    // raise no bar.
    for (const bool auto_save : {false, true}) {
        SCOPED_TRACE(auto_save ? "auto-save" : "the save button");
        // The first round leaves a saved nickname, a backup and recorded prompts. All three are
        // reset, or the count of one backup and the prompt counts would fail in the second round.
        write_config(LOADED);
        fs::remove_all(root_ / "config" / "old");
        prompts_.asked.clear();
        ConfigUI& window = open(true);
        replace_outside(OUTSIDE);
        ASSERT_TRUE(bar_up_after_events(true));
        QTest::mouseClick(find_part<QPushButton>(window, "barIgnoreButton"), Qt::LeftButton);
        EXPECT_FALSE(bar_up_after_events(false));
        EXPECT_EQ(status(), "已忽略外部修改：下次保存将覆盖其他程序对配置文件的更改");

        edit_nickname(QStringLiteral("我的版本"));
        if (auto_save) {
            // The box is ticked only after the edit, and field_changed() is then called directly,
            // so the test does not wait for the window to report the edit.
            find_part<QCheckBox>(window, "autoSaveBox")->setChecked(true);
            WindowSeam(window).files().field_changed({"bot", "nickname"});
            EXPECT_EQ(status(), "已自动保存更改 (bot.nickname)");
        } else {
            EXPECT_TRUE(WindowSeam(window).files().save_config(true));
        }
        // The single prompt after the button is the notice of success; auto-save shows none. An
        // overwrite question would make it two and one.
        EXPECT_EQ(prompts_.titles().size(), auto_save ? 0U : 1U) << "no overwrite question";
        EXPECT_EQ(nickname_on_disk(), "我的版本");
        ASSERT_EQ(backups().size(), 1U);
        EXPECT_EQ(read_file(backups()[0]), OUTSIDE) << "the other program's text is in the backup";
        EXPECT_FALSE(bar_up_after_events(false));

        replace_outside(OUTSIDE);
        ASSERT_TRUE(bar_up_after_events(true)) << "another change is told again";
        QTest::mouseClick(find_part<QPushButton>(window, "barIgnoreButton"), Qt::LeftButton);
        // The reload takes in the text that was just ignored, so the next save starts from the
        // file as it now stands and its own write must not bring the bar back.
        WindowSeam(window).files().reload_config();
        edit_nickname(QStringLiteral("重新加载之后"));
        EXPECT_TRUE(WindowSeam(window).files().save_config(true));
        EXPECT_EQ(nickname_on_disk(), "重新加载之后");
        EXPECT_FALSE(bar_up_after_events(false)) << "the editor's own save is no outside change";
    }
}

TEST_F(OutsideChangeTest, ExportAfterAnOutsideChangeAsksTheSavesQuestion) {
    struct Case {
        const char* what;
        Answer answer;
        // Empty means that no export took place because the overwrite was declined; true means
        // that the file was exported.
        std::optional<bool> exported;
        std::string on_disk;
    };
    const Case cases[] = {
        {"overwrite: saves, then exports the editor's version", Answer::Yes, true, "编辑器里的"},
        {"keep the other program's text: no export", Answer::No, std::nullopt, "别人改的"},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.what);
        write_config(LOADED);
        prompts_.asked.clear();
        ConfigUI& window = open(true);
        // The unsaved edit comes before the outside change, so the export has something to save
        // first and meets the changed file in doing so.
        edit_nickname(QStringLiteral("编辑器里的"));
        replace_outside(OUTSIDE);
        const fs::path target = root_ / "exported.toml";
        // The first row really exports to this path, so without the removal the second row would
        // find that file and fail its check that none exists.
        fs::remove(target);
        prompts_.answers = {row.answer};
        prompts_.file_names = {QString::fromStdString(target.string())};
        EXPECT_EQ(WindowSeam(window).files().export_config(nullptr), row.exported);
        // Only the first prompt is examined, since the row that goes on to export may show more
        // after it.
        ASSERT_FALSE(prompts_.asked.empty());
        EXPECT_EQ(prompts_.asked[0].title, "确认覆盖");
        EXPECT_EQ(prompts_.asked[0].text, "配置文件已在外部被修改，仍要覆盖吗？");
        EXPECT_EQ(nickname_on_disk(), row.on_disk);
        if (row.exported) {
            EXPECT_EQ(read_file(target), read_config());
        } else {
            EXPECT_FALSE(fs::exists(target));
            EXPECT_EQ(prompts_.asked.size(), 1U) << "neither the error question nor the dialog";
            // The file dialog was never reached, so the name queued for it is still unused and is
            // dropped by hand.
            prompts_.file_names.clear();
        }
    }
}

TEST_F(OutsideChangeTest, TheOverwriteQuestionDefaultsToNoAndADeclineIsOnTheStatusLine) {
    ConfigUI& window = open(true);
    // The reload puts a different message on the status line first, so the text checked at the end
    // must come from the declined save.
    WindowSeam(window).files().reload_config();
    ASSERT_EQ(status(), "配置已重新加载");
    edit_nickname(QStringLiteral("编辑器里的"));
    replace_outside(OUTSIDE);
    prompts_.answers = {Answer::No};
    EXPECT_FALSE(WindowSeam(window).files().save_config(true));
    ASSERT_EQ(prompts_.asked.size(), 1U);
    EXPECT_EQ(prompts_.asked[0].default_answer, Answer::No) << "Return must not overwrite";
    EXPECT_EQ(status(), "配置文件已在外部被修改，未保存更改");
}

TEST_F(OutsideChangeTest, TheEditorsOwnWritesNeverRaiseTheBar) {
    ConfigUI& window = open(true);
    edit_nickname(QStringLiteral("自己改的"));
    ASSERT_TRUE(WindowSeam(window).files().save_config(true));
    EXPECT_FALSE(bar_up_after_events(false));

    find_part<QCheckBox>(window, "autoSaveBox")->setChecked(true);
    edit_nickname(QStringLiteral("自动保存的"));
    WindowSeam(window).files().field_changed({"bot", "nickname"});
    EXPECT_EQ(status(), "已自动保存更改 (bot.nickname)");
    EXPECT_FALSE(bar_up_after_events(false));

    // A restore puts another text in place, then reloads: still the editor's own doing.
    const fs::path backup = root_ / "bot_config_20250101_000000.toml.bak";
    // The backup holds the other nickname, so the value on disk later proves that the restore
    // replaced the auto-saved text.
    write_file(backup, OUTSIDE);
    prompts_.answers = {Answer::Yes};
    ASSERT_TRUE(WindowSeam(window).files().restore_backup(backup));
    EXPECT_FALSE(bar_up_after_events(false));
    EXPECT_EQ(nickname_on_disk(), "别人改的");
    // The first notice belongs to the save and auto-save adds nothing; the restore adds its
    // question and two notices. An overwrite question anywhere would break the list.
    EXPECT_EQ(prompts_.titles(),
              (std::vector<std::string>{"info:成功", "yes_no:确认", "info:成功", "info:成功"}));
}

TEST_F(OutsideChangeTest, SaveOverAnOutsideChangeAsksFirstAndAutoSaveDoesNotWrite) {
    struct Case {
        const char* what;
        bool auto_save;
        // Empty for auto-save, which asks nothing. Rows without auto-save must set it, because it
        // is dereferenced there unchecked.
        std::optional<Answer> answer;
        bool written;
    };
    const Case cases[] = {
        {"the save button, overwrite", false, Answer::Yes, true},
        {"the save button, keep the other program's text", false, Answer::No, false},
        {"auto-save", true, std::nullopt, false},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.what);
        write_config(LOADED);
        fs::remove_all(root_ / "config" / "old");
        prompts_.asked.clear();
        ConfigUI& window = open(true);
        edit_nickname(QStringLiteral("编辑器里的"));
        replace_outside(OUTSIDE);

        bool saved = false;
        if (row.auto_save) {
            find_part<QCheckBox>(window, "autoSaveBox")->setChecked(true);
            WindowSeam(window).files().field_changed({"bot", "nickname"});
            EXPECT_EQ(status(), "配置文件已在外部被修改，未保存更改");
            EXPECT_TRUE(prompts_.asked.empty());
        } else {
            prompts_.answers = {*row.answer};
            saved = WindowSeam(window).files().save_config(true);
            ASSERT_FALSE(prompts_.asked.empty());
            const Asked& question = prompts_.asked[0];
            EXPECT_EQ(question.kind + ":" + question.title, "yes_no:确认覆盖");
            EXPECT_EQ(question.text, "配置文件已在外部被修改，仍要覆盖吗？");
            EXPECT_TRUE(question.warning);
            // The details compare the file as it is now with the editor, so the old side is the
            // other program's nickname and not the 小助手 that both started from.
            EXPECT_EQ(question.details,
                      "覆盖将更改 1 项设置（文件中 → 编辑器中）：\n"
                      "bot.nickname: 别人改的 → 编辑器里的\n");
        }
        // For auto-save `saved` is still its initial false, as field_changed() is not asked for a
        // result; that row is judged by the status line and the disk.
        EXPECT_EQ(saved, row.written);
        if (row.written) {
            EXPECT_EQ(nickname_on_disk(), "编辑器里的");
            ASSERT_EQ(backups().size(), 1U) << "the other program's text is kept in a backup";
            EXPECT_EQ(read_file(backups()[0]), OUTSIDE);
            EXPECT_FALSE(bar_up_after_events(false));
        } else {
            // The whole text is compared, so even a rewrite with equal values would show. The
            // change is still unanswered, so the bar has to be up.
            EXPECT_EQ(read_config(), OUTSIDE);
            EXPECT_TRUE(backups().empty());
            EXPECT_TRUE(bar_up_after_events(true));
        }
    }
}

}  // namespace
}  // namespace velmoro::ui::testing
