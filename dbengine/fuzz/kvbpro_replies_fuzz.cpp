// What the KVBPro server program sends back, and the queries translated for
// it: the whole input as a download reply, each of its lines as a line of a
// directory listing and as an engine query. Oracles: a download read holds
// exactly its count of values, at least one; a listing line read names the
// series between its braces; what was read turns into a header or is
// refused without harm; a query is translated or refused with the syntax
// error alone.

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "dbengine/model/data_record.h"
#include "dbengine/online/kvbpro_protocol.h"
#include "platform/testing/fuzz_support.h"
#include "runtime/common/db_exception.h"

namespace {

using namespace tamrix;

void check(bool condition) {
  if (!condition) std::abort();
}

void convert(const kvbpro_series& series) {
  data_record record;
  if (kvbpro_to_record(series, record))
    check(data_record_value_count(record) == static_cast<int32_t>(series.values.size()));
}

void readLine(std::string_view line) {
  kvbpro_series series;
  if (kvbpro_parse_listing_line(line, series)) {
    check(line.find("{" + series.name + "}") != std::string_view::npos);
    check(series.values.empty());
    convert(series);
  }
  try {
    (void)kvbpro_translate_query(line);
  } catch (const db_exception& e) {
    check(e.code == kErrorKvbSyntax);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  tamrix::fuzzing::beginInput();
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  kvbpro_series series;
  if (kvbpro_parse_download(text, series)) {
    check(series.observations >= 1);
    check(series.values.size() == static_cast<size_t>(series.observations));
    convert(series);
  }
  size_t start = 0;
  while (start <= text.size()) {
    const size_t end = text.find('\n', start);
    readLine(text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  return 0;
}
