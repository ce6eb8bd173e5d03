#pragma once
// A directory node block as it lies in the file: int32 0, int32 0, the key
// count (0 to 10), ten 16-byte keys in ascending order at 12, ten int32
// entry values at 172 and eleven int32 child block numbers at 212 (child i
// holds the keys before key i, child i + 1 those after it; 0 is none).
// A key is a 15-byte blank-padded name and a kind byte; keys compare as
// unsigned bytes over all 16. An entry whose value is 0 is dead.

#include <array>
#include <cstdint>
#include <cstring>

#include "readers/dbvault32/byte_order.h"

namespace tamrix::bank {

inline constexpr int32_t kMaxKeys = 10;
inline constexpr int32_t kKeySize = 16;
inline constexpr int32_t kNameSize = 15;

using DirectoryKey = std::array<uint8_t, kKeySize>;

inline int compareKeys(const uint8_t* a, const uint8_t* b) { return std::memcmp(a, b, kKeySize); }

struct DirectoryNode {
  static constexpr int32_t kCountOffset = 8;
  static constexpr int32_t kKeysOffset = 12;
  static constexpr int32_t kValuesOffset = 172;
  static constexpr int32_t kChildrenOffset = 212;

  std::array<uint8_t, 256> bytes{};

  int32_t keyCount() const { return loadInt32(bytes.data() + kCountOffset); }
  void setKeyCount(int32_t count) { storeInt32(bytes.data() + kCountOffset, count); }
  const uint8_t* key(int32_t i) const { return bytes.data() + kKeysOffset + kKeySize * i; }
  void setKey(int32_t i, const uint8_t* key) {
    std::memcpy(bytes.data() + kKeysOffset + kKeySize * i, key, kKeySize);
  }
  int32_t value(int32_t i) const { return loadInt32(bytes.data() + kValuesOffset + 4 * i); }
  void setValue(int32_t i, int32_t value) { storeInt32(bytes.data() + kValuesOffset + 4 * i, value); }
  int32_t child(int32_t i) const { return loadInt32(bytes.data() + kChildrenOffset + 4 * i); }
  void setChild(int32_t i, int32_t block) { storeInt32(bytes.data() + kChildrenOffset + 4 * i, block); }
};

}  // namespace tamrix::bank
