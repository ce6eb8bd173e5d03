/*
 * Gives datasets a byte stream over a named file and turns its failures into database exceptions.
 * A read-only file is opened directly under a shared lock; a writable one works on the file of
 * replacement_, filled with the old bytes where the disposition keeps them, and commit puts it in
 * place of the target. Reads and writes pass through toReading and toWriting, which reposition the
 * stream whenever the direction changes. A failed write marks the file, and commit then refuses
 * it.
 */
#include "dataset/base/dataset_file.h"

#include <cerrno>

#include "platform/sys/file_access.h"
#include "runtime/common/db_exception.h"
#include "runtime/common/file_checks.h"
#include "runtime/common/stream_errors.h"

namespace tamrix::dataset {
namespace {

constexpr int32_t kCopyChunk = 65536;

[[noreturn]] void raiseFor(int error, const std::string& name) {
  if (platform::isDiskFull(error)) throw db_exception::with_whole_text(kErrorDiskFull, name);
  switch (error) {
    case ENOENT:
    case ENOTDIR: throw db_exception::with_whole_text(kErrorPathMissing, name);
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR: throw db_exception::with_whole_text(kErrorAccessDenied, name);
    case EEXIST: throw db_exception::with_whole_text(kErrorFileExists, name);
    case ENAMETOOLONG:
    case EINVAL:
    case EILSEQ: throw db_exception::with_whole_text(kErrorIllegalFileName, name);
    case EMFILE:
    case ENFILE: throw db_exception(kErrorTooManyFiles);
    default: throw db_exception::with_whole_text(kErrorMysteryFile, name);
  }
}

// Copies the whole of `from` into the empty file `to`; false on any failure.
bool copyBytes(std::FILE* from, std::FILE* to) {
  std::string buffer(kCopyChunk, '\0');
  size_t n = 0;
  while ((n = std::fread(buffer.data(), 1, buffer.size(), from)) > 0) {
    if (std::fwrite(buffer.data(), 1, n, to) != n) return false;
  }
  // A zero from fread means end or error, so ferror decides. Flushing here brings out a late write
  // error while errno still tells the constructor why.
  return std::ferror(from) == 0 && std::fflush(to) == 0 && fseeko(to, 0, SEEK_SET) == 0;
}

}  // namespace

// Disposition 0 needs an existing file and 1 an absent one; 2 keeps the bytes of a file that
// exists. Any other value starts empty.
DatasetFile::DatasetFile(const std::string& name, int32_t disposition, int32_t access)
    : name_(name), disposition_(disposition), writable_(access != 0) {
  const std::string path = system_file_name(name);
  // The file calls take C strings, so a name with a null inside would be cut short and reach
  // another file.
  if (path.empty() || path.find('\0') != std::string::npos)
    throw db_exception::with_whole_text(kErrorIllegalFileName, name);
  if (platform::isDirectory(path)) throw db_exception::with_whole_text(kErrorAccessDenied, name);
  const bool exists = platform::isFile(path);
  if (disposition == 0 && !exists) throw db_exception::with_whole_text(kErrorFileMissing, name);
  if (disposition == 1 && exists) throw db_exception::with_whole_text(kErrorFileExists, name);
  const bool keepsBytes = exists && (disposition == 0 || disposition == 2);
  if (!writable_) {
    // With nothing to read file_ stays null: read_chars, tell and size then answer 0, and seek
    // accepts only position 0.
    if (!keepsBytes) return;
    file_ = platform::openFile(path, "rb");
    if (file_ == nullptr) raiseFor(errno, name);
    if (!platform::lockFileShared(file_)) {
      // The destructor does not run when a constructor throws, so the file is closed by hand.
      std::fclose(file_);
      file_ = nullptr;
      throw db_exception::with_whole_text(kErrorSharingViolation, name);
    }
    return;
  }
  if (!replacement_.open(path)) raiseFor(errno, name);
  file_ = replacement_.file();
  if (!keepsBytes) return;
  errno = 0;
  std::FILE* old = platform::openFile(path, "rb");
  const bool copied = old != nullptr && copyBytes(old, file_);
  // Saved at once, since fclose and abandon may change errno.
  const int error = errno;
  if (old != nullptr) std::fclose(old);
  if (!copied) {
    abandon();
    // A copy that failed on a full disk says so; any other failure of it is an input error.
    raiseFor(old == nullptr || platform::isDiskFull(error) ? error : EIO, name);
  }
}

DatasetFile::~DatasetFile() {
  if (writable_ && !done_) abandon();
  // Only a read-only file gets here: replacement_ owns the writable one, and both commit and
  // abandon clear file_.
  if (file_ != nullptr) std::fclose(file_);
}

void DatasetFile::ioFailed() {
  // Recorded before the throw, so commit still refuses the file if a caller catches the exception
  // and carries on.
  if (writable_) failed_ = true;
  throw file_io_failed(counted_string(std::string_view(name_)));
}

void DatasetFile::writeFailed(int error) {
  failed_ = true;
  // A full disk says so, whichever call found it out, and so does the
  // commit refused after it.
  if (platform::isDiskFull(error)) {
    diskFull_ = true;
    throw db_exception::with_whole_text(kErrorDiskFull, name_);
  }
  ioFailed();
}

void DatasetFile::seekFailed(int error) {
  // Moving writes out what the buffer holds: that can find a full disk.
  if (writable_ && platform::isDiskFull(error)) writeFailed(error);
  throw db_exception::with_whole_text(kErrorSeekFailed, name_);
}

void DatasetFile::toReading() {
  if (file_ == nullptr) ioFailed();
  if (!writing_) return;
  errno = 0;
  // C streams require a flush or a reposition between writing and reading. Moving by 0 meets that
  // and keeps the position.
  if (fseeko(file_, 0, SEEK_CUR) != 0) writeFailed(errno);
  writing_ = false;
}

void DatasetFile::toWriting() {
  // After commit or abandon, done_ makes every further write end here.
  if (file_ == nullptr || !writable_ || done_)
    throw db_exception::with_whole_text(kErrorReadWriteMode, name_);
  if (writing_) return;
  errno = 0;
  if (fseeko(file_, 0, SEEK_CUR) != 0) writeFailed(errno);
  writing_ = true;
}

int32_t DatasetFile::read_chars(void* buffer, int32_t n) {
  if (file_ == nullptr || n <= 0) return 0;
  toReading();
  const size_t got = std::fread(buffer, 1, static_cast<size_t>(n), file_);
  if (std::ferror(file_) != 0) {
    std::clearerr(file_);
    ioFailed();
  }
  // A short count means the end was reached, not a failure. The end mark is cleared so that later
  // reads try the file again.
  std::clearerr(file_);
  return static_cast<int32_t>(got);
}

void DatasetFile::read_block(void* buffer, int32_t n) {
  if (n < 0) ioFailed();
  if (n == 0) return;
  if (read_chars(buffer, n) != n) ioFailed();
}

void DatasetFile::skip(int32_t n) {
  // fseeko would move past the end without complaint, so the distance is checked first.
  if (n < 0 || n > remaining()) ioFailed();
  seek(tell() + n);
}

bool DatasetFile::has_more() {
  if (file_ == nullptr) return false;
  toReading();
  const int c = std::getc(file_);
  if (c == EOF) {
    std::clearerr(file_);
    return false;
  }
  // The byte read as a test is pushed back, leaving the position where it was.
  std::ungetc(c, file_);
  return true;
}

void DatasetFile::write(const void* buffer, int32_t n) {
  toWriting();
  if (n < 0) ioFailed();
  if (n == 0) return;
  errno = 0;
  if (std::fwrite(buffer, 1, static_cast<size_t>(n), file_) != static_cast<size_t>(n)) {
    const int error = errno;
    std::clearerr(file_);
    writeFailed(error);
  }
}

void DatasetFile::seek(int64_t position) {
  if (file_ == nullptr && position == 0) return;
  // With a null file or a negative position fseeko is not called; the cleared errno keeps an old
  // disk-full code from being reported.
  errno = 0;
  if (file_ == nullptr || position < 0 || fseeko(file_, static_cast<off_t>(position), SEEK_SET) != 0)
    seekFailed(errno);
}

void DatasetFile::seek_from(int32_t offset, int32_t origin) {
  // An origin that is neither current nor end counts from the start.
  const int whence = origin == kSeekFromCurrent ? SEEK_CUR : origin == kSeekFromEnd ? SEEK_END : SEEK_SET;
  errno = 0;
  if (file_ == nullptr || fseeko(file_, offset, whence) != 0) seekFailed(errno);
}

int64_t DatasetFile::tell() {
  if (file_ == nullptr) return 0;
  const off_t position = ftello(file_);
  if (position < 0) ioFailed();
  return position;
}

counted_string DatasetFile::stream_name() const { return counted_string(std::string_view(name_)); }

int64_t DatasetFile::size() {
  if (file_ == nullptr) return 0;
  const int64_t here = tell();
  errno = 0;
  // Moving to the end also writes out the buffer, so a failure here is treated as a failed write.
  if (fseeko(file_, 0, SEEK_END) != 0) writeFailed(errno);
  const int64_t length = tell();
  seek(here);
  return length;
}

void DatasetFile::truncate(int64_t length) {
  toWriting();
  if (length < 0) ioFailed();
  errno = 0;
  // Flushed before the cut, as bytes still in the buffer could otherwise be written later and
  // lengthen the file again.
  if (std::fflush(file_) != 0 || !platform::truncateDescriptor(fileno(file_), length)) writeFailed(errno);
  seek(length);
}

void DatasetFile::commit() {
  if (!writable_ || done_) return;
  const bool usable = !failed_ && file_ != nullptr;
  file_ = nullptr;
  // Set before the move is tried: even if that fails, a second commit or abandon does nothing.
  done_ = true;
  if (!usable) replacement_.abandon();
  errno = 0;
  // A new file must not take the place of one that appeared meanwhile.
  if (!usable || !replacement_.commit(disposition_ == 1 ? platform::ReplacementMove::noReplace
                                                        : platform::ReplacementMove::overTarget)) {
    // A failed move is judged by errno. For an earlier failure errno no longer tells, so diskFull_
    // remembers it.
    if (usable ? platform::isDiskFull(errno) : diskFull_) throw db_exception::with_whole_text(kErrorDiskFull, name_);
    throw file_io_failed(counted_string(std::string_view(name_)));
  }
}

void DatasetFile::abandon() {
  if (!writable_ || done_) return;
  file_ = nullptr;
  replacement_.abandon();
  done_ = true;
}

}  // namespace tamrix::dataset
