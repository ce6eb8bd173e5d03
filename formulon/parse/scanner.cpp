/*
 * Splits a text into tokens with two characters of lookahead, c0_ and c1_. next skips blanks and
 * comments, then picks a scan method by the first character; that method leaves c0_ on the first
 * character it did not use. Words and numbers gather in the shared buffer_, counted by length_,
 * which each scan starts afresh. The value 0 in c0_ marks the end of the text, and a token that
 * outgrows the buffer limit throws parse_exception, which the parser turns into a syntax error.
 */
#include "formulon/parse/scanner.h"

#include <cstring>
#include <limits>

#include "formulon/parse/parse_exception.h"
#include "runtime/common/engine_number_text.h"
#include "runtime/missing_value.h"
#include "runtime/number_scan.h"

namespace tamrix::formulon {
namespace {

// A lone point and NA read as the missing value.
constexpr double kMissing = NA;

// A string literal keeps one character less than a name or number.
constexpr int32_t kMaxStringLength = kMaxTokenLength - 1;

// Letters, digits and blanks of the C locale only: the scanner reads the
// same in every locale, and bytes above 127 start no token.
bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool isHexDigit(char c) { return isDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }
// An @ can begin a name but not continue one, so a@b scans as the two names a and @b.
bool isNameStart(char c) { return isLetter(c) || c == '_' || c == '@'; }
bool isNamePart(char c) { return isLetter(c) || isDigit(c) || c == '_' || c == '$'; }
bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }
bool isExponentLetter(char c) { return c == 'e' || c == 'E' || c == 'd' || c == 'D'; }
// Capitals only: 1990Q2 is a date, while 1990q2 scans as the integer 1990 and the name q2.
bool isDateSeparatorLetter(char c) { return c == 'M' || c == 'Q' || c == 'S'; }

Token operatorToken(int32_t code) {
  Token t;
  t.type = TokenType::TokOperator;
  t.integer = code;
  return t;
}

Token realToken(double value) {
  Token t;
  t.type = TokenType::TokReal;
  t.real = value;
  return t;
}

Token integerToken(int32_t value) {
  Token t;
  t.type = TokenType::TokInteger;
  t.integer = value;
  return t;
}

[[noreturn]] void tokenTooLong() { throw parse_exception(std::string_view("token too long")); }

}  // namespace

std::string_view tokenText(int32_t code) {
  static constexpr std::string_view kTexts[] = {
      "",   "(",  ")", "{",  "}", "[",  "]",  ";",  ",", "?",  "@",  "#",  "+",   "-",  "*",
      "/",  "\\", "%", "'",  "!", "^",  ":",  "~",  "=", "+=", "-=", "*=", "/=",  "++", "--",
      "==", "!=", "<", "<=", ">", ">=", "<>", ":=", "&", "&&", "|",  "||", "and", "or"};
  // The table is indexed by operator code, so its order has to follow the codes. A code outside it
  // gives an empty text.
  if (code < 0 || code >= static_cast<int32_t>(std::size(kTexts))) return {};
  return kTexts[code];
}

char TextStream::nextChar() {
  // Past the end this answers 0 however often it is called. A null character inside the text looks
  // the same and ends the scan there.
  if (position_ >= text_.length()) return 0;
  return text_.text()[position_++];
}

void Scanner::prime() {
  c0_ = source_.nextChar();
  c1_ = c0_ == 0 ? 0 : source_.nextChar();
  primed_ = true;
}

void Scanner::advance() {
  c0_ = c1_;
  // Once c0_ is 0 nothing more is read, so both characters stay 0 and further calls change
  // nothing.
  c1_ = c0_ == 0 ? 0 : source_.nextChar();
}

void Scanner::collect() {
  // Testing before storing lets a token have exactly kMaxTokenLength characters and refuses the
  // next one.
  if (length_ >= kMaxTokenLength) tokenTooLong();
  buffer_[length_++] = c0_;
  advance();
}

// Reads the character after a caret, which the caller has already passed and checked not to be the
// end. ^n gives a newline, and ^^ or ^" gives the second character itself.
char Scanner::takeEscaped() {
  const char c = c0_;
  advance();
  switch (c) {
    case 'n': return '\n';
    case 'r': return '\r';
    case 't': return '\t';
    default: return c;
  }
}

void Scanner::skipBlanksAndComments() {
  while (c0_ != 0) {
    if (isBlank(c0_)) {
      advance();
    } else if (c0_ == '/' && c1_ == '*') {
      advance();
      advance();
      while (c0_ != 0 && !(c0_ == '*' && c1_ == '/')) advance();
      if (c0_ != 0) {
        advance();
        advance();
      }
    } else if (c0_ == '/' && c1_ == '/') {
      while (c0_ != 0 && c0_ != '\n') advance();
    } else {
      return;
    }
  }
}

Token Scanner::next() {
  if (!primed_) prime();
  skipBlanksAndComments();
  const char c = c0_;
  if (c == 0) return Token{};
  // The order of the tests matters little for letters, but a point goes to scanNumber and an @ to
  // scanName, so neither reaches scanPunctuation.
  if (isDigit(c) || c == '.') return scanNumber();
  if (isNameStart(c)) return scanName();
  if (c == '`') return scanCharacter();
  if (c == '"') return scanString();
  return scanPunctuation();
}

int32_t Scanner::scanDecimalDigits() {
  length_ = 0;
  while (isDigit(c0_)) collect();
  int32_t value = 0;
  // Without digits the answer stays 0, so "1990:" is a date with period 0.
  if (length_ > 0) (void)scanInteger(value, buffer_, length_, 10, 0);
  return value;
}

Token Scanner::scanHexadecimal() {
  length_ = 0;
  while (isHexDigit(c0_)) collect();
  uint32_t value = 0;
  // More than 32 bits of digits read as all bits set.
  if (length_ > 0 && scanUnsigned(value, buffer_, length_, 16, 0) < 0) value = 0xFFFFFFFFu;
  // The bit pattern is kept, so 0xFFFFFFFF becomes -1 and 0x80000000 becomes -2147483648. A bare
  // 0x gives 0.
  return integerToken(static_cast<int32_t>(value));
}

Token Scanner::scanNumber() {
  // A point directly followed by a digit, as in .5, goes on to the number scan below.
  if (c0_ == '.' && !isDigit(c1_)) {
    advance();
    return realToken(kMissing);
  }
  if (c0_ == '0' && (c1_ == 'x' || c1_ == 'X')) {
    advance();
    advance();
    return scanHexadecimal();
  }
  length_ = 0;
  bool realForm = false;
  while (isDigit(c0_)) collect();
  if (c0_ == '.') {
    realForm = true;
    collect();
    while (isDigit(c0_)) collect();
  }
  if (isExponentLetter(c0_)) {
    realForm = true;
    collect();
    if (c0_ == '+' || c0_ == '-') collect();
    while (isDigit(c0_)) collect();
  }
  double value = kMissing;
  (void)scan_number_with_format(value, buffer_, length_, 'g', 0, -1);
  // 2147483647 stays an integer and 2147483648 becomes a real. The negated comparison also sends a
  // value that is not a number to the real side, ahead of the integer cast.
  if (realForm || !(value <= std::numeric_limits<int32_t>::max())) return realToken(value);

  const auto whole = static_cast<int32_t>(value);
  // The separator must touch the digits: 1990:2 is a date, but 1990 :2 is an integer and a colon.
  // 5:=x keeps its assignment sign for the next token.
  const bool dateFollows = isDateSeparatorLetter(c0_) || (c0_ == ':' && c1_ != '=');
  if (!dateFollows) return integerToken(whole);
  Token t;
  t.type = TokenType::TokDate;
  t.year = whole;
  t.separator = c0_;
  advance();
  // This reuses buffer_, which is possible because the year is already held in whole. 1990:2:3
  // gives year 1990, period 2 and sub 3.
  t.period = scanDecimalDigits();
  // A second colon starts the sub-period, unless it begins ":=".
  if (t.separator == ':' && c0_ == ':' && c1_ != '=') {
    advance();
    t.sub = scanDecimalDigits();
  }
  return t;
}

Token Scanner::scanName() {
  length_ = 0;
  // next has already tested this character, and it is taken without the isNamePart test because an
  // @ would fail that.
  collect();
  while (isNamePart(c0_)) collect();
  const std::string_view word(buffer_, static_cast<size_t>(length_));
  Token t;
  if (namesEqual(word, "true") || namesEqual(word, "false")) {
    t.type = TokenType::TokLogical;
    t.integer = namesEqual(word, "true") ? 1 : 0;
  } else if (namesEqual(word, "NA")) {
    t = realToken(kMissing);
  } else if (namesEqual(word, "@Inf")) {
    t = realToken(std::numeric_limits<double>::infinity());
  } else if (namesEqual(word, "and")) {
    t = operatorToken(tok::And);
  } else if (namesEqual(word, "or")) {
    t = operatorToken(tok::Or);
  } else {
    t.type = TokenType::TokName;
    storeName(t.name, word);
  }
  return t;
}

Token Scanner::scanCharacter() {
  advance();
  char c = 0;
  if (c0_ == '^') {
    advance();
    if (c0_ != 0) c = takeEscaped();
  } else if (c0_ != 0) {
    c = c0_;
    advance();
  }
  // The cast through signed char gives the same value whether or not plain char is signed: `a is
  // 97, and a byte of 233 is -23. A backquote at the end of the text gives 0.
  return integerToken(static_cast<signed char>(c));
}

Token Scanner::scanString() {
  advance();
  length_ = 0;
  while (c0_ != '"' && c0_ != 0) {
    char c = c0_;
    advance();
    // The escape is resolved before the loop tests for a quote again, so ^" puts a quote into the
    // string without ending it. A caret at the very end is dropped.
    if (c == '^') {
      if (c0_ == 0) break;
      c = takeEscaped();
    }
    if (length_ >= kMaxStringLength) tokenTooLong();
    buffer_[length_++] = c;
  }
  // A string without its closing quote is accepted and ends with the text.
  if (c0_ == '"') advance();
  Token t;
  t.type = TokenType::TokString;
  t.text = counted_string(buffer_, length_);
  return t;
}

Token Scanner::scanPunctuation() {
  const char c = c0_;
  advance();
  // An operator character that doubles or takes "=" after it.
  auto pair = [this](char second, int32_t joined, int32_t single) {
    if (c0_ != second) return operatorToken(single);
    advance();
    return operatorToken(joined);
  };
  switch (c) {
    case '(': return operatorToken(tok::OpenParen);
    case ')': return operatorToken(tok::CloseParen);
    case '{': return operatorToken(tok::OpenBrace);
    case '}': return operatorToken(tok::CloseBrace);
    case '[': return operatorToken(tok::OpenBracket);
    case ']': return operatorToken(tok::CloseBracket);
    case ';': return operatorToken(tok::Semicolon);
    case ',': return operatorToken(tok::Comma);
    case '?': return operatorToken(tok::Question);
    case '#': return operatorToken(tok::Hash);
    case '~': return operatorToken(tok::Tilde);
    case '%': return operatorToken(tok::Percent);
    case '\'': return operatorToken(tok::Quote);
    case '^': return operatorToken(tok::Caret);
    case '\\': return operatorToken(tok::Backslash);
    // Only "=" is joined here, so "++" scans as two plus signs; the same holds for two minus
    // signs, which lets parseIndex count them one by one.
    case '+': return pair('=', tok::PlusEqual, tok::Plus);
    case '-': return pair('=', tok::MinusEqual, tok::Minus);
    case '*': return pair('=', tok::StarEqual, tok::Star);
    case '/': return pair('=', tok::SlashEqual, tok::Slash);
    case ':': return pair('=', tok::Assign, tok::Colon);
    case '=': return pair('=', tok::EqualEqual, tok::Equal);
    case '!': return pair('=', tok::BangEqual, tok::Bang);
    case '&': return pair('&', tok::AndAnd, tok::Ampersand);
    case '|': return pair('|', tok::BarBar, tok::Bar);
    case '<':
      // Blanks (spaces only) may stand between "<" and "=" or ">".
      while (c0_ == ' ') advance();
      if (c0_ == '>') {
        advance();
        return operatorToken(tok::NotEqual);
      }
      // If neither character follows, the skipped spaces are lost, which does no harm since next
      // would skip them anyway.
      return pair('=', tok::LessEqual, tok::Less);
    case '>':
      while (c0_ == ' ') advance();
      return pair('=', tok::GreaterEqual, tok::Greater);
    default: {
      Token t;
      // The character itself is already consumed. The parser reports this token as an unexpected
      // character where it needs an operand, and as a missing operator after a complete
      // expression.
      t.type = TokenType::TokInvalid;
      return t;
    }
  }
}

}  // namespace tamrix::formulon
