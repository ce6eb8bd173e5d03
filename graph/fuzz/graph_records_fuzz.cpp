// The graph record readers over any bytes. The input is a whole file of
// records: its first byte chooses the type of the record read first (the
// graph, attribute set, layer, element, box-plot, creation option and
// statistical layer records), two bytes give that record's trailing
// length, and the rest is the file, whose top record starts at position 0.
// References inside it may name any position, the record itself included,
// so nesting, cycles and short records all come up. A record read without
// an error writes again, and what it writes reads again. The sanitizers
// watch memory.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>

#include "data/series/fstring_array.h"
#include "graph/model/gr_series.h"
#include "graph/model/graph.h"
#include "graph/model/graph_layer.h"
#include "graph/records/graph_records.h"
#include "graph/smoothing/layer_options.h"
#include "platform/testing/fuzz_support.h"
#include "runtime/object.h"
#include "runtime/records/disk_buffer.h"
#include "runtime/records/work_io_file.h"
#include "runtime/thread_error.h"
#include "workfile/object_factory.h"
#include "workfile/records/core_records.h"

namespace {

using namespace tamrix;

constexpr int16_t kTypes[] = {79, 78, 80, 81, 82, 83, 84, 48, 70, 71, 103, 104, 106, 86, 92, 97,
                              46, 56, 69, 47, 22, 87, 88, 89, 90, 91, 93, 94, 95, 96, 98, 99, 112};
constexpr int32_t kVersions[] = {800613, 800549, 800520, 800480, 800041, 800039, 800420, 800030};

// Layers and elements are read by their graph, not by the factory.
void readInsideAGraph(workIOFile& file, const ObjRef& ref) {
  Graph graph(0x10, 0, nullptr, nullptr);
  diskBuffer record(file);
  record.openRecord(ref);
  if (threadErrorPending()) return;
  if (ref.type == 48) {
    GrSeries element;
    (void)element.readRecord(record);
    return;
  }
  if (ref.type == 104) {
    ObsGrpLabel labels;
    (void)labels.readRecord(record);
    return;
  }
  std::unique_ptr<GraphLayer> layer = GraphLayer::readLayerRecord(record, &graph);
  if (!layer || threadErrorPending()) return;
  layer->rebindGraph(&graph);
  ObjRef again;
  layer->writeRecord(file, again);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool registered = [] {
    registerCoreRecordReaders();
    registerStatLayerRecordReaders();
    registerGraphRecordReaders();
    return true;
  }();
  (void)registered;
  fuzzing::beginInput();
  fuzzing::FuzzInput input(data, size);
  const int16_t type = kTypes[input.byte() % std::size(kTypes)];
  const int32_t version = kVersions[input.byte() % std::size(kVersions)];
  const int32_t trailing = input.byte() | (input.byte() << 8);
  const std::string_view bytes = input.rest();
  if (bytes.empty() || static_cast<size_t>(trailing) > bytes.size()) return 0;
  workIOFile file;
  if (!file.create(fuzzing::scratchFolder() / "graph_records.bin")) std::abort();
  file.header().setVersion(static_cast<int16_t>(version / 100000), static_cast<int16_t>(version % 100000));
  ObjRef ref;
  const auto fixed = static_cast<int32_t>(bytes.size()) - trailing;
  (void)file.writeRecord(ref, type, bytes.data(), fixed, bytes.data() + fixed, trailing);
  if (threadErrorPending() || ref.type == 0) {
    threadErrorClear();
    return 0;
  }
  if ((type >= 80 && type <= 84) || type == 48 || type == 104) {
    readInsideAGraph(file, ref);
    threadErrorClear();
    return 0;
  }
  std::unique_ptr<object> built(buildRecordObject(file, ref, nullptr));
  if (threadErrorPending() || built == nullptr) {
    threadErrorClear();
    return 0;
  }
  ObjRef again;
  built->write(file, again);
  if (threadErrorPending()) {
    threadErrorClear();
    return 0;
  }
  // What was written from a record read without error reads again, in
  // today's layout.
  file.header().setVersion(8, 613);
  std::unique_ptr<object> reread(buildRecordObject(file, again, nullptr));
  if (threadErrorPending() || reread == nullptr) std::abort();
  threadErrorClear();
  return 0;
}
