#pragma once
// The table: the view object in which the system shows results. It keeps
// the size, title, column widths, row heights and row flags, the fonts and
// colours of its cells with their entry tables, and the defaults for new
// content. The base class has no cells of its own: DenseTable stores slots,
// computed views answer through the prototypes.
//
// Geometry: column widths in tenths of the table font's average character
// width (100 is ten characters), row heights in tenths of the standard row
// height (10 is one line). Row flags: rowflag:: below.

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "objects/view_object.h"
#include "output/table/cell_slot.h"
#include "output/table/cells.h"
#include "output/table/table_entries.h"
#include "platform/draw/font_metrics.h"
#include "runtime/text/vstring.h"

namespace tamrix {

class DenseSheet;
struct FormatTransfer;
struct TableSaveWindow;
class ResultSample;
class TextObject;

namespace rowflag {
inline constexpr uint16_t kRule = 0x4;
inline constexpr uint16_t kHidden = 0x10;
inline constexpr uint16_t kLongText = 0x20;
inline constexpr uint16_t kHiddenMode0 = 0x40;
inline constexpr uint16_t kHiddenMode1 = 0x80;
inline constexpr uint16_t kPrinting = 0x100;
inline constexpr uint16_t kTitleLeft = 0x200;
}  // namespace rowflag

namespace tablelayout {
inline constexpr int16_t kBySize = 14;
inline constexpr int16_t kDense = 1;
inline constexpr int16_t kLabels = 7;
inline constexpr int16_t kSheet = 12;
}  // namespace tablelayout

// Error codes of tables.
namespace tableerror {
inline constexpr int32_t kNonPositiveDimension = 136;
// Code 998 carries its text in the error's subject (the code serves other
// messages too): kColourPairsExceededText.
inline constexpr const char* kColourPairsExceededText = "255 color combinations have been exceeded.";
inline constexpr int32_t kInvalidCellReference = 1511;
inline constexpr int32_t kInvalidRange = 2007;
inline constexpr int32_t kRangeCornersReversed = 2008;
inline constexpr int32_t kNotATable = 2009;
// A copy whose temporary block cannot be had is out of memory (error 4),
// with this text as the detail.
inline constexpr int32_t kCopyOutOfMemory = 4;
inline constexpr const char* kCopyOutOfMemoryText = "Not enough memory for the copy operation. Please select a smaller range.";
}  // namespace tableerror

// The most colour pairs a table holds (a cell's byte holds index + 1).
inline constexpr int32_t kMaxColourPairs = 255;
// The highest colour index a pair can name (a signed byte).
inline constexpr int32_t kMaxPairColourIndex = 127;
// The system's window colours (0x00BBGGRR) and selection colour.
inline constexpr uint32_t kWindowColour = 0x00FFFFFF;
inline constexpr uint32_t kSelectionColour = 0x00D77800;

class Table : public viewObject {
 public:
  Table();
  ~Table() override;

  int32_t typeCode() const override;

  // Construction by size: layout kind 14, system colours, no fonts or entry
  // tables, the given column width; row heights off.
  void constructSized(int32_t columns, int32_t rows, int32_t defaultColumnWidth, bool autoRemoveEntries);

  // Cells (virtual; the base has no storage).
  // True when 0 <= c < columns and 0 <= r < rows; otherwise error 132 when
  // report is set.
  virtual bool isValidCell(int32_t c, int32_t r, bool report);
  // The prototype loaded with the cell; null outside the table. The base
  // sets error 200.
  virtual cell* cellAt(int32_t c, int32_t r);
  virtual cell* textCellAt(int32_t c, int32_t r, int32_t /*length*/) { return cellAt(c, r); }
  virtual cell* numberCellAt(int32_t c, int32_t r) { return cellAt(c, r); }
  virtual void storeCell(int32_t /*c*/, int32_t /*r*/, const cell& /*value*/) {}
  virtual void setFormatWord(int32_t c, int32_t r, uint32_t word);
  void setCellDigits(int32_t c, int32_t r, int32_t n);
  void setCellDisplayWord(int32_t c, int32_t r, uint16_t word);
  virtual void setNumberFormatted(int32_t c, int32_t r, double x, uint16_t displayWord);
  virtual void setNumberJustified(int32_t c, int32_t r, double x, double widthSpec, uint32_t formatWord);
  virtual void setText(int32_t c, int32_t r, const vstring& text, uint32_t formatWord);
  void setTextCharsJustified(int32_t c, int32_t r, const char* chars, uint32_t formatWord);
  virtual void setNumberWidthSpec(int32_t c, int32_t r, double x, double widthSpec);
  virtual void setTextChars(int32_t c, int32_t r, const char* chars);
  virtual void setTextFrom(int32_t c, int32_t r, const vstring& text);
  void enterCellText(int32_t c, int32_t r, const char* chars) { setTextChars(c, r, chars); }
  virtual void setNumberWithDisplayWord(int32_t c, int32_t r, double x, uint16_t displayWord,
                                        uint32_t formatWord);

  virtual bool isSheet() const { return false; }
  virtual bool hasCommentSupport() const { return false; }
  virtual bool canMoveRanges() const { return false; }
  // The rows and columns in use in a view mode.
  virtual void usedExtent(int32_t& rows, int32_t& columns, int32_t mode);
  // A rule row: flag word 4.
  virtual void showRow(int32_t r);
  // The freeze: a new sheet holding a copy of the visible table.
  virtual DenseSheet* makeSheetCopy();
  nobject* frozenCopy() override;
  // The table's procedures (table_commands.cpp): codes 202-220 format,
  // comment, save, insert into and copy from the table; every other code
  // goes to the generic object procedures. A range or value error stops a
  // command before the table changes.
  viewObject* runProc(int32_t code, std::span<const vstring> options, const vstring& arguments) override;
  // The table's views through showView.
  viewObject* runView(int32_t code, int32_t flags) override;
  // The views: 0 the table itself, 9 the grid flipped, 10 the insert-delete
  // dialog (table objects), 13 the comment marks flipped (no new view), 14
  // the table as a text object (owned by the caller).
  viewObject* showView(int32_t code, int32_t option);
  // A command's cell range (cell_range.h) with "@ALL" for the whole table.
  // Unless skipped, columns must lie in [0, columns] and rows in [0, rows]
  // (one past the end names a position after the last). False with error
  // 1511 pending.
  [[nodiscard]] bool parseCellRange(std::span<const vstring> arguments, int32_t& c1, int32_t& r1, int32_t& c2,
                                    int32_t& r2, bool keepOrder, bool skipRowCheck, bool skipColumnCheck);
  // Inserts or deletes `count` whole rows or columns at `position`; tables
  // that compute their cells have none to move and ignore it.
  virtual void insertOrDeleteCells(bool rows, bool remove, int32_t position, int32_t count);
  // The display formats of spreadsheet columns c1..c2 (the "Display
  // Format" dialog): false when there is nothing to format, as for tables
  // that are no spreadsheets.
  virtual bool collectColumnFormats(int32_t /*c1*/, int32_t /*c2*/, FormatTransfer& /*out*/) { return false; }
  virtual void applyColumnFormats(int32_t /*c1*/, int32_t /*c2*/, const FormatTransfer& /*in*/) {}
  // Whether windows mark the cells that hold comments.
  bool commentMarksShown() const { return commentMarksShown_; }
  // The page of the "Table Options" sheet that was used last; it opens again.
  int32_t optionsPage() const { return optionsPage_; }
  void setOptionsPage(int32_t index) { optionsPage_ = index; }
  // Prints to the destination of the print settings, else on the printer.
  void print() override;
  // Writes the rows and columns of the range through the filter's table writer.
  bool writeOutput(OutputFilter& filter, Spool& spool, const OutputRange& range) override;
  // The rows a freeze copy gets.
  virtual int32_t sheetRowCount() const;
  virtual void setTitle(const vstring& title) { title_ = title; }
  virtual const vstring& title() const { return title_; }

  // Size.
  void setSize(int32_t columns, int32_t rows, int32_t widthFill, int32_t heightFill);
  void relayout();
  int32_t columns() const { return geometry_.columns; }
  int32_t rows() const { return geometry_.rows; }
  int32_t displayedColumns() const { return geometry_.displayedColumns; }
  void setDisplayedColumns(int32_t n) { geometry_.displayedColumns = n; }

  // Columns.
  void setColumnWidth(int32_t c, int32_t width);
  int32_t columnWidth(int32_t c) const;
  int32_t columnsWidthSum(int32_t n, bool repeatLast) const;

  // Rows.
  void setRowHeightMode(int32_t sizingMode, bool on);
  bool rowHeightsOn() const { return rowHeightsOn_; }
  int32_t rowHeight(int32_t r) const;
  void setRowHeight(int32_t r, int32_t h);
  uint16_t rowFlags(int32_t r) const;
  void setRowFlags(int32_t r, uint16_t word);
  void hideRowsFrom(int32_t r);
  // Widens each column to 10 units per character of its longest text cell,
  // each text counted at most `maximum`; number cells are not measured.
  void fitColumnWidths(int32_t maximum);
  // Hides the label rows 1 to 30 of a spreadsheet view and lays it out again.
  void hideLabelRows();
  static bool isRowVisible(uint16_t flags, int32_t mode);
  int32_t visibleRowCount(int32_t mode) const;
  // The actual row of a 0-based visible index (the index itself on sheets).
  int32_t rowOfVisibleIndex(int32_t index, int32_t mode);
  // The row iterator: positions it, then each call gives the next visible
  // row, or -1 after the last.
  void startRowIteration(int32_t index, int32_t mode);
  int32_t nextVisibleRow(int32_t mode);

  // Cells through the virtual access.
  uint32_t cellFormatWord(int32_t c, int32_t r);
  bool cellIsEmpty(int32_t c, int32_t r, bool chartsEmpty);
  // The text of a non-empty cell; null otherwise.
  const vstring* textCellText(int32_t c, int32_t r, bool editFlag);
  // The writers of result builders: the default display word, the content
  // bits of the default format word and the default indent.
  void putNumber(int32_t c, int32_t r, double x);
  void putText(int32_t c, int32_t r, const vstring& text);
  void setTextCopy(int32_t c, int32_t r, const vstring& text) { setTextFrom(c, r, text); }
  void setCellTextCopy(int32_t c, int32_t r, const vstring& text, uint32_t formatWord) {
    setText(c, r, text, formatWord);
  }
  void clearRowCells(int32_t r, int32_t firstC, int32_t lastC);

  // Range formatting (table_formatting.cpp). Every operation goes through
  // the virtual cell access, so views are formatted like dense tables.
  // Borders: selector mask as in cellformat (0x1 outline, 0x4 inner
  // vertical, 0x8 inner horizontal, sides 0x1000/0x80/0x2000/0x4000). False
  // when the far corner is not a cell (after growth).
  bool setRangeBorders(int32_t c1, int32_t r1, int32_t c2, int32_t r2, uint32_t setMask, uint32_t clearMask,
                       bool wholeTable);
  void applyBorders(int32_t c1, int32_t r1, int32_t c2, int32_t r2, uint32_t mask, bool wholeTable, bool set);
  // Sets or clears border bits keeping the facing borders of the neighbours
  // (and of merged spans) in agreement.
  void setCellBorder(int32_t c, int32_t r, uint32_t bits);
  void clearCellBorder(int32_t c, int32_t r, uint32_t bits);
  // Merges columns first..last of row r with the content of `anchor`; on a
  // row that already holds a span starting at `first` it undoes the span.
  void mergeCells(int32_t first, int32_t last, int32_t anchor, int32_t r);
  // Horizontal codes 0, 1, 2, 4; vertical codes 0, 0x8000, 0x10000; any
  // other code changes nothing.
  void setRangeJustification(int32_t c1, int32_t r1, int32_t c2, int32_t r2, uint32_t code, bool horizontal);
  void setRangeIndent(int32_t c1, int32_t r1, int32_t c2, int32_t r2, int32_t indent);
  // The indent of a cell; 1 for a negative coordinate or no cell.
  int32_t cellIndent(int32_t c, int32_t r);
  void orCellFlags(int32_t c, int32_t r, uint32_t bits);
  void clearCellFlags(int32_t c, int32_t r, uint32_t bits);
  void orRowCellFlags(int32_t r, int32_t firstC, int32_t lastC, uint32_t bits);
  void orRowFlagsAll(int32_t r, uint32_t bits);
  void markRange(int32_t c1, int32_t r1, int32_t c2, int32_t r2);
  void setRowFormatWord(int32_t r, uint32_t word);
  void setColumnFormatWord(int32_t c, uint32_t word);
  // attributeMask selects what the given font replaces in each cell's font:
  // 0x1 face and character set, 0x2 size, 0x4 italic, 0x8 underline, 0x10
  // weight, 0x20 strike-out (63: the whole font).
  virtual void setRangeFont(int32_t c1, int32_t r1, int32_t c2, int32_t r2, const TableFont& font,
                            bool wholeTable, int32_t attributeMask);
  // Makes row r at least as tall as the tallest font of its cells in
  // columns c1..c2 plus the grid line (heights never shrink); the pixel
  // sizes are those of the pane at 96 pixels per inch.
  void growRowToFonts(int32_t r, int32_t c1, int32_t c2, int32_t standardRowPixels, int32_t gridLinePixels);
  // In the overflow state both set error 998 and change nothing.
  bool setRangeTextColour(int32_t c1, int32_t r1, int32_t c2, int32_t r2, uint32_t colour, bool wholeTable);
  bool setRangeFillColour(int32_t c1, int32_t r1, int32_t c2, int32_t r2, uint32_t colour, bool wholeTable);
  // Runs the comment dialog on the cell's comment (at most 255 characters)
  // and keeps what it gives back; nothing when the dialog is cancelled.
  virtual void editCellComment(int32_t c, int32_t r);
  // An empty text removes the comment; cells outside the table are left.
  void setCellComment(int32_t c, int32_t r, const vstring& text);
  // The comment of a cell; nullopt when it has none or does not exist.
  std::optional<vstring> cellComment(int32_t c, int32_t r);

  // Saves the table as a file (table_save.cpp). From a window, the save
  // dialog decides; otherwise the SAVE command's option words and file name,
  // with the dialog too when `prompt` is set. False when nothing was saved:
  // the reason is the pending error (none when the user declined).
  virtual bool saveAs(const TableSaveWindow* window, const std::vector<std::string>& options,
                      const std::string& fileName, bool prompt);

  // Text output and result headers (table_text.cpp, table_text.h).
  std::unique_ptr<TextObject> toTextObject(int32_t firstColumn, int32_t lastColumn, int32_t firstVisibleRow,
                                           int32_t lastVisibleRow, bool withHeaders);
  void appendWrappedText(int32_t& counter, const vstring& text);
  void writeEstimationHeader(ResultSample& sample, int32_t& counter, bool ruleAfter);
  void writeDateSampleHeader(ResultSample& sample, int32_t& counter, bool ruleAfter);

  // Fonts and colours (table_colours.cpp).
  // The font of a font index; the table font (or the default) for -1.
  TableFont fontOfIndex(int32_t i) const;
  // -1 for the table font, the index of an equal entry, else -9.
  int32_t fontIndexOf(const TableFont& font) const;
  TableFont cellFont(int32_t c, int32_t r);
  uint32_t cellTextColour(int32_t c, int32_t r);
  uint32_t cellFillColour(int32_t c, int32_t r);
  int32_t pairTextIndex(int32_t p) const;
  int32_t pairFillIndex(int32_t p) const;
  uint32_t pairTextColour(int32_t p) const;
  uint32_t pairFillColour(int32_t p) const;
  void setCellFont(cell& target, const TableFont& font, bool wholeTable);
  void setCellTextColour(cell& target, uint32_t colour, bool wholeTable);
  void setCellFillColour(cell& target, uint32_t colour, bool wholeTable);
  // The font to draw with at a resolution; bold on sheets is the default
  // table face with the table font's weight.
  const draw::FontSpec& fontObject(int32_t pixelsPerInch, bool bold, int32_t index);
  // The colour of a fill: the entry's, the table's, or (selected) darkened.
  uint32_t fillBrush(int32_t index, bool selected) const;
  TableFont printHeaderFont(bool bold) const;
  // The standard row height in pixels at a resolution, times a scale.
  int32_t defaultRowHeight(double scale, int32_t pixelsPerInch) const;
  // The table font's metrics at a resolution, its height times a scale.
  draw::FontMetrics scaledFontMetrics(double scale, int32_t pixelsPerInch) const;
  void releaseGdiObjects();

  // Fields the record keeps.
  int16_t layoutKind() const { return layoutKind_; }
  void setLayoutKind(int16_t kind) { layoutKind_ = kind; }
  const std::optional<TableFont>& tableFont() const { return tableFont_; }
  void setTableFont(const std::optional<TableFont>& font) {
    tableFont_ = font;
    baseFont_.reset();
  }
  const std::optional<TableFont>& alternativeFont() const { return alternativeFont_; }
  void setAlternativeFont(const std::optional<TableFont>& font) { alternativeFont_ = font; }
  uint32_t textColour() const override { return textColour_; }
  void setTextColour(uint32_t c) { textColour_ = c; }
  uint32_t fillColour() const { return fillColour_; }
  void setFillColour(uint32_t c) { fillColour_ = c; }
  void setAlternativeColours(uint32_t text, uint32_t fill) {
    altTextColour_ = text;
    altFillColour_ = fill;
  }
  PtrTable<LogFontEntry>* fontTable() const { return fonts_.get(); }
  PtrTable<ColorEntry>* colourTable() const { return colours_.get(); }
  PtrTable<ColorComboEntry>* pairTable() const { return pairs_.get(); }
  PtrTable<LogFontEntry>& ensureFontTable();
  PtrTable<ColorEntry>& ensureColourTable();
  PtrTable<ColorComboEntry>& ensurePairTable();
  bool pairOverflow() const { return pairOverflow_; }
  bool autoRemoveEntries() const { return autoRemove_; }
  void setAutoRemoveEntries(bool on) { autoRemove_ = on; }

  CellStores& stores() { return stores_; }
  const CellStores& stores() const { return stores_; }
  // The prototypes of the base: a text, a number and a chart.
  strRefCell& textPrototype() { return textPrototype_; }
  valCell& numberPrototype() { return numberPrototype_; }
  graphCell& chartPrototype() { return chartPrototype_; }
  // The prototype of a slot kind (kinds the base cannot load give the text).
  virtual cell& prototypeOfKind(uint8_t kind);

  // Settings of the table and its window.
  struct Settings {
    int16_t rowLabelBar = 0;
    int16_t columnLabelBar = 0;
    int16_t gridLines = 0;
    int16_t windowSetting1 = 0;
    int16_t windowSetting2 = 0;
    int16_t editMode = 0;
    int16_t firstBodyRow = 0;
    int16_t headerRow = -1;
    int16_t labelColumns = 0;
    int16_t windowValue1 = -1;
    int16_t windowValue2 = -1;
    int16_t windowSwitch1 = 1;
    int16_t windowSwitch2 = 1;
  };
  Settings& settings() { return settings_; }
  const Settings& settings() const { return settings_; }
  bool sheetFlag() const { return sheetFlag_; }
  void setSheetFlag(bool on) { sheetFlag_ = on; }
  std::array<int32_t, 6>& selection() { return selection_; }
  std::array<int32_t, 2>& scroll() { return scroll_; }
  int32_t pendingUpdate() const { return pendingUpdate_; }
  void setPendingUpdate(int32_t code) { pendingUpdate_ = code; }
  int32_t sizingMode() const { return sizingMode_; }

  // Defaults for new content.
  uint16_t defaultDisplayWord() const { return defaultDisplayWord_; }
  void setDefaultDisplayWord(uint16_t w) { defaultDisplayWord_ = w; }
  uint32_t defaultFormatWord() const { return defaultFormatWord_; }
  void setDefaultFormatWord(uint32_t w) { defaultFormatWord_ = w; }
  uint8_t defaultIndent() const { return defaultIndent_; }
  void setDefaultIndent(uint8_t i) { defaultIndent_ = i; }

 protected:
  // The arrays a structural change swaps with its rebuilt copy.
  struct Geometry {
    int32_t columns = 0;
    int32_t displayedColumns = 0;
    int32_t rows = 0;
    std::vector<int16_t> widths;
    std::vector<int16_t> heights;
    std::vector<uint16_t> flags;
  };
  void swapGeometry(Table& other);
  // Drops one use of a font, colour or pair entry (deleting it with
  // auto-removal when no cell uses it any more).
  void dropFontUse(int32_t index);
  void dropColourUse(int32_t index);
  void dropPairUse(int32_t index);
  // Rebuilds every entry's use count from the cells.
  void recountEntryUses(const std::vector<CellSlot>& slots);
  void setCellColour(cell& target, uint32_t colour, bool textRole);

  Geometry geometry_;
  int16_t layoutKind_ = tablelayout::kBySize;
  vstring title_;
  std::array<int32_t, 6> selection_{-1, -1, -1, -1, -1, -1};
  std::array<int32_t, 2> scroll_{-1, -1};
  Settings settings_;
  bool sheetFlag_ = false;
  int32_t pendingUpdate_ = 0;
  int32_t sizingMode_ = 0;
  bool rowHeightsOn_ = false;
  bool autoRemove_ = false;
  bool commentMarksShown_ = true;
  int32_t optionsPage_ = 0;

  // The visible-row mapping's cache and the row iterator.
  int32_t cachedRow_ = -1;
  int32_t cachedIndex_ = -1;
  int32_t cachedMode_ = -1;
  int32_t iteratorRow_ = -1;

  std::optional<TableFont> tableFont_;
  std::optional<TableFont> alternativeFont_;
  uint32_t textColour_ = 0;
  uint32_t altTextColour_ = 0;
  uint32_t fillColour_ = kWindowColour;
  uint32_t altFillColour_ = kWindowColour;
  std::unique_ptr<PtrTable<ColorComboEntry>> pairs_;
  std::unique_ptr<PtrTable<LogFontEntry>> fonts_;
  std::unique_ptr<PtrTable<ColorEntry>> colours_;
  bool pairOverflow_ = false;

  // Drawing fonts made for this table, kept until released.
  std::optional<draw::FontSpec> baseFont_;
  std::vector<std::optional<draw::FontSpec>> entryFonts_;
  draw::FontSpec alternativeFontObject_;

  uint16_t defaultDisplayWord_ = 0x19;
  uint32_t defaultFormatWord_ = cellformat::kAuto;
  uint8_t defaultIndent_ = 1;

  CellStores stores_;
  strRefCell textPrototype_{stores_};
  valCell numberPrototype_{stores_};
  graphCell chartPrototype_{stores_};
};

// The cell comment dialog: edits the text (at most 255 characters); false
// when cancelled. Windows install theirs; without one (headless) the text is
// kept as it is.
using CellCommentDialog = bool (*)(std::string& text);
CellCommentDialog installCellCommentDialog(CellCommentDialog dialog);

// The display word of a new number cell: the settings' default display format.
uint16_t systemDisplayWord();

// A block of a table that result code writes through: rows first..last by a
// step, columns the same way.
struct TableCursor {
  Table* table = nullptr;
  int32_t firstRow = 0;
  int32_t lastRow = 0;
  int32_t rowStep = 1;
  int32_t firstColumn = 0;
  int32_t lastColumn = 0;
  int32_t columnStep = 1;

  static TableCursor over(Table& t, int32_t firstRow, int32_t lastRow, int32_t firstColumn,
                          int32_t lastColumn) {
    return TableCursor{&t, firstRow, lastRow, 1, firstColumn, lastColumn, 1};
  }
  int32_t rowCount() const { return spanOf(firstRow, lastRow, rowStep); }
  int32_t columnCount() const { return spanOf(firstColumn, lastColumn, columnStep); }
  void setDisplayWord(uint16_t word);
  // Element i of n values at the given stride goes down the first column.
  void writeVector(const double* values, int32_t n, int32_t stride);
  // A column-major matrix of the given rows and columns (leading dimension).
  void writeMatrix(const double* values, int32_t rows, int32_t columns, int32_t leading);
  // A packed symmetric matrix of order n, lower triangle by columns.
  void writeSymmetric(const double* packed, int32_t n);
  void drawSeparators(int32_t a, int32_t b, int32_t c, int32_t d);
  void mergeRows(bool anchorLast);

 private:
  static int32_t spanOf(int32_t first, int32_t last, int32_t step) {
    return step == 1 ? last - first + 1 : (last + step - first) / step;
  }
};

}  // namespace tamrix
