// Peak memory of loading a configuration, against the file's size: load_config of a document
// of about 1 MB and of about 10 MB, beside toml++ parsing the same bytes alone. Every heap
// allocation of the process is counted, so the figure is what the load holds at its worst:
// the text, toml++'s tree and ours at once.
//
//   load_memory/<size>/load_config   peak_per_file_byte  (goal: at most 10)
//   load_memory/<size>/toml++ parse  peak_per_file_byte  (the yardstick)

#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include <benchmark/benchmark.h>
#include <toml++/toml.h>

#include "generated_document.h"
#include "heap_count.h"
#include "store/config_files.h"

namespace velmoro::bench {
namespace {

namespace fs = std::filesystem;

struct Sample {
    fs::path file;
    std::size_t bytes;
};

/// The generated document with `settings` settings, on disk once per run.
const Sample& sample(std::size_t settings) {
    static std::map<std::size_t, Sample> made;
    auto found = made.find(settings);
    if (found == made.end()) {
        const std::string text = generated_document_text(settings);
        const fs::path file =
            fs::temp_directory_path() / ("velmoro-load-memory-" + std::to_string(::getpid()) + "-" +
                                         std::to_string(settings) + ".toml");
        std::ofstream(file, std::ios::binary) << text;
        found = made.emplace(settings, Sample{file, text.size()}).first;
        std::atexit([] {
            for (const auto& [count, each] : made) {
                std::error_code ignored;
                fs::remove(each.file, ignored);
            }
        });
    }
    return found->second;
}

template <typename Load>
void measure_peak(benchmark::State& state, Load load) {
    const Sample& file = sample(static_cast<std::size_t>(state.range(0)));
    std::size_t worst = 0;
    for (auto _ : state) {
        const std::size_t before = heap_in_use();
        reset_heap_peak();
        load(file.file);
        worst = std::max(worst, heap_peak() - before);
    }
    state.counters["file_MB"] = static_cast<double>(file.bytes) / 1e6;
    state.counters["peak_MB"] = static_cast<double>(worst) / 1e6;
    state.counters["peak_per_file_byte"] =
        static_cast<double>(worst) / static_cast<double>(file.bytes);
}

void our_load(benchmark::State& state) {
    measure_peak(state, [](const fs::path& file) {
        const auto tree = store::read_config(file);
        benchmark::DoNotOptimize(tree);
    });
}

void tomlpp_parse(benchmark::State& state) {
    measure_peak(state, [](const fs::path& file) {
        toml::table table = toml::parse_file(file.string());
        benchmark::DoNotOptimize(table);
    });
}

// About 100 bytes per setting: 1 MB and 10 MB.
BENCHMARK(our_load)
    ->Name("load_memory/load_config")
    ->Arg(10'000)
    ->Arg(100'000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2);
BENCHMARK(tomlpp_parse)
    ->Name("load_memory/toml++ parse")
    ->Arg(10'000)
    ->Arg(100'000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2);

}  // namespace
}  // namespace velmoro::bench
