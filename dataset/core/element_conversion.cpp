/*
 * Converts one value between two field layouts through a common form for its class: numbers
 * through a double, dates through a pair of day and milliseconds, texts by direct copy.
 * convertElement is the entry: it compares the type classes, hands a valid value to the converter
 * of its class, and then writes a missing or clamped form according to the state that came in or
 * that the converter left. Results tell how a conversion went, states tell what the destination
 * holds. Apart from this, analyzeDoubleForFormat gathers bounds and an exponent over a column of
 * doubles, in the form selectDefaultNumberFormat takes to choose a type.
 */
#include "dataset/core/element_conversion.h"

#include <algorithm>
#include <bit>
#include <cfloat>
#include <cmath>
#include <cstring>

#include "dataset/core/float_formats.h"
#include "dataset/core/wide_integer.h"
#include "runtime/dates/date_numbers.h"
#include "runtime/dates/date_pair.h"
#include "runtime/dates/date_text.h"
#include "runtime/missing_value.h"
#include "runtime/number_format.h"
#include "runtime/number_scan.h"
#include "runtime/packed_values.h"

namespace tamrix::dataset {
namespace {

// Numbers are copied between memory and variables without swapping bytes, so the layouts hold only
// on such a machine.
static_assert(std::endian::native == std::endian::little, "values are held as little-endian words");

// A NaN in IEEE single precision, kept as bits so that it is stored exactly, without a conversion
// from double.
constexpr uint32_t kFloatMissingBits = 0xFFC00000u;
constexpr int32_t kNumericMagnitudeWords = 4;

// A negative width counts as 0, so that it never turns into a huge size_t in the copies and fills
// below.
int32_t widthOf(const DsFieldDescriptor& d) { return std::max(d.width, 0); }

template <class T>
T load(const void* p) {
  // Copied by bytes because a value may lie at any address in a caller's buffer, where a direct
  // read through a typed pointer could be misaligned.
  T v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

template <class T>
void store(void* p, T v) {
  std::memcpy(p, &v, sizeof v);
}

// Stops at n, so a text that fills its whole field needs no NUL.
int32_t textLength(const char* s, int32_t n) {
  return static_cast<int32_t>(strnlen(s, static_cast<size_t>(n)));
}

int32_t withoutTrailingBlanks(const char* s, int32_t n) {
  while (n > 0 && s[n - 1] == ' ') --n;
  return n;
}

bool isFixedText(int32_t type) { return type == DsTypeChar || type == DsTypeBinary; }

// ---- text and bytes ------------------------------------------------------

DsConvResult convertText(const DsFieldDescriptor& source, const char* s, const DsFieldDescriptor& destination,
                         char* d) {
  const int32_t a = widthOf(source);
  const int32_t b = widthOf(destination);
  const bool fixedSource = isFixedText(source.type);
  const bool fixedDestination = isFixedText(destination.type);
  int32_t n = 0;
  // Blanks at the end of a fixed source are padding and do not count as lost. "abc" padded to 6
  // going into a width of 4 has n = 3 and is complete, while "abcde" has n = 5 and is reported as
  // truncated. When the fixed destination is at least as wide, all bytes are taken as they are.
  if (fixedSource)
    n = (fixedDestination && b >= a) ? a : withoutTrailingBlanks(s, a);
  else
    n = textLength(s, a);
  const int32_t copied = std::min(n, b);
  // memmove, since source and destination may overlap.
  std::memmove(d, s, static_cast<size_t>(copied));
  // The rest of the field depends on the destination: fixed types are filled with blanks, variable
  // texts of equal width are cleared to the end, and others get a single NUL. A text that fills
  // the width exactly gets no NUL here.
  if (fixedDestination) {
    std::memset(d + copied, ' ', static_cast<size_t>(b - copied));
  } else if (!fixedSource && a == b) {
    std::memset(d + copied, 0, static_cast<size_t>(b - copied));
  } else if (copied < b) {
    d[copied] = '\0';
  }
  return n > b ? DsConvTruncated : DsConvDone;
}

// ---- numbers -------------------------------------------------------------

int32_t decimalWords(const DsFieldDescriptor& d) {
  return d.type == DsTypeDecimal ? signedDecimalWordCount(d.width) : decimalWordCount(d.width);
}

// Bytes a same-type number copy moves; 0 for the types converted through
// their value.
int32_t sameTypeBytes(const DsFieldDescriptor& d) {
  // Number texts and the reserved type give 0, which sends convertNumber past the plain copy; for
  // number texts it has a copy of its own by width.
  switch (d.type) {
    case DsTypeDecimal:
    case DsTypeUDecimal: return 4 * decimalWords(d);
    case DsTypeNumText:
    case DsTypeNumString:
    case DsTypeReserved: return 0;
    default: return fixedStorageSize(d.type);
  }
}

// Tells whether the bytes of one value can stand for the other unchanged. Decimals may differ in
// width as long as they take the same number of words, but never in scale, since the same words
// would then mean another number: 1234 is 12.34 at scale 2 and 1.234 at scale 3.
bool sameLayout(const DsFieldDescriptor& a, const DsFieldDescriptor& b) {
  if (a.type != b.type) return false;
  switch (a.type) {
    case DsTypeDecimal:
    case DsTypeUDecimal: return decimalWords(a) == decimalWords(b) && a.scale == b.scale;
    case DsTypeNumText:
    case DsTypeNumString: return a.width == b.width && std::strncmp(a.format, b.format, sizeof a.format) == 0;
    default: return true;
  }
}

// The text of a number field: its bytes up to a NUL, without trailing blanks.
DsConvResult scanNumberText(const DsFieldDescriptor& source, const char* s, double& x) {
  NumberSpec spec;
  // The field's own picture decides how its text is read, so a picture that cannot be parsed ends
  // the conversion before the text is looked at.
  if (!parseNumberPicture(source.format, spec)) return DsConvBadFormat;
  const int32_t n = withoutTrailingBlanks(s, textLength(s, widthOf(source)));
  int32_t used = 0;
  int32_t error = 0;
  const int32_t status = scanNumberBySpec(spec, s, n, &used, &x, &error);
  if (status == kScanUnknownConversion) return DsConvBadFormat;
  if (status == kScanNoNumber) return DsConvTextNotUsed;
  // Only blanks may follow the number.
  for (int32_t i = used; i < n; ++i)
    if (s[i] != ' ') return DsConvTextNotUsed;
  // A sign or separator the picture does not allow is reported, but the number in x still counts
  // as read.
  return status == kScanNotAllowed ? DsConvSignsNotAllowed : DsConvDone;
}

// The source read as a double; results 0, 1 and 4 deliver a value, 2 and 3
// none.
DsConvResult readNumber(const DsFieldDescriptor& source, const void* v, double& x) {
  // Integers of 64 bits and long decimals can lose low digits here, because a double holds 53 bits
  // of mantissa. Copies between equal layouts do not come this way.
  switch (source.type) {
    case DsTypeNumText:
    case DsTypeNumString: return scanNumberText(source, static_cast<const char*>(v), x);
    case DsTypeBit: x = load<uint8_t>(v) != 0 ? 1.0 : 0.0; break;
    case DsTypeInt8: x = load<int8_t>(v); break;
    case DsTypeUInt8: x = load<uint8_t>(v); break;
    case DsTypeInt16: x = load<int16_t>(v); break;
    case DsTypeUInt16: x = load<uint16_t>(v); break;
    case DsTypeInt32: x = load<int32_t>(v); break;
    case DsTypeUInt32: x = load<uint32_t>(v); break;
    case DsTypeInt64: x = static_cast<double>(load<int64_t>(v)); break;
    case DsTypeUInt64: x = static_cast<double>(load<uint64_t>(v)); break;
    case DsTypeDecimal:
      (void)signedDecimalWordsToDouble(static_cast<const uint32_t*>(v), decimalWords(source), x,
                                       source.scale);
      break;
    case DsTypeUDecimal:
      (void)decimalWordsToDouble(static_cast<const uint32_t*>(v), decimalWords(source), x, source.scale);
      break;
    // Byte 1 is the scale, byte 2 the sign (1 for values not below zero) and the 16 bytes from 3
    // on the magnitude. A magnitude of 12345 with scale 2 and sign 0 reads as -123.45.
    case DsTypeNumeric: {
      const auto* bytes = static_cast<const uint8_t*>(v);
      uint32_t words[kNumericMagnitudeWords];
      (void)bytesToWords(words, kNumericMagnitudeWords, bytes + 3, 16, 1, 0);
      (void)decimalWordsToDouble(words, kNumericMagnitudeWords, x, static_cast<int8_t>(bytes[1]));
      if (bytes[2] != 1) x = -x;
      break;
    }
    case DsTypeFloat: x = widenFloat(load<uint32_t>(v)); break;
    case DsTypeDouble: x = load<double>(v); break;
    case DsTypeMbfSingle: x = mbfSingleToIeee(load<uint32_t>(v)); break;
    case DsTypeMbfDouble: x = mbfDoubleToIeee(load<uint64_t>(v)); break;
    case DsTypeIbmDouble: x = ibmDoubleToIeee(load<uint64_t>(v)); break;
    default: return DsConvNotConvertible;  // 18 holds no value
  }
  return DsConvDone;
}

// Places the n characters a formatter wrote at the start of a field of
// width bytes by the alignment of the number format.
void justifyInField(char* field, int32_t width, int32_t n, char alignment) {
  n = std::clamp(n, 0, width);
  // The text moves before the blanks are written, since the blanks would overwrite its start. With
  // width 8 and n = 3 the characters go to positions 5 to 7 and positions 0 to 4 become blank.
  if (alignment == '>' && n < width) {
    std::memmove(field + (width - n), field, static_cast<size_t>(n));
    std::memset(field, ' ', static_cast<size_t>(width - n));
    return;
  }
  std::memset(field + n, ' ', static_cast<size_t>(width - n));
}

DsConvResult formatNumberText(const DsFieldDescriptor& destination, char* d, double x, int32_t& state) {
  NumberSpec spec;
  if (!parseNumberPicture(destination.format, spec)) {
    state = DsStateInvalid;
    return DsConvBadFormat;
  }
  // Neither a NaN nor an infinity has a text. The result is still done; the state makes
  // convertElement write the missing form.
  if (!std::isfinite(x)) {
    state = DsStateEmpty;
    return DsConvDone;
  }
  const int32_t width = widthOf(destination);
  int32_t length = 0;
  const int32_t status = formatNumberBySpec(x, spec, d, width, nullptr, &length);
  // The formatter's length is brought into the field before it is used as an offset or a fill
  // size.
  length = std::clamp(length, 0, width);
  if (destination.type == DsTypeNumText)
    justifyInField(d, width, length, spec.widthMode);
  else if (length < width)
    d[length] = '\0';
  // Fewer digits than the picture asks for still leave a usable text, so the state stays valid.
  // The two last cases change the state, and what was written to the field is then replaced by
  // convertElement.
  switch (status) {
    case kFormatDone: return DsConvDone;
    case kFormatFewerDigits: return DsConvFractionDropped;
    case kFormatUnknownConversion: state = DsStateInvalid; return DsConvBadFormat;
    default: state = DsStateTooLarge; return DsConvOutOfRange;
  }
}

// The range of an integer type; the upper bound of 13 and 14 is exclusive.
struct IntegerRange {
  double low;
  double high;
  // The largest 64-bit integers have no exact double: 9223372036854775807 rounds up to
  // 9223372036854775808, which is already outside. The bound is therefore the first value that
  // does not fit, and x must stay below it.
  bool highExclusive;
};

// False means that the type is no integer type; storeNumber uses this to choose its path.
bool integerRange(int32_t type, IntegerRange& r) {
  switch (type) {
    case DsTypeBit: r = {0, 1, false}; return true;
    case DsTypeInt8: r = {-128, 127, false}; return true;
    case DsTypeUInt8: r = {0, 255, false}; return true;
    case DsTypeInt16: r = {-32768, 32767, false}; return true;
    case DsTypeUInt16: r = {0, 65535, false}; return true;
    case DsTypeInt32: r = {-2147483648.0, 2147483647.0, false}; return true;
    case DsTypeUInt32: r = {0, 4294967295.0, false}; return true;
    case DsTypeInt64: r = {-9223372036854775808.0, 9223372036854775808.0, true}; return true;
    case DsTypeUInt64: r = {0, 18446744073709551616.0, true}; return true;
    default: return false;
  }
}

DsConvResult storeInteger(int32_t type, void* d, double x, int32_t& state) {
  IntegerRange r{};
  (void)integerRange(type, r);
  // Tested first, because a NaN passes both range comparisons and its cast to an integer is
  // undefined.
  if (std::isnan(x)) {
    state = DsStateEmpty;
    return DsConvDone;
  }
  // The range is checked on x before its fraction is dropped. For an 8-bit signed type 127.5 is
  // too large although 127 would fit, and for an unsigned type -0.5 is too small.
  if (r.highExclusive ? x >= r.high : x > r.high) {
    state = DsStateTooLarge;
    return DsConvOutOfRange;
  }
  if (x < r.low) {
    state = DsStateTooSmall;
    return DsConvOutOfRange;
  }
  // Cuts toward zero, so 3.7 is stored as 3 and -3.7 as -3, both reported as a dropped fraction
  // with the state left valid.
  const double t = std::trunc(x);
  switch (type) {
    case DsTypeBit:
    case DsTypeUInt8: store(d, static_cast<uint8_t>(t)); break;
    case DsTypeInt8: store(d, static_cast<int8_t>(t)); break;
    case DsTypeInt16: store(d, static_cast<int16_t>(t)); break;
    case DsTypeUInt16: store(d, static_cast<uint16_t>(t)); break;
    case DsTypeInt32: store(d, static_cast<int32_t>(t)); break;
    case DsTypeUInt32: store(d, static_cast<uint32_t>(t)); break;
    case DsTypeInt64: store(d, static_cast<int64_t>(t)); break;
    default: store(d, static_cast<uint64_t>(t)); break;
  }
  return std::floor(x) != x ? DsConvFractionDropped : DsConvDone;
}

// Stores x in the destination's layout. When the state is changed, the value is left to
// convertElement, which writes the form that belongs to the state.
DsConvResult storeNumber(const DsFieldDescriptor& destination, void* d, double x, int32_t& state) {
  const int32_t type = destination.type;
  IntegerRange range{};
  if (integerRange(type, range)) {
    // An infinity is no value of an integer type either: it becomes the
    // type's missing form rather than a clamped number.
    if (std::isinf(x)) x = NA;
    return storeInteger(type, d, x, state);
  }
  switch (type) {
    case DsTypeNumText:
    case DsTypeNumString: return formatNumberText(destination, static_cast<char*>(d), x, state);
    case DsTypeDecimal:
    case DsTypeUDecimal: {
      // Decimal words cannot express a NaN or an infinity, so the test comes before the digits are
      // made.
      if (!std::isfinite(x)) {
        state = DsStateEmpty;
        return DsConvDone;
      }
      auto* words = static_cast<uint32_t*>(d);
      if (type == DsTypeDecimal)
        (void)signedDoubleToDecimalWords(words, decimalWords(destination), x, destination.scale);
      else
        (void)doubleToDecimalWords(words, decimalWords(destination), x, destination.scale);
      return DsConvDone;
    }
    case DsTypeNumeric: {
      if (!std::isfinite(x)) {
        state = DsStateEmpty;
        return DsConvDone;
      }
      // The scale in byte 1 is read from the destination, so the caller must have set it before
      // the conversion; only the sign and the magnitude are written. With scale 2, -123.45 gives
      // sign 0 and magnitude 12345.
      auto* bytes = static_cast<uint8_t*>(d);
      bytes[2] = x >= 0 ? 1 : 0;
      uint32_t words[kNumericMagnitudeWords];
      (void)doubleToDecimalWords(words, kNumericMagnitudeWords, std::fabs(x), static_cast<int8_t>(bytes[1]));
      (void)wordsToBytes(bytes + 3, 16, words, kNumericMagnitudeWords, 1, 0);
      return DsConvDone;
    }
    case DsTypeFloat: {
      // An infinity is caught here too and ends as the largest or smallest finite float. A NaN
      // passes both comparisons and is stored as a NaN with a valid state.
      if (x > FLT_MAX) {
        state = DsStateTooLarge;
        return DsConvOutOfRange;
      }
      if (x < -FLT_MAX) {
        state = DsStateTooSmall;
        return DsConvOutOfRange;
      }
      store(d, static_cast<float>(x));
      return std::fabs(x) < FLT_MIN ? DsConvBelowNormal : DsConvDone;
    }
    case DsTypeDouble: store(d, x); return DsConvDone;
    case DsTypeIbmDouble: store(d, ieeeToIbmDouble(x)); return DsConvDone;
    default:
      // 18 is refused; no reader or writer needs values stored in the
      // Microsoft Binary Formats, so they are refused rather than left as
      // they were while reporting success.
      state = DsStateInvalid;
      return DsConvNotConvertible;
  }
}

DsConvResult convertNumber(const DsFieldDescriptor& source, const void* s,
                           const DsFieldDescriptor& destination, void* d, int32_t& state) {
  // Tested before the layouts are compared, since sameLayout would call two reserved fields equal.
  if (destination.type == DsTypeReserved || source.type == DsTypeReserved) {
    state = DsStateInvalid;
    return DsConvNotConvertible;
  }
  // Equal layouts are copied byte for byte, which keeps digits a double would lose and leaves
  // number texts as they were written, without reading them.
  if (sameLayout(source, destination)) {
    const int32_t n = sameTypeBytes(source);
    if (n > 0) {
      std::memmove(d, s, static_cast<size_t>(n));
      return DsConvDone;
    }
    if (source.type == DsTypeNumText || source.type == DsTypeNumString) {
      std::memmove(d, s, static_cast<size_t>(widthOf(source)));
      return DsConvDone;
    }
  }
  // Starts as missing, so a reader that finds no number and leaves x alone leads to an empty state
  // rather than to a stray value.
  double x = NA;
  const DsConvResult read = readNumber(source, s, x);
  // Only these two results stop the conversion. The others go on to storeNumber with x and are
  // kept for the end.
  if (read == DsConvBadFormat || read == DsConvNotConvertible) {
    state = DsStateInvalid;
    return read;
  }
  const DsConvResult stored = storeNumber(destination, d, x, state);
  // A problem in storing outranks one in reading: a number with signs not allowed that is also out
  // of range is reported as out of range.
  return stored != DsConvDone ? stored : read;
}

// ---- dates ---------------------------------------------------------------

// The date a conversion read: its pair, or the missing date when it failed.
DatePair readPair(bool ok, int32_t day, int32_t ms) { return ok ? DatePair{day, ms} : kNADate; }

// Brings each date layout to one pair, in which -1 stands for a part that is not there. What
// cannot be read becomes the missing date.
DatePair readDate(const DsFieldDescriptor& source, const void* v) {
  int32_t day = -1;
  int32_t ms = -1;
  bool ok = false;
  switch (source.type) {
    case DsTypeDateChar:
    case DsTypeDateString: {
      const auto* s = static_cast<const char*>(v);
      const int32_t n = withoutTrailingBlanks(s, textLength(s, widthOf(source)));
      ok = parseDateByPicture(day, ms, source.format, s, n);
      break;
    }
    case DsTypeDayNumber:
      ok = dateFromNumericCode(day, ms, datecode::kDayNumber, load<int32_t>(v), 0, 0, false);
      break;
    case DsTypeDateStruct: {
      // The structures come from database drivers, whose years are whole:
      // 0001-01-01 is no two-digit year.
      const auto* w = static_cast<const int16_t*>(v);
      ok = dateFromNumericCode(day, ms, datecode::kYearMonthDay, load<int16_t>(w), load<int16_t>(w + 1),
                               load<int16_t>(w + 2), false);
      break;
    }
    case DsTypeTimeSeconds:
      ok = dateFromNumericCode(day, ms, datecode::kSecondsSinceDay0, load<int32_t>(v), 0, 0, false);
      break;
    case DsTypeTimeStruct: {
      const auto* w = static_cast<const int16_t*>(v);
      ok = dateFromNumericCode(day, ms, datecode::kHourMinuteSecond, load<int16_t>(w), load<int16_t>(w + 1),
                               load<int16_t>(w + 2), false);
      break;
    }
    case DsTypeDateDays: ok = dateFromComponents(day, ms, datecode::kDayNumber, load<double>(v), 0, 0); break;
    case DsTypeDateSeconds:
      ok = dateFromComponents(day, ms, datecode::kSecondsSinceDay0, load<double>(v), 0, 0);
      break;
    case DsTypeTimestampStruct: {
      const auto* w = static_cast<const int16_t*>(v);
      // A date part that cannot be read is reset but does not end the conversion, so a structure
      // with a zero date and a time of 10:30:00 can still give a time of day alone.
      if (!dateFromNumericCode(day, ms, datecode::kYearMonthDay, load<int16_t>(w), load<int16_t>(w + 1),
                               load<int16_t>(w + 2), false)) {
        day = -1;
        ms = -1;
      }
      const int16_t hour = load<int16_t>(w + 3), minute = load<int16_t>(w + 4), second = load<int16_t>(w + 5);
      // A time of 0:00:00 is not converted, so the pair stays as the date part left it. Any other
      // time that cannot be read makes the whole value missing, even beside a good date.
      if ((hour != 0 || minute != 0 || second != 0) &&
          !dateFromNumericCode(day, ms, datecode::kHourMinuteSecond, hour, minute, second, false))
        return kNADate;
      // The fraction at byte 12 counts billionths of a second and is cut to whole milliseconds:
      // 123456789 becomes 123. It is used only when there is a day.
      const uint32_t millis = load<uint32_t>(static_cast<const uint8_t*>(v) + 12) / 1000000;
      if (millis != 0 && day >= 0 &&
          !dateFromNumericCode(day, ms, datecode::kMillisecondsOfSecond, static_cast<int32_t>(millis), 0, 0,
                               false))
        return kNADate;
      return DatePair{day, ms};
    }
    default: return kNADate;
  }
  return readPair(ok, day, ms);
}

void writeDateText(const DsFieldDescriptor& destination, char* d, DatePair date) {
  const int32_t width = widthOf(destination);
  // A field without width has no room even for a NUL.
  if (width == 0) return;
  int32_t written = 0;
  (void)formatDateByPicture(date, destination.format, d, width, &written);
  // Keeps the fill below inside the field whatever length the formatter reports. Fixed texts are
  // padded with blanks, the others end in a NUL when a character is left for it.
  written = std::clamp(written, 0, width);
  if (destination.type == DsTypeDateChar)
    std::memset(d + written, ' ', static_cast<size_t>(width - written));
  else if (written < width)
    d[written] = '\0';
}

void writeDate(const DsFieldDescriptor& destination, void* d, DatePair date) {
  // These receive up to three parts of a date; layouts of one number use the first alone.
  int32_t o1 = 0, o2 = 0, o3 = 0;
  switch (destination.type) {
    case DsTypeDateChar:
    case DsTypeDateString: writeDateText(destination, static_cast<char*>(d), date); break;
    case DsTypeDayNumber:
      (void)dateToNumericCode(date.day, date.ms, datecode::kDayNumber, o1, o2, o3);
      store(d, o1);
      break;
    case DsTypeDateStruct:
    case DsTypeTimeStruct: {
      const int32_t code =
          destination.type == DsTypeDateStruct ? datecode::kYearMonthDay : datecode::kHourMinuteSecond;
      (void)dateToNumericCode(date.day, date.ms, code, o1, o2, o3);
      const int16_t words[3] = {static_cast<int16_t>(o1), static_cast<int16_t>(o2), static_cast<int16_t>(o3)};
      std::memcpy(d, words, sizeof words);
      break;
    }
    case DsTypeTimeSeconds:
      (void)dateToNumericCode(date.day, date.ms, datecode::kSecondOfDay, o1, o2, o3);
      store(d, o1);
      break;
    case DsTypeDateDays: store(d, dateToNumericValue(date.day, date.ms, datecode::kDayNumber)); break;
    case DsTypeDateSeconds: {
      // The fraction of the second stays: the files that hold seconds as
      // doubles keep it, and reading takes it back.
      double seconds = dateToNumericValue(date.day, date.ms, datecode::kSecondsSinceDay0);
      // A millisecond count of 45296250 adds 0.25 here. A missing result is left alone, and so is
      // a date without a time, whose ms is -1.
      if (!isNA(seconds) && date.ms > 0) seconds += static_cast<double>(date.ms % 1000) / 1000.0;
      store(d, seconds);
      break;
    }
    case DsTypeTimestampStruct: {
      // A missing date leaves all the words and the fraction zero. Otherwise milliseconds return
      // to billionths, so 250 is stored as 250000000, and a missing time is taken as 0 before the
      // remainder is formed.
      int16_t words[6] = {};
      uint32_t fraction = 0;
      if (!date.isNA()) {
        (void)dateToNumericCode(date.day, date.ms, datecode::kYearMonthDay, o1, o2, o3);
        words[0] = static_cast<int16_t>(o1);
        words[1] = static_cast<int16_t>(o2);
        words[2] = static_cast<int16_t>(o3);
        (void)dateToNumericCode(date.day, date.ms, datecode::kHourMinuteSecond, o1, o2, o3);
        words[3] = static_cast<int16_t>(o1);
        words[4] = static_cast<int16_t>(o2);
        words[5] = static_cast<int16_t>(o3);
        fraction = static_cast<uint32_t>(std::max(date.ms, 0) % 1000) * 1000000u;
      }
      std::memcpy(d, words, sizeof words);
      store(static_cast<uint8_t*>(d) + 12, fraction);
      break;
    }
    default: break;
  }
}

DsConvResult convertDate(const DsFieldDescriptor& source, const void* s, const DsFieldDescriptor& destination,
                         void* d) {
  // Equal structures and doubles are copied unread, which keeps what the pair cannot hold, such as
  // a fraction finer than a millisecond. Date texts are left out because their pictures may differ
  // although the type is the same.
  if (source.type == destination.type) {
    switch (source.type) {
      case DsTypeDateStruct:
      case DsTypeTimeStruct:
      case DsTypeDateDays:
      case DsTypeDateSeconds:
      case DsTypeTimestampStruct:
        std::memmove(d, s, static_cast<size_t>(fixedStorageSize(source.type)));
        return DsConvDone;
      default: break;
    }
  }
  // No state is passed back: a date that cannot be read leaves a valid state, and the destination
  // gets the encoding writeDate gives the missing date.
  writeDate(destination, d, readDate(source, s));
  return DsConvDone;
}

// ---- special forms -------------------------------------------------------

void writeMissingForm(const DsFieldDescriptor& destination, void* d) {
  const int32_t width = widthOf(destination);
  // Some of these values are also ordinary ones, 127 in an unsigned byte or 0 in a bit, so the
  // state and not the value tells what is missing. Types not listed have no such form, and their
  // destination keeps its bytes.
  switch (destination.type) {
    case DsTypeChar:
    case DsTypeDateChar: std::memset(d, ' ', static_cast<size_t>(width)); break;
    case DsTypeVarChar:
    case DsTypeLongChar:
    case DsTypeNumText:
    case DsTypeNumString:
    case DsTypeDateString:
      if (width > 0) static_cast<char*>(d)[0] = '\0';
      break;
    case DsTypeBit: store(d, uint8_t{0}); break;
    case DsTypeInt8: store(d, int8_t{-128}); break;
    case DsTypeUInt8: store(d, uint8_t{127}); break;
    case DsTypeInt16: store(d, int16_t{-32768}); break;
    case DsTypeUInt16: store(d, uint16_t{65535}); break;
    case DsTypeInt32: store(d, int32_t{-2147483647 - 1}); break;
    case DsTypeUInt32: store(d, uint32_t{4294967295u}); break;
    case DsTypeFloat: store(d, kFloatMissingBits); break;
    case DsTypeDouble:
    case DsTypeDateDays:
    case DsTypeDateSeconds: store(d, NA); break;
    case DsTypeIbmDouble: store(d, ibmMissingValue('.')); break;
    case DsTypeDayNumber:
    case DsTypeTimeSeconds: store(d, int32_t{-1}); break;
    default: break;
  }
}

// Puts the nearest bound in place of a number outside the type: 300 for a signed byte becomes 127,
// -5 for an unsigned one becomes 0. Where the bound equals the missing form, as with 65535, only
// the state tells them apart.
void writeClampedForm(const DsFieldDescriptor& destination, void* d, bool largest) {
  switch (destination.type) {
    case DsTypeInt8: store(d, largest ? int8_t{127} : int8_t{-128}); break;
    case DsTypeUInt8: store(d, largest ? uint8_t{255} : uint8_t{0}); break;
    case DsTypeInt16: store(d, largest ? int16_t{32767} : int16_t{-32768}); break;
    case DsTypeUInt16: store(d, largest ? uint16_t{65535} : uint16_t{0}); break;
    case DsTypeInt32: store(d, largest ? int32_t{2147483647} : int32_t{-2147483647 - 1}); break;
    case DsTypeUInt32: store(d, largest ? uint32_t{4294967295u} : uint32_t{0}); break;
    case DsTypeFloat: store(d, largest ? FLT_MAX : -FLT_MAX); break;
    case DsTypeDouble: store(d, largest ? DBL_MAX : -DBL_MAX); break;
    case DsTypeIbmDouble: store(d, ieeeToIbmDouble(largest ? INFINITY : -INFINITY)); break;
    default: break;
  }
}

// Too large and too small are not among these, because they get a clamped form instead.
bool isMissingState(int32_t state) { return (state >= 1 && state <= 4) || state == DsStateNull; }

}  // namespace

// The source value is read only when its state is valid, so it may be unset otherwise. The
// destination must have room for its layout, and destinationState may be null.
DsConvResult convertElement(const DsFieldDescriptor& source, const void* sourceValue, int32_t sourceState,
                            const DsFieldDescriptor& destination, void* destinationValue,
                            int32_t* destinationState) {
  // A valid double read as a double, the bulk of every numeric column: the
  // copy the general path below makes of it.
  if (sourceState == DsStateValid && source.type == DsTypeDouble && destination.type == DsTypeDouble) {
    std::memmove(destinationValue, sourceValue, sizeof(double));
    if (destinationState != nullptr) *destinationState = DsStateValid;
    return DsConvDone;
  }
  // Starts as the source's state and is changed only by a failure, so a null or out-of-range
  // source passes its state on while the result stays done.
  int32_t state = sourceState;
  DsConvResult result = DsConvDone;
  const DsTypeClass from = typeClassOf(source.type);
  const DsTypeClass to = typeClassOf(destination.type);
  if (state == DsStateValid) {
    // Values never cross from one class to another: a text is not read as a number, and the
    // destination gets the missing form of its own type.
    if (from != to) {
      result = DsConvNotConvertible;
      state = DsStateInvalid;
    } else {
      switch (to) {
        case DsClassText:
          result = convertText(source, static_cast<const char*>(sourceValue), destination,
                               static_cast<char*>(destinationValue));
          break;
        case DsClassBinary:
          if (source.type == DsTypeBinary && destination.type == DsTypeBinary) {
            result = convertText(source, static_cast<const char*>(sourceValue), destination,
                                 static_cast<char*>(destinationValue));
          } else {
            // Variable and long bytes are fetched by their readers themselves.
            result = DsConvNotConvertible;
            state = DsStateInvalid;
          }
          break;
        case DsClassNumber:
          result = convertNumber(source, sourceValue, destination, destinationValue, state);
          break;
        case DsClassDate: result = convertDate(source, sourceValue, destination, destinationValue); break;
        case DsClassNone: break;
      }
    }
  }
  // Runs after the converters, so it replaces anything they wrote before they changed the state.
  if (to != DsClassNone) {
    if (isMissingState(state))
      writeMissingForm(destination, destinationValue);
    else if (state == DsStateTooLarge || state == DsStateTooSmall)
      writeClampedForm(destination, destinationValue, state == DsStateTooLarge);
  }
  if (destinationState != nullptr) *destinationState = state;
  return result;
}

// The bounds are mantissas, each value being a mantissa times ten to the exponent. The type starts
// as double and stays so when nothing smaller fits.
void selectDefaultNumberFormat(DsFieldDescriptor& variable, bool hasMissing, int32_t minimum, int32_t maximum,
                               int32_t exponent) {
  variable.type = DsTypeDouble;
  if (exponent >= 0 && exponent <= 8) {
    const int64_t c = static_cast<int64_t>(std::llround(powerOfTen(exponent)));
    // The divisions keep the products within 32 bits. With exponent 8, c is 100000000 and the
    // maximum must be below 21, so 20 is the largest that passes.
    if (minimum > -2147483648LL / c && maximum < 2147483647LL / c) {
      const int64_t lo = minimum * c;
      // With bounds 0 and 25 and exponent 1, hi is 250: an unsigned byte without missing values,
      // but a 16-bit integer with them, since the unsigned byte's missing form 127 lies among its
      // ordinary values.
      const int64_t hi = maximum * c;
      // With missing values among the data, a type is taken only when its
      // missing form cannot be one of the values.
      if (lo >= -128 && hi <= 127 && (!hasMissing || lo > -128)) {
        variable.type = DsTypeInt8;
      } else if (lo >= 0 && hi <= 255 && !hasMissing) {
        variable.type = DsTypeUInt8;
      } else if (lo >= -32768 && hi <= 32767 && (!hasMissing || lo > -32768)) {
        variable.type = DsTypeInt16;
      } else if (lo >= 0 && hi <= 65535 && (!hasMissing || hi < 65535)) {
        variable.type = DsTypeUInt16;
      } else if (!hasMissing || lo > -2147483648LL) {
        variable.type = DsTypeInt32;
      }
      return;
    }
  }
  // The decimal types have no missing form: data with missing values keep
  // the double.
  if (hasMissing) return;
  // Reached for a negative exponent, or when the scaled bounds leave 32 bits. Bounds -5 and 1234
  // with exponent -2 give a signed decimal of width 4 and scale 2, which holds -0.05 to 12.34.
  variable.type = minimum < 0 ? DsTypeDecimal : DsTypeUDecimal;
  variable.scale = -exponent;
  if (minimum == INT32_MIN) {
    variable.width = 10;
    return;
  }
  // The bound with the larger magnitude decides the digits, and the sign is not counted.
  variable.width = decimalDigitCount(std::max<int64_t>(std::llabs(minimum), maximum));
}

int32_t decimalDigitCount(int64_t n) {
  int32_t digits = 1;
  // The negation is done unsigned, because the smallest 64-bit integer has no positive
  // counterpart. 0 counts as one digit; 999 is divided twice and gives 3.
  for (uint64_t m = n < 0 ? 0 - static_cast<uint64_t>(n) : static_cast<uint64_t>(n); m >= 10; m /= 10)
    ++digits;
  return digits;
}

// Takes one more value into the bounds, which share one exponent. The three must be zero before
// the first value. False means that the value does not fit this form within the tolerance or in 32
// bits, and nothing gathered so far has changed.
bool analyzeDoubleForFormat(int32_t& hasMissing, int32_t& least, int32_t& greatest, int32_t& exponent,
                            double value, double tolerance) {
  // All exponent bits set means a NaN or an infinity; both count as missing and leave the bounds
  // alone.
  if ((std::bit_cast<uint64_t>(value) & 0x7FF0000000000000ull) == 0x7FF0000000000000ull) {
    hasMissing = 1;
    return true;
  }
  int64_t m = 0;
  int32_t e = 0;
  const double rest = decimalParts(value, m, e);
  // The remainder is measured against the value's size. Zero is exempt, since no remainder is less
  // than a tolerance times 0, and the negated test also turns away a remainder that is a NaN.
  if (value != 0 && !(std::fabs(rest) < tolerance * std::fabs(value))) return false;
  const bool nothingSeen = least == 0 && greatest == 0 && exponent == 0;
  if (m == 0) {
    // A zero holds at any exponent: it widens the bounds only.
    if (nothingSeen) {
      // Marks that a value was seen: with all three still zero, the next value would replace the
      // bounds and this zero would be lost from them.
      exponent = 1;
      return true;
    }
    least = std::min(least, 0);
    greatest = std::max(greatest, 0);
    return true;
  }
  if (nothingSeen) {
    if (m < INT32_MIN || m > INT32_MAX) return false;
    least = greatest = static_cast<int32_t>(m);
    exponent = e;
    return true;
  }
  // Both to the smaller exponent; nothing changes when a mantissa would
  // leave 32 bits.
  int64_t lo = least;
  int64_t hi = greatest;
  // The smaller exponent can express both sides exactly. Bounds 2 and 3 at exponent 1 meeting a
  // mantissa of 5 at exponent -1 become 200 and 300, and the result is 5 to 300 at exponent -1.
  const int32_t common = std::min(exponent, e);
  auto scaleUp = [](int64_t& x, int32_t k) {
    for (; k > 0; --k) {
      x *= 10;
      if (x < INT32_MIN || x > INT32_MAX) return false;
    }
    return true;
  };
  // At most one side is really scaled, since the other already has the common exponent. The work
  // is done on copies, so a failure halfway leaves the caller's bounds whole.
  if (!scaleUp(lo, exponent - common) || !scaleUp(hi, exponent - common) || !scaleUp(m, e - common))
    return false;
  // A mantissa that needed no scaling has not been checked yet.
  if (m < INT32_MIN || m > INT32_MAX) return false;
  least = static_cast<int32_t>(std::min(lo, m));
  greatest = static_cast<int32_t>(std::max(hi, m));
  exponent = common;
  return true;
}

}  // namespace tamrix::dataset
