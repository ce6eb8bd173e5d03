#pragma once
// Element access and an NA-aware comparison shared by the matrix and series tests.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "data/matrix/base_matrix.h"
#include "runtime/missing_value.h"
#include "tabulation/text_column_source.h"
#include "runtime/vmatrix.h"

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
