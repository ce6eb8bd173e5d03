/*
 * Implements three pages of frame options: size and indents, grid lines, and colour and border.
 * Each page follows one cycle: loadControls() copies the attribute set from attrs() into the
 * controls under a Filling guard, and onControl() or a colour combo handles a user edit and
 * reports it with noteChange(). Edits that change which controls are usable load the page again.
 * Because the set is updated during editing, the commitPage() overrides here only pass on what
 * lies outside it: the grid-on-top setting of the graph and the background colour of the members
 * of a multiple set.
 */
#include "graph/ui/frame_pages.h"

#include <QLineEdit>
#include <algorithm>
#include <string>
#include <vector>

#include "graph/controls/attribute_items.h"
#include "graph/model/gr_attributes.h"
#include "graph/model/graph.h"
#include "graph/pages/axis_page_rules.h"
#include "graph/controls/ui/attribute_combo.h"
#include "graph/controls/ui/colour_combo.h"
#include "gui/dialogs/dialog_template.h"
#include "objects/sample_range.h"
#include "platform/ui/qt/qt_text.h"
#include "runtime/dates/frequency_calendar.h"
#include "runtime/text/vstring.h"

namespace tamrix {
namespace {

using gui::ControlKind;
using gui::ControlTemplate;
using gui::DialogTemplate;

constexpr ControlTemplate kSizeControls[] = {
    {-1, ControlKind::GroupBox, "Frame size", {7, 4, 190, 92}},
    {framectl::kHeightLabel, ControlKind::Static, "Height in inches:", {13, 17, 70, 8}},
    {framectl::kHeight, ControlKind::Edit, "", {90, 15, 40, 12}},
    {framectl::kWidthLabel, ControlKind::Static, "Width:", {13, 33, 70, 8}},
    {framectl::kAutoAspect,
     ControlKind::RadioButton,
     "Auto aspect ratio",
     {13, 47, 80, 10},
     gui::kGroupStart},
    {framectl::kAspectLabel, ControlKind::Static, "Default:", {100, 48, 30, 8}},
    {framectl::kAspect, ControlKind::Edit, "", {132, 46, 36, 12}},
    {framectl::kAspectNote, ControlKind::Static, "x height", {170, 48, 27, 8}},
    {framectl::kFixedInches, ControlKind::RadioButton, "Inches:", {13, 63, 80, 10}},
    {framectl::kWidth, ControlKind::Edit, "", {132, 62, 36, 12}},
    {framectl::kAutoReduce,
     ControlKind::CheckBox,
     "Auto reduce frame size in multiple graphs to make text appear larger",
     {13, 78, 180, 16}},
    {-1, ControlKind::GroupBox, "Graph position in frame", {7, 100, 190, 46}},
    {framectl::kIndentXLabel, ControlKind::Static, "Horizontal indent:", {13, 113, 70, 8}},
    {framectl::kIndentX, ControlKind::ComboBox, "", {90, 111, 50, 12}},
    {framectl::kIndentYLabel, ControlKind::Static, "Vertical indent:", {13, 129, 70, 8}},
    {framectl::kIndentY, ControlKind::ComboBox, "", {90, 127, 50, 12}},
};
constexpr DialogTemplate kSizeTemplate{"GRT_FRAME_SIZE", "Size & Indents", {204, 152}, "MS Shell Dlg", 8,
                                       kSizeControls};

constexpr ControlTemplate kGridControls[] = {
    {-1, ControlKind::GroupBox, "Data scale grid lines", {7, 4, 150, 64}},
    {framectl::kGridLeft, ControlKind::CheckBox, "Left axis scale", {13, 16, 80, 10}},
    {framectl::kGridRight, ControlKind::CheckBox, "Right axis scale", {13, 28, 80, 10}},
    {framectl::kGridBottom, ControlKind::CheckBox, "Bottom axis scale", {13, 40, 80, 10}},
    {framectl::kGridTop, ControlKind::CheckBox, "Top axis scale", {13, 52, 80, 10}},
    {-1, ControlKind::GroupBox, "Obs & date axis grid lines", {7, 72, 150, 44}},
    {framectl::kGridMode, ControlKind::ComboBox, "", {13, 83, 138, 12}},
    {framectl::kGridStepLabel, ControlKind::Static, "Steps:", {13, 100, 30, 8}},
    {framectl::kGridStep, ControlKind::Edit, "", {45, 98, 40, 12}},
    {-1, ControlKind::GroupBox, "Grid line attributes", {165, 4, 130, 64}},
    {-1, ControlKind::Static, "Pattern:", {171, 17, 34, 8}},
    {framectl::kGridPattern, ControlKind::ComboBox, "", {207, 15, 82, 12}},
    {-1, ControlKind::Static, "Width:", {171, 33, 34, 8}},
    {framectl::kGridWidth, ControlKind::ComboBox, "", {207, 31, 82, 12}},
    {framectl::kGridOnTop, ControlKind::CheckBox, "Draw grid lines in foreground", {171, 50, 120, 10}},
};
constexpr DialogTemplate kGridTemplate{"GRT_FRAME_GRID", "Grid Lines", {302, 122}, "MS Shell Dlg", 8,
                                       kGridControls};

constexpr ControlTemplate kColourControls[] = {
    {-1, ControlKind::GroupBox, "Color", {7, 4, 160, 100}},
    {-1, ControlKind::Static, "Frame fill:", {13, 17, 50, 8}},
    {framectl::kFrameFill, ControlKind::ComboBox, "", {65, 15, 96, 12}},
    {framectl::kFillGradient, ControlKind::ComboBox, "", {65, 31, 96, 12}},
    {-1, ControlKind::Static, "Background:", {13, 49, 50, 8}},
    {framectl::kBackground, ControlKind::ComboBox, "", {65, 47, 96, 12}},
    {framectl::kBackgroundGradient, ControlKind::ComboBox, "", {65, 63, 96, 12}},
    {framectl::kTransparent,
     ControlKind::CheckBox,
     "Make &background transparent for printing and file saving",
     {13, 79, 150, 20}},
    {framectl::kGrayscale, ControlKind::CheckBox, "Use &grayscale-no color", {7, 110, 120, 10}},
    {-1, ControlKind::GroupBox, "Frame border", {175, 4, 120, 70}},
    {framectl::kBorderStyleLabel, ControlKind::Static, "Axes:", {181, 17, 30, 8}},
    {framectl::kBorderStyle, ControlKind::ComboBox, "", {213, 15, 76, 12}},
    {-1, ControlKind::Static, "Color:", {181, 35, 30, 8}},
    {framectl::kBorderColour, ControlKind::ComboBox, "", {213, 33, 76, 12}},
    {-1, ControlKind::Static, "Width:", {181, 53, 30, 8}},
    {framectl::kBorderWidth, ControlKind::ComboBox, "", {213, 51, 76, 12}},
};
constexpr DialogTemplate kColourTemplate{"GRT_FRAME_COLOR", "Color & Border", {302, 126}, "MS Shell Dlg", 8,
                                         kColourControls};

// Registers the templates during static initialisation; the lambda returns a value only so that a
// constant can hold the call.
const bool kFramePagesRegistered = [] {
  gui::registerDialogTemplate(kSizeTemplate);
  gui::registerDialogTemplate(kGridTemplate);
  gui::registerDialogTemplate(kColourTemplate);
  return true;
}();

// The index is what marginX and marginY store, in steps of 0.05 inch: index 3 is .15".
constexpr const char* kIndents[] = {".00\"", ".05\"", ".10\"", ".15\"", ".20\"", ".25\"", ".30\"", ".35\"",
                                    ".40\"", ".45\"", ".50\"", ".55\"", ".60\"", ".65\"", ".70\"", ".75\"", nullptr};
// Ordered from coarse to fine so that a shorter count hides the finer steps;
// gridModesOfFrequency() returns that count. The index is stored in gridOption, so entries can't
// be reordered without changing the meaning of stored values.
constexpr const char* kGridModes[] = {
    "No grid lines",        "Automatic grid placement", "Custom (Step = One obs)",
    "Custom (Step = Year)", "Custom (Step = Quarter)",  "Custom (Step = Month)",
    "Custom (Step = Day)",  "Custom (Step = Hour)",     nullptr};
// Position i here belongs to axes[i] of the attribute set: left 0, right 1, bottom 2, top 3. Both
// loops over this table depend on that order.
constexpr int32_t kGridAxisIds[4] = {framectl::kGridLeft, framectl::kGridRight, framectl::kGridBottom,
                                     framectl::kGridTop};

constexpr uint16_t kAutoAspectBit = 0x02;
constexpr uint16_t kAutoReduceBit = 0x04;
constexpr uint32_t kSizeFixed = 0x02;
// Two bits tested together: either one disables both indent lists.
constexpr uint32_t kIndentsUnused = 0x30;

// A number in the w.d form, without the blanks that pad it.
std::string numberText(double value, float spec) {
  vstring v;
  v.assignNumber(value, spec, 0);
  std::string text(v.view());
  const size_t first = text.find_first_not_of(' ');
  const size_t last = text.find_last_not_of(' ');
  // Text made only of blanks gives an empty string, which also avoids calling substr() with npos.
  return first == std::string::npos ? std::string() : text.substr(first, last - first + 1);
}

// The typed text of an edit, cut to the characters the page reads.
vstring typedText(const GrOptPage& page, int32_t control, size_t most) {
  // A missing control, or one that is not a line edit, reads as empty text.
  const auto* e = qobject_cast<const QLineEdit*>(page.item(control));
  std::string text = e == nullptr ? std::string() : ui::qt::fromQString(e->text());
  // The limit counts bytes of the converted text. With a limit of 5, "12.3456" is read as "12.34".
  if (text.size() > most) text.resize(most);
  vstring v;
  v.assignView(text);
  return v;
}

}  // namespace

// ---- frame size ----

GrFrameSizePage::GrFrameSizePage(gui::TreePropertySheet& sheet, GrOptionSession& session)
    : GrOptPage(sheet, session, "GRT_FRAME_SIZE", {0x10, 0}) {}

void GrFrameSizePage::onInitialise() {
  for (int32_t c : {framectl::kHeight, framectl::kWidth, framectl::kAspect}) watchEditText(c);
  for (int32_t c : {framectl::kAutoAspect, framectl::kFixedInches, framectl::kAutoReduce}) watchCheck(c);
  watchCombo(framectl::kIndentX);
  watchCombo(framectl::kIndentY);
  loadControls();
}

// Also serves as the refresh after a mode change, so each enabled state is set from scratch rather
// than only switched off.
void GrFrameSizePage::loadControls() {
  const Filling quiet(*this);
  GrAttributes& a = attrs();
  const bool fixed = (a.fixedMask & kSizeFixed) != 0;
  const bool autoAspect = (a.frameFlags & kAutoAspectBit) != 0;
  setCheck(framectl::kAutoAspect, autoAspect);
  setCheck(framectl::kFixedInches, !autoAspect);
  // Just one of width and aspect ratio is open for input; the other is derived from it and the
  // height. With the size fixed, neither is.
  enableItem(framectl::kWidth, !autoAspect && !fixed);
  for (int32_t c : {framectl::kAspect, framectl::kAspectLabel, framectl::kAspectNote})
    enableItem(c, autoAspect && !fixed);
  for (int32_t c : {framectl::kHeightLabel, framectl::kWidthLabel, framectl::kHeight, framectl::kAutoReduce,
                    framectl::kAutoAspect, framectl::kFixedInches}) {
    enableItem(c, !fixed);
  }
  setCheck(framectl::kAutoReduce, (a.frameFlags & kAutoReduceBit) != 0);

  fillCombo(framectl::kIndentX, kIndents, 16, a.marginX);
  fillCombo(framectl::kIndentY, kIndents, 16, a.marginY);
  const bool indents = (a.fixedMask & kIndentsUnused) == 0;
  for (int32_t c : {framectl::kIndentX, framectl::kIndentY, framectl::kIndentXLabel, framectl::kIndentYLabel})
    enableItem(c, indents);

  // Runs before the sizes are read, because h is a divisor below. This means that loading the page
  // can itself alter the set.
  a.normaliseFrameSize();
  const double h = a.frameHeight / 100.0;
  const double w = a.frameWidth / 100.0;
  setItemText(framectl::kHeight, numberText(h, 4.2f));
  setItemText(framectl::kWidth, numberText(w, 4.2f));
  // The ratio is width over height: 450 and 300 hundredths of an inch give 4.5 / 3.0 = 1.5.
  setItemText(framectl::kAspect, numberText(w / h, 4.3f));
}

void GrFrameSizePage::onHeight() {
  const vstring text = typedText(*this, framectl::kHeight, 5);
  // Half-typed text that is not yet a number leaves the stored height alone.
  if (!text.isNumericText()) return;
  attrs().setFrameHeightInches(text.toDouble());
  // The new height must be stored first, since both handlers read it. In auto mode the aspect is
  // kept and the width recomputed; otherwise the width is kept and the aspect recomputed. These
  // handlers also call noteChange().
  if (isChecked(framectl::kAutoAspect))
    onAspect();
  else onWidth();
  markSizeChanged();
}

void GrFrameSizePage::onWidth() {
  const vstring text = typedText(*this, framectl::kWidth, 7);
  if (!text.isNumericText()) return;
  GrAttributes& a = attrs();
  a.setFrameWidthInches(text.toDouble());
  if (!isChecked(framectl::kAutoAspect)) {
    // Writing the aspect box unguarded would look like typing there and run onAspect(), which
    // would set the width again from the rounded ratio.
    const Filling quiet(*this);
    setItemText(framectl::kAspect, numberText(a.frameWidth / 100.0 / (a.frameHeight / 100.0), 4.3f));
  }
  markSizeChanged();
  noteChange();
}

void GrFrameSizePage::onAspect() {
  const vstring text = typedText(*this, framectl::kAspect, 7);
  GrAttributes& a = attrs();
  if (text.isNumericText()) {
    // An aspect of 1.5 at a stored height of 300 gives 1.5 * 3.0 = 4.5 inches. The tiny addend
    // lifts a product that binary rounding left just short of its exact value.
    a.setFrameWidthInches(text.toDouble() * (a.frameHeight / 100.0) + 0.000001);
    if (isChecked(framectl::kAutoAspect)) {
      // Guarded for the same reason as in onWidth(): the width shown here is a result, not an
      // edit.
      const Filling quiet(*this);
      setItemText(framectl::kWidth, numberText(a.frameWidth / 100.0, 4.2f));
    }
    markSizeChanged();
  }
  noteChange();
}

// The three edits have their own handlers because each one updates a dependent box. The check
// boxes and radio buttons change flag bits, and the indent lists store their index.
void GrFrameSizePage::onControl(int32_t control) {
  GrAttributes& a = attrs();
  const bool fixed = (a.fixedMask & kSizeFixed) != 0;
  switch (control) {
    case framectl::kHeight: onHeight(); return;
    case framectl::kWidth: onWidth(); return;
    case framectl::kAspect: onAspect(); return;
    case framectl::kAutoAspect:
    case framectl::kFixedInches:
      // A fixed size keeps its flags whatever was clicked; the loadControls() call below then sets
      // the buttons back to the stored state.
      if (!fixed) {
        a.frameFlags =
            static_cast<uint16_t>(control == framectl::kAutoAspect ? a.frameFlags | kAutoAspectBit
                                                                   : a.frameFlags & ~kAutoAspectBit);
      }
      markSizeChanged();
      // Swaps which of the width and aspect boxes is enabled and shows the values that go with the
      // new mode.
      loadControls();
      noteChange();
      return;
    case framectl::kAutoReduce:
      if (!fixed) {
        a.frameFlags =
            static_cast<uint16_t>(isChecked(framectl::kAutoReduce) ? a.frameFlags | kAutoReduceBit
                                                                   : a.frameFlags & ~kAutoReduceBit);
      }
      markSizeChanged();
      loadControls();
      noteChange();
      return;
    case framectl::kIndentX:
    case framectl::kIndentY: {
      const int32_t sel = comboSelection(control);
      // No selection must not reach the cast below, where -1 would become 255.
      if (sel < 0) return;
      (control == framectl::kIndentX ? a.marginX : a.marginY) = static_cast<uint8_t>(sel);
      noteChange();
      return;
    }
    default: return;
  }
}

// ---- grid lines ----

GrFrameGridPage::GrFrameGridPage(gui::TreePropertySheet& sheet, GrOptionSession& session, bool global)
    : GrOptPage(sheet, session, "GRT_FRAME_GRID", {0x20, 0}), global_(global) {}

// Returns how many entries of kGridModes to offer, so that steps finer than the data are left out.
// Code 12 gives 5, which ends the list at "Quarter"; codes 13 to 17 give 6 and add "Month".
// Undated data gets 3: none, automatic and one observation.
int32_t GrFrameGridPage::gridModesOfFrequency(int32_t f) {
  if (f == kUndatedCode || f < 10) return 3;
  if (f < 12) return 4;
  if (f < 13) return 5;
  if (f < 18) return 6;
  if (f < 26) return 7;
  return 8;
}

void GrFrameGridPage::onInitialise() {
  for (int32_t c : {framectl::kGridLeft, framectl::kGridRight, framectl::kGridBottom, framectl::kGridTop,
                    framectl::kGridOnTop})
    watchCheck(c);
  for (int32_t c : {framectl::kGridMode, framectl::kGridPattern, framectl::kGridWidth}) watchCombo(c);
  watchEditText(framectl::kGridStep);

  const vsample* s = graph() != nullptr ? graph()->sample() : nullptr;
  // The defaults sheet has no particular data, so it offers only the first two modes, none and
  // automatic. A page without a sample is treated like undated data. The count is fixed here and
  // reused by each loadControls().
  offered_ = global_ ? 2 : (s != nullptr ? gridModesOfFrequency(s->frequency()) : 3);
  GrAttributes& a = attrs();
  // A step of zero is replaced in the set itself, matching the lower limit of 1 that onControl()
  // demands of typed steps.
  if (a.dateLabelOption == 0) a.dateLabelOption = 1;
  loadControls();
}

// Returns the index in axes[] of the axis that carries the observations, or -1 when the type of
// the graph has none.
int32_t GrFrameGridPage::observationAxis() {
  const GrAttributes& a = attrs();
  if ((a.types[0].type & 0x0F) != 0) return -1;
  Graph* g = graph();
  const int32_t first = g != nullptr && axispage::seriesElementCount(*g) > 0 ? axispage::elementAxis(*g, 0) : 0;
  // Observations lie across from the data: if the first series element is scaled on the bottom or
  // top axis (2 or 3), they run along the left axis (0), otherwise along the bottom (2). A graph
  // without series elements takes the second case.
  return first == 2 || first == 3 ? 0 : 2;
}

void GrFrameGridPage::loadControls() {
  const Filling quiet(*this);
  GrAttributes& a = attrs();
  // -2 matches no axis in the loop, so all four boxes stay usable on the defaults sheet. It also
  // differs from -1, which keeps the grid mode list enabled.
  const int32_t obsAxis = global_ ? -2 : observationAxis();
  for (int32_t i = 0; i < 4; ++i) {
    const bool isObs = i == obsAxis;
    enableItem(kGridAxisIds[i], !isObs);
    // The observation axis shows an empty box even if its flag is set, as its grid lines are
    // governed by the mode list. The flag itself is not changed.
    setCheck(kGridAxisIds[i], !isObs && (a.axes[i].axisFlags & kAxisGridLines) != 0);
  }
  const bool hasObsAxis = obsAxis != -1;
  fillCombo(framectl::kGridMode, kGridModes, offered_, a.gridOption);
  // The step is kept in dateLabelOption, and the foreground setting further down in dataOption.
  setItemText(framectl::kGridStep, std::to_string(a.dateLabelOption));
  enableItem(framectl::kGridMode, hasObsAxis);
  setCheck(framectl::kGridOnTop, a.dataOption != 0);
  // Modes 0 and 1, none and automatic, take no step; the custom modes start at 2.
  const bool custom = hasObsAxis && a.gridOption > 1;
  enableItem(framectl::kGridStep, custom);
  enableItem(framectl::kGridStepLabel, custom);

  fillPatternCombo(framectl::kGridPattern, a.gridPattern);
  fillWidthCombo(framectl::kGridWidth, 10, a.gridWidth);
}

void GrFrameGridPage::onControl(int32_t control) {
  GrAttributes& a = attrs();
  for (int32_t i = 0; i < 4; ++i) {
    // The axis boxes are settled in this loop and return from it, so the switch below sees only
    // the other controls.
    if (control != kGridAxisIds[i]) continue;
    GrAxisRecord& r = a.axes[i];
    r.axisFlags = static_cast<uint8_t>(isChecked(control) ? r.axisFlags | kAxisGridLines
                                                           : r.axisFlags & ~kAxisGridLines);
    noteChange();
    return;
  }
  // Meaningful only for the list cases; the step and foreground cases ignore it.
  const int32_t sel = comboSelection(control);
  switch (control) {
    case framectl::kGridMode:
      if (sel < 0) return;
      a.gridOption = static_cast<uint8_t>(sel);
      // Enables or disables the step box to suit the mode just stored.
      loadControls();
      noteChange();
      return;
    case framectl::kGridStep: {
      const vstring text = typedText(*this, framectl::kGridStep, 16);
      if (!text.isNumericText()) return;
      const double v = text.toDouble();
      // Written as a negated comparison so that NaN is refused too. The upper limit is the largest
      // value the 16-bit field can hold; fractions are dropped by the cast, so 2.7 is stored as 2.
      if (!(v >= 1) || v > 65535) return;
      a.dateLabelOption = static_cast<uint16_t>(v);
      noteChange();
      return;
    }
    case framectl::kGridPattern:
      if (sel < 0) return;
      a.gridPattern = static_cast<uint8_t>(sel);
      noteChange();
      return;
    case framectl::kGridWidth:
      if (sel < 0) return;
      a.setGridWidth(sel);
      noteChange();
      return;
    case framectl::kGridOnTop:
      a.dataOption = isChecked(framectl::kGridOnTop) ? 1 : 0;
      noteChange();
      return;
    default: return;
  }
}

bool GrFrameGridPage::commitPage() {
  // The graph is told of the foreground setting through its own setter; the other choices on this
  // page are already in the attribute set.
  if (graph() != nullptr) graph()->setGridOnTop(isChecked(framectl::kGridOnTop));
  return true;
}

void GrFrameGridPage::afterUndo() {
  // Reads the snapshot rather than the check box, so the result does not depend on the controls
  // having been reloaded.
  if (graph() != nullptr) graph()->setGridOnTop(session().snapshot().dataOption != 0);
}

namespace {

constexpr const char* kGradients[] = {"Solid color", "Light at top", "Dark at top", nullptr};
// Set means colour is in use, so the grayscale box shows and writes the opposite of this bit.
constexpr uint16_t kUseColourBit = 0x10;
constexpr uint16_t kTransparentBit = 0x20;
// Each gradient is a two-bit field of frameFlags: the fill takes bits 12 and 13, the background
// bits 14 and 15.
constexpr int32_t kFillGradientShift = 12;
constexpr int32_t kBackgroundGradientShift = 14;
constexpr uint32_t kBorderStyleFixed = 0x04;
constexpr int32_t kBorderStyles = 17;
constexpr int32_t kBorderWidths = 11;

// The entries of the border style list: the labelled axes, the sides
// drawn, none.
std::vector<std::string> borderStyleTexts() {
  std::vector<std::string> out;
  for (int32_t k = 0; k < kBorderStyles; ++k) {
    if (k == 0) {
      out.emplace_back("Labeled Axes");
      continue;
    }
    // Index 16, the last one, has no side combination to look up; this test keeps it away from
    // frameComboSides().
    if (k >= 16) {
      out.emplace_back("none");
      continue;
    }
    // Builds the text from the side bits in a fixed order: left and bottom give "Left + Bottom"
    // however the bits are numbered.
    const uint8_t sides = frameComboSides(k);
    std::string text;
    for (const auto& [bit, name] : {std::pair{kSideLeft, "Left"}, std::pair{kSideBottom, "Bottom"},
                                    std::pair{kSideRight, "Right"}, std::pair{kSideTop, "Top"}}) {
      if ((sides & bit) == 0) continue;
      if (!text.empty()) text += " + ";
      text += name;
    }
    out.push_back(text.empty() ? "none" : text);
  }
  return out;
}

}  // namespace

GrFrameColorPage::GrFrameColorPage(gui::TreePropertySheet& sheet, GrOptionSession& session)
    : GrOptPage(sheet, session, "GRT_FRAME_COLOR", {0x8, 0}) {}

LColorCombo* GrFrameColorPage::colourCombo(int32_t control) const {
  return control == framectl::kFrameFill      ? fill_
         : control == framectl::kBackground   ? background_
         : control == framectl::kBorderColour ? border_
                                              : nullptr;
}

// Must run before loadControls(), which uses the three colour combos without testing them. They
// report changes through their own callbacks, so they are not watched and have no case in
// onControl().
void GrFrameColorPage::onInitialise() {
  fill_ = new LColorCombo(combo(framectl::kFrameFill), [this] { noteChange(); });
  background_ = new LColorCombo(combo(framectl::kBackground), [this] { noteChange(); });
  border_ = new LColorCombo(combo(framectl::kBorderColour), [this] { noteChange(); });
  if (QComboBox* styles = combo(framectl::kBorderStyle)) new FrameCombo(styles);
  for (int32_t c : {framectl::kFillGradient, framectl::kBackgroundGradient, framectl::kBorderStyle,
                    framectl::kBorderWidth})
    watchCombo(c);
  for (int32_t c : {framectl::kTransparent, framectl::kGrayscale}) watchCheck(c);
}

void GrFrameColorPage::loadControls() {
  const Filling quiet(*this);
  GrAttributes& a = attrs();
  // The combos are given the addresses of the colour fields, so each load binds them again to the
  // set that attrs() returns now, before their values are shown.
  fill_->bind(&a.plotFillColour);
  background_->bind(&a.backgroundColour);
  border_->bind(&a.frameColour);
  for (LColorCombo* c : {fill_, background_, border_}) c->load();
  setCheck(framectl::kTransparent, (a.frameFlags & kTransparentBit) != 0);
  setCheck(framectl::kGrayscale, (a.frameFlags & kUseColourBit) == 0);
  const std::vector<std::string> styles = borderStyleTexts();
  std::vector<const char*> styleTexts;
  // These pointers refer to the strings in styles, which must stay alive and unchanged until
  // fillCombo() has run.
  for (const std::string& t : styles) styleTexts.push_back(t.c_str());
  styleTexts.push_back(nullptr);
  fillCombo(framectl::kBorderStyle, styleTexts.data(), kBorderStyles, a.frameStyle);
  const bool fixed = (a.fixedMask & kBorderStyleFixed) != 0;
  enableItem(framectl::kBorderStyle, !fixed);
  enableItem(framectl::kBorderStyleLabel, !fixed);
  fillWidthCombo(framectl::kBorderWidth, kBorderWidths, a.frameLineWidth);
  // The two-bit mask drops the background field above the fill gradient. The lists have entries
  // for 0 to 2 only.
  fillCombo(framectl::kFillGradient, kGradients, 3, (a.frameFlags >> kFillGradientShift) & 0x3);
  fillCombo(framectl::kBackgroundGradient, kGradients, 3, (a.frameFlags >> kBackgroundGradientShift) & 0x3);
}

void GrFrameColorPage::onControl(int32_t control) {
  GrAttributes& a = attrs();
  const int32_t sel = comboSelection(control);
  // Replaces only the bits under the mask. With flags 0x0012, choosing fill gradient 2 clears
  // 0x3000 and sets 0x2000, giving 0x2012, so the size and colour bits survive.
  const auto setBits = [&a](uint16_t mask, uint16_t bits) {
    a.frameFlags = static_cast<uint16_t>((a.frameFlags & ~mask) | (bits & mask));
  };
  switch (control) {
    case framectl::kFillGradient:
    case framectl::kBackgroundGradient: {
      // A negative index would be shifted into the flags as a false gradient value.
      if (sel < 0) return;
      const int32_t shift =
          control == framectl::kFillGradient ? kFillGradientShift : kBackgroundGradientShift;
      setBits(static_cast<uint16_t>(0x3 << shift), static_cast<uint16_t>(sel << shift));
      break;
    }
    case framectl::kTransparent:
      setBits(kTransparentBit, isChecked(framectl::kTransparent) ? kTransparentBit : 0);
      break;
    case framectl::kGrayscale:
      setBits(kUseColourBit, isChecked(framectl::kGrayscale) ? 0 : kUseColourBit);
      break;
    case framectl::kBorderStyle:
      if (sel < 0) return;
      a.frameStyle = static_cast<uint8_t>(sel);
      break;
    case framectl::kBorderWidth:
      if (sel < 0) return;
      a.frameLineWidth = static_cast<uint8_t>(sel);
      break;
    default: return;
  }
  // Reached only by cases that stored something; the early returns above leave the page unmarked.
  noteChange();
}

bool GrFrameColorPage::commitPage() {
  GrAttributes& a = attrs();
  if (a.isMultipleSet()) {
    // The members follow the first set in a linked list. Only the background colour is passed on;
    // fill, border and flags remain each member's own.
    for (GrAttributes* m = a.next(); m != nullptr; m = m->next()) m->backgroundColour = a.backgroundColour;
  }
  return true;
}

}  // namespace tamrix
