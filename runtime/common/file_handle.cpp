#include "runtime/common/file_handle.h"

#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cassert>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>

#include "platform/sys/file_access.h"
#include "runtime/common/file_checks.h"

namespace tamrix {
namespace {

constexpr int32_t kChunk = 256;
constexpr int64_t kMaxWindowPosition = 0x7FFFFFFF;

platform::StreamFileCreation creationOf(int32_t mode) {
  switch (mode) {
    case kOpenExisting: return platform::StreamFileCreation::openExisting;
    case kCreateNew: return platform::StreamFileCreation::createNew;
    default: return platform::StreamFileCreation::openOrCreate;
  }
}

// The error of an open that the system refused with `error`.
[[noreturn]] void raiseOpenFailure(int error, int32_t mode, const counted_string& name) {
  switch (error) {
    case ENOENT:
    case ENOTDIR:
      if (mode == kOpenExisting) throw db_exception(kErrorFileMissing, name);
      throw file_exception(kErrorPathMissing, name);
    case ENODEV:
    case ENXIO: throw file_exception(kErrorPathMissing, name);
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR: throw db_exception(kErrorAccessDenied, name);
    case EEXIST: throw db_exception(kErrorFileExists, name);
    case ENAMETOOLONG:
    case EINVAL:
    case EILSEQ: throw db_exception(kErrorIllegalFileName, name);
    case EMFILE:
    case ENFILE: throw db_exception(kErrorTooManyFiles);
    default: throw db_exception(kErrorMysteryFile, name);
  }
}

// The buffers of files closed after reading, kept for the next files
// opened to read (all read buffers are of one size). The cache frees what
// it keeps when it goes at the end; a buffer given back after that is
// freed at once.
constinit std::atomic<bool> readBuffersGone{false};

class KeptReadBuffers {
 public:
  KeptReadBuffers() = default;
  KeptReadBuffers(const KeptReadBuffers&) = delete;
  KeptReadBuffers& operator=(const KeptReadBuffers&) = delete;
  ~KeptReadBuffers() {
    readBuffersGone = true;
    const std::lock_guard<std::mutex> lock(mutex_);
    for (int32_t k = 0; k < count_; ++k) kept_[static_cast<size_t>(k)].reset();
    count_ = 0;
  }

  // A kept buffer, or null when none is kept.
  std::unique_ptr<char[]> take() {
    const std::lock_guard<std::mutex> lock(mutex_);
    if (count_ == 0) return nullptr;
    return std::move(kept_[static_cast<size_t>(--count_)]);
  }
  // Keeps the buffer while there is room; frees it otherwise.
  void give(std::unique_ptr<char[]> buffer) {
    const std::lock_guard<std::mutex> lock(mutex_);
    if (count_ < kKeptReadBuffers) kept_[static_cast<size_t>(count_++)] = std::move(buffer);
  }

 private:
  std::mutex mutex_;
  std::array<std::unique_ptr<char[]>, kKeptReadBuffers> kept_;
  int32_t count_ = 0;
};

KeptReadBuffers& keptReadBuffers() {
  static KeptReadBuffers kept;
  return kept;
}

constexpr size_t kReadBufferSize = static_cast<size_t>(kFileBufferBlocks) * kReadBufferBytes;
constexpr size_t kWriteBufferSize = static_cast<size_t>(kFileBufferBlocks) * kFileBufferBytes;

// The buffer of a file opened to read: a kept one where there is one.
std::unique_ptr<char[]> takeReadBuffer() {
  std::unique_ptr<char[]> buffer;
  if (!readBuffersGone) buffer = keptReadBuffers().take();
  return buffer != nullptr ? std::move(buffer) : std::make_unique_for_overwrite<char[]>(kReadBufferSize);
}

void giveBackReadBuffer(std::unique_ptr<char[]> buffer) {
  if (buffer != nullptr && !readBuffersGone) keptReadBuffers().give(std::move(buffer));
}

}  // namespace

std::FILE* openSharedStreamFile(const counted_string& name, int32_t mode, bool writable,
                                int32_t wait_milliseconds) {
  const std::string path = system_file_name(name.view());
  // A name with a NUL inside would open another file than the one named.
  if (path.empty() || path.find('\0') != std::string::npos) throw db_exception(kErrorIllegalFileName, name);
  int64_t waited = 0;
  std::FILE* file = nullptr;
  for (;;) {
    file = platform::openStreamFile(path, writable, creationOf(mode));
    if (file == nullptr) raiseOpenFailure(errno, mode, name);
    const bool granted = writable ? platform::lockFileExclusive(file) : platform::lockFileShared(file);
    if (granted) break;
    std::fclose(file);
    // Another opener holds the file: wait for it, up to the wait time.
    if (waited >= wait_milliseconds) throw db_exception(kErrorSharingViolation, name);
    std::this_thread::sleep_for(std::chrono::milliseconds(kSharingRetryMilliseconds));
    waited += kSharingRetryMilliseconds;
  }
  // Emptied only now that no other opener holds it.
  if (mode == kCreateOrTruncate && writable && !platform::truncateDescriptor(fileno(file), 0)) {
    std::fclose(file);
    throw file_io_failed(name);
  }
  return file;
}

file_handle::file_handle(const counted_string& name, int32_t mode, bool writable, int32_t wait_milliseconds,
                         int32_t byte_order)
    : name_(name),
      writable_(writable),
      buffer_(writable ? std::make_unique_for_overwrite<char[]>(kWriteBufferSize) : takeReadBuffer()),
      blockBytes_(writable ? kFileBufferBytes : kReadBufferBytes) {
  set_byte_order(byte_order);
  file_ = openSharedStreamFile(name, mode, writable, wait_milliseconds);
  descriptor_ = fileno(file_);
  open_ = true;
}

file_handle::~file_handle() {
  // Windows left open can no longer reach the file.
  for (subfile_handle* window = subfiles_; window != nullptr; window = window->next_)
    window->parent_ = nullptr;
  if (!writable_) giveBackReadBuffer(std::move(buffer_));
  if (!open_) return;
  try {
    writeAll();
  } catch (const db_exception&) {
    // A destructor cannot report: the bytes stay unwritten, as a failed
    // flush leaves them.
  }
  (void)std::fclose(file_);
}

void file_handle::ioFailed() const { throw file_io_failed(name_); }

// A full disk says so, whichever call found it out.
void file_handle::writeFailed(int error) const { raise_write_failure(error, name_); }

void file_handle::requireWritable() const {
  if (!writable_) throw db_exception(kErrorReadWriteMode, name_);
}

int32_t file_handle::bufferedAt(int64_t position) const {
  if (position < bufferStart_ || position >= bufferStart_ + bufferBytes_) return 0;
  return static_cast<int32_t>(bufferStart_ + bufferBytes_ - position);
}

void file_handle::writeBuffer() {
  if (dirtyTo_ <= dirtyFrom_) return;
  const int64_t n = dirtyTo_ - dirtyFrom_;
  errno = 0;
  const int64_t put = platform::writeAt(descriptor_, block() + dirtyFrom_, n, bufferStart_ + dirtyFrom_);
  const int error = errno;
  wroteTo(bufferStart_ + dirtyTo_);
  dirtyFrom_ = dirtyTo_ = 0;
  if (put != n) {
    systemLength_ = -1;
    // What could not be written is dropped with the buffer, not written
    // again by a later call.
    bufferBytes_ = 0;
    writeFailed(error);
  }
}

void file_handle::writeHeld(int32_t k) {
  if (heldDirtyTo_[k] <= heldDirtyFrom_[k]) return;
  const int64_t n = heldDirtyTo_[k] - heldDirtyFrom_[k];
  errno = 0;
  const int64_t put = platform::writeAt(descriptor_, slot(k) + heldDirtyFrom_[k],
                                        n, heldStart_[k] + heldDirtyFrom_[k]);
  const int error = errno;
  wroteTo(heldStart_[k] + heldDirtyTo_[k]);
  heldDirtyFrom_[k] = heldDirtyTo_[k] = 0;
  if (put != n) {
    systemLength_ = -1;
    heldBytes_[k] = 0;
    writeFailed(error);
  }
}

void file_handle::writeAll() {
  if (grownLength_ > 0) {
    // The growth first: the blocks' bytes go in, or past it.
    const int64_t stored = systemLength();
    if (stored < 0) ioFailed();
    const int64_t length = grownLength_;
    grownLength_ = 0;
    systemLength_ = -1;
    if (stored < length && !platform::truncateDescriptor(descriptor_, length)) {
      (void)platform::truncateDescriptor(descriptor_, stored);
      throw db_exception(kErrorDiskFull, name_);
    }
  }
  writeBuffer();
  for (int32_t k = 0; k < kFileBufferBlocks; ++k) {
    if (k != current_) writeHeld(k);
  }
}

void file_handle::writeOverlapping(int64_t from, int64_t to) {
  if (dirtyTo_ > dirtyFrom_ && bufferStart_ + dirtyFrom_ < to && from < bufferStart_ + dirtyTo_) writeBuffer();
  for (int32_t k = 0; k < kFileBufferBlocks; ++k) {
    if (k != current_ && heldDirtyTo_[k] > heldDirtyFrom_[k] && heldStart_[k] + heldDirtyFrom_[k] < to &&
        from < heldStart_[k] + heldDirtyTo_[k])
      writeHeld(k);
  }
}

bool file_handle::writtenPast(int64_t position) const {
  if (dirtyTo_ > dirtyFrom_ && bufferStart_ + dirtyTo_ > position) return true;
  for (int32_t k = 0; k < kFileBufferBlocks; ++k) {
    if (k != current_ && heldDirtyTo_[k] > heldDirtyFrom_[k] && heldStart_[k] + heldDirtyTo_[k] > position) return true;
  }
  return false;
}

void file_handle::growBlocks(int64_t end, int64_t length) {
  const auto grow = [&](int64_t start, int32_t& bytes, char* data) {
    if (bytes >= blockBytes() || start + bytes != end) return;
    const auto to = static_cast<int32_t>(std::min<int64_t>(blockBytes(), length - start));
    std::memset(data + bytes, 0, static_cast<size_t>(to - bytes));
    bytes = to;
  };
  if (bufferBytes_ > 0 || bufferStart_ == end) grow(bufferStart_, bufferBytes_, block());
  for (int32_t k = 0; k < kFileBufferBlocks; ++k) {
    if (k != current_ && heldBytes_[k] > 0)
      grow(heldStart_[k], heldBytes_[k], slot(k));
  }
}

bool file_handle::useHeld(int64_t position, bool writing) {
  for (int32_t k = 0; k < kFileBufferBlocks; ++k) {
    if (k == current_ || heldBytes_[k] == 0 || position < heldStart_[k]) continue;
    const int64_t end = heldStart_[k] + heldBytes_[k];
    if (position >= end && !(writing && position == end && position < heldStart_[k] + blockBytes())) continue;
    if (heldBlocks() == 1) writeBuffer();
    heldStart_[current_] = bufferStart_;
    heldBytes_[current_] = bufferBytes_;
    heldDirtyFrom_[current_] = dirtyFrom_;
    heldDirtyTo_[current_] = dirtyTo_;
    current_ = k;
    bufferStart_ = heldStart_[k];
    bufferBytes_ = heldBytes_[k];
    dirtyFrom_ = heldDirtyFrom_[k];
    dirtyTo_ = heldDirtyTo_[k];
    heldDirtyFrom_[k] = heldDirtyTo_[k] = 0;
    lastUse_[k] = ++useClock_;
    return true;
  }
  return false;
}

int32_t file_handle::passedBlock(int64_t start) const {
  if (writable_ || start < 2 * blockBytes()) return -1;
  const auto holdsWhole = [&](int32_t k, int64_t from) {
    return k == current_ ? bufferStart_ == from && bufferBytes_ == blockBytes()
                         : heldStart_[k] == from && heldBytes_[k] == blockBytes();
  };
  int32_t behind = -1;
  int32_t passed = -1;
  for (int32_t k = 0; k < kFileBufferBlocks; ++k) {
    if (holdsWhole(k, start - blockBytes())) behind = k;
    if (k != current_ && holdsWhole(k, start - 2 * blockBytes())) passed = k;
  }
  if (behind < 0) return -1;
  // The file's first block, which holds its header, stays while the pass
  // goes back to it after reading the block behind.
  if (passed >= 0 && start == 2 * blockBytes() && lastUse_[passed] > lastUse_[behind]) return -1;
  return passed;
}

void file_handle::takeBlock(int32_t preferred) {
  int32_t taken = current_;
  if (preferred >= 0 && preferred != current_) {
    taken = preferred;
  } else if (heldBlocks() > 1) {
    taken = current_ == 0 ? 1 : 0;
    for (int32_t k = 0; k < heldBlocks(); ++k) {
      if (k != current_ && lastUse_[k] < lastUse_[taken]) taken = k;
    }
  }
  if (taken == current_) {
    writeBuffer();
  } else {
    // The block in use stays as it is, held beside the others.
    heldStart_[current_] = bufferStart_;
    heldBytes_[current_] = bufferBytes_;
    heldDirtyFrom_[current_] = dirtyFrom_;
    heldDirtyTo_[current_] = dirtyTo_;
    writeHeld(taken);
    current_ = taken;
  }
  heldBytes_[current_] = 0;
  heldDirtyFrom_[current_] = heldDirtyTo_[current_] = 0;
  bufferBytes_ = 0;
  dirtyFrom_ = dirtyTo_ = 0;
  lastUse_[current_] = ++useClock_;
}

void file_handle::forgetHeld(int64_t from, int64_t to) {
  for (int32_t k = 0; k < kFileBufferBlocks; ++k) {
    if (k != current_ && heldBytes_[k] > 0 && heldStart_[k] < to && from < heldStart_[k] + heldBytes_[k]) {
      writeHeld(k);
      heldBytes_[k] = 0;
    }
  }
}

bool file_handle::fillAt(int64_t position) {
  if (useHeld(position, false)) return true;
  const int64_t start = position - position % blockBytes();
  takeBlock(passedBlock(start));
  // What another block holds of these bytes, written, goes out first; it
  // then holds them no more.
  forgetHeld(start, start + blockBytes());
  bufferStart_ = start;
  int64_t got = platform::readAt(descriptor_, block(), blockBytes(), start);
  if (got < 0) ioFailed();
  if (ownBytes_ && got < blockBytes()) {
    // Past what the system holds the file may go on in memory, in zeros.
    const int64_t end = std::min<int64_t>(file_length() - start, blockBytes());
    if (end > got) {
      std::memset(block() + got, 0, static_cast<size_t>(end - got));
      got = end;
    }
  }
  bufferBytes_ = static_cast<int32_t>(got);
  return bufferedAt(position) > 0;
}

int file_handle::nextByte() {
  if (bufferedAt(position_) == 0 && !fillAt(position_)) return -1;
  const auto c = static_cast<unsigned char>(block()[position_ - bufferStart_]);
  ++position_;
  return c;
}

int32_t file_handle::read_chars(void* buffer, int32_t n) {
  activeSubfile_ = nullptr;
  if (n <= 0) return 0;
  auto* out = static_cast<char*>(buffer);
  int32_t done = 0;
  while (done < n) {
    int32_t here = bufferedAt(position_);
    if (here == 0 && useHeld(position_, false)) here = bufferedAt(position_);
    if (here == 0) {
      // Bytes written further on, not yet in the file, leave the file short
      // of those before them, which read as zeros: they go out first (a
      // writer that holds its bytes reads through its blocks instead).
      if (!ownBytes_ && writtenPast(position_)) writeAll();
      if (n - done >= blockBytes() && !ownBytes_) {
        // A long read goes straight to the caller, the buffers' written
        // bytes of it first out to the file (a writer that holds its
        // bytes reads through its blocks, which know how far it grew).
        writeOverlapping(position_, position_ + (n - done));
        const int64_t got = platform::readAt(descriptor_, out + done, n - done, position_);
        if (got < 0) ioFailed();
        // Bytes the buffer holds are the file's as well: the read saw them.
        position_ += got;
        done += static_cast<int32_t>(got);
        break;
      }
      if (!fillAt(position_)) break;
      here = bufferedAt(position_);
    }
    const int32_t part = std::min(here, n - done);
    std::memcpy(out + done, block() + (position_ - bufferStart_), static_cast<size_t>(part));
    position_ += part;
    done += part;
  }
  return done;
}

const char* file_handle::heldBytes(int64_t position, int32_t n) {
  if (position >= bufferStart_ && position + n <= bufferStart_ + bufferBytes_)
    return block() + (position - bufferStart_);
  // The block that held the last bytes found outside the one in use is
  // asked first: a pass that reads a table's block between others finds it.
  int32_t k = lastHeld_;
  if (!holdsWhole(k, position, n)) {
    for (k = 0; k < kFileBufferBlocks && !holdsWhole(k, position, n); ++k) {
    }
    if (k == kFileBufferBlocks) return nullptr;
    lastHeld_ = k;
  }
  return usedHeld(k, position);
}

void file_handle::read_block(void* buffer, int32_t n) {
  // Bytes one block holds whole are copied straight, as read_chars would
  // copy them, without making that block the one in use.
  if (n > 0) {
    if (const char* held = heldBytes(position_, n)) {
      activeSubfile_ = nullptr;
      std::memcpy(buffer, held, static_cast<size_t>(n));
      position_ += n;
      return;
    }
  }
  if (n < 0) ioFailed();
  if (n == 0) {
    activeSubfile_ = nullptr;
    return;
  }
  if (read_chars(buffer, n) != n) ioFailed();
}

void file_handle::skip(int32_t n) {
  char buffer[kChunk];
  while (n > 0) {
    const int32_t part = std::min(n, kChunk);
    read_block(buffer, part);
    n -= part;
  }
}

bool file_handle::has_more() {
  activeSubfile_ = nullptr;
  return bufferedAt(position_) > 0 || fillAt(position_);
}

uint32_t file_handle::read_ulong() {
  unsigned char b[4];
  read_block(b, 4);
  return stored_word(b, byte_order());
}

int32_t file_handle::read_long() { return static_cast<int32_t>(read_ulong()); }

int32_t file_handle::read_line(char* buffer, int32_t capacity) {
  activeSubfile_ = nullptr;
  if (capacity <= 0) return 0;
  int32_t n = 0;
  while (n < capacity - 1) {
    const int c = nextByte();
    if (c < 0) break;
    buffer[n++] = static_cast<char>(c);
    if (c == '\n') break;
  }
  buffer[n] = '\0';
  return n;
}

void file_handle::write(const void* buffer, int32_t n) {
  activeSubfile_ = nullptr;
  requireWritable();
  if (n < 0) ioFailed();
  ++changes_;
  const auto* in = static_cast<const char*>(buffer);
  int32_t done = 0;
  while (done < n) {
    // Bytes go into the buffer where they follow on from what it holds.
    const bool follows = position_ >= bufferStart_ &&
                         position_ <= bufferStart_ + bufferBytes_ && position_ < bufferStart_ + blockBytes();
    if (!follows && !useHeld(position_, true)) {
      if (n - done >= blockBytes()) {
        // The blocks may hold some of these bytes as they were.
        writeBuffer();
        bufferBytes_ = 0;
        forgetHeld(position_, position_ + (n - done));
        errno = 0;
        systemLength_ = -1;
        if (platform::writeAt(descriptor_, in + done, n - done, position_) != n - done) writeFailed(errno);
        position_ += n - done;
        return;
      }
      // A writer that holds its bytes reads the block the bytes fall in
      // first, so that the writes to it gather there; elsewhere, and past
      // the end of the file, the block begins at the bytes.
      if (ownBytes_) (void)fillAt(position_);
      if (!ownBytes_ || position_ > bufferStart_ + bufferBytes_) {
        takeBlock();
        bufferStart_ = position_;
      }
    }
    const auto at = static_cast<int32_t>(position_ - bufferStart_);
    const int32_t part = std::min(blockBytes() - at, n - done);
    // Other blocks that hold these bytes hold them as they were.
    forgetHeld(position_, position_ + part);
    std::memcpy(block() + at, in + done, static_cast<size_t>(part));
    if (dirtyTo_ <= dirtyFrom_) {
      dirtyFrom_ = at;
      dirtyTo_ = at + part;
    } else {
      dirtyFrom_ = std::min(dirtyFrom_, at);
      dirtyTo_ = std::max(dirtyTo_, at + part);
    }
    bufferBytes_ = std::max(bufferBytes_, at + part);
    position_ += part;
    done += part;
  }
}

void file_handle::write_line(const counted_string& text) { write_line(text.text(), text.length()); }

void file_handle::seek(int64_t position) {
  activeSubfile_ = nullptr;
  if (position < 0) throw db_exception(kErrorSeekFailed, name_);
  position_ = position;
}

void file_handle::seek_from(int32_t offset, int32_t origin) {
  activeSubfile_ = nullptr;
  int64_t target = offset;
  if (origin == kSeekFromCurrent) target += position_;
  if (origin == kSeekFromEnd) target += file_length();
  if (target < 0) throw db_exception(kErrorSeekFailed, name_);
  position_ = target;
}

int64_t file_handle::tell() { return position_; }

int64_t file_handle::systemLength() {
  if (systemLength_ >= 0) return systemLength_;
  const int64_t length = platform::descriptorSize(descriptor_);
  if (ownBytes_ && length >= 0) systemLength_ = length;
  return length;
}

int64_t file_handle::file_length() {
  // Bytes written past the system's end count, still in the buffer.
  int64_t length = systemLength();
  if (length < 0) ioFailed();
  if (dirtyTo_ > dirtyFrom_) length = std::max(length, bufferStart_ + dirtyTo_);
  for (int32_t k = 0; k < kFileBufferBlocks; ++k) {
    if (k != current_ && heldDirtyTo_[k] > heldDirtyFrom_[k]) length = std::max(length, heldStart_[k] + heldDirtyTo_[k]);
  }
  return std::max(length, grownLength_);
}

void file_handle::grow_to(int64_t length) {
  activeSubfile_ = nullptr;
  requireWritable();
  ++changes_;
  if (ownBytes_) {
    // The system is given the length at the next flush; the blocks that
    // end at the old end go on in zeros.
    const int64_t old = file_length();
    position_ = old;
    if (length <= old) return;
    growBlocks(old, length);
    grownLength_ = length;
    position_ = length;
    return;
  }
  writeBuffer();
  const int64_t old = platform::descriptorSize(descriptor_);
  if (old < 0) ioFailed();
  position_ = old;
  if (length <= old) return;
  // Extending the length reads as zeros without writing them, so a file
  // that grows by gigabytes stays sparse.
  if (!platform::truncateDescriptor(descriptor_, length)) {
    (void)platform::truncateDescriptor(descriptor_, old);
    throw db_exception(kErrorDiskFull, name_);
  }
  position_ = length;
}

void file_handle::set_length(int64_t length) {
  activeSubfile_ = nullptr;
  requireWritable();
  ++changes_;
  writeAll();
  // A file of that length already is left alone: cutting it to its own
  // length would still cost the file system an update of its times.
  if (length >= 0 && platform::descriptorSize(descriptor_) == length) return;
  systemLength_ = -1;
  errno = 0;
  if (length < 0 || !platform::truncateDescriptor(descriptor_, length)) writeFailed(errno);
  // What the blocks held past the new end is gone.
  forgetHeld(length, INT64_MAX);
  if (bufferStart_ + bufferBytes_ > length) bufferBytes_ = static_cast<int32_t>(std::max<int64_t>(length - bufferStart_, 0));
}

void file_handle::flush() { writeAll(); }

void file_handle::sync() {
  writeAll();
  errno = 0;
  if (!platform::syncFile(file_)) writeFailed(errno);
}

void file_handle::discard_buffer() {
  activeSubfile_ = nullptr;
  ++changes_;
  dirtyFrom_ = dirtyTo_ = 0;
  bufferBytes_ = 0;
  heldBytes_.fill(0);
  heldDirtyFrom_.fill(0);
  heldDirtyTo_.fill(0);
  grownLength_ = 0;
  systemLength_ = -1;
  position_ = 0;
}

void file_handle::hold_own_bytes(bool hold) {
  if (hold == ownBytes_ || !writable_) return;
  if (!hold) {
    writeAll();
    for (int32_t k = 0; k < kFileBufferBlocks; ++k) {
      if (k != current_) heldBytes_[k] = 0;
    }
  }
  ownBytes_ = hold;
  systemLength_ = -1;
}

void file_handle::verify_bytes(const void* expected, int32_t n) {
  if (n > 0) {
    if (const char* held = heldBytes(position_, n)) {
      activeSubfile_ = nullptr;
      position_ += n;
      if (std::memcmp(held, expected, static_cast<size_t>(n)) != 0) throw file_verify_failed(name_);
      return;
    }
  }
  const auto* wanted = static_cast<const unsigned char*>(expected);
  unsigned char buffer[kChunk];
  for (int32_t done = 0; done < n;) {
    const int32_t part = std::min(n - done, kChunk);
    read_block(buffer, part);
    if (std::memcmp(buffer, wanted + done, static_cast<size_t>(part)) != 0) throw file_verify_failed(name_);
    done += part;
  }
}

void file_handle::verify_long(int32_t expected) {
  if (read_long() != expected) throw file_verify_failed(name_);
}

void file_handle::write_zeros(int64_t count) {
  static const char zeros[kChunk] = {};
  while (count > 0) {
    const auto part = static_cast<int32_t>(std::min<int64_t>(count, kChunk));
    write(zeros, part);
    count -= part;
  }
  flush();
}

int64_t file_handle::read_position(int64_t unit) { return position_of_word(read_ulong(), unit); }

void file_handle::write_position(int64_t position, int64_t unit) {
  write_ulong(position < 0 ? 0xFFFFFFFFu : static_cast<uint32_t>(position / unit));
}

// Windows.

subfile_handle::subfile_handle(file_handle& parent, int64_t base, int32_t length, bool writable)
    : parent_(&parent), writable_(writable), base_(base), length_(std::max(length, 0)) {
  set_byte_order(parent.byte_order());
  if (writable && !parent.is_writable()) throw db_exception(kErrorReadWriteMode, parent.file_name());
  parent.seek(base);
  next_ = parent.subfiles_;
  parent.subfiles_ = this;
  ++parent.subfileCount_;
  parent.activeSubfile_ = this;
}

subfile_handle::~subfile_handle() {
  if (parent_ == nullptr) return;
  for (subfile_handle** link = &parent_->subfiles_; *link != nullptr; link = &(*link)->next_) {
    if (*link == this) {
      *link = next_;
      --parent_->subfileCount_;
      break;
    }
  }
  if (parent_->activeSubfile_ == this) parent_->activeSubfile_ = nullptr;
}

void subfile_handle::move_to(int64_t base, int32_t length) {
  assert(!writable_ && "only a read-only window moves");
  file_handle& file = parent();
  base_ = base;
  length_ = std::max(length, 0);
  position_ = 0;
  highWater_ = 0;
  failed_ = false;
  file.seek(base);
  file.activeSubfile_ = this;
}

file_handle& subfile_handle::parent() {
  // The file went before its window.
  if (parent_ == nullptr) throw file_io_failed(counted_string("closed file"));
  return *parent_;
}

counted_string subfile_handle::stream_name() const {
  return parent_ != nullptr ? parent_->file_name() : counted_string("closed file");
}

void subfile_handle::checkRoom(int64_t size) {
  if (size < 0 || position_ + size > length_) {
    failed_ = true;
    throw file_bounds_violation(stream_name());
  }
}

void subfile_handle::activate() {
  file_handle& file = parent();
  if (file.activeSubfile_ != this) file.seek(base_ + position_);
}

void subfile_handle::advance(int32_t size) {
  position_ += size;
  highWater_ = std::max(highWater_, position_);
  parent_->activeSubfile_ = this;
}

int32_t subfile_handle::read_chars(void* buffer, int32_t n) {
  const int32_t part = std::clamp(n, 0, length_ - position_);
  activate();
  parent_->read_block(buffer, part);
  advance(part);
  return part;
}

void subfile_handle::read_block(void* buffer, int32_t n) {
  checkRoom(n);
  activate();
  parent_->read_block(buffer, n);
  advance(n);
}

void subfile_handle::skip(int32_t n) {
  checkRoom(n);
  activate();
  parent_->skip(n);
  advance(n);
}

bool subfile_handle::has_more() { return position_ < (writable_ ? highWater_ : length_); }

int32_t subfile_handle::read_line(char* buffer, int32_t capacity) {
  const int32_t cut = std::min(capacity, length_ - position_ + 1);
  if (cut <= 0) return 0;
  activate();
  const int32_t got = parent_->read_line(buffer, cut);
  advance(got);
  return got;
}

void subfile_handle::write(const void* buffer, int32_t n) {
  checkRoom(n);
  activate();
  parent_->write(buffer, n);
  advance(n);
}

void subfile_handle::write_line(const char* text, int32_t n) { write(text, n); }

void subfile_handle::write_filler(int32_t n) {
  checkRoom(n);
  activate();
  parent_->write_zeros(n);
  advance(n);
}

void subfile_handle::seek(int64_t position) {
  if (position < 0 || position > kMaxWindowPosition) throw db_exception(kErrorSeekFailed, stream_name());
  seek_from(static_cast<int32_t>(position), kSeekFromStart);
}

void subfile_handle::seek_from(int32_t offset, int32_t origin) {
  int64_t target = base_ + offset;
  if (origin == kSeekFromCurrent) target += position_;
  if (origin == kSeekFromEnd) target += writable_ ? highWater_ : length_;
  if (target < base_ || target > base_ + length_) {
    failed_ = true;
    throw file_bounds_violation(stream_name());
  }
  parent().seek(target);
  position_ = static_cast<int32_t>(target - base_);
  parent_->activeSubfile_ = this;
}

}  // namespace tamrix
