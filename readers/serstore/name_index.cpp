// The name index of a series-store file: a B-tree of 1,024-byte nodes over
// upper-case names (name_node.h). Lookups keep the root-to-leaf path in
// memory and reread a level only where the route departs from the last one;
// insertions and removals work on the leaf that the last lookup left.
// Changed levels are written when a lookup replaces them and at commit; the
// right halves of splits are written at once. Nodes are never freed.

#include <algorithm>
#include <cstring>
#include <string>

#include "readers/serstore/block_file.h"

namespace tamrix::serstore {

// These block numbers come from the file, so the next node and each child are checked before a
// lookup can follow them. A next of kNoBlock ends the chain.
bool CFdbDb::nodeIsSound(const NodeContents& contents) const {
  if (contents.next != kNoBlock && !isNodeBlock(contents.next)) return false;
  return std::all_of(contents.children.begin(), contents.children.end(),
                     [this](uint32_t child) { return isNodeBlock(child); });
}

bool CFdbDb::readNodeChecked(uint32_t block, uint8_t* image, NodeContents* contents) {
  if (!isNodeBlock(block)) return fail(kResultBadFile);
  if (!nodeRead(block, image)) return false;
  NodeContents local;
  NodeContents& decoded = contents != nullptr ? *contents : local;
  if (!decodeNode(image, decoded) || !nodeIsSound(decoded)) return fail(kResultBadFile);
  return true;
}

bool CFdbDb::loadLevel(int level, uint32_t block) {
  // Forgotten before the read: if that fails, the level matches no child, and findKey loads it
  // again instead of using a bad image.
  nodeBlocks_[level] = kNoBlock;
  nodeDirty_[level] = false;
  if (!readNodeChecked(block, nodes_[level], nullptr)) return false;
  nodeBlocks_[level] = block;
  return true;
}

bool CFdbDb::decodeLevel(int level, NodeContents& contents) {
  if (!decodeNode(nodes_[level], contents)) return fail(kResultBadFile);
  return true;
}

void CFdbDb::storeLevel(int level, const NodeContents& contents) {
  encodeNode(contents, nodes_[level]);
  nodeDirty_[level] = true;
}

// Hands out a node of two blocks from the current chunk of 16. With next at 46 the caller gets 46
// and 48 is stored; the following call sees a multiple of 16, starts on the chunk named by
// kNextFreeChunk and moves that word on by 16.
bool CFdbDb::allocateNode(uint32_t& block) {
  uint32_t next = headerWord(header::kNextNodeBlock);
  uint32_t chunk = headerWord(header::kNextFreeChunk);
  if (next % kPageBlocks == 0) {
    // Data addresses of the chunk's blocks must still fit 32 bits.
    if (chunk >= (kNoBlock / 32) + 1 - kPageBlocks) return fail(kResultBadFile);
    next = chunk;
    chunk += kPageBlocks;
  }
  block = next;
  setHeaderWord(header::kNextNodeBlock, next + 2);
  setHeaderWord(header::kNextFreeChunk, chunk);
  return true;
}

CFdbDb::Lookup CFdbDb::objFind(std::string_view key) {
  if (!canRead()) return Lookup::Failed;
  const Lookup found = findKey(key);
  return settle(found != Lookup::Failed) ? found : Lookup::Failed;
}

// Unless it fails, leaves the leaf where the key belongs at nodes_[depth_], even when the key is
// missing; insertions and removals then work on that leaf. A level that already holds the wanted
// block is reused with its unwritten changes.
CFdbDb::Lookup CFdbDb::findKey(std::string_view key) {
  currentSlot_ = -1;
  const uint32_t root = headerWord(header::kIndexRoot);
  if (depth_ < 0 || nodeBlocks_[0] != root) {
    // The level is about to be overwritten, so its changed image goes to its own block first.
    if (depth_ >= 0 && nodeDirty_[0] && nodeBlocks_[0] != kNoBlock && !nodeWrite(nodeBlocks_[0], nodes_[0])) {
      return Lookup::Failed;
    }
    if (!loadLevel(0, root)) return Lookup::Failed;
    depth_ = std::max(depth_, 0);
  }

  int level = 0;
  while (loadLe32(nodes_[level] + node::kKind) == node::kInternal) {
    KeyCursor cursor(nodes_[level]);
    // Counts the separators not above the key. An equal one counts too, since the keys from the
    // separator on lie to its right. With separators ABD and M, the key ABD9 passes one and takes
    // child 1.
    uint32_t j = 0;
    while (cursor.next() && compareKeys(cursor.key(), key) <= 0) ++j;
    if (cursor.damaged()) return failedFind(kResultBadFile);
    const uint32_t child = loadLe32(nodes_[level] + node::childOffset(j));
    ++level;
    if (level >= kMaxLevels) return failedFind(kResultBadFile);
    if (level > depth_ || nodeBlocks_[level] != child) {
      if (level <= depth_ && nodeDirty_[level] && nodeBlocks_[level] != kNoBlock &&
          !nodeWrite(nodeBlocks_[level], nodes_[level])) {
        return Lookup::Failed;
      }
      if (!loadLevel(level, child)) return Lookup::Failed;
    }
    depth_ = std::max(depth_, level);
  }
  // Every leaf of the tree lies at the same depth.
  if (level != depth_) return failedFind(kResultBadFile);

  KeyCursor cursor(nodes_[level]);
  while (cursor.next()) {
    const int order = compareKeys(cursor.key(), key);
    if (order == 0) {
      currentSlot_ = static_cast<int32_t>(cursor.index());
      return Lookup::Found;
    }
    if (order > 0) return Lookup::Missing;
  }
  if (cursor.damaged()) return failedFind(kResultBadFile);
  return Lookup::Missing;
}

bool CFdbDb::currentLeafValue(NodeHeader& value) const {
  if (!isOpen() || currentSlot_ < 0 || depth_ < 0) return false;
  // The slot number fits only the leaf image left by the last lookup or insertion; findKey and
  // RemKey reset it to -1.
  const uint8_t* slot = nodes_[depth_] + node::valueOffset(static_cast<uint32_t>(currentSlot_));
  value.dataAddress = loadLe32(slot);
  value.allocated = loadLe32(slot + 4);
  return true;
}

bool CFdbDb::setCurrentLeafValue(const NodeHeader& value) {
  if (!canChange()) return false;
  NodeHeader current;
  if (!currentLeafValue(current)) return refuse(kResultNotOpen);
  if (current == value) return true;
  if (!startShadowing()) return settle(false);
  // A value is always eight bytes, so it is patched in place without encoding the node again.
  uint8_t* slot = nodes_[depth_] + node::valueOffset(static_cast<uint32_t>(currentSlot_));
  storeLe32(slot, value.dataAddress);
  storeLe32(slot + 4, value.allocated);
  nodeDirty_[depth_] = true;
  return true;
}

// Comes after an objFind that missed the same key, with no other lookup between: the key goes into
// whatever leaf that lookup left on the path.
bool CFdbDb::AddKey(std::string_view key, int level, const NodeHeader& value) {
  if (!canChange()) return false;
  if (!isKeyLength(key.size()) || level != depth_ || depth_ < 0 ||
      loadLe32(nodes_[level] + node::kKind) != node::kLeaf) {
    return refuse(kResultNotOpen);
  }
  if (!startShadowing()) return settle(false);
  return settle(addLeafKey(key, level, value));
}

bool CFdbDb::addLeafKey(std::string_view key, int level, const NodeHeader& value) {
  for (int splits = 0;; ++splits) {
    const uint32_t n = loadLe32(nodes_[level] + node::kCount);
    const uint32_t used = loadLe32(nodes_[level] + node::kUsed);
    // The worst case: the new entry stored in full, with its value.
    if (node::leafRoom(n, used) >= static_cast<int64_t>(key.size()) + 10) break;
    if (splits > 2 * kMaxLevels) return fail(kResultBadFile);
    const uint32_t root = headerWord(header::kIndexRoot);
    if (!SplitLeaf(level)) return false;
    // The key may now belong in the right half, which is not in memory, so the path is looked up
    // again. If that replaces the leaf, the left half is written first.
    const Lookup found = findKey(key);
    if (found == Lookup::Failed) return false;
    if (found == Lookup::Found) return fail(kResultBadFile);
    // A new root pushed every level down by one, so a leaf that was at level 1 is now at level 2.
    if (headerWord(header::kIndexRoot) != root) ++level;
  }
  NodeContents contents;
  if (!decodeLevel(level, contents)) return false;
  const auto at =
      std::lower_bound(contents.keys.begin(), contents.keys.end(), key,
                       [](const std::string& a, std::string_view b) { return compareKeys(a, b) < 0; });
  // Taken before the insertions, which invalidate the iterator; keys and values run in parallel
  // and need the same position.
  const auto position = at - contents.keys.begin();
  // A key the lookup missed but the leaf holds: the tree is out of order.
  if (at != contents.keys.end() && *at == key) return fail(kResultBadFile);
  contents.keys.insert(at, std::string(key));
  contents.values.insert(contents.values.begin() + position, value);
  storeLevel(level, contents);
  currentSlot_ = static_cast<int32_t>(position);
  return true;
}

// Links the right half of a split one level below into its parent. A full parent is split first,
// so this method and SplitNode may call each other up to the root.
bool CFdbDb::AddKey(std::string_view key, int level, uint32_t child) {
  for (int splits = 0;; ++splits) {
    const uint32_t n = loadLe32(nodes_[level] + node::kCount);
    const uint32_t used = loadLe32(nodes_[level] + node::kUsed);
    if (node::internalRoom(n, used) >= static_cast<int64_t>(key.size()) + 6) break;
    if (splits > 2 * kMaxLevels) return fail(kResultBadFile);
    const uint32_t root = headerWord(header::kIndexRoot);
    if (!SplitNode(level) || findKey(key) == Lookup::Failed) return false;
    if (headerWord(header::kIndexRoot) != root) ++level;
  }
  NodeContents contents;
  if (!decodeLevel(level, contents) || contents.kind != node::kInternal) return fail(kResultBadFile);
  const auto at =
      std::lower_bound(contents.keys.begin(), contents.keys.end(), key,
                       [](const std::string& a, std::string_view b) { return compareKeys(a, b) < 0; });
  const auto position = at - contents.keys.begin();
  if (at != contents.keys.end() && *at == key) return fail(kResultBadFile);
  contents.keys.insert(at, std::string(key));
  // The new child holds the keys from the separator on and stands just right of it. With keys D, M
  // and children a, b, c, adding G after a split of b gives a, b, new, c.
  contents.children.insert(contents.children.begin() + position + 1, child);
  storeLevel(level, contents);
  return true;
}

bool CFdbDb::SplitLeaf(int level) {
  NodeContents old;
  if (!decodeLevel(level, old)) return false;
  const size_t n = old.keys.size();
  if (n < 2) return fail(kResultBadFile);
  uint32_t rightBlock = 0;
  if (!allocateNode(rightBlock)) return false;
  const size_t half = (n + 1) / 2;

  NodeContents left;
  left.kind = node::kLeaf;
  // The new leaf goes between the old one and its successor, which keeps the chain of leaves in
  // name order.
  left.next = rightBlock;
  left.keys.assign(old.keys.begin(), old.keys.begin() + static_cast<std::ptrdiff_t>(half));
  left.values.assign(old.values.begin(), old.values.begin() + static_cast<std::ptrdiff_t>(half));
  NodeContents right;
  right.kind = node::kLeaf;
  right.next = old.next;
  right.keys.assign(old.keys.begin() + static_cast<std::ptrdiff_t>(half), old.keys.end());
  right.values.assign(old.values.begin() + static_cast<std::ptrdiff_t>(half), old.values.end());
  if (!fitsNode(left) || !fitsNode(right)) return fail(kResultBadFile);

  // The shortest prefix of the right half's first key that sorts above the
  // left half's last key: ABC2 | ABD9 gives ABD.
  const std::string& first = old.keys[half];
  // The keys are sorted and distinct, so the first key has a character beyond the common prefix:
  // AB and ABC give ABC.
  const std::string separator = first.substr(0, commonPrefix(old.keys[half - 1], first) + 1);

  // The left half stays on the path under the old block number; the right half has no level in
  // memory and is written at once. Both come before AddKey, whose own lookup may write and replace
  // levels.
  storeLevel(level, left);
  uint8_t image[kNodeSize];
  encodeNode(right, image);
  if (!nodeWrite(rightBlock, image)) return false;
  if (level > 0) return AddKey(separator, level - 1, rightBlock);
  return NewRoot(separator, nodeBlocks_[0], rightBlock);
}

bool CFdbDb::SplitNode(int level) {
  NodeContents old;
  if (!decodeLevel(level, old)) return false;
  const size_t n = old.keys.size();
  if (n < 3) return fail(kResultBadFile);
  uint32_t rightBlock = 0;
  if (!allocateNode(rightBlock)) return false;
  // A node has one child more than it has keys. With 8 keys and 9 children the left half takes 4
  // and 5, the right half 3 and 4, and the fifth key moves up.
  const size_t half = (n + 1) / 2;
  const auto at = [](size_t i) { return static_cast<std::ptrdiff_t>(i); };

  NodeContents left;
  left.kind = node::kInternal;
  left.next = rightBlock;
  left.keys.assign(old.keys.begin(), old.keys.begin() + at(half));
  left.children.assign(old.children.begin(), old.children.begin() + at(half + 1));
  NodeContents right;
  right.kind = node::kInternal;
  right.next = old.next;
  right.keys.assign(old.keys.begin() + at(half + 1), old.keys.end());
  right.children.assign(old.children.begin() + at(half + 1), old.children.end());
  if (!fitsNode(left) || !fitsNode(right)) return fail(kResultBadFile);
  const std::string separator = old.keys[half];  // moves up, in neither half

  storeLevel(level, left);
  uint8_t image[kNodeSize];
  encodeNode(right, image);
  if (!nodeWrite(rightBlock, image)) return false;
  if (level > 0) return AddKey(separator, level - 1, rightBlock);
  return NewRoot(separator, nodeBlocks_[0], rightBlock);
}

// The tree grows at the top, so all leaves get one level deeper together and stay at equal depth.
// The old root keeps its block and becomes the left child.
bool CFdbDb::NewRoot(std::string_view key, uint32_t left, uint32_t right) {
  if (depth_ + 1 >= kMaxLevels) return fail(kResultBadFile);
  uint32_t block = 0;
  if (!allocateNode(block)) return false;
  // Runs from the deepest level up, so that no image is overwritten before it has been copied.
  for (int level = depth_; level >= 0; --level) {
    std::memcpy(nodes_[level + 1], nodes_[level], kNodeSize);
    nodeBlocks_[level + 1] = nodeBlocks_[level];
    nodeDirty_[level + 1] = nodeDirty_[level];
  }
  NodeContents root;
  root.kind = node::kInternal;
  root.next = kNoBlock;
  root.keys.emplace_back(key);
  root.children = {left, right};
  storeLevel(0, root);
  nodeBlocks_[0] = block;
  ++depth_;
  // The header must name the block that level 0 holds, or the next findKey would write the new
  // root out and load the old one.
  setHeaderWord(header::kIndexRoot, block);
  return true;
}

// Searches only the leaf on the path, so the key must be the one last looked up. The leaf may end
// up empty; separators above it stay, since they only steer lookups and need not exist as names.
bool CFdbDb::RemKey(std::string_view key) {
  if (!canChange()) return false;
  if (depth_ < 0) return false;
  NodeContents contents;
  if (!decodeLevel(depth_, contents) || contents.kind != node::kLeaf) return settle(false);
  const auto at = std::find(contents.keys.begin(), contents.keys.end(), key);
  if (at == contents.keys.end()) return false;
  if (!startShadowing()) return settle(false);
  const auto position = at - contents.keys.begin();
  contents.keys.erase(at);
  contents.values.erase(contents.values.begin() + position);
  storeLevel(depth_, contents);
  currentSlot_ = -1;
  return true;
}

bool CFdbDb::readLeaf(uint32_t block, uint8_t* image) {
  if (!canRead()) return false;
  // An image on the path may be newer than its block in the file, so the path is searched first.
  // Any other leaf is read into the caller's buffer alone, leaving the path and the current slot
  // as they are.
  for (int level = 0; level <= depth_; ++level) {
    if (nodeBlocks_[level] == block) {
      std::memcpy(image, nodes_[level], kNodeSize);
      return loadLe32(image + node::kKind) == node::kLeaf || refuse(kResultBadFile);
    }
  }
  NodeContents contents;
  const bool ok =
      readNodeChecked(block, image, &contents) && (contents.kind == node::kLeaf || fail(kResultBadFile));
  return settle(ok);
}

}  // namespace tamrix::serstore
