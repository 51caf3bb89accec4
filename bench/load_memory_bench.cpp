// Time and peak memory of loading a configuration, against the file's size: a document of about
// 1 MB and one of about 10 MB, beside toml++ parsing the same file alone. Every heap allocation
// of the process is counted, so the peak is what the load holds at its worst, and `held` what
// its result keeps once it is done.
//
//   load_memory/load_config/<settings>   the editor's load: the tree and the text it keeps
//   load_memory/read_config/<settings>   the tree alone (backups, the overwrite question)
//   load_memory/toml++ parse/<settings>  the yardstick: toml++'s own tree
// Each is at most 1.3 times the yardstick's time; the peak is at most 1.6 times the
// yardstick's at 1 MB and at most 2 times at 10 MB (where toml++ reads the file as a stream).
// Runs are interleaved with --benchmark_enable_random_interleaving and compared by medians.

#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <utility>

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
    std::size_t held = 0;
    for (auto _ : state) {
        const std::size_t before = heap_in_use();
        reset_heap_peak();
        {
            const auto result = load(file.file);
            benchmark::DoNotOptimize(result);
            held = heap_in_use() - before;
        }
        worst = std::max(worst, heap_peak() - before);
    }
    const auto per_file_byte = [&](std::size_t bytes) {
        return static_cast<double>(bytes) / static_cast<double>(file.bytes);
    };
    state.counters["file_MB"] = static_cast<double>(file.bytes) / 1e6;
    state.counters["peak_MB"] = static_cast<double>(worst) / 1e6;
    state.counters["peak_per_file_byte"] = per_file_byte(worst);
    state.counters["held_per_file_byte"] = per_file_byte(held);
}

void our_load(benchmark::State& state) {
    measure_peak(state, [](const fs::path& file) { return store::load_config(file); });
}

void our_read(benchmark::State& state) {
    measure_peak(state, [](const fs::path& file) { return store::read_config(file); });
}

void tomlpp_parse(benchmark::State& state) {
    measure_peak(state, [](const fs::path& file) { return toml::parse_file(file.string()); });
}

[[maybe_unused]] const bool registered = [] {
    using Measure = void (*)(benchmark::State&);
    const std::pair<const char*, Measure> measures[] = {
        {"load_memory/load_config", our_load},
        {"load_memory/read_config", our_read},
        {"load_memory/toml++ parse", tomlpp_parse},
    };
    for (const auto& [name, measure] : measures) {
        // About 100 bytes per setting: 1 MB and 10 MB.
        benchmark::RegisterBenchmark(name, measure)
            ->Arg(10'000)
            ->Arg(100'000)
            ->Unit(benchmark::kMillisecond)
            ->Iterations(2);
    }
    return true;
}();

}  // namespace
}  // namespace velmoro::bench
