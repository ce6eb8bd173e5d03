#pragma once
// Private to the long-run covariance code: the observation count of a data
// list and a dense matrix seen as a column list, which the matrix engine's
// kernels read and write.

#include <cstdint>

#include "matrix/views/column_list.h"
#include "matrix/views/dbl_matrix.h"
#include "matrix/views/index_range.h"
#include "matrix/views/int_vector.h"

namespace tamrix::longrun_work {

// The index's length, else the data's rows.
inline int32_t observationCount(const ColumnList& data, const IntVector* idx) {
  return idx != nullptr ? idx->length : data.row;
}

// A rows x cols matrix and the column list over its columns.
struct DenseColumns {
  DblMatrix matrix;
  ColumnList list;

  // False after an allocation failure (its error pending).
  [[nodiscard]] bool allocate(int32_t rows, int32_t cols) {
    matrix.allocate(rows, cols);
    if (matrix.rows != rows || matrix.cols != cols) return false;
    list = ColumnList(rows, cols);
    if (list.count != cols) return false;
    if (cols > 0) list.setColumnsFromMatrix(matrix, IndexRange(0, cols - 1), nullptr);
    return true;
  }
};

}  // namespace tamrix::longrun_work
