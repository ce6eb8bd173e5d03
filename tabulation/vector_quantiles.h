#pragma once
// The quantile of the elements of a vector that an index list names, for the
// estimators and statistics that keep their data in vector views.

#include <cstdint>

namespace tamrix {

class DblVector;
class IntVector;

// The p-quantile of x[index[i]] by the plotting-position method (codes 0
// to 5 of quantiles.h), weighted by weights[index[i]] when weights is given.
// The caller's index list is left as it was: it is copied unless the caller
// says it already names the values in ascending order (sorted), which then
// skips the selection.
double quantileOf(const DblVector& x, const IntVector& index, double p, int32_t method,
                  const DblVector* weights, bool sorted);

}  // namespace tamrix
