// Allocation and release of object-sized blocks: the object allocator of the
// block heap against the C runtime's malloc and free.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <random>
#include <vector>

#include "bench/baseline_timing.h"
#include "runtime/object_allocator.h"
#include "runtime/process_heap.h"

namespace {

using tamrix::objectAllocator;

struct HeapAllocator {
  static void* allocate(size_t n) { return objectAllocator().allocate(static_cast<int64_t>(n)); }
  static void release(void* p) { objectAllocator().release(p); }
};

struct MallocAllocator {
  static void* allocate(size_t n) { return std::malloc(n); }
  static void release(void* p) { std::free(p); }
};

// One block made and given back, over and over: the cost of the fast path.
template <class A>
void allocateAndRelease(benchmark::State& state) {
  const auto size = static_cast<size_t>(state.range(0));
  for (auto _ : state) {
    void* p = A::allocate(size);
    benchmark::DoNotOptimize(p);
    static_cast<char*>(p)[0] = 1;
    A::release(p);
  }
}

// Many live blocks of mixed sizes released in a shuffled order, as objects
// of a workfile come and go: the cost of searching and merging.
template <class A>
void mixedWorkload(benchmark::State& state) {
  const auto count = static_cast<size_t>(state.range(0));
  std::mt19937 rng(7);
  std::vector<size_t> sizes(count);
  for (size_t& s : sizes) s = 8 + rng() % (rng() % 8 == 0 ? 100000 : 2000);
  std::vector<size_t> order(count);
  for (size_t i = 0; i < count; ++i) order[i] = i;
  std::shuffle(order.begin(), order.end(), rng);
  std::vector<void*> blocks(count);
  for (auto _ : state) {
    for (size_t i = 0; i < count; ++i) blocks[i] = A::allocate(sizes[i]);
    for (const size_t i : order) A::release(blocks[i]);
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(count));
}

// The same cycle through both, alternately in every iteration: the counter
// vs_malloc is our time over malloc's.
void cycleAgainstMalloc(benchmark::State& state) {
  const auto size = static_cast<size_t>(state.range(0));
  constexpr int kCycles = 20000;
  const auto cycles = [size]<class A>(A) {
    for (int i = 0; i < kCycles; ++i) {
      void* p = A::allocate(size);
      benchmark::DoNotOptimize(p);
      static_cast<char*>(p)[0] = 1;
      A::release(p);
    }
  };
  tamrix::bench::timeAgainstBaseline(
      state, "vs_malloc", kCycles, [&] { cycles(HeapAllocator{}); }, [&] { cycles(MallocAllocator{}); });
}

BENCHMARK(cycleAgainstMalloc)
    ->Arg(64)
    ->Arg(1024)
    ->Arg(200000)
    ->UseManualTime()
    ->Repetitions(3)
    ->ReportAggregatesOnly(false);
BENCHMARK_TEMPLATE(allocateAndRelease, HeapAllocator)->Arg(64)->Arg(1024)->Arg(16384)->Arg(200000);
BENCHMARK_TEMPLATE(allocateAndRelease, MallocAllocator)->Arg(64)->Arg(1024)->Arg(16384)->Arg(200000);
BENCHMARK_TEMPLATE(mixedWorkload, HeapAllocator)->Arg(1000)->Arg(20000);
BENCHMARK_TEMPLATE(mixedWorkload, MallocAllocator)->Arg(1000)->Arg(20000);

}  // namespace
