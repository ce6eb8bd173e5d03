#pragma once
// The tables and texts in which series, matrices, scalars and strings show
// their values: the spreadsheet of a series (the observations and their
// values), the spreadsheet of a matrix (its columns headed C1, C2, ... and
// rows headed R1, R2, ...), the two-by-two table of a scalar and the text of
// a string (whole, or as its word list). Each is a snapshot of the object
// when it was built: SHOW, PRINT and FREEZE read it as any table or text.
// The live editing grids of the windows belong to the table windows.

#include <cstdint>
#include <string>
#include <vector>

#include "output/table/dense_table.h"
#include "data/series/series.h"
#include "data/views/series_sheet_layout.h"
#include "output/table/sheet_commands.h"
#include "output/table/sheet_view_commands.h"
#include "output/text/text_object.h"

namespace tamrix {

class BaseMatrix;
class Scalar;
class StringObj;
class series;
class vecAlpha;

// Column 0 the observation labels, column 1 the values as the series'
// display format (or its value map) shows them; row 0 the heading, then
// the label rows when they are shown (the name, the label lines up to the
// last one that is not empty and one empty line), then the observations in
// the series' sort order. A value typed into a value cell is stored in the
// series, which tells its dependants.
class SeriesSpreadSheet : public DenseTable, public SheetViewCommands, public SheetCommands {
 public:
  explicit SeriesSpreadSheet(const series& s);
  // The values read from another series of the same observations (a
  // link's computed values), the name and formats from s.
  SeriesSpreadSheet(const series& s, const series& values);
  nobject* sourceObject() const override { return source_; }
  // The series' display format, edited through the "Display Format" dialog.
  bool collectColumnFormats(int32_t c1, int32_t c2, FormatTransfer& out) override;
  void applyColumnFormats(int32_t c1, int32_t c2, const FormatTransfer& in) override;
  void setTextChars(int32_t c, int32_t r, const char* chars) override;

  // Lays the sheet out again from the series.
  void relayout();
  bool resync() override {
    relayout();
    return true;
  }
  // The "SERIES_SORT" dialog on the series' sort order; OK stores the
  // order in the series and lays the sheet out again.
  bool sortDialog() override;
  // Column 0 sorts by the observations, any other by the values.
  void setSortOrder(int32_t column, bool descending) override;
  void toggleLabelRows() override;
  // Observation labels prefixed by their 1-based observation number.
  void toggleObservationNumbers() override;
  // Outside edit mode the user is asked first (Yes switches it on); then
  // the count of the selected rows is offered at the first selected
  // observation ("SERIES_INSERTOBS", "SERIES_DELETEOBS") and the series'
  // observations move in the direction of its sort order (error 1524 while
  // sorted by value). Errors are shown.
  bool insertDeleteObservationsDialog(const TableSelection& selection, bool remove) override;
  // A series' sheet has no members.
  bool insertSeriesBefore(const TableSelection&) override { return false; }
  void removeSelectedMembers(const TableSelection&) override {}
  void openSelectedMembers(const TableSelection&) override {}
  bool confirmPaste(int32_t, int32_t) override { return true; }
  // The display transformation (display_transforms.h codes): 8 the stored
  // values through the series' value map, 0 the stored values, 1 to 7
  // their differences, changes and logs, named before the title and sorted
  // by. Setting one returns the series to the observation order.
  int32_t transformCode() const { return transformCode_; }
  void setTransformCode(int32_t code);
  bool showsLabelRows() const { return labelRows_; }
  bool showsObservationNumbers() const { return observationNumbers_; }
  // The current sample's observations alone, or all (the series' display
  // byte keeps the choice); sample-only switches the wide layout off.
  void toggleSampleOnly() override;
  // Several observations a row by the page's frequency (five a row for
  // annual data, heading 0 to 4 by the year's place; four quarters, six
  // months ...), in observation order, every observation; wide switches
  // sample-only off. Kept in the series' display byte.
  void toggleWideLayout() override;
  bool isWide() const;
  // The first row of observations, and the observation a cell shows (-1
  // for the heading and label rows and the empty places of wide rows).
  // Cells show observations as the code shows them.
  int32_t firstDataRow() const { return firstDataRow_; }
  int32_t observationAt(int32_t c, int32_t r) const;
  int32_t observationOfRow(int32_t r) const { return observationAt(1, r); }

 private:
  void showValue(int32_t c, int32_t r, int32_t i);
  const series& shownValues() const { return values_ != nullptr ? *values_ : *source_; }

  series* source_;
  const series* values_ = nullptr;
  WideLayout wide_{1, 0, 1};
  bool labelRows_ = false;
  bool observationNumbers_ = false;
  int32_t firstDataRow_ = 1;
  bool laidOut_ = false;
  int32_t transformCode_ = 8;
  std::vector<int32_t> order_;
};

// The spreadsheet view of a series: the installed maker's (the window layer
// gives it the strip's transform chooser), else a plain one. The previous
// maker.
using SeriesSheetMaker = SeriesSpreadSheet* (*)(series& s);
SeriesSheetMaker installSeriesSheetMaker(SeriesSheetMaker maker);
SeriesSpreadSheet* makeSeriesSpreadSheet(series& s);

// The series' sort order (its sheetsort::kDescending and sheetsort::kByValue bits) as the
// "SERIES_SORT" dialog's setting (2 x key + 1 when ascending), and back.
int32_t seriesSortDialogSetting(uint8_t sortOrder);
uint8_t seriesSortOrderOfSetting(int32_t setting);

// Row 0 the column headings (vmatrix::columnHeader), column 0 the row
// labels R1, R2, ...; the elements as the object's display format shows
// them. A symmetric matrix shows both triangles.
// With the label rows shown they come after row 0 as in a series' sheet. A
// number typed into an element is stored in the matrix (both triangles of
// a symmetric one), a label line into its label.
// A text vector shows its texts in one column without a heading, as wide
// as its longest text (16 to 160 characters); a text typed into a row is
// stored as that row's text, the vector widening when it must.
class MatrixTable : public DenseTable, public SheetViewCommands {
 public:
  explicit MatrixTable(const BaseMatrix& m);
  explicit MatrixTable(const vecAlpha& texts);
  nobject* sourceObject() const override;
  // The matrix's display format, as for a series.
  bool collectColumnFormats(int32_t c1, int32_t c2, FormatTransfer& out) override;
  void applyColumnFormats(int32_t c1, int32_t c2, const FormatTransfer& in) override;
  void setTextChars(int32_t c, int32_t r, const char* chars) override;
  void relayout();
  bool resync() override {
    relayout();
    return true;
  }
  void toggleLabelRows() override;
  bool showsLabelRows() const { return labelRows_; }
  int32_t firstDataRow() const { return firstDataRow_; }
  bool isTextVector() const { return texts_ != nullptr; }

 private:
  double elementShown(int32_t c, int32_t r) const;
  void layOutTexts(int32_t labels);
  void storeText(int32_t row, const std::string& text);

  nvMatrix* source_;
  BaseMatrix* matrix_ = nullptr;
  vecAlpha* texts_ = nullptr;
  bool labelRows_ = false;
  bool laidOut_ = false;
  int32_t firstDataRow_ = 1;
};

// Two columns and two rows: row 0 holds "Value" in column 1, row 1 the
// scalar's name and its value. Only the value cell takes typed text, read
// leniently (an optional $ and sign, thousands commas dropped, NA without
// a digit); the scalar takes the number and is touched.
class ScalarTable : public DenseTable, public SheetViewCommands {
 public:
  explicit ScalarTable(Scalar& scalar);
  // The scalar's value as it is now (a program may have set it).
  bool resync() override {
    refreshValue();
    return false;
  }
  void setTextChars(int32_t c, int32_t r, const char* chars) override;
  nobject* sourceObject() const override;
  // Shows the scalar's current value again.
  void refreshValue();

 private:
  Scalar* scalar_;
};

// The text of a string object: the whole string on one line, or (as a word
// list) one token per line, quoted texts and parenthesised groups whole.
// Commit writes the lines back: in word-list mode each line is added after
// the text so far is trimmed, joined by one blank.
class StringDefView : public TextObject {
 public:
  static constexpr int32_t kStartingCapacity = 1000;
  StringDefView(StringObj& owner, bool wordList);

  bool wordList() const { return wordList_; }
  // Empties the text and fills it from the string again.
  void refill();
  // Takes pending edits from the pane, then the lines into the string
  // object (touched); false, the error shown, when one is pending
  // afterwards. (The base syncFromWindow stays the plain edit take-back:
  // the line readers call it, and a commit there would call itself.)
  bool commit();
  // Whether the view may close: without edits yes; while a program runs the
  // edits are committed without asking; otherwise the question is asked
  // and Cancel keeps the view open.
  bool closeQuery() override;
  // Without pending edits, the string's text as it is now; true when it
  // changed since it was shown.
  bool resync() override;
  nobject* sourceObject() const override;
  // A plain text of the lines, standing on its own.
  nobject* frozenCopy() override;

 private:
  void fillLines();

  StringObj* owner_;
  bool wordList_;
  // The string's text as the lines were filled from it.
  std::string shownText_;
};

}  // namespace tamrix
