// The POOL declaration, the pool's command dispatch and its data members,
// and the procedures that act on the series pool series stand for.

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>
#include <memory>
#include <string>
#include <vector>

#include "data/matrix/matrix.h"
#include "data/matrix/triangular_matrix.h"
#include "data/matrix/vector.h"
#include "data/views/view_entries.h"
#include "estimation/equation/eq_estimates.h"
#include "estimation/equation/option_list_texts.h"
#include "estimation/equation/tscx_eq_estimates.h"
#include "estimation/pool/pool.h"
#include "estimation/pool/pool_dialogs.h"
#include "estimation/pool/pool_eq_tran.h"
#include "estimation/pool/pool_handler.h"
#include "estimation/pool/pool_sheet.h"
#include "lang/command/command_processor.h"
#include "lang/command/data_commands.h"
#include "lang/command/declarations.h"
#include "lang/command/declared_object.h"
#include "lang/command/object_route.h"
#include "lang/rpn/rpn_equation.h"
#include "objects/keywords/estimation_member_codes.h"
#include "objects/keywords/keyword_record.h"
#include "objects/keywords/pool_codes.h"
#include "objects/object_names.h"
#include "objects/object_view_services.h"
#include "objects/page.h"
#include "output/table/matrix_tables.h"
#include "output/table/table.h"
#include "output/text/text_object.h"
#include "platform/ui/modal_dialog.h"
#include "platform/ui/ui_port.h"
#include "runtime/error_codes.h"
#include "runtime/member_value.h"
#include "runtime/missing_value.h"
#include "runtime/not_yet_implemented.h"
#include "runtime/program_state.h"
#include "runtime/text/text_helpers.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"
#include "runtime/type_codes.h"
#include "sets/lists/var_list.h"
#include "sets/samples/sample.h"
#include "workfile/active_page.h"
#include "workfile/pages/page_pools.h"

namespace tamrix {

// Runs a pool's commands, views and data members by numeric code, and estimates the pool by
// filling in a specification and handing it to a handler. Commands enter through runProc and
// windows through runView and buildView, which sends menu entries back to runProc with empty
// arguments so that they ask through dialogs. Failures travel as the pending thread error rather
// than as return values, so a null view can mean either a finished procedure or an error. Methods
// test that error on entry and between steps, and stop when it is set. Storing, fetching and
// deleting build command text and pass it to the command processor.
void registerPoolRecordReader();

namespace {

namespace pc = poolcommand;

constexpr int32_t kCommandGroupRoom = 30;

std::string argText(const vstring& v) { return trimmedText(v.view(), BlankSet::kSpaceTab); }

// Compares whole options without regard to case. The text is not trimmed, so an option with a
// blank around the word does not match.
bool hasPromptOption(std::span<const vstring> options) {
  for (const vstring& o : options)
    if (asciiUpperCopy(o.view()) == "PROMPT") return true;
  return false;
}

// Holds the installed builder in a function-local static and returns it by reference, so that the
// installer can exchange it and runProc can read it. It is null until something is installed, and
// runProc then returns no view.
PoolViewBuilder& unitRootBuilder() {
  static PoolViewBuilder builder = nullptr;
  return builder;
}

PoolViewBuilder& cointegrationBuilder() {
  static PoolViewBuilder builder = nullptr;
  return builder;
}

}  // namespace

// Returns the builder that was installed before, so a caller can put it back later. Passing null
// uninstalls the view.
PoolViewBuilder installPoolUnitRootView(PoolViewBuilder builder) { return std::exchange(unitRootBuilder(), builder); }

PoolViewBuilder installPoolCointegrationView(PoolViewBuilder builder) {
  return std::exchange(cointegrationBuilder(), builder);
}

// Accepts only a pool object and a name containing '?', the mark of a pool series. On failure the
// thread error is set and names keeps its old value; on success it holds the expanded list without
// blanks at its ends.
bool expandPoolSeriesNames(const nobject& object, const vstring& poolSeriesName, vstring& names) {
  const auto* pool = dynamic_cast<const Pool*>(&object);
  const std::string name(poolSeriesName.view());
  if (pool == nullptr || name.find('?') == std::string::npos) {
    threadErrorSetWithTexts(errorcode::kSyntax, vstring(), vstring("Please specify the name of a valid pool series"));
    return false;
  }
  const std::string expanded = pool->expandSeriesList(name);
  if (threadErrorPending()) return false;
  names = vstring(trimmedText(expanded, BlankSet::kSpaceTab).c_str());
  return true;
}

// interactivePromptAllowed takes a bare pointer, so the options are copied into an array of the
// full slot count. Slots without an option stay empty, and options past the last slot are ignored.
bool poolPromptAllowed(std::span<const vstring> options) {
  std::array<vstring, kCommandOptionSlots> slots;
  for (size_t i = 0; i < options.size() && i < slots.size(); ++i) slots[i].assign(options[i]);
  return interactivePromptAllowed(slots.data()) && ui::canAskUser();
}

namespace {

void declarePool(CommandProcessor& p, const DeclarationRequest& request) {
  const std::string ids = argText(p.arguments.remainder());
  Pool* existing = declareNamedObject<Pool>(request, [&ids] { return new Pool(ids); });
  // Declaring a pool that exists replaces its identifiers only when new ones are typed; a bare
  // declaration leaves its list alone.
  if (existing != nullptr && !ids.empty()) existing->setCrossSectionIds(asciiUpperCopy(ids));
}

}  // namespace

// Returns a view for the codes that build one and null for procedures, whose outcome shows only in
// the thread error. Codes without a case go to runDefaultProc if they lie in the procedure range.
viewObject* Pool::runProc(int32_t code, std::span<const vstring> options, const vstring& arguments) {
  if (threadErrorPending()) return nullptr;
  syncIdView();
  const std::string args = argText(arguments);
  switch (code) {
    case pc::kDescribe: return describe(args, options);
    case pc::kUnitRoot:
    case pc::kCointegration: {
      const PoolViewBuilder builder = code == pc::kUnitRoot ? unitRootBuilder() : cointegrationBuilder();
      if (builder == nullptr) return nullptr;  // refused by the command layer
      if (identifiers().empty()) {
        threadErrorSet(errorcode::kNoIdentifiers);
        return nullptr;
      }
      return builder(*this, args, options);
    }
    case pc::kWald:
      if (!requireEstimates("Pool")) return nullptr;
      return waldTest(args);
    case pc::kOmittedTest: return omittedVariablesTest(args);
    case pc::kRedundantTest: {
      // Rebuilds one option string with a blank after each option: the options A and B become "A B
      // ".
      std::string optionText;
      for (const vstring& o : options) optionText += std::string(o.view()) + " ";
      return redundantVariablesTest(args, optionText);
    }
    case pc::kEllipse:
      // Typed on an unestimated pool this says why, as the window's menu does.
      if (!requireEstimates("Pool")) return nullptr;
      {
        // The confidence ellipses of the pool's coefficients, as an equation's.
        ViewEntryCall call;
        call.object = this;
        call.code = code;
        call.options = options;
        // The call keeps the address of this string, so it must be a named local that lives until
        // runViewEntry returns.
        const vstring text(args.c_str());
        call.arguments = &text;
        return runViewEntry(ViewEntry::kEquationEllipse, call);
      }
    case pc::kSpreadsheet: return makePoolSpreadSheet(*this, args, options);
    case pc::kEstimateLs:
    // The kind, 1 for LS and 2 for TSLS, becomes the method code in specifyEstimation.
    case pc::kEstimateTsls: estimateSpec(code == pc::kEstimateLs ? 1 : 2, args, options); return nullptr;
    case pc::kGenr: genr(args, options); return nullptr;
    case pc::kDefine:
      if (!args.empty()) setCrossSectionIds(args);
      return nullptr;
    case pc::kMakeSystem:
      if (!requireEstimates("Pool")) return nullptr;
      makeSystem(args, options);
      return nullptr;
    case pc::kMakeModel: {
      if (!requireEstimates("Pool")) return nullptr;
      // MAKEMODEL(NAME), or the name as the first word of the arguments.
      const vstring name = !options.empty() && !options[0].isEmpty()
                               ? options[0]
                               : vstring(args.substr(0, args.find(' ')).c_str());
      nobject* model = makeModel(name, false);
      // A null model with no error pending would look like success to the user, so it is reported
      // as not implemented. An error that makeModel raised itself is left as it is.
      if (model == nullptr && !threadErrorPending()) refuseNotYetImplemented("MODEL");
      // An unnamed model survives only if a window takes it; otherwise it is still owned here and
      // is deleted. A named model is not touched.
      if (model != nullptr && !model->hasName() && !objectViewServices().showInNewWindow(*model)) delete model;
      return nullptr;
    }
    case pc::kMakeResiduals:
      if (!requireEstimates("Pool")) return nullptr;
      makeResids(args, options);
      return nullptr;
    case pc::kStore: storeSeries(args, options, false); return nullptr;
    case pc::kDelete: deleteSeries(args, options); return nullptr;
    case pc::kMakeGroup: makeGroup(args, options); return nullptr;
    case pc::kFetch: storeSeries(args, options, true); return nullptr;
    case pc::kRead:
    case pc::kWrite:
      (void)runViewEntry(code == pc::kRead ? ViewEntry::kReadForeign : ViewEntry::kWriteForeign,
                         {this, code, options, &arguments, 0});
      return nullptr;
    case pc::kAddIds:
      addIds(args);
      // The sync on entry saw the old identifiers, so it runs again once the new ones are in.
      syncIdView();
      return nullptr;
    case pc::kDropIds: dropIds(args); return nullptr;
    case pc::kMakeStats: makeStats(args, options); return nullptr;
    case pc::kAddGroup: addGroupText(args); return nullptr;
    default: break;
  }
  if (code < kFirstProcedureCode) return nullptr;  // views: built by runView
  return runDefaultProc(code, options, arguments);
}

viewObject* Pool::runView(int32_t code, int32_t flags) {
  if (threadErrorPending()) return nullptr;
  // The entry test has ruled out an older error, so one that is pending after this call was raised
  // while building the view.
  viewObject* view = buildView(code);
  // A view the window asked for that cannot be built: its error is shown
  // at once and the identifier view takes its place. A view built to be
  // printed or frozen leaves its error to the command.
  if (threadErrorPending() && code != pc::kIdentifiers && !buildingViewForOutput)
    return attachView(code, view, nullptr, flags != 0);
  return view;
}

viewObject* Pool::buildView(int32_t code) {
  syncIdView();
  // The identifier view is exempt because it is the one view that a pool without identifiers can
  // still show, and runView needs it as a fallback.
  if (code != pc::kIdentifiers && identifiers().empty()) {
    threadErrorSet(errorcode::kNoIdentifiers);
    return nullptr;
  }
  // These codes are refused here, before any case or menu procedure runs. Other views that need
  // results test for them in their own case through requireEstimates.
  if (!estimated() && (code == pc::kCoefficientCovariance || code == pc::kWald ||
                       code == pc::kMakeModelView || code == pc::kUpdateCoefficients)) {
    threadErrorSetWithTexts(kInvalidEstimatesError, vstring("Pool"), vstring());
    return nullptr;
  }
  switch (code) {
    case pc::kIdentifiers: return makeIdView();
    case pc::kDescribe: return describe(std::string(), {});
    case pc::kOutput:
      if (!requireEstimates("Pool")) return nullptr;
      return outputTable(nullptr);
    case pc::kResiduals:
      if (!requireEstimates("Pool")) return nullptr;
      return residualTableView();
    case pc::kResidualCovariance:
    case pc::kResidualCorrelation:
      if (!requireEstimates("Pool")) return nullptr;
      return residualCovarianceView(code == pc::kResidualCovariance ? 0 : 1);
    case pc::kCoefficientCovariance: return covarianceTable();
    case pc::kRepresentations:
      if (!requireEstimates("Pool")) return nullptr;
      return representationsText();
    case pc::kResidualGraph:
      if (!requireEstimates("Pool")) return nullptr;
      return residualGraph();
    case pc::kFixedEffectsTest:
      if (!requireEstimates("Pool")) return nullptr;
      return fixedEffectsTest();
    case pc::kRandomEffectsTest:
      if (!requireEstimates("Pool")) return nullptr;
      return randomEffectsTest();
    case pc::kOmittedTest: return omittedVariablesTest(std::string());
    case pc::kRedundantTest: return redundantVariablesTest(std::string(), std::string());
    // Goes through runProc with nothing typed, so that the window and the command share one way of
    // building the sheet.
    case pc::kSpreadsheet: return runProc(pc::kSpreadsheet, {}, vstring());
    default: break;
  }
  // The window's procedures: run without arguments, they ask through their
  // dialogs, and build no view.
  static constexpr std::pair<int32_t, int32_t> kMenuProcedures[] = {
      {pc::kMakeGroupView, pc::kMakeGroup}, {pc::kStoreView, pc::kStore},
      {pc::kDeleteView, pc::kDelete},       {pc::kMakeSystemView, pc::kMakeSystem},
      {pc::kGenrView, pc::kGenr},           {pc::kMakeModelView, pc::kMakeModel},
      {pc::kFetchView, pc::kFetch},         {pc::kReadView, pc::kRead},
      {pc::kWriteView, pc::kWrite},         {pc::kMakeResidualsView, pc::kMakeResiduals},
      {pc::kMakeStatsView, pc::kMakeStats}};
  // Maps a window code to its procedure, for example kStoreView to kStore, whose empty list makes
  // storeSeries ask for one. The function returns null even after a match, and an error from the
  // procedure stays pending for runView. A code in neither the switch nor the table does nothing.
  for (const auto& [view, procedure] : kMenuProcedures)
    if (view == code) (void)runProc(procedure, {}, vstring());
  return nullptr;
}

// Answers the members a pool defines differently from an equation and leaves the rest to Equation.
// The argument is read as a one-based position before the code is examined, but only the
// identifier members use it.
void Pool::evaluateDataMember(MemberValue& result, const vstring& word, const vstring& arguments, int32_t code) {
  if (threadErrorPending()) return;
  syncIdView();
  int32_t index = -1;
  if (arguments.isNumericText() && !arguments.isEmpty()) {
    // A number past any identifier's position is as out of range as -1.
    const double v = arguments.toDouble();
    // The bound keeps the rounded value inside int32_t, and NaN fails the comparison too. An
    // argument of 3 gives index 2, while 0 gives -1, which the identifier members reject.
    if (std::fabs(v) < 1e9) index = static_cast<int32_t>(std::lround(v)) - 1;
  }
  const std::vector<std::string> ids = identifiers();
  // The identifiers of the estimation are kept apart from the current ones. The two lists differ
  // once identifiers are edited after estimating, or when the estimation dropped members without
  // observations.
  const std::vector<std::string> estIds = poolTokens(estimatedIds_);
  const bool needsEstimates =
      code == poolmember::kEstimatedCrossSectionCount || code == panelmember::kPeriodCount ||
      code == sysmember::kRegressionObservations || code == sysmember::kTotalObservations ||
      code == poolmember::kEstimatedIdentifier || code == estmember::kCommand || code == estmember::kSample ||
      code == estmember::kSpecification || code == estmember::kResidualCovariance ||
      code == poolmember::kEstimatedCrossSectionIds || code == panelmember::kEffects;
  // Members listed here but not in needsEstimates can be read from an unestimated pool. A code
  // handled in the switch below must also appear in one of the two lists, or it goes to Equation
  // instead.
  const bool own = needsEstimates || code == panelmember::kCrossSectionCount ||
                   code == poolmember::kIdentifier || code == estmember::kMethod ||
                   code == estmember::kOptions || code == poolmember::kCrossSectionIds;
  if (!own) {
    Equation::evaluateDataMember(result, word, arguments, code);
    return;
  }
  if (needsEstimates && !requireEstimates("Pool")) return;
  auto text = [&](const std::string& t) { result.setText(vstring(t.c_str())); };
  switch (code) {
    case panelmember::kCrossSectionCount: result.setNumber(static_cast<double>(ids.size())); return;
    case poolmember::kEstimatedCrossSectionCount:
      result.setNumber(static_cast<double>(estIds.size()));
      return;
    case sysmember::kRegressionObservations:
      // A stored count of -1 means that there is none, and is returned as NaN instead of as a
      // number.
      result.setNumber(periodsIncluded_ == -1 ? std::nan("") : periodsIncluded_);
      return;
    case sysmember::kTotalObservations: result.setNumber(static_cast<double>(observationCount())); return;
    case poolmember::kIdentifier:
    case poolmember::kEstimatedIdentifier: {
      const std::vector<std::string>& list = code == poolmember::kIdentifier ? ids : estIds;
      // With three identifiers, arguments 1 to 3 are valid. Anything else, including a missing or
      // non-numeric argument, arrives here as an index outside the list and raises the range
      // error.
      if (index < 0 || index >= static_cast<int32_t>(list.size())) {
        threadErrorSet(errorcode::kArgumentOutOfRange);
        return;
      }
      text(list[static_cast<size_t>(index)]);
      return;
    }
    case estmember::kCommand: text(estimationCommandText()); return;
    // The sample the estimation used, adjusted for lags and missing values.
    case estmember::kSample:
      text(estimated() && estimates() != nullptr && !estimates()->sampleText.empty() ? estimates()->sampleText
                                                                                     : sampleText());
      return;
    case estmember::kSpecification: text(specification()); return;
    case estmember::kMethod:
      // An unestimated pool raises no error here; the result is simply left as it was. The options
      // member behaves the same way.
      if (estimated()) text(methodKeyword());
      return;
    case estmember::kOptions:
      if (estimated()) text(optionText());
      return;
    case poolmember::kCrossSectionIds: text(crossSectionIds_); return;
    case poolmember::kEstimatedCrossSectionIds: text(estimatedIds_); return;
    case estmember::kResidualCovariance: {
      // The residual covariance across the estimated members.
      std::unique_ptr<TriangularMatrix> s = residualMatrix(0);
      if (s == nullptr || threadErrorPending()) return;
      const int32_t n = s->order();
      auto m = std::make_unique<Matrix>(n, n, true);
      // Only elements with row not below column number are stored in the packed triangle, so the
      // larger index is passed first. Positions (0,2) and (2,0) both read the stored element
      // (2,0), which makes the full matrix symmetric.
      for (int32_t i = 0; i < n; ++i)
        for (int32_t j = 0; j < n; ++j) *m->elementAddress(j, i) = *s->packedElementAt(std::max(i, j), std::min(i, j));
      result.reset();
      result.value = std::move(m);
      result.valid = true;
      return;
    }
    case panelmember::kPeriodCount:
      if (panelEstimates() == nullptr) {
        threadErrorSetWithTexts(kInvalidEstimatesError, vstring("Pool"), vstring());
        return;
      }
      result.setNumber(static_cast<double>(panelEstimates()->periodCount));
      return;
    case panelmember::kEffects: {
      if (effectsKind_ == 0) {
        threadErrorSetWithTexts(errorcode::kNoEffects, vstring("Pool"), vstring());
        return;
      }
      const EqEstimates* e = estimates();
      if (e == nullptr) {
        threadErrorSetWithTexts(kInvalidEstimatesError, vstring("Pool"), vstring());
        return;
      }
      // The effect values follow the coefficients in the estimates vector.
      const std::vector<double>& values = e->values();
      const size_t k = static_cast<size_t>(std::max(0, e->coefficientCount()));
      // Seven stored values with three coefficients leave four effects, copied from position 3 on.
      // The comparison guards the unsigned subtraction, which would wrap if there were fewer
      // values than coefficients.
      const size_t n = values.size() > k ? values.size() - k : 0;
      auto effects = std::make_unique<Vector>(static_cast<int32_t>(std::max<size_t>(n, 1)), true, true);
      for (size_t i = 0; i < n; ++i) effects->elements()[i] = values[k + i];
      // With no values after the coefficients, the vector still has one element, and it is set to
      // NA so that it does not read as an effect.
      if (n == 0) effects->elements()[0] = NA;
      result.reset();
      result.value = std::move(effects);
      result.valid = true;
      return;
    }
    default:
      // The per-member estimation results come with the pool estimators.
      refuseNotYetImplemented(std::string(word.view()));
      return;
  }
}

// Replaces the pool's estimation as a whole or not at all: earlier results move to a temporary
// pool and come back if specifying or estimating fails.
void Pool::estimateSpec(int32_t kind, const std::string& text, std::span<const vstring> typed) {
  if (threadErrorPending()) return;
  // The results so far, kept aside until the new estimation succeeds.
  std::unique_ptr<Pool> kept;
  if (estimated()) {
    kept = std::make_unique<Pool>();
    // The state first: copying the specification clears the results, so
    // the estimation moves after it.
    (void)copyEstimationState(kept.get());
    (void)moveEstimationTo(kept.get());
    // ITER=NONE estimates with the weights of the estimation it replaces.
    if (const TsCxEqEstimates* previous = kept->panelEstimates()) {
      // Moving the estimation away took the weights along, so this pool gets its own copy. The
      // kept pool retains the original for a possible restore.
      auto weights = std::make_unique<TsCxEqEstimates>(this, 0);
      weights->copy(*previous);
      setPanelEstimates(std::move(weights));
    }
  }
  specifyEstimation(kind, text, typed);
  runEstimation();
  // runEstimation returns at once when specifyEstimation has failed, so this one test covers both.
  // The old results come back in the order they were taken, state before estimation. A pool that
  // was not estimated before has nothing to restore.
  if (threadErrorPending() && kept != nullptr) {
    ThreadErrorScope pending;
    (void)kept->copyEstimationState(this);
    (void)kept->moveEstimationTo(this);
  }
}

void Pool::specifyEstimation(int32_t kind, const std::string& text, std::span<const vstring> typed) {
  if (threadErrorPending()) return;
  setSpecificationText(text);
  if (const Page* page = currentPage()) setSampleText(std::string(page->currentSampleText().view()));
  // Starts with empty slots and replaces the whole option array, so no option of the previous
  // estimation lingers. Options beyond the array's size are dropped.
  EquationOptions given{};
  for (size_t i = 0; i < typed.size() && i < given.size(); ++i) given[i] = std::string(typed[i].view());
  options() = given;
  setMethodCode(kind);
  PoolEqTran transfer(*this);
  applyIterationDefaults();
  transfer.readOptions(&options());
  applyTransfer(transfer, false);
  // Sets the kind again so that it holds whatever applying the transfer did to the method code.
  if (!threadErrorPending()) setMethodCode(kind);
}

void Pool::runEstimation() {
  if (threadErrorPending()) return;
  syncIdView();
  // Starts from the full list. The handler may shorten this copy during the run, while the pool's
  // own identifiers stay unchanged.
  estimatedIds_ = crossSectionIds_;
  if (identifiers().empty()) {
    threadErrorSet(errorcode::kNoIdentifiers);
    return;
  }
  bool dropped = false;
  // Allows one repeat at most. If B has no observations in a list A B C, the first run fails and
  // leaves A C, and the second run uses those two.
  for (int32_t attempt = 0; attempt < 2; ++attempt) {
    const std::string tried = estimatedIds_;
    {
      // Each attempt gets a fresh handler built from the current estimation list, and the inner
      // block destroys it before the outcome is examined.
      std::unique_ptr<PoolHandler> handler = makePoolHandler(1, 0, 1, 1);
      if (!threadErrorPending()) (void)handler->estimate(nullptr);
    }
    // Members without observations left their identifiers out of the
    // estimation list: estimate once more with the others.
    if (attempt == 0 && currentThreadErrorCode() == errorcode::kNoValidObservations &&
        !poolTokens(estimatedIds_).empty() && estimatedIds_ != tried) {
      threadErrorClear();
      dropped = true;
      continue;
    }
    break;
  }
  if (threadErrorPending()) {
    setEstimated(false);
    return;
  }
  // Reached only on success, so the note is added to the results of the second run, not to those
  // of the failed first one.
  if (dropped && estimates() != nullptr) estimates()->addHeaderLine("Cross sections without valid observations dropped");
  if (workfile* page = activePage(); page != nullptr) page->setDefaultEquation(this);
}

// Runs one assignment for each identifier, over the typed sample if there is one. An assignment
// from the command line runs once; one typed in the dialog can be corrected and run again.
void Pool::genr(const std::string& assignment, std::span<const vstring> options) {
  if (threadErrorPending()) return;
  const std::vector<std::string> ids = identifiers();
  // A pool without identifiers has nothing to compute into: say so.
  if (ids.empty()) {
    threadErrorSet(errorcode::kNoIdentifiers);
    return;
  }
  std::string text = assignment;
  std::string sampleText;
  bool ask = text.empty() || hasPromptOption(options);
  bool fromDialog = false;
  for (;;) {
    if (ask) {
      if (!poolPromptAllowed(options)) {
        threadErrorSet(errorcode::kIncompleteInBatch);
        return;
      }
      ui::DialogRequest request;
      request.templateName = genrdlg::kTemplate;
      // The fields are filled from the last text and sample, so a failed entry comes back for
      // correction rather than blank. Cancelling, or confirming an empty equation, ends the
      // procedure without an error.
      request.values.setText(genrdlg::kEquation, text);
      request.values.setText(genrdlg::kSample, sampleText);
      const ui::DialogAnswer answer = ui::runModalDialog(request);
      if (!answer.confirmed()) return;
      text = trimmedText(optiontexts::upperOutsideQuotes(answer.values.text(genrdlg::kEquation)), BlankSet::kSpaceTab);
      if (text.empty()) return;
      sampleText = trimmedText(optiontexts::upperOutsideQuotes(answer.values.text(genrdlg::kSample)), BlankSet::kSpaceTab);
      fromDialog = true;
    }
    std::unique_ptr<sample> given;
    if (!sampleText.empty()) {
      Page* page = currentPage();
      given = std::make_unique<sample>(page, -1, nullptr);
      given->setFromTypedText(vstring(sampleText.c_str()), 0, false);
      if (threadErrorPending()) return;
    }
    int32_t numericError = 0;
    for (const std::string& id : ids) {
      // substituteId changes its text in place, so each member starts from a new copy of the
      // assignment.
      std::string line = text;
      if (!substituteId(line, id, true, true)) break;
      RPNequation equation;
      equation.runAssignment(vstring(line.c_str()), given.get());
      const int32_t code = currentThreadErrorCode();
      // Codes 60 to 70 do not stop the other members. The error is cleared so the next assignment
      // can run, and the first code is remembered: if two members give 63 and then 65, 63 is
      // reported at the end. Other errors end the loop at once.
      if (code >= 60 && code <= 70) {
        // Reported once every member ran.
        if (numericError == 0) numericError = code;
        threadErrorClear();
        continue;
      }
      if (code != 0) break;
    }
    if (!threadErrorPending() && numericError != 0) threadErrorSet(numericError);
    const int32_t code = currentThreadErrorCode();
    // A code from 60 to 70 also ends the dialog loop, because by then the other members have been
    // computed and asking again would repeat their assignments.
    if (code == 0 || (code >= 60 && code <= 70) || !fromDialog) break;
    // Typed in the dialog: say what failed and ask again.
    showThreadError();
    ask = true;
  }
  if (threadErrorPending()) return;
  ui::setStatusText("Pool variables successfully computed");
  ProgramRun* run = activeProgramRun();
  if (run != nullptr && run->hasMessageLog()) run->logMessage(vstring("Pool variables successfully computed"));
}

// Builds the text without running it. An empty result means that there is nothing to run, because
// the list is empty, its expansion failed or a name is invalid.
std::string Pool::storeCommandText(const std::string& list, std::span<const vstring> options, bool fetch,
                                   bool optionsGiven) const {
  const std::string expanded = expandSeriesList(list);
  if (threadErrorPending() || poolTokens(expanded).empty()) return {};
  // Outside text goes into a command: every name must be an object name.
  for (const std::string& name : poolTokens(expanded)) {
    // The upper-case copy serves the check only; the command keeps the name as expanded. One bad
    // name rejects the whole list.
    if (isValidObjectName(vstring(asciiUpperCopy(name).c_str()), true) != 0) return {};
  }
  std::string text = fetch ? "FETCH" : "STORE";
  if (optionsGiven) {
    text += "(";
    // A comma follows each option, the last one too: options A and B give "(A,B,)". Empty options
    // are skipped, so the parentheses can be empty.
    for (const vstring& o : options)
      if (!o.isEmpty()) text += std::string(o.view()) + ",";
    text += ")";
  }
  return text + " " + trimmedText(expanded, BlankSet::kSpaceTab);
}

// Returns the typed list, or the one from the dialog when the text is empty or PROMPT is given.
// Where no dialog is allowed, the list found so far stands. Cancelling returns an empty string, on
// which the callers stop.
std::string Pool::askSeriesList(const std::string& text, bool useDefault, bool expand,
                                std::span<const vstring> options) {
  if (threadErrorPending()) return {};
  std::string list = text;
  if (list.empty() || hasPromptOption(options)) {
    if (useDefault && list.empty()) list = defaultSeriesList();
    if (poolPromptAllowed(options)) {
      ui::DialogRequest request;
      request.templateName = pooldlg::kListTemplate;
      request.values.setText(pooldlg::kList, list);
      const ui::DialogAnswer answer = ui::runModalDialog(request);
      if (!answer.confirmed()) return {};
      list = optiontexts::upperOutsideQuotes(answer.values.text(pooldlg::kList));
    }
  }
  // Remembers the list before expansion, so that it keeps its pool series names and not those of
  // the current members. A cancelled dialog has already returned and leaves the remembered list
  // alone.
  if (useDefault) seriesListText_ = list;
  return expand ? expandSeriesList(list) : list;
}

void Pool::storeSeries(const std::string& list, std::span<const vstring> options, bool fetch) {
  if (threadErrorPending()) return;
  // Asks for the list unexpanded because storeCommandText does the expansion; the other two
  // callers of askSeriesList have it expanded there.
  const std::string given = askSeriesList(list, true, false, options);
  const std::string text = storeCommandText(given, options, fetch, !options.empty());
  if (text.empty() || threadErrorPending()) return;
  vstring command(text.c_str());
  executeCommand(command, false);
}

void Pool::deleteSeries(const std::string& list, std::span<const vstring> options) {
  if (threadErrorPending()) return;
  // Passes false for the default, so the dialog does not propose a remembered list for deletion
  // and the deleted names do not become the next default.
  const std::string expanded = askSeriesList(list, false, true, options);
  if (threadErrorPending() || poolTokens(expanded).empty()) return;
  // All names are checked before the command is built, so one invalid name means that nothing is
  // deleted.
  for (const std::string& name : poolTokens(expanded))
    if (isValidObjectName(vstring(asciiUpperCopy(name).c_str()), true) != 0) return;
  vstring command(("D " + trimmedText(expanded, BlankSet::kSpaceTab)).c_str());
  executeCommand(command, false);
}

void Pool::makeGroup(const std::string& list, std::span<const vstring> options) {
  if (threadErrorPending()) return;
  const std::string expanded = askSeriesList(list, true, true, options);
  if (threadErrorPending() || poolTokens(expanded).empty()) return;
  // The group is held by a bare pointer until it is placed, so the error path below has to delete
  // it.
  auto* group = new series_list(kCommandGroupRoom);
  (void)group->addSpecList(vstring(expanded.c_str()), false, false, 1, true, false);
  if (threadErrorPending()) {
    delete group;
    return;
  }
  vstring name = options.empty() ? vstring() : options[0];
  // Without a name the group takes the next free GROUP name, so that it
  // lands in the page (a program has no window to keep an untitled one).
  if (name.isEmpty()) {
    if (Page* page = currentPage()) name = vstring(std::string(page->uniqueNameFor(vstring("GROUP"), false).view()).c_str());
  }
  (void)group->placeResultObject(name, false, false, vstring(), false);
}

// Connects pools to the rest of the program: the declaration creator, the record reader and two
// services for pages, one that lists a pool's identifiers and one that creates a named pool. Until
// it has run, declarePool is not reachable through the declaration table.
void registerPoolCommands() {
  (void)installDeclarationCreator(decltype_::kPool, declarePool);
  registerPoolRecordReader();
  installPagePoolServices(PagePoolServices{
      [](const nobject& object, std::vector<std::string>& ids) {
        const auto* pool = dynamic_cast<const Pool*>(&object);
        // An object that is not a pool gives false and leaves ids untouched, which differs from a
        // pool with an empty list.
        if (pool == nullptr) return false;
        ids = pool->identifiers();
        return true;
      },
      [](const std::string& name, const std::vector<std::string>& ids) {
        std::string text;
        for (const std::string& id : ids) text += id + " ";
        auto made = std::make_unique<Pool>(text);
        // Once named, the page holds it.
        const bool named = made->rename(vstring(name.c_str()), true, true);
        // Releases the pool only after a successful rename; if naming fails, the unique_ptr
        // deletes it.
        if (named) (void)made.release();
        return named && !threadErrorPending();
      }});
}

}  // namespace tamrix
