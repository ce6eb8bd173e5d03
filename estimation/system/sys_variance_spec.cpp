// What the System's estimation handler reads of an ARCH variance
// specification, kept apart from the handler: the specification's header
// and the single-equation handlers' ARCH header use names of their own.

#include "estimation/system/arch/arch_spec_text.h"
#include "estimation/system/arch/mv_arch_var_spec.h"
#include "runtime/text/vstring.h"
#include "estimation/system/sys_variance_spec.h"

namespace tamrix {

void VarianceSpecDelete::operator()(MVArchVarSpec* spec) const { delete spec; }

VarianceSpecPtr buildVarianceSpec(const vstring& text, std::span<const vstring> options, int32_t equations) {
  return VarianceSpecPtr(buildMVArchVarSpec(text, options, equations).release());
}

int32_t countVarianceParameters(MVArchVarSpec& spec, int32_t equations) {
  spec.setEquationCount(equations);
  spec.countCoefficients();
  return spec.freeParameterCount();
}

VarianceFacts varianceFacts(const MVArchVarSpec& spec) {
  return {spec.isStudentT(), spec.isVarianceTargeted(), spec.backcastParameter()};
}

}  // namespace tamrix
