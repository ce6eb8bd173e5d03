#pragma once
// The fuzz targets of one replay program in the test build: a fuzz/ folder's
// targets, each with its entry point renamed, in the table that
// cmake/TamrixFuzzing.cmake writes for the folder.

#include <cstddef>
#include <cstdint>
#include <span>

namespace tamrix::fuzzing {

struct ReplayTarget {
  const char* name;
  int (*testOneInput)(const uint8_t* data, size_t size);
};

// Every target of the program, in the order the folder declares them.
std::span<const ReplayTarget> replayTargets();

}  // namespace tamrix::fuzzing
