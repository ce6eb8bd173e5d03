#pragma once
// Frequency conversion between pages: from a higher to a lower frequency by
// contracting the source observations of each destination period (a match
// merge by date), from a lower to a higher one by spreading or interpolating
// each source value over the destination observations of its period.
//
// The destination is written only when the conversion succeeds: a failure
// leaves it as it was.

#include <cstdint>
#include <span>

#include "runtime/error_codes.h"

namespace tamrix {

class PagePeriods;
struct SeriesData;
struct SeriesTarget;

inline constexpr int32_t kConversionNotAllowedError = 823;
inline constexpr int32_t kInterpolateAlphaError = 1744;
inline constexpr int32_t kInterpolationPeriodError = 1745;

// Low-to-high methods: the values of bits 8-11 of a frequency-conversion
// code, and two that no code stores: the value in the first or the last
// destination observation of its period (the letters F and L of a typed
// method, link_conversion.h).
enum ExpansionCode : int32_t {
  kExpandConstantAverage = 256,
  kExpandConstantSum = 512,
  kExpandQuadraticAverage = 768,
  kExpandQuadraticSum = 1024,
  kExpandLinearLast = 1280,
  kExpandCubicSplineLast = 1536,
  kExpandConversionNotAllowed = 1792,
  kExpandFirstOfPeriod = 0x10000,
  kExpandLastOfPeriod = 0x20000,
};

// Whether a conversion of the contraction between the pages copies the
// source's values across as they stand (a numeric source of a value for
// each source observation, without keepOutside): the pages have the same
// periods and the contraction gives a single value back unchanged.
[[nodiscard]] bool copiesValuesAcross(const PagePeriods& sourcePage, const PagePeriods& destinationPage,
                                      int32_t contraction);

// True on success. `contraction`, `strict` and `probability` as in
// contraction.h (strict also leaves out the destination periods the source
// covers only in part); `expansion` the low-to-high method; `keepOutside`
// keeps the values of destination observations no source period covers;
// `touched` is set when a destination observation received a value by
// contraction.
[[nodiscard]] bool convertFrequency(const SeriesTarget& out, const PagePeriods& sourcePage,
                                    const PagePeriods& destinationPage, const SeriesData& sourceData,
                                    int32_t contraction, bool strict, double probability, int32_t expansion,
                                    bool keepOutside, bool& touched);

// Errors: 1744 for a text source, 1745 when a source period holds no
// destination observation, 823 for the method that forbids conversion, 15
// when the quadratic's system is near singular. With fewer than three
// source observations the quadratic methods give NA.
[[nodiscard]] bool interpolateToHigherFrequency(std::span<double> out, const PagePeriods& sourcePage,
                                                const PagePeriods& destinationPage,
                                                const SeriesData& sourceData, int32_t expansion,
                                                bool keepOutside, bool& touched);

}  // namespace tamrix
