// The undo history on the generated configuration of 10,000 settings, with every setting in
// the registry as after a long session, each beside the yardstick it is measured against:
//   BM_HistoryRecordsAThousandSteps  1,000 fields spread over the tree, each entered, edited
//                                    (a check toggled, a word typed, a list element added)
//                                    and left: the time for the thousand, and history_bytes,
//                                    the heap the history then holds (goal: at most 5 MB)
//   BM_HistoryOnTheLongestText       1,000 steps of typing in the tree's longest text, a
//                                    character each: the most a thousand steps hold there
//                                    (goal: at most 5 MB as well)
//   BM_CopyOfTheTree                 one copy of the tree (yardstick: what every step would
//                                    hold, in time and bytes, if it kept the tree)
//   BM_HistoryUndo                   one undo among 1,000 steps, its content put into the
//                                    field's holder
//   BM_PutIntoHolder                 finding one field in the registry and putting a content
//                                    into its holder (yardstick: what any undo must do)

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstddef>
#include <string>
#include <vector>

#include "document/config_value.h"
#include "editing/edit_history.h"
#include "editing/field_registry.h"
#include "generated_document.h"
#include "heap_count.h"

namespace velmoro::bench {
namespace {

using document::Table;
using editing::EditHistory;
using editing::FieldEntry;
using editing::FieldHolder;
using editing::FieldKind;

constexpr std::size_t STEPS = 1'000;

const Table& tree() {
    static const Table generated = generated_document();
    return generated;
}

const editing::FieldRegistry& fields() {
    static const editing::FieldRegistry registry = editing::fields_of(tree());
    return registry;
}

/// What the user leaves in a field after one burst of editing.
FieldHolder edited(const FieldEntry& field) {
    FieldHolder content = field.holder;
    switch (field.kind) {
        case FieldKind::Bool:
            content.checked = !content.checked;
            break;
        case FieldKind::List:
            content.text.insert(1, content.text == "[]" ? "\"新\"" : "\"新\", ");
            break;
        case FieldKind::Number:
            content.text += "1";
            break;
        case FieldKind::String:
        case FieldKind::DateTime:
            content.text += "改";
            break;
    }
    return content;
}

struct Edit {
    const FieldEntry* field;
    FieldHolder after;
};

/// 1,000 fields at even distances through the registry, and what each is edited to.
const std::vector<Edit>& spread_edits() {
    static const std::vector<Edit> edits = [] {
        std::vector<const FieldEntry*> all;
        for (const FieldEntry& field : fields()) {
            all.push_back(&field);
        }
        std::vector<Edit> made;
        for (std::size_t i = 0; i < STEPS; ++i) {
            const FieldEntry* field = all[i * all.size() / STEPS];
            made.push_back({field, edited(*field)});
        }
        return made;
    }();
    return edits;
}

/// The longest text of the tree, typed into a character at a time, one step per character.
const std::vector<Edit>& typing_in_longest_text() {
    static const std::vector<Edit> edits = [] {
        const FieldEntry* longest = nullptr;
        for (const FieldEntry& field : fields()) {
            if (field.kind == FieldKind::String &&
                (longest == nullptr || field.holder.text.size() > longest->holder.text.size())) {
                longest = &field;
            }
        }
        std::vector<Edit> made;
        FieldHolder content = longest->holder;
        for (std::size_t i = 0; i < STEPS; ++i) {
            content.text += "字";
            made.push_back({longest, content});
        }
        return made;
    }();
    return edits;
}

/// Records `edits` as the window would: the field entered with what it holds, then left.
void record(EditHistory& history, const std::vector<Edit>& edits) {
    const Edit* previous = nullptr;
    for (const Edit& edit : edits) {
        // A field typed into again holds what the last step left there.
        const FieldHolder& now = previous != nullptr && previous->field == edit.field
                                     ? previous->after
                                     : edit.field->holder;
        history.field_entered(edit.field->path, now);
        history.field_left(edit.field->path, edit.after);
        previous = &edit;
    }
}

void measure_recording(benchmark::State& state, const std::vector<Edit>& edits) {
    std::size_t held = 0;
    std::size_t counted = 0;
    for (auto _ : state) {
        const std::size_t before = heap_in_use();
        EditHistory history;
        record(history, edits);
        held = heap_in_use() - before;
        counted = history.bytes();
        benchmark::DoNotOptimize(history);
    }
    state.counters["steps"] = static_cast<double>(edits.size());
    state.counters["history_bytes"] = static_cast<double>(held);
    state.counters["bytes_it_counts"] = static_cast<double>(counted);
    std::size_t text_bytes = 0;
    for (const Edit& edit : edits) {
        text_bytes = std::max(text_bytes, edit.after.text.size());
    }
    state.counters["longest_text_bytes"] = static_cast<double>(text_bytes);
}

void BM_HistoryRecordsAThousandSteps(benchmark::State& state) {
    measure_recording(state, spread_edits());
    state.counters["settings"] = static_cast<double>(fields().size());
}
BENCHMARK(BM_HistoryRecordsAThousandSteps)->Unit(benchmark::kMicrosecond);

void BM_HistoryOnTheLongestText(benchmark::State& state) {
    measure_recording(state, typing_in_longest_text());
}
BENCHMARK(BM_HistoryOnTheLongestText)->Unit(benchmark::kMicrosecond);

void BM_CopyOfTheTree(benchmark::State& state) {
    std::size_t held = 0;
    for (auto _ : state) {
        const std::size_t before = heap_in_use();
        Table copy = tree();
        held = heap_in_use() - before;
        benchmark::DoNotOptimize(copy);
    }
    state.counters["tree_bytes"] = static_cast<double>(held);
}
BENCHMARK(BM_CopyOfTheTree)->Unit(benchmark::kMicrosecond);

void put(editing::FieldRegistry& registry, const editing::StepToApply& step) {
    for (const editing::FieldPut& field : step.puts) {
        registry.find(field.path)->holder = field.content;
    }
}

void BM_HistoryUndo(benchmark::State& state) {
    editing::FieldRegistry registry = editing::fields_of(tree());
    EditHistory history;
    record(history, spread_edits());
    for (auto _ : state) {
        if (!history.can_undo()) {
            state.PauseTiming();
            while (auto step = history.redo()) {
                put(registry, *step);
            }
            state.ResumeTiming();
        }
        put(registry, *history.undo());
    }
    state.counters["steps"] = static_cast<double>(history.undo_count() + history.redo_count());
}
BENCHMARK(BM_HistoryUndo)->Unit(benchmark::kMicrosecond);

void BM_PutIntoHolder(benchmark::State& state) {
    editing::FieldRegistry registry = editing::fields_of(tree());
    const std::vector<Edit>& edits = spread_edits();
    std::size_t next = 0;
    for (auto _ : state) {
        const Edit& edit = edits[next];
        registry.find(edit.field->path)->holder = edit.after;
        next = (next + 1) % edits.size();
    }
}
BENCHMARK(BM_PutIntoHolder)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace velmoro::bench

BENCHMARK_MAIN();
