#include "platform/sys/file_access.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <string>
#include <thread>
#include <utility>

#include "platform/text/code_page.h"

namespace tamrix::platform {
namespace {

std::string systemPath(std::string_view path) { return utf8OfProgramText(path); }

bool lockFile(std::FILE* file, int operation) {
  if (file == nullptr) return false;
  while (flock(fileno(file), operation | LOCK_NB) != 0) {
    if (errno != EINTR) return false;
  }
  return true;
}

// Files being written beside a target are named "<target>.~partial.<pid>.<n>",
// so that one left by a writer that died can be known and removed.
constexpr std::string_view kPartialMark = ".~partial.";
// The longest name of a file the file systems take (NAME_MAX).
constexpr size_t kLongestFileName = 255;

// The end of a name for a file beside the target that no other writer picks.
std::string candidateSuffix(uint64_t attempt) {
  static std::atomic<uint64_t> counter{0};
  char suffix[64];
  std::snprintf(suffix, sizeof suffix, "%.*s%ld.%llx", static_cast<int>(kPartialMark.size()),
                kPartialMark.data(), static_cast<long>(getpid()),
                static_cast<unsigned long long>(counter.fetch_add(1) + attempt));
  return suffix;
}

// The process id in a partial file's name ("<target>.~partial.<pid>.<n>",
// whatever the target), or -1 for any other name.
long partialFileOwner(std::string_view name) {
  const size_t mark = name.rfind(kPartialMark);
  if (mark == std::string_view::npos || mark == 0) return -1;
  std::string_view rest = name.substr(mark + kPartialMark.size());
  const size_t dot = rest.find('.');
  if (dot == std::string_view::npos || dot == 0 || dot + 1 == rest.size()) return -1;
  long pid = 0;
  for (const char c : rest.substr(0, dot)) {
    if (c < '0' || c > '9' || pid > 100000000) return -1;
    pid = pid * 10 + (c - '0');
  }
  for (const char c : rest.substr(dot + 1)) {
    if (!std::isxdigit(static_cast<unsigned char>(c))) return -1;
  }
  return pid;
}

// Where the last part of a path of the system's own begins: after its last
// '/', or at 0 for a bare name.
size_t lastPartStart(std::string_view systemPath) {
  const size_t slash = systemPath.rfind('/');
  return slash == std::string_view::npos ? 0 : slash + 1;
}

// The folder of a path of the system's own: "." for a bare name, "/" for a
// name in the root.
std::string folderOf(std::string_view systemPath) {
  const size_t start = lastPartStart(systemPath);
  if (start == 0) return ".";
  return std::string(systemPath.substr(0, start == 1 ? 1 : start - 1));
}

// Removes the partial files in the target's folder whose writers are gone:
// their process no longer runs and nobody holds their lock. Any target's
// count, since a killed save of one name is rarely followed by another save
// of the same name; with a prefix, only those of targets whose names begin
// with it.
void removeStalePartialFiles(const std::string& systemTarget, std::string_view prefix = {}) {
  if (lastPartStart(systemTarget) == systemTarget.size()) return;
  const std::string folder = folderOf(systemTarget);
  DIR* dir = opendir(folder.c_str());
  if (dir == nullptr) return;
  std::vector<std::string> stale;
  while (const dirent* entry = readdir(dir)) {
    if (std::string_view(entry->d_name).substr(0, prefix.size()) != prefix) continue;
    const long pid = partialFileOwner(entry->d_name);
    if (pid <= 0 || pid == static_cast<long>(getpid())) continue;
    if (kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH) continue;
    stale.emplace_back(folder + "/" + entry->d_name);
  }
  closedir(dir);
  for (const std::string& path : stale) {
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) continue;
    if (flock(fd, LOCK_EX | LOCK_NB) == 0) unlink(path.c_str());
    close(fd);
  }
}

// The path of a partial file beside the target: the target's path and the
// suffix, the target's name cut (at a character's start) where the two
// would pass the longest name the file system holds, so that every name the
// target can have can be written.
std::string partialPathOf(const std::string& systemTarget, const std::string& suffix) {
  const size_t nameStart = lastPartStart(systemTarget);
  size_t keep = systemTarget.size() - nameStart;
  if (keep + suffix.size() <= kLongestFileName) return systemTarget + suffix;
  keep = kLongestFileName > suffix.size() ? kLongestFileName - suffix.size() : 0;
  while (keep > 0 && (static_cast<unsigned char>(systemTarget[nameStart + keep]) & 0xC0) == 0x80) --keep;
  return systemTarget.substr(0, nameStart + keep) + suffix;
}

// A new partial file beside the target (a path of the file system's own),
// opened for reading and writing with `mode` as the user's file-creation
// mask allows, and locked while it is open; its path goes to `partial`. -1
// with errno set when none could be made.
int openPartialBeside(const std::string& systemTarget, mode_t mode, std::string& partial) {
  removeStalePartialFiles(systemTarget);
  for (uint64_t attempt = 0; attempt < 100; ++attempt) {
    std::string candidate = partialPathOf(systemTarget, candidateSuffix(attempt));
    const int fd = open(candidate.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    if (fd < 0) {
      if (errno == EEXIST || errno == EINTR) continue;
      return -1;
    }
    // Held while the file is written: a later writer of the target leaves it alone.
    (void)flock(fd, LOCK_EX | LOCK_NB);
    partial = std::move(candidate);
    return fd;
  }
  errno = EEXIST;
  return -1;
}

// The partial file's path in program text: the target's as given with the
// suffix, or the system's path converted where the name was cut.
std::string programPathOfPartial(std::string_view target, const std::string& systemTarget,
                                 const std::string& partial) {
  if (partial.compare(0, systemTarget.size(), systemTarget) == 0)
    return std::string(target) + partial.substr(systemTarget.size());
  return programTextOfUtf8(partial);
}

bool writeWhole(int fd, std::string_view bytes) {
  const char* at = bytes.data();
  size_t left = bytes.size();
  while (left > 0) {
    const ssize_t n = write(fd, at, left);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    at += n;
    left -= static_cast<size_t>(n);
  }
  return true;
}

bool syncFolderOf(const std::string& systemFile) {
  const std::string folder = folderOf(systemFile);
  const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool synced = fsync(fd) == 0;
  close(fd);
  return synced;
}

// Renames a file (paths of the file system's own) unless the new name is taken.
bool renameSystemNoReplace(const std::string& source, const std::string& target) {
  if (renameat2(AT_FDCWD, source.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) == 0) return true;
  if (errno != EINVAL && errno != ENOSYS) return false;
  // A file system without the no-replace rename: a second name, which
  // cannot take an existing one, then the old name goes.
  struct stat info {};
  if (lstat(source.c_str(), &info) != 0) return false;
  if (S_ISDIR(info.st_mode)) {
    errno = EINVAL;
    return false;
  }
  if (link(source.c_str(), target.c_str()) != 0) return false;
  if (unlink(source.c_str()) != 0) {
    const int saved = errno;
    unlink(target.c_str());
    errno = saved;
    return false;
  }
  return true;
}

}  // namespace

bool pathExists(std::string_view path) {
  struct stat info {};
  return stat(systemPath(path).c_str(), &info) == 0;
}

bool isDirectory(std::string_view path) {
  struct stat info {};
  return stat(systemPath(path).c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool isDiskFull(int error) { return error == ENOSPC || error == EDQUOT; }

std::FILE* openFile(std::string_view path, const char* mode) {
  return std::fopen(systemPath(path).c_str(), mode);
}

void removeStalePartialFilesOf(std::string_view path) {
  const std::string systemTarget = systemPath(path);
  // A partial file keeps at least this much of a long name (partialPathOf).
  const std::string_view name = std::string_view(systemTarget).substr(lastPartStart(systemTarget));
  removeStalePartialFiles(systemTarget, name.substr(0, kLongestFileName - 64));
}

std::FILE* createFileBeside(std::string_view path, std::string& createdPath) {
  const std::string system = systemPath(path);
  std::string partial;
  const int fd = openPartialBeside(system, 0666, partial);
  if (fd < 0) return nullptr;
  std::FILE* file = fdopen(fd, "w+b");
  if (file == nullptr) {
    close(fd);
    unlink(partial.c_str());
    return nullptr;
  }
  createdPath = programPathOfPartial(path, system, partial);
  return file;
}

void copyPermissions(std::FILE* file, std::string_view path) {
  struct stat info {};
  if (file != nullptr && stat(systemPath(path).c_str(), &info) == 0) {
    (void)fchmod(fileno(file), info.st_mode & 07777);
  }
}

bool replaceFile(std::string_view from, std::string_view to) {
  return std::rename(systemPath(from).c_str(), systemPath(to).c_str()) == 0;
}

bool replaceFileAt(int folder, const std::string& from, const std::string& to) {
  return ::renameat(folder, from.c_str(), folder, to.c_str()) == 0;
}

bool replaceFileWithBytes(std::string_view target, std::string_view bytes, ReplacementAccess access) {
  return replaceSystemFileWithBytes(systemPath(target), bytes, access);
}

bool replaceSystemFileWithBytes(const std::filesystem::path& target, std::string_view bytes,
                                ReplacementAccess access, ReplacementSync sync) {
  FileReplacement replacement;
  if (!replacement.openSystem(target, access)) return false;
  if (!writeWhole(replacement.descriptor(), bytes)) {
    const int cause = errno;
    replacement.abandon();
    errno = cause;
    return false;
  }
  return replacement.commit(ReplacementMove::overTarget, sync);
}

bool FileReplacement::open(std::string_view target, ReplacementAccess access) {
  if (!openSystem(systemPath(target), access)) return false;
  path_ = programPathOfPartial(target, systemTarget_, systemNew_);
  return true;
}

bool FileReplacement::openSystem(const std::filesystem::path& target, ReplacementAccess access) {
  abandon();
  const std::string& system = target.native();
  struct stat info {};
  const bool exists = stat(system.c_str(), &info) == 0;
  const bool ownerOnly = access == ReplacementAccess::ownerOnly ||
                         (access == ReplacementAccess::keepTargetElseOwnerOnly && !exists);
  std::string partial;
  const int fd = openPartialBeside(system, ownerOnly ? 0600 : 0666, partial);
  if (fd < 0) return false;
  if (ownerOnly) {
    (void)fchmod(fd, 0600);
  } else if (exists) {
    (void)fchmod(fd, info.st_mode & 07777);
  }
  std::FILE* file = fdopen(fd, "w+b");
  if (file == nullptr) {
    const int cause = errno;
    close(fd);
    unlink(partial.c_str());
    errno = cause;
    return false;
  }
  file_ = file;
  systemTarget_ = system;
  systemNew_ = partial;
  path_ = programTextOfUtf8(systemNew_);
  return true;
}

int FileReplacement::descriptor() const { return file_ != nullptr ? fileno(file_) : -1; }

bool FileReplacement::closeStream(ReplacementSync sync) {
  if (file_ == nullptr) return isStarted();
  bool ok = std::fflush(file_) == 0 && (sync == ReplacementSync::whileRuns || fsync(fileno(file_)) == 0);
  int cause = errno;
  if (std::fclose(file_) != 0 && ok) {
    ok = false;
    cause = errno;
  }
  file_ = nullptr;
  if (!ok) {
    abandon();
    errno = cause;
  }
  return ok;
}

bool FileReplacement::commit(ReplacementMove move, ReplacementSync sync) {
  if (!isStarted()) {
    errno = EBADF;
    return false;
  }
  bool ok = true;
  int cause = 0;
  if (file_ != nullptr) {
    ok = closeStream(sync);
    cause = errno;
  } else if (sync == ReplacementSync::toDisk) {
    // Written through other handles since the stream was closed.
    const int fd = ::open(systemNew_.c_str(), O_RDONLY | O_CLOEXEC);
    ok = fd >= 0 && fsync(fd) == 0;
    cause = errno;
    if (fd >= 0) close(fd);
  }
  if (ok) {
    ok = move == ReplacementMove::noReplace ? renameSystemNoReplace(systemNew_, systemTarget_)
                                            : std::rename(systemNew_.c_str(), systemTarget_.c_str()) == 0;
    cause = errno;
  }
  if (!ok) {
    abandon();
    errno = cause;
    return false;
  }
  systemNew_.clear();
  path_.clear();
  if (sync == ReplacementSync::toDisk) (void)syncFolderOf(systemTarget_);
  return true;
}

void FileReplacement::abandon() {
  if (file_ != nullptr) {
    std::fclose(file_);
    file_ = nullptr;
  }
  if (!systemNew_.empty()) unlink(systemNew_.c_str());
  systemNew_.clear();
  path_.clear();
}

void removeFile(std::string_view path) { unlink(systemPath(path).c_str()); }

bool writePrivateFile(std::string_view path, std::string_view contents) {
  const std::string name = systemPath(path);
  // A file left by someone else may be readable by others: it goes first.
  unlink(name.c_str());
  const int fd = open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  bool ok = fchmod(fd, 0600) == 0 && writeWhole(fd, contents);
  ok = close(fd) == 0 && ok;
  if (!ok) unlink(name.c_str());
  return ok;
}

bool syncParentFolder(std::string_view path) { return syncFolderOf(systemPath(path)); }

bool syncFile(std::FILE* file) {
  if (file == nullptr || std::fflush(file) != 0) return false;
  return fsync(fileno(file)) == 0;
}

std::optional<FileIdentity> fileIdentity(std::string_view path) {
  struct stat info {};
  if (stat(systemPath(path).c_str(), &info) != 0) return std::nullopt;
  return FileIdentity{static_cast<uint64_t>(info.st_dev), static_cast<uint64_t>(info.st_ino)};
}

std::optional<int64_t> fileModificationTime(std::string_view path) {
  struct stat info {};
  if (stat(systemPath(path).c_str(), &info) != 0) return std::nullopt;
  return static_cast<int64_t>(info.st_mtime);
}

std::optional<double> fileModifiedLocalDay(std::string_view path) {
  const std::optional<int64_t> written = fileModificationTime(path);
  if (!written) return std::nullopt;
  const auto seconds = static_cast<time_t>(*written);
  struct tm local {};
  if (localtime_r(&seconds, &local) == nullptr) return std::nullopt;
  // Seconds of local time since 1970-01-01, then days; 1970-01-01 is day
  // 719162 of the program's numbering.
  const int64_t localSeconds = static_cast<int64_t>(seconds) + local.tm_gmtoff;
  constexpr double kDay19700101 = 719162.0;
  return kDay19700101 + static_cast<double>(localSeconds) / 86400.0;
}

bool lockFileShared(std::FILE* file) { return lockFile(file, LOCK_SH); }

bool lockFileExclusive(std::FILE* file) { return lockFile(file, LOCK_EX); }

bool listDirectory(std::string_view folder, std::vector<DirectoryEntry>& entries) {
  entries.clear();
  const std::string base = systemPath(folder.empty() ? std::string_view(".") : folder);
  DIR* dir = opendir(base.c_str());
  if (dir == nullptr) return false;
  while (const dirent* entry = readdir(dir)) {
    DirectoryEntry e;
    e.name = programTextOfUtf8(entry->d_name);
    e.isHidden = entry->d_name[0] == '.';
    struct stat info {};
    const std::string full = base + "/" + entry->d_name;
    // A link counts as what it points to.
    e.isDirectory = stat(full.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
    entries.push_back(std::move(e));
  }
  closedir(dir);
  return true;
}

bool isFile(std::string_view path) {
  struct stat info {};
  return stat(systemPath(path).c_str(), &info) == 0 && !S_ISDIR(info.st_mode);
}

std::optional<std::string> readWholeFile(std::string_view path) {
  if (isDirectory(path)) return std::nullopt;
  std::FILE* in = openFile(path, "rb");
  if (in == nullptr) return std::nullopt;
  std::string bytes;
  char buffer[65536];
  size_t n = 0;
  while ((n = std::fread(buffer, 1, sizeof buffer, in)) > 0) bytes.append(buffer, n);
  const bool failed = std::ferror(in) != 0;
  std::fclose(in);
  if (failed) return std::nullopt;
  return bytes;
}

bool makePrivateFolders(const std::filesystem::path& folder) {
  std::error_code ec;
  if (folder.empty() || std::filesystem::is_directory(folder, ec)) return !folder.empty();
  const std::filesystem::path above = folder.parent_path();
  if (!above.empty() && above != folder && !makePrivateFolders(above)) return false;
  if (mkdir(folder.c_str(), 0700) != 0) {
    if (errno != EEXIST) return false;
    return std::filesystem::is_directory(folder, ec) || (errno = ENOTDIR, false);
  }
  // The mask may have taken bits away, never added them: 0700 is what it is.
  return chmod(folder.c_str(), 0700) == 0;
}

bool ExclusiveFileLock::acquire(const std::filesystem::path& lockPath, double waitSeconds) {
  release();
  const int fd = open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) return false;
  // Writers hold the lock for the moment of a read and a write: polling
  // keeps a holder that hangs from stopping this process for good.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(waitSeconds);
  while (flock(fd, LOCK_EX | LOCK_NB) != 0) {
    if ((errno != EWOULDBLOCK && errno != EINTR) || std::chrono::steady_clock::now() >= deadline) {
      const int error = errno == EINTR ? EAGAIN : errno;
      close(fd);
      errno = error;
      return false;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  descriptor_ = fd;
  return true;
}

void ExclusiveFileLock::release() {
  if (descriptor_ < 0) return;
  close(descriptor_);  // closing lets the lock go
  descriptor_ = -1;
}

bool isFileGuardedFromOthers(std::string_view path) {
  struct stat info {};
  if (stat(systemPath(path).c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return false;
  if ((info.st_mode & (S_IWGRP | S_IWOTH)) != 0) return false;
  return info.st_uid == geteuid() || info.st_uid == 0;
}

bool deleteFile(std::string_view path) { return unlink(systemPath(path).c_str()) == 0; }

bool linkFile(std::string_view existing, std::string_view newName) {
  return link(systemPath(existing).c_str(), systemPath(newName).c_str()) == 0;
}

bool copyFile(std::string_view from, std::string_view to) {
  std::FILE* source = openFile(from, "rb");
  if (source == nullptr) return false;
  FileReplacement copy;
  bool ok = copy.open(to);
  if (ok) {
    copyPermissions(copy.file(), from);
    char buffer[65536];
    size_t n = 0;
    while (ok && (n = std::fread(buffer, 1, sizeof buffer, source)) > 0) {
      ok = std::fwrite(buffer, 1, n, copy.file()) == n;
    }
    ok = ok && std::ferror(source) == 0 && copy.commit();
  }
  std::fclose(source);
  return ok;
}

std::string currentDirectory() {
  std::string buffer(4096, '\0');
  if (getcwd(buffer.data(), buffer.size()) == nullptr) return {};
  buffer.resize(std::char_traits<char>::length(buffer.c_str()));
  return programTextOfUtf8(buffer);
}

bool setCurrentDirectory(std::string_view folder) { return chdir(systemPath(folder).c_str()) == 0; }

int openDescriptorForRead(std::string_view path) {
  return open(systemPath(path).c_str(), O_RDONLY | O_CLOEXEC);
}

void copyPermissions(int descriptor, std::string_view path) {
  struct stat info {};
  if (descriptor >= 0 && stat(systemPath(path).c_str(), &info) == 0) {
    (void)fchmod(descriptor, info.st_mode & 07777);
  }
}

bool lockDescriptorShared(int descriptor) {
  while (flock(descriptor, LOCK_SH | LOCK_NB) != 0) {
    if (errno != EINTR) return false;
  }
  return true;
}

int64_t readAt(int descriptor, void* buffer, int64_t n, int64_t position) {
  int64_t done = 0;
  while (done < n) {
    const ssize_t got = pread(descriptor, static_cast<char*>(buffer) + done, static_cast<size_t>(n - done),
                              static_cast<off_t>(position + done));
    if (got < 0) {
      if (errno == EINTR) continue;
      return -1;
    }
    if (got == 0) break;
    done += got;
  }
  return done;
}

int64_t writeAt(int descriptor, const void* data, int64_t n, int64_t position) {
  int64_t done = 0;
  while (done < n) {
    const ssize_t put = pwrite(descriptor, static_cast<const char*>(data) + done,
                               static_cast<size_t>(n - done), static_cast<off_t>(position + done));
    if (put < 0) {
      if (errno == EINTR) continue;
      return -1;
    }
    done += put;
  }
  return done;
}

int64_t descriptorSize(int descriptor) {
  struct stat info {};
  if (fstat(descriptor, &info) != 0) return -1;
  return static_cast<int64_t>(info.st_size);
}

int64_t descriptorBlockSize(int descriptor) {
  struct stat info {};
  if (fstat(descriptor, &info) != 0 || info.st_blksize <= 0) return -1;
  return static_cast<int64_t>(info.st_blksize);
}

bool syncDescriptor(int descriptor) { return fsync(descriptor) == 0; }

bool closeDescriptor(int descriptor) { return close(descriptor) == 0; }

int openDescriptorForUpdate(std::string_view path) {
  return open(systemPath(path).c_str(), O_RDWR | O_CLOEXEC);
}

int openOrCreateDescriptor(std::string_view path) {
  // The system applies the user's file-creation mask to 0666, as for any new file.
  return open(systemPath(path).c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
}

bool lockDescriptorExclusive(int descriptor) {
  while (flock(descriptor, LOCK_EX | LOCK_NB) != 0) {
    if (errno != EINTR) return false;
  }
  return true;
}

bool truncateDescriptor(int descriptor, int64_t size) {
  while (ftruncate(descriptor, static_cast<off_t>(size)) != 0) {
    if (errno != EINTR) return false;
  }
  return true;
}

std::FILE* openStreamFile(std::string_view path, bool writable, StreamFileCreation creation) {
  int flags = (writable ? O_RDWR : O_RDONLY) | O_CLOEXEC;
  if (creation == StreamFileCreation::createNew) flags |= O_CREAT | O_EXCL;
  if (creation == StreamFileCreation::openOrCreate) flags |= O_CREAT;
  int fd = -1;
  do {
    // The system applies the user's file-creation mask to 0666, as for any new file.
    fd = open(systemPath(path).c_str(), flags, 0666);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return nullptr;
  struct stat info {};
  if (fstat(fd, &info) == 0 && S_ISDIR(info.st_mode)) {
    close(fd);
    errno = EISDIR;
    return nullptr;
  }
  std::FILE* file = fdopen(fd, writable ? "r+b" : "rb");
  if (file == nullptr) {
    const int saved = errno;
    close(fd);
    errno = saved;
  }
  return file;
}

bool fileAccessPermitted(std::string_view path, bool write) {
  return access(systemPath(path).c_str(), write ? (R_OK | W_OK) : R_OK) == 0;
}

bool renameFileNoReplace(std::string_view from, std::string_view to) {
  return renameSystemNoReplace(systemPath(from), systemPath(to));
}

bool unlinkFile(std::string_view path) { return unlink(systemPath(path).c_str()) == 0; }

bool PrivateFolder::create(std::string_view base, std::string_view prefix) {
  remove();
  kept_ = false;
  std::string pattern = systemPath(base);
  while (pattern.size() > 1 && pattern.back() == '/') pattern.pop_back();
  pattern += "/" + std::string(prefix) + "-XXXXXX";
  if (mkdtemp(pattern.data()) == nullptr) return false;
  path_ = programTextOfUtf8(pattern);
  return true;
}

void PrivateFolder::adopt(std::string path) {
  remove();
  kept_ = false;
  path_ = std::move(path);
}

void PrivateFolder::remove() {
  if (path_.empty()) return;
  if (!kept_) {
    std::error_code ignored;
    std::filesystem::remove_all(systemPath(path_), ignored);
  }
  path_.clear();
}

}  // namespace tamrix::platform
