#pragma once
// The observation (date) axis page of the graph options sheet
// (GrAxisObsPage, "GRT_AXIS_OBS", or "GRT_GLOBAL_AXIS_OBS" for the global
// defaults, group 0x100): rotation, which observations are labelled and
// with which step and alignment, the date format of the labels, label
// positioning, ticks, angle, and the label series.

#include <cstdint>

#include "graph/ui/graph_option_page.h"

namespace tamrix {

namespace obsctl {
inline constexpr int32_t kRotation = 533;
inline constexpr int32_t kLabelMode = 471;
inline constexpr int32_t kLabelModeGroup = 476;
inline constexpr int32_t kAlignment = 387;
inline constexpr int32_t kAlignmentLabel = 389;
inline constexpr int32_t kSteps = 386;
inline constexpr int32_t kStepsLabel = 388;
inline constexpr int32_t kFormatMode = 470;
inline constexpr int32_t kFormatLabel = 477;
inline constexpr int32_t kFormat = 478;
inline constexpr int32_t kFourDigit = 418;
inline constexpr int32_t kCustomFormat = 416;
inline constexpr int32_t kAutoFormats = 711;
inline constexpr int32_t kEndOfPeriod = 1470;
inline constexpr int32_t kPositioning = 417;
inline constexpr int32_t kTwoRows = 490;
inline constexpr int32_t kHideLabels = 489;
inline constexpr int32_t kAngle = 492;
inline constexpr int32_t kFontButton = 158;
inline constexpr int32_t kTicks = 472;
inline constexpr int32_t kMinorTicks = 419;
inline constexpr int32_t kLabelSeries = 535;
inline constexpr int32_t kLabelSeriesText = 540;
inline constexpr int32_t kLabelSeriesNote = 541;
inline constexpr int32_t kCustomLabels = 526;
}  // namespace obsctl

// The observation axis page of the graph options sheet ("GRT_AXIS_OBS").
class GrAxisObsPage final : public GrSerSelectPage {
 public:
  GrAxisObsPage(gui::TreePropertySheet& sheet, GrOptionSession& session, bool global);

  // 2 for the bottom axis, 0 on a rotated graph.
  int32_t pageAxis() const { return axis_; }
  int32_t offeredModes() const { return offered_; }
  // Whether the user touched the date format since the page opened.
  bool dateFormatTouched() const { return dateFormatTouched_; }
  void refresh();

  // The texts stored when the sheet commits: steps, alignment, custom
  // format and two-row labels.
  bool commitPage() override;
  // Leaving or committing checks a custom date format and asks before the
  // graph's custom labels give way to the date format chosen.
  bool savePage(gui::SaveKind kind) override;

 protected:
  void onInitialise() override;
  void loadControls() override { refresh(); }
  void onControl(int32_t id) override;
  FontTarget fontTarget() override;
  // "Axis Labels": the graph's custom observation labels in their dialogs.
  void onCommand(int32_t id) override;

 private:
  void setRuleBits(uint64_t mask, uint64_t bits);
  bool checkPage();
  void readLabelSeries();
  bool isCategorical();

  bool global_;
  int32_t axis_ = 2;
  int32_t offered_ = 4;
  bool dateFormatTouched_ = false;
};

}  // namespace tamrix
