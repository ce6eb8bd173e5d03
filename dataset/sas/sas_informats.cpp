/*
 * Reads one text or binary field into storage, as characters or as an 8-byte double, with the
 * informat's numeric code choosing the reader. readInformat() cuts the field to w bytes and passes
 * it to readCharacter(), readInteger(), readTextNumber() or readDate(), or decodes radix digits
 * and binary floats itself. An integer field that does not convert gives false, a text number or
 * date that does not read is stored as NA, and a code without a reader throws.
 * readInformatIntoColumn() wraps this for column storage, ending text with a NUL and changing SAS
 * dates to seconds.
 */
#include "dataset/sas/sas_informats.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <string_view>

#include "dataset/core/byte_codecs.h"
#include "dataset/core/float_formats.h"
#include "dataset/core/wide_integer.h"
#include "dataset/sas/sas_lexer.h"
#include "runtime/common/db_exception.h"
#include "runtime/dates/date_text.h"
#include "runtime/number_format.h"
#include "runtime/number_scan.h"
#include "runtime/text/text_helpers.h"

namespace tamrix::dataset {
namespace {

// Integers pass through 128 bits, four words of 32, before they become doubles.
constexpr int32_t kWords = 4;
// A quiet NaN with the sign bit set, which std::isnan recognises further down.
constexpr uint64_t kNaBits = 0xFFF8000000000000ull;

// Copied bytewise because destination need not be aligned for a double.
void storeDouble(uint8_t* destination, double value) { std::memcpy(destination, &value, sizeof value); }

double naValue() {
  double value = 0;
  std::memcpy(&value, &kNaBits, sizeof value);
  return value;
}

void blankPad(uint8_t* destination, int32_t width, int32_t from) {
  if (from < width) std::memset(destination + from, ' ', static_cast<size_t>(width - from));
}

bool allDigits(std::string_view s, size_t count) {
  return s.size() == count && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The value of words read by a conversion, times 10^-d.
bool fromWords(uint8_t* destination, const uint32_t* words, bool converted, bool isSigned, int32_t d) {
  // A refused conversion leaves destination untouched. With d = 2, words holding 12345 are stored
  // as 123.45.
  if (!converted) return false;
  double value = 0;
  const bool scaled = isSigned ? signedDecimalWordsToDouble(words, kWords, value, d)
                               : decimalWordsToDouble(words, kWords, value, d);
  if (!scaled) return false;
  storeDouble(destination, value);
  return true;
}

bool readCharacter(uint8_t* destination, int32_t width, int32_t code, const uint8_t* field, int32_t n) {
  int32_t m = std::min(n, width);
  switch (code) {
    case 1: {
      while (n > 0 && *field == ' ') {
        ++field;
        --n;
      }
      // Taken again because the skipped blanks shortened the field: "  abc" at width 4 gives "abc
      // ".
      m = std::min(n, width);
      std::memcpy(destination, field, static_cast<size_t>(m));
      // A lone period is SAS's missing text.
      if (m == 1 && destination[0] == '.') destination[0] = ' ';
      blankPad(destination, width, m);
      return true;
    }
    case 2:
    case 3: std::memcpy(destination, field, static_cast<size_t>(m)); break;
    case 4: ebcdicToAscii(destination, field, m); break;
    case 5:
      for (int32_t i = 0; i < m; ++i) destination[i] = field[i] == 0 ? ' ' : field[i];
      break;
    case 6:
      literalToField(reinterpret_cast<char*>(destination), width, reinterpret_cast<const char*>(field), n, true);
      return true;
    case 7:
      for (int32_t i = 0; i < m; ++i)
        destination[i] = static_cast<uint8_t>(field[i] >= 'a' && field[i] <= 'z' ? field[i] - 'a' + 'A' : field[i]);
      break;
    // Dropping the trailing blanks first keeps them from leading the reversed text: "abc  " at
    // width 5 becomes "cba  " here, but "  cba" under code 9.
    case 10:
      while (n > 0 && field[n - 1] == ' ') --n;
      m = std::min(n, width);
      [[fallthrough]];
    case 9:
      // Runs from the field's end, so a narrow destination keeps the last characters: "abcde" at
      // width 3 gives "edc".
      for (int32_t i = 0; i < m; ++i) destination[i] = field[n - 1 - i];
      break;
    case 11:
    case 12:
    case 13:
      (void)digitsToBytes(destination, width, reinterpret_cast<const char*>(field), n, code == 11 ? 1 : code == 12 ? 3 : 4,
                          false);
      return true;
    case 14:
      (void)bytesToDigits(reinterpret_cast<char*>(destination), std::min(2 * n - 1, width), field, n, 4);
      return true;
    default: return false;
  }
  blankPad(destination, width, m);
  return true;
}

bool readInteger(uint8_t* destination, int32_t code, int32_t d, const uint8_t* field, int32_t n) {
  // Each conversion below runs as an argument of fromWords(), so words is filled before that
  // function's body reads it. The signed flag passed along has to match the conversion.
  uint32_t words[kWords] = {};
  switch (code) {
    case 15:
    case 17: return fromWords(destination, words, bytesToWords(words, kWords, field, n, 1, 0), false, d);
    case 19:
    case 20: return fromWords(destination, words, bytesToWords(words, kWords, field, n, 0, 0), false, d);
    case 16:
    case 18: return fromWords(destination, words, signedBytesToWords(words, kWords, field, n, 1), true, d);
    case 21: return fromWords(destination, words, signedBytesToWords(words, kWords, field, n, 0), true, d);
    case 22: return fromWords(destination, words, packedToWords(words, kWords, field, n, kSignNone), false, d);
    case 24: return fromWords(destination, words, packedToWords(words, kWords, field, n, kSignLast), false, d);
    // Packed decimals keep their sign in the last half-byte, as SAS writes them.
    case 23:
    case 25: return fromWords(destination, words, signedPackedToWords(words, kWords, field, n, kSignLast), true, d);
    case 35:
    case 36:
    case 37: {
      uint8_t ebcdic[64];
      const int32_t m = std::min(n, 64);
      // Text digits are turned into EBCDIC so that the zoned decoder serves them too: '5' goes
      // from 0x35 to 0xF5. At most 64 bytes are taken, the size of the array.
      asciiToEbcdic(ebcdic, field, m);
      // Blanks count as zeros for this code: "1 2" reaches the decoder as the digits 1, 0, 2.
      if (code == 36)
        for (int32_t i = 0; i < m; ++i)
          if (ebcdic[i] == 0x40) ebcdic[i] = 0xF0;
      return fromWords(destination, words, signedZonedToWords(words, kWords, ebcdic, m, kSignLast, true), true, d);
    }
    case 38: return fromWords(destination, words, signedZonedToWords(words, kWords, field, n, kSignLast, true), true, d);
    case 39: return fromWords(destination, words, signedZonedToWords(words, kWords, field, n, kSignFirst, true), true, d);
    case 40:
      return fromWords(destination, words, signedZonedToWords(words, kWords, field, n, kSignTrailingByte, true), true, d);
    case 41:
      return fromWords(destination, words, signedZonedToWords(words, kWords, field, n, kSignLeadingByte, true), true, d);
    case 42: return fromWords(destination, words, zonedToWords(words, kWords, field, n, kSignNone, true), false, d);
    default: return false;
  }
}

void readTextNumber(uint8_t* destination, int32_t code, int32_t d, const char* field, int32_t n) {
  using namespace numflag;
  NumberSpec spec;
  spec.precision = d;
  switch (code) {
    case 43: spec.conversion = 's'; break;
    case 44: spec.conversion = 'g'; spec.flags = kDecimalComma; break;
    case 45:
    case 47: spec.conversion = 'g'; break;
    case 51: spec.conversion = 'f'; spec.flags = kThousands; break;
    case 52: spec.conversion = 'f'; spec.flags = kThousands | kDecimalComma; break;
    case 53:
    case 55: spec.conversion = 'f'; spec.flags = kThousands | kDollar; break;
    case 54: spec.conversion = 'f'; spec.flags = kThousands | kDollar | kDecimalComma; break;
    // Only code 57 gets here from readInformat().
    default: spec.conversion = 'p'; spec.flags = kPercentSign; break;
  }
  const std::string_view text = trimmedView(std::string_view(field, static_cast<size_t>(n)), BlankSet::kSpaceTab);
  // A blank field skips the scan and so stores this NA.
  double value = naValue();
  int32_t error = 0;
  if (!text.empty()) {
    const int32_t status =
        scanNumberBySpec(spec, text.data(), static_cast<int32_t>(text.size()), nullptr, &value, &error);
    // kScanNotAllowed keeps what the scan left in value; any other status but kScanNumber ends as
    // NA.
    if (status != kScanNumber && status != kScanNotAllowed) value = naValue();
  }
  storeDouble(destination, value);
}

// A date, time or datetime by picture; NA when the field does not read.
void readDate(uint8_t* destination, int32_t code, const char* field, int32_t n) {
  const std::string_view text = trimmedView(std::string_view(field, static_cast<size_t>(n)), BlankSet::kSpaceTab);
  const char* picture = nullptr;
  int32_t kind = 0;  // 0 date, 1 time, 2 datetime
  switch (code) {
    case 64: picture = "dd*mm*yyyy"; break;
    case 71: picture = "mm*dd*yyyy"; break;
    // Six bare digits have no separators to match, so "991231" takes the compact picture and
    // "1999-12-31" the separated one.
    case 78: picture = allDigits(text, 6) ? "YYMMDD" : "yyyy*mm*dd"; break;
    case 85: picture = allDigits(text, 5) ? "YYDDD" : "yyyy*ddd"; break;
    case 99: picture = allDigits(text, 4) ? "YYMM" : "yyyy*mm"; break;
    case 102: picture = "yyyy[Q]qq"; break;
    case 123: picture = "dd*mon*yyyy"; break;
    case 129: picture = "mon*yyyy"; break;
    case 132:
    case 86:
    case 87:
      picture = "hh*mi*ss.sss";
      kind = 1;
      break;
    // The datetime codes 134, 135, 136, 140 and 141; isSupportedDate() has kept unknown ones out.
    default:
      picture = "dd*mon*yyyy*hh*mi*ss.ss";
      kind = 2;
      break;
  }
  int32_t day = -1, ms = -1;
  const std::string copy(text);
  double value = naValue();
  if (!copy.empty() && parseDateByPicture(day, ms, picture, copy.c_str(), static_cast<int32_t>(copy.size())) &&
      day >= 0) {
    // ms may still be -1 for a picture without a time, and the max turns that into 0. On day 0,
    // 01:30:00 gives 5400 seconds.
    const double seconds = static_cast<double>(day) * 86400.0 + std::max(ms, 0) / 1000.0;
    // SAS counts from 1960-01-01, so that date is stored as 0 and the next day as 1, and the
    // datetime 1960-01-02 00:00:10 as 86410.
    if (kind == 0) value = day - kDaysToSasOrigin;
    else if (kind == 1) value = seconds;
    else value = seconds - kSecondsToSasOrigin;
  }
  storeDouble(destination, value);
}

// Must agree with readDate(): a code let through here without its own case there is read as a
// datetime.
bool isSupportedDate(int32_t code) {
  switch (code) {
    case 64: case 71: case 78: case 85: case 99: case 102: case 123: case 129: case 132: case 86: case 87:
    case 141: case 134: case 135: case 136: case 140: return true;
    default: return false;
  }
}

[[noreturn]] void unsupported(int32_t code) {
  throw db_exception::with_whole_text(kErrorNotSupported, "format & '" + formatNameOf(code) + "'");
}

}  // namespace

bool readInformat(uint8_t* destination, int32_t width, int32_t code, int32_t w, int32_t d, const char* text,
                  int32_t n) {
  // A w of 0 takes the whole field. A negative n ends as 0 on the next line, so the readers see an
  // empty field.
  if (w > 0 && n > w) n = w;
  n = std::max(n, 0);
  const auto* field = reinterpret_cast<const uint8_t*>(text);
  if ((code >= 1 && code <= 7) || (code >= 9 && code <= 14)) return readCharacter(destination, width, code, field, n);
  if ((code >= 15 && code <= 25) || (code >= 35 && code <= 42)) return readInteger(destination, code, d, field, n);
  switch (code) {
    case 32:
    case 33:
    case 34: {
      // Here the digits give the eight stored bytes themselves rather than an integer to convert,
      // so d plays no part.
      if (code == 34 && w == 16) {
        (void)digitsToBytes(destination, 8, text, n, 4, false);
        return true;
      }
      uint32_t words[kWords] = {};
      if (radixDigitsToWords(words, kWords, text, n, code == 32 ? 1 : code == 33 ? 3 : 4) > 0) {
        double value = 0;
        if (decimalWordsToDouble(words, kWords, value, d)) storeDouble(destination, value);
      }
      return true;
    }
    case 26:
    case 27:
    case 28: {
      double value = 0;
      // n is the length after the cut to w, so under code 28 a field of up to 4 bytes is read as a
      // single and widened.
      if (code == 27 || (code == 28 && n <= 4)) {
        float single = 0;
        getTruncatedFloat(single, field, n, 1);
        value = single;
      } else {
        getTruncatedDouble(value, field, n, 1);
      }
      storeDouble(destination, value);
      return true;
    }
    case 29: {
      uint8_t word[8] = {};
      getMostSignificantBytes(word, 8, field, n, 0);
      uint64_t bits = 0;
      // word[0] becomes the lowest byte whatever the host's byte order: 0x34, 0x12 and six zeros
      // give 0x1234.
      for (int i = 0; i < 8; ++i) bits |= uint64_t{word[i]} << (8 * i);
      storeDouble(destination, ibmDoubleToIeee(bits));
      return true;
    }
    case 43: case 44: case 45: case 47: case 51: case 52: case 53: case 54: case 55: case 57:
      readTextNumber(destination, code, d, text, n);
      return true;
    default:
      // Codes such as 8 and 46 belong to no reader and throw here instead of returning false.
      if (!isSupportedDate(code)) unsupported(code);
      readDate(destination, code, text, n);
      return true;
  }
}

bool readInformatIntoColumn(uint8_t* storage, int32_t storageSize, int32_t code, int32_t w, int32_t d,
                            const char* field, int32_t n) {
  if (code >= 1 && code <= 14) {
    // Text storage ends in a NUL that the value never takes.
    const int32_t width = std::max(storageSize - 1, 0);
    const bool accepted = readInformat(storage, width, code, w, d, field, n);
    storage[width] = 0;
    return accepted;
  }
  // Whatever is not text is stored as an 8-byte double.
  if (storageSize < 8) return false;
  const bool accepted = readInformat(storage, 8, code, w, d, field, n);
  if (!accepted || !isDateInformat(code)) return accepted;
  double value = 0;
  std::memcpy(&value, storage, sizeof value);
  // NA has no date to move and stays as it was stored.
  if (std::isnan(value)) return true;
  // Dates count days, datetimes seconds from 1960-01-01; times lie on day 0.
  if (code == 132 || code == 86 || code == 87) {
  } else if (code == 141 || code == 134 || code == 135 || code == 136 || code == 140) {
    // Undoes the subtraction in readDate(), leaving seconds on the date parser's own scale.
    value += kSecondsToSasOrigin;
  } else {
    // Days become seconds, so that dates, times and datetimes share one unit in the column:
    // 1960-01-02, read as 1, becomes (1 + kDaysToSasOrigin) * 86400.
    value = (value + kDaysToSasOrigin) * 86400.0;
  }
  storeDouble(storage, value);
  return true;
}

}  // namespace tamrix::dataset
