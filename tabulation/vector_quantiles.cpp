#include "tabulation/vector_quantiles.h"

#include <vector>

#include "matrix/views/dbl_vector.h"
#include "matrix/views/int_vector.h"
#include "tabulation/quantiles.h"

namespace tamrix {
namespace {

// The elements as one contiguous array: the vector's own when it has
// stride 1, else a copy.
const double* contiguous(const DblVector& v, std::vector<double>& copy) {
  if (v.stride == 1) return v.data;
  copy.resize(static_cast<size_t>(v.length));
  for (int32_t i = 0; i < v.length; ++i) copy[static_cast<size_t>(i)] = v[i];
  return copy.data();
}

}  // namespace

double quantileOf(const DblVector& x, const IntVector& index, double p, int32_t method,
                  const DblVector* weights, bool sorted) {
  std::vector<double> values;
  std::vector<double> weightCopy;
  const double* data = contiguous(x, values);
  const double* w = weights != nullptr ? contiguous(*weights, weightCopy) : nullptr;
  // The selection reorders the positions, so it works on a copy.
  std::vector<int32_t> positions(static_cast<size_t>(index.length));
  for (int32_t i = 0; i < index.length; ++i) positions[static_cast<size_t>(i)] = index[i];
  return quantileIndexed(index.length, positions.data(), data, p, method, w, sorted);
}

}  // namespace tamrix
