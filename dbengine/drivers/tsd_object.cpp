/*
 * Converts one numeric series between 80-column text records and the engine's data records.
 * Reading starts with readFromStream, which cuts the fixed columns of two header lines and
 * collects or skips the value lines; getHeader and getDataRecord then turn the stored fields into
 * dates and observations. Writing runs from setFromDataRecord, which calls setFromHeader, to
 * writeToStream. In between, the members hold the series in the file's own terms, so the later
 * step of each direction relies on the earlier one having filled them.
 */
#include "dbengine/drivers/tsd_object.h"

#include <cmath>
#include <cstdio>

#include "dbengine/core/keyword_tables.h"
#include "dbengine/drivers/stacked_text.h"
#include "dbengine/model/data_record.h"
#include "runtime/number_format.h"
#include "runtime/text/text_helpers.h"

namespace tamrix {
namespace {

using stacked::columns;

constexpr size_t kWidth = 80;
// Compared with == in both directions, which works because the written 1.00000000E+15 reads back
// as exactly this double.
constexpr double kFileMissing = 1e15;
constexpr int32_t kValuesPerLine = 5;

// Printable: a character that is neither white space nor a control.
bool hasPrintable(std::string_view line) {
  for (const char ch : line) {
    const auto c = static_cast<unsigned char>(ch);
    if (c > 0x20 && c != 0x7F) return true;
  }
  return false;
}

bool isLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// A line the scan passes over: no letter but an exponent's, not blank.
bool looksLikeValues(std::string_view line) {
  if (isBlankText(line, BlankSet::kCSpace)) return false;
  for (const char c : line) {
    if (isLetter(c) && c != 'E' && c != 'e') return false;
  }
  return true;
}

// Stricter than looksLikeValues: a tab, a comma or any other character outside numbers and blanks
// ends the values, and a line of blanks alone is no value line.
bool isValueLine(std::string_view line) {
  bool any = false;
  for (const char c : line) {
    if (c == ' ') continue;
    if (!((c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.' || c == 'E' || c == 'e')) return false;
    any = true;
  }
  return any;
}

// Unreadable text in the range columns is an error. The day columns, which writeToStream leaves
// blank for annual to monthly series, pass through here too.
int32_t numberField(std::string_view field, file_handle& stream) {
  int32_t value = 0;
  if (!stacked::fieldInteger(field, 0, value)) stacked::raiseWithFile(kErrorFileFormat, stream);
  return value;
}

// The mask's character of a weekday counted from Sunday.
bool maskHasDay(const std::string& mask, int32_t weekday) {
  // The bounds test makes a negative weekday or a short mask count as a day outside the mask
  // instead of indexing past the string.
  return weekday >= 0 && weekday < static_cast<int32_t>(mask.size()) &&
         mask[static_cast<size_t>(weekday)] == '1';
}

std::string twoDigits(int32_t value) {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "%02d", value);
  return stacked::padTo(buffer, 2);
}

}  // namespace

counted_string tsd_object::defaultExtension(const counted_string& name) const {
  return counted_string(stacked::viewOf(name) + ".tsd");
}

int32_t tsd_object::isLegalName(const counted_string& name) const {
  // Sixteen is the width of the name columns in the first header line; blanks around the name do
  // not count towards it.
  const std::string_view n = trimmedView(name.view(), BlankSet::kSpace);
  if (n.empty() || n.size() > 16) return 0;
  for (const char c : n) {
    const bool ok =
        isLetter(c) || (c >= '0' && c <= '9') || c == '$' || c == '%' || c == '&' || c == '@' || c == '_';
    if (!ok) return 0;
  }
  return 1;
}

// Returns 0 when no printable line is left, and 1 once a header has been read. A mode other than
// kScan and kFull leaves the stream directly behind the two header lines.
int32_t tsd_object::readFromStream(file_handle& stream, int32_t mode) {
  std::string line;
  do {
    if (!stacked::readLine(stream, line)) return 0;
  } while (!hasPrintable(line));
  const std::string line1 = stacked::padTo(line, kWidth);
  if (!stacked::readLine(stream, line)) stacked::raiseWithFile(kErrorEndsEarly, stream);
  const std::string line2 = stacked::padTo(line, kWidth);

  name_ = std::string(trimmedView(columns(line1, 0, 16), BlankSet::kSpace));
  // This is also the test that the line is a header at all: blank name columns or characters
  // outside the name set raise a format error.
  if (isLegalName(counted_string(name_)) == 0) stacked::raiseWithFile(kErrorFileFormat, stream);
  description_ = std::string(trimmedView(columns(line1, 16, 64), BlankSet::kSpace));
  source_ = std::string(trimmedView(columns(line2, 16, 16), BlankSet::kSpace));

  // -1 stands for no date. A blank or unreadable stamp keeps it and is no error, unlike the range
  // columns below.
  lastUpdate_ = -1;
  if (!isBlankText(columns(line2, 32, 12), BlankSet::kCSpace)) {
    int32_t month = 0, day = 0, year = 0, hour = 0, minute = 0;
    // The offsets step over the separators at columns 34 and 37, while year, hour and minute
    // touch: "03/07/991430" is 7 March 1999, 14:30.
    if (stacked::fieldInteger(columns(line2, 32, 2), 0, month) &&
        stacked::fieldInteger(columns(line2, 35, 2), 0, day) &&
        stacked::fieldInteger(columns(line2, 38, 2), 0, year) &&
        stacked::fieldInteger(columns(line2, 40, 2), 0, hour) &&
        stacked::fieldInteger(columns(line2, 42, 2), 0, minute)) {
      // Two-digit years turn at 50: 49 becomes 2049 and 50 becomes 1950.
      year += year < 50 ? 2000 : 1900;
      lastUpdate_ = stacked::localStamp(year, month, day, hour, minute, 0);
    }
  }
  startYear_ = numberField(columns(line2, 44, 4), stream);
  startPeriod_ = numberField(columns(line2, 48, 2), stream);
  startDay_ = numberField(columns(line2, 50, 2), stream);
  endYear_ = numberField(columns(line2, 52, 4), stream);
  endPeriod_ = numberField(columns(line2, 56, 2), stream);
  endDay_ = numberField(columns(line2, 58, 2), stream);
  frequency_ = line2[60];
  flags_ = std::string(columns(line2, 61, 4));
  mask_ = std::string(columns(line2, 73, 7));
  values_.clear();

  if (mode == readmode_stacked::kScan) {
    while (stream.has_more()) {
      const int64_t position = stream.tell();
      if (!stacked::readLine(stream, line)) break;
      if (!looksLikeValues(line)) {
        // The line that ended the values is the start of the next object, so the stream goes back
        // for the next call to read it.
        stream.seek(position);
        break;
      }
    }
  } else if (mode == readmode_stacked::kFull) {
    readValues(stream);
  }
  return 1;
}

void tsd_object::readValues(file_handle& stream) {
  std::string line;
  bool shortBefore = false;
  while (stream.has_more()) {
    const int64_t position = stream.tell();
    if (!stacked::readLine(stream, line)) break;
    if (!isValueLine(line)) {
      stream.seek(position);
      break;
    }
    // Only the last value line may hold fewer than five numbers; a further value line after a
    // short one means the file is damaged.
    if (shortBefore) stacked::raiseWithFile(kErrorFileFormat, stream);
    // In " -1.23456789E+05" the number is 15 characters behind an extra blank. Starting at 0, the
    // 15-character window would cut off the last exponent digit.
    size_t at = line.size() >= 2 && line[0] == ' ' && line[1] == '-' ? 1 : 0;
    int32_t read = 0;
    while (read < kValuesPerLine && at < line.size()) {
      double x = 0;
      // The window keeps negative fields apart that touch without a blank, as in
      // "-1.00000000E+00-2.00000000E+00".
      const int32_t used = stacked::scanNumber(x, line.data() + at, std::min<size_t>(15, line.size() - at));
      if (used <= 0) break;
      values_.push_back(x);
      ++read;
      at += static_cast<size_t>(used);
      while (at < line.size() && line[at] == ' ') ++at;
    }
    shortBefore = read < kValuesPerLine;
  }
}

int32_t tsd_object::frequencyCode() const {
  switch (frequency_) {
    case 'A': return dbfreq::kAnnual;
    case 'S': return dbfreq::kSemiAnnual;
    case 'Q': return dbfreq::kQuarterly;
    case 'M': return dbfreq::kMonthly;
    case 'W': return dbfreq::kWeekly;
    // Position 0 is Sunday and 6 is Saturday; a mask with neither makes the series business daily.
    // The letter is stored unchecked on reading, so an unknown one fails here.
    case 'D': return !maskHasDay(mask_, 0) && !maskHasDay(mask_, 6) ? dbfreq::kBusinessDaily : dbfreq::kDaily;
    default: stacked::raiseWithName(kErrorUnreadableFrequency, name_);
  }
}

void tsd_object::getHeader(record_header& out) {
  const int32_t freq = frequencyCode();
  db_date start;
  db_date end;
  // Weekly and daily ranges are stored as year, month and day; the others as year and period, with
  // the day ignored.
  const bool daily = freq == dbfreq::kWeekly || freq == dbfreq::kBusinessDaily || freq == dbfreq::kDaily;
  const bool dated = daily ? stacked::periodOfDay(freq, startYear_, startPeriod_, startDay_, start) &&
                                 stacked::periodOfDay(freq, endYear_, endPeriod_, endDay_, end)
                           : stacked::periodOfYear(freq, startYear_, startPeriod_, start) &&
                                 stacked::periodOfYear(freq, endYear_, endPeriod_, end);
  if (!dated) stacked::raise(kErrorInvalidDate);
  out.name = counted_string(name_);
  out.type = dbtype::kSeries;
  out.last_update = lastUpdate_;
  out.frequency = freq;
  out.start = start;
  out.end = end;
  // Both ends count: a quarterly range from 1990Q1 to 1991Q4 lies 7 periods apart and has 8
  // observations.
  out.observations = db_date_difference(start, end) + 1;
  out.low_to_high = 0;
  out.high_to_low = 0;
  out.value_kind = valuekind::kFloats;
  record_header_clear_texts(out);
  out.description.text = counted_string(description_);
  out.source.text = counted_string(source_);
  record_header_build_attribute_text(out, false);
}

void tsd_object::getDataRecord(data_record& out) {
  getHeader(out);
  const int32_t count = out.observations;
  if (count < 0) stacked::raise(kErrorCountMismatch);
  std::vector<double> values;
  if (out.frequency == dbfreq::kBusinessDaily || out.frequency == dbfreq::kDaily) {
    // One observation per day of the week; days outside the mask are
    // missing and take no value from the file.
    const bool fiveDays = out.frequency == dbfreq::kBusinessDaily;
    int32_t weekday = stacked::weekdayFromSunday(out.start);
    // Advances only on days in the mask. With mask "0101010", a Monday to Friday range has five
    // observations and takes three file values: first, missing, second, missing, third.
    size_t next = 0;
    values.reserve(static_cast<size_t>(count));
    for (int32_t i = 0; i < count; ++i) {
      if (maskHasDay(mask_, weekday)) {
        if (next >= values_.size()) stacked::raise(kErrorCountMismatch);
        values.push_back(values_[next++]);
      } else {
        values.push_back(kDbMissing);
      }
      // A five-day week goes from Friday (5) to Monday (1); a seven-day week wraps from Saturday
      // (6) to Sunday (0).
      weekday = fiveDays ? (weekday >= 5 || weekday == 0 ? 1 : weekday + 1) : (weekday + 1) % 7;
    }
  } else {
    if (values_.size() != static_cast<size_t>(count)) stacked::raise(kErrorCountMismatch);
    values = values_;
  }
  for (double& x : values) {
    if (x == kFileMissing) x = kDbMissing;
  }
  out.values = shared_buffer_create_from(8, static_cast<int32_t>(values.size()), values.data());
  out.rows = count;
  out.columns = 1;
}

void tsd_object::setFromHeader(const record_header& header) {
  if (header.type != dbtype::kSeries)
    stacked::raiseWithName(kErrorUnwritableType, header.name.view());
  if (isLegalName(header.name) == 0) stacked::raiseWithName(kErrorIllegalObjectName, header.name.view());
  name_ = std::string(trimmedView(header.name.view(), BlankSet::kSpace));
  lastUpdate_ = header.last_update == -1 ? stacked::nowStamp() : header.last_update;
  switch (header.frequency) {
    case dbfreq::kAnnual: frequency_ = 'A'; break;
    case dbfreq::kSemiAnnual: frequency_ = 'S'; break;
    case dbfreq::kQuarterly: frequency_ = 'Q'; break;
    case dbfreq::kMonthly: frequency_ = 'M'; break;
    case dbfreq::kWeekly: frequency_ = 'W'; break;
    case dbfreq::kBusinessDaily:
    case dbfreq::kDaily: frequency_ = 'D'; break;
    default: stacked::raiseWithName(kErrorUnwritableFrequency, header.name.view());
  }
  const bool daily = frequency_ == 'W' || frequency_ == 'D';
  if (frequency_ == 'D') {
    mask_ = header.frequency == dbfreq::kBusinessDaily ? "0111110" : "1111111";
  } else if (frequency_ == 'W') {
    mask_ = "0000000";
    // A weekly series is marked by the weekday its start date falls on, and no other.
    const int32_t weekday = stacked::weekdayFromSunday(header.start);
    if (weekday >= 0) mask_[static_cast<size_t>(weekday)] = '1';
  } else {
    mask_ = "       ";
  }
  if (daily) {
    if (!stacked::calendarDay(header.start, startYear_, startPeriod_, startDay_) ||
        !stacked::calendarDay(header.end, endYear_, endPeriod_, endDay_))
      stacked::raiseWithName(kErrorUnwritableFrequency, header.name.view());
  } else {
    int32_t sub = 0;
    db_date_year_period(header.start, startYear_, startPeriod_, sub);
    db_date_year_period(header.end, endYear_, endPeriod_, sub);
    startDay_ = 0;
    endDay_ = 0;
  }
  flags_ = "0 0 ";
  description_ = std::string(header.description.text.view());
  source_ = std::string(header.source.text.view());
  // Leaves the object with a header but no values; setFromDataRecord therefore calls this first
  // and stores the values afterwards.
  values_.clear();
}

void tsd_object::setFromDataRecord(const data_record& record) {
  setFromHeader(record);
  std::vector<double> values(static_cast<size_t>(record.values.count()));
  data_record_get_values(record, values.data(), static_cast<int32_t>(values.size()));
  for (double& x : values) {
    if (x == kDbMissing) {
      x = kFileMissing;
      continue;
    }
    const double m = std::fabs(x);
    // The bounds are the smallest normal and the largest single-precision values: 1e-40 and 1e39
    // raise. The negated test also catches NaN, for which both comparisons are false. Missing
    // values have already been replaced and skip it.
    if (x != 0 && !(m >= 1.1754944E-38 && m <= 3.4028235E+38)) stacked::raise(kErrorValueRange);
  }
  values_ = std::move(values);
}

void tsd_object::writeToStream(file_handle& stream) {
  // Checked again because setName stores a name without testing it.
  if (isLegalName(counted_string(name_)) == 0) stacked::raiseWithName(kErrorIllegalObjectName, name_);
  stacked::writeLine(stream, stacked::padTo(asciiUpperCopy(name_), 16) + stacked::padTo(description_, 64));

  std::string line2(16, ' ');
  line2 += stacked::padTo(source_, 16);
  int32_t year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
  // A stamp that cannot be split into local time leaves 12 blanks, which readFromStream takes as
  // no date.
  if (stacked::localParts(lastUpdate_, year, month, day, hour, minute, second)) {
    char stamp[32];
    std::snprintf(stamp, sizeof stamp, "%02d/%02d/%02d%02d%02d", month, day, year % 100, hour, minute);
    line2 += stacked::padTo(stamp, 12);
  } else {
    line2 += std::string(12, ' ');
  }
  const bool daily = frequency_ == 'W' || frequency_ == 'D';
  char year4[16];
  std::snprintf(year4, sizeof year4, "%04d", startYear_);
  line2 += stacked::padTo(year4, 4) + twoDigits(startPeriod_) + (daily ? twoDigits(startDay_) : "  ");
  std::snprintf(year4, sizeof year4, "%04d", endYear_);
  line2 += stacked::padTo(year4, 4) + twoDigits(endPeriod_) + (daily ? twoDigits(endDay_) : "  ");
  line2 += frequency_;
  line2 += stacked::padTo(flags_, 4);
  // Fills columns 65 to 72, so that the mask starts at column 73, where readFromStream cuts it.
  line2 += std::string(8, ' ');
  line2 += stacked::padTo(daily ? mask_ : std::string(), 7);
  stacked::writeLine(stream, line2);

  std::string line;
  for (size_t i = 0; i < values_.size(); ++i) {
    char field[32];
    // Sign, digit, point, eight decimals and a two-digit exponent make exactly 15 characters; the
    // range test in setFromDataRecord keeps exponents that short.
    formatCNumber(field, sizeof field, "% 15.8E", values_[i]);
    line += stacked::padTo(field, 15);
    // Seven values give a line of five and a line of two; the second condition writes out the
    // unfinished last line.
    if ((i + 1) % kValuesPerLine == 0 || i + 1 == values_.size()) {
      stacked::writeLine(stream, stacked::padTo(line, kWidth));
      line.clear();
    }
  }
}

}  // namespace tamrix
