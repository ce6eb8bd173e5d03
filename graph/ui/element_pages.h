#pragma once
// The series element pages of the graph options sheet, under "Graph
// Elements": lines and symbols of each element (GrLinesPage, "GRT_LINE",
// group 0x800), fills of each element (GrFillPage, "GRT_FILL", 0x1000) and
// the graph-wide bar, area and pie options (GrFillSpecialPage,
// "GRT_SPECIALTYPE", 0x2000).

#include <cstdint>

#include "graph/ui/graph_option_page.h"

class QWidget;

namespace tamrix {

class LColorCombo;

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

inline constexpr int32_t kBoxElement = 1037;
inline constexpr int32_t kBoxPreview = 1038;
inline constexpr int32_t kShowMedian = 1031;
inline constexpr int32_t kShowWhiskers = 1032;
inline constexpr int32_t kShowStaples = 1033;
inline constexpr int32_t kShowNear = 1034;
inline constexpr int32_t kShowFar = 1035;
inline constexpr int32_t kShowMean = 1036;
inline constexpr int32_t kConfidenceNone = 1026;
inline constexpr int32_t kConfidenceShade = 1027;
inline constexpr int32_t kConfidenceNotch = 1028;
inline constexpr int32_t kWidthFixed = 1039;
inline constexpr int32_t kWidthObs = 1030;
inline constexpr int32_t kWidthRoot = 1040;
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
  // The list's pictures again, after a style changed under them.
  void repaintList();
  // The colour combo of the page's kind, editing that colour of the
  // selected element's style.
  void makeColourCombo(int32_t kind, uint32_t GrLineStyle::*colour);
  // The elements listed: the graph's, or on the defaults sheet the
  // default styles.
  int32_t elementCount() const;
  // The selected element's style, made when missing; null without one.
  GrLineStyle* elementStyle();
  // Element i's style as the list shows it; null beyond the elements.
  const GrLineStyle* styleOfElement(int32_t i) const;
  // The elements drawn with a line or a fill: an XY layer's horizontal
  // elements, which only place the others, are not listed.
  int32_t seriesCount() const override;
  GraphLayer* layerOfEntry(int32_t entry, int32_t& element) const override;
  LColorCombo* colour_ = nullptr;
};

// The options page of each element's lines and symbols ("GRT_LINE").
class GrLinesPage final : public GrElementListPage {
 public:
  GrLinesPage(gui::TreePropertySheet& sheet, GrOptionSession& session);

 protected:
  void onInitialise() override;
  void loadControls() override;
  void onControl(int32_t id) override;
};

// The options page of each element's fills ("GRT_FILL").
class GrFillPage final : public GrElementListPage {
 public:
  GrFillPage(gui::TreePropertySheet& sheet, GrOptionSession& session);

 protected:
  void onInitialise() override;
  void loadControls() override;
  void onControl(int32_t id) override;
};

// How box plots are drawn (GrBoxplotPage, "GRT_BOXPLOT", group 0x4000):
// the parts shown, the box width rule, the median's confidence display and
// the colour, line and symbol of each part, over a preview whose clicks
// choose the part.
class GrBoxplotPage final : public GrOptPage {
 public:
  GrBoxplotPage(gui::TreePropertySheet& sheet, GrOptionSession& session);
  // The part chosen: 0 box and whiskers, 1 median, 2 mean, 3 near and 4 far
  // outliers.
  int32_t selectedElement() const;
  // The preview's click on a part.
  void selectElement(int32_t code);
  // Whether the graph can show outliers.
  bool outliersShown();

 protected:
  void onInitialise() override;
  void loadControls() override;
  void onControl(int32_t id) override;

 private:
  LColorCombo* colour_ = nullptr;
  QWidget* preview_ = nullptr;
};

// The page of the graph-wide bar, area and pie options ("GRT_SPECIALTYPE").
class GrFillSpecialPage final : public GrOptPage {
 public:
  GrFillSpecialPage(gui::TreePropertySheet& sheet, GrOptionSession& session);

 protected:
  void onInitialise() override;
  void loadControls() override;
  void onControl(int32_t id) override;
};

}  // namespace tamrix
