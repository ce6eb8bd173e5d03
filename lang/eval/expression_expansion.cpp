/*
 * Rewrites expression texts so that they stand on their own: values take the place of names,
 * formulas that of the series they define, and a lag is added to series references. An Expander
 * walks one text from left to right and starts further Expanders for the two sides of a blank
 * line, for formulas and for the arguments of whole-sample functions. They share one list of the
 * objects being expanded, which stops circular definitions. Formulas come from a table that
 * setDefiningFormula must have filled before an expansion asks. Errors travel as the thread's
 * pending error.
 */
#include "lang/eval/expression_expansion.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdio>
#include <map>
#include <vector>

#include "data/matrix/base_matrix.h"
#include "data/scalar/scalar.h"
#include "objects/nobject.h"
#include "objects/page.h"
#include "runtime/error_codes.h"
#include "runtime/missing_value.h"
#include "runtime/number_format.h"
#include "runtime/text/command.h"
#include "runtime/text/text_helpers.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"
#include "sets/lists/var_list.h"

namespace tamrix {
namespace {

// Built on first use. The key is the object's address, so an entry has to be cleared before its
// object goes away, or a later object at the same address would be given the old formula.
std::map<const nobject*, std::string>& formulas() {
  static std::map<const nobject*, std::string> table;
  return table;
}

bool isOperatorChar(char c) { return std::string_view(" ()*+,-/<=>^").find(c) != std::string_view::npos; }

std::string_view trimLeadingControls(std::string_view s) {
  size_t p = 0;
  while (p < s.size() && static_cast<unsigned char>(s[p]) <= 32) ++p;
  return s.substr(p);
}

bool inList(std::string_view word, std::initializer_list<std::string_view> list) {
  return std::find(list.begin(), list.end(), word) != list.end();
}

// A whole number written as such (an optional sign, digits, blanks around);
// the empty text is 0.
bool constantInteger(std::string_view text, int64_t& value) {
  const std::string t = trimmedText(text, BlankSet::kSpace);
  if (t.empty()) {
    // A missing argument means lag 0, so "x" and "x()" read alike; callers that need an index test
    // for the empty text themselves.
    value = 0;
    return true;
  }
  size_t p = (t[0] == '+' || t[0] == '-') ? 1 : 0;
  if (p >= t.size()) return false;
  int64_t v = 0;
  const auto r = std::from_chars(t.data() + p, t.data() + t.size(), v);
  // The digits must reach the end of the text, so "2.5" is refused, as is a number too large for
  // 64 bits.
  if (r.ec != std::errc() || r.ptr != t.data() + t.size()) return false;
  value = t[0] == '-' ? -v : v;
  return true;
}

void appendInteger(std::string& out, int64_t v) { out += std::to_string(v); }

// The parenthesised group at `p` (blanks before it skipped): its inside, and
// `p` moved behind it. False when no "(" follows.
bool readGroup(std::string_view text, size_t& p, std::string& inside) {
  // `p` moves only once the closing parenthesis is found, so a failed call leaves the caller's
  // position alone. For " (a(1),b)+c" the depth runs 1, 2, 1, 0 and the inside is "a(1),b".
  size_t q = p;
  while (q < text.size() && text[q] == ' ') ++q;
  if (q >= text.size() || text[q] != '(') return false;
  int depth = 0;
  bool quoted = false;
  for (size_t i = q; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '"') quoted = !quoted;
    if (quoted) continue;
    if (c == '(') ++depth;
    if (c == ')' && --depth == 0) {
      inside = std::string(text.substr(q + 1, i - q - 1));
      p = i + 1;
      return true;
    }
  }
  return false;
}

// At most two arguments split at the top-level comma.
std::array<std::string, 2> splitTwo(std::string_view group) {
  int depth = 0;
  bool quoted = false;
  for (size_t i = 0; i < group.size(); ++i) {
    const char c = group[i];
    if (c == '"') quoted = !quoted;
    if (quoted) continue;
    if (c == '(') ++depth;
    if (c == ')') --depth;
    // Only the first comma outside parentheses and quotes splits: "1,f(2,3)" gives "1" and
    // "f(2,3)".
    if (c == ',' && depth == 0)
      return {trimmedText(group.substr(0, i), BlankSet::kSpace),
              trimmedText(group.substr(i + 1), BlankSet::kSpace)};
  }
  return {trimmedText(group, BlankSet::kSpace), std::string()};
}

// True for a name alone or with one argument group that ends the text: "x" and "log(x)" pass;
// "a+b", "-x" and "f(x)*2" do not.
bool isSingleToken(std::string_view x) {
  const std::string t = trimmedText(x, BlankSet::kSpace);
  size_t p = 0;
  while (p < t.size() && !isOperatorChar(t[p])) ++p;
  if (p == 0) return false;
  if (p == t.size()) return true;
  if (t[p] != '(') return false;
  size_t q = p;
  std::string inside;
  return readGroup(t, q, inside) && q == t.size();
}

class Expander {
 public:
  Expander(int32_t lag, bool defs, bool coefs, bool nonSeries, bool unknownAsSeries,
           std::vector<const nobject*>& visiting)
      : lag_(lag),
        defs_(defs),
        coefs_(coefs),
        nonSeries_(nonSeries),
        unknown_(unknownAsSeries),
        visiting_(visiting) {}

  bool run(std::string_view text, std::string& out);

 private:
  // False only when the object has no formula; nothing was written then and the caller writes the
  // name itself. True covers a circular reference and errors inside the formula, so callers test
  // the pending error next.
  bool expandFormula(const nobject* o, const std::string& name, int64_t lag, std::string_view rest,
                     std::string& out, bool unknownAsSeries);

  int32_t lag_;
  // In order: replace series by their formulas, replace elements of type 43, replace scalars and
  // the other non-series objects, and take names the page does not know for series.
  bool defs_, coefs_, nonSeries_, unknown_;
  // The objects whose formulas are open at this moment, outermost first; the list belongs to
  // expandExpression, which outlives every pass.
  std::vector<const nobject*>& visiting_;
  bool changed_ = false;
};

bool Expander::expandFormula(const nobject* o, const std::string& name, int64_t lag, std::string_view rest,
                             std::string& out, bool unknownAsSeries) {
  std::string formula;
  if (!definingFormula(o, formula)) return false;
  // Closed formulas have left the list, so a series may occur twice side by side in one text; only
  // meeting it inside its own formula is circular.
  if (std::find(visiting_.begin(), visiting_.end(), o) != visiting_.end()) {
    threadErrorSetWithTexts(errorcode::kCircularReference, vstring(), vstring(("for " + name).c_str()));
    return true;
  }
  visiting_.push_back(o);
  std::string inner;
  // The lag handed on is the whole lag of the reference: y(-1) met at lag -2 has its formula
  // expanded at -3. Elements of type 43 inside a formula follow nonSeries_, not coefs_.
  Expander nested(static_cast<int32_t>(lag), defs_, nonSeries_, nonSeries_, unknownAsSeries, visiting_);
  nested.run(formula, inner);
  visiting_.pop_back();
  if (threadErrorPending()) {
    out += inner;
    return true;
  }
  appendWithParentheses(rest, out, inner);
  changed_ = true;
  return true;
}

bool Expander::run(std::string_view text, std::string& out) {
  out.clear();
  // Each side of a blank line is a text of its own. The loop below stops rewriting at the first
  // line break, so without this split the second side would stay unexpanded; further blank lines
  // are split when `b` runs.
  const size_t blankLine = text.find("\r\n\r\n");
  if (blankLine != std::string_view::npos) {
    std::string first, second;
    Expander a(lag_, defs_, coefs_, nonSeries_, unknown_, visiting_);
    const bool c1 = a.run(text.substr(0, blankLine), first);
    if (threadErrorPending()) {
      out = first;
      return true;
    }
    Expander b(lag_, defs_, coefs_, nonSeries_, unknown_, visiting_);
    const bool c2 = b.run(text.substr(blankLine + 4), second);
    out = first + "\r\n\r\n" + second;
    return c1 || c2 || threadErrorPending();
  }
  command reader{vstring(std::string(text).c_str())};
  const std::string_view all = text;
  size_t p = 0;
  // The start of the text counts as following an operator, and blanks leave the flag as it was.
  // Only the spacing of IF depends on it.
  bool afterOperator = true;
  Page* page = currentPage();
  while (p < all.size()) {
    const char c = all[p];
    if (c == '\r' || c == '\n' || c == '[') {
      out += trimLeadingControls(all.substr(p));
      return changed_;
    }
    if (isOperatorChar(c)) {
      out += c;
      if (c != ' ') afterOperator = true;
      ++p;
      continue;
    }
    // The loop moves `p` past operators and argument groups without the reader, so the reader is
    // set to `p` again before each token.
    reader.setReadPosition(static_cast<int32_t>(p));
    vstring tokenText;
    reader.nextExpressionToken(tokenText);
    if (threadErrorPending()) return true;
    std::string token(tokenText.view());
    size_t next = static_cast<size_t>(reader.readPosition());
    if (token.empty() || next <= p) {  // a comment or nothing readable: keep the rest
      out += all.substr(p);
      return changed_;
    }
    p = next;
    const bool wasAfterOperator = afterOperator;
    afterOperator = false;
    const std::string word = asciiUpperCopy(token);
    if (word == "@") {
      out += "@";
      out += trimLeadingControls(all.substr(p));
      return changed_;
    }
    if (word[0] == '@') {
      out += token;
      if (lag_ == 0) continue;
      const std::string fn = word.substr(1);
      const bool trend = inList(fn, {"TREND", "TRENDC", "SEAS"});
      const bool dated =
          inList(fn, {"OBSNUM", "CELLID", "OBSID", "DAY", "DATE", "WEEKDAY", "YEAR", "QUARTER", "MONTH"});
      // These are not moved by the lag, so their arguments are expanded at lag 0: @MEAN(x) stays
      // as it is at -1, while the loop shifts the arguments of a function in none of the lists.
      const bool wholeSample =
          inList(fn, {"OBS",   "SUM",   "MEAN", "MIN",   "MAX",    "FIRST",  "LAST",    "MEDIAN",
                      "VAR",   "VARP",  "VARS", "STDEV", "STDEVP", "STDEVS", "SUMSQ",   "SKEW",
                      "KURT",  "NAS",   "PROD", "GMEAN", "COV",    "COVP",   "COVS",    "COR",
                      "CROSS", "INNER", "RMSE", "MAE",   "MAPE",   "THEIL",  "QUANTILE"});
      std::string group;
      if (trend || dated) {
        const bool hadGroup = readGroup(all, p, group);
        const auto args = splitTwo(hadGroup ? group : std::string());
        int64_t shift = 0;
        if (!constantInteger(args[trend ? 1 : 0], shift)) {  // a shift that is no number stays
          if (hadGroup) out += "(" + group + ")";
          continue;
        }
        // At lag -1, @YEAR becomes @YEAR(-1), @YEAR(1) becomes @YEAR since the sum is 0,
        // @TREND(1990,-2) becomes @TREND(1990,-3), and a bare @TREND becomes @TREND(,-1) with its
        // first place left empty.
        const int64_t sum = shift + lag_;
        if (sum != 0 || (trend && !args[0].empty())) {
          out += "(";
          if (trend) out += args[0];
          if (trend && sum != 0) out += ",";
          if (sum != 0) appendInteger(out, sum);
          out += ")";
        }
      } else if (wholeSample && readGroup(all, p, group)) {
        std::string inner;
        Expander nested(0, defs_, coefs_, nonSeries_, unknown_, visiting_);
        if (nested.run(group, inner)) changed_ = true;
        out += "(" + inner + ")";
        if (threadErrorPending()) return true;
      }
      continue;
    }
    if (token[0] == '"' || static_cast<unsigned char>(token[0]) < 32 ||
        token.find('.') != std::string::npos) {
      out += token;
      continue;
    }
    if (word.size() <= 4 && inList(word, {"LOG", "SQR", "ABS", "EXP", "SIN", "COS", "D", "OR", "NA", "AND",
                                          "RND", "DLOG", "NRND", "NOT", "IF"})) {
      // AND, OR and NOT get a blank in front so that they do not run into the text before them:
      // "(a)and b" becomes "(a) and b". IF gets one only when no operator precedes it.
      const bool blank = inList(word, {"AND", "OR", "NOT"}) || (word == "IF" && !wasAfterOperator);
      if (blank && (out.empty() || out.back() != ' ')) out += ' ';
      out += token;
      continue;
    }
    nobject* o = page != nullptr ? page->findObject(vstring(word.c_str()), 0, false) : nullptr;
    // An error here can only come from the lookup, since one left by the reader has already ended
    // the run. A name the page does not have is no error in this place.
    threadErrorClear();
    const int32_t type = o != nullptr ? o->typeCode() : 0;
    bool asSeries = false;
    if (o == nullptr) {
      asSeries = unknown_ || word.find("::") != std::string::npos;
      if (!asSeries) {
        out += token;
        continue;
      }
    } else if (type == 43
                   ? !coefs_
                   : (type != 44 && type != 15 && type != 45 && type != 1 && type != 38 && !nonSeries_)) {
      // Only the name is copied; a group behind it goes through the loop as ordinary text.
      out += token;
      continue;
    }
    std::string group;
    const bool hadGroup = readGroup(all, p, group);
    const std::string written = hadGroup ? token + "(" + group + ")" : token;
    const auto args = splitTwo(hadGroup ? group : std::string());
    if (asSeries || type == 44 || type == 15 || type == 45 || type == 1) {
      int64_t first = 0;
      const bool constant = constantInteger(args[0], first);
      if (constant) {
        // x(-1) at lag -2 becomes x(-3), while x(2) sums to 0 and is written as a plain x.
        const int64_t e = first + lag_;
        if (defs_ && o != nullptr && expandFormula(o, word, e, all.substr(p), out, unknown_)) {
          if (threadErrorPending()) return true;
          continue;
        }
        out += token;
        if (e != 0) out += "(" + std::to_string(e) + ")";
      } else if (lag_ != 0) {
        // A lag that is an expression is kept whole in parentheses and the shift added behind it:
        // x(k) at -1 becomes x((k)+-1). Names inside it are not rewritten.
        out += token + "((" + group + ")+" + std::to_string(lag_) + ")";
      } else {
        out += token + "(" + group + ")";
      }
      continue;
    }
    if (type == 35) {
      appendSignedNumber(out, static_cast<const Scalar*>(o)->value());
      continue;
    }
    if (type >= 40 && type <= 43) {
      auto* m = dynamic_cast<BaseMatrix*>(o);
      int64_t i = 0, j = 1;
      // Indexes are written from 1, cells are counted from 0, column first. From type 42 up one
      // index is enough and j stays 1. An index that is missing, not constant or outside the
      // object leaves the text as written.
      const bool ok = m != nullptr && constantInteger(args[0], i) && !args[0].empty() &&
                      (type >= 42 || constantInteger(args[1], j)) && i >= 1 && j >= 1 && i <= INT32_MAX &&
                      j <= INT32_MAX &&
                      m->isValidCell(static_cast<int32_t>(j - 1), static_cast<int32_t>(i - 1), false);
      threadErrorClear();
      if (ok) {
        appendSignedNumber(out, *m->elementAddress(static_cast<int32_t>(j - 1), static_cast<int32_t>(i - 1)));
        changed_ = true;
      } else {
        out += written;
      }
      continue;
    }
    if (type == 38) {
      // A group member by a constant index: the member's formula, or its
      // name, at the expansion lag added to the member's own lag.
      auto* g = dynamic_cast<var_list*>(o);
      int64_t i = 0;
      const bool ok = g != nullptr && !args[0].empty() && constantInteger(args[0], i) && i >= 1 &&
                      i <= g->count() && g->memberAt(static_cast<int32_t>(i) - 1) != nullptr;
      threadErrorClear();
      if (!ok) {
        out += written;
        continue;
      }
      const auto k = static_cast<int32_t>(i) - 1;
      const nobject* member = g->memberAt(k);
      const int32_t memberType = member->typeCode();
      const bool seriesLike = memberType == 44 || memberType == 15 || memberType == 45;
      // A member's own lag adds to this one: a member held at -1 gives -3 at lag -2. Members of
      // other types get the expansion's lag alone.
      const int64_t e = static_cast<int64_t>(lag_) + (seriesLike ? g->memberLag(k) : 0);
      const std::string name(member->nameTempString().view());
      changed_ = true;
      if (defs_ && expandFormula(member, name, e, all.substr(p), out, false)) {
        if (threadErrorPending()) return true;
        continue;
      }
      out += name;
      if (e != 0) out += "(" + std::to_string(e) + ")";
      continue;
    }
    out += written;  // any other object: copied as written
  }
  return changed_;
}

}  // namespace

// With x = -2, "a + " becomes "a - 2", "a - " becomes "a + 2", "b*-" becomes "b*2" and "b*"
// becomes "b*-2".
void appendSignedNumber(std::string& buffer, double x) {
  if (isNA(x)) {
    buffer += "NA";
    return;
  }
  char number[40];
  formatCNumber(number, sizeof number, cformat::kFifteenDigits, std::fabs(x));
  if (x >= 0) {
    formatCNumber(number, sizeof number, cformat::kFifteenDigits, x);
    buffer += number;
    return;
  }
  size_t end = buffer.size();
  while (end > 0 && buffer[end - 1] == ' ') --end;
  if (end > 0 && buffer[end - 1] == '+') {
    buffer[end - 1] = '-';
  } else if (end > 0 && buffer[end - 1] == '-') {
    size_t before = end - 1;
    while (before > 0 && buffer[before - 1] == ' ') --before;
    // After one of these the minus is a sign and not a subtraction, so the two signs cancel and
    // nothing is left of them. Elsewhere, the start of the buffer included, a plus takes its
    // place.
    if (before > 0 && std::string_view("(*/^").find(buffer[before - 1]) != std::string_view::npos) {
      buffer.erase(end - 1, 1);
    } else {
      buffer[end - 1] = '+';
    }
  } else {
    buffer += '-';
  }
  buffer += number;
}

void appendWithParentheses(std::string_view rest, std::string& buffer, const std::string& expansion) {
  size_t p = 0;
  while (p < rest.size() && rest[p] == ' ') ++p;
  const char next = p < rest.size() ? rest[p] : '\0';
  // Only the end, a closing parenthesis or a sum behind the name can spare the parentheses; before
  // '*' or '^' a formula such as b+c would bind wrongly.
  if (next == '\0' || next == ')' || next == '+' || next == '-') {
    size_t end = buffer.size();
    while (end > 0 && buffer[end - 1] == ' ') --end;
    if (end == 0) {
      buffer += expansion;
      return;
    }
    const char c = buffer[end - 1];
    // A sum added to a sum needs no parentheses. An expansion with its own leading sign replaces
    // the plus, so "a + " and "-b+c" give "a -b+c".
    if (c == '+') {
      const std::string x = trimmedText(expansion, BlankSet::kSpace);
      if (!x.empty() && (x[0] == '-' || x[0] == '+')) buffer.erase(end - 1);
      buffer += expansion;
      return;
    }
    if (c == '(') {
      buffer += expansion;
      return;
    }
  }
  // A minus in front ends up here as well: b+c after "a-" has to become "a-(b+c)", while a single
  // token such as x(-1) is written bare.
  if (isSingleToken(expansion)) {
    buffer += expansion;
  } else {
    buffer += "(" + expansion + ")";
  }
}

bool expandExpression(std::string_view text, std::string& out, int32_t lag, bool expandDefinitions,
                      bool expandCoefficients, bool expandNonSeries, bool unknownAsSeries) {
  std::vector<const nobject*> visiting;
  Expander e(lag, expandDefinitions, expandCoefficients, expandNonSeries, unknownAsSeries, visiting);
  return e.run(text, out);
}

void setDefiningFormula(const nobject* series, std::string_view formula) {
  // The text is copied, and a formula set earlier for the same series is replaced.
  formulas()[series] = std::string(formula);
}

void clearDefiningFormula(const nobject* series) { formulas().erase(series); }

bool definingFormula(const nobject* series, std::string& formula) {
  const auto it = formulas().find(series);
  // `formula` is left untouched when the series has none.
  if (it == formulas().end()) return false;
  formula = it->second;
  return true;
}

}  // namespace tamrix
