#pragma once
// The thread generator table: one generator per thread of the thread pool.
// Entry 0 serves the GUI thread, entry i the i-th worker; the pool lends
// entries to task parts so that a part's draws do not depend on the worker
// that runs it. The table is made and reseeded while no task runs; its
// generators come from the factory that start-up installs (random_generator.h).

#include <cstdint>
#include <memory>
#include <vector>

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

// Replaces every entry by an unseeded generator of `kind` (0 to 4; other
// kinds change nothing) and makes entry 0 the calling thread's generator.
// Threads must take their entry from the table again afterwards.
void setThreadGeneratorKind(int32_t kind);

// Exact copies of every entry, in order (RndGen::clone), to put the table
// back as it was with restoreThreadGenerators. An entry that cannot be
// copied is null.
[[nodiscard]] std::vector<std::unique_ptr<RndGen>> cloneThreadGenerators();
// Makes the copies the entries again, kind and state, when they are as many
// as the entries and none is null, and makes entry 0 the calling thread's
// generator; otherwise changes nothing and answers false. Threads must take
// their entry from the table again afterwards.
bool restoreThreadGenerators(std::vector<std::unique_ptr<RndGen>> copies);

// The generator the calling thread draws from: the one its thread state
// names. A thread that was given none (a thread outside the pool, or a
// table entry that could not be made) draws from a kind 3 generator of its
// own, seeded from the clock when first used.
RndGen& currentRandomGenerator();

// A seed from the clock: the seconds since 1970 mixed with a high-resolution
// counter.
uint32_t timeBasedSeed();

}  // namespace tamrix
