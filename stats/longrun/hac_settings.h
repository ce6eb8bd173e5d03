#pragma once
// The kernel and bandwidth choice of a HAC or long-run covariance: what a
// dialog, an option list or a view fills, validates and hands to the
// computation, written back to option words in the same words it reads.

#include <cstdint>
#include <span>

#include "matrix/views/int_vector.h"
#include "runtime/text/number_evaluation.h"
#include "runtime/text/vstring.h"

namespace tamrix {

// Bits of HacSettings::mode.
// The dialog's kernel list starts at Bartlett ("None" is not offered).
inline constexpr int32_t kHacModeFromBartlett = 1;
// The user-specified kernel is allowed.
inline constexpr int32_t kHacModeUserKernel = 2;

inline constexpr int32_t kHacUserKernelNameLength = 24;
inline constexpr int32_t kHacBandwidthTextLength = 4095;

class HacSettings {
 public:
  int32_t kernel = 1;
  vstring userKernelName;
  // The bandwidth methods a dialog offers for the kernel, ending with the
  // unknown method's 4, which is never listed.
  int32_t offeredMethodCount = 0;
  IntVector offeredMethods;
  int32_t bandwidthMethod = 0;
  // Read upper-cased; NA, with the error cleared unless it is a break, when
  // it does not evaluate.
  TextNumber userBandwidthText;
  vstring neweyWestLagText;
  int32_t integerBandwidth = 0;
  int32_t mode = 0;
  // Kept for the holder, which reports what the last computation used.
  double bandwidthUsed;
  int32_t lagUsed = -1;

  // Defaults, then the options (none when empty) under the prefix.
  HacSettings(std::span<const vstring> options, const vstring& prefix, int32_t mode);

  // Reads prefix+"kern" (or "kernel"), "kernwgt", "bw" (or "b", "band"),
  // "nwlag" and "bwint"; with allowQ the plain word "q" asks for the
  // quadratic-spectral kernel. Words that name nothing become the unknown
  // kernel or method, for validate to refuse. Nothing while an error is
  // pending or without options.
  void parseOptions(std::span<const vstring> options, const vstring& prefix, bool allowQ);
  // Writes the settings that differ from the defaults as option words from
  // slots[start] on (upper-cased outside quotes with upperCase) and returns
  // the next free slot; words that do not fit are dropped.
  int32_t writeOptions(std::span<vstring> slots, int32_t start, const vstring& prefix, bool upperCase) const;
  // 1 when the settings can be computed with; else 0 with the thread's error
  // set (reportAsError) or a message box shown.
  [[nodiscard]] int32_t validate(bool reportAsError) const;
  // Everything but the offered methods.
  void assign(const HacSettings& other);
  // The bandwidth the user gave (method 3), NA otherwise or when its text
  // does not evaluate; evaluation errors other than a break are cleared.
  // The text is evaluated once: parsing, validation, the computation and
  // the output line all see the one value.
  [[nodiscard]] double userBandwidth() const;
  // The output line of the choice, as hacDescriptionText gives it.
  vstring& describe(double bandwidth, int32_t lag, int32_t integerFlag) const;

  void setOfferedMethods();
};

// The output text of a kernel and bandwidth choice ("Bartlett kernel,
// Newey-West fixed bandwidth = 5.0000"), a temporary: the kernel's long name
// and " kernel" (with " = " and the user text for the user kernel), then
// for any kernel but "none" the bandwidth method, the bandwidth with 4
// decimals when it is known, and the Newey-West automatic lag when positive.
vstring& hacDescriptionText(int32_t method, int32_t kernel, double bandwidth, int32_t lag, int32_t integerFlag,
                            const vstring& userKernelText);

}  // namespace tamrix
