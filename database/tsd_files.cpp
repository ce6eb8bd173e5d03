// TSD files: the record layout, the value fields, the scan of a whole file,
// the reading of records into pages and the merge into the active page.

#include "database/tsd_files.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <string>

#include "data/series/series.h"
#include "database/transfer_state.h"
#include "objects/date_base.h"
#include "objects/label_record.h"
#include "objects/object_list.h"
#include "objects/object_names.h"
#include "objects/sample_range.h"
#include "runtime/dates/frequency_calendar.h"
#include "runtime/error_codes.h"
#include "runtime/files/file_names.h"
#include "runtime/missing_value.h"
#include "runtime/number_format.h"
#include "runtime/number_scan.h"
#include "runtime/settings/settings.h"
#include "runtime/text/io_specification.h"
#include "runtime/text/text_helpers.h"
#include "runtime/thread_error.h"
#include "runtime/type_codes.h"
#include "workfile/active_page.h"
#include "workfile/files/helper_workfile.h"
#include "workfile/links/series_link.h"
#include "workfile/pages/page_create.h"
#include "workfile/pages/workbook.h"

namespace tamrix {
namespace {

// A full line is five fields of 15 characters, 75 in all, and the fifth starts at column 1 + 4 *
// 15 = 61. The three constants have to be changed together.
constexpr size_t kFieldWidth = 15;
constexpr size_t kValuesPerLine = 5;
constexpr size_t kLastFieldColumn = 61;  // 1-based start of the fifth field
// The frequency letter stands in column 61 of the second header line. A daily record also needs
// its seven weekday switches, which fill columns 74 to 80.
constexpr size_t kHeaderMinimum = 62;
constexpr size_t kDailyHeaderMinimum = 80;
// Stands for NA in the file: tsdValueText writes it and tsdFieldValue turns it back, so the two
// must share this value.
constexpr double kWrittenNA = 1.0e15;
constexpr const char* kLineEnd = "\r\n";

// The value reader's line and 1-based column.
struct ValueReader {
  vstring line;
  size_t column = 1;
};
ValueReader& valueReader() {
  static ValueReader reader;
  return reader;
}

// Gives exactly `width` characters, cutting a longer text and filling a shorter one with blanks;
// the fixed columns of the header depend on it.
std::string padded(std::string_view text, size_t width) {
  std::string out(text.substr(0, std::min(text.size(), width)));
  out.resize(width, ' ');
  return out;
}

std::string cut(std::string_view text, size_t width) { return std::string(text.substr(0, std::min(text.size(), width))); }

// Columns from..to (1-based, inclusive) of a line, as far as it reaches.
std::string columns(std::string_view line, size_t from, size_t to) {
  // A line that ends before `from` gives an empty text and one that ends inside the range gives
  // what there is, so short header lines need no test of their own.
  if (line.size() < from) return std::string();
  return std::string(line.substr(from - 1, std::min(line.size(), to) - (from - 1)));
}

std::string trimmed(std::string_view text) { return trimmedText(text, BlankSet::kCSpace); }

std::string stampNow() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  // Room for any five ints, though the fields of a time take two digits each.
  char text[64];
  // Month, day and year with slashes, then hour and minute without a separator: 12 characters,
  // which fill columns 33 to 44 of the second header line.
  std::snprintf(text, sizeof text, "%02d/%02d/%02d%02d%02d", local.tm_mon + 1, local.tm_mday, local.tm_year % 100,
                local.tm_hour, local.tm_min);
  return text;
}

void writeText(FileSpecification& file, const std::string& text) {
  file.writeBytes(text.data(), static_cast<int32_t>(text.size()));
}

// The date as a pair in a plain calendar of the frequency; NA with error 39
// when the text is no date.
DatePair dateOf(const std::string& text, int32_t frequency) {
  int32_t units = 1;
  const int32_t unit = splitFrequencyCode(frequency, units);
  return readDateWithCalendar(vstring(text.c_str()), FrequencyCalendar(unit, units), false);
}

// The observations of a record's own range.
int32_t observationsBetween(int32_t frequency, DatePair first, DatePair last) {
  // A range that runs backwards has no observations, so the scan expects no value lines after such
  // a header.
  if (pairLess(last, first)) return 0;
  const vsample range(frequency, first, last, nullptr);
  return range.obsCount();
}

bool readHeaderLine(FileSpecification& file, vstring& line) {
  // The end of the file is an error inside a header. The scan reads the lines between records
  // without that flag, as the file may properly end there.
  return line.readLine(file, kReportReadError | kReportEndOfFile);
}

}  // namespace

vstring tsdFileName(const std::string& name, bool reading) {
  const vstring given(resolveFilePath(vstring(name.c_str()), vstring()));
  // A name that already has an extension is taken as it is, whatever the extension.
  if (!getFileExtension(given).isEmpty()) return given;
  const std::string lower = std::string(given.view()) + ".tsd";
  const std::string upper = std::string(given.view()) + ".TSD";
  // A file written elsewhere may carry the extension in capitals.
  if (reading && !fileExists(vstring(lower.c_str())) && fileExists(vstring(upper.c_str())))
    return vstring(upper.c_str());
  return vstring(lower.c_str());
}

const char* tsdFrequencyCode(int32_t frequency) {
  switch (frequency) {
    case 10: return "A0 0";
    case 11: return "S0 0";
    case 12: return "Q0 0";
    case 13: return "M0 0";
    case 17: return "W0 0";
    // The seven switches run from Sunday to Saturday. With the letter in column 61 they start in
    // column 74, where TsdHeader::read looks for them, so the blanks in between must not change.
    case 18: return "D0 0         0111110";
    case 19: return "D0 0         1111111";
    default: return nullptr;
  }
}

std::string tsdDateText(const vsample& range, int32_t obs) {
  int32_t parts[3] = {0, 0, 0};
  // An observation that has no calendar date gives an empty text, which the header writer fills up
  // with blanks.
  if (!range.obsToCalendar(obs, parts)) return std::string();
  char text[32];
  switch (range.frequency()) {
    // An annual date gets "01" after the year. Half-years, quarters and months are written with
    // two digits, so the third quarter ends in "03".
    case 10: std::snprintf(text, sizeof text, "%04d01", parts[0]); break;
    case 11:
    case 12:
    case 13: std::snprintf(text, sizeof text, "%04d%02d", parts[0], parts[1]); break;
    default: std::snprintf(text, sizeof text, "%04d%02d%02d", parts[0], parts[1], parts[2]); break;
  }
  return text;
}

std::string tsdDateToDateText(std::string_view text, int32_t frequency, bool dayFirst) {
  const std::string year = columns(text, 1, 4);
  switch (frequency) {
    case 10: return year;
    case 11:
    // One digit is enough for a half-year or a quarter: "03" in columns 5 and 6 gives ":3". A
    // month keeps both of its digits.
    case 12: return year + ":" + columns(text, 6, 6);
    case 13: return year + ":" + columns(text, 5, 6);
    case 17:
    case 18:
    case 19: {
      const std::string month = columns(text, 5, 6);
      const std::string day = columns(text, 7, 8);
      return (dayFirst ? day + "/" + month : month + "/" + day) + "/" + year;
    }
    default:
      // The empty result is paired with a pending error, which TsdHeader::read tests once after
      // converting both dates.
      threadErrorSetWithTexts(errorcode::kFrequencyMismatch, vstring(),
                              vstring(std::to_string(frequency).c_str()));
      return std::string();
  }
}

std::string tsdValueText(double value) {
  if (isNA(value)) value = kWrittenNA;
  char text[32];
  // The blank in the format keeps a column for the sign, so 1.5 becomes " 1.50000000E+00", 15
  // characters. An exponent such as E+100 makes it 16, and the shorter mantissa brings it back to
  // 15; a wider field would shift the rest of the line.
  formatCNumber(text, sizeof text, "% 15.8E", value);
  // An exponent of three digits gives up one mantissa digit to keep the field.
  if (std::string_view(text).size() > kFieldWidth) formatCNumber(text, sizeof text, "% 15.7E", value);
  return text;
}

double tsdFieldValue(std::string_view field) {
  if (field == "NA") return NA;
  const std::string text(field);
  const double value = scanCNumber(text.c_str());
  // Besides the mark this code writes itself, two further numbers and anything that is not finite
  // are read as NA. A value of exactly 1.0e15 is therefore reserved for NA.
  if (!std::isfinite(value) || value == 1.0e-37 || value == 999999920000000.0 || value == kWrittenNA) return NA;
  return value;
}

void resetTsdValueReader() {
  valueReader().line.clear();
  valueReader().column = 1;
}

// Takes the values of a record one at a time and keeps its place in the line between calls. NA
// comes back both for a missing value and on failure, so callers must look at the pending error.
double readTsdValue(FileSpecification& file, bool last) {
  if (threadErrorPending()) return NA;
  ValueReader& reader = valueReader();
  if (reader.column == 1 && !reader.line.readLine(file, kReportReadError)) {
    reader.line.clear();
    if (!threadErrorPending()) threadErrorSetWithTexts(kTsdEndOfFileError, vstring(), file.pathString());
    return NA;
  }
  const std::string_view line = reader.line.view();
  // The line ended although the record should have more values. The column goes back to 1, so the
  // next read does not continue in the middle of a broken line.
  if (line.size() < reader.column) {
    reader.column = 1;
    threadErrorSetWithTexts(kTsdEndOfFileError, vstring(), file.pathString());
    return NA;
  }
  const double value = tsdFieldValue(line.substr(reader.column - 1, kFieldWidth));
  reader.column += kFieldWidth;
  // After the fourth value the column is 61, which is not past 61 + 15 - 2 = 74; after the fifth
  // it is 76 and the next call reads a new line. `last` drops the rest of a partly filled line, so
  // the next record starts on its own.
  if (reader.column > kLastFieldColumn + kFieldWidth - 2 || last) reader.column = 1;
  return value;
}

// Reads the two header lines and leaves the file at the first value line. Blank lines are passed
// over before the first line only; the second must follow directly.
bool TsdHeader::read(FileSpecification& file) {
  if (threadErrorPending()) return false;
  vstring first;
  do {
    if (!readHeaderLine(file, first)) return false;
  } while (trimmed(first.view()).empty());
  vstring second;
  if (!readHeaderLine(file, second)) return false;
  const std::string_view one = first.view();
  const std::string_view two = second.view();
  // Tested before any column is looked at, since the letter is taken from the line by index.
  if (two.size() < kHeaderMinimum) {
    threadErrorSetWithTexts(kTsdHeaderError, vstring(), file.pathString());
    return false;
  }
  name = asciiUpperCopy(trimmed(columns(one, 1, 16)));
  description = one.size() > 16 ? trimmed(columns(one, 17, 80)) : std::string();
  source = trimmed(columns(two, 17, 32));
  stamp = columns(two, 33, 40);
  const char letter = static_cast<char>(two[60] >= 'a' && two[60] <= 'z' ? two[60] - 'a' + 'A' : two[60]);
  switch (letter) {
    case 'A': frequency = 10; break;
    case 'S': frequency = 11; break;
    case 'Q': frequency = 12; break;
    case 'M': frequency = 13; break;
    case 'W': frequency = 17; break;
    case 'D': {
      if (two.size() < kDailyHeaderMinimum) {
        threadErrorSetWithTexts(kTsdNoDailySwitchesError, vstring(), file.pathString());
        return false;
      }
      // Columns 75 to 79 are Monday to Friday and must all be switched on; no frequency here
      // stands for a week with a gap.
      if (two.substr(74, 5) != "11111") {
        threadErrorSetWithTexts(kTsdWeekdayGapError, vstring(), file.pathString());
        return false;
      }
      // The weekend counts as a whole: both days on gives frequency 19, both off 18, and a single
      // one is refused.
      const char sunday = two[73];
      const char saturday = two[79];
      if (sunday == '1' && saturday == '1') {
        frequency = 19;
      } else if (sunday == '0' && saturday == '0') {
        frequency = 18;
      } else {
        threadErrorSetWithTexts(kTsdPartialWeekendError, vstring(), file.pathString());
        return false;
      }
      break;
    }
    default:
      threadErrorSetWithTexts(errorcode::kFrequencyMismatch, vstring(),
                              vstring(std::string(1, two[60]).c_str()));
      return false;
  }
  const bool dayFirst = globalSettings().dayFirstDates != 0;
  // The dates are turned into the text form of the user's day and month order, not kept as the
  // digits of the file.
  firstDate = tsdDateToDateText(trimmed(columns(two, 45, 52)), frequency, dayFirst);
  lastDate = tsdDateToDateText(trimmed(columns(two, 53, 60)), frequency, dayFirst);
  return !threadErrorPending();
}

// A first pass over the file that checks the headers, counts the records and joins their ranges
// without reading a value. It ends by rewinding, so callers can read the records from the start.
// With `tolerant` the records may differ in frequency.
bool TsdFileScan::scan(FileSpecification& file, bool tolerant) {
  if (threadErrorPending()) return false;
  *this = TsdFileScan();
  file.seekForRead(0, 0);
  resetTsdValueReader();
  int32_t calendarFrequency = 39;
  DatePair start = kNADate;
  DatePair end = kNADate;
  const int32_t maximum = globalSettings().maxObservations;
  vstring line;
  while (!threadErrorPending()) {
    // Blank lines before a record, then the end of the file or a header.
    int64_t position = file.tell();
    // The position noted is that of the first line that is not blank. That line has been read by
    // the time it is recognised, so the file is set back for the header to read it again.
    bool found = false;
    while (line.readLine(file, kReportReadError)) {
      if (!trimmed(line.view()).empty()) {
        found = true;
        break;
      }
      position = file.tell();
    }
    // Running out of lines here is the normal end of the file and leaves no error.
    if (!found || threadErrorPending()) break;
    file.seekForRead(position, 0);
    TsdHeader header;
    if (!header.read(file)) return false;
    const DatePair first = dateOf(header.firstDate, header.frequency);
    const DatePair last = dateOf(header.lastDate, header.frequency);
    if (threadErrorPending()) return false;
    if (records == 0) {
      frequency = calendarFrequency = header.frequency;
      start = first;
      end = last;
      lastDate = header.lastDate;
    } else {
      // One page can take only one frequency, so loadTsdFile scans strictly. mergeTsdFile gives
      // each record a page of its own and can accept a mixture.
      if (header.frequency != frequency && !tolerant) {
        threadErrorSetWithTexts(errorcode::kFrequencyMismatch, vstring(), vstring(header.name.c_str()));
        return false;
      }
      // The frequency of the record that starts first goes along with the start, because the
      // joined range below is built in that calendar.
      if (pairLess(first, start)) {
        start = first;
        calendarFrequency = header.frequency;
      }
      if (pairLess(end, last)) {
        end = last;
        lastDate = header.lastDate;
      }
    }
    const int32_t count = observationsBetween(header.frequency, first, last);
    if (threadErrorPending()) return false;
    // A record over the limit is refused before its lines are passed over. The joined range is
    // tested again at the end, as records that fit singly can be too long together.
    if (count > maximum) {
      threadErrorSet(errorcode::kWorkfileTooLarge);
      return false;
    }
    // Rounds up to whole lines: 12 observations take (12 + 4) / 5 = 3 lines, and none take 0.
    for (int32_t i = 0; i < (count + 4) / 5; ++i) {
      if (!line.readLine(file, kReportReadError)) {
        if (!threadErrorPending()) threadErrorSetWithTexts(kTsdEndOfFileError, vstring(), file.pathString());
        return false;
      }
    }
    ++records;
  }
  if (threadErrorPending()) return false;
  if (records > 0) {
    const vsample range(calendarFrequency, start, end, nullptr);
    if (threadErrorPending()) return false;
    // The start is the label of the joined range's first observation, while the end keeps the text
    // of the header it came from.
    firstDate = std::string(range.obsLabel(0).view());
    const int64_t total = range.obsCount();
    if (total > maximum) {
      threadErrorSet(errorcode::kWorkfileTooLarge);
      return false;
    }
    observations = static_cast<int32_t>(total);
  }
  file.seekForRead(0, 0);
  resetTsdValueReader();
  return !threadErrorPending();
}

bool writeTsdRecordHeader(FileSpecification& file, const series& s, const workfile& page, int32_t first,
                          int32_t last) {
  if (threadErrorPending()) return false;
  const char* code = tsdFrequencyCode(page.range().frequency());
  if (code == nullptr) {
    threadErrorSetWithTexts(errorcode::kFrequencyMismatch, vstring(),
                            vstring(std::to_string(page.range().frequency()).c_str()));
    return false;
  }
  const std::string name = s.name() != nullptr ? s.name() : "";
  const LabelRecord* labels = s.labelRecord();
  const std::string description = labels != nullptr ? std::string(labels->description.view()) : std::string();
  const std::string source(s.sourceLabel().view());
  // A longer name is cut to 16 characters and a longer description to 64, so the first line stays
  // within 80 columns.
  std::string text = padded(name, 16) + cut(description, 64) + kLineEnd;
  // The parts before the frequency code add up to 16 + 16 + 12 + 8 + 8 = 60 characters, which puts
  // the code in column 61 where the reader expects it.
  text += std::string(16, ' ') + padded(source, 16) + stampNow() + padded(tsdDateText(page.range(), first), 8) +
          padded(tsdDateText(page.range(), last), 8) + code + kLineEnd;
  writeText(file, text);
  return !threadErrorPending();
}

bool writeTsdRecord(FileSpecification& file, const series& s, const workfile& page) {
  if (threadErrorPending()) return false;
  // A link writes the values it shows, which it has while held.
  HeldForReading held;
  held.hold(const_cast<series*>(&s));
  const series* shown = seriesShownBy(&s);
  const series& values = shown != nullptr ? *shown : s;
  // The shorter of page and series sets the limit, so no value is read past either end.
  const int32_t count = std::min(page.obsCount(), values.obsCount());
  int32_t first = 0;
  while (first < count && isNA(values.valueAt(first))) ++first;
  // A series of nothing but NA writes no record, not even a header, and still counts as success.
  if (first == count) return true;
  // NAs at both ends are trimmed and the header dates follow. The values NA, 3, NA, 5, NA give
  // first 1 and last 3, and the inner NA is written as a field.
  int32_t last = count - 1;
  while (last > first && isNA(values.valueAt(last))) --last;
  if (!writeTsdRecordHeader(file, s, page, first, last)) return false;
  std::string text;
  size_t onLine = 0;
  for (int32_t i = first; i <= last; ++i) {
    text += tsdValueText(values.valueAt(i));
    if (++onLine == kValuesPerLine) {
      text += kLineEnd;
      onLine = 0;
    }
  }
  // Ends a line that is not full. When the count is a multiple of five the line has been ended
  // already, and another line end would leave a blank line.
  if (onLine != 0) text += kLineEnd;
  writeText(file, text);
  return !threadErrorPending();
}

bool writePageToTsd(FileSpecification& file, workfile& page) {
  if (threadErrorPending()) return false;
  const objectList& list = page.objects();
  for (int32_t i = 0; i < list.count() && !threadErrorPending(); ++i) {
    const auto* s = dynamic_cast<const series*>(list.at(i));
    // The page's residuals and its constant series are left out, as are objects that are no series
    // or are of another kind. The result of each record is ignored because the loop itself stops
    // on a pending error.
    if (s == nullptr || s->valueKind() != typecode::kSeries || s == page.residuals() ||
        page.isConstantSeries(s))
      continue;
    (void)writeTsdRecord(file, *s, page);
  }
  return !threadErrorPending();
}

// Adds the next record to the current page as a new series and leaves the file behind its last
// value line. The caller must have made the target page current and the value reader must stand at
// the start of a line.
series* readTsdRecordIntoPage(FileSpecification& file) {
  if (threadErrorPending()) return nullptr;
  Page* page = currentPage();
  if (page == nullptr) {
    threadErrorSet(errorcode::kNoWorkfile);
    return nullptr;
  }
  TsdHeader header;
  if (!header.read(file)) return nullptr;
  const int32_t first = page->range().obsOfDateText(vstring(header.firstDate.c_str()), false);
  const int32_t last = page->range().obsOfDateText(vstring(header.lastDate.c_str()), false);
  if (threadErrorPending()) return nullptr;

  vstring name(header.name.c_str());
  if (!isUsableFetchName(name)) {
    (void)name.makeValidName(false, false);
    // Failing to repair the name is no reason to stop, since a free name can be given instead.
    threadErrorClear();
  }
  // An existing object is not overwritten: a record whose name is taken, empty or still unusable
  // gets the next free name made from "SER".
  if (name.isEmpty() || !isUsableFetchName(name) || page->objects().findByName(name.text(), 0, false) != nullptr) {
    int32_t counter = 1;
    name = vstring(page->objects().nextFreeName(vstring("SER"), &counter));
  }
  series* s = series::constructNamed(name, true, true, serieskind::kNumeric);
  if (s == nullptr || threadErrorPending()) return nullptr;
  // The record may cover only part of the page, so the observations outside it must be NA before
  // the values go in.
  for (int32_t i = 0; i < page->obsCount(); ++i) (void)s->setValueAt(i, NA);
  for (int32_t i = first; i <= last && !threadErrorPending(); ++i) {
    // A value is read even when its observation lies outside the page. Left unread, it would be
    // taken for the next observation, and the following record would start at the wrong line.
    const double value = readTsdValue(file, i == last);
    if (i >= 0 && i < page->obsCount()) (void)s->setValueAt(i, value);
  }
  if (threadErrorPending()) return nullptr;
  if (!header.description.empty()) s->setDescriptionLabel(vstring(header.description.c_str()));
  if (!header.source.empty()) s->setSourceLabel(vstring(header.source.c_str()));
  return s;
}

// Brings each record in through a helper page of its own range and frequency, from which the usual
// transfer to the active page converts it. The result is also false when only some records failed,
// although the others have been merged.
bool mergeTsdFile(const vstring& path, int16_t conversionCode) {
  if (threadErrorPending()) return false;
  workfile* page = activePage();
  if (page == nullptr) {
    threadErrorSet(errorcode::kNoWorkfile);
    return false;
  }
  FileSpecification file;
  if (!file.openNamed(path, FileSpecification::kReadBinary)) return false;
  TsdFileScan scan;
  if (!scan.scan(file, true)) return false;
  TransferState& state = transferState();
  // The reset comes after the scan, so a file that cannot be read leaves the shared state
  // untouched. The fields set for this run must follow it.
  state.reset();
  state.fromDatabase = true;
  std::string mismatches;
  vstring blank;
  for (int32_t record = 0; record < scan.records; ++record) {
    // An answer of cancel to one record ends the run; what was merged before it stays.
    if (threadErrorPending() || state.mode == transfer::kCancelled || state.currentAnswer == transfer::kCancelled)
      break;
    // Skip to the record, read its header for the helper's range, go back.
    int64_t position = file.tell();
    while (blank.readLine(file, kReportReadError) && trimmed(blank.view()).empty()) position = file.tell();
    if (threadErrorPending()) break;
    file.seekForRead(position, 0);
    TsdHeader header;
    if (!header.read(file)) break;
    // Back once more, as readTsdRecordIntoPage reads the header itself.
    file.seekForRead(position, 0);
    auto helper = std::make_unique<HelperWF>(vsample(), 0, 1);
    {
      // Makes the helper active just for the reading. The scope ends before the transfer, and a
      // break inside the block ends it too, while the helper still exists.
      ActivePageScope scope(helper.get());
      (void)initRegularPage(*helper, header.frequency, vstring(header.firstDate.c_str()),
                            vstring(header.lastDate.c_str()), nullptr, 1, false);
      if (threadErrorPending()) break;
      // The reader may still stand in the middle of a line if an earlier read was broken off.
      resetTsdValueReader();
      (void)readTsdRecordIntoPage(file);
    }
    (void)setActivePage(page);
    if (threadErrorPending()) break;
    state.conversionCode = conversionCode;
    helper->transferToActivePage(0, vstring());
    // A record whose frequency does not fit is remembered by name and the run goes on. The error
    // has to be cleared before noteFailure, which would leave it pending.
    if (currentThreadErrorCode() == kWrongFrequencyError) {
      mismatches += header.name + " ";
      threadErrorClear();
    }
    state.noteFailure();
  }
  state.mode = transfer::kOrdinary;
  // Only one error can be left at the end: a pending one comes first, then the collected failures,
  // and the names of the mismatches last.
  if (!threadErrorPending()) state.reportFailures();
  if (!threadErrorPending() && !mismatches.empty())
    threadErrorSetWithTexts(errorcode::kFrequencyMismatch, vstring(), vstring(mismatches.c_str()));
  // Done even after an error, since earlier records may already have changed the page.
  page->setNeedsUpdate(true);
  return !threadErrorPending();
}

workbook* loadTsdFile(const vstring& path) {
  if (threadErrorPending()) return nullptr;
  FileSpecification file;
  if (!file.openNamed(path, FileSpecification::kReadBinary)) return nullptr;
  TsdFileScan scan;
  if (!scan.scan(file, false)) return nullptr;
  // An empty file is refused here, before a workfile is made; its scan succeeds and gives no dates
  // to make one from.
  if (scan.records == 0) {
    threadErrorSetWithTexts(kTsdEndOfFileError, vstring(), path);
    return nullptr;
  }
  workfile* previous = activePage();
  const char* letters = nullptr;
  switch (scan.frequency) {
    case 10: letters = "a"; break;
    case 11: letters = "s"; break;
    case 12: letters = "q"; break;
    case 13: letters = "m"; break;
    case 17: letters = "w"; break;
    case 18: letters = "d5"; break;
    // The header reader accepts no other frequency than those above and 19, so this is the
    // seven-day week.
    default: letters = "d7"; break;
  }
  const std::string spec = std::string(letters) + " " + scan.firstDate + " " + scan.lastDate;
  workbook* book = createPageFromSpec(nullptr, vstring(spec.c_str()), vstring(), vstring(), false, 0, nullptr);
  if (book == nullptr) {
    (void)setActivePage(previous);
    return nullptr;
  }
  // The scan has rewound the file and reset the value reader, so the records are read from the
  // first one on, all into the page just made.
  for (int32_t record = 0; record < scan.records && !threadErrorPending(); ++record)
    (void)readTsdRecordIntoPage(file);
  // A single bad record gives up the whole book: it is closed and the page that was active before
  // becomes active again, so the caller never gets a partly filled one.
  if (threadErrorPending()) {
    ThreadErrorScope keep;
    closeWorkbook(book);
    (void)setActivePage(previous);
    return nullptr;
  }
  return book;
}

}  // namespace tamrix
