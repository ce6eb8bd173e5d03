#include "runtime/text/hash_key.h"

namespace tamrix {
namespace {

constexpr uint32_t kKeySeedWord = 0xFE51983Bu;

uint32_t foldAscii(unsigned char c) { return c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c; }

}  // namespace

uint32_t hashMix(uint32_t value) {
  const uint32_t c = value * 4256657u;
  return c * 8513314u - (c / 1021u) * 51079501u;
}

uint32_t hashKey(const char* bytes, int32_t length, uint32_t seed) {
  uint32_t h = seed ^ kKeySeedWord;
  for (int32_t i = 0; i < length; ++i) h = h * 33u + static_cast<unsigned char>(bytes[i]);
  return hashMix(h);
}

uint32_t hashKeyNoCase(const char* bytes, int32_t length, uint32_t seed) {
  uint32_t h = seed ^ kKeySeedWord;
  for (int32_t i = 0; i < length; ++i) h = h * 33u + foldAscii(static_cast<unsigned char>(bytes[i]));
  return hashMix(h);
}

}  // namespace tamrix
