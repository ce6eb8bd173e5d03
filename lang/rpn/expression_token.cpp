// The expression compiler's lexer: one token of an expression at a time from
// a command text, and the argument counter of a call's bracketed list.

#include <algorithm>
#include <string>
#include <string_view>

#include "runtime/error_codes.h"
#include "runtime/text/command.h"
#include "runtime/text_chars.h"
#include "runtime/thread_error.h"
#include "runtime/thread_state.h"

namespace tamrix {
namespace {

using textchars::isAsciiDigit;
using textchars::isBlank;

// Tokens longer than this are refused.
constexpr size_t kMaxExpressionToken = 200;

// Each of these characters ends a name, and all but the two quotes come back from
// nextExpressionToken as a token of their own. A two-character operator such as "<=" therefore
// reaches the caller as two tokens.
bool isDelimiter(char c) {
  switch (c) {
    case '"':
    case '\'':
    case '(':
    case ')':
    case '*':
    case '+':
    case ',':
    case '-':
    case '/':
    case '<':
    case '=':
    case '>':
    case '[':
    case ']':
    case '^': return true;
    default: return false;
  }
}

bool isNameChar(char c) { return c != '\0' && !isBlank(c) && !isDelimiter(c); }

size_t skipBlanks(std::string_view t, size_t p) {
  while (p < t.size() && isBlank(t[p])) ++p;
  return p;
}

// The first character that decides whether a token is a number: its second
// when it starts with a full stop.
char leadingDigitOf(const std::string& token) {
  if (token.empty()) return '\0';
  if (token[0] == '.') return token.size() > 1 ? token[1] : '\0';
  return token[0];
}

}  // namespace

// An empty token without an error means the end of the expression: the text ran out or an
// apostrophe was met. The apostrophe is not consumed, so further calls keep answering empty.
void command::nextExpressionToken(vstring& out) {
  out.clear();
  if (threadErrorPending()) return;
  const std::string_view t = view();
  size_t p = static_cast<size_t>(std::max(0, std::min(readPosition_, length())));
  previousPosition_ = readPosition_;
  p = skipBlanks(t, p);
  auto finish = [&](size_t position) { readPosition_ = static_cast<int32_t>(position); };
  if (p >= t.size() || t[p] == '\'') {
    finish(p);
    return;
  }
  const char first = t[p];
  std::string token;
  if (first == '"') {
    // A string literal keeps its quotes; a doubled quote inside stands for one.
    token += '"';
    ++p;
    for (;;) {
      if (p >= t.size()) {
        finish(p);
        threadErrorSet(errorcode::kUnmatchedQuotes);
        return;
      }
      if (t[p] == '"') {
        if (p + 1 < t.size() && t[p + 1] == '"') {
          token += '"';
          p += 2;
        } else {
          token += '"';
          ++p;
          break;
        }
      } else {
        token += t[p++];
      }
      // The opening quote counts towards the limit and the closing one does not, so 199 characters
      // of text still fit, a doubled quote counting as one.
      if (token.size() > kMaxExpressionToken) {
        finish(p);
        threadErrorSet(errorcode::kSyntax);
        return;
      }
    }
    finish(p);
    out.assignView(token);
    return;
  }
  if (isDelimiter(first)) {
    finish(p + 1);
    out.assignChar(first);
    return;
  }
  for (;;) {
    while (p < t.size() && isNameChar(t[p])) {
      token += t[p++];
      if (token.size() > kMaxExpressionToken) {
        finish(p);
        threadErrorSet(errorcode::kSyntax);
        return;
      }
    }
    if (token.size() > 1 && token.back() == '@') token.pop_back();
    // The unsigned comparison keeps bytes above 127 from passing as numeric. Only after a numeric
    // start are blanks skipped here, so that an exponent written apart can still join its number.
    const bool numeric = static_cast<unsigned char>(token[0]) <= static_cast<unsigned char>('9');
    if (numeric) p = skipBlanks(t, p);
    // An exponent: "1.5 E -3", "1.5e-3" and "1.5D-3" all read as 1.5E-3.
    bool exponent = false;
    const char last = token.back();
    if (p < t.size() && t[p] == 'E' && (last == '.' || isAsciiDigit(last))) {
      token += 'E';
      p = skipBlanks(t, p + 1);
      exponent = true;
    } else if (last == 'E' || last == 'e' || last == 'D') {
      exponent = true;
    }
    if (!exponent || p >= t.size()) break;
    const char next = t[p];
    // The leading digit separates numbers from names that end in E. In "RATE-1" the token stops at
    // RATE and the minus stays an operator, while "1.5e-3" goes on: 1.5e becomes 1.5E, takes the
    // sign, and the next pass adds the 3.
    if (!(next == '+' || next == '-' || isAsciiDigit(next)) || !isAsciiDigit(leadingDigitOf(token))) break;
    token.back() = 'E';
    token += next;
    p = skipBlanks(t, p + 1);
    if (token.size() > kMaxExpressionToken) {
      finish(p);
      threadErrorSet(errorcode::kSyntax);
      return;
    }
  }
  finish(p);
  out.assignView(token);
}

// The caller gets a reference to a string from nextTempString, not one of its own;
// compileRowFunction copies it before it reads on.
vstring& command::nextExpressionTokenTemp() {
  vstring& out = nextTempString();
  nextExpressionToken(out);
  return out;
}

// Looks ahead from the read position without moving it, so the caller still has to read the
// bracket itself. Without an opening bracket the answer is 0 and no error is set.
int32_t command::countCallArguments() const {
  const std::string_view t = view();
  size_t p = skipBlanks(t, static_cast<size_t>(std::max(0, std::min(readPosition_, length()))));
  if (p >= t.size() || t[p] != '(') return 0;
  ++p;
  int32_t depth = 0;
  int32_t count = 0;
  bool quoted = false;
  bool argumentStarted = false;
  for (; p < t.size(); ++p) {
    const char c = t[p];
    // An argument counts at its first character that is not blank, so empty ones are left out:
    // "(A,,B)" gives 2 and "( )" gives 0.
    if (depth == 0 && !quoted && !argumentStarted && !isBlank(c) && c != ',' && c != ')') {
      argumentStarted = true;
      ++count;
    }
    // A doubled quote inside a literal toggles twice and so leaves the state as it was.
    if (c == '"') {
      quoted = !quoted;
      continue;
    }
    if (quoted) continue;
    if (c == '(') {
      ++depth;
    } else if (c == ')') {
      if (depth == 0) return count;
      --depth;
    } else if (c == ',' && depth == 0) {
      argumentStarted = false;
    }
  }
  // The text ended before the closing bracket; the error tells whether that happened inside a
  // string literal.
  threadErrorSet(quoted ? 102 : 23);
  return count;
}

}  // namespace tamrix
