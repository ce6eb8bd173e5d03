#pragma once
// Views over the data of workfile objects read with a lag. They hold the
// shared empty block (the object owns its data) and stay valid only while the
// object keeps its data buffer.

#include <cstdint>

#include "matrix/views/column_list.h"
#include "matrix/views/dbl_vector.h"
#include "matrix/views/int_vector.h"

namespace tamrix {

class ILagContext;
struct IndexRange;
struct LagRange;

// A series or matrix object's values from an observation offset on.
class ObjectDblVector : public DblVector {
 public:
  int32_t observationOffset = 0;            // the lag by which element t is shifted
  const ILagContext* lagContext = nullptr;  // the page's lag rules; none for matrix objects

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
class ObjectColumnList : public ColumnList {
 public:
  IntVector lags;  // one per column
  int32_t maxLag = 0;
  int32_t minLag = 0;
  const ILagContext* lagContext = nullptr;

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
