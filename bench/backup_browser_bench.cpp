// Opening the backup browser on 100 and on 10,000 backups: listing the directory, building the
// dialog, showing it and waiting for its first paint; and "清理预览" listing as many. Beside it,
// the same rows built as real widgets (two labels and a button per row in a scroll area), the
// design the browser avoids, so that both figures come from one run on one machine.
//
//     bench_backup_browser --benchmark_filter=Table   # the browser alone

#include <benchmark/benchmark.h>
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QTableView>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "store/backup_list.h"
#include "ui/dialogs/backup_browser.h"
#include "ui/dialogs/cleanup_preview.h"

namespace {

namespace fs = std::filesystem;
using velmoro::store::BackupFile;
using velmoro::ui::BackupBrowser;

/// A backup directory of `count` copies, made once per size and removed at exit. Times are
/// scattered against the listing order so that the sort has real work to do.
const fs::path& backup_dir(int count) {
    static std::map<int, fs::path> dirs;
    static struct Cleanup {
        ~Cleanup() {
            for (const auto& [count, dir] : dirs) {
                std::error_code ignored;
                fs::remove_all(dir, ignored);
            }
        }
    } cleanup;
    auto found = dirs.find(count);
    if (found != dirs.end()) {
        return found->second;
    }
    std::string name = (fs::temp_directory_path() / "velmoro-bench-backups-XXXXXX").string();
    if (::mkdtemp(name.data()) == nullptr) {
        throw fs::filesystem_error("mkdtemp", std::error_code(errno, std::generic_category()));
    }
    const fs::path dir = name;
    const auto base = fs::file_time_type::clock::now() - std::chrono::hours(24 * 365);
    for (int i = 0; i < count; ++i) {
        const fs::path file =
            dir / ("bot_config_20250101_120000_" + std::to_string(i) + ".toml.bak");
        std::ofstream(file) << "[inner]\nversion = \"1.0.0\"\n";
        fs::last_write_time(file, base + std::chrono::seconds((i * 7919L) % count));
    }
    std::ofstream(dir / "notes.txt") << "not a backup\n";
    return dirs.emplace(count, dir).first->second;
}

/// Counts the paints of one widget, to know when the dialog is really on screen.
class PaintWatch : public QObject {
  public:
    explicit PaintWatch(QWidget* widget) { widget->installEventFilter(this); }
    int paints = 0;

  protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            ++paints;
        }
        return false;
    }
};

/// Shows `dialog` and processes events until `painted` has been painted once.
bool show_until_painted(QDialog* dialog, QWidget* painted) {
    PaintWatch watch(painted);
    dialog->resize(600, 400);
    dialog->show();
    QElapsedTimer timeout;
    timeout.start();
    while (watch.paints == 0) {
        QApplication::processEvents();
        if (timeout.elapsed() > 10'000) {
            return false;
        }
    }
    return true;
}

/// One opening of `dialog`: shown until `painted` is painted, then closed and deleted outside
/// the timing. False, with `never` as the benchmark's error, when it was never painted.
bool open_once(QDialog* dialog, QWidget* painted, benchmark::State& state, const char* never) {
    if (!show_until_painted(dialog, painted)) {
        state.SkipWithError(never);
        delete dialog;
        return false;
    }
    state.PauseTiming();
    delete dialog;
    QApplication::processEvents();
    state.ResumeTiming();
    return true;
}

void BM_OpenBrowser_Table(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    const fs::path& dir = backup_dir(count);
    for (auto _ : state) {
        auto* dialog = new BackupBrowser(velmoro::store::list_backups(dir),
                                         [](const fs::path&) { return QString(); });
        if (dialog->view()->model()->rowCount() != count) {
            state.SkipWithError("the browser did not show every backup");
            delete dialog;
            break;
        }
        if (!open_once(dialog, dialog->view()->viewport(), state,
                       "the browser did not show every backup")) {
            break;
        }
    }
    state.counters["rows"] = count;
}
BENCHMARK(BM_OpenBrowser_Table)->Arg(100)->Arg(10'000)->Unit(benchmark::kMillisecond);

/// The dialog's part alone, from a list already made: what grows here grows with the rows.
void BM_OpenBrowser_TableFromList(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    const std::vector<BackupFile> backups = velmoro::store::list_backups(backup_dir(count));
    for (auto _ : state) {
        state.PauseTiming();
        std::vector<BackupFile> copy = backups;
        state.ResumeTiming();
        auto* dialog =
            new BackupBrowser(std::move(copy), [](const fs::path&) { return QString(); });
        if (!open_once(dialog, dialog->view()->viewport(), state,
                       "the browser was never painted")) {
            break;
        }
    }
    state.counters["rows"] = count;
}
BENCHMARK(BM_OpenBrowser_TableFromList)->Arg(100)->Arg(10'000)->Unit(benchmark::kMillisecond);

/// "清理预览" listing every copy of the folder, beside the browser listing them all: the
/// preview is a table of widgets' items, made whole, so it is measured where it is largest.
void BM_OpenCleanupPreview(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    const std::vector<BackupFile> backups = velmoro::store::list_backups(backup_dir(count));
    velmoro::document::CleanupPlan plan;
    for (const BackupFile& backup : backups) {
        plan.removals.push_back(
            {backup.path_text, backup.name_start, backup.size, "同一天有更新的副本"});
    }
    for (auto _ : state) {
        auto* dialog = new velmoro::ui::CleanupPreview(plan);
        if (!open_once(dialog, dialog->table()->viewport(), state,
                       "the preview was never painted")) {
            break;
        }
    }
    state.counters["rows"] = count;
}
BENCHMARK(BM_OpenCleanupPreview)->Arg(100)->Arg(10'000)->Unit(benchmark::kMillisecond);

QString time_text(std::chrono::system_clock::time_point when) {
    const std::time_t seconds = std::chrono::system_clock::to_time_t(when);
    std::tm local{};
    ::localtime_r(&seconds, &local);
    char text[32];
    return QString::fromLatin1(text, static_cast<qsizetype>(std::strftime(
                                         text, sizeof text, "%Y-%m-%d %H:%M:%S", &local)));
}

/// The rows as widgets, one frame per backup with its time, name and button.
QDialog* widget_browser(const std::vector<BackupFile>& backups, QScrollArea*& area) {
    auto* dialog = new QDialog;
    auto* layout = new QVBoxLayout(dialog);
    area = new QScrollArea(dialog);
    area->setWidgetResizable(true);
    auto* list = new QWidget;
    auto* rows = new QVBoxLayout(list);
    const QFont time_font = velmoro::ui::ui_font(12, true);
    const QFont name_font = velmoro::ui::ui_font(11);
    for (const BackupFile& backup : backups) {
        auto* row = new QWidget(list);
        auto* cells = new QHBoxLayout(row);
        auto* time = new QLabel(time_text(backup.modified), row);
        time->setFont(time_font);
        time->setFixedWidth(200);
        auto* name = new QLabel(QString::fromStdString(std::string(backup.file_name())), row);
        name->setFont(name_font);
        auto* button = new QPushButton(QStringLiteral("恢复"), row);
        button->setFixedWidth(80);
        QObject::connect(button, &QPushButton::clicked, button,
                         [path = backup.path()] { benchmark::DoNotOptimize(path); });
        cells->addWidget(time);
        cells->addWidget(name, 1);
        cells->addWidget(button);
        rows->addWidget(row);
    }
    area->setWidget(list);
    layout->addWidget(area);
    layout->addWidget(new QPushButton(QStringLiteral("关闭"), dialog), 0, Qt::AlignHCenter);
    return dialog;
}

void BM_OpenBrowser_WidgetRows(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    const fs::path& dir = backup_dir(count);
    for (auto _ : state) {
        QScrollArea* area = nullptr;
        QDialog* dialog = widget_browser(velmoro::store::list_backups(dir), area);
        if (!open_once(dialog, area->widget(), state, "the widget rows were never painted")) {
            break;
        }
    }
    state.counters["rows"] = count;
}
BENCHMARK(BM_OpenBrowser_WidgetRows)
    ->Arg(100)
    ->Arg(10'000)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2.0);

/// The listing alone, the part of opening that grows with the directory.
void BM_ListBackups(benchmark::State& state) {
    const fs::path& dir = backup_dir(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        benchmark::DoNotOptimize(velmoro::store::list_backups(dir));
    }
}
BENCHMARK(BM_ListBackups)->Arg(100)->Arg(10'000)->Unit(benchmark::kMillisecond);

/// The yardstick for the listing: reading the directory and one stat per file, keeping nothing.
/// The listing may cost at most half as much again.
void BM_ListBackups_BareReadAndStat(benchmark::State& state) {
    const fs::path& dir = backup_dir(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        DIR* directory = ::opendir(dir.c_str());
        if (directory == nullptr) {
            state.SkipWithError("the directory cannot be listed");
            break;
        }
        std::int64_t newest = 0;
        while (const dirent* entry = ::readdir(directory)) {
            struct stat status {};
            if (::fstatat(::dirfd(directory), entry->d_name, &status, 0) == 0) {
                newest = std::max<std::int64_t>(newest, status.st_mtim.tv_sec);
            }
        }
        ::closedir(directory);
        benchmark::DoNotOptimize(newest);
    }
}
BENCHMARK(BM_ListBackups_BareReadAndStat)->Arg(100)->Arg(10'000)->Unit(benchmark::kMillisecond);

}  // namespace
