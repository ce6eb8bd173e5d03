#pragma once
// Interpolation of the missing observations inside a series (the series
// procedure IPOLATE and its dialog "INTERPOLATE"): linear, log-linear,
// Catmull-Rom and cardinal splines between the nearest known values, over a
// sample and one cross-section at a time. The source is never changed; the
// result is a new series.

#include <cstdint>
#include <span>
#include <string>

namespace tamrix {

class series;
class viewObject;
class vstring;

namespace interpolation {
inline constexpr int32_t kLinear = 0;
inline constexpr int32_t kLogLinear = 1;
inline constexpr int32_t kCatmullRom = 2;
inline constexpr int32_t kCardinal = 3;
inline constexpr int32_t kInvalid = 4;

inline constexpr int32_t kInvalidType = 1929;
inline constexpr int32_t kInvalidTension = 1930;

// The dialog "INTERPOLATE".
inline constexpr int32_t kSampleEdit = 1300;
inline constexpr int32_t kMethodList = 1303;
inline constexpr int32_t kOutputEdit = 1304;
inline constexpr int32_t kTensionEdit = 1306;
inline constexpr int32_t kTensionLast = 1308;
inline constexpr int32_t kInsertSourceCheck = 1309;
inline constexpr int32_t kTensionHint = 1310;
}  // namespace interpolation

// The request of one interpolation.
struct InterpolationSettings {
  int32_t method = interpolation::kLinear;
  std::string outputName;
  std::string sampleText;
  std::string tensionText = "0.1";
  bool insertSource = true;
};

// The method code of a TYPE option's value (any case); 4 when unknown.
int32_t interpolationMethodOf(std::string_view word);
// The tension a text stands for: "0.1" when empty, a number or NA (which
// reads as 0) as the number, NA for any other text.
double interpolationTension(std::string_view text);
// Whether the request can run; with report, the failure is left pending
// (1929, 1930 or the name check's error).
[[nodiscard]] bool validateInterpolation(const InterpolationSettings& settings, bool report);
// The command text recorded with a named result.
std::string interpolationCommandText(const vstring& sourceName, const InterpolationSettings& settings);

// Fills the NAs of one stretch of values between known neighbours; `out`
// has the length of `x`. Missing values before the first or after the last
// known value stay NA.
void interpolateStretch(std::span<const double> x, int32_t method, double tension, std::span<double> out);

// The procedure: from a command the arguments hold the output name and the
// options TYPE=, TENSION=, F=NA and PROMPT; from the menu the dialog opens.
// Answers null; an untitled result goes to a window of its own.
viewObject* interpolateSeries(series& source, std::span<const vstring> options, const vstring& arguments,
                              bool fromMenu);

// Installs the procedure's view entry.
void registerInterpolationEntry();

}  // namespace tamrix
