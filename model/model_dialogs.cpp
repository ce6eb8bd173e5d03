/*
 * Runs the modal dialogs that edit a model's option records and holds the hooks through which
 * other code supplies further dialogs and window services. Each record dialog follows one path:
 * fill a request from the caller's record, run it, return false with the record untouched if it
 * was not confirmed, otherwise write back cut or range-limited answers and return true. The hooks
 * are function pointers in file-level variables that start as null, so a call made before anything
 * is installed falls back to a fixed result or does nothing.
 */
#include "model/model_dialogs.h"

#include <algorithm>

#include "platform/ui/modal_dialog.h"

namespace tamrix {
namespace {

// Limits text to a control's capacity, counted in std::string elements, so cut("abcdef", 4) gives
// "abcd" and shorter text comes back whole. It is applied on the way into a dialog and again on
// the way out, so a record never takes more than the limit from an answer. A negative limit would
// turn into a huge size_t and cut nothing.
std::string cut(const std::string& text, int32_t chars) {
  return text.size() <= static_cast<size_t>(chars) ? text : text.substr(0, static_cast<size_t>(chars));
}

ModelSolveOptionsAsker theSolveOptionsAsker = nullptr;
ModelScenarioSheetAsker theScenarioSheetAsker = nullptr;
ModelFocusLock theFocusLock = nullptr;
ModelWindowRefresher theWindowRefresher = nullptr;

}  // namespace

// Returns the hook it replaces, so a caller can put the earlier one back later; passing null
// uninstalls. The other install functions work the same way.
ModelSolveOptionsAsker installModelSolveOptionsAsker(ModelSolveOptionsAsker asker) {
  const ModelSolveOptionsAsker previous = theSolveOptionsAsker;
  theSolveOptionsAsker = asker;
  return previous;
}

int32_t askSolveOptions(Model& model, const ui::NativeWindow* owner) {
  // With no asker installed the answer is 1, unlike the scenario sheet below, which answers 0.
  return theSolveOptionsAsker != nullptr ? theSolveOptionsAsker(model, owner) : 1;
}

ModelScenarioSheetAsker installModelScenarioSheetAsker(ModelScenarioSheetAsker asker) {
  const ModelScenarioSheetAsker previous = theScenarioSheetAsker;
  theScenarioSheetAsker = asker;
  return previous;
}

int32_t askScenarioSheet(Model& model, int32_t mode, const ui::NativeWindow* owner) {
  return theScenarioSheetAsker != nullptr ? theScenarioSheetAsker(model, mode, owner) : 0;
}

ModelWindowRefresher installModelWindowRefresher(ModelWindowRefresher refresher) {
  const ModelWindowRefresher previous = theWindowRefresher;
  theWindowRefresher = refresher;
  return previous;
}

// Does nothing until a refresher is installed; the model pointer is handed on unchecked, so the
// refresher decides what null means.
void refreshModelWindows(Model* model) {
  if (theWindowRefresher != nullptr) theWindowRefresher(model);
}

ModelFocusLock installModelFocusLock(ModelFocusLock lock) {
  const ModelFocusLock previous = theFocusLock;
  theFocusLock = lock;
  return previous;
}

// Passes +1 here and -1 in the destructor, so nested scopes add up: two open scopes give +2, and
// the sum returns to 0 only when both have ended, including on an early return or an exception.
ModelFocusLockScope::ModelFocusLockScope() {
  if (theFocusLock != nullptr) theFocusLock(1);
}

ModelFocusLockScope::~ModelFocusLockScope() {
  if (theFocusLock != nullptr) theFocusLock(-1);
}

bool askControlSearch(ControlSearchRecord& record) {
  namespace dlg = controldlg;
  ui::DialogRequest request;
  request.templateName = dlg::kTemplate;
  request.values.setText(dlg::kTarget, cut(record.target, dlg::kNameChars));
  request.values.setText(dlg::kTrajectory, cut(record.trajectory, dlg::kNameChars));
  request.values.setText(dlg::kControl, cut(record.control, dlg::kNameChars));
  request.values.setText(dlg::kSample, cut(record.sampleText, dlg::kSampleChars));
  const ui::DialogAnswer answer = ui::runModalDialog(request);
  if (!answer.confirmed()) return false;
  // The record is first written here, after the confirmation test, so a cancelled dialog leaves
  // the caller's values as they were, even those that were shown shortened.
  record.target = cut(answer.values.text(dlg::kTarget), dlg::kNameChars);
  record.trajectory = cut(answer.values.text(dlg::kTrajectory), dlg::kNameChars);
  record.control = cut(answer.values.text(dlg::kControl), dlg::kNameChars);
  record.sampleText = cut(answer.values.text(dlg::kSample), dlg::kSampleChars);
  return true;
}

bool askMerge(MergeRecord& record) {
  namespace dlg = mergedlg;
  ui::DialogRequest request;
  request.templateName = dlg::kTemplate;
  request.values.setNumber(dlg::kSource, record.source);
  request.values.setText(dlg::kName, cut(record.name, dlg::kNameChars));
  const ui::DialogAnswer answer = ui::runModalDialog(request);
  if (!answer.confirmed()) return false;
  const int32_t source = static_cast<int32_t>(answer.values.number(dlg::kSource));
  // An answer outside kObject to kTextFile becomes kObject, whichever side it falls on; it is not
  // moved to the nearest end as std::clamp would do.
  record.source = source >= MergeRecord::kObject && source <= MergeRecord::kTextFile ? source : MergeRecord::kObject;
  record.name = cut(answer.values.text(dlg::kName), dlg::kNameChars);
  return true;
}

namespace {

// Maps an index to an option field so that filling and reading back can share one loop. The order
// must match dlg::kAssignControls, since both are indexed by the same i; reordering one alone
// would tie controls to the wrong options. The index must be 0 to 6.
int32_t* assignFields(AddFactorAssignOptions& o, int32_t i) {
  int32_t* fields[7] = {&o.allEquations,   &o.stochasticOnly,    &o.removeAll,           &o.interceptShift,
                        &o.variableShift,  &o.keepExistingTypes, &o.createBaselineSeries};
  return fields[i];
}

}  // namespace

// Removal wins over a shift: removeAll = 1 with variableShift = 1 gives 2. Without removal, a
// positive variableShift gives 1, and zero or a negative value gives 0.
int32_t addFactorAssignMode(const AddFactorAssignOptions& options) {
  if (options.removeAll != 0) return 2;
  return options.variableShift > 0 ? 1 : 0;
}

bool askAddFactorAssignment(AddFactorAssignOptions& options) {
  namespace dlg = addfactordlg;
  ui::DialogRequest request;
  request.templateName = dlg::kAssignTemplate;
  for (int32_t i = 0; i < 7; ++i) request.values.setNumber(dlg::kAssignControls[i], *assignFields(options, i));
  const ui::DialogAnswer answer = ui::runModalDialog(request);
  // The record is read only after OK.
  if (!answer.confirmed()) return false;
  // Stored flags are normalised to 0 or 1, whatever nonzero number the control reports.
  for (int32_t i = 0; i < 7; ++i)
    *assignFields(options, i) = answer.values.number(dlg::kAssignControls[i], *assignFields(options, i)) != 0 ? 1 : 0;
  return true;
}

bool askSetAddFactors(AddFactorSetRecord& record) {
  namespace dlg = addfactordlg;
  ui::DialogRequest request;
  request.templateName = dlg::kSetTemplate;
  request.values.setNumber(dlg::kMethod, record.method);
  request.values.setNumber(dlg::kApplyTo, record.applyTo);
  request.values.setText(dlg::kSample, cut(record.sampleText, dlg::kSampleChars));
  const ui::DialogAnswer answer = ui::runModalDialog(request);
  if (!answer.confirmed()) return false;
  record.method = std::clamp(answer.values.number(dlg::kMethod), 0, 3);
  record.applyTo = std::clamp(answer.values.number(dlg::kApplyTo), 0, 2);
  // Without overrides only the baseline factors can be written.
  if (!record.hasOverrides && record.applyTo == AddFactorSetRecord::kOverrides) record.applyTo = AddFactorSetRecord::kAllFactors;
  // This test must follow the overrides correction above, because it depends on the final applyTo.
  // Method 3 is not kept together with the baseline factors and falls back to 0; with another
  // target it stays 3.
  if (record.method == 3 && record.applyTo == AddFactorSetRecord::kBaselineFactors) record.method = 0;
  record.sampleText = cut(answer.values.text(dlg::kSample), dlg::kSampleChars);
  return true;
}

bool askAddFactorOverrides(AddFactorOverrideRecord& record) {
  namespace dlg = addfactordlg;
  ui::DialogRequest request;
  request.templateName = dlg::kOverrideTemplate;
  request.values.setNumber(dlg::kOverride, record.overrideAll ? 1 : 0);
  request.values.setNumber(dlg::kCreateSeries, record.createSeries ? 1 : 0);
  const ui::DialogAnswer answer = ui::runModalDialog(request);
  if (!answer.confirmed()) return false;
  // Only the exact value 1 selects overriding all; any other number counts as false, whereas
  // createSeries accepts any nonzero value.
  record.overrideAll = answer.values.number(dlg::kOverride) == 1;
  record.createSeries = answer.values.number(dlg::kCreateSeries) != 0;
  return true;
}

// One routine serves all the output dialogs; kind picks the template, the rows offered and the
// ranges accepted. List controls receive their rows as newline-separated text and the chosen row
// as a zero-based number, so row order is part of the meaning of the stored values.
bool askModelOutput(ModelOutputSpec& spec, const std::vector<std::string>& scenarioNames, OutputDialogKind kind) {
  namespace dlg = outputdlg;
  const bool graph = kind == OutputDialogKind::kGraph;
  const bool selection = kind == OutputDialogKind::kSelect;
  // Puts a newline between rows but not after the last: {"Level", "1 Year Difference"} becomes
  // "Level\n1 Year Difference".
  const auto joined = [](std::initializer_list<const char*> rows) {
    std::string out;
    for (const char* r : rows) out += (out.empty() ? "" : "\n") + std::string(r);
    return out;
  };
  std::string scenarios;
  for (const std::string& n : scenarioNames) scenarios += (scenarios.empty() ? "" : "\n") + n;
  ui::DialogRequest request;
  // Indexed by the numeric value of kind, so this order must stay in step with the
  // OutputDialogKind enumerators.
  const char* const templates[] = {dlg::kGroupTemplate, dlg::kGraphTemplate, dlg::kOpenTemplate, dlg::kSelectTemplate};
  request.templateName = templates[static_cast<int32_t>(kind)];
  ui::DialogValues& v = request.values;
  v.setNumber(dlg::kActuals, spec.includeActuals);
  v.setNumber(dlg::kActive, spec.includeActive);
  v.setNumber(dlg::kAlternate, spec.includeAlternate);
  v.setNumber(dlg::kDeviations, spec.includeDeviations);
  v.setNumber(dlg::kPercentDeviations, spec.includePercentDeviations);
  // The control counts the other way round from the field: 0 means all variables and 1 means the
  // list. The read-back inverts it again, so allVariables = 1 is shown as 0 and returns as 1.
  v.setNumber(dlg::kAllVariables, spec.allVariables != 0 ? 0 : 1);
  v.setText(dlg::kVariableList, cut(spec.variableList, dlg::kListChars));
  v.setText(dlg::kVariableClass,
            selection ? joined({"All variable types", "Endogenous variables", "Tracked endogenous", "Exogenous variables",
                                "Add Factors", "Exogenous & Add Factors"})
                      : joined({"All variable types", "Endogenous variables", "Tracked endogenous", "Exogenous variables",
                                "Add Factors", "Exogenous & Add Factors", "Overriden Exog & Add Factors"}));
  v.setNumber(dlg::kVariableClass, spec.variableClass);
  if (graph) {
    v.setText(dlg::kSolutionKind, joined({"Deterministic Solutions", "Mean of Stochastic", "Mean +/- 2 Std.Deviations",
                                          "Mean & Confidence Bounds"}));
  } else if (selection) {
    v.setText(dlg::kSolutionKind, joined({"Deterministic Solutions", "Mean of Stochastic", "Mean & Std.Deviation",
                                          "Mean & Confidence Bounds", "All Stochastic",
                                          "All Deterministic & Stochastic"}));
  } else {
    v.setText(dlg::kSolutionKind, joined({"Deterministic Solutions", "Mean of Stochastic", "Mean & Std.Deviation",
                                          "Mean & Confidence Bounds", "All Stochastic"}));
  }
  v.setNumber(dlg::kSolutionKind, spec.solutionKind);
  v.setText(dlg::kActiveScenario, scenarios);
  v.setNumber(dlg::kActiveScenario, spec.activeIndex);
  v.setText(dlg::kAlternateScenario, scenarios);
  v.setNumber(dlg::kAlternateScenario, spec.alternateIndex);
  // Folds separate layout flags into one choice. Series type wins if both grouping flags are set,
  // and 2 is used when neither is, without consulting oneGraphEach.
  v.setNumber(dlg::kBySeriesType, spec.groupBySeriesType != 0 ? 0 : spec.groupByVariable != 0 ? 1 : 2);
  if (!selection) {
    v.setText(dlg::kTransformation, joined({"Level", "1 Period Difference", "1 Year Difference",
                                             "1 Period % Change", "1 Period % Change (annual rate)",
                                             "1 Year % Change"}));
    v.setNumber(dlg::kTransformation, spec.transformation);
  }
  if (graph) v.setText(dlg::kSample, spec.sampleText);
  const ui::DialogAnswer answer = ui::runModalDialog(request);
  if (!answer.confirmed()) return false;
  const ui::DialogValues& a = answer.values;
  spec.includeActuals = a.number(dlg::kActuals) != 0 ? 1 : 0;
  spec.includeActive = a.number(dlg::kActive) != 0 ? 1 : 0;
  spec.includeAlternate = a.number(dlg::kAlternate) != 0 ? 1 : 0;
  spec.includeDeviations = a.number(dlg::kDeviations) != 0 ? 1 : 0;
  spec.includePercentDeviations = a.number(dlg::kPercentDeviations) != 0 ? 1 : 0;
  spec.allVariables = a.number(dlg::kAllVariables) == 0 ? 1 : 0;
  // Derived from allVariables rather than read from a control, so exactly one of the two flags is
  // set after OK.
  spec.listedVariables = spec.allVariables != 0 ? 0 : 1;
  spec.variableList = cut(a.text(dlg::kVariableList), dlg::kListChars);
  // The upper limit is the last row offered above: six rows for the select dialog end at 5, seven
  // elsewhere end at 6. A row added to a list needs its limit raised here too.
  spec.variableClass = std::clamp(a.number(dlg::kVariableClass), 0, selection ? 5 : 6);
  // The limits follow the three row lists: 3 for graphs, 5 for selection, 4 otherwise. An answer
  // of 5 in a graph dialog is therefore stored as 3.
  spec.solutionKind = std::clamp(a.number(dlg::kSolutionKind), 0, graph ? 3 : selection ? 5 : 4);
  spec.activeIndex = std::max(0, a.number(dlg::kActiveScenario));
  spec.alternateIndex = std::max(0, a.number(dlg::kAlternateScenario));
  // Splits the single choice back into three flags, at most one of them set: 1 gives
  // groupByVariable = 1 and the other two 0.
  const int32_t layout = a.number(dlg::kBySeriesType);
  spec.groupBySeriesType = layout == 0 ? 1 : 0;
  spec.groupByVariable = layout == 1 ? 1 : 0;
  spec.oneGraphEach = layout == 2 ? 1 : 0;
  // The select dialog is given no transformation rows, so its result is forced to 0, replacing
  // whatever the record held before.
  spec.transformation = selection ? 0 : std::clamp(a.number(dlg::kTransformation), 0, 5);
  // Standard errors and bounds are of levels only.
  if (spec.solutionKind >= 2 && spec.transformation != 0) spec.transformation = 0;
  // The sample control is filled only for graphs, so for the other kinds spec.sampleText keeps its
  // earlier value.
  if (graph) spec.sampleText = a.text(dlg::kSample);
  return true;
}

}  // namespace tamrix
