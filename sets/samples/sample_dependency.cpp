// The live IF condition of a sample.

#include "sets/samples/sample_dependency.h"

#include <memory>
#include <string>

#include "objects/change_stamp.h"
#include "objects/page.h"
#include "runtime/compiled_expression.h"
#include "runtime/error_codes.h"
#include "runtime/missing_value.h"
#include "runtime/text/text_helpers.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"
#include "sets/samples/sample.h"

namespace tamrix {
namespace {

bool startsWithAll(const std::string& range) {
  // substr takes fewer characters when the text is shorter than four, so a short text simply fails
  // to match. Only the first four characters count, so "@all 1990" matches too.
  std::string head = range.substr(0, 4);
  head = asciiUpperCopy(head);
  return head == "@ALL";
}

}  // namespace

// The search runs on an upper-case copy, but both parts are cut from the original, so the
// condition keeps its case. For "1990 2000 if x>0" the match is at 9: the range is "1990 2000" and
// the condition starts at 9 + 4 = 13, "x>0".
vstring sampleRangePart(const vstring& text, vstring* condition) {
  const std::string whole(text.view());
  std::string upper(whole);
  upper = asciiUpperCopy(upper);
  size_t at = upper.find(" IF ");
  // A text that opens with "IF " has no blank before it, so the search above can miss it. Position
  // 0 then gives an empty range, and three characters are skipped instead of four.
  if (at == std::string::npos && upper.rfind("IF ", 0) == 0) at = 0;
  // Cleared before the early return, so a caller's old value never passes for a condition.
  if (condition != nullptr) condition->clear();
  if (at == std::string::npos) return vstringOf(trimmedText(whole, BlankSet::kSpace));
  if (condition != nullptr)
    *condition = vstringOf(trimmedText(whole.substr(at + (at == 0 ? 3 : 4)), BlankSet::kSpace));
  return vstringOf(trimmedText(whole.substr(0, at), BlankSet::kSpace));
}

sampleDepSpec::sampleDepSpec(sample* owner, const vstring& text, int32_t kind, Page* page)
    : RpnDepSpec(owner, text, kind, page) {}

// The constructor accepts only a sample as owner, which the unchecked cast relies on.
sample* sampleDepSpec::ownerSample() const { return static_cast<sample*>(owner()); }

bool sampleDepSpec::observationInRanges(int32_t observation) const {
  const sample* s = ownerSample();
  const vstring range = sampleRangePart(vstringOf(s->text().view()), nullptr);
  // This answer comes before the bounds check, so an index outside the sample also gets true here;
  // callers must check bounds themselves.
  if (range.isEmpty() || startsWithAll(std::string(range.view()))) return true;
  if (observation < 0 || observation >= s->obsCount()) return false;
  // The ranges read as they would be for the sample itself, on a scratch
  // sample of the same page.
  ThreadErrorScope aside;
  sample scratch(s->page(), -1, nullptr);
  bool outside = false;
  vstring normalised;
  if (!scratch.parsePairs(range, outside, normalised)) return false;
  return scratch.isIncluded(observation);
}

// Writes the flag byte directly, without a bounds check. Callers must pass a valid t, deal with
// any error left pending, and call recompute and touch afterwards.
void sampleDepSpec::evaluateAt(int32_t t) {
  sample* s = ownerSample();
  const double value = expression()->evaluateAt(t);
  const bool selected = !threadErrorPending() && !isNA(value) && value != 0;
  s->flagBytes()[t] = selected ? 1 : 0;
}

void sampleDepSpec::update(int32_t stampSeconds, uint32_t stampSequence, int32_t reason) {
  // updating_ stops a nested call, for example one arriving through the dependants while this
  // update still runs.
  if (updating_ || threadErrorPending() || isStale(stampSeconds, stampSequence)) return;
  Page* page = this->page() != nullptr ? this->page() : currentPage();
  if (page != nullptr && page->isBeingRead()) return;
  sample* s = ownerSample();
  struct Guard {
    bool& flag;
    explicit Guard(bool& f) : flag(f) { flag = true; }
    ~Guard() { flag = false; }
  } guard(updating_);
  Page* previous = currentPage();
  if (page != nullptr && page != previous) setCurrentPage(page);
  setRange(0, s->obsCount() - 1);
  // A failed recompile is recorded and then cleared, because a pending error would stop the
  // evaluation loop below before its first observation.
  if (!recompileForChangedLists()) {
    setLastUpdateError(currentThreadErrorCode());
    threadErrorClear();
  }
  // Checked again only when already marked circular, so this line can lift the mark but not set
  // it.
  if (isCircular()) setCircular(sourcesDependOn(s));
  if (!isActive() || isCircular()) {
    s->setAll(false);
  } else if (expression() != nullptr) {
    (void)refreshSources();
    CompiledExpression& e = *expression();
    e.bindData(false);
    e.setEvaluationMode(true);
    const vstring range = sampleRangePart(vstringOf(s->text().view()), nullptr);
    if (range.isEmpty() || startsWithAll(std::string(range.view()))) {
      s->setAll(true);
    } else {
      bool outside = false;
      vstring normalised;
      (void)s->parsePairs(range, outside, normalised);
    }
    SavedError saved;
    for (int32_t t = 0; t < s->obsCount() && !threadErrorPending(); ++t) {
      // The ranges were selected first; the condition is evaluated only inside them and can only
      // remove observations.
      if (!s->isIncluded(t)) continue;
      evaluateAt(t);
      if (threadErrorPending()) saved.mergeFromThread();
    }
    // The collected error goes back to the thread so that the next line can record its code; it is
    // then cleared.
    saved.restoreIfSet();
    setLastUpdateError(currentThreadErrorCode());
    threadErrorClear();
  }
  s->recompute(true);
  s->touch();
  refreshView(false);
  // Read after touch, so dependants receive the stamp of this new selection.
  const ChangeStamp mine = s->stamp();
  tellDependants(mine.seconds, mine.sequence, reason);
  if (currentPage() != previous) setCurrentPage(previous);
}

int32_t sampleDepSpec::updateObservation(nobject* source, int32_t observation, int32_t reason) {
  sample* s = ownerSample();
  // A source in the extra list leads to a full update instead of single observations, unless it is
  // older than the sample.
  if (extraListHolds(source)) {
    if (source->stamp().isOlderThan(s->stamp()) || expression() == nullptr) return 0;
    updateNow();
    return 1;
  }
  int32_t changed = 0;
  for (const int32_t t : observationsReachedBy(source, observation)) {
    // Without the range test, evaluateAt could select an observation that lies outside the
    // sample's dates.
    if (t < 0 || t >= s->obsCount() || !observationInRanges(t)) continue;
    evaluateAt(t);
    // An error at one observation leaves it unselected and must not carry over to the next.
    threadErrorClear();
    s->recompute(true);
    s->touch();
    refreshView(false);
    s->notifyDependentsOfObservation(t, reason);
    changed = 1;
  }
  return changed;
}

dependencySpec* sample::makeDependencySpec(const vstring& text, int32_t kind, Page* page, bool /*flag*/) {
  if (currentThreadErrorCode() == errorcode::kOutOfMemory) return dependencySpecification();
  dependencySpec* existing = dependencySpecification();
  auto* spec = dynamic_cast<sampleDepSpec*>(existing);
  if (spec == nullptr) {
    // With no record to convert, or only a plain one, an empty condition creates nothing.
    if (text.isEmpty() && kind != 0) return existing;
    spec = new sampleDepSpec(this, vstring(), kind, page != nullptr ? page : currentPage());
    if (existing != nullptr) {
      // A plain record made when the sample became a source: its dependants
      // move to the condition record.
      objectList& deps = existing->dependants();
      for (int32_t i = 0; i < deps.count(); ++i) spec->dependants().insert(deps.at(i));
      // Emptied only after the copy, so the old record no longer lists dependants that the new one
      // now serves.
      deps.clearSlots();
      existing->detachFromSources(true);
    }
    setDependencySpecification(spec);
  }
  if (kind != 0) {
    // The sample's own text stays its stored text: the condition record
    // keeps the condition's text in the header only while compiling.
    const vstring stored(vstringOf(text_.view()));
    (void)spec->setSpecification(text, kind, true);
    setText(stored);
  }
  return dependencySpecification();
}

void sample::setLiveCondition(bool live) {
  if ((liveCondition_ != 0) == live) return;
  liveCondition_ = live ? 1 : 0;
  const vstring stored(vstringOf(text_.view()));
  vstring condition;
  (void)sampleRangePart(stored, &condition);
  // Without a condition there is nothing to keep live, so the text is applied as an ordinary one
  // in either direction.
  if (condition.isEmpty()) {
    setFromText(stored, 0, true);
    return;
  }
  if (live) {
    (void)makeDependencySpec(condition, depkind::kDeferredFormula, page_, true);
    // The cast yields null if the call above returned without a condition record, and the update
    // is then skipped.
    if (auto* spec = dynamic_cast<sampleDepSpec*>(dependencySpecification())) spec->updateNow();
    return;
  }
  // Switching off keeps the record and its dependants but cuts its sources; this branch itself
  // neither evaluates nor changes the flags.
  if (dependencySpec* spec = dependencySpecification()) {
    spec->setActive(true);
    spec->detachFromSources(true);
  }
}

}  // namespace tamrix
