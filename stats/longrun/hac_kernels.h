#pragma once
// The kernels and bandwidth methods of every HAC and long-run covariance
// computation: one numbering, one table of weight functions and names, and
// the constants of the automatic bandwidth rules.
//
// A kernel weights lag j under bandwidth b through k(j / b). Codes 0..13
// are the kernels; 14 stands for a word that names none. Bandwidth methods
// are 0..3; 4 stands for a word that names none.

#include <cstdint>

namespace tamrix {

class vstring;

inline constexpr int32_t kHacKernelNone = 0;
inline constexpr int32_t kHacKernelBartlett = 1;
inline constexpr int32_t kHacKernelBohman = 2;
inline constexpr int32_t kHacKernelDaniell = 3;
inline constexpr int32_t kHacKernelParzen = 4;
inline constexpr int32_t kHacKernelParzenRiesz = 5;
inline constexpr int32_t kHacKernelParzenGeometric = 6;
inline constexpr int32_t kHacKernelParzenCauchy = 7;
inline constexpr int32_t kHacKernelQuadraticSpectral = 8;
inline constexpr int32_t kHacKernelTruncatedUniform = 9;
inline constexpr int32_t kHacKernelTukeyHamming = 10;
inline constexpr int32_t kHacKernelTukeyHanning = 11;
inline constexpr int32_t kHacKernelTukeyParzen = 12;
inline constexpr int32_t kHacKernelUser = 13;
inline constexpr int32_t kHacKernelUnknown = 14;

inline constexpr int32_t kHacBandwidthFixedNeweyWest = 0;
inline constexpr int32_t kHacBandwidthAndrews = 1;
inline constexpr int32_t kHacBandwidthNeweyWest = 2;
inline constexpr int32_t kHacBandwidthUser = 3;
inline constexpr int32_t kHacBandwidthUnknown = 4;

// k(bandwidth, lag); every kernel gives 1 at lag 0.
using HacWeightFunction = double (*)(double bandwidth, int32_t lag);

struct HacKernelEntry {
  HacWeightFunction weight;  // null for the user kernel, whose weights are a vector
  const char* longName;
  const char* shortName;  // the option word
  int32_t support;        // 1 when the weight falls to 0 at abs(x) = 1
  // The kernel's integral of k^2 over abs(x) <= 1 (the real line for
  // quadratic-spectral), its characteristic exponent q and k_q =
  // lim (1 - k(x)) / abs(x)^q; NA for "none" and the user kernel.
  double integralOfSquare;
  int32_t characteristicExponent;
  double kq;
};

// Entries 0..13, by kernel code; filled once and never changed.
const HacKernelEntry* hacKernelTable();

// "?" for a code outside 0..13.
const char* hacKernelShortName(int32_t kernel);
const char* hacKernelLongName(int32_t kernel);
// The code of a short name, case aside; kHacKernelUnknown when none has it.
int32_t hacKernelFromName(const vstring& word);

// "?" for a code outside 0..3.
const char* hacBandwidthMethodShortName(int32_t method);
// The text of the method in lists ("Andrews Automatic") and in outputs ("Andrews").
const char* hacBandwidthMethodListText(int32_t method);
const char* hacBandwidthMethodOutputText(int32_t method);
// kHacBandwidthUnknown when the word (case aside) names no method.
int32_t hacBandwidthMethodFromName(const vstring& word);

// The constants of the automatic rules by kernel code; NA for "none", the
// user kernel and codes outside the table, and the Newey-West lag exponent
// also for Daniell and Truncated-Uniform, which have none.
double andrewsBandwidthConstant(int32_t kernel);
double andrewsBandwidthExponent(int32_t kernel);
double neweyWestLagExponent(int32_t kernel);

// The kernel's weight of lag j under bandwidth b; NA for the user kernel
// and codes outside the table.
double hacKernelWeight(int32_t kernel, double bandwidth, int32_t lag);

// The unit-root tests' kernel codes (0 truncated, 1 Tukey-Hanning, 2
// Bartlett, 3 Parzen, 4 quadratic-spectral) against this table's; -1 where
// the other numbering has no such kernel.
int32_t hacKernelFromUnitRootKernel(int32_t code);
int32_t unitRootKernelFromHacKernel(int32_t kernel);

}  // namespace tamrix
