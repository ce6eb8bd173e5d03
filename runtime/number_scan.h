#pragma once
// The scanner that reads numbers back from text written in a number
// specification's form, and the integer and fraction readers beside it.
// Reading is independent of the C library's locale.

#include <cstdint>
#include <cstdio>

#include "runtime/number_format.h"

namespace tamrix {

// Statuses of scanNumberBySpec.
inline constexpr int32_t kScanNumber = 0;
inline constexpr int32_t kScanNotAllowed = 1;  // a sign, "$", "%" or grouping the flags do not allow
inline constexpr int32_t kScanUnknownConversion = 3;
inline constexpr int32_t kScanNoNumber = 4;

// Reads a number written in the form of `spec` from `text` (`length`
// characters; negative: up to the NUL). `used` receives the characters read
// (without it only blanks may follow the number), `value` the number (NA when
// none was read) and `error` 1 for statuses 3 and 4. Only the low 16 bits of
// the flags count.
int32_t scanNumberBySpec(const NumberSpec& spec, const char* text, int32_t length, int32_t* used,
                         double* value, int32_t* error);

// The short reading of a plain decimal (blanks, a sign, digits with one
// point, an exponent "e" with digits): true with the value and the end of
// the number when the text has at most 19 significant digits whose integer
// is at most 2^53 and a decimal exponent within 22 either way, so that one
// exact product or quotient gives the correctly rounded double. With
// `toEnd` only blanks may follow; without it a following ")", "%", ",",
// "d" or blank answers false, as does anything else the general reading
// takes on, for scanNumberBySpec to read.
bool scanPlainDecimal(const char* text, int32_t length, bool toEnd, double& value, int32_t& end);
// The same reading, with the same answers, for a text followed by at least
// eight more readable bytes (looked at, never taken): the digits are read
// eight at a time.
bool scanPaddedPlainDecimal(const char* text, int32_t length, bool toEnd, double& value, int32_t& end);

// The number at the start of `text` as the C library's strtod reads it in
// the "C" locale, whatever the process locale: white space and one sign,
// then a decimal or "0x" hexadecimal number, "inf", "infinity" or "nan";
// +-HUGE_VAL beyond the range and 0 or a denormal below it, with errno set
// to ERANGE as strtod sets it. `end`, when given, receives the first
// character not read: `text` itself when no number is read, and 0 returned.
double scanCNumber(const char* text, const char** end = nullptr);
// The next number of a stream as fscanf's "%lf" (or "%f") reads it in the
// "C" locale: white space skipped, then the longest number the stream
// begins with. Returns fscanf's count: 1 for a number, 0 for none, EOF at
// the end.
int scanCNumber(std::FILE* stream, double& value);
int scanCNumber(std::FILE* stream, float& value);

// Digits of `base` after leading blanks (and "$" under kDollar) and leading
// zeros; under kThousands commas may separate groups of three. Returns the
// characters read, 0 for no digits or a wrong group, -1 beyond 32 bits.
int32_t scanUnsigned(uint32_t& value, const char* text, int32_t length, int32_t base, int32_t flags);
// A signed integer ("+", "-", or "(" ... ")" under kParentheses) saturating at
// the 32-bit limits; returns the characters read, 0 when there are no digits.
int32_t scanInteger(int32_t& value, const char* text, int32_t length, int32_t base, int32_t flags);
// A whole number, "w n/d" or "n/d" (blanks allowed around the slash); the
// sign of the whole part applies to the fraction. NA for no number or a zero
// denominator. `used`, when given, receives the characters read.
double scanFraction(const char* text, int32_t length, int32_t* used = nullptr);

}  // namespace tamrix
