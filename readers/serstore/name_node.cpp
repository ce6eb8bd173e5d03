/*
 * Converts node images of the name index to NodeContents and back, and supplies the key comparison
 * and prefix length that both directions rely on. decodeNode drives a KeyCursor, which rebuilds
 * each key in one buffer on top of the key before it, and refuses the image when order, count or
 * byte totals disagree. encodeNode does the reverse, while fitsNode uses encodedEntryBytes to work
 * out the same size beforehand, so both must code entries alike. Keys to be encoded must be
 * strictly ascending: a repeated key would get a suffix of 0, which the cursor treats as damage.
 */
#include "readers/serstore/name_node.h"

#include <algorithm>
#include <cassert>
#include <cstring>

#include "runtime/text/text_helpers.h"

namespace tamrix::serstore {

std::string upperKey(std::string_view name) { return asciiUpperCopy(name); }

uint32_t commonPrefix(std::string_view a, std::string_view b) {
  const size_t n = std::min(a.size(), b.size());
  size_t i = 0;
  while (i < n && a[i] == b[i]) ++i;
  return static_cast<uint32_t>(i);
}

int compareKeys(std::string_view a, std::string_view b) {
  const size_t n = std::min(a.size(), b.size());
  // An empty view may have a null data(), which memcmp must not be given even for 0 bytes, so that
  // case goes straight to the length test: "" sorts before "A", and "AB" before "ABC".
  const int c = n == 0 ? 0 : std::memcmp(a.data(), b.data(), n);
  if (c != 0) return c;
  if (a.size() == b.size()) return 0;
  return a.size() < b.size() ? -1 : 1;
}

KeyCursor::KeyCursor(const uint8_t* image) : image_(image) {
  count_ = loadLe32(image + node::kCount);
  const uint32_t used = loadLe32(image + node::kUsed);
  // Entries never reach the values or children; decodeNode checks the exact limit.
  end_ = used <= kNodeSize - node::kEntries ? node::kEntries + used : node::kEntries;
  // With a key count of 0 an oversized byte count is not damage to the cursor, which simply has
  // nothing to yield; decodeNode still refuses such a node by its room check.
  if (used > kNodeSize - node::kEntries) damaged_ = count_ != 0;
}

bool KeyCursor::next() {
  if (damaged_ || index_ >= count_) return false;
  if (position_ + 2 > end_) {
    damaged_ = true;
    return false;
  }
  // Read as signed, so a length byte of 128 or more turns negative and fails the test below.
  const int prefix = static_cast<int8_t>(image_[position_]);
  const int suffix = static_cast<int8_t>(image_[position_ + 1]);
  if (prefix < 0 || suffix < 1 || static_cast<uint32_t>(prefix) > length_ || (index_ == 0 && prefix != 0) ||
      static_cast<uint32_t>(prefix + suffix) > kMaxKeyLength ||
      position_ + 2 + static_cast<uint32_t>(suffix) > end_) {
    damaged_ = true;
    return false;
  }
  // Only the tail is overwritten; the first prefix bytes are still those of the previous key.
  // After "ABC", an entry 2, 1, "D" gives "ABD" and moves position_ by 3. A view from key()
  // therefore changes with the next call.
  std::memcpy(key_ + prefix, image_ + position_ + 2, static_cast<size_t>(suffix));
  length_ = static_cast<uint32_t>(prefix + suffix);
  position_ += 2 + static_cast<uint32_t>(suffix);
  ++index_;
  return true;
}

bool decodeNode(const uint8_t* image, NodeContents& contents) {
  contents.kind = loadLe32(image + node::kKind);
  contents.next = loadLe32(image + node::kNext);
  contents.keys.clear();
  contents.values.clear();
  contents.children.clear();
  if (contents.kind != node::kLeaf && contents.kind != node::kInternal) return false;
  const uint32_t n = loadLe32(image + node::kCount);
  const uint32_t used = loadLe32(image + node::kUsed);
  const bool leaf = contents.kind == node::kLeaf;
  if (n > kNodeSize || used > kNodeSize) return false;
  // Room of 0 or more also keeps the value or child offsets read below clear of the entries: a
  // leaf of 10 keys and 100 entry bytes has 1008 - 80 - 100 = 828 bytes left.
  if ((leaf ? node::leafRoom(n, used) : node::internalRoom(n, used)) < 0) return false;
  if (!leaf && n == 0) return false;

  KeyCursor cursor(image);
  contents.keys.reserve(n);
  while (cursor.next()) {
    if (!contents.keys.empty() && compareKeys(contents.keys.back(), cursor.key()) >= 0) return false;
    contents.keys.emplace_back(cursor.key());
  }
  // The cursor may stop early at damage, or finish its n keys short of the stated bytes; both make
  // the image invalid.
  if (cursor.damaged() || contents.keys.size() != n || cursor.bytesDecoded() != used) return false;

  if (leaf) {
    contents.values.resize(n);
    for (uint32_t j = 0; j < n; ++j) {
      contents.values[j].dataAddress = loadLe32(image + node::valueOffset(j));
      contents.values[j].allocated = loadLe32(image + node::valueOffset(j) + 4);
    }
  } else {
    contents.children.resize(n + 1);
    for (uint32_t i = 0; i <= n; ++i) contents.children[i] = loadLe32(image + node::childOffset(i));
  }
  return true;
}

uint32_t encodedEntryBytes(const std::vector<std::string>& keys) {
  uint32_t bytes = 0;
  for (size_t j = 0; j < keys.size(); ++j) {
    const uint32_t prefix = j == 0 ? 0 : commonPrefix(keys[j - 1], keys[j]);
    // "ABC", "ABD" take 2 + 3 and 2 + 1 bytes, 8 in all.
    bytes += 2 + static_cast<uint32_t>(keys[j].size()) - prefix;
  }
  return bytes;
}

bool fitsNode(const NodeContents& contents) {
  const uint32_t n = static_cast<uint32_t>(contents.keys.size());
  const uint32_t used = encodedEntryBytes(contents.keys);
  return (contents.kind == node::kLeaf ? node::leafRoom(n, used) : node::internalRoom(n, used)) >= 0;
}

void encodeNode(const NodeContents& contents, uint8_t* image) {
  assert(fitsNode(contents) && "node contents overflow a node");
  std::memset(image, 0, kNodeSize);
  const uint32_t n = static_cast<uint32_t>(contents.keys.size());
  storeLe32(image + node::kKind, contents.kind);
  storeLe32(image + node::kNext, contents.next);
  storeLe32(image + node::kCount, n);
  uint32_t position = node::kEntries;
  for (uint32_t j = 0; j < n; ++j) {
    const std::string& key = contents.keys[j];
    const uint32_t prefix = j == 0 ? 0 : commonPrefix(contents.keys[j - 1], key);
    const uint32_t suffix = static_cast<uint32_t>(key.size()) - prefix;
    // Both lengths fit a signed byte as long as the key has at most 127 bytes.
    image[position] = static_cast<uint8_t>(prefix);
    image[position + 1] = static_cast<uint8_t>(suffix);
    std::memcpy(image + position + 2, key.data() + prefix, suffix);
    position += 2 + suffix;
  }
  storeLe32(image + node::kUsed, position - node::kEntries);
  if (contents.kind == node::kLeaf) {
    for (uint32_t j = 0; j < n; ++j) {
      storeLe32(image + node::valueOffset(j), contents.values[j].dataAddress);
      storeLe32(image + node::valueOffset(j) + 4, contents.values[j].allocated);
    }
  } else {
    for (uint32_t i = 0; i <= n; ++i) storeLe32(image + node::childOffset(i), contents.children[i]);
  }
}

}  // namespace tamrix::serstore
