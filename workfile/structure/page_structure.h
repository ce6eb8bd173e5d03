#pragma once
// How a page's observations are organised: regular dated (observation i is
// the i-th period of the calendar), undated (numbered 1 .. n), or indexed by
// identifier series (irregular dates, undated or dated panels; the
// identifier part is page_identifiers.h). Every page owns one. It is the
// page's lag rule too: a lag stays inside its cross-section.
//
// Stored as record 61. Its identifiers go into one of two blocks: a legacy
// block older readers understand, used when the calendar is a legacy one and
// the identifiers are in ascending order of the outermost one, and a second
// block otherwise (the first and last dates then written as observation
// numbers of an integer calendar for older readers).

#include <cstdint>
#include <memory>
#include <span>

#include "objects/change_stamp.h"
#include "objects/date_structure.h"
#include "runtime/dates/date_pair.h"
#include "runtime/dates/frequency_calendar.h"
#include "runtime/object.h"

namespace tamrix {

class workfile;
using workfile = workfile;
class WFIrregular;
class diskBuffer;
class vsample;
class vstring;
class nobject;
class StructureSnapshot;

// The structure of a page: dated, undated or indexed by identifiers.
class WFStructure : public object, public DateStructure {
 public:
  // The structure of the page's range; regular, no identifiers.
  explicit WFStructure(workfile* page);
  // The same from a given range and observation count.
  WFStructure(workfile* page, const vsample& range, int32_t obsCount);
  // Copies calendar, dates, count and the undated flag; no identifiers.
  WFStructure(const WFStructure& other);
  WFStructure& operator=(const WFStructure&) = delete;
  // Reads record 61 of the page being loaded (the active page), whose range
  // gives the calendar.
  explicit WFStructure(diskBuffer& record);
  ~WFStructure() override;

  // Writes record 61.
  void write(workIOFile& file, ObjRef& ref) override;

  // The four dates from the date identifier: the first and last dates of
  // every cross-section give the earliest start (firstDate), the latest
  // start, the earliest end and the latest end (lastDate), each taken to its
  // period's start or end. Without a bound date identifier the dates of
  // integer values 1 and obsCount.
  void computeBounds();
  // Makes the page a balanced dated panel of n cross-sections: series
  // DATEID (the calendar dates of observations 0 .. m - 1 in each
  // cross-section, m = obsCount / n) and CROSSID (1 .. n), then structured by
  // them. n below 1, or a count n does not divide, is error 500 and leaves
  // the page unchanged; so does any failure on the way.
  bool createDateAndCrossIds(int32_t n);
  // Takes the identifier series off the page (their marks cleared, series
  // the structure made deleted) and makes the page integer-dated; with
  // deletePart the identifier part goes too. A page neither indexed nor
  // structured by a calendar is left as it is.
  void removeIdentifiers(bool deletePart, bool notify);
  // The page's range from a calendar: dated at the earliest date of the
  // bound date identifier, integer-dated without one or when the calendar
  // is unset. When no frequency fits the dates, the date identifier is
  // replaced by a new series of integer dates (the old one stays in the
  // page, unmarked).
  void setDateCalendar(const FrequencyCalendar& calendar);
  // Binds identifier series (outermost first, a date identifier last when
  // dated) to a new identifier part over the page's count, takes the
  // calendar and builds the panel index, sections and bounds. False with an
  // error pending.
  bool bindIdentifierSeries(std::span<nobject* const> list, bool dated, const FrequencyCalendar& calendar);
  // Drops the identifiers of a page whose dates are regular, keeping its
  // dated range: the page becomes a regular page.
  bool dropIdentifiersKeepingRange();
  // After a page was read: an indexed structure's identifiers, bound by
  // name, are marked and the panel index built; files up to version 800475
  // get their bounds and section flag recomputed. A missing identifier or an
  // index that cannot be built loads the page without identifiers (every
  // object kept) and shows the error once; false then.
  bool finishLoading(int32_t version);
  // The series bound as date identifier of an indexed structure; else null.
  object* dateIdSeries() const;
  // Takes the page range's calendar and count again and recomputes the
  // dates; identifiers stay.
  void refreshFromPage();
  // The two dates, then what indexes the page; a temporary.
  vstring& description() const;

  workfile* page() const { return page_; }
  const FrequencyCalendar& calendar() const override { return calendar_; }
  DatePair firstDate() const override { return firstDate_; }
  DatePair latestStart() const override { return latestStart_; }
  DatePair earliestEnd() const override { return earliestEnd_; }
  DatePair lastDate() const override { return lastDate_; }
  int32_t obsCount() const override { return obsCount_; }
  bool isIndexed() const override { return indexed_ != 0; }
  bool isDatedById() const override { return datedById_ != 0; }
  bool isUndated() const { return undated_ != 0; }
  void setUndated(bool undated);
  WFIrregular* irregular() const { return irregular_.get(); }
  // Creates the identifier part when there is none.
  WFIrregular& ensureIrregular();
  // Marks the page indexed (or not) by its identifier part.
  void setIndexed(bool indexed);
  const ChangeStamp& stamp() const override { return stamp_; }

  // Queries of samples, compiled expressions and panel code.
  // The range of cross-section k into first and last: 1 for an existing
  // cross-section or k = -1 (the whole page), else 0 with the whole page.
  int32_t crossSectionRange(int32_t k, int32_t& first, int32_t& last) const override;
  // Whether obs + offset is an observation of obs's cross-section.
  bool sameCrossSection(int32_t obs, int32_t offset) const override;
  int32_t crossSectionOf(int32_t obs) const override;
  // The number of cross-sections: 1 unless indexed.
  int32_t crossSectionCount() const override;
  int32_t positionInSection(int32_t obs) const;
  // The date of an observation: the start of its period, or its end.
  DatePair obsDate(int32_t obs, bool endOfPeriod) const override;
  DatePair obsStartDate(int32_t obs) const { return obsDate(obs, false); }
  // The date identifier's value at obs as a date; NA without one.
  DatePair idDate(int32_t obs) const;
  // Whether the page is undated, numbered from 1.
  bool isNumberedUndated() const;
  // Whether the page is indexed by one date identifier alone whose dates
  // span exactly as many periods as there are observations.
  bool isRegularDateSpan() const;
  // Labels, each a temporary: of an observation (identifier values from
  // the outermost in, without the innermost with skipInner), of the
  // cross-section k, of identifier slot at an observation.
  vstring& obsLabel(int32_t obs, bool skipInner) const override;
  vstring& crossSectionLabel(int32_t k) const;
  vstring& idValueLabel(int32_t slot, int32_t obs) const override;
  // The longest of a set of labels, to size label columns.
  void widestLabel(vstring& out) const;
  // The identifier names of an indexed structure (empty otherwise).
  void idSeriesNames(vstring& cross, vstring& date) const;
  // A temporary copy of identifier slot i's name (0 the date identifier, 1
  // the cross-section identifier); empty without identifiers or past slot 7.
  vstring& identifierName(int32_t i) const;
  // The identifier series that tells the cross-sections apart: the first
  // identifier, or the second when the first is the date identifier; null
  // when the structure has too few identifiers (or that slot is unbound).
  object* crossSectionIdSeries() const;
  // The date of observation obs in the calendar's display form, a temporary.
  vstring& obsDateText(int32_t obs) const override;

  // DateStructure.
  const IPanelStructure* panel() const override;
  bool hasRegularSections() const override;
  DateStructure* copy() const override { return new WFStructure(*this); }
  int32_t isValidLag(int32_t obs, int32_t offset) const override {
    return sameCrossSection(obs, offset) ? 1 : 0;
  }

 private:
  friend class StructureSnapshot;
  void computeRegularDates();
  // A date as the page's calendar shows it.
  vstring& dateText(DatePair date) const;

  workfile* page_ = nullptr;
  FrequencyCalendar calendar_;
  DatePair firstDate_;
  DatePair latestStart_;
  DatePair earliestEnd_;
  DatePair lastDate_;
  int32_t obsCount_ = 0;
  int32_t indexed_ = 0;
  int32_t datedById_ = 0;
  int32_t undated_ = 0;
  std::unique_ptr<WFIrregular> irregular_;
  ChangeStamp stamp_;
};

// Registers the reading constructor of record 61 with the object factory.
void registerPageStructureRecord();
// The structure of a range outside any page, for samples that have none.
DateStructure* makeDetachedStructure(const vsample& range, int32_t obsCount);

}  // namespace tamrix
