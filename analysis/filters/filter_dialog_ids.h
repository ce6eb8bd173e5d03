#pragma once
// The control ids of the filter dialogs' transfer records, shared by the
// procedures that fill the records and the windows that show them.

#include <cstdint>

namespace tamrix {

namespace hpdlg {
inline constexpr int32_t kEditLambdaRadio = 475;
inline constexpr int32_t kPowerLabel = 476;
inline constexpr int32_t kFirstNote = 477;
inline constexpr int32_t kSecondNote = 478;
inline constexpr int32_t kLambda = 482;
inline constexpr int32_t kTrend = 483;
inline constexpr int32_t kCycle = 484;
inline constexpr int32_t kPower = 486;
inline constexpr int32_t kRuleRadio = 487;
inline constexpr int32_t kPowerError = 488;
inline constexpr int32_t kOverflowError = 489;
// Not a control: the page's periods per year, which the frequency rule reads.
inline constexpr int32_t kPeriodsPerYear = 9000;
}  // namespace hpdlg

namespace bpdlg {
inline constexpr int32_t kCycle = 493;
inline constexpr int32_t kHigh = 494;
inline constexpr int32_t kLow = 495;
inline constexpr int32_t kLag = 496;
inline constexpr int32_t kI0 = 497;
inline constexpr int32_t kI1 = 498;
inline constexpr int32_t kType = 499;
inline constexpr int32_t kDetrend = 500;
inline constexpr int32_t kNonCyclical = 501;
inline constexpr int32_t kLagGroup = 502;
inline constexpr int32_t kStationarityGroup = 503;
inline constexpr int32_t kDetrendGroup = 504;
inline constexpr int32_t kWeights = 506;
}  // namespace bpdlg

namespace smdlg {
// The method radios in method order: single, no seasonal, multiplicative,
// additive, double.
inline constexpr int32_t kMethodRadios[] = {460, 462, 464, 463, 461};
inline constexpr int32_t kParameters[] = {465, 466, 467};
inline constexpr int32_t kCycle = 468;
inline constexpr int32_t kName = 469;
inline constexpr int32_t kSample = 470;
}  // namespace smdlg

namespace identdlg {
inline constexpr int32_t kOrderRadios[] = {685, 686, 687};
inline constexpr int32_t kLags = 701;
inline constexpr int32_t kLagSpecLags = 340;
}  // namespace identdlg

}  // namespace tamrix
