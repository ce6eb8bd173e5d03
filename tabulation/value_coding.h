#pragma once
// The coding of a key's values into small integer codes, one per distinct
// value, which lets a sort group equal values by counting instead of by
// comparison. The coder itself belongs to the foreign data import (its hash
// tables); it is installed here at start-up. Without one, keys are added by
// comparison.

#include <cstdint>
#include <span>

namespace tamrix {

// The values of a key, read through the entry number: numbers[e], or the
// fixed-width text at texts + width*e (ending at its first NUL or after the
// width). Exactly one of numbers and texts is set.
struct CodingKey {
  const double* numbers = nullptr;
  const char* texts = nullptr;
  int32_t width = 0;
};

class DistinctValueCoder {
 public:
  virtual ~DistinctValueCoder() = default;
  // Gives codes[i] the code of the value of entry entries[i]: codes count
  // from 0 in order of first appearance, equal values (all NaN alike, 0 and
  // -0 alike, texts byte for byte) sharing one. Returns the number of codes,
  // or -1 when there would be more than `limit` (limit <= 0: no limit).
  // `codes` may be null to count only.
  virtual int32_t codeDistinctValues(const CodingKey& key, std::span<const int32_t> entries, int32_t limit,
                                     int32_t* codes) = 0;
  // Splits the tie runs of a sort (order and break levels of n positions)
  // so that the entries of equal codes (codes[p] for position p, 0 .. G-1)
  // are adjacent; returns the number of runs after it, -1 on failure.
  virtual int32_t groupOrderByCodes(int32_t n, int32_t* order, int8_t* levels, const int32_t* codes,
                                    int32_t G) = 0;
};

// The installed coder, null when none; install returns the one it replaces.
DistinctValueCoder* distinctValueCoder();
DistinctValueCoder* installDistinctValueCoder(DistinctValueCoder* coder);

}  // namespace tamrix
