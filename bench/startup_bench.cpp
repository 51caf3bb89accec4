// Start-up to the first painted frame, the editor on the sample configuration against a bare
// Qt main window, each run as a whole process so that loading Qt and the fonts counts too.
// Peak memory is the child's maximum resident set.

#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <algorithm>
#include <string>
#include <vector>

extern char** environ;

namespace {

struct Run {
    long peak_kib = 0;
};

Run run_probe(const std::vector<std::string>& args) {
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(VELMORO_STARTUP_PROBE));
    for (const auto& arg : args) {
        argv.push_back(const_cast<char*>(arg.c_str()));
    }
    argv.push_back(nullptr);
    pid_t child = 0;
    if (posix_spawn(&child, VELMORO_STARTUP_PROBE, nullptr, nullptr, argv.data(), environ) != 0) {
        return {};
    }
    int status = 0;
    rusage usage{};
    wait4(child, &status, 0, &usage);
    return {usage.ru_maxrss};
}

void measure(benchmark::State& state, const std::vector<std::string>& args) {
    long peak = 0;
    for (auto _ : state) {
        peak = std::max(peak, run_probe(args).peak_kib);
    }
    state.counters["peak_MiB"] = static_cast<double>(peak) / 1024.0;
}

void BM_StartupBareWindow(benchmark::State& state) {
    measure(state, {"bare"});
}
void BM_StartupEditorOnSample(benchmark::State& state) {
    measure(state, {"editor", VELMORO_EXAMPLES_DIR "/bot_config.toml"});
}

BENCHMARK(BM_StartupBareWindow)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK(BM_StartupEditorOnSample)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

}  // namespace

BENCHMARK_MAIN();
