#pragma once
// The vocabulary of coefficient covariance and instrument weighting choices
// (names, short names, option keywords) and the small helpers that the
// option records of least squares, instrumental variables and GMM share.

#include <cstdint>
#include <span>
#include <vector>

#include "stats/longrun/hac_settings.h"
#include "stats/longrun/lrcov_options.h"

namespace tamrix {

inline constexpr int32_t kWeightingTsls = 0;
inline constexpr int32_t kWeightingWhite = 1;
inline constexpr int32_t kWeightingHac = 2;
inline constexpr int32_t kWeightingUser = 3;
inline constexpr int32_t kWeightingEstimationDefault = 4;
inline constexpr int32_t kWeightingWindmeijer = 5;
inline constexpr int32_t kWeightingUpdated = 6;
inline constexpr int32_t kWeightingScaledOls = 7;
inline constexpr int32_t kWeightingOls = 8;
inline constexpr int32_t kWeightingUnset = 9;

// A covariance or weighting choice: the current type among the allowed
// ones, with the long-run and kernel settings of a HAC choice.
struct WeightingOptionRecord {
  int32_t type = kWeightingUnset;
  std::vector<int32_t> allowed;
  int32_t mode = 0;
  // Two further settings cleared with the type.
  int32_t updateFlag = 0;
  int32_t iterationFlag = 0;
  LRCovOptions lrcov;
  HacSettings hac{{}, vstring(), 0};
};

// "?" for codes outside 0 to 8.
const char* weightingTypeName(int32_t code);
const char* weightingTypeShortName(int32_t code);
const char* weightingTypeKeyword(int32_t code);
// The first allowed type whose keyword equals the word, case aside; with
// restrict a match at the 5th, 6th or 7th allowed position does not count.
// No match gives the first allowed type (kWeightingUnset with none allowed).
int32_t weightingTypeFromKeyword(const WeightingOptionRecord& record, const vstring& keyword, bool restrict);
// Whether the word is the keyword of an allowed type.
bool isWeightingKeywordAllowed(const WeightingOptionRecord& record, const vstring& keyword);
// The type's position in the allowed list, 0 when absent.
int32_t allowedTypePosition(const WeightingOptionRecord& record, int32_t type);
// A choice that needs no options beyond its type: with mode 3, White, the
// estimation default, or HAC with no prewhitening, the Bartlett kernel, the
// fixed Newey-West bandwidth and a bandwidth not rounded to an integer.
bool isPlainWeighting(const WeightingOptionRecord& record);
void resetWeightingType(WeightingOptionRecord& record);
// Bit 0: the long-run options centre the data; bit 2: diagonal prewhitening.
int32_t longRunOptionBits(const WeightingOptionRecord& record);

}  // namespace tamrix
