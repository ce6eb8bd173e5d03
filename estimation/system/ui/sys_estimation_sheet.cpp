/*
 * Builds the two-page modal sheet for choosing how a system of equations is estimated, and keeps a
 * shared SysEstimationDialogData record in step with the widgets. The first page picks the method
 * and edits either the ARCH specification or the HAC settings; the second holds iteration and
 * optimiser options that depend on that method. Some widgets write to the record as soon as they
 * change, the rest when exchangeData(true) runs. The first page tells the second about method and
 * weighting changes through a callback, and the second also refreshes each time it is shown.
 * Orders and variance regressors are typed as text and turned into coefficient rows of
 * record_.archTerms, on a timer, on focus loss and before saving.
 */
#include "estimation/system/ui/sys_estimation_sheet.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QSignalBlocker>
#include <algorithm>
#include <cctype>
#include <string>

#include "estimation/system/sys_arch_terms.h"
#include "estimation/system/sys_estimation_dialog.h"
#include "gui/dialogs/dialog_template.h"
#include "gui/dialogs/modal_run.h"
#include "gui/dialogs/template_controls.h"
#include "gui/native_window.h"
#include "platform/text/ascii_case.h"
#include "platform/ui/message_styles.h"
#include "platform/ui/qt/qt_text.h"
#include "runtime/text/command.h"
#include "runtime/thread_error.h"

namespace tamrix {
namespace {

using gui::ControlKind;
using gui::ControlTemplate;
using gui::DialogTemplate;
using gui::kGroupStart;
using gui::kHidden;

// Error code that applyOrderEdits clears, because a regressor list still being typed often has an
// open parenthesis and that must not count as a failure.
constexpr int32_t kUnbalancedParenthesis = 23;

// Each entry gives id, kind, caption, rectangle and optional flags. Entries with id -1 are
// captions that the code does not look up. A single ampersand marks the shortcut letter, a doubled
// one shows a literal ampersand. The ARCH entries start hidden and onMethodSelected then shows
// either them or the HAC entries, so a control added to the shared area must also go into kArchIds
// or kHacIds.
constexpr ControlTemplate kEstControls[] = {
    {-1, ControlKind::Static, "Estimation &method", {7, 4, 120, 8}},
    {systab::kMethod, ControlKind::ComboBox, "", {7, 14, 170, 12}},
    // The ARCH specification and the HAC settings share the middle of the page.
    {systab::kArchGroup,
     ControlKind::GroupBox,
     "Variance and distribution specification",
     {7, 30, 290, 140},
     kHidden},
    {systab::kModelLabel, ControlKind::Static, "M&odel type:", {13, 42, 50, 8}, kHidden},
    {systab::kModel, ControlKind::ComboBox, "", {65, 40, 120, 12}, kHidden},
    {systab::kArchLabel, ControlKind::Static, "A&RCH:", {13, 58, 30, 8}, kHidden},
    {systab::kArchOrder, ControlKind::Edit, "", {45, 56, 20, 12}, kHidden},
    {systab::kTarchLabel, ControlKind::Static, "&TARCH:", {75, 58, 32, 8}, kHidden},
    {systab::kTarchOrder, ControlKind::Edit, "", {109, 56, 20, 12}, kHidden},
    {systab::kGarchLabel, ControlKind::Static, "GAR&CH:", {139, 58, 32, 8}, kHidden},
    {systab::kGarchOrder, ControlKind::Edit, "", {173, 56, 20, 12}, kHidden},
    {systab::kRegressorsLabel, ControlKind::Static, "Variance re&gressors:", {13, 74, 100, 8}, kHidden},
    {systab::kRegressors, ControlKind::Edit, "", {13, 84, 278, 12}, kHidden},
    {systab::kCoefficientsLabel, ControlKind::Static, "Coe&fficient:", {13, 100, 60, 8}, kHidden},
    {systab::kCoefficients, ControlKind::ListBox, "", {13, 110, 100, 56}, kHidden},
    {systab::kRestrictionLabel, ControlKind::Static, "&Restriction:", {125, 100, 60, 8}, kHidden},
    {systab::kRestriction, ControlKind::ComboBox, "", {125, 110, 120, 12}, kHidden},
    {systab::kDistributionLabel, ControlKind::Static, "Error d&istribution", {125, 130, 80, 8}, kHidden},
    {systab::kDistribution, ControlKind::ComboBox, "", {125, 140, 120, 12}, kHidden},
    {systab::kHacGroup, ControlKind::GroupBox, "GMM-Time series (HAC)", {7, 30, 200, 112}},
    {systab::kPrewhiten, ControlKind::CheckBox, "&Prewhitening by VAR(1)", {13, 42, 150, 10}},
    {systab::kKernelGroup, ControlKind::GroupBox, "Kernel options", {13, 56, 70, 40}},
    {systab::kBartlett, ControlKind::RadioButton, "&Bartlett", {19, 68, 55, 10}, kGroupStart},
    {systab::kQuadratic, ControlKind::RadioButton, "&Quadratic", {19, 80, 55, 10}},
    {systab::kBandwidthGroup, ControlKind::GroupBox, "Bandwidth selection", {90, 56, 112, 82}},
    {systab::kFixed, ControlKind::RadioButton, "&Fixed: ", {96, 68, 40, 10}, kGroupStart},
    {systab::kAndrews, ControlKind::RadioButton, "&Andrews", {96, 104, 60, 10}},
    {systab::kVariableNW, ControlKind::RadioButton, "&Variable - Newey-West", {96, 116, 100, 10}},
    {systab::kBandwidth, ControlKind::Edit, "", {138, 67, 22, 12}},
    {systab::kBandwidthLabel, ControlKind::Static, "&Number or NW", {106, 82, 80, 8}},
    {systab::kBandwidthNote, ControlKind::Static, "for Newey-West", {106, 92, 80, 8}},
    {systab::kLaggedInstruments,
     ControlKind::CheckBox,
     "&Add lagged regressors to instruments for linear equations with AR terms",
     {7, 146, 290, 10}},
    {systab::kIdentityWeighting,
     ControlKind::CheckBox,
     "&Identity weighting matrix in estimation (2SLS coefs && GMM robust std.errors)",
     {7, 158, 290, 10}},
    {-1, ControlKind::Static, "&Sample", {7, 174, 60, 8}},
    {systab::kSample, ControlKind::Edit, "", {7, 184, 290, 12}},
};

// The iteration group and the ARCH options group both start at 7, 4, so refreshForMethod shows one
// and hides the other. The order of the radio buttons matters: exchangeData works with their
// position in the group, for example 2 for sequential updating.
constexpr ControlTemplate kItrControls[] = {
    {systab::kIterationGroup, ControlKind::GroupBox, "Iteration control", {7, 4, 140, 62}},
    {systab::kIterateCoefs,
     ControlKind::RadioButton,
     "Iterate &coefs to convergence",
     {13, 16, 128, 10},
     kGroupStart},
    {systab::kSimultaneous, ControlKind::RadioButton, "&Simultaneous updating", {13, 28, 128, 10}},
    {systab::kSequential, ControlKind::RadioButton, "S&equential updating", {13, 40, 128, 10}},
    {systab::kCoefsOnce, ControlKind::RadioButton, "Update coefs &once", {13, 52, 128, 10}},
    {systab::kArchOptionsGroup, ControlKind::GroupBox, "ARCH options", {7, 4, 140, 112}, kHidden},
    {-1, ControlKind::Static, "S&tarting coefficient value:", {13, 16, 128, 8}, kHidden},
    {systab::kStartingCoefs, ControlKind::ComboBox, "", {13, 26, 128, 12}, kHidden},
    {-1, ControlKind::Static, "&Coefficient name:", {13, 42, 128, 8}, kHidden},
    {systab::kCoefName, ControlKind::Edit, "", {13, 52, 60, 12}, kHidden},
    {-1, ControlKind::Static, "&Starting (presample) covariance:", {13, 68, 128, 8}, kHidden},
    {systab::kPresample, ControlKind::ComboBox, "", {13, 78, 128, 12}, kHidden},
    {systab::kRobustSE, ControlKind::CheckBox, "Bollerslev-&Wooldridge SE", {13, 98, 128, 10}, kHidden},
    {systab::kOptimisationGroup, ControlKind::GroupBox, "Optimization algorithm", {155, 4, 142, 38}},
    {systab::kMarquardt, ControlKind::RadioButton, "&Marquardt", {161, 16, 128, 10}, kGroupStart},
    {systab::kBhhh, ControlKind::RadioButton, "&Berndt-Hall-Hall-Hausman", {161, 28, 128, 10}},
    {-1, ControlKind::GroupBox, "Derivatives", {155, 46, 142, 50}},
    {systab::kAccuracy, ControlKind::RadioButton, "&Accuracy", {161, 58, 128, 10}, kGroupStart},
    {systab::kSpeed, ControlKind::RadioButton, "Spee&d", {161, 70, 128, 10}},
    {systab::kNumericOnly, ControlKind::CheckBox, "Use &numeric only", {161, 82, 128, 10}},
    {-1, ControlKind::Static, "Max &Iterations:", {155, 104, 62, 8}},
    {systab::kMaxIterations, ControlKind::Edit, "", {220, 102, 70, 12}},
    {-1, ControlKind::Static, "Con&vergence:", {155, 120, 62, 8}},
    {systab::kConvergence, ControlKind::Edit, "", {220, 118, 70, 12}},
    {systab::kDisplaySettings, ControlKind::CheckBox, "&Display settings", {155, 136, 130, 10}},
};

constexpr DialogTemplate kEstRecord{systab::kEstTemplate, "Estimation Method", {305, 202}, "MS Shell Dlg", 8,
                                    kEstControls};
constexpr DialogTemplate kItrRecord{systab::kItrTemplate, "Options", {305, 202},
                                    "MS Shell Dlg",       8,         kItrControls};
// These objects register the templates during static initialisation. The page constructors then
// hand PropertyPage just a template id.
const gui::DialogTemplateRegistration kEstRegistered{kEstRecord};
const gui::DialogTemplateRegistration kItrRegistered{kItrRecord};

// The position in this list is what methodChoice stores, so the order is part of the record's
// meaning. The literal numbers tested further down are positions here: 3, 4 and 5 are the
// two-stage, weighted two-stage and three-stage methods, and 6 is full information maximum
// likelihood. Inserting a name in the middle would shift those tests and the kChoice constants.
constexpr const char* kMethodNames[] = {"Ordinary Least Squares",
                                        "Weighted L.S. (equation weights)",
                                        "Seemingly Unrelated Regression",
                                        "Two-Stage Least Squares",
                                        "Weighted Two-Stage Least Squares",
                                        "Three-Stage Least Squares",
                                        "Full Information Maximum Likelihood",
                                        "GMM - Cross Section (White cov.)",
                                        "GMM - Time series (HAC)",
                                        "ARCH - Conditional Heteroskedasticity"};
// The combo index is stored directly as archModel and as the grid's model, then compared with the
// archterm model codes, so this order has to agree with those codes.
constexpr const char* kModelNames[] = {"Diagonal VECH", "Constant Conditional Correlation", "Diagonal BEKK"};
// Index 0 is the normal distribution; any other value of tDistribution is treated as Student's t
// and rules out the robust standard errors on the options page.
constexpr const char* kDistributionNames[] = {"Multivariate Normal ", "Multivariate Student's t"};
constexpr const char* kStartNames[] = {"Tamrix Supplied", "User Supplied "};

constexpr int32_t kArchIds[] = {
    systab::kArchGroup,    systab::kModelLabel,       systab::kModel,       systab::kArchLabel,
    systab::kArchOrder,    systab::kTarchLabel,       systab::kTarchOrder,  systab::kGarchLabel,
    systab::kGarchOrder,   systab::kRegressorsLabel,  systab::kRegressors,  systab::kCoefficientsLabel,
    systab::kCoefficients, systab::kRestrictionLabel, systab::kRestriction, systab::kDistributionLabel,
    systab::kDistribution};
// The bandwidth edit and its two labels are in this list as well, so enabling the whole list also
// enables them; onBandwidthSelected has to run afterwards to narrow that down.
constexpr int32_t kHacIds[] = {systab::kHacGroup,  systab::kPrewhiten,      systab::kKernelGroup,
                               systab::kBartlett,  systab::kQuadratic,      systab::kBandwidthGroup,
                               systab::kFixed,     systab::kAndrews,        systab::kVariableNW,
                               systab::kBandwidth, systab::kBandwidthLabel, systab::kBandwidthNote};
constexpr int32_t kIterationIds[] = {systab::kIterationGroup, systab::kIterateCoefs, systab::kSimultaneous,
                                     systab::kSequential, systab::kCoefsOnce};
constexpr int32_t kOptimisationIds[] = {systab::kOptimisationGroup, systab::kMarquardt, systab::kBhhh};
// The text captions beside these controls have id -1 and cannot be listed here, which is why
// refreshForMethod handles them through gui::showLabelsOf.
constexpr int32_t kArchOptionIds[] = {systab::kArchOptionsGroup, systab::kStartingCoefs, systab::kCoefName,
                                      systab::kPresample, systab::kRobustSE};

constexpr int32_t kSysCoefNameChars = 32;
constexpr int32_t kControlTextChars = 16;

// Gives null both when the page has no item with this id and when the item is of another widget
// class, since qobject_cast accepts null. Callers test the result before using it.
template <typename W = QWidget>
W* itemOf(const gui::PropertyPage& page, int32_t id) {
  return qobject_cast<W*>(page.item(id));
}

void enableItem(const gui::PropertyPage& page, int32_t id, bool on) {
  if (QWidget* w = page.item(id)) w->setEnabled(on);
}

void showItem(const gui::PropertyPage& page, int32_t id, bool on) {
  if (QWidget* w = page.item(id)) w->setVisible(on);
}

void fillCombo(const gui::PropertyPage& page, int32_t id, const char* const* names, int32_t count,
               int32_t selected) {
  auto* combo = itemOf<QComboBox>(page, id);
  if (combo == nullptr) return;
  // Adding the first item to an empty combo makes it current and would emit currentIndexChanged.
  // Without the blocker, the connected handlers would write index 0 over the stored choice before
  // it is selected below.
  const QSignalBlocker quiet(combo);
  combo->clear();
  for (int32_t i = 0; i < count; ++i) combo->addItem(ui::qt::toQString(names[i]));
  // An out-of-range stored choice leaves the combo without a selection instead of picking a
  // neighbour. With 3 names, a stored 3 becomes -1.
  combo->setCurrentIndex(selected >= 0 && selected < count ? selected : -1);
}

// Returns -1 for a missing combo as well as for one with nothing selected. Callers take a negative
// result as "leave the record alone".
int32_t comboSelection(const gui::PropertyPage& page, int32_t id) {
  const auto* combo = itemOf<QComboBox>(page, id);
  return combo == nullptr ? -1 : combo->currentIndex();
}

std::string editText(const gui::PropertyPage& page, int32_t id) {
  const auto* edit = itemOf<QLineEdit>(page, id);
  return edit == nullptr ? std::string() : ui::qt::fromQString(edit->text());
}

// The whole number at the start of the first three characters: an
// optional sign and the digits that follow; 0 without digits.
int32_t leadingNumber(const std::string& text) {
  // Cutting to three characters keeps the value small enough that the multiplication cannot
  // overflow. "12" gives 12, "+7x" gives 7, "1234" gives 123, and " 3" gives 0 because a leading
  // space is not skipped.
  const std::string head = text.substr(0, 3);
  size_t i = 0;
  bool negative = false;
  if (i < head.size() && (head[i] == '+' || head[i] == '-')) negative = head[i++] == '-';
  int32_t value = 0;
  for (; i < head.size() && std::isdigit(static_cast<unsigned char>(head[i])); ++i)
    value = value * 10 + (head[i] - '0');
  return negative ? -value : value;
}

bool sameNoCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return textchars::asciiUpper(x) == textchars::asciiUpper(y);
         });
}

// Type keyword handed to raiseOrder for newly added rows. It follows the same model distinction as
// the default codes in refreshRestriction for lag rows: scalar for CCC, diagonal for BEKK,
// indefinite otherwise.
const char* modelTypeWord(int32_t model) {
  if (model == archterm::kCcc) return "SCALAR";
  if (model == archterm::kDiagBekk) return "DIAG";
  return "INDEF";
}

}  // namespace

// Wires the widgets to their handlers; the values are loaded later by exchangeData(false). The
// record is held by reference and must outlive the page, because handlers write to it while the
// dialog is open.
SysTabEstPage::SysTabEstPage(SysEstimationDialogData& record, bool laggedInstrumentsAllowed)
    : PropertyPage(systab::kEstTemplate), record_(record), laggedAllowed_(laggedInstrumentsAllowed) {
  (void)kEstRegistered;
  (void)kItrRegistered;
  timer_.setInterval(systab::kEditTimerMs);
  QObject::connect(&timer_, &QTimer::timeout, this, [this] { applyOrderEdits(); });
  for (const int32_t id : {systab::kArchOrder, systab::kTarchOrder, systab::kGarchOrder, systab::kRegressors})
    if (QWidget* w = item(id)) w->installEventFilter(this);
  // QTimer::start on a running timer begins the interval again, so each keystroke postpones
  // parsing until typing pauses. The three order fields have no such connection and are picked up
  // by the timer or on focus loss.
  if (auto* e = itemOf<QLineEdit>(*this, systab::kRegressors))
    QObject::connect(e, &QLineEdit::textChanged, this, [this] { restartTimer(); });
  if (auto* c = itemOf<QComboBox>(*this, systab::kMethod))
    QObject::connect(c, &QComboBox::currentIndexChanged, this, [this] { onMethodSelected(); });
  if (auto* c = itemOf<QComboBox>(*this, systab::kModel))
    QObject::connect(c, &QComboBox::currentIndexChanged, this, [this] { onModelSelected(); });
  // The activated signal comes from a user's choice and not from setCurrentIndex, so refilling
  // this combo for another row cannot be mistaken for a new restriction.
  if (auto* c = itemOf<QComboBox>(*this, systab::kRestriction))
    QObject::connect(c, &QComboBox::activated, this, [this] { onRestrictionSelected(); });
  if (auto* c = itemOf<QComboBox>(*this, systab::kDistribution))
    QObject::connect(c, &QComboBox::currentIndexChanged, this,
                     [this](int index) { record_.tDistribution = std::max(index, 0); });
  // Check boxes and radio buttons do not come through onCommand.
  for (const int32_t id : {systab::kFixed, systab::kAndrews, systab::kVariableNW, systab::kIdentityWeighting})
    if (auto* b = itemOf<QAbstractButton>(*this, id))
      QObject::connect(b, &QAbstractButton::toggled, this, [this, id] { onCommand(id); });
  if (auto* l = itemOf<QListWidget>(*this, systab::kCoefficients))
    QObject::connect(l, &QListWidget::currentRowChanged, this, [this] { onRowSelected(); });
}

// Moves values between widgets and record, in the direction given by save. Model, distribution and
// row restrictions are absent from the save branch because their handlers have already stored
// them. After loading, the method and bandwidth handlers are called by hand, since fillCombo
// suppresses the signals that would have triggered them.
bool SysTabEstPage::exchangeData(bool save) {
  gui::TemplateControls& c = controls();
  // The grid may lag behind the typed text by up to one timer interval, so pending edits are
  // applied before the record is saved.
  if (save) applyOrderEdits();
  c.exchangeLimitedText(save, systab::kSample, record_.sampleText,
                        static_cast<int32_t>(sysdialog::kSampleChars) + 1);
  c.exchangeCheck(save, systab::kLaggedInstruments, record_.addLaggedInstruments);
  c.exchangeCheck(save, systab::kIdentityWeighting, record_.identityWeighting);
  c.exchangeCheck(save, systab::kPrewhiten, record_.prewhiten);
  c.exchangeCheck(save, systab::kBartlett, record_.kernelBartlett);
  c.exchangeCheck(save, systab::kQuadratic, record_.kernelQuadratic);
  c.exchangeCheck(save, systab::kFixed, record_.bandwidthFixed);
  c.exchangeCheck(save, systab::kAndrews, record_.bandwidthAndrews);
  c.exchangeCheck(save, systab::kVariableNW, record_.bandwidthVariableNW);
  c.exchangeLimitedText(save, systab::kBandwidth, record_.bandwidthText,
                        static_cast<int32_t>(sysdialog::kBandwidthChars) + 1);
  c.exchangeLimitedText(save, systab::kArchOrder, record_.archOrderText,
                        static_cast<int32_t>(sysdialog::kOrderChars) + 1);
  c.exchangeLimitedText(save, systab::kTarchOrder, record_.tarchOrderText,
                        static_cast<int32_t>(sysdialog::kOrderChars) + 1);
  c.exchangeLimitedText(save, systab::kGarchOrder, record_.garchOrderText,
                        static_cast<int32_t>(sysdialog::kOrderChars) + 1);
  c.exchangeLimitedText(save, systab::kRegressors, record_.varianceRegressorsText,
                        static_cast<int32_t>(sysdialog::kRegressorChars) + 1);
  if (save) {
    const int32_t method = comboSelection(*this, systab::kMethod);
    if (method >= 0) record_.methodChoice = method;
    return true;
  }
  fillCombo(*this, systab::kMethod, kMethodNames, 10, record_.methodChoice);
  fillCombo(*this, systab::kModel, kModelNames, 3, record_.archModel);
  // The grid's model must be set before applyOrderEdits, which derives the type keyword for new
  // rows from it.
  record_.archTerms.model = record_.archModel;
  fillCombo(*this, systab::kDistribution, kDistributionNames, 2, record_.tDistribution);
  applyOrderEdits();
  refreshList();
  onMethodSelected();
  onBandwidthSelected();
  refreshList();
  // Comes last because onMethodSelected may have refreshed the combo without the opening rule,
  // which would leave a CCC TARCH row disabled.
  refreshRestriction(true);
  // Loading the regressor text emits textChanged; while this flag is still false on the first
  // load, restartTimer ignores it, so no tick is scheduled before the page is filled.
  opened_ = true;
  timer_.start();
  return true;
}

// Watches the three order fields and the regressor field. Gaining focus starts the timer; losing
// it applies the text at once and stops the timer. The event is passed on to the base class in
// either case, so the edits keep their normal focus behaviour.
bool SysTabEstPage::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::FocusIn) {
    restartTimer();
  } else if (event->type() == QEvent::FocusOut) {
    applyOrderEdits();
    timer_.stop();
  }
  return PropertyPage::eventFilter(watched, event);
}

void SysTabEstPage::onCommand(int32_t id) {
  if (id == systab::kFixed || id == systab::kAndrews || id == systab::kVariableNW) onBandwidthSelected();
  if (id == systab::kIdentityWeighting) {
    // Stores the box immediately instead of waiting for the save, because the callback below makes
    // the options page read identityWeighting from the record.
    controls().exchangeCheck(true, systab::kIdentityWeighting, record_.identityWeighting);
    if (onLayoutChange_) onLayoutChange_();
  }
}

void SysTabEstPage::restartTimer() {
  if (opened_) timer_.start();
}

int32_t SysTabEstPage::selectedRow() const {
  const auto* list = itemOf<QListWidget>(*this, systab::kCoefficients);
  return list == nullptr ? -1 : list->currentRow();
}

// Brings the coefficient grid in line with the typed orders and regressors. Each order is compared
// with what the grid holds and raised or lowered to match: with ARCH order 1 in the grid, typing 3
// calls raiseOrder with 3, and typing 0 calls lowerOrder with 0. The list and restriction combo
// are rebuilt when something changed, so an idle tick leaves the user's selection alone. It does
// nothing while a thread error is pending.
void SysTabEstPage::applyOrderEdits() {
  if (threadErrorPending()) return;
  SysArchTerms& grid = record_.archTerms;
  const vstring word(modelTypeWord(grid.model));
  const int32_t rowsBefore = grid.termCount();
  bool changed = false;
  struct OrderEdit {
    int32_t id;
    int32_t kind;
  };
  for (const OrderEdit e :
       {OrderEdit{systab::kArchOrder, archterm::kArch}, OrderEdit{systab::kGarchOrder, archterm::kGarch},
        OrderEdit{systab::kTarchOrder, archterm::kTarch}}) {
    const int32_t n = leadingNumber(editText(*this, e.id));
    if (n >= 10) {
      // Orders stop at 9; the grid follows on the next tick.
      if (auto* edit = itemOf<QLineEdit>(*this, e.id)) {
        const QSignalBlocker quiet(edit);
        edit->setText(QStringLiteral("9"));
      }
      continue;
    }
    if (n > grid.orderOf(e.kind)) {
      grid.raiseOrder(e.kind, n, word);
      changed = true;
    } else if (n < grid.orderOf(e.kind)) {
      grid.lowerOrder(e.kind, n);
      changed = true;
    }
  }
  const std::string regressors = editText(*this, systab::kRegressors);
  // Letter case is ignored, so retyping the same names in another case does not rebuild the
  // regressor rows.
  if (!sameNoCase(regressors, grid.exogText.view())) {
    (void)grid.setExogText(command(vstring(regressors.c_str())));
    if (currentThreadErrorCode() == kUnbalancedParenthesis) threadErrorClear();
    // Any error other than the parenthesis one stays pending for others to see, and the list is
    // left as it was.
    if (threadErrorPending()) return;
    changed = true;
  }
  if (!changed && rowsBefore == grid.termCount()) return;
  const int32_t previous = selectedRow();
  refreshList();
  if (auto* list = itemOf<QListWidget>(*this, systab::kCoefficients);
      list != nullptr && previous >= list->count()) {
    const QSignalBlocker quiet(list);
    list->setCurrentRow(list->count() - 1);
  }
  refreshRestriction(false);
}

// Rebuilds the visible rows from the grid and keeps the selected position where possible. With row
// 4 selected and three rows left, row 2 becomes current; with no earlier selection, row 0 does.
// The previous row has to be read before clear, which resets it.
void SysTabEstPage::refreshList() {
  auto* list = itemOf<QListWidget>(*this, systab::kCoefficients);
  if (list == nullptr) return;
  SysArchTerms& grid = record_.archTerms;
  grid.buildRowLabels();
  const int32_t previous = list->currentRow();
  // onRowSelected calls this method, so letting the list emit currentRowChanged here would
  // re-enter it.
  const QSignalBlocker quiet(list);
  list->clear();
  for (int32_t i = 0; i < grid.termCount(); ++i) list->addItem(ui::qt::toQString(grid.rowLabel(i).view()));
  // std::clamp needs its upper bound to be no smaller than the lower one, so an empty list must
  // skip this call.
  if (list->count() > 0) list->setCurrentRow(std::clamp(previous, 0, list->count() - 1));
}

// Fills the restriction combo for the selected row and decides whether it may be changed. With no
// valid row, the combo stays empty and its enabled state is left as it was. The openingRule
// argument is true after loading and after a model change, and false on ordinary refreshes.
void SysTabEstPage::refreshRestriction(bool openingRule) {
  auto* combo = itemOf<QComboBox>(*this, systab::kRestriction);
  if (combo == nullptr) return;
  SysArchTerms& grid = record_.archTerms;
  const int32_t r = selectedRow();
  const QSignalBlocker quiet(combo);
  combo->clear();
  if (r < 0 || r >= grid.termCount()) return;
  const size_t at = static_cast<size_t>(r);
  const int32_t kind = grid.kinds[at];
  const bool lagRow = kind == archterm::kArch || kind == archterm::kTarch || kind == archterm::kGarch;
  // A row without a type receives the default for its model before its choices are read. Under CCC
  // a regressor row becomes diagonal and other rows scalar; under BEKK lag rows become diagonal
  // and the rest indefinite; otherwise the row is indefinite. Indefinite rows also get a rank flag
  // of -1.
  if (grid.typeCodes[at] == archterm::kNone) {
    int32_t code = archterm::kIndefinite;
    if (grid.model == archterm::kDiagBekk) code = lagRow ? archterm::kDiag : archterm::kIndefinite;
    if (grid.model == archterm::kCcc) code = kind == archterm::kExog ? archterm::kDiag : archterm::kScalar;
    grid.setType(r, code);
    if (code == archterm::kIndefinite) grid.rankFlags[at] = -1;
  }
  const int32_t count = grid.choiceCount(r, true);
  // Choice 0 is left out, so combo index and choice number differ by one: choice 1 sits at index
  // 0. onRestrictionSelected adds the one back.
  for (int32_t choice = 1; choice < count; ++choice)
    combo->addItem(ui::qt::toQString(grid.choiceLabel(choice, r).view()));
  combo->setCurrentIndex(grid.choiceOf(r) - 1);
  bool enabled = true;
  if (grid.model == archterm::kCcc || grid.model == archterm::kDiagBekk) {
    // Under CCC and BEKK the ARCH, TARCH and GARCH rows have a fixed form, so the combo is open
    // for the other rows; under diagonal VECH it is open for every row.
    enabled = !lagRow;
    // At opening and after a model change CCC keeps the combo on TARCH rows.
    if (openingRule && grid.model == archterm::kCcc && kind == archterm::kTarch) enabled = true;
  }
  enableItem(*this, systab::kRestriction, enabled);
  enableItem(*this, systab::kRestrictionLabel, enabled);
}

void SysTabEstPage::onRestrictionSelected() {
  const int32_t r = selectedRow();
  const int32_t chosen = comboSelection(*this, systab::kRestriction);
  if (r < 0 || chosen < 0) return;
  record_.archTerms.setChoice(r, chosen + 1);
  // The list is rebuilt first because row labels come from the grid just changed, and
  // refreshRestriction then reads the row that is current in the rebuilt list.
  refreshList();
  refreshRestriction(false);
}

void SysTabEstPage::onRowSelected() {
  if (record_.methodChoice != sysdialog::kChoiceArch) return;
  refreshList();
  refreshRestriction(false);
}

void SysTabEstPage::onModelSelected() {
  const int32_t chosen = comboSelection(*this, systab::kModel);
  if (chosen < 0) return;
  SysArchTerms& grid = record_.archTerms;
  // True when exactly one of the old and new models is CCC. Going from VECH to BEKK gives false
  // and keeps the regressor types; going from VECH to CCC gives true and makes each regressor row
  // diagonal, while leaving CCC makes them rank matrices. It must be computed before grid.model is
  // overwritten.
  const bool crossesCcc = (chosen == archterm::kCcc) != (grid.model == archterm::kCcc);
  record_.archModel = chosen;
  grid.model = chosen;
  if (crossesCcc) {
    for (int32_t i = 0; i < grid.termCount(); ++i)
      if (grid.kinds[static_cast<size_t>(i)] == archterm::kExog)
        grid.setType(i, chosen == archterm::kCcc ? archterm::kDiag : archterm::kRankMatrix);
  }
  // Runs after the model is stored, so rows added by edits still pending are typed for the new
  // model.
  applyOrderEdits();
  refreshList();
  refreshRestriction(true);
}

// The bandwidth number can be edited just when the fixed option is checked and the method is
// time-series GMM. The check on the method matters because the radio button keeps its state while
// another method is chosen.
void SysTabEstPage::onBandwidthSelected() {
  const auto* fixed = itemOf<QAbstractButton>(*this, systab::kFixed);
  const bool on = fixed != nullptr && fixed->isChecked() && record_.methodChoice == sysdialog::kChoiceGmmTime;
  for (const int32_t id : {systab::kBandwidth, systab::kBandwidthLabel, systab::kBandwidthNote})
    enableItem(*this, id, on);
}

// Stores the method and rearranges the page for it. ARCH swaps in its own controls; for other
// methods the HAC block stays visible but is enabled for time-series GMM alone. Lagged instruments
// are offered for the two-stage, three-stage and GMM methods, provided the caller allowed them.
void SysTabEstPage::onMethodSelected() {
  const int32_t chosen = comboSelection(*this, systab::kMethod);
  if (chosen >= 0) record_.methodChoice = chosen;
  const int32_t m = record_.methodChoice;
  const bool arch = m == sysdialog::kChoiceArch;
  for (const int32_t id : kArchIds) showItem(*this, id, arch);
  for (const int32_t id : kHacIds) showItem(*this, id, !arch);
  showItem(*this, systab::kLaggedInstruments, !arch);
  showItem(*this, systab::kIdentityWeighting, !arch);
  if (arch) {
    refreshList();
    refreshRestriction(false);
  } else {
    const bool gmm = m == sysdialog::kChoiceGmmCross || m == sysdialog::kChoiceGmmTime;
    enableItem(*this, systab::kLaggedInstruments, laggedAllowed_ && (m == 3 || m == 4 || m == 5 || gmm));
    enableItem(*this, systab::kIdentityWeighting, gmm);
    for (const int32_t id : kHacIds) enableItem(*this, id, m == sysdialog::kChoiceGmmTime);
    // Must follow the loop above, which for time-series GMM has just enabled the bandwidth field
    // even if Andrews or Newey-West is selected.
    onBandwidthSelected();
  }
  // The record already holds the new method here, which the options page relies on when it
  // refreshes.
  if (onLayoutChange_) onLayoutChange_();
}

SysTabItrPage::SysTabItrPage(SysEstimationDialogData& record)
    : PropertyPage(systab::kItrTemplate), record_(record) {
  for (const int32_t id : {systab::kStartingCoefs, systab::kPresample})
    if (auto* c = itemOf<QComboBox>(*this, id))
      QObject::connect(c, &QComboBox::currentIndexChanged, this, [this] { storeSelections(); });
}

bool SysTabItrPage::exchangeData(bool save) {
  gui::TemplateControls& c = controls();
  EstimationControlOptions& o = record_.controlOptions;
  // Folds four flags into one radio index. If several are set, simultaneous wins over sequential,
  // and sequential over once; with none set the index is 0. A record with sequential set gives 2,
  // and saving index 2 sets that flag and clears the other three.
  int32_t iteration = record_.simultaneous != 0 ? 1
                      : record_.sequential != 0 ? 2
                      : record_.coefsOnce != 0  ? 3
                                                : 0;
  int32_t algorithm = o.bhhh != 0 ? 1 : 0;
  int32_t derivatives = o.derivativesSpeed != 0 ? 1 : 0;
  c.exchangeRadio(save, systab::kIterateCoefs, iteration);
  c.exchangeRadio(save, systab::kMarquardt, algorithm);
  c.exchangeRadio(save, systab::kAccuracy, derivatives);
  c.exchangeCheck(save, systab::kNumericOnly, o.numericDerivativesOnly);
  c.exchangeLimitedText(save, systab::kMaxIterations, o.maxIterationsText, kControlTextChars + 1);
  c.exchangeLimitedText(save, systab::kConvergence, o.convergenceText, kControlTextChars + 1);
  c.exchangeCheck(save, systab::kDisplaySettings, o.displaySettings);
  c.exchangeLimitedText(save, systab::kCoefName, record_.coefName, kSysCoefNameChars + 1);
  c.exchangeCheck(save, systab::kRobustSE, record_.robustSE);
  if (save) {
    record_.iterateCoefs = iteration == 0 ? 1 : 0;
    record_.simultaneous = iteration == 1 ? 1 : 0;
    record_.sequential = iteration == 2 ? 1 : 0;
    record_.coefsOnce = iteration == 3 ? 1 : 0;
    o.bhhh = algorithm == 1 ? 1 : 0;
    o.marquardt = 1 - o.bhhh;
    o.derivativesSpeed = derivatives == 1 ? 1 : 0;
    o.derivativesAccuracy = 1 - o.derivativesSpeed;
    storeSelections();
    // Has to come after the check box was read above, so that a tick left in the box cannot
    // survive together with Student's t errors.
    if (record_.tDistribution != 0) record_.robustSE = 0;
    return true;
  }
  fillCombo(*this, systab::kStartingCoefs, kStartNames, 2, record_.startingCoefs);
  std::string presample[10];
  const char* names[10];
  presample[0] = "Unconditional (parameter = 1)";
  // Index k stands for a backcast parameter of (10 - k) / 10: index 1 reads 0.9, index 3 reads 0.7
  // and index 9 reads 0.1. Index 0 is the unconditional case.
  for (int32_t k = 1; k <= 9; ++k) presample[k] = "Backcast parameter = 0." + std::to_string(10 - k);
  for (int32_t k = 0; k < 10; ++k) names[k] = presample[k].c_str();
  fillCombo(*this, systab::kPresample, names, 10, record_.presampleChoice);
  refreshForMethod();
  return true;
}

// The first page can trigger a refresh before these combos are filled. Their selection is then -1,
// and skipping negative values keeps the stored choices intact until loading.
void SysTabItrPage::storeSelections() {
  const int32_t start = comboSelection(*this, systab::kStartingCoefs);
  const int32_t presample = comboSelection(*this, systab::kPresample);
  if (start >= 0) record_.startingCoefs = start;
  if (presample >= 0) record_.presampleChoice = presample;
}

// Changing the error distribution on the first page does not invoke the layout callback, so this
// refresh is what updates the robust standard error box when the user switches pages.
void SysTabItrPage::showEvent(QShowEvent* event) {
  refreshForMethod();
  PropertyPage::showEvent(event);
}

// Adapts the options to the record's current method. Iteration applies to the weighted, seemingly
// unrelated, weighted two-stage, three-stage and GMM methods, except GMM with identity weighting.
// The algorithm choice applies to full information maximum likelihood and ARCH. Under Student's t
// the robust box is disabled, unticked and cleared in the record.
void SysTabItrPage::refreshForMethod() {
  const int32_t m = record_.methodChoice;
  const bool gmm = m == sysdialog::kChoiceGmmCross || m == sysdialog::kChoiceGmmTime;
  const bool iterates =
      (m == 1 || m == 2 || m == 4 || m == 5 || gmm) && !(gmm && record_.identityWeighting != 0);
  for (const int32_t id : kIterationIds) enableItem(*this, id, iterates);
  for (const int32_t id : kOptimisationIds) enableItem(*this, id, m == 6 || m == sysdialog::kChoiceArch);
  const bool arch = m == sysdialog::kChoiceArch;
  for (const int32_t id : kArchOptionIds) {
    showItem(*this, id, arch);
    if (const QWidget* w = item(id)) gui::showLabelsOf(*w, arch);
  }
  for (const int32_t id : kIterationIds) showItem(*this, id, !arch);
  storeSelections();
  const bool studentT = record_.tDistribution != 0;
  enableItem(*this, systab::kRobustSE, !studentT);
  if (studentT) {
    if (auto* box = itemOf<QAbstractButton>(*this, systab::kRobustSE)) box->setChecked(false);
    record_.robustSE = 0;
  }
  storeSelections();
}

std::unique_ptr<gui::TabSheet> makeSystemEstimationSheet(SysEstimationDialogData& record, QWidget* owner) {
  auto sheet = std::make_unique<gui::TabSheet>(systab::kCaption, owner);
  auto est = std::make_unique<SysTabEstPage>(record, true);
  auto itr = std::make_unique<SysTabItrPage>(record);
  // Taken before ownership moves to the sheet. Moving the unique_ptr does not relocate the page,
  // so the pointer held by the callback stays valid for as long as that page exists.
  SysTabItrPage* options = itr.get();
  est->setOnLayoutChange([options] { options->refreshForMethod(); });
  sheet->addPage(std::move(est));
  sheet->addPage(std::move(itr));
  // The sheet has OK and Cancel only.
  if (QWidget* apply = sheet->item(gui::kApplyButtonId)) apply->hide();
  return sheet;
}

namespace {

// Returns 1 when the sheet is closed with OK and 0 for any other answer. Handlers write to the
// record while the sheet is open, so a result of 0 does not mean the record is unchanged.
int32_t runSheet(System& /*system*/, SysEstimationDialogData& record, const ui::NativeWindow* owner) {
  return gui::runModalDialog(makeSystemEstimationSheet(record, gui::widgetOf(owner))) == ui::kAnswerOk ? 1
                                                                                                       : 0;
}

}  // namespace

// Makes runSheet the runner for this dialog; whatever the installer returns is deliberately
// dropped.
void installSystemEstimationSheet() { (void)installSystemEstimationSheetRunner(&runSheet); }

}  // namespace tamrix
