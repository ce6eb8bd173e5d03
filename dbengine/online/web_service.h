#pragma once
// What the engine's web-service drivers share around the HTTP client: the
// server text given at open made into an address, the request with its
// fixed options and the proxy of the user's settings, transport failures as
// the engine's errors, the answer loaded as an XML document, the service
// settings, and the XML texts as the engine's 8-bit text.

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/net/win_http_helper.h"
#include "dbengine/query/db_date.h"
#include "platform/xml/xml_document.h"
#include "runtime/common/counted_string.h"
#include "runtime/common/db_exception.h"

namespace tamrix::online {

inline constexpr int32_t kErrorXml = 1608;               // "XML error: %"
inline constexpr int32_t kErrorNoServer = 1610;          // "No server name provided"

// The product settings of the services; read anew at every open.
inline constexpr std::string_view kFredApiKeySetting = "FRED API Key";
inline constexpr std::string_view kDatastreamNamespaceSetting = "Datastream Namespace";
// A product setting's text; empty when it is not set.
[[nodiscard]] std::string product_setting(std::string_view name);

// The server text at open: trimmed; 1610 when empty. A text that starts
// with a scheme ("http:" or "https:", any case) stands as it is, one that
// starts with "//" gets "http:" in front, any other "http://".
[[nodiscard]] std::string normalise_server_address(const counted_string& server);

// The status callback of a driver's request: never cancelled, keeps the
// last status text.
class winhttp_callback final : public platform::net::WinHttpHelperCallback {
 public:
  bool cancelRequested() override { return false; }
  void onMessage(const char*) override {}
  void onError(const char* text) override { last_status = text == nullptr ? "" : text; }
  void onHeaders(uint32_t) override {}
  void onData(uint64_t) override {}
  void onComplete() override {}

  std::string last_status;
};
using fred_winhttp_callback = winhttp_callback;

// How a service names itself in its transport errors.
struct service_words {
  const char* service;          // "FRED", "Datastream"
  const char* connect_failure;  // failure kind 4
  const char* timed_out;        // failure kind 5
  bool numbered_unexpected;     // kinds 0, 8, 9, 10: "Unexpected response err (n)" or empty
};
extern const service_words kFredWords;
extern const service_words kDatastreamWords;

// The message of a failed request's kind (raised as 1605 with the service).
[[nodiscard]] std::string transport_failure_message(const service_words& words, int32_t kind,
                                                    const std::string& last_status,
                                                    const std::string& status_text);

// One request by the helper with the drivers' fixed options: the proxy of
// the settings, waiting, 60 seconds for answer bytes, no cache, the
// connection closed afterwards, text and gzip accepted. Raises 1605 with
// the service's word and the failure's message unless it succeeded; then
// loads the answer into the document (1608 "XML response is not well
// formed" when it is not XML). `body` null: GET.
void web_request(platform::net::WinHttpHelper& helper, const service_words& words, const char* agent,
                 const std::string& url, const std::string* body, platform::xml::XmlDocument& document);

// Texts of the document as the engine's 8-bit text.
[[nodiscard]] std::string from_xml_text(const std::string& utf8);
[[nodiscard]] std::string to_xml_text(std::string_view text);
// The value of the node's first child, as the engine's text; empty when
// the node or its first child is missing.
[[nodiscard]] std::string node_text(const platform::xml::XmlNode& node);
// An attribute's text; false (and empty) when absent.
[[nodiscard]] bool attribute_text(const platform::xml::XmlNode& node, std::string_view name, std::string& out);
// The node's name; "" when none.
[[nodiscard]] std::string node_name(const platform::xml::XmlNode& node);

// "&" to "&amp;", then "<" to "&lt;", then ">" to "&gt;"; quotes stay.
[[nodiscard]] std::string xml_escape(std::string_view text);
// A text as a URL query component (RFC 3986: unreserved characters stay,
// every other byte of its UTF-8 form as %XX).
[[nodiscard]] std::string percent_encode(std::string_view text);

// Dates written "YYYY-MM-DD" (the first day of the date's period), read
// with that picture (false for a text that is no such date).
[[nodiscard]] std::string iso_date_text(int32_t year, int32_t month, int32_t day);
[[nodiscard]] bool parse_iso_date(std::string_view text, int32_t& year, int32_t& month, int32_t& day);
// The current local date and time written "YYYY-MM-DD HH:MI".
[[nodiscard]] std::string now_stamp_text();
// Today's local date.
void today(int32_t& year, int32_t& month, int32_t& day);
// The first day of a header date's period as "YYYY-MM-DD"; empty for a
// date without a day.
[[nodiscard]] std::string db_date_text(const db_date& date);
// The first day of a header date's period; false for one without a day.
[[nodiscard]] bool db_date_day(const db_date& date, int32_t& year, int32_t& month, int32_t& day);
// The period of the frequency that holds the day `years` calendar years
// from the given one (the 29th of February becoming the 28th).
[[nodiscard]] db_date period_years_from(int32_t frequency, int32_t year, int32_t month, int32_t day,
                                        int32_t years);

}  // namespace tamrix::online
