#pragma once
// The option record of least-squares estimation: the specification, the
// observation weights, the coefficient covariance choice among the offered
// codes (ordinary, White, HAC) with its degrees-of-freedom flag and its HAC
// settings, read from and written back to an equation's option words.

#include <cstdint>
#include <span>
#include <string>

#include "estimation/equation/weighting_vocabulary.h"
#include "stats/descriptive/observation_weights.h"

namespace tamrix {

class LsTransfer {
 public:
  // The arguments of the dialog that builds the record (3, 14, 0, 2 for
  // least squares); kept for the pages.
  LsTransfer(int32_t a, int32_t b, int32_t c, int32_t d);

  std::string specification;
  WeightSpec weights;
  // The offered covariance codes, the current one and its HAC settings.
  WeightingOptionRecord covariance;
  // Scale robust covariances by n/(n-k); the word NODF clears it.
  int32_t dfFlag = 1;

  [[nodiscard]] int32_t covarianceChoice() const { return covariance.type; }
  // The name of an offered code in the covariance list.
  static const char* covarianceCodeName(int32_t code);

  // Reads the weights and the covariance choice from the option words:
  // COV= (EST, WHITE or HAC, case aside), the older letters H (White) and N
  // (HAC), NODF, and the kernel and prewhitening words under the prefix COV.
  // False with the error set for a covariance word that is not offered, a
  // weight option the weights refuse, or HAC settings that do not validate.
  [[nodiscard]] bool readOptions(std::span<const std::string> options, int32_t sampleCount);
  // Writes the options that differ from the defaults from slots[entry] on;
  // answers the next entry.
  int32_t writeOptions(std::span<std::string> slots, int32_t entry) const;

 private:
  int32_t dialogArgs_[4];

 public:
  [[nodiscard]] int32_t dialogArgument(int32_t i) const { return dialogArgs_[i]; }
};

}  // namespace tamrix
