/*
 * Computes a VAR's impulse responses and variance decompositions, with optional standard errors,
 * and lays them out as a table or a graph request. readOptions sets the members that steer the
 * rest. compute then takes the covariance, factor and lag blocks in the Cholesky order, does its
 * arithmetic there and permutes the results back to the VAR's equation order. table and
 * graphRequest pick responses and shocks from that result by equation index. Failures are raised
 * as thread errors and reported by a false or null return.
 */
#include "estimation/var/imp_rsp.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "data/matrix/matrix.h"
#include "estimation/var/svar.h"
#include "estimation/var/var_object.h"
#include "estimation/var/var_test_support.h"
#include "objects/page.h"
#include "output/table/cells.h"
#include "output/table/dense_table.h"
#include "runtime/error_codes.h"
#include "runtime/missing_value.h"
#include "runtime/random/thread_generators.h"
#include "runtime/text/command_options.h"
#include "runtime/text/text_helpers.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"
#include "stats/random/rnd_gen.h"

namespace tamrix {

using varnum::Dense;

namespace {

constexpr int32_t kOptionError = errorcode::kMessageText;
// Limit on redraws of the residual covariance within one Monte Carlo repetition.
constexpr int32_t kDrawTries = 100;

std::vector<std::string> words(const std::string& text) {
  std::vector<std::string> out;
  std::string item;
  // The blank added at the end flushes the last word. Runs of separators yield no empty words, so
  // "X, Y" gives X and Y, and a blank text gives an empty list.
  for (const char ch : text + " ") {
    if (ch == ' ' || ch == '\t' || ch == ',') {
      if (!item.empty()) out.push_back(item);
      item.clear();
    } else {
      item += ch;
    }
  }
  return out;
}

// A standard error in parentheses, as wide as the numbers above it.
std::string inParentheses(double x) {
  if (isNA(x)) return "NA";
  vstring s;
  s.assignNumber(x, -9.0f, 0);
  return "(" + trimmedText(s.view(), BlankSet::kSpaceTab) + ")";
}

// A VEC's responses are those of its variables' levels: D(X) shows as X.
std::string levelName(const VAR& var, int32_t i) {
  const std::string& name = var.depNames[static_cast<size_t>(i)];
  // The length test demands at least one character between the parentheses. D(GDP) has 6
  // characters, and the 3 from position 2 are GDP.
  if (var.kind == 1 && name.size() > 3 && name.compare(0, 2, "D(") == 0 && name.back() == ')')
    return name.substr(2, name.size() - 3);
  return name;
}

void fail998(const std::string& text) { threadErrorSetWithTexts(kOptionError, vstring(text.c_str()), vstring()); }

// Element (i, j) is the covariance of the variables at places i and j of the order, times scale.
// With two variables and ord = {1, 0}, s(0, 0) comes from residCov[3], the variance of the second
// variable.
Dense orderedCovariance(const VAR& var, const std::vector<int32_t>& ord, double scale) {
  const int32_t n = var.eqCount;
  Dense s(n, n);
  for (int32_t j = 0; j < n; ++j)
    for (int32_t i = 0; i < n; ++i)
      s(i, j) = scale * var.residCov[static_cast<size_t>(ord[static_cast<size_t>(j)]) * n + ord[static_cast<size_t>(i)]];
  return s;
}

// The factor of `kind` for the covariance `sigma` (ordered), `user` already
// in that order.
bool factorFor(int32_t kind, const Dense& sigma, const Dense& user, Dense& out) {
  // A false return without a thread error means that the covariance does not allow this factor.
  // The callers rely on that difference: factor adds its own message, and the Monte Carlo loop
  // draws again. Only the structural case raises an error itself.
  const int32_t n = sigma.rows;
  switch (kind) {
    case varnum::kImpulseOneUnit: out = Dense::identity(n); return true;
    case varnum::kImpulseUser: out = user; return true;
    case varnum::kImpulseOneSd:
    case varnum::kImpulseGeneralized:
      out = Dense(n, n);
      for (int32_t j = 0; j < n; ++j) {
        // Written as a negated comparison so that a NaN variance fails too.
        if (!(sigma(j, j) > 0.0)) return false;
        const double root = std::sqrt(sigma(j, j));
        if (kind == varnum::kImpulseOneSd) {
          out(j, j) = root;
          continue;
        }
        // Column j is the covariance with variable j over that variable's standard deviation. A
        // variance of 4 and a covariance of 2 give the entries 4 / 2 = 2 and 2 / 2 = 1. Unlike the
        // Cholesky factor, this does not depend on the order of the variables.
        for (int32_t i = 0; i < n; ++i) out(i, j) = sigma(i, j) / root;
      }
      return true;
    case varnum::kImpulseStructural:
      // The structural factor is fixed by the SVAR estimates; it reaches
      // here only when there are none.
      fail998("SVAR factorization matrix not valid.");
      return false;
    default: return varnum::choleskyLower(sigma, out);
  }
}

// Takes the n by n matrix of period h from matrices stacked one below the other; period h starts
// at row h n.
Dense block(const Dense& stacked, int32_t h, int32_t n) {
  Dense b(n, n);
  for (int32_t j = 0; j < n; ++j)
    for (int32_t i = 0; i < n; ++i) b(i, j) = stacked(h * n + i, j);
  return b;
}

Dense rowsOf(const Dense& stacked, int32_t first, int32_t count) {
  Dense b(count, stacked.cols);
  for (int32_t j = 0; j < stacked.cols; ++j)
    for (int32_t i = 0; i < count; ++i) b(i, j) = stacked(first + i, j);
  return b;
}

// diag(C V C').
std::vector<double> sandwichDiagonal(const Dense& c, const Dense& v) {
  // The diagonal needs only the products of matching elements of C V and C, which spares forming
  // the full product with C'.
  const Dense cv = varnum::multiply(c, v);
  std::vector<double> d(static_cast<size_t>(c.rows), 0.0);
  for (int32_t j = 0; j < c.cols; ++j)
    for (int32_t i = 0; i < c.rows; ++i) d[static_cast<size_t>(i)] += cv(i, j) * c(i, j);
  return d;
}

// Responses (or decompositions) in the order of the factor for H periods
// from the lag blocks, the covariance and the factor: value(h, r, s) at
// (h n + s) n + r; for decompositions the forecast standard errors too.
void responses(const std::vector<Dense>& blocks, const Dense& sigma, const Dense& factor, int32_t H,
               bool accumulated, bool decomposition, std::vector<double>& values, std::vector<double>& fse) {
  const int32_t n = sigma.rows;
  const Dense phi = varnum::maCoefficients(blocks, n, H);
  values.assign(static_cast<size_t>(H) * n * n, 0.0);
  fse.assign(static_cast<size_t>(H) * n, 0.0);
  Dense sum(n, n);
  std::vector<double> squares(static_cast<size_t>(n) * n, 0.0);
  for (int32_t h = 0; h < H; ++h) {
    // Row r, column s of theta is the response of variable r, h periods after shock s. The running
    // sum gives accumulated responses; the running squares give the forecast error variance up to
    // this period, split by shock.
    const Dense theta = varnum::multiply(block(phi, h, n), factor);
    for (size_t x = 0; x < sum.v.size(); ++x) {
      sum.v[x] += theta.v[x];
      squares[x] += theta.v[x] * theta.v[x];
    }
    for (int32_t s = 0; s < n; ++s)
      for (int32_t r = 0; r < n; ++r) {
        const size_t at = (static_cast<size_t>(h) * n + s) * n + r;
        if (!decomposition) {
          values[at] = accumulated ? sum(r, s) : theta(r, s);
          continue;
        }
        // The variance of response r is summed over the shocks, so its shares add up to 100.
        // Squares of 3 and 1 give a total of 4, shares of 75 and 25, and a forecast standard error
        // of 2.
        double total = 0.0;
        for (int32_t c = 0; c < n; ++c) total += squares[static_cast<size_t>(c) * n + r];
        values[at] = 100.0 * squares[static_cast<size_t>(s) * n + r] / total;
        // The total is the same for each shock s, so storing it once is enough.
        if (s == 0) fse[static_cast<size_t>(h) * n + r] = std::sqrt(total);
      }
  }
}

}  // namespace

// The part up to the first "::" is optional for name alone: PAGE::GDP matches GDP, but not the
// other way round. The comparison is case-sensitive, so callers pass both in upper case.
bool namesMatch(const std::string& name, const std::string& other) {
  if (name == other) return true;
  const size_t at = name.find("::");
  return at != std::string::npos && name.substr(at + 2) == other;
}

// Turns a list of names or 1-based numbers into equation indices, with an empty list meaning the
// VAR's own order. Repeated variables are kept, as ordering does its own check for them. On
// failure an error is raised and out may hold the words read so far.
bool ImpRsp::variableList(const VAR& var, const std::string& text, std::vector<int32_t>& out) const {
  out.clear();
  const int32_t n = var.eqCount;
  const std::vector<std::string> list = words(text);
  if (list.empty()) {
    for (int32_t i = 0; i < n; ++i) out.push_back(i);
    return true;
  }
  for (const std::string& w : list) {
    const std::string upper = asciiUpperCopy(w);
    int32_t found = -1;
    const int32_t number = vartest::bareNumber(upper);
    // A number in range is taken as a position before names are tried, so 1 means index 0.
    if (number >= 1 && number <= n && upper[0] != '-') found = number - 1;
    // The first matching equation wins. In a VEC both D(X) and X find the equation of D(X).
    for (int32_t i = 0; i < n && found < 0; ++i)
      if (namesMatch(asciiUpperCopy(var.depNames[static_cast<size_t>(i)]), upper) ||
          namesMatch(asciiUpperCopy(levelName(var, i)), upper))
        found = i;
    if (found < 0) {
      fail998(w + " is not an endogenous variable of the VAR.");
      return false;
    }
    out.push_back(found);
  }
  return true;
}

bool ImpRsp::ordering(const VAR& var, std::vector<int32_t>& ord) const {
  // Only a Cholesky factor depends on the order.
  const bool cholesky = impulseKind == varnum::kImpulseCholesky || impulseKind == varnum::kImpulseCholeskyNoDof;
  if (!variableList(var, cholesky ? choleskyOrder : std::string(), ord)) return false;
  // The indices are already within 0 to n - 1, so the right count without repeats proves a
  // permutation. With three variables, "2 2 1" has the right count but fails on the repeated 2.
  // The permutation is what lets compute invert the order later.
  std::vector<int32_t> sorted = ord;
  std::sort(sorted.begin(), sorted.end());
  const bool complete = static_cast<int32_t>(sorted.size()) == var.eqCount &&
                        std::adjacent_find(sorted.begin(), sorted.end()) == sorted.end();
  if (!complete) {
    fail998("The Cholesky ordering must list every endogenous variable once.");
    return false;
  }
  return true;
}

// Options take effect one by one as they are read, so after a false return the members set by
// earlier options keep their new values.
bool ImpRsp::readOptions(std::span<const vstring> options, bool decomposition) {
  bool kindGiven = false;
  for (const vstring& option : options) {
    const std::string raw = trimmedText(option.view(), BlankSet::kSpaceTab);
    const std::string o = asciiUpperCopy(raw);
    if (o.empty()) continue;
    // A bare number is the count of periods; a negative answer of bareNumber sends the text on to
    // the named options.
    if (const int32_t number = vartest::bareNumber(o); number >= 0) {
      if (number < 1) {
        fail998("The number of periods must be positive.");
        return false;
      }
      periods = number;
      continue;
    }
    const OptionParts parts = optionParts(raw);
    const std::string key = asciiUpperCopy(parts.name);
    const std::string value = asciiUpperCopy(parts.value);
    if (key == "T") {
      display = 0;
    } else if (key == "M" || key == "G") {
      display = 1;
    } else if (key == "C") {
      display = 2;
    } else if (key == "A") {
      accumulated = !decomposition;
    } else if (key == "IMP") {
      static constexpr struct {
        const char* word;
        int32_t kind;
      } kKinds[] = {{"CHOL", varnum::kImpulseCholesky},     {"CHOLNODF", varnum::kImpulseCholeskyNoDof},
                    {"UNIT", varnum::kImpulseOneUnit},      {"SD", varnum::kImpulseOneSd},
                    {"GEN", varnum::kImpulseGeneralized},   {"USER", varnum::kImpulseUser},
                    {"STRUCT", varnum::kImpulseStructural}};
      int32_t found = -1;
      for (const auto& k : kKinds)
        if (value == k.word) found = k.kind;
      // A decomposition takes only the Cholesky and structural factors, because variance shares
      // need uncorrelated shocks.
      if (found < 0 || (decomposition && found != varnum::kImpulseCholesky && found != varnum::kImpulseStructural)) {
        fail998("Invalid impulse option: " + raw);
        return false;
      }
      impulseKind = found;
      kindGiven = true;
    } else if (key == "FACTOR") {
      userMatrixName = value;
      // Naming a matrix implies the user factor unless IMP= has already chosen one. IMP=CHOL
      // followed by FACTOR=M stays Cholesky; in the reverse order the later IMP= sets the kind
      // anyway.
      if (!kindGiven) impulseKind = varnum::kImpulseUser;
    } else if (key == "ORDER") {
      // Kept as typed, since variableList converts each word to upper case itself and quotes the
      // original in its error.
      choleskyOrder = std::string(parts.value);
    } else if (key == "SE") {
      if (value == "NONE") seKind = kSeNone;
      else if (value == "A" && !decomposition) seKind = kSeAnalytic;
      else if (value == "MC") seKind = kSeMonteCarlo;
      else {
        fail998("Invalid standard error option: " + raw);
        return false;
      }
    } else if (key == "REP") {
      const int32_t reps = vartest::bareNumber(value);
      // The standard deviation of the draws divides by the repetitions less one, so a single one
      // would not do.
      if (reps < 2) {
        fail998("The number of repetitions must be at least 2.");
        return false;
      }
      repetitions = reps;
    } else if (key != "SAVE" && key != "SESAVE" && key != "NAME" && key != "P" && key != "PROMPT") {
      // SAVE, SESAVE, NAME, P and PROMPT are accepted without effect here; other keys end up in
      // this error.
      fail998("Invalid option: " + raw);
      return false;
    }
  }
  // The kind may also come from FACTOR= or from an earlier value of the member, neither of which
  // passed the check under IMP=. Such a kind falls back to Cholesky.
  if (decomposition && impulseKind != varnum::kImpulseStructural) impulseKind = varnum::kImpulseCholesky;
  return true;
}

// Delivers the factor with rows and columns in the VAR's equation order, whatever order it was
// computed in.
bool ImpRsp::factor(const VAR& var, Dense& out) const {
  std::vector<int32_t> ord;
  if (!ordering(var, ord)) return false;
  const int32_t n = var.eqCount;
  // The stored covariance is adjusted for degrees of freedom; this factor turns it into the
  // unadjusted one. With 100 observations and 5 coefficients per equation the scale is 0.95.
  const double scale = impulseKind == varnum::kImpulseCholeskyNoDof && var.obsCount > 0
                           ? (var.obsCount - var.coefsPerEq) / static_cast<double>(var.obsCount)
                           : 1.0;
  const Dense sigma = orderedCovariance(var, ord, scale);
  Dense user(n, n);
  if (impulseKind == varnum::kImpulseStructural) {
    const SVARresults* r = var.svarResults.get();
    if (r == nullptr || !r->hasEstimates() || r->k != n) {
      fail998("SVAR factorization matrix not valid.");
      return false;
    }
    // The SVAR factor is copied as stored. No permutation is needed, since ordering gives the
    // natural order for kinds other than Cholesky.
    out = Dense(n, n);
    out.v = r->factor;
    return true;
  }
  if (impulseKind == varnum::kImpulseUser) {
    Page* page = currentPage();
    const std::string name = asciiUpperCopy(userMatrixName);
    nobject* found = page == nullptr || name.empty() ? nullptr : page->findObject(vstring(name.c_str()), 0, false);
    auto* m = dynamic_cast<Matrix*>(found);
    if (m == nullptr) {
      // Clearing first lets the not-found error replace one that the lookup may have left. Without
      // a name the message quotes FACTOR= instead.
      threadErrorClear();
      threadErrorSetWithTexts(errorcode::kNotFound, vstring(name.empty() ? "FACTOR=" : name.c_str()),
                              vstring());
      return false;
    }
    if (m->rows() != n || m->columns() != n) {
      threadErrorSetWithTexts(errorcode::kMatrixSize, vstring(name.c_str()), vstring());
      return false;
    }
    for (int32_t j = 0; j < n; ++j)
      for (int32_t i = 0; i < n; ++i)
        user(i, j) = *m->elementAt(ord[static_cast<size_t>(i)], ord[static_cast<size_t>(j)]);
  }
  Dense ordered;
  if (!factorFor(impulseKind, sigma, user, ordered)) {
    if (!threadErrorPending()) fail998("The residual covariance matrix is not positive definite.");
    return false;
  }
  out = Dense(n, n);
  // Undoes the ordering: with ord = {1, 0}, ordered(0, 0) lands in out(1, 1). After a reordering a
  // Cholesky factor is therefore no longer lower triangular in the VAR's own order.
  for (int32_t j = 0; j < n; ++j)
    for (int32_t i = 0; i < n; ++i) out(ord[static_cast<size_t>(i)], ord[static_cast<size_t>(j)]) = ordered(i, j);
  return true;
}

// Supplies the two matrices of the delta method for the factor: the derivative D of vec(factor)
// with respect to the underlying parameters, and their covariance V, so that D V D' is the
// covariance of vec(factor) before division by the number of observations. The parameters are
// vech(Sigma) in general and the elements of A and B for a structural factor.
bool ImpRsp::factorCovariancePart(const VAR& var, int32_t kind, const Dense& factor, const Dense& sigma,
                                  Dense& derivative, Dense& covariance) {
  if (kind != varnum::kImpulseStructural) {
    derivative = varnum::factorDerivative(kind, factor, sigma);
    covariance = varnum::vechCovariance(sigma);
    return true;
  }
  // d vec S / d (vec A, vec B) = -(S' (x) S) d vec(B^-1 A) / d (vec A, vec B).
  const SVARresults* r = var.svarResults.get();
  const int32_t n = sigma.rows;
  const int32_t n2 = n * n;
  // The sizes are checked because the vectors are moved into matrices unchecked below. For n = 2
  // the derivative must be 4 by 8, or 32 numbers, and the covariance 8 by 8, or 64.
  if (r == nullptr || !r->hasEstimates() || r->factorDerivative.size() != static_cast<size_t>(n2) * 2 * n2 ||
      r->abCovariance.size() != static_cast<size_t>(4) * n2 * n2) {
    fail998("SVAR factorization matrix not valid.");
    return false;
  }
  Dense dm(n2, 2 * n2);
  dm.v = r->factorDerivative;
  derivative = varnum::multiply(varnum::kronecker(varnum::transpose(factor), factor), dm);
  for (double& x : derivative.v) x = -x;
  covariance = Dense(2 * n2, 2 * n2);
  covariance.v = r->abCovariance;
  // A missing entry counts as no variance. The rest is multiplied by the observations because
  // compute divides the sum of both parts by them.
  for (double& x : covariance.v) x = isNA(x) ? 0.0 : x * var.obsCount;
  return true;
}

// factor answers in the VAR's order, so its result is permuted once more to match sigma.
bool ImpRsp::orderedParts(const VAR& var, std::vector<int32_t>& ord, Dense& sigma, Dense& P) const {
  Dense natural;
  if (!ordering(var, ord) || !factor(var, natural)) return false;
  const int32_t n = var.eqCount;
  P = Dense(n, n);
  for (int32_t j = 0; j < n; ++j)
    for (int32_t i = 0; i < n; ++i) P(i, j) = natural(ord[static_cast<size_t>(i)], ord[static_cast<size_t>(j)]);
  // The scale has to match the one used in factor, or the Cholesky factor P would not reproduce
  // sigma.
  const double scale = impulseKind == varnum::kImpulseCholeskyNoDof
                           ? (var.obsCount - var.coefsPerEq) / static_cast<double>(var.obsCount)
                           : 1.0;
  sigma = orderedCovariance(var, ord, scale);
  return true;
}

bool ImpRsp::compute(const VAR& var, bool decomposition, Result& out) {
  if (threadErrorPending()) return false;
  const int32_t n = var.eqCount;
  const int32_t H = periods;
  std::vector<int32_t> ord;
  Dense sigma;
  Dense P;
  if (!orderedParts(var, ord, sigma, P)) return false;
  // pos is the inverse of ord: it tells at which place of the order a variable stands. For ord =
  // {2, 0, 1} it is {1, 2, 0}.
  std::vector<int32_t> pos(static_cast<size_t>(n));
  for (int32_t i = 0; i < n; ++i) pos[static_cast<size_t>(ord[static_cast<size_t>(i)])] = i;
  Dense natural(n, n);
  for (int32_t j = 0; j < n; ++j)
    for (int32_t i = 0; i < n; ++i) natural(ord[static_cast<size_t>(i)], ord[static_cast<size_t>(j)]) = P(i, j);
  std::vector<Dense> blocks;
  if (!var.orderedLagBlocks(ord, blocks)) return false;

  std::vector<double> values;
  std::vector<double> fse;
  responses(blocks, sigma, P, H, accumulated, decomposition, values, fse);
  const size_t cells = values.size();
  // Errors start as missing and stay so where no method fills them in. The analytic branch fills
  // se alone, as readOptions refuses that method for decompositions.
  std::vector<double> se(cells, NA);
  std::vector<double> fseSe(fse.size(), NA);
  // A VEC's levels coefficients have no covariance here: its responses go without errors.
  const int32_t kind = var.kind == 1 ? kSeNone : seKind;
  const double T = var.obsCount;

  if (kind == kSeAnalytic) {
    Dense sigmaAlpha;
    if (!var.lagCoefCovariance(sigmaAlpha, ord, impulseKind)) return false;
    const Dense phi = varnum::maCoefficients(blocks, n, H);
    const Dense g = varnum::maDerivatives(blocks, phi, n, H);
    Dense hf;
    Dense sigmaSigma;
    if (!factorCovariancePart(var, impulseKind, P, sigma, hf, sigmaSigma)) return false;
    // Since vec(Phi P) = (P' (x) I) vec(Phi), this matrix carries the derivatives of the moving
    // average coefficients over to the responses.
    const Dense pI = varnum::kronecker(varnum::transpose(P), Dense::identity(n));
    const int32_t n2 = n * n;
    Dense gSum(n2, g.cols);
    Dense phiSum(n, n);
    for (int32_t h = 0; h < H; ++h) {
      Dense gh = rowsOf(g, h * n2, n2);
      Dense ph = block(phi, h, n);
      // The derivative of a sum is the sum of the derivatives, so accumulated responses use the
      // running sums in place of the period's own matrices.
      if (accumulated) {
        for (size_t x = 0; x < gh.v.size(); ++x) gSum.v[x] += gh.v[x];
        for (size_t x = 0; x < ph.v.size(); ++x) phiSum.v[x] += ph.v[x];
        gh = gSum;
        ph = phiSum;
      }
      // The variance has two parts that are simply added: a from the lag coefficients, b from the
      // factor. Without lag coefficients a stays zero.
      std::vector<double> a(static_cast<size_t>(n2), 0.0);
      if (g.cols > 0) a = sandwichDiagonal(varnum::multiply(pI, gh), sigmaAlpha);
      const std::vector<double> b =
          sandwichDiagonal(varnum::multiply(varnum::kronecker(Dense::identity(n), ph), hf), sigmaSigma);
      // Rounding can push a variance of zero slightly below it; the maximum keeps the square root
      // defined.
      for (int32_t x = 0; x < n2; ++x)
        se[static_cast<size_t>(h) * n2 + x] = std::sqrt(std::max(0.0, (a[static_cast<size_t>(x)] + b[static_cast<size_t>(x)]) / T));
    }
  } else if (kind == kSeMonteCarlo) {
    // Draws of the present lags' coefficients and of vech(Sigma) from their
    // asymptotic normal distributions.
    std::vector<int32_t> lags;
    if (!var.expandLagPairs(lags)) return false;
    const int32_t L = static_cast<int32_t>(lags.size());
    Dense compact;
    if (!var.lagCoefCovariance(compact, ord, impulseKind, false)) return false;
    // The division by T turns the asymptotic covariances into those of the estimates, which the
    // draws need.
    for (double& x : compact.v) x /= T;
    Dense chA;
    Dense sigmaSigma = varnum::vechCovariance(sigma);
    for (double& x : sigmaSigma.v) x /= T;
    Dense chS;
    // The Cholesky factors turn independent normal numbers into draws with the wanted covariance.
    // A VAR without lags has no coefficient covariance to factor.
    if ((compact.rows > 0 && !varnum::choleskyLower(compact, chA)) || !varnum::choleskyLower(sigmaSigma, chS)) {
      fail998("The coefficient covariance is not positive definite.");
      return false;
    }
    const int32_t m = n * (n + 1) / 2;
    std::vector<double> alpha(static_cast<size_t>(compact.rows), 0.0);
    // The coefficients are laid out with the lag moving slowest, then the explanatory variable,
    // then the equation. This must agree with the rows of compact and with the unpacking in the
    // draw loop.
    for (int32_t q = 0; q < L; ++q)
      for (int32_t c = 0; c < n; ++c)
        for (int32_t r = 0; r < n; ++r)
          alpha[(static_cast<size_t>(q) * n + c) * n + r] =
              var.coef(ord[static_cast<size_t>(c)] * L + q, ord[static_cast<size_t>(r)]);
    // Fixed factors (a user's, the structural one) are not drawn.
    const bool fixedFactor = impulseKind == varnum::kImpulseUser || impulseKind == varnum::kImpulseStructural;
    // Passing P as a user factor makes factorFor return it unchanged in each repetition, so only
    // the coefficients and the covariance vary.
    const int32_t drawKind = fixedFactor ? static_cast<int32_t>(varnum::kImpulseUser) : impulseKind;
    Dense user(n, n);
    if (fixedFactor) user = P;
    // The draws advance the current generator, so the errors depend on its state and on the order
    // in which coefficients and covariances are drawn.
    RndGen& gen = currentRandomGenerator();
    std::vector<double> sum(cells, 0.0), sum2(cells, 0.0), fsum(fse.size(), 0.0), fsum2(fse.size(), 0.0);
    std::vector<double> z;
    for (int32_t rep = 0; rep < repetitions; ++rep) {
      // One matrix for each lag up to the longest; lags that the VAR leaves out remain zero.
      std::vector<Dense> drawn(blocks.size(), Dense(n, n));
      z.resize(alpha.size());
      for (double& x : z) x = gen.nextNormal();
      for (int32_t i = 0; i < compact.rows; ++i) {
        double x = alpha[static_cast<size_t>(i)];
        for (int32_t j = 0; j <= i; ++j) x += chA(i, j) * z[static_cast<size_t>(j)];
        // Takes the position apart again. For n = 2, i = 5 gives row 1, column 0 and q = 1, the
        // second lag present; if the lags are 1 and 4, that is drawn[3](1, 0).
        const int32_t r = i % n;
        const int32_t c = (i / n) % n;
        const int32_t q = i / (n * n);
        drawn[static_cast<size_t>(lags[static_cast<size_t>(q)] - 1)](r, c) = x;
      }
      Dense s;
      Dense f;
      int32_t tries = 0;
      // A normal draw of the covariance need not be positive definite. Such a draw is repeated
      // with fresh numbers while the coefficients of this repetition stay.
      for (;; ++tries) {
        if (tries == kDrawTries) {
          fail998("Monte Carlo draws of the residual covariance are not positive definite.");
          return false;
        }
        std::vector<double> w(static_cast<size_t>(m));
        for (double& x : w) x = gen.nextNormal();
        s = sigma;
        for (int32_t j = 0; j < n; ++j)
          for (int32_t i = j; i < n; ++i) {
            // The noise is drawn for the lower triangle and mirrored, so s remains symmetric.
            const int32_t at = varnum::vechIndex(i, j, n);
            double x = 0.0;
            for (int32_t l = 0; l <= at; ++l) x += chS(at, l) * w[static_cast<size_t>(l)];
            s(i, j) += x;
            if (i != j) s(j, i) = s(i, j);
          }
        if (factorFor(drawKind, s, user, f)) break;
        // A pending error is a real failure and not an unlucky draw, so redrawing would not help.
        if (threadErrorPending()) return false;
      }
      std::vector<double> v;
      std::vector<double> fv;
      responses(drawn, s, f, H, accumulated, decomposition, v, fv);
      for (size_t x = 0; x < cells; ++x) {
        sum[x] += v[x];
        sum2[x] += v[x] * v[x];
      }
      for (size_t x = 0; x < fv.size(); ++x) {
        fsum[x] += fv[x];
        fsum2[x] += fv[x] * fv[x];
      }
    }
    const double R = repetitions;
    // Sample standard deviation from the sum and the sum of squares. Draws of 1 and 3 give sums of
    // 4 and 10, so the variance is (10 - 16 / 2) / 1 = 2. The reported values remain the point
    // estimates, not the means of the draws.
    auto sd = [R](double s1, double s2) { return std::sqrt(std::max(0.0, (s2 - s1 * s1 / R) / (R - 1.0))); };
    for (size_t x = 0; x < cells; ++x) se[x] = sd(sum[x], sum2[x]);
    for (size_t x = 0; x < fse.size(); ++x) fseSe[x] = sd(fsum[x], fsum2[x]);
  }

  // Back to the VAR's own labels.
  out.n = n;
  out.H = H;
  out.values.assign(cells, NA);
  out.se.assign(cells, NA);
  out.forecastSe.assign(fse.size(), NA);
  out.forecastSeSe.assign(fse.size(), NA);
  for (int32_t h = 0; h < H; ++h)
    for (int32_t s = 0; s < n; ++s) {
      for (int32_t r = 0; r < n; ++r) {
        // Both shock and response are looked up through pos, so the entry for equations s and r is
        // read from their places in the order.
        const size_t from = (static_cast<size_t>(h) * n + pos[static_cast<size_t>(s)]) * n + pos[static_cast<size_t>(r)];
        const size_t to = (static_cast<size_t>(h) * n + s) * n + r;
        out.values[to] = values[from];
        out.se[to] = se[from];
      }
      out.forecastSe[static_cast<size_t>(h) * n + s] = fse[static_cast<size_t>(h) * n + pos[static_cast<size_t>(s)]];
      out.forecastSeSe[static_cast<size_t>(h) * n + s] = fseSe[static_cast<size_t>(h) * n + pos[static_cast<size_t>(s)]];
    }
  // The factor, the names and out are written only once nothing can fail any more, so a failed
  // computation leaves the previous ones in place.
  lastFactor = natural;
  endogNames = var.depNames;
  return true;
}

std::string ImpRsp::factorText(const VAR& var) const {
  // Indexed by the number of the impulse kind, so the texts must stay in the order of those codes;
  // the clamp guards the bounds.
  static constexpr const char* kFactorNames[7] = {"Cholesky", "Nonfactorized One Standard Deviation", "Generalized Impulse",
                                                  "User specified", "Cholesky", "Structural", "Nonfactorized One Unit"};
  std::string factorLine = kFactorNames[std::clamp(impulseKind, 0, 6)];
  if (impulseKind == varnum::kImpulseCholesky || impulseKind == varnum::kImpulseCholeskyNoDof) {
    std::vector<int32_t> ord;
    (void)variableList(var, choleskyOrder, ord);
    factorLine += " Ordering:";
    for (const int32_t i : ord) factorLine += " " + levelName(var, i);
    factorLine += impulseKind == varnum::kImpulseCholesky ? " (d.f. adjusted)" : " (no d.f. adjustment)";
  } else if (impulseKind == varnum::kImpulseUser) {
    factorLine += " factor: " + asciiUpperCopy(userMatrixName);
  }
  return factorLine;
}

VarImpulseGraphRequest ImpRsp::graphRequest(const VAR& var, bool decomposition, const Result& result,
                                            const std::vector<int32_t>& rows,
                                            const std::vector<int32_t>& columns) const {
  VarImpulseGraphRequest request;
  request.decomposition = decomposition;
  request.accumulated = accumulated && !decomposition;
  request.combined = display == 2;
  request.periods = result.H;
  request.factorText = factorText(var);
  // A decomposition shows the shocks of all equations and ignores the chosen columns, as its
  // shares add up to 100 only together.
  std::vector<int32_t> shocks = columns;
  if (decomposition) {
    shocks.clear();
    for (int32_t i = 0; i < result.n; ++i) shocks.push_back(i);
  }
  for (const int32_t r : rows) request.responses.push_back(levelName(var, r));
  for (const int32_t s : shocks) request.impulses.push_back(levelName(var, s));
  const bool withSe = result.hasStandardErrors();
  // The values run by response, then shock, then period, and the errors follow the same order when
  // present. With 3 shocks and 10 periods, the second response to the third shock in the fifth
  // period is at (1 * 3 + 2) * 10 + 4 = 54.
  for (const int32_t r : rows)
    for (const int32_t s : shocks)
      for (int32_t h = 0; h < result.H; ++h) {
        request.values.push_back(result.at(result.values, h, r, s));
        if (withSe) request.se.push_back(result.at(result.se, h, r, s));
      }
  return request;
}

Table* ImpRsp::table(const VAR& var, bool decomposition, const Result& result, const std::vector<int32_t>& rows,
                     const std::vector<int32_t>& columns) const {
  using vartest::put;
  using vartest::putNumber;
  const int32_t n = result.n;
  const int32_t H = result.H;
  const bool withSe = result.hasStandardErrors();
  const bool anySe = withSe || (var.kind != 1 && seKind != kSeNone);
  const int32_t perPeriod = anySe ? 2 : 1;
  const int32_t shown = decomposition ? n : static_cast<int32_t>(columns.size());
  const int32_t cols = 1 + shown + (decomposition ? 1 : 0);
  // An upper bound, since the table is sized before it is filled. Two responses over 10 periods
  // with errors reserve 2 * (20 + 5) + 12 = 62 rows; those left over are hidden at the end.
  const int32_t needed = static_cast<int32_t>(rows.size()) * (H * perPeriod + 5) + 12;
  auto t = std::make_unique<DenseTable>();
  t->constructSized(std::max(cols, 2), needed, 80, false);
  if (threadErrorPending()) return nullptr;
  const std::string title = decomposition ? "Variance Decomposition" : "Impulse Responses";
  t->setTitle(vstring(title.c_str()));
  int32_t R = 0;
  for (const int32_t r : rows) {
    const std::string name = levelName(var, r);
    std::string heading = decomposition ? "Variance Decomposition of " : (accumulated ? "Accumulated Response of " : "Response of ");
    put(*t, 0, R++, heading + name + ":");
    put(*t, 0, R, "Period");
    int32_t c = 1;
    if (decomposition) put(*t, c++, R, "S.E.", 2);
    for (int32_t i = 0; i < shown; ++i)
      put(*t, c++, R, levelName(var, decomposition ? i : columns[static_cast<size_t>(i)]), 2);
    ++R;
    t->showRow(R++);
    for (int32_t h = 0; h < H; ++h) {
      put(*t, 0, R, std::to_string(h + 1), 2);
      c = 1;
      // A decomposition has the forecast standard error as an extra first column, which shifts the
      // shares one column to the right.
      if (decomposition) {
        putNumber(*t, c, R, result.forecastSe[static_cast<size_t>(h) * n + r], -9.0);
        if (withSe) put(*t, c, R + 1, inParentheses(result.forecastSeSe[static_cast<size_t>(h) * n + r]), 2);
        ++c;
      }
      for (int32_t i = 0; i < shown; ++i, ++c) {
        const int32_t s = decomposition ? i : columns[static_cast<size_t>(i)];
        putNumber(*t, c, R, result.at(result.values, h, r, s), -9.0);
        if (withSe) put(*t, c, R + 1, inParentheses(result.at(result.se, h, r, s)), 2);
      }
      // Errors sit in the row below their values, so a period takes two rows when they are shown.
      R += withSe ? 2 : 1;
    }
    t->showRow(R++);
  }
  const std::string factorLine = factorText(var);
  put(*t, 0, R++, factorLine);
  if (withSe)
    put(*t, 0, R++,
        seKind == kSeAnalytic ? std::string("Standard Errors: Analytic")
                              : "Standard Errors: Monte Carlo (" + std::to_string(repetitions) + " repetitions)");
  else if (var.kind == 1 && seKind != kSeNone)
    put(*t, 0, R++, "Standard errors are not available for VEC models.");
  if (R < t->rows()) t->hideRowsFrom(R);
  // The value columns are as wide as their widest text and a character of
  // space on each side, so that neighbouring numbers never run together.
  for (int32_t col = 1; col < t->columns(); ++col) {
    // The width grows by 10 units per character: a longest text of 8 characters asks for 10 * (8 +
    // 2) = 100, and a column that is already wider keeps its width.
    int32_t longest = 0;
    for (int32_t row = 0; row < R; ++row) {
      const cell* found = t->cellAt(col, row);
      const vstring* text = found != nullptr && !found->isEmpty() ? found->text(false, nullptr) : nullptr;
      if (text != nullptr) longest = std::max(longest, static_cast<int32_t>(text->length()));
    }
    t->setColumnWidth(col, std::max(t->columnWidth(col), 10 * (longest + 2)));
  }
  // Ownership passes to the caller; until here the unique_ptr frees the table on an early return.
  return t.release();
}

}  // namespace tamrix
