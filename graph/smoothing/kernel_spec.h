#pragma once
// The kernel smoothing options shared by kernel densities, kernel fits and
// quantile regression's sparsity: the binary setting an option record
// holds, its text form (the kernel, the bandwidth, automatic or given and
// optionally bracketed, the evaluation grid and the endpoint adjustment),
// and the text forms of the two layers built on it.

#include <cstdint>
#include <span>
#include <string>

#include "graph/smoothing/choice_records.h"
#include "graph/smoothing/option_text.h"
#include "runtime/text/number_evaluation.h"
#include "runtime/missing_value.h"

namespace tamrix {

// The binary kernel setting of a kernel density or kernel fit record.
struct KernelSetting {
  uint8_t kernel = 0;
  double bandwidth = NA;  // NA while the bandwidth is automatic
  int32_t gridPoints = 100;
  uint8_t linearBinning = 1;
  uint8_t userBandwidth = 0;
  uint8_t bracketed = 0;
  double endpoints = NA;  // NA when automatic

  // All seven fields, NA-aware.
  bool equals(const KernelSetting& other) const;
  // The bandwidths a fit uses: three when bracketed, one otherwise.
  int32_t fitCount() const { return bracketed != 0 ? 3 : 1; }
};

class KernelSpec {
 public:
  static constexpr int32_t kKernelCount = 7;
  static constexpr const char* kLongNames[kKernelCount] = {
      "Epanechnikov", "Uniform", "Triangular", "Biweight", "Triweight", "Normal", "Cosinus"};
  static constexpr const char* kShortNames[kKernelCount] = {"Epanech.",  "Uniform", "Triang.", "Biweight",
                                                            "Triweight", "Normal",  "Cosinus"};
  static constexpr const char* kKeys[kKernelCount] = {"e", "u", "r", "b", "t", "n", "c"};

  // Texts hold at most this many characters.
  static constexpr size_t kTextLimit = kSpecTextChars;

  KernelSpec() = default;
  // The defaults, then the options.
  explicit KernelSpec(OptionList list) { readOptions(list); }
  explicit KernelSpec(std::span<const vstring> options) { readOptions(options); }
  // The short or the long name of a kernel; empty outside 0 to 6.
  static const char* kernelName(int32_t index, bool shortName);

  // "k", "b" (with a value, or alone for bracketed), "ngrid", "x", "ends",
  // and a bare positive integer as the number of grid points (a later one
  // wins). Nothing while an error is pending or without options.
  void readOptions(OptionList list);
  // The same from at most the first 20 of the options.
  void readOptions(std::span<const vstring> options);
  [[nodiscard]] int32_t validate(int32_t commandMode) const;
  // "k=" and "ngrid=" always, then what differs from the defaults.
  [[nodiscard]] std::string optionText() const;
  void summarize(SummaryLines& lines) const;

  int32_t gridPoints() const;
  double bandwidth() const;
  double endpointAdjustment() const;

  void fromSetting(const KernelSetting& setting);
  void toSetting(KernelSetting& setting) const;

  int32_t kernel = 0;
  int32_t userBandwidth = 0;
  int32_t exact = 0;
  int32_t bracketed = 0;
  TextNumber gridText{spectext::integerReading, "100"};  // evaluated once for the text as set
  TextNumber bandwidthText{spectext::numberReading};  // evaluated once for the text as set
  int32_t userEndpoints = 0;
  TextNumber endpointText{spectext::numberReading, "2"};
};

class KernelDensitySpec {
 public:
  explicit KernelDensitySpec(OptionList list = nullptr) { readOptions(list); }
  void readOptions(OptionList list);
  [[nodiscard]] int32_t validate(int32_t commandMode) const { return kernel.validate(commandMode); }
  std::string optionText() const;
  void summarize(SummaryLines& lines) const { kernel.summarize(lines); }

  KernelSpec kernel;
  int32_t fill = 0;
  LegendChoice legend;
};

class KernelRegSpec {
 public:
  static constexpr const char* kMethodNames[3] = {"Nadaraya-Watson", "Linear", "Polynomial"};
  static constexpr int32_t kPolynomial = 2;

  explicit KernelRegSpec(OptionList list = nullptr) { readOptions(list); }
  void readOptions(OptionList list);
  [[nodiscard]] int32_t validate(int32_t commandMode) const;
  std::string optionText() const;
  void summarize(SummaryLines& lines) const;
  // The method itself for methods 0 and 1, else the evaluated degree text.
  int32_t degree() const;

  // With a record's degree byte.
  void fromRecord(const KernelSetting& setting, uint8_t degreeByte, uint8_t legendByte);
  void toRecord(KernelSetting& setting, uint8_t& degreeByte, uint8_t& legendByte) const;

  int32_t method = 1;
  KernelSpec kernel;
  TextNumber degreeText{spectext::integerReading, "2"};
  std::string resultName;
  LegendChoice legend;
};

}  // namespace tamrix
