#pragma once
// Unpacking a workbook's zip archive into a folder of its own, and the
// folder operations around it. Entries land only below the target folder:
// names that are absolute, carry a drive, climb with "..", or are links are
// refused, and the total written is bounded so a small archive cannot fill
// the disk. The process's working directory is never changed.

#include <cstdint>
#include <memory>
#include <string>

namespace tamrix::dataset {

// An open archive; closes itself.
class ZipArchive {
 public:
  ~ZipArchive();
  ZipArchive(const ZipArchive&) = delete;
  ZipArchive& operator=(const ZipArchive&) = delete;

  void* handle() const { return handle_; }
  const std::string& path() const { return path_; }
  uint64_t fileSize() const { return fileSize_; }

 private:
  friend std::unique_ptr<ZipArchive> openZip(const std::string& path);
  ZipArchive(void* handle, std::string path, uint64_t fileSize)
      : handle_(handle), path_(std::move(path)), fileSize_(fileSize) {}
  void* handle_;
  std::string path_;
  uint64_t fileSize_;
};

// Where entries go and how much may still be written there.
struct ExtractionTarget {
  int folderFd = -1;
  uint64_t bytesLeft = 0;
};

// The archive at `path`. An empty path gives none and raises nothing; a
// file that cannot be opened raises 104, 105, 100, 101, 102, 106 or 117 by
// its system error, one that begins as a zip archive but cannot be opened
// (cut short) 1515, and one that is no zip archive 1500.
std::unique_ptr<ZipArchive> openZip(const std::string& path);

// Every entry of the archive below `folder`, with the entries' folder
// paths, overwriting files there. False when the archive cannot be read;
// a hostile entry or too much output raises 1500 naming the archive, an
// entry whose data does not unpack 1607 naming the archive and the entry.
bool extractZipToFolder(const std::string& zipPath, const std::string& folder);
bool extractAllEntries(ZipArchive& archive, ExtractionTarget& target);
// The archive's current entry; 0 on success, else the archive reader's
// result (or -1 for an output file that cannot be written).
int extractCurrentEntry(ZipArchive& archive, ExtractionTarget& target);

// Creates the folder and any missing folders above it.
bool makePath(const std::string& path);
// Stamps the file's last-write time with a DOS date (high 16 bits) and time
// (low 16 bits) taken as local time; the last-access time is kept.
void setFileTimeFromDos(const std::string& path, uint32_t dosDateTime);
// Creates a new folder; when the name is taken, tries it with 1, 2, ...
// 9999 appended and leaves the name used in `path`.
bool makeUniqueFolder(std::string& path);
// Deletes the folder and everything in it; links are removed, never
// followed. False, with nothing deleted, for a path that cannot be listed.
bool deleteFolderTree(const std::string& path);

}  // namespace tamrix::dataset
