/*
 * Prepares the adjustments that panel estimation applies to its data: group means to subtract,
 * random-effects thetas, group weights and SUR factors. PanelGroupMeans owns the mean matrices
 * and, for unbalanced two-way effects, solves for the short dimension's effects once both sets of
 * means are filled. PanelWorkRecord then picks by the settings which of them apply. It borrows
 * pointers to the means, weights and covariances, which must outlive their use, and owns only the
 * SUR matrices. Which pointers are set is the record's state, and its queries answer from that.
 * Failures are left as the thread's pending error, on which the set-up methods return at once.
 */
#include "estimation/tscx/panel_work_record.h"

#include <vector>

#include "data/matrix/matrix.h"
#include "data/matrix/triangular_matrix.h"
#include "data/matrix/vector.h"
#include "estimation/tscx/panel_index.h"
#include "estimation/equation/tscx_eq_estimates.h"
#include "estimation/tscx/tscx_eq_settings.h"
#include "estimation/dialogs/tscx_eq_tran.h"
#include "matrix/products/dense_products.h"
#include "matrix/views/dbl_matrix.h"
#include "matrix/views/symm_matrix.h"
#include "runtime/break_check.h"
#include "runtime/error_codes.h"
#include "runtime/thread_error.h"

namespace tamrix {
namespace {

constexpr double kGeneralizedInverseTolerance = 2.220446049250313e-16;

// Counting a missing matrix as zero rows lets setCounts read both dimensions without asking which
// were allocated.
int32_t rowsOf(const Matrix* m) { return m != nullptr ? m->rows() : 0; }

// L^-1 for covariance = L L': a dense lower triangle, or null with the
// error pending (15 for a singular factor).
std::unique_ptr<Matrix> inverseCholeskyFactor(const TriangularMatrix& covariance) {
  std::unique_ptr<Matrix> factor(covariance.choleskyFactor(nullptr));
  if (factor == nullptr || threadErrorPending()) return nullptr;
  // With covariance = L L', multiplying by L^-1 turns errors of that covariance into uncorrelated
  // ones of unit variance. For a single variance of 4, L is 2 and the factor is 0.5.
  factor->invertInPlaceLU();
  if (threadErrorPending()) return nullptr;
  return factor;
}

// For each group of the long dimension, the short-dimension group of each
// of its observations.
struct TwoWayMembership {
  // 1 means the cross-sections are the long dimension, 2 the periods.
  int32_t longDimension = 1;
  int32_t longCount = 0;
  int32_t shortCount = 0;
  std::vector<std::vector<int32_t>> shortOf;
};

// Fits x = long effect + short effect when not every pair of groups has an observation. The long
// effects are eliminated first, which leaves one linear system a delta = z of the size of the
// short dimension for all regressors together.
void computeTwoWay(PanelGroupMeans& means, const TwoWayMembership& m) {
  if (threadErrorPending()) return;
  const int32_t shortDimension = m.longDimension == 1 ? 2 : 1;
  const Matrix* longMeans = means.meansOf(m.longDimension);
  const Matrix* shortMeans = means.meansOf(shortDimension);
  // Matrices here are addressed by column and then row: element (c, g) is regressor c of group g,
  // so rows() is the number of groups.
  if (longMeans == nullptr || shortMeans == nullptr || rowsOf(longMeans) < m.longCount ||
      rowsOf(shortMeans) < m.shortCount) {
    threadErrorSet(errorcode::kInternal);
    return;
  }
  if (means.twoWayMeans == nullptr || means.twoWayOverallRows == nullptr) {
    // The allocation takes cross-sections before periods whichever is long, so the counts are put
    // back in that order here.
    const int32_t n = m.longDimension == 1 ? m.longCount : m.shortCount;
    const int32_t t = m.longDimension == 1 ? m.shortCount : m.longCount;
    means.allocateTwoWayHelpers(shortDimension, n, t);
    if (threadErrorPending()) return;
  }
  const int32_t k = means.columnCount;
  // Each observation of s adds 1 to the diagonal and takes away ng shares of 1/ng along the row,
  // so every row sums to zero. The matrix is therefore singular and needs the generalized inverse
  // below.
  TriangularMatrix a(m.shortCount);
  std::vector<int32_t> shortSizes(size_t(m.shortCount), 0);
  // z(s) = ns x-bar_S(s) - the sum of the long means of s's observations.
  Matrix z(k, m.shortCount, true);
  for (int32_t g = 0; g < m.longCount; ++g) {
    // A break returns before any result is written, so the helpers are then not those of the
    // current means.
    if (pumpMessagesAndCheckBreak() != 0) return;
    const std::vector<int32_t>& members = m.shortOf[size_t(g)];
    const auto ng = static_cast<int32_t>(members.size());
    // An empty group has no share to spread, and 1 / ng would divide by zero.
    if (ng < 1) continue;
    const double share = 1.0 / ng;
    for (int32_t i = 0; i < ng; ++i) {
      const int32_t si = members[size_t(i)];
      ++shortSizes[size_t(si)];
      for (int32_t c = 0; c < k; ++c) *z.elementAddress(c, si) -= *longMeans->elementAddress(c, g);
      // j starts at i because the matrix is symmetric and each pair of members is entered once.
      for (int32_t j = i; j < ng; ++j) *a.elementAddress(si, members[size_t(j)]) -= share;
    }
  }
  // Example: long group 0 has x = 1 and 3 in short groups 0 and 1, long group 1 has x = 5 in short
  // group 0. The long means are 2 and 5, the short means 3 and 3. Then a is {0.5, -0.5; -0.5, 0.5}
  // and z is {-1, 1}, so delta(1) exceeds delta(0) by 2, the gap between 1 and 3.
  for (int32_t s = 0; s < m.shortCount; ++s) {
    const int32_t ns = shortSizes[size_t(s)];
    *a.elementAddress(s, s) += ns;
    for (int32_t c = 0; c < k; ++c) *z.elementAddress(c, s) += ns * *shortMeans->elementAddress(c, s);
  }
  (void)a.generalizedInverse(kGeneralizedInverseTolerance);
  if (threadErrorPending()) return;
  // delta = A z, z held by columns (one of k per regressor).
  DblMatrix inverse;
  inverse.initFromSymm(a.symmetricView());
  if (threadErrorPending()) return;
  // One block of shortCount values per regressor: with three short groups, regressor 1 and group 2
  // are at index 5.
  std::vector<double> az(size_t(m.shortCount) * size_t(k));
  multiplyDense(az.data(), inverse.data, false, z.elements(), false, m.shortCount, m.shortCount, k);
  Matrix& delta = *means.twoWayMeans;
  for (int32_t c = 0; c < k; ++c)
    for (int32_t s = 0; s < m.shortCount; ++s)
      *delta.elementAddress(c, s) = az[size_t(c) * size_t(m.shortCount) + size_t(s)];
  Matrix& rows = *means.twoWayOverallRows;
  // The average delta over each long group's observations. The deltas are fixed only up to a
  // constant, but a constant added to them all raises these averages equally and cancels in the
  // difference.
  for (int32_t g = 0; g < m.longCount; ++g) {
    const std::vector<int32_t>& members = m.shortOf[size_t(g)];
    if (members.empty()) continue;
    for (int32_t c = 0; c < k; ++c) {
      double sum = 0.0;
      for (const int32_t s : members) sum += *delta.elementAddress(c, s);
      *rows.elementAddress(c, g) = sum / static_cast<double>(members.size());
    }
  }
}

}  // namespace

// Group means.

PanelGroupMeans::PanelGroupMeans() = default;
PanelGroupMeans::~PanelGroupMeans() = default;

void PanelGroupMeans::release() {
  columnCount = 0;
  sectionMeans.reset();
  periodMeans.reset();
  overallMeans.reset();
  twoWayMeans.reset();
  twoWayOverallRows.reset();
  clearedWord = 0;
}

void PanelGroupMeans::allocate(int32_t bits, int32_t crossSections, int32_t periods, int32_t columns) {
  // Releasing first keeps a second call with fewer bits from leaving an old matrix behind, which
  // would look like means of the current data.
  release();
  if (threadErrorPending()) return;
  columnCount = columns;
  // The overall means are allocated whatever the bits say; the other two only on request.
  overallMeans = std::make_unique<Vector>(columns, true, true);
  if ((bits & tscx::kCrossSectionBit) != 0)
    sectionMeans = std::make_unique<Matrix>(columns, crossSections, true);
  if ((bits & tscx::kPeriodBit) != 0) periodMeans = std::make_unique<Matrix>(columns, periods, true);
}

void PanelGroupMeans::allocateTwoWayHelpers(int32_t shortDimension, int32_t crossSections, int32_t periods) {
  if (threadErrorPending()) return;
  // With 10 cross-sections, 4 periods and short dimension 2, twoWayMeans gets 4 groups and
  // twoWayOverallRows 10.
  const int32_t shortCount = shortDimension == 1 ? crossSections : periods;
  const int32_t longCount = shortDimension == 1 ? periods : crossSections;
  twoWayMeans = std::make_unique<Matrix>(columnCount, shortCount, true);
  twoWayOverallRows = std::make_unique<Matrix>(columnCount, longCount, true);
}

// Any dimension other than 1 means the periods. The result is null when that dimension's bit was
// not set in allocate, and the matrix stays owned by this object.
Matrix* PanelGroupMeans::meansOf(int32_t dimension) const {
  return dimension == 1 ? sectionMeans.get() : periodMeans.get();
}

void PanelGroupMeans::computeTwoWayHelpers(const PanelIndex& index, const TsCxEqSettings& settings) {
  if (threadErrorPending()) return;
  TwoWayMembership m;
  // Any setting other than 2 makes the cross-sections the long dimension.
  m.longDimension = settings.longDimension == 2 ? 2 : 1;
  m.longCount = index.groupCount(m.longDimension);
  m.shortCount = index.otherGroupCount(m.longDimension);
  m.shortOf.resize(size_t(m.longCount));
  for (int32_t g = 0; g < m.longCount; ++g) {
    const int32_t* others = nullptr;
    // The run points into the index, so the numbers are copied into the membership. For the long
    // dimension's groups they are the short dimension's numbers.
    const int32_t n = index.groupRun(m.longDimension, g, nullptr, &others, nullptr);
    m.shortOf[size_t(g)].assign(others, others + n);
  }
  computeTwoWay(*this, m);
}

void PanelGroupMeans::computePoolTwoWayHelpers(const TsCxGroupData& pool, const TsCxEqSettings& settings) {
  if (threadErrorPending()) return;
  TwoWayMembership m;
  m.longDimension = settings.longDimension == 2 ? 2 : 1;
  const int32_t shortDimension = m.longDimension == 1 ? 2 : 1;
  m.longCount = pool.groupCount(m.longDimension);
  m.shortCount = pool.groupCount(shortDimension);
  m.shortOf.resize(size_t(m.longCount));
  // The pool is asked for both group numbers one observation at a time, so the lists build up in
  // observation order.
  for (int32_t p = 0; p < pool.observationCount(); ++p) {
    const int32_t g = pool.groupOf(m.longDimension, p);
    const int32_t s = pool.groupOf(shortDimension, p);
    // The numbers index shortOf here and the matrices in computeTwoWay, so one out of range ends
    // the call before anything is computed.
    if (g < 0 || g >= m.longCount || s < 0 || s >= m.shortCount) {
      threadErrorSet(errorcode::kInternal);
      return;
    }
    m.shortOf[size_t(g)].push_back(s);
  }
  computeTwoWay(*this, m);
}

// Work record.

PanelWorkRecord::~PanelWorkRecord() = default;

// The plain pointers are borrowed and only set to null; the two transforms are owned and freed.
// The counts and flags return to those of a balanced record without effects.
void PanelWorkRecord::reset() {
  sectionMeans = periodMeans = twoWayMeans = twoWayOverallRows = reSectionMeans = rePeriodMeans = nullptr;
  overallMeans = addBackMeans = reOverallMeans = nullptr;
  sectionThetas = periodThetas = sectionWeights = periodWeights = nullptr;
  sectionSurCovariance = periodSurCovariance = nullptr;
  surTransform.reset();
  subsetTransform.reset();
  thetas = {0.0, 0.0, 0.0};
  balanced = subsetsAllowed = primaryDimension = 1;
  twoWay = primaryCount = otherCount = 0;
}

void PanelWorkRecord::releaseMatrices() {
  surTransform.reset();
  subsetTransform.reset();
}

void PanelWorkRecord::setCounts(const PanelGroupMeans& means, int32_t primary, bool both) {
  // The counts come from the matrices, so a dimension without means counts as 0. With 10
  // cross-sections and 4 periods, primary 2 and both set give 4 and 10; without both, the other
  // count is 0.
  const int32_t n = rowsOf(means.sectionMeans.get());
  const int32_t t = rowsOf(means.periodMeans.get());
  primaryDimension = primary;
  primaryCount = primary == 1 ? n : t;
  otherCount = both ? (primary == 1 ? t : n) : 0;
}

void PanelWorkRecord::setUpFixedEffects(const TsCxEqSettings& settings, const PanelGroupMeans& means,
                                        bool addBack) {
  if (threadErrorPending()) return;
  balanced = settings.balanced;
  twoWay = settings.randomEffects == 3 || settings.fixedEffects == 3 ? 1 : 0;
  // Kinds 1 and 8 subtract cross-section means, 3 and 7 period means, and 5 both. Kinds 7 and 8
  // get their other dimension from setUpGlsWeights.
  switch (settings.effectsKind) {
    case 1:
    case 8:
      sectionMeans = means.sectionMeans.get();
      setCounts(means, 1, false);
      break;
    case 3:
    case 7:
      periodMeans = means.periodMeans.get();
      setCounts(means, 2, false);
      break;
    case 5:
      sectionMeans = means.sectionMeans.get();
      periodMeans = means.periodMeans.get();
      overallMeans = means.overallMeans.get();
      // Plain means are enough when the panel is balanced. Otherwise the two-way helpers must have
      // been computed before this call: left null, the subtraction falls back to the plain means.
      if (balanced == 0) {
        twoWayMeans = means.twoWayMeans.get();
        twoWayOverallRows = means.twoWayOverallRows.get();
      }
      setCounts(means, settings.longDimension == 2 ? 2 : 1, true);
      break;
    default: break;
  }
  // Subtracting group means also removes the overall level; this keeps the means needed to restore
  // it.
  if (settings.fixedEffects != 0 && addBack) addBackMeans = means.overallMeans.get();
}

void PanelWorkRecord::setUpGlsWeights(const TsCxEqSettings& settings, const PanelGroupMeans& means,
                                      const PanelGlsWeights& weights) {
  if (threadErrorPending()) return;
  balanced = settings.balanced;
  twoWay = settings.randomEffects == 3 || settings.fixedEffects == 3 ? 1 : 0;
  // A missing or shorter vector reads as 0.
  const auto theta = [&](int32_t i) {
    return weights.thetas != nullptr && weights.thetas->elementCount() > i
               ? *weights.thetas->elementAddress(0, i)
               : 0.0;
  };
  switch (settings.glsVariant) {
    case 5:
      reSectionMeans = means.sectionMeans.get();
      // A balanced panel has one theta for all its groups. An unbalanced one has a theta per
      // group, which sectionTheta looks up by number.
      if (balanced != 0) {
        thetas[0] = theta(0);
      } else {
        sectionThetas = weights.sectionThetas.get();
      }
      setCounts(means, 1, false);
      break;
    case 6:
      rePeriodMeans = means.periodMeans.get();
      if (balanced != 0) {
        thetas[1] = theta(1);
      } else {
        periodThetas = weights.periodThetas.get();
      }
      setCounts(means, 2, false);
      break;
    case 7:
      thetas = {theta(0), theta(1), theta(2)};
      reSectionMeans = means.sectionMeans.get();
      rePeriodMeans = means.periodMeans.get();
      reOverallMeans = means.overallMeans.get();
      setCounts(means, settings.longDimension == 2 ? 2 : 1, true);
      break;
    default: break;
  }
  // Cross-section means are subtracted in full here, while the periods take thetas. The counts set
  // by the fixed-effects step are replaced to cover both dimensions, and the return skips the
  // group weights and SUR factors below.
  if (settings.effectsKind == 8) {
    thetas[1] = theta(1);
    thetas[2] = theta(2);
    rePeriodMeans = means.periodMeans.get();
    reOverallMeans = means.overallMeans.get();
    setCounts(means, 1, true);
    return;
  }
  // The mirror of kind 8: period means in full, thetas for the cross-sections.
  if (settings.effectsKind == 7) {
    thetas[0] = theta(0);
    thetas[2] = theta(2);
    reSectionMeans = means.sectionMeans.get();
    reOverallMeans = means.overallMeans.get();
    setCounts(means, 2, true);
    return;
  }
  switch (settings.glsVariant) {
    case 1: sectionWeights = weights.groupWeights.get(); break;
    case 3: periodWeights = weights.groupWeights.get(); break;
    case 2:
    case 4:
      // Must be set before the transform is built, because buildSurTransform reads it together
      // with balanced to decide whether room for subsets is needed.
      subsetsAllowed = settings.unbalancedSur;
      if (weights.groupCovariance == nullptr) {
        threadErrorSet(errorcode::kInternal);
        return;
      }
      if (settings.glsVariant == 2) {
        buildCrossSectionSurTransform(*weights.groupCovariance);
      } else {
        buildPeriodSurTransform(*weights.groupCovariance);
      }
      break;
    default: break;
  }
}

void PanelWorkRecord::buildSurTransform(const TriangularMatrix& covariance) {
  // Drops the transforms of an earlier covariance first, so a failure cannot leave them in use
  // with the new one.
  releaseMatrices();
  if (threadErrorPending()) return;
  surTransform = inverseCholeskyFactor(covariance);
  if (!threadErrorPending() && balanced == 0 && subsetsAllowed != 0)
    subsetTransform = std::make_unique<Matrix>(covariance.order(), covariance.order(), true);
  if (threadErrorPending()) {
    // The detail is added to the error already pending, so its code stays as the factorization set
    // it.
    appendThreadErrorDetailChars("in calculation of SUR weights");
    releaseMatrices();
  }
}

void PanelWorkRecord::buildCrossSectionSurTransform(const TriangularMatrix& covariance) {
  if (threadErrorPending()) return;
  // Only the address is kept. surTransformForSubset reads the covariance again later, so it must
  // live as long as the record uses it.
  sectionSurCovariance = &covariance;
  buildSurTransform(covariance);
}

void PanelWorkRecord::buildPeriodSurTransform(const TriangularMatrix& covariance) {
  if (threadErrorPending()) return;
  periodSurCovariance = &covariance;
  buildSurTransform(covariance);
}

// A covariance between cross-sections joins the observations of one period, so its blocks run over
// dimension 2; a covariance between periods joins those of one cross-section. Without SUR the
// caller's dimension stands.
int32_t PanelWorkRecord::surBlockDimension(int32_t d) const {
  if (sectionSurCovariance != nullptr) return 2;
  if (periodSurCovariance != nullptr) return 1;
  return d;
}

const TriangularMatrix* PanelWorkRecord::surCovariance(int32_t d) const {
  return d == 1 ? sectionSurCovariance : periodSurCovariance;
}

bool PanelWorkRecord::needsTransform(int32_t bits) const {
  // With an error pending the answer is yes.
  if (threadErrorPending()) return true;
  if (bits == 0) return false;
  if (overallMeans != nullptr || addBackMeans != nullptr || reOverallMeans != nullptr) return true;
  // Each bit is answered by the means of the other dimension and the SUR covariance of its own.
  // Cross-section means alone do not make bit 1 need a transform, but they do for bit 2.
  if ((bits & 1) != 0 &&
      (periodMeans != nullptr || rePeriodMeans != nullptr || sectionSurCovariance != nullptr))
    return true;
  return (bits & 2) != 0 &&
         (sectionMeans != nullptr || reSectionMeans != nullptr || periodSurCovariance != nullptr);
}

const Matrix* PanelWorkRecord::surTransformForSubset(int32_t d, std::span<const uint8_t> present) {
  if (threadErrorPending()) return nullptr;
  if (balanced != 0 || subsetsAllowed == 0 || subsetTransform == nullptr) return surTransform.get();
  const TriangularMatrix* covariance = surCovariance(d);
  if (covariance == nullptr) return surTransform.get();
  // The matrix is reused from call to call, so a result is good only until the next one, and
  // entries of the last subset must be wiped.
  subsetTransform->fill(0.0);
  std::vector<int32_t> kept;
  // Entries of present beyond the covariance's order are ignored, and members it does not reach
  // count as absent.
  for (size_t p = 0; p < present.size() && p < size_t(covariance->order()); ++p) {
    if (present[p] != 0) kept.push_back(static_cast<int32_t>(p));
  }
  if (kept.empty()) return subsetTransform.get();
  // With no member missing, the full factor computed at set-up already applies.
  if (static_cast<int32_t>(kept.size()) == covariance->order()) return surTransform.get();
  const auto m = static_cast<int32_t>(kept.size());
  // A subset needs a factorization of its own, since striking rows and columns from the full L^-1
  // does not in general give the inverse factor of the smaller covariance. For present = {1, 0,
  // 1}, kept is {0, 2} and sub takes the elements (0,0), (0,2) and (2,2).
  TriangularMatrix sub(m);
  for (int32_t j = 0; j < m; ++j)
    for (int32_t i = j; i < m; ++i)
      *sub.elementAddress(j, i) = *covariance->elementAddress(kept[size_t(j)], kept[size_t(i)]);
  const std::unique_ptr<Matrix> inverse = inverseCholeskyFactor(sub);
  if (inverse == nullptr) {
    appendThreadErrorDetailChars("in calculation of SUR weights");
    return nullptr;
  }
  // Puts the small factor back at the members' full positions, leaving zeros for the absent ones.
  // With kept = {0, 2}, element (0, 1) of the inverse goes to (0, 2), and row and column 1 stay
  // zero.
  for (int32_t i = 0; i < m; ++i)
    for (int32_t j = 0; j < m; ++j)
      *subsetTransform->elementAddress(kept[size_t(j)], kept[size_t(i)]) = *inverse->elementAddress(j, i);
  return subsetTransform.get();
}

// The thetas and two-way helpers are not asked about, because the set-up methods set them only
// along with one of the means listed.
bool PanelWorkRecord::hasAdjustments() const {
  return sectionMeans != nullptr || addBackMeans != nullptr || periodMeans != nullptr || overallMeans != nullptr ||
         reSectionMeans != nullptr || rePeriodMeans != nullptr || reOverallMeans != nullptr ||
         sectionWeights != nullptr || periodWeights != nullptr || sectionSurCovariance != nullptr ||
         periodSurCovariance != nullptr;
}

const Matrix* PanelWorkRecord::sectionMeansToSubtract() const {
  // In an unbalanced two-way panel the short dimension takes the solved effects in place of its
  // plain means. A primary dimension of 2 makes the cross-sections the short one.
  if (sectionMeans != nullptr && isUnbalancedTwoWay() && primaryDimension == 2 && twoWayMeans != nullptr)
    return twoWayMeans;
  return sectionMeans;
}

const Matrix* PanelWorkRecord::periodMeansToSubtract() const {
  // The same choice for the periods, which are the short dimension when the primary one is 1. At
  // most one of the two methods therefore returns the solved effects.
  if (periodMeans != nullptr && isUnbalancedTwoWay() && primaryDimension == 1 && twoWayMeans != nullptr)
    return twoWayMeans;
  return periodMeans;
}

const Matrix* PanelWorkRecord::surMatrixFor(int32_t d, std::span<const uint8_t> present) {
  if (threadErrorPending()) return nullptr;
  // With subsets not allowed, present is ignored and each group gets the full factor.
  if (subsetsAllowed != 0) return surTransformForSubset(d, present);
  return surTransform.get();
}

double PanelWorkRecord::sectionTheta(int32_t i) const {
  // The group's own theta, when there is a vector and i lies within it. Otherwise the shared one,
  // which stays at its reset value of 0 where only per-group thetas were set up.
  if (sectionThetas != nullptr && i >= 0 && i < sectionThetas->elementCount()) return sectionThetas->elements()[i];
  return thetas[0];
}

double PanelWorkRecord::periodTheta(int32_t t) const {
  if (periodThetas != nullptr && t >= 0 && t < periodThetas->elementCount()) return periodThetas->elements()[t];
  return thetas[1];
}

}  // namespace tamrix
