/*
 * Builds a three-page modal sheet over one caller-owned VARSpecRecord and runs it when a VAR asks
 * for its specification. The control tables describe the pages, static registrations publish them
 * as templates, and each page moves data both ways through exchangeData, while refresh brings its
 * controls in step with the record. The pages never call each other: a kind chosen on the first
 * page is saved to the record, and the other two read it when they are next activated or shown. On
 * the pages that listen to buttons, a flag keeps signals raised by a load from starting another
 * exchange.
 */
#include "estimation/var/ui/var_spec_sheet.h"

#include <QAbstractButton>
#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <string>
#include <vector>

#include "estimation/var/var_object.h"
#include "estimation/var/var_spec_dialog.h"
#include "gui/dialogs/dialog_template.h"
#include "gui/dialogs/modal_run.h"
#include "gui/native_window.h"
#include "platform/ui/message_styles.h"
#include "platform/ui/qt/qt_text.h"
#include "runtime/text/command.h"
#include "runtime/text/vstring.h"

namespace tamrix {
namespace {

using gui::ControlKind;
using gui::ControlTemplate;
using gui::DialogTemplate;
using gui::kGroupStart;

// kLagGroup and kExogenousNote carry ids of their own because exchangeData rewrites their texts
// when the kind changes; the controls with id -1 keep the text given here.
constexpr ControlTemplate kBasicsControls[] = {
    {-1, ControlKind::GroupBox, "VAR Type", {7, 4, 120, 36}},
    {varsheet::kVar, ControlKind::RadioButton, "&Unrestricted VAR", {13, 14, 110, 10}, kGroupStart},
    {varsheet::kVec, ControlKind::RadioButton, "&Vector Error Correction", {13, 26, 110, 10}},
    {varsheet::kLagGroup, ControlKind::GroupBox, "&Lag Intervals for Endogenous:", {133, 4, 164, 36}},
    {varsheet::kLags, ControlKind::Edit, "", {139, 18, 150, 12}},
    {-1, ControlKind::Static, "Estimation &Sample", {7, 46, 120, 8}},
    {varsheet::kSample, ControlKind::Edit, "", {7, 56, 120, 12}},
    {-1, ControlKind::Static, "&Endogenous Variables", {133, 46, 120, 8}},
    {varsheet::kEndogenous, ControlKind::Edit, "", {133, 56, 164, 12}},
    {-1, ControlKind::Static, "E&xogenous Variables", {133, 74, 120, 8}},
    {varsheet::kExogenous, ControlKind::Edit, "", {133, 84, 164, 12}},
    {varsheet::kExogenousNote, ControlKind::Static, "", {133, 100, 164, 8}},
};

// The ids here must stay in sequence. The five trend radios run from 3159 to 3163, because
// exchangeData reaches them as kTrend1 + i, and refresh enables 3159 to 3166 and 3172 to 3174 as
// whole ranges, which is how the plain numbers 3160, 3161, 3162 and 3173 are covered.
constexpr ControlTemplate kCointControls[] = {
    {varsheet::kTrendGroup, ControlKind::GroupBox, "Deterministic Trend Specification", {7, 4, 290, 96}},
    {varsheet::kTrendNote1, ControlKind::Static, "Assume no deterministic trend in data:", {13, 14, 270, 8}},
    {varsheet::kTrend1,
     ControlKind::RadioButton,
     "&1)   No intercept or trend in CE or VAR",
     {19, 24, 270, 10},
     kGroupStart},
    {3160,
     ControlKind::RadioButton,
     "&2)   Intercept (no trend) in CE - no intercept in VAR",
     {19, 36, 270, 10}},
    {3173, ControlKind::Static, "Allow for linear deterministic trend in data:", {13, 48, 270, 8}},
    {3161, ControlKind::RadioButton, "&3)   Intercept (no trend) in CE and VAR", {19, 58, 270, 10}},
    {3162, ControlKind::RadioButton, "&4)   Intercept and trend in CE - no trend in VAR", {19, 70, 270, 10}},
    {varsheet::kTrendNote3,
     ControlKind::Static,
     "Allow for quadratic deterministic trend in data:",
     {13, 80, 270, 8}},
    {varsheet::kTrend5,
     ControlKind::RadioButton,
     "&5)   Intercept and trend in CE- linear trend in VAR",
     {19, 88, 270, 10}},
    {varsheet::kRankGroup, ControlKind::GroupBox, "Cointegrating equations", {7, 104, 290, 28}},
    {varsheet::kRankLabel, ControlKind::Static, "Number of cointegrating equations:", {13, 116, 140, 8}},
    {varsheet::kRank, ControlKind::Edit, "", {156, 114, 30, 12}},
    {varsheet::kDoesNotApply, ControlKind::Static, "", {7, 140, 290, 10}},
};

// The impose box stands outside the restriction group and is handled apart from the fields it
// governs, so it can still be ticked while they are disabled. kGuide is read-only and gets its
// text from refresh.
constexpr ControlTemplate kRestrictControls[] = {
    {varsheet::kImpose, ControlKind::CheckBox, "&Impose Restrictions", {7, 4, 120, 10}},
    {varsheet::kRestrictionGroup, ControlKind::GroupBox, "VEC Coefficient Restrictions", {7, 18, 290, 70}},
    {varsheet::kRestrictionLabel,
     ControlKind::Static,
     "Enter restriction:  (Example:  B(1,1)=1, A(2,1)=0 )",
     {13, 28, 270, 8}},
    {varsheet::kRestrictions, ControlKind::MultiLineEdit, "", {13, 38, 278, 44}},
    {varsheet::kGuide, ControlKind::MultiLineEdit, "", {7, 92, 290, 70}, gui::kReadOnly},
    {varsheet::kIterationGroup, ControlKind::GroupBox, "Restricted estimation options", {7, 166, 290, 30}},
    {varsheet::kMaxIterationsLabel, ControlKind::Static, "Max Iterations:", {13, 180, 60, 8}},
    {varsheet::kMaxIterations, ControlKind::Edit, "", {75, 178, 50, 12}},
    {varsheet::kConvergenceLabel, ControlKind::Static, "Convergence:", {140, 180, 55, 8}},
    {varsheet::kConvergence, ControlKind::Edit, "", {197, 178, 70, 12}},
};

constexpr DialogTemplate kBasicsRecord{
    varsheet::kBasicsTemplate, "Basics", {305, 200}, "MS Shell Dlg", 8, kBasicsControls};
constexpr DialogTemplate kCointRecord{
    varsheet::kCointTemplate, "Cointegration", {305, 200}, "MS Shell Dlg", 8, kCointControls};
constexpr DialogTemplate kRestrictRecord{
    varsheet::kRestrictTemplate, "VEC Restrictions", {305, 200}, "MS Shell Dlg", 8, kRestrictControls};
// These objects do their work in their constructors at program start. The records they take are
// constexpr, so they are complete before any of these constructors runs.
const gui::DialogTemplateRegistration kBasicsRegistered{kBasicsRecord};
const gui::DialogTemplateRegistration kCointRegistered{kCointRecord};
const gui::DialogTemplateRegistration kRestrictRegistered{kRestrictRecord};

// An id the page has no control for is passed over, which lets callers loop over id ranges without
// checking each one.
void enableVarItem(const gui::PropertyPage& page, int32_t id, bool on) {
  if (QWidget* w = page.item(id)) w->setEnabled(on);
}

void showVarItem(const gui::PropertyPage& page, int32_t id, bool on) {
  if (QWidget* w = page.item(id)) w->setVisible(on);
}

// Tries each widget type that can carry a text; qobject_cast gives null for a missing widget or
// another type, so at most one branch acts and an unknown id does nothing.
void setItemText(const gui::PropertyPage& page, int32_t id, const std::string& text) {
  QWidget* w = page.item(id);
  const QString q = ui::qt::toQString(text);
  if (auto* label = qobject_cast<QLabel*>(w)) label->setText(q);
  if (auto* box = qobject_cast<QGroupBox*>(w)) box->setTitle(q);
  if (auto* edit = qobject_cast<QPlainTextEdit*>(w)) edit->setPlainText(q);
}

void exchangeMultiLine(const gui::PropertyPage& page, bool save, int32_t id, std::string& buffer,
                       int32_t capacity) {
  auto* edit = qobject_cast<QPlainTextEdit*>(page.item(id));
  if (edit == nullptr) return;
  if (save) {
    // Keeps at most capacity - 1 bytes, so a capacity of 10 stores 9. The capacity must be at
    // least 1, or the length would wrap to a huge size_t.
    buffer = ui::qt::fromQString(edit->toPlainText()).substr(0, static_cast<size_t>(capacity - 1));
  } else {
    edit->setPlainText(ui::qt::toQString(buffer));
  }
}

}  // namespace

void VAROptPage::showEvent(QShowEvent* event) {
  // A refresh of the first page begins by saving its controls into the record, so running it
  // before the controls are loaded would overwrite the record with blank fields.
  if (controlsLoaded()) refresh();
  PropertyPage::showEvent(event);
}

VARVECSpecPage::VARVECSpecPage(VARSpecRecord& record, int32_t kind)
    : VAROptPage(varsheet::kBasicsTemplate, record), kind_(kind) {
  (void)kBasicsRegistered;
  (void)kCointRegistered;
  (void)kRestrictRegistered;
  // Both radios share one handler, and the captured id tells which was chosen.
  for (const int32_t id : {varsheet::kVar, varsheet::kVec})
    if (auto* b = qobject_cast<QAbstractButton*>(item(id)))
      QObject::connect(b, &QAbstractButton::toggled, this, [this, id](bool on) {
        // One click toggles two radios; ignoring the one going off gives a single refresh for each
        // change. A toggle raised by a load is ignored too, since a refresh there would save
        // half-loaded controls back into the record.
        if (!on || loading_) return;
        // Set before the refresh, which uses kind_ to choose both the exogenous list and the
        // texts.
        kind_ = id == varsheet::kVec ? 1 : 0;
        refresh();
      });
}

bool VARVECSpecPage::exchangeData(bool save) {
  gui::TemplateControls& c = controls();
  // Loading the radios must not run the kind change.
  const bool wasLoading = loading_;
  // True only while the record is being copied to the controls; a save leaves the handler active.
  loading_ = !save;
  c.exchangeCheck(save, varsheet::kVar, record_.unrestrictedVAR);
  c.exchangeCheck(save, varsheet::kVec, record_.vectorErrorCorrection);
  c.exchangeLimitedText(save, varsheet::kEndogenous, record_.endogenousText, varspec::kEndogenousChars);
  c.exchangeLimitedText(save, varsheet::kExogenous, record_.exogenousText, varspec::kExogenousChars);
  c.exchangeLimitedText(save, varsheet::kLags, record_.lagText, varspec::kLagChars);
  c.exchangeLimitedText(save, varsheet::kSample, record_.sampleText, varspec::kSampleChars);
  if (!save) {
    // The texts follow the kind shown.
    if (QWidget* w = item(varsheet::kExogenousNote))
      qobject_cast<QLabel*>(w)->setText(kind_ == 1 ? QStringLiteral("Do NOT include C or Trend in VEC's")
                                                   : QString());
    setItemText(*this, varsheet::kLagGroup,
                kind_ == 1 ? "&Lag Intervals for D( Endogenous ):" : "&Lag Intervals for Endogenous:");
  }
  // Puts back the earlier value rather than false, so a nested exchange does not end the guard of
  // an outer load.
  loading_ = wasLoading;
  return true;
}

// Saves what the user has typed, rewrites the exogenous list for the kind, then loads the result
// back. The save must come first, or the reload would discard edits not yet in the record.
void VARVECSpecPage::refresh() {
  (void)exchangeData(true);
  const std::string exog = exogenousWithoutConstant(upperCasedOutsideQuotes(record_.exogenousText));
  // The constant is stripped before it is added, so repeated refreshes do not pile up copies. A
  // list of GDP becomes "C GDP" for an unrestricted VAR and stays "GDP" for a VEC.
  record_.exogenousText = kind_ == 1 ? exog : "C " + exog;
  // The added "C " is two characters long and can push a list that was already full past its
  // limit, so the end is cut off again.
  if (static_cast<int32_t>(record_.exogenousText.size()) > varspec::kExogenousChars - 1)
    record_.exogenousText.resize(static_cast<size_t>(varspec::kExogenousChars - 1));
  (void)exchangeData(false);
  update();
}

bool CointSpecPage::exchangeData(bool save) {
  gui::TemplateControls& c = controls();
  // Radio i maps to control kTrend1 + i and to slot i of the record, so the third case is control
  // 3161 and slot 2.
  for (int32_t i = 0; i < 5; ++i)
    c.exchangeCheck(save, varsheet::kTrend1 + i, record_.trendCaseRadios[static_cast<size_t>(i)]);
  c.exchangeLimitedText(save, varsheet::kRank, record_.rankText, varspec::kRankChars);
  // A load ends with a refresh, because which controls are usable depends on the kind in the
  // record and not on this page's own fields.
  if (!save) refresh();
  return true;
}

// Reads only the record, so it can run at any time without losing typed text. For an unrestricted
// VAR the rank controls are hidden, the trend controls greyed and a note shown in their place.
void CointSpecPage::refresh() {
  const bool var = record_.unrestrictedVAR != 0;
  showVarItem(*this, varsheet::kDoesNotApply, var);
  setItemText(*this, varsheet::kDoesNotApply, var ? "Options do not apply to Unrestricted VAR" : "");
  for (const int32_t id : {varsheet::kRankGroup, varsheet::kRank, varsheet::kRankLabel})
    showVarItem(*this, id, !var);
  // The range 3159 to 3166 takes in the five radios, the rank field and its label, and the trend
  // group box.
  for (int32_t id = varsheet::kTrend1; id <= varsheet::kTrendGroup; ++id) enableVarItem(*this, id, !var);
  for (int32_t id = varsheet::kTrendNote1; id <= varsheet::kTrendNote3; ++id) enableVarItem(*this, id, !var);
  // The rank group has id 3181, outside both ranges, so it needs its own call.
  enableVarItem(*this, varsheet::kRankGroup, !var);
}

VARRestrictPage::VARRestrictPage(VARSpecRecord& record, VAR& var)
    : VAROptPage(varsheet::kRestrictTemplate, record), var_(var) {
  if (auto* b = qobject_cast<QAbstractButton*>(item(varsheet::kImpose)))
    QObject::connect(b, &QAbstractButton::toggled, this, [this] {
      // Saving the whole page before the refresh puts the new tick in the record, where refresh
      // looks for it, and keeps the restriction text typed so far.
      if (loading_) return;
      (void)exchangeData(true);
      refresh();
    });
}

bool VARRestrictPage::exchangeData(bool save) {
  gui::TemplateControls& c = controls();
  loading_ = !save;
  c.exchangeCheck(save, varsheet::kImpose, record_.imposeRestrictions);
  loading_ = false;
  exchangeMultiLine(*this, save, varsheet::kRestrictions, record_.restrictionText,
                    varspec::kRestrictionChars);
  c.exchangeLimitedText(save, varsheet::kMaxIterations, record_.maxIterationsText, varspec::kIterationChars);
  c.exchangeLimitedText(save, varsheet::kConvergence, record_.convergenceText, varspec::kIterationChars);
  if (!save) refresh();
  return true;
}

void VARRestrictPage::refresh() {
  const bool vec = record_.vectorErrorCorrection != 0;
  const bool impose = record_.imposeRestrictions != 0;
  // Everything that follows the impose box, labels included. The box and the restriction group are
  // left out because they depend on the kind alone.
  constexpr int32_t kEditable[] = {varsheet::kRestrictions,       varsheet::kMaxIterations,
                                   varsheet::kConvergence,        varsheet::kRestrictionLabel,
                                   varsheet::kMaxIterationsLabel, varsheet::kConvergenceLabel,
                                   varsheet::kIterationGroup};
  if (!vec) {
    setItemText(*this, varsheet::kGuide, "\r\n      Options do not apply to Unrestricted VARs");
    enableVarItem(*this, varsheet::kImpose, false);
    enableVarItem(*this, varsheet::kRestrictionGroup, false);
    for (const int32_t id : kEditable) enableVarItem(*this, id, false);
    // Returns before the guide is built, so the note set above stays in place and nothing is
    // enabled again.
    return;
  }
  (void)var_;
  // The guide is rebuilt from the endogenous list in the record, so names changed on the first
  // page show up here at the next refresh.
  setItemText(*this, varsheet::kGuide,
              cointRestrictionGuide(impose, commandTokens(upperCasedOutsideQuotes(record_.endogenousText))));
  enableVarItem(*this, varsheet::kImpose, true);
  enableVarItem(*this, varsheet::kRestrictionGroup, true);
  for (const int32_t id : kEditable) enableVarItem(*this, id, impose);
}

// Every page keeps a reference to the record, and the last one also to the VAR, so both must
// outlive the sheet. The starting kind comes from the record's VEC flag.
std::unique_ptr<gui::TabSheet> makeVARSpecificationSheet(VARSpecRecord& record, VAR& var, QWidget* owner) {
  auto sheet = std::make_unique<gui::TabSheet>(varsheet::kCaption, owner);
  sheet->addPage(std::make_unique<VARVECSpecPage>(record, record.vectorErrorCorrection != 0 ? 1 : 0));
  sheet->addPage(std::make_unique<CointSpecPage>(record));
  sheet->addPage(std::make_unique<VARRestrictPage>(record, var));
  if (QWidget* apply = sheet->item(gui::kApplyButtonId)) apply->hide();
  return sheet;
}

namespace {

// Turns the dialog answer into the runner's convention: 1 for OK, 0 for anything else.
int32_t runVarSheet(const ui::NativeWindow* owner, VARSpecRecord& record, VAR& var) {
  return gui::runModalDialog(makeVARSpecificationSheet(record, var, gui::widgetOf(owner))) == ui::kAnswerOk
             ? 1
             : 0;
}

}  // namespace

// Until this has run, runVarSheet is not connected to the VAR code, which reaches the sheet only
// through the installed function pointer.
void installVARSpecificationSheet() { (void)installVARSpecSheetRunner(&runVarSheet); }

}  // namespace tamrix
