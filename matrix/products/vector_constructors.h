#pragma once
// Constructors of new vectors and lists from existing ones with one kernel
// call each, and the small vector statistics estimators and tests share.
//
// A result is built in new contiguous storage (stride 1) from the default
// allocator unless an allocator is given, and replaces the output only when
// complete, so an output may be one of the inputs; inputs are left as they
// are. After error 1 or 2 the output is the empty vector. No NA test: NA
// propagates through the arithmetic, and a zero divisor gives an infinity,
// which counts as NA.

#include <cstdint>

#include "matrix/storage/storage_block.h"

namespace tamrix {

class BitVector;
class ColumnList;
class DblMatrix;
class DblVector;
class IntVector;
class ObjectColumnList;
class SymmMatrix;
struct LagRange;

// -x, |x| and x[i] / y[i] over x's length (y at least as long).
void negateVector(DblVector& result, const DblVector& x);
void absoluteValueVector(DblVector& result, const DblVector& x);
void divideVectorsElementwise(DblVector& result, const DblVector& x, const DblVector& y);
// a*x, the scalar by reference as the scaling kernels take it.
void initScaledCopy(DblVector& result, const DblVector& x, const double& a);
// x's elements followed by y's.
void initConcatenation(DblVector& result, const DblVector& x, const DblVector& y);
// x[i] - a.
void initMinusScalar(DblVector& result, const DblVector& x, double a);
// 1 / x[i].
void initReciprocal(DblVector& result, const DblVector& x);
// a - x[i].
[[nodiscard]] DblVector scalarMinus(double a, const DblVector& x);
// x[i]*y[i] over x's length; y at least as long.
[[nodiscard]] DblVector productOf(const DblVector& x, const DblVector& y);
// y = A x for a packed symmetric A (lower storage).
[[nodiscard]] DblVector times(const SymmMatrix& a, const DblVector& x);

// y[iy[k]] *= x[ix[k]] for k below iy's length, each vector and list read
// with its own stride; returns that count. (The copy through two lists is
// DblVector::copyWithIndexLists.)
int32_t multiplyThroughIndexLists(DblVector& y, const IntVector& iy, const DblVector& x, const IntVector& ix);

// The sum divided by the length, NA included (NaN for an empty vector).
[[nodiscard]] double mean(const DblVector& x);
// The corrected two-pass variance (divisor count - 1) of x, or of x[index[i]]
// when an index list is given; with sumOfSquares the sum of squared
// deviations itself. With skipNA, NA elements are left out. count (the values
// used: the length of the index list, or of x, less those skipped) and
// meanOut are written when given.
[[nodiscard]] double variance(const DblVector& x, const IntVector* index, bool skipNA, int32_t* count,
                              bool sumOfSquares, double* meanOut);

// y[i] = x[index[i]] over the index's length.
[[nodiscard]] IntVector gather(const IntVector& x, const IntVector& index);
// The entries v of the index, in order, whose bit v is clear: drops the
// flagged observations.
[[nodiscard]] IntVector selectByBits(const IntVector& index, const BitVector& bits);
// Marks with the NA index every listed observation that is NA in some column
// within the window (the columns' pointers carry their lags); returns how
// many it marked.
int32_t maskNAInWindow(IntVector& index, const ObjectColumnList& columns, LagRange window);
// Moves element i of a strided int array to position j; the elements between
// shift by one place towards i. Nothing when i equals j.
void rotateStridedInt(int32_t* x, int32_t stride, int32_t i, int32_t j);

// A new pointer array from the allocator over m's columns (pointer j at
// data + j*ld) with m's row count; a matrix without columns gives the shared
// empty block and no pointers. The data are shared.
void initCopy(ColumnList& list, const DblMatrix& m, IAllocator& allocator = defaultAllocator());
// The (weighted) column means of x over the listed rows, or the row field's
// rows: sums weighted by w^p over the total weight; without weights the
// divisor is the row count.
[[nodiscard]] DblVector columnMeansInto(const ColumnList& x, const IntVector* rows, const DblVector* w,
                                        const IntVector* wIdx, double p);

}  // namespace tamrix
