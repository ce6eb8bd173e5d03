#pragma once
// The single-series text file (default extension ".DB"): a few header lines
// (comments in double quotes starting with the letter c, an optional name
// line, the frequency number and the range) and one value per line. Numeric
// series stored into files of their own take this form; every other object
// goes into a one-object workfile file under its class's extension.

#include <cstdint>
#include <cstdio>
#include <span>
#include <string>
#include <string_view>

#include "runtime/error_codes.h"

namespace tamrix {

// Error of a frequency line that does not read or names no frequency.
inline constexpr int32_t kSeriesTextFrequencyError = errorcode::kWrongFrequency;

// What the lines before the values say.
struct SeriesTextHeader {
  std::string label;        // comment texts, joined by TAB
  int64_t changeTime = 0;   // seconds since 1970; 0 when none was given
  int32_t frequencyNumber = 0;
  std::string start;        // the first date, or the first observation (undated)
  std::string end;          // the last date, or the last observation (undated)
  std::string name;         // the name line's name, upper-cased; empty without one
};

// Reads the header from the open file, which is then left on the first value
// line. False with 43 pending for a frequency line that does not read, 47
// for a file that ends inside the header.
[[nodiscard]] bool readSeriesTextHeader(SeriesTextHeader& header, std::FILE* file);

// The frequency code of a frequency number (-1 annual ... -7 daily of seven
// days); 0 when none matches.
int32_t frequencyOfSeriesTextNumber(int32_t number);
// The frequency number written for a page frequency; 0 when the frequency
// has none (its range is then written as observation numbers).
int32_t seriesTextNumberOfFrequency(int32_t frequency);

// The extensions a fetch tries, in order, after the name as given; the last
// entry is the bare name.
std::span<const std::string_view> seriesFetchExtensions();

// "m/d/y - H:M" (a two-digit year in 1970-2069) as seconds since 1970 of
// that local time; 0 when the text holds no such time.
int64_t seriesTextChangeTime(std::string_view text);

}  // namespace tamrix
