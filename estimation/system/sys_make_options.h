#pragma once
// The option records of a System's make procedures: making residuals (and
// the lag count of the residual tests), and making the conditional
// covariances of a multivariate ARCH System. Each text field keeps the
// width of its dialog field; a longer value is refused (error 713 naming
// the option), never cut.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "runtime/text/vstring.h"

namespace tamrix {

inline constexpr int32_t kMatrixVarianceOnlyError = 1429;

struct MakeResidOptions {
  // Field widths in bytes, the terminating zero included.
  static constexpr size_t kLagTextBytes = 4;
  static constexpr size_t kBaseNameBytes = 64;

  int32_t ordinary = 1;
  int32_t cholesky = 0;
  int32_t sqrtCorrelation = 0;
  int32_t sqrtCovariance = 0;
  int32_t forMake = 1;
  std::string lagText;
  std::string lagText2;
  std::string baseName = "RESID";

  // Ordinary residuals named from "RESID".
  void initForMake();
  // Ordinary residuals for a residual test of `lags` lags and a second number.
  void initForLagTest(int32_t lags, int32_t number);
  // Applies the words in order; the standardization words count only when
  // `standardized` is set. False with error 713 for a value too long.
  [[nodiscard]] bool parseOptions(std::span<const vstring> words, bool standardized);
  // 0 ordinary, 1 Cholesky, 2 square root of the correlation, 3 of the covariance.
  int32_t kind() const;
  // The views' kind codes: 0 Cholesky, 1 square root of the covariance, 2
  // of the correlation, anything else ordinary; the other fields are cleared.
  void setKind(int32_t code);
  // The two number texts as integers (0 when empty); nothing while an error is pending.
  void lagNumbers(int32_t& first, int32_t& second) const;
  // The base name, upper-cased outside double quotes.
  void baseNameText(std::string& out) const;
};

struct MakeGarchOptions {
  static constexpr size_t kSampleTextBytes = 256;
  static constexpr size_t kDateTextBytes = 256;
  static constexpr size_t kVariablesTextBytes = 8192;
  static constexpr size_t kBaseNameBytes = 50;

  int32_t displayKind = 0;
  int32_t graphForm = 1;
  int32_t listForm = 0;
  int32_t matrixForm = 0;
  int32_t groupVariances = 1;
  std::string sampleText;
  std::string dateText;
  int32_t includePresample = 0;
  int32_t presampleChoice = 0;
  int32_t dateChoice = 1;
  int32_t scale = 0;
  int32_t elements = 0;
  std::string variablesText;
  std::string baseName = "GARCH_";
  int32_t generate = 0;
  int32_t equationCount = 0;
  vstring systemName;

  MakeGarchOptions();
  // The defaults; the sample, date and variables texts and the generate flag stay.
  void reset();
  // False with error 713 when a text is too long for its field.
  [[nodiscard]] bool setContext(std::string_view sample, int32_t equations, std::string_view variables,
                                const vstring& name);
  // reset, then the words in order; false with error 713 or 1429.
  [[nodiscard]] bool parseOptions(std::span<const vstring> words);
  // The part after the first "@", else the whole text when not empty.
  [[nodiscard]] bool setVariables(std::string_view text);
  // The System whose settings the record holds; the make procedure compares
  // it with the current System to decide whether they still apply.
  void clearSystemName() { systemName = vstring(); }
  void systemNameText(std::string& out) const;
};

// The process-wide record that the conditional-covariance dialog edits.
MakeGarchOptions& makeGarchOptions();

}  // namespace tamrix
