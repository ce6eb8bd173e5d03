/*
 * Walks a line by index and hands its words out as temporary strings. nextToken and nextTokenUntil
 * share one scan, which only records in a TokenScan what it met; scannedToken then turns that
 * record into pending errors and text. A read stores where it began before it moves on, which
 * gives unread its single step back. Counting, list rewriting and number reading walk the whole
 * line through the same token reads and rewind it, so a caller's place in the line is lost across
 * them. Tokens that must outlive a further read are copied first.
 */
#include "runtime/text/command.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/dates/date_reader.h"
#include "runtime/error_codes.h"
#include "runtime/missing_value.h"
#include "runtime/settings/settings.h"
#include "runtime/text/number_text.h"
#include "runtime/text/page_lookup.h"
#include "runtime/text_chars.h"
#include "runtime/thread_error.h"
#include "runtime/thread_state.h"
#include "runtime/type_codes.h"

namespace tamrix {

using textchars::asciiUpper, textchars::isAsciiAlnum, textchars::isAsciiDigit, textchars::isBlank,
    textchars::isBlankOrEnd;

namespace {

constexpr int32_t kCommandScratchGrowth = 8192;
// Order hints for reading a date token: the user's order, month first or
// day first by the setting.
constexpr int32_t kMonthFirstDateHints = 0x4000012;
constexpr int32_t kDayFirstDateHints = 0x4000024;

// Characters after a closing parenthesis that keep a token going: with
// `listRules` the word lists' set, which leaves out "]" and ",".
bool continuesToken(char c, bool listRules) {
  // "(" is not in the set, so (a)(b) splits into two tokens, while (a)+(b) stays one. Under the
  // list rules (a),(b) ends after (a); otherwise the comma keeps it together.
  switch (c) {
    case '+':
    case '-':
    case '*':
    case '/':
    case '^':
    case '>':
    case '<':
    case '=':
    case '.': return true;
    case ']':
    case ',': return !listRules;
    default: return false;
  }
}

// p[1] is looked at only when p[0] is "@", so the test does not read past the NUL.
bool isLoneAt(const char* p) { return p[0] == '@' && isBlankOrEnd(p[1]); }

int32_t skipBlanks(const char* t, int32_t p) {
  while (isBlank(t[p])) ++p;
  return p;
}

// Where a token that starts at `start` ends, and what was wrong with it.
struct TokenScan {
  // Index just behind the token's last character; a delimiter, lone "@" or stray ")" that stopped
  // the scan sits at this index.
  int32_t end = 0;
  // Parentheses still open when the scan stopped; anything above 0 becomes an error in
  // scannedToken.
  int32_t depth = 0;
  bool quoted = false;
  bool strayClose = false;
  bool tooLong = false;
};

// Reads a token up to `delimiter` (any blank for a blank delimiter), a lone @
// or a stray ")" outside quotes and parentheses. A raw token gives quotes and
// parentheses no meaning; with a blank delimiter a closing parenthesis ends
// the token unless an operator follows it.
TokenScan scanToken(const char* t, int32_t start, char delimiter, bool raw) {
  const bool blankDelimiter = isBlank(delimiter);
  TokenScan scan;
  int32_t p = start;
  while (t[p] != '\0') {
    const char c = t[p];
    if (!scan.quoted && scan.depth == 0) {
      if (c == delimiter || (blankDelimiter && isBlank(c))) break;
      // The scan stops in front of the "@" and does not consume it. In "a @ b" the first read
      // gives a, and the next ones begin on the "@" and come back empty without advancing.
      if (!raw && isLoneAt(t + p)) break;
      if (!raw && c == ')') {
        // The ")" is left unread as well, so "ab)" gives ab, and a following read starts on the
        // ")" and is empty.
        scan.strayClose = true;
        break;
      }
    }
    // Past the limit the token is still read to its end, so that its tail
    // cannot pass for a token of its own.
    if (p - start == kMaxTokenLength) scan.tooLong = true;
    ++p;
    // Skipping the rest keeps `quoted` false and `depth` 0, so in a raw scan the delimiter is
    // tested at every character.
    if (raw) continue;
    if (c == '"') {
      scan.quoted = !scan.quoted;
    } else if (!scan.quoted && c == '(') {
      ++scan.depth;
    } else if (!scan.quoted && c == ')' && --scan.depth == 0 && blankDelimiter &&
               !continuesToken(t[p], false)) {
      // The decrement comes before the delimiter test in the condition, so the depth falls for
      // every kind of delimiter; only a blank one ends the token here. It cannot go below 0,
      // because a ")" at depth 0 has already left the loop.
      break;
    }
  }
  scan.end = p;
  return scan;
}

// The token t[start, end) as a temporary, after setting the errors its scan
// found; a token over the length limit comes back empty.
vstring& scannedToken(const char* t, int32_t start, int32_t end, const TokenScan& scan) {
  if (scan.tooLong) threadErrorSet(errorcode::kStringTooLarge);
  if (scan.strayClose || scan.depth > 0) threadErrorSet(errorcode::kUnmatchedParenthesis);
  if (scan.quoted) threadErrorSet(errorcode::kUnmatchedQuotes);
  if (scan.tooLong) return nextTempString().clear();
  return nextTempString().assignView(std::string_view(t + start, static_cast<size_t>(end - start)));
}

// `word` must be given in capitals, since only the text is folded. A text shorter than the word
// fails at its NUL.
bool startsWithNoCase(const char* text, std::string_view word) {
  for (size_t i = 0; i < word.size(); ++i) {
    if (text[i] == '\0' || asciiUpper(text[i]) != word[i]) return false;
  }
  return true;
}

// A time of day: 9:30, 17:45:00, 10:30pm, 9am. Hours have one or two
// digits, two only from 00 to 23; minutes and seconds two digits from 00 to 59.
bool isTimeOfDayToken(const char* t) {
  if (!isAsciiDigit(t[0])) return false;
  int32_t hourDigits = 0;
  while (isAsciiDigit(t[hourDigits])) ++hourDigits;
  if (hourDigits > 2) return false;
  // With two digits the first may be at most 2, and after a 2 the second at most 3: 23:10 passes,
  // 24:00 does not.
  if (hourDigits == 2 && (t[0] > '2' || (t[0] == '2' && t[1] > '3'))) return false;
  const char* r = t + hourDigits;
  const char meridiem = asciiUpper(r[0]);
  if ((meridiem == 'A' || meridiem == 'P') && asciiUpper(r[1]) == 'M') return true;
  // Each && stops at the first mismatch, so a cut-off text such as "9:3" is read no further than
  // its NUL.
  auto isMinutes = [](const char* m) { return isAsciiDigit(m[0]) && m[0] <= '5' && isAsciiDigit(m[1]); };
  if (r[0] != ':' || !isMinutes(r + 1)) return false;
  r += 3;
  // A third digit refuses the text: 9:305 is no time.
  if (isAsciiDigit(r[0])) return false;
  return r[0] != ':' || isMinutes(r + 1);
}

// A value of a number list; NA in any case is NA. False for a text that is
// not a number.
bool readListValue(const vstring& token, double& value) {
  if (token.equalsIgnoreCase("NA")) {
    value = NA;
    return true;
  }
  // On false `value` keeps what the caller put there; readNumbers starts it at NA.
  if (!token.isNumericText()) return false;
  value = token.toDouble();
  return true;
}

}  // namespace

command& command::setText(const vstring& text) {
  assign(text);
  // The old positions index the replaced text, so both go back to 0.
  rewind();
  return *this;
}

vstring& command::nextToken() {
  const char* t = text();
  // setReadPosition takes any number, so the position is clamped into the text before it is used
  // as an index.
  const int32_t start = skipBlanks(t, std::clamp(readPosition_, 0, length()));
  const TokenScan scan = scanToken(t, start, ' ', false);
  // Stored before the leading blanks are skipped, so unread returns to exactly where this read was
  // started.
  previousPosition_ = readPosition_;
  // Skipping the blanks behind the token lets atEnd answer true after the last one: in "ab  cd "
  // the position goes 0, 4, 7, and 7 is the length.
  readPosition_ = skipBlanks(t, scan.end);
  return scannedToken(t, start, scan.end, scan);
}

bool command::atLoneAt() const {
  const char* t = text();
  return isLoneAt(t + skipBlanks(t, std::clamp(readPosition_, 0, length())));
}

bool command::refuseLoneAt() const {
  if (!atLoneAt()) return false;
  threadErrorSetWithTexts(errorcode::kNotAllowed, vstring("\"@\" without a function name is"), vstring());
  return true;
}

int32_t command::loneAtPosition() const {
  const char* t = text();
  int32_t depth = 0;
  bool quoted = false;
  for (int32_t p = 0; t[p] != '\0'; ++p) {
    const char c = t[p];
    if (c == '"') {
      quoted = !quoted;
    } else if (quoted) {
      continue;
    } else if (c == '(') {
      ++depth;
    } else if (c == ')') {
      // An unmatched ")" leaves the depth at 0, so a lone "@" behind it is still found, although
      // the token scan would stop at that ")".
      if (depth > 0) --depth;
    } else if (depth == 0 && isLoneAt(t + p)) {
      return p;
    }
  }
  return -1;
}

vstring& command::nextTokenUntil(char delimiter, bool raw) {
  const char* t = text();
  const int32_t start = skipBlanks(t, std::clamp(readPosition_, 0, length()));
  const TokenScan scan = scanToken(t, start, delimiter, raw);
  int32_t end = scan.end;
  while (end > start && isBlank(t[end - 1])) --end;
  // With a comma, "a b , c" scans to index 4, gives "a b" without its trailing blank, and leaves
  // the position at 5, behind the comma. An empty item also comes back empty but still moves past
  // its delimiter.
  int32_t p = skipBlanks(t, scan.end);
  // A NUL delimiter reads the whole rest; stepping over it would put the position behind the
  // terminator.
  if (delimiter != '\0' && t[p] == delimiter) ++p;
  previousPosition_ = readPosition_;
  readPosition_ = p;
  return scannedToken(t, start, end, scan);
}

vstring& command::readParenthesizedGroup() {
  const char* t = text();
  int32_t p = std::clamp(readPosition_, 0, length());
  while (t[p] == ' ') ++p;
  if (threadErrorPending() || t[p] != '(') return nextTempString().clear();
  // Every character written is one that was read, so the output cannot outgrow the text and this
  // size suffices.
  if (!ensureThreadTextBuffer(length() + 2, kCommandScratchGrowth)) {
    threadErrorSet(errorcode::kOutOfMemory);
    return nextTempString().clear();
  }
  char* out = threadScratchText();
  int32_t n = 0;
  previousPosition_ = readPosition_;
  out[n++] = '(';
  ++p;
  if (t[p] == '\0') threadErrorSet(errorcode::kSyntax);
  int32_t depth = 1;
  bool quoted = false;
  while (depth > 0 && t[p] != '\0') {
    const char c = t[p];
    // Inside quotes blanks are copied and parentheses do not count, so a ")" in a literal cannot
    // close the group.
    if (quoted) {
      out[n++] = c;
      ++p;
      if (c == '"') quoted = false;
      continue;
    }
    if (isBlank(c)) {
      // The blanks of a connector stay, so that "x>1 and y<2" keeps its words apart.
      const std::string_view connector = startsWithNoCase(t + p, " OR ")    ? " OR "
                                         : startsWithNoCase(t + p, " AND ") ? " AND "
                                                                            : "";
      // The connector is copied from the text and keeps its case. Other blanks are dropped one at
      // a time, so of several spaces before a connector only the last begins the match: "(a  or
      // b)" becomes "(a or b)".
      std::memcpy(out + n, t + p, connector.size());
      n += static_cast<int32_t>(connector.size());
      p += connector.empty() ? 1 : static_cast<int32_t>(connector.size());
      continue;
    }
    out[n++] = c;
    ++p;
    if (c == '"')
      quoted = true;
    else if (c == '(')
      ++depth;
    else if (c == ')')
      --depth;
  }
  // The pending test keeps a "(" at the very end of the text, already reported above, from being
  // reported again.
  if (depth > 0 && !threadErrorPending()) threadErrorSet(errorcode::kSyntax);
  readPosition_ = p;
  return nextTempString().assignView(std::string_view(out, static_cast<size_t>(n)));
}

vstring& command::readCommandWord(char& ending, bool& hadParentheses) {
  ending = '\0';
  hadParentheses = false;
  if (isEmpty()) return nextTempString().clear();
  const char* t = text();
  previousPosition_ = readPosition_;
  // The word is taken from the start of the text, whatever the read position was.
  int32_t p = 0;
  while (t[p] != '\0' && std::strchr(" '(.=", t[p]) == nullptr) ++p;
  const int32_t wordEnd = p;
  ending = t[p];
  if (ending == '(') {
    hadParentheses = true;
    int32_t depth = 0;
    while (t[p] != '\0') {
      if (t[p] == '(')
        ++depth;
      else if (t[p] == ')')
        --depth;
      ++p;
      if (depth == 0) break;
    }
  }
  while (t[p] == ' ') ++p;
  // For "y(1) = 5" the word is y, `ending` changes from "(" to "=", and hadParentheses stays true.
  // The position rests on the "=" itself, not behind it.
  if (t[p] == '=') ending = '=';
  readPosition_ = p;
  return nextTempString().assignView(std::string_view(t, static_cast<size_t>(wordEnd)));
}

vstring& command::nextOperatorOrWord() {
  const char* t = text();
  previousPosition_ = readPosition_;
  int32_t p = skipBlanks(t, std::clamp(readPosition_, 0, length()));
  const int32_t start = p;
  // NUL counts as an expression delimiter, so the end must be tested first; otherwise the next
  // branch would return it as a token and step past the text.
  if (t[p] == '\0') {
    readPosition_ = p;
    return nextTempString().clear();
  }
  // Delimiters come one at a time: "a >= 1" is read as a, >, = and 1.
  if (isExpressionDelimiter(t[p])) {
    readPosition_ = p + 1;
    return nextTempString().assignView(std::string_view(t + p, 1));
  }
  bool tooLong = false;
  // Quotes mean nothing here: a literal with a blank in it is split at the blank.
  while (t[p] != '\0' && !isExpressionDelimiter(t[p])) {
    if (p - start == kMaxTokenLength) tooLong = true;
    ++p;
  }
  const int32_t end = p;
  readPosition_ = skipBlanks(t, p);
  if (tooLong) {
    threadErrorSet(errorcode::kStringTooLarge);
    return nextTempString().clear();
  }
  return nextTempString().assignView(std::string_view(t + start, static_cast<size_t>(end - start)));
}

vstring& command::nextTokenWithTime() {
  vstring& token = nextToken();
  if (token.length() < 5 || !isAsciiAlnum(token[0])) return token;
  const int32_t hints = globalSettings().dayFirstDates != 0 ? kDayFirstDateHints : kMonthFirstDateHints;
  // Both start at -1, and the token counts as a date when the reader has changed either to a
  // usable value; its return value is not consulted.
  int32_t day = -1;
  int32_t ms = -1;
  (void)parseDateText(day, ms, token.text(), token.length(), nullptr, false, false, nullptr, hints);
  if (day < 0 && ms == -1) return token;

  const vstring date(token);
  // The look ahead overwrites both positions, so they are saved for either outcome.
  const int32_t afterDate = readPosition_;
  const int32_t dateStart = previousPosition_;
  bool isTime = false;
  vstring time;
  {
    // A look ahead: what it reads is read again when it is no time.
    ThreadErrorScope lookAhead;
    time.assign(nextToken());
    isTime = isTimeOfDayToken(time.text());
  }
  // For a joined pair this is the start of the date, so unread takes back both words at once.
  previousPosition_ = dateStart;
  if (!isTime) {
    // The word after the date was no time and must come again in the next read.
    readPosition_ = afterDate;
    return nextTempString().assign(date);
  }
  vstring& joined = nextTempString().assign(date);
  return joined.appendChar(' ').append(time);
}

vstring& command::nextTokenOrCommaItem() {
  vstring& token = nextToken();
  if (token.findChar(',') == 0) return token;
  // The whole token was consumed, so the read is repeated from its start: "x,y z" first reads as
  // "x,y", then gives x and leaves y next.
  readPosition_ = previousPosition_;
  return nextTokenUntil(',', false);
}

vstring& command::nextTokenUnquoted() { return nextToken().unquoteDoubled(); }

int32_t command::countTokens() {
  rewind();
  // The first empty token ends the count, so words after a lone "@" or a stray ")" are not
  // included: "a b @ c" counts 2.
  int32_t count = 0;
  while (!nextToken().isEmpty()) ++count;
  rewind();
  return count;
}

vstring& command::remainder() const {
  const char* t = text();
  const int32_t p = skipBlanks(t, std::clamp(readPosition_, 0, length()));
  return nextTempString().assignView(std::string_view(t + p, static_cast<size_t>(length() - p)));
}

command& command::toBraceList() {
  rewind();
  // Built apart, because nextToken still reads from this object's text until the loop ends. A line
  // without tokens becomes "{}".
  std::string list = "{";
  for (bool first = true;; first = false) {
    const vstring& token = nextToken();
    if (token.isEmpty()) break;
    if (!first) list += ", ";
    list += token.view();
  }
  list += '}';
  assignView(list);
  rewind();
  return *this;
}

command& command::normalizeCommaList() {
  // Blanks must go before the commas become blanks, or the separators would be removed too: "{a,
  // b}" turns into "{a,b}", "{a b}" and finally "a b".
  removeBlanks();
  replace(",", " ", false, false);
  stripBraces();
  rewind();
  return *this;
}

void command::readNumbers(std::span<double> target, bool allRequired) {
  if (threadErrorPending()) return;
  // Filled first, so that the error exits below leave NA and not old values. With an error already
  // pending the target is not touched.
  std::fill(target.begin(), target.end(), NA);
  const auto n = static_cast<int32_t>(target.size());
  const int32_t count = countTokens();
  if (count == 0) {
    threadErrorSet(errorcode::kMoreArguments);
    return;
  }
  // The first token alone decides whether the text is read as numbers or as an object's name.
  const vstring first(nextToken());
  if (!first.isNumericText()) {
    rewind();
    readNumbersFromObject(target, allRequired);
    return;
  }
  // A single 5 for four elements gives four 5s. With allRequired it falls through to the count
  // test and passes only for a target of one element.
  if (count == 1 && !allRequired) {
    double value = NA;
    (void)readListValue(first, value);
    std::fill(target.begin(), target.end(), value);
    if (isNA(value)) threadErrorSet(errorcode::kMissingValue);
    return;
  }
  if (count != n) {
    threadErrorSet(count < n ? 215 : 216);
    return;
  }
  rewind();
  bool sawNA = false;
  for (int32_t i = 0; i < n; ++i) {
    const vstring token(nextToken());
    double value = NA;
    if (!readListValue(token, value)) {
      // A word among numbers would otherwise read as 0.
      std::fill(target.begin(), target.end(), NA);
      threadErrorSetWithTexts(errorcode::kTypeMismatch, vstring(), concatCharsWithString("in ", token));
      return;
    }
    target[static_cast<size_t>(i)] = value;
    sawNA = sawNA || isNA(value);
  }
  // Reported after the loop, so the numbers around an NA are still delivered along with the error.
  if (sawNA) threadErrorSet(errorcode::kMissingValue);
}

void command::readNumbersFromObject(std::span<double> target, bool allRequired) {
  if (threadErrorPending()) return;
  const int32_t count = countTokens();
  if (count == 0 || count > 1) {
    threadErrorSet(count == 0 ? 215 : 55);
    return;
  }
  vstring name(nextToken());
  // The name is already copied; the line is left at its start on every way out below.
  rewind();
  name.upperCaseAll();
  const int32_t type = findObjectType(name, 0, true);
  // No error is set here; when readNumbers made the call, the target stays NA.
  if (type == 0) return;
  PageLookup* page = activePageLookup();
  switch (type) {
    case typecode::kScalar: {
      // With allRequired a scalar is refused whatever the size of the target, since its one value
      // would have to be repeated.
      if (allRequired) {
        threadErrorSet(errorcode::kTypeMismatch);
        return;
      }
      const double value = page->scalarValue(name);
      std::fill(target.begin(), target.end(), value);
      if (isNA(value)) threadErrorSet(errorcode::kMissingValue);
      return;
    }
    case typecode::kMatrix:
    case typecode::kVector: page->copyMatrixToDoubles(name, target, allRequired); return;
    default: threadErrorSet(errorcode::kTypeMismatch);
  }
}

command& command::normalizeConditionSpacing() {
  rewind();
  std::string out;
  vstring token;
  bool lastWasWord = false;
  // Names and numbers: every token that does not start with a delimiter.
  auto isWord = [](const vstring& s) {
    return std::string_view("\"'()*+,-/<=>[]^").find(s[0]) == std::string_view::npos;
  };
  for (;;) {
    nextExpressionToken(token);
    // An error in the expression also yields an empty token, so the rewritten text then holds only
    // what was read before it.
    if (token.isEmpty()) break;
    const bool connector =
        token.equalsIgnoreCase("AND") || token.equalsIgnoreCase("OR") || token.equalsIgnoreCase("NOT");
    // The character at the read position decides: IF followed by a blank keeps one, while "IF("
    // stays joined.
    const bool spacedIf = token.equalsIgnoreCase("IF") && isBlank(text()[readPosition_]);
    if (connector || spacedIf) {
      // Connectors in a row share one blank: "a and not b" grows as "a", "a and ", "a and not ",
      // "a and not b".
      if (!out.empty() && out.back() != ' ') out += ' ';
      out += token.view();
      out += ' ';
      lastWasWord = false;
      continue;
    }
    const bool word = isWord(token);
    // Two names or numbers in a row stay apart: joined they would read as another name.
    if (word && lastWasWord) out += ' ';
    if (token[0] == '"') {
      // The token holds the literal's text between its quotes, each quote
      // once; written back, they are doubled again.
      vstring literal;
      // Cuts off the enclosing quotes. The literal "a""b" arrives as "a"b", leaves a"b here, and
      // is written back as "a""b".
      literal.assignView(token.view().substr(1, static_cast<size_t>(token.length() - 2)));
      out += literal.quoteDoubled().view();
    } else {
      out += token.view();
    }
    lastWasWord = word;
  }
  assignView(out);
  rewind();
  return *this;
}

bool scanToken(const char*& cursor, const char*& start, int32_t& length, bool stripQuotes, bool& wasQuoted) {
  const char* p = cursor;
  while (isBlank(*p)) ++p;
  start = p;
  length = 0;
  wasQuoted = false;
  int32_t depth = 0;
  bool quoted = false;
  bool strayClose = false;
  while (*p != '\0') {
    const char c = *p;
    if (!quoted && depth == 0) {
      if (isBlank(c)) break;
      if (c == ')') {
        strayClose = true;
        break;
      }
    }
    ++p;
    if (c == '"') {
      quoted = !quoted;
    } else if (!quoted && c == '(') {
      ++depth;
    } else if (!quoted && c == ')' && --depth == 0 && !continuesToken(*p, true)) {
      break;
    }
  }
  // The cursor moves before the checks, so it has advanced on a failure too, where `length` stays
  // 0.
  cursor = p;
  if (quoted) {
    threadErrorSet(errorcode::kUnmatchedQuotes);
    return false;
  }
  if (depth > 0) {
    threadErrorSet(errorcode::kUnmatchedParenthesis);
    return false;
  }
  // Unlike the two errors above, this one does not refuse the token: "ab)" still gives ab and
  // true, and the next call, starting on the ")", gives false.
  if (strayClose) threadErrorSet(errorcode::kUnmatchedParenthesis);
  length = static_cast<int32_t>(p - start);
  if (length == 0) return false;
  // Only a word enclosed in quotes counts as quoted: "a"b is a plain word.
  wasQuoted = length >= 2 && start[0] == '"' && start[length - 1] == '"';
  // The result points into the caller's text and has no NUL of its own, so `length` must be used.
  // A pair of quotes with nothing inside gives length 0 and true, which tells an empty word from
  // the end of the text.
  if (stripQuotes && wasQuoted) {
    ++start;
    length -= 2;
  }
  return true;
}

bool isExpressionDelimiter(char c) {
  switch (c) {
    case '\0':
    case '\t':
    case '\n':
    case ' ':
    case '+':
    case '-':
    case '=':
    case '(':
    case ')':
    case ',':
    case '<':
    case '>':
    case '*':
    case '/':
    case '^': return true;
    default: return false;
  }
}

bool vstring::isSingleToken() const {
  command line(*this);
  // Leading or trailing blanks make the comparison fail, and an empty text passes. The read can
  // set the tokeniser's errors, for instance for an unclosed quote.
  return line.nextToken().equals(*this);
}

std::vector<std::string> commandTokens(const std::string& text) {
  command reader(vstring(text.c_str()));
  std::vector<std::string> words;
  for (;;) {
    // Copied into a string of its own before the next read.
    std::string w(reader.nextToken().view());
    if (w.empty()) break;
    words.push_back(std::move(w));
  }
  return words;
}

// The empty test comes first because back() needs at least one character.
bool readsBackAsToken(std::string_view token) { return token.empty() || token.back() != '@'; }

std::string upperCasedOutsideQuotes(const std::string& text) {
  vstring v(text.c_str());
  v.upperCaseOutsideQuotes();
  return std::string(v.view());
}

}  // namespace tamrix
