#include "app/addins/addin_package.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <unzip.h>

#include <cctype>
#include <cerrno>
#include <ctime>
#include <string>
#include <utility>
#include <vector>

#include "platform/sys/archive_entries.h"
#include "platform/sys/file_access.h"
#include "platform/sys/unique_fd.h"
#include "platform/text/code_page.h"
#include "runtime/text/text_helpers.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"

namespace tamrix {
namespace {

constexpr size_t kMaxEntryName = 256;
constexpr size_t kCopyBlock = 8192;
constexpr unsigned kMadeOnUnix = 3;
constexpr uint32_t kDosReadOnly = 0x01;

using Descriptor = platform::UniqueFd;

std::string systemPath(std::string_view path) { return platform::utf8OfProgramText(path); }

std::string_view entryFileName(std::string_view entryName) {
  const size_t slash = entryName.find_last_of("/\\");
  return slash == std::string_view::npos ? entryName : entryName.substr(slash + 1);
}

struct EntryInfo {
  std::string name;
  unz_file_info64 info{};
};

bool currentEntry(unzFile archive, EntryInfo& out) {
  char name[kMaxEntryName + 1] = {};
  if (unzGetCurrentFileInfo64(archive, &out.info, name, sizeof name, nullptr, 0, nullptr, 0) != UNZ_OK) return false;
  // A longer name is cut by the reader: such an entry is refused by whoever needs its name whole.
  out.name.assign(name, std::min<size_t>(out.info.size_filename, kMaxEntryName));
  return true;
}

// Visits the entries in archive order until `visit` answers false or an
// entry cannot be read; false when the walk stopped early on a failure.
template <typename Visit>
bool walkEntries(std::string_view path, Visit visit) {
  std::unique_ptr<PackageArchive> archive = openPackage(path);
  if (archive == nullptr) return false;
  unzFile handle = static_cast<unzFile>(archive->handle());
  unz_global_info64 global{};
  if (unzGetGlobalInfo64(handle, &global) != UNZ_OK) return false;
  if (global.number_entry == 0) return true;
  if (unzGoToFirstFile(handle) != UNZ_OK) return false;
  for (uint64_t i = 0; i < global.number_entry; ++i) {
    EntryInfo entry;
    if (!currentEntry(handle, entry)) return false;
    if (!visit(handle, entry)) return true;
    if (i + 1 < global.number_entry && unzGoToNextFile(handle) != UNZ_OK) return false;
  }
  return true;
}

bool isLinkEntry(const unz_file_info64& info) {
  return (info.version >> 8) == kMadeOnUnix && S_ISLNK(static_cast<mode_t>(info.external_fa >> 16));
}

// The permissions an unpacked file gets: the entry's own, within 0755.
mode_t entryMode(const unz_file_info64& info) {
  if ((info.version >> 8) == kMadeOnUnix && (info.external_fa >> 16) != 0)
    return static_cast<mode_t>((info.external_fa >> 16) & 0755);
  return (info.external_fa & kDosReadOnly) != 0 ? 0444 : 0644;
}

// What an unpacking has made below its folder, so that a refusal takes all
// of it back: the folders it made, in the order made, and the files it
// wrote under a temporary name, which take their own names only once every
// entry was unpacked and checked (so a refused package replaces nothing).
// Paths are relative to the unpacking's folder.
struct Unpacked {
  struct File {
    std::string folder;
    std::string temporary;
    std::string name;
  };
  std::vector<std::string> folders;
  std::vector<File> files;
};

std::string joinedPath(const std::string& folder, const std::string& name) {
  return folder.empty() ? name : folder + "/" + name;
}

// The folder `name` inside `parent`, made when missing, never through a
// link; a folder it makes is recorded at `path`.
int enterOrMakeFolder(int parent, const std::string& name, Unpacked* made = nullptr, const std::string& path = {}) {
  int fd = ::openat(parent, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0 && errno == ENOENT) {
    if (::mkdirat(parent, name.c_str(), 0755) != 0) {
      if (errno != EEXIST) return -1;
    } else if (made != nullptr) {
      made->folders.push_back(path);
    }
    fd = ::openat(parent, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  }
  return fd;
}

// The recorded folder below `root`, entered without making anything.
int enterRecorded(int root, const std::string& folder) {
  return folder.empty() ? ::dup(root) : ::openat(root, folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
}

// Takes back what the unpacking made: its files, then its folders, the
// last made first.
void removeUnpacked(int root, const Unpacked& made) {
  for (const Unpacked::File& f : made.files) {
    Descriptor folder(enterRecorded(root, f.folder));
    if (folder.get() >= 0) (void)::unlinkat(folder.get(), f.temporary.c_str(), 0);
  }
  for (auto it = made.folders.rbegin(); it != made.folders.rend(); ++it)
    (void)::unlinkat(root, it->c_str(), AT_REMOVEDIR);
}

// Gives every unpacked file its own name, replacing what stands there;
// none does when a folder stands under one of the names (a later entry
// made it).
bool commitUnpacked(int root, const Unpacked& made) {
  for (const bool rename : {false, true}) {
    for (const Unpacked::File& f : made.files) {
      Descriptor folder(enterRecorded(root, f.folder));
      if (folder.get() < 0) return false;
      if (rename) {
        if (!platform::replaceFileAt(folder.get(), f.temporary, f.name)) return false;
        continue;
      }
      struct stat st{};
      if (::fstatat(folder.get(), f.name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(st.st_mode)) return false;
    }
  }
  return true;
}

std::string quotedName(std::string_view text) { return "\"" + std::string(text) + "\""; }

// Unpacks the current entry below the folder `target`, counting its bytes
// against what is left of the limit; false, with the reason, when it was
// refused or could not be written whole and checked.
bool extractCurrentEntry(unzFile archive, const EntryInfo& entry, int target, const std::string& targetPath,
                         uint64_t maxBytes, uint64_t& bytesLeft, std::string& refusal, Unpacked& made) {
  if (entry.info.size_filename > kMaxEntryName) {
    refusal = "an entry's name is too long";
    return false;
  }
  if (isLinkEntry(entry.info)) {
    refusal = "entry " + quotedName(entry.name) + " is a link";
    return false;
  }
  const std::vector<std::string> parts = platform::safeArchiveEntryParts(entry.name);
  if (parts.empty()) {
    refusal = "entry " + quotedName(entry.name) + " would be unpacked outside its folder";
    return false;
  }
  refusal = "entry " + quotedName(entry.name) + " could not be unpacked";
  Descriptor folder(::dup(target));
  if (folder.get() < 0) return false;
  std::string folderPath = targetPath;
  for (size_t i = 0; i + 1 < parts.size(); ++i) {
    folderPath = joinedPath(folderPath, parts[i]);
    Descriptor next(enterOrMakeFolder(folder.get(), parts[i], &made, folderPath));
    if (next.get() < 0) return false;
    folder.reset(next.release());
  }
  const std::string& fileName = parts.back();
  if (fileName.empty()) return true;

  if (unzOpenCurrentFilePassword(archive, nullptr) != UNZ_OK) return false;
  // Written beside its name, which it replaces (a read-only file, or a link
  // planted there, is replaced, not written through) once all is unpacked.
  struct stat st{};
  if (::fstatat(folder.get(), fileName.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(st.st_mode)) {
    unzCloseCurrentFile(archive);
    return false;
  }
  // A name of its own that fits wherever the file's name fits, however long.
  const std::string temporary = ".unpacking-" + std::to_string(::getpid()) + "-" + std::to_string(made.files.size());
  Descriptor out(::openat(folder.get(), temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
  if (out.get() < 0) {
    unzCloseCurrentFile(archive);
    return false;
  }
  made.files.push_back({folderPath, temporary, fileName});
  std::vector<char> block(kCopyBlock);
  bool ok = true;
  while (true) {
    const int n = unzReadCurrentFile(archive, block.data(), static_cast<unsigned>(block.size()));
    if (n == 0) break;
    if (n > 0 && static_cast<uint64_t>(n) > bytesLeft) {
      refusal = "its entries unpack to more than " + std::to_string(maxBytes) + " bytes";
      ok = false;
      break;
    }
    if (n < 0) {
      ok = false;
      break;
    }
    if (::write(out.get(), block.data(), static_cast<size_t>(n)) != n) {
      // The system's reason names a full disk, as every writer names it.
      const int error = errno != 0 ? errno : ENOSPC;
      refusal = "entry " + quotedName(entry.name) + " could not be written" +
                std::string(fileWithSystemReason("", error).view());
      ok = false;
      break;
    }
    bytesLeft -= static_cast<uint64_t>(n);
  }
  if (::fchmod(out.get(), entryMode(entry.info)) != 0) ok = false;
  if (::close(out.release()) != 0 && ok) {
    refusal = "entry " + quotedName(entry.name) + " could not be written" +
              std::string(fileWithSystemReason("", errno).view());
    ok = false;
  }
  // The checksum is checked here.
  if (unzCloseCurrentFile(archive) != UNZ_OK) {
    if (ok) refusal = "entry " + quotedName(entry.name) + " fails its checksum";
    ok = false;
  }
  if (!ok) return false;
  const timespec stamp = platform::dosDateTimeToTime(entry.info.dosDate);
  const timespec times[2] = {{0, UTIME_OMIT}, stamp};
  (void)::utimensat(folder.get(), temporary.c_str(), times, AT_SYMLINK_NOFOLLOW);
  return true;
}

}  // namespace

PackageArchive::~PackageArchive() {
  if (handle_ != nullptr) unzClose(static_cast<unzFile>(handle_));
}

std::string_view packageOpenReason(int systemError) {
  switch (systemError) {
    case ENOENT: return "invalid filename";
    case ENOTDIR: return "invalid filepath";
    case EMFILE:
    case ENFILE: return "no more file handles";
    case EACCES:
    case EPERM: return "access denied";
    case EBUSY:
    case EWOULDBLOCK: return "file is locked and unavailable";
    case EEXIST: return "file already in use";
    case ENAMETOOLONG:
    case EILSEQ: return "illegal filename";
    default: return "unknown error";
  }
}

std::unique_ptr<PackageArchive> openPackage(std::string_view path) {
  const std::string file = systemPath(path);
  int error = 0;
  {
    Descriptor probe(::open(file.c_str(), O_RDONLY | O_CLOEXEC));
    struct stat st{};
    if (probe.get() < 0) {
      error = errno;
    } else if (::fstat(probe.get(), &st) != 0 || !S_ISREG(st.st_mode)) {
      error = EINVAL;
    }
  }
  if (error == 0) {
    if (unzFile handle = unzOpen64(file.c_str())) return std::unique_ptr<PackageArchive>(new PackageArchive(handle));
    error = EINVAL;
  }
  vstring reason;
  reason.assignView(packageOpenReason(error));
  threadErrorSetWithTexts(kPackageOpenError, vstring(), reason);
  return nullptr;
}

std::optional<std::string> findPackageEntry(std::string_view path, std::string_view fileName) {
  std::optional<std::string> found;
  (void)walkEntries(path, [&](unzFile, const EntryInfo& entry) {
    if (asciiEqualsNoCase(entryFileName(entry.name), fileName)) found = entry.name;
    return !found;
  });
  return found;
}

std::optional<std::string> readPackageEntry(std::string_view path, std::string_view fileName, size_t maxBytes) {
  std::optional<std::string> bytes;
  (void)walkEntries(path, [&](unzFile archive, const EntryInfo& entry) {
    if (!asciiEqualsNoCase(entryFileName(entry.name), fileName)) return true;
    if (unzOpenCurrentFilePassword(archive, nullptr) != UNZ_OK) return false;
    std::string data;
    std::vector<char> block(kCopyBlock);
    bool ok = true;
    while (true) {
      const int n = unzReadCurrentFile(archive, block.data(), static_cast<unsigned>(block.size()));
      if (n == 0) break;
      if (n < 0 || data.size() + static_cast<size_t>(n) > maxBytes) {
        ok = false;
        break;
      }
      data.append(block.data(), static_cast<size_t>(n));
    }
    if (unzCloseCurrentFile(archive) != UNZ_OK) ok = false;
    if (ok) bytes = std::move(data);
    return false;
  });
  return bytes;
}

bool listPackageRoot(std::string_view path, std::vector<std::string>& folders, std::vector<std::string>& rootFiles) {
  folders.clear();
  rootFiles.clear();
  return walkEntries(path, [&](unzFile, const EntryInfo& entry) {
    std::string name = entry.name;
    for (char& c : name) {
      if (c == '/') c = '\\';
    }
    const size_t separator = name.find('\\');
    if (separator == std::string::npos) {
      rootFiles.push_back(name);
      return true;
    }
    const std::string folder = name.substr(0, separator);
    bool known = false;
    for (const std::string& f : folders) known = known || asciiEqualsNoCase(f, folder);
    if (!known) folders.push_back(folder);
    return true;
  });
}

bool extractPackage(std::string_view path, std::string_view target, const std::vector<std::string>& below,
                    std::string* refusal, uint64_t maxBytes) {
  std::string reason;
  const auto refuse = [&](std::string text) {
    if (refusal != nullptr) *refusal = std::move(text);
    return false;
  };
  // The sizes the entries state are summed before anything is written.
  uint64_t stated = 0;
  if (!walkEntries(path, [&](unzFile, const EntryInfo& entry) {
        stated += entry.info.uncompressed_size;
        return stated <= maxBytes;
      }))
    return refuse("the package cannot be read");
  if (stated > maxBytes) return refuse("its entries unpack to more than " + std::to_string(maxBytes) + " bytes");
  struct stat st{};
  const bool targetExisted = ::stat(systemPath(target).c_str(), &st) == 0;
  (void)makeFolderPath(target);
  Descriptor root(::open(systemPath(target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (root.get() < 0) return refuse("folder " + quotedName(target) + " cannot be made");
  Unpacked made;
  // Whatever was made goes again with a refusal, the target folder too
  // when this unpacking made it.
  const auto refuseAndRemove = [&](std::string text) {
    removeUnpacked(root.get(), made);
    if (!targetExisted) (void)::rmdir(systemPath(target).c_str());
    return refuse(std::move(text));
  };
  Descriptor folder(::dup(root.get()));
  std::string belowPath;
  for (const std::string& part : below) {
    belowPath = joinedPath(belowPath, systemPath(part));
    Descriptor next(enterOrMakeFolder(folder.get(), systemPath(part), &made, belowPath));
    if (next.get() < 0) return refuseAndRemove("folder " + quotedName(part) + " cannot be made or is a link");
    folder.reset(next.release());
  }
  bool ok = true;
  uint64_t bytesLeft = maxBytes;
  if (!walkEntries(path, [&](unzFile archive, const EntryInfo& entry) {
        ok = extractCurrentEntry(archive, entry, folder.get(), belowPath, maxBytes, bytesLeft, reason, made);
        return ok;
      }))
    return refuseAndRemove("the package cannot be read");
  if (!ok) return refuseAndRemove(reason);
  if (!commitUnpacked(root.get(), made)) return refuseAndRemove("the unpacked files could not take their names");
  return true;
}

bool makeFolderPath(std::string_view path) {
  std::string whole = systemPath(path);
  if (whole.size() > 1 && (whole.back() == '/' || whole.back() == '\\')) whole.pop_back();
  if (whole.empty()) return false;
  struct stat st{};
  for (size_t i = 1; i <= whole.size(); ++i) {
    if (i < whole.size() && whole[i] != '/') continue;
    const std::string prefix = whole.substr(0, i);
    if (::stat(prefix.c_str(), &st) == 0) {
      if (!S_ISDIR(st.st_mode)) return false;
      continue;
    }
    if (::mkdir(prefix.c_str(), 0755) != 0 && errno != EEXIST) return false;
  }
  return ::stat(whole.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace tamrix
