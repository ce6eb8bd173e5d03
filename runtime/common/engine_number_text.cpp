#include "runtime/common/engine_number_text.h"

#include "runtime/dates/date_arithmetic.h"
#include "runtime/missing_value.h"
#include "runtime/number_scan.h"

namespace tamrix {
namespace {

NumberSpec specOf(char letter, int32_t flags, int32_t precision, int32_t width) {
  NumberSpec spec;
  spec.conversion = letter;
  spec.flags = flags & 0xFFFF;
  spec.precision = precision < 0 ? kAnyPrecision : precision;
  spec.width = width < 0 ? 0 : width;
  return spec;
}

}  // namespace

int32_t scan_number_with_format(double& out, const char* text, int32_t length, char letter, int32_t flags,
                                int32_t precision) {
  out = NA;
  if (text == nullptr || length <= 0) return 0;
  int32_t used = 0;
  double value = NA;
  const int32_t status =
      scanNumberBySpec(specOf(letter, flags, precision, 0), text, length, &used, &value, nullptr);
  if (status != kScanNumber || used <= 0) return 0;
  out = value;
  return used;
}

int32_t format_number_with_format(char* buffer, int32_t capacity, double x, char letter, int32_t flags,
                                  int32_t precision, int32_t width) {
  if (buffer == nullptr || capacity <= 0) return 0;
  int32_t length = 0;
  const int32_t status =
      formatNumberBySpec(x, specOf(letter, flags, precision, width), buffer, capacity, nullptr, &length);
  if (status != kFormatDone && status != kFormatFewerDigits) {
    buffer[0] = '\0';
    return 0;
  }
  return length;
}

NumberSpec number_format_from_text(const char* text) {
  NumberSpec spec;
  spec.fromText(text);
  return spec;
}

double engine_date_difference(DatePair date, DatePair other, int32_t unit, int32_t option, int32_t* status) {
  if (status != nullptr) *status = 0;
  if (unit == dateunit::kNone || date.isNA() || other.isNA()) return NA;
  double result = NA;
  bool weekend = false;
  if (!unitsBetweenDatesReal(result, date, other, unit, option, &weekend)) return NA;
  if (status != nullptr) *status = weekend ? 1 : 0;
  return result;
}

}  // namespace tamrix
