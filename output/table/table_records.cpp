// The workfile records of tables: type 57, written by every dense table and
// read as a sheet, and the older type 29, read only. Readers take nothing a
// record claims on trust: every count, index and nested length is checked
// against the record and the file before it is used, and a damaged record
// is the workfile format error.

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "output/table/dense_sheet.h"
#include "output/table/group_report.h"
#include "output/table/list_display_spec.h"
#include "runtime/display_format.h"
#include "runtime/error_codes.h"
#include "runtime/records/disk_buffer.h"
#include "runtime/records/work_io_file.h"
#include "runtime/settings/settings.h"
#include "runtime/thread_error.h"
#include "runtime/type_codes.h"

namespace tamrix {

namespace {

// A slot's comment list is stored as tags: a list with a text is 1, the text, 99, and a list
// without one is just 99.
constexpr int16_t kListEnd = 99;
constexpr int16_t kCommentTag = 1;
// A sheet above this many cells is written trimmed when mostly unused.
constexpr int64_t kTrimAbove = 5000;
constexpr int32_t kTrimFloor = 10;
// In a cell of the older record, byte 4 is the format and byte 5 the kind. A number has digit
// settings in bytes 6 and 7 and its value in bytes 8 to 15; charts and short texts have their
// payload from byte 6.
constexpr int32_t kOldCellBytes = 16;
// Entry indexes a slot can name: a signed font byte, a pair byte of index + 1,
// signed colour bytes in a pair.
constexpr int32_t kMaxFontIndex = 127;
constexpr int32_t kMaxColourIndex = 127;

// Returns false so that a reader can end with `return damaged()`. An error already pending is
// kept, because it names the first failure more exactly than the general format error.
bool damaged() {
  if (!threadErrorPending()) threadErrorSet(errorcode::kNotAWorkfile);
  return false;
}

// The bytes still unread in the record's fixed part.
int32_t remaining(const diskBuffer& buffer) { return buffer.declaredSize() - buffer.position(); }

// Reads the trailing part of the record into `out`; it must be exactly n bytes.
bool readTrailing(diskBuffer& buffer, int64_t n, std::vector<uint8_t>& out) {
  // The size must match and the file must hold the bytes before `out` is resized, so a false
  // length in a damaged record never causes an allocation. The bytes are read by file position,
  // apart from the sequential reads of the fixed part.
  const ObjRef& ref = buffer.reference();
  if (ref.trailingSize != n || n < 0) return damaged();
  if (!buffer.file().holds(ref.trailingPosition(), n)) {
    threadErrorSet(errorcode::kReadPastEnd);
    return false;
  }
  out.resize(static_cast<size_t>(n));
  if (n == 0) return true;
  return buffer.file().readAt(ref.trailingPosition(), static_cast<int32_t>(n), out.data());
}

}  // namespace

// Writing.

void DenseTable::write(workIOFile& file, ObjRef& ref) {
  // These are the dimensions written, which trimming may reduce. The table itself keeps geometry_,
  // so slot positions below are still worked out from geometry_.columns.
  int32_t columns = geometry_.columns;
  int32_t rows = geometry_.rows;
  const int64_t cells = int64_t{columns} * rows;
  if (cells > kTrimAbove && layoutKind_ == tablelayout::kSheet) {
    // A large, mostly empty sheet is written as the part in use, as if its
    // unused columns and rows had been deleted.
    int32_t usedRows = 0;
    int32_t usedColumns = 0;
    usedSize(usedRows, usedColumns);
    // At least 10 rows and 10 columns are kept, or all of them where the table has fewer: with 6
    // columns the minimum is 6, so the written size never exceeds the real one.
    usedRows = std::max(usedRows, std::min(kTrimFloor, rows));
    usedColumns = std::max(usedColumns, std::min(kTrimFloor, columns));
    // Trimming must save more than a fifth of the cells. A 100 by 100 sheet using 40 rows and 20
    // columns gives 800 / 10000 = 0.08 and is written as 40 by 20; one using 95 by 95 gives 0.9025
    // and is written whole.
    if (static_cast<double>(usedRows) * usedColumns / static_cast<double>(cells) < 0.8) {
      rows = usedRows;
      columns = usedColumns;
    }
  }
  // Slots lie row after row at the full width. With 100 columns, slot 250 is column 50 of row 2,
  // which is left out when only 20 columns are written.
  const auto inWritten = [&](size_t i) {
    return static_cast<int32_t>(i % static_cast<size_t>(geometry_.columns)) < columns &&
           static_cast<int32_t>(i / static_cast<size_t>(geometry_.columns)) < rows;
  };
  // These counts fix the record size before anything is written, so they must select exactly the
  // slots that the text and comment loops below write.
  int32_t longTexts = 0;
  int32_t comments = 0;
  int32_t lists = 0;
  for (size_t i = 0; i < slots_.size(); ++i) {
    if (!inWritten(i)) continue;
    longTexts += slots_[i].kind == cellkind::kLongText ? 1 : 0;
    comments += stores_.commentText(slots_[i]) != nullptr ? 1 : 0;
    lists += stores_.comments(slots_[i].comments) != nullptr ? 1 : 0;
  }
  const int32_t fontCount = fonts_ == nullptr ? 0 : fonts_->liveCount();
  const int32_t colourCount = colours_ == nullptr ? 0 : colours_->liveCount();
  const int32_t pairCount = pairs_ == nullptr ? 0 : pairs_->liveCount();
  // The size in bytes, which must change with any field added below. A nested string takes 18
  // bytes, a comment 20 with its tag, a list 2 for its end tag, a row 4 for height and flags, a
  // column 2 for its width. The 62 words are the 124 bytes present in every record: title, layout,
  // sizes, settings, table font, colours, three entry counts and the two window values. A font
  // entry is a 2-byte index and 50 bytes of font.
  const int64_t size =
      (9 * int64_t{longTexts} + 10 * int64_t{comments} + lists + 2 * int64_t{rows} + columns + 62) * 2 +
      52 * int64_t{fontCount} + 6 * int64_t{colourCount} + 6 * int64_t{pairCount};
  const int64_t trailing = int64_t{CellSlot::kBytes} * columns * rows;
  // Checked in 64 bits before the narrowing casts below. On failure nothing is written and `ref`
  // is left as it was.
  if (size > diskBuffer::kMaxRecordSize || trailing > INT32_MAX) {
    threadErrorSet(errorcode::kDamagedFile);
    return;
  }
  diskBuffer record(file, 57, static_cast<int32_t>(size));
  ObjRef nested;
  record.writeNestedString(nested, title_, recordtype::kString);
  record.writeInt16(layoutKind_);
  record.writeInt32(columns);
  record.writeInt32(rows);
  // Columns trimmed away also leave the displayed count: 120 displayed over 100 real columns,
  // trimmed to 20, gives 120 - 80 = 40. It never falls below the columns written.
  record.writeInt32(std::max(geometry_.displayedColumns - (geometry_.columns - columns), columns));
  for (const int16_t v : {settings_.rowLabelBar, settings_.columnLabelBar, settings_.gridLines,
                          settings_.windowSetting1, settings_.windowSetting2, settings_.editMode,
                          settings_.firstBodyRow, settings_.headerRow, settings_.labelColumns}) {
    record.writeInt16(v);
  }
  writeFontRecord(record, tableFont_.has_value() ? &*tableFont_ : nullptr);
  record.writeInt32(static_cast<int32_t>(textColour_));
  record.writeInt32(static_cast<int32_t>(fillColour_));
  for (int32_t c = 0; c < columns; ++c) record.writeInt16(static_cast<int16_t>(columnWidth(c)));
  for (int32_t r = 0; r < rows; ++r) record.writeInt16(static_cast<int16_t>(rowHeight(r)));
  for (int32_t r = 0; r < rows; ++r) record.writeInt16(static_cast<int16_t>(rowFlags(r)));
  // A long-text slot without a stored text still writes an empty string. The reader takes one
  // string for each such slot, so skipping one would shift all later texts to the wrong cells.
  for (size_t i = 0; i < slots_.size() && !threadErrorPending(); ++i) {
    if (!inWritten(i) || slots_[i].kind != cellkind::kLongText) continue;
    const vstring* text = stores_.text(slots_[i].textHandle());
    record.writeNestedString(nested, text == nullptr ? vstring() : *text, recordtype::kString);
  }
  for (size_t i = 0; i < slots_.size() && !threadErrorPending(); ++i) {
    if (!inWritten(i) || stores_.comments(slots_[i].comments) == nullptr) continue;
    if (const vstring* comment = stores_.commentText(slots_[i]); comment != nullptr) {
      record.writeInt16(kCommentTag);
      record.writeNestedString(nested, *comment, recordtype::kString);
    }
    record.writeInt16(kListEnd);
  }
  record.writeInt32(fontCount);
  // Gaps in the table are skipped and each entry carries its own index, so the indexes held by the
  // slots stay valid after reading. The same holds for colours and pairs.
  for (int32_t i = 0; fonts_ != nullptr && i < fonts_->size(); ++i) {
    if (fonts_->at(i) == nullptr) continue;
    record.writeInt16(static_cast<int16_t>(i));
    writeFontRecord(record, &fonts_->at(i)->font);
  }
  record.writeInt32(colourCount);
  for (int32_t i = 0; colours_ != nullptr && i < colours_->size(); ++i) {
    if (colours_->at(i) == nullptr) continue;
    record.writeInt16(static_cast<int16_t>(i));
    record.writeInt32(static_cast<int32_t>(colours_->at(i)->colour));
  }
  record.writeInt32(pairCount);
  for (int32_t i = 0; pairs_ != nullptr && i < pairs_->size(); ++i) {
    if (pairs_->at(i) == nullptr) continue;
    record.writeInt16(static_cast<int16_t>(i));
    record.writeInt16(pairs_->at(i)->textIndex);
    record.writeInt16(pairs_->at(i)->fillIndex);
  }
  record.writeInt16(settings_.windowValue1);
  record.writeInt16(settings_.windowValue2);

  // Cells go into the trailing part, row by row. Text and comment handles in these bytes mean
  // something only in this table's stores; the reader replaces them.
  std::vector<uint8_t> block(static_cast<size_t>(trailing));
  size_t at = 0;
  for (int32_t r = 0; r < rows; ++r) {
    for (int32_t c = 0; c < columns; ++c, at += CellSlot::kBytes) slotAt(c, r)->toBytes(block.data() + at);
  }
  record.finish(ref, block.data(), static_cast<int32_t>(trailing));
}

// Reading.

object* DenseSheet::constructFromRecord(diskBuffer& buffer, int32_t variant) {
  auto sheet = std::make_unique<DenseSheet>();
  // Variant 1 selects the older layout. The sheet is handed to the caller even when reading
  // failed, possibly half filled, so the pending thread error is what tells success from failure.
  const bool read = variant == 1 ? sheet->readOldRecord(buffer) : sheet->readRecord(buffer);
  if (!read) damaged();
  return sheet.release();
}

// Last step of both readers, run once slots and entry tables are complete. The record holds no use
// counts for its entries, so they are recounted from the slots here.
void DenseSheet::finishRead() {
  selection_.fill(-1);
  scroll_.fill(0);
  sheetFlag_ = true;
  editState_ = 1;
  if (!tableFont_.has_value()) tableFont_ = settingsTableFont();
  recountEntryUses(slots_);
}

namespace {

// Columns and rows of a record: both 0, or both positive within the cell
// limit, with their per-row and per-column fields inside the fixed part.
bool sizeIsSound(int32_t columns, int32_t rows, int64_t fixedBytesPerLine, const diskBuffer& buffer) {
  // `fixedBytesPerLine` is what a row takes in the fixed part: 4 for height and flags, 2 in the
  // older record, which has flags only. A sheet of 20 columns and 40 rows thus needs 40 + 160 =
  // 200 unread bytes, or 120 in the older form. The products are 64-bit so that huge claimed sizes
  // can't wrap into small ones.
  if (columns == 0 && rows == 0) return true;
  if (columns <= 0 || rows <= 0) return false;
  if (int64_t{columns} * rows > kMaxDenseTableCells) return false;
  return 2 * int64_t{columns} + fixedBytesPerLine * rows <= remaining(buffer);
}

}  // namespace

bool DenseSheet::readRecord(diskBuffer& buffer) {
  title_ = buffer.readString();
  layoutKind_ = buffer.readInt16();
  const int32_t columns = buffer.readInt32();
  const int32_t rows = buffer.readInt32();
  if (threadErrorPending()) return false;
  if (!sizeIsSound(columns, rows, 4, buffer)) return damaged();
  setSize(columns, rows, 100, 10);
  geometry_.displayedColumns = std::max(buffer.readInt32(), columns);
  setRowHeightMode(2, true);
  // The order must match the list in DenseTable::write, as the values carry no tags.
  for (int16_t* v : {&settings_.rowLabelBar, &settings_.columnLabelBar, &settings_.gridLines,
                     &settings_.windowSetting1, &settings_.windowSetting2, &settings_.editMode,
                     &settings_.firstBodyRow, &settings_.headerRow, &settings_.labelColumns}) {
    *v = buffer.readInt16();
  }
  const TableFont font = readFontRecord(buffer);
  // A font of height 0 stands for no font of the table's own; finishRead then takes the one from
  // the settings.
  if (font.height != 0) tableFont_ = font;
  textColour_ = static_cast<uint32_t>(buffer.readInt32());
  fillColour_ = static_cast<uint32_t>(buffer.readInt32());
  for (int32_t c = 0; c < columns; ++c) setColumnWidth(c, buffer.readInt16());
  for (int32_t r = 0; r < rows; ++r) setRowHeight(r, buffer.readInt16());
  for (int32_t r = 0; r < rows; ++r) setRowFlags(r, static_cast<uint16_t>(buffer.readInt16()));
  if (threadErrorPending()) return false;

  std::vector<uint8_t> block;
  if (!readTrailing(buffer, int64_t{CellSlot::kBytes} * columns * rows, block)) return false;
  allocateCells(columns, rows);
  if (threadErrorPending()) return false;
  const bool bigEndian = buffer.file().isBigEndian();
  for (size_t i = 0; i < slots_.size(); ++i) {
    uint8_t* bytes = block.data() + i * CellSlot::kBytes;
    // Done on the raw bytes before decoding: byte 8 is the kind and bytes 16 to 23 the number.
    // Other kinds are left alone, since reversing an inline text would scramble it.
    if (bigEndian && bytes[8] == cellkind::kNumber) std::reverse(bytes + 16, bytes + 24);
    CellSlot slot = CellSlot::fromBytes(bytes);
    switch (slot.kind) {
      case cellkind::kEmpty:
      case cellkind::kNumber:
      case cellkind::kChart: break;
      // The end of a short text is forced, so a damaged one can't run past its payload. A long
      // text loses its stored handle until the text pass below gives it one from this table's
      // stores.
      case cellkind::kShortText: slot.payload[kInlineTextMax] = 0; break;
      case cellkind::kLongText: slot.setTextHandle(0); break;
      default: return damaged();
    }
    // Only whether the stored handle is nonzero matters. The slot gets a new empty list, which the
    // comment pass below fills.
    const bool hasList = slot.comments != 0;
    slot.comments = hasList ? stores_.addComments(std::make_unique<LinkList>()) : 0;
    slots_[i] = slot;
  }
  // Long texts, in slot order.
  for (CellSlot& slot : slots_) {
    if (slot.kind != cellkind::kLongText) continue;
    const vstring text = buffer.readString();
    if (threadErrorPending()) return false;
    if (!text.isEmpty()) slot.setTextHandle(stores_.addText(text));
  }
  // Comment lists: tags until the end tag.
  for (CellSlot& slot : slots_) {
    if (slot.comments == 0) continue;
    for (;;) {
      const int16_t tag = buffer.readInt16();
      if (threadErrorPending()) return false;
      if (tag == kListEnd) break;
      if (tag != kCommentTag) return damaged();
      const vstring comment = buffer.readString();
      if (threadErrorPending()) return false;
      stores_.setComment(slot, comment);
    }
  }
  // The entry tables.
  const int32_t fontCount = buffer.readInt32();
  // The count is bounded by the bytes left, 52 for each font entry, before the loop starts. Two
  // entries with the same index count as damage.
  if (fontCount < 0 || int64_t{fontCount} * 52 > remaining(buffer)) return damaged();
  for (int32_t k = 0; k < fontCount; ++k) {
    const int16_t index = buffer.readInt16();
    const TableFont entry = readFontRecord(buffer);
    if (threadErrorPending()) return false;
    if (index < 0 || index > kMaxFontIndex || (fonts_ != nullptr && fonts_->at(index) != nullptr))
      return damaged();
    ensureFontTable().putAt(std::make_unique<LogFontEntry>(entry), index);
  }
  const int32_t colourCount = buffer.readInt32();
  if (colourCount < 0 || int64_t{colourCount} * 6 > remaining(buffer)) return damaged();
  for (int32_t k = 0; k < colourCount; ++k) {
    const int16_t index = buffer.readInt16();
    const auto colour = static_cast<uint32_t>(buffer.readInt32());
    if (threadErrorPending()) return false;
    if (index < 0 || index > kMaxColourIndex || (colours_ != nullptr && colours_->at(index) != nullptr)) {
      return damaged();
    }
    ensureColourTable().putAt(std::make_unique<ColorEntry>(colour), index);
  }
  const int32_t pairCount = buffer.readInt32();
  if (pairCount < 0 || int64_t{pairCount} * 6 > remaining(buffer)) return damaged();
  for (int32_t k = 0; k < pairCount; ++k) {
    const int16_t index = buffer.readInt16();
    const int16_t text = buffer.readInt16();
    const int16_t fill = buffer.readInt16();
    if (threadErrorPending()) return false;
    if (index < 0 || index >= kMaxColourPairs || (pairs_ != nullptr && pairs_->at(index) != nullptr))
      return damaged();
    // Colours must already be read here. A value of -1 means no colour. Requiring an entry also
    // protects the cast to a signed byte below: 300 would become 44, but no colour entry has an
    // index above 127.
    for (const int16_t colour : {text, fill}) {
      if (colour != -1 && (colour < 0 || colours_ == nullptr || colours_->at(colour) == nullptr))
        return damaged();
    }
    ensurePairTable().putAt(
        std::make_unique<ColorComboEntry>(static_cast<int8_t>(text), static_cast<int8_t>(fill)), index);
  }
  // Every index a slot holds must name an entry.
  for (const CellSlot& slot : slots_) {
    if (slot.font < -1 || (slot.font >= 0 && (fonts_ == nullptr || fonts_->at(slot.font) == nullptr))) {
      return damaged();
    }
    if (slot.colourPair != 0 && (pairs_ == nullptr || pairs_->at(slot.colourPair - 1) == nullptr))
      return damaged();
  }
  // Files up to this version end before these two values, and the sheet keeps the ones it was
  // built with.
  if (buffer.file().version() > 800460) {
    settings_.windowValue1 = buffer.readInt16();
    settings_.windowValue2 = buffer.readInt16();
  }
  if (threadErrorPending()) return false;
  finishRead();
  return true;
}

bool DenseSheet::readOldRecord(diskBuffer& buffer) {
  title_ = buffer.readString();
  (void)buffer.readInt16();
  // The value stored at this place was read and dropped above: an older record always becomes a
  // sheet.
  layoutKind_ = tablelayout::kSheet;
  const int32_t columns = buffer.readInt32();
  const int32_t rows = buffer.readInt32();
  if (threadErrorPending()) return false;
  if (!sizeIsSound(columns, rows, 2, buffer)) return damaged();
  setSize(columns, rows, 100, 10);
  geometry_.displayedColumns = std::max(buffer.readInt32(), columns);
  settings_.rowLabelBar = buffer.readInt16();
  settings_.columnLabelBar = buffer.readInt16();
  (void)buffer.readInt16();
  // The value before this one is read and dropped to keep the later reads in place.
  settings_.gridLines = buffer.readInt16();
  settings_.windowSetting1 = buffer.readInt16();
  settings_.windowSetting2 = buffer.readInt16();
  settings_.editMode = buffer.readInt16();
  settings_.firstBodyRow = buffer.readInt16();
  settings_.headerRow = buffer.readInt16();
  for (int32_t c = 0; c < columns; ++c) setColumnWidth(c, buffer.readInt16());
  for (int32_t r = 0; r < rows; ++r) setRowFlags(r, static_cast<uint16_t>(buffer.readInt16()));
  if (threadErrorPending()) return false;

  std::vector<uint8_t> block;
  if (!readTrailing(buffer, int64_t{kOldCellBytes} * columns * rows, block)) return false;
  allocateCells(columns, rows);
  if (threadErrorPending()) return false;
  const bool bigEndian = buffer.file().isBigEndian();
  const uint16_t display = systemDisplayWord();
  // One pass is enough here: cells come from the block and long texts from the fixed part, both in
  // slot order.
  for (size_t i = 0; i < slots_.size(); ++i) {
    uint8_t* bytes = block.data() + i * kOldCellBytes;
    CellSlot slot;
    slot.display = display;
    const uint32_t format = bytes[4];
    const uint8_t kind = bytes[5];
    switch (kind) {
      // An empty cell keeps only its rule, 12 for double and 20 for single, with double winning if
      // both bits are set; otherwise the format is 4.
      case cellkind::kEmpty:
        slot.format =
            (format & cellformat::kDoubleRule) != 0 ? 12 : ((format & cellformat::kSingleRule) != 0 ? 20 : 4);
        break;
      case cellkind::kLongText: {
        slot.format = format;
        slot.kind = cellkind::kLongText;
        const vstring text = buffer.readString();
        if (threadErrorPending()) return false;
        if (!text.isEmpty()) slot.setTextHandle(stores_.addText(text));
        break;
      }
      case cellkind::kNumber: {
        slot.format = format;
        slot.kind = cellkind::kNumber;
        // A negative byte 6 is itself the digits value; otherwise byte 7 gives it. Bytes -2 and 3
        // pack -2, bytes 5 and 3 pack 3. The rest of the display word stays that of the system.
        const auto digits = static_cast<int8_t>(bytes[6]);
        auto word = static_cast<int16_t>(display);
        packSignedNibble(word, digits < 0 ? digits : static_cast<int8_t>(bytes[7]));
        slot.display = static_cast<uint16_t>(word);
        if (bigEndian) std::reverse(bytes + 8, bytes + 16);
        double x;
        uint64_t bits = 0;
        // The bytes are in little-endian order by now, and joining them by shifts gives the same
        // number whatever the byte order of the machine.
        for (int b = 0; b < 8; ++b) bits |= uint64_t{bytes[8 + b]} << (8 * b);
        std::memcpy(&x, &bits, sizeof x);
        slot.setNumber(x);
        break;
      }
      case cellkind::kChart:
      case cellkind::kShortText:
        slot.format = format;
        slot.kind = kind;
        std::memcpy(slot.payload, bytes + 6, sizeof slot.payload);
        if (kind == cellkind::kShortText) slot.payload[kInlineTextMax] = 0;
        break;
      default: return damaged();
    }
    slots_[i] = slot;
  }
  // These fields follow the long texts in the fixed part, so they can be read only after the slot
  // loop, and only from files new enough to hold them.
  if (buffer.file().version() > 800003) settings_.labelColumns = buffer.readInt16();
  if (buffer.file().version() > 800013) {
    const TableFont font = readFontRecord(buffer);
    if (font.height != 0) tableFont_ = font;
  }
  if (threadErrorPending()) return false;
  finishRead();
  return true;
}

// Both record types share one construct function, which picks the layout by its variant.
void registerTableRecordReaders() {
  (void)recordtype::registerRecordReader(recordtype::kTable, DenseSheet::constructFromRecord);
  (void)recordtype::registerRecordReader(recordtype::kTableOlder, DenseSheet::constructFromRecord);
  // Groups keep their report settings inside their own records.
  (void)installListDisplaySpecReader(readGroupReportListSettings);
}

}  // namespace tamrix
