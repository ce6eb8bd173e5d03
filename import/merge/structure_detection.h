#pragma once
// Finding the structure of a source page among its series: a date series, or
// one to three identifier series (a cross-section and a period dimension),
// that describe its observations, and the calendar of a series of dates. An
// import into an existing page uses them to fill in the identifier texts the
// user left empty, and to structure a page it creates.

#include <cstdint>
#include <span>
#include <string>

namespace tamrix {

class FrequencyCalendar;
class series;
class workfile;

// Whether the calendar has a frequency: false for an undated one.
[[nodiscard]] bool hasFrequency(const FrequencyCalendar& calendar);
// Whether a numeric (not an alpha) series is displayed as dates.
[[nodiscard]] bool displaysDates(const series& s);

// Whether the page is undated and numbered from observation 1 without
// identifier series, as a page read from a foreign table is.
[[nodiscard]] bool isUndatedFromOne(const workfile& page);

// Whether the series can identify observations (obs[i], or all without a
// list): texts that read as identifiers, a numeric series displayed as
// dates, or whole numbers of magnitude at most 2^53 without missing values.
[[nodiscard]] bool looksLikeIdSeries(const series& s, std::span<const int32_t> obs);

// The calendar of a date series over the observations (all without a list),
// split into runs by the group lengths (empty: one run). With convert, texts
// and numbers not displayed as dates are first read as dates by the date
// conversion of the page; the series must belong to the current page then.
// False, with the calendar's frequency cleared, when no regular frequency
// fits.
[[nodiscard]] bool inferSeriesDateCalendar(FrequencyCalendar& calendar, const series& s,
                                           std::span<const int32_t> obs, std::span<const int32_t> groups,
                                           bool convert);

// Finds the identifiers of a page among the first members of the list and
// gives an id text and the calendar of its dates. A page that is not
// undated from 1 has its own structure, which is given instead. With
// datesOnly only date identifiers are looked for, named plainly without the
// "@date(...)" wrapper. False, with an empty text and a cleared calendar,
// when nothing is found. Temporary series made on the way are deleted.
[[nodiscard]] bool detectIdSpec(std::string& text, FrequencyCalendar& calendar, workfile& page,
                                std::span<series* const> list, std::span<const int32_t> obs, bool datesOnly);
[[nodiscard]] bool detectDateIdSpec(std::string& text, FrequencyCalendar& calendar, workfile& page,
                                    std::span<series* const> list, std::span<const int32_t> obs);

}  // namespace tamrix
