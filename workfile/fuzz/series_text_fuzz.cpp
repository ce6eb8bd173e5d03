// The series text file reader over any bytes: the file is read into a holder
// page. A failed read leaves an error and no page, and the active page as it
// was; the sanitizers watch memory.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <string_view>

#include "platform/testing/fuzz_support.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"
#include "workfile/active_page.h"
#include "workfile/files/helper_workfile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace tamrix;
  fuzzing::beginInput();
  const std::filesystem::path path = fuzzing::scratchFolder() / "FUZZ.DB";
  {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  threadErrorClear();
  workfile* previous = activePage();
  {
    std::unique_ptr<HelperWF> helper = readDbSeriesFile(vstring(path.string().c_str()));
    // Success and failure must agree with the error record.
    if ((helper != nullptr) == threadErrorPending()) std::abort();
    threadErrorClear();
  }
  if (activePage() != previous) std::abort();
  threadErrorClear();
  return 0;
}
