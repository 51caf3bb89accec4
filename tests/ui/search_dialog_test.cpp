// The search dialog: what its label says, the rows it lists, and where "转到" and a double
// click take the user.

#include "ui/dialogs/search_dialog.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTest>
#include <set>

#include "ui/dialogs/search_results.h"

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
    int row;  // in the view's model
};

class SearchDialogTest : public ::testing::Test {
  protected:
    SearchDialogTest() : tree_(store::parse_toml(CONFIG, "search.toml")), dialog_(tree_) {
        QObject::connect(&dialog_, &SearchDialog::go_to_requested, &dialog_,
                         [this](const document::Path& path) { went_.push_back(path); });
        dialog_.resize(500, 400);
    }

    [[nodiscard]] SearchResultsView* view() const { return dialog_.results_view(); }

    /// Shows the dialog, so that its rows are laid out where a click can reach them.
    void show() {
        dialog_.show();
        QApplication::setActiveWindow(&dialog_);
        QApplication::processEvents();
    }

    /// What the "转到" of `row` brings when clicked, as a user clicks it.
    void click_go_to(int row) {
        view()->scrollTo(view()->model()->index(row, 0));
        QApplication::processEvents();
        const QRect button = view()->go_to_rect(row);
        ASSERT_FALSE(button.isEmpty()) << "row " << row << " not laid out";
        QTest::mouseClick(view()->viewport(), Qt::LeftButton, {}, button.center());
    }

    void search(const QString& keyword) {
        dialog_.entry()->setText(keyword);
        dialog_.perform_search();
    }

    /// The label's text as it reads, without the invisible break chances a long keyword gets.
    [[nodiscard]] std::string label() const {
        return dialog_.results_label()->text().remove(QChar(0x200B)).toStdString();
    }

    /// The results, without the heading above the further ones.
    [[nodiscard]] std::vector<Row> rows() const {
        std::vector<Row> found;
        const SearchResultsModel* model = view()->results();
        for (int row = 0; row < model->rowCount(); ++row) {
            if (model->is_heading(row)) {
                continue;
            }
            const QModelIndex index = model->index(row, 0);
            found.push_back({index.data(SearchResultsModel::PathTextRole).toString().toStdString(),
                             index.data(SearchResultsModel::ValueTextRole).toString().toStdString(),
                             row});
        }
        return found;
    }

    /// The heading above the further results; empty when there is none.
    [[nodiscard]] std::string further_heading() const {
        const SearchResultsModel* model = view()->results();
        for (int row = 0; row < model->rowCount(); ++row) {
            if (model->is_heading(row)) {
                return model->index(row, 0).data().toString().toStdString();
            }
        }
        return {};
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

    // Searching again replaces the rows rather than adding to them; full-width letters, as an
    // input method's full-width mode types them, are the same letters.
    search(QStringLiteral("qq"));
    EXPECT_EQ(rows().size(), 3U);
    search(QStringLiteral("ＱＱ"));
    EXPECT_EQ(label(), "找到 3 个匹配项");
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
        EXPECT_LE(shown->width(), view()->width());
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
    show();
    EXPECT_EQ(view()->go_to_rect(found[1].row).size(), QSize(60, 25));

    // Without a description the path stands alone; a value that looks like markup is shown
    // as it is written.
    search(QStringLiteral("markup"));
    ASSERT_EQ(rows().size(), 1U);
    EXPECT_EQ(rows()[0].path_text, "extra.markup");
    EXPECT_EQ(rows()[0].value_text, "值: <b>bold</b>");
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
        // Only by pinyin: one line says that nothing contains it and what pinyin found, with
        // no second heading.
        {"HFMXtgs",
         "未找到包含 'hfmxtgs' 的配置项，按拼音找到 1 项",
         "",
         {"model.llm_normal.provider (回复模型提供商)"}},
        // A section's label (机器人设置) and descriptions, equally good: in the tree's order.
        {"jqr",
         "未找到包含 'jqr' 的配置项，按拼音找到 3 项",
         "",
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
        EXPECT_EQ(further_heading(), c.further);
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
    show();
    search(QStringLiteral("qq"));
    click_go_to(rows()[1].row);
    ASSERT_EQ(went_.size(), 1U);
    EXPECT_EQ(went_[0], (document::Path{"groups", "ban_user_id"}));

    // A nested setting, whose section is the first key of its path.
    search(QStringLiteral("provider"));
    ASSERT_EQ(rows().size(), 1U);
    click_go_to(rows()[0].row);
    ASSERT_EQ(went_.size(), 2U);
    EXPECT_EQ(went_[1], (document::Path{"model", "llm_normal", "provider"}));

    // A further result, found by pinyin: 小助手.
    search(QStringLiteral("xzs"));
    ASSERT_EQ(rows().size(), 1U);
    click_go_to(rows()[0].row);
    ASSERT_EQ(went_.size(), 3U);
    EXPECT_EQ(went_[2], (document::Path{"bot", "nickname"}));
}

TEST_F(SearchDialogTest, DoubleClickOnTheRowAnywhereGoesLikeTheButton) {
    show();
    search(QStringLiteral("version"));
    QApplication::processEvents();
    const QRect row = view()->visualRect(view()->model()->index(rows().at(0).row, 0));
    const QRect button = view()->go_to_rect(rows().at(0).row);
    const std::vector<std::pair<const char*, QPoint>> targets = {
        {"path text", row.topLeft() + QPoint(30, 12)},
        {"value text", QPoint(30, button.top() - 8)},
        {"beside the button", QPoint(30, button.center().y())},
    };
    for (const auto& [name, point] : targets) {
        SCOPED_TRACE(name);
        went_.clear();
        QTest::mouseDClick(view()->viewport(), Qt::LeftButton, {}, point);
        QCoreApplication::processEvents();
        ASSERT_EQ(went_.size(), 1U);
        EXPECT_EQ(went_[0], (document::Path{"inner", "version"}));
    }
}

TEST_F(SearchDialogTest, TheKeyboardMovesThroughTheResultsAndPressesGoTo) {
    show();
    search(QStringLiteral("2"));  // one result, the heading, three further results
    ASSERT_EQ(view()->model()->rowCount(), 5);
    dialog_.entry()->setFocus();
    QTest::keyClick(dialog_.entry(), Qt::Key_Tab);  // to "搜索"
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), view());
    EXPECT_EQ(view()->currentIndex().row(), 0);

    QTest::keyClick(view(), Qt::Key_Down);  // over the heading
    EXPECT_EQ(view()->currentIndex().row(), 2);
    const std::vector<std::pair<Qt::Key, document::Path>> presses = {
        {Qt::Key_Return, {"groups", "ban_user_id"}},
        {Qt::Key_Space, {"groups", "ban_user_id"}},
        {Qt::Key_Enter, {"groups", "ban_user_id"}},
    };
    for (const auto& [key, path] : presses) {
        went_.clear();
        QTest::keyClick(view(), key);
        ASSERT_EQ(went_.size(), 1U);
        EXPECT_EQ(went_[0], path);
    }
    QTest::keyClick(view(), Qt::Key_End);
    EXPECT_EQ(view()->currentIndex().row(), 4);
    QTest::keyClick(view(), Qt::Key_Up);
    QTest::keyClick(view(), Qt::Key_Up);
    QTest::keyClick(view(), Qt::Key_Up);  // over the heading again
    EXPECT_EQ(view()->currentIndex().row(), 0);
}

TEST_F(SearchDialogTest, AScreenReaderReadsAListOfResultsEachWithAGoToButton) {
    show();
    search(QStringLiteral("2"));
    QAccessibleInterface* list = QAccessible::queryAccessibleInterface(view());
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->role(), QAccessible::List);
    EXPECT_EQ(list->text(QAccessible::Name).toStdString(), "搜索结果");
    ASSERT_EQ(list->childCount(), 5);

    struct Heard {
        QAccessible::Role role;
        std::string name;
        std::string description;
        std::string button;  // the name of its one child, empty when it has none
    };
    const std::vector<Heard> expected = {
        {QAccessible::ListItem, "platforms.nonebot-qq (QQ平台适配器链接)",
         "值: http://127.0.0.1:8080/onebot/v11/ws", "转到 platforms.nonebot-qq"},
        {QAccessible::StaticText, "另外找到 3 个匹配项", "", ""},
        {QAccessible::ListItem, "groups.ban_user_id (禁止回复和读取消息的QQ号列表)",
         "值: [111, 222]", "转到 groups.ban_user_id"},
    };
    for (int i = 0; i < static_cast<int>(expected.size()); ++i) {
        SCOPED_TRACE(i);
        QAccessibleInterface* item = list->child(i);
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->role(), expected[i].role);
        EXPECT_EQ(item->text(QAccessible::Name).toStdString(), expected[i].name);
        EXPECT_EQ(item->text(QAccessible::Description).toStdString(), expected[i].description);
        EXPECT_EQ(item->parent(), list);
        EXPECT_EQ(list->indexOfChild(item), i);
        EXPECT_EQ(item->childCount(), expected[i].button.empty() ? 0 : 1);
        if (expected[i].button.empty()) {
            continue;
        }
        QAccessibleInterface* button = item->child(0);
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->role(), QAccessible::Button);
        EXPECT_EQ(button->text(QAccessible::Name).toStdString(), expected[i].button);
        EXPECT_EQ(button->parent(), item);
        EXPECT_EQ(item->indexOfChild(button), 0);
        const QRect drawn = view()->go_to_rect(i);
        EXPECT_EQ(button->rect(),
                  QRect(view()->viewport()->mapToGlobal(drawn.topLeft()), drawn.size()));
        EXPECT_EQ(item->childAt(button->rect().center().x(), button->rect().center().y()), button);

        // Pressed as a screen reader presses it.
        QAccessibleActionInterface* action = button->actionInterface();
        ASSERT_NE(action, nullptr);
        EXPECT_TRUE(action->actionNames().contains(QAccessibleActionInterface::pressAction()));
        went_.clear();
        action->doAction(QAccessibleActionInterface::pressAction());
        ASSERT_EQ(went_.size(), 1U);
        EXPECT_EQ(document::dotted(went_[0]),
                  expected[i].button.substr(std::string("转到 ").size()));
    }

    // The result the keyboard is on is the one focused. (Offscreen, Qt sends no accessibility
    // events at all, so the focus event's child number is not seen here.)
    view()->setFocus();
    view()->setCurrentIndex(view()->model()->index(0, 0));
    QTest::keyClick(view(), Qt::Key_Down);
    EXPECT_EQ(list->focusChild(), list->child(2));
    EXPECT_TRUE(list->child(2)->state().focused);
    EXPECT_FALSE(list->child(0)->state().focused);

    // A new search is read anew.
    search(QStringLiteral("markup"));
    ASSERT_EQ(list->childCount(), 1);
    EXPECT_EQ(list->child(0)->text(QAccessible::Name).toStdString(), "extra.markup");
    EXPECT_EQ(list->child(0)->child(0)->text(QAccessible::Name).toStdString(), "转到 extra.markup");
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

/// Passes everything to the view's own delegate and notes the rows it was asked about.
class CountingDelegate final : public QStyledItemDelegate {
  public:
    explicit CountingDelegate(QAbstractItemDelegate* drawn) : drawn_(drawn) {}
    std::set<int> measured;
    std::set<int> painted;

    [[nodiscard]] QSize sizeHint(const QStyleOptionViewItem& option,
                                 const QModelIndex& index) const override {
        const_cast<CountingDelegate*>(this)->measured.insert(index.row());
        return drawn_->sizeHint(option, index);
    }
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        const_cast<CountingDelegate*>(this)->painted.insert(index.row());
        drawn_->paint(painter, option, index);
    }

  private:
    QAbstractItemDelegate* drawn_;
};

TEST(SearchDialogRows, ThousandsOfResultsAreMeasuredAndDrawnOnlyWhereTheyShow) {
    std::string text = "[many]\n";
    for (int i = 0; i < 1234; ++i) {
        text += "key" + std::to_string(i) + " = " + std::to_string(i) + "\n";
    }
    const Table tree = store::parse_toml(text, "many.toml");
    SearchDialog dialog(tree);
    dialog.resize(500, 400);
    dialog.show();
    QApplication::processEvents();
    SearchResultsView* view = dialog.results_view();
    QAbstractItemDelegate* own = view->itemDelegate();
    CountingDelegate counting(own);
    view->setItemDelegate(&counting);

    dialog.entry()->setText(QStringLiteral("key"));
    dialog.perform_search();
    QApplication::processEvents();
    view->viewport()->repaint();
    EXPECT_EQ(dialog.results_label()->text().toStdString(), "找到 1234 个匹配项");
    EXPECT_EQ(dialog.result_count(), 1234);
    // The first screen and the last (for the scroll bar's range), no more.
    EXPECT_LT(counting.measured.size(), 60U);
    EXPECT_FALSE(counting.painted.empty());
    EXPECT_LT(counting.painted.size(), 20U);
    EXPECT_TRUE(counting.painted.contains(0));

    // The last one is there all the same, and the keyboard gets to it.
    view->setFocus();
    QTest::keyClick(view, Qt::Key_End);
    QApplication::processEvents();
    view->viewport()->repaint();
    EXPECT_EQ(view->currentIndex().data().toString().toStdString(), "many.key1233");
    EXPECT_TRUE(counting.painted.contains(1233));
    EXPECT_FALSE(view->go_to_rect(1233).isEmpty());
    view->setItemDelegate(own);
}

}  // namespace
}  // namespace velmoro::ui::testing
