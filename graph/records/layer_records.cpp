// The records of layers (80 to 84), their elements (48), box-plot data
// (71) and the creation options an attribute set holds: box-plot options
// (70, 106), by-factor options (103) and the statistical layer lists (86,
// 92, 97).
//
// Layer block, 100 + 18n bytes for n elements: ten counts and indices
// (int16, obsCount and layerWord int32), the sample reference, one element
// reference each, the labels reference and two reserved references.
// Element record, 41 bytes: the span, the code count c, minimum, maximum,
// mean, deviation and the option byte; the c codes (int16) trail it.

#include <algorithm>
#include <memory>

#include "data/series/fstring_array.h"
#include "graph/layers/xy_overlays.h"
#include "graph/model/bp_attributes.h"
#include "graph/model/bp_data.h"
#include "graph/model/by_create_opt.h"
#include "graph/model/gr_attributes.h"
#include "graph/model/graph.h"
#include "graph/model/layer_lists.h"
#include "graph/model/short_field.h"
#include "graph/records/graph_records.h"
#include "graph/records/record_refs.h"
#include "objects/sample_range.h"
#include "runtime/error_codes.h"
#include "runtime/records/disk_buffer.h"
#include "runtime/records/work_io_file.h"
#include "runtime/thread_error.h"
#include "runtime/type_codes.h"

namespace tamrix {
namespace {

// Writes and reads layers and the objects that hang from them. A layer's record starts with a
// block common to all kinds and ends with fields of its own class, while elements and box data sit
// in separate records reached by reference. Graph::readRecord opens a layer's record and calls
// readLayerRecord, which builds the class for its type code and runs readBlock, then
// readOwnFields. The option objects and lists are read through the type-code factory instead. Each
// reader must follow its writer's field order, and counts from the file are checked before storage
// is sized by them.
constexpr int16_t kElementRecord = 48;
constexpr int16_t kBoxDataRecord = 71;
constexpr int16_t kBoxOptionsOlder = 70;
constexpr int16_t kBoxOptions = 106;
constexpr int16_t kByOptions = 103;
constexpr int32_t kLayerBlockBytes = 100;
// Two int32, four doubles and one byte: 8 + 32 + 1. The codes are not included because they trail
// the record.
constexpr int32_t kElementBytes = 41;
// Used with a strict comparison: labels and the two reserved references are read from version
// 800503 on.
constexpr int32_t kLabelsAfter = 800502;
// Also strict, unlike kBinsFrom below: a file of version 800506 has the factor bins but no option
// byte.
constexpr int32_t kOptionByteAfter = 800506;
constexpr int32_t kBinsFrom = 800506;

}  // namespace

// Elements.

void GrSeries::writeRecord(workIOFile& file, ObjRef& ref) const {
  // Cleared first, so that a caller never keeps an old reference when a pending error stops the
  // write.
  ref.clear();
  if (threadErrorPending()) return;
  const auto c = static_cast<int32_t>(codes_.size());
  diskBuffer record(file, kElementRecord, kElementBytes);
  record.writeInt32(obsCount_);
  record.writeInt32(c);
  record.writeDouble(min_);
  record.writeDouble(max_);
  record.writeDouble(mean_);
  record.writeDouble(deviation_);
  record.writeByte(static_cast<uint8_t>(allIntegers_));
  std::vector<uint8_t> trailing(static_cast<size_t>(c) * 2);
  for (int32_t i = 0; i < c; ++i) {
    // Low byte first whatever the machine's own order: code 258 (0x0102) becomes the bytes 2, 1.
    trailing[static_cast<size_t>(2 * i)] = static_cast<uint8_t>(codes_[static_cast<size_t>(i)] & 0xFF);
    trailing[static_cast<size_t>(2 * i + 1)] = static_cast<uint8_t>(codes_[static_cast<size_t>(i)] >> 8);
  }
  (void)record.finish(ref, trailing.data(), 2 * c);
}

// Reads everything into locals and stores it at the end, so a refused or failed read leaves the
// element as it was.
bool GrSeries::readRecord(diskBuffer& record) {
  if (threadErrorPending()) return false;
  const int32_t span = record.readInt32();
  const int32_t c = record.readInt32();
  const double low = record.readDouble();
  const double high = record.readDouble();
  const double mean = record.readDouble();
  const double deviation = record.readDouble();
  // Files without the byte give 0, which leaves allIntegers_ off.
  const int32_t option = record.file().version() > kOptionByteAfter ? record.readByte() : 0;
  if (threadErrorPending()) return false;
  const ObjRef& ref = record.reference();
  // The trailing block is the codes and nothing else.
  if (c < 0 || int64_t{ref.trailingSize} != int64_t{c} * 2) {
    threadErrorSet(errorcode::kDamagedFile);
    return false;
  }
  std::vector<uint8_t> bytes(static_cast<size_t>(c) * 2);
  if (c > 0 && !record.file().readAt(ref.trailingPosition(), 2 * c, bytes.data())) return false;
  const bool swap = record.file().isBigEndian();
  codes_.assign(static_cast<size_t>(c), kNACode);
  for (int32_t i = 0; i < c; ++i) {
    const uint8_t a = bytes[static_cast<size_t>(2 * i)];
    const uint8_t b = bytes[static_cast<size_t>(2 * i + 1)];
    // Raw bytes are not converted by readAt's caller until here: 1, 2 is 258 in a big-endian file
    // and 513 otherwise.
    codes_[static_cast<size_t>(i)] = static_cast<uint16_t>(swap ? (a << 8) | b : (b << 8) | a);
  }
  codeCount_ = c;
  obsCount_ = span;
  min_ = low;
  max_ = high;
  mean_ = mean;
  deviation_ = deviation;
  allIntegers_ = option != 0 ? 1 : 0;
  return true;
}

// Stores ready-made statistics without computing or checking them against the codes. allIntegers_
// keeps its value.
void GrSeries::setStoredData(int32_t span, std::vector<uint16_t> codes, double minimum, double maximum,
                             double mean, double deviation) {
  obsCount_ = span;
  codes_ = std::move(codes);
  // Counted from codes_, since the parameter has already been moved from.
  codeCount_ = static_cast<int32_t>(codes_.size());
  min_ = minimum;
  max_ = maximum;
  mean_ = mean;
  deviation_ = deviation;
}

// Layers.

void GraphLayer::writeBlock(diskBuffer& record) const {
  record.writeInt16(shortOf(elementCount));
  record.writeInt16(shortOf(drawnCount));
  record.writeInt32(obsCount);
  for (const int32_t v : {layerNumber, kindNumber, firstElement, spareCount, lineCount, firstLineStyle, fillCount,
                          firstFillStyle})
    record.writeInt16(shortOf(v));
  record.writeInt32(layerWord);
  writeSampleRef(record, sample_.get());
  for (int32_t i = 0; i < elementCount && !threadErrorPending(); ++i) {
    ObjRef ref;
    // A missing element leaves its reference empty instead of being skipped, so later elements
    // keep their index and the count stays true.
    if (const GrSeries* e = elements_.at(i)) e->writeRecord(record.file(), ref);
    record.writeObjectRef(ref);
  }
  writeLabelsRef(record, obsLabels_.get());
  const ObjRef empty;
  record.writeObjectRef(empty);
  record.writeObjectRef(empty);
}

// Shared by all layer classes: the type code, the size of the own fields and their writing come
// from the layer's class. ownFieldBytes must agree with what writeOwnFields emits.
void GraphLayer::writeRecord(workIOFile& file, ObjRef& ref) const {
  ref.clear();
  if (threadErrorPending()) return;
  // Three elements make 100 + 54 = 154 bytes before the own fields; a negative count adds nothing.
  diskBuffer record(file, recordType(), kLayerBlockBytes + 18 * std::max(elementCount, 0) + ownFieldBytes());
  writeBlock(record);
  writeOwnFields(record);
  (void)record.finish(ref, nullptr, 0);
}

// Fills the common part. On failure the layer may be partly changed, and readLayerRecord then
// discards it.
bool GraphLayer::readBlock(diskBuffer& record) {
  if (threadErrorPending()) return false;
  // Kept local until the elements have been read; elementCount is set from it afterwards.
  const int32_t n = record.readInt16();
  drawnCount = record.readInt16();
  obsCount = record.readInt32();
  for (int32_t* v : {&layerNumber, &kindNumber, &firstElement, &spareCount, &lineCount, &firstLineStyle,
                     &fillCount, &firstFillStyle})
    *v = record.readInt16();
  layerWord = record.readInt32();
  if (threadErrorPending()) return false;
  // The extra 18 is the sample reference that precedes the elements: four elements need 18 + 72 =
  // 90 bytes. Labels are left out of the sum because older files have none.
  if (n < 0 || int64_t{record.position()} + 18 + int64_t{18} * n > record.declaredSize()) {
    threadErrorSet(errorcode::kDamagedFile);
    return false;
  }
  // Forces an out-of-range kind into 0 to 10, so 12 becomes 10 and -1 becomes 0.
  kindNumber = std::clamp(kindNumber, 0, 10);
  std::unique_ptr<vsample> own = readSampleRef(record);
  const int32_t keptObs = obsCount;
  if (own) setSample(std::move(own));
  // Puts the stored count back, so it holds whatever setSample does to obsCount.
  obsCount = keptObs;
  elements_.destroyAll();
  for (int32_t i = 0; i < n && !threadErrorPending(); ++i) {
    const ObjRef ref = record.readObjectRef();
    if (threadErrorPending()) break;
    auto element = std::make_unique<GrSeries>();
    if (ref.type == kElementRecord) {
      diskBuffer data(record.file());
      data.openRecord(ref);
      if (!element->readRecord(data)) break;
    } else if (ref.type != recordtype::kNone) {
      threadErrorSet(errorcode::kDamagedFile);
      break;
    }
    // The element learns its layer and index before the list takes it over.
    element->bind(this, i, nullptr);
    elements_.append(element.release());
  }
  if (threadErrorPending()) return false;
  elementCount = n;
  if (record.file().version() > kLabelsAfter) {
    setLabels(readLabelsRef(record));
    (void)record.readObjectRef();
    (void)record.readObjectRef();
  }
  return !threadErrorPending();
}

// Returns null if the type is unknown or either part of the read fails. The constructor arguments
// are starting values that the read replaces where the record has a field for them.
std::unique_ptr<GraphLayer> GraphLayer::readLayerRecord(diskBuffer& record, Graph* graph) {
  std::unique_ptr<GraphLayer> layer;
  switch (record.reference().type) {
    case 80:
      layer = std::make_unique<GraphLayer>(graph, 5);
      break;
    case 81:
      layer = std::make_unique<BPGraphLayer>(graph);
      break;
    case 82:
      layer.reset(new XYEllipseLayer(graph, 0, 0, 0, 0, 0, 0.5, 0, false));
      break;
    case 83:
      layer = std::make_unique<XYLineLayer>(graph, std::vector<double>{});
      break;
    case 84:
      layer = std::make_unique<XYAngleLineLayer>(graph, 0, 0, 0);
      break;
    default: threadErrorSet(errorcode::kDamagedFile); return nullptr;
  }
  // The order is fixed: the own fields begin where readBlock stops, and a failed block skips them.
  if (!layer->readBlock(record) || !layer->readOwnFields(record)) return nullptr;
  return layer;
}

void BPGraphLayer::writeOwnFields(diskBuffer& record) const {
  ObjRef ref;
  // The cast is needed because BPData::write is not const, although its body changes none of the
  // data's fields.
  const_cast<BPData&>(data_).write(record.file(), ref);
  record.writeObjectRef(ref);
}

// Takes the box data from its nested record. If the object there is absent or of another type,
// data_ keeps its content and the read still succeeds.
bool BPGraphLayer::readOwnFields(diskBuffer& record) {
  object* read = record.readNestedObject();
  std::unique_ptr<BPData> data(dynamic_cast<BPData*>(read));
  if (!data) delete read;
  if (threadErrorPending()) return false;
  if (data) data_.copyFrom(*data);
  // Set after the copy, so that data_ refers to this layer's graph and not to whatever the copied
  // object held.
  data_.setGraph(graph());
  return true;
}

void XYEllipseLayer::writeOwnFields(diskBuffer& record) const {
  for (const double v : {cx_, cy_, p_, q_, theta_}) record.writeDouble(v);
  record.writeByte(follow_ ? 1 : 0);
}

// Reads the centre, the two axis lengths, the angle and the flag, then rebuilds the four
// coefficients, which are not stored.
bool XYEllipseLayer::readOwnFields(diskBuffer& record) {
  cx_ = record.readDouble();
  cy_ = record.readDouble();
  p_ = record.readDouble();
  q_ = record.readDouble();
  theta_ = record.readDouble();
  follow_ = record.readByte() != 0;
  // Must follow the reads of p_, q_ and theta_. With p_ = 2, q_ = 1 and theta_ = 0 the four values
  // are 2, 0, 0 and 1; leaving them out would keep those of the constructor.
  a_ = p_ * std::cos(theta_);
  b_ = q_ * std::sin(theta_);
  c_ = -p_ * std::sin(theta_);
  d_ = q_ * std::cos(theta_);
  return !threadErrorPending();
}

void XYLineLayer::writeOwnFields(diskBuffer& record) const {
  record.writeDouble(px_);
  record.writeDouble(py_);
  record.writeByte(static_cast<uint8_t>(xCode_));
  record.writeByte(static_cast<uint8_t>(yCode_));
  record.writeByte(static_cast<uint8_t>(fixedRange));
  // The count goes before the coefficients because readOwnFields needs it to size its array.
  record.writeInt16(shortOf(static_cast<int32_t>(coefficients_.size())));
  for (const double c : coefficients_) record.writeDouble(c);
}

bool XYLineLayer::readOwnFields(diskBuffer& record) {
  px_ = record.readDouble();
  py_ = record.readDouble();
  xCode_ = record.readByte();
  yCode_ = record.readByte();
  fixedRange = record.readByte();
  const int32_t k = record.readInt16();
  if (threadErrorPending()) return false;
  // Each coefficient takes 8 bytes, so k = 3 needs 24 left in the record. Zero is valid and gives
  // an empty list.
  if (k < 0 || int64_t{record.position()} + int64_t{8} * k > record.declaredSize()) {
    threadErrorSet(errorcode::kDamagedRecord);
    return false;
  }
  coefficients_.assign(static_cast<size_t>(k), 0.0);
  for (double& c : coefficients_) c = record.readDouble();
  return !threadErrorPending();
}

void XYAngleLineLayer::writeOwnFields(diskBuffer& record) const {
  for (const double v : {x_, y_, angle_}) record.writeDouble(v);
  record.writeByte(static_cast<uint8_t>(reserved));
}

// The last byte is carried through unchanged, so it survives a load and save.
bool XYAngleLineLayer::readOwnFields(diskBuffer& record) {
  x_ = record.readDouble();
  y_ = record.readDouble();
  angle_ = record.readDouble();
  reserved = record.readByte();
  return !threadErrorPending();
}

// Box-plot data: b boxes of 30 bytes each plus their outlier codes.

void BPData::write(workIOFile& file, ObjRef& ref) {
  ref.clear();
  if (threadErrorPending()) return;
  int32_t outliers = 0;
  // A first pass counts the outliers because the record size has to be known before writing.
  for (const auto& e : elements_)
    outliers += static_cast<int32_t>(e->nearOutliers.size() + e->farOutliers.size());
  // Two boxes with three outliers between them take 69 + 60 + 6 = 135 bytes.
  diskBuffer record(file, kBoxDataRecord, 69 + 30 * count() + 2 * outliers);
  record.writeInt32(count());
  for (const double v : {overallMax, overallMin, nearMax, nearMin}) record.writeDouble(v);
  record.writeByte(0);
  for (const double v : {codeOffset, codeStep, pixelScale, pixelOffset}) record.writeDouble(v);
  for (const auto& e : elements_) {
    record.writeInt32(static_cast<int32_t>(e->nearOutliers.size()));
    record.writeInt32(static_cast<int32_t>(e->farOutliers.size()));
    // Columns 2 and 3 come last in the record. readRecord uses the same list, and the two must
    // change together.
    for (const int32_t column : {0, 1, 4, 5, 6, 7, 8, 2, 3})
      record.writeInt16(static_cast<int16_t>(e->codes[column]));
    record.writeInt32(e->codes[bpcolumn::kCount]);
    for (const uint16_t c : e->nearOutliers) record.writeInt16(static_cast<int16_t>(c));
    for (const uint16_t c : e->farOutliers) record.writeInt16(static_cast<int16_t>(c));
  }
  (void)record.finish(ref, nullptr, 0);
}

bool BPData::readRecord(diskBuffer& record) {
  if (threadErrorPending()) return false;
  const int32_t b = record.readInt32();
  overallMax = record.readDouble();
  overallMin = record.readDouble();
  nearMax = record.readDouble();
  nearMin = record.readDouble();
  (void)record.readByte();
  codeOffset = record.readDouble();
  codeStep = record.readDouble();
  pixelScale = record.readDouble();
  pixelOffset = record.readDouble();
  // Boxes already held are dropped, so a repeated read does not add to them.
  elements_.clear();
  for (int32_t i = 0; i < b && !threadErrorPending(); ++i) {
    auto e = std::make_unique<BPelement>();
    const int32_t p = record.readInt32();
    const int32_t q = record.readInt32();
    for (const int32_t column : {0, 1, 4, 5, 6, 7, 8, 2, 3})
      e->codes[column] = static_cast<uint16_t>(record.readInt16());
    e->count = record.readInt32();
    if (threadErrorPending() || p < 0 || q < 0) break;
    // Outlier codes beyond the record are its short read, found before any
    // array is made.
    if (int64_t{record.position()} + 2 * (int64_t{p} + q) > record.declaredSize()) {
      threadErrorSet(errorcode::kDamagedRecord);
      break;
    }
    // Near codes precede far ones, as in write; nothing in the record separates them but the two
    // counts.
    e->nearOutliers.resize(static_cast<size_t>(p));
    for (uint16_t& c : e->nearOutliers) c = static_cast<uint16_t>(record.readInt16());
    e->farOutliers.resize(static_cast<size_t>(q));
    for (uint16_t& c : e->farOutliers) c = static_cast<uint16_t>(record.readInt16());
    elements_.push_back(std::move(e));
  }
  return !threadErrorPending();
}

// Creation options.

void BPAttributes::writeRecord(workIOFile& file, ObjRef& ref) {
  ref.clear();
  if (threadErrorPending()) return;
  // The two bytes have no reader in this class; the function registered for type 106 reads them.
  diskBuffer record(file, kBoxOptions, 2);
  record.writeByte(quantileMethod);
  record.writeByte(keepOutliers);
  (void)record.finish(ref, nullptr, 0);
}

void ByCreateOpt::writeRecord(workIOFile& file, ObjRef& ref) {
  ref.clear();
  if (threadErrorPending()) return;
  const int32_t f = std::min(factorCount(), kMaxFactors);
  // Each factor costs 24 bytes: name reference 18, flags 4, bin type and count 2. Two factors make
  // 53.
  diskBuffer record(file, kByOptions, 5 + 24 * f);
  record.writeByte(withinCount);
  record.writeByte(acrossCount);
  record.writeByte(static_cast<uint8_t>(elementFactors));
  record.writeByte(favourLegend);
  record.writeByte(static_cast<uint8_t>(seriesFactorPlace & 0xFF));
  for (int32_t i = 0; i < f; ++i) {
    ObjRef name;
    record.writeNestedString(name, names[i], recordtype::kString);
    record.writeInt32(static_cast<int32_t>(flags[i]));
  }
  // A second loop keeps the bins behind all names and flags, where a reader of files without bins
  // can simply stop.
  for (int32_t i = 0; i < f; ++i) {
    record.writeByte(binTypes[i]);
    record.writeByte(binCounts[i]);
  }
  (void)record.finish(ref, nullptr, 0);
}

// Resets the options first, so a refused record leaves them in their reset state.
bool ByCreateOpt::readRecord(diskBuffer& record) {
  if (threadErrorPending()) return false;
  reset();
  const uint8_t within = record.readByte();
  const uint8_t across = record.readByte();
  // Goes through int8 to recover the sign: -1 is written as 255 and comes back as -1.
  const auto element = static_cast<int8_t>(record.readByte());
  const uint8_t favour = record.readByte();
  const uint8_t place = record.readByte();
  if (threadErrorPending()) return false;
  // The record holds at most eight factors: more is damage, refused before
  // anything is stored.
  const int32_t f = within + across;
  if (f > kMaxFactors) {
    threadErrorSet(errorcode::kDamagedFile);
    return false;
  }
  withinCount = within;
  acrossCount = across;
  elementFactors = element;
  favourLegend = favour;
  seriesFactorPlace = place;
  for (int32_t i = 0; i < f; ++i) {
    names[i] = record.readString();
    flags[i] = static_cast<uint32_t>(record.readInt32());
  }
  // Files before version 800506 end after the flags; their bins keep the values set by reset.
  if (record.file().version() >= kBinsFrom) {
    for (int32_t i = 0; i < f; ++i) {
      binTypes[i] = record.readByte();
      binCounts[i] = record.readByte();
    }
  }
  return !threadErrorPending();
}

void StatGraphLayerList::writeRecord(workIOFile& file, ObjRef& ref) {
  ref.clear();
  if (threadErrorPending()) return;
  diskBuffer record(file, recordType(), 2 + 18 * count());
  record.writeInt16(shortOf(count()));
  for (int32_t i = 0; i < count() && !threadErrorPending(); ++i) {
    ObjRef member;
    // Members are written as nested objects, so each keeps its own type code and the factory can
    // rebuild the right class.
    record.writeNestedObject(member, at(i), false);
  }
  (void)record.finish(ref, nullptr, 0);
}

// Appends to whatever the list already holds; the registered readers call it on a new list.
bool StatGraphLayerList::readRecord(diskBuffer& record) {
  if (threadErrorPending()) return false;
  const int32_t k = record.readInt16();
  if (threadErrorPending()) return false;
  // Every member needs an 18-byte reference, so a count the record cannot hold is refused before
  // the first is followed.
  if (k < 0 || int64_t{record.position()} + int64_t{18} * k > record.declaredSize()) {
    threadErrorSet(errorcode::kDamagedFile);
    return false;
  }
  for (int32_t i = 0; i < k && !threadErrorPending(); ++i) {
    object* read = record.readNestedObject();
    // An object that is not a layer option is deleted and skipped, which can leave the list
    // shorter than k without an error.
    if (auto* options = dynamic_cast<StatGraphLayerOptions*>(read)) {
      append(std::unique_ptr<StatGraphLayerOptions>(options));
    } else {
      delete read;
    }
  }
  return !threadErrorPending();
}

}  // namespace tamrix
