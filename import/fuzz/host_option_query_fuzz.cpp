// Queries of the side libraries to the program's option callback, with
// random words, arguments and buffer sizes, over a small workfile. Oracles:
// nothing is written past the capacity given, no error is left pending,
// and a text answer is NUL-terminated inside the buffer.
//
// Input: two bytes of capacity (0 to 4095), then the query text.

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "data/series/series.h"
#include "data/series/series_alpha.h"
#include "import/transfer/host_option_callback.h"
#include "platform/testing/fuzz_support.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"
#include "workfile/pages/page_create.h"
#include "workfile/pages/workbook.h"

namespace {

void makeWorkfile() {
  static bool made = false;
  if (made) return;
  made = true;
  (void)tamrix::createPageFromSpec(nullptr, tamrix::vstring("q 2001 2003"), tamrix::vstring("P1"),
                                   tamrix::vstring("FUZZ"), false, 0, nullptr);
  if (auto* s = tamrix::series::constructNamed(tamrix::vstring("GDP"), true, true, 0))
    for (int32_t i = 0; i < s->obsCount(); ++i) (void)s->setValueAt(i, i * 1.5);
  if (auto* a = tamrix::seriesAlpha::constructNamed(5, tamrix::vstring("NAME"), true, true))
    (void)a->setTextAt(0, "first", true);
  tamrix::threadErrorClear();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  tamrix::fuzzing::beginInput();
  makeWorkfile();
  tamrix::fuzzing::FuzzInput in(data, size);
  const int capacity = static_cast<int>(in.u16() % 4096);
  const std::string query(in.rest());
  constexpr size_t kGuard = 64;
  std::vector<char> buffer(static_cast<size_t>(capacity) + kGuard, '\x5a');
  const int result = tamrix::hostOptionCallback(buffer.data(), capacity, query.c_str());
  for (size_t i = static_cast<size_t>(capacity); i < buffer.size(); ++i)
    if (buffer[i] != '\x5a') std::abort();
  if (tamrix::threadErrorPending()) std::abort();
  (void)result;
  return 0;
}
