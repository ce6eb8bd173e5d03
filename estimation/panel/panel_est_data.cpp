// The data set of one panel estimation (dependent variable, regressors,
// instruments over one index) and the normal equations solved on its
// adjusted data.

#include <vector>

#include "data/matrix/matrix.h"
#include "data/matrix/normal_equations.h"
#include "data/matrix/triangular_matrix.h"
#include "data/matrix/vector.h"
#include "estimation/panel/panel_data_matrix.h"
#include "estimation/tscx/panel_index.h"
#include "estimation/equation/tscx_eq_estimates.h"
#include "estimation/tscx/tscx_eq_settings.h"
#include "matrix/products/dense_products.h"
#include "runtime/error_codes.h"
#include "runtime/thread_error.h"

namespace tamrix {
namespace {}  // namespace

PanelEstData::PanelEstData() = default;
PanelEstData::~PanelEstData() = default;

// Both objects are built over the same index, so their rows and groups line up in the later cross
// products. The other methods use them without a null test, apart from setTransform, so this has
// to come first.
void PanelEstData::createDependentAndRegressors(const Matrix& dependentData, const Matrix& regressorData,
                                                const PanelIndex& index) {
  if (threadErrorPending()) return;
  dependent = std::make_unique<PanelEstVector>(dependentData, index);
  regressors = std::make_unique<PanelEstMatrix>(regressorData, index);
}

void PanelEstData::createInstruments(const Matrix& instrumentData, const PanelIndex& index) {
  if (threadErrorPending()) return;
  instruments = std::make_unique<PanelEstMatrix>(instrumentData, index);
}

// Fixes how the columns are transformed before means or cross products are taken. With instruments
// it also checks the order condition on the expanded column counts: 2 instrument columns for 3
// regressor columns raise kOrderCondition, 3 for 3 pass.
void PanelEstData::setTransform(int32_t transformType) {
  if (threadErrorPending() || dependent == nullptr || regressors == nullptr) return;
  dependent->prepare(transformType);
  regressors->prepare(transformType);
  if (instruments == nullptr) return;
  instruments->prepare(transformType);
  if (!threadErrorPending() && instruments->expandedCount() < regressors->expandedCount())
    threadErrorSet(errorcode::kOrderCondition);
}

void PanelEstData::allocateGroupMeans(int32_t effectBits) {
  if (threadErrorPending()) return;
  dependent->allocateGroupMeans(effectBits);
  regressors->allocateGroupMeans(effectBits);
  if (instruments != nullptr) instruments->allocateGroupMeans(effectBits);
}

// Leaves the instrument means alone. The linear estimator refreshes those itself before its first
// weighting; callers whose regressors change between solves use updateAllMeans.
void PanelEstData::updateMeans(const TsCxEqSettings& settings) {
  if (threadErrorPending()) return;
  dependent->updateGroupMeans(settings);
  regressors->updateGroupMeans(settings);
}

void PanelEstData::updateAllMeans(const TsCxEqSettings& settings) {
  updateMeans(settings);
  if (instruments != nullptr) instruments->updateGroupMeans(settings);
}

// Forms X'X and X'y under the two work records, which carry the effects and weights to apply, and
// passes them to the normal equations. An error answers 0 as well, so callers test the pending
// error and not the answer alone.
int32_t PanelEstData::solveLeastSquares(Vector& coefficients, Matrix& covariance, PanelWorkRecord& recordY,
                                        PanelWorkRecord& recordX, bool dropCollinear, std::vector<int32_t>* kept) {
  if (threadErrorPending()) return 0;
  const int32_t k = regressors->expandedCount();
  if (k < 1) {
    threadErrorSet(errorcode::kInternal);
    return 0;
  }
  TriangularMatrix a(k);
  regressors->crossProduct(a, recordX);
  Matrix c(1, k, true);
  regressors->crossProductWith(*dependent, c, recordX, recordY);
  if (threadErrorPending()) return 0;
  return solveNormalEquations(a, c.elementSpan(), coefficients, covariance, dropCollinear, kept);
}

// W must already be the inverted weighting, of the order of the instruments. Z'X is left in zx for
// the caller, which needs it again for the second-stage residuals and the robust covariance.
int32_t PanelEstData::solveTwoStage(Vector& coefficients, Matrix& covariance, Matrix& zx, const TriangularMatrix& w,
                                    PanelWorkRecord& recordY, PanelWorkRecord& recordX, PanelWorkRecord& recordZ,
                                    bool dropCollinear, std::vector<int32_t>* kept) {
  if (threadErrorPending() || instruments == nullptr) return 0;
  const int32_t kx = regressors->expandedCount();
  const int32_t kz = instruments->expandedCount();
  if (kx < 1 || kz < 1 || w.order() != kz) {
    threadErrorSet(errorcode::kInternal);
    return 0;
  }
  if (zx.resizeFill(kx, kz, 0.0, false) != 0 && threadErrorPending()) return 0;
  instruments->crossProductWith(*regressors, zx, recordZ, recordX);
  Matrix zy(1, kz, true);
  instruments->crossProductWith(*dependent, zy, recordZ, recordY);
  if (threadErrorPending()) return 0;
  // W Z'X and W Z'y, then A = (Z'X)' W (Z'X) and c = (Z'X)' W Z'y.
  std::vector<double> wzx(size_t(kz) * size_t(kx), 0.0);
  std::vector<double> wzy(size_t(kz), 0.0);
  for (int32_t i = 0; i < kz; ++i) {
    for (int32_t j = 0; j < kz; ++j) {
      const double wij = *w.packedElementAt(i, j);
      wzy[size_t(i)] += wij * zy.elements()[j];
      // wzx has the column layout of zx, so instrument i of regressor c sits at c * kz + i: with
      // kz = 3, instrument 1 of regressor 2 is element 7.
      for (int32_t c = 0; c < kx; ++c) wzx[size_t(c) * size_t(kz) + size_t(i)] += wij * *zx.elementAddress(c, j);
    }
  }
  // zx holds Z'X (kz x kx) by columns.
  std::vector<double> xzwzx(size_t(kx) * size_t(kx));
  multiplyDense(xzwzx.data(), zx.elements(), true, wzx.data(), false, kx, kz, kx);
  TriangularMatrix a(kx);
  std::vector<double> rhs(size_t(kx), 0.0);
  for (int32_t p = 0; p < kx; ++p) {
    for (int32_t i = 0; i < kz; ++i) rhs[size_t(p)] += *zx.elementAddress(p, i) * wzy[size_t(i)];
    // A is symmetric and packed, so one triangle (q >= p) is enough.
    for (int32_t q = p; q < kx; ++q) *a.packedElementAt(q, p) = xzwzx[size_t(p) * size_t(kx) + size_t(q)];
  }
  return solveNormalEquations(a, rhs, coefficients, covariance, dropCollinear, kept);
}

// Sweeps the chosen effects and weights out of the values, copies the first adjusted column into a
// new vector and takes its sum of squares, about its mean when centre is set. The mean is reported
// through meansOut whether or not it is subtracted.
void PanelEstVector::adjustedSumOfSquares(const TsCxEqSettings& settings, const PanelGlsWeights* randomEffects,
                                          bool fixed, bool random, bool centre, Vector* meansOut,
                                          TriangularMatrix& result) {
  if (threadErrorPending()) return;
  PanelWorkRecord record;
  if (fixed) record.setUpFixedEffects(settings, means, false);
  if (random && randomEffects != nullptr) record.setUpGlsWeights(settings, means, *randomEffects);
  const int32_t pageRows = panelIndex().pageRows();
  Matrix adjusted(expandedCount(), pageRows, true);
  writeAdjusted(adjusted, record);
  if (threadErrorPending()) return;
  // The adjusted values already carry the transformation; the new vector
  // only drops each cross-section's first row under one.
  Matrix column(1, pageRows, true);
  std::copy_n(adjusted.elements(), size_t(pageRows), column.elements());
  PanelEstVector y(column, panelIndex());
  y.prepare(settings.differencingKind());
  y.allocateGroupMeans(1);
  y.computeMeans(1);
  if (threadErrorPending()) return;
  if (meansOut != nullptr) {
    (void)meansOut->resizeFill(1, 1, 0.0, false);
    meansOut->elements()[0] = y.means.overallMeans->elements()[0];
  }
  PanelWorkRecord centring;
  Vector negated(1, true, true);
  if (centre) {
    // The record adds means back, so the negated mean subtracts it. The record keeps only a
    // pointer, so negated has to live until the cross product is done.
    negated.elements()[0] = -y.means.overallMeans->elements()[0];
    centring.addBackMeans = &negated;
  }
  y.crossProduct(result, centring);
}

}  // namespace tamrix
