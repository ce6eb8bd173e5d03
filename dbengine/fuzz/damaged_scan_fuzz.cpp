// The rebuild scan over any bytes: every header and data record found is
// read as the rebuild reads it. Oracles: failures are the engine's own
// errors; found positions are ascending and leave room for their records.
//
// Input: the file image.

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>

#include "dbengine/native/record_file_scan.h"
#include "dbengine/query/record_view.h"
#include "platform/testing/fuzz_support.h"
#include "runtime/common/host_channel.h"

namespace {

using namespace tamrix;

int quiet(const char*) { return 0; }

int64_t at(const shared_buffer& list, int32_t i) {
  return *static_cast<const int64_t*>(shared_buffer_element(list, i));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  tamrix::fuzzing::beginInput();
  set_status_handler(quiet);
  const std::string path = (tamrix::fuzzing::scratchFolder() / "damaged.tdb").string();
  {
    std::ofstream image(path, std::ios::binary | std::ios::trunc);
    image.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  try {
    file_handle file(counted_string(path), kOpenExisting, false, 0);
    shared_buffer found(8, 0);
    shared_buffer headers(8, 0);
    const field_layout* layout = scan_damaged_file(file, found, headers);
    if (found.count() != headers.count()) std::abort();
    // An empty password never needs a digest: records with one raise 202.
    found_data_reader reader{counted_string()};
    for (int32_t i = 0; i < found.count(); ++i) {
      if (i > 0 && at(found, i) <= at(found, i - 1)) std::abort();
      if (at(found, i) + 32 > static_cast<int64_t>(size)) std::abort();
      try {
        if (at(headers, i) >= 0) {
          if (layout == nullptr) std::abort();
          record_view view(*layout);
          read_found_header(view, file, at(headers, i));
        }
        int32_t n = 0;
        auto window = reader.open_found_data(file, at(found, i), n);
        std::string bytes(static_cast<size_t>(n), '\0');
        window->read_block(bytes.data(), n);
      } catch (const db_exception&) {
        // A record with a password, or a header of another width.
      }
    }
  } catch (const db_exception&) {
    // An error of the file itself.
  }
  return 0;
}
