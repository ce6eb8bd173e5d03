/*
 * Keeps an ordered index from field keys to 32-bit values in a paged file: a header, then a
 * directory, then leaf pages of sorted entries. The directory stays in memory and holds, for each
 * leaf, its page number and a copy of its first key, so an operation searches the directory first
 * and then reads the leaves it points to. Changed leaves are written at once, while the directory
 * and the counters reach the file only through write_back. Directory positions follow key order
 * and page numbers do not, so pages can be moved as long as the directory entry is changed with
 * them. Callers that add or remove entries adjust the entry count themselves.
 */
#include "dbengine/query/field_index_file.h"

#include <algorithm>
#include <cassert>
#include <cstring>
#include <string_view>

#include "dbengine/core/record_id_list.h"
#include "dbengine/query/bool_expr.h"
#include "dbengine/query/query_errors.h"
#include "runtime/common/wildcards.h"

namespace tamrix {
namespace {

constexpr std::string_view kMagic = "Tamrix Database Index File      ";
// The four header words follow these 32 bytes and bring the header to 48, where page 0 starts.
static_assert(kMagic.size() == 32);

// Entries are packed without padding, so the word may lie at an unaligned address; memcpy reads it
// there where a pointer cast could not.
int32_t loadInt(const uint8_t* p) {
  int32_t x = 0;
  std::memcpy(&x, p, sizeof x);
  return x;
}

void storeInt(uint8_t* p, int32_t x) { std::memcpy(p, &x, sizeof x); }

shared_buffer listOf(const std::vector<int32_t>& ids) {
  if (ids.empty()) return make_id_list();
  return shared_buffer_create_from(4, static_cast<int32_t>(ids.size()), ids.data());
}

// Compares raw bytes, which is stricter than field_value_compare. Both keys must be of the same
// type, since the width is taken from the first alone.
bool sameKeyBytes(const field_value& a, const field_value& b) {
  return std::memcmp(a.data, b.data, static_cast<size_t>(field_value_width(a))) == 0;
}

// Whether "matches" may test keys of the type, and with case.
bool matchableKey(int32_t type, bool& ignoreCase) {
  // Text fields are matched with case and the remaining key types without it; a type in neither
  // group makes appendRange raise a syntax error.
  if (type >= fieldtype::kText4 && type <= fieldtype::kText32) {
    ignoreCase = false;
    return true;
  }
  if (field_type_is_key(type)) {
    ignoreCase = true;
    return true;
  }
  return false;
}

// The characters of a text key: a text32 may end early at a NUL.
int32_t keyTextLength(const field_value& key) {
  const auto width = static_cast<size_t>(field_value_width(key));
  if (key.type != fieldtype::kText32) return static_cast<int32_t>(width);
  return static_cast<int32_t>(strnlen(reinterpret_cast<const char*>(key.data), width));
}

wildcard_pattern keyPattern(const field_value& pattern, bool ignoreCase) {
  return wildcard_pattern(reinterpret_cast<const char*>(pattern.data), keyTextLength(pattern), ignoreCase);
}

bool keyMatches(const field_value& key, const wildcard_pattern& pattern) {
  return pattern.matches(reinterpret_cast<const char*>(key.data), keyTextLength(key));
}

// Entries [begin, end) of a leaf that a relational code selects.
void leafRange(const index_entries& leaf, int32_t code, const field_value& key, int32_t& begin,
               int32_t& end) {
  // For keys 10, 20, 20, 30 and key 20, lower is 0 and upper is 3. Less gives [0, 1), less-equal
  // [0, 3), equal [1, 3), greater-equal [1, 4) and greater [3, 4).
  begin = 0;
  end = leaf.count();
  switch (code) {
    case relcode::kLess: end = leaf.lower(key) + 1; break;
    case relcode::kLessEqual: end = leaf.upper(key); break;
    case relcode::kGreater: begin = leaf.upper(key); break;
    case relcode::kGreaterEqual: begin = leaf.lower(key) + 1; break;
    case relcode::kEqual:
      begin = leaf.lower(key) + 1;
      end = leaf.upper(key);
      break;
    case relcode::kMatches:
      begin = leaf.pattern_lower(key) + 1;
      end = leaf.pattern_upper(key);
      break;
    // Not-equal also ends here and selects nothing; field_index_lookup splits it into less and
    // greater beforehand.
    default: end = 0; break;
  }
}

// The directory positions [first, last] of the leaves that can hold
// entries a code selects; empty when last < first.
void leafSpan(const index_entries& directory, int32_t code, const field_value& key, int32_t& first,
              int32_t& last) {
  // Only first keys are known here, so the span includes the leaf before the first match, whose
  // tail may still hold matching entries. With first keys 10, 20, 20, 30 and key 20, equal gives
  // leaves 0 to 2, because leaf 0 may end in 20s. The max with 0 covers a key below every first
  // key, where lower is -1.
  const int32_t n = directory.count();
  first = 0;
  last = n - 1;
  switch (code) {
    case relcode::kLess: last = directory.lower(key) + 1 - 1; break;
    case relcode::kLessEqual: last = directory.upper(key) - 1; break;
    case relcode::kGreater: first = std::max(directory.upper(key) - 1, 0); break;
    case relcode::kGreaterEqual: first = std::max(directory.lower(key), 0); break;
    case relcode::kEqual:
      first = std::max(directory.lower(key), 0);
      last = directory.upper(key) - 1;
      break;
    case relcode::kMatches:
      first = std::max(directory.pattern_lower(key), 0);
      last = directory.pattern_upper(key) - 1;
      break;
    default: last = -1; break;
  }
}

// Appends the values of the selected entries in key order: leafSpan narrows the leaves, leafRange
// the entries inside each. An empty directory gives an empty span for every code, so no leaf is
// read.
void appendRange(std::vector<int32_t>& out, field_index_file& file, int32_t code, const field_value& key) {
  bool ignoreCase = false;
  if (code == relcode::kMatches && !matchableKey(file.key_type(), ignoreCase)) {
    queryerror::raiseSyntax("'matches' operator not supported on field");
  }
  int32_t first = 0;
  int32_t last = -1;
  leafSpan(file.directory(), code, key, first, last);
  // Each leaf is read into the room of the one before.
  index_entries leaf(file.key_type());
  const wildcard_pattern pattern = keyPattern(key, ignoreCase);
  for (int32_t i = first; i <= last; ++i) {
    file.read_leaf_into(i, leaf);
    int32_t begin = 0;
    int32_t end = 0;
    leafRange(leaf, code, key, begin, end);
    for (int32_t j = begin; j < end; ++j) {
      // The binary searches narrow a pattern only by comparing prefixes, so each key in the range
      // must still pass the full wildcard test.
      if (code == relcode::kMatches && !keyMatches(leaf.key(j), pattern)) continue;
      out.push_back(leaf.value(j));
    }
  }
}

// The directory position whose leaf may hold an exact key: the last leaf
// whose first key is not above it, or 0.
int32_t leafForKey(const field_index_file& file, const field_value& key) {
  // If a later leaf started at or below the key it would have been chosen instead, so when the key
  // exists, this leaf holds at least one entry with it. Further equal entries may lie in the
  // leaves before.
  return std::max(file.directory().upper(key) - 1, 0);
}

}  // namespace

// ------------------------------------------------------------- entries

index_entries::index_entries(int32_t key_type) : keyType_(key_type), width_(4 + field_type_width(key_type)) {}

// An entry is the 4-byte value followed by the key bytes, so entry i starts at i x width_.
int32_t index_entries::value(int32_t i) const {
  return loadInt(bytes_.data() + static_cast<size_t>(i) * width_);
}

void index_entries::set_value(int32_t i, int32_t value) {
  storeInt(bytes_.data() + static_cast<size_t>(i) * width_, value);
}

// The result points into this array's bytes: writing through it changes the entry, and an insert,
// append or erase can leave it dangling or on another entry.
field_value index_entries::key(int32_t i) const {
  // The view only reads: field values carry a non-const pointer.
  auto* p = const_cast<uint8_t*>(bytes_.data()) + static_cast<size_t>(i) * width_ + 4;
  return field_value{keyType_, p};
}

// The entry is put together in a local buffer first, so the key may be a view into this same array
// even though the insert can move its bytes. The buffer has room for keys of up to 64 bytes.
void index_entries::insert(int32_t i, int32_t value, const field_value& key) {
  const auto at = bytes_.begin() + static_cast<std::ptrdiff_t>(i) * width_;
  uint8_t entry[4 + 64];
  storeInt(entry, value);
  std::memcpy(entry + 4, key.data, static_cast<size_t>(width_ - 4));
  bytes_.insert(at, entry, entry + width_);
}

void index_entries::erase(int32_t i) {
  const auto at = bytes_.begin() + static_cast<std::ptrdiff_t>(i) * width_;
  bytes_.erase(at, at + width_);
}

// The source must be another object, because a vector cannot insert a range of its own elements.
// An empty or reversed range adds nothing.
void index_entries::append(const index_entries& other, int32_t from, int32_t to) {
  if (to <= from) return;
  bytes_.insert(bytes_.end(), other.bytes_.begin() + static_cast<std::ptrdiff_t>(from) * width_,
                other.bytes_.begin() + static_cast<std::ptrdiff_t>(to) * width_);
}

void index_entries::truncate(int32_t n) { bytes_.resize(static_cast<size_t>(n) * width_); }

// The two positions must differ, since swap_ranges needs ranges that do not overlap.
void index_entries::swap_entries(int32_t i, int32_t j) {
  std::swap_ranges(bytes_.begin() + static_cast<std::ptrdiff_t>(i) * width_,
                   bytes_.begin() + static_cast<std::ptrdiff_t>(i + 1) * width_,
                   bytes_.begin() + static_cast<std::ptrdiff_t>(j) * width_);
}

// Position of the last key below k, or -1 when there is none; adding 1 gives the first key not
// below k. For keys 10, 20, 20, 30, k = 20 gives 0 and k = 10 gives -1.
int32_t index_entries::lower(const field_value& k) const {
  int32_t lo = 0;
  int32_t hi = count();
  while (lo < hi) {
    const int32_t mid = lo + (hi - lo) / 2;
    if (field_value_compare(key(mid), k) < 0) {
      lo = mid + 1;
    } else {
      hi = mid;
    }
  }
  return lo - 1;
}

// Counts the keys not above k, which is also the place to insert k behind its equals. For keys 10,
// 20, 20, 30, k = 20 gives 3 and k = 5 gives 0.
int32_t index_entries::upper(const field_value& k) const {
  int32_t lo = 0;
  int32_t hi = count();
  while (lo < hi) {
    const int32_t mid = lo + (hi - lo) / 2;
    if (field_value_compare(key(mid), k) <= 0) {
      lo = mid + 1;
    } else {
      hi = mid;
    }
  }
  return lo;
}

// Finds the first of several equal keys. The bounds test is needed because lower(k) + 1 equals
// count() when every key is below k.
int32_t index_entries::exact(const field_value& k) const {
  const int32_t i = lower(k) + 1;
  return (i < count() && field_value_compare(key(i), k) == 0) ? i : -1;
}

// The same search as lower, but with keys compared to the pattern by prefix. With pattern_upper it
// brackets the keys whose prefix compares equal, which are the candidates for a match.
int32_t index_entries::pattern_lower(const field_value& pattern) const {
  int32_t lo = 0;
  int32_t hi = count();
  while (lo < hi) {
    const int32_t mid = lo + (hi - lo) / 2;
    if (field_value_compare_prefix(key(mid), pattern) < 0) {
      lo = mid + 1;
    } else {
      hi = mid;
    }
  }
  return lo - 1;
}

int32_t index_entries::pattern_upper(const field_value& pattern) const {
  int32_t lo = 0;
  int32_t hi = count();
  while (lo < hi) {
    const int32_t mid = lo + (hi - lo) / 2;
    if (field_value_compare_prefix(key(mid), pattern) <= 0) {
      lo = mid + 1;
    } else {
      hi = mid;
    }
  }
  return lo;
}

// ---------------------------------------------------------------- file

field_index_file::field_index_file(int32_t key_type, const counted_string& name, int32_t mode, bool writable,
                                   int32_t wait_milliseconds)
    : journaled_file(name, mode, writable, wait_milliseconds, kLittleEndian),
      keyType_(key_type),
      keyWidth_(field_type_width(key_type)),
      pageBytes_(4 + kIndexLeafEntries * (keyWidth_ + 4)),
      directory_(key_type),
      lookupLeaf_(key_type) {
  // A key type without a width cannot be indexed, and is reported with the same error as a damaged
  // file.
  if (keyWidth_ == 0) corrupted();
  bool create = mode == kCreateNew || mode == kCreateOrTruncate;
  // An existing file of length 0 counts as new here, so it gets a header instead of failing the
  // magic check.
  if (mode == kOpenOrCreate) create = file_length() == 0;
  if (create) {
    createIndex();
  } else {
    readIndex();
  }
}

field_index_file::~field_index_file() {
  if (closed_ || !is_writable()) return;
  try {
    close();
  } catch (...) {
    // A destructor cannot report; the header keeps its last written state.
  }
}

// Throws, so code after a call to it may rely on the condition that was tested.
void field_index_file::corrupted() const { throw db_exception(kErrorIndexCorrupted, file_name()); }

// The page number is widened before the multiplication, so offsets beyond 2 GB do not overflow.
int64_t field_index_file::pageOffset(int32_t page) const {
  return kIndexHeaderBytes + static_cast<int64_t>(page) * pageBytes_;
}

// A new index has one directory page and no leaves. Page 0 is written in full, so the length is
// already the 48 + 1 x P that readIndex demands.
void field_index_file::createIndex() {
  seek(0);
  write(kMagic.data(), static_cast<int32_t>(kMagic.size()));
  write_long(keyType_);
  write_long(0);
  write_long(0);
  write_long(0);
  entryCount_ = 0;
  directoryPages_ = 1;
  pageCount_ = 1;
  directory_ = index_entries(keyType_);
  writeImage(0, directory_, true);
  flush();
}

void field_index_file::readIndex() {
  const int64_t length = file_length();
  if (length < static_cast<int64_t>(kMagic.size())) throw file_verify_failed(file_name());
  seek(0);
  verify_bytes(kMagic.data(), static_cast<int32_t>(kMagic.size()));
  if (length < kIndexHeaderBytes) corrupted();
  const int32_t keyType = read_long();
  entryCount_ = read_long();
  pageCount_ = read_long();
  directoryPages_ = read_long();
  // The length must match the page count exactly, so a truncated file or one with extra bytes is
  // refused before any page is read.
  if (keyType != keyType_ || entryCount_ < 0 || pageCount_ < 1 || directoryPages_ < 1 ||
      directoryPages_ > pageCount_ || pageOffset(pageCount_) != length) {
    corrupted();
  }
  seek(kIndexHeaderBytes);
  const int32_t count = read_long();
  // Every page behind the directory is a leaf that exactly one entry names.
  if (count != pageCount_ - directoryPages_ ||
      static_cast<int64_t>(count) > static_cast<int64_t>(directoryPages_) * kIndexLeafEntries) {
    corrupted();
  }
  directory_ = index_entries(keyType_);
  directory_.bytes().resize(static_cast<size_t>(count) * directory_.entry_width());
  read_block(directory_.bytes().data(), static_cast<int32_t>(directory_.bytes().size()));
  // The directory has as many entries as there are leaf pages, so refusing out-of-range and
  // repeated pages proves that each leaf page is named once. The search for a page's directory
  // position relies on that.
  std::vector<bool> named(static_cast<size_t>(pageCount_), false);
  for (int32_t i = 0; i < count; ++i) {
    const int32_t page = directory_.value(i);
    if (page < directoryPages_ || page >= pageCount_ || named[static_cast<size_t>(page)]) corrupted();
    named[static_cast<size_t>(page)] = true;
    // Every lookup does a binary search on the directory, so its keys must ascend; equal
    // neighbours are allowed because duplicates can fill several leaves.
    if (i > 0 && field_value_compare(directory_.key(i - 1), directory_.key(i)) > 0) corrupted();
  }
}

// The flag is set before writing, so if write_back throws, the destructor does not try the write a
// second time.
void field_index_file::close() {
  if (closed_) return;
  closed_ = true;
  write_back();
}

// Puts back the counters and the directory in memory only; the bytes of the file are not touched
// here.
void field_index_file::restore(const memory_state& state) {
  entryCount_ = state.entries;
  pageCount_ = state.pages;
  directoryPages_ = state.directory_pages;
  directory_ = state.directory;
}

// Brings the file into step with memory. Leaves may have been added, moved or removed since the
// last call, and until this runs the header and directory in the file still describe the earlier
// state.
void field_index_file::write_back() {
  if (!is_writable()) return;
  seek(kMagic.size());
  write_long(keyType_);
  write_long(entryCount_);
  write_long(pageCount_);
  write_long(directoryPages_);
  writeImage(0, directory_, false);
  // Cuts off the pages that remove_leaf gave up, because readIndex refuses a file longer than its
  // page count says.
  set_length(pageOffset(pageCount_));
  flush();
}

// Writes the entry count and then the entries. Without wholePage, old bytes stay behind the last
// entry, which does no harm because readers go by the count.
void field_index_file::writeImage(int32_t page, const index_entries& image, bool wholePage) {
  seek(pageOffset(page));
  write_long(image.count());
  const auto n = static_cast<int32_t>(image.count() * image.entry_width());
  write(image.data(), n);
  if (wholePage) {
    // A page added at the end gets all its bytes, so the file's length
    // stays 48 + pages x P.
    const int64_t used = 4 + static_cast<int64_t>(n);
    const int64_t full = static_cast<int64_t>(pageBytes_) * std::max(1, directoryPages_);
    const int64_t rest = (page == 0 ? full : pageBytes_) - used;
    if (rest > 0) {
      std::vector<uint8_t> zeros(static_cast<size_t>(rest), 0);
      write(zeros.data(), static_cast<int32_t>(rest));
    }
  }
}

index_entries field_index_file::read_leaf(int32_t position) {
  index_entries leaf(keyType_);
  read_leaf_into(position, leaf);
  return leaf;
}

// Loads a leaf into the caller's object and checks it: 1 to kIndexLeafEntries entries, ascending
// keys, and a first key equal byte for byte to the directory's copy. Empty leaves are not allowed
// in the file, so whoever erases the last entry must call remove_leaf.
void field_index_file::read_leaf_into(int32_t position, index_entries& leaf) {
  assert(leaf.key_type() == keyType_ && "a leaf of another key type");
  if (position < 0 || position >= directory_.count()) corrupted();
  seek(pageOffset(leafPage(position)));
  const int32_t count = read_long();
  if (count < 1 || count > kIndexLeafEntries) corrupted();
  leaf.bytes().resize(static_cast<size_t>(count) * leaf.entry_width());
  read_block(leaf.bytes().data(), static_cast<int32_t>(leaf.bytes().size()));
  if (!sameKeyBytes(leaf.key(0), directory_.key(position))) corrupted();
  for (int32_t i = 1; i < count; ++i) {
    if (field_value_compare(leaf.key(i - 1), leaf.key(i)) > 0) corrupted();
  }
}

// Leaves value unchanged when the key is absent, which field_index_find_or_insert depends on. The
// leaf is read into a member shared by all lookups, so two lookups on one object must not overlap.
bool field_index_file::find_value(const field_value& key, int32_t& value) {
  if (directory_.count() == 0) return false;
  read_leaf_into(leafForKey(*this, key), lookupLeaf_);
  const int32_t i = lookupLeaf_.exact(key);
  if (i < 0) return false;
  value = lookupLeaf_.value(i);
  return true;
}

void field_index_file::write_leaf(int32_t position, const index_entries& leaf) {
  if (leaf.count() < 1 || leaf.count() > kIndexLeafEntries) corrupted();
  const field_value first = leaf.key(0);
  field_value directoryKey = directory_.key(position);
  // The directory copy must match in its bytes, not merely compare equal, or the next read of this
  // leaf would report corruption. directoryKey is a view into the directory, so the copy updates
  // it in place.
  if (!sameKeyBytes(first, directoryKey)) field_value_copy(directoryKey, first);
  writeImage(leafPage(position), leaf, false);
}

// Scans the whole directory, because it is ordered by key and not by page.
int32_t field_index_file::directoryPositionOfPage(int32_t page) const {
  for (int32_t i = 0; i < directory_.count(); ++i) {
    if (directory_.value(i) == page) return i;
  }
  return -1;
}

// The target page is overwritten, so it must be free or new. The owner of the source page is
// looked up first, so an unknown page fails before any byte is written.
void field_index_file::movePage(int32_t from, int32_t to) {
  const int32_t position = directoryPositionOfPage(from);
  if (position < 0) corrupted();
  std::vector<uint8_t> bytes(static_cast<size_t>(pageBytes_));
  seek(pageOffset(from));
  read_block(bytes.data(), pageBytes_);
  seek(pageOffset(to));
  write(bytes.data(), pageBytes_);
  directory_.set_value(position, to);
}

void field_index_file::add_leaf(int32_t position, const index_entries& leaf) {
  // With N = kIndexLeafEntries, one directory page is full at N leaves on pages 1 to N. Page 1 is
  // then copied to page N + 1, the directory takes pages 0 and 1, and the new leaf goes to page N
  // + 2.
  if (static_cast<int64_t>(directory_.count()) >= static_cast<int64_t>(directoryPages_) * kIndexLeafEntries) {
    // The directory takes the first leaf page; that leaf moves to the end.
    ++pageCount_;
    movePage(directoryPages_, pageCount_ - 1);
    ++directoryPages_;
  }
  const int32_t page = pageCount_;
  ++pageCount_;
  writeImage(page, leaf, true);
  directory_.insert(position, page, leaf.key(0));
}

// Keeps the pages gapless by moving the last page into the hole. With leaves on pages 1 to 4,
// removing page 2 copies page 4 there and leaves 4 pages in all. Directory positions behind the
// removed one drop by one, and the caller must lower the entry count if entries were really lost.
void field_index_file::remove_leaf(int32_t position) {
  const int32_t page = leafPage(position);
  directory_.erase(position);
  const int32_t last = pageCount_ - 1;
  if (page != last) movePage(last, page);
  --pageCount_;
  if (directoryPages_ > 1 && static_cast<int64_t>(directory_.count()) <=
                                 static_cast<int64_t>(directoryPages_ - 1) * kIndexLeafEntries) {
    // The directory gives its last page back to the leaves.
    const int32_t lastPage = pageCount_ - 1;
    if (lastPage != directoryPages_ - 1) movePage(lastPage, directoryPages_ - 1);
    --directoryPages_;
    --pageCount_;
  }
}

void field_index_file::swap_pages(int32_t a, int32_t b) {
  if (a == b) return;
  const int32_t positionA = directoryPositionOfPage(a);
  const int32_t positionB = directoryPositionOfPage(b);
  if (positionA < 0 || positionB < 0) corrupted();
  // Both pages are read before either is written, since the first write destroys the old content
  // of page a.
  std::vector<uint8_t> bytesA(static_cast<size_t>(pageBytes_));
  std::vector<uint8_t> bytesB(static_cast<size_t>(pageBytes_));
  seek(pageOffset(a));
  read_block(bytesA.data(), pageBytes_);
  seek(pageOffset(b));
  read_block(bytesB.data(), pageBytes_);
  seek(pageOffset(a));
  write(bytesB.data(), pageBytes_);
  seek(pageOffset(b));
  write(bytesA.data(), pageBytes_);
  directory_.set_value(positionA, b);
  directory_.set_value(positionB, a);
}

// ----------------------------------------------------------- operations

shared_buffer field_index_lookup(field_index_file& file, int32_t code, const field_value& key) {
  std::vector<int32_t> values;
  // The entries below the key come first and those above it second, so the result stays in key
  // order.
  if (code == relcode::kNotEqual) {
    appendRange(values, file, relcode::kLess, key);
    appendRange(values, file, relcode::kGreater, key);
  } else {
    appendRange(values, file, code, key);
  }
  return listOf(values);
}

shared_buffer field_index_all(field_index_file& file) {
  const index_entries& directory = file.directory();
  // Leaves are read in page order, for a sequential pass over the file, and
  // their values placed in directory order.
  std::vector<int32_t> byPage(static_cast<size_t>(file.page_count()), -1);
  // Inverts the directory from position to page. Directory pages keep -1 and are skipped; leaves
  // on pages 3, 1, 2 are read as positions 1, 2, 0.
  for (int32_t i = 0; i < directory.count(); ++i) byPage[static_cast<size_t>(directory.value(i))] = i;
  std::vector<std::vector<int32_t>> leaves(static_cast<size_t>(directory.count()));
  int64_t total = 0;
  for (const int32_t position : byPage) {
    if (position < 0) continue;
    const index_entries leaf = file.read_leaf(position);
    auto& values = leaves[static_cast<size_t>(position)];
    for (int32_t j = 0; j < leaf.count(); ++j) values.push_back(leaf.value(j));
    total += leaf.count();
  }
  if (total != file.entry_count()) file.corrupted();
  std::vector<int32_t> all;
  all.reserve(static_cast<size_t>(total));
  for (const auto& values : leaves) all.insert(all.end(), values.begin(), values.end());
  return listOf(all);
}

void field_index_insert(field_index_file& file, const field_value& key, int32_t value) {
  // A directory without leaves has nothing to search, so the first entry makes its own leaf.
  if (file.leaf_count() == 0) {
    index_entries leaf(file.key_type());
    leaf.insert(0, value, key);
    file.add_leaf(0, leaf);
    file.set_entry_count(file.entry_count() + 1);
    return;
  }
  const int32_t position = leafForKey(file, key);
  index_entries leaf = file.read_leaf(position);
  if (leaf.count() < kIndexLeafEntries) {
    // Placed behind equal keys in this leaf. A key below all others lands at entry 0 of leaf 0,
    // and write_leaf then corrects the directory key.
    leaf.insert(leaf.upper(key), value, key);
    file.write_leaf(position, leaf);
  } else {
    // A full leaf is split in the middle, and the new entry goes to the half whose range covers
    // it; a key equal to the upper half's first goes into the upper half. The old leaf keeps its
    // position, and the new one takes the next.
    constexpr int32_t kHalf = kIndexLeafEntries / 2;
    index_entries upperHalf(file.key_type());
    upperHalf.append(leaf, kHalf, leaf.count());
    leaf.truncate(kHalf);
    if (field_value_compare(key, upperHalf.key(0)) < 0) {
      leaf.insert(leaf.upper(key), value, key);
    } else {
      upperHalf.insert(upperHalf.upper(key), value, key);
    }
    file.write_leaf(position, leaf);
    file.add_leaf(position + 1, upperHalf);
  }
  file.set_entry_count(file.entry_count() + 1);
}

// Key and value must both match, and only the first such entry goes. Equal keys may spread over
// several leaves, so the whole span is searched; a missing entry raises an error.
void field_index_remove(field_index_file& file, const field_value& key, int32_t value) {
  const index_entries& directory = file.directory();
  const int32_t first = std::max(directory.lower(key), 0);
  const int32_t last = directory.upper(key) - 1;
  for (int32_t i = first; i <= last; ++i) {
    index_entries leaf = file.read_leaf(i);
    const int32_t begin = leaf.lower(key) + 1;
    const int32_t end = leaf.upper(key);
    for (int32_t j = begin; j < end; ++j) {
      if (leaf.value(j) != value) continue;
      leaf.erase(j);
      if (leaf.count() == 0) {
        file.remove_leaf(i);
      } else {
        file.write_leaf(i, leaf);
      }
      file.set_entry_count(file.entry_count() - 1);
      // Returning at once matters: remove_leaf shifts the positions that the loop bounds were
      // computed from.
      return;
    }
  }
  throw db_exception(kErrorIndexEntryInvalid);
}

void field_index_update(field_index_file& file, const field_value& old_key, const field_value& new_key,
                        int32_t value) {
  // Removing first means that a missing old entry raises its error before anything is inserted.
  field_index_remove(file, old_key, value);
  field_index_insert(file, new_key, value);
}

bool field_index_find(field_index_file& file, const field_value& key, int32_t& value) {
  return file.find_value(key, value);
}

// Returns true with the stored value in value, or false after storing the caller's value.
bool field_index_find_or_insert(field_index_file& file, const field_value& key, int32_t& value) {
  if (field_index_find(file, key, value)) return true;
  field_index_insert(file, key, value);
  return false;
}

// Overwrites the value in place when the key exists, leaving keys and entry count alone, and
// inserts otherwise. Where a key occurs more than once, only one entry changes.
void field_index_set(field_index_file& file, const field_value& key, int32_t value) {
  if (file.leaf_count() > 0) {
    const int32_t position = leafForKey(file, key);
    index_entries leaf = file.read_leaf(position);
    const int32_t i = leaf.exact(key);
    if (i >= 0) {
      leaf.set_value(i, value);
      file.write_leaf(position, leaf);
      return;
    }
  }
  field_index_insert(file, key, value);
}

// Unlike field_index_remove, an absent key is no error. Of several entries with the key, one call
// removes only one.
void field_index_remove_key(field_index_file& file, const field_value& key) {
  if (file.leaf_count() == 0) return;
  const int32_t position = leafForKey(file, key);
  index_entries leaf = file.read_leaf(position);
  const int32_t i = leaf.exact(key);
  if (i < 0) return;
  leaf.erase(i);
  if (leaf.count() == 0) {
    file.remove_leaf(position);
  } else {
    file.write_leaf(position, leaf);
  }
  file.set_entry_count(file.entry_count() - 1);
}

// Returns the given ids in index order: with index values 4, 9, 2 and ids 2, 4 the result is 4, 2,
// or 2, 4 when descending. Ids the index does not hold drop out, and one stored under several keys
// appears once for each.
shared_buffer field_index_order(field_index_file& file, const shared_buffer& ids, bool descending) {
  shared_buffer wanted = ids;
  // The ids must be sorted for the binary search below.
  sort_id_list(wanted);
  const auto* begin =
      static_cast<const int32_t*>(wanted.count() > 0 ? shared_buffer_element(wanted, 0) : nullptr);
  const int32_t* end = begin + wanted.count();
  const shared_buffer all = field_index_all(file);
  std::vector<int32_t> ordered;
  const int32_t n = all.count();
  for (int32_t k = 0; k < n; ++k) {
    const int32_t v = *static_cast<const int32_t*>(shared_buffer_element(all, descending ? n - 1 - k : k));
    if (std::binary_search(begin, end, v)) ordered.push_back(v);
  }
  return listOf(ordered);
}

bool field_index_check(field_index_file& file) {
  try {
    const index_entries& directory = file.directory();
    int64_t total = 0;
    index_entries previous(file.key_type());
    for (int32_t i = 0; i < directory.count(); ++i) {
      if (i > 0 && field_value_compare(directory.key(i - 1), directory.key(i)) > 0) return false;
      // read_leaf checks the count, the order inside and the first key.
      const index_entries leaf = file.read_leaf(i);
      if (i > 0 && field_value_compare(previous.key(previous.count() - 1), leaf.key(0)) > 0) return false;
      total += leaf.count();
      previous = leaf;
    }
    return total == file.entry_count();
  } catch (const db_exception& error) {
    // Only corruption becomes a false result; other database errors, such as those of reading, go
    // on to the caller.
    if (error.code != kErrorIndexCorrupted) throw;
    return false;
  }
}

// Fills the leaves from the front, carrying the unwritten entries in buffer. If a leaf held 4
// entries, counts 3, 2, 1 would become 4, 2: one entry tops up the first leaf, and the remaining
// one joins the last.
void field_index_pack(field_index_file& file, bool reorder) {
  if (!field_index_check(file)) file.corrupted();
  if (file.leaf_count() > 0) {
    index_entries buffer = file.read_leaf(0);
    int32_t p = 0;
    while (p + 1 < file.leaf_count()) {
      const int32_t q = p + 1;
      const index_entries next = file.read_leaf(q);
      if (buffer.count() + next.count() <= kIndexLeafEntries) {
        buffer.append(next, 0, next.count());
        // The next leaf's entries now live only in buffer until leaf p is written. Position p
        // stays valid, because the removed leaf lies behind it.
        file.remove_leaf(q);
        continue;
      }
      const int32_t take = kIndexLeafEntries - buffer.count();
      buffer.append(next, 0, take);
      file.write_leaf(p, buffer);
      index_entries rest(file.key_type());
      rest.append(next, take, next.count());
      // Not empty, since the two leaves together exceeded one page; so the final write_leaf gets
      // at least one entry.
      buffer = rest;
      p = q;
    }
    file.write_leaf(p, buffer);
  }
  if (reorder) field_index_reorder(file);
}

// Puts the leaf at position i on page base + i, so that key order is also file order. With base 1
// and pages 3, 1, 2, the first swap gives 1, 3, 2 and the second 1, 2, 3; pages already placed are
// not touched again.
void field_index_reorder(field_index_file& file) {
  const int32_t base = file.directory_pages();
  for (int32_t i = 0; i < file.leaf_count(); ++i) {
    const int32_t page = file.directory().value(i);
    if (page != base + i) file.swap_pages(page, base + i);
  }
}

void field_index_revise(field_index_file& file, const shared_buffer& id_map) {
  const int32_t mapped = id_map.count();
  const auto newId = [&id_map, mapped](int32_t id) {
    if (id < 0 || id >= mapped) return -1;
    return *static_cast<const int32_t*>(shared_buffer_element(id_map, id));
  };
  // All values are checked before the first is changed, so an id without a new number raises the
  // error while the index is still as it was.
  for (int32_t i = 0; i < file.leaf_count(); ++i) {
    const index_entries leaf = file.read_leaf(i);
    for (int32_t j = 0; j < leaf.count(); ++j) {
      if (newId(leaf.value(j)) < 0) file.corrupted();
    }
  }
  for (int32_t i = 0; i < file.leaf_count(); ++i) {
    index_entries leaf = file.read_leaf(i);
    // Only values change, so the order of the keys and the directory's first keys stay valid.
    for (int32_t j = 0; j < leaf.count(); ++j) leaf.set_value(j, newId(leaf.value(j)));
    file.write_leaf(i, leaf);
  }
}

// Sorts positions rather than entries, so the input is left as it is. Keys 7, 3, 7 with values 1,
// 2, 3 give 2, 1, 3.
shared_buffer entry_array_sorted_values(const index_entries& entries, bool descending) {
  const int32_t n = entries.count();
  std::vector<int32_t> order(static_cast<size_t>(n));
  for (int32_t i = 0; i < n; ++i) order[static_cast<size_t>(i)] = i;
  std::vector<int32_t> merged(order.size());
  // Bottom-up: runs of 1 merged into runs of 2, then doubling; the left
  // run wins ties, so equal keys keep their order.
  for (int32_t run = 1; run < n; run *= 2) {
    for (int32_t left = 0; left < n; left += 2 * run) {
      const int32_t mid = std::min(left + run, n);
      const int32_t right = std::min(left + 2 * run, n);
      int32_t a = left;
      int32_t b = mid;
      int32_t out = left;
      while (a < mid && b < right) {
        const bool takeRight = field_value_compare(entries.key(order[static_cast<size_t>(b)]),
                                                   entries.key(order[static_cast<size_t>(a)])) < 0;
        merged[static_cast<size_t>(out++)] = order[static_cast<size_t>(takeRight ? b++ : a++)];
      }
      while (a < mid) merged[static_cast<size_t>(out++)] = order[static_cast<size_t>(a++)];
      while (b < right) merged[static_cast<size_t>(out++)] = order[static_cast<size_t>(b++)];
    }
    order.swap(merged);
  }
  std::vector<int32_t> values;
  values.reserve(order.size());
  for (const int32_t i : order) values.push_back(entries.value(i));
  // Reversing the finished list also reverses equal keys: the same example gives 3, 1, 2.
  if (descending) std::reverse(values.begin(), values.end());
  return listOf(values);
}

}  // namespace tamrix
