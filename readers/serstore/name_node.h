#pragma once
// Nodes of the name index: 1,024 bytes each, a B-tree over the upper-case
// names of the stored objects.
//
//   byte 0    int32   kind: 1 internal node, 0 leaf
//   byte 4    int32   next node at the same level (logical block), -1 for the last
//   byte 8    uint32  number of keys n
//   byte 12   int32   bytes used by the key entries
//   byte 16   ...     n key entries in ascending order: prefix length (int8),
//                     suffix length (int8), the suffix bytes; the key is the
//                     first prefix-length bytes of the previous key followed
//                     by the suffix, the first key of a node in full
//   internal: n + 1 child blocks, child i as a uint32 at byte 1,020 - 4i
//   leaf:     n values of 8 bytes, value j at byte 1,016 - 8j: the record's
//             data address (uint32, in data units) and its bytes allocated
//
// Keys are 1 to 127 bytes, ordered by unsigned bytes, a prefix first. Every
// reader of a node image from a file goes through decodeNode or KeyCursor,
// which check each length against the node before using it.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "readers/serstore/file_format.h"

namespace tamrix::serstore {

// A leaf value: where an object's record lies and how many bytes it has.
struct NodeHeader {
  uint32_t dataAddress = 0;
  uint32_t allocated = 0;
  bool operator==(const NodeHeader&) const = default;
};

namespace node {
inline constexpr uint32_t kKind = 0;
inline constexpr uint32_t kNext = 4;
inline constexpr uint32_t kCount = 8;
inline constexpr uint32_t kUsed = 12;
inline constexpr uint32_t kEntries = 16;
inline constexpr uint32_t kLeaf = 0;
inline constexpr uint32_t kInternal = 1;
// Room left in a node of n keys with `used` entry bytes.
inline int64_t leafRoom(uint32_t n, uint32_t used) { return 1008 - 8 * static_cast<int64_t>(n) - used; }
inline int64_t internalRoom(uint32_t n, uint32_t used) { return 1004 - 4 * static_cast<int64_t>(n) - used; }
inline uint32_t valueOffset(uint32_t j) { return 1016 - 8 * j; }
inline uint32_t childOffset(uint32_t i) { return 1020 - 4 * i; }
}  // namespace node

// The name as a key: ASCII letters upper-cased, every other byte as it is,
// whatever the process locale.
std::string upperKey(std::string_view name);

// Whether a text can be a key: 1 to 127 bytes.
inline bool isKeyLength(size_t length) { return length >= 1 && length <= kMaxKeyLength; }

// The length of the longest common prefix of two keys.
uint32_t commonPrefix(std::string_view a, std::string_view b);

// Keys ordered as the index orders them: by unsigned bytes, a prefix first.
int compareKeys(std::string_view a, std::string_view b);

// Walks the key entries of a node image in order, decoding the front coding,
// and stops at anything that does not fit the node: an entry outside the
// bytes used, a prefix longer than the previous key, a key of 0 or more than
// 127 bytes.
class KeyCursor {
 public:
  explicit KeyCursor(const uint8_t* image);
  // Decodes the next entry; false at the end or at damage (see damaged()).
  bool next();
  bool damaged() const { return damaged_; }
  // Index of the current entry.
  uint32_t index() const { return index_ - 1; }
  std::string_view key() const { return std::string_view(reinterpret_cast<const char*>(key_), length_); }
  // The entry bytes decoded so far.
  uint32_t bytesDecoded() const { return position_ - node::kEntries; }

 private:
  const uint8_t* image_;
  uint32_t count_;
  uint32_t index_ = 0;
  uint32_t position_ = node::kEntries;
  uint32_t end_;
  uint8_t key_[kMaxKeyLength] = {};
  uint32_t length_ = 0;
  bool damaged_ = false;
};

// A node decoded: its keys in full with their values or children.
struct NodeContents {
  uint32_t kind = node::kLeaf;
  uint32_t next = kNoBlock;
  std::vector<std::string> keys;
  std::vector<NodeHeader> values;  // a leaf's, one per key
  std::vector<uint32_t> children;  // an internal node's, one more than keys
};

// Decodes and checks a node image: kind, key count, bytes used within the
// room the values or children leave, entries that fill exactly the bytes
// used, keys in strictly ascending order, an internal node with a key at
// least. False for a damaged image. The caller checks block numbers.
[[nodiscard]] bool decodeNode(const uint8_t* image, NodeContents& contents);

// The bytes the key entries take when each key is coded against the one
// before it.
uint32_t encodedEntryBytes(const std::vector<std::string>& keys);

// Whether the contents fit one node.
bool fitsNode(const NodeContents& contents);

// Writes the contents as a zeroed node image, each key coded against the one
// before it with their whole common prefix (the first in full). The contents
// must fit.
void encodeNode(const NodeContents& contents, uint8_t* image);

}  // namespace tamrix::serstore
