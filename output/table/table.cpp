/*
 * Keeps a table's geometry and routes cell reads and writes through virtual access. A writer
 * typically checks the coordinates, asks for a cell object, changes it and hands it to storeCell;
 * the base class stores nothing, so that last step is what lets a derived table keep the change.
 * Row flags decide which rows a view mode shows, and the mapping from visible index to row is
 * cached, so a change to hidden rows must be followed by relayout.
 */
#include "output/table/table.h"

#include <algorithm>

#include "output/sinks/output_filter.h"
#include "output/spool/print_destination.h"
#include "output/table/dense_sheet.h"
#include "output/table/table_print.h"
#include "platform/print/print_job.h"
#include "runtime/error_codes.h"
#include "runtime/settings/settings.h"
#include "runtime/thread_error.h"
#include "runtime/type_codes.h"

namespace tamrix {

uint16_t systemDisplayWord() {
  return static_cast<uint16_t>(globalSettings().defaultDisplayFormat.numberWord);
}

namespace {

// An array of n + 6 entries filled with `fill`, keeping the entries of the
// old count and repeating the last of them beyond it.
std::vector<int16_t> resizedWithLast(const std::vector<int16_t>& old, int32_t oldCount, int32_t n,
                                     int32_t fill) {
  // Six spare entries follow the n real ones. Old widths 100, 80, 50 resized to 5 columns give
  // 100, 80, 50 and then 50 in the eight entries left; `fill` shows only when no old entry is
  // kept.
  std::vector<int16_t> out(static_cast<size_t>(n) + 6, static_cast<int16_t>(fill));
  const size_t kept = std::min(old.size(), static_cast<size_t>(std::max(oldCount, 0)));
  if (kept == 0) return out;
  for (size_t i = 0; i < out.size(); ++i) out[i] = i < kept ? old[i] : old[kept - 1];
  return out;
}

}  // namespace

Table::Table() {
  for (cell* prototype : {static_cast<cell*>(&textPrototype_), static_cast<cell*>(&numberPrototype_),
                          static_cast<cell*>(&chartPrototype_)}) {
    prototype->reset(systemDisplayWord());
  }
}

Table::~Table() { releaseGdiObjects(); }

int32_t Table::typeCode() const { return typecode::kTable; }

void Table::constructSized(int32_t columns, int32_t rows, int32_t defaultColumnWidth,
                           bool autoRemoveEntries) {
  layoutKind_ = tablelayout::kBySize;
  textColour_ = altTextColour_ = kWindowTextColour;
  fillColour_ = altFillColour_ = kWindowColour;
  selection_.fill(-1);
  scroll_.fill(-1);
  settings_ = Settings{};
  sheetFlag_ = false;
  autoRemove_ = autoRemoveEntries;
  setSize(columns, rows, defaultColumnWidth, 10);
  setRowHeightMode(0, false);
  textPrototype_.setFormatWord(cellformat::kCentre);
  numberPrototype_.setFormatWord(cellformat::kCentre);
  chartPrototype_.setFormatWord(cellformat::kCentre);
  defaultDisplayWord_ = 0x19;
  defaultFormatWord_ = cellformat::kAuto;
  defaultIndent_ = 1;
}

cell& Table::prototypeOfKind(uint8_t kind) {
  switch (kind) {
    case cellkind::kNumber: return numberPrototype_;
    case cellkind::kChart: return chartPrototype_;
    default: return textPrototype_;
  }
}

// The error text gives the row first and counts from 1: c = 0, r = 2 reads (3,1). The sums are
// made in 64 bits, so the largest 32-bit index does not overflow.
bool Table::isValidCell(int32_t c, int32_t r, bool report) {
  if (c >= 0 && c < geometry_.columns && r >= 0 && r < geometry_.rows) return true;
  if (report) {
    vstring where("(");
    where.appendChars(std::to_string(int64_t{r} + 1).c_str()).appendChar(',');
    where.appendChars(std::to_string(int64_t{c} + 1).c_str()).appendChar(')');
    vstring what("table ");
    what.appendChars(name());
    threadErrorSetWithTexts(errorcode::kInvalidIndex, where, what);
  }
  return false;
}

cell* Table::cellAt(int32_t /*c*/, int32_t /*r*/) {
  threadErrorSet(errorcode::kInternalFault);
  return nullptr;
}

// The cell object may be a prototype that serves many cells, so the change lasts only once
// storeCell has it. The writers below follow the same pattern.
void Table::setFormatWord(int32_t c, int32_t r, uint32_t word) {
  if (!isValidCell(c, r, false)) return;
  cell* target = cellAt(c, r);
  if (target == nullptr) return;
  target->setFormatWord(word);
  storeCell(c, r, *target);
}

void Table::setCellDigits(int32_t c, int32_t r, int32_t n) {
  if (!isValidCell(c, r, false)) return;
  cell* target = numberCellAt(c, r);
  auto* number = dynamic_cast<numCell*>(target);
  if (number == nullptr) return;
  number->setDigits(n);
  storeCell(c, r, *number);
}

void Table::setCellDisplayWord(int32_t c, int32_t r, uint16_t word) {
  if (!isValidCell(c, r, false)) return;
  cell* target = cellAt(c, r);
  if (target == nullptr) return;
  target->setDisplayWord(word);
  storeCell(c, r, *target);
}

void Table::setNumberFormatted(int32_t c, int32_t r, double x, uint16_t displayWord) {
  if (!isValidCell(c, r, false)) return;
  cell* target = numberCellAt(c, r);
  if (target == nullptr) return;
  target->setNumber(x, static_cast<int16_t>(displayWord));
  storeCell(c, r, *target);
}

void Table::setNumberJustified(int32_t c, int32_t r, double x, double widthSpec, uint32_t formatWord) {
  setNumberWidthSpec(c, r, x, widthSpec);
  setFormatWord(c, r, formatWord);
}

// The text goes in first: setFormatWord loads the cell again and so works on the stored text, not
// on the earlier content.
void Table::setText(int32_t c, int32_t r, const vstring& text, uint32_t formatWord) {
  setTextFrom(c, r, text);
  setFormatWord(c, r, formatWord);
}

void Table::setTextCharsJustified(int32_t c, int32_t r, const char* chars, uint32_t formatWord) {
  setText(c, r, vstring(chars), formatWord);
}

void Table::setNumberWidthSpec(int32_t c, int32_t r, double x, double widthSpec) {
  if (!isValidCell(c, r, false)) return;
  cell* target = numberCellAt(c, r);
  if (target == nullptr) return;
  target->setNumberWidthSpec(x, widthSpec);
  storeCell(c, r, *target);
}

void Table::setTextChars(int32_t c, int32_t r, const char* chars) { setTextFrom(c, r, vstring(chars)); }

// The length lets an override of textCellAt pick a cell by it. The base versions of setText and
// setTextChars reach touch() through here; putText does not call it.
void Table::setTextFrom(int32_t c, int32_t r, const vstring& text) {
  if (!isValidCell(c, r, false)) return;
  cell* target = textCellAt(c, r, text.length());
  if (target == nullptr) return;
  target->setFromText(text);
  storeCell(c, r, *target);
  touch();
}

void Table::setNumberWithDisplayWord(int32_t c, int32_t r, double x, uint16_t displayWord,
                                     uint32_t formatWord) {
  setNumberFormatted(c, r, x, displayWord);
  setFormatWord(c, r, formatWord);
}

void Table::usedExtent(int32_t& rows, int32_t& columns, int32_t mode) {
  columns = geometry_.columns;
  rows = visibleRowCount(mode);
}

// setRowFlags replaces the whole word, so this also makes a hidden row visible again.
void Table::showRow(int32_t r) { setRowFlags(r, rowflag::kRule); }

nobject* Table::frozenCopy() { return makeSheetCopy(); }

void Table::print() {
  // Asked from its window, the table offers its selection; the whole table
  // prints unless the user chose the selection.
  platform::PrintOptions& options = platform::printSetup().options;
  options.printRange = 0;
  const std::array<int32_t, 6>& s = selection_;
  // Entries 2 and 3 are the start of the selection and 4 and 5 its inclusive end; -1 in the start
  // means nothing is selected.
  const bool selected = s[2] >= 0 && s[3] >= 0 && s[4] >= s[2] && s[5] >= s[3];
  if (!askPrintOptions("PRINTOPT_TEXT", selected, selected && settings_.headerRow >= 0)) return;
  TablePrintRange range;
  if (options.printRange == 1 && selected) range = {s[2], s[3], s[4], s[5], options.includeHeaders != 0};
  printSettings().selectionOnly = options.printRange == 1 && selected;
  const int32_t sent = printToDestination(*this, nameTempString(), range.firstColumn, range.lastColumn,
                                          range.firstRow, range.lastRow);
  printSettings().selectionOnly = false;
  if (sent != 0) return;
  // The range travels beside the print call, not in it, so it is put back to the default
  // afterwards; otherwise the next table printed could take it over.
  setNextTablePrintRange(range);
  printOnPrinter(*this, nameTempString());
  setNextTablePrintRange(TablePrintRange{});
}

bool Table::writeOutput(OutputFilter& filter, Spool& spool, const OutputRange& range) {
  (void)filter.writeTableRange(spool, *this, range);
  return true;
}

int32_t Table::sheetRowCount() const {
  // With 20 visible rows, a first body row of 3 and a header row, the copy gets 20 - 3 + 1 = 18
  // rows; with the sheet flag set the header adds none, giving 17.
  int32_t n = visibleRowCount(1) - settings_.firstBodyRow;
  if (!sheetFlag_ && settings_.headerRow >= 0) ++n;
  return std::max(n, 0);
}

// Size.

void Table::relayout() {
  // A cached index of -1 makes rowOfVisibleIndex start from the top, so the cached mode can stay.
  cachedRow_ = -1;
  cachedIndex_ = -1;
}

// Zero columns and zero rows drop the arrays, so a later size starts from the fills. Otherwise the
// columns and rows that remain hold their widths, heights and flags.
void Table::setSize(int32_t columns, int32_t rows, int32_t widthFill, int32_t heightFill) {
  if (threadErrorPending()) return;
  relayout();
  if (columns == 0 && rows == 0) {
    geometry_.widths.clear();
    geometry_.heights.clear();
    geometry_.flags.clear();
    geometry_.columns = geometry_.rows = geometry_.displayedColumns = 0;
    return;
  }
  const int32_t oldColumns = geometry_.columns;
  const int32_t oldRows = geometry_.rows;
  geometry_.columns = columns;
  geometry_.displayedColumns = columns;
  geometry_.rows = rows;
  geometry_.widths = resizedWithLast(geometry_.widths, oldColumns, columns, widthFill);
  if (rowHeightsOn_) geometry_.heights = resizedWithLast(geometry_.heights, oldRows, rows, heightFill);
  // Flags have no spare entries, unlike widths and heights, and new rows start at 0, which is
  // visible in each mode.
  geometry_.flags.resize(static_cast<size_t>(std::max(rows, 0)), 0);
}

void Table::swapGeometry(Table& other) {
  std::swap(geometry_, other.geometry_);
  relayout();
  other.relayout();
}

// Columns.

void Table::setColumnWidth(int32_t c, int32_t width) {
  if (c < 0 || c >= geometry_.columns || static_cast<size_t>(c) >= geometry_.widths.size()) return;
  geometry_.widths[static_cast<size_t>(c)] = static_cast<int16_t>(width);
}

int32_t Table::columnWidth(int32_t c) const {
  if (c < 0 || static_cast<size_t>(c) >= geometry_.widths.size() || c >= geometry_.columns) return 0;
  return geometry_.widths[static_cast<size_t>(c)];
}

// More columns can be displayed than exist. With widths 100, 80, 50 and 5 displayed, the full sum
// is 330 when the last repeats and 230 when not; a negative n, or one above the displayed count,
// means all displayed columns.
int32_t Table::columnsWidthSum(int32_t n, bool repeatLast) const {
  if (n < 0 || n > geometry_.displayedColumns) n = geometry_.displayedColumns;
  int32_t sum = 0;
  for (int32_t c = 0; c < n; ++c) {
    if (c < geometry_.columns) {
      sum += columnWidth(c);
    } else if (repeatLast && geometry_.columns > 0) {
      sum += columnWidth(geometry_.columns - 1);
    }
  }
  return sum;
}

// Rows.

void Table::setRowHeightMode(int32_t sizingMode, bool on) {
  sizingMode_ = sizingMode;
  rowHeightsOn_ = on;
  if (on && geometry_.heights.empty()) {
    geometry_.heights.assign(static_cast<size_t>(std::max(geometry_.rows, 0)) + 6, 10);
  } else if (!on) {
    geometry_.heights.clear();
  }
}

int32_t Table::rowHeight(int32_t r) const {
  if (!rowHeightsOn_ || r < 0 || static_cast<size_t>(r) >= geometry_.heights.size()) return 10;
  return geometry_.heights[static_cast<size_t>(r)];
}

void Table::setRowHeight(int32_t r, int32_t h) {
  if (!rowHeightsOn_ || r < 0 || static_cast<size_t>(r) >= geometry_.heights.size()) return;
  geometry_.heights[static_cast<size_t>(r)] = static_cast<int16_t>(h);
}

uint16_t Table::rowFlags(int32_t r) const {
  if (r < 0 || static_cast<size_t>(r) >= geometry_.flags.size()) return 0;
  return geometry_.flags[static_cast<size_t>(r)];
}

void Table::setRowFlags(int32_t r, uint16_t word) {
  if (r < 0 || static_cast<size_t>(r) >= geometry_.flags.size()) return;
  uint16_t& old = geometry_.flags[static_cast<size_t>(r)];
  // Joining the old and the new word catches both setting kHidden and clearing it.
  if (((old | word) & rowflag::kHidden) != 0) relayout();
  old = word;
}

void Table::hideRowsFrom(int32_t r) {
  for (int32_t row = std::max(r, 0); row < geometry_.rows; ++row)
    geometry_.flags[static_cast<size_t>(row)] = rowflag::kHidden;
  relayout();
}

// A mode other than 0 or 1 looks at kHidden alone; flags of 0x80 hide a row in mode 1 but not in
// mode 0.
bool Table::isRowVisible(uint16_t flags, int32_t mode) {
  if ((flags & rowflag::kHidden) != 0) return false;
  if (mode == 0 && (flags & rowflag::kHiddenMode0) != 0) return false;
  if (mode == 1 && (flags & rowflag::kHiddenMode1) != 0) return false;
  return true;
}

int32_t Table::visibleRowCount(int32_t mode) const {
  int32_t n = 0;
  for (int32_t r = 0; r < geometry_.rows; ++r) n += isRowVisible(rowFlags(r), mode) ? 1 : 0;
  return n;
}

// Walks from the last answer to the one wanted, counting visible rows. With row 1 of five hidden,
// index 2 gives row 3, and asking for index 1 next steps back to row 2. An index past the last
// visible row drops the cache and gives 0, which is also the answer for row 0.
int32_t Table::rowOfVisibleIndex(int32_t index, int32_t mode) {
  if (sheetFlag_) return index;
  // Below half the cached index the walk from the top is the shorter one, and a cached count made
  // in another mode does not apply.
  if (mode != cachedMode_ || cachedIndex_ < 0 || index < cachedIndex_ / 2) {
    cachedRow_ = -1;
    cachedIndex_ = -1;
    cachedMode_ = mode;
  }
  while (cachedIndex_ < index) {
    ++cachedRow_;
    if (cachedRow_ >= geometry_.rows) {
      relayout();
      return 0;
    }
    if (isRowVisible(rowFlags(cachedRow_), mode)) ++cachedIndex_;
  }
  while (cachedIndex_ > index) {
    --cachedRow_;
    if (cachedRow_ < 0) {
      relayout();
      return 0;
    }
    if (isRowVisible(rowFlags(cachedRow_), mode)) --cachedIndex_;
  }
  // Stepping back lands on the row after the one sought while rows between
  // are hidden; settle on the visible one.
  while (cachedRow_ >= 0 && !isRowVisible(rowFlags(cachedRow_), mode)) --cachedRow_;
  return cachedRow_ < 0 ? 0 : cachedRow_;
}

void Table::startRowIteration(int32_t index, int32_t mode) {
  // Held one row early because nextVisibleRow steps before it looks: index 2 mapped to row 3
  // stores 2, and the next call gives 3. Both calls need the same mode.
  iteratorRow_ = index <= 0 ? -1 : rowOfVisibleIndex(index, mode) - 1;
}

int32_t Table::nextVisibleRow(int32_t mode) {
  do {
    ++iteratorRow_;
  } while (iteratorRow_ < geometry_.rows && !isRowVisible(rowFlags(iteratorRow_), mode));
  if (iteratorRow_ >= geometry_.rows) {
    // Parked at the end, so further calls go on giving -1 and the counter does not run away.
    iteratorRow_ = geometry_.rows;
    return -1;
  }
  return iteratorRow_;
}

// Cells.

uint32_t Table::cellFormatWord(int32_t c, int32_t r) {
  if (c < 0 || r < 0) return 0;
  const cell* found = cellAt(c, r);
  return found == nullptr ? 0 : found->formatWord();
}

bool Table::cellIsEmpty(int32_t c, int32_t r, bool chartsEmpty) {
  const cell* found = cellAt(c, r);
  if (found == nullptr) return true;
  if (!found->takesContent()) return chartsEmpty;
  return found->isEmpty();
}

void Table::fitColumnWidths(int32_t maximum) {
  if (threadErrorPending()) return;
  for (int32_t c = 0; c < columns(); ++c) {
    // Starting from the present width means a column never narrows. With a maximum of 300, 12
    // characters ask for 120, and 50 characters for 300 instead of 500.
    int32_t width = columnWidth(c);
    for (int32_t r = 0; r < rows(); ++r) {
      const cell* found = cellAt(c, r);
      if (found == nullptr || found->isEmpty() || found->kind() == cellkind::kNumber) continue;
      const vstring* text = found->text(false, nullptr);
      if (text != nullptr) width = std::max(width, std::min(maximum, 10 * text->length()));
    }
    setColumnWidth(c, width);
  }
}

void Table::hideLabelRows() {
  constexpr int32_t kLastLabelRow = 30;
  // Row 0 is left alone, and joining the bit keeps the other flags of each row.
  for (int32_t r = 1; r <= kLastLabelRow && r < rows(); ++r) setRowFlags(r, rowFlags(r) | rowflag::kHidden);
  setDisplayedColumns(columns());
  relayout();
}

const vstring* Table::textCellText(int32_t c, int32_t r, bool editFlag) {
  const cell* found = cellAt(c, r);
  if (found == nullptr || found->isEmpty()) return nullptr;
  return found->text(editFlag, nullptr);
}

void Table::putNumber(int32_t c, int32_t r, double x) {
  if (!isValidCell(c, r, false)) return;
  cell* target = numberCellAt(c, r);
  if (target == nullptr || !target->takesContent()) return;
  target->setNumber(x, static_cast<int16_t>(defaultDisplayWord_));
  // Only the content bits come from the default; the remaining bits of the cell's own word are
  // kept.
  target->setFormatWord((target->formatWord() & ~cellformat::kContentAttributes) |
                        (defaultFormatWord_ & cellformat::kContentAttributes));
  target->setIndent(defaultIndent_);
  storeCell(c, r, *target);
}

void Table::putText(int32_t c, int32_t r, const vstring& text) {
  if (!isValidCell(c, r, false)) return;
  cell* target = textCellAt(c, r, text.length());
  if (target == nullptr || !target->takesContent()) return;
  target->setFromText(text);
  target->setFormatWord((target->formatWord() & ~cellformat::kContentAttributes) |
                        (defaultFormatWord_ & cellformat::kContentAttributes));
  target->setIndent(defaultIndent_);
  storeCell(c, r, *target);
}

// The last column is included. Each cell gets an empty text and the format word kDoubleRule, and
// an error raised on the way stops the rest.
void Table::clearRowCells(int32_t r, int32_t firstC, int32_t lastC) {
  if (r < 0 || r > geometry_.rows) return;
  const int32_t last = std::min(lastC, geometry_.columns);
  for (int32_t c = std::max(firstC, 0); c <= last && !threadErrorPending(); ++c) {
    setText(c, r, vstring(), cellformat::kDoubleRule);
  }
}

}  // namespace tamrix
