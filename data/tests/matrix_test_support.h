#pragma once
// Element access and an NA-aware comparison shared by the matrix and series tests.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "data/matrix/base_matrix.h"
#include "runtime/missing_value.h"

namespace tamrix::testing {

inline void setElements(BaseMatrix& m, const std::vector<double>& values) {
  ASSERT_EQ(m.elementSpan().size(), values.size());
  std::copy(values.begin(), values.end(), m.elementSpan().begin());
}

inline std::vector<double> elementsOf(const BaseMatrix& m) {
  return std::vector<double>(m.elementSpan().begin(), m.elementSpan().end());
}

// Equal values, NA compared equal to NA.
MATCHER_P(SameValues, expected, "") {
  if (arg.size() != expected.size()) return false;
  for (size_t i = 0; i < arg.size(); ++i) {
    if (isNA(arg[i]) != isNA(expected[i]) || (!isNA(arg[i]) && arg[i] != expected[i])) {
      *result_listener << "differs at " << i;
      return false;
    }
  }
  return true;
}

}  // namespace tamrix::testing
