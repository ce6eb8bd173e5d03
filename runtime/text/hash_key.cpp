#include "runtime/text/hash_key.h"

namespace tamrix {

uint32_t hashMix(uint32_t value) {
  const uint32_t c = value * 4256657u;
  return c * 8513314u - (c / 1021u) * 51079501u;
}

uint32_t hashKey(const char* bytes, int32_t length, uint32_t seed) {
  uint32_t h = seed ^ 0xFE51983Bu;
  for (int32_t i = 0; i < length; ++i) h = h * 33u + static_cast<unsigned char>(bytes[i]);
  return hashMix(h);
}

}  // namespace tamrix
