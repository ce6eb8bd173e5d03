/*
 * Edits a graph's value axes on two option pages, one for scaling and series assignment, the other
 * for labels and number format. Each page keeps the index of the axis being edited, and its
 * showAxis copies that axis's record from the attributes into the controls. Control events arrive
 * in onControl, which writes the new value into the same record and notes the change. Since one
 * axis is shown at a time, text still in the controls must be stored before the index moves on.
 * The dialog layouts and choice lists that both pages use come first.
 */
#include "graph/ui/axis_pages.h"

#include <QLineEdit>
#include <QListWidget>
#include <algorithm>
#include <string>

#include "graph/controls/ui/display_lists.h"
#include "graph/model/gr_attributes.h"
#include "graph/model/graph.h"
#include "graph/model/graph_layer.h"
#include "graph/pages/axis_page_rules.h"
#include "gui/dialogs/dialog_template.h"
#include "platform/ui/qt/qt_text.h"

namespace tamrix {
namespace {

using gui::ControlKind;
using gui::ControlTemplate;
using gui::DialogTemplate;

// Controls with id -1 are fixed captions and frames that the page never addresses. Those with an
// id and an empty text get their content from showAxis. kGroupStart on the first radio button
// separates the four axis buttons from the overlap pair, so that each set holds its own choice.
constexpr ControlTemplate kScaleControls[] = {
    {-1, ControlKind::Static, "Edit axis:", {7, 9, 40, 8}},
    {axisctl::kEditAxis, ControlKind::ComboBox, "", {50, 7, 80, 12}},
    {axisctl::kMethodGroup, ControlKind::GroupBox, "", {7, 24, 150, 42}},
    {axisctl::kMethod, ControlKind::ComboBox, "", {13, 36, 138, 12}},
    {axisctl::kInvert, ControlKind::CheckBox, "Invert scale", {13, 52, 100, 10}},
    {axisctl::kEndpointGroup, ControlKind::GroupBox, "", {7, 70, 150, 62}},
    {axisctl::kEndpoints, ControlKind::ComboBox, "", {13, 82, 138, 12}},
    {axisctl::kMaxLabel, ControlKind::Static, "", {13, 100, 24, 8}},
    {axisctl::kMax, ControlKind::Edit, "", {40, 98, 70, 12}},
    {axisctl::kMinLabel, ControlKind::Static, "", {13, 116, 24, 8}},
    {axisctl::kMin, ControlKind::Edit, "", {40, 114, 70, 12}},
    {-1, ControlKind::Static, "Series:", {165, 9, 120, 8}},
    {axisctl::kSeriesList, ControlKind::ListBox, "", {165, 20, 130, 60}},
    {axisctl::kSeriesName, ControlKind::Static, "", {165, 82, 130, 8}},
    {-1, ControlKind::GroupBox, "Series axis assignment", {165, 92, 130, 28}},
    {axisctl::kAssignLeft, ControlKind::RadioButton, "&Left", {169, 104, 28, 10}, gui::kGroupStart},
    {axisctl::kAssignRight, ControlKind::RadioButton, "Right", {197, 104, 32, 10}},
    {axisctl::kAssignBottom, ControlKind::RadioButton, "Bottom", {229, 104, 38, 10}},
    {axisctl::kAssignTop, ControlKind::RadioButton, "Top", {267, 104, 27, 10}},
    {axisctl::kDualGroup, ControlKind::GroupBox, "Dual axis scaling", {7, 136, 288, 28}},
    {axisctl::kNoOverlap,
     ControlKind::RadioButton,
     "&No Overlap (no cross)",
     {13, 148, 110, 10},
     gui::kGroupStart},
    {axisctl::kOverlap, ControlKind::RadioButton, "Overlap scales  (lines cross)", {130, 148, 130, 10}},
};
constexpr DialogTemplate kScaleTemplate{"GRT_AXIS_SCALE", "Data scaling", {302, 170}, "MS Shell Dlg", 8,
                                        kScaleControls};

// Two templates share this layout, which lets one page class serve a single graph and the global
// defaults with the same ids. The captions that name an axis are left empty here because they
// change with the edited axis.
constexpr ControlTemplate kAxisLabelControls[] = {
    {-1, ControlKind::Static, "Edit axis:", {7, 9, 40, 8}},
    {axisctl::kEditAxis, ControlKind::ComboBox, "", {50, 7, 80, 12}},
    {axisctl::kLabelGroup, ControlKind::GroupBox, "", {7, 24, 150, 110}},
    {axisctl::kHideLabels, ControlKind::CheckBox, "&Hide labels", {13, 36, 80, 10}},
    {-1, ControlKind::Static, "Label angle:", {13, 52, 50, 8}},
    {axisctl::kAngle, ControlKind::ComboBox, "", {65, 50, 50, 12}},
    {axisctl::kFontButton, ControlKind::Button, "", {13, 66, 100, 14}},
    {axisctl::kTicks, ControlKind::ComboBox, "", {13, 86, 138, 12}},
    {axisctl::kZeroLine, ControlKind::ComboBox, "", {13, 102, 138, 12}},
    {-1, ControlKind::GroupBox, "Number format", {165, 24, 130, 136}},
    {-1, ControlKind::Static, "&Units:", {171, 38, 50, 8}},
    {axisctl::kUnits, ControlKind::ComboBox, "", {225, 36, 64, 12}},
    {-1, ControlKind::Static, "&Decimal places:", {171, 54, 54, 8}},
    {axisctl::kDecimals, ControlKind::ComboBox, "", {225, 52, 64, 12}},
    {axisctl::kThousands, ControlKind::CheckBox, "&Thousands separator", {171, 70, 110, 10}},
    {axisctl::kCommaDecimal, ControlKind::CheckBox, "&Comma as decimal", {171, 84, 110, 10}},
    {axisctl::kLeadingZeros, ControlKind::CheckBox, "&Trim leading zeros", {171, 98, 110, 10}},
    {-1, ControlKind::Static, "&Prefix:", {171, 114, 30, 8}},
    {axisctl::kPrefix, ControlKind::Edit, "", {205, 112, 20, 12}},
    {-1, ControlKind::Static, "&Suffix:", {231, 114, 30, 8}},
    {axisctl::kSuffix, ControlKind::Edit, "", {265, 112, 20, 12}},
    {axisctl::kDualGroup, ControlKind::GroupBox, "", {7, 138, 150, 58}},
    {axisctl::kBothAxes, ControlKind::CheckBox, "Label both axes", {13, 150, 100, 10}},
    {axisctl::kBothAxesText, ControlKind::Static, "Duplicate axes labels", {25, 162, 100, 8}},
    {axisctl::kNoOverlap,
     ControlKind::RadioButton,
     "&No Overlap (no cross)",
     {13, 172, 110, 10},
     gui::kGroupStart},
    {axisctl::kOverlap, ControlKind::RadioButton, "Overlap  (lines cross)", {13, 184, 110, 10}},
};
constexpr DialogTemplate kAxisLabelTemplate{
    "GRT_AXIS_LABEL", "Data axis labels", {302, 202}, "MS Shell Dlg", 8, kAxisLabelControls};
constexpr DialogTemplate kGlobalLabelTemplate{"GRT_GLOBAL_AXIS_DATA", "Data axis", {302, 202},
                                              "MS Shell Dlg",         8,           kAxisLabelControls};

// The variable exists to run the lambda during static initialisation, so the templates are
// registered before a page asks for one. The names registered must match the strings that the page
// constructors pass to their base.
const bool kAxisRegistered = [] {
  gui::registerDialogTemplate(kScaleTemplate);
  gui::registerDialogTemplate(kAxisLabelTemplate);
  gui::registerDialogTemplate(kGlobalLabelTemplate);
  return true;
}();

// The position in the list is the axis number, 0 to 3, and it also indexes GrAttributes::axes.
// Reordering the texts would make the combo edit the wrong record.
constexpr const char* kAxisChoices[] = {"Left Axis", "Right Axis", "Bottom Axis", "Top Axis", nullptr};
// The chosen position is stored directly in scaleKind. "Normalized data" has to stay last, because
// showAxis hides it by passing a count of 3 and the other positions must not shift.
constexpr const char* kMethods[] = {"Linear scaling", "Linear - force zero", "Logarithmic scaling",
                                    "Normalized data", nullptr};
// Stored by position in rangeMode. Position 2, "User specified", is the one showAxis tests before
// it enables the end point fields.
constexpr const char* kEndpointModes[] = {"Automatic selection", "Data minimum & maximum", "User specified",
                                          nullptr};
constexpr const char* kTickStyles[] = {"Ticks outside axis", "Ticks inside axis", "Ticks outside & inside",
                                       "No Ticks", nullptr};
constexpr const char* kZeroLines[] = {"No zero line", "Zero line, background", "Zero line, foreground", nullptr};
// The position goes into the low four bits of unitsCode, so "Thousands" is stored as 2.
constexpr const char* kUnitChoices[] = {"Native",           "Percent:  .01",    "Thousands:  1e3", "Millions: 1e6",
                                        "Billions:  1e9", "Trillions:  1e12", nullptr};
// "Auto" takes position 0, so a stored position is one more than the number of decimals: two
// decimals are stored as 3.
constexpr const char* kDecimalChoices[] = {"Auto", "0", "1", "2", "3", "4", "5", "6", "7", "8", "9", nullptr};
// Indexed by axis number. The ids are not consecutive (430, then 440 to 442), so the button can't
// be computed from the axis.
constexpr int32_t kAssignIds[4] = {axisctl::kAssignLeft, axisctl::kAssignRight, axisctl::kAssignBottom,
                                   axisctl::kAssignTop};

// Gives an empty string when the control is missing or is not a line edit, so callers need no
// check of their own.
std::string editText(const GrOptPage& page, int32_t control) {
  const auto* e = qobject_cast<const QLineEdit*>(page.item(control));
  return e == nullptr ? std::string() : ui::qt::fromQString(e->text());
}

// The bit operations are carried out in int, hence the cast back to eight bits. Other bits in
// flags keep their value.
void setBit(uint8_t& flags, uint8_t bit, bool on) { flags = static_cast<uint8_t>(on ? flags | bit : flags & ~bit); }

}  // namespace

// ---- axis scaling ----

GrAxisScalePage::GrAxisScalePage(gui::TreePropertySheet& sheet, GrOptionSession& session, int32_t axis)
    : GrSerSelectPage(sheet, session, "GRT_AXIS_SCALE", {0x40, 0}), axis_(std::clamp(axis, 0, 3)) {}

// Sets up the event sources first and fills the controls last, through loadControls.
void GrAxisScalePage::onInitialise() {
  for (int32_t c : {axisctl::kEditAxis, axisctl::kMethod, axisctl::kEndpoints}) watchCombo(c);
  for (int32_t c : {axisctl::kInvert, axisctl::kAssignLeft, axisctl::kAssignRight, axisctl::kAssignBottom,
                    axisctl::kAssignTop, axisctl::kNoOverlap, axisctl::kOverlap}) {
    watchCheck(c);
  }
  // The display list receives a callback and the address of selectedIndex_, so it works with the
  // page's live selection and not a copy. The callback looks up the graph on each call and answers
  // axis 0 when there is none; the mask keeps the result within 0 to 3.
  if (auto* list = qobject_cast<QListWidget*>(item(axisctl::kSeriesList))) {
    new ScaleDisplayList(
        list, [this](int32_t i) { return graph() != nullptr ? axispage::elementAxis(*graph(), i) & 3 : 0; },
        &selectedIndex_);
  }
  watchList(axisctl::kSeriesList);
  watchEdit(axisctl::kMax);
  watchEdit(axisctl::kMin);
  loadControls();
}

// With a graph, openingAxis may replace the requested axis by another one. Without a graph the
// current index stays.
void GrAxisScalePage::loadControls() {
  if (graph() != nullptr) axis_ = axispage::openingAxis(*graph(), axis_);
  showAxis(true);
}

// Adds one row per series in element order, so a row number can serve directly as selectedIndex_.
// The first series found on the edited axis becomes the selection; if there is none,
// selectedIndex_ keeps its value. The loop dereferences graph(), so a non-zero series count
// requires a graph.
void GrAxisScalePage::fillSeriesList() {
  auto* list = qobject_cast<QListWidget*>(item(axisctl::kSeriesList));
  if (list == nullptr) return;
  const Filling quiet(*this);
  list->clear();
  const int32_t n = seriesCount();
  int32_t chosen = -1;
  for (int32_t i = 0; i < n; ++i) {
    const int32_t a = axispage::elementAxis(*graph(), i);
    int32_t k = 0;
    const GraphLayer* layer = graph()->layerOfElement(i, false, &k);
    std::string name = layer != nullptr ? std::string(layer->elementText(k).view()) : std::string();
    // An unnamed series is numbered from one: element 2 appears as "Series 3", followed by the
    // name of its axis.
    if (name.empty()) name = "Series " + std::to_string(i + 1);
    list->addItem(ui::qt::toQString(name + " - " + axispage::kAxisNames[a & 3]));
    if (chosen < 0 && a == axis_) chosen = i;
  }
  if (chosen >= 0) {
    selectedIndex_ = chosen;
    list->setCurrentRow(chosen);
  }
}

// Pass refill as false when the user has just clicked a series. A refill selects the first series
// on the axis, so with series 0 and 3 both on the left, a click on 3 would jump back to 0. Pass
// true when the axis or an assignment changed, since the row texts contain the axis names.
void GrAxisScalePage::showAxis(bool refill) {
  Graph* g = graph();
  GrAttributes& a = attrs();
  if (g != nullptr) g->refreshTopGraph();
  (void)currentStyle();
  const Filling quiet(*this);

  // Bit 0x20 of scaleFlags means that the two scales overlap. It belongs to the whole graph, so it
  // stays the same when another axis is edited.
  const bool overlap = (a.scaleFlags & 0x20) != 0;
  setCheck(axisctl::kNoOverlap, !overlap);
  setCheck(axisctl::kOverlap, overlap);
  // The overlap choice is open to the user only while the graph has dual scales; otherwise the
  // stored choice is shown disabled.
  const bool dual = g != nullptr && axispage::hasDualScales(*g);
  enableItem(axisctl::kNoOverlap, dual);
  enableItem(axisctl::kOverlap, dual);

  if (refill) fillSeriesList();
  setCheck(kAssignIds[axis_], true);

  fillCombo(axisctl::kEditAxis, kAxisChoices, 4, axis_);
  GrAxisRecord& r = a.axes[axis_];
  setCheck(axisctl::kInvert, (r.axisFlags & kAxisInverted) != 0);
  const std::string side = axispage::kAxisNames[axis_];
  setItemText(axisctl::kMethodGroup, side + " axis scaling method");
  setItemText(axisctl::kEndpointGroup, side + " axis scale endpoints");

  // A graph that doesn't offer normalized data gets the first three methods. Without a graph, all
  // four are listed.
  const bool normalized = g == nullptr || axispage::offersNormalizedData(*g);
  fillCombo(axisctl::kMethod, kMethods, normalized ? 4 : 3, r.scaleKind);
  fillCombo(axisctl::kEndpoints, kEndpointModes, 3, r.rangeMode);
  setItemText(axisctl::kMaxLabel, "Max:");
  setItemText(axisctl::kMinLabel, "Min:");

  const bool multiple = (a.types[0].subKind & grsubkind::kMultiple) != 0;
  setItemText(axisctl::kMax, axispage::endpointText(r.userMax, multiple, true));
  setItemText(axisctl::kMin, axispage::endpointText(r.userMin, multiple, false));
  // The limits are shown in each mode but can be typed only in mode 2. Choosing another mode
  // leaves userMax and userMin in the record, so they reappear when the user returns to mode 2.
  const bool user = r.rangeMode == 2;
  for (int32_t c : {axisctl::kMax, axisctl::kMin, axisctl::kMaxLabel, axisctl::kMinLabel})
    enableItem(c, user);
  enableItem(axisctl::kMethod, true);
  enableItem(axisctl::kEndpoints, true);
  showSeriesName();
}

// Stores both fields into the record of axis_, so it must run before axis_ changes. If 50 is typed
// as the left maximum and the user then picks the right axis, a later call would put the 50 into
// the right axis's record.
void GrAxisScalePage::readScaleEndpoints() {
  GrAxisRecord& r = attrs().axes[axis_];
  r.userMax = axispage::readEndpoint(editText(*this, axisctl::kMax));
  r.userMin = axispage::readEndpoint(editText(*this, axisctl::kMin));
}

// Moves the selected series to another axis and then edits that axis. The style must carry the new
// axis before rebuildScales runs for the series. The typed end points are stored while axis_ still
// names the old axis. Without a current style nothing changes.
void GrAxisScalePage::assignSeriesToAxis(int32_t axis) {
  GrLineStyle* style = currentStyle();
  if (style == nullptr) return;
  style->setRequestedAxis(axis);
  style->axisCode = static_cast<uint8_t>(axis);
  if (graph() != nullptr) graph()->rebuildScales(selectedIndex_);
  readScaleEndpoints();
  axis_ = std::clamp(axis, 0, 3);
  noteChange();
  showAxis(true);
}

void GrAxisScalePage::onControl(int32_t control) {
  // Bound to the axis edited on entry. After a case assigns axis_, this reference still means the
  // previous record.
  GrAxisRecord& r = attrs().axes[axis_];
  switch (control) {
    case axisctl::kSeriesList: {
      const auto* list = qobject_cast<QListWidget*>(item(axisctl::kSeriesList));
      readScaleEndpoints();
      // An empty selection gives row -1, which is raised to 0 because selectedIndex_ is used as an
      // element index.
      selectedIndex_ = std::max(0, list->currentRow());
      const GrLineStyle* style = currentStyle();
      const int32_t code = style != nullptr ? style->axisCode : 0;
      axis_ = code <= 1 ? code : 2;
      showAxis(false);
      return;
    }
    case axisctl::kEditAxis:
      readScaleEndpoints();
      // No selection (-1) clamps to the left axis.
      axis_ = std::clamp(comboSelection(axisctl::kEditAxis), 0, 3);
      showAxis(true);
      return;
    case axisctl::kAssignLeft: assignSeriesToAxis(0); return;
    case axisctl::kAssignRight: assignSeriesToAxis(1); return;
    case axisctl::kAssignBottom: assignSeriesToAxis(2); return;
    case axisctl::kAssignTop: assignSeriesToAxis(3); return;
    case axisctl::kMethod:
      // Without the lower limit of 0, a selection of -1 would be stored as 255 in the eight-bit
      // field.
      r.scaleKind = static_cast<uint8_t>(std::max(0, comboSelection(axisctl::kMethod)));
      noteChange();
      showAxis(true);
      return;
    case axisctl::kEndpoints:
      r.rangeMode = static_cast<uint8_t>(std::max(0, comboSelection(axisctl::kEndpoints)));
      noteChange();
      // Redrawing is what enables or disables the end point fields for the new mode.
      showAxis(true);
      return;
    case axisctl::kInvert:
      setBit(r.axisFlags, kAxisInverted, isChecked(axisctl::kInvert));
      noteChange();
      return;
    case axisctl::kMax:
    case axisctl::kMin:
      readScaleEndpoints();
      noteChange();
      return;
    // Both buttons share one setting, so the id of the reporting control decides its value.
    case axisctl::kNoOverlap:
    case axisctl::kOverlap:
      attrs().setOverlappingScales(control == axisctl::kOverlap);
      noteChange();
      return;
    default: return;
  }
}

// ---- axis labels ----

GrAxisLabelPage::GrAxisLabelPage(gui::TreePropertySheet& sheet, GrOptionSession& session, int32_t axis, bool global)
    : GrSerSelectPage(sheet, session, global ? "GRT_GLOBAL_AXIS_DATA" : "GRT_AXIS_LABEL", {0x80, 0}),
      axis_(std::clamp(axis, 0, 3)),
      global_(global) {}

// As on the scaling page, the controls are watched first and filled last.
void GrAxisLabelPage::onInitialise() {
  for (int32_t c : {axisctl::kEditAxis, axisctl::kAngle, axisctl::kTicks, axisctl::kZeroLine, axisctl::kUnits,
                    axisctl::kDecimals})
    watchCombo(c);
  for (int32_t c : {axisctl::kHideLabels, axisctl::kBothAxes, axisctl::kThousands, axisctl::kCommaDecimal,
                    axisctl::kLeadingZeros, axisctl::kNoOverlap, axisctl::kOverlap}) {
    watchCheck(c);
  }
  for (int32_t c : {axisctl::kPrefix, axisctl::kSuffix}) {
    watchEdit(c);
    // The record holds one byte for the prefix and one for the suffix, so a longer text could not
    // be kept.
    if (auto* e = qobject_cast<QLineEdit*>(item(c))) e->setMaxLength(1);
  }
  loadControls();
}

// The pointers lead into the record of the axis edited at the time of the call. After a switch to
// another axis, a new target has to be fetched.
GrOptPage::FontTarget GrAxisLabelPage::fontTarget() {
  GrAxisRecord& r = attrs().axes[axis_];
  return {&r.labelFont, &r.labelColour};
}

void GrAxisLabelPage::loadControls() {
  // The global page keeps the axis it was opened with, even if a graph is present.
  if (graph() != nullptr && !global_) axis_ = axispage::openingAxis(*graph(), axis_);
  showAxis();
}

// Shows the record of axis_ in full. Most values are per axis, but "Label both axes" and the
// overlap choice come from scaleFlags and apply to the whole graph.
void GrAxisLabelPage::showAxis() {
  const Filling quiet(*this);
  GrAttributes& a = attrs();
  GrAxisRecord& r = a.axes[axis_];
  const std::string side = axispage::kAxisNames[axis_];

  setCheck(axisctl::kHideLabels, (r.axisFlags & kAxisLabelsHidden) != 0);
  setCheck(axisctl::kBothAxes, (a.scaleFlags & 0x01) != 0);
  fillCombo(axisctl::kEditAxis, kAxisChoices, 4, axis_);
  const bool overlap = (a.scaleFlags & 0x20) != 0;
  setCheck(axisctl::kNoOverlap, !overlap);
  setCheck(axisctl::kOverlap, overlap);

  // A graph with dual scales can't have its labels duplicated on both sides, so the box is
  // disabled there. The global page leaves it enabled in either case.
  const bool dual = graph() != nullptr && axispage::hasDualScales(*graph());
  enableItem(axisctl::kBothAxes, global_ || !dual);
  enableItem(axisctl::kBothAxesText, global_ || !dual);
  setItemText(axisctl::kLabelGroup, side + " axis labels");
  setItemText(axisctl::kFontButton, side + " Axis Font");

  fillCombo(axisctl::kZeroLine, kZeroLines, 3, axispage::zeroLineChoice(r.axisFlags));
  fillCombo(axisctl::kTicks, kTickStyles, 4, r.tickStyle);
  const bool xyFamily = (a.types[0].type & 0x0F) != 0;
  const bool rotated = (a.types[0].subKind & grsubkind::kRotated) != 0;
  // The horizontal caption needs both a zero low half in the type and the rotated bit. Any other
  // combination gets the vertical caption.
  setItemText(axisctl::kDualGroup, xyFamily || !rotated ? "Vertical axes labels" : "Horizontial axis labels");

  // fixedMask has a lock bit per axis. When it is set, tick style and label hiding are displayed
  // but can't be changed.
  const bool locked = (a.fixedMask & axispage::axisLockBit(axis_)) != 0;
  enableItem(axisctl::kTicks, !locked);
  enableItem(axisctl::kHideLabels, !locked);

  // The strings are all built before their c_str pointers are taken. Taking them inside the first
  // loop would leave dangling pointers once push_back reallocates. The closing nullptr matches the
  // static choice lists.
  std::vector<std::string> angles;
  std::vector<const char*> angleTexts;
  for (int32_t i = 0; i < axispage::kLabelAngleCount; ++i) angles.push_back(axispage::labelAngleText(i));
  for (const std::string& t : angles) angleTexts.push_back(t.c_str());
  angleTexts.push_back(nullptr);
  fillCombo(axisctl::kAngle, angleTexts.data(), axispage::kLabelAngleCount, r.labelAngle[1]);

  const axispage::NumberBoxes boxes = axispage::numberBoxes(r.axisFlags);
  setCheck(axisctl::kThousands, boxes.thousands);
  setCheck(axisctl::kCommaDecimal, boxes.commaDecimal);
  setCheck(axisctl::kLeadingZeros, boxes.leadingZeros);
  // unitsCode packs two positions: units in the low four bits, decimals in the high four. 0x32
  // shows "Thousands" with two decimals, as position 3 of the decimals list is "2".
  fillCombo(axisctl::kUnits, kUnitChoices, 6, r.unitsCode & 0x0F);
  fillCombo(axisctl::kDecimals, kDecimalChoices, 11, (r.unitsCode >> 4) & 0x0F);

  // Each character is followed by a terminator, so offsets 0 and 2 can be read as C strings. A
  // zero byte in the record gives an empty field.
  affixes_ = {static_cast<char>(r.labelFormat[0]), '\0', static_cast<char>(r.labelFormat[1]), '\0'};
  setItemText(axisctl::kPrefix, std::string(affixes_.data()));
  setItemText(axisctl::kSuffix, std::string(affixes_.data() + 2));
}

// Rewrites the flags and the packed unitsCode from all five number controls, whichever of them
// changed.
void GrAxisLabelPage::readNumberFormat() {
  GrAxisRecord& r = attrs().axes[axis_];
  r.axisFlags = axispage::withNumberBoxes(
      r.axisFlags,
      {isChecked(axisctl::kThousands), isChecked(axisctl::kCommaDecimal), isChecked(axisctl::kLeadingZeros)});
  const int32_t unit = comboSelection(axisctl::kUnits);
  const int32_t decimals = comboSelection(axisctl::kDecimals);
  // A combo without a selection leaves its half alone; masking -1 would store 15. Choosing
  // "Millions" (3) when the code is 0x32 gives 0x33, with the decimals kept.
  if (unit >= 0) r.unitsCode = static_cast<uint8_t>((r.unitsCode & 0xF0) | (unit & 0x0F));
  if (decimals >= 0) r.unitsCode = static_cast<uint8_t>((r.unitsCode & 0x0F) | ((decimals & 0x0F) << 4));
}

// Fills affixes_ and the record together so that they agree. An empty field is stored as a zero
// byte, which showAxis turns back into an empty text.
void GrAxisLabelPage::readAffixes() {
  GrAxisRecord& r = attrs().axes[axis_];
  const std::string prefix = editText(*this, axisctl::kPrefix);
  const std::string suffix = editText(*this, axisctl::kSuffix);
  affixes_ = {prefix.empty() ? '\0' : prefix[0], '\0', suffix.empty() ? '\0' : suffix[0], '\0'};
  r.labelFormat[0] = static_cast<uint8_t>(affixes_[0]);
  r.labelFormat[1] = static_cast<uint8_t>(affixes_[2]);
}

void GrAxisLabelPage::onControl(int32_t control) {
  GrAttributes& a = attrs();
  GrAxisRecord& r = a.axes[axis_];
  switch (control) {
    case axisctl::kEditAxis:
      // Hidden labels and the zero line are read from the controls into the old axis's record
      // before axis_ moves, because showAxis then overwrites those controls.
      setBit(r.axisFlags, kAxisLabelsHidden, isChecked(axisctl::kHideLabels));
      r.axisFlags =
          axispage::withZeroLineChoice(r.axisFlags, std::max(0, comboSelection(axisctl::kZeroLine)));
      axis_ = std::clamp(comboSelection(axisctl::kEditAxis), 0, 3);
      showAxis();
      noteChange();
      return;
    case axisctl::kHideLabels: setBit(r.axisFlags, kAxisLabelsHidden, isChecked(axisctl::kHideLabels)); break;
    case axisctl::kAngle: {
      const auto angle = static_cast<uint8_t>(std::max(0, comboSelection(axisctl::kAngle)));
      r.labelAngle[1] = angle;
      // Slot 1 is the angle in use and slot 0 the last non-zero one. Choosing position 3 and then
      // 0 leaves slot 0 at 3 and slot 1 at 0.
      if (angle != 0) r.labelAngle[0] = angle;
      break;
    }
    case axisctl::kBothAxes:
      a.scaleFlags =
          static_cast<uint16_t>(isChecked(axisctl::kBothAxes) ? a.scaleFlags | 0x01 : a.scaleFlags & ~0x01);
      break;
    case axisctl::kTicks:
      r.tickStyle = static_cast<uint8_t>(std::max(0, comboSelection(axisctl::kTicks)));
      break;
    case axisctl::kZeroLine:
      r.axisFlags =
          axispage::withZeroLineChoice(r.axisFlags, std::max(0, comboSelection(axisctl::kZeroLine)));
      break;
    case axisctl::kThousands:
    case axisctl::kCommaDecimal:
    case axisctl::kLeadingZeros:
    case axisctl::kUnits:
    case axisctl::kDecimals: readNumberFormat(); break;
    case axisctl::kPrefix:
    case axisctl::kSuffix: readAffixes(); break;
    case axisctl::kNoOverlap:
    case axisctl::kOverlap: a.setOverlappingScales(control == axisctl::kOverlap); break;
    // Unknown ids return here and so don't mark the options as changed; cases that break reach the
    // shared noteChange below.
    default: return;
  }
  noteChange();
}

}  // namespace tamrix
