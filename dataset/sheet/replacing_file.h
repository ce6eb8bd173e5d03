#pragma once
// The stream of a workbook written as a replacement of its file (the
// platform's FileReplacement): until commit the old file, if any, stays as
// it was, and a writer that fails or is abandoned leaves no half-written
// file behind. Failures raise the dataset library's codes.

#include <cstdint>
#include <string>

#include "platform/sys/file_access.h"
#include "runtime/common/byte_stream.h"

namespace tamrix::dataset {

class ReplacingFile final : public seekable_stream {
 public:
  // Open mode 1 (create new) raises 106 when the target exists, now and at
  // the final move; other modes replace it. Raises 105 when the folder is
  // missing, 101 when it refuses a new file.
  ReplacingFile(const counted_string& target, int32_t openMode);
  // Without commit the new file is removed.
  ~ReplacingFile() override;
  ReplacingFile(const ReplacingFile&) = delete;
  ReplacingFile& operator=(const ReplacingFile&) = delete;

  int32_t read_chars(void* buffer, int32_t n) override;
  void read_block(void* buffer, int32_t n) override;
  bool has_more() override;
  void write(const void* buffer, int32_t n) override;
  void seek(int64_t position) override;
  void seek_from(int32_t offset, int32_t origin) override;
  int64_t tell() override;
  counted_string stream_name() const override { return name_; }

  // Syncs the new file, moves it over the target and syncs the folder;
  // raises 103 (or 106)
  // when it cannot, after removing the new file. Refused after any failed
  // write.
  void commit();
  // Removes the new file; the target is left alone.
  void abandon();
  [[nodiscard]] bool failed() const { return failed_; }

 private:
  // 113 when `error` tells of a full disk, else 103; refuses commit after it.
  [[noreturn]] void ioFailed(int error = 0);

  counted_string name_;
  std::string targetPath_;
  platform::FileReplacement replacement_;
  bool createNew_ = false;
  bool failed_ = false;
};

}  // namespace tamrix::dataset
