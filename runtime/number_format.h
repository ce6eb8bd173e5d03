#pragma once
// The one formatter through which every number the program shows becomes text:
// a number specification (conversion letter, width mode, flags, width,
// precision) drives it. Beside it sit the integer, Roman-numeral and fraction
// writers it uses. Nothing here depends on the C library's locale, and nothing
// here keeps state, so the side libraries carry the same formatter.

#include <cstdint>
#include <string>

namespace tamrix {

// Flag bits of a number specification.
namespace numflag {
inline constexpr int32_t kPlusSign = 0x1;         // "+" before non-negative numbers
inline constexpr int32_t kBlankSign = 0x2;        // a blank before non-negative numbers
inline constexpr int32_t kParentheses = 0x4;      // negative numbers in parentheses
inline constexpr int32_t kDollar = 0x8;           // "$" behind the sign
inline constexpr int32_t kZeroPad = 0x10;         // pad with "0" instead of blanks
inline constexpr int32_t kDecimalComma = 0x20;    // "," decimal, "." thousands
inline constexpr int32_t kAlwaysPoint = 0x40;     // always show the decimal separator
inline constexpr int32_t kOrdinal = 0x80;         // ordinal suffix (integer writers only)
inline constexpr int32_t kBlankIsZero = 0x100;    // scanner: a blank inside digits is "0"
inline constexpr int32_t kPercentSign = 0x1000;   // "%" behind the number
inline constexpr int32_t kLeftAlign = 0x2000;     // pad on the right
inline constexpr int32_t kKeepDecimals = 0x4000;  // pad the digits with zeros to the count asked
inline constexpr int32_t kThousands = 0x8000;     // thousands separators
}  // namespace numflag

// Statuses of formatNumberBySpec.
inline constexpr int32_t kFormatDone = 0;
inline constexpr int32_t kFormatUnknownConversion = 3;
inline constexpr int32_t kFormatNoFit = 5;
inline constexpr int32_t kFormatFewerDigits = 8;
inline constexpr int32_t kFormatNotFinite = 9;

// Precision that means "as many digits as needed".
inline constexpr int32_t kAnyPrecision = 999;

// The text shown for a missing value.
inline constexpr const char* kNAText = " NA";

// How a number is written and read. `conversion` is one of f e g z c s p i b o h r;
// its case gives the case of the exponent letter. `widthMode` "<" makes `width`
// a maximum, "=" an exact width, anything else a minimum.
struct NumberSpec {
  char conversion = 'g';
  char widthMode = 0;
  int32_t flags = 0;
  int32_t width = 0;
  int32_t precision = kAnyPrecision;

  // Fills the record from a number picture such as "f12.3" or "T(.2)"; on a text
  // that is no picture the conversion letter becomes 0 (no format).
  void fromText(const char* text);
};

// Reads a number picture such as "f12.3", "T(.2)" or "c.7%"; the whole text
// must be a picture.
[[nodiscard]] bool parseNumberPicture(const char* text, NumberSpec& spec);

// Writes `value` by `spec` into `buffer`: at most `capacity` characters and a
// final NUL when there is room. Returns a status (kFormat...); `detail` gets
// the detail code and `length` the characters written. A failed format leaves
// "#" over the room (status 5), blanks (not finite, status 9) or nothing
// (unknown conversion, status 3).
int32_t formatNumberBySpec(double value, const NumberSpec& spec, char* buffer, int32_t capacity,
                           int32_t* detail = nullptr, int32_t* length = nullptr);

// The printf formats of formatCNumber that number texts are written in, by
// name; the reader of the text decides which (the README's table of where
// things go says when the display format is the right one instead).
namespace cformat {
// Twelve significant digits, the precision the program shows numbers in:
// the numbers of option and command texts, report lines and files that
// people read.
inline constexpr const char* kTwelveDigits = "%.12g";
// Fifteen significant digits, every decimal digit a double is sure to keep:
// numbers handed on as text (a cell, a string value, an expression's
// constant) that should show no binary noise.
inline constexpr const char* kFifteenDigits = "%.15g";
}  // namespace cformat

// The shortest text in the form of %g that reads back (scanCNumber, the
// expression reader) as exactly `value`: "0.1", not "0.10000000000000001";
// "nan", "inf" or "-inf" for those.
std::string formatRoundTrip(double value);

// The value as the C library's printf writes it by `format` in the "C"
// locale, whatever the process locale. `format` holds exactly one
// floating-point conversion (%e, %f, %g, %a or their capitals, with flags,
// width, precision and an "l") and any other text, "%%" included; in the
// second form its precision is "*" and `precision` gives it. At most
// `capacity` - 1 characters and a NUL are written. Returns the length of the
// whole text, as snprintf does, or -1 (an empty buffer) for any other format.
int32_t formatCNumber(char* buffer, int32_t capacity, const char* format, double value);
int32_t formatCNumber(char* buffer, int32_t capacity, const char* format, int32_t precision, double value);
// The whole text of the first form as a string ("" for any other format).
std::string formatCNumber(const char* format, double value);
// Whether `format` is such a format (with a "*" precision when
// `starPrecision`); `largest` receives the larger of its width and
// precision, saturating at INT32_MAX.
bool isCNumberFormat(const char* format, bool starPrecision, int64_t& largest);

// Digits of `value` in `base` (2 to 36), padded on the left to `minDigits`
// (blanks, or zeros under kZeroPad), with the ordinal suffix under kOrdinal.
// Returns the length; on overflow the buffer is filled with "#" and 0 returned.
int32_t formatUnsigned(char* buffer, int32_t capacity, uint32_t value, int32_t base, int32_t minDigits,
                       int32_t flags);
// As formatUnsigned with "-" (or "+" under kPlusSign, a blank under
// kBlankSign) in front; with blank padding the sign sits next to the digits.
int32_t formatSigned(char* buffer, int32_t capacity, int32_t value, int32_t base, int32_t minDigits,
                     int32_t flags);
// The whole-number form of a double of any size in `base`, padded to
// `minLength` characters; 0 when sign and digits do not fit.
int32_t formatWholeNumber(char* buffer, int32_t capacity, double value, int32_t base, int32_t minLength,
                          int32_t flags);

// Roman numerals: thousands as repeated M. toRoman returns 0 when the numeral
// does not fit or the value is below 1.
int32_t toRoman(char* buffer, int32_t capacity, int32_t value, bool lowerCase);
// Reads a Roman numeral in any case after leading blanks; returns the
// characters read (0 when there is no numeral).
int32_t fromRoman(const char* text, int32_t length, int32_t& value);

// The closest fraction to `value` with a denominator up to `maxDenominator`
// (at most 2^53): value = whole + numerator / denominator. False when no
// fraction exists within the double range.
[[nodiscard]] bool approximateFraction(double value, double maxDenominator, double& whole, double& numerator,
                                       double& denominator);
// The fraction form "w n/d" of a non-negative magnitude; returns a status
// (0, or 5 when it cannot be written).
int32_t writeFraction(char* buffer, int32_t capacity, int32_t& length, double magnitude,
                      double maxDenominator, int32_t flags);

// The relative step of numeric derivatives, limited to 1e-24 .. 0.2.
double clampStepFraction(double x);

// Ordinal suffix of a number: "th" for 10 to 19, else by the last digit.
const char* ordinalSuffix(uint32_t n);

}  // namespace tamrix
