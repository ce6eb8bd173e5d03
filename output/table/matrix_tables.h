#pragma once
// Read-only table views of results that are not copied into cells: a
// matrix with row and column labels (coefficient covariances and the test
// matrices of many views) and a grid of texts with labels. Each cell is
// computed from the values when asked.

#include <cstdint>
#include <string>
#include <vector>

#include "output/table/table.h"

namespace tamrix {

// The matrix in column 1 on and row 1 on; labels are the blank-separated
// tokens of the label texts, a missing token an empty label.
class LabeledMatrixTable : public Table {
 public:
  // `values` rows x columns, row after row.
  LabeledMatrixTable(int32_t rows, int32_t columns, std::vector<double> values,
                     const std::string& columnLabels, const std::string& rowLabels, const std::string& title);
  cell* cellAt(int32_t c, int32_t r) override;
  bool isSheet() const override { return true; }

 private:
  int32_t matrixRows_;
  int32_t matrixColumns_;
  std::vector<double> values_;
  std::vector<std::string> columnLabels_;
  std::vector<std::string> rowLabels_;
};

// The coefficient covariance view of an estimation: the same table.
class CovarianceTable : public LabeledMatrixTable {
 public:
  using LabeledMatrixTable::LabeledMatrixTable;
};

// Texts held column after column: entry (column - 1) x rows + (row - 1).
// Every cell is centred and read-only.
class VStringMatrixTable : public Table {
 public:
  VStringMatrixTable(int32_t rows, int32_t columns, std::vector<std::string> strings,
                     const std::string& columnLabels, const std::string& rowLabels, const std::string& title);
  cell* cellAt(int32_t c, int32_t r) override;
  bool isSheet() const override { return true; }

 private:
  int32_t stringRows_;
  int32_t stringColumns_;
  std::vector<std::string> strings_;
  std::vector<std::string> columnLabels_;
  std::vector<std::string> rowLabels_;
};

// The blank-separated tokens of a label text.
std::vector<std::string> labelTokens(const std::string& text);

}  // namespace tamrix
