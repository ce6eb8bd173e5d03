// Index files of directory databases as any bytes: every record number from
// 0 to one past the last whole record is read, and each record's value
// position is placed in a data file of the same bytes. Oracles: only the
// file error 103 ends a read, a number outside the whole records always
// does, a record read has its text ended, and an offset given lies inside
// the data file.

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

#include "dbengine/server/key_records.h"
#include "platform/testing/fuzz_support.h"
#include "runtime/common/db_exception.h"
#include "runtime/common/file_handle.h"

namespace {

using namespace tamrix;

void check(bool condition) {
  if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  tamrix::fuzzing::beginInput();
  if (size > (1u << 16)) return 0;
  const std::string path = (tamrix::fuzzing::scratchFolder() / "input.ind").string();
  {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  try {
    file_handle index(counted_string(std::string_view(path)), 0, false, 0, kLittleEndian);
    const int64_t length = index.file_length();
    const int64_t whole = key_record_count(length);
    for (int64_t n = 0; n <= whole + 1 && n < 1024; ++n) {
      marrowby_key_record record;
      try {
        read_key_record_number(record, index, length, static_cast<int32_t>(n));
        check(n >= 1 && n <= whole);
        check(record.text[kKeyRecordTextBytes] == '\0');
        for (const bool mbf : {false, true}) {
          try {
            const int64_t offset = key_record_data_offset(record, mbf, length, 8, counted_string("input.dt"));
            check(offset >= 0 && offset + 8 <= length);
          } catch (const db_exception& e) {
            check(e.code == 103);
          }
        }
      } catch (const db_exception& e) {
        check(e.code == 103);
        check(n < 1 || n > whole);
      }
    }
  } catch (const db_exception& e) {
    check(e.code == 103);
  }
  return 0;
}
