#pragma once
// The frame pages of the graph options sheet: the frame's size and the
// graph's indents inside it (GrFrameSizePage, "GRT_FRAME_SIZE", group
// 0x10) and the grid lines (GrFrameGridPage, "GRT_FRAME_GRID", group 0x20).

#include <cstdint>

#include "graph/ui/graph_option_page.h"

namespace tamrix {

namespace framectl {
inline constexpr int32_t kHeight = 453;
inline constexpr int32_t kWidth = 454;
inline constexpr int32_t kAspect = 446;
inline constexpr int32_t kAutoAspect = 447;
inline constexpr int32_t kFixedInches = 451;
inline constexpr int32_t kAspectLabel = 449;
inline constexpr int32_t kAspectNote = 450;
inline constexpr int32_t kHeightLabel = 521;
inline constexpr int32_t kWidthLabel = 522;
inline constexpr int32_t kAutoReduce = 459;
inline constexpr int32_t kIndentX = 510;
inline constexpr int32_t kIndentY = 511;
inline constexpr int32_t kIndentXLabel = 523;
inline constexpr int32_t kIndentYLabel = 524;

inline constexpr int32_t kGridLeft = 513;
inline constexpr int32_t kGridRight = 512;
inline constexpr int32_t kGridBottom = 514;
inline constexpr int32_t kGridTop = 525;
inline constexpr int32_t kGridMode = 542;
inline constexpr int32_t kGridStep = 543;
inline constexpr int32_t kGridStepLabel = 544;
inline constexpr int32_t kGridPattern = 516;
inline constexpr int32_t kGridWidth = 517;
inline constexpr int32_t kGridOnTop = 545;

inline constexpr int32_t kBackground = 506;
inline constexpr int32_t kFrameFill = 507;
inline constexpr int32_t kBorderColour = 508;
inline constexpr int32_t kFillGradient = 530;
inline constexpr int32_t kBackgroundGradient = 531;
inline constexpr int32_t kTransparent = 466;
inline constexpr int32_t kGrayscale = 392;
inline constexpr int32_t kBorderStyle = 399;
inline constexpr int32_t kBorderStyleLabel = 520;
inline constexpr int32_t kBorderWidth = 635;
}  // namespace framectl

class LColorCombo;

// The frame's colours and border (GrFrameColorPage, "GRT_FRAME_COLOR",
// group 0x8): frame fill, background and border colours, the two
// gradients, transparency, grayscale, the border's sides and width.
class GrFrameColorPage final : public GrOptPage {
 public:
  GrFrameColorPage(gui::TreePropertySheet& sheet, GrOptionSession& session);
  // Every member of a multiple graph takes the edited background colour.
  bool commitPage() override;
  LColorCombo* colourCombo(int32_t id) const;

 protected:
  void onInitialise() override;
  void loadControls() override;
  void onControl(int32_t id) override;

 private:
  LColorCombo* fill_ = nullptr;
  LColorCombo* background_ = nullptr;
  LColorCombo* border_ = nullptr;
};

// Bit of the group word that asks for a new layout of a bound graph at
// commit: its frame size changed.
inline constexpr uint32_t kFrameSizeChanged = 0x01000000;

// The options page of the frame's size and indents ("GRT_FRAME_SIZE").
class GrFrameSizePage final : public GrOptPage {
 public:
  GrFrameSizePage(gui::TreePropertySheet& sheet, GrOptionSession& session);

 protected:
  void onInitialise() override;
  void loadControls() override;
  void onControl(int32_t id) override;

 private:
  void onHeight();
  void onWidth();
  void onAspect();
  void markSizeChanged() { session().applyAllMask.groups |= kFrameSizeChanged; }
};

// The options page of the grid lines ("GRT_FRAME_GRID").
class GrFrameGridPage final : public GrOptPage {
 public:
  GrFrameGridPage(gui::TreePropertySheet& sheet, GrOptionSession& session, bool global);

  int32_t offeredGridModes() const { return offered_; }
  // The number of grid modes a sample offers by its frequency code.
  static int32_t gridModesOfFrequency(int32_t frequency);
  bool commitPage() override;

 protected:
  void onInitialise() override;
  void loadControls() override;
  void onControl(int32_t id) override;
  void afterUndo() override;

 private:
  // The observation axis: -1 for none (XY graphs), 0 on a horizontal graph,
  // else 2.
  int32_t observationAxis();

  bool global_;
  int32_t offered_ = 3;
};

}  // namespace tamrix
