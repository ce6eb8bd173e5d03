/*
 * Holds the scenarios, copies and merges them, and builds the series names that tie a scenario to
 * the data on a page. ScenarioList owns its scenarios and finds them by name without regard to
 * case; active and alternate are plain pointers into that storage, which remove, clear and copyTo
 * keep in step. A series name is a variable name followed by a scenario's suffix, so GDP under _1
 * is GDP_1. mergeFrom and applyOverridesToActuals use such names to copy values between page
 * series, while scenarioSeriesName builds them for output.
 */
#include "model/scenarios.h"

#include <cctype>
#include <string>
#include <vector>

#include "data/series/series.h"
#include "model/model.h"
#include "model/model_dialogs.h"
#include "objects/dependency_spec.h"
#include "objects/object_names.h"
#include "objects/page.h"
#include "platform/ui/message_styles.h"
#include "platform/ui/ui_port.h"
#include "runtime/break_check.h"
#include "sets/samples/sample.h"
#include "runtime/type_codes.h"
#include "runtime/text/text_helpers.h"
#include "runtime/thread_state.h"
#include "runtime/thread_error.h"

namespace tamrix {
namespace {

bool sameName(const vstring& a, const vstring& b) { return asciiUpperCopy(a.view()) == asciiUpperCopy(b.view()); }

constexpr int32_t kSameScenarios = 1029;
constexpr size_t kMaxSeriesName = 24;
constexpr int32_t kDestinationProtected = 1030;

// Blank-separated tokens; a quoted sample inside parentheses stays whole.
std::vector<std::string> tokens(std::string_view text) {
  std::vector<std::string> out;
  std::string word;
  bool quoted = false;
  int32_t depth = 0;
  for (char c : text) {
    if (!quoted && depth <= 0 && (c == ' ' || c == '\t')) {
      if (!word.empty()) out.push_back(word);
      word.clear();
      // A stray ")" takes the depth below zero. Starting again at 0 lets the next "(" count
      // properly, so a sample after it keeps its blanks.
      depth = 0;
      continue;
    }
    if (c == '"') quoted = !quoted;
    if (!quoted && c == '(') ++depth;
    if (!quoted && c == ')') --depth;
    word.push_back(c);
  }
  if (!word.empty()) out.push_back(word);
  return out;
}

// The token without a trailing parenthesised sample.
std::string nameBeforeParenthesis(const std::string& token) {
  const size_t open = token.find('(');
  return open == std::string::npos ? token : token.substr(0, open);
}

// Appends the tokens of source that key() finds nowhere in target.
std::string merged(std::string_view target, std::string_view source, bool byName) {
  // With byName the sample is left out of the comparison: X(@NONE) merged with x("2000 2005") Y
  // gives X(@NONE) Y. Without it the whole token must match, again without regard to case.
  std::string out(target);
  const std::vector<std::string> have = tokens(target);
  for (const std::string& t : tokens(source)) {
    const std::string key = byName ? asciiUpperCopy(nameBeforeParenthesis(t)) : asciiUpperCopy(t);
    bool found = false;
    for (const std::string& h : have)
      found = found || (byName ? asciiUpperCopy(nameBeforeParenthesis(h)) : asciiUpperCopy(h)) == key;
    if (found) continue;
    if (!out.empty()) out += ' ';
    out += t;
  }
  return out;
}

// Gives null for a missing name or an object that is no series. It clears whatever error the
// thread has, so callers must test for earlier errors first.
series* pageSeries(Page& page, const std::string& name) {
  auto* found = dynamic_cast<series*>(page.findObject(vstring(name.c_str()), typecode::kSeries, false));
  threadErrorClear();
  return found;
}

// The page's series of the name, or a new one filled with NA; null (the
// new series deleted, no error left) when the name is refused.
series* pageSeriesOrNew(Page& page, const std::string& name) {
  if (series* found = pageSeries(page, name)) return found;
  series* made = series::constructNamed(vstring(name.c_str()), true, true, 0);
  threadErrorClear();
  return made;
}

// Copies the values over the page's current sample, with the history line
// "to = from" over @ALL; the target's dependents hear of it.
void copyOverCurrentSample(Page& page, const series& from, series& to) {
  sample smpl(&page, -1, nullptr);
  smpl.setFromText(page.currentSampleText(), 0, false);
  if (threadErrorPending()) return;
  for (int32_t t = smpl.firstObservation(); t <= smpl.lastObservation(); ++t)
    if (smpl.isIncluded(t)) (void)to.setValueAt(t, from.valueAt(t));
  const vstring all("@ALL");
  to.recordHistory(vstring(asciiLowerCopy(std::string(to.name()) + " = " + from.name()).c_str()), &all);
  to.touch();
  to.notifyDependents(kUpdateValuesChanged, true);
}

}  // namespace

Scenario::Scenario(const vstring& name_, const vstring& suffix_) : name(name_), suffix(suffix_) {}
Scenario::~Scenario() = default;

vstring& Scenario::nameTempString() const {
  vstring& out = nextTempString();
  out.assign(vstring(asciiUpperCopy(name.view()).c_str()));
  return out;
}

// Each field is copied by hand, the protection flags included, so a field added to Scenario must
// be added here too or copies of a list would lose it.
Scenario* Scenario::copyTo(Scenario* target) const {
  if (target == nullptr) target = new Scenario(name, suffix);
  target->name = name;
  target->suffix = suffix;
  target->overrideList = overrideList;
  target->excludeList = excludeList;
  target->writeProtected = writeProtected;
  target->builtIn = builtIn;
  target->excludeWhereActuals = excludeWhereActuals;
  return target;
}

// The destination is this scenario; destinationIndex serves only to detect a copy onto itself. A
// source index outside the list gives a null source, which ends the call without an error of its
// own.
void Scenario::mergeFrom(const ScenarioCopyTransfer& t) {
  if (threadErrorPending() || t.list == nullptr) return;
  const Scenario* source = t.list->at(t.sourceIndex);
  if (t.sourceIndex == t.destinationIndex || source == this) {
    threadErrorSet(kSameScenarios);
    return;
  }
  if (writeProtected != 0) {
    threadErrorSet(kDestinationProtected);
    return;
  }
  if (source == nullptr) return;
  if (t.replace != 0) {
    overrideList = source->overrideList;
    excludeList = source->excludeList;
  } else {
    overrideList = vstring(merged(overrideList.view(), source->overrideList.view(), false).c_str());
    excludeList = vstring(merged(excludeList.view(), source->excludeList.view(), true).c_str());
  }
  Page* page = currentPage();
  if (threadErrorPending()) return;
  // The lists changed: the window showing them repaints at the end.
  if (t.createSeries == 0 || builtIn != 0 || page == nullptr) {
    refreshModelWindows(nullptr);
    return;
  }
  // The walk is over the source's list, so overrides that only the destination had get no series.
  // With suffixes _1 and _2, GDP_1 is copied to GDP_2, or GDP itself is when there is no GDP_1 and
  // GDP is a model variable. A user's break ends the loop, but copies already made stay and the
  // windows are still refreshed.
  for (const std::string& token : tokens(asciiUpperCopy(source->overrideList.view()))) {
    if (pumpMessagesAndCheckBreak() != 0) break;
    const series* from = pageSeries(*page, token + std::string(source->suffix.view()));
    if (from == nullptr && t.model != nullptr && t.model->variableList().find(token) != nullptr)
      from = pageSeries(*page, token);
    if (from == nullptr) continue;
    series* to = pageSeriesOrNew(*page, token + std::string(suffix.view()));
    if (to == nullptr || to == from) continue;
    copyOverCurrentSample(*page, *from, *to);
  }
  refreshModelWindows(nullptr);
}

void Scenario::applyOverridesToActuals() {
  if (threadErrorPending()) return;
  const std::string question = "Clicking OK will copy the data contained in all " + std::string(name.view()) +
                               " override series into the Actual (non-overriden) series.";
  if (ui::messageBox("MSG_EXCLAMATION_OC", question) != ui::kAnswerOk) return;
  Page* page = currentPage();
  if (page == nullptr) return;
  // With the suffix _1, GDP_1 is copied to GDP. An empty suffix makes both names the same, and
  // such a series is skipped.
  for (const std::string& token : tokens(asciiUpperCopy(overrideList.view()))) {
    if (pumpMessagesAndCheckBreak() != 0) break;
    const series* from = pageSeries(*page, token + std::string(suffix.view()));
    if (from == nullptr) continue;
    series* to = pageSeriesOrNew(*page, token);
    if (to == nullptr || to == from) continue;
    copyOverCurrentSample(*page, *from, *to);
  }
  refreshModelWindows(nullptr);
}

ScenarioList::ScenarioList(bool withDefaults) {
  if (!withDefaults) return;
  (void)findOrAdd(vstring("Actuals"), vstring(), true);
  Scenario* baseline = findOrAdd(vstring("Baseline"), vstring("_0"), true);
  (void)addNew();
  active = baseline;
  alternate = baseline;
}

ScenarioList::~ScenarioList() = default;

Scenario* ScenarioList::at(int32_t i) const {
  return i >= 0 && i < count() ? items_[static_cast<size_t>(i)].get() : nullptr;
}

int32_t ScenarioList::indexOf(const Scenario* s) const {
  for (int32_t i = 0; i < count(); ++i) {
    if (items_[static_cast<size_t>(i)].get() == s) return i;
  }
  return -1;
}

Scenario* ScenarioList::find(const vstring& name) const {
  for (const auto& s : items_) {
    if (sameName(s->name, name)) return s.get();
  }
  return nullptr;
}

Scenario* ScenarioList::findOrAdd(const vstring& name, const vstring& suffix, bool builtIn) {
  if (Scenario* found = find(name)) return found;
  auto made = std::make_unique<Scenario>(name, suffix);
  made->builtIn = builtIn ? 1 : 0;
  return append(std::move(made));
}

// The entry must not be null, since find reads the name of each one. Duplicate names are not
// checked for here. The returned pointer stays good as the list grows, because only the owning
// pointers move.
Scenario* ScenarioList::append(std::unique_ptr<Scenario> scenario) {
  items_.push_back(std::move(scenario));
  return items_.back().get();
}

// The scenario to delete is looked up by name, so an argument from another list works too. A
// pointer to the deleted scenario must not be used afterwards.
void ScenarioList::remove(Scenario* scenario) {
  if (scenario == nullptr) return;
  Scenario* victim = find(scenario->name);
  const int32_t i = indexOf(victim);
  if (i < 0) return;
  // A role must never point at a destroyed scenario.
  Scenario* fallback = nullptr;
  // The first other scenario is the fallback until Baseline turns up. When the victim is the only
  // one, a role it held becomes null.
  for (const auto& s : items_) {
    if (s.get() != victim && (fallback == nullptr || sameName(s->name, vstring("Baseline")))) fallback = s.get();
  }
  if (active == victim) active = fallback;
  if (alternate == victim) alternate = fallback;
  items_.erase(items_.begin() + i);
}

void ScenarioList::clear() {
  items_.clear();
  active = nullptr;
  alternate = nullptr;
}

// Numbers freed by a deletion are used again: with only Scenario 1 (_1) and Scenario 3 (_3)
// present the result is 2.
vstring ScenarioList::nextFreeNumber(bool underscore) const {
  for (int32_t n = 1; n <= 999; ++n) {
    const std::string digits = std::to_string(n);
    const std::string named = "SCENARIO " + digits;
    bool used = false;
    for (const auto& s : items_) {
      if (s->suffix.view() == digits || asciiUpperCopy(s->name.view()) == named) {
        used = true;
        break;
      }
    }
    if (!used) return vstring(((underscore ? "_" : "") + digits).c_str());
  }
  return vstring(underscore ? "_X" : "X");
}

// The number is fetched without the underscore because it goes into both the name and the suffix,
// as in Scenario 2 and _2. With no number left, X makes Scenario X, and a further call returns
// that same scenario.
Scenario* ScenarioList::addNew() {
  const vstring n = nextFreeNumber(false);
  const std::string digits(n.view());
  return findOrAdd(vstring(("Scenario " + digits).c_str()), vstring(("_" + digits).c_str()), false);
}

vstring ScenarioList::freeNameFor(const vstring& text) const {
  if (text.isEmpty()) return vstring();
  for (int32_t k = 0; k <= 9; ++k) {
    const std::string candidate = std::string(text.view()) + (k == 0 ? "" : std::to_string(k));
    if (find(vstring(candidate.c_str())) == nullptr) return vstring(candidate.c_str());
  }
  return vstring();
}

void ScenarioList::copyTo(ScenarioList& target) const {
  // Clearing the target would empty the source as well.
  if (&target == this) return;
  target.clear();
  for (const auto& s : items_) (void)target.append(std::unique_ptr<Scenario>(s->copyTo(nullptr)));
  // The role pointers refer to this list's scenarios, so their copies are found by name. An unset
  // role becomes the first scenario, or null when the list is empty.
  target.active = active != nullptr ? target.find(active->name) : target.at(0);
  target.alternate = alternate != nullptr ? target.find(alternate->name) : target.at(0);
}

// The suffix is rewritten even when the result is false. The length counts the underscore: 2
// becomes _2 and _ABC just fits, while _ABCD is refused.
bool ScenarioList::isValidSuffix(vstring& suffix, bool addUnderscore) {
  std::string s = asciiUpperCopy(suffix.view());
  if (s.empty() || s.front() != '_') {
    if (!addUnderscore) {
      suffix.assign(vstring(s.c_str()));
      return false;
    }
    s.insert(s.begin(), '_');
  }
  suffix.assign(vstring(s.c_str()));
  if (s.size() < 2 || s.size() > 4 || s == "_A") return false;
  // The name test may leave an error. It is cleared only when none was pending before, so an
  // earlier one of the caller survives. The "A" turns the suffix into a whole name to test.
  const bool hadError = threadErrorPending();
  const bool legal = isValidObjectName(vstring(("A" + s).c_str()), false) == 0;
  if (!hadError) threadErrorClear();
  return legal;
}

// Reducing kind to 0 to 5 lets one table serve all three blocks. Kind 8 with the alternate _2
// gives _2S; kind 13 with _1 and _0 gives _1_0M.
vstring scenarioOutputSuffix(int32_t kind, const vstring& activeSuffix, const vstring& alternateSuffix) {
  std::string base;
  if (kind >= 0 && kind <= 5) {
    base = std::string(activeSuffix.view());
  } else if (kind >= 6 && kind <= 11) {
    base = std::string(alternateSuffix.view());
    kind -= 6;
  } else if (kind >= 12 && kind <= 17) {
    // An empty suffix, as Actuals has, is written AC in deviations: _AC_0 when it is the active
    // one, _1AC when it is the alternate.
    if (activeSuffix.isEmpty()) {
      base = "_AC" + std::string(alternateSuffix.view());
    } else if (alternateSuffix.isEmpty()) {
      base = std::string(activeSuffix.view()) + "AC";
    } else {
      base = std::string(activeSuffix.view()) + std::string(alternateSuffix.view());
    }
    kind -= 12;
  } else {
    return vstring();
  }
  if (base.empty()) return vstring();
  static const char* const kAppended[] = {"", "M", "S", "H", "L", ""};
  return vstring((base + kAppended[kind]).c_str());
}

vstring scenarioSeriesName(const vstring& variable, int32_t kind, int32_t variableKind, int32_t marks,
                           const ScenarioList& list) {
  if (threadErrorPending()) return vstring();
  const bool exogenous = variableKind == 1 || variableKind == 2;
  if (exogenous && ((kind == 0 && (marks & 1) == 0) || (kind == 6 && (marks & 2) == 0))) return variable;
  const vstring active = list.active != nullptr ? list.active->suffix : vstring();
  const vstring alternate = list.alternate != nullptr ? list.alternate->suffix : vstring();
  const std::string name = std::string(variable.view()) + std::string(scenarioOutputSuffix(kind, active, alternate).view());
  // The limit covers the suffix and letter too: a 21-character variable with _0M makes 24 and
  // passes, one of 22 is refused.
  if (name.size() > kMaxSeriesName) {
    threadErrorSetWithTexts(ModSeries::kAliasTooLong, vstring(), variable);
    return vstring();
  }
  return vstring(name.c_str());
}

}  // namespace tamrix
