#pragma once
// The gradient views and series of an estimation object whose likelihood is
// a sum of contributions (the likelihood and state-space objects): the
// summary of the gradients' sums and means, the gradients by observation,
// and MAKEGRADS's group of gradient series.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace tamrix {

class ContributionLikelihood;
class viewObject;
class vstring;

struct GradientSource {
  ContributionLikelihood* handler = nullptr;  // at the coefficients to evaluate
  std::vector<std::string> names;
  std::vector<int32_t> observations;
  std::string sampleText;
  std::string title;  // "LogL: L1"
  bool atEstimates = false;
  bool analytic = false;
};

// GRADS: the summary, or with byObservation the gradients by observation;
// null with the error pending.
viewObject* contributionGradientView(const GradientSource& source, bool byObservation);
// MAKEGRADS(N=group) names: series of the gradients (GRAD01, GRAD02 ...
// unless named) in a group.
void makeContributionGradients(const GradientSource& source, const std::string& arguments,
                               std::span<const vstring> words);

}  // namespace tamrix
