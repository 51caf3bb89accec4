#pragma once
// Every heap allocation of the benchmark's process, counted: the bytes in use now and the most
// ever in use, as malloc gives them (its usable size, so rounding counts too). Linking
// heap_count.cpp into a benchmark replaces the global operator new and delete; the counts are
// for one thread, as the benchmarks run on one.
//
//     const std::size_t before = velmoro::bench::heap_in_use();
//     ... build what is measured ...
//     state.counters["bytes"] = double(velmoro::bench::heap_in_use() - before);

#include <cstddef>

namespace velmoro::bench {

[[nodiscard]] std::size_t heap_in_use();
[[nodiscard]] std::size_t heap_peak();
/// Starts a new peak from what is in use now.
void reset_heap_peak();

}  // namespace velmoro::bench
