/*
 * Maps a kernel code to its weight function, names and bandwidth constants through static tables.
 * hacKernelWeight checks the code and calls the function pointer in that kernel's row; the name
 * lookups index or scan the same rows. The constants of the automatic rules sit in a second table
 * that starts at code 1. A bad code raises no error here: callers get "?", NA, -1 or the unknown
 * code and must test for it.
 */
#include "stats/longrun/hac_kernels.h"

#include <cmath>
#include <numbers>

#include "runtime/global_constants.h"
#include "runtime/missing_value.h"
#include "runtime/text/vstring.h"

namespace tamrix {
namespace {

// The absolute value gives leads and lags the same weight. With a bandwidth of 0 a nonzero lag
// divides to infinity, which the x > 1 tests turn into weight 0, but lag 0 would be 0 / 0; hence
// the kernels return 1 for it before they come here.
double ratio(double bandwidth, int32_t lag) { return std::fabs(static_cast<double>(lag) / bandwidth); }

// Lag 0 weighs 1 under every kernel, a bandwidth of 0 included.
double noneWeight(double, int32_t lag) { return lag == 0 ? 1.0 : 0.0; }

// Under bandwidth 4, lag 1 weighs 0.75, lag 4 weighs 0 and lag 5 is cut off.
double bartlettWeight(double b, int32_t lag) {
  if (lag == 0) return 1.0;
  const double x = ratio(b, lag);
  return x > 1.0 ? 0.0 : 1.0 - x;
}

double bohmanWeight(double b, int32_t lag) {
  if (lag == 0) return 1.0;
  const double x = ratio(b, lag);
  return x > 1.0 ? 0.0 : (1.0 - x) * std::cos(kPi * x) + std::sin(kPi * x) / kPi;
}

double daniellWeight(double b, int32_t lag) {
  if (lag == 0) return 1.0;
  const double x = ratio(b, lag);
  return x > 1.0 ? 0.0 : std::sin(kPi * x) / (kPi * x);
}

double parzenWeight(double b, int32_t lag) {
  if (lag == 0) return 1.0;
  const double x = ratio(b, lag);
  if (x > 1.0) return 0.0;
  // The two pieces meet at x = 0.5, where both give 0.25, so the weight has no jump there.
  if (x <= 0.5) return 1.0 - 6.0 * x * x + 6.0 * x * x * x;
  const double r = 1.0 - x;
  return 2.0 * r * r * r;
}

double parzenRieszWeight(double b, int32_t lag) {
  if (lag == 0) return 1.0;
  const double x = ratio(b, lag);
  return x > 1.0 ? 0.0 : 1.0 - x * x;
}

double parzenGeometricWeight(double b, int32_t lag) {
  if (lag == 0) return 1.0;
  const double x = ratio(b, lag);
  // At x = 1 the weight is still 0.5 and drops to 0 just beyond, so a lag equal to the bandwidth
  // counts.
  return x > 1.0 ? 0.0 : 1.0 / (1.0 + x);
}

double parzenCauchyWeight(double b, int32_t lag) {
  if (lag == 0) return 1.0;
  const double x = ratio(b, lag);
  return x > 1.0 ? 0.0 : 1.0 / (1.0 + x * x);
}

// Not truncated: every lag the data hold gets a weight.
double quadraticSpectralWeight(double b, int32_t lag) {
  if (lag == 0) return 1.0;
  const double z = 1.2 * kPi * ratio(b, lag);
  // The weight can be negative: lag 5 under bandwidth 3 gives z = 2 pi and a weight of -3 / (4
  // pi^2), about -0.076.
  return 3.0 / (z * z) * (std::sin(z) / z - std::cos(z));
}

double truncatedUniformWeight(double b, int32_t lag) {
  if (lag == 0) return 1.0;
  return ratio(b, lag) > 1.0 ? 0.0 : 1.0;
}

double tukeyHammingWeight(double b, int32_t lag) {
  if (lag == 0) return 1.0;
  const double x = ratio(b, lag);
  return x > 1.0 ? 0.0 : 0.54 + 0.46 * std::cos(kPi * x);
}

double tukeyHanningWeight(double b, int32_t lag) {
  if (lag == 0) return 1.0;
  const double x = ratio(b, lag);
  return x > 1.0 ? 0.0 : 0.5 + 0.5 * std::cos(kPi * x);
}

double tukeyParzenWeight(double b, int32_t lag) {
  if (lag == 0) return 1.0;
  const double x = ratio(b, lag);
  return x > 1.0 ? 0.0 : 0.436 + 0.564 * std::cos(kPi * x);
}

// Near 0, 1 - cos(pi x) is about pi^2 x^2 / 2, so a kernel of the form a + c cos(pi x) has a kq of
// c times this value.
constexpr double kHalfPiSquared = kPi * kPi / 2.0;

// A row's position is its kernel code, so the rows must stay in the order of the header's
// constants. As an example of the fifth column, Bartlett's integral is twice that of (1 - x)^2
// over 0..1, which is 2/3.
const HacKernelEntry kKernels[] = {
    {noneWeight, "None", "none", 0, NA, 0, NA},
    {bartlettWeight, "Bartlett", "bart", 1, 2.0 / 3.0, 1, 1.0},
    {bohmanWeight, "Bohman", "bohman", 1, 0.5866362924391813, 2, kHalfPiSquared},
    // 2 Si(2 pi) / pi.
    {daniellWeight, "Daniell", "daniell", 0, 0.9028233335802827, 2, kPi * kPi / 6.0},
    {parzenWeight, "Parzen", "parz", 1, 151.0 / 280.0, 2, 6.0},
    {parzenRieszWeight, "Parzen-Riesz", "parzriesz", 1, 16.0 / 15.0, 2, 1.0},
    {parzenGeometricWeight, "Parzen-Geometric", "parzgeo", 0, 1.0, 1, 1.0},
    {parzenCauchyWeight, "Parzen-Cauchy", "parzcauchy", 0, kPi / 4.0 + 0.5, 2, 1.0},
    {quadraticSpectralWeight, "Quadratic-Spectral", "quadspec", 0, 1.0, 2, 18.0 * kPi * kPi / 125.0},
    // Flat at 0: no finite characteristic exponent.
    {truncatedUniformWeight, "Truncated-Uniform", "trunc", 0, 2.0, 0, NA},
    {tukeyHammingWeight, "Tukey-Hamming", "thamm", 0, 0.7948, 2, 0.46 * kHalfPiSquared},
    {tukeyHanningWeight, "Tukey-Hanning", "thann", 0, 0.75, 2, 0.5 * kHalfPiSquared},
    {tukeyParzenWeight, "Tukey-Parzen", "tparz", 1, 0.698288, 2, 0.564 * kHalfPiSquared},
    {nullptr, "User-specified", "user", 0, NA, 0, NA},
};
// Bounds the lookups into kKernels, so it has to change together with the rows.
constexpr int32_t kKernelCount = 14;

struct KernelConstants {
  // For Bartlett and Parzen this equals (q kq^2 / integral of k^2)^(1 / (2q + 1)); Bartlett gives
  // 1.5^(1/3) = 1.1447.
  double andrews;
  double exponent;
  double neweyWestLag;
};

// By kernel code 1..12.
const KernelConstants kConstants[] = {
    {1.144714242553332, 1.0 / 3.0, 2.0 / 9.0},   {2.420137903856042, 0.2, 4.0 / 25.0},
    {0.4461855737994884, 0.2, NA},               {2.661354429095762, 0.2, 4.0 / 25.0},
    {1.133966577633027, 0.2, 4.0 / 25.0},        {1.0, 1.0 / 3.0, 2.0 / 9.0},
    {1.092442189813228, 0.2, 4.0 / 25.0},        {1.322120058385883, 0.2, 2.0 / 25.0},
    {0.6610600291929415, 0.2, NA},               {1.669419415225431, 0.2, 4.0 / 25.0},
    {1.746182566793397, 0.2, 4.0 / 25.0},        {1.857585522797631, 0.2, 4.0 / 25.0},
};

struct MethodTexts {
  const char* word;
  const char* list;
  const char* output;
};

const MethodTexts kMethods[] = {
    {"fixednw", "Newey-West Fixed", "Newey-West fixed"},
    {"andrews", "Andrews Automatic", "Andrews"},
    {"neweywest", "Newey-West Automatic", "Newey-West automatic"},
    {"user", "User-specified", "User"},
};
constexpr int32_t kMethodCount = 4;

bool isKernel(int32_t kernel) { return kernel >= 0 && kernel < kKernelCount; }
// Leaves out "none" and the user kernel, so that kernel - 1 stays within the twelve rows of
// kConstants.
bool hasConstants(int32_t kernel) { return kernel >= 1 && kernel <= 12; }

}  // namespace

const HacKernelEntry* hacKernelTable() { return kKernels; }

const char* hacKernelShortName(int32_t kernel) { return isKernel(kernel) ? kKernels[kernel].shortName : "?"; }

const char* hacKernelLongName(int32_t kernel) { return isKernel(kernel) ? kKernels[kernel].longName : "?"; }

// Matches short names alone: "bart" gives 1, while "Bartlett" gives the unknown code.
int32_t hacKernelFromName(const vstring& word) {
  for (int32_t i = 0; i < kKernelCount; ++i) {
    if (word.equalsIgnoreCase(kKernels[i].shortName)) return i;
  }
  return kHacKernelUnknown;
}

const char* hacBandwidthMethodShortName(int32_t method) {
  return method >= 0 && method < kMethodCount ? kMethods[method].word : "?";
}

const char* hacBandwidthMethodListText(int32_t method) {
  return method >= 0 && method < kMethodCount ? kMethods[method].list : "?";
}

const char* hacBandwidthMethodOutputText(int32_t method) {
  return method >= 0 && method < kMethodCount ? kMethods[method].output : "?";
}

int32_t hacBandwidthMethodFromName(const vstring& word) {
  for (int32_t i = 0; i < kMethodCount; ++i) {
    if (word.equalsIgnoreCase(kMethods[i].word)) return i;
  }
  return kHacBandwidthUnknown;
}

double andrewsBandwidthConstant(int32_t kernel) {
  return hasConstants(kernel) ? kConstants[kernel - 1].andrews : NA;
}

double andrewsBandwidthExponent(int32_t kernel) {
  return hasConstants(kernel) ? kConstants[kernel - 1].exponent : NA;
}

double neweyWestLagExponent(int32_t kernel) {
  return hasConstants(kernel) ? kConstants[kernel - 1].neweyWestLag : NA;
}

double hacKernelWeight(int32_t kernel, double bandwidth, int32_t lag) {
  // The range test comes first because it guards the table read; the null test then catches the
  // user kernel.
  if (!isKernel(kernel) || kKernels[kernel].weight == nullptr) return NA;
  return kKernels[kernel].weight(bandwidth, lag);
}

int32_t hacKernelFromUnitRootKernel(int32_t code) {
  // The position is the unit-root code, so code 2 gives Bartlett, which is 1 in this table.
  static constexpr int32_t kMap[] = {kHacKernelTruncatedUniform, kHacKernelTukeyHanning, kHacKernelBartlett,
                                     kHacKernelParzen, kHacKernelQuadraticSpectral};
  return code >= 0 && code < 5 ? kMap[code] : -1;
}

int32_t unitRootKernelFromHacKernel(int32_t kernel) {
  for (int32_t code = 0; code < 5; ++code) {
    // Searching the forward map keeps both directions in step: Bartlett, 1, comes back as code 2.
    if (hacKernelFromUnitRootKernel(code) == kernel) return code;
  }
  return -1;
}

}  // namespace tamrix
