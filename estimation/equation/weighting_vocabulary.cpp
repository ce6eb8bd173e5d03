/*
 * Turns weighting codes into display names and option keywords, and option words back into codes.
 * One table, indexed by the code itself, serves both directions, and each lookup in it is preceded
 * by a range check. The keyword readers search only the record's allowed list, whose order
 * matters: its first entry is the fallback.
 */
#include "estimation/equation/weighting_vocabulary.h"

#include <array>

#include "stats/longrun/hac_kernels.h"

namespace tamrix {
namespace {

struct WeightingWords {
  const char* name;
  const char* shortName;
  const char* keyword;
};

// Row order must follow the kWeighting constants 0 to 8. kWeightingUnset (9) has no row, so it
// prints as "?" and matches no keyword.
constexpr std::array<WeightingWords, 9> kWords{{
    {"Two-Stage Least Squares", "TSLS", "TSLS"},
    {"White", "White", "WHITE"},
    {"HAC (Newey-West)", "HAC", "HAC"},
    {"User-specified", "User", "USER"},
    {"Estimation default", "Estimation", "EST"},
    {"Windmeijer", "Windmeijer", "WIND"},
    {"Estimation updated", "Updated", "UPDATED"},
    {"Default (rescaled OLS)", "Scaled OLS", "SCALEDOLS"},
    {"Ordinary Least Squares", "OLS", "OLS"},
}};

bool isKnownCode(int32_t code) { return code >= 0 && code < static_cast<int32_t>(kWords.size()); }

}  // namespace

const char* weightingTypeName(int32_t code) { return isKnownCode(code) ? kWords[code].name : "?"; }
const char* weightingTypeShortName(int32_t code) { return isKnownCode(code) ? kWords[code].shortName : "?"; }
const char* weightingTypeKeyword(int32_t code) { return isKnownCode(code) ? kWords[code].keyword : "?"; }

int32_t weightingTypeFromKeyword(const WeightingOptionRecord& record, const vstring& keyword, bool restrict) {
  for (size_t i = 0; i < record.allowed.size(); ++i) {
    const int32_t type = record.allowed[i];
    if (!isKnownCode(type) || !keyword.equalsIgnoreCase(kWords[type].keyword)) continue;
    // Stops the search rather than skipping the entry: with allowed {0, 1, 2, 3, 4}, "EST" matches
    // at i = 4 and the result is type 0.
    if (restrict && i >= 4 && i <= 6) break;
    return type;
  }
  return record.allowed.empty() ? kWeightingUnset : record.allowed.front();
}

bool isWeightingKeywordAllowed(const WeightingOptionRecord& record, const vstring& keyword) {
  for (const int32_t type : record.allowed) {
    if (isKnownCode(type) && keyword.equalsIgnoreCase(kWords[type].keyword)) return true;
  }
  return false;
}

int32_t allowedTypePosition(const WeightingOptionRecord& record, int32_t type) {
  for (size_t i = 0; i < record.allowed.size(); ++i) {
    if (record.allowed[i] == type) return static_cast<int32_t>(i);
  }
  // Also the position of the first entry, so the result can't serve as a membership test.
  return 0;
}

bool isPlainWeighting(const WeightingOptionRecord& record) {
  if (record.mode != 3) return false;
  if (record.type == kWeightingWhite || record.type == kWeightingEstimationDefault) return true;
  if (record.type != kWeightingHac) return false;
  return record.lrcov.lagMethod == kLagMethodNone && record.hac.kernel == kHacKernelBartlett &&
         record.hac.bandwidthMethod == kHacBandwidthFixedNeweyWest && record.hac.integerBandwidth != 1;
}

void resetWeightingType(WeightingOptionRecord& record) {
  record.type = kWeightingUnset;
  record.updateFlag = 0;
  record.iterationFlag = 0;
}

int32_t longRunOptionBits(const WeightingOptionRecord& record) {
  // Constant 1 with a nonzero diagonal gives 1 | 4 = 5; the bit of value 2 stays clear.
  return (record.lrcov.constant == 1 ? 1 : 0) | (record.lrcov.diagonal != 0 ? 4 : 0);
}

}  // namespace tamrix
