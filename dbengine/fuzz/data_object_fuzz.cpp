// Stored objects as they come out of a database: any bytes read as the data
// object form and as a stored header. Oracles: reading either succeeds or
// ends in one of the form's errors (never a read past the bytes or an
// allocation the bytes do not back); an object that was read is written
// again (or refused for its type or width), and what was written reads back
// to the same bytes.

#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "dbengine/model/data_object.h"
#include "platform/testing/fuzz_support.h"
#include "runtime/common/db_exception.h"

namespace {

using namespace tamrix;

void check(bool condition) {
  if (!condition) std::abort();
}

bool isReadError(int32_t code) {
  return code == kErrorNotA || code == kErrorBadObjectHeader || code == kErrorUnreadableType ||
         code == kErrorUnreadableFrequency || code == kErrorFileIoFailed;
}

void fill(ram_file& file, const void* data, int32_t size) {
  file.write(data, size);
  file.seek(0);
}

void roundTrip(data_record& record) {
  ram_file first(counted_string("object"), 64);
  try {
    data_record_write_data_object(record, first);
  } catch (const db_exception& e) {
    check(e.code == kErrorNotA || e.code == kErrorUnwritableType);
    return;
  }
  first.seek(0);
  data_record again;
  data_record_read_data_object(again, first);
  ram_file second(counted_string("object"), 64);
  data_record_write_data_object(again, second);
  check(first.length() == second.length() && std::memcmp(first.data(), second.data(), first.length()) == 0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  tamrix::fuzzing::beginInput();
  if (size > (1u << 20)) return 0;
  const auto n = static_cast<int32_t>(size);
  {
    ram_file stream(counted_string("object"), 64);
    fill(stream, data, n);
    data_record record;
    bool read = false;
    try {
      data_record_read_data_object(record, stream);
      read = true;
    } catch (const db_exception& e) {
      check(isReadError(e.code));
    }
    if (read) roundTrip(record);
  }
  {
    ram_file stream(counted_string("object"), 64);
    fill(stream, data, n);
    record_header header;
    try {
      record_header_read_stored(header, stream);
    } catch (const db_exception& e) {
      check(isReadError(e.code));
    }
  }
  return 0;
}
