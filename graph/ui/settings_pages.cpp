/*
 * Lays out and runs five small option pages, each built from a constant control table that is
 * registered under the name its constructor hands to GrOptPage. A page with controls watches them
 * in onInitialise, shows stored values in loadControls and takes user input in onControl; the
 * longer loads run under a Filling guard. The sample page packs its choices into bits of the
 * attribute set, while the export page writes straight into the session's settings and undoes from
 * a copy. The live update page differs: its entries stay in the controls until savePage or
 * commitPage stores them.
 */
#include "graph/ui/settings_pages.h"

#include <QComboBox>
#include <QLineEdit>
#include <string>

#include "graph/model/gr_attributes.h"
#include "gui/dialogs/dialog_template.h"
#include "platform/ui/qt/qt_text.h"

namespace tamrix {
namespace {

using gui::ControlKind;
using gui::ControlTemplate;
using gui::DialogTemplate;

// Controls with id -1 are never addressed by the code. The band label and both lists start empty
// because loadControls fills them to suit the panel mode. Drop, Pad and Segment form one radio
// group, and Connect is a check box that combines with any of them.
constexpr ControlTemplate kSampleControls[] = {
    {-1, ControlKind::GroupBox, "Sample breaks && missing values", {7, 4, 288, 62}},
    {settingsctl::kDrop,
     ControlKind::RadioButton,
     "&Drop excluded observations/dates",
     {13, 15, 200, 10},
     gui::kGroupStart},
    {settingsctl::kPad, ControlKind::RadioButton, "&Pad missing observations/dates", {13, 27, 200, 10}},
    {settingsctl::kSegment, ControlKind::RadioButton, "&Segment with lines", {13, 39, 200, 10}},
    {settingsctl::kConnect,
     ControlKind::CheckBox,
     "&Connect adjacent non-missing observations in line && area graphs",
     {13, 51, 270, 10}},
    {-1, ControlKind::GroupBox, "Panel data", {7, 70, 288, 50}},
    {settingsctl::kPanelMode, ControlKind::ComboBox, "", {13, 82, 160, 12}},
    {settingsctl::kPanelBandLabel, ControlKind::Static, "", {13, 101, 100, 8}},
    {settingsctl::kPanelBand, ControlKind::ComboBox, "", {115, 99, 120, 12}},
};
// The name must equal the one GrSamplePage passes to GrOptPage, or the page would not find its
// layout; the same holds for the four templates below.
constexpr DialogTemplate kSampleTemplate{
    "GRT_GLOBAL_SAMPLE", "Samples & Panel Data", {302, 126}, "MS Shell Dlg", 8, kSampleControls};

// Kern and single block are the two halves of one choice: loadControls sets both from the kern
// flag, so exactly one is on after a load.
constexpr ControlTemplate kExportControls[] = {
    {-1, ControlKind::GroupBox, "File export", {7, 4, 288, 56}},
    {-1, ControlKind::Static, "File type:", {13, 17, 40, 8}},
    {settingsctl::kFileType, ControlKind::ComboBox, "", {55, 15, 150, 12}},
    {-1, ControlKind::Static, "Units:", {13, 33, 40, 8}},
    {settingsctl::kUnits, ControlKind::ComboBox, "", {55, 31, 70, 12}},
    {settingsctl::kBoundingBox,
     ControlKind::CheckBox,
     "&Include bounding box in postscript file",
     {13, 47, 200, 10}},
    {-1, ControlKind::GroupBox, "Metafile text", {7, 64, 288, 40}},
    {settingsctl::kKern,
     ControlKind::RadioButton,
     "Kern text for most accurate label placement",
     {13, 75, 270, 10},
     gui::kGroupStart},
    {settingsctl::kSingleBlock,
     ControlKind::RadioButton,
     "Keep label as a single block of text so that it can be edited in other programs",
     {13, 87, 278, 10}},
    {settingsctl::kColour, ControlKind::CheckBox, "&Use color", {7, 110, 100, 10}},
    {settingsctl::kShowOnCopy,
     ControlKind::CheckBox,
     "Display options dialog on all copy operations",
     {7, 122, 200, 10}},
};
constexpr DialogTemplate kExportTemplate{"GRT_GLOBAL_EXPORT", "Exporting", {302, 138},
                                         "MS Shell Dlg",      8,           kExportControls};

// Two radio groups share this page, and the second kGroupStart keeps them apart; without it,
// picking a condition would clear the updating mode. The sample text is drawn between the two
// condition buttons (y 81, between 69 and 97) but listed after them, so that the buttons stay
// neighbours in the table.
constexpr ControlTemplate kUpdateControls[] = {
    {-1, ControlKind::GroupBox, "Graph updating", {7, 4, 288, 50}},
    {settingsctl::kOff,
     ControlKind::RadioButton,
     "Off - Graph is frozen and does not update",
     {13, 15, 270, 10},
     gui::kGroupStart},
    {settingsctl::kManual,
     ControlKind::RadioButton,
     "Manual - Update when requested or type is changed",
     {13, 27, 270, 10}},
    {settingsctl::kAutomatic,
     ControlKind::RadioButton,
     "Automatic - Update whenever update condition is met",
     {13, 39, 270, 10}},
    {-1, ControlKind::GroupBox, "Update condition", {7, 58, 288, 54}},
    {settingsctl::kDataChanges,
     ControlKind::RadioButton,
     "Update when data change, using this sample:",
     {13, 69, 270, 10},
     gui::kGroupStart},
    {settingsctl::kDataOrSample,
     ControlKind::RadioButton,
     "Update when data or the workfile sample change",
     {13, 97, 270, 10}},
    {settingsctl::kSampleLabel, ControlKind::Static, "Sample:", {23, 83, 30, 8}},
    {settingsctl::kSampleText, ControlKind::Edit, "", {55, 81, 230, 12}},
    {-1,
     ControlKind::Static,
     "The updating options will not be applied until you hit OK and exit this dialog.",
     {7, 118, 288, 8}},
};
constexpr DialogTemplate kUpdateTemplate{"GRT_AUTOUPDATE", "Update rules", {302, 130}, "MS Shell Dlg", 8,
                                         kUpdateControls};

// Holds plain text only, so GrNoUpdatePage needs no handlers.
constexpr ControlTemplate kNoUpdateControls[] = {
    {-1, ControlKind::Static, "This graph is not linked to data and can not be updated", {7, 7, 288, 8}},
};
constexpr DialogTemplate kNoUpdateTemplate{"GRT_NOUPDATE",   "Update rules", {302, 30}, "MS Shell Dlg", 8,
                                           kNoUpdateControls};

constexpr ControlTemplate kFreezeControls[] = {
    {settingsctl::kFreezePrompt,
     ControlKind::CheckBox,
     "Display a dialog to prompt for update options when freezing graphs that are capable of auto updating.",
     {7, 7, 288, 20}},
};
constexpr DialogTemplate kFreezeTemplate{"GRT_GLOBALFREEZE", "Freeze prompt", {302, 34}, "MS Shell Dlg", 8,
                                         kFreezeControls};

// The lambda runs while the program's static objects are initialised, so the layouts are
// registered before a page asks for them by name. The flag's value carries no information; it
// exists to make the call happen.
const bool kSettingsPagesRegistered = [] {
  for (const DialogTemplate* t :
       {&kSampleTemplate, &kExportTemplate, &kUpdateTemplate, &kNoUpdateTemplate, &kFreezeTemplate}) {
    gui::registerDialogTemplate(*t);
  }
  return true;
}();

// The position in this list is the mode stored in the low four bits of layoutCode. loadControls
// tests for 3 and 4 by number to choose the band list, so new entries can't be inserted before
// those without changing stored values and tests alike. The closing nullptr is not part of the
// count of 5 given to fillCombo.
constexpr const char* kPanelModes[] = {"Stack cross section data",      "Individual cross section graphs",
                                       "Combined cross section graphs", "Mean plus SD bounds",
                                       "Median plus extreme quantiles", nullptr};
// The position is the stored band, so 2 means two standard deviations and 0 means no bands.
constexpr const char* kDeviationBands[] = {"None", "1 Std.Dev.", "2 Std.Dev.", "3 Std.Dev.", nullptr};
// Seven choices, also stored by position; the same band number means something else here than in
// the deviation list, so it can only be read together with the mode.
constexpr const char* kQuantileBands[] = {"None",
                                          ".750 & .250 quantile",
                                          ".900 & .100 quantile",
                                          ".950 & .050 quantile",
                                          ".975 & .025 quantile",
                                          ".995 & .005 quantile",
                                          " Max &  Min",
                                          nullptr};
// The position is stored as fileType. Entries from kFirstBitmapType (3) on are the pixel formats,
// so the three metafile and PostScript types must stay in front.
constexpr const char* kFileTypes[] = {"Metafile  (*.wmf)",
                                      "Enhanced Metafile (*.emf)",
                                      "Encapsulated PostScript (*.eps)",
                                      "Bitmap (*.bmp)",
                                      "Graphics Interchange Format (*.gif)",
                                      "Joint Photographic Experts Group (*.jpg)",
                                      "Portable Network Graphics (*.png)",
                                      nullptr};
// Pixels comes last so that fillUnits can hide it by passing a count of 4 instead of 5.
constexpr const char* kUnitNames[] = {"inches", "cm", "points", "picas", "pixels", nullptr};
constexpr int32_t kPixels = 4;
constexpr int32_t kFirstBitmapType = 3;
constexpr int32_t kSampleChars = 1023;
// The panel display word travels as a group of its own; the page undoes it
// with the sample breaks.
constexpr uint32_t kPanelGroup = 0x200000;

}  // namespace

GrSamplePage::GrSamplePage(gui::TreePropertySheet& sheet, GrOptionSession& session)
    : GrOptPage(sheet, session, "GRT_GLOBAL_SAMPLE", {0x100000 | kPanelGroup, 0}) {}

void GrSamplePage::onInitialise() {
  for (int32_t c : {settingsctl::kDrop, settingsctl::kPad, settingsctl::kSegment, settingsctl::kConnect})
    watchCheck(c);
  watchCombo(settingsctl::kPanelMode);
  watchCombo(settingsctl::kPanelBand);
}

// Decodes missingValueMode and layoutCode into the controls. It also runs from onControl after a
// mode change, because the band list and its label depend on the mode.
void GrSamplePage::loadControls() {
  const Filling quiet(*this);
  const GrAttributes& a = attrs();
  const uint8_t breaks = a.missingValueMode;
  // Bit 1 is Pad, bit 4 Segment and bit 2 Connect; Drop is the absence of both 1 and 4. Pad wins
  // if 1 and 4 are both set, so a stored 5 shows Pad alone, and 6 shows Segment with Connect.
  setCheck(settingsctl::kPad, (breaks & 0x1) != 0);
  setCheck(settingsctl::kSegment, (breaks & 0x4) != 0 && (breaks & 0x1) == 0);
  setCheck(settingsctl::kDrop, (breaks & 0x5) == 0);
  setCheck(settingsctl::kConnect, (breaks & 0x2) != 0);
  // The list shows the stored mode.
  const int32_t mode = a.layoutCode & 0x0F;
  // The band sits in bits 4 to 7: a layoutCode of 0x23 gives mode 3 and band 2, shown as "2
  // Std.Dev.".
  const int32_t band = (a.layoutCode >> 4) & 0x0F;
  fillCombo(settingsctl::kPanelMode, kPanelModes, 5, mode);
  const bool bands = mode == 3 || mode == 4;
  if (bands) {
    fillCombo(settingsctl::kPanelBand, mode == 3 ? kDeviationBands : kQuantileBands, mode == 3 ? 4 : 7, band);
    setItemText(settingsctl::kPanelBandLabel, mode == 3 ? "Number of Std. Deviations" : "Extreme quantiles");
  } else if (QComboBox* c = combo(settingsctl::kPanelBand)) {
    // Modes without bands must not keep the entries of an earlier mode in the disabled list.
    c->clear();
  }
  enableItem(settingsctl::kPanelBand, bands);
  enableItem(settingsctl::kPanelBandLabel, bands);
}

void GrSamplePage::onControl(int32_t control) {
  GrAttributes& a = attrs();
  switch (control) {
    case settingsctl::kDrop:
    case settingsctl::kPad:
    case settingsctl::kSegment:
    case settingsctl::kConnect:
      // The byte is rebuilt from all the controls, whichever of them was clicked. Drop adds
      // nothing, so Drop with Connect stores 2 and Pad with Connect stores 3.
      a.missingValueMode = static_cast<uint8_t>((isChecked(settingsctl::kSegment) ? 4 : 0) +
                                                (isChecked(settingsctl::kPad) ? 1 : 0) +
                                                (isChecked(settingsctl::kConnect) ? 2 : 0));
      break;
    case settingsctl::kPanelMode: {
      const int32_t sel = comboSelection(control);
      // Choosing the mode already stored has to leave here, since the assignment below would throw
      // away its band.
      if (sel < 0 || sel == (a.layoutCode & 0x0F)) return;
      // A new mode starts without bands.
      a.layoutCode = static_cast<uint16_t>(sel);
      loadControls();
      break;
    }
    case settingsctl::kPanelBand: {
      const int32_t sel = comboSelection(control);
      if (sel < 0) return;
      // Replaces bits 4 to 7 and leaves the mode alone: 0x13 with selection 3 becomes 0x33.
      a.layoutCode = static_cast<uint16_t>((a.layoutCode & ~0xF0) | (sel << 4));
      break;
    }
    default: return;
  }
  noteChange();
}

// The backup is the state of the export settings when the page is constructed; loadPage doesn't
// renew it, so undoPage goes back to that state. The group masks are zero because this page edits
// no attributes.
GrMetafilePage::GrMetafilePage(gui::TreePropertySheet& sheet, GrOptionSession& session)
    : GrOptPage(sheet, session, "GRT_GLOBAL_EXPORT", {0, 0}), backup_(session.exportSettings) {}

void GrMetafilePage::onInitialise() {
  watchCombo(settingsctl::kFileType);
  watchCombo(settingsctl::kUnits);
  for (int32_t c : {settingsctl::kBoundingBox, settingsctl::kKern, settingsctl::kSingleBlock,
                    settingsctl::kColour, settingsctl::kShowOnCopy})
    watchCheck(c);
}

// Fits the unit list to the file type. Pixels make sense for bitmap types only, so going from a
// bitmap with units 4 to a metafile stores 0 (inches) and offers four units. The correction is
// written to the session, even when this is called from loadControls.
void GrMetafilePage::fillUnits() {
  GraphExportSettings& e = session().exportSettings;
  const bool bitmap = e.fileType >= kFirstBitmapType;
  if (!bitmap && e.units == kPixels) e.units = 0;
  fillCombo(settingsctl::kUnits, kUnitNames, bitmap ? 5 : 4, e.units);
}

void GrMetafilePage::loadControls() {
  const Filling quiet(*this);
  const GraphExportSettings& e = session().exportSettings;
  fillCombo(settingsctl::kFileType, kFileTypes, 7, e.fileType);
  fillUnits();
  setCheck(settingsctl::kBoundingBox, e.boundingBox != 0);
  setCheck(settingsctl::kKern, e.kern != 0);
  setCheck(settingsctl::kSingleBlock, e.kern == 0);
  setCheck(settingsctl::kColour, e.colour != 0);
  setCheck(settingsctl::kShowOnCopy, e.showOnCopy != 0);
}

// The flag is cleared before the base class loads, so that canUndo() already answers false if it
// is asked during the load.
void GrMetafilePage::loadPage() {
  changed_ = false;
  GrOptPage::loadPage();
}

void GrMetafilePage::onControl(int32_t control) {
  GraphExportSettings& e = session().exportSettings;
  switch (control) {
    case settingsctl::kFileType: {
      const int32_t sel = comboSelection(control);
      if (sel < 0) return;
      e.fileType = sel;
      // Refilling the unit list moves its selection; the guard marks that as the program's doing,
      // not the user's.
      const Filling quiet(*this);
      fillUnits();
      break;
    }
    case settingsctl::kUnits: {
      const int32_t sel = comboSelection(control);
      if (sel < 0) return;
      e.units = sel;
      break;
    }
    case settingsctl::kBoundingBox: e.boundingBox = isChecked(control) ? 1 : 0; break;
    case settingsctl::kKern:
    case settingsctl::kSingleBlock:
      // Both buttons end up here, and only Kern is read; the two stored fields are kept as
      // opposites.
      e.kern = isChecked(settingsctl::kKern) ? 1 : 0;
      e.singleBlock = 1 - e.kern;
      break;
    case settingsctl::kColour: e.colour = isChecked(control) ? 1 : 0; break;
    case settingsctl::kShowOnCopy: e.showOnCopy = isChecked(control) ? 1 : 0; break;
    default: return;
  }
  // Reached only when a setting was written, since the early returns above skip it. The page
  // tracks this itself because canUndo() answers from changed_.
  changed_ = true;
  refreshSheetButtons();
}

// Restores all export settings at once, then reloads the controls before the sheet's buttons are
// refreshed with changed_ already false.
void GrMetafilePage::undoPage() {
  session().exportSettings = backup_;
  changed_ = false;
  {
    const Filling quiet(*this);
    loadControls();
  }
  refreshSheetButtons();
}

GrLiveUpdatePage::GrLiveUpdatePage(gui::TreePropertySheet& sheet, GrOptionSession& session)
    : GrOptPage(sheet, session, "GRT_AUTOUPDATE", {0, 0}) {}

// Only the updating mode is watched, as it decides what is enabled. The condition buttons and the
// sample text are read when the record is stored. The record is loaded here and not in
// loadControls, so later calls of loadControls don't overwrite entries not yet stored.
void GrLiveUpdatePage::onInitialise() {
  for (int32_t c : {settingsctl::kOff, settingsctl::kManual, settingsctl::kAutomatic}) watchCheck(c);
  if (auto* e = qobject_cast<QLineEdit*>(item(settingsctl::kSampleText))) e->setMaxLength(kSampleChars);
  loadRecord();
}

// Without an update record the controls are left as they are. Any condition other than 0 shows as
// "data or sample".
void GrLiveUpdatePage::loadRecord() {
  const AutoUpdateChoice* r = session().updateChoice.get();
  if (r == nullptr) return;
  const Filling quiet(*this);
  setCheck(settingsctl::kOff, r->updating == 0);
  setCheck(settingsctl::kManual, r->updating == 1);
  setCheck(settingsctl::kAutomatic, r->updating == 2);
  setCheck(settingsctl::kDataChanges, r->condition == 0);
  setCheck(settingsctl::kDataOrSample, r->condition != 0);
  setItemText(settingsctl::kSampleText, r->sampleText);
}

// With neither Automatic nor Manual checked the mode becomes 0, which is Off. The text is cut to
// kSampleChars bytes here too, independently of the limit set on the edit field.
void GrLiveUpdatePage::storeRecord() {
  AutoUpdateChoice* r = session().updateChoice.get();
  if (r == nullptr) return;
  r->updating = isChecked(settingsctl::kAutomatic) ? 2 : isChecked(settingsctl::kManual) ? 1 : 0;
  r->condition = isChecked(settingsctl::kDataOrSample) ? 1 : 0;
  std::string text = itemText(settingsctl::kSampleText);
  if (text.size() > static_cast<size_t>(kSampleChars)) text.resize(kSampleChars);
  r->sampleText = text;
}

// Touches only the enabled state, never the values, so switching to Off and back keeps the
// condition and sample text.
void GrLiveUpdatePage::loadControls() {
  const bool on = !isChecked(settingsctl::kOff);
  for (int32_t c : {settingsctl::kDataChanges, settingsctl::kDataOrSample, settingsctl::kSampleLabel,
                    settingsctl::kSampleText})
    enableItem(c, on);
}

void GrLiveUpdatePage::onControl(int32_t /*id*/) { loadControls(); }

// The record is stored before the base class does its own saving, and a Cancel leaves it
// untouched.
bool GrLiveUpdatePage::savePage(gui::SaveKind kind) {
  if (kind != gui::SaveKind::Cancel) storeRecord();
  return GrOptPage::savePage(kind);
}

bool GrLiveUpdatePage::commitPage() {
  storeRecord();
  return true;
}

GrNoUpdatePage::GrNoUpdatePage(gui::TreePropertySheet& sheet, GrOptionSession& session)
    : GrOptPage(sheet, session, "GRT_NOUPDATE", {0, 0}) {}

GrFreezePromptPage::GrFreezePromptPage(gui::TreePropertySheet& sheet, GrOptionSession& session)
    : GrOptPage(sheet, session, "GRT_GLOBALFREEZE", {0, 0}) {}

void GrFreezePromptPage::onInitialise() { watchCheck(settingsctl::kFreezePrompt); }

void GrFreezePromptPage::loadControls() {
  // Only the value 1 counts as checked. Without a record the box keeps its state, and onControl
  // then has nothing to write to.
  if (const AutoUpdateChoice* r = session().updateChoice.get())
    setCheck(settingsctl::kFreezePrompt, r->showDialog == 1);
}

void GrFreezePromptPage::onControl(int32_t /*id*/) {
  if (AutoUpdateChoice* r = session().updateChoice.get())
    r->showDialog = isChecked(settingsctl::kFreezePrompt) ? 1 : 0;
}

}  // namespace tamrix
