/*
 * Converts between arrays of 32-bit words and doubles, byte strings, digit texts and packed or
 * zoned decimals. Two primitives carry the decimal work: multiplyWordsAdd takes digits in, highest
 * first, and divideWords takes them out, lowest first. The signed packed, zoned and double readers
 * build an unsigned magnitude and then hand it to applySign, which limits and negates it. A
 * magnitude that overflowed arrives there with every bit set, so its top bit makes applySign put
 * the largest value of that sign in its place. No state is kept between calls.
 */
#include "dataset/core/wide_integer.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "runtime/packed_values.h"

namespace tamrix::dataset {
namespace {

// Bytes of the smallest integer that holds every number of d decimal digits
// (index d - 1): unsigned, and with one bit more for the sign.
constexpr uint8_t kUnsignedBytes[kMaxDecimalDigits] = {
    1,  1,  2,  2,  3,  3,  3,  4,  4,  5,  5,  5,  6,  6,  7,  7,  8,  8,  8,  9,
    9,  10, 10, 10, 11, 11, 12, 12, 13, 13, 13, 14, 14, 15, 15, 15, 16, 16, 17, 17,
    18, 18, 18, 19, 19, 20, 20, 20, 21, 21, 22, 22, 23, 23, 23, 24, 24, 25, 25, 25,
    26, 26, 27, 27, 27, 28, 28, 29, 29, 30, 30, 30, 31, 31, 32, 32, 32, 33, 33, 34};
// The sign bit can cost a whole byte: 9999999 lies below 2^24 and takes 3 bytes unsigned, but lies
// above 2^23 and takes 4 signed.
constexpr uint8_t kSignedBytes[kMaxDecimalDigits] = {
    1,  1,  2,  2,  3,  3,  4,  4,  4,  5,  5,  6,  6,  6,  7,  7,  8,  8,  9,  9,
    9,  10, 10, 11, 11, 11, 12, 12, 13, 13, 13, 14, 14, 15, 15, 16, 16, 16, 17, 17,
    18, 18, 18, 19, 19, 20, 20, 21, 21, 21, 22, 22, 23, 23, 23, 24, 24, 25, 25, 26,
    26, 26, 27, 27, 28, 28, 28, 29, 29, 30, 30, 31, 31, 31, 32, 32, 33, 33, 33, 34};

// Decimal arithmetic goes in chunks of nine digits, the most whose power of
// ten stays below 2^32.
constexpr int32_t kChunkDigits = 9;
// Indexed by the exponent, so a chunk of k digits is scaled by entry k.
constexpr uint32_t kPowersOfTen[kChunkDigits + 1] = {1,      10,      100,      1000,      10000,
                                                     100000, 1000000, 10000000, 100000000, 1000000000};

// Keeps digits - 1 inside the two byte tables whatever the caller passes.
int32_t clampDigits(int32_t digits) { return std::clamp(digits, 1, kMaxDecimalDigits); }

// With a count of 0 the answer is true, which applySign relies on when a value has a single word
// and nothing lies below the top one.
bool isZero(const uint32_t* words, int32_t count) {
  for (int32_t i = 0; i < count; ++i)
    if (words[i] != 0) return false;
  return true;
}

// Index 0 is the least significant byte of the number, whatever the byte order of the machine,
// because the byte is taken by shifting.
uint8_t byteOfWords(const uint32_t* words, int32_t index) {
  return static_cast<uint8_t>(words[index / 4] >> (8 * (index % 4)));
}

// Position of byte i (counted from the least significant) in a string of n
// bytes of the byte order.
int32_t bytePosition(int32_t i, int32_t n, int32_t byteOrder) { return byteOrder == 1 ? i : n - 1 - i; }

// Shifts the words left by k bits (k below 32) and ors in `low`; false when
// set bits were shifted out.
bool shiftInBits(uint32_t* words, int32_t count, int32_t k, uint32_t low) {
  uint32_t carry = low;
  for (int32_t i = 0; i < count; ++i) {
    // The 64-bit step keeps the k bits pushed out of this word in the upper half; the low k bits
    // freed by the shift receive the carry.
    const uint64_t shifted = (static_cast<uint64_t>(words[i]) << k) | carry;
    words[i] = static_cast<uint32_t>(shifted);
    carry = static_cast<uint32_t>(shifted >> 32);
  }
  // What is left are the bits pushed out of the top word, for example 0xF after shifting
  // 0xF0000000 left by 4 in a single word.
  return carry == 0;
}

int32_t digitValue(char c, int32_t bitsPerDigit) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'Z') return c - 'A' + 10;
  // Only radix 64 tells the cases apart; below it "ff" and "FF" read the same.
  if (c >= 'a' && c <= 'z') return bitsPerDigit < 6 ? c - 'a' + 10 : c - 'a' + 36;
  if (bitsPerDigit == 6 && c == '+') return 62;
  if (bitsPerDigit == 6 && c == '/') return 63;
  // Above every radix (64 at most), so the caller's range test ends the number here.
  return 99;
}

bool isWhiteSpace(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v';
}

bool isSignNibble(uint8_t nibble, bool& negative) {
  if (nibble == 0xB || nibble == 0xD) {
    negative = true;
    return true;
  }
  negative = false;
  return nibble >= 0xA;
}

// Appends one decimal digit; false when the value no longer fits.
bool appendDigit(uint32_t* words, int32_t count, uint32_t digit) {
  return multiplyWordsAdd(words, count, 10, digit) == 0;
}

// Narrows the range of half-bytes by the place of the sign, then appends the digits from the
// highest on. A bad sign does not stop the decoding: the digits still reach the words and only the
// result is false. For example 0x12 0x3D with the sign last gives the digits 1, 2, 3 and a
// negative sign, so 123 here and -123 after applySign.
bool decodePacked(uint32_t* words, int32_t count, const uint8_t* bytes, int32_t length, int32_t signKind,
                  bool& negative) {
  setAllWords(words, count, 0);
  negative = false;
  if (length <= 0) return false;
  int32_t first = 0;
  int32_t last = 2 * length;  // digit half-bytes [first, last)
  bool valid = true;
  switch (signKind) {
    case kSignNone: break;
    case kSignFirst:
      valid = isSignNibble(static_cast<uint8_t>(bytes[0] >> 4), negative);
      first = 1;
      break;
    case kSignLast:
      valid = isSignNibble(static_cast<uint8_t>(bytes[length - 1] & 0xF), negative);
      last = 2 * length - 1;
      break;
    case kSignLeadingByte:
      negative = (bytes[0] & 0x80) != 0;
      // The sign byte takes up two half-bytes, hence 2 here and not 1.
      first = 2;
      break;
    case kSignTrailingByte:
      negative = (bytes[length - 1] & 0x80) != 0;
      last = 2 * length - 2;
      break;
    default: return false;
  }
  for (int32_t i = first; i < last; ++i) {
    const uint8_t digit =
        (i % 2 == 0) ? static_cast<uint8_t>(bytes[i / 2] >> 4) : static_cast<uint8_t>(bytes[i / 2] & 0xF);
    // The words keep the digits read so far.
    if (digit > 9) return false;
    if (!appendDigit(words, count, digit)) {
      // Same mark as the other unsigned conversions leave on overflow; applySign turns it into the
      // largest value.
      setAllWords(words, count, 0xFFFFFFFFu);
      return false;
    }
  }
  return valid;
}

bool isZoneSign(uint8_t byte, bool& negative) {
  if (byte < 0xA0) return false;
  return isSignNibble(static_cast<uint8_t>(byte >> 4), negative);
}

// Works like decodePacked with one digit per byte. A sign held in a zone shares its byte with a
// digit, so that byte stays in the digit range, while a separate sign byte is cut off it. For
// example 0xF1 0xF2 0xD3 with the sign last gives 123 and negative.
bool decodeZoned(uint32_t* words, int32_t count, const uint8_t* bytes, int32_t length, int32_t signKind,
                 bool check, bool& negative) {
  setAllWords(words, count, 0);
  negative = false;
  if (length <= 0) return false;
  int32_t first = 0;
  int32_t last = length;   // digit bytes [first, last)
  int32_t signPlace = -1;  // a digit byte whose zone is the sign
  bool valid = true;
  switch (signKind) {
    case kSignNone: break;
    case kSignFirst:
      signPlace = 0;
      valid = isZoneSign(bytes[0], negative);
      break;
    case kSignLast:
      signPlace = length - 1;
      valid = isZoneSign(bytes[length - 1], negative);
      break;
    case kSignLeadingByte:
    case kSignTrailingByte: {
      const uint8_t sign = signKind == kSignLeadingByte ? bytes[0] : bytes[length - 1];
      if (sign == 0x60)
        negative = true;
      else if (sign != 0x4E)
        valid = false;
      if (signKind == kSignLeadingByte)
        first = 1;
      else
        last = length - 1;
      break;
    }
    default: return false;
  }
  for (int32_t i = first; i < last; ++i) {
    const uint8_t digit = bytes[i] & 0xF;
    if (digit > 9) return false;
    // The sign place is left out because its zone has been judged already. A bad zone does not end
    // the number, since the digit in the low half is still usable.
    if (check && i != signPlace && (bytes[i] >> 4) < 0xA) valid = false;
    if (!appendDigit(words, count, digit)) {
      setAllWords(words, count, 0xFFFFFFFFu);
      return false;
    }
  }
  return valid;
}

// Applies a sign to an unsigned magnitude: a magnitude that reaches the top
// bit is limited to the largest positive value first (the most negative
// value excepted). False when limited.
bool applySign(uint32_t* words, int32_t count, bool negative) {
  bool fits = true;
  // The top bit alone is the magnitude of the most negative value.
  const bool mostNegative =
      negative && count > 0 && words[count - 1] == 0x80000000u && isZero(words, count - 1);
  if (isNegativeWords(words, count) && !mostNegative) {
    // With one word, 0x80000001 and a minus sign become 0x7FFFFFFF here and -2147483647 after the
    // negation, while 0x80000000 with a minus sign skips this branch and stays -2147483648.
    setLargestPositive(words, count);
    fits = false;
  }
  if (negative) negateWords(words, count);
  return fits;
}

}  // namespace

int32_t decimalByteCount(int32_t digits) { return kUnsignedBytes[clampDigits(digits) - 1]; }
int32_t signedDecimalByteCount(int32_t digits) { return kSignedBytes[clampDigits(digits) - 1]; }
// Rounds the bytes up to whole words: 80 digits take 34 bytes, and (34 + 3) / 4 gives 9 words.
int32_t decimalWordCount(int32_t digits) { return (decimalByteCount(digits) + 3) / 4; }
int32_t signedDecimalWordCount(int32_t digits) { return (signedDecimalByteCount(digits) + 3) / 4; }

bool isNegativeWords(const uint32_t* words, int32_t count) {
  return count > 0 && (words[count - 1] & 0x80000000u) != 0;
}

// Inverts every bit and adds 1, the carry running upward through words that wrap to 0. Zero and
// the most negative value come out unchanged; read as unsigned, the latter is already its own
// magnitude.
void negateWords(uint32_t* words, int32_t count) {
  uint32_t carry = 1;
  for (int32_t i = 0; i < count; ++i) {
    const uint64_t sum = static_cast<uint64_t>(~words[i]) + carry;
    words[i] = static_cast<uint32_t>(sum);
    carry = static_cast<uint32_t>(sum >> 32);
  }
}

void setAllWords(uint32_t* words, int32_t count, uint32_t value) {
  for (int32_t i = 0; i < count; ++i) words[i] = value;
}

void setLargestPositive(uint32_t* words, int32_t count) {
  setAllWords(words, count, 0xFFFFFFFFu);
  if (count > 0) words[count - 1] = 0x7FFFFFFFu;
}

uint32_t multiplyWordsAdd(uint32_t* words, int32_t count, uint32_t factor, uint32_t addend) {
  uint64_t carry = addend;
  for (int32_t i = 0; i < count; ++i) {
    // Cannot overflow 64 bits: the largest factor, word and carry together give (2^32 - 1) x 2^32,
    // so the carry handed on fits 32 bits again.
    const uint64_t product = static_cast<uint64_t>(words[i]) * factor + carry;
    words[i] = static_cast<uint32_t>(product);
    carry = product >> 32;
  }
  return static_cast<uint32_t>(carry);
}

// Long division with 32-bit words as the digits, from the top word down. The remainder stays below
// the divisor, so each quotient fits one word.
uint32_t divideWords(uint32_t* words, int32_t count, uint32_t divisor) {
  uint64_t remainder = 0;
  for (int32_t i = count - 1; i >= 0; --i) {
    const uint64_t current = (remainder << 32) | words[i];
    words[i] = static_cast<uint32_t>(current / divisor);
    remainder = current % divisor;
  }
  return static_cast<uint32_t>(remainder);
}

// Goes in steps of at most nine digits so that each factor or divisor fits 32 bits. For example 15
// with k = -1 leaves 1 and remainder 5; twice 5 reaches 10, so the result is 2.
bool scaleWordsByPowerOfTen(uint32_t* words, int32_t count, int32_t k) {
  if (k > 0) {
    while (k > 0) {
      const int32_t step = std::min(k, kChunkDigits);
      if (multiplyWordsAdd(words, count, kPowersOfTen[step], 0) != 0) {
        setAllWords(words, count, 0xFFFFFFFFu);
        return false;
      }
      k -= step;
    }
    return true;
  }
  while (k < 0) {
    const int32_t step = std::min(-k, kChunkDigits);
    const uint32_t divisor = kPowersOfTen[step];
    const uint32_t remainder = divideWords(words, count, divisor);
    k += step;
    // Each division drops the lowest digits left, so the last one drops the
    // highest of those removed: its remainder alone decides the rounding.
    if (k == 0 && 2 * static_cast<uint64_t>(remainder) >= divisor &&
        multiplyWordsAdd(words, count, 1, 1) != 0) {
      setAllWords(words, count, 0xFFFFFFFFu);
      return false;
    }
    // Nothing is left to divide. If steps remain, the value is already below one tenth of the
    // final unit, so it rounds to 0 and no rounding is missed.
    if (isZero(words, count)) break;
  }
  return true;
}

// Prints the words as an integer, appends the exponent and lets from_chars do the rounding: the
// word 5 at scale 3 becomes the text "5e-3" and the value 0.005. Values with more than
// kMaxTextWords words take the bit path at the end instead.
bool decimalWordsToDouble(const uint32_t* words, int32_t count, double& value, int32_t scale) {
  int32_t top = count - 1;
  while (top >= 0 && words[top] == 0) --top;
  if (top < 0) {
    value = 0.0;
    return true;
  }
  // The digits times 10^-scale, rounded once to the nearest double: cutting
  // the integer to 53 bits and then scaling would round twice, a unit or two
  // in the last place off for every third value.
  char text[kMaxTextWords * 10 + 32];
  // The 16 bytes held back are for the exponent, which takes at most 12 characters with its "e"
  // and sign.
  const int32_t digits = count <= kMaxTextWords ? wordsToDecimalText(text, sizeof text - 16, words, count, 0) : 0;
  if (digits > 0) {
    const int32_t n = digits + std::snprintf(text + digits, 16, "e%d", -scale);
    const auto [end, error] = std::from_chars(text, text + n, value);
    // from_chars leaves the value untouched when out of range, so it is set here. A positive
    // digits - scale means the number is at least 1 and therefore too large; otherwise it is too
    // small and becomes 0.
    if (error == std::errc::result_out_of_range) value = digits - scale > 0 ? HUGE_VAL : 0.0;
    if (end == text + n && (error == std::errc() || error == std::errc::result_out_of_range)) return true;
  }
  // For words {0, 1} this is bit 32: 32 x 1 + 31 less the 31 leading zeros of the top word.
  const int32_t highestBit = 32 * top + 31 - __builtin_clz(words[top]);
  // The 53 bits from the highest set bit down; lower bits are dropped.
  const int32_t lowestKept = std::max(highestBit - 52, 0);
  uint64_t mantissa = 0;
  for (int32_t bit = highestBit; bit >= lowestKept; --bit)
    mantissa = (mantissa << 1) | ((words[bit / 32] >> (bit % 32)) & 1u);
  // ldexp puts the kept bits back at their place before the decimal scale is applied.
  value = scaleByPowerOfTen(std::ldexp(static_cast<double>(mantissa), lowestKept), -scale);
  return true;
}

bool signedDecimalWordsToDouble(const uint32_t* words, int32_t count, double& value, int32_t scale) {
  if (!isNegativeWords(words, count)) return decimalWordsToDouble(words, count, value, scale);
  uint32_t magnitude[kMaxTextWords];
  const int32_t n = std::min(count, kMaxTextWords);
  std::memcpy(magnitude, words, sizeof(uint32_t) * static_cast<size_t>(n));
  // Negates a copy, as the caller's words are const.
  negateWords(magnitude, n);
  (void)decimalWordsToDouble(magnitude, n, value, scale);
  value = -value;
  return true;
}

bool doubleToDecimalWords(uint32_t* words, int32_t count, double value, int32_t scale) {
  // The loop below stops once the value is used up, so the higher words must be zero beforehand.
  setAllWords(words, count, 0);
  if (!(value >= 0)) return false;  // negative or NaN
  // Adding one half before floor rounds halves up, so 2.5 at scale 0 gives 3.
  double v = std::floor(scaleByPowerOfTen(value, scale) + 0.5);
  // Infinity fails this comparison as well and is reported as too large.
  if (!(v < std::ldexp(1.0, 32 * count))) {
    setAllWords(words, count, 0xFFFFFFFFu);
    return false;
  }
  // Peels off 32 bits per turn: for 3 x 2^32 + 7 the first word gets 7 and the 3 is carried into
  // the next turn.
  for (int32_t i = 0; i < count && v > 0; ++i) {
    const double high = std::floor(std::ldexp(v, -32));
    words[i] = static_cast<uint32_t>(v - std::ldexp(high, 32));
    v = high;
  }
  return true;
}

bool signedDoubleToDecimalWords(uint32_t* words, int32_t count, double value, int32_t scale) {
  if (std::isnan(value)) {
    setAllWords(words, count, 0);
    return false;
  }
  const bool fits = doubleToDecimalWords(words, count, std::fabs(value), scale);
  // applySign stands first so that it runs even when fits is false; the words with every bit set
  // must still be limited and signed.
  return applySign(words, count, value < 0) && fits;
}

bool bytesToWords(uint32_t* words, int32_t count, const uint8_t* bytes, int32_t length, int32_t byteOrder,
                  uint8_t fill) {
  // Repeats the fill byte in all four places of a word, so 0xFF gives 0xFFFFFFFF.
  const uint32_t fillWord = fill * 0x01010101u;
  setAllWords(words, count, fillWord);
  bool fits = true;
  for (int32_t i = 0; i < length; ++i) {
    const uint8_t b = bytes[bytePosition(i, length, byteOrder)];
    if (i < 4 * count) {
      const int32_t shift = 8 * (i % 4);
      // Clears the fill byte at this place before the or, which could not turn set bits back to 0.
      words[i / 4] = (words[i / 4] & ~(0xFFu << shift)) | (static_cast<uint32_t>(b) << shift);
    } else if (b != fill) {
      fits = false;
    }
  }
  return fits;
}

// Extends the sign by choosing the fill: the single byte 0xFE becomes 0xFFFFFFFE, which is -2.
// Going the other way, the little-endian bytes 00 00 00 80 00 in one word lose only a fill byte,
// yet the word would read as negative, so the result is false.
bool signedBytesToWords(uint32_t* words, int32_t count, const uint8_t* bytes, int32_t length,
                        int32_t byteOrder) {
  if (length <= 0) {
    setAllWords(words, count, 0);
    return true;
  }
  const uint8_t top = bytes[bytePosition(length - 1, length, byteOrder)];
  const uint8_t fill = (top & 0x80) != 0 ? 0xFF : 0x00;
  bool fits = bytesToWords(words, count, bytes, length, byteOrder, fill);
  // Cut bytes that equal the fill still change the value when the sign bit
  // that remains says otherwise.
  if (length > 4 * count && count > 0 && isNegativeWords(words, count) != (fill == 0xFF)) fits = false;
  return fits;
}

bool wordsToBytes(uint8_t* bytes, int32_t length, const uint32_t* words, int32_t count, int32_t byteOrder,
                  uint8_t fill) {
  for (int32_t i = 0; i < length; ++i)
    bytes[bytePosition(i, length, byteOrder)] = i < 4 * count ? byteOfWords(words, i) : fill;
  bool fits = true;
  // Looks at the bytes of the words that found no room: 0x123 written to one byte stores 0x23, and
  // the dropped 0x01 differs from a fill of 0, so the result is false. To shorten a negative value
  // the caller passes 0xFF as the fill.
  for (int32_t i = std::max(length, 0); i < 4 * count; ++i)
    if (byteOfWords(words, i) != fill) fits = false;
  return fits;
}

int32_t radixDigitsToWords(uint32_t* words, int32_t count, const char* text, int32_t length,
                           int32_t bitsPerDigit) {
  setAllWords(words, count, 0);
  if (bitsPerDigit < 1 || bitsPerDigit > 6) return 0;
  const int32_t radix = 1 << bitsPerDigit;
  int32_t i = 0;
  while (i < length && isWhiteSpace(text[i])) ++i;
  bool anyDigit = false;
  // Leading zeros are passed over but count as digits, so "0" returns 1 with the words at zero and
  // is told apart from text without a number.
  while (i < length && text[i] == '0') {
    anyDigit = true;
    ++i;
  }
  // Each digit shifts the number up by its own bits: "1F" at 4 bits per digit goes from 1 to 0x1F.
  for (; i < length; ++i) {
    const int32_t digit = digitValue(text[i], bitsPerDigit);
    if (digit >= radix) break;
    anyDigit = true;
    if (!shiftInBits(words, count, bitsPerDigit, static_cast<uint32_t>(digit))) {
      setAllWords(words, count, 0xFFFFFFFFu);
      return 0;
    }
  }
  return anyDigit ? i : 0;
}

// Reads the digits as one integer, ignoring the point, and moves the point afterwards by a power
// of ten. "12.345" at scale 2 gives 12345 with three places, is divided by 10 and rounds to 1235,
// which stands for 12.35.
int32_t decimalTextToWords(uint32_t* words, int32_t count, const char* text, int32_t length, int32_t scale,
                           bool* overflow) {
  if (overflow != nullptr) *overflow = false;
  setAllWords(words, count, 0);
  int32_t i = 0;
  while (i < length && text[i] == ' ') ++i;
  if (i < length && text[i] == '+') ++i;
  int32_t digits = 0;
  int32_t afterPoint = 0;
  bool point = false;
  uint32_t chunk = 0;
  int32_t chunkDigits = 0;
  bool fits = true;
  // Collects up to nine digits in a plain integer, so the words are multiplied once per chunk and
  // not once per digit. The multiplier follows the digits really collected, since the last chunk
  // is mostly shorter. An overflow is remembered in fits, as later chunks could hide it.
  auto flush = [&]() {
    if (chunkDigits != 0 && multiplyWordsAdd(words, count, kPowersOfTen[chunkDigits], chunk) != 0)
      fits = false;
    chunk = 0;
    chunkDigits = 0;
  };
  for (; i < length; ++i) {
    const char c = text[i];
    // A second point is no digit either, so it ends the number below.
    if (c == '.' && !point) {
      point = true;
      continue;
    }
    if (c < '0' || c > '9') break;
    chunk = chunk * 10 + static_cast<uint32_t>(c - '0');
    ++digits;
    if (point) ++afterPoint;
    if (++chunkDigits == kChunkDigits) flush();
  }
  // Blanks, a sign or a lone point do not make a number.
  if (digits == 0) return 0;
  // Brings in the last, partly filled chunk; the scaling would otherwise miss its digits.
  flush();
  if (!fits || !scaleWordsByPowerOfTen(words, count, scale - afterPoint)) {
    setAllWords(words, count, 0xFFFFFFFFu);
    if (overflow != nullptr) *overflow = true;
    return 0;
  }
  return i;
}

int32_t signedDecimalTextToWords(uint32_t* words, int32_t count, const char* text, int32_t length,
                                 int32_t scale, bool* overflow) {
  int32_t i = 0;
  while (i < length && text[i] == ' ') ++i;
  bool negative = false;
  if (i < length && (text[i] == '-' || text[i] == '+')) {
    negative = text[i] == '-';
    ++i;
  }
  // The unsigned reader counts from text + i, so the characters skipped here are added again on
  // return.
  const int32_t used = decimalTextToWords(words, count, text + i, length - i, scale, overflow);
  if (used == 0) {
    if (overflow != nullptr && *overflow) setLargestPositive(words, count);
    // Negating the largest positive value gives the same magnitude with a minus sign, -2147483647
    // for one word.
    if (overflow != nullptr && *overflow && negative) negateWords(words, count);
    return 0;
  }
  if (!applySign(words, count, negative) && overflow != nullptr) *overflow = true;
  return i + used;
}

int32_t wordsToDecimalText(char* buffer, int32_t capacity, const uint32_t* words, int32_t count,
                           int32_t scale) {
  if (count > kMaxTextWords || capacity <= 0) return 0;
  uint32_t work[kMaxTextWords];
  // The division below destroys its operand, so it works on a copy.
  std::memcpy(work, words, sizeof(uint32_t) * static_cast<size_t>(count));
  // Digits least significant first, in chunks of nine.
  char digits[kMaxTextWords * 10 + 16];
  int32_t n = 0;
  // Runs at least once, so that zero still yields a digit.
  do {
    uint32_t chunk = divideWords(work, count, kPowersOfTen[kChunkDigits]);
    // Writes all nine digits even when they are zeros, because zeros inside the number count:
    // 1000000005 comes out as the chunks 000000005 and 1. Those above the highest digit are
    // stripped after the loop.
    for (int32_t k = 0; k < kChunkDigits; ++k) {
      digits[n++] = static_cast<char>('0' + chunk % 10);
      chunk /= 10;
    }
  } while (!isZero(work, count));
  while (n > 1 && digits[n - 1] == '0') --n;
  const int32_t decimals = std::max(scale, 0);
  // Pads until one digit stands before the point: 5 at scale 3 grows to 0005 and prints as
  // "0.005".
  if (decimals > 0)
    while (n <= decimals) digits[n++] = '0';
  const int32_t trailingZeros = std::max(-scale, 0);
  const int32_t length = n + (decimals > 0 ? 1 : 0) + trailingZeros;
  // Checked before the first write, so a buffer that is too small is left as it was.
  if (length > capacity) return 0;
  int32_t out = 0;
  for (int32_t k = n - 1; k >= 0; --k) {
    if (decimals > 0 && k == decimals - 1) buffer[out++] = '.';
    buffer[out++] = digits[k];
  }
  for (int32_t k = 0; k < trailingZeros; ++k) buffer[out++] = '0';
  // Text that fills the buffer exactly has no terminator, so callers go by the returned length.
  if (out < capacity) buffer[out] = '\0';
  return out;
}

int32_t signedWordsToDecimalText(char* buffer, int32_t capacity, const uint32_t* words, int32_t count,
                                 int32_t scale) {
  if (count > kMaxTextWords || capacity <= 0) return 0;
  if (!isNegativeWords(words, count)) return wordsToDecimalText(buffer, capacity, words, count, scale);
  uint32_t magnitude[kMaxTextWords];
  std::memcpy(magnitude, words, sizeof(uint32_t) * static_cast<size_t>(count));
  // The most negative value works too: its word 0x80000000 stays the same and is printed as the
  // unsigned 2147483648.
  negateWords(magnitude, count);
  if (capacity < 2) return 0;
  const int32_t n = wordsToDecimalText(buffer + 1, capacity - 1, magnitude, count, scale);
  if (n == 0) return 0;
  // Written last, so a failed conversion leaves the buffer untouched.
  buffer[0] = '-';
  return n + 1;
}

bool packedToWords(uint32_t* words, int32_t count, const uint8_t* bytes, int32_t length, int32_t signKind) {
  bool negative = false;
  return decodePacked(words, count, bytes, length, signKind, negative);
}

bool signedPackedToWords(uint32_t* words, int32_t count, const uint8_t* bytes, int32_t length,
                         int32_t signKind) {
  bool negative = false;
  const bool valid = decodePacked(words, count, bytes, length, signKind, negative);
  // The sign is applied to invalid input as well, so the words hold the signed value of the digits
  // read even when the result is false.
  return applySign(words, count, negative) && valid;
}

bool zonedToWords(uint32_t* words, int32_t count, const uint8_t* bytes, int32_t length, int32_t signKind,
                  bool check) {
  bool negative = false;
  return decodeZoned(words, count, bytes, length, signKind, check, negative);
}

bool signedZonedToWords(uint32_t* words, int32_t count, const uint8_t* bytes, int32_t length,
                        int32_t signKind, bool check) {
  bool negative = false;
  const bool valid = decodeZoned(words, count, bytes, length, signKind, check, negative);
  return applySign(words, count, negative) && valid;
}

}  // namespace tamrix::dataset
