/*
 * Turns the text of a state-space specification into numeric system matrices at given coefficients
 * and runs the Kalman filter and smoother on them. prepare has to succeed first: it parses and
 * compiles the equations, binds the coefficients, fixes the observations and checks the model at
 * the start values. After that a coefficient vector flows through evaluateAll into values_,
 * through buildSystem and initialise into system_, and through run into filter_ and smoother_.
 * Coefficients of the states are found by evaluating an equation with a state at 0 and at 1 and
 * taking the difference. Results are reused while the coefficients stay the same, and a score from
 * the variance derivatives is offered where nothing but variances depends on the coefficients.
 */
#include "estimation/sspace/sspace_handler.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <numeric>
#include <span>

#include "data/matrix/base_matrix.h"
#include "estimation/sspace/state_space.h"
#include "lang/rpn/opcodes.h"
#include "lang/rpn/rpn_compiler.h"
#include "lang/rpn/rpn_equation.h"
#include "matrix/factorisations/dense_inverses.h"
#include "matrix/factorisations/small_factorisations.h"
#include "matrix/products/dense_products.h"
#include "matrix/products/small_products.h"
#include "matrix/views/dbl_matrix.h"
#include "matrix/views/dbl_vector.h"
#include "matrix/views/symm_matrix.h"
#include "objects/date_structure.h"
#include "objects/page.h"
#include "runtime/error_codes.h"
#include "runtime/missing_value.h"
#include "runtime/text/text_helpers.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"
#include "runtime/thread_state.h"
#include "runtime/type_codes.h"
#include "sets/lists/var_list.h"
#include "sets/samples/sample.h"

namespace tamrix {
namespace {

// The texts compiled here are one side of an equation or a variance, so they carry no equals sign
// as a rule.
constexpr int32_t kFlags = RPNEquationList::kAllowNoEquals | rpncompile::kNamesMustExist;

bool invalid(const std::string& detail) { return invalidSpecification(detail); }

// t counts from 0; without a page the label is the position counted from 1, so t = 0 reads "1".
std::string obsText(int32_t t) {
  Page* page = currentPage();
  return page != nullptr ? std::string(page->structure().obsLabel(t, false).view()) : std::to_string(t + 1);
}


// Whether a symmetric matrix (n x n, row after row) is positive
// semi-definite: no variance on its diagonal below zero, and no negative
// pivot of its LDL' beyond rounding. The diagonal is held exactly: a
// variance a little below zero, let through by the pivots' allowance,
// would turn inadmissible as soon as the largest variance fell.
// l (n x n) and d (n) are the caller's scratch.
bool positiveSemiDefinite(const double* a, int32_t n, double* l, double* d) {
  for (int32_t i = 0; i < n; ++i) {
    if (a[static_cast<size_t>(i) * n + i] < 0.0) return false;
  }
  return isPositiveSemidefinite(a, n, 1e-10, l, d);
}
// Allocates its own scratch, which suits a single check; a loop over observations should hand in
// buffers through the overload above.
bool positiveSemiDefinite(const std::vector<double>& a, int32_t n) {
  std::vector<double> l(static_cast<size_t>(n) * n), d(static_cast<size_t>(n));
  return positiveSemiDefinite(a.data(), n, l.data(), d.data());
}

// Whether the code reads nothing that depends on the observation: only
// constants, coefficients and arithmetic and elementary functions of them
// (a variance written as exp(c(1))). Any other instruction counts as one that
// may, so the answer errs towards evaluating at every observation.
bool sameAtEveryObservation(const RPNequation& e) {
  using namespace rpn::op;
  // Random draws rule an expression out at once, since two evaluations of the same code would
  // differ.
  const std::span<const int32_t> words = e.codeWords();
  if (words.empty() || e.drawCount() != 0) return false;
  // The first word gives the position of the closing kEnd. Code that does not end there is
  // answered as varying, which costs time but not correctness.
  const size_t end = static_cast<size_t>(words[0]);
  if (end >= words.size() || words[end] != kEnd) return false;
  // The step passes over an instruction's operands, so that a slot number or a constant's index is
  // not read as an instruction.
  for (size_t i = rpn::kCodeHeaderWords; i < end; i += 1 + static_cast<size_t>(rpn::operandWordCount(words[i]))) {
    switch (words[i]) {
      case kCoef:
      case kParam:
      case kConst:
      case kConstMul:
      case kNeg:
      case kAdd:
      case kSub:
      case kRSub:
      case kMul:
      case kDiv:
      case kRDiv:
      case kInv:
      case kPow:
      case kRPow:
      case kMulAdd:
      case kLog:
      case kLog10:
      case kSqr:
      case kAbs:
      case kExp: break;
      default: return false;
    }
  }
  return true;
}

// The values of a bare numeric series read at the observation itself (the
// code SERIES slot END, at lag 0), as evaluating the expression reads them;
// null for any other expression.
const double* bareSeriesValues(const RPNequation& e) {
  using namespace rpn::op;
  // With h header words the code must be exactly kSeries at h, the slot at h + 1 and kEnd at h +
  // 2, and the first word must therefore hold h + 2.
  const std::span<const int32_t> words = e.codeWords();
  constexpr size_t first = rpn::kCodeHeaderWords;
  if (words.size() <= first + 2 || static_cast<size_t>(words[0]) != first + 2 || words[first] != kSeries ||
      words[first + 2] != kEnd || e.drawCount() != 0)
    return nullptr;
  const int32_t slot = words[first + 1];
  // A lagged series would need a shifted index and an alpha series has no numbers to read, so both
  // go through the evaluator. The slot is checked against the list and against the bound data
  // before it is used.
  if (slot < 0 || slot >= e.seriesList().count() || e.seriesList().memberAt(slot).lag != 0 ||
      e.seriesList().memberAt(slot).alpha || static_cast<size_t>(slot) >= e.seriesData().size())
    return nullptr;
  // The pointer belongs to the equation's bound data, so the data must have been bound before this
  // is called, as evaluateExpression does.
  return e.seriesData()[static_cast<size_t>(slot)];
}

// Solves a x = b for a square a (n x n, row after row); false when a is
// singular.
bool solveDense(const std::vector<double>& a, std::vector<double>& b, int32_t n) {
  // solveSquare takes the matrix column after column, hence the transpose. The solution overwrites
  // b.
  const std::vector<double> columns = denseTranspose(a, n, n);
  return solveSquare(columns.data(), n, b.data(), 1, 0.0);
}

// The unconditional covariance of a stable transition t (n x n) with
// disturbance covariance q: false when t is not stable.
bool stationaryCovariance(const std::vector<double>& t, const std::vector<double>& q, int32_t n,
                          std::vector<double>& out) {
  // Solves P = t P t' + q. For n = 1, t = 0.5 and q = 1 this gives 1 / (1 - 0.25) = 1.3333. Errors
  // raised on the way are cleared, because an unstable transition is an ordinary answer to the
  // caller and not a failure.
  ThreadErrorScope keep;
  DblMatrix a;
  a.allocate(n, n);
  DblMatrix z;
  z.allocate(n, n);
  DblVector wr, wi;
  wr.allocate(n);
  wi.allocate(n);
  SymmMatrix s;
  s.allocate(n);
  // A failed allocation shows in the pending error or in the dimensions, and is answered like an
  // unstable transition.
  if (threadErrorPending() || a.rows != n || z.rows != n || s.order != n) {
    threadErrorClear();
    return false;
  }
  for (int32_t i = 0; i < n; ++i)
    for (int32_t j = 0; j < n; ++j) a.at(i, j) = t[static_cast<size_t>(i * n + j)];
  // The lower triangle of q is what gets copied, so q must be symmetric.
  for (int32_t j = 0; j < n; ++j)
    for (int32_t i = j; i < n; ++i) *s.elementAddress(i, j) = q[static_cast<size_t>(i * n + j)];
  // s goes in as q and comes back as the solution; a, z, wr and wi are handed over as workspace,
  // so t itself is left alone.
  const bool ok = s.solveStein(a, z, wr, wi);
  threadErrorClear();
  if (!ok) return false;
  out.assign(static_cast<size_t>(n) * n, 0.0);
  for (int32_t i = 0; i < n; ++i)
    for (int32_t j = 0; j <= i; ++j) {
      const double v = *s.elementAddress(i, j);
      if (!std::isfinite(v)) return false;
      // The symmetric store is spread over both triangles, because the filter's matrices are
      // dense.
      out[static_cast<size_t>(i * n + j)] = out[static_cast<size_t>(j * n + i)] = v;
    }
  return true;
}

// The elements of a page matrix or vector named in a prior line, row after
// row; false with the reason pending.
bool readPriorObject(const std::string& word, const std::string& name, int32_t rows, int32_t columns,
                     std::vector<double>& out) {
  // Elements are returned row after row in out. A vector may lie as a row or as a column; a matrix
  // must have exactly the wanted shape.
  Page* page = currentPage();
  nobject* found = page != nullptr ? page->findObjectOfType(vstring(name.c_str()), 0, false) : nullptr;
  // An error from the search is dropped, since the message below names the prior line and the
  // object.
  threadErrorClear();
  auto* matrix = dynamic_cast<BaseMatrix*>(found);
  if (matrix == nullptr) return invalid(word + " " + name + " is no vector or matrix of the page");
  const int32_t r = matrix->rowCount(), c = matrix->columnCount();
  const bool fits = columns == 1 ? (r * c == rows && (r == 1 || c == 1)) : (r == rows && c == columns);
  if (!fits) {
    return invalid(word + " " + name + " is " + std::to_string(r) + " x " + std::to_string(c) + ", not " +
                   std::to_string(rows) + (columns == 1 ? " long" : " x " + std::to_string(columns)) +
                   " as the states want");
  }
  out.assign(static_cast<size_t>(rows) * columns, NA);
  for (int32_t i = 0; i < rows; ++i)
    for (int32_t j = 0; j < columns; ++j) {
      // elementAddress takes the column first and the row second, so element i of a column vector
      // is at (0, i) and of a row vector at (i, 0).
      const double* at = columns == 1 ? (c == 1 ? matrix->elementAddress(0, i) : matrix->elementAddress(i, 0))
                                      : matrix->elementAddress(j, i);
      const double v = at != nullptr ? *at : NA;
      if (!std::isfinite(v)) return invalid(word + " " + name + " has missing values");
      out[static_cast<size_t>(i * columns + j)] = v;
    }
  return true;
}

}  // namespace

// Holds a reference to the object, which must therefore outlive the handler.
SspaceHandler::SspaceHandler(StateSpace& owner) : owner_(owner) {}

// Evaluation writes trial coefficients through the bound slots, so the slots are restored here
// whichever way the estimation ended.
SspaceHandler::~SspaceHandler() {
  ThreadErrorScope saved;
  coefficientSlots_.restore();
  expressions_.clear();
}

// Gives the index under which values_ and held_ will keep the expression's results, or -1. Callers
// pass a -1 on as plain false without adding a message.
int32_t SspaceHandler::add(const std::string& text) {
  if (!expressions_.addEquationText(vstring(text.c_str()), kFlags)) return -1;
  return expressions_.count() - 1;
}

// Taken from the last filter run, so it means something only after run. A period counts when at
// least one of its signals is observed.
int32_t SspaceHandler::validObservations() const {
  return filter_.observedPeriods;
}

// Compiles the right side several times with numbers put in place of the states and errors, in
// order to read the coefficients off by differences. For c(1) + c(2)*sv1 the base has sv1 at 0 and
// gives c(1), the version at 1 gives c(1) + c(2), and the difference c(2) is the coefficient. The
// version at 2 goes into twice for the linearity check. The equation's error and bracketed
// variance are added to errors_ and variances_.
bool SspaceHandler::compileEquation(const SspaceEquation& e, bool signal, Compiled& out, RPNEquationList* twice,
                                    std::vector<int32_t>* twiceIndex) {
  const int32_t m = static_cast<int32_t>(stateNames_.size());
  std::vector<std::string> watched = stateNames_;
  watched.insert(watched.end(), spec_.errorNames.begin(), spec_.errorNames.end());
  // States and errors are looked for in one pass, so that an occurrence's position is right for
  // the replacements made below.
  const std::vector<NameOccurrence> at = findNames(e.right, watched);
  const std::string what = signal ? "the signal " + e.left : "the state equation of " + e.left;
  int32_t errorTerm = -1;
  for (const NameOccurrence& o : at) {
    const auto state = std::find(stateNames_.begin(), stateNames_.end(), o.name);
    if (state == stateNames_.end()) {
      if (o.hasArgument) return invalid(what + " reads the error " + o.name + " with an argument");
      const int32_t k = static_cast<int32_t>(std::find(spec_.errorNames.begin(), spec_.errorNames.end(), o.name) -
                                             spec_.errorNames.begin());
      // The same error named twice gets past this test, but e + e changes by 2 when e goes from 0
      // to 1 and is then refused in checkAtStart.
      if (errorTerm >= 0 && errorTerm != k) return invalid(what + " adds two errors");
      if (!e.error.empty() || !e.variance.empty()) return invalid(what + " has an error term and a bracketed error");
      errorTerm = k;
      continue;
    }
    if (signal && o.hasArgument) {
      return invalid(what + " reads the state " + o.name + "(" + o.argument +
                     "): a signal reads the current values of the states");
    }
    if (!signal) {
      std::string lag;
      // Blanks are taken out before the comparison, so that ( -1 ) counts as -1.
      for (const char c : o.argument)
        if (c != ' ' && c != '\t') lag += c;
      if (!o.hasArgument) {
        return invalid(what + " reads the current state " + o.name +
                       ": a state equation reads the states at lag -1, as " + o.name + "(-1)");
      }
      if (lag != "-1") return invalid(what + " reads the state " + o.name + " at lag " + o.argument + ", not -1");
    }
  }
  // Puts value where the given name occurs and 0 for the other watched names. The brackets keep
  // the number whole next to an operator. An empty name matches none and so yields the base, with
  // all states and errors at 0.
  auto version = [&](const std::string& name, const char* value) {
    std::vector<std::string> texts;
    for (const NameOccurrence& o : at) texts.emplace_back(o.name == name ? value : "(0)");
    return replaceOccurrences(e.right, at, texts);
  };
  out.base = add(version(std::string(), ""));
  if (out.base < 0) return false;
  // -1 marks a state the equation does not read; buildSystem turns it into a coefficient of 0
  // without evaluating anything.
  out.byState.assign(static_cast<size_t>(m), -1);
  for (int32_t j = 0; j < m; ++j) {
    const std::string& s = stateNames_[static_cast<size_t>(j)];
    if (std::none_of(at.begin(), at.end(), [&](const NameOccurrence& o) { return o.name == s; })) continue;
    out.byState[static_cast<size_t>(j)] = add(version(s, "(1)"));
    if (out.byState[static_cast<size_t>(j)] < 0) return false;
    if (!twice->addEquationText(vstring(version(s, "(2)").c_str()), kFlags)) return false;
    // Filled for the states that are read, in the order of the states and without gaps.
    // checkAtStart relies on this when it walks the list beside byState.
    twiceIndex->push_back(twice->count() - 1);
  }
  if (errorTerm >= 0) {
    out.error = add(version(spec_.errorNames[static_cast<size_t>(errorTerm)], "(1)"));
    if (out.error < 0) return false;
  }
  // The left side may be an expression in its own right and is evaluated for the observed signal,
  // so a state in it would have no value to take.
  if (signal) {
    if (!findNames(e.left, stateNames_).empty()) return invalid(what + " has a state on its left");
    out.dependent = add(e.left);
    if (out.dependent < 0) return false;
  }
  // The equation's error.
  std::string errorName = errorTerm >= 0 ? spec_.errorNames[static_cast<size_t>(errorTerm)] : e.error;
  // The index is the place this equation is about to take: prepare appends it to signals_ or
  // states_ after this method returns. Appending earlier would shift the rows of H and Q.
  const int32_t index = static_cast<int32_t>((signal ? signals_.size() : states_.size()));
  if (!errorName.empty() || !e.variance.empty()) {
    // An error that has a variance but no name gets one from its equation, such as #S0 for the
    // first signal or #T1 for the second state equation.
    if (errorName.empty()) errorName = "#" + std::string(signal ? "S" : "T") + std::to_string(index);
    for (const ErrorTerm& t : errors_)
      if (t.name == errorName) return invalid("the error " + errorName + " enters two equations");
    errors_.push_back({errorName, signal, index});
    if (!e.variance.empty()) {
      VarianceTerm v;
      // Equal ends mark a variance; a covariance from @EVAR has two different ones.
      v.first = v.second = static_cast<int32_t>(errors_.size()) - 1;
      v.expression = add(e.variance);
      if (v.expression < 0) return false;
      variances_.push_back(v);
    }
  }
  return true;
}

// Builds everything that stays fixed during estimation. It appends to the lists of equations,
// errors and variances without clearing them, so it is meant to run once for a handler. False
// leaves the specification or sample error pending.
bool SspaceHandler::prepare(const std::string& sampleText) {
  if (threadErrorPending()) return false;
  Page* page = currentPage();
  if (page == nullptr) {
    threadErrorSet(errorcode::kNoWorkfile);
    return false;
  }
  if (!parseSspaceSpecification(owner_.allLines(), spec_)) return false;
  stateNames_ = spec_.stateNames();
  for (const std::string& e : spec_.errorNames)
    if (std::find(stateNames_.begin(), stateNames_.end(), e) != stateNames_.end())
      return invalid("the error " + e + " has the name of a state");
  // The versions with a state at 2 serve the linearity check alone. They are kept out of
  // expressions_ so that they are not evaluated again at later coefficients.
  RPNEquationList twice;
  std::vector<std::vector<int32_t>> twiceIndex;
  // Signals come before states here, and twiceIndex gets one entry for an equation in that order;
  // checkAtStart tells the two kinds apart by position.
  for (const SspaceEquation& e : spec_.signals) {
    Compiled c;
    twiceIndex.emplace_back();
    if (!compileEquation(e, true, c, &twice, &twiceIndex.back())) return false;
    signals_.push_back(c);
    signalNames_.push_back(asciiUpperCopy(e.left));
  }
  for (const SspaceEquation& e : spec_.states) {
    Compiled c;
    twiceIndex.emplace_back();
    if (!compileEquation(e, false, c, &twice, &twiceIndex.back())) return false;
    states_.push_back(c);
  }
  for (const std::string& e : spec_.errorNames)
    if (std::none_of(errors_.begin(), errors_.end(), [&](const ErrorTerm& t) { return t.name == e; }))
      return invalid("the error " + e + " of @ENAME enters no equation");
  // These variances can be read only after the equations, because an error gets its entry in
  // errors_ when its equation is compiled.
  for (const SspaceErrorVariance& v : spec_.errorVariances) {
    auto find = [&](const std::string& name) {
      for (size_t i = 0; i < errors_.size(); ++i)
        if (errors_[i].name == name) return static_cast<int32_t>(i);
      return -1;
    };
    VarianceTerm term;
    term.first = find(v.first);
    term.second = find(v.second);
    if (term.first < 0 || term.second < 0)
      return invalid("@EVAR names the error " + (term.first < 0 ? v.first : v.second) + ", which no equation has");
    // H and Q are separate matrices with no cell between them, so such a covariance could not be
    // stored.
    if (errors_[static_cast<size_t>(term.first)].signal != errors_[static_cast<size_t>(term.second)].signal)
      return invalid("@EVAR COV(" + v.first + ", " + v.second +
                     ") links a signal error with a state error, which this version does not estimate");
    // COV(a, b) and COV(b, a) fill the same cells, so either order counts as a repetition.
    for (const VarianceTerm& other : variances_)
      if ((other.first == term.first && other.second == term.second) ||
          (other.first == term.second && other.second == term.first))
        return invalid("the " + std::string(term.first == term.second ? "variance" : "covariance") + " of " + v.first +
                       (term.first == term.second ? "" : ", " + v.second) + " is given twice");
    term.expression = add(v.expression);
    if (term.expression < 0) return false;
    variances_.push_back(term);
  }
  // A covariance alone does not do: the term must have this error at both ends.
  for (size_t i = 0; i < errors_.size(); ++i)
    if (std::none_of(variances_.begin(), variances_.end(),
                     [&](const VarianceTerm& v) { return v.first == static_cast<int32_t>(i) && v.second == v.first; }))
      return invalid("the error " + errors_[i].name + " has no variance (VAR = in its bracket or @EVAR VAR(" +
                     errors_[i].name + "))");
  // Every state is read by a signal or by another state.
  const int32_t m = static_cast<int32_t>(stateNames_.size());
  for (int32_t j = 0; j < m; ++j) {
    bool used = std::any_of(signals_.begin(), signals_.end(),
                            [&](const Compiled& c) { return c.byState[static_cast<size_t>(j)] >= 0; });
    // A state's own lag does not count as a reader, so a state that feeds nothing but itself is
    // refused.
    for (int32_t k = 0; k < m && !used; ++k) used = k != j && states_[static_cast<size_t>(k)].byState[static_cast<size_t>(j)] >= 0;
    if (!used) return invalid("the state " + stateNames_[static_cast<size_t>(j)] + " is read by no signal and no other state");
  }

  // Has to follow the last add, or coefficients found in a late variance would be left out. The
  // order of names_ is the order of the coefficient vector used by evaluateAll and the
  // derivatives.
  if (!expressions_.coefficientTexts(0, names_)) return false;
  for (std::string& n : names_) n = asciiUpperCopy(n);
  if (!names_.empty() && !coefficientSlots_.bind(names_)) return false;
  if (!startValuesOf(names_, coefficientSlots_, spec_.startValues, coefficients)) return false;
  if (!spec_.meanPrior.empty() && !readPriorObject("@MPRIOR", spec_.meanPrior, m, 1, priorMean_)) return false;
  if (!spec_.variancePrior.empty()) {
    if (!readPriorObject("@VPRIOR", spec_.variancePrior, m, m, priorVariance_)) return false;
    // Exact equality is asked for, since the filter takes the matrix as it stands. Definiteness is
    // checked after symmetry because it presumes it.
    for (int32_t i = 0; i < m; ++i)
      for (int32_t j = 0; j < i; ++j)
        if (priorVariance_[static_cast<size_t>(i * m + j)] != priorVariance_[static_cast<size_t>(j * m + i)])
          return invalid("@VPRIOR " + spec_.variancePrior + " is not symmetric");
    if (!positiveSemiDefinite(priorVariance_, m))
      return invalid("@VPRIOR " + spec_.variancePrior + " is not positive semi-definite");
  }

  sample_ = std::make_unique<sample>(page, -1, nullptr);
  const std::string text = sampleText.empty() ? std::string(page->currentSampleText().view()) : sampleText;
  sample_->setFromText(vstring(text.c_str()), 0, false);
  if (threadErrorPending()) return false;
  const int32_t firstObservation = sample_->firstObservation();
  const int32_t lastObservation = sample_->lastObservation();
  if (firstObservation >= 0 && lastObservation >= firstObservation) {
    const auto span = static_cast<size_t>(lastObservation - firstObservation) + 1;
    // The periods run without gaps from the first to the last observation, as the states have to
    // pass through excluded ones too. A sample of observations 5 to 10 and 15 to 20 gives 16
    // periods, and buildSystem makes the signals of 11 to 14 missing.
    observations_.resize(span);
    std::iota(observations_.begin(), observations_.end(), firstObservation);
    // As many included as the span: every observation from the first to
    // the last is.
    if (static_cast<size_t>(sample_->includedCount()) == span) {
      included_.assign(span, true);
    } else {
      included_.reserve(span);
      for (const int32_t t : observations_) included_.push_back(sample_->isIncluded(t));
    }
  }
  // The whole span is counted here, including excluded observations inside it.
  if (observations_.empty() || static_cast<int32_t>(observations_.size()) < static_cast<int32_t>(names_.size())) {
    threadErrorSet(errorcode::kInsufficientObservations);
    return false;
  }
  // Comes last because it evaluates the full system, which needs the bound coefficients, the
  // priors and the observations.
  return checkAtStart(twice, twiceIndex);
}

// Whether the value may change with the coefficients. Series functions count as moving, since
// their arguments may read coefficients. A negative index stands for an absent expression and does
// not move.
bool SspaceHandler::expressionMoves(int32_t e) {
  if (e < 0) return false;
  RPNequation& x = *expressions_.at(e);
  return (x.hasScalarRefs() && !x.scalarRefs().empty()) || !x.coefPointers().empty() || x.parameterCount() > 0 ||
         x.seriesFunctionCount() > 0;
}

// Fills values_ with a vector for every expression, of length 1 where one value holds for the
// whole span. buildSystem decides from these lengths which matrices to store once.
bool SspaceHandler::evaluateAll(const std::vector<double>& theta) {
  if (threadErrorPending()) return false;
  // The compiled expressions read the coefficients through these slots, so they must be set before
  // the first evaluation.
  coefficientSlots_.set(theta);
  const int32_t count = expressions_.count();
  values_.resize(static_cast<size_t>(count));
  held_.resize(static_cast<size_t>(count), 0);
  for (int32_t i = 0; i < count && !threadErrorPending(); ++i) {
    if (held_[static_cast<size_t>(i)] != 0) continue;
    std::vector<double>& kept = values_[static_cast<size_t>(i)];
    evaluateExpression(i, kept);
    // The page does not change during the handler's life: an expression of
    // the data alone, without random draws, keeps its values.
    held_[static_cast<size_t>(i)] =
        !threadErrorPending() && !expressionMoves(i) && expressions_.at(i)->drawCount() == 0 ? 1 : 0;
    // A value the same at every observation (bit for bit) is held once.
    if (kept.size() > 1) {
      // The comparison is by bits because a missing value does not equal itself as a double; a
      // column that is missing throughout is thus also held once.
      const uint64_t first = std::bit_cast<uint64_t>(kept[0]);
      if (std::all_of(kept.begin(), kept.end(), [first](double x) { return std::bit_cast<uint64_t>(x) == first; })) {
        kept.resize(1);
        kept.shrink_to_fit();
      }
    }
  }
  return !threadErrorPending();
}

// Evaluates expression i at the coefficients now in the slots. varianceDerivatives uses it with
// shifted slots and its own buffer, so values_ and held_ are left untouched.
void SspaceHandler::evaluateExpression(int32_t i, std::vector<double>& out) {
  RPNequation& e = *expressions_.at(i);
  // Series functions are computed before the data are bound, so that their results are there to be
  // read.
  e.evaluateSeriesFunctions();
  e.bindData(false);
  e.setEvaluationMode(true);
  // An expression that reads nothing of the observation has its one value,
  // held once: it is not spread over the observations.
  const size_t count = sameAtEveryObservation(e) ? std::min<size_t>(observations_.size(), 1) : observations_.size();
  // A bare series is read straight from its values; an infinite value is
  // evaluated, for the error it raises.
  const double* bare = count > 1 ? bareSeriesValues(e) : nullptr;
  out.resize(count);
  if (bare != nullptr) {
    size_t k = 0;
    for (; k < count; ++k) {
      // The index is the page's observation, while k counts from the start of the span.
      const double x = bare[observations_[k]];
      if (std::isinf(x)) break;
      out[k] = x;
    }
    // Stopped short by an infinite value, the direct read is discarded and the evaluation below
    // starts again at the first observation.
    if (k == count) return;
  }
  // If an error stops the loop, the values not reached stay missing and do not keep the contents
  // of an earlier call.
  std::fill(out.begin(), out.end(), NA);
  for (size_t k = 0; k < count && !threadErrorPending(); ++k) {
    // Emptied before an evaluation so that strings left by the one before do not pile up over a
    // long sample.
    threadBlock().stringStackTop = -1;
    out[k] = e.evaluateAt(observations_[k]);
  }
}

bool SspaceHandler::checkAtStart(RPNEquationList& twice, const std::vector<std::vector<int32_t>>& twiceIndex) {
  // Also fills values_ at the start values, which the checks below read through valueAt. The
  // system stays built, so a first run at the same coefficients does not repeat the work.
  if (!buildSystem(coefficients)) return false;
  // Linearity in the states: the expression at 2 is twice the step from 0 to 1.
  for (int32_t i = 0; i < twice.count(); ++i) {
    RPNequation& e = *twice.at(i);
    e.evaluateSeriesFunctions();
    e.bindData(false);
    e.setEvaluationMode(true);
  }
  const size_t p = signals_.size();
  const int32_t m = static_cast<int32_t>(stateNames_.size());
  for (size_t eq = 0; eq < twiceIndex.size(); ++eq) {
    // The first p entries belong to the signals and the rest to the states, in the order prepare
    // compiled them.
    const Compiled& c = eq < p ? signals_[eq] : states_[eq - p];
    const std::string what = eq < p ? "the signal " + spec_.signals[eq].left : "the state equation of " + spec_.states[eq - p].left;
    size_t used = 0;
    for (int32_t j = 0; j < m; ++j) {
      const int32_t one = c.byState[static_cast<size_t>(j)];
      if (one < 0) continue;
      // used advances for states that are read and for no others, in step with the way
      // compileEquation filled the list.
      RPNequation& e2 = *twice.at(twiceIndex[eq][used++]);
      for (size_t k = 0; k < observations_.size(); ++k) {
        const double v0 = valueAt(c.base, k);
        const double v1 = valueAt(one, k);
        // Observations with a missing value say nothing about linearity. The first one with both
        // values finite decides, and the loop then stops.
        if (!std::isfinite(v0) || !std::isfinite(v1)) continue;
        threadBlock().stringStackTop = -1;
        const double v2 = e2.evaluateAt(observations_[k]);
        if (threadErrorPending()) return false;
        // For 3 + 2s the values at 0, 1 and 2 are 3, 5 and 7, and 2 * 5 - 3 = 7 agrees. For s^2
        // they are 0, 1 and 4, against an expected 2.
        const double expected = 2.0 * v1 - v0;
        // The allowance grows with the size of the values. The test is written as a negated <= so
        // that a v2 that is not a number fails it.
        if (!(std::fabs(v2 - expected) <= 1e-8 * (1.0 + std::fabs(v0) + std::fabs(v1) + std::fabs(v2))))
          return invalid(what + " is not linear in the state " + stateNames_[static_cast<size_t>(j)]);
        break;
      }
    }
    if (c.error >= 0) {
      for (size_t k = 0; k < observations_.size(); ++k) {
        const double v0 = valueAt(c.base, k);
        const double v1 = valueAt(c.error, k);
        if (!std::isfinite(v0) || !std::isfinite(v1)) continue;
        // Moving the error from 0 to 1 must move the equation by 1. With 2*e it moves by 2, which
        // would make the stated variance that of another quantity.
        if (std::fabs(v1 - v0 - 1.0) > 1e-10 * (1.0 + std::fabs(v0)))
          return invalid(what + " does not add its error with coefficient 1");
        break;
      }
    }
  }
  // The variances at the start values.
  bool signal = false;
  // signal is set by the call and says which of the two matrices failed.
  const int32_t at = firstInadmissible(signal);
  if (at >= 0) {
    return invalid(std::string(signal ? "the signal errors'" : "the state errors'") +
                   " covariance is not positive semi-definite at the start values (observation " +
                   obsText(observations_[static_cast<size_t>(at)]) + ")");
  }
  return true;
}

// Gives a position within observations_, not a page observation, or -1 when no included period
// fails. signal is meaningful only when a position is returned.
int32_t SspaceHandler::firstInadmissible(bool& signal) const {
  const int32_t p = static_cast<int32_t>(signals_.size());
  const int32_t m = static_cast<int32_t>(stateNames_.size());
  const size_t order = static_cast<size_t>(std::max(p, m));
  // One scratch large enough for both H and Q serves the whole loop.
  std::vector<double> l(order * order), d(order);
  // A matrix held once for all observations is checked once: with both
  // held once, at the first included observation alone.
  const double* hPassed = nullptr;
  const double* qPassed = nullptr;
  const size_t n = observations_.size();
  const bool bothHeld = n <= 1 || (system_.H.size() <= static_cast<size_t>(p) * p &&
                                   system_.Q.size() <= static_cast<size_t>(m) * m);
  for (size_t k = 0; k < n; ++k) {
    if (!included_[k]) continue;
    if (bothHeld && hPassed != nullptr && qPassed != nullptr) break;
    const int32_t t = static_cast<int32_t>(k);
    const double* h = system_.HAt(t);
    signal = true;
    // A matrix held once comes back at the same address in every period, so comparing addresses is
    // enough to skip a repeated check.
    if (h != hPassed) {
      // An H with missing entries is not judged, since its signal may be missing in that period as
      // well.
      const bool hFinite = std::all_of(h, h + p * p, [](double x) { return std::isfinite(x); });
      if (hFinite && !positiveSemiDefinite(h, p, l.data(), d.data())) return t;
      hPassed = h;
    }
    const double* q = system_.QAt(t);
    signal = false;
    if (q != qPassed) {
      if (!positiveSemiDefinite(q, m, l.data(), d.data())) return t;
      qPassed = q;
    }
  }
  return -1;
}

// Judges the matrices now in system_, so the system has to be built at the coefficients in
// question first.
bool SspaceHandler::admissible() const {
  bool signal = false;
  return firstInadmissible(signal) < 0;
}

// Evaluates the expressions at theta and arranges them as the filter's matrices, with one period
// for an entry of observations_. False leaves an error pending and the system marked as not built.
bool SspaceHandler::buildSystem(const std::vector<double>& theta) {
  // Both marks are dropped before anything is overwritten, so that a failure part way cannot pass
  // for a finished system at the old coefficients.
  contributionsAt_.clear();
  systemBuilt_ = false;
  if (!evaluateAll(theta)) return false;
  const int32_t n = static_cast<int32_t>(observations_.size());
  const int32_t p = static_cast<int32_t>(signals_.size());
  const int32_t m = static_cast<int32_t>(stateNames_.size());
  // A system matrix all of whose expressions hold one value is held once.
  const auto once = [&](int32_t expression) { return expression < 0 || values_[static_cast<size_t>(expression)].size() == 1; };
  // d and c depend on the bases alone. Z and T are differences from the base, so they can be held
  // once only when the base is constant too.
  const auto onceAll = [&](const std::vector<Compiled>& equations, bool bases) {
    return std::all_of(equations.begin(), equations.end(), [&](const Compiled& c) {
      return bases ? once(c.base) : std::all_of(c.byState.begin(), c.byState.end(), once) && once(c.base);
    });
  };
  // The variances of the other kind of error do not matter: a constant Q is held once even when H
  // changes over time.
  const auto varianceOnce = [&](bool signal) {
    return std::all_of(variances_.begin(), variances_.end(), [&](const VarianceTerm& v) {
      return errors_[static_cast<size_t>(v.first)].signal != signal || once(v.expression);
    });
  };
  uint32_t shared = 0;
  if (onceAll(signals_, true)) shared |= StateSpaceMatrices::kSharedD;
  if (onceAll(signals_, false)) shared |= StateSpaceMatrices::kSharedZ;
  if (varianceOnce(true)) shared |= StateSpaceMatrices::kSharedH;
  if (onceAll(states_, true)) shared |= StateSpaceMatrices::kSharedC;
  if (onceAll(states_, false)) shared |= StateSpaceMatrices::kSharedT;
  if (varianceOnce(false)) shared |= StateSpaceMatrices::kSharedQ;
  system_.resize(n, p, m, shared);
  auto value = [&](int32_t expression, int32_t k) { return valueAt(expression, static_cast<size_t>(k)); };
  // With every matrix held once, the observations after the second (whose
  // matrices and checks are those of the second) set only the signals.
  const bool allShared = shared == (StateSpaceMatrices::kSharedD | StateSpaceMatrices::kSharedZ |
                                    StateSpaceMatrices::kSharedH | StateSpaceMatrices::kSharedC |
                                    StateSpaceMatrices::kSharedT | StateSpaceMatrices::kSharedQ);
  if (allShared && n > 2) {
    // The signals of the observations after the second, a signal at a time.
    for (int32_t i = 0; i < p; ++i) {
      const std::vector<double>& dependent = values_[static_cast<size_t>(signals_[static_cast<size_t>(i)].dependent)];
      const bool once = dependent.size() == 1;
      double* y = system_.y.data() + i;
      for (int32_t k = 2; k < n; ++k) {
        // missingFrom_ is a page observation, and a negative value switches it off. From there on
        // the signals are treated as missing, so the filter carries the states forward by
        // prediction alone.
        const bool masked = missingFrom_ >= 0 && observations_[static_cast<size_t>(k)] >= missingFrom_;
        y[static_cast<size_t>(k) * p] = included_[static_cast<size_t>(k)] && !masked
                                            ? dependent[once ? 0 : static_cast<size_t>(k)]
                                            : NA;
      }
    }
  }
  for (int32_t k = 0; k < n; ++k) {
    // Two rounds are needed even with constant matrices, because the first period skips the check
    // of the transition and the second makes it.
    if (allShared && k > 1) break;
    for (int32_t i = 0; i < p; ++i) {
      const Compiled& c = signals_[static_cast<size_t>(i)];
      const double base = value(c.base, k);
      const bool masked = missingFrom_ >= 0 && observations_[static_cast<size_t>(k)] >= missingFrom_;
      // An excluded period keeps its place with a missing signal, so that the transition through
      // it is still made.
      system_.yAt(k)[i] = included_[static_cast<size_t>(k)] && !masked ? value(c.dependent, k) : NA;
      system_.dAt(k)[i] = base;
      for (int32_t j = 0; j < m; ++j) {
        const int32_t e = c.byState[static_cast<size_t>(j)];
        // The value with the state at 1, less the value at 0. If the base is 3 and the version at
        // 1 gives 5, d is 3 and the coefficient is 2.
        system_.ZAt(k)[i * m + j] = e < 0 ? 0.0 : value(e, k) - base;
      }
    }
    for (int32_t i = 0; i < m; ++i) {
      const Compiled& c = states_[static_cast<size_t>(i)];
      const double base = value(c.base, k);
      system_.cAt(k)[i] = base;
      for (int32_t j = 0; j < m; ++j) {
        const int32_t e = c.byState[static_cast<size_t>(j)];
        system_.TAt(k)[i * m + j] = e < 0 ? 0.0 : value(e, k) - base;
      }
    }
    // Places a term by the equations its errors belong to and writes it on both sides of the
    // diagonal. For a variance the two writes hit the same cell.
    for (const VarianceTerm& v : variances_) {
      const ErrorTerm& a = errors_[static_cast<size_t>(v.first)];
      const ErrorTerm& b = errors_[static_cast<size_t>(v.second)];
      const double x = value(v.expression, k);
      if (a.signal) {
        system_.HAt(k)[a.equation * p + b.equation] = x;
        system_.HAt(k)[b.equation * p + a.equation] = x;
      } else {
        system_.QAt(k)[a.equation * m + b.equation] = x;
        system_.QAt(k)[b.equation * m + a.equation] = x;
      }
    }
    // The transition into the first observation is not used.
    if (k == 0) continue;
    for (int32_t i = 0; i < m; ++i) {
      // The state equations must be complete, as a missing transition would spoil the states in
      // the periods that follow. Missing values in the signal equations are not refused here.
      bool ok = std::isfinite(system_.cAt(k)[i]);
      for (int32_t j = 0; j < m && ok; ++j)
        ok = std::isfinite(system_.TAt(k)[i * m + j]) && std::isfinite(system_.QAt(k)[i * m + j]);
      if (!ok)
        return invalid("the state equation of " + stateNames_[static_cast<size_t>(i)] +
                       " has missing values at observation " + obsText(observations_[static_cast<size_t>(k)]));
    }
  }
  // Reads T, Q and c as just filled, so it must follow the loop.
  if (!initialise()) return false;
  builtAt_ = theta;
  systemBuilt_ = true;
  return true;
}

// Sets the prior of the first state in one of three ways, tried in this order: carried over from a
// given state before the sample, taken from @VPRIOR, or derived from the transition. The derived
// prior is the unconditional distribution for stable states and a diffuse one for the rest.
bool SspaceHandler::initialise() {
  const int32_t n = system_.n, m = system_.m;
  const size_t m2 = static_cast<size_t>(m) * m;
  // Cleared here because the branches below fill in only some of the elements.
  std::fill(system_.a0.begin(), system_.a0.end(), 0.0);
  std::fill(system_.P0.begin(), system_.P0.end(), 0.0);
  std::fill(system_.Pinf0.begin(), system_.Pinf0.end(), 0.0);
  stationaryStates_.clear();
  if (!stateBeforeMean_.empty()) {
    // a0 = c + T a, P0 = T P T' + Q at the first observation's transition.
    const double* T = system_.TAt(0);
    const double* Q = system_.QAt(0);
    const double* c = system_.cAt(0);
    for (int32_t i = 0; i < m; ++i) {
      double mean = c[i];
      for (int32_t j = 0; j < m; ++j) mean += T[i * m + j] * stateBeforeMean_[static_cast<size_t>(j)];
      system_.a0[static_cast<size_t>(i)] = mean;
    }
    std::vector<double> TP(m2);
    // For one state with T = 0.5, an earlier variance of 1 and Q = 1, P0 becomes 0.25 + 1 = 1.25.
    smallProduct(TP.data(), T, stateBeforeCov_.data(), m, m, m);
    smallProductTransposedRight(system_.P0.data(), TP.data(), T, m, m, m);
    for (size_t i = 0; i < m2; ++i) system_.P0[i] += Q[i];
    // buildSystem does not check the first period's transition, and this is the branch that uses
    // it.
    const auto finite = [](const std::vector<double>& v) {
      return std::all_of(v.begin(), v.end(), [](double x) { return std::isfinite(x); });
    };
    if (!finite(system_.a0) || !finite(system_.P0))
      return invalid("the transition from the state before the first observation has missing values");
    return true;
  }
  // A variance given in full leaves no diffuse part, and the mean stays 0 unless @MPRIOR gives
  // one.
  if (!priorVariance_.empty()) {
    system_.P0 = priorVariance_;
    if (!priorMean_.empty()) system_.a0 = priorMean_;
    return true;
  }
  // The transition as the sample has it: from the second observation on,
  // or the first's own matrices when there is one observation.
  const int32_t ref = n > 1 ? 1 : 0;
  // Kept for varianceDerivatives, which must differentiate the prior with the same T and Q.
  priorReference_ = ref;
  const double* T = system_.TAt(ref);
  const double* Q = system_.QAt(ref);
  const double* c = system_.cAt(ref);
  // Matrices held once are the same at every period.
  const auto heldOnce = [n](const std::vector<double>& v, size_t width) { return n <= 1 || v.size() <= width; };
  bool invariant = true;
  const bool allHeld = heldOnce(system_.T, m2) && heldOnce(system_.Q, m2) && heldOnce(system_.c, static_cast<size_t>(m));
  // A single difference between periods is enough: with a transition that changes there is no
  // unconditional distribution, and the states all become diffuse.
  for (int32_t k = ref + 1; k < n && invariant && !allHeld; ++k) {
    invariant = std::equal(T, T + m2, system_.TAt(k)) && std::equal(Q, Q + m2, system_.QAt(k)) &&
                std::equal(c, c + m, system_.cAt(k));
  }
  invariant = invariant && std::all_of(T, T + m2, [](double x) { return std::isfinite(x); }) &&
              std::all_of(Q, Q + m2, [](double x) { return std::isfinite(x); });
  // The states whose transition, with everything it reads, is stable take
  // the unconditional distribution; the others are diffuse.
  std::vector<bool> stationary(static_cast<size_t>(m), false);
  // Picks the rows and columns in set out of an m x m matrix. The set {0, 2} of three states gives
  // elements 00, 02, 20 and 22, in that order.
  auto block = [&](const std::vector<int32_t>& set, const double* a) {
    std::vector<double> out;
    for (const int32_t i : set)
      for (const int32_t j : set) out.push_back(a[i * m + j]);
    return out;
  };
  if (invariant) {
    // Collects a state together with whatever it reads, directly or through other states, and
    // tests that set as a model of its own. With T = 0.8 for one state and 1 for another, the
    // first is stationary and the second diffuse. If the first also read the second, their joint
    // set would be unstable and both would be diffuse.
    for (int32_t i = 0; i < m; ++i) {
      std::vector<bool> reach(static_cast<size_t>(m), false);
      std::vector<int32_t> todo{i};
      reach[static_cast<size_t>(i)] = true;
      while (!todo.empty()) {
        const int32_t r = todo.back();
        todo.pop_back();
        for (int32_t j = 0; j < m; ++j)
          if (T[r * m + j] != 0.0 && !reach[static_cast<size_t>(j)]) {
            reach[static_cast<size_t>(j)] = true;
            todo.push_back(j);
          }
      }
      std::vector<int32_t> set;
      for (int32_t j = 0; j < m; ++j)
        if (reach[static_cast<size_t>(j)]) set.push_back(j);
      std::vector<double> cov;
      // Success covers the whole set, since the states in it read nothing outside it.
      if (stationaryCovariance(block(set, T), block(set, Q), static_cast<int32_t>(set.size()), cov))
        for (const int32_t j : set) stationary[static_cast<size_t>(j)] = true;
    }
  }
  std::vector<int32_t> s;
  for (int32_t j = 0; j < m; ++j)
    if (stationary[static_cast<size_t>(j)]) s.push_back(j);
  const int32_t ns = static_cast<int32_t>(s.size());
  std::vector<double> cov;
  // The stable states are solved again together, because the separate sets do not give the
  // covariances between them. Should the joint solution fail, they are all made diffuse.
  if (ns > 0 && !stationaryCovariance(block(s, T), block(s, Q), ns, cov)) {
    s.clear();
    std::fill(stationary.begin(), stationary.end(), false);
  }
  // varianceDerivatives reads this list to know which part of P0 depends on Q.
  stationaryStates_ = s;
  if (!s.empty()) {
    // The mean solves (I - T) a = c over the stable states: c = 1 and T = 0.5 give a mean of 2.
    std::vector<double> a = block(s, T);
    for (int32_t i = 0; i < ns; ++i)
      for (int32_t j = 0; j < ns; ++j) a[static_cast<size_t>(i * ns + j)] = (i == j ? 1.0 : 0.0) - a[static_cast<size_t>(i * ns + j)];
    std::vector<double> mean;
    for (const int32_t i : s) mean.push_back(c[i]);
    if (!solveDense(a, mean, ns)) return invalid("the stationary mean of the states cannot be had");
    for (int32_t i = 0; i < ns; ++i) {
      // The solution is numbered within s, so it is put back at the states' own positions; the
      // covariances with diffuse states stay 0.
      system_.a0[static_cast<size_t>(s[static_cast<size_t>(i)])] = mean[static_cast<size_t>(i)];
      for (int32_t j = 0; j < ns; ++j)
        system_.P0[static_cast<size_t>(s[static_cast<size_t>(i)] * m + s[static_cast<size_t>(j)])] = cov[static_cast<size_t>(i * ns + j)];
    }
  }
  // A 1 on the diagonal of the diffuse part marks a state about which nothing is known beforehand.
  for (int32_t j = 0; j < m; ++j)
    if (!stationary[static_cast<size_t>(j)]) system_.Pinf0[static_cast<size_t>(j * m + j)] = 1.0;
  // Replaces the whole mean, including the stationary one just computed, while the covariances
  // stay as derived.
  if (!priorMean_.empty()) system_.a0 = priorMean_;
  return true;
}

// Filters at theta and smooths on request. The results lie in filter_ and smoother_ and are
// replaced by the next run.
bool SspaceHandler::run(const std::vector<double>& theta, bool smooth, KalmanKeep keep) {
  // The system built at the start (to check it) or by the last run at the
  // same coefficients is built once.
  if (!(systemBuilt_ && theta == builtAt_) && !buildSystem(theta)) return false;
  // The smoother reads the filter's quantities back period by period, so a smaller keep asked for
  // by the caller is overruled.
  if (smooth) keep = KalmanKeep::kPeriods;
  if (!runKalmanFilter(system_, filter_, keep))
    return invalid("the filter's covariances are not finite at these coefficients");
  if (smooth) runKalmanSmoother(system_, filter_, smoother_);
  return true;
}

// The likelihood contribution of each period, diffuse and empty ones being 0. Used as the
// objective, so non-finite values are turned into an error here.
bool SspaceHandler::contributions(const std::vector<double>& theta, std::vector<double>& out) {
  // The maximiser asks again at the point it has just evaluated (its
  // objective, then the score's base).
  if (!contributionsAt_.empty() && theta == contributionsAt_) {
    out = filter_.logl;
    return true;
  }
  if (!run(theta, false, KalmanKeep::kLikelihood)) return false;
  out = filter_.logl;
  for (const double v : out)
    if (!std::isfinite(v)) return invalid("the likelihood cannot be evaluated at these coefficients");
  // Set after the check, so that a point with unusable contributions is not answered from the
  // cache next time.
  contributionsAt_ = theta;
  return true;
}

// Decides whether the score can come from runKalmanScore, which allows variances to move with the
// coefficients but not d, Z, c or T. The answer rests on the compiled expressions and not on
// coefficient values, so it is worked out once.
bool SspaceHandler::scoreFromVariances() {
  if (scoreChecked_) return scoreAnalytic_;
  scoreChecked_ = true;
  // With a state handed in from before the sample, P0 comes from that state's covariance, a case
  // the derivatives of the prior below do not cover.
  if (!stateBeforeMean_.empty() || names_.empty()) return false;
  const auto moves = [&](int32_t e) { return expressionMoves(e); };
  for (const std::vector<Compiled>* equations : {&signals_, &states_})
    for (const Compiled& c : *equations) {
      if (moves(c.base) || moves(c.error) || moves(c.dependent)) return false;
      if (std::any_of(c.byState.begin(), c.byState.end(), moves)) return false;
    }
  bool signalCovariance = false;
  bool signalVariancesMove = false;
  for (const VarianceTerm& v : variances_) {
    if (!errors_[static_cast<size_t>(v.first)].signal) continue;
    // Correlated signal errors with fixed variances are still accepted, as the factor of H then
    // stays put.
    signalCovariance = signalCovariance || v.first != v.second;
    signalVariancesMove = signalVariancesMove || moves(v.expression);
  }
  // Correlated signal errors are made independent by a factor of H that
  // would move with the coefficients.
  if (signalCovariance && signalVariancesMove) return false;
  const size_t k = names_.size();
  varianceLinear_.assign(variances_.size(), 0);
  varianceReads_.assign(variances_.size(), std::vector<uint8_t>(k, 0));
  for (size_t i = 0; i < variances_.size(); ++i) {
    const int32_t e = variances_[i].expression;
    if (!moves(e)) continue;
    RPNequation& x = *expressions_.at(e);
    // For a linear expression one evaluation at a wide step gives the slope. A series function is
    // treated as non-linear, because what it does with a coefficient is not visible here.
    varianceLinear_[i] = x.seriesFunctionCount() == 0 && x.isNonlinearInCoefficients() == 0 ? 1 : 0;
    bool found = false;
    // Matches the addresses an expression reads with the bound slots. Coefficients it does not
    // read need no evaluation, their derivative being 0.
    for (const double* pointer : x.coefPointers())
      for (size_t j = 0; j < k; ++j)
        if (pointer == coefficientSlots_[j]) {
          varianceReads_[i][j] = 1;
          found = true;
        }
    // Coefficients it reads in a way the bound pointers do not show: all.
    if (!found) std::fill(varianceReads_[i].begin(), varianceReads_[i].end(), 1);
  }
  scoreAnalytic_ = true;
  return true;
}

// Differentiates the variance expressions numerically and places the results in matrices shaped
// like H, Q and P0. values_ and system_ must already belong to theta, since the linear case takes
// its lower point from there. False means no derivatives, without an error from the evaluations
// left pending.
bool SspaceHandler::varianceDerivatives(const std::vector<double>& theta, StateSpaceVarianceDerivatives& out) {
  const int32_t n = static_cast<int32_t>(observations_.size());
  const int32_t p = system_.p, m = system_.m;
  const size_t k = theta.size();
  // By variance term and coefficient, the derivative by observation (one
  // value where it is the same at all).
  std::vector<std::vector<std::vector<double>>> columns(variances_.size(), std::vector<std::vector<double>>(k));
  std::vector<double> up, down;
  bool ok = true;
  for (size_t i = 0; i < variances_.size() && ok; ++i) {
    const int32_t e = variances_[i].expression;
    for (size_t j = 0; j < k && ok; ++j) {
      // The column stays empty, which is read below as a derivative of 0.
      if (varianceReads_[i][j] == 0) continue;
      // A linear expression's difference over a unit step is its derivative;
      // another's is the central difference at the step cbrt(eps).
      const double scale = std::max(std::fabs(theta[j]), 1.0);
      // For c(1)^2 at 3 the values at 3 + h and 3 - h differ by 12h over a distance of 2h, giving
      // 6. For a linear term at 0.5 the step is 1, wide enough to keep rounding small.
      const double h = varianceLinear_[i] != 0 ? scale : 6.0554544523933395e-06 * scale;
      const double above = theta[j] + h;
      *coefficientSlots_[j] = above;
      evaluateExpression(e, up);
      // The step is measured from the shifted number itself, because adding h to theta may round.
      double step = above - theta[j];
      if (varianceLinear_[i] != 0) {
        // The values at theta are still in values_, which saves the second evaluation.
        down.resize(up.size());
        for (size_t t = 0; t < up.size(); ++t) down[t] = valueAt(e, t);
      } else {
        const double below = theta[j] - h;
        *coefficientSlots_[j] = below;
        evaluateExpression(e, down);
        step = above - below;
      }
      *coefficientSlots_[j] = theta[j];
      std::vector<double>& column = columns[i][j];
      column.resize(up.size());
      // A value held once stands for every observation.
      const bool once = up.size() == 1 && observations_.size() > 1;
      for (size_t t = 0; t < up.size(); ++t) {
        column[t] = (up[t] - down[t]) / step;
        // A derivative that is not finite is put up with at excluded observations only; a value
        // that stands for the whole span must be finite as soon as one observation is included.
        ok = ok && (std::isfinite(column[t]) ||
                    (once ? std::none_of(included_.begin(), included_.end(), [](bool in) { return in; })
                          : !included_[t]));
      }
      // Constant derivatives are cut to one value, which lets dH and dQ below be held once.
      if (!column.empty() && std::all_of(column.begin(), column.end(), [&](double x) { return x == column[0]; }))
        column.resize(1);
    }
  }
  for (size_t j = 0; j < k; ++j) *coefficientSlots_[j] = theta[j];
  if (threadErrorPending() || !ok) {
    // The caller can do without these derivatives, so an error from a shifted evaluation must not
    // stop the estimation.
    threadErrorClear();
    return false;
  }
  out.k = static_cast<int32_t>(k);
  out.dH.assign(k, {});
  out.dQ.assign(k, {});
  out.dP0.assign(k, {});
  const size_t P2 = static_cast<size_t>(p) * p, M2 = static_cast<size_t>(m) * m;
  for (size_t j = 0; j < k; ++j) {
    // One matrix is enough for this coefficient when none of its terms changes over time. A term
    // that does not read the coefficient has an empty column and counts as constant.
    bool hOnce = true, qOnce = true;
    for (size_t i = 0; i < variances_.size(); ++i) {
      const bool once = columns[i][j].size() <= 1;
      if (errors_[static_cast<size_t>(variances_[i].first)].signal) {
        hOnce = hOnce && once;
      } else {
        qOnce = qOnce && once;
      }
    }
    out.dH[j].assign((hOnce ? 1 : static_cast<size_t>(n)) * P2, 0.0);
    out.dQ[j].assign((qOnce ? 1 : static_cast<size_t>(n)) * M2, 0.0);
    for (size_t i = 0; i < variances_.size(); ++i) {
      const std::vector<double>& column = columns[i][j];
      if (column.empty()) continue;
      const ErrorTerm& a = errors_[static_cast<size_t>(variances_[i].first)];
      const ErrorTerm& b = errors_[static_cast<size_t>(variances_[i].second)];
      std::vector<double>& target = a.signal ? out.dH[j] : out.dQ[j];
      const size_t width = a.signal ? P2 : M2;
      const int32_t order = a.signal ? p : m;
      const size_t periods = target.size() / width;
      for (size_t t = 0; t < periods; ++t) {
        const double x = column[column.size() == 1 ? 0 : t];
        // The same two cells that buildSystem fills for this term, so that a derivative lines up
        // with its element of H or Q.
        target[t * width + static_cast<size_t>(a.equation * order + b.equation)] = x;
        target[t * width + static_cast<size_t>(b.equation * order + a.equation)] = x;
      }
    }
    // The stationary prior solves P0 = T P0 T' + Q, linear in Q.
    out.dP0[j].assign(M2, 0.0);
    const std::vector<int32_t>& s = stationaryStates_;
    // dP0 stays 0 when the prior variance was given or when there are no stationary states, as P0
    // then does not depend on the variances.
    if (s.empty() || !priorVariance_.empty()) continue;
    const auto ns = static_cast<int32_t>(s.size());
    const double* T = system_.TAt(priorReference_);
    // The offset of the reference period within dQ, or 0 when a single matrix stands for all
    // periods.
    const size_t qAt = out.dQ[j].size() > M2 ? static_cast<size_t>(priorReference_) * M2 : 0;
    std::vector<double> ts, dq, cov;
    for (const int32_t r : s)
      for (const int32_t c : s) {
        ts.push_back(T[r * m + c]);
        dq.push_back(out.dQ[j][qAt + static_cast<size_t>(r * m + c)]);
      }
    // Differentiating both sides gives dP0 = T dP0 T' + dQ, so the solver for P0 serves again with
    // dQ in place of Q. With T = 0.5 and Q = c(1), dQ is 1 and dP0 is 1.3333.
    if (!stationaryCovariance(ts, dq, ns, cov)) return false;
    for (int32_t r = 0; r < ns; ++r)
      for (int32_t c = 0; c < ns; ++c)
        out.dP0[j][static_cast<size_t>(s[static_cast<size_t>(r)] * m + s[static_cast<size_t>(c)])] =
            cov[static_cast<size_t>(r * ns + c)];
  }
  return true;
}

// Offers the score at the coefficients now in the slots, for which system_ must already be built.
// On any early return out and given are left as they were, so the caller sees that nothing was
// provided.
void SspaceHandler::analyticDerivatives(std::vector<double>& out, std::vector<bool>& given) {
  if (!scoreFromVariances()) return;
  std::vector<double> theta(coefficientSlots_.size());
  for (size_t j = 0; j < theta.size(); ++j) theta[j] = *coefficientSlots_[j];
  StateSpaceVarianceDerivatives derivatives;
  std::vector<double> scores;
  if (!varianceDerivatives(theta, derivatives) || !runKalmanScore(system_, derivatives, scores)) return;
  // out arrives with the size the caller expects, one row for a period and one column for a
  // coefficient. A different size or a non-finite score withdraws the offer as a whole.
  if (scores.size() != out.size() || !std::all_of(scores.begin(), scores.end(), [](double x) { return std::isfinite(x); }))
    return;
  out = std::move(scores);
  // Marks the derivatives of all coefficients as supplied, as the recursion yields them together.
  given.assign(theta.size(), true);
}

}  // namespace tamrix
