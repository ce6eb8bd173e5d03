#include "graph/ui/element_pages.h"

#include <QListWidget>
#include <QSignalBlocker>
#include <algorithm>
#include <string>
#include <vector>

#include "graph/controls/attribute_items.h"
#include "graph/layers/graph_layer.h"
#include "graph/model/gr_attributes.h"
#include "graph/model/graph.h"
#include "graph/ui/colour_combo.h"
#include "gui/dialogs/dialog_template.h"
#include "platform/ui/qt/qt_text.h"

namespace tamrix {
namespace {

using gui::ControlKind;
using gui::ControlTemplate;
using gui::DialogTemplate;
namespace id = elementctl;

constexpr ControlTemplate kLineControls[] = {
    {-1, ControlKind::Static, "Select graph element:", {7, 4, 100, 8}},
    {id::kList, ControlKind::ListBox, "", {7, 14, 110, 120}},
    {id::kSeriesName, ControlKind::Static, "", {7, 138, 110, 8}},
    {-1, ControlKind::GroupBox, "Line/Symbol use", {125, 4, 170, 30}},
    {id::kUse, ControlKind::ComboBox, "", {131, 15, 158, 12}},
    {-1, ControlKind::GroupBox, "Line", {125, 38, 170, 62}},
    {-1, ControlKind::Static, "Color", {131, 51, 40, 8}},
    {id::kColour, ControlKind::ComboBox, "", {180, 49, 109, 12}},
    {-1, ControlKind::Static, "Line pattern", {131, 67, 45, 8}},
    {id::kPattern, ControlKind::ComboBox, "", {180, 65, 109, 12}},
    {-1, ControlKind::Static, "Line width", {131, 83, 45, 8}},
    {id::kWidth, ControlKind::ComboBox, "", {180, 81, 109, 12}},
    {-1, ControlKind::GroupBox, "Symbol", {125, 104, 170, 46}},
    {-1, ControlKind::Static, "Symbol/Obs label", {131, 117, 60, 8}},
    {id::kSymbol, ControlKind::ComboBox, "", {195, 115, 94, 12}},
    {-1, ControlKind::Static, "Symbol size", {131, 133, 60, 8}},
    {id::kSymbolSize, ControlKind::ComboBox, "", {195, 131, 94, 12}},
    {-1, ControlKind::GroupBox, "Pattern use", {7, 152, 140, 44}},
    {id::kAutoChoice, ControlKind::RadioButton, "&Auto choice:", {13, 162, 120, 10}, gui::kGroupStart},
    {id::kSolidAlways, ControlKind::RadioButton, "&Solid always", {13, 173, 120, 10}},
    {id::kPatternAlways, ControlKind::RadioButton, "&Pattern always", {13, 184, 120, 10}},
    {-1, ControlKind::Static, "Anti-aliasing:", {155, 160, 60, 8}},
    {id::kAntialias, ControlKind::ComboBox, "", {218, 158, 77, 12}},
    {-1, ControlKind::Static, "Interpolation:", {155, 178, 60, 8}},
    {id::kInterpolation, ControlKind::ComboBox, "", {218, 176, 77, 12}},
};
constexpr DialogTemplate kLineTemplate{"GRT_LINE", "Lines & Symbols", {302, 200}, "MS Shell Dlg", 8, kLineControls};

constexpr ControlTemplate kFillControls[] = {
    {-1, ControlKind::Static, "Select fill area:", {7, 4, 100, 8}},
    {id::kList, ControlKind::ListBox, "", {7, 14, 110, 120}},
    {id::kSeriesName, ControlKind::Static, "", {7, 138, 110, 8}},
    {-1, ControlKind::GroupBox, "Fill", {125, 4, 170, 62}},
    {-1, ControlKind::Static, "Color", {131, 17, 40, 8}},
    {id::kColour, ControlKind::ComboBox, "", {180, 15, 109, 12}},
    {-1, ControlKind::Static, "Gray shade", {131, 33, 45, 8}},
    {id::kPattern, ControlKind::ComboBox, "", {180, 31, 109, 12}},
    {-1, ControlKind::Static, "Hatch", {131, 49, 45, 8}},
    {id::kSymbol, ControlKind::ComboBox, "", {180, 47, 109, 12}},
};
constexpr DialogTemplate kFillTemplate{"GRT_FILL", "Fill Areas", {302, 152}, "MS Shell Dlg", 8, kFillControls};

constexpr ControlTemplate kSpecialControls[] = {
    {-1, ControlKind::GroupBox, "Bar graphs", {7, 4, 140, 100}},
    {id::kBarFill, ControlKind::ComboBox, "", {13, 15, 128, 12}},
    {id::kLabelAbove, ControlKind::RadioButton, "Label &above bar", {13, 32, 120, 10}, gui::kGroupStart},
    {id::kLabelIn, ControlKind::RadioButton, "Label &in bar", {13, 44, 120, 10}},
    {id::kNoLabels, ControlKind::RadioButton, "&No bar labels", {13, 56, 120, 10}},
    {id::kBarSpace, ControlKind::CheckBox, "&Space between bars", {13, 70, 120, 10}},
    {id::kStackPosNeg, ControlKind::CheckBox, "S&tack positive && negative values separately (Excel style)",
     {13, 82, 130, 18}},
    {-1, ControlKind::GroupBox, "Outline fill areas", {155, 4, 140, 52}},
    {id::kOutlineBars, ControlKind::CheckBox, "&Bars", {161, 15, 100, 10}},
    {id::kOutlineAreas, ControlKind::CheckBox, "&Areas", {161, 27, 100, 10}},
    {id::kOutlineBands, ControlKind::CheckBox, "Area B&ands", {161, 39, 100, 10}},
    {-1, ControlKind::GroupBox, "Pie graphs", {155, 60, 140, 26}},
    {id::kLabelPies, ControlKind::CheckBox, "Label &pies", {161, 71, 100, 10}},
};
constexpr DialogTemplate kSpecialTemplate{"GRT_SPECIALTYPE", "Bar-Area-Pie", {302, 110}, "MS Shell Dlg", 8,
                                          kSpecialControls};

const bool kRegistered = [] {
  gui::registerDialogTemplate(kLineTemplate);
  gui::registerDialogTemplate(kFillTemplate);
  gui::registerDialogTemplate(kSpecialTemplate);
  return true;
}();

constexpr const char* kUses[] = {"Line only", "Symbol only", "Line & Symbol", nullptr};
constexpr const char* kPatterns[] = {"Solid",  "Dash 1", "Dash 2", "Dash 3", "Dash 4",  "Dash 5",
                                     "Dash 6", "Dash 7", "Dash 8", "Dash 9", "Dash 10", nullptr};
constexpr const char* kSymbols[] = {"Circle",         "Filled circle",   "Transparent circle", "Star",
                                    "Diagonal cross", "Cross",           "Filled square",      "Square",
                                    "Filled triangle up", "Triangle up", "Filled triangle down", "Triangle down",
                                    "Obs label",      "Dot & obs label", nullptr};
constexpr const char* kSizes[] = {"X-Small", "Small",    "Medium",   "Large",
                                  "X-Large", "2X-Large", "3X-Large", "4X-Large", nullptr};
constexpr const char* kAntialiasing[] = {"Auto", "On", "Off", nullptr};
constexpr const char* kInterpolations[] = {"Linear", "Mild spline", "Medium spline", "Full spline", nullptr};
constexpr const char* kHatches[] = {"None",     "Diagonal cross", "Horizontal",        "Forward diagonal",
                                    "Vertical", "Cross",          "Backward diagonal", nullptr};
constexpr const char* kBarFills[] = {"Solid color bars", "3D rounded bars", "Fade: dark at zero",
                                     "Fade: light at zero", nullptr};
constexpr int32_t kLineWidths = 11;
constexpr int32_t kGrayShades = 15;
constexpr uint8_t kHidden = GrLineStyle::kHidden;

// The entries of a combo made from names kept as strings.
void fillNames(const std::vector<std::string>& names, std::vector<const char*>& texts) {
  texts.clear();
  for (const std::string& n : names) texts.push_back(n.c_str());
  texts.push_back(nullptr);
}

uint16_t withBit(uint16_t word, uint16_t bit, bool on) {
  return static_cast<uint16_t>(on ? word | bit : word & ~bit);
}

}  // namespace

int32_t GrElementListPage::elementCount() const {
  return graph() != nullptr ? seriesCount() : attrs().styleCount();
}

GrLineStyle* GrElementListPage::elementStyle() {
  if (graph() != nullptr) return currentStyle();
  const int32_t n = elementCount();
  selectedIndex_ = std::clamp(selectedIndex_, 0, std::max(0, n - 1));
  return n > 0 ? attrs().lineStyle(selectedIndex_, true) : nullptr;
}

void GrElementListPage::fillElementList() {
  auto* list = qobject_cast<QListWidget*>(item(id::kList));
  const int32_t n = elementCount();
  if (selectedIndex_ >= n) selectedIndex_ = 0;
  if (list != nullptr) {
    const QSignalBlocker quiet(list);
    list->clear();
    for (int32_t i = 0; i < n; ++i) {
      int32_t k = 0;
      const GraphLayer* layer = graph() != nullptr ? graph()->layerOfElement(i, false, &k) : nullptr;
      std::string name = layer != nullptr ? std::string(layer->elementText(k).view()) : std::string();
      if (name.empty()) name = "Series " + std::to_string(i + 1);
      list->addItem(ui::qt::toQString("#" + std::to_string(i + 1) + "  " + name));
    }
    list->setCurrentRow(n > 0 ? selectedIndex_ : -1);
    list->setEnabled(n > 0);
  }
  if (graph() != nullptr) showSeriesName();
}

void GrElementListPage::selectElement() {
  const auto* list = qobject_cast<QListWidget*>(item(id::kList));
  if (list == nullptr || list->currentRow() < 0) return;
  selectedIndex_ = list->currentRow();
  loadControls();
}

GrLinesPage::GrLinesPage(gui::TreePropertySheet& sheet, GrOptionSession& session)
    : GrElementListPage(sheet, session, "GRT_LINE", {0x800, 0}) {}

void GrLinesPage::onInitialise() {
  colour_ = new GrColourCombo(combo(id::kColour), [this] { noteChange(); });
  watchList(id::kList);
  for (int32_t c : {id::kUse, id::kPattern, id::kWidth, id::kSymbol, id::kSymbolSize, id::kAntialias,
                    id::kInterpolation}) {
    watchCombo(c);
  }
  for (int32_t c : {id::kAutoChoice, id::kSolidAlways, id::kPatternAlways}) watchCheck(c);
}

void GrLinesPage::loadControls() {
  const Filling quiet(*this);
  fillElementList();
  GrLineStyle* s = elementStyle();
  const bool any = s != nullptr;
  for (int32_t c : {id::kUse, id::kColour, id::kPattern, id::kWidth, id::kSymbol, id::kSymbolSize}) enableItem(c, any);
  colour_->bind(any ? &s->lineColour : nullptr);
  colour_->load();
  std::vector<std::string> widthNames;
  for (int32_t code = 0; code < kLineWidths; ++code) widthNames.emplace_back(lineWidthName(code));
  std::vector<const char*> widths;
  fillNames(widthNames, widths);
  const bool lineShown = any && (s->linePattern & kHidden) == 0;
  const bool symbolShown = any && (s->symbol & kHidden) == 0;
  fillCombo(id::kPattern, kPatterns, 11, any ? s->linePattern & 0x7F : 0);
  fillCombo(id::kWidth, widths.data(), kLineWidths, any ? s->lineWidth : 0);
  fillCombo(id::kSymbol, kSymbols, 14, any ? s->symbol & 0x7F : 0);
  fillCombo(id::kSymbolSize, kSizes, 8, any ? s->symbolSize : 0);
  fillCombo(id::kUse, kUses, 3, !symbolShown ? 0 : !lineShown ? 1 : 2);
  const GrAttributes& a = attrs();
  setCheck(id::kAutoChoice, a.axisPosA == 0 && a.axisPosB == 0);
  setCheck(id::kSolidAlways, a.axisPosA != 0);
  setCheck(id::kPatternAlways, a.axisPosB != 0);
  fillCombo(id::kAntialias, kAntialiasing, 3, a.seriesGroupMode & 0x0F);
  fillCombo(id::kInterpolation, kInterpolations, 4, (a.seriesGroupMode >> 4) & 0x0F);
}

void GrLinesPage::onControl(int32_t control) {
  if (control == id::kList) {
    selectElement();
    return;
  }
  GrAttributes& a = attrs();
  const int32_t sel = comboSelection(control);
  switch (control) {
    case id::kAutoChoice:
    case id::kSolidAlways:
    case id::kPatternAlways:
      a.axisPosA = control == id::kSolidAlways ? 1 : 0;
      a.axisPosB = control == id::kPatternAlways ? 1 : 0;
      noteChange();
      return;
    case id::kAntialias:
      if (sel < 0) return;
      a.seriesGroupMode = static_cast<uint8_t>((a.seriesGroupMode & 0xF0) | sel);
      noteChange();
      return;
    case id::kInterpolation:
      if (sel < 0) return;
      a.seriesGroupMode = static_cast<uint8_t>((a.seriesGroupMode & 0x0F) | (sel << 4));
      noteChange();
      return;
    default: break;
  }
  GrLineStyle* s = elementStyle();
  if (s == nullptr || sel < 0) return;
  // A pattern, symbol or size chosen for a part not drawn draws both.
  const auto showBoth = [s] {
    s->linePattern &= static_cast<uint8_t>(~kHidden);
    s->symbol &= static_cast<uint8_t>(~kHidden);
  };
  switch (control) {
    case id::kUse:
      s->linePattern = static_cast<uint8_t>(sel == 1 ? s->linePattern | kHidden : s->linePattern & ~kHidden);
      s->symbol = static_cast<uint8_t>(sel == 0 ? s->symbol | kHidden : s->symbol & ~kHidden);
      break;
    case id::kPattern: {
      const bool wasHidden = (s->linePattern & kHidden) != 0;
      s->linePattern = static_cast<uint8_t>(sel | (s->linePattern & kHidden));
      if (wasHidden) showBoth();
      break;
    }
    case id::kWidth:
      if (sel > 23) return;
      s->lineWidth = static_cast<uint8_t>(sel);
      break;
    case id::kSymbol:
    case id::kSymbolSize: {
      if (control == id::kSymbolSize && sel > 15) return;
      const bool wasHidden = (s->symbol & kHidden) != 0;
      if (control == id::kSymbol) {
        s->symbol = static_cast<uint8_t>(sel | (s->symbol & kHidden));
      } else {
        s->symbolSize = static_cast<uint8_t>(sel);
      }
      if (wasHidden) showBoth();
      break;
    }
    default: return;
  }
  loadControls();
  noteChange();
}

GrFillPage::GrFillPage(gui::TreePropertySheet& sheet, GrOptionSession& session)
    : GrElementListPage(sheet, session, "GRT_FILL", {0x1000, 0}) {}

void GrFillPage::onInitialise() {
  colour_ = new GrColourCombo(combo(id::kColour), [this] { noteChange(); });
  watchList(id::kList);
  watchCombo(id::kPattern);
  watchCombo(id::kSymbol);
}

void GrFillPage::loadControls() {
  const Filling quiet(*this);
  fillElementList();
  GrLineStyle* s = elementStyle();
  const bool any = s != nullptr;
  for (int32_t c : {id::kColour, id::kPattern, id::kSymbol}) enableItem(c, any);
  colour_->bind(any ? &s->fillColour : nullptr);
  colour_->load();
  std::vector<std::string> shadeNames;
  for (int32_t k = 0; k < kGrayShades; ++k) shadeNames.push_back("Shade " + std::to_string(k + 1));
  std::vector<const char*> shades;
  fillNames(shadeNames, shades);
  fillCombo(id::kPattern, shades.data(), kGrayShades, any ? s->fillGray : 0);
  fillCombo(id::kSymbol, kHatches, 7, any ? s->fillHatch : 0);
}

void GrFillPage::onControl(int32_t control) {
  if (control == id::kList) {
    selectElement();
    return;
  }
  GrLineStyle* s = elementStyle();
  const int32_t sel = comboSelection(control);
  if (s == nullptr || sel < 0) return;
  if (control == id::kPattern) {
    if (sel > 15) return;
    s->fillGray = static_cast<uint8_t>(sel);
  } else if (control == id::kSymbol) {
    s->fillHatch = static_cast<uint8_t>(sel);
  } else {
    return;
  }
  noteChange();
}

GrFillSpecialPage::GrFillSpecialPage(gui::TreePropertySheet& sheet, GrOptionSession& session)
    : GrOptPage(sheet, session, "GRT_SPECIALTYPE", {0x2000, 0}) {}

void GrFillSpecialPage::onInitialise() {
  watchCombo(id::kBarFill);
  for (int32_t c : {id::kLabelAbove, id::kLabelIn, id::kNoLabels, id::kBarSpace, id::kStackPosNeg, id::kOutlineBars,
                    id::kOutlineAreas, id::kOutlineBands, id::kLabelPies}) {
    watchCheck(c);
  }
}

void GrFillSpecialPage::loadControls() {
  const Filling quiet(*this);
  const uint16_t w = attrs().displayFlags;
  setCheck(id::kLabelAbove, (w & 0x100) != 0);
  setCheck(id::kLabelIn, (w & 0x200) != 0 && (w & 0x100) == 0);
  setCheck(id::kNoLabels, (w & 0x300) == 0);
  fillCombo(id::kBarFill, kBarFills, 4, w & 0x3);
  setCheck(id::kBarSpace, (w & 0x2000) != 0);
  setCheck(id::kLabelPies, (w & 0x400) != 0);
  setCheck(id::kOutlineBars, (w & 0x800) != 0);
  setCheck(id::kOutlineAreas, (w & 0x1000) != 0);
  setCheck(id::kStackPosNeg, (w & 0x4000) != 0);
  // The box shows what is stored.
  setCheck(id::kOutlineBands, (w & 0x8000) != 0);
}

void GrFillSpecialPage::onControl(int32_t control) {
  uint16_t& w = attrs().displayFlags;
  switch (control) {
    case id::kBarFill: {
      const int32_t sel = comboSelection(control);
      if (sel < 0) return;
      w = static_cast<uint16_t>((w & ~0x3) | sel);
      break;
    }
    case id::kLabelAbove: w = static_cast<uint16_t>((w | 0x100) & ~0x200); break;
    case id::kLabelIn: w = static_cast<uint16_t>((w | 0x200) & ~0x100); break;
    case id::kNoLabels: w = static_cast<uint16_t>(w & ~0x300); break;
    case id::kBarSpace: w = withBit(w, 0x2000, isChecked(control)); break;
    case id::kStackPosNeg: w = withBit(w, 0x4000, isChecked(control)); break;
    case id::kOutlineBars: w = withBit(w, 0x800, isChecked(control)); break;
    case id::kOutlineAreas: w = withBit(w, 0x1000, isChecked(control)); break;
    case id::kOutlineBands: w = withBit(w, 0x8000, isChecked(control)); break;
    case id::kLabelPies: w = withBit(w, 0x400, isChecked(control)); break;
    default: return;
  }
  noteChange();
}

}  // namespace tamrix
