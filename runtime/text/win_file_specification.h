#pragma once
// A disk file read and written at explicit positions through a descriptor,
// without the C library's buffers: the kind the workfile reader and writer
// use for plain files. Reading takes a shared lock. Opening for update makes
// a new file beside the path, which replaces it when it is closed without an
// error, so a failed save never costs the old file. A failure records the
// system's reason behind "- " and closes the file; its names stay, so it can
// be opened again once the error is cleared.

#include <cstdint>
#include <memory>
#include <string>

#include "platform/sys/file_access.h"
#include "runtime/text/io_specification.h"

namespace tamrix {

class WinFileSpecification : public IOSpecification {
 public:
  WinFileSpecification() = default;
  explicit WinFileSpecification(const vstring& path) { setName(path); }
  // Closes first; an unfinished new file is dropped.
  ~WinFileSpecification() override;

  int32_t close() override;
  // Error 9 for a missing file, 1790 for one of 4294967295 bytes or more.
  [[nodiscard]] bool openForRead(bool binary) override;
  // Always a new file (create and binary make no difference).
  [[nodiscard]] bool openForUpdate(bool create, bool binary, bool overwriteAllowed) override;
  [[nodiscard]] bool openForWrite(bool truncate, bool binary, bool overwriteAllowed) override;
  void writeBytes(const void* data, int32_t n) override;
  // Fewer bytes than asked for is error 2101: the file is cut short.
  int32_t readBytes(void* buffer, int32_t n) override;
  void seekForWrite(int64_t offset, int32_t origin) override;
  void seekForRead(int64_t offset, int32_t origin) override;
  int64_t readBytesAt(int64_t position, void* buffer, int64_t n) const override;
  int64_t length() override;
  void setName(const vstring& text) override;
  std::unique_ptr<IOSpecification> clone() const override;

  bool isOpen() const { return descriptor_ >= 0; }
  // Puts what was written on the disk.
  void flush();

 private:
  // Reports a failure of an operation (0 open, 1 read, 2 write) with the
  // system's error number, or the lack of an open file; true when neither.
  [[nodiscard]] bool checkError(int32_t operation, int systemError);
  void seek(int64_t offset, int32_t origin, int32_t operation);
  void release(bool keepWrittenFile);

  int descriptor_ = -1;
  int64_t position_ = 0;
  // Started while a new file is being written beside the path; descriptor_
  // is then its descriptor.
  platform::FileReplacement replacement_;
};

}  // namespace tamrix
