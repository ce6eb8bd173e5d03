#pragma once
// The ARCH variance specification as a System's estimation handler holds
// and reads it (sys_variance_spec.cpp); kept apart from the handler's
// header, whose single-equation ARCH names differ from the specification's.

#include <cstdint>
#include <memory>
#include <span>

namespace tamrix {

class MVArchVarSpec;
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

}  // namespace tamrix
