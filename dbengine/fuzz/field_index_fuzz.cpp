// Field index files as they come: any bytes as an index file of one of the
// key types, opened, checked, looked up and changed. Oracles: failures are
// the engine's own errors; a file that checked out before the work and
// raised nothing during it checks out after, and every lookup gives values
// that field_index_all gives too.
//
// Input: the key type (one byte, taken modulo the six types tried), a count
// of operations (one byte), then the file image.

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "dbengine/query/bool_expr.h"
#include "dbengine/query/field_index_file.h"
#include "platform/testing/fuzz_support.h"
#include "runtime/common/host_channel.h"

namespace {

using namespace tamrix;

constexpr int32_t kKeyTypes[] = {fieldtype::kInteger, fieldtype::kText16, fieldtype::kKey16,
                                 fieldtype::kKey24,   fieldtype::kKey64,  fieldtype::kDbFrequency};

int quiet(const char*) { return 0; }

std::vector<int32_t> valuesOf(const shared_buffer& list) {
  std::vector<int32_t> values(static_cast<size_t>(list.count()));
  if (!values.empty()) std::memcpy(values.data(), shared_buffer_element(list, 0), values.size() * 4);
  return values;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  tamrix::fuzzing::beginInput();
  set_status_handler(quiet);
  tamrix::fuzzing::FuzzInput input(data, size);
  const int32_t keyType = kKeyTypes[input.byte() % 6];
  const int32_t operations = input.byte() % 24;
  const std::string path = (tamrix::fuzzing::scratchFolder() / "fuzz.e0").string();
  {
    std::ofstream image(path, std::ios::binary | std::ios::trunc);
    const std::string_view rest = input.rest();
    image.write(rest.data(), static_cast<std::streamsize>(rest.size()));
  }
  try {
    field_index_file file(keyType, counted_string(path), kOpenExisting, true, 0);
    const bool consistent = field_index_check(file);
    bool failed = false;
    bool stale = false;
    std::vector<int32_t> all;
    try {
      all = valuesOf(field_index_all(file));
    } catch (const db_exception&) {
      failed = true;
      stale = true;
    }
    std::sort(all.begin(), all.end());
    uint8_t key[64];
    for (int32_t i = 0; i < operations; ++i) {
      // Keys from the file's own first bytes and from the operation number.
      std::memset(key, ' ', sizeof key);
      std::memcpy(key, &i, sizeof i);
      key[0] = static_cast<uint8_t>('a' + i % 26);
      key[1] = static_cast<uint8_t>(i % 3 == 0 ? '*' : 'b');
      const field_value value{keyType, key};
      try {
        switch (i % 8) {
          case 0:
          case 1: {
            const int32_t code = (i / 8) % 7;
            for (const int32_t v : valuesOf(field_index_lookup(file, code, value))) {
              if (!stale && !std::binary_search(all.begin(), all.end(), v)) std::abort();
            }
            break;
          }
          case 2: field_index_insert(file, value, i); break;
          case 3: field_index_remove(file, value, i); break;
          case 4: field_index_set(file, value, i); break;
          case 5: (void)field_index_order(file, shared_buffer_create_from(4, 1, &i), i % 2 == 0); break;
          case 6: field_index_pack(file, true); break;
          default: {
            std::vector<int32_t> map(64);
            for (size_t j = 0; j < map.size(); ++j) map[j] = static_cast<int32_t>(map.size() - 1 - j);
            field_index_revise(file, shared_buffer_create_from(4, 64, map.data()));
          }
        }
      } catch (const db_exception& error) {
        // Removing what is not there, and "matches" on numbers, are the
        // caller's mistakes, not damage.
        if (error.code != kErrorIndexEntryInvalid && error.code != 900) failed = true;
      }
      // Changes make the values read at the start stale.
      if (i % 8 >= 2) stale = true;
    }
    if (consistent && !failed && !field_index_check(file)) std::abort();
    file.close();
  } catch (const db_exception&) {
    // A file refused on opening, or a failure while writing it back.
  }
  return 0;
}
