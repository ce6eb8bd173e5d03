// The editing operations of counted strings: searching, substrings,
// replacing, removing characters, case outside quotes, quotes, brackets and
// comments, and the clipboard.

#include "runtime/text/text_edit.h"

#include <algorithm>
#include <cstring>
#include <span>
#include <string>
#include <string_view>

#include "platform/ui/ui_port.h"
#include "runtime/error_codes.h"
#include "runtime/settings/settings.h"
#include "runtime/text/case_rules.h"
#include "runtime/text/command.h"
#include "runtime/text/vstring.h"
#include "runtime/text_chars.h"
#include "runtime/thread_error.h"
#include "runtime/thread_state.h"

namespace tamrix {

using textchars::asciiLower, textchars::asciiUpper, textchars::isAsciiAlnum, textchars::isBlank,
    textchars::isBlankOrEnd, textchars::isCSpace;

namespace {

// Room that a replacement's result gets beyond the text, and the step the
// scratch buffer grows by.
constexpr int32_t kReplaceHeadroom = 1000;
constexpr int32_t kScratchGrowth = 8192;
// Cutting fewer characters than this keeps the block.
constexpr int32_t kTruncateKeepsBlock = 25;

vstring& tempFromView(std::string_view text) { return nextTempString().assignView(text); }

// The caller guarantees search.size() readable bytes at this place; replaceCounted does so by
// never going beyond its last index. Case is folded for ASCII letters only, so bytes from 128 up
// must match exactly.
bool matchesAt(const char* at, std::string_view search, bool ignoreCase) {
  for (size_t i = 0; i < search.size(); ++i) {
    const char a = at[i];
    const char b = search[i];
    if (ignoreCase ? asciiUpper(a) != asciiUpper(b) : a != b) return false;
  }
  return true;
}

// Each byte outside quotes through `map`, in place.
template <class Map>
void mapOutsideQuotes(char* text, int32_t length, Map map) {
  // A doubled quote inside a quoted part flips the state twice and so changes nothing. After a
  // quote that is never closed, the rest of the text stays unmapped.
  bool quoted = false;
  for (int32_t i = 0; i < length; ++i) {
    if (text[i] == '"')
      quoted = !quoted;
    else if (!quoted)
      text[i] = map(text[i]);
  }
}

}  // namespace

// Trimming.

namespace {

// The result is a window on the same characters; nothing is copied. A text of blanks alone ends as
// an empty view.
std::string_view trimmedView(std::string_view v, bool front, bool back) {
  if (front) {
    while (!v.empty() && isBlank(v.front())) v.remove_prefix(1);
  }
  if (back) {
    while (!v.empty() && isBlank(v.back())) v.remove_suffix(1);
  }
  return v;
}

}  // namespace

vstring& trimInPlace(vstring& text) {
  const std::string_view v = text.view();
  const std::string_view kept = trimmedView(v, true, true);
  // Trimming can only shorten, so equal sizes mean that nothing was cut. Otherwise kept points
  // into the text itself, and assignView has to accept a source inside its own string.
  if (kept.size() == v.size()) return text;
  return text.assignView(kept);
}

vstring& trimmedCopy(const vstring& text) { return tempFromView(trimmedView(text.view(), true, true)); }
vstring& trimLeftCopy(const vstring& text) { return tempFromView(trimmedView(text.view(), true, false)); }
vstring& trimRightCopy(const vstring& text) { return tempFromView(trimmedView(text.view(), false, true)); }

// Copies out.

char* vstring::copyWithNameCase(char* buffer, bool multibyte) const {
  // Works on a copy because this string is const. The case change goes byte for byte, so the
  // buffer needs no more room than for the unchanged text.
  vstring copy(*this);
  copy.applyNameCase(multibyte);
  return copy.copyTo(buffer);
}

char* vstring::copyToLowerOutsideQuotes(char* buffer) const {
  vstring& copy = nextTempString().assign(*this);
  copy.lowerCaseOutsideQuotes();
  return copy.copyTo(buffer);
}

// Searching.

int32_t vstring::findChar(char c) const {
  // Positions returned by the searches count from 1, which leaves 0 for "not found"; a search for
  // NUL gives 0 too.
  if (c == '\0') return 0;
  const void* at = std::memchr(text(), c, static_cast<size_t>(length()));
  return at == nullptr ? 0 : static_cast<int32_t>(static_cast<const char*>(at) - text()) + 1;
}

int32_t vstring::findLastChar(char c) const {
  if (c == '\0') return 0;
  const size_t at = view().rfind(c);
  return at == std::string_view::npos ? 0 : static_cast<int32_t>(at) + 1;
}

int32_t vstring::findNth(const vstring& substring, int32_t n) const {
  if (n <= 0 || substring.isEmpty()) return 0;
  const std::string_view v = view();
  size_t from = 0;
  for (int32_t found = 0;;) {
    const size_t at = v.find(substring.view(), from);
    if (at == std::string_view::npos) return 0;
    if (++found == n) return static_cast<int32_t>(at) + 1;
    // One past the start of the match, not past its end, so matches may overlap: in "aaa" the
    // second "aa" is at position 2.
    from = at + 1;
  }
}

int32_t vstring::findCommentMark() const {
  // An apostrophe starts a comment only outside double quotes: in a="it's" 'x the one at position
  // 6 is passed over and 10 is returned.
  bool quoted = false;
  for (int32_t i = 0; i < length(); ++i) {
    const char c = text()[i];
    if (c == '"')
      quoted = !quoted;
    else if (c == '\'' && !quoted)
      return i + 1;
  }
  return 0;
}

bool vstring::hasBlank() const {
  for (const char c : view()) {
    // Narrower than isBlank: only the space and the bytes from tab to carriage return count, not
    // the other control characters.
    if (isCSpace(c)) return true;
  }
  return false;
}

bool vstring::hasExpressionDelimiter() const {
  for (const char c : view()) {
    if (isExpressionDelimiter(c)) return true;
  }
  return false;
}

// Substrings.

vstring& vstring::left(int32_t n) const {
  if (n <= 0) return nextTempString().clear();
  // substr cuts an n that runs past the end, so the whole text comes back then.
  return tempFromView(view().substr(0, static_cast<size_t>(n)));
}

vstring& vstring::mid(int32_t start, int32_t n) const {
  // A start below 1 becomes 1 without shortening n: mid(0, 3) of "abcdef" is "abc".
  if (start <= 0) start = 1;
  if (n <= 0 || start > length()) return nextTempString().clear();
  return tempFromView(view().substr(static_cast<size_t>(start - 1), static_cast<size_t>(n)));
}

vstring& vstring::right(int32_t n) const {
  if (n <= 0) return nextTempString().clear();
  // Also keeps length() - n below from going negative and turning into a huge offset.
  if (n >= length()) return nextTempString().assign(*this);
  return tempFromView(view().substr(static_cast<size_t>(length() - n)));
}

vstring& vstring::truncateAt(int32_t n) {
  if (n < 1) return clear();
  const int32_t current = length();
  if (n >= current) return *this;
  // From 40 characters, a cut to 16 removes 24 and stays in place, while a cut to 15 removes 25
  // and is reassigned.
  if (current - n < kTruncateKeepsBlock) {
    text_[n] = '\0';
    setLength(n);
    return *this;
  }
  // A long cut moves to a block of the new size so the large one goes back.
  return assign(left(n));
}

vstring& vstring::overwriteAt(const vstring& other, int32_t pos) {
  // pos counts from 0 here, unlike the positions the searches return. The text never grows: "XYZ"
  // written at 4 into "abcdef" gives "abcdXY".
  if (pos < 0 || pos >= length() || other.isEmpty()) return *this;
  const int32_t n = std::min(other.length(), length() - pos);
  std::memmove(text_ + pos, other.text(), static_cast<size_t>(n));
  return *this;
}

// Replacing and inserting.

vstring& vstring::replaceCounted(const vstring& search, const vstring& replacement, int32_t maxCount,
                                 bool ignoreCase) {
  // Two passes run over the unchanged source: the first counts the matches and sizes the result,
  // the second builds it in the thread's scratch text. This string is assigned only at the end, so
  // search and replacement may be this string itself, and both error returns leave the text as it
  // was.
  const std::string_view from = search.view();
  if (from.empty() || maxCount <= 0 || length() < static_cast<int32_t>(from.size())) return *this;
  const std::string_view source = view();
  const std::string_view to = replacement.view();
  // The last index at which a match still fits; the length test above keeps the subtraction from
  // wrapping.
  const size_t last = source.size() - from.size();

  // The result's length first, so that its room is made once.
  int64_t resultLength = static_cast<int64_t>(source.size());
  int32_t count = 0;
  for (size_t i = 0; i <= last && count < maxCount;) {
    if (matchesAt(source.data() + i, from, ignoreCase)) {
      // Replacing "," by "--" in "a,b,c" gives 5 + 2 * (2 - 1) = 7.
      resultLength += static_cast<int64_t>(to.size()) - static_cast<int64_t>(from.size());
      ++count;
      // Skips the whole match, so matches do not overlap as they do in findNth: "aaa" holds "aa"
      // once.
      i += from.size();
    } else {
      ++i;
    }
  }
  if (count == 0) return *this;
  // A result no string holds is that, as for every other text that grows
  // past the limit, not a want of memory.
  if (resultLength >= kStringTooLarge) {
    threadErrorSet(errorcode::kStringTooLarge);
    return *this;
  }
  const int64_t room =
      std::max<int64_t>(resultLength, static_cast<int64_t>(source.size()) + kReplaceHeadroom) + 1;
  if (room >= kMaxTextBufferCapacity || !ensureThreadTextBuffer(static_cast<int32_t>(room), kScratchGrowth)) {
    // A cut-off result would pass for a finished one.
    threadErrorSet(errorcode::kOutOfMemory);
    return *this;
  }

  char* out = threadScratchText();
  size_t written = 0;
  size_t i = 0;
  // Has to step exactly as the counting pass does, or the written length would differ from the one
  // that room was made for. It ends after the last counted match, and the tail is then copied in
  // one piece.
  for (int32_t done = 0; i <= last && done < count;) {
    if (matchesAt(source.data() + i, from, ignoreCase)) {
      std::memcpy(out + written, to.data(), to.size());
      written += to.size();
      i += from.size();
      ++done;
    } else {
      out[written++] = source[i++];
    }
  }
  std::memcpy(out + written, source.data() + i, source.size() - i);
  written += source.size() - i;
  return assignView(std::string_view(out, written));
}

vstring& vstring::replace(const vstring& search, const vstring& replacement, bool firstOnly,
                          bool ignoreCase) {
  // Without firstOnly the number of replacements is still bounded, at 9,999,999.
  return replaceCounted(search, replacement, firstOnly ? 1 : 9999999, ignoreCase);
}

vstring& vstring::replaceNoCase(const vstring& search, const vstring& replacement, bool firstOnly) {
  return replace(search, replacement, firstOnly, true);
}

vstring& vstring::insertAfter(const vstring& other, int32_t n) {
  // n is the number of characters that stay in front, so nothing can be inserted before the first
  // one. "XY" with n = 2 turns "abcd" into "abXYcd".
  if (other.isEmpty() || n <= 0) return *this;
  if (n >= length()) return append(other);
  // Built apart from this string, so that other may be the same string.
  std::string built(view().substr(0, static_cast<size_t>(n)));
  built.append(other.view());
  built.append(view().substr(static_cast<size_t>(n)));
  return assignView(built);
}

// Removing characters.

namespace {

template <class Keep>
void keepIf(char* text, int32_t& length, Keep keep) {
  // out never passes i, so the text is packed in place without losing unread characters. keep is
  // called once for each character from left to right, which tests with a state rely on. Only the
  // text and the caller's variable change; the caller must still store the length with setLength.
  int32_t out = 0;
  for (int32_t i = 0; i < length; ++i) {
    if (keep(text[i])) text[out++] = text[i];
  }
  text[out] = '\0';
  length = out;
}

}  // namespace

vstring& vstring::removeBlanks() {
  // keepIf writes a terminator even when there is nothing to remove, so an empty string must not
  // reach it. The other removing operations return early for the same reason.
  if (isEmpty()) return *this;
  int32_t n = length();
  keepIf(text_, n, [](char c) { return !isBlank(c); });
  setLength(n);
  return *this;
}

vstring& vstring::removeBlanksOutsideQuotes() {
  if (isEmpty()) return *this;
  int32_t n = length();
  // Carried from character to character by the lambda below, so that a "b c" d becomes a"b c"d.
  bool quoted = false;
  keepIf(text_, n, [&quoted](char c) {
    if (c == '"') quoted = !quoted;
    return quoted || c == '"' || !isBlank(c);
  });
  setLength(n);
  return *this;
}

vstring& vstring::keepAlphanumeric() {
  if (isEmpty()) return *this;
  int32_t n = length();
  // Underscores, points and bytes from 128 up are removed too, as the test knows ASCII letters and
  // digits only.
  keepIf(text_, n, [](char c) { return isAsciiAlnum(c); });
  setLength(n);
  return *this;
}

vstring& vstring::removeChar(char c) {
  if (isEmpty()) return *this;
  int32_t n = length();
  keepIf(text_, n, [c](char x) { return x != c; });
  setLength(n);
  return *this;
}

vstring& vstring::tabsToBlanks() {
  for (int32_t i = 0; i < length(); ++i) {
    if (text_[i] == '\t') text_[i] = ' ';
  }
  return *this;
}

vstring& vstring::normalizeLineBreaks() const {
  const std::string_view v = view();
  std::string out;
  out.reserve(v.size());
  for (size_t i = 0; i < v.size(); ++i) {
    const char c = v[i];
    if (c != '\r' && c != '\n') {
      out.push_back(c);
      continue;
    }
    out.push_back('\n');
    // A pair is joined in either order, but two equal characters are two breaks: CR LF and LF CR
    // each give one line feed, LF LF gives two.
    const char partner = c == '\r' ? '\n' : '\r';
    if (i + 1 < v.size() && v[i + 1] == partner) ++i;
  }
  return tempFromView(out);
}

vstring& vstring::escapeAmpersands() const {
  std::string out;
  out.reserve(static_cast<size_t>(length()) + 8);
  for (const char c : view()) {
    out.push_back(c);
    // "R&D" becomes "R&&D"; the 8 extra bytes reserved above are only a first guess, and the
    // string grows beyond them when needed.
    if (c == '&') out.push_back('&');
  }
  return tempFromView(out);
}

// Case.

vstring& vstring::upperCaseOutsideQuotes() {
  // asciiUpper leaves bytes from 128 up alone; the multibyte variants differ only in taking their
  // mapping from the case rules.
  if (!isEmpty()) mapOutsideQuotes(text_, length(), asciiUpper);
  return *this;
}

vstring& vstring::lowerCaseOutsideQuotes() {
  if (!isEmpty()) mapOutsideQuotes(text_, length(), asciiLower);
  return *this;
}

vstring& vstring::upperCaseOutsideQuotesMultibyte() {
  if (!isEmpty()) mapOutsideQuotes(text_, length(), upperCaseChar);
  return *this;
}

vstring& vstring::lowerCaseOutsideQuotesMultibyte() {
  if (!isEmpty()) mapOutsideQuotes(text_, length(), lowerCaseChar);
  return *this;
}

vstring& vstring::applyNameCase(bool multibyte) {
  // Names follow a global setting, so the same text can come out in either case; quoted parts keep
  // theirs under both.
  if (globalSettings().lowerCaseNames != 0) {
    return multibyte ? lowerCaseOutsideQuotesMultibyte() : lowerCaseOutsideQuotes();
  }
  return multibyte ? upperCaseOutsideQuotesMultibyte() : upperCaseOutsideQuotes();
}

vstring& vstring::capitalizeWords() {
  bool wordStart = true;
  for (int32_t i = 0; i < length(); ++i) {
    const char c = text_[i];
    if (isBlank(c)) {
      wordStart = true;
      continue;
    }
    // Only a blank starts a new word, and its first character uses up the capital even when it is
    // no letter: "o'neil (ABC)" becomes "O'neil (abc)".
    text_[i] = wordStart ? asciiUpper(c) : asciiLower(c);
    wordStart = false;
  }
  return *this;
}

// Quotes, brackets and comments.

namespace {

bool isEnclosedBy(std::string_view v, char open, char close) {
  // The size test keeps a single quote character from counting as both the opening and the closing
  // one.
  return v.size() >= 2 && v.front() == open && v.back() == close;
}

}  // namespace

vstring& vstring::stripQuotes() {
  const std::string_view v = view();
  if (!isEnclosedBy(v, '"', '"')) return *this;
  // Doubled quotes inside stay doubled; unquoteDoubled is the operation that joins them.
  return assignView(v.substr(1, v.size() - 2));
}

vstring& vstring::addQuotes() {
  std::string quoted;
  quoted.reserve(static_cast<size_t>(length()) + 2);
  quoted.push_back('"');
  quoted.append(view());
  quoted.push_back('"');
  return assignView(quoted);
}

vstring& vstring::quoteDoubled() {
  std::string quoted;
  quoted.reserve(static_cast<size_t>(length()) + 2);
  quoted.push_back('"');
  for (const char c : view()) {
    quoted.push_back(c);
    // The inverse step is in unquoteDoubled: say "hi" becomes "say ""hi""".
    if (c == '"') quoted.push_back('"');
  }
  quoted.push_back('"');
  return assignView(quoted);
}

// Quotes alone do not trigger quoting here: a"b without white space stays as it is.
vstring& vstring::quoteIfHasBlank() { return hasBlank() ? quoteDoubled() : *this; }

vstring& vstring::quoteForCommand() {
  for (const char c : view()) {
    // Besides blanks, these are the characters that other operations here treat as quote, comment
    // mark or bracket. An empty text has none of them and stays unquoted.
    if (isBlank(c) || c == '"' || c == '\'' || c == '(' || c == ')') return quoteDoubled();
  }
  return *this;
}

vstring& vstring::unquoteDoubled() {
  const std::string_view v = view();
  if (!isEnclosedBy(v, '"', '"')) return *this;
  const std::string_view inside = v.substr(1, v.size() - 2);
  std::string out;
  out.reserve(inside.size());
  // Tracks quotes that are not doubled, to tell one quoted string from several quoted words. They
  // are copied to the result as they stand.
  bool innerOpen = false;
  bool singleQuotes = false;
  for (size_t i = 0; i < inside.size(); ++i) {
    const char c = inside[i];
    // Tested before the single quote, so that a pair yields one quote and does not flip innerOpen:
    // "a ""b"" c" becomes a "b" c.
    if (c == '"' && i + 1 < inside.size() && inside[i + 1] == '"') {
      out.push_back('"');
      ++i;
      continue;
    }
    if (c == '"') {
      innerOpen = !innerOpen;
      singleQuotes = true;
    }
    out.push_back(c);
  }
  // "a" b "c": the outer quotes belong to two quoted words, not to one string.
  if (singleQuotes && !innerOpen && !isEnclosedBy(out, '"', '"')) return *this;
  // Also reached when single quotes enclose the whole inside: ""a"" becomes "a".
  return assignView(out);
}

vstring& vstring::stripOuterParens() {
  const std::string_view v = view();
  if (!isEnclosedBy(v, '(', ')')) return *this;
  // Checks that the first bracket closes at the last one. In (a)+(b) the inside is a)+(b, whose
  // first closing bracket takes the depth to -1, so the text is kept; (a+(b)) becomes a+(b).
  // Brackets within quotes are not counted, and only one pair is removed.
  int32_t depth = 0;
  bool quoted = false;
  for (const char c : v.substr(1, v.size() - 2)) {
    if (c == '"') quoted = !quoted;
    if (quoted) continue;
    if (c == '(')
      ++depth;
    else if (c == ')' && --depth < 0)
      return *this;
  }
  return assignView(v.substr(1, v.size() - 2));
}

vstring& vstring::stripBraces() {
  const std::string_view v = view();
  if (!isEnclosedBy(v, '{', '}')) return *this;
  return assignView(v.substr(1, v.size() - 2));
}

vstring& vstring::stripComment(bool atLine) {
  // With atLine, an @ in the first column makes the whole line a comment, but only when a blank or
  // the end follows; @abc is kept. For a text of length 1 the second character read is the
  // terminator.
  if (atLine && length() >= 1 && text()[0] == '@' && isBlankOrEnd(text()[1])) return clear();
  const int32_t mark = findCommentMark();
  // mark counts from 1, so mark - 1 characters stand before it. For x=1 'note it is 5 and "x=1 "
  // stays, with its trailing blank; a mark at 1 empties the text.
  return mark == 0 ? *this : truncateAt(mark - 1);
}

vstring& vstring::findTrailingGroup() {
  // Trimmed first so that a closing bracket followed by blanks is still the last character. The
  // trimming remains even when no group is found.
  trimInPlace(*this);
  const std::string_view v = view();
  if (v.empty() || v.back() != ')') return *this;
  int32_t depth = 0;
  // Runs backwards to the bracket that matches the last one and cuts the text in front of it: f(x)
  // (a(b)) becomes "f(x) ", cut at index 5. A text that is one group ends empty. Decrementing
  // inside the test lets the unsigned index visit 0 and stop.
  for (size_t i = v.size(); i-- > 0;) {
    if (v[i] == ')')
      ++depth;
    else if (v[i] == '(' && --depth == 0)
      return truncateAt(static_cast<int32_t>(i));
  }
  return *this;
}

bool vstring::copyToClipboard() const {
  // With an error already pending the clipboard is left untouched.
  if (threadErrorPending()) return false;
  // The item only refers to this string's characters and ends with this call.
  const ui::ClipboardItem item{ui::kPlainTextFormat, view()};
  return ui::clipboard().setContents(std::span<const ui::ClipboardItem>(&item, 1));
}

}  // namespace tamrix
