/*
 * Streams a new file's bytes through the platform's FileReplacement and puts them in the target's
 * place only in commit. The constructor opens the replacement and the stream calls work on its
 * FILE. Reads, writes and moves that fail go through ioFailed, which sets failed_ before raising.
 * commit looks at that flag, so one such failure, even if its exception was caught, rules out the
 * move.
 */
#include "dataset/sheet/replacing_file.h"

#include <cerrno>

#include "platform/sys/file_access.h"
#include "runtime/common/db_exception.h"
#include "runtime/common/file_checks.h"
#include "runtime/common/file_handle.h"
#include "runtime/common/stream_errors.h"

namespace tamrix::dataset {

ReplacingFile::ReplacingFile(const counted_string& target, int32_t openMode)
    : name_(target), targetPath_(system_file_name(target.view())), createNew_(openMode == kCreateNew) {
  // An embedded NUL would cut the path short in the C file calls and so name another file.
  if (targetPath_.empty() || targetPath_.find('\0') != std::string::npos)
    throw db_exception(kErrorIllegalFileName, name_);
  // An early refusal only: the target can still appear before commit, whose noReplace move tests
  // again.
  if (createNew_ && platform::pathExists(targetPath_)) throw db_exception(kErrorFileExists, name_);
  if (platform::isDirectory(targetPath_)) throw db_exception(kErrorAccessDenied, name_);
  if (!replacement_.open(targetPath_)) {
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

ReplacingFile::~ReplacingFile() = default;

void ReplacingFile::ioFailed(int error) {
  failed_ = true;
  // A full disk says so, whichever call found it out.
  raise_write_failure(error, name_);
}

int32_t ReplacingFile::read_chars(void* buffer, int32_t n) {
  if (replacement_.file() == nullptr || n < 0) ioFailed();
  errno = 0;
  // C requires a flush or a move between writing and reading on one FILE; without it a read after
  // a write is undefined.
  if (std::fflush(replacement_.file()) != 0) ioFailed(errno);
  const size_t got = std::fread(buffer, 1, static_cast<size_t>(n), replacement_.file());
  if (got < static_cast<size_t>(n) && std::ferror(replacement_.file())) ioFailed();
  return static_cast<int32_t>(got);
}

void ReplacingFile::read_block(void* buffer, int32_t n) {
  // Unlike in read_chars, reaching the end of the file is a failure here and rules out commit.
  if (read_chars(buffer, n) < n) ioFailed();
}

bool ReplacingFile::has_more() {
  if (replacement_.file() == nullptr) return false;
  const int c = std::fgetc(replacement_.file());
  if (c == EOF) return false;
  std::ungetc(c, replacement_.file());
  return true;
}

void ReplacingFile::write(const void* buffer, int32_t n) {
  if (replacement_.file() == nullptr || n < 0) ioFailed();
  // Cleared first, so that a full-disk error left by an earlier call is not blamed on this write.
  errno = 0;
  if (n > 0 && std::fwrite(buffer, 1, static_cast<size_t>(n), replacement_.file()) != static_cast<size_t>(n))
    ioFailed(errno);
}

// A move writes out what the buffer holds: that can find a full disk.
void ReplacingFile::seek(int64_t position) {
  errno = 0;
  if (replacement_.file() == nullptr || position < 0 || fseeko(replacement_.file(), position, SEEK_SET) != 0)
    ioFailed(errno);
}

void ReplacingFile::seek_from(int32_t offset, int32_t origin) {
  const int whence = origin == kSeekFromStart ? SEEK_SET : origin == kSeekFromCurrent ? SEEK_CUR : SEEK_END;
  errno = 0;
  if (replacement_.file() == nullptr || fseeko(replacement_.file(), offset, whence) != 0) ioFailed(errno);
}

int64_t ReplacingFile::tell() {
  if (replacement_.file() == nullptr) ioFailed();
  const int64_t at = ftello(replacement_.file());
  if (at < 0) ioFailed();
  return at;
}

void ReplacingFile::commit() {
  if (replacement_.file() == nullptr || failed_) {
    abandon();
    throw file_io_failed(name_);
  }
  if (!replacement_.commit(createNew_ ? platform::ReplacementMove::noReplace
                                      : platform::ReplacementMove::overTarget)) {
    // The target appeared after the constructor's test; it stays, and the caller gets the same
    // error as there.
    if (createNew_ && errno == EEXIST) throw db_exception(kErrorFileExists, name_);
    raise_write_failure(errno, name_);
  }
}

void ReplacingFile::abandon() { replacement_.abandon(); }

}  // namespace tamrix::dataset
