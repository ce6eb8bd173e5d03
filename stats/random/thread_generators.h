#pragma once
// The thread generator table: one generator per thread of the thread pool.
// Entry 0 serves the GUI thread, entry i the i-th worker; the pool lends
// entries to task parts so that a part's draws do not depend on the worker
// that runs it. The table is made and reseeded while no task runs.

#include <cstdint>

namespace tamrix {

class RndGen;

inline constexpr int32_t kMaxThreadGenerators = 8;

// Entry `index` of the table; null outside 0 to generatorCount() - 1.
RndGen* threadGenerators(int32_t index);
int32_t generatorCount();

// Replaces the table by `count` (1 to 8) generators of kind 3 seeded from the
// clock, and makes entry 0 the calling thread's generator.
void createThreadGenerators(int32_t count);
void destroyThreadGenerators();

// Seeds entry i with seed + 10·i.
void seedThreadGenerators(int32_t seed);

// A seed from the clock: the seconds since 1970 mixed with a high-resolution
// counter.
uint32_t timeBasedSeed();

}  // namespace tamrix
