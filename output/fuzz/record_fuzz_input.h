#pragma once
// One workfile record made of fuzz input, as the record fuzz targets read it:
// the target's option bytes, then the fixed part (as long as the size the
// options claim, or what there is) and the trailing part (the rest).

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>

#include "platform/testing/fuzz_support.h"
#include "runtime/object.h"
#include "runtime/records/work_io_file.h"
#include "runtime/thread_error.h"
#include "workfile/object_factory.h"

namespace tamrix::fuzzing {

struct FuzzedRecord {
  const uint8_t* fixed;
  size_t fixedSize;
  const uint8_t* trailing;
  size_t trailingSize;
};

inline FuzzedRecord splitFuzzedRecord(const uint8_t* data, size_t size, size_t optionBytes,
                                      uint32_t claimed) {
  const size_t rest = size > optionBytes ? size - optionBytes : 0;
  const size_t fixedSize = std::min<size_t>(claimed, rest);
  const uint8_t* fixed = data + std::min(size, optionBytes);
  return {fixed, fixedSize, fixed + fixedSize, rest - fixedSize};
}

// Writes the record into a fresh scratch workfile and reads it back through
// the object factory; the thread error record holds what the reader said.
inline std::unique_ptr<object> readFuzzedRecord(const char* fileName, int16_t type, bool bigEndian,
                                                int16_t minor, const FuzzedRecord& record) {
  workIOFile file;
  if (!file.create(scratchFolder() / fileName)) std::abort();
  file.setBigEndian(bigEndian);
  file.header().setVersion(8, minor);
  ObjRef ref;
  (void)file.writeRecord(ref, type, record.fixed, static_cast<int32_t>(record.fixedSize), record.trailing,
                         static_cast<int32_t>(record.trailingSize));
  threadErrorClear();
  return std::unique_ptr<object>(buildRecordObject(file, ref, nullptr));
}

}  // namespace tamrix::fuzzing
