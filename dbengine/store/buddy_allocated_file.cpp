/*
 * Hands out power-of-two blocks from a growing area of a file and keeps the free ones in chains
 * inside one node table. Opening either lays out an empty header or loads and checks the stored
 * lists. From then on allocating and freeing change only the table and the counters in memory,
 * apart from lengthening the file. save_lists, called directly or by the destructor, writes them
 * back where readLists expects them at the next opening. Allocation splits blocks, freeing merges
 * them, and a new page enters through the freeing path.
 */
#include "dbengine/store/buddy_allocated_file.h"

#include <algorithm>
#include <bit>
#include <vector>

namespace tamrix {
namespace {

constexpr int32_t kHeads = 25;
// With 25 heads, a new table starts with 15 spare nodes, entries 25 to 39.
constexpr int32_t kNewTableEntries = 40;
constexpr int32_t kEndOfChain = -1;
// Area addresses are stored in 32 bits.
constexpr int64_t kLargestArea = int64_t{1} << 32;

}  // namespace

// Subtracting 1 keeps exact powers in their own order: 4096 gives bit_width(4095) = 12, while 4097
// gives 13. Even a one-byte request has order 1 and takes 2 bytes.
int32_t buddy_allocated_file::order_of(int64_t n) {
  if (n <= 2) return 1;
  return std::bit_width(static_cast<uint64_t>(n - 1));
}

// The base class is constructed before the body runs, so the file's length can decide whether to
// create. When the body throws, the destructor does not run, so a file that readLists rejects does
// not get new lists written into it.
buddy_allocated_file::buddy_allocated_file(int64_t base, const counted_string& name, int32_t mode,
                                           bool writable, int32_t wait_milliseconds)
    : journaled_file(name, mode, writable, wait_milliseconds, kLittleEndian), base_(base) {
  bool create = mode == kCreateNew || mode == kCreateOrTruncate;
  if (mode == kOpenOrCreate) create = file_length() == 0;
  if (create) {
    createHeader();
  } else {
    readLists();
  }
}

buddy_allocated_file::~buddy_allocated_file() {
  if (!is_writable() || discarded_) return;
  try {
    save_lists();
  } catch (...) {
    // A destructor cannot report; the next opening finds the stale trailer.
  }
}

void buddy_allocated_file::createHeader() {
  lists_ = buddy_lists();
  lists_.nodes.assign(kNewTableEntries, {kEndOfChain, 0});
  lists_.nodes[0].next = kHeads;
  for (int32_t i = kHeads; i + 1 < kNewTableEntries; ++i) lists_.nodes[static_cast<size_t>(i)].next = i + 1;
  pages_ = 0;
  grow_to(base_);
  seek(base_);
  write_ulong(kMarker);
  for (int i = 0; i < 6; ++i) write_ulong(0);
  flush();
}

void buddy_allocated_file::readLists() {
  const int64_t length = file_length();
  const counted_string name = file_name();
  if (base_ < 0 || length < areaStart()) throw db_exception(kErrorVerifyFailed, name);
  seek(base_);
  verify_long(static_cast<int32_t>(kMarker));
  pages_ = read_ulong();
  lists_ = buddy_lists();
  lists_.requested = read_ulong();
  lists_.allocated = read_ulong();
  lists_.area = read_ulong();
  lists_.blocks = read_ulong();
  lists_.entries = read_ulong();
  // The page count alone fixes where the trailer must begin: with base 0 and two pages, at 32 +
  // 8192 = 8224.
  const int64_t trailer = areaStart() + areaBytes();
  if (areaBytes() >= kLargestArea || trailer + 8 > length) throw db_exception(kErrorVerifyFailed, name);
  seek(trailer);
  verify_long(static_cast<int32_t>(kMarker));
  const int64_t entries = read_ulong();
  // The table must end exactly where the file ends, which also bounds the count before memory is
  // taken for it.
  if (entries < kHeads || trailer + 8 + entries * 8 != length) throw db_exception(kErrorVerifyFailed, name);
  std::vector<int32_t> words(static_cast<size_t>(entries * 2));
  read_longs(words.data(), static_cast<int32_t>(words.size()));
  lists_.nodes.resize(static_cast<size_t>(entries));
  for (size_t i = 0; i < lists_.nodes.size(); ++i) {
    lists_.nodes[i] = {words[2 * i], static_cast<uint32_t>(words[2 * i + 1])};
  }
  // Every chain ends, no node is on two chains, and every listed block lies
  // inside the area at a multiple of its size.
  std::vector<bool> seen(lists_.nodes.size(), false);
  for (int32_t head = 0; head < kHeads; ++head) {
    for (int32_t i = lists_.nodes[static_cast<size_t>(head)].next; i != kEndOfChain;
         i = lists_.nodes[static_cast<size_t>(i)].next) {
      // An index below 25, negative ones included, would lead to a head or out of the table, and a
      // node seen before would mean a loop or a shared chain. The test precedes the use of the
      // node, so the walk ends on damaged links too.
      if (i < kHeads || i >= entries || seen[static_cast<size_t>(i)])
        throw db_exception(kErrorVerifyFailed, name);
      seen[static_cast<size_t>(i)] = true;
      // Spare nodes hold no block address in use, so their values go unchecked.
      if (head == 0) continue;
      const int64_t size = int64_t{1} << head;
      const int64_t address = lists_.nodes[static_cast<size_t>(i)].value;
      if (address % size != 0 || address + size > areaBytes()) throw db_exception(kErrorVerifyFailed, name);
    }
  }
}

int32_t buddy_allocated_file::spareNode() {
  if (lists_.nodes[0].next == kEndOfChain) {
    // 2c - 24 entries: the new ones become spare nodes.
    const auto count = static_cast<int32_t>(lists_.nodes.size());
    // A table of 40 entries grows to 56; nodes 40 to 55 are chained, and the last keeps the end
    // mark that resize gave it.
    const int32_t grown = 2 * count - (kHeads - 1);
    lists_.nodes.resize(static_cast<size_t>(grown), {kEndOfChain, 0});
    for (int32_t i = count; i + 1 < grown; ++i) lists_.nodes[static_cast<size_t>(i)].next = i + 1;
    lists_.nodes[0].next = count;
  }
  const int32_t node = lists_.nodes[0].next;
  lists_.nodes[0].next = lists_.nodes[static_cast<size_t>(node)].next;
  return node;
}

void buddy_allocated_file::listBlock(int32_t order, int64_t address) {
  // The node is fetched first because spareNode may resize the table and move its entries.
  const int32_t node = spareNode();
  lists_.nodes[static_cast<size_t>(node)] = {lists_.nodes[static_cast<size_t>(order)].next,
                                             static_cast<uint32_t>(address)};
  lists_.nodes[static_cast<size_t>(order)].next = node;
  ++lists_.entries;
}

bool buddy_allocated_file::unlistBlock(int32_t order, int64_t address) {
  // Heads are entries of the same table, so unlinking the first node of a chain works like
  // unlinking a later one.
  int32_t previous = order;
  for (int32_t i = lists_.nodes[static_cast<size_t>(order)].next; i != kEndOfChain;
       previous = i, i = lists_.nodes[static_cast<size_t>(i)].next) {
    if (lists_.nodes[static_cast<size_t>(i)].value != address) continue;
    lists_.nodes[static_cast<size_t>(previous)].next = lists_.nodes[static_cast<size_t>(i)].next;
    lists_.nodes[static_cast<size_t>(i)].next = lists_.nodes[0].next;
    lists_.nodes[0].next = i;
    --lists_.entries;
    return true;
  }
  return false;
}

// Searches upward from the request's own order for the first non-empty list. If only a 4096-byte
// block at 0 is free, a request of 100 bytes (order 7) lists the halves at 2048, 1024, 512, 256
// and 128 and takes address 0.
bool buddy_allocated_file::takeBlock(int64_t n, int64_t& address) {
  const int32_t order = order_of(n);
  int32_t j = order;
  while (j <= kHighestOrder && lists_.nodes[static_cast<size_t>(j)].next == kEndOfChain) ++j;
  if (j > kHighestOrder) return false;
  const int32_t node = lists_.nodes[static_cast<size_t>(j)].next;
  address = lists_.nodes[static_cast<size_t>(node)].value;
  (void)unlistBlock(j, address);
  // The lower half is kept and split further; each upper half is listed.
  while (j > order) {
    --j;
    // The address is a multiple of the block being split, so the XOR sets a clear bit and gives
    // the start of the upper half.
    listBlock(j, address ^ (int64_t{1} << j));
  }
  lists_.requested += static_cast<uint32_t>(n);
  lists_.allocated += uint32_t{1} << order;
  ++lists_.blocks;
  return true;
}

// Merges upward while the buddy of the same order is free. A 128-byte block at 128 with a free
// buddy at 0 becomes 256 bytes at 0, which then looks for its buddy at 256. The counters fall by n
// and its rounded size, so n must be the number that was allocated; the result is that rounded
// size, not the merged one.
int64_t buddy_allocated_file::returnBlock(int64_t n, int64_t address) {
  const int32_t order = order_of(n);
  int32_t k = order;
  while (k < kLargestOrder) {
    const int64_t buddy = address ^ (int64_t{1} << k);
    if (!unlistBlock(k, buddy)) break;
    address = std::min(address, buddy);
    ++k;
  }
  listBlock(k, address);
  lists_.requested -= static_cast<uint32_t>(n);
  lists_.allocated -= uint32_t{1} << order;
  --lists_.blocks;
  return int64_t{1} << order;
}

int64_t buddy_allocated_file::buddy_allocate(int64_t n) {
  n = std::max<int64_t>(n, 1);
  if (n > kLargestRequest) throw db_exception(kErrorFileSizeLimit);
  int64_t address = 0;
  // Pages are added until merging yields a block that is large enough. In an empty area, 5000
  // bytes need order 13: the page at 0 is too small, and the page at 4096 merges with it into 8192
  // bytes.
  while (!takeBlock(n, address)) {
    if (areaBytes() + kPageBytes >= kLargestArea) throw db_exception(kErrorFileSizeLimit);
    // The file is lengthened before the lists name the page, so an exception from growing leaves
    // them unchanged.
    const int64_t newEnd = areaStart() + areaBytes() + kPageBytes;
    // Bytes of a stale trailer behind the area serve as the new page.
    if (file_length() < newEnd) grow_to(newEnd);
    // The new page enters the lists as if it were freed, merging with free
    // buddies; it is area, not an allocation.
    const uint32_t requested = lists_.requested;
    const uint32_t allocated = lists_.allocated;
    const uint32_t blocks = lists_.blocks;
    (void)returnBlock(kPageBytes, areaBytes());
    // returnBlock lowered these three as if the page had been allocated before. The entries
    // counter keeps its change, because the free lists really did change.
    lists_.requested = requested;
    lists_.allocated = allocated;
    lists_.blocks = blocks;
    lists_.area += static_cast<uint32_t>(kPageBytes);
    // The count rises only now, since areaBytes() had to give the new page's address above.
    ++pages_;
  }
  return areaStart() + address;
}

int64_t buddy_allocated_file::buddy_free(int64_t file_position, int64_t n) {
  n = std::max<int64_t>(n, 1);
  const int64_t address = file_position - areaStart();
  const int32_t order = order_of(n);
  const int64_t size = int64_t{1} << order;
  bool inside = n <= kLargestRequest && address >= 0 && address % size == 0 && address + size <= areaBytes();
  // A block that lies inside a free one was freed already: freeing it again
  // would list it twice.
  for (int32_t k = order; inside && k <= kHighestOrder; ++k) {
    // Clearing the low k bits gives the one block of order k that could contain the address: 384
    // gives 384 for order 7, 256 for order 8 and 0 for order 9.
    const int64_t holder = address & ~((int64_t{1} << k) - 1);
    for (int32_t i = lists_.nodes[static_cast<size_t>(k)].next; i != kEndOfChain;
         i = lists_.nodes[static_cast<size_t>(i)].next) {
      if (lists_.nodes[static_cast<size_t>(i)].value == holder) inside = false;
    }
  }
  if (!inside) throw file_bounds_violation(file_name());
  return returnBlock(n, address);
}

// Searches every free list for a block starting exactly here; a position in the middle of a free
// block gives false and leaves size untouched.
bool buddy_allocated_file::buddy_free_block_size(int64_t file_position, int64_t& size) const {
  const int64_t address = file_position - areaStart();
  for (int32_t k = 1; k <= kHighestOrder; ++k) {
    for (int32_t i = lists_.nodes[static_cast<size_t>(k)].next; i != kEndOfChain;
         i = lists_.nodes[static_cast<size_t>(i)].next) {
      if (lists_.nodes[static_cast<size_t>(i)].value == address) {
        size = int64_t{1} << k;
        return true;
      }
    }
  }
  return false;
}

bool buddy_allocated_file::walk_blocks(int32_t& allocated_count, int32_t& free_count) {
  allocated_count = 0;
  free_count = 0;
  int64_t address = 0;
  while (address < areaBytes()) {
    int64_t size = 0;
    if (buddy_free_block_size(areaStart() + address, size)) {
      ++free_count;
    } else {
      size = allocated_block_size(areaStart() + address);
      ++allocated_count;
    }
    // A size that is not positive would keep the walk from advancing; the counts then cover only
    // the blocks before it.
    if (size <= 0) return false;
    address += size;
  }
  return address == areaBytes();
}

void buddy_allocated_file::save_lists() {
  seek(base_);
  // Checking the marker also moves the position past it, so the writes below fill the words that
  // follow.
  verify_long(static_cast<int32_t>(kMarker));
  write_ulong(static_cast<uint32_t>(pages_));
  write_ulong(lists_.requested);
  write_ulong(lists_.allocated);
  write_ulong(lists_.area);
  write_ulong(lists_.blocks);
  write_ulong(lists_.entries);
  write_ulong(0);
  seek(areaStart() + areaBytes());
  // The trailer in one write: its marker, its count and its nodes.
  std::vector<int32_t> words;
  words.reserve(2 + 2 * lists_.nodes.size());
  words.push_back(static_cast<int32_t>(kMarker));
  words.push_back(static_cast<int32_t>(lists_.nodes.size()));
  for (const buddy_lists::node& node : lists_.nodes) {
    words.push_back(node.next);
    words.push_back(static_cast<int32_t>(node.value));
  }
  write_longs(words.data(), static_cast<int32_t>(words.size()));
  // A shorter table than the stale one leaves nothing behind it.
  set_length(tell());
  flush();
}

}  // namespace tamrix
