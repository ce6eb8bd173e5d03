// The remap tree of a series-store file: a B-tree by group number (logical
// block / 128) whose leaves name remap pages, each mapping the 128 logical
// blocks of its group to physical ones (0xFFFFFFFF: not moved). Its nodes
// and pages are physical blocks, never remapped themselves.
//
//   word 0        kind: 1 internal, 0 leaf
//   word 1        number of keys n (leaf at most 63, internal at most 62)
//   words 2..     keys in ascending unsigned order
//   word 127 - j  leaf: the remap page of key j; internal: child j (n + 1)
//
// While shadowing, every remap node and page of the committed state that a
// change passes through moves to a fresh block first (copy on write), so the
// committed tree stays whole until the commit pointer names the new one.

#include <algorithm>
#include <cstring>

#include "readers/serstore/block_file.h"

namespace tamrix::serstore {
namespace {

constexpr uint32_t kKindWord = 0;
constexpr uint32_t kCountWord = 1;
constexpr uint32_t kFirstKeyWord = 2;
// A leaf can fill its block exactly: 2 + 63 keys + 63 pages = 128 words. An internal node has one
// child more than keys, so 62 keys and 63 children use 127.
constexpr uint32_t kLeafKeys = 63;
constexpr uint32_t kInternalKeys = 62;
constexpr uint32_t kGroupBlocks = 128;
// 0xFFFFFFFF / 128 = 33,554,431. Keys up to this keep group * kGroupBlocks within 32 bits.
constexpr uint32_t kLastGroup = kNoBlock / kGroupBlocks;

uint32_t slotWord(uint32_t j) { return kBlockWords - 1 - j; }

void clearWords(uint32_t* words) { std::fill(words, words + kBlockWords, kNoBlock); }

// Child index j: the number of keys at most g.
uint32_t childIndex(const uint32_t* words, uint32_t group) {
  // A group equal to a key goes to the right of it: with keys 10 and 20, group 10 gives child 1.
  // This matches SplitRemapLeaf, whose separator is the first key of the right half.
  const uint32_t n = words[kCountWord];
  uint32_t j = 0;
  while (j < n && words[kFirstKeyWord + j] <= group) ++j;
  return j;
}

}  // namespace

// A block number found in the tree is accepted only below the next free physical block, and never
// as 0.
bool CFdbDb::isRemapTarget(uint32_t block) const { return block != 0 && block < nextFreePhysical(); }

bool CFdbDb::loadRemapLevel(int level, uint32_t block) {
  // The level counts as empty until every check has passed, so a failed load is not taken for a
  // cached node later. The dirty flag is dropped too: a caller must write back a changed node
  // before loading over it.
  remapBlocks_[level] = kNoBlock;
  remapDirty_[level] = false;
  if (!isRemapTarget(block)) return fail(kResultBadFile);
  uint32_t* words = remapNodes_[level];
  if (!mapReadWords(block, words)) return false;
  const uint32_t kind = words[kKindWord];
  const uint32_t n = words[kCountWord];
  if (kind > 1 || n == 0 || n > (kind == 0 ? kLeafKeys : kInternalKeys)) return fail(kResultBadFile);
  // The searches stop at the first larger key, so they depend on strictly ascending order.
  for (uint32_t j = 0; j < n; ++j) {
    const uint32_t key = words[kFirstKeyWord + j];
    if (key > kLastGroup || (j > 0 && key <= words[kFirstKeyWord + j - 1])) return fail(kResultBadFile);
  }
  const uint32_t slots = kind == 0 ? n : n + 1;
  for (uint32_t j = 0; j < slots; ++j) {
    if (!isRemapTarget(words[slotWord(j)])) return fail(kResultBadFile);
  }
  remapBlocks_[level] = block;
  return true;
}

// The flag is cleared only after the write succeeds, so a failed write leaves the page pending.
bool CFdbDb::writeBackRemapPage() {
  if (!remapPageDirty_) return true;
  if (!mapWriteWords(remapPageBlock_, remapPage_)) return false;
  remapPageDirty_ = false;
  return true;
}

// Descends to the leaf for the block's group and leaves its remap page in remapPage_. Returns the
// block's index in that page, -1 when there is no tree or the group has no page, and -2 on
// failure. Logical block 300 is in group 2 at index 44. The path stays cached in remapNodes_,
// level 0 being the root, and with copyOnWrite the nodes below the root and the page are moved to
// fresh blocks as they are passed.
int CFdbDb::findRemapBlock(uint32_t logical, bool copyOnWrite) {
  if (!hasRemapTree()) return -1;
  const uint32_t root = headerWord(header::kRemapRoot);
  const uint32_t group = logical / kGroupBlocks;
  const int index = static_cast<int>(logical % kGroupBlocks);

  // The cached path is good only while level 0 holds the root the header names; a changed old root
  // is written out before it is replaced.
  if (remapDepth_ < 0 || remapBlocks_[0] != root) {
    if (remapDepth_ >= 0 && remapDirty_[0] && !mapWriteWords(remapBlocks_[0], remapNodes_[0])) return -2;
    if (!loadRemapLevel(0, root)) return -2;
    remapDepth_ = std::max(remapDepth_, 0);
  }
  int level = 0;
  while (remapNodes_[level][kKindWord] == 1) {
    const uint32_t j = childIndex(remapNodes_[level], group);
    const uint32_t child = remapNodes_[level][slotWord(j)];
    const int parent = level++;
    if (level >= kMaxLevels) return failedLookup(kResultBadFile);
    // A cached child is reused only for plain lookups. Otherwise the level is written back if
    // dirty and then loaded again.
    if (copyOnWrite || level > remapDepth_ || remapBlocks_[level] != child) {
      if (level <= remapDepth_ && remapDirty_[level] && remapBlocks_[level] != kNoBlock &&
          !mapWriteWords(remapBlocks_[level], remapNodes_[level])) {
        return -2;
      }
      if (!loadRemapLevel(level, child)) return -2;
      // Blocks below shadowBase_ belong to the committed state. The root needs no such step, since
      // startShadowing has already given it a fresh block. Going from the top down means the
      // parent is fresh by the time its child slot is changed.
      if (copyOnWrite && static_cast<int64_t>(child) < shadowBase_) {
        uint32_t moved = 0;
        if (!takePhysicalBlocks(1, moved)) return -2;
        remapBlocks_[level] = moved;
        remapDirty_[level] = true;  // its copy must reach the new block
        remapNodes_[parent][slotWord(j)] = moved;
        remapDirty_[parent] = true;
      }
    }
    remapDepth_ = std::max(remapDepth_, level);
  }
  // Every leaf of the tree lies at the same depth.
  if (level != remapDepth_) return failedLookup(kResultBadFile);

  uint32_t* leaf = remapNodes_[level];
  const uint32_t n = leaf[kCountWord];
  uint32_t j = 0;
  while (j < n && leaf[kFirstKeyWord + j] < group) ++j;
  if (j == n || leaf[kFirstKeyWord + j] != group) return -1;

  const uint32_t pageBlock = leaf[slotWord(j)];
  // There is one page buffer, so a pending page must reach its block before another is read over
  // it.
  if (!writeBackRemapPage()) return -2;
  if (remapPageBlock_ != pageBlock) {
    // Forgets the old page first, so that a failed read or a bad entry does not leave the buffer
    // marked as valid.
    remapPageBlock_ = kNoBlock;
    if (!mapReadWords(pageBlock, remapPage_)) return -2;
    for (uint32_t i = 0; i < kBlockWords; ++i) {
      if (remapPage_[i] != kNoBlock && !isRemapTarget(remapPage_[i])) return failedLookup(kResultBadFile);
    }
    remapPageBlock_ = pageBlock;
  }
  if (copyOnWrite && static_cast<int64_t>(pageBlock) < shadowBase_) {
    uint32_t moved = 0;
    if (!takePhysicalBlocks(1, moved)) return -2;
    leaf[slotWord(j)] = moved;
    remapDirty_[level] = true;
    remapPageBlock_ = moved;
    remapPageDirty_ = true;  // its copy must reach the new block
  }
  return index;
}

// Replaces logical block numbers by physical ones in place. The numbers must be consecutive,
// because one lookup serves the rest of its group: for 100 to 139 the first lookup covers 28
// blocks, up to 127, and the second starts at 128. Blocks without an entry keep their number.
bool CFdbDb::GetRemappedBlocks(uint32_t* blocks, uint32_t count) {
  uint32_t k = 0;
  while (k < count) {
    const int found = findRemapBlock(blocks[k], false);
    if (found == -2) return false;
    if (found < 0) {
      // No page for this group means none of its blocks has moved, so the walk jumps to the next
      // group.
      k += kGroupBlocks - blocks[k] % kGroupBlocks;
      continue;
    }
    const uint32_t index = static_cast<uint32_t>(found);
    uint32_t m = 0;
    for (; k + m < count && index + m < kGroupBlocks; ++m) {
      if (remapPage_[index + m] != kNoBlock) blocks[k + m] = remapPage_[index + m];
    }
    k += m;
  }
  return true;
}

// Writes a logical block's new contents without touching its committed copy. shadowBase_ is 0
// before shadowing begins, negative when writing in place, and otherwise the first block taken
// since shadowing began.
bool CFdbDb::rewrite(uint32_t physical, uint32_t logical, const uint8_t* data) {
  if (shadowBase_ == 0 && !startShadowing()) return false;
  // In place when writing in place, or when the block has already moved
  // since shadowing began.
  if (shadowBase_ < 0 || (physical != logical && static_cast<int64_t>(physical) > shadowBase_)) {
    return mapWrite(physical, data);
  }
  if (logical > headerWord(header::kHighestShadowed)) setHeaderWord(header::kHighestShadowed, logical);
  const int index = findRemapBlock(logical, true);
  if (index == -2) return false;
  if (index >= 0) {
    // findRemapBlock has made the page a fresh one, so its entry can be changed. The page itself
    // is written later, by writeBackRemapPage.
    uint32_t moved = 0;
    if (!takePhysicalBlocks(1, moved)) return false;
    remapPage_[index] = moved;
    remapPageDirty_ = true;
    return mapWrite(moved, data);
  }
  // The group has no remap page yet: a new one, then the block beside it.
  if (!writeBackRemapPage()) return false;
  // Two adjacent blocks: for logical block 300 and page 5000, the data goes to 5001, word 44 of
  // the page becomes 5001, and the leaf gets key 2 with page 5000. The old buffer had to be
  // written back above, because findRemapBlock returns -1 before it gets to that step.
  uint32_t page = 0;
  if (!takePhysicalBlocks(2, page)) return false;
  clearWords(remapPage_);
  remapPage_[logical % kGroupBlocks] = page + 1;
  remapPageBlock_ = page;
  remapPageDirty_ = true;
  if (!mapWriteWords(page, remapPage_) || !mapWrite(page + 1, data)) return false;
  return AddRemapKeyLeaf(logical / kGroupBlocks, remapDepth_, page);
}

bool CFdbDb::assertRemap() {
  if (!canChange()) return false;
  return settle(startShadowing());
}

// Gives the header and the remap path leading to it fresh blocks. The header is logical block 0,
// so it is found through word 0 of group 0's page. Does nothing more than mark the change when
// shadowing already runs or writing is in place.
bool CFdbDb::startShadowing() {
  changed_ = true;
  if (shadowBase_ != 0) return true;
  // Read before any block is taken, so that it divides committed blocks from fresh ones.
  const uint32_t first = nextFreePhysical();
  if (!hasRemapTree()) {
    // The first remap tree: a leaf for group 0, its page, and the header's
    // first copy, which the commit pointer will name.
    uint32_t f = 0;
    if (!takePhysicalBlocks(3, f)) return false;
    shadowBase_ = f;
    setHeaderWord(header::kRemapRoot, f);
    uint32_t* leaf = remapNodes_[0];
    clearWords(leaf);
    leaf[kKindWord] = 0;
    leaf[kCountWord] = 1;
    leaf[kFirstKeyWord] = 0;
    leaf[slotWord(0)] = f + 1;
    remapBlocks_[0] = f;
    remapDirty_[0] = false;
    remapDepth_ = 0;
    uint32_t page[kBlockWords];
    clearWords(page);
    page[0] = f + 2;
    // The new page was built in a local array, so the page buffer is marked empty and the next
    // lookup reads the page from f + 1.
    remapPageBlock_ = kNoBlock;
    remapPageDirty_ = false;
    setHeaderWord(header::kCurrentHeader, f + 2);
    setHeaderWord(header::kPreviousHeader, 0);
    setHeaderWord(header::kHighestShadowed, 0);
    return mapWriteWords(f, leaf) && mapWriteWords(f + 1, page) && mapWrite(f + 2, header_);
  }

  // Copy the path to group 0, its remap page and the header to fresh blocks
  // F to F + depth + 2.
  shadowBase_ = first;
  // No copying during this lookup, since the whole path is moved in one run below. Index 0 is the
  // only good answer: -1 would mean that group 0, and so the header, has no page.
  const int found = findRemapBlock(0, false);
  if (found == -2) return false;
  if (found != 0 || remapNodes_[remapDepth_][kFirstKeyWord] != 0) return fail(kResultBadFile);
  const int depth = remapDepth_;
  for (int level = 0; level < depth; ++level) {
    // The loop below overwrites slot 0 at each level, which is right only if the path runs through
    // the leftmost child all the way down.
    if (remapNodes_[level][slotWord(0)] != remapBlocks_[level + 1]) return fail(kResultBadFile);
  }
  uint32_t f = 0;
  // That is depth + 1 nodes, the page and the header. With depth 1 and f = 900 the root is 900,
  // the leaf 901, the page 902 and the header 903, each block naming the next through its slot 0
  // or, in the page, word 0.
  if (!takePhysicalBlocks(static_cast<uint32_t>(depth) + 3, f)) return false;
  setHeaderWord(header::kRemapRoot, f);
  for (int level = 0; level <= depth; ++level) {
    const uint32_t block = f + static_cast<uint32_t>(level);
    remapNodes_[level][slotWord(0)] = block + 1;
    remapBlocks_[level] = block;
    remapDirty_[level] = true;
    if (!mapWriteWords(block, remapNodes_[level])) return false;
  }
  const uint32_t pageBlock = f + static_cast<uint32_t>(depth) + 1;
  // Must come before the next line, which replaces the old header's block number in the page.
  setHeaderWord(header::kPreviousHeader, remapPage_[0]);
  remapPage_[0] = pageBlock + 1;
  remapPageBlock_ = pageBlock;
  remapPageDirty_ = true;
  setHeaderWord(header::kCurrentHeader, pageBlock + 1);
  return mapWriteWords(pageBlock, remapPage_) && mapWrite(pageBlock + 1, header_);
}

// Adds a group that has no page yet to the leaf at this level of the cached path. The leaf must
// already lie in a fresh block; it is changed in memory and marked dirty.
bool CFdbDb::AddRemapKeyLeaf(uint32_t group, int level, uint32_t pageBlock) {
  for (int splits = 0; remapNodes_[level][kCountWord] >= kLeafKeys; ++splits) {
    if (splits > kMaxLevels) return fail(kResultBadFile);
    const uint32_t root = headerWord(header::kRemapRoot);
    // The split leaves the left half cached, so a new descent loads whichever half the group
    // belongs to. A result of -1 is expected, as the group is not in the tree yet. A new root
    // pushes the leaf one level down.
    if (!SplitRemapLeaf(level) || findRemapBlock(group * kGroupBlocks, false) == -2) return false;
    if (headerWord(header::kRemapRoot) != root) ++level;
  }
  // old points into the cached node, so the merged node is built apart and copied over at the end.
  const uint32_t* old = remapNodes_[level];
  const uint32_t n = old[kCountWord];
  uint32_t image[kBlockWords];
  clearWords(image);
  image[kKindWord] = old[kKindWord];
  image[kCountWord] = n + 1;
  uint32_t out = 0;
  bool placed = false;
  for (uint32_t j = 0; j < n; ++j) {
    if (!placed && old[kFirstKeyWord + j] > group) {
      image[kFirstKeyWord + out] = group;
      image[slotWord(out++)] = pageBlock;
      placed = true;
    }
    image[kFirstKeyWord + out] = old[kFirstKeyWord + j];
    image[slotWord(out++)] = old[slotWord(j)];
  }
  if (!placed) {
    image[kFirstKeyWord + out] = group;
    image[slotWord(out)] = pageBlock;
  }
  std::memcpy(remapNodes_[level], image, sizeof image);
  remapDirty_[level] = true;
  return true;
}

// Splits 63 keys into 32 and 31. The left half keeps its block, so the parent's pointer to it
// stays valid; the right half gets a new one. The separator is copied upward and also stays as the
// right leaf's first key.
bool CFdbDb::SplitRemapLeaf(int level) {
  const uint32_t* old = remapNodes_[level];
  const uint32_t n = old[kCountWord];
  const uint32_t half = (n + 1) / 2;
  uint32_t right = 0;
  if (!takePhysicalBlocks(1, right)) return false;
  uint32_t leftImage[kBlockWords];
  uint32_t rightImage[kBlockWords];
  clearWords(leftImage);
  clearWords(rightImage);
  leftImage[kKindWord] = 0;
  leftImage[kCountWord] = half;
  rightImage[kKindWord] = 0;
  rightImage[kCountWord] = n - half;
  for (uint32_t j = 0; j < n; ++j) {
    uint32_t* image = j < half ? leftImage : rightImage;
    const uint32_t at = j < half ? j : j - half;
    image[kFirstKeyWord + at] = old[kFirstKeyWord + j];
    image[slotWord(at)] = old[slotWord(j)];
  }
  const uint32_t separator = old[kFirstKeyWord + half];
  std::memcpy(remapNodes_[level], leftImage, sizeof leftImage);
  remapDirty_[level] = true;
  // The right half has no place in the cached path, so it is written at once, before a parent
  // names it.
  if (!mapWriteWords(right, rightImage)) return false;
  if (level > 0) return AddRemapKeyNode(separator, level - 1, right);
  return NewRemapRoot(separator, remapBlocks_[0], right);
}

// Inserts a separator and the child to its right after a split below. With keys 10, 30 and
// children a, b, c, adding 20 with d gives keys 10, 20, 30 and children a, b, d, c: d follows b,
// the child that was split.
bool CFdbDb::AddRemapKeyNode(uint32_t group, int level, uint32_t child) {
  for (int splits = 0; remapNodes_[level][kCountWord] >= kInternalKeys; ++splits) {
    if (splits > kMaxLevels) return fail(kResultBadFile);
    const uint32_t root = headerWord(header::kRemapRoot);
    if (!SplitRemapNode(level) || findRemapBlock(group * kGroupBlocks, false) == -2) return false;
    if (headerWord(header::kRemapRoot) != root) ++level;
  }
  const uint32_t* old = remapNodes_[level];
  const uint32_t n = old[kCountWord];
  uint32_t position = 0;
  while (position < n && old[kFirstKeyWord + position] < group) ++position;
  uint32_t image[kBlockWords];
  clearWords(image);
  image[kKindWord] = 1;
  image[kCountWord] = n + 1;
  // Runs one step past the last key so that a separator larger than all the others is still
  // placed.
  for (uint32_t j = 0, out = 0; j <= n; ++j) {
    if (j == position) image[kFirstKeyWord + out++] = group;
    if (j < n) image[kFirstKeyWord + out++] = old[kFirstKeyWord + j];
  }
  // Children c_0 .. c_position, the new child, then the rest.
  for (uint32_t i = 0, out = 0; i <= n; ++i) {
    image[slotWord(out++)] = old[slotWord(i)];
    if (i == position) image[slotWord(out++)] = child;
  }
  std::memcpy(remapNodes_[level], image, sizeof image);
  remapDirty_[level] = true;
  return true;
}

// Unlike a leaf split, the middle key moves up and stays in neither half: 62 keys become 31 on the
// left with 32 children, key 31 as the separator, and 30 on the right with 31 children.
bool CFdbDb::SplitRemapNode(int level) {
  const uint32_t* old = remapNodes_[level];
  const uint32_t n = old[kCountWord];
  const uint32_t half = (n + 1) / 2;
  if (n < 3) return fail(kResultBadFile);
  uint32_t right = 0;
  if (!takePhysicalBlocks(1, right)) return false;
  uint32_t leftImage[kBlockWords];
  uint32_t rightImage[kBlockWords];
  clearWords(leftImage);
  clearWords(rightImage);
  leftImage[kKindWord] = 1;
  leftImage[kCountWord] = half;
  rightImage[kKindWord] = 1;
  rightImage[kCountWord] = n - half - 1;
  for (uint32_t j = 0; j < half; ++j) leftImage[kFirstKeyWord + j] = old[kFirstKeyWord + j];
  for (uint32_t i = 0; i <= half; ++i) leftImage[slotWord(i)] = old[slotWord(i)];
  for (uint32_t j = half + 1; j < n; ++j) rightImage[kFirstKeyWord + j - half - 1] = old[kFirstKeyWord + j];
  for (uint32_t i = half + 1; i <= n; ++i) rightImage[slotWord(i - half - 1)] = old[slotWord(i)];
  const uint32_t separator = old[kFirstKeyWord + half];
  std::memcpy(remapNodes_[level], leftImage, sizeof leftImage);
  remapDirty_[level] = true;
  if (!mapWriteWords(right, rightImage)) return false;
  if (level > 0) return AddRemapKeyNode(separator, level - 1, right);
  return NewRemapRoot(separator, remapBlocks_[0], right);
}

// Grows the tree by one level after the root has split, with groups below the separator to the
// left and the rest to the right.
bool CFdbDb::NewRemapRoot(uint32_t group, uint32_t left, uint32_t right) {
  if (remapDepth_ + 1 >= kMaxLevels) return fail(kResultBadFile);
  uint32_t block = 0;
  if (!takePhysicalBlocks(1, block)) return false;
  // Goes from the deepest level up, so that no node is overwritten before it has been copied. The
  // block numbers and dirty flags move along, so that a pending left half still reaches its own
  // block.
  for (int level = remapDepth_; level >= 0; --level) {
    std::memcpy(remapNodes_[level + 1], remapNodes_[level], sizeof remapNodes_[level]);
    remapBlocks_[level + 1] = remapBlocks_[level];
    remapDirty_[level + 1] = remapDirty_[level];
  }
  uint32_t* root = remapNodes_[0];
  clearWords(root);
  root[kKindWord] = 1;
  root[kCountWord] = 1;
  root[kFirstKeyWord] = group;
  root[slotWord(1)] = right;
  root[slotWord(0)] = left;
  remapBlocks_[0] = block;
  remapDirty_[0] = true;
  ++remapDepth_;
  // AddRemapKeyLeaf and AddRemapKeyNode compare this word before and after a split to learn that
  // their level has moved down by one.
  setHeaderWord(header::kRemapRoot, block);
  return mapWriteWords(block, root);
}

}  // namespace tamrix::serstore
