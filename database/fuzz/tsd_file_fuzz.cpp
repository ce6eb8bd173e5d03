// The TSD file reader over any bytes: the file is loaded as a new workfile
// and merged into a quarterly page. A failed load leaves no new workfile
// and the active page as it was; success and failure agree with the error
// record; the sanitizers watch memory.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>

#include "database/tsd_files.h"
#include "platform/testing/fuzz_support.h"
#include "runtime/thread_error.h"
#include "workfile/active_page.h"
#include "workfile/pages/page_create.h"
#include "workfile/pages/workbook.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace tamrix;
  fuzzing::beginInput();
  static workbook* target =
      createPageFromSpec(nullptr, vstring("q 1980q1 2010q4"), vstring(), vstring(), false, 0, nullptr);
  if (target == nullptr) std::abort();
  const std::filesystem::path path = fuzzing::scratchFolder() / "FUZZ.tsd";
  {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  const vstring file(path.string().c_str());
  (void)setActivePage(target->currentPage());
  workfile* previous = activePage();
  const size_t open = openWorkbooks().size();
  workbook* loaded = loadTsdFile(file);
  if ((loaded != nullptr) == threadErrorPending()) std::abort();
  if (loaded == nullptr && (currentPage() != previous || openWorkbooks().size() != open)) std::abort();
  threadErrorClear();
  if (loaded != nullptr) closeWorkbook(loaded);
  (void)setActivePage(previous);
  const bool merged = mergeTsdFile(file, 0);
  if (merged == threadErrorPending()) std::abort();
  threadErrorClear();
  return 0;
}
