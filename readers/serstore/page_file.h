#pragma once
// The file under a series-store database: bytes read and written at 64-bit
// positions, and synced. The database reads and writes whole pages through
// it, and the 4-byte commit pointer. Every call reports failure, so that no
// failed read or write passes unnoticed.

#include <cstdint>
#include <memory>
#include <string_view>

namespace tamrix::serstore {

class FdbPageFile {
 public:
  virtual ~FdbPageFile() = default;
  // The bytes read, fewer only at the end of the file; -1 when the read failed.
  [[nodiscard]] virtual int64_t read(uint64_t position, void* buffer, uint32_t n) = 0;
  // False unless all n bytes were written.
  [[nodiscard]] virtual bool write(uint64_t position, const void* data, uint32_t n) = 0;
  // Brings what was written to the disk.
  [[nodiscard]] virtual bool sync() = 0;
  // The file's length in bytes; -1 when it cannot be told.
  [[nodiscard]] virtual int64_t size() = 0;
};

// A file on disk by descriptor, closed when destroyed.
class DescriptorPageFile final : public FdbPageFile {
 public:
  // How the file is opened, with the sharing each mode allows other opens:
  // readers take no lock and let others read and write; writers hold an
  // exclusive lock, so a second writer is refused while readers may still read.
  enum class Access { ReadExisting, UpdateExisting, CreateNew, CreateOrTruncate };

  // Null when the file could not be opened or another writer holds it. A
  // file is emptied only once the lock is held, so a refused open never
  // truncates another writer's file; CreateNew refuses a file that is not
  // empty, as one that another program made meanwhile.
  static std::unique_ptr<DescriptorPageFile> open(std::string_view path, Access access);

  ~DescriptorPageFile() override;
  DescriptorPageFile(const DescriptorPageFile&) = delete;
  DescriptorPageFile& operator=(const DescriptorPageFile&) = delete;

  [[nodiscard]] int64_t read(uint64_t position, void* buffer, uint32_t n) override;
  [[nodiscard]] bool write(uint64_t position, const void* data, uint32_t n) override;
  [[nodiscard]] bool sync() override;
  [[nodiscard]] int64_t size() override;

 private:
  explicit DescriptorPageFile(int descriptor) : descriptor_(descriptor) {}
  int descriptor_;
};

}  // namespace tamrix::serstore
