/*
 * Prints a table onto the pages of a print job, cutting it into chunks of columns that fit the
 * print width and printing the rows of one chunk before the next chunk starts. A single printer
 * object lives for one print: it measures first, then each chunk fixes its column places, opens a
 * page part and sends its rows through the row and cell printing at a shared vertical position.
 * That position, the chunk's edges and the flag for rows already on the page decide page breaks,
 * repeated headers and the surrounding box. A range for the next print can be set beforehand and
 * is used once.
 */
#include "output/table/table_print.h"

#include <algorithm>
#include <utility>
#include <cmath>
#include <string>
#include <string_view>
#include <vector>

#include "objects/view_object.h"
#include "output/spool/print_job_printer.h"
#include "output/table/table.h"
#include "output/table/table_painter.h"
#include "platform/draw/canvas.h"
#include "platform/draw/font_metrics.h"
#include "platform/print/print_job.h"
#include "runtime/break_check.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"
#include "runtime/type_codes.h"

namespace tamrix {

namespace {

// Positions are in these units, and cell fonts are requested at the same resolution, so text and
// geometry agree.
constexpr int32_t kDpi = platform::PrintJob::kUnitsPerInch;
// Positions past the table's columns are twelve characters wide.
constexpr int32_t kCharsPastTable = 12;

// One place of a chunk: the table column printed there and its extent.
struct Place {
  // The table's column number, not the index in the chunk. The two differ once columns are skipped
  // after a repeated label column.
  int32_t column = 0;
  double left = 0;
  double width = 0;
};

// Holds the state of one print. The measures are set once by measure(), and the chunk fields
// change as pages and chunks go by.
class TablePrinter {
 public:
  // A null placement means the table has the job to itself; otherwise it is printed inside a spool
  // at the place given there, and the bottom reached is written back to it.
  TablePrinter(Table& table, const vstring& title, platform::PrintJob& job, const TablePrintRange& range,
               TableSpoolPlacement* placement)
      : t_(table), title_(title.view()), job_(job), range_(range), placement_(placement) {}

  bool run();

 private:
  void measure();
  double columnWidth(int32_t c) const;
  // Row heights count tenths of a line: 10 gives one line, 15 gives one and a half.
  double rowHeight(int32_t r) const { return t_.rowHeight(r) * lineH_ / 10.0; }
  // With a box, room is kept below the last row for its lower margin, the same amount that
  // startPage adds above the first row.
  double bottomLimit() const { return page_.bottom - (box_ ? ruleOffset_ + vgap_ : 0); }
  bool isRuleRow(int32_t r, int32_t firstC, int32_t lastC);
  std::vector<Place> chunkPlaces(int32_t& a, int32_t columnEnd, int32_t lastColumn);
  void startPage(bool fresh);
  void closePart();
  void newPage();
  void printHeader(const std::vector<Place>& places);
  void printRow(int32_t r, const std::vector<Place>& places, double height);
  void printCell(int32_t c, int32_t r, const std::vector<Place>& places, size_t i, double spanWidth,
                 double height);
  void doubleRule(double x1, double x2, double y);
  void line(double x1, double y1, double x2, double y2);
  draw::FontSpec cellFont(int32_t fontIndex);

  Table& t_;
  std::string title_;
  platform::PrintJob& job_;
  TablePrintRange range_;
  TableSpoolPlacement* placement_;

  platform::PageRect page_;
  double scale_ = 1;
  double lineH_ = 0;
  double charW_ = 0;
  double hInset_ = 0;
  double vgap_ = 0;
  double hgap_ = 0;
  double ruleOffset_ = 0;
  bool box_ = false;
  bool repeatLabels_ = false;
  bool headers_ = false;

  // The chunk in progress.
  double chunkLeft_ = 0;
  // Both chunk edges include the inset of hInset_ on each side, so the first column starts right
  // of chunkLeft_.
  double chunkRight_ = 0;
  // Top of the box of the current part; taken after the title, which therefore stays outside the
  // box.
  double partTop_ = 0;
  // Height of the rule under the header inside the box; 0 means that there is none.
  double boxRule_ = 0;
  // Top of the next row to print. Every step that prints something moves it down.
  double y_ = 0;
  // Set by the first row or header of a page or chunk, and cleared when either changes. It permits
  // a page break, holds back a second header and tells closePart that there is something to
  // enclose.
  bool pageHasRows_ = false;
};

// Column widths count tenths of a character: 85 gives 8.5 characters.
double TablePrinter::columnWidth(int32_t c) const {
  if (c >= t_.columns()) return kCharsPastTable * charW_;
  return t_.columnWidth(c) * charW_ / 10.0;
}

// The order matters: scale_ must be set before cellFont uses it, and the line height must be known
// before the job's ruling is set and its gaps are read.
void TablePrinter::measure() {
  page_ = job_.pageMargins();
  scale_ = placement_ != nullptr && placement_->scale > 0 ? placement_->scale : 1.0;
  const draw::FontSpec font = cellFont(-1);
  lineH_ = std::max(1.0, draw::measureFontMetrics(font).height);
  charW_ = std::max(1.0, (draw::measureTextWidth(font, "0123456789") + 9) / 10.0);
  hInset_ = 0.75 * charW_;
  // The gap of double lines and the offset of rules within a line.
  job_.setRuling(lineH_, scale_);
  vgap_ = job_.verticalGap();
  hgap_ = job_.horizontalGap();
  ruleOffset_ = job_.ruleOffset();
  box_ = placement_ == nullptr && platform::printSetup().options.boxAroundTables != 0;
  // Either a first column or a first row makes the print a selection. Its headers and repeated
  // labels then appear only when includeHeaders is set.
  const bool selection = range_.firstColumn >= 0 || range_.firstRow >= 0;
  repeatLabels_ = !(selection && !range_.includeHeaders) &&
                  (t_.settings().rowLabelBar >= 1 || t_.settings().labelColumns >= 1);
  headers_ = t_.settings().headerRow >= 0 && (!selection || range_.includeHeaders);
}

draw::FontSpec TablePrinter::cellFont(int32_t fontIndex) {
  draw::FontSpec font = t_.fontObject(kDpi, false, fontIndex);
  font.pixelHeight *= scale_;
  return font;
}

// True for a row flagged as a rule, or when every cell from firstC to lastC has a double rule. An
// empty column range without the flag gives false.
bool TablePrinter::isRuleRow(int32_t r, int32_t firstC, int32_t lastC) {
  if ((t_.rowFlags(r) & rowflag::kRule) != 0) return true;
  for (int32_t c = firstC; c <= lastC; ++c) {
    if ((t_.cellFormatWord(c, r) & cellformat::kDoubleRule) == 0) return false;
  }
  return lastC >= firstC;
}

void TablePrinter::line(double x1, double y1, double x2, double y2) { job_.line(x1, y1, x2, y2); }

void TablePrinter::doubleRule(double x1, double x2, double y) { job_.doubleRule(x1, x2, y); }

// The columns of the next chunk from `a`: the label column first when it
// repeats, then as many columns as the print width holds (at least one).
std::vector<Place> TablePrinter::chunkPlaces(int32_t& a, int32_t columnEnd, int32_t lastColumn) {
  // The box takes an inset on both sides from the width that the columns may fill.
  const double printWidth = page_.right - page_.left - (box_ ? 2 * hInset_ : 0);
  std::vector<Place> places;
  double total = 0;
  // The first chunk starts at column 0 and has the labels anyway, so only later chunks add them.
  if (repeatLabels_ && a > 0) {
    places.push_back(Place{0, 0, std::min(columnWidth(0), printWidth - 1)});
    total = places.back().width;
  }
  for (int32_t c = a; c < columnEnd && (lastColumn < 0 || c <= lastColumn); ++c) {
    // A column wider than the page is narrowed to just under the print width.
    const double w = std::min(columnWidth(c), printWidth - 1);
    // Column `a` is taken even if it does not fit beside the labels, so each chunk advances. With
    // a print width of 100 and columns of 40, two are placed and the third, reaching 120, starts
    // the next chunk.
    if (total + w >= printWidth && c > a) break;
    places.push_back(Place{c, total, w});
    total += w;
  }
  // Moves the caller's start column past this chunk; run() loops on it. The caller must pass `a`
  // below columnEnd, or no column would be placed here.
  a = places.back().column + 1;
  const double chunkWidth = total + 2 * hInset_;
  // An own job centres each chunk between the margins.
  if (placement_ == nullptr || placement_->centred) {
    chunkLeft_ = page_.left + std::max(0.0, (page_.right - page_.left - chunkWidth) / 2);
  } else {
    chunkLeft_ = placement_->left;
  }
  chunkRight_ = chunkLeft_ + chunkWidth;
  // The places were laid out from 0; now that the chunk's left edge is known they become page
  // positions.
  for (Place& p : places) p.left += chunkLeft_ + hInset_;
  return places;
}

// Draws the box around the rows since partTop_. It must run before y_ or pageHasRows_ is reset, as
// it reads both.
void TablePrinter::closePart() {
  if (!box_ || !pageHasRows_) return;
  job_.tableBox(chunkLeft_, partTop_, chunkRight_, y_, boxRule_ > 0 ? boxRule_ : 0, true);
}

// Leaves the part's top unset, so startPage has to follow before rows are printed.
void TablePrinter::newPage() {
  closePart();
  job_.newPage();
  y_ = page_.top;
  pageHasRows_ = false;
  boxRule_ = 0;
}

// The head of a page: the title (above the rows in an own job, in the rows'
// place inside a spool), then the box's top margin.
void TablePrinter::startPage(bool fresh) {
  // A chunk that follows on the same page is not fresh and gets no second title.
  if (fresh && !title_.empty()) {
    const draw::FontSpec font = cellFont(-1);
    job_.canvas().setFont(font);
    job_.canvas().setTextColour(draw::Rgb{0, 0, 0});
    const double width = draw::measureTextWidth(font, title_);
    const double x = page_.left + (page_.right - width - page_.left + 1) / 2;
    if (placement_ == nullptr) {
      job_.canvas().drawText(x, y_ - 2.5 * lineH_, title_);
    } else {
      job_.canvas().drawText(x, y_, title_);
      y_ += 2.5 * lineH_;
    }
  }
  partTop_ = y_;
  if (box_) y_ += ruleOffset_ + vgap_;
  boxRule_ = 0;
}

// The header's text takes one line but the header advances two. With a line height of 20 and y_ at
// 100, the box's rule lies at 120 and the rows go on at 140. The rule is left out when the next
// row is a rule itself.
void TablePrinter::printHeader(const std::vector<Place>& places) {
  const int32_t header = t_.settings().headerRow;
  printRow(header, places, lineH_);
  if (box_ && !isRuleRow(header + 1, places.front().column, places.back().column)) boxRule_ = y_ + lineH_;
  y_ += 2 * lineH_;
}

draw::Box boxOf(double left, double top, double width, double height) { return draw::Box{left, top, width, height}; }

// Prints the cell at places[i] in the order fill, text, borders, so that lines lie over the fill.
// spanWidth is the cell's own width or that of its merged span.
void TablePrinter::printCell(int32_t c, int32_t r, const std::vector<Place>& places, size_t i, double spanWidth,
                             double height) {
  const Place& place = places[i];
  const double top = y_;
  const double bottom = y_ + height;
  draw::Canvas& canvas = job_.canvas();
  const uint32_t word = t_.cellFormatWord(c, r);
  const uint32_t fill = t_.cellFillColour(c, r);
  if (fill != kWindowColour)
    canvas.fillRect(boxOf(place.left, top, spanWidth, height), draw::rgbOfColourWord(fill));

  const vstring* text = t_.cellIsEmpty(c, r, true) ? nullptr : t_.textCellText(c, r, false);
  const cell* found = t_.cellAt(c, r);
  if (text != nullptr && found != nullptr && text->length() > 0) {
    const bool titleRow = (t_.rowFlags(r) & rowflag::kLongText) != 0;
    const int32_t justification = found->justification() & static_cast<int32_t>(cellformat::kJustifyMask);
    const draw::FontSpec font = cellFont(found->fontIndex());
    // The room runs over empty neighbours: leftwards for right-justified
    // cells, rightwards otherwise; a title row has the whole print width.
    double room = spanWidth;
    double left = place.left;
    if (titleRow) {
      room = chunkRight_ - hInset_ - place.left;
    } else if (justification == static_cast<int32_t>(cellformat::kRight)) {
      // The index is tested before it is lowered, so the loop ends at the first place without
      // reading before it. It stops at the first cell that is not empty.
      for (size_t k = i; k-- > 0 && t_.cellIsEmpty(places[k].column, r, false);) {
        room += places[k].width;
        left = places[k].left;
      }
    } else {
      for (size_t k = i + 1; k < places.size() && t_.cellIsEmpty(places[k].column, r, false); ++k)
        room += places[k].width;
    }
    std::string shown(text->view());
    // Cut to what fits; print shows no "...".
    while (!shown.empty() && draw::measureTextWidth(font, shown) > room) shown.pop_back();
    const double width = draw::measureTextWidth(font, shown);
    // The indent counts points, 72 to the inch, so 36 gives half an inch before scaling.
    const double indent = t_.cellIndent(c, r) * kDpi / 72.0 * scale_;
    double x = place.left + indent;
    // Title rows are centred whatever their justification. With a room of 200 and a text of 100
    // the text starts 50.5 in, or at the indent if that is larger.
    if (titleRow || justification == static_cast<int32_t>(cellformat::kCentre)) {
      x = place.left + std::max(indent, (room - width + 1) / 2);
    } else if (justification == static_cast<int32_t>(cellformat::kRight)) {
      x = place.left + spanWidth - indent - width;
      // A text that has taken all its room must not start left of the last empty neighbour it may
      // cover.
      x = std::max(x, left);
    }
    const double textH = draw::measureFontMetrics(font).height;
    // Text stands at the bottom of the row by default. For a row of 40 and a text of 16, dy is 24,
    // for top 0 and for middle 12; middle wins if both bits are set.
    double dy = bottom - textH - top;
    if ((word & cellformat::kVerticalTop) != 0) dy = 0;
    if ((word & cellformat::kVerticalMiddle) != 0) dy = (bottom - top) / 2 - textH / 2;
    canvas.setFont(font);
    canvas.setTextColour(draw::rgbOfColourWord(t_.cellTextColour(c, r)));
    canvas.drawText(x, top + dy, shown);
    if ((word & cellformat::kUnderline) != 0) line(x, bottom - 2, x + width, bottom - 2);
  }
  const double right = place.left + spanWidth;
  // The right border falls on the same position as the left border of the next column, so
  // neighbours that both have one share a single line.
  if ((word & cellformat::kRightBorder) != 0) line(right - 1, bottom - 2, right - 1, top - 2);
  if ((word & cellformat::kTopBorder) != 0) line(place.left - 1, top - 1, right, top - 1);
  if ((word & cellformat::kLeftBorder) != 0) line(place.left - 1, top - 1, place.left - 1, bottom - 2);
  if ((word & cellformat::kBottomBorder) != 0) line(place.left - 1, bottom - 2, right, bottom - 2);
  if ((word & cellformat::kSingleRule) != 0) line(place.left, bottom - 2, right, bottom - 2);
  if ((word & cellformat::kDoubleRule) != 0) {
    // At the outer places the rule runs through the insets to the chunk's edges, which joins it to
    // the box.
    const double x1 = i == 0 ? chunkLeft_ : place.left;
    const double x2 = i + 1 == places.size() ? chunkRight_ : right;
    doubleRule(x1, x2, (top + bottom) / 2 - lineH_ / 2);
  }
}

// Prints one row at y_ without moving it; the callers advance y_.
void TablePrinter::printRow(int32_t r, const std::vector<Place>& places, double height) {
  draw::Canvas& canvas = job_.canvas();
  canvas.save();
  // A row taller than the page is cut at the page's bottom.
  canvas.clip(boxOf(page_.left - hInset_, y_ - vgap_, page_.right - page_.left + 2 * hInset_,
                    std::min(height, bottomLimit() - y_) + vgap_));
  for (size_t i = 0; i < places.size(); ++i) {
    const int32_t c = places[i].column;
    const uint32_t word = t_.cellFormatWord(c, r);
    const bool merged = (word & (cellformat::kMergedAnchorLeft | cellformat::kMergedAnchorRight)) != 0;
    // Cells covered by a span print nothing, not even their fill; the anchor prints for the whole
    // span.
    if (merged && (word & cellformat::kMergeAnchor) == 0) continue;
    size_t first = i;
    size_t last = i;
    if (merged && (word & cellformat::kMergedAnchorLeft) != 0) {
      // Only columns that also follow each other in the table may join. This keeps a repeated
      // label column from merging with the unrelated column printed beside it. Another anchor
      // starts a span of its own.
      while (last + 1 < places.size() && places[last + 1].column == places[last].column + 1) {
        const uint32_t next = t_.cellFormatWord(places[last + 1].column, r);
        if ((next & cellformat::kMergedAnchorLeft) == 0 || (next & cellformat::kMergeAnchor) != 0) break;
        ++last;
      }
    } else if (merged) {
      while (first > 0 && places[first - 1].column == places[first].column - 1 &&
             (t_.cellFormatWord(places[first - 1].column, r) & cellformat::kMergedAnchorRight) != 0 &&
             (t_.cellFormatWord(places[first - 1].column, r) & cellformat::kMergeAnchor) == 0)
        --first;
    }
    const double width = places[last].left + places[last].width - places[first].left;
    if (first != i) {
      // A span anchored at its right end prints from its left end.
      std::vector<Place> shifted(places);
      // printCell takes its left edge from places[i], so a copy is moved while the index still
      // names the anchor.
      shifted[i].left = places[first].left;
      printCell(c, r, shifted, i, width, height);
    } else {
      printCell(c, r, places, i, width, height);
    }
  }
  canvas.restore();
}

bool TablePrinter::run() {
  measure();
  int32_t visibleRows = 0;
  int32_t usedColumns = 0;
  t_.usedExtent(visibleRows, usedColumns, 1);
  if (visibleRows <= 0 || usedColumns <= 0) return !threadErrorPending();
  // A range gives both of its columns or neither.
  if ((range_.firstColumn < 0) != (range_.lastColumn < 0)) return true;
  int32_t columnEnd = usedColumns;
  if (range_.lastColumn >= 0) {
    // The end is exclusive and limited to the table. A last column of 9 with 5 used and 8 existing
    // columns gives 8.
    columnEnd = std::min(range_.lastColumn + 1, std::max(usedColumns, t_.columns()));
  } else {
    // Without a column range, one long-text row is enough to widen the print to the displayed
    // columns, since its text may run past the used ones.
    for (int32_t v = 0; v < visibleRows; ++v) {
      if ((t_.rowFlags(t_.rowOfVisibleIndex(v, 1)) & rowflag::kLongText) != 0) {
        columnEnd = std::max(columnEnd, t_.displayedColumns());
        break;
      }
    }
  }
  // Range rows count visible rows, not table rows; rowOfVisibleIndex translates them. This end is
  // exclusive too, so a last row of 4 prints up to index 4.
  int32_t lastVisible = range_.lastRow >= 0 ? std::min(range_.lastRow + 1, visibleRows) : visibleRows;
  // The box closes the table: a closing rule row is not printed.
  if (box_ && lastVisible > 0) {
    const int32_t r = t_.rowOfVisibleIndex(lastVisible - 1, 1);
    if ((t_.rowFlags(r) & (rowflag::kRule | rowflag::kHidden)) != 0 ||
        (t_.cellFormatWord(0, r) & cellformat::kDoubleRule) != 0)
      --lastVisible;
  }
  const int32_t header = t_.settings().headerRow;
  // Rows before the first body row are never visited by the row loop, even if the range starts
  // there; a header among them is printed by the page-head step below.
  const int32_t firstVisible = std::max<int32_t>(t_.settings().firstBodyRow, std::max(range_.firstRow, 0));

  y_ = placement_ != nullptr ? placement_->top : page_.top;
  int32_t a = std::max(range_.firstColumn, 0);
  bool fresh = true;
  bool stopped = false;
  while (a < columnEnd && !stopped) {
    const std::vector<Place> places = chunkPlaces(a, columnEnd, range_.lastColumn);
    startPage(fresh);
    for (int32_t v = firstVisible; v < lastVisible; ++v) {
      // Messages are pumped for every row so that a long print can be broken off. The open part is
      // still closed, and run() then returns false.
      if (pumpMessagesAndCheckBreak() != 0) {
        stopped = true;
        break;
      }
      const int32_t r = t_.rowOfVisibleIndex(v, 1);
      const bool isHeader = headers_ && r == header;
      const double height = isHeader ? 2 * lineH_ : rowHeight(r);
      // A row that is first on its page is printed even when too tall. Without the pageHasRows_
      // test it would ask for new pages without end.
      if (y_ + height > bottomLimit() && pageHasRows_) {
        newPage();
        startPage(true);
      }
      // The header row heads every page of the chunk.
      if (headers_ && header >= 0 && !pageHasRows_ && !isHeader && header < r) {
        printHeader(places);
        pageHasRows_ = true;
      }
      if (isHeader) {
        printHeader(places);
      } else {
        if ((t_.rowFlags(r) & rowflag::kRule) != 0) {
          doubleRule(box_ ? chunkLeft_ : chunkLeft_ + hInset_, chunkRight_, y_ + height / 2 - lineH_ / 2);
        }
        printRow(r, places, height);
        // A row taller than a fresh page was printed cut on a page of its
        // own; the print goes on below it on the next page.
        y_ = std::min(y_ + height, bottomLimit());
      }
      pageHasRows_ = true;
    }
    if (a < columnEnd && !stopped) {
      // The next chunk follows three lines lower when its rows fit there.
      const double needed = 3 * lineH_ + (lastVisible - firstVisible) * lineH_ + (box_ ? 2 * (ruleOffset_ + vgap_) : 0);
      closePart();
      if (y_ + needed > bottomLimit()) {
        job_.newPage();
        y_ = page_.top;
        fresh = true;
      } else {
        y_ += 3 * lineH_;
        fresh = false;
      }
      // Cleared in both cases, so the next chunk prints its own header even on the same page.
      pageHasRows_ = false;
    }
  }
  closePart();
  if (box_) y_ += ruleOffset_ + vgap_;
  // Rounded up, so that whatever is placed from here on clears the table. The value refers to the
  // last page printed.
  if (placement_ != nullptr) placement_->bottom = static_cast<int32_t>(std::ceil(y_));
  return !stopped && !threadErrorPending();
}

}  // namespace

// Returns false if an error is pending, the job is not running or the user broke off. The table's
// drawing objects are released after a broken-off print as well.
bool printTablePages(Table& table, const vstring& title, platform::PrintJob& job, const TablePrintRange& range,
                     TableSpoolPlacement* placement) {
  if (threadErrorPending() || !job.isRunning()) return false;
  TablePrinter printer(table, title, job, range, placement);
  const bool done = printer.run();
  table.releaseGdiObjects();
  return done;
}

namespace {
// The range for the next table print; the default value stands for the whole table.
TablePrintRange nextRange;
}  // namespace

void setNextTablePrintRange(const TablePrintRange& range) { nextRange = range; }

bool printTableView(viewObject& view, const vstring& title, platform::PrintJob& job) {
  auto* table = dynamic_cast<Table*>(&view);
  if (table == nullptr) return printViewAsText(view, title, job);
  // The table's own title (TITLE) heads its pages; the name the print
  // was asked under stands in for a table without one.
  const vstring& heading = table->title().length() > 0 ? table->title() : title;
  // Taking the range also resets it, so a later print covers the whole table again. A view that is
  // not a table has returned above and leaves it untouched.
  const TablePrintRange range = std::exchange(nextRange, TablePrintRange{});
  return printTablePages(*table, heading, job, range, nullptr);
}

// Must run before tables are printed through the view print routines, as it ties the table type
// code to printTableView.
void registerTablePrinting() { (void)registerViewPrintRoutine(typecode::kTable, printTableView); }

}  // namespace tamrix
