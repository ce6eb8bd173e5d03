/*
 * Turns dates into a frame of observations and back, and keeps a closed range first_..last_ inside
 * that frame. The constructors settle frequency_ and calendar_ before they call setCount, because
 * the count is an index read from that calendar. Range queries go through virtual methods, so the
 * shared code here also serves a sample object held as its range part. Writing splits the calendar
 * into a legacy range record and a date descriptor; reading applies them in that order, and the
 * descriptor replaces what the range record set.
 */
#include "objects/sample_range.h"

#include <algorithm>
#include <charconv>
#include <string>

#include "objects/date_structure.h"
#include "objects/object_list.h"
#include "objects/page.h"
#include "runtime/dates/civil_calendar.h"
#include "runtime/dates/date_arithmetic.h"
#include "runtime/dates/date_numbers.h"
#include "runtime/dates/date_text.h"
#include "runtime/error_codes.h"
#include "runtime/missing_value.h"
#include "runtime/records/work_io_file.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"
#include "runtime/thread_state.h"
#include "runtime/type_codes.h"

namespace tamrix {
namespace {

// The 4-byte count, the 18-byte range record and the 32-byte descriptor: 4 + 18 + 32 = 54.
constexpr int32_t kRecordBytes = 54;
constexpr int32_t kDescriptorFromVersion = 800600;

// Stored ranges whose calendar older readers cannot follow carry these parts.
constexpr int16_t kOtherCalendarCycle = 1;

// An undated date carries its observation number in the ms half, so the pair {-1, 1} puts number 1
// at position 0.
void setUndated(FrequencyCalendar& calendar) {
  calendar.setPlain(dateunit::kUndated, 1, DatePair{-1, 1}, 0, false);
}

// The signed decimal offset after a bound keyword; blanks around it are
// allowed, nothing else.
bool readOffset(std::string_view rest, int32_t& offset) {
  offset = 0;
  while (!rest.empty() && rest.front() == ' ') rest.remove_prefix(1);
  while (!rest.empty() && rest.back() == ' ') rest.remove_suffix(1);
  // A bare keyword such as "@LAST" leaves nothing here and means offset 0.
  if (rest.empty()) return true;
  bool negative = false;
  // from_chars takes no plus sign, and blanks may stand between sign and digits, so the sign is
  // consumed by hand: "- 3" gives -3.
  if (rest.front() == '+' || rest.front() == '-') {
    negative = rest.front() == '-';
    rest.remove_prefix(1);
    while (!rest.empty() && rest.front() == ' ') rest.remove_prefix(1);
  }
  int32_t value = 0;
  const auto [end, error] = std::from_chars(rest.data(), rest.data() + rest.size(), value);
  // Trailing characters as in "3X", a lone sign and a number too large for 32 bits all fail here,
  // with offset still 0.
  if (error != std::errc() || end != rest.data() + rest.size() || rest.empty()) return false;
  offset = negative ? -value : value;
  return true;
}

}  // namespace

vsample::vsample() {
  frequency_ = kUndatedCode;
  setUndated(calendar_);
}

vsample::vsample(int32_t n) : vsample() { (void)setCount(n); }

// The index of the date just after the source's end equals the number of periods before it, so it
// serves as the count. January to August turned into quarters: September lies in the quarter at
// index 2, so the frame gets 2 observations and the unfinished quarter is left out.
vsample::vsample(int32_t frequency, const vsample& source) {
  WeekdayTimeWindow window;
  (void)source.calendar().writeWindowToDescriptor(window, false);
  int32_t units = 1;
  const int32_t unit = splitFrequencyCode(frequency, units);
  (void)calendar_.configureAt(unit, units, &window, source.obsToDate(source.first_), 2, false);
  frequency_ = frequency;
  const DatePair after = source.obsToDate(source.last_ + 1);
  (void)setCount(after.isNA() ? 0 : std::max(calendar_.dateToIndex(after, false), 0));
}

// Here the period holding the end date belongs to the frame, hence the + 1; an end before the
// start gives an empty frame.
vsample::vsample(int32_t frequency, DatePair start, DatePair end, const WeekdayTimeWindow* window) {
  int32_t units = 1;
  const int32_t unit = splitFrequencyCode(frequency, units);
  (void)calendar_.configureAt(unit, units, window, start, 2, false);
  frequency_ = frequency;
  (void)setCount(std::max(calendar_.dateToIndex(end, false) + 1, 0));
}

vsample::vsample(const FrequencyCalendar& calendar, DatePair start, DatePair end) {
  frequency_ = frequencyCodeFor(calendar.baseUnit(), calendar.unitsPerObservation());
  calendar_ = calendar;
  // Moves the copied calendar by the position of the period holding start, so that this period
  // becomes position 0 and the index of end can be counted from it.
  calendar_.movePositions(calendar.dateToIndex(calendar.periodBoundary(start, false, false), false));
  bool skipped = false;
  int32_t last = calendar_.dateToIndex(end, false, &skipped);
  // An end date reported as skipped takes its index back by one: index 4 with the flag set leaves
  // last at 3 and a frame of 4 observations.
  if (skipped) --last;
  (void)setCount(std::max(last + 1, 0));
}

vsample::vsample(diskBuffer& record) {
  calendar_.setPlain(dateunit::kNone, 1, kNADate, 0, false);
  const int32_t count = record.readInt32();
  const RangeRecord range = record.readRange();
  // The count is only judged once both reads are known to have worked; each early return leaves
  // the frame empty.
  if (threadErrorPending()) return;
  if (count < 0) {
    threadErrorSet(errorcode::kNotAWorkfile);
    return;
  }
  setFromRangeRecord(range);
  // Files below this version hold no descriptor, so their calendar stays as the range record gave
  // it.
  if (record.file().version() >= kDescriptorFromVersion) {
    const DateDescriptorRecord descriptor = record.readDateDescriptor();
    if (threadErrorPending()) return;
    if (!setFromDescriptorRecord(descriptor)) {
      threadErrorSet(errorcode::kNotAWorkfile);
      return;
    }
  }
  // setCount leaves first_ alone and counts all n observations as included, which is right only
  // when the range starts at 0.
  first_ = 0;
  gapCount_ = 0;
  (void)setCount(count);
}

bool vsample::isIncluded(int32_t) const { return true; }

// Every observation shares this one byte, so the pointer answers for a single observation and must
// not be stepped on to the next.
const uint8_t* vsample::includedFlagPointer(int32_t) const {
  static const uint8_t included = 1;
  return &included;
}

// Tests the frame, not first_..last_. The sum is taken in 64 bits so that a large offset cannot
// wrap back into it.
bool vsample::obsInRange(int32_t obs, int32_t offset) const {
  const int64_t at = int64_t{obs} + offset;
  return at >= 0 && at < obsCount_;
}

bool vsample::isSampleObject() const { return false; }

// The call to sampleFrom is virtual, so a sample object builds its own kind of range first, and
// plainIfWhole then reduces it if it can. The negative case copies only the range part.
vsample* vsample::subSample(int32_t crossSection, bool whole) const {
  if (crossSection < 0) return new vsample(*this);
  return plainIfWhole(sampleFrom(crossSection, whole));
}

vsample* vsample::sampleFrom(int32_t crossSection, bool allCrossSections) const {
  auto* range = new vsample(*this);
  const Page* page = currentPage();
  if (allCrossSections || crossSection < 0 || page == nullptr) return range;
  const DateStructure& structure = page->structure();
  // Only a range over the page's own frame has the page's cross-sections.
  if (structure.obsCount() != obsCount_) return range;
  int32_t first = 0, last = -1;
  // A cross-section without observations yields the empty range 0..-1, not a null pointer.
  if (structure.crossSectionRange(crossSection, first, last) == 0) {
    range->setRange(0, -1);
    return range;
  }
  // Intersects the cross-section with this range. When they do not meet, say 10..19 against 0..4,
  // the result is 10..4, which setRange counts as 0 included.
  range->setRange(std::max(first, first_), std::min(last, last_));
  return range;
}

vsample* vsample::sampleAt(int32_t crossSection) const { return sampleFrom(crossSection, false); }

// Returns true even for an empty range, so a caller has to compare first with last before using
// them.
bool vsample::firstLast(int32_t, int32_t& first, int32_t& last) const {
  first = first_;
  last = last_;
  return true;
}

// The fields go out in the order the reading constructor takes them. first_ and last_ are not
// stored; a range read back covers its whole frame.
void vsample::write(workIOFile& file, ObjRef& ref) {
  if (threadErrorPending()) return;
  diskBuffer record(file, recordtype::kSampleRange, kRecordBytes);
  record.writeInt32(obsCount_);
  record.writeRange(rangeRecord());
  record.writeDateDescriptor(descriptorRecord());
  (void)record.finish(ref, nullptr, 0);
}

int32_t vsample::setCount(int32_t n) {
  n = std::max(n, 0);
  obsCount_ = n;
  includedCount_ = n;
  last_ = n - 1;
  return n - 1;
}

int32_t vsample::parseBoundKeyword(vstring& text, bool endOfPeriod) {
  if (threadErrorPending()) return 0;
  std::string upper(text.view());
  if (upper.size() >= 2 && upper.front() == '"' && upper.back() == '"')
    upper = upper.substr(1, upper.size() - 2);
  for (char& c : upper) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  const std::string_view body = upper;
  int32_t base = 0;
  size_t keyword = 0;
  if (body.starts_with("@FIRST")) {
    // The longer keyword is tested as well, since otherwise "ALL" would be left over and
    // readOffset would refuse it.
    keyword = body.starts_with("@FIRSTALL") ? 9 : 6;
  } else if (body.starts_with("@LAST")) {
    keyword = body.starts_with("@LASTALL") ? 8 : 5;
    base = obsCount_ - 1;
  } else {
    // Dates get the text as it was given, with its quotes and letter case, not the upper-case
    // copy.
    return obsOfDateText(text, endOfPeriod);
  }
  int32_t offset = 0;
  if (!readOffset(body.substr(keyword), offset)) {
    threadErrorSetWithTexts(errorcode::kIllegalDate, vstring(), text);
    return base;
  }
  // "@LAST-2" in a frame of 10 gives 9 - 2 = 7. The result is not held inside the frame:
  // "@FIRST-3" gives -3, which obsLabel can still write for undated calendars.
  const int32_t obs = base + offset;
  text = obsLabel(obs);
  return obs;
}

void vsample::copyDateBase(const basedate& source) {
  frequency_ = source.frequency();
  if (source.frequency() != kNoFrequency) calendar_ = source.calendar();
}

// Only a sample object with exclusions, gaps or a structured frame needs its own copy; for the
// rest the copy constructor keeps just the range part.
vsample* vsample::clone() const {
  // A sample with gaps is never a plain range, even where its counts say
  // it takes every observation.
  if (isSampleObject() && (includedCount_ != obsCount_ || gapCount_ != 0 || hasStructuredFrame()))
    return cloneSampleObject();
  return new vsample(*this);
}

// Takes over the pointer it is given: the object may be deleted, so the caller must go on with the
// returned one.
vsample* vsample::plainIfWhole(vsample* range) {
  if (range == nullptr || !range->isSampleObject()) return range;
  if (range->includedCount_ != range->obsCount_ || range->hasStructuredFrame()) return range;
  auto* plain = new vsample(*range);
  delete range;
  return plain;
}

int32_t vsample::periodsPerYear() const {
  switch (frequency_) {
    case 11: return 2;
    case 12: return 4;
    case 13: return 12;
    case 17: return 52;
    case 18: return 261;
    case 19: return 365;
    default: return 1;
  }
}

// rangeRecord stores this value as its second word, so a change here also changes what is written
// to files.
int32_t vsample::cycleLength() const {
  switch (frequency_) {
    case 11: return 2;
    case 12: return 4;
    case 13: return 12;
    case 17:
    case 18: return 5;
    case 19: return 7;
    default: return 1;
  }
}

bool vsample::obsToCalendar(int32_t obs, int32_t parts[3]) const {
  if (threadErrorPending()) return false;
  const DatePair date = obsToDate(obs);
  if (date.isNA()) return false;
  if (calendar_.baseUnit() == dateunit::kUndated) {
    // The call also writes into parts; its return value is stored afterwards and the other two
    // entries are then zeroed.
    parts[0] = dateToNumericCode(date.day, date.ms, datecode::kTimeWithoutDay, parts[0], parts[1], parts[2]);
    parts[1] = parts[2] = 0;
    return true;
  }
  if (!date.hasDay()) return false;
  if (frequencyClass() == 2) {
    (void)dateToNumericCode(date.day, date.ms, datecode::kYearMonthDay, parts[0], parts[1], parts[2]);
    return true;
  }
  // Locals take the result so that parts stay untouched when a negative year means there is no
  // period.
  int32_t year = 0, period = 0;
  calendar_.periodOfYear(year, period, date, false);
  if (year < 0) return false;
  parts[0] = year;
  parts[1] = period;
  parts[2] = 0;
  return true;
}

vstring& vsample::obsDateText(int32_t obs, const char* picture, bool endOfPeriod) const {
  char buffer[31];
  int32_t written = 0;
  if (!formatDateByPicture(obsToDateWithOption(obs, endOfPeriod), picture, buffer, sizeof buffer, &written,
                           &calendar_)) {
    return nextTempString().clear();
  }
  return nextTempString().assignView(std::string_view(buffer, static_cast<size_t>(written)));
}

vstring& vsample::obsLabel(int32_t obs) const {
  if (calendar_.baseUnit() == dateunit::kUndated && obs < 0) {
    // Numbers below the first cannot be dates of the integer calendar.
    const int64_t number = int64_t{obs} + obsToDate(0).ms;
    return nextTempString().assignView(std::to_string(number));
  }
  return formatDateInCalendar(obsToDate(obs), calendar_);
}

// On failure out has still been overwritten, with a missing date.
bool vsample::parseDate(DatePair& out, const vstring& text) const {
  out = readDateWithCalendar(text, calendar_, false);
  return !out.isNA();
}

// An empty range never enters the loop and answers false.
bool vsample::crossSectionHasIncluded(int32_t crossSection) const {
  int32_t first = 0, last = -1;
  if (!firstLast(crossSection, first, last)) return false;
  for (int32_t obs = first; obs <= last; ++obs) {
    if (isIncluded(obs)) return true;
  }
  return false;
}

RangeRecord vsample::rangeRecord() const {
  RangeRecord record;
  record.words[0] = static_cast<int16_t>(legacyFrequencyCode(frequency_));
  // The legacy fields cannot describe such a calendar, so fixed values fill them and the
  // descriptor alone carries it.
  if (!calendar_.isPlainFrequency()) {
    record.words[1] = kOtherCalendarCycle;
    record.words[2] = 0;
    record.longs = {1, 0, 0};
    return record;
  }
  record.words[1] = static_cast<int16_t>(cycleLength());
  record.words[2] = static_cast<int16_t>(dateKind());
  int32_t parts[3] = {0, 0, 0};
  if (obsToCalendar(0, parts)) record.longs = {parts[0], parts[1], parts[2]};
  return record;
}

DateDescriptorRecord vsample::descriptorRecord() const {
  DateDescriptorRecord record;
  const DatePair anchor = calendar_.anchor();
  // Both halves are tested because the undated anchor {-1, 1} also has a negative day yet is a
  // real value. Day 100 with half a day of milliseconds is stored as 100.5.
  record.value =
      anchor.day < 0 && anchor.ms == -1 ? NA : anchor.day + static_cast<double>(anchor.ms) / kMsPerDay;
  record.words = {static_cast<int16_t>(calendar_.baseUnit()),
                  static_cast<int16_t>(calendar_.unitsPerObservation())};
  // The order of these five values must match the arguments setFromDescriptorRecord passes on.
  record.longs = {calendar_.startOffset(), calendar_.cycleKept(), calendar_.cycleLength(),
                  calendar_.outerKept(), calendar_.outerLength()};
  return record;
}

void vsample::setFromRangeRecord(const RangeRecord& record) {
  frequency_ = frequencyCodeFromLegacy(record.words[0]);
  if (frequency_ != kNoFrequency)
    (void)setBaseFromNumericDate(record.longs[0], record.longs[1], record.longs[2]);
}

bool vsample::setFromDescriptorRecord(const DateDescriptorRecord& record) {
  const bool ok = calendar_.setStoredFields(dateToDayAndMillis(record.value), record.words[0],
                                            record.words[1], record.longs[0], record.longs[1],
                                            record.longs[2], record.longs[3], record.longs[4]);
  // The frequency is derived from the restored calendar, so the two agree whatever the range
  // record had set before.
  frequency_ = ok ? frequencyCodeFor(calendar_.baseUnit(), calendar_.unitsPerObservation()) : kNoFrequency;
  return ok;
}

}  // namespace tamrix
