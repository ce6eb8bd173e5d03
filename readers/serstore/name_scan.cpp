#include "readers/serstore/name_scan.h"

#include <algorithm>
#include <cstring>

#include "readers/serstore/block_file.h"

namespace tamrix::serstore {

NameScan::NameScan() : cursor_(leaf_) {}

bool NameScan::start(CFdbDb& db, std::string_view prefix) {
  std::memset(leaf_, 0, sizeof leaf_);
  storeLe32(leaf_ + node::kNext, kNoBlock);
  cursor_ = KeyCursor(leaf_);
  if (db.objFind(prefix) == CFdbDb::Lookup::Failed) return false;
  std::memcpy(leaf_, db.pathNode(db.depth()), kNodeSize);
  cursor_ = KeyCursor(leaf_);
  // Each leaf takes two blocks of its own below the next free chunk and in
  // the file (or in the cache): no sound chain is longer.
  const uint64_t inFile = (db.fileBlocks() + CFdbIOCache::kSlots * kPageBlocks) / 2;
  leavesLeft_ = std::min<uint64_t>(db.headerWord(header::kNextFreeChunk) / 2, inFile);
  return true;
}

NameScan::Step NameScan::next(CFdbDb& db) {
  for (;;) {
    if (cursor_.next()) {
      const uint32_t slot = node::valueOffset(cursor_.index());
      value_.dataAddress = loadLe32(leaf_ + slot);
      value_.allocated = loadLe32(leaf_ + slot + 4);
      return Step::Key;
    }
    if (cursor_.damaged()) return Step::Failed;
    const uint32_t next = loadLe32(leaf_ + node::kNext);
    if (next == kNoBlock) return Step::End;
    if (leavesLeft_ == 0 || !db.readLeaf(next, leaf_)) {
      std::memset(leaf_, 0, sizeof leaf_);
      storeLe32(leaf_ + node::kNext, kNoBlock);
      cursor_ = KeyCursor(leaf_);
      return Step::Failed;
    }
    --leavesLeft_;
    cursor_ = KeyCursor(leaf_);
  }
}

}  // namespace tamrix::serstore
