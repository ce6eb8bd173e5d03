#include "lang/rpn/spec_statement.h"

#include <string>
#include <string_view>

#include "runtime/error_codes.h"
#include "runtime/text/text_helpers.h"
#include "runtime/thread_error.h"

namespace tamrix {
namespace {

// A statement may end with its line break, which goes with the trailing
// blanks; in front only blanks and tabs are cut.
std::string_view trimmedStatement(std::string_view s) {
  return trimmedView(trimmedRightView(s, BlankSet::kSpaceTabLine), BlankSet::kSpaceTab);
}

bool isComparisonNeighbour(char c) { return c == '<' || c == '>' || c == '=' || c == '!'; }

// Positions in the statement at round-bracket depth 0 and outside quotes;
// square brackets are tracked apart. Answers false on unbalanced [ ].
struct Scan {
  size_t at = std::string_view::npos;       // the "@ " split
  size_t equals = std::string_view::npos;   // the top-level "="
  size_t open = std::string_view::npos;     // the first top-level "["
  size_t close = std::string_view::npos;    // its matching "]"
  int32_t squareTerms = 0;                  // top-level [ ] terms
  bool balanced = true;
};

Scan scan(std::string_view s) {
  Scan out;
  int32_t round = 0;
  int32_t square = 0;
  bool quoted = false;
  for (size_t i = 0; i < s.size(); ++i) {
    const char c = s[i];
    if (c == '"') quoted = !quoted;
    if (quoted || c == '"') continue;
    if (c == '(') {
      ++round;
    } else if (c == ')') {
      if (round > 0) --round;
    } else if (c == '[') {
      if (square == 0 && round == 0) {
        ++out.squareTerms;
        if (out.open == std::string_view::npos) out.open = i;
      }
      ++square;
    } else if (c == ']') {
      if (square == 0) {
        out.balanced = false;
        return out;
      }
      if (--square == 0 && round == 0 && out.close == std::string_view::npos) out.close = i;
    } else if (round == 0 && square == 0) {
      if (c == '@' && i + 1 < s.size() && s[i + 1] == ' ' && out.at == std::string_view::npos) {
        out.at = i;
        // The rest is not part of the statement's brackets.
        break;
      }
      if (c == '=' && out.equals == std::string_view::npos && (i == 0 || !isComparisonNeighbour(s[i - 1])) &&
          (i + 1 == s.size() || s[i + 1] != '=')) {
        out.equals = i;
      }
    }
  }
  if (square != 0) out.balanced = false;
  return out;
}

}  // namespace

bool splitSpecStatement(const vstring& text, SpecStatementParts& parts) {
  parts = SpecStatementParts{};
  const std::string_view all = text.view();
  const Scan s = scan(all);
  if (!s.balanced) {
    threadErrorSetWithTexts(errorcode::kUnmatchedBrackets, "", text);
    return false;
  }
  std::string_view statement = all;
  if (s.at != std::string_view::npos) {
    parts.rest.assignView(trimmedStatement(all.substr(s.at + 1)));
    statement = all.substr(0, s.at);
  }
  std::string_view left = statement;
  std::string_view right;
  if (s.equals != std::string_view::npos) {
    parts.hasEquals = true;
    left = statement.substr(0, s.equals);
    right = statement.substr(s.equals + 1);
  }
  if (s.open != std::string_view::npos) {
    // The term must be the last thing on the right, after a "+", and alone.
    const bool onRight = parts.hasEquals && s.open > s.equals;
    const bool last = trimmedStatement(statement.substr(s.close + 1)).empty();
    const size_t rightStart = parts.hasEquals ? s.equals + 1 : 0;
    const std::string_view before = trimmedStatement(statement.substr(rightStart, s.open - rightStart));
    if (!onRight || !last || s.squareTerms != 1 || before.size() < 2 || before.back() != '+') {
      threadErrorSetWithTexts(702, "", text);
      return false;
    }
    parts.bracket.assignView(trimmedStatement(statement.substr(s.open + 1, s.close - s.open - 1)));
    right = trimmedStatement(before.substr(0, before.size() - 1));
  }
  parts.left.assignView(trimmedStatement(left));
  parts.right.assignView(trimmedStatement(right));
  return true;
}

}  // namespace tamrix
