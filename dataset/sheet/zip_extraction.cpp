/*
 * Unpacks an archive entry by entry below an already opened folder and offers folder helpers for
 * the work around it. extractZipToFolder opens the target and the archive, sets the output budget
 * and hands both to extractAllEntries, which moves the archive's cursor and calls
 * extractCurrentEntry for each position. The budget in ExtractionTarget is shared by all entries
 * and shrinks as they are written. Paths are walked one folder at a time through descriptors, so
 * each step is relative to a folder already held open. Refused entries raise exceptions while
 * ordinary read or write failures come back as results, and in both cases files written earlier
 * stay in place.
 */
#include "dataset/sheet/zip_extraction.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <unzip.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/sys/archive_entries.h"
#include "platform/sys/unique_fd.h"
#include "runtime/common/db_exception.h"
#include "runtime/common/stream_errors.h"

namespace tamrix::dataset {
namespace {

// "%": a message written whole.
constexpr int32_t kErrorAnyText = 1607;
constexpr size_t kCopyBlock = 8192;
// Name buffers are one byte longer than this and zeroed, so a name of the full 256 bytes is still
// terminated.
constexpr size_t kMaxEntryName = 256;
// The output of one archive may be at most this many times its size, within
// a floor that lets small workbooks of long text through and a ceiling.
constexpr uint64_t kExpansionFactor = 100;
constexpr uint64_t kOutputFloor = uint64_t{1} << 20;
constexpr uint64_t kOutputCeiling = uint64_t{1} << 30;

using FdGuard = platform::UniqueFd;

[[noreturn]] void refuse(const ZipArchive& archive) {
  throw db_exception::with_whole_text(kErrorFileFormat, archive.path());
}

bool parentExists(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return true;
  struct stat st{};
  // For a path such as "/x" the slash is at position 0, and the max keeps "/" as the parent
  // instead of an empty string.
  return ::stat(path.substr(0, std::max<size_t>(slash, 1)).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

[[noreturn]] void raiseOpenError(int error, const std::string& path) {
  switch (error) {
    case ENOENT:
      // ENOENT does not say which part of the path is missing, so the parent is looked up to
      // choose between a missing file and a missing path.
      if (parentExists(path)) throw db_exception::with_whole_text(kErrorFileMissing, path);
      throw file_exception(kErrorPathMissing, counted_string(std::string_view(path)));
    case ENOTDIR: throw file_exception(kErrorPathMissing, counted_string(std::string_view(path)));
    case EMFILE:
    case ENFILE: throw db_exception(kErrorTooManyFiles);
    case EACCES:
    case EPERM: throw db_exception::with_whole_text(kErrorAccessDenied, path);
    case EWOULDBLOCK: throw db_exception::with_whole_text(kErrorSharingViolation, path);
    case EEXIST: throw db_exception::with_whole_text(kErrorFileExists, path);
    case ENAMETOOLONG:
    case EILSEQ: throw db_exception::with_whole_text(kErrorIllegalFileName, path);
    default: throw db_exception::with_whole_text(kErrorMysteryFile, path);
  }
}

// Opens (creating it if missing) the folder `name` inside `parent`,
// refusing to pass through a link.
int openOrMakeFolder(int parent, const std::string& name) {
  int fd = ::openat(parent, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0 && errno == ENOENT) {
    // EEXIST is accepted because someone else may have created the folder since the first open.
    // The second open then checks that what stands there is a folder and not a link.
    if (::mkdirat(parent, name.c_str(), 0755) != 0 && errno != EEXIST) return -1;
    fd = ::openat(parent, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  }
  return fd;
}

bool isLinkEntry(const unz_file_info64& info) {
  constexpr unsigned kMadeOnUnix = 3;
  // The high byte of the version field names the system the entry was made on, and for Unix the
  // upper 16 bits of the external attributes hold the file mode. A version of 0x0314 gives 3, and
  // a mode of 0120777 is a link.
  return (info.version >> 8) == kMadeOnUnix && S_ISLNK(static_cast<mode_t>(info.external_fa >> 16));
}

}  // namespace

ZipArchive::~ZipArchive() {
  if (handle_ != nullptr) unzClose(static_cast<unzFile>(handle_));
}

std::unique_ptr<ZipArchive> openZip(const std::string& path) {
  if (path.empty()) return nullptr;
  // The file is opened directly first because unzOpen64 reports failure only as null; this open
  // supplies the system error, the size and, later, the first bytes.
  FdGuard probe(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (probe.get() < 0) raiseOpenError(errno, path);
  struct stat st{};
  if (::fstat(probe.get(), &st) != 0 || !S_ISREG(st.st_mode))
    throw db_exception::with_whole_text(kErrorMysteryFile, path);
  unzFile handle = unzOpen64(path.c_str());
  if (handle == nullptr) {
    // An archive's directory is at its end: a file that begins as one and
    // cannot be opened was cut short (or its end is damaged); any other is
    // no archive.
    char head[4] = {};
    // Nothing has been read through the probe yet, so this read starts at the beginning of the
    // file.
    const bool begunAsArchive = ::read(probe.get(), head, sizeof head) == 4 && std::memcmp(head, "PK\3\4", 4) == 0;
    throw db_exception::with_whole_text(begunAsArchive ? kErrorEndsEarly : kErrorFileFormat, path);
  }
  // The constructor is private and open only to this friend function, so std::make_unique could
  // not call it.
  return std::unique_ptr<ZipArchive>(new ZipArchive(handle, path, static_cast<uint64_t>(st.st_size)));
}

bool extractZipToFolder(const std::string& zipPath, const std::string& folder) {
  if (zipPath.empty()) return false;
  // The folder must already exist; it is not created here. An empty name means the current folder.
  FdGuard folderFd(::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (folderFd.get() < 0) return false;
  auto archive = openZip(zipPath);
  if (archive == nullptr) return false;
  ExtractionTarget target;
  // The target only borrows the descriptor; folderFd owns it and has to outlive the extraction.
  target.folderFd = folderFd.get();
  // An archive of 5,000 bytes would get 500,000 and is raised to the floor of 1,048,576; one of
  // 1,000,000 gets 100,000,000; one of 20,000,000 would get 2,000,000,000 and is held to
  // 1,073,741,824.
  target.bytesLeft = std::clamp(archive->fileSize() * kExpansionFactor, kOutputFloor, kOutputCeiling);
  return extractAllEntries(*archive, target);
}

bool extractAllEntries(ZipArchive& archive, ExtractionTarget& target) {
  unzFile handle = static_cast<unzFile>(archive.handle());
  unz_global_info64 global{};
  if (unzGetGlobalInfo64(handle, &global) != UNZ_OK) return false;
  if (global.number_entry == 0) return true;
  if (unzGoToFirstFile(handle) != UNZ_OK) return false;
  for (uint64_t i = 0; i < global.number_entry; ++i) {
    const int result = extractCurrentEntry(archive, target);
    if (result == UNZ_CRCERROR || result == UNZ_BADZIPFILE || result == Z_DATA_ERROR) {
      // Data that does not unpack is damage, not a failure to read.
      unz_file_info64 info{};
      char name[kMaxEntryName + 1] = {};
      (void)unzGetCurrentFileInfo64(handle, &info, name, sizeof name, nullptr, 0, nullptr, 0);
      throw db_exception::with_whole_text(
          kErrorAnyText, "file '" + archive.path() + "' is damaged: its part '" + name + "' does not unpack");
    }
    if (result != 0) return false;
    // The cursor is not moved after the last entry, where the step would report the end of the
    // list as an error.
    if (i + 1 < global.number_entry && unzGoToNextFile(handle) != UNZ_OK) return false;
  }
  return true;
}

int extractCurrentEntry(ZipArchive& archive, ExtractionTarget& target) {
  unzFile handle = static_cast<unzFile>(archive.handle());
  unz_file_info64 info{};
  char name[kMaxEntryName + 1] = {};
  const int got = unzGetCurrentFileInfo64(handle, &info, name, sizeof name, nullptr, 0, nullptr, 0);
  if (got != UNZ_OK) return got;
  // A longer name would have been cut to fit the buffer, and the entry would land under a
  // different name.
  if (info.size_filename > kMaxEntryName) refuse(archive);
  const std::vector<std::string> segments = platform::safeArchiveEntryParts(std::string_view(name, info.size_filename));
  if (segments.empty() || isLinkEntry(info)) refuse(archive);

  // Walk down the folders, never through a link.
  FdGuard folder(::dup(target.folderFd));
  if (folder.get() < 0) return -1;
  for (size_t i = 0; i + 1 < segments.size(); ++i) {
    FdGuard next(openOrMakeFolder(folder.get(), segments[i]));
    if (next.get() < 0) return -1;
    folder.reset(next.release());
  }
  const std::string& fileName = segments.back();
  // An empty last part stands for an entry that is only a folder; the loop above has already made
  // it.
  if (fileName.empty()) return 0;

  // Turns away an entry by its declared size before its output file is created or truncated. The
  // declared size need not be true, so the bytes are counted again while unpacking.
  if (info.uncompressed_size > target.bytesLeft) refuse(archive);
  const int opened = unzOpenCurrentFilePassword(handle, nullptr);
  if (opened != UNZ_OK) return opened;
  FdGuard out(::openat(folder.get(), fileName.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0644));
  if (out.get() < 0) {
    unzCloseCurrentFile(handle);
    return -1;
  }
  std::vector<char> block(kCopyBlock);
  uint64_t written = 0;
  int result = 0;
  while (true) {
    const int n = unzReadCurrentFile(handle, block.data(), static_cast<unsigned>(block.size()));
    if (n == 0) break;
    if (n < 0) {
      result = n;
      break;
    }
    written += static_cast<uint64_t>(n);
    // Checked before the block is written, so the file does not grow past the declared size or the
    // remaining budget.
    if (written > info.uncompressed_size || written > target.bytesLeft) {
      unzCloseCurrentFile(handle);
      refuse(archive);
    }
    // A short write counts as a failure too, and is not continued.
    if (::write(out.get(), block.data(), static_cast<size_t>(n)) != n) {
      result = -1;
      break;
    }
  }
  // Charged even when the entry failed, since those bytes may be on the disk. The min keeps the
  // unsigned budget from wrapping below zero.
  target.bytesLeft -= std::min(written, target.bytesLeft);
  // Closed by hand because a write error may show up only at close; release keeps the guard from
  // closing the descriptor a second time.
  if (::close(out.release()) != 0 && result == 0) result = -1;
  if (result != 0) {
    unzCloseCurrentFile(handle);
    return result;
  }
  // The stamp is set after the last write, which would otherwise replace it with the current time.
  // Its result is ignored, so a failed stamp does not fail the entry.
  const timespec stamp = platform::dosDateTimeToTime(info.dosDate);
  const timespec times[2] = {{0, UTIME_OMIT}, stamp};
  ::utimensat(folder.get(), fileName.c_str(), times, AT_SYMLINK_NOFOLLOW);
  // A checksum that does not match the data shows here.
  return unzCloseCurrentFile(handle);
}

bool makePath(const std::string& path) {
  if (path.empty()) return false;
  std::string whole = path;
  if (whole.size() > 1 && (whole.back() == '/' || whole.back() == '\\')) whole.pop_back();
  std::replace(whole.begin(), whole.end(), '\\', '/');
  if (::mkdir(whole.c_str(), 0755) == 0) return true;
  // Starts at 1 so that the leading slash of an absolute path does not give an empty level.
  // "a/b/c" is made as "a", "a/b" and "a/b/c", the last when i reaches the size.
  for (size_t i = 1; i <= whole.size(); ++i) {
    if (i < whole.size() && whole[i] != '/') continue;
    const std::string level = whole.substr(0, i);
    if (::mkdir(level.c_str(), 0755) == 0) continue;
    if (errno == EEXIST) {
      struct stat st{};
      // An existing name is accepted only if it is a folder; stat follows links, so a link to a
      // folder will do.
      if (::stat(level.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) continue;
    }
    return false;
  }
  return true;
}

void setFileTimeFromDos(const std::string& path, uint32_t dosDateTime) {
  const timespec times[2] = {{0, UTIME_OMIT}, platform::dosDateTimeToTime(dosDateTime)};
  ::utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW);
}

bool makeUniqueFolder(std::string& path) {
  // mkdir fails if the name exists, so success means the folder is new, with no gap between a
  // check and the creation. Mode 0700 keeps other users out.
  if (::mkdir(path.c_str(), 0700) == 0) return true;
  if (errno != EEXIST) return false;
  for (int n = 1; n <= 9999; ++n) {
    const std::string candidate = path + std::to_string(n);
    if (::mkdir(candidate.c_str(), 0700) == 0) {
      path = candidate;
      return true;
    }
    // Only a taken name is worth another try; any other error would stop the next candidates as
    // well. On failure path is left unchanged.
    if (errno != EEXIST) return false;
  }
  return false;
}

bool deleteFolderTree(const std::string& path) {
  std::string folder = path;
  if (folder.size() > 1 && (folder.back() == '/' || folder.back() == '\\')) folder.pop_back();
  struct stat self{};
  // lstat looks at the name itself, so a link to a folder is refused here instead of having the
  // folder behind it emptied.
  if (::lstat(folder.c_str(), &self) != 0 || !S_ISDIR(self.st_mode)) return false;
  DIR* listing = ::opendir(folder.c_str());
  if (listing == nullptr) return false;
  // The names are gathered first, so that the folder is not changed while it is being listed and
  // no listing stays open during the recursion.
  std::vector<std::string> names;
  while (const dirent* entry = ::readdir(listing)) {
    const std::string_view n = entry->d_name;
    if (n != "." && n != "..") names.emplace_back(n);
  }
  ::closedir(listing);
  for (const std::string& n : names) {
    const std::string child = folder + "/" + n;
    struct stat st{};
    if (::lstat(child.c_str(), &st) != 0) continue;
    if (S_ISDIR(st.st_mode))
      deleteFolderTree(child);
    else
      ::unlink(child.c_str());
  }
  // Failures on single children are not reported where they happen; a child left behind makes
  // rmdir fail, and the result becomes false.
  return ::rmdir(folder.c_str()) == 0;
}

}  // namespace tamrix::dataset
