/*
 * Reads and writes series as text: a name line, a line with frequency and date range, comment
 * lines, a rule of "=" and then lines of dated values. The header half turns the range line into a
 * frequency class, a multiplier, an optional panel size and two dates, and derives the observation
 * count from them. The two functions that map a date to a position and back tie the parts
 * together: the value reader places each line by its date, and the writer labels each line from
 * its position. Both depend on the frequency and start date being set first, and for panels on the
 * count as well. Database records are converted to and from the same fields, with a panel or a
 * frequency that has no database code becoming a numbered series.
 */
#include "dbengine/drivers/rats_portable.h"

#include <cmath>
#include <cstdio>

#include "dbengine/core/keyword_tables.h"
#include "dbengine/drivers/rats_names.h"
#include "dbengine/drivers/stacked_text.h"
#include "dbengine/model/data_record.h"
#include "runtime/dates/civil_calendar.h"
#include "runtime/number_format.h"
#include "runtime/text/text_helpers.h"

namespace tamrix {
namespace {


// Lower case because readHeader searches a lower-cased copy of the line; writeHeader uses the same
// constants, so what is written is found again.
constexpr std::string_view kDataFrom = " data from ";
constexpr std::string_view kTo = " to ";

// The unsigned cast makes bytes from 0x80 up count as printable. A last line that holds only
// control characters therefore reads as the end of the objects and not as a name.
bool hasPrintable(std::string_view line) {
  for (const char ch : line) {
    const auto c = static_cast<unsigned char>(ch);
    if (c > 0x20 && c != 0x7F) return true;
  }
  return false;
}

// Length does not matter, so a single "=" between blanks is a rule. An empty line is not, or the
// blank line ahead of the rule would end the comment too early.
bool isRule(std::string_view line) {
  line = trimmedView(line, BlankSet::kSpaceTabLine);
  if (line.empty()) return false;
  for (const char c : line) {
    if (c != '=') return false;
  }
  return true;
}

// Blank text is refused here, so an empty date field such as the period in "1990:" is an error.
bool parseInt(std::string_view text, int32_t& out) {
  return !trimmedView(text, BlankSet::kSpace).empty() && stacked::fieldInteger(text, 0, out);
}

// Rounds down where C++ division rounds toward zero: -1 by 7 gives -1, not 0. Dates before the
// start must get negative positions, or the range checks would let them pass as position 0.
int64_t floorDiv(int64_t a, int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0)) ? 1 : 0); }

// The year and month ranges are tested before daysInMonth is called, and `out` is written only on
// success.
bool dayNumber(int32_t year, int32_t month, int32_t day, int64_t& out) {
  int32_t number = 0;
  if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 || day > daysInMonth(year, month) ||
      !dayFromYearMonthDay(year, month, day, false, number))
    return false;
  out = number;
  return true;
}

// Business days counted from a Monday; a weekend day counts as the Monday after.
int64_t businessIndex(int64_t day) {
  // With day 0 a Monday, day 9 is a Wednesday: one week gives 5, plus 2 makes 7. Days 12 and 13, a
  // weekend, both give 10, the index of Monday, day 14.
  const int64_t weeks = floorDiv(day, 7);
  return weeks * 5 + std::min<int64_t>(day - weeks * 7, 5);
}

// Undoes businessIndex for weekdays: index 7 is one week and two days, so day 9. It yields no
// weekend day.
int64_t dayOfBusinessIndex(int64_t index) {
  const int64_t weeks = floorDiv(index, 5);
  return weeks * 7 + (index - weeks * 5);
}

void setDay(rats_date& date, int64_t day) {
  int32_t y = 0, m = 0, d = 0;
  yearMonthDayOfDay(static_cast<int32_t>(day), y, m, d);
  date.year = y;
  date.period = m;
  date.day = d;
}

// Gives one part more than there are separators, empty ones included, so the result has at least
// one part. "2//" gives "2" and "", which lets parseDate reject the missing piece. The parts are
// views into `text`, which must outlive them.
std::vector<std::string_view> splitAt(std::string_view text, std::string_view separator) {
  std::vector<std::string_view> parts;
  size_t start = 0;
  for (;;) {
    const size_t at = text.find(separator, start);
    if (at == std::string_view::npos) {
      parts.push_back(text.substr(start));
      return parts;
    }
    parts.push_back(text.substr(start, at - start));
    start = at + separator.size();
  }
}

// Runs of blanks count as one separator and a blank line gives an empty result. The words are
// views into `line`.
std::vector<std::string_view> words(std::string_view line) {
  std::vector<std::string_view> out;
  size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
    const size_t start = i;
    while (i < line.size() && line[i] != ' ' && line[i] != '\t') ++i;
    if (i > start) out.push_back(line.substr(start, i - start));
  }
  return out;
}

// printf's exponent form with the exponent in three digits, right-aligned.
std::string exponentForm(double x, int32_t digits, int32_t width) {
  char buffer[64];
  formatCNumber(buffer, sizeof buffer, "%.*e", digits, x);
  std::string text(buffer);
  // The text after "e" and its sign is filled up to three digits, so "1.5e+08" becomes "1.5e+008".
  // An exponent that already has three digits stays as it is.
  const size_t e = text.find('e');
  if (e != std::string::npos && e + 2 < text.size()) {
    std::string exponent = text.substr(e + 2);
    while (exponent.size() < 3) exponent.insert(exponent.begin(), '0');
    text = text.substr(0, e + 2) + exponent;
  }
  if (static_cast<int32_t>(text.size()) < width)
    text.insert(0, static_cast<size_t>(width) - text.size(), ' ');
  return text;
}

// Fixed notation serves middle magnitudes and exponent form the rest, zero included. The leading
// blank in each form keeps neighbours apart even when a number outgrows its width, which matters
// because readValues splits lines at blanks.
std::string valueText(double x, bool perYear) {
  const int32_t width = perYear ? 15 : 12;
  // Missing and non-finite values alike become "NA", right-aligned to width + 1 columns like the
  // fixed forms: 14 blanks and two letters make 16 for the yearly classes.
  if (x == kDbMissing || !std::isfinite(x))
    return std::string(static_cast<size_t>(width + 1) - 2, ' ') + "NA";
  const double m = std::fabs(x);
  char buffer[64];
  if (perYear && m >= 1e-6 && m < 1e8) {
    formatCNumber(buffer, sizeof buffer, " %15.8f", x);
    return buffer;
  }
  if (!perYear && m >= 0.001 && m < 1e8) {
    formatCNumber(buffer, sizeof buffer, " %12.5f", x);
    return buffer;
  }
  return " " + exponentForm(x, perYear ? 9 : 6, width);
}

// Divides until one digit is left: 9 gives 1 and 10 gives 2.
int32_t digitCount(int32_t value) {
  int32_t n = 1;
  while (value >= 10) {
    value /= 10;
    ++n;
  }
  return n;
}

}  // namespace

counted_string rats_header::defaultExtension(const counted_string& name) const {
  return counted_string(stacked::viewOf(name) + ".trl");
}

int32_t rats_header::isLegalName(const counted_string& name) const {
  return rats_legal_name(name.view()) ? 1 : 0;
}

// Expects lower-case text and takes it apart from the right. "panel(3) of 2/day of daily(5)" first
// yields "daily(5)", then "2/day", then "panel(3)". The result is class_ kDaily5, n_ 2 and panel_
// 3. The meaning of n_ follows the class: periods per year, days per period, or sub-periods per
// day.
void rats_header::parseFrequency(std::string_view text) {
  std::string_view rest;
  std::string_view frequency = text;
  const size_t of = text.rfind(" of ");
  if (of != std::string_view::npos) {
    rest = text.substr(0, of);
    frequency = text.substr(of + 4);
  }
  frequency = trimmedView(frequency, BlankSet::kSpace);
  int32_t n = 0;
  if (frequency == "annual") {
    class_ = kPerYear, n_ = 1;
  } else if (frequency == "semi-annual") {
    class_ = kPerYear, n_ = 2;
  } else if (frequency == "quarterly") {
    class_ = kPerYear, n_ = 4;
  } else if (frequency == "monthly") {
    class_ = kPerYear, n_ = 12;
  } else if (frequency == "weekly") {
    class_ = kDaysPerPeriod, n_ = 7;
  } else if (frequency == "biweekly") {
    class_ = kDaysPerPeriod, n_ = 14;
  } else if (frequency == "daily(7)") {
    class_ = kDaily7, n_ = 1;
  } else if (frequency == "daily(5)") {
    class_ = kDaily5, n_ = 1;
  } else if (frequency == "undated") {
    class_ = kUndated, n_ = -1;
  } else if (frequency.size() > 5 && frequency.substr(frequency.size() - 5) == "/year" &&
             parseInt(frequency.substr(0, frequency.size() - 5), n) && n >= 1) {
    class_ = kPerYear, n_ = n;
  } else if (frequency.size() > 4 && frequency.substr(frequency.size() - 4) == "-day" &&
             parseInt(frequency.substr(0, frequency.size() - 4), n) && n >= 1) {
    class_ = kDaysPerPeriod, n_ = n;
  } else {
    stacked::raise(kErrorInvalidFrequency);
  }
  rest = trimmedView(rest, BlankSet::kSpace);
  // Only the two daily classes take a "/day" piece; after another frequency it stays in `rest` and
  // fails the panel test below.
  if ((class_ == kDaily7 || class_ == kDaily5) && rest.size() > 4 && rest.substr(rest.size() - 4) == "/day") {
    const size_t before = rest.rfind(" of ");
    const std::string_view piece = before == std::string_view::npos ? rest : rest.substr(before + 4);
    if (!parseInt(piece.substr(0, piece.size() - 4), n) || n < 1)
      stacked::raise(kErrorInvalidFrequency);
    n_ = n;
    rest = before == std::string_view::npos ? std::string_view() : trimmedView(rest.substr(0, before), BlankSet::kSpace);
  }
  // -1 stands for no panel, and the other methods test for it by sign. The shortest panel text,
  // "panel(1)", has the 8 characters demanded below.
  panel_ = -1;
  if (rest.empty()) return;
  int32_t p = 0;
  if (rest.size() < 8 || rest.substr(0, 6) != "panel(" || rest.back() != ')' ||
      !parseInt(rest.substr(6, rest.size() - 7), p) || p < 1)
    stacked::raise(kErrorInvalidFrequency);
  panel_ = p;
}

// Needs class_, n_ and panel_ from parseFrequency, as they decide how many pieces a date must
// have. In a panel with sub-periods, "2//1990:01:02//3" is individual 2, January 2, 1990,
// sub-period 3. A missing or surplus piece is an error.
rats_date rats_header::parseDate(std::string_view text) const {
  const std::vector<std::string_view> parts = splitAt(trimmedView(text, BlankSet::kSpaceTabLine), "//");
  rats_date date;
  size_t at = 0;
  if (panel_ >= 0) {
    if (parts.size() < 2 || !parseInt(parts[0], date.individual) || date.individual < 1 ||
        date.individual > panel_)
      stacked::raise(kErrorInvalidDate);
    at = 1;
  }
  const bool wantsSub = (class_ == kDaily7 || class_ == kDaily5) && n_ > 1;
  if (parts.size() != at + (wantsSub ? 2 : 1)) stacked::raise(kErrorInvalidDate);
  const std::vector<std::string_view> fields = splitAt(parts[at], ":");
  // An annual date has two fields too, as in "1990:01".
  const size_t wanted = class_ == kUndated ? 1 : class_ == kPerYear ? 2 : 3;
  if (fields.size() != wanted) stacked::raise(kErrorInvalidDate);
  int32_t numbers[3] = {0, 0, 0};
  for (size_t i = 0; i < fields.size(); ++i) {
    if (!parseInt(fields[i], numbers[i])) stacked::raise(kErrorInvalidDate);
  }
  date.year = numbers[0];
  // Undated numbers leave before the century rule, so observation 5 stays 5, while the year in
  // "85:3" becomes 1985.
  if (class_ == kUndated) return date;
  if (date.year >= 0 && date.year < 100) date.year += 1900;
  date.period = numbers[1];
  if (class_ == kPerYear) {
    if (date.period < 1 || date.period > n_ || date.year < 1 || date.year > 9999)
      stacked::raise(kErrorInvalidDate);
    return date;
  }
  date.day = numbers[2];
  int64_t day = 0;
  if (!dayNumber(date.year, date.period, date.day, day)) stacked::raise(kErrorInvalidDate);
  if (wantsSub && (!parseInt(parts[at + 1], date.sub_period) || date.sub_period < 1 || date.sub_period > n_))
    stacked::raise(kErrorInvalidDate);
  return date;
}

// Derived from the total count, so in a panel it holds only once count_ and both individuals are
// set. An empty range of individuals gives 0 instead of a division by zero.
int64_t rats_header::periodsPerIndividual() const {
  if (panel_ < 0) return count_;
  const int64_t individuals = static_cast<int64_t>(end_.individual) - start_.individual + 1;
  return individuals > 0 ? count_ / individuals : 0;
}

// The zero-based distance from start_, which can be negative or beyond the series; callers check
// the range. For monthly data from 1990:11, 1991:02 gives 12 + 2 - 11 = 3.
int64_t rats_header::positionOf(const rats_date& date) const {
  int64_t core = 0;
  int64_t day = 0;
  int64_t first = 0;
  switch (class_) {
    case kPerYear:
      core = (static_cast<int64_t>(date.year) - start_.year) * n_ + date.period - start_.period;
      break;
    case kDaysPerPeriod:
      if (!dayNumber(date.year, date.period, date.day, day) ||
          !dayNumber(start_.year, start_.period, start_.day, first))
        stacked::raise(kErrorInvalidDate);
      // A date inside a period belongs to that period: with weekly data, three days after the
      // start is still position 0, and one day before it is -1.
      core = floorDiv(day - first, n_);
      break;
    case kDaily7:
    case kDaily5:
      if (!dayNumber(date.year, date.period, date.day, day) ||
          !dayNumber(start_.year, start_.period, start_.day, first))
        stacked::raise(kErrorInvalidDate);
      core = class_ == kDaily7 ? day - first : businessIndex(day) - businessIndex(first);
      // Whole days are scaled first and the sub-periods corrected after. With two a day and a
      // start in sub-period 2, sub-period 1 of the next day is 2 + 1 - 2 = 1.
      core *= n_;
      if (n_ > 1) core += date.sub_period - start_.sub_period;
      break;
    default: core = static_cast<int64_t>(date.year) - start_.year; break;
  }
  if (panel_ >= 0)
    core += (static_cast<int64_t>(date.individual) - start_.individual) * periodsPerIndividual();
  return core;
}

// The inverse of positionOf for positions from 0 up; the remainders below would go wrong for
// negative ones.
rats_date rats_header::dateAt(int64_t position) const {
  rats_date date;
  if (panel_ >= 0) {
    // The lower bound of 1 keeps an empty panel from dividing by zero. With 8 periods each and a
    // first individual of 1, position 10 is individual 2, position 2.
    const int64_t per = std::max<int64_t>(periodsPerIndividual(), 1);
    date.individual = static_cast<int32_t>(start_.individual + position / per);
    position %= per;
  }
  int64_t first = 0;
  switch (class_) {
    case kPerYear: {
      // Counting from the first period of the start year lets division carry the years: monthly
      // from 1990:11, position 3 gives 10 + 3 = 13, hence 1991:02.
      const int64_t total = start_.period - 1 + position;
      date.year = static_cast<int32_t>(start_.year + total / n_);
      date.period = static_cast<int32_t>(total % n_ + 1);
      break;
    }
    case kDaysPerPeriod:
      (void)dayNumber(start_.year, start_.period, start_.day, first);
      setDay(date, first + position * n_);
      break;
    case kDaily7:
    case kDaily5: {
      (void)dayNumber(start_.year, start_.period, start_.day, first);
      int64_t days = position;
      if (n_ > 1) {
        // The same carry within a day: two a day from sub-period 2, position 1 gives k = 2, which
        // is the next day, sub-period 1.
        const int64_t k = start_.sub_period - 1 + position;
        days = k / n_;
        date.sub_period = static_cast<int32_t>(k % n_ + 1);
      }
      setDay(date, class_ == kDaily7 ? first + days : dayOfBusinessIndex(businessIndex(first) + days));
      break;
    }
    default: date.year = static_cast<int32_t>(start_.year + position); break;
  }
  return date;
}

std::string rats_header::coreText(const rats_date& date) const {
  char buffer[64];
  if (class_ == kUndated) return std::to_string(date.year);
  if (class_ == kPerYear) {
    std::snprintf(buffer, sizeof buffer, "%d:%02d", date.year, date.period);
    return buffer;
  }
  std::snprintf(buffer, sizeof buffer, "%d:%02d:%02d", date.year, date.period, date.day);
  std::string text = buffer;
  // kDaysPerPeriod is left out because its n_ counts days, not parts of a day.
  if (n_ > 1 && class_ != kDaysPerPeriod) text += "//" + std::to_string(date.sub_period);
  return text;
}

std::string rats_header::dateText(const rats_date& date) const {
  const std::string core = coreText(date);
  return panel_ >= 0 ? std::to_string(date.individual) + "//" + core : core;
}

// Fills columns with blanks or zeros for the value lines, where dateText gives the compact form
// for the range line. Blanks stand only at the front, so the label stays one word for readValues.
std::string rats_header::labelOf(const rats_date& date) const {
  char buffer[64];
  std::string text;
  if (panel_ >= 0) {
    std::snprintf(buffer, sizeof buffer, "%6d//", date.individual);
    text = buffer;
  }
  if (class_ != kUndated) return text + coreText(date);
  if (panel_ >= 0) {
    std::snprintf(buffer, sizeof buffer, "%0*d", digitCount(panel_), date.year);
  } else {
    std::snprintf(buffer, sizeof buffer, "%10d", date.year);
  }
  return text + buffer;
}

// The mixed-case names are lower-cased again by readHeader. A one-day period is written as
// "Daily(7)" and so reads back as kDaily7, which gives the same positions.
std::string rats_header::frequencyText() const {
  std::string text;
  if (panel_ >= 0) text = "Panel(" + std::to_string(panel_) + ") of ";
  switch (class_) {
    case kPerYear:
      if (n_ == 1) return text + "Annual";
      if (n_ == 2) return text + "Semi-Annual";
      if (n_ == 4) return text + "Quarterly";
      if (n_ == 12) return text + "Monthly";
      return text + std::to_string(n_) + "/Year";
    case kDaysPerPeriod:
      if (n_ == 7) return text + "Weekly";
      if (n_ == 14) return text + "BiWeekly";
      if (n_ == 1) return text + "Daily(7)";
      return text + std::to_string(n_) + "-Day";
    case kDaily7: return text + (n_ == 1 ? "Daily(7)" : std::to_string(n_) + "/Day of Daily(7)");
    case kDaily5: return text + (n_ == 1 ? "Daily(5)" : std::to_string(n_) + "/Day of Daily(5)");
    default: return text + "Undated";
  }
}

// Returns false only when the stream ends before a name is found, the normal end of the objects.
// Once there is a name, a stream that ends before the rule is an error.
bool rats_header::readHeader(file_handle& stream) {
  std::string line;
  do {
    if (!stacked::readLine(stream, line)) return false;
  } while (!hasPrintable(line));
  name_ = std::string(trimmedView(line, BlankSet::kSpaceTabLine));
  if (!stacked::readLine(stream, line)) stacked::raiseWithFile(kErrorEndsEarly, stream);
  const std::string range = asciiLowerCopy(line);
  const size_t from = range.find(kDataFrom);
  if (from == std::string::npos) stacked::raise(kErrorInvalidFrequency);
  parseFrequency(trimmedView(std::string_view(range).substr(0, from), BlankSet::kSpaceTabLine));
  const std::string_view dates = std::string_view(range).substr(from + kDataFrom.size());
  const size_t to = dates.find(kTo);
  if (to == std::string_view::npos) stacked::raise(kErrorInvalidDate);
  start_ = parseDate(dates.substr(0, to));
  end_ = parseDate(dates.substr(to + kTo.size()));
  if (panel_ >= 0 && end_.individual < start_.individual) stacked::raise(kErrorInvalidDate);
  // The count of one individual, then of all of them.
  const int32_t individuals = panel_ >= 0 ? end_.individual - start_.individual + 1 : 1;
  const int32_t endIndividual = end_.individual;
  rats_date end = end_;
  // Start and end are put on the same individual, so the panel term in positionOf is zero and the
  // old count_ has no effect. Quarterly data from 1990:01 to 1991:04 gives 7 + 1 = 8 periods, and
  // individuals 1 to 3 make 24.
  end.individual = start_.individual;
  const int64_t per = positionOf(end) + 1;
  end_.individual = endIndividual;
  if (per < 1) stacked::raise(kErrorInvalidDate);
  count_ = per * individuals;
  // Checked before readValues allocates count_ values, as the range comes straight from the text.
  if (count_ > kStackedMostObservations) stacked::raise(kErrorCountMismatch);

  comment_.clear();
  for (;;) {
    if (!stacked::readLine(stream, line)) stacked::raiseWithFile(kErrorEndsEarly, stream);
    if (isRule(line)) break;
    // Blank lines are dropped, so a comment does not keep its empty lines through a write and a
    // read.
    if (isBlankText(line, BlankSet::kCSpace)) continue;
    if (!comment_.empty()) comment_ += '\n';
    comment_ += trimmedView(line, BlankSet::kSpaceTabLine);
  }
  return true;
}

void rats_header::getHeader(record_header& out) {
  int32_t freq = dbfreq::kNumbered;
  // A panel of one individual keeps its calendar frequency. Larger panels, and frequencies without
  // a match such as 3 a year, stay numbered and run from 1 to count_.
  if (panel_ <= 1) {
    if (class_ == kPerYear && n_ == 1) freq = dbfreq::kAnnual;
    if (class_ == kPerYear && n_ == 2) freq = dbfreq::kSemiAnnual;
    if (class_ == kPerYear && n_ == 4) freq = dbfreq::kQuarterly;
    if (class_ == kPerYear && n_ == 12) freq = dbfreq::kMonthly;
    if (class_ == kDaysPerPeriod && n_ == 1) freq = dbfreq::kDaily;
    if (class_ == kDaysPerPeriod && n_ == 7) freq = dbfreq::kWeekly;
    if (class_ == kDaily7 && n_ == 1) freq = dbfreq::kDaily;
    if (class_ == kDaily5 && n_ == 1) freq = dbfreq::kBusinessDaily;
  }
  out.name = counted_string(name_);
  out.type = dbtype::kSeries;
  out.last_update = -1;
  out.frequency = freq;
  out.observations = static_cast<int32_t>(count_);
  if (freq == dbfreq::kNumbered) {
    out.start = db_date{1, freq};
    out.end = db_date{static_cast<int32_t>(count_), freq};
  } else if (freq <= dbfreq::kMonthly) {
    out.start = db_date_from_year_period(freq, start_.year, start_.period, 0);
    out.end = db_date_from_year_period(freq, end_.year, end_.period, 0);
  } else {
    out.start = db_date_period_start(freq, start_.year, start_.period, start_.day);
    out.end = db_date_period_start(freq, end_.year, end_.period, end_.day);
  }
  out.low_to_high = 0;
  out.high_to_low = 0;
  out.value_kind = valuekind::kDoubles;
  record_header_clear_texts(out);
  // A one-line comment is only a description. With more lines, the first is the description and
  // the remarks repeat the whole comment with tabs for line feeds; setFromHeader counts on that
  // repetition.
  const size_t feed = comment_.find('\n');
  if (feed == std::string::npos) {
    out.description.text = counted_string(comment_);
  } else {
    out.description.text =
        counted_string(trimmedView(std::string_view(comment_).substr(0, feed), BlankSet::kSpaceTabLine));
    std::string remarks = comment_;
    for (char& c : remarks) {
      if (c == '\n') c = '\t';
    }
    out.remarks.text = counted_string(remarks);
  }
  record_header_build_attribute_text(out, false);
}

// Rejects a wrong type or name before changing a field. The dates are reset because each class
// fills only some of their parts, and panel_ is set to -1, so a record never produces a panel.
void rats_header::setFromHeader(const record_header& header) {
  if (header.type != dbtype::kSeries)
    stacked::raiseWithName(kErrorUnwritableType, header.name.view());
  if (isLegalName(header.name) == 0) stacked::raiseWithName(kErrorIllegalObjectName, header.name.view());
  name_ = std::string(trimmedView(header.name.view(), BlankSet::kSpace));
  panel_ = -1;
  start_ = rats_date{};
  end_ = rats_date{};
  int32_t sub = 0;
  switch (header.frequency) {
    case dbfreq::kAnnual: class_ = kPerYear, n_ = 1; break;
    case dbfreq::kSemiAnnual: class_ = kPerYear, n_ = 2; break;
    case dbfreq::kQuarterly: class_ = kPerYear, n_ = 4; break;
    case dbfreq::kMonthly: class_ = kPerYear, n_ = 12; break;
    case dbfreq::kWeekly: class_ = kDaysPerPeriod, n_ = 7; break;
    case dbfreq::kBusinessDaily: class_ = kDaily5, n_ = 1; break;
    case dbfreq::kDaily: class_ = kDaysPerPeriod, n_ = 1; break;
    default: class_ = kUndated, n_ = -1; break;
  }
  if (class_ == kPerYear) {
    db_date_year_period(header.start, start_.year, start_.period, sub);
    db_date_year_period(header.end, end_.year, end_.period, sub);
  } else if (class_ == kUndated) {
    const bool numbered = header.frequency == dbfreq::kNumbered;
    // Frequencies without a class of their own run from 1 to the number of observations, so 12
    // observations give 12 - 1 + 1 = 12 below.
    start_.year = numbered ? header.start.code : 1;
    end_.year = numbered ? header.end.code : header.observations;
  } else if (!stacked::calendarDay(header.start, start_.year, start_.period, start_.day) ||
             !stacked::calendarDay(header.end, end_.year, end_.period, end_.day)) {
    stacked::raise(kErrorInvalidDate);
  }
  count_ = positionOf(end_) + 1;
  // An end before the start leaves an empty series.
  if (count_ < 0) count_ = 0;

  const std::string description(trimmedView(header.description.text.view(), BlankSet::kSpace));
  std::string remarks(header.remarks.text.view());
  for (char& c : remarks) {
    if (c == '\t') c = '\n';
  }
  if (remarks.empty()) {
    comment_ = std::string(header.description.text.view());
  } else {
    const std::string_view firstLine = trimmedView(std::string_view(remarks).substr(0, remarks.find('\n')), BlankSet::kSpace);
    // An empty description would start the comment with an empty line,
    // which reads back as nothing.
    comment_ = description.empty() || firstLine == description
                   ? remarks
                   : std::string(header.description.text.view()) + "\n" + remarks;
  }
}

void rats_header::writeHeader(file_handle& stream) {
  // The name is checked before the first line goes out, so a bad one leaves the stream untouched.
  if (isLegalName(counted_string(name_)) == 0) stacked::raiseWithName(kErrorIllegalObjectName, name_);
  for (int i = 0; i < 3; ++i) stacked::writeLine(stream, "");
  stacked::writeLine(stream, "     " + asciiUpperCopy(name_));
  stacked::writeLine(stream, "   " + frequencyText() + std::string(kDataFrom) + dateText(start_) +
                                 std::string(kTo) + dateText(end_));
  // Without this test splitAt would return one empty part, and an extra blank line would be
  // written.
  if (!comment_.empty()) {
    for (const std::string_view piece : splitAt(comment_, "\n")) {
      std::string line(piece);
      for (char& c : line) {
        if (c == '\r') c = ' ';
      }
      stacked::writeLine(stream, line);
    }
  }
  stacked::writeLine(stream, "");
  stacked::writeLine(stream, std::string(80, '='));
}

// Returns 1 for an object and 0 at the end. In modes other than kFull the values are skipped up to
// the blank line, so the next call starts at the following object; values_ is then empty although
// count_ is set.
int32_t rats_object::readFromStream(file_handle& stream, int32_t mode) {
  values_.clear();
  if (!readHeader(stream)) return 0;
  if (mode == readmode_stacked::kFull) {
    readValues(stream);
    return 1;
  }
  std::string line;
  while (stream.has_more()) {
    if (!stacked::readLine(stream, line) || isBlankText(line, BlankSet::kCSpace)) break;
  }
  return 1;
}

void rats_object::readValues(file_handle& stream) {
  // Positions that no line covers stay missing, since each line is placed by its own date. If two
  // lines cover the same position, the later one wins.
  values_.assign(static_cast<size_t>(count_), kDbMissing);
  std::string line;
  while (stacked::readLine(stream, line)) {
    if (isBlankText(line, BlankSet::kCSpace)) break;
    const std::vector<std::string_view> tokens = words(line);
    int64_t position = positionOf(parseDate(tokens[0]));
    // Values simply run on from the date, even into the next individual: with 6 periods each and 4
    // values a line, the second line holds periods 5 and 6 of one individual and 1 and 2 of the
    // next.
    for (size_t i = 1; i < tokens.size(); ++i, ++position) {
      if (position < 0 || position >= count_) stacked::raise(kErrorInvalidDate);
      double x = kDbMissing;
      if (!asciiEqualsNoCase(tokens[i], "na")) {
        const std::string token(tokens[i]);
        if (stacked::scanNumber(x, token.data(), token.size()) <= 0)
          stacked::raiseWithFile(kErrorFileFormat, stream);
      }
      values_[static_cast<size_t>(position)] = x;
    }
    // A line with only a date never enters the loop, so its range is checked here.
    if (tokens.size() == 1 && (position < 0 || position >= count_))
      stacked::raise(kErrorInvalidDate);
  }
}

// The values are complete only after a read in mode kFull or after setFromDataRecord.
void rats_object::getDataRecord(data_record& out) {
  getHeader(out);
  out.values = shared_buffer_create_from(8, static_cast<int32_t>(values_.size()), values_.data());
  out.rows = static_cast<int32_t>(count_);
  out.columns = 1;
}

void rats_object::setFromDataRecord(const data_record& record) {
  setFromHeader(record);
  values_.resize(static_cast<size_t>(record.values.count()));
  data_record_get_values(record, values_.data(), static_cast<int32_t>(values_.size()));
  // count_ comes from the header's dates, so this catches a record whose values do not fill its
  // range.
  if (static_cast<int64_t>(values_.size()) != count_) stacked::raise(kErrorCountMismatch);
}

// No blank line is written after the values; the empty lines at the head of the next object, or
// the end of the stream, close the block for readValues. An empty series is written as a header
// alone.
void rats_object::writeToStream(file_handle& stream) {
  writeHeader(stream);
  const bool perYear = class_ == kPerYear;
  const size_t perLine = perYear ? 4 : 5;
  for (size_t first = 0; first < values_.size(); first += perLine) {
    std::string line = labelOf(dateAt(static_cast<int64_t>(first)));
    if (perYear) line += "  ";
    for (size_t i = first; i < std::min(values_.size(), first + perLine); ++i)
      line += valueText(values_[i], perYear);
    stacked::writeLine(stream, line);
  }
}

}  // namespace tamrix
