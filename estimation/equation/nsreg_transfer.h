#pragma once
// The option record of the cointegrating regression (COINTREG): the
// estimator (FMOLS, CCR, DOLS), the deterministic trend of the
// cointegrating equation, the leads and lags of DOLS, the long-run
// covariance settings (kernel, bandwidth, prewhitening) and the DOLS
// coefficient covariance, read from and written back to an equation's
// option words; and the splitter that parts a typed specification from its
// deterministic regressors at the word "@DETERM".

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "estimation/equation/method_codes.h"
#include "stats/longrun/hac_settings.h"
#include "stats/longrun/lrcov_options.h"
#include "stats/unitroot/auto_lag_options.h"

namespace tamrix {

class Equation;

inline constexpr int32_t kCointFmols = 0;
inline constexpr int32_t kCointCcr = 1;
inline constexpr int32_t kCointDols = 2;

inline constexpr int32_t kCointTrendNone = 0;
inline constexpr int32_t kCointTrendConstant = 1;
inline constexpr int32_t kCointTrendLinear = 2;
inline constexpr int32_t kCointTrendQuadratic = 3;

// The separator word of the deterministic regressors.
inline constexpr const char* kDetermWord = "@DETERM";

// The items of a list text, split at blanks outside parentheses.
std::vector<std::string> cointegratingItems(const std::string& text);

// Parts "Y X1 X2 @DETERM @TREND" into the stochastic part and the
// deterministic part (trimmed; empty when there is no separator word).
void splitCointegratingSpecification(const std::string& text, std::string& specification, std::string& trend);

class NsregTransfer {
 public:
  NsregTransfer();
  // The record of an equation: its specification, trend text and options.
  explicit NsregTransfer(const Equation& equation);

  std::string specification;
  std::string trendText;
  int32_t estimator = kCointFmols;
  int32_t trend = kCointTrendConstant;
  // The DOLS lags (fixed or by criterion) and the lead text (empty: as
  // many leads as lags).
  AutoLagOptions lags;
  std::string leadText;
  // The long-run covariance: kernel and bandwidth (unprefixed words), the
  // prewhitening (words under the prefix LR).
  HacSettings hac{{}, vstring(), kHacModeUserKernel};
  LRCovOptions lrcov;
  // The DOLS coefficient covariance: 7 rescaled OLS, 2 HAC, 8 OLS.
  int32_t covariance = 7;

  // Reads the option words; false with error 713 for an estimator, trend
  // or covariance word it does not know, or the error of the lag,
  // kernel or prewhitening settings.
  [[nodiscard]] bool readOptions(std::span<const std::string> options);
  // Writes the settings that differ from the defaults from slots[entry] on
  // and answers the next entry; words that do not fit are dropped.
  int32_t writeOptions(std::span<std::string> slots, int32_t entry) const;
  // Checks the specification: error 713 for a deterministic term among the
  // stochastic regressors or a specification without regressors.
  [[nodiscard]] bool validate() const;

  // The stochastic part upper-cased with single blanks.
  [[nodiscard]] std::string normalizedSpecification() const;
  // The deterministic part likewise.
  [[nodiscard]] std::string normalizedTrend() const;
  // What the command line and the specification page show: the
  // specification, then " @DETERM " and the deterministic part.
  [[nodiscard]] std::string commandText() const;

  // The fixed leads: the lead text's value, the lag count when empty;
  // -2 when the text has no integer value.
  [[nodiscard]] int32_t leadCount(int32_t lagsUsed) const;

  static const char* estimatorName(int32_t estimator);
  static const char* estimatorWord(int32_t estimator);
  static const char* trendWord(int32_t trend);
};

}  // namespace tamrix
