#pragma once
// Frequency conversion as links, copies between pages and database fetches
// share it: the methods a conversion code stands for once the series' own
// settings and the global default fill what it leaves open, and the
// conversion of a series from one page's calendar into a target series of
// another page.

#include <cstdint>

namespace tamrix {

class series;
class workfile;

// The methods of a conversion: the high-to-low method (1 average ... 7 no
// down conversion), whether NAs propagate (and partial periods are not
// converted), and the low-to-high method (256 constant-match average ...
// 1792 no up conversion, or the first or last observation of the period,
// frequency_conversion.h).
struct ConversionMethods {
  int32_t highToLow = 1;
  bool propagateNA = false;
  int32_t lowToHigh = 256;
  // The 16-bit code of the methods; the first and the last of a period
  // leave its low-to-high field open, as the letters F and L give them.
  int16_t code() const;
};

// The high-to-low method and the NA flag come from the code's low four bits
// and bit 7, else from the series' own code, else from the global default
// conversion setting; an NA flag set in the code itself stays set. The
// low-to-high method comes from bits 8 to 11 the same way, except that a
// code whose high-to-low method is first or last (the letters F and L of a
// COPY, LINKTO or FETCH) and names no low-to-high method places the values
// of a lower frequency in the first or last observation of their period; a
// series' own code (SETCONVERT) leaves its low-to-high method to the
// default. A null series has no settings of its own.
ConversionMethods resolveFrequencyConversion(const series* s, int16_t code);
// The same with the series' code given as a number.
ConversionMethods resolveFrequencyConversion(int16_t seriesCode, int16_t code);
// Out-parameter form.
void resolveFrequencyConversion(const series* s, int16_t code, int32_t& highToLow, bool& propagateNA,
                                int32_t& lowToHigh);

// Fills the target (numeric, or alpha for an alpha source; its page is the
// destination page) with the source's values converted from the source
// page's calendar to the destination's. With resolve the code is first
// resolved against the source series; otherwise a code without a high-to-low
// method is error 1765. The source is held meanwhile. False with the error
// pending (the target then holds NA or empty texts).
[[nodiscard]] bool convertSeriesForLink(const workfile& sourcePage, const workfile& destinationPage,
                                        series& source, series& target, int16_t code, bool resolve,
                                        double quantile);

// Whether convertSeriesForLink would give a target of the destination page
// the source's own values as they stand: a numeric source (no link) with a
// value for each observation of its page, pages of the same periods, and a
// method whose contraction gives a single value back unchanged. Raises no
// error: a method that is none is left to the conversion to report.
[[nodiscard]] bool conversionKeepsValues(const workfile& sourcePage, const workfile& destinationPage,
                                         const series& source, int16_t code, bool resolve);

}  // namespace tamrix
