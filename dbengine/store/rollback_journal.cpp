#include "dbengine/store/rollback_journal.h"

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <limits>
#include <map>
#include <mutex>
#include <string_view>

#include "dbengine/store/checked_bytes.h"
#include "platform/sys/file_access.h"
#include "runtime/common/file_checks.h"
#include "runtime/common/stream_errors.h"

namespace tamrix {
namespace {

constexpr char kMagic[] = "Tamrix database rollback journal";
static_assert(sizeof(kMagic) - 1 == 32);
constexpr const char* kJournalSuffix = ".tdb~journal";
constexpr int64_t kPageBytes = 4096;
// The pages of an aligned run, saved together (see savePages): the first
// runs of a change are of the fewest, each pair after them of twice as many
// up to the most.
constexpr int64_t kSavedRunPages = 16;
constexpr int64_t kMostSavedRunPages = 256;

int64_t savedRunPages(int32_t runsSaved) {
  const int32_t doublings = std::min(runsSaved / 2, 4);
  return std::min(kSavedRunPages << doublings, kMostSavedRunPages);
}
// A savepoint keeps the bytes at its mark by pieces of this size: the
// operations it covers change a few words here and there.
constexpr int64_t kMarkedPieceBytes = 256;
// The pieces whose tables a file keeps from one savepoint to the next.
constexpr size_t kKeptMarkedPieces = 1024;
constexpr char kFileEntry = 'F';
constexpr char kPageEntry = 'P';

std::mutex& registryMutex() {
  static std::mutex mutex;
  return mutex;
}

std::vector<rollback_journal*>& activeJournals() {
  static std::vector<rollback_journal*> journals;
  return journals;
}

std::mutex& hookMutex() {
  static std::mutex mutex;
  return mutex;
}

std::function<void(int64_t)>& changeHook() {
  static std::function<void(int64_t)> hook;
  return hook;
}

int64_t changeCount = 0;
// Whether a change hook is set: without one a change is not counted, as
// setting one begins the count again.
std::atomic<bool> hookSet{false};

std::atomic<uint64_t> journalGeneration{1};

void nextGeneration() { journalGeneration.fetch_add(1, std::memory_order_relaxed); }

// The file of the change the hook is shown.
std::string& changingFile() {
  static std::string name;
  return name;
}

// Counts a change of the file (empty: an untracked one) and calls the
// change hook, outside the lock, with its number.
void showChangeToHook(std::string_view file = {}) {
  if (!hookSet.load(std::memory_order_acquire)) return;
  std::function<void(int64_t)> hook;
  int64_t change = 0;
  {
    const std::lock_guard<std::mutex> lock(hookMutex());
    hook = changeHook();
    change = ++changeCount;
    if (hook) changingFile().assign(file);
  }
  if (hook) hook(change);
}

counted_string text(const std::string& s) { return counted_string(std::string_view(s)); }

// The error of a write that the system refused.
[[noreturn]] void raiseWriteFailure(int error, const std::string& name) {
  raise_write_failure(error, text(name));
}

bool writeAt(int descriptor, const std::string& bytes, int64_t offset) {
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = pwrite(descriptor, bytes.data() + done, bytes.size() - done,
                             static_cast<off_t>(offset + static_cast<int64_t>(done)));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

struct restored_file {
  std::string name;
  int64_t original = -1;
  std::FILE* stream = nullptr;
};

std::FILE* openForRestore(restored_file& file) {
  if (file.stream == nullptr) {
    file.stream = platform::openStreamFile(file.name, true, platform::StreamFileCreation::openOrCreate);
    if (file.stream == nullptr) {
      const int32_t code = errno == EACCES || errno == EPERM || errno == EROFS ? kErrorAccessDenied
                                                                                 : kErrorMysteryFile;
      throw db_exception(code, text(file.name));
    }
  }
  return file.stream;
}

// Writes back what the journal saved, cuts the files to their saved
// lengths, removes those the change made, then the journal.
void applyJournal(const std::string& path, bool keep_file) {
  std::string bytes;
  if (!readWholeFile(path, bytes)) {
    if (errno == ENOENT) return;
    throw db_exception(kErrorAccessDenied, text(path));
  }
  checked_reader reader(std::move(bytes));
  std::string magic;
  std::map<uint32_t, restored_file> files;
  const auto closeAll = [&files] {
    for (auto& [number, file] : files) {
      if (file.stream != nullptr) std::fclose(file.stream);
      file.stream = nullptr;
    }
  };
  try {
    if (reader.bytes(32, magic) && magic == kMagic) {
      for (;;) {
        const size_t start = reader.at();
        char kind = 0;
        uint32_t number = 0;
        if (!reader.kind(kind) || !reader.word(number)) break;
        if (kind == kFileEntry) {
          uint32_t length = 0;
          std::string name;
          int64_t original = 0;
          if (!reader.word(length) || !reader.bytes(length, name) || !reader.longWord(original) ||
              !reader.checked(start))
            break;
          files[number] = restored_file{name, original, nullptr};
        } else if (kind == kPageEntry) {
          int64_t offset = 0;
          uint32_t n = 0;
          std::string saved;
          if (!reader.longWord(offset) || !reader.word(n) || !reader.bytes(n, saved) || !reader.checked(start))
            break;
          const auto found = files.find(number);
          if (found == files.end() || offset < 0) break;
          std::FILE* stream = openForRestore(found->second);
          if (!writeAt(fileno(stream), saved, offset)) raiseWriteFailure(errno, found->second.name);
        } else {
          break;
        }
      }
    }
    for (auto& [number, file] : files) {
      if (file.original < 0) {
        if (file.stream != nullptr) std::fclose(file.stream);
        file.stream = nullptr;
        platform::removeFile(file.name);
        continue;
      }
      std::FILE* stream = openForRestore(file);
      if (!platform::truncateDescriptor(fileno(stream), file.original) || fsync(fileno(stream)) != 0)
        raiseWriteFailure(errno, file.name);
    }
  } catch (...) {
    closeAll();
    throw;
  }
  closeAll();
  if (keep_file) return;
  platform::removeFile(path);
  (void)platform::syncParentFolder(path);
}

}  // namespace

rollback_journal::rollback_journal(const counted_string& base)
    : base_(base.view()), path_(system_file_name(std::string(base.view()) + kJournalSuffix)) {
  const std::lock_guard<std::mutex> lock(registryMutex());
  activeJournals().push_back(this);
  nextGeneration();
}

rollback_journal::tracked_file::~tracked_file() {
  if (reader >= 0) (void)platform::closeDescriptor(reader);
}

rollback_journal::~rollback_journal() {
  {
    const std::lock_guard<std::mutex> lock(registryMutex());
    auto& journals = activeJournals();
    journals.erase(std::remove(journals.begin(), journals.end(), this), journals.end());
    nextGeneration();
  }
  if (descriptor_ < 0) return;
  (void)close(descriptor_);
  // A change still pending stays for the next opening to undo; an empty
  // journal goes with its database.
  if (!pending_) platform::removeFile(path_);
}

counted_string rollback_journal::journal_name(const counted_string& base) {
  return text(std::string(base.view()) + kJournalSuffix);
}

bool rollback_journal::recover(const counted_string& base, int32_t wait_milliseconds) {
  const std::string path = system_file_name(journal_name(base).view());
  if (!platform::fileIdentity(path).has_value()) return false;
  // Whoever holds the record file for writing may be in the middle of the
  // change: the journal is only undone by the one who holds it next.
  std::FILE* held =
      openSharedStreamFile(text(std::string(base.view()) + ".tdb"), kOpenExisting, true, wait_milliseconds);
  bool recovered = false;
  try {
    if (platform::fileIdentity(path).has_value()) {
      applyJournal(path, false);
      recovered = true;
    }
  } catch (...) {
    std::fclose(held);
    throw;
  }
  std::fclose(held);
  return recovered;
}

bool rollback_journal::covers(const counted_string& file_name) const {
  const std::string_view name = file_name.view();
  if (name.size() <= base_.size() || name.substr(0, base_.size()) != base_) return false;
  const std::string_view rest = name.substr(base_.size());
  if (rest == ".tdb") return true;
  if (rest.size() < 3 || rest.substr(0, 2) != ".e") return false;
  size_t i = 2;
  while (i < rest.size() && rest[i] >= '0' && rest[i] <= '9') ++i;
  if (i == 2) return false;
  return i == rest.size() || (i + 1 == rest.size() && (rest[i] == 'a' || rest[i] == 'b'));
}

rollback_journal* rollback_journal::covering(const counted_string& file_name) {
  const std::lock_guard<std::mutex> lock(registryMutex());
  for (rollback_journal* journal : activeJournals()) {
    if (journal->covers(file_name)) return journal;
  }
  return nullptr;
}

void rollback_journal::set_change_hook(std::function<void(int64_t change)> hook) {
  const std::lock_guard<std::mutex> lock(hookMutex());
  changeHook() = std::move(hook);
  changeCount = 0;
  hookSet.store(static_cast<bool>(changeHook()), std::memory_order_release);
}

void rollback_journal::before_untracked_change() { showChangeToHook(); }

std::string rollback_journal::changing_file() {
  const std::lock_guard<std::mutex> lock(hookMutex());
  return changingFile();
}

uint64_t rollback_journal::generation() { return journalGeneration.load(std::memory_order_relaxed); }

void rollback_journal::openJournal() {
  if (descriptor_ < 0) {
    std::FILE* stream = platform::openStreamFile(path_, true, platform::StreamFileCreation::openOrCreate);
    if (stream == nullptr) raiseWriteFailure(errno, path_);
    descriptor_ = dup(fileno(stream));
    std::fclose(stream);
    if (descriptor_ < 0) raiseWriteFailure(errno, path_);
    // The journal's name must outlast a crash as well as its bytes.
    (void)platform::syncParentFolder(path_);
  }
  // The journal stays between changes, empty: a change begins with the
  // magic and is committed by emptying the journal again.
  end_ = 0;
  if (!platform::truncateDescriptor(descriptor_, 0) || !writeAt(descriptor_, std::string(kMagic, 32), 0))
    raiseWriteFailure(errno, path_);
  end_ = 32;
  pending_ = true;
}

void rollback_journal::append(const std::string& entry) {
  if (broken_) throw db_exception(kErrorMysteryFile, text(path_));
  if (!pending_) openJournal();
  if (!writeAt(descriptor_, entry, end_) || fdatasync(descriptor_) != 0) raiseWriteFailure(errno, path_);
  end_ += static_cast<int64_t>(entry.size());
}

rollback_journal::tracked_file& rollback_journal::track(const std::string& name,
                                                        const std::function<int64_t()>& original) {
  for (const auto& tracked : files_) {
    if (tracked->name == name) return *tracked;
  }
  auto tracked = std::make_unique<tracked_file>();
  tracked->name = name;
  tracked->original = original();
  std::string entry;
  entry.push_back(kFileEntry);
  putWord(entry, static_cast<uint32_t>(files_.size()));
  putWord(entry, static_cast<uint32_t>(tracked->name.size()));
  entry += tracked->name;
  putLong(entry, tracked->original);
  closeEntry(entry, 0);
  append(entry);
  files_.push_back(std::move(tracked));
  return *files_.back();
}

void rollback_journal::savePages(tracked_file& tracked, int64_t offset, int64_t end,
                                 const std::function<std::string(int64_t from, int64_t n)>& read) {
  // Every page the bytes fall in that began before the change is saved
  // whole, so that a page is either saved or wholly new; with it the pages
  // of its run not yet saved. A change that moves on through the file (a
  // store over stored objects rewrites it block by block) then waits for
  // the journal to reach the disk once a run, not once a page. The bytes a
  // run saves ahead are as the change found them: no page is written before
  // it is saved.
  const int64_t last = std::min(end, tracked.original);
  const int64_t pages = (tracked.original + kPageBytes - 1) / kPageBytes;
  uint32_t number = 0;
  while (files_[number].get() != &tracked) ++number;
  const auto saved = [&tracked](int64_t page) { return tracked.saved_pages.count(page) != 0; };
  std::string entries;
  for (int64_t page = offset / kPageBytes; page * kPageBytes < last; ++page) {
    if (saved(page)) continue;
    const int64_t run = savedRunPages(tracked.runs_saved++);
    const int64_t runEnd = std::min((page / run + 1) * run, pages);
    for (int64_t first = page / run * run; first < runEnd;) {
      if (saved(first)) {
        ++first;
        continue;
      }
      int64_t after = first;
      while (after < runEnd && !saved(after)) tracked.saved_pages.insert(after++);
      const int64_t from = first * kPageBytes;
      const std::string bytes = read(from, std::min(after * kPageBytes, tracked.original) - from);
      const size_t start = entries.size();
      entries.push_back(kPageEntry);
      putWord(entries, number);
      putLong(entries, from);
      putWord(entries, static_cast<uint32_t>(bytes.size()));
      entries += bytes;
      closeEntry(entries, start);
      first = after;
    }
  }
  if (!entries.empty()) append(entries);
}

void rollback_journal::before_truncating_open(const counted_string& file_name) {
  const std::string name = system_file_name(file_name.view());
  std::string bytes;
  if (!readWholeFile(name, bytes)) raiseWriteFailure(errno, name);
  const auto read = [&bytes](int64_t from, int64_t n) {
    return bytes.substr(static_cast<size_t>(from), static_cast<size_t>(n));
  };
  const int64_t length = static_cast<int64_t>(bytes.size());
  saveMarkedPieces(name, [length] { return length; }, 0, length, read);
  tracked_file& tracked = track(name, [length] { return length; });
  savePages(tracked, 0, tracked.original, read);
}

rollback_journal::handled_bytes rollback_journal::before_change(journaled_file& file, int64_t offset, int64_t end) {
  const std::string& name = file.system_name();
  // What the journal keeps of the file stays where it is within a
  // generation: a mark, a release or the change's end begins another.
  const uint64_t generation = rollback_journal::generation();
  if (file.foundGeneration_ != generation || file.foundBy_ != this) {
    file.foundGeneration_ = generation;
    file.foundBy_ = this;
    file.tracked_ = nullptr;
    file.marked_ = nullptr;
  }
  // The units of [offset, end) in which the bytes a list keeps are saved, to
  // every byte past the length it keeps the file to when they reach it.
  const auto unitsOf = [offset, end](int64_t unit, int64_t length) {
    handled_bytes units{offset / unit * unit, (end + unit - 1) / unit * unit};
    if (units.to >= length) units.to = std::numeric_limits<int64_t>::max();
    return units;
  };
  handled_bytes handled{std::numeric_limits<int64_t>::min(), std::numeric_limits<int64_t>::max()};
  // Bytes whose pieces this savepoint and whose pages this change have
  // saved already need nothing read or written: a lookup of each.
  if (file.tracked_ != nullptr && (!marked_ || file.marked_ != nullptr)) {
    const tracked_file& tracked = *file.tracked_;
    bool saved = true;
    if (marked_) {
      const marked_file& marked = *file.marked_;
      const int64_t last = std::min(end, marked.length);
      for (int64_t piece = offset / kMarkedPieceBytes; saved && piece * kMarkedPieceBytes < last; ++piece)
        saved = marked.pieces.count(piece) != 0;
      if (saved) handled = unitsOf(kMarkedPieceBytes, marked.length);
    }
    const int64_t last = std::min(end, tracked.original);
    for (int64_t page = offset / kPageBytes; saved && page * kPageBytes < last; ++page)
      saved = tracked.saved_pages.count(page) != 0;
    if (saved) {
      if (end <= offset) return {};
      const handled_bytes pages = unitsOf(kPageBytes, tracked.original);
      return {std::max(handled.from, pages.from), std::min(handled.to, pages.to)};
    }
    handled = {std::numeric_limits<int64_t>::min(), std::numeric_limits<int64_t>::max()};
  }
  if (marked_) {
    // The bytes at the mark are the file's as it shows them, its buffer's
    // written ones too. The position is only kept (a seek writes the
    // stream's buffer out) where bytes are read: most writes fall on pages
    // already saved.
    int64_t here = -1;
    const auto read = [&file, &here](int64_t from, int64_t n) {
      if (here < 0) here = file.tell();
      std::string saved(static_cast<size_t>(n), '\0');
      file.seek(from);
      const int32_t got = file.read_chars(saved.data(), static_cast<int32_t>(n));
      saved.resize(static_cast<size_t>(std::max(got, 0)));
      return saved;
    };
    // A file the change has not seen and that was not there when it was
    // opened was made by the operation since the mark.
    bool fresh = false;
    if (file.marked_ == nullptr) {
      file.marked_ = &marked_files_[name];
      fresh = !file.marked_->present;
    }
    const int64_t length = saveMarkedPieces(*file.marked_, [&] {
      const bool seen = std::any_of(files_.begin(), files_.end(),
                                    [&name](const auto& tracked) { return tracked->name == name; });
      return !seen && !file.existed() ? int64_t{-1} : file.file_length();
    }, fresh, offset, end, read);
    if (here >= 0) file.seek(here);
    handled = unitsOf(kMarkedPieceBytes, length);
  }
  if (file.tracked_ == nullptr)
    file.tracked_ = &track(name, [&file] { return file.existed() ? file.file_length() : int64_t{-1}; });
  tracked_file& tracked = *file.tracked_;
  // A page not yet saved was not written since the change began, so the
  // system holds it as the change found it: it is read there, past the
  // file's buffer, whose blocks a read of a run would push out.
  const auto original = [&tracked](int64_t from, int64_t n) {
    if (tracked.reader < 0) tracked.reader = platform::openDescriptorForRead(tracked.name);
    if (tracked.reader < 0) raiseWriteFailure(errno, tracked.name);
    std::string saved(static_cast<size_t>(n), '\0');
    const int64_t got = platform::readAt(tracked.reader, saved.data(), n, from);
    if (got < 0) raiseWriteFailure(errno, tracked.name);
    saved.resize(static_cast<size_t>(got));
    return saved;
  };
  savePages(tracked, offset, end, original);
  if (end <= offset) return {};
  const handled_bytes pages = unitsOf(kPageBytes, tracked.original);
  return {std::max(handled.from, pages.from), std::min(handled.to, pages.to)};
}

int64_t rollback_journal::saveMarkedPieces(const std::string& name, const std::function<int64_t()>& length_at_mark,
                                           int64_t offset, int64_t end,
                                           const std::function<std::string(int64_t from, int64_t n)>& read) {
  if (!marked_) return -1;
  marked_file& marked = marked_files_[name];
  return saveMarkedPieces(marked, length_at_mark, !marked.present, offset, end, read);
}

int64_t rollback_journal::saveMarkedPieces(marked_file& marked, const std::function<int64_t()>& length_at_mark,
                                           bool fresh, int64_t offset, int64_t end,
                                           const std::function<std::string(int64_t from, int64_t n)>& read) {
  if (fresh) {
    marked.present = true;
    marked.length = length_at_mark();
  }
  const int64_t last = std::min(end, marked.length);
  for (int64_t piece = offset / kMarkedPieceBytes; piece * kMarkedPieceBytes < last; ++piece) {
    if (marked.pieces.count(piece) != 0) continue;
    // The pieces not yet saved that follow on are read with it, in one
    // read, and kept as each would have been read alone.
    int64_t after = piece + 1;
    while (after * kMarkedPieceBytes < last && marked.pieces.count(after) == 0) ++after;
    const int64_t from = piece * kMarkedPieceBytes;
    const std::string bytes = read(from, std::min(after * kMarkedPieceBytes, marked.length) - from);
    for (; piece < after; ++piece) {
      const auto at = static_cast<size_t>(std::min<int64_t>((piece * kMarkedPieceBytes) - from,
                                                            static_cast<int64_t>(bytes.size())));
      const size_t n = std::min(static_cast<size_t>(kMarkedPieceBytes), bytes.size() - at);
      marked.pieces.emplace(piece, std::pair{marked.saved.size(), n});
      marked.saved.append(bytes, at, n);
    }
    --piece;
  }
  return marked.length;
}

void rollback_journal::clearMarkedFiles() {
  for (auto& [name, marked] : marked_files_) {
    marked.present = false;
    marked.length = -1;
    // The tables of a savepoint that saved much are not kept: emptying
    // them at every savepoint after would cost by their size.
    if (marked.pieces.bucket_count() > kKeptMarkedPieces) marked.pieces = {};
    marked.pieces.clear();
    if (marked.saved.capacity() > kKeptMarkedPieces * kMarkedPieceBytes) std::string().swap(marked.saved);
    marked.saved.clear();
  }
}

void rollback_journal::mark() {
  nextGeneration();
  marked_ = true;
  clearMarkedFiles();
}

void rollback_journal::release_mark() {
  nextGeneration();
  marked_ = false;
  clearMarkedFiles();
}

void rollback_journal::rollback_to_mark() {
  if (!marked_) return;
  nextGeneration();
  marked_ = false;
  std::unordered_map<std::string, marked_file> files;
  files.swap(marked_files_);
  try {
    for (auto& [name, marked] : files) {
      if (!marked.present) continue;
      if (marked.length < 0) {
        platform::removeFile(name);
        continue;
      }
      restored_file file{name, marked.length, nullptr};
      std::FILE* stream = openForRestore(file);
      bool restored = true;
      for (const auto& [piece, where] : marked.pieces)
        restored = restored && writeAt(fileno(stream), marked.saved.substr(where.first, where.second),
                                       piece * kMarkedPieceBytes);
      restored = restored && platform::truncateDescriptor(fileno(stream), marked.length);
      const int error = errno;
      std::fclose(stream);
      if (!restored) raiseWriteFailure(error, name);
    }
  } catch (...) {
    // The whole change is undone at the next opening.
    broken_ = true;
    throw;
  }
}

void rollback_journal::commit() {
  if (broken_) throw db_exception(kErrorMysteryFile, text(path_));
  if (!pending_) return;
  // Every byte of the change is written and none is yet synced: a moment
  // of its own for a test to stop at.
  showChangeToHook();
  nextGeneration();
  for (const auto& tracked : files_) {
    std::FILE* stream = platform::openStreamFile(tracked->name, false, platform::StreamFileCreation::openExisting);
    if (stream == nullptr) {
      if (errno == ENOENT) continue;
      raiseWriteFailure(errno, tracked->name);
    }
    const bool synced = fsync(fileno(stream)) == 0;
    const int error = errno;
    std::fclose(stream);
    if (!synced) raiseWriteFailure(error, tracked->name);
  }
  if (!platform::truncateDescriptor(descriptor_, 0) || fdatasync(descriptor_) != 0)
    raiseWriteFailure(errno, path_);
  pending_ = false;
  forget();
}

void rollback_journal::rollback() {
  if (!pending_) return;
  nextGeneration();
  forget();
  try {
    applyJournal(path_, true);
    if (!platform::truncateDescriptor(descriptor_, 0) || fdatasync(descriptor_) != 0)
      raiseWriteFailure(errno, path_);
  } catch (...) {
    // What could not be undone stays in the journal for the next opening;
    // until then nothing more may change or be committed.
    broken_ = true;
    throw;
  }
  pending_ = false;
}

void rollback_journal::forget() {
  nextGeneration();
  files_.clear();
  marked_ = false;
  marked_files_.clear();
}

// The streams.

namespace {

// Whether the file is there; an open that will empty a file of a database
// under change saves the file's bytes first. An open of an existing file
// finds it there or fails, so it asks the system nothing first.
bool prepareOpen(const counted_string& name, int32_t mode, bool writable) {
  if (mode == kOpenExisting) return true;
  const bool existed = platform::fileIdentity(system_file_name(name.view())).has_value();
  if (existed && writable && mode == kCreateOrTruncate) {
    if (rollback_journal* journal = rollback_journal::covering(name)) journal->before_truncating_open(name);
  }
  return existed;
}

}  // namespace

journaled_file::journaled_file(const counted_string& name, int32_t mode, bool writable,
                               int32_t wait_milliseconds, int32_t byte_order)
    : journaled_file(prepareOpen(name, mode, writable), name, mode, writable, wait_milliseconds, byte_order) {}

journaled_file::journaled_file(bool existed, const counted_string& name, int32_t mode, bool writable,
                               int32_t wait_milliseconds, int32_t byte_order)
    : file_handle(name, mode, writable, wait_milliseconds, byte_order), existed_(existed) {}

const std::string& journaled_file::system_name() {
  if (systemName_.empty()) systemName_ = system_file_name(file_name().view());
  return systemName_;
}

void journaled_file::beforeChange(int64_t offset, int64_t end) {
  if (!is_writable()) return;
  const uint64_t generation = rollback_journal::generation();
  // A growth (end at offset) names the byte at its offset.
  const int64_t last = std::max(end, offset + 1);
  if (generation == handledGeneration_) {
    for (const auto& handled : handled_) {
      if (offset >= handled.from && last <= handled.to) {
        // The journal covers the file and has saved what it needs of these bytes.
        showChangeToHook(file_name().view());
        return;
      }
    }
  }
  // Which journal covers the file changes only with the generation.
  if (coveringGeneration_ != generation) {
    covering_ = rollback_journal::covering(file_name());
    coveringGeneration_ = generation;
  }
  rollback_journal* journal = covering_;
  if (journal == nullptr) return;
  const rollback_journal::handled_bytes saved = journal->before_change(*this, offset, end);
  if (saved.to > saved.from) {
    if (generation != handledGeneration_) {
      handled_.fill({});
      nextHandled_ = 0;
      handledGeneration_ = generation;
    }
    const auto joined = std::find_if(handled_.begin(), handled_.end(), [&saved](const auto& handled) {
      return handled.to > handled.from && saved.from <= handled.to && saved.to >= handled.from;
    });
    if (joined != handled_.end()) {
      joined->from = std::min(joined->from, saved.from);
      joined->to = std::max(joined->to, saved.to);
    } else {
      handled_[static_cast<size_t>(nextHandled_)] = saved;
      nextHandled_ = (nextHandled_ + 1) % kHandledRanges;
    }
  }
  showChangeToHook(file_name().view());
}

void journaled_file::write(const void* buffer, int32_t n) {
  if (n > 0) {
    const int64_t at = tell();
    beforeChange(at, at + n);
  }
  file_handle::write(buffer, n);
}

void journaled_file::grow_to(int64_t length) {
  beforeChange(length, length);
  file_handle::grow_to(length);
}

void journaled_file::set_length(int64_t length) {
  // A length the file has already changes nothing.
  const int64_t old = file_length();
  if (length != old) beforeChange(std::max<int64_t>(length, 0), old);
  file_handle::set_length(length);
}

}  // namespace tamrix
