#pragma once
// The doubles of the trailing parts of estimation records: little-endian,
// each reversed in a big-endian file, NA stored as 1e-37.

#include <cstdint>
#include <string>
#include <vector>

namespace tamrix {

class diskBuffer;

// The values as the bytes of a trailing part.
std::string bytesOfValues(const std::vector<double>& values);
// The trailing part of the record as doubles: its length must be a whole
// number of values (error 508 otherwise), at least `expected` of them when
// that is 0 or more, and lie inside the file (502 otherwise). False with
// the error pending and `out` empty.
[[nodiscard]] bool readTrailingValues(diskBuffer& record, std::vector<double>& out, int64_t expected);

}  // namespace tamrix
