// Content indexes as they come: any bytes as the word table (F + "a") and
// the record lists (F + "b") of a content index, opened, checked, searched
// and changed. Oracles: failures are the engine's own errors; an index that
// checked out before the work and raised nothing during it checks out
// after.
//
// Input: a count of operations (one byte), the length of the word table's
// image (two bytes), that image, then the list file's image.

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>
#include <string_view>

#include "dbengine/query/content_index.h"
#include "dbengine/query/rid_list_interpreter.h"
#include "platform/testing/fuzz_support.h"
#include "runtime/common/host_channel.h"

namespace {

using namespace tamrix;

int quiet(const char*) { return 0; }

void writeImage(const std::string& path, std::string_view bytes) {
  std::ofstream image(path, std::ios::binary | std::ios::trunc);
  image.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

constexpr const char* kTexts[] = {"gdp growth", "The GDP of the US", "cpi", "inflation and gdp", ""};
constexpr const char* kPatterns[] = {"gdp", "g*", "*", "gdp and not cpi", "?pi or us", "the"};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  tamrix::fuzzing::beginInput();
  set_status_handler(quiet);
  tamrix::fuzzing::FuzzInput input(data, size);
  const int32_t operations = input.byte() % 24;
  const size_t wordBytes = input.u16();
  const std::string_view rest = input.rest();
  const std::string base = (tamrix::fuzzing::scratchFolder() / "fuzz.e1").string();
  writeImage(base + "a", rest.substr(0, std::min(wordBytes, rest.size())));
  writeImage(base + "b", rest.substr(std::min(wordBytes, rest.size())));
  try {
    content_index index(counted_string(base), kOpenExisting, true, 0);
    const bool consistent = content_index_check(index);
    bool failed = false;
    for (int32_t i = 0; i < operations; ++i) {
      try {
        switch (i % 5) {
          case 0: (void)content_index_pattern_query(index, counted_string(kPatterns[i % 6])); break;
          case 1: (void)content_index_record_count(index); break;
          case 2: content_index_add(index, counted_string(kTexts[i % 5]), 100 + i); break;
          case 3: content_index_remove(index, counted_string(kTexts[(i - 1) % 5]), 100 + i - 1); break;
          default: (void)content_index_all(index);
        }
      } catch (const db_exception& error) {
        // A query with a stop word is the caller's mistake, not damage.
        if (error.code != 900) failed = true;
      }
    }
    if (consistent && !failed && !content_index_check(index)) std::abort();
    index.close();
  } catch (const db_exception&) {
    // Files refused on opening, or a failure while writing them back.
  }
  return 0;
}
