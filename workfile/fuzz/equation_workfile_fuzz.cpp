// Workfile files holding equations loaded as pages: any bytes, taken for a
// file that a workbook loads every page of, with the readers of equations,
// their estimates, statistics, texts and matrices registered. The load may
// fail with a file error only; the sanitizers watch memory, and no
// allocation may grow with what a count in the file claims rather than
// with what the file holds.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>

#include "data/data_records.h"
#include "estimation/equation/equation_records.h"
#include "output/text/text_object.h"
#include "platform/testing/fuzz_support.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"
#include "workfile/active_page.h"
#include "workfile/fuzz/load_errors.h"
#include "workfile/pages/workbook.h"
#include "workfile/records/core_records.h"
#include "workfile/structure/page_structure.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace tamrix;
  fuzzing::beginInput();
  static const bool registered = [] {
    registerDataObjectRecords();
    registerCoreRecordReaders();
    registerPageStructureRecord();
    registerTextRecordReader();
    registerEquationRecordReaders();
    return true;
  }();
  (void)registered;
  const auto path = fuzzing::scratchFolder() / "equations.wf1";
  {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  threadErrorClear();
  workfile* previous = activePage();
  {
    workbook book;
    (void)book.loadFromFile(vstring(path.c_str()), false, false);
    if (!tamrix::fuzzing::isWorkfileLoadError(currentThreadErrorCode())) std::abort();
    threadErrorClear();
  }
  (void)setActivePage(previous);
  threadErrorClear();
  return 0;
}
