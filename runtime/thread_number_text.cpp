/*
 * Turns one number into text in the calling thread's numberText and returns a pointer to it, so
 * the next call on the same thread overwrites the earlier result. Both entry points answer NA
 * first, then translate their code into a NumberSpec that a shared helper hands to
 * formatNumberBySpec. Codes that name no form, and values the formatter rejects, come back as a
 * run of "#".
 */
#include "runtime/thread_number_text.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

#include "runtime/missing_value.h"
#include "runtime/number_format.h"
#include "runtime/thread_state.h"

namespace tamrix {
namespace {

// Copies `text` into numberText.
const char* intoNumberText(const char* text, int32_t n) {
  char* out = threadBlock().numberText;
  n = std::min(n, kNumberTextCapacity);
  std::memcpy(out, text, static_cast<size_t>(n));
  // The terminator may land at index kNumberTextCapacity, so the buffer needs one byte beyond that
  // capacity.
  out[n] = '\0';
  return out;
}

// The text of a value that could not be formatted: "#" repeated n times.
const char* failedNumberText(int32_t n) {
  char* out = threadBlock().numberText;
  n = std::clamp(n, 0, kNumberTextCapacity);
  std::memset(out, '#', static_cast<size_t>(n));
  out[n] = '\0';
  return out;
}

const char* formatIntoNumberText(double value, const NumberSpec& spec) {
  char* out = threadBlock().numberText;
  const int32_t status = formatNumberBySpec(value, spec, out, kNumberTextCapacity);
  if (status != kFormatDone && status != kFormatFewerDigits) {
    // Widened to 64 bits because precision can be INT32_MAX, where adding 1 would overflow;
    // precision 2 gives "###".
    return failedNumberText(static_cast<int32_t>(std::min<int64_t>(int64_t{spec.precision} + 1, INT32_MAX)));
  }
  return out;
}

}  // namespace

const char* formatNumber(double value, float spec, int32_t flags) {
  if (isNA(value)) return intoNumberText(kNAText, 3);
  if (spec == 0.0f) {
    char text[kNumberTextCapacity + 2];
    const auto result =
        std::to_chars(text, text + kNumberTextCapacity, value, std::chars_format::general, 12);
    // to_chars writes no terminator, so the length comes from its end pointer.
    return intoNumberText(text, static_cast<int32_t>(result.ptr - text));
  }
  // A code that is no number, or a digits code beyond any count, names no form.
  if (!std::isfinite(spec) || spec <= -2147483648.0f) return failedNumberText(kNumberTextCapacity);
  // The cast drops any fraction: -3.7 becomes -3.
  if (spec < 0.0f) return formatDecimals(value, static_cast<int32_t>(spec), 0);
  NumberSpec numberSpec;
  numberSpec.widthMode = 0;
  numberSpec.flags = flags | numflag::kBlankSign;
  if (spec > 1.0f) {
    const double whole = std::floor(static_cast<double>(spec));
    numberSpec.conversion = 'f';
    numberSpec.width = static_cast<int32_t>(std::min(whole, 1e6));
    // The small addend offsets single-precision error: 8.2 is stored just below 8.2, giving
    // 1.999998, which would truncate to 1 instead of 2.
    numberSpec.precision = static_cast<int32_t>((static_cast<double>(spec) - whole) * 10 + 0.001);
  } else {
    numberSpec.conversion = 'E';
    // The factor slightly above 100 does the same: 0.06 yields 6, not 5.
    numberSpec.precision = static_cast<int32_t>(static_cast<double>(spec) * 100.001);
  }
  return formatIntoNumberText(value, numberSpec);
}

const char* formatDecimals(double value, int32_t decimals, int32_t flags) {
  if (isNA(value)) return intoNumberText(kNAText, 3);
  // The lowest code has no count of the same size to stand for.
  if (decimals == std::numeric_limits<int32_t>::min()) return failedNumberText(kNumberTextCapacity);
  NumberSpec spec;
  spec.flags = flags | numflag::kBlankSign;
  if (decimals < -999) {
    spec.conversion = 'e';
    // -1003 gives 3 decimals; negating is safe because the lowest integer has already returned.
    spec.precision = -decimals - 1000;
  } else if (decimals < 0) {
    spec.conversion = 'c';
    spec.precision = -decimals;
  } else {
    spec.conversion = 'f';
    spec.precision = decimals;
  }
  return formatIntoNumberText(value, spec);
}

}  // namespace tamrix
