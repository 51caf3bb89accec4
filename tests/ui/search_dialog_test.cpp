// The search dialog: what its label says, the rows it lists, and where "转到" and a double
// click take the user.

#include "ui/dialogs/search_dialog.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QTest>

#include "store/toml_reader.h"

namespace velmoro::ui::testing {

using document::Table;
namespace {

std::string repeat(const std::string& piece, int times) {
    std::string out;
    for (int i = 0; i < times; ++i) {
        out += piece;
    }
    return out;
}

const std::string CONFIG = R"([inner]
version = "1.0.0"

[bot]
qq = 1234567890
nickname = "小助手"

[groups]
ban_user_id = [111, 222]

[platforms]
nonebot-qq = "http://127.0.0.1:8080/onebot/v11/ws"

[extra]
exactly50 = ")" + repeat("a", 50) +
                           R"("
fiftyone = ")" + repeat("b", 51) +
                           R"("
chinese51 = ")" + repeat("字", 51) +
                           R"("
markup = "<b>bold</b>"

[model.llm_normal]
name = "deepseek-ai/DeepSeek-V3"
provider = "SILICONFLOW"
pri_in = 2.0
pri_out = 8.0
)";

struct Row {
    std::string path_text;
    std::string value_text;
    QFrame* frame;
    QLabel* path_label;
    QLabel* value_label;
    QPushButton* button;
};

class SearchDialogTest : public ::testing::Test {
  protected:
    SearchDialogTest() : tree_(store::parse_toml(CONFIG, "search.toml")), dialog_(tree_) {
        QObject::connect(&dialog_, &SearchDialog::go_to_requested, &dialog_,
                         [this](const document::Path& path) { went_.push_back(path); });
    }

    void search(const QString& keyword) {
        dialog_.entry()->setText(keyword);
        dialog_.perform_search();
    }

    /// The label's text as it reads, without the invisible break chances a long keyword gets.
    [[nodiscard]] std::string label() const {
        return dialog_.results_label()->text().remove(QChar(0x200B)).toStdString();
    }

    [[nodiscard]] std::vector<Row> rows() const {
        std::vector<Row> found;
        for (auto* frame : dialog_.findChildren<QFrame*>(QStringLiteral("searchResult"))) {
            const auto labels = frame->findChildren<QLabel*>(Qt::FindDirectChildrenOnly);
            auto* button = frame->findChild<QPushButton*>();
            if (labels.size() != 2 || button == nullptr) {
                ADD_FAILURE() << "a row without its two labels and its button";
                continue;
            }
            found.push_back({labels[0]->text().toStdString(), labels[1]->text().toStdString(),
                             frame, labels[0], labels[1], button});
        }
        return found;
    }

    [[nodiscard]] std::vector<std::string> path_texts() const {
        std::vector<std::string> texts;
        for (const Row& row : rows()) {
            texts.push_back(row.path_text);
        }
        return texts;
    }

    Table tree_;
    std::vector<document::Path> went_;  // each "转到" asked for
    SearchDialog dialog_;
};

TEST_F(SearchDialogTest, OpensEmptyWithItsEntryAndPrompt) {
    EXPECT_EQ(dialog_.windowTitle().toStdString(), "搜索配置项");
    EXPECT_EQ(dialog_.entry()->placeholderText().toStdString(), "输入关键词搜索...");
    EXPECT_EQ(dialog_.entry()->accessibleName().toStdString(), "搜索关键词");
    EXPECT_EQ(label(), "请输入关键词进行搜索");
    auto* button = dialog_.findChild<QPushButton*>(QStringLiteral("searchRun"));
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->text().toStdString(), "搜索");
    EXPECT_EQ(button->width(), 80);
    EXPECT_TRUE(rows().empty());
}

TEST_F(SearchDialogTest, LabelTellsWhatTheLastSearchFoundAndRowsAreReplaced) {
    search(QStringLiteral("QQ"));
    EXPECT_EQ(label(), "找到 3 个匹配项");
    ASSERT_EQ(rows().size(), 3U);

    // Searching again replaces the rows rather than adding to them.
    search(QStringLiteral("qq"));
    EXPECT_EQ(rows().size(), 3U);

    // The keyword is shown as it was searched: lower case.
    search(QStringLiteral("NOWHERE"));
    EXPECT_EQ(label(), "未找到包含 'nowhere' 的配置项");
    EXPECT_TRUE(rows().empty());

    search(QStringLiteral("version"));
    EXPECT_EQ(label(), "找到 1 个匹配项");
    search(QString());
    EXPECT_EQ(label(), "请输入关键词进行搜索");
    EXPECT_TRUE(rows().empty());

    // Spaces are a keyword of their own, not an empty one.
    search(QStringLiteral("   "));
    EXPECT_EQ(label(), "未找到包含 '   ' 的配置项");
}

TEST_F(SearchDialogTest, ALongKeywordThatFindsNothingWrapsInsideTheDialog) {
    dialog_.resize(500, 400);
    dialog_.show();
    const struct {
        const char* name;
        QString keyword;
    } rows[] = {
        {"one long word", QString(200, QLatin1Char('x'))},
        {"Chinese", QString(80, QChar(0x673A))},  // 机
        {"words", QStringLiteral("no such setting anywhere ").repeated(8)},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        search(row.keyword);
        QApplication::processEvents();
        const QString said = QStringLiteral("未找到包含 '%1' 的配置项").arg(row.keyword);
        EXPECT_EQ(label(), said.toStdString());
        EXPECT_EQ(dialog_.results_label()->accessibleName(), said);
        QLabel* shown = dialog_.results_label();
        const auto* area = dialog_.findChild<QScrollArea*>();
        ASSERT_NE(area, nullptr);
        EXPECT_LE(shown->width(), area->viewport()->width());
        EXPECT_GE(shown->height(), 3 * shown->fontMetrics().height()) << "not wrapped";
        EXPECT_GE(shown->height(), shown->heightForWidth(shown->width()));
    }
}

TEST_F(SearchDialogTest, RowsShowPathDescriptionAndValueInTreeOrder) {
    search(QStringLiteral("QQ"));
    const std::vector<Row> found = rows();
    ASSERT_EQ(found.size(), 3U);
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"bot.qq (机器人的QQ号码)", "值: 1234567890"},
        {"groups.ban_user_id (禁止回复和读取消息的QQ号列表)", "值: [111, 222]"},
        {"platforms.nonebot-qq (QQ平台适配器链接)", "值: http://127.0.0.1:8080/onebot/v11/ws"},
    };
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(expected[i].first);
        EXPECT_EQ(found[i].path_text, expected[i].first);
        EXPECT_EQ(found[i].value_text, expected[i].second);
    }
    EXPECT_EQ(found[1].button->text().toStdString(), "转到");
    EXPECT_EQ(found[1].button->size(), QSize(60, 25));
    EXPECT_EQ(found[1].button->accessibleName().toStdString(), "转到 groups.ban_user_id");

    // Without a description the path stands alone; a value that looks like markup is shown
    // as it is written.
    search(QStringLiteral("markup"));
    ASSERT_EQ(rows().size(), 1U);
    EXPECT_EQ(rows()[0].path_text, "extra.markup");
    EXPECT_EQ(rows()[0].value_text, "值: <b>bold</b>");
    EXPECT_EQ(rows()[0].value_label->textFormat(), Qt::PlainText);
}

TEST_F(SearchDialogTest, FurtherMatchesFollowUnderTheirOwnHeading) {
    struct Case {
        const char* keyword;
        std::string label;
        std::string further;  // the second heading, empty when there is none
        std::vector<std::string> path_texts;
    };
    const std::vector<Case> cases = {
        // The plain result first and unchanged (127.0.0.1), then the display texts of values
        // that are no texts, a list's (222) and 2.0 at their start before 1234567890, where
        // the 2 stands inside.
        {"2",
         "找到 1 个匹配项",
         "另外找到 3 个匹配项",
         {"platforms.nonebot-qq (QQ平台适配器链接)",
          "groups.ban_user_id (禁止回复和读取消息的QQ号列表)",
          "model.llm_normal.pri_in (回复模型输入价格)", "bot.qq (机器人的QQ号码)"}},
        // Only by pinyin: the plain rule's label says it found nothing that contains it.
        {"HFMXtgs",
         "未找到包含 'hfmxtgs' 的配置项",
         "另外找到 1 个匹配项",
         {"model.llm_normal.provider (回复模型提供商)"}},
        // A section's label (机器人设置) and descriptions, equally good: in the tree's order.
        {"jqr",
         "未找到包含 'jqr' 的配置项",
         "另外找到 3 个匹配项",
         {"bot", "bot.qq (机器人的QQ号码)", "bot.nickname (机器人的昵称)"}},
        // Nothing either way.
        {"NOWHERE", "未找到包含 'nowhere' 的配置项", "", {}},
        // Found plainly only.
        {"version", "找到 1 个匹配项", "", {"inner.version"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keyword);
        search(QString::fromUtf8(c.keyword));
        EXPECT_EQ(label(), c.label);
        QLabel* further = dialog_.further_label();
        EXPECT_EQ(further == nullptr ? std::string() : further->text().toStdString(), c.further);
        EXPECT_EQ(path_texts(), c.path_texts);
    }
}

TEST_F(SearchDialogTest, ValuesLongerThanFiftyCharactersAreCut) {
    struct Case {
        const char* keyword;
        std::string value_text;
    };
    const std::vector<Case> cases = {
        {"exactly50", "值: " + repeat("a", 50)},
        {"fiftyone", "值: " + repeat("b", 50) + "..."},
        // Characters, not bytes: fifty Chinese characters are 150 bytes.
        {"chinese51", "值: " + repeat("字", 50) + "..."},
        // A table shows the start of its display text.
        {"llm_normal", "值: {'name': 'deepseek-ai/DeepSeek-V3', 'provider': 'S..."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keyword);
        search(QString::fromUtf8(c.keyword));
        ASSERT_FALSE(rows().empty());
        EXPECT_EQ(rows()[0].value_text, c.value_text);
    }
}

TEST_F(SearchDialogTest, GoToButtonNamesTheSettingAndTheDialog) {
    search(QStringLiteral("qq"));
    QTest::mouseClick(rows()[1].button, Qt::LeftButton);
    ASSERT_EQ(went_.size(), 1U);
    EXPECT_EQ(went_[0], (document::Path{"groups", "ban_user_id"}));

    // A nested setting, whose section is the first key of its path.
    search(QStringLiteral("provider"));
    ASSERT_EQ(rows().size(), 1U);
    QTest::mouseClick(rows()[0].button, Qt::LeftButton);
    ASSERT_EQ(went_.size(), 2U);
    EXPECT_EQ(went_[1], (document::Path{"model", "llm_normal", "provider"}));

    // A further result, found by pinyin: 小助手.
    search(QStringLiteral("xzs"));
    ASSERT_EQ(rows().size(), 1U);
    QTest::mouseClick(rows()[0].button, Qt::LeftButton);
    ASSERT_EQ(went_.size(), 3U);
    EXPECT_EQ(went_[2], (document::Path{"bot", "nickname"}));
}

TEST_F(SearchDialogTest, DoubleClickOnTheRowOrEitherLabelGoesLikeTheButton) {
    search(QStringLiteral("version"));
    const std::vector<std::pair<const char*, QWidget* (*)(const Row&)>> targets = {
        {"value label", [](const Row& row) -> QWidget* { return row.value_label; }},
        {"path label", [](const Row& row) -> QWidget* { return row.path_label; }},
        {"row", [](const Row& row) -> QWidget* { return row.frame; }},
    };
    for (const auto& [name, target] : targets) {
        SCOPED_TRACE(name);
        went_.clear();
        QTest::mouseDClick(target(rows().at(0)), Qt::LeftButton, {}, QPoint(3, 3));
        QCoreApplication::processEvents();
        ASSERT_EQ(went_.size(), 1U);
        EXPECT_EQ(went_[0], (document::Path{"inner", "version"}));
    }
}

TEST_F(SearchDialogTest, ReturnInTheEntrySearches) {
    QTest::keyClicks(dialog_.entry(), QStringLiteral("Version"));
    EXPECT_EQ(label(), "请输入关键词进行搜索");
    QTest::keyClick(dialog_.entry(), Qt::Key_Return);
    EXPECT_EQ(label(), "找到 1 个匹配项");
    EXPECT_EQ(path_texts(), (std::vector<std::string>{"inner.version"}));
    EXPECT_TRUE(went_.empty());
}

TEST_F(SearchDialogTest, EntryTakesTheFocusAfterAMoment) {
    // No event is processed until the wait, so the delayed focus cannot have come yet.
    dialog_.show();
    QApplication::setActiveWindow(&dialog_);
    ASSERT_TRUE(dialog_.isActiveWindow());
    // Focus elsewhere first, so that only the delayed focus can bring it back.
    auto* button = dialog_.findChild<QPushButton*>(QStringLiteral("searchRun"));
    button->setFocus();
    ASSERT_TRUE(button->hasFocus());
    // The timer fires after 100 ms; a loaded or sanitized build may take longer to get there.
    EXPECT_TRUE(QTest::qWaitFor([this] { return dialog_.entry()->hasFocus(); }, 5000));
}

TEST(SearchDialogRows, ThousandsOfMatchesAreListedInGroups) {
    std::string text = "[many]\n";
    for (int i = 0; i < 1234; ++i) {
        text += "key" + std::to_string(i) + " = " + std::to_string(i) + "\n";
    }
    const Table tree = store::parse_toml(text, "many.toml");
    SearchDialog dialog(tree);
    dialog.entry()->setText(QStringLiteral("key"));
    dialog.perform_search();
    EXPECT_EQ(dialog.results_label()->text().toStdString(), "找到 1234 个匹配项");

    const auto found = dialog.findChildren<QFrame*>(QStringLiteral("searchResult"));
    ASSERT_EQ(found.size(), 1234);
    EXPECT_EQ(found.back()->findChild<QLabel*>()->text().toStdString(), "many.key1233");
    // No widget carries more than a few dozen rows: Qt's repaint cost grows with the square
    // of the number of siblings.
    for (QFrame* row : found) {
        const auto siblings = row->parentWidget()->findChildren<QFrame*>(
            QStringLiteral("searchResult"), Qt::FindDirectChildrenOnly);
        ASSERT_LE(siblings.size(), 50);
    }
}

}  // namespace
}  // namespace velmoro::ui::testing
