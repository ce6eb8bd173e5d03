#pragma once
// The handler of equations on panel pages. An equation estimated by least
// squares, two-stage least squares or GMM on a page with a cross-section
// dimension is driven by a PanelHandler: it rewrites the specification for
// the effects options, reads its panel terms (@LEV, @SYSPER, PDL, AR and
// @EXPAND) and its instruments (@DYN windows among them), prepares the
// estimation sample with its panel index, the extended sample of AR
// presamples and differenced models, the panel data sets the estimators
// read, the settings record, and the header and representation texts. The
// estimation itself is the driver installed below.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "estimation/handlers/forecast_handler.h"
#include "estimation/tscx/tscx_eq_settings.h"

namespace tamrix {

class Matrix;
class PanelEqTran;
class PanelEstData;
class PanelHandler;
class PanelIndex;
struct SavedCoefficients;

// Term flag bits of the specification and instrument terms: the low two
// bits the column kind (0 ordinary, 2 period specific, 3 dynamic), 0x10 a
// term kept in levels, 0x20 the period-specific constant.
namespace panelterm {
inline constexpr uint32_t kKindMask = 3;
inline constexpr uint32_t kPeriodSpecific = 2;
inline constexpr uint32_t kDynamic = 3;
inline constexpr uint32_t kLevels = 0x10;
inline constexpr uint32_t kPeriodConstant = 0x20;
}  // namespace panelterm

// The panel estimation driver: chooses the estimator, runs it and stores
// the results. `results` is the array of the correlated-random-effects test
// (null for an estimation). Returns 0 on success. Without one installed an
// estimation ends in error 400.
using PanelEstimationDriver = int32_t (*)(PanelHandler& handler, std::vector<int32_t>* results);
PanelEstimationDriver installPanelEstimationDriver(PanelEstimationDriver driver);
// Installs the linear panel estimation driver.
void installPanelEstimationDriverOnce();

class EqEstimates;
class PanelEstimationResults;
class Vector;

// The base of the panel and pool handlers: the settings record and the
// panel's shape.
class TsCxEqHandler : public ForecastHandler {
 public:
  TsCxEqHandler(Equation& equation, int32_t saveCoefficients);
  ~TsCxEqHandler() override;

  bool isPanelOrPoolHandler() const { return true; }
  // 1 when the estimation may proceed; with report false a refusal leaves
  // no error behind.
  virtual int32_t checkOptions(bool report) = 0;
  // The summary statistics of the results into the equation's weighted or
  // unweighted list.
  void storeStatistics(const PanelEstimationResults& results, EqEstimates& estimates, bool weighted);
  // The observations of the estimation sample.
  virtual int32_t sampleObservationCount() const = 0;

  TsCxEqSettings settings;
  int32_t hasConstant[2] = {0, 0};
  int32_t sectionCount = 0;
  int32_t periodCount = 0;
};

class PanelHandler : public TsCxEqHandler {
 public:
  // Flags as Equation::makeHandler passes them: estimating, rebuild texts,
  // save coefficients. Refusals leave error 1301 pending.
  PanelHandler(Equation& equation, int32_t estimating, int32_t rebuildTexts, int32_t saveCoefficients);
  ~PanelHandler() override;

  // Estimates with the residuals into `residualTarget` when given; 0 on
  // success, 1 with the error pending.
  int32_t estimate(sample* base) override;
  int32_t estimateInto(series* residualTarget);
  int32_t estimateForTest(std::vector<int32_t>& results);
  // Two new unnamed series, the residuals of the kind and the actual values;
  // the estimation sample is handed over. Error 77 without estimates.
  [[nodiscard]] bool makeResidualSeries(std::unique_ptr<sample>& smpl, std::unique_ptr<series>& residuals,
                                        std::unique_ptr<series>& actual, int32_t kind);
  // The equation's residuals of the kind (0 ordinary, 1 weighted, 3
  // standardised; 2 reads as 1) through makeResidualSeries.
  int32_t ownResiduals(std::vector<double>& residuals, std::vector<bool>* included, std::vector<double>* actual,
                       int32_t kind) override;
  // The residuals of the kind into target, by page observation. Needs the
  // estimation results of the driver.
  [[nodiscard]] virtual bool residuals(series& target, int32_t kind);
  // The residuals of a differenced model, in its transformed form.
  [[nodiscard]] bool differencedResiduals(series& target, const Matrix& values, int32_t kind);
  // The residual values with the GLS weights for kinds 1 and 3 and the
  // scale for kind 3, into the target at the index's rows.
  [[nodiscard]] bool weightedResiduals(series& target, Matrix& values, int32_t kind);

  int32_t checkOptions(bool report) override;
  int32_t sampleObservationCount() const override;

  // The driver: estimates, stores the coefficients, covariance, effects and
  // statistics; with a keep list, collinear regressors are dropped and the
  // kept positions returned. 0 on success.
  int32_t runEstimator(std::vector<int32_t>* keepList);
  // The starting values of an AR specification by the option START: "U"
  // the current coefficients, stored nowhere; a number s in [0, 1] (1 when
  // absent or out of range) s times the preliminary estimate for a linear
  // specification with structural coefficients, the current values for a
  // nonlinear one, zeros without structural coefficients; stored into the
  // coefficients. `start` has the coefficient count.
  void applyStartOption(Vector& start);
  // The least-squares estimate of the structural part, without the AR
  // terms, over the estimation index with the model's effects, in
  // specification order; zeros for the AR coefficients.
  void preliminaryEstimate(Vector& start);

  // The gradient views: each observation's contribution to the gradient
  // of the sum of squares at the estimates, from the estimator the driver
  // builds (fixed effects and weights as it applies them), by coefficient
  // in specification order (k columns, page rows); error 53 without
  // estimates, 77 for GMM, 1761 for GLS weights that were not kept.
  // With derivativesOnly the adjusted derivatives in place of the scores.
  [[nodiscard]] bool gradientMatrix(Matrix& output, bool derivativesOnly = false);
  [[nodiscard]] bool hessianApproximation(std::vector<double>& s) override;
  [[nodiscard]] bool gradientSums(std::vector<double>& gradient) override;
  using EqHandler::fillGradientSeries;
  [[nodiscard]] bool fillGradientSeries(var_list& list, bool plain) override;

  // The Gauss-Newton services of AR specifications, lists or explicit
  // equations. Coefficient vectors are in the design's column order (an
  // explicit equation's: its coefficients, then the AR terms').
  //
  // y - Xb of the structural part over the extended sample, by page row
  // (NA at the other rows); an explicit equation's residuals at b.
  void arStructuralResiduals(Matrix& target, const Vector& b);
  // target(o) = source(o) - sum_j rho_j source(o - lag_j) at every
  // observation of the estimation index, the lags in page rows of the
  // same cross-section; NA elsewhere.
  void arFilter(Matrix& target, int32_t targetColumn, const Matrix& source, int32_t sourceColumn) const;
  // The data set's dependent variable takes the filtered structural
  // residuals and its regressors the derivatives of the fit: the filtered
  // regressors, and for each AR coefficient the change of the filtered
  // residual when it goes from 1 to 0 (the lagged residual of a plain AR
  // term; exact for seasonal products too, which are linear in each).
  void arDerivatives(const Matrix& structural);
  // The coefficients into the coefficient list and the AR cells.
  void storeDesignCoefficients(const Vector& b);
  // The sum of the expanded AR coefficients at their present values.
  double arCoefficientSum() const;
  // The dependent variable by page row over the estimation index.
  void arDependentValues(Matrix& target) const;

  // The same services for explicit equations: the specification's
  // residuals at the estimation index's rows (NA elsewhere); the data set's
  // dependent variable takes `residuals` and its regressors the numeric
  // derivatives of the fit; the coefficients the specification reads; the
  // left side's values.
  void expressionResiduals(Matrix& target);
  void expressionDerivatives(const Matrix& residuals);
  void storeExpressionCoefficients(const Vector& b);
  // An explicit equation's start: its coefficients, then its AR terms', as
  // they stand.
  void expressionArStartValues(Vector& start);
  void expressionStartValues(Vector& start);
  void expressionDependentValues(Matrix& target) const;
  // The residuals of an AR or explicit specification at the estimates, by
  // page row over the estimation index (NA elsewhere): the structural
  // residuals less the stored fixed effects, AR-filtered for AR terms, so
  // that their squares sum to the estimate's SSR.
  void estimatedNonlinearResiduals(Matrix& target);

  // Specification (list rewriting, terms, coefficients).
  void parseSpecification();
  std::string normalizedListSpec() const;
  void parseLinearOrExpression();
  void parseListSpec();
  void parseExpressionSpec();
  void setUpCoefficients();

  // Instruments.
  std::string normalizedInstrumentList(const std::string& regressorList) const;
  void parseInstrumentList();
  void applyInstrumentTransforms(PanelEstData& set);
  bool isDifferencedGmm() const;

  // Samples, indexes and data sets.
  void prepareData();
  void prepareWithChecks();
  void readSettings();
  void prepareSampleAndIndex();
  void buildEstimationData();
  void applyTermTransforms(PanelEstData& set);
  void releaseEstimationData();

  // Texts.
  void buildRepresentations();
  void buildListRepresentation();
  void buildExpressionRepresentation();
  // The header of the estimation output into the equation's new results.
  void writeEstimationHeader();
  // The effects bracket in the forecasting text, before the AR bracket.
  void addEffectsToRepresentation();
  // The header lines kept with the panel estimates ("Periods included: ").
  std::vector<std::string> headerLines() const;

  // Read by tests, the driver and the views.
  bool isExpression() const { return isExpression_; }
  var_list* variableList() const { return variables_.get(); }
  var_list* instrumentList() const { return instruments_.get(); }
  sample* panelSample() const { return sample_.get(); }
  sample* extendedSample() const { return extendedSample_.get(); }
  PanelIndex* index() const { return index_.get(); }
  PanelIndex* extendedIndex() const { return extendedIndex_.get(); }
  PanelEstData* data() const { return data_.get(); }
  PanelEstData* armaData() const { return armaData_.get(); }
  const PDL_list* pdlList() const { return pdl_.get(); }
  // The AR terms; the driver leaves their estimates in its coefficients.
  ARMAstruct* armaTerms() const { return armaStructure_.get(); }
  int32_t armaCoefficientCount() const { return armaCoefficients_; }
  int32_t armaMaxLag() const { return armaMaxLag_; }
  int32_t pdlLagTotal() const { return pdlLagTotal_; }
  int32_t panelCoefficientCount() const { return coefficientCount_; }
  int32_t regressionCoefficientCount() const { return regressionCount_; }
  var_list* coefficientList() const { return coefficientList_.get(); }
  int32_t termCount() const { return termCount_; }
  int32_t instrumentTermCount() const { return instrumentTermCount_; }
  // The expression specification's analytic derivative texts, by coefficient.
  const std::vector<std::string>& derivativeTexts() const { return derivativeTexts_; }

  std::vector<int32_t> termStart;
  std::vector<uint32_t> termFlags;
  std::vector<int32_t> instTermStart;
  std::vector<uint32_t> instTermFlags;
  std::vector<int32_t> dynLagLow;
  std::vector<int32_t> dynLagHigh;
  int32_t firstPdlTerm = -1;
  std::vector<int32_t> pdlTermFlags;
  int32_t arCount = 0;
  int32_t maCount = 0;
  int32_t sarCount = 0;
  int32_t smaCount = 0;
  // Four blocks of 25 lags: AR from 0, MA from 25, SAR from 50, SMA from 75.
  std::vector<int32_t> armaLags;

 protected:
  void readOptionsInto(PanelEqTran& tran) const;

 private:
  int32_t runDriver(std::vector<int32_t>* results);
  // The effects tables of the estimates from the effects vector.
  void storeEffectTables(const Vector& effects);
  void differencedSampleStep();
  void buildLinearData();
  void buildNonlinearData();
  // The values of the list's members (each at its own lag inside its cross-
  // section) as a page-rows x members matrix.
  std::unique_ptr<Matrix> listMatrix(var_list& list, int32_t first, int32_t count) const;
  std::unique_ptr<Matrix> workMatrix(int32_t columns) const;
  bool isDifferencedModel() const;
  std::string coefficientName() const;

  std::unique_ptr<var_list> variables_;
  std::unique_ptr<var_list> instruments_;
  std::unique_ptr<sample> sample_;
  std::unique_ptr<sample> extendedSample_;
  std::unique_ptr<PanelIndex> index_;
  std::unique_ptr<PanelIndex> extendedIndex_;
  std::unique_ptr<Matrix> dependentSource_;
  std::unique_ptr<Matrix> regressorSource_;
  std::unique_ptr<Matrix> armaDependentSource_;
  std::unique_ptr<Matrix> armaRegressorSource_;
  std::unique_ptr<Matrix> instrumentSource_;
  std::unique_ptr<Matrix> armaInstrumentSource_;
  std::unique_ptr<PanelEstData> data_;
  std::unique_ptr<PanelEstData> armaData_;
  std::unique_ptr<PDL_list> pdl_;
  std::unique_ptr<ARMAstruct> armaStructure_;
  std::unique_ptr<var_list> coefficientList_;
  std::vector<std::string> derivativeTexts_;
  std::vector<double> armaCells_;
  // The cell of AR coefficient j: the list's own storage, or the
  // coefficient element an explicit equation's bracket names.
  double* arCell(int32_t j);
  // An explicit equation's residuals by page row over the extended sample
  // at the coefficients as they stand.
  void expressionExtendedResiduals(std::vector<double>& byRow);
  std::string dependentText_;
  bool isExpression_ = false;
  bool isList_ = false;
  int32_t termCount_ = 0;
  int32_t instrumentTermCount_ = 0;
  int32_t armaCoefficients_ = 0;
  int32_t armaMaxLag_ = 0;
  int32_t pdlLagTotal_ = 0;
  int32_t coefficientCount_ = 0;
  int32_t columnCount_ = 0;
  int32_t regressionCount_ = 0;
  int32_t observations_ = 0;
  series* residualTarget_ = nullptr;
  // The page's coefficient values while the estimates stand in them; put
  // back when the handler goes.
  std::unique_ptr<SavedCoefficients> savedCoefficients_;
};

class PanelForecastHandler final : public PanelHandler {
 public:
  PanelForecastHandler(Equation& equation, int32_t estimating, int32_t rebuildTexts);
  ~PanelForecastHandler() override;
  // The forecast error accumulates within t's cross-section only, from its
  // first forecast observation; observations the sample skips there still
  // count in the horizon.
  int32_t forecastOrigin(const sample& smpl, int32_t t) const override;
  // The cross-section and period effects the estimation kept, by
  // observation.
  double effectAt(int32_t t) const override;
  // AR terms: the forecasting equation's AR bracket at the estimates, and
  // the disturbances y - fit - effect by observation that they continue.
  [[nodiscard]] bool prepareArmaForecast(const sample& smpl) override;

 protected:
  bool sameSection(int32_t t, int32_t lag) const override;

 private:
  // The AR terms of the forecasting equation over their own cells.
  std::unique_ptr<ARMAstruct> forecastArTerms();

  std::vector<double> effects_;
  std::vector<double> forecastArCells_;
};

// The predicates of the settings record that the panel estimators share.
namespace tscxsettings {
bool isTwoWayFixed(const TsCxEqSettings& s);
bool isDifferenced(const TsCxEqSettings& s);
bool hasRandomEffects(const TsCxEqSettings& s);
bool isMixedEffects(const TsCxEqSettings& s);
// Random or mixed effects: the settings whose estimators have random
// components.
bool isRandomKind(const TsCxEqSettings& s);
bool hasPeriodGls(const TsCxEqSettings& s);
bool hasResidualGmmWeighting(const TsCxEqSettings& s);
bool hasFixedEffects(const TsCxEqSettings& s);
bool hasGlsWeights(const TsCxEqSettings& s);
bool isUnbalancedTwoWay(const TsCxEqSettings& s);
bool iteratesWeights(const TsCxEqSettings& s);
bool isDifferencedWithPeriodEffects(const TsCxEqSettings& s);
}  // namespace tscxsettings

// The panel options' checks against a specification's shape, the part of
// PanelHandler::checkOptions that needs no data: false with the first
// refusal's error (cleared again with report false).
struct PanelSpecShape {
  bool hasAr = false;
  bool isExpression = false;
  bool hasConstant = true;
  int32_t sections = 0;
  int32_t periods = 0;
};
[[nodiscard]] bool checkPanelOptions(const TsCxEqSettings& settings, const PanelSpecShape& shape, bool report);

// The list texts as the panel parsers read them, from the specification or
// instrument text and the equation's panel options.
std::string normalizePanelList(const std::string& specification, const PanelEqTran& tran);
std::string normalizePanelInstruments(const std::string& instruments, const std::string& regressorList,
                                      const PanelEqTran& tran);

// The lag window of @DYN(series, first, second): -2 and "-INF" by default.
// False with error 65 for a bound outside the 32-bit range.
[[nodiscard]] bool dynamicWindow(const std::string& first, const std::string& second, int32_t& low, int32_t& high);

// The instrument question, asked outside programs above 500 columns: false
// with error 1306 when the user declines.
[[nodiscard]] bool confirmInstrumentCount(int32_t columns);

// Installs the panel handler into the equation's panel slot.
void registerPanelHandler();

}  // namespace tamrix
