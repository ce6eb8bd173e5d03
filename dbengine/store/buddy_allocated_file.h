#pragma once
// Files whose area is divided into blocks of power-of-two sizes: a request
// takes the smallest free block that fits, splitting larger ones, and a
// freed block merges with its free buddy. The area grows by pages of 4096
// bytes. The free lists live in memory while the file is open and are
// stored behind the area when it is closed, so a file that was not closed
// fails to open (108).
//
// Layout from the base B: marker 0xAAAAAAAA, the page count, five counters
// (requested, allocated, area, blocks, entries), a reserved word, the area,
// then the marker again, the number of node-table entries and the table
// (next index, value). Entries 0 to 24 head the spare chain and the free
// lists of orders 1 to 24; the value of a listed node is a block's area
// address.

#include <cstdint>
#include <vector>

#include "dbengine/store/rollback_journal.h"

namespace tamrix {

// The free lists of a buddy-allocated file.
struct buddy_lists {
  uint32_t requested = 0;
  uint32_t allocated = 0;
  uint32_t area = 0;
  uint32_t blocks = 0;
  uint32_t entries = 0;
  struct node {
    int32_t next;
    uint32_t value;
  };
  std::vector<node> nodes;
};

// A file whose area is handed out in power-of-two blocks.
class buddy_allocated_file : public journaled_file {
 public:
  static constexpr uint32_t kMarker = 0xAAAAAAAAu;
  static constexpr int64_t kPageBytes = 4096;
  static constexpr int32_t kHighestOrder = 24;
  // Merging stops here: the largest block and the largest request.
  static constexpr int32_t kLargestOrder = 23;
  static constexpr int64_t kLargestRequest = int64_t{1} << kLargestOrder;

  // Opens the file (file_handle, little-endian) and reads its lists (mode
  // 0), or writes a new header behind `base` zero bytes (other modes). A
  // marker or trailer that does not match, or a node table that names
  // blocks outside the area or lists a node twice, raises 108.
  buddy_allocated_file(int64_t base, const counted_string& name, int32_t mode, bool writable,
                       int32_t wait_milliseconds);
  // Stores the lists when the file is writable.
  ~buddy_allocated_file() override;

  // The file position of a block of at least n bytes (1 <= n <= 2^23;
  // larger requests raise 118).
  int64_t buddy_allocate(int64_t n);
  // Frees the block that a request of n bytes received at the position;
  // returns the block's size.
  int64_t buddy_free(int64_t file_position, int64_t n);
  // True, with its size, when a free block begins at the position.
  [[nodiscard]] bool buddy_free_block_size(int64_t file_position, int64_t& size) const;
  // True when the free and allocated blocks tile the area exactly.
  [[nodiscard]] bool walk_blocks(int32_t& allocated_count, int32_t& free_count);
  // The size of the allocated block that begins at the position.
  virtual int64_t allocated_block_size(int64_t file_position) = 0;

  // Writes the header and the lists behind the area and cuts the file there.
  void save_lists();
  // The lists are not stored when the file closes (its work is undone).
  void discard() { discarded_ = true; }
  // What the file keeps in memory between saves of its lists, so that a
  // held change can put it back with the bytes.
  struct memory_state {
    buddy_lists lists;
    int64_t pages;
  };
  [[nodiscard]] memory_state memory() const { return {lists_, pages_}; }
  void restore(const memory_state& state) {
    lists_ = state.lists;
    pages_ = state.pages;
  }

  const buddy_lists& lists() const { return lists_; }
  int64_t page_count() const { return pages_; }
  int64_t base() const { return base_; }
  // The order of a request: the power of two it takes, at least 1.
  static int32_t order_of(int64_t n);

 private:
  void readLists();
  void createHeader();
  int64_t areaStart() const { return base_ + 32; }
  int64_t areaBytes() const { return pages_ * kPageBytes; }
  // Takes a block of the order of n off the free lists; false when none.
  bool takeBlock(int64_t n, int64_t& address);
  int64_t returnBlock(int64_t n, int64_t address);
  void listBlock(int32_t order, int64_t address);
  bool unlistBlock(int32_t order, int64_t address);
  int32_t spareNode();

  int64_t base_;
  int64_t pages_ = 0;
  bool discarded_ = false;
  buddy_lists lists_;
};

}  // namespace tamrix
