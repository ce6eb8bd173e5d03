// The text object's buffer and its line reading: appends, line counts, the
// line-start table, equation lines and line-end normalisation.

#include "output/text/text_object.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <limits>
#include <utility>

#include "output/text/text_pane_link.h"
#include "runtime/error_codes.h"
#include "runtime/object_allocator.h"
#include "runtime/text/command.h"
#include "runtime/text/text_edit.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"
#include "runtime/thread_state.h"
#include "runtime/type_codes.h"

namespace tamrix {

namespace {

// Holds one text as bytes plus a length and a closing NUL, and reads it back line by line through
// a single read position that its reading calls share. An edit makes room first, then copies the
// bytes and sets the length, then calls markChanged, which drops the line-start table because its
// offsets no longer fit. lineAt rebuilds a dropped table by itself, while lineAtStart and
// currentLineIndex need SetLineStarts to have run. Calls that start reading from the top take
// pending pane edits first, and calls that go on from the read position do not.
constexpr char kCR = '\r';
constexpr char kLF = '\n';
constexpr char kVT = 0x0B;

// A vertical tab is absent here on purpose: the readers test for it separately, because they
// rewrite it in the buffer before treating it as a line end.
bool isLineEnd(char c) { return c == kCR || c == kLF || c == '\0'; }
// Blanks, tabs and every control character; bytes from 0x80 are characters.
bool isBlankOrControl(char c) { return static_cast<unsigned char>(c) <= 0x20; }

// The ring of line temporaries that readNextLine hands out.
vstring& nextRingString() {
  static std::array<vstring, TextObject::kLineRingSize> ring;
  static size_t next = 0;
  vstring& s = ring[next];
  // Slot 9 is followed by slot 0, so the tenth call after a line was handed out returns that same
  // string for overwriting.
  next = (next + 1) % ring.size();
  return s;
}

// Words that begin the lines of a specification that are no equations.
constexpr const char* kSpecificationKeywords[] = {
    "INST",     "PARAM",  "@PARAM",     "@INST",  "@STACKINST", "ASSIGN",  "@ASSIGN",   "@TRACE",
    "@EXCLUDE", "@",      "@SIGNAL",    "@STATE", "@EVAR",      "@MPRIOR", "@VPRIOR",   "@ENAME",
    "@LOGL",    "@DERIV", "@DERIVSTEP", "@BYEQN", "@BYOBS",     "@TEMP",   "@DIAGVECH", "@CCC",
};

// The comparison is with upper-case words, so nextEquationLine raises the token to upper case
// before it asks.
bool isSpecificationKeyword(const vstring& token) {
  return std::any_of(std::begin(kSpecificationKeywords), std::end(kSpecificationKeywords),
                     [&token](const char* word) { return token.equalsChars(word); });
}

// Control characters go as well as blanks, and a string holding nothing else ends with length 0.
void trimTrailingBlanks(vstring& s) {
  int32_t n = s.length();
  while (n > 0 && isBlankOrControl(s[n - 1])) --n;
  s.truncateAt(n);
}

StringVectorFactory& stringVectorFactory() {
  static StringVectorFactory factory = nullptr;
  return factory;
}

}  // namespace

// Returns the factory that was installed before, so a caller can put it back later; installing
// null makes string vectors unavailable again.
StringVectorFactory installStringVectorFactory(StringVectorFactory factory) {
  return std::exchange(stringVectorFactory(), factory);
}

nobject* makeStringVectorOfLines(const std::vector<std::string>& lines) {
  if (threadErrorPending()) return nullptr;
  if (stringVectorFactory() == nullptr) {
    threadErrorSetWithTexts(errorcode::kInternal, vstring(), vstring("- string vectors are not available"));
    return nullptr;
  }
  return stringVectorFactory()(lines);
}

// Construction.

TextObject::TextObject() : viewObject(1) {}

TextObject::~TextObject() = default;

TextObject* TextObject::constructWithCapacity(int32_t n) {
  auto* t = new TextObject;
  // The reservation is only a convenience: if it fails, the error is cleared and the object is
  // still a usable empty text that grows on the first append. The sum is made in 64 bits so that
  // the largest n does not overflow.
  if (n > 0 && !t->resizeText(int64_t{n} + 1)) threadErrorClear();
  t->setOwnedByPane(true);
  return t;
}

int32_t TextObject::typeCode() const { return typecode::kText; }

int32_t TextObject::capacity() const {
  // The payload size includes the object header, so an object without a text block would come out
  // at zero or below and is reported as 0.
  const int32_t bytes = payloadSize() - headerBytes();
  return bytes > 0 ? bytes : 0;
}

// Never null: without a block the caller gets a static NUL and can read the result as an empty C
// string.
const char* TextObject::text() const {
  static const char kEmpty = '\0';
  return capacity() > 0 ? static_cast<const char*>(data()) : &kEmpty;
}

// Fetch this pointer again after each resize, since the block may have moved.
char* TextObject::mutableText() { return capacity() > 0 ? static_cast<char*>(data()) : nullptr; }

bool TextObject::resizeText(int64_t bytes) {
  // The limit leaves room for the header, so that text and header together still fit in 32 bits.
  // The test comes before the narrowing cast below, which would otherwise cut the size.
  if (bytes > std::numeric_limits<int32_t>::max() - kObjectHeaderBytes) {
    threadErrorSet(errorcode::kOutOfMemory);
    return false;
  }
  return resizeBuffer(static_cast<int32_t>(bytes));
}

// Without a pane or pending edits this returns at once and keeps the line-start table, so readers
// can call it freely. It does not move the read position; callers that start over reset that
// themselves.
void TextObject::syncFromWindow() {
  if (threadErrorPending() || pane_ == nullptr || !pane_->hasPendingEdits()) return;
  const std::string edited = pane_->takeText();
  if (!resizeText(static_cast<int64_t>(edited.size()) + 1)) return;
  std::memcpy(mutableText(), edited.data(), edited.size());
  length_ = static_cast<int32_t>(edited.size());
  mutableText()[length_] = '\0';
  modified_ = true;
  markChanged();
}

void TextObject::markChanged() {
  touch();
  lineStarts_.reset();
}

// Text changes.

void TextObject::clearText() {
  if (threadErrorPending()) return;
  // The resize comes first so that a failure leaves text, length and read position as they were.
  if (!resizeText(1)) return;
  mutableText()[0] = '\0';
  length_ = 0;
  readPosition_ = 0;
  markChanged();
}

void TextObject::appendBytes(const char* bytes, int32_t n, bool exactGrowth) {
  if (threadErrorPending() || n < 0) return;
  const int64_t need = int64_t{std::max(length_, 0)} + n + 1;
  if (capacity() < need) {
    // Growth by a fifth keeps logs and generated programs linear to build;
    // the slack goes when the text is finished (terminateText). A cap on the
    // growth would copy a long log once every few lines: a million logged
    // lines took seconds. Near the largest block the growth is what is left.
    const int64_t largest = TamrixObjectAllocator::kMaxLength - kObjectHeaderBytes;
    // With 100 characters stored and 20 to add, need is 121: exact growth asks for 121 bytes, the
    // other way for floor(145.2) = 145. The outer maximum keeps the request from falling below the
    // need when the cap applies.
    const int64_t grown =
        exactGrowth ? need
                    : std::max(need, std::min(static_cast<int64_t>(std::floor(1.2 * static_cast<double>(need))), largest));
    if (!resizeText(grown)) return;
  }
  char* t = mutableText();
  std::memcpy(t + length_, bytes, static_cast<size_t>(n));
  length_ += n;
  t[length_] = '\0';
  markChanged();
}

void TextObject::appendCString(const char* text) { appendLine(vstring(text), true, false); }

void TextObject::appendLine(const vstring& text, bool addLineEnd, bool unquote) {
  if (threadErrorPending()) return;
  vstring line(text);
  // Unquoting must come before the line end is added, or the closing quote would no longer be the
  // last character.
  if (unquote) line.unquoteDoubled();
  if (addLineEnd) line.appendChars("\r\n");
  appendBytes(line.text(), line.length(), false);
}

void TextObject::appendLine(std::string_view line) {
  vstring text;
  text.assignView(line);
  appendLine(text, true, false);
}

void TextObject::appendText(const TextObject& other) {
  appendBytes(other.text(), std::max(other.length_, 0), true);
}

void TextObject::appendTextObject(const TextObject* other) {
  if (other == nullptr || threadErrorPending()) return;
  if (pane_ != nullptr) {
    // The piece goes into the edit control and not into this buffer, so the stored text lags
    // behind until syncFromWindow takes the edits back.
    pane_->insertAtCaret(other->view());
    markChanged();
    return;
  }
  appendText(*other);
}

void TextObject::appendBuffer(std::string_view bytes) {
  // Checked before the cast, because a larger size would wrap and appendBytes ignores a negative
  // count.
  if (bytes.size() > static_cast<size_t>(std::numeric_limits<int32_t>::max())) {
    threadErrorSet(errorcode::kOutOfMemory);
    return;
  }
  appendBytes(bytes.data(), static_cast<int32_t>(bytes.size()), true);
}

void TextObject::setFromCString(const char* s) {
  if (threadErrorPending() || s == nullptr) return;
  const size_t n = std::strlen(s);
  if (!resizeText(static_cast<int64_t>(n) + 1)) return;
  std::memcpy(mutableText(), s, n + 1);
  length_ = static_cast<int32_t>(n) + 1;
  markChanged();
}

void TextObject::copyTextTo(char* destination) const {
  // The destination needs room for length() bytes. No NUL is added beyond what the length already
  // counts.
  if (length_ > 0) std::memcpy(destination, text(), static_cast<size_t>(std::min(length_, capacity())));
}

void TextObject::terminateText() {
  if (threadErrorPending()) return;
  // Keeps the last byte for the NUL. A text set by setFromCString to "abc" has length 4 in 4 bytes
  // and becomes length 3 here. The characters stay where they are, so the line-start table remains
  // valid.
  const int32_t n = std::clamp(length_, 0, std::max(capacity() - 1, 0));
  if (!resizeText(int64_t{n} + 1)) return;
  length_ = n;
  mutableText()[n] = '\0';
}

// Line reading.

vstring* TextObject::readNextLine(int32_t mode, int32_t limit, bool keepTabs) {
  // The read position stops in front of a line's end, and the next call consumes that end. For
  // "a\r\nb" in mode 1, the first call returns "a" and stops at 1; the second skips to 3, returns
  // "b" and stops at 4; the third returns null.
  if (threadErrorPending() || readPosition_ >= static_cast<uint32_t>(std::max(length_, 0))) return nullptr;
  length_ = std::min(length_, std::max(capacity() - 1, 0));
  char* t = mutableText();
  if (t == nullptr) return nullptr;
  // The limit is an offset from the start of the text, not a count from the read position; zero or
  // less means no limit.
  const uint32_t end = static_cast<uint32_t>(limit > 0 && limit < length_ ? limit : length_);
  uint32_t pos = readPosition_;
  uint32_t start = pos;
  uint32_t stop = pos;
  while (pos < end) {
    if (t[pos] == kVT) t[pos] = kCR;
    if (mode == 1) {
      const char c = t[pos];
      if (isLineEnd(c)) {
        ++pos;
        // Only two different characters form a pair: CR LF closes one line, while LF LF closes
        // two. A NUL never pairs.
        if (pos < end && (t[pos] == kCR || t[pos] == kLF) && t[pos] != c && c != '\0') ++pos;
        if (pos < end && t[pos] == kVT) t[pos] = kCR;
      }
    } else {
      while (pos < end && isBlankOrControl(t[pos])) {
        // Stopping at a tab keeps the indentation for callers that want it. Line ends are skipped
        // by this loop as well, which is how mode 0 passes over blank lines.
        if (keepTabs && t[pos] == '\t') break;
        if (t[pos] == kVT) t[pos] = kCR;
        ++pos;
      }
    }
    start = pos;
    while (pos < end && !isLineEnd(t[pos])) {
      if (t[pos] == kVT) {
        t[pos] = pos == start ? kCR : kLF;
        break;
      }
      ++pos;
    }
    stop = pos;
    if (mode != 1 && start == stop) continue;
    break;
  }
  readPosition_ = pos;
  // An empty line counts only in mode 1 and only before the end, so "a\r\n" gives "a" and then
  // null, not a further empty line.
  if (start > stop || (start == stop && (mode != 1 || stop >= end))) return nullptr;
  vstring& line = nextRingString();
  line.assignBytes(t + start, static_cast<int32_t>(stop - start));
  if (!keepTabs) trimTrailingBlanks(line);
  return &line;
}

vstring* TextObject::readFirstLine(int32_t mode) {
  syncFromWindow();
  readPosition_ = 0;
  return readNextLine(mode, 0, false);
}

// Counts line ends, not pieces of text: "a\r\n\r\nb" gives 1, or 2 with blank lines, and the
// unclosed "b" is left out. For "a\r\n\r\n" with both flags, the count of 2 less a blank run of 1
// gives 1. A vertical tab is only white space here.
int32_t TextObject::countLines(bool withBlank, bool dropTrailingBlank) const {
  const char* t = text();
  const int32_t n = std::min(length_, capacity());
  int32_t count = 0;
  int32_t blankRun = 0;
  bool hasContent = false;
  for (int32_t i = 0; i < n; ++i) {
    const char c = t[i];
    if (c == kCR || c == kLF) {
      if (hasContent) {
        ++count;
        blankRun = 0;
      } else if (withBlank) {
        ++count;
        ++blankRun;
      }
      // A CR LF or LF CR pair closes one line.
      if (i + 1 < n && (t[i + 1] == kCR || t[i + 1] == kLF) && t[i + 1] != c) ++i;
      hasContent = false;
    } else if (!isBlankOrControl(c)) {
      hasContent = true;
    }
  }
  return dropTrailingBlank ? count - blankRun : count;
}

// An entry after the first holds the read position before its line is read, thus the line end of
// the line before. "a\r\nb\r\n" in mode 1 gives the table 0, 1, and reading from 1 skips CR LF and
// returns "b". Building the table moves the read position.
int32_t TextObject::SetLineStarts(int32_t mode) {
  if (threadErrorPending()) return 0;
  syncFromWindow();
  const int32_t count = countLines(mode != 0, false);
  lineStartsMode_ = mode;
  if (count == 0) return 0;
  // Mode 1 reading consumes a line end at the read position first; a text
  // that begins with one therefore has an empty first line, closed at 0.
  readPosition_ = 0;
  if (mode != 1 || length_ <= 0 || !(isLineEnd(text()[0]) || text()[0] == kVT)) (void)readFirstLine(mode);
  if (lineStarts_ == nullptr) lineStarts_ = std::make_unique<std::vector<int32_t>>();
  lineStarts_->assign(static_cast<size_t>(count), 0);
  for (int32_t i = 1; i < count; ++i) {
    (*lineStarts_)[static_cast<size_t>(i)] = static_cast<int32_t>(readPosition_);
    (void)readNextLine(mode, 0, false);
  }
  return count;
}

vstring& TextObject::readLineFrom(uint32_t position, int32_t mode, bool keepTabs) {
  readPosition_ = position;
  const vstring* line = readNextLine(mode, 0, keepTabs);
  // The line is copied out of the ring into a temporary, and the end of the text becomes an empty
  // string, so callers get a valid reference.
  return nextTempString().assign(line == nullptr ? vstring() : *line);
}

vstring& TextObject::lineAt(int32_t index) {
  if (threadErrorPending()) return nextTempString().clear();
  // A mode 0 table is replaced, because its indices do not count blank lines.
  if (lineStarts_ == nullptr || lineStartsMode_ == 0) (void)SetLineStarts(1);
  // An empty text builds no table and ends here too, with the same error as an index outside it.
  if (lineStarts_ == nullptr || index < 0 || index >= static_cast<int32_t>(lineStarts_->size())) {
    threadErrorSet(texterror::kLineOutOfRange);
    return nextTempString().clear();
  }
  // The first line starts at the text's start, where no line end of an
  // earlier line waits to be consumed.
  if (index == 0 && length_ > 0 && (isLineEnd(text()[0]) || text()[0] == kVT))
    return nextTempString().clear();
  return readLineFrom(static_cast<uint32_t>((*lineStarts_)[static_cast<size_t>(index)]), 1, true);
}

vstring* TextObject::lineAtStart(int32_t index, bool keepTabs) {
  if (threadErrorPending()) return nullptr;
  if (lineStarts_ == nullptr) {
    threadErrorSet(texterror::kNoLineStarts);
    return nullptr;
  }
  if (index < 0 || index >= static_cast<int32_t>(lineStarts_->size())) {
    threadErrorSet(texterror::kLineStartOutOfRange);
    return nullptr;
  }
  readPosition_ = static_cast<uint32_t>((*lineStarts_)[static_cast<size_t>(index)]);
  // Mode 0 skips blank lines, so the index of a blank line in a mode 1 table gives the next line
  // that holds something.
  return readNextLine(0, 0, keepTabs);
}

int32_t TextObject::currentLineIndex() {
  if (lineStarts_ == nullptr) {
    threadErrorSet(texterror::kNoLineStarts);
    return 0;
  }
  const auto& starts = *lineStarts_;
  // With starts 0 and 1 for "a\r\nbb\r\n", position 1 after the first line gives 0 and position 5
  // after the second gives 1. Position 0 gives -1, so ask after a line has been read.
  const auto firstAtOrAfter = std::find_if(
      starts.begin(), starts.end(), [this](int32_t s) { return static_cast<uint32_t>(s) >= readPosition_; });
  return static_cast<int32_t>(firstAtOrAfter - starts.begin()) - 1;
}

vstring* TextObject::nextEquationLine() {
  for (;;) {
    vstring* line = readNextLine(0, 0, false);
    if (line == nullptr) return nullptr;
    int32_t skip = 0;
    while (skip < line->length() && (*line)[skip] >= 1 && (*line)[skip] <= 31) ++skip;
    vstring body;
    body.assignBytes(line->text() + skip, line->length() - skip);
    command tokens(body);
    vstring token(tokens.nextToken());
    // Error 23 from taking the token is dropped so that the line is still judged; any other error
    // ends the search.
    if (currentThreadErrorCode() == 23) threadErrorClear();
    if (threadErrorPending()) return nullptr;
    token.upperCaseAll();
    if (!token.isEmpty() && token[0] != '(') token.findTrailingGroup();
    if (token.isEmpty() || token[0] == '\'' || isSpecificationKeyword(token)) continue;
    const int32_t quote = body.findChar('\'');
    // The body is local to this pass of the loop, so the result has to be copied into a temporary.
    vstring& out = nextTempString().assign(body);
    if (quote > 0) out.truncateAt(quote - 1);
    trimTrailingBlanks(out);
    return &out;
  }
}

vstring* TextObject::firstEquationLine() {
  syncFromWindow();
  readPosition_ = 0;
  return nextEquationLine();
}

void TextObject::normaliseLineEnds() {
  if (threadErrorPending()) return;
  const char* t = text();
  // Text behind the first NUL is dropped.
  const size_t n = strnlen(t, static_cast<size_t>(std::max(std::min(length_, capacity()), 0)));
  // The result is built apart from the buffer because added LFs can make it longer than the
  // source: "a\vb" becomes "a\r\nb\r\n\r\n", 8 characters from 3.
  std::string out;
  out.reserve(n + 8);
  for (size_t i = 0; i < n; ++i) {
    const char c = t[i] == kVT ? kCR : t[i];
    out.push_back(c);
    if (c == kCR && !(i + 1 < n && t[i + 1] == kLF)) out.push_back(kLF);
  }
  while (!out.empty() && isBlankOrControl(out.back())) out.pop_back();
  out += "\r\n\r\n";
  if (!resizeText(static_cast<int64_t>(out.size()) + 6)) return;
  std::memcpy(mutableText(), out.c_str(), out.size() + 1);
  length_ = static_cast<int32_t>(out.size());
  markChanged();
}

// Works without the read position and leaves vertical tabs in the buffer, so it can run between
// other reads without disturbing them.
std::vector<std::string> TextObject::allLines() const {
  std::vector<std::string> lines;
  const char* t = text();
  const int32_t n = std::min(length_, capacity());
  std::string current;
  bool open = false;
  for (int32_t i = 0; i < n; ++i) {
    const char c = t[i];
    if (c == kCR || c == kLF || c == kVT) {
      lines.push_back(std::move(current));
      current.clear();
      open = false;
      if (c != kVT && i + 1 < n && (t[i + 1] == kCR || t[i + 1] == kLF) && t[i + 1] != c) ++i;
    } else if (c == '\0') {
      break;
    } else {
      current.push_back(c);
      open = true;
    }
  }
  // The flag tells an unclosed last line from the nothing that follows a final line end: "a\r\n"
  // gives one line, "a\r\nb" two.
  if (open) lines.push_back(std::move(current));
  return lines;
}

}  // namespace tamrix
