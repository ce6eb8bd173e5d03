// What the System's estimation handler reads of an ARCH variance
// specification, kept apart from the handler: the specification's header
// and the single-equation handlers' ARCH header use names of their own.

#include "estimation/system/arch/arch_spec_text.h"
#include "estimation/system/arch/mv_arch_var_spec.h"
#include "runtime/text/vstring.h"
#include "estimation/system/sys_variance_spec.h"

namespace tamrix {

// Defined here, where the class is complete: the header only declares MVArchVarSpec, and a delete
// through an incomplete type would not run its destructor. Holders of a VarianceSpecPtr can so
// destroy it without the specification's header.
void VarianceSpecDelete::operator()(MVArchVarSpec* spec) const { delete spec; }

VarianceSpecPtr buildVarianceSpec(const vstring& text, std::span<const vstring> options, int32_t equations) {
  // Ownership moves from the builder's pointer to one with the deleter above; a null result stays
  // null.
  return VarianceSpecPtr(buildMVArchVarSpec(text, options, equations).release());
}

// The order matters: the equation count goes in first, the coefficients are counted for it, and
// only then is the number of free parameters read.
int32_t countVarianceParameters(MVArchVarSpec& spec, int32_t equations) {
  spec.setEquationCount(equations);
  spec.countCoefficients();
  return spec.freeParameterCount();
}

// Only reads the count, so countVarianceParameters has to have run on the specification before.
int32_t varianceParameterCount(const MVArchVarSpec& spec) { return spec.freeParameterCount(); }

VarianceFacts varianceFacts(const MVArchVarSpec& spec) {
  // The values fill VarianceFacts by position, in the order of its members; exchanging the two
  // flags would still compile.
  return {spec.isStudentT(), spec.isVarianceTargeted(), spec.backcastParameter()};
}

namespace varspec {
int32_t freeParameterCount(const MVArchVarSpec& spec) { return spec.freeParameterCount(); }
int32_t fullCoefficientCount(const MVArchVarSpec& spec) { return spec.fullCoefficientCount(); }
bool isStudentT(const MVArchVarSpec& spec) { return spec.isStudentT(); }
bool isVarianceTargeted(const MVArchVarSpec& spec) { return spec.isVarianceTargeted(); }
vstring exogName(const MVArchVarSpec& spec, int32_t k) { return spec.exogName(k); }
vstring commonExogName(const MVArchVarSpec& spec, int32_t k) { return spec.commonExogName(k); }
bool hasAsymmetricOrExogenous(const MVArchVarSpec& spec) { return spec.hasAsymmetricTerms() || spec.hasExogenous(); }
double backcastParameter(const MVArchVarSpec& spec) { return spec.backcastParameter(); }
void validate(MVArchVarSpec& spec) { spec.validateSpecification(); }
void setSample(MVArchVarSpec& spec, const sample& estimationSample) { spec.setSample(estimationSample); }
void setCovariancePair(MVArchVarSpec& spec, const SymmMatrix& residual, const SymmMatrix& presample) {
  spec.setCovariancePair(residual, presample);
}
// Hands out the specification's own matrix, not a copy, so the reference must not outlive the
// specification.
const SymmMatrix& residualCov(const MVArchVarSpec& spec) { return spec.residualCov; }
const SymmMatrix& presampleCov(const MVArchVarSpec& spec) { return spec.presampleCov; }
void expandParameters(MVArchVarSpec& spec, DblVector& full, const DblVector& free) {
  // The expansion works with the residual covariance held in the specification, which therefore
  // has to be set before the call.
  spec.expandParameters(full, free, spec.residualCov, nullptr);
}
void initPresample(MVArchVarSpec& spec, DblMatrix& variance, DblMatrix& residual, DblMatrix& asymmetric,
                   const SymmMatrix& presample) {
  spec.initPresample(variance, residual, asymmetric, presample, true);
}
void shiftLags(MVArchVarSpec& spec, DblMatrix& variance, DblMatrix& residual, const DblVector& e,
               DblMatrix& asymmetric) {
  // The residual vector e stands before the asymmetric matrix here, unlike in initPresample; the
  // three matrices share one type, so a wrong order among them goes unnoticed by the compiler.
  spec.shiftLags(variance, residual, e, asymmetric);
}
void computeVariance(MVArchVarSpec& spec, DblMatrix& variance, const DblMatrix& residual,
                     const DblMatrix& asymmetric, const DblVector& full, int32_t t) {
  // Only variance is written; the other matrices and the full coefficients are read.
  spec.computeVariance(variance, residual, asymmetric, full, t);
}
void resetEvaluator(MVArchVarSpec& spec, const SymmMatrix& presample) { spec.resetEvaluator(presample, nullptr); }
double observationLogDensity(MVArchVarSpec& spec, const DblVector& e, const DblVector& full) {
  return spec.observationLogDensity(e, full);
}
double observationLogDensityWithDerivatives(MVArchVarSpec& spec, const DblVector& e, const DblVector& full,
                                            DblVector& gradient) {
  return spec.observationLogDensityWithDerivatives(e, full, gradient, nullptr);
}
// The way back from expandParameters: a gradient by full coefficients becomes one by free
// parameters, at the given free values.
void contractGradient(MVArchVarSpec& spec, DblVector& freeGradient, const DblVector& fullGradient,
                      const DblVector& freeParameters) {
  spec.contractGradient(freeGradient, fullGradient, freeParameters);
}
void startingValues(MVArchVarSpec& spec, DblVector& out, const DblMatrix* preliminary, const DblMatrix* exogStart,
                    const DblMatrix* pairwise) {
  // The three matrices are optional by type and are passed on as they come, null included.
  spec.startingValues(out, preliminary, exogStart, pairwise);
}
bool takesPairwiseStarts(const MVArchVarSpec& spec) { return spec.takesPairwiseStarts(); }
}  // namespace varspec

}  // namespace tamrix
