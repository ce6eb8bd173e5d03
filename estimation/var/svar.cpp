/*
 * Estimates a structural VAR, A e = B u, by maximum likelihood from the residual covariance of an
 * estimated VAR, and lays out the result as a table. runSvarProcedure works on a copy of the
 * earlier results and hands it to SVARhandler, whose prepare step turns options, pattern matrices
 * or restriction text into cells that are affine in named parameters. The estimate step then
 * renumbers those parameters, sets and checks starting values, and runs the optimiser through two
 * callbacks. The cells, the parameter names and the coefficient vector are shared by these steps
 * and must agree in numbering. The results replace those of the VAR only after success, and
 * svarOutputTable reads them from there.
 */
#include "estimation/var/svar.h"

#include <algorithm>
#include <cctype>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <memory>
#include <vector>

#include "data/matrix/matrix.h"
#include "data/matrix/vector.h"
#include "estimation/handlers/ml_optimizer.h"
#include "estimation/var/var_analysis_dialogs.h"
#include "estimation/var/var_ma_numerics.h"
#include "estimation/var/var_object.h"
#include "estimation/var/var_test_support.h"
#include "formulon/formulon.h"
#include "lang/command/command_processor.h"
#include "lang/rpn/math_expr_handle.h"
#include "lang/solve/formula_matrix.h"
#include "matrix/factorisations/dense_inverses.h"
#include "matrix/views/symm_matrix.h"
#include "objects/page.h"
#include "output/table/dense_table.h"
#include "output/text/text_object.h"
#include "platform/ui/message_styles.h"
#include "platform/ui/modal_dialog.h"
#include "platform/ui/text_window.h"
#include "platform/ui/ui_port.h"
#include "runtime/error_codes.h"
#include "runtime/missing_value.h"
#include "runtime/not_yet_implemented.h"
#include "runtime/number_format.h"
#include "runtime/number_scan.h"
#include "runtime/program_state.h"
#include "runtime/random/thread_generators.h"
#include "runtime/settings/settings.h"
#include "runtime/text/command_options.h"
#include "runtime/text/text_helpers.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"
#include "sets/lists/var_list.h"
#include "stats/distributions/sampling_distributions.h"
#include "stats/random/rnd_gen.h"

namespace tamrix {

using varnum::Dense;
using varnum::logAbsDeterminant;

namespace {

constexpr int32_t kMissingNameError = 448;
constexpr int32_t kNoRestrictionError = 1112;
constexpr int32_t kSymbolKindVariable = 35;
// The lowest finite double marks a point where the likelihood cannot be evaluated;
// svarLikelihoodCallback turns it into NA for the optimiser.
constexpr double kWorst = -1.7976931348623157e308;

void fail(int32_t code, const std::string& second) { threadErrorSetWithTexts(code, vstring(), vstring(second.c_str())); }
void failWithMessage(const std::string& first) {
  threadErrorSetWithTexts(errorcode::kMessageText, vstring(first.c_str()), vstring());
}

std::string quoted(const std::string& line) { return "\"" + line + "\""; }

// Besides output, this text goes back into the expression parser through substituteMatrixElements,
// so a matrix element enters a restriction as the printed number.
std::string number12(double x) {
  char buffer[40];
  formatCNumber(buffer, sizeof buffer, cformat::kTwelveDigits, x);
  return buffer;
}

Dense denseOf(const std::vector<double>& v, int32_t k) {
  Dense d(k, k);
  d.v = v;
  return d;
}

// Rank below k at the machine tolerance, by elimination with full pivoting.
bool isSingular(const Dense& a) {
  const int32_t n = a.rows;
  // The threshold grows with the order: about 6.7e-16 for a 3 x 3 matrix.
  return completePivotingRank(a.v.data(), n, n * 2.220446049250313e-16) < n;
}

// "NAME(i)" and "NAME(i, j)" of matrix objects become their values: such
// elements are fixed numbers of a restriction.
std::string substituteMatrixElements(const std::string& text) {
  std::string out;
  size_t i = 0;
  Page* page = currentPage();
  while (i < text.size()) {
    const char ch = text[i];
    // A letter opens a name only if no letter, digit, underscore or @ precedes it. The E of @E1 is
    // therefore copied through and not looked up as a matrix.
    const bool startsName = std::isalpha(static_cast<unsigned char>(ch)) && (i == 0 || (text[i - 1] != '@' && !std::isalnum(static_cast<unsigned char>(text[i - 1])) && text[i - 1] != '_'));
    if (!startsName) {
      out += ch;
      ++i;
      continue;
    }
    size_t j = i;
    while (j < text.size() && (std::isalnum(static_cast<unsigned char>(text[j])) || text[j] == '_')) ++j;
    const std::string name = text.substr(i, j - i);
    nobject* object = page == nullptr ? nullptr : page->findObject(vstring(name.c_str()), 0, false);
    // The lookup is a probe: a name that is no page object is normal here, so an error it may have
    // set is cleared.
    threadErrorClear();
    auto* m = dynamic_cast<BaseMatrix*>(object);
    // A coefficient vector is left alone even if it casts to a matrix, because its elements are
    // parameters to estimate and not fixed numbers.
    const bool coefficient = object != nullptr && object->typeCode() == typecode::kCoefficientVector;
    if (m == nullptr || coefficient || j >= text.size() || text[j] != '(') {
      out += name;
      i = j;
      continue;
    }
    const size_t close = text.find(')', j);
    if (close == std::string::npos) {
      out += name;
      i = j;
      continue;
    }
    const std::string inside = text.substr(j + 1, close - j - 1);
    int32_t r = 0, c = 0;
    const int read = std::sscanf(inside.c_str(), "%d , %d", &r, &c);
    double value = NA;
    // elementAddress takes the column first and counts from zero, so NAME(2, 1) reads column 0,
    // row 1. A single index, handled next, runs through the stored elements in order.
    if (read == 2 && r >= 1 && c >= 1 && r <= m->rows() && c <= m->columns()) value = *m->elementAddress(c - 1, r - 1);
    if (read == 1 && r >= 1 && r <= m->rows() * m->columns()) value = m->elements()[r - 1];
    // An index that is unreadable or out of range, like an element that is missing, ends up here
    // as NA, and the reference stays in the text under its name.
    if (isNA(value)) {
      out += name;
      i = j;
      continue;
    }
    // The parentheses keep the sign of a negative value with its number: 2-M(1) with an element of
    // -0.5 becomes 2-(-0.5).
    out += "(" + number12(value) + ")";
    i = close + 1;
  }
  return out;
}

// The coefficient elements NAME(i) the text names, each once, in order.
std::vector<std::string> coefficientElements(const std::string& text) {
  std::vector<std::string> out;
  size_t i = 0;
  while (i < text.size()) {
    if (!std::isalpha(static_cast<unsigned char>(text[i])) ||
        (i > 0 && (text[i - 1] == '@' || std::isalnum(static_cast<unsigned char>(text[i - 1])) || text[i - 1] == '_'))) {
      ++i;
      continue;
    }
    size_t j = i;
    while (j < text.size() && (std::isalnum(static_cast<unsigned char>(text[j])) || text[j] == '_')) ++j;
    const std::string name = text.substr(i, j - i);
    if (j < text.size() && text[j] == '(' && classifySymbol(name.c_str(), 199) == typecode::kCoefficientVector) {
      const size_t close = text.find(')', j);
      if (close != std::string::npos) {
        // Blanks inside the parentheses are trimmed so that C( 1 ) and C(1) count as one
        // parameter; names are compared as text from here on.
        std::string element = name + "(" + trimmedText(text.substr(j + 1, close - j - 1), BlankSet::kSpaceTab) + ")";
        if (std::find(out.begin(), out.end(), element) == out.end()) out.push_back(element);
        i = close + 1;
        continue;
      }
    }
    i = j;
  }
  return out;
}

// The names the text uses that are neither coefficient vectors nor matrix
// objects (the @-names aside).
std::vector<std::string> foreignNames(const std::string& text) {
  std::vector<std::string> out;
  size_t i = 0;
  while (i < text.size()) {
    const bool start = std::isalpha(static_cast<unsigned char>(text[i])) &&
                       (i == 0 || (text[i - 1] != '@' && !std::isalnum(static_cast<unsigned char>(text[i - 1])) && text[i - 1] != '_'));
    if (!start) {
      ++i;
      continue;
    }
    size_t j = i;
    while (j < text.size() && (std::isalnum(static_cast<unsigned char>(text[j])) || text[j] == '_')) ++j;
    const std::string name = text.substr(i, j - i);
    const int32_t kind = classifySymbol(name.c_str(), 199);
    // Classification is only a question here, so an error it may leave must not reach the caller,
    // who reports the names itself.
    threadErrorClear();
    const bool allowed = kind == typecode::kCoefficientVector || kind == typecode::kMatrix ||
                         kind == typecode::kVector || kind == typecode::kSymmetricMatrix;
    // Function names such as LOG are followed by "(" and are not page objects either.
    if (!allowed && std::find(out.begin(), out.end(), name) == out.end()) out.push_back(name);
    i = j;
  }
  return out;
}

}  // namespace

// A cell is its constant plus the sum of coef[p] times parameter p. It counts as fixed when coef
// is empty and also when coef holds only zeros, which is how the renumbering in collectParameters
// leaves constant cells.
bool AffineCell::isFixed() const {
  for (const double c : coef)
    if (c != 0.0) return false;
  return true;
}

// coef may be shorter than theta, since a cell is sized only up to the last parameter it uses; the
// rest count as zero. A constant of 1 with coef {0, 2} and theta {5, 3} gives 7.
double AffineCell::at(const std::vector<double>& theta) const {
  double x = constant;
  for (size_t p = 0; p < coef.size() && p < theta.size(); ++p) x += coef[p] * theta[p];
  return x;
}

SVARresults::SVARresults() {
  maxIterations = globalSettings().maxIterations;
  convergence = globalSettings().convergence;
}

// k, estimatedA, estimatedB and parameterValues must be set beforehand, as storeResults does; the
// number of parameters fixes the degrees of freedom.
void SVARresults::computeFitStatistics(const std::vector<double>& sigma, int32_t T) {
  const Dense a = denseOf(estimatedA, k);
  const Dense b = denseOf(estimatedB, k);
  Dense aInv, bInv;
  factor.clear();
  // When A or B has no inverse, the method leaves factor empty and does not touch the other
  // statistics.
  if (!varnum::invert(a, aInv) || !varnum::invert(b, bInv)) return;
  factor = varnum::multiply(aInv, b).v;
  // M maps residuals to structural innovations, so M Sigma M' is the innovations' covariance and
  // equals the identity when the model reproduces Sigma exactly.
  const Dense m = varnum::multiply(bInv, a);
  const Dense msm = varnum::multiply(varnum::multiply(m, denseOf(sigma, k)), varnum::transpose(m));
  double trace = 0.0;
  for (int32_t i = 0; i < k; ++i) trace += msm(i, i);
  bool ok = true;
  const double logDetM = logAbsDeterminant(m, ok);
  // The Gaussian log likelihood of T observations, with the trace standing for the sum of squared
  // innovations over T. For k = 2, T = 100 and both M and Sigma the identity it is (0 - 3.676 - 2)
  // * 50, about -283.8.
  logLikelihood = ok ? (2.0 * logDetM - k * std::log(2.0 * M_PI) - trace) * T / 2.0 : NA;
  const auto n = static_cast<int32_t>(parameterValues.size());
  // Sigma has k(k + 1) / 2 distinct elements. With k = 3, five parameters leave one degree of
  // freedom; six leave none and the test is skipped.
  overidDf = k * (k + 1) / 2 - n;
  overidLR = NA;
  if (overidDf > 0) {
    bool okDet = true;
    const double ld = logAbsDeterminant(msm, okDet);
    double det = 1.0;
    // The sign of det(M Sigma M') is that of a positive definite matrix when the Cholesky factor exists.
    Dense l;
    const bool positive = varnum::choleskyLower(msm, l);
    (void)det;
    // This is zero when M Sigma M' is the identity and grows with the distance from it. A value
    // below zero, which rounding can produce for an exact fit, leaves the statistic NA.
    const double lr = (trace - ld - k) * T;
    if (okDet && positive && lr >= 0.0) overidLR = lr;
  }
  // d vec(B^-1 A) / d (vec A, vec B) = [I (x) B^-1, -(M' (x) B^-1)].
  const int32_t k2 = k * k;
  // It follows from dM = B^-1 dA - B^-1 dB M. The columns for vec A come first and those for vec B
  // after them, the same stacking as the rows of parameterJacobian.
  const Dense left = varnum::kronecker(Dense::identity(k), bInv);
  const Dense right = varnum::kronecker(varnum::transpose(m), bInv);
  Dense d(k2, 2 * k2);
  for (int32_t j = 0; j < k2; ++j)
    for (int32_t i = 0; i < k2; ++i) {
      d(i, j) = left(i, j);
      d(i, k2 + j) = -right(i, j);
    }
  factorDerivative = d.v;
}

// The residual covariance is read here, so the VAR has to be estimated before a handler is made;
// runSvarProcedure checks that first.
SVARhandler::SVARhandler(VAR& var, SVARresults& r) : varObject(var), results(r) {
  k = var.eqCount;
  results.k = k;
  const auto cells = static_cast<size_t>(k) * k;
  cellsA.assign(cells, AffineCell());
  cellsB.assign(cells, AffineCell());
  residualCovariance = var.residCov;
}

SVARhandler::~SVARhandler() = default;

// Numbers run on from the last one used, so pattern cells are named C(1), C(2) and so on in the
// order they are met. A name already on the list gives its existing position and is not added
// again.
int32_t SVARhandler::newParameter() {
  ++nextParameterNumber;
  const std::string name = "C(" + std::to_string(nextParameterNumber) + ")";
  const int32_t existing = parameterIndex(name, false);
  if (existing >= 0) return existing;
  parameterNamesList.push_back(name);
  return static_cast<int32_t>(parameterNamesList.size()) - 1;
}

// The position returned is also the position in the coef vectors of the cells. Until
// collectParameters renumbers everything, names may only be appended, or cells already built would
// point at other parameters.
int32_t SVARhandler::parameterIndex(const std::string& name, bool create) {
  for (size_t p = 0; p < parameterNamesList.size(); ++p)
    if (parameterNamesList[p] == name) return static_cast<int32_t>(p);
  if (!create) return -1;
  parameterNamesList.push_back(name);
  return static_cast<int32_t>(parameterNamesList.size()) - 1;
}

// A name such as C(3) is resolved to the address of that element in its coefficient vector, with
// memberLag giving the zero-based index. Reading starting values and writing back estimates both
// go through this address.
bool SVARhandler::parameterElement(int32_t p, double*& at) const {
  coef_list list(vstring(parameterNamesList[static_cast<size_t>(p)].c_str()));
  if (threadErrorPending()) return false;
  auto* vector = list.count() == 1 ? dynamic_cast<Vector*>(list.memberAt(0)) : nullptr;
  const int32_t index = list.count() == 1 ? list.memberLag(0) : -1;
  if (vector == nullptr || index < 0 || index >= vector->rows() * vector->columns()) {
    threadErrorSetWithTexts(errorcode::kInternalFault,
                            vstring(parameterNamesList[static_cast<size_t>(p)].c_str()), vstring());
    return false;
  }
  at = vector->elements() + index;
  return true;
}

// Options overwrite fields of results, so whatever is not mentioned keeps the value it had in the
// copy made by runSvarProcedure. Unknown keys are ignored; a malformed F0 is the only case that
// fails.
bool SVARhandler::parseOptions(std::span<const vstring> options, bool& prompt) {
  prompt = false;
  for (const vstring& option : options) {
    const std::string o = asciiUpperCopy(trimmedText(option.view(), BlankSet::kSpaceTab));
    if (o.empty()) continue;
    const size_t eq = o.find('=');
    const std::string key = trimmedText(o.substr(0, eq), BlankSet::kSpaceTab);
    const std::string value = eq == std::string::npos ? std::string() : trimmedText(o.substr(eq + 1), BlankSet::kSpaceTab);
    if (eq == std::string::npos) {
      if (key == "FSIGN") results.normalizeSign = 0;
      else if (key == "NOSTOP") noStop = 1;
      else if (key == "PROMPT") prompt = true;
      continue;
    }
    if (key == "RTYPE") {
      // The text option sets type 3 for both kinds of text; parseRestrictionText changes it to 4
      // when the lines turn out to be long-run restrictions.
      if (value == "PATSR" || value == "SRPAT" || value == "PATAB" || value == "ABPAT") results.restrictionType = 1;
      else if (value == "PATLR" || value == "LRPAT") results.restrictionType = 2;
      else if (value == "TEXT") results.restrictionType = 3;
    } else if (key == "ANAME" || key == "NAMEA") {
      results.aName = value;
    } else if (key == "BNAME" || key == "NAMEB") {
      results.bName = value;
    } else if (key == "LRNAME" || key == "NAMELR") {
      results.lrName = value;
    } else if (key == "MAXITER" || key == "M") {
      results.maxIterations = std::atoi(value.c_str());
    } else if (key == "CONV" || key == "C") {
      // NA is allowed here as a request for the default: setupRestrictions replaces it with the
      // global convergence setting.
      results.convergence = value == "NA" ? NA : scanCNumber(value.c_str());
    } else if (key == "F0") {
      if (value == "U") results.startKind = 1;
      else if (value == "N") results.startKind = 2;
      else if (value == "S") results.startKind = 3;
      else {
        const char* end = nullptr;
        const double x = scanCNumber(value.c_str(), &end);
        // The whole value has to be a number: nothing read, or characters left over as in 0.5X, is
        // refused.
        if (end == value.c_str() || *end != '\0') {
          failWithMessage("Invalid starting value option: F0=" + value);
          return false;
        }
        results.startKind = 0;
        results.startConstant = x;
      }
    } else if (key == "TRACE") {
      results.trace = 1;
      traceInterval = std::atoi(value.c_str());
    }
  }
  return true;
}

bool SVARhandler::prepare(std::span<const vstring> options) {
  bool prompt = false;
  if (!parseOptions(options, prompt)) return false;
  ui::setStatusText("Setting up Structural VAR estimation...");
  if (!prompt) return setupRestrictions();
  // The option sheet asks where a user can answer; a cancel, or a run
  // without prompts, estimates nothing and raises nothing.
  const std::vector<vstring> slots = paddedOptionSlots(options);
  const VarAnalysisRunners& runners = varAnalysisRunners();
  if (!interactivePromptAllowed(slots.data()) || runners.svar == nullptr || !ui::canAskUser()) return false;
  SVAROptionRecord record;
  writeDialogRecord(record, varObject.endogText);
  // The record of the sheet replaces the option values before the restrictions are built, so these
  // follow the answers given there.
  if (runners.svar(nullptr, record, varObject) != 1) return false;
  readDialogRecord(record);
  ui::setStatusText("Setting up Structural VAR estimation...");
  return setupRestrictions();
}

// An NA element becomes a new free parameter and any other element a fixed number. Cells are
// visited down the columns, so a 2 x 2 pattern with NA on the diagonal names (1,1) first and (2,2)
// second; numbering continues when a second pattern is read.
bool SVARhandler::readPatternMatrix(const std::string& rawName, std::vector<AffineCell>& cells) {
  const std::string name = asciiUpperCopy(rawName);
  Page* page = currentPage();
  nobject* object = page == nullptr ? nullptr : page->findObject(vstring(name.c_str()), 0, false);
  threadErrorClear();
  auto* m = dynamic_cast<BaseMatrix*>(object);
  if (m == nullptr || object->typeCode() == typecode::kCoefficientVector) {
    threadErrorSetWithTexts(errorcode::kNotFound, vstring(name.c_str()), vstring());
    return false;
  }
  if (m->rows() != k || m->columns() != k) {
    threadErrorSetWithTexts(errorcode::kMatrixSize, vstring(name.c_str()), vstring());
    return false;
  }
  for (int32_t j = 0; j < k; ++j)
    for (int32_t i = 0; i < k; ++i) {
      AffineCell& cell = cells[static_cast<size_t>(j) * k + i];
      const double x = *m->elementAddress(j, i);
      cell = AffineCell();
      cell.set = true;
      if (isNA(x)) {
        const int32_t p = newParameter();
        // The vector is just long enough for parameter p, with a single one at its end: the third
        // parameter gives {0, 0, 1}.
        cell.coef.assign(static_cast<size_t>(p) + 1, 0.0);
        cell.coef[static_cast<size_t>(p)] = 1.0;
      } else {
        cell.constant = x;
      }
    }
  return true;
}

// This has to follow the last @LR line, since an element counts as free only if no line has fixed
// it.
void SVARhandler::fillLongRunParameters() {
  for (int32_t j = 0; j < k; ++j)
    for (int32_t i = 0; i < k; ++i) {
      AffineCell& cell = cellsLR[static_cast<size_t>(j) * k + i];
      if (cell.set) continue;
      const int32_t p = newParameter();
      cell.set = true;
      cell.coef.assign(static_cast<size_t>(p) + 1, 0.0);
      cell.coef[static_cast<size_t>(p)] = 1.0;
    }
}

// Element (i, j) of B is the sum over q of M(i, q) LR(q, j), which stays affine in the parameters
// because M is a known number matrix. If row i of M is (0.5, -0.2) and column j of LR is (0,
// C(1)), the cell becomes -0.2*C(1).
bool SVARhandler::bFromLongRunPattern() {
  // B = M LR with M = I - A_1 - ... - A_p, so that (I - sum A)^-1 B = LR.
  Dense m;
  if (!varObject.longRunMultiplier(m, false)) return false;
  for (int32_t j = 0; j < k; ++j)
    for (int32_t i = 0; i < k; ++i) {
      AffineCell cell;
      cell.set = true;
      for (int32_t q = 0; q < k; ++q) {
        const AffineCell& lr = cellsLR[static_cast<size_t>(j) * k + q];
        const double f = m(i, q);
        cell.constant += f * lr.constant;
        // The cells of one LR column can have coef vectors of different lengths, so the sum grows
        // to the longest before adding.
        if (cell.coef.size() < lr.coef.size()) cell.coef.resize(lr.coef.size(), 0.0);
        for (size_t p = 0; p < lr.coef.size(); ++p) cell.coef[p] += f * lr.coef[p];
      }
      cellsB[static_cast<size_t>(j) * k + i] = cell;
    }
  return true;
}

// The accepted form is @LRi(@Uj) = number. @LR1(@U2) = 0 fixes the long-run response of variable 1
// to innovation 2, stored at row 0, column 1 of cellsLR.
bool SVARhandler::parseLongRunLine(const std::string& line) {
  const std::string in = " in " + quoted(line);
  const size_t eq = line.find('=');
  if (eq == std::string::npos) {
    fail(errorcode::kSyntax, in + ". Right-hand side of equals sign must be a fixed number in long-run restriction specification.");
    return false;
  }
  const std::string left = trimmedText(line.substr(0, eq), BlankSet::kSpaceTab);
  const std::string right = trimmedText(line.substr(eq + 1), BlankSet::kSpaceTab);
  const char* end = nullptr;
  const double value = scanCNumber(right.c_str(), &end);
  if (right.empty() || *end != '\0') {
    fail(errorcode::kSyntax, "in " + quoted(line) + ". Right-hand side of equals sign must be a fixed number in long-run restriction specification.");
    return false;
  }
  const size_t open = left.find('(');
  if (open == std::string::npos) {
    fail(errorcode::kSyntax, in + ". ( ) argument not found in long-run restriction specification.");
    return false;
  }
  // The caller has matched the @LR prefix, so the first parenthesis is at position 3 or later and
  // the substring length cannot be negative.
  const std::string response = trimmedText(left.substr(3, open - 3), BlankSet::kSpaceTab);
  if (response.empty() || response.find_first_not_of("0123456789") != std::string::npos) {
    fail(errorcode::kSyntax, in + ". Response index error.");
    return false;
  }
  const int32_t i = std::atoi(response.c_str());
  if (i < 1 || i > k) {
    fail(errorcode::kSyntax, in + ". Response index out of range.");
    return false;
  }
  const size_t close = left.find(')', open);
  if (close == std::string::npos) {
    fail(errorcode::kSyntax, in + ". Closing right parenthesis not found in long-run restriction specification.");
    return false;
  }
  const std::string impulse = trimmedText(left.substr(open + 1, close - open - 1), BlankSet::kSpaceTab);
  if (impulse.rfind("@U", 0) != 0) {
    fail(errorcode::kSyntax, in + ". Impulse must be specified by @u.");
    return false;
  }
  const std::string number = impulse.substr(2);
  if (number.empty() || number.find_first_not_of("0123456789") != std::string::npos) {
    fail(errorcode::kSyntax, in + ". Incorrect specification of impulse index.");
    return false;
  }
  const int32_t j = std::atoi(number.c_str());
  if (j < 1 || j > k) {
    fail(errorcode::kSyntax, in + ". Impulse index out of range.");
    return false;
  }
  AffineCell& cell = cellsLR[static_cast<size_t>(j - 1) * k + (i - 1)];
  // set distinguishes an element fixed by an earlier line from one still open, so a repeated
  // restriction is refused even when both lines give the same number.
  if (cell.set) {
    fail(errorcode::kSyntax, in + ". Long-run restriction for element (" + std::to_string(i) + "," + std::to_string(j) +
                         ") is specified more than once.");
    return false;
  }
  cell.set = true;
  cell.constant = value;
  return true;
}

// One equation supplies row s of A and of B. It is rewritten as left minus right and split into
// its linear coefficients on @E1..@Ek and @U1..@Uk. For k = 2, @E1 = C(1)*@U1 gives 1 and 0 on the
// residuals and -C(1) and 0 on the innovations; negating the latter gives the B row C(1), 0.
bool SVARhandler::parseShortRunEquation(const std::string& line, int32_t s, void* tableHandle) {
  auto& table = *static_cast<MathSymbolTable*>(tableHandle);
  const size_t eq = line.find('=');
  const std::string left = trimmedText(line.substr(0, eq == std::string::npos ? line.size() : eq), BlankSet::kSpaceTab);
  const std::string right =
      eq == std::string::npos ? std::string() : trimmedText(line.substr(eq + 1), BlankSet::kSpaceTab);
  if (right.empty()) {
    fail(errorcode::kSyntax, "in " + quoted(line) + ": no equals sign found");
    return false;
  }
  const std::string text = substituteMatrixElements(left + " - (" + right + ")");
  MathExprHandle expr = MathExprHandle::create(table, text.c_str());
  if (expr.isNull() || expr.isError()) {
    fail(errorcode::kSyntax, "in " + quoted(line) + ". " + std::string(expr.toText(false).view()) + ")");
    return false;
  }
  const std::vector<std::string> foreign = foreignNames(text);
  if (!foreign.empty()) {
    std::string list;
    for (const std::string& f : foreign) list += (list.empty() ? "" : ", ") + f;
    const std::string words = foreign.size() == 1 ? " a coefficient or matrix object" : " coefficient or matrix objects";
    fail(errorcode::kSyntax, "in " + quoted(line) + ". " + list + " must be" + words + ".");
    return false;
  }
  // The order of this list fixes the order of the coefficients read below: the first k belong to A
  // and the next k to B.
  std::string variables = "{";
  for (int32_t i = 1; i <= k; ++i) variables += "@E" + std::to_string(i) + ", ";
  for (int32_t j = 1; j <= k; ++j) variables += "@U" + std::to_string(j) + (j < k ? ", " : "}");
  const MathExprHandle vars = MathExprHandle::create(table, variables.c_str());
  if (!expr.isLinearIn(vars)) {
    fail(errorcode::kSyntax, " in " + quoted(line) + ". SVAR restriction must be linear in the variables @e and @u.");
    return false;
  }
  MathExprHandle coefs = expr.linearCoefficients(vars);
  MathExprHandle child = coefs.firstChild();
  if (child.isNull() || child.isVoid()) {
    threadErrorSet(errorcode::kInternal);
    return false;
  }
  // The first entry of the coefficient list is the constant term. It must be zero because A e = B
  // u has no intercept; the variables' coefficients follow it.
  std::string constant(child.toText(false).view());
  if (trimmedText(constant, BlankSet::kSpaceTab) != "0") {
    fail(errorcode::kSyntax, " in " + quoted(line) + ". Constant term not allowed in SVAR restrictions.");
    return false;
  }
  for (int32_t c = 0; c < 2 * k; ++c) {
    if (!child.nextChild() || child.isVoid()) {
      threadErrorSet(errorcode::kInternal);
      return false;
    }
    // B's cells come from the innovations' side with its own sign.
    const bool inB = c >= k;
    std::string cellText(child.toText(false).view());
    AffineCell cell;
    cell.set = true;
    // A coefficient may itself contain parameters, as long as it is linear in them: 1-2*C(1) is
    // stored as the constant 1 and a coefficient of -2 on C(1).
    const std::vector<std::string> params = coefficientElements(cellText);
    MathExprHandle cellExpr = MathExprHandle::create(table, cellText.c_str());
    if (params.empty()) {
      mathexpr_evaluate(cellExpr.handle(), FORMULON_MODE_SIMPLIFY | FORMULON_MODE_PRIMITIVE);
      if (!cellExpr.isNumber()) {
        threadErrorSetWithTexts(errorcode::kNonlinear, vstring("Specification "), vstring());
        return false;
      }
      cell.constant = cellExpr.asNumber();
    } else {
      std::string plist = "{";
      for (size_t p = 0; p < params.size(); ++p) plist += params[p] + (p + 1 < params.size() ? ", " : "}");
      const MathExprHandle pvars = MathExprHandle::create(table, plist.c_str());
      if (!cellExpr.isLinearIn(pvars)) {
        threadErrorSetWithTexts(errorcode::kNonlinear, vstring("Specification "), vstring());
        return false;
      }
      MathExprHandle pc = cellExpr.linearCoefficients(pvars);
      MathExprHandle term = pc.firstChild();
      // Step 0 reads the constant of the cell and step p the coefficient of params[p - 1], so the
      // walk has one step more than there are parameters.
      for (size_t p = 0; p <= params.size(); ++p) {
        if (p > 0 && (!term.nextChild() || term.isVoid())) break;
        // Simplified as an expression of its own: rewriting the walk's
        // cursor would cut it from its list.
        MathExprHandle value = MathExprHandle::create(table, std::string(term.toText(false).view()).c_str());
        mathexpr_evaluate(value.handle(), FORMULON_MODE_SIMPLIFY | FORMULON_MODE_PRIMITIVE);
        if (!value.isNumber()) {
          threadErrorSetWithTexts(errorcode::kNonlinear, vstring("Specification "), vstring());
          return false;
        }
        if (p == 0) {
          cell.constant = value.asNumber();
          continue;
        }
        const int32_t index = parameterIndex(params[p - 1], true);
        // The parameter may have been listed by an earlier cell or equation, so its position can
        // lie well beyond the current length of this vector.
        if (cell.coef.size() <= static_cast<size_t>(index)) cell.coef.resize(static_cast<size_t>(index) + 1, 0.0);
        cell.coef[static_cast<size_t>(index)] = value.asNumber();
      }
    }
    if (inB) {
      cell.constant = -cell.constant;
      for (double& x : cell.coef) x = -x;
    }
    (inB ? cellsB : cellsA)[static_cast<size_t>(c % k) * k + s] = cell;
  }
  return true;
}

// The text must be either all @LR lines or exactly k short-run equations, one for each row of A
// and B. Blank lines and lines that begin with an apostrophe do not count.
bool SVARhandler::parseRestrictionText() {
  if (cellsLR.empty()) cellsLR.assign(static_cast<size_t>(k) * k, AffineCell());
  MathSymbolTable table = MathSymbolTable::create(classifySymbolDefaultUnknown, true);
  // @E and @U are declared as variables before parsing, so that the linearity test and coefficient
  // extraction can treat them as unknowns.
  for (int32_t i = 1; i <= k; ++i) {
    table.add(("@E" + std::to_string(i)).c_str(), kSymbolKindVariable);
    table.add(("@U" + std::to_string(i)).c_str(), kSymbolKindVariable);
  }
  const std::vector<std::string> lines = varObject.svarText->allLines();
  bool longRun = false;
  int32_t shortRun = 0;
  for (const std::string& raw : lines) {
    const std::string line = asciiUpperCopy(trimmedText(raw, BlankSet::kSpaceTab));
    if (!line.empty() && line[0] == '\'') continue;
    if (line.empty()) continue;
    if (line.rfind("@LR", 0) == 0) {
      // Mixing is caught in both orders: here when an @LR line follows an equation, and through
      // longRun when an equation follows an @LR line.
      if (shortRun > 0) {
        fail(errorcode::kSyntax, "- cannot mix both long-run and short-run restrictions in an SVAR.");
        return false;
      }
      if (!parseLongRunLine(line)) return false;
      longRun = true;
      continue;
    }
    if (longRun) {
      fail(errorcode::kSyntax, "- cannot mix both long-run and short-run restrictions in an SVAR.");
      return false;
    }
    if (shortRun >= k) {
      fail(errorcode::kSyntax, "- number of SR restrictions must be equal to number of endogenous variables in SVAR.");
      return false;
    }
    if (!parseShortRunEquation(line, shortRun, &table)) return false;
    ++shortRun;
  }
  if (longRun) {
    // The free elements must be named before B is derived, because an unset cell would enter the
    // product as a zero.
    fillLongRunParameters();
    if (!bFromLongRunPattern()) return false;
    results.restrictionType = 4;
    return true;
  }
  if (shortRun != k) {
    fail(errorcode::kSyntax, "- number of SR restrictions must be equal to number of endogenous variables in SVAR.");
    return false;
  }
  results.restrictionType = 3;
  return true;
}

bool SVARhandler::setupRestrictions() {
  if (threadErrorPending()) return false;
  parameterNamesList.clear();
  // Names and numbers start afresh, and A is read before B, so the free cells of A receive the
  // lower numbers.
  nextParameterNumber = 0;
  switch (results.restrictionType) {
    case 1:
      if (results.aName.empty()) {
        fail(kMissingNameError, "containing pattern for A matrix.");
        return false;
      }
      if (!readPatternMatrix(results.aName, cellsA)) return false;
      if (results.bName.empty()) {
        fail(kMissingNameError, "containing pattern for B matrix.");
        return false;
      }
      if (!readPatternMatrix(results.bName, cellsB)) return false;
      break;
    case 2:
      if (results.lrName.empty()) {
        fail(kMissingNameError, "containing pattern for LR matrix.");
        return false;
      }
      cellsLR.assign(static_cast<size_t>(k) * k, AffineCell());
      if (!readPatternMatrix(results.lrName, cellsLR) || !bFromLongRunPattern()) return false;
      break;
    case 3:
    // Type 4 reaches this point when the copied results came from an earlier long-run text; the
    // text is parsed again, which settles the type anew.
    case 4:
      if (varObject.svarText == nullptr || varObject.svarText->allLines().empty()) {
        threadErrorSet(kNoRestrictionError);
        return false;
      }
      if (!parseRestrictionText()) return false;
      break;
    default: fail(errorcode::kIllegalSpecification, ". Restriction type for SVAR not specified."); return false;
  }
  // The iteration settings.
  if (results.maxIterations < 0) results.maxIterations = globalSettings().maxIterations;
  if (isNA(results.convergence)) results.convergence = globalSettings().convergence;
  // Written as a negated comparison, the test also refuses a NaN.
  if (!(results.convergence > 0.0)) {
    threadErrorSet(errorcode::kPositiveArgument);
    return false;
  }
  if (results.trace != 0 && traceInterval <= 0) traceInterval = 10;
  return true;
}

// A user who declines the question has caused no error: the method returns true with proceed
// false, and estimate stops without raising anything.
bool SVARhandler::checkFixedMatrices(bool& proceed) {
  proceed = true;
  bool bFixed = true;
  for (const AffineCell& c : cellsB) bFixed = bFixed && c.isFixed();
  bool bIdentity = bFixed;
  for (int32_t j = 0; j < k && bIdentity; ++j)
    for (int32_t i = 0; i < k && bIdentity; ++i) bIdentity = cellsB[static_cast<size_t>(j) * k + i].constant == (i == j ? 1.0 : 0.0);
  results.bIsIdentity = bIdentity ? 1 : 0;
  if (bFixed && !commandProcessorState().programRunning && ui::canAskUser()) {
    if (!ui::askYesNo("The B matrix is fixed and the structural innovation variances are not estimated. Are "
                      "you sure you want to proceed?")) {
      proceed = false;
      return true;
    }
  }
  // In the long-run forms the parameters enter through B alone, so A is set to the identity here
  // before collectParameters looks at the cells.
  if (results.restrictionType == 2 || results.restrictionType == 4) {
    for (int32_t j = 0; j < k; ++j)
      for (int32_t i = 0; i < k; ++i) {
        AffineCell c;
        c.set = true;
        c.constant = i == j ? 1.0 : 0.0;
        cellsA[static_cast<size_t>(j) * k + i] = c;
      }
    results.aIsIdentity = 1;
  } else {
    bool aIdentity = true;
    for (int32_t j = 0; j < k && aIdentity; ++j)
      for (int32_t i = 0; i < k && aIdentity; ++i) {
        const AffineCell& c = cellsA[static_cast<size_t>(j) * k + i];
        aIdentity = c.isFixed() && c.constant == (i == j ? 1.0 : 0.0);
      }
    results.aIsIdentity = aIdentity ? 1 : 0;
  }
  return true;
}

// Parameters that no cell of A or B uses are dropped, and the rest are renumbered with those of A
// first. The cells, names, Jacobian and coefficient vector are rebuilt together so that position p
// means the same parameter in all of them. This must run before starting values are set.
bool SVARhandler::collectParameters() {
  const auto n = static_cast<int32_t>(parameterNamesList.size());
  std::vector<bool> inA(static_cast<size_t>(n)), inB(static_cast<size_t>(n));
  for (const AffineCell& c : cellsA)
    for (size_t p = 0; p < c.coef.size(); ++p)
      if (c.coef[p] != 0.0) inA[p] = true;
  for (const AffineCell& c : cellsB)
    for (size_t p = 0; p < c.coef.size(); ++p)
      if (c.coef[p] != 0.0) inB[p] = true;
  // Only the parameters that some cell reads are estimated, A's first.
  std::vector<int32_t> order;
  // If C(1) is used only in B and C(2) only in A, order becomes {1, 0} and C(2) is estimated as
  // the first parameter.
  for (int32_t p = 0; p < n; ++p)
    if (inA[static_cast<size_t>(p)] && !inB[static_cast<size_t>(p)]) order.push_back(p);
  for (int32_t p = 0; p < n; ++p)
    if (inB[static_cast<size_t>(p)] && !inA[static_cast<size_t>(p)]) order.push_back(p);
  bool shared = false;
  for (int32_t p = 0; p < n; ++p) shared = shared || (inA[static_cast<size_t>(p)] && inB[static_cast<size_t>(p)]);
  if (order.empty() && !shared) {
    fail(errorcode::kIllegalSpecification, ". No parameter to estimate in SVAR.");
    return false;
  }
  // A parameter that occurs on both sides was left out of order above, so the call has to end here
  // before the renumbering would lose it.
  if (shared) {
    fail(errorcode::kIllegalSpecification, ". SVAR restrictions must be independent in A and B.");
    return false;
  }
  // Renumber the cells' coefficients to the estimated order.
  auto remap = [&](std::vector<AffineCell>& cells) {
    for (AffineCell& c : cells) {
      std::vector<double> coef(order.size(), 0.0);
      for (size_t q = 0; q < order.size(); ++q)
        if (static_cast<size_t>(order[q]) < c.coef.size()) coef[q] = c.coef[static_cast<size_t>(order[q])];
      c.coef = coef;
    }
  };
  remap(cellsA);
  remap(cellsB);
  // The likelihood does not read the long-run cells, but storeResults prints them and the sign
  // handling walks them with the new numbering.
  if (!cellsLR.empty()) remap(cellsLR);
  std::vector<std::string> names;
  for (const int32_t p : order) names.push_back(parameterNamesList[static_cast<size_t>(p)]);
  parameterNamesList = names;
  const auto m = static_cast<int32_t>(order.size());
  const int32_t k2 = k * k;
  // The cells are affine, so the Jacobian of vec A and vec B is constant and is built once. For k
  // = 2, rows 0 to 3 belong to A and rows 4 to 7 to B.
  parameterJacobian.assign(static_cast<size_t>(2 * k2) * m, 0.0);
  for (int32_t p = 0; p < m; ++p)
    for (int32_t x = 0; x < k2; ++x) {
      parameterJacobian[static_cast<size_t>(p) * 2 * k2 + x] = cellsA[static_cast<size_t>(x)].coef[static_cast<size_t>(p)];
      parameterJacobian[static_cast<size_t>(p) * 2 * k2 + k2 + x] = cellsB[static_cast<size_t>(x)].coef[static_cast<size_t>(p)];
    }
  // Pattern flags: every fixed cell zero and each parameter a cell of its own.
  auto pure = [&](const std::vector<AffineCell>& cells, bool wanted) {
    if (!wanted) return 0;
    int32_t single = 0;
    int32_t used = 0;
    for (const AffineCell& c : cells) {
      int32_t nonzero = 0;
      for (const double x : c.coef) nonzero += x != 0.0 ? 1 : 0;
      // A nonzero constant rules out sign normalisation, since a flip would change a number the
      // restriction fixed. A diagonal of free parameters with zeros elsewhere passes; a unit
      // diagonal does not.
      if (nonzero == 0 && c.constant != 0.0) return 0;
      if (nonzero == 1 && c.constant == 0.0) {
        bool unit = false;
        for (const double x : c.coef) unit = unit || x == 1.0;
        single += unit ? 1 : 0;
      }
      used += nonzero > 0 ? 1 : 0;
    }
    return single == used ? 1 : 0;
  };
  bool aHas = false, bHas = false;
  for (const AffineCell& c : cellsA) aHas = aHas || !c.isFixed();
  for (const AffineCell& c : cellsB) bHas = bHas || !c.isFixed();
  aIsPattern = pure(cellsA, aHas);
  const bool longRunForm = results.restrictionType == 2 || results.restrictionType == 4;
  // In the long-run forms the pattern lies in LR, while the cells of B mix parameters through M.
  // Flipping a column of B flips the same column of LR, so testing LR is the right condition for
  // B.
  bIsPattern = pure(longRunForm ? cellsLR : cellsB, bHas);
  coefficients.assign(static_cast<size_t>(m), 0.0);
  return true;
}

// Starting values are written into the coefficient vectors themselves as well as into
// coefficients. Kind 3 leaves the vectors alone and starts from what they hold, for example the
// estimates of an earlier run.
bool SVARhandler::setStartingValues() {
  const auto n = static_cast<int32_t>(parameterNamesList.size());
  if (n == 0) {
    fail(errorcode::kIllegalSpecification, ". No parameter to estimate in SVAR.");
    return false;
  }
  RndGen& gen = currentRandomGenerator();
  for (int32_t p = 0; p < n; ++p) {
    double* at = nullptr;
    if (!parameterElement(p, at)) return false;
    switch (results.startKind) {
      case 1: *at = gen.nextUniform(); break;
      case 2: *at = gen.nextNormal(); break;
      case 3: break;
      default: *at = results.startConstant; break;
    }
    coefficients[static_cast<size_t>(p)] = *at;
  }
  return true;
}

void SVARhandler::evaluate(std::vector<double>& a, std::vector<double>& b) const {
  a.resize(cellsA.size());
  b.resize(cellsB.size());
  for (size_t x = 0; x < cellsA.size(); ++x) a[x] = cellsA[x].at(coefficients);
  for (size_t x = 0; x < cellsB.size(); ++x) b[x] = cellsB[x].at(coefficients);
}

// A nonzero return from the objective becomes kWorst, so a point that cannot be evaluated ranks
// below every other value.
double SVARhandler::logLikelihood() {
  std::vector<double> a, b;
  evaluate(a, b);
  double value = 0.0;
  if (!varnum::svarObjective(denseOf(a, k), denseOf(b, k), denseOf(residualCovariance, k), value)) return kWorst;
  return value;
}

// The stored Jacobian carries derivatives with respect to the cells over to the parameters, so
// score has one element for each coefficient and information is n x n in column-major order.
bool SVARhandler::scoreAndInformation(std::vector<double>& score, std::vector<double>& information) {
  std::vector<double> a, b;
  evaluate(a, b);
  const auto n = static_cast<int32_t>(coefficients.size());
  Dense jac(2 * k * k, n);
  jac.v = parameterJacobian;
  Dense info;
  if (!varnum::svarScoreInformation(denseOf(a, k), denseOf(b, k), denseOf(residualCovariance, k), jac, score, info))
    return false;
  information = std::move(info.v);
  return true;
}

// A and B are tested first so that the message names the real cause; the information matrix is
// examined only once both are nonsingular.
bool SVARhandler::checkStartingValues() {
  std::vector<double> a, b;
  evaluate(a, b);
  if (isSingular(denseOf(a, k))) {
    failWithMessage(
        "Structural VAR matrix A is singular at starting values. Reset starting values or respecify "
        "restrictions to ensure that A is nonsingular.");
    return false;
  }
  if (isSingular(denseOf(b, k))) {
    failWithMessage(
        "Structural VAR matrix B is singular at starting values. Reset starting values or respecify "
        "restrictions to ensure that B is nonsingular.");
    return false;
  }
  std::vector<double> score, info;
  Dense l;
  const auto n = static_cast<int32_t>(coefficients.size());
  // A singular information matrix means that some direction in the parameters leaves the
  // likelihood unchanged to second order, so the model is not locally identified there. Both the
  // Cholesky factor and the rank test must pass.
  if (!scoreAndInformation(score, info) || !varnum::choleskyLower(denseOf(info, n), l) || isSingular(denseOf(info, n))) {
    failWithMessage(
        "Hessian of Structural VAR likelihood is singular at starting values. Reset starting values or "
        "respecify restrictions to ensure that the model is (locally) identified.");
    return false;
  }
  return true;
}

namespace {

double svarLikelihoodCallback(BaseHandler& handler, double* value) {
  const double l = static_cast<SVARhandler&>(handler).logLikelihood();
  const double v = l == kWorst ? NA : l;
  if (value != nullptr) *value = v;
  return v;
}

int32_t svarInformationCallback(BaseHandler& handler, SymmMatrix& work) {
  auto& h = static_cast<SVARhandler&>(handler);
  std::vector<double> score, info;
  if (!h.scoreAndInformation(score, info)) return 1;
  // The work matrix is bordered: the observation count at (0, 0), the score below it in column 0
  // and the information from (1, 1) on. Two parameters thus fill a 3 x 3 matrix, and only its
  // lower triangle is written.
  const auto n = static_cast<int32_t>(score.size());
  *work.elementAddress(0, 0) = h.varObject.obsCount;
  for (int32_t i = 0; i < n; ++i) {
    *work.elementAddress(i + 1, 0) = score[static_cast<size_t>(i)];
    for (int32_t j = 0; j <= i; ++j) *work.elementAddress(i + 1, j + 1) = info[static_cast<size_t>(j) * n + i];
  }
  return 0;
}

}  // namespace

void SVARhandler::normalizeSigns(std::vector<double>& a, std::vector<double>& b) const {
  // Flipping a whole column of B leaves BB' and with it the likelihood unchanged, so the sign can
  // be chosen to make the diagonal nonnegative. A column (-2, 1) with its diagonal first becomes
  // (2, -1).
  if (bIsPattern != 0) {
    for (int32_t i = 0; i < k; ++i)
      if (b[static_cast<size_t>(i) * k + i] < 0.0)
        for (int32_t r = 0; r < k; ++r) b[static_cast<size_t>(i) * k + r] = -b[static_cast<size_t>(i) * k + r];
  }
  if (aIsPattern != 0) {
    // With BB' equal to the identity, the implied covariance depends on A only through A^-1 times
    // its transpose. Flipping row i of A flips column i of A^-1 and leaves that product as it was;
    // for another B the flip would alter the fit.
    const Dense bb = varnum::multiply(denseOf(b, k), varnum::transpose(denseOf(b, k)));
    bool identity = true;
    for (int32_t j = 0; j < k; ++j)
      for (int32_t i = 0; i < k; ++i) identity = identity && std::fabs(bb(i, j) - (i == j ? 1.0 : 0.0)) < 1e-12;
    Dense aInv;
    if (identity && varnum::invert(denseOf(a, k), aInv)) {
      for (int32_t i = 0; i < k; ++i)
        if (aInv(i, i) < 0.0)
          for (int32_t c = 0; c < k; ++c) a[static_cast<size_t>(c) * k + i] = -a[static_cast<size_t>(c) * k + i];
    }
  }
}

std::vector<double> SVARhandler::signsOfNormalization(const std::vector<double>& rawA, const std::vector<double>& a,
                                                      const std::vector<double>& rawB,
                                                      const std::vector<double>& b) const {
  const auto n = static_cast<int32_t>(coefficients.size());
  // Compares an element before and after normalisation: -2 against 2 gives -1, while an unchanged
  // element or a zero gives 1.
  const auto flipOf = [](double raw, double done) { return raw != 0.0 && raw == -done ? -1.0 : 1.0; };
  // 0 while a parameter has met no cell; NA once its cells disagree or one
  // holds a constant, which a flip of the parameter alone cannot follow.
  std::vector<double> signs(static_cast<size_t>(n), 0.0);
  const auto meet = [&](const AffineCell& cell, double flip) {
    // Every cell that uses the parameter has a say, so a sign of -1 survives only if all of them
    // were flipped.
    for (size_t p = 0; p < cell.coef.size() && p < signs.size(); ++p) {
      if (cell.coef[p] == 0.0) continue;
      double& s = signs[p];
      if (cell.constant != 0.0 || (s != 0.0 && s != flip)) s = NA;
      else if (s == 0.0) s = flip;
    }
  };
  for (int32_t j = 0; j < k; ++j)
    for (int32_t i = 0; i < k; ++i) {
      const size_t at = static_cast<size_t>(j) * k + i;
      if (at < cellsA.size()) meet(cellsA[at], flipOf(rawA[at], a[at]));
      if (at < cellsB.size()) meet(cellsB[at], flipOf(rawB[at], b[at]));
      // The long-run matrix is the long-run response times B: B's column
      // flips are its own.
      const size_t diagonal = static_cast<size_t>(j) * k + j;
      // LR has no before and after values of its own here, so the diagonal of B in the same column
      // tells whether that column was flipped.
      if (at < cellsLR.size()) meet(cellsLR[at], flipOf(rawB[diagonal], b[diagonal]));
    }
  // Parameters without a cell and those marked NA fall back to 1 and keep their sign.
  for (double& s : signs)
    if (s != -1.0) s = 1.0;
  return signs;
}

// Stores the estimates, their printed form and the fit statistics. The signs are settled before
// computeFitStatistics runs, because it reads the stored matrices and parameter values.
bool SVARhandler::storeResults() {
  bool bFixed = true;
  for (const AffineCell& c : cellsB) bFixed = bFixed && c.isFixed();
  results.bIsFixed = bFixed ? 1 : 0;
  std::vector<double> a, b;
  evaluate(a, b);
  const auto n = static_cast<int32_t>(coefficients.size());
  results.parameterValues = coefficients;
  results.parameterNames.clear();
  // The names are joined with a blank after each one; svarOutputTable splits the string at those
  // blanks.
  for (const std::string& name : parameterNamesList) results.parameterNames += name + " ";
  auto cellText = [&](const std::vector<AffineCell>& cells) {
    std::string text;
    // The text runs along the rows although the cells are stored by column.
    for (int32_t i = 0; i < k; ++i)
      for (int32_t j = 0; j < k; ++j) {
        const AffineCell& c = cells[static_cast<size_t>(j) * k + i];
        std::string t;
        // A constant of zero is printed only when the cell has no parameter, so a free cell reads
        // C(1) and not 0+C(1). A mixed cell reads like 1-2*C(1).
        if (c.constant != 0.0 || c.isFixed()) t = number12(c.constant);
        for (size_t p = 0; p < c.coef.size(); ++p) {
          if (c.coef[p] == 0.0) continue;
          const std::string term = (c.coef[p] == 1.0 ? "" : c.coef[p] == -1.0 ? "-" : number12(c.coef[p]) + "*") +
                                   parameterNamesList[p];
          t += t.empty() ? term : (term[0] == '-' ? term : "+" + term);
        }
        text += (text.empty() ? "" : ", ") + t;
      }
    return text;
  };
  results.aText = cellText(cellsA);
  results.bText = cellText(cellsB);
  results.lrText = cellsLR.empty() ? std::string() : cellText(cellsLR);
  std::vector<double> parameterSigns(static_cast<size_t>(n), 1.0);
  const std::vector<double> rawA = a, rawB = b;
  if (results.normalizeSign != 0) {
    normalizeSigns(a, b);
    parameterSigns = signsOfNormalization(rawA, a, rawB, b);
    for (int32_t p = 0; p < n; ++p) coefficients[static_cast<size_t>(p)] *= parameterSigns[static_cast<size_t>(p)];
    results.parameterValues = coefficients;
  }
  results.estimatedA = a;
  results.estimatedB = b;
  results.computeFitStatistics(residualCovariance, varObject.obsCount);
  // Covariances: the inverse information times 2 / T; NA when singular.
  std::vector<double> score, info;
  Dense infoInv;
  const double T = varObject.obsCount;
  if (scoreAndInformation(score, info) && !isSingular(denseOf(info, n)) && varnum::invert(denseOf(info, n), infoInv)) {
    for (double& x : infoInv.v) x *= 2.0 / T;
    // The covariance of the normalised parameters.
    for (int32_t q = 0; q < n; ++q)
      for (int32_t p = 0; p < n; ++p)
        infoInv.v[static_cast<size_t>(q) * n + p] *=
            parameterSigns[static_cast<size_t>(p)] * parameterSigns[static_cast<size_t>(q)];
    results.parameterCovariance = infoInv.v;
    Dense jac(2 * k * k, n);
    jac.v = parameterJacobian;
    // The Jacobian of vec(A), vec(B) in the normalised parameters and
    // matrices: each row takes its element's flip, each column its
    // parameter's.
    for (int32_t p = 0; p < n; ++p)
      for (int32_t e = 0; e < 2 * k * k; ++e) {
        const std::vector<double>& raw = e < k * k ? rawA : rawB;
        const std::vector<double>& done = e < k * k ? a : b;
        const size_t at = static_cast<size_t>(e % (k * k));
        const double flip = raw[at] != 0.0 && raw[at] == -done[at] ? -1.0 : 1.0;
        jac.v[static_cast<size_t>(p) * 2 * k * k + e] *= flip * parameterSigns[static_cast<size_t>(p)];
      }
    results.abCovariance = varnum::multiply(varnum::multiply(jac, infoInv), varnum::transpose(jac)).v;
  } else {
    // Both matrices keep their full size even without values, so readers can index them and meet
    // NA. abCovariance covers the 2k^2 elements of A and B, which for k = 3 makes 18 x 18 = 324
    // cells.
    results.parameterCovariance.assign(static_cast<size_t>(n) * n, NA);
    results.abCovariance.assign(static_cast<size_t>(4) * k * k * k * k, NA);
  }
  // The coefficient vectors hold the estimates.
  for (int32_t p = 0; p < n; ++p) {
    double* at = nullptr;
    if (parameterElement(p, at)) *at = coefficients[static_cast<size_t>(p)];
  }
  return !threadErrorPending();
}

// The order is fixed: checkFixedMatrices may replace A, collectParameters settles the numbering,
// and only then can starting values be set and tested.
bool SVARhandler::estimate() {
  if (threadErrorPending()) return false;
  bool proceed = true;
  if (!checkFixedMatrices(proceed) || !proceed) return false;
  if (!collectParameters() || !setStartingValues() || !checkStartingValues()) return false;
  Settings& settings = globalSettings();
  const int32_t savedIterations = settings.maxIterations;
  const double savedConvergence = settings.convergence;
  // The iteration limit and tolerance are handed over through the global settings. They are put
  // back right after the run, before the error check can return, so that later estimations see the
  // user's own values.
  settings.maxIterations = results.maxIterations;
  settings.convergence = results.convergence;
  MLOptimizer optimizer;
  optimizer.construct(*this, svarLikelihoodCallback, svarInformationCallback);
  std::string trace;
  // A limit of zero runs nothing: the coefficients stay at the starting values and the results are
  // computed there, reported as an iteration limit.
  const int32_t outcome =
      results.maxIterations == 0
          ? optresult::kNotConverged
          : optimizer.runWithInformation(1.0, 0.00005, traceInterval, results.trace != 0,
                                         [&trace](const std::string& line) { trace += line + "\n"; });
  results.iterations = std::max(0, optimizer.iteration() - 1);
  optimizer.destroy();
  settings.maxIterations = savedIterations;
  settings.convergence = savedConvergence;
  if (threadErrorPending()) return false;
  // Status 0 is convergence, 2 a failure to improve, 3 the iteration limit and 4 any other stop.
  // An unlisted outcome still becomes 3 if the limit was used up. Results are stored for all of
  // them, but svarOutputTable refuses status 4.
  if (outcome == optresult::kConverged || outcome == optresult::kNotUnique) results.status = 0;
  else if (outcome == optresult::kFailureToImprove) results.status = 2;
  else results.status = outcome == optresult::kNotConverged || results.iterations >= results.maxIterations ? 3 : 4;
  ui::clearStatusText();
  // The trace goes to a text window of its own; a run without windows has none.
  if (!trace.empty()) ui::showListingWindow({"TEXT", "SVAR optimization trace", trace});
  return storeResults();
}

bool runSvarProcedure(VAR& var, std::span<const vstring> options) {
  if (threadErrorPending()) return false;
  if (!var.isEstimated) {
    threadErrorSetWithTexts(kVarNotEstimatedError, vstring("Unrestricted VAR"), vstring("First estimate the VAR."));
    return false;
  }
  if (var.kind == 1) {
    threadErrorSetWithTexts(errorcode::kNotYetImplemented, vstring(),
                            vstring("for VECs. Currently only for unrestricted VARs."));
    return false;
  }
  // Work is done on a copy: options not given keep the values of the last run, and a failure or
  // cancel leaves the VAR's previous results as they were.
  auto results = var.svarResults != nullptr ? std::make_unique<SVARresults>(*var.svarResults)
                                            : std::make_unique<SVARresults>();
  SVARhandler handler(var, *results);
  if (!handler.prepare(options) || !handler.estimate() || threadErrorPending()) return false;
  // The handler holds a reference to the object that results points to; moving the pointer changes
  // its owner and not its address.
  var.svarResults = std::move(results);
  return true;
}

// The caller owns the returned table. A null return comes with an error pending if no usable
// results exist.
Table* svarOutputTable(const VAR& var) {
  using vartest::put;
  using vartest::putNumber;
  const SVARresults* r = var.svarResults.get();
  if (r == nullptr || r->status == 4 || r->estimatedA.empty()) {
    threadErrorSetWithTexts(kVarNotEstimatedError, vstring("Structural VAR"), vstring());
    return nullptr;
  }
  const int32_t k = r->k;
  const auto n = static_cast<int32_t>(r->parameterValues.size());
  std::vector<std::string> names;
  std::string item;
  // The extra blank flushes a last name that has no separator after it; empty items between blanks
  // are skipped.
  for (const char ch : r->parameterNames + " ") {
    if (ch == ' ') {
      if (!item.empty()) names.push_back(item);
      item.clear();
    } else {
      item += ch;
    }
  }
  auto table = std::make_unique<DenseTable>();
  // The row count is an upper estimate, and the rows left over are hidden at the end. The columns
  // must hold both the five of the coefficient table and the k of the matrices.
  table->constructSized(std::max(5, k + 1), 3 * k + n + 40, 80, false);
  if (threadErrorPending()) return nullptr;
  table->setTitle(vstring("Structural VAR Estimates"));
  int32_t R = 0;
  put(*table, 0, R++, "Structural VAR Estimates");
  R = vartest::putHeader(*table, R, var.sampleLines);
  static constexpr const char* kStatus[5] = {"Convergence achieved after ", "", "Optimizer failed after ",
                                             "Iteration limit reached after ", "Stopped after "};
  // Status and restriction type index fixed arrays, so both are clamped to the range 0 to 4 first.
  put(*table, 0, R++, std::string(kStatus[std::clamp(r->status, 0, 4)]) + std::to_string(r->iterations) + " iterations");
  static constexpr const char* kTypes[5] = {"", "short-run pattern matrix", "long-run pattern matrix", "short-run text form",
                                            "long-run text form"};
  put(*table, 0, R++, std::string("Structural VAR is ") + (r->overidDf > 0 ? "over-identified" : "just-identified"));
  put(*table, 0, R++, std::string("Restriction Type: ") + kTypes[std::clamp(r->restrictionType, 0, 4)]);
  table->showRow(R++);
  const char* heading[5] = {"", "Coefficient", "Std. Error", "z-Statistic", "Prob."};
  for (int32_t c = 0; c < 5; ++c) put(*table, c, R, heading[c], c == 0 ? 0 : 2);
  ++R;
  table->showRow(R++);
  for (int32_t p = 0; p < n; ++p, ++R) {
    const double b = r->parameterValues[static_cast<size_t>(p)];
    const double v = r->parameterCovariance.empty() ? NA : r->parameterCovariance[static_cast<size_t>(p) * n + p];
    // An NA or negative variance gives no standard error, and the z-statistic and probability of
    // that row follow it to NA.
    const double se = isNA(v) || v < 0.0 ? NA : std::sqrt(v);
    const double z = isNA(se) || se == 0.0 ? NA : b / se;
    put(*table, 0, R, p < static_cast<int32_t>(names.size()) ? names[static_cast<size_t>(p)] : std::string());
    putNumber(*table, 1, R, b, -9.0);
    putNumber(*table, 2, R, se, -9.0);
    putNumber(*table, 3, R, z, -9.0);
    // The square of a standard normal is chi-square with one degree of freedom, so this is the
    // two-sided normal p-value: z = 1.96 gives about 0.05.
    putNumber(*table, 4, R, isNA(z) ? NA : chiSquareUpperTail(z * z, 1.0), 6.4);
  }
  table->showRow(R++);
  put(*table, 0, R, "Log likelihood");
  putNumber(*table, 1, R++, r->logLikelihood, -9.0);
  // A just-identified model has no restriction to test, so these rows appear only with positive
  // degrees of freedom.
  if (r->overidDf > 0) {
    put(*table, 0, R, "LR test for over-identification:");
    ++R;
    put(*table, 0, R, "Chi-square(" + std::to_string(r->overidDf) + ")");
    putNumber(*table, 1, R, r->overidLR, -9.0);
    put(*table, 2, R, "Probability", 2);
    putNumber(*table, 3, R++, isNA(r->overidLR) ? NA : chiSquareUpperTail(r->overidLR, r->overidDf), 6.4);
  }
  table->showRow(R++);
  for (const bool isA : {true, false}) {
    put(*table, 0, R++, std::string("Estimated ") + (isA ? "A" : "B") + " matrix:");
    const std::vector<double>& m = isA ? r->estimatedA : r->estimatedB;
    for (int32_t i = 0; i < k; ++i, ++R)
      for (int32_t j = 0; j < k; ++j) putNumber(*table, j, R, m[static_cast<size_t>(j) * k + i], -9.0);
  }
  table->showRow(R++);
  if (R < table->rows()) table->hideRowsFrom(R);
  // Ownership passes to the caller here; until this point an early return frees the table.
  return table.release();
}

}  // namespace tamrix
