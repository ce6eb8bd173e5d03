// Workfile files as the workfile driver reads them: any bytes written to a
// file and opened as a workfile database, every page scanned and every object
// found read by name, with its header and values. Oracles: opening and
// reading either succeed or end in the format error or one of the object
// form's errors (never a read past the file, which the file stream would
// report, and never an allocation that the file's bytes do not back).

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "dbengine/model/data_object.h"
#include "dbengine/model/workfile_records.h"
#include "dbengine/server/alias_map.h"
#include "dbengine/server/object_server.h"
#include "dbengine/server/txwf_client.h"
#include "platform/testing/fuzz_support.h"
#include "runtime/common/db_exception.h"

namespace {

using namespace tamrix;

void check(bool condition) {
  if (!condition) std::abort();
}

bool isReadError(int32_t code) {
  return code == kErrorFileFormat || code == kErrorNotA || code == kErrorBadObjectHeader ||
         code == kErrorUnreadableFrequency || code == kErrorIllegalObjectName ||
         code == kErrorObjectMissing || code == kErrorPageNotFound;
}

template <class Action>
void guarded(Action action) {
  try {
    action();
  } catch (const db_exception& e) {
    check(isReadError(e.code));
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  tamrix::fuzzing::beginInput();
  if (size > (1u << 20)) return 0;
  const std::string base = (tamrix::fuzzing::scratchFolder() / "input").string();
  {
    std::ofstream out(base + ".wf1", std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  guarded([&] {
    txwf_client client(counted_string(std::string_view(base)), 0, 0);
    (void)client.info_text();
    int32_t position = 0;
    (void)client.id_series(counted_string(","), &position);
    std::vector<std::string> names;
    guarded([&] {
      client.begin_scan(counted_string("*\\*"), counted_string("name"));
      record_header header;
      record_header_init(header);
      while (client.next_record(header) && names.size() < 64) names.emplace_back(header.name.view());
      client.end_scan();
      record_header_destroy(header);
    });
    for (const std::string& name : names) {
      guarded([&] {
        record_header header;
        record_header_init(header);
        client.read_header(counted_string(std::string_view(name)), header, nullptr);
        record_header_destroy(header);
      });
      guarded([&] {
        data_record record;
        data_record_init(record);
        client.read_object(counted_string(std::string_view(name)), record, nullptr);
        data_record_destroy(record);
      });
    }
    for (int32_t page = 0; page < client.page_count() && page < 8; ++page) {
      guarded([&] {
        int32_t active = 0;
        const counted_string list = client.page_list(counted_string("\n"), &active);
        (void)list;
        (void)client.id_series(counted_string(","), &position);
      });
    }
  });
  return 0;
}
