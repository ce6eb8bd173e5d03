// The object clipboard's holder record read from any bytes, as a spool's
// paste reads it. Oracles: a record read back is written and read again to
// the same entries, and no entry is longer than the limit.

#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "output/spool/spool_paste.h"
#include "platform/testing/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  tamrix::fuzzing::beginInput();
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  tamrix::HolderClipboard holder;
  if (!tamrix::readHolderClipboard(bytes, holder)) return 0;
  for (const std::string& name : holder.names) {
    if (name.size() > tamrix::kHolderNameLimit || name.empty()) std::abort();
  }
  tamrix::HolderClipboard again;
  if (!tamrix::readHolderClipboard(tamrix::writeHolderClipboard(holder), again)) std::abort();
  if (again.names != holder.names || again.page != holder.page || again.workfile != holder.workfile) std::abort();
  return 0;
}
