// The font record, the object block that begins every graph object record,
// and the records of the saved object kinds: text (20) and line or shade
// (28), user scale (27) and fill (68), and the text scale (72) of older
// files, read only. Children of a block are built by their record type;
// kinds the graph rebuilds from its attribute set are not saved.

#include <algorithm>
#include <cmath>
#include <vector>
#include <cstring>
#include <memory>

#include "data/series/fstring_array.h"
#include "graph/axis/time_scale.h"
#include "graph/model/graph.h"
#include "graph/model/graph_object.h"
#include "graph/model/short_field.h"
#include "graph/objects/draw_obj.h"
#include "graph/objects/fill_obj.h"
#include "graph/objects/gr_text_object.h"
#include "graph/records/graph_records.h"
#include "graph/records/older_forms.h"
#include "graph/records/read_guard.h"
#include "runtime/error_codes.h"
#include "runtime/records/disk_buffer.h"
#include "runtime/records/work_io_file.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"
#include "runtime/type_codes.h"

namespace tamrix {
namespace {

// Names ending in From are tested with >=, those ending in After with >, and UpTo with <=. A file
// of version 800040 so has 32-bit positions, while one of version 800480 still has no text
// colours. Keep the operator with the name when a limit is added.
constexpr int32_t kPositionsAsInt32From = 800040;
constexpr int32_t kLeadingEmptySlotsFrom = 800491;
constexpr int32_t kTwoSlotsAddedIn = 800489;
constexpr int32_t kTextColoursAfter = 800480;
constexpr int32_t kFullBoxWidthAfter = 800487;
constexpr int32_t kTitleSizingAfter = 800498;
constexpr int32_t kLineLooksAfter = 800424;
constexpr int32_t kLineDatesFrom = 800611;
constexpr int32_t kOldLineRecordUpTo = 800041;
// Bytes each record needs after its object block, added to blockBytes when the buffer is made. A
// reference takes 18 bytes, so text needs 18 for its string, 26 for thirteen 16-bit words and 16
// for four 32-bit ones, 60 in all. A field added to a writer must be added here too.
constexpr int32_t kTextRecordFields = 60;
constexpr int32_t kLineRecordFields = 46;
constexpr int32_t kUserScaleRecordFields = 30;
constexpr int32_t kFillRecordFields = 26;
constexpr int32_t kFillAxisAfter = 800041;
constexpr int32_t kFillSeriesAfter = 800455;

// These numbers are stored in files and readBlock chooses the class of a child by them, so a
// changed value makes saved children unreadable.
constexpr int16_t kTextRecord = 20;
constexpr int16_t kUserScaleRecord = 27;
constexpr int16_t kLineRecord = 28;
constexpr int16_t kFillRecord = 68;
constexpr int16_t kTextScaleRecord = 72;

}  // namespace

namespace graphfont {

// The record has the same size with or without a font, because the fields that follow are found by
// position. A null font is written as zeros, and its zero height is what makes readFontRecord
// return null again.
void writeFontRecord(diskBuffer& record, const LogFont* font) {
  if (font == nullptr) {
    const uint8_t zeros[kFontRecordBytes] = {};
    record.writeBytes(zeros, kFontRecordBytes);
    return;
  }
  record.writeInt16(shortOf(font->height));
  record.writeInt16(shortOf(font->width));
  record.writeInt16(shortOf(font->escapement));
  record.writeInt16(shortOf(font->orientation));
  record.writeInt16(shortOf(font->weight));
  // readFontRecord takes the flags back by index, so the order here must match its order.
  const uint8_t flags[8] = {font->italic,       font->underline,     font->strikeOut, font->charSet,
                            font->outPrecision, font->clipPrecision, font->quality,   font->pitchAndFamily};
  record.writeBytes(flags, 8);
  // Copying one byte less than the field into a zeroed buffer leaves the last byte NUL, whatever
  // the source name holds.
  char face[LogFont::kFaceNameBytes] = {};
  std::memcpy(face, font->faceName, LogFont::kFaceNameBytes - 1);
  record.writeBytes(face, LogFont::kFaceNameBytes);
}

// Null has two meanings: a stored record without a font, or a read error. A caller that treats
// them differently must ask threadErrorPending first. The fields are read before the decision, so
// the record stands after the font in the first case and the next field can be read.
std::unique_ptr<LogFont> readFontRecord(diskBuffer& record) {
  auto font = std::make_unique<LogFont>();
  font->height = record.readInt16();
  font->width = record.readInt16();
  font->escapement = record.readInt16();
  font->orientation = record.readInt16();
  font->weight = record.readInt16();
  uint8_t flags[8] = {};
  (void)record.readBytes(flags, 8);
  font->italic = flags[0];
  font->underline = flags[1];
  font->strikeOut = flags[2];
  font->charSet = flags[3];
  font->outPrecision = flags[4];
  font->clipPrecision = flags[5];
  font->quality = flags[6];
  font->pitchAndFamily = flags[7];
  (void)record.readBytes(font->faceName, LogFont::kFaceNameBytes);
  // A name without its NUL ends at the record's edge.
  font->faceName[LogFont::kFaceNameBytes - 1] = '\0';
  if (threadErrorPending() || font->height == 0) return nullptr;
  return font;
}

// A reference with neither face nor height counts as no font of its own and is saved as zeros.
// Otherwise the saved record is a full font: the default is copied first, then resolveFont applies
// the reference to it.
void writeFontSetting(diskBuffer& record, const GrFontRef* font) {
  if (font == nullptr || (font->faceIndex == 0 && font->height == 0)) {
    writeFontRecord(record, nullptr);
    return;
  }
  LogFont f = graphDefaultFont();
  resolveFont(*font, f);
  writeFontRecord(record, &f);
}

// With no font in the record the caller's reference keeps the value it had, so defaults set before
// the call survive.
void readFontSetting(diskBuffer& record, GrFontRef& font) {
  const std::unique_ptr<LogFont> f = readFontRecord(record);
  if (f) internFont(font, *f);
}

}  // namespace graphfont

using graphfont::readFontRecord;
using graphfont::writeFontSetting;

// The default for kinds that are not saved. writeBlock still stores the cleared reference, so the
// slots after it keep their index when the file is read.
void GraphObject::writeRecord(workIOFile& /*file*/, ObjRef& ref) { ref.clear(); }

bool TextScaleObject::readRecord(diskBuffer& record) {
  if (!readBlock(record, false)) return false;
  const int32_t count = record.readInt32();
  if (threadErrorPending()) return false;
  // Each label is a reference and one byte: a count the record cannot hold
  // is damage, found before any label is made.
  if (count < 0 || int64_t{record.position()} + int64_t{19} * count > record.declaredSize()) {
    threadErrorSet(errorcode::kDamagedFile);
    return false;
  }
  // The texts are gathered first because the label array needs the width of the longest one when
  // it is made. The width starts at 1, so a record of empty labels still gives the array a usable
  // cell.
  std::vector<vstring> texts;
  int32_t width = 1;
  for (int32_t i = 0; i < count && !threadErrorPending(); ++i) {
    texts.push_back(record.readString());
    (void)record.readByte();
    width = std::max(width, texts.back().length());
  }
  if (threadErrorPending()) return false;
  auto labels = std::make_unique<fstringArray>(count, std::min(width, kMaxCellWidth));
  for (int32_t i = 0; i < count; ++i) (void)labels->setString(i, texts[static_cast<size_t>(i)].view(), false);
  // The labels are the observation labels of the graph being read.
  graph_.obsLabels = std::move(labels);
  return !threadErrorPending();
}

// Writes the part that readBlock reads back, in the same order. A child writes its own record
// first and so fills in the reference that is then stored here. The caller opens its record with
// blockBytes(childCount()), so the number of children must not change in between.
void GraphObject::writeBlock(diskBuffer& record) {
  record.writeInt16(shortOf(childCount()));
  record.writeInt32(x);
  record.writeInt32(y);
  record.writeInt16(shortOf(width));
  record.writeInt16(shortOf(height));
  record.writeInt16(static_cast<int16_t>(drawFlags));
  writeFontSetting(record, ownFont());
  // The count of leading empty slots. It is written as zero because empty slots are stored below
  // as cleared references, one for each.
  record.writeByte(0);
  for (int32_t i = 0; i < childCount() && !threadErrorPending(); ++i) {
    ObjRef ref;
    // The reference is new on each turn, so an empty slot does not repeat that of the child before
    // it.
    if (GraphObject* child = childAt(i)) child->writeRecord(record.file(), ref);
    record.writeObjectRef(ref);
  }
}

// Reads the common fields and rebuilds the children from their references. False means an error is
// pending and the caller must give up the object. allowLegends is true for graph form 3, where
// readForm3 takes the legends out again; elsewhere a legend record leaves an empty slot.
bool GraphObject::readBlock(diskBuffer& record, bool allowLegends) {
  if (threadErrorPending()) return false;
  workIOFile& file = record.file();
  const int32_t version = file.version();
  const int32_t n = record.readInt16();
  if (version >= kPositionsAsInt32From) {
    x = record.readInt32();
    y = record.readInt32();
  } else {
    x = record.readInt16();
    y = record.readInt16();
  }
  width = record.readInt16();
  height = record.readInt16();
  drawFlags = static_cast<uint16_t>(record.readInt16());
  // A record without a font leaves the object's own font unset.
  if (const std::unique_ptr<LogFont> f = readFontRecord(record)) {
    GrFontRef ref;
    internFont(ref, *f);
    setOwnFont(ref);
  }
  // Files with this byte leave out the references of that many empty slots at the start. With n =
  // 5 and leading = 2, two empty slots are added and three references, 54 bytes, are read.
  int32_t leading = version >= kLeadingEmptySlotsFrom ? record.readByte() : 0;
  if (threadErrorPending()) return false;
  // Each slot's reference must lie in the record: a count the record cannot
  // hold is damage, found before any slot is made.
  if (n < 0 || leading > n || int64_t{record.position()} + int64_t{18} * (n - leading) > record.declaredSize()) {
    threadErrorSet(errorcode::kDamagedFile);
    return false;
  }
  destroyChildren();
  for (int32_t i = 0; i < leading; ++i) addChild(nullptr);
  // Where the two slots missing from old files go: index 3, or 2 once a user scale is met. A
  // nested graph sets it to -1, which turns the insertion off, and a later user scale does not
  // turn it on again.
  int32_t insertAt = 3;
  for (int32_t i = leading; i < n && !threadErrorPending(); ++i) {
    const ObjRef ref = record.readObjectRef();
    if (threadErrorPending()) break;
    GraphObject* child = nullptr;
    const bool form4 = ref.type == 46 || ref.type == 56 || ref.type == 69;
    const bool form3 = ref.type == 22;
    const bool legend = ref.type == 21 && allowLegends;
    if (legend) {
      diskBuffer legendRecord(file);
      legendRecord.openRecord(ref);
      if (threadErrorPending()) break;
      child = readLegacyLegend(legendRecord, this);
    } else if (form3) {
      diskBuffer memberRecord(file);
      memberRecord.openRecord(ref);
      if (threadErrorPending()) break;
      // The unique_ptr gives up the child only after a successful read, so one that fails is
      // destroyed here. The other kinds below are held the same way.
      auto member = std::make_unique<Graph>(0, 0, this, nullptr);
      // The guard is made from the record's position and must be entered before the graph is read.
      // If it refuses, the slot stays empty.
      const GraphReadGuard guard(ref.position);
      if (guard.entered() && member->readForm3(memberRecord)) child = member.release();
      insertAt = -1;
    } else if (ref.type == kTextRecord || ref.type == kLineRecord || ref.type == kGraphRecord || form4) {
      diskBuffer childRecord(file);
      childRecord.openRecord(ref);
      if (threadErrorPending()) break;
      if (ref.type == kTextRecord) {
        auto text = std::make_unique<GrTextObject>(this, false, std::string(), 2);
        if (text->readRecord(childRecord)) child = text.release();
      } else if (ref.type == kLineRecord) {
        LineShadeDescription d;
        // A line inside a nested graph belongs to the outermost graph; without one, this object
        // itself is used if it is a graph.
        d.graph = topGraph() != nullptr ? topGraph() : asGraph();
        auto line = std::make_unique<DrawObj>(d);
        if (line->readRecord(childRecord)) child = line.release();
      } else {
        auto member = std::make_unique<Graph>(0, 0, this, nullptr);
        if (form4) {
          const GraphReadGuard guard(ref.position);
          if (guard.entered() && member->readForm4(childRecord)) child = member.release();
        } else if (member->readRecord(childRecord)) {
          child = member.release();
        }
        insertAt = -1;
      }
    } else if (ref.type == kTextScaleRecord) {
      diskBuffer scale(file);
      scale.openRecord(ref);
      if (threadErrorPending()) break;
      // Text and user scales need this object to be a graph. Under any other object the record is
      // skipped and the slot stays empty.
      if (Graph* graph = asGraph()) {
        auto axis = std::make_unique<TextScaleObject>(*graph);
        // A failed read has left an error pending, so the loop ends here and the test after it
        // returns false.
        if (!axis->readRecord(scale)) break;
        child = axis.release();
      }
    } else if (ref.type == kFillRecord) {
      diskBuffer fillRecord(file);
      fillRecord.openRecord(ref);
      if (threadErrorPending()) break;
      if (Graph* graph = topGraph() != nullptr ? topGraph() : asGraph()) {
        auto fill = std::make_unique<FillObj>(*graph);
        if (fill->readRecord(fillRecord)) child = fill.release();
      }
    } else if (ref.type == kUserScaleRecord) {
      // Runs before the record is opened, so the insertion index depends on the kind of the
      // reference and not on whether the scale can be read.
      if (insertAt >= 0) insertAt = 2;
      diskBuffer scale(file);
      scale.openRecord(ref);
      if (threadErrorPending()) break;
      if (Graph* graph = asGraph()) {
        auto user = std::make_unique<UserScaleObject>(*graph, 0, 1, 0);
        if (user->readRecord(scale)) child = user.release();
      }
    }
    // A child that cannot be read, of an unknown kind or of a kind not
    // kept, leaves its slot empty.
    addChild(child);
  }
  if (threadErrorPending()) return false;
  // An old graph with four slots and no user scale gets two empty ones before index 3, so its last
  // child moves from 3 to 5. The test against childCount matters for short lists: with two
  // children, index 3 lies beyond the end and the insertion would be undefined.
  if (version < kTwoSlotsAddedIn && n > 0 && insertAt >= 0 && insertAt <= childCount()) {
    std::vector<GraphObject*>& slots = children();
    slots.insert(slots.begin() + insertAt, 2, nullptr);
  }
  return true;
}

// An axis title is not saved: its reference stays clear, which writeBlock stores as an empty slot.
// The sequence of writes is the file format and must match readRecord.
void GrTextObject::writeRecord(workIOFile& file, ObjRef& ref) {
  ref.clear();
  if (isAxisTitle != 0 || threadErrorPending()) return;
  diskBuffer record(file, kTextRecord, blockBytes(childCount()) + kTextRecordFields);
  writeBlock(record);
  ObjRef textRef;
  record.writeNestedString(textRef, vstring(this->text.c_str()), recordtype::kString);
  record.writeInt16(shortOf(storedWord));
  // The width is stored twice, here in 16 bits and below in full. A width of 40000 gives 0 here
  // and 40000 there, and readers that know the full value take that one.
  record.writeInt16(static_cast<int16_t>(boxWidth > 31999 ? 0 : shortOf(boxWidth)));
  record.writeInt16(shortOf(tabStop));
  // A choice is saved as one word for each code: justification 1 becomes 0, 1, 0. Placement is
  // saved the same way, with its codes in the file's own order.
  for (const int32_t code : {0, 1, 2}) record.writeInt16(justification == code ? 1 : 0);
  record.writeInt16(inBox);
  // Above, below, left, right, user position.
  for (const int32_t code : {3, 2, 0, 1, 4}) record.writeInt16(placement == code ? 1 : 0);
  record.writeInt32(static_cast<int32_t>(fillColour));
  record.writeInt32(static_cast<int32_t>(frameColour));
  record.writeInt32(static_cast<int32_t>(textColour));
  record.writeInt32(boxWidth);
  record.writeInt16(titleSizing);
  (void)record.finish(ref, nullptr, 0);
}

// Older files lack fields at the end, and each version test either reads a field or gives it a
// default. Tests must stay in file order, as a skipped field shifts those after it.
bool GrTextObject::readRecord(diskBuffer& record) {
  if (!readBlock(record, false)) return false;
  const int32_t version = record.file().version();
  text = std::string(record.readString().view());
  storedWord = record.readInt16();
  boxWidth = record.readInt16();
  tabStop = record.readInt16();
  // The last word that is set wins. If none is set, the value from the constructor stays.
  for (const int32_t code : {0, 1, 2})
    if (record.readInt16() != 0) justification = code;
  inBox = static_cast<uint8_t>(record.readInt16());
  for (const int32_t code : {3, 2, 0, 1, 4})
    if (record.readInt16() != 0) placement = code;
  if (version > kTextColoursAfter) {
    fillColour = static_cast<uint32_t>(record.readInt32());
    frameColour = static_cast<uint32_t>(record.readInt32());
    textColour = static_cast<uint32_t>(record.readInt32());
  } else {
    // Files without colours get white fill with black frame and text.
    fillColour = 0xFFFFFF;
    frameColour = 0;
    textColour = 0;
  }
  // The full width replaces the 16-bit one read above. INT32_MIN is taken as no width and becomes
  // 0.
  if (version > kFullBoxWidthAfter) {
    const int32_t full = record.readInt32();
    boxWidth = full == INT32_MIN ? 0 : full;
  }
  titleSizing = version > kTitleSizingAfter ? static_cast<uint8_t>(record.readInt16()) : 0;
  isAxisTitle = 0;
  return !threadErrorPending();
}

// The dates and the requested form come last because older files end before them; readRecord
// relies on that order.
void DrawObj::writeRecord(workIOFile& file, ObjRef& ref) {
  ref.clear();
  if (threadErrorPending()) return;
  diskBuffer record(file, kLineRecord, blockBytes(childCount()) + kLineRecordFields);
  writeBlock(record);
  record.writeDouble(beginValue);
  record.writeDouble(endValue);
  record.writeByte(static_cast<uint8_t>(onObsAxis));
  record.writeByte(static_cast<uint8_t>(axis));
  record.writeByte(static_cast<uint8_t>(isLine));
  record.writeByte(static_cast<uint8_t>(linePattern));
  record.writeByte(static_cast<uint8_t>(lineWidth));
  record.writeInt32(static_cast<int32_t>(shadeColour));
  record.writeInt32(static_cast<int32_t>(lineColour));
  record.writeDouble(datePairToNumber(beginDate));
  record.writeDouble(datePairToNumber(endDate));
  record.writeByte(static_cast<uint8_t>(requestedLine));
  (void)record.finish(ref, nullptr, 0);
}

bool DrawObj::readRecord(diskBuffer& record) {
  if (!readBlock(record, false)) return false;
  const int32_t version = record.file().version();
  // The oldest record has just two whole numbers. Equal ends make a line and different ends a
  // shade: 12 and 12 is a line, 12 and 20 a shade.
  if (version <= kOldLineRecordUpTo) {
    beginValue = record.readInt32();
    endValue = record.readInt32();
    onObsAxis = 1;
    axis = 2;
    isLine = beginValue == endValue ? 1 : 0;
    requestedLine = isLine;
    return !threadErrorPending();
  }
  beginValue = record.readDouble();
  endValue = record.readDouble();
  onObsAxis = record.readByte();
  axis = record.readByte();
  isLine = record.readByte();
  // Older records end here, so pattern, width and colours keep what the constructor gave them.
  if (version > kLineLooksAfter) {
    linePattern = record.readByte();
    lineWidth = record.readByte();
    shadeColour = static_cast<uint32_t>(record.readInt32());
    lineColour = static_cast<uint32_t>(record.readInt32());
  }
  // The default for files without a requested form. A newer file replaces it below, but only with
  // 0 or 1; another byte is ignored and the form actually drawn is used.
  requestedLine = isLine;
  if (version >= kLineDatesFrom) {
    beginDate = dateToDayAndMillis(record.readDouble());
    endDate = dateToDayAndMillis(record.readDouble());
    const uint8_t requested = record.readByte();
    if (requested <= 1) requestedLine = requested;
  }
  return !threadErrorPending();
}

void FillObj::writeRecord(workIOFile& file, ObjRef& ref) {
  ref.clear();
  if (threadErrorPending()) return;
  diskBuffer record(file, kFillRecord, blockBytes(childCount()) + kFillRecordFields);
  writeBlock(record);
  record.writeByte(static_cast<uint8_t>(wholeLayer));
  record.writeByte(static_cast<uint8_t>(axis));
  record.writeByte(static_cast<uint8_t>(firstSeries));
  record.writeByte(static_cast<uint8_t>(secondSeries));
  record.writeInt32(flagWord);
  ObjRef labelRef;
  record.writeNestedString(labelRef, vstring(label.c_str()), recordtype::kString);
  (void)record.finish(ref, nullptr, 0);
}

bool FillObj::readRecord(diskBuffer& record) {
  if (!readBlock(record, false)) return false;
  const int32_t version = record.file().version();
  // These defaults stand for files that end before the fields. They are set before the version
  // tests so that an object read twice keeps nothing from the first read.
  wholeLayer = 1;
  axis = 2;
  if (version > kFillAxisAfter) {
    wholeLayer = record.readByte();
    axis = record.readByte();
  }
  firstSeries = 0;
  secondSeries = 0;
  flagWord = -1;
  label.clear();
  if (version > kFillSeriesAfter) {
    firstSeries = record.readByte();
    secondSeries = record.readByte();
    flagWord = record.readInt32();
    label = std::string(record.readString().view());
  }
  if (threadErrorPending()) return false;
  // An axis beyond the four is damage.
  if (axis > 3) {
    threadErrorSet(errorcode::kDamagedFile);
    return false;
  }
  return true;
}

void UserScaleObject::writeRecord(workIOFile& file, ObjRef& ref) {
  ref.clear();
  if (threadErrorPending()) return;
  diskBuffer record(file, kUserScaleRecord, blockBytes(childCount()) + kUserScaleRecordFields);
  writeBlock(record);
  // Start, step and interval keep double precision, but the format is stored as a float and read
  // back as one.
  record.writeInt16(shortOf(offset_));
  record.writeDouble(start_);
  record.writeDouble(step_);
  record.writeDouble(interval_);
  record.writeFloat(static_cast<float>(format_));
  (void)record.finish(ref, nullptr, 0);
}

bool UserScaleObject::readRecord(diskBuffer& record) {
  if (!readBlock(record, false)) return false;
  // Axis records of the oldest files carry three words after the block.
  if (record.file().version() < kPositionsAsInt32From)
    for (int32_t i = 0; i < 3; ++i) (void)record.readInt16();
  offset_ = record.readInt16();
  start_ = record.readDouble();
  step_ = record.readDouble();
  interval_ = record.readDouble();
  format_ = record.readFloat();
  // The pending error is tested first, so a failed read keeps its own error code and is not
  // reported as damage by the tests that follow.
  if (threadErrorPending()) return false;
  // A step that cannot scale the observations is damage.
  if (!std::isfinite(start_) || !std::isfinite(step_) || step_ == 0) {
    threadErrorSet(errorcode::kDamagedFile);
    return false;
  }
  return true;
}

}  // namespace tamrix
