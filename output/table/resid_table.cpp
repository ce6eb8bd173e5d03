/*
 * Shows actual, fitted and residual values beside a residual plot drawn one cell per row. The
 * constructor evens out the vectors, hides the rows outside the sample and derives one scale and
 * origin for the whole plot. cellAt uses these to turn residuals and band lines into byte
 * positions, and gives each chart cell its neighbours' positions as well.
 */
#include "output/table/resid_table.h"

#include <algorithm>
#include <cmath>

#include "objects/sample_range.h"
#include "output/table/cell_slot.h"
#include "output/table/cells.h"
#include "runtime/missing_value.h"
#include "runtime/text/vstring.h"

namespace tamrix {
namespace {

constexpr uint16_t kHiddenRow = 0x10;
constexpr uint16_t kRuleRow = 1;
constexpr double kEightCharacters = -8.0;
constexpr uint8_t kNoPoint = 255;

// Clamping to 254 keeps 255 free to mean no point. Values that are not finite are caught first,
// because they cannot be converted to a byte.
uint8_t toByte(double position) {
  if (!std::isfinite(position)) return kNoPoint;
  return static_cast<uint8_t>(std::clamp(std::trunc(position), 0.0, 254.0));
}

}  // namespace

ResidTable::ResidTable(Values values, const vsample& range) : values_(std::move(values)), range_(range) {
  const auto n = static_cast<int32_t>(values_.residuals.size());
  // The residuals set the number of observations; missing actual values become NA and missing
  // sample flags count as outside the sample.
  values_.actual.resize(static_cast<size_t>(n), NA);
  values_.included.resize(static_cast<size_t>(n), false);
  constructSized(5, n + 1, 120, false);
  setColumnWidth(0, 100);
  for (int32_t c = 1; c <= 3; ++c) setColumnWidth(c, 90);
  setColumnWidth(4, 340 - columnWidth(0));
  // All rows start hidden; the heading and then the included observations are shown again.
  // Observation t is row t + 1.
  for (int32_t r = 0; r <= n; ++r) setRowFlags(r, kHiddenRow);
  setRowFlags(0, 0);
  const double s = isNA(values_.bandWidth) ? 0.0 : values_.bandWidth;
  // Starting from the band width keeps the band lines inside the plot even when the residuals are
  // all smaller.
  double m = s;
  int32_t last = -1;
  for (int32_t t = 0; t < n; ++t) {
    if (!values_.included[static_cast<size_t>(t)]) continue;
    setRowFlags(t + 1, 0);
    last = t;
    const double e = values_.residuals[static_cast<size_t>(t)];
    if (!isNA(e)) m = std::max(m, std::fabs(e));
  }
  setRowFlags(0, kRuleRow);
  // Marks the last included row, which may come before the last row of the table.
  if (last >= 0) setRowFlags(last + 1, kRuleRow);
  // Every point lies between 12 and 245; without any spread all sit on
  // the middle line.
  if (m > 0.0 && std::isfinite(m)) {
    // With m = 2 the scale is 233 / 4 = 58.25 and the origin 116.5 + 12 = 128.5, so a residual of
    // 2 falls at 245 and one of -2 at 12.
    scale_ = 233.0 / (2.0 * m);
    origin_ = m * scale_ + 12.0;
  }
  // An NA width is stored as 0, so both band lines fall on the middle line.
  values_.bandWidth = s;
  relayout();
}

// cellAt also asks for the observations before the first and after the last, so the range is
// tested here.
uint8_t ResidTable::positionOf(int32_t obs) const {
  if (obs < 0 || static_cast<size_t>(obs) >= values_.residuals.size() ||
      !values_.included[static_cast<size_t>(obs)])
    return kNoPoint;
  const double e = values_.residuals[static_cast<size_t>(obs)];
  return isNA(e) ? kNoPoint : toByte(e * scale_ + origin_);
}

cell* ResidTable::cellAt(int32_t c, int32_t r) {
  const auto n = static_cast<int32_t>(values_.residuals.size());
  if (c < 0 || c > 4 || r < 0 || r > n) return nullptr;
  if (r == 0 || c == 0) {
    static constexpr const char* kHeadings[] = {"obs", "Actual", "Fitted", "Residual", "Residual Plot"};
    strRefCell& text = textPrototype();
    text.reset(defaultDisplayWord());
    text.setFromText(r == 0 ? vstring(kHeadings[c]) : range_.obsLabel(r - 1));
    text.setFormatWord(cellformat::kReadOnly | (r == 0 ? cellformat::kCentre : cellformat::kLeft));
    return &text;
  }
  const int32_t t = r - 1;
  const double a = values_.actual[static_cast<size_t>(t)];
  const double e = values_.residuals[static_cast<size_t>(t)];
  if (c <= 3) {
    valCell& number = numberPrototype();
    CellSlot slot;
    slot.display = defaultDisplayWord();
    number.load(slot);
    // The fitted value is not stored: it is the actual value less the residual, and NA when either
    // is NA.
    const double x = c == 1 ? a : c == 2 ? (isNA(a) || isNA(e) ? NA : a - e) : e;
    number.setNumberWidthSpec(x, kEightCharacters);
    number.setFormatWord(cellformat::kReadOnly | cellformat::kRight |
                         (c == 3 ? cellformat::kRightBorder : 0u));
    return &number;
  }
  if (isNA(e)) return nullptr;
  graphCell& chart = chartPrototype();
  chart.reset(defaultDisplayWord());
  chart.setPosition(graphCell::kPoint, positionOf(t));
  chart.setPosition(graphCell::kPrevious, positionOf(t - 1));
  chart.setPosition(graphCell::kNext, positionOf(t + 1));
  chart.setPosition(graphCell::kMajor1, toByte(origin_));
  // With a band width of 1 in the example above, the lines fall at 70.25 and 186.75, cut to 70 and
  // 186.
  chart.setPosition(graphCell::kMajor2, toByte(origin_ - values_.bandWidth * scale_));
  chart.setPosition(graphCell::kMajor3, toByte(origin_ + values_.bandWidth * scale_));
  chart.setPosition(graphCell::kMinor1, 0);
  chart.setPosition(graphCell::kMinor2, 253);
  return &chart;
}

}  // namespace tamrix
