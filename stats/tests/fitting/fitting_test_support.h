#pragma once
// Small helpers of the fitting tests: observations as the data and index
// views the family takes, and a coefficient vector stand-in.

#include <cstdint>
#include <span>
#include <vector>

#include "matrix/views/dbl_vector.h"
#include "matrix/views/int_vector.h"
#include "stats/fitting/coefficient_source.h"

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

// A coefficient vector stand-in: C(1), C(2), ... as given.
class FixedCoefficients : public CoefficientSource {
 public:
  explicit FixedCoefficients(std::vector<double> values) : values_(std::move(values)) {}
  bool readLeadingCoefficients(std::span<double> out) override {
    if (out.size() > values_.size()) return false;
    for (size_t i = 0; i < out.size(); ++i) out[i] = values_[i];
    return true;
  }

 private:
  std::vector<double> values_;
};

// Installs a coefficient source (or none) for one scope.
class ScopedCoefficientSource {
 public:
  explicit ScopedCoefficientSource(CoefficientSource* source) : previous_(installCoefficientSource(source)) {}
  ~ScopedCoefficientSource() { installCoefficientSource(previous_); }
  ScopedCoefficientSource(const ScopedCoefficientSource&) = delete;
  ScopedCoefficientSource& operator=(const ScopedCoefficientSource&) = delete;

 private:
  CoefficientSource* previous_;
};

}  // namespace tamrix::testing
