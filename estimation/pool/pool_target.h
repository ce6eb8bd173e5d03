#pragma once
// The pool of READ and WRITE: its pool series through a list of each
// cross-section's series.

#include <cstdint>

namespace tamrix {

class Pool;
class vstring;

bool readWritePoolForeign(const Pool& pool, bool isWrite, const vstring& arguments, const vstring* options,
                          int32_t optionCount);

}  // namespace tamrix
