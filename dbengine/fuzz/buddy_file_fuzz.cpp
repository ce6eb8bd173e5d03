// Buddy-allocated files as they come: any bytes as a file image behind a
// base, opened, given a few blocks and back, closed. Oracles: failures are
// the engine's own errors; a file this process closed opens again.
//
// Input: the base (one byte), a count of requests (one byte), then the file
// image.

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <map>
#include <string>

#include "dbengine/store/buddy_allocated_file.h"
#include "platform/testing/fuzz_support.h"

namespace {

using namespace tamrix;

class FuzzBuddyFile : public buddy_allocated_file {
 public:
  FuzzBuddyFile(int64_t base, const counted_string& name)
      : buddy_allocated_file(base, name, kOpenExisting, true, 0) {}
  // Blocks this process did not hand out are taken as the smallest size, so
  // a walk over an old file still ends.
  int64_t allocated_block_size(int64_t position) override {
    const auto found = sizes.find(position);
    return found == sizes.end() ? 2 : found->second;
  }
  std::map<int64_t, int64_t> sizes;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  tamrix::fuzzing::beginInput();
  tamrix::fuzzing::FuzzInput input(data, size);
  const int64_t base = input.byte() % 64;
  const int32_t requests = input.byte() % 12;
  const std::string path = (tamrix::fuzzing::scratchFolder() / "buddy.dat").string();
  {
    std::ofstream image(path, std::ios::binary | std::ios::trunc);
    const std::string_view rest = input.rest();
    image.write(rest.data(), static_cast<std::streamsize>(rest.size()));
  }
  bool saved = false;
  try {
    FuzzBuddyFile file(base, counted_string(path));
    std::map<int64_t, int64_t> taken;
    for (int32_t i = 0; i < requests; ++i) {
      const int64_t n = 1 + (i * 211) % 5000;
      const int64_t position = file.buddy_allocate(n);
      file.sizes[position] = int64_t{1} << buddy_allocated_file::order_of(n);
      taken[position] = n;
    }
    for (const auto& [position, n] : taken) {
      if ((position / 2) % 2 != 0) continue;
      (void)file.buddy_free(position, n);
      file.sizes.erase(position);
    }
    file.save_lists();
    saved = true;
  } catch (const db_exception&) {
    // Refused on opening, or the lists named blocks that overlap.
  }
  if (saved) {
    try {
      FuzzBuddyFile again(base, counted_string(path));
    } catch (const db_exception&) {
      std::abort();
    }
  }
  return 0;
}
