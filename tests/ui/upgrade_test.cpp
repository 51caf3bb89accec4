// Upgrading to a new template from the window: the third button of the import/export menu, the
// preview's counts and rows, a conflict resolved both ways, 应用, and 撤销升级 giving back the
// file byte for byte.

#include <QComboBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTreeWidget>

#include "ui/dialogs/import_export_menu.h"
#include "ui/dialogs/upgrade_preview.h"
#include "ui/file_operations.h"
#include "ui_fixture.h"

namespace velmoro::ui::testing {
namespace {

// Drives an upgrade from the file choice to the undo, on three small TOML files that differ in
// chosen places. SetUp writes an old template, a new template and the user's configuration, and
// the tests hand a template to the scripted prompts before the call that asks for it. The preview
// is then read through its labels, its rows and its diff, and the results through the file, the
// backups and the session's tree. Each check depends on the steps before it: compare, add the old
// template, choose, apply, undo.
class UpgradeTest : public UiFixture {
  protected:
    // The three files cover one case each: qq is changed by the user alone, nickname by the
    // template alone, mode by both, legacy is dropped by the new template and fresh is added by
    // it. Changing a value here shifts the counts, rows and final text expected below.
    void SetUp() override {
        UiFixture::SetUp();
        old_template_ = root_ / "old.toml";
        new_template_ = root_ / "new.toml";
        write_file(old_template_,
                   "[inner]\nversion = \"1.0.0\"\n\n[bot]\nqq = 1\nnickname = \"麦麦\"\n"
                   "mode = \"a\"\nlegacy = true\n");
        write_file(new_template_,
                   "[inner]\nversion = \"2.0.0\"\n\n[bot]\n# the account\nqq = 1\n"
                   "nickname = \"小麦\"\nmode = \"b\"\n# new in 2.0\nfresh = 0.5\n");
        write_config(
            "[inner]\nversion = \"1.0.0\"\n\n[bot]\n# my own account\nqq = 99\n"
            "nickname = \"麦麦\"\nmode = \"mine\"\nlegacy = true\n");
    }

    // Binary mode keeps "\n" as one byte on every platform, which the byte comparisons rely on.
    // The temporary stream closes at the end of the statement, so the text is on disk when the
    // function returns.
    static void write_file(const fs::path& path, const std::string& text) {
        std::ofstream(path, std::ios::binary) << text;
    }

    /// Each row under its outcome's group: "group|path|old|mine|new".
    static std::vector<std::string> row_texts(const UpgradePreview& preview) {
        // A group without children adds nothing here, so an empty group and an absent one look the
        // same in the result.
        std::vector<std::string> rows;
        QTreeWidget* tree = preview.rows();
        for (int g = 0; g < tree->topLevelItemCount(); ++g) {
            const QTreeWidgetItem* group = tree->topLevelItem(g);
            for (int r = 0; r < group->childCount(); ++r) {
                const QTreeWidgetItem* row = group->child(r);
                QStringList cells = {group->text(0)};
                for (int c = 0; c < 5; ++c) {
                    if (c != 1) {  // the description, the catalog's
                        cells << row->text(c);
                    }
                }
                rows.push_back(cells.join(QLatin1Char('|')).toStdString());
            }
        }
        return rows;
    }

    fs::path old_template_;
    fs::path new_template_;
};

TEST_F(UpgradeTest, TheMenuHoldsTheUpgradeAsItsThirdButton) {
    ImportExportMenu menu;
    EXPECT_EQ(menu.size(), QSize(300, 250));
    auto* upgrade = menu.findChild<QPushButton*>(QStringLiteral("upgradeButton"));
    ASSERT_NE(upgrade, nullptr);
    EXPECT_EQ(upgrade->text(), QStringLiteral("升级到新模板"));
}

// Six settings exist across the files, so the counts must add up to six at each stage, with or
// without the old template.
TEST_F(UpgradeTest, PreviewAConflictBothWaysApplyAndUndoByteForByte) {
    ConfigUI& window = open(true);
    const std::string before = read_config();
    // Set before the call, because upgrade_config asks for the new template while it runs.
    prompts_.file_names = {QString::fromStdString(new_template_.string())};
    UpgradePreview* preview = WindowSeam(window).files().upgrade_config(nullptr);
    ASSERT_NE(preview, nullptr);
    EXPECT_EQ(preview->windowTitle(), QStringLiteral("升级配置"));
    // Two files only: what differs from the template is the user's.
    EXPECT_EQ(preview->base_label()->text(), QStringLiteral("未找到旧模板：只比较两个文件"));
    // With two files, qq, nickname and mode all differ and count as kept. version is the one
    // default updated, fresh is new, and legacy, which the template lacks, passes for the user's
    // own: 3 + 1 + 1 + 1 = 6.
    EXPECT_EQ(
        preview->counts_label()->text(),
        QStringLiteral("保留 3，新增 1，更新默认值 1，移除 0，可能改名 0，冲突 0，用户新增 1"));

    // With the old template the three-way rules tell a conflict and a default moved.
    prompts_.file_names = {QString::fromStdString(old_template_.string())};
    // The old template moves two settings out of the kept ones: nickname equals the old default,
    // so it follows the new one, and mode differs from both templates, so it conflicts. legacy
    // turns from the user's own into removed, and qq alone stays kept.
    preview->base_button()->click();
    EXPECT_EQ(
        preview->counts_label()->text(),
        QStringLiteral("保留 1，新增 1，更新默认值 2，移除 1，可能改名 0，冲突 1，用户新增 0"));
    // The one kept setting, bot.qq, has no row, so five rows stand for six settings. A side that
    // lacks the setting reads （无）.
    EXPECT_EQ(row_texts(*preview), (std::vector<std::string>{
                                       "新增 (1)|bot.fresh|（无）|（无）|0.5",
                                       "更新默认值 (2)|inner.version|1.0.0|1.0.0|2.0.0",
                                       "更新默认值 (2)|bot.nickname|麦麦|麦麦|小麦",
                                       "移除 (1)|bot.legacy|True|True|（无）",
                                       "冲突 (1)|bot.mode|a|mine|b",
                                   }));
    QComboBox* conflict = preview->choice_box("bot.mode");
    ASSERT_NE(conflict, nullptr);
    EXPECT_EQ(conflict->currentText(), QStringLiteral("保留我的"));
    EXPECT_TRUE(preview->diff_view()->toPlainText().contains(QStringLiteral("  mode = \"mine\"")));
    // The diff is read straight after the choice, without running the event loop, so the preview
    // must rebuild it within the signal. Two leading spaces mark a line left as it is; "- " and "+
    // " mark the old and the new line.
    conflict->setCurrentIndex(conflict->findText(QStringLiteral("使用新模板的")));
    const QString diff = preview->diff_view()->toPlainText();
    EXPECT_TRUE(diff.contains(QStringLiteral("- mode = \"mine\"\n")) &&
                diff.contains(QStringLiteral("+ mode = \"b\"\n")))
        << diff.toStdString();
    conflict->setCurrentIndex(conflict->findText(QStringLiteral("保留我的")));
    EXPECT_TRUE(preview->diff_view()->toPlainText().contains(QStringLiteral("  mode = \"mine\"")));
    // The operator's QQ number of two digits would break the bot: told before it is written.
    EXPECT_EQ(preview->tabs()->tabText(2), QStringLiteral("配置检查 (1)"));
    EXPECT_EQ(preview->findings_view()->toPlainText(),
              QStringLiteral("升级后的配置中发现 1 个问题:\n"
                             "bot.qq: 错误: QQ号应为 5 到 11 位的正整数"));
    EXPECT_TRUE(read_config() == before);  // nothing written before 应用

    prompts_.answers = {};
    preview->apply_button()->click();
    QApplication::processEvents();
    // The result follows the template's order and comments, with the user's comment placed after
    // the template's on the same key. qq and mode keep the user's values, version and nickname
    // take the template's, and legacy stays as a commented line, so its value is not lost.
    EXPECT_EQ(read_config(),
              "[inner]\nversion = \"2.0.0\"\n\n[bot]\n# the account\n# my own account\nqq = 99\n"
              "nickname = \"小麦\"\nmode = \"mine\"\n# new in 2.0\nfresh = 0.5\n# legacy = true\n");
    ASSERT_EQ(backups().size(), 1U);
    // The copy equals the text read before the upgrade, so it must have been taken before the file
    // was written.
    EXPECT_EQ(read_file(backups().front()), before);
    // Kept by name: the retention rule never takes the copy that undoes the upgrade.
    const auto listed = WindowSeam(window).session().backups();
    ASSERT_TRUE(listed);
    ASSERT_EQ(listed.value().size(), 1U);
    EXPECT_EQ(listed.value().front().marks.note, "升级前 1.0.0 → 2.0.0");
    EXPECT_TRUE(listed.value().front().marks.kept);
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^bot_config_\\d{8}_\\d{6}\\.toml\\.bak$"))
                    .match(QString::fromStdString(backups().front().filename().string()))
                    .hasMatch())
        << backups().front();
    EXPECT_EQ(status(),
              "已升级到新模板 2.0.0，升级前的备份: " + backups().front().filename().string());
    // The open session has to hold the upgraded tree too, not just the file on disk.
    EXPECT_EQ(WindowSeam(window).session().tree().find("bot")->as_table().find("fresh")->as_float(),
              0.5);
    auto* undo = window.findChild<QPushButton*>(QStringLiteral("undoUpgradeButton"));
    ASSERT_NE(undo, nullptr);
    EXPECT_TRUE(undo->isVisible());

    // Undo has to restore the file, hide its own button and bring the tree back, so that fresh is
    // gone from memory as well.
    undo->click();
    EXPECT_EQ(read_config(), before);
    EXPECT_FALSE(undo->isVisible());
    EXPECT_EQ(status(), "已撤销升级，配置已恢复为升级前的文件");
    EXPECT_FALSE(WindowSeam(window).session().tree().find("bot")->as_table().contains("fresh"));
}

// Without any difference to bring in, upgrade_config returns null and shows a message in place of
// a preview, and no backup is made.
TEST_F(UpgradeTest, AFileThatAlreadyFollowsTheTemplateIsLeftAlone) {
    write_config(read_file(new_template_));
    ConfigUI& window = open();
    prompts_.file_names = {QString::fromStdString(new_template_.string())};
    EXPECT_EQ(WindowSeam(window).files().upgrade_config(nullptr), nullptr);
    ASSERT_FALSE(prompts_.asked.empty());
    EXPECT_EQ(prompts_.asked.back().text, "已是最新，无需升级");
    EXPECT_TRUE(backups().empty());
}

}  // namespace
}  // namespace velmoro::ui::testing
