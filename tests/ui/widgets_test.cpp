// The small widgets the window is made of, on their own: the multi-line text box, the info
// mark's tip and the dialogs' headings.

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTest>
#include <QTextCursor>
#include <memory>

#include "ui/dialogs/about_dialog.h"
#include "ui/dialogs/import_export_menu.h"
#include "ui/fields/field_editors.h"
#include "ui/fields/scrollable_text_frame.h"

namespace velmoro::ui::testing {
namespace {

// Each case presses one key in a fresh box and compares the whole text, so a break the key did not
// touch has to come back with exactly the characters it came in with.
TEST(ScrollableTextFrameTest, LineBreaksKeepTheirSpellingWhereverTheUserEdits) {
    struct Case {
        const char* name;
        QString text;
        int position;  // where the cursor stands in the box
        Qt::Key key;
        QString expected;
    };
    // The string has five code units, but the box counts each break as one position whatever its
    // spelling. Position 2 therefore lies between the two breaks: Backspace there takes "\r\n" as
    // a whole, and Delete takes the U+2029.
    const QString mixed = QStringLiteral("a\r\n\u2029b");
    // A break typed by the user is spelled "\n". Typed after an old "\r" it gives "\r\n", which
    // reads like one break though it stands for two, so the box cannot recover its breaks by
    // parsing the result again.
    const std::vector<Case> cases = {
        {"backspace after the first break", mixed, 2, Qt::Key_Backspace,
         QStringLiteral("a\u2029b")},
        {"delete before the second break", mixed, 2, Qt::Key_Delete, QStringLiteral("a\r\nb")},
        {"a new break before an old one", QStringLiteral("a\rb"), 1, Qt::Key_Return,
         QStringLiteral("a\n\rb")},
        {"a new break after an old one", QStringLiteral("a\rb"), 2, Qt::Key_Return,
         QStringLiteral("a\r\nb")},
        {"joining two lines", QStringLiteral("a\r\nb\rc"), 2, Qt::Key_Backspace,
         QStringLiteral("ab\rc")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScrollableTextFrame frame(c.text);
        // Loading alone must change nothing, or the comparison after the key would blame the edit
        // for it.
        EXPECT_EQ(frame.get(), c.text);
        QTextCursor cursor = frame.text_box()->textCursor();
        cursor.setPosition(c.position);
        frame.text_box()->setTextCursor(cursor);
        QTest::keyClick(frame.text_box(), c.key);
        EXPECT_EQ(frame.get(), c.expected);
        EXPECT_EQ(frame.text_var()->text, c.expected.toStdString());
    }
}

TEST(InfoMarkTest, TipOpensBesideTheMarkAndGoesWithIt) {
    auto mark = std::make_unique<InfoMark>(QStringLiteral("说明"));
    mark->show();
    // A QPointer turns null when its widget is destroyed, so the tip can still be asked about
    // after the mark has gone.
    QPointer<QWidget> tip = show_tooltip(QStringLiteral("说明"), mark.get());
    ASSERT_TRUE(tip);
    EXPECT_TRUE(tip->isWindow());
    EXPECT_EQ(tip->pos(), mark->mapToGlobal(mark->contentsRect().topLeft()) + QPoint(25, 25));
    mark.reset();
    EXPECT_TRUE(tip.isNull());
}

TEST(InfoMarkTest, TipKeepsAShortTextOnOneLineAndWrapsALongOneAt300Pixels) {
    InfoMark mark(QStringLiteral("说明"));
    mark.show();
    struct Case {
        QString text;
        int lines;
    };
    // Nine characters eight times over make 72, enough to need at least three lines of 300 pixels.
    const QString long_text = QString(QStringLiteral("机器人的昵称与别名")).repeated(8);
    for (const Case& c : std::vector<Case>{
             {QStringLiteral("机器人的QQ号码"), 1}, {QStringLiteral("说明"), 1}, {long_text, 3}}) {
        SCOPED_TRACE(c.text.toStdString());
        auto* tip = static_cast<QLabel*>(show_tooltip(c.text, &mark));
        const QFontMetrics metrics(tip->font());
        // A QLabel's margin lies inside its contents rectangle on both sides, so it comes off
        // twice to leave the width of the text.
        const int text_width = tip->contentsRect().width() - 2 * tip->margin();
        if (c.lines == 1) {
            EXPECT_GE(text_width, metrics.horizontalAdvance(c.text));
            EXPECT_LT(tip->height() - 2 * tip->margin(), 2 * metrics.lineSpacing());
        } else {
            EXPECT_EQ(text_width, 300);
            EXPECT_GE(tip->height(), c.lines * metrics.lineSpacing());
        }
        // The mark lives through the whole loop, and a tip would otherwise stay open until the
        // mark goes.
        delete tip;
    }
}

TEST(DialogLayoutTest, HeadingsStandTwentyPixelsBelowTheTop) {
    // The tops of the headings, and of what follows them, where the dialogs put them.
    auto text_area = [](QDialog& dialog, const QString& text) {
        // The layout gives the labels their final places once the dialog is shown and its events
        // have run.
        dialog.show();
        QApplication::processEvents();
        for (auto* label : dialog.findChildren<QLabel*>()) {
            if (QString(label->text()).remove(QChar(0x200B)) == text) {  // break chances
                return QRect(label->mapTo(&dialog, label->contentsRect().topLeft()),
                             label->contentsRect().size());
            }
        }
        // An empty rectangle has its top at 0, so a label that is not found fails the checks
        // instead of passing them.
        return QRect();
    };
    // The usual file, of a copy in the bot's temp_utils_ui/.
    AboutDialog about("/srv/bot/config/bot_config.toml", "/srv/bot/temp_utils_ui");
    // QRect::bottom() is top + height - 1, which is why the sum further down adds 1 before the two
    // gaps.
    const QRect heading = text_area(about, QStringLiteral("Velmoro配置修改器"));
    EXPECT_EQ(heading.top(), 20);
    // 10 below the heading, and 5 above the lines under it.
    EXPECT_EQ(text_area(about, QStringLiteral("用于修改Velmoro-Core的配置文件\n配置文件路径: "
                                              "config/bot_config.toml"))
                  .top(),
              heading.bottom() + 1 + 10 + 5);

    ImportExportMenu menu;
    EXPECT_EQ(text_area(menu, QStringLiteral("配置导入导出")).top(), 20);
}

}  // namespace
}  // namespace velmoro::ui::testing
