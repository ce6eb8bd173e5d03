#pragma once
// The errors of the streams, by code and class. Every class carries what a
// db_exception carries (code, arguments, separator); callers that must tell
// a file's damage from other failures catch the subclass, everyone else
// catches db_exception.

#include <cstdint>
#include <string_view>

#include "runtime/common/db_exception.h"

namespace tamrix {

inline constexpr int32_t kErrorTooManyFiles = 100;      // "too many files open"
inline constexpr int32_t kErrorAccessDenied = 101;      // "access denied to file '%' by operating system"
inline constexpr int32_t kErrorSharingViolation = 102;  // "sharing violation for file '%'"
inline constexpr int32_t kErrorFileMissing = 104;       // "file '%' does not exist"
inline constexpr int32_t kErrorPathMissing = 105;       // "path in '%' does not exist"
inline constexpr int32_t kErrorFileExists = 106;        // "file '%' already exists"
inline constexpr int32_t kErrorReadWriteMode = 107;     // "read-write mode error in file '%'"
inline constexpr int32_t kErrorVerifyFailed = 108;      // "file '%' has been corrupted (verify failed)"
inline constexpr int32_t kErrorMysteryFile = 109;       // "mystery error in file '%'"
inline constexpr int32_t kErrorBoundsViolation = 111;   // "bounds violation in file '%'"
inline constexpr int32_t kErrorFixedLength = 112;       // "attempt to resize fixed-length file '%'"
inline constexpr int32_t kErrorDiskFull = 113;          // "disk full (writing file '%')"
inline constexpr int32_t kErrorSameFile = 114;          // "source and destination file are the same"
inline constexpr int32_t kErrorLengthInconsistent =
    115;                                               // "file '%' has been corrupted (length inconsistent)"
inline constexpr int32_t kErrorIllegalFileName = 117;  // "'%' is not a legal file name"
inline constexpr int32_t kErrorFileSizeLimit = 118;    // "file size limit reached"

// A path that does not exist (105), and the base of the file errors below.
class file_exception : public db_exception {
 public:
  file_exception(int32_t code, const counted_string& name) noexcept : db_exception(code, name) {}
};

// A read, write, flush, tell or skip that failed or came up short (103).
class file_io_failed : public file_exception {
 public:
  explicit file_io_failed(const counted_string& name) noexcept : file_exception(kErrorFileIoFailed, name) {}
};

// File contents that differ from what the caller expects (108).
class file_verify_failed : public file_exception {
 public:
  explicit file_verify_failed(const counted_string& name) noexcept
      : file_exception(kErrorVerifyFailed, name) {}
};

// An access outside a window of a file (111).
class file_bounds_violation : public file_exception {
 public:
  explicit file_bounds_violation(const counted_string& name) noexcept
      : file_exception(kErrorBoundsViolation, name) {}
};

}  // namespace tamrix
