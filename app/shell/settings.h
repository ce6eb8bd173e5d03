#pragma once
// The global settings record of the program, as far as the runtime reads it,
// and the processor count the thread pool is sized by.

#include <cstdint>

namespace tamrix {

struct Settings {
  // 1 to 8 fixes the number of pool threads; anything else means automatic.
  int32_t threadCountSetting = 0;
};

// The process's settings.
Settings& globalSettings();

// The pool's thread count once the pool exists; else the processors this
// process may use (1 when fewer than 2), replaced on Intel processors by the
// number of physical cores when those can be counted.
int32_t processorCount();

// The pool size start-up makes from the settings and the processor count.
int32_t configuredPoolSize();

}  // namespace tamrix
