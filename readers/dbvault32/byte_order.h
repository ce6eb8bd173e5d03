#pragma once
// Little-endian words in the bank library's block buffers, assembled byte by
// byte so that neither the host's order nor alignment matters.

#include <cstdint>

namespace tamrix::bank {

inline uint16_t loadUint16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

inline uint32_t loadUint32(const uint8_t* p) {
  return uint32_t{p[0]} | (uint32_t{p[1]} << 8) | (uint32_t{p[2]} << 16) | (uint32_t{p[3]} << 24);
}

inline int32_t loadInt32(const uint8_t* p) { return static_cast<int32_t>(loadUint32(p)); }

inline uint64_t loadUint64(const uint8_t* p) {
  return uint64_t{loadUint32(p)} | (uint64_t{loadUint32(p + 4)} << 32);
}

inline void storeUint16(uint8_t* p, uint16_t value) {
  p[0] = static_cast<uint8_t>(value);
  p[1] = static_cast<uint8_t>(value >> 8);
}

inline void storeInt32(uint8_t* p, int32_t value) {
  const auto bits = static_cast<uint32_t>(value);
  for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(bits >> (8 * i));
}

inline void storeUint64(uint8_t* p, uint64_t value) {
  for (int i = 0; i < 8; ++i) p[i] = static_cast<uint8_t>(value >> (8 * i));
}

}  // namespace tamrix::bank
