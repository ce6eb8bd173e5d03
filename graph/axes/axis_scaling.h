#pragma once
// The range and ticks of a value axis: the data range widened by a small
// margin (or replaced by the user's range), a tick step of 1, 2, 4 or 5
// times a power of ten chosen for the axis length, logarithmic ticks by
// decades, and the alignment of the ticks of two overlapping scales.
// These are the numbers; the graph gathers what they start from (its data,
// presets, frame and axis settings) and keeps what they give in the axis
// scale state.

#include <cstdint>
#include <vector>

namespace tamrix {

// The multiple (1, 2, 4 or 5) of the power-of-ten unit a tick step takes
// when the range holds `density` units per inch: 4 or 5 by the range each
// adds when the ends are rounded out, 2 at a middling density, halved when
// the ticks would lie too far apart.
double stepMultiplier(double density, double low, double high, double unit);

// The number formats of an axis's labels, in the number formatter's code:
// width + decimals / 10 for fixed notation, decimals / 99.9999999999999 +
// 1e-30 (below 1) for scientific notation when the values need a power of
// ten; the secondary format (for the value at a point) allows a tenth of
// the step, or is -1002 on extreme scales.
struct LabelFormat {
  double format = 0;
  double secondary = 0;
  double scale = 1;  // the power of ten the labels are written in
  int32_t decimals = 0;
  // Characters of the longer of the two end labels, less 0.5 when it has a
  // decimal point, plus 1 when the range crosses zero from below.
  double labelLength = 0;
};
// fixedDecimals is the high nibble of the axis's units code: 0 automatic,
// else decimals + 1.
LabelFormat chooseLabelFormat(double high, double low, double step, int32_t decimalsHint, double unitsDivisor,
                              int32_t fixedDecimals);
// The format of logarithmic labels from the top tick down to the first:
// the plain choice between 1e-7 and 1e7, else one wide enough for the
// significant decimals of both ends.
LabelFormat chooseLabelFormatWide(double top, double first, int32_t decimalsHint, double unitsDivisor,
                                  int32_t fixedDecimals);

struct AxisRangeRequest {
  // The range of the data (presets included); low above high when there
  // is none.
  double low = 1;
  double high = 0;
  // What line and shade objects at values on the axis add: the lowest
  // begin and the highest begin or end; none when low is above high.
  double objectLow = 1e300;
  double objectHigh = -1e300;
  bool integer = false;      // every value a whole number (linear axes)
  bool logarithmic = false;  // asked for, and every value positive
  int32_t rangeMode = 0;     // 0 automatic, 1 data, 2 user, 3 freeze
  double userMin = 0;
  double userMax = 0;
  double marginBase = 1;       // 0 when the graph's inner margin is set
  bool barValueAxis = false;   // left or right axis of a bar graph
  bool wideBarMargin = false;  // the bar graph's wide value margin option
  bool barGraph = false;
  // An XY graph of fixed ranges: no rounding out, a margin of a twentieth
  // of an inch on both sides instead.
  bool fixedXY = false;
  double axisLengthInches = 5;
  bool horizontal = false;
  // The label angle code the user set (0 none, else 105 - 15 code degrees).
  int32_t angleCode = 0;
  // The device size of one character of a label, for labels that run
  // along the axis: the label font's height in device units / 25.
  double labelCharacterUnits = 0;
  double unitsDivisor = 1;
  int32_t fixedDecimals = 0;
};

struct AxisRange {
  double low = 0;
  double high = 0;
  double firstTick = 0;
  double step = 0;
  bool logarithmic = false;
  bool dataOutside = false;  // a user range that leaves data out
  // Range mode 3 leaves as mode 2 with the range as the user's.
  int32_t rangeMode = 0;
  double userMin = 0;
  double userMax = 0;
  // Logarithmic ticks: the multiplier between main ticks (10 or 100), the
  // minor ticks below the first (none when the count is 0) and the main
  // first tick they count from; short spans count through each decade.
  double logMultiplier = 0;
  double minorStart = 0;
  int32_t minorCount = 0;
  double minorReference = 0;
  bool shortSpan = false;
  // The angle code the labels take: a bottom or top axis of few steps
  // turns its labels when that gives more.
  int32_t angleCode = 0;
  LabelFormat labels;
};

// The range with its margin before the ticks are chosen (degenerate
// ranges widened), and whether the user's bounds were taken.
struct MarginedRange {
  double low = 0;
  double high = 0;
  bool logarithmic = false;
  bool automatic = true;
  bool fixedXY = false;
  bool dataOutside = false;
};
MarginedRange marginedAxisRange(const AxisRangeRequest& request);

AxisRange computeAxisRange(const AxisRangeRequest& request);
// The largest magnitude an axis reaches: its margins, the rounding out to a
// tick and the label widths work on the span and on multiples of the ends,
// which data out to the largest doubles would make infinite. Values past it
// are clipped at the frame.
inline constexpr double kAxisReach = 1e306;

// Whether labels at the angle code run along the axis.
bool labelsRunAlong(int32_t angleCode, bool horizontal);

// The tick step for the range; with roundOutward the range grows to whole
// steps. Answers the step and sets the first tick; out takes the label
// format and, on a logarithmic axis, its ticks.
double chooseTickStep(double& low, double& high, double& firstTick, const AxisRangeRequest& request,
                      bool logarithmic, bool roundOutward, AxisRange& out);

// Main ticks by factors of 10 (or 100 on long ranges) from a first tick
// of 1, 2, 4 or 5 times a power of ten below the low end.
double chooseLogTicks(double& low, double& high, const AxisRangeRequest& request, bool roundOutward,
                      AxisRange& out);

// Two overlapping scales get the same number of steps: the one with fewer
// grows a step at a time, alternately at the top and the bottom, never
// across zero.
void alignDualScaleTicks(AxisRange& first, AxisRange& second);

// Two scales drawn apart. Per observation, the highest device point of the
// first scale's series and the lowest of the second's (coordinates grow
// downwards; 32000 and 0 where an observation has none): the overlap kept
// is the most the second reaches below the first at one observation, or
// at neighbours less two points, and never below 0.
double dualScaleOverlap(const std::vector<double>& highest, const std::vector<double>& lowest, double point);
// The band between the scales for that overlap over a plot height.
double dualScaleBand(double overlap, double plotHeight, double point);

}  // namespace tamrix
