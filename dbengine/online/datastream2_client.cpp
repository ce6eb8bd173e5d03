#include "dbengine/online/datastream2_client.h"

#include <algorithm>
#include <bit>
#include <cctype>
#include <optional>

#include "dbengine/drivers/driver_support.h"
#include "dbengine/online/web_service.h"
#include "dbengine/server/frequency_words.h"
#include "runtime/common/db_exception.h"
#include "runtime/common/engine_number_text.h"
#include "runtime/common/host_channel.h"
#include "runtime/dates/civil_calendar.h"
#include "runtime/dates/date_reader.h"
#include "runtime/text/text_helpers.h"

namespace tamrix {
namespace {

using platform::xml::XmlNode;

// The service's namespace when the setting names none: the path the
// service publishes under its vendor's host.
constexpr const char* kDefaultNamespace =
    "http://dataworks.thomson.com/financial/v1/tools/distribution/dataworks/enterprise/2003-07/";

constexpr const char* kStaticFields[] = {
    "EADJ",  "ESBDT", "EDSCD", "NCDSCD", "EPCNRT", "ECONV", "ESCUR", "EPCUR", "ESMN", "SDATE", "DISC",
    "ESDP",  "EDATE", "EVTYP", "ESFREQ", "GEOGN",  "EINTYP", "LDB",  "MNEM",  "ESNAM", "NAME", "EPCLS",
    "ESCLS", "ESRCE", "BDATE", "TIME",   "TITLE",  "TYPE",  "EUNCCY", "EDSPUT", "ESUNT", "EUNAM", "AOS",
    "CX",    "C",     "CD",    "ID",     "RD",     "IA",    "MRT",   "DSCD",  "OXPD",  "FUTBDATE"};

[[noreturn]] void serviceError(std::string_view message) {
  throw db_exception::with_whole_texts(kErrorLibrary, {"Datastream", message});
}

[[noreturn]] void xmlError(std::string_view message) {
  throw db_exception::with_whole_text(online::kErrorXml, message);
}

std::optional<std::string> fieldOf(const std::map<std::string, std::string>& fields, const char* key) {
  const auto it = fields.find(key);
  if (it == fields.end()) return std::nullopt;
  return it->second;
}

std::optional<std::string> usable(const std::map<std::string, std::string>& fields, const char* key) {
  auto v = fieldOf(fields, key);
  if (v && *v == "NA") return std::nullopt;
  return v;
}

std::string cutAtX(const std::string& escaped) {
  const size_t x = escaped.find("(X)");
  return x != std::string::npos && x > 0 ? escaped.substr(0, x) : escaped;
}

bool isRangeDate(const db_date& date, int32_t frequency) {
  return date.code != 0 && db_date_class(date) == frequency;
}

}  // namespace

datastream2_client::datastream2_client(const counted_string& server, const counted_string& user,
                                       const counted_string& password, int32_t mode) {
  user_ = std::string(trimmedView(user.view(), BlankSet::kSpace));
  password_ = std::string(trimmedView(password.view(), BlankSet::kSpace));
  service_url_ = online::normalise_server_address(server);
  if (mode == 1 || mode == 3) throw db_exception::with_whole_text(kErrorCannotCreate, "Datastream");
  namespace_uri_ = online::product_setting(online::kDatastreamNamespaceSetting);
  if (namespace_uri_.empty()) namespace_uri_ = kDefaultNamespace;
  validate_logon();
}

datastream2_client::~datastream2_client() = default;

std::string datastream2_client::static_field_list() {
  std::string list;
  for (const char* code : kStaticFields) {
    if (!list.empty()) list += ',';
    list += code;
  }
  return list;
}

std::string datastream2_client::soap_request_headers() const {
  return "Content-Type: text/xml; charset=utf-8\r\nSOAPAction: \"" + namespace_uri_ + "RequestRecord\"\r\n";
}

std::string datastream2_client::build_request_record(const std::string& instrument) const {
  return "<soap:Envelope xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
         "xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\" "
         "xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\">"
         "<soap:Body><RequestRecord xmlns=\"" +
         namespace_uri_ + "\"><User><Username>" + online::xml_escape(user_) + "</Username><Password>" +
         online::xml_escape(password_) + "</Password></User><Request><Source>Datastream</Source><Instrument>" +
         instrument + "</Instrument></Request> <RequestFlags>0</RequestFlags></RequestRecord></soap:Body></soap:Envelope>";
}

void datastream2_client::request(const std::string& body) {
  platform::net::WinHttpHelper::initializeModule();
  platform::net::WinHttpHelper helper;
  helper.setCustomHeader(soap_request_headers().c_str());
  const std::string utf8 = online::to_xml_text(body);
  online::web_request(helper, online::kDatastreamWords, "Tamrix", service_url_, &utf8, document_);
  status_message_.clear();
  if (check_request_status()) serviceError(status_message_);
}

bool datastream2_client::check_request_status() {
  const XmlNode result = document_.firstElementByTag("RequestRecordResult");
  if (!result.exists()) xmlError("RequestRecordResult node note found");
  std::string type;
  std::string code;
  std::string message;
  for (XmlNode child = result.firstChild(); child.exists(); child = child.nextSibling()) {
    const std::string name = online::node_name(child);
    if (name == "StatusType") type = online::node_text(child);
    else if (name == "StatusCode") code = online::node_text(child);
    else if (name == "StatusMessage") message = online::node_text(child);
  }
  if (type == "Connected") return false;
  status_message_ = message + " (StatusType=" + type + " Code=" + code + ")";
  return true;
}

void datastream2_client::validate_logon() {
  if (user_.empty() || password_.empty()) throw db_exception(kErrorLoginInvalid);
  request(build_request_record("USGDP...D~REP~=" + static_field_list()));
  (void)report_status_text("Username and password validated");
}

void datastream2_client::read_series_attributes(const std::string& name, data_record& record) {
  data_record_clear(record);
  const std::string escaped = cutAtX(online::xml_escape(name));
  const std::string body = build_request_record(escaped + "~REP~=" + static_field_list());
  (void)report_status_string(counted_string("Fetching '" + name + "' attributes..."));
  request(body);
  read_static_data(record, name);
  (void)report_status_text("Series attributes retrieved");
}

void datastream2_client::read_static_data(data_record& record, const std::string& name) {
  const XmlNode fieldsNode = document_.firstElementByTag("Fields");
  if (!fieldsNode.exists()) serviceError(" no static data was returned");
  std::map<std::string, std::string> fields;
  for (XmlNode field = fieldsNode.firstChild(); field.exists(); field = field.nextSibling()) {
    if (online::node_name(field) != "Field") continue;
    std::string key;
    std::string value;
    for (XmlNode part = field.firstChild(); part.exists(); part = part.nextSibling()) {
      const std::string partName = online::node_name(part);
      if (partName == "Name") key = online::node_text(part);
      else if (partName == "Value") value = online::node_text(part);
    }
    if (!key.empty()) fields[key] = value;
  }
  apply_static_fields(fields, record, name);
  if (record.frequency != 0) {
    if (!isRangeDate(record.start, record.frequency) || !isRangeDate(record.end, record.frequency))
      throw db_exception(kErrorInvalidDate);
    record.observations = db_date_difference(record.start, record.end) + 1;
  }
}

void datastream2_client::apply_static_fields(const std::map<std::string, std::string>& fields,
                                             data_record& record, const std::string& name) {
  series_type_ = fieldOf(fields, "TYPE").value_or("UNKNOWN");
  std::optional<std::string> code;
  for (const char* key : {"MNEM", "DSCD", "SYMBOL"}) {
    code = usable(fields, key);
    if (code) break;
  }
  if (!code) serviceError(name + " is an invalid series");
  record.name = counted_string(*code);
  record.type = 44;
  record.last_update = -1;
  int32_t frequency = dbfreq::kBusinessDaily;
  if (series_type_ == "EC") {
    const auto f = fieldOf(fields, "ESFREQ");
    if (!f || !frequency_class_from_word(counted_string(*f), frequency)) frequency = 0;
  }
  record.frequency = frequency;
  int32_t ty = 0;
  int32_t tm = 0;
  int32_t td = 0;
  online::today(ty, tm, td);
  record.start = db_date{};
  if (frequency != 0) {
    std::optional<std::string> text = usable(fields, "BDATE");
    if (!text) text = usable(fields, "ID");
    if (!text) text = fieldOf(fields, "FUTBDATE");
    if (text) parse_date(*text, record.start, frequency);
    else record.start = online::period_years_from(frequency, ty, tm, td, -5);
  }
  record.end = db_date{};
  if (frequency != 0) {
    std::optional<std::string> text;
    for (const char* key : {"TIME", "OXPD", "DATE"}) {
      text = usable(fields, key);
      if (text && !text->empty()) break;
      text.reset();
    }
    const db_date now = online::period_years_from(frequency, ty, tm, td, 0);
    if (!text) {
      record.end = now;
    } else {
      parse_date(*text, record.end, frequency);
      if (series_type_ == "OP" && db_date_compare(record.end, now) > 0) record.end = now;
    }
  }
  record.display_name.text = counted_string();
  if (const auto v = fieldOf(fields, "NAME")) record.description.text = counted_string(*v);
  if (const auto v = fieldOf(fields, "ESRCE")) record.source.text = counted_string(*v);
  std::string units;
  if (const auto v = fieldOf(fields, "ESUNT")) {
    units = *v;
    const auto more = fieldOf(fields, "EUNAM");
    if (more && !more->empty() && *more != "NA") units += " " + *more;
  } else if (const auto c = fieldOf(fields, "ESCUR")) {
    units = *c;
  }
  record.units.text = counted_string(units);
  record.remarks.text = counted_string();
  record.low_to_high = 0;
  record.high_to_low = 0;
  if (const auto v = fieldOf(fields, "ECONV")) {
    const std::string c = asciiUpperCopy(*v);
    if (c == "AVERAGE") record.high_to_low = 1;
    else if (c == "SUM") record.high_to_low = 2;
    else if (c == "END PERIOD" || c == "END") record.high_to_low = 4;
  }
}

void datastream2_client::parse_date(const std::string& text, db_date& date, int32_t frequency) {
  int32_t day = -1;
  int32_t ms = -1;
  if (!parseDateText(day, ms, text.c_str(), static_cast<int32_t>(text.size()), nullptr, false, false, nullptr, 0) ||
      day < 0)
    return;
  int32_t y = 0;
  int32_t m = 0;
  int32_t d = 0;
  yearMonthDayOfDay(day, y, m, d);
  date = db_date_period_start(frequency, y, m, d);
}

int32_t datastream2_client::read_field_values(const std::string& instrument, const std::string& field,
                                              std::vector<double>& values, int32_t n) {
  request(build_request_record(instrument));
  (void)report_status_text("Series data retrieved");
  const std::vector<XmlNode> all = document_.elementsByTag("Field");
  if (all.empty()) xmlError("empty field list returned from data request");
  values.clear();
  const double missing = std::bit_cast<double>(kStoredMissingBits);
  for (XmlNode f = all.front(); f.exists(); f = f.nextSibling()) {
    XmlNode child = f.firstChild();
    while (child.exists() && online::node_name(child) != "Name") child = child.nextSibling();
    if (!child.exists() || online::node_text(child) != field) continue;
    for (XmlNode s = child.nextSibling(); s.exists(); s = s.nextSibling()) {
      if (online::node_name(s) != "ArrayValue") continue;
      for (XmlNode v = s.firstChild(); v.exists() && static_cast<int32_t>(values.size()) < n; v = v.nextSibling()) {
        if (online::node_name(v) != "anyType") continue;
        const std::string text = online::node_text(v);
        const std::string cut = text.substr(0, 999);
        double value = 0;
        if (scan_number_with_format(value, cut.c_str(), static_cast<int32_t>(cut.size()), 'g', 0, 0) > 0) {
          values.push_back(value);
        } else if (text.starts_with("NaN")) {
          values.push_back(missing);
        } else {
          size_t end = 0;
          while (end < text.size() && std::isspace(static_cast<unsigned char>(text[end])) == 0) ++end;
          xmlError("found " + text.substr(0, end) + " where NaN or number expected");
        }
      }
    }
    break;
  }
  return static_cast<int32_t>(values.size());
}

void datastream2_client::read_series_values(const std::string& name, data_record& record) {
  const std::string escaped = online::xml_escape(name);
  std::string field = "P";
  if (const size_t open = escaped.find('('); open != std::string::npos) {
    const size_t close = escaped.find(')', open + 1);
    const std::string inside = escaped.substr(open + 1, close == std::string::npos ? std::string::npos : close - open - 1);
    if (!inside.empty()) field = inside;
  }
  const double missing = std::bit_cast<double>(kStoredMissingBits);
  std::vector<double> values;
  for (;;) {
    const std::string startText = online::db_date_text(record.start);
    const std::string probeText = online::db_date_text(db_date_add_periods(record.start, -3));
    const int32_t probed = read_field_values(escaped + "~" + probeText, field, values, 3);
    (void)report_status_string(counted_string("Fetching '" + name + "' data..."));
    const bool earlier =
        probed == 3 && std::any_of(values.begin(), values.end(), [](double v) {
          return std::bit_cast<uint64_t>(v) != kStoredMissingBits;
        });
    int32_t y = 0;
    int32_t m = 0;
    int32_t d = 0;
    db_date moved;
    // The probe goes back 20 years at a time, and stops where the calendar
    // ends; a moved start that is not earlier (two-digit years are read as
    // 19xx) would go round for ever.
    if (earlier && online::db_date_day(record.start, y, m, d))
      moved = online::period_years_from(record.frequency, y, m, d, -20);
    if (earlier && isRangeDate(moved, record.frequency) && db_date_compare(moved, record.start) < 0) {
      record.start = moved;
      record.observations = db_date_difference(record.start, record.end) + 1;
      continue;
    }
    const int32_t obs = std::max(record.observations, 0);
    const int32_t got = read_field_values(escaped + "~" + startText, field, values, obs);
    if (got != obs) throw db_exception(kErrorCountMismatch);
    record.rows = obs;
    record.columns = 1;
    record.value_kind = valuekind::kDoubles;
    record.values = obs == 0 ? shared_buffer(8, 0) : shared_buffer_create_from(8, obs, values.data());
    record.history.text = counted_string("Imported from Datastream: " + online::now_stamp_text());
    (void)missing;
    return;
  }
}

int32_t datastream2_client::run_custom_gui(const counted_string&, counted_string& field_list, void** browser) {
  return listing_.choose(field_list, browser);
}

void datastream2_client::begin_scan(const counted_string&, const counted_string&) { listing_.rewind(); }

bool datastream2_client::next_record(record_header& header) { return listing_.next(header); }

void datastream2_client::read_header(const counted_string& name, record_header& header, const counted_string*) {
  data_record record;
  data_record_init(record);
  read_series_attributes(std::string(name.view()), record);
  header = record;
}

void datastream2_client::read_object(const counted_string& name, data_record& record, const counted_string*) {
  read_series_attributes(std::string(name.view()), record);
  read_series_values(std::string(name.view()), record);
}

}  // namespace tamrix
