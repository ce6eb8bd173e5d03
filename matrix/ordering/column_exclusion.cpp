/*
 * Narrows one list in place by two passes and adds their removal counts. The range pass runs
 * first, leaving the missing-value pass only indices whose windows fit.
 */
#include "matrix/ordering/column_exclusion.h"

#include "matrix/ordering/lag_window.h"
#include "matrix/views/int_vector.h"
#include "matrix/views/object_views.h"

namespace tamrix {

int32_t excludeIndicesWithNAInColumns(IntVector& indices, const ObjectColumnList& columns, LagRange window) {
  const int32_t outside = excludeIndicesOutsideRange(indices, indices, columns.row, window, 0);
  const int32_t missing = excludeIndicesWithNAInWindowColumns(indices, indices, columns, window, 0);
  return outside + missing;
}

}  // namespace tamrix
