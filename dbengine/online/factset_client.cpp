/*
 * Reads FactSet series by sending text expressions to its COM interface, and lets the user pick
 * series in FactSet's own lookup window. A data read first builds the header, whose dates and
 * frequency then form the data request, so the reply must hold as many values as the header has
 * observations. The lookup runs in an agent on its own thread while the caller polls it; its lines
 * are stored in the client, and next_record turns them into headers one by one. Agents left behind
 * by a user abort stay in a process-wide list until a later lookup finds them ended.
 */
#include "dbengine/online/factset_client.h"

#include <cctype>
#include <chrono>
#include <thread>

#include "dbengine/core/library_state.h"
#include "dbengine/drivers/driver_support.h"
#include "dbengine/online/com_frequency.h"
#include "dbengine/online/web_service.h"
#include "dbengine/server/frequency_words.h"
#include "platform/com/bstr.h"
#include "platform/com/safe_array.h"
#include "platform/text/ascii_case.h"
#include "runtime/common/counted_string_text.h"
#include "runtime/common/db_exception.h"
#include "runtime/common/host_channel.h"
#include "runtime/common/string_tokenizer.h"
#include "runtime/dates/civil_calendar.h"
#include "runtime/dates/date_numbers.h"
#include "runtime/dates/date_text.h"
#include "runtime/dates/frequency_calendar.h"
#include "runtime/dates/weekday_time_window.h"
#include "runtime/text/text_helpers.h"

namespace tamrix {
namespace online {
namespace {

using platform::Bstr;
using platform::ComResult;
using platform::ObjectPtr;
using platform::Variant;

constexpr const char* kWord = "Factset";
// Put before each expression the client evaluates, so that dates, texts and values are all asked
// for under the same calendar setting.
constexpr const char* kPrefix = "PSETCAL(FIVEDAY); ";
constexpr int32_t kErrorConversion = 1516;
constexpr int32_t kErrorFactsetSyntax = 1517;
constexpr int32_t kStartWaitMs = 1000;
constexpr int32_t kPollMs = 10;

void check(ComResult result) { check_com(kWord, result); }

struct text_argument {
  Bstr text;
  explicit text_argument(std::string_view cp1252) : text(platform::bstrFromText(cp1252)) {}
  ~text_argument() { platform::bstrFree(text); }
  // A copy would free the same Bstr a second time.
  text_argument(const text_argument&) = delete;
  text_argument& operator=(const text_argument&) = delete;
};

// A one-dimensional array of one variant holding the text.
struct parameter_array {
  platform::SafeArray* array = nullptr;
  explicit parameter_array(std::string_view text) {
    // One element with lower bound 0. If creation fails the pointer stays null, which the
    // destructor tests for. The text variant stored below belongs to the array and goes with it.
    array = platform::safeArrayCreate(platform::kVtVariant, {{1, 0}});
    void* data = nullptr;
    if (array == nullptr || platform::comFailed(platform::safeArrayLock(array, &data))) return;
    *static_cast<Variant*>(data) = platform::variantOfText(text);
    (void)platform::safeArrayUnlock(array);
  }
  ~parameter_array() {
    if (array != nullptr) (void)platform::safeArrayDestroy(array);
  }
  parameter_array(const parameter_array&) = delete;
  parameter_array& operator=(const parameter_array&) = delete;
};

std::string trimmed(std::string_view text) { return trimmedText(text, BlankSet::kSpace); }

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (textchars::asciiUpper(a[i]) != textchars::asciiUpper(b[i]))
      return false;
  return true;
}

// The start used when the service names none, both for lookup lines and for series headers.
DatePair tenYearsAgo() { return shifted_date(currentLocalDateTime(), 1, -10); }

// The engine's calendar for a database frequency, and for weekly series the
// service's weeks, which run from a Friday to the Thursday after it.
FrequencyCalendar calendarFor(int32_t freq) {
  FrequencyCalendar calendar;
  if (freq == dbfreq::kWeekly) {
    // 2001-01-01 was a Monday, so four days on is Friday 2001-01-05, the anchor that makes each
    // week start on a Friday.
    calendar.setPlain(9, 1, shifted_date(DatePair{kDay20010101, 0}, 11, 4), 0, false);
    return calendar;
  }
  (void)frequency_class_calendar(calendar, freq);
  return calendar;
}

// Goes from the date to its position and back, which drops the place within the period. On the
// weekly calendar, Wednesday 2024-01-10 becomes Friday 2024-01-05.
DatePair periodStart(const FrequencyCalendar& calendar, DatePair date) {
  return calendar.indexToDate(calendar.dateToIndex(date, false), false);
}

// The same round trip as periodStart, but asking for the end of the position's period.
DatePair periodEnd(const FrequencyCalendar& calendar, DatePair date) {
  return calendar.indexToDate(calendar.dateToIndex(date, false), true);
}

// A reply of eight characters ending in "99" names the last day of the
// period that holds that month: it is read with day 01 and marked.
std::string withoutPeriodEndMark(std::string reply, bool& periodEndMark) {
  // For a quarterly series "20231299" becomes "20231201" with the mark set, and periodEnd later
  // turns that into 2023-12-31. The mark is written on every call, also as false, so one variable
  // can serve the start and then the end date.
  periodEndMark = reply.size() == 8 && reply.compare(6, 2, "99") == 0;
  if (periodEndMark) reply.replace(6, 2, "01");
  return reply;
}

// The database frequency of a frequency specification as the engine reads
// one; false for a text that is none.
bool frequencyOfSpecification(const std::string& text, int32_t& freq) {
  FrequencyCalendar calendar;
  if (!calendar.parseFrequencyText(text.c_str(), static_cast<int32_t>(text.size()), nullptr, text.c_str(), 2,
                                   false))
    return false;
  WeekdayTimeWindow window;
  freq = db_code_from_frequency(calendar.frequencyCode(&window));
  // A specification can be well formed and still have no database frequency; code 0 makes that a
  // failure too.
  return freq != 0;
}

// The status is handed back unjudged: the metadata requests treat a failure as "nothing known",
// while read_object raises it.
ComResult evaluate(FactsetApi& api, const std::string& expression, Variant& result) {
  text_argument empty("");
  text_argument text(expression);
  int32_t flag = 0;
  return api.evaluate(empty.text, text.text, &flag, &result);
}

// Agents whose caller stopped waiting; kept until their thread has ended,
// for the life of the process when it never does.
std::vector<std::unique_ptr<FactsetGuiAgent>>& abandoned() {
  // Allocated once and never deleted, so no destructor runs at process exit on an agent whose
  // thread is still working.
  static auto* agents = new std::vector<std::unique_ptr<FactsetGuiAgent>>;
  return *agents;
}

}  // namespace

// Database "FDS_ECON", identifier "ABC" and function "units" give FDS_ECON_units("ABC"). Arguments
// follow the closing quote after a comma; without any, the comma is left out as well.
std::string factset_expression(std::string_view database, std::string_view identifier,
                               std::string_view function, std::string_view arguments) {
  std::string e(database);
  e += '_';
  e += function;
  e += "(\"";
  e += identifier;
  e += '"';
  if (!arguments.empty()) {
    e += ',';
    e += arguments;
  }
  e += ')';
  return e;
}

// Case does not matter, and the first letter is enough: "Q", "Quarterly" and the list "Q,Y" all
// give quarterly. Daily series map to business days. Empty text and other letters give 0, which
// the caller must check for.
int32_t factset_frequency_from_text(std::string_view text) {
  if (equalsIgnoringCase(text, "ANNUAL") || equalsIgnoringCase(text, "YEARLY")) return dbfreq::kAnnual;
  if (equalsIgnoringCase(text, "QUARTERLY")) return dbfreq::kQuarterly;
  if (equalsIgnoringCase(text, "MONTHLY")) return dbfreq::kMonthly;
  if (equalsIgnoringCase(text, "WEEKLY")) return dbfreq::kWeekly;
  if (equalsIgnoringCase(text, "DAILY")) return dbfreq::kBusinessDaily;
  if (text.empty()) return 0;
  switch (textchars::asciiUpper(text[0])) {
    case 'A':
    case 'Y': return dbfreq::kAnnual;
    case 'Q': return dbfreq::kQuarterly;
    case 'M': return dbfreq::kMonthly;
    case 'W': return dbfreq::kWeekly;
    case 'D': return dbfreq::kBusinessDaily;
    default: return 0;
  }
}

// Gives the word that goes into the start date, end date and data requests. Frequencies without a
// word give "?".
const char* factset_frequency_word(int32_t freq) {
  switch (freq) {
    case dbfreq::kAnnual: return "Yearly";
    case dbfreq::kQuarterly: return "Quarterly";
    case dbfreq::kMonthly: return "Monthly";
    case dbfreq::kWeekly: return "Weekly";
    case dbfreq::kBusinessDaily: return "Daily";
    default: return "?";
  }
}

DatePair factset_parse_date(std::string_view text) {
  if (text.empty()) return kNADate;
  const std::string copy(text);
  // The pictures are tried in this order and the first that reads the text wins: "20231201" fits
  // the first, "03/2020" the third and "2023" the last. A result without a day is passed over like
  // a failed parse.
  for (const char* picture : {"YYYYMMDD", "mm/dd/yyyy", "mm/yyyy", "yyyy"}) {
    int32_t day = 0;
    int32_t ms = 0;
    if (parseDateByPicture(day, ms, picture, copy.c_str(), static_cast<int32_t>(copy.size())) && day >= 0)
      return DatePair{day, ms};
  }
  return kNADate;
}

bool factset_high_to_low(std::string_view word, int32_t& method) {
  struct Row {
    const char* word;
    int32_t method;
  };
  // Words ending in NP have the code of their plain twin less 128, as 129 for AVERAGE and 1 for
  // AVERAGENP. The empty word gives 0, so a request that failed and returned no text is not taken
  // for an unknown method.
  static constexpr Row kRows[] = {{"AVERAGE", 129},
                                  {"AVERAGENP", 1},
                                  {"SUM", 130},
                                  {"SUMANN", 130},
                                  {"SUMNP", 2},
                                  {"SUMANNNP", 2},
                                  {"STOCKBEGIN", 131},
                                  {"STOCKBEGINNP", 3},
                                  {"STOCKEND", 132},
                                  {"STOCKENDNP", 4},
                                  {"MAX", 133},
                                  {"MAXNP", 5},
                                  {"MIN", 134},
                                  {"MINNP", 6},
                                  {"NONE", 0},
                                  {"0", 0},
                                  {"", 0}};
  for (const Row& row : kRows)
    if (word == row.word) {
      method = row.method;
      return true;
    }
  return false;
}

bool factset_low_to_high(std::string_view word, int32_t& method) {
  struct Row {
    const char* word;
    int32_t method;
  };
  // NONE and the empty word differ here: the first is an answer with its own code, the second
  // stands for no answer and gives 0.
  static constexpr Row kRows[] = {{"EVEN", 256}, {"STEP", 512}, {"LINEAR", 1280}, {"NONE", 1792}, {"", 0}};
  for (const Row& row : kRows)
    if (word == row.word) {
      method = row.method;
      return true;
    }
  return false;
}

// Takes a line such as XYZ_DATA("ABC",20200101,20201231,M) apart into database XYZ, identifier
// ABC, the two dates and the frequency; the header's name becomes XYZ\ABC.
void factset_parse_lookup_line(record_header& header, std::string_view line) {
  record_header_clear(header);
  const size_t open = line.find('(');
  // Searching from the end keeps parentheses inside the arguments as part of them.
  const size_t close = line.rfind(')');
  if (open == std::string_view::npos || close == std::string_view::npos || close < open)
    throw db_exception::with_whole_text(kErrorFactsetSyntax,
                                        "parentheses not found in factset browser results");
  const std::string part = trimmed(line.substr(0, open));
  const std::string_view inner = line.substr(open + 1, close - open - 1);
  header.type = 44;
  // The length test comes first because the position of the suffix is computed by subtracting 5
  // from an unsigned size.
  if (part.size() < 5 || part.compare(part.size() - 5, 5, "_DATA") != 0)
    throw db_exception::with_whole_text(kErrorFactsetSyntax, "'_DATA' not found in factset browser results");
  std::string database = part.substr(0, part.size() - 5);
  // The default database is left out of the name. Reading the series later adds it again, as
  // factset_series_info assumes FDS_ECON for a name without a backslash.
  if (equalsIgnoringCase(database, "FDS_ECON")) database.clear();

  string_tokenizer tokens;
  string_tokenizer_init(tokens, counted_string(inner), counted_string(","), 0);
  std::vector<std::string> items;
  while (string_tokenizer_has_more(tokens)) items.emplace_back(string_tokenizer_next(tokens).view());
  string_tokenizer_clear(tokens);
  // Arguments the line lacks read as empty text, which leads to the fallback dates below and to
  // frequency 0.
  auto item = [&](size_t i) { return i < items.size() ? items[i] : std::string(); };
  std::string identifier = item(0);
  if (identifier.size() >= 2 && identifier.front() == '"' && identifier.back() == '"')
    identifier = identifier.substr(1, identifier.size() - 2);
  header.name = counted_string(database.empty() ? identifier : database + "\\" + identifier);
  header.frequency = factset_frequency_from_text(item(3));
  DatePair first = factset_parse_date(item(1));
  if (!first.hasDay()) first = tenYearsAgo();
  DatePair last = factset_parse_date(item(2));
  if (!last.hasDay()) last = currentLocalDateTime();
  FrequencyCalendar calendar;
  (void)frequency_class_calendar(calendar, header.frequency);
  if (first.hasDay()) header.start = db_date_from_calendar_date(calendar, first);
  if (last.hasDay()) header.end = db_date_from_calendar_date(calendar, last);
  // Both the first and the last period count, hence the added 1.
  header.observations = calendar.dateToIndex(last, false) - calendar.dateToIndex(first, false) + 1;
  header.value_kind = 2;
}

// Returns at once when FactSet is already running, so it can be called before each request.
// Otherwise it starts the program, waits a second and asks for its window to be minimised; any
// failing step raises an error.
void factset_ensure_ready(FactsetApi& api) {
  int16_t running = platform::kVariantFalse;
  check(api.isRunning(&running));
  if (running != platform::kVariantFalse) return;
  check(api.start());
  std::this_thread::sleep_for(std::chrono::milliseconds(kStartWaitMs));
  text_argument caller(kFactsetCaller);
  parameter_array parameters("action=minimize");
  variant_holder result;
  check(api.runAction(caller.text, &parameters.array, &result.value));
}

// Called here while result_ still exists, because run writes to it from the agent's thread.
FactsetGuiAgent::~FactsetGuiAgent() { destroy(); }

// Runs on the agent's own thread, which therefore has to initialise COM for itself and create its
// own interface object instead of borrowing the client's.
void FactsetGuiAgent::run() {
  (void)platform::comInitialise();
  // Declared before the interface pointer and the variants, so COM is closed only after they have
  // been released, whichever way the method is left.
  struct Uninitialise {
    ~Uninitialise() { platform::comUninitialise(); }
  } uninitialise;
  ObjectPtr<FactsetApi> api;
  const ComResult created = create_com_object(kFactsetProgId, kIidFactsetApi, api.putVoid());
  if (created == platform::kComInvalidClassString)
    throw db_exception::with_whole_text(kErrorLibraryMissing, "FactSet");
  if (platform::comFailed(created)) throw db_exception::with_whole_text(kErrorLibraryInit, "FactSet");
  text_argument caller(kFactsetCaller);
  // Without the host's window the lookup gets no parameters at all.
  std::unique_ptr<parameter_array> parameters;
  if (host_window_ != nullptr)
    parameters = std::make_unique<parameter_array>("action=lookup,parent=" +
                                                   std::to_string(reinterpret_cast<uintptr_t>(host_window_)));
  platform::SafeArray* none = nullptr;
  variant_holder reply;
  const ComResult called = api->runAction(caller.text, parameters ? &parameters->array : &none, &reply.value);
  parameters.reset();
  // A failing lookup ends quietly with what was built.
  if (platform::comFailed(called)) return;
  const variant_list elements(reply.value);
  if (elements.empty()) return;
  variant_holder count;
  if (platform::comFailed(platform::variantChangeType(count.value, elements[0], platform::kVtI4))) return;
  const int32_t n = count.value.i4;
  result_.clear();
  // Element 0 holds the count and the lines follow, so a count of 3 needs 4 elements. Any other
  // size leaves the result empty.
  if (n < 0 || elements.size() != static_cast<size_t>(n) + 1) return;
  for (int32_t i = 0; i < n; ++i) {
    std::string line = variant_text(elements[static_cast<size_t>(i) + 1]);
    // A repeated line is blanked, not dropped, so "A", "B", "A" becomes "A", "B" and an empty
    // line. next_record skips the empty ones.
    for (const std::string& earlier : result_)
      if (earlier == line) {
        line.clear();
        break;
      }
    result_.push_back(std::move(line));
  }
}

// Keeps the calling thread polling while the agent waits for the user's choice. True means that at
// least one line came back; a failed lookup and one without a choice both give false.
bool factset_run_lookup(std::vector<std::string>& result) {
  factset_reap_agents();
  auto agent = std::make_unique<FactsetGuiAgent>(engine_library().host_window);
  agent->construct(0, 0);
  agent->start(false);
  while (true) {
    std::this_thread::sleep_for(std::chrono::milliseconds(kPollMs));
    const int32_t state = agent->state();
    if (state == BaseThread::kFinished || state == BaseThread::kStopped) break;
    // Called on each turn, as its answer is also how an abort by the user is noticed: anything but
    // 0 ends the wait.
    if (report_status_text("Waiting for FactSet Economic Series Lookup...") != 0) {
      // The dialog may still be up: the agent goes on alone and what it
      // finds later is dropped with it.
      abandoned().push_back(std::move(agent));
      raise_user_abort();
    }
  }
  (void)report_status_text("");
  // Needs no lock, since the loop ends only once the agent has finished or stopped. The lines are
  // moved out before the agent is destroyed.
  result = std::move(agent->result());
  agent.reset();
  return !result.empty();
}

int32_t factset_abandoned_agents() { return static_cast<int32_t>(abandoned().size()); }

void factset_reap_agents() {
  auto& agents = abandoned();
  // Only agents whose thread has ended are destroyed; one still running uses its own members and
  // has to stay.
  std::erase_if(agents, [](const std::unique_ptr<FactsetGuiAgent>& a) {
    const int32_t state = a->state();
    return state == BaseThread::kFinished || state == BaseThread::kStopped;
  });
}

}  // namespace online

using namespace online;

factset_client::factset_client(int32_t mode) {
  // Existing data can be opened but nothing created, so any mode other than 0 is refused before
  // the library is touched.
  if (mode != 0) throw db_exception::with_whole_text(kErrorCannotCreate, "FactSet");
  const ComResult created = create_com_object(kFactsetProgId, kIidFactsetApi, api_.putVoid());
  if (created == platform::kComInvalidClassString)
    throw db_exception::with_whole_text(kErrorLibraryMissing, "FactSet");
  if (platform::comFailed(created)) throw db_exception::with_whole_text(kErrorLibraryInit, "FactSet");
  factset_ensure_ready(*api_.get());
}

factset_client::~factset_client() {
  lookup_.clear();
  api_.reset();
}

// A failed evaluation looks like an empty reply. factset_series_info builds on this: an empty
// conversion gives method 0, an empty date the fallback date and an empty frequency list "D".
std::string factset_client::factset_request(const std::string& database, const std::string& identifier,
                                            const char* function, const std::string& arguments) {
  factset_ensure_ready(*api_.get());
  variant_holder reply;
  if (platform::comFailed(evaluate(
          *api_.get(), kPrefix + factset_expression(database, identifier, function, arguments), reply.value)))
    return {};
  return variant_text(reply.value);
}

factset_client::series_info factset_client::factset_series_info(const counted_string& name,
                                                                record_header& header) {
  factset_ensure_ready(*api_.get());
  series_info info;
  const std::string given(name.view());
  // Splits at the first backslash: "XYZ\ABC(Q)" gives database XYZ and identifier ABC(Q), from
  // which the specification Q is taken below.
  const size_t slash = given.find('\\');
  if (slash == std::string::npos) {
    info.database = "FDS_ECON";
    info.identifier = given;
  } else {
    info.database = trimmed(std::string_view(given).substr(0, slash));
    info.identifier = trimmed(std::string_view(given).substr(slash + 1));
  }
  std::string specification;
  const size_t close = info.identifier.rfind(')');
  // Looks for the last closing parenthesis and the nearest opening one before it. Without such a
  // pair there is no specification, and the service's own frequency list decides.
  const size_t open = close == std::string::npos ? std::string::npos : info.identifier.rfind('(', close);
  if (open != std::string::npos) {
    specification = trimmed(std::string_view(info.identifier).substr(open + 1, close - open - 1));
    // Cut only after the specification has been copied out, as both come from the same string.
    info.identifier = trimmed(std::string_view(info.identifier).substr(0, open));
  }
  record_header_clear(header);
  const std::string& db = info.database;
  const std::string& id = info.identifier;
  // Only an explicit "0" rejects the name; an empty reply lets the read go on.
  if (factset_request(db, id, "valid", "") == "0") throw db_exception::with_text(kErrorObjectMissing, name);
  header.name = counted_string(db.empty() ? id : db + "\\" + id);
  header.type = 44;
  header.last_update = -1;
  header.description.text = counted_string(factset_request(db, id, "description", ""));
  header.source.text = counted_string(factset_request(db, id, "source", ""));
  header.units.text = counted_string(factset_request(db, id, "units", ""));
  {
    // Evaluated directly, not through factset_request, because the reply is a list of lines and
    // that method returns a single text. The lines are joined with TABs, and a first line of "@NA"
    // means there are no remarks.
    variant_holder reply;
    if (!platform::comFailed(
            evaluate(*api_.get(), kPrefix + factset_expression(db, id, "documentation", ""), reply.value))) {
      const variant_list lines(reply.value);
      if (!lines.empty() && variant_text(lines[0]) != "@NA") {
        std::string remarks;
        for (size_t i = 0; i < lines.size(); ++i) {
          if (i > 0) remarks += '\t';
          remarks += variant_text(lines[i]);
        }
        header.remarks.text = counted_string(remarks);
      }
    }
  }
  const std::string conv = factset_request(db, id, "conv", "");
  if (!factset_high_to_low(conv, header.high_to_low)) throw db_exception::with_text(kErrorConversion, conv);
  const std::string dist = factset_request(db, id, "dist", "");
  if (!factset_low_to_high(dist, header.low_to_high)) throw db_exception::with_text(kErrorConversion, dist);

  if (specification.empty()) {
    std::string frequencies = factset_request(db, id, "frequencies", "");
    // What stands before the first comma is dropped, and the first letter of the rest decides:
    // "2,M,Q" leaves "M,Q", which is monthly. A reply without a comma is used whole.
    const size_t comma = frequencies.find(',');
    if (comma != std::string::npos) frequencies = frequencies.substr(comma + 1);
    if (frequencies.empty()) frequencies = "D";
    header.frequency = factset_frequency_from_text(frequencies);
    if (header.frequency == 0) throw db_exception(kErrorInvalidFrequency);
  } else {
    if (!frequencyOfSpecification(specification, header.frequency))
      throw db_exception::with_whole_text(kErrorFactsetSyntax,
                                          "'" + specification + "' is not a valid frequency specification");
    // factset_frequency_word has no word for plain daily and would give "?", so such a
    // specification is read as business daily.
    if (header.frequency == dbfreq::kDaily) header.frequency = dbfreq::kBusinessDaily;
  }
  info.frequency_word = factset_frequency_word(header.frequency);
  const FrequencyCalendar calendar = calendarFor(header.frequency);

  bool endMark = false;
  DatePair first = factset_parse_date(
      withoutPeriodEndMark(factset_request(db, id, "startdate", info.frequency_word), endMark));
  if (!first.hasDay()) first = tenYearsAgo();
  if (header.frequency == dbfreq::kWeekly) {
    first = periodStart(calendar, first);
  } else if (header.frequency == dbfreq::kBusinessDaily && first.hasDay()) {
    // A weekend start moves back to the Friday before it: Sunday 2024-01-07 loses two days and
    // Saturday 2024-01-06 one, both giving 2024-01-05.
    const int32_t weekday = weekdayOfDay(first.day);
    if (weekday == 7) first.day -= 2;
    if (weekday == 6) first.day -= 1;
  }
  if (!first.hasDay()) throw db_exception(kErrorInvalidDate);
  // Has to wait until the calendar of the frequency is known, as the same month ends a different
  // period in a quarterly and in a yearly series.
  if (endMark) first = periodEnd(calendar, first);
  header.start = db_date_from_calendar_date(calendar, first);

  DatePair last = factset_parse_date(
      withoutPeriodEndMark(factset_request(db, id, "enddate", info.frequency_word), endMark));
  if (!last.hasDay()) last = currentLocalDateTime();
  if (!last.hasDay()) throw db_exception(kErrorInvalidDate);
  if (endMark) last = periodEnd(calendar, last);
  // Comes after the end mark is resolved, so that a weekly end date is the Friday that starts its
  // week, just like the weekly start date.
  if (header.frequency == dbfreq::kWeekly) last = periodStart(calendar, last);
  header.end = db_date_from_calendar_date(calendar, last);
  header.observations = calendar.dateToIndex(last, false) - calendar.dateToIndex(first, false) + 1;
  // Handed on so that read_object asks for exactly the range the observations were counted from.
  info.first = first;
  info.last = last;
  return info;
}

void factset_client::read_header(const counted_string& name, record_header& record, const counted_string*) {
  (void)factset_series_info(name, record);
}

void factset_client::read_object(const counted_string& name, data_record& record, const counted_string*) {
  factset_ensure_ready(*api_.get());
  data_record_clear(record);
  // Fills the header part of the record and must come before the request, which needs its dates,
  // its frequency word and its resolved identifier.
  const series_info info = factset_series_info(name, record);
  char first[32] = {};
  char last[32] = {};
  (void)formatDateByPicture(info.first, "mm/dd/yyyy", first, sizeof first);
  (void)formatDateByPicture(info.last, "mm/dd/yyyy", last, sizeof last);
  // Gives for instance 01/05/2024,03/29/2024,Weekly.
  const std::string arguments = std::string(first) + "," + last + "," + info.frequency_word;
  variant_holder reply;
  check(evaluate(*api_.get(), kPrefix + factset_expression(info.database, info.identifier, "DATA", arguments),
                 reply.value));
  // An empty reply means the series has no data to give and is reported as a missing object, not
  // as a wrong count.
  if (reply.value.type == platform::kVtEmpty) throw db_exception::with_text(kErrorObjectMissing, name);
  const variant_list elements(reply.value);
  const int32_t obs = record.observations;
  // Values carry no dates of their own and are matched to periods by place alone, so a reply one
  // element short or long is refused.
  if (obs < 0 || elements.size() != static_cast<size_t>(obs)) throw db_exception(kErrorCountMismatch);
  std::vector<double> values(static_cast<size_t>(obs), kDbMissing);
  for (size_t i = 0; i < values.size(); ++i) {
    const Variant& v = elements[i];
    // An empty element keeps the missing value the vector was filled with.
    if (v.type == platform::kVtEmpty) continue;
    if (v.type == platform::kVtR8) {
      values[i] = v.r8;
      continue;
    }
    variant_holder number;
    // Numbers of other types are converted to double; an element that cannot be converted ends the
    // read with an error.
    check(platform::variantChangeType(number.value, v, platform::kVtR8));
    values[i] = number.value.r8;
  }
  record.values = values.empty() ? shared_buffer(8, 0) : shared_buffer_create_from(8, obs, values.data());
  record.rows = obs;
  record.columns = 1;
  record.value_kind = 2;
  record.history.text = counted_string("Imported from FactSet: " + now_stamp_text());
}

int32_t factset_client::run_custom_gui(const counted_string&, counted_string& field_list, void** browser) {
  if (browser != nullptr) *browser = nullptr;
  field_list = counted_string(kFactsetSelectionFields);
  factset_ensure_ready(*api_.get());
  // Set before the lookup, so that when the user aborts it, lines left from an earlier one are not
  // handed out: next_record sees -1 and clears them.
  cursor_ = -1;
  if (!factset_run_lookup(lookup_)) return 0;
  cursor_ = 0;
  return 1;
}

// Does nothing because the lines to scan come from run_custom_gui, which also sets the cursor.
// Resetting either here would lose the user's selection.
void factset_client::begin_scan(const counted_string&, const counted_string&) {}

bool factset_client::next_record(record_header& record) {
  if (lookup_.empty()) return false;
  while (cursor_ >= 0 && static_cast<size_t>(cursor_) < lookup_.size()) {
    const std::string& line = lookup_[static_cast<size_t>(cursor_)];
    // Advanced before parsing, so a line that raises a syntax error is passed over by the next
    // call.
    ++cursor_;
    if (line.empty()) continue;
    factset_parse_lookup_line(record, line);
    return true;
  }
  // Clears the lines after the last one, so later calls return false until another lookup has run.
  end_scan();
  return false;
}

void factset_client::end_scan() {
  lookup_.clear();
  cursor_ = -1;
}

}  // namespace tamrix
