/*
 * Keeps a System's text, settings and results consistent while it is estimated, copied, edited and
 * substituted into equations. An estimation takes the window's text, drops the old results and
 * runs a SysHandler that lives only for that call. The flag `estimated` guards the results:
 * readers test it first, and clearEstimates resets it together with the matrices. Text edits that
 * are accepted discard the estimates, since those belong to the former specification. Loading the
 * coefficients with keep and restoring them form a pair around work that needs the estimates in
 * the coefficient objects for a while.
 */
#include "estimation/system/system.h"

#include <algorithm>
#include <cmath>
#include <ctime>
#include <string>
#include <vector>

#include "data/matrix/matrix.h"
#include "data/matrix/triangular_matrix.h"
#include "data/matrix/vector.h"
#include "estimation/equation/equation_texts.h"
#include "estimation/equation/simulation_coef.h"
#include "estimation/system/sys_handler.h"
#include "lang/command/copy_command.h"
#include "matrix/views/symm_matrix.h"
#include "objects/keywords/system_codes.h"
#include "objects/object_header.h"
#include "objects/object_window.h"
#include "output/text/text_pane_link.h"
#include "platform/ui/message_styles.h"
#include "platform/ui/ui_port.h"
#include "runtime/error_codes.h"
#include "runtime/program_state.h"
#include "runtime/text/command.h"
#include "runtime/text/command_options.h"
#include "runtime/text/text_helpers.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"
#include "runtime/type_codes.h"
#include "sets/lists/var_list.h"

namespace tamrix {
namespace {

constexpr const char* kChangeQuestion =
    "Changes have been made to the System object. Saving changes will invalidate estimates.\nSave changes?";

// Duplicates a matrix through its base class and gives back the concrete type. Null comes back for
// a null source and for a duplicate of another type; in the latter case `copy` still owns the
// duplicate and frees it, because ownership is released only after the cast has succeeded.
template <class T>
std::unique_ptr<T> duplicateOf(const std::unique_ptr<T>& source) {
  if (source == nullptr) return nullptr;
  std::unique_ptr<BaseMatrix> copy = source->duplicate();
  auto* typed = dynamic_cast<T*>(copy.get());
  if (typed == nullptr) return nullptr;
  (void)copy.release();
  return std::unique_ptr<T>(typed);
}

}  // namespace

const char* systemMethodName(int32_t method) {
  static const char* const kNames[] = {"Least Squares",
                                       "Weighted Least Squares",
                                       "Seemingly Unrelated Regression",
                                       "Two-Stage Least Squares",
                                       "Weighted Two-Stage Least Squares",
                                       "Three-Stage Least Squares",
                                       "Generalized Method of Moments",
                                       "Full Information Maximum Likelihood",
                                       "ARCH Maximum Likelihood"};
  // The names stand in the order of the sysmethod codes, so a new method needs its entry at the
  // same position: 5 gives "Three-Stage Least Squares", 9 or -1 the empty string.
  return method >= 0 && method <= 8 ? kNames[method] : "";
}

System::System() {
  clearEstimates();
  for (std::string& o : options) o.clear();
}

System::~System() {
  // The handler goes first, as it was made on a reference to this System and its results.
  destroyHandler();
  clearEstimates();
}

int32_t System::typeCode() const { return typecode::kSystem; }

int32_t System::iconCode() const {
  if (estimated == 0) return 32;
  return method == sysmethod::kARCH ? 118 : 10;
}

bool System::usesInstruments() const {
  return method == sysmethod::kTSLS || method == sysmethod::kWTSLS || method == sysmethod::k3SLS ||
         method == sysmethod::kGMM;
}

// The raw pointer `handler` mirrors the owning `handler_` and must change with it. A handler from
// before is destroyed here, so pointers to it end with this call.
SysHandler* System::makeHandler(bool callerFlag) {
  handler_ = std::make_unique<SysHandler>(*this, callerFlag);
  handler = handler_.get();
  return handler;
}

void System::destroyHandler() {
  handler_.reset();
  handler = nullptr;
}

void System::clearEstimates() {
  coefValues.reset();
  coefCovariance.reset();
  residCovariance.reset();
  equationStats.reset();
  savedCoefs.reset();
  coefList.reset();
  archPresampleCov.reset();
  archResidualCov.reset();
  coefNames.clear();
  // The slots are emptied rather than removed, as the array has a fixed size; messageCount below
  // says how many are in use.
  for (std::string& m : messages) m.clear();
  estimated = 0;
  messageCount = 0;
  jStat = NA;
  logLikelihood = NA;
}

void System::loadCoefficients(bool keep) {
  if (threadErrorPending() || estimated == 0 || coefValues == nullptr) return;
  // The list is built once from the names and used again until restoreCoefficients or
  // clearEstimates drops it.
  if (coefList == nullptr) coefList = std::make_unique<coef_list>(vstring(coefNames.c_str()));
  if (threadErrorPending()) return;
  // The previous values are collected here, one per listed coefficient. A second load with keep
  // before a restore would save the estimates themselves over them.
  if (keep) savedCoefs = std::make_unique<Vector>(coefList->count(), true, true);
  coefList->storeVectorValues(*coefValues, !keep, keep ? savedCoefs.get() : nullptr);
}

void System::restoreCoefficients() {
  // Restoring also has to work when the step between load and restore failed, so it runs in an
  // error scope of its own.
  ThreadErrorScope saved;
  if (estimated != 0 && coefList != nullptr && savedCoefs != nullptr)
    coefList->storeVectorValues(*savedCoefs, false, nullptr);
  // Without the list a second restore does nothing; the next load builds it anew from the names.
  coefList.reset();
}

bool System::canMakeModel() const {
  if (estimated != 0) return true;
  failSystemNotEstimated();
  return false;
}

int32_t System::confirmTextChanges() {
  if (threadErrorPending()) return 0;
  TextPaneLink* link = pane();
  // The question is asked only when there is something to lose and someone to ask: edits waiting
  // in the pane, estimates present and no program running.
  if (link != nullptr && link->hasPendingEdits() && estimated != 0 && !commandProcessorState().programRunning) {
    const ObjectWindow* frame = window();
    const int32_t answer = ui::messageBoxFor(frame != nullptr ? frame->nativeWindow() : nullptr,
                                             "MSG_QUESTION_YNC", kChangeQuestion, ui::kAnswerYes);
    // Cancel changes nothing: the edits stay in the pane and the estimates stay valid for the
    // stored text.
    if (answer == ui::kAnswerCancel) return 0;
    if (answer == ui::kAnswerNo) {
      // The edits are set aside: the control's text is taken and dropped,
      // and the window shows the stored text again.
      (void)link->takeText();
      if (ObjectWindow* w = window()) w->repaint(false);
      return 0;
    }
    // Yes: the estimates go and the edited text becomes the stored one.
    clearEstimates();
    syncFromWindow();
    return 1;
  }
  // Without the question, text that differs from the stored one still
  // makes the estimates those of another specification: they go.
  const std::string before(view());
  // The comparison needs `before` as a string of its own, since the sync may replace the text that
  // view() refers to.
  syncFromWindow();
  if (estimated != 0 && std::string_view(before) != view()) clearEstimates();
  return 1;
}

bool System::detachView() {
  (void)confirmTextChanges();
  // The answer is not looked at, so Cancel does not keep the view from being detached.
  return RPNModel::detachView();
}

nobject* System::copy(const vstring& name) const {
  if (threadErrorPending()) return nullptr;
  auto target = std::make_unique<System>();
  // Edits are settled before any field is read, since accepting them may clear the estimates to be
  // copied. An error raised by this is cleared, so the check at the end sees only those of the
  // copying itself.
  auto& self = const_cast<System&>(*this);
  (void)self.confirmTextChanges();
  threadErrorClear();
  target->appendText(*this);
  target->method = method;
  target->iterationMode = iterationMode;
  target->sampleText = sampleText;
  target->options = options;
  target->gmmCrossSection = gmmCrossSection;
  target->kernel = kernel;
  target->prewhiten = prewhiten;
  target->bandwidthMethod = bandwidthMethod;
  target->fixedBandwidth = fixedBandwidth;
  target->bandwidthUsed = bandwidthUsed;
  target->instrumentTotal = instrumentTotal;
  target->momentColumns = momentColumns;
  target->estimated = estimated;
  target->estimationTime = estimationTime;
  target->coefCount = coefCount;
  target->equationCount = equationCount;
  target->totalObs = totalObs;
  target->jStat = jStat;
  target->logLikelihood = logLikelihood;
  target->sampleObs = sampleObs;
  target->balanced = balanced;
  target->messages = messages;
  target->messageCount = messageCount;
  target->coefNames = coefNames;
  target->equationNames = equationNames;
  target->archSpecText = archSpecText;
  target->coefValues = duplicateOf(coefValues);
  target->archPresampleCov = duplicateOf(archPresampleCov);
  target->archResidualCov = duplicateOf(archResidualCov);
  target->coefCovariance = duplicateOf(coefCovariance);
  target->residCovariance = duplicateOf(residCovariance);
  target->equationStats = duplicateOf(equationStats);
  if (estimated != 0 && target->header() != nullptr) target->header()->lastViewCode = syscommand::kOutput;
  if (threadErrorPending()) return nullptr;
  return storeNamedCopy(*this, target.release(), name);
}

std::unique_ptr<SimulationCoef> System::simulationCoefs() const {
  if (estimated == 0 || coefValues == nullptr) return nullptr;
  auto out = std::make_unique<SimulationCoef>(coefCount);
  // Stays within both counts when the stored vector is shorter than coefCount. elementAddress
  // takes the column first, then the row.
  const int32_t n = std::min(coefCount, coefValues->rows());
  for (int32_t i = 0; i < n; ++i) *out->elementAddress(0, i) = *coefValues->elementAddress(0, i);
  // A covariance of another order would not match the coefficients and is left out; the values are
  // returned without it.
  if (coefCovariance != nullptr && coefCovariance->order() == coefCount) {
    const std::unique_ptr<TriangularMatrix> copy = duplicateOf(coefCovariance);
    const SymmMatrix view = copy->symmetricView();
    (void)out->setCovariance(&view);
  }
  return out;
}

double System::equationStdError(int32_t i) const {
  if (threadErrorPending() || estimated == 0 || equationStats == nullptr || i < 0 || i >= equationStats->columns())
    return NA;
  const double se = *equationStats->elementAddress(i, sysstat::kSE);
  // Without a stored standard error it is formed as the root of SSR over observations, with no
  // degrees of freedom correction: SSR 50 with 200 observations gives 0.5.
  if (!isNA(se)) return se;
  return std::sqrt(*equationStats->elementAddress(i, sysstat::kSSR) /
                   *equationStats->elementAddress(i, sysstat::kObsCount));
}

std::vector<CoefficientReference> System::substitutionReferences() const {
  std::vector<CoefficientReference> references;
  const std::string& all = coefNames;
  size_t at = 0;
  int32_t i = 0;
  while (true) {
    at = all.find_first_not_of(' ', at);
    if (at == std::string::npos) break;
    // After the last name find gives npos, which min turns into the end of the text.
    const size_t end = std::min(all.find(' ', at), all.size());
    CoefficientReference r;
    r.name = all.substr(at, end - at);
    at = end;
    // Values pair with names by position, so this must happen before the sort. A name beyond the
    // stored values gets NA.
    r.value = coefValues != nullptr && i < coefValues->rows() ? *coefValues->elementAddress(0, i) : NA;
    ++i;
    references.push_back(r);
  }
  // A stable sort keeps names of equal length in their estimation order.
  std::stable_sort(references.begin(), references.end(),
                   [](const CoefficientReference& a, const CoefficientReference& b) { return a.name.size() > b.name.size(); });
  return references;
}

std::unique_ptr<TextObject> System::modelText(int32_t format) {
  if (threadErrorPending()) return nullptr;
  if (estimated == 0) {
    failSystemNotEstimated();
    return nullptr;
  }
  auto out = std::unique_ptr<TextObject>(TextObject::constructWithCapacity(5000));
  loadCoefficients(true);
  const std::vector<CoefficientReference> references = substitutionReferences();
  // The equations as estimated take precedence; the current text serves only when none were kept.
  TextObject& source = estimatedText != nullptr ? *estimatedText : static_cast<TextObject&>(*this);
  std::vector<std::string> lines;
  // The lines are copied first, so the walk over the source is finished before any substitution
  // starts.
  for (vstring* line = source.firstEquationLine(); line != nullptr; line = source.nextEquationLine())
    lines.emplace_back(line->view());
  for (const std::string& line : lines) {
    const std::string substituted = buildSubstitutedSpecText(asciiUpperOutsideQuotes(line), references, format != 0);
    out->appendLine(vstring(substituted.c_str()), true, false);
  }
  restoreCoefficients();
  out->terminateText();
  return out;
}

void System::estimate(const std::string& archText, std::span<const vstring> newOptions) {
  if (threadErrorPending()) return;
  syncFromWindow();
  clearEstimates();
  // Blank ARCH text leaves archSpecText as it was, so a repeated estimation uses the former
  // specification.
  if (method == sysmethod::kARCH && !trimmedView(archText, BlankSet::kSpaceTab).empty()) {
    const std::string_view trimmed = trimmedView(archText, BlankSet::kSpaceTab);
    // Only the first word is checked, in any case of letters: "@ccc c(1)" gives "@CCC". The text
    // itself is stored as typed, without its outer blanks.
    const std::string first = asciiUpperCopy(trimmed.substr(0, trimmed.find_first_of(" \t")));
    if (first != "@CCC" && first != "@DIAGVECH" && first != "@DIAGBEKK") {
      threadErrorSetWithTexts(errorcode::kInvalidSpecification, vstring(), vstring("for GARCH variances"));
      return;
    }
    archSpecText = std::string(trimmed);
  }
  if (!newOptions.empty()) {
    // Given options replace the whole set: slots beyond the new list become empty, and words
    // beyond the last slot are dropped. An empty list keeps the stored options.
    for (int32_t i = 0; i < kCommandOptionSlots; ++i)
      options[static_cast<size_t>(i)] = i < static_cast<int32_t>(newOptions.size())
                                            ? std::string(newOptions[static_cast<size_t>(i)].view())
                                            : std::string();
  }
  SysHandler* h = makeHandler(false);
  // The constructor may leave an error pending; the handler is then destroyed without estimating.
  if (!threadErrorPending()) h->estimate();
  destroyHandler();
  touch();
}

void failSystemNotEstimated() { threadErrorSetWithTexts(kSystemNotEstimatedError, vstring("System"), vstring()); }

}  // namespace tamrix
