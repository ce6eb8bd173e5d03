/*
 * Carries an equation from its specification texts through estimation to results that can be
 * copied, moved, rolled back and written into the coefficient vectors. specify and
 * specifyAndEstimate store the method, texts, options and sample; estimate then lets makeHandler
 * build a handler through the installed factory or hooks, runs it and drops it again. The
 * estimated_ flag decides whether the results outlive that drop. Failures travel as the thread's
 * pending error, which the estimating entry points check first, so an error left pending blocks
 * further work until it is cleared.
 */
#include "estimation/equation/equation.h"

#include "estimation/equation/nsreg_transfer.h"

#include "estimation/equation/stepwise_selection.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>

#include "data/matrix/vector.h"
#include "estimation/equation/base_handler.h"
#include "estimation/equation/eq_estimates.h"
#include "estimation/equation/tscx_eq_estimates.h"
#include "objects/keywords/summary_stat_keys.h"
#include "output/table/dense_table.h"
#include "objects/page.h"
#include "platform/ui/busy_cursor.h"
#include "runtime/error_codes.h"
#include "runtime/missing_value.h"
#include "runtime/not_yet_implemented.h"
#include "runtime/number_scan.h"
#include "runtime/settings/settings.h"
#include "runtime/text/command.h"
#include "runtime/text/command_options.h"
#include "runtime/text/text_helpers.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"
#include "sets/samples/sample.h"
#include "workfile/active_page.h"

namespace tamrix {
namespace {

// The one place that holds the installed routine; it is handed out by reference so that the
// installer can replace it.
EstimationDialogRoutine& estimationDialogSlot() {
  static EstimationDialogRoutine routine = nullptr;
  return routine;
}


// The whole text must be a finite number: "12" passes, "12x" does not. The copy supplies the
// terminating zero that the scanner needs and a string_view lacks. The value can be overwritten
// even when the result is false.
bool parseNumber(std::string_view text, double& value) {
  if (text.empty()) return false;
  const std::string copy(text);
  const char* end = nullptr;
  value = scanCNumber(copy.c_str(), &end);
  return end != copy.c_str() && *end == 0 && std::isfinite(value);
}

// The bound of 2e9 keeps the cast inside int32_t, whose largest value is 2147483647. Unlike
// parseNumber, this leaves the value alone on failure, so callers can keep a default in it.
bool parseInteger(std::string_view text, int32_t& value) {
  double v = 0.0;
  if (!parseNumber(text, v) || v != std::floor(v) || std::fabs(v) > 2e9) return false;
  value = static_cast<int32_t>(v);
  return true;
}

std::vector<std::string> tokensOf(const std::string& text) {
  std::vector<std::string> tokens;
  size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && text[i] == ' ') ++i;
    const size_t start = i;
    while (i < text.size() && text[i] != ' ') ++i;
    if (i > start) tokens.push_back(text.substr(start, i - start));
  }
  return tokens;
}

}  // namespace

EstimationGlobals& estimationGlobals() {
  static EstimationGlobals globals;
  return globals;
}

Equation::Equation() { init(); }

Equation::~Equation() { releaseContents(); }

void Equation::init() {
  instrumentSpec_.reset();
  varianceSpec_.reset();
  trendSpec_.reset();
  stepwiseList_.reset();
  dependentText_.reset();
  dependentFormula_.reset();
  estimationIsSpecification_ = false;
  estimationEquation_.reset();
  forecastingIsEstimation_ = false;
  forecastingEquation_.reset();
  seriesFormula_.reset();
  representationFunctions_.reset();
  coefficientLabels_.reset();
  regressorLabels_.reset();
  trailingLabels_.reset();
  handler_.reset();
  estimates_.reset();
  panelEstimates_.reset();
  method_ = mainMethod_ = method::kLeastSquares;
  estimateVersion_ = kEstimateVersion;
}

// The exact code and its main method must change together: some decisions here read one and some
// the other.
void Equation::setMethodCode(int32_t code) {
  method_ = code;
  mainMethod_ = mainMethodCode(code);
}

std::string Equation::optionValue(OptionWord name) const {
  return std::string(settingValue(std::span<const std::string>(options_), name));
}

bool Equation::hasOption(OptionWord word) const {
  return hasOptionWord(std::span<const std::string>(options_), word);
}

// The pointer leads into this object and is good only until the specification or the
// representation changes. While the flag is set, the specification itself is the estimation
// equation and no second copy is kept.
const std::string* Equation::estimationEquation() const {
  if (estimationIsSpecification_) return &specification_;
  return estimationEquation_ ? &*estimationEquation_ : nullptr;
}

const std::string* Equation::forecastingEquation() const {
  if (forecastingIsEstimation_) return estimationEquation();
  return forecastingEquation_ ? &*forecastingEquation_ : nullptr;
}

// With fromSpecification the estimation text is ignored. An absent forecasting text means that
// forecasting uses the estimation equation, which forecastingEquation() then follows through the
// flag.
void Equation::setRepresentation(bool fromSpecification, std::string estimation,
                                 std::optional<std::string> forecasting) {
  estimationIsSpecification_ = fromSpecification;
  if (fromSpecification)
    estimationEquation_.reset();
  else
    estimationEquation_ = std::move(estimation);
  forecastingIsEstimation_ = !forecasting.has_value();
  forecastingEquation_ = std::move(forecasting);
  // Each representation sets its own list of functions, or none.
  representationFunctions_.reset();
}

// The owner is set anew because estimates that were copied or moved from another equation still
// point to that one.
void Equation::setEstimates(std::unique_ptr<EqEstimates> estimates) {
  estimates_ = std::move(estimates);
  if (estimates_ != nullptr) estimates_->setOwner(this);
}

void Equation::setPanelEstimates(std::unique_ptr<TsCxEqEstimates> estimates) {
  panelEstimates_ = std::move(estimates);
  if (panelEstimates_ != nullptr) panelEstimates_->setOwner(this);
}

std::unique_ptr<DenseTable> Equation::effectsView(int32_t which) const { return equationEffectsTable(*this, which); }

// Results survive only if estimated_ is already true. Whatever runs the handler must therefore
// have set the flag before this call, or the fresh estimates go with the handler.
void Equation::discardEstimationState() {
  handler_.reset();
  if (!estimated_) {
    estimates_.reset();
    panelEstimates_.reset();
  }
}

// Drops the texts that belong to one estimation while the specification, sample, options and side
// texts stay, so the same equation can be estimated again.
void Equation::releaseHandlerParts() {
  forecastingIsEstimation_ = false;
  forecastingEquation_.reset();
  estimationIsSpecification_ = false;
  estimationEquation_.reset();
  seriesFormula_.reset();
  representationFunctions_.reset();
  regressorLabels_.reset();
  coefficientLabels_.reset();
  pdlLabels_.reset();
  dependentText_.reset();
  dependentFormula_.reset();
}

// Leaves the stepwise list and selection in place; releaseContents drops those as well. The method
// becomes kNone, so a caller that goes on using the equation has to set a code again.
void Equation::clearSpecification() {
  discardEstimationState();
  releaseHandlerParts();
  trailingLabels_.reset();
  instrumentSpec_.reset();
  varianceSpec_.reset();
  trendSpec_.reset();
  specification_.clear();
  sampleText_.clear();
  method_ = mainMethod_ = method::kNone;
  for (std::string& option : options_) option.clear();
  estimates_.reset();
  panelEstimates_.reset();
  estimated_ = false;
  estimateVersion_ = kEstimateVersion;
}

void Equation::setStepwiseSelection(std::unique_ptr<StepwiseSelection> selection) {
  stepwiseSelection_ = std::move(selection);
}

void Equation::releaseStepwiseParts() {
  stepwiseList_.reset();
  stepwiseSelection_.reset();
}

void Equation::releaseContents() {
  clearSpecification();
  releaseStepwiseParts();
}

std::string Equation::methodKeyword() const { return std::string(methodKeywordOfMain(mainMethod_)); }

// The ARCH and cointegration cases return early with texts of their own. For the rest the plain
// method text comes first, and only a detailed request adds the algorithm or the quantile.
std::string Equation::methodDescription(bool detailed) const {
  if (method_ >= method::kArchNormal && method_ <= method::kArchGed) {
    std::string text = "ML - ARCH";
    text += hasOption("B"_option) ? " (BHHH)" : " (Marquardt)";
    text += " - ";
    text += methodVariantText(method_);
    return text;
  }
  if (mainMethod_ == method::kCointreg) {
    // The estimator's name stands for the method's.
    const std::string word = asciiUpperCopy(optionValue("METHOD"_option));
    // Any METHOD value other than CCR or DOLS, an absent one included, gives the name for
    // kCointFmols.
    return NsregTransfer::estimatorName(word == "CCR" ? kCointCcr : word == "DOLS" ? kCointDols : kCointFmols);
  }
  std::string text(methodTextOfCode(method_));
  if (!detailed) return text;
  if (method_ == method::kBinaryLogit || method_ == method::kBinaryProbit ||
      (mainMethod_ >= method::kCensored && mainMethod_ <= method::kBinary)) {
    // B is tested before R, so with both options set the text says BHHH.
    text += hasOption("B"_option) ? " (BHHH)" : hasOption("R"_option) ? " (Newton-Raphson)" : " (Quadratic hill climbing)";
  } else if (mainMethod_ == method::kQreg) {
    std::string quant = optionValue("QUANT"_option);
    // Without a QUANT option tau stays at 0.5 and the text ends in "(Median)"; a QUANT that is not
    // a number leaves the method text without an addition.
    double tau = 0.5;
    if (!quant.empty() && !parseNumber(quant, tau)) return text;
    if (tau == 0.5) {
      text += " (Median)";
    } else {
      vstring number;
      number.assignNumberDigits(tau, -12);
      text += " (tau = " + std::string(number.view()) + ")";
    }
  }
  return text;
}

// Empty slots leave no comma behind: the slots "M=100", "" and "C=0.01" give "M=100,C=0.01", with
// the distribution's option in front when the code has one.
std::string Equation::optionText() const {
  std::string text(distributionOptionOfCode(method_));
  for (const std::string& option : options_) {
    if (option.empty()) continue;
    if (!text.empty()) text += ",";
    text += option;
  }
  return text;
}

std::string Equation::methodWithOptions() const {
  const std::string options = optionText();
  return options.empty() ? methodKeyword() : methodKeyword() + "(" + options + ")";
}

// Puts the side text back behind the main one, as a command would carry it. Instruments are
// written even when their text is empty, while an empty variance or trend text adds nothing.
std::string Equation::specificationText() const {
  std::string text = mainMethod_ == method::kStepls && stepwiseList_ ? *stepwiseList_ : specification_;
  if (isInstrumentalMethod(mainMethod_) && instrumentSpec_)
    text += " @ " + *instrumentSpec_;
  else if (mainMethod_ == method::kArch && varianceSpec_ && !varianceSpec_->empty())
    text += " @ " + *varianceSpec_;
  else if (mainMethod_ == method::kCointreg && trendSpec_ && !trendSpec_->empty())
    text += std::string(" ") + kDetermWord + " " + *trendSpec_;
  return text;
}

std::string Equation::estimationCommandText() const {
  return methodWithOptions() + " " + specificationText();
}

bool Equation::isSpecified() const {
  if (specification_.empty() || sampleText_.empty()) return false;
  if (isInstrumentalMethod(method_) && !instrumentSpec_) return false;
  return true;
}

// Judged by the texts an estimation leaves, not by estimated_. Once moveEstimationTo has taken the
// labels and representation away, this is false although the equation is still specified.
bool Equation::isEstimated() const {
  return isSpecified() && coefficientLabels_ && forecastingEquation() != nullptr &&
         estimationEquation() != nullptr;
}

// The arguments must not refer to this equation's own members, because the old contents are
// cleared before they are read. Without options the equation ends up with none, since clearing has
// emptied every slot.
int32_t Equation::specify(int32_t code, const std::string& specification, const EquationOptions* options,
                          const std::string* sideText, const std::string* sampleText, bool forceOrdinary) {
  if (threadErrorPending()) return 1;
  // Code 17 keeps the stepwise list and selection already stored here; the other codes drop them.
  if (code == 17)
    clearSpecification();
  else
    releaseContents();
  setMethodCode(code);
  specification_ = specification;
  if (sideText != nullptr) {
    if (mainMethod_ == method::kArch)
      varianceSpec_ = *sideText;
    else if (mainMethod_ == method::kCointreg)
      trendSpec_ = *sideText;
    else
      instrumentSpec_ = *sideText;
  }
  if (sampleText != nullptr) {
    sampleText_ = *sampleText;
  } else if (const Page* page = currentPage(); page != nullptr) {
    sampleText_ = std::string(page->currentSampleText().view());
  }
  if (options != nullptr) options_ = *options;
  (void)handlerOfSpecification(forceOrdinary);
  // The handler is not kept. What the call leaves is the stored specification and whatever error
  // is pending, which the return value reports.
  discardEstimationState();
  return threadErrorPending() ? 1 : 0;
}

// Stores the specification as specify does, but trims it and goes straight on to estimate, with
// the coefficient vectors updated on success. Here too the old contents are cleared before the
// arguments are read.
int32_t Equation::specifyAndEstimate(int32_t code, const std::string& specification,
                                     const EquationOptions* options, const std::string* sideText,
                                     const std::string* sampleText, sample* smpl, int32_t handlerOption) {
  if (threadErrorPending()) return 1;
  if (code == 17)
    clearSpecification();
  else
    releaseContents();
  setMethodCode(code);
  // Surrounding blanks, tabs and line ends go, so a text made of nothing else becomes empty and
  // makeHandler rejects it as incomplete.
  specification_ = trimmedText(specification, BlankSet::kSpaceTabLine);
  if (sideText != nullptr) {
    if (mainMethod_ == method::kArch)
      varianceSpec_ = *sideText;
    else if (mainMethod_ == method::kCointreg)
      trendSpec_ = *sideText;
    else
      instrumentSpec_ = *sideText;
  }
  if (sampleText != nullptr) {
    sampleText_ = *sampleText;
  } else if (const Page* page = currentPage(); page != nullptr) {
    sampleText_ = std::string(page->currentSampleText().view());
  }
  if (options != nullptr) options_ = *options;
  if (threadErrorPending()) return 1;
  return estimate(smpl, true, false, handlerOption);
}

// Parks the current estimation in a temporary equation, tries the new one and moves the old one
// back when an error is pending. Without an earlier estimation there is no backup, and a failure
// leaves the new specification in place.
int32_t Equation::estimateWithRollback(int32_t code, const std::string& specification,
                                       const EquationOptions* options, const std::string* sideText,
                                       const std::string* sampleText, sample* smpl) {
  if (threadErrorPending()) return 1;
  std::unique_ptr<Equation> backup;
  if (estimated_) {
    backup = std::make_unique<Equation>();
    (void)moveEstimationTo(backup.get());
  }
  previousEstimation_ = backup.get();
  const int32_t result = specifyAndEstimate(code, specification, options, sideText, sampleText, smpl, 0);
  // The pointer is borrowed from the backup, which dies with this call, so it must be cleared
  // before returning.
  previousEstimation_ = nullptr;
  if (threadErrorPending() && backup != nullptr) {
    // The previous estimation survives the failure; the error stays pending.
    ThreadErrorScope aside;
    (void)backup->moveEstimationTo(this);
  }
  // Error 999 is not passed on as pending. The result keeps its nonzero value, so the caller can
  // still tell that nothing was estimated.
  if (currentThreadErrorCode() == 999) threadErrorClear();
  return result;
}

// The equation keeps ownership of the handler; the returned pointer is good until the next
// discardEstimationState. Null comes with an error set when the specification is incomplete or no
// maker is installed.
BaseHandler* Equation::makeHandler(int32_t estimating, int32_t rebuildTexts, int32_t saveCoefficients,
                                   bool forceOrdinary, int32_t handlerOption) {
  discardEstimationState();
  if (!isSpecified()) {
    threadErrorSet(kIncompleteSpecificationError);
    return nullptr;
  }
  const Page* page = currentPage();
  // Only these four main methods take the panel route, and only on a panel page; forceOrdinary
  // sends them to the ordinary hook as well.
  const bool panelContext = (mainMethod_ == method::kLeastSquares || mainMethod_ == method::kTsls ||
                             mainMethod_ == method::kArch || mainMethod_ == method::kGmm) &&
                            page != nullptr && page->isPanel();
  if (panelContext && !forceOrdinary) {
    PanelHandlerFactory factory = panelHandlerFactory();
    if (factory == nullptr) {
      threadErrorSetWithTexts(errorcode::kNotYetImplemented, vstring("Panel estimation"), vstring());
      return nullptr;
    }
    handler_.reset(factory(*this, estimating, rebuildTexts, saveCoefficients));
    return handler_.get();
  }
  const EquationHandlerHooks& hooks = equationHandlerHooks();
  if (hooks.make == nullptr) {
    threadErrorSetWithTexts(errorcode::kNotYetImplemented, vstring("Estimation"), vstring());
    return nullptr;
  }
  handler_.reset(hooks.make(*this, estimating, rebuildTexts, saveCoefficients, handlerOption));
  return handler_.get();
}

// Clears the old results and texts, builds and runs the handler, and publishes the coefficients
// only after full success. The specification is kept on failure, so the user can correct it and
// try again.
int32_t Equation::estimate(sample* smpl, bool updateCoefficients, bool forceOrdinary, int32_t handlerOption) {
  if (threadErrorPending()) return 1;
  // A failed estimate leaves no results of the attempt behind.
  estimated_ = false;
  estimates_.reset();
  panelEstimates_.reset();
  releaseHandlerParts();
  if (mainMethod_ == method::kCointreg) {
    // The cointegrating specification is kept upper-cased with single
    // blanks, its deterministic part likewise.
    NsregTransfer normal;
    normal.specification = specification_;
    normal.trendText = trendSpec_.value_or("");
    specification_ = normal.normalizedSpecification();
    if (trendSpec_) trendSpec_ = normal.normalizedTrend();
  }
  // The third argument is the reverse of updateCoefficients: the handler is told to save the
  // coefficients exactly when the new ones are not to be published.
  BaseHandler* made = makeHandler(1, 0, updateCoefficients ? 0 : 1, forceOrdinary, handlerOption);
  const EquationHandlerHooks& hooks = equationHandlerHooks();
  // Starts as a failure, so that a missing handler or estimate hook is reported even if no error
  // is pending.
  int32_t result = 1;
  if (made != nullptr && hooks.estimate != nullptr) result = hooks.estimate(made, smpl);
  if (threadErrorPending()) {
    estimated_ = false;
    estimates_.reset();
    panelEstimates_.reset();
    releaseHandlerParts();
  }
  discardEstimationState();
  // A pending error turns a result of 0 into 1, so 0 is returned only after a clean run.
  if (threadErrorPending() || result != 0) return result == 0 ? 1 : result;
  if (updateCoefficients) {
    // Reached only on success; mode 0 then writes the estimates into the coefficient vectors and
    // marks the page as modified.
    if (workfile* page = activePage(); page != nullptr) page->setDefaultEquation(this);
    this->updateCoefficients(0, nullptr);
  }
  return 0;
}

// Returns the routine that was installed before, so that a caller can put it back later; null
// takes the dialog away.
EstimationDialogRoutine installEstimationDialogRoutine(EstimationDialogRoutine routine) {
  const EstimationDialogRoutine previous = estimationDialogSlot();
  estimationDialogSlot() = routine;
  return previous;
}

// The caller's loop goes on only for a result of 1, so the 0 given without a routine ends it like
// a cancelled dialog.
int32_t Equation::estimationDialog() {
  if (EstimationDialogRoutine routine = estimationDialogSlot(); routine != nullptr) return routine(*this);
  // Without the sheet there is nobody to ask.
  if (!threadErrorPending()) threadErrorSet(errorcode::kIncompleteInBatch);
  return 0;
}

// Repeats dialog and estimation until one succeeds or the dialog returns something other than 1.
// The move into the backup copies the specification, so the dialog still has the old text to show
// while the results wait in the backup.
int32_t Equation::runEstimationDialogLoop() {
  if (threadErrorPending()) return 1;
  auto backup = std::make_unique<Equation>();
  (void)moveEstimationTo(backup.get());
  for (;;) {
    // Through the virtual operation: an object derived from the equation
    // brings its own dialog.
    if (estimationDialog() != 1) break;
    // An error set by the dialog itself skips the estimation and goes directly to the message
    // below.
    if (!threadErrorPending()) {
      ui::BusyCursor::push();
      setPreviousEstimation(backup.get());
      (void)estimate(nullptr, true, false, 0);
      setPreviousEstimation(nullptr);
      ui::BusyCursor::pop();
      if (!threadErrorPending()) return 0;
    }
    // The user sees what went wrong and corrects it in the sheet.
    showThreadError();
    threadErrorClear();
  }
  {
    // The scope keeps an error that may be pending apart from the restoring move. The old
    // specification returns with the results, so edits from failed attempts are lost.
    const ThreadErrorScope aside;
    (void)backup->moveEstimationTo(this);
  }
  return 1;
}

// The other equation must not be this one, because the contents are released before anything is
// read. Estimates, the handler and the estimated_ flag are not taken over; copyTo adds the results
// and the flag.
void Equation::copySpecificationFrom(const Equation& other) {
  releaseContents();
  method_ = other.method_;
  mainMethod_ = other.mainMethod_;
  specification_ = other.specification_;
  sampleText_ = other.sampleText_;
  instrumentSpec_ = other.instrumentSpec_;
  varianceSpec_ = other.varianceSpec_;
  stepwiseList_ = other.stepwiseList_;
  // The selection has a single owner, so the target gets a copy of its own instead of sharing it.
  stepwiseSelection_ = other.stepwiseSelection_ ? std::make_unique<StepwiseSelection>(*other.stepwiseSelection_) : nullptr;
  trendSpec_ = other.trendSpec_;
  options_ = other.options_;
  dependentText_ = other.dependentText_;
  dependentFormula_ = other.dependentFormula_;
  estimationIsSpecification_ = other.estimationIsSpecification_;
  estimationEquation_ = other.estimationEquation_;
  forecastingIsEstimation_ = other.forecastingIsEstimation_;
  forecastingEquation_ = other.forecastingEquation_;
  seriesFormula_ = other.seriesFormula_;
  representationFunctions_ = other.representationFunctions_;
  coefficientLabels_ = other.coefficientLabels_;
  regressorLabels_ = other.regressorLabels_;
  trailingLabels_ = other.trailingLabels_;
  pdlLabels_ = other.pdlLabels_;
}

// The texts must come first: copySpecificationFrom releases everything in the target, and
// estimates set before it would be lost. Renaming is last and is skipped for an empty name.
void Equation::copyTo(const vstring& name, Equation& target) const {
  if (threadErrorPending()) return;
  target.copySpecificationFrom(*this);
  target.estimated_ = estimated_;
  target.estimateVersion_ = estimateVersion_;
  if (estimates_ != nullptr) target.setEstimates(std::make_unique<EqEstimates>(*estimates_));
  if (panelEstimates_ != nullptr) {
    auto panel = std::make_unique<TsCxEqEstimates>(&target, 0);
    panel->copy(*panelEstimates_);
    target.setPanelEstimates(std::move(panel));
  }
  if (estimated_ && estimates_ != nullptr && target.header() != nullptr) target.header()->lastViewCode = 1;
  if (!name.isEmpty()) (void)target.rename(name, true, true);
}

// The caller owns the returned equation. Until the error check has passed, the unique_ptr holds
// it, so a failed copy is freed here.
nobject* Equation::copy(const vstring& name) const {
  auto target = std::make_unique<Equation>();
  copyTo(name, *target);
  if (threadErrorPending()) return nullptr;
  return target.release();
}

// Copies the specification but moves the results, so the source stays specified and can be
// estimated again, no longer estimated. With a null target a new equation is made that the caller
// owns. The target must not be this equation, since its contents are released first.
Equation* Equation::moveEstimationTo(Equation* target) {
  discardEstimationState();
  if (target == nullptr)
    target = new Equation();
  else
    target->releaseContents();
  target->method_ = method_;
  target->mainMethod_ = mainMethod_;
  target->specification_ = specification_;
  target->sampleText_ = sampleText_;
  target->instrumentSpec_ = instrumentSpec_;
  target->varianceSpec_ = varianceSpec_;
  target->stepwiseList_ = stepwiseList_;
  target->stepwiseSelection_ = stepwiseSelection_ ? std::make_unique<StepwiseSelection>(*stepwiseSelection_) : nullptr;
  target->trendSpec_ = trendSpec_;
  target->options_ = options_;
  // The estimation equation that was the source's specification becomes
  // the target's own; the forecasting equation follows it.
  target->estimationIsSpecification_ = std::exchange(estimationIsSpecification_, false);
  target->estimationEquation_ = std::move(estimationEquation_);
  target->forecastingIsEstimation_ = std::exchange(forecastingIsEstimation_, false);
  target->forecastingEquation_ = std::move(forecastingEquation_);
  target->seriesFormula_ = std::move(seriesFormula_);
  target->representationFunctions_ = std::move(representationFunctions_);
  target->dependentText_ = std::move(dependentText_);
  target->dependentFormula_ = std::move(dependentFormula_);
  target->coefficientLabels_ = std::move(coefficientLabels_);
  target->regressorLabels_ = std::move(regressorLabels_);
  target->trailingLabels_ = std::move(trailingLabels_);
  target->setEstimates(std::move(estimates_));
  target->setPanelEstimates(std::move(panelEstimates_));
  target->estimated_ = std::exchange(estimated_, false);
  target->estimateVersion_ = std::exchange(estimateVersion_, kEstimateVersion);
  // A moved-from optional still counts as holding a value, so without these resets the source
  // would appear to have labels and equations, all with unspecified text.
  estimationEquation_.reset();
  forecastingEquation_.reset();
  seriesFormula_.reset();
  representationFunctions_.reset();
  dependentText_.reset();
  dependentFormula_.reset();
  coefficientLabels_.reset();
  regressorLabels_.reset();
  trailingLabels_.reset();
  return target;
}

// Drops settings that cannot be used and closes the gaps they leave. An M of 0 or 2.5 goes, an M
// of 100 stays; C must be a number above 0. Words that are not settings stay, and of the settings
// without a value only ARCHM does.
void Equation::cleanOptions() {
  EquationOptions kept;
  size_t next = 0;
  for (const std::string& option : options_) {
    if (option.empty()) continue;
    const OptionParts parts = optionParts(option);
    bool keep = true;
    if (parts.isSetting) {
      const std::string name = asciiUpperCopy(parts.name);
      const std::string_view value = parts.value;
      double number = 0.0;
      int32_t whole = 0;
      if (value.empty())
        keep = name == "ARCHM";
      else if (name == "C")
        keep = parseNumber(value, number) && number > 0.0;
      else if (name == "M")
        keep = parseInteger(value, whole) && whole > 0;
    }
    if (keep) kept[next++] = option;
  }
  options_ = kept;
}

// Changes the shared globals, not the equation. They are loaded from the settings first, so that
// limits from an equation estimated earlier do not carry over.
void Equation::applyIterationDefaults() const {
  EstimationGlobals& globals = estimationGlobals();
  globals.convergence = globalSettings().convergence;
  globals.maxIterations = globalSettings().maxIterations;
  int32_t limit = 0;
  if (parseInteger(optionValue("M"_option), limit) && limit > 0) globals.maxIterations = limit;
  double tolerance = 0.0;
  // A readable C is forced into the range instead of being refused: 0.5 becomes 0.2, and 0 becomes
  // 1e-24.
  if (const std::string c = optionValue("C"_option); !c.empty() && parseNumber(c, tolerance))
    globals.convergence = std::clamp(tolerance, 1e-24, 0.2);
}

// Brings the orders p and q into the first two slots and packs the other options behind them. Each
// order comes from the new options, else from the equation's present ones, else it is 1. New
// options "2", "", "B" over a present second slot of "3" give "2", "3", "B".
void Equation::normalizeArchOptions(EquationOptions& options, int32_t code) const {
  int32_t p = 1;
  int32_t q = 1;
  int32_t value = 0;
  if (parseInteger(options[0], value)) {
    p = value;
    // The slot is emptied once read, or the number would be packed a second time among the other
    // options.
    options[0].clear();
  } else if (parseInteger(options_[0], value)) {
    p = value;
  }
  if (parseInteger(options[1], value)) {
    q = value;
    options[1].clear();
  } else if (parseInteger(options_[1], value)) {
    q = value;
  }
  std::vector<std::string> packed;
  for (const std::string& option : options) {
    if (!option.empty()) packed.push_back(option);
  }
  EquationOptions out;
  size_t next = 0;
  // For kArchGed the orders are left out when both are 1; codes not named here never get them, so
  // their numbers are lost.
  if (code == method::kArch || code == method::kArchNormal || code == method::kArchStudentT ||
      (code == method::kArchGed && !(p == 1 && q == 1))) {
    out[0] = std::to_string(p);
    out[1] = std::to_string(q);
    next = 2;
  }
  for (const std::string& option : packed) {
    // Options that find no free slot behind the orders are dropped.
    if (next < out.size()) out[next++] = option;
  }
  options = out;
}

// For ARCH the variance labels follow those of the mean. Labels starting with IGARCH( are left
// out, in either case of letters, so they take no place in the list that coefficientElements
// matches with vector elements.
std::vector<std::string> Equation::estimatedCoefficientLabels() const {
  std::vector<std::string> labels;
  if (!coefficientLabels_) return labels;
  labels = tokensOf(*coefficientLabels_);
  if (mainMethod_ == method::kArch && trailingLabels_) {
    for (const std::string& token : tokensOf(*trailingLabels_)) {
      if (asciiUpperCopy(token).rfind("IGARCH(", 0) != 0) labels.push_back(token);
    }
  }
  return labels;
}

// Gives each label's vector with a row counted from 0, in label order, because updateCoefficients
// pairs elements and estimates by position. It clears the thread's error on the way, so a caller
// must have dealt with a pending one before.
std::vector<std::pair<Vector*, int32_t>> Equation::coefficientElements() const {
  std::vector<std::pair<Vector*, int32_t>> elements;
  Page* page = currentPage();
  if (page == nullptr || !coefficientLabels_) return elements;
  const std::vector<std::string> labels = estimatedCoefficientLabels();
  // A list specification estimates C(1) .. C(k) in regressor order.
  auto listElements = [&] {
    elements.clear();
    auto* c = dynamic_cast<Vector*>(page->coefficients());
    if (c == nullptr) return elements;
    // Stops at the end of the vector, so a coefficient vector shorter than the list yields fewer
    // elements than labels.
    for (size_t i = 0; i < labels.size() && i < static_cast<size_t>(c->rows()); ++i)
      elements.emplace_back(c, static_cast<int32_t>(i));
    return elements;
  };
  if (estimatesListCoefficients(labels)) return listElements();
  for (const std::string& label : labels) {
    const size_t open = label.find('(');
    if (open == std::string::npos || label.back() != ')') continue;
    int32_t index = 0;
    // In "B(3)" the parenthesis is at 1 and the length is 4, so the one character "3" is read;
    // index 3 becomes row 2 below.
    if (!parseInteger(std::string_view(label).substr(open + 1, label.size() - open - 2), index)) continue;
    nobject* o = page->findObject(vstring(label.substr(0, open).c_str()), 0, false);
    // A name that is not found is no failure here; the label is just skipped.
    threadErrorClear();
    auto* vector = dynamic_cast<Vector*>(o);
    if (vector != nullptr && index >= 1 && index <= vector->rows()) elements.emplace_back(vector, index - 1);
  }
  // A list whose method writes its own estimation equation (GLM's index,
  // say) keeps regressor labels, which name no coefficient element.
  if (elements.size() != labels.size() && vstring(specification_.c_str()).topLevelEqualsPosition() <= 0)
    return listElements();
  return elements;
}

// Tells whether estimates belong to C in list order or to the elements the labels name. An equals
// sign in the specification rules the list out, unless one of the first two conditions has already
// decided. Otherwise a single label not of the form name(integer), such as "X", is enough for a
// list.
bool Equation::estimatesListCoefficients(const std::vector<std::string>& labels) const {
  if (estimationIsSpecification_ || mainMethod_ == method::kCointreg) return true;
  if (vstring(specification_.c_str()).topLevelEqualsPosition() > 0) return false;
  for (const std::string& label : labels) {
    const size_t open = label.find('(');
    int32_t index = 0;
    if (open == std::string::npos || open == 0 || label.back() != ')' ||
        !parseInteger(std::string_view(label).substr(open + 1, label.size() - open - 2), index)) {
      return true;
    }
  }
  return false;
}

// Mode 0 publishes the estimates for good, while modes 1 and 2 put them in quietly and, given a
// place to save, record the former values for restoreCoefValues. Nothing is written without
// estimates or with an error pending, and the saved record is then empty.
void Equation::updateCoefficients(int32_t mode, SavedCoefficients* saved) {
  if (saved != nullptr) *saved = SavedCoefficients();
  if (estimates_ == nullptr || threadErrorPending()) return;
  std::vector<std::pair<Vector*, int32_t>> elements = coefficientElements();
  if (mode == 2) {
    if (auto* c = dynamic_cast<Vector*>(currentPage() != nullptr ? currentPage()->coefficients() : nullptr)) {
      // Row 0 is left out, so these are C(2) to C(100) at most. An element already in the list is
      // recorded twice, which does no harm as both records hold the same former value.
      for (int32_t i = 1; i < 100 && i < c->rows(); ++i) elements.emplace_back(c, i);
    }
  }
  // Must come before the writing below, or the new estimates would be saved as the old values.
  if ((mode == 1 || mode == 2) && saved != nullptr) {
    saved->elements = elements;
    for (const auto& [vector, i] : elements) saved->values.push_back(*vector->elementAddress(0, i));
  }
  const size_t k = std::min(elements.size(), static_cast<size_t>(estimates_->coefficientCount()));
  for (size_t i = 0; i < k; ++i)
    *elements[i].first->elementAddress(0, elements[i].second) = estimates_->values()[i];
  if (mode != 0) return;
  // Only a lasting change is announced; the temporary modes leave the vectors untouched in this
  // sense and the page unmodified.
  for (size_t i = 0; i < k; ++i) elements[i].first->touch();
  if (Page* page = currentPage(); page != nullptr) {
    page->setModified(true);
    page->setListWindowRefresh(true);
  }
}

// The record holds plain pointers, so the vectors must still exist. It is emptied afterwards,
// which makes a second call do nothing.
void Equation::restoreCoefValues(SavedCoefficients& saved) {
  for (size_t i = 0; i < saved.elements.size() && i < saved.values.size(); ++i)
    *saved.elements[i].first->elementAddress(0, saved.elements[i].second) = saved.values[i];
  saved = SavedCoefficients();
}

std::string Equation::dependentName() const {
  if (!dependentText_) return {};
  // The first name of the dependent's expression: LOG(Y) names Y.
  const std::string& text = *dependentText_;
  size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && !(std::isalpha(static_cast<unsigned char>(text[i])) || text[i] == '_')) ++i;
    const size_t start = i;
    while (i < text.size() && (std::isalnum(static_cast<unsigned char>(text[i])) || text[i] == '_')) ++i;
    if (i == start) break;
    if (i < text.size() && text[i] == '(') {
      // A function word: its argument holds the name.
      Page* page = currentPage();
      nobject* o = page == nullptr
                       ? nullptr
                       : page->findObject(vstring(text.substr(start, i - start).c_str()), 0, false);
      threadErrorClear();
      // In LOG(Y), when the page has no object LOG, the scan goes on behind the word and returns
      // Y. In Y(-1), an object Y is found and returned at once. Without a page every word before a
      // parenthesis is skipped.
      if (o == nullptr) continue;
    }
    return text.substr(start, i - start);
  }
  return {};
}

// Without estimates the answer is 0, but with estimates that lack the key it is NA, so callers
// that need the difference check estimates_ themselves.
double Equation::statistic(int32_t key, bool) const {
  if (estimates_ == nullptr) return 0.0;
  return estimates_->statistics().getValue(key);
}

double Equation::standardErrorOfRegression() const {
  if (threadErrorPending() || estimates_ == nullptr) return NA;
  const double se = statistic(summarystat::kStandardError, true);
  if (!isNA(se)) return se;
  // Used when the statistic is not stored: a sum of squares of 50 over 200 observations gives 0.5.
  // The number of coefficients plays no part.
  return std::sqrt(statistic(summarystat::kSsr, true) / statistic(summarystat::kObservations, true));
}

// Read from the summary statistics, not from the size the estimates were created with, so it
// depends on that statistic being in the list.
int32_t Equation::coefficientCount() const {
  return estimates_ == nullptr ? 0 : static_cast<int32_t>(statistic(summarystat::kCoefficientCount, false));
}

int64_t Equation::observationCount() const {
  return estimates_ == nullptr ? 0 : static_cast<int64_t>(statistic(summarystat::kObservations, false));
}

}  // namespace tamrix
