/*
 * Lays out six dialog templates for pasting a series or converting its frequency, registers them
 * during static initialisation, and keeps a caller's LinkPasteSpec in step with whichever template
 * is open. The same LinkControls code serves every layout: it looks controls up by id and passes
 * over many that a template lacks. Data flows from the spec to the controls in initialise(), back
 * through signal handlers as the user edits, and once more through exchange(true) when a button
 * closes the dialog. After most edits update() recomputes what is visible, what is enabled and the
 * expanded name. The filling_ flag is shared by all of this and stops the code's own writes to
 * controls from being taken for user edits.
 */
#include "data/series/ui/link_dialog.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>
#include <QSignalBlocker>
#include <cctype>
#include <iterator>
#include <memory>
#include <span>
#include <string>

#include "data/series/link_spec.h"
#include "gui/dialogs/dialog_template.h"
#include "gui/dialogs/modal_run.h"
#include "platform/ui/qt/qt_text.h"
#include "runtime/text/text_helpers.h"
#include "workfile/links/link_paste_spec.h"

namespace tamrix {
namespace {

namespace l = linkdlg;
using gui::ControlKind;
using gui::ControlTemplate;
using gui::DialogTemplate;

// These four widths are the limits handed to exchangeLimitedText, each one more than the matching
// length constant. Load and save use the same width for a field.
constexpr int32_t kNameWidth = static_cast<int32_t>(kLinkPasteNameLength) + 1;
constexpr int32_t kIdWidth = static_cast<int32_t>(kLinkPasteIdListLength) + 1;
constexpr int32_t kQuantileWidth = static_cast<int32_t>(kLinkPasteQuantileLength) + 1;
constexpr int32_t kSampleWidth = static_cast<int32_t>(kLinkPasteSampleLength) + 1;
constexpr int32_t kQuantileMethod = kContractQuantile;

// Two rules bind the order here. The four buttons must stay last, because the link page takes
// every entry but the final four, and the radio buttons of a group must stay together, since
// exchangeRadio is given only the first id of the group. The frequency and match merge groups both
// start at {7, 114}, so they share one area: the merge controls begin hidden and update() shows
// one set or the other.
constexpr ControlTemplate kPasteControls[] = {
    {l::kGroupTitle, ControlKind::GroupBox, "Paste as", {7, 7, 280, 60}},
    {-1, ControlKind::Static, "Pattern for destination name:", {14, 20, 110, 8}},
    {l::kNamePattern, ControlKind::Edit, "", {126, 18, 80, 12}},
    {l::kExpandedName, ControlKind::Static, "", {210, 20, 70, 8}},
    {-1, ControlKind::Static, "Source series:", {14, 36, 110, 8}},
    {l::kSourceSeries, ControlKind::Edit, "", {126, 34, 80, 12}},
    {-1, ControlKind::Static, "Source page:", {14, 52, 110, 8}},
    {l::kSourcePage, ControlKind::Edit, "", {126, 50, 80, 12}},
    {l::kByValue, ControlKind::RadioButton, "Series (by Value)", {14, 72, 100, 10}, gui::kGroupStart},
    {l::kAsLink, ControlKind::RadioButton, "Link", {120, 72, 100, 10}},
    {l::kMergeByGroup, ControlKind::GroupBox, "Merge by", {7, 86, 280, 24}},
    {l::kByDate, ControlKind::RadioButton, "Date", {14, 96, 120, 10}, gui::kGroupStart},
    {l::kByMatchMerge, ControlKind::RadioButton, "General match merge", {140, 96, 120, 10}},
    {l::kConversionGroup, ControlKind::GroupBox, "Frequency conversion", {7, 114, 280, 62}},
    {l::kHighToLowLabel, ControlKind::Static, "High to low:", {14, 126, 60, 8}},
    {l::kHighToLow, ControlKind::ComboBox, "", {80, 124, 120, 12}},
    {l::kNoPartialPeriods, ControlKind::CheckBox, "No conversion of partial periods", {80, 140, 150, 10}},
    {l::kLowToHighLabel, ControlKind::Static, "Low to high:", {14, 158, 60, 8}},
    {l::kLowToHigh, ControlKind::ComboBox, "", {80, 156, 120, 12}},
    {l::kMergeGroup, ControlKind::GroupBox, "Match merge", {7, 114, 280, 100}, gui::kHidden},
    {l::kContractionLabel, ControlKind::Static, "Contraction method:", {14, 126, 70, 8}, gui::kHidden},
    {l::kContraction, ControlKind::ComboBox, "", {90, 124, 120, 12}, gui::kHidden},
    {l::kQuantileLabel, ControlKind::Static, "Quantile:", {214, 126, 30, 8}, gui::kHidden},
    {l::kQuantile, ControlKind::Edit, "", {246, 124, 34, 12}, gui::kHidden},
    {l::kSourceIdsLabel, ControlKind::Static, "Source ID:", {14, 142, 70, 8}, gui::kHidden},
    {l::kSourceIds, ControlKind::Edit, "", {90, 140, 190, 12}, gui::kHidden},
    {l::kDestinationIdsLabel, ControlKind::Static, "Destination ID:", {14, 158, 70, 8}, gui::kHidden},
    {l::kDestinationIds, ControlKind::Edit, "", {90, 156, 190, 12}, gui::kHidden},
    {l::kSampleLabel, ControlKind::Static, "Source sample:", {14, 174, 70, 8}, gui::kHidden},
    {l::kSourceSample, ControlKind::Edit, "", {90, 172, 190, 12}, gui::kHidden},
    {l::kNaAsCategory, ControlKind::CheckBox, "Treat NA as ID category", {90, 190, 150, 10}, gui::kHidden},
    {1, ControlKind::DefaultButton, "OK", {7, 222, 50, 14}},
    {l::kOkToAll, ControlKind::Button, "OK to All", {63, 222, 50, 14}},
    {l::kSkip, ControlKind::Button, "Cancel", {119, 222, 50, 14}},
    {l::kCancelAll, ControlKind::Button, "Cancel All", {175, 222, 50, 14}},
};
constexpr DialogTemplate kPasteTemplate{l::kPaste, "Paste Special", {294, 242}, "MS Shell Dlg",
                                        8,         kPasteControls};
// The constructor runs during static initialisation, so the template is registered before a dialog
// can be opened by its name.
const gui::DialogTemplateRegistration kPasteRegistered{kPasteTemplate};
// A series' link page: the paste dialog's controls without its four buttons.
constexpr DialogTemplate kLinkPageTemplate{
    linkdlg::kLinkPage, "Link Spec", {294, 214},
    "MS Shell Dlg",     8,           std::span(kPasteControls).first(std::size(kPasteControls) - 4)};
// The height of 214 is where the tallest group ends (114 + 100), so the page stops above the
// button row at 222. Adding a fifth button to kPasteControls would leave one button on this page
// unless the 4 changes too.
const gui::DialogTemplateRegistration kLinkPageRegistered{kLinkPageTemplate};

// This layout has no match merge controls. The shared code still asks to show and enable them,
// which show() and enable() ignore for ids that are not there.
constexpr ControlTemplate kPasteFrequencyControls[] = {
    {l::kGroupTitle, ControlKind::GroupBox, "Paste as", {7, 7, 280, 60}},
    {-1, ControlKind::Static, "Pattern for destination name:", {14, 20, 110, 8}},
    {l::kNamePattern, ControlKind::Edit, "", {126, 18, 80, 12}},
    {l::kExpandedName, ControlKind::Static, "", {210, 20, 70, 8}},
    {-1, ControlKind::Static, "Source series:", {14, 36, 110, 8}},
    {l::kSourceSeries, ControlKind::Edit, "", {126, 34, 80, 12}},
    {-1, ControlKind::Static, "Source page:", {14, 52, 110, 8}},
    {l::kSourcePage, ControlKind::Edit, "", {126, 50, 80, 12}},
    {l::kByValue, ControlKind::RadioButton, "Series (by Value)", {14, 72, 100, 10}, gui::kGroupStart},
    {l::kAsLink, ControlKind::RadioButton, "Link", {120, 72, 100, 10}},
    {l::kMergeByGroup, ControlKind::GroupBox, "Merge by", {7, 86, 280, 24}},
    {l::kByDate, ControlKind::RadioButton, "Date", {14, 96, 120, 10}, gui::kGroupStart},
    {l::kByMatchMerge, ControlKind::RadioButton, "General match merge", {140, 96, 120, 10}},
    {l::kConversionGroup, ControlKind::GroupBox, "Frequency conversion", {7, 114, 280, 62}},
    {l::kHighToLowLabel, ControlKind::Static, "High to low:", {14, 126, 60, 8}},
    {l::kHighToLow, ControlKind::ComboBox, "", {80, 124, 120, 12}},
    {l::kNoPartialPeriods, ControlKind::CheckBox, "No conversion of partial periods", {80, 140, 150, 10}},
    {l::kLowToHighLabel, ControlKind::Static, "Low to high:", {14, 158, 60, 8}},
    {l::kLowToHigh, ControlKind::ComboBox, "", {80, 156, 120, 12}},
    {1, ControlKind::DefaultButton, "OK", {7, 222, 50, 14}},
    {l::kOkToAll, ControlKind::Button, "OK to All", {63, 222, 50, 14}},
    {l::kSkip, ControlKind::Button, "Cancel", {119, 222, 50, 14}},
    {l::kCancelAll, ControlKind::Button, "Cancel All", {175, 222, 50, 14}},
};
constexpr DialogTemplate kPasteFrequencyTemplate{
    l::kPasteFrequency, "Paste Special", {294, 242}, "MS Shell Dlg", 8, kPasteFrequencyControls};
const gui::DialogTemplateRegistration kPasteFrequencyRegistered{kPasteFrequencyTemplate};

// This layout has no frequency conversion controls, and its merge controls are not marked hidden.
// Their visibility still follows the merge choice, because the update() at the end of initialise()
// sets it before the user can act.
constexpr ControlTemplate kPasteAlphaControls[] = {
    {l::kGroupTitle, ControlKind::GroupBox, "Paste as", {7, 7, 280, 60}},
    {-1, ControlKind::Static, "Pattern for destination name:", {14, 20, 110, 8}},
    {l::kNamePattern, ControlKind::Edit, "", {126, 18, 80, 12}},
    {l::kExpandedName, ControlKind::Static, "", {210, 20, 70, 8}},
    {-1, ControlKind::Static, "Source series:", {14, 36, 110, 8}},
    {l::kSourceSeries, ControlKind::Edit, "", {126, 34, 80, 12}},
    {-1, ControlKind::Static, "Source page:", {14, 52, 110, 8}},
    {l::kSourcePage, ControlKind::Edit, "", {126, 50, 80, 12}},
    {l::kByValue, ControlKind::RadioButton, "Alpha series (by Value)", {14, 72, 100, 10}, gui::kGroupStart},
    {l::kAsLink, ControlKind::RadioButton, "Alpha link", {120, 72, 100, 10}},
    {l::kMergeByGroup, ControlKind::GroupBox, "Merge by", {7, 86, 280, 24}},
    {l::kByDate, ControlKind::RadioButton, "Date", {14, 96, 120, 10}, gui::kGroupStart},
    {l::kByMatchMerge, ControlKind::RadioButton, "General match merge", {140, 96, 120, 10}},
    {l::kMergeGroup, ControlKind::GroupBox, "Match merge", {7, 114, 280, 100}},
    {l::kContractionLabel, ControlKind::Static, "Contraction method:", {14, 126, 70, 8}},
    {l::kContraction, ControlKind::ComboBox, "", {90, 124, 120, 12}},
    {l::kQuantileLabel, ControlKind::Static, "Quantile:", {214, 126, 30, 8}},
    {l::kQuantile, ControlKind::Edit, "", {246, 124, 34, 12}},
    {l::kSourceIdsLabel, ControlKind::Static, "Source ID:", {14, 142, 70, 8}},
    {l::kSourceIds, ControlKind::Edit, "", {90, 140, 190, 12}},
    {l::kDestinationIdsLabel, ControlKind::Static, "Destination ID:", {14, 158, 70, 8}},
    {l::kDestinationIds, ControlKind::Edit, "", {90, 156, 190, 12}},
    {l::kSampleLabel, ControlKind::Static, "Source sample:", {14, 174, 70, 8}},
    {l::kSourceSample, ControlKind::Edit, "", {90, 172, 190, 12}},
    {l::kNaAsCategory, ControlKind::CheckBox, "Treat NA as ID category", {90, 190, 150, 10}},
    {1, ControlKind::DefaultButton, "OK", {7, 222, 50, 14}},
    {l::kOkToAll, ControlKind::Button, "OK to All", {63, 222, 50, 14}},
    {l::kSkip, ControlKind::Button, "Cancel", {119, 222, 50, 14}},
    {l::kCancelAll, ControlKind::Button, "Cancel All", {175, 222, 50, 14}},
};
constexpr DialogTemplate kPasteAlphaTemplate{
    l::kPasteAlpha, "Paste Special", {294, 242}, "MS Shell Dlg", 8, kPasteAlphaControls};
const gui::DialogTemplateRegistration kPasteAlphaRegistered{kPasteAlphaTemplate};

// Only the name fields and the buttons exist here. With no kByDate radio button, update() leaves
// mergeBy as the caller set it, and exchange() skips the radio groups and lists.
constexpr ControlTemplate kPasteNameControls[] = {
    {l::kGroupTitle, ControlKind::GroupBox, "Paste as", {7, 7, 280, 60}},
    {-1, ControlKind::Static, "Pattern for destination name:", {14, 20, 110, 8}},
    {l::kNamePattern, ControlKind::Edit, "", {126, 18, 80, 12}},
    {l::kExpandedName, ControlKind::Static, "", {210, 20, 70, 8}},
    {-1, ControlKind::Static, "Source series:", {14, 36, 110, 8}},
    {l::kSourceSeries, ControlKind::Edit, "", {126, 34, 80, 12}},
    {-1, ControlKind::Static, "Source page:", {14, 52, 110, 8}},
    {l::kSourcePage, ControlKind::Edit, "", {126, 50, 80, 12}},
    {1, ControlKind::DefaultButton, "OK", {7, 222, 50, 14}},
    {l::kOkToAll, ControlKind::Button, "OK to All", {63, 222, 50, 14}},
    {l::kSkip, ControlKind::Button, "Cancel", {119, 222, 50, 14}},
    {l::kCancelAll, ControlKind::Button, "Cancel All", {175, 222, 50, 14}},
};
constexpr DialogTemplate kPasteNameTemplate{l::kPasteName,     "Paste Special", {294, 242}, "MS Shell Dlg", 8,
                                            kPasteNameControls};
const gui::DialogTemplateRegistration kPasteNameRegistered{kPasteNameTemplate};

// The controls keep the ids and positions they have in the paste dialog. Cancel is id 2 here, not
// kSkip, so it goes to DialogWindow::onCommand and does not pass through the saving branch of
// LinkDialog::onCommand.
constexpr ControlTemplate kImportConversionControls[] = {
    {l::kConversionGroup, ControlKind::GroupBox, "Frequency conversion", {7, 114, 280, 62}},
    {l::kHighToLowLabel, ControlKind::Static, "High to low:", {14, 126, 60, 8}},
    {l::kHighToLow, ControlKind::ComboBox, "", {80, 124, 120, 12}},
    {l::kNoPartialPeriods, ControlKind::CheckBox, "No conversion of partial periods", {80, 140, 150, 10}},
    {l::kLowToHighLabel, ControlKind::Static, "Low to high:", {14, 158, 60, 8}},
    {l::kLowToHigh, ControlKind::ComboBox, "", {80, 156, 120, 12}},
    {1, ControlKind::DefaultButton, "OK", {7, 222, 50, 14}},
    {2, ControlKind::Button, "Cancel", {63, 222, 50, 14}},
};
constexpr DialogTemplate kImportConversionTemplate{
    l::kImportConversion, "Frequency Conversion", {294, 242}, "MS Shell Dlg", 8, kImportConversionControls};
const gui::DialogTemplateRegistration kImportConversionRegistered{kImportConversionTemplate};

}  // namespace

namespace {

// Rebuilds a list from nameAt(0) to nameAt(count - 1), so a list index is also the method number.
// A null combo means the template has no such list. Signals are blocked because clear() and
// setCurrentIndex() would otherwise report index changes the user did not make.
void fillCombo(QComboBox* combo, int32_t count, const char* (*nameAt)(int32_t), int32_t selected) {
  if (combo == nullptr) return;
  const QSignalBlocker quiet(combo);
  combo->clear();
  for (int32_t i = 0; i < count; ++i) combo->addItem(ui::qt::toQString(nameAt(i)));
  combo->setCurrentIndex(selected);
}

}  // namespace

// Only references are kept, so the spec, the control set and the host must outlive this object.
// Edits go straight into the caller's spec, not into a copy.
LinkControls::LinkControls(LinkPasteSpec& spec, gui::TemplateControls& controls, QWidget& host)
    : spec_(spec), controls_(controls), host_(host) {}

// May return null when the open template has no control with this id, so callers test the result
// or go through the helpers below.
QWidget* LinkControls::item(int32_t id) const { return controls_.item(id); }

QComboBox* LinkControls::combo(int32_t id) const { return qobject_cast<QComboBox*>(item(id)); }

// A missing control, or one that is not a button, counts as unchecked.
bool LinkControls::isChecked(int32_t id) const {
  const auto* button = qobject_cast<const QAbstractButton*>(item(id));
  return button != nullptr && button->isChecked();
}

void LinkControls::show(int32_t id, bool on) {
  if (QWidget* control = item(id)) control->setVisible(on);
}

void LinkControls::enable(int32_t id, bool on) {
  if (QWidget* control = item(id)) control->setEnabled(on);
}

void LinkControls::setText(int32_t id, const std::string& text) { gui::setControlText(item(id), text); }

// Refreshes the captions and choices that depend on the source series. It runs at the start and
// again after sourceEdited, which may have changed the spec. For a source named GDP the group
// title becomes "Paste gdp as".
void LinkControls::showSourceTexts() {
  setText(l::kGroupTitle, "Paste " + asciiLowerCopy(spec_.sourceSeries) + " as");
  // A spec filled from an existing link keeps the Link choice available even when linkAllowed is
  // 0.
  enable(l::kAsLink, spec_.linkAllowed != 0 || spec_.filledFromLink != 0);
  // An alpha source that needs frequency conversion gets no merge choice on screen: the group box
  // and both radio buttons are hidden.
  const bool alphaConversion = spec_.frequencyConversionApplies != 0 && spec_.alphaSource != 0;
  for (const int32_t id : {l::kMergeByGroup, l::kByDate, l::kByMatchMerge}) show(id, !alphaConversion);
  // The first match wins. With rawCopy 0, obsId 1 and frequencyConversionApplies 1 the caption is
  // "Obs ID", not the conversion text.
  setText(l::kByDate, spec_.rawCopy != 0                      ? "Raw copy"
                      : spec_.obsId != 0                      ? "Obs ID"
                      : spec_.frequencyConversionApplies != 0 ? "Date with frequency conversion"
                                                              : "Date");
}

// Call once per set of controls, since each call connects the handlers again. The combos are
// filled before exchange(false) so that the list indexes it sets have entries to point at.
void LinkControls::initialise() {
  filling_ = true;
  fillCombo(combo(l::kHighToLow), kHighToLowMethodCount, &highToLowMethodName, spec_.highToLowMethod);
  fillCombo(combo(l::kLowToHigh), kLowToHighMethodCount, &lowToHighMethodName, spec_.lowToHighMethod);
  exchange(false);
  showSourceTexts();
  filling_ = false;

  // The three name fields share this handler, which runs on each text change. The order matters:
  // the texts are read into the spec first, sourceEdited then sees the new names, and update()
  // last expands the name from the result. host_ is the connection context, so the connections end
  // with the host, but the lambdas capture this object, which must still exist whenever they fire.
  const auto onEdit = [this](int32_t id) {
    if (auto* edit = qobject_cast<QLineEdit*>(item(id)))
      QObject::connect(edit, &QLineEdit::textChanged, &host_, [this] {
        if (filling_) return;
        readNames();
        if (sourceEdited) {
          sourceEdited(spec_);
          showSourceTexts();
        }
        update();
      });
  };
  onEdit(l::kNamePattern);
  onEdit(l::kSourceSeries);
  onEdit(l::kSourcePage);
  for (const int32_t id : {l::kByValue, l::kAsLink, l::kByDate, l::kByMatchMerge}) {
    // Changing a radio choice sends toggled twice, once for the button going off and once for the
    // one going on; testing on handles the change once. Only pasteAs is read here, because
    // update() reads the merge choice itself.
    if (auto* button = qobject_cast<QAbstractButton*>(item(id)))
      QObject::connect(button, &QAbstractButton::toggled, &host_, [this](bool on) {
        if (!filling_ && on) {
          controls_.exchangeRadio(true, l::kByValue, spec_.pasteAs);
          update();
        }
      });
  }
  // update() is needed here because the partial periods check box is enabled only for a method
  // above 0.
  if (QComboBox* list = combo(l::kHighToLow))
    QObject::connect(list, &QComboBox::currentIndexChanged, &host_, [this](int index) {
      if (filling_) return;
      spec_.highToLowMethod = index;
      update();
    });
  // No update() follows, as no other control's state depends on this method.
  if (QComboBox* list = combo(l::kLowToHigh))
    QObject::connect(list, &QComboBox::currentIndexChanged, &host_, [this](int index) {
      if (!filling_) spec_.lowToHighMethod = index;
    });
  // The index means different things in the two lists. For a numeric source it is the contraction
  // code itself, so index 3 stores 3; for an alpha source it is a position that
  // alphaContractionCode turns into a code. An index of -1, meaning no selection, is ignored so
  // the method keeps its last value.
  if (QComboBox* list = combo(l::kContraction))
    QObject::connect(list, &QComboBox::currentIndexChanged, &host_, [this](int index) {
      if (filling_ || index < 0) return;
      spec_.contractionMethod = spec_.alphaSource != 0 ? alphaContractionCode(index) : index;
      update();
    });
  update();
}

// Moves values both ways: false loads the controls from the spec, true reads them back. The
// contraction method is absent on purpose of neither direction's list index: its combo is filled
// by fillContractions() and stored by its own handler, because an alpha list position is not a
// code.
void LinkControls::exchange(bool save) {
  gui::TemplateControls& c = controls_;
  // The previous flag is restored at the end, not cleared, so that a load made inside initialise()
  // does not switch the handlers on before the rest of the filling is done.
  const bool wasFilling = filling_;
  if (!save) filling_ = true;
  if (save) {
    c.exchangeLimitedText(true, l::kNamePattern, spec_.namePattern, kNameWidth);
  } else {
    // The pattern is shown in lower case through a copy, so loading leaves the spec's own spelling
    // alone. A later save stores the text as the field shows it.
    std::string shown = asciiLowerCopy(spec_.namePattern);
    c.exchangeLimitedText(false, l::kNamePattern, shown, kNameWidth);
  }
  c.exchangeLimitedText(save, l::kSourceSeries, spec_.sourceSeries, kNameWidth);
  c.exchangeLimitedText(save, l::kSourcePage, spec_.sourcePage, kNameWidth);
  c.exchangeLimitedText(save, l::kSourceIds, spec_.sourceIds, kIdWidth);
  c.exchangeLimitedText(save, l::kDestinationIds, spec_.destinationIds, kIdWidth);
  c.exchangeLimitedText(save, l::kSourceSample, spec_.sourceSample, kSampleWidth);
  c.exchangeLimitedText(save, l::kQuantile, spec_.quantileText, kQuantileWidth);
  c.exchangeCheck(save, l::kNoPartialPeriods, spec_.noPartialPeriods);
  c.exchangeCheck(save, l::kNaAsCategory, spec_.naAsCategory);
  // These four are skipped when the template lacks the control, which leaves the caller's values
  // in the spec untouched.
  if (item(l::kByValue) != nullptr) c.exchangeRadio(save, l::kByValue, spec_.pasteAs);
  if (item(l::kByDate) != nullptr) c.exchangeRadio(save, l::kByDate, spec_.mergeBy);
  if (item(l::kHighToLow) != nullptr) c.exchangeListIndex(save, l::kHighToLow, spec_.highToLowMethod);
  if (item(l::kLowToHigh) != nullptr) c.exchangeListIndex(save, l::kLowToHigh, spec_.lowToHighMethod);
  // Recomputes the expanded name from the values just read, so it is current when the dialog
  // closes.
  if (save) spec_.expandName();
  filling_ = wasFilling;
}

// Reads just the fields that the text handler watches, leaving the rest of the spec as it is while
// the user types.
void LinkControls::readNames() {
  controls_.exchangeLimitedText(true, l::kNamePattern, spec_.namePattern, kNameWidth);
  controls_.exchangeLimitedText(true, l::kSourceSeries, spec_.sourceSeries, kNameWidth);
  controls_.exchangeLimitedText(true, l::kSourcePage, spec_.sourcePage, kNameWidth);
}

// Rebuilds the contraction list for the current kind of source, alpha or numeric. listedAlpha_ is
// recorded before the null test, so a template without the list does not come back here on every
// update().
void LinkControls::fillContractions() {
  QComboBox* list = combo(l::kContraction);
  listedAlpha_ = spec_.alphaSource;
  if (list == nullptr) return;
  const QSignalBlocker quiet(list);
  list->clear();
  if (spec_.alphaSource != 0) {
    for (int32_t i = 0; i < kAlphaContractionCount; ++i)
      list->addItem(ui::qt::toQString(contractionDialogName(alphaContractionCode(i))));
    // A method that the alpha list does not offer gives a negative position. The first entry is
    // then selected and its code written to the spec by hand, since the blocked signals keep the
    // combo's handler from storing it.
    const int32_t at = alphaContractionPosition(spec_.contractionMethod);
    list->setCurrentIndex(at < 0 ? 0 : at);
    if (at < 0) spec_.contractionMethod = alphaContractionCode(0);
  } else {
    // The loop includes kContractNotAllowed and adds every code from 0 in order, which is what
    // lets the index stand for the code here and in the handler.
    for (int32_t code = 0; code <= kContractNotAllowed; ++code)
      list->addItem(ui::qt::toQString(contractionDialogName(code)));
    list->setCurrentIndex(spec_.contractionMethod);
  }
}

// Brings the whole dialog into line with the spec and can be repeated freely. It clears filling_
// at the end without restoring the earlier value, so it must not be called in the middle of a
// larger fill.
void LinkControls::update() {
  filling_ = true;
  // Comes first because it may replace contractionMethod, which the quantile test below depends
  // on.
  if (listedAlpha_ != spec_.alphaSource) fillContractions();
  // The radio buttons decide mergeBy: 1 when match merge is checked, otherwise 0. They must
  // therefore be loaded from the spec before the first update(), as initialise() does, or the
  // caller's choice would be overwritten.
  if (item(l::kByDate) != nullptr) spec_.mergeBy = isChecked(l::kByMatchMerge) ? 1 : 0;
  const bool merge = spec_.mergeBy == 1;
  for (const int32_t id : {l::kMergeGroup, l::kContraction, l::kContractionLabel, l::kSourceIds,
                           l::kSourceIdsLabel, l::kDestinationIds, l::kDestinationIdsLabel, l::kSourceSample,
                           l::kSampleLabel, l::kNaAsCategory, l::kQuantile, l::kQuantileLabel})
    show(id, merge);
  // The quantile field stays visible for every merge but takes input only for the quantile method.
  const bool quantile = merge && spec_.contractionMethod == kQuantileMethod;
  enable(l::kQuantile, quantile);
  enable(l::kQuantileLabel, quantile);

  // Conversion controls give way to the merge controls and also disappear for a raw copy. A
  // template without the Date button, such as the import one, has no merge choice, so there they
  // stay visible whatever mergeBy and rawCopy hold.
  const bool conversionShown = !merge && spec_.rawCopy == 0;
  for (const int32_t id : {l::kConversionGroup, l::kHighToLow, l::kHighToLowLabel, l::kLowToHigh,
                           l::kLowToHighLabel, l::kNoPartialPeriods})
    show(id, conversionShown || item(l::kByDate) == nullptr);
  const bool converting = spec_.frequencyConversionApplies != 0;
  for (const int32_t id : {l::kHighToLow, l::kHighToLowLabel, l::kConversionGroup}) enable(id, converting);
  // Low to high needs both a conversion and lowToHighAllowed, while the high to low list needs
  // only the conversion.
  const bool upward = converting && spec_.lowToHighAllowed != 0;
  enable(l::kLowToHigh, upward);
  enable(l::kLowToHighLabel, upward);
  // Date is disabled for an alpha source that would need conversion, unless it is a raw copy:
  // alphaSource 1 with conversion applying and rawCopy 0 disables it, and rawCopy 1 enables it
  // again.
  enable(l::kByDate, !(spec_.alphaSource != 0 && converting && spec_.rawCopy == 0));
  enable(l::kNoPartialPeriods, spec_.highToLowMethod > 0);

  spec_.expandName();
  setText(l::kExpandedName, spec_.expandedName);
  filling_ = false;
}

// The base class is built first, so controls() can be passed on to links_. The dialog is also the
// host that the signal connections are tied to.
LinkDialog::LinkDialog(LinkPasteSpec& spec, std::string_view templateName, QWidget* owner)
    : DialogWindow(templateName, owner), links_(spec, controls(), *this) {}

void LinkDialog::onInitialise() { links_.initialise(); }

bool LinkDialog::exchangeData(bool save) {
  links_.exchange(save);
  return true;
}

// Closes the dialog with the id of the button pressed, so the caller can tell OK, OK to All,
// Cancel and Cancel All apart. Id 1 is the OK button of the templates.
void LinkDialog::onCommand(int32_t id) {
  switch (id) {
    case 1:
    case l::kOkToAll:
    case l::kSkip:
      // Even a skipped object keeps what the user set: the next one starts from it.
      links_.exchange(true);
      done(id);
      return;
    // No final exchange is made here, so ID lists, sample, quantile text and check boxes are not
    // read by this branch. Names, radio choices and combo methods were already stored by their
    // handlers as the user changed them.
    case l::kCancelAll: done(id); return;
    default: DialogWindow::onCommand(id);
  }
}

// The spec is edited in place, and templateName selects the registered layout. The casts do
// nothing at run time; they name the registration objects that live in the same translation unit
// as this function.
int32_t runLinkDialog(LinkPasteSpec& spec, std::string_view templateName) {
  (void)kPasteRegistered;
  (void)kLinkPageRegistered;
  (void)kPasteFrequencyRegistered;
  (void)kPasteAlphaRegistered;
  (void)kPasteNameRegistered;
  (void)kImportConversionRegistered;
  // The run is modal, so the caller's spec stays alive for as long as the dialog refers to it.
  return gui::runModalDialog(std::make_unique<LinkDialog>(spec, templateName, nullptr));
}

}  // namespace tamrix
