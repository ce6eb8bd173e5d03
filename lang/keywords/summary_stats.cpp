/*
 * Keeps the summary statistics in one constant array and answers lookups by key and by label from
 * it. Low keys index the array directly, the others are searched for up to the end entry, so the
 * order of the entries is part of the contract and is checked at compile time. The functions hand
 * out pointers and spans into the array itself, which lives as long as the program.
 */
#include "lang/keywords/summary_stats.h"

#include <array>

namespace tamrix {
namespace {

constexpr SummaryStatKind kNumber = SummaryStatKind::kNumber;
constexpr SummaryStatKind kRatio = SummaryStatKind::kRatio;
constexpr SummaryStatKind kInteger = SummaryStatKind::kInteger;

// The size counts the end entry as well. New statistics go between the direct keys and the end
// entry, and kSummaryStatCount has to rise with them.
constexpr std::array<SummaryStatInfo, kSummaryStatCount + 1> kCatalogue = {{
    {summarystat::kRSquared, kRatio, 1, "R-squared"},
    {summarystat::kMeanDependent, kNumber, 1, "Mean dependent var"},
    {summarystat::kAdjustedRSquared, kRatio, 1, "Adjusted R-squared"},
    {summarystat::kSdDependent, kNumber, 1, "S.D. dependent var"},
    {summarystat::kStandardError, kNumber, 1, "S.E. of regression"},
    {summarystat::kAic, kNumber, 1, "Akaike info criterion"},
    {summarystat::kSsr, kNumber, 1, "Sum squared resid"},
    {summarystat::kSchwarz, kNumber, 1, "Schwarz criterion"},
    {summarystat::kLogLikelihood, kNumber, 1, "Log likelihood"},
    {summarystat::kHannanQuinn, kNumber, 1, "Hannan-Quinn criter."},
    {summarystat::kFStatistic, kNumber, 1, "F-statistic"},
    {summarystat::kDurbinWatson, kNumber, 1, "Durbin-Watson stat"},
    {summarystat::kFProbability, kRatio, 1, "Prob(F-statistic)"},
    {summarystat::kJStatistic, kNumber, 1, "J-statistic"},
    {summarystat::kUnconditionalVariance, kNumber, 0, "Unconditional Var"},
    {summarystat::kCoefficientCount, kInteger, 0, "Coefficients"},
    {summarystat::kObservations, kInteger, 0, "Observations"},
    {summarystat::kSecondStageSsr, kNumber, 1, "Second-Stage SSR"},
    {summarystat::kIncludedObservations, kNumber, 0, ""},
    {summarystat::kRestrictedLogLikelihood, kNumber, 1, "Restr. log likelihood"},
    {summarystat::kAverageLogLikelihood, kNumber, 1, "Avg. log likelihood"},
    {summarystat::kLrStatistic, kNumber, 1, "LR statistic"},
    {summarystat::kLrProbability, kRatio, 1, "Prob(LR statistic)"},
    {summarystat::kInstrumentRank, kInteger, 1, "Instrument rank"},
    {summarystat::kMcFaddenRSquared, kRatio, 1, "McFadden R-squared"},
    {summarystat::kQuantileDependent, kNumber, 1, "Quantile dependent var"},
    {summarystat::kPseudoRSquared, kRatio, 1, "Pseudo R-squared"},
    {summarystat::kQuasiLogLikelihood, kNumber, 1, "Quasi-log likelihood"},
    {summarystat::kQuasiLrStatistic, kNumber, 1, "Quasi-LR statistic"},
    {summarystat::kQuasiLrProbability, kRatio, 1, "Prob(Quasi-LR stat)"},
    {summarystat::kRestrictedQuasiLogLikelihood, kNumber, 1, "Restr. quasi-logl"},
    {summarystat::kSparsity, kNumber, 1, "Sparsity"},
    {summarystat::kObjective, kNumber, 1, "Objective"},
    {summarystat::kRestrictedObjective, kNumber, 1, "Restr. objective"},
    {summarystat::kModelRank, kInteger, 0, "Model rank"},
    {summarystat::kDeviance, kNumber, 1, "Deviance"},
    {summarystat::kDevianceStatistic, kNumber, 1, "Deviance statistic"},
    {summarystat::kRestrictedDeviance, kNumber, 1, "Restr. deviance"},
    {summarystat::kPearsonSsr, kNumber, 1, "Pearson SSR"},
    {summarystat::kPearsonStatistic, kNumber, 1, "Pearson statistic"},
    {summarystat::kDispersion, kNumber, 1, "Dispersion"},
    {summarystat::kFixedDispersion, kInteger, 0, "Fixed Dispersion"},
    {summarystat::kWeightScale, kNumber, 0, "Weight scale"},
    {summarystat::kHacBandwidth, kNumber, 0, "HAC bandwidth"},
    {summarystat::kCaseCount, kInteger, 0, "Number of cases"},
    {summarystat::kKClassK, kNumber, 0, "K-class K value"},
    {summarystat::kLimlMinEigenvalue, kNumber, 1, "LIML min. eigenvalue"},
    {summarystat::kLongRunVariance, kNumber, 1, "Long-run variance"},
    {summarystat::kJProbability, kRatio, 1, "Prob(J-statistic)"},
    {summarystat::kWeightedMeanDependent, kNumber, 1, "Weighted mean dep."},
    {kSummaryStatEndKey, kNumber, 1, ""},
}};

// The direct lookup relies on keys 0-18 standing first and in order.
consteval bool directKeysInPlace() {
  for (int16_t i = 0; i < kDirectSummaryStatKeys; ++i) {
    if (kCatalogue[static_cast<size_t>(i)].key != i) return false;
  }
  // Too few entries would leave zero-filled ones at the back, whose key 0 is not the end key, so a
  // count raised without a new entry fails here.
  return kCatalogue.back().key == kSummaryStatEndKey;
}
static_assert(directKeysInPlace());

}  // namespace

double SummaryStatInfo::formatCode(int32_t precision) const {
  // The sign and the fraction carry the kind. At precision 4 an integer gives 4, a ratio 4 + 1 *
  // 0.1 = 4.1 and a plain number -4; at precision 3 a ratio gives -3, just like a number.
  const double p = precision;
  if (kind == SummaryStatKind::kInteger) return p;
  if (kind == SummaryStatKind::kRatio && precision > 3) return p + (p - 3) * 0.1;
  return -p;
}

std::span<const SummaryStatInfo> summaryStatCatalogue() { return kCatalogue; }

const SummaryStatInfo* findSummaryStatInfo(int32_t key) {
  if (key >= 0 && key < kDirectSummaryStatKeys) return &kCatalogue[static_cast<size_t>(key)];
  // There is no index check, because the end entry stops the loop. Key 105 runs through to it and
  // yields null, and so does 252 itself, since the loop ends before comparing that entry. Negative
  // keys also come this way and find nothing.
  for (size_t i = kDirectSummaryStatKeys; kCatalogue[i].key != kSummaryStatEndKey; ++i) {
    if (kCatalogue[i].key == key) return &kCatalogue[i];
  }
  return nullptr;
}

int32_t summaryStatKeyFromLabel(std::string_view label) {
  // Key 18 has an empty label, so without this test an empty text would answer 18 instead of -1.
  if (label.empty()) return -1;
  for (const SummaryStatInfo& info : kCatalogue) {
    if (info.key == kSummaryStatEndKey) break;
    // Compares content exactly, including case and punctuation: "R-squared" gives key kRSquared,
    // while "r-squared" gives -1.
    if (label == info.label) return info.key;
  }
  return -1;
}

}  // namespace tamrix
