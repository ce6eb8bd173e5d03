/*
 * Hands out blocks of a file area and takes them back, keeping its books in size tags at both ends
 * of a block and in a circular list of the free ones. The allocator works in area positions and
 * reaches the bytes through virtual calls; the file class supplies these and adds the base and
 * header length. Release joins free neighbours at once, which packing relies on. Head, end and
 * counts live in memory once the header is read or created, and go back to the file through
 * write_header when dirty_ is set.
 */
#include "dbengine/store/list_allocated_file.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "runtime/common/host_channel.h"

namespace tamrix {
namespace {

constexpr uint32_t kNoPosition = 0xFFFFFFFFu;
// Bounds the cost of a search: after this many free blocks that are too small the area is
// extended, even if a larger one lies further along the list.
constexpr int32_t kMaxProbes = 30;
// A free remainder below this stays with the allocated block.
constexpr int64_t kLeastSplit = 64;
// Packing lets a block take a gap up to this much larger than itself.
constexpr int64_t kMostAbsorbed = 16;
constexpr int64_t kMoveChunk = 8192;
// The largest multiple of 16 that a signed 32-bit tag can hold, as a size or as its negative.
constexpr int64_t kLargestBlock = 0x7FFFFFF0;
constexpr auto kPollInterval = std::chrono::milliseconds(500);

}  // namespace

// Eight bytes go to the two tags: n = 8 gives 16, n = 9 gives 32. The least block, 16 bytes, just
// holds a free block's two tags and two links.
int64_t list_allocator_64::block_size_for(int64_t n) {
  return std::max<int64_t>(16, (std::max<int64_t>(n, 0) + 8 + 15) / 16 * 16);
}

void list_allocator_64::reset_allocator() {
  head_ = -1;
  end_ = 0;
  inUse_ = 0;
  allocatedCount_ = 0;
  freeCount_ = 0;
  unit_ = 1;
}

// Checks the leading tag and leaves the trailing one unread. The tag is widened before it is
// negated, since the lowest 32-bit value has no positive counterpart.
int32_t list_allocator_64::tagAt(int64_t p) {
  if (p < 0 || p % 16 != 0 || p + 16 > end_) structure_damaged();
  const auto tag = static_cast<int32_t>(read_word(p));
  const int64_t size = tag < 0 ? -int64_t{tag} : tag;
  if (size < 16 || size % 16 != 0 || p + size > end_) structure_damaged();
  return tag;
}

// The trailing copy lets release find where the block before begins: a 48-byte block at 32 has its
// tags at 32 and 76.
void list_allocator_64::writeTags(int64_t p, int32_t tag) {
  const int64_t size = tag < 0 ? -int64_t{tag} : tag;
  write_word(p, static_cast<uint32_t>(tag));
  write_word(p + size - 4, static_cast<uint32_t>(tag));
}

// The list is circular, a lone free block naming itself, so the no-position mark counts as damage
// in a link.
int64_t list_allocator_64::readLink(int64_t p) {
  const uint32_t word = read_word(p);
  if (word == kNoPosition) structure_damaged();
  const int64_t target = int64_t{word} * unit_;
  if (target % 16 != 0 || target + 16 > end_) structure_damaged();
  return target;
}

void list_allocator_64::writeLink(int64_t p, int64_t target) {
  write_word(p, target < 0 ? kNoPosition : static_cast<uint32_t>(target / unit_));
}

void list_allocator_64::pollStatus(const char* text) {
  const auto now = std::chrono::steady_clock::now();
  if (now - lastPoll_ < kPollInterval) return;
  lastPoll_ = now;
  if (report_status_text(text) != 0) raise_user_abort();
}

// The head moves along with the probes and stays on the block found, so the next search goes on
// from there.
int64_t list_allocator_64::findFreeBlock(int64_t size) {
  if (head_ < 0) return -1;
  const int64_t start = head_;
  for (int32_t probe = 0; probe < kMaxProbes; ++probe) {
    const int32_t tag = tagAt(head_);
    if (tag >= 0) structure_damaged();
    if (-int64_t{tag} >= size) return head_;
    head_ = readLink(head_ + 4);
    if (head_ == start) break;
  }
  // None fits: the head stays where the search began, so that the blocks
  // freed next are linked in beside the last ones, not among blocks the
  // probes passed far off in the file.
  head_ = start;
  return -1;
}

// Puts the block before the old head and makes it the head. The links take the first eight data
// bytes, so the old data must no longer be needed.
void list_allocator_64::linkFreeBlock(int64_t p) {
  if (head_ < 0) {
    writeLink(p + 4, p);
    writeLink(p + 8, p);
  } else {
    const int64_t previous = readLink(head_ + 8);
    writeLink(p + 4, head_);
    writeLink(p + 8, previous);
    writeLink(previous + 4, p);
    writeLink(head_ + 8, p);
  }
  head_ = p;
  ++freeCount_;
}

// Both links are read before a neighbour changes. The tags are left alone; marking the block
// allocated or merged is up to the caller.
void list_allocator_64::unlinkFreeBlock(int64_t p) {
  const int64_t next = readLink(p + 4);
  const int64_t previous = readLink(p + 8);
  if (next == p) {
    head_ = -1;
  } else {
    writeLink(previous + 4, next);
    writeLink(next + 8, previous);
    if (head_ == p) head_ = next;
  }
  --freeCount_;
}

bool list_allocator_64::allocate(int64_t n, int64_t& data_position) {
  const int64_t size = block_size_for(n);
  if (size > kLargestBlock) return false;
  int64_t block = findFreeBlock(size);
  int64_t taken = size;
  if (block >= 0) {
    const int64_t found = -int64_t{tagAt(block)};
    // For n = 100 the size is 112. A free block of 160 would leave 48, under 64, and is handed out
    // whole, with 160 counted in use; one of 208 at position 0 keeps 96 bytes free there and gives
    // a block at 96, data at 100. The free part keeps its position, so its links need no change.
    if (found - size < kLeastSplit) {
      unlinkFreeBlock(block);
      taken = found;
      writeTags(block, static_cast<int32_t>(found));
    } else {
      // The free part stays in front, in the list; the tail is handed out.
      writeTags(block, static_cast<int32_t>(-(found - size)));
      block += found - size;
      writeTags(block, static_cast<int32_t>(size));
    }
  } else {
    if (!extend_area(size, block)) return false;
    try {
      writeTags(block, static_cast<int32_t>(size));
    } catch (...) {
      // Without tags the new stretch would be a hole that a walk could not cross, so the extension
      // is taken back.
      truncate_area(block);
      throw;
    }
  }
  inUse_ += taken;
  ++allocatedCount_;
  data_position = block + 4;
  return true;
}

int64_t list_allocator_64::release(int64_t data_position) {
  const int64_t block = data_position - 4;
  const int32_t tag = tagAt(block);
  if (tag <= 0) structure_damaged();
  const int64_t size = tag;
  int64_t previous = -1;
  int64_t previousSize = 0;
  if (block > 0) {
    // The word just before a block is its predecessor's trailing tag; negative means free, and the
    // leading tag found through it must agree before the two are joined.
    const auto trailing = static_cast<int32_t>(read_word(block - 4));
    if (trailing < 0) {
      previousSize = -int64_t{trailing};
      previous = block - previousSize;
      if (tagAt(previous) != trailing) structure_damaged();
    }
  }
  int64_t nextSize = 0;
  const int64_t next = block + size;
  if (next < end_) {
    const int32_t nextTag = tagAt(next);
    if (nextTag < 0) nextSize = -int64_t{nextTag};
  }
  // A free predecessor keeps its place in the list and just grows, so the successor alone is
  // unlinked. Blocks of 64 free at 0, 32 allocated at 64 and 48 free at 96 become one free block
  // of 144 at 0, and 32 is returned.
  if (previous >= 0) {
    if (nextSize > 0) unlinkFreeBlock(next);
    const int64_t merged = previousSize + size + nextSize;
    if (merged > kLargestBlock) structure_damaged();
    writeTags(previous, static_cast<int32_t>(-merged));
  } else if (nextSize > 0) {
    unlinkFreeBlock(next);
    if (size + nextSize > kLargestBlock) structure_damaged();
    writeTags(block, static_cast<int32_t>(-(size + nextSize)));
    linkFreeBlock(block);
  } else {
    writeTags(block, static_cast<int32_t>(-size));
    linkFreeBlock(block);
  }
  --allocatedCount_;
  inUse_ -= size;
  return size;
}

int64_t list_allocator_64::first_block() { return end_ > 0 ? 4 : -1; }

int64_t list_allocator_64::next_block(int64_t data_position) {
  const int64_t block = data_position - 4;
  const int32_t tag = tagAt(block);
  const int64_t next = block + (tag < 0 ? -int64_t{tag} : tag);
  return next < end_ ? next + 4 : -1;
}

// Walks the area tag by tag and compares the sums with the counters, then follows the free list
// and holds it to the same figures. Bad structure gives false, while a stop by the host raises.
bool list_allocator_64::check_blocks() {
  lastPoll_ = {};
  if (report_status_text("Checking block allocation...") != 0) raise_user_abort();
  int64_t allocatedBlocks = 0;
  int64_t freeBlocks = 0;
  int64_t allocatedBytes = 0;
  int64_t freeBytes = 0;
  for (int64_t p = 0; p < end_;) {
    if (p + 16 > end_) return false;
    const auto tag = static_cast<int32_t>(read_word(p));
    const int64_t size = tag < 0 ? -int64_t{tag} : tag;
    if (size < 16 || size % 16 != 0 || p + size > end_) return false;
    if (static_cast<int32_t>(read_word(p + size - 4)) != tag) return false;
    if (tag > 0) {
      ++allocatedBlocks;
      allocatedBytes += size;
    } else {
      ++freeBlocks;
      freeBytes += size;
    }
    p += size;
    pollStatus(nullptr);
  }
  if (allocatedBlocks != allocatedCount_ || freeBlocks != freeCount_ || allocatedBytes != inUse_ ||
      freeBytes != end_ - inUse_) {
    return false;
  }
  if (report_status_text("Checking unused block list...") != 0) raise_user_abort();
  if (freeCount_ == 0) return head_ < 0;
  if (head_ < 0) return false;
  // Links are read here without raising: a bad one makes the check false.
  const auto link = [this](int64_t p) -> int64_t {
    const uint32_t word = read_word(p);
    const int64_t target = int64_t{word} * unit_;
    if (word == kNoPosition || target % 16 != 0 || target + 16 > end_) return -1;
    return target;
  };
  int64_t current = head_;
  int64_t before = link(head_ + 8);
  int64_t sizes = 0;
  // The count of free blocks bounds the walk, so links that loop without meeting the head cannot
  // hold it. A back link must name the block just left, and the last step must return to the head.
  for (int32_t i = 0; i < freeCount_; ++i) {
    if (current < 0 || before < 0 || link(current + 8) != before) return false;
    const auto tag = static_cast<int32_t>(read_word(current));
    if (tag >= 0 || -int64_t{tag} % 16 != 0 || current - int64_t{tag} > end_) return false;
    sizes += -int64_t{tag};
    before = current;
    current = link(current + 4);
    pollStatus(nullptr);
  }
  return current == head_ && sizes == end_ - inUse_;
}

void list_allocator_64::pack() {
  lastPoll_ = {};
  int64_t gap = 0;
  // Blocks before the first free one already lie packed; from here on gap is the position of the
  // lowest free block.
  while (gap < end_) {
    const int32_t tag = tagAt(gap);
    if (tag < 0) break;
    gap += tag;
  }
  if (gap >= end_) return;
  int64_t packed = 0;
  for (;;) {
    const int32_t gapTag = tagAt(gap);
    if (gapTag >= 0) structure_damaged();
    const int64_t gapSize = -int64_t{gapTag};
    if (gap + gapSize == end_) break;
    const int64_t block = gap + gapSize;
    const int32_t blockTag = tagAt(block);
    // Free blocks are never adjacent.
    if (blockTag <= 0) structure_damaged();
    const int64_t size = blockTag;
    const std::string progress = std::to_string(packed + 1) + " blocks packed...";
    pollStatus(progress.c_str());
    if (size > gapSize) {
      // Too big for the gap: it moves to a new block, and its old place
      // joins the gap.
      int64_t moved = 0;
      // Asking for size - 8 data bytes gives a block of exactly this size again. It cannot come
      // from the gap, which is too small; the release below joins the old place to the gap, whose
      // position stays.
      if (!allocate(size - 8, moved)) throw db_exception(kErrorFileSizeLimit);
      move_bytes(moved, block + 4, size - 8);
      block_moved(block + 4, moved);
      release(block + 4);
    } else {
      // The block slides down into the gap. Until its old place is
      // released both copies are allocated, so a failure in between leaves
      // a consistent file whose references still name the old place.
      unlinkFreeBlock(gap);
      // A gap of 48 before a block of 32 leaves 16 and is taken whole, the block's tag growing to
      // 48. A gap of 64 is split into 32 allocated and 32 free, and the release then joins that
      // free part with the old place.
      int64_t taken = gapSize;
      if (gapSize - size <= kMostAbsorbed) {
        writeTags(gap, static_cast<int32_t>(gapSize));
      } else {
        taken = size;
        writeTags(gap, static_cast<int32_t>(size));
        writeTags(gap + size, static_cast<int32_t>(-(gapSize - size)));
        linkFreeBlock(gap + size);
      }
      ++allocatedCount_;
      inUse_ += taken;
      move_bytes(gap + 4, block + 4, size - 8);
      // References change while the old copy still stands, since the release may write tags or
      // links over it.
      block_moved(block + 4, gap + 4);
      release(block + 4);
      gap += taken;
    }
    ++packed;
  }
  const std::string progress = std::to_string(packed + 1) + " blocks packed...";
  if (report_status_text(progress.c_str()) != 0) raise_user_abort();
  // Unlinked before the cut, while its links can still be read; its tags stay as they are, so
  // relinking is enough if the cut fails.
  unlinkFreeBlock(gap);
  try {
    truncate_area(gap);
  } catch (...) {
    // The gap stays, free and listed again.
    linkFreeBlock(gap);
    throw;
  }
}

// The file.

list_allocated_file::list_allocated_file(int64_t base, const counted_string& name, int32_t mode,
                                         bool writable, int32_t wait_milliseconds)
    : journaled_file(name, mode, writable, wait_milliseconds, kLittleEndian), base_(base) {
  bool create = mode == kCreateNew || mode == kCreateOrTruncate;
  if (mode == kOpenOrCreate) create = file_length() == 0;
  if (create) {
    createHeader();
  } else {
    readHeader();
  }
}

list_allocated_file::~list_allocated_file() {
  if (!is_writable()) return;
  try {
    write_header();
  } catch (...) {
    // A destructor cannot report; the next check finds what was lost.
  }
}

void list_allocated_file::createHeader() {
  forgetAllWords();
  reset_allocator();
  // The bytes before the base must exist first; the five 4-byte words that follow make up the 20
  // of kHeaderBytes.
  grow_to(base_);
  seek(base_);
  write_ulong(kNoPosition);
  for (int i = 0; i < 4; ++i) write_long(0);
  flush();
  dirty_ = false;
}

void list_allocated_file::readHeader() {
  // The bytes may have been put back beneath the file.
  forgetAllWords();
  reset_allocator();
  const int64_t length = file_length();
  const int64_t area = length - base_ - kHeaderBytes;
  if (base_ < 0 || area < 0) throw db_exception(kErrorLengthInconsistent, file_name());
  seek(base_);
  const uint32_t head = read_ulong();
  const int64_t end = read_ulong();
  const int64_t inUse = read_ulong();
  allocatedCount_ = read_long();
  freeCount_ = read_long();
  // The unit is what makes the stored end the area's length: 1 for files
  // up to 2 GiB, 16 for larger ones.
  int64_t unit = 1;
  while (unit * end < area && unit < 16) unit *= 2;
  // A stored end of 0x10000000 for an area of 4 GiB gives 16. A match at 2, 4 or 8 is refused, as
  // is an end of 0 with bytes behind the header.
  if (unit * end != area || (unit != 1 && unit != 16))
    throw db_exception(kErrorLengthInconsistent, file_name());
  unit_ = unit;
  end_ = end * unit;
  inUse_ = inUse * unit;
  head_ = head == kNoPosition ? -1 : int64_t{head} * unit;
  if (end_ % 16 != 0 || inUse_ > end_ || inUse_ % 16 != 0 || head_ >= end_ ||
      (head_ >= 0 && head_ % 16 != 0) || allocatedCount_ < 0 || freeCount_ < 0) {
    throw db_exception(kErrorLengthInconsistent, file_name());
  }
  dirty_ = false;
}

void list_allocated_file::structure_damaged() { throw file_verify_failed(file_name()); }

list_allocated_file::kept_words* list_allocated_file::keptPage(int64_t position) {
  const auto page = words_.find(position / kWordPageBytes);
  return page == words_.end() ? nullptr : &page->second;
}

void list_allocated_file::forgetAllWords() {
  if (!words_.empty()) words_.clear();
}

// Kept words count while the file's bytes are its own; otherwise they may have changed beneath it,
// so they are dropped and the word is read from the file.
uint32_t list_allocated_file::read_word(int64_t position) {
  const int64_t at = file_position(position);
  if (!holds_own_bytes()) {
    forgetAllWords();
    seek(at);
    return read_ulong();
  }
  kept_words& page = words_[at / kWordPageBytes];
  for (const auto& [kept, word] : page) {
    if (kept == at) return word;
  }
  seek(at);
  const uint32_t word = read_ulong();
  page.emplace_back(at, word);
  return word;
}

// A kept copy is updated after a write that succeeded and dropped after one that failed, since
// what then stands in the file is unknown. A word not kept before is not added.
void list_allocated_file::write_word(int64_t position, uint32_t word) {
  const int64_t at = file_position(position);
  seek(at);
  kept_words* page = keptPage(at);
  const auto kept = [&]() -> std::pair<int64_t, uint32_t>* {
    if (page == nullptr) return nullptr;
    for (auto& entry : *page) {
      if (entry.first == at) return &entry;
    }
    return nullptr;
  };
  // The word's own write changes no other kept word: words lie 4 bytes
  // apart at least.
  writingWord_ = true;
  try {
    write_ulong(word);
  } catch (...) {
    writingWord_ = false;
    if (auto* entry = kept()) {
      *entry = page->back();
      page->pop_back();
    }
    throw;
  }
  writingWord_ = false;
  if (auto* entry = kept()) entry->second = word;
  dirty_ = true;
}

void list_allocated_file::forgetWords(int64_t from, int64_t to) {
  if (words_.empty() || to <= from) return;
  // A word overlaps the bytes when it begins within the 3 bytes before them or in them.
  const int64_t first = from - 3;
  // A write of 4 bytes at 4096 looks from 4093 on, thus in pages 0 and 1, since a word begun at
  // 4093 reaches into it.
  for (int64_t page = std::max<int64_t>(first, 0) / kWordPageBytes; page * kWordPageBytes < to; ++page) {
    kept_words* words = keptPage(page * kWordPageBytes);
    if (words == nullptr) continue;
    std::erase_if(*words, [first, to](const auto& entry) { return entry.first >= first && entry.first < to; });
  }
}

void list_allocated_file::write(const void* buffer, int32_t n) {
  // Forgotten before the write, so one that fails half way leaves no outdated word behind.
  // write_word sets the flag because it looks after its own kept word.
  if (n > 0 && !writingWord_) {
    const int64_t at = tell();
    forgetWords(at, at + n);
  }
  journaled_file::write(buffer, n);
}

void list_allocated_file::set_length(int64_t length) {
  // Words reaching past the new end go: for a length of 100, one at 96 ends just there and stays,
  // one at 97 is dropped.
  for (auto& [page, words] : words_)
    std::erase_if(words, [length](const auto& entry) { return entry.first >= length - 3; });
  journaled_file::set_length(length);
}

void list_allocated_file::move_bytes(int64_t destination, int64_t source, int64_t count) {
  dirty_ = true;
  std::vector<char> buffer(static_cast<size_t>(std::min(count, kMoveChunk)));
  // Going upwards, a part is read in full before it is written lower down, so overlapping ranges
  // copy correctly when the destination lies below.
  for (int64_t done = 0; done < count;) {
    const auto part = static_cast<int32_t>(std::min(count - done, kMoveChunk));
    seek(file_position(source + done));
    read_block(buffer.data(), part);
    seek(file_position(destination + done));
    write(buffer.data(), part);
    done += part;
  }
}

bool list_allocated_file::extend_area(int64_t size, int64_t& start) {
  const int64_t newLength = file_position(end_ + size);
  // The limit is on the file's length, base and header included. With unit 16 it keeps a scaled
  // position below the no-position mark.
  const int64_t limit = unit_ == 1 ? int64_t{0x7FFFFFFF} : unit_ * int64_t{0xFFFFFFFE};
  if (newLength > limit) return false;
  // The file grows before end_ moves, so a failure leaves the allocator with its old area.
  grow_to(newLength);
  start = end_;
  end_ += size;
  dirty_ = true;
  return true;
}

void list_allocated_file::truncate_area(int64_t new_end) {
  set_length(file_position(new_end));
  end_ = new_end;
  dirty_ = true;
}

int64_t list_allocated_file::allocate_block(int64_t n) {
  int64_t data = 0;
  if (!allocate(n, data)) throw db_exception(kErrorFileSizeLimit);
  dirty_ = true;
  // With base 0, the first block's data stands at area position 4 and file position 24.
  return file_position(data);
}

void list_allocated_file::scrubBlock(int64_t block) {
  const int32_t tag = static_cast<int32_t>(read_word(block));
  // A free block or a damaged size raises here, before the size decides how many bytes are
  // overwritten.
  if (tag <= 0 || tag % 16 != 0 || block + tag > area_end()) structure_damaged();
  std::vector<char> filler(static_cast<size_t>(std::min<int64_t>(tag - 4, kMoveChunk)), 'X');
  seek(file_position(block + 4));
  // The filling covers the trailing tag as well, 28 bytes for a block of 32; release needs this
  // block's leading tag alone and writes new tags for the free block that results.
  for (int64_t done = 0; done < tag - 4;) {
    const auto part = static_cast<int32_t>(std::min<int64_t>(tag - 4 - done, kMoveChunk));
    write(filler.data(), part);
    done += part;
  }
  dirty_ = true;
}

int64_t list_allocated_file::free_block(int64_t file_position) {
  const int64_t data = file_position - base_ - kHeaderBytes;
  if (data < 4 || data >= area_end()) structure_damaged();
  // Scrubbed while still allocated: afterwards the block may hold links or be part of a larger
  // free one.
  scrubBlock(data - 4);
  const int64_t size = release(data);
  dirty_ = true;
  return size;
}

int64_t list_allocated_file::first_block_position() {
  const int64_t data = first_block();
  return data < 0 ? -1 : file_position(data);
}

int64_t list_allocated_file::next_block_position(int64_t position) {
  const int64_t data = next_block(position - base_ - kHeaderBytes);
  return data < 0 ? -1 : file_position(data);
}

void list_allocated_file::write_header() {
  if (!dirty_) return;
  // The fields stand in the order readHeader takes them. dirty_ is cleared last, so a header that
  // failed to be written is tried again by the next call.
  seek(base_);
  write_position(head_, unit_);
  write_position(end_, unit_);
  write_position(inUse_, unit_);
  write_long(allocatedCount_);
  write_long(freeCount_);
  settle();
  dirty_ = false;
}

bool list_allocated_file::check_allocation() {
  // A file whose length disagrees with the area fails before a block is read; damage raised during
  // the walk turns into false, while other errors pass on.
  if (file_length() != file_position(area_end())) return false;
  try {
    return check_blocks();
  } catch (const file_verify_failed&) {
    return false;
  }
}

void list_allocated_file::pack_file() {
  try {
    pack();
  } catch (...) {
    // Blocks moved before the failure stay moved, so the header must describe the state reached.
    // dirty_ is set by hand because a search can move the head without setting it.
    dirty_ = true;
    write_header();
    throw;
  }
  dirty_ = true;
  write_header();
}

}  // namespace tamrix
