#pragma once
// The tables and texts in which series, matrices, scalars and strings show
// their values: the spreadsheet of a series (the observations and their
// values), the spreadsheet of a matrix (its columns headed C1, C2, ... and
// rows headed R1, R2, ...), the two-by-two table of a scalar and the text of
// a string (whole, or as its word list). Each is a snapshot of the object
// when it was built: SHOW, PRINT and FREEZE read it as any table or text.
// The live editing grids of the windows belong to the table windows.

#include <cstdint>

#include "output/table/dense_table.h"
#include "output/text/text_object.h"

namespace tamrix {

class BaseMatrix;
class Scalar;
class StringObj;
class series;

// Column 0 the observation labels, column 1 the values as the series'
// display format (or its value map) shows them; row 0 the heading, the
// observations from row 1 on.
class SeriesSpreadSheet : public DenseTable {
 public:
  explicit SeriesSpreadSheet(const series& s);
  // The values read from another series of the same observations (a
  // link's computed values), the name and formats from s.
  SeriesSpreadSheet(const series& s, const series& values);
  nobject* sourceObject() const override { return source_; }
  // The series' display format, edited through the "Display Format" dialog.
  bool collectColumnFormats(int32_t c1, int32_t c2, FormatTransfer& out) override;
  void applyColumnFormats(int32_t c1, int32_t c2, const FormatTransfer& in) override;

 private:
  nobject* source_;
};

// Row 0 the column headings (vmatrix::columnHeader), column 0 the row
// labels R1, R2, ...; the elements as the object's display format shows
// them. A symmetric matrix shows both triangles.
class MatrixTable : public DenseTable {
 public:
  explicit MatrixTable(const BaseMatrix& m);
  nobject* sourceObject() const override { return source_; }
  // The matrix's display format, as for a series.
  bool collectColumnFormats(int32_t c1, int32_t c2, FormatTransfer& out) override;
  void applyColumnFormats(int32_t c1, int32_t c2, const FormatTransfer& in) override;

 private:
  nobject* source_;
};

// Two columns and two rows: row 0 holds "Value" in column 1, row 1 the
// scalar's name and its value. Only the value cell takes typed text, read
// leniently (an optional $ and sign, thousands commas dropped, NA without
// a digit); the scalar takes the number and is touched.
class ScalarTable : public DenseTable {
 public:
  explicit ScalarTable(Scalar& scalar);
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
  bool closeQuery();
  nobject* sourceObject() const override;
  // A plain text of the lines, standing on its own.
  nobject* frozenCopy() override;

 private:
  void fillLines();

  StringObj* owner_;
  bool wordList_;
};

}  // namespace tamrix
