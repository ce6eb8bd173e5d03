#pragma once
// A workfile file as the record buffer sees it: records are appended at its
// end and read back from their positions. The file's sections, header and
// object directory are built on top of this.
//
// Every operation does nothing while the calling thread has an error pending,
// and reports failure by setting it.

#include <cstdint>
#include <cstdio>
#include <filesystem>

namespace tamrix {

struct ObjRef;

class workIOFile {
 public:
  workIOFile() = default;
  ~workIOFile();
  workIOFile(const workIOFile&) = delete;
  workIOFile& operator=(const workIOFile&) = delete;

  // Creates the file (replacing one of that name) for writing and reading;
  // error 46 when it cannot be.
  [[nodiscard]] bool create(const std::filesystem::path& path);
  // Opens an existing file for reading; error 46 when it cannot be.
  [[nodiscard]] bool open(const std::filesystem::path& path);
  void close();

  // The byte order of the file's numbers: set for a big-endian file, whose
  // readers reverse each number. The system writes little-endian files.
  bool isBigEndian() const { return bigEndian_; }
  void setBigEndian(bool bigEndian) { bigEndian_ = bigEndian; }

  // Appends a record at the end of the file: the fixed part, then the
  // trailing part. Fills `ref` (type, sizes, position) and answers the total
  // size; a record of size 0 writes nothing and keeps position 0. Error 48
  // when the file cannot take it.
  int32_t writeRecord(ObjRef& ref, int16_t type, const void* fixed, int32_t fixedSize,
                      const void* trailing, int32_t trailingSize);
  // Reads n bytes at a position; error 47 when they cannot be read.
  [[nodiscard]] bool readAt(int32_t position, int32_t n, void* destination);
  // The file holds n bytes at the position (nothing is read or reported).
  bool holds(int32_t position, int64_t n);

 private:
  std::FILE* stream_ = nullptr;
  bool bigEndian_ = false;
};

}  // namespace tamrix
