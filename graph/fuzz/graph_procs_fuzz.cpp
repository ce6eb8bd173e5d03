// The option parsers of the graph procedures over any input. The first byte
// chooses the procedure (OPTIONS, SCALE, DATELABEL, SETELEM, LEGEND,
// SETFONT, SETOBSLABEL, SORT, or the SAVE options without writing a file),
// the second how many option strings follow (each up to a NUL), and the
// rest is the argument text. Each runs on a fresh two-series line graph; the
// sanitizers watch memory.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "data/matrix/matrix.h"
#include "graph/model/graph.h"
#include "graph/model/graph_layer.h"
#include "graph/options/save_settings.h"
#include "platform/testing/fuzz_support.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"

namespace {

using namespace tamrix;

constexpr int32_t kProcedures[] = {203, 204, 213, 209, 207, 225, 222, 221};

std::unique_ptr<Graph> smallGraph() {
  auto graph = std::make_unique<Graph>(0x10, 0, nullptr, nullptr);
  Matrix data(2, 6, true);
  for (int32_t r = 0; r < 6; ++r) {
    *data.elementAt(r, 0) = r;
    *data.elementAt(r, 1) = 6 - r;
  }
  GraphLayer* layer = graph->addLayer(0x10, 0, 32000);
  layer->setData(data, nullptr, nullptr, 0, 0);
  return graph;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzing::beginInput();
  fuzzing::FuzzInput input(data, size);
  const uint32_t which = input.byte() % 9;
  std::vector<vstring> options;
  for (uint32_t i = input.byte() % 5; i > 0; --i) options.emplace_back(input.text().c_str());
  const vstring arguments(std::string(input.rest()).c_str());
  if (which == 8) {
    SaveSettings settings;
    if (readSaveSettings(options, settings)) {
      SaveSize out;
      saveExportSize(settings, 5, 3, out);
      (void)saveFileName(arguments, settings.kind);
    }
  } else {
    std::unique_ptr<Graph> graph = smallGraph();
    threadErrorClear();
    (void)graph->runProc(kProcedures[which], options, arguments);
  }
  threadErrorClear();
  return 0;
}
