#pragma once
// The cell classes: flyweights that interpret one slot. A table keeps only
// slots; to read or change a cell it loads a slot into the prototype of the
// slot's kind, works through the cell's virtual operations and stores the
// six words back. Prototypes belong to their table and use its stores for
// long texts and comments.

#include <cstdint>

#include "output/table/cell_slot.h"
#include "runtime/text/vstring.h"

namespace tamrix {

class DblMatrix;
class Table;

// The base of the cell classes, flyweights over one table slot.
class cell {
 public:
  explicit cell(CellStores& stores) : stores_(&stores) {}
  virtual ~cell() = default;
  cell(const cell&) = delete;
  cell& operator=(const cell&) = delete;

  // The cell's text as a temporary (valid until the thread's ring of
  // temporaries wraps); null for cells without text.
  virtual const vstring* text(bool editFlag, const char* naText) const;
  // The text shown in a field n characters wide.
  virtual const vstring* textForWidth(int32_t /*n*/) const { return text(false, nullptr); }
  virtual void setNumber(double /*x*/, int16_t /*displayWord*/) {}
  // n = -99 keeps the display word's digits.
  virtual void setNumberDigits(double /*x*/, int32_t /*n*/) {}
  // w = 0 keeps the display word's digits.
  virtual void setNumberWidthSpec(double /*x*/, double /*w*/) {}
  virtual void setFromText(const vstring& /*text*/) {}
  virtual bool isEmpty() const { return true; }
  virtual bool takesContent() const { return true; }
  // Copies the cell into a slot of a table whose stores are `destination`:
  // a writable copy with its own comments and texts.
  virtual void copyToSlot(CellSlot& slot, CellStores& destination) const;
  // Horizontal justification: 0 left, 2 right, 4 centred.
  virtual int32_t justification() const;

  // Copies the cell into a slot of another table (or the same one), taking
  // its font and colours into the destination's entry tables.
  void copyToTable(CellSlot& slot, Table& destination, const Table& source) const;

  // Loads the slot's six words.
  virtual void load(const CellSlot& slot) { slot_ = slot; }
  // The prototype's starting state: no comments, automatic justification,
  // indent 1, the table font, no colours, the given display word.
  virtual void reset(uint16_t displayWord);

  const CellSlot& slot() const { return slot_; }
  CellSlot& slot() { return slot_; }
  uint8_t kind() const { return slot_.kind; }
  uint32_t formatWord() const { return slot_.format; }
  void setFormatWord(uint32_t word) { slot_.format = word; }
  uint16_t displayWord() const { return slot_.display; }
  void setDisplayWord(uint16_t word) { slot_.display = word; }
  uint8_t indent() const { return slot_.indent; }
  void setIndent(uint8_t indent) { slot_.indent = indent; }
  int8_t fontIndex() const { return slot_.font; }
  void setFontIndex(int8_t index) { slot_.font = index; }
  uint8_t colourPair() const { return slot_.colourPair; }
  void setColourPair(uint8_t pair) { slot_.colourPair = pair; }

  // The comment's text (empty for an empty comment); null when none.
  const vstring* commentText() const { return stores_->commentText(slot_); }
  bool hasComment() const { return commentText() != nullptr; }
  void setComment(const vstring& text) { stores_->setComment(slot_, text); }

  CellStores& stores() const { return *stores_; }

 protected:
  CellSlot slot_;
  CellStores* stores_;
};

// A number whose value comes from value(); NA in the bare class.
class numCell : public cell {
 public:
  using cell::cell;
  const vstring* text(bool editFlag, const char* naText) const override;
  int32_t justification() const override;
  void reset(uint16_t displayWord) override;
  virtual double value() const;
  // The text of the number as a saved file keeps it: the display format's
  // text (as text(false, naText)) however many characters it takes, where
  // the cell's own text fills a field that the number overflows with "#".
  const vstring* fileText(const char* naText) const;

  // packSignedNibble of n on the display word.
  void setDigits(int32_t n);
  // The digit count of a width specification: for w > 0 its first decimal
  // digit (12.3 gives 3 decimals), for w <= 0 |w| fixed characters.
  void setDigitsFromWidthSpec(double w);

 private:
  // The formatted text with the cell's parentheses and blank rule.
  const vstring* shownText(const char* formatted) const;
};

// The number held in the slot (kind 3).
class valCell : public numCell {
 public:
  using numCell::numCell;
  void load(const CellSlot& slot) override;
  double value() const override { return slot_.number(); }
  void setNumber(double x, int16_t displayWord) override;
  void setNumberDigits(double x, int32_t n) override;
  void setNumberWidthSpec(double x, double w) override;
  void setFromText(const vstring& text) override;
  bool isEmpty() const override { return false; }
};

// The elements a matrix cell reads and writes: one matrix of the program.
class MatrixElementSource {
 public:
  virtual ~MatrixElementSource() = default;
  virtual bool hasElement(int32_t row, int32_t column) const = 0;
  virtual double element(int32_t row, int32_t column) const = 0;
  virtual void setElement(int32_t row, int32_t column, double x) = 0;
};

// A matrix of the matrix engine as the source of matrix cells.
class DblMatrixElements : public MatrixElementSource {
 public:
  explicit DblMatrixElements(DblMatrix& matrix) : matrix_(matrix) {}
  bool hasElement(int32_t row, int32_t column) const override;
  double element(int32_t row, int32_t column) const override;
  void setElement(int32_t row, int32_t column, double x) override;

 private:
  DblMatrix& matrix_;
};

// One element (row, column) of a matrix; reads and writes go to the matrix.
class matCell : public numCell {
 public:
  using numCell::numCell;
  void bind(MatrixElementSource* matrix, int32_t row, int32_t column) {
    matrix_ = matrix;
    row_ = row;
    column_ = column;
  }
  double value() const override;
  void setNumber(double x, int16_t displayWord) override;
  void setNumberDigits(double x, int32_t n) override;
  void setNumberWidthSpec(double x, double w) override;
  void setFromText(const vstring& text) override;
  bool isEmpty() const override;
  void copyToSlot(CellSlot& slot, CellStores& destination) const override;

 private:
  MatrixElementSource* matrix_ = nullptr;
  int32_t row_ = 0;
  int32_t column_ = 0;
};

// A text of its own, longer than the slot holds (kind 1): the string lives
// in the table's stores under the slot's handle.
class strCell : public cell {
 public:
  using cell::cell;
  const vstring* text(bool editFlag, const char* naText) const override;
  void setNumber(double x, int16_t displayWord) override;
  void setNumberDigits(double x, int32_t n) override;
  void setNumberWidthSpec(double x, double w) override;
  void setFromText(const vstring& text) override;
  bool isEmpty() const override;
  void copyToSlot(CellSlot& slot, CellStores& destination) const override;
  // Forgets the string without deleting it (its slot keeps it).
  void forgetText() { slot_.setTextHandle(0); }
};

// A text of at most 9 characters in the slot itself (kind 5).
class inlineCell : public cell {
 public:
  using cell::cell;
  const vstring* text(bool editFlag, const char* naText) const override;
  void setFromText(const vstring& text) override;
  bool isEmpty() const override { return slot_.inlineText().empty(); }
};

// An embedded text: the prototype through which computed views answer.
class strRefCell : public cell {
 public:
  using cell::cell;
  void load(const CellSlot& slot) override;
  void reset(uint16_t displayWord) override;
  const vstring* text(bool editFlag, const char* naText) const override;
  void setNumber(double x, int16_t displayWord) override;
  void setNumberDigits(double x, int32_t n) override;
  void setNumberWidthSpec(double x, double w) override;
  void setFromText(const vstring& text) override;
  bool isEmpty() const override;
  void copyToSlot(CellSlot& slot, CellStores& destination) const override;
  const vstring& embedded() const { return embedded_; }

 private:
  vstring embedded_;
};

// A chart cell (kind 4): ten positions across the cell, 0 to 253, 255 absent.
class graphCell : public cell {
 public:
  using cell::cell;
  enum Byte : int32_t {
    kPoint = 0,
    kBarFrom,
    kBarTo,
    kMajor1,
    kMajor2,
    kMajor3,
    kMinor1,
    kMinor2,
    kPrevious,
    kNext
  };
  const vstring* textForWidth(int32_t n) const override;
  bool takesContent() const override { return false; }
  void reset(uint16_t displayWord) override;
  uint8_t position(int32_t byte) const { return slot_.payload[byte]; }
  void setPosition(int32_t byte, uint8_t value) { slot_.payload[byte] = value; }
  // The character of chart position p in a picture n characters wide.
  int32_t textPosition(int32_t p, int32_t n) const;
  // Point, bars, major ticks and the first minor tick take the second minor
  // tick's position less one.
  void fillPositions();
};

// The text of x under a digit count (n = -99 counts as -10).
const char* formatWithDigits(double x, int32_t n);
// The text of x under a width specification (0 counts as -10).
const char* formatWithWidthSpec(double x, double w);
// The display word a width specification gives, from `word`.
uint16_t displayWordForWidthSpec(uint16_t word, double w);

}  // namespace tamrix
