#pragma once
// The index files of a database kept open through a held change (one change
// joining many operations, each begun at a savepoint), so that every
// operation does not open, read, write back and close them again.
//
// There is one owner of an open index in the process: every opener of an
// existing index file asks open_field_index or open_content_index, which
// lend the file a holder of its database keeps open (opened for writing,
// which serves readers too: a second descriptor on the file would be
// refused by its lock) and open any other file for the caller alone.
//
// A holder keeps its files' bytes as their own (file_handle::
// hold_own_bytes): what they write stays in their buffers, and their
// headers, directories and free lists in memory, until the change commits,
// when it writes them back and flushes them. At each savepoint it keeps
// that memory aside; when an operation is undone it writes out what the
// buffers hold (the journal saved every page the operation changed, as the
// buffers showed it), the journal puts the bytes back, and the files drop
// their buffers and take back what they kept at the savepoint; a file
// opened since is closed unwritten and opened again when next asked.
// Renames of database files (rollback_journal::before_untracked_change) and
// the maintenance of indexes find nothing held: every holder lets its files
// go first.

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "dbengine/query/content_index.h"
#include "dbengine/query/field_index_file.h"
#include "runtime/common/counted_string.h"

namespace tamrix {

class rollback_journal;

// An index in use: one opened for the caller alone, or one a holder lends.
template <class Index>
class index_in_use {
 public:
  explicit index_in_use(std::unique_ptr<Index> own) : own_(std::move(own)), index_(own_.get()) {}
  explicit index_in_use(Index& lent) : index_(&lent) {}

  Index& operator*() const { return *index_; }
  Index* operator->() const { return index_; }
  // Writes the caller's own file back now; a lent one is written back by
  // its holder.
  void close() {
    if (own_ != nullptr) own_->close();
  }
  // The caller's own file closes without writing back; a lent one, whose
  // work changed nothing or failed (its operation is then undone), stays.
  void discard() {
    if (own_ != nullptr) own_->discard();
  }

 private:
  std::unique_ptr<Index> own_;
  Index* index_;
};

// The index file, with the wait of the native server: lent by the holder
// of its database when the mode opens an existing file, else opened (a
// holder first lets go of a file that another mode is about to replace).
[[nodiscard]] index_in_use<field_index_file> open_field_index(int32_t key_type, const counted_string& name,
                                                              int32_t mode, bool writable);
[[nodiscard]] index_in_use<content_index> open_content_index(const counted_string& name, int32_t mode,
                                                             bool writable);

// Every holder writes back and closes what it holds (before files of a
// database are renamed or rebuilt). Raises the first error of a write.
void release_held_indexes();

// The index files of one database, held open while it lives.
class held_indexes {
 public:
  // Holds the files the journal covers, from their first use on.
  explicit held_indexes(const rollback_journal& journal);
  // release(); a failure cannot be reported here.
  ~held_indexes();
  held_indexes(const held_indexes&) = delete;
  held_indexes& operator=(const held_indexes&) = delete;

  // At a savepoint: what every file keeps in memory (header, directory,
  // free lists) is kept aside, unwritten. Its buffer keeps what it holds
  // written: the journal saves the pages since the savepoint as the file
  // reads them, its buffer's bytes among them.
  void mark();
  // When the operation since the savepoint is undone, before the journal
  // puts the bytes back: what every buffer holds written goes out, so that
  // the bytes the operation left alone are on the disk as at the savepoint.
  void flush();
  // When the operation since the savepoint is undone, once the journal has
  // put the bytes back: every file drops its buffer and takes back what it
  // kept in memory then; a file opened since is closed unwritten.
  void undo_to_mark() noexcept;
  // Before a commit: every file's header, directory and lists are written
  // and its buffer flushed; the files stay open.
  void write_back();
  // When the whole change is undone, before the journal restores the
  // bytes: nothing is written, every file is closed.
  void drop() noexcept;
  // write_back(), then every file is closed.
  void release();

  // The held file of the name, opened and held on its first use; null when
  // the journal does not cover it or it is held in another form.
  [[nodiscard]] field_index_file* field(int32_t key_type, const counted_string& name);
  [[nodiscard]] content_index* content(const counted_string& name);
  [[nodiscard]] bool covers(const counted_string& name) const;
  // Lets go of the one file of this name (a content index's by either of
  // its files), writing it back.
  void release(const counted_string& name);

 private:
  struct held {
    counted_string name;
    std::unique_ptr<field_index_file> field;
    std::unique_ptr<content_index> content;
    // What it kept in memory at the savepoint (unset: opened since).
    std::optional<field_index_file::memory_state> fieldMark;
    std::optional<content_index::memory_state> contentMark;
  };

  const rollback_journal& journal_;
  std::vector<held> held_;
};

}  // namespace tamrix
