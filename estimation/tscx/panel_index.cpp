/*
 * Sorts a sample's observations by cross-section and by period, cuts each sort into runs, and
 * crosses the two so that a position in one order gives the run number in the other. The steps of
 * build depend on their order: the time order needs the period of each position, and the extended
 * layout needs the time of each position. buildStacked fills the same arrays from group numbers
 * the caller supplies. An error pending after the sorts leaves the index empty. The run methods
 * copy nothing and hand out pointers into the stored arrays.
 */
#include "estimation/tscx/panel_index.h"

#include <algorithm>
#include <cassert>

#include "tabulation/obs_index_map.h"
#include "runtime/sample_observations.h"
#include "runtime/thread_error.h"
#include "workfile/structure/page_identifiers.h"
#include "workfile/structure/page_structure.h"

namespace tamrix {

namespace {

// The run starts of a sort with one key (or none): count + 1 positions,
// and the longest run.
void fillRunStarts(const MultiKeySort& sort, std::vector<int32_t>& starts, int32_t& longest) {
  const int32_t n = sort.entryCount();
  // The leading 0 is there even for an empty sort, so the number of runs is always the size less
  // one: 0 for no entries.
  starts.assign(1, 0);
  longest = 0;
  for (int32_t p = 0; p < n; ++p) {
    // A positive break level at p closes the run that p belongs to, and the last entry closes its
    // run whatever its level. Five entries with breaks at 1 and 4 give the starts 0, 2, 5 and a
    // longest run of 3.
    if (sort.breakLevel(p) > 0 || p == n - 1) {
      longest = std::max(longest, p + 1 - starts.back());
      starts.push_back(p + 1);
    }
  }
}

// row -> run number of the sort, written into scratch.
void numberRuns(std::span<const int32_t> order, std::span<const int32_t> starts,
                std::vector<int32_t>& scratch) {
  // Scratch is indexed by row, so it must reach the largest row in the order. It can be reused
  // without clearing because the orders numbered one after another hold the same rows.
  for (size_t k = 0; k + 1 < starts.size(); ++k) {
    for (int32_t p = starts[k]; p < starts[k + 1]; ++p) scratch[size_t(order[size_t(p)])] = int32_t(k);
  }
}

// Gives each position of an order the run number its row has in another sort. With row numbers {0,
// 0, 1, 1} in scratch, the order 0, 2, 1, 3 reads as 0, 1, 0, 1.
void readThrough(std::span<const int32_t> order, const std::vector<int32_t>& scratch,
                 std::vector<int32_t>& out) {
  out.resize(order.size());
  for (size_t p = 0; p < order.size(); ++p) out[p] = scratch[size_t(order[p])];
}

const ObsIndexMap* cellMapOf(const WFStructure& page) {
  const WFIrregular* ids = page.irregular();
  if (ids == nullptr) return nullptr;
  const ObsIndexMap* map = ids->panelIndex();
  // A map with fewer than two dimensions has no cross-section and period to sort by, so such a
  // page is treated as having no cell map.
  return map != nullptr && map->dimensionCount() >= 2 ? map : nullptr;
}

}  // namespace

PanelIndex::PanelIndex(const WFStructure& page, SampleObservations& sample) { build(page, sample); }

void PanelIndex::clear() { *this = PanelIndex(); }

void PanelIndex::build(const WFStructure& page, SampleObservations& sample) {
  // Clearing before the error test means that a call made with an error pending leaves an empty
  // index, not that of an earlier sample.
  clear();
  if (threadErrorPending()) return;
  pageRows_ = page.obsCount();
  crossSectionSort_ = MultiKeySort::fromSample(sample);
  // Copied before any key is added, so both sorts start from the same entries and each then gets
  // its own key.
  periodSort_ = MultiKeySort(crossSectionSort_);
  const ObsIndexMap* map = cellMapOf(page);
  if (map != nullptr) {
    // Stable sorts: within a cross-section page order is period order, and
    // within a period page order is cross-section order.
    crossSectionSort_.addCellMapDimension(*map, 1);
    periodSort_.addCellMapDimension(*map, 0);
  } else {
    // Only the period sort gets a key here. The cross-section sort stays without one and so comes
    // out as a single run.
    periodSort_.addRunKey(nullptr);
  }
  if (threadErrorPending()) {
    clear();
    return;
  }
  fillRunStarts(crossSectionSort_, crossSectionStarts_, maxSectionSize_);
  fillRunStarts(periodSort_, periodStarts_, maxPeriodSize_);
  sectionCount_ = int32_t(crossSectionStarts_.size()) - 1;
  periodCount_ = int32_t(periodStarts_.size()) - 1;

  // Scratch is addressed by the rows the sorts return, so it takes the larger of the page and the
  // map.
  const size_t scratchSize = size_t(std::max(pageRows_, map != nullptr ? map->size() : 0));
  std::vector<int32_t> scratch(scratchSize, -1);
  // Number the rows by one sort, then read them in the order of the other. The second pair of
  // calls does the same in the opposite direction.
  numberRuns(crossSectionOrder(), crossSectionStarts_, scratch);
  readThrough(periodOrder(), scratch, crossSectionOfPeriodPosition_);
  numberRuns(periodOrder(), periodStarts_, scratch);
  readThrough(crossSectionOrder(), scratch, periodOfPosition_);

  // Uses periodOfPosition_, filled just above. Scratch holds period numbers at this point, so the
  // cross-sections have to be numbered again before they are read in time order.
  buildTimeOrder();
  numberRuns(crossSectionOrder(), crossSectionStarts_, scratch);
  readThrough(timeOrder_, scratch, crossSectionOfTimePosition_);
  numberRuns(periodOrder(), periodStarts_, scratch);
  readThrough(timeOrder_, scratch, periodOfTimePosition_);
  numberRuns(timeOrder_, timeStarts_, scratch);
  readThrough(crossSectionOrder(), scratch, timeOfPosition_);
  readThrough(periodOrder(), scratch, timeOfPeriodPosition_);

  // Must follow the time numbering, because the layout reads timeOfPosition_.
  buildExtendedLayout(page);

  const int32_t pageSections = std::max(page.crossSectionCount(), 1);
  // A page cross-section keeps -1 unless a run claims it below. When the sample reaches
  // cross-sections 0 and 2 of three, the result is {0, -1, 1}, and observations(1) is empty.
  pageSectionRun_.assign(size_t(pageSections), -1);
  pageSectionFirst_.assign(size_t(pageSections), 0);
  for (int32_t v = 0; v < pageSections; ++v) {
    int32_t first = 0, last = 0;
    (void)page.crossSectionRange(pageSections > 1 ? v : -1, first, last);
    pageSectionFirst_[size_t(v)] = first;
  }
  for (int32_t i = 0; i < sectionCount_; ++i) {
    // All rows of a run share one cross-section, so its first row is enough to find the page's
    // number for it.
    const int32_t row = crossSectionOrder()[size_t(crossSectionStarts_[size_t(i)])];
    const int32_t v = pageSections > 1 ? page.crossSectionOf(row) : 0;
    if (v >= 0 && v < pageSections) pageSectionRun_[size_t(v)] = i;
  }
}

void PanelIndex::buildStacked(std::span<const int32_t> sections, std::span<const int32_t> periods,
                              int32_t sectionCount, int32_t periodCount) {
  clear();
  if (threadErrorPending()) return;
  const int32_t n = int32_t(sections.size());
  pageRows_ = n;
  crossSectionSort_ = MultiKeySort::fromCount(n, false);
  // Ties are broken by entry, so the rows of a group keep the order in which the caller stacked
  // them.
  crossSectionSort_.addIntKey(sections.data(), false, kTiesByEntry);
  periodSort_ = MultiKeySort::fromCount(n, false);
  periodSort_.addIntKey(periods.data(), false, kTiesByEntry);
  if (threadErrorPending() || n == 0) {
    clear();
    return;
  }
  fillRunStarts(crossSectionSort_, crossSectionStarts_, maxSectionSize_);
  fillRunStarts(periodSort_, periodStarts_, maxPeriodSize_);
  sectionCount_ = int32_t(crossSectionStarts_.size()) - 1;
  periodCount_ = int32_t(periodStarts_.size()) - 1;
  // Run numbers match the caller's group numbers only if no number is skipped: sections 0 and 2
  // without a 1 would become runs 0 and 1.
  assert(sectionCount_ == sectionCount && periodCount_ == periodCount && "a group without rows");
  (void)sectionCount;
  (void)periodCount;

  std::vector<int32_t> scratch(size_t(n), -1);
  numberRuns(crossSectionOrder(), crossSectionStarts_, scratch);
  readThrough(periodOrder(), scratch, crossSectionOfPeriodPosition_);
  numberRuns(periodOrder(), periodStarts_, scratch);
  readThrough(crossSectionOrder(), scratch, periodOfPosition_);
  // Time is the period itself: a cross-section that misses a period has a
  // gap there, and the observations on either side are not neighbours.
  timeOrder_.assign(periodOrder().begin(), periodOrder().end());
  timeStarts_ = periodStarts_;
  maxTimeSize_ = maxPeriodSize_;
  crossSectionOfTimePosition_ = crossSectionOfPeriodPosition_;
  // Scratch still holds the period of each row from the last numberRuns, so this gives each entry
  // of the period order its own period.
  readThrough(periodOrder(), scratch, periodOfTimePosition_);
  timeOfPosition_ = periodOfPosition_;
  timeOfPeriodPosition_ = periodOfTimePosition_;

  // The list is the cross-section order itself, so a position in one is the same position in the
  // other, and the run bounds can index extendedCrossSection_ directly below.
  extendedPositionOfRow_.assign(size_t(n), -1);
  for (const int32_t row : crossSectionOrder()) {
    extendedPositionOfRow_[size_t(row)] = int32_t(extendedList_.size());
    extendedList_.push_back(row);
  }
  extendedCrossSection_.resize(extendedList_.size());
  for (int32_t i = 0; i < sectionCount_; ++i)
    for (int32_t p = crossSectionStarts_[size_t(i)]; p < crossSectionStarts_[size_t(i) + 1]; ++p)
      extendedCrossSection_[size_t(p)] = i;
  pageSectionRun_.resize(size_t(sectionCount_));
  pageSectionFirst_.resize(size_t(sectionCount_));
  for (int32_t i = 0; i < sectionCount_; ++i) {
    pageSectionRun_[size_t(i)] = i;
    pageSectionFirst_[size_t(i)] = crossSectionOrder()[size_t(crossSectionStarts_[size_t(i)])];
  }
}

void PanelIndex::buildTimeOrder() {
  const std::span<const int32_t> order = crossSectionOrder();
  timeStarts_.assign(1, 0);
  maxTimeSize_ = 0;
  // timeStarts_ keeps its single 0, which timeRun treats as no time index in range.
  if (sectionCount_ == 0) return;
  int32_t last = 0;
  int32_t first = periodCount_;
  for (int32_t i = 0; i < sectionCount_; ++i) {
    const int32_t start = crossSectionStarts_[size_t(i)];
    const int32_t size = crossSectionStarts_[size_t(i) + 1] - start;
    // A cross-section's last time is its first period plus its count less one, not its last
    // period, because gaps are closed up.
    last = std::max(last, periodOfPosition_[size_t(start)] + size - 1);
    first = std::min(first, periodOfPosition_[size_t(start)]);
  }
  timeOrder_.reserve(order.size());
  // At step o each cross-section gives its observation number o less its first period, if it has
  // one. With A in periods 0, 1, 3 and B in 1, 2, time 0 holds A, and times 1 and 2 hold both:
  // starts 0, 1, 3, 5. A's period 3 falls at time 2.
  for (int32_t o = 0; o <= last - first; ++o) {
    for (int32_t i = 0; i < sectionCount_; ++i) {
      const int32_t start = crossSectionStarts_[size_t(i)];
      const int32_t size = crossSectionStarts_[size_t(i) + 1] - start;
      const int32_t r = o - periodOfPosition_[size_t(start)];
      if (r >= 0 && r < size) timeOrder_.push_back(order[size_t(start + r)]);
    }
    const int32_t length = int32_t(timeOrder_.size());
    maxTimeSize_ = std::max(maxTimeSize_, length - timeStarts_.back());
    timeStarts_.push_back(length);
  }
}

void PanelIndex::buildExtendedLayout(const WFStructure& page) {
  extendedPositionOfRow_.assign(size_t(pageRows_), -1);
  if (sectionCount_ == 0) return;
  const std::span<const int32_t> order = crossSectionOrder();
  // Without cross-sections on the page, only the page's own bounds limit how far a row can be
  // extended.
  const bool sections = page.crossSectionCount() > 1 || cellMapOf(page) != nullptr;
  const auto belongs = [&](int32_t row, int32_t offset) {
    if (sections) return page.sameCrossSection(row, offset);
    return row + offset >= 0 && row + offset < pageRows_;
  };
  std::vector<int32_t> before(static_cast<size_t>(sectionCount_)), after(static_cast<size_t>(sectionCount_));
  for (int32_t i = 0; i < sectionCount_; ++i) {
    const int32_t a = order[size_t(crossSectionStarts_[size_t(i)])];
    const int32_t z = order[size_t(crossSectionStarts_[size_t(i) + 1] - 1)];
    // Counts the page rows of the cross-section ahead of its first observation, and e those after
    // its last. For rows 10 to 19 with 12 to 17 in the sample, both are 2. Rows missing between
    // observations are not counted.
    int32_t b = 0;
    while (belongs(a, -(b + 1))) ++b;
    int32_t e = 0;
    while (belongs(z, e + 1)) ++e;
    before[size_t(i)] = b;
    after[size_t(i)] = e;
    extraTotal_ += b + e;
    // Starts from 0, so it never rises above it. A first observation at time 0 with two rows ahead
    // of it gives -2.
    minTime_ = std::min(minTime_, timeOfPosition_[size_t(crossSectionStarts_[size_t(i)])] - b);
    extraAfter_ = std::max(
        extraAfter_, e + timeOfPosition_[size_t(crossSectionStarts_[size_t(i) + 1] - 1)] - periodCount_);
  }
  // front and back need at least one observation, which the return for no cross-sections
  // guarantees.
  const int32_t timeFirst = timeOfPosition_.front();
  const int32_t timeLast = timeOfPosition_.back();
  const int32_t leading = timeFirst - minTime_;
  const int32_t trailing = std::max(0, extraAfter_ + periodCount_ - 1 - timeLast);
  const size_t total = size_t(leading) + order.size() + size_t(extraTotal_) + size_t(trailing);
  extendedList_.reserve(total);
  extendedCrossSection_.reserve(total);
  const auto append = [&](int32_t row, int32_t section) {
    // The position is taken before the push, so it is the index the entry is about to get. Filler
    // has no row to record it for.
    if (row >= 0) extendedPositionOfRow_[size_t(row)] = int32_t(extendedList_.size());
    extendedList_.push_back(row);
    extendedCrossSection_.push_back(section);
  };
  for (int32_t k = 0; k < leading; ++k) append(-1, -1);
  for (int32_t i = 0; i < sectionCount_; ++i) {
    const int32_t start = crossSectionStarts_[size_t(i)];
    const int32_t end = crossSectionStarts_[size_t(i) + 1];
    const int32_t a = order[size_t(start)];
    // Counts down so that the rows before the sample come in page order: for a = 12 and two rows,
    // 10 and then 11.
    for (int32_t k = before[size_t(i)]; k >= 1; --k) append(a - k, i);
    for (int32_t p = start; p < end; ++p) append(order[size_t(p)], i);
    const int32_t z = order[size_t(end - 1)];
    for (int32_t k = 1; k <= after[size_t(i)]; ++k) append(z + k, i);
  }
  // Tagged one past the last run, where leading filler has -1, so the cross-section numbers never
  // fall along the list.
  for (int32_t k = 0; k < trailing; ++k) append(-1, sectionCount_);
}

int32_t PanelIndex::sectionRun(int32_t i, const int32_t** rows, const int32_t** periods,
                               const int32_t** times) const {
  if (i < 0 || i >= sectionCount_) {
    if (rows != nullptr) *rows = nullptr;
    if (periods != nullptr) *periods = nullptr;
    if (times != nullptr) *times = nullptr;
    return 0;
  }
  const int32_t start = crossSectionStarts_[size_t(i)];
  // The three arrays share one start, so the same offset in each describes the same observation.
  if (rows != nullptr) *rows = crossSectionOrder().data() + start;
  if (periods != nullptr) *periods = periodOfPosition_.data() + start;
  if (times != nullptr) *times = timeOfPosition_.data() + start;
  return crossSectionStarts_[size_t(i) + 1] - start;
}

int32_t PanelIndex::groupRun(int32_t dimension, int32_t i, const int32_t** rows, const int32_t** others,
                             const int32_t** times) const {
  if (dimension == 1) return sectionRun(i, rows, others, times);
  if (i < 0 || i >= periodCount_) {
    if (rows != nullptr) *rows = nullptr;
    if (others != nullptr) *others = nullptr;
    if (times != nullptr) *times = nullptr;
    return 0;
  }
  const int32_t start = periodStarts_[size_t(i)];
  if (rows != nullptr) *rows = periodOrder().data() + start;
  if (others != nullptr) *others = crossSectionOfPeriodPosition_.data() + start;
  if (times != nullptr) *times = timeOfPeriodPosition_.data() + start;
  return periodStarts_[size_t(i) + 1] - start;
}

int32_t PanelIndex::timeRun(int32_t t, const int32_t** rows, const int32_t** sections,
                            const int32_t** periods) const {
  // Adding 1 to t leaves out the closing boundary, and also covers an index never built, whose
  // timeStarts_ is empty.
  const bool inRange = t >= 0 && size_t(t) + 1 < timeStarts_.size();
  const int32_t start = inRange ? timeStarts_[size_t(t)] : 0;
  if (rows != nullptr) *rows = inRange ? timeOrder_.data() + start : nullptr;
  if (sections != nullptr) *sections = inRange ? crossSectionOfTimePosition_.data() + start : nullptr;
  if (periods != nullptr) *periods = inRange ? periodOfTimePosition_.data() + start : nullptr;
  return inRange ? timeStarts_[size_t(t) + 1] - start : 0;
}

std::span<const int32_t> PanelIndex::observations(int32_t v) const {
  // v must be below sectionCount(); it is not checked here. A cross-section the sample misses has
  // the run -1.
  const int32_t i = pageSectionRun_[size_t(v)];
  if (i < 0) return {};
  const int32_t* rows = nullptr;
  const int32_t count = sectionRun(i, &rows, nullptr, nullptr);
  return {rows, size_t(count)};
}

}  // namespace tamrix
