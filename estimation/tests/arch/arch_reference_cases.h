#pragma once
// The ARCH reference data make_arch_reference.py writes: the fixture's
// series and the log likelihoods at given coefficients, for the tests of the
// model and of its derivatives.

#include <cstdint>
#include <vector>

namespace tamrix::archtest {

struct ArchReferenceCase {
  const char* name;
  int32_t variant, q, p, threshold, asymmetric, distribution;
  bool integrated, vt;
  double backcast, fixedParameter, fixedPower;
  int32_t regressors;
  std::vector<double> b;
  double logLikelihood;
};

#include "estimation/tests/arch/arch_reference_cases.inc"

}  // namespace tamrix::archtest
