/*
 * Reads the text of a state-space object into a SspaceSpecification and offers the text
 * substitution used on its expressions. parseSspaceSpecification takes the lines one by one, sends
 * equations to readEquation and error variances to readErrorVariance, and stops at the first bad
 * line with the error pending. Checks that involve several lines come after the loop, so the lines
 * may stand in any order. findNames and replaceOccurrences form a pair: the first gives positions
 * in an expression, the second needs those positions with the same, unchanged expression.
 */
#include "estimation/sspace/sspace_specification.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

#include "lang/rpn/spec_statement.h"
#include "runtime/text/text_helpers.h"
#include "runtime/text/vstring.h"
#include "runtime/text/word_list.h"
#include "runtime/thread_error.h"

namespace tamrix {
namespace {

bool isNameStart(char c) { return isSpecificationNameStart(c); }
bool isNameChar(char c) { return isSpecificationNameChar(c); }
bool isPlainName(const std::string& s) { return isPlainSpecificationName(s); }

// Returns an owned string, because several callers pass a temporary that a view would outlive.
std::string trim(std::string_view s) { return std::string(trimmedView(s, BlankSet::kSpaceTabLine)); }

// The items of a bracketed term split at its top-level commas.
std::vector<std::string> topLevelItems(const std::string& text) {
  // Brackets and double quotes hide commas: "f(a, b), c" gives the two items "f(a, b)" and "c".
  // Empty text gives one empty item, not an empty list, and readEquation relies on that.
  std::vector<std::string> items;
  int32_t depth = 0;
  bool quoted = false;
  size_t start = 0;
  for (size_t i = 0; i <= text.size(); ++i) {
    // A comma is imagined after the last character, so the final item is pushed by the same branch
    // as the others.
    const char c = i < text.size() ? text[i] : ',';
    if (c == '"') quoted = !quoted;
    if (quoted) continue;
    if (c == '(') ++depth;
    if (c == ')') --depth;
    if (c == ',' && depth <= 0) {
      items.push_back(trim(std::string_view(text).substr(start, i - start)));
      start = i + 1;
    }
  }
  return items;
}

// Splits one equation into left side, right side and bracketed term, then reads VAR and ENAME from
// the bracket. A signal and a state differ only in what may stand on the left and in the error
// texts.
bool readEquation(const std::string& keyword, const std::string& rest, bool signal, SspaceEquation& out) {
  out.line = keyword + " " + rest;
  SpecStatementParts parts;
  if (!splitSpecStatement(vstring(rest.c_str()), parts)) return false;
  if (!parts.rest.isEmpty())
    return invalidSpecification(keyword + " " + rest + ": \"@\" has no meaning in a state-space line");
  if (!parts.hasEquals || parts.left.isEmpty()) {
    return invalidSpecification(signal ? "the signal " + rest + " has no dependent series"
                                       : "the state equation " + rest + " names no state on its left");
  }
  if (parts.right.isEmpty()) return invalidSpecification(keyword + " " + rest + " has nothing on its right");
  // A signal's left side can be an expression such as log(y) and keeps its case. A state's left
  // side is a name that is compared with others later, so it is stored in upper case.
  out.left = signal ? std::string(parts.left.view()) : asciiUpperCopy(parts.left.view());
  out.right = std::string(parts.right.view());
  if (!signal && !isPlainName(out.left))
    return invalidSpecification("the state equation " + rest + " names no state on its left");
  for (const std::string& item : topLevelItems(std::string(parts.bracket.view()))) {
    // An equation without a bracket arrives here as one empty item and is complete. An empty item
    // inside a written bracket, as in [VAR = 1, ], goes on to the error below.
    if (item.empty() && parts.bracket.isEmpty()) break;
    // Only the first "=" separates key and value, so the value may itself contain a comparison.
    const size_t eq = item.find('=');
    const std::string key =
        eq == std::string::npos ? asciiUpperCopy(item) : asciiUpperCopy(trim(item.substr(0, eq)));
    const std::string value = eq == std::string::npos ? std::string() : trim(item.substr(eq + 1));
    if (key == "VAR" && !value.empty()) {
      out.variance = value;
    } else if (key == "ENAME" && isPlainName(value)) {
      out.error = asciiUpperCopy(value);
    } else {
      return invalidSpecification("the bracketed term [" + std::string(parts.bracket.view()) + "] of " +
                                  rest + " holds no VAR = or ENAME = item");
    }
  }
  return true;
}

// "VAR(e1) = expr" or "COV(e1, e2) = expr".
bool readErrorVariance(const std::string& rest, SspaceErrorVariance& out) {
  // For "VAR(e1) = c(1)" the brackets are at 3 and 6 and the equals sign at 8, which gives the
  // kind VAR, the name e1 and the expression c(1).
  const std::string text = trim(rest);
  const size_t open = text.find('(');
  const size_t close = text.find(')');
  // The search starts at the closing bracket, so an equals sign inside the brackets is not taken
  // for the one that starts the expression.
  const size_t eq = text.find('=', close == std::string::npos ? 0 : close);
  const std::string bad = "@EVAR " + rest + " is neither VAR(e) = expression nor COV(e1, e2) = expression";
  if (open == std::string::npos || close == std::string::npos || close < open || eq == std::string::npos)
    return invalidSpecification(bad);
  const std::string kind = asciiUpperCopy(trim(text.substr(0, open)));
  const std::vector<std::string> names = topLevelItems(text.substr(open + 1, close - open - 1));
  out.expression = trim(text.substr(eq + 1));
  // Nothing but blanks may stand between the closing bracket and the equals sign: "VAR(e1) x = 2"
  // is refused.
  if (!trim(text.substr(close + 1, eq - close - 1)).empty() || out.expression.empty())
    return invalidSpecification(bad);
  if (kind == "VAR" && names.size() == 1 && isPlainName(names[0])) {
    // Equal names are what marks the entry as a variance. That is why a COV naming one error twice
    // is refused below.
    out.first = out.second = asciiUpperCopy(names[0]);
    return true;
  }
  if (kind == "COV" && names.size() == 2 && isPlainName(names[0]) && isPlainName(names[1])) {
    out.first = asciiUpperCopy(names[0]);
    out.second = asciiUpperCopy(names[1]);
    // Compared after conversion to upper case, so COV(e1, E1) is refused as well.
    if (out.first == out.second)
      return invalidSpecification("@EVAR " + rest + ": a covariance names two errors");
    return true;
  }
  return invalidSpecification(bad);
}


}  // namespace

// Keeps the order of the @STATE lines, so name i belongs to states[i].
std::vector<std::string> SspaceSpecification::stateNames() const {
  std::vector<std::string> names;
  for (const SspaceEquation& s : states) names.push_back(s.left);
  return names;
}

bool parseSspaceSpecification(const std::vector<std::string>& lines, SspaceSpecification& out) {
  // Clears what an earlier reading left. After a false return, out holds only the lines read
  // before the bad one.
  out = SspaceSpecification{};
  for (const std::string& raw : lines) {
    const std::string line = loglLineWithoutComment(raw);
    if (line.empty()) continue;
    // The keyword runs to the first white space. The cast matters because std::isspace is
    // undefined for a negative char, which a byte above 127 can be.
    size_t cut = 0;
    while (cut < line.size() && !std::isspace(static_cast<unsigned char>(line[cut]))) ++cut;
    const std::string keyword = asciiUpperCopy(line.substr(0, cut));
    const std::string rest = trim(line.substr(cut));
    if (keyword == "@SIGNAL" || keyword == "@STATE") {
      SspaceEquation e;
      if (!readEquation(keyword, rest, keyword == "@SIGNAL", e)) return false;
      (keyword == "@SIGNAL" ? out.signals : out.states).push_back(std::move(e));
    } else if (keyword == "@ENAME") {
      // One line may declare several errors, and further @ENAME lines add to the list.
      for (const std::string& w : whitespaceWords(rest)) {
        if (!isPlainName(w)) return invalidSpecification("@ENAME " + rest + ": " + w + " is not a name");
        out.errorNames.push_back(asciiUpperCopy(w));
      }
      if (rest.empty()) return invalidSpecification("@ENAME names no error");
    } else if (keyword == "@EVAR") {
      SspaceErrorVariance v;
      if (!readErrorVariance(rest, v)) return false;
      out.errorVariances.push_back(std::move(v));
    } else if (keyword == "@MPRIOR" || keyword == "@VPRIOR") {
      // Exactly one plain name is accepted. A second line with the same keyword replaces the
      // first.
      const std::vector<std::string> words = whitespaceWords(rest);
      if (words.size() != 1 || !isPlainName(words[0]))
        return invalidSpecification(keyword + " names no vector or matrix");
      (keyword == "@MPRIOR" ? out.meanPrior : out.variancePrior) = asciiUpperCopy(words[0]);
    } else if (keyword == "@PARAM") {
      const std::vector<std::string> words = whitespaceWords(rest);
      // Words are taken two at a time: "c(1) 0.1 c(2) 0.5" gives two start values. A coefficient
      // must be written without blanks, since a blank inside it would shift the pairs.
      if (words.empty() || words.size() % 2 != 0)
        return invalidSpecification("@PARAM wants pairs of a coefficient and a value");
      for (size_t i = 0; i < words.size(); i += 2) {
        LoglStartValue s;
        s.coefficient = asciiUpperCopy(words[i]);
        if (!readSpecificationNumber(words[i + 1], s.value))
          return invalidSpecification("@PARAM: " + words[i + 1] + " is not a number");
        out.startValues.push_back(s);
      }
    } else {
      return invalidSpecification(
          "\"" + line +
          "\" is no state-space line (@SIGNAL, @STATE, @ENAME, @EVAR, @MPRIOR, @VPRIOR, @PARAM)");
    }
  }
  if (out.signals.empty()) return invalidSpecification("no @SIGNAL line");
  if (out.states.empty()) return invalidSpecification("no @STATE line");
  // The names are already in upper case, so two lines for sv1 and SV1 count as the same state.
  const std::vector<std::string> names = out.stateNames();
  for (size_t i = 0; i < names.size(); ++i)
    if (std::find(names.begin(), names.begin() + static_cast<ptrdiff_t>(i), names[i]) != names.begin() + static_cast<ptrdiff_t>(i))
      return invalidSpecification("the state " + names[i] + " has two @STATE lines");
  return true;
}

// One pass from left to right. The occurrences come out in ascending order and do not overlap,
// which replaceOccurrences depends on. The names must be given in upper case, as the text is
// converted before the comparison.
std::vector<NameOccurrence> findNames(const std::string& expression, const std::vector<std::string>& names) {
  std::vector<NameOccurrence> found;
  // Changing the case of ASCII letters keeps the length, so positions in this copy also hold in
  // the expression.
  const std::string text = asciiUpperCopy(expression);
  bool quoted = false;
  size_t i = 0;
  while (i < text.size()) {
    const char c = text[i];
    if (c == '"') {
      quoted = !quoted;
      ++i;
      continue;
    }
    if (quoted || !isNameStart(c)) {
      ++i;
      continue;
    }
    // The whole word is consumed before any test, so SV1 is not found inside SV10.
    const size_t start = i;
    while (i < text.size() && isNameChar(text[i])) ++i;
    // The last test covers a word that directly follows a digit: in the number 2E1, the E1 is not
    // taken for an error of that name.
    const char before = start > 0 ? text[start - 1] : ' ';
    if (before == '@' || before == '.' || before == '!' || before == '%' || before == '}' || isNameChar(before))
      continue;
    const std::string word = text.substr(start, i - start);
    if (std::find(names.begin(), names.end(), word) == names.end()) continue;
    NameOccurrence o;
    o.begin = start;
    o.name = word;
    // Looks ahead with a separate index. If no bracket follows, the occurrence ends at the word
    // and the blanks after it stay in the expression.
    size_t j = i;
    while (j < text.size() && (text[j] == ' ' || text[j] == '\t')) ++j;
    if (j < text.size() && text[j] == '(') {
      // Counts depth to find the matching bracket. In "c(2)*SV1(-1)" the name SV1 begins at 5, its
      // argument is "-1" and the occurrence ends at 12.
      int32_t depth = 0;
      size_t k = j;
      for (; k < text.size(); ++k) {
        if (text[k] == '(') ++depth;
        if (text[k] == ')' && --depth == 0) break;
      }
      // If the bracket is never closed, the name is recorded without an argument and ends at the
      // word.
      if (k < text.size()) {
        o.hasArgument = true;
        o.argument = trim(std::string_view(text).substr(j + 1, k - j - 1));
        // Continues after the argument, so names inside it are not reported separately; they
        // remain part of the argument text.
        i = k + 1;
      }
    }
    o.end = i;
    found.push_back(o);
  }
  return found;
}

// Copies the text between occurrences unchanged. There must be a replacement for each occurrence,
// in the same order. Replacing 5 to 12 of "c(2)*SV1(-1)" by "0" gives "c(2)*0". No brackets are
// added, so a sum given as a replacement must bring its own.
std::string replaceOccurrences(const std::string& expression, const std::vector<NameOccurrence>& at,
                               const std::vector<std::string>& replacements) {
  std::string out;
  size_t from = 0;
  for (size_t i = 0; i < at.size(); ++i) {
    out += expression.substr(from, at[i].begin - from);
    out += replacements[i];
    from = at[i].end;
  }
  out += expression.substr(from);
  return out;
}

}  // namespace tamrix
