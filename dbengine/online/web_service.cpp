/*
 * Carries the HTTP and XML work that the web drivers share: web_request sends one request through
 * the configured proxy, turns a transport failure into an engine error worded for the service, and
 * parses the answer into a document. The helpers around it prepare addresses and query text on the
 * way out and read node texts, attributes and dates on the way back. Text is UTF-8 on the XML side
 * and in the program's code page on the engine's side, so it passes through to_xml_text or
 * from_xml_text at that border. The functions keep no state between calls.
 */
#include "dbengine/online/web_service.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <optional>
#include <vector>

#include "platform/settings/registry.h"
#include "platform/text/code_page.h"
#include "runtime/common/db_exception.h"
#include "runtime/common/file_checks.h"
#include "runtime/dates/civil_calendar.h"
#include "runtime/dates/date_numbers.h"
#include "runtime/dates/date_text.h"
#include "runtime/text/text_helpers.h"

namespace tamrix::online {
namespace {

constexpr int32_t kReceiveSeconds = 60;

}  // namespace

// The last value decides what an unlisted failure kind gives in transport_failure_message: a
// numbered text for FRED, an empty one for Datastream.
const service_words kFredWords{"FRED", "Could not connect to FRED server", "FRED Server timed out", true};
const service_words kDatastreamWords{"Datastream", "Could not connect to Datastream server",
                                     "Datastream Server timed out", false};

// A missing setting reads as empty text, so callers cannot tell it from one that is stored empty.
std::string product_setting(std::string_view name) {
  return platform::readRegistryValue(platform::kProductKeyPath, name).value_or(std::string());
}

// The result has no surrounding blanks and starts with a scheme: "//host" gains only "http:",
// while "host" gains the slashes too. Text of blanks alone raises the no-server error.
std::string normalise_server_address(const counted_string& server) {
  const std::string_view text = trimmedView(server.view(), BlankSet::kSpaceTab);
  if (text.empty()) throw db_exception(kErrorNoServer);
  // An https address stands as it is, so that keys and passwords can travel
  // over TLS.
  if (asciiStartsWithNoCase(text, "http:") || asciiStartsWithNoCase(text, "https:")) return std::string(text);
  if (text.starts_with("//")) return "http:" + std::string(text);
  return "http://" + std::string(text);
}

// last_status is used only for the other-error kind and status_text only for the other-status
// kind; the remaining kinds ignore both.
std::string transport_failure_message(const service_words& words, int32_t kind, const std::string& last_status,
                                      const std::string& status_text) {
  namespace f = platform::net::httpfailure;
  switch (kind) {
    case f::kInvalidUrl: return "Invalid url";
    case f::kNameNotResolved: return "Host could not be resolved";
    case f::kConnectionError: return "Connection error";
    case f::kCannotConnect: return words.connect_failure;
    case f::kTimedOut: return words.timed_out;
    case f::kOtherError:
      return "Unknown " + std::string(words.service) + " connection error: (" + last_status + ")";
    case f::kStatus400: return "Problem with fetch request, invalid series name or search string";
    case f::kOtherStatus: return "Unexpected response (" + status_text + ")";
    default:
      return words.numbered_unexpected ? "Unexpected response err (" + std::to_string(kind) + ")" : std::string();
  }
}

// A null body sends a GET; a body that is present, even an empty one, sends a POST. The url and
// body go out as zero-terminated text, so neither may contain a zero byte. The document is loaded
// only after the transfer has succeeded.
void web_request(platform::net::WinHttpHelper& helper, const service_words& words, const char* agent,
                 const std::string& url, const std::string* body, platform::xml::XmlDocument& document) {
  counted_string proxy;
  counted_string proxyUser;
  counted_string proxyPassword;
  read_proxy_settings(proxy, proxyUser, proxyPassword);
  // Copied into strings because the helper takes zero-terminated text, which a view does not
  // promise.
  const std::string server(proxy.view());
  const std::string user(proxyUser.view());
  const std::string password(proxyPassword.view());
  // Has to outlive the request, since its last status is read afterwards to word a failure.
  winhttp_callback callback;
  bool done = false;
  if (body == nullptr) {
    done = helper.get(agent, url.c_str(), false, server.c_str(), user.c_str(), password.c_str(), &callback, false,
                      kReceiveSeconds, false, false, false, true);
  } else {
    done = helper.post(agent, url.c_str(), body->c_str(), false, server.c_str(), user.c_str(), password.c_str(),
                       &callback, false, kReceiveSeconds, false, false, false, true);
  }
  if (!done) {
    const std::string message =
        transport_failure_message(words, helper.errorKind(), from_xml_text(callback.last_status),
                                  from_xml_text(helper.statusText()));
    throw db_exception::with_whole_texts(kErrorLibrary, {words.service, message});
  }
  // The bytes go to the parser unconverted; from_xml_text is applied later to each name or value
  // read. Converting here as well would convert the text twice.
  std::string answer(helper.responseSize(), '\0');
  helper.copyResponse(answer.data(), answer.size());
  if (!document.load(answer)) throw db_exception::with_whole_text(kErrorXml, "XML response is not well formed");
}

std::string from_xml_text(const std::string& utf8) { return platform::programTextOfUtf8(utf8); }
std::string to_xml_text(std::string_view text) { return platform::utf8OfProgramText(text); }

// Takes the first child's value only, so text that follows a nested element is not included. A
// node that does not exist gives empty text.
std::string node_text(const platform::xml::XmlNode& node) {
  return node.exists() ? from_xml_text(node.firstChildValue()) : std::string();
}

// The return value tells an absent attribute from an empty one, as out is empty in both cases.
bool attribute_text(const platform::xml::XmlNode& node, std::string_view name, std::string& out) {
  const std::optional<std::string> value = node.attribute(name);
  out = value ? from_xml_text(*value) : std::string();
  return value.has_value();
}

std::string node_name(const platform::xml::XmlNode& node) { return from_xml_text(node.name()); }

// Quotes pass unchanged, so the result suits element content but not attribute values. Text that
// is already escaped has its ampersands escaped again, so it must be applied exactly once.
std::string xml_escape(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (const char c : text) {
    if (c == '&') out += "&amp;";
    else if (c == '<') out += "&lt;";
    else if (c == '>') out += "&gt;";
    else out += c;
  }
  return out;
}

// Encodes a single part of an address, not a whole one, because slashes, question marks and
// ampersands are escaped too. It works on the UTF-8 bytes: a blank becomes %20, and an e with
// acute accent becomes %C3%A9.
std::string percent_encode(std::string_view text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (const char ch : to_xml_text(text)) {
    // Without the cast, bytes above 127 could be negative, which isalnum does not accept and which
    // would index outside kHex.
    const auto c = static_cast<unsigned char>(ch);
    if (std::isalnum(c) != 0 || c == '-' || c == '.' || c == '_' || c == '~') {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
  return out;
}

// Pads with zeros, so 2024, 3, 5 gives 2024-03-05. The numbers are not checked to form a real
// date.
std::string iso_date_text(int32_t year, int32_t month, int32_t day) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d", year, month, day);
  return buffer;
}

bool parse_iso_date(std::string_view text, int32_t& year, int32_t& month, int32_t& day) {
  // Starts at -1 so that a parse which succeeds without setting a day is still refused below. On
  // refusal year, month and day keep the caller's values.
  int32_t dayNumber = -1;
  int32_t ms = -1;
  const std::string copy(text);
  if (!parseDateByPicture(dayNumber, ms, "YYYY-MM-DD", copy.c_str(), static_cast<int32_t>(copy.size())) ||
      dayNumber < 0)
    return false;
  yearMonthDayOfDay(dayNumber, year, month, day);
  return true;
}

std::string now_stamp_text() {
  char buffer[32] = {};
  if (!formatDateByPicture(currentLocalDateTime(), "YYYY-MM-DD HH:MI", buffer, sizeof buffer)) return {};
  return buffer;
}

// The clock is read once, so the three parts belong to the same local day even around midnight.
void today(int32_t& year, int32_t& month, int32_t& day) {
  yearMonthDayOfDay(currentLocalDateTime().day, year, month, day);
}

std::string db_date_text(const db_date& date) {
  int32_t year = 0;
  int32_t month = 0;
  int32_t day = 0;
  return db_date_day(date, year, month, day) ? iso_date_text(year, month, day) : std::string();
}

// Returns false for a date without a day and leaves the outputs untouched; db_date_text turns that
// into empty text.
bool db_date_day(const db_date& date, int32_t& year, int32_t& month, int32_t& day) {
  const DatePair pair = db_datetime_to_date_pair(date);
  if (!pair.hasDay()) return false;
  yearMonthDayOfDay(pair.day, year, month, day);
  return true;
}

db_date period_years_from(int32_t frequency, int32_t year, int32_t month, int32_t day, int32_t years) {
  const int32_t y = year + years;
  // Checked before the month length is looked up: 9995 plus 5 years gives 10000 and so the empty
  // date. Negative years count backwards and meet the lower bound.
  if (y < 1 || y > 9999) return db_date{};
  // The day is cut to the length of the target month: 29 February 2024 plus 1 year goes on as 28
  // February 2025, and the start of the period is then taken from that day.
  return db_date_period_start(frequency, y, month, std::min(day, daysInMonth(y, month)));
}

}  // namespace tamrix::online
