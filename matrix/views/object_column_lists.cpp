// Building lagged column lists and object vectors over the data of workfile
// objects, and turning an object vector into an ordinary vector.

#include <algorithm>
#include <climits>

#include "kernels/blas/blas.h"
#include "matrix/views/index_lists.h"
#include "matrix/storage/engine_error.h"
#include "matrix/views/dbl_vector.h"
#include "matrix/views/index_range.h"
#include "matrix/views/lag_context.h"
#include "matrix/views/object_views.h"
#include "runtime/missing_value.h"
#include "runtime/object.h"
#include "runtime/thread_error.h"
#include "runtime/vmatrix.h"

namespace tamrix {
namespace {

// Builds lists of column pointers into the data of workfile objects, each pointer shifted by a
// lag, and single-column views of the same kind. Elements are not copied, except by toVector, so
// the object's data must outlive the lists. A builder sets the lag context, has prepare size the
// pointer and lag arrays, fills both through setColumn and then brings the lag bounds up to date.
// A shifted pointer can reach outside the object, which is why lags and context travel with the
// pointers.
const object* asObject(const vmatrix& m) { return dynamic_cast<const object*>(&m); }

bool isGroupObject(const vmatrix& m) {
  const object* o = asObject(m);
  // A matrix that is not a workfile object fails the cast and counts as no group.
  return o != nullptr && o->isGroup();
}

// Gives the list a pointer array and lags for n columns (no columns after
// error 1 or 2, then false); the lag bounds start empty.
bool prepare(ObjectColumnList& list, int32_t rowField, int32_t n, IAllocator& allocator) {
  // The reset below would clear the context, so it is carried across; builders can therefore set
  // it before calling here.
  const ILagContext* keep = list.lagContext;
  list = ObjectColumnList();
  list.lagContext = keep;
  if (threadErrorPending() || n < 0) return false;
  ColumnList columns(rowField, n);
  // The constructor returns no status, so a failure shows as a count other than n.
  if (columns.count != n) return false;
  IntVector lags;
  lags.allocate(n, allocator);
  if (lags.length != n) return false;
  // Assigns the base part only. Pointers and lags are installed after both allocations succeeded,
  // so the list never has one without the other.
  static_cast<ColumnList&>(list) = std::move(columns);
  list.lags = std::move(lags);
  return true;
}

// The largest and smallest lag over the columns.
void settleLagBounds(ObjectColumnList& list) {
  // Starting from the opposite extremes leaves maxLag below minLag for a list without columns,
  // which marks the range as empty.
  list.maxLag = INT_MIN;
  list.minLag = INT_MAX;
  for (int32_t j = 0; j < list.count; ++j) {
    list.maxLag = std::max(list.maxLag, list.lags[j]);
    list.minLag = std::min(list.minLag, list.lags[j]);
  }
}

void setColumn(ObjectColumnList& list, int32_t k, double* column, int32_t lag) {
  list.columns[k] = column;
  list.lags[k] = lag;
}

// The object's columns at row offset 0; null for an object without columns
// (with the object's error, when it reported one): the list is then empty.
double* const* objectColumns(vmatrix& object, int32_t& count) {
  // Set first so that every exit with null also reports no columns.
  count = 0;
  if (threadErrorPending()) return nullptr;
  const int32_t n = object.columnCount();
  if (threadErrorPending() || n <= 0) return nullptr;
  double* const* starts = object.columnPointers(0);
  if (starts == nullptr || threadErrorPending()) return nullptr;
  count = n;
  return starts;
}

}  // namespace

ObjectDblVector ObjectDblVector::viewOfObject(const vmatrix& object, int32_t offset, const ILagContext* context) {
  ObjectDblVector v;
  v.observationOffset = offset;
  const tamrix::object* o = asObject(object);
  // Only series-like objects follow the page's lag rules; other objects get a null context.
  v.lagContext = o != nullptr && o->isSeriesLike() ? context : nullptr;
  if (threadErrorPending()) return v;
  const int32_t rows = object.rowCount();
  if (threadErrorPending() || rows <= 0 || object.columnCount() <= 0) return v;
  double* start = object.elementAddress(0, 0);
  if (start == nullptr) return v;
  // The start moves but the length stays the object's row count, so elements at one end lie
  // outside the data. With offset -1, element 0 is one before the first row and must be tested
  // before it is read.
  v.data = start + offset;
  v.stride = 1;
  v.length = rows;
  return v;
}

void ObjectDblVector::toVector(DblVector& out, bool share) const {
  // A shared result does not own its elements, so the object must outlive out. A shifted view is
  // copied even when share is set, since its unusable observations have to become NA.
  if (observationOffset == 0 && share) {
    out = DblVector::overData(data, length, stride);
    return;
  }
  DblVector result;
  result.allocate(length);
  // After a failed allocation out becomes the empty vector rather than keeping its old contents.
  if (result.length != length) {
    out = std::move(result);
    return;
  }
  if (observationOffset == 0) {
    if (length > 0) blas::dcopy(length, data, stride, result.data, 1);
  } else {
    // The test comes before the read because an unusable observation may have no element behind
    // it.
    for (int32_t i = 0; i < length; ++i) result[i] = isValidObservation(i) ? (*this)[i] : NA;
  }
  out = std::move(result);
}

void ObjectColumnList::initFromObject(vmatrix& object, const ILagContext* context, IAllocator& allocator) {
  int32_t n = 0;
  double* const* starts = objectColumns(object, n);
  lagContext = context;
  const int32_t rows = object.rowCount();
  // Without columns the list is prepared with 0 rows and 0 columns, so it ends up empty but keeps
  // its context.
  if (!prepare(*this, starts != nullptr ? rows : 0, starts != nullptr ? n : 0, allocator)) return;
  const bool group = isGroupObject(object);
  // Columns of a group bring their own offsets as lags; those of other objects start at lag 0.
  for (int32_t j = 0; j < count; ++j) setColumn(*this, j, starts[j], group ? object.columnOffset(j) : 0);
  settleLagBounds(*this);
}

void ObjectColumnList::initFromMatrixObject(vmatrix& object, int32_t a, const ILagContext* context,
                                            IAllocator& allocator) {
  int32_t n = 0;
  double* const* starts = objectColumns(object, n);
  const bool group = isGroupObject(object);
  const tamrix::object* o = asObject(object);
  // The conditional applies to the whole "or": groups and series-like objects get the context, all
  // others null.
  lagContext = group || (o != nullptr && o->isSeriesLike()) ? context : nullptr;
  const int32_t rows = object.rowCount();
  if (!prepare(*this, starts != nullptr ? rows : 0, starts != nullptr ? n : 0, allocator)) return;
  for (int32_t j = 0; j < count; ++j) {
    // The pointer moves by a alone, while the recorded lag also counts the group column's own
    // offset: offset -1 with a = -2 is recorded as -3.
    setColumn(*this, j, starts[j] + a, a + (group ? object.columnOffset(j) : 0));
  }
  settleLagBounds(*this);
}

void ObjectColumnList::initShiftedCopy(const ObjectColumnList& other, int32_t a, IAllocator& allocator) {
  // other may be this list, which prepare empties, so the loop reads from a copy.
  const ObjectColumnList source(other);
  lagContext = source.lagContext;
  if (!prepare(*this, source.row, source.count, allocator)) return;
  for (int32_t j = 0; j < count; ++j) setColumn(*this, j, source.columns[j] + a, source.lags[j] + a);
  // The bounds move along with the columns: -1..0 shifted by -2 becomes -3..-2. An empty list is
  // left out because adding to its INT_MIN and INT_MAX could overflow.
  if (count > 0) {
    maxLag = source.maxLag + a;
    minLag = source.minLag + a;
  }
}

void ObjectColumnList::initPair(const ObjectColumnList& other, int32_t i, int32_t j, int32_t a,
                                IAllocator& allocator) {
  const ObjectColumnList source(other);
  lagContext = source.lagContext;
  if (!prepare(*this, source.row, 2, allocator)) return;
  setColumn(*this, 0, source.columns[i] + a, source.lags[i] + a);
  setColumn(*this, 1, source.columns[j] + a, source.lags[j] + a);
  // Computed afresh, as the source's bounds may cover columns that were not taken.
  settleLagBounds(*this);
}

void ObjectColumnList::initSelected(const ObjectColumnList& other, const IntVector& idx, int32_t a,
                                   IAllocator& allocator) {
  const ObjectColumnList source(other);
  lagContext = source.lagContext;
  if (!prepare(*this, source.row, idx.length, allocator)) return;
  for (int32_t t = 0; t < count; ++t) {
    // idx may repeat or reorder columns, but each entry must be a column of the source.
    const int32_t j = idx[t];
    setColumn(*this, t, source.columns[j] + a, source.lags[j] + a);
  }
  settleLagBounds(*this);
}

// Makes one column for each pair of source column and lag, the lag being added to any the column
// already has. For columns 0, 1 and lags -1, -2, byColumn gives 0(-1), 0(-2), 1(-1), 1(-2);
// otherwise the order is 0(-1), 1(-1), 0(-2), 1(-2).
void ObjectColumnList::initLagExpansion(const ObjectColumnList& other, const IntVector& lagList, bool byColumn,
                                        IAllocator& allocator) {
  const ObjectColumnList source(other);
  lagContext = source.lagContext;
  // Multiplied in 64 bits so that a count too large for the list is seen before it is narrowed.
  const int64_t n = int64_t{source.count} * lagList.length;
  if (n > INT_MAX) {
    *this = ObjectColumnList();
    // The reset has just cleared the context, so it is set again; the refused list is empty but
    // keeps its lag rules.
    lagContext = source.lagContext;
    matrixEngineError(kEngineSizeTooLarge);
    return;
  }
  if (!prepare(*this, source.row, static_cast<int32_t>(n), allocator)) return;
  int32_t k = 0;
  const auto add = [&](int32_t column, int32_t lag) {
    // k runs on across both loops, so columns are placed in the order in which add is called.
    setColumn(*this, k++, source.columns[column] + lag, source.lags[column] + lag);
  };
  if (byColumn) {
    for (int32_t j = 0; j < source.count; ++j) {
      for (int32_t l = 0; l < lagList.length; ++l) add(j, lagList[l]);
    }
  } else {
    for (int32_t l = 0; l < lagList.length; ++l) {
      for (int32_t j = 0; j < source.count; ++j) add(j, lagList[l]);
    }
  }
  settleLagBounds(*this);
}

void ObjectColumnList::initFromVectorLags(const ObjectDblVector& v, LagRange window) {
  lagContext = v.lagContext;
  // A reversed window gives no columns. The 64-bit difference holds even when the window spans the
  // whole integer range.
  const int64_t n = window.largest < window.smallest ? 0 : int64_t{window.largest} - window.smallest + 1;
  if (n > INT_MAX) {
    *this = ObjectColumnList();
    lagContext = v.lagContext;
    matrixEngineError(kEngineSizeTooLarge);
    return;
  }
  if (!prepare(*this, v.length, static_cast<int32_t>(n), defaultAllocator())) return;
  for (int32_t k = 0; k < count; ++k) {
    // Columns run from the largest shift down: a window of -2 to 0 gives shifts 0, -1, -2. v.data
    // already includes the observation offset, so the pointer takes the shift alone and the lag
    // takes both. The shift counts single doubles, which suits the stride of 1 set by
    // viewOfObject.
    const int32_t shift = window.largest - k;
    setColumn(*this, k, v.data + shift, v.observationOffset + shift);
  }
  settleLagBounds(*this);
}

void ObjectColumnList::assignColumns(const IndexRange& range, const ObjectColumnList& source,
                                     const IntVector* idx) {
  lagContext = source.lagContext;
  if (range.last < range.first) return;
  // source may be this list, so its pointers and lags are read from a copy while this one changes.
  const ObjectColumnList from(source);
  setColumnsFromList(from, range, idx);
  // The lags follow the pointers; a shared lag array is copied first.
  if (lags.storageBlock()->refCount.load() > 1 || lags.holdsSharedEmptyBlock()) {
    IntVector own;
    own.allocate(count);
    if (own.length != count) return;
    // Columns beyond the old lag array start with lag 0.
    for (int32_t j = 0; j < count; ++j) own[j] = j < lags.length ? lags[j] : 0;
    lags = std::move(own);
  }
  const int32_t slots = std::min(from.count, range.count());
  for (int32_t t = 0; t < slots; ++t) {
    const int64_t position = int64_t{range.first} + int64_t{t} * range.step;
    // Positions outside the list are passed over: first 2, step 3 and three slots in a list of 7
    // give 2, 5 and 8, and 8 is skipped. The position is computed in 64 bits so that it cannot
    // wrap back into range.
    if (position < 0 || position >= count) continue;
    const int32_t lag = from.lags[idx != nullptr ? (*idx)[t] : t];
    lags[static_cast<int32_t>(position)] = lag;
    // The bounds only widen here, so they still cover the lag of a column that was replaced and
    // may be wider than the lags now in the list.
    maxLag = std::max(maxLag, lag);
    minLag = std::min(minLag, lag);
  }
}

}  // namespace tamrix
