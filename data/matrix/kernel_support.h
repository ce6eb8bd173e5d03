#pragma once
// What the vector and series versions of the sort, rank and quantile
// kernels share: reading values and weights of matrix objects and the steps
// that write through a sort's entries.

#include <cstdint>

#include "runtime/error_codes.h"

namespace tamrix {

class BaseMatrix;
class MultiKeySort;
class nvMatrix;

namespace kernels {

inline constexpr int32_t kTypeMismatchError = errorcode::kTypeMismatch;

// The object's elements, or null with error 227 for an object without them.
const BaseMatrix* valuesOf(const nvMatrix& object);
// The weights' elements (null without weights); false with error 16 when
// they do not reach every entry of the sort.
bool weightsReach(const nvMatrix* weights, const MultiKeySort& sort, const double*& data);
// The entry count, or the sum of the floored weights of the entries.
double totalCount(const MultiKeySort& sort, const double* weights);
// Whether the user broke off (or an error is pending).
bool userBreak();
// The quantile function of a theoretical distribution at p: 0 normal, 1
// uniform (p itself), 2 exponential, 3 logistic, 4 extreme value (smallest),
// 5 Laplace; NA outside (0, 1) where the quantile is infinite.
double theoreticalQuantile(int32_t distribution, double p);
// out[entry] = the number of its run among the distinct values (from 0, or 1 with base).
void writeRunNumbers(BaseMatrix& out, const MultiKeySort& sort, bool base);
// out[entry] = its quantile group 1 .. groups; n, or 0 after an error.
int32_t writeNtiles(BaseMatrix& out, const MultiKeySort& sort, int32_t groups, int32_t method,
                    int32_t tieRule, const nvMatrix* weights);
// The first count elements mapped through theoreticalQuantile; another
// distribution code is error 281.
void mapThroughDistribution(BaseMatrix& out, int32_t count, int32_t distribution);

}  // namespace kernels
}  // namespace tamrix
