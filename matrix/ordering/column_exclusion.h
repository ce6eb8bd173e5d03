#pragma once
// Narrowing an observation list to where every column of a list has a value
// over a window of lags and leads, for the column statistics of matrix
// objects and the estimators that need complete rows.

#include <cstdint>

#include "matrix/views/index_lists.h"

namespace tamrix {

class IntVector;
class ObjectColumnList;

// Removes in place every index whose window reaches outside the columns'
// rows (the range step) or at which some column is NA within the window
// (the missing-value step, lag_window.h); the list stays ascending and is
// shortened. Returns the sum of the two removal counts.
int32_t excludeIndicesWithNAInColumns(IntVector& indices, const ObjectColumnList& columns, LagRange window);

}  // namespace tamrix
