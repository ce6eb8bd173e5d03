/*
 * Gives access to one column of a matrix-like object without copying it, and runs two observation
 * kernels over such vectors. The view points into the object's own storage, so it holds good while
 * that storage stays in place. Failures are reported through the pending thread error, not through
 * a distinct return value.
 */
#include "data/matrix/column_view.h"

#include "matrix/views/index_lists.h"
#include "runtime/error_codes.h"
#include "runtime/missing_value.h"
#include "runtime/thread_error.h"
#include "runtime/vmatrix.h"

namespace tamrix {

ColumnView::ColumnView(const vmatrix& object, int32_t column, const ILagContext* rule) {
  lagContext = rule;
  const int32_t rows = object.rowCount();
  if (threadErrorPending() || column < 0 || column >= object.columnCount() || rows <= 0) return;
  double* start = object.elementAddress(column, 0);
  if (start == nullptr) return;
  data = start;
  stride = 1;
  length = rows;
}

int32_t narrowIndicesByColumn(IntVector& indices, const ColumnView& column) {
  if (threadErrorPending()) return 0;
  // The whole list is checked before dropNAObservations runs, so an index out of range leaves the
  // list as it was.
  for (int32_t k = 0; k < indices.length; ++k) {
    if (indices[k] < 0 || indices[k] >= column.length) {
      threadErrorSet(errorcode::kMatrixIndexOutOfRange);
      return 0;
    }
  }
  return dropNAObservations(indices, column, 0, 0);
}

double sumSkippingNA(const DblVector& values, const IntVector* indices, int32_t* skipped) {
  double sum = 0.0;
  int32_t missing = 0;
  const int32_t n = indices != nullptr ? indices->length : values.length;
  for (int32_t k = 0; k < n; ++k) {
    const double x = values[indices != nullptr ? (*indices)[k] : k];
    if (isNA(x)) {
      ++missing;
    } else {
      sum += x;
    }
  }
  // For 1, NA and 2 the sum is 3 with one skipped; when no element has a value the sum is 0, not
  // NA, and the skipped count tells the cases apart.
  if (skipped != nullptr) *skipped = missing;
  return sum;
}

}  // namespace tamrix
