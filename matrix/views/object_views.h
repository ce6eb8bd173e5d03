#pragma once
// Views over the data of workfile objects read with a lag. They hold the
// shared empty block (the object owns its data) and stay valid only while the
// object keeps its data buffer.

#include <climits>
#include <cstdint>

#include "matrix/views/column_list.h"
#include "matrix/views/dbl_vector.h"
#include "matrix/views/int_vector.h"

namespace tamrix {

class BitVector;
class ILagContext;
class vmatrix;
struct IndexRange;
struct LagRange;

// A series or matrix object's values from an observation offset on.
class ObjectDblVector : public DblVector {
 public:
  int32_t observationOffset = 0;            // the lag by which element t is shifted
  const ILagContext* lagContext = nullptr;  // the page's lag rules; none for matrix objects

  // A view of the object's first column from observation offset on (element
  // t is observation t + offset; the length is the object's row count). The
  // context is kept only for series-type objects. The empty view for an
  // object without data.
  [[nodiscard]] static ObjectDblVector viewOfObject(const vmatrix& object, int32_t offset,
                                                    const ILagContext* context);

  // The values as an ordinary contiguous vector. At offset 0 with share set,
  // a view of the object's data itself; at offset 0 otherwise, a copy from
  // the default allocator; at any other offset a new vector whose element i
  // is NA where observation i cannot be read at the offset (outside the
  // object without a context, refused by the context with one).
  void toVector(DblVector& out, bool share) const;

  // Whether observation obs may be read at the vector's offset: the context
  // decides when there is one; otherwise a positive offset is valid below
  // length - offset and a negative one from -offset on.
  [[nodiscard]] bool isValidObservation(int32_t obs) const;

  // The range step of lag-window exclusion (lag_window.h) for this vector:
  // the window moves by the observation offset and is tested against the
  // lag context, or against the vector's length without one.
  int32_t excludeIndicesOutsideLagRange(IntVector& out, const IntVector& in, LagRange window,
                                        int32_t mode) const;
};

// Series columns read with a lag each.
//
// Column pointers already include their lag: row t of a column is the
// series at observation t + lag. Every constructor sets the largest and
// smallest lag over its columns; a list without columns keeps INT_MIN and
// INT_MAX. The lags take their storage from the given allocator, the pointer
// array from the default allocator; the object data are never owned.
class ObjectColumnList : public ColumnList {
 public:
  IntVector lags;  // one per column
  int32_t maxLag = INT_MIN;
  int32_t minLag = INT_MAX;
  const ILagContext* lagContext = nullptr;
  // Optional: bit t set when page observation t is missing in some column's
  // series (unlagged page positions). NA screening consults it instead of
  // the column data; the list does not own it.
  const BitVector* naMask = nullptr;

  // Room for `columns` columns of `rows` rows: null pointers, zero lags
  // (from the allocator), no lag bounds (INT_MIN, INT_MAX), no NA mask; the
  // empty list after error 1 or 2.
  void initEmpty(int32_t rows, int32_t columns, IAllocator& allocator = defaultAllocator());
  // The same view of other's columns, sharing both blocks.
  void initCopy(const ObjectColumnList& other);
  // A new list with first's rows and its columns followed by second's, each
  // with its lag; the lag bounds cover both, the NA mask is second's.
  static void concatenate(ObjectColumnList& out, const ObjectColumnList& first, const ObjectColumnList& second);
  // NA screening of an observation list (marking with mode nonzero,
  // compacting with 0, as index_lists.h): flag 0 drops every observation
  // that is NA in some column within the window, a nonzero flag those that
  // are not. With an NA mask the mask is read over the window widened by
  // the lag bounds; otherwise the lagged column data over the window itself.
  // The range step comes first: every position read must lie inside the
  // columns. Returns how many it dropped.
  static int32_t maskIndicesByNA(IntVector& out, const IntVector& in, int32_t flag, const ObjectColumnList& list,
                                 LagRange window, int32_t mode);
  // maskIndicesByNA with flag 0 in place, then the column-data step of
  // lag_window.h with the same window; the sum of both counts.
  static int32_t excludeNAObservations(IntVector& indices, const ObjectColumnList& list, LagRange window,
                                       int32_t mode);

  // The object's columns: a group's member lags (its column pointers include
  // them), 0 for other objects; the context as given.
  void initFromObject(vmatrix& object, const ILagContext* context,
                      IAllocator& allocator = defaultAllocator());
  // The object's columns moved by a rows, lags a + member lag (a for objects
  // other than groups). The context stays for groups and for series-type
  // objects, and is dropped for matrix objects.
  void initFromMatrixObject(vmatrix& object, int32_t a, const ILagContext* context,
                            IAllocator& allocator = defaultAllocator());
  // Other's columns moved by a rows, their lags + a.
  void initShiftedCopy(const ObjectColumnList& other, int32_t a, IAllocator& allocator = defaultAllocator());
  // Columns i and j of other moved by a.
  void initPair(const ObjectColumnList& other, int32_t i, int32_t j, int32_t a,
                IAllocator& allocator = defaultAllocator());
  // The listed columns of other moved by a, in list order.
  void initSelected(const ObjectColumnList& other, const IntVector& idx, int32_t a,
                    IAllocator& allocator = defaultAllocator());
  // One column per (column, lag) pair moved by the lag: with byColumn the
  // lags of column 0 first, then those of column 1 ...; without it every
  // column at the first lag, then every column at the second ...
  void initLagExpansion(const ObjectColumnList& other, const IntVector& lagList, bool byColumn,
                        IAllocator& allocator = defaultAllocator());
  // v moved by window.largest, window.largest - 1, ... window.smallest (no
  // column when largest < smallest), lags v's offset + those; v's context.
  void initFromVectorLags(const ObjectDblVector& v, LagRange window);
  // Copies the source's column pointers (ColumnList::setColumnsFromList) and
  // their lags into the target range, widens the largest and smallest lag
  // and takes the source's context.
  void assignColumns(const IndexRange& range, const ObjectColumnList& source, const IntVector* idx);

  // Lag 0 is always valid; the context decides when there is one; otherwise a
  // positive lag is valid for obs < row field - lag and a negative one for obs >= -lag.
  [[nodiscard]] bool isValidLag(int32_t obs, int32_t lag) const;

  // Whether any column holds a NaN at row r (an infinity does not count).
  [[nodiscard]] bool rowHasNaN(int32_t r) const;
  // Columns first..first + count - 1 with their lags, sharing both blocks;
  // the largest and smallest lag are those of the chosen columns.
  [[nodiscard]] ObjectColumnList columnRange(const IndexRange& range) const;
  // Whether the missing values of the columns line up at every listed
  // observation: all NA or none where every lag reaches inside the page,
  // and NA in every readable column where some lag reaches outside it.
  [[nodiscard]] bool hasAlignedNAs(const IntVector& observations) const;
  // One code per observation (the listed ones, or 0..rows-1): 1 when the
  // observation is not usable, else -m for the m consecutive usable
  // observations just before it, m at most -limit (limit <= 0). Usable means
  // every lag reaches inside the page there and no column is NaN.
  void usableRunLengths(IntVector& out, const IntVector* observations, int32_t limit) const;
};

}  // namespace tamrix
