/*
 * Feeds statement text to the scanner base class character by character and turns the matched
 * rules into grammar tokens. A text first passes through prepareText and loadPreparedText;
 * nextChar then delivers it, and runAction picks the token for each matched rule, mostly through
 * the classify and literal methods. The token's value is left in tokenValue_, as an integer, a
 * number or a program symbol. Errors travel through the thread error, which is set first and then
 * read into an error token. The parenthesis count, the statement-start flag and the remembered
 * object name last from one token to the next.
 */
#include "lang/parser/my_scan.h"

#include <cstdlib>

#include "lang/keywords/expression_keywords.h"
#include "lang/keywords/keyword_lookup.h"
#include "lang/keywords/statement_keywords.h"
#include "lang/parser/program_symbols.h"
#include "lang/program/brace_replacement.h"
#include "lang/program/program_run_context.h"
#include "objects/nobject.h"
#include "objects/page.h"
#include "runtime/error_codes.h"
#include "runtime/missing_value.h"
#include "runtime/number_scan.h"
#include "runtime/text/text_helpers.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"

namespace tamrix {
namespace {
// The byte nextChar delivers for a doubled quote inside a quoted text; makeStringLiteral turns it
// back into quotes.
constexpr int kEmbeddedQuote = 5;
constexpr int32_t kMemberMissing = 1401;

}  // namespace

std::string protectUnaryMinus(std::string_view text) {
  std::string out;
  out.reserve(text.size() + 8);
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '-') {
      size_t p = out.size();
      while (p > 0 && out[p - 1] == ' ') --p;
      // A minus at the very start of the text has nothing before it and is left alone; "-x^2"
      // stays as it is.
      if (p > 0 && (out[p - 1] == '(' || out[p - 1] == '=')) {
        int depth = 0;
        // Looks for a power that belongs to this operand. "(-(a+b)^2)" becomes "(0-(a+b)^2)", as
        // the plus lies at depth 1 and the power at depth 0. In "=-x*y^2" the "*" ends the search
        // first, and in "(-x)^2" the closing parenthesis takes the depth to -1, so neither gets a
        // zero.
        for (size_t j = i + 1; j < text.size(); ++j) {
          const char c = text[j];
          if (depth == 0 && (c == '*' || c == '+' || c == '-' || c == '/')) break;
          if (depth == 0 && c == '^') {
            out.push_back('0');
            break;
          }
          if (c == '(') ++depth;
          if (c == ')') --depth;
        }
      }
    }
    out.push_back(text[i]);
  }
  return out;
}

MyScan::MyScan(int32_t bufferSize) : mp_scan(bufferSize) {}

int MyScan::nextChar() {
  const auto length = static_cast<int32_t>(text_.size());
  if (position_ > length) return -1;
  // One line end is delivered after the last character, so that a text without one still closes
  // its statement; the next call answers -1.
  if (position_ == length) {
    ++position_;
    ++column_;
    return '\n';
  }
  const char c = text_[static_cast<size_t>(position_)];
  if (c == '"') {
    if (!inQuotes_) {
      // Inside quotes a doubled quote counts as one character and does not close the text: "a""b"
      // in quotes arrives as a, byte 5, b. A single quote closes it.
      inQuotes_ = true;
    } else if (position_ + 1 < length && text_[static_cast<size_t>(position_) + 1] == '"') {
      position_ += 2;
      column_ += 2;
      return kEmbeddedQuote;
    } else {
      inQuotes_ = false;
    }
  }
  ++position_;
  ++column_;
  // The cast keeps bytes above 127 positive, so that none of them can look like the -1 of the end.
  return static_cast<unsigned char>(c);
}

void MyScan::reportError(const char*) {
  parenDepth_ = 0;
  // An error already pending is kept, since it is the earlier cause.
  if (!threadErrorPending()) threadErrorSet(errorcode::kSyntax);
  setTextChars("");
  skipToLineEnd();
  // The line end came from the look-ahead or from the emptied text; either
  // way the statement ends there.
  position_ = static_cast<int32_t>(text_.size()) + 1;
}

bool MyScan::setText(vstring& text, bool expressionMode) {
  bool braces = false;
  std::string prepared = prepareText(text, expressionMode, braces);
  loadPreparedText(std::move(prepared));
  return braces;
}

std::string MyScan::prepareText(vstring& text, bool expressionMode, bool& braces) {
  std::string t(text.view());
  braces = false;
  if (expressionMode) {
    // The inserted "=" makes a bare @-expression read like "=@..."; the caller's text keeps its
    // form. Replacing a leading byte 145 below, in contrast, changes the caller's text too.
    if (!t.empty() && t[0] == '@') t.insert(0, "=");
    if (!t.empty() && static_cast<unsigned char>(t[0]) == 145) {
      t[0] = '\'';
      std::string caller(text.view());
      caller[0] = '\'';
      text.assignView(caller);
    }
    bool minus = false;
    bool unaryRule = false;
    // The unary rule is needed only when a "^" comes somewhere after a "-"; "x^2-y" does not
    // switch it on.
    for (char c : t) {
      if (c == '{') braces = true;
      if (c == '-') minus = true;
      if (c == '^' && minus) unaryRule = true;
    }
    // Braces go first, so that protectUnaryMinus sees the operands that will be scanned.
    if (braces) {
      vstring replaced;
      replaced.assignView(t);
      replaceBraces(replaced, 0);
      t.assign(replaced.view());
    }
    if (unaryRule) t = protectUnaryMinus(t);
    // The record of the last error survives only a statement that mentions LASTERR, in any case,
    // so that it can still be read. The caller's text is searched, not the one with braces
    // replaced.
    ProgramErrorCounter& last = programErrorCounter();
    if (last.lastCode != 0 || !last.lastMessage.isEmpty()) {
      std::string upper(text.view());
      for (char& c : upper) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
      }
      if (upper.find("LASTERR") == std::string::npos) last.forgetLast();
    }
  }
  // The length is measured after the replacements, so a short statement can exceed it by
  // expansion. The text is then emptied and just a line end is scanned.
  if (t.size() > static_cast<size_t>(kScannerBufferSize)) {
    threadErrorSet(kLineTooLong);
    t.clear();
  }
  return t;
}

// Restarts reading only. The parenthesis count, the start condition and the remembered name stay,
// and resetState clears those.
void MyScan::loadPreparedText(std::string prepared) {
  text_ = std::move(prepared);
  position_ = 0;
  column_ = 0;
  inQuotes_ = false;
}

void MyScan::setTextChars(const char* text) {
  vstring v(text);
  setText(v, false);
}

std::string MyScan::textWithBlanks() const {
  std::string out = text_;
  for (char& c : out) {
    if (c == '\t') c = ' ';
  }
  return out;
}

void MyScan::skipLine() { skipToLineEnd(); }

void MyScan::resetState() {
  parenDepth_ = 0;
  statementStart_ = true;
  setStartCondition(0);
  remembered_ = nullptr;
  clearBuffer();
  setPreviousChar('\n');
  lineNumber_ = 1;
}

// A count on either side of zero is an error. It returns to zero even when an earlier error keeps
// its place, so the next statement starts balanced.
void MyScan::checkParentheses() {
  if (parenDepth_ != 0 && !threadErrorPending()) threadErrorSet(errorcode::kUnmatchedParenthesis);
  parenDepth_ = 0;
}

int MyScan::errorToken() {
  tokenValue_ = TokenValue::ofInteger(currentThreadErrorCode());
  return scan_token::kError;
}

int MyScan::charToken(int c) {
  tokenValue_ = TokenValue::ofInteger(c);
  return c;
}

// Answers 0 and leaves the token value alone when the table lacks the word, so callers can try one
// table after another.
int MyScan::keywordToken(const KeywordRecord* table, std::string_view text) {
  int32_t id = 0;
  const int32_t token = lookupKeyword(table, text, &id);
  if (token != 0) tokenValue_ = TokenValue::ofInteger(id);
  return token;
}

int MyScan::classifyIdentifier(std::string_view text, int context) {
  const std::string name = asciiUpperCopy(trimmedView(text, BlankSet::kSpaceTab));
  int answer = 0;
  if (context == scan_token::kMemberContext) {
    const Page* page = currentPage();
    if (page == nullptr) {
      threadErrorSet(errorcode::kNoWorkfile);
      return errorToken();
    }
    // The name before the member decides which object's tables are asked. If it came from a
    // replacement, braces and program variables are resolved first, because findObject needs the
    // final name.
    if (remembered_ != nullptr) {
      vstring objectName;
      objectName.assignView(remembered_->name);
      if (remembered_->kind == symbol_kind::kReplacementName || remembered_->expandedKind != 0) {
        replaceBraces(objectName, 0);
        currentProgramRunContext().replaceProgramVariables(objectName);
      }
      objectName.upperCaseAll();
      if (const nobject* o = page->findObject(objectName, 0, false); o != nullptr && !threadErrorPending()) {
        vstring word;
        word.assignView(name);
        int32_t id = 0;
        answer = o->lookupMember(word, &id);
        // An @-word the object's tables lack is no member: refused here,
        // with what is meant, rather than left to the grammar.
        if (answer == kMemberMissing && name.starts_with('@') &&
            keywordToken(estimationMemberTable(), name) == 0) {
          o->failNotAMember(word);
          return errorToken();
        }
        if (answer == kMemberMissing) answer = scan_token::kName;
      }
    }
    // Without an object, or when its lookup failed, the error is dropped and the general
    // estimation members decide.
    if (answer == 0 || threadErrorPending()) {
      threadErrorClear();
      answer = keywordToken(estimationMemberTable(), name);
    }
    if (answer == 0) answer = scan_token::kName;
  } else {
    // An expression keyword returns at once with its id as value and gets no symbol, unlike the
    // names below.
    if (const int token = keywordToken(expressionKeywordTable(), name); token != 0) return token;
    answer = keywordToken(estimationMemberTable(), name);
    if (answer == 0) answer = context;
  }
  ProgramSymbol* symbol = currentProgramRunContext().findOrCreateSymbol(name, answer);
  if (threadErrorPending()) return errorToken();
  if (symbol == nullptr) return 0;
  tokenValue_.kind = TokenValue::kSymbol;
  tokenValue_.symbol = symbol;
  // The symbol is created with the full answer, but the grammar sees only 263 to 265 as they are;
  // other answers are delivered as a name.
  return answer >= 263 && answer <= 265 ? answer : scan_token::kName;
}

int MyScan::classifyWord(std::string_view text, int following) {
  const std::string word = asciiUpperCopy(trimmedView(text, BlankSet::kSpaceTab));
  int token;
  if (following == '=') {
    token = classifyIdentifier(word, 0);
    if (token == scan_token::kName) {
      const ProgramSymbol* s = tokenValue_.symbol;
      // A word directly assigned to must already be known, either itself or, for a replacement
      // name, by what it expands to.
      const bool undefined =
          s->kind == symbol_kind::kUndefinedName ||
          (s->kind == symbol_kind::kReplacementName && s->expandedKind == symbol_kind::kUndefinedName);
      if (undefined) {
        vstring subject;
        subject.assignView(word);
        threadErrorSetWithTexts(errorcode::kNotDefinedOrIllegal, subject, vstring());
      }
    }
  } else {
    token = keywordToken(statementKeywordTable(), word);
    if (token != 0) {
      // A keyword may also be a name being assigned to, so the rest of the statement is rebuilt to
      // find out. "SYM (2) = 1" assigns and SYM becomes a name; in "IF (a=1) then" the "=" lies
      // inside parentheses and IF stays a keyword.
      std::string rest = word + " ";
      rest.append(lookAhead());
      // The position can stand one past the length once the line end was delivered, and substr
      // would throw there without the limit.
      rest.append(textWithBlanks().substr(std::min(text_.size(), static_cast<size_t>(position_))));
      // Tabs from the look-ahead must go too, because isAssignmentText answers no at a control
      // character.
      for (char& c : rest) {
        if (c == '\t') c = ' ';
      }
      if (isAssignmentText(rest)) token = classifyIdentifier(word, 0);
    } else {
      token = classifyIdentifier(word, 0);
    }
  }
  if (threadErrorPending()) {
    tokenValue_ = TokenValue::ofInteger(currentThreadErrorCode());
    return scan_token::kError;
  }
  return token;
}

int MyScan::makeStringLiteral(std::string_view text, bool trim, bool doubleQuotes) {
  if (trim) text = trimmedView(text, BlankSet::kSpaceTab);
  // The text is part of the symbol's name, so equal literals ask for the same symbol. With an
  // embedded quote, a and b give SLITERAL*a"b*, or two quotes when doubleQuotes is set.
  std::string name = "SLITERAL*";
  for (char c : text) {
    if (c == kEmbeddedQuote) {
      name.append(doubleQuotes ? "\"\"" : "\"");
    } else {
      name.push_back(c);
    }
  }
  name.push_back('*');
  ProgramSymbol* symbol = currentProgramRunContext().findOrCreateSymbol(name, scan_token::kStringLiteral);
  if (threadErrorPending() || symbol == nullptr) return errorToken();
  tokenValue_.kind = TokenValue::kSymbol;
  tokenValue_.symbol = symbol;
  return symbol->kind;
}

int MyScan::stringAtLineEnd(std::string_view text) {
  makeStringLiteral(text, false, false);
  // The error is set before checkParentheses, so an open parenthesis cannot replace it. The line
  // end is pushed back so that the statement still ends.
  if (!threadErrorPending()) threadErrorSet(errorcode::kUnmatchedQuotes);
  checkParentheses();
  pushBack('\n');
  return errorToken();
}

MyScan::ActionResult MyScan::runAction(int action, std::string_view text, int& token) {
  using enum ActionResult;
  switch (action) {
    case 0:
    case 1: skipToLineEnd(); return kDiscard;
    case 2:
    case 3:
      remembered_ = nullptr;
      setStartCondition(0);
      [[fallthrough]];
    case 4:
      statementStart_ = true;
      checkParentheses();
      token = scan_token::kEndOfStatement;
      tokenValue_ = TokenValue::ofInteger(token);
      return kToken;
    case 5:
      setStartCondition(0);
      // The match ends with the closing quote or with the line end; either way the last character
      // is not part of the literal.
      if (!text.empty() && text.back() == '\n') {
        token = stringAtLineEnd(text.substr(0, text.size() - 1));
      } else {
        token = makeStringLiteral(text.substr(0, text.size() - 1), false, false);
      }
      return kToken;
    case 6: setStartCondition(2); return kDiscard;
    case 7:
      setStartCondition(4);
      token = keyword_token::kFor;
      tokenValue_ = TokenValue::ofInteger(token);
      return kToken;
    case 8:
      setStartCondition(8);
      token = makeStringLiteral(text, true, false);
      return kToken;
    case 9:
      setStartCondition(0);
      token = makeStringLiteral(text, true, true);
      return kToken;
    // Only counts: no token is set here, and checkParentheses judges the total at the end of the
    // statement.
    case 10: ++parenDepth_; return kFallThrough;
    case 11: --parenDepth_; return kFallThrough;
    case 12:
      statementStart_ = false;
      token = scan_token::kStatementEquals;
      tokenValue_ = TokenValue::ofInteger(token);
      return kToken;
    case 13:
    case 14:
    case 15:
    case 16:
    case 17:
    case 18:
    case 19: {
      // The order follows the action numbers: action 15 takes entry 2, kLessEqual. Actions 18 and
      // 19 are two spellings of one token.
      static constexpr int kTokens[] = {
          scan_token::kGreaterEqual, scan_token::kGreater,  scan_token::kLessEqual, scan_token::kLess,
          scan_token::kEqualEqual,   scan_token::kNotEqual, scan_token::kNotEqual};
      token = kTokens[action - 13];
      tokenValue_ = TokenValue::ofInteger(token);
      return kToken;
    }
    case 20:
      token = scan_token::kNumber;
      tokenValue_.kind = TokenValue::kDouble;
      tokenValue_.number = NA;
      return kToken;
    case 21:
    case 22:
    case 23:
    case 24:
    case 25:
    case 26:
      // Actions 21 to 23 classify the word as the target of "=", 24 to 26 try the statement
      // keywords first.
      token = classifyWord(text, action <= 23 ? '=' : ' ');
      if (token == scan_token::kError) skipToLineEnd();
      return kToken;
    case 27: token = charToken('.'); return kToken;
    case 28:
    case 29:
      setStartCondition(0);
      token = classifyIdentifier(text, scan_token::kMemberContext);
      // The object name serves one member only; it is dropped after classifyIdentifier has used
      // it.
      remembered_ = nullptr;
      return kToken;
    case 30:
    case 31:
    case 32:
    case 33:
      setStartCondition(6);
      token = classifyIdentifier(text, 0);
      // A keyword leaves an integer in the token value, so the symbol pointer is taken only when
      // the value is a symbol.
      if (!threadErrorPending() && tokenValue_.kind == TokenValue::kSymbol) remembered_ = tokenValue_.symbol;
      return kToken;
    case 34:
    case 35:
    case 36:
    case 37: token = classifyIdentifier(text, 0); return kToken;
    case 38:
      token = scan_token::kNumber;
      tokenValue_.kind = TokenValue::kDouble;
      // The copy supplies the terminating NUL that a string_view does not promise.
      tokenValue_.number = scanCNumber(std::string(text).c_str());
      return kToken;
    case 39: token = charToken(static_cast<unsigned char>(text[0])); return kToken;
    case 40:
      statementStart_ = false;
      token = charToken('=');
      return kToken;
    case 41: return kDiscard;
    default:
      // Comes before errorToken, which reads the code of the pending error.
      reportError("Syntax error");
      token = errorToken();
      return kToken;
  }
}

}  // namespace tamrix
