#pragma once
// The conditional covariance model of a System estimated by multivariate
// ARCH. Two forms derive from this base: constant conditional correlations
// (ccc_var_spec.h) and diagonal VECH, which with its BEKK flag is diagonal
// BEKK (diag_vech_var_spec.h). The model is built from the specification
// text (arch_spec_text.h) and asked through its virtual operations for
// everything the likelihood, the derivatives, the robust standard errors and
// the output need.
//
// Two coefficient vectors meet here: the free parameters that an estimator
// moves, and the full coefficient vector that the recursion reads. Every
// consumer goes from one to the other through expandParameters and back
// through contractGradient.
//
// The numeric operations return at once, doing nothing, while the calling
// thread has an error pending; validation runs every check, so the error
// left is that of the last failing one.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "estimation/system/arch/arch_coefficient_row.h"
#include "matrix/views/symm_matrix.h"
#include "runtime/error_codes.h"
#include "runtime/text/vstring.h"

namespace tamrix {

class BitVector;
class CccObsEvaluator;
class DblMatrix;
class DblVector;
class MatrixArray3;
class VechObsEvaluator;
class sample;

// Kinds of the variance terms of an ARCH system (not the variance variants
// of a single-equation ARCH, kArchVariant...).
inline constexpr int32_t kArchTermConstant = 0;
inline constexpr int32_t kArchTermArch = 1;
inline constexpr int32_t kArchTermTarch = 2;
inline constexpr int32_t kArchTermGarch = 3;
inline constexpr int32_t kArchTermExog = 4;
// coefficientMatrix's kind of the CCC correlation matrix.
inline constexpr int32_t kArchTermCorrelation = 6;

// Errors of the variance specifications.
inline constexpr int32_t kArchNoArchOrGarchTerm = 1406;
inline constexpr int32_t kArchTargetMixedTypes = 1412;
inline constexpr int32_t kArchTargetNeedsGarch = 1414;
inline constexpr int32_t kArchNeedsConstant = 1417;
inline constexpr int32_t kArchTargetWithExog = 1418;
inline constexpr int32_t kArchBadBackcast = 1421;
inline constexpr int32_t kArchBadRank = 1424;
inline constexpr int32_t kArchTargetNeedsConstant = 1426;
inline constexpr int32_t kArchOrderTooHigh = 1430;
inline constexpr int32_t kArchBadOrder = 1432;
inline constexpr int32_t kArchBekkTarget = 1433;
inline constexpr int32_t kArchNotAMember = 1438;
inline constexpr int32_t kArchInternalError = errorcode::kInternal;

// The base of the conditional covariance models of a System's multivariate
// ARCH.
class MVArchVarSpec {
 public:
  MVArchVarSpec();
  virtual ~MVArchVarSpec();
  MVArchVarSpec(const MVArchVarSpec&) = delete;
  MVArchVarSpec& operator=(const MVArchVarSpec&) = delete;

  // Reads one blank-delimited token of the specification text (or an
  // option word) into the term set.
  virtual void parseTerm(const vstring& token) = 0;
  virtual void validateSpecification() = 0;
  // Fills the free parameters with starting values. preliminary: n x 3 of
  // each equation's univariate constant, first ARCH and first GARCH
  // coefficient, or null; exogStart: n rows of starting exogenous
  // coefficients (individual, then common), or null for zeros; pairwise:
  // m x 3 packed matrices of the constant, first ARCH and first GARCH
  // coefficients whose off-diagonal elements come from bivariate fits of
  // each pair of equations (NA where a pair gave none), or null. Only the
  // matrix terms of the diagonal forms read pairwise.
  virtual void startingValues(DblVector& out, const DblMatrix* preliminary, const DblMatrix* exogStart,
                              const DblMatrix* pairwise) = 0;
  // Whether startingValues reads pairwise starts.
  [[nodiscard]] virtual bool takesPairwiseStarts() const { return false; }
  [[nodiscard]] virtual double backcastParameter() const = 0;
  // Copies the two stores at order n: the sample covariance of the
  // residuals and the presample covariance.
  virtual void setCovariances(SymmMatrix residual, SymmMatrix presample);
  virtual void setEquationCount(int32_t n) { equationCount = n; }
  // Sizes the evaluator's lag buffers: variance, residual (ARCH) and
  // asymmetric (TARCH) buffers.
  virtual void allocateLagBuffers(DblMatrix& variance, DblMatrix& residual, DblMatrix& asymmetric) = 0;
  // initPresample on slice s of each array, with column s of presamples as
  // its presample, without resizing.
  virtual void initPresampleDerivatives(MatrixArray3& variance, MatrixArray3& residual,
                                        MatrixArray3& asymmetric, const DblMatrix& presamples) = 0;
  virtual void initPresample(DblMatrix& variance, DblMatrix& residual, DblMatrix& asymmetric,
                             const SymmMatrix& presample, bool resize) = 0;
  virtual void resizeCovariance(int32_t order);
  // As setCovariances, resizing a store only when its order differs.
  virtual void setCovariancePair(const SymmMatrix& residual, const SymmMatrix& presample);
  virtual void countCoefficients() = 0;
  [[nodiscard]] virtual bool isStudentT() const = 0;
  [[nodiscard]] virtual int32_t freeParameterCount() const = 0;
  [[nodiscard]] virtual int32_t fullCoefficientCount() const = 0;
  // No integrated restriction is offered in either form.
  [[nodiscard]] virtual bool isIntegrated() const { return false; }
  [[nodiscard]] virtual bool isVarianceTargeted() const = 0;
  [[nodiscard]] virtual bool hasAsymmetricTerms() const = 0;
  [[nodiscard]] virtual bool hasExogenous() const = 0;
  // Column i of slice j of the free array expanded into the full array, the
  // matching packed column of the covariance array standing in for S (the
  // CCC form copies the free array whole).
  virtual void expandParameterArray(MatrixArray3& full, const MatrixArray3& free,
                                    const MatrixArray3* covariances, int32_t slices) = 0;
  // Free to full, with s the unconditional covariance of variance
  // targeting. notPsd, when given, gets one bit per term whose matrix fails
  // its positive semi-definiteness test (diagonal forms only).
  virtual void expandParameters(DblVector& full, const DblVector& free, const SymmMatrix& s,
                                BitVector* notPsd) = 0;
  // Shifts the buffers one observation and enters the residual vector e_t.
  virtual void shiftLags(DblMatrix& variance, DblMatrix& residual, const DblVector& e,
                         DblMatrix& asymmetric) = 0;
  // H_t (packed) into column 0 of the variance buffer.
  virtual void computeVariance(DblMatrix& variance, const DblMatrix& residual, const DblMatrix& asymmetric,
                               const DblVector& full, int32_t t) = 0;
  // The estimated coefficient matrix of one kind, from the free parameters;
  // full receives their expansion where the form needs one. Error 1438 when
  // the model has no term of the kind.
  virtual void coefficientMatrix(DblVector& full, const DblVector& free, const SymmMatrix& s, int32_t kind,
                                 DblMatrix& out) = 0;
  [[nodiscard]] virtual vstring exogName(int32_t k) const = 0;
  [[nodiscard]] virtual vstring commonExogName(int32_t k) const = 0;
  // Restarts the form's one-observation evaluator (made on first use) from
  // the presample covariance and residuals. Error 500 for a model with
  // asymmetric or exogenous terms, which the evaluators do not cover.
  virtual void resetEvaluator(const SymmMatrix& presample, const DblVector* presampleResiduals) = 0;
  virtual double observationLogDensity(const DblVector& e, const DblVector& full) = 0;
  virtual double observationLogDensityWithDerivatives(const DblVector& e, const DblVector& full,
                                                      DblVector& gradient, DblVector* meanGradient) = 0;
  // The chain rule of expandParameters: full gradient to free gradient at
  // the current free parameters, with residualCov as the targeting S.
  virtual void contractGradient(DblVector& freeGradient, const DblVector& fullGradient,
                                const DblVector& freeParameters) = 0;

  // The coefficients of the variance equations that the estimated free
  // parameters define, with delta-method standard errors from paramCov (the
  // parameters' packed covariance), one label per row ("A1(2)", "B1(1,2)",
  // "T-DIST-D.F."); sampleCov is the residual covariance that variance
  // targeting scales.
  virtual void coefficientStatistics(const DblVector& params, const SymmMatrix& paramCov,
                                     const SymmMatrix& sampleCov, std::vector<ArchCoefficientRow>& rows,
                                     std::vector<std::string>& labels) = 0;
  // The variance and covariance equations: brief, the short block of the
  // estimation output; otherwise the full representation with the generic
  // form, the equations and the same with the estimates put in. coefNames
  // are the System's coefficient names, the variance parameters after the
  // first meanCoefCount.
  [[nodiscard]] virtual std::vector<std::string> representationText(const DblVector& coefValues,
                                                                   const std::string& coefNames,
                                                                   int32_t meanCoefCount,
                                                                   const std::vector<ArchCoefficientRow>& rows,
                                                                   const std::vector<std::string>& labels,
                                                                   bool brief) = 0;

  // The specification's copy of the estimation sample.
  virtual void setSample(const sample& estimationSample) = 0;

  std::unique_ptr<VechObsEvaluator> vechObsEvaluator;
  std::unique_ptr<CccObsEvaluator> cccObsEvaluator;
  SymmMatrix residualCov;
  SymmMatrix presampleCov;
  int32_t equationCount = 0;
};

}  // namespace tamrix
