#pragma once
// The records of a VAR's impulse-response settings (type 51) and of its
// structural results (type 52): versioned layouts of our own, kept inside
// the VAR's record. Each block starts with its layout version (1); numbers
// are little-endian int32 and IEEE doubles, texts and arrays are preceded
// by their counts. Every count is checked against the others and against
// the bytes left before anything is stored.

#include <cstdint>
#include <span>
#include <string>

namespace tamrix {

class ImpRsp;
class SVARresults;

std::string encodeImpRsp(const ImpRsp& settings);
// False with the format error (51), `out` untouched, for a damaged block.
[[nodiscard]] bool decodeImpRsp(std::span<const uint8_t> bytes, ImpRsp& out);
std::string encodeSvarResults(const SVARresults& results);
[[nodiscard]] bool decodeSvarResults(std::span<const uint8_t> bytes, SVARresults& out);

}  // namespace tamrix
