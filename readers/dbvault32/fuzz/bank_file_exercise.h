#pragma once
// Drives the bank library over one file image as the database driver would:
// opens it read only and walks every version, object and record chain; then
// opens copies read/write, shared and not, adds an object, erases one,
// closes (rewriting the header) and walks the result again; last, the same
// through the C exports, reading each object the search finds and merging,
// copying and erasing in a read/write copy. Statuses are
// ignored: the image may be damaged in any way, and what is checked is that
// nothing faults.

#include <cstddef>
#include <cstdint>

namespace tamrix::bank {

void exerciseBankFile(const uint8_t* data, size_t size);

}  // namespace tamrix::bank
