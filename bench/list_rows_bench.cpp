// Lists edited as rows, offscreen: a long list shown, a paste of 1,000 lines, and one keystroke
// in a row of a 1,000-row list. Beside each, the yardstick of the same list as its JSON text
// box, which is what a list showed before it had rows.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "document/config_value.h"
#include "editing/editing_session.h"
#include "store/toml_writer.h"
#include "ui/fields/field_builder.h"
#include "ui/fields/list_rows_editor.h"

namespace {

namespace fs = std::filesystem;
using velmoro::document::ConfigValue;
using velmoro::document::List;
using velmoro::document::Table;

/// A configuration whose section `lists` holds `count` group numbers, as rows (`as_text`
/// false) or, with a text in front that makes the kinds mixed, as the JSON text box.
fs::path install(int count, bool as_text) {
    List numbers;
    if (as_text) {
        numbers.emplace_back("mixed");
    }
    for (int i = 0; i < count; ++i) {
        numbers.emplace_back(std::int64_t{100000000} + i);
    }
    Table lists;
    lists.assign("talk_allowed", ConfigValue(std::move(numbers)));
    Table inner;
    inner.assign("version", ConfigValue("1.0.0"));
    Table root;
    root.assign("inner", ConfigValue(std::move(inner)));
    root.assign("lists", ConfigValue(std::move(lists)));
    const fs::path dir = fs::temp_directory_path() /
                         ("velmoro-bench-list-" + std::to_string(count) + (as_text ? "-text" : ""));
    fs::remove_all(dir);
    fs::create_directories(dir / "config");
    std::ofstream(dir / "config" / "bot_config.toml", std::ios::binary)
        << velmoro::store::toml_text(root);
    return dir / "config" / "bot_config.toml";
}

/// Builds the category's page and shows it laid out and painted, as the user sees it. Arg 0
/// is the number of elements, Arg 1 whether it is the yardstick (the JSON text box).
void BM_ShowList(benchmark::State& state) {
    const bool as_text = state.range(1) != 0;
    velmoro::editing::EditingSession session(install(static_cast<int>(state.range(0)), as_text));
    (void)session.open();
    velmoro::ui::FieldBuilder builder(session);
    QScrollArea area;
    area.resize(900, 700);
    area.show();
    const ConfigValue* value = session.tree().find("lists");
    for (auto _ : state) {
        QWidget* page = builder.category_page(QStringLiteral("lists"), "lists", value);
        area.setWidget(page);
        QApplication::processEvents();
        page->repaint();
        state.PauseTiming();
        delete area.takeWidget();
        QApplication::processEvents();
        state.ResumeTiming();
    }
    state.SetLabel(as_text ? "JSON text (yardstick)" : "rows");
}
BENCHMARK(BM_ShowList)
    ->Args({1000, 1})
    ->Args({1000, 0})
    ->Args({5000, 1})
    ->Args({5000, 0})
    ->Unit(benchmark::kMillisecond);

struct ShownList {
    velmoro::editing::EditingSession session;
    velmoro::ui::FieldBuilder builder{session};
    QScrollArea area;
    velmoro::ui::ListRowsEditor* rows = nullptr;

    explicit ShownList(int count) : session(install(count, false)) {
        (void)session.open();
        area.resize(900, 700);
        area.setWidget(
            builder.category_page(QStringLiteral("lists"), "lists", session.tree().find("lists")));
        area.show();
        QApplication::processEvents();
        rows = area.widget()->findChild<velmoro::ui::ListRowsEditor*>();
    }
};

/// 1,000 lines pasted into the 1,000-row list, through the session (undo step, marks, checks);
/// undone after each round so that every round pastes into the same list.
void BM_Paste1000Lines(benchmark::State& state) {
    ShownList shown(1000);
    QString lines;
    for (int i = 0; i < 1000; ++i) {
        lines += QString::number(200000000 + i) + u'\n';
    }
    const auto before = shown.session.fields().find({"lists", "talk_allowed"})->holder;
    for (auto _ : state) {
        shown.rows->paste_many(lines);
        state.PauseTiming();
        shown.session.set_content({"lists", "talk_allowed"}, before);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_Paste1000Lines)->Unit(benchmark::kMillisecond);

/// One key typed and taken back in the middle row shown of a 1,000-row list: the row's text,
/// the list text, the session's field and the rows' marks. Arg 1: the yardstick, the same key
/// in the JSON text box of the same list.
void BM_KeystrokeInLongList(benchmark::State& state) {
    const bool as_text = state.range(0) != 0;
    velmoro::editing::EditingSession session(install(1000, as_text));
    (void)session.open();
    velmoro::ui::FieldBuilder builder(session);
    QScrollArea area;
    area.resize(900, 700);
    area.setWidget(
        builder.category_page(QStringLiteral("lists"), "lists", session.tree().find("lists")));
    area.show();
    QApplication::processEvents();
    QWidget* target = nullptr;
    if (as_text) {
        target = area.widget()->findChild<QPlainTextEdit*>();
    } else {
        target = area.widget()->findChildren<QLineEdit*>().at(3);
    }
    target->setFocus();
    int round = 0;
    for (auto _ : state) {
        const bool typing = ++round % 2 == 1;
        QKeyEvent press(QEvent::KeyPress, typing ? Qt::Key_1 : Qt::Key_Backspace, Qt::NoModifier,
                        typing ? QStringLiteral("1") : QString());
        QApplication::sendEvent(target, &press);
    }
    state.SetLabel(as_text ? "JSON text (yardstick)" : "rows");
}
BENCHMARK(BM_KeystrokeInLongList)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

}  // namespace
