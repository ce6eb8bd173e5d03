/*
 * Logs on to the service, sends requests as XML documents inside an HTTP header, and turns the
 * answers into a record's attributes and values. Each answer replaces document_, which the parsing
 * methods then read, so an answer must be used up before the next send_request. Attributes have to
 * be fetched before values: the static answer sets the record's range and frequency, and also
 * start_known_ and end_known_, which tell fetch_values whether it may trim that range to the
 * numbers found. Reading an object may take several value requests, since numbers found ahead of
 * the stated start lead to a second fetch that is joined in front.
 */
#include "dbengine/online/datastream_client.h"

#include <algorithm>
#include <bit>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <map>
#include <optional>

#include "dbengine/drivers/driver_support.h"
#include "dbengine/online/com_frequency.h"
#include "dbengine/online/web_service.h"
#include "dbengine/server/frequency_words.h"
#include "platform/net/win_http_helper.h"
#include "runtime/common/counted_string_numbers.h"
#include "runtime/common/db_exception.h"
#include "runtime/common/engine_number_text.h"
#include "runtime/common/file_checks.h"
#include "runtime/common/host_channel.h"
#include "runtime/dates/civil_calendar.h"
#include "runtime/text/text_helpers.h"

namespace tamrix {
namespace {

using platform::xml::XmlNode;

// Periods covered by one time-series request. series_request and fetch_values both work out block
// borders from it, so they must keep using the same value.
constexpr int32_t kBlock = 2500;
constexpr const char* kSchemaInstance = "http://www.w3.org/2001/XMLSchema-instance";

// The order is free, because parse_static_table files each value under the heading returned with
// it. A code that apply_static_fields looks up must be listed here, or it will look absent.
constexpr const char* kStaticFields[] = {
    "EADJ", "ESBDT", "EDSCD", "NCDSCD", "EPCNRT", "ECONV", "ESCUR", "EPCUR", "ESMN",  "SDATE", "NDATE",
    "DISC", "ESDP",  "EDATE", "EVTYP",  "ESFREQ", "GEOGN", "EINTYP", "LDB",  "MNEM",  "ESNAM", "NAME",
    "EPCLS", "ESCLS", "ESRCE", "BDATE", "TIME",  "TITLE", "TYPE",  "EUNCCY", "EDSPUT", "ESUNT", "EUNAM",
    "AOS",  "CX",    "C",     "CD",     "ID",     "RD",    "IA",    "MRT",   "DSCD",  "OXPD",  "AGAID"};

// Callers rely on this not returning: check_response, for one, takes the front of a list straight
// after testing that it isn't empty.
[[noreturn]] void xmlError(std::string_view message) {
  throw db_exception::with_whole_text(online::kErrorXml, message);
}

std::string quoted(std::string_view text) { return "\"" + std::string(text) + "\""; }

std::string lowerCase(std::string_view text) { return asciiLowerCopy(text); }

// The document travels in a header line: line breaks of names become
// character references, which mean the same inside element text.
std::string headerSafe(std::string_view document) {
  std::string out;
  for (const char c : document) {
    if (c == '\r') out += "&#13;";
    else if (c == '\n') out += "&#10;";
    else out += c;
  }
  return out;
}

// Reports an empty status while the exchange runs; a host that asks to
// stop ends it.
class StatusPoll final : public platform::net::WinHttpHelperCallback {
 public:
  // Once set, stopped stays set, so send_request can still tell after the post that the host ended
  // the exchange.
  bool cancelRequested() override {
    if (report_status_text("") != 0) stopped = true;
    return stopped;
  }
  void onMessage(const char*) override {}
  void onError(const char*) override {}
  void onHeaders(uint32_t) override {}
  void onData(uint64_t) override {}
  void onComplete() override {}
  bool stopped = false;
};

// Cuts the name at the first "(X)", so "ABC(X)" and "ABC(X)D" both give "ABC". A name that begins
// with "(X)" is kept whole, as cutting it would leave nothing.
std::string nameWithoutX(const std::string& escaped) {
  const size_t x = escaped.find("(X)");
  return x != std::string::npos && x > 0 ? escaped.substr(0, x) : escaped;
}

// Keeps an absent field (nullopt) apart from one present with empty text; the choice of the end
// date depends on that difference.
std::optional<std::string> fieldOf(const std::map<std::string, std::string>& fields, const char* key) {
  const auto it = fields.find(key);
  if (it == fields.end()) return std::nullopt;
  return it->second;
}

// A "YYYY-MM-DD" text as the period of the frequency that holds the day;
// the date unchanged when the text is no date.
void parseDatastreamDate(const std::string& text, db_date& date, int32_t frequency) {
  int32_t year = 0;
  int32_t month = 0;
  int32_t day = 0;
  if (!online::parse_iso_date(text, year, month, day)) return;
  FrequencyCalendar calendar;
  (void)frequency_class_calendar(calendar, frequency);
  DatePair pair;
  // A text can have the right form and still name no real day; the date is left alone then too.
  if (!dayFromYearMonthDay(year, month, day, false, pair.day)) return;
  pair.ms = 0;
  date = online::db_date_from_calendar_date(calendar, pair);
}

// A range end is usable only if it is set and belongs to the record's own frequency class, since
// periods are counted between the two ends.
bool isRangeDate(const db_date& date, int32_t frequency) {
  return date.code != 0 && db_date_class(date) == frequency;
}

}  // namespace

const char* datastream_frequency_text(int32_t frequency) {
  switch (frequency) {
    case dbfreq::kAnnual: return "Yearly";
    case dbfreq::kQuarterly: return "Quarterly";
    case dbfreq::kMonthly: return "Monthly";
    case dbfreq::kWeekly: return "Weekly";
    case dbfreq::kBusinessDaily: return "Daily";
    default: return "NA";
  }
}

datastream_client::datastream_client(const counted_string& server, const counted_string& user,
                                     const counted_string& password, int32_t mode) {
  // Trimming comes first so that a user name or password made only of spaces counts as empty in
  // logon.
  user_ = std::string(trimmedView(user.view(), BlankSet::kSpace));
  password_ = std::string(trimmedView(password.view(), BlankSet::kSpace));
  server_url_ = online::normalise_server_address(server);
  // These modes are refused before the logon, so no exchange takes place for them.
  if (mode == 1 || mode == 3) throw db_exception::with_whole_text(kErrorCannotCreate, "Datastream");
  logon();
}

datastream_client::~datastream_client() = default;

std::string datastream_client::requests_start_tag() const {
  return "<ds:Requests xmlns:ds=" + quoted(server_url_ + "/dsxml_1_0") + " xmlns:xsi=" + quoted(kSchemaInstance) +
         " xsi:schemaLocation=" + quoted(server_url_ + "/dsxml_1_0 " + server_url_ + "/dsxml_1_0.xsd") + ">";
}

std::string datastream_client::request_prolog() const { return "<?xml version=\"1.0\"?>" + requests_start_tag(); }

std::string datastream_client::session_request_text() const {
  return request_prolog() + "<Request xsi:type=\"ds:SessionRequest\"><UserName>" + online::xml_escape(user_) +
         "</UserName><Password>" + online::xml_escape(password_) + "</Password></Request></ds:Requests>";
}

// Leaves ds:Requests open. static_request and series_request append their tables to this text and
// close the element themselves.
std::string datastream_client::session_details_text() const {
  return request_prolog() + "<ds:SessionDetails><ds:UserId>" + online::xml_escape(user_id_) +
         "</ds:UserId><ds:MachineId>" + online::xml_escape(machine_id_) + "</ds:MachineId><ds:SessionId>" +
         online::xml_escape(session_id_) + "</ds:SessionId></ds:SessionDetails>";
}

// Leaves both ds:Request and ds:Table open for the caller to fill and close. For example,
// ("TimeSeriesRequest", true, true, 2) gives the id "number-2", lists in the result and the table
// heading "Date"; a type other than the two tested below gets no heading.
std::string datastream_client::table_request_start(const std::string& type, bool heading, bool lists,
                                                   int32_t number) {
  std::string text = "<ds:Request xsi:type=" + quoted("ds:" + type) + " id=" +
                     quoted("number-" + std::to_string(number)) + ">";
  text += "<ds:Table ds:currencyInResult=\"false\" ds:listsInResult=" + quoted(lists ? "true" : "false") +
          " ds:typesInResult=\"false\" ";
  const char* title = nullptr;
  if (type == "StaticDataRequest") title = heading ? "DataType" : "Instrument";
  else if (type == "TimeSeriesRequest") title = heading ? "Date" : "Expression";
  if (title != nullptr) text += "ds:tableHeading=" + quoted(title);
  return text + ">";
}

void datastream_client::logon() {
  // The constructor has already logged on, so the calls from fetch_attributes and fetch_values
  // return here.
  if (logged_in_) return;
  if (user_.empty() || password_.empty()) throw db_exception(kErrorLoginInvalid);
  (void)report_status_text("Logging in to Datastream XML server...");
  send_request(session_request_text(), nullptr, false);
  // All three identifiers are needed, because session_details_text puts them at the head of every
  // later request.
  if (!first_element_text("UserId", user_id_) || !first_element_text("MachineId", machine_id_) ||
      !first_element_text("SessionId", session_id_))
    xmlError("missing UserId, MachineId or SessionId node in SessionResponse node");
  logged_in_ = true;
}

// When it returns false, out keeps its earlier content.
bool datastream_client::first_element_text(const std::string& name, std::string& out) const {
  if (name.empty() || !document_.loaded()) return false;
  const XmlNode node = document_.firstElementByTag("ds:" + name);
  if (!node.exists()) return false;
  out = online::node_text(node);
  return true;
}

void datastream_client::send_request(const std::string& document, int32_t* count, bool tolerate) {
  const std::string url = server_url_ + "/accesspoint.asp";
  platform::net::WinHttpHelper::initializeModule();
  platform::net::WinHttpHelper helper;
  counted_string proxy;
  counted_string proxyUser;
  counted_string proxyPassword;
  read_proxy_settings(proxy, proxyUser, proxyPassword);
  // The line break ends the header line, so the document itself must not contain a raw one;
  // headerSafe sees to that.
  helper.setCustomHeader(("DSXMLAPIREQUEST: " + headerSafe(online::to_xml_text(document)) + "\r\n").c_str());
  StatusPoll poll;
  const bool done = helper.post("Tamrix", url.c_str(), "", false, std::string(proxy.view()).c_str(),
                                std::string(proxyUser.view()).c_str(), std::string(proxyPassword.view()).c_str(),
                                &poll, false, 60, false, false, false, true);
  // Tested before the result of the post, so that a stop by the host is reported as an abort and
  // not as a web server error.
  if (poll.stopped) raise_user_abort();
  if (!done) {
    namespace f = platform::net::httpfailure;
    const int32_t kind = helper.errorKind();
    if (kind == f::kInvalidUrl) throw db_exception::with_whole_text(kErrorCannotConnect, url);
    std::string text = online::from_xml_text(helper.statusText());
    while (!text.empty() && (text.back() == '\r' || text.back() == '\n')) text.pop_back();
    while (!text.empty() && (text.front() == '\r' || text.front() == '\n')) text.erase(0, 1);
    throw db_exception::with_whole_text(kErrorWebServer, text);
  }
  std::string answer(helper.responseSize(), '\0');
  helper.copyResponse(answer.data(), answer.size());
  if (!document_.load(answer)) xmlError("XML response is not well formed");
  last_error_.clear();
  int32_t errors = 0;
  // last_error_ is filled even when the errors are tolerated; fetch_values reports it if it finds
  // that no block succeeded.
  if (check_response(last_error_, errors, tolerate)) {
    if (lowerCase(last_error_).find("user logon rejected") != std::string::npos)
      throw db_exception(kErrorLoginInvalid);
    throw db_exception::with_whole_texts(kErrorLibrary, {"Datastream", last_error_});
  }
  // Written only when the exchange is accepted; after a throw the caller's variable is unchanged.
  if (count != nullptr) *count = errors;
}

// Returns true when the exchange has to be treated as failed. An answer of another type than
// ds:ErrorResponse passes at once if it holds no application error; otherwise the messages are
// gathered and the error numbers decide.
bool datastream_client::check_response(std::string& message, int32_t& count, bool tolerate) {
  count = 0;
  message.clear();
  const std::vector<XmlNode> responses = document_.elementsByTag("ds:Response");
  if (responses.empty()) xmlError("response node note found");
  std::string type;
  if (!online::attribute_text(responses.front(), "xsi:type", type)) xmlError("type attribute not found in response node");
  if (type != "ds:ErrorResponse") {
    count = static_cast<int32_t>(document_.elementsByTag("tf:ApplicationError").size());
    if (count == 0) return false;
  }
  std::string number;
  bool first = true;
  for (const XmlNode& n : document_.elementsByTag("tf:Number")) {
    const std::string text = online::node_text(n);
    if (first) number = text;
    else if (text != number) number = "multiple errors";
    first = false;
  }
  const std::vector<XmlNode> descriptions = document_.elementsByTag("tf:Description");
  if (descriptions.empty()) xmlError("description node not found in response node");
  for (size_t i = 0; i < descriptions.size(); ++i) {
    if (i > 0) message += "; ";
    message += online::node_text(descriptions[i]);
  }
  // Tolerance covers only answers whose error numbers are all 4114. One different number among
  // them makes the whole exchange fail.
  return !(tolerate && number == "4114");
}

std::string datastream_client::static_request(const std::string& name) const {
  std::string d = session_details_text() + table_request_start("StaticDataRequest", true, false, 1);
  // The first character of the name decides how the instrument is labelled: "^" selects dscode,
  // anything else, an empty name included, dsmnemonic.
  const char* type = !name.empty() && name.front() == '^' ? "dscode" : "dsmnemonic";
  d += "<ds:Instruments><ds:Instrument ds:type=" + quoted(type) + ">" + nameWithoutX(online::xml_escape(name)) +
       "</ds:Instrument></ds:Instruments><ds:DataTypes>";
  for (const char* code : kStaticFields) d += "<ds:DataType>" + std::string(code) + "</ds:DataType>";
  int32_t y = 0;
  int32_t m = 0;
  int32_t day = 0;
  online::today(y, m, day);
  // The request date lies ten years ahead, and ten years after a leap year is not a leap year: 29
  // February 2024 would become 2034-02-29, which doesn't exist.
  if (m == 2 && day == 29) day = 28;
  d += "</ds:DataTypes><ds:Dates><ds:Date xsi:type=\"ds:absolute\">" + online::iso_date_text(y + 10, m, day) +
       "</ds:Date></ds:Dates></ds:Table></ds:Request></ds:Requests>";
  return d;
}

void datastream_client::fetch_attributes(const std::string& name, data_record& record) {
  logon();
  const std::string document = static_request(name);
  (void)report_status_string(counted_string("Fetching '" + name + "' attributes..."));
  send_request(document, nullptr, false);
  parse_static_table(record);
  std::string rows;
  // Only the first row has been parsed, so a name that yields several rows is refused. An answer
  // without RowCount is accepted.
  if (first_element_text("RowCount", rows) && std::atoi(rows.c_str()) > 1)
    throw db_exception::with_whole_text(kErrorUnreadableType, name + " (contains multiple series)");
  (void)report_status_text("Series attributes retrieved");
}

// Walks the first row and the heading side by side and collects a map from heading to value. The
// first cell is the instrument's identifier; it stays out of the map and serves only the error for
// a missing object.
void datastream_client::parse_static_table(data_record& record) {
  const XmlNode row = document_.firstElementByTag("ds:Row");
  const XmlNode heading = document_.firstElementByTag("ds:Heading");
  if (!row.exists() || !heading.exists()) xmlError("Row or Heading node not found in StaticDataResponse");
  XmlNode data = row.firstChild();
  XmlNode head = heading.firstChild();
  const std::string identifier = online::node_text(data);
  std::map<std::string, std::string> fields;
  while (data.exists()) {
    data = data.nextSibling();
    if (!data.exists()) break;
    head = head.nextSibling();
    // Values are matched to headings by position, so a heading that runs out would leave a value
    // without a name. Surplus heading cells are ignored.
    if (!head.exists()) xmlError("Heading node shorter than Row node in StaticDataResponse");
    const std::string value = online::node_text(data);
    // Dropping "NA" here makes such a field look absent to apply_static_fields, which then takes
    // its fallbacks.
    if (value != "NA") fields[online::node_text(head)] = value;
  }
  apply_static_fields(fields, record);
  if (record.name.length() == 0) throw db_exception::with_whole_text(kErrorObjectMissing, identifier);
  if (record.frequency != 0) {
    // Also catches date texts that could not be read, since apply_static_fields resets both dates
    // before parsing into them.
    if (!isRangeDate(record.start, record.frequency) || !isRangeDate(record.end, record.frequency))
      throw db_exception(kErrorInvalidDate);
    // Both ends count: January to March in a monthly series is a difference of 2 and so 3
    // observations.
    record.observations = db_date_difference(record.start, record.end) + 1;
  }
}

void datastream_client::apply_static_fields(const std::map<std::string, std::string>& fields, data_record& record) {
  instrument_type_ = fieldOf(fields, "TYPE").value_or("UNKNOWN");
  // The first of these present gives the name, in this order; with none of them the record's name
  // is left as it was.
  for (const char* key : {"MNEM", "DSCD", "AGAID"}) {
    if (const auto v = fieldOf(fields, key)) {
      record.name = counted_string(*v);
      break;
    }
  }
  record.type = 44;
  record.last_update = -1;
  // Only instruments of type "EC" take their frequency from ESFREQ; the others are read as
  // business daily. A missing or unknown word gives 0, which skips the range dates and their
  // check.
  int32_t frequency = dbfreq::kBusinessDaily;
  if (instrument_type_ == "EC") {
    const auto f = fieldOf(fields, "ESFREQ");
    if (!f || !frequency_class_from_word(counted_string(*f), frequency)) frequency = 0;
  }
  record.frequency = frequency;
  int32_t ty = 0;
  int32_t tm = 0;
  int32_t td = 0;
  online::today(ty, tm, td);
  start_known_ = true;
  record.start = db_date{};
  if (frequency != 0) {
    auto text = fieldOf(fields, "BDATE");
    if (!text) text = fieldOf(fields, "ID");
    if (text) {
      parseDatastreamDate(*text, record.start, frequency);
    } else {
      start_known_ = false;
      // Without a start date the range begins five years back as an estimate. Clearing
      // start_known_ lets fetch_values move the start to the first number found.
      record.start = online::period_years_from(frequency, ty, tm, td, -5);
    }
  }
  end_known_ = true;
  record.end = db_date{};
  if (frequency != 0) {
    const auto time = fieldOf(fields, "TIME");
    const auto expiry = fieldOf(fields, "OXPD");
    bool option = false;
    // A non-empty TIME wins over OXPD. With neither of them the range runs to the current period,
    // and the last number found later sets the real end.
    if (time && !time->empty()) {
      parseDatastreamDate(*time, record.end, frequency);
      option = true;
    } else if (expiry) {
      if (!expiry->empty()) parseDatastreamDate(*expiry, record.end, frequency);
      option = true;
    } else {
      end_known_ = false;
      record.end = online::period_years_from(frequency, ty, tm, td, 0);
    }
    // For this type the stated end may lie in the future, so it is capped at the current period,
    // and the end is marked as unknown so that fetch_values trims it to the last number.
    if (option && instrument_type_ == "OP") {
      end_known_ = false;
      const db_date now = online::period_years_from(frequency, ty, tm, td, 0);
      if (db_date_compare(record.end, now) > 0) record.end = now;
    }
  }
  record.display_name.text = counted_string();
  if (const auto v = fieldOf(fields, "NAME")) record.description.text = counted_string(*v);
  if (const auto v = fieldOf(fields, "ESRCE")) record.source.text = counted_string(*v);
  std::string units;
  // The unit name is appended to the unit, so "M" and "EUR" give "M EUR"; the currency is used
  // only when ESUNT is absent.
  if (const auto v = fieldOf(fields, "ESUNT")) {
    units = *v;
    const auto more = fieldOf(fields, "EUNAM");
    if (more && !more->empty()) units += " " + *more;
  } else if (const auto c = fieldOf(fields, "ESCUR")) {
    units = *c;
  }
  record.units.text = counted_string(units);
  record.remarks.text = counted_string();
  record.low_to_high = 0;
  record.high_to_low = 0;
  // The comparison ignores case. A word not listed here leaves high_to_low at 0.
  if (const auto v = fieldOf(fields, "ECONV")) {
    const std::string c = asciiUpperCopy(*v);
    if (c == "AVERAGE") record.high_to_low = 1;
    else if (c == "SUM") record.high_to_low = 2;
    else if (c == "END PERIOD" || c == "END") record.high_to_low = 4;
  }
}

std::string datastream_client::series_request(const std::string& name, const data_record& record, int32_t back,
                                              int32_t& blocks) const {
  std::string d = session_details_text();
  const int32_t n = record.observations;
  blocks = 0;
  for (int32_t k = 0;; ++k) {
    // Offsets count from the record's start and are negative in the look-back. With 5000
    // observations and back 3 the blocks are -3 to 2496, 2497 to 4996 and 4997 to 4999, so blocks
    // becomes 3. The 64-bit type keeps the product from overflowing near the top of the 32-bit
    // range.
    const int64_t first = int64_t{kBlock} * k - back;
    if (first >= n) break;
    const int64_t last = std::min<int64_t>(int64_t{kBlock} * (k + 1) - back, n) - 1;
    ++blocks;
    d += table_request_start("TimeSeriesRequest", true, true, k + 1);
    // The full name goes out here, including an "(X)" part that static_request cuts off.
    d += "<ds:Expressions><ds:Expression>" + online::xml_escape(name) + "</ds:Expression></ds:Expressions>";
    d += "<ds:Dates><ds:StartDate xsi:type=\"ds:absolute\">" +
         online::db_date_text(db_date_add_periods(record.start, static_cast<int32_t>(first))) + "</ds:StartDate>";
    d += "<ds:EndDate xsi:type=\"ds:absolute\">" +
         online::db_date_text(db_date_add_periods(record.start, static_cast<int32_t>(last))) + "</ds:EndDate>";
    d += "<ds:Frequency>" + std::string(datastream_frequency_text(record.frequency)) +
         "</ds:Frequency></ds:Dates></ds:Table></ds:Request>";
  }
  return d + "</ds:Requests>";
}

// Returns 0 for a plain success, 1 when numbers were found before the record's start, and 2 when
// the service refused the look-back's start date. On 2 the record is still untouched, so the
// caller can repeat the call without look-back.
int32_t datastream_client::fetch_values(const std::string& name, data_record& record, bool look_back) {
  logon();
  const int32_t back = look_back ? 3 : 0;
  const int32_t n = std::max(record.observations, 0);
  const db_date s0 = record.start;
  int32_t blocks = 0;
  const std::string document = series_request(name, record, back, blocks);
  (void)report_status_string(counted_string("Fetching '" + name + "' data..."));
  int32_t errors = 0;
  try {
    send_request(document, &errors, true);
  } catch (const db_exception& e) {
    if (look_back && e.code == kErrorLibrary && lowerCase(last_error_).find("invalid start date") != std::string::npos)
      return 2;
    throw;
  }
  // Tolerated errors mean that single blocks may fail; if there are as many errors as blocks,
  // there is nothing to read.
  if (blocks > 0 && errors >= blocks) throw db_exception::with_whole_texts(kErrorLibrary, {"Datastream", last_error_});
  const std::vector<XmlNode> columns = document_.elementsByTag("ds:ColumnCount");
  if (columns.empty()) xmlError("ColumnCount node not found in TimeSeriesResponse");
  std::vector<bool> empty(static_cast<size_t>(blocks), true);
  int64_t total = 0;
  for (size_t i = 0; i < columns.size(); ++i) {
    double x = 0;
    const std::string text = online::node_text(columns[i]);
    x = counted_string_to_double(counted_string(text));
    // Column counts are taken in block order, and a count of zero marks a block that brought no
    // periods.
    if (i < empty.size()) empty[i] = x == 0;
    if (std::isfinite(x)) total += static_cast<int64_t>(x);
  }
  // The periods each block holds of the range (the look-back periods not
  // counted).
  auto inRange = [&](int32_t k) {
    // With 5000 observations and back 3 the blocks hold 2497, 2500 and 3 periods, which add up to
    // the 5000 again.
    const int64_t first = std::max<int64_t>(int64_t{kBlock} * k - back, 0);
    const int64_t last = std::min<int64_t>(int64_t{kBlock} * (k + 1) - back, n) - 1;
    return static_cast<int32_t>(last - first + 1);
  };
  const bool firstEmpty = blocks > 0 && empty[0];
  db_date base = s0;
  if (errors > 0) {
    for (int32_t k = 0; k < blocks; ++k) {
      if (empty[static_cast<size_t>(k)]) record.observations -= inRange(k);
    }
    if (firstEmpty) {
      int32_t k = 0;
      while (k < blocks && empty[static_cast<size_t>(k)]) ++k;
      // Skips the leading empty blocks. If only block 0 of the 5000-period example is empty, the
      // start moves by 2497 and 2503 observations remain, just what the other two blocks return.
      record.start = db_date_add_periods(s0, kBlock * k - back);
      base = record.start;
    } else if (blocks > 0 && empty[static_cast<size_t>(blocks - 1)]) {
      int32_t t = 0;
      for (int32_t k = blocks - 1; k >= 0 && empty[static_cast<size_t>(k)]; --k) ++t;
      // The last block may be short, so its own size is used and only the empty blocks before it
      // count as full. In the same example an empty block 2 moves the end back by 3.
      record.end = db_date_add_periods(record.end, -(kBlock * (t - 1) + inRange(blocks - 1)));
    }
  }
  // The service's count includes the look-back periods, but observations doesn't. They came with
  // block 0, so there is nothing to subtract when that block is empty.
  if (total - (firstEmpty ? 0 : back) != record.observations) throw db_exception(kErrorCountMismatch);
  const int32_t obs = std::max(record.observations, 0);
  const double missing = std::bit_cast<double>(kStoredMissingBits);
  // Starting with missing values everywhere means an "NA" in the lists needs no store of its own.
  std::vector<double> values(static_cast<size_t>(obs), missing);
  const std::vector<XmlNode> lists = document_.elementsByTag("ds:ValueList");
  // Lists carry on from one another through the running index z, so a list too many or too few
  // would shift values to wrong periods.
  if (static_cast<int32_t>(lists.size()) != blocks - errors)
    xmlError("number of Value nodes does not match number of Requests");
  // z is the period's offset from base. With look-back it starts at -3, so that 0 falls on the
  // record's start; if the first block was empty, base has already moved to the first returned
  // period.
  int64_t z = firstEmpty ? 0 : -back;
  int64_t firstNumber = -1;
  int64_t lastNumber = -1;
  int64_t lastAny = -1;
  bool early = false;
  for (size_t li = 0; li < lists.size(); ++li) {
    const std::string text = online::node_text(lists[li]);
    const bool lastList = li + 1 == lists.size();
    size_t p = 0;
    auto skipWhite = [&] {
      while (p < text.size() && std::isspace(static_cast<unsigned char>(text[p])) != 0) ++p;
    };
    skipWhite();
    while (p < text.size()) {
      double value = 0;
      // Limits the copy made for each number; copying the whole rest of a long list every time
      // would be slow.
      const std::string cut = text.substr(p, 999);
      const int32_t used = scan_number_with_format(value, cut.c_str(), static_cast<int32_t>(cut.size()), 'g', 0, 0);
      if (used > 0) {
        p += static_cast<size_t>(used);
        if (firstNumber < 0) firstNumber = z;
        if (lastList) lastNumber = z;
        lastAny = z;
        if (z >= 0 && z < obs) values[static_cast<size_t>(z)] = value;
        else if (z < 0) early = true;
      } else if (text.compare(p, 2, "NA") == 0) {
        p += 2;
      } else {
        size_t end = p;
        while (end < text.size() && std::isspace(static_cast<unsigned char>(text[end])) == 0) ++end;
        xmlError("found " + text.substr(p, end - p) + " where NA or number expected");
      }
      // Each token, number or "NA", stands for one period, so the index advances for both.
      ++z;
      skipWhite();
    }
  }
  (void)report_status_text("Series data retrieved");
  int32_t count = obs;
  int64_t moved = 0;
  // Only an estimated start is trimmed. If the first number is at offset 40, the 40 missing values
  // before it are removed and the start moves by 40 periods.
  if (!start_known_ && firstNumber > 0 && firstNumber < count) {
    moved = firstNumber;
    record.start = db_date_add_periods(base, static_cast<int32_t>(moved));
    values.erase(values.begin(), values.begin() + moved);
    count -= static_cast<int32_t>(moved);
  }
  if (!end_known_) {
    // Without a number in the last list, the last number of any list ends it.
    const int64_t last = lastNumber >= 0 ? lastNumber : lastAny;
    record.end = db_date_add_periods(base, static_cast<int32_t>(last));
    // last counts from base, but the values may have lost their first entries already, so moved is
    // taken off. With the first number at 10 and the last at 79, the count is 79 + 1 - 10 = 70.
    count = static_cast<int32_t>(std::clamp<int64_t>(last + 1 - moved, 0, obs));
  }
  values.resize(static_cast<size_t>(count), missing);
  record.observations = count;
  record.rows = count;
  record.columns = 1;
  record.value_kind = valuekind::kDoubles;
  record.values = count == 0 ? shared_buffer(8, 0) : shared_buffer_create_from(8, count, values.data());
  record.history.text = counted_string("Imported from Datastream: " + online::now_stamp_text());
  return early ? 1 : 0;
}

int32_t datastream_client::run_custom_gui(const counted_string&, counted_string& field_list, void** browser) {
  // The picker's choice is kept in listing_; a scan rewinds and replays it without looking at its
  // pattern.
  return listing_.choose(field_list, browser);
}

void datastream_client::begin_scan(const counted_string&, const counted_string&) { listing_.rewind(); }

bool datastream_client::next_record(record_header& header) { return listing_.next(header); }

void datastream_client::read_header(const counted_string& name, record_header& header, const counted_string*) {
  data_record record;
  data_record_init(record);
  fetch_attributes(std::string(name.view()), record);
  // The assignment below overwrites the whole header, so these three members, which belong to the
  // caller, are saved and put back.
  const intraday_window window = header.intraday;
  const attribute_value link = header.link_id;
  const counted_string page = header.page;
  header = record;
  header.intraday = window;
  header.link_id = link;
  header.page = page;
}

void datastream_client::read_object(const counted_string& given, data_record& record, const counted_string*) {
  const std::string name(given.view());
  fetch_attributes(name, record);
  int32_t r = fetch_values(name, record, true);
  // A series whose first possible date is its start can have the look-back refused; the second
  // call asks for the plain range only.
  if (r == 2) r = fetch_values(name, record, false);
  if (r != 1) return;
  // Numbers before the start: the series starts earlier than its attributes
  // say, so the 20 years before are fetched and put in front.
  int32_t y = 0;
  int32_t m = 0;
  int32_t d = 0;
  // If the start can't be turned into a day, the record stays as already read.
  if (!online::db_date_day(record.start, y, m, d)) return;
  data_record earlier = record;
  earlier.start = online::period_years_from(record.frequency, y, m, d, -20);
  // Ends one period before the record's start, so the two ranges neither overlap nor leave a gap
  // when requested.
  earlier.end = db_date_add_periods(record.start, -1);
  if (earlier.start.code == 0) return;
  earlier.observations = db_date_difference(earlier.start, earlier.end) + 1;
  if (earlier.observations <= 0) return;
  (void)fetch_values(name, earlier, true);
  // Taken after the fetch, which may have changed the number of observations. With 240 earlier and
  // 120 present values, joined holds 360 and the record's own first value lands at index 240.
  const int32_t before = earlier.observations;
  std::vector<double> joined(static_cast<size_t>(before + record.observations));
  data_record_get_values(earlier, joined.data(), before);
  data_record_get_values(record, joined.data() + before, record.observations);
  record.rows += earlier.rows;
  record.observations += before;
  // Only the start changes; the record's end stays valid because the new values are all in front.
  record.start = earlier.start;
  if (before > 0) record.values = shared_buffer_create_from(8, static_cast<int32_t>(joined.size()), joined.data());
}

}  // namespace tamrix
