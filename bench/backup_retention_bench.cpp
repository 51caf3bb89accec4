// Planning the retention rule over 10,000 backup copies beside listing them, in one run: the
// rule runs after every save that writes, so it must cost about what the listing it reads
// costs. The copies stand one every 50 minutes back for a year, as auto-save leaves them.
//
//     bench_backup_retention

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>

#include "store/backup_list.h"
#include "store/backup_retention.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::system_clock;

constexpr int COPIES = 10'000;

/// The folder of copies, made once and removed at exit.
const fs::path& backup_dir() {
    static const struct Folder {
        fs::path dir;
        Folder() {
            std::string name = (fs::temp_directory_path() / "velmoro-bench-retain-XXXXXX").string();
            if (::mkdtemp(name.data()) == nullptr) {
                throw fs::filesystem_error("mkdtemp",
                                           std::error_code(errno, std::generic_category()));
            }
            dir = name;
            const std::time_t now = std::time(nullptr);
            for (int i = 0; i < COPIES; ++i) {
                const std::time_t when = now - std::time_t{i} * 50 * 60;
                std::tm local{};
                ::localtime_r(&when, &local);
                char stamp[32];
                std::strftime(stamp, sizeof stamp, "%Y%m%d_%H%M%S", &local);
                std::ofstream(dir / (std::string("bot_config_") + stamp + ".toml.bak"))
                    << "[inner]\nversion = \"1.0.0\"\n";
            }
            std::ofstream(dir / "notes.txt") << "not a copy\n";
        }
        ~Folder() {
            std::error_code ignored;
            fs::remove_all(dir, ignored);
        }
    } folder;
    return folder.dir;
}

/// The yardstick: the listing that the browser and the rule both start from.
void BM_ListCopies(benchmark::State& state) {
    for (auto _ : state) {
        benchmark::DoNotOptimize(velmoro::store::list_backups(backup_dir()));
    }
}
BENCHMARK(BM_ListCopies)->Unit(benchmark::kMillisecond);

/// The rule alone, over a listing already made.
void BM_PlanRule(benchmark::State& state) {
    const auto listing = velmoro::store::list_backups(backup_dir());
    const velmoro::store::RetentionRule rule;
    std::size_t removals = 0;
    for (auto _ : state) {
        const auto plan = velmoro::store::plan_cleanup(listing, rule, Clock::now());
        removals = plan.removals.size();
        benchmark::DoNotOptimize(plan);
    }
    state.counters["removals"] = static_cast<double>(removals);
}
BENCHMARK(BM_PlanRule)->Unit(benchmark::kMillisecond);

/// What a save pays: the index, the listing and the rule together.
void BM_PlanFolder(benchmark::State& state) {
    const velmoro::store::RetentionRule rule;
    for (auto _ : state) {
        benchmark::DoNotOptimize(
            velmoro::store::plan_backup_cleanup(backup_dir(), rule, Clock::now()));
    }
}
BENCHMARK(BM_PlanFolder)->Unit(benchmark::kMillisecond);

}  // namespace
