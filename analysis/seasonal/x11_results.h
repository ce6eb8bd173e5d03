#pragma once
// Readers of what the outside X11 program writes: its table file (the final
// seasonal factors D10 with a year of factor forecasts, then the adjusted
// series D11, as numbers separated by white space) and its result listing,
// whose masked years ("19**") are written out for samples past 1999.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tamrix {

struct X11TableLayout {
  int32_t cycle = 12;        // P: 12 monthly, 4 quarterly
  int32_t firstPeriod = 1;   // calendar period of the first observation
  int32_t lastPeriod = 12;   // and of the last
  int32_t observations = 0;  // in the sample
  bool withFactors = false;  // the file starts with D10
};

struct X11Tables {
  std::vector<double> factors;    // D10 over the sample (withFactors only)
  std::vector<double> forecasts;  // the P factor forecasts after the sample
  std::vector<double> adjusted;   // D11 over the sample
};

enum class X11ReadStatus { ok, readError };

// Reads the tables of the layout from the file's text; readError (error 47)
// when a value is missing or is not a number.
X11ReadStatus readX11Tables(std::string_view text, const X11TableLayout& layout, X11Tables& out);

// The result listing with its years filled in: F and L the first and last
// years of the sample, lastIsYearEnd whether the last observation is the
// last period of its year. Lines end with "\n" in the answer.
std::vector<std::string> fillX11ListingYears(std::string_view text, int32_t firstYear, int32_t lastYear,
                                             bool lastIsYearEnd);

}  // namespace tamrix
