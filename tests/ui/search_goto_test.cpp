// Through the real window: a setting found in the search dialog, by pinyin or plainly, and
// "转到" lands on its own field, scrolled into view, focused and highlighted.

#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include "ui/dialogs/search_dialog.h"
#include "ui/dialogs/search_results.h"
#include "ui_fixture.h"

namespace velmoro::ui::testing {
namespace {

// A long category with the setting looked for at its end, far below the first screen.
std::string fixture() {
    std::string text = "[inner]\nversion = \"1.0.0\"\n\n[bot]\nnickname = \"小助手\"\n\n[emoji]\n";
    for (int i = 0; i < 40; ++i) {
        text += "filler_" + std::to_string(i) + " = \"值" + std::to_string(i) + "\"\n";
    }
    text += "auto_save = true\ncheck_prompt = \"符合公序良俗\"\n\n";
    text += "[model.llm_normal]\nname = \"deepseek-v3\"\nprovider = \"SILICONFLOW\"\n";
    return text;
}

class SearchGoToTest : public UiFixture {
  protected:
    void SetUp() override {
        UiFixture::SetUp();
        write_config(fixture());
    }

    SearchDialog* open_search() {
        window_->show_search_dialog();
        for (auto* dialog : window_->findChildren<SearchDialog*>()) {
            if (dialog->isVisible()) {
                return dialog;
            }
        }
        return nullptr;
    }

    /// Types `keyword` as a user does and clicks the "转到" of the result for `path`.
    void go_to(const QString& keyword, const std::string& path) {
        // Into the dialog still open, or a new one.
        if (dialog_closed()) {
            dialog_ = open_search();
        }
        ASSERT_NE(dialog_, nullptr);
        dialog_->entry()->clear();
        QTest::keyClicks(dialog_->entry(), keyword);
        QTest::keyClick(dialog_->entry(), Qt::Key_Return);
        QApplication::processEvents();
        SearchResultsView* view = dialog_->results_view();
        int row = -1;
        for (int i = 0; i < view->results()->rowCount(); ++i) {
            if (document::dotted(view->results()->path(i)) == path) {
                row = i;
            }
        }
        ASSERT_GE(row, 0) << "no row for " << path;
        view->scrollTo(view->model()->index(row, 0));
        QApplication::processEvents();
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->go_to_rect(row).center());
        QApplication::processEvents();
        // The field to have the focus once the window is active again...
        focused_ = window_->focusWidget();
        // ...which the window manager makes it when the dialog closes; offscreen, nobody does.
        QApplication::setActiveWindow(window_.get());
    }

    [[nodiscard]] bool dialog_closed() const { return dialog_ == nullptr || !dialog_->isVisible(); }

    /// Whether `widget` shows inside the content panel's viewport.
    [[nodiscard]] bool in_view(QWidget* widget) const {
        QWidget* viewport = find_part<QScrollArea>(*window_, "contentFrame")->viewport();
        const QRect shown(widget->mapTo(viewport, QPoint(0, 0)), widget->size());
        return viewport->rect().contains(shown);
    }

    static bool highlighted(QWidget* widget) {
        return widget->findChild<QWidget*>(QStringLiteral("fieldHighlight")) != nullptr;
    }

    QWidget* focused_ = nullptr;
    QPointer<SearchDialog> dialog_;
};

TEST_F(SearchGoToTest, InitialsFindTheSettingAndGoToFocusesItsField) {
    ConfigUI& window = open(true);
    window.resize(900, 500);
    QApplication::processEvents();
    ASSERT_NE(WindowSeam(window).active_category(), std::optional<std::string>("emoji"));

    // 是否保存表情包和图片, the description of emoji.auto_save, by its initials.
    go_to(QStringLiteral("BCBQB"), "emoji.auto_save");
    EXPECT_TRUE(dialog_closed());

    EXPECT_EQ(WindowSeam(window).active_category(), std::optional<std::string>("emoji"));
    QWidget* field = editor("emoji.auto_save");
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(focused_, field);
    EXPECT_TRUE(field->hasFocus());
    EXPECT_GT(find_part<QScrollArea>(window, "contentFrame")->verticalScrollBar()->value(), 0);
    EXPECT_TRUE(in_view(field));
    EXPECT_TRUE(highlighted(field));
    // The highlight is brief.
    EXPECT_TRUE(QTest::qWaitFor([field] { return !highlighted(field); }, 5000));
    EXPECT_TRUE(field->hasFocus());
}

// As Tab leaves a field: its text selected, so that what is typed replaces it.
TEST_F(SearchGoToTest, TypingAfterGoToReplacesTheValue) {
    ConfigUI& window = open(true);
    window.show_category("bot");
    go_to(QStringLiteral("filler_3"), "emoji.filler_3");
    auto* field = editor<QLineEdit>("emoji.filler_3");
    ASSERT_NE(field, nullptr);
    ASSERT_TRUE(field->hasFocus());
    QTest::keyClicks(field, QStringLiteral("42"));
    EXPECT_EQ(field->text().toStdString(), "42");
    EXPECT_EQ(WindowSeam(window).config_vars().find({"emoji", "filler_3"})->holder.text, "42");
}

TEST_F(SearchGoToTest, EveryKindOfResultLandsOnItsField) {
    struct Case {
        const char* keyword;
        const char* row;    // the result's path
        const char* field;  // the field that gets the focus
    };
    const std::vector<Case> cases = {
        {"check_prompt", "emoji.check_prompt", "emoji.check_prompt"},  // by key
        {"fhgx", "emoji.check_prompt", "emoji.check_prompt"},  // 符合公序良俗 by pinyin
        {"filler_3", "emoji.filler_3", "emoji.filler_3"},
        // A table has no field of its own: its first field stands for it.
        {"llm_normal", "model.llm_normal", "model.llm_normal.name"},
    };
    ConfigUI& window = open(true);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keyword);
        window.show_category("bot");
        go_to(QString::fromUtf8(c.keyword), c.row);
        EXPECT_TRUE(dialog_closed());
        QWidget* field = editor(c.field);
        ASSERT_NE(field, nullptr);
        EXPECT_EQ(focused_, field);
        EXPECT_TRUE(field->hasFocus());
        EXPECT_TRUE(in_view(field));
    }

    // A result outside every category says so and leaves the dialog open for another one, and
    // the panel as it was.
    window.show_category("bot");
    go_to(QStringLiteral("version"), "inner.version");
    EXPECT_EQ(WindowSeam(window).active_category(), std::optional<std::string>("bot"));
    ASSERT_FALSE(dialog_closed());
    EXPECT_TRUE(dialog_->note()->isVisible());
    EXPECT_EQ(dialog_->note()->text().toStdString(), "inner 不是配置分类，无法转到 inner.version");
    go_to(QStringLiteral("check_prompt"), "emoji.check_prompt");  // in the same dialog
    EXPECT_EQ(WindowSeam(window).active_category(), std::optional<std::string>("emoji"));
}

}  // namespace
}  // namespace velmoro::ui::testing
