/*
 * Turns reads on a FRED-backed database into web requests and the XML answers into record headers
 * and values. Every answer lands in the shared document_, so it has to be read before the next
 * request is sent. A selection runs name_pattern_for_query, begin_scan and then next_record until
 * it returns false; the first of these also sets the flag that picks the kind of search. Reading
 * an object gets the series record first, because its frequency and dates shape the request for
 * the observations. Failures surface as db_exception.
 */
#include "dbengine/online/fred_client.h"

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <limits>

#include "dbengine/drivers/driver_support.h"
#include "dbengine/online/web_service.h"
#include "dbengine/query/indexed_expr_splitter.h"
#include "runtime/common/counted_string_numbers.h"
#include "runtime/common/engine_number_text.h"
#include "runtime/common/counted_string_text.h"
#include "runtime/common/db_exception.h"
#include "runtime/common/host_channel.h"
#include "runtime/dates/civil_calendar.h"
#include "runtime/dates/date_numbers.h"
#include "runtime/dates/date_text.h"
#include "runtime/text/text_helpers.h"

namespace tamrix {
namespace {

using online::kFredWords;
using platform::xml::XmlNode;

// Sent as the limit of each search request. Paging counts with the limit that the answer reports,
// so a smaller page granted by the service still works.
constexpr int32_t kPageSize = 1000;

[[noreturn]] void fredError(std::string_view message) {
  throw db_exception::with_whole_texts(kErrorLibrary, {"FRED", message});
}

[[noreturn]] void xmlError(std::string_view message) {
  throw db_exception::with_whole_text(online::kErrorXml, message);
}

bool contains(std::string_view text, std::string_view part) { return text.find(part) != std::string_view::npos; }

// A whole number of the service's attributes; false for anything else.
bool wholeNumber(const std::string& text, int64_t& value) {
  if (text.empty()) return false;
  char* end = nullptr;
  const long long v = std::strtoll(text.c_str(), &end, 10);  // NOLINT(runtime/int)
  // Trailing characters make the text invalid: "12a" stops at the "a" and gives false. `value` is
  // written only on success.
  if (end == text.c_str() || *end != '\0') return false;
  value = v;
  return true;
}

// A value text of the service: a number, else (the service writes "." for
// a missing value) the missing value.
double observationValue(const std::string& text) {
  double value = 0;
  const std::string cut = text.substr(0, 999);
  // The missing value is a fixed bit pattern, so it is carried over with bit_cast; a numeric
  // conversion would change the bits.
  if (scan_number_with_format(value, cut.c_str(), static_cast<int32_t>(cut.size()), 'g', 0, 0) < 1)
    return std::bit_cast<double>(kStoredMissingBits);
  return value;
}

// Callers that must tell an absent attribute from an empty one pass `present`; the others just
// take the text.
std::string attribute(const XmlNode& node, std::string_view name, bool* present = nullptr) {
  std::string text;
  const bool found = online::attribute_text(node, name, text);
  if (present != nullptr) *present = found;
  return text;
}

std::string dateText(const db_date& date) {
  const DatePair pair = db_datetime_to_date_pair(date);
  char buffer[32] = {};
  // A date without a day gives an empty text, and the caller's query then carries an empty
  // parameter.
  if (!pair.hasDay() || !formatDateByPicture(pair, "YYYY-MM-DD", buffer, sizeof buffer)) return {};
  return buffer;
}

// The query's part about one field, as the engine's splitter gives it;
// empty when the query names it nowhere it can be split off.
counted_string partAbout(const char* field, const counted_string& query) {
  indexed_word_expr_splitter splitter(counted_string(field), query, true);
  try {
    if (!splitter.parse()) return {};
  } catch (const db_exception&) {
    // A query that cannot be parsed counts as one that does not name the field, so the caller
    // falls back to its next choice.
    return {};
  }
  return counted_string_trim(splitter.split_indexed_part());
}

}  // namespace

// The first matching wording wins, so the order of the tests matters: "BI-WEEKLY" contains
// "WEEKLY" and must be tried before it. "Quarterly, End of Period" gives the quarterly code with
// convert_hilo 4 and no alignment, since only "END OF MONTH" aligns a quarter. A text that matches
// nothing keeps code 0, which read_observations treats as undated.
fred_frequency fred_frequency_from_text(std::string_view given) {
  const std::string text = asciiUpperCopy(given);
  fred_frequency f;
  if (contains(text, "END OF PERIOD") || contains(text, "END OF MONTH")) f.convert_hilo = 4;
  else if (contains(text, "BEG. OF PERIOD")) f.convert_hilo = 3;
  if (contains(text, "ANNUAL")) {
    f.code = dbfreq::kAnnual;
  } else if (contains(text, "MAR JUN SEP DEC") || contains(text, "QUARTERLY")) {
    f.code = dbfreq::kQuarterly;
    f.align = contains(text, "END OF MONTH");
  } else if (contains(text, "MONTHLY")) {
    f.code = dbfreq::kMonthly;
  } else if (contains(text, "BI-WEEKLY")) {
    // fred_parse_date tests for this same 55 to step back two weeks, so the two places must agree.
    f.code = 55;
    f.align = contains(text, "ENDING");
  } else if (contains(text, "WEEKLY")) {
    f.code = dbfreq::kWeekly;
    f.align = contains(text, "ENDING");
  } else if (contains(text, "DAILY")) {
    // Daily data counts as business days unless the text says that it covers seven.
    f.code = contains(text, "SEVEN DAY") ? dbfreq::kDaily : dbfreq::kBusinessDaily;
  } else if (contains(text, "NOT APPLICABLE")) {
    f.code = dbfreq::kNumbered;
  }
  return f;
}

void fred_parse_date(std::string_view text, int32_t frequency, bool align, db_date& date) {
  int32_t year = 0;
  int32_t month = 0;
  int32_t day = 0;
  if (!online::parse_iso_date(text, year, month, day)) return;
  if (align) {
    int32_t n = -1;
    if (frequency == dbfreq::kQuarterly) {
      // Integer division finds the first month of the quarter: August gives (8 - 1) / 3 * 3 + 1 =
      // 7.
      month = (month - 1) / 3 * 3 + 1;
      day = 1;
    } else if ((frequency == 55 || frequency == dbfreq::kWeekly) &&
               dayFromYearMonthDay(year, month, day, false, n)) {
      // A week named by its last day starts that many days earlier.
      n -= frequency == 55 ? 13 : 6;
      // Going through the day number lets the step cross a month or year: 3 March less 6 days is
      // 25 February in a common year.
      yearMonthDayOfDay(n, year, month, day);
    }
  }
  date = db_date_period_start(frequency, year, month, day);
}

int32_t fred_last_update(std::string_view given) {
  std::string text(given);
  // The time-zone suffix (-05) goes: the last "-" not at the very end.
  if (text.size() >= 2) {
    // In "2013-05-01 08:56:32-05" the search finds the dash at index 19, which leaves "2013-05-01
    // 08:56:32" for the picture below.
    const size_t dash = text.rfind('-', text.size() - 2);
    if (dash != std::string::npos) text.resize(dash);
  }
  int32_t day = -1;
  int32_t ms = -1;
  if (!parseDateByPicture(day, ms, "YYYY-MM-DD HH:MI:SS", text.c_str(), static_cast<int32_t>(text.size())) ||
      day < 0)
    return -1;
  const int64_t seconds = cTimeFromLocalDate(DatePair{day, ms});
  // The stamp is kept in 32 bits, so a time before 1970 or past January 2038 becomes -1 instead of
  // wrapping.
  if (seconds < 0 || seconds > std::numeric_limits<int32_t>::max()) return -1;
  return static_cast<int32_t>(seconds);
}

fred_client::fred_client(const counted_string& server, int32_t mode) {
  api_key_ = online::product_setting(online::kFredApiKeySetting);
  base_url_ = online::normalise_server_address(server);
  // request() appends its path directly, so the address has to end in a slash.
  if (base_url_.back() != '/') base_url_ += '/';
  if (mode == 1 || mode == 3) throw db_exception::with_whole_text(kErrorCannotCreate, "FRED");
}

fred_client::~fred_client() = default;

// The key is added with "&", so `path_and_query` must already hold a "?" and a parameter. Only the
// key is encoded here; callers encode their own values.
void fred_client::request(const std::string& path_and_query) {
  const std::string url = base_url_ + path_and_query + "&api_key=" + online::percent_encode(api_key_);
  online::web_request(helper_, kFredWords, "TXFRED", url, nullptr, document_);
}

// Builds the search pattern and, as a side effect, sets name_search_, which fetch_listing reads
// later. When no part about the name can be split off, the whole trimmed query serves as the name
// part.
counted_string fred_client::name_pattern_for_query(const counted_string& query) {
  name_search_ = true;
  counted_string namePart = partAbout("name", query);
  if (namePart.length() == 0) namePart = counted_string_trim(query);
  counted_string descriptionPart;
  if (namePart.length() == 0 || namePart.view() == "*") {
    descriptionPart = partAbout("description", query);
    // Only a description without "*" switches to the full-text search; an empty one or one with a
    // wildcard stays a search by name.
    if (descriptionPart.length() != 0 && !contains(descriptionPart.view(), "*")) name_search_ = false;
  }
  return name_search_ ? query_name_term(counted_string("name"), namePart, false)
                      : query_name_term(counted_string("description"), descriptionPart, false);
}

void fred_client::fetch_listing(const std::string& pattern, std::vector<fred_series_entry>& listing) {
  listing.clear();
  // A lone "*" is searched by series id whatever name_search_ says.
  const bool byId = name_search_ || pattern == "*";
  // One page is assumed just to enter the loop; the first answer sets the real number.
  int64_t pages = 1;
  int64_t count = 0;
  int64_t fetched = 0;
  for (int64_t page = 0; page < pages; ++page) {
    const std::string status = page == 0 ? std::string("Fetching FRED series information")
                                         : "Fetching FRED series set ... " + std::to_string(page * 100 / pages) +
                                               "% complete ";
    // A nonzero result of the status report ends the fetch as a user abort, so a long listing can
    // be stopped between pages.
    if (report_status_text(status.c_str()) != 0) raise_user_abort();
    // The offset is the number of entries taken so far, not page times limit, so a short page
    // leaves no gap before the next one.
    request("series/search?search_text=" + online::percent_encode(pattern) + "&offset=" + std::to_string(fetched) +
            (byId ? "&search_type=series_id" : "&search_type=full_text") + "&limit=" + std::to_string(kPageSize));
    const XmlNode list = document_.firstElementByTag("seriess");
    int64_t limit = 0;
    // Without a page size the pages cannot be counted.
    if (!list.exists() || !wholeNumber(attribute(list, "count"), count) ||
        !wholeNumber(attribute(list, "limit"), limit) || limit <= 0)
      fredError("Returned object list invalid");
    if (page == 0) {
      if (count < 1) return;
      // Rounds up: 2500 series at 1000 a page make 2 full pages and 1 more for the rest.
      pages = count / limit + (count % limit != 0 ? 1 : 0);
    }
    // The count is read anew from each answer. On the third page of 2500 this is min(1000, 500) =
    // 500; should the count fall below what was fetched, it is negative and the loop adds nothing.
    const int64_t n = std::min(limit, count - fetched);
    // Entries are added as the series arrive; the count only steers paging.
    const std::vector<XmlNode> series = document_.elementsByTag("series");
    int64_t added = 0;
    for (int64_t i = 0; i < n && i < static_cast<int64_t>(series.size()); ++i) {
      const XmlNode& s = series[static_cast<size_t>(i)];
      fred_series_entry e;
      bool present = false;
      e.name = attribute(s, "id", &present);
      if (!present) fredError("Series name not found");
      e.title = attribute(s, "title");
      const fred_frequency f = fred_frequency_from_text(attribute(s, "frequency"));
      e.frequency = f.code;
      fred_parse_date(attribute(s, "observation_start"), f.code, f.align, e.start);
      // Only the start is aligned; the end goes to its period as the service gives it.
      fred_parse_date(attribute(s, "observation_end"), f.code, false, e.end);
      e.units = attribute(s, "units");
      e.seasonal_adjustment = attribute(s, "seasonal_adjustment");
      e.last_updated = attribute(s, "last_updated");
      e.notes = attribute(s, "notes");
      listing.push_back(std::move(e));
      ++added;
    }
    fetched += added;
    // With nothing added the offset would stay the same and the next request would repeat this
    // one.
    if (added == 0) break;
  }
}

void fred_client::begin_scan(const counted_string& given, const counted_string&) {
  listing_.clear();
  all_series_ = false;
  cursor_ = 0;
  const std::string pattern(given.view());
  if (pattern == "*") {
    all_series_ = true;
    // The full listing is kept for the life of this client, so a repeated "*" scan sends no
    // request and does not show series added since.
    if (all_fetched_) return;
  }
  // Filled locally and moved only when complete, so an error or abort halfway leaves all_fetched_
  // false and no partial listing behind.
  std::vector<fred_series_entry> listing;
  fetch_listing(pattern, listing);
  if (all_series_) {
    all_listing_ = std::move(listing);
    all_fetched_ = true;
  } else {
    listing_ = std::move(listing);
  }
}

bool fred_client::next_record(record_header& header) {
  const std::vector<fred_series_entry>& listing = all_series_ ? all_listing_ : listing_;
  if (cursor_ >= listing.size()) return false;
  const fred_series_entry& e = listing[cursor_++];
  header.name = counted_string(e.name);
  header.frequency = e.frequency;
  header.units.text = counted_string(e.units);
  // In a listing the adjustment is the remark and the notes are the source; parse_series joins
  // both in the remarks.
  header.remarks.text = counted_string(e.seasonal_adjustment);
  header.description.text = counted_string(e.title);
  header.source.text = counted_string(e.notes);
  header.last_update = fred_last_update(e.last_updated);
  header.start = e.start;
  header.end = e.end;
  return true;
}

// Reads the answer that the preceding request left in document_. The id, frequency, start and end
// must be present; the other attributes change the record only where they occur.
void fred_client::parse_series(data_record& record) {
  const XmlNode s = document_.firstElementByTag("series");
  bool present = false;
  const std::string id = attribute(s, "id", &present);
  if (!present) xmlError("series name not found in response node");
  if (id.empty()) throw db_exception::with_whole_text(kErrorObjectMissing, id);
  record.name = counted_string(id);
  record.type = 44;
  const std::string frequencyText = attribute(s, "frequency", &present);
  if (!present) xmlError("series frequency not found");
  const fred_frequency f = fred_frequency_from_text(frequencyText);
  record.frequency = f.code;
  // With -1 the text named no conversion, and the record keeps the one it has.
  if (f.convert_hilo >= 0) record.high_to_low = f.convert_hilo;
  const std::string startText = attribute(s, "observation_start", &present);
  if (!present) xmlError("start date not found");
  fred_parse_date(startText, f.code, f.align, record.start);
  const std::string endText = attribute(s, "observation_end", &present);
  if (!present) xmlError("end date not found");
  fred_parse_date(endText, f.code, false, record.end);
  if (f.code != 0 && f.code != dbfreq::kNumbered) {
    // fred_parse_date leaves a date unchanged when its text is unreadable, so both ends are
    // checked against the frequency before they are used for counting.
    if (db_date_class(record.start) != f.code || db_date_class(record.end) != f.code || record.start.code == 0 ||
        record.end.code == 0)
      throw db_exception(kErrorInvalidDate);
    // Both ends count: January to December of one year differ by 11 months and hold 12
    // observations.
    record.observations = db_date_difference(record.start, record.end) + 1;
  }
  std::string text = attribute(s, "title", &present);
  if (present) record.description.text = counted_string(text);
  text = attribute(s, "seasonal_adjustment", &present);
  std::string remarks(record.remarks.text.view());
  // An adjustment replaces the earlier remarks, and the notes follow it: "Seasonally Adjusted. "
  // and then their text. Without one, the notes are appended to what the record already had.
  if (present && text != "Not Applicable") remarks = text + ". ";
  text = attribute(s, "last_updated", &present);
  if (present) record.last_update = fred_last_update(text);
  text = attribute(s, "notes", &present);
  if (present) remarks += text;
  record.remarks.text = counted_string(remarks);
  text = attribute(s, "units", &present);
  if (present) record.units.text = counted_string(text);
}

void fred_client::read_attributes(const std::string& name, data_record& record) {
  request("series?series_id=" + online::percent_encode(name));
  parse_series(record);
  // A numbered series gets its length and range only from its observations, so even a header read
  // has to fetch them.
  if (record.frequency == dbfreq::kNumbered) read_observations(name, record);
  (void)report_status_text("Series attributes retrieved");
}

// Relies on the frequency, dates, observation count and remarks that parse_series has set. Values
// are placed by date, so the result has one slot for each period, with the missing value in the
// gaps.
void fred_client::read_observations(const std::string& name, data_record& record) {
  const std::string_view remarks = record.remarks.text.view();
  // Decided from the remarks, which include the notes, before any observation is requested.
  if (contains(remarks, "Copyright") && !contains(remarks, "Haver"))
    fredError("'" + name + "' is one of 6 copyrighted series. Fetching copyrighted series is not permitted");
  const bool undated = record.frequency == 0 || record.frequency == dbfreq::kNumbered;
  std::string query = "series/observations?series_id=" + online::percent_encode(name);
  // A numbered series has no calendar range to ask for, so all its observations are requested.
  if (record.frequency != dbfreq::kNumbered) {
    query += "&observation_start=" + online::percent_encode(dateText(record.start)) +
             "&observation_end=" + online::percent_encode(dateText(record.end));
  }
  request(query);
  const XmlNode list = document_.firstElementByTag("observations");
  int64_t k = 0;
  if (!list.exists() || !wholeNumber(attribute(list, "count"), k) || k < 0 ||
      k > std::numeric_limits<int32_t>::max())
    throw db_exception(kErrorCountMismatch);
  if (record.frequency == dbfreq::kNumbered) {
    record.observations = static_cast<int32_t>(k);
    record.start = db_date_from_year_period(dbfreq::kNumbered, 1, 0, 0);
    record.end = db_date_from_year_period(dbfreq::kNumbered, static_cast<int32_t>(k), 0, 0);
  }
  // Undated values have no position to check, so the count itself must agree. A dated series may
  // deliver fewer, as gaps are filled below.
  if (undated && k != record.observations) throw db_exception(kErrorCountMismatch);
  if (record.observations < 0) throw db_exception(kErrorCountMismatch);
  const int32_t obs = record.observations;
  record.rows = obs;
  record.columns = 1;
  record.value_kind = valuekind::kDoubles;
  // `fill` only moves forward, so the placement below needs ascending dates.
  if (attribute(list, "order_by") != "observation_date" || attribute(list, "sort_order") != "asc")
    fredError("returned data is in incorrect order");
  (void)report_status_string(counted_string("Fetching '" + name + "' data..."));

  std::vector<double> values(static_cast<size_t>(obs));
  const double missing = std::bit_cast<double>(kStoredMissingBits);
  int32_t fill = 0;
  int64_t seen = 0;
  XmlNode node = document_.firstElementByTag("observation");
  while (seen < k) {
    if (!node.exists()) throw db_exception(kErrorCountMismatch);
    ++seen;
    bool present = false;
    const std::string valueText = attribute(node, "value", &present);
    if (!present) throw db_exception(kErrorCountMismatch);
    bool skip = false;
    if (!undated) {
      const std::string dateValue = attribute(node, "date", &present);
      if (!present) throw db_exception(kErrorCountMismatch);
      db_date at;
      fred_parse_date(dateValue, record.frequency, false, at);
      const int32_t position =
          db_date_class(at) == record.frequency && at.code != 0 ? db_date_difference(record.start, at) : -1;
      // Drops an observation outside the range or in a period already filled; of two in the same
      // period the first one stays.
      if (position < 0 || position >= obs || position < fill) {
        skip = true;
      } else {
        while (fill < position) values[static_cast<size_t>(fill++)] = missing;
      }
    }
    // With `fill` at 2 and a value for position 5, slots 2 to 4 have just become missing and the
    // value goes into slot 5.
    if (!skip && fill < obs) values[static_cast<size_t>(fill++)] = observationValue(valueText);
    node = node.nextSibling();
  }
  while (fill < obs) values[static_cast<size_t>(fill++)] = missing;
  record.values = obs == 0 ? shared_buffer(8, 0) : shared_buffer_create_from(8, obs, values.data());
  record.history.text = counted_string("Imported from FRED: " + online::now_stamp_text());
}

// Fills a whole data_record and hands over its header part; values fetched for a numbered series
// are dropped.
void fred_client::read_header(const counted_string& name, record_header& header, const counted_string*) {
  data_record record;
  data_record_init(record);
  read_attributes(std::string(name.view()), record);
  header = record;
}

void fred_client::read_object(const counted_string& name, data_record& record, const counted_string*) {
  const std::string n(name.view());
  read_attributes(n, record);
  // For a numbered series read_attributes has already fetched the values, and a second request
  // would only repeat that.
  if (record.frequency != dbfreq::kNumbered) read_observations(n, record);
}

}  // namespace tamrix
