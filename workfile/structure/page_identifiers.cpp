/*
 * Turns the bound identifier series into one cell code per observation and derives the
 * cross-sections from those codes. Slots come first, either through setIdentifiers or through
 * setStoredIdentifiers, setStoredSlot and bindNames in that order. Then buildPanelIndex sorts each
 * series into a level of the index, or setPanelIndex takes a finished index. Both end in
 * setSectionLength, whose sectionLength_ splits a code into cross-section and period and whose
 * sectionEnds_ serves the lookups by section.
 */
#include "workfile/structure/page_identifiers.h"

#include <algorithm>
#include <cstdint>

#include "data/series/series.h"
#include "data/series/series_alpha.h"
#include "tabulation/multi_key_sort.h"
#include "workfile/structure/identifier_order.h"

#include "objects/identifier_values.h"
#include "objects/nobject.h"
#include "runtime/dates/date_pair.h"
#include "runtime/thread_error.h"
#include "workfile/active_page.h"
#include "workfile/structure/page_structure.h"
#include "workfile/structure/structure_bounds.h"

namespace tamrix {
namespace {

// The state byte of a series that identifies the page's observations.
constexpr uint8_t kIdentifierState = 135;

}  // namespace

// A null structure gives an object with no page and no observations, and the destructor then
// leaves the series alone.
WFIrregular::WFIrregular(WFStructure* structure)
    : page_(structure != nullptr ? structure->page() : nullptr),
      structure_(structure),
      obsCount_(structure != nullptr ? structure->obsCount() : 0) {}

WFIrregular::~WFIrregular() {
  if (page_ == nullptr) return;
  // The page deletes what it lists; only the series made for the structure go.
  for (int32_t slot = 0; slot < idCount_; ++slot) {
    auto* series = dynamic_cast<nobject*>(idSeries_[static_cast<size_t>(slot)]);
    // Series without kOwnedSeries are merely referenced and stay on the page. The cast reads the
    // object behind the raw pointer, so a bound series must still exist when this runs.
    if (series == nullptr || (idFlags_[static_cast<size_t>(slot)] & idflag::kOwnedSeries) == 0) continue;
    const ThreadErrorScope keep;
    (void)page_->changeObjectName(*series, nullptr, true, nullptr);
  }
}

// Clears all eight slots, not just the first count, so nothing from a longer earlier list
// survives. With count 0 the only date slot accepted is -1.
bool WFIrregular::setStoredIdentifiers(int32_t count, int32_t dateSlot) {
  if (count < 0 || count > kMaxIdentifiers || dateSlot < -1 || dateSlot >= count) return false;
  idCount_ = count;
  dateIdSlot_ = dateSlot;
  idNames_.fill(vstring());
  idSeries_.fill(nullptr);
  idLevels_.fill(0);
  idFlags_.fill(0);
  return true;
}

// Writes name and flags but no series pointer, so bindNames has to follow. A slot outside the
// current count is ignored.
void WFIrregular::setStoredSlot(int32_t slot, const vstring& name, int32_t flags) {
  if (slot < 0 || slot >= idCount_) return;
  idNames_[static_cast<size_t>(slot)] = name;
  idFlags_[static_cast<size_t>(slot)] = flags;
}

void WFIrregular::bindNames(const workfile& page) {
  for (int32_t slot = 0; slot < idCount_; ++slot) {
    idSeries_[static_cast<size_t>(slot)] = page.findObject(idNames_[static_cast<size_t>(slot)], 0, false);
  }
}

bool WFIrregular::setIdentifiers(std::span<nobject* const> list, int32_t dateSlot) {
  const auto count = static_cast<int32_t>(list.size());
  if (count > kMaxIdentifiers || dateSlot < -1 || dateSlot >= count) return false;
  // All checks come before the first write, which is what keeps the old identifiers intact on
  // failure.
  if (std::find(list.begin(), list.end(), nullptr) != list.end()) return false;
  if (!setStoredIdentifiers(count, dateSlot)) return false;
  const std::span<const int32_t> levels =
      panelIndex_ != nullptr ? panelIndex_->levels() : std::span<const int32_t>();
  for (int32_t i = 0; i < count; ++i) {
    // The list runs from the outermost in and the slots the other way: of three members, member 0
    // goes to slot 2 and member 2 to slot 0. dateSlot is a slot number, so 0 means the last member
    // of the list.
    const auto slot = static_cast<size_t>(count - 1 - i);
    nobject* member = list[static_cast<size_t>(i)];
    idSeries_[slot] = member;
    idNames_[slot] = vstring(member->name());
    idFlags_[slot] = static_cast<int32_t>(slot) == dateSlot ? idflag::kDateIdentifier : 0;
    idLevels_[slot] = slot < levels.size() ? levels[slot] : 0;
    member->setStateByte(kIdentifierState);
  }
  return true;
}

bool WFIrregular::buildPanelIndex() {
  if (threadErrorPending()) return false;
  // The old index goes first, so no failure below can leave one that describes other identifiers.
  panelIndex_.reset();
  // Stays 1 when the outermost identifier is the date, since the check below is made only for
  // other identifiers.
  sortedByOuterId_ = 1;
  if (structure_ != nullptr) obsCount_ = structure_->obsCount();
  const int32_t n = obsCount_;
  auto index = std::make_unique<ObsIndexMap>(n);
  MultiKeySort sort;
  std::vector<int32_t> positions;
  for (int32_t slot = 0; slot < idCount_ && !threadErrorPending(); ++slot) {
    const auto* ids = dynamic_cast<const series*>(idSeries_[static_cast<size_t>(slot)]);
    if (ids == nullptr) return false;
    // The sort is emptied for each slot, so every identifier gets level codes of its own,
    // independent of the others.
    sort.reset(n, false);
    if (slot == dateIdSlot_) {
      // Dates sort by their calendar position, so that dates of one period
      // fall into one cell.
      positions.assign(static_cast<size_t>(n), 0);
      for (int32_t i = 0; i < n; ++i) {
        const DatePair date = dateToDayAndMillis(ids->identifierNumber(i));
        positions[static_cast<size_t>(i)] =
            date.isNA() ? kNoPosition : structure_->calendar().dateToIndex(date, false);
      }
      sort.addIntKey(positions.data(), false, 0);
    } else {
      if (const auto* alpha = dynamic_cast<const seriesAlpha*>(ids)) {
        sort.addAlphaKey(*alpha, false, 0);
      } else {
        sort.addVector(*ids, false, 0);
      }
      if (slot == idCount_ - 1) {
        // Passing ties allows repeated values, while the null missingPlace makes any NA give 0.
        // The result must be exactly kAscending, so a column of one repeated value, which gives 3,
        // does not count as sorted.
        int32_t ties = 0;
        sortedByOuterId_ =
            checkIdentifierOrder(*ids, {}, &ties, nullptr, nullptr) == runorder::kAscending ? 1 : 0;
      }
    }
    if (threadErrorPending()) break;
    if (!index->addDimensionFromSortRuns(sort, false)) break;
  }
  if (threadErrorPending()) {
    idLevels_.fill(0);
    return false;
  }
  index->dropZeroLevels();
  panelIndex_ = std::move(index);
  const std::span<const int32_t> levels = panelIndex_->levels();
  for (size_t s = 0; s < idLevels_.size(); ++s) idLevels_[s] = s < levels.size() ? levels[s] : 0;
  // Has to come after panelIndex_ is set, because both the section length and the section ends are
  // read from it.
  setSectionLength(1, true);
  return true;
}

// Slot -1 gives null, so callers can pass dateIdSlot() without testing it first.
const IdentifierValues* WFIrregular::valuesOf(int32_t slot) const {
  if (slot < 0 || slot >= idCount_) return nullptr;
  return dynamic_cast<const IdentifierValues*>(idSeries_[static_cast<size_t>(slot)]);
}

// Takes ownership. A null index keeps the observation count, and every observation then falls into
// cross-section 0.
void WFIrregular::setPanelIndex(std::unique_ptr<ObsIndexMap> index) {
  panelIndex_ = std::move(index);
  if (panelIndex_ != nullptr) {
    obsCount_ = panelIndex_->size();
    const std::span<const int32_t> levels = panelIndex_->levels();
    for (size_t s = 0; s < levels.size() && s < idLevels_.size(); ++s) idLevels_[s] = levels[s];
  }
  setSectionLength(1, true);
}

// With four periods in slot 0, n = 1 gives length 4, and code 9 is cross-section 9 / 4 = 2, period
// 9 % 4 = 1. The minimum of 1 keeps those divisions valid without an index.
void WFIrregular::setSectionLength(int32_t n, bool rebuild) {
  const int64_t length = panelIndex_ != nullptr ? panelIndex_->cellsOfFirst(n) : 1;
  sectionLength_ = static_cast<int32_t>(std::max<int64_t>(length, 1));
  if (!rebuild) return;
  sectionEnds_.clear();
  // An end is recorded wherever neighbours differ, so the observations of a cross-section must be
  // adjacent. Sections 0, 0, 0, 1, 1 give ends 2 and 4; an order 0, 1, 0 would count as three
  // sections.
  for (int32_t i = 0; i + 1 < obsCount_; ++i) {
    if (crossSectionOf(i) != crossSectionOf(i + 1)) sectionEnds_.push_back(i);
  }
  if (obsCount_ > 0) sectionEnds_.push_back(obsCount_ - 1);
  sectionCount_ = static_cast<int32_t>(sectionEnds_.size());
}

int32_t WFIrregular::checkRegularSections() {
  // Cleared first, so that each early return leaves the structure marked as not regular.
  regularSections_ = 0;
  const IdentifierValues* dates = valuesOf(dateIdSlot_);
  if (dates == nullptr || sectionCount_ <= 1 || structure_ == nullptr) return 0;
  const FrequencyCalendar& calendar = structure_->calendar();
  int32_t first = 0;
  for (const int32_t last : sectionEnds_) {
    const int32_t a = calendar.dateToIndex(dateToDayAndMillis(dates->identifierNumber(first)), false);
    const int32_t b = calendar.dateToIndex(dateToDayAndMillis(dates->identifierNumber(last)), false);
    // Only the two end dates are read: four observations at positions 5 .. 8 pass since 8 - 5 = 3
    // - 0. The test therefore presumes that dates ascend without repeats inside each section.
    if (int64_t{b} - a != int64_t{last} - first) return 0;
    first = last + 1;
  }
  regularSections_ = 1;
  return 1;
}

// The first end not below obs belongs to its section: with ends 2 and 4, observation 3 gives 1. An
// observation past the last end gives the number of sections.
int32_t WFIrregular::sectionOfObservation(int32_t obs) const {
  const auto at = std::lower_bound(sectionEnds_.begin(), sectionEnds_.end(), obs);
  return static_cast<int32_t>(at - sectionEnds_.begin());
}

int32_t WFIrregular::positionInSection(int32_t obs) const {
  const int32_t k = sectionOfObservation(obs);
  if (k == 0 || k > static_cast<int32_t>(sectionEnds_.size())) return obs;
  // One past the previous end is the section's first observation: with ends 2 and 4, observation 3
  // is at 3 - (2 + 1) = 0.
  return obs - (sectionEnds_[static_cast<size_t>(k - 1)] + 1);
}

void WFIrregular::idListText(vstring& cross, vstring& date) const {
  cross.clear();
  date.clear();
  if (dateIdSlot_ >= 0) date = idNames_[static_cast<size_t>(dateIdSlot_)];
  for (int32_t slot = idCount_ - 1; slot >= 0; --slot) {
    if (slot == dateIdSlot_) continue;
    if (!cross.isEmpty()) cross.appendChar(' ');
    cross.append(idNames_[static_cast<size_t>(slot)]);
  }
}

// The return value separates a real cell 0, 0 from an observation without a cell, which
// crossSectionOf and periodOf both report as 0.
bool WFIrregular::cellOf(int32_t obs, int32_t& crossSection, int32_t& period) const {
  crossSection = period = 0;
  if (panelIndex_ == nullptr || obs < 0 || obs >= panelIndex_->size()) return false;
  crossSection = crossSectionOf(obs);
  period = periodOf(obs);
  return true;
}

int32_t WFIrregular::crossSectionOf(int32_t obs) const {
  if (panelIndex_ == nullptr || obs < 0 || obs >= panelIndex_->size()) return 0;
  return panelIndex_->code(obs) / sectionLength_;
}

int32_t WFIrregular::periodOf(int32_t obs) const {
  if (panelIndex_ == nullptr || obs < 0 || obs >= panelIndex_->size()) return 0;
  return panelIndex_->code(obs) % sectionLength_;
}

}  // namespace tamrix
