#include "lang/keywords/summary_stats.h"

#include <array>

namespace tamrix {
namespace {

constexpr SummaryStatKind kNumber = SummaryStatKind::kNumber;
constexpr SummaryStatKind kRatio = SummaryStatKind::kRatio;
constexpr SummaryStatKind kInteger = SummaryStatKind::kInteger;

constexpr std::array<SummaryStatInfo, kSummaryStatCount + 1> kCatalogue = {{
    {0, kRatio, 1, "R-squared"},
    {1, kNumber, 1, "Mean dependent var"},
    {2, kRatio, 1, "Adjusted R-squared"},
    {3, kNumber, 1, "S.D. dependent var"},
    {4, kNumber, 1, "S.E. of regression"},
    {5, kNumber, 1, "Akaike info criterion"},
    {6, kNumber, 1, "Sum squared resid"},
    {7, kNumber, 1, "Schwarz criterion"},
    {8, kNumber, 1, "Log likelihood"},
    {9, kNumber, 1, "Hannan-Quinn criter."},
    {10, kNumber, 1, "F-statistic"},
    {11, kNumber, 1, "Durbin-Watson stat"},
    {12, kRatio, 1, "Prob(F-statistic)"},
    {13, kNumber, 1, "J-statistic"},
    {14, kNumber, 0, "Unconditional Var"},
    {15, kInteger, 0, "Coefficients"},
    {16, kInteger, 0, "Observations"},
    {17, kNumber, 1, "Second-Stage SSR"},
    {18, kNumber, 0, ""},
    {101, kNumber, 1, "Restr. log likelihood"},
    {102, kNumber, 1, "Avg. log likelihood"},
    {103, kNumber, 1, "LR statistic"},
    {104, kRatio, 1, "Prob(LR statistic)"},
    {107, kInteger, 1, "Instrument rank"},
    {106, kRatio, 1, "McFadden R-squared"},
    {108, kNumber, 1, "Quantile dependent var"},
    {109, kRatio, 1, "Pseudo R-squared"},
    {125, kNumber, 1, "Quasi-log likelihood"},
    {110, kNumber, 1, "Quasi-LR statistic"},
    {111, kRatio, 1, "Prob(Quasi-LR stat)"},
    {126, kNumber, 1, "Restr. quasi-logl"},
    {112, kNumber, 1, "Sparsity"},
    {113, kNumber, 1, "Objective"},
    {114, kNumber, 1, "Restr. objective"},
    {115, kInteger, 0, "Model rank"},
    {116, kNumber, 1, "Deviance"},
    {119, kNumber, 1, "Deviance statistic"},
    {117, kNumber, 1, "Restr. deviance"},
    {118, kNumber, 1, "Pearson SSR"},
    {120, kNumber, 1, "Pearson statistic"},
    {121, kNumber, 1, "Dispersion"},
    {122, kInteger, 0, "Fixed Dispersion"},
    {123, kNumber, 0, "Weight scale"},
    {127, kNumber, 0, "HAC bandwidth"},
    {124, kInteger, 0, "Number of cases"},
    {128, kNumber, 0, "K-class K value"},
    {129, kNumber, 1, "LIML min. eigenvalue"},
    {130, kNumber, 1, "Long-run variance"},
    {131, kRatio, 1, "Prob(J-statistic)"},
    {132, kNumber, 1, "Weighted mean dep."},
    {kSummaryStatEndKey, kNumber, 1, ""},
}};

// The direct lookup relies on keys 0-18 standing first and in order.
consteval bool directKeysInPlace() {
  for (int16_t i = 0; i < kDirectSummaryStatKeys; ++i) {
    if (kCatalogue[static_cast<size_t>(i)].key != i) return false;
  }
  return kCatalogue.back().key == kSummaryStatEndKey;
}
static_assert(directKeysInPlace());

}  // namespace

double SummaryStatInfo::formatCode(int32_t precision) const {
  const double p = precision;
  if (kind == SummaryStatKind::kInteger) return p;
  if (kind == SummaryStatKind::kRatio && precision > 3) return p + (p - 3) * 0.1;
  return -p;
}

std::span<const SummaryStatInfo> summaryStatCatalogue() { return kCatalogue; }

const SummaryStatInfo* findSummaryStatInfo(int32_t key) {
  if (key >= 0 && key < kDirectSummaryStatKeys) return &kCatalogue[static_cast<size_t>(key)];
  for (size_t i = kDirectSummaryStatKeys; kCatalogue[i].key != kSummaryStatEndKey; ++i) {
    if (kCatalogue[i].key == key) return &kCatalogue[i];
  }
  return nullptr;
}

int32_t summaryStatKeyFromLabel(std::string_view label) {
  if (label.empty()) return -1;
  for (const SummaryStatInfo& info : kCatalogue) {
    if (info.key == kSummaryStatEndKey) break;
    if (label == info.label) return info.key;
  }
  return -1;
}

}  // namespace tamrix
