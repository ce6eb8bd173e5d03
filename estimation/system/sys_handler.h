#pragma once
// The estimation handler of a System: made for one estimation (or one view
// that evaluates the equations) and destroyed afterwards. Its set-up
// compiles the equations, lists the coefficients, analyses the derivatives
// and builds the samples; the estimation reads the option words, sets the
// iteration limits, writes the header and hands over to the engine of the
// method, then stores the estimates and statistics in the System.
//
// Stacked layout: M equations, K coefficients, T observations of the system
// sample; a stacked vector holds equation k at positions k*T .. k*T + T - 1,
// 0 where the equation does not use the observation.

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "estimation/handlers/eq_handler.h"
#include "estimation/system/sys_variance_spec.h"

namespace tamrix {

class DblMatrix;
class FormulaMatrix;
class MVArchVarSpec;
class MathSymbolTable;
class Matrix;
class RPNEquationList;
class RPNequation;
class SymmMatrix;
class System;
class Table;
class TriangularMatrix;
class Vector;
class sample;
class series_list;
class vstring;

class SysHandler;
struct ArchLikelihoodOutputs;
struct ArchWork;
struct MakeResidOptions;
class viewObject;

// The loops over observations look for a user's break once in this many.
inline constexpr int32_t kBreakEvery = 102;

// The engines of the methods, installed by the estimators: family 0 the
// least-squares methods and GMM, 1 FIML, 2 ARCH. Each runs the iterations
// on a prepared handler; false with the error pending. Without one the
// method is error 400.
using SystemEngine = bool (*)(SysHandler& handler);
SystemEngine installSystemEngine(int32_t family, SystemEngine engine);
// Installs the least-squares and GMM engine as family 0.
void installLeastSquaresEngine();
// Installs the FIML engine as family 1 and the multivariate ARCH engine as
// family 2.
void installFimlEngine();
void installArchEngine();
// ln det J of the evaluated system Jacobian when the determinant is a
// number above 0, else NA.
double logJacobianDeterminant(const RPNEquationList& list);


// The number of parts the GLS moments split T observations into on a pool
// of `threads`: at least 500 observations a part, one part per thread at most.
int32_t glsMomentPartCount(int32_t observations, int32_t threads);

// The long-run variance code's kernel for a System's kernel setting (0
// Bartlett, 1 quadratic spectral).
int32_t hacKernelOfSystem(int32_t systemKernel);
// floor(4 (T / 100)^(2/9)), the truncation lag of the Newey-West rule.
int32_t neweyWestTruncationLag(int32_t observations);
// The weight of a lag under the System's kernel and bandwidth.
double systemKernelWeight(int32_t systemKernel, double bandwidth, int32_t lag);

// One equation of the estimation: its parts, the compiled fitted side and
// dependent side, its coefficients (indexes into the handler's list), its
// AR terms and its samples.
struct SysEquation {
  std::string text;
  std::string left;
  std::string right;
  std::string label;
  std::unique_ptr<RPNequation> fittedForm;
  std::unique_ptr<RPNequation> dependentForm;
  bool hasDependent = true;
  std::vector<int32_t> coefficients;
  // AR error terms: the lags and, for each, the coefficient text given after
  // "=" and its index into the handler's list.
  std::vector<int32_t> arLags;
  std::vector<std::string> arCoefficientTexts;
  std::vector<int32_t> arCoefficients;
  // The observations the equation is estimated over.
  std::unique_ptr<sample> estimationSample;
  // With AR terms, the observations at which its structural residual is
  // computed: the estimation sample and the observations its AR lags reach.
  std::unique_ptr<sample> arOwnSample;
  // The words after "@" in its line, as the instruments actually used.
  std::string instrumentText;
  bool hasOwnInstruments = false;
  const sample& ownSample() const { return arOwnSample != nullptr ? *arOwnSample : *estimationSample; }
};

// A coefficient of the estimation: its name and where its value lives
// (element `index` of the coefficient vector).
struct SysCoefficient {
  std::string name;
  double* value = nullptr;
  Vector* vector = nullptr;
  int32_t index = 0;
};

class SysHandler : public BaseHandler {
 public:
  SysHandler(System& system, bool callerFlag);
  ~SysHandler() override;
  SysHandler(const SysHandler&) = delete;
  SysHandler& operator=(const SysHandler&) = delete;

  int32_t parameterCount() const override { return static_cast<int32_t>(coefficientList.size()); }
  void message(const std::string& text) override { statusMessage(text, true); }
  // A line of the results: with the host flag and a message host it goes
  // to the host, otherwise into the System's ten messages (more are dropped).
  void statusMessage(const std::string& text, bool hostFlag);

  void estimate();
  void releaseWork();
  [[nodiscard]] bool setUp();
  void readOptions();
  void setIterationLimits();
  void applyParamStatements();

  // Texts of the results' head.
  void writeHeader();
  void writeSettingsText();
  void writeIterationText(bool converged);
  std::string derivativeDescription() const;

  // Samples, fitted values, residuals and statistics.
  [[nodiscard]] bool buildSamples();
  void computeFitted(bool skip);
  void computeResiduals(bool skipFitted, bool ar);
  void updateResidualCovariance();
  void computeEquationStatistics();
  // The Gaussian log likelihood at the estimates, -(Tm/2)(1 + log 2pi) -
  // (T/2) log det(E'E/T), for the methods that are least squares in every
  // equation over one sample; NA for a system whose equations' samples
  // differ.
  double gaussianLogLikelihood() const;
  void residualsAt(std::vector<double>& out, int32_t position) const;
  // The same into out[0], out[stride], ... (M values).
  void residualsAtStrided(double* out, int32_t stride, int32_t position) const;
  void residualsByObservation(Matrix& out) const;
  std::string sampleTextOf() const;
  void storeCoefficients();

  // Residual series and tests (sys_residuals.cpp). Each equation's
  // residuals over the page's observations, NA where its estimation sample
  // does not reach.
  [[nodiscard]] bool residualColumns(std::vector<std::vector<double>>& out);
  // One residual series per equation: with a make record its base name and
  // the blank-separated names (missing ones from the base), otherwise new
  // unnamed series; standardised as the record asks at every observation
  // where no residual is NA. Null with the error pending.
  [[nodiscard]] std::unique_ptr<series_list> makeResidualGroup(const std::string* names,
                                                               const MakeResidOptions* options);
  // The residuals n x T (column-major, one column per included
  // observation), each column standardised as the record asks; `columns`
  // gets the number filled.
  [[nodiscard]] bool residualMatrix(std::vector<double>& out, int32_t& columns,
                                    const MakeResidOptions* options);
  // Appends one new series per equation to the group holding the residuals
  // or their squares.
  void fillResidualSeries(series_list& group, bool squared);
  // The residual tests; null with the error pending.
  viewObject* portmanteauTable(int32_t h, int32_t p, const std::string& name,
                               const MakeResidOptions& options);
  viewObject* crossCorrelationTable(int32_t p, int32_t ordering, const std::string& name, int32_t kindCode);
  viewObject* crossCorrelationGraph(int32_t p, int32_t kindCode);
  viewObject* normalityTable(const std::string& name, int32_t cholesky, int32_t correlation,
                             int32_t covariance, int32_t structural);
  // The standard estimation header's sample lines.
  std::vector<std::string> sampleLines() const;

  // Derivatives of the fitted values by the coefficients.
  void analyzeDerivatives();
  // Fills `out` (K rows, M*T columns; null: rawRegressors).
  void evaluateDerivatives(Matrix* out);
  // The AR quasi-differences of rawRegressors into arRegressors: for each
  // equation with AR terms X(t) - sum of rho_l X(t - g_l) for its own
  // coefficients, u(t - g_l) for its AR coefficients, over its estimation
  // sample. Needs the raw residuals (computeResiduals with the AR flag).
  void transformDerivativesForAR();
  // The gradient of the sum of squared residuals (-2 X'e) and X'X.
  [[nodiscard]] bool objectiveGradient(std::vector<double>& gradient, std::vector<double>* hessian);
  Table* gradientView();
  Table* derivativeView();

  // The least-squares iteration engine (sys_iteration.cpp): a double loop
  // of weighting passes and Gauss-Newton steps shared by LS, WLS, SUR,
  // TSLS, WTSLS, 3SLS and GMM.
  void prepareIteration();
  void iterate();
  void preliminaryIterations();
  void buildWeightMatrix();
  // One Gauss-Newton step; answers max |step| / max(|b|, 0.1).
  double coefficientStep(bool instrumentMoments);
  const Matrix* buildRegressors();
  void computeMoments(bool instrumentMoments);
  void glsMoments();
  void saveCoefficients();
  double coefficientChange(double previous) const;
  void remapCoefficientsAfterAR();
  bool coefficientsShared() const;
  void scaleSingleEquationCovariance();
  // The inverse of the factored crossMatrix into the System's covariance.
  void covarianceFromCross();

  // Instruments (sys_instruments.cpp).
  [[nodiscard]] bool buildInstrumentLists();
  [[nodiscard]] bool readInstrumentStatements();
  [[nodiscard]] bool parseStackedInstruments(const std::string& text);
  [[nodiscard]] bool buildEquationInstruments(int32_t i, std::unique_ptr<series_list>& out);
  void countInstruments();
  // Equation i's own block start in the stacked layout; entry M is L.
  std::vector<int32_t> instrumentOffsets() const;
  void dropCollinearInstruments(const std::vector<bool>& flags);
  void projectRegressors(const Matrix* matrix);
  void projectOnEquationInstruments(const Matrix& matrix);
  void projectOnStackedInstruments(const Matrix& matrix);
  void threeStageMoments();
  // Instrument a of equation i at page observation t.
  double instrumentValue(int32_t i, int32_t a, int32_t t) const;
  // Observations of equation i where an instrument is NA leave its sample.
  void narrowSamplesToInstruments(int32_t i);

  // GMM (sys_gmm.cpp).
  void computeMomentMatrix();
  void gmmMoments();
  void updateGmmWeights();
  void longRunMomentCovariance(int32_t power, bool lags, bool kernelWeights, std::vector<double>& out);
  void computeBandwidth(const std::vector<double>& moments);
  [[nodiscard]] bool prewhitenMoments();
  void identityWeightsCovariance();

  // FIML (sys_fiml.cpp): the concentrated Gaussian likelihood with the
  // Jacobian term, maximised by the shared optimizer.
  void estimateFiml();
  // AR terms are error 31; builds the Jacobian by the dependent variables
  // and, with analytic derivatives, its derivatives by the coefficients.
  [[nodiscard]] bool prepareFimlAnalytic();
  [[nodiscard]] bool prepareJacobianDerivatives();
  // -1.7976931348623157e308 where the likelihood cannot be evaluated.
  double fimlLogLikelihood();
  // Whether FIML can start from the present coefficients: each equation
  // has a dependent variable of its own (error 1606 naming the one two
  // share: the Jacobian of the residuals in the dependent variables is then
  // singular at every point), and the likelihood can be evaluated there
  // (error 1608 for the Jacobian, 15 for the residual covariance). False
  // with the error pending.
  [[nodiscard]] bool fimlStartIsValid();
  // The contributions of the observations at the present Sigma; their sum.
  double fimlContributions(std::vector<double>& out);
  // T ln det J when J is constant, else the sum over the observations; NA
  // as soon as one determinant is not above 0.
  double logJacobianSum();
  double logJacobianAt(int32_t t, double relativeStep, double minimumStep);
  // Central differences of the contributions (with one Richardson step
  // unless fast) into rawRegressors, K x T.
  [[nodiscard]] bool numericContributionDerivatives(double relativeStep, double minimumStep, bool fast);
  // vech(Sigma - e_t e_t') with the diagonal halved.
  void covarianceMomentAt(int32_t position, std::vector<double>& out) const;
  // T x K scores of the contributions (row-major); `numeric` tells the path.
  [[nodiscard]] bool fimlScores(std::vector<double>& scores, bool& numeric);
  [[nodiscard]] bool analyticFimlScores(std::vector<double>& scores);
  // [[T, g'], [g, C - D B^-1 D']]; nonzero when it cannot be had.
  int32_t fimlOuterProduct(SymmMatrix& out);
  int32_t fimlObservationCount() const;

  // Multivariate ARCH (sys_arch.cpp).
  void allocateArchWork();
  // S the sample covariance of the residuals, P the exponentially weighted
  // backcast with weight lambda (lambda = 1 gives S); the weighted mean of
  // the residuals when asked.
  void backcastCovariances(SymmMatrix& s, SymmMatrix& p, double lambda, std::vector<double>* mean);
  // Residuals, both covariances handed to the specification, the variance
  // parameters expanded.
  [[nodiscard]] bool prepareArchEvaluation();
  // The log likelihood over the sample; -1e100 for a covariance that is not
  // positive definite or t degrees of freedom not above 2.
  double archLogLikelihood(ArchLikelihoodOutputs* outputs);
  // The same through the one-observation evaluators.
  double archLogLikelihoodFast(std::vector<double>* out);
  // For the optimizer: NA on a break, non-finite values as the failure value.
  double archObjective();
  [[nodiscard]] bool archContributions(std::vector<double>& out);
  [[nodiscard]] bool archAnalyticVarianceScores(Matrix& scores, int32_t firstColumn);
  // The T x K scores into rawRegressors (K columns, T rows).
  [[nodiscard]] bool archScoreMatrix(bool fast, bool analytic);
  int32_t archGradientAndOpg(SymmMatrix& out);
  [[nodiscard]] bool archStartingValues();
  // Each equation's single-equation GARCH(1,1) fit of its residuals: n x 3
  // of the square roots of its constant, ARCH and GARCH coefficients, and
  // in extra the coefficients of the variance's exogenous series; false
  // when a fit fails (the specification's defaults apply then). With
  // pairwise, also a bivariate fit of every pair of equations: m x 3 packed
  // constant, ARCH and GARCH matrices, the pairs' estimates off the
  // diagonal (NA where a pair failed).
  [[nodiscard]] bool univariateGarchStarts(DblMatrix& out, DblMatrix& extra, DblMatrix* pairwise);
  // The bivariate fit of the residual series named first and second into
  // the off-diagonal element e of the three columns of pairwise.
  void pairwiseGarchStart(const std::string& first, const std::string& second, int32_t e, DblMatrix& pairwise);
  void estimateArch();
  // The residuals (T x n) and packed conditional covariances (T x m) at the
  // present coefficients.
  [[nodiscard]] bool archPath(std::vector<double>& residualPath, std::vector<double>& covariancePath);
  // The views' set-up: the specification checked, given the sample, and the
  // work state made.
  [[nodiscard]] bool prepareArchViews();
  // The residuals standardised by each observation's conditional covariance
  // (T x n, NA where it cannot be factored): kind 1 by the Cholesky factor,
  // 2 by the square root of the correlation, 3 of the covariance.
  [[nodiscard]] bool archStandardizedResiduals(int32_t kind, std::vector<double>& out);
  // The backcast presample covariance of the latest evaluation, packed.
  [[nodiscard]] bool archPresample(std::vector<double>& out) const;
  // The Bollerslev-Wooldridge sandwich into the coefficient covariance;
  // false when it could not be had (the covariance all NA when the
  // information was singular).
  [[nodiscard]] bool robustStandardErrors(bool fast);

  // Values of the coefficient objects.
  double coefficientValue(int32_t i) const { return *coefficientList[static_cast<size_t>(i)].value; }
  void setCoefficientValue(int32_t i, double x) { *coefficientList[static_cast<size_t>(i)].value = x; }

  int32_t equationCount() const { return static_cast<int32_t>(equations.size()); }
  int32_t observationCount() const { return static_cast<int32_t>(systemObservations.size()); }

  System& system;
  void* messageSink = nullptr;
  std::string coefName = "C";
  std::vector<SysEquation> equations;
  std::vector<SysCoefficient> coefficientList;
  std::unique_ptr<sample> systemSample;
  // The observations the equations are estimated over (the system sample
  // before the AR presample observations join it).
  int32_t includedObservations = 0;
  // The page observations of the system sample, in order.
  std::vector<int32_t> systemObservations;
  std::vector<double> fitted;
  std::vector<double> residuals;
  // The structural residuals before the AR transform (with AR terms only).
  std::vector<double> rawResiduals;
  std::vector<double> dependents;
  // The position in the system sample of each page observation (-1 outside).
  std::vector<int32_t> positionOf;
  // The coefficients of the equations without AR coefficients come first;
  // the AR coefficients follow them in the list.
  int32_t meanCoefficientCount = 0;
  std::unique_ptr<Matrix> rawRegressors;
  std::unique_ptr<Matrix> arRegressors;
  std::unique_ptr<MathSymbolTable> symbolTable;
  // ARCH: the variance specification built from the System's ARCH text and
  // options, and the number of its estimated parameters, which follow the
  // mean coefficients in the list as elements of the vector coefName.
  VarianceSpecPtr varianceSpec;
  int32_t varianceCoefficientCount = 0;
  std::unique_ptr<ArchWork> archWork;
  std::unique_ptr<FormulaMatrix> derivativeFormulas;
  // FIML: the equations as a list for their Jacobian by the dependent
  // variables, and that Jacobian's derivatives by the coefficients (M*M
  // rows, cell (i, j) at row i + j*M, K columns).
  std::unique_ptr<RPNEquationList> jacobianList;
  std::unique_ptr<FormulaMatrix> jacobianFormulas;
  int32_t jacobianConstant = 0;
  int32_t jacobianIncomplete = 1;
  std::vector<bool> equationLinearity;
  int32_t derivativesConstant = 0;
  int32_t derivativesIncomplete = 1;
  int32_t ownsPageState = 0;
  int32_t startFromCaller = 0;
  int32_t iterationMode = 0;
  int32_t linear = 1;
  int32_t hasAR = 0;
  int32_t usesInstruments = 0;
  int32_t hasParamStatement = 0;
  int32_t showOptions = 0;
  int32_t fixedIterations = 0;
  int32_t maximumLikelihood = 0;
  int32_t balanced = 1;
  int32_t fastDerivatives = 0;
  int32_t analyticDerivatives = 1;
  int32_t weightIteration = 0;
  int32_t coefIteration = 0;
  int32_t totalCoefIterations = 0;
  int32_t maxWeightIterations = 2;
  int32_t minWeightIterations = 2;
  int32_t maxCoefIterations = 0;
  int32_t exogenousInstruments = 1;
  // Engine state: W (weightOrder square, by columns), X'WX (packed lower,
  // crossOrder) and X'We; after a step they hold the Cholesky factor and
  // the forward-substituted right-hand side.
  std::vector<double> weightMatrix;
  int32_t weightOrder = 0;
  std::vector<double> crossMatrix;
  std::vector<double> crossVector;
  int32_t crossOrder = 0;
  std::vector<double> step;
  std::vector<double> previousCoefficients;
  const Matrix* regressors = nullptr;
  std::unique_ptr<Matrix> projectedRegressors;
  // The parts the latest GLS moments ran in.
  int32_t glsPartsUsed = 0;
  // Instruments: the INST list, each equation's stacked members, each
  // equation's full list (stacked first) and its size.
  std::unique_ptr<series_list> commonInstruments;
  std::vector<std::unique_ptr<series_list>> stackedInstrumentLists;
  int32_t stackedInstrumentCount = 0;
  std::vector<std::unique_ptr<series_list>> instrumentLists;
  std::vector<int32_t> instrumentCounts;
  // GMM: moments (L rows by T, row-major by moment), their saved copy and
  // the prewhitening coefficients (L x L by rows).
  std::vector<double> momentMatrix;
  std::vector<double> savedMomentMatrix;
  std::vector<double> prewhiteningCoefficients;
  int32_t momentRows = 0;
  // The bandwidth of the latest long-run covariance; the System reports the
  // one that weighted the last completed pass.
  double weightBandwidth = 0.0;
  // The long-run moment covariance S (L x L, by rows) while GMM runs.
  std::vector<double> longRunCovariance;
  double convergence = 0.0001;
  int32_t maxIterations = 500;

 private:
  void buildEquationNames();
  [[nodiscard]] bool compileEquations();
  [[nodiscard]] bool buildCoefficientList();
  [[nodiscard]] bool readArchOptions();
  [[nodiscard]] bool appendVarianceCoefficients();
  [[nodiscard]] bool readArTerms(SysEquation& e, const vstring& bracket);
  void adjustOwnSample(SysEquation& e);
  void evaluateCell(Matrix& out, int32_t equation, int32_t coefficient);
  void numericCell(Matrix& out, int32_t equation, int32_t coefficient);
};

}  // namespace tamrix
