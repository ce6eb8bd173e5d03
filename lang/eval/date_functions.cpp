#include "lang/eval/date_functions.h"
#include "lang/eval/function_support.h"

#include <cstdint>
#include <string>
#include <string_view>

#include "lang/eval/evaluator.h"
#include "lang/eval/node_value.h"
#include "lang/keywords/expression_keywords.h"
#include "lang/parser/parse_node.h"
#include "objects/sample_range.h"
#include "runtime/dates/date_arithmetic.h"
#include "runtime/dates/date_format_error.h"
#include "runtime/dates/date_numbers.h"
#include "runtime/dates/date_pair.h"
#include "runtime/dates/date_reader.h"
#include "runtime/dates/date_text.h"
#include "runtime/dates/frequency_calendar.h"
#include "runtime/error_codes.h"
#include "runtime/missing_value.h"
#include "runtime/sample_observations.h"
#include "runtime/settings/settings.h"
#include "runtime/text/number_text.h"
#include "runtime/text/page_lookup.h"
#include "runtime/text/text_helpers.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"
#include "workfile/active_page.h"
#include "workfile/structure/page_structure.h"

namespace tamrix {
namespace {

using evalfn::fail;
using evalfn::fn;
using evalfn::pending;

constexpr int32_t kNotAString = 283;

// Too many arguments is 216; fewer than `least` is 215 when none (or, with
// missingIs215, any) is given, else 214 naming the first one missing.
bool checkDateArgumentCount(const ParseNode& n, int32_t least, int32_t most, bool missingIs215 = false) {
  const int32_t count = n.childCount();
  if (count > most) {
    fail(errorcode::kTooManyArguments);
    return false;
  }
  if (count < least) {
    if (count == 0 || missingIs215) {
      fail(errorcode::kMoreArguments);
    } else {
      fail(errorcode::kMissing, "Required argument " + std::to_string(count + 1));
    }
    return false;
  }
  return true;
}

// An argument as text; one that cannot be converted is error 2110.
bool textArgument(ParseNode& n, int32_t index, std::string& out) {
  NodeValue v = n.argument(index, true);
  if (pending()) return false;
  out = v.asText();
  if (currentThreadErrorCode() == kNotAString) {
    threadErrorClear();
    fail(errorcode::kInvalidStringArgument);
  }
  return !pending();
}

bool numberArgument(ParseNode& n, int32_t index, double& out) {
  out = n.numberArgument(index, NA, true);
  return !pending();
}

// A date number as a date with a day; the NA pair for NA, values without a
// day and values outside the calendar.
DatePair dateOf(double x) {
  const DatePair d = dateToDayAndMillis(x);
  return d.hasDay() ? d : kNADate;
}

double numberOf(DatePair d) { return d.hasDay() ? datePairToNumber(d) : NA; }

Page* pageOrNull() { return checkActivePage(false, false) == 0 ? currentPage() : nullptr; }

const FrequencyCalendar* pageCalendar() {
  Page* page = pageOrNull();
  return page != nullptr ? &page->range().calendar() : nullptr;
}

bool frequencyLetters() { return globalSettings().frequencyLetterDates != 0; }

// The base unit a unit text names; one that names none is error 1083 with
// the text in single quotes.
int32_t unitOf(const std::string& text) {
  const int32_t unit = frequencyUnitCode(text.c_str(), static_cast<int32_t>(text.size()));
  if (unit == dateunit::kNone || unit == dateunit::kUndated) {
    reportBadDateFormat(text);
    return 0;
  }
  return unit;
}

NodeValue result(double x) { return pending() ? NodeValue() : NodeValue::number(x); }
NodeValue result(const vstring& text) { return pending() ? NodeValue() : NodeValue::text(text.view()); }

// ---- the current date and time -------------------------------------------

NodeValue currentDate(ParseNode& n) {
  if (!checkDateArgumentCount(n, 0, 0)) return {};
  return result(formatDateShort(0));
}

NodeValue currentTime(ParseNode& n) {
  if (!checkDateArgumentCount(n, 0, 0)) return {};
  return result(formatTimeShort(0));
}

NodeValue currentDateNumber(ParseNode& n) {
  if (!checkDateArgumentCount(n, 0, 0)) return {};
  return result(numberOf(currentLocalDateTime()));
}

NodeValue currentDateText(ParseNode& n) {
  // Exactly one format; none is as wrong as several.
  if (n.childCount() != 1) {
    fail(errorcode::kTooManyArguments);
    return {};
  }
  std::string picture;
  if (!textArgument(n, 0, picture)) return {};
  const vstring& text =
      formatDateTime(currentLocalDateTime(), picture.c_str(), pageCalendar(), frequencyLetters());
  return result(text);
}

// ---- date numbers and texts ----------------------------------------------

NodeValue dateValue(ParseNode& n) {
  if (!checkDateArgumentCount(n, 1, 2)) return {};
  std::string text, picture;
  if (!textArgument(n, 0, text)) return {};
  if (n.childCount() > 1 && !textArgument(n, 1, picture)) return {};
  const std::string_view body = trimmedView(text, BlankSet::kSpaceTab);
  const FrequencyCalendar* calendar = pageCalendar();
  int32_t day = -1, ms = -1;
  bool read = false;
  if (n.childCount() == 1) {
    const int32_t hints = datehint::kUserOrder | globalSettings().dateOrderHint();
    read = !body.empty() && parseDateText(day, ms, body.data(), static_cast<int32_t>(body.size()), nullptr,
                                          true, false, calendar, hints);
  } else {
    read = parseDateByPicture(day, ms, picture.c_str(), body.data(), static_cast<int32_t>(body.size()),
                              nullptr, calendar);
  }
  return result(read ? numberOf(DatePair{day, ms}) : NA);
}

NodeValue dateText(ParseNode& n) {
  if (!checkDateArgumentCount(n, 1, 2)) return {};
  double x = NA;
  std::string picture;
  if (!numberArgument(n, 0, x)) return {};
  if (n.childCount() > 1 && !textArgument(n, 1, picture)) return {};
  const DatePair d = dateOf(x);
  if (d.isNA()) return NodeValue::text("");
  const FrequencyCalendar* calendar = pageCalendar();
  if (n.childCount() > 1) return result(formatDateTime(d, picture.c_str(), calendar, frequencyLetters()));
  // An undated page's calendar writes no dates: the default form, as
  // without a page.
  const bool dated = calendar != nullptr && calendar->baseUnit() != dateunit::kUndated;
  return result(dated ? formatDateInCalendar(d, *calendar) : formatDateTime(d));
}

NodeValue datePart(ParseNode& n) {
  if (!checkDateArgumentCount(n, 2, 2, true)) return {};
  double x = NA;
  std::string code;
  if (!numberArgument(n, 0, x) || !textArgument(n, 1, code)) return {};
  const DatePair d = dateOf(x);
  const int32_t part = d.isNA() ? -1 : dateComponentByCode(d, code.c_str(), pageCalendar());
  return result(part < 0 ? NA : static_cast<double>(part));
}

NodeValue makeDate(ParseNode& n) {
  if (!checkDateArgumentCount(n, 2, 4)) return {};
  const int32_t values = n.childCount() - 1;
  double x[3] = {0, 0, 0};
  for (int32_t i = 0; i < values; ++i) {
    if (!numberArgument(n, i, x[i])) return {};
  }
  std::string format;
  if (!textArgument(n, values, format)) return {};
  bool isDate = true;
  const int32_t conversion = parseDateComponentFormat(format.c_str(), values, isDate);
  if (pending()) return {};
  // A date given by fewer numbers than its form reads starts its period:
  // "YYYY" alone is the 1st of January, "YYYY MM" the 1st of the month.
  // Missing parts of a time of day are 0.
  if (isDate) {
    for (int32_t i = values; i < 3; ++i) x[i] = 1;
  }
  DatePair d;
  const bool made = datePairFromComponentsMember(d, conversion, x[0], x[1], x[2]);
  return result(made ? numberOf(d) : NA);
}

// ---- date arithmetic -----------------------------------------------------

NodeValue dateAdd(ParseNode& n) {
  if (!checkDateArgumentCount(n, 3, 3)) return {};
  double x = NA, count = NA;
  std::string unitText;
  if (!numberArgument(n, 0, x) || !numberArgument(n, 1, count) || !textArgument(n, 2, unitText)) return {};
  const int32_t unit = unitOf(unitText);
  if (pending()) return {};
  DatePair d = dateOf(x);
  if (d.isNA() || isNA(count)) return result(NA);
  (void)addAmountToDate(d, unit, count);
  return result(numberOf(d));
}

NodeValue dateDifference(ParseNode& n) {
  if (!checkDateArgumentCount(n, 3, 3)) return {};
  double x1 = NA, x2 = NA;
  std::string unitText;
  if (!numberArgument(n, 0, x1) || !numberArgument(n, 1, x2) || !textArgument(n, 2, unitText)) return {};
  const int32_t unit = unitOf(unitText);
  if (pending()) return {};
  const DatePair d1 = dateOf(x1), d2 = dateOf(x2);
  int32_t units = 0;
  if (d1.isNA() || d2.isNA() || !unitsBetweenDates(units, d1, d2, unit, kRoundDown)) return result(NA);
  return result(static_cast<double>(units));
}

NodeValue dateFloor(ParseNode& n) {
  if (!checkDateArgumentCount(n, 2, 3, true)) return {};
  double x = NA, step = 1;
  std::string unitText;
  if (!numberArgument(n, 0, x) || !textArgument(n, 1, unitText)) return {};
  if (n.childCount() > 2 && !numberArgument(n, 2, step)) return {};
  const int32_t unit = unitOf(unitText);
  if (pending()) return {};
  const DatePair d = dateOf(x);
  // Blocks of fewer than one unit have no start.
  if (d.isNA() || isNA(step) || !(step >= 1) || step > 2147483647.0) return result(NA);
  const FrequencyCalendar blocks(unit, static_cast<int32_t>(step), 0);
  return result(numberOf(blocks.periodBoundary(d, false, false)));
}

// ---- observations of the active page ---------------------------------------

workfile* requirePage() {
  if (checkActivePage(false, true) != 0) return nullptr;
  return activePage();
}

// The date text of an observation (0-based). A page dated by identifiers
// (a dated panel, irregular dates) takes each observation's own date, and
// counts periods on from its first or last date outside the page: its
// calendar alone would count on past the last date of a panel's first
// cross-section.
vstring& observationLabel(const workfile& page, int32_t obs) {
  const WFStructure& structure = page.structure();
  if (structure.isIndexed() && structure.isDatedById()) return structure.obsDateText(obs);
  return page.range().obsLabel(obs);
}

NodeValue observationDate(ParseNode& n) {
  if (!checkDateArgumentCount(n, 1, 1)) return {};
  workfile* page = requirePage();
  if (page == nullptr) return {};
  const int32_t obs = n.integerArgument(0, 0, true);
  if (pending()) return {};
  // Observations far outside the page, past the calendar's last date, have
  // no date.
  const int64_t position = int64_t{obs} - 1;
  if (position < -int64_t{kValidDayCount} || position > int64_t{kValidDayCount} ||
      page->range().obsToDate(static_cast<int32_t>(position)).isNA()) {
    return NodeValue::text("");
  }
  return result(observationLabel(*page, static_cast<int32_t>(position)));
}

// The n-th observation of the current sample (of the whole page without
// one); -1 when there is none.
int32_t sampleObservation(workfile& page, int32_t n) {
  if (n < 1) return -1;
  SampleObservations* sample = page.currentSampleObservations();
  if (sample == nullptr) return n <= page.obsCount() ? n - 1 : -1;
  if (n > sample->includedCount()) return -1;
  if (!sample->hasObservationIndex()) return sample->firstObservation() + n - 1;
  const int32_t* index = sample->observationIndex();
  return index != nullptr ? index[n - 1] : -1;
}

NodeValue sampleObservationDate(ParseNode& n) {
  if (!checkDateArgumentCount(n, 1, 1)) return {};
  workfile* page = requirePage();
  if (page == nullptr) return {};
  const int32_t k = n.integerArgument(0, 0, true);
  if (pending()) return {};
  const int32_t obs = sampleObservation(*page, k);
  if (obs < 0) return NodeValue::text("");
  return result(observationLabel(*page, obs));
}

NodeValue observationOfDate(ParseNode& n) {
  if (!checkDateArgumentCount(n, 1, 1)) return {};
  workfile* page = requirePage();
  if (page == nullptr) return {};
  std::string text;
  if (!textArgument(n, 0, text)) return {};
  const int32_t obs = page->range().obsOfDateText(vstring(text.c_str()), false);
  if (pending()) return {};
  return result(static_cast<double>(obs) + 1.0);
}

}  // namespace

void registerDateFunctions() {
  const struct {
    int32_t code;
    EvaluatorFamily handler;
  } table[] = {
      {fn("@DATE"), currentDate},
      {fn("@TIME"), currentTime},
      {fn("@NOW"), currentDateNumber},
      {fn("@STRNOW"), currentDateText},
      {fn("@DATEVAL"), dateValue},
      {fn("@DATESTR"), dateText},
      {fn("@DATEPART"), datePart},
      {fn("@MAKEDATE"), makeDate},
      {fn("@DATEADD"), dateAdd},
      {fn("@DATEDIFF"), dateDifference},
      {fn("@DATEFLOOR"), dateFloor},
      {fn("@OTOD"), observationDate},
      {fn("@OTODS"), sampleObservationDate},
      {fn("@DTOO"), observationOfDate},
  };
  for (const auto& entry : table) (void)installEvaluatorFunction(entry.code, entry.handler);
}

}  // namespace tamrix
