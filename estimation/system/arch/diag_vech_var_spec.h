#pragma once
// Diagonal VECH: every element h_ij of the conditional covariance follows
// its own GARCH-type equation, H_t = C + sum A_k ∘ e e'_t-k + sum D_k ∘ f f'_t-k
// + sum B_k ∘ H_t-k + sum X_j z_j,t, with symmetric coefficient matrices
// applied element by element (f_t is e_t with its positive elements set to
// 0). With isBekk set it is diagonal BEKK: the same recursion, whose type
// words the parser maps to rank-one and diagonal forms.
//
// Full coefficient vector: one packed block (n(n+1)/2, lower triangle by
// columns) per flattened term (vech_term_set.h) holding its matrix, then the
// t degrees of freedom. Free parameters: each term's parameters by its type
// (scalar s; diagonal d; rank one a with M = a a'; full rank lower L with
// M = L L'; indefinite: the packed matrix itself), the constant skipped under
// variance targeting, then the degrees of freedom.
//
// Lag buffers: variance, ARCH (vech(e e')) and TARCH (vech(f f')) buffers,
// one packed matrix per column, column k for lag k.

#include <cstdint>
#include <memory>

#include "estimation/system/arch/mv_arch_var_spec.h"
#include "estimation/system/arch/vech_term_set.h"

namespace tamrix {

class series_list;

// The diagonal VECH model of a System's multivariate ARCH.
class MVArchVarSpecDiagVech2 final : public MVArchVarSpec {
 public:
  MVArchVarSpecDiagVech2();
  ~MVArchVarSpecDiagVech2() override;

  void parseTerm(const vstring& token) override;
  void validateSpecification() override;
  void startingValues(DblVector& out, const DblMatrix* preliminary, const DblMatrix* exogStart,
                      const DblMatrix* pairwise) override;
  [[nodiscard]] bool takesPairwiseStarts() const override { return true; }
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
  [[nodiscard]] bool hasAsymmetricTerms() const override { return !terms->tarchType.empty(); }
  [[nodiscard]] bool hasExogenous() const override { return !terms->exogType.empty(); }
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
  [[nodiscard]] vstring commonExogName(int32_t /*k*/) const override { return vstring(); }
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

  // The m x m matrix (m = n(n+1)/2) of (I ⊗ A) with its columns in the
  // commutation order plus A ⊗ I, at the packed lower positions.
  static void vechProductJacobian(const SymmMatrix& a, DblMatrix& out);
  // The m x m matrix of vech(X) -> vech(D X D), D = diag(v): diagonal, entry
  // (ij, ij) = v_i v_j.
  static void diagonalProductJacobian(DblMatrix& out, const DblVector& v);

  std::unique_ptr<sample> ownedSample;
  int32_t isBekk = 0;
  std::unique_ptr<VechTermSet> terms;
  std::unique_ptr<series_list> exog;
  int32_t paramCount = 0;
  int32_t fullParamCount = 0;

 private:
  [[nodiscard]] int32_t blockSize() const { return equationCount * (equationCount + 1) / 2; }
  // The free parameters of flattened term i.
  [[nodiscard]] int32_t termParameters(int32_t i) const;
  [[nodiscard]] bool skipsTerm(int32_t i) const;
};

}  // namespace tamrix
