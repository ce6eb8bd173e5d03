#pragma once
// The structural VAR of an estimated VAR: A e = B u with e the reduced-form
// residuals and u structural innovations of identity covariance. The
// restrictions (pattern matrices, a long-run pattern, or text equations in
// @e and @u and long-run lines) make every cell of A and B a fixed number
// or an affine function of the free parameters, elements of the page's
// coefficient vectors; the likelihood is maximised over them with the
// shared optimizer's analytic score and information, and the results are
// kept by the VAR.

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "estimation/handlers/eq_handler.h"

namespace tamrix {

class VAR;
struct SVAROptionRecord;
class Vector;
class vstring;
class Table;

// The results of a structural VAR estimation.
class SVARresults {
 public:
  // status: 0 converged, 2 optimizer failure, 3 iteration limit reached,
  // 4 not estimated or stopped early.
  int32_t status = 4;
  int32_t restrictionType = 0;  // 0 none, 1 A/B patterns, 2 long-run pattern, 3 text, 4 long-run text
  int32_t aIsIdentity = 0;
  int32_t bIsIdentity = 0;
  int32_t bIsFixed = 0;
  int32_t iterations = 0;
  std::string aName, bName, lrName;
  std::string aText, bText, lrText;
  int32_t startKind = 0;  // 0 constant, 1 uniform, 2 normal, 3 current values
  double startConstant = 0.1;
  int32_t maxIterations = 0;
  double convergence = 0.0;
  int32_t normalizeSign = 1;
  int32_t trace = 0;
  std::string parameterNames;
  std::vector<double> parameterValues;
  int32_t k = 0;
  std::vector<double> estimatedA, estimatedB;  // k x k, column-major
  std::vector<double> parameterCovariance;     // n x n
  std::vector<double> abCovariance;            // 2k^2 square, of (vec A, vec B)
  std::vector<double> factor;                  // A^-1 B
  std::vector<double> factorDerivative;        // k^2 x 2k^2: d vec(B^-1 A) / d (vec A, vec B)
  double logLikelihood = 0.0;
  int32_t overidDf = 0;
  double overidLR = 0.0;

  // New results: status 4, the iteration settings from the global estimation defaults.
  SVARresults();
  bool hasEstimates() const { return status != 4 && !factor.empty(); }
  // The factor, the log likelihood and the over-identification test from Sigma (k x k) and T.
  void computeFitStatistics(const std::vector<double>& sigma, int32_t T);
};

// Cells of A, B or LR: unset, a fixed number, or constant + sum_p c_p theta_p.
struct AffineCell {
  bool set = false;
  double constant = 0.0;
  std::vector<double> coef;  // one per parameter, short when the later ones are 0
  bool isFixed() const;
  double at(const std::vector<double>& theta) const;
};

// The structural VAR estimation of an estimated VAR.
class SVARhandler : public BaseHandler {
 public:
  SVARhandler(VAR& var, SVARresults& results);
  ~SVARhandler() override;

  // Options, then the restrictions; false (with an error, or quietly when
  // there is nothing to do) when nothing should be estimated.
  [[nodiscard]] bool prepare(std::span<const vstring> options);
  [[nodiscard]] bool setupRestrictions();
  // Checks, starting values, the optimizer and the stored results.
  [[nodiscard]] bool estimate();

  // The objective log(det(M)^2) - trace(M Sigma M') at `coefficients`;
  // -DBL_MAX on any failure.
  double logLikelihood();
  // Score (n) and information (n x n) at `coefficients`; false when B is
  // singular.
  [[nodiscard]] bool scoreAndInformation(std::vector<double>& score, std::vector<double>& information);

  // The option sheet's record from the settings (with the help text for
  // the endogenous list), and the settings back from it.
  void writeDialogRecord(SVAROptionRecord& record, const std::string& endogenousText) const;
  void readDialogRecord(const SVAROptionRecord& record);

  VAR& varObject;
  SVARresults& results;
  int32_t k = 0;
  std::vector<AffineCell> cellsA, cellsB, cellsLR;
  std::vector<std::string> parameterNamesList;
  int32_t nextParameterNumber = 0;
  int32_t aIsPattern = 0;
  int32_t bIsPattern = 0;
  int32_t noStop = 0;
  int32_t traceInterval = 0;
  std::vector<double> residualCovariance;  // k x k
  std::vector<double> parameterJacobian;   // 2k^2 x n

 private:
  [[nodiscard]] bool parseOptions(std::span<const vstring> options, bool& prompt);
  [[nodiscard]] bool readPatternMatrix(const std::string& name, std::vector<AffineCell>& cells);
  [[nodiscard]] bool parseRestrictionText();
  [[nodiscard]] bool parseShortRunEquation(const std::string& line, int32_t s, void* table);
  [[nodiscard]] bool parseLongRunLine(const std::string& line);
  [[nodiscard]] bool bFromLongRunPattern();
  void fillLongRunParameters();
  int32_t parameterIndex(const std::string& name, bool create);
  int32_t newParameter();
  [[nodiscard]] bool checkFixedMatrices(bool& proceed);
  [[nodiscard]] bool collectParameters();
  [[nodiscard]] bool setStartingValues();
  [[nodiscard]] bool checkStartingValues();
  [[nodiscard]] bool storeResults();
  void evaluate(std::vector<double>& a, std::vector<double>& b) const;
  void normalizeSigns(std::vector<double>& a, std::vector<double>& b) const;
  // Each parameter's sign after normalizeSigns took A and B from rawA and
  // rawB to a and b: -1 where every cell it enters (of A, B or the long-run
  // matrix) was negated, 1 otherwise (a parameter whose cells the
  // normalisation treats differently keeps its sign).
  std::vector<double> signsOfNormalization(const std::vector<double>& rawA, const std::vector<double>& a,
                                           const std::vector<double>& rawB, const std::vector<double>& b) const;
  [[nodiscard]] bool parameterElement(int32_t p, double*& at) const;
};

// SVAR (procedure 223): estimates and keeps the structural results; the
// old results stay when it fails. True when new results were kept.
bool runSvarProcedure(VAR& var, std::span<const vstring> options);
// SVAROUT (view 25): the table of the structural estimates.
Table* svarOutputTable(const VAR& var);

}  // namespace tamrix
