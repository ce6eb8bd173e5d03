// The random-effects component variances by the method of moments: two
// (one-way) or three (two-way) quadratic forms of residuals, each with its
// expectation as a row of traces in the component variances, solved as a
// square system. Swamy-Arora takes within and between regression
// residuals, Wansbeek-Kapteyn within residuals only, Wallace-Hussain the
// caller's own residuals. Then the quasi-demeaning weights from them.

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "data/matrix/matrix.h"
#include "data/matrix/normal_equations.h"
#include "data/matrix/triangular_matrix.h"
#include "data/matrix/vector.h"
#include "estimation/panel/panel_data_matrix.h"
#include "estimation/panel/panel_estimator.h"
#include "estimation/panel/panel_handler.h"
#include "estimation/tscx/panel_index.h"
#include "estimation/tscx/panel_work_record.h"
#include "estimation/equation/tscx_eq_estimates.h"
#include "estimation/tscx/tscx_eq_settings.h"
#include "estimation/dialogs/tscx_eq_tran.h"
#include "matrix/factorisations/dense_inverses.h"
#include "matrix/products/dense_products.h"
#include "runtime/break_check.h"
#include "runtime/error_codes.h"
#include "runtime/missing_value.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"

namespace tamrix {

namespace {

constexpr int32_t kBetweenGroupsError = 444;

// The small matrices here are column-major.

// tr(AB) for k x k A and B without the product.
double trace(const std::vector<double>& a, const std::vector<double>& b, int32_t k) {
  double t = 0.0;
  for (int32_t i = 0; i < k; ++i)
    for (int32_t j = 0; j < k; ++j)
      t += a[size_t(j) * size_t(k) + size_t(i)] * b[size_t(i) * size_t(k) + size_t(j)];
  return t;
}

// Unfolds the packed triangle to a full symmetric matrix, so that the trace and product helpers
// can index it without regard to the triangle.
std::vector<double> fromPacked(const TriangularMatrix& s) {
  const int32_t k = s.order();
  std::vector<double> out(size_t(k) * size_t(k));
  for (int32_t j = 0; j < k; ++j)
    for (int32_t i = 0; i < k; ++i) out[size_t(j) * size_t(k) + size_t(i)] = *s.packedElementAt(i, j);
  return out;
}

// The trace of a (r x q) b (q x r), and a s a' for a (r x q) and s (q x q).
double traceOf(const std::vector<double>& a, const std::vector<double>& b, int32_t r, int32_t q) {
  double t = 0.0;
  for (int32_t i = 0; i < r; ++i)
    for (int32_t l = 0; l < q; ++l)
      t += a[size_t(l) * size_t(r) + size_t(i)] * b[size_t(i) * size_t(q) + size_t(l)];
  return t;
}

// Forms as (r x q) first and then multiplies it by the transpose of a, which gives an r x r
// result. With a coefficient map for a and a cross product for s this is the variance of the
// mapped coefficients.
std::vector<double> sandwich(const std::vector<double>& a, const std::vector<double>& s, int32_t r,
                             int32_t q) {
  const std::vector<double> as = denseProduct(a, r, q, s, q);
  std::vector<double> out(size_t(r) * size_t(r), 0.0);
  multiplyDense(out.data(), as.data(), false, a.data(), true, r, q, r);
  return out;
}

// A matrix of rows x columns as a column-major buffer.
std::vector<double> denseOf(const Matrix& m) {
  const int32_t rows = m.rows();
  const int32_t columns = m.columns();
  std::vector<double> out(size_t(rows) * size_t(columns));
  for (int32_t c = 0; c < columns; ++c)
    for (int32_t r = 0; r < rows; ++r) out[size_t(c) * size_t(rows) + size_t(r)] = *m.elementAddress(c, r);
  return out;
}

// Stores the mean of each pair of mirrored elements, since a product computed in floating point is
// symmetric only up to rounding.
void packInto(const std::vector<double>& full, int32_t k, TriangularMatrix& out) {
  (void)out.resize(k, 0.0, false);
  for (int32_t j = 0; j < k; ++j)
    for (int32_t i = j; i < k; ++i)
      *out.packedElementAt(i, j) =
          0.5 * (full[size_t(j) * size_t(k) + size_t(i)] + full[size_t(i) * size_t(k) + size_t(j)]);
}

// The number of observations in group g of dimension d, where 1 is cross-sections and 2 is
// periods. In an unbalanced panel it differs between groups, so the sums below ask for it group by
// group.
int32_t groupSize(const PanelIndex& index, int32_t d, int32_t g) {
  return index.groupRun(d, g, nullptr, nullptr, nullptr);
}

bool isMixed(const TsCxEqSettings& s) { return s.effectsKind == 7 || s.effectsKind == 8; }

// The within work kind of a one-way estimator: both dimensions for mixed
// effects, else the random one.
int32_t oneWayWorkKind(const TsCxEqSettings& s, int32_t d) { return isMixed(s) ? 5 : d == 1 ? 1 : 3; }

// Settings for an auxiliary within transformation, with covariance options, iteration and preset
// values switched off. Kind 1 sweeps out the section means, 3 the period means and 5 both, which
// is what the trace counts in whWithinRow assume.
TsCxEqSettings workSettings(const TsCxEqSettings& s, int32_t kind) {
  TsCxEqSettings work;
  work.reset();
  work.setEffectsFrom(s, kind, 0, 0);
  work.coefCovariance = 0;
  work.iterationMode = 0;
  work.usePreSpecified = 0;
  return work;
}

}  // namespace

// Helpers over group means.

void PanelEstimatorBase::groupCrossSum(int32_t d, bool squared, std::vector<double>& s, const Matrix& a,
                                       const Matrix& b, const double* ca, const double* cb) const {
  const PanelIndex& index = data_.dependent->panelIndex();
  const int32_t ka = a.columns();
  const int32_t kb = b.columns();
  // The result is ka x kb, column-major: the sum over groups of weight * (a - ca)(b - cb)', a null
  // centre meaning zero.
  s.assign(size_t(ka) * size_t(kb), 0.0);
  const int32_t groups = std::min({index.groupCount(d), a.rows(), b.rows()});
  for (int32_t g = 0; g < groups; ++g) {
    if (pumpMessagesAndCheckBreak() != 0) return;
    const double tg = groupSize(index, d, g);
    // The plain weight makes a sum of group means equal to a sum over observations. The squared
    // weight belongs to the variance of an effect, which all members of a group share. For sizes 2
    // and 3 with means 1 and 2 the plain sum is 2 + 12 = 14 and the squared one 4 + 36 = 40.
    const double w = squared ? tg * tg : tg;
    for (int32_t j = 0; j < ka; ++j) {
      const double x = *a.elementAddress(j, g) - (ca != nullptr ? ca[j] : 0.0);
      for (int32_t l = 0; l < kb; ++l)
        s[size_t(l) * size_t(ka) + size_t(j)] +=
            x * (*b.elementAddress(l, g) - (cb != nullptr ? cb[l] : 0.0)) * w;
    }
  }
}

void PanelEstimatorBase::averageOverOtherGroups(int32_t a, Matrix& r, const Matrix& m) const {
  // Row h: the mean of the other dimension's group means over the groups
  // that group h of dimension a contains.
  const PanelIndex& index = data_.dependent->panelIndex();
  const int32_t k = m.columns();
  (void)r.resizeFill(k, index.groupCount(a), 0.0, false);
  for (int32_t h = 0; h < index.groupCount(a); ++h) {
    const int32_t* members = nullptr;
    // members holds, for each observation of group h, the number of its group in the other
    // dimension, which is the row of m to read. A group of the other dimension thus counts as
    // often as it has observations in h.
    const int32_t n = index.groupRun(a, h, nullptr, &members, nullptr);
    for (int32_t c = 0; c < k; ++c) {
      double sum = 0.0;
      for (int32_t i = 0; i < n; ++i) sum += *m.elementAddress(c, members[i]);
      *r.elementAddress(c, h) = n > 0 ? sum / n : 0.0;
    }
  }
}

// The sum of squared sizes over the number of observations. Sizes 2 and 4 give 20 / 6 = 3.33; with
// equal sizes it is the common size itself.
double PanelEstimatorBase::meanSquaredGroupSize(int32_t d) const {
  if (threadErrorPending()) return NA;
  const PanelIndex& index = data_.dependent->panelIndex();
  double sum = 0.0;
  for (int32_t g = 0; g < index.groupCount(d); ++g) {
    const double t = groupSize(index, d, g);
    sum += t * t;
  }
  return sum / double(index.observationCount());
}

// The sum of squares of e after the work sweep, read from a 1 x 1 cross product. The group means
// in e must be current for the work settings, because the record takes them as they are.
double PanelEstimatorBase::withinQuadraticForm(const TsCxEqSettings& work, PanelEstVector& e) {
  if (threadErrorPending()) return NA;
  PanelWorkRecord record;
  record.setUpFixedEffects(work, e.means, false);
  TriangularMatrix one(1);
  e.crossProduct(one, record);
  return threadErrorPending() ? NA : *one.packedElementAt(0, 0);
}

// The sum over groups of size * (mean - c)^2, with c the overall mean when centring is asked for
// and the overall means exist, else zero. Sizes 2 and 2 with means 1 and 3 give 20 uncentred and 2
// + 2 = 4 around the mean 2. The means of dimension d must have been allocated and updated
// beforehand.
double PanelEstimatorBase::betweenQuadraticForm(int32_t d, bool centre, PanelEstVector& e) const {
  if (threadErrorPending()) return NA;
  const Matrix* means = e.means.meansOf(d);
  if (means == nullptr) {
    threadErrorSet(errorcode::kInternal);
    return NA;
  }
  const double c = centre && e.means.overallMeans != nullptr ? e.means.overallMeans->elements()[0] : 0.0;
  std::vector<double> s;
  groupCrossSum(d, false, s, *means, *means, &c, &c);
  return threadErrorPending() ? NA : s[0];
}

// The residual column e = y - Xb at every observation, centred when asked,
// with its group means for the settings.
void PanelEstimatorBase::residualsAt(PanelLsResids& holder, const Vector& b, const TsCxEqSettings& s, bool centre) {
  if (threadErrorPending()) return;
  // The lowest bit is set whatever the settings say, so section means are there even for a model
  // with period effects only.
  holder.residuals->allocateGroupMeans(s.fixedEffects | s.randomEffects | 1);
  computeResiduals(*holder.residuals, b);
  if (centre) {
    const PanelIndex& index = holder.residuals->panelIndex();
    double sum = 0.0;
    int32_t n = 0;
    // The rows are taken from the index rather than from 0 to the buffer's end, so page rows
    // outside the estimation sample affect neither the mean nor the residuals.
    for (const int32_t row : index.crossSectionOrder()) {
      sum += holder.values.elements()[row];
      ++n;
    }
    const double mean = n > 0 ? sum / n : 0.0;
    for (const int32_t row : index.crossSectionOrder()) holder.values.elements()[row] -= mean;
  }
  // Comes last because the group means have to be those of the centred residuals; means taken
  // earlier would still contain the overall mean.
  holder.residuals->updateGroupMeans(s);
}

// Regresses the swept dependent variable on the swept regressors. Leaves the coefficients in b,
// the inverse cross product in v and centred residuals in e, lists the retained regressors in kept
// and returns their number. The residuals are y - Xb on the untransformed data, so they still
// contain the effects.
int32_t PanelEstimatorBase::withinRegression(const TsCxEqSettings& work, Vector& b, TriangularMatrix& v,
                                             PanelLsResids& e, std::vector<int32_t>& kept) {
  if (threadErrorPending()) return 0;
  data_.updateMeans(work);
  PanelWorkRecord ry;
  PanelWorkRecord rx;
  // The last argument adds the overall mean back after the sweep, which keeps the constant a
  // usable regressor here.
  ry.setUpFixedEffects(work, data_.dependent->means, true);
  rx.setUpFixedEffects(work, data_.regressors->means, true);
  Matrix inverse(k_, k_, true);
  (void)b.resizeFill(1, k_, 0.0, false);
  kept.clear();
  if (hasInstruments()) {
    // Two-stage on the transformed data; the instrument matrices it leaves
    // in the estimator are the ones its moment rows project with.
    data_.instruments->updateGroupMeans(work);
    // The reported instrument rank belongs to the main estimation. It is put back after the
    // weighting call so that this auxiliary regression leaves no trace in the results.
    const int32_t rank = results_.instrumentRank;
    (void)instrumentWeighting(0, w_, work, *e.residuals);
    results_.instrumentRank = rank;
    PanelWorkRecord rz;
    rz.setUpFixedEffects(work, data_.instruments->means, true);
    (void)data_.solveTwoStage(b, inverse, instrumentCross_, w_, ry, rx, rz, true, &kept);
    data_.instruments->updateGroupMeans(settings_);
  } else {
    (void)data_.solveLeastSquares(b, inverse, ry, rx, true, &kept);
  }
  // The estimation's own means again: the work kind may differ.
  data_.updateMeans(settings_);
  if (threadErrorPending()) return -1;
  (void)v.resize(k_, 0.0, false);
  // v receives only the lower triangle of the inverse, which is all that packed storage needs.
  for (int32_t j = 0; j < k_; ++j)
    for (int32_t i = j; i < k_; ++i) *v.packedElementAt(i, j) = *inverse.elementAddress(j, i);
  residualsAt(e, b, work, true);
  return threadErrorPending() ? -1 : int32_t(kept.size());
}

// Least squares on the group means of dimension d, each group weighted by its size, so a mean over
// 8 observations counts twice as much as one over 4. Returns the number of coefficients retained,
// or -1 on failure. The means of dimension d must be current in the data matrices.
int32_t PanelEstimatorBase::betweenRegression(int32_t d, const TsCxEqSettings& s, Vector& b, TriangularMatrix& v,
                                              PanelLsResids& e) {
  if (threadErrorPending()) return -1;
  const PanelIndex& index = data_.dependent->panelIndex();
  const int32_t groups = index.groupCount(d);
  // There is one observation per group, so as many groups as coefficients would fit exactly and
  // leave no residual for the variance: with 5 coefficients at least 6 groups are needed.
  if (groups <= k_) {
    threadErrorSetWithTexts(kBetweenGroupsError, vstring(), vstring("for between estimator"));
    return -1;
  }
  const Matrix* ym = data_.dependent->means.meansOf(d);
  const Matrix* xm = data_.regressors->means.meansOf(d);
  if (ym == nullptr || xm == nullptr) {
    threadErrorSet(errorcode::kInternal);
    return -1;
  }
  const bool mixed = isMixed(s);
  const double* yc = data_.dependent->means.overallMeans->elements();
  const double* xc = data_.regressors->means.overallMeans->elements();
  TriangularMatrix a(k_);
  std::vector<double> c(size_t(k_), 0.0);
  std::vector<double> row(static_cast<size_t>(k_), 0.0);
  for (int32_t g = 0; g < groups; ++g) {
    const double w = groupSize(index, d, g);
    // For mixed effects the group means are measured from the overall means. The same centring has
    // to be applied to y, X and the instruments, and again in the moment rows.
    const double yg = *ym->elementAddress(0, g) - (mixed ? yc[0] : 0.0);
    for (int32_t j = 0; j < k_; ++j) row[size_t(j)] = *xm->elementAddress(j, g) - (mixed ? xc[j] : 0.0);
    for (int32_t j = 0; j < k_; ++j) {
      // Builds the weighted normal equations: c collects X'Wy and a the lower triangle of X'WX.
      c[size_t(j)] += w * row[size_t(j)] * yg;
      for (int32_t i = j; i < k_; ++i) *a.packedElementAt(i, j) += w * row[size_t(i)] * row[size_t(j)];
    }
  }
  if (hasInstruments()) {
    // The same group rows of the instruments: A = (Zb'Xb)' W (Zb'Xb) and
    // c = (Zb'Xb)' W Zb'yb with W the generalised inverse of Zb'Zb, both
    // left in the estimator for the moment rows.
    const Matrix* zm = data_.instruments->means.meansOf(d);
    if (zm == nullptr) {
      threadErrorSet(errorcode::kInternal);
      return -1;
    }
    const int32_t kz = data_.instruments->expandedCount();
    const double* zc = data_.instruments->means.overallMeans->elements();
    std::vector<double> zx(size_t(kz) * size_t(k_), 0.0);
    std::vector<double> zz(size_t(kz) * size_t(kz), 0.0);
    std::vector<double> zy(size_t(kz), 0.0);
    std::vector<double> zrow(static_cast<size_t>(kz), 0.0);
    for (int32_t g = 0; g < groups; ++g) {
      if (pumpMessagesAndCheckBreak() != 0) return -1;
      const double w = groupSize(index, d, g);
      const double yg = *ym->elementAddress(0, g) - (mixed ? yc[0] : 0.0);
      for (int32_t j = 0; j < k_; ++j) row[size_t(j)] = *xm->elementAddress(j, g) - (mixed ? xc[j] : 0.0);
      for (int32_t l = 0; l < kz; ++l) zrow[size_t(l)] = *zm->elementAddress(l, g) - (mixed ? zc[l] : 0.0);
      for (int32_t l = 0; l < kz; ++l) {
        zy[size_t(l)] += w * zrow[size_t(l)] * yg;
        for (int32_t j = 0; j < k_; ++j)
          zx[size_t(j) * size_t(kz) + size_t(l)] += w * zrow[size_t(l)] * row[size_t(j)];
        for (int32_t j = 0; j < kz; ++j)
          zz[size_t(j) * size_t(kz) + size_t(l)] += w * zrow[size_t(l)] * zrow[size_t(j)];
      }
    }
    // The cross products and the weights w_ overwrite those of the regression before, so a
    // projection needed from that one has to be taken before this call.
    for (int32_t p = 0; p < k_; ++p)
      for (int32_t l = 0; l < kz; ++l)
        *instrumentCross_.elementAddress(p, l) = zx[size_t(p) * size_t(kz) + size_t(l)];
    // The generalised inverse lets collinear instrument means pass, which are likely when there
    // are few groups.
    packInto(zz, kz, w_);
    (void)w_.generalizedInverse(1e-9);
    if (threadErrorPending()) return -1;
    const std::vector<double> wzx = denseProduct(fromPacked(w_), kz, kz, zx, k_);
    std::vector<double> zwz(size_t(k_) * size_t(k_));
    multiplyDense(zwz.data(), zx.data(), true, wzx.data(), false, k_, kz, k_);
    // Replaces the plain normal equations gathered above with their two-stage counterparts; the
    // common solve below then serves both cases.
    for (int32_t j = 0; j < k_; ++j) {
      double cj = 0.0;
      for (int32_t l = 0; l < kz; ++l) cj += wzx[size_t(j) * size_t(kz) + size_t(l)] * zy[size_t(l)];
      c[size_t(j)] = cj;
      for (int32_t i = j; i < k_; ++i) *a.packedElementAt(i, j) = zwz[size_t(j) * size_t(k_) + size_t(i)];
    }
  }
  Matrix inverse(k_, k_, true);
  (void)b.resizeFill(1, k_, 0.0, false);
  std::vector<int32_t> kept;
  const int32_t retained = solveNormalEquations(a, c, b, inverse, true, &kept);
  if (threadErrorPending()) return -1;
  (void)v.resize(k_, 0.0, false);
  for (int32_t j = 0; j < k_; ++j)
    for (int32_t i = j; i < k_; ++i) *v.packedElementAt(i, j) = *inverse.elementAddress(j, i);
  // Only the mixed case centres the residuals, in line with the group means the regression was run
  // on.
  residualsAt(e, b, s, mixed);
  return threadErrorPending() ? -1 : retained;
}

// The moment rows.

std::vector<double> PanelEstimatorBase::withinDfRow(const TsCxEqSettings& work, int32_t kw) const {
  const PanelIndex& index = data_.dependent->panelIndex();
  const bool sections = (work.fixedEffects & tscx::kCrossSectionBit) != 0;
  const bool periods = (work.fixedEffects & tscx::kPeriodBit) != 0;
  // The within form involves the innovation variance only, since the sweep removes the effects;
  // hence the two zeros. Each set of groups costs one less than its count, because the constant in
  // kw already takes one. With 40 observations, 10 sections, 4 periods and kw = 3, sweeping both
  // gives 40 - 3 - 9 - 3 = 25.
  return {double(index.observationCount() - kw - (sections ? index.groupCount(1) - 1 : 0) -
                 (periods ? index.groupCount(2) - 1 : 0)),
          0.0, 0.0};
}

// The expectation of the Swamy-Arora between form of dimension d. As in the other rows, entry 0
// multiplies the innovation variance, entry 1 the section variance and entry 2 the period
// variance, so d serves directly as the position.
std::vector<double> PanelEstimatorBase::saBetweenRow(int32_t d, const TsCxEqSettings& s, const TriangularMatrix& vb,
                                                     int32_t kb) const {
  const PanelIndex& index = data_.dependent->panelIndex();
  const int32_t o = d == 1 ? 2 : 1;
  const bool mixed = isMixed(s);
  const int32_t m = mixed ? 1 : 0;
  // What centring takes from the coefficient of the random effect in mixed models. In a balanced
  // panel of 10 sections and 4 periods with random sections, 40 - 4 = 36 = 4 * (10 - 1) is left
  // before the regressors are allowed for.
  const int32_t nCorrection = !mixed ? 0 : s.effectsKind == 7 ? index.groupCount(2) : index.groupCount(1);
  const double* cx = mixed ? data_.regressors->means.overallMeans->elements() : nullptr;
  const std::vector<double> v = fromPacked(vb);
  std::vector<double> cd;
  groupCrossSum(d, true, cd, *data_.regressors->means.meansOf(d), *data_.regressors->means.meansOf(d), cx, cx);
  std::vector<double> row(3, 0.0);
  row[0] = index.groupCount(d) - kb - m;
  // Each observation carries the effect variance once, which gives the observation count; the
  // trace takes off the part that the fitted coefficients absorb.
  row[size_t(d)] = index.observationCount() - trace(v, cd, k_) - nCorrection;
  if (s.randomEffects == 3) {
    Matrix averaged;
    // The effects of the other dimension enter the group means of d averaged. Their share
    // therefore needs the means of d averaged once more over the groups of o, weighted by squared
    // size.
    averageOverOtherGroups(o, averaged, *data_.regressors->means.meansOf(d));
    std::vector<double> so;
    groupCrossSum(o, true, so, averaged, averaged, cx, cx);
    row[size_t(o)] = index.groupCount(d) - trace(v, so, k_);
  }
  return row;
}

// The expectation of the centred between form when it is fed with within residuals. The regression
// error enters through V, the variance of the within coefficients up to scale, and the entry of
// the other dimension stays zero.
std::vector<double> PanelEstimatorBase::wkBetweenRow(int32_t d, const TriangularMatrix& vw,
                                                     const std::vector<int32_t>& kept) const {
  const PanelIndex& index = data_.dependent->panelIndex();
  const std::vector<double> v = fromPacked(vw);
  std::vector<double> b0;
  groupCrossSum(d, false, b0, *data_.regressors->means.meansOf(d), *data_.regressors->means.meansOf(d), nullptr,
                nullptr);
  // Regressors dropped from the within regression keep a zero mean here, so the quadratic form
  // covers only coefficients that were estimated.
  std::vector<double> xbar(size_t(k_), 0.0);
  for (const int32_t p : kept)
    if (p >= 0 && p < k_) xbar[size_t(p)] = data_.regressors->means.overallMeans->elements()[p];
  double quad = 0.0;
  for (int32_t i = 0; i < k_; ++i)
    for (int32_t j = 0; j < k_; ++j)
      quad += xbar[size_t(i)] * v[size_t(j) * size_t(k_) + size_t(i)] * xbar[size_t(j)];
  const double n = index.observationCount();
  std::vector<double> row(3, 0.0);
  // Without regressors this would be groups less one for the centring. The trace adds the error of
  // the coefficients over the group means, and n * quad removes the part that centring takes out
  // again.
  row[0] = index.groupCount(d) - 1 + trace(v, b0, k_) - n * quad;
  // In a balanced panel of 10 sections and 4 periods the section entry is 40 - 4 = 36.
  row[size_t(d)] = n - meanSquaredGroupSize(d);
  return row;
}

// The expectation of the within form on residuals from the caller's own regression. Unlike within
// residuals, these contain effects through the errors in the coefficients, so the random
// dimensions get entries of their own.
std::vector<double> PanelEstimatorBase::whWithinRow(const TsCxEqSettings& s, const TriangularMatrix& vPacked) {
  const PanelIndex& index = data_.dependent->panelIndex();
  const int32_t kind = s.randomEffects == 3 || isMixed(s) ? 5 : s.glsVariant == 5 ? 1 : 3;
  const TsCxEqSettings work = workSettings(s, kind);
  const double n = index.observationCount();
  // The trace of the within projection, that is, the degrees of freedom before any coefficients.
  // With 40 observations, 10 sections and 4 periods it is 30 for sections, 36 for periods and 27
  // for both, where the 1 returns the overall mean removed twice.
  const double trW = kind == 1 ? n - index.groupCount(1) : kind == 3 ? n - index.groupCount(2)
                                                                      : n - index.groupCount(1) - index.groupCount(2) + 1;
  // The means are switched to the work settings only for this cross product. They are switched
  // back before the group means are read below, which belong to the estimation's settings.
  data_.updateMeans(work);
  PanelWorkRecord rx;
  rx.setUpFixedEffects(work, data_.regressors->means, false);
  TriangularMatrix xwx(k_);
  data_.regressors->crossProduct(xwx, rx);
  data_.updateMeans(settings_);
  if (threadErrorPending()) return {NA, NA, NA};
  const std::vector<double> v = fromPacked(vPacked);
  const std::vector<double> w = fromPacked(xwx);
  const std::vector<double> vw = denseProduct(v, k_, k_, w, k_);
  const double* cx = isMixed(s) ? data_.regressors->means.overallMeans->elements() : nullptr;
  std::vector<double> row(3, 0.0);
  row[0] = trW - trace(v, w, k_);
  for (int32_t d = 1; d <= 2; ++d) {
    const int32_t bit = d == 1 ? tscx::kCrossSectionBit : tscx::kPeriodBit;
    if ((s.randomEffects & bit) == 0) continue;
    std::vector<double> c;
    groupCrossSum(d, true, c, *data_.regressors->means.meansOf(d), *data_.regressors->means.meansOf(d), cx, cx);
    // tr(V C V W): the effect moves the coefficients with variance V C V, and W turns that into a
    // within sum of squares.
    row[size_t(d)] = trace(denseProduct(v, k_, k_, c, k_), vw, k_);
  }
  return row;
}

// The expectation of the between form on the caller's residuals. Here V is not the inverse of the
// between cross product, so the cross term and the quadratic term both stay. If it were, tr(V C V
// B) would equal tr(V C) and the entries would reduce to those of saBetweenRow.
std::vector<double> PanelEstimatorBase::whBetweenRow(int32_t d, const TsCxEqSettings& s,
                                                     const TriangularMatrix& vPacked) const {
  const PanelIndex& index = data_.dependent->panelIndex();
  const int32_t o = d == 1 ? 2 : 1;
  const bool mixed = isMixed(s);
  const int32_t m = mixed ? 1 : 0;
  const int32_t nCorrection = !mixed ? 0 : s.effectsKind == 7 ? index.groupCount(2) : index.groupCount(1);
  const double* cx = mixed ? data_.regressors->means.overallMeans->elements() : nullptr;
  const Matrix& xd = *data_.regressors->means.meansOf(d);
  const std::vector<double> v = fromPacked(vPacked);
  std::vector<double> bd;
  std::vector<double> cd;
  groupCrossSum(d, false, bd, xd, xd, cx, cx);
  groupCrossSum(d, true, cd, xd, xd, cx, cx);
  const std::vector<double> vb = denseProduct(v, k_, k_, bd, k_);
  std::vector<double> row(3, 0.0);
  row[0] = index.groupCount(d) - trace(v, bd, k_) - m;
  // The three parts are the effect itself, twice its covariance with the fitted values and the
  // variance of those fitted values, with C weighted by squared group sizes.
  row[size_t(d)] = index.observationCount() - 2.0 * trace(v, cd, k_) +
                   trace(denseProduct(v, k_, k_, cd, k_), vb, k_) - nCorrection;
  if (s.randomEffects == 3) {
    const Matrix& xo = *data_.regressors->means.meansOf(o);
    Matrix averaged;
    averageOverOtherGroups(o, averaged, xd);
    std::vector<double> cross;
    std::vector<double> so;
    groupCrossSum(o, true, cross, xo, averaged, cx, cx);
    groupCrossSum(o, true, so, xo, xo, cx, cx);
    // The same three parts for the other dimension. The cross term pairs the means of o with the
    // means of d averaged over o, because the effect of o reaches the groups of d only through
    // that average.
    row[size_t(o)] =
        index.groupCount(d) - 2.0 * trace(v, cross, k_) + trace(denseProduct(v, k_, k_, so, k_), vb, k_);
  }
  return row;
}

// The instrument forms of the rows. M = V (X'Z) W maps instrument cross
// products to coefficients, from the instrument matrices the estimator
// holds at the time: the last regression's.

std::vector<double> PanelEstimatorBase::projectInstruments(const TriangularMatrix& v) const {
  const int32_t kz = data_.instruments->expandedCount();
  std::vector<double> xz(size_t(k_) * size_t(kz));
  for (int32_t i = 0; i < kz; ++i)
    for (int32_t p = 0; p < k_; ++p)
      xz[size_t(i) * size_t(k_) + size_t(p)] = *instrumentCross_.elementAddress(p, i);
  // The result is k x kz. It reflects whatever instrumentCross_ and w_ hold now, so v must come
  // from the same regression and the call must precede the next one.
  return denseProduct(fromPacked(v), k_, k_, denseProduct(xz, k_, kz, fromPacked(w_), kz), kz);
}

// Within cross products of regressors and instruments without the overall mean added back. The
// means of the data matrices are switched to the work settings and restored before returning. With
// an error pending on entry the buffers come back empty, so callers test for errors before
// indexing them.
PanelEstimatorBase::WithinProducts PanelEstimatorBase::withinProducts(const TsCxEqSettings& work) {
  WithinProducts out;
  if (threadErrorPending()) return out;
  const int32_t kz = data_.instruments->expandedCount();
  data_.updateAllMeans(work);
  PanelWorkRecord rx;
  PanelWorkRecord rz;
  rx.setUpFixedEffects(work, data_.regressors->means, false);
  rz.setUpFixedEffects(work, data_.instruments->means, false);
  TriangularMatrix xx(k_);
  TriangularMatrix zz(kz);
  Matrix zx(k_, kz, true);
  data_.regressors->crossProduct(xx, rx);
  data_.instruments->crossProduct(zz, rz);
  data_.instruments->crossProductWith(*data_.regressors, zx, rz, rx);
  data_.updateAllMeans(settings_);
  out.xx = fromPacked(xx);
  out.zz = fromPacked(zz);
  out.zx = denseOf(zx);
  return out;
}

// The instrument form of withinDfRow. The residual maker is I - X M Z', and its expected square
// gives the trace of the projection less twice tr(M Z'X) plus tr(M Z'Z M' X'X). With instruments
// equal to the regressors, the two terms reduce to minus the number of independent swept
// regressors, the same count as without instruments.
std::vector<double> PanelEstimatorBase::withinIvRow(const TsCxEqSettings& work, const std::vector<double>& m) {
  const PanelIndex& index = data_.dependent->panelIndex();
  const int32_t kz = data_.instruments->expandedCount();
  const WithinProducts p = withinProducts(work);
  if (threadErrorPending()) return {NA, NA, NA};
  const bool sections = (work.fixedEffects & tscx::kCrossSectionBit) != 0;
  const bool periods = (work.fixedEffects & tscx::kPeriodBit) != 0;
  const double trW = index.observationCount() - (sections ? index.groupCount(1) : 0) -
                     (periods ? index.groupCount(2) : 0) + (sections && periods ? 1 : 0);
  return {trW - 2.0 * traceOf(m, p.zx, k_, kz) + trace(sandwich(m, p.zz, k_, kz), p.xx, k_), 0.0, 0.0};
}

// The row of wkBetweenRow applies unchanged once M Z'Z M' takes the place of V as the variance of
// the two-stage coefficients up to scale.
std::vector<double> PanelEstimatorBase::wkBetweenIvRow(int32_t d, const TsCxEqSettings& work,
                                                       const std::vector<double>& m,
                                                       const std::vector<int32_t>& kept) {
  const int32_t kz = data_.instruments->expandedCount();
  const WithinProducts p = withinProducts(work);
  if (threadErrorPending()) return {NA, NA, NA};
  TriangularMatrix variance(k_);
  packInto(sandwich(m, p.zz, k_, kz), k_, variance);
  return wkBetweenRow(d, variance, kept);
}

// The instrument form of saBetweenRow. The coefficients are no longer the least-squares ones, so
// the cross terms and the quadratic terms do not cancel and both are computed. m has to be
// projected from the between regression of this same dimension.
std::vector<double> PanelEstimatorBase::saBetweenIvRow(int32_t d, const TsCxEqSettings& s,
                                                       const std::vector<double>& m) const {
  const PanelIndex& index = data_.dependent->panelIndex();
  const int32_t o = d == 1 ? 2 : 1;
  const int32_t kz = data_.instruments->expandedCount();
  const bool mixed = isMixed(s);
  const int32_t mc = mixed ? 1 : 0;
  const int32_t nCorrection = !mixed ? 0 : s.effectsKind == 7 ? index.groupCount(2) : index.groupCount(1);
  const double* cx = mixed ? data_.regressors->means.overallMeans->elements() : nullptr;
  const double* cz = mixed ? data_.instruments->means.overallMeans->elements() : nullptr;
  const Matrix& xd = *data_.regressors->means.meansOf(d);
  const Matrix& zd = *data_.instruments->means.meansOf(d);
  // The names starting with s1 are weighted by group size and serve the innovation entry; those
  // with s2 are weighted by squared size and serve the effect entry. bd is the regressors' cross
  // product that turns coefficient variance into a between sum of squares.
  std::vector<double> bd, s1zx, s1z, s2zx, s2z;
  groupCrossSum(d, false, bd, xd, xd, cx, cx);
  groupCrossSum(d, false, s1zx, zd, xd, cz, cx);
  groupCrossSum(d, false, s1z, zd, zd, cz, cz);
  groupCrossSum(d, true, s2zx, zd, xd, cz, cx);
  groupCrossSum(d, true, s2z, zd, zd, cz, cz);
  std::vector<double> row(3, 0.0);
  row[0] = index.groupCount(d) - 2.0 * traceOf(m, s1zx, k_, kz) + trace(sandwich(m, s1z, k_, kz), bd, k_) - mc;
  row[size_t(d)] = index.observationCount() - 2.0 * traceOf(m, s2zx, k_, kz) +
                   trace(sandwich(m, s2z, k_, kz), bd, k_) - nCorrection;
  if (s.randomEffects == 3) {
    Matrix ax;
    Matrix az;
    // Both averages are taken over the same groups of o, so their cross product pairs matching
    // rows.
    averageOverOtherGroups(o, ax, xd);
    averageOverOtherGroups(o, az, zd);
    std::vector<double> cross, so;
    groupCrossSum(o, true, cross, az, ax, cz, cx);
    groupCrossSum(o, true, so, az, az, cz, cz);
    row[size_t(o)] =
        index.groupCount(d) - 2.0 * traceOf(m, cross, k_, kz) + trace(sandwich(m, so, k_, kz), bd, k_);
  }
  return row;
}

// The instrument form of whWithinRow. The products with the regressors use the within sweep of the
// work settings, while the noise in the coefficients follows the transformation of the caller's
// regression, so two different instrument cross products are needed.
std::vector<double> PanelEstimatorBase::whWithinIvRow(const TsCxEqSettings& s, const std::vector<double>& m) {
  const PanelIndex& index = data_.dependent->panelIndex();
  const int32_t kz = data_.instruments->expandedCount();
  const int32_t kind = s.randomEffects == 3 || isMixed(s) ? 5 : s.glsVariant == 5 ? 1 : 3;
  const TsCxEqSettings work = workSettings(s, kind);
  const double n = index.observationCount();
  const double trW = kind == 1 ? n - index.groupCount(1) : kind == 3 ? n - index.groupCount(2)
                                                                      : n - index.groupCount(1) - index.groupCount(2) + 1;
  const WithinProducts p = withinProducts(work);
  // Z'Z as the caller's regression transformed the instruments: the fixed
  // dimension of mixed effects swept with the overall mean added back.
  PanelWorkRecord rz;
  rz.setUpFixedEffects(s, data_.instruments->means, true);
  TriangularMatrix zzStar(kz);
  data_.instruments->crossProduct(zzStar, rz);
  if (threadErrorPending()) return {NA, NA, NA};
  const double* cz = isMixed(s) ? data_.instruments->means.overallMeans->elements() : nullptr;
  std::vector<double> row(3, 0.0);
  row[0] = trW - 2.0 * traceOf(m, p.zx, k_, kz) + trace(sandwich(m, fromPacked(zzStar), k_, kz), p.xx, k_);
  for (int32_t d = 1; d <= 2; ++d) {
    const int32_t bit = d == 1 ? tscx::kCrossSectionBit : tscx::kPeriodBit;
    if ((s.randomEffects & bit) == 0) continue;
    const Matrix& zd = *data_.instruments->means.meansOf(d);
    std::vector<double> c;
    groupCrossSum(d, true, c, zd, zd, cz, cz);
    // As in whWithinRow, an effect reaches the within form only through the coefficients; M
    // applied to the squared-size sums of the instruments gives their variance.
    row[size_t(d)] = trace(sandwich(m, c, k_, kz), p.xx, k_);
  }
  return row;
}

// The instrument form of whBetweenRow. The terms have the pattern of saBetweenIvRow, but m comes
// from the caller's regression, so the innovation entry takes the instrument cross product of that
// transformation instead of one over group means.
std::vector<double> PanelEstimatorBase::whBetweenIvRow(int32_t d, const TsCxEqSettings& s,
                                                       const std::vector<double>& m) {
  const PanelIndex& index = data_.dependent->panelIndex();
  const int32_t o = d == 1 ? 2 : 1;
  const int32_t kz = data_.instruments->expandedCount();
  const bool mixed = isMixed(s);
  const int32_t mc = mixed ? 1 : 0;
  const int32_t nCorrection = !mixed ? 0 : s.effectsKind == 7 ? index.groupCount(2) : index.groupCount(1);
  const double* cx = mixed ? data_.regressors->means.overallMeans->elements() : nullptr;
  const double* cz = mixed ? data_.instruments->means.overallMeans->elements() : nullptr;
  const Matrix& xd = *data_.regressors->means.meansOf(d);
  const Matrix& zd = *data_.instruments->means.meansOf(d);
  PanelWorkRecord rz;
  rz.setUpFixedEffects(s, data_.instruments->means, true);
  TriangularMatrix zzStar(kz);
  data_.instruments->crossProduct(zzStar, rz);
  std::vector<double> bd, s1zx, s2zx, s2z;
  groupCrossSum(d, false, bd, xd, xd, cx, cx);
  groupCrossSum(d, false, s1zx, zd, xd, cz, cx);
  groupCrossSum(d, true, s2zx, zd, xd, cz, cx);
  groupCrossSum(d, true, s2z, zd, zd, cz, cz);
  if (threadErrorPending()) return {NA, NA, NA};
  std::vector<double> row(3, 0.0);
  row[0] = index.groupCount(d) - 2.0 * traceOf(m, s1zx, k_, kz) +
           trace(sandwich(m, fromPacked(zzStar), k_, kz), bd, k_) - mc;
  row[size_t(d)] = index.observationCount() - 2.0 * traceOf(m, s2zx, k_, kz) +
                   trace(sandwich(m, s2z, k_, kz), bd, k_) - nCorrection;
  if (s.randomEffects == 3) {
    const Matrix& zo = *data_.instruments->means.meansOf(o);
    Matrix ax;
    averageOverOtherGroups(o, ax, xd);
    std::vector<double> cross, so;
    // The instruments enter with their own means over o and the regressors with the averaged means
    // of d, since the coefficients saw the effect of o directly while the groups of d see it
    // averaged.
    groupCrossSum(o, true, cross, zo, ax, cz, cx);
    groupCrossSum(o, true, so, zo, zo, cz, cz);
    row[size_t(o)] =
        index.groupCount(d) - 2.0 * traceOf(m, cross, k_, kz) + trace(sandwich(m, so, k_, kz), bd, k_);
  }
  return row;
}

// The estimators of the components.

// A moment row's entries are counts less traces whose exact values are often
// whole numbers, so a singular system shows as a pivot of rounding size: a
// pivot not above 1e-13 of the largest element refuses it, where the
// engine's condition rule for dense inverses would pass pivots down to about
// the machine epsilon times it.
constexpr double kMomentPivotTolerance = 1e-13;

// Solves for the components in place: q holds the quadratic forms on entry and the variances on
// success. With rows {30, 0, 0} and {9, 36, 0} and forms 60 and 90, the innovation variance is 60
// / 30 = 2 and the section variance (90 - 18) / 36 = 2.
bool PanelEstimatorBase::solveMoments(const std::vector<std::vector<double>>& rows, std::vector<double>& q,
                                      const std::vector<int32_t>& columns, const char* method) {
  if (threadErrorPending()) return false;
  const int32_t n = int32_t(q.size());
  std::vector<double> a(size_t(n) * size_t(n), 0.0);
  // The rows have three entries whatever the model. columns picks those in play, for example 0 and
  // 2 when only the period effect is random; the other column would be zero and make the system
  // singular.
  for (int32_t r = 0; r < n; ++r)
    for (int32_t c = 0; c < n; ++c)
      a[size_t(c) * size_t(n) + size_t(r)] = rows[size_t(r)][size_t(columns[size_t(c)])];
  if (!solveSquare(a.data(), n, q.data(), 1, kMomentPivotTolerance)) {
    threadErrorSetWithTexts(errorcode::kNearSingular, vstring(), vstring(method));
    return false;
  }
  return true;
}

namespace {

// The text each method appends to a failed solve, in its one-way and its
// two-way form.
constexpr const char* kComponentTexts[3][2] = {
    {"in computation of Swamy-Arora RE component variances", "in computation of Swamy-Arora RE component variances"},
    {"in computation of Wallace and Hussain RE component variances",
     "in computation of Wallace-Hussain RE component variances"},
    {"in computation of Wansbeek-Kapteyn RE component variances",
     "in computation of Wansbeek-Kapetyn RE component variances"}};

}  // namespace

// Returns the innovation variance first and then one variance for each random dimension. Method 0
// is Swamy-Arora, 1 Wallace-Hussain and 2 Wansbeek-Kapteyn, and the same number picks the error
// text. The vector has its full length even after a failure, so only the thread error tells
// whether the values mean anything.
std::vector<double> PanelEstimatorBase::components(int32_t method, bool twoWay) {
  // One-way: the random dimension d; two-way: both, cross-sections first.
  const std::vector<int32_t> dims =
      twoWay ? std::vector<int32_t>{1, 2} : std::vector<int32_t>{settings_.glsVariant == 5 ? 1 : 2};
  std::vector<double> q(dims.size() + 1, 0.0);
  if (threadErrorPending()) return q;
  // The between forms are centred in the two-way forms and for mixed effects.
  const bool centre = twoWay || isMixed(settings_);
  const int32_t means = twoWay ? 3 : (settings_.fixedEffects | settings_.randomEffects | 1);
  const PanelIndex& index = data_.dependent->panelIndex();
  const TsCxEqSettings work = workSettings(settings_, twoWay ? 5 : oneWayWorkKind(settings_, dims[0]));
  std::vector<std::vector<double>> rows;
  if (method == 1) {
    // Wallace-Hussain: the caller's residuals feed every form.
    PanelLsResids own(index, work);
    residualsAt(own, results_.coefficients, work, false);
    // The within form is taken while the residuals still hold the means of the work settings.
    // After that the means are laid out again for the between forms, which need those of the
    // random dimensions.
    q[0] = withinQuadraticForm(work, *own.residuals);
    own.residuals->allocateGroupMeans(means);
    own.residuals->updateGroupMeans(settings_);
    for (size_t i = 0; i < dims.size(); ++i) q[i + 1] = betweenQuadraticForm(dims[i], centre, *own.residuals);
    if (hasInstruments()) {
      // Depends on the instrument matrices the caller's regression left behind; this branch runs
      // no regression of its own that would replace them.
      const std::vector<double> m = projectInstruments(results_.crossProductInverse);
      rows.push_back(whWithinIvRow(settings_, m));
      for (const int32_t d : dims) rows.push_back(whBetweenIvRow(d, settings_, m));
    } else {
      rows.push_back(whWithinRow(settings_, results_.crossProductInverse));
      for (const int32_t d : dims) rows.push_back(whBetweenRow(d, settings_, results_.crossProductInverse));
    }
  } else {
    Vector b;
    TriangularMatrix vw(1);
    std::vector<int32_t> kept;
    PanelLsResids within(index, work);
    const int32_t kw = withinRegression(work, b, vw, within, kept);
    if (kw < 0) return q;
    q[0] = withinQuadraticForm(work, *within.residuals);
    // Has to be taken now: with Swamy-Arora the between regressions below overwrite the instrument
    // matrices this projection reads.
    const std::vector<double> mw = hasInstruments() ? projectInstruments(vw) : std::vector<double>();
    rows.push_back(hasInstruments() ? withinIvRow(work, mw) : withinDfRow(work, kw));
    if (method == 0) {
      // Swamy-Arora: a between regression for each random dimension.
      for (size_t i = 0; i < dims.size(); ++i) {
        const int32_t d = dims[i];
        PanelLsResids between(index, settings_);
        TriangularMatrix vb(1);
        // The buffer b is reused, which does no harm because the within residuals and their
        // quadratic form are already computed.
        const int32_t kb = betweenRegression(d, settings_, b, vb, between);
        if (kb < 0) return q;
        q[i + 1] = betweenQuadraticForm(d, centre, *between.residuals);
        rows.push_back(hasInstruments() ? saBetweenIvRow(d, settings_, projectInstruments(vb))
                                        : saBetweenRow(d, settings_, vb, kb));
      }
    } else {
      // Wansbeek-Kapteyn: the within residuals feed the between forms too.
      within.residuals->allocateGroupMeans(means);
      // Only after the within form is done may the means change to the settings of the estimation,
      // as in the first branch.
      within.residuals->updateGroupMeans(settings_);
      for (size_t i = 0; i < dims.size(); ++i) {
        const int32_t d = dims[i];
        q[i + 1] = betweenQuadraticForm(d, centre, *within.residuals);
        rows.push_back(hasInstruments() ? wkBetweenIvRow(d, work, mw, kept) : wkBetweenRow(d, vw, kept));
      }
    }
  }
  if (threadErrorPending()) return q;
  std::vector<int32_t> columns{0};
  columns.insert(columns.end(), dims.begin(), dims.end());
  (void)solveMoments(rows, q, columns, kComponentTexts[method][twoWay ? 1 : 0]);
  return q;
}

// Turns the raw moment solutions into variances that can be used. An empty vector means failure
// with the error set, so callers need no further test.
std::vector<double> PanelEstimatorBase::checkedComponents(bool twoWay) {
  if (threadErrorPending()) return {};
  const int32_t method = settings_.componentMethod;
  if (method < 0 || method > 2) {
    threadErrorSet(errorcode::kInternal);
    return {};
  }
  std::vector<double> c = components(method, twoWay);
  if (threadErrorPending()) return {};
  // The innovation variance divides in the weights and must be strictly positive. Writing the test
  // as a negated comparison also refuses a NaN.
  if (!(c[0] > 0.0) || isNA(c[0])) {
    threadErrorSetWithTexts(errorcode::kPositiveArgument, vstring(),
                            vstring("for estimate of RE innovation variance"));
    return {};
  }
  // The method of moments can give negative effect variances. These become zero, so {2, -0.3} is
  // returned as {2, 0} and that dimension is then not demeaned at all.
  for (size_t i = 1; i < c.size(); ++i)
    if (isNA(c[i]) || !(c[i] > 0.0)) c[i] = 0.0;
  return c;
}

// Turns the two components into quasi-demeaning weights theta = 1 - sqrt(nu / (size * mu + nu)). A
// theta of 0 leaves the data as they are, and one near 1 comes close to the fixed-effects sweep.
void PanelEstimatorBase::estimateComponentsOneWay(PanelEstVector& e) {
  (void)e;
  const std::vector<double> c = checkedComponents(false);
  if (c.empty()) return;
  const double nu = c[0];
  const double mu = c[1];
  const int32_t d = settings_.glsVariant == 5 ? 1 : 2;
  const PanelIndex& index = data_.dependent->panelIndex();
  if (weights_.components == nullptr) weights_.allocate(settings_.glsVariant, index.groupCount(1), index.groupCount(2),
                                                       settings_.balanced != 0);
  if (settings_.balanced != 0 && weights_.thetas != nullptr) {
    // The size of a group is the number of groups in the other dimension, as the panel is
    // balanced. With nu = 1, mu = 1 and 8 periods, a section gets 1 - sqrt(1 / 9) = 0.667.
    const double m = d == 1 ? index.groupCount(2) : index.groupCount(1);
    const double theta = 1.0 - std::sqrt(nu / (m * mu + nu));
    weights_.thetas->elements()[d - 1] = theta;
    // In the mixed case the third weight, which goes with the overall mean, equals that of the
    // random dimension.
    if (isMixed(settings_)) weights_.thetas->elements()[2] = theta;
  } else {
    Vector* thetas = d == 1 ? weights_.sectionThetas.get() : weights_.periodThetas.get();
    if (thetas == nullptr) {
      threadErrorSet(errorcode::kInternal);
      return;
    }
    thetas->fill(0.0);
    // Unequal groups get a weight each: with nu = mu = 1, sizes 3 and 8 give 0.5 and 0.667. For a
    // zero effect variance the filled zeros stay.
    if (mu > 0.0)
      for (int32_t g = 0; g < index.groupCount(d) && g < thetas->elementCount(); ++g)
        thetas->elements()[g] = 1.0 - std::sqrt(nu / (groupSize(index, d, g) * mu + nu));
  }
  // The components sit at fixed places: sections at 0, periods at 1, the innovation at 2. The
  // one-way case writes only its own dimension and the innovation.
  weights_.components->elements()[d - 1] = mu;
  weights_.components->elements()[2] = nu;
  weights_.state = glsstate::kFilled;
}

// The two-way weights exist only for balanced panels, and the weight arrays must have been
// allocated before; otherwise it stops with an internal error and writes nothing.
void PanelEstimatorBase::estimateComponentsTwoWay(PanelEstVector& e) {
  (void)e;
  const std::vector<double> c = checkedComponents(true);
  if (c.empty()) return;
  const double nu = c[0];
  const double mu = c[1];
  const double lambda = c[2];
  if (settings_.balanced == 0 || weights_.thetas == nullptr || weights_.components == nullptr) {
    threadErrorSet(errorcode::kInternal);
    return;
  }
  const PanelIndex& index = data_.dependent->panelIndex();
  const double sections = index.groupCount(1);
  const double periods = index.groupCount(2);
  const double t1 = 1.0 - std::sqrt(nu / (nu + periods * mu));
  const double t2 = 1.0 - std::sqrt(nu / (nu + sections * lambda));
  // The weight for adding back the overall mean, which the first two sweeps both remove. With nu =
  // 1, 8 periods, mu = 3, 12 sections and lambda = 2, the first two are 1 - 1/5 = 0.8 each and
  // this one 0.8 + 0.8 + 1/7 - 1 = 0.743. If one effect variance is zero it comes to 0, which
  // leaves the one-way transformation.
  const double t3 = t1 + t2 + std::sqrt(nu / (nu + periods * mu + sections * lambda)) - 1.0;
  double* th = weights_.thetas->elements();
  th[0] = t1;
  th[1] = t2;
  th[2] = t3;
  double* comp = weights_.components->elements();
  comp[0] = mu;
  comp[1] = lambda;
  comp[2] = nu;
  // Set last, so the weights are marked as filled only once the thetas and the components are all
  // in place.
  weights_.state = glsstate::kFilled;
}

}  // namespace tamrix
