// The checks on the generated configuration of 10,000 settings (bench/generated_document.h)
// with the sample configuration's sections added, so that every rule finds its settings, and
// one setting of each section written wrong, so that the failing paths run too (a time zone
// looked up and suggested, a regular expression that does not compile, a sum, a duplicate):
//   BM_ChecksOverTheTree      every check over the whole tree (the bound: 10 ms)
//   BM_VisitEveryValue        a walk that touches each value of the same tree once (yardstick)
//   BM_SessionFindings        the same through the session, whose load made a field of every
//                             setting: the values are what the fields hold
//   BM_OneFieldChecks         the checks of one edited field, the time zone and the second
//                             model probability, which the sum of both reads (the bound: 1 ms)
//   BM_ConvertOneField        converting that field's text, which every edit costs already
//                             (yardstick)

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "checks/run_checks.h"
#include "document/path.h"
#include "editing/apply_fields.h"
#include "editing/editing_session.h"
#include "editing/setting_checks.h"
#include "generated_document.h"

namespace velmoro::bench {
namespace {

namespace fs = std::filesystem;
using document::ConfigValue;
using document::Path;
using document::Table;

/// The sample's sections after its [inner], with mistakes an operator makes.
std::string sample_sections() {
    std::ifstream in(fs::path(VELMORO_EXAMPLES_DIR) / "bot_config.toml", std::ios::binary);
    std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    text = text.substr(text.find("[bot]"));
    const auto replace = [&](const std::string& from, const std::string& to) {
        text.replace(text.find(from), from.size(), to);
    };
    replace("time_zone = \"Asia/Shanghai\"", "time_zone = \"Asia/Beijing\"");
    replace("model_v3_probability = 0.3", "model_v3_probability = 0.5");
    replace("talk_frequency_down = [823456781]", "talk_frequency_down = [823456781, 823456781]");
    replace("'https?://[^\\s]+',", "'https?://([^\\s]+',");
    replace("nonebot-qq = \"http://", "nonebot-qq = \"");
    return text;
}

std::string bench_text() {
    return generated_document_text() + "\n" + sample_sections();
}

fs::path install() {
    const fs::path root = fs::temp_directory_path() / "velmoro-bench-checks";
    fs::remove_all(root);
    fs::create_directories(root / "config");
    std::ofstream(root / "config" / "bot_config.toml", std::ios::binary) << bench_text();
    return root / "config" / "bot_config.toml";
}

struct Session {
    editing::EditingSession session{install()};
    Session() { (void)session.open(); }
};

std::size_t count_values(const ConfigValue& value) {
    std::size_t count = 1;
    if (value.is_table()) {
        for (const auto& [key, member] : value.as_table()) {
            count += count_values(member);
        }
    } else if (value.is_list()) {
        for (const ConfigValue& element : value.as_list()) {
            count += count_values(element);
        }
    }
    return count;
}

void BM_ChecksOverTheTree(benchmark::State& state) {
    const Session full;
    std::size_t findings = 0;
    for (auto _ : state) {
        findings = checks::check_tree(full.session.tree()).size();
        benchmark::DoNotOptimize(findings);
    }
    state.counters["findings"] = static_cast<double>(findings);
}
BENCHMARK(BM_ChecksOverTheTree)->Unit(benchmark::kMillisecond);

void BM_VisitEveryValue(benchmark::State& state) {
    const Session full;
    const ConfigValue root(full.session.tree());
    std::size_t values = 0;
    for (auto _ : state) {
        values = count_values(root);
        benchmark::DoNotOptimize(values);
    }
    state.counters["values"] = static_cast<double>(values);
}
BENCHMARK(BM_VisitEveryValue)->Unit(benchmark::kMillisecond);

void BM_SessionFindings(benchmark::State& state) {
    const Session full;
    for (auto _ : state) {
        benchmark::DoNotOptimize(editing::current_findings(full.session));
    }
    state.counters["fields"] = static_cast<double>(full.session.fields().size());
}
BENCHMARK(BM_SessionFindings)->Unit(benchmark::kMillisecond);

const Path ONE_FIELD[] = {{"schedule", "time_zone"}, {"response", "model_v3_probability"}};

void BM_OneFieldChecks(benchmark::State& state) {
    const Session full;
    const Path& field = ONE_FIELD[state.range(0)];
    for (auto _ : state) {
        benchmark::DoNotOptimize(editing::field_findings(full.session, field));
    }
    state.SetLabel(document::dotted(field));
}
BENCHMARK(BM_OneFieldChecks)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_ConvertOneField(benchmark::State& state) {
    const Session full;
    const Path& field = ONE_FIELD[state.range(0)];
    const editing::FieldEntry* entry = full.session.fields().find(field);
    for (auto _ : state) {
        benchmark::DoNotOptimize(editing::convert_field(*entry));
    }
    state.SetLabel(document::dotted(field));
}
BENCHMARK(BM_ConvertOneField)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace velmoro::bench

BENCHMARK_MAIN();
