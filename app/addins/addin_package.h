#pragma once
// Add-in packages (".aipz") are zip archives. These are the installer's
// operations on one: open it with a reason when it cannot be opened, find
// and read an entry by its file name, list its top-level folders and root
// files, and unpack it below a folder.
//
// An archive is outside input: entry names are read with "/" and "\" as
// separators, and a name that is absolute, holds a drive colon or a ".."
// part, or is a symbolic link, is refused and the extraction fails; folders
// on the way are never entered through a link, and an existing file is
// replaced, never written through. Unpacked files get at most the
// permissions 0755 (a read-only entry 0444). A read trusts no size the
// archive states and fails on a bad checksum; a file whose data fail their
// checksum or run past the limit is removed again. A package whose entries
// state more bytes than the limit, together, is refused before anything is
// written.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tamrix {

// "Could not open file due to: " and the reason.
inline constexpr int32_t kPackageOpenError = 2350;
// "Add-in package not installed:" and the reason.
inline constexpr int32_t kPackageRefusedError = 2351;
// The most bytes the entries of a package may unpack to, together.
inline constexpr uint64_t kMaxPackageBytes = uint64_t{1} << 30;

class PackageArchive {
 public:
  ~PackageArchive();
  PackageArchive(const PackageArchive&) = delete;
  PackageArchive& operator=(const PackageArchive&) = delete;
  void* handle() const { return handle_; }

 private:
  friend std::unique_ptr<PackageArchive> openPackage(std::string_view path);
  explicit PackageArchive(void* handle) : handle_(handle) {}
  void* handle_;
};

// The reason text of a system error number for error 2350.
std::string_view packageOpenReason(int systemError);
// The open archive; null, with error 2350 pending, when it cannot be opened.
std::unique_ptr<PackageArchive> openPackage(std::string_view path);
// The full name of the first entry whose file name (after its last
// separator) equals `fileName` without case; none when there is none.
std::optional<std::string> findPackageEntry(std::string_view path, std::string_view fileName);
// The bytes of that entry, at most `maxBytes` of them (more fails); none
// when there is no such entry or it cannot be read whole and checked.
std::optional<std::string> readPackageEntry(std::string_view path, std::string_view fileName,
                                            size_t maxBytes);
// The archive's top-level folders (each once, compared without case) and
// the files at its root, in archive order.
bool listPackageRoot(std::string_view path, std::vector<std::string>& folders, std::vector<std::string>& rootFiles);
// Unpacks every entry below `target` (made with its missing parents), then
// below the folders `below` inside it, each entered or made without going
// through a link; false at the first entry that could not be unpacked or
// was refused, with the reason in `refusal` when given. A refused package
// leaves nothing of itself: the files are written beside their names and
// take them only when every entry was unpacked and checked, and the files
// and folders it made go again.
bool extractPackage(std::string_view path, std::string_view target, const std::vector<std::string>& below = {},
                    std::string* refusal = nullptr, uint64_t maxBytes = kMaxPackageBytes);
// Makes the folder and every missing folder above it; false for an empty path.
bool makeFolderPath(std::string_view path);

}  // namespace tamrix
