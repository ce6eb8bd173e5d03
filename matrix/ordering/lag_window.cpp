// Lag-window exclusion: the range steps and the missing-value steps.

#include <algorithm>
#include <climits>

#include "matrix/ordering/index_list_forms.h"
#include "matrix/ordering/lag_window.h"
#include "matrix/ordering/var_list_lags.h"
#include "matrix/views/int_vector.h"
#include "matrix/views/lag_context.h"
#include "matrix/views/object_views.h"
#include "matrix/views/strn_vector.h"
#include "runtime/missing_value.h"

namespace tamrix {
namespace {

using listforms::applyDrops;
using listforms::copyThrough;

// The missing-value step over a window. Each window is scanned from its top
// down, and positions already known clean (up to `clean`) are not scanned
// again; a missing position excludes every following index whose window
// holds it without a scan.
template <class Missing>
int32_t excludeByWindow(IntVector& out, const IntVector& in, LagRange window, int32_t mode, Missing missing) {
  // An empty window can hold no missing value, so nothing is excluded.
  if (window.largest < window.smallest) {
    copyThrough(out, in);
    return 0;
  }
  const int32_t n = in.length;
  const int64_t hiOffset = window.largest;
  const int64_t loOffset = window.smallest;
  // Starts far below any position a real list reaches, so the first window is scanned in full. The
  // shortcut relies on indices in ascending order, duplicates allowed: a later window then never
  // reaches back to an unscanned position below clean.
  int64_t clean = int64_t{INT32_MIN} - int64_t{INT32_MAX};
  int32_t kept = 0;
  int32_t removed = 0;
  // Mode 0 compacts the list, and kept never passes i, so an entry is not overwritten before it is
  // read. Other modes keep every position and put kNAIndex where an index is dropped.
  const auto keep = [&](int32_t i, int32_t t) {
    if (mode == 0) {
      out[kept++] = t;
    } else {
      out[i] = t;
    }
  };
  const auto drop = [&](int32_t i) {
    if (mode != 0) out[i] = kNAIndex;
    ++removed;
  };
  int32_t i = 0;
  while (i < n) {
    const int32_t t = in[i];
    // An entry already excluded passes through and is not counted as removed again.
    if (mode != 0 && t == kNAIndex) {
      out[i++] = t;
      continue;
    }
    // The sums are 64-bit, so an extreme offset cannot wrap. Positions are read without a bounds
    // check: each window must already lie inside the data.
    const int64_t top = t + hiOffset;
    const int64_t bottom = std::max(t + loOffset, clean + 1);
    int64_t k = top;
    while (k >= bottom && !missing(static_cast<int32_t>(k))) --k;
    // This also covers a missing position k, which is not clean, but the loop below drops each
    // following index whose window reaches down to k, so later scans start above it.
    clean = std::max(clean, top);
    if (k < bottom) {
      keep(i++, t);
      continue;
    }
    drop(i++);
    // With window -2..0, position 5 missing and indices 3 to 8, index 5 finds k = 5; 6 and 7 are
    // dropped because 4 and 5 do not exceed k; 8 reaches down only to 6 and is scanned anew. Mode
    // 0 leaves 3, 4, 8 and returns 3.
    while (i < n) {
      const int32_t next = in[i];
      if (mode != 0 && next == kNAIndex) {
        out[i++] = next;
        continue;
      }
      if (next + loOffset > k) break;
      drop(i++);
    }
  }
  out.length = mode == 0 ? kept : n;
  return removed;
}

// The range step: `accepts` (t, offset) says whether t + offset may be read.
template <class Accepts>
int32_t excludeByRange(IntVector& out, const IntVector& in, LagRange window, int32_t mode, Accepts accepts) {
  const int32_t hi = window.largest;
  const int32_t lo = window.smallest;
  // A window of just offset 0 is passed through too, so the indices themselves are not tested
  // here.
  if (hi < lo || (hi == 0 && lo == 0)) {
    copyThrough(out, in);
    return 0;
  }
  // Only the outermost offsets are tested; those between lie between a tested end and the index
  // itself, which is taken as readable. So -3..-1 tests -3, 1..4 tests 4, -2..2 tests both, and
  // 2..2 tests 2 once.
  const bool lagsOnly = lo < hi && hi <= 0;
  const bool leadsOnly = 0 <= lo && lo < hi;
  const bool testLowest = !leadsOnly;
  const bool testHighest = !lagsOnly && hi != lo;
  return applyDrops(out, in, mode, [&](int32_t t) {
    return (testLowest && !accepts(t, lo)) || (testHighest && !accepts(t, hi));
  });
}

// Saturates instead of wrapping: a sum just above INT32_MAX would otherwise turn into a large
// negative offset.
int32_t clampToInt32(int64_t v) { return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); }

}  // namespace

int32_t excludeIndicesWithNAInWindow(IntVector& out, const IntVector& in, const ObjectDblVector& v,
                                     LagRange window, int32_t mode) {
  const double* data = v.data;
  return excludeByWindow(out, in, window, mode, [data](int32_t k) { return isNA(data[k]); });
}

int32_t excludeIndicesWithNAInWindowColumns(IntVector& out, const IntVector& in,
                                            const ObjectColumnList& columns, LagRange window, int32_t mode) {
  return excludeByWindow(out, in, window, mode, [&columns](int32_t k) {
    // One missing column is enough to exclude the row; with no columns nothing is excluded.
    for (int32_t c = 0; c < columns.count; ++c) {
      if (isNA(columns.columns[c][k])) return true;
    }
    return false;
  });
}

int32_t excludeIndicesWithEmptyTextInWindow(IntVector& out, const IntVector& in, const StrnVector& texts,
                                            LagRange window) {
  return excludeByWindow(out, in, window, 0, [&texts](int32_t k) { return texts.isEmptyAt(k); });
}

int32_t excludeIndicesOutsideRange(IntVector& out, const IntVector& in, int32_t n, LagRange window,
                                   int32_t mode) {
  return excludeByRange(out, in, window, mode, [n](int32_t t, int32_t offset) {
    // For n = 10 and window -2..2, index 8 is dropped since 8 + 2 is not below 10.
    const int64_t at = int64_t{t} + offset;
    return at >= 0 && at < n;
  });
}

int32_t excludeIndicesByLagContext(IntVector& out, const IntVector& in, const ILagContext& context,
                                   LagRange window, int32_t mode) {
  return excludeByRange(out, in, window, mode,
                        [&context](int32_t t, int32_t offset) { return context.isValidLag(t, offset) != 0; });
}

int32_t ObjectDblVector::excludeIndicesOutsideLagRange(IntVector& out, const IntVector& in, LagRange window,
                                                       int32_t mode) const {
  // The indices count from the offset while the range is the whole object's.
  const LagRange moved{clampToInt32(int64_t{window.largest} + observationOffset),
                       clampToInt32(int64_t{window.smallest} + observationOffset)};
  // The lag context replaces the plain length test rather than adding to it. After the shift a
  // 0..0 window with offset 3 is 3..3, so it is tested and not passed through.
  if (lagContext != nullptr) return excludeIndicesByLagContext(out, in, *lagContext, moved, mode);
  return excludeIndicesOutsideRange(out, in, length, moved, mode);
}

int32_t excludeListIndicesOutsideLagRange(IntVector& out, const IntVector& in, const VarListLags& list,
                                          LagRange window, bool useContext, int32_t mode) {
  if (list.memberCount() <= 0 || (list.isObservationIndexed() && !useContext)) {
    copyThrough(out, in);
    return 0;
  }
  const LagRange lags = LagRange::ofList(list);
  // The list's own lags and the window add up end by end: lags -2..0 with window -1..1 give -3..1.
  const LagRange widened{clampToInt32(int64_t{lags.largest} + window.largest),
                         clampToInt32(int64_t{lags.smallest} + window.smallest)};
  // The page's rules apply only to a list indexed by observation; if there is no active context,
  // the row count bounds the range instead.
  const ILagContext* context = list.isObservationIndexed() ? activePageLagContext() : nullptr;
  if (context != nullptr) return excludeIndicesByLagContext(out, in, *context, widened, mode);
  return excludeIndicesOutsideRange(out, in, list.rowCount(), widened, mode);
}

}  // namespace tamrix
