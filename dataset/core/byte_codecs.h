#pragma once
// Small codecs of fixed-layout binary and mainframe-style files: IEEE values
// cut to fewer bytes in either byte order, EBCDIC text, quoted literals of a
// layout statement, and bytes written as binary, octal or hexadecimal
// digits. The 80-bit extended reals of worksheet files are the common
// module's (runtime/extended_real.h).
//
// Byte order 1 is little-endian (least significant byte first); any other
// value is big-endian.

#include <cstdint>

namespace tamrix::dataset {

// The min(n, size) most significant bytes of a value of `size` bytes (held
// as a little-endian word in `value`) written into a field of n bytes at
// its most significant end; the rest of the field is zeroed.
void putMostSignificantBytes(uint8_t* field, int32_t n, const uint8_t* value, int32_t size,
                             int32_t byteOrder);
// The inverse: the field's most significant bytes become the value's, the
// value's missing low bytes are zero.
void getMostSignificantBytes(uint8_t* value, int32_t size, const uint8_t* field, int32_t n,
                             int32_t byteOrder);

void putTruncatedDouble(double value, uint8_t* field, int32_t n, int32_t byteOrder);
void getTruncatedDouble(double& value, const uint8_t* field, int32_t n, int32_t byteOrder);
void putTruncatedFloat(float value, uint8_t* field, int32_t n, int32_t byteOrder);
void getTruncatedFloat(float& value, const uint8_t* field, int32_t n, int32_t byteOrder);

// n bytes through the translation tables; source and destination may be
// the same.
void asciiToEbcdic(uint8_t* destination, const uint8_t* source, int32_t n);
void ebcdicToAscii(uint8_t* destination, const uint8_t* source, int32_t n);

// A literal into a blank-padded field of `width` bytes: with `trim`, blanks
// around it go first; a text enclosed in matching single or double quotes
// gives its inner text with each doubled quote written once.
void literalToField(char* field, int32_t width, const char* text, int32_t length, bool trim);

// Each byte as the digits of radix 2^k (k 1 to 4), most significant first:
// as many whole bytes as the capacity takes the start of, digits beyond the
// capacity dropped. Returns the digits the bytes written need.
int32_t bytesToDigits(char* text, int32_t capacity, const uint8_t* bytes, int32_t count,
                      int32_t bitsPerDigit);
// Digits of radix 2^k into bytes: length / D bytes for D digits a byte (one
// when `shortText` and the text is shorter), at most the capacity. A
// character that is no digit of the radix ends its byte early. Returns the
// index of the first character not used.
int32_t digitsToBytes(uint8_t* bytes, int32_t capacity, const char* text, int32_t length,
                      int32_t bitsPerDigit, bool shortText);

}  // namespace tamrix::dataset
