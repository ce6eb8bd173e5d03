#pragma once
// The series element pages of the graph options sheet, under "Graph
// Elements": lines and symbols of each element (GrLinesPage, "GRT_LINE",
// group 0x800), fills of each element (GrFillPage, "GRT_FILL", 0x1000) and
// the graph-wide bar, area and pie options (GrFillSpecialPage,
// "GRT_SPECIALTYPE", 0x2000).

#include <cstdint>

#include "graph/ui/graph_option_page.h"

namespace tamrix {

class GrColourCombo;

namespace elementctl {
inline constexpr int32_t kList = 631;
inline constexpr int32_t kPattern = 632;  // the fill page's gray shade
inline constexpr int32_t kSymbol = 633;   // the fill page's hatch
inline constexpr int32_t kColour = 634;
inline constexpr int32_t kWidth = 635;
inline constexpr int32_t kSymbolSize = 638;
inline constexpr int32_t kUse = 639;
inline constexpr int32_t kAutoChoice = 393;
inline constexpr int32_t kSolidAlways = 394;
inline constexpr int32_t kPatternAlways = 395;
inline constexpr int32_t kAntialias = 546;
inline constexpr int32_t kInterpolation = 547;
inline constexpr int32_t kSeriesName = 443;

inline constexpr int32_t kBarFill = 397;
inline constexpr int32_t kOutlineBands = 398;
inline constexpr int32_t kLabelAbove = 401;
inline constexpr int32_t kLabelIn = 402;
inline constexpr int32_t kNoLabels = 403;
inline constexpr int32_t kOutlineBars = 404;
inline constexpr int32_t kOutlineAreas = 405;
inline constexpr int32_t kBarSpace = 413;
inline constexpr int32_t kStackPosNeg = 414;
inline constexpr int32_t kLabelPies = 417;
}  // namespace elementctl

// The base of the two pages with an element list: the list shows every
// element by number and name, and the selection falls back to the first
// when the elements shrink.
class GrElementListPage : public GrSerSelectPage {
 public:
  using GrSerSelectPage::GrSerSelectPage;

 protected:
  void fillElementList();
  // A row of the list was chosen.
  void selectElement();
  // The elements listed: the graph's, or on the defaults sheet the
  // default styles.
  int32_t elementCount() const;
  // The selected element's style, made when missing; null without one.
  GrLineStyle* elementStyle();
  GrColourCombo* colour_ = nullptr;
};

class GrLinesPage final : public GrElementListPage {
 public:
  GrLinesPage(gui::TreePropertySheet& sheet, GrOptionSession& session);

 protected:
  void onInitialise() override;
  void loadControls() override;
  void onControl(int32_t id) override;
};

class GrFillPage final : public GrElementListPage {
 public:
  GrFillPage(gui::TreePropertySheet& sheet, GrOptionSession& session);

 protected:
  void onInitialise() override;
  void loadControls() override;
  void onControl(int32_t id) override;
};

class GrFillSpecialPage final : public GrOptPage {
 public:
  GrFillSpecialPage(gui::TreePropertySheet& sheet, GrOptionSession& session);

 protected:
  void onInitialise() override;
  void loadControls() override;
  void onControl(int32_t id) override;
};

}  // namespace tamrix
