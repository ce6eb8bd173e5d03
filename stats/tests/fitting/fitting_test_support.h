#pragma once
// Small helpers of the fitting tests: observations as the data and index
// views the family takes.

#include <cstdint>
#include <vector>

#include "matrix/views/dbl_vector.h"
#include "matrix/views/int_vector.h"

namespace tamrix::testing {

// Observations with the index list 0 .. n-1 over them. The views point into
// the vectors, so the object is not copied.
struct Observations {
  std::vector<double> values;
  std::vector<int32_t> positions;
  DblVector data;
  IntVector index;

  explicit Observations(std::vector<double> v) : values(std::move(v)) {
    positions.resize(values.size());
    for (size_t i = 0; i < positions.size(); ++i) positions[i] = static_cast<int32_t>(i);
    data = DblVector::overData(values.data(), static_cast<int32_t>(values.size()));
    index = IntVector::overData(positions.data(), static_cast<int32_t>(positions.size()));
  }
  Observations(const Observations&) = delete;
  Observations& operator=(const Observations&) = delete;
};

}  // namespace tamrix::testing
