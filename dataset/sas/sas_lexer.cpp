/*
 * Turns the characters of a SAS program into tokens, one per call. Input passes through a
 * two-character window, current_ and lookahead_, filled from readChar or from a stack of returned
 * characters, and the byte 0 stands for the end. nextToken skips blanks and comments, then picks a
 * scanner by the first character; the caller's flags decide how ambiguous texts such as 8.2, 1-10
 * or x1-x10 are read. Scanners that read too far hand the characters back with pushBack, so the
 * next call sees them again. Format names become codes by their position in one table, which
 * lookupFormatCode and formatNameOf share.
 */
#include "dataset/sas/sas_lexer.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <unordered_map>

#include "platform/text/ascii_case.h"
#include "runtime/common/byte_stream.h"
#include "runtime/common/db_exception.h"
#include "runtime/number_format.h"
#include "runtime/text/text_helpers.h"

namespace tamrix::dataset {
namespace {

// Limits in characters. Runs are collected up to kLongestRun, names are then cut to kLongestName,
// and the pushback stack is one deeper than the longest run.
constexpr size_t kLongestRun = 255;
constexpr size_t kLongestName = 32;
constexpr size_t kPushbackDepth = 256;

// The names in code order from 1; S370FPIB, S370FIBU and S370FIB sit at 19-21.
constexpr const char* kFormatNames[] = {
    "$", "$CHAR", "$ASCII", "$EBCDIC", "$CHARZB", "$QUOTE", "$UPCASE", "$MSGCASE", "$REVERS", "$REVERJ",
    "$BINARY", "$OCTAL", "$HEX", "$PHEX", "PIB", "IB", "PIBR", "IBR", "S370FPIB", "S370FIBU", "S370FIB", "PK",
    "PD", "S370FPDU", "S370FPD", "RB", "FLOAT", "IEEE", "S370FRB", "VAXRB", "BITS", "BINARY", "OCTAL", "HEX",
    "ZD", "ZDB", "ZDV", "S370FZD", "S370FZDL", "S370FZDT", "S370FZDS", "S370FZDU", "", "NUMX", "S370FF", "BZ",
    "E", "Z", "BEST", "D", "COMMA", "COMMAX", "DOLLAR", "DOLLARX", "YEN", "NEGPAREN", "PERCENT", "PVALUE",
    "FRACT", "SSN", "WORDS", "WORDF", "ROMAN", "DDMMYY", "DDMMYYB", "DDMMYYC", "DDMMYYD", "DDMMYYN", "DDMMYYP",
    "DDMMYYS", "MMDDYY", "MMDDYYB", "MMDDYYC", "MMDDYYD", "MMDDYYN", "MMDDYYP", "MMDDYYS", "YYMMDD", "YYMMDDB",
    "YYMMDDC", "YYMMDDD", "YYMMDDN", "YYMMDDP", "YYMMDDS", "JULIAN", "PDJULG", "PDJULI", "MMYY", "MMYYB",
    "MMYYC", "MMYYD", "MMYYN", "MMYYP", "MMYYS", "YYMM", "YYMMB", "YYMMC", "YYMMD", "YYMMN", "YYMMP", "YYMMS",
    "YYQ", "YYQB", "YYQC", "YYQD", "YYQN", "YYQP", "YYQS", "YYQR", "YYQRB", "YYQRC", "YYQRD", "YYQRN", "YYQRP",
    "YYQRS", "WEEKDAY", "DAY", "JULDAY", "MONTH", "QTR", "QTRR", "YEAR", "DATE", "WORDDATE", "WORDDATX",
    "WEEKDATE", "WEEKDATX", "YYMON", "MONYY", "DOWNAME", "MONNAME", "TIME", "TIMEAMPM", "PDTIME", "TU",
    "RMFDUR", "HHMM", "MMSS", "HOUR", "MSEC", "DATETIME", "DATEAMPM", "RMFSTAMP", "SHRSTAMP", "SMFSTAMP",
    "TODSTAMP", "TOD"};
// A code is a position in this list plus one, and other code relies on the positions:
// isDateInformat takes 64 (DDMMYY) to 147 (TOD) as dates and times. The check catches a changed
// count but not a changed order, so two swapped names would compile and silently swap their codes.
static_assert(std::size(kFormatNames) == 147);

// Indexed by SasPunct, so the order must follow that enum: entry 16 is "**" for SAS_P_POWER and
// entry 35 is "in" for SAS_P_IN.
constexpr const char* kPunctTexts[] = {"",  "(",  ")",  "{",  "}",  "[",  "]",  ";",  ",",  "?",  "@",  "#",
                                       "$", "+",  "-",  "*",  "**", "/",  "\\", "%",  "'",  "!",  "^",  ":",
                                       "~", "=",  "<",  "<=", ">",  ">=", "<>", "><", "&",  "|",  "||", "in"};

// The parameter is unsigned because the ctype functions accept only values an unsigned char can
// hold, or EOF; a plain char above 127 could arrive negative.
bool isLetter(uint8_t c) { return std::isalpha(c) != 0; }
bool isDigit(uint8_t c) { return c >= '0' && c <= '9'; }
bool isNameChar(uint8_t c) { return isLetter(c) || isDigit(c) || c == '_'; }

// Does not return, so callers need no code after it to leave their scan.
[[noreturn]] void syntaxError(const std::string& text) {
  throw db_exception::with_whole_text(kErrorSyntaxDetail, text);
}

// Decimal digits as a number, saturating at the 32-bit limit.
int64_t digitValue(std::string_view digits) {
  // The cap is applied after each digit, so the product stays near 21 billion at most and cannot
  // overflow 64 bits however long the run is. An empty text gives 0, which is how "DATE9." gets 0
  // decimals.
  int64_t value = 0;
  for (const char c : digits) value = std::min<int64_t>(value * 10 + (c - '0'), INT32_MAX);
  return value;
}

// Builds the token for an operator or punctuation mark. Different spellings share one code, so a
// parser need not know whether AND or & was written.
SasToken punct(int32_t code) {
  SasToken t;
  t.kind = SAS_TOKEN_PUNCT;
  t.value = code;
  return t;
}

// A name's trailing digits as a number (0 when none), and the name without them.
void splitTrailingDigits(const std::string& name, std::string& stem, int64_t& number, bool& hasDigits) {
  // Only the digits at the end are split off: "S370FPIB4" gives the stem "S370FPIB" and 4, with
  // the inner 370 left in place. hasDigits tells "x0" from "x", since both give the number 0.
  size_t end = name.size();
  while (end > 0 && isDigit(static_cast<uint8_t>(name[end - 1]))) --end;
  stem = name.substr(0, end);
  hasDigits = end < name.size();
  number = 0;
  for (size_t i = end; i < name.size(); ++i) number = std::min<int64_t>(number * 10 + (name[i] - '0'), INT32_MAX);
}

// Makes a format token from a name already parted from its width. The name is cut to 8 characters
// before the lookup, and an unknown name is no error here: it gives code 0, which the caller has
// to test. Width and decimals are capped at 32767 to fit their 16-bit fields.
SasToken formatToken(const std::string& name, int64_t width, int64_t decimals) {
  SasToken t;
  t.kind = SAS_TOKEN_FORMAT;
  t.format.name = name.substr(0, 8);
  t.format.code = lookupFormatCode(t.format.name);
  t.format.width = static_cast<int16_t>(std::min<int64_t>(width, INT16_MAX));
  t.format.decimals = static_cast<int16_t>(std::min<int64_t>(decimals, INT16_MAX));
  return t;
}

}  // namespace

// Steps from first to last in either direction, so x3-x1 gives x3, x2, x1, and equal ends give one
// name.
std::vector<std::string> SasNameRange::names() const {
  std::vector<std::string> out;
  const int32_t step = last < first ? -1 : 1;
  // The counter is 64 bits wide and the end test comes after the push, so last itself is included
  // and a range ending at the 32-bit limit still stops.
  for (int64_t i = first;; i += step) {
    out.push_back((prefix + std::to_string(i)).substr(0, kLongestName));
    if (i == last) break;
  }
  return out;
}

// Fills the window on first use rather than in a constructor, because readChar is virtual and a
// base constructor could not reach the derived class's version. Both public methods call it first;
// later calls do nothing.
void SasLexer::start() {
  if (started_) return;
  started_ = true;
  current_ = readChar();
  lookahead_ = current_ == 0 ? 0 : readChar();
}

// Moves the window on by one character. Returned characters come before new ones from the source,
// or the text would be read out of order.
void SasLexer::advance() {
  current_ = lookahead_;
  if (!pushback_.empty()) {
    lookahead_ = pushback_.back();
    pushback_.pop_back();
  } else {
    // Once the current character is 0 the source is not asked again, so the end stays the end.
    lookahead_ = current_ == 0 ? 0 : readChar();
  }
}

// Puts c back in front of the window, shifting the other two characters down. To give back a run,
// push its last character first: for "-x" push "x" and then "-", and "-" is current again.
void SasLexer::pushBack(uint8_t c) {
  // Runs are at most 255 characters: a deeper stack is a text no token has.
  if (pushback_.size() >= kPushbackDepth) syntaxError("token too long");
  pushback_.push_back(lookahead_);
  lookahead_ = current_;
  current_ = c;
}

// Works on characters, not tokens, so the first semicolon ends the skip even when it stands inside
// a literal or comment. The semicolon itself is consumed, and the next token belongs to the
// following statement.
bool SasLexer::skipStatement() {
  start();
  while (current_ != 0) {
    const uint8_t c = current_;
    advance();
    if (c == ';') return true;
  }
  return false;
}

// Loops because a comment may be followed by more blanks or another comment. A comment that is
// never closed runs to the end of the input, and the next token is then the end token.
void SasLexer::skipBlanksAndComments() {
  for (;;) {
    while (current_ != 0 && std::isspace(current_)) advance();
    if (current_ != '/' || lookahead_ != '*') return;
    advance();
    advance();
    while (current_ != 0 && !(current_ == '*' && lookahead_ == '/')) advance();
    if (current_ == 0) return;
    advance();
    advance();
  }
}

// The order of the tests matters. A point goes to the number scanner since it may start .5 or a
// missing value, and "$" goes to the format scanner only when a letter or digit follows directly;
// a lone "$" falls through to punctuation.
SasToken SasLexer::nextToken(int32_t flags) {
  start();
  skipBlanksAndComments();
  if (isDigit(current_) || current_ == '.') return lexNumber(flags);
  if (current_ == '\'' || current_ == '"') return lexQuoted();
  if (current_ == '$' && isNameChar(lookahead_) && lookahead_ != '_') return lexDollar();
  if (isLetter(current_) || current_ == '_') return lexName(flags);
  return lexPunct();
}

// Appends to what text already holds, and the limit counts that too. The 256th character raises an
// error instead of being dropped, since a shortened number would have another value.
void SasLexer::collectDigits(std::string& text) {
  while (isDigit(current_)) {
    if (text.size() >= kLongestRun) syntaxError("number too long");
    text += static_cast<char>(current_);
    advance();
  }
}

// Reads a literal in either kind of quote, then looks at the character right after the closing
// quote: a suffix letter there changes what the token is. The suffix counts only when no further
// name character follows, so 'abc'n is a name while 'abc'next is a string followed by a name.
SasToken SasLexer::lexQuoted() {
  const uint8_t quote = current_;
  advance();
  std::string text;
  for (;;) {
    if (current_ == 0) break;
    if (current_ == quote) {
      // A doubled quote stands for one: the first is skipped here and the second is appended
      // below. A single one closes the literal.
      if (lookahead_ != quote) {
        advance();
        break;
      }
      advance();
    } else if (current_ == '^' && lookahead_ != 0) {
      advance();
      // The escaped character is replaced in the window itself, so the shared append below stores
      // it. Characters other than n, r and t stand for themselves, which lets ^^ give a caret and
      // ^' a quote that does not close the literal.
      current_ = current_ == 'n' ? '\n' : current_ == 'r' ? '\r' : current_ == 't' ? '\t' : current_;
    }
    // A literal holds at most 254 characters. Reaching the limit usually means a closing quote was
    // left out, hence the wording of the message.
    if (text.size() >= kLongestRun - 1) syntaxError("string literal not terminated");
    text += static_cast<char>(current_);
    advance();
  }
  SasToken t;
  const uint8_t suffix = static_cast<uint8_t>(textchars::asciiUpperByte(current_));
  if (suffix == 'N' && !isNameChar(lookahead_)) {
    advance();
    t.kind = SAS_TOKEN_NAME;
    t.text = text.substr(0, kLongestName);
    return t;
  }
  if ((suffix == 'D' || suffix == 'T') && !isNameChar(lookahead_)) {
    if (suffix == 'D') advance();
    t.kind = SAS_TOKEN_DATETIME;
    return t;
  }
  // A hexadecimal literal: each pair of digits makes one byte and commas between pairs are
  // skipped, so '41,42'x gives the two bytes 0x41 and 0x42. A digit without a partner is an error.
  if (suffix == 'X' && !isNameChar(lookahead_)) {
    advance();
    std::string bytes;
    const auto digit = [](char c) -> int {
      if (c >= '0' && c <= '9') return c - '0';
      if (std::isalpha(static_cast<unsigned char>(c))) return textchars::asciiUpper(c) - 'A' + 10;
      return -1;
    };
    const auto bad = [&] { syntaxError("invalid hexadecimal string '" + text + "'"); };
    for (size_t i = 0; i < text.size();) {
      if (text[i] == ',') {
        ++i;
        continue;
      }
      if (i + 1 >= text.size()) bad();
      const int high = digit(text[i]), low = digit(text[i + 1]);
      if (high < 0 || low < 0) bad();
      bytes += static_cast<char>((high << 4) + low);
      i += 2;
    }
    text = bytes;
  }
  t.kind = SAS_TOKEN_STRING;
  t.text = text;
  return t;
}

// Reads a character format such as $CHAR8., which gives the name "$CHAR" and width 8; the "$"
// stays part of the name because the table lists it that way. Only the closing point proves that
// the run is a format.
SasToken SasLexer::lexDollar() {
  std::string run = "$";
  advance();
  while (isLetter(current_) || isDigit(current_)) {
    if (run.size() >= kLongestRun) syntaxError("name too long");
    run += static_cast<char>(current_);
    advance();
  }
  if (current_ == '.') {
    advance();
    std::string stem;
    int64_t width = 0;
    bool hasDigits = false;
    splitTrailingDigits(run, stem, width, hasDigits);
    std::string decimals;
    collectDigits(decimals);
    return formatToken(stem, width, digitValue(decimals));
  }
  // Not a format: the run is read again after the "$".
  for (size_t i = run.size(); i > 1; --i) pushBack(static_cast<uint8_t>(run[i - 1]));
  return punct(SAS_P_DOLLAR);
}

// Reads a name and then decides what it is, in this order: an operator word, a format when a point
// follows, the start of a name range, or a plain name.
SasToken SasLexer::lexName(int32_t flags) {
  std::string name;
  while (isNameChar(current_)) {
    // Characters beyond the limit are still consumed, so an overlong name ends where its text ends
    // instead of leaving a tail that would read as a second name.
    if (name.size() < kLongestRun) name += static_cast<char>(current_);
    advance();
  }
  // Tested before the point and the range, so with this flag MIN is the operator whatever follows
  // it. Without the flag these words are ordinary names.
  if ((flags & TOK_OPERATOR_WORDS) != 0) {
    static const std::pair<const char*, int32_t> kWords[] = {
        {"AND", SAS_P_AND}, {"EQ", SAS_P_EQ}, {"GT", SAS_P_GT}, {"GE", SAS_P_GE},   {"LT", SAS_P_LT},
        {"LE", SAS_P_LE},   {"MIN", SAS_P_MIN}, {"MAX", SAS_P_MAX}, {"NOT", SAS_P_NOT}, {"OR", SAS_P_OR}};
    const std::string word = asciiUpperCopy(name);
    for (const auto& [text, code] : kWords)
      if (word == text) return punct(code);
  }
  SasToken t;
  t.kind = SAS_TOKEN_NAME;
  t.text = name.substr(0, kLongestName);
  if (current_ == '.') {
    advance();
    // The point is dropped here, so a two-part name a.b arrives as two name tokens in a row.
    if ((flags & TOK_NO_FORMATS) != 0) return t;
    std::string stem;
    int64_t width = 0;
    bool hasDigits = false;
    splitTrailingDigits(name, stem, width, hasDigits);
    std::string decimals;
    collectDigits(decimals);
    // "COMMA10.2" comes out as the name COMMA, width 10 and 2 decimals.
    return formatToken(stem, width, digitValue(decimals));
  }
  // A cheap look ahead before anything is consumed: without a minus and the same first letter, in
  // the same case, the name is returned and the minus is left for the next call.
  if ((flags & TOK_NAME_RANGES) == 0 || current_ != '-' || lookahead_ != static_cast<uint8_t>(name[0])) return t;
  std::string stem;
  int64_t first = 0;
  bool hasDigits = false;
  splitTrailingDigits(name, stem, first, hasDigits);
  if (!hasDigits) return t;
  // x1-x10: the prefix again, digits, and then no name character.
  std::string read;
  // Gives back everything read since the first name, last character first, and returns that name
  // alone. Each character consumed below must therefore also be added to read.
  const auto fail = [&] {
    for (size_t i = read.size(); i > 0; --i) pushBack(static_cast<uint8_t>(read[i - 1]));
    return t;
  };
  read += static_cast<char>(current_);
  advance();
  for (const char c : stem) {
    if (textchars::asciiUpperByte(current_) != textchars::asciiUpper(c)) return fail();
    read += static_cast<char>(current_);
    advance();
  }
  std::string digits;
  while (isDigit(current_) && digits.size() < kLongestRun) {
    digits += static_cast<char>(current_);
    read += static_cast<char>(current_);
    advance();
  }
  // The second name must end with its digits: x1-x10b is no range but the name x1, a minus and the
  // name x10b.
  if (digits.empty() || isLetter(current_) || current_ == '_' || isDigit(current_)) return fail();
  SasToken r;
  r.kind = SAS_TOKEN_NAME_RANGE;
  r.range.prefix = stem.substr(0, kLongestName);
  r.range.first = static_cast<int32_t>(first);
  int64_t last = 0;
  for (const char c : digits) last = std::min<int64_t>(last * 10 + (c - '0'), INT32_MAX);
  r.range.last = static_cast<int32_t>(last);
  return r;
}

// Reads what starts with a digit or a point: a missing value, a hexadecimal number, an integer
// range, a width with decimals, or a decimal number. The range is tried first among the decimal
// forms, because it needs the bare digits before any point or exponent is taken.
SasToken SasLexer::lexNumber(int32_t flags) {
  SasToken t;
  if (current_ == '.' && !isDigit(lookahead_)) {
    advance();
    t.kind = SAS_TOKEN_NUMBER;
    // Missing values are NaNs told apart by their bits. A plain point has the sign bit set; .A to
    // .Z and ._ have it clear and carry 0 to 25 and 26 in the low word. Comparing them as doubles
    // cannot distinguish them.
    uint64_t bits = 0xFFF8000000000000ull;
    if (isLetter(current_) || current_ == '_') {
      const uint32_t low = current_ == '_' ? 26u : static_cast<uint32_t>(textchars::asciiUpperByte(current_) - 'A');
      bits = (uint64_t{0x7FF80000} << 32) | low;
      advance();
    }
    std::memcpy(&t.number, &bits, sizeof bits);
    return t;
  }
  if (current_ == '0' && (lookahead_ == 'x' || lookahead_ == 'X')) {
    advance();
    advance();
    uint64_t value = 0;
    size_t digits = 0;
    while (std::isxdigit(current_)) {
      if (++digits > kLongestRun) syntaxError("number too long");
      const int d = isDigit(current_) ? current_ - '0' : textchars::asciiUpperByte(current_) - 'A' + 10;
      // Saturates: once the top four bits are in use another shift would lose them, so the value
      // becomes the maximum and stays there.
      value = value > (UINT64_MAX >> 4) ? UINT64_MAX : (value << 4) | static_cast<uint64_t>(d);
      advance();
    }
    if ((flags & TOK_INTEGERS) != 0) {
      t.kind = SAS_TOKEN_INTEGER;
      // Keeps the low 32 bits as they are, so 0xFFFFFFFF becomes -1.
      t.value = static_cast<int32_t>(static_cast<uint32_t>(value));
    } else {
      t.kind = SAS_TOKEN_NUMBER;
      t.number = static_cast<double>(value);
    }
    return t;
  }
  std::string text;
  collectDigits(text);
  if ((flags & TOK_INT_RANGES) != 0 && !text.empty() && current_ == '-') {
    // 1-10, or 1- 10: blanks may follow the minus only.
    std::string read = "-";
    advance();
    while (current_ == ' ' || current_ == '\t') {
      read += static_cast<char>(current_);
      advance();
    }
    std::string last;
    while (isDigit(current_) && last.size() < kLongestRun) {
      last += static_cast<char>(current_);
      read += static_cast<char>(current_);
      advance();
    }
    // A point or letter after the second number means it is not a plain integer, as in 1-10.5; the
    // minus and all after it are then given back, and the first number is read on its own.
    if (!last.empty() && current_ != '.' && !isLetter(current_) && !isDigit(current_)) {
      t.kind = SAS_TOKEN_INTEGER_RANGE;
      t.value = static_cast<int32_t>(digitValue(text));
      t.last = static_cast<int32_t>(digitValue(last));
      return t;
    }
    for (size_t i = read.size(); i > 0; --i) pushBack(static_cast<uint8_t>(read[i - 1]));
  }
  // Remembers where the digits before the point end, since text goes on to collect the fraction
  // and exponent; the width below is cut out by this length.
  const size_t whole = text.size();
  bool point = false, exponent = false;
  std::string fraction;
  if (current_ == '.') {
    point = true;
    text += '.';
    advance();
    collectDigits(fraction);
    text += fraction;
  }
  // The letter is an exponent only when a digit or sign follows, so 10days is the number 10 and
  // the name days. D is stored as e, the only letter the conversion knows: 1D5 reads as 1e5.
  if ((current_ == 'e' || current_ == 'E' || current_ == 'd' || current_ == 'D') &&
      (isDigit(lookahead_) || lookahead_ == '+' || lookahead_ == '-')) {
    exponent = true;
    text += 'e';
    advance();
    if (current_ == '+' || current_ == '-') {
      text += static_cast<char>(current_);
      advance();
    }
    collectDigits(text);
  }
  if (text.size() > kLongestRun) syntaxError("number too long");
  // With this flag 8.2 is a format without a name, width 8 and 2 decimals, not the number 8.2. Its
  // code is set by hand to the table position between S370FZDU and NUMX.
  if ((flags & TOK_WIDTH_DECIMALS) != 0 && point && !exponent) {
    const int64_t width = digitValue(std::string_view(text).substr(0, whole));
    const int64_t decimals = digitValue(fraction);
    SasToken f = formatToken("", width, decimals);
    f.format.code = 43;
    return f;
  }
  double value = 0;
  const std::string scanned = text.front() == '.' ? "0" + text : text;
  (void)std::from_chars(scanned.data(), scanned.data() + scanned.size(), value);
  // Whole numbers too large for 32 bits stay doubles: 2147483647 is an integer token, 2147483648 a
  // number token.
  if ((flags & TOK_INTEGERS) != 0 && !point && !exponent && value <= 2147483647.0) {
    t.kind = SAS_TOKEN_INTEGER;
    t.value = static_cast<int32_t>(value);
    return t;
  }
  t.kind = SAS_TOKEN_NUMBER;
  t.number = value;
  return t;
}

SasToken SasLexer::lexPunct() {
  const uint8_t c = current_;
  // The end is not consumed, so further calls keep returning the end token.
  if (c == 0) {
    SasToken t;
    t.kind = SAS_TOKEN_END;
    return t;
  }
  advance();
  // Lets "< =" count as "<=". When no second character follows, the skipped blanks are no loss,
  // since the next token would skip them anyway.
  const auto afterBlanks = [&] {
    while (current_ == ' ' || current_ == '\t') advance();
  };
  switch (c) {
    case '(': return punct(SAS_P_LPAREN);
    case ')': return punct(SAS_P_RPAREN);
    case '{': return punct(SAS_P_LBRACE);
    case '}': return punct(SAS_P_RBRACE);
    case '[': return punct(SAS_P_LBRACKET);
    case ']': return punct(SAS_P_RBRACKET);
    case ';': return punct(SAS_P_SEMICOLON);
    case ',': return punct(SAS_P_COMMA);
    case '?': return punct(SAS_P_QUESTION);
    case '@': return punct(SAS_P_AT);
    case '#': return punct(SAS_P_HASH);
    case '$': return punct(SAS_P_DOLLAR);
    case '+': return punct(SAS_P_PLUS);
    case '-': return punct(SAS_P_MINUS);
    case '*': return punct(SAS_P_STAR);
    case '/': return punct(SAS_P_SLASH);
    case '\\': return punct(SAS_P_BACKSLASH);
    case '%': return punct(SAS_P_PERCENT);
    case '!': return punct(SAS_P_BANG);
    case '^': return punct(SAS_P_CARET);
    case ':': return punct(SAS_P_COLON);
    case '~': return punct(SAS_P_NOT);
    case '=': return punct(SAS_P_EQ);
    case '&': return punct(SAS_P_AND);
    case '<':
      afterBlanks();
      if (current_ == '=') {
        advance();
        return punct(SAS_P_LE);
      }
      if (current_ == '>') {
        advance();
        return punct(SAS_P_MIN);
      }
      return punct(SAS_P_LT);
    case '>':
      afterBlanks();
      if (current_ == '=') {
        advance();
        return punct(SAS_P_GE);
      }
      return punct(SAS_P_GT);
    case '|':
      if (current_ == '|') {
        advance();
        return punct(SAS_P_CONCAT);
      }
      return punct(SAS_P_OR);
    default: syntaxError(std::string("unrecognized character '") + static_cast<char>(c) + "'");
  }
}

// A failed read is reported as 0, which the lexer takes for the end of the program.
uint8_t SasFileLexer::readChar() {
  if (!source_.has_more()) return 0;
  uint8_t c = 0;
  return source_.read_chars(&c, 1) == 1 ? c : 0;
}

// The position stops at the end of the list, so the end token repeats for as long as it is asked
// for.
SasToken SasListTokenizer::nextToken(int32_t /*flags*/) {
  if (next_ < tokens_.size()) return tokens_[next_++];
  SasToken t;
  t.kind = SAS_TOKEN_END;
  return t;
}

std::string tokenText(const SasToken& t) {
  char text[64];
  switch (t.kind) {
    case SAS_TOKEN_NAME: return t.text;
    case SAS_TOKEN_STRING: return "\"" + t.text + "\"";
    case SAS_TOKEN_NUMBER: formatCNumber(text, sizeof text, "%g", t.number); return text;
    case SAS_TOKEN_PUNCT:
      return t.value >= 0 && t.value < static_cast<int32_t>(std::size(kPunctTexts)) ? kPunctTexts[t.value] : "";
    case SAS_TOKEN_FORMAT: {
      if (t.format.code == 0 && t.format.name.empty()) return "NA";
      std::string out = t.format.name;
      // A zero width or zero decimals are left out while the point stays: COMMA with 10 and 2
      // shows as COMMA10.2, and DATE without a width as DATE.
      if (t.format.width > 0) out += std::to_string(t.format.width);
      out += ".";
      if (t.format.decimals > 0) out += std::to_string(t.format.decimals);
      return out;
    }
    case SAS_TOKEN_NAME_RANGE:
      return t.range.prefix + std::to_string(t.range.first) + "-" + t.range.prefix + std::to_string(t.range.last);
    case SAS_TOKEN_INTEGER: return std::to_string(t.value);
    case SAS_TOKEN_INTEGER_RANGE: return std::to_string(t.value) + "-" + std::to_string(t.last);
    case SAS_TOKEN_END: return "end of file";
    default: return "";
  }
}

int32_t keywordEquals(const SasToken& token, std::string_view keyword) {
  // Tokens of other kinds give 1, so a quoted "data" does not match the keyword data. Equality is
  // 0, so the result must be compared with 0 and not used as a truth value.
  if (token.kind != SAS_TOKEN_NAME) return 1;
  const std::string a = asciiUpperCopy(std::string_view(token.text).substr(0, kLongestName));
  const std::string b = asciiUpperCopy(keyword.substr(0, std::min(keyword.size(), kLongestName)));
  const int c = a.compare(b);
  return c < 0 ? -1 : c > 0 ? 1 : 0;
}

int32_t lookupFormatCode(std::string_view name) {
  // Built on the first call and shared afterwards. Codes start at 1 so that 0 can mean an unknown
  // name.
  static const std::unordered_map<std::string, int32_t> table = [] {
    std::unordered_map<std::string, int32_t> t;
    for (int32_t i = 0; i < static_cast<int32_t>(std::size(kFormatNames)); ++i) t.emplace(kFormatNames[i], i + 1);
    return t;
  }();
  const auto found = table.find(asciiUpperCopy(name.substr(0, std::min<size_t>(name.size(), 8))));
  return found == table.end() ? 0 : found->second;
}

std::string formatNameOf(int32_t code) {
  if (code < 1 || code > static_cast<int32_t>(std::size(kFormatNames))) return std::string();
  return kFormatNames[code - 1];
}

}  // namespace tamrix::dataset
