#pragma once
// The series-store database file: a header, a name index and a data area in
// 512-byte blocks, with a remap tree that maps logical blocks to physical ones
// so that changes never overwrite the last committed state (shadow paging).
//
// Every file read and write goes through the 32-page cache in whole 8 KB
// pages; both trees keep their root-to-leaf path in memory. A writer that
// opened an existing file (mode 1) copies each block of the committed state
// before it changes it; `Save` writes every changed page, syncs, and then
// commits with one 4-byte write of the commit pointer at byte 16 of block 0,
// followed by another sync. Each commit starts a fresh shadow session, so
// every `Save` is atomic: a crash or a failed write at any moment leaves the
// state of the last completed `Save`. Mode 2 writes in place, without commits.
//
// Failures are results, never exceptions: -1 not open or not writable, -2 a
// damaged file or one beyond the format's limits (more than 8 levels in a
// tree, keys longer than 127 bytes, blocks, counts or lengths that point
// outside), -3 a read, write or sync that failed. A writable database whose
// operation failed part way keeps that failure until `Restore` reloads the
// committed state, and never commits what it holds.
//
// One thread uses a database at a time; it has no locks.

#include <cstdint>
#include <memory>
#include <set>
#include <string_view>

#include "readers/serstore/fdb_database.h"
#include "readers/serstore/file_format.h"
#include "readers/serstore/io_cache.h"
#include "readers/serstore/name_node.h"
#include "readers/serstore/page_file.h"

namespace tamrix::serstore {

class CFdbDb final : public IFdbDb {
 public:
  // The seconds since 1970 that a new file records as its creation time,
  // and a commit as its update time.
  using Clock = int32_t (*)();

  CFdbDb();
  virtual ~CFdbDb();
  CFdbDb(const CFdbDb&) = delete;
  CFdbDb& operator=(const CFdbDb&) = delete;

  // A new, closed database; null when memory runs out.
  static IFdbDb* createFdbDb();
  // Destroys the database when there is one and clears the pointer.
  static void delFdbDb(IFdbDb*& db);

  // The database interface (fdb_database.h).
  void Destroy() override;
  int Open(const char* path, int mode) override;
  int objSet(CFdbObject* obj) override;
  CFdbObject* objGet(const char* name) override;
  bool objRemove(const char* name) override;
  bool objRename(const char* from, const char* to) override;
  bool objCopy(const char* from, const char* to) override;
  CFdbObject* objGetMeta(const char* name) override;
  const char* objGetNextName(void* search) override;
  CFdbObject* objGetNextMeta(void* search) override;
  void* objSearchInit(const char* pattern) override;
  void objSearchTerminate(void*& search) override;
  bool objExists(const char* name) override;
  long getCreateDate() override;
  long getUpdateDate() override;

  // Opens the file at `path`: mode 0 an existing file for reading (others may
  // read and write it); mode 1 an existing file for reading and writing
  // (others may only read), or a new file when there is none; mode 2 a new or
  // emptied file, written in place. A file that exists but cannot be opened
  // for writing, or that another writer holds, is refused, never replaced.
  // 0, -1 when no file was opened (or the database is open already), -2 for
  // a file that is no series-store file, -3 when reading or writing it failed.
  [[nodiscard]] int Open(std::string_view path, int mode);
  // As Open, over a file the caller has opened; with `create` a new file is
  // written into it first (modes 1 and 2; mode 2 always creates).
  [[nodiscard]] int openOn(std::unique_ptr<FdbPageFile> file, int mode, bool create);
  // Commits every change since loading; 0 also when there was none (nothing
  // is written then).
  [[nodiscard]] int Save() override;
  // Drops every unsaved change and loads the committed state again; the
  // database is closed when that fails.
  [[nodiscard]] int Restore() override;
  // Syncs and closes the file without committing; ends every search.
  int Close() override;

  bool isOpen() const { return file_ != nullptr; }
  bool isWritable() const { return isOpen() && mode_ != kModeRead; }
  int mode() const { return mode_; }
  // The failure that a writable database keeps until Restore, or 0.
  int brokenBy() const { return broken_; }
  // The result of the most recent failure, or 0 when none has happened.
  int lastFailure() const { return lastFailure_; }

  void setClock(Clock clock) { clock_ = clock; }

  // A word of the header in memory, by byte offset.
  uint32_t headerWord(uint32_t offset) const { return loadLe32(header_ + offset); }
  // Counts one more stored name in the header.
  [[nodiscard]] bool raiseObjectCount();
  // Counts one stored name less.
  [[nodiscard]] bool lowerObjectCount();

  // Starts shadowing before the first change after loading: the path to
  // logical block 0, its remap page and the header move to fresh blocks.
  // Every changing operation calls it first; it does nothing later on.
  [[nodiscard]] bool assertRemap();

  // The name index. Keys are upper-case names (upperKey), 1 to 127 bytes.
  enum class Lookup { Missing, Found, Failed };
  // Leaves the path on the leaf where the key is or would be (any text
  // positions it; the empty one at the first leaf); when found, the current
  // leaf value on its slot.
  Lookup objFind(std::string_view key);
  // The current leaf value of the last successful lookup.
  [[nodiscard]] bool currentLeafValue(NodeHeader& value) const;
  // Replaces the current leaf value; the leaf changes only when it differs.
  [[nodiscard]] bool setCurrentLeafValue(const NodeHeader& value);
  // Inserts a key that a lookup did not find into the leaf at `level` (the
  // path's depth), splitting leaves and internal nodes as needed.
  [[nodiscard]] bool AddKey(std::string_view key, int level, const NodeHeader& value);
  // Removes the key that a lookup found from the leaf at the path's depth;
  // false when the leaf does not hold it. Leaves are never merged.
  [[nodiscard]] bool RemKey(std::string_view key);
  // The deepest level of the name-index path: the leaf level after a lookup.
  int depth() const { return depth_; }
  // The node image at a level of the path and its logical block.
  const uint8_t* pathNode(int level) const { return nodes_[level]; }
  uint32_t pathBlock(int level) const { return nodeBlocks_[level]; }
  // Reads a leaf of the index by logical block, checked, for ordered scans:
  // the path's own image when it holds that block, for it may be newer.
  [[nodiscard]] bool readLeaf(uint32_t block, uint8_t* image);
  // Whether a logical block can be a node: even, past the header, below the
  // next free chunk, outside the free part of the data area.
  bool isNodeBlock(uint32_t block) const;
  // Whether any of `count` logical blocks from `block` lies in the free part
  // of the current data chunk, where the next record is stored.
  bool isFreeData(uint32_t block, uint32_t count) const;

  // The data area, addressed in 16-byte units. A place for a record of
  // metadata size M and value size S: (M rounded up to 16) + (S + S/10
  // rounded up to 16) + 32 bytes, from the current data chunk, which grows
  // by 16 blocks.
  [[nodiscard]] bool allocateData(uint32_t metaSize, uint32_t dataSize, NodeHeader& place);
  // Records lie past the header block and below the next free chunk; reads
  // and writes elsewhere are refused (-2).
  bool isDataRange(uint32_t address, uint32_t length) const;
  [[nodiscard]] bool dataRead(uint32_t address, void* buffer, uint32_t length);
  [[nodiscard]] bool dataWrite(uint32_t address, const void* data, uint32_t length);

  // The remap tree, for inspection: its path and the current remap page.
  int remapDepth() const { return remapDepth_; }
  uint32_t remapPathBlock(int level) const { return remapBlocks_[level]; }
  const uint32_t* remapPathNode(int level) const { return remapNodes_[level]; }
  uint32_t remapPageBlock() const { return remapPageBlock_; }
  // The shadow base: -1 writing in place, 0 unchanged since loading, else the
  // first physical block of this shadow session.
  int64_t shadowBase() const { return shadowBase_; }
  // The blocks the file holds, as far as this database knows.
  uint64_t fileBlocks() const { return fileBlocks_; }
  // A physical block as the database sees it (through its cache).
  [[nodiscard]] bool readPhysicalBlock(uint32_t block, uint8_t* data);

 private:
  // The object operations' steps.
  enum class Read { Whole, HeaderAndMeta };
  CFdbObject* readRecord(const std::string& key, const NodeHeader& place, Read what);
  CFdbObject* getObject(const char* name, Read what);
  CLoopState* searchOf(void* handle) const;
  bool nextMatch(CLoopState& state);
  void endSearches();

  // Operation frame: a writable database that failed part way stays failed.
  bool canRead();
  bool canChange();
  [[nodiscard]] bool settle(bool ok);
  bool fail(int result);
  int failedLookup(int result) {
    fail(result);
    return -2;
  }
  Lookup failedFind(int result) {
    fail(result);
    return Lookup::Failed;
  }
  bool refuse(int result);

  // Shadowing and lookups inside an operation, without its frame.
  [[nodiscard]] bool startShadowing();
  [[nodiscard]] Lookup findKey(std::string_view key);

  // Loading and creating.
  [[nodiscard]] int load();
  [[nodiscard]] bool writeNewFile();
  bool checkHeader() const;
  void resetPaths();
  void closeFile();

  // Physical pages and blocks.
  [[nodiscard]] bool realRead(uint32_t pageBlock, uint8_t* buffer);
  [[nodiscard]] bool realWrite(uint32_t pageBlock, const uint8_t* buffer);
  [[nodiscard]] bool doReadMap(uint32_t pageBlock, uint8_t* buffer);
  [[nodiscard]] bool doWriteMap(uint32_t pageBlock, const uint8_t* buffer);
  // A cached page, read in when needed (beyond the end of the file it is zeros).
  const uint8_t* cachedPage(uint32_t pageBlock);
  [[nodiscard]] bool mapRead(uint32_t block, uint8_t* data);
  // A block that a structure of the file names: it must lie in the file.
  [[nodiscard]] bool mapReadExisting(uint32_t block, uint8_t* data);
  [[nodiscard]] bool mapWrite(uint32_t block, const uint8_t* data);
  [[nodiscard]] bool mapReadWords(uint32_t block, uint32_t* words);
  [[nodiscard]] bool mapWriteWords(uint32_t block, const uint32_t* words);
  bool isOnDisk(uint32_t block);
  [[nodiscard]] bool takePhysicalBlocks(uint32_t count, uint32_t& first);

  // Logical access: addresses in units of 512 (blocks) or 16 (data).
  [[nodiscard]] bool baseRead(uint32_t address, uint32_t unit, uint8_t* buffer, uint32_t length,
                              bool noRemap);
  [[nodiscard]] bool baseWrite(uint32_t address, uint32_t unit, const uint8_t* data, uint32_t length,
                               bool noRemap, bool force);
  [[nodiscard]] bool blockListOf(uint32_t address, uint32_t unit, uint32_t length, uint32_t& offset,
                                 uint32_t& first, uint32_t& count) const;
  [[nodiscard]] bool blockWrite(uint32_t block, const uint8_t* data);
  [[nodiscard]] bool nodeRead(uint32_t block, uint8_t* image);
  [[nodiscard]] bool nodeWrite(uint32_t block, const uint8_t* image);

  // The remap tree.
  bool hasRemapTree() const { return headerWord(header::kRemapRoot) != kNoBlock; }
  // The index of logical block L in its group's remap page, which becomes the
  // current remap page; -1 when the group has none; -2 after a failure.
  [[nodiscard]] int findRemapBlock(uint32_t logical, bool copyOnWrite);
  [[nodiscard]] bool GetRemappedBlocks(uint32_t* blocks, uint32_t count);
  [[nodiscard]] bool rewrite(uint32_t physical, uint32_t logical, const uint8_t* data);
  [[nodiscard]] bool loadRemapLevel(int level, uint32_t block);
  bool isRemapTarget(uint32_t block) const;
  [[nodiscard]] bool writeBackRemapPage();
  [[nodiscard]] bool AddRemapKeyLeaf(uint32_t group, int level, uint32_t pageBlock);
  [[nodiscard]] bool SplitRemapLeaf(int level);
  [[nodiscard]] bool AddRemapKeyNode(uint32_t group, int level, uint32_t child);
  [[nodiscard]] bool SplitRemapNode(int level);
  [[nodiscard]] bool NewRemapRoot(uint32_t group, uint32_t left, uint32_t right);

  // The name index.
  [[nodiscard]] bool loadLevel(int level, uint32_t block);
  [[nodiscard]] bool readNodeChecked(uint32_t block, uint8_t* image, NodeContents* contents);
  bool nodeIsSound(const NodeContents& contents) const;
  [[nodiscard]] bool allocateNode(uint32_t& block);
  [[nodiscard]] bool addLeafKey(std::string_view key, int level, const NodeHeader& value);
  [[nodiscard]] bool AddKey(std::string_view key, int level, uint32_t child);
  [[nodiscard]] bool SplitLeaf(int level);
  [[nodiscard]] bool SplitNode(int level);
  [[nodiscard]] bool NewRoot(std::string_view key, uint32_t left, uint32_t right);
  [[nodiscard]] bool decodeLevel(int level, NodeContents& contents);
  void storeLevel(int level, const NodeContents& contents);

  void setHeaderWord(uint32_t offset, uint32_t value) { storeLe32(header_ + offset, value); }
  uint32_t nextFreePhysical() const { return headerWord(header::kNextFreePhysical); }

  std::unique_ptr<FdbPageFile> file_;
  int mode_ = kModeRead;
  uint8_t header_[kBlockSize] = {};
  CFdbIOCache cache_;

  uint32_t remapPage_[kBlockWords] = {};
  uint32_t remapPageBlock_ = kNoBlock;
  bool remapPageDirty_ = false;

  uint8_t pageBuffer_[kPageSize];

  uint8_t nodes_[kMaxLevels][kNodeSize] = {};
  uint32_t nodeBlocks_[kMaxLevels] = {};
  bool nodeDirty_[kMaxLevels] = {};
  int depth_ = -1;

  int64_t shadowBase_ = 0;

  uint32_t remapNodes_[kMaxLevels][kBlockWords] = {};
  uint32_t remapBlocks_[kMaxLevels] = {};
  bool remapDirty_[kMaxLevels] = {};
  int remapDepth_ = -1;

  // The slot of the key the last successful lookup found, -1 for none.
  int32_t currentSlot_ = -1;

  // Blocks the file holds, as far as this database knows.
  uint64_t fileBlocks_ = 0;
  int broken_ = 0;
  int pending_ = 0;
  int lastFailure_ = 0;
  Clock clock_ = nullptr;
  // Something changed since loading or the last commit.
  bool changed_ = false;
  // The searches begun and not yet ended.
  std::set<CLoopState*> searches_;
};

}  // namespace tamrix::serstore
