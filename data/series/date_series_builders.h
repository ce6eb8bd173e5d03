#pragma once
// Date series built from other series: an alpha series of date texts, a
// numeric series of packed, fractional or plain year numbers, or a group of
// series holding year, month, day and time parts. The layout is detected
// first (runtime/dates/column_classifier.h); with detectOnly nothing is
// built.

#include <cstdint>
#include <span>

namespace tamrix {

class series;
class vstring;

namespace datebuild {
// The new series is listed in the page.
inline constexpr int32_t kListed = 0x1;
}  // namespace datebuild

// `out` may hold the series to fill; when null a numeric series is made and
// named `name` (the next free name when it is taken). False when no date
// layout reaches the threshold or the new series could not be named.
[[nodiscard]] bool makeDateSeriesFromVector(const series& source, series*& out, const vstring& name,
                                            bool allowPlainNumbers, double threshold, int32_t options,
                                            bool detectOnly);
// The same for at most seven series of one row each (at most one alpha
// series, whose texts are month names); rows outside the page's current
// sample get NA.
[[nodiscard]] bool makeDateSeriesFromList(std::span<const series* const> members, series*& out,
                                          const vstring& name, bool allowPlainNumbers, double threshold,
                                          int32_t options, bool detectOnly);

// A date series built from date parts (one series of date texts or
// numbers, or year, month, day and time parts), named `name` (the next free
// name when taken; listed in the current page with datebuild::kListed, else
// owned by the caller). Plain numbers count as dates (observation numbers)
// only for an undated destination. Null, nothing made, when fewer than
// `threshold` of the values follow one date layout.
series* datesFromParts(std::span<const series* const> parts, const vstring& name, bool undated, double threshold,
                       int32_t options);

// Whether at least `threshold` of the series' texts or numbers follow one
// date layout; nothing is built.
[[nodiscard]] bool parsesAsDates(const series& source, double threshold);

// A numeric series that shows dates shows them as its values need: a word
// that shows dates alone when no value has a time of day, one that shows
// the times to the minute, second or fraction its values carry otherwise.
// A word that already shows what the values need is kept, so a picture the
// user chose survives a write of values like those it shows. Nothing for
// alpha series or series that show numbers.
void fitDateDisplay(series& target);

}  // namespace tamrix
