/*
 * Stores, changes and reads out a counted string whose only field points at the characters inside
 * a pool block, or is null for an empty text. Assignments with something to store end in
 * assignView, appends in appendBytes, and joins in concatIntoTemp, which fills one of the thread's
 * temporaries. reserve and allocateBlock set the length before any character is there, so their
 * callers must then supply the characters and the closing NUL. When the pool has no block, an
 * assignment leaves the string empty, while an append keeps the old text.
 */
#include "runtime/text/vstring.h"

#include <algorithm>
#include <cassert>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstring>
#include <string>

#include "runtime/error_codes.h"
#include "runtime/missing_value.h"
#include "runtime/number_format.h"
#include "runtime/text/case_rules.h"
#include "runtime/text/string_pool.h"
#include "runtime/text/text_buffer.h"
#include "runtime/text_chars.h"
#include "runtime/thread_error.h"
#include "runtime/thread_number_text.h"
#include "runtime/thread_state.h"

namespace tamrix {

using textchars::asciiLower, textchars::asciiUpper;

namespace {

// Length word and pool size word sit in the 8 bytes before the characters.
constexpr int32_t kBlockHeader = 4;
constexpr int32_t kCapacityMargin = 13;

char* const sharedEmptyText = vstringEmptyText;

void writeWord(char* at, int32_t value) { std::memcpy(at, &value, sizeof value); }

// The members that read and write a block's words, for the members of this
// file that ask them on every assignment: inline here, where the members'
// own calls are not.
int32_t recordedSizeOf(const char* text) {
  return text == nullptr ? 0 : stringPoolRecordedSize(text - kBlockHeader);
}
int32_t capacityOf(const char* text) { return text == nullptr ? 0 : recordedSizeOf(text) - kCapacityMargin; }
void writeLength(char* text, int32_t n) { writeWord(text - 4, n); }
bool pointsIntoBlock(const char* text, int32_t length, const char* p) {
  return text != nullptr && p != nullptr && p >= text && p <= text + length;
}

bool isCBlank(unsigned char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

int32_t lengthOf(const char* text) { return text == nullptr ? 0 : static_cast<int32_t>(std::strlen(text)); }

// atoi/atol of the C run time: blanks, a sign, digits; saturating at the limits.
int32_t scanCInteger(const char* p) {
  while (isCBlank(static_cast<unsigned char>(*p))) ++p;
  bool negative = false;
  if (*p == '+' || *p == '-') negative = (*p++ == '-');
  int64_t value = 0;
  while (*p >= '0' && *p <= '9') {
    value = value * 10 + (*p++ - '0');
    // 2147483648 must still pass, since with a minus it is the lowest int32_t; anything larger
    // stops the loop before the int64_t can overflow, and the checks below turn it into the
    // nearest limit.
    if (value > static_cast<int64_t>(INT32_MAX) + 1) break;
  }
  if (negative) value = -value;
  if (value > INT32_MAX) return INT32_MAX;
  if (value < INT32_MIN) return INT32_MIN;
  return static_cast<int32_t>(value);
}

// Whether a decimal number text that is out of the double range is too large
// rather than too small: the decimal place of its first significant digit,
// after the exponent, lies left of the point.
bool overflowsRange(std::string_view number) {
  int64_t exponent = 0;
  const size_t e = number.find_first_of("eE");
  if (e != std::string_view::npos) {
    const char* first = number.data() + e + 1;
    if (first < number.data() + number.size() && *first == '+') ++first;
    std::from_chars(first, number.data() + number.size(), exponent);
    // Far past any digit count: the sums with the digit places below stay
    // inside the type.
    exponent = std::clamp<int64_t>(exponent, -1000000000, 1000000000);
    number = number.substr(0, e);
  }
  const size_t point = number.find('.');
  const std::string_view whole = number.substr(0, point);
  const std::string_view fraction =
      point == std::string_view::npos ? std::string_view() : number.substr(point + 1);
  for (size_t i = 0; i < whole.size(); ++i) {
    // "1e400" gives 0 + 400, so too large; "0.001e-400" goes on to the fraction and gives -3 -
    // 400, so too small.
    if (whole[i] != '0') return static_cast<int64_t>(whole.size() - 1 - i) + exponent >= 0;
  }
  for (size_t j = 0; j < fraction.size(); ++j) {
    if (fraction[j] != '0') return -static_cast<int64_t>(j + 1) + exponent >= 0;
  }
  return false;
}

// atof of the C run time in the "C" locale, independent of the process locale.
double scanCDouble(const char* p) {
  while (isCBlank(static_cast<unsigned char>(*p))) ++p;
  bool negative = false;
  if (*p == '+' || *p == '-') negative = (*p++ == '-');
  // The sign is taken above because from_chars accepts no plus; a second sign must stop here, or
  // "--5" would be read as a number.
  if (*p == '+' || *p == '-') return 0.0;
  const char* end = p + std::strlen(p);
  double value = 0.0;
  const auto [ptr, ec] = std::from_chars(p, end, value, std::chars_format::general);
  // from_chars leaves value untouched when the number is out of range, but ptr still marks the
  // number's end, which overflowsRange needs to tell "1e400" from "1e-400".
  if (ec == std::errc::result_out_of_range) {
    value = overflowsRange(std::string_view(p, static_cast<size_t>(ptr - p))) ? HUGE_VAL : 0.0;
  } else if (ec != std::errc()) {
    value = 0.0;
  }
  return negative ? -value : value;
}

// A string being made takes the text into one block of its length (none for
// an empty text): it has no block of its own to reuse or to read from.
void takeIntoNewString(vstring& made, std::string_view text) {
  if (text.empty()) return;
  const auto n = static_cast<int32_t>(text.size());
  char* area = made.allocateBlock(n);
  if (area == nullptr) return;
  std::memcpy(area, text.data(), text.size());
  area[n] = '\0';
}

}  // namespace

vstring::vstring(const char* text) {
  if (text != nullptr) takeIntoNewString(*this, std::string_view(text));
}

vstring::vstring(const vstring& other) { takeIntoNewString(*this, other.view()); }

vstring::vstring(TextBuffer& buffer) { assignFromBuffer(buffer); }

int32_t vstring::recordedSize() const { return recordedSizeOf(text_); }

int32_t vstring::capacity() const { return capacityOf(text_); }

void vstring::setLength(int32_t n) { writeLength(text_, n); }

bool vstring::pointsIntoText(const char* p) const { return pointsIntoBlock(text_, length(), p); }

void vstring::release() {
  if (text_ == nullptr) return;
  stringPoolFree(text_ - kBlockHeader);
  text_ = nullptr;
}

// Overwrites text_ without giving the old block back, so callers use it on a string that has none.
// A length of kStringTooLarge or more sets the error and still goes on to ask the pool. The
// request covers the length word, the characters and the closing NUL. The text starts out empty
// although the length already says n.
char* vstring::allocateBlock(int32_t n) {
  assert(n >= 0 && "negative string length");
  if (n >= kStringTooLarge) threadErrorSet(errorcode::kStringTooLarge);
  char* block = static_cast<char*>(stringPoolAllocate(n + 9));
  if (block == nullptr) {
    text_ = nullptr;
    return nullptr;
  }
  text_ = block + kBlockHeader;
  writeLength(text_, n);
  text_[0] = '\0';
  return text_;
}

// Discards the old text even when the block stays. A block is kept when its room beyond n is at
// most 23, or is less than a sixteenth of n: with n = 1000 (limit 62) spare room of 40 keeps it,
// with n = 100 (limit 6) it does not. Otherwise the block goes back first and a new one is taken,
// which leaves the string empty if the pool has none. The shared text returned for 0 has room for
// the NUL alone.
char* vstring::reserve(int32_t n) {
  assert(n >= 0 && "negative string length");
  if (text_ != nullptr) {
    const int32_t slack = recordedSizeOf(text_) - n - kCapacityMargin;
    const bool keep = (slack >= 0 && slack <= 23) ||
                      (slack >= 24 && static_cast<uint32_t>(slack) < static_cast<uint32_t>(n) / 16u);
    if (keep && n > 0) {
      writeLength(text_, n);
      text_[0] = '\0';
      return text_;
    }
    release();
  }
  if (n == 0) return sharedEmptyText;
  return allocateBlock(n);
}

vstring& vstring::clear() {
  release();
  return *this;
}

void vstring::swap(vstring& other) noexcept { std::swap(text_, other.text_); }

vstring& vstring::assign(const vstring& source) {
  if (&source == this) return *this;
  return assignView(source.view());
}

// An embedded NUL is copied and counted like any other byte; assignBytes and vstringOf cut their
// text at a NUL before they call. A source inside this string, such as a tail of its own view, is
// first copied into a separate string whose block is then swapped in.
vstring& vstring::assignView(std::string_view text) {
  if (text.empty()) return clear();
  if (pointsIntoBlock(text_, length(), text.data())) {
    // The source lives in our own block, which reserve may give back.
    vstring copy;
    copy.assignView(text);
    swap(copy);
    return *this;
  }
  const auto n = static_cast<int32_t>(text.size());
  char* area = reserve(n);
  if (area == nullptr) return *this;
  std::memcpy(area, text.data(), static_cast<size_t>(n));
  area[n] = '\0';
  return *this;
}

vstring& vstring::assignChars(const char* text) {
  if (text == nullptr) return clear();
  return assignView(std::string_view(text));
}

vstring& vstring::assignNumber(double value, float spec, int32_t flags) {
  return assignChars(formatNumber(value, spec, flags));
}

vstring& vstring::assignNumberDigits(double value, int32_t code) {
  return assignChars(formatDecimals(value, code, 0));
}

vstring& vstring::assignChar(char c) {
  if (c == '\0') return clear();
  const char one[1] = {c};
  return assignView(std::string_view(one, 1));
}

vstring& vstring::assignBytes(const char* bytes, int32_t n) {
  if (bytes == nullptr || n <= 0) return clear();
  // The bytes need no NUL of their own: at most n are searched, so "ab", NUL, "cd" with n = 5
  // gives "ab".
  const void* nul = std::memchr(bytes, '\0', static_cast<size_t>(n));
  const auto used = nul == nullptr ? n : static_cast<int32_t>(static_cast<const char*>(nul) - bytes);
  return assignView(std::string_view(bytes, static_cast<size_t>(used)));
}

vstring& vstring::assignSubstring(const vstring& source, int32_t offset, int32_t n) {
  assert(offset >= 0 && offset + n <= source.length() && "substring outside its source");
  if (n <= 0) return clear();
  return assignView(std::string_view(source.text() + offset, static_cast<size_t>(n)));
}

vstring& vstring::assignUpper(const char* text) {
  assignChars(text);
  // After an empty text or a failed allocation the length is 0, so the loop does not touch the
  // null text_.
  for (int32_t i = 0; i < length(); ++i) text_[i] = asciiUpper(text_[i]);
  return *this;
}

vstring& vstring::assignUpperOutsideQuotes(const char* text) {
  assignChars(text);
  bool quoted = false;
  for (int32_t i = 0; i < length(); ++i) {
    if (text_[i] == '"')
      quoted = !quoted;
    else if (!quoted)
      text_[i] = asciiUpper(text_[i]);
  }
  return *this;
}

vstring& vstring::assignFromBuffer(TextBuffer& buffer) {
  // assignChars measures up to the first NUL, so the buffer must be terminated before it is read.
  buffer.terminate();
  return assignChars(buffer.characters());
}

// Adds in place when the capacity allows, else moves to a new block for exactly the new length:
// with capacity 32, 30 + 5 characters need one. The old block lives until grown is destroyed on
// return, so bytes may point into this string. If the pool has no block, the string keeps its old
// text. A count of 0 returns before bytes is read, which lets appendChars pass null.
vstring& vstring::appendBytes(const char* bytes, int32_t n) {
  const int32_t current = length();
  const int32_t total = current + n;
  if (total == 0 || n == 0) return *this;
  if (capacityOf(text_) >= total) {
    std::memmove(text_ + current, bytes, static_cast<size_t>(n));
    text_[total] = '\0';
    writeLength(text_, total);
    return *this;
  }
  vstring grown;
  char* area = grown.allocateBlock(total);
  if (area == nullptr) return *this;
  std::memcpy(area, text(), static_cast<size_t>(current));
  std::memcpy(area + current, bytes, static_cast<size_t>(n));
  area[total] = '\0';
  swap(grown);
  return *this;
}

vstring& vstring::append(const vstring& other) {
  if (&other == this) {
    const vstring copy(other);
    return appendBytes(copy.text(), copy.length());
  }
  return appendBytes(other.text(), other.length());
}

vstring& vstring::appendChars(const char* text) { return appendBytes(text, lengthOf(text)); }

vstring& vstring::appendChar(char c) {
  const char one[1] = {c};
  return appendBytes(one, 1);
}

vstring& vstring::appendParenthesizedNumber(int32_t n) {
  char buffer[16];
  buffer[0] = '(';
  // The longest number, -2147483648, takes 11 characters, and 13 with the parentheses. to_chars
  // writes no NUL, so the length comes from end.
  char* end = std::to_chars(buffer + 1, buffer + 14, n).ptr;
  *end++ = ')';
  return appendBytes(buffer, static_cast<int32_t>(end - buffer));
}

vstring& vstring::appendParenthesizedPair(int32_t a, int32_t b) {
  char buffer[32];
  buffer[0] = '(';
  char* end = std::to_chars(buffer + 1, buffer + 13, a).ptr;
  *end++ = ',';
  end = std::to_chars(end, end + 12, b).ptr;
  *end++ = ')';
  return appendBytes(buffer, static_cast<int32_t>(end - buffer));
}

namespace {

// Fills the next temporary with `left` followed by `right`. Either operand may
// be the very slot handed out, so the text is built aside when they overlap.
vstring& concatIntoTemp(std::string_view left, std::string_view right) {
  vstring& slot = nextTempString();
  const auto total = static_cast<int32_t>(left.size() + right.size());
  if (total == 0) return slot.clear();
  vstring built;
  // reserve wipes the slot's text or gives its block back, so an operand that lies in it would be
  // lost before the copy. In that case built gets the result and the swap hands it to the slot;
  // the slot's old block goes when built does.
  const bool aliased =
      slot.length() > 0 && ((left.data() >= slot.text() && left.data() <= slot.text() + slot.length()) ||
                            (right.data() >= slot.text() && right.data() <= slot.text() + slot.length()));
  vstring& target = aliased ? built : slot;
  char* area = target.reserve(total);
  if (area == nullptr) return slot.clear();
  std::memcpy(area, left.data(), left.size());
  std::memcpy(area + left.size(), right.data(), right.size());
  area[total] = '\0';
  if (aliased) slot.swap(built);
  return slot;
}

}  // namespace

vstring& vstring::concat(const vstring& other) const { return concatIntoTemp(view(), other.view()); }

vstring& vstring::concatChars(const char* text) const {
  return concatIntoTemp(view(), std::string_view(text == nullptr ? "" : text));
}

vstring& vstring::concatChar(char c) const {
  const char one[1] = {c};
  return concatIntoTemp(view(), std::string_view(one, 1));
}

vstring vstringOf(std::string_view text) {
  vstring v;
  v.assignView(text.substr(0, text.find('\0')));
  return v;
}

vstring upperCaseCopy(const vstring& text) {
  vstring upper(text);
  upper.upperCaseAll();
  return upper;
}

vstring& concatCharsWithString(const char* text, const vstring& s) {
  return concatIntoTemp(std::string_view(text == nullptr ? "" : text), s.view());
}

vstring& concatCharWithString(char c, const vstring& s) {
  const char one[1] = {c};
  return concatIntoTemp(std::string_view(one, 1), s.view());
}

int32_t vstring::toInt() const { return scanCInteger(text()); }

int32_t vstring::toLong() const { return scanCInteger(text()); }

double vstring::toDouble() const {
  // The missing value is tested first, since the number scanner finds no digits in "NA" and would
  // give 0.
  if (equalsChars("NA")) return NA;
  return scanCDouble(text());
}

bool vstring::equals(const vstring& other) const { return textEquals(text(), other.text()); }

bool vstring::equalsChars(const char* text) const {
  return textEquals(this->text(), text == nullptr ? "" : text);
}

bool vstring::equalsIgnoreCase(const char* text) const {
  const std::string_view other(text == nullptr ? "" : text);
  // Equal sizes also keep text_[i] from being used when the string has no block: both lengths are
  // then 0 and the loop does not run.
  if (other.size() != static_cast<size_t>(length())) return false;
  for (size_t i = 0; i < other.size(); ++i) {
    if (asciiLower(text_[i]) != asciiLower(other[i])) return false;
  }
  return true;
}

vstring& vstring::upperCaseAll() {
  if (text_ != nullptr) upperCaseText(text_);
  return *this;
}

vstring& vstring::lowerCaseAll() {
  if (text_ != nullptr) lowerCaseText(text_);
  return *this;
}

vstring& vstring::capitalize() {
  if (text_ == nullptr) return *this;
  lowerCaseText(text_);
  text_[0] = asciiUpper(text_[0]);
  return *this;
}

char* vstring::copyTo(char* buffer) const {
  // The + 1 takes the NUL along, so the buffer needs length() + 1 bytes; an empty string copies
  // the NUL of the shared text.
  std::memcpy(buffer, text(), static_cast<size_t>(length()) + 1);
  return buffer;
}

char* vstring::copyToRaw(char* buffer, bool noTerminator) const {
  std::memcpy(buffer, text(), static_cast<size_t>(length()));
  // With noTerminator exactly length() bytes are written, and the reader must know the length from
  // elsewhere.
  if (!noTerminator) buffer[length()] = '\0';
  return buffer;
}

char* vstring::copyToLower(char* buffer) const { return lowerCaseText(copyTo(buffer)); }

char* vstring::copyToUpper(char* buffer) const { return upperCaseText(copyTo(buffer)); }

}  // namespace tamrix
