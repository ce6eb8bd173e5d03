#pragma once
// The options of quantile regression: the quantile, the coefficient
// covariance, the sparsity and bandwidth methods with their parameters, the
// kernel and quantile-method choices of the sparsity, the bootstrap and the
// weighting, read from an equation's option list and written back.

#include <cstdint>
#include <memory>
#include <string>

#include "estimation/dialogs/bootstrap_options.h"
#include "estimation/dialogs/option_choice_record.h"
#include "estimation/equation/method_codes.h"
#include "stats/descriptive/observation_weights.h"

namespace tamrix {

class Equation;

class QuantileRegOptions {
 public:
  static constexpr const char* kCovarianceNames[3] = {"Ordinary (IID)", "Huber Sandwich", "Bootstrap"};
  static constexpr const char* kCovarianceCodes[3] = {"iid", "sandwich", "boot"};
  static constexpr const char* kSparsityNames[3] = {"Siddiqui (mean fitted)", "Kernel (residual)",
                                                    "Siddiqui (residual)"};
  static constexpr const char* kSparsityCodes[3] = {"fit", "kernel", "resid"};
  static constexpr const char* kBandwidthNames[4] = {"Hall-Sheather", "Bofinger", "Chamberlain", "User-specified"};
  static constexpr const char* kBandwidthCodes[4] = {"hs", "bf", "ch", "user"};
  static constexpr int32_t kIid = 0, kSandwich = 1, kBootstrap = 2;
  static constexpr int32_t kFitted = 0, kKernel = 1, kResidual = 2;
  static constexpr int32_t kHallSheather = 0, kBofinger = 1, kChamberlain = 2, kUserBandwidth = 3;

  // The number texts, at most 255 characters, each evaluated once
  // (numberReading): the check, the option words and the estimate see one
  // value.
  TextNumber quantileText{numberReading, "0.5"};
  int32_t covarianceMethod = kSandwich;
  int32_t sparsityMethod = kKernel;
  int32_t bandwidthMethod = kHallSheather;
  TextNumber sizeText{numberReading, "0.05"};
  TextNumber bandwidthText{numberReading};
  // Null while the graph layers have installed no maker.
  std::unique_ptr<OptionChoiceRecord> kernel;
  std::unique_ptr<OptionChoiceRecord> quantileMethod;
  BootstrapOptions bootstrap;
  WeightSpec weights;

  // An option's value, NA while an error is pending (optiontexts::numberOf).
  static double numberReading(const vstring& text);

  QuantileRegOptions();
  QuantileRegOptions(const QuantileRegOptions& other);
  QuantileRegOptions& operator=(const QuantileRegOptions& other);
  QuantileRegOptions(QuantileRegOptions&&) noexcept = default;
  QuantileRegOptions& operator=(QuantileRegOptions&&) noexcept = default;
  ~QuantileRegOptions();

  // The choices and the bootstrap in their defaults, the weighting bound to
  // the equation (without frequency weights) and read from its options, then
  // this record's defaults and the equation's options.
  void initForEquation(const Equation& equation);
  // This record's own defaults; the embedded records keep theirs.
  void reset();
  // QUANT, COV, SPMETHOD, the kernel and quantile-method options of the
  // sparsity, BWMETHOD, BW, BWSIZE, the bootstrap options of a bootstrap
  // covariance and the weighting. Nothing while an error is pending or
  // without a list.
  void readOptions(const EquationOptions* options);

  // The quantile text's value, an expression allowed; NA while an error is
  // pending or when it does not evaluate.
  [[nodiscard]] double quantileValue() const;
  // The size parameter on Hall-Sheather and Chamberlain; NA otherwise.
  [[nodiscard]] double sizeParameter() const;
  // The bandwidth on the user-specified method; NA otherwise.
  [[nodiscard]] double bandwidthValue() const;

  // 1 when every value is usable; else 0 after error 1310 or 713 (report)
  // or a status-line message. 0 while an error is pending.
  [[nodiscard]] int32_t validate(bool report) const;
  // The options that differ from the defaults, from options[entry] on;
  // answers the next entry.
  int32_t writeOptions(EquationOptions* options, int32_t entry) const;
  // The bootstrap generator and seed into the equation's options under the
  // prefix "BT", where they are not already given.
  void writeSeedOption(EquationOptions& options) const;
};

}  // namespace tamrix
