/*
 * Opens one named stream of a compound file and serves it as a read-only stream with a position.
 * Three constructors end in openIn, which looks the names up in the storage and opens the match;
 * the fourth takes a stream as it is and has no storage behind it. Failures while opening become
 * exceptions chosen by status. Reads start at position_, which only reads and seeks move.
 */
#include "dataset/core/comstream_handle.h"

#include <algorithm>
#include <utility>

#include "dataset/core/text_utilities.h"
#include "platform/com/compound_file.h"
#include "runtime/common/db_exception.h"
#include "runtime/common/file_handle.h"
#include "runtime/common/stream_errors.h"

namespace tamrix::dataset {
namespace {

constexpr int32_t kErrorStreamMissing = 2001;

// The compound file read through the library's own file stream, so that a
// file opened elsewhere for writing is refused as a sharing violation.
class FileHandleSource final : public platform::CompoundSource {
 public:
  explicit FileHandleSource(const counted_string& name)
      : file_(name, kOpenExisting, false, 0), size_(file_.file_length()) {}
  uint64_t size() const override { return static_cast<uint64_t>(size_); }
  // Delivers up to n bytes from an absolute position and returns how many came. A position at or
  // past the end gives 0, and a read that stops early gives the shorter count, not an error.
  int64_t readAt(uint64_t position, void* buffer, int64_t n) const override {
    if (position >= static_cast<uint64_t>(size_)) return 0;
    file_.seek(static_cast<int64_t>(position));
    int64_t done = 0;
    auto* out = static_cast<char*>(buffer);
    while (done < n) {
      // The file stream counts in 32 bits, so larger requests go in pieces of at most 1048576
      // bytes.
      const auto piece = static_cast<int32_t>(std::min<int64_t>(n - done, 1 << 20));
      const int32_t got = file_.read_chars(out + done, piece);
      if (got <= 0) break;
      done += got;
    }
    return done;
  }

 private:
  // Mutable because readAt is const yet moves the file position. Declared before size_, which is
  // initialised from it.
  mutable file_handle file_;
  int64_t size_;
};

// Never returns, so the constructors and openIn can use storage_ and stream_ after their null
// checks.
[[noreturn]] void raiseStatus(platform::CompoundStatus status, const counted_string& name) {
  switch (status) {
    case platform::CompoundStatus::notCompound:
      throw db_exception::with_whole_text(kErrorNotStorage, name.view());
    case platform::CompoundStatus::damaged:
      throw db_exception::with_whole_text(kErrorFileFormat, name.view());
    default: throw file_io_failed(name);
  }
}

}  // namespace

comstream_handle::comstream_handle(const counted_string& fileName, std::u16string_view first,
                                   std::u16string_view second)
    : name_(fileName) {
  auto source = std::make_shared<FileHandleSource>(fileName);
  platform::CompoundStatus status = platform::CompoundStatus::ok;
  storage_ = platform::CompoundFile::fromSource(std::move(source), status);
  if (storage_ == nullptr) raiseStatus(status, name_);
  openIn(first, second);
}

comstream_handle::comstream_handle(std::vector<uint8_t> bytes, std::u16string_view first,
                                   std::u16string_view second)
    : name_(kClipboardSourceName) {
  platform::CompoundStatus status = platform::CompoundStatus::ok;
  storage_ = platform::CompoundFile::fromBytes(std::move(bytes), status);
  if (storage_ == nullptr) raiseStatus(status, name_);
  openIn(first, second);
}

comstream_handle::comstream_handle(std::shared_ptr<platform::CompoundFile> storage, std::u16string_view first,
                                   std::u16string_view second)
    : name_(kClipboardSourceName), storage_(std::move(storage)) {
  openIn(first, second);
}

comstream_handle::comstream_handle(std::unique_ptr<platform::CompoundStream> stream)
    : name_(kClipboardSourceName), stream_(std::move(stream)) {}

comstream_handle::~comstream_handle() {
  // The stream goes before the storage it was opened from.
  stream_.reset();
  storage_.reset();
}

void comstream_handle::openIn(std::u16string_view first, std::u16string_view second) {
  const int32_t index = storage_->findStream(0, first, second);
  // -2 means the directory itself could not be followed; other negative results mean that neither
  // name is there, and the message then names the first one wanted.
  if (index == -2) raiseStatus(platform::CompoundStatus::damaged, name_);
  if (index < 0) {
    const counted_string wanted = fromWideText(first);
    throw db_exception::with_whole_texts(kErrorStreamMissing, {wanted.view(), name_.view()});
  }
  platform::CompoundStatus status = platform::CompoundStatus::ok;
  stream_ = storage_->openStream(index, status);
  if (stream_ == nullptr) raiseStatus(status, name_);
}

void comstream_handle::ioFailed() const { throw file_io_failed(name_); }

int64_t comstream_handle::size() const {
  return stream_ == nullptr ? 0 : static_cast<int64_t>(stream_->size());
}

// May return fewer than n bytes near the end of the stream; position_ advances by what was really
// read, and stays put when the read fails.
int32_t comstream_handle::read_chars(void* buffer, int32_t n) {
  if (stream_ == nullptr || n < 0) ioFailed();
  const int64_t got = stream_->readAt(static_cast<uint64_t>(position_), buffer, n);
  if (got < 0) ioFailed();
  position_ += got;
  return static_cast<int32_t>(got);
}

// A short read raises, but position_ has already moved past the bytes that did arrive.
void comstream_handle::read_block(void* buffer, int32_t n) {
  if (read_chars(buffer, n) < n) ioFailed();
}

void comstream_handle::write(const void*, int32_t) { ioFailed(); }

// The end itself is a valid position: in a stream of 100 bytes, 100 is accepted and 101 raises.
void comstream_handle::seek(int64_t position) {
  if (stream_ == nullptr || position < 0 || position > size()) ioFailed();
  position_ = position;
}

void comstream_handle::seek_from(int32_t offset, int32_t origin) {
  // An origin that is neither start nor current counts from the end, so the offset is then zero or
  // negative for a valid target.
  const int64_t base = origin == kSeekFromStart ? 0 : origin == kSeekFromCurrent ? position_ : size();
  seek(base + offset);
}

}  // namespace tamrix::dataset
