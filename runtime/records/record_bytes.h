#pragma once
// Numbers in the bytes of workfile records. The system writes little-endian;
// a big-endian file has each number of the fields that swap reversed, which
// the readers undo. Private to the record code of runtime/records.

#include <cstdint>
#include <cstring>

namespace tamrix::records {

inline uint16_t loadU16(const uint8_t* p, bool bigEndian = false) {
  return bigEndian ? static_cast<uint16_t>(p[0] << 8 | p[1]) : static_cast<uint16_t>(p[0] | p[1] << 8);
}

inline uint32_t loadU32(const uint8_t* p, bool bigEndian = false) {
  if (bigEndian) {
    return uint32_t{p[0]} << 24 | uint32_t{p[1]} << 16 | uint32_t{p[2]} << 8 | uint32_t{p[3]};
  }
  return uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24;
}

inline uint64_t loadU64(const uint8_t* p, bool bigEndian = false) {
  const uint64_t first = loadU32(p, bigEndian);
  const uint64_t second = loadU32(p + 4, bigEndian);
  return bigEndian ? first << 32 | second : second << 32 | first;
}

inline int16_t loadI16(const uint8_t* p, bool bigEndian = false) {
  return static_cast<int16_t>(loadU16(p, bigEndian));
}
inline int32_t loadI32(const uint8_t* p, bool bigEndian = false) {
  return static_cast<int32_t>(loadU32(p, bigEndian));
}

inline double loadDouble(const uint8_t* p, bool bigEndian = false) {
  const uint64_t bits = loadU64(p, bigEndian);
  double value = 0;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

inline void storeU16(uint8_t* p, uint16_t v) {
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
}

inline void storeU32(uint8_t* p, uint32_t v) {
  for (int k = 0; k < 4; ++k) p[k] = static_cast<uint8_t>(v >> (8 * k));
}

inline void storeU64(uint8_t* p, uint64_t v) {
  for (int k = 0; k < 8; ++k) p[k] = static_cast<uint8_t>(v >> (8 * k));
}

inline void storeI16(uint8_t* p, int16_t v) { storeU16(p, static_cast<uint16_t>(v)); }
inline void storeI32(uint8_t* p, int32_t v) { storeU32(p, static_cast<uint32_t>(v)); }

inline void storeDouble(uint8_t* p, double v) {
  uint64_t bits = 0;
  std::memcpy(&bits, &v, sizeof bits);
  storeU64(p, bits);
}

// Time stamps of big-endian files count from another epoch: reversed, they
// are moved onto ours by this many seconds (modulo 2^32).
inline constexpr uint32_t kBigEndianClockOffset = 2082826800u;

inline int32_t loadTime(const uint8_t* p, bool bigEndian) {
  const uint32_t stored = loadU32(p, bigEndian);
  return static_cast<int32_t>(bigEndian ? stored + kBigEndianClockOffset : stored);
}

}  // namespace tamrix::records
