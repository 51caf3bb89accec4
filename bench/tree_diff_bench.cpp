// The difference of two configurations of about 1 MB (10,000 settings), beside the snapshot
// comparison that tells only whether they differ:
//   diff/reordered     every table's keys in reverse order: nothing to report, everything walked
//   diff/all_changed   every setting changed: 10,000 changes with both display texts
//   snapshots/equal    snapshot_text of both trees, compared (the yardstick)
// The difference must stay under 20 ms.

#include <algorithm>
#include <string>

#include <benchmark/benchmark.h>

#include "document/text_forms.h"
#include "document/tree_diff.h"
#include "generated_document.h"

namespace velmoro::bench {
namespace {

using namespace velmoro::document;

/// The same settings with every table's keys in reverse order.
Table reversed(const Table& table) {
    std::vector<const TableEntry*> entries;
    for (const auto& entry : table) {
        entries.push_back(&entry);
    }
    std::reverse(entries.begin(), entries.end());
    Table out;
    for (const TableEntry* entry : entries) {
        out.assign(entry->key, entry->value.is_table()
                                   ? ConfigValue(reversed(entry->value.as_table()))
                                   : entry->value);
    }
    return out;
}

/// Every setting given another value of its own kind.
ConfigValue changed(const ConfigValue& value) {
    switch (value.kind()) {
        case ValueKind::Table: {
            Table out;
            for (const auto& entry : value.as_table()) {
                out.assign(entry.key, changed(entry.value));
            }
            return out;
        }
        case ValueKind::List: {
            List out = value.as_list();
            out.emplace_back("新");
            return out;
        }
        case ValueKind::Boolean:
            return !value.as_bool();
        case ValueKind::Integer:
            return value.as_integer() + 1;
        case ValueKind::Float:
            return value.as_float() + 0.5;
        case ValueKind::Text:
            return value.as_text() + "改";
        case ValueKind::DateTime:
            return DateTime{"2000-01-01"};
    }
    return value;
}

const Table& original() {
    static const Table tree = generated_document();
    return tree;
}

void run_diff(benchmark::State& state, const Table& other) {
    std::size_t changes = 0;
    for (auto _ : state) {
        changes = setting_changes(original(), other).size();
        benchmark::DoNotOptimize(changes);
    }
    state.counters["changes"] = static_cast<double>(changes);
}

void BM_Diff_Reordered(benchmark::State& state) {
    static const Table other = reversed(original());
    run_diff(state, other);
}
BENCHMARK(BM_Diff_Reordered)->Name("diff/reordered")->Unit(benchmark::kMillisecond);

void BM_Diff_AllChanged(benchmark::State& state) {
    static const Table other = changed(ConfigValue(original())).as_table();
    run_diff(state, other);
}
BENCHMARK(BM_Diff_AllChanged)->Name("diff/all_changed")->Unit(benchmark::kMillisecond);

void BM_Snapshots(benchmark::State& state) {
    static const Table other = reversed(original());
    for (auto _ : state) {
        benchmark::DoNotOptimize(snapshot_text(original()) == snapshot_text(other));
    }
}
BENCHMARK(BM_Snapshots)->Name("snapshots/equal")->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace velmoro::bench

BENCHMARK_MAIN();
