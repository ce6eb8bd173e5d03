// The model's variables: the series a variable holds by output kind, the
// names of its scenario series, and the binding a solve prepares them with.

#include <algorithm>
#include <cstdlib>
#include <string>
#include <string_view>

#include "data/series/series.h"
#include "lang/rpn/rpn_equation.h"
#include "model/model.h"
#include "model/model_lines.h"
#include "model/quantile_filters.h"
#include "model/scenarios.h"
#include "objects/object_header.h"
#include "objects/page.h"
#include "runtime/error_codes.h"
#include "runtime/number_scan.h"
#include "runtime/text/number_evaluation.h"
#include "runtime/text/text_helpers.h"
#include "runtime/text/vstring.h"
#include "runtime/text/word_list.h"
#include "runtime/thread_error.h"
#include "runtime/type_codes.h"
#include "sets/samples/sample.h"
#include "workfile/active_page.h"

namespace tamrix {
namespace {

// Looks a name up among the page's series; the cast turns an object of another class into null. A
// miss must not disturb the caller, so an error raised by the lookup is cleared, but one already
// pending beforehand is left standing. An empty name or no current page gives null at once.
series* pageNumericSeries(const std::string& name) {
  Page* page = currentPage();
  if (page == nullptr || name.empty()) return nullptr;
  const bool hadError = threadErrorPending();
  auto* found = dynamic_cast<series*>(page->findObject(vstring(name.c_str()), typecode::kSeries, false));
  if (!hadError) threadErrorClear();
  return found;
}

}  // namespace

// The name has to arrive in upper case, as ModSerList passes it: findAny and isTrackedEndogenous
// compare it directly with upper-cased text.
ModSeries::ModSeries(Model* owner, std::string variableName)
    : model(owner), variableName_(std::move(variableName)) {
  vstring own(variableName_.c_str());
  (void)setName(own, false);
  // Never synchronised: any page series of its name is newer.
  if (ObjectHeader* h = header()) h->stamp = ChangeStamp();
}

ModSeries::~ModSeries() { releaseAll(); }

// Returns the variable to its unbound state but keeps its name and label. As the kind becomes
// kUnassigned, ModSerList::find passes it over while findAny still returns it.
void ModSeries::reset() {
  kind = kUnassigned;
  equation = -1;
  minLag = maxLead = 0;
  overrideMarks = 0;
  tracked = false;
  dependents.clear();
  for (auto& filter : boundFilters) filter.reset();
  releaseAll();
}

// Gives the series of a slot, an owned working copy before a page series. Null means an empty
// slot, a slot out of range, or a page series that is gone.
series* ModSeries::held(int32_t slot) {
  if (slot < 0 || slot >= kHeldSlots) return nullptr;
  Slot& s = slots_[slot];
  if (s.owned != nullptr) return s.owned.get();
  if (s.held == nullptr) return nullptr;
  // Page series are held by name: one deleted since is gone from the slot.
  if (pageNumericSeries(s.name) != s.held) {
    // Only addresses are compared here, because the held series may no longer exist and must not
    // be read.
    if (target() == s.held) detach();
    s = Slot();
  }
  return s.held;
}

void ModSeries::selectHeld(int32_t slot) { attach(held(slot)); }

// Empties one slot. Page series are merely forgotten, while an owned working copy is destroyed
// with the slot, so a pointer to it held elsewhere ends here.
void ModSeries::releaseHeld(int32_t slot) {
  if (slot < 0 || slot >= kHeldSlots) return;
  // Slots 0 and 6 hold the levels of the two rows, and slot / 6 turns them into flags 0 and 1.
  // Clearing the flag makes prepareEndogenousOutputs build a new copy instead of reusing whatever
  // the slot holds next.
  if (slot == 0 || slot == 6) runLevel_[slot / 6] = false;
  Slot& s = slots_[slot];
  const series* shown = s.owned != nullptr ? s.owned.get() : s.held;
  // The proxy lets go before the slot is cleared; otherwise it would still target a working copy
  // that has just been destroyed.
  if (shown != nullptr && target() == shown) detach();
  s = Slot();
}

// Links a slot to a series without owning it. The old content goes first, so the argument must not
// be the working copy this same slot owns. A null series just empties the slot.
void ModSeries::setHeld(int32_t slot, series* series) {
  releaseHeld(slot);
  if (slot < 0 || slot >= kHeldSlots || series == nullptr) return;
  slots_[slot].held = series;
  // The name is kept beside the pointer because held() looks the page up by it to learn whether
  // the series is still there.
  slots_[slot].name = series->name() != nullptr ? series->name() : "";
}

// Drops the working copies of the run but keeps the links to page series, so the results on the
// page can still be reached through held(). releaseAll drops both.
void ModSeries::endSolve() {
  detach();
  runLevel_[0] = runLevel_[1] = false;
  for (Slot& s : slots_)
    if (s.owned != nullptr) s = Slot();
}

void ModSeries::releaseAll() {
  detach();
  runLevel_[0] = runLevel_[1] = false;
  for (Slot& s : slots_) s = Slot();
}

// The actual slot, or a variable without a model, uses the bare name; other slots get their name
// from the scenario rules. A pending error gives an empty name, which bindSeries takes as nothing
// to bind.
std::string ModSeries::scenarioSeriesName(int32_t slot) const {
  if (threadErrorPending()) return std::string();
  if (slot == kActualSlot) return variableName_;
  if (model == nullptr) return variableName_;
  const int32_t variableKind = kind == kEndogenous ? 0 : kind;
  return std::string(tamrix::scenarioSeriesName(vstring(variableName_.c_str()), slot, variableKind, overrideMarks,
                                                model->scenarios)
                         .view());
}

// With mustExist set, an empty result tells the caller that the page has no series of that name.
std::string ModSeries::existingSeriesName(int32_t slot, bool mustExist) const {
  std::string name = scenarioSeriesName(slot);
  if (mustExist && pageNumericSeries(name) == nullptr) name.clear();
  return name;
}

// Finds the page series a slot stands for, creates it if either flag allows, and links it. The
// slot is emptied before anything can fail, so a failed lookup never leaves the previous series in
// place. If filling or labelling raises an error the result is null, though the link itself
// remains.
series* ModSeries::bindSeries(int32_t slot, bool pageCreate, bool create, const series* source) {
  releaseHeld(slot);
  if (threadErrorPending()) return nullptr;
  const std::string name = scenarioSeriesName(slot);
  if (name.empty() || currentPage() == nullptr) return nullptr;
  series* found = pageNumericSeries(name);
  // A name the page refuses makes nothing (the new series is deleted).
  if (found == nullptr && (pageCreate || create)) found = series::constructNamed(vstring(name.c_str()), true, true, 0);
  if (found == nullptr) return nullptr;
  setHeld(slot, found);
  // A series is not copied onto itself, which would happen when the source is the very series the
  // name leads to.
  if (source != nullptr && source != found) found->assignFromPageSample(*source);
  if (slot != kActualSlot) labelOutputSeries(slot, *found, source);
  return threadErrorPending() ? nullptr : found;
}

// Puts a fresh series owned by the slot in place of its content and fills it from the source over
// the length both share. The slot is released first, so the source must not be that slot's own
// working copy. The new series is not attached; selectHeld does that.
series* ModSeries::newWorkingSeries(int32_t slot, const series* source) {
  releaseHeld(slot);
  if (threadErrorPending() || slot < 0 || slot >= kHeldSlots) return nullptr;
  std::unique_ptr<series> made = series::constructEmpty();
  if (source != nullptr)
    for (int32_t t = 0; t < made->obsCount() && t < source->obsCount(); ++t) (void)made->setValueAt(t, source->valueAt(t));
  slots_[slot].owned = std::move(made);
  return slots_[slot].owned.get();
}

// The working copy is a fallback for a missing series only. After an error the null goes straight
// back, so the failure is not hidden behind a private copy.
series* ModSeries::bindOrWorkingCopy(int32_t slot, const series* source) {
  series* found = bindSeries(slot, false, false, source);
  if (found != nullptr || threadErrorPending()) return found;
  return newWorkingSeries(slot, source);
}

// Without a source the labels come from the actual series, so that slot has to be bound
// beforehand; if it is empty, the output stays unlabelled.
void ModSeries::labelOutputSeries(int32_t slot, series& output, const series* source) {
  if (source == nullptr) source = held(kActualSlot);
  if (source == nullptr || model == nullptr) return;
  tamrix::labelOutputSeries(output, slot, source, kind == kEndogenous, model->scenarios);
}

// Computes the slot that shows the level: 0 or 6 normally, one higher for an endogenous variable
// of a stochastic solve. With both conditions true the result is 1 + 6 = 7.
int32_t ModSeries::levelKindFor(bool alternate) const {
  const bool stochastic = model != nullptr && model->solveSpec.stochastic != 0;
  return (kind == kEndogenous && stochastic ? 1 : 0) + (alternate ? 6 : 0);
}

// A variable without an equation is not tracked, even under trackAll. The list is upper-cased
// before it is split, so its words match the stored name whatever case they were typed in.
bool ModSeries::isTrackedEndogenous() const {
  if (kind != kEndogenous || equation < 0 || model == nullptr) return false;
  if (model->solveSpec.trackAll != 0) return true;
  for (const std::string& word : whitespaceWords(asciiUpperCopy(model->solveSpec.trackedList.view())))
    if (word == variableName_) return true;
  return false;
}

void ModSeries::addDependent(const std::string& variable) {
  if (std::find(dependents.begin(), dependents.end(), variable) == dependents.end()) dependents.push_back(variable);
}

// A series passed in is copied from unconditionally; null asks for the page's own series and
// copies only if that is newer. The result is 1 when the series had a label record, else 0.
int32_t ModSeries::syncLabelFromActual(const series* actual) {
  if (actual == nullptr) {
    // Nothing to do while the variable is newer than every change of the
    // page, or than its series.
    const auto* page = dynamic_cast<const workfile*>(currentPage());
    // The page stamp is tested first because it spares the lookup by name when nothing on the page
    // has changed.
    if (page == nullptr || page->stamp() < stamp()) return 0;
    actual = pageNumericSeries(variableName_);
    if (actual == nullptr || !(stamp() < actual->stamp())) return 0;
  }
  copyLabelsFrom(actual->labelRecord());
  // The fields are read after the copy, so they are the new ones. Description is preferred and
  // Display fills in when it is empty.
  label = std::string(labelFieldByKeyword(vstring("Description")).view());
  if (label.empty()) label = std::string(labelFieldByKeyword(vstring("Display")).view());
  // Stamping now makes the next call with null return early until the page or the series changes
  // again.
  touch();
  return actual->labelRecord() != nullptr ? 1 : 0;
}

void ModSeries::touch() {
  if (ObjectHeader* h = header()) h->stamp.stampNow();
}

// Binds the actual series and the row's level, where row is the first slot of a row, 0 or 6. A
// missing actual is tolerated, but a missing level is an error; one already pending is not
// overwritten.
series* ModSeries::prepareExogenousInputs(int32_t row) {
  (void)bindSeries(kActualSlot, false, false, nullptr);
  series* level = bindSeries(row, false, false, nullptr);
  if (level == nullptr) {
    if (!threadErrorPending())
      threadErrorSetWithTexts(errorcode::kNotDefined, vstring(scenarioSeriesName(row).c_str()), vstring());
    return nullptr;
  }
  if (model == nullptr || model->solveSpec.stochastic == 0 || kind != kExogenous || innovationText.empty()) return level;
  // A shocked input of a stochastic solve: the level moves to the row's
  // base slot, a working copy of it becomes the level, and a deviation
  // series the innovation names goes to the row's deviation slot (a name
  // without a series is not defined: no empty series is made for it).
  const char* end = nullptr;
  (void)scanCNumber(innovationText.c_str(), &end);
  // The text counts as a number only if the scan reached its end: "0.5" is one, while "0.5X" is
  // looked up as a series name.
  const bool isNumber = end != nullptr && *end == 0;
  // The name is resolved before any slot moves, so an undefined one leaves the level bound where
  // it was.
  series* deviation = isNumber ? nullptr : pageNumericSeries(asciiUpperCopy(innovationText));
  if (!isNumber && deviation == nullptr) {
    threadErrorSetWithTexts(errorcode::kNotDefined, vstring(innovationText.c_str()), vstring());
    return nullptr;
  }
  setHeld(row + 1, level);
  releaseHeld(row + 2);
  if (deviation != nullptr) setHeld(row + 2, deviation);
  // Releasing the row's slot here only drops a link: the level is a page series, now also held at
  // row + 1, so it can still be read as the source.
  return newWorkingSeries(row, level);
}

// Sets the override mark of one row just for this call, since the marks shape the scenario name.
// Row 0 uses bit 1 and row 6 bit 2: marks of 2 become 3 when row 0 is overridden and stay 2 when
// it is not.
series* ModSeries::prepareExogenousInputs(int32_t row, bool overridden) {
  const int32_t marks = overrideMarks;
  const int32_t bit = row >= 6 ? 2 : 1;
  // The other row's bit is carried over untouched, and the saved marks are put back whether or not
  // a level was found.
  overrideMarks = overridden ? (marks | bit) : (marks & ~bit);
  series* level = prepareExogenousInputs(row);
  overrideMarks = marks;
  return level;
}

// Fills the level with actual values. Given a sample, only observations outside it are written and
// those inside keep what they have, unless the solve asks for actuals everywhere.
void ModSeries::copyFromActual(series& level, const sample* excluded) {
  const series* actual = held(kActualSlot);
  if (actual == nullptr || actual == &level) return;
  const bool all = excluded == nullptr || (model != nullptr && model->solveSpec.initExcludedFromActuals != 0);
  for (int32_t t = 0; t < level.obsCount() && t < actual->obsCount(); ++t)
    if (all || !excluded->isIncluded(t)) (void)level.setValueAt(t, actual->valueAt(t));
}

// An equation with lags or leads needs an actual series to read from, so one is created on the
// page if missing; otherwise its absence is accepted. The values are worked on in slot 0, away
// from the page.
series* ModSeries::prepareEndogenousInputs(const sample* excluded) {
  (void)bindSeries(kActualSlot, minLag < 0 || maxLead > 0, false, nullptr);
  series* working = newWorkingSeries(0, nullptr);
  if (working != nullptr) copyFromActual(*working, excluded);
  return threadErrorPending() ? nullptr : working;
}

// Unbinds the output slots this solve will not fill. Rows start at slots 0, 6 and 12, and a row
// that is not in use is left as it is.
void ModSeries::dropUnneededOutputs() {
  if (kind != kEndogenous || model == nullptr) return;
  const SolveSpec& spec = model->solveSpec;
  const ScenarioList& scenarios = model->scenarios;
  const Scenario* first = scenarios.at(0);
  const bool stochastic = spec.stochastic != 0;
  const bool tracked = isTrackedEndogenous();
  // A row whose scenario is the first in the list is not counted as in use, so its slots are not
  // touched. The third row belongs to stochastic solves alone.
  const bool rows[3] = {scenarios.active != nullptr && scenarios.active != first,
                        spec.trackFlags[SolveSpec::kSolveAlternate] != 0 && scenarios.alternate != nullptr &&
                            scenarios.alternate != first,
                        stochastic};
  for (int32_t r = 0; r < 3; ++r) {
    if (!rows[r]) continue;
    const int32_t base = 6 * r;
    if (!stochastic) {
      if (!tracked) releaseHeld(base);
      continue;
    }
    if (!tracked) releaseHeld(base + 1);
    // Each row has three flags. For r = 1 the base is 6, so flag 4 decides slot 8 and flag 5
    // decides slots 9 and 10; slot 7 depends on tracking alone.
    if (!tracked || spec.trackFlags[static_cast<size_t>(3 * r + 1)] == 0) releaseHeld(base + 2);
    if (!tracked || spec.trackFlags[static_cast<size_t>(3 * r + 2)] == 0) {
      releaseHeld(base + 3);
      releaseHeld(base + 4);
    }
  }
}

// Returns the series an endogenous variable is solved into. Unneeded slots are dropped first, so a
// stale link is not mistaken for an output of this run.
series* ModSeries::prepareEndogenousOutputs(int32_t row, const sample* excluded) {
  dropUnneededOutputs();
  if (held(kActualSlot) == nullptr) (void)bindSeries(kActualSlot, minLag < 0 || maxLead > 0, false, nullptr);
  if (threadErrorPending()) return nullptr;
  series* level = nullptr;
  if (model != nullptr && model->solveSpec.stochastic != 0) {
    // A stochastic solve solves in a working copy, the same through the
    // repetitions of a run. A tracked variable's copy starts from its mean
    // series, whose values stand where the scenario excludes it; an
    // untracked one has no series of the run's own.
    const size_t r = row >= 6 ? 1 : 0;
    // The flag tells the run's own copy from a page series left in the slot by an earlier binding;
    // only the former is reused.
    level = runLevel_[r] ? held(row) : nullptr;
    if (level == nullptr) {
      const series* start = nullptr;
      if (isTrackedEndogenous()) {
        const std::string mean = scenarioSeriesName(row + 1);
        if (mean.empty()) return nullptr;
        start = pageNumericSeries(mean);
      }
      level = newWorkingSeries(row, start);
      runLevel_[r] = level != nullptr;
    }
  } else {
    // A deterministic solve keeps the solution of tracked variables only: an
    // untracked one without a series of its own solves into a working copy
    // that the page never sees.
    level = isTrackedEndogenous() ? bindSeries(row, false, true, nullptr) : bindOrWorkingCopy(row, nullptr);
  }
  if (level == nullptr) return nullptr;
  // This also runs on a reused copy. With a sample given, values inside it normally survive from
  // the previous repetition, while those outside are set back to actuals.
  copyFromActual(*level, excluded);
  return threadErrorPending() ? nullptr : level;
}

// The list.

ModSeries* ModSerList::findAny(std::string_view name) const {
  // Stored names are upper case, so the key is trimmed and upper-cased before a linear search.
  // Unassigned variables are found too; find() filters them out.
  const std::string key = asciiUpperCopy(trimmedView(name, BlankSet::kSpaceTab));
  for (const auto& v : all)
    if (v->variableName() == key) return v.get();
  return nullptr;
}

ModSeries* ModSerList::find(std::string_view name) const {
  ModSeries* v = findAny(name);
  return v != nullptr && v->kind != ModSeries::kUnassigned ? v : nullptr;
}

// Checks neither case nor duplicates; its callers do. Variables are held by unique_ptr, so
// pointers handed out stay valid when the vector grows.
ModSeries* ModSerList::insertVariable(const std::string& upperName) {
  all.push_back(std::make_unique<ModSeries>(model, upperName));
  return all.back().get();
}

ModSeries* ModSerList::findOrAdd(const std::string& name) {
  if (ModSeries* v = findAny(name)) return v;
  return insertVariable(asciiUpperCopy(trimmedView(name, BlankSet::kSpaceTab)));
}

// Unlike findOrAdd, treats an existing name as an error, cuts the name with elementName and takes
// over the labels of a page series of that name.
ModSeries* ModSerList::makeVariable(const std::string& name) {
  if (threadErrorPending()) return nullptr;
  const std::string cut = elementName(name);
  if (cut.empty()) return nullptr;
  const std::string key = asciiUpperCopy(cut);
  if (findAny(key) != nullptr) {
    threadErrorSetWithTexts(errorcode::kAlreadyExists, vstring(key.c_str()), vstring());
    return nullptr;
  }
  ModSeries* made = insertVariable(key);
  if (const series* actual = pageNumericSeries(key)) (void)made->syncLabelFromActual(actual);
  return made;
}

// The new variable is not entered in the list; it belongs to the caller.
std::unique_ptr<seriesProxy> ModSerList::makeElement(const std::string& name) {
  const std::string cut = elementName(name);
  if (cut.empty()) return nullptr;
  return std::make_unique<ModSeries>(model, asciiUpperCopy(cut));
}

void ModSerList::recount() {
  endogenousCount = exogenousCount = addFactorCount = 0;
  for (const auto& v : all) {
    if (v->kind == ModSeries::kEndogenous) ++endogenousCount;
    if (v->kind == ModSeries::kExogenous) ++exogenousCount;
    if (v->kind == ModSeries::kAddFactor) ++addFactorCount;
  }
}

// The entries themselves stay, so pointers to variables remain valid although their bindings are
// gone.
void ModSerList::resetAll() {
  endogenousCount = exogenousCount = addFactorCount = 0;
  for (auto& v : all) v->reset();
}

// Compares addresses without reading the object, so it can be asked about a pointer of unknown
// origin.
bool ModSerList::holds(const nobject* object) const {
  if (object == nullptr) return false;
  for (const auto& v : all)
    if (v.get() == object) return true;
  return false;
}

// Enters a variable reference in an expression, making the variable if needed; -1 means refused.
// For "wf::gdp(-1)" the scope is cut, the key becomes GDP and the -1 in parentheses replaces the
// lag passed in.
int32_t ModSerList::addReference(RPNequation& expression, const vstring& text, int32_t lag) {
  if (threadErrorPending()) return -1;
  std::string_view view = text.view();
  const size_t scope = view.rfind("::");
  if (scope != std::string_view::npos && scope + 2 < view.size()) view = view.substr(scope + 2);
  std::string full = asciiUpperCopy(view);
  std::string key = full;
  if (const size_t open = full.find('('); open != std::string::npos) {
    key = trimmedText(std::string_view(full).substr(0, open), BlankSet::kSpaceTab);
    const size_t close = full.rfind(')');
    const std::string argument =
        full.substr(open + 1, close == std::string::npos || close < open ? std::string::npos : close - open - 1);
    // An argument that is no integer is taken as lag 0.
    int32_t read = 0;
    const bool hadError = threadErrorPending();
    lag = readIntegerLiteral(vstring(trimmedText(argument, BlankSet::kSpaceTab).c_str()), read) ? read : 0;
    if (!hadError) threadErrorClear();
  }
  if (key.empty()) return -1;
  ModSeries* v = findAny(key);
  if (v == nullptr) {
    if (Page* page = currentPage(); page != nullptr) {
      nobject* held = page->findObject(vstring(key.c_str()), 0, false);
      // A miss is the normal case for a new variable, and an error left pending would make
      // makeVariable refuse.
      threadErrorClear();
      // Alpha series are turned away before a variable is made, so the list gains no entry for
      // them.
      if (held != nullptr && held->typeCode() == typecode::kAlpha) return -1;
    }
    v = makeVariable(key);
    if (v == nullptr) return -1;
  }
  // Until a solve binds it, the variable shows a page-sized working series
  // of NA, the same object for every equation; while a solve has bound it,
  // it shows the series the solve works on.
  series* shown = v->target();
  const int32_t size = currentPage() != nullptr ? currentPage()->obsCount() : 0;
  // The size test replaces a series left from a page of another length.
  if (shown == nullptr || shown->obsCount() != size) {
    shown = v->newWorkingSeries(0, nullptr);
    v->selectHeld(0);
  }
  if (shown == nullptr) return -1;
  return expression.seriesList().add(v, vstring(key.c_str()), lag, false);
}

}  // namespace tamrix
