// The graph record (type 79): the object block of the graph, whose
// children are its object slots and, in a multiple graph, its member
// graphs; then 152 bytes of references and layout words and one reference
// per layer:
//   attributes, sample (owned only), second sample   3 x 18
//   ownsSample                                       byte
//   resolution ... blockSize                         10 x int16
//   scaleLow, scaleHigh                              2 x float32
//   obsLabels, groupLabels                           2 x 18
//   m, the layers                                    int16, 18 x m
//   text                                             18
//   reserved                                         13

#include <memory>

#include "data/series/fstring_array.h"
#include "graph/build/live_graph.h"
#include "graph/model/bp_attributes.h"
#include "graph/model/bp_data.h"
#include "graph/model/by_create_opt.h"
#include "graph/model/gr_attributes.h"
#include "graph/model/graph.h"
#include "graph/model/graph_layer.h"
#include "graph/model/layer_lists.h"
#include "graph/records/graph_records.h"
#include "graph/records/read_guard.h"
#include "graph/records/record_refs.h"
#include "objects/sample_range.h"
#include "runtime/error_codes.h"
#include "runtime/records/disk_buffer.h"
#include "runtime/records/work_io_file.h"
#include "runtime/thread_error.h"
#include "runtime/type_codes.h"

namespace tamrix {
namespace {

// Saves a graph as a workfile record and builds it back from one. Attached objects go into records
// of their own, and the graph's record keeps their references, so writeRecord and readRecord must
// handle the fields in the same order. The factory enters through constructFromRecord, which
// chooses a reader by variant and turns a graph with a stored text into a live one;
// LiveGraph::write supplies that text. Failures travel through the thread error, which is tested
// between steps because most calls here report nothing else.
constexpr int32_t kGraphFieldBytes = 152;
// The text is read when the version is strictly greater, so 800607 is the first version whose text
// is picked up.
constexpr int32_t kTextAfter = 800606;
// Largest layer count accepted from a file; readRecord treats a higher one as damage.
constexpr int32_t kMaxLayers = 1000;

// Clamps where a plain cast would wrap: 40000 is stored as 32767, not as -25536.
int16_t narrow(int32_t v) { return static_cast<int16_t>(v < -32768 ? -32768 : v > 32767 ? 32767 : v); }

// Returns the object whatever readRecord answered; a failure shows in the thread error, and the
// caller owns the result.
template <typename T>
object* readInto(diskBuffer& record) {
  auto built = std::make_unique<T>();
  (void)built->readRecord(record);
  return built.release();
}

}  // namespace

// Leaves ref cleared if an error is already pending. The fixed part counts the 13 reserved bytes,
// though no call here writes them.
void Graph::writeRecord(workIOFile& file, ObjRef& ref) {
  ref.clear();
  if (threadErrorPending()) return;
  // Must come before the size is computed, since the child and layer counts and the fields below
  // are read from the live graph.
  awaitDrawingEnd();
  // The size is declared before anything is written, so it has to agree with the loop over the
  // layers: three layers give the block plus 152 + 54 = 206 bytes.
  diskBuffer record(file, kGraphRecord, blockBytes(childCount()) + kGraphFieldBytes + 18 * layerCount());
  writeBlock(record);
  ObjRef attributes;
  if (attributes_) attributes_->writeRecord(file, attributes, false);
  record.writeObjectRef(attributes);
  writeSampleRef(record, ownedSample_.get());
  writeSampleRef(record, secondSample.get());
  // Tells readRecord whether the graph owns the first sample; with 0 it falls back on the sample
  // of its first layer.
  record.writeByte(ownedSample_ ? 1 : 0);
  for (const int32_t v : {resolution, memberIndex, elementTotal, drawnTotal, lineStyleTotal, fillStyleTotal,
                          int32_t{columns}, int32_t{hSpace}, int32_t{vSpace}, int32_t{blockSize}})
    record.writeInt16(narrow(v));
  record.writeFloat(scaleLow);
  record.writeFloat(scaleHigh);
  writeLabelsRef(record, obsLabels.get());
  ObjRef groups;
  if (groupLabels) groupLabels->writeRecord(file, groups);
  record.writeObjectRef(groups);
  record.writeInt16(narrow(layerCount()));
  // List order matters: readRecord restores it, and the first layer may provide the graph's
  // sample.
  for (const auto& layer : layers_) {
    ObjRef layerRef;
    layer->writeRecord(file, layerRef);
    record.writeObjectRef(layerRef);
  }
  ObjRef textRef;
  record.writeNestedString(textRef, text, recordtype::kString);
  (void)record.finish(ref, nullptr, 0);
}

// Fills a graph from its record. A false return can leave it partly filled, because fields are
// stored as they are read.
bool Graph::readRecord(diskBuffer& record) {
  if (threadErrorPending()) return false;
  // The guard is keyed by the record's file position and held until return, so it also covers the
  // nested reads below.
  const GraphReadGuard guard(record.reference().position);
  if (!guard.entered()) return false;
  workIOFile& file = record.file();
  if (!readBlock(record, false)) return false;
  // Both forms begin with the same block; versions up to 800549 differ after it and finish here
  // with the same closing steps as the newer form.
  if (file.version() <= kNewFormAfter) {
    if (!readOlderFields(record)) return false;
    if (parentGraph() == nullptr) syncMemberAttributes();
    markRelayout();
    return !threadErrorPending();
  }
  {
    // The nested object belongs to this method. One of another type is deleted, and the graph
    // keeps the attributes it had.
    object* read = record.readNestedObject();
    if (auto* set = dynamic_cast<GrAttributes*>(read)) {
      // Runs while the old attribute set still exists; the reset on the next line destroys it.
      detachNestedAttributes();
      attributes_.reset(set);
    } else {
      delete read;
    }
  }
  if (threadErrorPending()) return false;
  // Held locally because the ownership byte comes later in the record; if that byte is 0, this
  // sample is destroyed on return.
  std::unique_ptr<vsample> own = readSampleRef(record);
  secondSample = readSampleRef(record);
  const bool ownsSample = record.readByte() != 0;
  resolution = record.readInt16();
  memberIndex = record.readInt16();
  elementTotal = record.readInt16();
  drawnTotal = record.readInt16();
  lineStyleTotal = record.readInt16();
  fillStyleTotal = record.readInt16();
  columns = record.readInt16();
  hSpace = record.readInt16();
  vSpace = record.readInt16();
  blockSize = record.readInt16();
  scaleLow = record.readFloat();
  scaleHigh = record.readFloat();
  obsLabels = readLabelsRef(record);
  {
    const ObjRef groups = record.readObjectRef();
    if (groups.type == recordtype::kObsGroupLabels && !threadErrorPending()) {
      diskBuffer labels(file);
      labels.openRecord(groups);
      auto read = std::make_unique<ObsGrpLabel>();
      if (!threadErrorPending() && read->readRecord(labels)) groupLabels = std::move(read);
    }
  }
  const int32_t m = record.readInt16();
  if (threadErrorPending()) return false;
  // Checked before any layer is read: a count of 5 needs 90 more bytes in the record. The 64-bit
  // sum cannot overflow.
  if (m < 0 || m > kMaxLayers || int64_t{record.position()} + int64_t{18} * m > record.declaredSize()) {
    threadErrorSet(errorcode::kDamagedFile);
    return false;
  }
  layers_.clear();
  for (int32_t i = 0; i < m && !threadErrorPending(); ++i) {
    const ObjRef ref = record.readObjectRef();
    if (threadErrorPending()) break;
    diskBuffer layerRecord(file);
    layerRecord.openRecord(ref);
    if (threadErrorPending()) break;
    std::unique_ptr<GraphLayer> layer = GraphLayer::readLayerRecord(layerRecord, this);
    if (!layer) break;
    layers_.push_back(std::move(layer));
  }
  if (threadErrorPending()) return false;
  if (file.version() > kTextAfter) text = record.readString();
  if (threadErrorPending()) return false;
  // Done once all layers are in place, and before the sample is chosen.
  for (auto& layer : layers_) layer->rebindGraph(this);
  if (ownsSample && own) {
    ownedSample_ = std::move(own);
    // sample_ is a plain pointer into ownedSample_, so the owner is set first.
    sample_ = ownedSample_.get();
  } else {
    sample_ = layers_.empty() ? nullptr : layers_.front()->sample();
  }
  if (parentGraph() == nullptr) syncMemberAttributes();
  markRelayout();
  return !threadErrorPending();
}

// Variants 3 and 4 are older forms and 6 is the current one; any other sets an error and gives
// null. A graph whose read failed is still returned, with the caller as owner.
object* Graph::constructFromRecord(diskBuffer& record, int32_t variant) {
  if (variant == 4) {
    auto graph = std::make_unique<Graph>(0, 0, nullptr, nullptr);
    const GraphReadGuard guard(record.reference().position);
    if (guard.entered()) (void)graph->readForm4(record);
    return graph.release();
  }
  if (variant == 3) {
    auto graph = std::make_unique<Graph>(0, 0, nullptr, nullptr);
    const GraphReadGuard guard(record.reference().position);
    if (guard.entered()) (void)graph->readForm3(record);
    return graph.release();
  }
  if (variant != 6) {
    threadErrorSet(errorcode::kCannotBeLoaded);
    return nullptr;
  }
  auto graph = std::make_unique<Graph>(0, 0, nullptr, nullptr);
  if (!graph->readRecord(record)) return graph.release();
  // Only a live graph stores a text: it comes back tied to its data.
  const vstring spec = graph->text;
  // An empty text or one of spaces alone means an ordinary graph.
  if (spec.view().find_first_not_of(' ') == std::string_view::npos) return graph.release();
  // The text was copied into spec beforehand, since the graph that held it is moved away here.
  return LiveGraph::rebindLiveSource(std::move(graph), spec).release();
}

// Stores the specification in the graph's text field before writing, which is what makes
// constructFromRecord rebuild a live graph. Without a linked graph it sets an error and leaves ref
// cleared.
void LiveGraph::write(workIOFile& file, ObjRef& ref) {
  ref.clear();
  if (threadErrorPending()) return;
  if (!graph_) {
    threadErrorSet(kGraphNotLinked);
    return;
  }
  graph_->text = specificationText();
  graph_->writeRecord(file, ref);
}

void registerGraphRecordReaders() {
  using recordtype::registerRecordReader;
  // All five codes share one constructor; the variant passed with the record tells the forms
  // apart.
  for (const int32_t code : {22, 46, 56, 69, 79}) (void)registerRecordReader(code, Graph::constructFromRecord);
  (void)registerRecordReader(recordtype::kGraphAttributes, [](diskBuffer& record, int32_t) -> object* {
    return readInto<GrAttributes>(record);
  });
  (void)registerRecordReader(recordtype::kGraphAttributesOlder, [](diskBuffer& record, int32_t) -> object* {
    auto set = std::make_unique<GrAttributes>();
    (void)set->readForm4(record);
    return set.release();
  });
  (void)registerRecordReader(71, [](diskBuffer& record, int32_t) -> object* { return readInto<BPData>(record); });
  (void)registerRecordReader(70, [](diskBuffer&, int32_t) -> object* { return new BPAttributes; });
  (void)registerRecordReader(106, [](diskBuffer& record, int32_t) -> object* {
    // Reads the two bytes in the order BPAttributes::writeRecord puts them.
    auto options = std::make_unique<BPAttributes>();
    options->quantileMethod = record.readByte();
    options->keepOutliers = record.readByte();
    return options.release();
  });
  (void)registerRecordReader(103, [](diskBuffer& record, int32_t) -> object* {
    return readInto<ByCreateOpt>(record);
  });
  (void)registerRecordReader(ScatplotLayerList::kRecordType, [](diskBuffer& record, int32_t) -> object* {
    return readInto<ScatplotLayerList>(record);
  });
  (void)registerRecordReader(DistribLayerList::kRecordType, [](diskBuffer& record, int32_t) -> object* {
    return readInto<DistribLayerList>(record);
  });
  (void)registerRecordReader(QuantileLayerList::kRecordType, [](diskBuffer& record, int32_t) -> object* {
    return readInto<QuantileLayerList>(record);
  });
}

}  // namespace tamrix
