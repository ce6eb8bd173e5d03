// Brenlock object files as any text: the header and the values are read.
// Oracles: only the format's own errors end a read (1500, 1509, 1513), or
// the syntax error (900) of a built-in field that a comment labels with a
// value the field cannot take ("[Last_Update] x"), as the attribute text
// sets such fields; and a file read has as many values as its range holds.

#include <cstdint>
#include <cstdlib>
#include <string>

#include "dbengine/drivers/brlk_client.h"
#include "platform/testing/fuzz_support.h"
#include "runtime/common/db_exception.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  tamrix::fuzzing::beginInput();
  if (size > (1u << 16)) return 0;
  const std::string text(reinterpret_cast<const char*>(data), size);
  for (const bool values : {false, true}) {
    try {
      tamrix::data_record record;
      tamrix::brlk_parse_object(text, "input.db", tamrix::counted_string("input"), record, values);
      if (values && record.values.count() != record.observations) std::abort();
    } catch (const tamrix::db_exception& e) {
      if (e.code != 1500 && e.code != 1509 && e.code != 1513 && e.code != 900) std::abort();
    }
  }
  return 0;
}
