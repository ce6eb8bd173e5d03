#pragma once
// Content indexes: the word index of a free-text field. For every word, the
// list of records whose text holds it. An index of file name F is two
// files:
//   F + "a"  the word table, a field index of key type text16: the word,
//            cut to 16 characters and blank-padded, to the file position of
//            its record list in F + "b";
//   F + "b"  the record lists, a buddy-allocated file whose area starts at
//            32: "Tamrix content index" and eight blanks (28 bytes), then
//            the int32 position of the list of all indexed records (-1 for
//            none).
// A record list is one buddy block: an int32 count, then that many record
// ids in no particular order; its block is the smallest power of two that
// holds 4 + 4 x count bytes (at least 8). An empty list has no block.
//
// Words are those of the word scanner (runs of letters, digits, "$", "'"
// and "_", lower-cased) with the stop words passed over; words that agree
// in their first 16 characters share one list.
//
// Every list position read from either file is checked against the list
// file's area and blocks before it is followed, and every count against its
// block; a list that fails raises 802 with the list file's name.

#include <cstdint>
#include <memory>
#include <vector>

#include "dbengine/query/field_index_file.h"
#include "dbengine/store/buddy_allocated_file.h"
#include "runtime/common/counted_string.h"
#include "runtime/common/shared_buffer.h"

namespace tamrix {

// The record lists of a content index.
class list_file : public buddy_allocated_file {
 public:
  static constexpr int64_t kBase = 32;

  // `create`: a new file with the magic and no all-records list (the file
  // is opened in mode 3 when `mode` is 2, else in `mode`); otherwise the
  // file is opened in mode 0 and its magic (108) and all-records position
  // are read.
  list_file(const counted_string& name, bool create, int32_t mode, bool writable, int32_t wait_milliseconds);

  // The block size of the list whose count is stored at the position; 0
  // when the count cannot be a list's.
  int64_t allocated_block_size(int64_t file_position) override;

  // The list at a position with the id added; returns its position, which
  // moves when the block was full (-1 makes a new list).
  [[nodiscard]] int64_t list_add(int64_t position, int32_t id);
  // The list with one id taken out (802 when it lacks it); returns its
  // position, which moves when the list shrinks to half its block, and is
  // -1 when the list empties.
  [[nodiscard]] int64_t list_remove(int64_t position, int32_t id);
  // The ids as stored (-1: none).
  [[nodiscard]] std::vector<int32_t> list_read(int64_t position);
  // The number of ids of a list (-1: none), checked as list_read checks.
  [[nodiscard]] int32_t list_count(int64_t position);
  // Rewrites the ids of a list in place; the count must stay.
  void list_rewrite(int64_t position, const std::vector<int32_t>& ids);

  [[nodiscard]] int64_t all_records_position() const { return allPosition_; }
  void set_all_records_position(int64_t position) { allPosition_ = position; }
  // The magic and the all-records position at offset 0.
  void write_control();
  // 802 with the file's name.
  [[noreturn]] void corrupted() const;

 private:
  // The count of the list at a position, checked: a block of the list's
  // size lies there inside the area, at a multiple of its size, and no
  // free block overlaps it.
  int32_t checkedCount(int64_t position);
  [[nodiscard]] bool overlapsFreeBlock(int64_t address, int64_t size) const;
  [[nodiscard]] int64_t allocateList(int64_t bytes);

  int64_t allPosition_ = -1;
};

// The word index of one free-text field.
class content_index {
 public:
  // Opens F + "a" as a field index of key type text16 and F + "b" as the
  // list file, both with the mode, write flag and wait. Mode 2 opens files
  // that have content and creates the others.
  content_index(const counted_string& name, int32_t mode, bool writable, int32_t wait_milliseconds);
  // close() when it was not called; a failure cannot be reported here.
  ~content_index();
  content_index(const content_index&) = delete;
  content_index& operator=(const content_index&) = delete;

  // When writable, the control words of the list file; then the list file
  // and the word table are closed.
  void close();
  // As close(), but the files stay open for more work.
  void write_back();
  // What the files keep in memory between write-backs.
  struct memory_state {
    field_index_file::memory_state words;
    buddy_allocated_file::memory_state lists;
    int64_t all_records;
  };
  [[nodiscard]] memory_state memory() const {
    return {words_->memory(), lists_->memory(), lists_->all_records_position()};
  }
  // Drops what the files buffer and puts back what they kept in memory.
  void restore(const memory_state& state);
  void flush() {
    words_->flush();
    lists_->flush();
  }
  // Closes without writing anything back, dropping what is buffered.
  void discard();

  [[nodiscard]] const counted_string& name() const { return name_; }
  [[nodiscard]] field_index_file& word_table() { return *words_; }
  [[nodiscard]] list_file& lists() { return *lists_; }

 private:
  counted_string name_;
  std::unique_ptr<field_index_file> words_;
  std::unique_ptr<list_file> lists_;
  bool closed_ = false;
};

// The word table key of a word: its first 16 characters, blank-padded.
void content_index_key(const counted_string& word, uint8_t (&key)[16]);
// A keyword of a query: word characters only, and not a stop word.
[[nodiscard]] bool content_index_valid_keyword(const counted_string& word);
// A pattern of a query: word characters, "*" and "?".
[[nodiscard]] bool content_index_valid_pattern(const counted_string& pattern);

// The number of records in the all-records list (0 when there is none).
[[nodiscard]] int32_t content_index_record_count(content_index& index);
// Adds the record to the all-records list, then to the list of each
// distinct word of the text.
void content_index_add(content_index& index, const counted_string& text, int32_t id);
// Takes the record out of the lists of the text's words, then out of the
// all-records list.
void content_index_remove(content_index& index, const counted_string& text, int32_t id);
void content_index_update(content_index& index, const counted_string& old_text,
                          const counted_string& new_text, int32_t id);
// Sorted ids of the records whose text holds the word (empty when the word
// is not in the table).
[[nodiscard]] shared_buffer content_index_word(content_index& index, const counted_string& word);
[[nodiscard]] shared_buffer content_index_all(content_index& index);
// "*": every indexed record; otherwise the union of the lists of the words
// that match the pattern.
[[nodiscard]] shared_buffer content_index_pattern(content_index& index, const counted_string& pattern);
// True when the word table passes field_index_check, the list blocks tile
// the area, and (with an all-records list) there is one block per word and
// one for that list, no two words share a list, no list holds an id twice
// and every id of a word is in the all-records list.
[[nodiscard]] bool content_index_check(content_index& index);
// Replaces every id of every list by map[id]; an id outside the map, or one
// that maps to -1, raises 802 before anything is changed.
void content_index_revise(content_index& index, const shared_buffer& id_map);
// content_index_revise over a word table and a list file given apart.
void content_index_revise_lists(field_index_file& words, list_file& lists, const shared_buffer& id_map);

}  // namespace tamrix
