// Upgrading a configuration of about 1 MB (10,000 settings) to a template of the same size,
// beside loading both files, in one run:
//   load/both             reading and parsing the file and the template (the yardstick)
//   upgrade/plan          the outcome of every setting, three-way against the old template
//   upgrade/plan_and_text the plan and the text the preview diffs and 应用 writes, read back
// The plan must stay within 3 × load/both.
//
// The template moves every boolean's default and keeps the rest; the file is the old template
// with every tenth integer changed by its operator, so that every rule but a rename is walked.

#include <filesystem>
#include <fstream>
#include <string>

#include <benchmark/benchmark.h>

#include "editing/config_upgrade.h"
#include "generated_document.h"
#include "store/config_files.h"

namespace velmoro::bench {
namespace {

namespace fs = std::filesystem;

std::string replaced_every(std::string text, const std::string& from, const std::string& to,
                           std::size_t every) {
    std::size_t at = 0;
    std::size_t seen = 0;
    while ((at = text.find(from, at)) != std::string::npos) {
        if (seen++ % every == 0) {
            text.replace(at, from.size(), to);
            at += to.size();
        } else {
            at += from.size();
        }
    }
    return text;
}

struct Files {
    fs::path dir = fs::temp_directory_path() / "velmoro-upgrade-bench";
    fs::path user = dir / "bot_config.toml";
    fs::path base = dir / "old.toml";
    fs::path tmpl = dir / "new.toml";

    Files() {
        fs::create_directories(dir);
        const std::string old_text = generated_document_text();
        std::ofstream(base, std::ios::binary) << old_text;
        std::ofstream(user, std::ios::binary) << replaced_every(old_text, " = 1", " = 7", 10);
        std::ofstream(tmpl, std::ios::binary) << replaced_every(old_text, "= true", "= false", 1);
    }
    ~Files() { fs::remove_all(dir); }
};

const Files& files() {
    static const Files made;
    return made;
}

const editing::UpgradeDraft& draft() {
    static const editing::UpgradeDraft made =
        editing::prepare_upgrade(files().user, files().tmpl, files().base, files().dir / "copies")
            .value();
    return made;
}

void load_both(benchmark::State& state) {
    for (auto _ : state) {
        auto user = store::read_config_with_text(files().user);
        auto tmpl = store::read_config_with_text(files().tmpl);
        benchmark::DoNotOptimize(user);
        benchmark::DoNotOptimize(tmpl);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(
        state.iterations() * (fs::file_size(files().user) + fs::file_size(files().tmpl))));
}
BENCHMARK(load_both)->Name("load/both")->Unit(benchmark::kMillisecond);

void plan(benchmark::State& state) {
    const editing::UpgradeDraft& made = draft();
    editing::UpgradePlan plan;
    for (auto _ : state) {
        plan = editing::plan_upgrade(made.base_tree(), made.user, made.tmpl);
        benchmark::DoNotOptimize(plan);
    }
    state.counters["updated"] =
        static_cast<double>(plan.count(editing::UpgradeOutcome::DefaultUpdated));
    state.counters["kept"] = static_cast<double>(plan.count(editing::UpgradeOutcome::Kept));
}
BENCHMARK(plan)->Name("upgrade/plan")->Unit(benchmark::kMillisecond);

void plan_and_text(benchmark::State& state) {
    editing::UpgradeDraft made = draft();
    bool layout_kept = false;
    for (auto _ : state) {
        made.plan = editing::plan_upgrade(made.base_tree(), made.user, made.tmpl);
        auto text = editing::upgraded_text(made);
        layout_kept = text.ok() && text.value().layout_lost.empty();
        benchmark::DoNotOptimize(text);
    }
    state.counters["layout_kept"] = layout_kept ? 1 : 0;
}
BENCHMARK(plan_and_text)->Name("upgrade/plan_and_text")->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace velmoro::bench
