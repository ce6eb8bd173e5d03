#include "runtime/records/string_records.h"

#include <cstring>
#include <string>
#include <string_view>

#include "runtime/error_codes.h"
#include "runtime/records/disk_buffer.h"
#include "runtime/records/work_io_file.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"
#include "runtime/type_codes.h"

namespace tamrix {
namespace {

bool isStringRecord(int16_t type) { return type == recordtype::kString || type == recordtype::kCommand; }

// Where the text of the string record lies: its position, with its length
// (its NUL included) in `n`; -1 with the error set when it cannot be read,
// and -1 with `n` 0 for a record of no text. Inline: a label text's
// reference is made by its reader, whose constants fold into the checks.
[[gnu::always_inline]] inline int64_t stringRecordText(workIOFile& file, const ObjRef& ref, int32_t& n) {
  n = 0;
  if (threadErrorPending() || ref.size <= 0) return -1;
  if (!isStringRecord(ref.type)) {
    threadErrorSet(errorcode::kCannotBeLoaded);
    return -1;
  }
  if (ref.trailingSize < 0 || ref.trailingSize > ref.size || ref.fixedSize() > diskBuffer::kMaxRecordSize) {
    threadErrorSet(errorcode::kDamagedFile);
    return -1;
  }
  if (ref.trailingSize == 0) return -1;
  // A damaged position may lie past the 32-bit range: it is beyond the file.
  const int64_t at = int64_t{ref.position} + ref.fixedSize();
  if (!file.holds(at, ref.trailingSize)) {
    threadErrorSet(errorcode::kReadPastEnd);
    return -1;
  }
  // The NUL that ends the text is part of the trailing bytes.
  if (ref.trailingSize - 1 >= kStringTooLarge) {
    threadErrorSet(errorcode::kStringTooLarge);
    return -1;
  }
  n = ref.trailingSize;
  return at;
}

// The length of the text read into `chars` up to its first NUL.
int32_t lengthToNul(const char* chars, int32_t n) {
  const void* nul = std::memchr(chars, 0, static_cast<size_t>(n));
  return nul == nullptr ? n : static_cast<int32_t>(static_cast<const char*>(nul) - chars);
}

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
  int32_t n = 0;
  const int64_t at = stringRecordText(file, ref, n);
  if (at < 0) return text;
  char* chars = text.reserve(n);
  if (chars == nullptr) return text;
  if (!file.readAt(static_cast<int32_t>(at), n, chars)) return vstring();
  chars[n] = '\0';
  text.truncateAt(lengthToNul(chars, n));
  return text;
}

std::string_view readStringRecord(workIOFile& file, const ObjRef& ref, std::string& buffer) {
  buffer.clear();
  int32_t n = 0;
  const int64_t at = stringRecordText(file, ref, n);
  if (at < 0) return {};
  // Bytes the file holds are taken where they lie, without a copy.
  if (const uint8_t* held = file.heldAt(at, n)) {
    const auto* chars = reinterpret_cast<const char*>(held);
    return {chars, static_cast<size_t>(lengthToNul(chars, n))};
  }
  buffer.resize(static_cast<size_t>(n));
  if (!file.readAt(static_cast<int32_t>(at), n, buffer.data())) {
    buffer.clear();
    return {};
  }
  buffer.resize(static_cast<size_t>(lengthToNul(buffer.data(), n)));
  return buffer;
}

}  // namespace tamrix
