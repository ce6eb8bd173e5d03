#include "runtime/records/string_records.h"

#include <cstring>

#include "runtime/error_codes.h"
#include "runtime/records/disk_buffer.h"
#include "runtime/records/work_io_file.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"
#include "runtime/type_codes.h"

namespace tamrix {
namespace {

bool isStringRecord(int16_t type) { return type == recordtype::kString || type == recordtype::kCommand; }

}  // namespace

void writeStringRecord(workIOFile& file, ObjRef& ref, const vstring& text, int16_t recordType) {
  ref.clear();
  ref.type = recordType;
  if (threadErrorPending() || text.isEmpty()) return;
  // The text and its terminating NUL, as the string's block holds them.
  (void)file.writeRecord(ref, recordType, nullptr, 0, text.text(), text.length() + 1);
}

vstring readStringRecord(workIOFile& file, const ObjRef& ref) {
  vstring text;
  if (threadErrorPending() || ref.size <= 0) return text;
  if (!isStringRecord(ref.type)) {
    threadErrorSet(errorcode::kCannotBeLoaded);
    return text;
  }
  if (ref.trailingSize < 0 || ref.trailingSize > ref.size || ref.fixedSize() > diskBuffer::kMaxRecordSize) {
    threadErrorSet(errorcode::kDamagedFile);
    return text;
  }
  const int32_t n = ref.trailingSize;
  if (n == 0) return text;
  // A damaged position may lie past the 32-bit range: it is beyond the file.
  const int64_t at = int64_t{ref.position} + ref.fixedSize();
  if (!file.holds(at, n)) {
    threadErrorSet(errorcode::kReadPastEnd);
    return text;
  }
  // The NUL that ends the text is part of the trailing bytes.
  if (n - 1 >= kStringTooLarge) {
    threadErrorSet(errorcode::kStringTooLarge);
    return text;
  }
  char* chars = text.reserve(n);
  if (chars == nullptr) return text;
  if (!file.readAt(static_cast<int32_t>(at), n, chars)) return vstring();
  chars[n] = '\0';
  const void* nul = std::memchr(chars, 0, static_cast<size_t>(n));
  text.truncateAt(nul == nullptr ? n : static_cast<int32_t>(static_cast<const char*>(nul) - chars));
  return text;
}

}  // namespace tamrix
