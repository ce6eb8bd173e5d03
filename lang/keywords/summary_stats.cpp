#include "lang/keywords/summary_stats.h"

#include <array>

namespace tamrix {
namespace {

using namespace summarystat;

constexpr SummaryStatKind kNumber = SummaryStatKind::kNumber;
constexpr SummaryStatKind kRatio = SummaryStatKind::kRatio;
constexpr SummaryStatKind kInteger = SummaryStatKind::kInteger;

constexpr std::array<SummaryStatInfo, kSummaryStatCount + 1> kCatalogue = {{
    {kRSquared, kRatio, 1, "R-squared"},
    {kMeanDependent, kNumber, 1, "Mean dependent var"},
    {kAdjustedRSquared, kRatio, 1, "Adjusted R-squared"},
    {kSdDependent, kNumber, 1, "S.D. dependent var"},
    {kStandardError, kNumber, 1, "S.E. of regression"},
    {kAic, kNumber, 1, "Akaike info criterion"},
    {kSsr, kNumber, 1, "Sum squared resid"},
    {kSchwarz, kNumber, 1, "Schwarz criterion"},
    {kLogLikelihood, kNumber, 1, "Log likelihood"},
    {kHannanQuinn, kNumber, 1, "Hannan-Quinn criter."},
    {kFStatistic, kNumber, 1, "F-statistic"},
    {kDurbinWatson, kNumber, 1, "Durbin-Watson stat"},
    {kFProbability, kRatio, 1, "Prob(F-statistic)"},
    {kJStatistic, kNumber, 1, "J-statistic"},
    {kUnconditionalVariance, kNumber, 0, "Unconditional Var"},
    {kCoefficientCount, kInteger, 0, "Coefficients"},
    {kObservations, kInteger, 0, "Observations"},
    {kSecondStageSsr, kNumber, 1, "Second-Stage SSR"},
    {kIncludedObservations, kNumber, 0, ""},
    {kRestrictedLogLikelihood, kNumber, 1, "Restr. log likelihood"},
    {kAverageLogLikelihood, kNumber, 1, "Avg. log likelihood"},
    {kLrStatistic, kNumber, 1, "LR statistic"},
    {kLrProbability, kRatio, 1, "Prob(LR statistic)"},
    {kInstrumentRank, kInteger, 1, "Instrument rank"},
    {kMcFaddenRSquared, kRatio, 1, "McFadden R-squared"},
    {kQuantileDependent, kNumber, 1, "Quantile dependent var"},
    {kPseudoRSquared, kRatio, 1, "Pseudo R-squared"},
    {kQuasiLogLikelihood, kNumber, 1, "Quasi-log likelihood"},
    {kQuasiLrStatistic, kNumber, 1, "Quasi-LR statistic"},
    {kQuasiLrProbability, kRatio, 1, "Prob(Quasi-LR stat)"},
    {kRestrictedQuasiLogLikelihood, kNumber, 1, "Restr. quasi-logl"},
    {kSparsity, kNumber, 1, "Sparsity"},
    {kObjective, kNumber, 1, "Objective"},
    {kRestrictedObjective, kNumber, 1, "Restr. objective"},
    {kModelRank, kInteger, 0, "Model rank"},
    {kDeviance, kNumber, 1, "Deviance"},
    {kDevianceStatistic, kNumber, 1, "Deviance statistic"},
    {kRestrictedDeviance, kNumber, 1, "Restr. deviance"},
    {kPearsonSsr, kNumber, 1, "Pearson SSR"},
    {kPearsonStatistic, kNumber, 1, "Pearson statistic"},
    {kDispersion, kNumber, 1, "Dispersion"},
    {kFixedDispersion, kInteger, 0, "Fixed Dispersion"},
    {kWeightScale, kNumber, 0, "Weight scale"},
    {kHacBandwidth, kNumber, 0, "HAC bandwidth"},
    {kCaseCount, kInteger, 0, "Number of cases"},
    {kKClassK, kNumber, 0, "K-class K value"},
    {kLimlMinEigenvalue, kNumber, 1, "LIML min. eigenvalue"},
    {kLongRunVariance, kNumber, 1, "Long-run variance"},
    {kJProbability, kRatio, 1, "Prob(J-statistic)"},
    {kWeightedMeanDependent, kNumber, 1, "Weighted mean dep."},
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
