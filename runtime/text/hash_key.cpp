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
  // Eight steps of h = byte + 33 h at once, modulo 2^32 as each is: h 33^8
  // plus each byte times the power of 33 it would be multiplied by after
  // it. The terms do not wait on one another, so long texts (the pages a
  // journal saves) hash several times faster than step by step.
  constexpr uint32_t p1 = 33u, p2 = p1 * 33u, p3 = p2 * 33u, p4 = p3 * 33u, p5 = p4 * 33u, p6 = p5 * 33u,
                     p7 = p6 * 33u, p8 = p7 * 33u;
  const auto* b = reinterpret_cast<const unsigned char*>(bytes);
  uint32_t h = seed ^ kKeySeedWord;
  int32_t i = 0;
  for (; i + 8 <= length; i += 8) {
    h = h * p8 + (b[i] * p7 + b[i + 1] * p6) + (b[i + 2] * p5 + b[i + 3] * p4) + (b[i + 4] * p3 + b[i + 5] * p2) +
        (b[i + 6] * p1 + b[i + 7]);
  }
  for (; i < length; ++i) h = h * 33u + b[i];
  return hashMix(h);
}

uint32_t hashKeyNoCase(const char* bytes, int32_t length, uint32_t seed) {
  uint32_t h = seed ^ kKeySeedWord;
  for (int32_t i = 0; i < length; ++i) h = h * 33u + foldAscii(static_cast<unsigned char>(bytes[i]));
  return hashMix(h);
}

}  // namespace tamrix
