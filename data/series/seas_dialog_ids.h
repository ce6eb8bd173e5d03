#pragma once
// The record of the seasonal adjustment dialog, shared by the procedure that
// asks for it and the window that answers: one value per control, each radio
// and the check box a flag of its own (1 when marked), and the sample's
// frequency code, which is no control, so the window knows what to offer.

#include <cstdint>

namespace tamrix::seasdlg {

inline constexpr const char* kMovingAverageTemplate = "X00_SEAS";
inline constexpr const char* kX11Template = "X11_SEAS";

inline constexpr int32_t kAdjustedName = 852;
inline constexpr int32_t kFactorName = 853;
// Names hold at most 24 characters.
inline constexpr int32_t kNameCapacity = 25;
inline constexpr int32_t kX11Multiplicative = 961;
inline constexpr int32_t kX11Additive = 960;
inline constexpr int32_t kRatio = 851;
inline constexpr int32_t kDifference = 850;
inline constexpr int32_t kSlidingSpans = 962;
inline constexpr int32_t kHolidayNever = 963;  // 963..965 never, always, if significant
inline constexpr int32_t kHolidayAlways = 964;
inline constexpr int32_t kHolidayIfSignificant = 965;
inline constexpr int32_t kTradingNever = 966;  // 966..968 likewise
inline constexpr int32_t kTradingAlways = 967;
inline constexpr int32_t kTradingIfSignificant = 968;
// Not a control: 12 quarterly, 13 monthly.
inline constexpr int32_t kFrequency = 9000;
inline constexpr int32_t kMonthlyFrequency = 13;
inline constexpr int32_t kQuarterlyFrequency = 12;

}  // namespace tamrix::seasdlg
