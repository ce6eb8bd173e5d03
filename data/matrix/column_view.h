#pragma once
// Views over one column of a matrix-like object's storage for the kernels
// that walk observations: the column as a strided vector carrying the page's
// lag rule, the narrowing of an observation list to the observations where
// the column has a value, and sums that skip missing values.

#include <cstdint>

#include "matrix/views/object_views.h"

namespace tamrix {

class ILagContext;
class vmatrix;

class ColumnView : public ObjectDblVector {
 public:
  // Column `column` of the object (its rows, stride 1), read under the lag
  // rule (none for matrix objects). A column the object does not have gives
  // the empty view.
  ColumnView(const vmatrix& object, int32_t column, const ILagContext* rule);
};

// Drops from the list every observation whose column value is missing (its
// exponent bits all set); the number dropped.
int32_t narrowIndicesByColumn(IntVector& indices, const ColumnView& column);

// The sum of the elements (the listed ones with an index list), NA values
// skipped; their number goes to skipped when given.
double sumSkippingNA(const DblVector& values, const IntVector* indices, int32_t* skipped);

}  // namespace tamrix
