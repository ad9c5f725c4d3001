// SPDX-License-Identifier: MIT
// Replaces the global operator new so tests can count allocations; kept in its own file so the
// compiler does not pair malloc and free across inlined new and delete.
#include "AllocationCount.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {
std::atomic<bool> g_counting{false};
std::atomic<int> g_count{0};
} // namespace

AllocationCount::AllocationCount() {
    g_count = 0;
    g_counting = true;
}
AllocationCount::~AllocationCount() {
    g_counting = false;
}
int AllocationCount::Count() const {
    return g_count;
}

void* operator new(std::size_t size) {
    if (g_counting)
        ++g_count;
    if (void* p = std::malloc(size == 0 ? 1 : size))
        return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
