/*
 * Translates between A1 addresses and zero-based row and column bounds, and keeps a CellRange
 * whose stored text follows its bounds. Reading goes from CellRange::parse through parseA1Range to
 * parseA1Cell; writing goes through formatA1Range to formatA1Cell. Methods that change the bounds
 * bring the text into line before they return. An address that cannot be read clears the range,
 * while a refused step leaves it as it was.
 */
#include "runtime/text/cell_range.h"

#include <algorithm>
#include <climits>
#include <cstring>

#include "runtime/text/text_helpers.h"
#include "runtime/text_chars.h"

namespace tamrix {
namespace {

constexpr int32_t kMaxColumnLetters = 3;
constexpr int32_t kMaxSheetName = kSheetNameCapacity - 1;
constexpr int32_t kLastColumnStep = kA1LastColumn - 1;

int32_t letterValue(char c) { return (c >= 'a' ? c - 'a' : c - 'A'); }

const char* skipBlanks(const char* p) {
  while (isBlankIn(*p, BlankSet::kSpaceTab)) ++p;
  return p;
}

// Bijective base 26, most significant letter first.
int32_t writeColumnLetters(char* out, int32_t column) {
  char reversed[8];
  int32_t n = 0;
  // Letters have no zero digit, so one is taken off before each division: column 27 starts as 28
  // and gives B, the remaining 1 gives A, and reversed that is AB.
  int32_t value = column + 1;
  while (value > 0) {
    const int32_t digit = (value - 1) % 26;
    reversed[n++] = static_cast<char>('A' + digit);
    value = (value - 1) / 26;
  }
  for (int32_t i = 0; i < n; ++i) out[i] = reversed[n - 1 - i];
  return n;
}

int32_t writeDecimal(char* out, int32_t value) {
  char reversed[12];
  int32_t n = 0;
  do {
    reversed[n++] = static_cast<char>('0' + value % 10);
    value /= 10;
  } while (value > 0);
  for (int32_t i = 0; i < n; ++i) out[i] = reversed[n - 1 - i];
  return n;
}

bool withinLimits(int32_t firstRow, int32_t firstColumn, int32_t lastRow, int32_t lastColumn) {
  return firstRow >= 0 && firstColumn >= 0 && lastRow <= kA1LastRow && lastColumn <= kA1LastColumn;
}

void copyText(char* out, int32_t capacity, const char* text) {
  const size_t n = std::min(std::strlen(text), static_cast<size_t>(capacity - 1));
  std::memcpy(out, text, n);
  out[n] = '\0';
}

}  // namespace

int32_t formatA1Cell(char* buffer, int32_t row, int32_t column) {
  buffer[0] = '\0';
  if (row < 0 || column < 0 || row > kA1LastRow || column > kA1LastColumn) return 0;
  int32_t n = 0;
  buffer[n++] = '$';
  n += writeColumnLetters(buffer + n, column);
  buffer[n++] = '$';
  n += writeDecimal(buffer + n, row + 1);
  buffer[n] = '\0';
  return n;
}

bool formatA1Range(char* buffer, int32_t firstRow, int32_t firstColumn, int32_t lastRow, int32_t lastColumn) {
  buffer[0] = '\0';
  // A last bound below 0 would write nothing either: such a corner has no cell.
  if (!withinLimits(firstRow, firstColumn, lastRow, lastColumn) || lastRow < 0 || lastColumn < 0 ||
      firstRow > kA1LastRow || firstColumn > kA1LastColumn)
    return false;
  int32_t n = formatA1Cell(buffer, firstRow, firstColumn);
  if (lastRow != firstRow || lastColumn != firstColumn) {
    buffer[n++] = ':';
    formatA1Cell(buffer + n, lastRow, lastColumn);
  }
  return true;
}

// A negative length reads up to the terminator, and null counts as an empty name, which is
// accepted. On refusal out may hold the characters before the bad one.
bool copySheetName(char* out, const char* name, int32_t length) {
  out[0] = '\0';
  if (name == nullptr) return true;
  const int32_t limit = length < 0 ? INT32_MAX : length;
  int32_t n = 0;
  bool reachedEnd = false;
  while (true) {
    // The end has to be tested first: strchr also finds the terminating zero, so an ended name
    // would look like one with a forbidden character. Coming before the length limit, it also lets
    // a name of exactly kMaxSheetName characters pass.
    if (n == limit || name[n] == '\0') {
      reachedEnd = true;
      break;
    }
    if (std::strchr("*/:?[\\]", name[n]) != nullptr) break;
    if (n == kMaxSheetName) break;
    out[n] = name[n];
    ++n;
  }
  out[n] = '\0';
  if (!reachedEnd) return false;
  if (n > 0 && (out[0] == '\'' || out[n - 1] == '\'')) return false;
  return std::strcmp(out, "#REF") != 0;
}

// Returns the number of characters read, or 0 when no cell starts here; row and column are written
// only on success. Leading blanks are the caller's to skip.
int32_t parseA1Cell(const char* text, int32_t& row, int32_t& column, bool startCell) {
  const char* p = text;
  if (*p == '$') p = skipBlanks(p + 1);
  if (!textchars::isAsciiAlpha(*p)) return 0;
  int32_t value = letterValue(*p++);
  // Inverse of writeColumnLetters: AB gives 0 * 26 + 26 + 1 = 27. A fourth letter is left unread
  // and makes the cell fail below.
  for (int32_t letters = 1; letters < kMaxColumnLetters && textchars::isAsciiAlpha(*p); ++letters)
    value = value * 26 + 26 + letterValue(*p++);
  p = skipBlanks(p);
  if (*p == '$') p = skipBlanks(p + 1);
  int32_t rowValue;
  if (*p == '\0' || *p == ':') {
    // A missing row takes the outer limit on its side, so "B:D" runs from row 0 to kA1LastRow.
    rowValue = startCell ? 0 : kA1LastRow;
  } else if (textchars::isAsciiDigit(*p)) {
    // Digits beyond the limits still read as a number, one that no range takes.
    int64_t number = 0;
    while (textchars::isAsciiDigit(*p)) {
      // The number stops growing once past the limit, so a long run of digits cannot overflow, yet
      // all of it is consumed.
      if (number <= kA1LastRow + 2) number = number * 10 + (*p - '0');
      ++p;
    }
    rowValue = static_cast<int32_t>(number - 1);
  } else {
    return 0;
  }
  row = rowValue;
  column = value;
  return static_cast<int32_t>(p - text);
}

// Tests the shape only: what follows the letters must be free of letters but need not be digits,
// and four letters pass although parseA1Cell reads at most three.
bool isStartCellWord(std::string_view text) {
  size_t letters = 0;
  while (letters < text.size() && textchars::isAsciiAlpha(text[letters])) ++letters;
  const size_t rest = text.size() - letters;
  if (letters < 1 || letters > 4 || rest < 1 || rest > 6) return false;
  for (size_t i = letters; i < text.size(); ++i) {
    if (textchars::isAsciiAlpha(text[i])) return false;
  }
  return true;
}

bool parseA1Range(const char* text, int32_t& firstRow, int32_t& firstColumn, int32_t& lastRow,
                  int32_t& lastColumn) {
  const char* p = skipBlanks(text);
  // Locals keep the caller's results untouched on failure. Without a colon the one cell is both
  // corners, so "C" means C1 and not the column.
  int32_t r0 = 0, c0 = 0, r1 = 0, c1 = 0;
  const int32_t used = parseA1Cell(p, r0, c0, true);
  if (used == 0) return false;
  p = skipBlanks(p + used);
  if (*p == '\0') {
    r1 = r0;
    c1 = c0;
  } else {
    if (*p != ':') return false;
    p = skipBlanks(p + 1);
    const int32_t second = parseA1Cell(p, r1, c1, false);
    if (second == 0) return false;
    p = skipBlanks(p + second);
    if (*p != '\0') return false;
  }
  // Corners in reverse order, as in "B2:A1", are refused, not swapped. A row written as 0 arrives
  // here as -1 and fails too.
  if (!(0 <= r0 && r0 <= r1 && r1 <= kA1LastRow && 0 <= c0 && c0 <= c1 && c1 <= kA1LastColumn)) return false;
  firstRow = r0;
  firstColumn = c0;
  lastRow = r1;
  lastColumn = c1;
  return true;
}

void CellRange::copyFrom(const CellRange& other) {
  if (&other == this) return;
  std::memcpy(sheet, other.sheet, sizeof sheet);
  firstRow = other.firstRow;
  firstColumn = other.firstColumn;
  lastRow = other.lastRow;
  lastColumn = other.lastColumn;
  std::memcpy(text, other.text, sizeof text);
}

bool CellRange::equals(const CellRange& other) const {
  return firstRow == other.firstRow && firstColumn == other.firstColumn && lastRow == other.lastRow &&
         lastColumn == other.lastColumn && std::strcmp(sheet, other.sheet) == 0;
}

// Last bounds of -1 below first bounds of 0 leave a range without cells. The sheet name is kept,
// unlike in reset.
void CellRange::clear() {
  firstRow = 0;
  firstColumn = 0;
  lastRow = -1;
  lastColumn = -1;
  text[0] = '\0';
}

void CellRange::reset() {
  sheet[0] = '\0';
  clear();
}

void CellRange::updateText() { (void)formatA1Range(text, firstRow, firstColumn, lastRow, lastColumn); }

int32_t CellRange::toText(char* buffer, int32_t capacity) const {
  if (capacity <= 0) return 0;
  buffer[0] = '\0';
  if (!isValid()) return 0;
  char out[kQualifiedRangeCapacity];
  int32_t n = 0;
  if (sheet[0] != '\0') {
    // A "!" in the name is quoted too, so that the text reads back as the same range.
    const bool quoted = std::strpbrk(sheet, " ,!") != nullptr;
    if (quoted) out[n++] = '\'';
    const int32_t length = static_cast<int32_t>(strnlen(sheet, kMaxSheetName));
    std::memcpy(out + n, sheet, static_cast<size_t>(length));
    n += length;
    if (quoted) out[n++] = '\'';
    out[n++] = '!';
  }
  const int32_t length = static_cast<int32_t>(strnlen(text, kRangeTextCapacity - 1));
  std::memcpy(out + n, text, static_cast<size_t>(length));
  n += length;
  out[n] = '\0';
  copyText(buffer, capacity, out);
  return static_cast<int32_t>(std::strlen(buffer));
}

bool CellRange::parse(const char* input) {
  const char* p = skipBlanks(input);
  if (*p == '=') p = skipBlanks(p + 1);
  const char* bang = nullptr;
  bool quoted = false;
  // Finds the first "!" outside quotes, so 'My!Data'!A1 splits after the closing quote. Without
  // one the present sheet name is kept.
  for (const char* q = p; *q != '\0'; ++q) {
    if (*q == '\'') {
      quoted = !quoted;
    } else if (*q == '!' && !quoted) {
      bang = q;
      break;
    }
  }
  if (bang != nullptr) {
    const char* name = p;
    int64_t length = bang - p;
    if (length >= 2 && name[0] == '\'' && name[length - 1] == '\'') {
      ++name;
      length -= 2;
    }
    // The name goes into a copy first, so a refused name leaves the old sheet name. An accepted
    // name stays even when the address after it fails.
    char copied[kSheetNameCapacity];
    if (length > kMaxSheetName || !copySheetName(copied, name, static_cast<int32_t>(length))) {
      clear();
      return false;
    }
    std::memcpy(sheet, copied, sizeof sheet);
    p = bang + 1;
  }
  int32_t r0 = 0, c0 = 0, r1 = 0, c1 = 0;
  if (!parseA1Range(p, r0, c0, r1, c1)) {
    clear();
    return false;
  }
  firstRow = r0;
  firstColumn = c0;
  lastRow = r1;
  lastColumn = c1;
  updateText();
  return true;
}

bool CellRange::setArea(int32_t top, int32_t left, int32_t bottom, int32_t right) {
  char written[kRangeTextCapacity];
  if (!formatA1Range(written, top, left, bottom, right)) {
    clear();
    return false;
  }
  firstRow = top;
  firstColumn = left;
  lastRow = bottom;
  lastColumn = right;
  std::memcpy(text, written, sizeof text);
  return true;
}

// A refused name drops the sheet too, since copySheetName may have left part of it; a refused area
// keeps the new sheet. sheetName must not point at this range's own sheet, which is emptied before
// the copy.
bool CellRange::setSheetAndArea(const char* sheetName, int32_t top, int32_t left, int32_t bottom,
                                int32_t right) {
  if (!copySheetName(sheet, sheetName, -1)) {
    reset();
    return false;
  }
  return setArea(top, left, bottom, right);
}

bool CellRange::setSheetAndAddress(const char* sheetName, const char* address) {
  if (!copySheetName(sheet, sheetName, -1)) {
    reset();
    return false;
  }
  int32_t r0 = 0, c0 = 0, r1 = 0, c1 = 0;
  if (address == nullptr || !parseA1Range(address, r0, c0, r1, c1)) {
    clear();
    return false;
  }
  return setArea(r0, c0, r1, c1);
}

// All four offsets count from the first corner of base: with B2 as that corner, offsets 1, 0, 3, 1
// give "$B$3:$C$5". Bounds outside the limits are stored all the same, with an empty text.
void CellRange::subRange(const CellRange& base, int32_t topOffset, int32_t leftOffset, int32_t bottomOffset,
                         int32_t rightOffset) {
  // Computed before anything is stored, because base may be this range.
  const int32_t top = base.firstRow + topOffset;
  const int32_t left = base.firstColumn + leftOffset;
  const int32_t bottom = base.firstRow + bottomOffset;
  const int32_t right = base.firstColumn + rightOffset;
  if (&base != this) std::memcpy(sheet, base.sheet, sizeof sheet);
  firstRow = top;
  firstColumn = left;
  lastRow = bottom;
  lastColumn = right;
  updateText();
}

// A start beyond the end pulls the end along: A1:B2 with start C5 becomes the single cell C5.
bool CellRange::setStartCell(const char* cell) {
  int32_t row = 0, column = 0;
  const char* p = skipBlanks(cell);
  const int32_t used = parseA1Cell(p, row, column, true);
  if (used == 0 || *skipBlanks(p + used) != '\0') {
    clear();
    return false;
  }
  firstRow = row;
  firstColumn = column;
  if (lastRow < row) lastRow = row;
  if (lastColumn < column) lastColumn = column;
  updateText();
  return true;
}

// A column without a row reaches down to the last row here, while in setStartCell it means the
// first row.
bool CellRange::setEndCell(const char* cell) {
  int32_t row = 0, column = 0;
  const char* p = skipBlanks(cell);
  const int32_t used = parseA1Cell(p, row, column, false);
  if (used == 0 || *skipBlanks(p + used) != '\0') {
    clear();
    return false;
  }
  lastRow = row;
  lastColumn = column;
  if (firstRow > row) firstRow = row;
  if (firstColumn > column) firstColumn = column;
  updateText();
  return true;
}

// Moving up or left grows the range; moving down or right past the end pushes the end along.
// rowLimit is a number of rows, so with 5 the start steps no lower than row 4.
bool CellRange::stepStart(int32_t direction, int32_t rowLimit) {
  switch (direction) {
    case kStepUp:
      if (firstRow <= 0) return false;
      --firstRow;
      break;
    case kStepDown:
      if (firstRow >= rowLimit - 1) return false;
      ++firstRow;
      if (lastRow < firstRow) lastRow = firstRow;
      break;
    case kStepLeft:
      if (firstColumn < 1) return false;
      --firstColumn;
      break;
    case kStepRight:
      if (firstColumn > kLastColumnStep) return false;
      ++firstColumn;
      if (lastColumn < firstColumn) lastColumn = firstColumn;
      break;
    default: return false;
  }
  updateText();
  return true;
}

// Stepping the end of the single cell B3 up takes the start with it and gives B2.
bool CellRange::stepEnd(int32_t direction, int32_t rowLimit) {
  switch (direction) {
    case kStepUp:
      if (lastRow <= 0) return false;
      --lastRow;
      if (firstRow > lastRow) firstRow = lastRow;
      break;
    case kStepDown:
      if (lastRow >= rowLimit - 1) return false;
      ++lastRow;
      break;
    case kStepLeft:
      if (lastColumn < 1) return false;
      --lastColumn;
      if (firstColumn > lastColumn) firstColumn = lastColumn;
      break;
    case kStepRight:
      if (lastColumn > kLastColumnStep) return false;
      ++lastColumn;
      break;
    default: return false;
  }
  updateText();
  return true;
}

}  // namespace tamrix
