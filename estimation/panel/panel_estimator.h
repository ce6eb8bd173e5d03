#pragma once
// The linear panel estimator and the results it leaves: pooled and two-
// stage least squares and GMM with fixed effects of either dimension or
// both, random effects, cross-section and period GLS weights and SUR
// weights (feasible GLS, optionally iterated), differenced models with
// their instrument weighting, the robust coefficient covariances, the
// statistics of the fit and the effect estimates; and the base of the
// Gauss-Newton estimators with its coefficient and weight loops.
//
// The estimator never forms the stacked design: every moment comes from
// the panel data matrices group by group, through work records that name
// the means to sweep and the weights to apply.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "data/matrix/matrix.h"
#include "data/matrix/triangular_matrix.h"
#include "data/matrix/vector.h"
#include "estimation/tscx/panel_work_record.h"

namespace tamrix {

class PanelDataMatrix;
class PanelEstData;
class PanelEstMatrix;
class PanelEstVector;
class PanelGlsWeights;
class PanelIndex;
class TsCxEqSettings;

// The statistics array of one estimation.
namespace panelstat {
inline constexpr int32_t kSsr = 0, kSecondStageSsr = 1, kDependentMean = 2, kDependentDeviations = 3,
                         kTotalSumOfSquares = 4, kUnused = 5, kLogLikelihood = 6, kDurbinWatson = 7,
                         kJStatistic = 8, kCount = 9;
}  // namespace panelstat

// The results of one panel or pool estimation.
class PanelEstimationResults {
 public:
  PanelEstimationResults();
  void reset();

  // s^2 = SSR / (n - k), NA when n - k <= 0; and the derived statistics,
  // each NA when its conditions fail.
  double residualVariance() const;
  double regressionStandardError() const;
  double dependentVariance() const;
  double dependentStandardDeviation() const;
  double rSquared() const;
  double adjustedRSquared() const;
  double akaikeCriterion() const;

  int32_t iterated = 0;
  int32_t coefIterations = 0;
  int32_t weightIterations = 0;
  int32_t estimated = 0;
  int32_t converged = 0;
  std::string convergenceText;
  Vector coefficients;
  TriangularMatrix covariance{1};
  Vector effects;
  Vector effectsAux;
  TriangularMatrix crossProductInverse{1};
  int32_t paramCount = 0;
  int32_t obsCount = 0;
  double statistics[panelstat::kCount] = {};
  int32_t instrumentRank = 0;
};

// A residual vector with its storage: one value per page row, wrapped as a
// panel vector over the estimation index with the model's differencing and
// group means for its effects.
class PanelLsResids {
 public:
  PanelLsResids(const PanelIndex& index, const TsCxEqSettings& settings);
  virtual ~PanelLsResids();
  virtual int32_t isAr() const { return 0; }

  Matrix values;
  std::unique_ptr<PanelEstVector> residuals;
  // The current fixed effects of the Gauss-Newton estimators, one column,
  // for the settings' fixed bits.
  PanelGroupMeans effects;
};

class PanelEstimatorBase {
 public:
  PanelEstimatorBase(PanelEstData& data, const TsCxEqSettings& settings, PanelEstimationResults& results,
                     PanelGlsWeights& weights, TriangularMatrix& instrumentWeights, bool allocate);
  virtual ~PanelEstimatorBase();
  PanelEstimatorBase(const PanelEstimatorBase&) = delete;
  PanelEstimatorBase& operator=(const PanelEstimatorBase&) = delete;

  virtual void estimate(const Vector* start, std::vector<int32_t>* keepList) = 0;
  virtual void computeStatistics(const TsCxEqSettings& settings, const Vector& coefficients, PanelLsResids& holder,
                                 const TriangularMatrix& crossProductInverse, PanelEstimationResults& results,
                                 bool weighted, const std::vector<int32_t>* keepList) = 0;
  // Each observation's contribution to the gradient of the sum of squares
  // at the results' coefficients, -2 e x with e and x adjusted for effects
  // and weights (x projected on the instruments when there are any): one
  // column per coefficient, one row per page row, NA outside the sample.
  // keptWeights: the instrument weighting held by the equation may be used
  // as it is; without it only weightings that need no residuals can be
  // rebuilt (1762 otherwise).
  virtual void computeGradients(Matrix& output, bool keptWeights) = 0;
  // y - Xb of the data as the model holds them, no effects or weights.
  virtual void computeResiduals(PanelEstVector& residuals, const Vector& coefficients);

  // The steps the estimators share, public for the pool estimators and the
  // tests.
  void allocateResults();
  void prepareWeights();
  // Returns the converged flag.
  bool iterateWeights(bool dropCollinear, std::vector<int32_t>* keepList);
  void estimateWeights(PanelEstVector& e);
  // The residuals' effects are swept by `sweep` when given, else by the
  // estimation's settings.
  void estimateGroupWeights(PanelEstVector& e, const TsCxEqSettings* sweep = nullptr);
  void groupSystemCovariance(TriangularMatrix& sigma, int32_t dimension, PanelEstVector& e,
                             PanelWorkRecord& record, bool maxPairCount);
  void groupVariances(Vector& out, int32_t dimension, PanelEstVector& e, PanelWorkRecord& record);
  void estimateComponentsOneWay(PanelEstVector& e);
  void estimateComponentsTwoWay(PanelEstVector& e);

  void computeSummaryStatistics(const TsCxEqSettings& settings, const Vector& b, PanelEstVector& e,
                                PanelEstVector& y, const TriangularMatrix& v0, PanelEstimationResults& results,
                                bool weighted, const std::vector<int32_t>* keepList);
  // The dependent mean and deviations of a differenced model, over each
  // cross-section's transformed values; R-squared and Durbin-Watson are NA.
  void differencedDependentStatistics(const PanelEstVector& y, PanelEstimationResults& results) const;
  double logLikelihood(const TsCxEqSettings& settings, PanelEstVector& e, double ssr, int32_t n);
  double durbinWatson(const TsCxEqSettings& settings, PanelEstVector& e, bool weighted);
  double instrumentJStatistic(const TsCxEqSettings& settings, PanelEstVector& e, double s2);
  void computeCovariance(TriangularMatrix& out, const TriangularMatrix& v0, const TsCxEqSettings& settings,
                         PanelEstVector& e);
  void robustMiddleMatrix(int32_t code, TriangularMatrix& out, const TsCxEqSettings& settings,
                          const PanelEstMatrix& d, PanelEstVector& e);
  // W = the generalised inverse of the middle matrix; answers the rank.
  int32_t instrumentWeighting(int32_t code, TriangularMatrix& w, const TsCxEqSettings& settings,
                              PanelEstVector& e);
  // Zeroes the rows and columns of a grouped middle matrix whose moments
  // cancel in every group, so that the inverse gives them no weight.
  void dropVanishingMoments(TriangularMatrix& w, const TsCxEqSettings& settings, PanelEstVector& e);
  void collectEffects(Vector& effects, const TsCxEqSettings& settings, PanelEstVector& e);

  // Auxiliary regressions and moments of the component estimators.
  int32_t withinRegression(const TsCxEqSettings& work, Vector& b, TriangularMatrix& v, PanelLsResids& e,
                           std::vector<int32_t>& kept);
  int32_t betweenRegression(int32_t d, const TsCxEqSettings& s, Vector& b, TriangularMatrix& v, PanelLsResids& e);
  static double withinQuadraticForm(const TsCxEqSettings& work, PanelEstVector& e);
  double betweenQuadraticForm(int32_t d, bool centre, PanelEstVector& e) const;
  // S = sum over the groups of d of w (a_g - ca)(b_g - cb)', w = Tg or Tg^2;
  // column-major, one row per column of a.
  void groupCrossSum(int32_t d, bool squared, std::vector<double>& s, const Matrix& a, const Matrix& b,
                     const double* ca, const double* cb) const;
  void averageOverOtherGroups(int32_t a, Matrix& r, const Matrix& m) const;
  double meanSquaredGroupSize(int32_t d) const;
  // (sigma_nu^2, sigma_d^2) of the random dimension d, or with twoWay
  // (sigma_nu^2, sigma_mu^2, sigma_lambda^2), by method 0 Swamy-Arora,
  // 1 Wallace-Hussain, 2 Wansbeek-Kapteyn.
  std::vector<double> components(int32_t method, bool twoWay);
  // The components of the settings' method with sigma_nu^2 required
  // positive and the others not positive or NA made 0; empty on an error.
  std::vector<double> checkedComponents(bool twoWay);

  // M = V (X'Z) W from the instrument matrices the estimator holds now:
  // K x L, column-major.
  std::vector<double> projectInstruments(const TriangularMatrix& v) const;

  int32_t regressorCount() const { return k_; }
  // The gradient operation writes the adjusted (or projected) derivatives
  // themselves instead of the scores -2 e g.
  void setDerivativesOnly(bool on) { derivativesOnly_ = on; }
  int32_t parameterCount() const { return kPrime_; }
  int32_t observationCount() const { return n_; }

 protected:
  void residualsAt(PanelLsResids& holder, const Vector& b, const TsCxEqSettings& s, bool centre);
  std::vector<double> withinDfRow(const TsCxEqSettings& work, int32_t kw) const;
  std::vector<double> saBetweenRow(int32_t d, const TsCxEqSettings& s, const TriangularMatrix& vb, int32_t kb) const;
  std::vector<double> wkBetweenRow(int32_t d, const TriangularMatrix& vw, const std::vector<int32_t>& kept) const;
  std::vector<double> whWithinRow(const TsCxEqSettings& s, const TriangularMatrix& v);
  std::vector<double> whBetweenRow(int32_t d, const TsCxEqSettings& s, const TriangularMatrix& v) const;
  // The instrument forms of the moment rows, with M (K x L, column-major)
  // from projectInstruments; the products are column-major too.
  struct WithinProducts {
    std::vector<double> zx;  // L x K
    std::vector<double> zz;  // L x L
    std::vector<double> xx;  // K x K
  };
  WithinProducts withinProducts(const TsCxEqSettings& work);
  std::vector<double> withinIvRow(const TsCxEqSettings& work, const std::vector<double>& m);
  std::vector<double> wkBetweenIvRow(int32_t d, const TsCxEqSettings& work, const std::vector<double>& m,
                                     const std::vector<int32_t>& kept);
  std::vector<double> saBetweenIvRow(int32_t d, const TsCxEqSettings& s, const std::vector<double>& m) const;
  std::vector<double> whWithinIvRow(const TsCxEqSettings& s, const std::vector<double>& m);
  std::vector<double> whBetweenIvRow(int32_t d, const TsCxEqSettings& s, const std::vector<double>& m);
  bool solveMoments(const std::vector<std::vector<double>>& rows, std::vector<double>& q,
                    const std::vector<int32_t>& columns, const char* method);
  // The work records of the dependent variable, regressors and instruments
  // at their means, with the GLS weights applied when asked.
  void setUpRecords(PanelWorkRecord& ry, PanelWorkRecord& rx, PanelWorkRecord& rz, bool weights) const;
  // The scores -2 e g by observation into `output` (k columns over the page
  // rows): g the regressors (or derivatives) of the data set adjusted by
  // rx, projected on the instruments when there are any, e the residual
  // adjusted by re. With instruments and no kept weighting the weighting
  // is recomputed from the residual (error 1762 when it cannot be).
  void scoresFrom(PanelEstVector& residual, PanelWorkRecord& re, PanelWorkRecord& rx, bool weighted,
                  bool keptWeights, Matrix& output);
  bool solve(PanelWorkRecord& ry, PanelWorkRecord& rx, PanelWorkRecord& rz, bool dropCollinear,
             std::vector<int32_t>* keepList);
  bool hasInstruments() const;

  PanelEstData& data_;
  const TsCxEqSettings& settings_;
  PanelEstimationResults& results_;
  PanelGlsWeights& weights_;
  TriangularMatrix& w_;
  Matrix instrumentCross_;
  int32_t k_ = 0;
  bool derivativesOnly_ = false;
  int32_t kPrime_ = 0;
  int32_t nfixed_ = 0;
  int32_t nrandom_ = 0;
  int32_t ktotal_ = 0;
  int32_t n_ = 0;
};

class PanelEstimatorLS final : public PanelEstimatorBase {
 public:
  using PanelEstimatorBase::PanelEstimatorBase;
  void estimate(const Vector* start, std::vector<int32_t>* keepList) override;
  void computeStatistics(const TsCxEqSettings& settings, const Vector& coefficients, PanelLsResids& holder,
                         const TriangularMatrix& crossProductInverse, PanelEstimationResults& results,
                         bool weighted, const std::vector<int32_t>* keepList) override;
  void computeGradients(Matrix& output, bool keptWeights) override;
};

// The estimators that take Gauss-Newton steps on the residuals and the
// derivatives of the specification (explicit equations and AR terms).
// Their fixed effects are no regressors: they live in the residual
// holder's effects and are updated from residual means every step. The
// derived estimators supply the residuals, the derivatives and those
// updates; this class runs the coefficient and weight loops.
class PanelEstimatorBaseNLS : public PanelEstimatorBase {
 public:
  using PanelEstimatorBase::PanelEstimatorBase;

  // The Gauss-Newton loop from the results' coefficients: to convergence
  // when `iterate` is set, else one step. Adds its steps to `counter` and
  // answers the converged flag (false after an error or a break).
  bool iterateCoefficients(const TsCxEqSettings& settings, PanelWorkRecord& ry, PanelWorkRecord& rx,
                           PanelWorkRecord& rz, PanelLsResids& holder, bool iterate, int32_t& counter,
                           const std::string& prefix);
  // The iteration part of an estimate from `start`: the first pass, the
  // weight loop of GLS weights, the converged flag and the convergence
  // text. The statistics, covariance and effects follow in the derived
  // estimate.
  void iterateEstimate(const Vector& start, PanelLsResids& holder);
  // A whole estimate from `start` (zeros when null) with the holder: the
  // iterations, the statistics and covariance, and the holder's effects
  // (cross-section, then period) copied into the results.
  void estimateWith(const Vector* start, PanelLsResids& holder);

 protected:
  // The residuals at the coefficients the specification reads, with the
  // holder's current fixed effects subtracted.
  virtual void evaluateResiduals(const TsCxEqSettings& settings, PanelLsResids& holder) = 0;
  // The residuals the statistics read (the innovations of an AR model).
  virtual void finishResiduals(const TsCxEqSettings& settings, PanelLsResids& holder) = 0;
  // Moves the holder's effects by the group means of the current residual
  // data (through its work record); answers the largest relative change.
  virtual double updateFixedEffects(const TsCxEqSettings& settings, PanelWorkRecord& residuals,
                                    PanelGroupMeans& effects) = 0;
  // The data set's dependent variable takes the holder's residuals and its
  // regressors the derivatives at the coefficients the specification reads.
  virtual void computeDerivatives(PanelLsResids& holder) = 0;
  // Stores the coefficients where the specification reads them.
  virtual void storeCoefficients(const Vector& b) = 0;
  // A specification linear in its coefficients without AR terms counts one
  // step per loop whatever the loop made.
  virtual bool isLinearWithoutAr() const = 0;

  // The summary statistics from the residuals the holder finished and the
  // values of the specification's left side by page row.
  void statisticsOnDependent(const TsCxEqSettings& settings, const Vector& coefficients, PanelLsResids& holder,
                             const Matrix& dependent, const PanelIndex& index,
                             const TriangularMatrix& crossProductInverse,
                             PanelEstimationResults& results, bool weighted, const std::vector<int32_t>* keepList);
  // The gradients -2 e g by observation at the results' coefficients, with
  // the fixed effects and GLS weights the estimate used, into an output of
  // k columns over the page rows (NA outside the sample).
  void gradientsAt(const PanelIndex& index, PanelLsResids& holder, Matrix& output, bool keptWeights);
};

class PanelHandler;

// The Gauss-Newton estimator of explicit panel equations: residuals and
// numeric derivatives of the specification at the coefficients it reads,
// with fixed effects of either dimension moved by the residual means.
class PanelEstimatorNLS final : public PanelEstimatorBaseNLS {
 public:
  PanelEstimatorNLS(PanelHandler& handler, PanelEstData& data, const TsCxEqSettings& settings,
                    PanelEstimationResults& results, PanelGlsWeights& weights, TriangularMatrix& instrumentWeights);
  void estimate(const Vector* start, std::vector<int32_t>* keepList) override;
  void computeStatistics(const TsCxEqSettings& settings, const Vector& coefficients, PanelLsResids& holder,
                         const TriangularMatrix& crossProductInverse, PanelEstimationResults& results,
                         bool weighted, const std::vector<int32_t>* keepList) override;
  void computeGradients(Matrix& output, bool keptWeights) override;

 protected:
  void evaluateResiduals(const TsCxEqSettings& settings, PanelLsResids& holder) override;
  void finishResiduals(const TsCxEqSettings& settings, PanelLsResids& holder) override {
    evaluateResiduals(settings, holder);
  }
  double updateFixedEffects(const TsCxEqSettings& settings, PanelWorkRecord& residuals,
                            PanelGroupMeans& effects) override;
  void computeDerivatives(PanelLsResids& holder) override;
  void storeCoefficients(const Vector& b) override;
  bool isLinearWithoutAr() const override;

 private:
  PanelHandler& handler_;
};

// The residual holder of the AR estimator: the structural residuals over
// the extended sample besides the innovations.
class PanelArResids : public PanelLsResids {
 public:
  PanelArResids(const PanelIndex& index, const PanelIndex& extendedIndex, const TsCxEqSettings& settings);
  ~PanelArResids() override;
  int32_t isAr() const override { return 1; }

  Matrix structuralValues;
  std::unique_ptr<PanelEstVector> structural;
};

// The Gauss-Newton estimator of list specifications with AR error terms:
// the structural residuals over the extended sample, filtered by the AR
// polynomial, with cross-section fixed effects updated through 1 - sum rho.
class PanelEstimatorAR final : public PanelEstimatorBaseNLS {
 public:
  PanelEstimatorAR(PanelHandler& handler, PanelEstData& data, const TsCxEqSettings& settings,
                   PanelEstimationResults& results, PanelGlsWeights& weights, TriangularMatrix& instrumentWeights);
  // From `start` in the design's column order.
  void estimate(const Vector* start, std::vector<int32_t>* keepList) override;
  void computeStatistics(const TsCxEqSettings& settings, const Vector& coefficients, PanelLsResids& holder,
                         const TriangularMatrix& crossProductInverse, PanelEstimationResults& results,
                         bool weighted, const std::vector<int32_t>* keepList) override;
  void computeGradients(Matrix& output, bool keptWeights) override;
  std::unique_ptr<PanelLsResids> makeHolder() const;

 protected:
  void evaluateResiduals(const TsCxEqSettings& settings, PanelLsResids& holder) override;
  void finishResiduals(const TsCxEqSettings& settings, PanelLsResids& holder) override;
  double updateFixedEffects(const TsCxEqSettings& settings, PanelWorkRecord& residuals,
                            PanelGroupMeans& effects) override;
  void computeDerivatives(PanelLsResids& holder) override;
  void storeCoefficients(const Vector& b) override;
  bool isLinearWithoutAr() const override { return false; }

 private:
  PanelHandler& handler_;
};

// The convergence text of a Gauss-Newton estimate.
std::string nonlinearConvergenceText(bool converged, int32_t iterationMode, int32_t glsVariant,
                                     int32_t coefIterations, int32_t weightIterations, bool iterate);

// The expanded columns of a design in specification order: position j of
// the specification is expanded column order[j] (columns of one variable
// together, in their layout order).
std::vector<int32_t> specificationOrder(const PanelDataMatrix& x);
// Whether a coefficient covariance has no Cholesky factor at tolerance
// 1e-12 (an NA row, from a dropped regressor, counts as reduced rank).
bool isReducedRank(const TriangularMatrix& covariance);

// The largest 2|new - old| / max(|new| + |old|, 0.1) over the elements.
double weightChange(const Vector& previous, const Vector& current);

}  // namespace tamrix
