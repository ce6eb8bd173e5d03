#pragma once
// The text form of the kernel smoothing options: the kernel, the bandwidth
// (automatic or given, optionally bracketed), the evaluation grid and the
// endpoint adjustment, read from an option list and written back as an
// option text. Kernel layers and quantile regression's sparsity share it.

#include <cstdint>
#include <span>
#include <string>

namespace tamrix {

class vstring;

class KernelSpec {
 public:
  static constexpr int32_t kKernelCount = 7;
  static constexpr const char* kLongNames[kKernelCount] = {"Epanechnikov", "Uniform", "Triangular", "Biweight",
                                                           "Triweight",    "Normal",  "Cosinus"};
  static constexpr const char* kShortNames[kKernelCount] = {"Epanech.",  "Uniform", "Triang.", "Biweight",
                                                            "Triweight", "Normal",  "Cosinus"};
  static constexpr const char* kKeys[kKernelCount] = {"e", "u", "r", "b", "t", "n", "c"};
  // Texts hold at most this many characters.
  static constexpr size_t kTextLimit = 256;

  int32_t kernel = 0;
  int32_t userBandwidth = 0;
  // 0: linear binning.
  int32_t exact = 0;
  int32_t bracketed = 0;
  std::string gridText = "100";
  std::string bandwidthText;
  int32_t userEndpoints = 0;
  std::string endpointText = "2";

  KernelSpec() = default;
  // The defaults, then the list's options.
  explicit KernelSpec(std::span<const vstring> options);

  // The short or the long name of a kernel; empty outside 0 to 6.
  static const char* kernelName(int32_t index, bool shortName);

  // "k", "b" (with a value, or alone for bracketed), "ngrid", "x", "ends",
  // and a bare positive integer as the number of grid points (a later one
  // wins). Nothing while an error is pending or without options.
  void readOptions(std::span<const vstring> options);
  // "k=" and "ngrid=" always, then what differs from the defaults, joined
  // by commas.
  [[nodiscard]] std::string optionText() const;
};

}  // namespace tamrix
