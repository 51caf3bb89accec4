// The window's hot paths, offscreen: showing a long category, and the save that auto-save runs
// each time the user leaves a field, the checks' findings when typing pauses, on a
// configuration of 10,000 settings.

#include <benchmark/benchmark.h>
#include <malloc.h>

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QScrollArea>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "editing/editing_session.h"
#include "editing/setting_checks.h"
#include "generated_document.h"
#include "store/toml_writer.h"
#include "ui/category_pages.h"
#include "ui/check_summary.h"
#include "ui/common/prompts.h"
#include "ui/config_ui.h"
#include "ui/fields/field_builder.h"
#include "ui/fields/mark_keeper.h"
#include "ui/file_operations.h"
#include "ui/undo_steps.h"
#include "ui/window_seam.h"

namespace {

namespace fs = std::filesystem;
using velmoro::document::ConfigValue;
using velmoro::document::Table;
using velmoro::ui::find_part;
using velmoro::ui::WindowSeam;

/// Answers nothing: the benchmarks never reach a question.
class SilentPrompts final : public velmoro::ui::Prompts {
  public:
    void show_error(QWidget*, const QString&, const QString&, const QString&) override {}
    void show_info(QWidget*, const QString&, const QString&) override {}
    velmoro::ui::Answer ask_yes_no(QWidget*, const QString&, const QString&, bool, const QString&,
                                   velmoro::ui::Answer) override {
        return velmoro::ui::Answer::No;
    }
    velmoro::ui::Answer ask_yes_no_cancel(QWidget*, const QString&, const QString&, bool,
                                          const QString&) override {
        return velmoro::ui::Answer::No;
    }
    std::optional<QString> ask_text(QWidget*, const QString&, const QString&,
                                    const QString&) override {
        return std::nullopt;
    }
    QString save_file_name(QWidget*, const QString&, const QString&,
                           const QList<velmoro::ui::FileType>&, const QString&) override {
        return {};
    }
    QString open_file_name(QWidget*, const QString&, const QList<velmoro::ui::FileType>&) override {
        return {};
    }
};

/// A fresh installation directory holding `tree` as its configuration.
fs::path install(const Table& tree, const std::string& name) {
    const fs::path root = fs::temp_directory_path() / ("velmoro-bench-" + name);
    fs::remove_all(root);
    fs::create_directories(root / "config");
    std::ofstream(root / "config" / "bot_config.toml", std::ios::binary)
        << velmoro::store::toml_text(tree);
    return root / "config" / "bot_config.toml";
}

/// One section of `fields` settings of the kinds a real category mixes.
Table long_category(int fields) {
    Table section;
    for (int i = 0; i < fields; ++i) {
        const std::string key = "setting_" + std::to_string(i);
        switch (i % 10) {
            case 0:
            case 1:
            case 2:
                section.assign(key, ConfigValue(i * 7));
                break;
            case 3:
                section.assign(key, ConfigValue(0.7 + i));
                break;
            case 4:
            case 5:
            case 6:
                section.assign(key, ConfigValue("第" + std::to_string(i) + "个设置的文本"));
                break;
            case 7:
            case 8:
                section.assign(key, ConfigValue(i % 3 == 0));
                break;
            default:
                section.assign(
                    key, ConfigValue(velmoro::document::List{ConfigValue(1), ConfigValue(2)}));
                break;
        }
    }
    Table inner;
    inner.assign("version", ConfigValue("1.0.0"));
    Table root;
    root.assign("inner", ConfigValue(std::move(inner)));
    root.assign("small", ConfigValue(Table{}));
    root.assign("long", ConfigValue(std::move(section)));
    return root;
}

void BM_ShowLongCategory(benchmark::State& state) {
    SilentPrompts prompts;
    const fs::path config = install(long_category(static_cast<int>(state.range(0))),
                                    "category-" + std::to_string(state.range(0)));
    velmoro::ui::ConfigUI window(config, prompts);
    window.show();
    QApplication::processEvents();
    for (auto _ : state) {
        window.show_category("long");
        // Until the new panel is laid out and painted, as the user sees it.
        QApplication::processEvents();
        find_part<QScrollArea>(window, "contentFrame")->widget()->repaint();
        state.PauseTiming();
        window.show_category("small");
        QApplication::processEvents();
        state.ResumeTiming();
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_ShowLongCategory)
    ->Arg(100)
    ->Arg(1000)
    ->Arg(5000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

/// One keystroke in a field of a 1,000-field category: the holder follows the text, and the
/// field's and the category's changed marks are brought up to date (the first one made, then
/// taken away and made again as the text alternates).
void BM_KeystrokeKeepsMarksCurrent(benchmark::State& state) {
    SilentPrompts prompts;
    const fs::path config = install(long_category(1000), "keystroke");
    velmoro::ui::ConfigUI window(config, prompts);
    window.show_category("long");
    auto* entry = find_part<QScrollArea>(window, "contentFrame")
                      ->widget()
                      ->findChildren<QLineEdit*>()
                      .at(500);
    const QString saved = entry->text();
    const QString edited = saved + QStringLiteral("1");
    int round = 0;
    for (auto _ : state) {
        entry->setText(++round % 2 == 0 ? saved : edited);
    }
}
BENCHMARK(BM_KeystrokeKeepsMarksCurrent)->Unit(benchmark::kMicrosecond);

/// The generated 10,000-setting configuration with a time zone that the checks find wrong,
/// in a category of its own, shown.
struct ZoneWindow {
    SilentPrompts prompts;
    std::unique_ptr<velmoro::ui::ConfigUI> window;

    ZoneWindow() {
        Table tree = velmoro::bench::generated_document();
        Table schedule;
        schedule.assign("time_zone", ConfigValue("Asia/Beijing"));
        tree.assign("schedule", ConfigValue(std::move(schedule)));
        window = std::make_unique<velmoro::ui::ConfigUI>(install(tree, "findings"), prompts);
        window->show_category("schedule");
    }
};

const velmoro::document::Path ZONE{"schedule", "time_zone"};

/// What the window does when typing in the time zone pauses: the time zone put right and
/// wrong in turn, every check run on what the fields hold, the count and the category marks
/// set, and the one field whose findings changed given its line (made, then taken away).
void BM_FindingsAfterAPause(benchmark::State& state) {
    ZoneWindow shown;
    auto* summary = find_part<velmoro::ui::CheckSummary>(*shown.window, "checkSummary");
    velmoro::editing::EditingSession& session = WindowSeam(*shown.window).session();
    int round = 0;
    for (auto _ : state) {
        session.set_content(ZONE, {++round % 2 == 0 ? "Asia/Beijing" : "Asia/Shanghai", false});
        summary->recount();
    }
}
BENCHMARK(BM_FindingsAfterAPause)->Unit(benchmark::kMillisecond);

/// The yardstick beside it: the checks of that one field alone, on the same session.
void BM_OneFieldChecksInWindow(benchmark::State& state) {
    ZoneWindow shown;
    velmoro::editing::EditingSession& session = WindowSeam(*shown.window).session();
    int round = 0;
    for (auto _ : state) {
        session.set_content(ZONE, {++round % 2 == 0 ? "Asia/Beijing" : "Asia/Shanghai", false});
        benchmark::DoNotOptimize(velmoro::editing::field_findings(session, ZONE));
    }
}
BENCHMARK(BM_OneFieldChecksInWindow)->Unit(benchmark::kMillisecond);

/// Opening the window on the generated 10,000-setting configuration: the file loaded, its
/// fields made, the first category built, the window laid out and painted.
void BM_OpenWindowOnGenerated(benchmark::State& state) {
    SilentPrompts prompts;
    const fs::path config = install(velmoro::bench::generated_document(), "open");
    for (auto _ : state) {
        velmoro::ui::ConfigUI window(config, prompts);
        window.show();
        QApplication::processEvents();
        window.repaint();
        state.PauseTiming();
        window.hide();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_OpenWindowOnGenerated)->Unit(benchmark::kMillisecond);

/// The window on the generated 10,000-setting configuration with every category shown once,
/// so that every setting has a field in the registry, as after a long editing session.
struct LargeSession {
    SilentPrompts prompts;
    std::unique_ptr<velmoro::ui::ConfigUI> window;

    LargeSession() {
        const fs::path config = install(velmoro::bench::generated_document(), "session");
        window = std::make_unique<velmoro::ui::ConfigUI>(config, prompts);
        for (const auto& [section, value] : WindowSeam(*window).config_data()) {
            if (section != "inner") {
                window->show_category(section);
            }
        }
        find_part<QCheckBox>(*window, "autoSaveBox")->setChecked(true);
    }
};

void BM_AutoSaveAfterOneEdit(benchmark::State& state) {
    LargeSession session;
    auto* entry =
        find_part<QScrollArea>(*session.window, "contentFrame")->widget()->findChild<QLineEdit*>();
    int round = 0;
    for (auto _ : state) {
        entry->setText(QStringLiteral("编辑 %1").arg(++round));
        WindowSeam(*session.window).files().field_changed({"bench"});
    }
    state.counters["fields"] =
        static_cast<double>(WindowSeam(*session.window).config_vars().size());
}
BENCHMARK(BM_AutoSaveAfterOneEdit)->Unit(benchmark::kMillisecond);

void BM_UnsavedChangesCheck(benchmark::State& state) {
    LargeSession session;
    for (auto _ : state) {
        benchmark::DoNotOptimize(WindowSeam(*session.window).files().check_unsaved_changes());
    }
    state.counters["fields"] =
        static_cast<double>(WindowSeam(*session.window).config_vars().size());
}
BENCHMARK(BM_UnsavedChangesCheck)->Unit(benchmark::kMillisecond);

/// The largest category of the large session, where an undo lands, and another category, shown
/// when the undo is pressed. The user worked in the first and went on to the second, so both
/// were shown last.
struct UndoAcross {
    LargeSession session;
    std::string edited;
    std::string other;

    UndoAcross() {
        std::map<std::string, int> fields;
        for (const auto& field : WindowSeam(*session.window).config_vars()) {
            if (field.path.front() != "inner") {  // a section, not a category
                ++fields[field.path.front()];
            }
        }
        for (const auto& [category, count] : fields) {
            if (edited.empty() || count > fields[edited]) {
                edited = category;
            }
        }
        for (const auto& [category, count] : fields) {
            if (category != edited) {
                other = category;
                break;
            }
        }
        find_part<QCheckBox>(*session.window, "autoSaveBox")
            ->setChecked(false);  // the undo alone, not the save
        session.window->show();
        QApplication::processEvents();
        show(edited);
        show(other);
    }

    void count(benchmark::State& state) const {
        state.counters["fields"] =
            static_cast<double>(WindowSeam(*session.window).config_vars().size());
        double shown = 0;
        for (const auto& field : WindowSeam(*session.window).config_vars()) {
            shown += field.path.front() == edited ? 1 : 0;
        }
        state.counters["category_fields"] = shown;
    }

    void show(const std::string& category) const {
        session.window->show_category(category);
        QApplication::processEvents();
        find_part<QScrollArea>(*session.window, "contentFrame")->widget()->repaint();
    }
};

/// The yardstick: switching to the largest category by its button, as the user sees it.
void BM_SwitchToLargestCategory(benchmark::State& state) {
    const UndoAcross setup;
    for (auto _ : state) {
        setup.show(setup.edited);
        state.PauseTiming();
        setup.show(setup.other);
        state.ResumeTiming();
    }
    setup.count(state);
}
BENCHMARK(BM_SwitchToLargestCategory)->Unit(benchmark::kMillisecond);

/// The same switch when the category's page is built: its first visit after the file was
/// loaded, as every switch built its page while none was kept.
void BM_FirstVisitToLargestCategory(benchmark::State& state) {
    const UndoAcross setup;
    for (auto _ : state) {
        state.PauseTiming();
        setup.show(setup.other);
        // The other category's page is built again; no other page is kept.
        WindowSeam(*setup.session.window).files().load_replaced_file();
        QApplication::processEvents();
        state.ResumeTiming();
        setup.show(setup.edited);
    }
    setup.count(state);
}
BENCHMARK(BM_FirstVisitToLargestCategory)->Unit(benchmark::kMillisecond);

/// One Ctrl+Z whose step lies in the largest category while another is shown: the switch, the
/// value put back, its marks, the field focused and the panel painted.
void BM_UndoAcrossCategories(benchmark::State& state) {
    const UndoAcross setup;
    velmoro::ui::ConfigUI& window = *setup.session.window;
    const velmoro::editing::FieldEntry* field = nullptr;
    for (const auto& entry : WindowSeam(window).config_vars()) {
        if (entry.path.front() == setup.edited && entry.kind != velmoro::editing::FieldKind::Bool) {
            field = &entry;
            break;
        }
    }
    const velmoro::document::Path path = field->path;
    velmoro::editing::FieldHolder after = field->holder;
    after.text += "1";
    setup.show(setup.edited);
    WindowSeam(window).undo_steps().record(
        {velmoro::editing::StepKind::Edit, {{path, field->holder, after}}});
    WindowSeam(window).session().set_content(path, after);
    setup.show(setup.other);
    for (auto _ : state) {
        WindowSeam(window).undo_steps().undo();
        QApplication::processEvents();
        find_part<QScrollArea>(window, "contentFrame")->widget()->repaint();
        state.PauseTiming();
        WindowSeam(window).undo_steps().redo();
        setup.show(setup.other);
        state.ResumeTiming();
    }
    setup.count(state);
}
BENCHMARK(BM_UndoAcrossCategories)->Unit(benchmark::kMillisecond);

/// What malloc has handed out and not been given back, Qt's allocations included (which a count
/// of operator new would miss: its strings and images come from malloc).
std::size_t malloc_in_use() {
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
}

/// The heap held once every category of the 10,000-setting configuration has been shown: with
/// no page kept (Arg 0, the yardstick: each deleted when the next one comes), with the window's
/// bound on waiting pages (Arg 1), and with every page kept (Arg 2). Beyond the yardstick is
/// what keeping pages costs; the session and its fields are made before and counted in none.
void BM_HeapOfKeptPages(benchmark::State& state) {
    const std::size_t bounds[] = {0, velmoro::ui::CategoryPages::WAITING_WIDGETS, SIZE_MAX};
    const std::size_t bound = bounds[state.range(0)];
    const Table tree = velmoro::bench::generated_document();
    const fs::path config = install(tree, "heap");
    // Outside what is measured, as the registry was before every setting had its field.
    velmoro::editing::EditingSession session(config);
    (void)session.open();
    double held = 0;
    double fields = 0;
    double pages = 0;
    for (auto _ : state) {
        const std::size_t before = malloc_in_use();
        {
            velmoro::ui::FieldBuilder builder(session);
            QScrollArea frame;
            frame.setWidgetResizable(true);
            frame.resize(870, 650);  // the window's content panel
            frame.show();
            velmoro::ui::CategoryPages kept(&frame, bound);
            for (const auto& [section, value] : tree) {
                kept.show(section, [&, &section = section, &value = value] {
                    return builder.category_page(QString::fromStdString(section), section, &value);
                });
                // Laid out and painted, as the user saw it.
                QApplication::processEvents();
            }
            held = static_cast<double>(malloc_in_use() - before);
            fields = static_cast<double>(session.fields().size());
            pages = static_cast<double>(kept.pages().size());
        }
        QApplication::processEvents();  // the deferred deletions, before the next round
    }
    state.counters["heap_MB"] = held / 1e6;
    state.counters["bytes_per_field"] = held / fields;
    state.counters["pages"] = pages;
}
BENCHMARK(BM_HeapOfKeptPages)->DenseRange(0, 2)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
