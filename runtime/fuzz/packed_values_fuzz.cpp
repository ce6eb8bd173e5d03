// Packed value blocks as workfile records hold them: any bytes unpacked as
// numbers or texts for any count, and values packed and unpacked again.
// Oracles: a block either reads whole or fails with error 47 and NA (zero
// bytes) everywhere; nothing outside the output is written; a packed block
// reads back as what was packed.

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <span>
#include <string>
#include <vector>

#include "platform/testing/fuzz_support.h"
#include "runtime/missing_value.h"
#include "runtime/packed_values.h"
#include "runtime/thread_error.h"

namespace {

// Counted in elements: 64 bytes on each side of the doubles, 8 bytes on each side of the texts.
constexpr size_t kGuard = 8;

// The block need not be valid. The thread's error code must be 0 on entry, because the result is
// checked against it.
void unpackAny(std::span<const uint8_t> block, int32_t n) {
  std::vector<double> buffer(static_cast<size_t>(n) + 2 * kGuard, -7.0);
  const std::span<double> out(buffer.data() + kGuard, static_cast<size_t>(n));
  const bool ok = tamrix::unpackNumbers(block, out);
  for (size_t i = 0; i < kGuard; ++i) {
    if (buffer[i] != -7.0 || buffer[buffer.size() - 1 - i] != -7.0) std::abort();
  }
  // Success with an error code set, or failure without one, are both wrong.
  if (ok != (tamrix::currentThreadErrorCode() == 0)) std::abort();
  if (!ok) {
    for (const double v : out) {
      if (!tamrix::isNA(v)) std::abort();
    }
  }
  // A refusal is an expected outcome here. Left in place, its code would make the next successful
  // unpack look like a mismatch, and one input can unpack several times.
  tamrix::threadErrorClear();
}

void unpackTextsAny(std::span<const uint8_t> block, int32_t width, int32_t n) {
  // Widened before multiplying; the largest direct case, 40 by 4095, is 163,800 bytes.
  const size_t bytes = static_cast<size_t>(width) * static_cast<size_t>(n);
  std::vector<char> buffer(bytes + 2 * kGuard, 'g');
  const bool ok = tamrix::unpackTexts(block, buffer.data() + kGuard, width, n);
  for (size_t i = 0; i < kGuard; ++i) {
    if (buffer[i] != 'g' || buffer[buffer.size() - 1 - i] != 'g') std::abort();
  }
  // Texts have no NA, so a refused block must leave zero bytes throughout the output.
  if (!ok) {
    for (size_t i = 0; i < bytes; ++i) {
      if (buffer[kGuard + i] != 0) std::abort();
    }
  }
  tamrix::threadErrorClear();
}

void roundTripNumbers(const std::vector<double>& values) {
  const auto n = static_cast<int32_t>(values.size());
  std::vector<uint8_t> block(static_cast<size_t>(tamrix::packedNumbersCapacity(n)));
  const int32_t size = tamrix::packNumbers(values, block);
  // A negative size means the values were not packed, which leaves nothing to compare.
  if (size < 0) return;
  // Cut from the full capacity to the bytes written, so the reader gets no spare bytes behind the
  // block.
  block.resize(static_cast<size_t>(size));
  std::vector<double> back(values.size());
  if (!tamrix::unpackNumbers(block, back)) std::abort();
  // In the scaled form NaN and infinities must come back as NA and a zero may lose its sign. All
  // other values, and the whole of an unscaled block, must match bit for bit.
  const bool scaled = (block[3] & 0x40) == 0;
  for (size_t i = 0; i < values.size(); ++i) {
    const double v = values[i];
    if (scaled && !std::isfinite(v)) {
      if (!tamrix::isNA(back[i])) std::abort();
    } else if (scaled && v == 0) {
      if (back[i] != 0) std::abort();
    } else if (std::memcmp(&back[i], &v, sizeof v) != 0) {
      std::abort();
    }
  }
  // The same block for any other count is refused or reads whole.
  for (const int32_t other : {n - 1, n + 1, 2 * n}) {
    // With no values the first count is -1, which would turn into an enormous size_t.
    if (other >= 0) unpackAny(block, other);
  }
}

// The width must be at least 1, as it divides the byte count, and the values must fill whole
// fields.
void roundTripTexts(const std::vector<char>& values, int32_t width) {
  const auto n = static_cast<int32_t>(values.size() / static_cast<size_t>(width));
  std::vector<uint8_t> block(static_cast<size_t>(tamrix::packedTextsCapacity(width, n)));
  const int32_t size = tamrix::packTexts(values.data(), width, n, block);
  if (size < 0) return;
  block.resize(static_cast<size_t>(size));
  // The x filling exposes bytes that the reader leaves unwritten, as the padding must be zero.
  std::vector<char> back(values.size(), 'x');
  if (!tamrix::unpackTexts(block, back.data(), width, n)) std::abort();
  for (int32_t i = 0; i < n; ++i) {
    const char* a = values.data() + static_cast<size_t>(i) * static_cast<size_t>(width);
    const char* b = back.data() + static_cast<size_t>(i) * static_cast<size_t>(width);
    // A text may fill its field without a closing zero. Bytes after the first zero are not kept:
    // with width 4, a, b, 0, c must come back as a, b, 0, 0.
    const size_t length = strnlen(a, static_cast<size_t>(width));
    if (std::memcmp(a, b, length) != 0) std::abort();
    for (size_t k = length; k < static_cast<size_t>(width); ++k) {
      if (b[k] != 0) std::abort();
    }
  }
  unpackTextsAny(block, width, n + 1);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  tamrix::fuzzing::beginInput();
  tamrix::fuzzing::FuzzInput in(data, size);
  const uint8_t mode = in.byte();
  const auto n = static_cast<int32_t>(in.below(4096));
  // The added 1 gives widths of 1 to 40 and keeps the divisions by it defined.
  const auto width = static_cast<int32_t>(in.below(40)) + 1;
  const std::string_view rest = in.rest();
  const std::span<const uint8_t> block(reinterpret_cast<const uint8_t*>(rest.data()), rest.size());

  switch (mode % 4) {
    case 0: unpackAny(block, n); break;
    case 1: unpackTextsAny(block, width, n); break;
    case 2: {
      // Values from the bytes: a small alphabet of doubles so that runs, a
      // dictionary and short decimals all come up.
      std::vector<double> values;
      double alphabet[16];
      for (size_t i = 0; i < 16; ++i) {
        double v = 0;
        // The first 128 bytes supply the 16 doubles, and a slot without its full 8 bytes stays 0:
        // from 20 bytes, slots 0 and 1 are read.
        if (8 * (i + 1) <= rest.size()) std::memcpy(&v, rest.data() + 8 * i, sizeof v);
        // Slots 0, 4, 8 and 12 become short decimals, 1.23456 turning into 1.23.
        alphabet[i] = (i % 4 == 0) ? std::round(v * 100) / 100 : v;
        if (i == 15) alphabet[i] = tamrix::NA;
      }
      for (size_t i = std::min<size_t>(128, rest.size()); i < rest.size(); ++i) {
        // One value per byte, chosen by its low four bits: 0x2F picks slot 15, which is NA.
        values.push_back(alphabet[static_cast<uint8_t>(rest[i]) % 16]);
      }
      roundTripNumbers(values);
      break;
    }
    default: {
      std::vector<char> values(rest.begin(), rest.end());
      // Drops an incomplete last field: 10 bytes at width 4 leave 8, two texts.
      values.resize(values.size() / static_cast<size_t>(width) * static_cast<size_t>(width));
      roundTripTexts(values, width);
      break;
    }
  }
  return 0;
}
