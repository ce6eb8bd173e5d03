// GiveWin/PcGive databases as any bytes: the input is an information file
// (its length in the first two bytes) and the data file that follows. The
// database is opened, its documentation taken, every variable of the scan
// read, and a writable copy takes a new variable, a rename and a delete.
// Oracles: only the engine's errors end an operation, and a variable read
// has as many values as its line implies.

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "dbengine/drivers/givewin_client.h"
#include "platform/testing/fuzz_support.h"
#include "runtime/common/db_exception.h"

namespace {

using namespace tamrix;

void writeFile(const std::string& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  tamrix::fuzzing::beginInput();
  if (size > (1u << 16)) return 0;
  tamrix::fuzzing::FuzzInput input(data, size);
  const size_t infoLength = input.u16();
  const std::string_view rest = input.rest();
  const std::string_view info = rest.substr(0, std::min(infoLength, rest.size()));
  const std::string_view values = rest.substr(info.size());
  const std::string base = (tamrix::fuzzing::scratchFolder() / "input").string();
  writeFile(base + ".in7", info);
  writeFile(base + ".bn7", values);
  std::vector<std::string> names;
  try {
    givewin_client client(counted_string(std::string_view(base)), 0, 0);
    (void)client.summary_text();
    client.begin_scan(counted_string("*"), counted_string("name"));
    record_header header;
    while (names.size() < 64 && client.next_record(header)) names.emplace_back(header.name.view());
    for (const std::string& name : names) {
      try {
        data_record record;
        client.read_object(counted_string(std::string_view(name)), record, nullptr);
        if (record.values.count() != record.observations) std::abort();
      } catch (const db_exception&) {
      }
    }
  } catch (const db_exception&) {
  }
  try {
    givewin_client client(counted_string(std::string_view(base)), 0, 1);
    data_record record;
    record.name = counted_string("fuzz");
    record.type = 44;
    record.frequency = 40;
    record.start = db_date_from_year_period(40, 1990, 1, 1);
    const double v[3] = {1, 2, 3};
    record.values = shared_buffer_create_from(8, 3, v);
    record.observations = 3;
    record.end = db_date_add_periods(record.start, 2);
    client.write_object(record, 2);
    client.rename_object(counted_string("fuzz"), counted_string("moved"));
    if (!names.empty()) client.delete_object(counted_string(std::string_view(names.front())));
  } catch (const db_exception&) {
  }
  return 0;
}
