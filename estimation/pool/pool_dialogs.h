#pragma once
// The pool's dialogs as the engine asks for them: the series list
// ("POOL_LIST"), the descriptive statistics ("POOL_STATS") and the series of
// per-period statistics ("POOL_MAKESTATS"); their control ids.

#include <cstdint>

namespace tamrix::pooldlg {

inline constexpr const char* kListTemplate = "POOL_LIST";
inline constexpr const char* kStatsTemplate = "POOL_STATS";
inline constexpr const char* kMakeStatsTemplate = "POOL_MAKESTATS";

inline constexpr int32_t kList = 1201;
// The radio groups travel as the index of the checked button under the first
// button's id: organisation 0 stacked, 1 means removed, 2 cross-section
// specific, 3 time-period specific; sample 0 individual, 1 common, 2 balanced.
inline constexpr int32_t kStacked = 1210;
inline constexpr int32_t kMeansRemoved = 1211;
inline constexpr int32_t kCrossSection = 1212;
inline constexpr int32_t kPeriod = 1213;
inline constexpr int32_t kOrganisationGroup = kStacked;
inline constexpr int32_t kIndividual = 1220;
inline constexpr int32_t kCommon = 1221;
inline constexpr int32_t kBalanced = 1222;
inline constexpr int32_t kSampleGroup = kIndividual;
// The statistic check boxes, in the order OBS, MEAN, MED, VAR, SD, SKEW,
// KURT, JARQ, MIN, MAX.
inline constexpr int32_t kFirstStatistic = 1230;
inline constexpr int32_t kListChars = 1024;

}  // namespace tamrix::pooldlg
