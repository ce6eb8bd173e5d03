// The KVB bank readers over any bytes: the first byte gives the number of
// key records (up to 7); that many 15-byte keys and 84-byte index records
// follow, and the rest is the values file. Every key is described and its
// series read; success and failure agree with the error record.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>

#include "database/kvb_bank.h"
#include "platform/testing/fuzz_support.h"
#include "runtime/text/text_helpers.h"
#include "runtime/thread_error.h"
#include "workfile/files/helper_workfile.h"

namespace {

void writeFile(const std::filesystem::path& path, const uint8_t* data, size_t size) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace tamrix;
  fuzzing::beginInput();
  if (size == 0) return 0;
  const size_t keys = std::min<size_t>(data[0] % 8, (size - 1) / kKvbKeyRecordSize);
  const uint8_t* at = data + 1;
  size_t left = size - 1;
  const std::filesystem::path base = fuzzing::scratchFolder() / "BANK";
  writeFile(base.string() + "1.KEY", at, keys * kKvbKeyRecordSize);
  at += keys * kKvbKeyRecordSize;
  left -= keys * kKvbKeyRecordSize;
  const size_t index = std::min(left, keys * kKvbIndexRecordSize);
  writeFile(base.string() + "1.IND", at, index);
  writeFile(base.string() + "1.DT", at + index, left - index);

  MarrowbyBankDirectory directory;
  if (!directory.loadText(base.string() + "\n~~~~~~~~~~~~~~~~\n")) std::abort();
  for (size_t k = 0; k < keys; ++k) {
    const std::string name =
        trimmedText(std::string(reinterpret_cast<const char*>(data + 1 + k * kKvbKeyRecordSize), 8),
                    BlankSet::kCSpace);
    const bool described = directory.describe(name);
    if (described == threadErrorPending()) std::abort();
    if (described) {
      std::string series = asciiUpperCopy(name);
      auto helper = directory.readSeries(series, nullptr);
      if ((helper != nullptr) == threadErrorPending()) std::abort();
    }
    threadErrorClear();
  }
  return 0;
}
