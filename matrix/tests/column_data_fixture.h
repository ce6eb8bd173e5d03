#pragma once
// Data columns for the cross-product and long-run covariance tests: random
// series held in storage the test owns, seen by the engine as a column list,
// and read back by the tests' own reference loops.

#include <cstdint>
#include <random>
#include <utility>
#include <vector>

#include "matrix/views/column_list.h"
#include "matrix/views/dbl_vector.h"
#include "matrix/views/int_vector.h"

namespace tamrix::testing {

struct ColumnData {
  int32_t rows;
  int32_t cols;
  std::vector<double> values;  // column-major, rows x cols
  ColumnList list;

  // Column j has mean about j + 1, so that centring matters.
  ColumnData(int32_t r, int32_t c, uint32_t seed)
      : rows(r), cols(c), values(static_cast<size_t>(r) * c), list(r, c) {
    std::mt19937 rng(seed);
    std::uniform_real_distribution<double> value(-1.0, 1.0);
    for (int32_t j = 0; j < c; ++j) {
      for (int32_t i = 0; i < r; ++i) at(i, j) = value(rng) + j + 1;
    }
    for (int32_t j = 0; j < c; ++j) list.columns[j] = values.data() + static_cast<size_t>(j) * r;
  }
  double& at(int32_t i, int32_t j) { return values[static_cast<size_t>(i + j * rows)]; }
  double get(int32_t i, int32_t j) const { return values[static_cast<size_t>(i + j * rows)]; }
  ColumnData(const ColumnData&) = delete;
  ColumnData& operator=(const ColumnData&) = delete;
};

// An index list or a weight vector in the test's storage.
struct IndexData {
  std::vector<int32_t> values;
  IntVector view;
  explicit IndexData(std::vector<int32_t> v)
      : values(std::move(v)), view(IntVector::overData(values.data(), static_cast<int32_t>(values.size()))) {}
  IndexData(const IndexData&) = delete;
  IndexData& operator=(const IndexData&) = delete;
};

struct WeightData {
  std::vector<double> values;
  DblVector view;
  explicit WeightData(std::vector<double> v)
      : values(std::move(v)), view(DblVector::overData(values.data(), static_cast<int32_t>(values.size()))) {}
  WeightData(const WeightData&) = delete;
  WeightData& operator=(const WeightData&) = delete;
};

// Every other row of 0..rows-1 backwards: a list that neither starts at 0
// nor runs forwards.
inline std::vector<int32_t> scatteredRows(int32_t rows) {
  std::vector<int32_t> idx;
  for (int32_t r = rows - 1; r >= 0; r -= 2) idx.push_back(r);
  return idx;
}

// Positive weights in [0.5, 2).
inline std::vector<double> randomWeights(int32_t n, uint32_t seed) {
  std::mt19937 rng(seed);
  std::uniform_real_distribution<double> value(0.5, 2.0);
  std::vector<double> w(static_cast<size_t>(n));
  for (double& x : w) x = value(rng);
  return w;
}

}  // namespace tamrix::testing
