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
#include "workfile/pages/workbook.h"
#include "workfile/records/core_records.h"
#include "workfile/structure/page_structure.h"

namespace {

// The errors a load of a damaged file may end with.
bool isLoadError(int32_t code) {
  switch (code) {
    case 0:
    case 4:     // out of memory
    case 8:     // two objects of one name
    case 17:    // a name no object may take
    case 47:    // a packed block that does not decode
    case 51:    // not a workfile, or damaged
    case 412:   // too many observations
    case 456:   // an object this version cannot load
    case 502:   // a read past a record
    case 504:   // an entry outside the directory
    case 508:   // a count or field beyond what its record holds
    case 512:   // a record size out of range
    case 1094:  // a newer file
    case 1769:  // dimensions beyond the engine's limits
    case 1790:  // too large
    case 2101:  // a short read
    case 2121:  // a text too long
      return true;
    default: return false;
  }
}

}  // namespace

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
    if (!isLoadError(currentThreadErrorCode())) std::abort();
    threadErrorClear();
  }
  (void)setActivePage(previous);
  threadErrorClear();
  return 0;
}
