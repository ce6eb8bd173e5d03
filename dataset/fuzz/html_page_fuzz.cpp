// Page bytes through the HTML tokenizer: every event, the table scan, and
// every row or line of each table it lists, in pieces of a small room.
// Oracles: the sanitizers, and no failure but the scan's format error.

#include <cstdint>
#include <cstdlib>
#include <string>

#include "dataset/raw/html_tokenizer.h"
#include "platform/testing/fuzz_support.h"
#include "runtime/common/byte_stream.h"
#include "runtime/common/db_exception.h"

namespace {

using namespace tamrix;
using namespace tamrix::dataset;

constexpr int kMostRows = 5000;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  tamrix::fuzzing::beginInput();
  ram_file page(counted_string("fuzz.htm"), 64);
  page.write(data, static_cast<int32_t>(size));
  page.seek(0);
  html_tokenizer tokenizer(page, "fuzz.htm");
  int32_t kind = 0;
  const html_element* element = nullptr;
  int32_t ch = 0;
  while (tokenizer.next_event(kind, element, ch)) {
    if (kind != kHtmlCharacter && element == nullptr) std::abort();
  }
  try {
    for (int32_t t = 0; t < tokenizer.table_count(); ++t) {
      int32_t rows = 0;
      int32_t columns = 0;
      int32_t wide = 0;
      bool isTable = false;
      std::string caption;
      if (!tokenizer.table_info(t, rows, columns, wide, isTable, caption)) std::abort();
      if (caption.size() > 199) std::abort();
      if (!tokenizer.select_table(t)) std::abort();
      std::string text;
      int32_t cells = 0;
      bool cut = false;
      for (int r = 0; r < kMostRows; ++r) {
        const bool more =
            isTable ? tokenizer.read_row(text, cells, '\t', ' ', 7, cut) : tokenizer.read_line(text, 7, cut);
        if (!more) break;
        if (text.size() > 7) std::abort();
      }
    }
  } catch (const db_exception& e) {
    if (e.code != 1500) std::abort();
  }
  return 0;
}
