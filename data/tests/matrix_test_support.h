#pragma once
// Element access, vectors made of values, an NA-aware comparison and the
// quarterly frequency and first day of 1990 shared by the matrix and series
// tests.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "data/matrix/base_matrix.h"
#include "data/matrix/matrix.h"
#include "data/matrix/vector.h"
#include "runtime/missing_value.h"
#include "runtime/thread_error.h"
#include "runtime/vmatrix.h"
#include "tabulation/text_column_source.h"

namespace tamrix::testing {

// The frequency code of a quarterly page, and the day number of 1990-01-01
// (0001-01-01 = 0).
inline constexpr int32_t kQuarterly = 12;
inline constexpr int32_t k19900101 = 726467;

inline void setElements(BaseMatrix& m, const std::vector<double>& values) {
  ASSERT_EQ(m.elementSpan().size(), values.size());
  std::copy(values.begin(), values.end(), m.elementSpan().begin());
}

inline std::vector<double> elementsOf(const BaseMatrix& m) {
  return std::vector<double>(m.elementSpan().begin(), m.elementSpan().end());
}

// A column vector (a row vector when `column` is false) holding the values.
inline std::unique_ptr<Vector> vectorOf(const std::vector<double>& values, bool column = true) {
  auto v = std::make_unique<Vector>(static_cast<int32_t>(values.size()), column, true);
  std::copy(values.begin(), values.end(), v->elements());
  return v;
}

// A dense matrix of `rows` by `columns` holding the values column by column.
inline std::unique_ptr<Matrix> denseOf(int32_t rows, int32_t columns, const std::vector<double>& byColumns) {
  auto m = std::make_unique<Matrix>(columns, rows, true);
  std::copy(byColumns.begin(), byColumns.end(), m->elements());
  return m;
}

// The detail text of the thread's pending error.
inline std::string pendingDetail() { return std::string(threadErrorRecord().detail.view()); }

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

// A matrix of a reference file written by a script beside the tests: each
// block is "name rows columns" followed by the values column by column.
struct Block {
  int32_t rows = 0;
  int32_t columns = 0;
  std::vector<double> values;  // column by column
};

inline std::map<std::string, Block> readBlocks(const std::string& path) {
  std::map<std::string, Block> read;
  std::ifstream in(path);
  std::string key;
  Block b;
  while (in >> key >> b.rows >> b.columns) {
    b.values.resize(static_cast<size_t>(b.rows) * static_cast<size_t>(b.columns));
    for (double& v : b.values) in >> v;
    read[key] = b;
  }
  return read;
}

// A text column standing in for an alpha series: cells of four bytes.
class TextCells : public vmatrix, public TextColumnSource {
 public:
  explicit TextCells(const std::vector<std::string>& texts) : count_(static_cast<int32_t>(texts.size())) {
    for (std::string cell : texts) {
      cell.resize(kWidth, '\0');
      cells_ += cell;
    }
  }
  int32_t rowCount() const override { return count_; }
  int32_t columnCount() const override { return 1; }
  const char* cellBuffer() const override { return cells_.data(); }
  int32_t cellWidth() const override { return kWidth; }

 private:
  static constexpr int32_t kWidth = 4;
  std::string cells_;
  int32_t count_;
};

}  // namespace tamrix::testing
