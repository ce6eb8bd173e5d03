/*
 * Turns specification terms into lag sets and exogenous lists, and from these computes coefficient
 * counts, starting values, conditional variances and coefficient tables for a constant correlation
 * model. Terms are parsed first, then validated and counted, since the vector layouts depend on
 * the final lag sets. For each observation shiftLags must move the buffers before computeVariance
 * fills column 0. Most methods walk the coefficient vectors with running indexes, so they must all
 * keep the same order: equation blocks, common exogenous series, correlations, degrees of freedom.
 * Errors are left pending on the thread, and most steps do nothing while one is pending.
 */
#include "estimation/system/arch/ccc_var_spec.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "estimation/system/arch/arch_arrays.h"
#include "estimation/system/arch/arch_term_token.h"
#include "estimation/system/arch/obs_evaluators.h"
#include "matrix/views/dbl_matrix.h"
#include "matrix/views/dbl_vector.h"
#include "runtime/error_codes.h"
#include "runtime/missing_value.h"
#include "runtime/thread_error.h"
#include "sets/lists/var_list.h"
#include "sets/samples/sample.h"

namespace tamrix {
namespace {

// Flag b stands for lag b + 1, the same offset as in the bit sets.
std::vector<bool> lagFlags(const BitVector& lags) {
  std::vector<bool> flags(static_cast<size_t>(lags.bitCount));
  for (int32_t b = 0; b < lags.bitCount; ++b) flags[b] = lags.isSet(b);
  return flags;
}

double varianceAt(const SymmMatrix& s, int32_t i) { return *s.elementAddress(i, i); }

}  // namespace

// Lag k lives in bit k-1, so lag 33 is bit 0 of word 1. Orders below 1 are ignored here; parseTerm
// reports them before they get this far.
void CccTermSet::addLag(BitVector& lags, int32_t k) {
  if (k < 1) return;
  if (lags.bitCount < k) resizeBits(lags, k);
  if (lags.bitCount < k) return;  // the allocation error is pending
  lags.words[(k - 1) / 32] |= 1u << ((k - 1) % 32);
}

// This is the number of coefficients the set contributes, not its longest lag: lags 1 and 3 give 2
// here and 3 from highestLag.
int32_t CccTermSet::lagCount(const BitVector& lags) { return lags.bitCount == 0 ? 0 : lags.countBits(1); }

int32_t CccTermSet::highestLag(const BitVector& lags) {
  for (int32_t b = lags.bitCount - 1; b >= 0; --b) {
    if (lags.isSet(b)) return b + 1;
  }
  return 0;
}

bool CccTermSet::hasLag(const BitVector& lags, int32_t k) {
  return k >= 1 && k <= lags.bitCount && lags.isSet(k - 1);
}

MVArchVarSpecCCC::MVArchVarSpecCCC()
    : terms(std::make_unique<CccTermSet>()),
      commonExog(std::make_unique<series_list>(30)),
      individualExog(std::make_unique<series_list>(30)) {}

// Defined here because the header only forward declares some of the types held by unique_ptr, and
// deleting them needs the complete types.
MVArchVarSpecCCC::~MVArchVarSpecCCC() = default;

// Keeps a copy, so the model does not depend on the lifetime of the caller's sample.
// computeVariance takes the first observation from it.
void MVArchVarSpecCCC::setSample(const sample& estimationSample) {
  ownedSample = std::make_unique<sample>(estimationSample);
}

bool MVArchVarSpecCCC::hasAsymmetricTerms() const {
  return CccTermSet::lagCount(terms->asyLags) > 0 || CccTermSet::lagCount(terms->tarchLags) > 0;
}

bool MVArchVarSpecCCC::hasExogenous() const {
  return terms->individualExogCount + terms->commonExogCount > 0;
}

// An index outside the list gives an empty name and no error.
vstring MVArchVarSpecCCC::exogName(int32_t k) const {
  if (k < 0 || k >= individualExog->count()) return vstring();
  return individualExog->memberText(k);
}

vstring MVArchVarSpecCCC::commonExogName(int32_t k) const {
  if (k < 0 || k >= commonExog->count()) return vstring();
  return commonExog->memberText(k);
}

// Adds one term to the model, so the specification is built by one call per token. Once an error
// is pending, later tokens are skipped and the first failure stays in view.
void MVArchVarSpecCCC::parseTerm(const vstring& token) {
  if (threadErrorPending()) return;
  CccTermSet& t = *terms;
  const ArchTermToken term = splitArchTerm(token);
  if (threadErrorPending()) return;
  if (term.hasArguments) {
    const vstring& name = term.name;
    const bool lagTerm = name.equalsIgnoreCase("ARCH") || name.equalsIgnoreCase("GARCH") ||
                         name.equalsIgnoreCase("TARCH") || name.equalsIgnoreCase("ASY");
    // A word in place of the order leaves order 0, so ARCH(INDEF) is refused here as well as
    // ARCH(0).
    if (lagTerm && term.order < 1) {
      // A lag set's bit k-1 has no place for such an order.
      threadErrorSetWithTexts(kArchBadOrder, name, vstring());
      return;
    }
    if (name.equalsIgnoreCase("ARCH")) {
      t.addArchLag(term.order);
    } else if (name.equalsIgnoreCase("GARCH")) {
      t.addGarchLag(term.order);
    } else if (name.equalsIgnoreCase("TARCH")) {
      t.addTarchLag(term.order);
    } else if (name.equalsIgnoreCase("ASY")) {
      t.addAsyLag(term.order);
    } else if (name.equalsIgnoreCase("EXOG")) {
      // A second argument of COMMON gives the series one coefficient shared by all equations;
      // otherwise each equation gets its own coefficient for it.
      addExogSeries(term.second.equalsIgnoreCase("COMMON") ? *commonExog : *individualExog, term.first);
    } else if (name.equalsIgnoreCase("CONST") || name.equalsIgnoreCase("C")) {
      // With VT the constant is no longer a free parameter; expandParameters derives it from the
      // lag coefficients and a covariance matrix.
      if (term.first.equalsIgnoreCase("VT")) {
        t.varianceTarget = 1;
        t.hasConstant = 0;
      } else if (term.first.equalsIgnoreCase("NONE")) {
        t.varianceTarget = 0;
        t.hasConstant = 0;
      } else {
        t.hasConstant = 1;
        t.varianceTarget = 0;
      }
    }
  } else {
    double backcast = 0.0;
    if (token.equalsIgnoreCase("CONST") || token.equalsIgnoreCase("C")) {
      t.hasConstant = 1;
    } else if (backcastSetting(token, backcast)) {
      t.backcastParameter = backcast;
    } else if (token.equalsIgnoreCase("TDIST")) {
      t.studentT = 1;
    }
  }
  // The counts are read back from the lists because one term may add several series when it names
  // a group. The layout code uses these counts, so they must follow each change to the lists.
  t.individualExogCount = individualExog->count();
  t.commonExogCount = commonExog->count();
}

// Checks the whole set of terms, so it belongs after the last parseTerm call. Later methods rely
// on its rules, above all that variance targeting excludes TARCH terms and individual exogenous
// series.
void MVArchVarSpecCCC::validateSpecification() {
  if (threadErrorPending()) return;
  const CccTermSet& t = *terms;
  const int32_t a = CccTermSet::lagCount(t.archLags);
  const int32_t g = CccTermSet::lagCount(t.garchLags);
  const int32_t tr = CccTermSet::lagCount(t.tarchLags);
  if (a + g + tr < 1) threadErrorSet(kArchNoArchOrGarchTerm);
  // The limit is on the number of lags present of each kind.
  if (a > 9 || g > 9 || tr > 9) threadErrorSet(kArchOrderTooHigh);
  if (t.varianceTarget != 0 && t.individualExogCount > 0) threadErrorSet(kArchTargetWithExog);
  if (t.varianceTarget != 0 && tr > 0) threadErrorSet(errorcode::kTargetWithThreshold);
  // The accepted range is above 0 up to and including 1. The negated comparison also catches a
  // NaN, which would pass a plain test for values at or below zero.
  if (t.backcastParameter > 1.0 || !(t.backcastParameter > 0.0)) threadErrorSet(kArchBadBackcast);
  if (t.hasConstant == 0 && t.varianceTarget == 0) threadErrorSet(kArchNeedsConstant);
}

// The leading 1 is the constant, which has a place in the full vector even when it is targeted and
// absent from the free one.
int32_t MVArchVarSpecCCC::fullBlockLength() const {
  const CccTermSet& t = *terms;
  return 1 + CccTermSet::lagCount(t.archLags) + CccTermSet::lagCount(t.tarchLags) +
         CccTermSet::lagCount(t.garchLags) + t.individualExogCount;
}

void MVArchVarSpecCCC::countCoefficients() {
  if (threadErrorPending()) return;
  const CccTermSet& t = *terms;
  const int32_t n = equationCount;
  // fullBlockLength always includes a constant, so it is taken off and hasConstant puts it back
  // only when it is free. For two equations with C ARCH(1) GARCH(1) this gives 3 per equation and,
  // with one correlation, 7 parameters. Under targeting there are 5 free parameters, and the full
  // count is still 7.
  const int32_t perEquation = t.hasConstant + fullBlockLength() - 1;
  paramCount = n * (n - 1) / 2 + n * perEquation + t.commonExogCount + (t.studentT != 0 ? 1 : 0);
  fullParamCount = paramCount + (t.hasConstant != 0 ? 0 : n);
}

// Copies the free vector into the full layout and fills in the targeted constants. Index f walks
// the free vector and w the full one; they drift apart by one place per equation when the constant
// is not free.
void MVArchVarSpecCCC::expandParameters(DblVector& full, const DblVector& free, const SymmMatrix& s,
                                        BitVector* /*notPsd*/) {
  if (threadErrorPending()) return;
  const CccTermSet& t = *terms;
  const bool target = t.varianceTarget != 0;
  int32_t f = 0;
  int32_t w = 0;
  for (int32_t i = 0; i < equationCount; ++i) {
    // The constant's place is reserved first, because under targeting its value is known only
    // after the block's lag coefficients have been summed.
    const int32_t constant = w++;
    full[constant] = t.hasConstant != 0 ? free[f++] : 0.0;
    double u = 0.0;
    auto copyLags = [&](const BitVector& lags, double weight) {
      for (int32_t k = 0, count = CccTermSet::lagCount(lags); k < count; ++k) {
        const double v = free[f++];
        full[w++] = v;
        u += weight * v;
      }
    };
    copyLags(t.archLags, 1.0);
    // A TARCH coefficient acts on negative residuals only, so it enters the sum with half weight.
    copyLags(t.tarchLags, 0.5);
    copyLags(t.garchLags, 1.0);
    // The constant that makes the long-run variance equal the target: with ARCH 0.1, GARCH 0.8 and
    // a target variance of 2 it is (1 - 0.9) * 2 = 0.2.
    if (target) full[constant] = (1.0 - u) * varianceAt(s, i);
    for (int32_t x = 0; x < t.individualExogCount; ++x) full[w++] = free[f++];
  }
  while (w < fullParamCount) full[w++] = free[f++];
}

// Applies the chain rule to the mapping in expandParameters. A targeted constant falls by the
// target variance for each unit of a lag coefficient, so that share of its gradient goes to every
// lag. With a variance of 2, a constant gradient of 3 and a lag gradient of 10, the free gradient
// is 10 - 2 * 3 = 4.
void MVArchVarSpecCCC::contractGradient(DblVector& freeGradient, const DblVector& fullGradient,
                                        const DblVector& /*freeParameters*/) {
  const CccTermSet& t = *terms;
  const bool target = t.varianceTarget != 0;
  const int32_t lags = CccTermSet::lagCount(t.archLags) + CccTermSet::lagCount(t.tarchLags) +
                       CccTermSet::lagCount(t.garchLags);
  int32_t f = 0;
  int32_t w = 0;
  for (int32_t i = 0; i < equationCount; ++i) {
    const double gOmega = fullGradient[w++];
    if (t.hasConstant != 0) freeGradient[f++] = gOmega;
    // The target here is residualCov, so the result matches expandParameters when that was given
    // the same matrix. Without targeting the weight is zero and the lag gradients pass through
    // unchanged.
    const double weight = target ? varianceAt(residualCov, i) : 0.0;
    for (int32_t k = 0; k < lags; ++k) freeGradient[f++] = fullGradient[w++] - weight * gOmega;
    for (int32_t x = 0; x < t.individualExogCount; ++x) freeGradient[f++] = fullGradient[w++];
  }
  while (f < paramCount) freeGradient[f++] = fullGradient[w++];
}

void MVArchVarSpecCCC::expandParameterArray(MatrixArray3& full, const MatrixArray3& free,
                                            const MatrixArray3* /*covariances*/, int32_t /*slices*/) {
  if (threadErrorPending()) return;
  full.resize(free.rows, free.cols, free.slices);
  if (threadErrorPending()) return;
  full.storage.assign(free.storage);
}

void MVArchVarSpecCCC::allocateLagBuffers(DblMatrix& variance, DblMatrix& residual,
                                          DblMatrix& /*asymmetric*/) {
  if (threadErrorPending()) return;
  const CccTermSet& t = *terms;
  const int32_t n = equationCount;
  // The extra column is column 0, the current observation. ARCH(1) with TARCH(2) needs three
  // columns.
  residual.setSize(n, std::max(CccTermSet::highestLag(t.archLags), CccTermSet::highestLag(t.tarchLags)) + 1);
  // One column per lag up to the highest: computeVariance reads column k for lag k.
  variance.setSize(n * (n + 1) / 2, CccTermSet::highestLag(t.garchLags) + 1);
}

void MVArchVarSpecCCC::initPresample(DblMatrix& variance, DblMatrix& residual, DblMatrix& asymmetric,
                                     const SymmMatrix& presample, bool resize) {
  if (threadErrorPending()) return;
  if (resize) allocateLagBuffers(variance, residual, asymmetric);
  if (threadErrorPending()) return;
  // Every column starts as the presample covariance, so GARCH lags that reach back before the
  // sample find a usable variance.
  for (int32_t j = 0; j < variance.cols; ++j) {
    DblVector column = variance.column(j);
    column.assign(presample.asVector());
  }
  // NA marks residuals that do not exist yet; computeVariance puts the presample variance in their
  // place.
  residual.fill(NA);
}

void MVArchVarSpecCCC::initPresampleDerivatives(MatrixArray3& variance, MatrixArray3& residual,
                                                MatrixArray3& /*asymmetric*/, const DblMatrix& presamples) {
  if (threadErrorPending()) return;
  DblMatrix scratch;
  scratch.allocate(1, 1);
  // Each slice is initialized like a lag buffer of its own, from its own packed column of
  // presamples. Resizing is off because the slices already have their shape.
  for (int32_t s = 0; s < variance.slices; ++s) {
    DblMatrix v = variance.slice(s);
    DblMatrix r = residual.slice(s);
    SymmMatrix p;
    p.initOverStorage(presamples.column(s), equationCount);
    initPresample(v, r, scratch, p, false);
  }
}

void MVArchVarSpecCCC::shiftLags(DblMatrix& variance, DblMatrix& residual, const DblVector& e,
                                 DblMatrix& /*asymmetric*/) {
  if (threadErrorPending()) return;
  // The columns move before column 0 is overwritten; the other order would lose the previous
  // residual and store the new one twice.
  shiftLagColumns(residual);
  residual.column(0).assign(e);
  shiftLagColumns(variance);
  variance.column(0).fill(0.0);
}

// Fills column 0 of the variance buffer for observation t. It reads lag k from column k, so
// shiftLags must already have run for this observation. The index w takes the coefficients
// strictly in full vector order.
void MVArchVarSpecCCC::computeVariance(DblMatrix& variance, const DblMatrix& residual,
                                       const DblMatrix& /*asymmetric*/, const DblVector& full, int32_t t) {
  if (threadErrorPending()) return;
  const CccTermSet& terms_ = *terms;
  const int32_t n = equationCount;
  const int32_t first = ownedSample != nullptr ? ownedSample->firstObservation() : 0;
  // A view over column 0, so writing to h writes straight into the variance buffer.
  const SymmMatrix h = SymmMatrix::overData(&variance.at(0, 0), n);
  auto lagged = [&](int32_t k) { return SymmMatrix::overData(&variance.at(0, k), n); };
  int32_t w = 0;
  for (int32_t i = 0; i < n; ++i) {
    const double p = varianceAt(presampleCov, i);
    double value = full[w++];
    for (int32_t k = 1; k <= CccTermSet::highestLag(terms_.archLags); ++k) {
      // Absent lags have no coefficient, so w must not move for them.
      if (!CccTermSet::hasLag(terms_.archLags, k)) continue;
      const double x = residual.at(i, k);
      value += full[w++] * (isNA(x) ? p : x * x);
    }
    for (int32_t k = 1; k <= CccTermSet::highestLag(terms_.tarchLags); ++k) {
      if (!CccTermSet::hasLag(terms_.tarchLags, k)) continue;
      // The coefficient is taken before the sample test, so that w stays in step even when the lag
      // falls before the first observation and adds nothing.
      const double gamma = full[w++];
      if (t - k < first) continue;
      const double x = residual.at(i, k);
      if (isNA(x)) {
        // Half the presample variance stands in for the squared negative residual, the same half
        // weight as in expandParameters.
        value += gamma * 0.5 * p;
      } else if (x < 0.0) {
        value += gamma * x * x;
      }
    }
    for (int32_t k = 1; k <= CccTermSet::highestLag(terms_.garchLags); ++k) {
      if (!CccTermSet::hasLag(terms_.garchLags, k)) continue;
      value += full[w++] * varianceAt(lagged(k), i);
    }
    for (int32_t x = 0; x < terms_.individualExogCount; ++x)
      value += full[w++] * exogValueAt(*individualExog, x, t);
    *h.elementAddress(i, i) = value;
  }
  // Common series must be added before the covariances are formed, since those are scaled by the
  // finished variances.
  for (int32_t x = 0; x < terms_.commonExogCount; ++x) {
    const double z = full[w++] * exogValueAt(*commonExog, x, t);
    for (int32_t i = 0; i < n; ++i) *h.elementAddress(i, i) += z;
  }
  // Column by column below the diagonal, in the order the correlations are stored. Variances of 4
  // and 9 with a correlation of 0.5 give a covariance of 0.5 * 2 * 3 = 3.
  for (int32_t j = 0; j < n; ++j) {
    for (int32_t i = j + 1; i < n; ++i) {
      *h.elementAddress(i, j) = full[w++] * std::sqrt(varianceAt(h, i)) * std::sqrt(varianceAt(h, j));
    }
  }
}

// Writes starting values in the free layout. One template block is built for the lag structure and
// then adapted to each equation; common series, correlations and degrees of freedom follow.
void MVArchVarSpecCCC::startingValues(DblVector& out, const DblMatrix* preliminary, const DblMatrix* exogStart,
                                      const DblMatrix* /*pairwise*/) {
  if (threadErrorPending()) return;
  const CccTermSet& t = *terms;
  const int32_t n = equationCount;
  const int32_t a = CccTermSet::lagCount(t.archLags);
  const int32_t tr = CccTermSet::lagCount(t.tarchLags);
  const int32_t g = CccTermSet::lagCount(t.garchLags);
  const int32_t j = t.individualExogCount;
  const int32_t c = t.hasConstant;
  const int32_t b = c + a + tr + g + j;
  std::vector<double> templ(static_cast<size_t>(b));
  if (preliminary != nullptr) {
    std::fill(templ.begin(), templ.end(), 0.01);
  } else {
    // With one ARCH and one GARCH lag v is 0.4 / 8 = 0.05, so the first ARCH coefficient starts at
    // 0.15 and the first GARCH coefficient at 0.6. Further lags keep the plain v.
    const double v = 0.4 / (a + g + 6);
    std::fill(templ.begin(), templ.end(), v);
    if (a > 0) templ[c] *= 3.0;
    if (g > 0) templ[c + a + tr] *= 12.0;
    if (c != 0) templ[0] = 1.0 - (g + 6) * v;
  }
  int32_t o = 0;
  for (int32_t i = 0; i < n; ++i) {
    std::vector<double> block = templ;
    // The individual exogenous coefficients are the last j places of the block; without start
    // values they begin at zero.
    for (int32_t x = 0; x < j; ++x) block[b - j + x] = exogStart != nullptr ? exogStart->at(i, x) : 0.0;
    if (preliminary != nullptr) {
      // The preliminary estimates enter squared, so the starting values made from them cannot be
      // negative.
      if (c != 0) block[0] = preliminary->at(i, 0) * preliminary->at(i, 0);
      if (a > 0 && g > 0) block[c] = preliminary->at(i, 1) * preliminary->at(i, 1);
      if (g > 0) block[c + a + tr] = preliminary->at(i, 2) * preliminary->at(i, 2);
    }
    for (int32_t k = 0; k < b; ++k) {
      const bool constant = c != 0 && k == 0;
      // Without preliminary estimates the template constant is only a fraction, and is scaled by
      // the equation's own residual variance.
      out[o++] = constant && preliminary == nullptr ? varianceAt(residualCov, i) * block[0] : block[k];
    }
  }
  // A common series has a single coefficient, so it takes the equation value largest in magnitude
  // with its sign kept: from 0.2 and -0.3 it starts at -0.3.
  for (int32_t k = 0; k < t.commonExogCount; ++k) {
    double best = 0.0;
    for (int32_t i = 0; exogStart != nullptr && i < n; ++i) {
      const double v = exogStart->at(i, j + k);
      if (std::fabs(v) > std::fabs(best)) best = v;
    }
    out[o++] = best;
  }
  // The conversion to correlations works in place, so it is done on a clone and residualCov stays
  // a covariance matrix.
  SymmMatrix r = residualCov.clone();
  covarianceToCorrelationPacked(r, 1);
  for (int32_t col = 0; col < n; ++col) {
    for (int32_t row = col + 1; row < n; ++row) out[o++] = *r.elementAddress(row, col);
  }
  if (t.studentT != 0) out[o++] = 7.0;
}

// Reads through the free vector in order and stores only the values of the requested kind, with
// one row per equation. Values of other kinds must still be read to keep f in step.
void MVArchVarSpecCCC::coefficientMatrix(DblVector& /*full*/, const DblVector& free, const SymmMatrix& s,
                                         int32_t kind, DblMatrix& out) {
  if (threadErrorPending()) return;
  const CccTermSet& t = *terms;
  const int32_t n = equationCount;
  const int32_t la = CccTermSet::highestLag(t.archLags);
  const int32_t lt = CccTermSet::highestLag(t.tarchLags);
  const int32_t lg = CccTermSet::highestLag(t.garchLags);
  const int32_t j = t.individualExogCount;
  const int32_t k = t.commonExogCount;
  int32_t cols = 0;
  // Lag kinds get a column for each lag up to the highest, so with lags 1 and 3 there are three
  // columns and the second stays zero. A single equation has no correlations.
  switch (kind) {
    case kArchTermConstant: cols = 1; break;
    case kArchTermArch: cols = la; break;
    case kArchTermTarch: cols = lt; break;
    case kArchTermGarch: cols = lg; break;
    case kArchTermExog: cols = j + k; break;
    case kArchTermCorrelation: cols = n > 1 ? n : 0; break;
    default: break;
  }
  if (cols == 0) {
    threadErrorSet(kArchNotAMember);
    return;
  }
  out.allocate(n, cols);
  if (threadErrorPending()) return;
  out.fill(0.0);
  int32_t f = 0;
  for (int32_t i = 0; i < n; ++i) {
    double constant = t.hasConstant != 0 ? free[f++] : 0.0;
    double u = 0.0;
    auto readLags = [&](const BitVector& lags, int32_t lagKind, bool sums) {
      for (int32_t lag = 1; lag <= CccTermSet::highestLag(lags); ++lag) {
        if (!CccTermSet::hasLag(lags, lag)) continue;
        const double v = free[f++];
        if (sums) u += v;
        if (kind == lagKind) out.at(i, lag - 1) = v;
      }
    };
    readLags(t.archLags, kArchTermArch, true);
    readLags(t.tarchLags, kArchTermTarch, false);
    readLags(t.garchLags, kArchTermGarch, true);
    // The targeted constant is worked out again as in expandParameters. TARCH is left out of the
    // sum because validateSpecification does not allow it together with targeting.
    if (t.hasConstant == 0 && t.varianceTarget != 0) constant = (1.0 - u) * varianceAt(s, i);
    if (kind == kArchTermConstant) out.at(i, 0) = constant;
    for (int32_t x = 0; x < j; ++x) {
      const double v = free[f++];
      if (kind == kArchTermExog) out.at(i, x) = v;
    }
  }
  for (int32_t x = 0; x < k; ++x) {
    const double v = free[f++];
    if (kind != kArchTermExog) continue;
    // The shared coefficient is repeated in every row, to the right of the individual series.
    for (int32_t i = 0; i < n; ++i) out.at(i, j + x) = v;
  }
  if (kind == kArchTermCorrelation) {
    for (int32_t col = 0; col < n; ++col) {
      out.at(col, col) = 1.0;
      for (int32_t row = col + 1; row < n; ++row) {
        const double v = free[f++];
        out.at(row, col) = v;
        out.at(col, row) = v;
      }
    }
  }
}

// Must run before either log density method. The evaluator is given only ARCH and GARCH lags and
// the t distribution flag, so models with asymmetric or exogenous terms are refused.
void MVArchVarSpecCCC::resetEvaluator(const SymmMatrix& presample, const DblVector* presampleResiduals) {
  if (threadErrorPending()) return;
  if (hasAsymmetricTerms() || hasExogenous()) {
    threadErrorSet(kArchInternalError);
    return;
  }
  // Built once and then only restarted, so terms added after the first call do not reach it.
  if (cccObsEvaluator == nullptr) {
    cccObsEvaluator = std::make_unique<CccObsEvaluator>(equationCount, lagFlags(terms->archLags),
                                                        lagFlags(terms->garchLags), terms->studentT != 0);
  }
  DblVector diagonal;
  diagonal.allocate(equationCount);
  if (threadErrorPending()) return;
  // Only the variances are passed on, not the presample covariances.
  presample.copyDiagonalTo(diagonal);
  cccObsEvaluator->restart(diagonal, presampleResiduals);
}

// Without an earlier resetEvaluator there is no evaluator, and the result is NA with an error
// pending.
double MVArchVarSpecCCC::observationLogDensity(const DblVector& e, const DblVector& full) {
  if (cccObsEvaluator == nullptr) {
    threadErrorSet(kArchInternalError);
    return NA;
  }
  return cccObsEvaluator->logDensity(e, full);
}

double MVArchVarSpecCCC::observationLogDensityWithDerivatives(const DblVector& e, const DblVector& full,
                                                              DblVector& gradient, DblVector* meanGradient) {
  if (cccObsEvaluator == nullptr) {
    threadErrorSet(kArchInternalError);
    return NA;
  }
  return cccObsEvaluator->logDensityWithDerivatives(e, full, gradient, meanGradient);
}

}  // namespace tamrix
