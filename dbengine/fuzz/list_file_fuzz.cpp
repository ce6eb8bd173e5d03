// List-allocated files as they come: any bytes as a file image behind a
// base, opened, checked, then worked on (blocks allocated and freed, the
// file packed). Oracles: failures are the engine's own errors; a file that
// checked out before the work and raised nothing during it checks out after.
//
// Input: the base (one byte), a count of operations (one byte), then the
// file image.

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>

#include "dbengine/store/list_allocated_file.h"
#include "platform/testing/fuzz_support.h"
#include "runtime/common/host_channel.h"

namespace {

using namespace tamrix;

class FuzzFile : public list_allocated_file {
 public:
  FuzzFile(int64_t base, const counted_string& name)
      : list_allocated_file(base, name, kOpenExisting, true, 0) {}
  void block_moved(int64_t, int64_t) override {}
};

int quiet(const char*) { return 0; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  tamrix::fuzzing::beginInput();
  set_status_handler(quiet);
  tamrix::fuzzing::FuzzInput input(data, size);
  const int64_t base = input.byte() % 64;
  const int32_t operations = input.byte() % 16;
  const std::string path = (tamrix::fuzzing::scratchFolder() / "list.dat").string();
  {
    std::ofstream image(path, std::ios::binary | std::ios::trunc);
    const std::string_view rest = input.rest();
    image.write(rest.data(), static_cast<std::streamsize>(rest.size()));
  }
  try {
    FuzzFile file(base, counted_string(path));
    const bool consistent = file.check_allocation();
    bool failed = false;
    for (int32_t i = 0; i < operations; ++i) {
      try {
        switch (i % 4) {
          case 0:
          case 1: (void)file.allocate_block(1 + (i * 37) % 300); break;
          case 2:
            if (const int64_t first = file.first_block_position(); first >= 0) {
              if (static_cast<int32_t>(file.read_word(first - file.file_position(0) - 4)) > 0) {
                (void)file.free_block(first);
              }
            }
            break;
          default: file.pack_file();
        }
      } catch (const db_exception&) {
        failed = true;
      }
    }
    if (consistent && !failed && !file.check_allocation()) std::abort();
  } catch (const db_exception&) {
    // A file refused on opening.
  }
  return 0;
}
