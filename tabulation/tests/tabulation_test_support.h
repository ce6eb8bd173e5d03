#pragma once
// Values and readers shared by the tabulation tests.

#include <cstdint>
#include <limits>
#include <vector>

#include "tabulation/multi_key_sort.h"

namespace tamrix::testing {

inline constexpr double kInf = std::numeric_limits<double>::infinity();
// The quiet NaN the tests give for a missing value.
inline constexpr double kNA = std::numeric_limits<double>::quiet_NaN();

// A sort's entries in their sorted order, read one position at a time.
inline std::vector<int32_t> orderOf(const MultiKeySort& s) {
  std::vector<int32_t> out;
  for (int32_t p = 0; p < s.entryCount(); ++p) out.push_back(s.entryAt(p));
  return out;
}

// The break level at each position of a sort, read one position at a time.
inline std::vector<int32_t> levelsOf(const MultiKeySort& s) {
  std::vector<int32_t> out;
  for (int32_t p = 0; p < s.entryCount(); ++p) out.push_back(s.breakLevel(p));
  return out;
}

}  // namespace tamrix::testing
