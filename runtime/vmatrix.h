#pragma once
// The matrix access interface: how every matrix-like thing (matrix objects,
// series, groups, arrays of doubles) is read and written by the algebra, the
// statistics and the evaluator without knowing its class. Elements are
// doubles addressed by column and row from 0; a thing keeps them column by
// column and can hand out the start of every column. The plain interface
// answers its counts and column pointers with error 200 and nothing, so a
// class that forgets one shows up at once.

#include <cstdint>

#include "runtime/error_codes.h"

namespace tamrix {

class vstring;

// Errors of matrix access.
inline constexpr int32_t kMatrixSizeError = errorcode::kMatrixSize;
inline constexpr int32_t kInvalidIndexFor = 132;
inline constexpr int32_t kBadArgumentToFunction = 156;

// The matrix access interface of every matrix-like thing.
class vmatrix {
 public:
  vmatrix() = default;
  vmatrix(const vmatrix&) = delete;
  vmatrix& operator=(const vmatrix&) = delete;
  virtual ~vmatrix() = default;

  // The start of every column, entry j being the address of the element of
  // column j at `rowOffset`; the cached array for offset 0 when there is one.
  // Null (error 200) for things without column pointers.
  virtual double* const* columnPointers(int32_t rowOffset);
  // Builds that array again and caches it for offset 0 (any other offset
  // clears the cache).
  virtual double* const* buildColumnPointers(int32_t rowOffset);
  virtual int32_t columnCount() const;
  virtual int32_t rowCount() const;
  // Whether the element exists; with report, a missing one is error 119.
  virtual bool isValidIndex(int32_t column, int32_t row, bool report) const;
  // The smallest and largest observation offset of the columns: the lags
  // and leads of a group's members, 0 for everything else.
  virtual int32_t smallestColumnOffset() const { return 0; }
  virtual int32_t largestColumnOffset() const { return 0; }
  // The row the first stored element of each column stands for.
  virtual int32_t rowOrigin() const { return 0; }
  // The observation offset (lag) of column j.
  virtual int32_t columnOffset(int32_t /*column*/) const { return 0; }
  // "C" followed by j + 1, a temporary.
  virtual vstring& columnLabel(int32_t column) const;
  // The heading of column j: columnLabel unless the class has a better one.
  virtual vstring& columnHeader(int32_t column, bool plainName) const;
  // The address of an element; null (error 200) in the plain interface.
  virtual double* elementAddress(int32_t column, int32_t row) const;

  // The value of an element; NA while an error is pending or when there is
  // no such element.
  double elementValue(int32_t column, int32_t row) const;
  // The value at the element's address; NA when there is no such element.
  double valueAt(int32_t column, int32_t row) const;
  // Copies rows first - lag .. last of the source's column into the same
  // rows of this thing's column (each side's row origin taken off). A column
  // that does not exist, or a row outside either side, is error 19 and
  // nothing is copied.
  void copyColumnRange(const vmatrix& source, int32_t first, int32_t last, int32_t targetColumn,
                       int32_t sourceColumn, int32_t lag);
};

}  // namespace tamrix
