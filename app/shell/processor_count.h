#pragma once
// The processor count the thread pool is sized by, and the pool size the
// settings ask for.

#include <cstdint>

namespace tamrix {

// The pool's thread count once the pool exists; else the processors this
// process may use (1 when fewer than 2), replaced on Intel processors by the
// number of physical cores when those can be counted.
int32_t processorCount();

// The pool size start-up makes from the settings and the processor count.
int32_t configuredPoolSize();

}  // namespace tamrix
