#pragma once
// The VAR object: a vector autoregression held in a page. It keeps the
// specification as the four texts the estimate command stores (endogenous
// variables, lag pairs, exogenous variables, sample) with the kind, rank and
// trend case, and once estimated the coefficients of every equation, their
// standard errors, the equations' sums and the residual covariance.
//
// Coefficient layout: one column per equation in endogenous order, one row
// per regressor; the lag regressors come variable-major (row v*L + q for
// variable v and position q of the expanded lag list), then the exogenous
// variables in list order.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "objects/nobject.h"
#include "runtime/error_codes.h"
#include "runtime/missing_value.h"
#include "runtime/type_codes.h"

namespace tamrix {

class diskBuffer;
class var_list;
class series_list;
class workIOFile;
struct ObjRef;
class sample;
class Table;
class TextObject;
class ImpRsp;
class SVARresults;
class DblMatrix;
struct LeastSquaresFit;
namespace varnum {
struct Dense;
}

// Errors of VARs.
inline constexpr int32_t kVarLagError = errorcode::kIllegalLagSpecification;
inline constexpr int32_t kVarIncompleteError = errorcode::kIncompleteEquation;
inline constexpr int32_t kVarNoEndogenousError = 78;
inline constexpr int32_t kVarRankError = errorcode::kCointegratingCount;
inline constexpr int32_t kVarNotEstimatedError = errorcode::kNotEstimated;
inline constexpr int32_t kVarNoLagsInProgramError = 1053;
inline constexpr int32_t kVarTooManyEndogenousError = 1114;
inline constexpr int32_t kVarMaxEndogenous = 30;

// The expanded lags of a lag-pair text ("1 2 4 4" gives 1, 2, 4); empty for
// a text whose first token is "0". False with error 28 for a pair without
// its second number, a last lag below its first, a first lag not above the
// previous pair's last, or a token that is no whole number.
[[nodiscard]] bool parseLagPairs(const std::string& text, std::vector<int32_t>& lags);
// "No lags", or the pairs as "1 to 2, 4 to 6".
std::string describeLagPairs(const std::string& text);

class VAR;
struct VARSpecRecord;
struct JohansenData;
struct JohansenSolution;

// A VEC's settings of the cointegration step and what the step gave: the
// iteration limits of the restricted estimation (0 takes the global
// estimation defaults) and, once estimated, whether the switching
// iterations converged, whether the restrictions identify beta, the
// iterations, the LR test of the restrictions (degrees of freedom below 1:
// not binding, statistic NA) and the VEC's log likelihood.
struct JohansenSpec {
  int32_t maxIterations = 0;
  double tolerance = 0.0;
  int32_t converged = 0;
  int32_t identified = 0;
  int32_t iterations = 0;
  int32_t lrDf = -1;
  double lrStatistic = NA;
  double logLikelihood = NA;
};

// The deterministic terms of a VEC by trend code (0 C, 1 D, 2 E, 3 A, 4 B):
// the term restricted to the relations (a row of beta; empty for none),
// the terms of the short-run equations, and the expression of every row of
// the stored relations (the lagged levels, the restricted term, then the
// relations' own deterministic terms).
std::string vecRestrictedTerm(int32_t code);
std::vector<std::string> vecUnrestrictedTerms(int32_t code);
std::vector<std::string> vecRelationTerms(const std::vector<std::string>& names, int32_t code);

// The transient estimation context of one VAR: its variables as lists, the
// sample adjusted for the lags and missing values, and the data of the
// dependents and regressors over that sample.
class VARWork {
 public:
  // Builds the endogenous and exogenous lists and checks the lag pairs;
  // errors 78, 1114 and 28 leave the context unusable (`ok()` false).
  explicit VARWork(VAR& var);
  ~VARWork();
  VARWork(const VARWork&) = delete;
  VARWork& operator=(const VARWork&) = delete;

  // The regressors and the sample; flag 1 rewrites the VAR's endogenous
  // text from the parsed list. Errors 37 (no coefficients) and 92 (rank).
  [[nodiscard]] bool prepare(int32_t flag);
  bool ok() const { return ok_; }
  // The first step of a VEC: Johansen's estimates of beta and alpha of rank
  // r on the differences, the lagged levels and the short-run regressors
  // over the adjusted sample, stored in the VAR; then the error-correction
  // terms join the short-run regressors.
  [[nodiscard]] bool runCointegrationStep(var_list& differences, var_list& levels, var_list& shortRun);
  // The cointegration test's eigen-solution for the VAR's variables, lags
  // (of the differences), exogenous list and trend case, over the sample
  // adjusted for them.
  [[nodiscard]] bool solveForTest(JohansenSolution& out);
  // The lag order criteria up to `VAR::laglenMax` (LogL, LR, FPE, AIC, SC,
  // HQ by column, one row per order and a last row of the selected orders),
  // column-major with `rows` rows.
  [[nodiscard]] bool lagOrderCriteria(std::vector<double>& criteria, int32_t& rows);
  // Restricts the VAR's sample to the observations where every member of
  // `all` exists at its lags; fills `observations` and `sampleLines`.
  [[nodiscard]] bool adjustSample(var_list& all);
  // The residuals (T x n) and regressors (T x k) over the prepared sample
  // with the stored coefficients, column-major.
  [[nodiscard]] bool residualMatrices(std::vector<double>& u, std::vector<double>& x) const;

  VAR& var;
  std::unique_ptr<var_list> dependents;
  std::unique_ptr<var_list> exogenous;
  std::unique_ptr<var_list> regressors;
  std::unique_ptr<sample> smpl;
  int32_t regressorCount = 0;  // k
  int32_t eqCount = 0;         // n
  // The page observations of the adjusted sample, in order.
  std::vector<int32_t> observations;
  std::vector<std::string> regressorNames;
  std::vector<std::string> dependentNames;
  std::vector<std::string> sampleLines;

 private:
  // With estimateRelations false the stored relations make the terms.
  [[nodiscard]] bool prepareErrorCorrection(bool estimateRelations);
  [[nodiscard]] bool gatherJohansenData(var_list& differences, var_list& levels, var_list& shortRun,
                                        JohansenData& d);
  JohansenSolution* testSolution_ = nullptr;
  bool ok_ = false;
};

// The inverse-roots graph of the stability check is built by the graph
// subsystem, which installs this builder (roots as real and imaginary parts,
// by decreasing modulus); until then the graph form is error 400.
using VarRootsGraphBuilder = viewObject* (*)(std::span<const double> re, std::span<const double> im);
VarRootsGraphBuilder installVarRootsGraphBuilder(VarRootsGraphBuilder builder);

// The residual cross-correlogram graph: for every pair of variables (a, b)
// the correlations of b with a lagged 1..lags, at
// correlations[b * (n * (lags + 1)) + L * n + a], with bounds of two
// asymptotic standard errors, 1/sqrt(observations) each.
struct VarCorrelogramGraphRequest {
  std::vector<std::string> names;
  int32_t lags = 0;
  int32_t observations = 0;
  std::vector<double> correlations;
};
using VarCorrelogramGraphBuilder = viewObject* (*)(const VarCorrelogramGraphRequest& request);
VarCorrelogramGraphBuilder installVarCorrelogramGraphBuilder(VarCorrelogramGraphBuilder builder);
// The builder installed, null before the graph subsystem has started; a
// System's residual correlogram draws through it too.
VarCorrelogramGraphBuilder installedVarCorrelogramGraphBuilder();

// The residual graphs of several equations: each equation's residuals over
// the page observations (NA outside the estimation sample) with a zero line
// and lines at plus and minus its standard error.
struct ResidualGraphsRequest {
  std::vector<std::string> names;
  std::vector<std::vector<double>> residuals;
  std::vector<double> standardErrors;
};
using ResidualGraphsBuilder = viewObject* (*)(const ResidualGraphsRequest& request);
ResidualGraphsBuilder installResidualGraphsBuilder(ResidualGraphsBuilder builder);
// The builder installed (null before start-up); a System's residual graph uses it.
ResidualGraphsBuilder installedResidualGraphsBuilder();

class VAR : public nobject {
 public:
  VAR();
  ~VAR() override;
  VAR(const VAR&) = delete;
  VAR& operator=(const VAR&) = delete;

  int32_t typeCode() const override { return typecode::kVar; }
  bool hasViews() const override { return true; }
  nobject* copy(const vstring& name) const override;
  void evaluateDataMember(MemberValue& result, const vstring& word, const vstring& arguments,
                          int32_t code) override;
  viewObject* runProc(int32_t code, std::span<const vstring> options, const vstring& arguments) override;
  viewObject* runView(int32_t code, int32_t flags) override;
  // The workfile record, type 36 (var_records.cpp).
  void write(workIOFile& file, ObjRef& ref) override;
  static object* constructFromRecord(diskBuffer& buffer, int32_t variant);

  // The estimate procedure of LS/EST (kind 0) and EC (kind 1): parses the
  // lag pairs, the endogenous and exogenous texts, stores them and
  // estimates; on failure the former state comes back with the error kept.
  // True on success.
  bool estimate(int32_t kind, const std::string& arguments, std::span<const vstring> options);
  // The "VAR Specification" sheet: 1 when the specification was taken, 0
  // on cancel; entries that fail the VEC checks are shown and the sheet
  // opens again with them.
  int32_t specificationDialog();
  // The estimate procedure's sheet path: the kind and the lists typed go in
  // first (an empty endogenous text, or no exogenous one, keeps the VAR's;
  // an empty exogenous one is none); false after a cancel or failure, with
  // the VAR as it was.
  bool estimateWithSheet(int32_t kind, const std::string& endog, const std::optional<std::string>& exog);
  // The record from the specification, and back (1, or 0 with the error).
  int32_t writeSpecificationRecord(VARSpecRecord& record) const;
  int32_t readSpecificationRecord(VARSpecRecord& record);
  // Stores the specification in one step; an empty sample text takes the
  // page's current sample.
  void setSpecification(int32_t kind, const std::string& endog, const std::string& lags,
                        const std::string& exog, const std::string& sampleText, int32_t trend, int32_t rank);
  // Least squares equation by equation over the context's sample; false
  // with the error pending and the VAR unestimated.
  [[nodiscard]] bool estimateNow();
  // A restricted VEC's short run given its adjustments: the least squares
  // of the differences y less the adjustments times the error-correction
  // terms (x's first rank columns) on x's other columns.
  [[nodiscard]] bool fitGivenAdjustments(const DblMatrix& x, const DblMatrix& y, LeastSquaresFit& out) const;
  void clearEstimates();
  void deleteWork() { work.reset(); }
  // Moves the kind, texts, rank, trend case, estimates and settings into
  // `other`; this VAR keeps its texts and loses its estimates.
  void moveStateTo(VAR& other);
  [[nodiscard]] bool expandLagPairs(std::vector<int32_t>& lags) const { return parseLagPairs(lagText, lags); }

  // Texts.
  std::string commandWord() const { return kind == 1 ? "EC" : "LS"; }
  std::string commandOptions() const;
  std::string commandArguments() const;
  std::string commandLine() const;
  // The estimated equations with their coefficients substituted, one per
  // line; empty without estimates.
  std::string substitutedText() const;
  // The residuals of the equations into series named by the argument text
  // (RESID01.. otherwise), collected in a group named by NAME= when given.
  viewObject* makeResiduals(const std::string& arguments, std::span<const vstring> options);
  // The residuals of each equation over the page observations (NA outside
  // the estimation sample), as RESIDS shows and MAKERESIDS stores them.
  [[nodiscard]] bool residualColumns(std::vector<std::vector<double>>& out);
  // View 3: the residual graphs with their standard-error bands.
  viewObject* residualGraph();
  // MAKECOINT: a VEC's error-correction terms (beta' y(-1) with the
  // relations' deterministic terms) over its estimation sample as new
  // series COINTEQ01.., collected in a group named by NAME= or the first
  // option word when given.
  viewObject* makeCoint(std::span<const vstring> options);
  // The estimation output table (view 1).
  Table* estimationTable() const;
  // A VEC's block of the output: its cointegrating equations, then the
  // error-correction equations, from row R on (R moves past them).
  void vecOutputBlock(Table& table, int32_t& R) const;
  // The residual covariance (view 2) and the representations text (view 0).
  Table* residualCovarianceTable(bool correlation) const;
  TextObject* representationsView() const;

  // The stability check (view 17, ARROOTS): the table of the companion
  // matrix's eigenvalues, or with G the graph; SAVE= or NAME= keeps the
  // roots as a matrix (real part, imaginary part; decreasing modulus).
  viewObject* arRootsView(std::span<const vstring> options, bool graph);
  // The companion matrix of the levels form, column-major; order 0 without lags.
  [[nodiscard]] bool companionMatrix(std::vector<double>& f, int32_t& order) const;
  // A VEC's companion matrix of its levels form (alpha beta' and the lagged
  // differences' coefficients).
  [[nodiscard]] bool vecCompanionMatrix(std::vector<double>& f, int32_t& order,
                                        const std::vector<int32_t>& lags) const;
  // Its eigenvalues by decreasing modulus; error 122 when they cannot be found.
  [[nodiscard]] bool arRoots(std::vector<double>& re, std::vector<double>& im) const;

  // LAGLEN (view 15): the lag order selection table; a bare number sets the
  // maximum lag, VSAVE= and MSAVE= keep the selected orders and the criteria.
  viewObject* laglenView(std::span<const vstring> options);
  // TESTLAGS (view 40) and TESTEXOG (view 29): Wald tests of lag exclusion
  // and of Granger causality; NAME= or SAVE= keeps the statistics.
  viewObject* waldTestView(bool exogeneity, std::span<const vstring> options);
  // The Wald statistics of those views: lag exclusion L x (n + 1) (column n
  // joint), Granger (n + 1) x n (row n all other variables); column-major.
  [[nodiscard]] bool waldStatistics(bool exogeneity, std::vector<double>& out, int32_t& rows,
                                    int32_t& columns) const;

  // QSTATS (view 18, test 18) and ARLM (view 21, test 21): the portmanteau
  // and LM autocorrelation tests; a bare number sets the lags, SAVE= or
  // NAME= keeps the statistics.
  viewObject* residualTestView(int32_t test, std::span<const vstring> options);

  // CORREL (view 20): the residual cross-correlations as a table by lag
  // (BYLAG) or by variable (BYVAR, BYSER), else the graph; a bare number
  // sets the lags, SAVE= or NAME= keeps the correlations.
  viewObject* correlView(std::span<const vstring> options);
  // JBERA (view 19): the normality tests under the factor of F= (CHOL, COV,
  // COR, SVAR); SAVE= or NAME= keeps the statistics.
  viewObject* normalityView(std::span<const vstring> options);
  // WHITE (views 24 and 26): White's tests, with cross terms for C or CROSS.
  viewObject* whiteView(std::span<const vstring> options, bool cross);
  // The normality dialog's four flags (Cholesky, correlation, covariance,
  // structural) for a factor code and back.
  static void normalityFactorToDialog(int32_t factor, int32_t flags[4]);
  static int32_t normalityFactorFromDialog(const int32_t flags[4]);

  // Impulse-response numerics, in the variable order `ord` (positions of
  // the VAR's variables, first the one that comes first).
  // The lag blocks A_1 .. A_p of the levels form (a VEC's from its levels
  // representation; zero blocks where the lag list skips a lag).
  [[nodiscard]] bool orderedLagBlocks(const std::vector<int32_t>& ord, std::vector<varnum::Dense>& blocks) const;
  // Phi_0 .. Phi_(H-1) stacked, and the derivatives of their vecs with
  // respect to vec([A_1 .. A_p]).
  [[nodiscard]] bool maCoefficients(const std::vector<int32_t>& ord, varnum::Dense& phi, int32_t H) const;
  [[nodiscard]] bool maDerivatives(int32_t H, const std::vector<int32_t>& ord, varnum::Dense& phi,
                                   varnum::Dense& g) const;
  // T times the asymptotic covariance of the lag coefficients, W (x) Sigma,
  // over all lags 1 .. p (expand) or the present ones only.
  [[nodiscard]] bool lagCoefCovariance(varnum::Dense& out, const std::vector<int32_t>& ord, int32_t impulseKind,
                                       bool expand = true) const;
  // The asymptotic covariance of vech(Sigma) in that order.
  [[nodiscard]] bool residCovCovariance(const std::vector<int32_t>& ord, varnum::Dense& out) const;
  // I - (A_1 + ... + A_p), or its inverse (the long-run responses to unit shocks).
  [[nodiscard]] bool longRunMultiplier(varnum::Dense& out, bool invert) const;
  // (SSR_e / (T - k)) (X'X)^-1 of equation e (0-based), k x k column-major.
  [[nodiscard]] bool equationCoefCovariance(int32_t e, std::vector<double>& out) const;
  // IMPULSE (view 4) and DECOMP (view 6): the table of the responses or
  // decompositions; the settings are kept when the run succeeds.
  viewObject* impulseView(std::span<const vstring> options, const std::string& arguments, int32_t view);
  // The estimated effort of the impulse view with the kept settings.
  int32_t impulseCost() const;
  // @LRRSP (se false) and @LRRSPSE: the long-run responses to the last
  // impulse factor and their delta-method standard errors, n x n.
  [[nodiscard]] bool longRunResponses(bool se, std::vector<double>& out) const;
  // The factor of the kept impulse settings (defaults before any run).
  [[nodiscard]] bool impulseFactor(std::vector<double>& out) const;

  // APPEND and CLEARTEXT: the first option names the SVAR or COINT text
  // (error 998 otherwise); CLEARTEXT(COINT) also switches the restrictions off.
  viewObject* appendText(const std::string& text, std::span<const vstring> options);
  viewObject* clearText(std::span<const vstring> options);
  // The representations view's text, and the System specification of
  // MAKESYSTEM with numbered coefficients (terms by lag with byLag).
  std::string representationsText() const;
  std::string systemText(bool byLag) const;
  std::vector<std::string> regNamesByLag() const;
  // MAKESYSTEM: N= names the System, BYLAG orders the terms by lag.
  viewObject* makeSystem(std::span<const vstring> options, bool byLag);
  // A model of an estimated VAR links to it by name; its equations are the
  // substituted ones (unestimated: error 635 naming the VAR).
  bool canMakeModel() const override;
  nobject* specificationTextObject() const override;
  // MAKEMODEL: the name from the first option or the first word of the
  // arguments.
  viewObject* makeVarModel(std::span<const vstring> options, const vstring& arguments);
  // The group of the endogenous variables (error 636 when there are none),
  // its spreadsheet (ENDOG, view 5), its multiple line graph (ENDOG(G),
  // view 8) and the group placed under a name (MAKEENDOG).
  std::unique_ptr<series_list> endogenousGroup() const;
  viewObject* endogenousSheet() const;
  viewObject* endogenousGraph() const;
  viewObject* makeEndogenousGroup(const vstring& name) const;

  // Equation statistics by their summary keys for equation e (0-based);
  // NA where the statistic does not exist.
  double equationStatistic(int32_t key, int32_t e) const;
  // The system statistics: determinant of the residual covariance (dof
  // adjusted or not), log likelihood, AIC, SC, HQ.
  double systemStatistic(int32_t key) const;
  double coef(int32_t row, int32_t eq) const { return coefs[static_cast<size_t>(eq) * coefsPerEq + row]; }
  double stdError(int32_t row, int32_t eq) const {
    return stdErrors[static_cast<size_t>(eq) * coefsPerEq + row];
  }

  // Specification.
  int32_t kind = 0;
  std::string endogText;
  std::string exogText = "C";
  std::string sampleText;
  std::string lagText = "1 2";
  int32_t rank = 1;
  int32_t trendCase = 0;
  // Estimates.
  bool isEstimated = false;
  std::unique_ptr<VARWork> work;
  std::vector<double> coefs;      // k x n, column-major by equation
  std::vector<double> stdErrors;  // k x n
  std::vector<double> eqSums;     // 3 x n: sum y, sum y^2, SSR
  std::vector<double> residCov;   // n x n, divisor T - k
  std::vector<double> xxInverse;  // k x k
  std::vector<std::string> depNames;
  std::vector<std::string> regNames;
  int32_t coefsPerEq = 0;  // k
  int32_t eqCount = 0;     // n
  int32_t obsCount = 0;    // T
  int64_t estimatedAt = 0;
  std::vector<std::string> sampleLines;
  int32_t lagCount = 0;
  int32_t maxLag = 0;
  // A VEC's cointegrating vectors (k rows of beta, then one row per
  // deterministic term of the relations; r columns, column-major) and its
  // adjustment coefficients alpha (n x r).
  std::vector<double> cointVectors;
  std::vector<double> adjustment;
  // Their standard errors; the normalised and deterministic rows get 0.
  std::vector<double> cointStdErrors;
  std::vector<double> adjustmentStdErrors;
  int32_t cointRows = 0;
  // Whether a VEC applies the COINT text (the RESTRICT option).
  bool restrictCoint = false;
  JohansenSpec johansen;
  // View settings kept between runs.
  int32_t laglenMax = 0;
  int32_t qstatsLags = 12;
  int32_t lmLags = 12;
  int32_t correlLags = 12;
  int32_t correlMode = 2;       // 0 table by lag, 1 table by variable, 2 graph
  int32_t normalityFactor = 0;  // 0 Cholesky, 1 covariance, 2 correlation, 3 structural
  std::unique_ptr<ImpRsp> impulse;
  std::unique_ptr<SVARresults> svarResults;
  std::unique_ptr<TextObject> cointText;
  std::unique_ptr<TextObject> svarText;
};

// The name in parentheses when it is an expression (an operator at level 0
// past its first character), else unchanged.
std::string parenthesizeIfCompound(const std::string& name);
// The guide to the notation of cointegration restrictions for the variables.
std::string cointRestrictionGuide(bool restrictionsOn, const std::vector<std::string>& names);

// Installs the VAR declaration, VAREST and the VAR's record reader.
void registerVarCommands();

}  // namespace tamrix
