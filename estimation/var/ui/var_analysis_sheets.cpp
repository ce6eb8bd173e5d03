/*
 * Lays out the VAR analysis dialogs (impulse responses, variance decomposition, structural
 * restrictions, Johansen test) and runs them modally. Each page moves data through exchangeData:
 * false fills the controls from the caller's record, true reads them back, and several handlers
 * save at once so that the record follows the user's choices. Filling a control can fire its
 * toggle handler, so most pages raise loading_ meanwhile to mute it. The two impulse pages share
 * one record, and the kind chosen on one decides how the other writes its impulse list.
 * installVarAnalysisSheets hands the runners at the end to the callers.
 */
#include "estimation/var/ui/var_analysis_sheets.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "estimation/var/imp_rsp.h"
#include "estimation/var/svar.h"
#include "estimation/var/ui/var_spec_sheet.h"
#include "estimation/var/var_analysis_dialogs.h"
#include "estimation/var/var_object.h"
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

// kGroupStart opens a radio group that runs until the next one, so the three formats exclude each
// other and the three error choices do the same separately. Controls with id -1 cannot be
// addressed by the page code. kSeGroup and kRepetitionsLabel carry real ids because they must be
// hidden or disabled along with the controls they describe.
constexpr ControlTemplate kDisplayControls[] = {
    {-1, ControlKind::GroupBox, "Display Format", {7, 4, 110, 48}},
    {varirf::kTable, ControlKind::RadioButton, "&Table", {13, 14, 95, 10}, kGroupStart},
    {varirf::kMultiple, ControlKind::RadioButton, "&Multiple Graphs", {13, 26, 95, 10}},
    {varirf::kCombined, ControlKind::RadioButton, "&Combined Graphs", {13, 38, 95, 10}},
    {-1, ControlKind::Static, "Impulses:", {125, 6, 100, 8}},
    {varirf::kImpulses, ControlKind::Edit, "", {125, 16, 172, 12}},
    {-1, ControlKind::Static, "Responses:", {125, 32, 100, 8}},
    {varirf::kResponses, ControlKind::Edit, "", {125, 42, 172, 12}},
    {varirf::kSeGroup, ControlKind::GroupBox, "Response Standard Errors", {7, 58, 110, 76}},
    {varirf::kSeNone, ControlKind::RadioButton, "&None", {13, 70, 95, 10}, kGroupStart},
    {varirf::kSeAnalytic, ControlKind::RadioButton, "&Analytic (asymptotic)", {13, 82, 95, 10}},
    {varirf::kSeMonteCarlo, ControlKind::RadioButton, "&Monte Carlo", {13, 94, 95, 10}},
    {varirf::kRepetitionsLabel, ControlKind::Static, "Repetitions:", {13, 110, 50, 8}},
    {varirf::kRepetitions, ControlKind::Edit, "", {65, 108, 40, 12}},
    {varirf::kNote, ControlKind::Static, "", {7, 138, 290, 8}},
    {-1, ControlKind::Static, "Periods:", {125, 62, 50, 8}},
    {varirf::kPeriods, ControlKind::Edit, "", {177, 60, 40, 12}},
    {varirf::kAccumulated, ControlKind::CheckBox, "&Accumulated Responses", {125, 80, 120, 10}},
};

// Only the first radio button has kGroupStart, so all seven kinds form a single choice. The two
// edit boxes belong to particular kinds: the matrix name to "User Specified" and the ordering to
// the two Cholesky kinds. ImpRspImpulsePage enables them accordingly.
constexpr ControlTemplate kImpulseControls[] = {
    {-1, ControlKind::GroupBox, "Decomposition Method", {7, 4, 180, 100}},
    {varirf::kCholeskyDof,
     ControlKind::RadioButton,
     "&Cholesky - dof adjusted",
     {13, 14, 165, 10},
     kGroupStart},
    {varirf::kCholeskyNoDof, ControlKind::RadioButton, "Cholesky - &no dof adjustment", {13, 26, 165, 10}},
    {varirf::kGeneralized, ControlKind::RadioButton, "&Generalized Impulses", {13, 38, 165, 10}},
    {varirf::kStructural, ControlKind::RadioButton, "&Structural Decomposition", {13, 50, 165, 10}},
    {varirf::kOneSd, ControlKind::RadioButton, "Residual - one std.deviation", {13, 62, 165, 10}},
    {varirf::kOneUnit, ControlKind::RadioButton, "Residual - &one unit", {13, 74, 165, 10}},
    {varirf::kUser, ControlKind::RadioButton, "&User Specified", {13, 86, 80, 10}},
    {varirf::kUserMatrix, ControlKind::Edit, "", {95, 85, 80, 12}},
    {-1, ControlKind::Static, "Cholesky Ordering:", {193, 6, 100, 8}},
    {varirf::kCholeskyOrder, ControlKind::Edit, "", {193, 16, 104, 12}},
};

// Unlike the other layouts this one is a complete dialog and not a page of a tab sheet, so it
// brings its own OK and Cancel buttons with ids 1 and 2. The analytic button has the same
// rectangle as Monte Carlo and would cover it if it were ever shown.
constexpr ControlTemplate kDecompControls[] = {
    {-1, ControlKind::GroupBox, "Display Format", {7, 4, 110, 48}},
    {varirf::kDTable, ControlKind::RadioButton, "&Table", {13, 14, 95, 10}, kGroupStart},
    {varirf::kDMultiple, ControlKind::RadioButton, "Multiple &Graphs", {13, 26, 95, 10}},
    {varirf::kDCombined, ControlKind::RadioButton, "&Combined Graphs", {13, 38, 95, 10}},
    {-1, ControlKind::GroupBox, "Factorization", {125, 4, 120, 36}},
    {varirf::kDCholesky,
     ControlKind::RadioButton,
     "Cholesky &Decomposition",
     {131, 14, 110, 10},
     kGroupStart},
    {varirf::kDStructural, ControlKind::RadioButton, "&Structural Decomposition", {131, 26, 110, 10}},
    {varirf::kSeGroup, ControlKind::GroupBox, "Standard Errors", {7, 58, 110, 58}},
    {varirf::kDSeNone, ControlKind::RadioButton, "&None", {13, 70, 95, 10}, kGroupStart},
    {varirf::kDSeMonteCarlo, ControlKind::RadioButton, "&Monte Carlo", {13, 82, 95, 10}},
    // Kept for the record, never shown: decompositions have no analytic errors.
    {varirf::kDSeAnalytic, ControlKind::RadioButton, "Analytic", {13, 82, 95, 10}, gui::kHidden},
    {varirf::kRepetitionsLabel, ControlKind::Static, "Repetitions:", {13, 98, 50, 8}},
    {varirf::kDRepetitions, ControlKind::Edit, "", {65, 96, 40, 12}},
    {-1, ControlKind::Static, "Variance decompositions of:", {125, 46, 120, 8}},
    {varirf::kDDecompositions, ControlKind::Edit, "", {125, 56, 172, 12}},
    {-1, ControlKind::Static, "Periods:", {125, 74, 40, 8}},
    {varirf::kDPeriods, ControlKind::Edit, "", {167, 72, 40, 12}},
    {-1, ControlKind::Static, "Cholesky Ordering:", {125, 90, 100, 8}},
    {varirf::kDOrder, ControlKind::Edit, "", {125, 100, 172, 12}},
    {1, ControlKind::DefaultButton, "OK", {190, 134, 50, 14}},
    {2, ControlKind::Button, "Cancel", {247, 134, 50, 14}},
};

// The second kGroupStart makes two independent choices: text or matrix, and long-run or short-run.
// The pattern choice therefore survives a switch to text and back, and matrixMode relies on that.
constexpr ControlTemplate kSvarRestrictControls[] = {
    {-1, ControlKind::GroupBox, "Restriction Type", {7, 4, 290, 52}},
    {varirf::kSText, ControlKind::RadioButton, "&Text", {13, 14, 50, 10}, kGroupStart},
    {varirf::kSMatrix, ControlKind::RadioButton, "&Matrix", {13, 26, 50, 10}},
    {varirf::kSLongRun, ControlKind::RadioButton, "&Long-run pattern", {70, 14, 80, 10}, kGroupStart},
    {varirf::kSShortRun, ControlKind::RadioButton, "&Short-run pattern", {70, 26, 80, 10}},
    {-1, ControlKind::Static, "A:", {160, 14, 12, 8}},
    {varirf::kSAName, ControlKind::Edit, "", {174, 12, 50, 12}},
    {-1, ControlKind::Static, "B:", {230, 14, 12, 8}},
    {varirf::kSBName, ControlKind::Edit, "", {244, 12, 50, 12}},
    {-1, ControlKind::Static, "LR:", {160, 30, 14, 8}},
    {varirf::kSLrName, ControlKind::Edit, "", {174, 28, 50, 12}},
    {varirf::kSRestrictions, ControlKind::MultiLineEdit, "", {7, 60, 290, 60}},
    {varirf::kSHelp, ControlKind::MultiLineEdit, "", {7, 124, 290, 70}, gui::kReadOnly},
};

// The hidden controls at the end are not touched by SVAROptimOptionPage::exchangeData, so what
// they hold has no effect on the record.
constexpr ControlTemplate kSvarOptimControls[] = {
    {-1, ControlKind::GroupBox, "Starting Values", {7, 4, 150, 64}},
    {varirf::kSFixed, ControlKind::RadioButton, "&Fixed", {13, 14, 50, 10}, kGroupStart},
    {varirf::kSStartValue, ControlKind::Edit, "", {65, 13, 50, 12}},
    {varirf::kSUser, ControlKind::RadioButton, "User S&pecified", {13, 26, 130, 10}},
    {varirf::kSUniform, ControlKind::RadioButton, "Draw from &Uniform (0,1)", {13, 38, 130, 10}},
    {varirf::kSNormal, ControlKind::RadioButton, "Draw from Standard &Normal", {13, 50, 130, 10}},
    {-1, ControlKind::Static, "Maximum iterations:", {165, 8, 80, 8}},
    {varirf::kSMaxIterations, ControlKind::Edit, "", {247, 6, 50, 12}},
    {-1, ControlKind::Static, "Convergence:", {165, 24, 80, 8}},
    {varirf::kSConvergence, ControlKind::Edit, "", {247, 22, 50, 12}},
    {varirf::kSNormalize, ControlKind::CheckBox, "Normalize &Sign", {165, 40, 120, 10}},
    // Kept from the resource outside the visible area, disabled and hidden.
    {varirf::kSTrace,
     ControlKind::CheckBox,
     "&Trace Iterations",
     {400, 400, 80, 10},
     gui::kDisabled | gui::kHidden},
    {-1, ControlKind::Static, "&A Matrix Name:", {400, 420, 60, 8}, gui::kDisabled | gui::kHidden},
    {3319, ControlKind::Edit, "", {470, 420, 50, 12}, gui::kDisabled | gui::kHidden},
    {-1, ControlKind::Static, "&B Matrix Name:", {400, 440, 60, 8}, gui::kDisabled | gui::kHidden},
    {3320, ControlKind::Edit, "", {470, 440, 50, 12}, gui::kDisabled | gui::kHidden},
};

// CointExogPage::exchangeData reaches the five trend buttons as kTrend1 + i, so their ids have to
// be consecutive: i = 1 must give 3160 and i = 4 must give kTrend5. The "Summarize" button is in
// the same radio group but has its own record field, outside that loop.
constexpr ControlTemplate kCointExogControls[] = {
    {-1, ControlKind::GroupBox, "Deterministic trend assumption of test", {7, 4, 290, 90}},
    {varsheet::kTrend1,
     ControlKind::RadioButton,
     "&1)   No intercept or trend in CE or test VAR",
     {13, 14, 280, 10},
     kGroupStart},
    {3160,
     ControlKind::RadioButton,
     "&2)   Intercept (no trend) in CE - no intercept in VAR",
     {13, 26, 280, 10}},
    {3161, ControlKind::RadioButton, "&3)   Intercept (no trend) in CE and test VAR", {13, 38, 280, 10}},
    {3162, ControlKind::RadioButton, "&4)   Intercept and trend in CE - no trend in VAR", {13, 50, 280, 10}},
    {varsheet::kTrend5,
     ControlKind::RadioButton,
     "&5)   Intercept and trend in CE - linear trend in VAR",
     {13, 62, 280, 10}},
    {varirf::kCSummarize,
     ControlKind::RadioButton,
     "&6)   Summarize all 5 sets of assumptions",
     {13, 76, 280, 10}},
    {-1, ControlKind::Static, "Exog variables:", {7, 100, 70, 8}},
    {varirf::kCExogenous, ControlKind::Edit, "", {80, 98, 217, 12}},
    {-1, ControlKind::Static, "Lag intervals:", {7, 116, 70, 8}},
    {varirf::kCLags, ControlKind::Edit, "", {80, 114, 100, 12}},
    {-1, ControlKind::GroupBox, "Critical Values", {7, 132, 290, 40}},
    {varirf::kCMhm, ControlKind::RadioButton, "&MHM", {13, 144, 60, 10}, kGroupStart},
    {varirf::kCOsterwald, ControlKind::RadioButton, "&Osterwald-Lenum", {13, 156, 90, 10}},
    {varirf::kCSizeLabel, ControlKind::Static, "Size:", {80, 146, 25, 8}},
    {varirf::kCSize, ControlKind::Edit, "", {107, 144, 40, 12}},
};

// Each template ties an id to a size, a font and a control table. The page and dialog constructors
// name only the id, so an id has to match between the two.
constexpr DialogTemplate kDisplayRecord{varirf::kDisplayTemplate, "Display", {305, 150},
                                        "MS Shell Dlg",           8,         kDisplayControls};
constexpr DialogTemplate kImpulseRecord{
    varirf::kImpulseTemplate, "Impulse Definition", {305, 150}, "MS Shell Dlg", 8, kImpulseControls};
constexpr DialogTemplate kDecompRecord{
    varirf::kDecompTemplate, "VAR Variance Decompositions", {305, 154}, "MS Shell Dlg", 8, kDecompControls};
constexpr DialogTemplate kSvarRestrictRecord{
    varirf::kSvarRestrictTemplate, "Identifying Restrictions", {305, 200}, "MS Shell Dlg", 8,
    kSvarRestrictControls};
constexpr DialogTemplate kSvarOptimRecord{
    varirf::kSvarOptimTemplate, "Optimization Control", {305, 120}, "MS Shell Dlg", 8, kSvarOptimControls};
constexpr DialogTemplate kCointExogRecord{
    varirf::kCointExogTemplate, "Cointegration Test Specification", {305, 180}, "MS Shell Dlg", 8,
    kCointExogControls};
// These objects are constructed during static initialisation, one for each template. The casts to
// void in the ImpRspDisplayPage constructor only mention them as used and do nothing at run time.
const gui::DialogTemplateRegistration kDisplayRegistered{kDisplayRecord};
const gui::DialogTemplateRegistration kImpulseRegistered{kImpulseRecord};
const gui::DialogTemplateRegistration kDecompRegistered{kDecompRecord};
const gui::DialogTemplateRegistration kSvarRestrictRegistered{kSvarRestrictRecord};
const gui::DialogTemplateRegistration kSvarOptimRegistered{kSvarOptimRecord};
const gui::DialogTemplateRegistration kCointExogRegistered{kCointExogRecord};

// An id without a control on the page is skipped, so a list may name controls that a given layout
// lacks.
template <class Page>
void enableIds(const Page& page, std::initializer_list<int32_t> ids, bool on) {
  for (const int32_t id : ids)
    if (QWidget* w = page.item(id)) w->setEnabled(on);
}

template <class Page>
void showIds(const Page& page, std::initializer_list<int32_t> ids, bool on) {
  for (const int32_t id : ids)
    if (QWidget* w = page.item(id)) w->setVisible(on);
}

// A missing control, or one that is not a button, counts as unchecked.
template <class Page>
bool isAnalysisChecked(const Page& page, int32_t id) {
  const auto* b = qobject_cast<QAbstractButton*>(page.item(id));
  return b != nullptr && b->isChecked();
}

template <class Page>
void checkId(const Page& page, int32_t id, bool on) {
  if (auto* b = qobject_cast<QAbstractButton*>(page.item(id))) b->setChecked(on);
}

// Calls f(id) only when a button goes on. Moving from one radio button to another emits toggled
// twice, once for the button going off and once for the one going on, and the filter turns that
// into one call. The page is the context object of the connection, so the handler is dropped with
// the page and may capture its this pointer. Changes made by code emit toggled as well, hence the
// loading_ tests in the handlers.
template <class Page, class F>
void onAnalysisToggle(Page* page, std::initializer_list<int32_t> ids, F f) {
  for (const int32_t id : ids)
    if (auto* b = qobject_cast<QAbstractButton*>(page->item(id)))
      QObject::connect(b, &QAbstractButton::toggled, page, [f, id](bool on) {
        if (on) f(id);
      });
}

// Accepts both kinds of control used for fixed text: a plain label, and the read-only multi-line
// box that holds longer help. Any other widget, or null, is left alone because both casts fail.
void setStatic(QWidget* w, const std::string& text) {
  if (auto* label = qobject_cast<QLabel*>(w)) label->setText(ui::qt::toQString(text));
  if (auto* edit = qobject_cast<QPlainTextEdit*>(w)) edit->setPlainText(ui::qt::toQString(text));
}

// The capacity includes room for a terminator, so a save keeps at most capacity - 1 chars: with a
// capacity of 10, a text of 12 is cut to its first 9. The cut applies on saving only; a fill shows
// the buffer as it is. If the control is absent the buffer keeps its old value.
void exchangeAnalysisMultiLine(QWidget* w, bool save, std::string& buffer, int32_t capacity) {
  auto* edit = qobject_cast<QPlainTextEdit*>(w);
  if (edit == nullptr) return;
  if (save)
    buffer = ui::qt::fromQString(edit->toPlainText()).substr(0, static_cast<size_t>(capacity - 1));
  else
    edit->setPlainText(ui::qt::toQString(buffer));
}

}  // namespace

// Impulse responses: the display page.

ImpRspDisplayPage::ImpRspDisplayPage(ImpulseResponseRecord& record, ImpulseContext context)
    : PropertyPage(varirf::kDisplayTemplate), record_(record), context_(std::move(context)) {
  (void)kDisplayRegistered;
  (void)kImpulseRegistered;
  (void)kDecompRegistered;
  (void)kSvarRestrictRegistered;
  (void)kSvarOptimRegistered;
  (void)kCointExogRegistered;
  // The repetition count matters only for Monte Carlo errors, so the other two choices disable it
  // and the next handler enables it again. Neither handler saves; the choice reaches the record
  // with the next exchange.
  onAnalysisToggle(this, {varirf::kSeNone, varirf::kSeAnalytic}, [this](int32_t) {
    if (!loading_) enableIds(*this, {varirf::kRepetitions, varirf::kRepetitionsLabel}, false);
  });
  onAnalysisToggle(this, {varirf::kSeMonteCarlo}, [this](int32_t) {
    if (!loading_) enableIds(*this, {varirf::kRepetitions, varirf::kRepetitionsLabel}, true);
  });
  // The guard also prevents recursion: onDisplayChosen calls refresh, which refills the controls
  // and could switch these same buttons again.
  onAnalysisToggle(this, {varirf::kTable, varirf::kMultiple, varirf::kCombined}, [this](int32_t id) {
    if (!loading_) onDisplayChosen(id);
  });
}

// Returns true in every case, since nothing is validated here and numbers stay as text in the
// record. The previous loading_ value is put back rather than cleared, so that a call made while
// another fill is running does not unmute the handlers too early.
bool ImpRspDisplayPage::exchangeData(bool save) {
  gui::TemplateControls& c = controls();
  const bool was = loading_;
  loading_ = !save;
  c.exchangeCheck(save, varirf::kTable, record_.displayTable);
  c.exchangeCheck(save, varirf::kMultiple, record_.displayMultiple);
  c.exchangeCheck(save, varirf::kCombined, record_.displayCombined);
  c.exchangeCheck(save, varirf::kSeNone, record_.seNone);
  c.exchangeCheck(save, varirf::kSeAnalytic, record_.seAnalytic);
  c.exchangeCheck(save, varirf::kSeMonteCarlo, record_.seMonteCarlo);
  c.exchangeLimitedText(save, varirf::kRepetitions, record_.repetitionsText, varanalysis::kCountChars);
  c.exchangeLimitedText(save, varirf::kImpulses, record_.impulsesText, varanalysis::kListChars);
  c.exchangeLimitedText(save, varirf::kResponses, record_.responsesText, varanalysis::kListChars);
  c.exchangeLimitedText(save, varirf::kPeriods, record_.periodsText, varanalysis::kCountChars);
  c.exchangeCheck(save, varirf::kAccumulated, record_.accumulated);
  loading_ = was;
  if (!save) {
    showIds(*this, {varirf::kNote}, false);
    // The toggle handlers were muted during the fill, so the enabled state has to be worked out
    // from the record here.
    enableIds(*this, {varirf::kRepetitions, varirf::kRepetitionsLabel}, record_.seMonteCarlo != 0);
    // A VEC offers no standard errors for its responses, so the whole group is hidden and the note
    // appears in its place.
    if (context_.vec) {
      showIds(*this,
              {varirf::kSeGroup, varirf::kSeNone, varirf::kSeAnalytic, varirf::kSeMonteCarlo,
               varirf::kRepetitions, varirf::kRepetitionsLabel},
              false);
      showIds(*this, {varirf::kNote}, true);
      setStatic(item(varirf::kNote), "Impulse response standard errors are not available for VECs");
    }
    // Runs last because it has to override the repetition state set a few lines above from
    // seMonteCarlo.
    if (record_.displayCombined != 0) applyCombinedRule();
  }
  return true;
}

// Forces the choice to "None" in the controls and in the record together, then disables the group.
// Used both when the user picks combined graphs and when a record that already asks for them is
// loaded.
void ImpRspDisplayPage::applyCombinedRule() {
  // Combined graphs have no standard errors.
  const bool was = loading_;
  // Without this, checking "None" would fire the page's own toggle handler.
  loading_ = true;
  // "None" is checked before the others are cleared, so the radio group is not left without a
  // checked button in between.
  checkId(*this, varirf::kSeNone, true);
  checkId(*this, varirf::kSeAnalytic, false);
  checkId(*this, varirf::kSeMonteCarlo, false);
  loading_ = was;
  // Written directly because this method does not save the page. The record would otherwise keep
  // the earlier error choice until the next exchange.
  record_.seNone = 1;
  record_.seAnalytic = record_.seMonteCarlo = 0;
  enableIds(*this,
            {varirf::kSeGroup, varirf::kSeNone, varirf::kSeAnalytic, varirf::kSeMonteCarlo,
             varirf::kRepetitions, varirf::kRepetitionsLabel},
            false);
}

// Leaving combined graphs does not bring back the earlier error choice, as applyCombinedRule has
// overwritten it. For example Monte Carlo, then Combined, then Table ends with "None" checked, the
// group enabled and the repetitions disabled.
void ImpRspDisplayPage::onDisplayChosen(int32_t id) {
  if (id == varirf::kCombined) {
    applyCombinedRule();
    return;
  }
  // Must come before the enabling below. Its save clears displayCombined in the record; with a
  // stale 1 there, the fill would apply the combined rule again.
  refresh();
  enableIds(*this, {varirf::kSeGroup, varirf::kSeNone, varirf::kSeAnalytic, varirf::kSeMonteCarlo}, true);
  enableIds(*this, {varirf::kRepetitions, varirf::kRepetitionsLabel}, record_.seMonteCarlo != 0);
}

// A full round trip: save the page, rewrite the impulse list, fill the page again. The save comes
// first so that text the user has just typed is what gets converted and is not lost in the fill.
void ImpRspDisplayPage::refresh() {
  (void)exchangeData(true);
  // A structural decomposition lists its impulses by number and every other kind lists them by
  // variable name. The structural flag is set on the impulse definition page, and this line brings
  // the list into line with it.
  record_.impulsesText = record_.structural != 0 ? impulsesToNumbers(record_.impulsesText, context_.names)
                                                 : impulsesToNames(record_.impulsesText, context_.names);
  // Names can be longer than the numbers they replace, so the converted list may outgrow the field
  // and is cut to the same limit as typed text.
  if (static_cast<int32_t>(record_.impulsesText.size()) > varanalysis::kListChars - 1)
    record_.impulsesText.resize(static_cast<size_t>(varanalysis::kListChars - 1));
  (void)exchangeData(false);
}

// Coming back to this tab is the moment when a kind changed on the other page has to show up in
// the impulse list. Before the controls have been loaded the refresh is skipped, since its save
// would copy unfilled controls over the record.
void ImpRspDisplayPage::showEvent(QShowEvent* event) {
  if (controlsLoaded()) refresh();
  PropertyPage::showEvent(event);
}

// Impulse responses: the impulse definition page.

ImpRspImpulsePage::ImpRspImpulsePage(ImpulseResponseRecord& record, ImpulseContext context)
    : PropertyPage(varirf::kImpulseTemplate), record_(record), context_(std::move(context)) {
  // All seven kinds go to one handler, which tells them apart by id.
  onAnalysisToggle(this,
                   {varirf::kOneSd, varirf::kOneUnit, varirf::kGeneralized, varirf::kStructural,
                    varirf::kUser, varirf::kCholeskyDof, varirf::kCholeskyNoDof},
                   [this](int32_t id) {
                     if (!loading_) onKindChosen(id);
                   });
}

// As on the display page, the handlers are muted during a fill, so the dependent controls are set
// afterwards from the record.
bool ImpRspImpulsePage::exchangeData(bool save) {
  gui::TemplateControls& c = controls();
  const bool was = loading_;
  loading_ = !save;
  c.exchangeCheck(save, varirf::kStructural, record_.structural);
  c.exchangeCheck(save, varirf::kOneSd, record_.residualOneSD);
  c.exchangeCheck(save, varirf::kOneUnit, record_.residualOneUnit);
  c.exchangeCheck(save, varirf::kGeneralized, record_.generalized);
  c.exchangeCheck(save, varirf::kUser, record_.userSpecified);
  c.exchangeLimitedText(save, varirf::kUserMatrix, record_.userMatrixName, varanalysis::kNameChars);
  c.exchangeCheck(save, varirf::kCholeskyDof, record_.choleskyDof);
  c.exchangeCheck(save, varirf::kCholeskyNoDof, record_.choleskyNoDof);
  c.exchangeLimitedText(save, varirf::kCholeskyOrder, record_.choleskyOrder, varanalysis::kListChars);
  loading_ = was;
  if (!save) {
    // "Structural" can be chosen only if the VAR holds structural results to decompose with.
    enableIds(*this, {varirf::kStructural}, context_.structuralAvailable);
    enableIds(*this, {varirf::kUserMatrix}, record_.userSpecified != 0);
    // The test is for the five kinds that use no ordering, not for the two Cholesky flags. A
    // record with no kind set at all therefore leaves the ordering box editable.
    const bool noOrder = record_.structural != 0 || record_.residualOneSD != 0 ||
                         record_.residualOneUnit != 0 || record_.generalized != 0 ||
                         record_.userSpecified != 0;
    enableIds(*this, {varirf::kCholeskyOrder}, !noOrder);
  }
  return true;
}

// Works from the id of the button just switched on, because the record still holds the previous
// kind until the save at the end.
void ImpRspImpulsePage::onKindChosen(int32_t id) {
  const bool cholesky = id == varirf::kCholeskyDof || id == varirf::kCholeskyNoDof;
  enableIds(*this, {varirf::kCholeskyOrder}, cholesky);
  enableIds(*this, {varirf::kUserMatrix}, id == varirf::kUser);
  // The display page converts the impulses by the kind in the record.
  (void)exchangeData(true);
}

// The variance decomposition dialog.

VDecompDialog::VDecompDialog(QWidget* owner, VarianceDecompositionRecord& record, bool structuralAvailable)
    : DialogWindow(varirf::kDecompTemplate, owner),
      record_(record),
      structuralAvailable_(structuralAvailable) {}

// The hidden analytic button is exchanged like the visible ones, which lets an seAnalytic flag in
// the record survive a fill and a save. The enabled states are not handled here but in
// onInitialise and onClicked.
bool VDecompDialog::exchangeData(bool save) {
  gui::TemplateControls& c = controls();
  const bool was = loading_;
  loading_ = !save;
  c.exchangeLimitedText(save, varirf::kDPeriods, record_.periodsText, varanalysis::kCountChars);
  c.exchangeLimitedText(save, varirf::kDOrder, record_.choleskyOrder, varanalysis::kListChars);
  c.exchangeCheck(save, varirf::kDCholesky, record_.choleskyDecomposition);
  c.exchangeCheck(save, varirf::kDStructural, record_.structural);
  c.exchangeCheck(save, varirf::kDSeNone, record_.seNone);
  c.exchangeCheck(save, varirf::kDSeAnalytic, record_.seAnalytic);
  c.exchangeCheck(save, varirf::kDSeMonteCarlo, record_.seMonteCarlo);
  c.exchangeLimitedText(save, varirf::kDRepetitions, record_.repetitionsText, varanalysis::kCountChars);
  c.exchangeCheck(save, varirf::kDTable, record_.displayTable);
  c.exchangeCheck(save, varirf::kDMultiple, record_.displayMultiple);
  c.exchangeCheck(save, varirf::kDCombined, record_.displayCombined);
  c.exchangeLimitedText(save, varirf::kDDecompositions, record_.decompositionsText, varanalysis::kListChars);
  loading_ = was;
  return true;
}

// Covers the whole error group, the repetition count included. Callers that want the count to
// depend on Monte Carlo set it separately.
void VDecompDialog::enableSe(bool on) {
  for (const int32_t id : {varirf::kSeGroup, varirf::kDSeNone, varirf::kDSeMonteCarlo, varirf::kDRepetitions,
                           varirf::kRepetitionsLabel})
    enableItem(id, on);
}

// Sets the first enabled states from the record and only then connects the handlers, so those need
// to deal with later changes alone.
void VDecompDialog::onInitialise() {
  DialogWindow::onInitialise();
  showItem(varirf::kDSeAnalytic, false);
  enableItem(varirf::kDStructural, structuralAvailable_);
  // Combined graphs and the structural factorization both rule out standard errors, so either one
  // disables the whole group. Otherwise only the repetition count is in question, and with Monte
  // Carlo it stays as the dialog created it.
  if (record_.displayCombined != 0 || record_.structural != 0)
    enableSe(false);
  else if (record_.seNone != 0 || record_.seAnalytic != 0)
    enableItem(varirf::kDRepetitions, false);
  for (const int32_t id :
       {varirf::kDCombined, varirf::kDStructural, varirf::kDTable, varirf::kDMultiple, varirf::kDCholesky,
        varirf::kDSeNone, varirf::kDSeAnalytic, varirf::kDSeMonteCarlo})
    if (auto* b = qobject_cast<QAbstractButton*>(item(id)))
      QObject::connect(b, &QAbstractButton::toggled, this, [this, id](bool on) {
        if (on && !loading_) onClicked(id);
      });
}

// Keeps the error group in step with two choices at once: it is available only for a Cholesky
// factorization shown as a table or as multiple graphs.
void VDecompDialog::onClicked(int32_t id) {
  if (id == varirf::kDCholesky) {
    (void)exchangeData(true);
    // Going back to Cholesky makes errors possible again unless the display is combined, so the
    // click is handled as if the current format had been chosen. Multiple graphs also map to
    // kDTable, because both formats take the same branch below. Example: with "Structural" on and
    // a table display, clicking Cholesky turns id into kDTable, choleskyDecomposition is now 1,
    // and the group is enabled.
    id = record_.displayCombined != 0 ? varirf::kDCombined : varirf::kDTable;
  }
  if (id == varirf::kDCombined || id == varirf::kDStructural) {
    enableSe(false);
  } else if (id == varirf::kDTable || id == varirf::kDMultiple) {
    (void)exchangeData(true);
    // Under the structural factorization a change of format leaves the group disabled.
    if (record_.choleskyDecomposition != 0) {
      // The repetition box is left out of this list because it depends on Monte Carlo being chosen
      // as well.
      for (const int32_t e :
           {varirf::kSeGroup, varirf::kDSeNone, varirf::kDSeMonteCarlo, varirf::kRepetitionsLabel})
        enableItem(e, true);
      enableItem(varirf::kDRepetitions, record_.seMonteCarlo != 0);
    }
  } else if (id == varirf::kDSeNone || id == varirf::kDSeAnalytic) {
    enableItem(varirf::kDRepetitions, false);
  } else if (id == varirf::kDSeMonteCarlo) {
    enableItem(varirf::kDRepetitions, true);
  }
}

// The SVAR sheet.

SVARRestrictPage::SVARRestrictPage(SVAROptionRecord& record, int32_t restrictionType)
    : PropertyPage(varirf::kSvarRestrictTemplate), record_(record), type_(restrictionType) {
  // Each of the four buttons only switches a mode and the enabled or visible controls; the record
  // is updated by the next save.
  onAnalysisToggle(this, {varirf::kSText}, [this](int32_t) {
    if (!loading_) textMode();
  });
  onAnalysisToggle(this, {varirf::kSMatrix}, [this](int32_t) {
    if (!loading_) matrixMode();
  });
  onAnalysisToggle(this, {varirf::kSLongRun}, [this](int32_t) {
    if (!loading_) longRunMode();
  });
  onAnalysisToggle(this, {varirf::kSShortRun}, [this](int32_t) {
    if (!loading_) shortRunMode();
  });
}

// type_ holds the current mode as a restriction type (1 A/B patterns, 2 long-run pattern, 3 text)
// and outlasts a single exchange, so a later fill shows the mode the user is in and not the one
// the sheet opened with.
bool SVARRestrictPage::exchangeData(bool save) {
  gui::TemplateControls& c = controls();
  const bool was = loading_;
  loading_ = !save;
  exchangeAnalysisMultiLine(item(varirf::kSRestrictions), save, record_.restrictionText,
                            varanalysis::kSvarTextChars);
  // The help goes one way only: it is shown on a fill and is not read back on a save.
  if (!save) setStatic(item(varirf::kSHelp), record_.helpText);
  c.exchangeCheck(save, varirf::kSText, record_.byText);
  c.exchangeCheck(save, varirf::kSMatrix, record_.byMatrix);
  c.exchangeCheck(save, varirf::kSLongRun, record_.longRunPattern);
  c.exchangeCheck(save, varirf::kSShortRun, record_.shortRunPattern);
  c.exchangeLimitedText(save, varirf::kSAName, record_.aNameText, varanalysis::kNameChars);
  c.exchangeLimitedText(save, varirf::kSBName, record_.bNameText, varanalysis::kNameChars);
  c.exchangeLimitedText(save, varirf::kSLrName, record_.lrNameText, varanalysis::kNameChars);
  if (!save) {
    // type_ takes precedence over the pattern flags just loaded from the record. Types other than
    // 2 preselect the short-run pattern, so that a switch from text to matrix starts there.
    checkId(*this, type_ == 2 ? varirf::kSLongRun : varirf::kSShortRun, true);
    // Everything but 1 and 2 opens as text: type 3, long-run text (4), and 0 when nothing has been
    // estimated. textMode then sets type_ to 3 in all these cases.
    if (type_ == 1 || type_ == 2) {
      checkId(*this, varirf::kSText, false);
      checkId(*this, varirf::kSMatrix, true);
      loading_ = was;
      matrixMode();
    } else {
      loading_ = was;
      textMode();
    }
  }
  loading_ = was;
  return true;
}

// Only the pattern controls are hidden. Their contents remain, so going back to matrix mode shows
// the same names.
void SVARRestrictPage::textMode() {
  type_ = 3;
  showIds(*this, {varirf::kSLongRun, varirf::kSShortRun, varirf::kSAName, varirf::kSBName, varirf::kSLrName},
          false);
}

// Does not choose a type itself: the long-run button, whose state was kept while hidden, decides
// between types 2 and 1.
void SVARRestrictPage::matrixMode() {
  showIds(*this, {varirf::kSLongRun, varirf::kSShortRun, varirf::kSAName, varirf::kSBName, varirf::kSLrName},
          true);
  if (isAnalysisChecked(*this, varirf::kSLongRun))
    longRunMode();
  else
    shortRunMode();
}

// A long-run pattern is given by the LR matrix alone, so the A and B names are closed to editing.
// A disabled box keeps its text, and exchangeData still saves it.
void SVARRestrictPage::longRunMode() {
  type_ = 2;
  enableIds(*this, {varirf::kSAName, varirf::kSBName}, false);
  enableIds(*this, {varirf::kSLrName}, true);
}

// The mirror image of longRunMode: A and B are open and LR is closed.
void SVARRestrictPage::shortRunMode() {
  type_ = 1;
  enableIds(*this, {varirf::kSAName, varirf::kSBName}, true);
  enableIds(*this, {varirf::kSLrName}, false);
}

SVAROptimOptionPage::SVAROptimOptionPage(SVAROptionRecord& record)
    : PropertyPage(varirf::kSvarOptimTemplate), record_(record) {}

// No control here depends on another, so this page needs neither handlers nor a loading_ guard.
// The iteration limit, the convergence value and the starting value are passed on as text without
// being checked.
bool SVAROptimOptionPage::exchangeData(bool save) {
  gui::TemplateControls& c = controls();
  c.exchangeCheck(save, varirf::kSNormalize, record_.normalizeSignBox);
  c.exchangeLimitedText(save, varirf::kSMaxIterations, record_.maxIterationsText, varanalysis::kNameChars);
  c.exchangeLimitedText(save, varirf::kSConvergence, record_.convergenceText, varanalysis::kNameChars);
  c.exchangeCheck(save, varirf::kSFixed, record_.startFixed);
  c.exchangeCheck(save, varirf::kSUser, record_.startUser);
  c.exchangeCheck(save, varirf::kSUniform, record_.startUniform);
  c.exchangeCheck(save, varirf::kSNormal, record_.startNormal);
  c.exchangeLimitedText(save, varirf::kSStartValue, record_.startValueText, varanalysis::kNameChars);
  return true;
}

// The Johansen test sheet.

CointExogPage::CointExogPage(JohansenTestRecord& record)
    : PropertyPage(varirf::kCointExogTemplate), record_(record) {
  // No loading_ test is needed: refresh only reads a button and enables two controls, so running
  // it in the middle of a fill cannot change the record.
  onAnalysisToggle(this, {varirf::kCMhm, varirf::kCOsterwald}, [this](int32_t) { refresh(); });
}

bool CointExogPage::exchangeData(bool save) {
  gui::TemplateControls& c = controls();
  // Field i of the record belongs to button kTrend1 + i, so trendCaseRadios[0] is assumption 1 and
  // trendCaseRadios[4] is assumption 5.
  for (int32_t i = 0; i < 5; ++i)
    c.exchangeCheck(save, varsheet::kTrend1 + i, record_.trendCaseRadios[static_cast<size_t>(i)]);
  c.exchangeCheck(save, varirf::kCSummarize, record_.summarizeAll);
  c.exchangeLimitedText(save, varirf::kCExogenous, record_.exogenousText, varanalysis::kJohansenListChars);
  c.exchangeLimitedText(save, varirf::kCLags, record_.lagText, varanalysis::kJohansenListChars);
  c.exchangeCheck(save, varirf::kCMhm, record_.criticalMHM);
  c.exchangeLimitedText(save, varirf::kCSize, record_.sizeText, varanalysis::kNameChars);
  c.exchangeCheck(save, varirf::kCOsterwald, record_.criticalOsterwaldLenum);
  // Needed although the toggle handler does the same, because a fill that leaves the buttons as
  // they were emits no signal.
  if (!save) refresh();
  return true;
}

// The size applies to the MHM critical values only. The state is read from the button and not from
// the record, so no save is needed first.
void CointExogPage::refresh() {
  enableIds(*this, {varirf::kCSize, varirf::kCSizeLabel}, isAnalysisChecked(*this, varirf::kCMhm));
}

CointRestrictPage::CointRestrictPage(JohansenTestRecord& record, VAR& var)
    : PropertyPage(varsheet::kRestrictTemplate), record_(record), var_(var) {
  // Connected directly and not through onAnalysisToggle, because clearing the box matters too: it
  // has to close the restriction fields again.
  if (auto* b = qobject_cast<QAbstractButton*>(item(varsheet::kImpose)))
    QObject::connect(b, &QAbstractButton::toggled, this, [this] {
      // During a fill the other controls have not been loaded yet, and saving at this point would
      // write their old contents over the record.
      if (loading_) return;
      (void)exchangeData(true);
      refresh();
    });
}

bool CointRestrictPage::exchangeData(bool save) {
  gui::TemplateControls& c = controls();
  // Only the "impose" box has a handler on this page, so the guard covers just that one exchange.
  // It can be reset to false outright, because the handler returns at once during a fill and
  // exchanges do not nest.
  loading_ = !save;
  c.exchangeCheck(save, varsheet::kImpose, record_.imposeRestrictions);
  loading_ = false;
  exchangeAnalysisMultiLine(item(varsheet::kRestrictions), save, record_.restrictionText,
                            varanalysis::kJohansenRestrictionChars);
  c.exchangeLimitedText(save, varsheet::kMaxIterations, record_.maxIterationsText, varanalysis::kNameChars);
  c.exchangeLimitedText(save, varsheet::kConvergence, record_.convergenceText, varanalysis::kNameChars);
  if (!save) refresh();
  return true;
}

// Reads the record and not the check box, so the box must have been saved first, as the toggle
// handler does.
void CointRestrictPage::refresh() {
  const bool impose = record_.imposeRestrictions != 0;
  // The guide is rebuilt each time because its wording depends on the box. It also uses the names
  // of the endogenous variables, upper-cased except inside quotes and split into tokens.
  setStatic(item(varsheet::kGuide),
            cointRestrictionGuide(impose, commandTokens(upperCasedOutsideQuotes(var_.endogText))));
  enableIds(
      *this,
      {varsheet::kRestrictions, varsheet::kMaxIterations, varsheet::kConvergence, varsheet::kRestrictionLabel,
       varsheet::kMaxIterationsLabel, varsheet::kConvergenceLabel, varsheet::kIterationGroup},
      impose);
}

// The sheets and their runners.

std::unique_ptr<gui::TabSheet> makeImpulseResponseSheet(ImpulseResponseRecord& record, VAR& var,
                                                        const ImpRsp& engine, QWidget* owner) {
  ImpulseContext context;
  context.k = var.eqCount;
  // The names kept by the engine come first; the VAR's own dependent variable names are used if
  // the engine has none.
  context.names = !engine.endogNames.empty() ? engine.endogNames : var.depNames;
  context.vec = var.kind == 1;
  context.structuralAvailable = hasStructuralResults(var);
  auto sheet = std::make_unique<gui::TabSheet>(varirf::kImpulseCaption, owner);
  // Both pages get their own copy of the context but work on the same record, which must therefore
  // outlive the sheet.
  sheet->addPage(std::make_unique<ImpRspDisplayPage>(record, context));
  sheet->addPage(std::make_unique<ImpRspImpulsePage>(record, context));
  // Hidden because the answers are taken up when the sheet is closed with OK, not while it is
  // open.
  if (QWidget* apply = sheet->item(gui::kApplyButtonId)) apply->hide();
  return sheet;
}

std::unique_ptr<gui::TabSheet> makeSVAROptionSheet(SVAROptionRecord& record, VAR& var, QWidget* owner) {
  auto sheet = std::make_unique<gui::TabSheet>(varirf::kSvarCaption, owner);
  // Without earlier structural results the type is 0 and the sheet opens in text mode; after a
  // long-run pattern estimation it is 2 and opens with that pattern selected.
  const int32_t type = var.svarResults != nullptr ? var.svarResults->restrictionType : 0;
  sheet->addPage(std::make_unique<SVARRestrictPage>(record, type));
  sheet->addPage(std::make_unique<SVAROptimOptionPage>(record));
  if (QWidget* apply = sheet->item(gui::kApplyButtonId)) apply->hide();
  return sheet;
}

std::unique_ptr<gui::TabSheet> makeCointegrationTestSheet(JohansenTestRecord& record, bool withRestrictions,
                                                          VAR& var, QWidget* owner) {
  auto sheet = std::make_unique<gui::TabSheet>(varirf::kCointCaption, owner);
  sheet->addPage(std::make_unique<CointExogPage>(record));
  // The restrictions page is added only on request. It reads the endogenous text from var at every
  // refresh, so var must outlive the sheet, as must the record.
  if (withRestrictions) sheet->addPage(std::make_unique<CointRestrictPage>(record, var));
  if (QWidget* apply = sheet->item(gui::kApplyButtonId)) apply->hide();
  return sheet;
}

namespace {

// Reduces the dialog's answer to 1 for OK and 0 for anything else, such as Cancel.
int32_t ok(int32_t result) { return result == ui::kAnswerOk ? 1 : 0; }

// The new sheet is passed straight into the modal run and the return value only says whether OK
// was pressed; the user's choices come back through r. Handlers write to r while the dialog is
// open, so it may have changed even when the answer is 0.
int32_t runImpulse(const ui::NativeWindow* owner, ImpulseResponseRecord& r, VAR& var, const ImpRsp& engine) {
  return ok(gui::runModalDialog(makeImpulseResponseSheet(r, var, engine, gui::widgetOf(owner))));
}

int32_t runDecomposition(const ui::NativeWindow* owner, VarianceDecompositionRecord& r, VAR& var) {
  return ok(gui::runModalDialog(
      std::make_unique<VDecompDialog>(gui::widgetOf(owner), r, hasStructuralResults(var))));
}

int32_t runSvar(const ui::NativeWindow* owner, SVAROptionRecord& r, VAR& var) {
  return ok(gui::runModalDialog(makeSVAROptionSheet(r, var, gui::widgetOf(owner))));
}

// withRestrictions is passed on to decide whether the sheet gets its second page.
int32_t runJohansen(const ui::NativeWindow* owner, JohansenTestRecord& r, bool withRestrictions, VAR& var) {
  return ok(gui::runModalDialog(makeCointegrationTestSheet(r, withRestrictions, var, gui::widgetOf(owner))));
}

}  // namespace

// The runners have internal linkage, so these function pointers are how other code gets to them.
// It has to be called before one of these dialogs is requested through the installed runners.
void installVarAnalysisSheets() {
  VarAnalysisRunners runners;
  runners.impulse = &runImpulse;
  runners.decomposition = &runDecomposition;
  runners.svar = &runSvar;
  runners.johansen = &runJohansen;
  (void)installVarAnalysisRunners(runners);
}

}  // namespace tamrix
