/*
 * Carries out the operations of the cell flyweights: a prototype works on its own copy of a slot's
 * words, and a change reaches the table when those words are stored back. Numbers become text by
 * way of the display word and the formatter, then the rule for parentheses and blanks, ending in a
 * thread temporary. Copying to a slot starts with the shared words and fresh comments, then fits
 * the payload to the destination's stores. Matrix cells keep their number in the matrix and
 * embedded texts live in the prototype, so for these the slot alone is not the content.
 */
#include "output/table/cells.h"

#include <cmath>
#include <cstring>

#include "matrix/views/dbl_matrix.h"
#include "runtime/display_format.h"
#include "runtime/missing_value.h"
#include "runtime/number_format.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_state.h"
#include "runtime/whole_number.h"

namespace tamrix {

namespace {

// The characters the widest number text takes: 309 digits, a third as many
// separators, 15 decimals, signs, parentheses and a percent sign.
constexpr int32_t kWideNumberRoom = 512;

uint16_t packed(uint16_t word, int32_t n) {
  auto w = static_cast<int16_t>(word);
  packSignedNibble(w, n);
  return static_cast<uint16_t>(w);
}

// Only the first decimal digit of a positive width counts: 12.3 gives 3. The 0.01 makes up for
// binary fractions that fall just short, as 8.7 - 8 does at 0.69999..., which would otherwise
// truncate to 6. Zero and negative widths pass through whole, so -8 stays -8.
int32_t digitsOfWidthSpec(double w) {
  if (w > 0) return truncatedInt32((w - std::floor(w)) * 10 + 0.01);
  return truncatedInt32(w);
}

// Copies the words every cell class shares: a writable slot with its own copy
// of the comments in the destination's stores.
void copyCommonWords(const CellSlot& from, const CellStores& fromStores, CellSlot& slot,
                     CellStores& destination) {
  // The whole-slot copy comes first because it also brings the source's handles, which mean
  // nothing in the destination's stores. The comment handle is replaced below; a long-text handle
  // is still the source's on return, so the caller must replace the payload. Handles the slot held
  // before are overwritten without being released.
  slot = from;
  slot.format &= ~cellformat::kReadOnly;
  slot.comments = destination.copyCommentsFrom(fromStores, from.comments);
}

// A text in a slot: long texts get a string of their own, short ones stay inline.
void storeTextInSlot(const vstring& text, CellSlot& slot, CellStores& destination) {
  slot.clearPayload();
  // Nine characters still fit inline; the tenth sends the text to the stores. Kind and payload
  // change together, since the kind decides whether the payload is read as characters or as a
  // handle.
  if (text.length() > kInlineTextMax) {
    slot.kind = cellkind::kLongText;
    slot.setTextHandle(destination.addText(text));
  } else {
    slot.kind = cellkind::kShortText;
    slot.setInlineText(text.view());
  }
}

}  // namespace

// Starts from the fixed word 0x19 instead of a cell's own, so no cell's display settings affect
// the result.
const char* formatWithDigits(double x, int32_t n) {
  return formatValueByDisplayCode(x, static_cast<int16_t>(packed(0x19, n == -99 ? -10 : n)), false);
}

uint16_t displayWordForWidthSpec(uint16_t word, double w) { return packed(word, digitsOfWidthSpec(w)); }

// Zero is replaced before the conversion, giving the same word as formatWithDigits with -99.
// displayWordForWidthSpec has no such case and packs a zero as 0.
const char* formatWithWidthSpec(double x, double w) {
  return formatValueByDisplayCode(x, static_cast<int16_t>(displayWordForWidthSpec(0x19, w == 0 ? -10 : w)),
                                  false);
}

// cell

const vstring* cell::text(bool /*editFlag*/, const char* /*naText*/) const { return nullptr; }

void cell::copyToSlot(CellSlot& slot, CellStores& destination) const {
  copyCommonWords(slot_, *stores_, slot, destination);
  if (slot.kind == cellkind::kLongText) {
    // The source's string stays with the source; the copy gets its own.
    const vstring* text = stores_->text(slot_.textHandle());
    // The result may change kind: a string of nine characters or fewer becomes inline, and a
    // handle without a string becomes an empty short text. Other kinds hold no handle in their
    // payload, so the plain copy is enough for them.
    storeTextInSlot(text == nullptr ? vstring() : *text, slot, destination);
  }
}

int32_t cell::justification() const {
  // The automatic bit wins over the other justification bits and means left here; numCell answers
  // right instead.
  if ((slot_.format & 1) != 0) return 0;
  return static_cast<int32_t>(slot_.format & cellformat::kJustifyMask);
}

void cell::reset(uint16_t displayWord) {
  // Dropping the handle releases nothing: the list stays in the stores for the slot that names it.
  // Kind and payload are left for the derived classes to set.
  slot_.comments = 0;
  slot_.format = cellformat::kAuto;
  slot_.indent = 1;
  slot_.font = -1;
  slot_.colourPair = 0;
  slot_.display = displayWord;
}

// numCell

double numCell::value() const { return NA; }

int32_t numCell::justification() const {
  if ((slot_.format & 1) != 0) return 2;
  return static_cast<int32_t>(slot_.format & cellformat::kJustifyMask);
}

void numCell::reset(uint16_t displayWord) {
  // The base replaces the whole display word, so the digits have to be packed after it.
  cell::reset(displayWord);
  setDigits(-9);
}

const vstring* numCell::text(bool editFlag, const char* naText) const {
  vstring& out = nextTempString();
  out.clear();
  // An empty cell gives an empty string, not null, which callers could take for a cell without
  // text.
  if (isEmpty()) return &out;
  const double x = value();
  const bool missing = isNA(x);
  // Text for editing skips shownText, so it carries no added parentheses. A missing value without
  // naText is empty here, while the display path below hands it to the formatter.
  if (editFlag) {
    if (missing) return &out.assignChars(naText == nullptr ? "" : naText);
    return &out.assignChars(formatValueByDisplayCode(x, static_cast<int16_t>(slot_.display), true));
  }
  if (naText != nullptr && missing) return &out.assignChars(naText);
  return shownText(formatValueByDisplayCode(x, static_cast<int16_t>(slot_.display), false));
}

const vstring* numCell::fileText(const char* naText) const {
  const double x = value();
  const auto word = static_cast<int16_t>(slot_.display);
  // Empty, missing and date values keep the ordinary display text; only plain numbers are
  // formatted anew in the wide buffer.
  if (isEmpty() || isNA(x) || isDateFormatWord(word)) return text(false, naText);
  NumberSpec spec;
  specFromWord(word, spec);
  // Room for every digit of the largest double with its separators and
  // decimals: the number is never cut.
  char wide[kWideNumberRoom];
  const int32_t status = formatNumberBySpec(x, spec, wide, static_cast<int32_t>(sizeof wide));
  // A result with fewer digits is still accepted; any other unfinished status falls back to the
  // cell's own text.
  if (status != kFormatDone && status != kFormatFewerDigits) return text(false, naText);
  return shownText(wide);
}

const vstring* numCell::shownText(const char* formatted) const {
  vstring& out = nextTempString();
  if ((slot_.format & cellformat::kParentheses) != 0) {
    // A leading blank stays outside the parentheses: " 3.5" becomes " (3.5)", and "3.5" becomes
    // "(3.5)".
    if (formatted[0] == ' ') {
      out.assignChars(" (").appendChars(formatted + 1).appendChar(')');
    } else {
      out.assignChar('(').appendChars(formatted).appendChar(')');
    }
    return &out;
  }
  // Right-justified numbers, including automatic ones, lose one leading blank so that they end up
  // flush; left and centred ones keep it. The virtual justification() is needed because the raw
  // automatic bit does not contain the value 2.
  if ((justification() & 2) != 0 && formatted[0] == ' ') ++formatted;
  return &out.assignChars(formatted);
}

// -99 has no special meaning here, so callers that use it for "keep the digits" must test for it
// first.
void numCell::setDigits(int32_t n) { slot_.display = packed(slot_.display, n); }

void numCell::setDigitsFromWidthSpec(double w) { setDigits(digitsOfWidthSpec(w)); }

// valCell

void valCell::load(const CellSlot& slot) {
  slot_ = slot;
  // Only the kind is forced; the payload is not converted. A cleared slot therefore reads as the
  // number 0, not as missing.
  slot_.kind = cellkind::kNumber;
}

void valCell::setNumber(double x, int16_t displayWord) {
  slot_.setNumber(x);
  slot_.display = static_cast<uint16_t>(displayWord);
}

void valCell::setNumberDigits(double x, int32_t n) {
  slot_.setNumber(x);
  if (n != -99) setDigits(n);
}

void valCell::setNumberWidthSpec(double x, double w) {
  slot_.setNumber(x);
  // An NA width is no width: the digits stay as they were.
  if (w != 0 && !isNA(w)) setDigitsFromWidthSpec(w);
}

void valCell::setFromText(const vstring& text) { slot_.setNumber(text.parseNumberLenient()); }

// DblMatrixElements

bool DblMatrixElements::hasElement(int32_t row, int32_t column) const {
  // The accessors below do no range check of their own; matCell asks this before each read or
  // write.
  return row >= 0 && column >= 0 && row < matrix_.rows && column < matrix_.cols;
}
double DblMatrixElements::element(int32_t row, int32_t column) const { return matrix_.at(row, column); }
void DblMatrixElements::setElement(int32_t row, int32_t column, double x) { matrix_.at(row, column) = x; }

// matCell

bool matCell::isEmpty() const { return matrix_ == nullptr || !matrix_->hasElement(row_, column_); }

double matCell::value() const { return isEmpty() ? NA : matrix_->element(row_, column_); }

void matCell::setNumber(double x, int16_t displayWord) {
  // Without an element the call changes nothing, not even the display word. Otherwise the number
  // goes straight to the matrix, and only the display word waits in the prototype's slot.
  if (isEmpty()) return;
  matrix_->setElement(row_, column_, x);
  slot_.display = static_cast<uint16_t>(displayWord);
}

void matCell::setNumberDigits(double x, int32_t n) {
  if (isEmpty()) return;
  matrix_->setElement(row_, column_, x);
  if (n != -99) setDigits(n);
}

void matCell::setNumberWidthSpec(double x, double w) {
  if (isEmpty()) return;
  matrix_->setElement(row_, column_, x);
  if (w != 0) setDigitsFromWidthSpec(w);
}

void matCell::setFromText(const vstring& text) {
  if (!isEmpty()) matrix_->setElement(row_, column_, text.parseNumberLenient());
}

void matCell::copyToSlot(CellSlot& slot, CellStores& destination) const {
  copyCommonWords(slot_, *stores_, slot, destination);
  // The payload is no source for the value, so it is cleared and filled from the matrix. The copy
  // is a snapshot that later matrix changes do not reach; a cell without an element is stored as
  // the number NA.
  slot.clearPayload();
  slot.kind = cellkind::kNumber;
  slot.setNumber(value());
}

// strCell

const vstring* strCell::text(bool /*editFlag*/, const char* /*naText*/) const {
  const vstring* own = stores_->text(slot_.textHandle());
  vstring& out = nextTempString();
  return &(own == nullptr ? out.clear() : out.assign(*own));
}

// Emptiness means that no string exists, which fits setFromText: it releases the string instead of
// keeping an empty one.
bool strCell::isEmpty() const { return stores_->text(slot_.textHandle()) == nullptr; }

void strCell::setFromText(const vstring& text) {
  // An existing string is overwritten in place, so its handle stays valid in the table's slot.
  // After a release or a first text the handle differs, and the slot must be stored back: a
  // released handle can be given out again by the next addText. Short texts stay in the stores
  // too; only copying moves them inline.
  const uint32_t handle = slot_.textHandle();
  slot_.kind = cellkind::kLongText;
  if (text.isEmpty()) {
    stores_->releaseText(handle);
    slot_.setTextHandle(0);
    return;
  }
  if (vstring* own = stores_->text(handle); own != nullptr) {
    own->assign(text);
    return;
  }
  slot_.setTextHandle(stores_->addText(text));
}

void strCell::setNumber(double x, int16_t displayWord) {
  // The display word serves only to format the number; it is not kept in the slot.
  setFromText(vstring(formatValueByDisplayCode(x, displayWord, false)));
}
void strCell::setNumberDigits(double x, int32_t n) { setFromText(vstring(formatWithDigits(x, n))); }
void strCell::setNumberWidthSpec(double x, double w) { setFromText(vstring(formatWithWidthSpec(x, w))); }

void strCell::copyToSlot(CellSlot& slot, CellStores& destination) const {
  copyCommonWords(slot_, *stores_, slot, destination);
  const vstring* own = stores_->text(slot_.textHandle());
  storeTextInSlot(own == nullptr ? vstring() : *own, slot, destination);
}

// inlineCell

const vstring* inlineCell::text(bool /*editFlag*/, const char* /*naText*/) const {
  return &nextTempString().assignView(slot_.inlineText());
}

void inlineCell::setFromText(const vstring& text) {
  slot_.kind = cellkind::kShortText;
  // There is no switch to a long text here as in storeTextInSlot, so the room is limited to
  // kInlineTextMax characters.
  slot_.setInlineText(text.view());
}

// strRefCell

void strRefCell::load(const CellSlot& slot) {
  // Takes over the words only; embedded_ keeps its former text until reset or a setter changes it.
  slot_ = slot;
  slot_.kind = cellkind::kTextRef;
}

void strRefCell::reset(uint16_t displayWord) {
  cell::reset(displayWord);
  slot_.kind = cellkind::kTextRef;
  embedded_.clear();
}

const vstring* strRefCell::text(bool /*editFlag*/, const char* /*naText*/) const {
  return &nextTempString().assign(embedded_);
}

bool strRefCell::isEmpty() const { return embedded_.isEmpty(); }

void strRefCell::setFromText(const vstring& text) { embedded_.assign(text); }
void strRefCell::setNumber(double x, int16_t displayWord) {
  embedded_.assignChars(formatValueByDisplayCode(x, displayWord, false));
}
void strRefCell::setNumberDigits(double x, int32_t n) { embedded_.assignChars(formatWithDigits(x, n)); }
void strRefCell::setNumberWidthSpec(double x, double w) { embedded_.assignChars(formatWithWidthSpec(x, w)); }

void strRefCell::copyToSlot(CellSlot& slot, CellStores& destination) const {
  copyCommonWords(slot_, *stores_, slot, destination);
  // Also replaces the kind kTextRef just copied with short or long text, which keeps that kind out
  // of stored slots.
  storeTextInSlot(embedded_, slot, destination);
}

// graphCell

void graphCell::reset(uint16_t displayWord) {
  cell::reset(displayWord);
  slot_.kind = cellkind::kChart;
  // Zero is a real position at the left edge, so absence needs the mark 255 in all ten bytes.
  std::memset(slot_.payload, kChartAbsent, sizeof slot_.payload);
}

// An absent first major tick puts the origin at the left edge.
int32_t graphCell::textPosition(int32_t p, int32_t n) const {
  const int32_t t0 = position(kMajor1) == kChartAbsent ? 0 : position(kMajor1);
  const int32_t origin = n * t0 / 253;
  // Distances are measured from the origin and rounded to the nearest character, 127 being about
  // half of 253. With t0 = 126 and n = 21 the origin is 10; p = 253 gives (127 * 20 + 127) / 253 =
  // 10, hence character 20, and p = 0 gives character 0.
  const int32_t step = (std::abs(p - t0) * (n - 1) + 127) / 253;
  const int32_t at = p >= t0 ? origin + step : origin - step;
  // The clamp is needed at the right edge: a first major tick at 253 makes the origin n itself,
  // one past the last character.
  return at < 0 ? 0 : (at > n - 1 ? n - 1 : at);
}

const vstring* graphCell::textForWidth(int32_t n) const {
  vstring& out = nextTempString();
  if (n <= 0) return &out.clear();
  std::string picture(static_cast<size_t>(n), ' ');
  const auto put = [&](int32_t byte, char mark) {
    if (position(byte) != kChartAbsent) picture[static_cast<size_t>(textPosition(position(byte), n))] = mark;
  };
  // Later marks overwrite earlier ones, so the order matters: major ticks, minor ticks, then the
  // bar or the point on top.
  for (const int32_t byte : {kMajor1, kMajor2, kMajor3}) put(byte, '|');
  for (const int32_t byte : {kMinor1, kMinor2}) put(byte, '.');
  if (position(kPoint) == kChartAbsent) {
    if (position(kBarFrom) != kChartAbsent && position(kBarTo) != kChartAbsent) {
      const int32_t from = textPosition(position(kBarFrom), n);
      const int32_t to = textPosition(position(kBarTo), n);
      // Both ends are included; a bar whose start lies right of its end draws nothing.
      for (int32_t i = from; i <= to; ++i) picture[static_cast<size_t>(i)] = '*';
    }
    // The origin line is drawn again because the bar may have covered it. Unlike the ticks, it
    // appears even when the first major tick is absent, at character 0.
    const int32_t origin = position(kMajor1) == kChartAbsent ? 0 : n * position(kMajor1) / 253;
    picture[static_cast<size_t>(origin < 0 ? 0 : (origin > n - 1 ? n - 1 : origin))] = '|';
  } else {
    put(kPoint, '*');
  }
  return &out.assignView(picture);
}

void graphCell::fillPositions() {
  // A second minor tick at 200 puts the seven bytes from kPoint to kMinor1 at 199. At 0 the cast
  // wraps to 255, which marks them absent.
  const auto v = static_cast<uint8_t>(position(kMinor2) - 1);
  for (int32_t byte = kPoint; byte <= kMinor1; ++byte) setPosition(byte, v);
}

}  // namespace tamrix
