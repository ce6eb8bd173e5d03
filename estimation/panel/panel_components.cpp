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
#include "estimation/panel/panel_index.h"
#include "estimation/tscx/panel_work_record.h"
#include "estimation/tscx/tscx_eq_estimates.h"
#include "estimation/tscx/tscx_eq_settings.h"
#include "estimation/tscx/tscx_eq_tran.h"
#include "runtime/break_check.h"
#include "runtime/missing_value.h"
#include "runtime/not_yet_implemented.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"

namespace tamrix {

namespace {

constexpr int32_t kBetweenGroupsError = 444;
constexpr int32_t kPanelInternalError = 500;
constexpr int32_t kPositiveArgumentError = 603;

using Dense = std::vector<double>;  // row-major, small

double trace(const Dense& a, const Dense& b, int32_t k) {
  // tr(AB) for k x k A and B without the product.
  double t = 0.0;
  for (int32_t i = 0; i < k; ++i)
    for (int32_t j = 0; j < k; ++j) t += a[size_t(i) * size_t(k) + size_t(j)] * b[size_t(j) * size_t(k) + size_t(i)];
  return t;
}

Dense product(const Dense& a, const Dense& b, int32_t k) {
  Dense c(size_t(k) * size_t(k), 0.0);
  for (int32_t i = 0; i < k; ++i)
    for (int32_t l = 0; l < k; ++l) {
      const double x = a[size_t(i) * size_t(k) + size_t(l)];
      for (int32_t j = 0; j < k; ++j) c[size_t(i) * size_t(k) + size_t(j)] += x * b[size_t(l) * size_t(k) + size_t(j)];
    }
  return c;
}

Dense fromPacked(const TriangularMatrix& s) {
  const int32_t k = s.order();
  Dense out(size_t(k) * size_t(k));
  for (int32_t i = 0; i < k; ++i)
    for (int32_t j = 0; j < k; ++j) out[size_t(i) * size_t(k) + size_t(j)] = *s.packedElementAt(i, j);
  return out;
}

// Solves the small general system A s = q by Gaussian elimination with
// partial pivoting; false for a matrix singular to working precision.
bool solveSmall(Dense a, std::vector<double>& q) {
  const int32_t n = int32_t(q.size());
  double scale = 0.0;
  for (const double x : a) scale = std::max(scale, std::fabs(x));
  for (int32_t c = 0; c < n; ++c) {
    int32_t p = c;
    for (int32_t r = c + 1; r < n; ++r)
      if (std::fabs(a[size_t(r) * size_t(n) + size_t(c)]) > std::fabs(a[size_t(p) * size_t(n) + size_t(c)])) p = r;
    const double pivot = a[size_t(p) * size_t(n) + size_t(c)];
    if (!(std::fabs(pivot) > 1e-13 * scale) || !std::isfinite(pivot)) return false;
    if (p != c) {
      for (int32_t j = 0; j < n; ++j) std::swap(a[size_t(p) * size_t(n) + size_t(j)], a[size_t(c) * size_t(n) + size_t(j)]);
      std::swap(q[size_t(p)], q[size_t(c)]);
    }
    for (int32_t r = c + 1; r < n; ++r) {
      const double f = a[size_t(r) * size_t(n) + size_t(c)] / pivot;
      for (int32_t j = c; j < n; ++j) a[size_t(r) * size_t(n) + size_t(j)] -= f * a[size_t(c) * size_t(n) + size_t(j)];
      q[size_t(r)] -= f * q[size_t(c)];
    }
  }
  for (int32_t c = n - 1; c >= 0; --c) {
    double v = q[size_t(c)];
    for (int32_t j = c + 1; j < n; ++j) v -= a[size_t(c) * size_t(n) + size_t(j)] * q[size_t(j)];
    q[size_t(c)] = v / a[size_t(c) * size_t(n) + size_t(c)];
  }
  return true;
}

int32_t groupSize(const PanelIndex& index, int32_t d, int32_t g) {
  return index.groupRun(d, g, nullptr, nullptr, nullptr);
}

bool isMixed(const TsCxEqSettings& s) { return s.effectsKind == 7 || s.effectsKind == 8; }

// The within work kind of a one-way estimator: both dimensions for mixed
// effects, else the random one.
int32_t oneWayWorkKind(const TsCxEqSettings& s, int32_t d) { return isMixed(s) ? 5 : d == 1 ? 1 : 3; }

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

void PanelEstimatorBase::groupCrossSum(int32_t d, bool squared, Dense& s, const Matrix& a, const Matrix& b,
                                       const double* ca, const double* cb) const {
  const PanelIndex& index = data_.dependent->panelIndex();
  const int32_t ka = a.columns();
  const int32_t kb = b.columns();
  s.assign(size_t(ka) * size_t(kb), 0.0);
  const int32_t groups = std::min({index.groupCount(d), a.rows(), b.rows()});
  for (int32_t g = 0; g < groups; ++g) {
    if (pumpMessagesAndCheckBreak() != 0) return;
    const double tg = groupSize(index, d, g);
    const double w = squared ? tg * tg : tg;
    for (int32_t j = 0; j < ka; ++j) {
      const double x = *a.elementAddress(j, g) - (ca != nullptr ? ca[j] : 0.0);
      for (int32_t l = 0; l < kb; ++l)
        s[size_t(j) * size_t(kb) + size_t(l)] += x * (*b.elementAddress(l, g) - (cb != nullptr ? cb[l] : 0.0)) * w;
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
    const int32_t n = index.groupRun(a, h, nullptr, &members, nullptr);
    for (int32_t c = 0; c < k; ++c) {
      double sum = 0.0;
      for (int32_t i = 0; i < n; ++i) sum += *m.elementAddress(c, members[i]);
      *r.elementAddress(c, h) = n > 0 ? sum / n : 0.0;
    }
  }
}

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

double PanelEstimatorBase::withinQuadraticForm(const TsCxEqSettings& work, PanelEstVector& e) {
  if (threadErrorPending()) return NA;
  PanelWorkRecord record;
  record.setUpFixedEffects(work, e.means, false);
  TriangularMatrix one(1);
  e.crossProduct(one, record);
  return threadErrorPending() ? NA : *one.packedElementAt(0, 0);
}

double PanelEstimatorBase::betweenQuadraticForm(int32_t d, bool centre, PanelEstVector& e) const {
  if (threadErrorPending()) return NA;
  const Matrix* means = e.means.meansOf(d);
  if (means == nullptr) {
    threadErrorSet(kPanelInternalError);
    return NA;
  }
  const double c = centre && e.means.overallMeans != nullptr ? e.means.overallMeans->elements()[0] : 0.0;
  Dense s;
  groupCrossSum(d, false, s, *means, *means, &c, &c);
  return threadErrorPending() ? NA : s[0];
}

// The residual column e = y - Xb at every observation, centred when asked,
// with its group means for the settings.
void PanelEstimatorBase::residualsAt(PanelLsResids& holder, const Vector& b, const TsCxEqSettings& s, bool centre) {
  if (threadErrorPending()) return;
  holder.residuals->allocateGroupMeans(s.fixedEffects | s.randomEffects | 1);
  computeResiduals(*holder.residuals, b);
  if (centre) {
    const PanelIndex& index = holder.residuals->panelIndex();
    double sum = 0.0;
    int32_t n = 0;
    for (const int32_t row : index.crossSectionOrder()) {
      sum += holder.values.elements()[row];
      ++n;
    }
    const double mean = n > 0 ? sum / n : 0.0;
    for (const int32_t row : index.crossSectionOrder()) holder.values.elements()[row] -= mean;
  }
  holder.residuals->updateGroupMeans(s);
}

int32_t PanelEstimatorBase::withinRegression(const TsCxEqSettings& work, Vector& b, TriangularMatrix& v,
                                             PanelLsResids& e, std::vector<int32_t>& kept) {
  if (threadErrorPending()) return 0;
  data_.updateMeans(work);
  PanelWorkRecord ry;
  PanelWorkRecord rx;
  ry.setUpFixedEffects(work, data_.dependent->means, true);
  rx.setUpFixedEffects(work, data_.regressors->means, true);
  Matrix inverse(k_, k_, true);
  (void)b.resizeFill(1, k_, 0.0, false);
  kept.clear();
  (void)data_.solveLeastSquares(b, inverse, ry, rx, true, &kept);
  // The estimation's own means again: the work kind may differ.
  data_.updateMeans(settings_);
  if (threadErrorPending()) return -1;
  (void)v.resize(k_, 0.0, false);
  for (int32_t j = 0; j < k_; ++j)
    for (int32_t i = j; i < k_; ++i) *v.packedElementAt(i, j) = *inverse.elementAddress(j, i);
  residualsAt(e, b, work, true);
  return threadErrorPending() ? -1 : int32_t(kept.size());
}

int32_t PanelEstimatorBase::betweenRegression(int32_t d, const TsCxEqSettings& s, Vector& b, TriangularMatrix& v,
                                              PanelLsResids& e) {
  if (threadErrorPending()) return -1;
  const PanelIndex& index = data_.dependent->panelIndex();
  const int32_t groups = index.groupCount(d);
  if (groups <= k_) {
    threadErrorSetWithTexts(kBetweenGroupsError, vstring(), vstring("for between estimator"));
    return -1;
  }
  const Matrix* ym = data_.dependent->means.meansOf(d);
  const Matrix* xm = data_.regressors->means.meansOf(d);
  if (ym == nullptr || xm == nullptr) {
    threadErrorSet(kPanelInternalError);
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
    const double yg = *ym->elementAddress(0, g) - (mixed ? yc[0] : 0.0);
    for (int32_t j = 0; j < k_; ++j) row[size_t(j)] = *xm->elementAddress(j, g) - (mixed ? xc[j] : 0.0);
    for (int32_t j = 0; j < k_; ++j) {
      c[size_t(j)] += w * row[size_t(j)] * yg;
      for (int32_t i = j; i < k_; ++i) *a.packedElementAt(i, j) += w * row[size_t(i)] * row[size_t(j)];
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
  residualsAt(e, b, s, mixed);
  return threadErrorPending() ? -1 : retained;
}

// The moment rows.

std::vector<double> PanelEstimatorBase::withinDfRow(const TsCxEqSettings& work, int32_t kw) const {
  const PanelIndex& index = data_.dependent->panelIndex();
  const bool sections = (work.fixedEffects & tscx::kCrossSectionBit) != 0;
  const bool periods = (work.fixedEffects & tscx::kPeriodBit) != 0;
  return {double(index.observationCount() - kw - (sections ? index.groupCount(1) - 1 : 0) -
                 (periods ? index.groupCount(2) - 1 : 0)),
          0.0, 0.0};
}

std::vector<double> PanelEstimatorBase::saBetweenRow(int32_t d, const TsCxEqSettings& s, const TriangularMatrix& vb,
                                                     int32_t kb) const {
  const PanelIndex& index = data_.dependent->panelIndex();
  const int32_t o = d == 1 ? 2 : 1;
  const bool mixed = isMixed(s);
  const int32_t m = mixed ? 1 : 0;
  const int32_t nCorrection = !mixed ? 0 : s.effectsKind == 7 ? index.groupCount(2) : index.groupCount(1);
  const double* cx = mixed ? data_.regressors->means.overallMeans->elements() : nullptr;
  const Dense v = fromPacked(vb);
  Dense cd;
  groupCrossSum(d, true, cd, *data_.regressors->means.meansOf(d), *data_.regressors->means.meansOf(d), cx, cx);
  std::vector<double> row(3, 0.0);
  row[0] = index.groupCount(d) - kb - m;
  row[size_t(d)] = index.observationCount() - trace(v, cd, k_) - nCorrection;
  if (s.randomEffects == 3) {
    Matrix averaged;
    averageOverOtherGroups(o, averaged, *data_.regressors->means.meansOf(d));
    Dense so;
    groupCrossSum(o, true, so, averaged, averaged, cx, cx);
    row[size_t(o)] = index.groupCount(d) - trace(v, so, k_);
  }
  return row;
}

std::vector<double> PanelEstimatorBase::wkBetweenRow(int32_t d, const TriangularMatrix& vw,
                                                     const std::vector<int32_t>& kept) const {
  const PanelIndex& index = data_.dependent->panelIndex();
  const Dense v = fromPacked(vw);
  Dense b0;
  groupCrossSum(d, false, b0, *data_.regressors->means.meansOf(d), *data_.regressors->means.meansOf(d), nullptr,
                nullptr);
  std::vector<double> xbar(size_t(k_), 0.0);
  for (const int32_t p : kept)
    if (p >= 0 && p < k_) xbar[size_t(p)] = data_.regressors->means.overallMeans->elements()[p];
  double quad = 0.0;
  for (int32_t i = 0; i < k_; ++i)
    for (int32_t j = 0; j < k_; ++j) quad += xbar[size_t(i)] * v[size_t(i) * size_t(k_) + size_t(j)] * xbar[size_t(j)];
  const double n = index.observationCount();
  std::vector<double> row(3, 0.0);
  row[0] = index.groupCount(d) - 1 + trace(v, b0, k_) - n * quad;
  row[size_t(d)] = n - meanSquaredGroupSize(d);
  return row;
}

std::vector<double> PanelEstimatorBase::whWithinRow(const TsCxEqSettings& s, const TriangularMatrix& vPacked) {
  const PanelIndex& index = data_.dependent->panelIndex();
  const int32_t kind = s.randomEffects == 3 || isMixed(s) ? 5 : s.glsVariant == 5 ? 1 : 3;
  const TsCxEqSettings work = workSettings(s, kind);
  const double n = index.observationCount();
  const double trW = kind == 1 ? n - index.groupCount(1) : kind == 3 ? n - index.groupCount(2)
                                                                      : n - index.groupCount(1) - index.groupCount(2) + 1;
  data_.updateMeans(work);
  PanelWorkRecord rx;
  rx.setUpFixedEffects(work, data_.regressors->means, false);
  TriangularMatrix xwx(k_);
  data_.regressors->crossProduct(xwx, rx);
  data_.updateMeans(settings_);
  if (threadErrorPending()) return {NA, NA, NA};
  const Dense v = fromPacked(vPacked);
  const Dense w = fromPacked(xwx);
  const Dense vw = product(v, w, k_);
  const double* cx = isMixed(s) ? data_.regressors->means.overallMeans->elements() : nullptr;
  std::vector<double> row(3, 0.0);
  row[0] = trW - trace(v, w, k_);
  for (int32_t d = 1; d <= 2; ++d) {
    const int32_t bit = d == 1 ? tscx::kCrossSectionBit : tscx::kPeriodBit;
    if ((s.randomEffects & bit) == 0) continue;
    Dense c;
    groupCrossSum(d, true, c, *data_.regressors->means.meansOf(d), *data_.regressors->means.meansOf(d), cx, cx);
    row[size_t(d)] = trace(product(v, c, k_), vw, k_);
  }
  return row;
}

std::vector<double> PanelEstimatorBase::whBetweenRow(int32_t d, const TsCxEqSettings& s,
                                                     const TriangularMatrix& vPacked) const {
  const PanelIndex& index = data_.dependent->panelIndex();
  const int32_t o = d == 1 ? 2 : 1;
  const bool mixed = isMixed(s);
  const int32_t m = mixed ? 1 : 0;
  const int32_t nCorrection = !mixed ? 0 : s.effectsKind == 7 ? index.groupCount(2) : index.groupCount(1);
  const double* cx = mixed ? data_.regressors->means.overallMeans->elements() : nullptr;
  const Matrix& xd = *data_.regressors->means.meansOf(d);
  const Dense v = fromPacked(vPacked);
  Dense bd;
  Dense cd;
  groupCrossSum(d, false, bd, xd, xd, cx, cx);
  groupCrossSum(d, true, cd, xd, xd, cx, cx);
  const Dense vb = product(v, bd, k_);
  std::vector<double> row(3, 0.0);
  row[0] = index.groupCount(d) - trace(v, bd, k_) - m;
  row[size_t(d)] = index.observationCount() - 2.0 * trace(v, cd, k_) + trace(product(v, cd, k_), vb, k_) - nCorrection;
  if (s.randomEffects == 3) {
    const Matrix& xo = *data_.regressors->means.meansOf(o);
    Matrix averaged;
    averageOverOtherGroups(o, averaged, xd);
    Dense cross;
    Dense so;
    groupCrossSum(o, true, cross, xo, averaged, cx, cx);
    groupCrossSum(o, true, so, xo, xo, cx, cx);
    row[size_t(o)] = index.groupCount(d) - 2.0 * trace(v, cross, k_) + trace(product(v, so, k_), vb, k_);
  }
  return row;
}

// The estimators of the components.

bool PanelEstimatorBase::solveMoments(const std::vector<std::vector<double>>& rows, std::vector<double>& q,
                                      const std::vector<int32_t>& columns, const char* method) {
  if (threadErrorPending()) return false;
  const int32_t n = int32_t(q.size());
  Dense a(size_t(n) * size_t(n), 0.0);
  for (int32_t r = 0; r < n; ++r)
    for (int32_t c = 0; c < n; ++c) a[size_t(r) * size_t(n) + size_t(c)] = rows[size_t(r)][size_t(columns[size_t(c)])];
  if (!solveSmall(a, q)) {
    threadErrorSetWithTexts(15, vstring(), vstring(method));
    return false;
  }
  return true;
}

std::vector<double> PanelEstimatorBase::componentsOneWay(int32_t method, PanelEstVector& e) {
  // (sigma_nu^2, sigma_d^2) of the random dimension d.
  std::vector<double> q(2, 0.0);
  if (threadErrorPending()) return q;
  const int32_t d = settings_.glsVariant == 5 ? 1 : 2;
  const bool mixed = isMixed(settings_);
  const PanelIndex& index = data_.dependent->panelIndex();
  std::vector<std::vector<double>> rows;
  const char* text = nullptr;
  if (method == 0 || method == 2) {
    const TsCxEqSettings work = workSettings(settings_, oneWayWorkKind(settings_, d));
    Vector b;
    TriangularMatrix vw(1);
    std::vector<int32_t> kept;
    PanelLsResids within(index, work);
    const int32_t kw = withinRegression(work, b, vw, within, kept);
    if (kw < 0) return q;
    q[0] = withinQuadraticForm(work, *within.residuals);
    rows.push_back(withinDfRow(work, kw));
    if (method == 0) {
      text = "in computation of Swamy-Arora RE component variances";
      PanelLsResids between(index, settings_);
      TriangularMatrix vb(1);
      const int32_t kb = betweenRegression(d, settings_, b, vb, between);
      if (kb < 0) return q;
      q[1] = betweenQuadraticForm(d, mixed, *between.residuals);
      rows.push_back(saBetweenRow(d, settings_, vb, kb));
    } else {
      text = "in computation of Wansbeek-Kapteyn RE component variances";
      within.residuals->allocateGroupMeans(settings_.fixedEffects | settings_.randomEffects | 1);
      within.residuals->updateGroupMeans(settings_);
      q[1] = betweenQuadraticForm(d, mixed, *within.residuals);
      rows.push_back(wkBetweenRow(d, vw, kept));
    }
  } else {
    text = "in computation of Wallace and Hussain RE component variances";
    const TsCxEqSettings work = workSettings(settings_, oneWayWorkKind(settings_, d));
    PanelLsResids own(index, work);
    residualsAt(own, results_.coefficients, work, false);
    q[0] = withinQuadraticForm(work, *own.residuals);
    own.residuals->allocateGroupMeans(settings_.fixedEffects | settings_.randomEffects | 1);
    own.residuals->updateGroupMeans(settings_);
    q[1] = betweenQuadraticForm(d, mixed, *own.residuals);
    rows.push_back(whWithinRow(settings_, results_.crossProductInverse));
    rows.push_back(whBetweenRow(d, settings_, results_.crossProductInverse));
  }
  (void)e;
  if (threadErrorPending()) return q;
  (void)solveMoments(rows, q, {0, d}, text);
  return q;
}

std::vector<double> PanelEstimatorBase::componentsTwoWay(int32_t method, PanelEstVector& e) {
  // (sigma_nu^2, sigma_mu^2, sigma_lambda^2).
  std::vector<double> q(3, 0.0);
  (void)e;
  if (threadErrorPending()) return q;
  const PanelIndex& index = data_.dependent->panelIndex();
  const TsCxEqSettings work = workSettings(settings_, 5);
  std::vector<std::vector<double>> rows;
  const char* text = nullptr;
  if (method == 1) {
    text = "in computation of Wallace-Hussain RE component variances";
    PanelLsResids own(index, work);
    residualsAt(own, results_.coefficients, work, false);
    q[0] = withinQuadraticForm(work, *own.residuals);
    own.residuals->allocateGroupMeans(3);
    own.residuals->updateGroupMeans(settings_);
    q[1] = betweenQuadraticForm(1, true, *own.residuals);
    q[2] = betweenQuadraticForm(2, true, *own.residuals);
    rows.push_back(whWithinRow(settings_, results_.crossProductInverse));
    rows.push_back(whBetweenRow(1, settings_, results_.crossProductInverse));
    rows.push_back(whBetweenRow(2, settings_, results_.crossProductInverse));
  } else {
    Vector b;
    TriangularMatrix vw(1);
    std::vector<int32_t> kept;
    PanelLsResids within(index, work);
    const int32_t kw = withinRegression(work, b, vw, within, kept);
    if (kw < 0) return q;
    q[0] = withinQuadraticForm(work, *within.residuals);
    rows.push_back(withinDfRow(work, kw));
    if (method == 0) {
      text = "in computation of Swamy-Arora RE component variances";
      for (int32_t d = 1; d <= 2; ++d) {
        PanelLsResids between(index, settings_);
        TriangularMatrix vb(1);
        const int32_t kb = betweenRegression(d, settings_, b, vb, between);
        if (kb < 0) return q;
        q[size_t(d)] = betweenQuadraticForm(d, true, *between.residuals);
        rows.push_back(saBetweenRow(d, settings_, vb, kb));
      }
    } else {
      text = "in computation of Wansbeek-Kapetyn RE component variances";
      within.residuals->allocateGroupMeans(3);
      within.residuals->updateGroupMeans(settings_);
      for (int32_t d = 1; d <= 2; ++d) {
        q[size_t(d)] = betweenQuadraticForm(d, true, *within.residuals);
        rows.push_back(wkBetweenRow(d, vw, kept));
      }
    }
  }
  if (threadErrorPending()) return q;
  (void)solveMoments(rows, q, {0, 1, 2}, text);
  return q;
}

void PanelEstimatorBase::estimateComponentsOneWay(PanelEstVector& e) {
  if (threadErrorPending()) return;
  const int32_t method = settings_.componentMethod;
  if (method < 0 || method > 2) {
    threadErrorSet(kPanelInternalError);
    return;
  }
  if (hasInstruments()) {
    threadErrorSetWithTexts(kNotYetImplemented, vstring(), vstring());
    return;
  }
  std::vector<double> c = componentsOneWay(method, e);
  if (threadErrorPending()) return;
  const double nu = c[0];
  if (!(nu > 0.0) || isNA(nu)) {
    threadErrorSetWithTexts(kPositiveArgumentError, vstring(), vstring("for estimate of RE innovation variance"));
    return;
  }
  double mu = c[1];
  if (isNA(mu) || !(mu > 0.0)) mu = 0.0;
  const int32_t d = settings_.glsVariant == 5 ? 1 : 2;
  const PanelIndex& index = data_.dependent->panelIndex();
  if (weights_.components == nullptr) weights_.allocate(settings_.glsVariant, index.groupCount(1), index.groupCount(2),
                                                       settings_.balanced != 0);
  if (settings_.balanced != 0 && weights_.thetas != nullptr) {
    const double m = d == 1 ? index.groupCount(2) : index.groupCount(1);
    const double theta = 1.0 - std::sqrt(nu / (m * mu + nu));
    weights_.thetas->elements()[d - 1] = theta;
    if (isMixed(settings_)) weights_.thetas->elements()[2] = theta;
  } else {
    Vector* thetas = d == 1 ? weights_.sectionThetas.get() : weights_.periodThetas.get();
    if (thetas == nullptr) {
      threadErrorSet(kPanelInternalError);
      return;
    }
    thetas->fill(0.0);
    if (mu > 0.0)
      for (int32_t g = 0; g < index.groupCount(d) && g < thetas->elementCount(); ++g)
        thetas->elements()[g] = 1.0 - std::sqrt(nu / (groupSize(index, d, g) * mu + nu));
  }
  weights_.components->elements()[d - 1] = mu;
  weights_.components->elements()[2] = nu;
  weights_.state = glsstate::kFilled;
}

void PanelEstimatorBase::estimateComponentsTwoWay(PanelEstVector& e) {
  if (threadErrorPending()) return;
  const int32_t method = settings_.componentMethod;
  if (method < 0 || method > 2) {
    threadErrorSet(kPanelInternalError);
    return;
  }
  if (hasInstruments()) {
    threadErrorSetWithTexts(kNotYetImplemented, vstring(), vstring());
    return;
  }
  std::vector<double> c = componentsTwoWay(method, e);
  if (threadErrorPending()) return;
  const double nu = c[0];
  if (!(nu > 0.0) || isNA(nu)) {
    threadErrorSetWithTexts(kPositiveArgumentError, vstring(), vstring("for estimate of RE innovation variance"));
    return;
  }
  const double mu = isNA(c[1]) || !(c[1] > 0.0) ? 0.0 : c[1];
  const double lambda = isNA(c[2]) || !(c[2] > 0.0) ? 0.0 : c[2];
  if (settings_.balanced == 0 || weights_.thetas == nullptr || weights_.components == nullptr) {
    threadErrorSet(kPanelInternalError);
    return;
  }
  const PanelIndex& index = data_.dependent->panelIndex();
  const double sections = index.groupCount(1);
  const double periods = index.groupCount(2);
  const double t1 = 1.0 - std::sqrt(nu / (nu + periods * mu));
  const double t2 = 1.0 - std::sqrt(nu / (nu + sections * lambda));
  const double t3 = t1 + t2 + std::sqrt(nu / (nu + periods * mu + sections * lambda)) - 1.0;
  double* th = weights_.thetas->elements();
  th[0] = t1;
  th[1] = t2;
  th[2] = t3;
  double* comp = weights_.components->elements();
  comp[0] = mu;
  comp[1] = lambda;
  comp[2] = nu;
  weights_.state = glsstate::kFilled;
}

}  // namespace tamrix
