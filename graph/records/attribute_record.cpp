// The attribute set's record (type 78). Fixed part of 827 + 8t + 39s bytes
// for t type pairs and s line styles; the fields fill all but the last 7,
// which are reserved. Four axis records of 99 bytes and line style records
// of 39 bytes sit inside it; fonts are 50-byte records. Pairs of 32-bit
// words stored as one 8-byte value travel as one 64-bit number, so that a
// big-endian file swaps them as a whole.

#include <memory>

#include "graph/model/bp_attributes.h"
#include "graph/model/by_create_opt.h"
#include "graph/model/gr_attributes.h"
#include "graph/model/gr_create_opt.h"
#include "graph/records/graph_records.h"
#include "graph/records/read_guard.h"
#include "runtime/error_codes.h"
#include "runtime/records/disk_buffer.h"
#include "runtime/records/work_io_file.h"
#include "runtime/thread_error.h"
#include "runtime/type_codes.h"

namespace tamrix {
namespace {

using graphfont::readFontSetting;
using graphfont::writeFontSetting;

// Nine single bytes, four doubles, two 32-bit words and a 50-byte font: 9 + 32 + 8 + 50.
constexpr int32_t kAxisBytes = 99;
// Eight bytes of colours, seven single bytes and six bytes after the legend text, which leaves 18
// for the text's place in the record.
constexpr int32_t kStyleBytes = 39;
// The thresholds are compared in different ways: a From version already has the new form, an UpTo
// version still has the old one, and an After version is the last without the field. Mixing these
// up would misread files of exactly that version.
constexpr int32_t kDateRuleGroupsFrom = 800602;
constexpr int32_t kTrailingDateRuleFrom = 800606;
constexpr int32_t kGridOptionUpTo = 800600;
constexpr int32_t kDataOptionAfter = 800608;
constexpr int32_t kTitleAfter = 800610;
constexpr double kNoRange = 1e200;
// Styles a set can hold: more in a record is damage.
constexpr int32_t kMaxStyles = 10000;
// Bounds the count before the vector is sized from it, since the 16-bit count could claim up to
// 32767 pairs.
constexpr int32_t kMaxTypePairs = 1000;

// The high word is widened before the shift, because shifting a 32-bit value by 32 is undefined.
// Type 0x10 with sub-kind 0x1 gives 0x0000000100000010, which lowWord and highWord take apart
// again.
int64_t twoWords(uint32_t low, uint32_t high) {
  return static_cast<int64_t>((static_cast<uint64_t>(high) << 32) | low);
}
uint32_t lowWord(int64_t v) { return static_cast<uint32_t>(static_cast<uint64_t>(v) & 0xFFFFFFFFu); }
uint32_t highWord(int64_t v) { return static_cast<uint32_t>(static_cast<uint64_t>(v) >> 32); }

// The order and width of these calls are the file format, and readAxis repeats them. A field added
// or moved on one side alone would misalign everything after it, the remaining axes included.
void writeAxis(diskBuffer& record, const GrAxisRecord& axis) {
  record.writeByte(axis.scaleKind);
  record.writeByte(axis.rangeMode);
  record.writeByte(axis.tickStyle);
  record.writeByte(axis.scaleOption);
  // Only the first angle is stored; readAxis copies it into both slots.
  record.writeByte(axis.labelAngle[0]);
  record.writeByte(axis.axisFlags);
  record.writeByte(axis.unitsCode);
  record.writeByte(axis.labelFormat[0]);
  record.writeByte(axis.labelFormat[1]);
  // An axis without a range object still fills both fields, with 1e200 as low and -1e200 as high,
  // so its record keeps its length.
  record.writeDouble(axis.range ? axis.range->presetLow : kNoRange);
  record.writeDouble(axis.range ? axis.range->presetHigh : -kNoRange);
  record.writeDouble(axis.userMax);
  record.writeDouble(axis.userMin);
  record.writeInt32(static_cast<int32_t>(axis.labelColour));
  // A filler word that readAxis reads and drops; without it the axis would fall short of its 99
  // bytes.
  record.writeInt32(0);
  writeFontSetting(record, &axis.labelFont);
}

void readAxis(diskBuffer& record, GrAxisRecord& axis) {
  axis.scaleKind = record.readByte();
  axis.rangeMode = record.readByte();
  axis.tickStyle = record.readByte();
  axis.scaleOption = record.readByte();
  axis.labelAngle[0] = axis.labelAngle[1] = record.readByte();
  axis.axisFlags = record.readByte();
  axis.unitsCode = record.readByte();
  axis.labelFormat[0] = record.readByte();
  axis.labelFormat[1] = record.readByte();
  const double low = record.readDouble();
  const double high = record.readDouble();
  if (low != kNoRange || high != kNoRange) {
    AxisScale& range = axis.ensureRange();
    range.presetLow = low;
    range.presetHigh = high;
  }
  axis.userMax = record.readDouble();
  axis.userMin = record.readDouble();
  axis.labelColour = static_cast<uint32_t>(record.readInt32());
  (void)record.readInt32();
  readFontSetting(record, axis.labelFont);
}

void writeStyle(diskBuffer& record, const GrLineStyle& style) {
  record.writeInt32(static_cast<int32_t>(style.lineColour));
  record.writeInt32(static_cast<int32_t>(style.fillColour));
  // The array fixes the order of the bytes in the file, which readStyle follows one by one.
  const uint8_t bytes[7] = {style.linePattern, style.symbol,        style.lineWidth,  style.fillGray,
                            style.fillHatch,   style.requestedAxis, style.legendFlags};
  record.writeBytes(bytes, 7);
  ObjRef text;
  record.writeNestedString(text, style.legendText, recordtype::kString);
  record.writeByte(style.symbolSize);
  record.writeByte(style.stepMode);
  // The reserved word: bit 0 marks a pattern the user chose.
  record.writeInt32(style.patternChosen != 0 ? 1 : 0);
}

void readStyle(diskBuffer& record, GrLineStyle& style) {
  style.lineColour = static_cast<uint32_t>(record.readInt32());
  style.fillColour = static_cast<uint32_t>(record.readInt32());
  const uint8_t pattern = record.readByte();
  // Bit 7 is kept apart as a flag and the rest is brought into 0 to 10, so that any byte gives a
  // pattern in range: 0x8D holds 13, which becomes 2, and the result is 0x82.
  style.linePattern = static_cast<uint8_t>((pattern & 0x80) | ((pattern & 0x7F) % 11));
  style.symbol = record.readByte();
  style.lineWidth = record.readByte();
  style.fillGray = record.readByte();
  style.fillHatch = record.readByte();
  style.requestedAxis = record.readByte();
  style.legendFlags = record.readByte();
  style.legendText = record.readString();
  style.symbolSize = record.readByte();
  style.stepMode = record.readByte();
  // Only bit 0 is looked at, so other bits in the word have no effect.
  style.patternChosen = (record.readInt32() & 1) != 0 ? 1 : 0;
}

// The creation options of a nested reference: the kinds an attribute set
// holds, anything else dropped.
std::unique_ptr<GrCreateOpt> readOptions(diskBuffer& record) {
  // The nested object belongs to the caller once read. One of another class is deleted here so
  // that it does not leak, and a null result fails the cast and ends as null too.
  object* read = record.readNestedObject();
  if (auto* options = dynamic_cast<GrCreateOpt*>(read)) return std::unique_ptr<GrCreateOpt>(options);
  delete read;
  return nullptr;
}

}  // namespace

// Writes this set and, when asked, the sets chained behind it. ref is cleared before the error
// test, so the caller holds no stale reference when nothing is written. The sequence of fields
// must match readRecord.
void GrAttributes::writeRecord(workIOFile& file, ObjRef& ref, bool withNext) {
  ref.clear();
  if (threadErrorPending()) return;
  const int32_t t = typeCount;
  const int32_t s = styleCount_;
  // The size is declared before any field is written, so the loops below must write exactly t
  // pairs and s styles. Two pairs and three styles make 827 + 16 + 117 = 960 bytes.
  diskBuffer record(file, recordtype::kGraphAttributes, 827 + 8 * t + 39 * s);
  ObjRef nested;
  // The chained set goes out first because its reference is the first field of this record; the
  // recursion thus writes the end of the chain first. Without withNext an empty reference is
  // stored.
  if (withNext && next_ != nullptr) {
    next_->writeRecord(file, nested, true);
  }
  record.writeObjectRef(nested);
  record.writeInt64(twoWords(graphType, graphSubKind));
  record.writeByte(contraction);
  record.writeInt16(contractionQuantile);
  ObjRef options;
  // Both option references are stored even when the pointers are null, because the reader expects
  // two in a row.
  record.writeNestedObject(options, createOptions_.get(), false);
  ObjRef by;
  record.writeNestedObject(by, byOptions_.get(), false);
  record.writeInt32(styleOption);
  record.writeInt16(static_cast<int16_t>(frameFlags));
  record.writeInt16(frameHeight);
  record.writeInt16(frameWidth);
  const uint8_t frame[4] = {frameStyle, frameLineWidth, marginX, marginY};
  record.writeBytes(frame, 4);
  for (const uint32_t c : {backgroundColour, plotFillColour, frameColour, gridColour})
    record.writeInt32(static_cast<int32_t>(c));
  const uint8_t grid[4] = {gridWidth, gridPattern, axisPosA, axisPosB};
  record.writeBytes(grid, 4);
  record.writeInt16(static_cast<int16_t>(displayFlags));
  // Box, whiskers and staples; median; near and far outliers; mean.
  for (const int32_t i : {0, 1, 3, 4, 2}) record.writeInt32(static_cast<int32_t>(boxColours[i]));
  const uint8_t boxFirst[4] = {boxWidths[0], boxWidths[1], boxSymbols[0], boxSymbols[1]};
  record.writeBytes(boxFirst, 4);
  // The order is not that of the array indexes; the list of addresses in readRecord repeats it and
  // has to change together with it.
  const uint8_t boxSecond[10] = {boxWidths[3],  boxWidths[4], boxWidths[2], boxSymbols[3], boxSymbols[4],
                                 boxSymbols[2], boxSizes[1],  boxSizes[2],  boxSizes[0],   boxFlags};
  record.writeBytes(boxSecond, 10);
  const uint8_t legend[4] = {legendFlags, legendPosition, legendBox, legendOption};
  record.writeBytes(legend, 4);
  record.writeInt16(legendX);
  record.writeInt16(legendY);
  for (const uint32_t c : {legendTextColour, legendFillColour, legendFrameColour})
    record.writeInt32(static_cast<int32_t>(c));
  writeFontSetting(record, &legendFont);
  record.writeByte(obsLabelOption);
  record.writeInt32(dateLabelStep);
  // A short form of the rule: 9 when its top four bits are 10, otherwise 0. The whole rule is
  // stored after the line styles, and readRecord prefers that one from version 800606 on.
  record.writeByte(((dateLabelRule >> 60) & 0x0F) == 10 ? 9 : 0);
  record.writeByte(0);
  record.writeInt16(static_cast<int16_t>(scaleFlags));
  record.writeBytes(obsLabelBlock, 16);
  record.writeBytes(obsLabelBlock + 16, 24);
  record.writeInt32(static_cast<int32_t>(panelColour1));
  record.writeInt32(static_cast<int32_t>(panelColour2));
  record.writeByte(panelOption);
  record.writeByte(panelLineWidth);
  for (const uint32_t c : {panelColour3, panelColour4, panelColour5}) record.writeInt32(static_cast<int32_t>(c));
  writeFontSetting(record, &panelFont);
  record.writeByte(missingValueMode);
  record.writeInt16(static_cast<int16_t>(layoutCode));
  record.writeInt64(twoWords(fixedMask, fixedMask2));
  for (const GrAxisRecord& axis : axes) writeAxis(record, axis);
  writeFontSetting(record, &textFont);
  record.writeInt16(static_cast<int16_t>(t));
  for (int32_t i = 0; i < t; ++i) {
    // typeCount can be larger than the number of pairs held; zero pairs fill the gap so that the
    // record has the size declared for it.
    const GrTypePair pair = i < static_cast<int32_t>(types.size()) ? types[static_cast<size_t>(i)] : GrTypePair{};
    record.writeInt64(twoWords(pair.type, pair.subKind));
  }
  record.writeInt16(static_cast<int16_t>(s));
  record.writeInt16(styleReserve);
  // Walks the whole list instead of counting to s, so styleCount_ must equal the length of the
  // list. A pending error ends the loop early.
  for (const GrLineStyle* style = styles_.get(); style != nullptr && !threadErrorPending();
       style = style->next.get())
    writeStyle(record, *style);
  record.writeInt64(static_cast<int64_t>(dateLabelRule));
  record.writeByte(gridOption);
  record.writeInt16(static_cast<int16_t>(dateLabelOption));
  record.writeByte(dataOption);
  record.writeByte(seriesGroupMode);
  ObjRef titleRef;
  record.writeNestedString(titleRef, title, recordtype::kString);
  (void)record.finish(ref, nullptr, 0);
}

// Fills the set from a record, handing older versions to readOlderRecord. Fields are stored as
// they are read, so after a false result the set may be partly overwritten.
bool GrAttributes::readRecord(diskBuffer& record) {
  if (threadErrorPending()) return false;
  // Taken on the record's own position and held until the return, which includes the reading of
  // the chained set below. If it is not entered, no field is touched.
  const GraphReadGuard guard(record.reference().position);
  if (!guard.entered()) return false;
  const int32_t version = record.file().version();
  (void)graphDefaultFont();
  if (version <= kNewFormAfter) return readOlderRecord(record);
  {
    object* nested = record.readNestedObject();
    // setNextOwned takes over the chained set. An object of another class is deleted and the
    // existing link stays as it was.
    if (auto* set = dynamic_cast<GrAttributes*>(nested)) {
      setNextOwned(set);
    } else {
      delete nested;
    }
  }
  const int64_t kindWords = record.readInt64();
  graphType = lowWord(kindWords);
  graphSubKind = highWord(kindWords);
  contraction = record.readByte();
  contractionQuantile = record.readInt16();
  createOptions_ = readOptions(record);
  byOptions_ = readOptions(record);
  // Stored as 32 bits but cut to the low 16 here.
  styleOption = static_cast<uint16_t>(record.readInt32());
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
  displayFlags = static_cast<uint16_t>(record.readInt16());
  // The same order as the writer's, so the third colour in the file belongs to index 3 and the
  // last, the mean, to index 2.
  for (const int32_t i : {0, 1, 3, 4, 2}) boxColours[i] = static_cast<uint32_t>(record.readInt32());
  for (uint8_t* b : {&boxWidths[0], &boxWidths[1], &boxSymbols[0], &boxSymbols[1], &boxWidths[3], &boxWidths[4],
                     &boxWidths[2], &boxSymbols[3], &boxSymbols[4], &boxSymbols[2], &boxSizes[1], &boxSizes[2],
                     &boxSizes[0], &boxFlags})
    *b = record.readByte();
  legendFlags = record.readByte();
  legendPosition = record.readByte();
  legendBox = record.readByte();
  legendOption = record.readByte();
  legendX = record.readInt16();
  legendY = record.readInt16();
  for (uint32_t* c : {&legendTextColour, &legendFillColour, &legendFrameColour})
    *c = static_cast<uint32_t>(record.readInt32());
  readFontSetting(record, legendFont);
  obsLabelOption = record.readByte();
  const int32_t step = record.readInt32();
  // A stored step of 0 is taken as 1; other values are cut to 16 bits.
  dateLabelStep = static_cast<uint16_t>(step == 0 ? 1 : step);
  uint32_t group = record.readByte();
  const uint32_t entry = record.readByte();
  // Before version 800602 any group above 8 is read as 10, which matches the writer's use of 9 for
  // group 10. Later versions keep the number.
  if (version < kDateRuleGroupsFrom && group > 8) group = 10;
  // The group goes to bits 60-63 and the entry to bits 56-59, while the lower 56 bits stay: group
  // 10 with entry 3 makes the top byte 0xA3.
  dateLabelRule = (dateLabelRule & 0x00FFFFFFFFFFFFFFull) | (uint64_t{group & 0x0F} << 60) |
                  (uint64_t{entry & 0x0F} << 56);
  scaleFlags = static_cast<uint16_t>(record.readInt16());
  (void)record.readBytes(obsLabelBlock, 16);
  (void)record.readBytes(obsLabelBlock + 16, 24);
  panelColour1 = static_cast<uint32_t>(record.readInt32());
  panelColour2 = static_cast<uint32_t>(record.readInt32());
  panelOption = record.readByte();
  panelLineWidth = record.readByte();
  for (uint32_t* c : {&panelColour3, &panelColour4, &panelColour5}) *c = static_cast<uint32_t>(record.readInt32());
  readFontSetting(record, panelFont);
  missingValueMode = record.readByte();
  layoutCode = static_cast<uint16_t>(record.readInt16());
  const int64_t masks = record.readInt64();
  fixedMask = lowWord(masks);
  fixedMask2 = highWord(masks);
  for (GrAxisRecord& axis : axes) readAxis(record, axis);
  readFontSetting(record, textFont);
  const int32_t t = record.readInt16();
  // Tested before the count is judged, so that a failed read keeps its own error instead of being
  // reported as a damaged file.
  if (threadErrorPending()) return false;
  if (t < 0 || t > kMaxTypePairs) {
    threadErrorSet(errorcode::kDamagedFile);
    return false;
  }
  // With no pairs in the record, types and typeCount keep what the set held before.
  if (t != 0) {
    types.assign(static_cast<size_t>(t), GrTypePair{});
    for (GrTypePair& pair : types) {
      const int64_t words = record.readInt64();
      pair.type = lowWord(words);
      pair.subKind = highWord(words);
    }
    typeCount = static_cast<int16_t>(t);
  }
  const int32_t s = record.readInt16();
  styleReserve = record.readInt16();
  if (threadErrorPending()) return false;
  // The count is accepted only if its styles fit into the rest of the declared size; 20 styles
  // need 780 bytes. A damaged count is thus caught before the list is built, and the sum is made
  // in 64 bits so that it cannot overflow.
  if (s < 0 || s > kMaxStyles || int64_t{record.position()} + int64_t{kStyleBytes} * s > record.declaredSize()) {
    threadErrorSet(errorcode::kDamagedFile);
    return false;
  }
  // The old list is dropped first, so that no style from before the read remains among the new
  // ones.
  truncateLineStyles(0);
  ensureLineStyles(s);
  for (GrLineStyle* style = styles_.get(); style != nullptr && !threadErrorPending(); style = style->next.get())
    readStyle(record, *style);
  if (version >= kTrailingDateRuleFrom) {
    // Replaces the whole rule, including the group and entry put together above.
    dateLabelRule = static_cast<uint64_t>(record.readInt64());
    gridOption = record.readByte();
    dateLabelOption = static_cast<uint16_t>(record.readInt16());
  } else {
    // Older records lack the three fields, so scale flag 0x40 is cleared. Up to version 800600 the
    // grid option comes from the grid-line flag of the third axis record, which is why the axes
    // must be read by now; in 800601 to 800605 it keeps its earlier value.
    scaleFlags = static_cast<uint16_t>(scaleFlags & ~0x40u);
    if (version <= kGridOptionUpTo && (axes[2].axisFlags & kAxisGridLines) != 0) gridOption = 1;
  }
  // Fields are read only where the version has them, and otherwise the members keep their values.
  // Version 800609 has these two bytes but no title.
  if (version > kDataOptionAfter) {
    dataOption = record.readByte();
    seriesGroupMode = record.readByte();
  }
  if (version > kTitleAfter) title = record.readString();
  // A multiple graph counts a single type pair, whatever the record said; further pairs stay in
  // types.
  if (!types.empty() && (types[0].subKind & grsubkind::kMultiple) != 0) typeCount = 1;
  // Catches a failure in any read since the last test, including one that ended the style loop
  // early.
  return !threadErrorPending();
}

}  // namespace tamrix
