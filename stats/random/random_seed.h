#pragma once
// Seeds for procedures that reseed a generator of their own when the user
// gave none: drawn from the calling thread's generator, so that after
// RNDSEED a program draws the same seeds run after run.

#include <cstdint>

namespace tamrix {

// A whole number from 0 to 2147483647 from the calling thread's generator,
// which is drawn from and not reseeded.
int32_t randomSeedInteger();

}  // namespace tamrix
