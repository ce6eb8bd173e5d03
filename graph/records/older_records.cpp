// Graphs of files written by earlier versions: graph form 4 (records 46, 56
// and 69), the graph record 79 and the attribute set record 78 of files up
// to 800549, and the attribute helpers these conversions share with the
// option code: frame sizes and shapes, the date label rule, the graph value
// check, old type codes and the rescaling of a graph's units.

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <memory>

#include "data/series/fstring_array.h"
#include "graph/layers/bp_data.h"
#include "graph/layers/graph_layer.h"
#include "graph/model/gr_attributes.h"
#include "graph/model/gr_create_opt.h"
#include "graph/model/graph.h"
#include "graph/objects/gr_text_object.h"
#include "graph/records/graph_records.h"
#include "graph/records/record_refs.h"
#include "objects/sample_range.h"
#include "runtime/missing_value.h"
#include "runtime/records/disk_buffer.h"
#include "runtime/records/work_io_file.h"
#include "runtime/thread_error.h"
#include "runtime/type_codes.h"

namespace tamrix {
namespace {

using graphfont::readFontRecord;
using graphfont::readFontSetting;

constexpr int32_t kGraphicsOverflow = 822;
constexpr int32_t kAxisWithoutFont = 504;
constexpr int32_t kDamagedFile = 512;
constexpr int32_t kMaxOldStyles = 10000;

int32_t scaledLength(int32_t v, int32_t to, int32_t from) {
  return static_cast<int32_t>(std::lround(static_cast<double>(v) * to / from));
}

std::unique_ptr<GrCreateOpt> readOptionsRef(diskBuffer& record) {
  object* read = record.readNestedObject();
  if (auto* options = dynamic_cast<GrCreateOpt*>(read)) return std::unique_ptr<GrCreateOpt>(options);
  delete read;
  return nullptr;
}

// A fixed-width numeric text of a form 4 record; NA for an empty or
// unreadable one.
double readNumberText(diskBuffer& record, int32_t width) {
  std::string text(static_cast<size_t>(width), '\0');
  if (!record.readBytes(text.data(), width)) return NA;
  text.resize(std::strlen(text.c_str()));
  const char* start = text.c_str();
  char* end = nullptr;
  const double v = std::strtod(start, &end);
  return end == start ? NA : v;
}

uint16_t withBit(uint16_t word, uint16_t bit, bool on) {
  return static_cast<uint16_t>(on ? word | bit : word & ~bit);
}

}  // namespace

// Helpers.

GrTypePair legacyTypePair(int32_t oldCode) {
  switch (oldCode) {
    case 1: return {0x2010, 0};
    case 2: return {0x20, 0};
    case 3: return {0x2020, 0};
    case 4: return {0x1020, 0};
    case 5: return {0x20001, 0};
    case 6: return {0x10001, 0};
    case 7: return {0x80, 0};
    case 8: return {3, 0};
    case 9: return {0x30, 0};
    case 10: return {0x2030, 0};
    case 11: return {0x1030, 0};
    case 50: return {0x300000, 0};
    // A multiple graph keeps a drawable type word.
    case 99: return {0x10, 0x10};
    default: return {0x10, 0};
  }
}

GrTypePair convertOldTypeWord(uint32_t oldWord) {
  uint32_t type = oldWord & 0x7FFFFFFFu;
  uint32_t subKind = 0;
  if ((type & 0x0F) == 2) type = (type & ~0x02u) | 0x20000001u;
  if (((type >> 20) & 0xFF) == 1) {
    type &= ~0x100000u;
    subKind |= 0x10;
  }
  if ((oldWord & 0xF00000u) == 0x200000u) type |= 0x1000000u;
  if ((type & 0x100) != 0) type = (type & ~0x100u) | 0x60u;
  subKind |= oldWord >> 31;
  if (type == 0 && subKind == 0x10) type = 0x10;
  return {type, subKind};
}

void addKindBits(int32_t kind, GrTypePair& pair) {
  if (kind == 0) return;
  pair.type |= kind == 3 ? 0x300000u : kind == 6 ? 0x500000u : 0x1000000u;
}

int32_t checkGraphValue(double value) {
  if (isNA(value) || std::isnan(value)) return 0;
  if (std::fabs(value) > 1e37) {
    threadErrorSet(kGraphicsOverflow);
    return 0;
  }
  return 1;
}

int32_t convertedDateFormatEntry(int32_t group, int32_t entry) {
  static constexpr int8_t kTable[8][12] = {
      {0},
      {0, 1, 2, 3, 4, 0, 1, 2, 3, 4},
      {0, 2},
      {0, 1, 2, 5, 6, 7, 0, 1, 2, 5, 6, 7},
      {0, 1, 2, 3},
      {0, 1, 2, 4, 5, 6, 0, 1, 2, 4, 5, 6},
      {0, 1, 3, 4},
      {0, 1},
  };
  if (group < 1 || group > 8 || entry < 0 || entry > 11) return 0;
  return kTable[group - 1][entry] & 0x7F;
}

void GrAttributes::setFrameWidthInches(double inches) {
  if ((fixedMask & 0x02) != 0 || isNA(inches) || std::isnan(inches)) return;
  frameWidth = static_cast<int16_t>((std::clamp(inches, 0.25, 30.0) + 0.001) * 100);
}

void GrAttributes::setFrameHeightInches(double inches) {
  if ((fixedMask & 0x02) != 0 || isNA(inches) || std::isnan(inches)) return;
  frameHeight = static_cast<int16_t>((std::clamp(inches, 0.25, 30.0) + 0.001) * 100);
}

void GrAttributes::applyFrameShape(int32_t code) {
  if ((fixedMask & 0x02) != 0) return;
  static constexpr int16_t kShapes[5][2] = {{200, 800}, {200, 400}, {300, 400}, {300, 300}, {400, 300}};
  if (code < 0 || code > 4) return;
  const GrTypePair pair = types.empty() ? GrTypePair{} : types[0];
  // A plain XY graph of a variant, or a scatter, keeps its aspect free.
  const bool plainXY = (pair.type & 0xF0F000FFu) == 1 && ((pair.subKind & 0x0F) != 0 || (pair.type & 0x20000) != 0);
  bool aspect = !plainXY;
  frameHeight = kShapes[code][0];
  frameWidth = kShapes[code][1];
  if (plainXY && code == 3) {
    frameHeight = 300;
    frameWidth = 400;
    aspect = true;
  }
  frameFlags = static_cast<uint16_t>(aspect ? frameFlags | 0x02 : frameFlags & ~0x02);
}

void GrAttributes::setDateUnit(int32_t code) {
  dateLabelRule = (dateLabelRule & ~(uint64_t{0x0F} << 60)) | (uint64_t(code & 0x0F) << 60);
}

void GrAttributes::setDateFormatIndex(int32_t index) {
  dateLabelRule = (dateLabelRule & ~(uint64_t{0x0F} << 56)) | (uint64_t(index & 0x0F) << 56);
}

void GrTextObject::rescale(int32_t newScale) {
  const int32_t oldScale = unitScale();
  GraphObject::rescale(newScale);
  if (newScale != oldScale && oldScale != 0) boxWidth = scaledLength(boxWidth, newScale, oldScale);
}

void Graph::rescale(int32_t newScale) {
  for (int32_t i = 0; i < childCount(); ++i)
    if (GraphObject* child = childAt(i)) child->rescale(newScale);
  if (newScale == resolution || resolution == 0) return;
  if (attributes_) {
    for (int32_t a = 0; a < 3; ++a) {
      GrFontRef& f = attributes_->axes[a].labelFont;
      f.height = scaledLength(f.height, newScale, resolution);
    }
  }
  GraphObject::rescale(newScale);
  resolution = newScale;
}

// The attribute set of files up to 800549.

bool GrAttributes::readOlderRecord(diskBuffer& record) {
  const int32_t version = record.file().version();
  frameFlags = static_cast<uint16_t>(record.readInt16());
  frameHeight = record.readInt16();
  frameWidth = record.readInt16();
  frameStyle = record.readByte();
  frameLineWidth = record.readByte();
  marginX = record.readByte();
  marginY = record.readByte();
  for (uint32_t* c : {&backgroundColour, &plotFillColour, &frameColour, &gridColour})
    *c = static_cast<uint32_t>(record.readInt32());
  gridWidth = record.readByte();
  gridPattern = record.readByte();
  axisPosA = record.readByte();
  axisPosB = record.readByte();
  displayFlags = version > 800514 ? static_cast<uint16_t>(record.readInt16())
                                  : static_cast<uint16_t>(record.readByte() * 256);
  legendFlags = record.readByte();
  legendPosition = record.readByte();
  legendBox = record.readByte();
  legendOption = record.readByte();
  legendX = record.readInt16();
  legendY = record.readInt16();
  for (uint32_t* c : {&legendTextColour, &legendFillColour, &legendFrameColour})
    *c = static_cast<uint32_t>(record.readInt32());
  readFontSetting(record, legendFont);
  (void)record.readInt32();
  obsLabelOption = record.readByte();
  const int32_t step = record.readInt32();
  dateLabelStep = static_cast<uint16_t>(step == 0 ? 1 : step);
  const int32_t group = record.readByte();
  const int32_t entry = record.readByte();
  if (group > 8) {
    setDateUnit(10);
    setDateFormatIndex(entry);
  } else {
    setDateUnit(group);
    setDateFormatIndex(convertedDateFormatEntry(group, entry));
  }
  scaleFlags = static_cast<uint16_t>(record.readInt16() & ~0x40);
  (void)record.readInt16();
  (void)record.readBytes(obsLabelBlock, 16);
  (void)record.readBytes(obsLabelBlock + 16, 24);
  panelColour1 = static_cast<uint32_t>(record.readInt32());
  panelColour2 = static_cast<uint32_t>(record.readInt32());
  panelOption = record.readByte();
  panelLineWidth = record.readByte();
  for (uint32_t* c : {&panelColour3, &panelColour4, &panelColour5}) *c = static_cast<uint32_t>(record.readInt32());
  readFontSetting(record, panelFont);
  missingValueMode = record.readByte();
  layoutCode = record.readByte();
  const int64_t masks = record.readInt64();
  fixedMask = static_cast<uint32_t>(static_cast<uint64_t>(masks) & 0xFFFFFFFFu);
  fixedMask2 = static_cast<uint32_t>(static_cast<uint64_t>(masks) >> 32);
  for (GrAxisRecord& axis : axes) {
    axis.scaleKind = record.readByte();
    axis.rangeMode = record.readByte();
    axis.tickStyle = record.readByte();
    axis.scaleOption = record.readByte();
    axis.labelAngle[0] = axis.labelAngle[1] = record.readByte();
    axis.axisFlags = record.readByte();
    const double low = record.readDouble();
    const double high = record.readDouble();
    if (low != 1e200 || high != 1e200) {
      AxisScale& range = axis.ensureRange();
      range.presetLow = low;
      range.presetHigh = high;
    }
    axis.userMax = record.readDouble();
    axis.userMin = record.readDouble();
    axis.labelColour = static_cast<uint32_t>(record.readInt32());
    const std::unique_ptr<LogFont> font = readFontRecord(record);
    if (threadErrorPending()) return false;
    if (!font) {
      threadErrorSet(kAxisWithoutFont);
      return false;
    }
    internFont(axis.labelFont, *font);
  }
  const int32_t t = version > 800513 ? record.readInt16() : record.readByte();
  if (threadErrorPending()) return false;
  if (t < 0 || int64_t{record.position()} + int64_t{8} * t > record.declaredSize()) {
    threadErrorSet(kDamagedFile);
    return false;
  }
  if (t != 0) {
    types.assign(static_cast<size_t>(t), GrTypePair{});
    for (GrTypePair& pair : types) {
      const int64_t words = record.readInt64();
      pair.type = static_cast<uint32_t>(static_cast<uint64_t>(words) & 0xFFFFFFFFu);
      pair.subKind = static_cast<uint32_t>(static_cast<uint64_t>(words) >> 32);
    }
    typeCount = static_cast<int16_t>(t);
  }
  const int32_t s = record.readInt16();
  styleReserve = record.readInt16();
  if (threadErrorPending()) return false;
  if (s < 0 || s > kMaxOldStyles) {
    threadErrorSet(kDamagedFile);
    return false;
  }
  truncateLineStyles(0);
  ensureLineStyles(s);
  for (GrLineStyle* style = styles_.get(); style != nullptr && !threadErrorPending(); style = style->next.get()) {
    style->lineColour = static_cast<uint32_t>(record.readInt32());
    style->fillColour = static_cast<uint32_t>(record.readInt32());
    const uint8_t pattern = record.readByte();
    style->linePattern = static_cast<uint8_t>((pattern & 0x80) | ((pattern & 0x7F) % 11));
    style->symbol = record.readByte();
    style->lineWidth = record.readByte();
    style->fillGray = record.readByte();
    style->fillHatch = record.readByte();
    style->requestedAxis = record.readByte();
    if (version > 800490) style->legendFlags = record.readByte();
    style->legendText = record.readString();
    if (version > 800495) style->symbolSize = record.readByte();
  }
  createOptions_ = readOptionsRef(record);
  {
    object* nested = record.readNestedObject();
    if (auto* set = dynamic_cast<GrAttributes*>(nested)) {
      setNextOwned(set);
    } else {
      delete nested;
    }
  }
  if (version > 800491) {
    const int64_t words = record.readInt64();
    graphType = static_cast<uint32_t>(static_cast<uint64_t>(words) & 0xFFFFFFFFu);
    graphSubKind = static_cast<uint32_t>(static_cast<uint64_t>(words) >> 32);
  }
  if (version > 800493) readFontSetting(record, textFont);
  if (version > 800499) {
    byOptions_ = readOptionsRef(record);
    contraction = record.readByte();
    contractionQuantile = record.readInt16();
  } else {
    contraction = 18;
    contractionQuantile = 500;
  }
  if (version > 800504) {
    for (const int32_t i : {0, 1, 3, 4, 2}) boxColours[i] = static_cast<uint32_t>(record.readInt32());
    for (uint8_t* b : {&boxWidths[0], &boxWidths[1], &boxSymbols[0], &boxSymbols[1], &boxWidths[3], &boxWidths[4],
                       &boxWidths[2], &boxSymbols[3], &boxSymbols[4], &boxSymbols[2], &boxSizes[1], &boxSizes[2],
                       &boxSizes[0], &boxFlags})
      *b = record.readByte();
  }
  if (version > 800515) {
    for (GrAxisRecord& axis : axes) {
      axis.unitsCode = record.readByte();
      axis.labelFormat[0] = record.readByte();
      axis.labelFormat[1] = record.readByte();
    }
  }
  if (version > 800516) {
    for (GrLineStyle* style = styles_.get(); style != nullptr; style = style->next.get())
      style->stepMode = record.readByte();
  }
  if (version > 800517) {
    styleOption = static_cast<uint16_t>(record.readInt32());
    layoutCode = static_cast<uint16_t>(record.readInt16());
  }
  if ((axes[2].axisFlags & kAxisGridLines) != 0) gridOption = 1;
  if (!types.empty() && (types[0].subKind & 0x10) != 0) typeCount = 1;
  return !threadErrorPending();
}

// Attribute set form 4.

bool GrAttributes::readForm4(diskBuffer& record) {
  const int32_t version = record.file().version();
  (void)graphDefaultFont();
  const double heightInches = readNumberText(record, 6);
  const double widthInches = readNumberText(record, 6);
  setFrameHeightInches(heightInches);
  setFrameWidthInches(widthInches);
  const int32_t shape = record.readByte();
  frameStyle = record.readByte();
  marginX = record.readByte();
  legendFlags = record.readByte();
  frameFlags = withBit(frameFlags, 0x10, record.readByte() != 0);
  const bool stacked = record.readByte() != 0;
  for (const uint16_t bit : {uint16_t{0x100}, uint16_t{0x200}, uint16_t{0x2000}, uint16_t{0x400}})
    displayFlags = withBit(displayFlags, bit, record.readByte() != 0);
  axisPosA = record.readByte();
  axisPosB = record.readByte();
  frameFlags = withBit(frameFlags, 0x20, record.readByte() != 0);
  const uint8_t width = record.readByte();
  frameLineWidth = static_cast<uint8_t>(width > 0 ? width + 1 : 0);
  if (version < 800427) {
    (void)record.readByte();
    frameLineWidth = 3;
  }
  scaleFlags = withBit(scaleFlags, 0x20, record.readByte() != 0);
  if (version > 800421) scaleFlags = withBit(scaleFlags, 0x01, record.readByte() != 0);
  (void)record.readInt16();
  obsLabelOption = record.readByte();
  if (version > 800421) {
    scaleFlags = withBit(scaleFlags, 0x08, record.readByte() != 0);
    setObsTickMode(record.readByte() != 0 ? 1 : 0);
  }
  (void)record.readBytes(obsLabelBlock, 16);
  const double step = readNumberText(record, 16);
  dateLabelStep = static_cast<uint16_t>(isNA(step) || step < 1 ? 1 : std::min(step, 65535.0));
  legendPosition = record.readByte();
  legendBox = record.readByte();
  const uint8_t column = record.readByte();
  legendOption = static_cast<uint8_t>(column >= '1' && column <= '5' ? column - '0' : 0);
  (void)record.readByte();
  const double lx = readNumberText(record, 8);
  const double ly = readNumberText(record, 8);
  legendX = static_cast<int16_t>(isNA(lx) ? 0 : std::floor(lx * 100));
  legendY = static_cast<int16_t>(isNA(ly) ? 0 : std::floor(ly * 100));
  readFontSetting(record, legendFont);
  const int32_t kind = record.readInt16();
  const int32_t stepMode = record.readInt16();
  const auto oldWord = static_cast<uint32_t>(record.readInt32());
  const bool multiple = record.readByte() != 0;
  if (threadErrorPending()) return false;
  GrTypePair pair = convertOldTypeWord(oldWord);
  if (stacked) pair.type |= 0x2000;
  addKindBits(kind, pair);
  if (multiple) pair.subKind |= 0x10;
  types.assign(1, pair);
  typeCount = 1;
  applyFrameShape(shape);
  for (int32_t a = 0; a < 3 && !threadErrorPending(); ++a) {
    GrAxisRecord& axis = axes[a];
    axis.scaleKind = record.readByte();
    axis.rangeMode = record.readByte();
    axis.tickStyle = record.readByte();
    uint8_t flags = 0;
    for (const uint8_t bit : {kAxisLabelsHidden, uint8_t{0x02}, kAxisGridLines, kAxisInverted})
      if (record.readByte() != 0) flags |= bit;
    axis.axisFlags = flags;
    const double low = record.readDouble();
    const double high = record.readDouble();
    if (low != 1e200 || high != 1e200) {
      AxisScale& range = axis.ensureRange();
      range.presetLow = low;
      range.presetHigh = high;
    }
    const std::unique_ptr<LogFont> font = readFontRecord(record);
    if (threadErrorPending()) return false;
    if (!font) {
      threadErrorSet(kAxisWithoutFont);
      return false;
    }
    internFont(axis.labelFont, *font);
    axis.userMax = readNumberText(record, 16);
    axis.userMin = readNumberText(record, 16);
  }
  const int32_t s = record.readInt16();
  (void)record.readByte();
  if (threadErrorPending()) return false;
  if (s < 0 || s > kMaxOldStyles) {
    threadErrorSet(kDamagedFile);
    return false;
  }
  truncateLineStyles(0);
  ensureLineStyles(s);
  for (GrLineStyle* style = styles_.get(); style != nullptr && !threadErrorPending(); style = style->next.get()) {
    style->lineColour = static_cast<uint32_t>(record.readInt32());
    style->fillColour = static_cast<uint32_t>(record.readInt32());
    const uint8_t pattern = record.readByte();
    style->linePattern = static_cast<uint8_t>((pattern & 0x80) | ((pattern & 0x7F) % 11));
    style->symbol = record.readByte();
    int32_t code = record.readByte();
    // Width codes moved up by two before 800424, and by one for every drawn width.
    if (version < 800424) code += 2;
    if (code > 0) code += 1;
    style->lineWidth = static_cast<uint8_t>(std::min(code, 15));
    style->fillGray = record.readByte();
    style->fillHatch = record.readByte();
    style->requestedAxis = record.readByte();
    style->legendText = record.readString();
  }
  if (stepMode == 2 || stepMode == 3) {
    types[0].type |= 0x4000;
    for (GrLineStyle* style = styles_.get(); style != nullptr; style = style->next.get())
      style->stepMode = static_cast<uint8_t>(stepMode == 2 ? 17 : 18);
  }
  {
    object* nested = record.readNestedObject();
    if (auto* set = dynamic_cast<GrAttributes*>(nested)) {
      setNextOwned(set);
    } else {
      delete nested;
    }
  }
  if (version >= 800454) {
    displayFlags = withBit(displayFlags, 0x800, record.readByte() != 0);
    displayFlags = withBit(displayFlags, 0x1000, record.readByte() != 0);
    const uint8_t mode = record.readByte();
    missingValueMode = mode == 3 ? 0 : mode;
  } else {
    displayFlags = static_cast<uint16_t>(displayFlags | 0x1800);
    missingValueMode = 4;
  }
  if (version > 800465) {
    const int32_t group = record.readByte();
    const int32_t entry = record.readByte();
    (void)record.readBytes(obsLabelBlock + 16, 24);
    dateLabelRule = 0xFF0000;
    if (group > 8) {
      setDateUnit(10);
      setDateFormatIndex(entry);
    } else {
      setDateUnit(group);
      setDateFormatIndex(convertedDateFormatEntry(group, entry));
    }
  } else {
    dateLabelRule = 0;
  }
  if (version > 800471) {
    (void)record.readByte();
    (void)record.readInt16();
    (void)record.readInt16();
    createOptions_ = readOptionsRef(record);
  }
  if (version > 800480) {
    for (uint32_t* c : {&backgroundColour, &plotFillColour, &frameColour, &gridColour, &legendTextColour,
                        &legendFillColour, &legendFrameColour, &axes[0].labelColour, &axes[1].labelColour,
                        &axes[2].labelColour})
      *c = static_cast<uint32_t>(record.readInt32());
    const uint8_t grid = record.readByte();
    gridWidth = static_cast<uint8_t>(grid > 0 ? grid + 1 : 0);
    gridPattern = record.readByte();
  }
  if (version >= 800482) {
    marginX = record.readByte();
    marginY = record.readByte();
  } else {
    marginX = static_cast<uint8_t>(marginX * 2);
    marginY = 0;
  }
  if (version > 800482) {
    panelColour1 = static_cast<uint32_t>(record.readInt32());
    panelColour2 = static_cast<uint32_t>(record.readInt32());
    panelOption = record.readByte();
    const uint8_t panelWidth = record.readByte();
    panelLineWidth = static_cast<uint8_t>(panelWidth > 0 ? panelWidth + 1 : 0);
    for (uint32_t* c : {&panelColour3, &panelColour4, &panelColour5})
      *c = static_cast<uint32_t>(record.readInt32());
    readFontSetting(record, panelFont);
    if (version > 800483) layoutCode = record.readByte();
    if (version > 800486) {
      fixedMask2 = static_cast<uint32_t>(record.readInt32());
      frameFlags = static_cast<uint16_t>(record.readInt32());
      const int64_t words = record.readInt64();
      types[0].type = static_cast<uint32_t>(static_cast<uint64_t>(words) & 0xFFFFFFFFu);
      types[0].subKind = static_cast<uint32_t>(static_cast<uint64_t>(words) >> 32);
    }
  }
  normaliseFrameSize();
  return !threadErrorPending();
}

// The graph record of files up to 800549, after its object block.

bool Graph::readOlderFields(diskBuffer& record) {
  const int32_t version = record.file().version();
  {
    object* read = record.readNestedObject();
    if (auto* set = dynamic_cast<GrAttributes*>(read)) {
      detachNestedAttributes();
      attributes_.reset(set);
    } else {
      delete read;
    }
  }
  if (threadErrorPending()) return false;
  std::unique_ptr<vsample> own = readSampleRef(record);
  secondSample = readSampleRef(record);
  resolution = record.readInt16();
  memberIndex = record.readInt16();
  elementTotal = record.readInt16();
  drawnTotal = record.readInt16();
  lineStyleTotal = record.readInt16();
  fillStyleTotal = record.readInt16();
  const bool ownsSample = record.readByte() != 0;
  float values[4] = {};
  for (float& v : values) v = record.readFloat();
  scaleLow = values[0];
  scaleHigh = values[1];
  columns = static_cast<int16_t>(values[0]);
  hSpace = static_cast<int16_t>(values[1] * 100);
  vSpace = static_cast<int16_t>(values[2] * 100);
  if (version > 800497) {
    columns = record.readInt16();
    hSpace = record.readInt16();
    vSpace = record.readInt16();
    blockSize = record.readInt16();
  } else {
    (void)record.readFloat();
    (void)record.readFloat();
  }
  const int32_t m = record.readInt16();
  if (threadErrorPending()) return false;
  if (m < 0 || int64_t{record.position()} + int64_t{18} * m > record.declaredSize()) {
    threadErrorSet(kDamagedFile);
    return false;
  }
  layers_.clear();
  for (int32_t i = 0; i < m && !threadErrorPending(); ++i) {
    const ObjRef ref = record.readObjectRef();
    diskBuffer layerRecord(record.file());
    layerRecord.openRecord(ref);
    if (threadErrorPending()) break;
    std::unique_ptr<GraphLayer> layer = GraphLayer::readLayerRecord(layerRecord, this);
    if (!layer) break;
    layers_.push_back(std::move(layer));
  }
  if (version > 800489) obsLabels = readLabelsRef(record);
  if (version > 800500) {
    const ObjRef groups = record.readObjectRef();
    if (groups.type == recordtype::kObsGroupLabels && !threadErrorPending()) {
      diskBuffer labels(record.file());
      labels.openRecord(groups);
      auto read = std::make_unique<ObsGrpLabel>();
      if (!threadErrorPending() && read->readRecord(labels)) groupLabels = std::move(read);
    }
  }
  if (threadErrorPending()) return false;
  for (auto& layer : layers_) layer->rebindGraph(this);
  if (ownsSample && own) {
    ownedSample_ = std::move(own);
    sample_ = ownedSample_.get();
  } else {
    sample_ = layers_.empty() ? nullptr : layers_.front()->sample();
  }
  return true;
}

// Graph form 4.

bool Graph::readForm4(diskBuffer& record) {
  if (!readBlock(record, false)) return false;
  workIOFile& file = record.file();
  bool hadAttributes = false;
  {
    object* read = record.readNestedObject();
    if (auto* set = dynamic_cast<GrAttributes*>(read)) {
      detachNestedAttributes();
      attributes_.reset(set);
      hadAttributes = true;
    } else {
      delete read;
    }
  }
  if (threadErrorPending()) return false;
  std::unique_ptr<vsample> range = readSampleRef(record);
  resolution = record.readInt16();
  const int32_t n = record.readInt16();
  const int32_t drawn = record.readInt16();
  const int32_t observations = record.readInt32();
  float values[3] = {};
  for (float& v : values) v = record.readFloat();
  for (int i = 0; i < 3; ++i) (void)record.readFloat();
  if (threadErrorPending()) return false;
  if (n < 0 || n > 32000) {
    threadErrorSet(kDamagedFile);
    return false;
  }
  scaleLow = values[0];
  scaleHigh = values[1];
  columns = static_cast<int16_t>(values[0]);
  hSpace = static_cast<int16_t>(values[1] * 100);
  vSpace = static_cast<int16_t>(values[2] * 100);
  const GrTypePair pair = attributes_ && !attributes_->types.empty() ? attributes_->types[0] : GrTypePair{};
  const GrTypePair kept = pair;
  GraphLayer* layer = addLayer(pair.type, pair.subKind, 32000);
  if (attributes_ && !attributes_->types.empty()) attributes_->types[0] = kept;
  if (range) layer->setSample(std::move(range));
  if (auto* boxes = dynamic_cast<BPGraphLayer*>(layer)) {
    if (!boxes->readOwnFields(record)) return false;
    const int32_t count = boxes->boxData().count();
    layer->elementCount = 1;
    layer->obsCount = count;
    layer->setSample(std::make_unique<vsample>(count));
    layer->obsCount = count;
  } else {
    layer->elementCount = n;
    layer->drawnCount = drawn;
    layer->rebindGraph(this);
    layer->obsCount = observations;
    for (int32_t i = 0; i < n && !threadErrorPending(); ++i) {
      const ObjRef ref = record.readObjectRef();
      if (threadErrorPending() || ref.type != 48) continue;
      diskBuffer data(file);
      data.openRecord(ref);
      if (!threadErrorPending()) (void)layer->element(i)->readRecord(data);
    }
  }
  if (threadErrorPending()) return false;
  countLayerElements();
  if (!hadAttributes || isMultiple()) layers_.clear();
  if (parentGraph() == nullptr) (void)buildMemberChain(nullptr);
  markRelayout();
  return true;
}

}  // namespace tamrix
