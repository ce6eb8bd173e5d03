// RATS data files as any bytes: the file is opened, every series the scan
// lists is read, and a copy opened for writing takes a new series, a
// replacement and a delete. Oracles: only the engine's errors end an
// operation, each walk ends (a looping list or chain is the format error),
// and a series read has as many values as its count.

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "dbengine/drivers/rats_file.h"
#include "platform/testing/fuzz_support.h"
#include "runtime/common/db_exception.h"

namespace {

using namespace tamrix;

void check(bool condition) {
  if (!condition) std::abort();
}

void writeFile(const std::string& path, const uint8_t* data, size_t size) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  tamrix::fuzzing::beginInput();
  if (size > (1u << 16)) return 0;
  const std::string base = (tamrix::fuzzing::scratchFolder() / "input").string();
  writeFile(base + ".rat", data, size);
  std::vector<std::string> names;
  try {
    RATSFile file(counted_string(std::string_view(base)), 0, 0);
    file.begin_scan(counted_string("*"), counted_string("name"));
    record_header header;
    while (names.size() < 64 && file.next_record(header)) names.emplace_back(header.name.view());
    for (const std::string& name : names) {
      try {
        data_record record;
        file.read_object(counted_string(std::string_view(name)), record, nullptr);
        check(record.values.count() == record.observations);
      } catch (const db_exception&) {
      }
    }
  } catch (const db_exception&) {
  }
  try {
    RATSFile file(counted_string(std::string_view(base)), 0, 1);
    data_record record;
    record.name = counted_string("FUZZ");
    record.type = 44;
    record.frequency = 20;
    record.start = db_date_from_year_period(20, 1990, 1, 1);
    const double values[40] = {1, 2, 3};
    record.values = shared_buffer_create_from(8, 40, values);
    record.observations = 40;
    record.end = db_date_add_periods(record.start, 39);
    file.write_object(record, 2);
    file.write_object(record, 2);
    if (!names.empty()) file.delete_object(counted_string(std::string_view(names.front())));
    file.delete_object(counted_string("FUZZ"));
  } catch (const db_exception&) {
  }
  return 0;
}
