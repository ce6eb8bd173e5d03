/*
 * Fills sheets from tables, object lists and other sheets, and handles typed entry, rule rows,
 * block moves and the measuring of the filled area. The builders size an empty sheet, return null
 * if that left an error pending, then fill its slots cell by cell. Reading a cell loads it into an
 * object the table shares between cells of one kind, so the pointer must be used before the next
 * load, and typed entry writes it back with storeCell. Entry and rule rows may lie beyond the
 * edge, because isValidCell enlarges the sheet before the cell is touched.
 */
#include "output/table/dense_sheet.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <string>
#include <memory>

#include "objects/object_names.h"
#include "runtime/error_codes.h"
#include "runtime/object.h"
#include "runtime/text/text_helpers.h"
#include "runtime/type_codes.h"
#include "runtime/settings/settings.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"

namespace tamrix {

namespace {

using cellformat::kBottomBorder, cellformat::kDoubleRule, cellformat::kLeftBorder, cellformat::kRightBorder,
    cellformat::kTopBorder;

std::atomic<CellFormulaEvaluator> formulaEvaluator{nullptr};

}  // namespace

// Returns the evaluator it replaces, null on the first call, so that a caller can put the earlier
// one back.
CellFormulaEvaluator installCellFormulaEvaluator(CellFormulaEvaluator evaluator) {
  return formulaEvaluator.exchange(evaluator);
}

DenseSheet* Table::makeSheetCopy() { return DenseSheet::constructFromTable(*this); }

DenseSheet::DenseSheet() = default;

void DenseSheet::constructSized(int32_t columns, int32_t rows, int32_t width, bool editable) {
  // The base comes first because it sets the layout kind to dense, which is replaced below. A
  // refused size shows as a pending error, which the builders test before they fill cells.
  DenseTable::constructSized(columns, rows, width, editable);
  selection_.fill(-1);
  scroll_.fill(0);
  sheetFlag_ = true;
  editState_ = 1;
  layoutKind_ = tablelayout::kSheet;
  tableFont_ = settingsTableFont();
  settings_.editMode = (globalSettings().denseTableOptions & 4) != 0 ? 1 : 0;
}

DenseSheet* DenseSheet::constructForObjectList(std::span<object* const> objects, bool lowerCase) {
  constexpr int32_t kDescriptionCapacity = 2048;
  auto sheet = std::make_unique<DenseSheet>();
  // An empty list still gets one blank row. Null objects use up no row: of three entries with the
  // middle one null, rows 0 and 1 are filled and row 2 stays blank.
  sheet->constructSized(3, std::max<int32_t>(1, static_cast<int32_t>(objects.size())), 12, false);
  if (threadErrorPending()) return nullptr;
  int32_t r = 0;
  for (const object* o : objects) {
    if (o == nullptr) continue;
    char description[kDescriptionCapacity] = {};
    ObjectListLine line;
    line.buffer = description;
    line.capacity = kDescriptionCapacity;
    o->describeForList(line);
    std::string name = line.name != nullptr ? line.name : "";
    if (lowerCase) name = asciiLowerOutsideQuotes(name);
    // The list's column breaks (byte 1 and a tab count) become blanks.
    std::string text;
    for (size_t k = 0; description[k] != '\0'; ++k) {
      if (description[k] == '\x01') {
        // The count byte is skipped with its marker, unless the text ends right there: stepping
        // over the terminator would carry the loop past the end of the string. The bytes a, 1, 5,
        // b become a, two blanks, b.
        if (description[k + 1] != '\0') ++k;
        text += "  ";
      } else {
        text += description[k];
      }
    }
    sheet->putText(0, r, vstring(name.c_str()));
    sheet->putText(1, r, vstring(std::string(typecode::typeNameOf(line.typeCode, false)).c_str()));
    sheet->putText(2, r, vstring(text.c_str()));
    ++r;
  }
  return sheet.release();
}

DenseSheet* DenseSheet::constructFromTable(Table& source) {
  auto sheet = std::make_unique<DenseSheet>();
  const int32_t columns = source.columns();
  const int32_t rows = source.sheetRowCount();
  sheet->constructSized(columns, rows, 100, false);
  if (threadErrorPending()) return nullptr;
  sheet->geometry_.displayedColumns = std::max(source.displayedColumns(), columns);
  for (int32_t c = 0; c < columns; ++c) sheet->setColumnWidth(c, source.columnWidth(c));

  const Settings& from = source.settings();
  int32_t i = 0;
  // r walks the source and i the sheet. They drift apart because a hidden row uses up no sheet
  // row, while the rule row added after the heading uses one that has no source row.
  for (int32_t r = from.firstBodyRow; r < source.rows() && i < rows; ++r) {
    const uint16_t flags = source.rowFlags(r);
    if ((flags & (rowflag::kHidden | rowflag::kHiddenMode1)) != 0) continue;
    // A heading that is also a rule row keeps its titles clear of the rule:
    // the double-rule row added under it draws the rule.
    bool ruled = (flags & rowflag::kRule) != 0;
    // The heading keeps its own rule if its cells are all empty, or if no sheet row is left for
    // the added rule row. Otherwise ruled turns false at the first title found.
    if (ruled && r == from.headerRow && !source.sheetFlag() && i + 1 < rows) {
      for (int32_t k = 0; k < columns && ruled; ++k) ruled = source.cellIsEmpty(k, r, true);
    }
    for (int32_t k = 0; k < columns; ++k) {
      const cell* from_ = source.cellAt(k, r);
      CellSlot* target = sheet->slotAt(k, i);
      if (from_ == nullptr || target == nullptr) continue;
      sheet->stores_.releaseSlot(*target, true);
      from_->copyToTable(*target, *sheet, source);
      if (ruled) target->format |= kDoubleRule;
      if (k == columns - 1) continue;
      // Borders pass to the neighbours; those copied later take their own.
      const uint32_t word = target->format;
      // A line between two cells is stored on both of them. In column 0 or row 0 the neighbour's
      // index is -1, which applyBorder ignores.
      if ((word & kRightBorder) != 0) sheet->applyBorder(k + 1, i, kLeftBorder);
      if ((word & kTopBorder) != 0) sheet->applyBorder(k, i - 1, kBottomBorder);
      if ((word & kLeftBorder) != 0) sheet->applyBorder(k - 1, i, kRightBorder);
      if ((word & kBottomBorder) != 0) sheet->applyBorder(k, i + 1, kTopBorder);
    }
    // The rule now lives in the cells' format as a double rule, and the hidden modes were settled
    // by choosing the rows, so these flags are not carried over.
    sheet->setRowFlags(i, static_cast<uint16_t>(flags & ~(1u | rowflag::kRule | rowflag::kHiddenMode0 |
                                                          rowflag::kHiddenMode1)));
    sheet->setRowHeight(i, source.rowHeight(r));
    ++i;
    if (r == from.headerRow) {
      // i has already moved on, so the heading is at i - 1. A heading copied to sheet row 0 gives
      // headerRow 0, the rule row at 1 and the next source row at 2.
      sheet->settings_.headerRow = static_cast<int16_t>(i - 1);
      if (!source.sheetFlag() && i < rows) {
        for (int32_t k = 0; k < columns; ++k) sheet->slotAt(k, i)->format |= kDoubleRule;
        sheet->setRowHeight(i, 10);
        ++i;
      }
    }
  }
  for (; i < rows; ++i) sheet->setRowHeight(i, 10);
  sheet->setTitle(source.title());
  // Without a font of its own the source leaves the sheet with the system's table font set by
  // constructSized.
  if (source.tableFont().has_value()) sheet->tableFont_ = source.tableFont();
  sheet->settings_.labelColumns = from.labelColumns;
  sheet->settings_.windowValue1 = from.windowValue1;
  sheet->settings_.windowValue2 = from.windowValue2;
  sheet->settings_.rowLabelBar = 0;
  sheet->settings_.columnLabelBar = 0;
  sheet->settings_.gridLines = 0;
  // The rows before the source's first body row were not copied, so the sheet's body starts at its
  // own row 0.
  sheet->settings_.firstBodyRow = 0;
  sheet->setTextColour(source.textColour());
  sheet->setFillColour(source.fillColour());
  return sheet.release();
}

nobject* DenseSheet::copy(const vstring& name) const {
  if (threadErrorPending()) return nullptr;
  auto& source = const_cast<DenseSheet&>(*this);  // reading a cell loads the prototype
  auto sheet = std::make_unique<DenseSheet>();
  sheet->constructSized(geometry_.columns, geometry_.rows, 100, false);
  if (threadErrorPending()) return nullptr;
  // The arrays are taken over whole, replacing those made for the width of 100. Selection and
  // scroll position are not copied and stay as constructSized set them.
  sheet->geometry_.displayedColumns = geometry_.displayedColumns;
  sheet->geometry_.widths = geometry_.widths;
  sheet->geometry_.heights = geometry_.heights;
  sheet->geometry_.flags = geometry_.flags;
  sheet->layoutKind_ = layoutKind_;
  sheet->title_ = title_;
  sheet->settings_ = settings_;
  sheet->sheetFlag_ = sheetFlag_;
  sheet->sizingMode_ = sizingMode_;
  sheet->rowHeightsOn_ = rowHeightsOn_;
  sheet->autoRemove_ = autoRemove_;
  sheet->commentMarksShown_ = commentMarksShown_;
  sheet->tableFont_ = tableFont_;
  sheet->alternativeFont_ = alternativeFont_;
  sheet->textColour_ = textColour_;
  sheet->altTextColour_ = altTextColour_;
  sheet->fillColour_ = fillColour_;
  sheet->altFillColour_ = altFillColour_;
  sheet->defaultDisplayWord_ = defaultDisplayWord_;
  sheet->defaultFormatWord_ = defaultFormatWord_;
  sheet->defaultIndent_ = defaultIndent_;
  sheet->editState_ = editState_;
  sheet->usedRows_ = usedRows_;
  sheet->usedColumns_ = usedColumns_;
  for (int32_t r = 0; r < geometry_.rows; ++r) {
    for (int32_t c = 0; c < geometry_.columns; ++c) {
      const cell* from = source.cellAt(c, r);
      CellSlot* target = sheet->slotAt(c, r);
      if (from == nullptr || target == nullptr) continue;
      sheet->stores_.releaseSlot(*target, true);
      from->copyToTable(*target, *sheet, source);
    }
  }
  // An error while copying the cells drops the half-filled sheet, which the unique_ptr still owns
  // until release.
  if (threadErrorPending()) return nullptr;
  return placeNewObject(sheet.release(), name, false, false, vstring(), this, false);
}

void DenseSheet::enterText(int32_t c, int32_t r, const vstring& text) {
  vstring typed(text);
  vstring copy(text);
  // Trimmed and upper-cased for recognising numbers and formulas; text is
  // stored as typed.
  std::string_view v = copy.view();
  while (!v.empty() && static_cast<unsigned char>(v.front()) <= ' ') v.remove_prefix(1);
  while (!v.empty() && static_cast<unsigned char>(v.back()) <= ' ') v.remove_suffix(1);
  copy.assignView(v);
  copy.upperCaseAll();
  if (c >= usedColumns_ || r >= usedRows_) {
    usedColumns_ = std::max(usedColumns_, c + 1);
    usedRows_ = std::max(usedRows_, r + 1);
    pendingUpdate_ = 1;
  }
  // An index beyond the edge enlarges the sheet here. A negative one, or one that would pass the
  // cell limit, ends the entry with nothing stored.
  if (!isValidCell(c, r, false)) return;
  bool number = false;
  // A lone "=" is not a formula and goes on to be stored as text.
  if (copy.length() > 1 && copy[0] == '=') {
    // Loaded once into a local, so that an exchange on another thread cannot put null between the
    // test and the call.
    const CellFormulaEvaluator evaluate = formulaEvaluator.load();
    double value = 0;
    if (evaluate == nullptr) {
      threadErrorSetWithTexts(errorcode::kInternal, vstring(),
                              vstring("- cell formulas cannot be evaluated"));
      showThreadError();
      return;
    }
    // mid counts from 1 while the index operator counts from 0, so "=1+2" passes "1+2". The
    // evaluator sees the upper-cased copy.
    if (!evaluate(copy.mid(2, copy.length()), value)) {
      showThreadError();
      return;
    }
    // The result is written back as digits and parsed again below, so the cell holds the number
    // and the formula is not kept.
    copy.assignNumberDigits(value, -12);
    number = true;
  } else {
    number = copy.isNumericText();
  }
  if (number) {
    cell* target = numberCellAt(c, r);
    if (target == nullptr) return;
    target->setNumberDigits(copy.parseNumberLenient(), -99);
    storeCell(c, r, *target);
    return;
  }
  // The length decides between inline and stored text, so it has to be that of the untrimmed text
  // set below.
  cell* target = textCellAt(c, r, typed.length());
  if (target == nullptr) return;
  target->setFromText(typed);
  storeCell(c, r, *target);
}

void DenseSheet::setRuleRow(int32_t r) {
  if (!isValidCell(0, r, false)) return;
  // The bit is added to the format, so contents and borders in the row stay. On a sheet without
  // columns the check above has first made column 0.
  for (int32_t c = 0; c < geometry_.columns; ++c) slotAt(c, r)->format |= kDoubleRule;
  touch();
}

void DenseSheet::usedExtent(int32_t& rows, int32_t& columns, int32_t mode) {
  rows = 0;
  columns = 0;
  const auto hasContent = [&](int32_t c, int32_t r, uint32_t bits) {
    return !cellIsEmpty(c, r, false) || (slotAt(c, r)->format & bits) != 0;
  };
  int32_t lastRow = -1;
  int32_t firstQualifying = 0;
  // Scans upwards for the last visible row that is a rule row or has content or one of the format
  // bits. The loop condition tests lastRow again because the inner break leaves just the column
  // loop. If no row is found, both results stay 0.
  for (int32_t r = geometry_.rows - 1; r >= 0 && lastRow < 0; --r) {
    const uint16_t flags = rowFlags(r);
    if (!isRowVisible(flags, mode)) continue;
    if ((flags & rowflag::kRule) != 0) {
      lastRow = r;
      break;
    }
    for (int32_t c = 0; c < geometry_.columns; ++c) {
      if (hasContent(c, r, 0x4088)) {
        lastRow = r;
        firstQualifying = c;
        break;
      }
    }
  }
  if (lastRow < 0) return;
  int32_t lastColumn = firstQualifying;
  for (int32_t r = 0; r <= lastRow; ++r) {
    if (!isRowVisible(rowFlags(r), mode)) continue;
    // Columns up to the widest found so far need no second look. rows counts visible rows, not an
    // index: with row 1 hidden and row 2 last, it ends at 2.
    for (int32_t c = geometry_.columns - 1; c > lastColumn; --c) {
      if (hasContent(c, r, 0x688)) {
        lastColumn = c;
        break;
      }
    }
    ++rows;
  }
  columns = lastColumn + 1;
}

void DenseSheet::moveBlock(int32_t a, int32_t columns, int32_t b, int32_t c, int32_t rows, int32_t d) {
  if (columns <= 0 || rows <= 0 || a < 0 || b < 0 || c < 0 || d < 0) return;
  if (!isValidCell(std::max(a, b) + 1, d + rows, false)) return;
  if (a == b && c == d) return;
  // Overlapping blocks are walked from the far end, so that a cell is read before it is
  // overwritten. Three columns moved from 0 to 1 go 2 to 3, 1 to 2, then 0 to 1.
  const bool backwardsC = b > a;
  const bool backwardsR = d > c;
  for (int32_t i = 0; i < rows; ++i) {
    const int32_t dr = backwardsR ? rows - 1 - i : i;
    for (int32_t j = 0; j < columns; ++j) {
      const int32_t dc = backwardsC ? columns - 1 - j : j;
      moveCell(a + dc, c + dr, b + dc, d + dr);
    }
  }
  // Vacated places keep no borders, and neither do the facing sides of
  // their neighbours.
  for (int32_t i = 0; i < rows; ++i) {
    for (int32_t j = 0; j < columns; ++j) {
      const int32_t sc = a + j;
      const int32_t sr = c + i;
      const bool covered = sc >= b && sc < b + columns && sr >= d && sr < d + rows;
      if (!covered) resetCellBorders(sc, sr, 0);
    }
  }
  // The check at the top made row d + rows exist, so this holds only for a block put at row 0 that
  // leaves one spare row below it, such as 5 rows in a sheet of 6. The column widths then go
  // along, read before they are set because the two column ranges may overlap.
  if (geometry_.rows == rows + 1) {
    std::vector<int32_t> widths;
    for (int32_t j = 0; j < columns; ++j) widths.push_back(columnWidth(a + j));
    for (int32_t j = 0; j < columns; ++j) setColumnWidth(b + j, widths[static_cast<size_t>(j)]);
  }
  touch();
}

}  // namespace tamrix
