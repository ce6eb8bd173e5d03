#pragma once
// Packing of value vectors for workfile records. A numeric vector is stored
// either as scaled integers ((offset + code) × 10^exponent) or as indexes into
// a table of its distinct values; a vector of fixed-width texts as indexes into
// a table of its distinct texts. The codes are bit-packed at the smallest width
// and runs of repeated values are shortened. A vector that packs in neither
// form is stored unpacked by the caller.
//
// Block layout (32-bit little-endian words): word 0 is the header (bit 31 NA
// present, bit 30 dictionary form, bits 22-27 run width, bits 16-21 field
// width, bits 0-15 the signed decimal exponent); word 1 the offset (scaled
// form) or the number of words of packed fields; then the fields; then, in the
// dictionary forms, the table (8-byte doubles, or `width`-byte texts).

#include <cstdint>
#include <span>
#include <vector>

namespace tamrix {

// The room packNumbers and packTexts may need for n values.
int64_t packedNumbersCapacity(int32_t n);
int64_t packedTextsCapacity(int32_t width, int32_t n);

// Packs n doubles into `out`; returns the block's size in bytes, or -1 when
// the vector is to be stored unpacked. Packing is lossless except that, in the
// scaled form, every NaN and infinity reads back as NA and -0 as 0.
[[nodiscard]] int32_t packNumbers(std::span<const double> values, std::span<uint8_t> out);
// Fills `out` from a packed block of block.size() bytes. A block that does not
// describe exactly out.size() values inside its own bytes is error 47 "Error
// reading file": false, with `out` all NA.
[[nodiscard]] bool unpackNumbers(std::span<const uint8_t> block, std::span<double> out);

// Packs n texts of `width` bytes (each ends at its first zero byte); -1 when
// there are more distinct texts than the table takes.
[[nodiscard]] int32_t packTexts(const char* values, int32_t width, int32_t n, std::span<uint8_t> out);
// Fills n texts of `width` bytes, each zero-padded. A damaged block is error 47:
// false, with `out` all zero bytes.
[[nodiscard]] bool unpackTexts(std::span<const uint8_t> block, char* out, int32_t width, int32_t n);

// The common packer of integer codes (non-negative, -1 for NA): chooses the
// field width, and a run width when runs pay; appends the fields to `words`
// and returns their number. `offset` is the smallest code, which the fields
// are relative to.
int32_t packCodes(std::span<const int64_t> codes, int32_t& runWidth, int32_t& fieldWidth, int64_t& offset,
                  std::vector<uint32_t>& words);

// Splits x into an integer mantissa (nine significant digits at most) and a
// power of ten, trailing zeros moved into the exponent; returns what is left,
// x - mantissa × 10^exponent.
double decimalParts(double x, int64_t& mantissa, int32_t& exponent);
// 10^k; infinity from 512 up, 0 from -512 down.
double powerOfTen(int32_t k);
// x × 10^k, dividing for negative k so that short decimals come out exact;
// NA and 0 unchanged.
double scaleByPowerOfTen(double x, int32_t k);
// A single-precision value widened to double, as its short decimal when the
// value rounded to 7 significant digits lies within a relative 2^-24 of it.
double widenFloat(uint32_t bits);
// The exponent of the leading decimal digit of |x|: 309 for NA and
// infinities, -309 for 0 and denormals.
int32_t decimalExponent(double x);

// The tolerance of findCommonDecimalCount for value labels: the double whose
// high word is 0x3CC80000 (1.5 x 2^-51, a few units of the last place).
double decimalCountTolerance();
// The fewest decimals (0 to 15) that write every value exactly: k such that
// each x x 10^k lies within a relative tolerance of a whole number. NA
// values are passed over; false, decimals untouched, for an infinite value
// or when no count up to 15 serves.
bool findCommonDecimalCount(std::span<const double> values, double tolerance, int32_t& decimals);

}  // namespace tamrix
