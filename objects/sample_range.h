#pragma once
// The sample range: a date base with a frame of observations (the page, or a
// converted range) and a range inside it. A plain range includes every
// observation of its range; the sample object derives from it and answers the
// same operations with a flag per observation, which is why every range
// operation is virtual: callers often hold the range part of a sample object.
//
// Stored as record 85: the observation count, the 18-byte range record (the
// legacy frequency code, the periods per cycle, the date kind and the
// calendar parts of observation 0) and the 32-byte date descriptor (the
// calendar's anchor as a date number, its unit, units per observation, start
// offset and folding cycles).

#include <cstdint>

#include "objects/date_base.h"
#include "runtime/records/disk_buffer.h"

namespace tamrix {

class vstring;
class workIOFile;
struct ObjRef;

// A sample range: a range of observations inside a frame of observations.
class vsample : public basedate {
 public:
  // Undated with observation number 1 at position 0, and no observations.
  vsample();
  // Undated, n observations, all in the range.
  explicit vsample(int32_t n);
  vsample(const vsample&) = default;
  vsample& operator=(const vsample&) = default;
  // The span of `source` at another frequency: the calendar anchored at the
  // date of the source's first observation, with the source's window; the
  // frame ends before the observation holding the date after the source's end.
  vsample(int32_t frequency, const vsample& source);
  // From a start date to an end date at a frequency.
  vsample(int32_t frequency, DatePair start, DatePair end, const WeekdayTimeWindow* window);
  // From a start date to an end date in a calendar's periods.
  vsample(const FrequencyCalendar& calendar, DatePair start, DatePair end);
  // Reads record 85; an undated empty range with an error pending when the
  // record cannot be read.
  explicit vsample(diskBuffer& record);
  ~vsample() override = default;

  // Range operations, answered by sample objects their own way.
  virtual bool isIncluded(int32_t obs) const;
  virtual const uint8_t* includedFlagPointer(int32_t obs) const;
  // Whether obs + offset lies in the frame.
  virtual bool obsInRange(int32_t obs, int32_t offset) const;
  virtual bool isSampleObject() const;
  // The range of one cross-section of the active page (a negative
  // crossSection: a copy of this range); the caller owns it.
  virtual vsample* subSample(int32_t crossSection, bool whole) const;
  virtual vsample* sampleFrom(int32_t crossSection, bool allCrossSections) const;
  virtual vsample* sampleAt(int32_t crossSection) const;
  virtual bool firstLast(int32_t crossSection, int32_t& first, int32_t& last) const;
  // Writes record 85 (54 bytes) and fills the reference.
  virtual void write(workIOFile& file, ObjRef& ref);
  // A frame of n observations, all in the range; returns n - 1.
  virtual int32_t setCount(int32_t n);
  // The observation a bound text names: "@FIRST" or "@FIRSTALL" (0) and
  // "@LAST" or "@LASTALL" (the last) with an optional signed offset, or a
  // date. A keyword text is replaced by the label of the observation found.
  virtual int32_t parseBoundKeyword(vstring& text, bool endOfPeriod);

  int32_t first() const { return first_; }
  // The first observation, raised to -k when first + k would fall before the
  // page; the last, lowered to obsCount - k - 1 when last + k would fall
  // beyond it: the observations whose shift by k stays inside the page.
  int32_t firstIndexForShift(int32_t k) const { return first_ + k < 0 ? -k : first_; }
  int32_t lastIndexForShift(int32_t k) const { return last_ + k > obsCount_ - 1 ? obsCount_ - k - 1 : last_; }
  int32_t last() const { return last_; }
  int32_t obsCount() const { return obsCount_; }
  int32_t gapCount() const { return gapCount_; }
  int32_t includedCount() const { return includedCount_; }
  void setRange(int32_t first, int32_t last) {
    first_ = first;
    last_ = last;
    includedCount_ = last >= first ? last - first + 1 : 0;
  }

  // Copies frequency and calendar; only the frequency when the source has none.
  void copyDateBase(const basedate& source);
  // A copy that answers as this range does; the caller owns it.
  vsample* clone() const;
  // A sample object that includes all of its frame on a page without
  // cross-sections becomes a plain copy (the sample object is deleted);
  // anything else comes back as it is.
  static vsample* plainIfWhole(vsample* range);

  int32_t periodsPerYear() const;
  // The length of the seasonal cycle.
  int32_t cycleLength() const;
  // The date kind of stored ranges (the frequency class).
  int32_t dateKind() const { return frequencyClass(); }
  // The calendar parts of an observation's date: the observation number
  // (undated), year, month and day (class 2) or year and period (otherwise).
  // False, writing nothing, while an error is pending or without a date.
  bool obsToCalendar(int32_t obs, int32_t parts[3]) const;
  // The date of an observation by a date picture, a temporary; empty when it
  // cannot be written.
  vstring& obsDateText(int32_t obs, const char* picture, bool endOfPeriod) const;
  // The label of an observation in the calendar's display form, a temporary.
  vstring& obsLabel(int32_t obs) const;
  // A date text read with the calendar; false with error 39 when it is no date.
  bool parseDate(DatePair& out, const vstring& text) const;
  bool crossSectionHasIncluded(int32_t crossSection) const;

  // The stored blocks of this range, and a date base set from them.
  RangeRecord rangeRecord() const;
  DateDescriptorRecord descriptorRecord() const;
  void setFromRangeRecord(const RangeRecord& record);
  // False, with the date base left without frequency, when the block cannot
  // describe a calendar.
  bool setFromDescriptorRecord(const DateDescriptorRecord& record);

 protected:
  // Whether a sample object's page structure has cross-sections or dates of
  // its own, so that even a whole sample is not a plain range.
  virtual bool hasStructuredFrame() const { return false; }
  // A sample object's copy of itself; plain ranges never get here.
  virtual vsample* cloneSampleObject() const { return new vsample(*this); }

  int32_t first_ = 0;
  int32_t last_ = -1;
  int32_t obsCount_ = 0;
  int32_t gapCount_ = 0;
  int32_t includedCount_ = 0;
};

}  // namespace tamrix
