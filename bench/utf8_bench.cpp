// The UTF-8 check that every read of the configuration makes, and counting its characters, on
// the generated configuration of about 1 MB (mixed ASCII and Chinese, read as the store reads
// it), side by side:
//   check/first_invalid_utf8          ours (document/utf8_text.h), what every load runs
//   check/utfcpp_find_invalid         Debian's utfcpp, the yardstick
//   count/code_point_count            ours
//   count/utfcpp_distance             utfcpp's count, which also checks
//   count/utfcpp_unchecked_distance   utfcpp's count that trusts the text
//   load/parse_toml                   the whole read of the same text, for scale
// Which of the two the editor keeps, and why, is said in src/document/utf8_text.cpp.

#include <cstdint>
#include <string>
#include <string_view>

#include <benchmark/benchmark.h>
#include <utf8cpp/utf8.h>

#include "document/utf8_text.h"
#include "generated_document.h"
#include "store/toml_reader.h"

namespace velmoro::bench {
namespace {

const std::string& text() {
    static const std::string generated = generated_document_text();
    return generated;
}

/// Runs `work` on the text over and over, reporting bytes per second.
template <typename Work>
void measure(benchmark::State& state, Work work) {
    for (auto _ : state) {
        benchmark::DoNotOptimize(work(text()));
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text().size()));
}

const char* end_of(const std::string& bytes) {
    return bytes.data() + bytes.size();
}

void check_first_invalid_utf8(benchmark::State& state) {
    measure(state, [](const std::string& bytes) { return document::first_invalid_utf8(bytes); });
}

void check_utfcpp_find_invalid(benchmark::State& state) {
    measure(state, [](const std::string& bytes) {
        return utf8::find_invalid(bytes.data(), end_of(bytes));
    });
}

void count_code_point_count(benchmark::State& state) {
    measure(state, [](const std::string& bytes) { return document::code_point_count(bytes); });
}

void count_utfcpp_distance(benchmark::State& state) {
    measure(state,
            [](const std::string& bytes) { return utf8::distance(bytes.data(), end_of(bytes)); });
}

void count_utfcpp_unchecked_distance(benchmark::State& state) {
    measure(state, [](const std::string& bytes) {
        return utf8::unchecked::distance(bytes.data(), end_of(bytes));
    });
}

void load_parse_toml(benchmark::State& state) {
    measure(state, [](const std::string& bytes) { return store::parse_toml(bytes, "generated"); });
}

BENCHMARK(check_first_invalid_utf8)->Name("check/first_invalid_utf8");
BENCHMARK(check_utfcpp_find_invalid)->Name("check/utfcpp_find_invalid");
BENCHMARK(count_code_point_count)->Name("count/code_point_count");
BENCHMARK(count_utfcpp_distance)->Name("count/utfcpp_distance");
BENCHMARK(count_utfcpp_unchecked_distance)->Name("count/utfcpp_unchecked_distance");
BENCHMARK(load_parse_toml)->Name("load/parse_toml")->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace velmoro::bench
