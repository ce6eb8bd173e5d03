/*
 * Applies the missing-value exclusions and the grouping kernels to whole objects. A dynamic_cast
 * to TextColumnSource picks the path: text objects become an ObjectStrnVector through
 * textsAtOffset, and the rest become an ObjectDblVector. The list functions call the single-object
 * ones member by member on the same index list, so each member works on what the earlier ones
 * left. Exclusions run the range step before the missing-value step. A pending thread error makes
 * the object functions return 0 and ends the list loops.
 */
#include "tabulation/object_dispatch.h"

#include <algorithm>

#include "matrix/ordering/index_sorts.h"
#include "matrix/ordering/lag_window.h"
#include "matrix/ordering/ranking.h"
#include "matrix/ordering/var_list_lags.h"
#include "matrix/views/byte_vector.h"
#include "matrix/views/int_vector.h"
#include "matrix/views/lag_context.h"
#include "matrix/views/object_strn_vector.h"
#include "matrix/views/object_views.h"
#include "runtime/thread_error.h"
#include "runtime/vmatrix.h"
#include "tabulation/text_column_source.h"

namespace tamrix {
namespace {

// The sum of two lags, kept inside 32 bits.
int32_t addLags(int32_t a, int32_t b) {
  // The first operand is widened before the addition, so the sum cannot overflow before it is
  // clamped: INT32_MAX plus 1 stays INT32_MAX.
  return static_cast<int32_t>(std::clamp<int64_t>(int64_t{a} + b, INT32_MIN, INT32_MAX));
}

// The texts of an alpha series from observation offset on: the data start
// moved by offset cells, one text per row of the series.
ObjectStrnVector textsAtOffset(const vmatrix& object, const TextColumnSource& source, int32_t offset) {
  ObjectStrnVector v;
  v.observationOffset = offset;
  v.lagContext = activePageLagContext();
  const int32_t rows = object.rowCount();
  const char* cells = source.cellBuffer();
  // Without readable cells the view goes back before data is set, and excludeObjectNAInWindow
  // takes null data to mean that there are no observations.
  if (threadErrorPending() || rows <= 0 || cells == nullptr || source.cellWidth() <= 0) return v;
  v.width = source.cellWidth();
  // The count stays the full number of rows although data moves. With offset -2 the first text of
  // the view lies two cells before the buffer, so indices must pass the range step before their
  // text is read.
  v.count = rows;
  // The kernels read the cells without writing them.
  v.data = const_cast<char*>(cells) + static_cast<ptrdiff_t>(offset) * v.width;
  return v;
}

// The range step of a text view: the window moved by the offset, against
// the page's lag rules or, without a page, the number of texts.
int32_t excludeTextsOutsideLagRange(IntVector& indices, const ObjectStrnVector& texts, LagRange window) {
  // A window of {0, -1} at offset -2 becomes {-2, -3}, the cells that are really read, counted
  // from the unmoved rows.
  const LagRange moved{addLags(window.largest, texts.observationOffset),
                       addLags(window.smallest, texts.observationOffset)};
  if (texts.lagContext != nullptr) return excludeIndicesByLagContext(indices, indices, *texts.lagContext, moved, 0);
  return excludeIndicesOutsideRange(indices, indices, texts.count, moved, 0);
}

// Every index of the list at the last position, so that an empty vector
// (no data) excludes every index whose window holds a position.
int32_t excludeAll(IntVector& indices) {
  // Only the length changes, and the old length is the number dropped.
  const int32_t n = indices.length;
  indices.length = 0;
  return n;
}

// Views with the same data and stride are one list, so only the length is set. Otherwise out needs
// room for in.length entries.
void copyIndices(IntVector& out, const IntVector& in) {
  if (out.data == in.data && out.stride == in.stride) {
    out.length = in.length;
    return;
  }
  for (int32_t k = 0; k < in.length; ++k) out[k] = in[k];
  out.length = in.length;
}

}  // namespace

int32_t excludeObjectNAInWindow(IntVector& indices, LagRange window, const vmatrix& object, int32_t offset) {
  if (threadErrorPending()) return 0;
  if (const auto* source = dynamic_cast<const TextColumnSource*>(&object)) {
    const ObjectStrnVector texts = textsAtOffset(object, *source, offset);
    // This test comes before the range step, which would otherwise work with a view that has no
    // texts.
    if (texts.data == nullptr) return excludeAll(indices);
    const int32_t outside = excludeTextsOutsideLagRange(indices, texts, window);
    // The second pass sees only the survivors of the first, so no index is counted twice in the
    // sum.
    return outside + excludeIndicesWithEmptyTextInWindow(indices, indices, texts, window);
  }
  const ObjectDblVector values = ObjectDblVector::viewOfObject(object, offset, activePageLagContext());
  // Null data after an error leaves the list as it was. Null data without an error means no
  // observations, and the whole list is dropped.
  if (values.data == nullptr) return threadErrorPending() ? 0 : excludeAll(indices);
  // The window is passed unmoved here, because the offset already went into the view.
  const int32_t outside = values.excludeIndicesOutsideLagRange(indices, indices, window, 0);
  return outside + excludeIndicesWithNAInWindow(indices, indices, values, window, 0);
}

int32_t refineObjectGroups(IntVector& indices, ByteVector& marks, const vmatrix& object, int32_t offset,
                           int32_t sortFlags) {
  if (threadErrorPending()) return 0;
  if (const auto* source = dynamic_cast<const TextColumnSource*>(&object)) {
    const ObjectStrnVector texts = textsAtOffset(object, *source, offset);
    return refineGroupsByText(indices.length, indices.data, marks.data, texts, sortFlags);
  }
  const ObjectDblVector values = ObjectDblVector::viewOfObject(object, offset, activePageLagContext());
  // No values: the marks stay untouched and no groups are reported.
  if (values.data == nullptr) return 0;
  return refineGroupsByValue(indices.length, indices.data, marks.data, values.data, sortFlags);
}

int32_t refineObjectIndexRuns(IntVector& indices, ByteVector& bounds, const vmatrix& object, int32_t offset,
                              int32_t sortFlags, int32_t* missingCount) {
  if (threadErrorPending()) return 0;
  if (const auto* source = dynamic_cast<const TextColumnSource*>(&object)) {
    const ObjectStrnVector texts = textsAtOffset(object, *source, offset);
    // The static type of the view selects the kernel overload. A lagged series needs the one that
    // knows the offset, while at offset 0 the cast to StrnVector selects the plain one.
    if (offset != 0) {
      return refineIndexRunsByText(indices.length, indices.data, bounds.data, texts, sortFlags, missingCount);
    }
    return refineIndexRunsByText(indices.length, indices.data, bounds.data, static_cast<const StrnVector&>(texts),
                                 sortFlags, missingCount);
  }
  const ObjectDblVector values = ObjectDblVector::viewOfObject(object, offset, activePageLagContext());
  return refineIndexRunsByKey(indices, bounds, values, sortFlags, missingCount);
}

int32_t excludeNAForListMembers(IntVector& out, const IntVector& in, const VarListLags& list) {
  // After this copy each member works in place on out, so in is read once and may be the same
  // list.
  copyIndices(out, in);
  int32_t dropped = 0;
  for (int32_t i = 0; i < list.memberCount() && !threadErrorPending(); ++i) {
    const vmatrix* member = list.memberObject(i);
    if (member == nullptr) continue;
    // The window {0, 0} tests just the observation at the member's own lag. If the first member
    // drops 2 of 10 indices and the second drops 1 of the remaining 8, the total is 3.
    dropped += excludeObjectNAInWindow(out, LagRange{0, 0}, *member, list.memberLag(i));
  }
  return dropped;
}

int32_t refineGroupsForListMembers(IntVector& indices, ByteVector& marks, const VarListLags& list,
                                   int32_t flags) {
  const int32_t n = indices.length;
  if (list.memberCount() <= 0) {
    if ((flags & kRefineExistingGroups) != 0) {
      int32_t groups = 0;
      // A nonzero mark closes a group, so the marks 0 1 0 0 1 count as 2 groups.
      for (int32_t k = 0; k < n; ++k) groups += marks[k] != 0 ? 1 : 0;
      return groups;
    }
    for (int32_t k = 0; k < n; ++k) marks[k] = 0;
    if (n > 0) marks[n - 1] = 1;
    return n > 0 ? 1 : 0;
  }
  int32_t groups = 0;
  for (int32_t i = 0; i < list.memberCount() && !threadErrorPending(); ++i) {
    const vmatrix* member = list.memberObject(i);
    if (member == nullptr) continue;
    groups = refineObjectGroups(indices, marks, *member, list.memberLag(i), flags);
    // Set after a member has been applied, not by position, so a null first member does not make
    // the next one refine marks that nothing has written.
    flags |= kRefineExistingGroups;
  }
  return groups;
}

int32_t refineRunsForListMembers(IntVector& indices, ByteVector& bounds, const VarListLags& list, int32_t flags,
                                 int32_t* missingCount) {
  int32_t runs = 0;
  for (int32_t i = 0; i < list.memberCount() && !threadErrorPending(); ++i) {
    const vmatrix* member = list.memberObject(i);
    if (member == nullptr) continue;
    // Each member counts into its own zero and is then added. The caller's total is never reset
    // here, so it must hold a starting value.
    int32_t missing = 0;
    runs = refineObjectIndexRuns(indices, bounds, *member, list.memberLag(i), flags, &missing);
    if (missingCount != nullptr) *missingCount += missing;
    flags |= kSortRefine;
  }
  // Every pass refines the earlier runs, so the last member's count is already the count for the
  // whole list and is not summed.
  return runs;
}

int32_t excludeWindowNAForObject(IntVector& out, const IntVector& in, vmatrix& object, LagRange window,
                                 int32_t mode) {
  if (threadErrorPending()) return 0;
  ObjectColumnList columns;
  columns.initFromMatrixObject(object, 0, activePageLagContext());
  // Building the column list can itself raise an error, and its contents are not used then.
  if (threadErrorPending()) return 0;
  if (columns.count <= 0) {
    copyIndices(out, in);
    return 0;
  }
  // With column lags from -2 to 0, a window of {1, -1} widens to {1, -3}, so one range test covers
  // the reach of every column.
  const LagRange widened{addLags(window.largest, columns.maxLag), addLags(window.smallest, columns.minLag)};
  const int32_t outside =
      columns.lagContext != nullptr
          ? excludeIndicesByLagContext(out, in, *columns.lagContext, widened, mode)
          : excludeIndicesOutsideRange(out, in, columns.row, widened, mode);
  // The first pass wrote its result to out, so this one reads and writes out. It gets the plain
  // window, not the widened one.
  return outside + excludeIndicesWithNAInWindowColumns(out, out, columns, window, mode);
}

}  // namespace tamrix
