#pragma once
// Files on disk as streams, and windows onto byte ranges of them.
//
// A file_handle is open from its construction to its destruction. Names may
// separate folders with '/' or '\'; the name as given is the argument of
// every error the file raises. Sharing between openers, in this process and
// in others: a writer holds the file exclusively, a reader shares it with
// other readers. An open that another holder refuses is tried again every
// 250 ms until the wait time has passed, then fails with 102.
//
// Reads and writes go through a buffer of the file's own over its
// descriptor, at explicit positions: a move costs no call to the system,
// and bytes read or written near the last ones come from the buffer. What
// is written reaches the system when the buffer moves elsewhere, at flush,
// sync, a change of length and when the file closes. A writer that holds
// its bytes as its own (hold_own_bytes) keeps several blocks written and
// its growth in memory, until they are pushed out or it flushes. The C
// library's stream only holds the descriptor and the lock.

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <memory>

#include "runtime/common/byte_stream.h"
#include "runtime/common/stream_errors.h"

namespace tamrix {

// Open modes of file_handle.
inline constexpr int32_t kOpenExisting = 0;
inline constexpr int32_t kCreateNew = 1;
inline constexpr int32_t kOpenOrCreate = 2;
inline constexpr int32_t kCreateOrTruncate = 3;

// The bytes of a block of a file's buffer, which is read a block at a
// time, and the blocks the buffer of a file open for reading holds. A file
// open for reading, which no one changes while it is open, takes blocks
// four times as large: a pass over it takes a quarter of the reads.
inline constexpr int32_t kFileBufferBytes = 4096;
inline constexpr int32_t kReadBufferBytes = 4 * kFileBufferBytes;
inline constexpr int32_t kFileBufferBlocks = 8;
// The buffers of files closed after reading that are kept for the next
// files opened to read, so that a database opened again and again reads
// into memory it touched before; those kept are freed at the end.
inline constexpr int32_t kKeptReadBuffers = 4;

// The interval at which a refused open is tried again.
inline constexpr int32_t kSharingRetryMilliseconds = 250;

class subfile_handle;

// Opens a file as file_handle does (see the header comment): the C library's
// stream, locked for sharing, emptied in mode 3 once the sharing is granted.
// Raises 100-106, 109 or 117 when it cannot; the caller closes the stream.
[[nodiscard]] std::FILE* openSharedStreamFile(const counted_string& name, int32_t mode, bool writable,
                                              int32_t wait_milliseconds);

// A file on disk as a stream.
class file_handle : public resizeable_stream {
 public:
  using io_failed = file_io_failed;
  using verify_failed = file_verify_failed;

  // Opens the file (see the header comment); raises 100-106, 109 or 117 when
  // it cannot. Creating modes without `writable` create the file and then
  // only read it. Mode 3 empties the file once the sharing is granted.
  file_handle(const counted_string& name, int32_t mode, bool writable, int32_t wait_milliseconds,
              int32_t byte_order = kLittleEndian);
  ~file_handle() override;
  file_handle(const file_handle&) = delete;
  file_handle& operator=(const file_handle&) = delete;

  // Raises 103 only when the system reports an error.
  int32_t read_chars(void* buffer, int32_t n) override;
  void read_block(void* buffer, int32_t n) override;
  void skip(int32_t n) override;
  bool has_more() override;
  // The line feed is stored; the end of the file gives an empty text and 0.
  int32_t read_line(char* buffer, int32_t capacity) override;
  // Words in the file's byte order, decoded where the buffer holds them.
  int32_t read_long() override;
  uint32_t read_ulong() override;

  void write(const void* buffer, int32_t n) override;
  using writeable_stream::write_line;
  void write_line(const counted_string& text);

  void seek(int64_t position) override;
  void seek_from(int32_t offset, int32_t origin) override;
  int64_t tell() override;
  // Zero bytes up to `length`, written by extending the file, so large
  // growth stays sparse; on failure the file is cut back to its old length
  // and 113 is raised. A length at or below the current one only moves to
  // the end.
  void grow_to(int64_t length) override;
  void set_length(int64_t length) override;

  counted_string stream_name() const override { return name_; }

  // Flushes the library's buffer; 103 on failure, 113 when the disk is full
  // (as for every write, and a seek that writes the buffer out).
  void flush();
  // Flushes, then waits until the system has the bytes on the disk, so that
  // what is written afterwards cannot reach the disk before them; 103 on
  // failure.
  void sync();
  // Drops what the library's buffer holds, written or read ahead, without
  // writing it: for a file whose bytes were restored beneath it.
  void discard_buffer();
  // A writer that holds its file's bytes as its own (no one writes the file
  // beneath it until it lets go, and what it wrote need not reach the
  // system before a flush) keeps every block of its buffer, written ones
  // too, as a reader does; letting go writes them out and keeps one.
  void hold_own_bytes(bool hold);
  [[nodiscard]] bool holds_own_bytes() const { return ownBytes_; }
  // What was written reaches the system now, unless the file holds its
  // bytes as its own: then it stays in the buffer until a flush.
  void settle() {
    if (!ownBytes_) flush();
  }
  // Reads n bytes and compares them: 103 when short, 108 when different.
  void verify_bytes(const void* expected, int32_t n);
  void verify_long(int32_t expected);
  // `count` zero bytes at the position, then a flush.
  void write_zeros(int64_t count);
  // A stored 32-bit position word: all ones is -1, else word x unit.
  int64_t read_position(int64_t unit);
  [[nodiscard]] static int64_t position_of_word(uint32_t word, int64_t unit) {
    return word == 0xFFFFFFFFu ? -1 : static_cast<int64_t>(word) * unit;
  }
  void write_position(int64_t position, int64_t unit);

  // The file's length; the position is kept.
  int64_t file_length();
  // A count that moves on with every change of the file's bytes or length
  // through this handle and whenever its buffer is discarded (bytes put
  // back beneath it): what a reader kept of the bytes is still theirs
  // while the count stays where it was.
  [[nodiscard]] uint64_t change_count() const { return changes_; }
  // The n bytes at `position` where one of the file's blocks holds them
  // whole, as read_block would copy them, without moving the position; null
  // where none does or n is not positive. They last until the file is next
  // used.
  [[nodiscard]] const char* held_bytes(int64_t position, int32_t n) {
    if (n <= 0) return nullptr;
    // The block in use and the one that last held bytes outside it are
    // asked here: a pass finds most of its bytes in one and its slot pages
    // in the other.
    if (position >= bufferStart_ && position + n <= bufferStart_ + bufferBytes_)
      return block() + (position - bufferStart_);
    if (holdsWhole(lastHeld_, position, n)) return usedHeld(lastHeld_, position);
    return heldBytes(position, n);
  }
  const counted_string& file_name() const { return name_; }
  bool is_writable() const { return writable_; }

 private:
  friend class subfile_handle;

  void requireWritable() const;
  [[noreturn]] void ioFailed() const;
  [[noreturn]] void writeFailed(int error) const;
  // The buffer's bytes at the position; 0 when the position lies outside.
  [[nodiscard]] int32_t bufferedAt(int64_t position) const;
  // The n bytes at the position where one block holds them all, the one in
  // use or a held one (which counts as used now, staying where it is);
  // null when none does. n is positive.
  [[nodiscard]] const char* heldBytes(int64_t position, int32_t n);
  // Whether block k, not the one in use, holds the n bytes at `position`.
  [[nodiscard]] bool holdsWhole(int32_t k, int64_t position, int32_t n) const {
    return k != current_ && heldBytes_[k] != 0 && position >= heldStart_[k] &&
           position + n <= heldStart_[k] + heldBytes_[k];
  }
  // The bytes at `position` in block k, which holds them, now its last used.
  [[nodiscard]] const char* usedHeld(int32_t k, int64_t position) {
    lastUse_[k] = ++useClock_;
    return slot(k) + (position - heldStart_[k]);
  }
  // The length the system holds (kept while the file holds its bytes).
  int64_t systemLength();
  // The system was given bytes up to `end`.
  void wroteTo(int64_t end) {
    if (systemLength_ >= 0) systemLength_ = std::max(systemLength_, end);
  }
  // Writes out what the block in use holds that the file does not yet.
  void writeBuffer();
  // The same for the held block k, and for every block.
  void writeHeld(int32_t k);
  void writeAll();
  // Blocks that hold written bytes of [from, to) write them out.
  void writeOverlapping(int64_t from, int64_t to);
  // Whether a block holds written bytes that end past `position`.
  [[nodiscard]] bool writtenPast(int64_t position) const;
  // The blocks that end at `end` hold zeros on to `length` (or to the end
  // of the block).
  void growBlocks(int64_t end, int64_t length);
  // Makes a held block that holds the position (or, for a write, that the
  // position follows on from) the one in use; false when none does.
  bool useHeld(int64_t position, bool writing);
  // Makes the block that holds the position the one in use, reading it
  // into the block used longest ago when no block holds it (or, for a
  // reader passing forward, into the block it passed: see passedBlock);
  // false at the end of the file.
  bool fillAt(int64_t position);
  // For a file open for reading, the block that holds the whole block two
  // before the one that begins at `start` while another holds the whole
  // block just before it: a reader that moves forward through the file
  // reads each block into the one it passed, so that the block just behind
  // stays for reads that reach back across its start, and the others keep
  // what it goes back to (a file's header, its slot pages) without the
  // pass walking through all of them; the file's first block is passed
  // only when the pass did not go back to it after the block behind was
  // read. -1 when there is none.
  [[nodiscard]] int32_t passedBlock(int64_t start) const;
  // Another block becomes the one in use, empty: `preferred` where it is
  // another block than the one in use, else the block used longest ago;
  // the one in use is held (written out first when it is the only block),
  // and what the block taken held written goes out.
  void takeBlock(int32_t preferred = -1);
  // Blocks other than the one in use forget what they held of [from, to),
  // writing out what they held written first: no two blocks hold the same
  // byte.
  void forgetHeld(int64_t from, int64_t to);
  // The blocks in use: one for a file open for writing, whose bytes may be
  // put back beneath it (what its reads then find is the file's), all for
  // one open for reading, which no one writes while it is open, and for a
  // writer that holds its bytes as its own.
  [[nodiscard]] int32_t heldBlocks() const { return writable_ && !ownBytes_ ? 1 : kFileBufferBlocks; }
  [[nodiscard]] int32_t blockBytes() const { return blockBytes_; }
  [[nodiscard]] char* slot(int32_t k) { return buffer_.get() + static_cast<size_t>(k) * blockBytes(); }
  [[nodiscard]] char* block() { return slot(current_); }
  // The next byte, or -1 at the end of the file.
  int nextByte();

  counted_string name_;
  std::FILE* file_ = nullptr;
  int descriptor_ = -1;
  bool writable_ = false;
  // The position of the next read or write.
  int64_t position_ = 0;
  // The block in use holds the file's bytes [bufferStart_, bufferStart_ +
  // bufferBytes_), as the file has them or as written since; the bytes
  // [dirtyFrom_, dirtyTo_) of it are not yet written out. The other blocks
  // hold bytes as the file has them (or as written since, for a writer that
  // holds its bytes as its own), block k those from heldStart_[k] on
  // (heldBytes_[k] of them), until a write, a cut or a discard forgets them.
  std::unique_ptr<char[]> buffer_;
  int32_t current_ = 0;
  // The bytes of each block: fewer for a file open for writing.
  int32_t blockBytes_ = kReadBufferBytes;
  std::array<int64_t, kFileBufferBlocks> heldStart_{};
  std::array<int32_t, kFileBufferBlocks> heldBytes_{};
  // The bytes of a held block not yet written out (a writer that holds its
  // bytes as its own only), and when each block was last in use.
  std::array<int32_t, kFileBufferBlocks> heldDirtyFrom_{};
  std::array<int32_t, kFileBufferBlocks> heldDirtyTo_{};
  std::array<uint64_t, kFileBufferBlocks> lastUse_{};
  uint64_t useClock_ = 0;
  // The block heldBytes last found bytes in, other than the one in use.
  int32_t lastHeld_ = 0;
  bool ownBytes_ = false;
  uint64_t changes_ = 0;
  // A writer that holds its bytes grows the file in memory: the length the
  // system is given at the next flush (0: none), zeros beyond what the
  // system holds.
  int64_t grownLength_ = 0;
  // The length the system holds, kept while the file holds its bytes as its
  // own, when only its own writes and cuts change it (-1: to be asked).
  int64_t systemLength_ = -1;
  int64_t bufferStart_ = 0;
  int32_t bufferBytes_ = 0;
  int32_t dirtyFrom_ = 0;
  int32_t dirtyTo_ = 0;
  // The window that positioned the file last; any other use forgets it.
  subfile_handle* activeSubfile_ = nullptr;
  subfile_handle* subfiles_ = nullptr;
  int32_t subfileCount_ = 0;
  bool open_ = false;
};

// A window onto `length` bytes of a file from `base`. Accesses outside the
// window raise 111 and mark the window failed; several windows on one file
// interleave safely, the file being positioned only when the window in use
// changes. Windows must go before their file.
class subfile_handle : public seekable_stream {
 public:
  using bounds_violation = file_bounds_violation;

  // A writable window on a file that is not writable raises 107.
  subfile_handle(file_handle& parent, int64_t base, int32_t length, bool writable);
  // Moves a read-only window onto `length` bytes from `base`, standing as
  // a window made there would.
  void move_to(int64_t base, int32_t length);
  ~subfile_handle() override;
  subfile_handle(const subfile_handle&) = delete;
  subfile_handle& operator=(const subfile_handle&) = delete;

  // Clamped to the window.
  int32_t read_chars(void* buffer, int32_t n) override;
  void read_block(void* buffer, int32_t n) override;
  void skip(int32_t n) override;
  // Writable: before the highest position reached; else before the length.
  bool has_more() override;
  // Clamped to the window.
  int32_t read_line(char* buffer, int32_t capacity) override;
  void write(const void* buffer, int32_t n) override;
  using writeable_stream::write_line;
  // The bytes alone.
  void write_line(const char* text, int32_t n) override;
  // Zero bytes, then a flush of the file.
  void write_filler(int32_t n) override;

  void seek(int64_t position) override;
  // From the start, the position or the end: the length for a read-only
  // window, the highest position reached for a writable one.
  void seek_from(int32_t offset, int32_t origin) override;
  int64_t tell() override { return position_; }

  counted_string stream_name() const override;

  bool failed() const { return failed_; }
  int32_t high_water_mark() const { return highWater_; }
  // Where the window begins in its file, and its length.
  int64_t base() const { return base_; }
  int32_t length() const { return length_; }

 private:
  friend class file_handle;

  file_handle& parent();
  // Raises 111 unless `size` more bytes fit in the window.
  void checkRoom(int64_t size);
  // Positions the file for this window unless it did so last.
  void activate();
  void advance(int32_t size);

  file_handle* parent_;
  subfile_handle* next_ = nullptr;
  bool failed_ = false;
  bool writable_ = false;
  int64_t base_ = 0;
  int32_t length_ = 0;
  int32_t position_ = 0;
  int32_t highWater_ = 0;
};

}  // namespace tamrix
