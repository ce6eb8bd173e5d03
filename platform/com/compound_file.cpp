#include "platform/com/compound_file.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>

#include "platform/sys/file_access.h"

namespace tamrix::platform {

namespace {

constexpr uint8_t kSignature[8] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
constexpr uint32_t kHeaderSize = 512;
constexpr uint32_t kHeaderDifatEntries = 109;
constexpr uint32_t kLastRegularSector = 0xFFFFFFFA;
constexpr uint32_t kEndOfChain = 0xFFFFFFFE;
constexpr uint32_t kNoStream = 0xFFFFFFFF;
constexpr uint32_t kMiniSectorSize = 64;
constexpr uint32_t kEntrySize = 128;

class FileSource final : public CompoundSource {
 public:
  FileSource(int descriptor, uint64_t size) : descriptor_(descriptor), size_(size) {}
  ~FileSource() override { (void)closeDescriptor(descriptor_); }
  FileSource(const FileSource&) = delete;
  FileSource& operator=(const FileSource&) = delete;
  uint64_t size() const override { return size_; }
  int64_t readAt(uint64_t position, void* buffer, int64_t n) const override {
    if (position >= size_) return 0;
    return platform::readAt(descriptor_, buffer, n, static_cast<int64_t>(position));
  }

 private:
  int descriptor_;
  uint64_t size_;
};

class MemorySource final : public CompoundSource {
 public:
  explicit MemorySource(std::vector<uint8_t> bytes) : bytes_(std::move(bytes)) {}
  uint64_t size() const override { return bytes_.size(); }
  int64_t readAt(uint64_t position, void* buffer, int64_t n) const override {
    if (position >= bytes_.size() || n <= 0) return 0;
    const uint64_t available = bytes_.size() - position;
    const uint64_t count = std::min<uint64_t>(available, static_cast<uint64_t>(n));
    std::memcpy(buffer, bytes_.data() + position, count);
    return static_cast<int64_t>(count);
  }

 private:
  std::vector<uint8_t> bytes_;
};

uint16_t word(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
uint32_t quad(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
         (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}
uint64_t octa(const uint8_t* p) { return quad(p) | (static_cast<uint64_t>(quad(p + 4)) << 32); }

}  // namespace

CompoundStream::CompoundStream(std::shared_ptr<CompoundSource> source, std::vector<uint64_t> runOffsets,
                               uint32_t runSize, uint64_t size)
    : source_(std::move(source)), offsets_(std::move(runOffsets)), unit_(runSize), size_(size) {}

CompoundStream::~CompoundStream() = default;

int64_t CompoundStream::readAt(uint64_t position, void* buffer, int64_t n) const {
  if (n <= 0 || position >= size_) return 0;
  const uint64_t wanted = std::min<uint64_t>(static_cast<uint64_t>(n), size_ - position);
  auto* out = static_cast<uint8_t*>(buffer);
  uint64_t done = 0;
  while (done < wanted) {
    const uint64_t at = position + done;
    const uint64_t unit = at / unit_;
    const uint64_t within = at % unit_;
    const uint64_t piece = std::min<uint64_t>(unit_ - within, wanted - done);
    const int64_t got = source_->readAt(offsets_[unit] + within, out + done, static_cast<int64_t>(piece));
    if (got < 0) return -1;
    // A file cut inside its last sector reads as zeros there.
    if (static_cast<uint64_t>(got) < piece)
      std::memset(out + done + got, 0, static_cast<size_t>(piece - static_cast<uint64_t>(got)));
    done += piece;
  }
  return static_cast<int64_t>(done);
}

CompoundFile::~CompoundFile() = default;

std::unique_ptr<CompoundFile> CompoundFile::open(std::string_view path, CompoundStatus& status,
                                                 int& systemError) {
  systemError = 0;
  const int descriptor = openDescriptorForRead(path);
  if (descriptor < 0) {
    systemError = errno;
    status = CompoundStatus::openFailed;
    return nullptr;
  }
  const int64_t size = descriptorSize(descriptor);
  if (size < 0) {
    systemError = errno;
    (void)closeDescriptor(descriptor);
    status = CompoundStatus::readFailed;
    return nullptr;
  }
  return fromSource(std::make_shared<FileSource>(descriptor, static_cast<uint64_t>(size)), status);
}

std::unique_ptr<CompoundFile> CompoundFile::fromBytes(std::vector<uint8_t> bytes, CompoundStatus& status) {
  return fromSource(std::make_shared<MemorySource>(std::move(bytes)), status);
}

std::unique_ptr<CompoundFile> CompoundFile::fromSource(std::shared_ptr<CompoundSource> source,
                                                       CompoundStatus& status) {
  std::unique_ptr<CompoundFile> file(new CompoundFile());
  file->source_ = std::move(source);
  status = file->readStructure();
  if (status != CompoundStatus::ok) return nullptr;
  return file;
}

uint64_t CompoundFile::sectorOffset(uint32_t sector) const {
  return (static_cast<uint64_t>(sector) + 1) << sectorShift_;
}

bool CompoundFile::readSector(uint32_t sector, std::vector<uint8_t>& out) const {
  out.assign(sectorSize_, 0);
  return source_->readAt(sectorOffset(sector), out.data(), sectorSize_) >= 0;
}

bool CompoundFile::followChain(const std::vector<uint32_t>& table, uint32_t start, uint64_t limit,
                               int64_t count, std::vector<uint32_t>& out) const {
  out.clear();
  if (count == 0) return true;
  std::vector<bool> seen(static_cast<size_t>(std::min<uint64_t>(limit, table.size())), false);
  uint32_t at = start;
  while (true) {
    if (at == kEndOfChain) return count < 0;
    if (at > kLastRegularSector || at >= seen.size() || seen[at]) return false;
    seen[at] = true;
    out.push_back(at);
    if (count > 0 && static_cast<int64_t>(out.size()) == count) return true;
    at = table[at];
  }
}

CompoundStatus CompoundFile::readStructure() {
  const uint64_t fileSize = source_->size();
  uint8_t header[kHeaderSize] = {};
  const int64_t got = source_->readAt(0, header, kHeaderSize);
  if (got < 0) return CompoundStatus::readFailed;
  if (got < static_cast<int64_t>(sizeof kSignature) ||
      std::memcmp(header, kSignature, sizeof kSignature) != 0)
    return CompoundStatus::notCompound;
  if (got < static_cast<int64_t>(kHeaderSize)) return CompoundStatus::damaged;

  majorVersion_ = word(header + 26);
  if (word(header + 28) != 0xFFFE) return CompoundStatus::damaged;
  sectorShift_ = word(header + 30);
  if (!((majorVersion_ == 3 && sectorShift_ == 9) || (majorVersion_ == 4 && sectorShift_ == 12)))
    return CompoundStatus::damaged;
  if (word(header + 32) != 6) return CompoundStatus::damaged;
  sectorSize_ = 1u << sectorShift_;
  const uint64_t rounded = (fileSize + sectorSize_ - 1) / sectorSize_;
  sectorCount_ = rounded == 0 ? 0 : rounded - 1;

  const uint32_t fatSectorCount = quad(header + 44);
  const uint32_t firstDirectorySector = quad(header + 48);
  miniCutoff_ = quad(header + 56);
  const uint32_t firstMiniFatSector = quad(header + 60);
  const uint32_t miniFatSectorCount = quad(header + 64);
  const uint32_t firstDifatSector = quad(header + 68);
  const uint32_t difatSectorCount = quad(header + 72);
  if (fatSectorCount > sectorCount_ || difatSectorCount > sectorCount_ || miniFatSectorCount > sectorCount_)
    return CompoundStatus::damaged;

  // The sectors of the allocation table: 109 in the header, the rest in the
  // continuation list, whose last word in each sector links the next.
  std::vector<uint32_t> fatSectors;
  for (uint32_t i = 0; i < kHeaderDifatEntries && fatSectors.size() < fatSectorCount; ++i)
    fatSectors.push_back(quad(header + 76 + 4 * i));
  const uint32_t perSector = sectorSize_ / 4;
  std::vector<bool> seenDifat(static_cast<size_t>(sectorCount_), false);
  uint32_t difat = firstDifatSector;
  std::vector<uint8_t> sector;
  for (uint32_t n = 0; fatSectors.size() < fatSectorCount; ++n) {
    if (n >= difatSectorCount || difat >= sectorCount_ || seenDifat[difat]) return CompoundStatus::damaged;
    seenDifat[difat] = true;
    if (!readSector(difat, sector)) return CompoundStatus::readFailed;
    for (uint32_t i = 0; i + 1 < perSector && fatSectors.size() < fatSectorCount; ++i)
      fatSectors.push_back(quad(sector.data() + 4 * i));
    difat = quad(sector.data() + 4 * (perSector - 1));
  }
  fat_.reserve(static_cast<size_t>(fatSectorCount) * perSector);
  for (const uint32_t s : fatSectors) {
    if (s >= sectorCount_) return CompoundStatus::damaged;
    if (!readSector(s, sector)) return CompoundStatus::readFailed;
    for (uint32_t i = 0; i < perSector; ++i) fat_.push_back(quad(sector.data() + 4 * i));
  }

  std::vector<uint32_t> chain;
  if (!followChain(fat_, firstDirectorySector, sectorCount_, -1, chain) || chain.empty())
    return CompoundStatus::damaged;
  const uint32_t perDirectorySector = sectorSize_ / kEntrySize;
  for (const uint32_t s : chain) {
    if (!readSector(s, sector)) return CompoundStatus::readFailed;
    for (uint32_t i = 0; i < perDirectorySector; ++i) {
      const uint8_t* e = sector.data() + i * kEntrySize;
      CompoundEntry entry;
      const uint16_t nameBytes = word(e + 64);
      entry.type = e[66];
      if (entry.type != 0) {
        if (nameBytes > 64 || nameBytes % 2 != 0) return CompoundStatus::damaged;
        for (uint32_t k = 0; k + 2 < nameBytes; k += 2)
          entry.name.push_back(static_cast<char16_t>(word(e + k)));
      }
      entry.left = quad(e + 68);
      entry.right = quad(e + 72);
      entry.child = quad(e + 76);
      entry.startSector = quad(e + 116);
      // Version 3 files keep only the low word of a size.
      entry.size = majorVersion_ == 3 ? quad(e + 120) : octa(e + 120);
      entries_.push_back(std::move(entry));
    }
  }
  if (entries_.empty() || entries_[0].type != kCompoundRoot) return CompoundStatus::damaged;

  // The small-stream area is a stream of the root; its table is a chain of its own.
  const CompoundEntry& root = entries_[0];
  miniStreamSize_ = root.size;
  const uint64_t miniSectorsInArea = (miniStreamSize_ + sectorSize_ - 1) / sectorSize_;
  if (miniSectorsInArea > sectorCount_) return CompoundStatus::damaged;
  if (!followChain(fat_, root.startSector, sectorCount_, static_cast<int64_t>(miniSectorsInArea),
                   miniStreamSectors_))
    return CompoundStatus::damaged;
  if (miniFatSectorCount > 0) {
    if (!followChain(fat_, firstMiniFatSector, sectorCount_, miniFatSectorCount, chain))
      return CompoundStatus::damaged;
    miniFat_.reserve(static_cast<size_t>(miniFatSectorCount) * perSector);
    for (const uint32_t s : chain) {
      if (!readSector(s, sector)) return CompoundStatus::readFailed;
      for (uint32_t i = 0; i < perSector; ++i) miniFat_.push_back(quad(sector.data() + 4 * i));
    }
  }
  return CompoundStatus::ok;
}

bool CompoundFile::children(int32_t storage, std::vector<int32_t>& out) const {
  out.clear();
  if (storage < 0 || storage >= entryCount()) return false;
  const uint32_t count = static_cast<uint32_t>(entries_.size());
  std::vector<bool> seen(count, false);
  // In-order walk of the element's tree, with an explicit stack.
  std::vector<uint32_t> stack;
  uint32_t at = entries_[static_cast<size_t>(storage)].child;
  while (at != kNoStream || !stack.empty()) {
    while (at != kNoStream) {
      if (at >= count || seen[at]) return false;
      seen[at] = true;
      stack.push_back(at);
      at = entries_[at].left;
    }
    const uint32_t node = stack.back();
    stack.pop_back();
    out.push_back(static_cast<int32_t>(node));
    at = entries_[node].right;
  }
  return true;
}

int32_t CompoundFile::findStream(int32_t storage, std::u16string_view first,
                                 std::u16string_view second) const {
  std::vector<int32_t> elements;
  if (!children(storage, elements)) return -2;
  for (const int32_t i : elements) {
    const CompoundEntry& e = entry(i);
    if (e.type == kCompoundStream && (e.name == first || e.name == second)) return i;
  }
  return -1;
}

std::unique_ptr<CompoundStream> CompoundFile::openStream(int32_t index, CompoundStatus& status) const {
  status = CompoundStatus::damaged;
  if (index <= 0 || index >= entryCount()) return nullptr;
  const CompoundEntry& e = entry(index);
  if (e.type != kCompoundStream) return nullptr;
  std::vector<uint32_t> chain;
  std::vector<uint64_t> offsets;
  if (e.size < miniCutoff_) {
    const uint64_t units = (e.size + kMiniSectorSize - 1) / kMiniSectorSize;
    const uint64_t area = (miniStreamSize_ + kMiniSectorSize - 1) / kMiniSectorSize;
    if (units > area || !followChain(miniFat_, e.startSector, area, static_cast<int64_t>(units), chain))
      return nullptr;
    offsets.reserve(chain.size());
    for (const uint32_t m : chain) {
      const uint64_t at = static_cast<uint64_t>(m) * kMiniSectorSize;
      offsets.push_back(sectorOffset(miniStreamSectors_[at / sectorSize_]) + at % sectorSize_);
    }
    status = CompoundStatus::ok;
    return std::unique_ptr<CompoundStream>(
        new CompoundStream(source_, std::move(offsets), kMiniSectorSize, e.size));
  }
  const uint64_t units = (e.size + sectorSize_ - 1) / sectorSize_;
  if (units > sectorCount_ ||
      !followChain(fat_, e.startSector, sectorCount_, static_cast<int64_t>(units), chain))
    return nullptr;
  offsets.reserve(chain.size());
  for (const uint32_t s : chain) offsets.push_back(sectorOffset(s));
  status = CompoundStatus::ok;
  return std::unique_ptr<CompoundStream>(
      new CompoundStream(source_, std::move(offsets), sectorSize_, e.size));
}

}  // namespace tamrix::platform
