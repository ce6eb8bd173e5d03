// The store forms of numeric series in databases: only the span that holds
// data is stored, and a series can be merged into the copy a database or
// file already holds.

#include <algorithm>
#include <memory>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "data/series/series.h"
#include "database/db_io_specification.h"
#include "database/object_store.h"
#include "objects/label_record.h"
#include "runtime/dates/frequency_calendar.h"
#include "runtime/error_codes.h"
#include "runtime/missing_value.h"
#include "runtime/text/text_helpers.h"
#include "runtime/thread_error.h"
#include "runtime/type_codes.h"
#include "workfile/active_page.h"
#include "workfile/files/helper_workfile.h"
#include "workfile/pages/page_create.h"

namespace tamrix {
namespace {

// The first and last observations that hold a value; first stops at the
// last observation, last does not go below first.
void dataSpan(const series& s, int32_t count, int32_t& first, int32_t& last) {
  first = 0;
  while (first < count - 1 && isNA(s.valueAt(first))) ++first;
  last = count - 1;
  while (last > first && isNA(s.valueAt(last))) --last;
}

// The calendar position of a date on the page's calendar, counted from the
// page's first observation.
int32_t positionOn(const Page& page, DatePair date) {
  const FrequencyCalendar& calendar = page.range().calendar();
  return calendar.dateToIndex(date, false) - calendar.dateToIndex(page.range().obsToDate(0), false);
}

// A holder page of the page's frequency from the observation `from` of
// `source` for `count` observations (undated numbers from `from` + 1 when the
// page is undated or a panel).
std::unique_ptr<HelperWF> holderLike(const workfile& source, int32_t from, int32_t count, bool undated) {
  auto helper = std::make_unique<HelperWF>(vsample(), 0, 1);
  if (undated) {
    (void)initRegularPage(*helper, kUndatedCode, vstring(std::to_string(from + 1).c_str()),
                          vstring(std::to_string(from + count).c_str()), nullptr, 1, true);
  } else {
    const vstring start(source.range().obsLabel(from));
    const vstring end(source.range().obsLabel(from + count - 1));
    (void)initRegularPage(*helper, source.range().frequency(), start, end, nullptr, 1, false);
  }
  if (threadErrorPending()) return nullptr;
  return helper;
}

// The values of a copy just made for the store from `at` on, as setValueAt
// would write them one by one.
void putValues(series& copy, int32_t at, const double* values, int32_t count) {
  if (count <= 0 || threadErrorPending()) return;
  if (!copy.isChangeable()) {
    (void)copy.setValueAt(at, values[0]);  // raises the refusal
    return;
  }
  const std::span<double> to = copy.elementSpan();
  if (at < 0 || static_cast<size_t>(at) + static_cast<size_t>(count) > to.size()) {
    threadErrorSet(errorcode::kMatrixIndexOutOfRange);
    return;
  }
  std::copy(values, values + count, to.begin() + at);
}

// The values of the series at the observations [first, last], NA outside
// it, as valueAt reads them.
std::vector<double> valuesOf(const series& s, int32_t first, int32_t last) {
  std::vector<double> values(static_cast<size_t>(std::max(last - first + 1, 0)), NA);
  const std::span<double> from = s.elementSpan();
  for (int32_t i = std::max(first, 0); i <= last && i < static_cast<int32_t>(from.size()); ++i)
    values[static_cast<size_t>(i - first)] = from[static_cast<size_t>(i)];
  return values;
}

// A numeric copy of the series in the holder, with its labels, kind and
// specification text; its values NA.
series* copyInto(HelperWF& holder, const series& source, const char* name) {
  ActivePageScope scope(&holder);
  series* copy = series::constructNamed(vstring(name), false, true, serieskind::kNumeric);
  if (copy == nullptr || threadErrorPending()) return nullptr;
  const std::vector<double> missing(static_cast<size_t>(std::max(holder.obsCount(), 0)), NA);
  putValues(*copy, 0, missing.data(), holder.obsCount());
  copy->copyLabelsFrom(source.labelRecord());
  const vstring spec(source.headerSpecText());
  if (!spec.isEmpty()) copy->setHeaderSpecText(spec);
  copy->setKind(source.kind());
  return copy;
}

bool isUndatedPage(const Page& page) {
  return page.range().frequency() == kUndatedCode || !page.range().obsToDate(0).hasDay();
}

// The records a plain numeric series is read from.
bool isNumericSeriesRecord(int16_t type) {
  return type == recordtype::kSeriesSingle || type == recordtype::kSeriesDouble ||
         type == recordtype::kSeriesCompressed;
}

// The copy a database or file holds under a name, as a merge takes it: the
// range of the page it was stored from, and the stored series in a holder
// page (values) unless the merge needs none of its values. read: the copy
// was read; isSeries: it is a numeric series.
struct StoredCopy {
  std::unique_ptr<HelperWF> holder;
  series* values = nullptr;
  vsample range;
  bool read = false;
  bool isSeries = false;
};

// Whether a merge into a copy stored over the range takes none of its
// values: it merges with nothing at another frequency, and a span of the
// page [first, last] that covers every stored observation writes over them
// all.
bool mergeTakesNoStoredValue(const vsample& range, const Page& page, int32_t first, int32_t last) {
  if (range.frequency() != page.range().frequency()) return true;
  if (range.obsCount() <= 0) return false;
  const int32_t start = positionOn(page, range.obsToDate(0));
  return start >= first && start + range.obsCount() - 1 <= last;
}

// The stored copy of the name; not read when there is none. From a
// database, a stored plain series whose values the merge does not take
// (mergeTakesNoStoredValue for the page's span [first, last]) is not loaded:
// only the range its record's header holds is read.
StoredCopy readStored(const vstring& name, StoreDestination& destination, const Page& page, int32_t first,
                      int32_t last) {
  StoredCopy copy;
  if (destination.isFile()) {
    copy.holder = readDbSeriesFile(name);
  } else {
    DBIOSpecification* source = destination.specification(-1);
    if (source == nullptr) return copy;
    const vstring upper(asciiUpperCopy(name.view()).c_str());
    source->setName(upper);
    OpenedImage image(std::make_unique<BorrowedDBIOSpecification>(*source), upper);
    if (!image.isOpen() || threadErrorPending()) return copy;
    if (isNumericSeriesRecord(image.objectRecordType()) && isUsableFetchName(upper)) {
      vsample range = image.pageRange();
      if (!threadErrorPending() && mergeTakesNoStoredValue(range, page, first, last)) {
        copy.range = std::move(range);
        copy.read = copy.isSeries = true;
        return copy;
      }
    }
    copy.holder = image.load(0, upper);
  }
  if (copy.holder == nullptr || threadErrorPending()) {
    copy.holder = nullptr;
    return copy;
  }
  for (int32_t i = 0; i < copy.holder->objects().count(); ++i) {
    auto* s = dynamic_cast<series*>(copy.holder->objects().at(i));
    if (s != nullptr && s->typeCode() == 44 && s->name() != nullptr) copy.values = s;
  }
  copy.range = copy.holder->range();
  copy.read = true;
  copy.isSeries = copy.values != nullptr;
  return copy;
}

// The page a merging store writes its merged copy from: one of the
// frequency from the start to the end label, as initRegularPage makes it.
// While a database command runs the page is kept for the stores after it
// (each takes its copy out again), and made again only for another range.
struct MergePage {
  HelperWF* page = nullptr;
  int32_t frequency = 0;
  std::string start, end;
};

MergePage& keptMergePage() {
  static MergePage kept;  // let go by releaseMergePage, never at exit
  return kept;
}

class MergePageLease {
 public:
  MergePageLease(int32_t frequency, const vstring& start, const vstring& end) {
    MergePage& kept = keptMergePage();
    if (kept.page != nullptr && kept.frequency == frequency && start.view() == kept.start &&
        end.view() == kept.end) {
      page_.reset(std::exchange(kept.page, nullptr));
      frequency_ = frequency;
      start_ = std::move(kept.start);
      end_ = std::move(kept.end);
      keepable_ = true;
      return;
    }
    page_ = std::make_unique<HelperWF>(vsample(), 0, 1);
    (void)initRegularPage(*page_, frequency, start, end, nullptr, 1, false);
    // A page that could not be made is never kept.
    if (threadErrorPending()) return;
    frequency_ = frequency;
    start_ = std::string(start.view());
    end_ = std::string(end.view());
    keepable_ = true;
  }
  // The copy made in the page is taken out again. The page is kept while
  // the command runs on, when the store went through and left nothing else
  // in it; otherwise it goes with the lease, as a page of its own would.
  ~MergePageLease() {
    if (!keepable_ || threadErrorPending() || !DatabaseCommandScope::running()) return;
    if (copy_ != nullptr) {
      ActivePageScope scope(page_.get());
      if (!copy_->removeFromActivePage() || threadErrorPending()) {
        threadErrorClear();
        return;
      }
      delete copy_;
    }
    releaseMergePage();
    MergePage& kept = keptMergePage();
    kept.page = page_.release();
    kept.frequency = frequency_;
    kept.start = std::move(start_);
    kept.end = std::move(end_);
  }
  MergePageLease(const MergePageLease&) = delete;
  MergePageLease& operator=(const MergePageLease&) = delete;

  HelperWF& page() const { return *page_; }
  void holds(series* copy) { copy_ = copy; }

 private:
  std::unique_ptr<HelperWF> page_;
  int32_t frequency_ = 0;
  std::string start_, end_;
  series* copy_ = nullptr;
  bool keepable_ = false;
};

}  // namespace

void releaseMergePage() {
  MergePage& kept = keptMergePage();
  delete kept.page;
  kept.page = nullptr;
}

int32_t series::storeTrimmed(const vstring& storeName, StoreDestination& destination, bool overwrite) {
  if (threadErrorPending()) return 0;
  workfile* page = activePage();
  if (page == nullptr) {
    threadErrorSet(errorcode::kNoWorkfile);
    return 0;
  }
  if (destination.isFile()) return writeSeriesTextFile(storeName, nullptr, *page, overwrite);
  const int32_t count = std::min(page->obsCount(), obsCount());
  int32_t first = 0;
  int32_t last = 0;
  dataSpan(*this, count, first, last);
  const bool panel = page->isPanel();
  if ((!panel && first == 0 && last == count - 1) || last == 0 || count <= 0) {
    return storeObjectWhole(*this, storeName, destination, overwrite);
  }
  std::unique_ptr<HelperWF> holder = holderLike(*page, first, last - first + 1, panel || isUndatedPage(*page));
  if (holder == nullptr) {
    (void)setActivePage(page);
    return 0;
  }
  series* copy = copyInto(*holder, *this, name());
  if (copy == nullptr) {
    (void)setActivePage(page);
    return 0;
  }
  putValues(*copy, 0, valuesOf(*this, first, last).data(), last - first + 1);
  int32_t result = 0;
  {
    ActivePageScope scope(holder.get());
    result = storeObjectWhole(*copy, storeName, destination, overwrite);
  }
  (void)setActivePage(page);
  return result;
}

int32_t series::mergeIntoStored(const vstring& storeName, StoreDestination& destination) {
  if (threadErrorPending()) return 0;
  workfile* page = activePage();
  if (page == nullptr) {
    threadErrorSet(errorcode::kNoWorkfile);
    return 0;
  }
  const int32_t count = std::min(page->obsCount(), obsCount());
  int32_t first = 0;
  int32_t last = 0;
  dataSpan(*this, count, first, last);
  // An undated page merges with nothing: what is stored need not be read.
  StoredCopy stored;
  if (!isUndatedPage(*page)) {
    stored = readStored(storeName, destination, *page, first, last);
    if (!stored.read && !destination.isFile() && !vstring(name()).equals(storeName)) {
      threadErrorClear();
      stored = readStored(vstring(name()), destination, *page, first, last);
    }
  }
  (void)setActivePage(page);
  const vsample& storedRange = stored.range;
  if (!stored.isSeries || storedRange.frequency() != page->range().frequency() || isUndatedPage(*page)) {
    threadErrorClear();
    threadErrorSet(errorcode::kMergeFrequency);
    return 0;
  }

  // Both on the page's calendar: the stored span and this series' span.
  const int32_t storedCount = storedRange.obsCount();
  const int32_t storedStart = positionOn(*page, storedRange.obsToDate(0));
  const int32_t storedEnd = storedStart + storedCount - 1;
  const int32_t mergedStart = std::min(storedStart, first);
  const int32_t mergedEnd = std::max(storedEnd, last);
  // The merged range may reach before or past the page: its labels come
  // from the calendar of whichever page holds the end.
  const vstring start(mergedStart == storedStart ? storedRange.obsLabel(0) : page->range().obsLabel(first));
  const vstring end(mergedEnd == storedEnd ? storedRange.obsLabel(storedCount - 1) : page->range().obsLabel(last));
  MergePageLease lease(page->range().frequency(), start, end);
  if (threadErrorPending()) {
    (void)setActivePage(page);
    return 0;
  }
  HelperWF& merged = lease.page();
  series* result = copyInto(merged, *this, name());
  lease.holds(result);
  if (result == nullptr || result->typeCode() != 44) {
    (void)setActivePage(page);
    if (!threadErrorPending()) threadErrorSet(errorcode::kInternal);
    return 0;
  }
  // The stored values that this series' span leaves (none when it covers them all).
  if (stored.values != nullptr)
    putValues(*result, storedStart - mergedStart, valuesOf(*stored.values, 0, storedCount - 1).data(),
              storedCount);
  putValues(*result, first - mergedStart, valuesOf(*this, first, last).data(), last - first + 1);
  int32_t outcome = 0;
  {
    ActivePageScope scope(&merged);
    outcome = destination.isFile() ? result->writeSeriesTextFile(storeName, nullptr, merged, true)
                                   : storeObjectWhole(*result, storeName, destination, true);
  }
  (void)setActivePage(page);
  return outcome;
}

}  // namespace tamrix
