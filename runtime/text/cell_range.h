#pragma once
// Spreadsheet cell ranges in A1 notation: a sheet name, "!", and one cell
// ($B$3) or two joined by ":" ($A$1:$C$20). The one module that turns such
// text into numeric bounds and back, for the import and export of the
// program and for the dataset library alike. Nothing here allocates or
// reports through the thread's error record: failures are false results
// and empty texts.
//
// Rows and columns count from 0 (row 0 is written 1, column 0 is A). The
// bounds of the largest sheet are the limits; the row limit of a particular
// file format is the caller's, passed to the steps that need it.

#include <cstdint>
#include <string_view>

namespace tamrix {

inline constexpr int32_t kA1LastRow = 0xFFFFF;      // written 1048576
inline constexpr int32_t kA1LastColumn = 0x3FFF;    // written XFD
inline constexpr int32_t kSheetNameCapacity = 256;  // 255 characters and a NUL
// The longest range text, $XFD$1048576:$XFD$1048576, is 25 characters.
inline constexpr int32_t kRangeTextCapacity = 28;
// The longest one cell, $XFD$1048576, with its NUL.
inline constexpr int32_t kCellTextCapacity = 14;
// A sheet name in quotes, "!" and the range text, with the NUL.
inline constexpr int32_t kQualifiedRangeCapacity = kSheetNameCapacity + 3 + kRangeTextCapacity;

// Directions of the steps.
inline constexpr int32_t kStepUp = 0;
inline constexpr int32_t kStepDown = 1;
inline constexpr int32_t kStepLeft = 2;
inline constexpr int32_t kStepRight = 3;

// "$", the column letters, "$" and row + 1, NUL-terminated, into a buffer of
// at least kCellTextCapacity; returns the characters written (0, with an
// empty text, for a negative or too large row or column).
int32_t formatA1Cell(char* buffer, int32_t row, int32_t column);
// The first cell and, when the second corner differs, ":" and the second,
// into a buffer of kRangeTextCapacity. False with an empty text when a first
// bound is negative or a last one beyond the limits; the order of the
// corners is not tested.
[[nodiscard]] bool formatA1Range(char* buffer, int32_t firstRow, int32_t firstColumn, int32_t lastRow,
                                 int32_t lastColumn);
// Copies a sheet name (length -1: up to its NUL) into `out` of
// kSheetNameCapacity and tells whether it is a valid name: not beginning or
// ending with an apostrophe, none of * / : ? [ \ ], at most 255 characters,
// and not "#REF". Copying stops at the first refused character. A null name
// gives the empty name and true.
[[nodiscard]] bool copySheetName(char* out, const char* name, int32_t length);
// One cell at the start of `text`: an optional "$", one to three letters
// (any case), an optional "$", and the row digits, blanks allowed after each
// "$" and after the letters. Without row digits (the text ends or ":"
// follows) the row is 0 for a start cell and the last row for an end cell.
// Returns the characters used; 0 when the text is no cell.
[[nodiscard]] int32_t parseA1Cell(const char* text, int32_t& row, int32_t& column, bool startCell);
// The start cell of READ and WRITE as an option word: one to four letters
// followed by one to six characters none of which is a letter ("B2",
// "AA10"). Looser than parseA1Cell: the reader takes the text as it is.
[[nodiscard]] bool isStartCellWord(std::string_view text);
// A cell or two joined by ":" with only blanks around; true only when
// 0 <= first <= last within the limits for rows and columns alike.
[[nodiscard]] bool parseA1Range(const char* text, int32_t& firstRow, int32_t& firstColumn, int32_t& lastRow,
                                int32_t& lastColumn);

// A sheet and an area of it, the bounds and their A1 text kept in step. The
// empty range keeps its sheet name and has the bounds 0, 0, -1, -1 and an
// empty text; every failing parse or setter leaves that state.
struct CellRange {
  char sheet[kSheetNameCapacity] = {};
  int32_t firstRow = 0;
  int32_t firstColumn = 0;
  int32_t lastRow = -1;
  int32_t lastColumn = -1;
  char text[kRangeTextCapacity] = {};

  void copyFrom(const CellRange& other);
  // The bounds equal and the sheet names equal, case counting.
  [[nodiscard]] bool equals(const CellRange& other) const;

  // The empty range; the sheet name stays.
  void clear();
  // No sheet, and empty.
  void reset();
  [[nodiscard]] bool isValid() const { return lastRow != -1 && lastColumn != -1; }
  [[nodiscard]] bool isSingleCell() const { return firstRow == lastRow && firstColumn == lastColumn; }
  [[nodiscard]] int32_t rowCount() const { return isValid() ? lastRow - firstRow + 1 : 0; }
  [[nodiscard]] int32_t columnCount() const { return isValid() ? lastColumn - firstColumn + 1 : 0; }

  // The range text rebuilt from the bounds (empty when they are refused).
  void updateText();
  // The qualified text into a buffer of `capacity` (kQualifiedRangeCapacity
  // holds any): empty for an empty range; otherwise the sheet name, in
  // apostrophes when it holds a blank, a comma or a "!", and "!" when there is a
  // sheet, then the range text. Returns its length.
  int32_t toText(char* buffer, int32_t capacity) const;
  // Reads an optional "=", an optional sheet name and "!" (the first "!"
  // outside apostrophes; enclosing apostrophes removed), then the area.
  // Without a "!" the sheet name is kept.
  [[nodiscard]] bool parse(const char* text);

  // The four bounds and their text when they lie within the limits;
  // otherwise the empty range and false.
  [[nodiscard]] bool setArea(int32_t top, int32_t left, int32_t bottom, int32_t right);
  // The sheet name, then as setArea; a refused name gives no sheet, the
  // empty range and false.
  [[nodiscard]] bool setSheetAndArea(const char* sheetName, int32_t top, int32_t left, int32_t bottom,
                                     int32_t right);
  // The sheet name as above and an A1 address read by parseA1Range.
  [[nodiscard]] bool setSheetAndAddress(const char* sheetName, const char* address);
  // Base's sheet with an area relative to base's first cell; the bounds are
  // stored even when the text refuses them.
  void subRange(const CellRange& base, int32_t topOffset, int32_t leftOffset, int32_t bottomOffset,
                int32_t rightOffset);

  // A start cell (end cell) read into the first (last) corner; the other
  // corner follows when it would lie before (after) it. The bounds are not
  // held to the limits: outside them the text is empty. False, with the
  // empty range, when the text is no cell.
  [[nodiscard]] bool setStartCell(const char* cell);
  [[nodiscard]] bool setEndCell(const char* cell);
  // One step of the first (last) corner; the other corner follows when it
  // would be passed. False, with nothing changed, for a step beyond the
  // row limit or the columns, or an unknown direction.
  [[nodiscard]] bool stepStart(int32_t direction, int32_t rowLimit);
  [[nodiscard]] bool stepEnd(int32_t direction, int32_t rowLimit);
};

}  // namespace tamrix
