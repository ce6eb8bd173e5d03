/*
 * Reads and writes a file at position_, which transfers, seeks and length() move, under the
 * control of the thread's error record. While an error is pending, opens fail, transfers do
 * nothing, and close() drops a file being written instead of putting it in place. Failed system
 * calls go through checkError, which records the reason and closes.
 */
#include "runtime/text/win_file_specification.h"

#include <cerrno>
#include <cstdint>
#include <string_view>

#include "platform/sys/file_access.h"
#include "runtime/error_codes.h"
#include "runtime/files/path_rule.h"
#include "runtime/thread_error.h"

namespace tamrix {
namespace {

constexpr int64_t kLargestReadableSize = 4294967295LL;

}  // namespace

WinFileSpecification::~WinFileSpecification() { close(); }

int32_t WinFileSpecification::close() {
  ThreadErrorRecord& record = threadErrorRecord();
  const int32_t code = record.code;
  // Codes 43 to 49 get this file's path put in front of their detail: "- disk full" for a.txt
  // becomes "a.txt - disk full". A detail that already holds the path is left alone, so a second
  // close() does not add it again.
  if (code >= 43 && code <= 49 && record.detail.view().find(path_.view()) == std::string_view::npos) {
    vstring detail(path_);
    if (!record.detail.isEmpty()) {
      detail.appendChar(' ');
      detail.append(record.detail);
    }
    const vstring subject(record.subject);
    threadErrorSetWithTexts(code, subject, detail);
  }
  release(!threadErrorPending());
  return 0;
}

// A descriptor opened for reading is closed directly; one that came from replacement_ is left to
// commit() or abandon().
void WinFileSpecification::release(bool keepWrittenFile) {
  if (descriptor_ < 0) return;
  if (!replacement_.isStarted()) {
    (void)platform::closeDescriptor(descriptor_);
  } else {
    // The new file takes the old one's place only when all of it reached the
    // disk, and the folder keeps its name.
    errno = 0;
    if (!keepWrittenFile || !replacement_.commit()) {
      // Read before abandon(), whose own work could change errno. The error is set only for a
      // failed commit; otherwise one is pending already.
      const int error = errno;
      replacement_.abandon();
      if (keepWrittenFile) {
        threadErrorSetWithTexts(errorcode::kWritingFile, vstring(), fileWithSystemReason(path_.view(), error));
      }
    }
  }
  descriptor_ = -1;
  position_ = 0;
}

// The first error wins: one already pending is kept and the file is just closed. A zero
// systemError asks only for the check that a file is open.
bool WinFileSpecification::checkError(int32_t operation, int systemError) {
  if (threadErrorPending()) {
    close();
    return false;
  }
  if (systemError != 0) {
    errno = systemError;
    vstring reason(getWindowsErrorText(false));
    if (!reason.isEmpty()) reason.assign(concatCharsWithString("- ", reason));
    // Without an open file the code is 46 whatever the operation; with one, a read gives 47 and a
    // write 48. These lie in the range to which close() adds the path, so close() has to come
    // after this.
    threadErrorSetWithTexts(descriptor_ < 0 ? 46 : 46 + operation, vstring(), reason);
    close();
    return false;
  }
  if (descriptor_ < 0) {
    threadErrorSetWithTexts(errorcode::kUnableToOpen, vstring(), path_);
    return false;
  }
  return true;
}

bool WinFileSpecification::openForRead(bool /*binary*/) {
  close();
  if (!threadErrorPending() && !platform::isFile(path_.view())) threadErrorSetWithTexts(errorcode::kNotFoundOnDisk, path_, vstring());
  if (threadErrorPending()) return false;
  descriptor_ = platform::openDescriptorForRead(path_.view());
  if (descriptor_ >= 0 && !platform::lockDescriptorShared(descriptor_)) {
    // Kept across the close so that checkError reports why the lock failed; with descriptor_ at -1
    // it counts as a failed open.
    const int error = errno;
    (void)platform::closeDescriptor(descriptor_);
    descriptor_ = -1;
    errno = error;
  }
  if (descriptor_ < 0) {
    (void)checkError(kFileOpenOperation, errno);
    return false;
  }
  if (length() >= kLargestReadableSize) {
    threadErrorSetWithTexts(errorcode::kFileTooLarge, vstring(), path_);
    close();
    return false;
  }
  // The size query left the position at the end.
  return !threadErrorPending();
}

bool WinFileSpecification::openForUpdate(bool /*create*/, bool /*binary*/, bool overwriteAllowed) {
  close();
  if (threadErrorPending()) return false;
  const bool exists = platform::pathExists(path_.view());
  if (exists && !overwriteAllowed) {
    threadErrorSetWithTexts(errorcode::kObjectExists, path_, vstring());
    return false;
  }
  if (!replacement_.open(path_.view())) {
    (void)checkError(kFileOpenOperation, errno != 0 ? errno : EIO);
    return false;
  }
  descriptor_ = replacement_.descriptor();
  position_ = 0;
  return true;
}

bool WinFileSpecification::openForWrite(bool /*truncate*/, bool binary, bool overwriteAllowed) {
  return openForUpdate(true, binary, overwriteAllowed);
}

void WinFileSpecification::writeBytes(const void* data, int32_t n) {
  if (threadErrorPending()) return;
  if (descriptor_ < 0) {
    (void)checkError(kFileWriteOperation, 0);
    return;
  }
  if (n <= 0) return;
  if (platform::writeAt(descriptor_, data, n, position_) < 0) {
    (void)checkError(kFileWriteOperation, errno);
    return;
  }
  position_ += n;
}

int32_t WinFileSpecification::readBytes(void* buffer, int32_t n) {
  if (threadErrorPending()) return 0;
  if (descriptor_ < 0) {
    (void)checkError(kFileReadOperation, 0);
    return 0;
  }
  if (n <= 0) return 0;
  const int64_t got = platform::readAt(descriptor_, buffer, n, position_);
  if (got < 0) {
    (void)checkError(kFileReadOperation, errno);
    return 0;
  }
  position_ += got;
  // A short read still hands over its bytes, moves the position and leaves the file open, but the
  // pending error makes later reads return 0 until it is cleared.
  if (got < n) threadErrorSet(errorcode::kReadPastEnd);
  return static_cast<int32_t>(got);
}

// Reading and writing share the one position_. Origin 1 counts from it, 2 from the end of the
// file, anything else from the start; `operation` only picks the error code.
void WinFileSpecification::seek(int64_t offset, int32_t origin, int32_t operation) {
  if (threadErrorPending()) return;
  if (descriptor_ < 0) {
    (void)checkError(operation, 0);
    return;
  }
  int64_t base = 0;
  if (origin == 1) {
    base = position_;
  } else if (origin == 2) {
    base = platform::descriptorSize(descriptor_);
    if (base < 0) {
      (void)checkError(operation, errno);
      return;
    }
  }
  // Rejects a target below 0 or beyond the 64-bit range before adding: base 10 with offset -11
  // fails, since 10 < 11. A target past the end of the file is accepted.
  if ((offset < 0 && base < -offset) || (offset > 0 && base > INT64_MAX - offset)) {
    (void)checkError(operation, EINVAL);
    return;
  }
  position_ = base + offset;
}

void WinFileSpecification::seekForWrite(int64_t offset, int32_t origin) {
  seek(offset, origin, kFileWriteOperation);
}

void WinFileSpecification::seekForRead(int64_t offset, int32_t origin) {
  seek(offset, origin, kFileReadOperation);
}

int64_t WinFileSpecification::readBytesAt(int64_t position, void* buffer, int64_t n) const {
  if (descriptor_ < 0 || position < 0 || n < 0) return -1;
  return platform::readAt(descriptor_, buffer, n, position);
}

int64_t WinFileSpecification::length() {
  if (threadErrorPending()) return 0;
  if (descriptor_ < 0) {
    (void)checkError(kFileWriteOperation, 0);
    return 0;
  }
  const int64_t size = platform::descriptorSize(descriptor_);
  if (size < 0) {
    (void)checkError(kFileWriteOperation, errno);
    return 0;
  }
  position_ = size;
  return size;
}

void WinFileSpecification::setName(const vstring& text) {
  path_.assign(text);
  path_.stripQuotes();
  path_.assignView(writtenPath(path_.view()));
  name_.assign(path_);
  name_.toBaseFileName();
}

// Copies the names only: the copy starts closed, at position 0.
std::unique_ptr<IOSpecification> WinFileSpecification::clone() const {
  auto copy = std::make_unique<WinFileSpecification>();
  copy->path_.assign(path_);
  copy->name_.assign(name_);
  return copy;
}

// A failed sync closes the file, and as an error is then pending, a new file being written is
// dropped.
void WinFileSpecification::flush() {
  if (descriptor_ >= 0 && !threadErrorPending() && !platform::syncDescriptor(descriptor_)) {
    (void)checkError(kFileWriteOperation, errno);
  }
}

}  // namespace tamrix
