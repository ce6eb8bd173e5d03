#pragma once
// The handler of pool estimations. Every estimation, view and procedure of
// a pool that needs its specification runs through one PoolHandler: the
// specification split into its seven parts, six PoolLists (the dependent
// variable heads the common one), each with one member group per
// identifier, the counts that fix the coefficient layout,
// the estimation sample with its PoolSampleIndex, the settings record and
// the coefficient list. The estimation runs the linear panel estimator on
// the stacked data: the stacked rows form a panel index of their own, so
// the weights, covariances and statistics are the panel ones.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "estimation/panel/panel_handler.h"
#include "runtime/error_codes.h"

namespace tamrix {

class Matrix;
class PanelEstData;
class PanelEstimationResults;
class PanelIndex;
class Pool;
class PoolList;
class PoolSampleIndex;
class TextObject;
class TriangularMatrix;
class Vector;
class sample;
class series_list;
class var_list;

// Errors of the pool handler.
namespace poolerror {
inline constexpr int32_t kIncompleteSpecification = errorcode::kIncompleteEquation;
inline constexpr int32_t kNoCoefficients = errorcode::kNoCoefficients;
inline constexpr int32_t kNotAllowed = errorcode::kNotAllowed;
}  // namespace poolerror

class PoolHandler final : public TsCxEqHandler {
 public:
  // Full mode when estimating or rebuilding texts (estimating also builds
  // samples, settings and coefficients); stored mode, both 0, reads the
  // texts and counts of the pool's last estimation. With useEstimationIds
  // the identifiers of that estimation stand while the handler lives.
  PoolHandler(Pool& pool, int32_t estimating, int32_t rebuildTexts, int32_t useEstimationIds,
              int32_t saveCoefficients);
  ~PoolHandler() override;

  // 0 on success, 1 with the error pending.
  int32_t estimate(sample* base) override;
  // The same run with a keep list passed to the linear estimator.
  int32_t estimateForTest(std::vector<int32_t>& keepList);
  int32_t checkOptions(bool report) override;
  int32_t sampleObservationCount() const override;

  int32_t dimensionSize(int32_t d) const { return d == 1 ? sectionCount : periodCount; }
  bool specHasConstant() const;

  // Coefficient layout: (c - 1) + N b + T d regression coefficients, plus
  // the AR terms, and the instrument columns.
  int32_t meanCoefficientCount() const;
  int32_t coefficientCount() const;
  int32_t instrumentCount() const;

  // The drivers; 0 on success.
  int32_t runLinearEstimator(std::vector<int32_t>* keepList);
  // Specifications with AR terms: Gauss-Newton steps from the START
  // option's values, with the AR coefficients of each member placed
  // member by member at the end.
  int32_t runArEstimator(std::vector<int32_t>* keepList);
  // The least-squares estimate without the AR terms, into the first
  // positions of `start` (the AR coefficients 0); false with the error
  // pending.
  bool preliminaryEstimate(Vector& start);
  // "Initial Values: " and the coefficient list's values, when SHOWOPTS.
  void writeArSettings(bool flag);

  // The AR estimator's side of the handler, over the stacked rows. The
  // coefficients in the estimation order (common, cross-section specific
  // by regressor and member, common AR, cross-section specific AR term by
  // term and member) from the design's column order.
  void arStoreDesignCoefficients(const Vector& design);
  // The structural residuals y - Xb of every member over its rows and the
  // presample its AR lags reach, less each member's fixed effect when
  // `sectionEffects` is given (one row per member).
  void arStructuralResiduals(const Matrix* sectionEffects);
  // The innovations at the stored coefficients by stacked row into column 0.
  void arInnovations(Matrix& target) const;
  // The Gauss-Newton data set: the innovations as the dependent column,
  // the filtered regressors and the lagged structural residuals.
  void arDerivatives();
  // 1 less the sum of member i's AR coefficients.
  double arOneMinusSum(int32_t member) const;
  // The dependent variable by stacked row.
  void arDependentValues(Matrix& target) const;
  PanelIndex* stackedIndex() const { return stackedIndex_.get(); }

  // Texts and the estimates record written before the estimator runs.
  void writeCoefficientLabels();
  void buildEstimatesRecord();
  void writeEstimationHeader();

  // Residual products of an estimated pool, at the coefficient list's
  // values: the N x N covariance (or correlation) across members, and a
  // group of one residual series per member. Null with the error pending.
  std::unique_ptr<TriangularMatrix> residualCovariance(bool correlation);
  series_list* makeResidualGroup(std::unique_ptr<sample>* sampleOut, std::string* names, bool temporary);
  // The stacked residuals y - Xb at the coefficient list's values, one per
  // pair (member, period) in member-major order, NA where unobserved.
  [[nodiscard]] bool finalResiduals(std::vector<double>& out);

  // The estimated equations written out for every member: mode 0 numbers,
  // 1 coefficient references, 2 references for models.
  std::unique_ptr<TextObject> representation(int32_t mode, bool system);

  // Read by tests and the views.
  Pool& pool() const { return pool_; }
  PoolList* commonList() const { return lists_[0].get(); }
  PoolList* crossList() const { return lists_[1].get(); }
  PoolList* periodList() const { return lists_[2].get(); }
  PoolList* commonInstList() const { return lists_[3].get(); }
  PoolList* crossInstList() const { return lists_[4].get(); }
  PoolList* periodInstList() const { return lists_[5].get(); }
  PoolSampleIndex* index() const { return index_.get(); }
  var_list* coefficientList() const { return coefficientList_.get(); }
  int32_t regressionCoefficientCount() const { return regressionCount_; }
  int32_t coefficientVectorLength() const { return vectorLength_; }
  // The period labels of the estimation index, in page order.
  std::vector<std::string> periodLabels() const;

  std::string dependentText;
  std::string commonText;
  std::string crossText;
  std::string periodText;
  std::string commonInstText;
  std::string crossInstText;
  std::string periodInstText;
  std::string commonArText;
  std::string crossArText;
  int32_t commonCount = 0;
  int32_t crossCount = 0;
  int32_t periodRegCount = 0;
  int32_t commonArCount = 0;
  int32_t crossArCount = 0;
  int32_t commonInstCount = 0;
  int32_t crossInstCount = 0;
  int32_t periodInstCount = 0;
  std::string savedIds;

  // Construction steps, public for the tests.
  void splitSpecification(const std::string& text);
  void normalizeConstants();
  void normalizeSystemConstants();
  void buildRegressorLists();
  void buildInstrumentLists();
  void prepareSamples();
  void readSettings();
  void setUpCoefficients();

 private:
  int32_t run(std::vector<int32_t>* keepList, bool forTest);
  // The stacked data of the estimation: the observed pairs in member-major
  // order as the rows of a panel index, the dependent variable and the
  // regressors (common, then cross-section and period specific columns)
  // and the instruments. With `arColumns` the common and cross-section
  // specific AR columns follow, for the AR estimator to fill.
  void buildStackedData(bool arColumns = false);
  // The results of an estimator into the pool's estimates: stored
  // coefficient j is the estimator's coefficient positions[j].
  void storeEstimatorResults(const PanelEstimationResults& results, const PanelEstimationResults& unweighted,
                             const std::vector<int32_t>& positions);
  // Member i's AR lags and coefficients at the stored coefficients.
  void arTerms(int32_t member, std::vector<int32_t>& lags, std::vector<double>& rho) const;
  double arStructuralAt(int32_t member, int32_t observation) const;
  // The innovations of an estimated AR specification at the coefficient
  // list's values `b` (fixed effects after the coefficients), as
  // finalResiduals lays them out.
  bool arFinalResiduals(const Vector& b, std::vector<double>& out);
  void restoreIds();

  Pool& pool_;
  std::unique_ptr<PoolList> lists_[6];
  std::unique_ptr<PoolSampleIndex> index_;
  std::unique_ptr<sample> sample_;
  std::unique_ptr<var_list> coefficientList_;
  std::unique_ptr<PanelIndex> stackedIndex_;
  std::unique_ptr<Matrix> dependentSource_;
  std::unique_ptr<Matrix> regressorSource_;
  std::unique_ptr<Matrix> instrumentSource_;
  std::unique_ptr<PanelEstData> data_;
  // Per stacked row its member and period position.
  std::vector<int32_t> rowMember_;
  std::vector<int32_t> rowPeriod_;
  // The AR estimator's coefficients in the estimation order and the
  // structural residuals by member and page observation.
  std::vector<double> arCoefficients_;
  std::vector<double> arStructural_;
  int32_t arPageObs_ = 0;
  int32_t regressionCount_ = 0;
  int32_t vectorLength_ = 0;
  int32_t observations_ = 0;
  bool storedMode_ = false;
};

// The method text of a pool's output: "Pooled Least Squares", "Pooled
// EGLS (Cross-section weights)" and so on.
std::string poolMethodText(int32_t methodKind, int32_t glsVariant);

}  // namespace tamrix
