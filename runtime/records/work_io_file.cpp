#include "runtime/records/work_io_file.h"

#include <sys/types.h>

#include <cstdint>

#include "runtime/records/obj_ref.h"
#include "runtime/thread_error.h"

namespace tamrix {
namespace {

constexpr int32_t kUnableToOpenFile = 46;
constexpr int32_t kErrorReadingFile = 47;
constexpr int32_t kErrorWritingFile = 48;
constexpr int32_t kBadRecordSize = 512;

bool writeAll(std::FILE* stream, const void* bytes, int32_t n) {
  if (n <= 0) return true;
  return std::fwrite(bytes, 1, static_cast<size_t>(n), stream) == static_cast<size_t>(n);
}

}  // namespace

workIOFile::~workIOFile() { close(); }

bool workIOFile::create(const std::filesystem::path& path) {
  if (threadErrorPending()) return false;
  close();
  stream_ = std::fopen(path.c_str(), "w+b");
  if (stream_ == nullptr) threadErrorSet(kUnableToOpenFile);
  return stream_ != nullptr;
}

bool workIOFile::open(const std::filesystem::path& path) {
  if (threadErrorPending()) return false;
  close();
  stream_ = std::fopen(path.c_str(), "rb");
  if (stream_ == nullptr) threadErrorSet(kUnableToOpenFile);
  return stream_ != nullptr;
}

void workIOFile::close() {
  if (stream_ != nullptr) std::fclose(stream_);
  stream_ = nullptr;
}

int32_t workIOFile::writeRecord(ObjRef& ref, int16_t type, const void* fixed, int32_t fixedSize,
                                const void* trailing, int32_t trailingSize) {
  if (threadErrorPending()) return 0;
  const int64_t size = int64_t{fixedSize} + trailingSize;
  if (fixedSize < 0 || trailingSize < 0 || size > INT32_MAX) {
    threadErrorSet(kBadRecordSize);
    return 0;
  }
  ref.type = type;
  ref.trailingSize = trailingSize;
  ref.size = static_cast<int32_t>(size);
  ref.position = 0;
  if (size == 0) return 0;
  // Positions in the file are 32-bit: a record must end below 2^31.
  const off_t end = stream_ != nullptr && fseeko(stream_, 0, SEEK_END) == 0 ? ftello(stream_) : -1;
  if (end < 0 || end > INT32_MAX - size || !writeAll(stream_, fixed, fixedSize) ||
      !writeAll(stream_, trailing, trailingSize) || std::fflush(stream_) != 0) {
    threadErrorSet(kErrorWritingFile);
    return 0;
  }
  ref.position = static_cast<int32_t>(end);
  return ref.size;
}

bool workIOFile::readAt(int32_t position, int32_t n, void* destination) {
  if (threadErrorPending()) return false;
  if (n == 0) return true;
  const bool ok = stream_ != nullptr && position >= 0 && n > 0 &&
                  fseeko(stream_, position, SEEK_SET) == 0 &&
                  std::fread(destination, 1, static_cast<size_t>(n), stream_) == static_cast<size_t>(n);
  if (!ok) threadErrorSet(kErrorReadingFile);
  return ok;
}

bool workIOFile::holds(int32_t position, int64_t n) {
  if (stream_ == nullptr || position < 0 || n < 0 || fseeko(stream_, 0, SEEK_END) != 0) return false;
  const off_t end = ftello(stream_);
  return end >= 0 && int64_t{position} + n <= static_cast<int64_t>(end);
}

}  // namespace tamrix
