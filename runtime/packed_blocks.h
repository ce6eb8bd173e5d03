#pragma once
// Decoding of the packed value blocks of workfile records (the layout is
// described in packed_values.h). These are the quiet forms: they report a
// damaged block by their result alone, so that code outside the program's
// thread error state (the database engine's workfile reader) can use them.
// unpackNumbers and unpackTexts are these with error 47 set on failure.

#include <cstdint>
#include <span>

namespace tamrix {

// Fills `out` from a packed number block; false, with `out` all NA, when the
// block does not describe exactly out.size() values inside its own bytes.
[[nodiscard]] bool decodePackedNumbers(std::span<const uint8_t> block, std::span<double> out);
// Fills n texts of `width` bytes, each zero-padded; false, with `out` all
// zero bytes, for a damaged block.
[[nodiscard]] bool decodePackedTexts(std::span<const uint8_t> block, char* out, int32_t width, int32_t n);

}  // namespace tamrix
