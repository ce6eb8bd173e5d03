#include "dataset/sheet/replacing_file.h"

#include <algorithm>
#include <cerrno>

#include "platform/sys/file_access.h"
#include "runtime/common/db_exception.h"
#include "runtime/common/file_handle.h"
#include "runtime/common/stream_errors.h"

namespace tamrix::dataset {
namespace {

// Names may separate folders with '\'; the file system is given '/'.
std::string systemPath(std::string_view name) {
  std::string path(name);
  std::replace(path.begin(), path.end(), '\\', '/');
  return path;
}

}  // namespace

ReplacingFile::ReplacingFile(const counted_string& target, int32_t openMode)
    : name_(target), targetPath_(systemPath(target.view())), createNew_(openMode == kCreateNew) {
  if (targetPath_.empty() || targetPath_.find('\0') != std::string::npos)
    throw db_exception(kErrorIllegalFileName, name_);
  if (createNew_ && platform::pathExists(targetPath_)) throw db_exception(kErrorFileExists, name_);
  if (platform::isDirectory(targetPath_)) throw db_exception(kErrorAccessDenied, name_);
  file_ = platform::createFileBeside(targetPath_, newPath_);
  if (file_ == nullptr) {
    switch (errno) {
      case ENOENT:
      case ENOTDIR: throw file_exception(kErrorPathMissing, name_);
      case EACCES:
      case EPERM:
      case EROFS: throw db_exception(kErrorAccessDenied, name_);
      default: throw file_io_failed(name_);
    }
  }
}

ReplacingFile::~ReplacingFile() { abandon(); }

void ReplacingFile::ioFailed() {
  failed_ = true;
  throw file_io_failed(name_);
}

int32_t ReplacingFile::read_chars(void* buffer, int32_t n) {
  if (file_ == nullptr || n < 0) ioFailed();
  std::fflush(file_);
  const size_t got = std::fread(buffer, 1, static_cast<size_t>(n), file_);
  if (got < static_cast<size_t>(n) && std::ferror(file_)) ioFailed();
  return static_cast<int32_t>(got);
}

void ReplacingFile::read_block(void* buffer, int32_t n) {
  if (read_chars(buffer, n) < n) ioFailed();
}

bool ReplacingFile::has_more() {
  if (file_ == nullptr) return false;
  const int c = std::fgetc(file_);
  if (c == EOF) return false;
  std::ungetc(c, file_);
  return true;
}

void ReplacingFile::write(const void* buffer, int32_t n) {
  if (file_ == nullptr || n < 0) ioFailed();
  if (n > 0 && std::fwrite(buffer, 1, static_cast<size_t>(n), file_) != static_cast<size_t>(n)) ioFailed();
}

void ReplacingFile::seek(int64_t position) {
  if (file_ == nullptr || position < 0 || fseeko(file_, position, SEEK_SET) != 0) ioFailed();
}

void ReplacingFile::seek_from(int32_t offset, int32_t origin) {
  const int whence = origin == kSeekFromStart ? SEEK_SET : origin == kSeekFromCurrent ? SEEK_CUR : SEEK_END;
  if (file_ == nullptr || fseeko(file_, offset, whence) != 0) ioFailed();
}

int64_t ReplacingFile::tell() {
  if (file_ == nullptr) ioFailed();
  const int64_t at = ftello(file_);
  if (at < 0) ioFailed();
  return at;
}

void ReplacingFile::commit() {
  if (file_ == nullptr || failed_) {
    abandon();
    throw file_io_failed(name_);
  }
  platform::copyPermissions(file_, targetPath_);
  const bool synced = std::fflush(file_) == 0 && platform::syncFile(file_);
  const bool closed = std::fclose(file_) == 0;
  file_ = nullptr;
  if (!synced || !closed) {
    abandon();
    throw file_io_failed(name_);
  }
  if (createNew_) {
    if (!platform::renameFileNoReplace(newPath_, targetPath_)) {
      const int error = errno;
      abandon();
      if (error == EEXIST) throw db_exception(kErrorFileExists, name_);
      throw file_io_failed(name_);
    }
  } else if (!platform::replaceFile(newPath_, targetPath_)) {
    abandon();
    throw file_io_failed(name_);
  }
  newPath_.clear();
  (void)platform::syncParentFolder(targetPath_);
}

void ReplacingFile::abandon() {
  if (file_ != nullptr) {
    std::fclose(file_);
    file_ = nullptr;
  }
  if (!newPath_.empty()) {
    platform::removeFile(newPath_);
    newPath_.clear();
  }
}

}  // namespace tamrix::dataset
