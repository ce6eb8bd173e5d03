// Number texts as users and files give them: the scanner of every number
// form, the integer and fraction readers, the lenient readers, and the
// formatter under any number specification. Oracles: the formatter never
// writes beyond the room it is given, and any double written with 17
// digits reads back as itself.

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/testing/fuzz_support.h"
#include "runtime/number_format.h"
#include "runtime/number_scan.h"
#include "runtime/text/number_text.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_number_text.h"

namespace {

using tamrix::NumberSpec;
using tamrix::fuzzing::FuzzInput;

// Draws are made in a fixed order, so a stored input keeps its meaning only while that order
// stays. Flags take any 16 bits, undefined combinations included.
NumberSpec specFrom(FuzzInput& in) {
  static constexpr char kLetters[] = "fegzcspibohrFEGZCSPIBOHRq";
  NumberSpec spec;
  // The minus one leaves out the terminating zero of the literal.
  spec.conversion = kLetters[in.below(sizeof kLetters - 1)];
  static constexpr char kModes[] = {0, '<', '='};
  spec.widthMode = kModes[in.below(3)];
  spec.flags = in.u16();
  const uint8_t width = in.byte();
  // Bytes 0 to 249 are the width itself; the six above them fetch a full 32-bit number, so huge
  // and negative widths come up too.
  spec.width = width < 250 ? width : in.i32();
  const uint8_t precision = in.byte();
  // Bytes 0 to 199 give -20 to 179, so byte 37 gives 17; 200 to 249 ask for any precision, and the
  // rest fetch any 32-bit number.
  spec.precision = precision < 200 ? precision - 20 : (precision < 250 ? tamrix::kAnyPrecision : in.i32());
  return spec;
}

// Formats into a buffer with guard bytes on both sides; the formatter must
// not touch them.
void formatGuarded(double value, const NumberSpec& spec, int32_t capacity) {
  constexpr size_t kGuard = 16;
  // A capacity of 0 is allowed and leaves just the two guards, 32 bytes.
  std::vector<char> buffer(static_cast<size_t>(capacity) + 2 * kGuard, '\x5A');
  // Starting at -1 makes a formatter that never stores the length fail the range check below.
  int32_t length = -1;
  int32_t detail = -1;
  (void)tamrix::formatNumberBySpec(value, spec, buffer.data() + kGuard, capacity, &detail, &length);
  if (length < 0 || length > capacity) std::abort();
  for (size_t i = 0; i < kGuard; ++i) {
    if (buffer[i] != '\x5A' || buffer[buffer.size() - 1 - i] != '\x5A') std::abort();
  }
}

// Seventeen significant digits tell any two finite doubles apart, so the scanner has to give back
// the same bits. NaN and infinities have no digits and are left out.
void checkRoundTrip(double value) {
  if (!std::isfinite(value)) return;
  NumberSpec write;
  write.conversion = 'g';
  write.precision = 17;
  char text[40];
  int32_t length = 0;
  // A 17-digit text with an exponent needs about 24 characters (sign, digits, point, e, exponent
  // sign, three digits), so running out of 39 is a failure.
  if (tamrix::formatNumberBySpec(value, write, text, 39, nullptr, &length) != tamrix::kFormatDone)
    std::abort();
  NumberSpec read;
  read.conversion = 'g';
  double back = 0;
  if (tamrix::scanNumberBySpec(read, text, length, nullptr, &back, nullptr) != tamrix::kScanNumber)
    std::abort();
  // Comparing bits catches an error in the last place; zeros are excepted, since the sign of -0.0
  // may be lost.
  if (std::memcmp(&back, &value, sizeof value) != 0 && !(back == 0 && value == 0)) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  tamrix::fuzzing::beginInput();
  FuzzInput in(data, size);
  const NumberSpec spec = specFrom(in);
  const int32_t capacity = static_cast<int32_t>(in.below(1200));
  const double raw = in.f64();
  const float code = static_cast<float>(in.f64());
  const int32_t digitsCode = in.i32();
  const std::string text = in.text();
  const auto length = static_cast<int32_t>(text.size());

  int32_t used = -1;
  double value = 0;
  int32_t error = 0;
  (void)tamrix::scanNumberBySpec(spec, text.c_str(), length, &used, &value, &error);
  if (used < 0 || used > length) std::abort();
  (void)tamrix::scanNumberBySpec(spec, text.c_str(), -1, nullptr, &value, &error);

  uint32_t whole = 0;
  int32_t signedValue = 0;
  // Bases run from 0 to 39, past 36, where digits and letters run out.
  const int32_t base = static_cast<int32_t>(in.below(40));
  (void)tamrix::scanUnsigned(whole, text.c_str(), length, base, spec.flags);
  (void)tamrix::scanInteger(signedValue, text.c_str(), length, base, spec.flags);
  int32_t fractionUsed = 0;
  (void)tamrix::scanFraction(text.c_str(), length, &fractionUsed);
  int32_t roman = 0;
  (void)tamrix::fromRoman(text.c_str(), length, roman);
  const tamrix::vstring asString(text.c_str());
  (void)asString.parseNumberLenient();
  (void)asString.isNumericText();
  tamrix::vstring rest(text.c_str());
  (void)tamrix::takeLeadingNumber(rest);
  (void)tamrix::parseTimeStamp(text.c_str());

  // Both scans store into the same variable, so the second one, called with length -1, has the
  // last word on what is formatted here. The remainder keeps its sign, so formatFixed gets -39 to
  // 39 digits.
  for (const double v : {value, raw}) {
    formatGuarded(v, spec, capacity);
    checkRoundTrip(v);
    (void)tamrix::formatNumber(v, code, spec.flags);
    (void)tamrix::formatDecimals(v, digitsCode, spec.flags);
    (void)tamrix::formatFixed(v, digitsCode % 40);
  }
  return 0;
}
