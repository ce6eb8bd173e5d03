// Formula records: recomputing a series from its formula whole, one
// observation at a time, or over the pool.

#include "data/series/series_dependency.h"

#include <algorithm>
#include <mutex>
#include <string>
#include <string_view>

#include "data/series/alpha_text_target.h"
#include "data/series/series.h"
#include "data/series/series_database_link.h"
#include "objects/change_stamp.h"
#include "objects/databases/database_links.h"
#include "objects/nobject.h"
#include "objects/page.h"
#include "objects/placeholder.h"
#include "runtime/compiled_expression.h"
#include "runtime/error_codes.h"
#include "runtime/missing_value.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"
#include "runtime/thread_state.h"
#include "runtime/type_codes.h"
#include "runtime/value_label_lookup.h"

namespace tamrix {

// ---------------------------------------------------------------------------
// seriesDepSpec

seriesDepSpec::seriesDepSpec(series* owner, const vstring& text, int32_t kind, Page* page)
    : RpnDepSpec(owner, text, kind, page) {}

// The cast holds because the constructor takes nothing but a series as owner.
series* seriesDepSpec::ownerSeries() const { return static_cast<series*>(owner()); }

namespace {

// A computed series without a name, with the page it was listed under. Both pointers are borrowed,
// so an entry must be removed before its series or page is destroyed.
struct UnnamedDerived {
  const Page* page;
  series* s;
};

std::mutex unnamedDerivedLock;

// The list is built on first use, so it is ready whatever the order of static initialisation.
// Callers must hold unnamedDerivedLock for as long as they use the reference.
std::vector<UnnamedDerived>& unnamedDerivedList() {
  static std::vector<UnnamedDerived> list;
  return list;
}

}  // namespace

void seriesDepSpec::ensureListed() {
  series* s = ownerSeries();
  const Page* on = page() != nullptr ? page() : currentPage();
  if (threadErrorPending() || s->hasName() || on == nullptr) return;
  const std::lock_guard<std::mutex> hold(unnamedDerivedLock);
  std::vector<UnnamedDerived>& list = unnamedDerivedList();
  // The search and the insertion share one lock, so two threads cannot list the same series twice.
  // A series already listed keeps the page of its first entry.
  for (const UnnamedDerived& one : list) {
    if (one.s == s) return;
  }
  list.push_back({on, s});
}

// Returns a copy, so the caller can walk it without the lock and may call forgetUnnamedDerived
// meanwhile; the mutex is not recursive.
std::vector<series*> unnamedDerivedSeries(const Page* page) {
  const std::lock_guard<std::mutex> hold(unnamedDerivedLock);
  std::vector<series*> found;
  for (const UnnamedDerived& one : unnamedDerivedList()) {
    if (one.page == page) found.push_back(one.s);
  }
  return found;
}

// Compares the pointer without following it, and does nothing when the series is not listed.
void forgetUnnamedDerived(const series* s) {
  const std::lock_guard<std::mutex> hold(unnamedDerivedLock);
  std::vector<UnnamedDerived>& list = unnamedDerivedList();
  std::erase_if(list, [s](const UnnamedDerived& one) { return one.s == s; });
}

void forgetUnnamedDerivedOf(const Page* page) {
  const std::lock_guard<std::mutex> hold(unnamedDerivedLock);
  std::vector<UnnamedDerived>& list = unnamedDerivedList();
  std::erase_if(list, [page](const UnnamedDerived& one) { return one.page == page; });
}

bool seriesDepSpec::wantsTextResult() const { return ownerSeries()->valueKind() == typecode::kAlpha; }

namespace {

// A formula of one name is looked for in the databases when the automatic
// search is on and the page holds no object of that name.
bool searchedInDatabases(const vstring& text, Page* page) {
  if (!databaseLinks().autoSearchActive() || page == nullptr) return false;
  ThreadErrorScope aside;
  vstring name(text);
  name.upperCaseAll();
  return page->findObject(name, 0, false) == nullptr;
}

// An empty database gives the default database's form: "" and "gdp" become "::GDP", while "usdb"
// and "gdp" become "USDB::GDP".
vstring upperCasedLink(const std::string& database, std::string_view name) {
  vstring link((database + "::" + std::string(name)).c_str());
  link.upperCaseAll();
  return link;
}

}  // namespace

// Sorts a text into formula or database link. A link kind goes straight to the link steps; a
// formula gets there only if it looks like one entry and either contains "::" or is a lone name
// the page lacks while automatic search is on. So GDP stays a formula if the page has a GDP, and a
// text that is no legal object name, such as X+1, stays one too.
int32_t seriesDepSpec::setSpecification(const vstring& text, int32_t kind, bool recompile) {
  if (threadErrorPending()) return 0;
  const bool formula = kind == depkind::kFormula || kind == depkind::kDeferredFormula;
  if (text.isEmpty() || !(kind == depkind::kDatabaseLink || formula))
    return RpnDepSpec::setSpecification(text, kind, recompile);
  const std::string_view whole = text.view();
  const bool named = whole.find("::") != std::string_view::npos;
  Page* page = this->page() != nullptr ? this->page() : currentPage();
  if (formula && !(hasDatabaseEntryShape(text) && (named || searchedInDatabases(text, page)))) {
    const int32_t compiled = RpnDepSpec::setSpecification(text, kind, recompile);
    if (recompile) ensureListed();
    return compiled;
  }
  // The record becomes a link before anything is fetched: the old expression and sources go and
  // the header takes the text. Without recompile that is all, and the fetch is left for later.
  setSpecificationFlag(true);
  dropExpression();
  setUncompiledKind(depkind::kDatabaseLink);
  detachFromSources(false);
  owner()->setHeaderSpecText(text);
  if (!recompile) return 1;
  if (page == nullptr) return 0;
  PageScope onPage(page);
  series& target = *ownerSeries();
  if (named && !whole.starts_with("::")) {
    // Series of older files are linked through the registry, which may ask
    // to register a server-based database; they are fetched when refreshed.
    if (olderWorkfileBeingRead() && owner()->hasName())
      return linkSeriesToDatabase(target, text, true) ? 1 : 0;
    if (!databaseLinks().fetchLink(target, text)) return 0;
    ensureListed();
    return 1;
  }
  if (named) {
    // The default database's entry, named as the registry writes it.
    const vstring link = upperCasedLink("", whole.substr(2));
    // The header is rewritten only after a successful fetch, so a failure leaves the text as it
    // was given.
    if (!databaseLinks().fetchLink(target, link)) return 0;
    owner()->setHeaderSpecText(link);
    ensureListed();
    return 1;
  }
  // Reached by a record of link kind whose text has no "::"; a formula comes this far only with
  // the search on.
  if (!databaseLinks().autoSearchActive()) {
    threadErrorSetWithTexts(errorcode::kNotFound, text, vstring());
    return 0;
  }
  // The databases of the search order in turn; the first that holds the
  // name gives the link.
  for (const std::string& database : databaseLinks().searchOrder()) {
    // The previous database's not-found error must go first, or it would still be pending during
    // the next fetch.
    threadErrorClear();
    const vstring link = upperCasedLink(database, whole);
    if (databaseLinks().fetchLink(target, link)) {
      owner()->setHeaderSpecText(link);
      ensureListed();
      return 1;
    }
    // Only "not found" moves on to the next database. Another error ends the search and stays
    // pending.
    if (currentThreadErrorCode() != errorcode::kNotFound) return 0;
  }
  threadErrorClear();
  threadErrorSetWithTexts(errorcode::kNotFound, text, vstring("after database search"));
  if (formula) {
    // The name may still be defined later: the formula is kept, and the
    // search's error reported.
    SavedError notFound;
    notFound.takeFromThread();
    const RefreshNesting noSearch;
    (void)RpnDepSpec::setSpecification(text, kind, recompile);
    threadErrorClear();
  }
  return 0;
}

int32_t seriesDepSpec::rebuildSources() {
  RpnDepSpec::rebuildSources();
  // Edits of the value map redraw the series.
  if (auto* map = dynamic_cast<nobject*>(const_cast<ValueLabelLookup*>(ownerSeries()->valMap()))) {
    // A map that is the owner itself is not attached, and one already among the sources is not
    // attached twice.
    if (map != owner() && !sources().contains(map)) attachToSource(map);
  }
  return 1;
}

// Computes one observation and stores it even when evaluation fails, collecting the error in saved
// so that the caller's loop can go on. A text result arrives as a handle that is turned into its
// text at once; on error the empty text, which is the missing value, is stored.
void seriesDepSpec::evaluateInto(int32_t t, SavedError& saved) {
  series* s = ownerSeries();
  CompiledExpression& e = *expression();
  if (wantsTextResult()) {
    auto* texts = dynamic_cast<AlphaTextTarget*>(s);
    const double handle = e.evaluateAt(t);
    if (texts != nullptr) texts->storeTextAt(t, threadErrorPending() ? vstring() : e.textOfResult(handle));
  } else {
    double value = e.evaluateAt(t);
    // In an unnamed series the error is carried inside the stored NaN. A named series stores
    // whatever the evaluation returned.
    if (threadErrorPending() && !s->hasName()) value = nanFromThreadError();
    s->elements()[t] = value;
  }
  if (threadErrorPending()) saved.mergeFromThread();
}

// Takes the cheapest of three ways: copying a source's numbers when the formula is just that,
// splitting the range over the pool, or a plain loop. lastPartCount_ tells them apart afterwards:
// 0 for a copy or an early return, 1 for the loop, otherwise the number of parts. Errors of the
// loop are pending on return, and update() records them.
void seriesDepSpec::recomputeAll() {
  series* s = ownerSeries();
  CompiledExpression& e = *expression();
  const int32_t n = s->rows();
  setRange(0, n - 1);
  lastPartCount_ = 0;
  if (n <= 0) return;
  e.bindData(false);
  if (threadErrorPending()) return;
  e.setEvaluationMode(true);
  // A text result has no array of numbers to copy into, so it skips the shortcut, and further down
  // the pool as well.
  const double* from = wantsTextResult() ? nullptr : e.plainCopySource();
  if (from != nullptr) {
    std::copy(from, from + n, s->elements());
    return;
  }
  const ThreadPool* pool = threadPool();
  // The product is formed in 64 bits: a cost of 3,000 over a million observations is already
  // 3,000,000,000. The pool is used only when there is work for at least two parts.
  const int64_t work = static_cast<int64_t>(e.evaluationCost()) * (n - 1) / kSeriesWorkPerPart;
  if (!wantsTextResult() && pool != nullptr && pool->threadCount() >= 2 && n - 1 >= kThreadedSeriesMinimum &&
      work >= 2) {
    ThreadedSerDepUpdate task(&e, s);
    task.run();
    lastPartCount_ = task.partCount();
    return;
  }
  lastPartCount_ = 1;
  SavedError saved;
  for (int32_t t = 0; t < n; ++t) evaluateInto(t, saved);
  saved.restoreIfSet();
}

// Brings the series up to date with a change, then passes the change on. Values are computed
// before the dependants are told, since they read them. Errors of the computation end up in the
// last update error instead of staying pending for the caller.
void seriesDepSpec::update(int32_t stampSeconds, uint32_t stampSequence, int32_t reason) {
  // A cycle of formulas would pass the change round for ever: a record
  // already updating ignores the change coming back to it.
  if (updating_ || threadErrorPending() || isStale(stampSeconds, stampSequence)) return;
  Page* page = this->page() != nullptr ? this->page() : currentPage();
  // While its page is still being read the record leaves its values alone.
  if (page != nullptr && page->isBeingRead()) return;
  PageScope onPage(page);
  // Resets the flag on every way out of the function, so an early return cannot leave the record
  // blocked.
  struct Guard {
    bool& flag;
    explicit Guard(bool& f) : flag(f) { flag = true; }
    ~Guard() { flag = false; }
  } guard(updating_);
  setLastUpdateError(0);
  if (!recompileForChangedLists()) {
    setLastUpdateError(currentThreadErrorCode());
    threadErrorClear();
  }
  series* s = ownerSeries();
  s->touch();
  // Only a record already marked circular is tested again, which lets it recover once the cycle is
  // broken.
  if (isCircular()) setCircular(sourcesDependOn(s));
  if (kind() == depkind::kDatabaseLink) {
    // A link's values come from its database entry; nothing to compute.
  } else if (!isActive() || isCircular()) {
    // An inactive or circular formula shows missing values, empty texts or NA, rather than results
    // left from earlier.
    if (wantsTextResult()) {
      if (auto* texts = dynamic_cast<AlphaTextTarget*>(s)) {
        for (int32_t t = 0; t < s->rows(); ++t) texts->storeTextAt(t, vstring());
      }
    } else {
      std::fill(s->elements(), s->elements() + s->rows(), NA);
    }
  } else if (expression() != nullptr) {
    (void)refreshSources();
    recomputeAll();
    setLastUpdateError(currentThreadErrorCode());
    threadErrorClear();
  }
  s->touch();
  refreshView(false);
  // Dependants get the series' own stamp, taken after the last touch, not the one that came in.
  const ChangeStamp mine = s->stamp();
  tellDependants(mine.seconds, mine.sequence, reason);
}

// Recomputes only the observations that one changed observation of the source reaches, and answers
// 1 if there were any. A source in the extra list causes a full update instead, unless it is older
// than the series, which then already reflects it.
int32_t seriesDepSpec::updateObservation(nobject* source, int32_t observation, int32_t reason) {
  series* s = ownerSeries();
  if (extraListHolds(source)) {
    if (source->stamp().isOlderThan(s->stamp()) || expression() == nullptr) return 0;
    updateNow();
    return 1;
  }
  int32_t changed = 0;
  for (const int32_t t : observationsReachedBy(source, observation)) {
    // Observations outside the computed range are skipped: in a series of 10 rows, index 10 is
    // dropped.
    if (t < firstObservation() || t > lastObservation() || t >= s->rows()) continue;
    {
      SavedError saved;
      evaluateInto(t, saved);
      saved.restoreIfSet();
      // Nothing stays pending, so neither the notification below nor the next observation starts
      // with this one's error.
      threadErrorClear();
    }
    s->touch();
    refreshView(false);
    s->notifyDependentsOfObservation(t, reason);
    changed = 1;
  }
  return changed;
}

int32_t seriesDepSpec::sourceDeleted(nobject* source) {
  series* s = ownerSeries();
  auto* map = dynamic_cast<nobject*>(const_cast<ValueLabelLookup*>(s->valMap()));
  // The null test matters because map is null too when the series has no map.
  if (source != nullptr && source == map) {
    // The series forgets its map; the name stays for a later one.
    s->setValMap(nullptr);
    // One fresh stamp serves all dependants, whose records are updated after the series has let go
    // of the map, so they no longer find it there.
    ChangeStamp now;
    now.stampNow();
    const objectList& deps = dependants();
    for (int32_t i = 0; i < deps.count(); ++i) {
      object* d = deps.at(i);
      if (d == nullptr || !d->isNamedObject()) continue;
      if (dependencySpec* spec = static_cast<nobject*>(d)->dependencySpecification()) {
        spec->update(now.seconds, now.sequence, kUpdateValuesChanged);
      }
    }
    detachSource(source);
    refreshView(true);
    return 1;
  }
  return RpnDepSpec::sourceDeleted(source);
}

int32_t seriesDepSpec::resolvePlaceholder(phantomDep* placeholder, nobject* object) {
  const int32_t resolved = RpnDepSpec::resolvePlaceholder(placeholder, object);
  // The series follows the object that took the missing name at once.
  if (resolved != 0) {
    ThreadErrorScope aside;
    updateNow();
  }
  return resolved;
}

// ---------------------------------------------------------------------------
// ThreadedSerDepUpdate

int32_t splitSeriesParts(int32_t n, int32_t poolThreads, int32_t cost,
                         std::array<int32_t, kMaxPoolThreads>& first,
                         std::array<int32_t, kMaxPoolThreads>& last) {
  // The added 1 gives even a tiny or zero-cost job one part. A negative cost counts as 0.
  const int64_t byCost = static_cast<int64_t>(n) * std::max(cost, 0) / kSeriesWorkPerPart + 1;
  const int32_t parts =
      static_cast<int32_t>(std::clamp<int64_t>(std::min<int64_t>(poolThreads, byCost), 1, kMaxPoolThreads));
  // Bounds are inclusive, so a part holds chunk + 1 observations. With n = 10 and 3 parts, chunk
  // is 3 and the parts are 0-3, 4-7 and 8-9. With n = 4 and 4 parts they are 0-1 and 2-3, and the
  // other two are empty, with last one below first.
  const int32_t chunk = n / parts;
  int32_t start = 0;
  for (int32_t p = 0; p < parts; ++p) {
    const auto i = static_cast<size_t>(p);
    first[i] = start;
    last[i] = p == parts - 1 ? n - 1 : std::min(start + chunk, n - 1);
    if (first[i] > n - 1) last[i] = first[i] - 1;  // nothing left for this part
    start = start + chunk + 1;
  }
  return parts;
}

// Keeps a bare pointer to the target's values, so the series must not be resized or deleted until
// run() has returned.
ThreadedSerDepUpdate::ThreadedSerDepUpdate(CompiledExpression* expression, series* target)
    : ThreadedTask(threadPool()),
      expression_(expression),
      values_(target->elements()),
      unnamed_(!target->hasName()) {
  const ThreadPool* pool = threadPool();
  parts_ = splitSeriesParts(target->rows(), pool != nullptr ? pool->threadCount() : 1,
                            expression->evaluationCost(), first_, last_);
}

// Parts write to separate ranges of the same array, so the stores need no lock. A failing
// observation does not stop its part; the errors are merged and left pending on the worker's
// thread at the end.
bool ThreadedSerDepUpdate::runPart(int32_t part, uintptr_t /*key*/) {
  const auto i = static_cast<size_t>(part);
  SavedError saved;
  for (int32_t t = first_[i]; t <= last_[i]; ++t) {
    // Empties this thread's string stack before each observation, so nothing left by one
    // evaluation piles up over a long range.
    threadBlock().stringStackTop = -1;
    double value = expression_->evaluateAt(t);
    if (threadErrorPending()) {
      if (unnamed_) value = nanFromThreadError();
      saved.mergeFromThread();
    }
    values_[t] = value;
  }
  saved.restoreIfSet();
  return true;
}

// Returns only when the parts are done, which is what allows recomputeAll to keep the task in a
// local variable.
void ThreadedSerDepUpdate::run() {
  beginParts();
  for (int32_t p = 0; p < parts_; ++p) postPart(p, 0);
  (void)waitParts(kWaitForever);
}

}  // namespace tamrix
