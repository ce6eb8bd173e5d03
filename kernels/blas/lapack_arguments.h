#pragma once
// Private to the LAPACK wrappers: how their arguments go over to the
// library. Leading dimensions go over as at least 1, which the library
// demands even for empty matrices.

#include <lapack.h>

#include <algorithm>
#include <cstdint>

namespace tamrix::lapack::arguments {

// A one-letter option as the library's character argument.
struct Letter {
  char text[2];
  explicit Letter(char c) : text{c, '\0'} {}
  const char* operator()() const { return text; }
};

inline lapack_int atLeastOne(int32_t ld) { return std::max(ld, 1); }

inline bool isValidUplo(char uplo) { return uplo == 'U' || uplo == 'u' || uplo == 'L' || uplo == 'l'; }

}  // namespace tamrix::lapack::arguments
