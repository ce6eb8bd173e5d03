#pragma once
// Files and folders by path. Paths are the program's Windows-1252 text and
// are converted to the file system's UTF-8 here; names read from a folder
// come back in Windows-1252 (characters the code page lacks become '?').

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tamrix::platform {

bool pathExists(std::string_view path);
bool isDirectory(std::string_view path);

// Whether the error number of a failed write, flush, move or close tells of
// a full disk (no space left, or the user's quota used up).
[[nodiscard]] bool isDiskFull(int error);

// fopen of the C library.
std::FILE* openFile(std::string_view path, const char* mode);

// A new empty file in the folder of `path`, opened for reading and writing
// in binary mode, with the permissions a new file gets; its path goes to
// `createdPath`. Null when none could be made. The file is named after the
// target ("<path>.~partial.<process>.<n>") and locked while it is open;
// such files in the same folder left by writers that are gone, whatever
// their target, are removed first. A writer that replaces the file at
// `path` writes through FileReplacement, which makes its new file so.
std::FILE* createFileBeside(std::string_view path, std::string& createdPath);
// Removes the files that createFileBeside made beside `path` for targets
// whose names begin with the last part of `path`, and whose writers are
// gone: a store of several files cleans up after a writer that was killed.
void removeStalePartialFilesOf(std::string_view path);
// Gives the open file the permission bits of the file at `path`, when there is one.
void copyPermissions(std::FILE* file, std::string_view path);
// Moves a file over another in one step; false when it could not.
[[nodiscard]] bool replaceFile(std::string_view from, std::string_view to);
// The same for two names (system bytes, no folder parts) inside the open
// folder `folder`, so that no link on a path is followed.
[[nodiscard]] bool replaceFileAt(int folder, const std::string& from, const std::string& to);
void removeFile(std::string_view path);
// Who may read and write a file that takes another's place.
enum class ReplacementAccess {
  keepTarget,  // the target's permission bits; a new file gets what the
               // user's file-creation mask allows
  ownerOnly,   // only its owner, whatever the target allowed
  keepTargetElseOwnerOnly,  // the target's bits; a new file only its owner's
};
// Whether a replacement reaches the disk before it is done. A file that
// says something only while the process that wrote it runs (an entry of
// the running-object table, which readers drop once its process is gone)
// needs the one-step move, so that no reader takes half of it, but nothing
// of it is worth keeping through a crash, which ends its process too; nor
// is a cache that its reader checks and makes again when it is lost.
enum class ReplacementSync {
  toDisk,     // the new file synced before the move, the folder after it
  whileRuns,  // moved into place without a sync
};
// Replaces the file at `target` with `bytes` in one step: they go to a new
// file beside it (as createFileBeside names it), synced, then over it, and
// the folder is synced so the new file keeps the name. False, with the
// target untouched and errno telling the step that failed, when that could
// not be done.
[[nodiscard]] bool replaceFileWithBytes(std::string_view target, std::string_view bytes,
                                        ReplacementAccess access = ReplacementAccess::keepTarget);
// The same for a path already in the file system's own encoding, as
// std::filesystem and the system's folders give it: it is not converted.
[[nodiscard]] bool replaceSystemFileWithBytes(const std::filesystem::path& target, std::string_view bytes,
                                              ReplacementAccess access = ReplacementAccess::keepTarget,
                                              ReplacementSync sync = ReplacementSync::toDisk);
// How a replacement takes the target's name.
enum class ReplacementMove {
  overTarget,  // an existing target is replaced
  noReplace,   // never over an existing file: commit fails with EEXIST
};
// A new file written beside the file it is to replace, and moved over it in
// one step only when all of it was written: until then the target, if any,
// stays as it was, and a writer that fails or is abandoned leaves no file
// behind. The new file is named as createFileBeside names it and gets the
// target's permission bits as `access` says; commit syncs it before the
// move and the folder after it, so that the target names the whole new
// file after a crash.
class FileReplacement {
 public:
  FileReplacement() = default;
  ~FileReplacement() { abandon(); }
  FileReplacement(const FileReplacement&) = delete;
  FileReplacement& operator=(const FileReplacement&) = delete;

  // Starts the new file for `target`, opened for reading and writing in
  // binary mode; one started before is abandoned. False with errno set when
  // none could be made.
  [[nodiscard]] bool open(std::string_view target, ReplacementAccess access = ReplacementAccess::keepTarget);
  // The same for a path already in the file system's own encoding.
  [[nodiscard]] bool openSystem(const std::filesystem::path& target,
                                ReplacementAccess access = ReplacementAccess::keepTarget);
  // A new file is started and not yet committed or abandoned.
  [[nodiscard]] bool isStarted() const { return !systemNew_.empty(); }
  // The new file's stream, null once closed; its descriptor may also be
  // written at explicit positions (writeAt) when the stream is not.
  [[nodiscard]] std::FILE* file() const { return file_; }
  [[nodiscard]] int descriptor() const;
  // The new file's path, for writers that open it by name.
  [[nodiscard]] const std::string& path() const { return path_; }
  // Syncs and closes the stream so that other handles may open the new file
  // by its path; commit syncs it once more. False with errno set, the
  // replacement abandoned, when that failed.
  [[nodiscard]] bool closeStream(ReplacementSync sync = ReplacementSync::toDisk);
  // Syncs the new file and moves it over the target, then syncs the folder
  // (the move alone with ReplacementSync::whileRuns). False with errno set
  // by the step that failed (EEXIST when `move` is noReplace and the name
  // is taken; EBADF when nothing was started), the new file removed and
  // the target untouched.
  [[nodiscard]] bool commit(ReplacementMove move = ReplacementMove::overTarget,
                            ReplacementSync sync = ReplacementSync::toDisk);
  // Closes and removes the new file; the target is left alone.
  void abandon();

 private:
  std::FILE* file_ = nullptr;
  std::string systemTarget_;
  std::string systemNew_;
  std::string path_;
};
// Writes a file that only its owner may read or write (a file of that name
// is replaced, a link is not followed); false when it could not.
[[nodiscard]] bool writePrivateFile(std::string_view path, std::string_view contents);
// Makes the folder (a path in the file system's own encoding) and every
// missing folder above it, each that it makes open to its owner alone
// (0700, whatever the file-creation mask): folders of a user's settings.
// Folders already there are left as they are. False with errno set when
// the folder is not there afterwards.
[[nodiscard]] bool makePrivateFolders(const std::filesystem::path& folder);
// An exclusive advisory lock across processes, held while the object lives,
// on a lock file of its own beside a shared file (made owner-only when
// missing, never through a link): writers that read a shared file, change
// it and replace it hold the lock around all three, since a lock on the
// file itself would go with the file the replacement takes the place of.
class ExclusiveFileLock {
 public:
  ExclusiveFileLock() = default;
  ~ExclusiveFileLock() { release(); }
  ExclusiveFileLock(const ExclusiveFileLock&) = delete;
  ExclusiveFileLock& operator=(const ExclusiveFileLock&) = delete;

  // Takes the lock on `lockPath` (file system encoding), waiting up to
  // `waitSeconds` while another holder has it; false with errno set (EAGAIN
  // when the wait ran out) when it could not be taken.
  [[nodiscard]] bool acquire(const std::filesystem::path& lockPath, double waitSeconds = 10.0);
  void release();

 private:
  int descriptor_ = -1;
};
// Flushes the folder holding `path` to the disk, so that a file just renamed
// into it keeps its name after a crash; false when it could not.
[[nodiscard]] bool syncParentFolder(std::string_view path);
// Flushes the stream and the system's buffers to the disk.
[[nodiscard]] bool syncFile(std::FILE* file);
// Which file a path names: the same identity at two moments means that the
// path was not moved over or replaced in between. Nothing when the path
// names no file.
struct FileIdentity {
  uint64_t device = 0;
  uint64_t number = 0;
  bool operator==(const FileIdentity&) const = default;
};
std::optional<FileIdentity> fileIdentity(std::string_view path);
// The file's modification time in seconds since 1970 (UTC); nothing when its
// status cannot be read.
std::optional<int64_t> fileModificationTime(std::string_view path);
// When the file at `path` was last written, as local time in days since the
// start of 1 January of year 1 (the program's day numbering, fraction = time
// of day); nothing when the path names no file.
std::optional<double> fileModifiedLocalDay(std::string_view path);

// Advisory locks that open files of the program hold against each other,
// also across processes: shared for readers, exclusive for writers. False,
// without waiting, when another open file holds a conflicting lock.
[[nodiscard]] bool lockFileShared(std::FILE* file);
[[nodiscard]] bool lockFileExclusive(std::FILE* file);

struct DirectoryEntry {
  std::string name;
  bool isDirectory = false;
  bool isHidden = false;  // a name that starts with a dot
};

// The entries of a folder, "." and ".." included, in no particular order;
// false when the folder cannot be read.
[[nodiscard]] bool listDirectory(std::string_view folder, std::vector<DirectoryEntry>& entries);

// The whole file's bytes; nothing when it cannot be opened or read, and for
// a folder, which opens as a stream on this system but has no bytes to read.
std::optional<std::string> readWholeFile(std::string_view path);
// An existing path that is not a folder: a file, or a device or pipe that
// can be opened like one.
bool isFile(std::string_view path);
// A regular file (a link is followed) that no one but its owner can write,
// the owner being this process's user or the superuser: a file that may be
// trusted to name or hold code to load.
[[nodiscard]] bool isFileGuardedFromOthers(std::string_view path);
// Deletes a file; false when it could not.
[[nodiscard]] bool deleteFile(std::string_view path);
// A second name for an existing file; false where the file system has no
// such links or the name is taken.
[[nodiscard]] bool linkFile(std::string_view existing, std::string_view newName);
// Copies a file's bytes and permission bits: written beside `to`, synced and
// moved over it, so `to` never names a half-written copy.
[[nodiscard]] bool copyFile(std::string_view from, std::string_view to);
// The process's working folder; empty when it cannot be told.
std::string currentDirectory();
// Makes the folder the process's working folder; false when it could not.
[[nodiscard]] bool setCurrentDirectory(std::string_view folder);

// Files by descriptor, read and written at explicit 64-bit positions without
// the C library's buffers. Failures return -1 (or false) with errno set.
int openDescriptorForRead(std::string_view path);
void copyPermissions(int descriptor, std::string_view path);
[[nodiscard]] bool lockDescriptorShared(int descriptor);
// The bytes read, fewer only at the end of the file.
int64_t readAt(int descriptor, void* buffer, int64_t n, int64_t position);
// All n bytes, or -1.
int64_t writeAt(int descriptor, const void* data, int64_t n, int64_t position);
int64_t descriptorSize(int descriptor);
// The file system's preferred transfer size for the file; -1 when unknown.
int64_t descriptorBlockSize(int descriptor);
[[nodiscard]] bool syncDescriptor(int descriptor);
[[nodiscard]] bool closeDescriptor(int descriptor);
// An existing file opened for reading and writing; -1 when there is none or
// it cannot be opened so.
int openDescriptorForUpdate(std::string_view path);
// A file opened for reading and writing, made empty with the permissions a
// new file gets when there is none; an existing file keeps its bytes.
int openOrCreateDescriptor(std::string_view path);
// An advisory lock that excludes every other exclusive or shared lock; false,
// without waiting, when another open file holds one.
[[nodiscard]] bool lockDescriptorExclusive(int descriptor);
[[nodiscard]] bool truncateDescriptor(int descriptor, int64_t size);

// How openStreamFile finds or makes the file.
enum class StreamFileCreation {
  openExisting,  // the file must exist
  createNew,     // the file must not exist
  openOrCreate,  // an existing file is opened as it is, else a new one is made
};

// A buffered binary stream of the file at `path`, for reading and writing
// when `writable`, else for reading only; a new file gets read and write
// permission as the user's file-creation mask allows. No lock is taken.
// Null with errno set when it cannot be opened.
std::FILE* openStreamFile(std::string_view path, bool writable, StreamFileCreation creation);
// Whether the file at `path` permits reading, and writing too when `write`,
// to this process.
bool fileAccessPermitted(std::string_view path, bool write);

// Renames or moves a file, never over an existing one: false with errno set
// (EEXIST when the new name is taken) when it could not.
[[nodiscard]] bool renameFileNoReplace(std::string_view from, std::string_view to);
// Deletes a file; false with errno set when it could not (EISDIR or EPERM
// for a folder).
[[nodiscard]] bool unlinkFile(std::string_view path);

// A folder of its own for one piece of work that outside programs share
// with us: made by mkdtemp as <base>/<prefix>-XXXXXX, so that no one else
// can name, plant or link anything in it (mode 0700), and removed with all
// it holds when the holder goes, unless kept.
class PrivateFolder {
 public:
  PrivateFolder() = default;
  ~PrivateFolder() { remove(); }
  PrivateFolder(const PrivateFolder&) = delete;
  PrivateFolder& operator=(const PrivateFolder&) = delete;

  // A new folder in `base` (the one held before is removed first); false
  // with errno set when none could be made.
  [[nodiscard]] bool create(std::string_view base, std::string_view prefix);
  // Leaves the folder on disk when the holder goes (for looking at the
  // outside programs' files afterwards).
  void keep() { kept_ = true; }
  // Holds a folder an earlier holder kept, to remove it in turn.
  void adopt(std::string path);
  void remove();
  // Without a trailing separator; empty when none is held.
  const std::string& path() const { return path_; }

 private:
  std::string path_;
  bool kept_ = false;
};

}  // namespace tamrix::platform
