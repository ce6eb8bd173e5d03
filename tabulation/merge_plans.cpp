/*
 * Adapts two sorted index lists held in vector views to the raw pointers that mergeAlignment
 * takes, and passes its count of codes back unchanged.
 */
#include "tabulation/merge_plans.h"

#include <cassert>

#include "matrix/views/byte_vector.h"
#include "matrix/views/int_vector.h"
#include "tabulation/index_merge.h"

namespace tamrix {

int32_t mergePlanOfViews(ByteVector& plan, IIndexedComparator& comparator, int32_t leftCount,
                         const IntVector* leftIdx, const ByteVector* leftFlags, int32_t rightCount,
                         const IntVector* rightIdx, const ByteVector* rightFlags, int32_t options) {
  // With NDEBUG defined the assertion is gone, so the caller has to size plan: 3 left and 2 right
  // rows need 5 bytes.
  assert(plan.length >= leftCount + rightCount && "merge plan too short");
  return mergeAlignment(plan.data, comparator, leftCount, leftIdx ? leftIdx->data : nullptr,
                        leftFlags ? reinterpret_cast<const int8_t*>(leftFlags->data) : nullptr, rightCount,
                        rightIdx ? rightIdx->data : nullptr,
                        rightFlags ? reinterpret_cast<const int8_t*>(rightFlags->data) : nullptr, options);
}

}  // namespace tamrix
