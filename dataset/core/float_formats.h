#pragma once
// Floating-point layouts of other machines that foreign files keep: the
// Microsoft Binary Format singles and doubles of old BASIC files, and IBM
// hexadecimal doubles of mainframe and transport files, whose first byte
// also carries the special missing values "." and "A" to "Z", "_".

#include <cstdint>

namespace tamrix::dataset {

// The four bytes of an MBF single as a little-endian word: byte 3 the
// exponent (0: zero), byte 2 the sign bit and the top fraction bits.
[[nodiscard]] double mbfSingleToIeee(uint32_t bits);
// The eight bytes of an MBF double as a little-endian word: byte 7 the
// exponent, byte 6 the sign bit and the top of the 55-bit fraction; the
// three lowest fraction bits are dropped.
[[nodiscard]] double mbfDoubleToIeee(uint64_t bits);

// An IBM double held as a 64-bit word whose top byte is the first byte
// (sign and exponent). The special missing values read as NA (".") or as a
// NaN with high word 0x7FF80000 and low word 0 to 25 ("A" to "Z") or 26
// ("_"); the largest magnitude reads as an infinity. Fraction bits beyond
// the double's are dropped, not rounded.
[[nodiscard]] double ibmDoubleToIeee(uint64_t bits);
// The inverse: NA and other NaNs to their missing values, infinities to the
// largest magnitude, values beyond the IBM range to the largest magnitude
// of their sign, values below it to 0.
[[nodiscard]] uint64_t ieeeToIbmDouble(double value);

// The IBM word of a special missing value: "." or a letter, "_".
[[nodiscard]] constexpr uint64_t ibmMissingValue(char marker) {
  return static_cast<uint64_t>(static_cast<uint8_t>(marker)) << 56;
}

}  // namespace tamrix::dataset
