#pragma once
// The earlier product's workfile forms as opening and saving reach them: the
// two-file DOS form (type 3, ".H" header and ".wf" data) and the big-endian
// Mac form (type 5), whose readers and writers (pages/legacy_workfile.h) are
// chosen here by type; another type is error 500.

#include <cstdint>

#include "runtime/text/vstring.h"

namespace tamrix {

class workfile;

// Reads the file into the empty page (made the active page by the caller);
// false with the error pending.
bool readLegacyWorkfile(workfile& page, const vstring& path, int32_t type);
// Writes the page in the form of the type; false with the error pending.
bool writeLegacyWorkfile(workfile& page, const vstring& path, int32_t type);

}  // namespace tamrix
