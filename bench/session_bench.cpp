// The editing session's hot operations without widgets, on the generated configuration of
// 10,000 settings, every one of which has its field from the load, each
// beside the yardstick it cannot do without:
//   BM_SessionAutoSave        one field edited, then the save that auto-save runs: the fields
//                             applied, the tree written after a backup copy
//   BM_StoreWritesTheTree     the store writing the same tree after a backup copy (yardstick)
//   BM_SessionUnsavedCheck    the unsaved-changes check finding nothing to ask about
//   BM_SessionOpen            the file opened: read, its state saved, a field for every setting
//   BM_StoreLoadsTheFile      the store's load of the same file (yardstick)
//   BM_SnapshotOfTheTree      one snapshot text of the tree (yardstick: the check makes one)

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "document/path.h"
#include "document/text_forms.h"
#include "editing/editing_session.h"
#include "generated_document.h"
#include "store/config_files.h"

namespace velmoro::bench {
namespace {

namespace fs = std::filesystem;
using document::ConfigValue;
using document::Table;
using editing::FieldEntry;
using editing::FieldHolder;
using editing::FieldKind;

/// A fresh installation directory holding the generated configuration.
fs::path install(const std::string& name) {
    const fs::path root = fs::temp_directory_path() / ("velmoro-bench-" + name);
    fs::remove_all(root);
    fs::create_directories(root / "config");
    std::ofstream(root / "config" / "bot_config.toml", std::ios::binary)
        << generated_document_text();
    return root / "config" / "bot_config.toml";
}

struct FullSession {
    fs::path config;
    editing::EditingSession session;
    document::Path text_field;  // one text setting, to edit

    explicit FullSession(const std::string& name) : config(install(name)), session(config) {
        (void)session.open();
        for (const FieldEntry& field : session.fields()) {
            if (field.kind == FieldKind::String) {
                text_field = field.path;
                break;
            }
        }
    }
    /// Backups of 1 MB pile up at one per write; they are not what is measured.
    void clear_backups() const { fs::remove_all(config.parent_path() / "old"); }
};

void BM_SessionAutoSave(benchmark::State& state) {
    FullSession full("session-save");
    int round = 0;
    for (auto _ : state) {
        full.session.set_content(full.text_field, {"编辑 " + std::to_string(++round), false});
        const editing::SaveResult saved = full.session.save(editing::SaveMode::Always);
        if (!saved.ok()) {
            state.SkipWithError("the save failed");
            break;
        }
        state.PauseTiming();
        full.clear_backups();
        state.ResumeTiming();
    }
    state.counters["fields"] = static_cast<double>(full.session.fields().size());
}
BENCHMARK(BM_SessionAutoSave)->Unit(benchmark::kMillisecond);

void BM_StoreWritesTheTree(benchmark::State& state) {
    const fs::path config = install("store-save");
    Table tree = store::load_config(config).tree;
    ConfigValue* edited = nullptr;
    for (auto& [section, value] : tree) {
        if (value.is_table()) {
            for (auto& [key, setting] : value.as_table()) {
                if (setting.is_text()) {
                    edited = &setting;
                    break;
                }
            }
        }
        if (edited != nullptr) {
            break;
        }
    }
    int round = 0;
    for (auto _ : state) {
        *edited = ConfigValue("编辑 " + std::to_string(++round));
        if (!store::save_config(tree, config)) {
            state.SkipWithError("the save failed");
            break;
        }
        state.PauseTiming();
        fs::remove_all(config.parent_path() / "old");
        state.ResumeTiming();
    }
}
BENCHMARK(BM_StoreWritesTheTree)->Unit(benchmark::kMillisecond);

void BM_SessionUnsavedCheck(benchmark::State& state) {
    FullSession full("session-check");
    for (auto _ : state) {
        benchmark::DoNotOptimize(full.session.pending_changes());
    }
    state.counters["fields"] = static_cast<double>(full.session.fields().size());
}
BENCHMARK(BM_SessionUnsavedCheck)->Unit(benchmark::kMillisecond);

/// Opening the session: the file read, the state saved taken, a field made for every setting.
void BM_SessionOpen(benchmark::State& state) {
    const fs::path config = install("session-open");
    for (auto _ : state) {
        editing::EditingSession session(config);
        benchmark::DoNotOptimize(session.open());
    }
}
BENCHMARK(BM_SessionOpen)->Unit(benchmark::kMillisecond);

/// The store's load of the same file (yardstick: what any open must do).
void BM_StoreLoadsTheFile(benchmark::State& state) {
    const fs::path config = install("store-load");
    for (auto _ : state) {
        benchmark::DoNotOptimize(store::load_config(config));
    }
}
BENCHMARK(BM_StoreLoadsTheFile)->Unit(benchmark::kMillisecond);

void BM_SnapshotOfTheTree(benchmark::State& state) {
    const Table tree = generated_document();
    for (auto _ : state) {
        benchmark::DoNotOptimize(document::snapshot_text(tree));
    }
}
BENCHMARK(BM_SnapshotOfTheTree)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace velmoro::bench

BENCHMARK_MAIN();
