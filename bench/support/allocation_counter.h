// Counts heap allocations of the whole process, for benchmarks that prove a steady state
// allocates nothing. Include it in exactly one source file of a benchmark executable.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <new>

namespace ashen::bench {

inline std::atomic<std::size_t> gAllocations{0};

inline std::size_t AllocationCount() { return gAllocations.load(std::memory_order_relaxed); }

}  // namespace ashen::bench

// The replaced operators pair malloc with free; GCC cannot see that across the replacement.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

void* operator new(std::size_t size) {
  ashen::bench::gAllocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return operator new(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

#pragma GCC diagnostic pop
