/*
 * Builds and runs the tabbed sheet in which an equation's specification, estimation method and
 * options are edited. The equation's method picks the pages, and their layouts come from a
 * template table built on one shared head. Pages move values between their controls and the shared
 * EstimationSheetRecords through exchangeData: false shows, true saves, and a text that does not
 * fit is refused while the sheet stays open. A tab switch saves the pages not shown, so that the
 * next page works from current text. Picking another method ends the sheet with
 * kSheetMethodChanged. Page destructors write to the records, which must therefore outlive the
 * sheet.
 */
#include "estimation/dialogs/ui/estimation_sheet.h"

#include <QAbstractButton>
#include <QLabel>
#include <cmath>
#include <QLineEdit>
#include <QTabWidget>
#include <QTimer>

#include "estimation/dialogs/estimation_dialog_text.h"
#include "estimation/equation/option_list_texts.h"
#include "estimation/glm/glm_family.h"
#include "estimation/glm/glm_link.h"
#include "runtime/text/text_helpers.h"
#include "estimation/dialogs/ui/estimation_options_pages.h"
#include "estimation/dialogs/ui/dpd_wizard.h"
#include "estimation/dialogs/ui/page_controls.h"
#include "estimation/dialogs/ui/panel_pages.h"
#include "estimation/equation/equation.h"
#include "estimation/glm/ui/glm_options_page.h"
#include "estimation/dialogs/panel_eq_tran.h"
#include "estimation/tscx/ui/tscx_options_page.h"
#include "estimation/ui/nsreg_pages.h"
#include "gui/dialogs/dialog_template.h"
#include "gui/dialogs/modal_run.h"
#include "runtime/thread_error.h"

namespace tamrix {
namespace {

using gui::ControlKind;
using gui::ControlTemplate;
using gui::DialogTemplate;
using gui::kGroupStart;
using gui::kHidden;

// Edits take more than a field holds, so that a text that does not fit
// reaches the block and is refused there instead of being cut unseen.
constexpr int32_t kEditCapacity = EstimationDialogText::kSpecificationSize;

// Every specification page starts with the method list and the
// specification and sample edits; the method's own controls follow.
constexpr const char* kListLabel = "Equation specification: dependent variable followed by list of regressors";
constexpr const char* kBinaryLabel = "Equation specification: dependent 0/1 variable followed by list of regressors";

// Puts the shared head before a method's own controls. The rectangles read x, y, width, height:
// the specification box runs from 22 to 22 + 64 = 86 and the sample edit starts at 152, so a
// method's own rows belong in the band between, roughly 90 to 150. Controls with id -1 cannot be
// told apart by id; a label that code shows, hides or enables needs an id of its own, as
// kCountParameterLabel has.
std::vector<ControlTemplate> headedBy(const char* label, std::initializer_list<ControlTemplate> own) {
  std::vector<ControlTemplate> controls = {
      {-1, ControlKind::Static, "&Method:", {7, 6, 40, 8}},
      {eqsheet::kMethod, ControlKind::ComboBox, "", {49, 4, 250, 12}},
      {-1, ControlKind::GroupBox, label, {7, 22, 292, 64}},
      {eqsheet::kSpecification, ControlKind::Edit, "", {13, 34, 280, 12}},
      {-1, ControlKind::Static, "&Sample:", {7, 154, 40, 8}},
      {eqsheet::kSample, ControlKind::Edit, "", {49, 152, 250, 12}},
  };
  controls.insert(controls.end(), own.begin(), own.end());
  return controls;
}

// A layout by name. The name must equal the one a page hands to its constructor, since that string
// is the link between page and layout.
struct SpecTemplate {
  const char* name;
  std::vector<ControlTemplate> controls;
};

const std::vector<SpecTemplate>& specTemplates() {
  // Some ARCH controls share one rectangle on purpose: the threshold and asymmetric orders, the
  // two variance edits, and the two fixed distribution parameters. The alternates start with
  // kHidden, and onModelChanged and onDistributionChanged decide which one shows. A new alternate
  // needs both the flag here and a line in those handlers, or two edits lie on top of each other.
  static const std::vector<SpecTemplate> templates = {
      {"EQ_SPEC_LS", headedBy(kListLabel, {})},
      {"EQ_SPEC_TSLS",
       headedBy(kListLabel, {{-1, ControlKind::Static, "&Instrument list:", {7, 92, 80, 8}},
                             {eqsheet::kInstruments, ControlKind::Edit, "", {13, 102, 280, 12}}})},
      {"EQ_SPEC_GMM",
       headedBy(kListLabel, {{-1, ControlKind::Static, "&Instrument list:", {7, 92, 80, 8}},
                             {eqsheet::kInstruments, ControlKind::Edit, "", {13, 102, 280, 12}}})},
      {"EQ_SPEC_LIML",
       headedBy(kListLabel,
                {{-1, ControlKind::Static, "&Instrument list:", {7, 92, 80, 8}},
                 {eqsheet::kInstruments, ControlKind::Edit, "", {13, 102, 280, 12}},
                 {-1, ControlKind::Static, "&K (leave blank for LIML):", {7, 120, 100, 8}},
                 {eqsheet::kKClass, ControlKind::Edit, "", {109, 118, 60, 12}},
                 {eqsheet::kKConstant, ControlKind::CheckBox, "Include a cons&tant", {179, 120, 100, 10}}})},
      {"EQ_SPEC_Binary",
       headedBy(kBinaryLabel,
                {{-1, ControlKind::GroupBox, "Binary estimation method", {7, 92, 292, 28}},
                 {eqsheet::kFirstChoice, ControlKind::RadioButton, "Lo&git", {13, 104, 60, 10}, kGroupStart},
                 {eqsheet::kSecondChoice, ControlKind::RadioButton, "&Probit", {83, 104, 60, 10}},
                 {eqsheet::kThirdChoice, ControlKind::RadioButton, "E&xtreme value", {153, 104, 80, 10}}})},
      {"EQ_SPEC_Ordered",
       headedBy(
           kListLabel,
           {{-1, ControlKind::GroupBox, "Error distribution", {7, 92, 292, 28}},
            {eqsheet::kFirstChoice, ControlKind::RadioButton, "Lo&gistic", {13, 104, 60, 10}, kGroupStart},
            {eqsheet::kSecondChoice, ControlKind::RadioButton, "&Normal", {83, 104, 60, 10}},
            {eqsheet::kThirdChoice, ControlKind::RadioButton, "E&xtreme value", {153, 104, 80, 10}}})},
      {"EQ_SPEC_Tobit",
       headedBy(
           kListLabel,
           {{-1, ControlKind::GroupBox, "Distribution", {7, 90, 100, 52}},
            {eqsheet::kSecondChoice, ControlKind::RadioButton, "&Normal", {13, 100, 80, 10}, kGroupStart},
            {eqsheet::kFirstChoice, ControlKind::RadioButton, "Lo&gistic", {13, 112, 80, 10}},
            {eqsheet::kThirdChoice, ControlKind::RadioButton, "E&xtreme", {13, 124, 80, 10}},
            {-1, ControlKind::GroupBox, "Dependent variable censoring points", {113, 90, 186, 60}},
            {-1, ControlKind::Static, "&Left:", {119, 102, 30, 8}},
            {eqsheet::kLeftPoint, ControlKind::Edit, "", {151, 100, 60, 12}},
            {-1, ControlKind::Static, "&Right:", {215, 102, 30, 8}},
            {eqsheet::kRightPoint, ControlKind::Edit, "", {245, 100, 48, 12}},
            {eqsheet::kActualValue,
             ControlKind::RadioButton,
             "Actual censoring &value",
             {119, 116, 170, 10},
             kGroupStart},
            {eqsheet::kIndicator,
             ControlKind::RadioButton,
             "Zero/one censoring indicator",
             {119, 128, 170, 10}},
            {eqsheet::kTruncated, ControlKind::CheckBox, "Truncated sample", {13, 138, 90, 10}}})},
      {"EQ_SPEC_Count",
       headedBy(kListLabel,
                {{-1, ControlKind::GroupBox, "Count estimation method", {7, 90, 292, 56}},
                 {eqsheet::kPoisson,
                  ControlKind::RadioButton,
                  "&Poisson (ML and QML)",
                  {13, 100, 130, 10},
                  kGroupStart},
                 {eqsheet::kNegBinomialMl,
                  ControlKind::RadioButton,
                  "Negative &Binomial (ML)",
                  {13, 112, 130, 10}},
                 {eqsheet::kExponential, ControlKind::RadioButton, "&Exponential (QML)", {13, 124, 130, 10}},
                 {eqsheet::kNormalNls, ControlKind::RadioButton, "&Normal/NLS (QML)", {153, 100, 130, 10}},
                 {eqsheet::kNegBinomialQml,
                  ControlKind::RadioButton,
                  "Negative Binomia&l (QML)",
                  {153, 112, 130, 10}},
                 {eqsheet::kCountParameterLabel,
                  ControlKind::Static,
                  "Fixed &variance parameter:",
                  {153, 126, 90, 8}},
                 {eqsheet::kCountParameter, ControlKind::Edit, "", {245, 124, 48, 12}}})},
      {"EQ_SPEC_ARCH",
       headedBy("Mean equation: dependent variable followed by regressors",
                {{-1, ControlKind::Static, "ARCH-M:", {7, 54, 40, 8}},
                 {eqsheet::kArchM, ControlKind::ComboBox, "", {49, 52, 70, 12}},
                 {-1, ControlKind::Static, "&Model:", {125, 54, 30, 8}},
                 {eqsheet::kArchModel, ControlKind::ComboBox, "", {157, 52, 136, 12}},
                 {eqsheet::kOrderLabel, ControlKind::Static, "Order:", {7, 92, 30, 8}},
                 {eqsheet::kArchOrderLabel, ControlKind::Static, "&ARCH:", {39, 92, 24, 8}},
                 {eqsheet::kArchOrder, ControlKind::Edit, "", {65, 90, 20, 12}},
                 {eqsheet::kGarchOrderLabel, ControlKind::Static, "&GARCH:", {89, 92, 28, 8}},
                 {eqsheet::kGarchOrder, ControlKind::Edit, "", {119, 90, 20, 12}},
                 {eqsheet::kThresholdLabel, ControlKind::Static, "&Threshold order:", {145, 92, 56, 8}},
                 {eqsheet::kThresholdOrder, ControlKind::Edit, "", {203, 90, 20, 12}},
                 {eqsheet::kAsymmetricLabel, ControlKind::Static, "Asymmetric order:", {145, 92, 56, 8}, kHidden},
                 {eqsheet::kAsymmetricOrder, ControlKind::Edit, "", {203, 90, 20, 12}, kHidden},
                 {eqsheet::kRestrictionLabel, ControlKind::Static, "&Restrictions:", {229, 80, 50, 8}},
                 {eqsheet::kRestriction, ControlKind::ComboBox, "", {229, 90, 70, 12}},
                 {eqsheet::kIncludeThreshold, ControlKind::CheckBox, "", {7, 106, 10, 10}},
                 {eqsheet::kIncludeThresholdLabel,
                  ControlKind::Static,
                  "Include threshold term",
                  {19, 107, 100, 8}},
                 {eqsheet::kFixPower, ControlKind::CheckBox, "Fix power at:", {125, 106, 60, 10}},
                 {eqsheet::kPower, ControlKind::Edit, "", {187, 104, 40, 12}},
                 {eqsheet::kVarianceLabel, ControlKind::Static, "&Variance regressors:", {7, 120, 80, 8}},
                 {eqsheet::kVariance, ControlKind::Edit, "", {89, 118, 210, 12}},
                 {eqsheet::kComponentVariance, ControlKind::Edit, "", {89, 118, 210, 12}, kHidden},
                 {-1, ControlKind::Static, "&Error distribution:", {7, 136, 70, 8}},
                 {eqsheet::kDistribution, ControlKind::ComboBox, "", {79, 134, 110, 12}},
                 {eqsheet::kParameterLabel, ControlKind::Static, "Parameter:", {195, 136, 40, 8}},
                 {eqsheet::kTDegrees, ControlKind::Edit, "", {237, 134, 40, 12}, kHidden},
                 {eqsheet::kGedParameter, ControlKind::Edit, "", {237, 134, 40, 12}, kHidden}})},
      {"EQ_SPEC_STEP", headedBy("Dependent variable followed by list of always included regressors",
                                {{-1, ControlKind::Static, "&List of search regressors:", {7, 92, 120, 8}},
                                 {eqsheet::kSearchList, ControlKind::Edit, "", {13, 102, 280, 12}}})},
      {"EQ_SPEC_GLM",
       headedBy(kListLabel, {{-1, ControlKind::Static, "&Family:", {7, 92, 40, 8}},
                             {eqsheet::kFamily, ControlKind::ComboBox, "", {49, 90, 110, 12}},
                             {eqsheet::kFamilyParameterLabel, ControlKind::Static, "", {165, 92, 60, 8}},
                             {eqsheet::kFamilyParameter, ControlKind::Edit, "", {227, 90, 66, 12}},
                             {-1, ControlKind::Static, "&Link:", {7, 110, 40, 8}},
                             {eqsheet::kLink, ControlKind::ComboBox, "", {49, 108, 110, 12}},
                             {eqsheet::kLinkParameterLabel, ControlKind::Static, "", {165, 110, 60, 8}},
                             {eqsheet::kLinkParameter, ControlKind::Edit, "", {227, 108, 66, 12}}})},
      {"EQ_SPEC_NSREG",
       headedBy("Equation specification: dependent variable followed by list of cointegrating regressors",
                {{-1, ControlKind::Static, "&Trend specification:", {13, 92, 80, 8}},
                 {nsregpage::kTrend, ControlKind::ComboBox, "", {95, 90, 110, 12}},
                 {-1, ControlKind::Static, "&Deterministic regressors (optional):", {13, 110, 140, 8}},
                 {nsregpage::kDeterministic, ControlKind::Edit, "", {13, 120, 280, 12}}})},
      {"EQ_SPEC_PANGMM",
       headedBy(kListLabel,
                {{eqsheet::kWizard, ControlKind::Button, "Dynamic &Panel Wizard...", {13, 92, 100, 14}}})},
      {"EQ_SPEC_QREG",
       headedBy(kListLabel, {{-1, ControlKind::Static, "&Quantile to estimate:", {7, 92, 80, 8}},
                             {eqsheet::kQuantile, ControlKind::Edit, "", {89, 90, 60, 12}}})},
  };
  return templates;
}

// Registers the layouts on the first call; later calls find both statics initialized and do
// nothing, so a page constructor may call this freely. The records are static too, so the
// registered templates live for the rest of the program.
void registerTemplates() {
  static const std::vector<DialogTemplate> records = [] {
    std::vector<DialogTemplate> made;
    for (const SpecTemplate& t : specTemplates())
      made.push_back({t.name, "Specification", {305, 170}, "MS Shell Dlg", 8, t.controls});
    return made;
  }();
  static const bool registered = [] {
    for (const DialogTemplate& t : records) gui::registerDialogTemplate(t);
    return true;
  }();
  (void)registered;
}

// Shows a refusal (a text too long for its field) while the sheet stays
// open with what was typed.
bool refused() {
  // The result is what exchangeData returns after a setter fails. False depends on the setter
  // having raised a thread error; with none pending there is nothing to show and the exchange
  // counts as accepted. A new setter used with this helper must therefore set an error when it
  // refuses.
  if (!threadErrorPending()) return true;
  showThreadError();
  return false;
}

// Exchanges a radio group as one flag per button, matched by position: the first id uses flags[0],
// the fifth flags[4]. The array must have at least as many elements as there are ids, and the
// order of the ids is the meaning of the flags, so reordering a list changes which choice is
// stored.
void exchangeRadios(gui::TemplateControls& c, bool save, std::initializer_list<int32_t> ids, int32_t* flags) {
  int32_t i = 0;
  for (const int32_t id : ids) c.exchangeCheck(save, id, flags[i++]);
}

}  // namespace

// The comma expression registers the templates before the base constructor runs, because
// PropertyPage is constructed from the template name. Registration in the constructor body would
// come too late.
EqSpecPage::EqSpecPage(std::string_view templateName, EstimationSheetRecords& records)
    : PropertyPage((registerTemplates(), templateName)), records_(records) {
  // The rows differ between panel and other pages, so a row number has meaning only together with
  // rows_. The code in the row is what identifies a method, and selected_ is the row of the
  // equation's present method.
  rows_ = estimationMethodRows(isPanelPage());
  selected_ = estimationMethodRow(rows_, records_.equation.method());
  std::vector<const char*> texts;
  for (const EstimationMethodRow& row : rows_) texts.push_back(row.text);
  sheetcontrols::fill(*this, eqsheet::kMethod, texts, static_cast<int32_t>(texts.size()), selected_);
  // Connected after the list is filled, so that setting the initial selection does not count as a
  // choice by the user and end the sheet while it is being built.
  sheetcontrols::onSelection(*this, eqsheet::kMethod, [this] { onMethodSelected(); });
}

// There is nothing to exchange at this level: the method list is acted on at once by
// onMethodSelected. Pages with texts override this.
bool EqSpecPage::exchangeData(bool) { return true; }

// Switches the equation to the chosen method, saves the page under it and ends the sheet, or puts
// everything back if the save is refused. Choosing the row already selected does nothing.
void EqSpecPage::onMethodSelected() {
  const int32_t chosen = sheetcontrols::selectionOf(*this, eqsheet::kMethod);
  if (chosen == selected_ || chosen >= static_cast<int32_t>(rows_.size())) return;
  const int32_t before = records_.equation.method();
  // The method changes before the page is saved, and that order matters.
  // StepVarsDlgPage::exchangeData recognizes that the user is leaving stepwise by the equation no
  // longer having that main method, and then restores the equation's own specification. Saving
  // first would miss that case.
  changeEstimationMethod(records_, rows_[static_cast<size_t>(chosen)].code);
  // What was typed is kept, so that the sheet of the new method opens on
  // it; a text that does not fit keeps this sheet and its method.
  if (!exchangeData(true)) {
    // Undoes the change made above, so that the equation agrees again with the sheet that stays
    // open.
    changeEstimationMethod(records_, before);
    if (QComboBox* combo = gui::comboOf(*this, eqsheet::kMethod)) {
      // The list goes back to the old row with its signals blocked, since this correction is not a
      // new choice by the user.
      const QSignalBlocker quiet(combo);
      combo->setCurrentIndex(selected_);
    }
    return;
  }
  selected_ = chosen;
  // The distinct result tells whoever ran the sheet that it closed for a change of method and not
  // for a normal finish. A page outside a modal window has nothing to end.
  if (auto* sheet = dynamic_cast<gui::ModalWindow*>(window())) sheet->endDialog(kSheetMethodChanged);
}

// Loads the texts into the records before the body of a derived constructor runs. LsEstDialog and
// GmmEstDialog rely on this when they copy records_.text.specification() into their transfers.
LSEstDialog::LSEstDialog(std::string_view templateName, EstimationSheetRecords& records)
    : EqSpecPage(templateName, records) {
  loadSpecificationTexts(records_);
  // The sheet opens for typing the specification: once it is up, the
  // caret waits in the specification box.
  QTimer::singleShot(0, this, [this] {
    // The timer has the page as its context, so it is dropped if the page dies before the event
    // loop runs it. The visibility check keeps the focus from being pulled to a page that is not
    // the one showing.
    if (QWidget* edit = item(eqsheet::kSpecification); edit != nullptr && edit->isVisible()) edit->setFocus();
  });
}

// Runs after the destructors of derived pages, so their fields are stored first and the
// specification texts last. This happens however the sheet was closed.
LSEstDialog::~LSEstDialog() { storeSpecificationTexts(records_); }

// The texts pass through local copies, so a load cannot alter the block and a save goes through
// the setters, which check the length. Derived pages call this first and stop when it returns
// false; what they do afterwards may rely on records_.text holding the accepted specification.
bool LSEstDialog::exchangeData(bool save) {
  gui::TemplateControls& c = controls();
  EstimationDialogText& text = records_.text;
  std::string specification = text.specification();
  std::string sample = text.sample();
  c.exchangeLimitedText(save, eqsheet::kSpecification, specification, kEditCapacity);
  c.exchangeLimitedText(save, eqsheet::kSample, sample, kEditCapacity);
  if (!save) return true;
  if (!text.setSpecification(specification) || !text.setSample(sample)) return refused();
  return true;
}

LSEstDialogWithWizard::LSEstDialogWithWizard(EstimationSheetRecords& records) : LSEstDialog("EQ_SPEC_PANGMM", records) {}

void LSEstDialogWithWizard::onCommand(int32_t id) {
  if (id == eqsheet::kWizard) (void)runWizard();
}

// Saves this page, runs the wizard on the panel record and the texts, and shows the outcome. It
// needs records_.panel to be set, which holds because makeEstimationSheet creates this page in its
// panel branch alone.
int32_t LSEstDialogWithWizard::runWizard() {
  // The wizard starts from what was typed.
  if (!exchangeData(true)) return DpdWizardState::kCancelled;
  const int32_t result = runDynamicPanelWizard(*records_.panel, records_.text, window());
  // A cancelled wizard or a pending error leaves the pages as they are.
  if (result != DpdWizardState::kFinished || threadErrorPending()) return result;
  if (gui::TabSheet* owner = sheet()) {
    // The wizard edits the records behind the controls, so the whole sheet is read again, not just
    // this page. Otherwise the next save would copy the old control contents over the wizard's
    // results.
    for (int32_t i = 0; i < owner->pageCount(); ++i) (void)owner->page(i)->exchangeData(false);
  } else {
    (void)exchangeData(false);
  }
  return result;
}

// The transfer carries its own copy of the specification. It is set here for the opening text and
// again after each accepted save, so the copy follows the block and not the unsaved contents of
// the edit.
LsEstDialog::LsEstDialog(std::string_view templateName, EstimationSheetRecords& records, LsTransfer& transfer)
    : LSEstDialog(templateName, records), transfer_(transfer) {
  transfer_.specification = records_.text.specification();
}

bool LsEstDialog::exchangeData(bool save) {
  if (!LSEstDialog::exchangeData(save)) return false;
  if (save) transfer_.specification = records_.text.specification();
  return true;
}

TslsEstDialog::TslsEstDialog(std::string_view templateName, EstimationSheetRecords& records, LsTransfer& transfer)
    : LsEstDialog(templateName, records, transfer) {}

// Stores the instrument list last accepted by exchangeData, since records_.instruments changes
// only after the length check there.
TslsEstDialog::~TslsEstDialog() { storeInstrumentText(records_); }

bool TslsEstDialog::exchangeData(bool save) {
  if (!LsEstDialog::exchangeData(save)) return false;
  // Works on a copy, so a list that is refused leaves the previous one in the records. The edit
  // takes more than the limit on purpose, which lets the check below see the full length.
  std::string instruments = records_.instruments;
  controls().exchangeLimitedText(save, eqsheet::kInstruments, instruments, kEditCapacity);
  if (!save) return true;
  // The instrument list is held to the size of the block's method area.
  if (instruments.size() >= static_cast<size_t>(EstimationDialogText::kInstrumentSize)) {
    threadErrorSet(kDialogTextTooLongError);
    return refused();
  }
  records_.instruments = instruments;
  return true;
}

// The base class works on the two-stage least squares transfer, while the GMM options page reads
// records_.gmm. The specification is therefore kept in both, here and after each save; updating
// one alone would leave the options page with an old text.
GmmEstDialog::GmmEstDialog(EstimationSheetRecords& records) : TslsEstDialog("EQ_SPEC_GMM", records, records.tsls) {
  records_.gmm.specification = records_.text.specification();
}

bool GmmEstDialog::exchangeData(bool save) {
  if (!TslsEstDialog::exchangeData(save)) return false;
  if (save) records_.gmm.specification = records_.text.specification();
  return true;
}

// The record holds the negative, noConstantInstrument, and the check box the positive. A record
// value of 0 gives constant_ = 1 and a ticked box; unticking it and saving gives constant_ = 0 and
// sets noConstantInstrument to true.
LimlEstDialog::LimlEstDialog(EstimationSheetRecords& records)
    : TslsEstDialog("EQ_SPEC_LIML", records, records.liml) {
  constant_ = records_.liml.noConstantInstrument ? 0 : 1;
}

bool LimlEstDialog::exchangeData(bool save) {
  if (!TslsEstDialog::exchangeData(save)) return false;
  gui::TemplateControls& c = controls();
  // The K text goes straight into the record as text, without conversion to a number here. A blank
  // is a valid entry, as the label on the page says.
  c.exchangeLimitedText(save, eqsheet::kKClass, records_.liml.kClassText, 32);
  c.exchangeCheck(save, eqsheet::kKConstant, constant_);
  if (save) records_.liml.noConstantInstrument = constant_ == 0;
  return true;
}

// Serves the binary, ordered and censored methods, which differ by template. Only the censored one
// has the censoring points, their meaning and the truncation box, and censored_ guards every
// access to them.
BinaryEstDialog::BinaryEstDialog(std::string_view templateName, EstimationSheetRecords& records)
    : LSEstDialog(templateName, records) {
  censored_ = records_.equation.mainMethod() == method::kCensored;
  fields_ = choiceFieldsFor(records_.equation, records_.methodState);
  // A text that does not fit stays in the page; the block keeps its field
  // clear and a save refuses it.
  if (!putChoiceFields(records_.text, fields_, censored_)) threadErrorClear();
}

// Stores the last accepted choices. An edit that was refused, or not saved, is not in fields_ and
// so does not reach the equation from here.
BinaryEstDialog::~BinaryEstDialog() { storeChoiceFields(fields_, records_.equation, records_.methodState); }

bool BinaryEstDialog::exchangeData(bool save) {
  if (!LSEstDialog::exchangeData(save)) return false;
  gui::TemplateControls& c = controls();
  // Edits are collected in a copy and moved to fields_ after the block has accepted them. On a
  // refusal fields_ keeps the earlier values, which are the ones the destructor stores.
  ChoiceFields typed = fields_;
  // The flags follow the ids and not the positions on the page. The censored template lists Normal
  // first but gives it kSecondChoice, so Normal is distribution[1] there, just as it is in the
  // ordered template and as Probit is in the binary one.
  exchangeRadios(c, save, {eqsheet::kFirstChoice, eqsheet::kSecondChoice, eqsheet::kThirdChoice},
                 typed.distribution.data());
  if (censored_) {
    c.exchangeCheck(save, eqsheet::kActualValue, typed.actualValue);
    c.exchangeCheck(save, eqsheet::kIndicator, typed.indicator);
    c.exchangeCheck(save, eqsheet::kTruncated, typed.truncated);
    c.exchangeLimitedText(save, eqsheet::kLeftPoint, typed.left, kEditCapacity);
    c.exchangeLimitedText(save, eqsheet::kRightPoint, typed.right, kEditCapacity);
  }
  if (!save) return true;
  if (!putChoiceFields(records_.text, typed, censored_)) return refused();
  fields_ = typed;
  return true;
}

TobitEstDialog::TobitEstDialog(EstimationSheetRecords& records) : BinaryEstDialog("EQ_SPEC_Tobit", records) {}

CountEstDialog::CountEstDialog(EstimationSheetRecords& records) : LSEstDialog("EQ_SPEC_Count", records) {
  fields_ = countFieldsFor(records_.equation, records_.methodState);
  if (!putCountFields(records_.text, fields_)) threadErrorClear();
  // The toggled signal comes from the button that is switched off as well as from the one switched
  // on, so one click can run the handler twice. That does no harm, because the handler reads the
  // whole group again.
  for (const int32_t id : {eqsheet::kPoisson, eqsheet::kNegBinomialMl, eqsheet::kExponential,
                           eqsheet::kNormalNls, eqsheet::kNegBinomialQml})
    if (auto* radio = qobject_cast<QAbstractButton*>(item(id)))
      QObject::connect(radio, &QAbstractButton::toggled, this, [this] { onEstimatorClicked(); });
  // The estimator takes the fixed parameter only for the two QML methods.
  sheetcontrols::enableItems(*this, {eqsheet::kCountParameter, eqsheet::kCountParameterLabel},
                             countUsesParameter(fields_));
}

CountEstDialog::~CountEstDialog() { storeCountFields(fields_, records_.equation, records_.methodState); }

// Enables the parameter edit for the estimator now showing. It reads the radios into a scratch
// copy, so clicking about leaves fields_ alone until the page is saved.
void CountEstDialog::onEstimatorClicked() {
  CountFields shown = fields_;
  exchangeRadios(controls(), true,
                 {eqsheet::kPoisson, eqsheet::kNegBinomialMl, eqsheet::kExponential, eqsheet::kNormalNls,
                  eqsheet::kNegBinomialQml},
                 shown.estimator.data());
  sheetcontrols::enableItems(*this, {eqsheet::kCountParameter, eqsheet::kCountParameterLabel},
                             countUsesParameter(shown));
}

// The parameter text is saved even when its edit is disabled, so a value typed for one estimator
// is still there after switching to another and back.
bool CountEstDialog::exchangeData(bool save) {
  if (!LSEstDialog::exchangeData(save)) return false;
  CountFields typed = fields_;
  gui::TemplateControls& c = controls();
  exchangeRadios(c, save,
                 {eqsheet::kPoisson, eqsheet::kNegBinomialMl, eqsheet::kExponential, eqsheet::kNormalNls,
                  eqsheet::kNegBinomialQml},
                 typed.estimator.data());
  c.exchangeLimitedText(save, eqsheet::kCountParameter, typed.parameter, kEditCapacity);
  if (!save) return true;
  if (!putCountFields(records_.text, typed)) return refused();
  fields_ = typed;
  return true;
}

namespace {

// The positions in these lists are the values kept in ArchFields, and the handlers below test them
// as numbers: models 1 and 2 take asymmetric orders, distributions 3 and 4 take a fixed parameter,
// restrictions 1 and 2 adjust the fields. Reordering an entry changes the meaning of stored
// values, and adding one means changing the counts passed to fill.
constexpr const char* kArchModels[] = {"GARCH/TARCH", "EGARCH", "PARCH", "Component ARCH(1,1)"};
constexpr const char* kArchMs[] = {"None", "Std. Dev.", "Variance", "Log(Var)"};
constexpr const char* kDistributions[] = {"Normal (Gaussian)", "Student's t", "Generalized Error (GED)",
                                          "Student's t with fixed df. ", "GED with fixed parameter"};
constexpr const char* kRestrictions[] = {"None", "IGARCH", "Variance Target"};
// The position of "Component ARCH(1,1)" in kArchModels; the two must stay in step.
constexpr int32_t kComponentModel = 3;

// Gives null when the control is absent or is not a line edit, so callers test the result before
// using it.
QLineEdit* editOf(const gui::PropertyPage& page, int32_t control) {
  return qobject_cast<QLineEdit*>(page.item(control));
}

// A missing control counts as not checked.
bool isChecked(const gui::PropertyPage& page, int32_t control) {
  const auto* box = qobject_cast<const QAbstractButton*>(page.item(control));
  return box != nullptr && box->isChecked();
}

}  // namespace

ArchEstDialog::ArchEstDialog(EstimationSheetRecords& records) : LSEstDialog("EQ_SPEC_ARCH", records) {
  // The method area is cleared before the ARCH fields are put into it, so that nothing left there
  // by another method remains beside them. After putArchFields it would erase the fields just
  // written.
  records_.text.clearMethodArea(archarea::kOrderOffsets[0], archarea::kClearedBytes);
  fields_ = archFieldsFor(records_.equation, records_.methodState);
  if (!putArchFields(records_.text, fields_)) threadErrorClear();
  sheetcontrols::fill(*this, eqsheet::kArchModel, kArchModels, 4, fields_.model);
  sheetcontrols::fill(*this, eqsheet::kArchM, kArchMs, 4, fields_.archM);
  sheetcontrols::fill(*this, eqsheet::kDistribution, kDistributions, 5, fields_.distribution);
  sheetcontrols::fill(*this, eqsheet::kRestriction, kRestrictions, 3, fields_.restriction);
  sheetcontrols::onSelection(*this, eqsheet::kArchModel, [this] { onModelChanged(); });
  sheetcontrols::onSelection(*this, eqsheet::kRestriction, [this] { onRestrictionChanged(); });
  sheetcontrols::onSelection(*this, eqsheet::kDistribution, [this] { onDistributionChanged(); });
  if (auto* box = qobject_cast<QAbstractButton*>(item(eqsheet::kFixPower)))
    QObject::connect(box, &QAbstractButton::toggled, this, [this] { onPowerChecked(); });
  // Zero makes the first exchange put the variance regressors into the plain edit, whatever the
  // model is. If the model is 3, onModelChanged then sees a change from 0 to 3, copies the text
  // into the component edit and sets remembered_ to 3. Starting at 3 would skip the plain edit,
  // and that copy.
  remembered_ = 0;
  ArchFields shown = fields_;
  exchangeFields(false, shown);
  onModelChanged();
  onDistributionChanged();
}

ArchEstDialog::~ArchEstDialog() { storeArchFields(fields_, records_.equation, records_.methodState); }

// Fits the controls to the model: 0 shows the threshold order, 1 and 2 the asymmetric order, and 3
// replaces the orders by the threshold check box and its own variance edit. The restriction list
// shows for models 0 and 1 but can be changed for 0 only.
void ArchEstDialog::onModelChanged() {
  const int32_t model = sheetcontrols::selectionOf(*this, eqsheet::kArchModel);
  const bool e = model == 1 || model == 2;
  const bool c = model == kComponentModel;
  sheetcontrols::showItems(*this,
                           {eqsheet::kArchOrder, eqsheet::kGarchOrder, eqsheet::kArchOrderLabel,
                            eqsheet::kGarchOrderLabel, eqsheet::kOrderLabel},
                           !c);
  sheetcontrols::showItems(*this, {eqsheet::kThresholdLabel, eqsheet::kThresholdOrder}, model == 0);
  sheetcontrols::showItems(*this, {eqsheet::kAsymmetricLabel, eqsheet::kAsymmetricOrder}, e);
  sheetcontrols::showItems(
      *this, {eqsheet::kIncludeThreshold, eqsheet::kIncludeThresholdLabel, eqsheet::kComponentVariance}, c);
  sheetcontrols::showItems(*this, {eqsheet::kVarianceLabel, eqsheet::kVariance}, !c);
  sheetcontrols::enableItems(*this, {eqsheet::kRestriction, eqsheet::kRestrictionLabel}, model == 0);
  sheetcontrols::showItems(*this, {eqsheet::kRestriction, eqsheet::kRestrictionLabel},
                           model == 0 || model == 1);
  // EGARCH shows the restriction list disabled, so it is set to "None" and not left on a choice
  // the user could no longer undo. The signal is blocked because onRestrictionChanged is called at
  // the end of this method anyway.
  if (model == 1) {
    if (QComboBox* combo = gui::comboOf(*this, eqsheet::kRestriction)) {
      const QSignalBlocker quiet(combo);
      combo->setCurrentIndex(0);
    }
  }
  // The variance regressors follow the model into its edit.
  QLineEdit* plain = editOf(*this, eqsheet::kVariance);
  QLineEdit* component = editOf(*this, eqsheet::kComponentVariance);
  if (plain != nullptr && component != nullptr) {
    // The text moves only when the model crosses between component and the rest. Going from 0 to 1
    // copies nothing, since both use the plain edit; going from 0 to 3 copies plain to component,
    // and back again on return.
    if (c && remembered_ != kComponentModel) component->setText(plain->text());
    if (!c && remembered_ == kComponentModel) plain->setText(component->text());
  }
  // This must come after the copying, which needs the old model, and before onRestrictionChanged,
  // whose exchangeFields picks the variance edit by remembered_. Left at the old model there, the
  // exchange would work on the hidden edit.
  remembered_ = model;
  onPowerChecked();
  onRestrictionChanged();
}

// The power belongs to model 2, PARCH. Its edit takes input only while the box is ticked, which is
// why this runs both on a toggle of the box and on a change of model.
void ArchEstDialog::onPowerChecked() {
  const bool parch = sheetcontrols::selectionOf(*this, eqsheet::kArchModel) == 2;
  sheetcontrols::showItems(*this, {eqsheet::kPower, eqsheet::kFixPower}, parch);
  sheetcontrols::enableItems(*this, {eqsheet::kFixPower}, parch);
  sheetcontrols::enableItems(*this, {eqsheet::kPower}, parch && isChecked(*this, eqsheet::kFixPower));
}

// Restrictions 1 and 2 dictate some of the other fields. The controls are read into a copy,
// adjusted by applyArchRestriction and written back, so the user's other unsaved entries survive
// and fields_ changes only on a save. Going back to "None" frees the threshold order but does not
// bring back earlier entries.
void ArchEstDialog::onRestrictionChanged() {
  const int32_t restriction = sheetcontrols::selectionOf(*this, eqsheet::kRestriction);
  if (restriction == 1 || restriction == 2) {
    ArchFields shown = fields_;
    exchangeFields(true, shown);
    shown.restriction = restriction;
    applyArchRestriction(shown);
    exchangeFields(false, shown);
  }
  sheetcontrols::enableItems(*this, {eqsheet::kThresholdLabel, eqsheet::kThresholdOrder}, restriction == 0);
}

void ArchEstDialog::onDistributionChanged() {
  const int32_t distribution = sheetcontrols::selectionOf(*this, eqsheet::kDistribution);
  // The options page offers the robust covariance with normal errors only.
  records_.methodState.nonNormal = distribution > 0 ? 1 : 0;
  sheetcontrols::showItems(*this, {eqsheet::kTDegrees}, distribution == 3);
  sheetcontrols::enableItems(*this, {eqsheet::kTDegrees}, distribution == 3);
  sheetcontrols::showItems(*this, {eqsheet::kGedParameter}, distribution == 4);
  sheetcontrols::enableItems(*this, {eqsheet::kGedParameter}, distribution == 4);
  sheetcontrols::showItems(*this, {eqsheet::kParameterLabel}, distribution == 3 || distribution == 4);
}

// Moves the edits and check boxes between page and fields in either direction. The four lists are
// read on a save but not set on a load; they get their selection once, in the constructor. Code
// that changes fields.model or the like must set the list itself.
void ArchEstDialog::exchangeFields(bool save, ArchFields& fields) {
  gui::TemplateControls& c = controls();
  const int32_t ids[4] = {eqsheet::kArchOrder, eqsheet::kGarchOrder, eqsheet::kThresholdOrder,
                          eqsheet::kAsymmetricOrder};
  for (size_t i = 0; i < 4; ++i) c.exchangeLimitedText(save, ids[i], fields.orders[i], kEditCapacity);
  c.exchangeCheck(save, eqsheet::kFixPower, fields.fixPower);
  c.exchangeCheck(save, eqsheet::kIncludeThreshold, fields.includeThreshold);
  c.exchangeLimitedText(save, eqsheet::kPower, fields.power, kEditCapacity);
  c.exchangeLimitedText(save, eqsheet::kTDegrees, fields.tDegrees, kEditCapacity);
  c.exchangeLimitedText(save, eqsheet::kGedParameter, fields.gedParameter, kEditCapacity);
  // One variance text serves both edits. The edit in use is told by remembered_, not by
  // fields.model, which on a save is not filled in until further down.
  c.exchangeLimitedText(save,
                        remembered_ == kComponentModel ? eqsheet::kComponentVariance : eqsheet::kVariance,
                        fields.variance, kEditCapacity);
  if (save) {
    fields.model = sheetcontrols::selectionOf(*this, eqsheet::kArchModel);
    fields.archM = sheetcontrols::selectionOf(*this, eqsheet::kArchM);
    fields.distribution = sheetcontrols::selectionOf(*this, eqsheet::kDistribution);
    fields.restriction = sheetcontrols::selectionOf(*this, eqsheet::kRestriction);
  }
}

// The load path writes to a copy of fields_ as well, so showing the page cannot change what is
// stored. As on the other pages, fields_ takes the new values after the block has accepted them.
bool ArchEstDialog::exchangeData(bool save) {
  if (!LSEstDialog::exchangeData(save)) return false;
  ArchFields typed = fields_;
  exchangeFields(save, typed);
  if (!save) return true;
  if (!putArchFields(records_.text, typed)) return refused();
  fields_ = typed;
  return true;
}

StepVarsDlgPage::StepVarsDlgPage(EstimationSheetRecords& records) : LSEstDialog("EQ_SPEC_STEP", records) {
  StepwiseOptions& options = records_.stepwise;
  // The options are read from the working list first, because the comparison below needs
  // specificationCopy.
  options.readOptions(&records_.working);
  const Equation& equation = records_.equation;
  // The always-included part of the stepwise text while the equation's
  // specification is still the one the stepwise text gave; what the user
  // typed since otherwise.
  std::string shown = equation.specification();
  // The comparison ignores case, so a difference in letter case alone does not count as an edit.
  // The list is tested for null before it is split.
  if (equation.stepwiseList() && asciiUpperCopy(shown) == asciiUpperCopy(options.specificationCopy)) {
    std::string always, searched;
    splitStepwiseSpecification(*equation.stepwiseList(), always, searched);
    shown = always;
  }
  (void)records_.text.setSpecification(optiontexts::nameCased(shown, EstimationDialogText::kSpecificationSize - 1));
}

bool StepVarsDlgPage::exchangeData(bool save) {
  if (!LSEstDialog::exchangeData(save)) return false;
  StepwiseOptions& options = records_.stepwise;
  controls().exchangeLimitedText(save, eqsheet::kSearchList, options.searched, kEditCapacity);
  if (!save) return true;
  // Here the limit is inclusive: a list of exactly kListLimit characters is accepted.
  if (options.searched.size() > StepwiseOptions::kListLimit) {
    threadErrorSet(kDialogTextTooLongError);
    return refused();
  }
  // Taken before the block may get the equation's own specification below. Read afterwards, it
  // would hold the regressors the search chose in place of the user's always-included list.
  options.alwaysIncluded = records_.text.specification();
  const Equation& equation = records_.equation;
  // Leaving stepwise: an untouched list gives back the equation's own
  // specification (the regressors the search chose).
  if (equation.mainMethod() != method::kStepls && !equation.specification().empty() &&
      asciiUpperCopy(options.alwaysIncluded) == asciiUpperCopy(options.loadedAlwaysIncluded))
    (void)records_.text.setSpecification(equation.specification().substr(0, EstimationDialogText::kSpecificationSize - 1));
  (void)options.writeOptions(&records_.working, 0);
  return true;
}

namespace {

// Codes from 0 to kLinkCount - 1 are named by the table; for others a temporary pair is asked for
// its link. A code without a link shows as "?", and its thread error is cleared so that it does
// not turn up later in an unrelated check.
std::string linkName(int32_t code) {
  if (code >= 0 && code < GlmOptions::kLinkCount) return GlmOptions::kLinkNames[code];
  GlmFamilyLink pair;
  pair.setLink(code);
  if (pair.link() == nullptr) {
    threadErrorClear();
    return "?";
  }
  return pair.link()->displayName();
}

// NaN stands for "no default" and leaves the edit blank instead of showing a number.
std::string parameterText(double value) { return std::isnan(value) ? std::string() : glmNumberText(value); }

}  // namespace

// Parses the options before the family list is filled, since the list opens on glm.family.
GlmEstDialog::GlmEstDialog(EstimationSheetRecords& records) : LSEstDialog("EQ_SPEC_GLM", records) {
  GlmOptions& glm = records_.glm;
  glm.parseOptions(records_.working);
  sheetcontrols::fill(*this, eqsheet::kFamily, GlmOptions::kFamilyNames, GlmOptions::kFamilyCount,
                      glm.family);
  sheetcontrols::onSelection(*this, eqsheet::kFamily, [this] { onFamilyChanged(); });
  sheetcontrols::onSelection(*this, eqsheet::kLink, [this] { onLinkChanged(); });
  // Set before the first onFamilyChanged so that this call finds no change of family. Otherwise it
  // would replace the link and parameters just parsed with the family's defaults.
  shownFamily_ = glm.family;
  onFamilyChanged();
}

// Applies the chosen family to the record, then rebuilds the link list and ends in onLinkChanged,
// because the links on offer depend on the family.
void GlmEstDialog::onFamilyChanged() {
  GlmOptions& glm = records_.glm;
  glm.family = sheetcontrols::selectionOf(*this, eqsheet::kFamily);
  glm.pair.setFamily(glm.family);
  const glm_family* family = glm.pair.family();
  if (family == nullptr) {
    threadErrorClear();
    return;
  }
  sheetcontrols::showItems(*this, {eqsheet::kFamilyParameter, eqsheet::kFamilyParameterLabel},
                           family->hasParameter());
  if (auto* label = qobject_cast<QLabel*>(item(eqsheet::kFamilyParameterLabel)))
    label->setText(ui::qt::toQString(family->parameterName() + ":"));
  // Defaults replace the user's entries on a real change of family only. Both the record and the
  // edits are set: the edits alone would leave the record behind until a save, and the record
  // alone would be overwritten by the old edits at that save.
  if (glm.family != shownFamily_) {
    glm.link = family->defaultLink();
    glm.familyParameterText = parameterText(family->defaultParameter());
    glm.linkParameterText = parameterText(family->defaultLinkParameter());
    shownFamily_ = glm.family;
    if (QLineEdit* edit = qobject_cast<QLineEdit*>(item(eqsheet::kFamilyParameter)))
      edit->setText(ui::qt::toQString(glm.familyParameterText));
    if (QLineEdit* edit = qobject_cast<QLineEdit*>(item(eqsheet::kLinkParameter)))
      edit->setText(ui::qt::toQString(glm.linkParameterText));
  }
  std::vector<std::string> names;
  for (const int32_t code : family->linkCodes()) names.push_back(linkName(code));
  // The pointers are taken in a second pass, when names has stopped growing, because growth could
  // move the strings and leave earlier pointers dangling. For the same reason names has to outlive
  // the fill call.
  std::vector<const char*> texts;
  for (const std::string& n : names) texts.push_back(n.c_str());
  sheetcontrols::fill(*this, eqsheet::kLink, texts, static_cast<int32_t>(texts.size()),
                      glm.linkChoiceIndex());
  onLinkChanged();
}

// Turns the selected row into a link code and fits the parameter controls to it. The row counts
// within the family's own links, so the same row can mean different codes under different
// families; glm.link holds the code.
void GlmEstDialog::onLinkChanged() {
  GlmOptions& glm = records_.glm;
  const glm_family* family = glm.pair.family();
  if (family == nullptr) return;
  const std::vector<int32_t>& links = family->linkCodes();
  const int32_t row = sheetcontrols::selectionOf(*this, eqsheet::kLink);
  if (row < static_cast<int32_t>(links.size())) glm.link = links[static_cast<size_t>(row)];
  glm.pair.setLink(glm.link);
  const glm_link* link = glm.pair.link();
  if (link == nullptr) {
    threadErrorClear();
    return;
  }
  constexpr int32_t kNegativeBinomial = 4, kNegativeBinomialLink = 12;
  // Both codes have to match. Family 4 with another link that takes a parameter still shows the
  // link's edit; family 4 with link 12 hides it, because the parameter comes from the family.
  const bool own = glm.family == kNegativeBinomial && glm.link == kNegativeBinomialLink;
  sheetcontrols::showItems(*this, {eqsheet::kLinkParameter, eqsheet::kLinkParameterLabel},
                           link->hasParameter() != 0 && !own);
  if (auto* label = qobject_cast<QLabel*>(item(eqsheet::kLinkParameterLabel)))
    label->setText(ui::qt::toQString(link->parameterName() + ":"));
  // The negative binomial's own link takes the family parameter.
  if (own && link->hasParameter() != 0) glm.linkParameterText = glm.familyParameterText;
}

bool GlmEstDialog::exchangeData(bool save) {
  if (!LSEstDialog::exchangeData(save)) return false;
  GlmOptions& glm = records_.glm;
  gui::TemplateControls& c = controls();
  c.exchangeLimitedText(save, eqsheet::kFamilyParameter, glm.familyParameterText,
                        GlmOptions::kParameterTextLength);
  c.exchangeLimitedText(save, eqsheet::kLinkParameter, glm.linkParameterText,
                        GlmOptions::kParameterTextLength);
  if (save) {
    // The exchange above has just filled linkParameterText from an edit that is hidden for the
    // negative binomial's own link. Running this handler again copies the family parameter over
    // it: with "2" typed for the family, the link gets "2" too. It has to happen before
    // writeOptions, or the stale text is what gets written.
    onLinkChanged();
    (void)glm.writeOptions(records_.working, 0);
  }
  return true;
}

QregEstDialog::QregEstDialog(EstimationSheetRecords& records) : LSEstDialog("EQ_SPEC_QREG", records) {
  // The options come back from the working list when the sheet is built
  // again after a change of method.
  records_.quantile.readOptions(&records_.working);
}

bool QregEstDialog::exchangeData(bool save) {
  if (!LSEstDialog::exchangeData(save)) return false;
  // The quantile is edited in the record directly and kept as text. A save also writes the options
  // to the working list, from which the constructor reads them when the page is built again.
  controls().exchangeLimitedText(save, eqsheet::kQuantile, records_.quantile.quantileText, 256);
  if (save) (void)records_.quantile.writeOptions(&records_.working, 0);
  return true;
}

EstimationTabSheet::EstimationTabSheet(EstimationSheetRecords& records, QWidget* owner)
    : TabSheet(eqsheet::kCaption, owner), records_(records) {}

// The pages go one by one in the base's destructor, which moves the current
// tab over pages already gone: nobody may listen then.
EstimationTabSheet::~EstimationTabSheet() { QObject::disconnect(switching_); }

// To be called once the pages are in place: adding the first tab already changes the current one,
// and a listener connected by then would act on a half-built sheet.
void EstimationTabSheet::watchTabs() {
  auto* tabs = findChild<QTabWidget*>();
  if (tabs == nullptr) return;
  // Leaving a page saves it and the page shown next reads what it needs:
  // the options page enables its controls by the specification typed.
  switching_ = QObject::connect(tabs, &QTabWidget::currentChanged, this, [this](int index) {
    // The signal gives the new index but not the one left, so every page except the one now
    // showing is saved. This comes before the new page is brought up to date, which may depend on
    // what the others just stored.
    for (int32_t i = 0; i < pageCount(); ++i)
      if (i != index) (void)page(i)->exchangeData(true);
    if (auto* ls = dynamic_cast<LsOptionsPage*>(page(index))) ls->activate(records_.text.specification());
    // The ARCH options follow the distribution chosen on the first page.
    if (auto* ml = dynamic_cast<EqOptionsPage*>(page(index))) (void)ml->exchangeData(false);
    if (auto* panel = dynamic_cast<TsCxEqOptionsPage*>(page(index))) panel->activate();
    if (auto* inst = dynamic_cast<PanelInstSpecifyPage*>(page(index))) (void)inst->exchangeData(false);
  });
}

// Creates the pages for the equation's main method, with the specification page first. The pages
// work on the records by reference and write to them again when destroyed, so the records must
// stay alive until after the sheet is gone. A new method needs a case here and a template whose
// name its page uses.
std::unique_ptr<gui::TabSheet> makeEstimationSheet(EstimationSheetRecords& records, QWidget* owner) {
  auto sheet = std::make_unique<EstimationTabSheet>(records, owner);
  Equation& equation = records.equation;
  const int32_t main = equation.mainMethod();
  EstimationControlOptions& control = records.control;
  if (records.isPanel()) {
    PanelEstTran& panel = *records.panel;
    // Main methods other than two-stage least squares and GMM are treated as least squares in a
    // panel.
    panel.methodKind = main == method::kTsls ? tscx::kTsls : main == method::kGmm ? tscx::kGmm : tscx::kLeastSquares;
    if (main == method::kGmm)
      sheet->addPage(std::make_unique<LSEstDialogWithWizard>(records));
    else
      sheet->addPage(std::make_unique<LSEstDialog>("EQ_SPEC_LS", records));
    sheet->addPage(std::make_unique<PanelEqSpecifyPage>(
        main == method::kGmm ? panelpage::kGmmTemplate : panelpage::kLsTemplate, panel));
    // Least squares takes no instruments, so its sheet has three pages where the other two kinds
    // have four.
    if (panel.methodKind != tscx::kLeastSquares)
      sheet->addPage(std::make_unique<PanelInstSpecifyPage>(panel, records.text));
    sheet->addPage(std::make_unique<TsCxEqOptionsPage>(tscxpage::kPanelTemplate, panel));
    sheet->watchTabs();
    return sheet;
  }
  switch (main) {
    case method::kTsls:
      sheet->addPage(std::make_unique<TslsEstDialog>("EQ_SPEC_TSLS", records, records.tsls));
      sheet->addPage(std::make_unique<LsOptionsPage>(eqoptions::kLsTemplate, control, records.tsls));
      break;
    case method::kGmm:
      sheet->addPage(std::make_unique<GmmEstDialog>(records));
      sheet->addPage(std::make_unique<GmmOptionsPage>(control, records.gmm));
      break;
    case method::kLiml:
      sheet->addPage(std::make_unique<LimlEstDialog>(records));
      sheet->addPage(std::make_unique<LimlDlgOpts>(control, records.liml));
      break;
    case method::kArch:
      sheet->addPage(std::make_unique<ArchEstDialog>(records));
      sheet->addPage(std::make_unique<EqOptionsPage>(eqoptions::kArchTemplate, control, records.methodState));
      break;
    case method::kCensored:
      sheet->addPage(std::make_unique<TobitEstDialog>(records));
      sheet->addPage(std::make_unique<EqOptionsPage>(eqoptions::kBinaryTemplate, control, records.methodState));
      break;
    case method::kOrdered:
    case method::kBinary:
      sheet->addPage(std::make_unique<BinaryEstDialog>(main == method::kBinary ? "EQ_SPEC_Binary" : "EQ_SPEC_Ordered",
                                                       records));
      sheet->addPage(std::make_unique<EqOptionsPage>(eqoptions::kBinaryTemplate, control, records.methodState));
      break;
    case method::kCount:
      sheet->addPage(std::make_unique<CountEstDialog>(records));
      sheet->addPage(std::make_unique<EqOptionsPage>(eqoptions::kBinaryTemplate, control, records.methodState));
      break;
    case method::kQreg:
      sheet->addPage(std::make_unique<QregEstDialog>(records));
      sheet->addPage(std::make_unique<QregOptionsPage>(records.quantile, control));
      break;
    case method::kStepls:
      sheet->addPage(std::make_unique<StepVarsDlgPage>(records));
      sheet->addPage(std::make_unique<StepOptsDlgPage>(records.stepwise));
      break;
    case method::kCointreg:
      sheet->addPage(std::make_unique<NsregEstDialog>(records));
      sheet->addPage(std::make_unique<NsregOptionsPage>(records.nsreg));
      break;
    case method::kGlm:
      sheet->addPage(std::make_unique<GlmEstDialog>(records));
      sheet->addPage(std::make_unique<GlmOptionsPage>(records.glm, control));
      break;
    case method::kLeastSquares:
      sheet->addPage(std::make_unique<LsEstDialog>("EQ_SPEC_LS", records, records.ls));
      sheet->addPage(std::make_unique<LsOptionsPage>(eqoptions::kLsTemplate, control, records.ls));
      break;
    // Other methods get the plain specification page, which has no transfer to keep in step, and
    // the general maximum-likelihood options.
    default:
      sheet->addPage(std::make_unique<LSEstDialog>("EQ_SPEC_LS", records));
      sheet->addPage(std::make_unique<EqOptionsPage>(eqoptions::kBinaryTemplate, control, records.methodState));
      break;
  }
  sheet->watchTabs();
  // The tab handler runs on a change of tab, and none has happened yet. The least-squares page and
  // its LIML form are therefore given the opening specification here, so that they have classified
  // it before they are first shown.
  for (int32_t i = 0; i < sheet->pageCount(); ++i)
    if (auto* ls = dynamic_cast<LsOptionsPage*>(sheet->page(i))) ls->activate(records.text.specification());
  return sheet;
}

namespace {

// Ownership of the sheet passes to the modal run, while the records stay with the caller. The
// result is the sheet's own, so a change of method can be told from a normal close by
// kSheetMethodChanged.
int32_t runEstimationSheet(EstimationSheetRecords& records) {
  return gui::runModalDialog(makeEstimationSheet(records, nullptr), true);
}

}  // namespace

void installEstimationSheet() {
  (void)installEstimationSheetRunner(runEstimationSheet);
  installEquationEstimationDialog();
}

}  // namespace tamrix
