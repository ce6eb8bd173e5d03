#pragma once
// The file stream of text and binary datasets and of downloaded files: one
// private buffer of whole blocks of the file's preferred transfer size,
// filled and written at block-aligned offsets, so that the library's line
// scans work on large blocks without the C library's stream in between. A
// file is opened either for reading or for writing, for its whole life; a
// writing file cannot be read or positioned and is cut to its exact length
// when it closes.
//
// Also here: the block copy within a file_handle, and the line-end search
// that the line operations use.

#include <cstdint>
#include <cstdio>
#include <memory>

#include "runtime/common/byte_stream.h"
#include "runtime/common/counted_string.h"

namespace tamrix {
class file_handle;
}

namespace tamrix::dataset {

// Sector and cluster sizes where the file system tells none.
inline constexpr int32_t kDefaultSectorSize = 512;
inline constexpr int32_t kDefaultClusterSize = 4096;
// The buffer the dataset readers wish for.
inline constexpr int32_t kReaderBufferWish = 65536;

// The block-buffered file stream of text and binary datasets.
class unbuffered_file final : public resizeable_stream {
 public:
  // Open modes as file_handle's: 0 an existing file, 1 a new file (106 when
  // it exists), 2 open or create, 3 create or truncate. A reader shares the
  // file with other readers, a writer holds it alone; a refused open is
  // tried again every 250 ms while less than `retryMilliseconds` passed,
  // then fails with 102. The buffer is the cluster size times
  // ceil(bufferWish / cluster size), one cluster for a wish of 0. Failures
  // are the file errors 100-106, 109 and 117 naming the file; 105 is a
  // file_exception.
  unbuffered_file(const counted_string& name, int32_t mode, bool writing, int32_t retryMilliseconds,
                  int32_t bufferWish);
  // Closes as close() does; a failure there is lost.
  ~unbuffered_file() override;
  unbuffered_file(const unbuffered_file&) = delete;
  unbuffered_file& operator=(const unbuffered_file&) = delete;

  // Reading. A writing file reads nothing.
  int32_t read_chars(void* buffer, int32_t n) override;
  // Fewer than n bytes: 103.
  void read_block(void* buffer, int32_t n) override;
  void skip(int32_t n) override;
  bool has_more() override;
  // Up to and including the first line end ("\n", "\r\n" or a lone "\r"),
  // at most capacity - 1 bytes, then a NUL; returns the bytes stored. A
  // line end split by the capacity is left for the next read.
  int32_t read_line(char* buffer, int32_t capacity) override;
  // Past the next line end ("\r\n" counts as one); returns the bytes passed.
  int32_t skip_line() override;

  void write(const void* buffer, int32_t n) override;
  using writeable_stream::write_line;

  // A negative position raises 110. A writing file ignores positioning.
  void seek(int64_t position) override;
  // Origins 0 (start), 1 (current) and 2 (end: size + offset); a negative
  // result raises 110.
  void seek_from(int32_t offset, int32_t origin) override;
  int64_t tell() override { return base_ + index_; }
  // Does nothing.
  void grow_to(int64_t length) override;
  // Only 0 is done: the file becomes empty and the position 0 (103 when the
  // system refuses). Any other length changes nothing.
  void set_length(int64_t length) override;

  counted_string stream_name() const override { return name_; }

  // A writing file writes its last block, padded with zeros to a whole
  // sector, and is cut to its true length; then the file is closed. 103
  // when a write or the cut fails. Closing twice does nothing.
  void close();

  bool is_writing() const { return writing_; }
  int32_t sector_size() const { return sectorSize_; }
  int32_t cluster_size() const { return clusterSize_; }
  int32_t buffer_size() const { return bufferSize_; }
  // The file's descriptor (-1 once closed), for a view of its bytes.
  int32_t descriptor() const { return file_ != nullptr ? descriptor_ : -1; }
  // The bytes at `position` straight from the file, leaving the read
  // position and the buffer alone, so that several threads may read parts
  // of the file at once: the bytes read, or -1 (a file being written, or a
  // failed read).
  int64_t read_at(int64_t position, void* into, int64_t n) const;

 private:
  // Reads the block after the current one; false at the end of the file.
  bool refill();
  // Writes the buffer's bytes (all of it when full, else padded to a
  // sector) and moves the base past them.
  void writeBlock();
  [[noreturn]] void ioFailed() const;
  [[noreturn]] void seekFailed() const;

  counted_string name_;
  bool writing_ = false;
  std::FILE* file_ = nullptr;
  int descriptor_ = -1;
  int32_t sectorSize_ = kDefaultSectorSize;
  int32_t clusterSize_ = kDefaultClusterSize;
  int32_t bufferSize_ = 0;
  struct AlignedFree {
    void operator()(uint8_t* p) const;
  };
  std::unique_ptr<uint8_t, AlignedFree> buffer_;
  int64_t base_ = 0;
  int32_t index_ = 0;
  int32_t filled_ = 0;
  bool endOfFile_ = false;
  // The length a written file gets once its padded last block is out; -1
  // until then.
  int64_t trueEnd_ = -1;
};

// Copies `length` bytes of the file from `source` to `destination` in
// chunks of at most 512 bytes, from the start of the range upward, each
// chunk positioned, read, positioned, written and flushed. A destination
// above the source overlapping it is copied from the top down instead, so
// the range arrives whole. Failures are the file's errors (103, 110).
void copyRange(file_handle& file, int64_t source, int64_t destination, int64_t length);

// The first carriage return or line feed in [start, start + length), or
// start + length when there is none; tests a word at a time.
const char* findLineEnd(const char* start, int64_t length);

}  // namespace tamrix::dataset
