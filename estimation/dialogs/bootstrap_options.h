#pragma once
// The bootstrap of a coefficient covariance: the resampling method, the
// replications, the observations drawn per replication (XY-pair only), the
// name of the matrix of replications and the random seed, read from an
// option list ("btmethod", "btreps", "btobs", "btout", "btseed", "btrng")
// and written back.

#include <cstdint>
#include <string>

#include "estimation/dialogs/random_seed_option.h"
#include "estimation/equation/method_codes.h"

namespace tamrix {

class BootstrapOptions {
 public:
  static constexpr int32_t kMethodCount = 4;
  static constexpr const char* kMethodNames[kMethodCount] = {"Residual", "XY-pair", "MCMB", "MCMB-A"};
  static constexpr const char* kMethodCodes[kMethodCount] = {"resid", "pair", "mcmb", "mcmba"};
  static constexpr int32_t kResidual = 0, kPair = 1, kMcmb = 2, kMcmbA = 3;
  static constexpr int32_t kMaxReplications = 100000;

  int32_t method = kPair;
  // At most 255 characters each; each evaluated once for the text as set.
  TextNumber replicationsText{evaluateOptionNumber, "100"};
  TextNumber observationsText{evaluateOptionNumber};
  std::string outputName;               // at most 23 characters
  RandomSeedOption seed;

  BootstrapOptions() { reset(); }

  // The defaults; the seed takes the calling thread's generator.
  void reset();
  // Nothing while an error is pending or without a list.
  void readOptions(const EquationOptions* options);
  // The replications text's integer, limited to 1 to 100,000.
  [[nodiscard]] int32_t replications() const;
  // On XY-pair with an observations text: its integer, at least `minimum`
  // and at most `observations`; otherwise `observations`.
  [[nodiscard]] int32_t observations(int32_t observations, int32_t minimum) const;
  // 0 while an error is pending, for replications or pair observations that
  // are not usable, or when the seed fails its check; reported by error 713
  // (report) or on the status line.
  [[nodiscard]] int32_t validate(bool report) const;
  // The options that differ from the defaults, from options[entry] on;
  // answers the next entry.
  int32_t writeOptions(EquationOptions* options, int32_t entry) const;
};

}  // namespace tamrix
