#pragma once
// A series-store file in memory for tests and fuzz targets. The disk is
// sparse (blocks far beyond 2 GiB cost nothing) and keeps apart what was
// written from what was synced, so that a test can take the image a crash
// would leave. Faults on request: every write after the k-th fails, or the
// program "stops" after the k-th write (later writes and syncs vanish), a
// chosen sync or every read after the k-th fails.

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "readers/serstore/page_file.h"

namespace tamrix::serstore::testing {

class MemoryDisk {
 public:
  // Pages of 8 KB, shared between copies of a disk until one of them writes.
  using Page = std::array<uint8_t, 8192>;
  using Pages = std::map<uint64_t, std::shared_ptr<Page>>;

  // Which unsynced writes a crash image keeps.
  enum class Kept { None, All, EveryOther };

  // A disk holding these bytes, all synced.
  static std::shared_ptr<MemoryDisk> withBytes(const std::string& bytes);
  // The disk a crash would leave now: the synced bytes and the kept writes.
  std::shared_ptr<MemoryDisk> afterCrash(Kept kept) const;
  // A copy of what reads see, all synced, without faults.
  std::shared_ptr<MemoryDisk> copy() const { return afterCrash(Kept::All); }
  // A copy cut to `size` bytes.
  std::shared_ptr<MemoryDisk> truncated(uint64_t size) const;

  // What reads see, byte by byte.
  std::string bytes(uint64_t position, uint64_t n) const;
  std::string allBytes() const { return bytes(0, size_); }
  // Changes bytes in place, as synced.
  void patch(uint64_t position, const std::string& data);
  uint64_t size() const { return size_; }

  // Counters and faults.
  int64_t writes() const { return writes_; }
  int64_t syncs() const { return syncs_; }
  void failWritesAfter(int64_t k) { failWritesAfter_ = k; }
  void stopAfterWrite(int64_t k) { stopAfter_ = k; }
  void failSync(int64_t n) { failSync_ = n; }
  void failReadsAfter(int64_t k) { failReadsAfter_ = k; }
  bool stopped() const { return stopAfter_ >= 0 && writes_ >= stopAfter_; }

  int64_t read(uint64_t position, void* buffer, uint32_t n);
  bool write(uint64_t position, const void* data, uint32_t n);
  bool sync();

 private:
  struct Pending {
    uint64_t position;
    std::string data;
  };
  static void apply(Pages& pages, uint64_t position, const uint8_t* data, uint64_t n);
  uint64_t copyOut(uint64_t position, uint8_t* out, uint64_t n) const;

  Pages current_;
  uint64_t size_ = 0;
  Pages synced_;
  uint64_t syncedSize_ = 0;
  std::vector<Pending> pending_;
  int64_t writes_ = 0;
  int64_t syncs_ = 0;
  int64_t reads_ = 0;
  int64_t failWritesAfter_ = -1;
  int64_t stopAfter_ = -1;
  int64_t failSync_ = -1;
  int64_t failReadsAfter_ = -1;
};

// The page file over a memory disk; the disk outlives the database.
class MemoryPageFile final : public FdbPageFile {
 public:
  explicit MemoryPageFile(std::shared_ptr<MemoryDisk> disk) : disk_(std::move(disk)) {}
  [[nodiscard]] int64_t read(uint64_t position, void* buffer, uint32_t n) override {
    return disk_->read(position, buffer, n);
  }
  [[nodiscard]] bool write(uint64_t position, const void* data, uint32_t n) override {
    return disk_->write(position, data, n);
  }
  [[nodiscard]] bool sync() override { return disk_->sync(); }
  [[nodiscard]] int64_t size() override { return static_cast<int64_t>(disk_->size()); }

 private:
  std::shared_ptr<MemoryDisk> disk_;
};

inline std::unique_ptr<FdbPageFile> pageFileOn(const std::shared_ptr<MemoryDisk>& disk) {
  return std::make_unique<MemoryPageFile>(disk);
}

}  // namespace tamrix::serstore::testing
