#pragma once
// The trailing block of the VAR's workfile record: its whole state in a
// versioned layout of our own (var_records.cpp describes it).

#include <cstdint>
#include <span>
#include <string>

namespace tamrix {

class VAR;

std::string encodeVarState(const VAR& var);
// Reads a block into the VAR; false with the format error (51), the VAR
// untouched, when any count disagrees with the specification or the bytes.
// Layout 1 has no VEC block, layout 2 no cointegration step's block,
// layout 3 no impulse-response settings and structural results.
[[nodiscard]] bool decodeVarState(std::span<const uint8_t> bytes, VAR& var, int32_t version = 4);

void registerVarRecordReader();

}  // namespace tamrix
