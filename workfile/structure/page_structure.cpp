/*
 * Tells which date, cross-section and label belong to an observation of a page, from the calendar
 * alone or from bound identifiers. The identifier path opens in steps: ensureIrregular creates the
 * part, its slots and index are filled, setIndexed switches the methods over to it, and
 * computeBounds takes the page's bounds from the identifier dates. obsDate extends from those
 * bounds outside the page, so they must be current. Methods that change the calendar, bounds or
 * mode renew stamp_.
 */
#include "workfile/structure/page_structure.h"

#include <algorithm>
#include <string>

#include "objects/identifier_values.h"
#include "objects/sample_range.h"
#include "runtime/dates/date_arithmetic.h"
#include "runtime/dates/date_text.h"
#include "runtime/missing_value.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"
#include "runtime/thread_state.h"
#include "workfile/active_page.h"
#include "workfile/structure/page_identifiers.h"

namespace tamrix {
namespace {

// Caps on what widestLabel looks at: this many cross-sections, or this many observations at either
// end of a page with one identifier.
constexpr int32_t kWidestLabelSections = 20;
constexpr int32_t kWidestLabelEnds = 10;

void keepLonger(vstring& best, const vstring& candidate) {
  // Strictly longer, so the first of several equally long labels is kept.
  if (candidate.length() > best.length()) best = candidate;
}

}  // namespace

// Reads the range through page, so page must not be null here; a structure without a page uses the
// constructor below.
WFStructure::WFStructure(workfile* page) : WFStructure(page, page->range(), page->range().obsCount()) {}

WFStructure::WFStructure(workfile* page, const vsample& range, int32_t obsCount)
    : page_(page), calendar_(range.calendar()), obsCount_(std::max(obsCount, 0)) {
  computeRegularDates();
  stamp_.stampNow();
}

// irregular_ is not copied: the copy has no identifier part, yet keeps the dates that may have
// been computed from one. It gets a stamp of its own.
WFStructure::WFStructure(const WFStructure& other)
    : object(),
      DateStructure(),
      page_(other.page_),
      calendar_(other.calendar_),
      firstDate_(other.firstDate_),
      latestStart_(other.latestStart_),
      earliestEnd_(other.earliestEnd_),
      lastDate_(other.lastDate_),
      obsCount_(other.obsCount_),
      undated_(other.undated_) {
  stamp_.stampNow();
}

// Defined here, where WFIrregular is a complete type, which destroying irregular_ requires.
WFStructure::~WFStructure() = default;

void WFStructure::computeRegularDates() {
  firstDate_ = obsDate(0, false);
  // The last date is the end of the last observation's period, not its start. With a regular
  // calendar all sections share the same span, so the inner bounds equal the outer ones.
  lastDate_ = calendar_.periodBoundary(obsDate(obsCount_ - 1, false), false, true);
  latestStart_ = firstDate_;
  earliestEnd_ = lastDate_;
}

// Reads the first and last date of every cross-section. With sections 2000 .. 2008 and 2003 ..
// 2005, firstDate_ is 2000, latestStart_ 2003, earliestEnd_ 2005 and lastDate_ 2008. This relies
// on each section being contiguous with its dates ascending.
void WFStructure::computeBounds() {
  const IdentifierValues* dates =
      indexed_ != 0 && irregular_ != nullptr ? irregular_->valuesOf(irregular_->dateIdSlot()) : nullptr;
  if (dates == nullptr || obsCount_ < 1) {
    // Without date values or observations the bounds become the undated numbers 1 and obsCount_.
    firstDate_ = latestStart_ = dateOfCalendarParts(kUndatedCode, 1, 0, 0);
    lastDate_ = earliestEnd_ = dateOfCalendarParts(kUndatedCode, obsCount_, 0, 0);
    stamp_.stampNow();
    return;
  }
  // Dates compare as date numbers; NA never wins a comparison.
  double earliestStart = dates->identifierNumber(0);
  double latestStart = earliestStart;
  // The loop reads an end date only where a following section starts, so the last section's end
  // has to be seeded here.
  double earliestEnd = dates->identifierNumber(obsCount_ - 1);
  double latestEnd = earliestEnd;
  auto update = [](double& low, double& high, double v) {
    if (isNA(v)) return;
    // An NA seed is replaced by the first real date, so one missing start or end does not spoil
    // the bounds.
    if (isNA(low) || v < low) low = v;
    if (isNA(high) || v > high) high = v;
  };
  for (int32_t i = 1; i < obsCount_; ++i) {
    // Only the first observation of a section passes; the one before it then ends the previous
    // section.
    if (sameCrossSection(i, -1)) continue;
    update(earliestStart, latestStart, dates->identifierNumber(i));
    update(earliestEnd, latestEnd, dates->identifierNumber(i - 1));
  }
  firstDate_ = calendar_.periodBoundary(dateToDayAndMillis(earliestStart), false, false);
  lastDate_ = calendar_.periodBoundary(dateToDayAndMillis(latestEnd), false, true);
  latestStart_ = calendar_.periodBoundary(dateToDayAndMillis(latestStart), false, false);
  earliestEnd_ = calendar_.periodBoundary(dateToDayAndMillis(earliestEnd), false, true);
  stamp_.stampNow();
}

object* WFStructure::dateIdSeries() const {
  if (indexed_ == 0 || irregular_ == nullptr || irregular_->dateIdSlot() < 0) return nullptr;
  return irregular_->idSeries(irregular_->dateIdSlot());
}

void WFStructure::refreshFromPage() {
  // A structure without a page keeps its calendar and count, and only the dates are computed
  // again.
  if (page_ != nullptr) {
    calendar_ = page_->range().calendar();
    obsCount_ = page_->range().obsCount();
  }
  computeRegularDates();
  stamp_.stampNow();
}

void WFStructure::setUndated(bool undated) {
  undated_ = undated ? 1 : 0;
  stamp_.stampNow();
}

// Creates the part on first use and later returns the same one. It stays unused by the indexed
// paths until setIndexed(true).
WFIrregular& WFStructure::ensureIrregular() {
  if (irregular_ == nullptr) irregular_ = std::make_unique<WFIrregular>(this);
  return *irregular_;
}

void WFStructure::setIndexed(bool indexed) {
  // Indexing needs an existing identifier part, so a request without one leaves the structure
  // unindexed.
  indexed_ = indexed && irregular_ != nullptr ? 1 : 0;
  // The date slot is looked up now and not followed later, so setIndexed must be called again
  // after the slots change.
  datedById_ = indexed_ != 0 && irregular_->dateIdSlot() >= 0 ? 1 : 0;
  stamp_.stampNow();
}

vstring& WFStructure::dateText(DatePair date) const { return formatDateInCalendar(date, calendar_); }

vstring& WFStructure::description() const {
  // Copied into a local string before dateText is called again, since that call returns a
  // reference to a string not owned here.
  vstring text = dateText(firstDate_);
  text.appendChar(' ');
  text.append(dateText(lastDate_));
  if (indexed_ != 0 && irregular_ != nullptr) {
    const WFIrregular& ids = *irregular_;
    if (datedById_ != 0) {
      text.appendChars(ids.sectionCount() > 1 ? (" x " + std::to_string(ids.sectionCount())).c_str()
                                              : " (irregular)");
    } else if (ids.idCount() == 1) {
      text.appendChars(" (indexed)");
    }
    // datedById_ is 0 or 1, so this asks for at least two identifiers besides the date. Levels 5,
    // 4 and a dated 20 with 18 sections add " x 18   Dim(5,4,20)"; a plain panel of one identifier
    // and a date adds only the section count.
    if (ids.idCount() - datedById_ > 1) {
      std::string dims = "   Dim(";
      for (int32_t slot = ids.idCount() - 1; slot >= 0; --slot) {
        dims += std::to_string(ids.idLevel(slot));
        if (slot > 0) dims += ",";
      }
      dims += ")";
      text.appendChars(dims.c_str());
    }
  }
  return nextTempString().assign(text);
}

int32_t WFStructure::crossSectionCount() const {
  // An unindexed page counts as one cross-section covering everything, so callers can loop over
  // sections without a special case.
  if (indexed_ == 0 || irregular_ == nullptr || irregular_->sectionEnds().empty()) return 1;
  return irregular_->sectionCount();
}

// k = -1 asks for the whole page. With ends 2 and 4, k = 1 gives 3 .. 4. An unknown k returns 0
// and leaves the whole page in first and last, so the result has to be tested.
int32_t WFStructure::crossSectionRange(int32_t k, int32_t& first, int32_t& last) const {
  first = 0;
  last = obsCount_ - 1;
  if (k == -1) return 1;
  if (k < 0 || k >= crossSectionCount()) return 0;
  if (indexed_ != 0 && irregular_ != nullptr && !irregular_->sectionEnds().empty()) {
    const std::vector<int32_t>& ends = irregular_->sectionEnds();
    first = k == 0 ? 0 : ends[static_cast<size_t>(k - 1)] + 1;
    last = ends[static_cast<size_t>(k)];
  }
  return 1;
}

int32_t WFStructure::crossSectionOf(int32_t obs) const {
  if (indexed_ == 0 || irregular_ == nullptr) return 0;
  return irregular_->crossSectionOf(obs);
}

bool WFStructure::sameCrossSection(int32_t obs, int32_t offset) const {
  // Added in 64 bits, so a large offset cannot wrap back into the page.
  const int64_t other = int64_t{obs} + offset;
  if (obs < 0 || obs >= obsCount_ || other < 0 || other >= obsCount_) return false;
  return crossSectionOf(obs) == crossSectionOf(static_cast<int32_t>(other));
}

int32_t WFStructure::positionInSection(int32_t obs) const {
  if (indexed_ == 0 || irregular_ == nullptr || irregular_->sectionEnds().empty()) return obs;
  return irregular_->positionInSection(obs);
}

DatePair WFStructure::idDate(int32_t obs) const {
  if (irregular_ == nullptr || obs < 0 || obs >= obsCount_) return kNADate;
  const IdentifierValues* dates = irregular_->valuesOf(irregular_->dateIdSlot());
  return dates == nullptr ? kNADate : dateToDayAndMillis(dates->identifierNumber(obs));
}

// Without a date identifier the calendar answers for any obs. With one, dates exist only inside
// the page, and places outside it are reached by counting base units from the page's bounds.
DatePair WFStructure::obsDate(int32_t obs, bool endOfPeriod) const {
  if (datedById_ == 0 || irregular_ == nullptr) return calendar_.indexToDate(obs, endOfPeriod);
  DatePair date;
  if (obs < 0) {
    date = firstDate_;
    (void)addUnitsToDate(date, calendar_.baseUnit(), obs);
    return date;
  }
  if (obs >= obsCount_) {
    date = lastDate_;
    (void)addUnitsToDate(date, calendar_.baseUnit(), obs - obsCount_ + 1);
    return date;
  }
  return calendar_.periodBoundary(idDate(obs), false, endOfPeriod);
}

bool WFStructure::isNumberedUndated() const {
  return undated_ != 0 && calendar_.frequencyCode() == kUndatedCode && dateText(firstDate_).equalsChars("1");
}

// Holds for a lone date identifier whose end dates span exactly as many periods as there are
// observations: positions 40 and 49 with 10 observations pass. The dates between are not read.
bool WFStructure::isRegularDateSpan() const {
  if (indexed_ == 0 || irregular_ == nullptr || irregular_->idCount() != 1 || irregular_->dateIdSlot() != 0) {
    return false;
  }
  if (irregular_->valuesOf(0) == nullptr || threadErrorPending() || obsCount_ < 1) return false;
  const int64_t first = calendar_.dateToIndex(idDate(0), false);
  const int64_t last = calendar_.dateToIndex(idDate(obsCount_ - 1), false);
  return last - first + 1 == obsCount_;
}

vstring& WFStructure::idValueLabel(int32_t slot, int32_t obs) const {
  if (irregular_ == nullptr || slot < 0 || slot >= irregular_->idCount()) return nextTempString().clear();
  // The date goes through the page calendar, so it reads like the dates of a regular page and not
  // like the raw identifier value.
  if ((irregular_->idFlags(slot) & idflag::kDateIdentifier) != 0) return dateText(obsStartDate(obs));
  const IdentifierValues* values = irregular_->valuesOf(slot);
  if (values == nullptr) return nextTempString().clear();
  // Number formats pad on the left; a label shows the value alone.
  vstring& label = values->identifierLabel(obs);
  const std::string_view text = label.view();
  const size_t first = text.find_first_not_of(' ');
  const size_t last = text.find_last_not_of(' ');
  // A blank or empty label has no first non-blank, so it fails this test and becomes an empty
  // string below.
  if (first == 0 && last + 1 == text.size()) return label;
  return nextTempString().assignChars(
      first == std::string_view::npos ? "" : std::string(text.substr(first, last - first + 1)).c_str());
}

vstring& WFStructure::obsLabel(int32_t obs, bool skipInner) const {
  if (indexed_ == 0 || irregular_ == nullptr) return dateText(obsDate(obs, false));
  vstring label;
  // Runs from the outermost slot in, giving for example "A - 3 - 2001"; skipInner stops at slot 1
  // and gives "A - 3".
  for (int32_t slot = irregular_->idCount() - 1; slot >= (skipInner ? 1 : 0); --slot) {
    if (!label.isEmpty()) label.appendChars(" - ");
    label.append(idValueLabel(slot, obs));
  }
  return nextTempString().assign(label);
}

vstring& WFStructure::crossSectionLabel(int32_t k) const {
  if (indexed_ == 0 || irregular_ == nullptr || crossSectionCount() < 2) return nextTempString().clear();
  int32_t first = 0, last = 0;
  if (crossSectionRange(k, first, last) == 0) return nextTempString().clear();
  // The outer identifiers are the same throughout a section, so its first observation can stand
  // for all of it.
  return obsLabel(first, true);
}

// Samples instead of reading every label, which keeps the cost bounded on large pages; a longer
// label in an unsampled place is not seen.
void WFStructure::widestLabel(vstring& out) const {
  out.clear();
  if (indexed_ == 0 || irregular_ == nullptr) {
    out = obsLabel(0, false);
    keepLonger(out, obsLabel(obsCount_ - 1, false));
    return;
  }
  if (irregular_->idCount() > 1) {
    const int32_t sections = std::min(crossSectionCount(), kWidestLabelSections);
    for (int32_t k = 0; k < sections; ++k) {
      int32_t first = 0, last = 0;
      (void)crossSectionRange(k, first, last);
      vstring head = crossSectionLabel(k);
      if (!head.isEmpty()) head.appendChars(" - ");
      // The section part is the same for both ends, so it is built once and only the innermost
      // value varies.
      for (const int32_t obs : {first, last}) keepLonger(out, head.concat(idValueLabel(0, obs)));
    }
    return;
  }
  // Limited to the number of observations, so the index counted back from the end never falls
  // below 0.
  const int32_t ends = std::min(kWidestLabelEnds, obsCount_);
  for (int32_t i = 0; i < ends; ++i) {
    keepLonger(out, idValueLabel(0, i));
    keepLonger(out, idValueLabel(0, obsCount_ - 1 - i));
  }
}

void WFStructure::idSeriesNames(vstring& cross, vstring& date) const {
  cross.clear();
  date.clear();
  if (indexed_ != 0 && irregular_ != nullptr) irregular_->idListText(cross, date);
}

vstring& WFStructure::identifierName(int32_t i) const {
  vstring& out = nextTempString().clear();
  if (irregular_ == nullptr || i < 0 || i >= kMaxIdentifiers || i >= irregular_->idCount()) return out;
  out = irregular_->idName(i);
  return out;
}

object* WFStructure::crossSectionIdSeries() const {
  if (irregular_ == nullptr) return nullptr;
  // Skips the date when it is innermost and takes the next slot out. A page with only a date
  // identifier therefore gives null.
  const int32_t slot = irregular_->dateIdSlot() == 0 ? 1 : 0;
  if (slot >= irregular_->idCount()) return nullptr;
  return irregular_->idSeries(slot);
}

vstring& WFStructure::obsDateText(int32_t obs) const { return dateText(obsDate(obs, false)); }

// Returned even while the structure is not indexed. The pointer belongs to this structure and is
// null until ensureIrregular has run.
const IPanelStructure* WFStructure::panel() const { return irregular_.get(); }

bool WFStructure::hasRegularSections() const {
  return irregular_ != nullptr && irregular_->regularSections();
}

// The caller owns the result. Having no page, it keeps this range's calendar and count through
// refreshFromPage.
DateStructure* makeDetachedStructure(const vsample& range, int32_t obsCount) {
  return new WFStructure(nullptr, range, obsCount);
}

}  // namespace tamrix
