/*
 * Searches, walks and changes a directory's B-tree through a path, which keeps block numbers and
 * indexes, not nodes; nodes are read again through the cache at each step. Above the deepest level
 * a path's index names the child the path went into, and next, copyOnWrite and the splits in
 * insert rely on that. currentValue, setValue and remove need a path that stands on an entry, as a
 * successful seek, next or insert leaves it. Changes run copyOnWrite before altering an existing
 * node and may move the root, so the caller must keep the root handed back.
 */
#include "readers/dbvault32/directory_tree.h"

#include <algorithm>

#include "readers/dbvault32/bank_files.h"
#include "readers/dbvault32/bank_status.h"
#include "readers/dbvault32/node_cache.h"

namespace tamrix::bank {
namespace {

constexpr int32_t kNodeBlockMask = 0xFFFFFF;

// Without a name, the key before every other: all 16 bytes 0.
DirectoryKey makeKey(const uint8_t* name, int32_t kind) {
  // All 15 name bytes are copied, so the caller has to supply them padded with blanks: a shorter
  // string would be read past its end.
  DirectoryKey key{};
  if (name == nullptr) return key;
  std::memcpy(key.data(), name, kNameSize);
  key[kNameSize] = static_cast<uint8_t>(kind);
  return key;
}

// The kind is taken out before the blank overwrites it; in the other order foundKind would be the
// blank for every entry.
void reportEntry(const DirectoryNode& node, int32_t i, DirectoryKey& found, int32_t& foundKind) {
  std::memcpy(found.data(), node.key(i), kKeySize);
  foundKind = found[kNameSize];
  found[kNameSize] = ' ';
}

// Room for the key at t, its right-hand child after it.
void insertEntry(DirectoryNode& node, int32_t t, const uint8_t* key, int32_t value, int32_t rightChild) {
  // The node needs a free slot: an eleventh key would start at byte 12 + 160 = 172, on top of the
  // values. The shifts run from the top down, because each slot takes the content of the one below
  // it.
  const int32_t count = node.keyCount();
  for (int32_t j = count; j > t; --j) {
    node.setKey(j, node.key(j - 1));
    node.setValue(j, node.value(j - 1));
  }
  for (int32_t j = count + 1; j > t + 1; --j) node.setChild(j, node.child(j - 1));
  node.setKey(t, key);
  node.setValue(t, value);
  node.setChild(t + 1, rightChild);
  node.setKeyCount(count + 1);
}

// Removes entry d and the child slot `dropChild` (d or d + 1).
void removeEntry(DirectoryNode& node, int32_t d, int32_t dropChild) {
  // The dropped child must be an empty link, or its subtree would be lost from the tree.
  const int32_t count = node.keyCount();
  for (int32_t j = d; j + 1 < count; ++j) {
    node.setKey(j, node.key(j + 1));
    node.setValue(j, node.value(j + 1));
  }
  for (int32_t j = dropChild; j < count; ++j) node.setChild(j, node.child(j + 1));
  const DirectoryKey blank{};
  node.setKey(count - 1, blank.data());
  node.setValue(count - 1, 0);
  node.setChild(count, 0);
  node.setKeyCount(count - 1);
}

}  // namespace

int32_t DirectoryTree::read(int32_t block, DirectoryNode& node) { return nodes_.read(slot_, block, node); }

int32_t DirectoryTree::push(DirectoryPath& path, int32_t block) {
  block &= kNodeBlockMask;
  if (path.depth + 1 >= kMaxDepth) return kStatusTooDeep;
  // A sound tree enters each of its nodes once per walk; a walk with more
  // descents than twice the file's blocks goes round a damaged tree.
  if (++path.descents > 2 * int64_t{files_.usableBlocks(slot_)} + 16) return kStatusNotANode;
  for (int32_t i = 0; i < path.depth; ++i) {
    if (path.levels[static_cast<size_t>(i)].block == block) return kStatusNotANode;
  }
  path.levels[static_cast<size_t>(path.depth++)] = DirectoryLevel{block, 0};
  return kStatusOk;
}

// Goes down by key order and stops at a live equal key, or at the empty link where the key would
// go. An exact seek with a kind fails there; the others let advanceToMatch walk on from that point
// to the first live entry of the wanted kind.
int32_t DirectoryTree::seek(int32_t root, const uint8_t* name, int32_t kind, SeekMode mode,
                            DirectoryPath& path, DirectoryKey& found, int32_t& foundKind) {
  path = DirectoryPath();
  if (root == 0) return kStatusEmptyDirectory;
  const bool anyKind = kind == kAnyKind;
  const bool exactKind = mode == SeekMode::exact && !anyKind;
  // Kind byte 0 sorts before the other kinds of the same name, so a search for any kind lands
  // ahead of them.
  const DirectoryKey search = makeKey(name, anyKind ? 0 : kind);
  int32_t status = push(path, root);
  DirectoryNode node;
  while (status == kStatusOk) {
    DirectoryLevel& level = path.levels[static_cast<size_t>(path.depth - 1)];
    status = read(level.block, node);
    if (status != kStatusOk) return status;
    const int32_t count = node.keyCount();
    int32_t i = 0;
    for (; i < count; ++i) {
      const int order = compareKeys(node.key(i), search.data());
      if (order > 0) break;
      if (order < 0) continue;
      if (node.value(i) != 0) {
        level.index = i;
        path.mark = PathMark::onEntry;
        reportEntry(node, i, found, foundKind);
        return kStatusOk;
      }
      // A dead equal key ends an exact seek at once, with the path on it for insert to take over.
      // Otherwise the loop goes on to the next, greater key and so into the child after the dead
      // entry.
      if (exactKind) {
        level.index = i;
        path.mark = PathMark::onEntry;
        path.onDeadMatch = true;
        return kStatusKeyNotFound;
      }
    }
    // The index names the child the path enters. When the walk comes back up from child i, the
    // entry that follows in order is entry i of this node.
    level.index = i;
    path.mark = PathMark::beforeChild;
    const int32_t child = node.child(i);
    if (child == 0) break;
    status = push(path, child);
  }
  if (status != kStatusOk) return status;
  if (exactKind) return kStatusKeyNotFound;
  status = advanceToMatch(path, false, kind, found, foundKind);
  if (status == kStatusDirectoryEnd) return mode == SeekMode::scan ? kStatusDirectoryEnd : kStatusKeyNotFound;
  if (status != kStatusOk) return status;
  if (mode == SeekMode::exact && std::memcmp(found.data(), search.data(), kNameSize) != 0)
    return kStatusKeyNotFound;
  return kStatusOk;
}

// Moves to the next entry in key order, dead or alive. At each level the child at the index comes
// first, then the entry at the index; with no entry left the path drops a level, and childDone
// tells the parent that its child has been walked. Running out of levels leaves depth 0 and
// afterChild, which next reads as the end.
int32_t DirectoryTree::advance(DirectoryPath& path, bool childDone) {
  DirectoryNode node;
  while (path.depth > 0) {
    DirectoryLevel& level = path.levels[static_cast<size_t>(path.depth - 1)];
    const int32_t status = read(level.block, node);
    if (status != kStatusOk) return status;
    const int32_t count = node.keyCount();
    // The node may have changed since the path was set; the clamp keeps the reads below inside it.
    level.index = std::clamp(level.index, 0, count);
    if (!childDone) {
      const int32_t child = node.child(level.index);
      if (child != 0) {
        const int32_t pushed = push(path, child);
        if (pushed != kStatusOk) return pushed;
        continue;
      }
    }
    if (level.index < count) {
      path.mark = PathMark::onEntry;
      return kStatusOk;
    }
    --path.depth;
    childDone = true;
  }
  path.mark = PathMark::afterChild;
  return kStatusDirectoryEnd;
}

// Skips dead entries and other kinds. After a skip childDone is false, because the child between
// the two entries has to be walked before the next entry.
int32_t DirectoryTree::advanceToMatch(DirectoryPath& path, bool childDone, int32_t kind, DirectoryKey& found,
                                      int32_t& foundKind) {
  DirectoryNode node;
  for (;;) {
    int32_t status = advance(path, childDone);
    if (status != kStatusOk) return status;
    DirectoryLevel& level = path.levels[static_cast<size_t>(path.depth - 1)];
    status = read(level.block, node);
    if (status != kStatusOk) return status;
    const uint8_t* key = node.key(level.index);
    if (node.value(level.index) != 0 && (kind == kAnyKind || key[kNameSize] == kind)) {
      path.onDeadMatch = false;
      reportEntry(node, level.index, found, foundKind);
      return kStatusOk;
    }
    ++level.index;
    childDone = false;
  }
}

int32_t DirectoryTree::next(int32_t root, DirectoryPath& path, int32_t kind, DirectoryKey& found,
                            int32_t& foundKind) {
  if (root == 0) return kStatusDirectoryEnd;
  // The mark gives the starting point: from an entry, the index after it with that child still to
  // visit; otherwise the same index, with childDone taken from the mark. Depth 0 means that the
  // walk has ended (afterChild) or has yet to start at the root.
  bool childDone = false;
  if (path.depth == 0) {
    if (path.mark == PathMark::afterChild) return kStatusDirectoryEnd;
    path.descents = 0;
    const int32_t status = push(path, root);
    if (status != kStatusOk) return status;
  } else if (path.mark == PathMark::onEntry) {
    ++path.levels[static_cast<size_t>(path.depth - 1)].index;
  } else {
    childDone = path.mark == PathMark::afterChild;
  }
  return advanceToMatch(path, childDone, kind, found, foundKind);
}

int32_t DirectoryTree::currentValue(const DirectoryPath& path, int32_t& value) {
  value = 0;
  if (path.depth == 0 || path.mark != PathMark::onEntry) return kStatusKeyNotFound;
  const DirectoryLevel& level = path.levels[static_cast<size_t>(path.depth - 1)];
  DirectoryNode node;
  const int32_t status = read(level.block, node);
  if (status != kStatusOk) return status;
  if (level.index >= node.keyCount()) return kStatusKeyNotFound;
  value = node.value(level.index);
  return kStatusOk;
}

int32_t DirectoryTree::copyOnWrite(int32_t& root, DirectoryPath& path) {
  const StorageSlot* s = files_.slot(slot_);
  if (s == nullptr || !s->sharedWrite || path.depth == 0) return kStatusOk;
  // An unprotected deepest node can be rewritten where it lies; its number does not change, so its
  // parents need no change either.
  if (!files_.isProtected(slot_, path.levels[static_cast<size_t>(path.depth - 1)].block)) return kStatusOk;
  DirectoryNode node;
  int32_t copied = 0;
  for (int32_t level = path.depth - 1; level >= 0; --level) {
    DirectoryLevel& at = path.levels[static_cast<size_t>(level)];
    int32_t status = read(at.block, node);
    if (status != kStatusOk) return status;
    // Links are mended from the bottom up: each parent gets the number of the copy made below it.
    // The first unprotected ancestor is rewritten in place and ends the climb; when there is none,
    // the copy of the top node becomes the root.
    if (copied != 0) node.setChild(at.index, copied);
    if (!files_.isProtected(slot_, at.block)) return nodes_.write(slot_, at.block, node);
    int32_t copy = 0;
    status = nodes_.create(slot_, copy);
    if (status == kStatusOk) status = nodes_.write(slot_, copy, node);
    if (status != kStatusOk) return status;
    nodes_.drop(slot_, at.block);
    at.block = copy;
    copied = copy;
  }
  root = copied;
  return kStatusOk;
}

int32_t DirectoryTree::insert(int32_t& root, DirectoryPath& path, const uint8_t* name, int32_t kind) {
  const DirectoryKey key = makeKey(name, kind);
  DirectoryKey found{};
  int32_t foundKind = 0;
  // The insertion point is sought again, so that a path left stale by other
  // changes cannot place the key out of order.
  int32_t status = seek(root, name, kind, SeekMode::exact, path, found, foundKind);
  if (status == kStatusOk || (status == kStatusKeyNotFound && path.onDeadMatch)) return kStatusOk;
  if (status == kStatusEmptyDirectory) {
    int32_t block = 0;
    status = nodes_.create(slot_, block);
    if (status != kStatusOk) return status;
    DirectoryNode node;
    insertEntry(node, 0, key.data(), 0, 0);
    status = nodes_.write(slot_, block, node);
    if (status != kStatusOk) return status;
    root = block;
    path = DirectoryPath();
    path.depth = 1;
    path.levels[0] = DirectoryLevel{block, 0};
    path.mark = PathMark::onEntry;
    path.onDeadMatch = true;
    return kStatusOk;
  }
  if (status != kStatusKeyNotFound) return status;

  // Refused before anything is written when the splits would reach the root
  // of a tree that cannot grow another level.
  DirectoryNode node;
  // Each full node from the bottom up will split and pass one entry to its parent, until one has
  // room. If all are full the root splits too and the tree grows a level, which at depth 49 would
  // make 50.
  int32_t fullLevels = 0;
  for (int32_t level = path.depth - 1; level >= 0; --level) {
    status = read(path.levels[static_cast<size_t>(level)].block, node);
    if (status != kStatusOk) return status;
    if (node.keyCount() < kMaxKeys) break;
    ++fullLevels;
  }
  if (fullLevels == path.depth && path.depth + 1 >= kMaxDepth) return kStatusWouldGrowTooDeep;

  status = copyOnWrite(root, path);
  if (status != kStatusOk) return status;

  DirectoryKey carryKey = key;
  // The new entry has no right child, since the path ended at an empty link. After a split these
  // three carry the median and the new right block up to the parent.
  int32_t carryValue = 0;
  int32_t carryChild = 0;
  int32_t level = path.depth - 1;
  for (;;) {
    const int32_t block = path.levels[static_cast<size_t>(level)].block;
    status = read(block, node);
    if (status != kStatusOk) return status;
    const int32_t count = node.keyCount();
    const int32_t t = std::clamp(path.levels[static_cast<size_t>(level)].index, 0, count);
    if (count < kMaxKeys) {
      insertEntry(node, t, carryKey.data(), carryValue, carryChild);
      status = nodes_.write(slot_, block, node);
      if (status != kStatusOk) return status;
      break;
    }
    // Split the eleven entries around the median m: 6 stay on the left when
    // the new key goes among the first five, else 5.
    std::array<DirectoryKey, kMaxKeys + 1> keys{};
    std::array<int32_t, kMaxKeys + 1> values{};
    std::array<int32_t, kMaxKeys + 2> children{};
    for (int32_t j = 0, from = 0; j <= kMaxKeys; ++j) {
      if (j == t) {
        keys[static_cast<size_t>(j)] = carryKey;
        values[static_cast<size_t>(j)] = carryValue;
      } else {
        std::memcpy(keys[static_cast<size_t>(j)].data(), node.key(from), kKeySize);
        values[static_cast<size_t>(j)] = node.value(from);
        ++from;
      }
    }
    for (int32_t j = 0, from = 0; j <= kMaxKeys + 1; ++j) {
      children[static_cast<size_t>(j)] = j == t + 1 ? carryChild : node.child(from++);
    }
    // With t = 3 the left node gets entries 0 to 5, entry 6 moves up and 7 to 10 go right; with t
    // = 7 the left gets 0 to 4, entry 5 moves up and 6 to 10 go right. With t = 5 the new entry is
    // itself the median.
    const int32_t m = t <= 4 ? 6 : 5;
    DirectoryNode left;
    DirectoryNode right;
    for (int32_t j = 0; j < m; ++j)
      insertEntry(left, j, keys[static_cast<size_t>(j)].data(), values[static_cast<size_t>(j)], 0);
    for (int32_t j = 0; j <= m; ++j) left.setChild(j, children[static_cast<size_t>(j)]);
    for (int32_t j = m + 1; j <= kMaxKeys; ++j) {
      insertEntry(right, j - m - 1, keys[static_cast<size_t>(j)].data(), values[static_cast<size_t>(j)], 0);
    }
    for (int32_t j = m + 1; j <= kMaxKeys + 1; ++j)
      right.setChild(j - m - 1, children[static_cast<size_t>(j)]);
    // The right half is written to its new block before the left half overwrites the old one,
    // which until then holds the only stored copy of the entries that move.
    int32_t rightBlock = 0;
    status = nodes_.create(slot_, rightBlock);
    if (status == kStatusOk) status = nodes_.write(slot_, rightBlock, right);
    if (status == kStatusOk) status = nodes_.write(slot_, block, left);
    if (status != kStatusOk) return status;
    // The left half kept its block number, so the parent's link to it still holds; the parent
    // needs only the median at its index and the right block after it.
    carryKey = keys[static_cast<size_t>(m)];
    carryValue = values[static_cast<size_t>(m)];
    carryChild = rightBlock;
    if (level == 0) {
      int32_t rootBlock = 0;
      status = nodes_.create(slot_, rootBlock);
      if (status != kStatusOk) return status;
      DirectoryNode top;
      insertEntry(top, 0, carryKey.data(), carryValue, carryChild);
      top.setChild(0, block);
      status = nodes_.write(slot_, rootBlock, top);
      if (status != kStatusOk) return status;
      root = rootBlock;
      break;
    }
    --level;
  }
  // Leave the path on the new entry, which is dead until its value is set.
  status = seek(root, name, kind, SeekMode::exact, path, found, foundKind);
  return status == kStatusKeyNotFound && path.onDeadMatch ? kStatusOk
                                                          : (status == kStatusOk ? kStatusOk : status);
}

int32_t DirectoryTree::setValue(int32_t& root, DirectoryPath& path, int32_t value) {
  if (path.depth == 0 || path.mark != PathMark::onEntry) return kStatusKeyNotFound;
  int32_t status = copyOnWrite(root, path);
  if (status != kStatusOk) return status;
  const DirectoryLevel& level = path.levels[static_cast<size_t>(path.depth - 1)];
  DirectoryNode node;
  status = read(level.block, node);
  if (status != kStatusOk) return status;
  if (level.index >= node.keyCount()) return kStatusKeyNotFound;
  node.setValue(level.index, value);
  status = nodes_.write(slot_, level.block, node);
  if (status == kStatusOk) path.onDeadMatch = value == 0;
  return status;
}

// Takes an emptied node out of the tree by linking its one remaining child, or 0, in its place.
// The path is cut to the parent, whose index still names that link. copyOnWrite must have run
// first, since the node is freed and its parent rewritten in place.
int32_t DirectoryTree::replaceNode(int32_t& root, DirectoryPath& path, int32_t level, int32_t replacement) {
  nodes_.freeNode(slot_, path.levels[static_cast<size_t>(level)].block);
  path.depth = level;
  if (level == 0) {
    root = replacement;
    return kStatusOk;
  }
  const DirectoryLevel& parent = path.levels[static_cast<size_t>(level - 1)];
  DirectoryNode node;
  int32_t status = read(parent.block, node);
  if (status != kStatusOk) return status;
  node.setChild(parent.index, replacement);
  return nodes_.write(slot_, parent.block, node);
}

int32_t DirectoryTree::remove(int32_t& root, DirectoryPath& path) {
  if (path.depth == 0 || path.mark != PathMark::onEntry) return kStatusKeyNotFound;
  int32_t status = copyOnWrite(root, path);
  if (status != kStatusOk) return status;
  const int32_t bottom = path.depth - 1;
  DirectoryLevel& level = path.levels[static_cast<size_t>(bottom)];
  DirectoryNode node;
  status = read(level.block, node);
  if (status != kStatusOk) return status;
  const int32_t count = node.keyCount();
  const int32_t d = level.index;
  if (d >= count) return kStatusKeyNotFound;
  const int32_t left = node.child(d);
  const int32_t right = node.child(d + 1);
  path.onDeadMatch = false;

  if (left != 0 && right != 0) {
    // Kept as a separator. Its key stays whole: with the kind byte cleared
    // it would sort before same-named entries of its left subtree, and
    // searches would no longer find them.
    node.setValue(d, 0);
    // The mark stays onEntry, so next steps past the dead entry into its right subtree.
    return nodes_.write(slot_, level.block, node);
  }
  // The child that takes the entry's place, and whether the walk still has
  // to visit it.
  const int32_t kept = left != 0 ? left : right;
  const bool keptVisited = left != 0;
  // The link dropped is an empty one: d + 1 when the left child stays, d when the right one moves
  // into its place. A kept left subtree holds smaller keys, which the walk has passed, so next
  // goes on with the entry now at d; a kept right subtree is still ahead.
  removeEntry(node, d, left != 0 ? d + 1 : d);
  if (node.keyCount() > 0) {
    status = nodes_.write(slot_, level.block, node);
    if (status != kStatusOk) return status;
    path.mark = keptVisited ? PathMark::afterChild : PathMark::beforeChild;
    return kStatusOk;
  }
  status = replaceNode(root, path, bottom, kept);
  if (status != kStatusOk) return status;
  // At depth 0 the mark alone decides: beforeChild makes next start at the new root, afterChild
  // ends the walk. A root of one key with children 0 and 7 leaves root 7, still to be walked in
  // full.
  if (path.depth == 0) {
    // The emptied root: what is left of the tree is still to walk unless it
    // came before the removed entry.
    path.mark = keptVisited || root == 0 ? PathMark::afterChild : PathMark::beforeChild;
  } else {
    path.mark = keptVisited ? PathMark::afterChild : PathMark::beforeChild;
  }
  return kStatusOk;
}

}  // namespace tamrix::bank
