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
using namespace varirf;
using namespace varanalysis;

constexpr ControlTemplate kDisplayControls[] = {
    {-1, ControlKind::GroupBox, "Display Format", {7, 4, 110, 48}},
    {kTable, ControlKind::RadioButton, "&Table", {13, 14, 95, 10}, kGroupStart},
    {kMultiple, ControlKind::RadioButton, "&Multiple Graphs", {13, 26, 95, 10}},
    {kCombined, ControlKind::RadioButton, "&Combined Graphs", {13, 38, 95, 10}},
    {-1, ControlKind::Static, "Impulses:", {125, 6, 100, 8}},
    {kImpulses, ControlKind::Edit, "", {125, 16, 172, 12}},
    {-1, ControlKind::Static, "Responses:", {125, 32, 100, 8}},
    {kResponses, ControlKind::Edit, "", {125, 42, 172, 12}},
    {kSeGroup, ControlKind::GroupBox, "Response Standard Errors", {7, 58, 110, 76}},
    {kSeNone, ControlKind::RadioButton, "&None", {13, 70, 95, 10}, kGroupStart},
    {kSeAnalytic, ControlKind::RadioButton, "&Analytic (asymptotic)", {13, 82, 95, 10}},
    {kSeMonteCarlo, ControlKind::RadioButton, "&Monte Carlo", {13, 94, 95, 10}},
    {kRepetitionsLabel, ControlKind::Static, "Repetitions:", {13, 110, 50, 8}},
    {kRepetitions, ControlKind::Edit, "", {65, 108, 40, 12}},
    {kNote, ControlKind::Static, "", {7, 138, 290, 8}},
    {-1, ControlKind::Static, "Periods:", {125, 62, 50, 8}},
    {kPeriods, ControlKind::Edit, "", {177, 60, 40, 12}},
    {kAccumulated, ControlKind::CheckBox, "&Accumulated Responses", {125, 80, 120, 10}},
};

constexpr ControlTemplate kImpulseControls[] = {
    {-1, ControlKind::GroupBox, "Decomposition Method", {7, 4, 180, 100}},
    {kCholeskyDof, ControlKind::RadioButton, "&Cholesky - dof adjusted", {13, 14, 165, 10}, kGroupStart},
    {kCholeskyNoDof, ControlKind::RadioButton, "Cholesky - &no dof adjustment", {13, 26, 165, 10}},
    {kGeneralized, ControlKind::RadioButton, "&Generalized Impulses", {13, 38, 165, 10}},
    {kStructural, ControlKind::RadioButton, "&Structural Decomposition", {13, 50, 165, 10}},
    {kOneSd, ControlKind::RadioButton, "Residual - one std.deviation", {13, 62, 165, 10}},
    {kOneUnit, ControlKind::RadioButton, "Residual - &one unit", {13, 74, 165, 10}},
    {kUser, ControlKind::RadioButton, "&User Specified", {13, 86, 80, 10}},
    {kUserMatrix, ControlKind::Edit, "", {95, 85, 80, 12}},
    {-1, ControlKind::Static, "Cholesky Ordering:", {193, 6, 100, 8}},
    {kCholeskyOrder, ControlKind::Edit, "", {193, 16, 104, 12}},
};

constexpr ControlTemplate kDecompControls[] = {
    {-1, ControlKind::GroupBox, "Display Format", {7, 4, 110, 48}},
    {kDTable, ControlKind::RadioButton, "&Table", {13, 14, 95, 10}, kGroupStart},
    {kDMultiple, ControlKind::RadioButton, "Multiple &Graphs", {13, 26, 95, 10}},
    {kDCombined, ControlKind::RadioButton, "&Combined Graphs", {13, 38, 95, 10}},
    {-1, ControlKind::GroupBox, "Factorization", {125, 4, 120, 36}},
    {kDCholesky, ControlKind::RadioButton, "Cholesky &Decomposition", {131, 14, 110, 10}, kGroupStart},
    {kDStructural, ControlKind::RadioButton, "&Structural Decomposition", {131, 26, 110, 10}},
    {kSeGroup, ControlKind::GroupBox, "Standard Errors", {7, 58, 110, 70}},
    {kDSeNone, ControlKind::RadioButton, "&None", {13, 70, 95, 10}, kGroupStart},
    {kDSeAnalytic, ControlKind::RadioButton, "Analytic", {13, 82, 95, 10}},
    {kDSeMonteCarlo, ControlKind::RadioButton, "&Monte Carlo", {13, 94, 95, 10}},
    {kRepetitionsLabel, ControlKind::Static, "Repetitions:", {13, 110, 50, 8}},
    {kDRepetitions, ControlKind::Edit, "", {65, 108, 40, 12}},
    {-1, ControlKind::Static, "Variance decompositions of:", {125, 46, 120, 8}},
    {kDDecompositions, ControlKind::Edit, "", {125, 56, 172, 12}},
    {-1, ControlKind::Static, "Periods:", {125, 74, 40, 8}},
    {kDPeriods, ControlKind::Edit, "", {167, 72, 40, 12}},
    {-1, ControlKind::Static, "Cholesky Ordering:", {125, 90, 100, 8}},
    {kDOrder, ControlKind::Edit, "", {125, 100, 172, 12}},
    {1, ControlKind::DefaultButton, "OK", {190, 134, 50, 14}},
    {2, ControlKind::Button, "Cancel", {247, 134, 50, 14}},
};

constexpr ControlTemplate kSvarRestrictControls[] = {
    {-1, ControlKind::GroupBox, "Restriction Type", {7, 4, 290, 52}},
    {kSText, ControlKind::RadioButton, "&Text", {13, 14, 50, 10}, kGroupStart},
    {kSMatrix, ControlKind::RadioButton, "&Matrix", {13, 26, 50, 10}},
    {kSLongRun, ControlKind::RadioButton, "&Long-run pattern", {70, 14, 80, 10}, kGroupStart},
    {kSShortRun, ControlKind::RadioButton, "&Short-run pattern", {70, 26, 80, 10}},
    {-1, ControlKind::Static, "A:", {160, 14, 12, 8}},
    {kSAName, ControlKind::Edit, "", {174, 12, 50, 12}},
    {-1, ControlKind::Static, "B:", {230, 14, 12, 8}},
    {kSBName, ControlKind::Edit, "", {244, 12, 50, 12}},
    {-1, ControlKind::Static, "LR:", {160, 30, 14, 8}},
    {kSLrName, ControlKind::Edit, "", {174, 28, 50, 12}},
    {kSRestrictions, ControlKind::MultiLineEdit, "", {7, 60, 290, 60}},
    {kSHelp, ControlKind::MultiLineEdit, "", {7, 124, 290, 70}, gui::kReadOnly},
};

constexpr ControlTemplate kSvarOptimControls[] = {
    {-1, ControlKind::GroupBox, "Starting Values", {7, 4, 150, 64}},
    {kSFixed, ControlKind::RadioButton, "&Fixed", {13, 14, 50, 10}, kGroupStart},
    {kSStartValue, ControlKind::Edit, "", {65, 13, 50, 12}},
    {kSUser, ControlKind::RadioButton, "User S&pecified", {13, 26, 130, 10}},
    {kSUniform, ControlKind::RadioButton, "Draw from &Uniform (0,1)", {13, 38, 130, 10}},
    {kSNormal, ControlKind::RadioButton, "Draw from Standard &Normal", {13, 50, 130, 10}},
    {-1, ControlKind::Static, "Maximum iterations:", {165, 8, 80, 8}},
    {kSMaxIterations, ControlKind::Edit, "", {247, 6, 50, 12}},
    {-1, ControlKind::Static, "Convergence:", {165, 24, 80, 8}},
    {kSConvergence, ControlKind::Edit, "", {247, 22, 50, 12}},
    {kSNormalize, ControlKind::CheckBox, "Normalize &Sign", {165, 40, 120, 10}},
    // Kept from the resource outside the visible area, disabled and hidden.
    {kSTrace, ControlKind::CheckBox, "&Trace Iterations", {400, 400, 80, 10}, gui::kDisabled | gui::kHidden},
    {-1, ControlKind::Static, "&A Matrix Name:", {400, 420, 60, 8}, gui::kDisabled | gui::kHidden},
    {3319, ControlKind::Edit, "", {470, 420, 50, 12}, gui::kDisabled | gui::kHidden},
    {-1, ControlKind::Static, "&B Matrix Name:", {400, 440, 60, 8}, gui::kDisabled | gui::kHidden},
    {3320, ControlKind::Edit, "", {470, 440, 50, 12}, gui::kDisabled | gui::kHidden},
};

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
    {kCSummarize, ControlKind::RadioButton, "&6)   Summarize all 5 sets of assumptions", {13, 76, 280, 10}},
    {-1, ControlKind::Static, "Exog variables:", {7, 100, 70, 8}},
    {kCExogenous, ControlKind::Edit, "", {80, 98, 217, 12}},
    {-1, ControlKind::Static, "Lag intervals:", {7, 116, 70, 8}},
    {kCLags, ControlKind::Edit, "", {80, 114, 100, 12}},
    {-1, ControlKind::GroupBox, "Critical Values", {7, 132, 290, 40}},
    {kCMhm, ControlKind::RadioButton, "&MHM", {13, 144, 60, 10}, kGroupStart},
    {kCOsterwald, ControlKind::RadioButton, "&Osterwald-Lenum", {13, 156, 90, 10}},
    {kCSizeLabel, ControlKind::Static, "Size:", {80, 146, 25, 8}},
    {kCSize, ControlKind::Edit, "", {107, 144, 40, 12}},
};

constexpr DialogTemplate kDisplayRecord{kDisplayTemplate, "Display", {305, 150},
                                        "MS Shell Dlg",   8,         kDisplayControls};
constexpr DialogTemplate kImpulseRecord{kImpulseTemplate, "Impulse Definition", {305, 150}, "MS Shell Dlg", 8,
                                        kImpulseControls};
constexpr DialogTemplate kDecompRecord{
    kDecompTemplate, "VAR Variance Decompositions", {305, 154}, "MS Shell Dlg", 8, kDecompControls};
constexpr DialogTemplate kSvarRestrictRecord{
    kSvarRestrictTemplate, "Identifying Restrictions", {305, 200}, "MS Shell Dlg", 8, kSvarRestrictControls};
constexpr DialogTemplate kSvarOptimRecord{
    kSvarOptimTemplate, "Optimization Control", {305, 120}, "MS Shell Dlg", 8, kSvarOptimControls};
constexpr DialogTemplate kCointExogRecord{
    kCointExogTemplate, "Cointegration Test Specification", {305, 180}, "MS Shell Dlg", 8,
    kCointExogControls};
const gui::DialogTemplateRegistration kDisplayRegistered{kDisplayRecord};
const gui::DialogTemplateRegistration kImpulseRegistered{kImpulseRecord};
const gui::DialogTemplateRegistration kDecompRegistered{kDecompRecord};
const gui::DialogTemplateRegistration kSvarRestrictRegistered{kSvarRestrictRecord};
const gui::DialogTemplateRegistration kSvarOptimRegistered{kSvarOptimRecord};
const gui::DialogTemplateRegistration kCointExogRegistered{kCointExogRecord};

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

template <class Page>
bool isChecked(const Page& page, int32_t id) {
  const auto* b = qobject_cast<QAbstractButton*>(page.item(id));
  return b != nullptr && b->isChecked();
}

template <class Page>
void checkId(const Page& page, int32_t id, bool on) {
  if (auto* b = qobject_cast<QAbstractButton*>(page.item(id))) b->setChecked(on);
}

template <class Page, class F>
void onToggle(Page* page, std::initializer_list<int32_t> ids, F f) {
  for (const int32_t id : ids)
    if (auto* b = qobject_cast<QAbstractButton*>(page->item(id)))
      QObject::connect(b, &QAbstractButton::toggled, page, [f, id](bool on) {
        if (on) f(id);
      });
}

void setStatic(QWidget* w, const std::string& text) {
  if (auto* label = qobject_cast<QLabel*>(w)) label->setText(ui::qt::toQString(text));
  if (auto* edit = qobject_cast<QPlainTextEdit*>(w)) edit->setPlainText(ui::qt::toQString(text));
}

void exchangeMultiLine(QWidget* w, bool save, std::string& buffer, int32_t capacity) {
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
    : PropertyPage(kDisplayTemplate), record_(record), context_(std::move(context)) {
  (void)kDisplayRegistered;
  (void)kImpulseRegistered;
  (void)kDecompRegistered;
  (void)kSvarRestrictRegistered;
  (void)kSvarOptimRegistered;
  (void)kCointExogRegistered;
  onToggle(this, {kSeNone, kSeAnalytic}, [this](int32_t) {
    if (!loading_) enableIds(*this, {kRepetitions, kRepetitionsLabel}, false);
  });
  onToggle(this, {kSeMonteCarlo}, [this](int32_t) {
    if (!loading_) enableIds(*this, {kRepetitions, kRepetitionsLabel}, true);
  });
  onToggle(this, {kTable, kMultiple, kCombined}, [this](int32_t id) {
    if (!loading_) onDisplayChosen(id);
  });
}

bool ImpRspDisplayPage::exchangeData(bool save) {
  gui::TemplateControls& c = controls();
  const bool was = loading_;
  loading_ = !save;
  c.exchangeCheck(save, kTable, record_.displayTable);
  c.exchangeCheck(save, kMultiple, record_.displayMultiple);
  c.exchangeCheck(save, kCombined, record_.displayCombined);
  c.exchangeCheck(save, kSeNone, record_.seNone);
  c.exchangeCheck(save, kSeAnalytic, record_.seAnalytic);
  c.exchangeCheck(save, kSeMonteCarlo, record_.seMonteCarlo);
  c.exchangeLimitedText(save, kRepetitions, record_.repetitionsText, kCountChars);
  c.exchangeLimitedText(save, kImpulses, record_.impulsesText, kListChars);
  c.exchangeLimitedText(save, kResponses, record_.responsesText, kListChars);
  c.exchangeLimitedText(save, kPeriods, record_.periodsText, kCountChars);
  c.exchangeCheck(save, kAccumulated, record_.accumulated);
  loading_ = was;
  if (!save) {
    showIds(*this, {kNote}, false);
    enableIds(*this, {kRepetitions, kRepetitionsLabel}, record_.seMonteCarlo != 0);
    if (context_.vec) {
      showIds(*this, {kSeGroup, kSeNone, kSeAnalytic, kSeMonteCarlo, kRepetitions, kRepetitionsLabel}, false);
      showIds(*this, {kNote}, true);
      setStatic(item(kNote), "Impulse response standard errors are not available for VECs");
    }
    if (record_.displayCombined != 0) applyCombinedRule();
  }
  return true;
}

void ImpRspDisplayPage::applyCombinedRule() {
  // Combined graphs have no standard errors.
  const bool was = loading_;
  loading_ = true;
  checkId(*this, kSeNone, true);
  checkId(*this, kSeAnalytic, false);
  checkId(*this, kSeMonteCarlo, false);
  loading_ = was;
  record_.seNone = 1;
  record_.seAnalytic = record_.seMonteCarlo = 0;
  enableIds(*this, {kSeGroup, kSeNone, kSeAnalytic, kSeMonteCarlo, kRepetitions, kRepetitionsLabel}, false);
}

void ImpRspDisplayPage::onDisplayChosen(int32_t id) {
  if (id == kCombined) {
    applyCombinedRule();
    return;
  }
  refresh();
  enableIds(*this, {kSeGroup, kSeNone, kSeAnalytic, kSeMonteCarlo}, true);
  enableIds(*this, {kRepetitions, kRepetitionsLabel}, record_.seMonteCarlo != 0);
}

void ImpRspDisplayPage::refresh() {
  (void)exchangeData(true);
  record_.impulsesText = record_.structural != 0 ? impulsesToNumbers(record_.impulsesText, context_.names)
                                                 : impulsesToNames(record_.impulsesText, context_.names);
  if (static_cast<int32_t>(record_.impulsesText.size()) > kListChars - 1)
    record_.impulsesText.resize(static_cast<size_t>(kListChars - 1));
  (void)exchangeData(false);
}

void ImpRspDisplayPage::showEvent(QShowEvent* event) {
  refresh();
  PropertyPage::showEvent(event);
}

// Impulse responses: the impulse definition page.

ImpRspImpulsePage::ImpRspImpulsePage(ImpulseResponseRecord& record, ImpulseContext context)
    : PropertyPage(kImpulseTemplate), record_(record), context_(std::move(context)) {
  onToggle(this, {kOneSd, kOneUnit, kGeneralized, kStructural, kUser, kCholeskyDof, kCholeskyNoDof},
           [this](int32_t id) {
             if (!loading_) onKindChosen(id);
           });
}

bool ImpRspImpulsePage::exchangeData(bool save) {
  gui::TemplateControls& c = controls();
  const bool was = loading_;
  loading_ = !save;
  c.exchangeCheck(save, kStructural, record_.structural);
  c.exchangeCheck(save, kOneSd, record_.residualOneSD);
  c.exchangeCheck(save, kOneUnit, record_.residualOneUnit);
  c.exchangeCheck(save, kGeneralized, record_.generalized);
  c.exchangeCheck(save, kUser, record_.userSpecified);
  c.exchangeLimitedText(save, kUserMatrix, record_.userMatrixName, kNameChars);
  c.exchangeCheck(save, kCholeskyDof, record_.choleskyDof);
  c.exchangeCheck(save, kCholeskyNoDof, record_.choleskyNoDof);
  c.exchangeLimitedText(save, kCholeskyOrder, record_.choleskyOrder, kListChars);
  loading_ = was;
  if (!save) {
    enableIds(*this, {kStructural}, context_.structuralAvailable);
    enableIds(*this, {kUserMatrix}, record_.userSpecified != 0);
    const bool noOrder = record_.structural != 0 || record_.residualOneSD != 0 ||
                         record_.residualOneUnit != 0 || record_.generalized != 0 ||
                         record_.userSpecified != 0;
    enableIds(*this, {kCholeskyOrder}, !noOrder);
  }
  return true;
}

void ImpRspImpulsePage::onKindChosen(int32_t id) {
  const bool cholesky = id == kCholeskyDof || id == kCholeskyNoDof;
  enableIds(*this, {kCholeskyOrder}, cholesky);
  enableIds(*this, {kUserMatrix}, id == kUser);
  // The display page converts the impulses by the kind in the record.
  (void)exchangeData(true);
}

// The variance decomposition dialog.

VDecompDialog::VDecompDialog(QWidget* owner, VarianceDecompositionRecord& record, bool structuralAvailable)
    : DialogWindow(kDecompTemplate, owner), record_(record), structuralAvailable_(structuralAvailable) {}

bool VDecompDialog::exchangeData(bool save) {
  gui::TemplateControls& c = controls();
  const bool was = loading_;
  loading_ = !save;
  c.exchangeLimitedText(save, kDPeriods, record_.periodsText, kCountChars);
  c.exchangeLimitedText(save, kDOrder, record_.choleskyOrder, kListChars);
  c.exchangeCheck(save, kDCholesky, record_.choleskyDecomposition);
  c.exchangeCheck(save, kDStructural, record_.structural);
  c.exchangeCheck(save, kDSeNone, record_.seNone);
  c.exchangeCheck(save, kDSeAnalytic, record_.seAnalytic);
  c.exchangeCheck(save, kDSeMonteCarlo, record_.seMonteCarlo);
  c.exchangeLimitedText(save, kDRepetitions, record_.repetitionsText, kCountChars);
  c.exchangeCheck(save, kDTable, record_.displayTable);
  c.exchangeCheck(save, kDMultiple, record_.displayMultiple);
  c.exchangeCheck(save, kDCombined, record_.displayCombined);
  c.exchangeLimitedText(save, kDDecompositions, record_.decompositionsText, kListChars);
  loading_ = was;
  return true;
}

void VDecompDialog::enableSe(bool on) {
  for (const int32_t id : {kSeGroup, kDSeNone, kDSeMonteCarlo, kDRepetitions, kRepetitionsLabel})
    enableItem(id, on);
}

void VDecompDialog::onInitialise() {
  DialogWindow::onInitialise();
  showItem(kDSeAnalytic, false);
  enableItem(kDStructural, structuralAvailable_);
  if (record_.displayCombined != 0 || record_.structural != 0)
    enableSe(false);
  else if (record_.seNone != 0 || record_.seAnalytic != 0)
    enableItem(kDRepetitions, false);
  for (const int32_t id :
       {kDCombined, kDStructural, kDTable, kDMultiple, kDCholesky, kDSeNone, kDSeAnalytic, kDSeMonteCarlo})
    if (auto* b = qobject_cast<QAbstractButton*>(item(id)))
      QObject::connect(b, &QAbstractButton::toggled, this, [this, id](bool on) {
        if (on && !loading_) onClicked(id);
      });
}

void VDecompDialog::onClicked(int32_t id) {
  if (id == kDCholesky) {
    (void)exchangeData(true);
    id = record_.displayCombined != 0 ? kDCombined : kDTable;
  }
  if (id == kDCombined || id == kDStructural) {
    enableSe(false);
  } else if (id == kDTable || id == kDMultiple) {
    (void)exchangeData(true);
    if (record_.choleskyDecomposition != 0) {
      for (const int32_t e : {kSeGroup, kDSeNone, kDSeMonteCarlo, kRepetitionsLabel}) enableItem(e, true);
      enableItem(kDRepetitions, record_.seMonteCarlo != 0);
    }
  } else if (id == kDSeNone || id == kDSeAnalytic) {
    enableItem(kDRepetitions, false);
  } else if (id == kDSeMonteCarlo) {
    enableItem(kDRepetitions, true);
  }
}

// The SVAR sheet.

SVARRestrictPage::SVARRestrictPage(SVAROptionRecord& record, int32_t restrictionType)
    : PropertyPage(kSvarRestrictTemplate), record_(record), type_(restrictionType) {
  onToggle(this, {kSText}, [this](int32_t) {
    if (!loading_) textMode();
  });
  onToggle(this, {kSMatrix}, [this](int32_t) {
    if (!loading_) matrixMode();
  });
  onToggle(this, {kSLongRun}, [this](int32_t) {
    if (!loading_) longRunMode();
  });
  onToggle(this, {kSShortRun}, [this](int32_t) {
    if (!loading_) shortRunMode();
  });
}

bool SVARRestrictPage::exchangeData(bool save) {
  gui::TemplateControls& c = controls();
  const bool was = loading_;
  loading_ = !save;
  exchangeMultiLine(item(kSRestrictions), save, record_.restrictionText, kSvarTextChars);
  if (!save) setStatic(item(kSHelp), record_.helpText);
  c.exchangeCheck(save, kSText, record_.byText);
  c.exchangeCheck(save, kSMatrix, record_.byMatrix);
  c.exchangeCheck(save, kSLongRun, record_.longRunPattern);
  c.exchangeCheck(save, kSShortRun, record_.shortRunPattern);
  c.exchangeLimitedText(save, kSAName, record_.aNameText, kNameChars);
  c.exchangeLimitedText(save, kSBName, record_.bNameText, kNameChars);
  c.exchangeLimitedText(save, kSLrName, record_.lrNameText, kNameChars);
  if (!save) {
    checkId(*this, type_ == 2 ? kSLongRun : kSShortRun, true);
    if (type_ == 1 || type_ == 2) {
      checkId(*this, kSText, false);
      checkId(*this, kSMatrix, true);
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

void SVARRestrictPage::textMode() {
  type_ = 3;
  showIds(*this, {kSLongRun, kSShortRun, kSAName, kSBName, kSLrName}, false);
}

void SVARRestrictPage::matrixMode() {
  showIds(*this, {kSLongRun, kSShortRun, kSAName, kSBName, kSLrName}, true);
  if (isChecked(*this, kSLongRun))
    longRunMode();
  else
    shortRunMode();
}

void SVARRestrictPage::longRunMode() {
  type_ = 2;
  enableIds(*this, {kSAName, kSBName}, false);
  enableIds(*this, {kSLrName}, true);
}

void SVARRestrictPage::shortRunMode() {
  type_ = 1;
  enableIds(*this, {kSAName, kSBName}, true);
  enableIds(*this, {kSLrName}, false);
}

SVAROptimOptionPage::SVAROptimOptionPage(SVAROptionRecord& record)
    : PropertyPage(kSvarOptimTemplate), record_(record) {}

bool SVAROptimOptionPage::exchangeData(bool save) {
  gui::TemplateControls& c = controls();
  c.exchangeCheck(save, kSNormalize, record_.normalizeSignBox);
  c.exchangeLimitedText(save, kSMaxIterations, record_.maxIterationsText, kNameChars);
  c.exchangeLimitedText(save, kSConvergence, record_.convergenceText, kNameChars);
  c.exchangeCheck(save, kSFixed, record_.startFixed);
  c.exchangeCheck(save, kSUser, record_.startUser);
  c.exchangeCheck(save, kSUniform, record_.startUniform);
  c.exchangeCheck(save, kSNormal, record_.startNormal);
  c.exchangeLimitedText(save, kSStartValue, record_.startValueText, kNameChars);
  return true;
}

// The Johansen test sheet.

CointExogPage::CointExogPage(JohansenTestRecord& record) : PropertyPage(kCointExogTemplate), record_(record) {
  onToggle(this, {kCMhm, kCOsterwald}, [this](int32_t) { refresh(); });
}

bool CointExogPage::exchangeData(bool save) {
  gui::TemplateControls& c = controls();
  for (int32_t i = 0; i < 5; ++i)
    c.exchangeCheck(save, varsheet::kTrend1 + i, record_.trendCaseRadios[static_cast<size_t>(i)]);
  c.exchangeCheck(save, kCSummarize, record_.summarizeAll);
  c.exchangeLimitedText(save, kCExogenous, record_.exogenousText, kJohansenListChars);
  c.exchangeLimitedText(save, kCLags, record_.lagText, kJohansenListChars);
  c.exchangeCheck(save, kCMhm, record_.criticalMHM);
  c.exchangeLimitedText(save, kCSize, record_.sizeText, kNameChars);
  c.exchangeCheck(save, kCOsterwald, record_.criticalOsterwaldLenum);
  if (!save) refresh();
  return true;
}

void CointExogPage::refresh() { enableIds(*this, {kCSize, kCSizeLabel}, isChecked(*this, kCMhm)); }

CointRestrictPage::CointRestrictPage(JohansenTestRecord& record, VAR& var)
    : PropertyPage(varsheet::kRestrictTemplate), record_(record), var_(var) {
  if (auto* b = qobject_cast<QAbstractButton*>(item(varsheet::kImpose)))
    QObject::connect(b, &QAbstractButton::toggled, this, [this] {
      if (loading_) return;
      (void)exchangeData(true);
      refresh();
    });
}

bool CointRestrictPage::exchangeData(bool save) {
  gui::TemplateControls& c = controls();
  loading_ = !save;
  c.exchangeCheck(save, varsheet::kImpose, record_.imposeRestrictions);
  loading_ = false;
  exchangeMultiLine(item(varsheet::kRestrictions), save, record_.restrictionText, kJohansenRestrictionChars);
  c.exchangeLimitedText(save, varsheet::kMaxIterations, record_.maxIterationsText, kNameChars);
  c.exchangeLimitedText(save, varsheet::kConvergence, record_.convergenceText, kNameChars);
  if (!save) refresh();
  return true;
}

void CointRestrictPage::refresh() {
  const bool impose = record_.imposeRestrictions != 0;
  setStatic(item(varsheet::kGuide),
            cointRestrictionGuide(impose, commandTokens(upperCasedOutsideQuotes(var_.endogText))));
  using namespace varsheet;
  enableIds(*this,
            {kRestrictions, kMaxIterations, kConvergence, kRestrictionLabel, kMaxIterationsLabel,
             kConvergenceLabel, kIterationGroup},
            impose);
}

// The sheets and their runners.

std::unique_ptr<gui::TabSheet> makeImpulseResponseSheet(ImpulseResponseRecord& record, VAR& var,
                                                        const ImpRsp& engine, QWidget* owner) {
  ImpulseContext context;
  context.k = var.eqCount;
  context.names = !engine.endogNames.empty() ? engine.endogNames : var.depNames;
  context.vec = var.kind == 1;
  context.structuralAvailable = hasStructuralResults(var);
  auto sheet = std::make_unique<gui::TabSheet>(kImpulseCaption, owner);
  sheet->addPage(std::make_unique<ImpRspDisplayPage>(record, context));
  sheet->addPage(std::make_unique<ImpRspImpulsePage>(record, context));
  if (QWidget* apply = sheet->item(gui::kApplyButtonId)) apply->hide();
  return sheet;
}

std::unique_ptr<gui::TabSheet> makeSVAROptionSheet(SVAROptionRecord& record, VAR& var, QWidget* owner) {
  auto sheet = std::make_unique<gui::TabSheet>(kSvarCaption, owner);
  const int32_t type = var.svarResults != nullptr ? var.svarResults->restrictionType : 0;
  sheet->addPage(std::make_unique<SVARRestrictPage>(record, type));
  sheet->addPage(std::make_unique<SVAROptimOptionPage>(record));
  if (QWidget* apply = sheet->item(gui::kApplyButtonId)) apply->hide();
  return sheet;
}

std::unique_ptr<gui::TabSheet> makeCointegrationTestSheet(JohansenTestRecord& record, bool withRestrictions,
                                                          VAR& var, QWidget* owner) {
  auto sheet = std::make_unique<gui::TabSheet>(kCointCaption, owner);
  sheet->addPage(std::make_unique<CointExogPage>(record));
  if (withRestrictions) sheet->addPage(std::make_unique<CointRestrictPage>(record, var));
  if (QWidget* apply = sheet->item(gui::kApplyButtonId)) apply->hide();
  return sheet;
}

namespace {

int32_t ok(int32_t result) { return result == ui::kAnswerOk ? 1 : 0; }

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

int32_t runJohansen(const ui::NativeWindow* owner, JohansenTestRecord& r, bool withRestrictions, VAR& var) {
  return ok(gui::runModalDialog(makeCointegrationTestSheet(r, withRestrictions, var, gui::widgetOf(owner))));
}

}  // namespace

void installVarAnalysisSheets() {
  VarAnalysisRunners runners;
  runners.impulse = &runImpulse;
  runners.decomposition = &runDecomposition;
  runners.svar = &runSvar;
  runners.johansen = &runJohansen;
  (void)installVarAnalysisRunners(runners);
}

}  // namespace tamrix
