#pragma once
// Field index files: one file per indexed field of a native database that
// maps field values (keys) to record ids (values), sorted by key, so that
// comparisons, ranges and name patterns are answered without reading the
// records. The word table of a content index is a file of the same form.
//
// Layout (integers 32-bit little-endian):
//   0   32 bytes  "Tamrix Database Index File" and six blanks
//   32  4         key type (a field type code)
//   36  4         entry count: the entries of all leaves
//   40  4         page count
//   44  4         directory page count R (at least 1)
//   48            pages of P = 4 + 96 x (K + 4) bytes, K the key width
// A page image is an int32 count and that many entries (int32 value, then
// the K key bytes). Pages 0 to R-1 hold one image, the directory: (leaf page
// number, first key of the leaf) sorted by key, at most R x 96 entries. The
// other pages are leaves of 1 to 96 entries sorted by key; entries with
// equal keys keep their insertion order. The file is always exactly
// 48 + page count x P bytes long.
//
// Everything read from a file is checked before it is used: the header
// against the file's length, every directory page number against the pages
// there are, every leaf's count against 96 and its keys against the
// directory. A file that fails raises 802 "index file '%' has been
// corrupted" with its name (108 for a wrong magic) and answers nothing.
//
// Only the directory stays in memory; it and the header are written back
// when a file opened for writing is closed.

#include <cstdint>
#include <vector>

#include "dbengine/query/field_value.h"
#include "dbengine/store/rollback_journal.h"
#include "runtime/common/shared_buffer.h"

namespace tamrix {

inline constexpr int32_t kIndexLeafEntries = 96;
inline constexpr int32_t kIndexHeaderBytes = 48;
// The wait of the native server for an index file that another opener holds.
inline constexpr int32_t kIndexWaitMilliseconds = 3000;

inline constexpr int32_t kErrorIndexEntryInvalid = 800;
inline constexpr int32_t kErrorIndexCorrupted = 802;
inline constexpr int32_t kErrorIndexWrongCount = 803;

// Entries of one page image in memory: (int32 value, key bytes) each.
class index_entries {
 public:
  explicit index_entries(int32_t key_type);

  [[nodiscard]] int32_t key_type() const { return keyType_; }
  [[nodiscard]] int32_t entry_width() const { return width_; }
  [[nodiscard]] int32_t count() const { return static_cast<int32_t>(bytes_.size() / width_); }
  [[nodiscard]] int32_t value(int32_t i) const;
  void set_value(int32_t i, int32_t value);
  // A view of the key of entry i; valid until the entries change.
  [[nodiscard]] field_value key(int32_t i) const;
  void insert(int32_t i, int32_t value, const field_value& key);
  void erase(int32_t i);
  // Entries [from, to) of another array of the same key type, at the end.
  void append(const index_entries& other, int32_t from, int32_t to);
  // Keeps the first n entries.
  void truncate(int32_t n);
  void swap_entries(int32_t i, int32_t j);

  [[nodiscard]] const uint8_t* data() const { return bytes_.data(); }
  [[nodiscard]] std::vector<uint8_t>& bytes() { return bytes_; }

  // Halving searches by field_value_compare: the last entry with key < k
  // (or -1), the first with key > k (or the count), any with key = k (or -1).
  [[nodiscard]] int32_t lower(const field_value& k) const;
  [[nodiscard]] int32_t upper(const field_value& k) const;
  [[nodiscard]] int32_t exact(const field_value& k) const;
  // lower and upper against the fixed start of a wildcard pattern
  // (field_value_compare_prefix).
  [[nodiscard]] int32_t pattern_lower(const field_value& pattern) const;
  [[nodiscard]] int32_t pattern_upper(const field_value& pattern) const;

 private:
  int32_t keyType_;
  int32_t width_;
  std::vector<uint8_t> bytes_;
};

// One field index file: keys of one field to record ids.
class field_index_file : public journaled_file {
 public:
  // Opens the file (file_handle, little-endian) and reads its header and
  // directory (mode 0, or mode 2 for a file with content) or writes a new
  // empty index of the key type (modes 1 and 3, mode 2 for an empty file).
  // A file of another key type, or one whose header, length or directory
  // do not agree, raises 802; a wrong magic 108.
  field_index_file(int32_t key_type, const counted_string& name, int32_t mode, bool writable,
                   int32_t wait_milliseconds);
  // close() when it was not called; a failure cannot be reported here.
  ~field_index_file() override;

  // Writes the header and the directory back and cuts the file to its
  // pages when the file is writable; the file stays open for reading.
  void close();
  // As close(), but the file stays open for more work.
  void write_back();
  // What the file keeps in memory between write-backs (header and
  // directory), so that a held change can put it back with the bytes.
  struct memory_state {
    int32_t entries;
    int32_t pages;
    int32_t directory_pages;
    index_entries directory;
  };
  [[nodiscard]] memory_state memory() const { return {entryCount_, pageCount_, directoryPages_, directory_}; }
  void restore(const memory_state& state);
  // Closes without writing anything back (the file was replaced, or its
  // work failed).
  void discard() { closed_ = true; }

  [[nodiscard]] int32_t key_type() const { return keyType_; }
  [[nodiscard]] int32_t key_width() const { return keyWidth_; }
  [[nodiscard]] int32_t page_bytes() const { return pageBytes_; }
  [[nodiscard]] int32_t entry_count() const { return entryCount_; }
  void set_entry_count(int32_t n) { entryCount_ = n; }
  [[nodiscard]] int32_t page_count() const { return pageCount_; }
  [[nodiscard]] int32_t directory_pages() const { return directoryPages_; }
  [[nodiscard]] int32_t leaf_count() const { return directory_.count(); }
  // (leaf page, first key) by key.
  [[nodiscard]] const index_entries& directory() const { return directory_; }

  // The leaf of a directory position, checked: 1 to 96 entries in key
  // order, the first key that of the directory; else 802.
  [[nodiscard]] index_entries read_leaf(int32_t position);
  // The same read into `leaf` (of the file's key type), which keeps its
  // storage from one read to the next.
  void read_leaf_into(int32_t position, index_entries& leaf);
  // The value of an entry with the key; false when none has it. The leaf
  // it reads is checked as read_leaf checks it, into storage the file keeps
  // for its lookups, so that a run of lookups makes no leaf of its own.
  [[nodiscard]] bool find_value(const field_value& key, int32_t& value);
  // Writes a leaf of 1 to 96 entries to its page, updating the directory
  // key when its first key changed.
  void write_leaf(int32_t position, const index_entries& leaf);
  // A new leaf at a directory position, on a page added at the end (the
  // directory grows by a page first when it is full).
  void add_leaf(int32_t position, const index_entries& leaf);
  // Removes the leaf of a directory position: the last page moves into its
  // page, and the directory gives back a page when it no longer needs it.
  void remove_leaf(int32_t position);
  // Exchanges the contents of two pages and the directory entries that
  // name them.
  void swap_pages(int32_t a, int32_t b);

  // 802 with the file's name.
  [[noreturn]] void corrupted() const;

 private:
  void createIndex();
  void readIndex();
  [[nodiscard]] int64_t pageOffset(int32_t page) const;
  void writeImage(int32_t page, const index_entries& image, bool wholePage);
  // Copies page a to page b and repoints the directory entry of a.
  void movePage(int32_t from, int32_t to);
  [[nodiscard]] int32_t directoryPositionOfPage(int32_t page) const;
  [[nodiscard]] int32_t leafPage(int32_t position) const { return directory_.value(position); }

  int32_t keyType_;
  int32_t keyWidth_;
  int32_t pageBytes_;
  int32_t entryCount_ = 0;
  int32_t pageCount_ = 0;
  int32_t directoryPages_ = 0;
  index_entries directory_;
  // The leaf find_value last read; nothing else reads it.
  index_entries lookupLeaf_;
  bool closed_ = false;
};

// Relational codes of field_index_lookup: 0 <, 1 <=, 2 >, 3 >=, 4 =, 5 <>,
// 6 matches. The values of the entries whose keys satisfy the code, in key
// order (equal keys in insertion order). "matches" tests the keys of the
// pattern's range with the wildcard match: text keys of types 3 to 6 with
// case, key types 12, 18 and 19 without; other key types raise 900
// "'matches' operator not supported on field".
[[nodiscard]] shared_buffer field_index_lookup(field_index_file& file, int32_t code, const field_value& key);
// Every value in key order. Raises 802 when the leaves do not add up to the
// entry count.
[[nodiscard]] shared_buffer field_index_all(field_index_file& file);
void field_index_insert(field_index_file& file, const field_value& key, int32_t value);
// Removes the first entry of this key with this value; 800
// ("INDEX_ENTRY_INVALID") when there is none.
void field_index_remove(field_index_file& file, const field_value& key, int32_t value);
void field_index_update(field_index_file& file, const field_value& old_key, const field_value& new_key,
                        int32_t value);
// For unique keys: the value of the entry with exactly this key (true), or
// (key, value) inserted (false).
[[nodiscard]] bool field_index_find_or_insert(field_index_file& file, const field_value& key, int32_t& value);
// For unique keys: the entry with exactly this key gets the value, or (key,
// value) is inserted.
void field_index_set(field_index_file& file, const field_value& key, int32_t value);
// For unique keys: removes one entry with exactly this key, when there is one.
void field_index_remove_key(field_index_file& file, const field_value& key);
[[nodiscard]] bool field_index_find(field_index_file& file, const field_value& key, int32_t& value);
// The given ids in the index's key order (descending: reversed), each id
// once per index entry that carries it; ids the index lacks are left out.
[[nodiscard]] shared_buffer field_index_order(field_index_file& file, const shared_buffer& ids,
                                              bool descending);
// True when the directory keys are in order, every directory key is the
// first key of its leaf, the leaves are in key order among themselves and
// inside, and their counts add up to the entry count.
[[nodiscard]] bool field_index_check(field_index_file& file);
// Refills the leaves so that all but the last hold 96 entries, then with
// the flag puts the leaf pages in directory order. 802 when the file fails
// field_index_check first. The work is done in place: callers that must
// survive a crash run it on a copy (see index_maintenance.h).
void field_index_pack(field_index_file& file, bool reorder);
// Puts the leaf of directory position i on page R + i.
void field_index_reorder(field_index_file& file);
// Replaces every value v by map[v]; a value outside the map, or one that
// maps to -1, raises 802 before anything is changed.
void field_index_revise(field_index_file& file, const shared_buffer& id_map);

// The values of entries held in memory, in key order by a stable merge sort
// (descending: the ascending order reversed).
[[nodiscard]] shared_buffer entry_array_sorted_values(const index_entries& entries, bool descending);

}  // namespace tamrix
