#pragma once
// The file under a file dataset. A dataset opened for reading reads the
// file itself. One opened for writing never touches the file it names until
// it is done: it works on a copy beside it (the old bytes when it rewrites
// an existing file, nothing when it makes a new one), and commit() syncs that
// copy and renames it over the target. A dataset that fails, or goes without
// committing, leaves the target as it was and removes its copy.

#include <cstdint>
#include <cstdio>
#include <string>

#include "platform/sys/file_access.h"
#include "runtime/common/byte_stream.h"

namespace tamrix::dataset {

class DatasetFile final : public seekable_stream {
 public:
  // Opens `name` by the dispositions of the open dispatcher (0 an existing
  // file, 1 a new file, 2 either, 3 a new or emptied file) for reading
  // (access 0) or writing (1), little-endian. Raises the file errors: 104
  // for a missing file, 106 for an existing one with disposition 1, 105 for
  // a missing folder, 101 when the system refuses, 102 when another writer
  // holds the file. Reading with disposition 1, 3, or 2 on a missing file
  // opens no file and holds no bytes: such a file is never made or emptied
  // by a reader.
  DatasetFile(const std::string& name, int32_t disposition, int32_t access);
  ~DatasetFile() override;
  DatasetFile(const DatasetFile&) = delete;
  DatasetFile& operator=(const DatasetFile&) = delete;

  int32_t read_chars(void* buffer, int32_t n) override;
  // Exactly n bytes, else 103.
  void read_block(void* buffer, int32_t n) override;
  void skip(int32_t n) override;
  bool has_more() override;
  void write(const void* buffer, int32_t n) override;
  void seek(int64_t position) override;
  void seek_from(int32_t offset, int32_t origin) override;
  int64_t tell() override;
  counted_string stream_name() const override;

  void setByteOrder(int32_t order) { set_byte_order(order); }
  bool isWritable() const { return writable_; }
  // Whether a write found the disk full.
  [[nodiscard]] bool diskFull() const { return diskFull_; }
  // The length of the data; the position is kept.
  int64_t size();
  // Cuts the written copy to `length` bytes; the position moves to its end.
  void truncate(int64_t length);
  // The bytes from the position to the end.
  int64_t remaining() { return size() - tell(); }
  const std::string& name() const { return name_; }

  // Puts the written copy in place of the target. Raises 103 when anything
  // written failed or the copy cannot be synced and renamed; the target is
  // then as it was. A reader, or a writer already committed, does nothing.
  void commit();
  // Removes the written copy; the target stays as it was.
  void abandon();

 private:
  [[noreturn]] void ioFailed();
  // A write the system refused (or a move or flush that wrote out the
  // buffer): a full disk raises 113, anything else 103.
  [[noreturn]] void writeFailed(int error);
  // A move that failed: 113 for a full disk found writing out the buffer,
  // else 110.
  [[noreturn]] void seekFailed(int error);
  void toReading();
  void toWriting();

  std::string name_;
  // A writer's new file; file_ is then its stream.
  platform::FileReplacement replacement_;
  std::FILE* file_ = nullptr;
  int32_t disposition_ = 0;
  bool writable_ = false;
  bool writing_ = false;
  bool failed_ = false;
  // The failure was a full disk.
  bool diskFull_ = false;
  bool done_ = false;
};

}  // namespace tamrix::dataset
