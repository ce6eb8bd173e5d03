#include "objects/buffer_sizes.h"

#include "matrix/engine_error.h"

namespace tamrix {

int32_t doubleBufferBytes(int32_t n) {
  const uint32_t count = static_cast<uint32_t>(n);
  if (count > 0xFFFFFFFu) {
    matrixEngineError(kEngineSizeTooLarge);
    return 0;
  }
  return static_cast<int32_t>(count * 8);
}

}  // namespace tamrix
