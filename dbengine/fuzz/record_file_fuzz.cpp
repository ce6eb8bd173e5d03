// Record files as they come: any bytes as a ".tdb" file, opened read-only
// and read through (text fields, every record's header and data, the check
// and the orphan search); a file that checks out is then opened for writing,
// packed and compacted. Oracles: failures are the engine's own errors; a
// file whose allocation and links checked out still does after packing and
// compacting, with the same records' data.
//
// Input: the file image.

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "dbengine/native/record_file.h"
#include "dbengine/query/record_view.h"
#include "platform/testing/fuzz_support.h"
#include "runtime/common/host_channel.h"

namespace {

using namespace tamrix;

int quiet(const char*) { return 0; }

const counted_string kNoPassword;

// The data of every record in id order, or false when reading raised.
bool readEverything(record_file& file, std::vector<std::string>& data) {
  try {
    for (const int32_t word :
         {recordfile::kDescription, recordfile::kUserFileName, recordfile::kGroupFileName,
          recordfile::kLinkConnection, recordfile::kLinkUser, recordfile::kLinkBankName}) {
      (void)file.get_text_field(word);
    }
    const shared_buffer headers = file.record_positions();
    for (int32_t id = 0; id < headers.count(); ++id) {
      if (*static_cast<const int64_t*>(shared_buffer_element(headers, id)) < 0) continue;
      record_view view(file.layout());
      file.read_record_header(id, view);
      int32_t n = 0;
      auto window = file.open_data_stream(id, n);
      std::string bytes(static_cast<size_t>(n), '\0');
      window->read_block(bytes.data(), n);
      data.push_back(std::move(bytes));
    }
    return true;
  } catch (const db_exception&) {
    return false;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  tamrix::fuzzing::beginInput();
  set_status_handler(quiet);
  const std::string path = (tamrix::fuzzing::scratchFolder() / "records.tdb").string();
  {
    std::ofstream image(path, std::ios::binary | std::ios::trunc);
    image.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  bool sound = false;
  std::vector<std::string> before;
  try {
    record_file file(counted_string(path), kOpenExisting, false, 0, kNoPassword, 1);
    const bool readable = readEverything(file, before);
    try {
      sound = readable && file.check_allocation() && file.check_record_links() == 1;
      shared_buffer orphanHeaders(8, 0);
      shared_buffer orphanData(8, 0);
      file.find_orphan_records(orphanHeaders, orphanData);
      (void)file.check_record_count();
    } catch (const db_exception&) {
      sound = false;
    }
  } catch (const db_exception&) {
    // Refused on opening.
  }
  if (!sound) return 0;
  try {
    record_file file(counted_string(path), kOpenExisting, true, 0, kNoPassword, 1);
    file.pack_records();
    (void)file.compact_record_ids();
  } catch (const db_exception&) {
    // A file that checks out may still be refused for writing (its masks).
    return 0;
  }
  record_file file(counted_string(path), kOpenExisting, false, 0, kNoPassword, 1);
  std::vector<std::string> after;
  if (!file.check_allocation() || file.check_record_links() != 1 || !readEverything(file, after))
    std::abort();
  if (after != before) std::abort();
  return 0;
}
