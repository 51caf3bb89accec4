// One search over the generated configuration of 10,000 settings with Chinese texts, as the
// search dialog runs it when Return is pressed, beside the plain search that it extends:
//   BM_PlainSearch/<keyword>       key, description and text contain the keyword (yardstick)
//   BM_SearchWithPinyin/<keyword>  the same, then pinyin, path, display texts and list texts
// Keywords: initials ("zsh", 早上好) and full pinyin ("zaoshanghao"), two initials that match
// a great many texts ("hf"), a mix of Chinese and pinyin ("回复mx"), an ASCII one ("qq"), and
// one that matches nothing, so that every text is read to its end ("xyzqw").
// Counters: the settings found each way, and the bytes of the compiled pinyin table.

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "editing/pinyin_table.h"
#include "editing/search.h"
#include "generated_document.h"

namespace velmoro::bench {
namespace {

const std::vector<std::string> KEYWORDS = {"zsh", "zaoshanghao", "hf", "回复mx", "qq", "xyzqw"};

const document::Table& tree() {
    static const document::Table generated = generated_document();
    return generated;
}

void BM_PlainSearch(benchmark::State& state, const std::string& keyword) {
    const document::Table& root = tree();
    std::size_t found = 0;
    for (auto _ : state) {
        const auto matches = editing::search_config(root, keyword);
        found = matches.size();
        benchmark::DoNotOptimize(matches.data());
    }
    state.counters["found"] = static_cast<double>(found);
}

void BM_SearchWithPinyin(benchmark::State& state, const std::string& keyword) {
    const document::Table& root = tree();
    std::size_t found = 0;
    std::size_t also_found = 0;
    for (auto _ : state) {
        const auto results = editing::search_with_pinyin(root, keyword);
        found = results.found.size();
        also_found = results.also_found.size();
        benchmark::DoNotOptimize(results.also_found.data());
    }
    state.counters["found"] = static_cast<double>(found);
    state.counters["also_found"] = static_cast<double>(also_found);
    state.counters["table_bytes"] = static_cast<double>(editing::pinyin_table_size());
}

const bool registered = [] {
    for (const std::string& keyword : KEYWORDS) {
        benchmark::RegisterBenchmark(("BM_PlainSearch/" + keyword).c_str(), BM_PlainSearch, keyword)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("BM_SearchWithPinyin/" + keyword).c_str(),
                                     BM_SearchWithPinyin, keyword)
            ->Unit(benchmark::kMillisecond);
    }
    return true;
}();

}  // namespace
}  // namespace velmoro::bench

BENCHMARK_MAIN();
