// Instruments of System estimation: the INST, @INST and @STACKINST
// statements, each equation's list (stacked instruments first), the
// first-stage projection of the regressors and the three-stage moments.

#include <algorithm>
#include <cctype>
#include <cmath>
#include <string>
#include <vector>

#include "data/matrix/matrix.h"
#include "data/matrix/triangular_matrix.h"
#include "estimation/system/sys_handler.h"
#include "estimation/system/sys_packed.h"
#include "estimation/system/system.h"
#include "lang/rpn/rpn_equation.h"
#include "lang/solve/formula_matrix.h"
#include "matrix/products/dense_products.h"
#include "objects/page.h"
#include "runtime/break_check.h"
#include "runtime/error_codes.h"
#include "runtime/missing_value.h"
#include "runtime/text/text_helpers.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"
#include "runtime/type_codes.h"
#include "sets/lists/var_list.h"
#include "sets/samples/sample.h"

namespace tamrix {
namespace {

constexpr int32_t kOrderConditionError = errorcode::kOrderCondition;
// These codes separate the ways a stacked statement fails: its use with GMM, a number of entries
// that does not match the equations, and an item that cannot be read as a group or a parenthesised
// list.
constexpr int32_t kStackedWithGmmError = 876;
constexpr int32_t kStackedCountError = 877;
constexpr int32_t kStackedSpecError = 878;
constexpr int32_t kListCapacity = 30;
// The tolerance handed to the factorisations of Z'Z and of the three-stage weight. An instrument
// whose pivot they flag at this tolerance is later removed from the lists, so changing it changes
// which instruments survive.
constexpr double kInstrumentTolerance = 1e-9;

// The first word of a statement line; parentheses keep blanks inside the
// word. False when they do not match.
bool firstWordOf(const std::string& line, std::string& word, std::string& rest) {
  // The scan stops at the first blank at depth 0, so only the first word's parentheses are
  // checked. "@STACKINST (Z1, Z2) G" gives the word "@STACKINST" and the rest "(Z1, Z2) G".
  size_t i = 0;
  while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
  int32_t depth = 0;
  const size_t start = i;
  for (; i < line.size(); ++i) {
    const char c = line[i];
    if (c == '(') ++depth;
    // A closing parenthesis with no open one fails at once; an opening one left unclosed is caught
    // after the loop.
    if (c == ')' && --depth < 0) return false;
    if (depth == 0 && (c == ' ' || c == '\t')) break;
  }
  if (depth != 0) return false;
  word = line.substr(start, i - start);
  // The blank that ended the word is skipped. When the word runs to the end of the line the rest
  // is empty, not an error.
  rest = i < line.size() ? line.substr(i + 1) : std::string();
  return true;
}

// The text before a comment mark outside quotes.
std::string beforeComment(const std::string& text) {
  // Each double quote toggles the state, so an apostrophe inside a quoted text does not start a
  // comment.
  bool quoted = false;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '"') quoted = !quoted;
    if (text[i] == '\'' && !quoted) return text.substr(0, i);
  }
  return text;
}

// Splits at blanks outside parentheses, so "(Z1, Z2) G" gives the two items "(Z1, Z2)" and "G".
// Runs of blanks produce no empty items.
std::vector<std::string> blankItems(const std::string& text) {
  std::vector<std::string> items;
  std::string item;
  int32_t depth = 0;
  for (const char c : text) {
    if (c == '(') ++depth;
    if (c == ')') --depth;
    if ((c == ' ' || c == '\t') && depth == 0) {
      if (!item.empty()) items.push_back(item);
      item.clear();
      continue;
    }
    item += c;
  }
  if (!item.empty()) items.push_back(item);
  return items;
}

// Labels of the members from position `from` on, each followed by a blank. Passing the stacked
// count leaves out the stacked instruments, which stand first in each equation's list.
std::string listText(const var_list& list, int32_t from) {
  std::string text;
  for (int32_t i = from; i < list.count(); ++i) text += std::string(list.labelOrText(i).view()) + " ";
  return text;
}

// The cast matters: the character tests of the C library are undefined for negative values, which
// a plain char can hold for non-ASCII text.
bool isIdentifierStart(char c) { return std::isalpha(static_cast<unsigned char>(c)) != 0 || c == '_'; }
bool isIdentifierChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_'; }

// The formula with every series it names lagged g more periods: NAME
// becomes NAME(-g) and NAME(k) becomes NAME(k-g); functions and
// coefficient elements keep their arguments.
std::string laggedFormula(const std::string& text, int32_t g) {
  Page* page = currentPage();
  std::string out;
  size_t i = 0;
  while (i < text.size()) {
    // A name counts only where it begins: letters that follow another identifier character or "@"
    // are copied one by one, so "@LOG" is never looked up as a series called LOG.
    if (!isIdentifierStart(text[i]) || (i > 0 && (isIdentifierChar(text[i - 1]) || text[i - 1] == '@'))) {
      out += text[i++];
      continue;
    }
    size_t j = i;
    while (j < text.size() && isIdentifierChar(text[j])) ++j;
    const std::string name = text.substr(i, j - i);
    nobject* found = page != nullptr ? page->findObject(vstring(name.c_str()), 0, false) : nullptr;
    // Names that are not objects are expected here, such as functions. Clearing the error keeps a
    // failed lookup from looking like a failure of the instrument set-up, which tests the pending
    // error after each step.
    threadErrorClear();
    const bool series = found != nullptr && (found->typeCode() == typecode::kSeries);
    if (!series) {
      out += name;
      i = j;
      continue;
    }
    int32_t lag = 0;
    size_t after = j;
    if (j < text.size() && text[j] == '(') {
      const size_t close = text.find(')', j);
      if (close != std::string::npos) {
        char* end = nullptr;
        const std::string inner = text.substr(j + 1, close - j - 1);
        const long value = std::strtol(inner.c_str(), &end, 10);
        // The parentheses are taken as a lag only when their whole content is one integer; `after`
        // then moves past them so that the old lag is not copied as well.
        if (!inner.empty() && end != nullptr && *end == '\0') {
          lag = static_cast<int32_t>(value);
          after = close + 1;
        }
      }
    }
    // With g = 2, X becomes X(-2) and X(-1) becomes X(-3); with g = 1, X(1) becomes X(0).
    out += name + "(" + std::to_string(lag - g) + ")";
    i = after;
  }
  return out;
}

}  // namespace

// Repeated INST lines add to one common list, and repeated @STACKINST lines add further stacked
// instruments. A line whose first word has unmatched parentheses is passed over rather than
// reported.
bool SysHandler::readInstrumentStatements() {
  if (usesInstruments == 0) return true;
  // Every line: the equation lines leave the statements out.
  system.syncFromWindow();
  for (const std::string& raw : system.allLines()) {
    vstring upperLine;
    // Statement words are compared in upper case, so the line is raised first; quoted text keeps
    // its case.
    upperLine.assignUpperOutsideQuotes(raw.c_str());
    std::string word;
    std::string rest;
    if (!firstWordOf(std::string(upperLine.view()), word, rest)) continue;
    if (word == "INST" || word == "@INST") {
      if (commonInstruments == nullptr) commonInstruments = std::make_unique<series_list>(kListCapacity);
      (void)commonInstruments->addSpecList(vstring(beforeComment(rest).c_str()), false, false, 1, true,
                                           false);
      if (threadErrorPending()) return false;
    } else if (word == "@STACKINST") {
      if (!parseStackedInstruments(beforeComment(rest))) return false;
    }
  }
  return true;
}

// Each item adds one instrument to every equation's stacked list, either from a group with one
// series per equation or from a parenthesised list with one entry per equation. Position a in all
// M lists therefore belongs to the same stacked instrument, which the shared moment rows rely on.
bool SysHandler::parseStackedInstruments(const std::string& text) {
  if (system.method == sysmethod::kGMM) {
    threadErrorSet(kStackedWithGmmError);
    return false;
  }
  const int32_t m = equationCount();
  // The lists are only topped up to M, so a second @STACKINST line appends to what the first one
  // left.
  while (static_cast<int32_t>(stackedInstrumentLists.size()) < m)
    stackedInstrumentLists.push_back(std::make_unique<series_list>(kListCapacity));
  Page* page = currentPage();
  for (const std::string& item : blankItems(asciiUpperCopy(text))) {
    const vstring detail(item.c_str());
    const size_t open = item.find('(');
    // Without a parenthesis `open` is npos and the whole item is the name. An empty name means
    // that the item starts with its parenthesis and is a list of entries.
    const std::string name(trimmedView(item.substr(0, open), BlankSet::kSpaceTab));
    if (!name.empty()) {
      if (open != std::string::npos) {
        threadErrorSetWithTexts(kStackedSpecError, vstring(), detail);
        return false;
      }
      nobject* found = page != nullptr ? page->findObject(vstring(name.c_str()), 0, true) : nullptr;
      if (found == nullptr) return false;
      auto* group = dynamic_cast<series_list*>(found);
      if (group == nullptr || found->typeCode() != typecode::kGroup) {
        threadErrorSetWithTexts(kStackedSpecError, vstring(), detail);
        return false;
      }
      // Member i of the group goes to equation i, so any other size would leave an equation
      // without its entry.
      if (group->count() != m) {
        threadErrorSetWithTexts(kStackedCountError, vstring(), detail);
        return false;
      }
      for (int32_t i = 0; i < m; ++i)
        (void)stackedInstrumentLists[static_cast<size_t>(i)]->addMemberFrom(*group, i, 0);
    } else {
      const size_t close = item.rfind(')');
      if (open == std::string::npos || close == std::string::npos || close < open) {
        threadErrorSetWithTexts(kStackedSpecError, vstring(), detail);
        return false;
      }
      std::vector<std::string> args;
      std::string arg;
      int32_t depth = 0;
      // Only commas at depth 0 separate entries, so an entry such as LOG(X) or a function with
      // several arguments stays whole.
      for (const char c : item.substr(open + 1, close - open - 1)) {
        if (c == '(') ++depth;
        if (c == ')') --depth;
        if (c == ',' && depth == 0) {
          args.emplace_back(trimmedView(arg, BlankSet::kSpaceTab));
          arg.clear();
          continue;
        }
        arg += c;
      }
      args.emplace_back(trimmedView(arg, BlankSet::kSpaceTab));
      // "(X,*)" is short for the same entry in every equation: with three equations it becomes X,
      // X, X. The expansion has to come before the count check, which would reject the two
      // arguments.
      if (args.size() == 2 && args[1] == "*") args.assign(static_cast<size_t>(m), args[0]);
      if (static_cast<int32_t>(args.size()) != m ||
          std::any_of(args.begin(), args.end(), [](const std::string& a) { return a.empty(); })) {
        threadErrorSetWithTexts(kStackedCountError, vstring(), detail);
        return false;
      }
      for (int32_t i = 0; i < m; ++i) {
        series_list& list = *stackedInstrumentLists[static_cast<size_t>(i)];
        (void)list.addSpecItem(vstring(args[static_cast<size_t>(i)].c_str()), false, true, -1, true, 1, true,
                               false, true, false);
        if (threadErrorPending()) return false;
      }
    }
    if (threadErrorPending()) return false;
    // Raised only after all M lists have received their entry, because the count tells the later
    // code how many leading members are stacked.
    ++stackedInstrumentCount;
  }
  return true;
}

// The order of the list is fixed: stacked members first, then the equation's own instruments or,
// if it has none, the common ones, then an added constant and the lagged terms for AR errors. The
// offsets and the removal of collinear instruments depend on the stacked members leading.
bool SysHandler::buildEquationInstruments(int32_t i, std::unique_ptr<series_list>& out) {
  SysEquation& e = equations[static_cast<size_t>(i)];
  out = std::make_unique<series_list>(kListCapacity);
  if (stackedInstrumentCount > 0) out->appendList(*stackedInstrumentLists[static_cast<size_t>(i)]);
  std::string text = std::string(trimmedView(beforeComment(e.instrumentText), BlankSet::kSpaceTab));
  // Instruments given with the equation replace the common list rather than extend it; the stacked
  // members stay in either case.
  if (e.hasOwnInstruments) {
    (void)out->addSpecList(vstring(asciiUpperCopy(text).c_str()), false, false, 1, true, false);
  } else if (commonInstruments != nullptr) {
    for (int32_t j = 0; j < commonInstruments->count(); ++j)
      (void)out->addMemberFrom(*commonInstruments, j, 0);
    text = std::string(trimmedView(listText(*commonInstruments, 0), BlankSet::kSpaceTab));
  }
  if (threadErrorPending()) return false;
  // Tested before the constant is added, so an equation for which nothing was specified is an
  // error instead of being estimated with the constant alone.
  if (out->count() == 0) {
    threadErrorSet(errorcode::kNoInstruments);
    return false;
  }
  bool hasConstant = false;
  for (int32_t j = 0; j < out->count(); ++j)
    hasConstant = hasConstant || asciiUpperCopy(std::string(out->labelOrText(j).view())) == "C";
  if (!hasConstant) {
    (void)out->addSpecList(vstring("C"), false, false, 1, false, false);
    text = std::string(trimmedView(text, BlankSet::kSpaceTab)) + " C";
  }
  // With AR errors the transformed equation contains the lagged dependent variable and lagged
  // regressors. For an equation linear in its coefficients these can be written as list items: Y =
  // C(1) + C(2)*X with an AR term at lag 1 gains Y(-1) and X(-1).
  const bool equationLinear = e.fittedForm->isNonlinearInCoefficients() == 0;
  if (exogenousInstruments != 0 && equationLinear && !e.arLags.empty()) {
    // The size is compared before and after, so the stored text gains an item only when the list
    // really grew.
    auto addIfNew = [&](const std::string& item) {
      const int32_t before = out->count();
      (void)out->addSpecList(vstring(item.c_str()), false, false, 1, false, false);
      if (threadErrorPending()) return;
      if (out->count() > before) text += " " + item;
    };
    std::string dependent;
    {
      const std::string left = asciiUpperCopy(e.left);
      size_t a = 0;
      while (a < left.size() && !isIdentifierStart(left[a])) ++a;
      size_t b = a;
      while (b < left.size() && isIdentifierChar(left[b])) ++b;
      dependent = left.substr(a, b - a);
    }
    for (const int32_t g : e.arLags) {
      if (!dependent.empty()) addIfNew(laggedFormula(dependent, g));
      // The derivative by a coefficient is its regressor. Without derivative formulas no
      // regressors can be read, and only the lagged dependent variable is added.
      for (int32_t c = 0; c < meanCoefficientCount && derivativeFormulas != nullptr; ++c) {
        if (std::find(e.coefficients.begin(), e.coefficients.end(), c) == e.coefficients.end()) continue;
        const int32_t kind = derivativeFormulas->cellKind(i, c);
        // Unset cells and plain numbers have no series to lag; the derivative by an intercept is
        // such a number, and the constant is already in the list.
        if (kind == FormulaMatrix::kUnset || kind == FormulaMatrix::kNumber) continue;
        const std::string f(trimmedView(derivativeFormulas->cellText(i, c).view(), BlankSet::kSpaceTab));
        if (f.empty()) continue;
        if (f == "0" || f == "1") continue;
        // An expression is one item of the list only inside parentheses.
        const std::string lagged = laggedFormula(asciiUpperCopy(f), g);
        const bool plain = std::all_of(lagged.begin(), lagged.end(), [](char ch) {
          return isIdentifierChar(ch) || ch == '(' || ch == ')' || ch == '-';
        });
        addIfNew(plain ? lagged : "(" + lagged + ")");
      }
      if (threadErrorPending()) return false;
    }
  }
  // The text now names the instruments actually used, including those added here, but not the
  // stacked ones.
  e.instrumentText = std::string(trimmedView(text, BlankSet::kSpaceTab));
  return !threadErrorPending();
}

// Everything is reset first, so a repeated call does not add to the lists of an earlier one. The
// statements are read before the equations because each equation's list starts from the stacked
// and common lists they fill.
bool SysHandler::buildInstrumentLists() {
  if (threadErrorPending()) return false;
  instrumentLists.clear();
  stackedInstrumentLists.clear();
  commonInstruments.reset();
  stackedInstrumentCount = 0;
  if (!readInstrumentStatements()) return false;
  instrumentCounts.assign(static_cast<size_t>(equationCount()), 0);
  system.instrumentTotal = 0;
  for (int32_t i = 0; i < equationCount(); ++i) {
    std::unique_ptr<series_list> list;
    if (!buildEquationInstruments(i, list)) return false;
    instrumentCounts[static_cast<size_t>(i)] = list->count();
    // The total counts a stacked instrument once per equation, while the offsets count it once
    // overall. With 1 stacked instrument and lists of 3 and 4 the total is 7, but the stacked
    // layout has 6 positions.
    system.instrumentTotal += list->count();
    instrumentLists.push_back(std::move(list));
  }
  // Too few instruments leave coefficients unidentified, which the
  // collinear-pivot rule would report as zeros: an equation needs as many
  // as it has coefficients, or with coefficients shared across equations
  // the System as many as it has.
  const bool shared = coefficientsShared();
  for (int32_t i = 0; i < equationCount(); ++i) {
    const SysEquation& e = equations[static_cast<size_t>(i)];
    const auto own = static_cast<int32_t>(e.coefficients.size() + e.arCoefficients.size());
    if (shared || instrumentCounts[static_cast<size_t>(i)] >= own) continue;
    threadErrorSetWithTexts(kOrderConditionError, vstring(), vstring(("in equation \"" + e.text + "\"").c_str()));
    return false;
  }
  // The variance parameters are taken out of the requirement, since they share the coefficient
  // list but belong to the variance specification.
  if (shared && system.instrumentTotal < parameterCount() - varianceCoefficientCount) {
    threadErrorSet(kOrderConditionError);
    return false;
  }
  return true;
}

// Brings the counts, the total and the equation texts back in line with the lists after removals.
// The stacked count must already be reduced, because the text starts after that many members.
void SysHandler::countInstruments() {
  system.instrumentTotal = 0;
  for (int32_t i = 0; i < equationCount(); ++i) {
    const series_list& list = *instrumentLists[static_cast<size_t>(i)];
    instrumentCounts[static_cast<size_t>(i)] = list.count();
    system.instrumentTotal += list.count();
    equations[static_cast<size_t>(i)].instrumentText = listText(list, stackedInstrumentCount);
  }
}

// The stacked instruments take positions 0 to s - 1 once, and each equation's remaining members
// follow as a block. With s = 1 and lists of 3 and 4 the result is 1, 3, 6.
std::vector<int32_t> SysHandler::instrumentOffsets() const {
  const int32_t m = equationCount();
  std::vector<int32_t> offsets(static_cast<size_t>(m) + 1);
  int32_t at = stackedInstrumentCount;
  for (int32_t i = 0; i < m; ++i) {
    offsets[static_cast<size_t>(i)] = at;
    at += instrumentCounts[static_cast<size_t>(i)] - stackedInstrumentCount;
  }
  offsets[static_cast<size_t>(m)] = at;
  return offsets;
}

// The flags are indexed by stacked position. The offsets and s are taken before anything is
// removed, and all equations are worked through with these old values; a flagged stacked
// instrument leaves every list, so the lists stay aligned.
void SysHandler::dropCollinearInstruments(const std::vector<bool>& flags) {
  const std::vector<int32_t> offsets = instrumentOffsets();
  const int32_t s = stackedInstrumentCount;
  int32_t stackedDropped = 0;
  for (int32_t p = 0; p < s && p < static_cast<int32_t>(flags.size()); ++p)
    stackedDropped += flags[static_cast<size_t>(p)] ? 1 : 0;
  for (int32_t i = 0; i < equationCount(); ++i) {
    series_list& list = *instrumentLists[static_cast<size_t>(i)];
    const int32_t start = offsets[static_cast<size_t>(i)];
    const int32_t end = offsets[static_cast<size_t>(i) + 1];
    // Going downwards keeps the positions still to be visited valid after a removal, and takes the
    // equation's own members before the stacked ones in front of them.
    for (int32_t p = std::min<int32_t>(end, static_cast<int32_t>(flags.size())) - 1; p >= 0; --p) {
      if (!flags[static_cast<size_t>(p)]) continue;
      if (p < s) {
        list.removeAt(p);
      } else if (p >= start && p < end) {
        // Turns a layout position into a list position: with s = 1 and a block starting at 3,
        // position 4 is list member 2. Positions in other equations' blocks match neither branch.
        list.removeAt(s + p - start);
      }
    }
    instrumentCounts[static_cast<size_t>(i)] = list.count();
  }
  // Lowered only after the loop, as each equation's list still needs the old count.
  stackedInstrumentCount -= stackedDropped;
}

double SysHandler::instrumentValue(int32_t i, int32_t a, int32_t t) const {
  series_list& list = *instrumentLists[static_cast<size_t>(i)];
  double* const* columns = list.columnPointers(0);
  return columns != nullptr ? columns[a][t] : NA;
}

// One missing instrument is enough to exclude the observation. Later sums read the instruments
// without testing for NA, so a value left in the sample would spread through the whole moment
// matrix.
void SysHandler::narrowSamplesToInstruments(int32_t i) {
  {
    SysEquation& e = equations[static_cast<size_t>(i)];
    series_list& list = *instrumentLists[static_cast<size_t>(i)];
    double* const* columns = list.columnPointers(0);
    if (columns == nullptr || e.estimationSample == nullptr) return;
    sample& s = *e.estimationSample;
    uint8_t* flags = s.flagBytes();
    for (int32_t t = std::max(s.firstObservation(), 0); t <= s.lastObservation(); ++t) {
      if (flags[t] == 0) continue;
      for (int32_t a = 0; a < list.count(); ++a)
        if (isNA(columns[a][t])) flags[t] = 0;
    }
    // The flag bytes were changed in place, so the sample has to recompute what it derives from
    // them.
    s.recompute(true);
  }
}

// The target is filled with 0 first. Observations an equation does not use, and coefficients it
// does not contain, are not written by the equation projection and must read as 0.
void SysHandler::projectRegressors(const Matrix* matrix) {
  if (matrix == nullptr || instrumentLists.empty()) return;
  const int32_t m = equationCount();
  const int32_t T = observationCount();
  const int32_t k = parameterCount();
  if (projectedRegressors == nullptr) projectedRegressors = std::make_unique<Matrix>(m * T, k, false);
  (void)projectedRegressors->resizeFill(m * T, k, 0.0, false);
  if (stackedInstrumentCount > 0) {
    projectOnStackedInstruments(*matrix);
  } else {
    projectOnEquationInstruments(*matrix);
  }
}

// Computes Z(Z'Z)^-1 Z'X separately for each equation over its own estimation sample. The first
// index of the matrices is the stacked position i*T + p, the second the coefficient.
void SysHandler::projectOnEquationInstruments(const Matrix& x) {
  const int32_t T = observationCount();
  bool dropped = false;
  for (int32_t i = 0; i < equationCount() && !threadErrorPending(); ++i) {
    const SysEquation& e = equations[static_cast<size_t>(i)];
    series_list& list = *instrumentLists[static_cast<size_t>(i)];
    const int32_t n = list.count();
    double* const* z = list.columnPointers(0);
    if (z == nullptr) return;
    // These are positions in the system sample, not page observations: the regressors are
    // addressed by position, while the instrument columns need the page observation looked up from
    // it.
    std::vector<int32_t> obs;
    for (int32_t p = 0; p < T; ++p)
      if (e.estimationSample->isIncluded(systemObservations[static_cast<size_t>(p)])) obs.push_back(p);
    // Only the lower triangle is stored, n(n + 1)/2 values: 6 for three instruments.
    std::vector<double> a(static_cast<size_t>(n) * (n + 1) / 2, 0.0);
    for (const int32_t p : obs) {
      const int32_t t = systemObservations[static_cast<size_t>(p)];
      for (int32_t c = 0; c < n; ++c)
        for (int32_t r = c; r < n; ++r) a[syspacked::index(n, r, c)] += z[r][t] * z[c][t];
    }
    const std::vector<bool> flags = syspacked::factor(a, n, kInstrumentTolerance);
    std::vector<int32_t> coefs = e.coefficients;
    if (hasAR != 0) coefs.insert(coefs.end(), e.arCoefficients.begin(), e.arCoefficients.end());
    std::vector<double> v(static_cast<size_t>(n));
    for (const int32_t c : coefs) {
      std::fill(v.begin(), v.end(), 0.0);
      for (const int32_t p : obs) {
        const double xv = *x.elementAddress(i * T + p, c);
        const int32_t t = systemObservations[static_cast<size_t>(p)];
        for (int32_t l = 0; l < n; ++l) v[static_cast<size_t>(l)] += z[l][t] * xv;
      }
      // The two solves with the Cholesky factor turn Z'x into the first-stage coefficients, which
      // the next loop multiplies by the instruments to get the fitted regressor.
      syspacked::forwardSolve(a, n, v.data());
      syspacked::backSolve(a, n, v.data());
      for (const int32_t p : obs) {
        const int32_t t = systemObservations[static_cast<size_t>(p)];
        double s = 0.0;
        for (int32_t l = 0; l < n; ++l) s += v[static_cast<size_t>(l)] * z[l][t];
        *projectedRegressors->elementAddress(i * T + p, c) = s;
      }
    }
    // Removal waits until all columns are projected, since the factor, v and the column pointers
    // are laid out for the full list. Running from the end keeps the lower indexes valid.
    for (int32_t l = n - 1; l >= 0; --l) {
      if (!flags[static_cast<size_t>(l)]) continue;
      list.removeAt(l);
      dropped = true;
    }
  }
  if (dropped) countInstruments();
}

// One first stage for the whole system: a stacked instrument has a single coefficient shared by
// all equations, so Z'Z and Z'x are summed over the equations before solving.
void SysHandler::projectOnStackedInstruments(const Matrix& x) {
  const int32_t m = equationCount();
  const int32_t T = observationCount();
  const int32_t k = parameterCount();
  std::vector<int32_t> offsets = instrumentOffsets();
  const int32_t L = offsets[static_cast<size_t>(m)];
  const int32_t s = stackedInstrumentCount;
  // Maps member a of equation i to its place in the layout. With s = 1 and the second block
  // starting at 3, member 0 goes to the shared position 0 and member 2 to 3 + 2 - 1 = 4.
  auto position = [&](int32_t i, int32_t a) { return a < s ? a : offsets[static_cast<size_t>(i)] + a - s; };
  std::vector<double> a(static_cast<size_t>(L) * (L + 1) / 2, 0.0);
  for (int32_t i = 0; i < m; ++i) {
    series_list& list = *instrumentLists[static_cast<size_t>(i)];
    double* const* z = list.columnPointers(0);
    if (z == nullptr) return;
    for (int32_t p = 0; p < T; ++p) {
      const int32_t t = systemObservations[static_cast<size_t>(p)];
      if (!equations[static_cast<size_t>(i)].estimationSample->isIncluded(t)) continue;
      for (int32_t c = 0; c < list.count(); ++c)
        for (int32_t r = 0; r < list.count(); ++r)
          if (position(i, r) >= position(i, c))
            a[syspacked::index(L, position(i, r), position(i, c))] += z[r][t] * z[c][t];
    }
  }
  const std::vector<bool> flags = syspacked::factor(a, L, kInstrumentTolerance);
  // Without AR terms only the mean coefficients are projected in the first weighting pass; the
  // remaining columns keep the 0 from the fill.
  const int32_t n = hasAR != 0 || weightIteration > 0 ? k : meanCoefficientCount;
  std::vector<double> v(static_cast<size_t>(L));
  for (int32_t c = 0; c < n; ++c) {
    std::fill(v.begin(), v.end(), 0.0);
    for (int32_t i = 0; i < m; ++i) {
      series_list& list = *instrumentLists[static_cast<size_t>(i)];
      double* const* z = list.columnPointers(0);
      for (int32_t p = 0; p < T; ++p) {
        const int32_t t = systemObservations[static_cast<size_t>(p)];
        if (!equations[static_cast<size_t>(i)].estimationSample->isIncluded(t)) continue;
        const double xv = *x.elementAddress(i * T + p, c);
        for (int32_t l = 0; l < list.count(); ++l) v[static_cast<size_t>(position(i, l))] += z[l][t] * xv;
      }
    }
    syspacked::forwardSolve(a, L, v.data());
    syspacked::backSolve(a, L, v.data());
    for (int32_t i = 0; i < m; ++i) {
      series_list& list = *instrumentLists[static_cast<size_t>(i)];
      double* const* z = list.columnPointers(0);
      for (int32_t p = 0; p < T; ++p) {
        const int32_t t = systemObservations[static_cast<size_t>(p)];
        if (!equations[static_cast<size_t>(i)].estimationSample->isIncluded(t)) continue;
        double sum = 0.0;
        for (int32_t l = 0; l < list.count(); ++l) sum += v[static_cast<size_t>(position(i, l))] * z[l][t];
        *projectedRegressors->elementAddress(i * T + p, c) = sum;
      }
    }
  }
  // Dropping comes last because `position` and the flags describe the layout before removal.
  if (std::find(flags.begin(), flags.end(), true) != flags.end()) {
    dropCollinearInstruments(flags);
    countInstruments();
  }
}

// Forms X'Z A^-1 Z'X and X'Z A^-1 Z'e, where A is the sum over t of s_ij z_i z_j'. The caller must
// have set the regressors, the cross order, the residuals and the residual covariance.
void SysHandler::threeStageMoments() {
  if (threadErrorPending() || regressors == nullptr) return;
  const int32_t m = equationCount();
  const int32_t T = observationCount();
  const int32_t n = crossOrder;
  std::vector<int32_t> offsets = instrumentOffsets();
  int32_t L = offsets[static_cast<size_t>(m)];
  const int32_t s = stackedInstrumentCount;
  auto position = [&](int32_t i, int32_t a) { return a < s ? a : offsets[static_cast<size_t>(i)] + a - s; };
  const TriangularMatrix& sigma = *system.residCovariance;
  std::vector<double* const*> z(static_cast<size_t>(m));
  for (int32_t i = 0; i < m; ++i)
    z[static_cast<size_t>(i)] = instrumentLists[static_cast<size_t>(i)]->columnPointers(0);
  auto uses = [&](int32_t i, int32_t t) {
    return equations[static_cast<size_t>(i)].estimationSample->isIncluded(t);
  };
  std::vector<double> a(static_cast<size_t>(L) * (L + 1) / 2, 0.0);
  for (int32_t p = 0; p < T; ++p) {
    // A break returns before the cross moments are assigned, so they keep their previous contents.
    if (p % kBreakEvery == 0 && pumpMessagesAndCheckBreak() != 0) return;
    const int32_t t = systemObservations[static_cast<size_t>(p)];
    for (int32_t i = 0; i < m; ++i) {
      if (!uses(i, t)) continue;
      for (int32_t j = 0; j < m; ++j) {
        if (!uses(j, t)) continue;
        // The covariance is addressed as a triangle, so the smaller index is passed first for
        // either order of i and j.
        const double sij = *sigma.elementAddress(std::min(i, j), std::max(i, j));
        for (int32_t ai = 0; ai < instrumentCounts[static_cast<size_t>(i)]; ++ai) {
          const int32_t r = position(i, ai);
          const double zi = sij * z[static_cast<size_t>(i)][ai][t];
          for (int32_t bj = 0; bj < instrumentCounts[static_cast<size_t>(j)]; ++bj) {
            const int32_t c = position(j, bj);
            // Both orders of each pair are visited, but only the lower triangle is stored, so each
            // packed element gets its sum once.
            if (r >= c) a[syspacked::index(L, r, c)] += zi * z[static_cast<size_t>(j)][bj][t];
          }
        }
      }
    }
  }
  const std::vector<bool> flags = syspacked::factor(a, L, kInstrumentTolerance);
  // Q = Z'X (L by n, by rows) and v = Z'e.
  std::vector<double> q(static_cast<size_t>(L) * n, 0.0);
  std::vector<double> v(static_cast<size_t>(L), 0.0);
  const int32_t rows = regressors->rows();
  const double* x = regressors->elementAddress(0, 0);
  for (int32_t i = 0; i < m; ++i) {
    for (int32_t p = 0; p < T; ++p) {
      const int32_t t = systemObservations[static_cast<size_t>(p)];
      if (!uses(i, t)) continue;
      // The coefficients of one stacked position lie next to each other, so the step between
      // positions is rows(), and xp[c] is the regressor of coefficient c.
      const double* xp = x + (static_cast<size_t>(i) * T + p) * rows;
      const double e = residuals[static_cast<size_t>(i) * T + p];
      for (int32_t ai = 0; ai < instrumentCounts[static_cast<size_t>(i)]; ++ai) {
        const int32_t r = position(i, ai);
        const double zv = z[static_cast<size_t>(i)][ai][t];
        if (zv == 0.0) continue;
        v[static_cast<size_t>(r)] += zv * e;
        double* qr = q.data() + static_cast<size_t>(r) * n;
        for (int32_t c = 0; c < n; ++c) qr[c] += zv * xp[c];
      }
    }
  }
  // With A = GG' the forward solve alone gives G^-1 Z'e and G^-1 Z'X. Their cross products already
  // contain A^-1, so no back substitution is needed.
  syspacked::forwardSolve(a, L, v.data());
  // q is stored by rows, so column c starts at offset c and its elements are n apart.
  for (int32_t c = 0; c < n; ++c) syspacked::forwardSolve(a, L, q.data() + c, static_cast<size_t>(n));
  // Q'Q: q holds Q (L x n) row after row, which read by columns is Q'.
  std::vector<double> qq(static_cast<size_t>(n) * n);
  multiplyDense(qq.data(), q.data(), false, q.data(), true, n, L, n);
  crossMatrix.assign(static_cast<size_t>(n) * (n + 1) / 2, 0.0);
  crossVector.assign(static_cast<size_t>(n), 0.0);
  for (int32_t c = 0; c < n; ++c) {
    double sv = 0.0;
    for (int32_t r = 0; r < L; ++r) sv += q[static_cast<size_t>(r) * n + c] * v[static_cast<size_t>(r)];
    crossVector[static_cast<size_t>(c)] = sv;
    for (int32_t d = c; d < n; ++d)
      crossMatrix[syspacked::index(n, d, c)] = qq[static_cast<size_t>(d) * n + c];
  }
  // The instruments leave the lists only after the last use of the cached column pointers and of
  // the old positions; the moments just formed still rest on the full layout.
  if (std::find(flags.begin(), flags.end(), true) != flags.end()) dropCollinearInstruments(flags);
}

}  // namespace tamrix
