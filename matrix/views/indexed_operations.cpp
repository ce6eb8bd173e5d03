// Copies, gathers and scatters through observation index lists, row access to
// column lists and the tabulation of byte codes.

#include "kernels/blas/blas.h"
#include "kernels/elementwise_kernels.h"
#include "kernels/fill_search_kernels.h"
#include "kernels/indexed_kernels.h"
#include "kernels/kernel_checks.h"
#include "matrix/views/byte_vector.h"
#include "matrix/views/column_list.h"
#include "matrix/views/dbl_vector.h"
#include "matrix/views/int_vector.h"
#include "matrix/views/view_operations.h"

namespace tamrix {
namespace {

// The indexed kernels read one list given for both sides with the source's
// stride on both vectors; when the strides differ the list is walked here.
bool isOneListForDifferentStrides(const IntVector* iy, const IntVector* ix, int32_t incy, int32_t incx) {
  // Compares the storage and stride of the lists, so two views of the same indices count as one
  // list even when they are separate objects.
  return iy != nullptr && ix != nullptr && iy->data == ix->data && iy->stride == ix->stride && incy != incx;
}

// Together with listStride, turns a missing list into a null pointer with stride 1 for the
// kernels.
const int32_t* listData(const IntVector* list) { return list != nullptr ? list->data : nullptr; }
int32_t listStride(const IntVector* list) { return list != nullptr ? list->stride : 1; }

}  // namespace

// The number of elements comes from the source side, ix or else x; neither this vector's length
// nor iy's is checked against it. With the one list {4, 1}, stride 1 here and stride 3 in x, the
// first step of the loop sets data[4] from x.data[12].
void DblVector::copyWithIndexLists(const IntVector* iy, const DblVector& x, const IntVector* ix) {
  const int32_t n = ix != nullptr ? ix->length : x.length;
  if (isOneListForDifferentStrides(iy, ix, stride, x.stride)) {
    for (int32_t k = 0; k < n; ++k) (*this)[(*iy)[k]] = x[(*ix)[k]];
    return;
  }
  copyIndexedDoubles(n, x.data, x.stride, listData(ix), listStride(ix), data, stride, listData(iy),
                     listStride(iy), 0);
}

void DblVector::multiplyByPowerWithIndexLists(const IntVector* iy, const DblVector& x, const IntVector* ix,
                                              double p) {
  // Without iy this vector's own length sets the count, even when ix is given; with iy the source
  // side sets it. A vector of 5 with an ix of 3 entries takes 5 steps without iy and 3 with it.
  int32_t n = length;
  if (iy != nullptr) n = ix != nullptr ? ix->length : x.length;
  if (isOneListForDifferentStrides(iy, ix, stride, x.stride)) {
    const int32_t one = 1;
    for (int32_t k = 0; k < n; ++k) {
      // Each call handles a single pair, whose addresses operator[] has already found with each
      // vector's own stride, so the strides passed are just 1.
      multiplyByPowerStrided(&one, &p, &x[(*ix)[k]], &one, &(*this)[(*iy)[k]], &one);
    }
    return;
  }
  multiplyByPowerGatherScatter(n, p, x.data, x.stride, listData(ix), listStride(ix), data, stride,
                               listData(iy), listStride(iy), 0);
}

// The kernel is not given this vector's length, so the caller must keep the entries of idx within
// it.
void DblVector::fillAtIndices(double value, const IntVector& idx) {
  fillStridedDoublesIndexed(idx.length, value, data, stride, idx.data, idx.stride, 0);
}

void DblVector::copyRowOf(const ColumnList& list) {
  // Runs to this vector's length, not to the list's count, so the list needs at least that many
  // columns.
  for (int32_t j = 0; j < length; ++j) (*this)[j] = list.columns[j][list.row];
}

// y needs room for idx.length elements; its length is neither read nor set. Elements are written
// in order, so y must not share x's storage: gathering {7, 8} into itself with idx {1, 0} gives
// {8, 8}.
void gatherIntVector(IntVector& y, const IntVector& x, const IntVector& idx) {
  for (int32_t i = 0; i < idx.length; ++i) y[i] = x[idx[i]];
}

void gatherDblVector(DblVector& y, const DblVector& x, const IntVector& idx) {
  // dgthr takes no strides, so it serves only when all three vectors are contiguous.
  if (y.stride == 1 && x.stride == 1 && idx.stride == 1) {
    blas::dgthr(idx.length, x.data, y.data, idx.data, 0);
    return;
  }
  for (int32_t i = 0; i < idx.length; ++i) y[i] = x[idx[i]];
}

void scatterDblVector(DblVector& y, const IntVector& idx, const DblVector& x) {
  if (y.stride == 1 && x.stride == 1 && idx.stride == 1) {
    blas::dsctr(idx.length, x.data, idx.data, y.data, 0);
    return;
  }
  // Elements that idx does not name keep their values; when an index is repeated, this loop leaves
  // the last of its x values.
  for (int32_t i = 0; i < idx.length; ++i) y[idx[i]] = x[i];
}

// counts[c] receives the number of codes whose masked value is base + c. With mask 7 and base 1,
// code 10 masks to 2 and adds to counts[1]; with exclude 4, code 13 masks to 5 and is passed over.
void tabulateByteCodes(IntVector& counts, const ByteVector& codes, int32_t base, uint8_t mask,
                       uint8_t exclude) {
  counts.fill(0);
  for (int32_t i = 0; i < codes.length; ++i) {
    const int32_t v = codes[i] & mask;
    // The test sees the masked value, so exclude bits outside the mask have no effect. It comes
    // before the range check, so an excluded code may lie outside the table.
    if (exclude != 0 && (v & exclude) != 0) continue;
    TAMRIX_KERNEL_CHECK(v - base >= 0 && v - base < counts.length, "code outside the count table");
    ++counts[v - base];
  }
}

}  // namespace tamrix
