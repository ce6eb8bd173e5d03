// KVB Basic Economics volumes as any bytes: a layout byte (plain with IEEE
// values or KVB with old-style binary singles), then a key file, an index
// file and a data file, each after a 16-bit length. The databank is
// opened, scanned by a pattern from the input, and every name found is
// read. Oracles: only the engine's errors end an operation, and a series
// read has as many values as its range holds.

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "dbengine/drivers/marrowby_client.h"
#include "platform/testing/fuzz_support.h"
#include "runtime/common/db_exception.h"

namespace {

using namespace tamrix;

void writeFile(const std::filesystem::path& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  tamrix::fuzzing::beginInput();
  if (size > (1u << 16)) return 0;
  const std::filesystem::path folder = tamrix::fuzzing::scratchFolder() / "marrowby";
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  tamrix::fuzzing::FuzzInput input(data, size);
  const bool kvb = input.flag();
  const std::string pattern = input.text();
  std::string_view rest = input.rest();
  std::string_view parts[3];
  for (std::string_view& part : parts) {
    if (rest.size() < 2) break;
    const size_t length = static_cast<uint8_t>(rest[0]) | static_cast<size_t>(static_cast<uint8_t>(rest[1]))
                                                              << 8;
    rest.remove_prefix(2);
    part = rest.substr(0, std::min(length, rest.size()));
    rest.remove_prefix(part.size());
  }
  writeFile(folder / (kvb ? "tspbse.dir" : "marr.dir"), kvb ? "X:\\MARR\r\nZZ\r\n" : "ZZ\r\n");
  writeFile(folder / "marr1.key", parts[0]);
  writeFile(folder / "marr1.ind", parts[1]);
  writeFile(folder / (kvb ? "marr1.dt" : "marr1.db"), parts[2]);
  try {
    marrowby_client client(counted_string(std::string_view(folder.string())), 0, 0);
    std::vector<std::string> names;
    try {
      client.begin_scan(counted_string(std::string_view(pattern.empty() ? std::string("*") : pattern)),
                        counted_string("name"));
      record_header header;
      while (names.size() < 64 && client.next_record(header)) names.emplace_back(header.name.view());
    } catch (const db_exception&) {
    }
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
  return 0;
}
