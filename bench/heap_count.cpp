/*
 * Replaces the global new and delete with malloc and free that keep a running total and its
 * highest value. Both sides measure a block by its usable size, so freeing it takes off what it
 * added.
 */
#include "heap_count.h"

#include <malloc.h>

#include <algorithm>
#include <cstdlib>
#include <new>

namespace {

std::size_t heap_now = 0;
std::size_t heap_most = 0;

void* counted_allocation(std::size_t size) {
    // malloc(0) may return null, which the check below would take for a failure.
    void* block = std::malloc(size == 0 ? 1 : size);
    if (block == nullptr) {
        throw std::bad_alloc();
    }
    heap_now += ::malloc_usable_size(block);
    heap_most = std::max(heap_most, heap_now);
    return block;
}

void counted_free(void* block) noexcept {
    if (block != nullptr) {
        // The size can only be read while the block is still allocated.
        heap_now -= ::malloc_usable_size(block);
        std::free(block);
    }
}

}  // namespace

void* operator new(std::size_t size) {
    return counted_allocation(size);
}
void* operator new[](std::size_t size) {
    return counted_allocation(size);
}
void operator delete(void* block) noexcept {
    counted_free(block);
}
void operator delete[](void* block) noexcept {
    counted_free(block);
}
void operator delete(void* block, std::size_t) noexcept {
    counted_free(block);
}
void operator delete[](void* block, std::size_t) noexcept {
    counted_free(block);
}

namespace velmoro::bench {

std::size_t heap_in_use() {
    return heap_now;
}

std::size_t heap_peak() {
    return heap_most;
}

void reset_heap_peak() {
    heap_most = heap_now;
}

}  // namespace velmoro::bench
