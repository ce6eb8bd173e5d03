#pragma once
// Lag-window exclusion: before a statistic runs over an index list it drops
// the observations whose window of offsets (lags and leads) reaches outside
// the page or into another cross-section (the range step), and those where a
// value in the window is missing (the missing-value step). Callers run the
// range step first and add the two counts.
//
// Windows are LagRange pairs {highest offset, lowest offset}: observation t
// covers t + lowest .. t + highest; a window whose highest offset is below
// its lowest is empty and excludes nothing. Lists are ascending; the output
// forms and counts are those of index_lists.h (mode 0 compacting, nonzero
// marking), and the output may be the input.

#include <cstdint>

#include "matrix/views/index_lists.h"

namespace tamrix {

class ILagContext;
class IntVector;
class ObjectColumnList;
class ObjectDblVector;
class StrnVector;
class VarListLags;

// Missing-value steps. A value is missing when its exponent bits are all set.
// The data pointers already start at each series' own lag.
int32_t excludeIndicesWithNAInWindow(IntVector& out, const IntVector& in, const ObjectDblVector& v,
                                     LagRange window, int32_t mode);
// A position is missing when any column is NA there.
int32_t excludeIndicesWithNAInWindowColumns(IntVector& out, const IntVector& in,
                                            const ObjectColumnList& columns, LagRange window, int32_t mode);
// Compacting only; a position is missing when its text is empty, and a
// vector without data excludes every index whose window holds a position.
int32_t excludeIndicesWithEmptyTextInWindow(IntVector& out, const IntVector& in, const StrnVector& texts,
                                            LagRange window);

// Range steps: only the window's extreme offsets are tested (the lowest for
// lags only, the highest for leads only, both otherwise), which relies on
// every offset between two accepted ones being accepted too.
// Offsets must stay inside 0..n-1.
int32_t excludeIndicesOutsideRange(IntVector& out, const IntVector& in, int32_t n, LagRange window,
                                   int32_t mode);
// Offsets must satisfy the context's isValidLag.
int32_t excludeIndicesByLagContext(IntVector& out, const IntVector& in, const ILagContext& context,
                                   LagRange window, int32_t mode);
// The range step for the members of a list: the window widened by the list's
// own lags. A list of series uses the active page's lag rules when
// useContext is set (the length form when no page is active) and excludes
// nothing when it is not; a list of matrix objects uses its row count.
int32_t excludeListIndicesOutsideLagRange(IntVector& out, const IntVector& in, const VarListLags& list,
                                          LagRange window, bool useContext, int32_t mode);

}  // namespace tamrix
