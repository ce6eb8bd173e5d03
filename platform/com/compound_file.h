#pragma once
// A read-only reader of compound files (structured storage): the sector
// header, the allocation table and its continuation list, the directory and
// the small-stream area of version 3 and 4 files, read from a file or from
// bytes in memory. Workbooks and other documents of the first platform keep
// their data as named streams inside such files.
//
// Every sector number, chain, directory link and size comes from outside
// and is checked before use: a sector beyond the file, a chain or a
// directory tree that visits an element twice, or a size the chain cannot
// hold makes the file damaged. Nothing is allocated beyond what the file's
// own size can hold.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace tamrix::platform {

enum class CompoundStatus {
  ok,
  // The bytes do not begin with the signature of a compound file.
  notCompound,
  // The signature is there but the structure is broken or truncated.
  damaged,
  // The file could not be opened (systemError tells why) or read.
  openFailed,
  readFailed,
};

// Element types of the directory.
inline constexpr uint8_t kCompoundStorage = 1;
inline constexpr uint8_t kCompoundStream = 2;
inline constexpr uint8_t kCompoundRoot = 5;

struct CompoundEntry {
  std::u16string name;
  uint8_t type = 0;
  uint64_t size = 0;
  uint32_t startSector = 0;
  uint32_t left = 0;
  uint32_t right = 0;
  uint32_t child = 0;
};

// Where the bytes come from: a file read at positions, bytes in memory, or
// a caller's own stream.
class CompoundSource {
 public:
  virtual ~CompoundSource() = default;
  [[nodiscard]] virtual uint64_t size() const = 0;
  // Up to n bytes at `position`; fewer at the end; -1 on a read failure.
  virtual int64_t readAt(uint64_t position, void* buffer, int64_t n) const = 0;
};

// The bytes of one stream, read at any position.
class CompoundStream {
 public:
  ~CompoundStream();
  CompoundStream(const CompoundStream&) = delete;
  CompoundStream& operator=(const CompoundStream&) = delete;

  [[nodiscard]] uint64_t size() const { return size_; }
  // Up to n bytes from `position`; fewer at the end of the stream. -1 when
  // the file cannot be read.
  [[nodiscard]] int64_t readAt(uint64_t position, void* buffer, int64_t n) const;

 private:
  friend class CompoundFile;
  CompoundStream(std::shared_ptr<CompoundSource> source, std::vector<uint64_t> runOffsets, uint32_t runSize,
                 uint64_t size);

  std::shared_ptr<CompoundSource> source_;
  // Where each sector (or small sector) of the stream lies in the file.
  std::vector<uint64_t> offsets_;
  uint32_t unit_ = 0;
  uint64_t size_ = 0;
};

class CompoundFile {
 public:
  ~CompoundFile();
  CompoundFile(const CompoundFile&) = delete;
  CompoundFile& operator=(const CompoundFile&) = delete;

  // Opens and checks a file; null with the status (and errno for
  // openFailed) when it cannot.
  static std::unique_ptr<CompoundFile> open(std::string_view path, CompoundStatus& status, int& systemError);
  // The same over bytes in memory, and over a caller's source.
  static std::unique_ptr<CompoundFile> fromBytes(std::vector<uint8_t> bytes, CompoundStatus& status);
  static std::unique_ptr<CompoundFile> fromSource(std::shared_ptr<CompoundSource> source,
                                                  CompoundStatus& status);

  [[nodiscard]] int32_t entryCount() const { return static_cast<int32_t>(entries_.size()); }
  [[nodiscard]] const CompoundEntry& entry(int32_t index) const {
    return entries_[static_cast<size_t>(index)];
  }
  // The elements of a storage (0: the root) in directory order; false when
  // its tree is damaged.
  [[nodiscard]] bool children(int32_t storage, std::vector<int32_t>& out) const;
  // The first stream among the storage's elements whose name equals one of
  // the wanted names (compared as 16-bit characters); -1 when there is none,
  // -2 when the tree is damaged.
  [[nodiscard]] int32_t findStream(int32_t storage, std::u16string_view first,
                                   std::u16string_view second) const;
  // The stream of an element: null with damaged when its chain is broken or
  // too short, or the element is no stream.
  std::unique_ptr<CompoundStream> openStream(int32_t index, CompoundStatus& status) const;

 private:
  CompoundFile() = default;
  CompoundStatus readStructure();
  // The first `count` sectors of the chain from `start` in `table` (all of
  // it for -1): false when a link leaves the table or the area, or the
  // chain repeats or ends early.
  bool followChain(const std::vector<uint32_t>& table, uint32_t start, uint64_t limit, int64_t count,
                   std::vector<uint32_t>& out) const;
  [[nodiscard]] uint64_t sectorOffset(uint32_t sector) const;
  bool readSector(uint32_t sector, std::vector<uint8_t>& out) const;

  std::shared_ptr<CompoundSource> source_;
  uint32_t sectorShift_ = 9;
  uint32_t sectorSize_ = 512;
  uint32_t miniCutoff_ = 4096;
  uint32_t majorVersion_ = 3;
  uint64_t sectorCount_ = 0;
  std::vector<uint32_t> fat_;
  std::vector<uint32_t> miniFat_;
  // The sectors of the small-stream area, held by the root element.
  std::vector<uint32_t> miniStreamSectors_;
  uint64_t miniStreamSize_ = 0;
  std::vector<CompoundEntry> entries_;
};

}  // namespace tamrix::platform
