/*
 * Stores named records in a single file of fixed-size blocks, and turns a series of changes into
 * one commit. Record and node accesses go through baseRead and baseWrite, which map logical block
 * numbers to physical ones through the remap tree when the file has one, and then through a page
 * cache. A change calls startShadowing before it touches the header copy in memory. Save writes
 * the changed nodes, header, remap tree and cached pages, syncs, and only then switches the
 * pointer in block 0 to the new header. Inner helpers note a failure in pending_, and the outer
 * call turns it into a result with settle.
 */
#include "readers/serstore/block_file.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <new>
#include <vector>

namespace tamrix::serstore {
namespace {

int32_t currentTime() { return static_cast<int32_t>(std::time(nullptr)); }

// 0 stays 0, 1 becomes 16, 16 stays 16 and 17 becomes 32.
uint32_t roundUp16(uint64_t n) { return static_cast<uint32_t>((n + 15) / 16 * 16); }

}  // namespace

CFdbDb::CFdbDb() { resetPaths(); }

// The result of the closing sync is lost here; a caller that needs it must call Close itself
// first.
CFdbDb::~CFdbDb() { (void)Close(); }

// Gives nullptr when memory runs out. The object comes from new and has to end through Destroy or
// delFdbDb.
IFdbDb* CFdbDb::createFdbDb() { return new (std::nothrow) CFdbDb(); }

// Takes the pointer by reference and clears it, so a second call with the same variable does
// nothing.
void CFdbDb::delFdbDb(IFdbDb*& db) {
  if (db != nullptr) db->Destroy();
  db = nullptr;
}

// Valid only for an object made with new; nothing may use the object after this call.
void CFdbDb::Destroy() { delete this; }

int CFdbDb::Open(const char* path, int mode) {
  if (path == nullptr) {
    lastFailure_ = kResultNotOpen;
    return kResultNotOpen;
  }
  return Open(std::string_view(path), mode);
}

// ---------------------------------------------------------------------------
// Operation frame

bool CFdbDb::canRead() {
  pending_ = 0;
  if (!isOpen()) return refuse(kResultNotOpen);
  if (broken_ != 0) return refuse(broken_);
  return true;
}

// A store opened for reading answers a change with the same result as a closed one,
// kResultNotOpen.
bool CFdbDb::canChange() {
  if (!canRead()) return false;
  if (mode_ == kModeRead) return refuse(kResultNotOpen);
  return true;
}

// Keeps the first failure of an operation, since later ones are mostly its consequences. Returning
// false lets callers write "condition || fail(code)" inside a chain of conditions.
bool CFdbDb::fail(int result) {
  if (pending_ == 0) pending_ = result;
  return false;
}

// Turns a call down before anything was changed. Unlike settle it leaves broken_ alone, so the
// store stays usable afterwards.
bool CFdbDb::refuse(int result) {
  lastFailure_ = result;
  return false;
}

// Ends an operation. A false without a noted reason is reported as kResultIoFailed. In a writer
// the failure sticks, even that of a mere read: later calls are refused until Restore loads the
// file again or it is closed.
bool CFdbDb::settle(bool ok) {
  if (ok && pending_ == 0) return true;
  const int result = pending_ != 0 ? pending_ : kResultIoFailed;
  pending_ = 0;
  lastFailure_ = result;
  if (isWritable()) {
    // What is in memory may be half changed: it must never be committed.
    broken_ = result;
  } else {
    // Nothing is dirty in a reader: forget the paths, read them again later.
    resetPaths();
  }
  return false;
}

// ---------------------------------------------------------------------------
// Opening, loading, committing

int CFdbDb::Open(std::string_view path, int mode) {
  // An object holds one file at a time; the open one is kept and stays usable.
  if (isOpen()) {
    lastFailure_ = kResultNotOpen;
    return kResultNotOpen;
  }
  std::unique_ptr<DescriptorPageFile> file;
  bool create = false;
  switch (mode) {
    case kModeRead: file = DescriptorPageFile::open(path, DescriptorPageFile::Access::ReadExisting); break;
    case kModeUpdate:
      file = DescriptorPageFile::open(path, DescriptorPageFile::Access::UpdateExisting);
      if (file == nullptr && errno == ENOENT) {
        // Only a file that is not there is made anew: one that exists but
        // cannot be opened, or is held by another writer, is left alone.
        file = DescriptorPageFile::open(path, DescriptorPageFile::Access::CreateNew);
        create = true;
      }
      break;
    case kModeCreate:
      file = DescriptorPageFile::open(path, DescriptorPageFile::Access::CreateOrTruncate);
      create = true;
      break;
    default: break;
  }
  if (file == nullptr) {
    lastFailure_ = kResultNotOpen;
    return kResultNotOpen;
  }
  return openOn(std::move(file), mode, create);
}

// Takes ownership of the file even when the opening then fails, except that a refused combination
// of arguments leaves this object as it was. An update may create or not, a read may never create,
// and kModeCreate must.
int CFdbDb::openOn(std::unique_ptr<FdbPageFile> file, int mode, bool create) {
  if (isOpen() || file == nullptr || mode < kModeRead || mode > kModeCreate ||
      (create && mode == kModeRead) || (mode == kModeCreate && !create)) {
    lastFailure_ = kResultNotOpen;
    return kResultNotOpen;
  }
  file_ = std::move(file);
  mode_ = mode;
  broken_ = 0;
  pending_ = 0;
  if (create && !writeNewFile()) {
    // The result is taken out first because closeFile sets pending_ back to 0.
    const int result = pending_ != 0 ? pending_ : kResultIoFailed;
    closeFile();
    lastFailure_ = result;
    return result;
  }
  return load();
}

// Writes straight to the file, past the cache and the remap tree; load then reads the result back
// like any other file.
bool CFdbDb::writeNewFile() {
  // Blocks 0 to 31: the header, the first data chunk (zeros) and the root
  // node, an empty leaf with no next node, at block 30.
  std::vector<uint8_t> image(kNewFileBlocks * kBlockSize, 0);
  uint8_t* h = image.data();
  // Header words that are not set below keep the value 0xFFFFFFFF.
  std::memset(h, 0xFF, kBlockSize);
  const int32_t now = clock_ != nullptr ? clock_() : currentTime();
  const auto put = [h](uint32_t offset, uint32_t value) { storeLe32(h + offset, value); };
  put(header::kMagic1, kMagic1);
  put(header::kMagic2, kMagic2);
  put(header::kFormat, 1);
  put(header::kCreated, static_cast<uint32_t>(now));
  // Zero means that block 0 is itself the current header, which is how load reads it.
  put(header::kCurrentHeader, 0);
  put(header::kPreviousHeader, kNoBlock);
  put(header::kRemapRoot, kNoBlock);
  put(header::kConstantOne, 1);
  put(header::kIndexRoot, kFirstRootBlock);
  put(header::kFirstRoot, kFirstRootBlock);
  put(header::kCreateDate, static_cast<uint32_t>(now));
  put(header::kUpdateDate, static_cast<uint32_t>(now));
  // The data pointer counts units of 16 bytes, not blocks: 32 units are byte 512, the start of
  // block 1, right behind the header.
  put(header::kDataPointer, kNewFileBlocks);
  // The first data chunk runs from block 1 to block 29, just below the root node: 29 blocks of 512
  // bytes, or 14848 bytes.
  put(header::kDataBytesLeft, (kFirstRootBlock - 1) * kBlockSize);
  put(header::kNextNodeBlock, kNewFileBlocks);
  put(header::kNextFreeChunk, kNewFileBlocks);
  put(header::kNodeSizeWord, kNodeSize);
  put(header::kBlockSizeWord, kBlockSize);
  put(header::kRemapBlockSizeWord, kBlockSize);
  put(header::kDataUnitWord, kDataUnit);
  put(header::kObjectCount, 0);
  put(header::kHighestShadowed, kNoBlock);
  for (uint32_t offset : {100u, 104u, 112u, 116u}) put(offset, 0);
  put(header::kNextFreePhysical, kNewFileBlocks);
  storeLe32(image.data() + blockPosition(kFirstRootBlock) + node::kNext, kNoBlock);

  if (!file_->write(0, image.data(), static_cast<uint32_t>(image.size())) || !file_->sync()) {
    return fail(kResultIoFailed);
  }
  return true;
}

// Forgets the nodes held in memory without writing them, dirty ones included. Whoever needs them
// on disk has to save first.
void CFdbDb::resetPaths() {
  for (int level = 0; level < kMaxLevels; ++level) {
    nodeBlocks_[level] = kNoBlock;
    nodeDirty_[level] = false;
    remapBlocks_[level] = kNoBlock;
    remapDirty_[level] = false;
  }
  depth_ = -1;
  remapDepth_ = -1;
  remapPageBlock_ = kNoBlock;
  remapPageDirty_ = false;
  currentSlot_ = -1;
}

void CFdbDb::closeFile() {
  file_.reset();
  cache_.ClearCache();
  resetPaths();
  shadowBase_ = 0;
  broken_ = 0;
  pending_ = 0;
  fileBlocks_ = 0;
}

// Reads the state last committed, dropping whatever memory holds. Each step runs only while ok
// holds, so the first failure decides the result, and a failure closes the file. An empty file
// ends as kResultBadFile, because block 0 is not there.
int CFdbDb::load() {
  cache_.ClearCache();
  resetPaths();
  pending_ = 0;
  broken_ = 0;
  changed_ = false;
  const int64_t bytes = file_->size();
  bool ok = bytes >= 0 || fail(kResultIoFailed);
  // Rounded down, so a block cut short at the end of the file does not count as present.
  fileBlocks_ = bytes > 0 ? static_cast<uint64_t>(bytes) / kBlockSize : 0;

  uint8_t block[kBlockSize];
  ok = ok && mapReadExisting(0, block);
  // Block 0 serves only to find the header: if its pointer is not 0, the header proper is read
  // from the physical block named there.
  const uint32_t current = ok ? loadLe32(block + header::kCurrentHeader) : 0;
  ok = ok && (current == 0 || mapReadExisting(current, block));
  if (ok) std::memcpy(header_, block, kBlockSize);
  if (ok && (headerWord(header::kMagic1) != kMagic1 || headerWord(header::kMagic2) != kMagic2)) {
    ok = fail(kResultBadFile);
  }
  // Each header copy names its own block; one that does not is not the header.
  if (ok && (headerWord(header::kCurrentHeader) != current || !checkHeader())) ok = fail(kResultBadFile);

  // A value of -1 marks a store that is being created: Save writes it out but has no header
  // pointer to switch. With 0, the first change starts shadowing.
  shadowBase_ = mode_ == kModeCreate ? -1 : 0;
  // The remap root has to be in place before the index root, because loadLevel may need it to find
  // where the index root now lies.
  if (ok && hasRemapTree()) ok = loadRemapLevel(0, headerWord(header::kRemapRoot));
  if (ok) {
    remapDepth_ = hasRemapTree() ? 0 : -1;
    ok = loadLevel(0, headerWord(header::kIndexRoot));
  }
  if (ok) {
    depth_ = 0;
    return kResultOk;
  }
  const int result = pending_ != 0 ? pending_ : kResultIoFailed;
  closeFile();
  lastFailure_ = result;
  return result;
}

// Checks the header's numbers against each other before anything relies on them. Sums are made in
// 64 bits, so that large values cannot wrap around and pass.
bool CFdbDb::checkHeader() const {
  const uint32_t nextPhysical = nextFreePhysical();
  const uint32_t nextChunk = headerWord(header::kNextFreeChunk);
  const uint32_t nextNode = headerWord(header::kNextNodeBlock);
  const uint32_t remapRoot = headerWord(header::kRemapRoot);
  const uint32_t bytesLeft = headerWord(header::kDataBytesLeft);
  const uint64_t dataEnd = static_cast<uint64_t>(headerWord(header::kDataPointer)) * kDataUnit + bytesLeft;
  if (nextPhysical < 2 || nextChunk < kNewFileBlocks || nextChunk % kPageBlocks != 0) return false;
  if (nextChunk > (kNoBlock / 32) + 1) return false;  // data addresses of the chunks must fit 32 bits
  // Nodes take two blocks and start at even ones, so the next node block must be even too.
  if (nextNode % 2 != 0 || nextNode > nextChunk) return false;
  if (remapRoot != kNoBlock && (remapRoot == 0 || remapRoot >= nextPhysical)) return false;
  if (bytesLeft > 0x7FFFFFFFu || dataEnd > blockPosition(nextChunk)) return false;
  // The free nodes of the current node chunk are not free data as well: a
  // record stored there would overwrite the node made there later.
  if (nextNode % kPageBlocks != 0 && isFreeData(nextNode, pageOf(nextNode) + kPageBlocks - nextNode))
    return false;
  return isNodeBlock(headerWord(header::kIndexRoot));
}

// Tells whether the blocks overlap the unused data bytes. With the pointer at 64 and 512 bytes
// left, bytes 1024 to 1535 are free: block 2 overlaps them, block 3, which starts at 1536, does
// not.
bool CFdbDb::isFreeData(uint32_t block, uint32_t count) const {
  const uint64_t start = static_cast<uint64_t>(headerWord(header::kDataPointer)) * kDataUnit;
  const uint64_t end = start + headerWord(header::kDataBytesLeft);
  return blockPosition(block) < end &&
         start < blockPosition(block) + static_cast<uint64_t>(count) * kBlockSize;
}

bool CFdbDb::isNodeBlock(uint32_t block) const {
  // A node in the free part of the data area is one the next record stored
  // overwrites.
  return block % 2 == 0 && block >= 2 && block < headerWord(header::kNextFreeChunk) &&
         !isFreeData(block, kNodeSize / kBlockSize);
}

// The order is what makes a commit safe to interrupt: until the last four bytes are written, block
// 0 still names the old header. Nodes and header go before the remap nodes, because writing them
// can move blocks and so change the remap tree.
int CFdbDb::Save() {
  if (!canChange()) return lastFailure_;
  if (shadowBase_ == 0) return kResultOk;  // nothing changed since loading

  // A commit of changes is the file's update time.
  if (changed_)
    setHeaderWord(header::kUpdateDate, static_cast<uint32_t>(clock_ != nullptr ? clock_() : currentTime()));
  bool ok = true;
  for (int level = 0; ok && level <= depth_; ++level) {
    if (!nodeDirty_[level]) continue;
    ok = nodeWrite(nodeBlocks_[level], nodes_[level]);
    // Cleared even if the write failed; settle then marks the store broken, so the node is not
    // taken for saved.
    nodeDirty_[level] = false;
  }
  ok = ok && blockWrite(0, header_);
  for (int level = 0; ok && level <= remapDepth_; ++level) {
    if (!remapDirty_[level]) continue;
    ok = mapWriteWords(remapBlocks_[level], remapNodes_[level]);
    remapDirty_[level] = false;
  }
  ok = ok && writeBackRemapPage();
  int32_t cursor = 0;
  while (ok) {
    const FdbCacheNode* page = cache_.FlushDirtyNode(cursor);
    if (page == nullptr) break;
    ok = realWrite(page->pageBlock, page->data);
  }
  // Everything the new state needs is on the disk before the pointer names it.
  ok = ok && (file_->sync() || fail(kResultIoFailed));
  if (ok && shadowBase_ > 0) {
    // Block 0 is looked up in the remap tree like any logical block; its entry is the physical
    // block that holds the new header.
    const int index = findRemapBlock(0, false);
    ok = index >= 0 || fail(kResultBadFile);
    uint8_t pointer[4];
    if (ok) storeLe32(pointer, remapPage_[index]);
    ok = ok && ((file_->write(header::kCurrentHeader, pointer, 4) && file_->sync()) || fail(kResultIoFailed));
    if (ok) {
      // The pointer was written past the cache. Without this copy, a later write of the cached
      // page 0 would put the old pointer back.
      if (uint8_t* page0 = cache_.InCache(0)) std::memcpy(page0 + header::kCurrentHeader, pointer, 4);
      // The next change shadows again, so that the next Save is atomic too.
      shadowBase_ = 0;
    }
  }
  if (!settle(ok)) return lastFailure_;
  changed_ = false;
  return kResultOk;
}

// Drops the changes not yet saved and clears a broken state. If the file cannot be loaded, it ends
// up closed.
int CFdbDb::Restore() {
  if (!isOpen() || mode_ == kModeRead) {
    lastFailure_ = kResultNotOpen;
    return kResultNotOpen;
  }
  return load();
}

// Does not save: changes held in memory are lost unless Save ran before.
int CFdbDb::Close() {
  endSearches();
  if (!isOpen()) return kResultNotOpen;
  const bool synced = mode_ == kModeRead || file_->sync();
  closeFile();
  return synced ? kResultOk : kResultIoFailed;
}

bool CFdbDb::raiseObjectCount() {
  if (!canChange()) return false;
  // Save returns early while shadowBase_ is 0, so shadowing has to start before a header word is
  // set. If it fails, the count is still the old one.
  if (!startShadowing()) return settle(false);
  setHeaderWord(header::kObjectCount, headerWord(header::kObjectCount) + 1);
  return true;
}

bool CFdbDb::lowerObjectCount() {
  if (!canChange()) return false;
  const uint32_t count = headerWord(header::kObjectCount);
  // The count never goes below 0; at 0 the call succeeds and changes nothing.
  if (count == 0) return true;
  if (!startShadowing()) return settle(false);
  setHeaderWord(header::kObjectCount, count - 1);
  return true;
}

// ---------------------------------------------------------------------------
// Physical pages and blocks

bool CFdbDb::realRead(uint32_t pageBlock, uint8_t* buffer) {
  const int64_t got = file_->read(blockPosition(pageBlock), buffer, kPageSize);
  if (got < 0) return fail(kResultIoFailed);
  // Beyond the end of the file a page is zeros: this is how new pages begin.
  if (got < kPageSize) std::memset(buffer + got, 0, kPageSize - static_cast<size_t>(got));
  return true;
}

bool CFdbDb::realWrite(uint32_t pageBlock, const uint8_t* buffer) {
  if (!file_->write(blockPosition(pageBlock), buffer, kPageSize)) return fail(kResultIoFailed);
  fileBlocks_ = std::max<uint64_t>(fileBlocks_, static_cast<uint64_t>(pageBlock) + kPageBlocks);
  return true;
}

// Returns the page inside the cache, or nullptr on failure. A miss overwrites pageBuffer_, and
// adding the page may push out a dirty one, which must reach the file here or its changes would be
// lost.
const uint8_t* CFdbDb::cachedPage(uint32_t pageBlock) {
  if (const uint8_t* page = cache_.InCache(pageBlock)) return page;
  if (!realRead(pageBlock, pageBuffer_)) return nullptr;
  cache_.AddToCache(pageBlock, pageBuffer_);
  if (const FdbCacheNode* evicted = cache_.GetDirtyNode()) {
    if (!realWrite(evicted->pageBlock, evicted->data)) return nullptr;
  }
  return cache_.InCache(pageBlock);
}

bool CFdbDb::doReadMap(uint32_t pageBlock, uint8_t* buffer) {
  const uint8_t* page = cachedPage(pageBlock);
  if (page == nullptr) return false;
  if (page != buffer) std::memcpy(buffer, page, kPageSize);
  return true;
}

bool CFdbDb::doWriteMap(uint32_t pageBlock, const uint8_t* buffer) {
  // Callers read the page in just before; a page missing here is a fault of
  // this code, and the change is refused rather than lost silently.
  if (!cache_.UpdateCache(pageBlock, buffer)) return fail(kResultIoFailed);
  return true;
}

// Accepts blocks past the end of the file and gives zeros for them, as a write to a new block
// needs. Reads that expect stored content use mapReadExisting, which fails with kResultBadFile
// instead.
bool CFdbDb::mapRead(uint32_t block, uint8_t* data) {
  const uint8_t* page = cachedPage(pageOf(block));
  if (page == nullptr) return false;
  std::memcpy(data, page + (block - pageOf(block)) * kBlockSize, kBlockSize);
  return true;
}

// A new block may exist only in the cache until its page is written, so the file size alone does
// not decide.
bool CFdbDb::isOnDisk(uint32_t block) {
  return block < fileBlocks_ || cache_.InCache(pageOf(block)) != nullptr;
}

bool CFdbDb::mapReadExisting(uint32_t block, uint8_t* data) {
  if (!isOnDisk(block)) return fail(kResultBadFile);
  return mapRead(block, data);
}

bool CFdbDb::mapWrite(uint32_t block, const uint8_t* data) {
  // Without a remap tree, logical and physical numbers are the same, so the free mark has to
  // follow writes: writing block 40 with the mark at 32 moves it to 41.
  if (!hasRemapTree() && block >= nextFreePhysical()) {
    setHeaderWord(header::kNextFreePhysical, block == kNoBlock ? kNoBlock : block + 1);
  }
  const uint32_t page = pageOf(block);
  // The whole page is copied into pageBuffer_, patched there and handed back, so the other blocks
  // of the page keep their content.
  if (!doReadMap(page, pageBuffer_)) return false;
  std::memcpy(pageBuffer_ + (block - page) * kBlockSize, data, kBlockSize);
  return doWriteMap(page, pageBuffer_);
}

bool CFdbDb::mapReadWords(uint32_t block, uint32_t* words) {
  uint8_t data[kBlockSize];
  if (!mapReadExisting(block, data)) return false;
  for (uint32_t i = 0; i < kBlockWords; ++i) words[i] = loadLe32(data + 4 * i);
  return true;
}

bool CFdbDb::mapWriteWords(uint32_t block, const uint32_t* words) {
  uint8_t data[kBlockSize];
  for (uint32_t i = 0; i < kBlockWords; ++i) storeLe32(data + 4 * i, words[i]);
  return mapWrite(block, data);
}

bool CFdbDb::takePhysicalBlocks(uint32_t count, uint32_t& first) {
  first = nextFreePhysical();
  // The last block number stays free: kNoBlock marks an unused word.
  if (first >= kNoBlock - count) return fail(kResultBadFile);
  setHeaderWord(header::kNextFreePhysical, first + count);
  return true;
}

// Takes the number as a physical one, without the remap tree. A block past the end of the file
// reads as zeros.
bool CFdbDb::readPhysicalBlock(uint32_t block, uint8_t* data) {
  if (!canRead()) return false;
  return settle(mapRead(block, data));
}

// ---------------------------------------------------------------------------
// Logical access

bool CFdbDb::blockListOf(uint32_t address, uint32_t unit, uint32_t length, uint32_t& offset, uint32_t& first,
                         uint32_t& count) const {
  const uint32_t perBlock = kBlockSize / unit;
  offset = unit * (address % perBlock);
  first = address / perBlock;
  const uint64_t blocks = (static_cast<uint64_t>(offset) + length + kBlockSize - 1) / kBlockSize;
  if (static_cast<uint64_t>(first) + blocks > kNoBlock) return false;
  count = static_cast<uint32_t>(blocks);
  return true;
}

bool CFdbDb::baseRead(uint32_t address, uint32_t unit, uint8_t* buffer, uint32_t length, bool noRemap) {
  if (length == 0) return true;
  uint32_t offset = 0;
  uint32_t first = 0;
  uint32_t count = 0;
  if (!blockListOf(address, unit, length, offset, first, count)) return fail(kResultBadFile);
  std::vector<uint32_t> blocks(count);
  for (uint32_t k = 0; k < count; ++k) blocks[k] = first + k;
  // Neighbouring logical blocks may lie far apart in the file, so each gets its own physical
  // number before reading.
  if (!noRemap && hasRemapTree() && !GetRemappedBlocks(blocks.data(), count)) return false;

  uint32_t done = 0;
  for (uint32_t k = 0; k < count; ++k) {
    uint8_t block[kBlockSize];
    if (!mapReadExisting(blocks[k], block)) return false;
    // Only the first block starts at an offset. In the run of 500 bytes from offset 96, it gives
    // 416 bytes and the second the other 84.
    const uint32_t from = k == 0 ? offset : 0;
    const uint32_t n = std::min(kBlockSize - from, length - done);
    std::memcpy(buffer + done, block + from, n);
    done += n;
  }
  return true;
}

bool CFdbDb::baseWrite(uint32_t address, uint32_t unit, const uint8_t* data, uint32_t length, bool noRemap,
                       bool force) {
  if (length == 0) return true;
  uint32_t offset = 0;
  uint32_t first = 0;
  uint32_t count = 0;
  if (!blockListOf(address, unit, length, offset, first, count)) return fail(kResultBadFile);
  std::vector<uint32_t> physical(count);
  for (uint32_t k = 0; k < count; ++k) physical[k] = first + k;
  if (!noRemap && hasRemapTree() && !GetRemappedBlocks(physical.data(), count)) return false;

  uint32_t done = 0;
  for (uint32_t k = 0; k < count; ++k) {
    uint8_t current[kBlockSize];
    // Reads the old content first, so that a write covering part of a block keeps the rest; a
    // block not yet in the file starts as zeros.
    if (!mapRead(physical[k], current)) return false;
    uint8_t changed[kBlockSize];
    std::memcpy(changed, current, kBlockSize);
    const uint32_t from = k == 0 ? offset : 0;
    const uint32_t n = std::min(kBlockSize - from, length - done);
    std::memcpy(changed + from, data + done, n);
    done += n;
    // An unchanged block is not written, and so not moved either.
    const bool forced = force && count >= 2 && (k == 0 || k + 1 == count);
    if (!forced && std::memcmp(changed, current, kBlockSize) == 0) continue;
    // Gets both numbers: the physical block that holds the content now and the logical one it
    // stands for.
    if (!rewrite(physical[k], first + k, changed)) return false;
  }
  return true;
}

bool CFdbDb::blockWrite(uint32_t block, const uint8_t* data) {
  return baseWrite(block, kBlockSize, data, kBlockSize, false, false);
}

bool CFdbDb::nodeRead(uint32_t block, uint8_t* image) {
  return baseRead(block, kBlockSize, image, kNodeSize, false);
}

bool CFdbDb::nodeWrite(uint32_t block, const uint8_t* image) {
  // Forced, so both blocks of a node go to rewrite even if only one of them changed.
  return baseWrite(block, kBlockSize, image, kNodeSize, false, true);
}

// ---------------------------------------------------------------------------
// The data area

bool CFdbDb::allocateData(uint32_t metaSize, uint32_t dataSize, NodeHeader& place) {
  if (!canChange()) return false;
  const uint64_t need = static_cast<uint64_t>(roundUp16(metaSize)) +
                        roundUp16(static_cast<uint64_t>(dataSize) + dataSize / 10) + 32;
  uint64_t pointer = headerWord(header::kDataPointer);
  uint64_t left = headerWord(header::kDataBytesLeft);
  uint64_t chunk = headerWord(header::kNextFreeChunk);
  if (left < need) {
    // Keep growing the current chunk when it ends where the next one would
    // begin; otherwise leave its rest unused and start a new one.
    const uint64_t pastRemaining = (pointer + (left + 15) / 16) / 32;
    if (pastRemaining != chunk) {
      pointer = chunk * 32;
      left = kPageSize;
      chunk += kPageBlocks;
    }
    while (left < need) {
      left += kPageSize;
      chunk += kPageBlocks;
    }
  }
  place.dataAddress = static_cast<uint32_t>(pointer);
  place.allocated = static_cast<uint32_t>(need);
  pointer += (need + 15) / 16;
  left -= need;
  // Data addresses are 32-bit units; the data area ends there.
  if (need > 0xFFFFFFFFu || chunk * 32 > 0x100000000ull || left > 0x7FFFFFFFu) return refuse(kResultBadFile);
  if (!startShadowing()) return settle(false);
  setHeaderWord(header::kDataPointer, static_cast<uint32_t>(pointer));
  setHeaderWord(header::kDataBytesLeft, static_cast<uint32_t>(left));
  setHeaderWord(header::kNextFreeChunk, static_cast<uint32_t>(chunk));
  return true;
}

// The end is computed in 64 bits, so a large address and length cannot wrap around to a small one.
bool CFdbDb::isDataRange(uint32_t address, uint32_t length) const {
  // Records lie past the header block and below the next free chunk.
  const uint64_t end = static_cast<uint64_t>(address) * kDataUnit + length;
  return address >= kBlockSize / kDataUnit && end <= blockPosition(headerWord(header::kNextFreeChunk));
}

bool CFdbDb::dataRead(uint32_t address, void* buffer, uint32_t length) {
  if (!canRead()) return false;
  if (!isDataRange(address, length)) return refuse(kResultBadFile);
  return settle(baseRead(address, kDataUnit, static_cast<uint8_t*>(buffer), length, false));
}

// An address out of range is refused with nothing changed. A failure further on may leave part of
// the data written, so settle then marks the store broken.
bool CFdbDb::dataWrite(uint32_t address, const void* data, uint32_t length) {
  if (!canChange()) return false;
  if (!isDataRange(address, length)) return refuse(kResultBadFile);
  if (!startShadowing()) return settle(false);
  return settle(baseWrite(address, kDataUnit, static_cast<const uint8_t*>(data), length, false, false));
}

}  // namespace tamrix::serstore
