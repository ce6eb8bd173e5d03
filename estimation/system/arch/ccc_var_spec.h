#pragma once
// Constant conditional correlations: n univariate GARCH-type variance
// equations tied by a constant correlation matrix R, h_ij = r_ij sqrt(h_ii
// h_jj).
//
// Full coefficient vector: for each equation a block of its constant, the
// ARCH, TARCH and GARCH coefficients of the lags present (ascending) and its
// individual exogenous coefficients; then one coefficient per common
// exogenous series; then the correlations (2,1), (3,1), ..., (n,1), (3,2),
// ..., (n,n-1); then the t degrees of freedom. The free parameters are the
// same without the constants when the variance is targeted.
//
// Lag buffers: the residual buffer holds raw residual vectors (n rows, one
// column per lag, column 0 the current observation; NA in the presample),
// the variance buffer one packed covariance per column.

#include <cstdint>
#include <memory>

#include "estimation/system/arch/mv_arch_var_spec.h"
#include "matrix/views/bit_vector.h"

namespace tamrix {

class series_list;

struct CccTermSet {
  double backcastParameter = 0.7;
  int32_t individualExogCount = 0;
  int32_t commonExogCount = 0;
  // Bit k-1 set when lag k is present; the length is the highest lag given.
  BitVector archLags;
  BitVector garchLags;
  BitVector asyLags;
  BitVector tarchLags;
  int32_t varianceTarget = 0;
  int32_t studentT = 0;
  int32_t hasConstant = 0;

  // Lag k >= 1: grows the set to k bits when shorter and sets bit k-1.
  void addArchLag(int32_t k) { addLag(archLags, k); }
  void addGarchLag(int32_t k) { addLag(garchLags, k); }
  void addAsyLag(int32_t k) { addLag(asyLags, k); }
  void addTarchLag(int32_t k) { addLag(tarchLags, k); }

  static void addLag(BitVector& lags, int32_t k);
  // The number of lags present and the highest one (0 when none).
  [[nodiscard]] static int32_t lagCount(const BitVector& lags);
  [[nodiscard]] static int32_t highestLag(const BitVector& lags);
  [[nodiscard]] static bool hasLag(const BitVector& lags, int32_t k);
};

// The constant conditional correlation model of a System's multivariate ARCH.
class MVArchVarSpecCCC final : public MVArchVarSpec {
 public:
  MVArchVarSpecCCC();
  ~MVArchVarSpecCCC() override;

  void parseTerm(const vstring& token) override;
  void validateSpecification() override;
  void startingValues(DblVector& out, const DblMatrix* preliminary, const DblMatrix* exogStart,
                      const DblMatrix* pairwise) override;
  [[nodiscard]] double backcastParameter() const override { return terms->backcastParameter; }
  void allocateLagBuffers(DblMatrix& variance, DblMatrix& residual, DblMatrix& asymmetric) override;
  void initPresampleDerivatives(MatrixArray3& variance, MatrixArray3& residual, MatrixArray3& asymmetric,
                                const DblMatrix& presamples) override;
  void initPresample(DblMatrix& variance, DblMatrix& residual, DblMatrix& asymmetric,
                     const SymmMatrix& presample, bool resize) override;
  void countCoefficients() override;
  [[nodiscard]] bool isStudentT() const override { return terms->studentT != 0; }
  [[nodiscard]] int32_t freeParameterCount() const override { return paramCount; }
  [[nodiscard]] int32_t fullCoefficientCount() const override { return fullParamCount; }
  [[nodiscard]] bool isVarianceTargeted() const override { return terms->varianceTarget != 0; }
  [[nodiscard]] bool hasAsymmetricTerms() const override;
  [[nodiscard]] bool hasExogenous() const override;
  void expandParameterArray(MatrixArray3& full, const MatrixArray3& free, const MatrixArray3* covariances,
                            int32_t slices) override;
  void expandParameters(DblVector& full, const DblVector& free, const SymmMatrix& s,
                        BitVector* notPsd) override;
  void shiftLags(DblMatrix& variance, DblMatrix& residual, const DblVector& e,
                 DblMatrix& asymmetric) override;
  void computeVariance(DblMatrix& variance, const DblMatrix& residual, const DblMatrix& asymmetric,
                       const DblVector& full, int32_t t) override;
  void coefficientMatrix(DblVector& full, const DblVector& free, const SymmMatrix& s, int32_t kind,
                         DblMatrix& out) override;
  [[nodiscard]] vstring exogName(int32_t k) const override;
  [[nodiscard]] vstring commonExogName(int32_t k) const override;
  void resetEvaluator(const SymmMatrix& presample, const DblVector* presampleResiduals) override;
  double observationLogDensity(const DblVector& e, const DblVector& full) override;
  double observationLogDensityWithDerivatives(const DblVector& e, const DblVector& full, DblVector& gradient,
                                              DblVector* meanGradient) override;
  void contractGradient(DblVector& freeGradient, const DblVector& fullGradient,
                        const DblVector& freeParameters) override;
  void coefficientStatistics(const DblVector& params, const SymmMatrix& paramCov, const SymmMatrix& sampleCov,
                             std::vector<ArchCoefficientRow>& rows, std::vector<std::string>& labels) override;
  [[nodiscard]] std::vector<std::string> representationText(const DblVector& coefValues, const std::string& coefNames,
                                                           int32_t meanCoefCount,
                                                           const std::vector<ArchCoefficientRow>& rows,
                                                           const std::vector<std::string>& labels,
                                                           bool brief) override;
  void setSample(const sample& estimationSample) override;

  std::unique_ptr<sample> ownedSample;
  std::unique_ptr<CccTermSet> terms;
  std::unique_ptr<series_list> commonExog;
  std::unique_ptr<series_list> individualExog;
  int32_t paramCount = 0;
  int32_t fullParamCount = 0;

 private:
  // Coefficients of one equation's block in the full vector.
  [[nodiscard]] int32_t fullBlockLength() const;
};

}  // namespace tamrix
