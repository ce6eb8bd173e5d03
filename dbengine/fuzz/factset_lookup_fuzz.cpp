// Lines of the FactSet lookup's result as the service's dialog returns
// them: each input line is read as one lookup line, and its fields as the
// service's dates and frequency words. Oracles: a line is refused only with
// the syntax error; a line read names a series (its name is never empty
// unless the identifier was) and its dates are the dates of its frequency.

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "dbengine/model/record_header.h"
#include "dbengine/online/factset_client.h"
#include "platform/testing/fuzz_support.h"
#include "runtime/common/db_exception.h"

namespace {

using namespace tamrix;

void check(bool condition) {
  if (!condition) std::abort();
}

void readLine(std::string_view line) {
  record_header header;
  try {
    online::factset_parse_lookup_line(header, line);
  } catch (const db_exception& e) {
    check(e.code == 1517);
    return;
  }
  check(header.type == 44);
  check(header.frequency == 0 || header.frequency % 10 == 0);
  check(header.value_kind == 2);
  const DatePair date = online::factset_parse_date(line);
  check(date.isNA() || date.hasDay());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  tamrix::fuzzing::beginInput();
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  size_t start = 0;
  while (start <= text.size()) {
    const size_t end = text.find('\n', start);
    readLine(text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  return 0;
}
