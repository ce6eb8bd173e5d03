/*
 * Supplies the fallback answers of the matrix interface and the non-virtual helpers built on it. A
 * class that overrides neither its counts, its column pointers nor its element address sets the
 * thread's error and yields zero or null. The helpers reach elements through the virtual
 * elementAddress, and turn a null address into NA or a stopped copy.
 */
#include "runtime/vmatrix.h"

#include <string>

#include "runtime/error_codes.h"
#include "runtime/missing_value.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"
#include "runtime/thread_state.h"

namespace tamrix {

double* const* vmatrix::columnPointers(int32_t /*rowOffset*/) {
  threadErrorSet(errorcode::kInternalFault);
  return nullptr;
}

double* const* vmatrix::buildColumnPointers(int32_t /*rowOffset*/) {
  threadErrorSet(errorcode::kInternalFault);
  return nullptr;
}

int32_t vmatrix::columnCount() const {
  threadErrorSet(errorcode::kInternalFault);
  return 0;
}

int32_t vmatrix::rowCount() const {
  threadErrorSet(errorcode::kInternalFault);
  return 0;
}

bool vmatrix::isValidIndex(int32_t /*column*/, int32_t /*row*/, bool report) const {
  if (report) threadErrorSet(errorcode::kMatrixIndexOutOfRange);
  return false;
}

vstring& vmatrix::columnLabel(int32_t column) const {
  vstring& label = nextTempString().assignChar('C');
  // Widened before the addition, so the largest column number cannot overflow; column 0 gives
  // "C1".
  return label.appendChars(std::to_string(int64_t{column} + 1).c_str());
}

vstring& vmatrix::columnHeader(int32_t column, bool /*plainName*/) const { return columnLabel(column); }

double* vmatrix::elementAddress(int32_t /*column*/, int32_t /*row*/) const {
  threadErrorSet(errorcode::kInternalFault);
  return nullptr;
}

double vmatrix::elementValue(int32_t column, int32_t row) const {
  // A pending error answers NA before the address is asked for; valueAt skips this test.
  if (threadErrorPending()) return NA;
  const double* p = elementAddress(column, row);
  return p == nullptr ? NA : *p;
}

double vmatrix::valueAt(int32_t column, int32_t row) const {
  const double* p = elementAddress(column, row);
  return p == nullptr ? NA : *p;
}

void vmatrix::copyColumnRange(const vmatrix& source, int32_t first, int32_t last, int32_t targetColumn,
                              int32_t sourceColumn, int32_t lag) {
  if (threadErrorPending()) return;
  // Worked out in 64 bits, so extreme rows and lags cannot wrap past the range check. With first
  // 5, last 9, lag 2 and origins 1 (target) and 3 (source), rows 3 to 9 go from source 0..6 to
  // target 2..8.
  const int64_t start = int64_t{first} - lag;
  const int64_t targetStart = start - rowOrigin();
  const int64_t sourceStart = start - source.rowOrigin();
  const int64_t targetEnd = int64_t{last} - rowOrigin();
  const int64_t sourceEnd = int64_t{last} - source.rowOrigin();
  const bool columnsExist = targetColumn >= 0 && targetColumn < columnCount() && sourceColumn >= 0 &&
                            sourceColumn < source.columnCount();
  if (!columnsExist || targetStart < 0 || sourceStart < 0 || targetEnd >= rowCount() ||
      sourceEnd >= source.rowCount()) {
    threadErrorSet(kMatrixSizeError);
    return;
  }
  for (int64_t k = 0; k <= targetEnd - targetStart; ++k) {
    const double* from = source.elementAddress(sourceColumn, static_cast<int32_t>(sourceStart + k));
    double* to = elementAddress(targetColumn, static_cast<int32_t>(targetStart + k));
    // Rows copied before a null address stay copied.
    if (from == nullptr || to == nullptr) return;
    *to = *from;
  }
}

}  // namespace tamrix
