/*
 * Reads and writes disk files through C streams, with failures kept on the thread's error record.
 * A caller sets the name, opens, moves bytes and then closes explicitly, which is what puts a
 * newly written file in place of the old one. Failed writes, seeks and stream checks all end in
 * closeStreamResult, which clears file_, so later operations find no stream and do nothing. The
 * line reader of vstring and the 32-bit size check are built on the same calls.
 */
#include "runtime/text/io_specification.h"

#include <algorithm>
#include <cerrno>
#include <string>
#include <string_view>

#include "platform/sys/file_access.h"
#include "runtime/error_codes.h"
#include "runtime/files/path_rule.h"
#include "runtime/thread_error.h"

namespace tamrix {
namespace {

void setFileError(int32_t code, const vstring& path) { threadErrorSetWithTexts(code, vstring(), path); }

// A write that failed names the system's reason, a full disk among them.
void setWriteError(const vstring& path, int error) {
  threadErrorSetWithTexts(errorcode::kWritingFile, vstring(), fileWithSystemReason(path.view(), error));
}

// Origin 0 and any value not listed count from the start.
int whence(int32_t origin) {
  switch (origin) {
    case 1: return SEEK_CUR;
    case 2: return SEEK_END;
    default: return SEEK_SET;
  }
}

}  // namespace

// A stream that only reads or writes in place passes true here unless an error is pending, so a
// failed last flush of an in-place write still sets error 48.
FileSpecification::~FileSpecification() {
  // Only an explicit close without an error replaces the target: a new file
  // dropped unfinished is discarded and the user's file stays as it was.
  if (file_ != nullptr) closeStreamResult(!replacement_.isStarted() && !threadErrorPending());
}

int32_t FileSpecification::close() {
  ThreadErrorRecord& record = threadErrorRecord();
  const int32_t code = record.code;
  // A pending error from 40 to 49 gets this path as its text, even when no stream is open. The
  // subject is copied first because setting the error writes to the record it comes from.
  if (code >= 40 && code <= 49) {
    const vstring subject(record.subject);
    threadErrorSetWithTexts(code, subject, path_);
  }
  if (file_ == nullptr) return 0;
  // With an error pending a new file is dropped and the result is EOF, but no second error covers
  // the first.
  const bool keep = !threadErrorPending();
  const int result = closeStreamResult(keep);
  return result;
}

// Every close of an opened file passes through here. EOF also answers a deliberate drop of a new
// file; an error is set only when the caller wanted the file kept.
int32_t FileSpecification::closeStreamResult(bool keepWrittenFile) {
  int32_t result = 0;
  if (replacement_.isStarted()) {
    // The new file takes the old one's place only when all of it reached the disk.
    file_ = nullptr;
    errno = 0;
    if (!keepWrittenFile || !replacement_.commit()) {
      // errno is saved before abandon, whose own system calls could change it.
      const int error = errno;
      replacement_.abandon();
      if (keepWrittenFile) setWriteError(path_, error);
      result = EOF;
    }
  } else {
    errno = 0;
    // Flushing apart from fclose keeps the reason of a failed flush. In the next test fclose
    // stands first, so the stream is closed even when the flush failed.
    const bool flushed = !writing_ || std::fflush(file_) == 0;
    const int error = errno;
    result = std::fclose(file_) == 0 && flushed ? 0 : EOF;
    file_ = nullptr;
    if (result != 0 && writing_ && keepWrittenFile) setWriteError(path_, error != 0 ? error : errno);
  }
  // Both flags belong to the stream just closed; an inputEnded_ left set would make the next file
  // look empty to readLine.
  writing_ = false;
  inputEnded_ = false;
  return result;
}

bool FileSpecification::openForRead(bool binary) {
  if (threadErrorPending()) return false;
  close();
  if (!platform::pathExists(path_.view())) {
    threadErrorSetWithTexts(errorcode::kNotFoundOnDisk, path_, vstring());
    return false;
  }
  // Text and binary mode read the same bytes here; lines end in LF or CR LF either way.
  file_ = platform::openFile(path_.view(), binary ? "rb" : "r");
  // A file that cannot be locked is closed again and reported like one that cannot be opened, with
  // error 46.
  if (file_ != nullptr && !platform::lockFileShared(file_)) {
    std::fclose(file_);
    file_ = nullptr;
  }
  if (file_ == nullptr) {
    setFileError(errorcode::kUnableToOpen, path_);
    return false;
  }
  return true;
}

bool FileSpecification::openForWrite(bool truncate, bool /*binary*/, bool overwriteAllowed) {
  if (threadErrorPending()) return false;
  close();
  const bool exists = platform::pathExists(path_.view());
  // This holds for updates in place too: without overwriteAllowed an existing file gives error 802
  // whatever `truncate` is.
  if (exists && !overwriteAllowed) {
    threadErrorSetWithTexts(errorcode::kObjectExists, path_, vstring());
    return false;
  }
  if (truncate) {
    if (replacement_.open(path_.view())) file_ = replacement_.file();
  } else {
    // The mode "r+b" neither creates nor empties a file, so a missing one ends in error 46 below.
    file_ = platform::openFile(path_.view(), "r+b");
    if (file_ != nullptr && !platform::lockFileExclusive(file_)) {
      std::fclose(file_);
      file_ = nullptr;
    }
  }
  if (file_ == nullptr) {
    setFileError(errorcode::kUnableToOpen, path_);
    return false;
  }
  writing_ = true;
  return true;
}

void FileSpecification::writeBytes(const void* data, int32_t n) {
  if (threadErrorPending() || file_ == nullptr || n <= 0) return;
  // errno is cleared so that an older failure is not named as the reason. As fwrite may only fill
  // the buffer, a full disk can also show first at closing.
  errno = 0;
  const size_t written = std::fwrite(data, 1, static_cast<size_t>(n), file_);
  if (written != static_cast<size_t>(n) || std::ferror(file_) != 0) {
    setWriteError(path_, errno);
    closeStreamResult(false);
  }
}

int32_t FileSpecification::readBytes(void* buffer, int32_t n) {
  if (threadErrorPending() || file_ == nullptr || n <= 0) return 0;
  // Fewer bytes than asked for are no error in themselves, as at the end of the file; checkError
  // tells a real failure apart, and what was read before it is still returned.
  const size_t got = std::fread(buffer, 1, static_cast<size_t>(n), file_);
  (void)checkError(kFileReadOperation);
  return static_cast<int32_t>(got);
}

bool FileSpecification::seek(int64_t offset, int32_t origin, int32_t operation) {
  if (threadErrorPending() || file_ == nullptr) return false;
  // In a stream open for both, C requires a positioning call between writing and reading, and this
  // one serves for it.
  if (fseeko(file_, static_cast<off_t>(offset), whence(origin)) != 0) {
    setFileError(46 + operation, path_);
    closeStreamResult(false);
    return false;
  }
  return checkError(operation);
}

void FileSpecification::seekForWrite(int64_t offset, int32_t origin) {
  (void)seek(offset, origin, kFileWriteOperation);
}

void FileSpecification::seekForRead(int64_t offset, int32_t origin) {
  (void)seek(offset, origin, kFileReadOperation);
}

int64_t FileSpecification::length() {
  // An answer of 0 can mean an empty file, no open file or a failed seek; the error record tells
  // them apart.
  if (!seek(0, 2, kFileReadOperation)) return 0;
  const off_t end = ftello(file_);
  return end < 0 ? 0 : static_cast<int64_t>(end);
}

void FileSpecification::setName(const vstring& text) {
  path_.assign(text);
  // Quotes go before writtenPath sees the text, and the short name is taken from the finished
  // path.
  path_.stripQuotes();
  path_.assignView(writtenPath(path_.view()));
  name_.assign(path_);
  name_.toBaseFileName();
}

std::unique_ptr<IOSpecification> FileSpecification::clone() const {
  // The copy has no stream and default flags, so it must be opened before use.
  auto copy = std::make_unique<FileSpecification>();
  copy->path_.assign(path_);
  copy->name_.assign(name_);
  copy->third_.assign(third_);
  return copy;
}

bool FileSpecification::openNamed(const vstring& path, int32_t mode) {
  // The path is set even while an error is pending; only the open is then refused.
  setName(path);
  return openForRead(mode == kReadBinary);
}

bool FileSpecification::checkError(int32_t operation) {
  if (file_ == nullptr || std::ferror(file_) == 0) return true;
  // An earlier error is kept, but the stream is closed either way. The clamp keeps the code within
  // 46 to 48: an operation of 7 counts as 2 and gives 48.
  if (!threadErrorPending())
    setFileError(46 + std::clamp(operation, kFileOpenOperation, kFileWriteOperation), path_);
  closeStreamResult(false);
  return false;
}

bool FileSpecification::atEnd() {
  if (file_ == nullptr || inputEnded_) return true;
  // C reports the end only after a read has failed, so one byte is read and pushed back. A read
  // error looks like the end here.
  const int c = std::getc(file_);
  if (c == EOF) return true;
  std::ungetc(c, file_);
  return false;
}

int FileSpecification::readByte() { return file_ == nullptr ? EOF : std::getc(file_); }

bool vstring::readLine(FileSpecification& file, int32_t reportFlags) {
  clear();
  if (threadErrorPending() || !file.isOpen()) return false;
  std::string line;
  // A line no string can hold is an error, never a partial line; reading
  // stops at the limit instead of holding the whole line first.
  auto tooLong = [&line]() {
    // A line of exactly kStringTooLarge bytes is already refused; the longest accepted has one
    // less.
    if (static_cast<int64_t>(line.size()) < int64_t{kStringTooLarge}) return false;
    threadErrorSet(errorcode::kStringTooLarge);
    return true;
  };
  // Tells an empty line from no line: "a\n\nb" gives "a", "", "b" and then false.
  bool any = false;
  while (!file.inputEnded()) {
    const int c = file.readByte();
    if (c == EOF) break;
    // Text before the byte 255 is still returned as a line; the mark makes the next call stop
    // without reading.
    if (c == 255) {
      file.markInputEnded();
      break;
    }
    any = true;
    if (c == '\n') {
      // Just one CR is dropped, so "ab\r\r\n" gives "ab\r". In "a\r\n\r\n" the second CR is taken
      // along with the first line, and the LF left over still yields the empty line.
      if (!line.empty() && line.back() == '\r') line.pop_back();
      if (tooLong()) return false;
      // A line feed followed by a carriage return ends the line as one pair.
      if (file.peekChar() == '\r') (void)file.readByte();
      assignView(line);
      return true;
    }
    // One byte over the limit, so that a CR before the line feed still fits.
    if (static_cast<int64_t>(line.size()) > int64_t{kStringTooLarge}) {
      threadErrorSet(errorcode::kStringTooLarge);
      return false;
    }
    line.push_back(static_cast<char>(c));
  }
  // Without kReportReadError a failed read counts as the end of the text.
  if ((reportFlags & kReportReadError) != 0 && !file.checkError(kFileReadOperation)) return false;
  if (!any) {
    if ((reportFlags & kReportEndOfFile) != 0 && !threadErrorPending()) setFileError(errorcode::kUnexpectedEnd, file.pathString());
    return false;
  }
  if (tooLong()) return false;
  assignView(line);
  return true;
}

uint32_t IOSpecification::size() {
  const int64_t n = length();
  // 4,294,967,295 bytes is the largest size answered; one byte more sets error 1790.
  if (n > static_cast<int64_t>(UINT32_MAX)) {
    if (!threadErrorPending()) threadErrorSetWithTexts(errorcode::kFileTooLarge, vstring(), path_);
    return 0;
  }
  return n < 0 ? 0 : static_cast<uint32_t>(n);
}

bool FileSpecification::openNamedForWrite(const vstring& path, bool binary, bool overwriteAllowed) {
  // Checked before setName, so a refused call leaves the old path in place.
  if (threadErrorPending()) return false;
  setName(path);
  return openForWrite(true, binary, overwriteAllowed);
}

bool FileSpecification::openNamedForUpdate(const vstring& path, bool create, bool binary,
                                           bool overwriteAllowed) {
  if (threadErrorPending()) return false;
  setName(path);
  return openForUpdate(create, binary, overwriteAllowed);
}

bool FileSpecification::openForUpdate(bool create, bool binary, bool overwriteAllowed) {
  // `create` becomes `truncate`: with overwriting allowed, an existing file is replaced by a new
  // one, not updated.
  return openForWrite(create, binary, overwriteAllowed);
}

bool FileSpecification::removeFile() {
  // close may itself set an error, so the pending check follows it, and a file is then closed but
  // not deleted.
  close();
  return !threadErrorPending() && platform::deleteFile(path_.view());
}

void FileSpecification::discard() {
  // For a file written in place, false only silences the error; bytes already written stay.
  if (file_ != nullptr) (void)closeStreamResult(false);
}

int FileSpecification::peekChar() {
  if (file_ == nullptr) return EOF;
  const int c = std::getc(file_);
  if (c != EOF) std::ungetc(c, file_);
  return c;
}

int64_t FileSpecification::tell() {
  if (threadErrorPending() || file_ == nullptr) return 0;
  const off_t at = ftello(file_);
  return at < 0 ? 0 : static_cast<int64_t>(at);
}

bool deleteFileNamed(const vstring& path) {
  FileSpecification file;
  // setName lets the text be quoted. No stream is open, so the close in removeFile can only add
  // the path to a pending error.
  file.setName(path);
  return file.removeFile();
}

}  // namespace tamrix
