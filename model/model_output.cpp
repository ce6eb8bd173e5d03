/*
 * Turns a model's solution into things to look at: a group of series, a graph, residual series, a
 * copy of the message log and a block structure report. A command or a dialog fills a
 * ModelOutputSpec, resolveOutputSpec makes its settings agree and sets the model's active and
 * alternate scenarios, and collectOutputVariables then picks the variables. The group and graph
 * builders rely on that order, because they name series through those scenarios. Failures travel
 * as the pending thread error together with a null or false result. The residual and block reports
 * parse the model afresh and drop the parsed state when they are done.
 */
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "data/series/series.h"
#include "lang/rpn/rpn_equation.h"
#include "lang/solve/model_solve_source.h"
#include "lang/solve/rpn_equation_list.h"
#include "model/model.h"
#include "model/model_dialogs.h"
#include "model/model_output.h"
#include "model/model_solve_run.h"
#include "model/scenarios.h"
#include "objects/date_structure.h"
#include "objects/dependency_spec.h"
#include "objects/keywords/option_words.h"
#include "objects/object_view_services.h"
#include "objects/page.h"
#include "output/text/text_object.h"
#include "platform/text/ascii_case.h"
#include "platform/ui/ui_port.h"
#include "runtime/dates/frequency_calendar.h"
#include "runtime/error_codes.h"
#include "runtime/missing_value.h"
#include "runtime/not_yet_implemented.h"
#include "runtime/text/command_options.h"
#include "runtime/text/text_helpers.h"
#include "runtime/text/word_list.h"
#include "runtime/thread_error.h"
#include "runtime/type_codes.h"
#include "sets/lists/group_report_view.h"
#include "sets/lists/var_list.h"
#include "sets/samples/sample.h"

namespace tamrix {
namespace {

// The order matters: loops from 0 to kTypeCount give the order of the output, and the heading
// table in makeOutputGroup is indexed by these values.
enum SeriesType { kActuals, kActive, kAlternate, kDeviation, kPercentDeviation, kTypeCount };

// The title suffixes of the transformations, and their display codes in a
// group's dated table.
const char* const kTransformSuffix[] = {"", " (dif)", " (year dif)", " (% ch.)", " (% ch. a.r.)", " (year % ch.)"};
// Indexed like kTransformSuffix by the spec's transformation, so the two tables must stay in step:
// transformation 3 is " (% ch.)" here and display code 4.
constexpr uint32_t kTransformDisplay[] = {2, 64, 128, 4, 16, 8};
// The dated table averages each period before the transformation.
constexpr uint32_t kAverageFirst = 4096;

// Any type not named in a case, in practice kPercentDeviation, falls to the default.
bool included(const ModelOutputSpec& spec, int32_t type) {
  switch (type) {
    case kActuals: return spec.includeActuals != 0;
    case kActive: return spec.includeActive != 0;
    case kAlternate: return spec.includeAlternate != 0;
    case kDeviation: return spec.includeDeviations != 0;
    default: return spec.includePercentDeviations != 0;
  }
}

// The match is exact, so callers that compare without regard to case upper-case both sides first.
bool contains(const std::vector<std::string>& names, const std::string& name) {
  return std::find(names.begin(), names.end(), name) != names.end();
}

}  // namespace

// Makes the settings consistent before anything is built. The include flags are corrected first,
// because kindCount is counted from them and the layout is chosen from kindCount. The variable
// list is upper-cased here because collectOutputVariables looks its names up among upper-cased
// ones.
void Model::resolveOutputSpec(ModelOutputSpec& spec) {
  spec.variableList = asciiUpperCopy(spec.variableList);
  // Percent deviations are offered for solution kind 0 only, which is why addOutputSeries can
  // build them from the plain level series without looking for a mean.
  if (spec.solutionKind > 0) spec.includePercentDeviations = 0;
  // The first scenario already shows the actuals.
  if ((spec.includeActive != 0 && spec.activeIndex == 0) || (spec.includeAlternate != 0 && spec.alternateIndex == 0))
    spec.includeActuals = 0;
  // A scenario does not deviate from itself, and its two columns would be the same. Whichever of
  // the two was asked for, a single active column remains.
  if (spec.activeIndex == spec.alternateIndex) {
    spec.includeDeviations = 0;
    spec.includePercentDeviations = 0;
    if (spec.includeActive != 0 || spec.includeAlternate != 0) {
      spec.includeActive = 1;
      spec.includeAlternate = 0;
    }
  }
  spec.kindCount = 0;
  for (int32_t t = 0; t < kTypeCount; ++t) spec.kindCount += included(spec, t) ? 1 : 0;
  // Modes 0 and 1 need at least one series type, so an empty choice becomes the active scenario.
  // In a higher mode the count may stay 0.
  if (spec.kindCount == 0 && spec.mode < 2) {
    spec.includeActive = 1;
    spec.kindCount = 1;
  }
  // For a graph the layout is groupByVariable, plus 2 when several types are grouped by series
  // type. Otherwise it is 0 for a single type, 2 for blocks by series type and 1 for blocks by
  // variable: three types without groupBySeriesType give layout 1.
  if (spec.mode == 1) {
    spec.layout = spec.kindCount > 1 && spec.groupBySeriesType != 0 ? spec.groupByVariable + 2 : spec.groupByVariable;
  } else {
    spec.layout = spec.kindCount <= 1 ? 0 : spec.groupBySeriesType != 0 ? 2 : 1;
  }
  const Page* page = currentPage();
  const int32_t frequency = page != nullptr ? page->structure().calendar().frequencyCode() : 0;
  // Zero is the value that turns labels, headings and titles on in the group code. Without a page
  // the frequency is 0 and the result is 1.
  spec.datedDisplay = frequency == 10 || frequency == 12 || frequency == 13 ? 0 : 1;
  Scenario* active = scenarios.at(spec.activeIndex);
  Scenario* alternate = scenarios.at(spec.alternateIndex);
  // The choice is written into the model itself, because the series names and titles built later
  // read scenarios.active and scenarios.alternate. The model is touched only when the choice
  // really changes.
  if (active != nullptr && active != scenarios.active) {
    scenarios.active = active;
    touch();
  }
  if (alternate != nullptr && alternate != scenarios.alternate) {
    scenarios.alternate = alternate;
    touch();
  }
}

// Fills out with the variables that pass the spec's class filter, each with its kind and override
// marks. A listed name the model does not have sets an error and gives false. Finding no variable
// still gives true, so callers test for an empty list themselves.
bool Model::collectOutputVariables(ModelOutputSpec& spec, std::vector<OutputVariable>& out) {
  out.clear();
  if (threadErrorPending()) return false;
  std::vector<std::string> endogenous;
  std::vector<std::string> others;
  collectVariables(endogenous, others);
  std::vector<std::string> factors;
  for (const AddFactor& f : addFactors_) factors.push_back(f.name);
  // Every variable in the order the equations meet it, add factors last.
  std::vector<std::string> all;
  // The names are taken from the compiled equations, so the model must be parsed by now. Members
  // that are not series or have no name are passed over.
  for (int32_t e = 0; e < equations().count(); ++e) {
    const RPNSeriesList& members = equations().at(e)->seriesList();
    for (int32_t k = 0; k < members.count(); ++k) {
      const nobject* o = members.memberAt(k).object;
      if (dynamic_cast<const series*>(o) == nullptr || o->name() == nullptr) continue;
      const std::string name = asciiUpperCopy(o->name());
      if (!contains(all, name)) all.push_back(name);
    }
  }
  for (const std::string& f : factors)
    if (!contains(all, f)) all.push_back(f);
  std::vector<std::string> candidates;
  if (spec.allVariables != 0) {
    candidates = all;
  } else {
    // Listed names keep the order in which they were written, and a name written twice is a
    // candidate twice.
    for (const std::string& name : whitespaceWords(spec.variableList)) {
      if (!contains(all, name)) {
        threadErrorSetWithTexts(errorcode::kNotDefined, vstring(name.c_str()), vstring());
        return false;
      }
      candidates.push_back(name);
    }
  }
  const std::vector<std::string> tracked = whitespaceWords(asciiUpperCopy(solveSpec.trackedList.view()));
  for (const std::string& name : candidates) {
    OutputVariable v;
    v.name = name;
    // Kind 0 is endogenous, 1 exogenous and 2 an add factor. The endogenous test comes first and
    // wins if a name is in both lists.
    v.kind = contains(endogenous, name) ? 0 : contains(factors, name) ? 2 : 1;
    // Bit 0 marks an override in the active scenario and bit 1 one in the alternate, so a variable
    // overridden in both has marks 3.
    v.marks = (scenarioOverrides(scenarios.active, name) ? 1 : 0) | (scenarioOverrides(scenarios.alternate, name) ? 2 : 0);
    bool pass = false;
    switch (spec.variableClass) {
      case 0: pass = true; break;
      case 1: pass = v.kind == 0; break;
      case 2: pass = v.kind == 0 && (solveSpec.trackAll != 0 || contains(tracked, name)); break;
      case 3: pass = v.kind == 1; break;
      case 4: pass = v.kind == 2; break;
      case 5: pass = v.kind != 0; break;
      default:
        // Overridden variables that no equation determines. One overridden in the alternate only
        // (marks 2) is of interest only if the alternate or the deviations are shown, since the
        // active column would not differ.
        pass = v.kind != 0 && v.marks != 0 &&
               ((v.marks & 1) != 0 || spec.includeAlternate != 0 || spec.includeDeviations != 0);
        break;
    }
    if (pass) out.push_back(std::move(v));
  }
  spec.collectedCount = static_cast<int32_t>(out.size());
  return true;
}

// Adds one series type of one variable to the group, with the standard
// errors and bounds of a stochastic row.
bool Model::addOutputSeries(const ModelOutputSpec& spec, const OutputVariable& v, int32_t type, series_list& group) {
  if (threadErrorPending()) return false;
  // True when the row stands for a stochastic result, whose series is a mean with statistics
  // beside it. Exogenous variables, add factors and actuals have a single series whatever the
  // solution kind.
  const bool d = v.kind == 0 && spec.solutionKind >= 1 && type != kActuals;
  const auto nameOf = [&](int32_t kind) {
    return std::string(scenarioSeriesName(vstring(v.name.c_str()), kind, v.kind, v.marks, scenarios).view());
  };
  std::string label;
  // The label completes the heading makeOutputGroup puts above the block: under a variable's
  // heading it names the series type, under a type's heading it names the variable, and without
  // headings it is the variable alone.
  if (spec.datedDisplay == 0) {
    std::string typeText;
    if (type == kActuals) typeText = "Actuals";
    if (type == kActive && scenarios.active != nullptr) typeText = std::string(scenarios.active->name.view());
    if (type == kAlternate && scenarios.alternate != nullptr) typeText = std::string(scenarios.alternate->name.view());
    if (type == kDeviation || type == kPercentDeviation) typeText = "Deviations";
    label = spec.layout == 1 ? "      " + typeText : spec.layout == 2 ? "      " + v.name : v.name;
  }
  // The kind is the output number scenarioSeriesName takes: blocks of six for active, alternate
  // and deviation, with the mean one above the block's start. 19 is used here only to mark the
  // actual series, which keeps its own name, and -1 means the member still has to be worked out.
  int32_t kind = -1;
  std::string member;
  switch (type) {
    case kActuals: member = v.name; kind = 19; break;
    case kActive: kind = d ? 1 : 0; break;
    case kAlternate: kind = d ? 7 : 6; break;
    case kDeviation:
      // With neither scenario the first one, the deviation's own mean series (13) is used. In the
      // other cases kind stays -1 and the difference is calculated below.
      if (d && spec.activeIndex != 0 && spec.alternateIndex != 0) kind = 13;
      break;
    default: break;
  }
  if (kind >= 0 && kind != 19) member = nameOf(kind);
  if (threadErrorPending()) return false;
  if (type == kDeviation && kind < 0) {
    // Active less alternate, kept as the deviation series of the variable.
    series* a = pageSeriesOrNew(nameOf(d ? 1 : 0));
    series* b = pageSeriesOrNew(nameOf(d ? 7 : 6));
    member = nameOf(d ? 13 : 12);
    series* out = pageSeriesOrNew(member);
    if (threadErrorPending() || a == nullptr || b == nullptr || out == nullptr) return false;
    // The difference is stored as values, so it does not follow later changes of the two series. A
    // period where either side is NA becomes NA: 105 less 100 gives 5, 105 less NA gives NA.
    for (int32_t t = 0; t < out->obsCount(); ++t) {
      const double x = a->valueAt(t);
      const double y = b->valueAt(t);
      (void)out->setValueAt(t, isNA(x) || isNA(y) ? NA : x - y);
    }
    // The values were written one at a time, so dependents are told once, after the loop.
    out->touch();
    out->notifyDependents(kUpdateValuesChanged, true);
  }
  // The member is an expression, not a stored series: with the names GDP_1 and GDP_2 it is
  // "100*(GDP_1-GDP_2)/GDP_2". Both series are fetched first so that a failure shows up before the
  // group is given the text.
  if (type == kPercentDeviation) {
    const std::string a = nameOf(0);
    const std::string b = nameOf(6);
    if (threadErrorPending() || pageSeriesOrNew(a) == nullptr || pageSeriesOrNew(b) == nullptr) return false;
    member = "100*(" + a + "-" + b + ")/" + b;
  }
  if (type != kPercentDeviation && kind != 19 && pageSeriesOrNew(member) == nullptr) return false;
  const auto add = [&](const std::string& text, const std::string& display) {
    // The count before and after tells whether a member was really added. Without that test the
    // label could land on the member of an earlier row.
    const int32_t before = group.count();
    (void)group.addSpecList(vstring(text.c_str()), false, true, 1, false, false);
    if (threadErrorPending()) return false;
    if (!display.empty() && group.count() > before) group.setMemberLabel(group.count() - 1, vstring(display.c_str()));
    return true;
  };
  if (!add(member, label)) return false;
  // The statistics follow the mean by number: for the active mean 1, the standard error is 2, the
  // upper bound 3 and the lower bound 4. A deviation calculated above has kind -1 and therefore
  // gets no such rows.
  if (d && kind >= 0) {
    const std::string blanks = spec.layout == 0 ? "      " : "         ";
    // Solution kind 2 adds standard errors, 3 adds bounds, and 4 and 5 add both.
    if (spec.solutionKind == 2 || spec.solutionKind == 4 || spec.solutionKind == 5) {
      const std::string se = nameOf(kind + 1);
      if (pageSeriesOrNew(se) == nullptr || !add(se, spec.datedDisplay == 0 ? blanks + "S.E." : "")) return false;
    }
    if (spec.solutionKind >= 3) {
      for (int32_t k = 2; k <= 3; ++k) {
        const std::string bound = nameOf(kind + k);
        const char* text = k == 2 ? "Upper bound" : "Lower bound";
        if (pageSeriesOrNew(bound) == nullptr || !add(bound, spec.datedDisplay == 0 ? blanks + text : "")) return false;
      }
    }
  }
  return !threadErrorPending();
}

// Builds the group the command and the dialog show, and gives it to the caller. The spec must have
// been through resolveOutputSpec. No matching variable, a failed member or a pending error gives
// null, and the unfinished group is freed.
std::unique_ptr<series_list> Model::makeOutputGroup(ModelOutputSpec& spec) {
  std::vector<OutputVariable> vars;
  if (!collectOutputVariables(spec, vars) || vars.empty()) return nullptr;
  auto group = std::make_unique<series_list>(static_cast<int32_t>(vars.size()) * spec.kindCount + 4);
  const bool labelled = spec.datedDisplay == 0;
  // The clamp keeps a transformation outside 0 to 5 from reading past the two tables.
  const int32_t transform = std::clamp(spec.transformation, 0, 5);
  const std::string suffix = kTransformSuffix[transform];
  const std::string activeName = scenarios.active != nullptr ? std::string(scenarios.active->name.view()) : "";
  const std::string alternateName = scenarios.alternate != nullptr ? std::string(scenarios.alternate->name.view()) : "";
  if (labelled) {
    // The dated table shows the transformation, and a single list its title.
    groupReportSpecOf(*group).defaults.transform[0] = static_cast<int32_t>(kTransformDisplay[transform] + kAverageFirst);
    if (spec.layout == 0) {
      std::string title = alternateName;
      if (included(spec, kActive)) title = activeName;
      else if (included(spec, kAlternate)) title = alternateName;
      else if (included(spec, kDeviation)) title = activeName + " Deviation From " + alternateName;
      else if (included(spec, kPercentDeviation)) title = activeName + " Percent Deviation From " + alternateName;
      group->setReportTitleText(vstring((title + suffix).c_str()));
    }
  }
  // A heading before the first member of each block (a variable's with
  // layout 1, a series type's with layout 2).
  const auto headed = [&](int32_t first, const std::string& heading) {
    // The heading goes on the member at position first, so it can be set only after the block has
    // been added. A block that added nothing gets none, as first would then be no member at all.
    if (labelled && group->count() > first) group->setMemberHeader(vstring((heading + suffix).c_str()), first);
  };
  // Layout 2 walks the types outside and the variables inside. The other layouts do the reverse,
  // so that all columns of one variable stand together.
  if (spec.layout == 2) {
    for (int32_t type = 0; type < kTypeCount; ++type) {
      if (!included(spec, type)) continue;
      const int32_t first = group->count();
      for (const OutputVariable& v : vars)
        if (!addOutputSeries(spec, v, type, *group)) return nullptr;
      const char* const names[] = {"Actuals", "", "", "Deviation", "% Deviation"};
      // The blank entries for the active and alternate types are never shown, because their
      // headings are the scenario names.
      headed(first, type == kActive ? activeName : type == kAlternate ? alternateName : names[type]);
    }
  } else {
    for (const OutputVariable& v : vars) {
      const int32_t first = group->count();
      for (int32_t type = 0; type < kTypeCount; ++type) {
        if (included(spec, type) && !addOutputSeries(spec, v, type, *group)) return nullptr;
      }
      if (spec.layout == 1) headed(first, v.name);
    }
  }
  return threadErrorPending() ? nullptr : std::move(group);
}

// Reads a MAKEGROUP or MAKEGRAPH style command into the spec: the first word is the output's name,
// the rest a class keyword or a list of variables. With "g1 gdp cons" the output is g1 and the
// list "gdp cons". It also resolves the spec, so the model's scenarios may be set even when the
// result is false.
bool Model::readOutputCommand(ModelOutputSpec& spec, std::span<const vstring> options, const vstring& arguments,
                              int32_t mode) {
  if (threadErrorPending()) return false;
  if (!ensureParsed()) return false;
  const std::vector<std::string> words = whitespaceWords(arguments.view());
  if (!words.empty()) spec.outputName = words.front();
  std::string rest;
  for (size_t i = 1; i < words.size(); ++i) rest += (i > 1 ? " " : "") + words[i];
  const std::string first = words.size() > 1 ? asciiUpperCopy(words[1]) : std::string();
  // The keywords set the same class numbers collectOutputVariables switches on. Anything else is
  // taken as a list, and the names in it are checked there, not here.
  if (first == "@ALL" || first == "@ENDOG" || first == "@EXOG" || first == "@ADDFACTOR") {
    spec.variableClass = first == "@ALL" ? 0 : first == "@ENDOG" ? 1 : first == "@EXOG" ? 3 : 4;
  } else {
    spec.variableList = rest;
    spec.allVariables = 0;
    spec.listedVariables = 1;
  }
  int32_t read = 0;
  for (const vstring& option : options) {
    // At most eight options are read, and those with an empty name count towards the eight.
    if (read++ >= 8) break;
    // The one option rule: blanks and tabs around "=" are not part of the
    // name or the value, and letters compare without case.
    const OptionParts parts = optionParts(option.view());
    if (parts.name.empty()) continue;
    const std::string value = asciiUpperCopy(parts.value);
    // Only the first letter of an option's name counts, so longer spellings of the same letter are
    // equal.
    switch (textchars::asciiUpper(parts.name[0])) {
      case optionLetter("model_output", 'A'): spec.includeActuals = 1; break;
      case optionLetter("model_output", 'C'): spec.includeAlternate = 1; break;
      case optionLetter("model_output", 'D'): spec.includeDeviations = 1; break;
      case optionLetter("model_output", 'R'): spec.includePercentDeviations = 1; break;
      case optionLetter("model_output", 'N'): spec.includeActive = 0; break;
      case optionLetter("model_output", 'G'):
        // The three groupings exclude each other, so a known value sets one flag and clears the
        // other two. An unknown value leaves all three as they were.
        if (value == "S" || value == "V" || value == "U") {
          spec.groupBySeriesType = value == "S" ? 1 : 0;
          spec.groupByVariable = value == "V" ? 1 : 0;
          spec.oneGraphEach = value == "U" ? 1 : 0;
        }
        break;
      case optionLetter("model_output", 'S'):
        if (value == "D") spec.solutionKind = 0;
        if (value == "M") spec.solutionKind = 1;
        if (value == "S") spec.solutionKind = 2;
        if (value == "B") spec.solutionKind = 3;
        break;
      case optionLetter("model_output", 'T'):
        // Several spellings lead to the same transformation, the index into the tables at the top.
        // An unknown value keeps the present one.
        if (value == "DIF") spec.transformation = 1;
        if (value == "DIFY") spec.transformation = 2;
        if (value == "PCH" || value == "PC") spec.transformation = 3;
        if (value == "PCHA" || value == "PCA") spec.transformation = 4;
        if (value == "PCHY" || value == "PCY") spec.transformation = 5;
        if (value == "LEVEL") spec.transformation = 0;
        break;
      default: break;
    }
  }
  spec.activeIndex = scenarios.indexOf(scenarios.active);
  // An index of -1 means that the scenario is not set or not in the list. The alternate is settled
  // while activeIndex can still be -1: with neither set, the result is active 0 and alternate 1;
  // with active 2 and no alternate, it is compared with 0.
  if (scenarios.alternate == nullptr) {
    spec.alternateIndex = spec.activeIndex < 0 ? 1 : 0;
  } else {
    spec.alternateIndex = scenarios.indexOf(scenarios.alternate);
    if (spec.alternateIndex < 0) spec.alternateIndex = 1;
  }
  if (spec.activeIndex < 0) spec.activeIndex = 0;
  spec.sampleText = std::string(solveSpec.sampleText.view());
  // The page's current sample takes precedence over the one the model was solved with, which
  // serves only when there is no page.
  if (const Page* page = currentPage()) spec.sampleText = std::string(page->currentSampleText().view());
  spec.mode = mode;
  resolveOutputSpec(spec);
  // A missing output name or an empty list gives false without setting an error, so the command
  // then ends quietly.
  return !threadErrorPending() && !spec.outputName.empty() &&
         !(spec.listedVariables != 0 && trimmedText(spec.variableList, BlankSet::kSpaceTab).empty());
}

// The group leaves the unique_ptr on the way to placeResultObject and is no longer freed here. Its
// name is upper-cased whatever way it was typed.
void Model::makeGroupProc(std::span<const vstring> options, const vstring& arguments) {
  ModelOutputSpec spec;
  if (!readOutputCommand(spec, options, arguments, 0)) return;
  std::unique_ptr<series_list> group = makeOutputGroup(spec);
  if (group == nullptr) return;
  (void)group.release()->placeResultObject(vstring(asciiUpperCopy(spec.outputName).c_str()), true, true, vstring(), false);
}

// Evaluates each equation's residual over the sample with the active scenario's values, and stores
// it on the page under the endogenous variable's name and "_R", so GDP gives GDP_R. The compiled
// equations are changed on the way, hence the fresh parse before and the reset after. The new
// series are shown together as a group.
void Model::makeResiduals() {
  if (threadErrorPending()) return;
  resetParsedState();
  if (!ensureParsed() || !applyAddFactorsForSolve()) {
    resetParsedState();
    return;
  }
  if (!prepareSample(vstring())) return;
  RPNEquationList& list = equations();
  std::vector<ModelVariable> deps;
  list.dependentVariables(deps);
  std::vector<std::string> endogenous;
  std::vector<std::string> others;
  collectVariables(endogenous, others);
  const std::string suffix = scenarios.active != nullptr ? std::string(scenarios.active->suffix.view()) : std::string();
  auto group = std::make_unique<series_list>(30);
  const sample& s = *solveSample_;
  // The dependents are matched to the equations by position. The second bound keeps the index
  // inside deps should it hold fewer entries than the list.
  for (int32_t e = 0; e < list.count() && static_cast<size_t>(e) < deps.size() && !threadErrorPending(); ++e) {
    const nobject* dependent = deps[static_cast<size_t>(e)].object;
    if (dependent == nullptr || dependent->name() == nullptr) continue;
    const std::string name = asciiUpperCopy(dependent->name()) + "_R";
    series* out = pageSeriesOrNew(name);
    if (out == nullptr) break;
    // Every period is cleared first, so periods outside the sample are NA and nothing is left of
    // an earlier run.
    for (int32_t t = 0; t < out->obsCount(); ++t) (void)out->setNAAt(t);
    (void)group->addSpecList(vstring(name.c_str()), false, true, 0, false, false);
    RPNequation* residual = ensureResidualForm(*list.at(e), list.compileContext());
    if (residual == nullptr) break;
    // The variables read their active scenario's series: the solution of
    // an endogenous one, the override of an overridden exogenous one.
    RPNSeriesList& members = residual->seriesList();
    // With an empty suffix the scenario's series have the variables' own names, and there is
    // nothing to rebind.
    for (int32_t k = 0; k < members.count() && !suffix.empty(); ++k) {
      nobject* bound = members.memberAt(k).object;
      if (dynamic_cast<series*>(bound) == nullptr || bound->name() == nullptr) continue;
      const std::string variable = asciiUpperCopy(bound->name());
      // Only these two sorts of variable are read under the scenario's suffix. An exogenous
      // variable without an override keeps its actual series.
      if (!contains(endogenous, variable) && !scenarioOverrides(scenarios.active, variable)) continue;
      series* active = pageSeriesOrNew(variable + suffix);
      if (active == nullptr) break;
      members.rebindMember(k, active);
    }
    if (threadErrorPending()) break;
    // Binding comes after the members have been exchanged, so that the evaluation reads the
    // scenario's series.
    residual->bindData(true);
    residual->setEvaluationMode(true);
    for (int32_t t = s.firstObservation(); t <= s.lastObservation(); ++t) {
      if (!s.isIncluded(t)) continue;
      const double r = residual->evaluateAt(t);
      // An error in one period is dropped so that the remaining periods are still evaluated. Left
      // pending, it would also end the loop over the equations.
      if (threadErrorPending()) threadErrorClear();
      (void)out->setValueAt(t, r);
    }
    out->touch();
    out->notifyDependents(kUpdateValuesChanged, true);
  }
  // The reference s points into the solve sample, so the sample is released only after the last
  // equation has been evaluated.
  releaseSolveSamples();
  // The residual forms read the scenario's series now: compile afresh.
  resetParsedState();
  if (threadErrorPending()) return;
  // The window takes the group over only when showInNewWindow succeeds; otherwise it is still ours
  // to delete.
  series_list* shown = group.release();
  if (!objectViewServices().showInNewWindow(*shown)) delete shown;
}

namespace {

// Holds the one builder of the process. A static inside a function is set up on first use, so a
// builder can be installed during start-up whatever the order in which other statics are built. It
// is null until then.
ModelGraphBuilder& graphBuilderSlot() {
  static ModelGraphBuilder builder = nullptr;
  return builder;
}

// Gives exactly n values whatever the page holds: a missing series is all NA and a short one is NA
// past its end, so callers can index several results together.
std::vector<double> pageValues(const std::string& name, int32_t n) {
  std::vector<double> out(static_cast<size_t>(n), NA);
  Page* page = currentPage();
  const auto* s = page != nullptr ? dynamic_cast<const series*>(page->findObject(vstring(name.c_str()), typecode::kSeries, false)) : nullptr;
  // A series that is not there is no error for a graph. This clears whatever error is pending, so
  // makeOutputGraph checks for errors before it starts to read values.
  threadErrorClear();
  if (s == nullptr) return out;
  for (int32_t t = 0; t < n && t < s->obsCount(); ++t) out[static_cast<size_t>(t)] = s->valueAt(t);
  return out;
}

}  // namespace

// Returns the builder it replaces, so that a caller can put it back afterwards. Installing null
// takes the graph facility away again.
ModelGraphBuilder installModelGraphBuilder(ModelGraphBuilder builder) {
  const ModelGraphBuilder previous = graphBuilderSlot();
  graphBuilderSlot() = builder;
  return previous;
}

ModelGraphBuilder modelGraphBuilder() { return graphBuilderSlot(); }

// Gathers the numbers for the graph in a ModelGraphRequest, panel by panel, and lets the installed
// builder draw it. Unlike the group, it works on copies of the values and creates no page series
// for deviations. The caller owns the graph; null means an error or no matching variable.
viewObject* Model::makeOutputGraph(ModelOutputSpec& spec) {
  if (threadErrorPending()) return nullptr;
  Page* page = currentPage();
  if (page == nullptr) return nullptr;
  std::vector<OutputVariable> vars;
  if (!collectOutputVariables(spec, vars) || vars.empty()) return nullptr;
  // The request holds only a plain pointer to this sample, which is freed on return, so it is
  // valid just for the duration of the builder's call.
  auto smpl = std::make_unique<sample>(page, -1, nullptr);
  if (!trimmedText(spec.sampleText, BlankSet::kSpaceTab).empty()) smpl->setFromText(vstring(spec.sampleText.c_str()), 0, false);
  if (threadErrorPending()) return nullptr;
  const int32_t n = page->obsCount();
  const std::string suffix = kTransformSuffix[std::clamp(spec.transformation, 0, 5)];
  std::vector<int32_t> types;
  for (int32_t t = 0; t < kTypeCount; ++t)
    if (included(spec, t)) types.push_back(t);
  const auto typeText = [&](int32_t type) -> std::string {
    switch (type) {
      case kActuals: return "Actual";
      case kActive: return scenarios.active != nullptr ? std::string(scenarios.active->name.view()) : "";
      case kAlternate: return scenarios.alternate != nullptr ? std::string(scenarios.alternate->name.view()) : "";
      case kDeviation: return "Deviation";
      default: return "Percent Deviation";
    }
  };
  const auto values = [&](const OutputVariable& v, int32_t type) {
    // The same rule as in addOutputSeries: a stochastic endogenous row reads the mean, one above
    // the plain solution's number.
    const bool d = v.kind == 0 && spec.solutionKind >= 1 && type != kActuals;
    const auto nameOf = [&](int32_t kind) {
      return std::string(scenarioSeriesName(vstring(v.name.c_str()), kind, v.kind, v.marks, scenarios).view());
    };
    std::vector<double> x;
    if (type == kActuals) {
      x = pageValues(v.name, n);
    } else if (type == kActive || type == kAlternate) {
      x = pageValues(nameOf(type == kActive ? (d ? 1 : 0) : (d ? 7 : 6)), n);
    } else {
      // Deviations are taken from the two scenarios' values each time. With 55 against 50 the
      // deviation is 5 and the percent deviation 10.
      const std::vector<double> a = pageValues(nameOf(d ? 1 : 0), n);
      const std::vector<double> b = pageValues(nameOf(d ? 7 : 6), n);
      x.assign(static_cast<size_t>(n), NA);
      for (size_t t = 0; t < x.size(); ++t) {
        if (isNA(a[t]) || isNA(b[t])) continue;
        if (type == kDeviation) {
          // Periods where either side is NA were skipped above and keep the NA that x was filled
          // with. A percent deviation from a base of 0 keeps it too, so there is no division by
          // zero.
          x[t] = a[t] - b[t];
        } else if (b[t] != 0.0) {
          x[t] = 100.0 * (a[t] - b[t]) / b[t];
        }
      }
    }
    // Levels are returned as they are, and so is a number outside the known transformations.
    if (spec.transformation <= 0 || spec.transformation > 5) return x;
    // The page's lag rule decides what the period before is.
    std::unique_ptr<series> level = series::constructEmpty();
    // The values go into a temporary series because transformedValue works on a series. It is
    // freed on return and only the changed values are kept.
    for (int32_t t = 0; t < n && t < level->obsCount(); ++t) (void)level->setValueAt(t, x[static_cast<size_t>(t)]);
    std::vector<double> out(x.size(), NA);
    for (int32_t t = 0; t < n && t < level->obsCount(); ++t)
      out[static_cast<size_t>(t)] = level->transformedValue(t, spec.transformation, *page);
    return out;
  };
  // Stochastic levels are drawn with a band: two standard deviations either
  // side of the mean, or the confidence bounds.
  const bool withBands = (spec.solutionKind == 2 || spec.solutionKind == 3) && spec.transformation == 0;
  // The character \xB1 is the plus-minus sign in a single-byte Western code page. The blank after
  // it also ends the hex escape, which would otherwise take in the digit 2.
  const std::string bandSuffix = spec.solutionKind == 2 ? std::string(" \xB1 2 S.E.") : std::string();
  const auto addBand = [&](ModelGraphPanel& panel, const OutputVariable& v, int32_t type, const std::vector<double>& mean) {
    if (!withBands || v.kind != 0 || type == kActuals || type == kPercentDeviation) return;
    // Here row is the start of a type's block of six, not the mean, so the standard deviation is
    // row + 2 and the bounds row + 3 and row + 4: 8, 9 and 10 for the alternate.
    const int32_t row = type == kActive ? 0 : type == kAlternate ? 6 : 12;
    const auto nameOf = [&](int32_t kind) {
      return std::string(scenarioSeriesName(vstring(v.name.c_str()), kind, v.kind, v.marks, scenarios).view());
    };
    std::vector<double> upper(mean.size(), NA);
    std::vector<double> lower(mean.size(), NA);
    if (spec.solutionKind == 2) {
      const std::vector<double> sd = pageValues(nameOf(row + 2), n);
      for (size_t t = 0; t < mean.size(); ++t) {
        double d = sd[t];
        // The band starts at the mean line.
        if (isNA(d) && t + 1 < sd.size() && !isNA(sd[t + 1])) d = 0;
        if (isNA(d) || isNA(mean[t])) continue;
        upper[t] = mean[t] + 2 * d;
        lower[t] = mean[t] - 2 * d;
      }
    } else {
      const std::vector<double> high = pageValues(nameOf(row + 3), n);
      const std::vector<double> low = pageValues(nameOf(row + 4), n);
      for (size_t t = 0; t < mean.size(); ++t) {
        // The same opening for stored bounds: in the period before the first known upper bound,
        // both edges take the mean.
        const bool starts = isNA(high[t]) && t + 1 < high.size() && !isNA(high[t + 1]);
        upper[t] = starts ? mean[t] : high[t];
        lower[t] = starts ? mean[t] : low[t];
      }
    }
    panel.bands.emplace_back(std::move(upper), std::move(lower));
    // The band is tied to the line added last, so addBand must be called straight after its line
    // has been pushed.
    panel.bandLines.push_back(static_cast<int32_t>(panel.lines.size()) - 1);
    panel.bandLegend = spec.solutionKind == 2 ? "\xB1 2 S.E." : "Confidence bounds";
  };
  ModelGraphRequest request;
  request.graphSample = smpl.get();
  const bool severalTypes = types.size() > 1;
  const bool severalVars = vars.size() > 1;
  // Grouping needs several types to be of use. With a single type, the requests for it fall
  // through to one panel for each variable.
  if (spec.groupBySeriesType != 0 && severalTypes) {
    for (const int32_t type : types) {
      ModelGraphPanel panel;
      // A panel by type takes the first 20 variables at most; later ones are not drawn.
      for (size_t i = 0; i < vars.size() && i < 20; ++i) {
        panel.lines.push_back(values(vars[i], type));
        panel.legends.push_back(vars[i].name);
        addBand(panel, vars[i], type, panel.lines.back());
      }
      panel.title = typeText(type) + suffix + (panel.bands.empty() ? "" : bandSuffix);
      request.panels.push_back(std::move(panel));
    }
  } else if (spec.groupByVariable != 0 && severalTypes) {
    for (const OutputVariable& v : vars) {
      ModelGraphPanel panel;
      for (const int32_t type : types) {
        panel.lines.push_back(values(v, type));
        panel.legends.push_back(typeText(type));
        addBand(panel, v, type, panel.lines.back());
      }
      panel.title = v.name + suffix + (panel.bands.empty() ? "" : bandSuffix);
      request.panels.push_back(std::move(panel));
    }
  } else {
    for (const OutputVariable& v : vars) {
      for (const int32_t type : types) {
        ModelGraphPanel panel;
        panel.lines.push_back(values(v, type));
        panel.legends.push_back(v.name);
        addBand(panel, v, type, panel.lines.back());
        const std::string band = panel.bands.empty() ? "" : bandSuffix;
        // A panel's title carries what differs between panels. With several variables and several
        // types, or one of each, it names both; otherwise the part all panels share becomes the
        // title of the whole graph, as with GDP and CONS under one scenario's name.
        if (severalVars == severalTypes) {
          panel.title = v.name + suffix + band + " (" + typeText(type) + ")";
        } else if (severalVars) {
          panel.title = v.name + suffix + band;
          request.multipleTitle = typeText(type);
        } else {
          panel.title = typeText(type) + suffix + band;
          request.multipleTitle = v.name;
        }
        request.panels.push_back(std::move(panel));
      }
    }
  }
  if (threadErrorPending()) return nullptr;
  // The builder is looked up when a graph is asked for, so the rest of the model's output works
  // without one.
  if (modelGraphBuilder() == nullptr) {
    threadErrorSetWithTexts(errorcode::kNotYetImplemented, vstring("MAKEGRAPH"), vstring());
    return nullptr;
  }
  return modelGraphBuilder()(request);
}

void Model::makeGraphProc(std::span<const vstring> options, const vstring& arguments) {
  ModelOutputSpec spec;
  if (!readOutputCommand(spec, options, arguments, 1)) return;
  viewObject* graph = makeOutputGraph(spec);
  if (graph == nullptr) return;
  // Only an nobject can be placed on the page under a name. A graph of another kind is deleted
  // here, since nobody else owns it.
  auto* object = dynamic_cast<nobject*>(graph);
  if (object == nullptr) {
    delete graph;
    return;
  }
  (void)object->placeResultObject(vstring(asciiUpperCopy(spec.outputName).c_str()), true, true, vstring(), false);
}

// The copy belongs to the caller, and appending to it or closing it does not affect the model's
// log.
TextObject* Model::messageLogView() const {
  if (threadErrorPending()) return nullptr;
  // A copy: the log goes on taking the lines of later solves.
  auto text = std::make_unique<TextObject>();
  text->appendTextObject(&messageLog);
  return text.release();
}

// Parses the model afresh, has its equations ordered into blocks and writes the counts, then each
// block with its members. A block without feedback variables is recursive: its equations can be
// solved one after the other. The finished text holds its own strings, so the parsed state can be
// dropped before it is returned.
TextObject* Model::blockReport() {
  if (threadErrorPending()) return nullptr;
  resetParsedState();
  if (!ensureParsed()) return nullptr;
  ui::setStatusText("Analyzing block structure...");
  ModelBlockAnalysis analysis;
  RPNEquationList& list = equations();
  if (!analyseModelBlocks(list, analysis)) return nullptr;
  std::vector<ModelVariable> deps;
  list.dependentVariables(deps);
  const int32_t blocks = analysis.blockCount;
  int32_t simultaneous = 0;
  int32_t largest = -1;
  for (int32_t b = 0; b < blocks; ++b) {
    // The block starts have one entry more than there are blocks, so the size is the distance to
    // the next start: starts 0, 3 and 8 mean blocks of 3 and 5 equations.
    const int32_t size = analysis.blockStarts[static_cast<size_t>(b) + 1] - analysis.blockStarts[static_cast<size_t>(b)];
    if (analysis.feedbackCounts[static_cast<size_t>(b)] == 0) continue;
    ++simultaneous;
    // Only a strictly larger block replaces the one found, so the first of equal size is kept. The
    // value -1 stands for none yet and must be tested before it is used as an index.
    if (largest < 0 || size > analysis.blockStarts[static_cast<size_t>(largest) + 1] - analysis.blockStarts[static_cast<size_t>(largest)])
      largest = b;
  }
  auto text = std::make_unique<TextObject>();
  const auto line = [&](const std::string& l) { text->appendLine(vstring(l.c_str()), true, false); };
  line("Number of equations: " + std::to_string(list.count()));
  line("Number of independent blocks: " + std::to_string(blocks));
  line("Number of simultaneous blocks: " + std::to_string(simultaneous));
  line("Number of recursive blocks: " + std::to_string(blocks - simultaneous));
  // With one simultaneous block its own header below says the same. The test also keeps largest
  // from being used while it is -1.
  if (simultaneous > 1) {
    const int32_t size = analysis.blockStarts[static_cast<size_t>(largest) + 1] - analysis.blockStarts[static_cast<size_t>(largest)];
    line("");
    line("Largest simultaneous block: " + std::to_string(size) + " Equations (" +
         std::to_string(analysis.feedbackCounts[static_cast<size_t>(largest)]) + " feedback vars)");
  }
  line("");
  for (int32_t b = 0; b < blocks; ++b) {
    const int32_t first = analysis.blockStarts[static_cast<size_t>(b)];
    const int32_t size = analysis.blockStarts[static_cast<size_t>(b) + 1] - first;
    const int32_t feedback = analysis.feedbackCounts[static_cast<size_t>(b)];
    std::string header = "Block " + std::to_string(b + 1) + ": " + std::to_string(size);
    if (feedback == 0) {
      header += " Recursive Equations";
    } else {
      header += " Simultaneous Equations (" +
                (feedback == 1 ? std::string("1 feedback var)") : std::to_string(feedback) + " feedback vars)");
    }
    line(header);
    std::string members;
    for (int32_t k = first; k < first + size; ++k) {
      // The ordering gives the equation's 0-based number in the model, printed from 1, so readers
      // can find it in the text even though the blocks rearrange the equations.
      const int32_t e = analysis.ordering[static_cast<size_t>(k)];
      const nobject* o = static_cast<size_t>(e) < deps.size() ? deps[static_cast<size_t>(e)].object : nullptr;
      std::string entry = " \t" + asciiLowerCopy(o != nullptr && o->name() != nullptr ? o->name() : "") + "(" +
                          std::to_string(e + 1) + ")";
      // Short entries are filled up to 26 characters to form columns: " \tgdp(12)" has 9 and gets
      // 17 blanks. Longer ones are left whole.
      if (entry.size() < 26) entry.append(26 - entry.size(), ' ');
      members += entry;
    }
    line(members);
    line("");
    line("");
  }
  resetParsedState();
  return text.release();
}

// Starts a dialog from the settings last accepted, with the scenarios taken from the model as it
// is now. It returns a copy, so cancelling the dialog leaves the kept settings alone.
ModelOutputSpec Model::seededDialogSpec(std::unique_ptr<ModelOutputSpec>& kept) {
  if (kept == nullptr) kept = std::make_unique<ModelOutputSpec>();
  ModelOutputSpec spec = *kept;
  spec.activeIndex = std::max(0, scenarios.indexOf(scenarios.active));
  // The alternate starts at 1 or above, also when none is set, so the dialog does not open with
  // the first scenario as the alternate.
  spec.alternateIndex = scenarios.alternate != nullptr ? std::max(1, scenarios.indexOf(scenarios.alternate)) : 1;
  // The sample is filled in only while it is empty, so a sample accepted earlier comes back even
  // if the page's has changed since.
  if (spec.sampleText.empty()) {
    spec.sampleText = std::string(solveSpec.sampleText.view());
    if (const Page* page = currentPage()) spec.sampleText = std::string(page->currentSampleText().view());
  }
  return spec;
}

// The names are in scenario order, so a position in this list is the index that activeIndex and
// alternateIndex use.
std::vector<std::string> Model::scenarioNames() const {
  std::vector<std::string> names;
  for (int32_t i = 0; i < scenarios.count(); ++i) names.emplace_back(scenarios.at(i)->name.view());
  return names;
}

// Asks for the settings and shows the result in the model's window or, with ownWindow, in one of
// its own. In the latter case the result is null on success too, so null alone does not mean
// failure.
viewObject* Model::outputDialog(bool graph, bool ownWindow) {
  if (threadErrorPending() || !ensureParsed()) return nullptr;
  // Graph and group remember their settings separately. This is a reference to the member, so the
  // assignment below updates the model.
  std::unique_ptr<ModelOutputSpec>& kept = graph ? graphDialogSpec_ : groupDialogSpec_;
  ModelOutputSpec spec = seededDialogSpec(kept);
  if (!askModelOutput(spec, scenarioNames(), graph ? OutputDialogKind::kGraph : OutputDialogKind::kGroup))
    return nullptr;
  spec.mode = graph ? 1 : 0;
  // The settings are kept after they have been resolved and before anything is built, so
  // corrections made here appear in the next dialog, and a failed build does not lose the choices.
  resolveOutputSpec(spec);
  *kept = spec;
  if (!graph) {
    std::unique_ptr<series_list> group = makeOutputGroup(spec);
    if (group == nullptr || threadErrorPending()) return nullptr;
    if (ownWindow) {
      series_list* shown = group.release();
      if (!objectViewServices().showInNewWindow(*shown)) delete shown;
      return nullptr;
    }
    // The model window shows the group's table (its dated table on annual
    // to monthly pages); the model keeps the group the view reads.
    lastOutputGroup_ = std::move(group);
    // The view reads the group, so the group has to outlive it. The next group put here frees this
    // one.
    return lastOutputGroup_->runView(spec.datedDisplay == 0 ? 1 : 0, 0);
  }
  viewObject* made = makeOutputGraph(spec);
  if (made == nullptr || threadErrorPending()) {
    // Covers both a null result and a graph that came with an error; deleting null does nothing.
    delete made;
    return nullptr;
  }
  if (!ownWindow) return made;
  if (!objectViewServices().showInNewWindow(*made)) delete made;
  return nullptr;
}

}  // namespace tamrix
