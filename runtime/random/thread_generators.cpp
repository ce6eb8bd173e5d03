/*
 * Owns the table of generators and sets the calling thread's pointer to the one it draws from.
 * That pointer does not own its generator, so the functions that replace or free entries first
 * clear it if it names one of them. The pointers of other threads are not touched. The count
 * bounds access to the entries: it is stored after they are filled and zeroed before they are
 * freed.
 */
#include "runtime/random/thread_generators.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cassert>
#include <ctime>
#include <memory>
#include <utility>
#include <vector>

#include "runtime/random/random_generator.h"
#include "runtime/thread_state.h"

namespace tamrix {
namespace {

constexpr uint32_t kSeedMultiplier = 4256657u;
constexpr int32_t kSeedStep = 10;

struct GeneratorTable {
  std::array<std::unique_ptr<RndGen>, kMaxThreadGenerators> entries;
  std::atomic<int32_t> count{0};
};

GeneratorTable& table() {
  static GeneratorTable* generators = new GeneratorTable;  // lives to process exit, past every worker
  return *generators;
}

// The state of the fallback formula, used only when no counter can be read.
uint32_t lastFallbackSeed = 0xa6a6a6a6u;

}  // namespace

// An index in range can still give null, when the factory could not make that entry.
RndGen* threadGenerators(int32_t index) {
  GeneratorTable& t = table();
  if (index < 0 || index >= t.count.load()) return nullptr;
  return t.entries[static_cast<size_t>(index)].get();
}

int32_t generatorCount() { return table().count.load(); }

void createThreadGenerators(int32_t count) {
  destroyThreadGenerators();
  GeneratorTable& t = table();
  // A count of 0 becomes 1 and a count of 12 becomes 8, so entry 0 is in range below.
  const int32_t n = std::clamp(count, 1, kMaxThreadGenerators);
  for (int32_t i = 0; i < n; ++i) t.entries[static_cast<size_t>(i)] = makeRndGen(3);
  t.count.store(n);
  // Must follow the store of the count, since seeding covers only as many entries as the count
  // tells.
  seedThreadGenerators(static_cast<int32_t>(timeBasedSeed()));
  threadBlock().randomGenerator = t.entries[0].get();
}

void destroyThreadGenerators() {
  GeneratorTable& t = table();
  RndGen*& own = threadBlock().randomGenerator;
  for (auto& entry : t.entries) {
    // Compared before the entries are freed, while the address still names a live generator.
    if (own == entry.get()) own = nullptr;
  }
  t.count.store(0);
  for (auto& entry : t.entries) entry.reset();
}

void seedThreadGenerators(int32_t seed) {
  const int32_t n = generatorCount();
  for (int32_t i = 0; i < n; ++i) {
    // Wraps like the 32-bit sum it is instead of overflowing.
    const auto entrySeed =
        static_cast<int32_t>(static_cast<uint32_t>(seed) + static_cast<uint32_t>(kSeedStep * i));
    // Seed 100 gives 100, 110, 120 and so on; 2147483647 gives entry 1 the seed -2147483639. An
    // entry that is null is skipped and the others keep their seeds.
    if (RndGen* g = threadGenerators(i)) g->seed(entrySeed);
  }
}

void setThreadGeneratorKind(int32_t kind) {
  if (kind < 0 || kind >= kRndGenKinds) return;
  GeneratorTable& t = table();
  const int32_t n = t.count.load();
  RndGen*& own = threadBlock().randomGenerator;
  for (int32_t i = 0; i < n; ++i) {
    auto& entry = t.entries[static_cast<size_t>(i)];
    if (own == entry.get()) own = nullptr;
    // Assigning frees the old generator, so the thread's pointer had to be cleared first.
    entry = makeRndGen(kind);
  }
  if (n > 0) own = t.entries[0].get();
}

std::vector<std::unique_ptr<RndGen>> cloneThreadGenerators() {
  GeneratorTable& t = table();
  const int32_t n = t.count.load();
  std::vector<std::unique_ptr<RndGen>> copies;
  copies.reserve(static_cast<size_t>(n));
  for (int32_t i = 0; i < n; ++i) {
    const auto& entry = t.entries[static_cast<size_t>(i)];
    copies.push_back(entry != nullptr ? entry->clone() : nullptr);
  }
  return copies;
}

bool restoreThreadGenerators(std::vector<std::unique_ptr<RndGen>> copies) {
  GeneratorTable& t = table();
  const int32_t n = t.count.load();
  // All checks come before the first move, so a refusal leaves the table whole. The copies were
  // passed by value and are freed in either case.
  if (copies.size() != static_cast<size_t>(n)) return false;
  for (const auto& copy : copies) {
    if (copy == nullptr) return false;
  }
  RndGen*& own = threadBlock().randomGenerator;
  for (int32_t i = 0; i < n; ++i) {
    auto& entry = t.entries[static_cast<size_t>(i)];
    if (own == entry.get()) own = nullptr;
    entry = std::move(copies[static_cast<size_t>(i)]);
  }
  if (n > 0) own = t.entries[0].get();
  return true;
}

RndGen& currentRandomGenerator() {
  if (RndGen* g = threadBlock().randomGenerator) return *g;
  // Lives as long as the thread, so the sequence goes on whenever the thread is again without a
  // table entry.
  thread_local std::unique_ptr<RndGen> own;
  if (own == nullptr) {
    own = makeRndGen(3);
    assert(own != nullptr && "start-up installs the generator factory");
    own->seed(static_cast<int32_t>(timeBasedSeed()));
  }
  return *own;
}

uint32_t timeBasedSeed() {
  const auto now = static_cast<uint32_t>(std::time(nullptr));
  timespec counter = {};
  if (clock_gettime(CLOCK_MONOTONIC, &counter) == 0) {
    // Nanoseconds are summed in 64 bits and cut to the low 32, which wrap about every 4.3 seconds;
    // the seconds mixed in below still differ then.
    const auto ticks = static_cast<uint32_t>(static_cast<uint64_t>(counter.tv_sec) * 1000000000u +
                                             static_cast<uint64_t>(counter.tv_nsec));
    return now ^ (ticks * kSeedMultiplier);
  }
  const uint32_t t = (now + lastFallbackSeed - static_cast<uint32_t>(std::clock())) * kSeedMultiplier;
  // Equals t + t % 1021 in 32-bit arithmetic: t = 5000 gives 10000 - 1021 * 4 = 5916, which is
  // 5000 + 916.
  const uint32_t result = 2u * t - 1021u * (t / 1021u);
  // Feeds this result into the next call's sum, so that calls within the same second can differ.
  lastFallbackSeed ^= result;
  return result;
}

}  // namespace tamrix
