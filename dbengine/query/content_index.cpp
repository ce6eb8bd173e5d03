/*
 * Finds the records that hold a word or match a pattern by keeping one list of record ids per word
 * key and one list of all indexed records. Adding or removing a record turns its text into
 * distinct 16-byte keys, looks up each key's list position in the word table, edits that list and
 * stores the position again when the list has moved. Queries read along the same path and return
 * sorted ids. The position of the all-records list is held in memory and reaches the file through
 * write_control, which close and write_back call.
 */
#include "dbengine/query/content_index.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <limits>
#include <set>
#include <string>
#include <string_view>

#include "dbengine/core/record_id_list.h"
#include "dbengine/query/bool_expr.h"
#include "dbengine/query/text_pattern.h"
#include "platform/sys/file_access.h"
#include "runtime/common/counted_string_text.h"
#include "runtime/common/file_checks.h"

namespace tamrix {
namespace {

constexpr std::string_view kMagic = "Tamrix content index        ";
static_assert(kMagic.size() == 28);
constexpr int32_t kKeyWidth = 16;

bool isWordChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '$' ||
         c == '\'' || c == '_';
}

// Applied to a list's count plus one. A block of 4 * (count + 1) bytes is exactly full when that
// sum is a power of two, so this one test tells when a list has to change blocks.
bool isPowerOfTwo(int64_t n) { return n > 0 && std::has_single_bit(static_cast<uint64_t>(n)); }

// The block of a list of n ids: the smallest power of two that holds
// 4 + 4n bytes, at least 8.
int64_t listBlockSize(int64_t n) {
  // One id needs 8 bytes and gets 8, two need 12 and get 16, three fill 16, and four need 20 and
  // get 32.
  return std::max<int64_t>(8, std::bit_ceil(static_cast<uint64_t>(4 + 4 * n)));
}

shared_buffer listOf(std::vector<int32_t> ids, bool sort) {
  if (ids.empty()) return make_id_list();
  if (sort) sort_ids(ids.data(), static_cast<int32_t>(ids.size()));
  return shared_buffer_create_from(4, static_cast<int32_t>(ids.size()), ids.data());
}

// A file that exists and holds at least one byte.
bool hasContent(const counted_string& name) {
  // A missing file and a zero-length one both count as without content, so a new list file gets
  // its magic written instead of failing the magic check on an empty file.
  const int descriptor = platform::openDescriptorForRead(system_file_name(name.view()));
  if (descriptor < 0) return false;
  const bool content = platform::descriptorSize(descriptor) > 0;
  (void)platform::closeDescriptor(descriptor);
  return content;
}

// The caller has already settled whether to create. A list file without content may still exist at
// length zero, hence the truncating mode in place of open-or-create.
int32_t openModeOf(bool create, int32_t mode) {
  if (!create) return kOpenExisting;
  return mode == kOpenOrCreate ? kCreateOrTruncate : mode;
}

field_value keyValue(uint8_t (&key)[16]) { return field_value{fieldtype::kText16, key}; }

// The distinct word keys of a text, in order of first appearance.
std::vector<std::string> wordKeys(const counted_string& text) {
  // Words that agree in their first 16 characters give the same key, and a repeated word gives it
  // again. Keeping one of each matters because list_add does not look for duplicates: a second add
  // would store the id twice.
  std::vector<std::string> keys;
  std::set<std::string> seen;
  word_scanner scanner;
  word_scanner_init(scanner, text, true);
  counted_string word;
  while (word_scanner_next(scanner, word)) {
    uint8_t key[kKeyWidth];
    content_index_key(word, key);
    std::string k(reinterpret_cast<const char*>(key), kKeyWidth);
    if (seen.insert(k).second) keys.push_back(std::move(k));
  }
  return keys;
}

field_value keyOf(std::string& key) {
  return field_value{fieldtype::kText16, reinterpret_cast<uint8_t*>(key.data())};
}

// A missing key gives -1, the position that list_add takes as the order to start a new list.
int64_t storedPosition(field_index_file& words, field_value key, bool& found) {
  int32_t position = -1;
  found = field_index_find(words, key, position);
  return found ? position : -1;
}

void addWords(content_index& index, const counted_string& text, int32_t id) {
  list_file& lists = index.lists();
  field_index_file& words = index.word_table();
  for (std::string& key : wordKeys(text)) {
    bool found = false;
    const int64_t position = storedPosition(words, keyOf(key), found);
    // The list is changed before the table, because the new position is known only afterwards. The
    // table is written just for a new word or a moved list; an append within the block leaves it
    // alone.
    const int64_t moved = lists.list_add(position, id);
    if (!found || moved != position) field_index_set(words, keyOf(key), static_cast<int32_t>(moved));
  }
}

// A word of the text that the table lacks, or whose list lacks the record,
// means the index does not describe the text it was given.
void removeWords(content_index& index, const counted_string& text, int32_t id) {
  list_file& lists = index.lists();
  field_index_file& words = index.word_table();
  for (std::string& key : wordKeys(text)) {
    bool found = false;
    const int64_t position = storedPosition(words, keyOf(key), found);
    if (!found) lists.corrupted();
    const int64_t moved = lists.list_remove(position, id);
    // The last record of this word is gone and its block is freed, so the key has to go too; an
    // entry left behind would point into free space.
    if (moved == -1) {
      field_index_remove_key(words, keyOf(key));
    } else if (moved != position) {
      field_index_set(words, keyOf(key), static_cast<int32_t>(moved));
    }
  }
}

}  // namespace

// ------------------------------------------------------------ list file

list_file::list_file(const counted_string& name, bool create, int32_t mode, bool writable,
                     int32_t wait_milliseconds)
    : buddy_allocated_file(kBase, name, openModeOf(create, mode), writable, wait_milliseconds) {
  // A new file gets its control words at once, so it can be opened again even if nothing is ever
  // added. An existing file must show the magic before its all-records position is read.
  if (create) {
    allPosition_ = -1;
    write_control();
    flush();
    return;
  }
  seek(0);
  verify_bytes(kMagic.data(), static_cast<int32_t>(kMagic.size()));
  allPosition_ = read_long();
}

void list_file::corrupted() const { throw db_exception(kErrorIndexCorrupted, file_name()); }

// The 28 magic bytes and the 4-byte position fill the 32 bytes in front of kBase. allPosition_
// changes in memory alone, so it must be written here after lists have moved.
void list_file::write_control() {
  seek(0);
  write(kMagic.data(), static_cast<int32_t>(kMagic.size()));
  write_long(static_cast<int32_t>(allPosition_));
}

// Reports an impossible count as 0 instead of raising an error, unlike checkedCount. The count is
// tested before the size is computed from it.
int64_t list_file::allocated_block_size(int64_t file_position) {
  seek(file_position);
  const int32_t count = read_long();
  if (count < 1 || 4 + 4 * static_cast<int64_t>(count) > kLargestRequest) return 0;
  return listBlockSize(count);
}

// Follows the free chain of every order; the node at index order heads the chain, a negative index
// ends it, and blocks of that order are 2^order bytes long. Both ranges are half open: a free
// block at 32 of 16 bytes overlaps a list at 40 but not one at 48.
bool list_file::overlapsFreeBlock(int64_t address, int64_t size) const {
  const auto& nodes = lists().nodes;
  for (int32_t order = 1; order <= kHighestOrder; ++order) {
    const int64_t blockSize = int64_t{1} << order;
    for (int32_t i = nodes[static_cast<size_t>(order)].next; i >= 0; i = nodes[static_cast<size_t>(i)].next) {
      const int64_t start = nodes[static_cast<size_t>(i)].value;
      if (start < address + size && address < start + blockSize) return true;
    }
  }
  return false;
}

// Guards every read through a stored position. The address is taken relative to the area, since
// buddy blocks are aligned there and not in the file.
int32_t list_file::checkedCount(int64_t position) {
  const int64_t areaStart = base() + 32;
  const int64_t areaBytes = page_count() * kPageBytes;
  const int64_t address = position - areaStart;
  // The smallest block is 8 bytes, so this much must fit before the count itself may be read.
  if (address < 0 || address % 8 != 0 || address + 8 > areaBytes) corrupted();
  seek(position);
  const int32_t count = read_long();
  if (count < 1 || 4 + 4 * static_cast<int64_t>(count) > kLargestRequest) corrupted();
  const int64_t size = listBlockSize(count);
  // A block lies at a multiple of its own size. At address 24 a count of 1 passes the alignment
  // test, as 24 is a multiple of 8, but a count of 2 needs a 16-byte block and fails.
  if (address % size != 0 || address + size > areaBytes || overlapsFreeBlock(address, size)) corrupted();
  return count;
}

int64_t list_file::allocateList(int64_t bytes) {
  const int64_t position = buddy_allocate(bytes);
  // Positions are stored in 32 bits.
  if (position > std::numeric_limits<int32_t>::max()) {
    (void)buddy_free(position, bytes);
    // The block has been given back by now, so a refused request does not keep space that no list
    // uses.
    throw db_exception(kErrorFileSizeLimit);
  }
  return position;
}

std::vector<int32_t> list_file::list_read(int64_t position) {
  if (position == -1) return {};
  // The count is proven before the vector is sized from it, so a damaged count cannot ask for a
  // huge allocation.
  const int32_t count = checkedCount(position);
  std::vector<int32_t> ids(static_cast<size_t>(count));
  seek(position + 4);
  read_longs(ids.data(), count);
  return ids;
}

int32_t list_file::list_count(int64_t position) { return position == -1 ? 0 : checkedCount(position); }

void list_file::list_rewrite(int64_t position, const std::vector<int32_t>& ids) {
  if (position == -1) return;
  // An equal count means an equal block size, so the list can stay where it is and the positions
  // held elsewhere remain valid. The count word itself is not rewritten.
  if (checkedCount(position) != static_cast<int32_t>(ids.size())) corrupted();
  seek(position + 4);
  write_longs(ids.data(), static_cast<int32_t>(ids.size()));
}

// Appends without looking for the id, so the caller must not add one that the list already holds.
// The returned position has to be stored, as the old one may be freed.
int64_t list_file::list_add(int64_t position, int32_t id) {
  if (position == -1) {
    const int64_t created = allocateList(8);
    seek(created);
    write_long(1);
    write_long(id);
    return created;
  }
  const int32_t count = checkedCount(position);
  // Four ids take 20 of 32 bytes, and 5 is no power of two, so the fifth goes in place at offset
  // 20. Three ids fill 16 bytes, and 4 is a power of two, so the fourth needs a new block.
  if (!isPowerOfTwo(static_cast<int64_t>(count) + 1)) {
    seek(position);
    write_long(count + 1);
    seek(position + 4 + 4 * static_cast<int64_t>(count));
    write_long(id);
    return position;
  }
  // The block is full: the list moves to one twice its size.
  std::vector<int32_t> ids = list_read(position);
  ids.push_back(id);
  (void)buddy_free(position, 4 * static_cast<int64_t>(count) + 4);
  // Twice the old block: with three ids 16 bytes were freed and 32 are requested. The ids were
  // read before the free, because the new block may reuse the old space.
  const int64_t moved = allocateList(8 * static_cast<int64_t>(count) + 8);
  seek(moved);
  write_long(static_cast<int32_t>(ids.size()));
  write_longs(ids.data(), static_cast<int32_t>(ids.size()));
  return moved;
}

int64_t list_file::list_remove(int64_t position, int32_t id) {
  if (position == -1) corrupted();
  std::vector<int32_t> ids = list_read(position);
  const auto found = std::find(ids.begin(), ids.end(), id);
  if (found == ids.end()) corrupted();
  // The last id fills the gap of the removed one, which avoids shifting the rest and is why stored
  // lists are in no particular order.
  const auto index = static_cast<int64_t>(found - ids.begin());
  const auto remaining = static_cast<int64_t>(ids.size()) - 1;
  *found = ids.back();
  ids.pop_back();
  // From six ids to five the 32-byte block stays, as 6 is no power of two. From four to three it
  // is halved, since three ids fit 16 bytes exactly.
  if (!isPowerOfTwo(remaining + 1)) {
    seek(position);
    write_long(static_cast<int32_t>(remaining));
    // When the removed id was the last one, the smaller count alone drops it, and ids no longer
    // has an element at this index.
    if (index != remaining) {
      seek(position + 4 + 4 * index);
      write_long(ids[static_cast<size_t>(index)]);
    }
    return position;
  }
  // The list fits in half its block: it moves to a smaller one.
  (void)buddy_free(position, 8 * remaining + 8);
  // The 8-byte block of a single id has just been freed, and an empty list is represented by no
  // block at all.
  if (remaining == 0) return -1;
  const int64_t moved = allocateList(4 * remaining + 4);
  seek(moved);
  write_long(static_cast<int32_t>(remaining));
  write_longs(ids.data(), static_cast<int32_t>(remaining));
  return moved;
}

// -------------------------------------------------------- content index

content_index::content_index(const counted_string& name, int32_t mode, bool writable,
                             int32_t wait_milliseconds)
    : name_(name) {
  const counted_string listName = counted_string_concat_text(name, "b");
  bool create = mode == kCreateNew || mode == kCreateOrTruncate;
  // Decided from the list file before either file is opened; the word table receives the original
  // mode and settles the matter for itself.
  if (mode == kOpenOrCreate) create = !hasContent(listName);
  words_ = std::make_unique<field_index_file>(fieldtype::kText16, counted_string_concat_text(name, "a"), mode,
                                              writable, wait_milliseconds);
  lists_ = std::make_unique<list_file>(listName, create, mode, writable, wait_milliseconds);
}

content_index::~content_index() {
  if (closed_) return;
  try {
    close();
  } catch (...) {
    // A destructor cannot report; the files keep their last written state.
  }
}

void content_index::close() {
  if (closed_) return;
  // Set before the work starts, so that when a step below throws, the destructor does not run the
  // whole sequence a second time.
  closed_ = true;
  if (lists_->is_writable()) {
    lists_->write_control();
    lists_->save_lists();
  }
  lists_.reset();
  words_->close();
  words_.reset();
}

void content_index::write_back() {
  if (lists_->is_writable()) {
    lists_->write_control();
    lists_->save_lists();
    lists_->flush();
  }
  words_->write_back();
}

void content_index::restore(const memory_state& state) {
  words_->discard_buffer();
  words_->restore(state.words);
  lists_->discard_buffer();
  lists_->restore(state.lists);
  // The all-records position belongs to list_file and is not in the base class's state, so it is
  // put back separately. Without it the lists would go back while their root kept the newer
  // position.
  lists_->set_all_records_position(state.all_records);
}

void content_index::discard() {
  // Marks the index closed first, so the destructor will not call close and write back what is
  // being dropped.
  closed_ = true;
  lists_->discard_buffer();
  lists_->discard();
  words_->discard_buffer();
  words_->discard();
}

// Folds ASCII capitals and leaves other bytes as they are, so "Tax" becomes "tax" and 13 blanks.
// Stored words, query words and patterns all pass through here, which makes their bytes
// comparable.
void content_index_key(const counted_string& word, uint8_t (&key)[16]) {
  std::memset(key, ' ', sizeof key);
  const int32_t n = std::min(word.length(), kKeyWidth);
  for (int32_t i = 0; i < n; ++i) {
    const char c = word.text()[i];
    key[i] = static_cast<uint8_t>((c >= 'A' && c <= 'Z') ? c - 'A' + 'a' : c);
  }
}

bool content_index_valid_keyword(const counted_string& word) {
  if (!word.is_set()) return false;
  for (const char c : word.view()) {
    if (!isWordChar(c)) return false;
  }
  // The word is lower-cased for the test, so "The" is judged as "the". A stop word has no list,
  // and a query for it could find nothing.
  return !is_stop_word(counted_string_to_lower(word).view());
}

bool content_index_valid_pattern(const counted_string& pattern) {
  if (!pattern.is_set()) return false;
  for (const char c : pattern.view()) {
    if (!isWordChar(c) && c != '*' && c != '?') return false;
  }
  return true;
}

// Reads just the checked count, not the ids.
int32_t content_index_record_count(content_index& index) {
  return index.lists().list_count(index.lists().all_records_position());
}

void content_index_add(content_index& index, const counted_string& text, int32_t id) {
  list_file& lists = index.lists();
  // The all-records list may move as it grows, so its new position replaces the old one at once. A
  // text without words still enters this list.
  lists.set_all_records_position(lists.list_add(lists.all_records_position(), id));
  addWords(index, text, id);
}

void content_index_remove(content_index& index, const counted_string& text, int32_t id) {
  // The text must be the one the record was indexed with. Words come first, so a word that the
  // index lacks raises the error while the record is still in the all-records list.
  removeWords(index, text, id);
  list_file& lists = index.lists();
  lists.set_all_records_position(lists.list_remove(lists.all_records_position(), id));
}

void content_index_update(content_index& index, const counted_string& old_text,
                          const counted_string& new_text, int32_t id) {
  // The record stays in the all-records list, so just the word lists change. A word in both texts
  // is taken out and added again.
  removeWords(index, old_text, id);
  addWords(index, new_text, id);
}

shared_buffer content_index_word(content_index& index, const counted_string& word) {
  uint8_t key[kKeyWidth];
  content_index_key(word, key);
  int32_t position = -1;
  if (!field_index_find(index.word_table(), keyValue(key), position)) return make_id_list();
  // Sorting is needed because removals leave the stored ids out of order.
  return listOf(index.lists().list_read(position), true);
}

shared_buffer content_index_all(content_index& index) {
  return listOf(index.lists().list_read(index.lists().all_records_position()), true);
}

shared_buffer content_index_pattern(content_index& index, const counted_string& pattern) {
  // Besides saving the lookup, this returns records whose text has no indexed word; no word list
  // holds them, so a union would miss them.
  if (pattern.view() == "*") return content_index_all(index);
  uint8_t key[kKeyWidth];
  content_index_key(pattern, key);
  const shared_buffer positions = field_index_lookup(index.word_table(), relcode::kMatches, keyValue(key));
  shared_buffer result = make_id_list();
  for (int32_t i = 0; i < positions.count(); ++i) {
    const int32_t position = *static_cast<const int32_t*>(shared_buffer_element(positions, i));
    // A record with several matching words stands in several lists, and the union brings them
    // together. Each list is sorted before it is united.
    result = unite_ids(result, listOf(index.lists().list_read(position), true));
  }
  return result;
}

bool content_index_check(content_index& index) {
  if (!field_index_check(index.word_table())) return false;
  list_file& lists = index.lists();
  int32_t allocated = 0;
  int32_t free = 0;
  if (!lists.walk_blocks(allocated, free)) return false;
  if (lists.all_records_position() == -1) return true;
  try {
    std::vector<int32_t> all = lists.list_read(lists.all_records_position());
    sort_ids(all.data(), static_cast<int32_t>(all.size()));
    if (std::adjacent_find(all.begin(), all.end()) != all.end()) return false;
    const shared_buffer positions = field_index_all(index.word_table());
    // Each allocated block must be a word's list or the all-records list, so five words call for
    // six blocks. A surplus block belongs to nobody, and a shortage means positions are shared or
    // wrong.
    if (static_cast<int64_t>(allocated) != static_cast<int64_t>(positions.count()) + 1) return false;
    std::set<int32_t> distinct;
    for (int32_t i = 0; i < positions.count(); ++i) {
      const int32_t position = *static_cast<const int32_t*>(shared_buffer_element(positions, i));
      if (position == lists.all_records_position() || !distinct.insert(position).second) return false;
      std::vector<int32_t> ids = lists.list_read(position);
      sort_ids(ids.data(), static_cast<int32_t>(ids.size()));
      if (std::adjacent_find(ids.begin(), ids.end()) != ids.end()) return false;
      for (const int32_t id : ids) {
        // The binary search relies on the all-records ids having been sorted above.
        if (!std::binary_search(all.begin(), all.end(), id)) return false;
      }
    }
    return true;
  } catch (const db_exception& error) {
    // Damage found while following a list is the answer false; other errors, such as a failed
    // read, are not a verdict on the index and go on to the caller.
    if (error.code != kErrorIndexCorrupted) throw;
    return false;
  }
}

void content_index_revise(content_index& index, const shared_buffer& id_map) {
  content_index_revise_lists(index.word_table(), index.lists(), id_map);
}

// Works in two passes, first reading and mapping all lists in memory, then writing them. The
// counts do not change, so every list keeps its block and the word table needs no update.
void content_index_revise_lists(field_index_file& words, list_file& lists, const shared_buffer& id_map) {
  const int32_t mapped = id_map.count();
  std::vector<int64_t> positions;
  if (lists.all_records_position() != -1) positions.push_back(lists.all_records_position());
  const shared_buffer wordLists = field_index_all(words);
  for (int32_t i = 0; i < wordLists.count(); ++i) {
    positions.push_back(*static_cast<const int32_t*>(shared_buffer_element(wordLists, i)));
  }
  // Every id is mapped before any list is written.
  std::vector<std::vector<int32_t>> revised;
  revised.reserve(positions.size());
  for (const int64_t position : positions) {
    std::vector<int32_t> ids = lists.list_read(position);
    for (int32_t& id : ids) {
      // The old id is the index into the map. An id outside it gets -1 as well, so one test
      // catches both cases.
      id = (id >= 0 && id < mapped) ? *static_cast<const int32_t*>(shared_buffer_element(id_map, id)) : -1;
      if (id < 0) lists.corrupted();
    }
    revised.push_back(std::move(ids));
  }
  for (size_t i = 0; i < positions.size(); ++i) lists.list_rewrite(positions[i], revised[i]);
}

}  // namespace tamrix
