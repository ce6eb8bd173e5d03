// Expression records: compiling the text against the owner's page, keeping
// the sources the code reads, and the observations a change of one reaches.

#include "objects/expression_dependency.h"

#include <string>

#include "objects/change_stamp.h"
#include "objects/nobject.h"
#include "objects/placeholder.h"
#include "runtime/compiled_expression.h"
#include "runtime/error_codes.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"
#include "runtime/type_codes.h"

namespace tamrix {
namespace {

// Keeps a formula's record in step with the objects its compiled text reads. setSpecification
// compiles the text on the owner's page, and rebuildSources then registers the series found, a
// placeholder for each missing name, and the samples and groups kept in extra_. When an awaited
// name appears, resolvePlaceholder swaps in the real object and compiles again once no plain name
// is outstanding; recompileForChangedLists does the same for groups whose member text has changed.
// The active and circular flags gate the work: rebuildSources, refreshSources and
// observationsReachedBy do nothing useful on an inactive record, so the flags must be set before
// these run.
constexpr int32_t kAnySeriesWanted = 199;

// Names as the compiler records them: upper case, compared without case.
bool isPlaceholder(const object* o) { return o != nullptr && o->typeCode() == typecode::kPlaceholder; }

}  // namespace

// ---------------------------------------------------------------------------
// RpnDepSpec

RpnDepSpec::RpnDepSpec(nobject* owner, const vstring& text, int32_t kind, Page* page)
    : dependencySpec(owner, text, page), kind_(kind) {}

RpnDepSpec::~RpnDepSpec() = default;

// The extra list describes the compiled code, so both go together. A caller that still needs the
// group entries must copy them first, as recompileForChangedLists does.
void RpnDepSpec::dropExpression() {
  expression_.reset();
  extra_.clear();
}

// Gives each object one entry, however often the text names it. The second pass can therefore
// upgrade an entry from the first: a group both named and taken by position keeps its single row,
// and only gains membersTaken and the member text of this moment. Without a current page the text
// is not taken and the flag stays false.
void RpnDepSpec::buildExtraList() {
  extra_.clear();
  if (expression_ == nullptr) return;
  Page* page = currentPage();
  auto add = [&](const RPNObjectRef& ref, bool membersTaken) {
    if (ref.object == nullptr) return;
    ExtraSource* entry = nullptr;
    for (ExtraSource& e : extra_) {
      if (e.object == ref.object) entry = &e;
    }
    if (entry == nullptr) {
      extra_.push_back({ref.object, ref.name, vstring(), false});
      entry = &extra_.back();
    }
    if (membersTaken && !entry->membersTaken && page != nullptr) {
      ThreadErrorScope aside;
      entry->membersTaken = true;
      entry->memberText = page->groupMemberText(ref.name);
    }
  };
  for (const RPNObjectRef& ref : expression_->objectReferences()) add(ref, false);
  for (const RPNObjectRef& ref : expression_->groupsTakenByPosition()) add(ref, true);
}

bool RpnDepSpec::extraListHolds(const nobject* source) const {
  if (source == nullptr) return false;
  for (const ExtraSource& e : extra_) {
    if (e.object == source) return true;
  }
  return false;
}

// Compares each group's member text now with the text stored at compile time, and stops at the
// first difference or error. True means the caller can go on, either because nothing changed or
// because the new compilation succeeded.
bool RpnDepSpec::recompileForChangedLists() {
  if (extra_.empty()) return true;
  Page* page = this->page() != nullptr ? this->page() : currentPage();
  if (page == nullptr) return true;
  bool changed = false;
  for (const ExtraSource& e : extra_) {
    if (!e.membersTaken) continue;
    ThreadErrorScope aside;
    const vstring now(page->groupMemberText(e.name));
    changed = threadErrorPending() || !now.equals(e.memberText);
    if (changed) break;
  }
  if (!changed) return true;
  const vstring text(owner()->headerSpecText());
  // setSpecification empties extra_, so the groups are copied beforehand, with their present
  // member text. After a failure that text becomes the new basis of comparison, and the same
  // members do not set off another attempt.
  std::vector<ExtraSource> lists;
  for (const ExtraSource& e : extra_) {
    if (!e.membersTaken) continue;
    lists.push_back(e);
    ThreadErrorScope aside;
    lists.back().memberText = page->groupMemberText(e.name);
  }
  // A failed compilation leaves kind_ at kCompiling, which is not a kind to compile under, so the
  // retry runs as a deferred formula.
  const int32_t kind = kind_ == depkind::kCompiling ? depkind::kDeferredFormula : kind_;
  PageScope onPage(page);
  if (setSpecification(text, kind, true) != 0) return true;
  // The formula stays without values until those groups change again.
  ThreadErrorScope aside;
  // The failed compilation has detached the sources. The groups are attached again so that the
  // record keeps its tie to them while it has no expression.
  for (const ExtraSource& e : lists) {
    if (!sources().contains(e.object)) attachToSource(e.object);
  }
  extra_ = std::move(lists);
  return false;
}

bool RpnDepSpec::isStale(int32_t stampSeconds, uint32_t stampSequence) const {
  const ChangeStamp given{stampSeconds, stampSequence};
  return owner() != nullptr && given.isOlderThan(owner()->stamp());
}

// Yields observation minus lag for every reference to the source: with lags 0 and -1, a change at
// observation 10 gives 10 and 11. A source read twice at the same lag gives the same number twice,
// and the results are not clipped to firstObservation and lastObservation.
std::vector<int32_t> RpnDepSpec::observationsReachedBy(nobject* source, int32_t observation) {
  if (source == nullptr || expression() == nullptr || !isActive() || isCircular()) return {};
  if (source->stamp().isOlderThan(owner()->stamp())) return {};
  CompiledExpression& e = *expression();
  e.bindData(false);
  if (threadErrorPending()) return {};
  e.setEvaluationMode(true);
  std::vector<int32_t> reached;
  for (const RPNSeriesMember& m : e.seriesReferences()) {
    if (m.object == source) reached.push_back(observation - m.lag);
  }
  return reached;
}

int32_t RpnDepSpec::rebuildSources() {
  // The old sources go even when the record turns out to be inactive or without an expression, so
  // nothing from an earlier text lingers.
  detachFromSources(true);
  if (!isActive() || expression_ == nullptr) return 1;
  Page* page = currentPage();
  for (const RPNSeriesMember& m : expression_->seriesReferences()) {
    if (threadErrorPending()) break;
    if (m.object != nullptr) {
      if (m.object != owner() || !sources().contains(m.object)) attachToSource(m.object);
      continue;
    }
    // A name that does not exist yet waits in the page's placeholder.
    if (page == nullptr) continue;
    phantomDep* placeholder = page->placeholderForName(m.name, owner(), kAnySeriesWanted);
    if (placeholder != nullptr && !sources().contains(placeholder)) sources().insert(placeholder);
  }
  // The samples and groups the expression names are sources too.
  buildExtraList();
  for (const ExtraSource& e : extra_) {
    if (threadErrorPending()) break;
    if (!sources().contains(e.object)) attachToSource(e.object);
  }
  return 1;
}

// Only the compiled form is lost: kind_ is left as it was, and the record stays inactive until a
// text is compiled again.
int32_t RpnDepSpec::sourceDeleted(nobject* source) {
  setActive(false);
  dropExpression();
  sourceGone(source);
  return 1;
}

// With x and y both missing, creating x returns 0 because y's placeholder remains; creating y
// compiles the text and returns 1. A placeholder whose name contains "::" does not hold the
// compilation back.
int32_t RpnDepSpec::resolvePlaceholder(phantomDep* placeholder, nobject* object) {
  sources().remove(placeholder, false);
  if (placeholder != nullptr) placeholder->dependants().remove(owner(), false);
  attachToSource(object);
  for (int32_t i = 0; i < sources().count(); ++i) {
    const tamrix::object* s = sources().at(i);
    if (isPlaceholder(s) && std::string_view(s->name()).find("::") == std::string_view::npos) {
      return 0;  // the formula is still incomplete
    }
  }
  setActive(true);
  const vstring text(owner()->headerSpecText());
  const int32_t kind = kind_ == depkind::kCompiling ? depkind::kDeferredFormula : kind_;
  if (setSpecification(text, kind, true) != 0) return 1;
  // A failure here is not reported to whoever created the object: the error is cleared and the
  // record goes back to being inactive.
  setActive(false);
  threadErrorClear();
  return 0;
}

// This class's fields are cleared before the base call, since no member may be touched after it.
void RpnDepSpec::reset() {
  dropExpression();
  kind_ = depkind::kNone;
  first_ = last_ = -1;
  dependencySpec::reset();  // may delete this
}

bool RpnDepSpec::isIdle() const {
  return kind_ == depkind::kNone && sources().count() == 0 && dependants().count() == 0;
}

int32_t RpnDepSpec::refreshSources() {
  if (expression_ == nullptr || isCircular() || !isActive()) return 0;
  // The compiled code reads its sources' storage directly; binding again
  // picks up storage that moved since the last run.
  expression_->bindData(false);
  return 0;
}

// An error already pending refuses the call before anything changes, so the old formula survives.
int32_t RpnDepSpec::setSpecification(const vstring& text, int32_t kind, bool /*recompile*/) {
  if (threadErrorPending()) return 0;
  setSpecificationFlag(true);
  kind_ = text.isEmpty() ? depkind::kNone : kind;
  dropExpression();
  if (kind_ == depkind::kNone) {
    detachFromSources(true);
    return 1;
  }
  detachFromSources(false);
  Page* page = this->page() != nullptr ? this->page() : currentPage();
  if (page == nullptr) return 0;
  PageScope onPage(page);
  // The requested kind is set aside while kind_ reads kCompiling, and comes back only after the
  // compilation and the result type check succeed.
  const int32_t kind0 = kind_;
  kind_ = depkind::kCompiling;
  expression_ = makeCompiledExpression();
  setActive(true);
  setCircular(false);
  const int32_t flags = exprcompile::kNoLocals | exprcompile::kResultSetsTarget;
  bool compiled = expression_ != nullptr && expression_->compileText(text, flags);
  if (compiled && kind0 != depkind::kDeferredFormula && expression_->hasUnresolvedName()) {
    // Only a formula taken up again may wait for names that do not exist.
    for (const RPNSeriesMember& m : expression_->seriesReferences()) {
      if (m.object == nullptr) {
        threadErrorSetWithTexts(errorcode::kNotDefined, m.name, vstring());
        break;
      }
    }
    compiled = false;
  }
  if (compiled) {
    // The owner's text is replaced by the compiled form before the result type is checked, so a
    // type mismatch still leaves the new text in place.
    owner()->setHeaderSpecText(vstringOf(expression_->compiledText()));
    const bool textResult = expression_->yieldsText();
    if (wantsTextResult() && !textResult) threadErrorSet(errorcode::kNumericToText);
    if (!wantsTextResult() && textResult) threadErrorSet(errorcode::kTextToNumeric);
  }
  setLastCompileError(currentThreadErrorCode());
  if (threadErrorPending() || !compiled) {
    // Guarantees an error code for a compilation that failed without raising one.
    if (!threadErrorPending()) threadErrorSet(errorcode::kNotDefined);
    setCircular(false);
    setActive(false);
    dropExpression();
    return 0;
  }
  kind_ = kind0;
  // Must run while the record is still active, because rebuildSources registers nothing for an
  // inactive one.
  rebuildSources();
  // Until every name it waits for exists the formula is not evaluated.
  if (expression_->hasUnresolvedName()) setActive(false);
  // The range covers the whole page: 100 observations give 0 to 99, and an empty page gives a last
  // of -1.
  first_ = 0;
  last_ = page->obsCount() - 1;
  owner()->setHeaderSpecText(vstringOf(expression_->compiledText()));
  // Can only be tested once the sources are registered. A circular formula keeps its expression,
  // kind and sources, and the flag alone stops its evaluation.
  if (sourcesDependOn(owner())) {
    setCircular(true);
    threadErrorSetWithTexts(errorcode::kCircularReference, vstring(),
                            vstring("for ").concatChars(owner()->name()));
    return 0;
  }
  return 1;
}

void RpnDepSpec::updateNow() {
  ChangeStamp now;
  now.stampNow();
  update(now.seconds, now.sequence, kUpdateValuesChanged);
}

// Placeholders and unnamed objects are passed over, since they have no dependencies to follow.
bool RpnDepSpec::sourcesDependOn(const nobject* object) const {
  for (int32_t i = 0; i < sources().count(); ++i) {
    const tamrix::object* s = sources().at(i);
    if (s == nullptr || !s->isNamedObject() || isPlaceholder(s)) continue;
    if (static_cast<const nobject*>(s)->dependsOn(object)) return true;
  }
  return false;
}

}  // namespace tamrix
