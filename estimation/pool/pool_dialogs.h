#pragma once
// The pool's dialogs as the engine asks for them: the series list
// ("POOL_LIST"), the descriptive statistics ("POOL_STATS") and the series of
// per-period statistics ("POOL_MAKESTATS"); their control ids.

#include <cstdint>

namespace tamrix::pooldlg {

inline constexpr const char* kListTemplate = "POOL_LIST";
inline constexpr const char* kStatsTemplate = "POOL_STATS";
inline constexpr const char* kMakeStatsTemplate = "POOL_MAKESTATS";

inline constexpr const char* kToSystemTemplate = "POOL_TOSYS";
inline constexpr const char* kTestOmitTemplate = "POOL_TEST_OMIT";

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

// "Make System": the option set's texts and flags by these ids (the
// labels 1003 and 1004 and the groups 1002 and 1005 change with the series
// mode, which travels as the number kSeriesMode).
inline constexpr int32_t kSysDependent = 934, kSysCommon = 935, kSysCross = 936, kSysCommonInst = 956,
                         kSysCrossInst = 957, kSysCoefName = 947, kSysCrossEffects = 938, kSysExpandAr = 955,
                         kSysTransformLabel = 6936, kSysTransform = 6935, kSysDependentGroup = 1002,
                         kSysCrossLabel = 1003, kSysCrossInstLabel = 1004, kSysOptionGroup = 1005;
inline constexpr int32_t kSeriesMode = 1299;
inline constexpr int32_t kDependentChars = 512;
inline constexpr int32_t kSpecChars = 4096;
inline constexpr int32_t kCoefNameChars = 32;
// "Omitted Variable Test": the common, cross-section specific and period
// specific test series.
inline constexpr int32_t kOmitCommon = 935, kOmitCross = 936, kOmitPeriod = 937;

}  // namespace tamrix::pooldlg
