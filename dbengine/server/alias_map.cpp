/*
 * Keeps pairs of names that can be found from either side, and moves them to and from sections of
 * a text file. An entry is one block linked into two hash chains, one by its left name and one by
 * its right, whose heads share a single array. Inserting, removing, resizing and sorting therefore
 * have to keep both chains in step. Loading clears the map and passes each pair to
 * alias_map_insert, so text is held to the same rules as direct calls; saving rewrites the file
 * around one section. Sorting folds the map into one bucket per side, which lookups still accept.
 */
#include "dbengine/server/alias_map.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>

#include "platform/sys/file_access.h"
#include "runtime/common/db_exception.h"
#include "runtime/common/file_checks.h"
#include "runtime/common/file_handle.h"
#include "runtime/common/stream_errors.h"
#include "runtime/common/tracked_alloc.h"
#include "runtime/text/hash_key.h"
#include "runtime/text/text_helpers.h"

namespace tamrix {
namespace {

// How long a load or save waits for another holder of the file.
constexpr int32_t kAliasFileWaitMs = 3000;
constexpr int32_t kFileChunk = 8000;

// Lets one routine work on either chain: nextOf, textOf, hashOf and headOf choose the entry's
// members or the head by it.
enum class side { left, right };

// The factor 2 covers both sides: 8 buckets take 16 head pointers.
int64_t bucketBytes(int32_t count) { return int64_t{2} * count * static_cast<int64_t>(sizeof(alias_entry*)); }

alias_entry*& leftHead(alias_map& map, uint32_t bucket) { return map.buckets[bucket]; }
// Right heads begin at bucket_count, so they have to be moved whenever the count changes.
alias_entry*& rightHead(alias_map& map, uint32_t bucket) { return map.buckets[map.bucket_count + bucket]; }

// The mask picks a bucket evenly only while bucket_count is a power of two: hash 13 falls in
// bucket 5 of 8. With one bucket the mask is 0 and every name lands in bucket 0, which keeps
// lookups working in a sorted map.
uint32_t bucketOf(const alias_map& map, uint32_t hash) {
  return hash & static_cast<uint32_t>(map.bucket_count - 1);
}

// The hash a name is stored and found by: an inline name over its
// characters, a longer one over its counted string (NUL included). A name
// read from a line ends where its view ends, so the NUL is its own.
uint32_t nameHash(std::string_view name) {
  if (name.size() <= static_cast<size_t>(kAliasInlineName)) {
    return hashKey(name.data(), static_cast<int32_t>(name.size()), 0);
  }
  const std::string counted(name);
  return hashKey(counted.c_str(), static_cast<int32_t>(counted.size()) + 1, 0);
}

// An inline name is stored without a terminator. alias_name_text ends it at the first zero byte or
// at the full inline width, which works because checkName admits no NUL.
void setName(alias_name& name, std::string_view text) {
  if (text.size() <= static_cast<size_t>(kAliasInlineName)) {
    std::memcpy(name.short_text, text.data(), text.size());
  } else {
    name.long_text = counted_string(text);
  }
}

// Orders by bytes, case included, with a prefix before the longer name: "B" comes before "a", and
// "ab" before "abc".
int compareNames(std::string_view a, std::string_view b) {
  const size_t common = a.size() < b.size() ? a.size() : b.size();
  const int bytes = common == 0 ? 0 : std::memcmp(a.data(), b.data(), common);
  if (bytes != 0) return bytes;
  if (a.size() == b.size()) return 0;
  return a.size() < b.size() ? -1 : 1;
}

std::string_view leftText(const alias_entry* e) { return alias_name_text(e->left); }
std::string_view rightText(const alias_entry* e) { return alias_name_text(e->right); }

alias_entry*& nextOf(alias_entry* e, side s) { return s == side::left ? e->next_by_left : e->next_by_right; }
std::string_view textOf(const alias_entry* e, side s) { return s == side::left ? leftText(e) : rightText(e); }
uint32_t hashOf(const alias_entry* e, side s) { return s == side::left ? e->left_hash : e->right_hash; }
alias_entry*& headOf(alias_map& map, side s, uint32_t bucket) {
  return s == side::left ? leftHead(map, bucket) : rightHead(map, bucket);
}

// The entry is constructed in a tracked block, so it must be released through freeEntry, which
// destroys it and returns the same size.
alias_entry* newEntry() {
  void* block = tracked_alloc(static_cast<int64_t>(sizeof(alias_entry)));
  return new (block) alias_entry();
}

void freeEntry(alias_entry* e) {
  e->~alias_entry();
  tracked_free(e, static_cast<int64_t>(sizeof(alias_entry)));
}

// Zeroes every head, so the caller must have collected or freed the entries first. bucket_count
// has to hold the old size until the block is resized, since it gives the old byte count.
void resizeBuckets(alias_map& map, int32_t count) {
  map.buckets = static_cast<alias_entry**>(tracked_realloc(
      map.buckets, map.buckets == nullptr ? 0 : bucketBytes(map.bucket_count), bucketBytes(count)));
  std::memset(static_cast<void*>(map.buckets), 0, static_cast<size_t>(bucketBytes(count)));
  map.bucket_count = count;
}

// Collects every entry once, through the left chains.
template <class Visit>
void forEachEntry(const alias_map& map, Visit visit) {
  for (int32_t b = 0; b < map.bucket_count; ++b) {
    for (alias_entry* e = map.buckets[b]; e != nullptr;) {
      // Read before the visit, because the visitor may free the entry.
      alias_entry* next = e->next_by_left;
      visit(e);
      e = next;
    }
  }
}

// Rebuilds the chains for `count` buckets per side from the stored hashes.
void relink(alias_map& map, int32_t count) {
  // The entries are first threaded into one list through next_by_right, since the walk itself
  // still needs next_by_left. The stored hashes then give the new buckets without reading a name.
  alias_entry* all = nullptr;
  forEachEntry(map, [&all](alias_entry* e) {
    e->next_by_right = all;
    all = e;
  });
  resizeBuckets(map, count);
  for (alias_entry* e = all; e != nullptr;) {
    alias_entry* next = e->next_by_right;
    alias_entry*& left = leftHead(map, bucketOf(map, e->left_hash));
    e->next_by_left = left;
    left = e;
    alias_entry*& right = rightHead(map, bucketOf(map, e->right_hash));
    e->next_by_right = right;
    right = e;
    e = next;
  }
}

// The stored hash is compared before the text, which spares a text comparison for names that
// merely share the bucket. The match is exact, case included. The const_cast serves headOf, which
// hands out a writable slot; nothing is written through it here.
alias_entry* findOn(const alias_map& map, side s, std::string_view name) {
  const uint32_t hash = nameHash(name);
  auto& self = const_cast<alias_map&>(map);
  for (alias_entry* e = headOf(self, s, bucketOf(map, hash)); e != nullptr; e = nextOf(e, s)) {
    if (hashOf(e, s) == hash && textOf(e, s) == name) return e;
  }
  return nullptr;
}

// slot is the address of the link leading to the current entry, either the head or a predecessor's
// next pointer, so removing the first entry needs no case of its own.
void unlinkFrom(alias_map& map, side s, alias_entry* target) {
  for (alias_entry** slot = &headOf(map, s, bucketOf(map, hashOf(target, s))); *slot != nullptr;
       slot = &nextOf(*slot, s)) {
    if (*slot == target) {
      *slot = nextOf(target, s);
      return;
    }
  }
}

// Halves the buckets: each entry of chain k + n/2, from its head on, moves
// to the head of chain k.
void halve(alias_map& map) {
  // Two chains can be joined without rehashing because the masks differ by one bit: going from 8
  // buckets to 4, hash 13 moves from chain 5 to chain 1, which is 5 - 4.
  const int32_t half = map.bucket_count / 2;
  for (side s : {side::left, side::right}) {
    for (int32_t k = 0; k < half; ++k) {
      alias_entry* moving = headOf(map, s, static_cast<uint32_t>(k + half));
      while (moving != nullptr) {
        alias_entry* next = nextOf(moving, s);
        alias_entry*& head = headOf(map, s, static_cast<uint32_t>(k));
        nextOf(moving, s) = head;
        head = moving;
        moving = next;
      }
    }
  }
  // The right-hand heads move down next to the left-hand ones.
  for (int32_t k = 0; k < half; ++k) map.buckets[half + k] = map.buckets[map.bucket_count + k];
  // Shrunk only after the right heads have moved below the new end, which would otherwise cut them
  // off.
  map.buckets = static_cast<alias_entry**>(
      tracked_realloc(map.buckets, bucketBytes(map.bucket_count), bucketBytes(half)));
  map.bucket_count = half;
}

void removeOn(alias_map& map, side s, std::string_view name) {
  alias_entry* e = findOn(map, s, name);
  if (e == nullptr) throw db_exception::with_whole_text(kErrorAliasNotFound, name);
  // Both chains must let go of the entry before it is freed, and unlinking reads its stored hashes
  // and links.
  unlinkFrom(map, side::left, e);
  unlinkFrom(map, side::right, e);
  freeEntry(e);
  --map.entry_count;
  const int32_t n = map.bucket_count;
  // Halves when the entries fall below a quarter of the buckets: at 256 buckets, 63 entries give
  // 252 and qualify, 64 do not. Growth waits until entries equal buckets, so alternating inserts
  // and removals do not resize back and forth. One bucket is the sorted state and is left alone.
  if (int64_t{map.entry_count} * 4 < n && n != kAliasMinBuckets && n != 1) halve(map);
}

// Sorts one chain by insertion, keeping equal names in their order.
alias_entry* sortChain(alias_entry* chain, side s) {
  alias_entry* sorted = nullptr;
  while (chain != nullptr) {
    alias_entry* e = chain;
    chain = nextOf(chain, s);
    alias_entry** slot = &sorted;
    while (*slot != nullptr && compareNames(textOf(*slot, s), textOf(e, s)) <= 0) slot = &nextOf(*slot, s);
    nextOf(e, s) = *slot;
    *slot = e;
  }
  return sorted;
}

alias_entry* mergeChains(alias_entry* a, alias_entry* b, side s) {
  alias_entry* merged = nullptr;
  alias_entry** tail = &merged;
  while (a != nullptr && b != nullptr) {
    // smaller is a reference to a or b, so advancing it below moves on the chain that was chosen.
    // b is taken only when strictly smaller, so ties go to a.
    alias_entry*& smaller = compareNames(textOf(b, s), textOf(a, s)) < 0 ? b : a;
    *tail = smaller;
    tail = &nextOf(smaller, s);
    smaller = nextOf(smaller, s);
  }
  *tail = a != nullptr ? a : b;
  return merged;
}

// The lines of a text: a CR LF pair, a lone CR and a lone LF each end one.
class line_reader {
 public:
  explicit line_reader(std::string_view text) : rest_(text) {}
  bool next(std::string_view& line) {
    // A line end at the very end of the text gives no extra empty line, as nothing is left after
    // it.
    if (rest_.empty()) return false;
    const size_t end = rest_.find_first_of("\r\n");
    line = rest_.substr(0, end);
    if (end == std::string_view::npos) {
      rest_ = {};
    } else {
      const size_t skip = rest_[end] == '\r' && end + 1 < rest_.size() && rest_[end + 1] == '\n' ? 2 : 1;
      rest_.remove_prefix(end + skip);
    }
    return true;
  }

 private:
  std::string_view rest_;
};

// A section's name without the leading "[" and blank characters and the
// trailing blank and "]" characters around it.
std::string_view sectionKey(std::string_view text) {
  while (!text.empty() && (text.front() == '[' || isBlankIn(text.front(), BlankSet::kSpaceTab))) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ']' || isBlankIn(text.back(), BlankSet::kSpaceTab))) text.remove_suffix(1);
  return text;
}

// A section header: a line whose blank-trimmed form begins with "[".
bool headerName(std::string_view line, std::string_view& name) {
  // The closing "]" is not required: "[Names" and "[ Names ]" both give "Names".
  const std::string_view text = trimmedView(line, BlankSet::kSpaceTab);
  if (text.empty() || text.front() != '[') return false;
  name = sectionKey(text);
  return true;
}

bool endsNameToken(char c) { return isBlankIn(c, BlankSet::kSpaceTab) || c == '='; }

// Reads pair lines until the text ends or a line begins a section.
void readPairs(alias_map& map, line_reader& lines) {
  // "a = b c" gives the pair a and b: the right name ends at a blank or "=", and the rest of the
  // line is ignored. When a bad line or a duplicate name throws, the pairs read before it remain
  // in the map.
  std::string_view line;
  while (lines.next(line)) {
    std::string_view text = line;
    while (!text.empty() && isBlankIn(text.front(), BlankSet::kSpaceTab)) text.remove_prefix(1);
    if (text.empty()) continue;
    if (text.front() == ';' || text.front() == '\'') continue;
    // The reader has already moved past this header, so the caller cannot read it again.
    if (text.front() == '[') return;
    // Covers the whole line, including the part behind the right name that checkName does not get
    // to see.
    if (text.find('\0') != std::string_view::npos) throw db_exception::with_whole_text(kErrorAliasLine, line);
    size_t end = 0;
    while (end < text.size() && !endsNameToken(text[end])) ++end;
    const std::string_view left = text.substr(0, end);
    while (end < text.size() && isBlankIn(text[end], BlankSet::kSpaceTab)) ++end;
    if (end >= text.size() || text[end] != '=') throw db_exception::with_whole_text(kErrorAliasLine, line);
    ++end;
    while (end < text.size() && isBlankIn(text[end], BlankSet::kSpaceTab)) ++end;
    const size_t start = end;
    while (end < text.size() && !endsNameToken(text[end])) ++end;
    const std::string_view right = text.substr(start, end - start);
    if (left.empty() || right.empty()) throw db_exception::with_whole_text(kErrorAliasLine, line);
    alias_map_insert(map, left, right);
  }
}

std::string readWhole(file_handle& file) {
  std::string content;
  char chunk[kFileChunk];
  for (;;) {
    const int32_t got = file.read_chars(chunk, kFileChunk);
    if (got <= 0) break;
    content.append(chunk, static_cast<size_t>(got));
  }
  return content;
}

// Follows the left chains, so a sorted map comes out in order of left names and any other in
// bucket order.
void appendPairs(const alias_map& map, std::string& out) {
  forEachEntry(map, [&out](alias_entry* e) {
    out += leftText(e);
    out += '=';
    out += rightText(e);
    out += "\r\n";
  });
}

// Writes the text beside the file, then moves it over the file.
void replaceContent(const counted_string& file, const std::string& text) {
  if (!platform::replaceFileWithBytes(system_file_name(file.view()), text)) raise_write_failure(errno, file);
}

bool carriesLineBreak(std::string_view text) {
  return text.find_first_of("\r\n", 0) != std::string_view::npos;
}

// The refused characters have a meaning in the text form, so a stored pair would not read back as
// itself. A left name also begins its line, where ";", "'" or "[" would make it a comment or a
// header; a right name may start with them.
void checkName(std::string_view name, bool left) {
  const bool bad = name.empty() ||
                   name.find_first_of(std::string_view(" \t=\r\n\0", 6)) != std::string_view::npos ||
                   (left && (name.front() == ';' || name.front() == '\'' || name.front() == '['));
  if (bad) throw db_exception::with_whole_text(kErrorIllegalObjectName, name);
}

}  // namespace

alias_map::alias_map() { resizeBuckets(*this, kAliasMinBuckets); }

alias_map::~alias_map() {
  forEachEntry(*this, [](alias_entry* e) { freeEntry(e); });
  tracked_free(buckets, bucketBytes(bucket_count));
}

std::string_view alias_name_text(const alias_name& name) {
  // The view points into the name's own storage, so it must not be kept after the entry is
  // removed.
  if (name.long_text.is_set()) return name.long_text.view();
  size_t n = 0;
  while (n < static_cast<size_t>(kAliasInlineName) && name.short_text[n] != '\0') ++n;
  return {name.short_text, n};
}

void alias_map_insert(alias_map& map, std::string_view left, std::string_view right) {
  checkName(left, true);
  checkName(right, false);
  // A name may occur once on each side: after a=b, both a=c and c=b are refused, but b=a is
  // accepted.
  if (findOn(map, side::left, left) != nullptr)
    throw db_exception::with_whole_text(kErrorAliasConflict, left);
  if (findOn(map, side::right, right) != nullptr)
    throw db_exception::with_whole_text(kErrorAliasConflict, right);
  alias_entry* e = newEntry();
  // Storing a long name may fail, and the entry is in no chain yet, so nothing else would free it.
  try {
    setName(e->left, left);
    setName(e->right, right);
  } catch (...) {
    freeEntry(e);
    throw;
  }
  e->left_hash = nameHash(left);
  e->right_hash = nameHash(right);
  // Growth keeps the average at about one entry per bucket until kAliasMaxBuckets, after which the
  // chains lengthen. Inserting into a sorted map that holds an entry takes it from one bucket to
  // two, which ends its order.
  if (map.entry_count >= map.bucket_count && map.bucket_count < kAliasMaxBuckets) {
    try {
      relink(map, map.bucket_count * 2);
    } catch (...) {
      freeEntry(e);
      throw;
    }
  }
  // The heads are looked up only now, since growing changes both the bucket numbers and the array.
  alias_entry*& leftChain = leftHead(map, bucketOf(map, e->left_hash));
  e->next_by_left = leftChain;
  leftChain = e;
  alias_entry*& rightChain = rightHead(map, bucketOf(map, e->right_hash));
  e->next_by_right = rightChain;
  rightChain = e;
  ++map.entry_count;
}

void alias_map_remove_by_lhs(alias_map& map, std::string_view left) { removeOn(map, side::left, left); }

void alias_map_remove_by_rhs(alias_map& map, std::string_view right) { removeOn(map, side::right, right); }

const alias_entry* alias_map_find_by_lhs(const alias_map& map, std::string_view left) {
  return findOn(map, side::left, left);
}

const alias_entry* alias_map_find_by_rhs(const alias_map& map, std::string_view right) {
  return findOn(map, side::right, right);
}

void alias_map_clear(alias_map& map) {
  // The entries go first, because the walk starts from the old heads; the resize then clears those
  // heads, which point at freed entries.
  forEachEntry(map, [](alias_entry* e) { freeEntry(e); });
  resizeBuckets(map, kAliasMinBuckets);
  map.entry_count = 0;
}

void alias_map_sort(alias_map& map) {
  // Each chain is sorted by itself, then chain k + half is merged into chain k until one chain per
  // side remains. From 4 buckets, 2 joins 0 and 3 joins 1, then 1 joins 0. Only links change, so
  // pointers to entries stay good.
  for (side s : {side::left, side::right}) {
    for (int32_t b = 0; b < map.bucket_count; ++b) {
      alias_entry*& head = headOf(map, s, static_cast<uint32_t>(b));
      head = sortChain(head, s);
    }
  }
  while (map.bucket_count > 1) {
    const int32_t half = map.bucket_count / 2;
    for (side s : {side::left, side::right}) {
      for (int32_t k = 0; k < half; ++k) {
        alias_entry*& into = headOf(map, s, static_cast<uint32_t>(k));
        alias_entry*& from = headOf(map, s, static_cast<uint32_t>(k + half));
        into = mergeChains(into, from, s);
        from = nullptr;
      }
    }
    // The upper left chains are empty after the merges, so the right heads can take their slots.
    for (int32_t k = 0; k < half; ++k) map.buckets[half + k] = map.buckets[map.bucket_count + k];
    map.buckets = static_cast<alias_entry**>(
        tracked_realloc(map.buckets, bucketBytes(map.bucket_count), bucketBytes(half)));
    map.bucket_count = half;
  }
}

void alias_map_unsort(alias_map& map) {
  // More than one bucket means that the map is already spread by hash.
  if (map.bucket_count != 1) return;
  int32_t count = kAliasMinBuckets;
  while (count < map.entry_count && count < kAliasMaxBuckets) count *= 2;
  relink(map, count);
}

void alias_map_write_text(const alias_map& map, char* buffer, int32_t capacity, int32_t* full_length) {
  int64_t position = 0;
  int64_t total = 0;
  bool room = buffer != nullptr;
  forEachEntry(map, [&](alias_entry* e) {
    const std::string_view left = leftText(e);
    const std::string_view right = rightText(e);
    const auto size = static_cast<int64_t>(left.size() + right.size() + 3);
    total += size;
    // The comparison keeps a byte for the NUL: "ab=cd" with its line end takes 7 characters and
    // fits a capacity of 8, not 7. After the first pair that does not fit, nothing more is
    // written, even if a shorter one would fit, but total goes on counting.
    if (!room || position + size >= capacity) {
      room = false;
      return;
    }
    char* out = buffer + position;
    std::memcpy(out, left.data(), left.size());
    out[left.size()] = '=';
    std::memcpy(out + left.size() + 1, right.data(), right.size());
    std::memcpy(out + left.size() + 1 + right.size(), "\r\n", 2);
    position += size;
  });
  if (buffer != nullptr && capacity > 0) buffer[position] = '\0';
  // Includes the NUL, so it is the capacity that would take the whole text, and 1 for an empty
  // map.
  if (full_length != nullptr) *full_length = static_cast<int32_t>(total + 1);
}

void alias_map_read_text(alias_map& map, std::string_view text) {
  // The old pairs are gone even when the new text turns out to be bad. Reading stops at the first
  // line that begins a section.
  alias_map_clear(map);
  line_reader lines(text);
  readPairs(map, lines);
}

bool alias_map_load_section(alias_map& map, const counted_string& file, const counted_string& section) {
  // Cleared before the file is opened, so a false result leaves an empty map. A missing file
  // counts as a missing section, while other failures are passed on.
  alias_map_clear(map);
  std::string content;
  try {
    file_handle in(file, kOpenExisting, false, kAliasFileWaitMs);
    content = readWhole(in);
  } catch (const db_exception& error) {
    if (error.code == kErrorFileMissing) return false;
    throw;
  }
  line_reader lines(content);
  std::string_view line;
  std::string_view name;
  while (lines.next(line)) {
    // Both names go through sectionKey, so the caller may give the section with or without
    // brackets. Only the first matching header is read.
    if (!headerName(line, name) || !asciiEqualsNoCase(name, sectionKey(section.view()))) continue;
    readPairs(map, lines);
    return true;
  }
  return false;
}

void alias_map_save_section(const alias_map& map, const counted_string& file, const counted_string& section,
                            const counted_string& title) {
  // A header carries one line: a section or title with a line break in it
  // would write lines of its own.
  if (carriesLineBreak(section.view()) || section.view().find('\0') != std::string_view::npos) {
    throw db_exception::with_whole_text(kErrorAliasLine, "[" + std::string(section.view()) + "]");
  }
  if (carriesLineBreak(title.view()) || title.view().find('\0') != std::string_view::npos) {
    throw db_exception::with_whole_text(kErrorAliasLine, "[" + std::string(title.view()) + "]");
  }
  // Held open for writing while the new text is made, which keeps other
  // writers out; a missing file is made here.
  file_handle held(file, kOpenOrCreate, true, kAliasFileWaitMs);
  const std::string old = readWhole(held);

  std::string out;
  // found notes that the section has been met, so its pairs are written once; dropping lasts from
  // a matching header to the next header of another name. With an empty map the section is simply
  // left out.
  bool found = false;
  bool dropping = false;
  line_reader lines(old);
  std::string_view line;
  std::string_view name;
  while (lines.next(line)) {
    if (headerName(line, name)) {
      dropping = asciiEqualsNoCase(name, sectionKey(section.view()));
      if (!dropping) {
        out += line;
        out += "\r\n";
        continue;
      }
      // The first header of the section takes the pairs; a later header of
      // the same name goes with its lines.
      if (!found && map.entry_count > 0) {
        if (title.is_set()) {
          out += "[" + std::string(title.view()) + "]";
        } else {
          out += line;
        }
        out += "\r\n";
        appendPairs(map, out);
        out += "\r\n";
      }
      found = true;
      continue;
    }
    if (dropping) continue;
    // Kept lines end in CR LF from now on, whatever ended them before.
    out += line;
    out += "\r\n";
  }
  // A section the file does not have yet is added at the end, under the title if one is set.
  if (!found && map.entry_count > 0) {
    out += "[" + std::string(title.is_set() ? title.view() : section.view()) + "]\r\n";
    appendPairs(map, out);
    out += "\r\n";
  }
  replaceContent(file, out);
}

}  // namespace tamrix
