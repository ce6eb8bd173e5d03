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

#include <map>
#include <vector>
#include "data/series/fstring_array.h"
#include "graph/model/bp_data.h"
#include "graph/model/gr_attributes.h"
#include "graph/model/gr_create_opt.h"
#include "graph/model/graph.h"
#include "graph/model/graph_layer.h"
#include "graph/model/short_field.h"
#include "graph/objects/draw_obj.h"
#include "graph/objects/gr_text_object.h"
#include "graph/objects/legend.h"
#include "graph/records/graph_records.h"
#include "graph/records/older_forms.h"
#include "graph/records/record_refs.h"
#include "objects/sample_range.h"
#include "runtime/error_codes.h"
#include "runtime/missing_value.h"
#include "runtime/number_scan.h"
#include "runtime/records/disk_buffer.h"
#include "runtime/records/work_io_file.h"
#include "runtime/thread_error.h"
#include "runtime/type_codes.h"

namespace tamrix {
namespace {

using graphfont::readFontRecord;
using graphfont::readFontSetting;

// The error set when the font record of an axis has zero height; both attribute set readers treat
// this as a failed read.
constexpr int32_t kAxisWithoutFont = 504;
// The style count is a 16-bit word and could reach 32767. This limit is tested before the list of
// styles is made.
constexpr int32_t kMaxOldStyles = 10000;

// Rounds to the nearest unit: 100 units at 72 become 417 at 300, since the exact value is 416.67.
// The division needs a nonzero from, which both rescale methods make sure of. The product is a
// double, so it cannot overflow 32 bits.
int32_t scaledLength(int32_t v, int32_t to, int32_t from) {
  return static_cast<int32_t>(std::lround(static_cast<double>(v) * to / from));
}

// The nested object may be of any class. One that is not a set of options is deleted here, since
// the caller gets null and could not free it.
std::unique_ptr<GrCreateOpt> readOptionsRef(diskBuffer& record) {
  object* read = record.readNestedObject();
  if (auto* options = dynamic_cast<GrCreateOpt*>(read)) return std::unique_ptr<GrCreateOpt>(options);
  delete read;
  return nullptr;
}

// A fixed-width numeric text of a form 4 record; NA for an empty or
// unreadable one.
double readNumberText(diskBuffer& record, int32_t width) {
  // A number may fill the whole field with no NUL after it. The string supplies its own
  // terminator, so strlen stops at the field's edge at the latest, and resize drops what follows
  // an earlier NUL.
  std::string text(static_cast<size_t>(width), '\0');
  if (!record.readBytes(text.data(), width)) return NA;
  text.resize(std::strlen(text.c_str()));
  const char* start = text.c_str();
  const char* end = nullptr;
  const double v = scanCNumber(start, &end);
  return end == start ? NA : v;
}

// Clears the bit as well as setting it, so a zero in the file also overrides a default that had
// the bit on.
uint16_t withBit(uint16_t word, uint16_t bit, bool on) {
  return static_cast<uint16_t>(on ? word | bit : word & ~bit);
}

}  // namespace

// Helpers.

GrTypePair legacyTypePair(int32_t oldCode) {
  // Maps the type code of a form 3 graph to the present type word. Codes 1, 3 and 10 carry the bit
  // 0x2000, the same one applyLegacySettings adds for a stacked graph: code 3 is 0x2020, which is
  // code 2 with that bit. Unknown codes become 0x10.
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
    case 99: return {0x10, grsubkind::kMultiple};
    default: return {0x10, 0};
  }
}

// Rewrites a form 4 type word step by step. The top bit moves to the lowest bit of the sub-kind,
// so 0x80000002 becomes type 0x20000001 with sub-kind 1. The steps change the type in turn, so
// their order matters.
GrTypePair convertOldTypeWord(uint32_t oldWord) {
  uint32_t type = oldWord & 0x7FFFFFFFu;
  uint32_t subKind = 0;
  if ((type & 0x0F) == 2) type = (type & ~0x02u) | 0x20000001u;
  // The whole field of eight bits must equal 1. The word 0x100000 is a multiple graph: the bit is
  // taken out, the type becomes 0, and the last test gives it the drawable type 0x10.
  if (((type >> 20) & 0xFF) == 1) {
    type &= ~0x100000u;
    subKind |= grsubkind::kMultiple;
  }
  // Tests the original word, so the changes made above have no influence here. The field itself
  // stays: 0x200000 becomes 0x1200000.
  if ((oldWord & 0xF00000u) == 0x200000u) type |= 0x1000000u;
  if ((type & 0x100) != 0) type = (type & ~0x100u) | 0x60u;
  subKind |= oldWord >> 31;
  if (type == 0 && subKind == grsubkind::kMultiple) type = 0x10;
  return {type, subKind};
}

// Kind 0 adds nothing, 3 and 6 have their own bits, and the rest share 0x1000000. The bits are
// added to the type, so those already present stay.
void addKindBits(int32_t kind, GrTypePair& pair) {
  if (kind == 0) return;
  pair.type |= kind == 3 ? 0x300000u : kind == 6 ? 0x500000u : 0x1000000u;
}

// Returns 1 for a value that can be drawn. A missing value gives 0 with no error, while one beyond
// 1e37, infinity included, gives 0 and sets the overflow error. A caller that only wants the
// answer must clear that error, as applyLegacySettings does.
int32_t checkGraphValue(double value) {
  if (isNA(value) || std::isnan(value)) return 0;
  if (std::fabs(value) > 1e37) {
    threadErrorSet(errorcode::kGraphicsOverflow);
    return 0;
  }
  return 1;
}

// Rows are the old groups 1 to 8 and columns the old entries; entries beyond a short row are 0.
// Group 4 with entry 3 gives 5. Numbers outside the table also give 0, so a damaged byte cannot
// index past it.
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

// Frame sizes are kept in hundredths of an inch, here 25 to 3000. The added 0.001 keeps the cast
// from losing a unit: 0.29 * 100 is slightly below 29 in binary and would be cut to 28. Bit 0x02
// of fixedMask locks the size, and a missing value leaves it unchanged.
void GrAttributes::setFrameWidthInches(double inches) {
  if ((fixedMask & 0x02) != 0 || isNA(inches) || std::isnan(inches)) return;
  frameWidth = static_cast<int16_t>((std::clamp(inches, 0.25, 30.0) + 0.001) * 100);
}

void GrAttributes::setFrameHeightInches(double inches) {
  if ((fixedMask & 0x02) != 0 || isNA(inches) || std::isnan(inches)) return;
  frameHeight = static_cast<int16_t>((std::clamp(inches, 0.25, 30.0) + 0.001) * 100);
}

// Sets height and width from a table of five shapes; code 0 is 200 high and 800 wide. Another code
// changes nothing, so a size set in inches before stays. The first type pair is consulted, so
// types must be filled before the call.
void GrAttributes::applyFrameShape(int32_t code) {
  if ((fixedMask & 0x02) != 0) return;
  static constexpr int16_t kShapes[5][2] = {{200, 800}, {200, 400}, {300, 400}, {300, 300}, {400, 300}};
  if (code < 0 || code > 4) return;
  const GrTypePair pair = types.empty() ? GrTypePair{} : types[0];
  // A plain XY graph of a variant, or a scatter, keeps its aspect free.
  const bool plainXY = (pair.type & 0xF0F000FFu) == 1 &&
                       ((pair.subKind & grsubkind::kVariant) != 0 || (pair.type & 0x20000) != 0);
  bool aspect = !plainXY;
  frameHeight = kShapes[code][0];
  frameWidth = kShapes[code][1];
  // Shape 3 is square for other graphs. For a plain XY graph it becomes 300 by 400 and, unlike its
  // other shapes, turns the aspect bit on.
  if (plainXY && code == 3) {
    frameHeight = 300;
    frameWidth = 400;
    aspect = true;
  }
  frameFlags = static_cast<uint16_t>(aspect ? frameFlags | 0x02 : frameFlags & ~0x02);
}

// The unit takes the top four bits of the rule and the format index the four below them. Each
// setter replaces just its own bits, so they can be called in either order, but a new value for
// the whole rule must be assigned before both.
void GrAttributes::setDateUnit(int32_t code) {
  dateLabelRule = (dateLabelRule & ~(uint64_t{0x0F} << 60)) | (uint64_t(code & 0x0F) << 60);
}

void GrAttributes::setDateFormatIndex(int32_t index) {
  dateLabelRule = (dateLabelRule & ~(uint64_t{0x0F} << 56)) | (uint64_t(index & 0x0F) << 56);
}

void GrTextObject::rescale(int32_t newScale) {
  // Taken before the base call, so that a change of scale made there cannot alter the ratio used
  // for the box width.
  const int32_t oldScale = unitScale();
  GraphObject::rescale(newScale);
  if (newScale != oldScale && oldScale != 0) boxWidth = scaledLength(boxWidth, newScale, oldScale);
}

void Graph::rescale(int32_t newScale) {
  // Children are rescaled even when this graph already has the new scale, since a nested graph can
  // have another resolution.
  for (int32_t i = 0; i < childCount(); ++i)
    if (GraphObject* child = childAt(i)) child->rescale(newScale);
  // A zero resolution gives no ratio to convert by and would be a division by zero.
  if (newScale == resolution || resolution == 0) return;
  if (attributes_) {
    // Of the fonts in the attribute set, just the three axis label fonts are scaled here. A legend
    // font has to be converted by its caller, as readForm3 does.
    for (int32_t a = 0; a < 3; ++a) {
      GrFontRef& f = attributes_->axes[a].labelFont;
      f.height = scaledLength(f.height, newScale, resolution);
    }
  }
  GraphObject::rescale(newScale);
  // Set last, because the conversions above divide by the old resolution.
  resolution = newScale;
}

// The attribute set of files up to 800549.

bool GrAttributes::readOlderRecord(diskBuffer& record) {
  // The reads follow the file's layout with no markers between fields, so each must take exactly
  // its stored size and stay in place, even where the value is dropped. Fields added by later
  // versions sit behind version tests.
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
  // Older files store one byte, which becomes the upper half of the word: 0x03 turns into 0x0300.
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
  // A step of zero would select no labels to advance by, so it becomes 1.
  dateLabelStep = static_cast<uint16_t>(step == 0 ? 1 : step);
  const int32_t group = record.readByte();
  const int32_t entry = record.readByte();
  // A group above 8 is outside the conversion table: it is stored as unit 10 and its entry is kept
  // as it is. Groups up to 8 go through the table, so group 4 with entry 3 becomes unit 4 with
  // index 5.
  if (group > 8) {
    setDateUnit(10);
    setDateFormatIndex(entry);
  } else {
    setDateUnit(group);
    setDateFormatIndex(convertedDateFormatEntry(group, entry));
  }
  // Bit 0x40 is dropped from the stored word and the others are kept.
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
  // Two 32-bit masks travel in one 64-bit word, the first in the lower half. The type pairs and
  // the graph type below are split in the same way. The cast to unsigned keeps the sign bit from
  // spreading in the shift.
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
    // The pair 1e200, 1e200 stands for an axis without a preset range. ensureRange is then not
    // called, so no preset is stored; one ordinary value is enough to store both.
    if (low != 1e200 || high != 1e200) {
      AxisScale& range = axis.ensureRange();
      range.presetLow = low;
      range.presetHigh = high;
    }
    axis.userMax = record.readDouble();
    axis.userMin = record.readDouble();
    axis.labelColour = static_cast<uint32_t>(record.readInt32());
    const std::unique_ptr<LogFont> font = readFontRecord(record);
    // Tested before the null font, because readFontRecord also returns null after a read error,
    // and that error must not be replaced by kAxisWithoutFont.
    if (threadErrorPending()) return false;
    if (!font) {
      threadErrorSet(kAxisWithoutFont);
      return false;
    }
    internFont(axis.labelFont, *font);
  }
  const int32_t t = version > 800513 ? record.readInt16() : record.readByte();
  if (threadErrorPending()) return false;
  // Each type pair takes eight bytes, so ten pairs need 80 bytes left in the record. The test runs
  // before the vector is sized from the count.
  if (t < 0 || int64_t{record.position()} + int64_t{8} * t > record.declaredSize()) {
    threadErrorSet(errorcode::kDamagedFile);
    return false;
  }
  // A count of zero leaves the types and their count as they were before the read.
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
    threadErrorSet(errorcode::kDamagedFile);
    return false;
  }
  // The list is emptied and then built again with s styles, so the loop below reads one stored
  // style for each node. Styles left from before would keep old values.
  truncateLineStyles(0);
  ensureLineStyles(s);
  for (GrLineStyle* style = styles_.get(); style != nullptr && !threadErrorPending(); style = style->next.get()) {
    style->lineColour = static_cast<uint32_t>(record.readInt32());
    style->fillColour = static_cast<uint32_t>(record.readInt32());
    const uint8_t pattern = record.readByte();
    // The top bit is kept apart and the rest is brought into 0 to 10. Stored 0x8C has the number
    // 12, which becomes 1, so the result is 0x81.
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
    // The nested set becomes the next one in a chain owned by this set. An object of another class
    // is deleted, as there is nobody else to free it.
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
    // Defaults for files without these fields; form 3 graphs get the same two values.
    contraction = 18;
    contractionQuantile = 500;
  }
  if (version > 800504) {
    // The boxes are stored in the order 0, 1, 3, 4, 2. The bytes after them follow an order of
    // their own, so neither list can be sorted by index.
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
  // The step modes were added at the end of the record, not within each style, so the list is
  // walked a second time. The order and number of styles must be unchanged since the first walk.
  if (version > 800516) {
    for (GrLineStyle* style = styles_.get(); style != nullptr; style = style->next.get())
      style->stepMode = record.readByte();
  }
  // Replaces the one-byte layout code read earlier with the full word.
  if (version > 800517) {
    styleOption = static_cast<uint16_t>(record.readInt32());
    layoutCode = static_cast<uint16_t>(record.readInt16());
  }
  if ((axes[2].axisFlags & kAxisGridLines) != 0) gridOption = 1;
  // A multiple graph counts one type, even where more pairs were stored; the pairs themselves stay
  // in the vector.
  if (!types.empty() && (types[0].subKind & grsubkind::kMultiple) != 0) typeCount = 1;
  return !threadErrorPending();
}

// Attribute set form 4.

bool GrAttributes::readForm4(diskBuffer& record) {
  // Form 4 keeps many settings as one byte or as fixed-width text, and this reader turns them into
  // the present flag words and numbers. Newer form 4 files add wider versions of some fields at
  // the end, which replace values converted earlier, so the order of the assignments matters as
  // much as that of the reads.
  const int32_t version = record.file().version();
  (void)graphDefaultFont();
  const double heightInches = readNumberText(record, 6);
  const double widthInches = readNumberText(record, 6);
  setFrameHeightInches(heightInches);
  setFrameWidthInches(widthInches);
  // Kept until the type pair is known, because applyFrameShape depends on it.
  const int32_t shape = record.readByte();
  frameStyle = record.readByte();
  marginX = record.readByte();
  legendFlags = record.readByte();
  frameFlags = withBit(frameFlags, 0x10, record.readByte() != 0);
  const bool stacked = record.readByte() != 0;
  // One byte for each flag; the list gives the bits in file order, which is not their numeric
  // order.
  for (const uint16_t bit : {uint16_t{0x100}, uint16_t{0x200}, uint16_t{0x2000}, uint16_t{0x400}})
    displayFlags = withBit(displayFlags, bit, record.readByte() != 0);
  axisPosA = record.readByte();
  axisPosB = record.readByte();
  frameFlags = withBit(frameFlags, 0x20, record.readByte() != 0);
  const uint8_t width = record.readByte();
  // Stored widths count from 1 for the thinnest line, and the present code is one higher: 1
  // becomes 2, while 0 stays 0. Files before 800427 have one byte more and get width 3 in any
  // case.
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
  // The missing and low cases are taken out and the top is held at 65535 before the cast, since a
  // value outside 16 bits has no defined conversion from double.
  dateLabelStep = static_cast<uint16_t>(isNA(step) || step < 1 ? 1 : std::min(step, 65535.0));
  legendPosition = record.readByte();
  legendBox = record.readByte();
  // The option is stored as a character: '3' gives 3, and one outside '1' to '5' gives 0.
  const uint8_t column = record.readByte();
  legendOption = static_cast<uint8_t>(column >= '1' && column <= '5' ? column - '0' : 0);
  (void)record.readByte();
  const double lx = readNumberText(record, 8);
  const double ly = readNumberText(record, 8);
  // Positions become whole hundredths, rounded down: 1.5 gives 150. A missing text gives 0.
  legendX = isNA(lx) ? 0 : shortOf(std::floor(lx * 100));
  legendY = isNA(ly) ? 0 : shortOf(std::floor(ly * 100));
  readFontSetting(record, legendFont);
  const int32_t kind = record.readInt16();
  const int32_t stepMode = record.readInt16();
  const auto oldWord = static_cast<uint32_t>(record.readInt32());
  const bool multiple = record.readByte() != 0;
  if (threadErrorPending()) return false;
  // The pair is built in steps: the old word is converted, then the stacked, kind and multiple
  // bits are added. Conversion must come first, as it would otherwise reinterpret the added bits.
  GrTypePair pair = convertOldTypeWord(oldWord);
  if (stacked) pair.type |= 0x2000;
  addKindBits(kind, pair);
  if (multiple) pair.subKind |= grsubkind::kMultiple;
  types.assign(1, pair);
  typeCount = 1;
  // Overrides the inch sizes read at the start when the code is a known shape and the size is not
  // locked. It needs the type pair stored just above.
  applyFrameShape(shape);
  for (int32_t a = 0; a < 3 && !threadErrorPending(); ++a) {
    GrAxisRecord& axis = axes[a];
    axis.scaleKind = record.readByte();
    axis.rangeMode = record.readByte();
    axis.tickStyle = record.readByte();
    uint8_t flags = 0;
    // Four stored bytes become four bits of one word, in the order of the list. The word starts at
    // zero, so flags from before the read do not remain.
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
    // In this form the limits are texts and come after the font; the later attribute set has them
    // as doubles before it.
    axis.userMax = readNumberText(record, 16);
    axis.userMin = readNumberText(record, 16);
  }
  const int32_t s = record.readInt16();
  (void)record.readByte();
  if (threadErrorPending()) return false;
  if (s < 0 || s > kMaxOldStyles) {
    threadErrorSet(errorcode::kDamagedFile);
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
    // In files from 800424 on, 0 stays 0 and 3 becomes 4. In earlier ones 0 becomes 2 and then 3,
    // so no width from those files stays 0. The code is an int so that the additions cannot wrap a
    // byte before the limit of 15 is applied.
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
  // The old mode belonged to the whole graph. It becomes a type bit and a step mode in each style,
  // 17 for mode 2 and 18 for mode 3, which needs the style list to be complete.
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
  // Stored mode 3 becomes 0 and the others are kept. Files from before these bytes get both
  // display bits and mode 4.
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
    // Assigned before the two setters, which change only the top eight bits. Group 4 with entry 3
    // gives 0x4500000000FF0000; assigned afterwards, it would wipe out the unit and the index.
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
    // The grid and panel widths are raised like the frame width: a nonzero code goes up by one and
    // zero stays.
    const uint8_t grid = record.readByte();
    gridWidth = static_cast<uint8_t>(grid > 0 ? grid + 1 : 0);
    gridPattern = record.readByte();
  }
  // Newer files store both margins here, and they replace the value read near the start. In older
  // ones that value is doubled, so 1 becomes 2, and the second margin is 0.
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
    // These files also store the frame flags and the type pair in their present form. They replace
    // everything converted from the old bytes, the aspect bit set by applyFrameShape included.
    if (version > 800486) {
      fixedMask2 = static_cast<uint32_t>(record.readInt32());
      frameFlags = static_cast<uint16_t>(record.readInt32());
      const int64_t words = record.readInt64();
      types[0].type = static_cast<uint32_t>(static_cast<uint64_t>(words) & 0xFFFFFFFFu);
      types[0].subKind = static_cast<uint32_t>(static_cast<uint64_t>(words) >> 32);
    }
  }
  // Comes last because the size, the flags and the type can all still change up to this point.
  normaliseFrameSize();
  return !threadErrorPending();
}

// Graph form 3.

namespace {

// The legacy settings block (record 24) of a form 3 graph.
struct LegacyGraphSettings {
  // A word of single switches, tested by number through optionBit.
  uint32_t option = 0;
  std::string rangeTexts[4];  // axis 0 maximum, minimum; axis 1 maximum, minimum
  int32_t rangeMode = 0;
  int32_t oldType = 0;
  int32_t stacked = 0;
  int32_t tickA = 0;
  int32_t tickB = 0;
  int32_t referenceLine = 0;
  int32_t axisRange = 0;
  // Palette numbers for ten series; applyLegacySettings uses them again from the start for further
  // series.
  int32_t colours[10] = {};
  int32_t stepMode = 0;
  // Counts series from 1. The value -1 stays in files without the field and means that no series
  // is treated specially.
  int32_t firstSymbolSeries = -1;
};

// Fills the settings in file order. Files up to 800013 end before the step mode and the first
// symbol series, which then keep their initial values.
bool readLegacySettings(diskBuffer& record, LegacyGraphSettings& s) {
  s.option = static_cast<uint32_t>(record.readInt32());
  for (std::string& text : s.rangeTexts) {
    // The stored text has 16 bytes and may fill them all; the extra zero byte ends it.
    char buffer[17] = {};
    (void)record.readBytes(buffer, 16);
    text = buffer;
  }
  s.rangeMode = record.readInt16();
  s.oldType = record.readInt16();
  s.stacked = record.readInt16();
  for (int i = 0; i < 4; ++i) (void)record.readInt16();
  (void)record.readInt16();
  s.tickA = record.readInt16();
  s.tickB = record.readInt16();
  s.referenceLine = record.readInt16();
  s.axisRange = record.readInt16();
  for (int32_t& c : s.colours) c = record.readInt16();
  if (record.file().version() > 800013) {
    s.stepMode = record.readInt16();
    s.firstSymbolSeries = record.readInt16();
  }
  return !threadErrorPending();
}

// What an old legend record held beyond its object part.
struct LegacyLegendBlock {
  // Set when the fields were read from a legend record.
  bool present = false;
  int32_t position = 0;
  int32_t box = 0;
  int32_t column = 0;
};
// Carries these settings from readLegacyLegend to readForm3, keyed by the legend they came with.
// Reading a graph happens within one thread, so each thread has its own map. An entry must be
// removed before its legend is deleted, as a later legend could get the same address.
thread_local std::map<const GraphObject*, LegacyLegendBlock> legendBlocks;

// Infinite values count as missing too, so they cannot spoil the range or the mean in
// encodeElement.
bool isNAFloat(float v) { return std::isnan(v) || std::isinf(v); }

// Encodes the values of one element into its codes and statistics.
void encodeElement(GrSeries& element, const std::vector<float>& values, int32_t span) {
  // The codes start as missing, so the loops can pass over missing values and leave their places
  // correct.
  std::vector<uint16_t> codes(values.size(), kNACode);
  double low = 0;
  double high = 0;
  double sum = 0;
  int32_t count = 0;
  for (const float v : values) {
    if (isNAFloat(v)) continue;
    if (count == 0 || v < low) low = v;
    if (count == 0 || v > high) high = v;
    sum += v;
    ++count;
  }
  if (count == 0) {
    // With no value at all there is no range to encode. The element gets the range -1 to 1, mean 0
    // and deviation 1.
    element.setStoredData(span, std::move(codes), -1, 1, 0, 1);
    return;
  }
  const double mean = sum / count;
  // Values are coded as steps above the lowest one. If all values are equal the step would be 0
  // and the division undefined, so it becomes 1 and each value gets code 0.
  double step = (high - low) / kCodeSteps;
  if (!(step > 0)) step = 1;
  double squares = 0;
  for (size_t i = 0; i < values.size(); ++i) {
    if (isNAFloat(values[i])) continue;
    // The highest value lands on kCodeSteps; the limit keeps a rounding error in the division from
    // going beyond it.
    codes[i] = static_cast<uint16_t>(std::min(std::floor((values[i] - low) / step), double{kCodeSteps}));
    squares += (values[i] - mean) * (values[i] - mean);
  }
  // The sample deviation, with count - 1 as divisor: the values 1, 2, 3 have squares of 2 in total
  // and give 1. A single value is divided by 1 and gives 0.
  const double deviation = std::sqrt(squares / (count > 1 ? count - 1 : 1));
  element.setStoredData(span, std::move(codes), low, high, mean, deviation);
}

bool optionBit(const LegacyGraphSettings& s, int32_t bit) { return ((s.option >> bit) & 1u) != 0; }

// The attribute set of a form 3 graph from its legacy settings block.
void applyLegacySettings(Graph& graph, const LegacyGraphSettings& legacy, int32_t n) {
  // readForm3 has just made this attribute set and read the graph's block, so the defaults and the
  // graph's own font are there to build on. Styles are made first, because the step mode, XY and
  // axis settings below change the styles that exist.
  GrAttributes& a = *graph.attributes();
  a.contraction = 18;
  a.contractionQuantile = 500;
  a.layoutCode = 0;
  for (int32_t i = 0; i < n; ++i) {
    GrLineStyle* style = a.lineStyle(i, true);
    if (style == nullptr) break;
    // Series beyond ten reuse the colours: index 11 takes colours[1]. The low byte serves both as
    // palette number and, modulo 11, as line pattern.
    const int32_t number = legacy.colours[i % 10] & 0xFF;
    style->linePattern = static_cast<uint8_t>(number % 11);
    style->lineColour = paletteColour(GrPalette::kBasic, number);
    style->symbol = static_cast<uint8_t>((i % 12) | 0x80);
    style->symbolSize = 2;
    style->lineWidth = 2;
    style->fillColour = paletteColour(GrPalette::kBasic, i);
    style->fillHatch = 0;
    style->requestedAxis = 0;
    style->axisCode = 0;
    // Swaps the middle two of each four fills. The first four series get 3, 11, 7 and 15, and the
    // next four 0, 8, 4 and 12.
    const int32_t m = i % 4;
    const int32_t f = m == 1 ? 2 : m == 2 ? 1 : m;
    style->fillGray = static_cast<uint8_t>(i < 4 ? f * 4 + 3 : f * 4);
  }
  // Switch 0 hides switch 1. Either one moves the series after the first to axis 1 further down,
  // but just the second sets the scale flag.
  const bool switchA = optionBit(legacy, 0);
  const bool switchB = !switchA && optionBit(legacy, 1);
  a.frameFlags = static_cast<uint16_t>(a.frameFlags | 0x20);
  a.scaleFlags = withBit(a.scaleFlags, 0x20, switchB);
  // The first switch that is on decides, so switch 2 wins over 3 and 3 over 4.
  const uint8_t scaleKind = optionBit(legacy, 2) ? 1 : optionBit(legacy, 3) ? 2 : optionBit(legacy, 4) ? 3 : 0;
  for (int32_t i = 0; i < 4; ++i) {
    GrAxisRecord& axis = a.axes[i];
    if (const GrFontRef* font = graph.ownFont()) axis.labelFont = *font;
    axis.labelColour = 0;
    // Two yes-or-no words make one code: with both set the style is 3.
    axis.tickStyle = static_cast<uint8_t>(legacy.tickB * 2 + legacy.tickA);
    axis.scaleKind = scaleKind;
    axis.rangeMode = static_cast<uint8_t>(legacy.rangeMode * 2);
    // The texts exist for two axes, maximum before minimum, so axis 1 uses texts 2 and 3. The
    // other axes get 0.
    axis.userMax = i < 2 ? scanCNumber(legacy.rangeTexts[2 * i].c_str()) : 0;
    axis.userMin = i < 2 ? scanCNumber(legacy.rangeTexts[2 * i + 1].c_str()) : 0;
  }
  a.frameStyle = optionBit(legacy, 5) ? 1 : 0;
  a.marginX = optionBit(legacy, 15) ? 1 : 0;
  a.marginY = 0;
  a.legendFlags = static_cast<uint8_t>(optionBit(legacy, 6) ? a.legendFlags | 1 : a.legendFlags & ~1);
  a.frameFlags = withBit(a.frameFlags, 0x10, optionBit(legacy, 9));
  if (optionBit(legacy, 14)) a.axes[0].axisFlags |= 0x02;
  if (optionBit(legacy, 7)) a.axes[2].axisFlags |= kAxisGridLines;
  if (optionBit(legacy, 8)) {
    a.axes[0].axisFlags |= kAxisGridLines;
    a.axes[1].axisFlags |= kAxisGridLines;
  }
  if (optionBit(legacy, 10)) {
    a.axisPosA = 1;
  } else if (optionBit(legacy, 11)) {
    a.axisPosB = 1;
  }
  if (optionBit(legacy, 18)) {
    a.displayFlags = static_cast<uint16_t>(a.displayFlags | 0x100);
  } else if (optionBit(legacy, 19)) {
    a.displayFlags = static_cast<uint16_t>(a.displayFlags | 0x200);
  }
  if (optionBit(legacy, 20)) a.displayFlags = static_cast<uint16_t>(a.displayFlags | 0x2000);
  if (optionBit(legacy, 23)) a.displayFlags = static_cast<uint16_t>(a.displayFlags | 0x400);

  GrTypePair pair = legacyTypePair(legacy.oldType);
  if (legacy.stacked != 0) pair.type |= 0x2000;
  if (legacy.stepMode == 2 || legacy.stepMode == 3) {
    pair.type |= 0x4000;
    for (int32_t i = 0; i < a.styleCount(); ++i)
      a.lineStyle(i, false)->stepMode = static_cast<uint8_t>(legacy.stepMode == 2 ? 17 : 18);
  }
  // Old type 5 replaces the whole pair, so the stacked and step bits added above are dropped for
  // it. Its styles get the pattern's top bit set and the symbol's top bit cleared.
  if (legacy.oldType == 5) {
    pair = {1, 0};
    a.frameHeight = 300;
    a.frameWidth = 300;
    if ((a.fixedMask & 0x02) == 0) a.frameFlags = static_cast<uint16_t>(a.frameFlags & ~0x02);
    for (int32_t i = 0; i < a.styleCount(); ++i) {
      GrLineStyle* style = a.lineStyle(i, false);
      style->linePattern = static_cast<uint8_t>(style->linePattern | 0x80);
      style->symbol = static_cast<uint8_t>(style->symbol & 0x7F);
    }
    if (legacy.firstSymbolSeries >= 0) {
      // The series number counts from 1 and the styles from 0, so 3 starts at style 2. The lower
      // limit makes 0 start at style 0 as well.
      for (int32_t j = std::max(legacy.firstSymbolSeries - 1, 0); j < a.styleCount(); ++j) {
        GrLineStyle* style = a.lineStyle(j, false);
        style->linePattern = static_cast<uint8_t>(j % 11);
        style->lineColour = paletteColour(GrPalette::kBasic, j);
        style->symbol = 128;
      }
    }
  }
  // Value 1 is left out because it stands for drawn reference lines, made below, and not for a
  // type bit.
  if (legacy.referenceLine != 1) addKindBits(legacy.referenceLine, pair);
  a.types.assign(1, pair);
  a.typeCount = 1;
  a.graphType = pair.type;
  a.graphSubKind = pair.subKind;
  if (legacy.referenceLine == 1) {
    const double x = graph.scaleLow;
    if (checkGraphValue(x) != 0) {
      (void)graph.addDrawObject(0, x, 0, 1, 0.25);
      (void)graph.addDrawObject(0, -x, 0, 1, 0.25);
    }
    // checkGraphValue sets an error when the value is too large. That just means the two outer
    // lines are left out, so the error is cleared; left pending, it would make the calls that
    // follow fail.
    threadErrorClear();
    (void)graph.addDrawObject(0, 0, 0, 0, 0.5);
  }
  if (switchA || switchB) {
    // Starts at 1: the first series stays on axis 0.
    for (int32_t i = 1; i < n; ++i) {
      GrLineStyle* style = a.lineStyle(i, false);
      if (style == nullptr) break;
      style->requestedAxis = 1;
      style->axisCode = 1;
    }
  }
  if ((a.fixedMask & 0x02) == 0) a.frameFlags = static_cast<uint16_t>(a.frameFlags | 0x02);
  a.normaliseFrameSize();
  // A starting value; readForm3 replaces it if an old legend has its own font.
  internFont(a.legendFont, graphDefaultFont());
}

}  // namespace

// Returns a legend the caller owns. Up to version 800039 the record also holds the position, box
// and column settings, which go to legendBlocks under the legend's address; that address stays
// valid as the key because release does not move the object.
GraphObject* readLegacyLegend(diskBuffer& record, GraphObject* parent) {
  Graph* graph = parent != nullptr ? parent->asGraph() : nullptr;
  auto legend = std::make_unique<Legend>(graph);
  if (!legend->readBlock(record, false)) return nullptr;
  legend->rows = record.readInt16();
  legend->columns = record.readInt16();
  legend->keyWidth = record.readInt16();
  if (record.file().version() <= 800039) {
    LegacyLegendBlock block;
    block.present = true;
    // Six words, one for each position, in file order. The last one set gives the code, and none
    // set leaves 0.
    for (const int32_t code : {1, 2, 0, 3, 4, 5})
      if (record.readInt16() != 0) block.position = code;
    block.box = record.readInt16();
    const uint8_t digit = record.readByte();
    block.column = digit >= '1' && digit <= '5' ? digit - '0' : 0;
    (void)record.readByte();
    if (!threadErrorPending()) legendBlocks[legend.get()] = block;
  }
  if (threadErrorPending()) return nullptr;
  return legend.release();
}

// Reads the block, settings and series fields first, then builds a new attribute set, decodes the
// values stored after the record, and folds in the old legends. The final rescale brings the graph
// to 72 units. The sequence matters: the legend conversion still needs the resolution from the
// file.
bool Graph::readForm3(diskBuffer& record) {
  workIOFile& file = record.file();
  const int32_t version = file.version();
  // A provisional value for files up to 800002, which store no resolution.
  resolution = 72;
  GraphLayer* layer = addLayer(0x10, 0, 32000);
  if (!readBlock(record, true)) return false;
  LegacyGraphSettings legacy;
  {
    // The settings are a record of their own. A reference of another type leaves the defaults of
    // LegacyGraphSettings in force.
    const ObjRef ref = record.readObjectRef();
    if (threadErrorPending()) return false;
    if (ref.type == 24) {
      diskBuffer settings(file);
      settings.openRecord(ref);
      if (threadErrorPending() || !readLegacySettings(settings, legacy)) return false;
    }
  }
  // A multiple graph has no series of its own, so the sample, names and counts are not stored, and
  // the fields after them mean something else.
  const bool multiple = legacy.oldType == 99;
  int32_t n = 0;
  int32_t drawn = 0;
  int32_t observations = 0;
  int32_t stacked = 0;
  int32_t logarithm = 0;
  int32_t affine = 0;
  float bounds[2] = {0, 0};
  std::vector<vstring> names;
  if (!multiple) {
    if (std::unique_ptr<vsample> range = readSampleRef(record)) layer->setSample(std::move(range));
    // Ten names are stored whatever the number of series, so all must be read to reach the counts.
    for (int i = 0; i < 10; ++i) names.push_back(record.readString());
    n = record.readInt16();
    drawn = record.readInt16();
    observations = record.readInt16();
    stacked = record.readInt16();
    logarithm = record.readInt16();
    affine = record.readInt16();
    (void)record.readInt16();
    bounds[0] = record.readFloat();
    bounds[1] = record.readFloat();
  }
  if (threadErrorPending()) return false;
  // Tested before the layer is sized from these counts.
  if (n < 0 || n > 32000 || observations < 0) {
    threadErrorSet(errorcode::kDamagedFile);
    return false;
  }
  // The attribute set starts from the defaults; the elements take its styles.
  detachNestedAttributes();
  attributes_ = std::make_unique<GrAttributes>();
  // The counts must be set before rebindGraph and before the elements are asked for by index
  // below.
  layer->elementCount = n;
  layer->drawnCount = drawn;
  layer->rebindGraph(this);
  GrAttributes& a = *attributes_;
  int32_t axisWords[3][3] = {};
  if (!multiple)
    for (int axis = 0; axis < 2; ++axis)
      for (int32_t& w : axisWords[axis]) w = record.readInt16();
  if (version > 800002) resolution = record.readInt16();
  if (version > 800010) {
    // For a multiple graph these floats are the columns and the spacing, the latter turned into
    // hundredths: 0.25 becomes 25. The first two also serve as the bounds.
    if (multiple) {
      float v[3] = {};
      for (float& f : v) f = record.readFloat();
      for (int i = 0; i < 3; ++i) (void)record.readFloat();
      bounds[0] = v[0];
      bounds[1] = v[1];
      columns = shortOf(v[0]);
      hSpace = shortOf(v[1] * 100);
      vSpace = shortOf(v[2] * 100);
    } else {
      for (int32_t& w : axisWords[2]) w = record.readInt16();
      // The 32-bit count replaces the 16-bit one read earlier.
      if (version > 800020) observations = record.readInt32();
    }
  }
  if (threadErrorPending()) return false;
  scaleLow = bounds[0];
  scaleHigh = bounds[1];
  for (int axis = 0; axis < 3; ++axis)
    if (axisWords[axis][1] != 0) a.axes[axis].axisFlags |= kAxisLabelsHidden;
  applyLegacySettings(*this, legacy, n);
  for (int32_t i = 0; i < n && i < static_cast<int32_t>(names.size()); ++i) {
    if (GrLineStyle* style = a.lineStyle(i, true)) style->legendText = names[static_cast<size_t>(i)];
  }
  // An old fixed range becomes range mode 3 with the bounds as preset. This comes after
  // applyLegacySettings, which would otherwise overwrite the mode.
  if (legacy.axisRange != 0) {
    a.axes[0].rangeMode = 3;
    AxisScale& range = a.axes[0].ensureRange();
    range.presetLow = bounds[0];
    range.presetHigh = bounds[1];
  }

  if (!multiple && n > 0) {
    const ObjRef& ref = record.reference();
    // Early files do not give a usable count, so it comes from the size of the data. Each series
    // has four floats before its values: with two series and 128 bytes, 128 / 8 - 4 gives 12
    // observations.
    if (version <= 800020) observations = ref.trailingSize / (4 * n) - 4;
    // The total is made in 64 bits and must fit in the stored data before any memory is taken. Two
    // series of 12 need 32 floats, exactly the 128 bytes of that example.
    const int64_t floats = int64_t{n} * (int64_t{observations} + 4);
    if (observations < 0 || floats * 4 > ref.trailingSize) {
      threadErrorSet(errorcode::kDamagedRecord);
      return false;
    }
    std::vector<uint8_t> bytes(static_cast<size_t>(floats * 4));
    if (!file.readAt(ref.trailingPosition(), static_cast<int32_t>(bytes.size()), bytes.data())) return false;
    const bool swap = file.isBigEndian();
    std::vector<float> data(static_cast<size_t>(floats));
    for (size_t i = 0; i < data.size(); ++i) {
      uint8_t b[4] = {bytes[4 * i], bytes[4 * i + 1], bytes[4 * i + 2], bytes[4 * i + 3]};
      // Files from a big-endian machine have the bytes of each float reversed. The copy through
      // memcpy avoids reading a float through a byte pointer.
      if (swap) std::swap(b[0], b[3]), std::swap(b[1], b[2]);
      std::memcpy(&data[i], b, 4);
    }
    // (minimum, maximum) pairs, (a, b) pairs, then each element's values.
    float* minMax = data.data();
    float* ab = data.data() + 2 * n;
    float* values = data.data() + 4 * n;
    const auto valueAt = [&](int32_t e, int32_t obs) -> float& {
      return values[static_cast<size_t>(e) * observations + obs];
    };
    // Undoes the stored scaling first: with a = 10 and b = 2 a stored 3 becomes 16. The
    // exponential and the unstacking follow, each working on the result before it, so the three
    // steps cannot change places.
    if (affine != 0) {
      for (int32_t e = 0; e < n; ++e) {
        const float ea = ab[2 * e];
        const float eb = ab[2 * e + 1];
        for (int32_t t = 0; t < observations; ++t)
          if (!isNAFloat(valueAt(e, t))) valueAt(e, t) = ea + eb * valueAt(e, t);
        for (int k = 0; k < 2; ++k)
          if (!isNAFloat(minMax[2 * e + k])) minMax[2 * e + k] = ea + eb * minMax[2 * e + k];
      }
    }
    if (logarithm != 0) {
      for (int32_t e = 0; e < n; ++e)
        for (int32_t t = 0; t < observations; ++t)
          if (!isNAFloat(valueAt(e, t))) valueAt(e, t) = std::exp(valueAt(e, t));
    }
    if (stacked != 0) {
      // Stacked values are running totals, so each series loses the one below. Going from the top
      // down keeps the lower total intact: 2, 5, 9 becomes 2, 3, 4. Upwards, 9 would lose the 3
      // already computed and give 6.
      for (int32_t e = n - 1; e >= 1; --e) {
        bool any = false;
        float low = 0;
        float high = 0;
        for (int32_t t = 0; t < observations; ++t) {
          float& v = valueAt(e, t);
          const float below = valueAt(e - 1, t);
          // A gap in either series makes the difference unknown, so the result is missing.
          v = isNAFloat(v) || isNAFloat(below) ? graphFloatNA() : v - below;
          if (isNAFloat(v)) continue;
          low = any ? std::min(low, v) : v;
          high = any ? std::max(high, v) : v;
          any = true;
        }
        if (!any) {
          threadErrorSet(errorcode::kFewSeriesObservations);
          minMax[2 * e] = minMax[2 * e + 1] = graphFloatNA();
        } else {
          minMax[2 * e] = low;
          minMax[2 * e + 1] = high;
        }
      }
    }
    const vsample* s = layer->sample();
    // The span follows the layer's sample where there is one, otherwise the number of stored
    // observations.
    const int32_t span = s != nullptr ? s->last() - s->first() + 1 : observations;
    layer->obsCount = observations;
    for (int32_t e = 0; e < n; ++e) {
      std::vector<float> column(values + static_cast<size_t>(e) * observations,
                                values + static_cast<size_t>(e + 1) * observations);
      if (GrSeries* element = layer->element(e)) encodeElement(*element, column, span);
    }
  }
  // Old legends give their font, place and settings to the attribute set.
  for (int32_t i = 0; i < std::min(childCount(), 9); ++i) {
    GraphObject* child = childAt(i);
    if (child == nullptr || child->kind() != grobkind::kLegend) continue;
    if (const GrFontRef* own = child->ownFont()) {
      a.legendFont = *own;
      // Converted here by hand, because rescale changes only the axis label fonts: height 50 at
      // 300 becomes 12.
      if (resolution > 0) a.legendFont.height = a.legendFont.height * 72 / resolution;
    }
    const auto found = legendBlocks.find(child);
    if (found != legendBlocks.end()) {
      a.legendPosition = static_cast<uint8_t>(found->second.position);
      a.legendBox = static_cast<uint8_t>(found->second.box);
      a.legendOption = static_cast<uint8_t>(found->second.column);
      if (resolution > 0) {
        a.legendX = shortOf(std::floor(child->x / (resolution * 100.0) * 100));
        a.legendY = shortOf(std::floor(child->y / (resolution * 100.0) * 100));
      }
      // Removed before the legend is deleted, while its address still belongs to it.
      legendBlocks.erase(found);
    }
    // The slot is emptied first, so the graph holds no pointer to the deleted legend.
    setChildAt(i, nullptr);
    delete child;
  }
  // The layer was added at the start, before the type was known; a multiple graph draws through
  // its member graphs.
  if (multiple) layers_.clear();
  countLayerElements();
  rescale(72);
  markRelayout();
  return true;
}

// The graph record of files up to 800549, after its object block.

bool Graph::readOlderFields(diskBuffer& record) {
  // Continues after the object block, which the caller has read. The layers come from records of
  // their own, and the choice of the sample waits until they exist. False means an error is
  // pending or was set here.
  const int32_t version = record.file().version();
  {
    object* read = record.readNestedObject();
    if (auto* set = dynamic_cast<GrAttributes*>(read)) {
      // The old set is detached before it is replaced by the one from the file. Without a stored
      // set the graph keeps what it had.
      detachNestedAttributes();
      attributes_.reset(set);
    } else {
      delete read;
    }
  }
  if (threadErrorPending()) return false;
  // Held here until the ownership byte has been read and the layers are there.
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
  // Older files keep columns and spacing only in these floats. Newer ones store them again as
  // words, which then replace these values; the spacing is in hundredths.
  columns = shortOf(values[0]);
  hSpace = shortOf(values[1] * 100);
  vSpace = shortOf(values[2] * 100);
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
  // A layer is given by an 18-byte reference, so the count is tested against the room left before
  // any layer is read.
  if (m < 0 || int64_t{record.position()} + int64_t{18} * m > record.declaredSize()) {
    threadErrorSet(errorcode::kDamagedFile);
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
    // Another reference type means no group labels, which is not an error.
    if (groups.type == recordtype::kObsGroupLabels && !threadErrorPending()) {
      diskBuffer labels(record.file());
      labels.openRecord(groups);
      auto read = std::make_unique<ObsGrpLabel>();
      if (!threadErrorPending() && read->readRecord(labels)) groupLabels = std::move(read);
    }
  }
  if (threadErrorPending()) return false;
  // Done once all layers are read, and before the first layer's sample may be borrowed below.
  for (auto& layer : layers_) layer->rebindGraph(this);
  // sample_ owns nothing: it points into ownedSample_ or into the first layer. In the second case
  // it is valid only while that layer keeps its sample, so replacing layers requires setting it
  // again.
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
  // Member graphs are children in this block, so they are complete before the fields of this graph
  // are read. Then follow the attribute set, the sample, the counts and one layer with its
  // elements.
  if (!readBlock(record, false)) return false;
  workIOFile& file = record.file();
  bool hadAttributes = false;
  {
    object* read = record.readNestedObject();
    if (auto* set = dynamic_cast<GrAttributes*>(read)) {
      detachNestedAttributes();
      attributes_.reset(set);
      // Remembered because a graph without a stored set loses its layer at the end.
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
  // Limits the count before elements are made; 32000 is also the limit passed to addLayer.
  if (n < 0 || n > 32000) {
    threadErrorSet(errorcode::kDamagedFile);
    return false;
  }
  scaleLow = values[0];
  scaleHigh = values[1];
  columns = shortOf(values[0]);
  hSpace = shortOf(values[1] * 100);
  vSpace = shortOf(values[2] * 100);
  const GrTypePair pair = attributes_ && !attributes_->types.empty() ? attributes_->types[0] : GrTypePair{};
  // The pair is copied before addLayer and put back after it, so the type from the file stands
  // whatever the call does to the attribute set.
  const GrTypePair kept = pair;
  GraphLayer* layer = addLayer(pair.type, pair.subKind, 32000);
  if (attributes_ && !attributes_->types.empty()) attributes_->types[0] = kept;
  if (range) layer->setSample(std::move(range));
  // A layer of this class has fields of its own in place of the element references, and its number
  // of observations comes from the data just read, not from the count in the graph record.
  if (auto* boxes = dynamic_cast<BPGraphLayer*>(layer)) {
    if (!boxes->readOwnFields(record)) return false;
    const int32_t count = boxes->boxData().count();
    layer->elementCount = 1;
    layer->obsCount = count;
    layer->setSample(std::make_unique<vsample>(count));
    // Set again after setSample, so that the count of the data stands.
    layer->obsCount = count;
  } else {
    layer->elementCount = n;
    layer->drawnCount = drawn;
    layer->rebindGraph(this);
    layer->obsCount = observations;
    for (int32_t i = 0; i < n && !threadErrorPending(); ++i) {
      const ObjRef ref = record.readObjectRef();
      // A reference of another type leaves that element without data. The loop goes on, so the
      // elements after it keep their index.
      if (threadErrorPending() || ref.type != 48) continue;
      diskBuffer data(file);
      data.openRecord(ref);
      if (!threadErrorPending()) (void)layer->element(i)->readRecord(data);
    }
  }
  if (threadErrorPending()) return false;
  countLayerElements();
  // Done after countLayerElements, so the totals are taken while the layer is still there.
  if (!hadAttributes || isMultiple()) layers_.clear();
  // Only the outermost graph builds the chain, when the nested graphs have been read by readBlock;
  // a member skips it.
  if (parentGraph() == nullptr) (void)buildMemberChain(nullptr);
  markRelayout();
  return true;
}

}  // namespace tamrix
