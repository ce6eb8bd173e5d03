/*
 * Shows and edits how a graph's observation axis is labelled, with the graph attributes of the
 * option session as the one store. refresh() loads the controls from those attributes, and
 * onControl() writes a changed choice straight back, refreshing again when other controls depend
 * on it. Typed steps, alignment, custom format and the two-row check wait for commitPage().
 * savePage() runs checkPage() first, which commits the texts and then tests the custom date
 * format, so a bad one keeps the page from being saved. The member axis_, set by refresh(),
 * decides which axis record the tick, angle, font and hide-labels settings go to.
 */
#include "graph/ui/obs_axis_page.h"

#include <QLineEdit>
#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "data/series/fstring_array.h"
#include "graph/axis/date_label_word.h"
#include "graph/axis/ui/date_hint_dialog.h"
#include "graph/model/gr_attributes.h"
#include "graph/model/graph.h"
#include "graph/model/graph_layer.h"
#include "graph/pages/axis_page_rules.h"
#include "graph/pages/obs_page_rules.h"
#include "graph/ui/obs_label_dialogs.h"
#include "gui/dialogs/dialog_template.h"
#include "gui/dialogs/modal_run.h"
#include "objects/page.h"
#include "objects/sample_range.h"
#include "platform/ui/message_styles.h"
#include "platform/ui/qt/qt_text.h"
#include "platform/ui/ui_port.h"
#include "runtime/program_state.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"

namespace tamrix {
namespace {

using gui::ControlKind;
using gui::ControlTemplate;
using gui::DialogTemplate;

// Several controls share one place and are told apart by visibility: the format combo, the custom
// format edit and the auto-formats button all sit at height 129, and the custom labels button lies
// over the label series text. The ones marked hidden here are shown by refresh() when they apply,
// so moving one means moving its counterparts too.
constexpr ControlTemplate kObsAxisControls[] = {
    {-1, ControlKind::GroupBox, "Axis assignment", {7, 4, 150, 28}},
    {obsctl::kRotation, ControlKind::ComboBox, "", {13, 15, 138, 12}},
    {obsctl::kLabelModeGroup, ControlKind::GroupBox, "Observations to label", {7, 36, 150, 62}},
    {obsctl::kLabelMode, ControlKind::ComboBox, "", {13, 47, 138, 12}},
    {obsctl::kAlignmentLabel, ControlKind::Static, "Alignment date:", {13, 65, 56, 8}},
    {obsctl::kAlignment, ControlKind::Edit, "", {72, 63, 79, 12}},
    {obsctl::kStepsLabel, ControlKind::Static, "Steps:", {13, 81, 56, 8}},
    {obsctl::kSteps, ControlKind::Edit, "", {72, 79, 40, 12}},
    {-1, ControlKind::GroupBox, "Date format", {7, 102, 150, 96}},
    {obsctl::kFormatMode, ControlKind::ComboBox, "", {13, 113, 138, 12}},
    {obsctl::kFormatLabel, ControlKind::Static, "Format:", {13, 131, 30, 8}, gui::kHidden},
    {obsctl::kFormat, ControlKind::ComboBox, "", {45, 129, 106, 12}, gui::kHidden},
    {obsctl::kCustomFormat, ControlKind::Edit, "", {45, 129, 106, 12}, gui::kHidden},
    {obsctl::kFourDigit, ControlKind::CheckBox, "Use 4 digit year", {13, 145, 100, 10}, gui::kHidden},
    {obsctl::kAutoFormats, ControlKind::Button, "Formats for Auto Labeling", {13, 129, 138, 14}},
    {obsctl::kEndOfPeriod, ControlKind::CheckBox, "End of period date labels", {13, 159, 130, 10}},
    {obsctl::kTwoRows, ControlKind::CheckBox, "Allow two row date labels", {13, 173, 130, 10}},
    {-1, ControlKind::GroupBox, "Date label positioning", {165, 4, 150, 28}},
    {obsctl::kPositioning, ControlKind::ComboBox, "", {171, 15, 138, 12}},
    {-1, ControlKind::GroupBox, "Axis labels", {165, 36, 150, 62}},
    {obsctl::kHideLabels, ControlKind::CheckBox, "&Hide labels", {171, 47, 80, 10}},
    {-1, ControlKind::Static, "Label angle:", {171, 63, 50, 8}},
    {obsctl::kAngle, ControlKind::ComboBox, "", {225, 61, 50, 12}},
    {obsctl::kFontButton, ControlKind::Button, "Label Font", {171, 78, 80, 14}},
    {-1, ControlKind::GroupBox, "Tick marks", {165, 102, 150, 42}},
    {obsctl::kTicks, ControlKind::ComboBox, "", {171, 113, 138, 12}},
    {obsctl::kMinorTicks, ControlKind::CheckBox, "Allow minor ticks", {171, 129, 100, 10}},
    {obsctl::kLabelSeriesText, ControlKind::Static, "Obs labels from series:", {165, 150, 150, 8}},
    {obsctl::kLabelSeries, ControlKind::Edit, "", {165, 160, 100, 12}},
    {obsctl::kLabelSeriesNote, ControlKind::Static, "Blank for default labels", {165, 175, 150, 8}},
    {obsctl::kCustomLabels, ControlKind::Button, "Add custom obs labels", {165, 150, 150, 14}, gui::kHidden},
};
constexpr DialogTemplate kObsAxisTemplate{"GRT_AXIS_OBS",  "Obs/Date axis", {322, 204}, "MS Shell Dlg", 8,
                                          kObsAxisControls};
// Has the same controls as the page for a single graph; the name differs, and the constructor
// picks between the two by its global argument.
constexpr DialogTemplate kObsAxisGlobalTemplate{
    "GRT_GLOBAL_AXIS_OBS", "Obs/Date axis", {322, 204}, "MS Shell Dlg", 8, kObsAxisControls};
// The constant exists for its initialiser, which registers both templates while the program's
// static objects are set up, before a page is built by name.
const bool kObsAxisRegistered = [] {
  gui::registerDialogTemplate(kObsAxisTemplate);
  gui::registerDialogTemplate(kObsAxisGlobalTemplate);
  return true;
}();

constexpr const char* kRotations[] = {"Normal - Obs axis on bottom", "Rotated - Obs axis on left", nullptr};
constexpr const char* kNoObsAxis[] = {"Graph has no Obs/Date axis", nullptr};
// The position in this list is the value kept in obsLabelOption. refresh() offers a leading part
// of the list and treats positions 3 and up as the stepped modes, so entries can't be reordered on
// their own.
constexpr const char* kLabelModes[] = {"Automatic selection",      "Endpoints only",          "Every observation",
                                       "Custom (Step = One Obs.)", "Custom (Step = Year)",    "Custom (Step = Quarter)",
                                       "Custom (Step = Month)",    "Custom (Step = Day)",     "Custom (Step = Hour)",
                                       nullptr};
// The position is the mode kept in the top four bits of dateLabelRule. Only a dated sample is
// offered all eleven; any other gets just the first.
constexpr const char* kFormatModes[] = {"Automatic",      "Year",      "Quarter Year", "Quarter",   "Month Year", "Month",
                                        "Day Month Year", "Day Month", "Day",          "Day Time",  "Custom",     nullptr};
constexpr const char* kPositionings[] = {"Automatic label and tick placement", "Label start of period - tick on obs",
                                         "Center label on period - tick between obs",
                                         "Center label on period - trim space at axis ends", nullptr};
constexpr const char* kObsAxisTickStyles[] = {"Ticks outside axis", "Ticks inside axis",
                                              "Ticks outside & inside", "No Ticks", nullptr};

// Must stay the position of "Custom" in kFormatModes.
constexpr int32_t kCustomMode = 10;
// This bit and the next lie below the byte that holds mode and format choice (bits 56 to 63), so a
// change of mode leaves both check boxes as they were.
constexpr uint64_t kFourDigitBit = uint64_t{1} << 52;
constexpr uint64_t kEndOfPeriodBit = uint64_t{1} << 53;
// obsLabelBlock holds two texts one after the other: bytes 0 to 15 are the alignment date and
// bytes 16 to 39 the custom format.
constexpr size_t kAlignmentField = 16;
constexpr size_t kCustomFormatOffset = 16;
constexpr size_t kCustomFormatField = 24;
constexpr int32_t kLabelSeriesChars = 23;

// The length is bounded by the field, so a text that fills it without a terminator does not run on
// into the field behind it.
std::string blockText(const uint8_t* block, size_t size) {
  const auto* begin = reinterpret_cast<const char*>(block);
  return std::string(begin, strnlen(begin, size));
}

// A text into a fixed field: cut to leave room for the terminator.
void storeBlockText(uint8_t* block, size_t size, std::string_view text) {
  // Clearing the whole field first supplies the terminator and removes the tail of a longer
  // earlier text.
  std::memset(block, 0, size);
  std::memcpy(block, text.data(), std::min(text.size(), size - 1));
}

// A control that is missing or is no line edit reads as empty, just like a cleared field.
std::string lineEditText(const GrOptPage& page, int32_t control) {
  const auto* e = qobject_cast<const QLineEdit*>(page.item(control));
  return e == nullptr ? std::string() : ui::qt::fromQString(e->text());
}

}  // namespace

GrAxisObsPage::GrAxisObsPage(gui::TreePropertySheet& sheet, GrOptionSession& session, bool global)
    : GrSerSelectPage(sheet, session, global ? "GRT_GLOBAL_AXIS_OBS" : "GRT_AXIS_OBS", {0x100, 0}),
      global_(global) {}

// Hooks the controls up before the first refresh(). The steps, alignment and custom format edits
// are not watched here like the label series; their texts are collected by commitPage().
void GrAxisObsPage::onInitialise() {
  for (int32_t c : {obsctl::kRotation, obsctl::kLabelMode, obsctl::kFormatMode, obsctl::kFormat,
                    obsctl::kPositioning, obsctl::kAngle, obsctl::kTicks}) {
    watchCombo(c);
  }
  for (int32_t c :
       {obsctl::kFourDigit, obsctl::kEndOfPeriod, obsctl::kMinorTicks, obsctl::kHideLabels, obsctl::kTwoRows})
    watchCheck(c);
  watchEdit(obsctl::kLabelSeries);
  if (auto* e = qobject_cast<QLineEdit*>(item(obsctl::kAlignment)))
    e->setMaxLength(static_cast<int>(kAlignmentField));
  if (auto* e = qobject_cast<QLineEdit*>(item(obsctl::kCustomFormat))) {
    e->setMaxLength(static_cast<int>(kCustomFormatField));
    // Qt sends textEdited for typing by the user and not for text set by the program, so filling
    // the field below does not count as touching the date format.
    connect(e, &QLineEdit::textEdited, this, [this] {
      dateFormatTouched_ = true;
      noteChange();
    });
  }
  if (auto* e = qobject_cast<QLineEdit*>(item(obsctl::kLabelSeries))) e->setMaxLength(kLabelSeriesChars);
  // The custom format is loaded once, here, and not in refresh(); a text being typed therefore
  // survives the refreshes that other controls cause.
  setItemText(obsctl::kCustomFormat,
              blockText(attrs().obsLabelBlock + kCustomFormatOffset, kCustomFormatField));
  refresh();
}

// True only for a graph without a source whose first type carries 0x500000 under the mask, or
// whose members are all box plots. For example, 0x00500001 masks to 0x500000 and matches.
// refresh() then shows the custom format edit whatever the format mode.
bool GrAxisObsPage::isCategorical() {
  Graph* g = graph();
  if (g == nullptr || g->hasSource()) return false;
  return (attrs().types[0].type & 0x0FF00000) == 0x500000 || g->allMembersBoxPlots();
}

// Replaces the bits under the mask and keeps the rest of the word; bits given outside the mask are
// dropped.
void GrAxisObsPage::setRuleBits(uint64_t mask, uint64_t bits) {
  attrs().dateLabelRule = (attrs().dateLabelRule & ~mask) | (bits & mask);
}

// Loads every control from the attributes except the custom format text. It is not purely a
// display step: it sets axis_ and offered_, and may correct the label option and the step in the
// attributes themselves.
void GrAxisObsPage::refresh() {
  const Filling quiet(*this);
  GrAttributes& a = attrs();
  Graph* g = graph();
  // A nonzero low digit in the first type means the graph has no observation axis; the rotation
  // combo then says so, and the label and format mode combos are disabled.
  const bool xyFamily = (a.types[0].type & 0x0F) != 0;
  const bool hasObsAxis = !xyFamily;

  // Rotation: the first series on the bottom or top axis turns the graph.
  const int32_t firstAxis = g != nullptr && axispage::seriesElementCount(*g) > 0 ? axispage::elementAxis(*g, 0) : 0;
  const bool rotated = firstAxis == 2 || firstAxis == 3;
  // The observations take the axis the series leave free: series on 2 or 3 put them on the left
  // (0), otherwise they are at the bottom (2). This must be settled before the axis record is
  // taken below.
  axis_ = rotated ? 0 : 2;
  if (xyFamily)
    fillCombo(obsctl::kRotation, kNoObsAxis, 1, 0);
  else
    fillCombo(obsctl::kRotation, kRotations, 2, rotated ? 1 : 0);

  GrAxisRecord& r = a.axes[axis_];
  const vsample* s = g != nullptr ? g->sample() : nullptr;
  const bool dated = obspage::isDatedSample(s);
  const bool textLabels = g != nullptr && (g->obsLabels != nullptr || !a.title.isEmpty());
  const bool categorical = isCategorical();
  offered_ = obspage::offeredLabelModes(s, textLabels, categorical);

  std::string alignment = blockText(a.obsLabelBlock, kAlignmentField);
  // With no alignment stored, the default for the sample is shown and the step goes back to 1 at
  // once. The default text itself reaches the attributes only when commitPage() reads the edit.
  if (alignment.empty()) {
    alignment = obspage::defaultAlignment(s);
    a.dateLabelStep = 1;
  }
  fillCombo(obsctl::kTicks, kObsAxisTickStyles, 4, r.tickStyle);

  const uint64_t word = a.dateLabelRule;
  const int32_t formatMode = dateFormatMode(word);
  const bool fourDigit = dateFourDigitYears(word);
  if (hasObsAxis) {
    // A stored mode that this sample does not offer falls back to the last one offered, in the
    // attributes as well as in the combo: with 4 offered, a stored 6 becomes 3.
    if (a.obsLabelOption >= offered_) a.obsLabelOption = static_cast<uint8_t>(offered_ - 1);
    fillCombo(obsctl::kLabelMode, kLabelModes, offered_, a.obsLabelOption);
    fillCombo(obsctl::kFormatMode, kFormatModes, dated ? 11 : 1, formatMode);
    std::vector<std::string> entries;
    for (int32_t i = 0; i < dateFormatEntryCount(formatMode, fourDigit); ++i) {
      entries.emplace_back(dateFormatEntry(formatMode, i, fourDigit));
    }
    // The pointers are taken in a second pass, once the list of strings is complete; growing that
    // list could move the strings and leave earlier pointers dangling. The closing null is not in
    // the count passed to fillCombo.
    std::vector<const char*> texts;
    for (const std::string& e : entries) texts.push_back(e.c_str());
    texts.push_back(nullptr);
    fillCombo(obsctl::kFormat, texts.data(), static_cast<int32_t>(entries.size()), dateFormatChoice(word));
  }
  setCheck(obsctl::kFourDigit, fourDigit);
  setCheck(obsctl::kEndOfPeriod, (word & kEndOfPeriodBit) != 0);
  setItemText(obsctl::kSteps, std::to_string(a.dateLabelStep));
  setItemText(obsctl::kAlignment, alignment);
  setCheck(obsctl::kTwoRows, (a.scaleFlags & 0x40) != 0);
  // The flag works in reverse: 0x08 set means no minor ticks, so the box is checked when the bit
  // is clear. onControl() writes it the same way round.
  setCheck(obsctl::kMinorTicks, (a.scaleFlags & 0x08) == 0);
  setCheck(obsctl::kHideLabels, (r.axisFlags & kAxisLabelsHidden) != 0);

  std::vector<std::string> angles;
  for (int32_t i = 0; i < axispage::kLabelAngleCount; ++i) angles.push_back(axispage::labelAngleText(i));
  std::vector<const char*> angleTexts;
  for (const std::string& t : angles) angleTexts.push_back(t.c_str());
  angleTexts.push_back(nullptr);
  fillCombo(obsctl::kAngle, angleTexts.data(), axispage::kLabelAngleCount, r.labelAngle[1]);

  // Chooses which controls occupy the shared place. Mode 0 shows the auto-formats button, modes 1
  // to 9 the format combo with the four-digit check, and mode 10 or a categorical graph the custom
  // edit. A categorical graph in mode 0 therefore gets the edit and not the button.
  const bool custom = formatMode >= kCustomMode || categorical;
  showItem(obsctl::kFormat, !custom && formatMode != 0);
  showItem(obsctl::kFourDigit, !custom && formatMode != 0);
  showItem(obsctl::kFormatLabel, custom || formatMode != 0);
  showItem(obsctl::kAutoFormats, !custom && formatMode == 0);
  showItem(obsctl::kCustomFormat, custom);
  enableItem(obsctl::kTwoRows, formatMode < kCustomMode);

  fillCombo(obsctl::kPositioning, kPositionings, 4, a.obsTickMode());

  // Steps and alignment matter only for the custom modes, 3 and up; the first three label modes
  // leave them disabled.
  const bool stepped = a.obsLabelOption >= 3;
  for (int32_t c : {obsctl::kSteps, obsctl::kAlignment, obsctl::kStepsLabel, obsctl::kAlignmentLabel})
    enableItem(c, stepped);
  for (int32_t c : {obsctl::kFormatMode, obsctl::kLabelMode, obsctl::kCustomFormat})
    enableItem(c, hasObsAxis);

  // A graph that rebuilds from its data may be labelled by a series.
  const bool seriesLabels = !global_ && g != nullptr && !obspage::isFrozenGraph(*g);
  for (int32_t c : {obsctl::kLabelSeries, obsctl::kLabelSeriesText, obsctl::kLabelSeriesNote})
    showItem(c, seriesLabels);
  // A graph that does not update keeps labels of its own.
  const bool ownLabels = !global_ && g != nullptr && !seriesLabels;
  showItem(obsctl::kCustomLabels, ownLabels);
  if (ownLabels) {
    enableItem(obsctl::kCustomLabels, g->sample() != nullptr);
    setItemText(obsctl::kCustomLabels,
                g->obsLabels != nullptr ? "Edit custom obs labels" : "Add custom obs labels");
  }
  if (seriesLabels) {
    const Page* page = currentPage();
    // The test for a missing page comes first, since the panel question needs one. The reason
    // takes the place of the field's caption, while the name stored in the title stays visible in
    // the disabled edit.
    const char* refusal = s == nullptr || page == nullptr ? "Series labels cannot be used with this graph"
                          : page->isPanel()               ? "Series labels not allowed with panel workfile"
                                                          : nullptr;
    enableItem(obsctl::kLabelSeries, refusal == nullptr);
    setItemText(obsctl::kLabelSeriesText, refusal != nullptr ? refusal : "Obs labels from series:");
    setItemText(obsctl::kLabelSeries, std::string(a.title.view()));
  }
}

// Keeps the series name in the graph's title attribute. An empty field or an unknown name clears
// it, and an unknown one also brings a message and empties the edit; a series that is found is
// stored in upper case.
void GrAxisObsPage::readLabelSeries() {
  GrAttributes& a = attrs();
  std::string name = lineEditText(*this, obsctl::kLabelSeries);
  if (name.size() > static_cast<size_t>(kLabelSeriesChars)) name.resize(kLabelSeriesChars);
  vstring typed;
  typed.assignView(name);
  // Object names are matched as the command language writes them.
  typed.upperCaseAll();
  if (name.empty()) {
    a.title.clear();
  } else if (obspage::findObsLabelSeries(typed) != nullptr) {
    a.title = typed;
  } else {
    (void)ui::messageBox("MSG_EXCLAMATION", "Invalid series name for obs labels.");
    a.title.clear();
    const Filling quiet(*this);
    setItemText(obsctl::kLabelSeries, "");
  }
  noteChange();
}

// Cases that end in break go on to noteChange() and refresh(), because other controls depend on
// them; the rest return after noteChange(). Where a case first compares with the stored value, an
// unchanged choice returns without marking the page changed.
void GrAxisObsPage::onControl(int32_t control) {
  GrAttributes& a = attrs();
  GrAxisRecord& r = a.axes[axis_];
  const uint64_t word = a.dateLabelRule;
  switch (control) {
    case obsctl::kRotation: {
      const bool rotate = comboSelection(obsctl::kRotation) == 1;
      // axis_ is 0 exactly when the graph is already rotated, so choosing the current state again
      // does nothing. A graph without an observation axis can't be rotated either.
      if (graph() == nullptr || (a.types[0].type & 0x0F) != 0 || rotate == (axis_ == 0)) return;
      int32_t k = 0;
      // Only the first series element is moved, the same one from which refresh() reads the
      // rotation. Rotating puts it on axis 2, turning back puts it on axis 0, and the scales are
      // rebuilt afterwards to match.
      if (GraphLayer* layer = graph()->layerOfElement(0, false, &k)) {
        if (GrLineStyle* st = layer->elementLineStyle(k)) {
          st->setRequestedAxis(rotate ? 2 : 0);
          st->axisCode = static_cast<uint8_t>(rotate ? 2 : 0);
        }
      }
      graph()->rebuildScales(0);
      break;
    }
    case obsctl::kLabelMode:
      // A negative selection counts as the first entry, here and in the similar cases below.
      a.obsLabelOption = static_cast<uint8_t>(std::max(0, comboSelection(obsctl::kLabelMode)));
      break;
    case obsctl::kFormatMode: {
      const int32_t mode = std::max(0, comboSelection(obsctl::kFormatMode));
      if (mode == dateFormatMode(word)) return;
      // The mask takes in the mode and the format choice, so a new mode starts at its first
      // format; a choice made in another mode's list would not fit. Mode 4, for instance, turns
      // the top byte into 0x40.
      setRuleBits(uint64_t{0xFF} << 56, static_cast<uint64_t>(mode) << 60);
      if (obspage::isDatedSample(graph() != nullptr ? graph()->sample() : nullptr)) dateFormatTouched_ = true;
      break;
    }
    case obsctl::kFormat:
      // Writes only the lower half of the top byte and leaves the mode above it alone.
      setRuleBits(uint64_t{0xF} << 56, static_cast<uint64_t>(std::max(0, comboSelection(obsctl::kFormat)))
                                           << 56);
      dateFormatTouched_ = true;
      noteChange();
      return;
    case obsctl::kFourDigit:
      if (isChecked(obsctl::kFourDigit) == dateFourDigitYears(word)) return;
      setRuleBits(kFourDigitBit, isChecked(obsctl::kFourDigit) ? kFourDigitBit : 0);
      break;
    case obsctl::kEndOfPeriod:
      if (isChecked(obsctl::kEndOfPeriod) == ((word & kEndOfPeriodBit) != 0)) return;
      setRuleBits(kEndOfPeriodBit, isChecked(obsctl::kEndOfPeriod) ? kEndOfPeriodBit : 0);
      break;
    case obsctl::kMinorTicks:
      a.scaleFlags =
          static_cast<uint16_t>(isChecked(obsctl::kMinorTicks) ? a.scaleFlags & ~0x08 : a.scaleFlags | 0x08);
      noteChange();
      return;
    case obsctl::kHideLabels:
      r.axisFlags = static_cast<uint8_t>(isChecked(obsctl::kHideLabels) ? r.axisFlags | kAxisLabelsHidden
                                                                        : r.axisFlags & ~kAxisLabelsHidden);
      noteChange();
      return;
    case obsctl::kTicks:
      r.tickStyle = static_cast<uint8_t>(std::max(0, comboSelection(obsctl::kTicks)));
      noteChange();
      return;
    case obsctl::kAngle: {
      const auto angle = static_cast<uint8_t>(std::max(0, comboSelection(obsctl::kAngle)));
      // Entry 1 follows the combo, while entry 0 keeps the last nonzero angle: choosing 3 and then
      // 0 leaves 0 in entry 1 and 3 in entry 0.
      r.labelAngle[1] = angle;
      if (angle != 0) r.labelAngle[0] = angle;
      noteChange();
      return;
    }
    case obsctl::kPositioning:
      if (comboSelection(obsctl::kPositioning) >= 0) a.setObsTickMode(comboSelection(obsctl::kPositioning));
      noteChange();
      return;
    // Only marks the change; commitPage() reads the box and stores the flag.
    case obsctl::kTwoRows: noteChange(); return;
    case obsctl::kLabelSeries: readLabelSeries(); return;
    default: return;
  }
  noteChange();
  refresh();
}

// The pointers lead into the record of the current axis_, so after a rotation the target has to be
// asked for again.
GrOptPage::FontTarget GrAxisObsPage::fontTarget() {
  GrAxisRecord& r = attrs().axes[axis_];
  return {&r.labelFont, &r.labelColour};
}

void GrAxisObsPage::onCommand(int32_t control) {
  if (control == obsctl::kAutoFormats) {
    // The preferences edit a copy of the word, kept on OK.
    uint64_t word = attrs().dateLabelRule;
    if (gui::runModalDialog(std::make_unique<DateHintDialog>(this, &word)) == 1 && word != attrs().dateLabelRule) {
      attrs().dateLabelRule = word;
      noteChange();
    }
    return;
  }
  if (control != obsctl::kCustomLabels || graph() == nullptr) {
    GrSerSelectPage::onCommand(control);
    return;
  }
  // The final refresh() runs whatever the dialogs returned, since labels may have been added or
  // removed and the button's caption tells "Add" from "Edit".
  if (editCustomObsLabels(this, *graph(), axis_)) noteChange();
  graph()->refreshTopGraph();
  refresh();
}

bool GrAxisObsPage::savePage(gui::SaveKind kind) {
  // Cancel must not be held up by a bad date format, and the global page skips the check too. When
  // the check fails, the base class is not reached.
  if (kind != gui::SaveKind::Cancel && !global_ && !checkPage()) return false;
  return GrSerSelectPage::savePage(kind);
}

// The texts are committed first, so the format tested is the one now in the edit. A refused format
// is therefore already in the attributes; what is denied is the save, not the storing.
bool GrAxisObsPage::checkPage() {
  (void)commitPage();
  Graph* g = graph();
  vsample* s = g != nullptr ? g->sample() : nullptr;
  GrAttributes& a = attrs();
  const uint64_t word = a.dateLabelRule;
  const int32_t mode = dateFormatMode(word);
  const std::string custom = blockText(a.obsLabelBlock + kCustomFormatOffset, kCustomFormatField);
  const std::string picture =
      mode == kCustomMode
          ? custom
          : std::string(dateFormatEntry(mode, dateFormatChoice(word), dateFourDigitYears(word)));
  // Tries the custom format on the first observation and takes an empty result as an error.
  // Without a sample there is nothing to try it on, and it passes.
  if (mode == kCustomMode && s != nullptr && s->obsDateText(s->first(), custom.c_str(), false).isEmpty()) {
    // Drops whatever error the trial may have left pending, as the message here already tells the
    // user.
    threadErrorClear();
    (void)ui::messageBox("MSG_ERROR", "Error in custom date specification.");
    if (QWidget* edit = item(obsctl::kCustomFormat)) edit->setFocus();
    return false;
  }
  constexpr const char* kReplaceLabels =
      "Graph contains custom axis labels.\n\nReplace these with specified date formatting?";
  // The question comes last in the condition, so it is put only when the format was touched and
  // there are custom labels to lose.
  if (dateFormatTouched_ && g != nullptr && g->obsLabels != nullptr && ui::askYesNo(kReplaceLabels)) {
    if (mode != 0 && s != nullptr) {
      fstringArray& labels = *g->obsLabels;
      // Overwrites the labels in place, cell k taking the date of observation first() + k. In
      // automatic mode, or without a sample, the labels are removed instead.
      for (int32_t k = 0; k < labels.cellCount(); ++k) {
        (void)labels.setString(k, s->obsDateText(s->first() + k, picture.c_str(), false).view(), true);
      }
    } else {
      g->obsLabels.reset();
    }
    g->refreshTopGraph();
  }
  // Cleared even when the user answered no, so the question does not return until the format is
  // touched again.
  dateFormatTouched_ = false;
  return true;
}

bool GrAxisObsPage::commitPage() {
  GrAttributes& a = attrs();
  const std::string steps = lineEditText(*this, obsctl::kSteps);
  vstring stepText;
  stepText.assignView(steps);
  // Only whole numbers that fit the 16-bit field are taken. Texts such as "0", "70000" or "abc"
  // leave the earlier step in force without a message.
  if (stepText.isDigitString() && stepText.toInt() >= 1 && stepText.toInt() <= 65535) {
    a.dateLabelStep = static_cast<uint16_t>(stepText.toInt());
  }
  // An emptied alignment is stored as empty, which makes the next refresh() offer the default
  // again and reset the step.
  storeBlockText(a.obsLabelBlock, kAlignmentField, lineEditText(*this, obsctl::kAlignment));
  storeBlockText(a.obsLabelBlock + kCustomFormatOffset, kCustomFormatField,
                 lineEditText(*this, obsctl::kCustomFormat));
  a.scaleFlags =
      static_cast<uint16_t>(isChecked(obsctl::kTwoRows) ? a.scaleFlags | 0x40 : a.scaleFlags & ~0x40);
  return true;
}

}  // namespace tamrix
