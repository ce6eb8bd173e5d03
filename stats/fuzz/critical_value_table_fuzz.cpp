// The coefficient file's reader over any bytes: bytes 0..2 choose the
// block's codes (out of range too), byte 3 whether the rest is padded with
// zeros to the file's size, so that short seeds reach the block's parsing.
// The reader may only refuse with error 47 or 500 and never reads past the
// bytes it was given.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "platform/testing/fuzz_support.h"
#include "runtime/thread_error.h"
#include "stats/unitroot/critical_value_table.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace tamrix;
  fuzzing::beginInput();
  if (size < 4) return 0;
  const int32_t n = static_cast<int8_t>(data[0]) % 14;
  const int32_t s = data[1] % 4;
  const int32_t d = data[2] % 6;
  std::vector<unsigned char> bytes(data + 4, data + size);
  if ((data[3] & 1) != 0 && bytes.size() < kCriticalValueFileSize) bytes.resize(kCriticalValueFileSize, 0);
  CriticalValueBlock block;
  const int32_t rc = parseCriticalValueTable(bytes.data(), bytes.size(), "urctab.bin", n, s, d, block);
  if (rc != 0 && currentThreadErrorCode() != 47 && currentThreadErrorCode() != 500) std::abort();
  if (rc == 0) {
    // Success only for a whole file whose block header agrees with its width.
    const int32_t b = 8 * (n - 1) + 4 * (s - 1) + (d - 1);
    const int32_t width = criticalValueColumnOffset(b + 1) - criticalValueColumnOffset(b);
    if (threadErrorPending() || bytes.size() != kCriticalValueFileSize ||
        criticalValueCoefficientCount(block.modelCode) + 1 != width) {
      std::abort();
    }
  }
  threadErrorClear();
  return 0;
}
