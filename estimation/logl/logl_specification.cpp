/*
 * Turns the text lines of a likelihood object into a LoglSpecification and refuses text that
 * breaks its rules. parseLoglSpecification strips the comment from each line, sends lines starting
 * with @ through the statement branches and the rest through the assignment branch, and checks
 * references between lines only after the whole text is read. Series and coefficient names are
 * stored in upper case, so later comparisons are plain equality. The first problem ends the
 * reading with an error, and the output may then be partly filled. Nothing is kept between calls.
 */
#include "estimation/logl/logl_specification.h"

#include <cctype>
#include <cstdlib>

#include "runtime/number_scan.h"
#include "runtime/text/text_helpers.h"
#include "runtime/text/word_list.h"
#include "runtime/thread_error.h"

namespace tamrix {
namespace {

bool invalid(const std::string& detail) { return invalidSpecification(detail); }

bool isPlainName(const std::string& s) { return isPlainSpecificationName(s); }

// The position of the assignment's "=": the first one outside quotes and
// brackets that is no part of "<=", ">=" or "<>".
size_t assignmentPosition(const std::string& line) {
  bool quoted = false;
  int32_t depth = 0;
  for (size_t i = 0; i < line.size(); ++i) {
    const char c = line[i];
    if (c == '"') quoted = !quoted;
    if (quoted) continue;
    if (c == '(') ++depth;
    if (c == ')') --depth;
    // Only a "=" at bracket depth zero counts: in "F(A=1) = 2" the one at position 3 is passed
    // over and 7 is returned. The name check on the left side then rejects "F(A=1)".
    if (c == '=' && depth == 0) {
      const char before = i > 0 ? line[i - 1] : ' ';
      // The "=" of "!=" is skipped as well. "X >= 2" holds no other "=", so it yields npos and is
      // reported as no assignment.
      if (before == '<' || before == '>' || before == '!') continue;
      return i;
    }
  }
  return std::string::npos;
}

bool readNumber(const std::string& text, double& value) { return readSpecificationNumber(text, value); }

}  // namespace

// The cast matters: std::isalpha is undefined for a negative value other than EOF, which a plain
// char above 127 can become.
bool isSpecificationNameStart(char c) { return std::isalpha(static_cast<unsigned char>(c)) || c == '_'; }
bool isSpecificationNameChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

bool isPlainSpecificationName(const std::string& s) {
  if (s.empty() || !isSpecificationNameStart(s[0])) return false;
  for (const char c : s)
    if (!isSpecificationNameChar(c)) return false;
  return true;
}

bool readSpecificationNumber(const std::string& text, double& value) {
  if (text.empty()) return false;
  const char* end = nullptr;
  value = scanCNumber(text.c_str(), &end);
  // The number must use up the whole text, so "0.1x" fails because scanning stops at the x. The
  // value is written even when the result is false; callers must test the result first.
  return end != nullptr && *end == '\0';
}

// Only the argument is upper-cased here; the stored targets must already be upper case, as the
// parser makes them.
int32_t LoglSpecification::assignmentOf(const std::string& series) const {
  const std::string wanted = asciiUpperCopy(series);
  for (size_t i = 0; i < assignments.size(); ++i)
    if (assignments[i].target == wanted) return static_cast<int32_t>(i);
  return -1;
}

std::string loglLineWithoutComment(const std::string& line) {
  bool quoted = false;
  size_t end = line.size();
  for (size_t i = 0; i < line.size(); ++i) {
    if (line[i] == '"') quoted = !quoted;
    // An apostrophe inside quotes is text: from Y = "it's" ' note the part up to the second quote
    // mark is kept.
    if (line[i] == '\'' && !quoted) {
      end = i;
      break;
    }
  }
  // The view points into the temporary made by substr, which lives only to the end of this
  // statement, so the copy into a string has to happen here.
  return std::string(trimmedView(line.substr(0, end), BlankSet::kSpaceTabLine));
}

bool readsSeriesNow(const std::string& expression, const std::string& name) {
  const std::string text = asciiUpperCopy(expression);
  const std::string wanted = asciiUpperCopy(name);
  bool quoted = false;
  size_t i = 0;
  while (i < text.size()) {
    const char c = text[i];
    if (c == '"') {
      quoted = !quoted;
      ++i;
      continue;
    }
    // A word can start only where the character before it is neither a name character nor "@".
    // This keeps the E of 1E5 and the function name in @X from being taken for series names.
    if (quoted || !isSpecificationNameStart(c) || (i > 0 && (isSpecificationNameChar(text[i - 1]) || text[i - 1] == '@'))) {
      ++i;
      continue;
    }
    size_t end = i;
    while (end < text.size() && isSpecificationNameChar(text[end])) ++end;
    // The length test demands the whole word; compare looks at the text from i to end against the
    // full wanted name.
    if (text.compare(i, end - i, wanted) == 0 && end - i == wanted.size()) {
      size_t next = end;
      while (next < text.size() && text[next] == ' ') ++next;
      // Blanks before the bracket are allowed, so "X (-1)" counts as a lag just like "X(-1)". The
      // scan goes on after it, so "X(-1) + X" still returns true for the second X.
      if (next >= text.size() || text[next] != '(') return true;
    }
    i = end;
  }
  return false;
}

bool parseLoglSpecification(const std::vector<std::string>& lines, LoglSpecification& out) {
  // Cleared before the check for a pending error, so a caller does not keep an earlier
  // specification after a failure.
  out = LoglSpecification();
  if (threadErrorPending()) return false;
  bool byObservationGiven = false;
  for (const std::string& raw : lines) {
    const std::string line = loglLineWithoutComment(raw);
    if (line.empty()) continue;
    if (line[0] == '@') {
      std::vector<std::string> words = whitespaceWords(line);
      const std::string word = asciiUpperCopy(words.front());
      // From here on words holds the arguments alone, which is what the counts below rely on.
      words.erase(words.begin());
      for (std::string& w : words) w = asciiUpperCopy(w);
      if (word == "@LOGL") {
        if (words.size() != 1 || !isPlainName(words[0])) return invalid("@LOGL needs one series name");
        if (!out.loglSeries.empty()) return invalid("more than one @LOGL statement");
        out.loglSeries = words[0];
      } else if (word == "@PARAM") {
        // Words are split at blanks, so a coefficient must be written without any: "@PARAM C (1)
        // 0.1" gives three words and is refused, while "@PARAM C(1) 0.1" gives one pair.
        if (words.empty() || words.size() % 2 != 0)
          return invalid("@PARAM needs pairs of a coefficient and a value");
        for (size_t i = 0; i < words.size(); i += 2) {
          LoglStartValue start;
          start.coefficient = words[i];
          if (!readNumber(words[i + 1], start.value))
            return invalid("@PARAM value " + words[i + 1] + " is not a number");
          out.startValues.push_back(start);
        }
      } else if (word == "@DERIV") {
        if (words.empty() || words.size() % 2 != 0)
          return invalid("@DERIV needs pairs of a coefficient and a series");
        // Whether the series is assigned is not tested yet, since its assignment may stand further
        // down; the loops after the reading do that.
        for (size_t i = 0; i < words.size(); i += 2) out.derivatives.push_back({words[i], words[i + 1]});
      } else if (word == "@TEMP") {
        if (words.empty()) return invalid("@TEMP needs series names");
        for (const std::string& w : words) {
          if (!isPlainName(w)) return invalid("@TEMP name " + w + " is not a series name");
          out.temporaries.push_back(w);
        }
      } else if (word == "@BYEQN" || word == "@BYOBS") {
        if (!words.empty()) return invalid(word + " takes no arguments");
        if (word == "@BYEQN") out.byEquation = true;
        else byObservationGiven = true;
      } else {
        return invalid("unknown statement " + word);
      }
      continue;
    }
    const size_t at = assignmentPosition(line);
    if (at == std::string::npos) return invalid("not an assignment: " + line);
    LoglAssignment a;
    a.target = asciiUpperCopy(std::string(trimmedView(line.substr(0, at), BlankSet::kSpaceTab)));
    a.expression = std::string(trimmedView(line.substr(at + 1), BlankSet::kSpaceTab));
    a.text = line;
    if (!isPlainName(a.target)) return invalid("the left side of " + line + " is not a series name");
    if (a.expression.empty()) return invalid("nothing to the right of = in " + line);
    // Tested before the push, otherwise the line would find itself and be taken for a duplicate.
    if (out.assignmentOf(a.target) >= 0) return invalid(a.target + " is assigned twice");
    out.assignments.push_back(std::move(a));
  }
  // By observation is the default, so @BYOBS leaves no trace in the output; its flag serves only
  // to detect the conflict, whichever statement came first.
  if (byObservationGiven && out.byEquation) return invalid("both @BYEQN and @BYOBS given");
  if (out.loglSeries.empty()) return invalid("@LOGL statement missing");
  if (out.assignmentOf(out.loglSeries) < 0)
    return invalid("no line assigns the @LOGL series " + out.loglSeries);
  for (const LoglDerivative& d : out.derivatives) {
    if (out.assignmentOf(d.series) < 0)
      return invalid("no line assigns the @DERIV series " + d.series + " of " + d.coefficient);
  }
  for (const std::string& t : out.temporaries) {
    if (out.assignmentOf(t) < 0) return invalid("no line assigns the @TEMP series " + t);
  }
  // By observation the lines run in their written order within each observation. "A = B + 1"
  // followed by "B = 2" is refused at i = 0, j = 1, while "A = B(-1) + 1" passes because it reads
  // an earlier value.
  if (!out.byEquation) {
    for (size_t i = 0; i < out.assignments.size(); ++i) {
      for (size_t j = i + 1; j < out.assignments.size(); ++j) {
        if (readsSeriesNow(out.assignments[i].expression, out.assignments[j].target))
          return invalid(out.assignments[i].target + " reads " + out.assignments[j].target +
                         " of the same observation before it is assigned");
      }
    }
  }
  return true;
}

}  // namespace tamrix
