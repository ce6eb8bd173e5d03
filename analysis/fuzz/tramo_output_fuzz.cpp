// The readers of the engines' result files as a run meets them: any bytes,
// taken for one result file of a chosen kind, read into a series of a
// monthly page. A reader may only refuse the file with error 49 (too short
// or not numbers) or 500 (a layout it does not read), and it never writes
// outside the page.
//
// Input: byte 0 chooses the reader and kind, the rest is the file.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "analysis/seasonal/tramo_output.h"
#include "data/series/series.h"
#include "objects/page.h"
#include "platform/testing/fuzz_support.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"
#include "workfile/pages/page_create.h"

namespace {

struct Choice {
  bool tramo;
  int32_t kind;
};

// .T, .T6 and the forecast layouts, and one of each kind read only as far as its header.
constexpr Choice kChoices[] = {{true, 14},  {true, 1},   {false, 46}, {false, 107},
                               {false, 70}, {false, 82}, {true, 4}};

tamrix::series* target() {
  using namespace tamrix;
  static series* s = [] {
    (void)createPageFromSpec(nullptr, vstring("m 1990m1 1993m5"), vstring(), vstring(), false, 0, nullptr);
    threadErrorClear();
    return series::constructNamed(vstring("Y"), true, true, 0);
  }();
  return s;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace tamrix;
  fuzzing::beginInput();
  series* y = target();
  if (y == nullptr) std::abort();
  const Choice& choice = kChoices[(size > 0 ? data[0] : 0) % (sizeof kChoices / sizeof kChoices[0])];
  const std::string base = (fuzzing::scratchFolder() / "work").string() + "/";
  const TramoOutput tramo(base);
  const SeatsOutput seats(base);
  const SeasonalOutputFiles& reader = choice.tramo ? static_cast<const SeasonalOutputFiles&>(tramo)
                                                   : static_cast<const SeasonalOutputFiles&>(seats);
  bool multiple = false;
  const std::string folder = reader.folder(choice.kind, multiple);
  std::filesystem::create_directories(folder);
  {
    std::ofstream file(folder + reader.fileName(choice.kind), std::ios::binary | std::ios::trunc);
    if (size > 1) file.write(reinterpret_cast<const char*>(data + 1), static_cast<std::streamsize>(size - 1));
  }
  std::vector<std::string> header;
  const int32_t code = reader.readData(choice.kind, header, y, true);
  if (code != 0 && code != 49 && code != 500 && code != -1) {
    std::fprintf(stderr, "unexpected result %d\n", static_cast<int>(code));
    std::abort();
  }
  if (header.size() > 6 || y->obsCount() != 41) {
    std::fprintf(stderr, "%zu header lines, %d observations\n", header.size(),
                 static_cast<int>(y->obsCount()));
    std::abort();
  }
  threadErrorClear();
  return 0;
}
