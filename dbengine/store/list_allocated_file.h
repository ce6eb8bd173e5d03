#pragma once
// Files whose space is handed out in blocks of any size and reused after it
// is freed: a block allocator with boundary tags and one circular doubly
// linked list of free blocks, over an area of a file that begins behind a
// 20-byte control header at a base offset. Everything before the base
// belongs to the subclass.
//
// The area is a sequence of blocks without gaps, each a multiple of 16
// bytes: a leading and a trailing size tag (positive when allocated,
// negative when free) around the data; a free block keeps the next and
// previous free block in its first two data words. Positions in memory are
// 64-bit; in the file they are 32-bit words scaled by the unit (1 or 16),
// which the allocator finds from the file's length on opening.
//
// Every tag and link read from the file is checked against the area before
// it is followed: a damaged file raises 108 (or 115 on opening), never
// leads a walk astray.

#include <chrono>
#include <cstdint>
#include <unordered_map>
#include <utility>
#include <vector>

#include "dbengine/store/rollback_journal.h"

namespace tamrix {

// The block allocator with boundary tags over a file's area.
class list_allocator_64 {
 public:
  virtual ~list_allocator_64() = default;

  // The 32-bit word at an area position.
  virtual uint32_t read_word(int64_t position) = 0;
  virtual void write_word(int64_t position, uint32_t word) = 0;
  // Copies `count` bytes from one area position to another (destination
  // below the source, or apart from it).
  virtual void move_bytes(int64_t destination, int64_t source, int64_t count) = 0;
  // `size` more bytes of area at its end; false when the area may not grow.
  virtual bool extend_area(int64_t size, int64_t& start) = 0;
  // The area ends at `new_end`.
  virtual void truncate_area(int64_t new_end) = 0;
  // A block's data moved: every reference to the old position must now name
  // the new one.
  virtual void block_moved(int64_t old_data_position, int64_t new_data_position) = 0;
  // A tag or link that cannot be: raises the owner's error.
  [[noreturn]] virtual void structure_damaged() = 0;

  // Empty area, no free block, unit 1.
  void reset_allocator();
  void set_unit(int64_t unit) { unit_ = unit; }
  // A block for n data bytes: its data position, or false when no free block
  // fits and the area may not grow.
  [[nodiscard]] bool allocate(int64_t n, int64_t& data_position);
  // Frees the block whose data begins at the position, joining free
  // neighbours; returns the freed block's size.
  int64_t release(int64_t data_position);
  // Data positions of the blocks in area order, free and allocated alike;
  // -1 past the last.
  int64_t first_block();
  int64_t next_block(int64_t data_position);
  // True when tags, counts, sizes and the free list agree.
  [[nodiscard]] bool check_blocks();
  // Slides every allocated block towards the start and cuts the area.
  void pack();

  int64_t free_head() const { return head_; }
  int64_t area_end() const { return end_; }
  int64_t bytes_in_use() const { return inUse_; }
  int32_t allocated_count() const { return allocatedCount_; }
  int32_t free_count() const { return freeCount_; }
  int64_t unit() const { return unit_; }

  // The size of the block for n data bytes: n + 8 rounded up to 16.
  static int64_t block_size_for(int64_t n);

 protected:
  int64_t head_ = -1;
  int64_t end_ = 0;
  int64_t inUse_ = 0;
  int32_t allocatedCount_ = 0;
  int32_t freeCount_ = 0;
  int64_t unit_ = 1;

 private:
  // The tag of the block at p, checked: non-zero, a multiple of 16, inside
  // the area.
  int32_t tagAt(int64_t p);
  void writeTags(int64_t p, int32_t tag);
  int64_t readLink(int64_t p);
  void writeLink(int64_t p, int64_t target);
  // A free block of at least `size` bytes, next-fit from the head (which
  // is left at the block found); -1, the head unmoved, when none of the
  // probed blocks fits.
  int64_t findFreeBlock(int64_t size);
  void linkFreeBlock(int64_t p);
  void unlinkFreeBlock(int64_t p);
  // Lets the host show progress and stop the work (902) every half second.
  void pollStatus(const char* text);

  std::chrono::steady_clock::time_point lastPoll_{};
};

// A file whose space is handed out by the list allocator.
class list_allocated_file : public list_allocator_64, public journaled_file {
 public:
  // Opens the file (file_handle), then reads the control header at `base`
  // (mode 0, and mode 2 for a file that is not empty) or writes an empty one
  // (modes 1 and 3, and mode 2 for an empty file). A header that does not
  // fit the file's length raises 115.
  list_allocated_file(int64_t base, const counted_string& name, int32_t mode, bool writable,
                      int32_t wait_milliseconds);
  // Writes the header when the file is writable.
  ~list_allocated_file() override;

  // The file position of a new block's data; 118 when the file may not grow
  // that far.
  int64_t allocate_block(int64_t n);
  // Overwrites the block's bytes with "XXXX" and frees it; its size.
  int64_t free_block(int64_t file_position);
  int64_t first_block_position();
  int64_t next_block_position(int64_t file_position);
  // Head, end and bytes in use scaled by the unit, then the two counts; only
  // when something changed since the last write.
  void write_header();
  // The file's length and the blocks agree with the header.
  [[nodiscard]] bool check_allocation();
  // Reads the control header again, dropping what memory kept of it.
  void reload_header() { readHeader(); }
  // pack, with the header written on every way out.
  void pack_file();

  int64_t base() const { return base_; }
  // The file position of an area position.
  int64_t file_position(int64_t area_position) const { return base_ + kHeaderBytes + area_position; }

  // While the file holds its bytes as its own (no one writes it beneath
  // it), the words the allocator read and wrote are kept in memory: a
  // search of the free list reads its tags and links there, not in blocks
  // of the file its buffer must fetch. Every write, cut and rereading of
  // the header forgets those it may have changed.
  uint32_t read_word(int64_t position) override;
  void write_word(int64_t position, uint32_t word) override;
  void write(const void* buffer, int32_t n) override;
  void set_length(int64_t length) override;
  void move_bytes(int64_t destination, int64_t source, int64_t count) override;
  bool extend_area(int64_t size, int64_t& start) override;
  void truncate_area(int64_t new_end) override;
  [[noreturn]] void structure_damaged() override;

  static constexpr int64_t kHeaderBytes = 20;

 private:
  void createHeader();
  void readHeader();
  void scrubBlock(int64_t block);

  // Forgets the kept words of the file's bytes [from, to).
  void forgetWords(int64_t from, int64_t to);

  int64_t base_;
  bool dirty_ = false;
  // A word of the allocator's own is being written (write_word).
  bool writingWord_ = false;
  // The kept words (file position, word), by the 4096-byte page of the
  // file their first byte lies in: a lookup costs the same however many a
  // long change has kept, and a write forgets those of the pages it spans.
  using kept_words = std::vector<std::pair<int64_t, uint32_t>>;
  static constexpr int64_t kWordPageBytes = 4096;
  kept_words* keptPage(int64_t position);
  void forgetAllWords();
  std::unordered_map<int64_t, kept_words> words_;
};

}  // namespace tamrix
