#pragma once
// The merge plan of two sorted index lists held in views: one code per step
// of the walk that aligns their rows (see index_merge.h).

#include <cstdint>

namespace tamrix {

class ByteVector;
class IIndexedComparator;
class IntVector;

// Hands the views' data (null for an absent view) to mergeAlignment and
// returns the number of codes written to plan, which must have room for
// leftCount + rightCount codes.
int32_t mergePlanOfViews(ByteVector& plan, IIndexedComparator& comparator, int32_t leftCount,
                         const IntVector* leftIdx, const ByteVector* leftFlags, int32_t rightCount,
                         const IntVector* rightIdx, const ByteVector* rightFlags, int32_t options);

}  // namespace tamrix
