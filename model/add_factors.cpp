/*
 * Carries a model's add factors, series that shift single equations, from @ADD text lines into the
 * equations that are solved. Parsing turns the lines into addFactors_, checked against the
 * variables of the equations; assigning factors edits a copy of that list and writes it back as
 * text. For a solve, an equation whose factor series is on the page is replaced by a recompiled
 * one containing the shift. The series are filled with zeros, baseline values, or the values that
 * bring an equation's residual to zero. Commands and dialogs share these routines, and failures
 * are reported through the pending thread error.
 */
#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

#include "data/series/series.h"
#include "lang/rpn/rpn_compiler.h"
#include "lang/rpn/rpn_equation.h"
#include "lang/rpn/spec_statement.h"
#include "lang/solve/line_searcher.h"
#include "lang/solve/rpn_equation_list.h"
#include "model/model.h"
#include "model/model_dialogs.h"
#include "model/model_solve_run.h"
#include "objects/dependency_spec.h"
#include "objects/page.h"
#include "runtime/error_codes.h"
#include "runtime/missing_value.h"
#include "runtime/text/argument_list.h"
#include "runtime/text/text_helpers.h"
#include "runtime/thread_error.h"
#include "runtime/type_codes.h"
#include "sets/samples/sample.h"

namespace tamrix {
namespace {

constexpr int32_t kNoAddFactor = 1032;
constexpr int32_t kNoEquationsSpecified = 1033;
constexpr int32_t kUnknownObject = 6;
constexpr int32_t kBaselineNotFound = 851;

// Runs of separators count as one, so "Y,, X" gives two words, and a text of separators alone
// gives an empty list.
std::vector<std::string> wordsAtBlanksOrCommas(std::string_view text) {
  std::vector<std::string> out;
  size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t' || text[i] == ',')) ++i;
    const size_t start = i;
    while (i < text.size() && text[i] != ' ' && text[i] != '\t' && text[i] != ',') ++i;
    if (i > start) out.emplace_back(text.substr(start, i - start));
  }
  return out;
}

// Because '!', '@', '.', '%' and '$' belong to names, a search for Y cannot match inside @Y, P!Y
// or Y_A. Numbers are scanned as tokens too and are copied through unchanged.
bool isNameChar(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '!' ||
         c == '%' || c == '@' || c == '.' || c == '$';
}

}  // namespace

// Compares whole tokens without regard to case and copies quoted text as it is. With currentOnly,
// replacing Y by (Y-S) turns "Y(-1)+Y*YD" into "Y(-1)+(Y-S)*YD". The output is not scanned again,
// so a replacement may contain the name itself.
std::string replaceNameReads(std::string_view text, const std::string& name, const std::string& replacement,
                             bool currentOnly) {
  std::string out;
  size_t i = 0;
  bool quoted = false;
  while (i < text.size()) {
    const char c = text[i];
    if (c == '"') quoted = !quoted;
    if (quoted || !isNameChar(c)) {
      out += c;
      ++i;
      continue;
    }
    size_t end = i;
    while (end < text.size() && isNameChar(text[end])) ++end;
    const std::string_view token = text.substr(i, end - i);
    // Blanks before the parenthesis are skipped, so "Y (-1)" counts as a lagged read just as
    // "Y(-1)" does.
    size_t next = end;
    while (next < text.size() && (text[next] == ' ' || text[next] == '\t')) ++next;
    const bool lagged = next < text.size() && text[next] == '(';
    if ((!lagged || !currentOnly) && asciiEqualsNoCase(token, name)) {
      out += replacement;
    } else {
      out += token;
    }
    i = end;
  }
  return out;
}

namespace {

// The equation's text with its add factor: added to the right-hand side
// for an intercept shift, taken off every current read of the endogenous
// variable for a variable shift. An NA add factor shifts nothing.
std::string withAddFactor(const std::string& text, const std::string& endogenous, const std::string& series,
                          int32_t type) {
  SpecStatementParts parts;
  // Text that does not split, or has no equals sign, has no side to shift and is returned
  // unchanged.
  if (!splitSpecStatement(vstring(text.c_str()), parts) || !parts.hasEquals) return text;
  // @NAN supplies 0 where the series is NA, so such observations solve as if there were no factor.
  const std::string shift = "@NAN(" + series + ",0)";
  std::string left(parts.left.view());
  std::string right(parts.right.view());
  // With series S, "Y = X" becomes "Y = (X)+@NAN(S,0)" for an intercept shift. A variable shift
  // turns "LOG(Y) = X" into "LOG((Y-@NAN(S,0))) = X". The added parentheses keep the shift from
  // binding to a neighbouring operator.
  if (type == 2) {
    const std::string shifted = "(" + endogenous + "-" + shift + ")";
    right = replaceNameReads(right, endogenous, shifted, true);
    // A normalized equation stays one: y = f(y - a) + a.
    if (asciiEqualsNoCase(trimmedText(left, BlankSet::kSpaceTab), endogenous)) {
      right = "(" + right + ")+" + shift;
    } else {
      left = replaceNameReads(left, endogenous, shifted, true);
    }
  } else {
    right = "(" + right + ")+" + shift;
  }
  std::string out = left + " = " + right;
  // The bracket and the trailing part were split off with their marks removed, so both are put
  // back for the compiler.
  if (!parts.bracket.isEmpty()) out += " [" + std::string(parts.bracket.view()) + "]";
  if (!parts.rest.isEmpty()) out += " @ " + std::string(parts.rest.view());
  return out;
}

}  // namespace

bool Model::isAddFactorLine(std::string_view line) {
  // The prefix alone is compared, without regard to case, so a line starting with @ADD(V) or @add
  // qualifies.
  return asciiUpperCopy(trimmedText(line, BlankSet::kSpaceTabReturn).substr(0, 4)) == "@ADD";
}

// Writes the form that parseAddFactorLines reads back: type 2 for Y with series Y_A gives "@ADD(V)
// Y  Y_A", type 0 gives (N), and type 1 has no option. A change to one of the two needs the same
// change in the other.
std::string Model::addFactorLine(const AddFactor& factor) {
  const char* argument = factor.type == 2 ? "(V)" : factor.type == 0 ? "(N)" : "";
  return "@ADD" + std::string(argument) + " " + factor.endogenous + "  " + factor.name;
}

// Names are stored in upper case, so the searches that use these lists must pass upper-case names.
// The endogenous list follows the order of the dependent variables; others holds, once each, the
// named series in the equations that are not endogenous.
void Model::collectVariables(std::vector<std::string>& endogenous, std::vector<std::string>& others) {
  endogenous.clear();
  others.clear();
  std::vector<ModelVariable> deps;
  equations().dependentVariables(deps);
  for (const ModelVariable& d : deps) {
    if (d.object != nullptr && d.object->name() != nullptr) endogenous.emplace_back(asciiUpperCopy(d.object->name()));
  }
  for (int32_t e = 0; e < equations().count(); ++e) {
    const RPNSeriesList& members = equations().at(e)->seriesList();
    for (int32_t k = 0; k < members.count(); ++k) {
      const nobject* o = members.memberAt(k).object;
      if (dynamic_cast<const series*>(o) == nullptr || o->name() == nullptr) continue;
      const std::string n = asciiUpperCopy(o->name());
      if (std::find(endogenous.begin(), endogenous.end(), n) != endogenous.end()) continue;
      if (std::find(others.begin(), others.end(), n) == others.end()) others.push_back(n);
    }
  }
}

// The equations must be in place first, since the names are checked against them. A bad line stops
// the parse with an error set, and the factors read before it stay in addFactors_.
bool Model::parseAddFactorLines() {
  addFactors_.clear();
  std::vector<std::string> endogenous;
  std::vector<std::string> others;
  collectVariables(endogenous, others);
  for (const std::string& line : allLines()) {
    if (!isAddFactorLine(line)) continue;
    const std::vector<std::string> w =
        wordsAtBlanksOrCommas(asciiUpperCopy(trimmedText(line, BlankSet::kSpaceTabReturn)));
    // A line needs the @ADD word, the endogenous variable and the factor's name; further words are
    // ignored.
    if (w.size() < 3) {
      threadErrorSet(errorcode::kIllegalAddFactor);
      return false;
    }
    AddFactor factor;
    // The option has to touch the word, since in "@ADD (V) Y Y_A" the second word would be "(V)".
    // Just the first letter counts: V gives type 2, N gives 0, and anything else, including no
    // option, gives 1.
    const size_t open = w[0].find('(');
    const char letter = open != std::string::npos && open + 1 < w[0].size() ? w[0][open + 1] : 0;
    factor.type = letter == 'V' ? 2 : letter == 'N' ? 0 : 1;
    factor.endogenous = w[1];
    factor.name = w[2];
    if (std::find(endogenous.begin(), endogenous.end(), factor.endogenous) == endogenous.end()) {
      // The error tells a name that the equations use but do not determine from one that they do
      // not contain.
      const bool known = std::find(others.begin(), others.end(), factor.endogenous) != others.end();
      threadErrorSetWithTexts(known ? errorcode::kNotEndogenous : kUnknownObject,
                              vstring(factor.endogenous.c_str()), vstring());
      return false;
    }
    // A factor's name may not be a variable of the equations, so that the series holding the shift
    // stays separate from the model's own data.
    if (std::find(endogenous.begin(), endogenous.end(), factor.name) != endogenous.end() ||
        std::find(others.begin(), others.end(), factor.name) != others.end()) {
      threadErrorSetWithTexts(errorcode::kBothAddFactorAndVariable, vstring(factor.name.c_str()), vstring());
      return false;
    }
    // One factor per endogenous variable is allowed; addFactorOf relies on this when it returns
    // the first match.
    for (const AddFactor& f : addFactors_) {
      if (f.endogenous == factor.endogenous) {
        threadErrorSetWithTexts(errorcode::kMultipleAddFactors, vstring(),
                                vstring(("for " + factor.endogenous).c_str()));
        return false;
      }
    }
    addFactors_.push_back(std::move(factor));
  }
  return true;
}

// The comparison is exact, so endogenous must be in upper case. The pointer leads into addFactors_
// and is valid until that list changes; null means the equation has no factor.
const Model::AddFactor* Model::addFactorOf(const std::string& endogenous) const {
  for (const AddFactor& f : addFactors_) {
    if (f.endogenous == endogenous) return &f;
  }
  return nullptr;
}

bool Model::selectEquations(const vstring& text, std::vector<std::string>& selected, bool needsAddFactor) {
  selected.clear();
  const std::vector<std::string> w = wordsAtBlanksOrCommas(asciiUpperCopy(text.view()));
  if (w.empty()) {
    threadErrorSet(kNoEquationsSpecified);
    return false;
  }
  std::vector<std::string> endogenous;
  std::vector<std::string> others;
  collectVariables(endogenous, others);
  const std::string& first = w[0];
  // A keyword counts as the first word alone, and the words after it are ignored. Here equations
  // without a factor are passed over when needsAddFactor is set, so the selection can be empty and
  // still succeed; a name given explicitly raises an error instead.
  if (first == "@STOCHASTIC" || first == "@S" || first == "@IDENTITY" || first == "@I" || first == "@ALL" ||
      first == "@A") {
    const bool all = first == "@ALL" || first == "@A";
    const bool identities = first == "@IDENTITY" || first == "@I";
    for (int32_t e = 0; e < equations().count(); ++e) {
      const bool identity = equations().at(e)->isIdentity();
      if (!all && identity != identities) continue;
      if (static_cast<size_t>(e) >= endogenous.size()) break;
      if (needsAddFactor && addFactorOf(endogenous[static_cast<size_t>(e)]) == nullptr) continue;
      selected.push_back(endogenous[static_cast<size_t>(e)]);
    }
    return true;
  }
  for (const std::string& name : w) {
    if (std::find(endogenous.begin(), endogenous.end(), name) == endogenous.end()) {
      const bool known = std::find(others.begin(), others.end(), name) != others.end();
      threadErrorSetWithTexts(known ? errorcode::kNotEndogenous : errorcode::kNotFound, vstring(name.c_str()),
                              vstring());
      return false;
    }
    if (needsAddFactor && addFactorOf(name) == nullptr) {
      threadErrorSetWithTexts(kNoAddFactor, vstring(name.c_str()), vstring());
      return false;
    }
    selected.push_back(name);
  }
  return true;
}

// Mode 0 assigns intercept shifts, mode 1 variable shifts, and mode 2 removes the factors of the
// selected equations. identitiesLose also removes factors from selected identities, whatever the
// mode.
void Model::assignAddFactors(const std::vector<std::string>& selected, int32_t mode, bool changeTypes,
                             bool createSeries, bool identitiesLose) {
  if (threadErrorPending()) return;
  // The changes go to a copy, so a failure while creating a series returns with the model's text
  // and addFactors_ as they were.
  std::vector<AddFactor> factors = addFactors_;
  for (const std::string& endogenous : selected) {
    auto it = std::find_if(factors.begin(), factors.end(),
                           [&](const AddFactor& f) { return f.endogenous == endogenous; });
    if (mode == 2 || (identitiesLose && isIdentityOf(endogenous))) {
      if (it != factors.end()) factors.erase(it);
      continue;
    }
    if (it == factors.end()) {
      // The default series name adds _A to the variable, so Y gets Y_A.
      factors.push_back(AddFactor{endogenous, endogenous + "_A", mode == 1 ? 2 : 1});
      // push_back may have moved the vector's storage, which makes the old iterator unusable.
      it = factors.end() - 1;
    } else if (changeTypes) {
      it->type = mode == 1 ? 2 : 1;
    }
    if (createSeries) {
      Page* page = currentPage();
      nobject* found = page != nullptr ? page->findObject(vstring(it->name.c_str()), typecode::kSeries, false)
                                       : nullptr;
      // A missing series is expected here, and an error left by the lookup must not pass for a
      // failure of the assignment.
      threadErrorClear();
      // A new baseline series is NA throughout, which shifts nothing.
      if (found == nullptr && series::constructNamed(vstring(it->name.c_str()), true, true, 0) == nullptr) return;
    }
  }
  // The text is authoritative: the add-factor lines are rewritten after
  // the other lines.
  std::string kept;
  for (const std::string& line : allLines()) {
    if (!isAddFactorLine(line)) kept += line + "\r\n";
  }
  for (const AddFactor& f : factors) kept += addFactorLine(f) + "\r\n";
  // addFactors_ is not assigned here; parseAddFactorLines rebuilds it from the new text.
  replaceText(kept);
}

void Model::addAssignProc(std::span<const vstring> options, const vstring& arguments) {
  if (!ensureParsed()) return;
  std::vector<std::string> selected;
  if (!selectEquations(arguments, selected, false)) return;
  bool remove = false;
  bool variable = false;
  bool change = false;
  for (const vstring& option : options) {
    const std::string word = asciiUpperCopy(trimmedText(option.view(), BlankSet::kSpaceTabReturn));
    remove = remove || word == "N";
    variable = variable || word == "V";
    change = change || word == "C";
  }
  // N outweighs V when both are given, and with neither the shift is an intercept. Without C,
  // existing factors keep their type.
  assignAddFactors(selected, remove ? 2 : variable ? 1 : 0, change, true);
}

// With suffix _1 and an override on Y_A the result is Y_A_1; otherwise it is Y_A itself. Callers
// compare the result with factor.name to learn whether the factor is overridden.
std::string Model::activeAddFactorSeries(const AddFactor& factor) const {
  const Scenario* active = scenarios.active;
  if (active == nullptr || active->suffix.isEmpty()) return factor.name;
  return scenarioOverrides(active, factor.name) ? factor.name + std::string(active->suffix.view()) : factor.name;
}

// Changes the compiled list and leaves the model's text alone. Factors of type 0 are skipped, so
// they remain in the text without shifting anything.
bool Model::applyAddFactorsForSolve() {
  if (threadErrorPending()) return false;
  if (addFactors_.empty()) return true;
  RPNEquationList& list = equations();
  std::vector<ModelVariable> deps;
  list.dependentVariables(deps);
  Page* page = currentPage();
  if (page == nullptr) return true;
  // Dependent variable e is paired with equation e, so the replacement below must keep the order
  // of the list.
  for (int32_t e = 0; e < list.count() && static_cast<size_t>(e) < deps.size(); ++e) {
    const nobject* dependent = deps[static_cast<size_t>(e)].object;
    if (dependent == nullptr || dependent->name() == nullptr) continue;
    const std::string endogenous = asciiUpperCopy(dependent->name());
    const AddFactor* factor = addFactorOf(endogenous);
    if (factor == nullptr || factor->type == 0) continue;
    const std::string name = activeAddFactorSeries(*factor);
    // A factor whose series is not in the page adds nothing.
    const nobject* found = page->findObject(vstring(name.c_str()), typecode::kSeries, false);
    // Without this an absent factor series could leave an error pending, and the final test would
    // report the whole step as failed.
    threadErrorClear();
    if (dynamic_cast<const series*>(found) == nullptr) continue;
    RPNequation& old = *list.at(e);
    const std::string text = withAddFactor(std::string(old.text().view()), endogenous, name, factor->type);
    auto fresh = std::make_unique<RPNequation>();
    // The new equation takes over the parameter vector of the old one before compiling, so it
    // works with the same parameters.
    fresh->setParameterVector(old.parameterCount(), old.parameterVector());
    vstring upper;
    upper.assignUpperOutsideQuotes(text.c_str());
    if (!compileExpression(*fresh, upper, rpncompile::kModelEquation, list.compileContext())) return false;
    // The new equation is appended, swapped into place and the old one dropped from the end. With
    // three equations and e = 1, the new one goes to 3, changes places with 1, and the old one is
    // removed at 3. The reference old must not be used after that.
    list.append(std::move(fresh));
    list.swapEntries(e, list.count() - 1);
    list.removeLast();
  }
  return !threadErrorPending();
}

namespace {

// The residual of one equation as a function of its add factor's value at
// an observation, read in place.
class ResidualSearcher final : public LineSearcher {
 public:
  explicit ResidualSearcher(RPNequation& residual) : residual_(residual) {}
  double objective(int32_t t) override {
    const double r = residual_.evaluateAt(t);
    // An evaluation error is turned into NA and cleared, so one observation that cannot be
    // computed does not end the loop over the others.
    if (threadErrorPending()) {
      threadErrorClear();
      return NA;
    }
    return r;
  }

 private:
  RPNequation& residual_;
};

}  // namespace

// Finds, observation by observation, the factor value at which the equation holds. With Y = 10 and
// a right-hand side of 7, an intercept factor becomes 3. atActuals uses the variables as bound by
// the compiler; otherwise active scenario series take their place. An endogenous name without an
// equation returns silently.
void Model::initNoResidual(const std::string& endogenous, const AddFactor& factor, const sample& smpl, bool atActuals,
                           const std::string& target) {
  if (threadErrorPending()) return;
  RPNEquationList& list = equations();
  std::vector<ModelVariable> deps;
  list.dependentVariables(deps);
  int32_t index = -1;
  for (size_t e = 0; e < deps.size(); ++e) {
    if (deps[e].object != nullptr && deps[e].object->name() != nullptr &&
        asciiUpperCopy(deps[e].object->name()) == endogenous)
      index = static_cast<int32_t>(e);
  }
  if (index < 0) return;
  // The target must exist before compiling, because the shifted equation reads it by name.
  series* written = pageSeriesOrNew(target);
  if (written == nullptr) return;
  // The equation with its add factor read from the series being written.
  RPNequation& old = *list.at(index);
  vstring upper;
  // A type 0 factor is computed as an intercept shift here, although it is left out when the model
  // is solved.
  upper.assignUpperOutsideQuotes(
      withAddFactor(std::string(old.text().view()), endogenous, target, factor.type == 2 ? 2 : 1).c_str());
  // The shifted equation is local, so the model's own list stays as it is.
  RPNequation shifted;
  shifted.setParameterVector(old.parameterCount(), old.parameterVector());
  if (!compileExpression(shifted, upper, rpncompile::kModelEquation, list.compileContext())) return;
  RPNequation* residual = ensureResidualForm(shifted, list.compileContext());
  if (residual == nullptr) return;
  // At actives every variable but the factor reads its active scenario
  // series: the solution of an endogenous variable, the override of an
  // overridden exogenous one.
  if (!atActuals && scenarios.active != nullptr && !scenarios.active->suffix.isEmpty()) {
    const std::string suffix(scenarios.active->suffix.view());
    std::vector<std::string> endogenousNames;
    std::vector<std::string> others;
    collectVariables(endogenousNames, others);
    Page* page = currentPage();
    RPNSeriesList& members = residual->seriesList();
    for (int32_t k = 0; k < members.count(); ++k) {
      nobject* bound = members.memberAt(k).object;
      // The factor's own series keeps its binding: the search writes trial values into it, and the
      // residual has to read those same values.
      if (bound == nullptr || bound == written || bound->name() == nullptr) continue;
      const std::string name = asciiUpperCopy(bound->name());
      const bool solved = std::find(endogenousNames.begin(), endogenousNames.end(), name) != endogenousNames.end();
      const bool overridden = scenarioOverrides(scenarios.active, name);
      // An exogenous variable without an override has no scenario series of its own and keeps the
      // one it is bound to.
      if (!solved && !overridden) continue;
      const std::string activeName = name + suffix;
      nobject* active = page->findObject(vstring(activeName.c_str()), typecode::kSeries, false);
      if (active == nullptr) {
        // Whatever the lookup left is replaced by an error that names the scenario series, for
        // example Y_1 for Y with suffix _1.
        threadErrorClear();
        threadErrorSetWithTexts(errorcode::kNotFound, vstring(activeName.c_str()), vstring());
        return;
      }
      members.rebindMember(k, active);
    }
  }
  // Data is bound after the members have been exchanged, so evaluation reads the scenario series.
  residual->bindData(true);
  residual->setEvaluationMode(true);
  int32_t minLag = 0;
  int32_t maxLead = 0;
  // The lag range decides which observations can be evaluated: with minLag -2, maxLead 1 and 100
  // observations, t runs from 2 to 98.
  residual->lagRange(minLag, maxLead);
  const int32_t n = written->obsCount();
  ResidualSearcher searcher(*residual);
  for (int32_t t = smpl.lastObservation(); t >= smpl.firstObservation() && !threadErrorPending(); --t) {
    // Observations whose lags or leads leave the page keep their values.
    if (!smpl.isIncluded(t) || t + minLag < 0 || t + maxLead >= n) continue;
    // value refers to the element that the residual reads, so a trial value the searcher stores in
    // it takes effect at the next evaluation.
    double& value = written->elements()[t];
    value = 0.0;
    // NA with a zero shift means that the equation cannot be evaluated at this observation, so no
    // search is started and the factor becomes NA.
    if (isNA(searcher.objective(t))) {
      value = NA;
      continue;
    }
    double low = 0;
    double high = 0;
    // The root search needs the interval found by bracket. If either step fails the factor is NA,
    // which @NAN later reads as no shift.
    if (!searcher.bracket(low, high, value, t) || !searcher.findRoot(low, high, value, t)) value = NA;
  }
  written->touch();
  written->notifyDependents(kUpdateValuesChanged, true);
}

// Method 0 writes zeros, 2 copies the baseline series, 1 solves for a zero residual at actuals,
// and other values do so at the active scenario. writeBaseline sends the result to the factor's
// baseline series instead of its active one.
void Model::setAddFactors(const std::vector<std::string>& selected, const std::string& sampleText, int32_t method,
                          bool writeBaseline, bool overriddenOnly) {
  if (threadErrorPending()) return;
  Page* page = currentPage();
  if (page == nullptr) return;
  vstring text;
  // A blank sample text stands for the whole page.
  text.assignUpperOutsideQuotes(trimmedText(sampleText, BlankSet::kSpaceTab).empty() ? "@ALL" : sampleText.c_str());
  std::string missing;
  for (const std::string& endogenous : selected) {
    const AddFactor* factor = addFactorOf(endogenous);
    if (factor == nullptr) continue;
    auto smpl = std::make_unique<sample>(page, -1, nullptr);
    smpl->setFromText(text, 0, false);
    if (threadErrorPending()) return;
    const std::string active = activeAddFactorSeries(*factor);
    const bool overridden = active != factor->name;
    // Without an override the active series is the baseline itself, so copying the baseline would
    // have no source apart from its target.
    if ((method == 2 || overriddenOnly) && !overridden) continue;
    const std::string target = writeBaseline ? factor->name : active;
    if (method == 0 || method == 2) {
      const series* baseline = nullptr;
      if (method == 2) {
        baseline = dynamic_cast<const series*>(page->findObject(vstring(factor->name.c_str()), typecode::kSeries, false));
        threadErrorClear();
        if (baseline == nullptr) {
          // A missing baseline is noted and the remaining factors are still handled. Setting the
          // error at once would trip the pending-error tests in the next pass.
          missing += factor->name + " ";
          continue;
        }
      }
      series* written = pageSeriesOrNew(target);
      if (written == nullptr) return;
      // The whole range of the sample, whatever its condition says.
      for (int32_t t = smpl->firstObservation(); t <= smpl->lastObservation(); ++t)
        (void)written->setValueAt(t, baseline != nullptr ? baseline->valueAt(t) : 0.0);
      written->touch();
      written->notifyDependents(kUpdateValuesChanged, true);
    } else {
      initNoResidual(endogenous, *factor, *smpl, method == 1, target);
    }
    if (threadErrorPending()) {
      // The equation's name is added because the routines that raised the error do not know which
      // selected equation they were serving.
      appendThreadErrorQuoted(vstring((endogenous + " equation").c_str()));
      return;
    }
  }
  if (!missing.empty()) threadErrorSetWithTexts(kBaselineNotFound, vstring(), vstring(missing.c_str()));
  touch();
}

void Model::addInitProc(std::span<const vstring> options, const vstring& arguments) {
  if (!ensureParsed()) return;
  std::vector<std::string> selected;
  if (!selectEquations(arguments, selected, true)) return;
  int32_t method = 0;
  bool overriddenOnly = false;
  bool writeBaseline = false;
  for (const vstring& option : options) {
    const std::string word = asciiUpperCopy(trimmedText(option.view(), BlankSet::kSpaceTabReturn));
    const size_t equals = word.find('=');
    // An option without a value after its equals sign is ignored.
    if (equals == std::string::npos || equals + 1 >= word.size()) continue;
    const char key = word[0];
    // The word was trimmed already, so at least one character that is not blank follows the equals
    // sign and index 0 exists.
    const char value = trimmedText(word.substr(equals + 1), BlankSet::kSpaceTab)[0];
    // The first letters of key and value decide: V=A gives method 3, V=B gives 2, V=N gives 1, and
    // other values give 0.
    if (key == 'V') method = value == 'A' ? 3 : value == 'B' ? 2 : value == 'N' ? 1 : 0;
    if (key == 'S') {
      overriddenOnly = value == 'O';
      writeBaseline = value == 'B';
    }
  }
  const Page* page = currentPage();
  // The page's current sample limits the observations; an empty text makes setAddFactors use @ALL.
  setAddFactors(selected, page != nullptr ? std::string(page->currentSampleText().view()) : std::string(), method,
                writeBaseline, overriddenOnly);
}

// Expects an upper-case name and returns false for one that no equation determines, so such a name
// is not treated as an identity.
bool Model::isIdentityOf(const std::string& endogenous) {
  std::vector<ModelVariable> deps;
  equations().dependentVariables(deps);
  for (size_t e = 0; e < deps.size() && static_cast<int32_t>(e) < equations().count(); ++e) {
    const nobject* o = deps[e].object;
    if (o != nullptr && o->name() != nullptr && asciiUpperCopy(o->name()) == endogenous)
      return equations().at(static_cast<int32_t>(e))->isIdentity();
  }
  return false;
}

void Model::addAssignDialog() {
  if (threadErrorPending() || !ensureParsed()) return;
  AddFactorAssignOptions options;
  if (!askAddFactorAssignment(options)) return;
  std::vector<std::string> selected;
  if (!selectEquations(vstring("@ALL"), selected, false)) return;
  // The selection covers the whole model even for stochastic equations alone: stochasticOnly is
  // passed as identitiesLose, so identities also give up factors they already had.
  assignAddFactors(selected, addFactorAssignMode(options), options.keepExistingTypes == 0,
                   options.createBaselineSeries != 0, options.stochasticOnly != 0);
}

void Model::setAddFactorsDialog() {
  if (threadErrorPending() || !ensureParsed()) return;
  AddFactorSetRecord record;
  record.scenarioName = scenarios.active != nullptr ? std::string(scenarios.active->name.view()) : std::string();
  record.hasOverrides = scenarios.active != nullptr && !trimmedText(scenarios.active->overrideList.view(), BlankSet::kSpaceTab).empty();
  if (!askSetAddFactors(record)) return;
  std::vector<std::string> selected;
  if (!selectEquations(vstring("@ALL"), selected, true)) return;
  // Translates the dialog's choice into a method of setAddFactors; choices 2 and 3 change places,
  // becoming 3 and 2. The clamp keeps the index inside the table.
  static constexpr int32_t kMethods[] = {0, 1, 3, 2};
  setAddFactors(selected, record.sampleText, kMethods[std::clamp(record.method, 0, 3)],
                record.applyTo == AddFactorSetRecord::kBaselineFactors,
                record.applyTo == AddFactorSetRecord::kOverrides);
}

void Model::overrideAddFactorsDialog() {
  if (threadErrorPending() || !ensureParsed()) return;
  Scenario* active = scenarios.active;
  if (active == nullptr) return;
  // Both refusals come before the dialog, so the user is not asked for choices that cannot be
  // applied.
  if (active->writeProtected != 0) {
    threadErrorSet(errorcode::kActiveProtected);
    return;
  }
  if (active->builtIn != 0) {
    threadErrorSet(errorcode::kOverrideBuiltIn);
    return;
  }
  AddFactorOverrideRecord record;
  if (!askAddFactorOverrides(record)) return;
  const std::string suffix(active->suffix.view());
  for (const AddFactor& factor : addFactors_) {
    const bool overridden = activeAddFactorSeries(factor) != factor.name;
    // The override is changed just where the present state differs from the requested one, so
    // repeating the same choice changes nothing.
    if (record.overrideAll != overridden) setOverride(vstring(factor.name.c_str()), record.overrideAll);
    if (record.overrideAll && record.createSeries) {
      Page* page = currentPage();
      const std::string name = factor.name + suffix;
      // An existing scenario series, such as Y_A_1, is kept with its values; a new one is created
      // when none is found.
      if (page != nullptr && page->findObject(vstring(name.c_str()), typecode::kSeries, false) == nullptr) {
        threadErrorClear();
        if (series::constructNamed(vstring(name.c_str()), true, true, 0) == nullptr) return;
      }
      threadErrorClear();
    }
  }
  // The parsed state is dropped after the loop, which walks addFactors_ by reference.
  resetParsedState();
  touch();
}

}  // namespace tamrix
