// Stacked-file databases as their driver reads them: any bytes written to a
// file of the format that STACKED_FORMAT_ID names, opened read-only, the
// name list built, every object listed and then read by name, header and
// values. Oracles: each step succeeds or ends in one of the format's
// reading errors (never a read past the file, which the file stream would
// report, and never an allocation that the file's bytes do not back).

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "dbengine/drivers/stacked_file.h"
#include "dbengine/drivers/tsp_client.h"
#include "platform/testing/fuzz_support.h"
#include "runtime/common/db_exception.h"

namespace {

using namespace tamrix;

void check(bool condition) {
  if (!condition) std::abort();
}

bool isReadError(int32_t code) {
  switch (code) {
    case kErrorIllegalObjectName:
    case kErrorObjectMissing:
    case kErrorFileFormat:
    case kErrorUnsupportedFeatures:
    case kErrorUnreadableType:
    case kErrorUnreadableFrequency:
    case kErrorInvalidFrequency:
    case kErrorInvalidDate:
    case kErrorCountMismatch:
    case kErrorEndsEarly:
    case kErrorTextIncomplete:  // a TSP matrix statement whose options stop short
      return true;
    default: return false;
  }
}

template <class Action>
void guarded(Action action) {
  try {
    action();
  } catch (const db_exception& e) {
    check(isReadError(e.code));
  }
}

const char* extension() {
  switch (STACKED_FORMAT_ID) {
    case stackedformat::kTsd: return ".tsd";
    case stackedformat::kRatsPortable: return ".trl";
    case stackedformat::kTsp: return ".tsp";
    case stackedformat::kMatlab4: return ".mat";
    case stackedformat::kDds: return ".dds";
    default: return ".edp";
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  tamrix::fuzzing::beginInput();
  if (size > (1u << 20)) return 0;
  const std::string base = (tamrix::fuzzing::scratchFolder() / "input").string();
  {
    std::ofstream out(base + extension(), std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  guarded([&] {
    const counted_string name{std::string_view(base)};
    std::unique_ptr<foreign_client> client;
    if (STACKED_FORMAT_ID == stackedformat::kTsp) {
      client = std::make_unique<tsp_client>(name, 0, 0);
    } else {
      client = std::make_unique<stacked_file_client>(STACKED_FORMAT_ID, name, 0, 0);
    }
    guarded([&] { client->check_format(); });
    std::vector<std::string> names;
    guarded([&] {
      client->begin_scan(counted_string("*"), counted_string("name"));
      record_header header;
      while (names.size() < 64) {
        bool more = false;
        guarded([&] { more = client->next_record(header); });
        if (!more) break;
        names.emplace_back(header.name.view());
      }
      client->end_scan();
    });
    for (const std::string& object : names) {
      guarded([&] {
        record_header header;
        client->read_header(counted_string(std::string_view(object)), header, nullptr);
      });
      guarded([&] {
        data_record record;
        client->read_object(counted_string(std::string_view(object)), record, nullptr);
        check(record.values.count() >= 0);
      });
    }
    client->close();
  });
  return 0;
}
