#pragma once
// The library stream over one stream of a compound file, so that the
// workbook reader reads a workbook kept as the "Workbook" or "Book" stream
// the same way from a file on disk, from bytes of the clipboard or a data
// object, or from a storage already open. Sources are opened for reading;
// writing raises 103.

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "dataset/core/com_apartment.h"
#include "runtime/common/byte_stream.h"

namespace tamrix::platform {
class CompoundFile;
class CompoundStream;
}  // namespace tamrix::platform

namespace tamrix::dataset {

inline constexpr const char* kClipboardSourceName = "<clipboard>";

// The library stream over one stream of a compound file.
class comstream_handle final : public seekable_stream {
 public:
  // The stream of the file whose name equals one of the two wanted names
  // (16-bit characters compared exactly). Raises the file errors 100 to 105
  // and 117 for a file that cannot be opened, 2000 for one that is no
  // compound file, 1500 for a damaged one and 2001 when neither stream is
  // there.
  comstream_handle(const counted_string& fileName, std::u16string_view first, std::u16string_view second);
  // The same over the bytes of a compound file in memory ("<clipboard>").
  comstream_handle(std::vector<uint8_t> bytes, std::u16string_view first, std::u16string_view second);
  // The same in a storage already open ("<clipboard>").
  comstream_handle(std::shared_ptr<platform::CompoundFile> storage, std::u16string_view first,
                   std::u16string_view second);
  // A stream given as it is ("<clipboard>").
  explicit comstream_handle(std::unique_ptr<platform::CompoundStream> stream);
  ~comstream_handle() override;

  int32_t read_chars(void* buffer, int32_t n) override;
  void read_block(void* buffer, int32_t n) override;
  // Always true: callers rely on exact reads and sizes.
  bool has_more() override { return true; }
  void write(const void* buffer, int32_t n) override;
  // Positions within the stream; beyond its end raises 103.
  void seek(int64_t position) override;
  void seek_from(int32_t offset, int32_t origin) override;
  int64_t tell() override { return position_; }
  counted_string stream_name() const override { return name_; }

  [[nodiscard]] int64_t size() const;

 private:
  void openIn(std::u16string_view first, std::u16string_view second);
  [[noreturn]] void ioFailed() const;

  // Joined first and left last, around the streams.
  ComApartmentUse apartment_;
  counted_string name_;
  std::shared_ptr<platform::CompoundFile> storage_;
  std::unique_ptr<platform::CompoundStream> stream_;
  int64_t position_ = 0;
};

}  // namespace tamrix::dataset
