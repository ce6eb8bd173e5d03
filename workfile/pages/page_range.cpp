// Range changes and sorting of a page: every data object follows the page
// to its new range (values stay at their dates), or to its new order.

#include <algorithm>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "data/series/series.h"
#include "data/series/series_alpha.h"
#include "matrix/views/int_vector.h"
#include "objects/dependency_spec.h"
#include "objects/nobject.h"
#include "objects/object_window.h"
#include "platform/ui/ui_port.h"
#include "runtime/error_codes.h"
#include "runtime/program_state.h"
#include "runtime/settings/settings.h"
#include "runtime/thread_error.h"
#include "runtime/thread_pool.h"
#include "sets/samples/sample.h"
#include "workfile/active_page.h"
#include "workfile/pages/page_range_events.h"
#include "workfile/pages/workbook.h"
#include "workfile/structure/page_structure.h"

namespace tamrix {
namespace {

int32_t resizeDepth = 0;

// Values from which a series is moved into its new order on the pool's
// threads, a stretch of the rows a part: each row reads its value from
// anywhere in the old ones, and one thread waits on the memory for most.
constexpr int32_t kSideBySideRows = 1 << 16;

// The parts need no lock: each writes its own stretch of values_ and all read from before_, which
// nobody changes meanwhile. The task only refers to the caller's data, so that data must stay
// alive until the parts have been waited for.
class OrderGather final : public ThreadedTask {
 public:
  OrderGather(ThreadPool* pool, std::span<double> values, const std::vector<double>& before,
              std::span<const int32_t> order, int32_t parts)
      : ThreadedTask(pool), values_(values), before_(before), order_(order), parts_(parts) {}
  bool runPart(int32_t part, uintptr_t /*key*/) override {
    const size_t n = values_.size();
    // Multiplying before dividing makes each part start where the one before ended, with no row
    // lost to rounding. With 10 rows and 4 parts the stretches are 0-2, 2-5, 5-7 and 7-10, the end
    // excluded.
    const size_t from = n * static_cast<size_t>(part) / static_cast<size_t>(parts_);
    const size_t to = n * (static_cast<size_t>(part) + 1) / static_cast<size_t>(parts_);
    for (size_t i = from; i < to; ++i) values_[i] = before_[static_cast<size_t>(order_[i])];
    return true;
  }

 private:
  std::span<double> values_;
  const std::vector<double>& before_;
  std::span<const int32_t> order_;
  int32_t parts_;
};

// values[i] = their old value at order[i].
void moveIntoOrder(std::span<double> values, std::span<const int32_t> order, std::vector<double>& before) {
  const auto n = static_cast<int32_t>(values.size());
  // Writing in place would overwrite values that later rows still have to read, hence the copy.
  // The buffer belongs to the caller, who can use it again for the next series.
  before.assign(values.begin(), values.end());
  ThreadPool* pool = threadPool();
  // Short series, a pool without workers and calls that already run on a worker take the plain
  // loop below, which gives the same result.
  if (n >= kSideBySideRows && pool != nullptr && pool->hasWorkers() && currentWorkerNumber() < 0) {
    const int32_t parts = pool->threadCount();
    OrderGather task(pool, values, before, order, parts);
    task.beginParts();
    for (int32_t part = 0; part < parts; ++part) task.postPart(part, 0);
    (void)task.waitParts(kWaitForever);
    return;
  }
  for (int32_t i = 0; i < n; ++i) values[static_cast<size_t>(i)] = before[static_cast<size_t>(order[i])];
}
PageRangeListener rangeListener = nullptr;

// The callers walk this copy, so a list that changes while objects are updated does not shift
// their positions. The pointers are not owned.
std::vector<object*> copyOf(const objectList& list) {
  std::vector<object*> copy;
  for (int32_t i = 0; i < list.count(); ++i) copy.push_back(list.at(i));
  return copy;
}

// The grown data must fit before any object changes: the block is taken
// and given back at once.
bool grownDataFits(int64_t count, int64_t oldCount, int64_t objectCount) {
  if (count <= oldCount) return true;
  // The page's new count plus, for each object, the added observations and one more. Growing from
  // 100 to 120 with 5 objects asks for 120 + 5 * 21 = 225 doubles. The 64-bit operands keep the
  // product from overflowing 32 bits.
  const int64_t doubles = count + objectCount * (count - oldCount + 1);
  std::unique_ptr<double[]> probe(new (std::nothrow) double[static_cast<size_t>(doubles)]);
  return probe != nullptr;
}

// One object follows the page to its new range; its own errors are cleared
// so that the others still follow and the page stays consistent in size.
void followRange(object* o, const vsample& oldRange, int32_t oldCount, int32_t count) {
  if (o == nullptr || !o->isNamedObject()) return;
  auto* named = static_cast<nobject*>(o);
  // A series needs the old range to keep its values at their dates; other named objects get only
  // the two sizes.
  if (auto* s = dynamic_cast<series*>(named)) {
    (void)s->rebaseToPageRange(oldRange);
  } else {
    (void)named->conformToPageSize(oldCount, count);
  }
  threadErrorClear();
}

// Both tests must hold: no identifier index, and a range that is undated or has no frequency.
bool isUnstructured(const workfile& page) {
  const int32_t frequency = page.range().frequency();
  return !page.structure().isIndexed() && (frequency == kNoFrequency || frequency == kUndatedCode);
}

// The destructor counts down on every way out of the scope. Copying is ruled out because a copy
// would count down a second time.
class DepthScope {
 public:
  explicit DepthScope(int32_t& depth) : depth_(depth) { ++depth_; }
  ~DepthScope() { --depth_; }
  DepthScope(const DepthScope&) = delete;
  DepthScope& operator=(const DepthScope&) = delete;

 private:
  int32_t& depth_;
};

}  // namespace

// Returning the previous listener lets a caller put it back later.
PageRangeListener installPageRangeListener(PageRangeListener listener) {
  const PageRangeListener before = rangeListener;
  rangeListener = listener;
  return before;
}

// Steps run in a fixed order: refusals and the memory probe first, then the page's range, its
// objects, its samples, the listener and last the windows. Returns 1 when done, 0 when refused
// with an error pending.
int32_t workfile::resize(const vstring& startText, int32_t count) {
  if (threadErrorPending()) return 0;
  if (count < 0 || count > globalSettings().maxObservations) {
    threadErrorSet(errorcode::kTooManyObservations);
    return 0;
  }
  workfile& page = storagePage();
  if (page.structure().isIndexed()) {
    threadErrorSet(kIrregularPageError);
    return 0;
  }
  if (workbook* book = page.workbookOf()) book->dropLinkIndexesOfPage(&page);
  // Series read the current page's range while they follow it.
  ActivePageScope scope(this);
  // Taken by value, because the page's own range is replaced below while the objects still need
  // the old one.
  const vsample oldRange = range();
  const int32_t oldCount = oldRange.obsCount();
  vstring start(startText);
  start.stripQuotes();
  // A position counted in the old range: 0 keeps the start, a negative one adds observations in
  // front, a positive one drops some.
  const int32_t first = oldRange.obsOfDateText(start, false);
  if (threadErrorPending()) return 0;
  const int32_t objectCount = objects().count() + secondaryList().count();
  if (!grownDataFits(count, oldCount, objectCount)) {
    threadErrorSet(errorcode::kOutOfMemory);
    return 0;
  }
  vsample fresh;
  fresh.copyDateBase(oldRange.rebasedAt(first));
  (void)fresh.setCount(count);
  // The range must be in place before any object follows, since series read the current page's
  // range as they move.
  page.setRange(fresh);

  DepthScope depth(resizeDepth);
  ThreadErrorScope keepPending;
  page.dropZeroSeries();
  if (nobject* scratch = page.scratchSeries()) followRange(scratch, oldRange, oldCount, count);
  for (object* o : copyOf(objects())) followRange(o, oldRange, oldCount, count);
  // Filled again over its whole new length, so that added observations also hold 1.
  if (auto* constant = dynamic_cast<series*>(storagePage().content_.constant)) {
    std::span<double> values = constant->elementSpan();
    std::fill(values.begin(), values.end(), 1.0);
  }
  for (object* o : copyOf(secondaryList())) followRange(o, oldRange, oldCount, count);
  (void)updateSamples();
  threadErrorClear();
  // Called once objects and samples fit the new range; the old range is passed along because the
  // page no longer has it. An error the listener leaves is cleared and does not fail the resize.
  if (rangeListener != nullptr) {
    rangeListener(page, oldRange);
    threadErrorClear();
  }
  for (object* o : copyOf(objects())) {
    if (o == nullptr || !o->isNamedObject()) continue;
    if (ObjectWindow* w = static_cast<nobject*>(o)->window()) w->repaint(false);
  }
  page.touch();
  if (workbook* book = page.workbookOf()) book->setModified(true);
  updateAllObjects(0);
  threadErrorClear();
  return 1;
}

// Only ever widens the page. With 100 observations, dates at positions -5 and 109 give a resize to
// 115 observations; dates at 10 and 50 lie inside, so nothing changes and the result is 1.
int32_t workfile::extendRange(const vstring& firstText, const vstring& lastText) {
  if (threadErrorPending()) return 0;
  vstring first(firstText);
  vstring last(lastText);
  first.stripQuotes();
  last.stripQuotes();
  const int32_t a = range().obsOfDateText(first, false);
  if (threadErrorPending()) return 0;
  const int32_t b = range().obsOfDateText(last, true);
  if (threadErrorPending()) return 0;
  const int32_t n = obsCount();
  const int32_t start = std::min(a, 0);
  const int32_t end = std::max(b, n - 1);
  if (start == 0 && end == n - 1) return 1;
  // When the start does not move, the label of observation 0 is passed on, so a first date inside
  // the page cannot cut its beginning.
  const vstring startText = start < 0 ? first : vstring(range().obsLabel(0));
  return resize(startText, end - start + 1);
}

// Unlike extendRange, this can also shorten the page at either end.
int32_t workfile::setRange(const vstring& firstText, const vstring& lastText, bool confirm) {
  if (threadErrorPending()) return 0;
  vstring first(firstText);
  vstring last(lastText);
  first.stripQuotes();
  last.stripQuotes();
  const int32_t a = range().obsOfDateText(first, false);
  if (threadErrorPending()) return 0;
  const int32_t b = range().obsOfDateText(last, true);
  if (threadErrorPending()) return 0;
  // An end before the start would leave the page without observations.
  if (b < a) {
    const std::string detail =
        ": End date '" + std::string(last.view()) + "' is before start date '" + std::string(first.view()) + "'";
    threadErrorSetWithTexts(errorcode::kRange, vstring(), vstring(detail.c_str()));
    return 0;
  }
  const int32_t n = obsCount();
  // With 100 observations, a = -5 and b = 89, 5 are inserted in front and 10 removed at the end,
  // and the resize below gets 89 + 5 + 1 = 95.
  const int32_t inserted = std::max(0, -a) + std::max(0, b - (n - 1));
  const int32_t removed = std::max(0, std::min(a, n)) + std::max(0, std::min(n - 1 - b, n));
  if (inserted == 0 && removed == 0) return 1;
  // A running program is never stopped by the question. Answering no returns 0 with the page
  // unchanged and no error set here.
  if (confirm && !commandProcessorState().programRunning) {
    std::string question = "Resize involves ";
    if (inserted > 0) question += "inserting " + std::to_string(inserted);
    if (inserted > 0 && removed > 0) question += " and ";
    if (removed > 0) question += "removing " + std::to_string(removed);
    question += " observations.\n\nContinue ?";
    if (!ui::askYesNo(question)) return 0;
  }
  return resize(first, b - a + 1);
}

// Row i of the sorted page takes the values of old row order[i]: with order 2, 0, 1 the values 10,
// 20, 30 become 30, 10, 20.
bool workfile::sortObservations(std::span<const int32_t> order, bool confirm) {
  if (threadErrorPending()) return false;
  const int32_t n = obsCount();
  // Checked before anything changes, since the indexes are later used without a bounds test.
  // Repeated indexes are not looked for: the caller must pass each row once.
  if (static_cast<int32_t>(order.size()) != n ||
      std::any_of(order.begin(), order.end(), [n](int32_t i) { return i < 0 || i >= n; })) {
    threadErrorSet(errorcode::kInternal);
    return false;
  }
  workfile& page = storagePage();
  if (confirm && !isUnstructured(page) && !commandProcessorState().programRunning) {
    const bool yes = ui::askYesNo(
        "Only unstructured workfiles may be sorted. Continuing this sort will remove the current workfile "
        "strucutre.\n\nDo you want to continue?");
    if (!yes) return false;
  }
  if (workbook* book = page.workbookOf()) book->dropLinkIndexesOfPage(&page);
  if (!isUnstructured(page)) {
    // The page becomes unstructured: numbered observations, no identifiers.
    page.structure().setIndexed(false);
    // The new range keeps the count n, so the series still match the page in length.
    page.setRange(vsample(n));
    page.structure().setUndated(true);
  }
  ActivePageScope scope(this);
  series::PageSortScope writable;
  std::vector<double> before;
  // The index vector is laid over this writable copy, which therefore has to outlive it.
  std::vector<int32_t> alphaOrder(order.begin(), order.end());
  const IntVector alphaIndex = IntVector::overData(alphaOrder.data(), n);
  for (object* o : copyOf(objects())) {
    // Alpha series move their own texts, so that each row stays whole.
    if (auto* alpha = dynamic_cast<seriesAlpha*>(o);
        alpha != nullptr && alpha->typeCode() == typecode::kAlpha && alpha->kind() == serieskind::kAlpha) {
      if (alpha->cellCount() != n) continue;
      (void)alpha->reorderBySort(alphaIndex);
      alpha->touch();
      alpha->notifyDependents(kUpdateValuesChanged, false);
      if (threadErrorPending()) return false;
      continue;
    }
    auto* s = dynamic_cast<series*>(o);
    // Only plain numeric series are moved. The constant series holds the same value in every row,
    // so order means nothing to it.
    if (s == nullptr || isConstantSeries(o) || s->valueKind() != typecode::kSeries ||
        s->kind() != serieskind::kNumeric) {
      continue;
    }
    std::span<double> values = s->elementSpan();
    // A series of another length is left alone, as the order's indexes fit only n values.
    if (static_cast<int32_t>(values.size()) != n) continue;
    moveIntoOrder(values, order, before);
    s->touch();
    s->notifyDependents(kUpdateValuesChanged, false);
    if (threadErrorPending()) return false;
  }
  page.touch();
  return true;
}

}  // namespace tamrix
