#pragma once
// Integers wider than the machine's, as arrays of 32-bit words with the
// least significant word first (two's complement for the signed forms): the
// storage of the decimal field types and of 64-bit values read as text, and
// the decoders of raw byte strings, digit texts, packed and zoned decimals
// that binary and mainframe records hold.
//
// Every function works on the caller's words and never allocates. A result
// too wide for the words sets every bit of them and reports the overflow.

#include <cstdint>

namespace tamrix::dataset {

// The widest decimal field: 80 digits, 34 bytes, 9 words.
inline constexpr int32_t kMaxDecimalDigits = 80;
// The most words the text conversions take (616 decimal digits).
inline constexpr int32_t kMaxTextWords = 64;

// Bytes and words of an unsigned (two's-complement signed) integer of that
// many decimal digits; digits outside 1 to 80 count as the nearer end.
[[nodiscard]] int32_t decimalByteCount(int32_t digits);
[[nodiscard]] int32_t signedDecimalByteCount(int32_t digits);
[[nodiscard]] int32_t decimalWordCount(int32_t digits);
[[nodiscard]] int32_t signedDecimalWordCount(int32_t digits);

[[nodiscard]] bool isNegativeWords(const uint32_t* words, int32_t count);
// Two's complement in place.
void negateWords(uint32_t* words, int32_t count);
void setAllWords(uint32_t* words, int32_t count, uint32_t value);
// The largest positive signed value: 0x7FFFFFFF on top, all ones below.
void setLargestPositive(uint32_t* words, int32_t count);

// words = words x factor + addend; returns the carry out of the top word
// (nonzero: the product did not fit).
uint32_t multiplyWordsAdd(uint32_t* words, int32_t count, uint32_t factor, uint32_t addend);
// words = words / divisor (divisor > 0); returns the remainder.
uint32_t divideWords(uint32_t* words, int32_t count, uint32_t divisor);
// words x 10^k; for k < 0 a division, rounded half up on the last step.
// False, with every bit set, when the product does not fit.
[[nodiscard]] bool scaleWordsByPowerOfTen(uint32_t* words, int32_t count, int32_t k);

// The unsigned value times 10^-scale from its top 53 significant bits (the
// lower bits are dropped, not rounded); infinity beyond the double range.
// The signed form negates a negative value first and the result afterwards.
bool decimalWordsToDouble(const uint32_t* words, int32_t count, double& value, int32_t scale);
bool signedDecimalWordsToDouble(const uint32_t* words, int32_t count, double& value, int32_t scale);
// round(|value| x 10^scale) into the words. The unsigned form gives zeros
// and false for a negative value or NaN; too large sets every bit and gives
// false. The signed form limits a magnitude that reaches the top bit to the
// largest positive value (false) and negates for a negative value.
bool doubleToDecimalWords(uint32_t* words, int32_t count, double value, int32_t scale);
bool signedDoubleToDecimalWords(uint32_t* words, int32_t count, double value, int32_t scale);

// A little-endian (byte order 1) or big-endian byte string into the words,
// which beyond the bytes take the fill byte. True when the bytes fit: bytes
// beyond the words must equal the fill. The signed form takes the fill from
// the sign bit of the most significant byte and also asks the top bit kept
// to agree with it.
bool bytesToWords(uint32_t* words, int32_t count, const uint8_t* bytes, int32_t length, int32_t byteOrder,
                  uint8_t fill);
bool signedBytesToWords(uint32_t* words, int32_t count, const uint8_t* bytes, int32_t length,
                        int32_t byteOrder);
// The words into `length` bytes; bytes beyond the words take the fill. True
// when every dropped byte of the words equals the fill.
bool wordsToBytes(uint8_t* bytes, int32_t length, const uint32_t* words, int32_t count, int32_t byteOrder,
                  uint8_t fill);

// Digits of radix 2^k (k 1 to 6) after leading white space and zeros: 0-9,
// then A-Z for 10 to 35; a-z stand for 10 to 35 below k 6 and for 36 to 61
// at 6, where "+" is 62 and "/" 63. The first character that is no digit of
// the radix ends the number. Returns the characters used, 0 when no digit
// was read or the value does not fit (every bit set then).
int32_t radixDigitsToWords(uint32_t* words, int32_t count, const char* text, int32_t length,
                           int32_t bitsPerDigit);

// Decimal text: leading blanks, digits with at most one "." among them, the
// value scaled to `scale` decimal places (rounded half up). The signed form
// takes a leading sign and limits a magnitude that reaches the top bit to
// the largest positive value before negating (the most negative value
// itself is kept). Returns the characters used;
// 0 when no digit was read or on overflow (`overflow` set then).
int32_t decimalTextToWords(uint32_t* words, int32_t count, const char* text, int32_t length, int32_t scale,
                           bool* overflow = nullptr);
int32_t signedDecimalTextToWords(uint32_t* words, int32_t count, const char* text, int32_t length,
                                 int32_t scale, bool* overflow = nullptr);
// The value as decimal text with `scale` decimal places ("0.005" for 5 at
// scale 3; a negative scale appends zeros), NUL-terminated when there is
// room. Returns the length, 0 when the buffer is too small or the words are
// more than kMaxTextWords.
int32_t wordsToDecimalText(char* buffer, int32_t capacity, const uint32_t* words, int32_t count,
                           int32_t scale);
int32_t signedWordsToDecimalText(char* buffer, int32_t capacity, const uint32_t* words, int32_t count,
                                 int32_t scale);

// Where packed and zoned decimals keep their sign.
enum DecimalSignKind : int32_t {
  kSignNone = 0,          // every digit place is a digit
  kSignFirst = 1,         // packed: the first half-byte; zoned: the zone of the first byte
  kSignLast = 2,          // packed: the last half-byte; zoned: the zone of the last byte
  kSignLeadingByte = 3,   // a separate sign byte before the digits
  kSignTrailingByte = 4,  // a separate sign byte after them
};

// Packed decimal digits, two per byte, high half first. A sign half-byte of
// 0xB or 0xD is negative, 0xA, 0xC, 0xE and 0xF positive, any other invalid;
// a separate sign byte is negative when its top bit is set. A digit above 9
// ends the number. True only when every digit and the sign were valid and
// the value fit. The unsigned form ignores what the sign says.
bool packedToWords(uint32_t* words, int32_t count, const uint8_t* bytes, int32_t length, int32_t signKind);
bool signedPackedToWords(uint32_t* words, int32_t count, const uint8_t* bytes, int32_t length,
                         int32_t signKind);
// Zoned decimal digits, one per byte in its low half. A sign zone of 0xB or
// 0xD is negative, 0xA, 0xC, 0xE and 0xF positive, a byte below 0xA0 in the
// sign place invalid; a separate sign byte is 0x60 (minus) or 0x4E (plus).
// With `check`, a digit byte whose zone is below 0xA is invalid too.
bool zonedToWords(uint32_t* words, int32_t count, const uint8_t* bytes, int32_t length, int32_t signKind,
                  bool check);
bool signedZonedToWords(uint32_t* words, int32_t count, const uint8_t* bytes, int32_t length,
                        int32_t signKind, bool check);

}  // namespace tamrix::dataset
