#pragma once
// The rollback journal of a database made of several files: before a file
// of the database is changed, the bytes about to be overwritten and the
// file's length are saved to the journal and the journal reaches the disk;
// a change is committed by syncing the changed files and emptying the
// journal (which goes when the database is closed). A journal that holds
// a change when the database is opened belongs to a change that never
// finished: recover() writes the saved bytes back, cuts every file to its
// saved length and removes the files the change made, so the database is
// as it was before the change began, whatever moment the change stopped at.
//
// The journal is the file `base` + ".tdb~journal" beside the database's
// files; it covers the files named `base` + ".tdb" and `base` + ".e" +
// digits (and "a" or "b" after them). The files of the database that take
// part are journaled_file streams: every write, growth and cut they make
// while a journal of theirs is active goes through the journal first.
//
// Layout of the journal (little-endian):
//   0    32  magic "Tamrix database rollback journal"
//   then entries, each closed by a check word (hashKey of its bytes):
//   'F'  file number, name length, name, original length (-1: the file did
//        not exist), check word
//   'P'  file number, offset (8 bytes), n, n saved bytes, check word
// A torn last entry is ignored: the bytes it saves were not yet changed.

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "runtime/common/counted_string.h"
#include "runtime/common/file_handle.h"

namespace tamrix {

class journaled_file;

class rollback_journal {
 public:
  // Active for the database's files from construction to destruction.
  explicit rollback_journal(const counted_string& base);
  ~rollback_journal();
  rollback_journal(const rollback_journal&) = delete;
  rollback_journal& operator=(const rollback_journal&) = delete;

  // The journal's file name for a database name (without extension).
  [[nodiscard]] static counted_string journal_name(const counted_string& base);
  // Undoes the change that a journal left behind describes, holding the
  // database's record file for writing (up to the wait) while it does;
  // true when there was one. Raises the error of a file it cannot restore.
  static bool recover(const counted_string& base, int32_t wait_milliseconds);

  // True when a change has begun since the last commit or rollback.
  [[nodiscard]] bool pending() const { return pending_; }
  // The files changed so far are synced and the journal removed: the
  // change stays. Streams of the database still open must have been
  // flushed.
  void commit();
  // The change so far is undone as recover() undoes it. Streams of the
  // database still open must have dropped their buffers first
  // (file_handle::discard_buffer) and reread what they keep in memory.
  // Should that fail, the journal refuses every change and commit (109)
  // until the database is opened again, which undoes it.
  void rollback();

  // Savepoints, for a change that joins several operations: mark() begins
  // one, rollback_to_mark() puts the bytes and lengths the operation since
  // the mark changed back as they were at the mark, leaving the change
  // before it pending, and release_mark() keeps what the operation did.
  // What a savepoint saves stays in memory: a crash undoes the whole change
  // from the journal, so only the bytes the change first overwrote need
  // reach the disk. The bytes at the mark are saved by pieces, as the file
  // reads them, so a file's buffer may keep bytes written before the mark; before the mark is
  // rolled back every buffer writes what it holds out.
  void mark();
  void release_mark();
  // As rollback(): the streams dropped their buffers first; a failure
  // leaves the journal refusing every change until it is rolled back.
  void rollback_to_mark();

  // The bytes [from, to) of a file, whose old bytes the journal has saved
  // as far as it needs them.
  struct handled_bytes {
    int64_t from = 0;
    int64_t to = 0;
  };
  // Called by the streams: the bytes [offset, end) of the file are about to
  // change (a write, or a cut when `end` is the file's length). The bytes
  // around them that may now change without another call until
  // generation() changes: the units the journal saved them by, and every
  // byte past the lengths it keeps the file to (the file's at the change's
  // start and at the mark), which nothing needs saved. A growth (`end` at
  // `offset`) hands back none.
  handled_bytes before_change(journaled_file& file, int64_t offset, int64_t end);
  // An open of the file is about to empty it: all its bytes are saved.
  void before_truncating_open(const counted_string& file_name);
  // True when the file belongs to this database.
  [[nodiscard]] bool covers(const counted_string& file_name) const;

  // The active journal that covers the file, or null.
  [[nodiscard]] static rollback_journal* covering(const counted_string& file_name);

  // For tests: called with the running number of every change, after its
  // old bytes are safe and before it is made (a test kills the process
  // there, or raises the error of a full disk), and at the start of every
  // commit, when the files hold the whole change and none is synced (an
  // untracked change). Null removes it.
  static void set_change_hook(std::function<void(int64_t change)> hook);
  // For tests, within the hook: the name of the file the change is about to
  // change (empty for an untracked change).
  [[nodiscard]] static std::string changing_file();
  // A change of a database's files that no journal keeps, because what
  // finishes or undoes it is made safe by other means (the renames of the
  // files of a database), is counted and shown to the hook before it is made.
  static void before_untracked_change();

  // A number that changes whenever any journal begins or ends, or a change
  // or a savepoint of one begins or ends: within one value, a page a file
  // has had saved needs nothing more before it is overwritten again.
  [[nodiscard]] static uint64_t generation();

 private:
  struct tracked_file {
    tracked_file() = default;
    tracked_file(const tracked_file&) = delete;
    tracked_file& operator=(const tracked_file&) = delete;
    ~tracked_file();
    // As the file system takes it, as the journal keeps it.
    std::string name;
    int64_t original = -1;
    std::unordered_set<int64_t> saved_pages;
    // The runs of pages saved so far in the change: a change that goes on
    // through the file saves longer runs the more it has saved.
    int32_t runs_saved = 0;
    // A descriptor of the file for reading the pages to save (-1: none yet).
    int reader = -1;
  };

  // A file's state at the savepoint: its length then (-1: it was made
  // since) and the bytes saved since, by piece number, where they lie in
  // `saved` and how many. A file stays known from one savepoint to the
  // next, its tables emptied, so that a savepoint of a few words saves
  // them without building the tables again; `present` tells whether the
  // change has written it since this savepoint.
  struct marked_file {
    bool present = false;
    int64_t length = -1;
    std::unordered_map<int64_t, std::pair<size_t, size_t>> pieces;
    std::string saved;
  };

  friend class journaled_file;

  tracked_file& track(const std::string& name, const std::function<int64_t()>& original);
  // The pieces of [offset, end) not yet saved since the mark; the length at
  // the mark (-1: the file was made since) is asked the first time.
  // Gives the file's length at the mark.
  int64_t saveMarkedPieces(const std::string& name, const std::function<int64_t()>& length_at_mark,
                           int64_t offset, int64_t end,
                           const std::function<std::string(int64_t from, int64_t n)>& read);
  int64_t saveMarkedPieces(marked_file& marked, const std::function<int64_t()>& length_at_mark, bool fresh,
                           int64_t offset, int64_t end,
                           const std::function<std::string(int64_t from, int64_t n)>& read);
  void savePages(tracked_file& tracked, int64_t offset, int64_t end,
                 const std::function<std::string(int64_t from, int64_t n)>& read);
  // Every known file's state at the savepoint emptied, the files kept.
  void clearMarkedFiles();
  void openJournal();
  void append(const std::string& entry);
  void forget();

  std::string base_;
  std::string path_;
  int descriptor_ = -1;
  bool pending_ = false;
  // A rollback failed: the journal waits for the next opening.
  bool broken_ = false;
  // Where the next entry goes.
  int64_t end_ = 0;
  std::vector<std::unique_ptr<tracked_file>> files_;
  bool marked_ = false;
  std::unordered_map<std::string, marked_file> marked_files_;
};

// A file of a database whose changes go through the database's active
// rollback journal first, when there is one.
class journaled_file : public file_handle {
 public:
  // As file_handle.
  journaled_file(const counted_string& name, int32_t mode, bool writable, int32_t wait_milliseconds,
                 int32_t byte_order = kLittleEndian);

  void write(const void* buffer, int32_t n) override;
  void grow_to(int64_t length) override;
  void set_length(int64_t length) override;

  // Whether the file was there before it was opened: a change that made it
  // is undone by removing it.
  [[nodiscard]] bool existed() const { return existed_; }
  // The name as the file system takes it, as the journal keeps it.
  [[nodiscard]] const std::string& system_name();

 private:
  friend class rollback_journal;
  journaled_file(bool existed, const counted_string& name, int32_t mode, bool writable,
                 int32_t wait_milliseconds, int32_t byte_order);
  void beforeChange(int64_t offset, int64_t end);

  bool existed_ = true;
  // The ranges of bytes that had what the journal needs saved under the
  // journal's generation handledGeneration_ (0: none): writes that fall
  // within one go on at once. A few are kept, as a change goes back and
  // forth between a file's header, its lists and the records it writes.
  static constexpr int kHandledRanges = 16;
  uint64_t handledGeneration_ = 0;
  std::array<rollback_journal::handled_bytes, kHandledRanges> handled_{};
  int nextHandled_ = 0;
  std::string systemName_;
  // What the journal keeps of the file, as found under the journal's
  // generation foundGeneration_ (0: not looked up): the next change in the
  // same generation goes to them without a search by name.
  uint64_t foundGeneration_ = 0;
  const rollback_journal* foundBy_ = nullptr;
  rollback_journal::tracked_file* tracked_ = nullptr;
  rollback_journal::marked_file* marked_ = nullptr;
  // The active journal that covers the file (null: none), as found under
  // the generation coveringGeneration_ (0: not looked up).
  uint64_t coveringGeneration_ = 0;
  rollback_journal* covering_ = nullptr;
};

}  // namespace tamrix
