#pragma once
// The value-axis pages of the graph options sheet: scaling of one axis at a
// time with the series' axis assignment (GrAxisScalePage, "GRT_AXIS_SCALE",
// group 0x40), and the labels of one axis at a time with their number
// format (GrAxisLabelPage, "GRT_AXIS_LABEL", or "GRT_GLOBAL_AXIS_DATA" for
// the global defaults, group 0x80).

#include <array>
#include <cstdint>

#include "graph/ui/graph_option_page.h"

namespace tamrix {

namespace axisctl {
inline constexpr int32_t kEditAxis = 444;
inline constexpr int32_t kSeriesList = 635;
inline constexpr int32_t kSeriesName = 443;
inline constexpr int32_t kAssignLeft = 430;
inline constexpr int32_t kAssignRight = 440;
inline constexpr int32_t kAssignBottom = 441;
inline constexpr int32_t kAssignTop = 442;
inline constexpr int32_t kNoOverlap = 377;
inline constexpr int32_t kOverlap = 380;
inline constexpr int32_t kMethodGroup = 475;
inline constexpr int32_t kEndpointGroup = 476;
inline constexpr int32_t kMethod = 470;
inline constexpr int32_t kEndpoints = 471;
inline constexpr int32_t kInvert = 482;
inline constexpr int32_t kMax = 386;
inline constexpr int32_t kMin = 387;
inline constexpr int32_t kMaxLabel = 388;
inline constexpr int32_t kMinLabel = 389;

inline constexpr int32_t kHideLabels = 489;
inline constexpr int32_t kAngle = 492;
inline constexpr int32_t kFontButton = 158;
inline constexpr int32_t kTicks = 472;
inline constexpr int32_t kZeroLine = 422;
inline constexpr int32_t kBothAxes = 378;
inline constexpr int32_t kBothAxesText = 379;
inline constexpr int32_t kUnits = 1073;
inline constexpr int32_t kDecimals = 1077;
inline constexpr int32_t kThousands = 1074;
inline constexpr int32_t kCommaDecimal = 1072;
inline constexpr int32_t kLeadingZeros = 1075;
inline constexpr int32_t kPrefix = 1070;
inline constexpr int32_t kSuffix = 1071;
inline constexpr int32_t kLabelGroup = 474;
inline constexpr int32_t kDualGroup = 495;
}  // namespace axisctl

// The options page of a value axis' scaling ("GRT_AXIS_SCALE").
class GrAxisScalePage final : public GrSerSelectPage {
 public:
  // `axis` is the axis to show first (0 left, 1 right, 2 bottom, 3 top).
  GrAxisScalePage(gui::TreePropertySheet& sheet, GrOptionSession& session, int32_t axis);

  int32_t editedAxis() const { return axis_; }
  void showAxis(bool refill);
  void fillSeriesList();
  void assignSeriesToAxis(int32_t axis);

 protected:
  void onInitialise() override;
  void loadControls() override;
  void onControl(int32_t id) override;

 private:
  // The typed end points into the edited axis's record.
  void readScaleEndpoints();

  int32_t axis_;
};

// The options page of a value axis' labels.
class GrAxisLabelPage final : public GrSerSelectPage {
 public:
  GrAxisLabelPage(gui::TreePropertySheet& sheet, GrOptionSession& session, int32_t axis, bool global);

  int32_t editedAxis() const { return axis_; }
  void showAxis();
  // The prefix and suffix characters as the page's exchange holds them.
  const std::array<char, 4>& affixes() const { return affixes_; }

 protected:
  void onInitialise() override;
  void loadControls() override;
  void onControl(int32_t id) override;
  FontTarget fontTarget() override;

 private:
  void readNumberFormat();
  void readAffixes();

  int32_t axis_;
  bool global_;
  // Prefix, its terminator, suffix, its terminator.
  std::array<char, 4> affixes_{};
};

}  // namespace tamrix
