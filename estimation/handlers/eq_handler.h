#pragma once
// Estimation handlers. A handler lives while an equation estimates, shows a
// view or runs a procedure: it reads the specification, prepares the
// estimation sample and the variable lists, runs the method of the
// equation's code and leaves the results and representation texts on the
// equation. The methods beyond least squares install their estimators into
// the slots below.

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "runtime/error_codes.h"
#include "runtime/not_yet_implemented.h"

#include "estimation/equation/base_handler.h"
#include "estimation/handlers/arch_positions.h"
#include "objects/keywords/estimation_method_codes.h"

namespace tamrix {

// Eight significant digits, no padding: the numbers of the estimation
// settings lines.
std::string significantDigits(double value);

class DblMatrix;
class Equation;
class LsTransfer;
class EqEstimates;
class EqHandler;
class FormulaMatrix;
class IntVector;
class MathSymbolTable;
class RPNequation;
struct LeastSquaresFit;
class SummaryStatList;
class Vector;
class sample;
class var_list;
class ARMAstruct;
struct ArmaWork;
class series;
struct InstrumentalData;
struct NonlinearState;
class PDL_list;
class SymmMatrix;

// Errors of the handlers.
inline constexpr int32_t kNoCoefficientsError = errorcode::kNoCoefficients;

// The estimator of a main code; returns 0 on success.
using MethodEstimator = int32_t (*)(EqHandler& handler);
// Installs the estimator of a main code and returns the one it replaces.
MethodEstimator installMethodEstimator(int32_t mainCode, MethodEstimator estimator);

// The derivative services of the methods beyond least squares, which the
// methods install: the score matrix (n x k + 1, compact rows, generalised
// residual in column 0, the method's objective run first where it needs it)
// and the Hessian approximation (packed like coefCovariance; flag set unless
// the options hold "B"). Without one the operations give error 400.
struct MethodDerivativeHooks {
  bool (*scores)(EqHandler& handler, DblMatrix& out) = nullptr;
  bool (*hessian)(EqHandler& handler, std::vector<double>& s, bool flag) = nullptr;
  // Which scores are analytic: 0 none, 1 some, 2 all.
  int32_t (*analyticScores)(EqHandler& handler) = nullptr;
};
// For main codes 5 (ARCH), 12 to 15 and 18; answers the hooks replaced.
MethodDerivativeHooks installMethodDerivativeHooks(int32_t mainCode, MethodDerivativeHooks hooks);
// The method's analytic-scores answer, 0 without the hook (the error, if
// any, cleared).
int32_t methodAnalyticScores(int32_t mainCode, EqHandler& handler);
// The rows of a cointegrating regression (main code 20) at its estimates,
// which the method installs: the score of each row (its transformed
// regressors times its transformed residual, less its share of the bias
// correction, so that they sum to zero at the estimates), the transformed
// regressors and the regressors as the data hold them, n x k each over the
// handler's sample, which the routine narrows to the rows of the fit.
// Without it the derivative operations of code 20 give error 400.
using CointegratingRows = bool (*)(EqHandler& handler, DblMatrix& scores, DblMatrix& transformed,
                                   DblMatrix& regressors);
CointegratingRows installCointegratingRows(CointegratingRows routine);
// The residuals of a method that models more than a mean (kind 0 ordinary,
// 2 generalized, 3 standardized) by observation at the equation's
// estimates, on a fresh handler; false with the error pending. Without one
// the equation's residuals are those of least squares.
using MethodResiduals = bool (*)(EqHandler& handler, std::vector<double>& byObservation, int32_t kind);
MethodResiduals installMethodResiduals(int32_t mainCode, MethodResiduals routine);
MethodResiduals methodResiduals(int32_t mainCode);
// The residuals of an equation with ARMA terms, its innovations, in place
// of the method's; installed by the ARMA estimator, without it such an
// equation has no residuals.
MethodResiduals installArmaResiduals(MethodResiduals routine);
MethodResiduals armaResiduals();
// The derivative matrix of a model with ARMA terms (innovations in column 0,
// then one column per coefficient, compact rows).
using ArmaDerivativeMatrix = bool (*)(EqHandler& handler, DblMatrix& out);
ArmaDerivativeMatrix installArmaDerivativeMatrix(ArmaDerivativeMatrix routine);
// Installs EqHandler::armaDerivativeMatrix as that routine.
void installArmaDerivativeRoutine();
// Installs this handler and its work as what equations run over their
// handler on an ordinary page (EquationHandlerHooks).
void registerEquationHandler();

// The estimation handler of one equation: least squares and the
// instrumental methods itself, every other method through its installed
// estimator.
class EqHandler : public BaseHandler {
 public:
  // What a method folder (estimation/<method>/), the equation object and the
  // views use of a handler.

  // ---- Set-up and the estimate.
  // The three flags are those Equation::makeHandler passes on (estimating,
  // rebuild the texts, save the coefficients), which the panel handler
  // reads; this handler reads none of them, nor `ordinary`.
  EqHandler(Equation& equation, int32_t estimating, int32_t rebuildTexts, int32_t saveCoefficients,
            int32_t ordinary, int32_t handlerOption);
  ~EqHandler() override;
  Equation& equation() const { return equation_; }
  // Reads the specification into the variable lists: error 24 without
  // coefficients.
  [[nodiscard]] bool prepareEstimation();
  // A method that estimates more terms than its specification names (the
  // deterministic terms of a cointegrating regression) reads this list
  // text in place of the equation's specification when it is not empty.
  std::string specificationOverride;
  // The estimation sample over the base (the equation's sample text when
  // null), narrowed to where every variable has values (for an explicit
  // equation, where its residual and its dependent side have values at the
  // present coefficients); error 29 when the coefficients exceed the
  // observations.
  [[nodiscard]] bool setUpSample(sample* base);
  // Runs the method of the equation's main code; 0 on success.
  virtual int32_t estimate(sample* base);
  // The residuals of a handler that forms its own (the panel handler's,
  // its effects removed and its own GLS weights applied), by page
  // observation with the estimation sample and the dependent's values:
  // -1 for a handler without its own (the method's residuals apply), else
  // 1, or 0 with the error pending.
  virtual int32_t ownResiduals(std::vector<double>& residuals, std::vector<bool>* included,
                               std::vector<double>* actual, int32_t kind);
  // An explicit equation linear in its coefficients, read as data: the
  // coefficients (labels) in the order they first appear, the dependent
  // text, the estimation sample as setUpSample(nullptr) makes it at zero
  // coefficients, the constant's index, and by page observation (NA outside
  // the sample) the left side `y` and the right side `fixed` at zero
  // coefficients, and for each coefficient the change of the right side
  // less the left for a unit change in it. The workfile's coefficient
  // values are kept. Needs prepareEstimation.
  [[nodiscard]] bool linearSpecificationData(std::vector<double>& y, std::vector<double>& fixed,
                                             std::vector<std::vector<double>>& x);
  // Compiles the two sides of an explicit equation (its residual, left
  // less right side, and its left side), whatever the method: error 37
  // without a top-level "=".
  [[nodiscard]] bool compileSides();

  // ---- The specification and the estimation sample.
  // The lists: dependent first, then the regressors in coefficient order.
  // Null for an explicit equation, whose terms are expressions.
  var_list* variables() const { return variables_.get(); }
  // The series the specification reads, dependent side first, each once
  // with its lag: "Y X1 X2(-1)". Needs prepareEstimation or compileSides.
  std::string variableListText() const;
  // The dependent's values by observation (target holds the page's
  // observations): the list's first member, or the left side of an explicit
  // equation over the estimation sample, NA at the other observations.
  // Needs setUpSample; false with the error pending.
  [[nodiscard]] bool dependentValues(std::vector<double>& target) const;
  sample* estimationSample() const { return sample_.get(); }
  int32_t coefficientCount() const { return static_cast<int32_t>(labels_.size()); }
  int32_t observationCount() const;
  double totalObservations() const { return totalObservations_; }
  // For a method that narrows the sample after the weights were set up:
  // the observations it estimates over, frequency weights counted.
  void setTotalObservations(double n) { totalObservations_ = n; }
  // The index of the constant among the coefficients; -1 without one.
  int32_t constantCoefIndex() const { return constantIndex_; }
  const std::vector<std::string>& labels() const { return labels_; }
  // The specification as estimated, after the scan's replacements.
  const std::string& evaluationText() const { return evaluationText_; }
  bool isExpressionSpecification() const { return isExpression_; }

  // ---- Weights.
  // Reads the weighting and covariance options once per estimation, then
  // builds the weights over the estimation sample: the sample loses the
  // observations where a weight (or frequency weight) is NA or, but for the
  // default weights, not positive; error 29 when none are left, 706 for a
  // frequency weight that is not whole. False with the error pending.
  [[nodiscard]] bool setupWeights();
  // The combined weights by observation (variance weights times frequency
  // weights); empty without weights.
  const std::vector<double>& observationWeights() const { return weights_; }
  bool hasActiveWeights() const { return !varianceWeights_.empty(); }
  // The variance weights and the frequency weights by observation, after
  // setupWeights; empty without them.
  const std::vector<double>& varianceWeights() const { return varianceWeights_; }
  const std::vector<double>& frequencyWeights() const { return frequency_; }
  // The least-squares options of the estimation, after setupWeights.
  const LsTransfer* leastSquaresOptions() const { return lsOptions_.get(); }

  // ---- Estimates, residuals and statistics.
  // Least squares over the prepared lists.
  int32_t estimateLeastSquares();
  // Scales the residuals (by observation) over the estimation sample to
  // standardized ones: e sqrt(w) / s, w the variance weight (1 without
  // weights) and s the S.E. of the regression of the results; NA when s is
  // not positive. Needs setupWeights.
  void standardizeResiduals(std::vector<double>& byObservation) const;
  // The start-value fraction of the option S: S=x gives x (1 when x is not
  // a number in [0, 1]), a bare S gives -1, no S gives 1 (0 for quantile
  // regression).
  double startValueOption() const;
  // Scales the first count start values by s when 0 <= s < 1.
  static void scaleStartValues(double* values, double s, int32_t count);
  // The switches of the estimation settings lines.
  static constexpr int32_t kSettingsMaTerms = 1;
  static constexpr int32_t kSettingsFastMaDerivatives = 2;
  static constexpr int32_t kSettingsAnalyticDerivatives = 4;
  // Adds the "Estimation settings" lines to the messages when the equation
  // carries the option SHOWOPTS: the convergence tolerance and the
  // derivative method, then with initialValues the start value of each
  // coefficient ("C(1)=0.5, C(2)=1").
  void writeEstimationSettings(bool initialValues, int32_t switches);
  // The regression statistics of residuals of the dependent values (equal
  // lengths) into the list: R-squared, mean and S.D. of the dependent,
  // adjusted R-squared, S.E. of the regression, the information criteria,
  // SSR, log likelihood, Durbin-Watson, the F test when the specification has
  // a constant, and the counts. The SSR is summed from the residuals unless
  // given.
  void residualStatistics(SummaryStatList& statistics, std::span<const double> dependent,
                          const std::vector<double>& residuals, double ssr) const;
  // The structural residuals at the coefficients' present values over the
  // estimation sample, written into target[t] (NA at the other observations
  // from the sample's first to its last), split over the thread pool for an
  // expression; answers their sum of squares, NA with the error pending on
  // failure. Needs the sample of an estimate.
  double computeResidualsSSR(double* target);
  void message(const std::string& text) override;
  // Drops the messages added so far to the coming results (a method that
  // words its own weighting lines).
  void clearPendingMessages() { pendingMessages_.clear(); }
  // The messages held so far, and those added since `count` of them, taken
  // out (a method that runs its optimizer more than once keeps one run's).
  size_t pendingMessageCount() const { return pendingMessages_.size(); }
  std::vector<std::string> takePendingMessagesFrom(size_t count) {
    if (count >= pendingMessages_.size()) return {};
    std::vector<std::string> taken(pendingMessages_.begin() + static_cast<std::ptrdiff_t>(count), pendingMessages_.end());
    pendingMessages_.resize(count);
    return taken;
  }
  // The held messages become header lines of the new results.
  void movePendingMessages(EqEstimates& results);
  // Stores the estimates of a method that runs its own estimator over the
  // estimation sample: coefficients, covariance (k x k, row-major), the
  // residuals by estimation row (the page's RESID series), the sample lines,
  // the messages, the labels. The method adds its statistics afterwards.
  void storeMethodEstimates(const std::vector<double>& b, const std::vector<double>& covariance,
                            const std::vector<double>& residuals);
  // Appends a coefficient of the method's own after the specification's
  // (the count model's shape parameter), shown under `label`.
  void addMethodCoefficient(const std::string& label) {
    labels_.push_back(label);
    coefficients.resize(labels_.size(), 0.0);
  }

  // ---- Instruments.
  // Adds the members of one instrument token (a series, a lag or lag range,
  // a group, an expression) to the list: error 474 for ARMA terms, 450 for
  // an expression that uses coefficients.
  [[nodiscard]] bool expandInstrumentToken(const std::string& token, var_list& instruments);
  int32_t instrumentRank() const { return instrumentRank_; }
  // The rows of an instrumental estimate, prepared on first request; null
  // with the error pending.
  const InstrumentalData* instrumentalRows();
  // The dependent variable and the regressors over the estimation rows
  // (column 0 the dependent): for an instrumental estimate weighted and,
  // without noProjection, projected on the instruments; for the other
  // list specifications as the variable list holds them. Needs the
  // estimation sample.
  [[nodiscard]] bool regressorMatrix(DblMatrix& out, bool noProjection) const;

  // ---- Derivatives and scores.
  // The method code the derivative operations go by (the equation's main
  // code unless a method sets another).
  int32_t methodCode = method::kLeastSquares;
  // Analytic derivatives where the symbolic library gives them; else
  // numeric ones, fast (central differences only) or accurate (with the
  // Richardson pass).
  bool analyticDerivatives = false;
  bool fastDerivatives = false;
  // Set from the compiled right side: no coefficient enters nonlinearly.
  bool linearSpecification = false;
  // The coefficients the specification reads, in the order they first
  // appear: m of them.
  int32_t derivativeCount() const { return static_cast<int32_t>(derivativeCoefs_.size()); }
  // Fills columns leading ... leading + m - 1 of the target (n rows each,
  // column-major; the handler's own matrix when null) and, when leading is
  // positive, the residuals into column 0, answering their sum of squares;
  // else NA. NA after a break or an error (left pending).
  double residualsToOwnMatrix(int32_t leading, std::vector<double>* target);
  // Null before buildAnalyticDerivatives.
  const FormulaMatrix* firstDerivativeFormulas() const { return firstDerivatives_.get(); }
  const FormulaMatrix* secondDerivativeFormulas() const { return secondDerivatives_.get(); }
  // Second derivatives: requested, and analytic ones wanted.
  bool secondDerivatives = false;
  bool analyticSecondDerivatives = false;
  // The coefficients an explicit equation reads, for the derivatives and
  // the handlers that lay out their own coefficients.
  [[nodiscard]] bool prepareDerivatives();
  // The per-method score matrix, compact rows: column 0 the generalised
  // residual (likelihood methods), the residual (expressions, ARMA models)
  // or the dependent variable (list specifications of least squares types),
  // then the derivatives of the specification or index (the regressors of a
  // list, projected on the instruments for codes 2, 6 and 19). Error 77 for
  // a code without scores, 400 for a method whose routine is not installed.
  [[nodiscard]] bool scoreMatrix(DblMatrix& out);
  // The gradient of the objective at the present coefficients (the sum of
  // squares for least squares types, else the likelihood), one per column
  // of the scores beyond the first.
  [[nodiscard]] virtual bool gradientSums(std::vector<double>& gradient);
  // Per-observation gradient contributions (times c e_t unless plain, -2 for
  // least squares types and 1 otherwise) or derivatives of the residual
  // (of the index for index models) into the members of a series list (each
  // NA first, values at their own observations) or into a matrix (NA first,
  // compact rows). A member with a lead or lag is error 706; gradients of
  // GMM equations error 77.
  [[nodiscard]] virtual bool fillGradientSeries(var_list& list, bool plain);
  [[nodiscard]] bool fillGradientSeries(DblMatrix& target, bool plain);
  [[nodiscard]] bool fillDerivativeSeries(var_list& list);
  [[nodiscard]] bool fillDerivativeSeries(DblMatrix& target);
  // The per-method Hessian approximation, packed like crossProductOfDerivatives.
  [[nodiscard]] virtual bool hessianApproximation(std::vector<double>& s);
  bool isLeastSquaresType() const;
  bool isIndexModel() const;
  // Whether the method gives its scores and Hessian through its derivative
  // hooks (methodHooks).
  bool hasDerivativeHooks() const;

  // ---- ARMA terms.
  // Set by the callers that handle ARMA terms (least squares, the ARMA
  // views): prepareEstimation then reads them instead of refusing them.
  bool acceptArmaTerms = false;
  // The ARMA error structure of the specification; null without ARMA terms.
  ARMAstruct* armaStructure() const { return arma_.get(); }
  // The number of regression coefficients (those before the ARMA terms).
  int32_t regressionCount() const { return coefficientCount() - armaCoefficientCount(); }
  int32_t armaCoefficientCount() const;
  std::string armaTermText() override;
  // The inverted roots of the structure at its present values as the
  // results' roots matrix, which the output table lists.
  static void storeArmaRoots(ARMAstruct& arma, EqEstimates& results);
  // The innovations e (by observation) at the present coefficients, with
  // the structural residuals u and the AR-filtered residuals v when asked;
  // answers the sum of squared innovations over the estimation sample, NA
  // with the error pending on failure (200 without an ARMA structure).
  double armaInnovations(double* e, double* u, double* v);
  // The structural residuals u[t] = dependent - fitted regression part at
  // the handler's present coefficients, for t = from..to (NA where a value
  // is missing); false with the error pending.
  [[nodiscard]] bool armaStructuralResiduals(double* u, int32_t from, int32_t to);
  // The derivative matrix of a specification with ARMA terms at the present
  // coefficients (innovations in column 0, then minus the derivative of the
  // innovations by each coefficient; compact rows): the score matrix and
  // Hessian approximation of the least-squares types read it.
  [[nodiscard]] bool armaDerivativeMatrix(DblMatrix& out);
  // Rebuilds the specification, sample and ARMA structure of the estimated
  // equation for its views, at the estimates (which the caller has written
  // into the coefficient vectors); false with the error pending. Without
  // ARMA terms the structure stays null.
  [[nodiscard]] bool prepareArmaView();

  // ---- ARCH terms.
  // The ARCH items of the specification, filled by the ARCH estimator.
  ArchSpecification arch;

  // ---- For the handler's tests, which reach these steps directly; the
  // method folders and views go through the members above.
  // The residuals over the estimation sample, in sample order: kind 0 the
  // ordinary, 2 the generalized and 3 the standardized ones. Least squares
  // models no variance: its generalized residuals are the ordinary ones and
  // its standardized ones are scaled by the S.E. of the regression.
  std::vector<double> residuals(int32_t kind) const;
  // Replaces the columns (estimation rows, weighted) by their projection on
  // the instruments, Z (Z'Z)^- Z'x with a generalized inverse, so that a
  // collinear instrument still projects. Needs an instrumental estimate's
  // data; false with the error pending.
  [[nodiscard]] bool projectOnInstruments(DblMatrix& matrix) const;
  // The projected regressors of the last two-stage estimate (weighted rows,
  // column-major, n x k); empty before one.
  const std::vector<double>& projectedRegressors() const { return projected_; }
  // The handler's own derivative matrix, which residualsToOwnMatrix fills
  // when given no target; empty before.
  const std::vector<double>& derivativeMatrix() const { return derivativeMatrix_; }
  // The step of coefficient i's differences.
  double numericStep(int32_t i) const;
  // The number of coefficients whose second derivatives the library could
  // not give.
  int32_t numericSecondCount() const { return secondMarkCount_; }
  // S = J'WJ, packed by columns of the lower triangle, over the handler's
  // derivative matrix J (computed when absent), W the variance weights.
  [[nodiscard]] bool crossProductOfDerivatives(std::vector<double>& s);
  // Set by the ARMA estimator when the specification has ARMA terms.
  bool hasArmaStructure = false;
  // The derivative matrix of the innovations (n rows, k + 1 columns, column
  // 0 the innovations, column c minus the derivative by coefficient c - 1).
  // project: the rows for the optimizer's cross products (projected on the
  // instruments, GMM's weighted moments, or weighted by the observation
  // weights).
  [[nodiscard]] bool armaDerivatives(const double* u, const double* v, const double* e, bool project);
  // The derivative matrix of the last armaDerivatives call (n x (k + 1),
  // column-major), or its projection on the instruments for two-stage least
  // squares; null before one.
  const std::vector<double>* armaCrossProductSource() const;
  // The ARMA working fields, made on first request.
  ArmaWork* armaWorkFields();
  // scoreMatrix and fillResidualSeries in one call; error 77 for codes 6
  // and 20.
  [[nodiscard]] bool scoreMatrixWithResiduals(DblMatrix& scores, std::vector<double>& residualSeries);
  // A series kept on the handler, one slot: into
  // an existing series the values are copied (the slot keeps its series
  // and null comes back); without one the caller takes the kept series
  // over and the slot empties.
  std::unique_ptr<series> takeKeptObject(series* into);
  void keepObject(std::unique_ptr<series> kept);

 protected:
  // What the panel handler's members reuse of the handler's own steps.
  // Builds the symbol table and the derivative formulas that are missing.
  void buildAnalyticDerivatives(int32_t option);
  // The error of an ARMA lag that is not positive.
  // An explicit specification's residual expression at rows from..to, at
  // the coefficient values as they stand; false when there is none.
  [[nodiscard]] bool expressionResidualsAt(double* u, int32_t from, int32_t to);
  // Writes `coefficients` into the elements the specification reads, and
  // reads them back (an explicit equation's coefficients, in the order of
  // its derivative table).
  void bindCoefficientValues();
  void readCoefficientValues();

 private:
  // ---- The handler's own steps: the estimators, derivatives and ARMA
  // estimation behind estimate().
  // The gradient of a cointegrating regression's least-squares objective,
  // -2 times the sum of its scores, one entry per coefficient; and its
  // Hessian approximation, the cross product of the transformed regressors
  // packed like coefCovariance. False with the error pending.
  [[nodiscard]] bool cointegratingGradients(std::vector<double>& gradient);
  [[nodiscard]] bool cointegratingHessian(std::vector<double>& s);
  // The instrumental-variable methods (two-stage least squares, GMM and
  // LIML/K-class) over the prepared lists and the instruments after "@".
  int32_t estimateTwoStage();
  int32_t estimateGmm();
  int32_t estimateKClass();
  // Least squares of an explicit equation linear in its coefficients.
  int32_t estimateLinearExpression();
  // Least squares of an explicit equation nonlinear in its coefficients,
  // from their present values scaled by S=, by the optimizer's
  // sum-of-squares iterations; the iterations' closing line goes to the
  // messages, and estimates that did not converge are kept.
  int32_t estimateNonlinear();
  // One derivative column (n rows): analytic when coefficient i has a
  // formula, numeric otherwise; kinds that cannot change are skipped after
  // the first computation.
  [[nodiscard]] bool derivativeColumn(double* column, int32_t i, bool first);
  // Central differences for coefficient i over the included observations
  // firstObs ... lastObs written from row rowOffset; threaded over the whole
  // sample when either bound is negative. Results do not depend on the
  // number of threads.
  void numericDerivativeColumn(double* column, int32_t i, int32_t firstObs, int32_t lastObs, int32_t rowOffset);
  void analyticDerivativeColumn(double* column, int32_t i);
  // The error of MA terms in an explicit equation.
  static constexpr int32_t kMaInExpressionError = 87;
  // The lag of an ARMA term's argument text: error 430 when not positive.
  [[nodiscard]] static bool parseArmaLag(const std::string& arguments, int32_t& lag);
  // Least squares with ARMA errors: minimises the sum of squared innovations
  // with the sum-of-squares optimizer.
  int32_t estimateLeastSquaresARMA();
  // Two-stage least squares with ARMA errors of a list specification:
  // minimises the innovations' sum of squares projected on the instruments.
  int32_t estimateTwoStageARMA();
  // Runs the sum-of-squares optimizer over the ARMA objective from the
  // present coefficients with the initial diagonal adjustment lambda; 0, or
  // 1 with the error pending.
  int32_t runArmaOptimizer(double lambda);
  // The initial diagonal adjustment for a start fraction.
  double armaInitialLambda(double startFraction) const;
  // Error 400 for ARMA expressions and weights with the instrumental
  // methods, 32 for MA terms over a sample with gaps; true when refused.
  [[nodiscard]] bool refuseInstrumentalArma();
  // GMM's rows with a column for every coefficient, ARMA ones included.
  [[nodiscard]] bool prepareArmaInstrumentalRows();
  // GMM with ARMA errors, one weighting: minimises g'Wg, g = Z'e / n, of the
  // innovations e from b (from the start values when b is empty), then
  // writes the instrumental rows as the linearization at the estimates
  // (x the derivative columns, y = e + x b); false with the error pending.
  [[nodiscard]] bool armaInstrumentalCoefficients(const std::vector<double>& w, std::vector<double>& b);
  // The rows L'Z'c / sqrt(n) of the columns c (n rows each, column-major)
  // for the weighting factor L (W = L L') kept in the ARMA work: their
  // cross products are c'Z W Z'c / n.
  [[nodiscard]] bool armaMomentRows(const double* columns, int32_t count, std::vector<double>& out) const;
  // LIML with ARMA errors: minimises the variance ratio e'Pe / e'(I - P)e
  // of the innovations over every coefficient; kappa is one plus its
  // minimum. The rows become the linearization at the estimates.
  [[nodiscard]] bool armaLimlCoefficients(std::vector<double>& b, double& kappa);
  // The rows n e'Pe / e'e and minus their derivatives, from the columns
  // [e, -de/db] (n rows each, column-major).
  [[nodiscard]] bool armaRatioRows(const std::vector<double>& columns, int32_t count, std::vector<double>& out) const;
  // The instrumental rows as the linearization at the present coefficients
  // of the ARMA derivative matrix j: x its derivative columns, y = e + x b.
  void linearizeArmaRows(const DblMatrix& j);
  // The ARMA results the instrumental finishing does not write: the
  // representation with its bracket and the roots matrix.
  void finishArmaResults();
  // The estimation sample of the instrumental methods over the regressors
  // and instruments; with AR terms only the regressors are read at the lags.
  [[nodiscard]] bool prepareInstrumentalSample();
  [[nodiscard]] bool prepareInstrumentalArmaSample();
  // The sum of squares of the innovations e (by observation) projected on
  // the instruments, or of their weighted moments under GMM; NA with the
  // error pending.
  double armaProjectedSsr(const double* e);
  // The weighted sum of squares of the innovations e under observation
  // weights; ssr, their plain sum, without weights.
  double armaWeightedSsr(const double* e, double ssr) const;
  // Stores the ARMA estimates at the optimizer's coefficients: results,
  // covariance, statistics (instrumental ones when asked), representation
  // and roots; 0, or 1 with the error pending.
  int32_t storeArmaEstimates(bool instrumental);
  // The start values; answers the start fraction used (0 when the
  // coefficients were left as they were).
  double armaStartValues();
  // The MA columns by central differences of perturbed filterings, then the
  // MA filtering of the regression and AR columns.
  [[nodiscard]] bool armaNumericMADerivatives(std::vector<double>& derivatives, const double* v, const double* e);
  // Adds the "MA Backcast: " line to the messages.
  void writeMABackcastLine();
  // The estimation equation of an ARMA estimate: the specification with its
  // coefficients and the bracket of the terms, with the backcast and sample
  // settings when there are MA terms.
  std::string armaEstimationEquation() const;
  // The residual column of the scores into target (the page's observations,
  // NA outside the sample): the residuals for least squares types without
  // ARMA terms, else column 0 of the scores, weighted when weights exist.
  [[nodiscard]] bool fillResidualSeries(std::vector<double>& target, const DblMatrix& scores);
  // The ARMA objective and cross products the sum-of-squares optimizer
  // calls back.
  static double armaObjective(BaseHandler& handler, double* value);
  static int32_t armaCrossProducts(BaseHandler& handler, SymmMatrix& matrix);
  // The threaded task of numericDerivativeColumn over the whole sample.
  class NumericColumnTask;

  // The specification with the scan's replacements.
  bool readEvaluationText();
  // Moves the AR, MA, SAR and SMA items of a list specification into the
  // term tables; errors 430 and 30.
  [[nodiscard]] bool takeArmaItems(std::vector<std::string>& items);
  // The labels of the ARMA coefficients after the regressors'.
  void addArmaLabels();
  // Takes the ARMA bracket off an explicit equation into the structure: the
  // equation is then estimated as written before the bracket.
  [[nodiscard]] bool takeArmaBracket();
  // An explicit equation reads its coefficients from the coefficient
  // vectors: the handler's values go there before each evaluation.
  void pushArmaCoefficients();
  // The labels and values of an explicit equation with ARMA terms: the
  // specification's coefficients, then the estimated ARMA terms.
  [[nodiscard]] bool prepareArmaExpression();
  // The derivatives of an explicit equation's right side by its r regression
  // coefficients at every observation from the earliest AR lag of the
  // sample to its last (NA elsewhere); out[i] is indexed by observation.
  [[nodiscard]] bool structuralDerivativesByObservation(std::vector<std::vector<double>>& out);
  void recordEstimationSample();
  // Writes the residuals into the page's RESID series.
  void storePageResiduals();
  void finishLeastSquares(std::span<const double> y, double ssr, std::vector<double> residuals,
                          double jStatistic);
  // Whether the chosen covariance is White's or HAC, which storeFit builds
  // from the rows of the regressors; the ordinary one does not read them.
  bool covarianceReadsRegressorRows(int32_t n) const;
  // Stores the fit's coefficients and the chosen covariance: s^2 (X'WX)^-1,
  // White's or HAC from the rows of x (n x k) and the residuals; x may be
  // empty when covarianceReadsRegressorRows is false.
  // ssr, when given, scales the ordinary covariance in place of the fit's.
  // False with the error pending, the equation's estimates untouched.
  [[nodiscard]] bool storeFit(const LeastSquaresFit& fit, int32_t n, const DblMatrix& x, const std::vector<double>& resid,
                double ssr = -1.0);
  // The instruments, the sample over them, the weights and the rows of an
  // instrumental estimate; false with the error pending.
  [[nodiscard]] bool prepareInstrumental();
  // The variable list and labels of a list specification.
  // The sample over which the dummies of @EXPAND items are made.
  bool makeExpandSample(const std::vector<std::string>& items, std::unique_ptr<sample>& out) const;
  [[nodiscard]] bool prepareListSpecification();
  // After the list parse failed: the text as an implicit equation f = 0,
  // estimated as 0 = -(f) (whose residual is f) by the iterative
  // estimators; false with the list's error when it is none.
  [[nodiscard]] bool retryAsImplicit();
  // The instrumental rows of an expression: its sample less the rows
  // without instruments, its coefficients, and the weighted instruments;
  // the regressor rows come from the estimates.
  [[nodiscard]] bool prepareInstrumentalExpression();
  // Refills the regressor and dependent rows of an expression's
  // instrumental data with its linearization at `coefficients`.
  [[nodiscard]] bool linearizeInstrumentalRows();
  // The coefficients minimising (Z'e)' W (Z'e): directly for a list, by the
  // optimizer from b (or the present coefficients when b is empty) for an
  // expression, whose rows are then linearized at the estimates.
  [[nodiscard]] bool instrumentalCoefficients(const std::vector<double>& w, std::vector<double>& b);
  // Error 400 for an expression where only list specifications are read.
  [[nodiscard]] bool refuseInstrumentalExpression();
  // The closing line of the last optimizer run of an instrumental estimate.
  void writeOptimizerMessages();
  // Stores coefficients and a covariance (k x k, column-major) with the
  // statistics of an instrumental estimate.
  void finishInstrumental(const std::vector<double>& b, const std::vector<double>& covariance, double jStatistic,
                          double secondStageSsr);
  void keepWeightingMatrix(const std::vector<double>& w, int32_t m);
  // The many-instrument covariances of a LIML or K-class fit at its
  // weighted residuals: Bekker's, and with nonNormal that of Hansen,
  // Hausman and Newey; k x k, column-major.
  [[nodiscard]] bool manyInstrumentCovariance(const std::vector<double>& e, bool nonNormal,
                                              std::vector<double>& v) const;
  // The observation numbers of `rows` residuals in sample order: those the
  // estimation sample includes when it has that many, else 0, 1, 2, ...
  std::vector<int32_t> sampleObservations(size_t rows) const;
  // The weighted and unweighted statistics of a weighted fit.
  void weightedStatistics(EqEstimates& results, std::span<const double> y,
                          const std::vector<double>& resid) const;

  // The specification's coefficient elements and the slots of the right
  // side's binding table that read each.
  struct DerivativeCoefficient {
    Vector* vector = nullptr;
    int32_t index = 0;
    std::string label;
    std::vector<int32_t> slots;
  };
  // The nonlinear estimators' steps: options and start values; the
  // coefficients and labels from the derivative table; the iterations; the
  // results at the estimates.
  [[nodiscard]] bool prepareNonlinear();
  [[nodiscard]] bool bindNonlinearCoefficients();
  int32_t iterateNonlinear(NonlinearState& state);
  [[nodiscard]] bool finishNonlinear(const NonlinearState& state);
  // The residuals (and derivative columns) by estimation row at `coefficients`.
  [[nodiscard]] bool nonlinearTerms(std::vector<double>& e, std::vector<double>& j, bool wantDerivatives);
  static double nonlinearObjective(BaseHandler& handler, double* value);
  static int32_t nonlinearMatrix(BaseHandler& handler, SymmMatrix& matrix);
  static bool nonlinearResiduals(BaseHandler& handler, std::vector<double>& r, std::vector<double>* derivatives);
  // A list specification (its regressors are the derivatives), not an
  // explicit equation.
  bool listSpecification() const { return variables_ != nullptr && !isExpression_; }
  // The derivative or gradient values (n x count, compact rows) for the
  // output routines; false with the error pending.
  [[nodiscard]] bool outputColumns(DblMatrix& values, bool gradient, bool plain);
  // J'WJ over the columns first... of a compact-row matrix.
  void weightedCrossProduct(const DblMatrix& j, int32_t first, std::vector<double>& s) const;
  [[nodiscard]] bool raiseColumnError(int32_t before, bool analytic);

  Equation& equation_;
  int32_t handlerOption_;
  std::unique_ptr<RPNequation> rightExpression_;
  std::vector<DerivativeCoefficient> derivativeCoefs_;
  std::vector<int32_t> sampleRows_;
  std::vector<double> derivativeMatrix_;
  std::unique_ptr<MathSymbolTable> symbols_;
  std::unique_ptr<FormulaMatrix> firstDerivatives_;
  std::unique_ptr<FormulaMatrix> secondDerivatives_;
  std::vector<uint8_t> secondMarks_;
  int32_t secondMarkCount_ = 0;
  std::unique_ptr<var_list> variables_;
  // An explicit equation's residual (left less right side) and left side.
  std::unique_ptr<RPNequation> residualExpression_;
  std::unique_ptr<RPNequation> dependentExpression_;
  std::unique_ptr<sample> sample_;
  // The specification as the parse hook leaves it.
  std::string evaluationText_;
  std::vector<std::string> labels_;
  std::vector<std::string> pendingMessages_;
  std::vector<double> residuals_;
  std::unique_ptr<series> keptObject_;
  int32_t constantIndex_ = -1;
  bool isExpression_ = false;
  // An explicit equation nonlinear in its coefficients.
  bool isNonlinear_ = false;
  // The objective of the nonlinear estimate that is running.
  NonlinearState* nonlinear_ = nullptr;
  std::vector<std::string> optimizerMessages_;
  // The PDL terms of a list specification; null without any.
  std::unique_ptr<PDL_list> pdl_;
  // The text of an implicit equation (no "="), empty otherwise; the
  // evaluation text is then its explicit form.
  std::string implicitText_;
  const std::string& representationText() const { return implicitText_.empty() ? evaluationText_ : implicitText_; }
  double totalObservations_ = 0.0;
  std::unique_ptr<LsTransfer> lsOptions_;
  // By observation; empty without weights or frequency weights.
  std::vector<double> weights_;
  std::vector<double> varianceWeights_;
  std::vector<double> frequency_;
  // The same by estimation row, filled by the estimators.
  std::vector<double> rowWeights_;
  std::vector<double> rowVarianceWeights_;
  std::vector<double> rowFrequency_;
  double weightScale_;
  std::unique_ptr<var_list> instruments_;
  std::unique_ptr<InstrumentalData> iv_;
  std::unique_ptr<BaseHandler> workObject_;
  int32_t instrumentRank_ = 0;
  std::vector<double> projected_;
  // The ARMA terms of a list specification: the lags in blocks of 25 (AR,
  // MA, SAR, SMA) and the counts in the same order.
  std::vector<int32_t> armaLagTable_;
  std::array<int32_t, 4> armaCounts_{};
  std::unique_ptr<ARMAstruct> arma_;
  std::unique_ptr<ArmaWork> armaWork_;
};

// The coefficients of y on the columns of x (n rows each, column-major) by
// the least-squares solver, for the methods' start values. Error 200 when
// the vector holds fewer than k elements, and the solver's errors.
[[nodiscard]] bool olsCoefficients(const double* x, int32_t n, int32_t k, const double* y,
                                   double* coefficients, int32_t length);
// The same for the list's first member on the others over the sample's
// included observations.
[[nodiscard]] bool olsCoefficients(var_list& list, double* coefficients, int32_t length, const sample& smpl);
// The regression of the data's first column on its other columns over the
// rows listed (every row when null), for the ARCH and ARMA start values:
// error 200 when the output holds fewer than columns - 1 elements, error 15
// when the regressors are collinear.
[[nodiscard]] bool auxiliaryRegression(const DblMatrix& data, double* coefficients, int32_t length,
                                       const IntVector* rows);

}  // namespace tamrix
