#pragma once
// A page's date structure as the floors below the workfile see it: its
// calendar and dates, its cross-sections, the dates and labels of its
// observations, and its lag rule. The workfile's page structure
// (WFStructure) is the one class that implements it; samples, lists and
// series hold structures through this interface.
//
// A sample outside any page keeps a structure of its own: the workfile
// installs at start-up the maker of such a structure (a regular one over
// the sample's range).

#include <cstdint>

#include "matrix/views/lag_context.h"

namespace tamrix {

struct ChangeStamp;
class FrequencyCalendar;
class IPanelStructure;
class vsample;
class vstring;
struct DatePair;

class DateStructure : public ILagContext {
 public:
  ~DateStructure() override = default;

  virtual const FrequencyCalendar& calendar() const = 0;
  virtual DatePair firstDate() const = 0;
  virtual DatePair latestStart() const = 0;
  virtual DatePair earliestEnd() const = 0;
  virtual DatePair lastDate() const = 0;
  virtual int32_t obsCount() const = 0;
  virtual bool isIndexed() const = 0;
  virtual bool isDatedById() const = 0;
  virtual const ChangeStamp& stamp() const = 0;

  // The range of cross-section k into first and last: 1 for an existing
  // cross-section or k = -1 (the whole page), else 0 with the whole page.
  virtual int32_t crossSectionRange(int32_t k, int32_t& first, int32_t& last) const = 0;
  // Whether obs + offset is an observation of obs's cross-section.
  virtual bool sameCrossSection(int32_t obs, int32_t offset) const = 0;
  virtual int32_t crossSectionOf(int32_t obs) const = 0;
  // The number of cross-sections: 1 unless indexed.
  virtual int32_t crossSectionCount() const = 0;
  // The date of an observation: the start of its period, or its end.
  virtual DatePair obsDate(int32_t obs, bool endOfPeriod) const = 0;
  // Labels, each a temporary: of an observation (identifier values from
  // the outermost in, without the innermost with skipInner), of identifier
  // slot at an observation, and the observation's date in the calendar's
  // display form.
  virtual vstring& obsLabel(int32_t obs, bool skipInner) const = 0;
  virtual vstring& idValueLabel(int32_t slot, int32_t obs) const = 0;
  virtual vstring& obsDateText(int32_t obs) const = 0;

  // The identifier part as panel code reads it; null when there is none.
  virtual const IPanelStructure* panel() const = 0;
  // Whether an identifier part exists and every cross-section's dates are
  // consecutive periods of the calendar.
  virtual bool hasRegularSections() const = 0;

  // A copy of this structure (calendar, dates, count, undated flag; no
  // identifiers), owned by the caller.
  virtual DateStructure* copy() const = 0;

 protected:
  DateStructure() = default;
  DateStructure(const DateStructure&) = default;
  DateStructure& operator=(const DateStructure&) = default;
};

// Makes the structure of a range outside any page (regular, no identifiers),
// owned by the caller.
using RangeStructureMaker = DateStructure* (*)(const vsample& range, int32_t obsCount);
// Installs the maker and answers the one it replaces.
RangeStructureMaker installRangeStructureMaker(RangeStructureMaker maker);
// The structure of a range outside any page. Without an installed maker,
// internal error 500 and null.
DateStructure* makeRangeStructure(const vsample& range, int32_t obsCount);

}  // namespace tamrix
