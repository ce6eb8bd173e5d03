/*
 * Carries out an equation's typed commands: a numeric code, up to a few option texts and an
 * argument string come in, and a view, a new page object or a fresh estimation comes out. Control
 * enters at runProc, which answers some codes itself, rewrites others into a more specific code,
 * and passes the rest to a hook, to another subsystem's view entry or to the base class. Failures
 * travel through the thread error, so a null result alone does not mean that a command failed.
 * Code that needs an estimation handler obtains it, works with it and then calls
 * discardEstimationState before returning. The Wald test is reached through a routine installed at
 * run time, and residuals and forecasts through the equation's handler hooks.
 */
#include "estimation/equation/equation_commands.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "data/series/series.h"
#include "data/views/view_entries.h"
#include "estimation/equation/base_handler.h"
#include "estimation/equation/eq_estimates.h"
#include "estimation/equation/equation.h"
#include "estimation/equation/makeresid_dialog.h"
#include "estimation/equation/nsreg_transfer.h"
#include "estimation/equation/option_list_texts.h"
#include "lang/command/command_processor.h"
#include "objects/keywords/equation_procedure_codes.h"
#include "objects/keywords/equation_test_codes.h"
#include "objects/keywords/equation_view_codes.h"
#include "objects/keywords/option_words.h"
#include "objects/object_header.h"
#include "objects/object_view_services.h"
#include "objects/object_window.h"
#include "objects/page.h"
#include "output/table/dense_table.h"
#include "platform/text/ascii_case.h"
#include "platform/ui/modal_dialog.h"
#include "platform/ui/ui_port.h"
#include "runtime/error_codes.h"
#include "runtime/missing_value.h"
#include "runtime/not_yet_implemented.h"
#include "runtime/number_scan.h"
#include "runtime/text/command_options.h"
#include "runtime/text/text_helpers.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"
#include "runtime/whole_number.h"
#include "sets/lists/var_list.h"
#include "sets/samples/sample.h"

namespace tamrix {
namespace {

// The function-local static gives one slot that waldView reads and installWaldViewRoutine replaces
// through the same reference. It is null until a routine is installed.
WaldViewRoutine& waldViewSlot() {
  static WaldViewRoutine routine = nullptr;
  return routine;
}

// The scan must consume the whole trimmed text: " 12 " is a number, while "12a" and a blank text
// are not.
bool isNumberText(std::string_view text) {
  const std::string t = trimmedText(text, BlankSet::kSpaceTabLine);
  if (t.empty()) return false;
  const char* end = nullptr;
  (void)scanCNumber(t.c_str(), &end);
  return end != nullptr && *end == '\0';
}

// A position past the last option reads as empty text, so callers need not check how many options
// were given.
std::string optionAt(std::span<const vstring> options, size_t i) {
  return i < options.size() ? std::string(options[i].view()) : std::string();
}

// The range test comes first, so methodOf is applied only to codes above the first procedure code;
// lower codes are rejected without being decoded.
bool isEstimationCode(int32_t code) {
  return code > kFirstProcedureCode && isEstimationWordCode(eqproc::methodOf(code));
}

// The entry of another subsystem that carries out a view or procedure code;
// kCount when the equation builds the code itself.
ViewEntry entryOfCode(int32_t code, int32_t mainCode) {
  // The same test can belong to different subsystems depending on the estimation method: omitted,
  // redundant and factor-break tests go to the instrument tests when the equation was estimated by
  // an instrumental method. A code added here no longer reaches the estimation branch or the final
  // switch of runProc, because the entry is looked up before both.
  switch (code) {
    case eqtest::kOmitted:
    case eqtest::kRedundant:
      return isInstrumentalMethod(mainCode) ? ViewEntry::kEquationInstrumentTests
                                            : ViewEntry::kEquationVariableTests;
    case eqtest::kFactorBreak:
      return isInstrumentalMethod(mainCode) ? ViewEntry::kEquationInstrumentTests
                                            : ViewEntry::kEquationSpecificationTests;
    case eqtest::kReset:
    case eqtest::kChow:
    case eqtest::kChowForecast:
    case eqtest::kSerialCorrelation:
    case eqtest::kArch:
    case eqtest::kWhite:
    case eqtest::kHeteroskedasticity:
    case eqtest::kRecursive:
    case eqtest::kUnknownBreak:
    case eqtest::kCointegration: return ViewEntry::kEquationSpecificationTests;
    case eqtest::kOrthogonality:
    case eqtest::kEndogeneity:
    case eqtest::kInstrumentSummary:
    case eqtest::kInstrumentBreak:
    case eqtest::kWeakInstruments: return ViewEntry::kEquationInstrumentTests;
    case eqview::kEllipse: return ViewEntry::kEquationEllipse;
    case eqview::kEffects:
    case eqview::kFixedEffectsTest:
    case eqview::kRandomEffectsHausman: return ViewEntry::kEquationPanelView;
    case eqview::kGarchVariance:
    case eqview::kMeans:
    case eqview::kArmaStructure:
    case eqview::kDependentFrequencies:
    case eqview::kPredict:
    case eqview::kGoodnessOfFit:
    case eqview::kGradientSheet:
    case eqview::kGradientGraph:
    case eqview::kDerivativeSheet:
    case eqview::kDerivativeGraph:
    case eqview::kGradientTable:
    case eqview::kDerivativeTable:
    case eqview::kQuantileSlopes:
    case eqview::kQuantileSymmetry:
    case eqview::kQuantileProcess:
    case eqview::kScaledCoefficients:
    case eqview::kVarianceInflation:
    case eqview::kInfluenceStatistics:
    case eqview::kInfluenceBetas:
    case eqview::kConfidenceIntervals:
    case eqview::kVarianceDecomposition:
    case eqview::kLeveragePlots:
    case eqproc::kMakeGarch:
    case eqproc::kMakeLimits:
    case eqproc::kMakeGrads:
    case eqproc::kMakeDerivs: return ViewEntry::kEquationMethodView;
    default: return ViewEntry::kCount;
  }
}

// Whether the command form needs estimates (without them it does nothing).
bool needsEstimates(int32_t code) {
  using namespace eqview;
  // The range comparisons depend on the numeric order of the code constants, so renumbering or
  // inserting a code inside a range changes what is covered. Codes that isResidualTestCode accepts
  // have already raised an error in runProc before this function is asked.
  return code == kResidualGraph || code == kCorrelogram || code == kSquaredCorrelogram ||
         (code >= eqtest::kOmitted && code <= eqtest::kRecursive) || code == kEllipse || code == kArmaStructure ||
         code == kPredict || code == kEffects || code == kGoodnessOfFit || code == eqtest::kUnknownBreak ||
         code == eqtest::kFactorBreak || code == eqtest::kOrthogonality || code == eqtest::kEndogeneity ||
         code == eqtest::kInstrumentBreak || (code >= kScaledCoefficients && code <= kLeveragePlots) ||
         code == kTest;
}

// The omitted- and redundant-variables, RESET, serial-correlation and
// heteroskedasticity tests.
bool isResidualTestCode(int32_t code) { return (code >= 7 && code <= 9) || (code >= 13 && code <= 16); }

}  // namespace

// A numeric option wins and leaves the argument untouched. Otherwise, an argument of "4 x y"
// returns "4" and becomes "x y", while "x 4" returns empty text and stays whole. Only spaces
// separate tokens here, although tabs and line ends are trimmed around a number.
std::string takeLeadingNumber(const vstring& option, vstring& argument) {
  if (isNumberText(option.view())) return trimmedText(option.view(), BlankSet::kSpaceTabLine);
  const std::string text(argument.view());
  const size_t first = text.find_first_not_of(' ');
  if (first == std::string::npos) return {};
  // For the last token find returns npos, which min turns into the text length; the search for a
  // remainder then finds nothing and the argument becomes empty.
  const size_t end = std::min(text.find(' ', first), text.size());
  const std::string token = text.substr(first, end - first);
  if (!isNumberText(token)) return {};
  const size_t rest = text.find_first_not_of(' ', end);
  argument = vstring(rest == std::string::npos ? "" : text.substr(rest).c_str());
  return token;
}

// An error that is already pending is left in place and stops the test. With no routine installed
// the result is null and the not-yet-implemented error is set.
viewObject* Equation::waldView(const std::string& restrictions) {
  if (threadErrorPending()) return nullptr;
  if (WaldViewRoutine routine = waldViewSlot(); routine != nullptr) return routine(*this, restrictions);
  threadErrorSetWithTexts(errorcode::kNotYetImplemented, vstring("Wald test"), vstring());
  return nullptr;
}

// Returns the routine that was installed before, so a caller can put it back later; passing null
// empties the slot.
WaldViewRoutine installWaldViewRoutine(WaldViewRoutine routine) { return std::exchange(waldViewSlot(), routine); }

// The residual vector is cleared and the ARMA count zeroed before the first exit, so an early
// false return does not leave old values there. The included and actual outputs are filled only by
// the hook and may be null.
bool Equation::fetchResiduals(std::vector<double>& residuals, std::vector<bool>* included,
                              std::vector<double>* actual, int32_t kind, int32_t* armaTerms) {
  residuals.clear();
  if (armaTerms != nullptr) *armaTerms = 0;
  Page* page = currentPage();
  if (threadErrorPending() || page == nullptr) return false;
  BaseHandler* handler = handlerOfEstimates();
  // The handler reads expression coefficients from the coefficient vectors:
  // the estimates go there for the pass (the sample of an explicit equation
  // is where its residual has values at them) and the page's values come
  // back after it.
  SavedCoefficients saved;
  updateCoefficients(1, &saved);
  const EquationHandlerHooks& hooks = equationHandlerHooks();
  // The result is kept in a variable rather than returned at once, because the coefficient values
  // must be restored and the estimation state discarded whether the hook succeeds, fails or is not
  // installed. An early return between these steps would leave the estimates in the page's
  // coefficient vectors.
  const bool ok = hooks.residuals != nullptr &&
                  hooks.residuals(*this, handler, residuals, included, actual, kind, armaTerms);
  restoreCoefValues(saved);
  discardEstimationState();
  return ok;
}

// Maps the requested residual kind to one the method can deliver, without raising an error: 0 is
// the plain kind, 2 comes from option G and 3 from option S. For instance, an ARCH equation keeps
// 3 but turns 2 into 0, and an ordered one gives 2 whatever was asked.
int32_t Equation::allowedResidualKind(int32_t requested) const {
  switch (mainMethod_) {
    case method::kCensored: return hasOption("I"_option) ? 2 : requested;
    case method::kOrdered: return 2;
    case method::kCount:
    case method::kBinary:
    case method::kGlm: return requested;
    case method::kArch: return requested == 2 ? 0 : requested;
    default: break;
  }
  // Standardized residuals need the weighted fit's own S.E., which only a
  // weighted estimation (one with unweighted statistics beside) keeps apart.
  if (requested == 2) return 0;
  if (requested == 3 && (estimates_ == nullptr || estimates_->unweightedStatistics() == nullptr)) return 0;
  return requested;
}

// Bits for the choices the dialog disables, counted in the dialog's own numbering, where choice 1
// is kind 3 and choice 2 is kind 2. So 3 leaves only kind 2, 4 removes kind 2, and 6 leaves only
// the plain kind. The cases must stay in step with allowedResidualKind, or the dialog would offer
// a kind that is then replaced.
int32_t Equation::residualKindMask() const {
  switch (mainMethod_) {
    case method::kCensored: return hasOption("I"_option) ? 3 : 0;
    case method::kOrdered: return 3;
    case method::kCount:
    case method::kBinary:
    case method::kGlm: return 0;
    case method::kArch: return 4;
    default: break;
  }
  return estimates_ == nullptr || estimates_->unweightedStatistics() == nullptr ? 6 : 4;
}

// Writes the residuals into a page series named by the first word of the argument. The result is
// null on success too, since the command has no view to show.
viewObject* Equation::makeResiduals(const vstring& argument, std::span<const vstring> options) {
  Page* page = currentPage();
  if (page == nullptr) return nullptr;
  const std::string argumentText = trimmedText(argument.view(), BlankSet::kSpaceTabLine);
  std::string name = argumentText.substr(0, argumentText.find(' '));
  const bool unnamed = name.empty();
  // The generated name is chosen before the dialog opens, so the dialog can propose it and a run
  // without a dialog can use it directly.
  if (unnamed) name = std::string(page->uniqueNameFor(vstring("RESID"), false).view());
  // S wins over G.
  const int32_t requested = hasOptionWord(options, "S"_option)   ? 3
                            : hasOptionWord(options, "G"_option) ? 2
                                                                 : 0;
  int32_t kind = allowedResidualKind(requested);
  // PROMPT in a program asks too; the slots are read only when all are there.
  const vstring* slots = options.size() >= static_cast<size_t>(kCommandOptionSlots) ? options.data() : nullptr;
  // A missing name or the PROMPT option asks for the dialog, but it opens only when prompting is
  // allowed and a user can answer. Otherwise the command goes on with the name and kind found so
  // far.
  if ((unnamed || hasOptionWord(options, "PROMPT"_option)) && interactivePromptAllowed(slots) &&
      ui::canAskUser()) {
    namespace dlg = makeresiddlg;
    ui::DialogRequest request;
    request.templateName = dlg::kTemplate;
    // The dialog numbers its choices differently from the residual kinds: kind 3 is choice 1 and
    // kind 2 is choice 2. The reading of the answer below reverses this mapping, so both must
    // change together.
    request.values.setNumber(dlg::kKindGroup, kind == 3 ? 1 : kind == 2 ? 2 : 0);
    request.values.setText(dlg::kName, name.substr(0, dlg::kNameChars));
    request.values.setNumber(dlg::kDisableMask, residualKindMask());
    const ui::DialogAnswer answer = ui::runModalDialog(request);
    if (!answer.confirmed()) return nullptr;
    // Names are upper case, as a typed argument is.
    const std::string typed = asciiUpperCopy(trimmedText(answer.values.text(dlg::kName), BlankSet::kSpaceTabLine));
    name = typed.substr(0, typed.find(' '));
    // Clearing the name field is not a cancel; a new unique name is generated instead.
    if (name.empty()) name = std::string(page->uniqueNameFor(vstring("RESID"), false).view());
    // A kind the mask disables cannot come back chosen; the method's rule
    // still decides what is made.
    const int32_t chosen = answer.values.number(dlg::kKindGroup);
    kind = allowedResidualKind(chosen == 2 ? 2 : chosen == 1 ? 3 : 0);
  }
  std::vector<double> residuals;
  // The residuals are computed before the output series is requested, so a failed computation does
  // not create or overwrite a series.
  if (!fetchResiduals(residuals, nullptr, nullptr, kind)) return nullptr;
  series* target = series::forNumericOutput(vstring(name.c_str()), errorcode::kAlreadyExists);
  if (target == nullptr) return nullptr;
  // The series sets the length: observations beyond the end of the residual vector become NA, and
  // surplus residuals are ignored.
  for (int32_t t = 0; t < target->obsCount(); ++t)
    target->elements()[t] =
        static_cast<size_t>(t) < residuals.size() ? residuals[static_cast<size_t>(t)] : NA;
  // The history records the kind actually made, not the one requested. For an equation EQ1 with
  // kind 2 the line is "eq1.makeresid(g)"; a request for S that fell back to kind 0 is recorded
  // without a suffix.
  std::string history = hasName() ? std::string(nameTempString().view()) + "." : std::string();
  history += "makeresid";
  if (kind == 2) history += "(g)";
  if (kind == 3) history += "(s)";
  vstring historyText(history.c_str());
  historyText.lowerCaseOutsideQuotes();
  const vstring sampleText(sampleText_.c_str());
  target->recordHistory(historyText, sampleText.isEmpty() ? nullptr : &sampleText);
  target->touch();
  return nullptr;
}

// Builds a group command as text and lets the command processor execute it. With the argument G1
// and the labels C, X and LOG(X), where only X is a numeric series of the page, the command is
// "group G1 X".
viewObject* Equation::makeRegressorGroup(const vstring& argument) {
  Page* page = currentPage();
  if (page == nullptr) return nullptr;
  BaseHandler* handler = handlerOfEstimates();
  std::vector<std::string> members;
  const EquationHandlerHooks& hooks = equationHandlerHooks();
  // The labels are copied into strings owned by this function, so they remain usable after the
  // estimation state is discarded. Pending errors are tested only after that discard, so it also
  // happens on failure.
  if (handler != nullptr && hooks.listLabels != nullptr) hooks.listLabels(handler, members);
  discardEstimationState();
  if (threadErrorPending()) return nullptr;
  // Only series of the page join the group: the constant and expressions
  // such as LOG(X) are left out.
  std::string line = "group ";
  const std::string argumentText = trimmedText(argument.view(), BlankSet::kSpaceTabLine);
  std::string name = argumentText.substr(0, argumentText.find(' '));
  if (name.empty()) name = std::string(page->uniqueNameFor(vstring("GROUP"), false).view());
  line += name;
  for (const std::string& member : members) {
    nobject* o = page->findObject(vstring(member.c_str()), 0, false);
    // A label that names no page object is expected here, so an error from its lookup must not
    // stay pending and disturb the later lookups or the dispatched command. Earlier errors have
    // already ended the function, so none of them is lost.
    threadErrorClear();
    const auto* s = dynamic_cast<const series*>(o);
    // The cast gives null both for a missing object and for one that is not a series; alpha series
    // are left out as well.
    if (s != nullptr && s->kind() != serieskind::kAlpha) line += " " + member;
  }
  vstring command(line.c_str());
  theCommandProcessor().dispatch(command, nullptr, false);
  return nullptr;
}

// The order of the branches matters: forecasts and correlograms leave before the checks for
// estimates, the test letter and the gradient options change the code before it is routed, and
// codes that nothing here claims end in the base class.
viewObject* Equation::runProc(int32_t code, std::span<const vstring> options, const vstring& arguments) {
  if (threadErrorPending()) return nullptr;
  if (code == eqproc::kForecast || code == eqproc::kFit) {
    const EquationHandlerHooks& hooks = equationHandlerHooks();
    if (hooks.forecast == nullptr) {
      threadErrorSetWithTexts(errorcode::kNotYetImplemented, vstring("Forecast"), vstring());
      return nullptr;
    }
    return hooks.forecast(*this, code, options, arguments);
  }
  if (code == eqview::kCorrelogram || code == eqview::kSquaredCorrelogram) {
    // A number as option 1 is the lag count (its integer part), kept as the
    // equation's correlogram setting; the view reads it.
    const std::string first = optionAt(options, 0);
    const char* end = nullptr;
    const double lags = scanCNumber(first.c_str(), &end);
    // The setting is a single byte, hence the cap: "12.7" is stored as 12 and "300" as 255. A
    // negative or non-numeric option leaves the previous lag count in place.
    if (!first.empty() && end != nullptr && *end == '\0' && lags >= 0)
      setDisplayCode(1, static_cast<uint8_t>(std::min(lags, 255.0)));
    return runView(code, 1);
  }
  const bool hasEstimates = estimated_ && estimates_ != nullptr;
  // A residual or specification test typed without estimates says why it
  // shows nothing.
  if (isResidualTestCode(code) && !hasEstimates) {
    threadErrorSet(errorcode::kInvalidEstimates);
    return nullptr;
  }
  // The remaining codes that need estimates end silently. This must follow the check above, since
  // the residual tests are also in this set and would otherwise lose their error.
  if (needsEstimates(code) && !hasEstimates) return nullptr;

  if (code == eqview::kTest) {
    // The kind letter picks the test; the options after it move up one.
    const std::string letter = optionAt(options, 0).substr(0, 1);
    static constexpr std::pair<char, int32_t> kKinds[] = {{'A', 7},  {'B', 11}, {'D', 8}, {'E', 14},
                                                          {'F', 12}, {'H', 6},  {'I', 5}, {'K', 15},
                                                          {'S', 13}, {'T', 9},  {'W', 10}};
    const char ch =
        letter.empty() ? '\0' : textchars::asciiUpper(letter[0]);
    for (const auto& [kind, next] : kKinds) {
      if (ch != kind) continue;
      // The selected test expects its own options from position 1, so the kind letter is shifted
      // out: "S", "2", "" becomes "2", "", "". The shift works on a copy and needs at least three
      // slots; a shorter list is passed on with the letter still in front.
      std::vector<vstring> moved(options.begin(), options.end());
      if (moved.size() >= 3) {
        moved[0] = moved[1];
        moved[1] = moved[2];
      }
      return runProc(next, moved, arguments);
    }
    // These letters share the recursive code and the options go through unshifted, so the letter
    // stays in option 1 for that entry to read. Any other letter, or none, ends without a view or
    // an error.
    if (std::string_view("CNOQRV").find(ch) != std::string_view::npos && ch != '\0')
      return runProc(eqtest::kRecursive, options, arguments);
    return nullptr;
  }
  if (code == eqview::kWald) return waldView(std::string(arguments.view()));
  if (code == eqview::kResidualGraph) {
    // The option's first letter picks the graph, the standardized graph or
    // the table.
    const std::string letter = optionAt(options, 0).substr(0, 1);
    const char ch =
        letter.empty() ? 'G' : textchars::asciiUpper(letter[0]);
    const int32_t view = ch == 'N'   ? eqview::kPredict
                         : ch == 'S' ? eqview::kStandardizedResidualGraph
                         : ch == 'T' ? eqview::kResidualTable
                                     : eqview::kResidualGraph;
    // The code is noted before the view runs, so it is the chosen variant that is remembered, even
    // if the view then fails.
    if (header() != nullptr) header()->lastViewCode = static_cast<uint8_t>(view);
    return runView(view, 1);
  }
  if (code == eqview::kGradientSheet || code == eqview::kDerivativeSheet) {
    if (hasOptionWord(options, "T"_option) && hasOptionWord(options, "G"_option)) {
      threadErrorSetWithTexts(errorcode::kSyntax, vstring(), vstring("in options"));
      return nullptr;
    }
    // "T" the spreadsheet, "G" the graph, neither the summary table; the
    // quantile regression answers its own gradients view.
    if (hasOptionWord(options, "G"_option)) {
      // Adding one relies on each graph code directly following its spreadsheet code.
      code += 1;
    } else if (!hasOptionWord(options, "T"_option) && !(code == eqview::kGradientSheet && mainMethod_ == method::kQreg)) {
      code = code == eqview::kGradientSheet ? eqview::kGradientTable : eqview::kDerivativeTable;
    }
  }
  // The method is tested before the estimates, so a non-ARCH equation without estimates is told
  // that the command is not for its method.
  if (code == eqview::kGarchVariance || code == eqproc::kMakeGarch) {
    if (mainMethod_ != method::kArch) {
      threadErrorSet(errorcode::kNotForMethod);
      return nullptr;
    }
    if (!hasEstimates) {
      threadErrorSet(errorcode::kInvalidEstimates);
      return nullptr;
    }
  }
  if (code == eqview::kEllipse && mainMethod_ == method::kCointreg) {
    threadErrorSet(errorcode::kNotForMethod);
    return nullptr;
  }
  // The lookup uses the code as rewritten above, so a gradient request is routed by its final
  // form. An entry of kCount means that the command continues below.
  if (const ViewEntry entry = entryOfCode(code, mainMethod_); entry != ViewEntry::kCount) {
    // These three procedures are not covered by needsEstimates, so the missing estimates are
    // reported here with an error instead of a silent return.
    if ((code == eqproc::kMakeLimits || code == eqproc::kMakeGrads || code == eqproc::kMakeDerivs) &&
        !hasEstimates) {
      threadErrorSet(errorcode::kInvalidEstimates);
      return nullptr;
    }
    ViewEntryCall call;
    call.object = this;
    call.code = code;
    call.options = options;
    // RESET, the serial-correlation and the ARCH tests take their count from
    // option 1 or the argument's first token; the entry gets it as its mode,
    // -1 when none is given. A typed count below 1, or NA, reaches the test
    // as 0, which it refuses, never as the -1 that would ask for one.
    vstring rest = arguments;
    if (code == eqtest::kReset || code == eqtest::kSerialCorrelation || code == eqtest::kArch) {
      const std::string first = options.empty() ? std::string() : trimmedText(options[0].view(), BlankSet::kSpaceTab);
      const std::string count = takeLeadingNumber(options.empty() ? vstring() : options[0], rest);
      if (count.empty() && asciiEqualsNoCase(first, "NA")) {
        call.mode = 0;
      } else {
        // Fractions are cut off and negatives raised to zero: "4.9" gives 4 and "-2" gives 0. With
        // an empty option and the argument "2 x", the mode is 2 and the entry receives only "x",
        // taken from the local copy and not from the caller's text.
        call.mode = count.empty() ? -1 : std::max(0, truncatedInt32(scanCNumber(count.c_str())));
      }
    }
    call.arguments = &rest;
    return runViewEntry(entry, call);
  }
  if (isEstimationCode(code)) {
    // "@ " parts the specification from its side text (instruments or
    // variance regressors); without one the instrument list stays. A
    // stepwise specification keeps its "@ ": the search regressors follow it.
    const bool stepwise = code == eqproc::estimation(method::kStepls);
    std::string specification = trimmedText(arguments.view(), BlankSet::kSpaceTabLine);
    // An estimation command without a specification estimates the current one again.
    if (specification.empty()) specification = specification_;
    std::string side;
    if (code == eqproc::estimation(method::kCointreg)) {
      // An empty argument re-estimates the specification with its trend
      // text; a typed one is parted at "@DETERM".
      if (trimmedText(arguments.view(), BlankSet::kSpaceTabLine).empty())
        side = trendSpec_.value_or("");
      else
        splitCointegratingSpecification(std::string(specification), specification, side);
    } else if (const size_t at = specification.find("@ "); at != std::string::npos && !stepwise) {
      // Searching for "@ " with its blank keeps words such as @TREND intact. "Y C X @ Z1 Z2" is
      // parted into "Y C X" and "Z1 Z2"; the position plus one skips the "@" and trimming removes
      // the blank.
      side = trimmedText(std::string_view(specification).substr(at + 1), BlankSet::kSpaceTabLine);
      specification = trimmedText(std::string_view(specification).substr(0, at), BlankSet::kSpaceTabLine);
    } else if (specification.size() > 31999) {
      specification.resize(31999);
    }
    // The stored instruments are reused only when no side text was found. Stepwise and
    // cointegrating estimations are excluded because the first keeps its second part inside the
    // specification and the second uses the side text for its trend.
    if (side.empty() && instrumentSpec_ && !stepwise && code != eqproc::estimation(method::kCointreg))
      side = *instrumentSpec_;
    EquationOptions list;
    // The copy stops at the shorter of the two lists: surplus options are dropped and slots
    // without an option stay empty.
    for (size_t i = 0; i < list.size() && i < options.size(); ++i) list[i] = std::string(options[i].view());
    // The method code and the options together select the exact variant. The ARCH normalization
    // needs that variant code, so it has to come second.
    const int32_t full = methodVariantCode(eqproc::methodOf(code), list);
    normalizeArchOptions(list, full);
    Page* page = currentPage();
    auto* smpl = page == nullptr ? nullptr : dynamic_cast<sample*>(page->currentSample());
    (void)estimateWithRollback(full, specification, &list, side.empty() ? nullptr : &side, nullptr, smpl);
    // Success is judged by the pending error, not by the return value ignored above. After a
    // failure the remembered view and an open window are left as they were.
    if (threadErrorPending()) return nullptr;
    if (header() != nullptr) header()->lastViewCode = 1;
    // An open window shows the new estimates, in a program run too.
    if (ObjectWindow* w = window()) w->remakeView(false);
    return nullptr;
  }
  switch (code) {
    case eqproc::kMakeResid:
      if (!hasEstimates) {
        threadErrorSet(errorcode::kInvalidEstimates);
        return nullptr;
      }
      return makeResiduals(arguments, options);
    case eqproc::kMakeReg:
      if (!hasEstimates) {
        threadErrorSet(errorcode::kInvalidEstimates);
        return nullptr;
      }
      return makeRegressorGroup(arguments);
    case eqproc::kModel: {
      if (!hasEstimates) {
        threadErrorSet(errorcode::kInvalidEstimates);
        return nullptr;
      }
      // MAKEMODEL(NAME), or the name as the first word of the arguments.
      const std::string argumentText = trimmedText(arguments.view(), BlankSet::kSpaceTabLine);
      // A name given as option 1 wins over the argument; with neither, the name is empty.
      const vstring name = !options.empty() && !options[0].isEmpty()
                               ? options[0]
                               : vstring(argumentText.substr(0, argumentText.find(' ')).c_str());
      nobject* model = makeModel(name, false);
      // The model object is built by the model subsystem, which installs
      // the service that makes one from the equation's text.
      if (model == nullptr && !threadErrorPending()) refuseNotYetImplemented("MODEL");
      // An untitled model lives only in its window.
      if (model != nullptr && !model->hasName() && !objectViewServices().showInNewWindow(*model)) delete model;
      return nullptr;
    }
    case eqproc::kUpdateCoef:
      // No place to save the old values is passed, so the estimates stay in the coefficient
      // vectors, unlike the temporary update in fetchResiduals.
      updateCoefficients(0, nullptr);
      if (!threadErrorPending()) ui::setStatusText("Coefficient vector has been updated from equation.");
      return nullptr;
    default: break;
  }
  return nobject::runProc(code, options, arguments);
}

}  // namespace tamrix
