#pragma once
// The ARCH variance specification as a System's estimation handler holds
// and reads it (sys_variance_spec.cpp); kept apart from the handler's
// header, whose single-equation ARCH names differ from the specification's.

#include <cstdint>
#include <memory>
#include <span>

namespace tamrix {

class DblMatrix;
class DblVector;
class MVArchVarSpec;
class SymmMatrix;
class sample;
class vstring;

struct VarianceSpecDelete {
  void operator()(MVArchVarSpec* spec) const;
};
using VarianceSpecPtr = std::unique_ptr<MVArchVarSpec, VarianceSpecDelete>;
// The specification of the text and option words (buildMVArchVarSpec).
VarianceSpecPtr buildVarianceSpec(const vstring& text, std::span<const vstring> options, int32_t equations);
// Tells the specification the equation count and answers the number of its
// estimated parameters.
int32_t countVarianceParameters(MVArchVarSpec& spec, int32_t equations);
struct VarianceFacts {
  bool studentT = false;
  bool varianceTarget = false;
  double backcast = 1.0;
};
VarianceFacts varianceFacts(const MVArchVarSpec& spec);
// The number of estimated variance parameters of a counted specification.
int32_t varianceParameterCount(const MVArchVarSpec& spec);

// The specification's operations as the handler calls them (the
// specification's names are those of mv_arch_var_spec.h).
namespace varspec {
int32_t freeParameterCount(const MVArchVarSpec& spec);
int32_t fullCoefficientCount(const MVArchVarSpec& spec);
bool isStudentT(const MVArchVarSpec& spec);
bool isVarianceTargeted(const MVArchVarSpec& spec);
vstring exogName(const MVArchVarSpec& spec, int32_t k);
vstring commonExogName(const MVArchVarSpec& spec, int32_t k);
bool hasAsymmetricOrExogenous(const MVArchVarSpec& spec);
double backcastParameter(const MVArchVarSpec& spec);
void validate(MVArchVarSpec& spec);
void setSample(MVArchVarSpec& spec, const sample& estimationSample);
void setCovariancePair(MVArchVarSpec& spec, const SymmMatrix& residual, const SymmMatrix& presample);
const SymmMatrix& residualCov(const MVArchVarSpec& spec);
const SymmMatrix& presampleCov(const MVArchVarSpec& spec);
void expandParameters(MVArchVarSpec& spec, DblVector& full, const DblVector& free);
void initPresample(MVArchVarSpec& spec, DblMatrix& variance, DblMatrix& residual, DblMatrix& asymmetric,
                   const SymmMatrix& presample);
void shiftLags(MVArchVarSpec& spec, DblMatrix& variance, DblMatrix& residual, const DblVector& e,
               DblMatrix& asymmetric);
void computeVariance(MVArchVarSpec& spec, DblMatrix& variance, const DblMatrix& residual,
                     const DblMatrix& asymmetric, const DblVector& full, int32_t t);
void resetEvaluator(MVArchVarSpec& spec, const SymmMatrix& presample);
double observationLogDensity(MVArchVarSpec& spec, const DblVector& e, const DblVector& full);
double observationLogDensityWithDerivatives(MVArchVarSpec& spec, const DblVector& e, const DblVector& full,
                                            DblVector& gradient);
void contractGradient(MVArchVarSpec& spec, DblVector& freeGradient, const DblVector& fullGradient,
                      const DblVector& freeParameters);
void startingValues(MVArchVarSpec& spec, DblVector& out, const DblMatrix* preliminary, const DblMatrix* exogStart,
                    const DblMatrix* pairwise);
bool takesPairwiseStarts(const MVArchVarSpec& spec);
}  // namespace varspec

}  // namespace tamrix
