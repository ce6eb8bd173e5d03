#pragma once
// The converter that moves one value from the layout of one field type into
// another (behind DsReadElem and DsWriteElem), the missing-value and clamped
// forms it writes, and the rules by which a dataset picks the narrowest
// numeric layout for data the host is about to write.
//
// Storage of a value by type: 1 width bytes blank padded; 2 and 3 at most
// width bytes, NUL-terminated when shorter; 4 width bytes of number text,
// 5 number text with a NUL; 6 to 14 the integers of their size (6 a byte 0
// or 1); 15 and 16 the words of wide_integer.h; 17 precision, scale, sign
// and 16 magnitude bytes; 19 to 23 the floats of their size; 24 and 25 date
// text as 1 and 2; 26 and 28 int32; 27 and 29 three int16; 30 and 31
// doubles; 32 six int16 then a uint32 of nanoseconds; 33 width bytes.
//
// Missing forms (states 1 to 4 and 9): 1 and 24 width blanks; 2, 3, 4, 5
// and 25 a NUL at the start; 6 zero; 7 -128; 8 127; 9 -32768; 10 65535;
// 11 -2147483648; 12 4294967295; 19 bits 0xFFC00000; 20, 30 and 31 NA;
// 23 the IBM "."; 26 and 28 -1; the others keep their bytes.

#include <cstdint>

#include "dataset/core/field_types.h"

namespace tamrix::dataset {

// Converts the value of `source` (its bytes and state) into `destination`'s
// layout and sets *destinationState. Only the descriptors' blocks are read;
// the buffers hold the storage of their types. A present source (state 0)
// is converted; any other state passes on, and states 1 to 6 and 9 then
// write their special form. Never raises and never allocates.
DsConvResult convertElement(const DsFieldDescriptor& source, const void* sourceValue, int32_t sourceState,
                            const DsFieldDescriptor& destination, void* destinationValue,
                            int32_t* destinationState);

// The default of Dataset::selectNumberFormat: the narrowest integer type
// that holds minimum x 10^exponent to maximum x 10^exponent when the
// exponent is 0 to 8 and the values stay inside 32 bits, else a decimal
// type of the digits needed (15 for negative data, 16 otherwise). With
// `hasMissing` no integer type is chosen whose missing form is one of the
// data's values, and the double (20) replaces the decimal types, which hold
// no missing form.
void selectDefaultNumberFormat(DsFieldDescriptor& variable, bool hasMissing, int32_t minimum, int32_t maximum,
                               int32_t exponent);

// The decimal digits of an integer's magnitude (1 for 0).
[[nodiscard]] int32_t decimalDigitCount(int64_t n);

// The relative error below which a value counts as held by its scaled
// integer: 3 x 2^-52.
inline constexpr double kAnalyzeTolerance = 3.0 / 4503599627370496.0;

// Folds one value into the running statistics of a column: the least and
// greatest mantissa at a common decimal exponent. State before the first
// value: all zero. A missing value (all exponent bits set) only sets
// *hasMissing. False, with the statistics unchanged, when the value is no
// integer of at most nine significant digits times a power of ten within
// the tolerance, or the mantissas would leave 32 bits.
bool analyzeDoubleForFormat(int32_t& hasMissing, int32_t& least, int32_t& greatest, int32_t& exponent,
                            double value, double tolerance = kAnalyzeTolerance);

}  // namespace tamrix::dataset
