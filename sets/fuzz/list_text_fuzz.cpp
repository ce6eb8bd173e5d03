// List texts as groups, equations and VARs read them: any bytes after one
// that picks the reading (creating missing names or not, with or without
// duplicates, automatic series, wildcards), set on an annual page of 40
// observations with series X and Y. The oracles are the list's own
// invariants after the text is read and written back; the sanitizers watch
// memory and the run's time and memory stay bounded by the text (lag ranges
// and literals as large as the text can write).

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "data/series/series.h"
#include "objects/page.h"
#include "platform/testing/fuzz_support.h"
#include "runtime/thread_error.h"
#include "sets/lists/var_list.h"
#include "workfile/pages/page_create.h"
#include "workfile/pages/workbook.h"

namespace tamrix::fuzzing {
namespace {

Page* listPage() {
  static Page* page = nullptr;
  if (page != nullptr) return page;
  workbook* book = createPageFromSpec(nullptr, vstring("a 1961 2000"), vstring(""), vstring(), false, 0, nullptr);
  threadErrorClear();
  if (book == nullptr) return nullptr;
  page = currentPage();
  for (const char* name : {"X", "Y"}) {
    series* s = series::constructNamed(vstring(name), true, true, serieskind::kNumeric);
    if (s == nullptr) continue;
    for (int32_t i = 0; i < 40; ++i) s->elements()[i] = i % 5;
  }
  threadErrorClear();
  return page;
}

}  // namespace
}  // namespace tamrix::fuzzing

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace tamrix;
  fuzzing::beginInput();
  fuzzing::FuzzInput input(data, size);
  const uint8_t mode = input.byte();
  std::string text(input.rest());
  if (text.size() > 4000) text.resize(4000);
  Page* page = fuzzing::listPage();
  if (page == nullptr) return 0;
  ActivePageScope scope(page);

  series_list list(0);
  (void)list.addSpecList(vstring(text.c_str()), (mode & 1) != 0, (mode & 2) != 0, (mode & 4) != 0 ? 1 : 0,
                         (mode & 8) != 0, false);
  threadErrorClear();
  if (list.count() < 0) std::abort();
  const vstring written(list.toText(true, false));
  series_list again(0);
  (void)again.addSpecList(written, false, true, 1, false, false);
  threadErrorClear();
  return 0;
}
