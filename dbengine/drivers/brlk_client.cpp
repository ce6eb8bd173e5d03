/*
 * Reads and writes series as text files, one file per object, found by directory and name alone. A
 * scan, from begin_scan through next_record, and a direct read by name both load the whole file
 * and pass its text to brlk_parse_object, which needs the parts in a fixed order: comments,
 * frequency line, periods, values. write_object builds the same layout in memory and only then
 * lets replaceContent touch the disk. Reader and writer must agree on the markers, the period
 * forms and the comment prefixes, so a change on one side has to be matched on the other.
 */
#include "dbengine/drivers/brlk_client.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <limits>

#include "dbengine/drivers/driver_support.h"
#include "dbengine/model/header_calendar.h"
#include "dbengine/store/file_helpers.h"
#include "platform/sys/file_access.h"
#include "runtime/common/db_exception.h"
#include "runtime/common/engine_number_text.h"
#include "runtime/common/file_checks.h"
#include "runtime/common/file_handle.h"
#include "runtime/dates/date_numbers.h"
#include "runtime/dates/date_reader.h"
#include "runtime/dates/date_text.h"
#include "runtime/text/text_helpers.h"

namespace tamrix {
namespace {


constexpr std::string_view kExtension = ".db";

// Pairs the negative number on a file's frequency line with the engine's frequency.
// brlk_parse_object searches by marker and write_object by frequency, so neither column may hold a
// value twice.
struct Marker {
  int32_t marker;
  int32_t frequency;
};

constexpr Marker kMarkers[] = {
    {-1, dbfreq::kAnnual},  {-2, dbfreq::kSemiAnnual},    {-4, dbfreq::kQuarterly}, {-12, dbfreq::kMonthly},
    {-52, dbfreq::kWeekly}, {-5, dbfreq::kBusinessDaily}, {-7, dbfreq::kDaily}};

// 0 means that the periods are not counted within a year: after setting kNumbered apart,
// parsePeriod and write_object then use month/day/year dates.
int32_t periodsPerYear(int32_t frequency) {
  switch (frequency) {
    case dbfreq::kAnnual: return 1;
    case dbfreq::kSemiAnnual: return 2;
    case dbfreq::kQuarterly: return 4;
    case dbfreq::kMonthly: return 12;
    default: return 0;
  }
}

// 1900 is not a leap year, 2000 is.
bool isLeapYear(int32_t year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

// The month indexes the table unchecked, so callers must pass 1 to 12.
int32_t daysInMonth(int32_t year, int32_t month) {
  static constexpr int32_t kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return month == 2 && isLeapYear(year) ? 29 : kDays[month - 1];
}

// A whole decimal number, blanks around it allowed.
bool parseInt32(std::string_view text, int32_t& value) {
  return driver::parseWholeNumber(trimmedView(text, BlankSet::kSpaceTabLine), value);
}

// Hands out views into the text without copying, so the string given to the constructor must
// outlive the reader and the lines taken from it.
class LineReader {
 public:
  explicit LineReader(const std::string& text) : text_(text) {}
  // The next line without its CR and LF characters and surrounding blanks;
  // false at the end of the text.
  bool next(std::string_view& line) {
    if (at_ >= text_.size()) return false;
    size_t end = text_.find('\n', at_);
    if (end == std::string::npos) end = text_.size();
    std::string_view raw(text_.data() + at_, end - at_);
    // Steps over the line feed, which can leave at_ one beyond the size, hence the >= test above.
    // "a\nb" gives "a" and "b"; a line feed at the very end adds no empty line.
    at_ = end + 1;
    while (!raw.empty() && (raw.back() == '\r' || raw.back() == '\n')) raw.remove_suffix(1);
    line = trimmedView(raw, BlankSet::kSpace);
    return true;
  }
  // The next line that is not empty.
  bool nextFilled(std::string_view& line) {
    while (next(line)) {
      if (!line.empty()) return true;
    }
    return false;
  }

 private:
  const std::string& text_;
  size_t at_ = 0;
};

// substr stops at the end of the text, so a text shorter than head compares unequal instead of
// raising.
bool startsWith(std::string_view text, std::string_view head) { return text.substr(0, head.size()) == head; }

// The first character alone tells a comment from the frequency line, which has to be a whole
// number.
bool isCommentStart(char c) { return c == '"' || c == 'c' || c == 'C'; }

// A period line of a frequency as an engine date; false when it names none.
bool parsePeriod(std::string_view line, int32_t frequency, db_date& date) {
  if (frequency == dbfreq::kNumbered) {
    int32_t n = 0;
    if (!parseInt32(line, n)) return false;
    date = db_date{n, dbfreq::kNumbered};
    return true;
  }
  // The form is year.period: in a quarterly series "85.3" gives 1985 and period 3, while "1985.5"
  // fails because 5 exceeds 4. Without a point the period is 1.
  if (const int32_t ppy = periodsPerYear(frequency); ppy > 0) {
    const size_t point = line.find('.');
    int32_t year = 0;
    int32_t period = 1;
    if (!parseInt32(line.substr(0, point), year)) return false;
    if (point != std::string_view::npos && !parseInt32(line.substr(point + 1), period)) return false;
    // Years 0 to 99 become 1900 to 1999. A negative year is not shifted and fails the range check
    // that follows.
    if (year >= 0 && year < 100) year += 1900;
    if (year < 1 || year > 9999 || period < 1 || period > ppy) return false;
    date = db_date_from_year_period(frequency, year, period, 1);
    return true;
  }
  const size_t first = line.find('/');
  // A missing first slash is carried on as npos, so the one test below covers both slashes.
  const size_t second = first == std::string_view::npos ? first : line.find('/', first + 1);
  if (second == std::string_view::npos) return false;
  int32_t month = 0;
  int32_t day = 0;
  int32_t year = 0;
  if (!parseInt32(line.substr(0, first), month) ||
      !parseInt32(line.substr(first + 1, second - first - 1), day) ||
      !parseInt32(line.substr(second + 1), year)) {
    return false;
  }
  if (year >= 0 && year < 100) year += 1900;
  // The month is checked before daysInMonth uses it as an index. "2/29/85" is refused, as February
  // 1985 has 28 days.
  if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 || day > daysInMonth(year, month))
    return false;
  date = db_date_period_start(frequency, year, month, day);
  return true;
}

// Gives -1 for a text that is empty, unreadable or outside 1 to 2147483647 seconds; write_object
// leaves out the stamp line for that value.
int32_t stampOf(std::string_view text) {
  text = trimmedView(text, BlankSet::kSpaceTabLine);
  if (text.empty()) return -1;
  int32_t day = -1;
  int32_t ms = -1;
  // Must follow the same setting as stampText: "03/04/2001" is 3 April with the day first and 4
  // March otherwise.
  const int32_t hints = db_date_day_first() ? datehint::kDayFirst : datehint::kMonthFirst;
  if (!parseDateText(day, ms, text.data(), static_cast<int32_t>(text.size()), nullptr, true, false, nullptr,
                     hints) ||
      day < 0) {
    return -1;
  }
  // A negative ms counts as midnight.
  const int64_t seconds = cTimeFromLocalDate(DatePair{day, std::max(ms, 0)});
  if (seconds <= 0 || seconds > std::numeric_limits<int32_t>::max()) return -1;
  return static_cast<int32_t>(seconds);
}

std::string stampText(int32_t seconds) {
  DatePair date;
  if (seconds <= 0 || !dateFromCTime(seconds, date)) return std::string();
  char text[64];
  int32_t n = 0;
  // The picture ends at the minutes, so the seconds of a stamp do not survive a write.
  const char* picture = db_date_day_first() ? "dd/mm/yyyy hh:MI" : "mm/dd/yyyy hh:MI";
  if (!formatDateByPicture(date, picture, text, sizeof text, &n)) return std::string();
  return std::string(text, static_cast<size_t>(n));
}

std::string numberText(double value, int32_t digits) {
  // Infinities and NaN are replaced by kDbMissing before formatting.
  if (!std::isfinite(value)) value = kDbMissing;
  char text[64];
  const int32_t n = format_number_with_format(text, sizeof text, value, 'g', 0, digits, 0);
  return std::string(text, static_cast<size_t>(std::max(n, 0)));
}

// The code is year x 1000 + day of the year, counted from 1. For 2000061 the remaining days start
// at 60; January takes 31 and the leap February 29, which leaves 0 in month 3: 1 March 2000.
void monthDayYear(const db_date& date, int32_t& month, int32_t& day, int32_t& year) {
  year = date.code / 1000;
  int32_t remaining = date.code % 1000 - 1;
  month = 1;
  while (month < 12 && year >= 1 && remaining >= daysInMonth(year, month))
    remaining -= daysInMonth(year, month++);
  day = remaining + 1;
}

// The file's bytes; the stream's errors when it cannot be read.
std::string readWhole(const std::string& path) {
  file_handle file(counted_string(std::string_view(path)), kOpenExisting, false, 0);
  std::string text;
  char chunk[4096];
  for (;;) {
    const int32_t got = file.read_chars(chunk, sizeof chunk);
    text.append(chunk, static_cast<size_t>(got));
    // A read shorter than the chunk marks the end; a file of exactly 4096 bytes takes a second
    // read that returns 0.
    if (got < static_cast<int32_t>(sizeof chunk)) break;
  }
  return text;
}

// Writes the text beside the file and moves it over the file: in mode 1
// only when there is no file of that name (502), in mode 0 only when there
// is one (104), otherwise in any case. A full disk says so (113).
void replaceContent(const std::string& path, const std::string& text, int32_t mode, std::string_view name) {
  // Settles the usual cases before anything is written; a file that appears after this test is
  // caught by the move itself.
  const bool exists = is_regular_file(counted_string(std::string_view(path)));
  if (mode == kCreateNew && exists) driver::fail(kErrorObjectNameInUse, name);
  if (mode == kOpenExisting && !exists) driver::fail(kErrorFileMissing, path);
  platform::FileReplacement out;
  if (!out.open(path)) driver::fail(platform::isDiskFull(errno) ? kErrorDiskFull : kErrorPathMissing, path);
  // Cleared so that the tests below see an error of this write or move, not one left by an earlier
  // call.
  errno = 0;
  const bool written = std::fwrite(text.data(), 1, text.size(), out.file()) == text.size();
  if (!written || !out.commit(mode == kCreateNew ? platform::ReplacementMove::noReplace
                                                 : platform::ReplacementMove::overTarget)) {
    // The name was taken between the check and the move, so the error is that of the early check.
    // EEXIST says this only once commit has run, hence the test of written.
    if (mode == kCreateNew && written && errno == EEXIST) driver::fail(kErrorObjectNameInUse, name);
    driver::fail(platform::isDiskFull(errno) ? kErrorDiskFull : kErrorFileIoFailed, path);
  }
}

}  // namespace

// Fills the record step by step: after a failure it is cleared or partly filled, so callers that
// must keep their old header parse into a local record. Without values it returns once the header
// is complete.
void brlk_parse_object(const std::string& text, const std::string& path, const counted_string& name,
                       data_record& record, bool with_values) {
  data_record_clear(record);
  record.name = name;
  record.type = 44;
  record.low_to_high = 0;
  record.high_to_low = 0;
  record.value_kind = valuekind::kDoubles;

  LineReader lines(text);
  std::string attributes;
  std::string remarks;
  std::string history;
  std::string stamp;
  bool bracketed = false;
  std::string_view line;
  // Leaves with the first line that is no comment still in `line`; that is the frequency line. A
  // text that ends before it is a format error.
  for (;;) {
    if (!lines.next(line)) driver::fail(kErrorFileFormat, path);
    if (line.empty()) continue;
    if (!isCommentStart(line.front())) break;
    std::string_view comment = line;
    while (!comment.empty() && comment.front() == '"') comment.remove_prefix(1);
    while (!comment.empty() && comment.back() == '"') comment.remove_suffix(1);
    if (comment.empty()) driver::fail(kErrorFileFormat, path);
    // After the quotes are gone a comment starts with its "c", which is dropped, or directly with
    // a bracketed head.
    if (comment.front() == 'c' || comment.front() == 'C') {
      comment.remove_prefix(1);
    } else if (comment.front() != '[') {
      driver::fail(kErrorFileFormat, path);
    }
    comment = trimmedView(comment, BlankSet::kSpace);
    // Once one bracketed head was seen, later comments are attribute text too, even without a
    // head. So "c[Remarks] one" and "ctwo" become "[Remarks] one", tab, "two", which undoes the
    // splitting in write_object.
    if (bracketed || startsWith(comment, "[")) {
      bracketed = true;
      if (startsWith(comment, "[Last_update]")) {
        stamp = std::string(comment.substr(13));
      } else {
        attributes += comment;
        attributes += '\t';
      }
    } else if (startsWith(comment, "Last updated:")) {
      stamp = std::string(comment.substr(13));
    } else if (startsWith(comment, "Display Name:")) {
      const std::string_view value = trimmedView(comment.substr(13), BlankSet::kSpaceTabLine);
      if (!value.empty()) {
        attributes += "[Display Name] ";
        attributes += value;
        attributes += '\t';
      }
    } else if (startsWith(comment, "Modified:")) {
      history += comment;
      history += '\t';
    } else if (const size_t open = comment.find("<TITLE>"); open != std::string_view::npos) {
      // The title may stand anywhere in the comment, and what precedes it is dropped. Without a
      // closing tag the title runs to the end of the line.
      const std::string_view rest = comment.substr(open + 7);
      attributes += "[Description] ";
      attributes += rest.substr(0, std::min(rest.find("</TITLE>"), rest.size()));
      attributes += '\t';
    } else {
      remarks += comment;
      remarks += '\t';
    }
  }
  // Remarks and "Modified:" lines may alternate in the file, so each kind is gathered first and
  // added here as one section.
  if (!remarks.empty()) attributes += "[Remarks] " + remarks;
  if (!history.empty()) attributes += "[History] " + history;

  int32_t marker = 0;
  if (!parseInt32(line, marker)) driver::fail(kErrorFileFormat, path);
  int32_t frequency = dbfreq::kNumbered;
  // A number of 0 or more is no marker but the start of a numbered series, whose file therefore
  // has no separate start line. A negative one must be in the table: -3 is refused.
  if (marker < 0) {
    frequency = 0;
    for (const Marker& m : kMarkers) {
      if (m.marker == marker) frequency = m.frequency;
    }
    if (frequency == 0) driver::fail(kErrorUnreadableFrequency, path);
  }
  db_date start;
  db_date end;
  if (frequency == dbfreq::kNumbered) {
    start = db_date{marker, dbfreq::kNumbered};
  } else if (!lines.nextFilled(line) || !parsePeriod(line, frequency, start)) {
    driver::fail(kErrorFileFormat, path);
  }
  if (!lines.nextFilled(line) || !parsePeriod(line, frequency, end)) driver::fail(kErrorFileFormat, path);
  // Computed in 64 bits, as numbers 0 to 2147483647 make 2147483648 periods, one too many for
  // int32. An end just before the start gives 0, an empty series; an earlier end is refused.
  const int64_t count = frequency == dbfreq::kNumbered
                            ? static_cast<int64_t>(end.code) - start.code + 1
                            : static_cast<int64_t>(db_date_difference(start, end)) + 1;
  if (count < 0 || count > std::numeric_limits<int32_t>::max()) driver::fail(kErrorFileFormat, path);

  record.frequency = frequency;
  record.start = start;
  record.end = end;
  record.observations = static_cast<int32_t>(count);
  record.last_update = stampOf(stamp);
  record.attribute_text.text = counted_string(std::string_view(attributes));
  record_header_parse_attribute_text(record);
  if (!with_values) return;

  std::vector<double> values;
  values.reserve(300);
  while (lines.nextFilled(line)) {
    double value = 0;
    const int32_t used =
        scan_number_with_format(value, line.data(), static_cast<int32_t>(line.size()), 'g', 0, -1);
    // The number must fill the line up to blanks, so "12abc" is refused rather than read as 12.
    if (used <= 0 || !trimmedView(line.substr(static_cast<size_t>(used)), BlankSet::kSpaceTabLine).empty())
      driver::fail(kErrorFileFormat, path);
    values.push_back(value);
  }
  // The periods announce the count, so a file cut short or with surplus lines is refused before
  // any value reaches the record.
  if (static_cast<int64_t>(values.size()) != count) driver::fail(kErrorCountMismatch);
  record.values = values.empty()
                      ? shared_buffer(8, 0)
                      : shared_buffer_create_from(8, static_cast<int32_t>(values.size()), values.data());
  record.rows = record.observations;
  record.columns = 1;
}

// The two numbers are ignored. One trailing separator is removed because objectPath adds its own;
// "/" becomes empty and still gives "/x.db".
brlk_client::brlk_client(const counted_string& directory, int32_t, int32_t) {
  if (!is_directory(directory)) driver::fail(kErrorDirectoryMissing, directory.view());
  directory_ = std::string(directory.view());
  if (!directory_.empty() && (directory_.back() == '\\' || directory_.back() == '/')) directory_.pop_back();
}

std::string brlk_client::objectPath(std::string_view name) const {
  // The length 3 is given explicitly, as the literal would otherwise end at its NUL and that
  // character would go unchecked.
  if (name.empty() || name == "." || name == ".." ||
      name.find_first_of(std::string_view("/\\\0", 3)) != std::string_view::npos)
    driver::fail(kErrorIllegalObjectName, name);
  std::string path = directory_;
  path += '/';
  path += name;
  path += kExtension;
  return path;
}

// Takes the list of names once, so files created during the scan are not visited. selecting_ is
// set last: if the listing raises, next_record finds no open scan.
void brlk_client::begin_scan(const counted_string& pattern, const counted_string&) {
  end_scan();
  std::string mask(pattern.view());
  mask += kExtension;
  const counted_string names = list_matching_files(counted_string(std::string_view(directory_)),
                                                   counted_string(std::string_view(mask)), '\t');
  const std::string_view all = names.view();
  size_t start = 0;
  while (start < all.size()) {
    // The last name has no tab after it and ends at the size. For "a.db", tab, "b.db" the pieces
    // start at 0 and 5, and start = 10 ends the loop.
    const size_t tab = std::min(all.find('\t', start), all.size());
    if (tab > start) selection_.emplace_back(all.substr(start, tab - start));
    start = tab + 1;
  }
  selecting_ = true;
}

bool brlk_client::next_record(record_header& record) {
  if (!selecting_ || next_ >= selection_.size()) {
    end_scan();
    return false;
  }
  // next_ moves on before the file is read, so after a file that raises, the next call continues
  // with the one behind it.
  const std::string& file = selection_[next_++];
  const std::string path = directory_ + "/" + file;
  // Cuts at the last point only: "a.b.db" is the object "a.b".
  const std::string_view stem = std::string_view(file).substr(0, file.rfind('.'));
  data_record read;
  brlk_parse_object(readWhole(path), path, counted_string(stem), read, false);
  record = read;
  return true;
}

void brlk_client::end_scan() {
  selection_.clear();
  next_ = 0;
  selecting_ = false;
}

void brlk_client::read_header(const counted_string& name, record_header& record, const counted_string*) {
  const std::string path = objectPath(name.view());
  // The local record keeps the caller's header unchanged when reading or parsing fails.
  data_record read;
  brlk_parse_object(readWhole(path), path, name, read, false);
  record = read;
}

// Parses straight into the caller's record, whose old contents are lost even if the file turns out
// to be malformed.
void brlk_client::read_object(const counted_string& name, data_record& record, const counted_string*) {
  const std::string path = objectPath(name.view());
  if (!is_regular_file(counted_string(std::string_view(path))))
    driver::fail(kErrorObjectMissing, name.view());
  brlk_parse_object(readWhole(path), path, name, record, true);
}

// Type, name and frequency are checked before any text is built, and the file is replaced in one
// step at the end.
void brlk_client::write_object(data_record& record, int32_t write_mode) {
  const std::string_view name = record.name.view();
  if (record.type != 44) driver::fail(kErrorUnwritableType, name);
  const std::string path = objectPath(name);
  const int32_t frequency = record.frequency;
  const int32_t ppy = periodsPerYear(frequency);
  int32_t marker = 0;
  for (const Marker& m : kMarkers) {
    if (m.frequency == frequency) marker = m.marker;
  }
  // A numbered series has no marker and needs none: its start number takes the place of the
  // frequency line.
  if (frequency != dbfreq::kNumbered && marker == 0) driver::fail(kErrorUnwritableFrequency, name);

  std::string text;
  const auto line = [&text](std::string_view part) {
    text += part;
    text += "\r\n";
  };
  const auto quoted = [&line](std::string_view head, std::string_view value) {
    std::string l = "\"";
    l += head;
    l += value;
    l += '"';
    line(l);
  };
  // Has to come before the bracketed lines: after the first of those, brlk_parse_object takes
  // "Last updated:" for attribute text.
  if (record.last_update != -1) quoted("cLast updated: ", stampText(record.last_update));
  for (const auto& [head, value] :
       {std::pair<const char*, const counted_string*>{"c[Display Name] ", &record.display_name.text},
        {"c[Description] ", &record.description.text},
        {"c[Source] ", &record.source.text},
        {"c[Units] ", &record.units.text}}) {
    if (value->length() > 0) quoted(head, value->view());
  }
  // These texts may hold tabs, and each piece between tabs gets its own line. Only the first
  // carries the head, so the pieces of one text must stay together: a line without a head belongs
  // to the section above it.
  for (const auto& [head, value] :
       {std::pair<const char*, const counted_string*>{"c[Remarks] ", &record.remarks.text},
        {"c[History] ", &record.history.text}}) {
    const std::string_view all = value->view();
    if (all.empty()) continue;
    size_t start = 0;
    bool first = true;
    for (;;) {
      const size_t tab = all.find('\t', start);
      const std::string_view piece =
          all.substr(start, tab == std::string_view::npos ? std::string_view::npos : tab - start);
      quoted(first ? head : "c", piece);
      first = false;
      if (tab == std::string_view::npos) break;
      start = tab + 1;
    }
  }
  char buffer[64];
  if (frequency == dbfreq::kNumbered) {
    line(std::to_string(record.start.code));
    line(std::to_string(record.end.code));
  } else if (ppy == 1) {
    line(std::to_string(marker));
    line(std::to_string(record.start.code / 1000));
    line(std::to_string(record.end.code / 1000));
  } else if (ppy > 1) {
    line(std::to_string(marker));
    for (const db_date& d : {record.start, record.end}) {
      int32_t year = 0;
      int32_t period = 0;
      int32_t sub = 0;
      db_date_year_period(d, year, period, sub);
      // The part after the point is a count, not a decimal fraction: "1985.1" is January and
      // "1985.10" October of a monthly series.
      std::snprintf(buffer, sizeof buffer, "%i.%i", year, period);
      line(buffer);
    }
  } else {
    line(std::to_string(marker));
    for (const db_date& d : {record.start, record.end}) {
      int32_t month = 0;
      int32_t day = 0;
      int32_t year = 0;
      monthDayYear(d, month, day, year);
      // The order is month first whatever the date setting, unlike in stamps, because parsePeriod
      // reads it that way.
      std::snprintf(buffer, sizeof buffer, "%i/%i/%i", month, day, year);
      line(buffer);
    }
  }
  const int32_t digits = record.value_kind == valuekind::kFloats ? 7 : 12;
  // The number of values has to match the span from start to end, as brlk_parse_object refuses a
  // file where they differ.
  const int32_t n = data_record_value_count(record);
  std::vector<double> values(static_cast<size_t>(n));
  if (n > 0) data_record_get_values(record, values.data(), n);
  for (const double v : values) line(numberText(v, digits));
  // Mode 2 replaces or creates; other modes go through unchanged for replaceContent to test.
  replaceContent(path, text, write_mode == 2 ? kCreateOrTruncate : write_mode, name);
}

void brlk_client::copy_object(const counted_string& source, const counted_string& destination,
                              int32_t overwrite) {
  // Names that differ only in case can be the same file on some file systems, so they count as one
  // object here.
  if (asciiEqualsNoCase(source.view(), destination.view()))
    driver::fail(kErrorCopyOntoItself, source.view());
  const std::string from = objectPath(source.view());
  const std::string to = objectPath(destination.view());
  if (!is_regular_file(counted_string(std::string_view(from))))
    driver::fail(kErrorObjectMissing, source.view());
  if (overwrite == 0 && is_regular_file(counted_string(std::string_view(to))))
    driver::fail(kErrorObjectNameInUse, destination.view());
  copy_file(counted_string(std::string_view(from)), counted_string(std::string_view(to)), overwrite != 0);
}

// The object's name stands only in the file name, so moving the file is the whole rename.
void brlk_client::rename_object(const counted_string& old_name, const counted_string& new_name) {
  const std::string from = objectPath(old_name.view());
  const std::string to = objectPath(new_name.view());
  if (!is_regular_file(counted_string(std::string_view(from))))
    driver::fail(kErrorObjectMissing, old_name.view());
  // Unlike the test of the source, this one also stops at a directory or other entry of that name.
  if (platform::pathExists(to)) driver::fail(kErrorObjectNameInUse, new_name.view());
  rename_file(counted_string(std::string_view(from)), counted_string(std::string_view(to)));
}

void brlk_client::delete_object(const counted_string& name) {
  const std::string path = objectPath(name.view());
  // An entry that is no regular file, such as a directory named "x.db", is reported as a missing
  // object and left alone.
  if (!is_regular_file(counted_string(std::string_view(path))))
    driver::fail(kErrorObjectMissing, name.view());
  delete_file(counted_string(std::string_view(path)), true);
}

}  // namespace tamrix
