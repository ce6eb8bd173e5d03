/*
 * Builds four pages of the graph options sheet from static dialog templates and connects their
 * controls to the graph's attribute set. On each page onInitialise attaches the picture-drawing
 * helpers and watches the controls, loadControls copies the stored values into them, and onControl
 * writes a choice back and calls noteChange. The line and fill pages share a base that maps rows
 * of the element list to layers and styles through selectedIndex_. The box plot page works on one
 * part at a time, the bar-area-pie page on a single word of flags. onInitialise has to run before
 * loadControls, which uses the colour combo without a null test.
 */
#include "graph/ui/element_pages.h"

#include <QListWidget>
#include <QSignalBlocker>
#include <algorithm>
#include <string>
#include <vector>

#include "graph/controls/ui/attribute_combo.h"
#include "graph/controls/ui/colour_combo.h"
#include "graph/controls/ui/display_lists.h"
#include "graph/model/bp_attributes.h"
#include "graph/model/gr_attributes.h"
#include "graph/model/graph.h"
#include "graph/model/graph_layer.h"
#include "gui/dialogs/dialog_template.h"
#include "platform/ui/qt/qt_text.h"

namespace tamrix {
namespace {

using gui::ControlKind;
using gui::ControlTemplate;
using gui::DialogTemplate;

// Controls with id -1 are captions and frames that no code looks up. Rectangles are x, y, width
// and height: the use combo starts at 131 and is 158 wide, so it ends at 289, inside its group
// box, which ends at 125 + 170 = 295. Only the first of the three pattern radio buttons carries
// kGroupStart.
constexpr ControlTemplate kLineControls[] = {
    {-1, ControlKind::Static, "Select graph element:", {7, 4, 100, 8}},
    {elementctl::kList, ControlKind::ListBox, "", {7, 14, 110, 120}},
    {elementctl::kSeriesName, ControlKind::Static, "", {7, 138, 110, 8}},
    {-1, ControlKind::GroupBox, "Line/Symbol use", {125, 4, 170, 30}},
    {elementctl::kUse, ControlKind::ComboBox, "", {131, 15, 158, 12}},
    {-1, ControlKind::GroupBox, "Line", {125, 38, 170, 62}},
    {-1, ControlKind::Static, "Color", {131, 51, 40, 8}},
    {elementctl::kColour, ControlKind::ComboBox, "", {180, 49, 109, 12}},
    {-1, ControlKind::Static, "Line pattern", {131, 67, 45, 8}},
    {elementctl::kPattern, ControlKind::ComboBox, "", {180, 65, 109, 12}},
    {-1, ControlKind::Static, "Line width", {131, 83, 45, 8}},
    {elementctl::kWidth, ControlKind::ComboBox, "", {180, 81, 109, 12}},
    {-1, ControlKind::GroupBox, "Symbol", {125, 104, 170, 46}},
    {-1, ControlKind::Static, "Symbol/Obs label", {131, 117, 60, 8}},
    {elementctl::kSymbol, ControlKind::ComboBox, "", {195, 115, 94, 12}},
    {-1, ControlKind::Static, "Symbol size", {131, 133, 60, 8}},
    {elementctl::kSymbolSize, ControlKind::ComboBox, "", {195, 131, 94, 12}},
    {-1, ControlKind::GroupBox, "Pattern use", {7, 152, 140, 44}},
    {elementctl::kAutoChoice,
     ControlKind::RadioButton,
     "&Auto choice:",
     {13, 162, 120, 10},
     gui::kGroupStart},
    {elementctl::kSolidAlways, ControlKind::RadioButton, "&Solid always", {13, 173, 120, 10}},
    {elementctl::kPatternAlways, ControlKind::RadioButton, "&Pattern always", {13, 184, 120, 10}},
    {-1, ControlKind::Static, "Anti-aliasing:", {155, 160, 60, 8}},
    {elementctl::kAntialias, ControlKind::ComboBox, "", {218, 158, 77, 12}},
    {-1, ControlKind::Static, "Interpolation:", {155, 178, 60, 8}},
    {elementctl::kInterpolation, ControlKind::ComboBox, "", {218, 176, 77, 12}},
};
constexpr DialogTemplate kLineTemplate{"GRT_LINE", "Lines & Symbols", {302, 200}, "MS Shell Dlg",
                                       8,          kLineControls};

// Uses the same ids as the line page for the list, the series name and the colour, so the shared
// base class can find them on either page.
constexpr ControlTemplate kFillControls[] = {
    {-1, ControlKind::Static, "Select fill area:", {7, 4, 100, 8}},
    {elementctl::kList, ControlKind::ListBox, "", {7, 14, 110, 120}},
    {elementctl::kSeriesName, ControlKind::Static, "", {7, 138, 110, 8}},
    {-1, ControlKind::GroupBox, "Fill", {125, 4, 170, 62}},
    {-1, ControlKind::Static, "Color", {131, 17, 40, 8}},
    {elementctl::kColour, ControlKind::ComboBox, "", {180, 15, 109, 12}},
    {-1, ControlKind::Static, "Gray shade", {131, 33, 45, 8}},
    {elementctl::kPattern, ControlKind::ComboBox, "", {180, 31, 109, 12}},
    {-1, ControlKind::Static, "Hatch", {131, 49, 45, 8}},
    {elementctl::kSymbol, ControlKind::ComboBox, "", {180, 47, 109, 12}},
};
constexpr DialogTemplate kFillTemplate{"GRT_FILL", "Fill Areas", {302, 152}, "MS Shell Dlg",
                                       8,          kFillControls};

// A doubled ampersand in a caption shows as one character, while a single one marks the following
// letter as the shortcut.
constexpr ControlTemplate kSpecialControls[] = {
    {-1, ControlKind::GroupBox, "Bar graphs", {7, 4, 140, 100}},
    {elementctl::kBarFill, ControlKind::ComboBox, "", {13, 15, 128, 12}},
    {elementctl::kLabelAbove,
     ControlKind::RadioButton,
     "Label &above bar",
     {13, 32, 120, 10},
     gui::kGroupStart},
    {elementctl::kLabelIn, ControlKind::RadioButton, "Label &in bar", {13, 44, 120, 10}},
    {elementctl::kNoLabels, ControlKind::RadioButton, "&No bar labels", {13, 56, 120, 10}},
    {elementctl::kBarSpace, ControlKind::CheckBox, "&Space between bars", {13, 70, 120, 10}},
    {elementctl::kStackPosNeg,
     ControlKind::CheckBox,
     "S&tack positive && negative values separately (Excel style)",
     {13, 82, 130, 18}},
    {-1, ControlKind::GroupBox, "Outline fill areas", {155, 4, 140, 52}},
    {elementctl::kOutlineBars, ControlKind::CheckBox, "&Bars", {161, 15, 100, 10}},
    {elementctl::kOutlineAreas, ControlKind::CheckBox, "&Areas", {161, 27, 100, 10}},
    {elementctl::kOutlineBands, ControlKind::CheckBox, "Area B&ands", {161, 39, 100, 10}},
    {-1, ControlKind::GroupBox, "Pie graphs", {155, 60, 140, 26}},
    {elementctl::kLabelPies, ControlKind::CheckBox, "Label &pies", {161, 71, 100, 10}},
};
constexpr DialogTemplate kSpecialTemplate{"GRT_SPECIALTYPE", "Bar-Area-Pie", {302, 110}, "MS Shell Dlg", 8,
                                          kSpecialControls};

// Two separate radio groups stand on this page, width and confidence, and each needs its own
// kGroupStart on its first button. The kBoxPreview group box is only a frame: onInitialise reads
// its geometry and lays the preview over it.
constexpr ControlTemplate kBoxControls[] = {
    {-1, ControlKind::GroupBox, "Elements shown", {7, 4, 100, 82}},
    {elementctl::kShowMedian, ControlKind::CheckBox, "Median", {13, 15, 80, 10}},
    {elementctl::kShowMean, ControlKind::CheckBox, "Mean", {13, 27, 80, 10}},
    {elementctl::kShowWhiskers, ControlKind::CheckBox, "Whiskers", {13, 39, 80, 10}},
    {elementctl::kShowStaples, ControlKind::CheckBox, "Staples", {13, 51, 80, 10}},
    {elementctl::kShowNear, ControlKind::CheckBox, "Near outliers", {13, 63, 80, 10}},
    {elementctl::kShowFar, ControlKind::CheckBox, "Far outliers", {13, 75, 85, 10}},
    {-1, ControlKind::GroupBox, "Box width", {7, 90, 100, 48}},
    {elementctl::kWidthFixed, ControlKind::RadioButton, "&Fixed width", {13, 101, 90, 10}, gui::kGroupStart},
    {elementctl::kWidthObs, ControlKind::RadioButton, "&Proportional to obs", {13, 113, 90, 10}},
    {elementctl::kWidthRoot, ControlKind::RadioButton, "Proportional &Sqrt(obs)", {13, 125, 90, 10}},
    {-1, ControlKind::GroupBox, "Median 95% confidence", {7, 142, 100, 48}},
    {elementctl::kConfidenceNone, ControlKind::RadioButton, "&None", {13, 153, 80, 10}, gui::kGroupStart},
    {elementctl::kConfidenceShade, ControlKind::RadioButton, "&Shade", {13, 165, 80, 10}},
    {elementctl::kConfidenceNotch, ControlKind::RadioButton, "&Notch", {13, 177, 80, 10}},
    {-1, ControlKind::Static, "Element", {115, 6, 40, 8}},
    {elementctl::kBoxElement, ControlKind::ListBox, "", {115, 16, 90, 62}},
    {elementctl::kBoxPreview, ControlKind::GroupBox, "", {210, 6, 85, 72}},
    {-1, ControlKind::Static, "Color", {115, 86, 50, 8}},
    {elementctl::kColour, ControlKind::ComboBox, "", {170, 84, 125, 12}},
    {-1, ControlKind::Static, "Line pattern", {115, 102, 50, 8}},
    {elementctl::kPattern, ControlKind::ComboBox, "", {170, 100, 125, 12}},
    {-1, ControlKind::Static, "Line width", {115, 118, 50, 8}},
    {elementctl::kWidth, ControlKind::ComboBox, "", {170, 116, 125, 12}},
    {-1, ControlKind::Static, "Symbol", {115, 134, 50, 8}},
    {elementctl::kSymbol, ControlKind::ComboBox, "", {170, 132, 125, 12}},
    {-1, ControlKind::Static, "Symbol size", {115, 150, 50, 8}},
    {elementctl::kSymbolSize, ControlKind::ComboBox, "", {170, 148, 125, 12}},
};
constexpr DialogTemplate kBoxTemplate{"GRT_BOXPLOT", "Boxplots", {302, 196}, "MS Shell Dlg", 8, kBoxControls};

// The lambda runs while this file's globals are initialised, so the templates are registered
// without an explicit call. The pages refer to them by name, for example "GRT_LINE", and the bool
// exists only to trigger the calls.
const bool kElementPagesRegistered = [] {
  gui::registerDialogTemplate(kBoxTemplate);
  gui::registerDialogTemplate(kLineTemplate);
  gui::registerDialogTemplate(kFillTemplate);
  gui::registerDialogTemplate(kSpecialTemplate);
  return true;
}();

// The row number is the value GrLinesPage::onControl tests: 0 hides the symbol, 1 hides the line,
// 2 shows both.
constexpr const char* kUses[] = {"Line only", "Symbol only", "Line & Symbol", nullptr};
// The row number is what gets stored as the symbol, so reordering or inserting entries changes the
// meaning of stored styles. The line page offers all 14; the box plot page passes 12 and so leaves
// out the two obs label entries at the end.
constexpr const char* kSymbols[] = {"Circle",
                                    "Filled circle",
                                    "Transparent circle",
                                    "Star",
                                    "Diagonal cross",
                                    "Cross",
                                    "Filled square",
                                    "Square",
                                    "Filled triangle up",
                                    "Triangle up",
                                    "Filled triangle down",
                                    "Triangle down",
                                    "Obs label",
                                    "Dot & obs label",
                                    nullptr};
// The counts passed to fillCombo leave out the closing null, here 8.
constexpr const char* kSizes[] = {"X-Small",  "Small",    "Medium",   "Large", "X-Large",
                                  "2X-Large", "3X-Large", "4X-Large", nullptr};
// The row is stored in the low four bits of seriesGroupMode.
constexpr const char* kAntialiasing[] = {"Auto", "On", "Off", nullptr};
// The row is stored in the high four bits of seriesGroupMode, beside the anti-aliasing choice.
constexpr const char* kInterpolations[] = {"Linear", "Mild spline", "Medium spline", "Full spline", nullptr};
constexpr const char* kHatches[] = {"None",     "Diagonal cross", "Horizontal",        "Forward diagonal",
                                    "Vertical", "Cross",          "Backward diagonal", nullptr};
// The row is stored in the two lowest bits of displayFlags, so four entries are the limit; a fifth
// would run into the next bit.
constexpr const char* kBarFills[] = {"Solid color bars", "3D rounded bars", "Fade: dark at zero",
                                     "Fade: light at zero", nullptr};
constexpr int32_t kLineWidths = 11;
constexpr int32_t kGrayShades = 15;

// The entries of a combo made from names kept as strings.
void fillNames(const std::vector<std::string>& names, std::vector<const char*>& texts) {
  texts.clear();
  // The loop must take each name by reference, since c_str() of a copy would dangle. The pointers
  // stay valid only while the caller keeps the names alive and unchanged.
  for (const std::string& n : names) texts.push_back(n.c_str());
  texts.push_back(nullptr);
}

// An XY layer's lines or fills stand beside its horizontal elements; the
// triplets of XY bars are listed whole.
bool listsDrawnElementsOnly(const GraphLayer& layer) {
  // The low four bits of the type must be 1, and the top four together with the low four must not
  // match kXYBar. The last test makes a layer without lines or fills fall back to its full element
  // list instead of showing nothing.
  const uint32_t type = layer.typeWordsOfLayer().type;
  return (type & 0x0F) == 1 && (type & 0xF000000F) != grtype::kXYBar && layer.lineCount + layer.fillCount > 0;
}

// seriesCount and layerOfEntry both count through this function; if they counted differently, list
// rows would lead to the wrong elements. An XY layer with two lines and no fills gives 2, whatever
// its elementCount.
int32_t listedCount(const GraphLayer& layer) {
  return listsDrawnElementsOnly(layer) ? layer.lineCount + layer.fillCount : layer.elementCount;
}

// The operators work on int, hence the cast back. Clearing 0x400 in 0xC00 gives 0x800; setting it
// again gives 0xC00.
uint16_t withBit(uint16_t word, uint16_t bit, bool on) {
  return static_cast<uint16_t>(on ? word | bit : word & ~bit);
}

}  // namespace

int32_t GrElementListPage::elementCount() const {
  return graph() != nullptr ? seriesCount() : attrs().styleCount();
}

// Not a plain getter: without a graph it also pulls selectedIndex_ back into range. The inner max
// keeps the upper bound at 0 when there are no styles, because std::clamp needs ordered bounds;
// the index then becomes 0 and the result is null.
GrLineStyle* GrElementListPage::elementStyle() {
  if (graph() != nullptr) return currentStyle();
  const int32_t n = elementCount();
  selectedIndex_ = std::clamp(selectedIndex_, 0, std::max(0, n - 1));
  return n > 0 ? attrs().lineStyle(selectedIndex_, true) : nullptr;
}

// The read-only counterpart of elementStyle: it takes any row, leaves the selection alone and can
// return null even for a valid row, so callers test the result.
const GrLineStyle* GrElementListPage::styleOfElement(int32_t i) const {
  if (i < 0 || i >= elementCount()) return nullptr;
  if (graph() == nullptr) return attrs().lineStyle(i);
  int32_t k = 0;
  GraphLayer* layer = layerOfEntry(i, k);
  return layer != nullptr ? layer->elementLineStyle(k) : nullptr;
}

int32_t GrElementListPage::seriesCount() const {
  int32_t n = 0;
  // The graph is tested in the loop condition, so without one the count is 0.
  for (int32_t l = 0; graph() != nullptr && l < graph()->layerCount(); ++l)
    n += listedCount(*graph()->layer(l));
  return n;
}

// Walks the layers, taking each one's listed count off the entry until it falls inside a layer.
// With layers listing 3 and 2 elements, entry 4 becomes 1 in the second layer. A negative or too
// large entry gives null with element left at 0.
GraphLayer* GrElementListPage::layerOfEntry(int32_t entry, int32_t& element) const {
  element = 0;
  for (int32_t l = 0; graph() != nullptr && l < graph()->layerCount() && entry >= 0; ++l) {
    GraphLayer* layer = graph()->layer(l);
    const int32_t n = listedCount(*layer);
    if (entry < n) {
      // Where only drawn elements are listed, the row is not the element number, so lineElement
      // translates it; otherwise the two are equal.
      element = listsDrawnElementsOnly(*layer) ? layer->lineElement(entry) : entry;
      return layer;
    }
    entry -= n;
  }
  return nullptr;
}

// The member pointer lets the line page edit lineColour and the fill page fillColour through the
// same code. Must be called from onInitialise, as loadControls uses colour_ unconditionally.
void GrElementListPage::makeColourCombo(int32_t kind, uint32_t GrLineStyle::*colour) {
  colour_ = new LColorCombo(combo(elementctl::kColour), [this] {
    noteChange();
    repaintList();
  });
  // The combo gets a function rather than an address, because the style to edit changes with the
  // selection. It yields null when there is no element.
  colour_->bindPage(static_cast<LColorCombo::PageKind>(kind), [this, colour] {
    GrLineStyle* s = elementStyle();
    return s != nullptr ? &(s->*colour) : nullptr;
  });
}

void GrElementListPage::repaintList() {
  // An item view paints on its viewport, so that is the widget to update. The rows and the
  // selection stay as they are.
  if (auto* list = qobject_cast<QListWidget*>(item(elementctl::kList))) list->viewport()->update();
}

void GrElementListPage::fillElementList() {
  auto* list = qobject_cast<QListWidget*>(item(elementctl::kList));
  const int32_t n = elementCount();
  // Runs before the list is touched, so a shrunken element count cannot leave the selection beyond
  // the last row.
  if (selectedIndex_ >= n) selectedIndex_ = 0;
  if (list != nullptr) {
    // Clearing and refilling change the current row; unblocked, those signals could lead through
    // selectElement and loadControls back into this function.
    const QSignalBlocker quiet(list);
    list->clear();
    for (int32_t i = 0; i < n; ++i) {
      int32_t k = 0;
      const GraphLayer* layer = graph() != nullptr ? layerOfEntry(i, k) : nullptr;
      std::string name = layer != nullptr ? std::string(layer->elementText(k).view()) : std::string();
      // An element without a name, or a default style, is called by its position: the third row
      // reads "#3  Series 3".
      if (name.empty()) name = "Series " + std::to_string(i + 1);
      list->addItem(ui::qt::toQString("#" + std::to_string(i + 1) + "  " + name));
    }
    // Row -1 means no current row in Qt, and selectElement ignores it.
    list->setCurrentRow(n > 0 ? selectedIndex_ : -1);
    list->setEnabled(n > 0);
  }
  if (graph() != nullptr) showSeriesName();
}

void GrElementListPage::selectElement() {
  const auto* list = qobject_cast<QListWidget*>(item(elementctl::kList));
  if (list == nullptr || list->currentRow() < 0) return;
  // The index has to be stored before loadControls, which refills the list and sets its current
  // row from selectedIndex_.
  selectedIndex_ = list->currentRow();
  loadControls();
}

GrLinesPage::GrLinesPage(gui::TreePropertySheet& sheet, GrOptionSession& session)
    : GrElementListPage(sheet, session, "GRT_LINE", {0x800, 0}) {}

void GrLinesPage::onInitialise() {
  makeColourCombo(LColorCombo::kLinesPage, &GrLineStyle::lineColour);
  if (auto* list = qobject_cast<QListWidget*>(item(elementctl::kList))) {
    new LineDisplayList(
        list, [this](int32_t i) { return styleOfElement(i); },
        [this] {
          // Read from the radio buttons whenever the list asks, so a repaint is enough after a
          // switch. Auto choice gives {false, true}, solid always {false, false} and pattern
          // always {true, true}.
          return LineSamplePatterns{isChecked(elementctl::kPatternAlways),
                                    !isChecked(elementctl::kSolidAlways)};
        },
        &selectedIndex_);
  }
  if (QComboBox* symbols = combo(elementctl::kSymbol)) {
    new LSymbolCombo(symbols, [this] {
      // Uses the read-only lookup, so asking for the symbol colour neither moves the selection nor
      // requests a new style; without a style the colour is 0.
      const GrLineStyle* s = styleOfElement(selectedIndex_);
      return s != nullptr ? s->lineColour : 0u;
    });
  }
  watchList(elementctl::kList);
  // The colour combo is missing here because it reports through the callback given in
  // makeColourCombo.
  for (int32_t c : {elementctl::kUse, elementctl::kPattern, elementctl::kWidth, elementctl::kSymbol,
                    elementctl::kSymbolSize, elementctl::kAntialias, elementctl::kInterpolation}) {
    watchCombo(c);
  }
  for (int32_t c : {elementctl::kAutoChoice, elementctl::kSolidAlways, elementctl::kPatternAlways})
    watchCheck(c);
}

void GrLinesPage::loadControls() {
  const Filling quiet(*this);
  // Comes first because it corrects selectedIndex_, which elementStyle and the colour combo then
  // rely on.
  fillElementList();
  GrLineStyle* s = elementStyle();
  const bool any = s != nullptr;
  for (int32_t c : {elementctl::kUse, elementctl::kColour, elementctl::kPattern, elementctl::kWidth,
                    elementctl::kSymbol, elementctl::kSymbolSize})
    enableItem(c, any);
  colour_->load();
  // A hidden part keeps its pattern or symbol in the low seven bits; kHidden only says whether it
  // is drawn. The combos therefore mask with 0x7F and still show the choice of a hidden part.
  const bool lineShown = any && (s->linePattern & GrLineStyle::kHidden) == 0;
  const bool symbolShown = any && (s->symbol & GrLineStyle::kHidden) == 0;
  fillPatternCombo(elementctl::kPattern, any ? s->linePattern & 0x7F : 0);
  fillWidthCombo(elementctl::kWidth, kLineWidths, any ? s->lineWidth : 0);
  fillCombo(elementctl::kSymbol, kSymbols, 14, any ? s->symbol & 0x7F : 0);
  fillCombo(elementctl::kSymbolSize, kSizes, 8, any ? s->symbolSize : 0);
  // The symbol is tested first: hidden gives "Line only", otherwise a hidden line gives "Symbol
  // only", otherwise both. Without a style the result is row 0 in a disabled combo.
  fillCombo(elementctl::kUse, kUses, 3, !symbolShown ? 0 : !lineShown ? 1 : 2);
  const GrAttributes& a = attrs();
  // Three buttons stand for two fields; the automatic choice is the state with both at zero.
  setCheck(elementctl::kAutoChoice, a.axisPosA == 0 && a.axisPosB == 0);
  setCheck(elementctl::kSolidAlways, a.axisPosA != 0);
  setCheck(elementctl::kPatternAlways, a.axisPosB != 0);
  // One byte holds both choices: 0x21 shows "On" for anti-aliasing (1) and "Medium spline" for
  // interpolation (2).
  fillCombo(elementctl::kAntialias, kAntialiasing, 3, a.seriesGroupMode & 0x0F);
  fillCombo(elementctl::kInterpolation, kInterpolations, 4, (a.seriesGroupMode >> 4) & 0x0F);
}

void GrLinesPage::onControl(int32_t control) {
  if (control == elementctl::kList) {
    selectElement();
    return;
  }
  GrAttributes& a = attrs();
  const int32_t sel = comboSelection(control);
  // These settings belong to the whole graph and are handled before a style is fetched, so they
  // also work when the element list is empty.
  switch (control) {
    case elementctl::kAutoChoice:
    case elementctl::kSolidAlways:
    case elementctl::kPatternAlways:
      // Both fields are written on every click, so choosing one button clears what another had
      // set.
      a.axisPosA = control == elementctl::kSolidAlways ? 1 : 0;
      a.axisPosB = control == elementctl::kPatternAlways ? 1 : 0;
      repaintList();
      noteChange();
      return;
    case elementctl::kAntialias:
      // A combo without a selection must stop here: or-ing a negative value into the byte would
      // set the bits of the other setting too.
      if (sel < 0) return;
      // Replaces only the low half: 0x21 with row 2 chosen becomes 0x22, and the interpolation
      // stays 2.
      a.seriesGroupMode = static_cast<uint8_t>((a.seriesGroupMode & 0xF0) | sel);
      noteChange();
      return;
    case elementctl::kInterpolation:
      if (sel < 0) return;
      // Replaces only the high half: 0x21 with row 3 chosen becomes 0x31.
      a.seriesGroupMode = static_cast<uint8_t>((a.seriesGroupMode & 0x0F) | (sel << 4));
      noteChange();
      return;
    default: break;
  }
  GrLineStyle* s = elementStyle();
  if (s == nullptr || sel < 0) return;
  // A pattern, symbol or size chosen for a part not drawn draws both.
  const auto showBoth = [s] {
    s->linePattern &= static_cast<uint8_t>(~GrLineStyle::kHidden);
    s->symbol &= static_cast<uint8_t>(~GrLineStyle::kHidden);
  };
  switch (control) {
    case elementctl::kUse:
      // Only the flag changes, so a line or symbol that is hidden and later shown again comes back
      // with its earlier pattern or shape.
      s->linePattern = static_cast<uint8_t>(sel == 1 ? s->linePattern | GrLineStyle::kHidden
                                                     : s->linePattern & ~GrLineStyle::kHidden);
      s->symbol = static_cast<uint8_t>(sel == 0 ? s->symbol | GrLineStyle::kHidden
                                                : s->symbol & ~GrLineStyle::kHidden);
      break;
    case elementctl::kPattern: {
      const bool wasHidden = (s->linePattern & GrLineStyle::kHidden) != 0;
      // Carries the hidden flag over, since the combo row holds only the pattern. If the element
      // was "Symbol only" and pattern 3 is chosen, the low bits become 3, showBoth then clears
      // both flags, and the reload shows "Line & Symbol".
      s->linePattern = static_cast<uint8_t>(sel | (s->linePattern & GrLineStyle::kHidden));
      s->patternChosen = 1;
      if (wasHidden) showBoth();
      break;
    }
    case elementctl::kWidth:
      // Leaves without reloading or reporting a change, as nothing was written.
      if (sel > 23) return;
      s->lineWidth = static_cast<uint8_t>(sel);
      break;
    case elementctl::kSymbol:
    case elementctl::kSymbolSize: {
      // The case serves two combos, but this limit applies to the size alone.
      if (control == elementctl::kSymbolSize && sel > 15) return;
      const bool wasHidden = (s->symbol & GrLineStyle::kHidden) != 0;
      if (control == elementctl::kSymbol) {
        s->symbol = static_cast<uint8_t>(sel | (s->symbol & GrLineStyle::kHidden));
      } else {
        s->symbolSize = static_cast<uint8_t>(sel);
      }
      if (wasHidden) showBoth();
      break;
    }
    default: return;
  }
  // The reload is needed because showBoth may have changed what the use combo should show; it also
  // refreshes the list.
  loadControls();
  noteChange();
}

GrFillPage::GrFillPage(gui::TreePropertySheet& sheet, GrOptionSession& session)
    : GrElementListPage(sheet, session, "GRT_FILL", {0x1000, 0}) {}

void GrFillPage::onInitialise() {
  makeColourCombo(LColorCombo::kFillPage, &GrLineStyle::fillColour);
  if (auto* list = qobject_cast<QListWidget*>(item(elementctl::kList))) {
    // The list receives the address of selectedIndex_, so it reads the page's own selection and
    // the page must outlive that use.
    new BarDisplayList(
        list, [this](int32_t i) { return styleOfElement(i); }, &selectedIndex_);
  }
  if (QComboBox* shades = combo(elementctl::kPattern)) new LGrayShadeCombo(shades);
  if (QComboBox* hatches = combo(elementctl::kSymbol)) new LHatchCombo(hatches);
  watchList(elementctl::kList);
  watchCombo(elementctl::kPattern);
  watchCombo(elementctl::kSymbol);
}

void GrFillPage::loadControls() {
  const Filling quiet(*this);
  fillElementList();
  GrLineStyle* s = elementStyle();
  const bool any = s != nullptr;
  for (int32_t c : {elementctl::kColour, elementctl::kPattern, elementctl::kSymbol}) enableItem(c, any);
  colour_->load();
  // Has to stay alive until fillCombo returns, since shades only points into these strings. All
  // names are added before the pointers are taken, because a growing vector moves its strings.
  std::vector<std::string> shadeNames;
  for (int32_t k = 0; k < kGrayShades; ++k) shadeNames.push_back("Shade " + std::to_string(k + 1));
  std::vector<const char*> shades;
  fillNames(shadeNames, shades);
  fillCombo(elementctl::kPattern, shades.data(), kGrayShades, any ? s->fillGray : 0);
  fillCombo(elementctl::kSymbol, kHatches, 7, any ? s->fillHatch : 0);
}

void GrFillPage::onControl(int32_t control) {
  if (control == elementctl::kList) {
    selectElement();
    return;
  }
  GrLineStyle* s = elementStyle();
  const int32_t sel = comboSelection(control);
  if (s == nullptr || sel < 0) return;
  if (control == elementctl::kPattern) {
    if (sel > 15) return;
    s->fillGray = static_cast<uint8_t>(sel);
  } else if (control == elementctl::kSymbol) {
    // The row is stored as it is, so kHatches must keep its order.
    s->fillHatch = static_cast<uint8_t>(sel);
  } else {
    return;
  }
  // Neither choice affects another control here, so redrawing the samples is enough and no reload
  // follows as on the line page.
  repaintList();
  noteChange();
}

namespace {

// The row is the part's code, 0 to 4, and also the index into boxColours; the order must match the
// codes that the preview sends to selectElement.
constexpr const char* kBoxElements[] = {"Box & Whisker", "Median", "Mean", "Near outliers", "Far outliers"};

}  // namespace

GrBoxplotPage::GrBoxplotPage(gui::TreePropertySheet& sheet, GrOptionSession& session)
    : GrOptPage(sheet, session, "GRT_BOXPLOT", {0x4000, 0}) {}

void GrBoxplotPage::onInitialise() {
  if (auto* list = qobject_cast<QListWidget*>(item(elementctl::kBoxElement))) {
    // The rows are added and the first one selected before watchList is called below, so this
    // setup does not arrive as a user's choice.
    for (const char* e : kBoxElements) list->addItem(QString::fromLatin1(e));
    list->setCurrentRow(0);
  }
  if (QWidget* frame = item(elementctl::kBoxPreview)) {
    preview_ = new BoxPlotDisplayList(
        this, attrs(), [this] { return outliersShown(); }, [this](int32_t code) { selectElement(code); });
    // Insets the preview by 2 at the sides and bottom and by 8 at the top, below the frame's edge:
    // a 100 by 80 frame leaves 96 by 70.
    preview_->setGeometry(frame->geometry().adjusted(2, 8, -2, -2));
  }
  colour_ = new LColorCombo(combo(elementctl::kColour), [this] {
    noteChange();
    if (preview_ != nullptr) preview_->update();
  });
  // The address is worked out from the current part on each request, and the clamp keeps the index
  // within the five parts.
  colour_->bindPage(LColorCombo::kBoxPlotPage,
                    [this] { return &attrs().boxColours[std::clamp(selectedElement(), 0, 4)]; });
  if (QComboBox* symbols = combo(elementctl::kSymbol)) {
    new LSymbolCombo(symbols, [this] { return attrs().boxColour(selectedElement()); });
  }
  watchList(elementctl::kBoxElement);
  for (int32_t c : {elementctl::kPattern, elementctl::kWidth, elementctl::kSymbol, elementctl::kSymbolSize})
    watchCombo(c);
  for (int32_t c :
       {elementctl::kShowMedian, elementctl::kShowMean, elementctl::kShowNear, elementctl::kShowFar,
        elementctl::kShowWhiskers, elementctl::kShowStaples, elementctl::kWidthFixed, elementctl::kWidthObs,
        elementctl::kWidthRoot, elementctl::kConfidenceNone, elementctl::kConfidenceShade,
        elementctl::kConfidenceNotch}) {
    watchCheck(c);
  }
}

// Having no current row, or no list at all, counts as part 0, so callers can use the result as an
// index without a test.
int32_t GrBoxplotPage::selectedElement() const {
  const auto* list = qobject_cast<const QListWidget*>(item(elementctl::kBoxElement));
  return list != nullptr ? std::max(list->currentRow(), 0) : 0;
}

void GrBoxplotPage::selectElement(int32_t code) {
  if (auto* list = qobject_cast<QListWidget*>(item(elementctl::kBoxElement))) {
    // The row change is kept quiet because loadControls is called explicitly below; this also
    // reloads when the clicked part was already selected.
    const QSignalBlocker quiet(list);
    list->setCurrentRow(std::clamp(code, 0, 4));
  }
  loadControls();
}

// The order of the tests matters. The defaults sheet and the tested graph type answer true at
// once, a graph without box plots answers false, and only then do the options decide. Options that
// are absent or of another type count as keeping outliers.
bool GrBoxplotPage::outliersShown() {
  Graph* g = graph();
  if (g == nullptr) return true;
  if ((attrs().types[0].type & 0x0FF00000) == 0x200000) return true;
  if (!g->anyBoxPlot()) return false;
  const auto* options = dynamic_cast<const BPAttributes*>(attrs().boxPlotOptions());
  return options == nullptr || options->keepOutliers != 0;
}

void GrBoxplotPage::loadControls() {
  const Filling quiet(*this);
  GrAttributes& a = attrs();
  const bool outliers = outliersShown();
  setCheck(elementctl::kShowMean, a.isBoxShown(kBoxMean));
  setCheck(elementctl::kShowMedian, a.isBoxShown(kBoxMedian));
  // When outliers cannot be shown the boxes appear cleared and disabled, but the stored flags are
  // not touched and show again once outliers are available.
  setCheck(elementctl::kShowNear, outliers && a.isBoxShown(kBoxNear));
  setCheck(elementctl::kShowFar, outliers && a.isBoxShown(kBoxFar));
  enableItem(elementctl::kShowNear, outliers);
  enableItem(elementctl::kShowFar, outliers);
  setCheck(elementctl::kShowWhiskers, a.isBoxShown(kBoxWhiskers));
  setCheck(elementctl::kShowStaples, a.isBoxShown(kBoxStaples));
  // The width rule sits in bits 2 and 3: boxFlags 0x08 gives rule 2, the square root button. A
  // stored 3 checks none of the buttons.
  const int32_t rule = (a.boxFlags >> 2) & 0x3;
  setCheck(elementctl::kWidthFixed, rule == 0);
  setCheck(elementctl::kWidthObs, rule == 1);
  setCheck(elementctl::kWidthRoot, rule == 2);
  setCheck(elementctl::kConfidenceNone, a.boxConfidence == 0);
  setCheck(elementctl::kConfidenceShade, a.boxConfidence == 1);
  setCheck(elementctl::kConfidenceNotch, a.boxConfidence == 2);
  const int32_t e = selectedElement();
  // One stored value serves both combos: a line pattern for the box and the median, a symbol for
  // the mean and the outliers. Both are filled from it, and the enabling below leaves only the
  // fitting one usable.
  fillPatternCombo(elementctl::kPattern, a.boxSymbol(e));
  fillCombo(elementctl::kSymbol, kSymbols, 12, a.boxSymbol(e));
  fillWidthCombo(elementctl::kWidth, kLineWidths, a.boxWidth(e));
  fillCombo(elementctl::kSymbolSize, kSizes, 8, a.boxSize(e));
  colour_->load();
  // Relies on the mean, near and far codes following one another without a gap.
  const bool symbol = e >= kBoxMean && e <= kBoxFar;
  enableItem(elementctl::kPattern, !symbol);
  enableItem(elementctl::kSymbol, symbol);
  enableItem(elementctl::kSymbolSize, symbol);
  if (preview_ != nullptr) preview_->update();
}

void GrBoxplotPage::onControl(int32_t control) {
  GrAttributes& a = attrs();
  const int32_t e = selectedElement();
  const int32_t sel = comboSelection(control);
  switch (control) {
    // Choosing another part only changes what the controls show, so no change is reported.
    case elementctl::kBoxElement: loadControls(); return;
    case elementctl::kPattern:
    case elementctl::kSymbol:
      if (sel < 0) return;
      // Both combos write the same value, which is why only one of them is enabled for a given
      // part.
      a.setBoxSymbol(e, sel);
      break;
    case elementctl::kWidth:
      if (sel < 0 || sel > 23) return;
      a.setBoxWidth(e, sel);
      break;
    case elementctl::kSymbolSize:
      if (sel < 0) return;
      a.setBoxSize(e, sel);
      break;
    case elementctl::kShowMedian: a.setBoxShown(kBoxMedian, isChecked(control)); break;
    case elementctl::kShowMean: a.setBoxShown(kBoxMean, isChecked(control)); break;
    case elementctl::kShowNear: a.setBoxShown(kBoxNear, isChecked(control)); break;
    case elementctl::kShowFar: a.setBoxShown(kBoxFar, isChecked(control)); break;
    case elementctl::kShowWhiskers: a.setBoxShown(kBoxWhiskers, isChecked(control)); break;
    case elementctl::kShowStaples: a.setBoxShown(kBoxStaples, isChecked(control)); break;
    case elementctl::kWidthFixed:
    case elementctl::kWidthObs:
    case elementctl::kWidthRoot: {
      // The three width ids are not consecutive (1039, 1030, 1040), so the rule is picked by
      // comparison, not by subtraction.
      const int32_t rule = control == elementctl::kWidthFixed ? 0 : control == elementctl::kWidthObs ? 1 : 2;
      // Clears bits 2 and 3 before setting the rule, leaving the other flags alone: 0x05 with the
      // square root rule becomes 0x01 | 0x08 = 0x09.
      a.boxFlags = static_cast<uint8_t>((a.boxFlags & ~0x0C) | (rule << 2));
      noteChange();
      return;
    }
    case elementctl::kConfidenceNone:
    case elementctl::kConfidenceShade:
    case elementctl::kConfidenceNotch:
      // Depends on the three confidence ids being consecutive and in this order: 1028 - 1026
      // stores 2 for the notch, the value loadControls compares with.
      a.boxConfidence = static_cast<uint8_t>(control - elementctl::kConfidenceNone);
      break;
    default: return;
  }
  noteChange();
  if (preview_ != nullptr) preview_->update();
}

GrFillSpecialPage::GrFillSpecialPage(gui::TreePropertySheet& sheet, GrOptionSession& session)
    : GrOptPage(sheet, session, "GRT_SPECIALTYPE", {0x2000, 0}) {}

void GrFillSpecialPage::onInitialise() {
  watchCombo(elementctl::kBarFill);
  for (int32_t c : {elementctl::kLabelAbove, elementctl::kLabelIn, elementctl::kNoLabels,
                    elementctl::kBarSpace, elementctl::kStackPosNeg, elementctl::kOutlineBars,
                    elementctl::kOutlineAreas, elementctl::kOutlineBands, elementctl::kLabelPies}) {
    watchCheck(c);
  }
}

void GrFillSpecialPage::loadControls() {
  const Filling quiet(*this);
  const uint16_t w = attrs().displayFlags;
  setCheck(elementctl::kLabelAbove, (w & 0x100) != 0);
  // If both label bits are stored, "above" wins, so just one of the three buttons is checked. For
  // example 0x2201 shows labels in the bar, "3D rounded bars" and space between bars.
  setCheck(elementctl::kLabelIn, (w & 0x200) != 0 && (w & 0x100) == 0);
  setCheck(elementctl::kNoLabels, (w & 0x300) == 0);
  fillCombo(elementctl::kBarFill, kBarFills, 4, w & 0x3);
  setCheck(elementctl::kBarSpace, (w & 0x2000) != 0);
  setCheck(elementctl::kLabelPies, (w & 0x400) != 0);
  setCheck(elementctl::kOutlineBars, (w & 0x800) != 0);
  setCheck(elementctl::kOutlineAreas, (w & 0x1000) != 0);
  setCheck(elementctl::kStackPosNeg, (w & 0x4000) != 0);
  // The box shows what is stored.
  setCheck(elementctl::kOutlineBands, (w & 0x8000) != 0);
}

void GrFillSpecialPage::onControl(int32_t control) {
  // A reference, so each assignment below changes the stored flags directly, whereas loadControls
  // works on a copy.
  uint16_t& w = attrs().displayFlags;
  switch (control) {
    case elementctl::kBarFill: {
      const int32_t sel = comboSelection(control);
      if (sel < 0) return;
      // Swaps the two lowest bits only: 0x2201 with row 3 chosen becomes 0x2203.
      w = static_cast<uint16_t>((w & ~0x3) | sel);
      break;
    }
    // Sets one label bit and clears the other in the same step, so a click never leaves both set.
    case elementctl::kLabelAbove: w = static_cast<uint16_t>((w | 0x100) & ~0x200); break;
    case elementctl::kLabelIn: w = static_cast<uint16_t>((w | 0x200) & ~0x100); break;
    case elementctl::kNoLabels: w = static_cast<uint16_t>(w & ~0x300); break;
    case elementctl::kBarSpace: w = withBit(w, 0x2000, isChecked(control)); break;
    case elementctl::kStackPosNeg: w = withBit(w, 0x4000, isChecked(control)); break;
    case elementctl::kOutlineBars: w = withBit(w, 0x800, isChecked(control)); break;
    case elementctl::kOutlineAreas: w = withBit(w, 0x1000, isChecked(control)); break;
    case elementctl::kOutlineBands: w = withBit(w, 0x8000, isChecked(control)); break;
    case elementctl::kLabelPies: w = withBit(w, 0x400, isChecked(control)); break;
    // An unknown control leaves before noteChange, so the page is not marked as changed.
    default: return;
  }
  noteChange();
}

}  // namespace tamrix
