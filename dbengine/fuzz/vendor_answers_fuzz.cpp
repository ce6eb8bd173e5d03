// What the vendor client libraries hand back, as any bytes: a selector, then
// a Haver variable record (232 bytes, short inputs padded with zeros) read
// into a header and, as a file, given to the Haver file check; or a KVBBase
// frequency-count answer with its count. Oracles: only the engine's errors
// end an operation, texts stay inside their fields, and every frequency
// listed is a word of the answer.

#include <cstdint>
#include <cstring>
#include <fstream>
#include <string>

#include "dbengine/drivers/haver_client.h"
#include "dbengine/online/kvbbase_client.h"
#include "platform/testing/fuzz_support.h"
#include "runtime/common/db_exception.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace tamrix;
  tamrix::fuzzing::beginInput();
  if (size > (1u << 12)) return 0;
  tamrix::fuzzing::FuzzInput input(data, size);
  const bool haver = input.flag();
  const std::string_view rest = input.rest();
  if (haver) {
    uint8_t record[kHaverRecordSize] = {};
    std::memcpy(record, rest.data(), std::min(rest.size(), sizeof record));
    record_header header;
    try {
      haver_fill_header(record, header);
    } catch (const db_exception&) {
    }
    if (header.name.length() > 12 || header.units.text.length() > 12 || header.source.text.length() > 6 ||
        header.description.text.length() > 166)
      std::abort();
    const std::filesystem::path file = tamrix::fuzzing::scratchFolder() / "fuzz.dat";
    std::ofstream(file, std::ios::binary | std::ios::trunc).write(rest.data(), static_cast<std::streamsize>(rest.size()));
    (void)haver_file_check(counted_string(std::string_view(file.string())));
    return 0;
  }
  const int32_t count = static_cast<int32_t>(rest.empty() ? 0 : static_cast<uint8_t>(rest[0]));
  const std::string_view answer = rest.empty() ? rest : rest.substr(1);
  for (const std::string& frequency : kvbbase_frequency_list(answer, count)) {
    if (frequency.empty() || answer.find(frequency) == std::string_view::npos) std::abort();
    (void)kvbbase_parse_frequency(frequency);
  }
  return 0;
}
