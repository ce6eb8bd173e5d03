/*
 * Converts doubles to and from the bytes that follow a record's fixed part, swapping NA for a
 * marker value on the way. Reading checks the length and position against the file before it
 * allocates the buffer, then assembles each value bit by bit, so the result does not depend on the
 * machine's byte order.
 */
#include "estimation/equation/record_values.h"

#include <cstring>

#include "runtime/error_codes.h"
#include "runtime/missing_value.h"
#include "runtime/records/disk_buffer.h"
#include "runtime/records/work_io_file.h"
#include "runtime/thread_error.h"

namespace tamrix {
namespace {

constexpr double kRecordNA = 1e-37;

bool failTrailingValues(int32_t code) {
  if (!threadErrorPending()) threadErrorSet(code);
  return false;
}

double toRecordValue(double x) { return isNA(x) ? kRecordNA : x; }
// The comparison is exact, so values merely close to the marker stay numbers.
double fromRecordValue(double x) { return x == kRecordNA ? NA : x; }

}  // namespace

std::string bytesOfValues(const std::vector<double>& values) {
  std::string bytes(values.size() * 8, '\0');
  for (size_t i = 0; i < values.size(); ++i) {
    uint64_t bits = 0;
    const double x = toRecordValue(values[i]);
    std::memcpy(&bits, &x, sizeof bits);
    // Lowest byte first: 1.0 becomes six zero bytes, then F0 and 3F.
    for (int k = 0; k < 8; ++k) bytes[8 * i + k] = static_cast<char>((bits >> (8 * k)) & 0xFF);
  }
  return bytes;
}

bool readTrailingValues(diskBuffer& record, std::vector<double>& out, int64_t expected) {
  out.clear();
  if (threadErrorPending()) return false;
  const ObjRef& ref = record.reference();
  const int64_t length = ref.trailingSize;
  if (length < 0 || length % 8 != 0) return failTrailingValues(errorcode::kRecordOverflow);
  // With 3 values expected, 16 bytes fail here because 24 are needed; a negative count skips the
  // test.
  if (expected >= 0 && length < expected * 8) return failTrailingValues(errorcode::kDamagedRecord);
  workIOFile& file = record.file();
  if (!file.holds(ref.trailingPosition(), length)) return failTrailingValues(errorcode::kDamagedRecord);
  std::vector<uint8_t> bytes(static_cast<size_t>(length));
  if (length > 0 && !file.readAt(ref.trailingPosition(), static_cast<int32_t>(length), bytes.data()))
    return false;
  const bool big = file.isBigEndian();
  out.resize(static_cast<size_t>(length / 8));
  for (size_t i = 0; i < out.size(); ++i) {
    uint64_t bits = 0;
    for (int k = 0; k < 8; ++k) {
      // In a big-endian file the lowest byte of a value is its last, so k = 0 reads offset 7.
      const uint8_t b = bytes[8 * i + (big ? 7 - k : k)];
      bits |= uint64_t{b} << (8 * k);
    }
    double x = 0.0;
    std::memcpy(&x, &bits, sizeof x);
    out[i] = fromRecordValue(x);
  }
  return true;
}

}  // namespace tamrix
