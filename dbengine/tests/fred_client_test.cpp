/*
 * Runs the FRED client against a local scripted HTTP server that hands out prepared XML answers in
 * order, then checks both the requests it received and the headers, values and errors the client
 * made of them. The number and order of answers in a script must therefore match the requests a
 * client makes. Progress texts reach a global list through the status handler that the fixture
 * installs and later takes out again. The tests for server addresses and frequency texts make no
 * requests at all.
 */
#include "dbengine/online/fred_client.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <string>
#include <vector>

#include "dbengine/online/web_service.h"
#include "dbengine/tests/index_test_support.h"
#include "platform/settings/registry.h"
#include "platform/testing/scripted_http_server.h"
#include "runtime/common/db_exception.h"
#include "runtime/common/error_messages.h"
#include "runtime/common/host_channel.h"

namespace tamrix {
namespace {

using testing::ScriptedHttpServer;

// Global because the handler is a plain function pointer with no argument for a context. SetUp
// empties it, so each test sees its own texts.
std::vector<std::string> statusTexts;
int recordStatus(const char* text) {
  // A null text is kept as an empty one, since building a std::string from a null pointer is
  // undefined.
  statusTexts.emplace_back(text == nullptr ? "" : text);
  return 0;
}

std::string xmlAnswer(const std::string& body) {
  return ScriptedHttpServer::answer(200, "OK", "<?xml version=\"1.0\" encoding=\"utf-8\"?>" + body,
                                    "Content-Type: text/xml; charset=UTF-8\r\n");
}

// The arguments go into the attributes as they are, so they must not contain quotes, ampersands or
// angle brackets. The notes attribute is left out entirely when the text is empty, which gives
// series with and without notes.
std::string seriesElement(const std::string& id, const std::string& frequency, const std::string& start,
                          const std::string& end, const std::string& notes = "") {
  return "<series id=\"" + id + "\" title=\"Title of " + id + "\" observation_start=\"" + start +
         "\" observation_end=\"" + end + "\" frequency=\"" + frequency +
         "\" units=\"Percent\" seasonal_adjustment=\"Seasonally Adjusted\" last_updated=\"2013-05-01 08:56:32-05\"" +
         (notes.empty() ? std::string() : " notes=\"" + notes + "\"") + "/>";
}

// count is the size of the whole listing, n the number of series on this page. Names are numbered
// from the offset, so the page at 1000 starts with S1000 and no name repeats across pages.
std::string searchPage(int count, int offset, int n) {
  std::string body = "<seriess count=\"" + std::to_string(count) + "\" offset=\"" + std::to_string(offset) +
                     "\" limit=\"1000\">";
  for (int i = 0; i < n; ++i) body += seriesElement("S" + std::to_string(offset + i), "Monthly", "2001-01-01", "2001-12-01");
  return xmlAnswer(body + "</seriess>");
}

using testing::messageOf;

using testing::raised;

class FredDriver : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::net::WinHttpHelper::initializeModule();
    // The key is read from the settings and sent with the requests. The expected request texts
    // below contain this same value, so the two have to change together.
    ASSERT_TRUE(platform::writeRegistryValue(platform::kProductKeyPath, "FRED API Key",
                                             "0123456789abcdef0123456789abcdef"));
    statusTexts.clear();
    // Installing a handler returns the one it replaces, which TearDown needs in order to put it
    // back.
    previous_ = set_status_handler(recordStatus);
  }
  void TearDown() override { set_status_handler(previous_); }

  // The address ends in "/fred", so the paths of the requests start with "/fred/". The 0 opens
  // existing data; a client made with 1 throws, as the address test shows.
  static fred_client open(const ScriptedHttpServer& server) {
    return fred_client(counted_string(server.url("/fred")), 0);
  }

 private:
  // Stays null if SetUp stops early, because TearDown runs even then.
  message_handler previous_ = nullptr;
};

TEST_F(FredDriver, AListingComesInPagesOfAThousandAndTheWholeListingOnce) {
  // 2500 series at 1000 a page take three answers, the last with the remaining 500.
  ScriptedHttpServer server({searchPage(2500, 0, 1000), searchPage(2500, 1000, 1000), searchPage(2500, 2000, 500)});
  fred_client client = open(server);
  client.begin_scan(counted_string("*"), counted_string());
  int listed = 0;
  record_header h;
  std::string first;
  while (client.next_record(h)) {
    // The counter is 0 just for the first record. Its name is copied because h is filled again on
    // the next turn.
    if (listed++ == 0) first = std::string(h.name.view());
  }
  EXPECT_EQ(listed, 2500);
  EXPECT_EQ(first, "S0");
  const std::vector<std::string> requests = server.requests();
  // Exactly three requests: the client stops once the announced count is reached and does not ask
  // for a further, empty page.
  ASSERT_EQ(requests.size(), 3u);
  const char* offsets[] = {"&offset=0&", "&offset=1000&", "&offset=2000&"};
  for (size_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    // %2A is the encoded asterisk. The blank after the key is the one that ends the address in the
    // request line, so nothing may follow the key.
    EXPECT_NE(requests[i].find("GET /fred/series/search?search_text=%2A" + std::string(offsets[i]) +
                               "search_type=series_id&limit=1000&api_key=0123456789abcdef0123456789abcdef "),
              std::string::npos);
    EXPECT_NE(requests[i].find("User-Agent: TXFRED"), std::string::npos);
  }
  // The percentages count pages, not series: one page of three is 33 and two are 66, whereas 1000
  // of 2500 series would be 40.
  EXPECT_EQ(statusTexts, (std::vector<std::string>{"Fetching FRED series information",
                                                   "Fetching FRED series set ... 33% complete ",
                                                   "Fetching FRED series set ... 66% complete "}));
  // The whole listing again, from memory.
  client.begin_scan(counted_string("*"), counted_string());
  int again = 0;
  while (client.next_record(h)) ++again;
  EXPECT_EQ(again, 2500);
  // The count of requests has not moved, so the second listing asked nothing of the server.
  EXPECT_EQ(server.requests().size(), 3u);
}

TEST_F(FredDriver, ListedHeadersAndRefusedListings) {
  ScriptedHttpServer server({xmlAnswer("<seriess count=\"0\" limit=\"1000\"></seriess>"),
                             xmlAnswer("<seriess count=\"3\"></seriess>"),
                             xmlAnswer("<seriess count=\"1\" limit=\"1000\">" +
                                       seriesElement("GDP W", "Weekly, Ending Friday", "2001-01-05", "2001-03-30") +
                                       "</seriess>")});
  fred_client client = open(server);
  record_header h;
  client.begin_scan(counted_string("none"), counted_string());
  // A count of 0 is a valid, empty listing and not an error.
  EXPECT_FALSE(client.next_record(h));
  // The answer lacks the limit attribute, and begin_scan itself throws. The first page is thus
  // fetched there and not at the first next_record.
  EXPECT_EQ(raised([&] { client.begin_scan(counted_string("x"), counted_string()); }).second,
            "FRED library error: 'Returned object list invalid'");
  client.begin_scan(counted_string("GDP W"), counted_string());
  ASSERT_TRUE(client.next_record(h));
  EXPECT_EQ(h.name.view(), "GDP W");
  EXPECT_EQ(h.frequency, dbfreq::kWeekly);
  // A week named by its Friday starts the Saturday before.
  EXPECT_EQ(h.start, db_date_period_start(dbfreq::kWeekly, 2000, 12, 30));
  EXPECT_EQ(h.remarks.text.view(), "Seasonally Adjusted");
  EXPECT_EQ(h.description.text.view(), "Title of GDP W");
  EXPECT_FALSE(client.next_record(h));
  // Search texts travel percent-encoded.
  EXPECT_NE(server.requests()[2].find("search_text=GDP%20W&"), std::string::npos);
}

TEST_F(FredDriver, ObservationsFillGapsAndDotsWithTheMissingValue) {
  // Reading an object takes two requests: the first answer describes the series, the second holds
  // its observations.
  ScriptedHttpServer server(
      {xmlAnswer("<seriess>" + seriesElement("UNRATE", "Monthly", "2001-01-01", "2001-06-01") + "</seriess>"),
       xmlAnswer("<observations realtime_start=\"2013-01-01\" observation_start=\"2001-01-01\" "
                 "order_by=\"observation_date\" sort_order=\"asc\" count=\"4\">"
                 "<observation date=\"2001-01-01\" value=\"1.5\"/><observation date=\"2001-02-01\" value=\".\"/>"
                 "<observation date=\"2001-03-01\" value=\"3\"/><observation date=\"2001-06-01\" value=\"-6e2\"/>"
                 "</observations>")});
  fred_client client = open(server);
  data_record r;
  data_record_init(r);
  client.read_object(counted_string("UNRATE"), r, nullptr);
  EXPECT_EQ(r.frequency, dbfreq::kMonthly);
  // The length follows from the series' dates, January to June, although just four observations
  // arrive.
  EXPECT_EQ(r.observations, 6);
  ASSERT_EQ(data_record_value_count(r), 6);
  std::vector<double> v(6);
  data_record_get_values(r, v.data(), 6);
  // Compared bit for bit below, so that a number merely close to the missing value does not pass.
  const uint64_t na = kStoredMissingBits;
  EXPECT_EQ(v[0], 1.5);
  EXPECT_EQ(std::bit_cast<uint64_t>(v[1]), na);
  EXPECT_EQ(v[2], 3.0);
  // April and May have no element in the answer, and the gap is filled so that June stays at index
  // 5. February, at index 1, has an element whose value is a dot.
  EXPECT_EQ(std::bit_cast<uint64_t>(v[3]), na);
  EXPECT_EQ(std::bit_cast<uint64_t>(v[4]), na);
  EXPECT_EQ(v[5], -600.0);
  // Reading the whole object adds a full stop and a blank here, while a listed header keeps the
  // bare text.
  EXPECT_EQ(r.remarks.text.view(), "Seasonally Adjusted. ");
  EXPECT_EQ(r.history.text.view().substr(0, 20), "Imported from FRED: ");
  // The range asked for is the one from the first answer, so the second request depends on the
  // first.
  EXPECT_NE(server.requests()[1].find("series/observations?series_id=UNRATE&observation_start=2001-01-01&"
                                      "observation_end=2001-06-01&api_key="),
            std::string::npos);
}

TEST_F(FredDriver, RefusedReadsSayWhy) {
  const std::string series = xmlAnswer("<seriess>" + seriesElement("X", "Monthly", "2001-01-01", "2001-02-01") + "</seriess>");
  const std::string copyrighted = xmlAnswer(
      "<seriess>" + seriesElement("C", "Monthly", "2001-01-01", "2001-02-01", "Copyright 2013, a vendor") + "</seriess>");
  const std::string descending =
      xmlAnswer("<observations order_by=\"observation_date\" sort_order=\"desc\" count=\"2\"/>");
  const struct Case {
    const char* what;
    std::vector<std::string> answers;
    int32_t code;
    std::string message;
  } cases[] = {
      {"descending order", {series, descending}, 1605, "FRED library error: 'returned data is in incorrect order'"},
      {"copyright", {copyrighted}, 1605,
       "FRED library error: ''C' is one of 6 copyrighted series. Fetching copyrighted series is not permitted'"},
      {"not found", {ScriptedHttpServer::answer(404, "Not Found", "")}, 1605,
       "FRED library error: 'Unexpected response err (8)'"},
      {"server error", {ScriptedHttpServer::answer(500, "Internal Server Error", "")}, 1605,
       "FRED library error: 'Unexpected response (Internal Server Error)'"},
      {"bad request", {ScriptedHttpServer::answer(400, "Bad Request", "")}, 1605,
       "FRED library error: 'Problem with fetch request, invalid series name or search string'"},
      {"an HTML page", {ScriptedHttpServer::answer(200, "OK", "<html><body><p>Down<br></body></html>")}, 1608,
       "XML error: XML response is not well formed"},
      {"no id", {xmlAnswer("<seriess><series frequency=\"Monthly\"/></seriess>")}, 1608,
       "XML error: series name not found in response node"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new server for each case, so answers left over from one cannot reach the next.
    ScriptedHttpServer server(c.answers);
    fred_client client = open(server);
    data_record r;
    data_record_init(r);
    // The length of the script picks the name: the case with two answers describes series X, the
    // others ask for C.
    const auto [code, message] = raised([&] { client.read_object(counted_string(c.answers.size() == 2 ? "X" : "C"), r, nullptr); });
    EXPECT_EQ(code, c.code);
    EXPECT_EQ(message, c.message);
  }
  // The copyrighted series' header reads.
  ScriptedHttpServer server({copyrighted});
  fred_client client = open(server);
  record_header h;
  // The notes that stop a full read do not stop the header: January and February 2001 give two
  // observations.
  client.read_header(counted_string("C"), h, nullptr);
  EXPECT_EQ(h.observations, 2);
}

TEST_F(FredDriver, ServerTextsBecomeAddresses) {
  const struct Case {
    const char* server;
    const char* url;
  } cases[] = {
      {" api.example/fred ", "http://api.example/fred/"},
      {"//api.example", "http://api.example/"},
      {"HTTP://Api.Example/fred/", "HTTP://Api.Example/fred/"},
      // Kept as it is, so that the key travels over TLS.
      {"https://api.example/fred", "https://api.example/fred/"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.server);
    EXPECT_EQ(fred_client(counted_string(c.server), 0).base_url(), c.url);
  }
  // Blanks alone leave no host once they are trimmed, which is an error of its own.
  EXPECT_EQ(raised([] { fred_client(counted_string("   "), 0); }).first, 1610);
  EXPECT_EQ(raised([] { fred_client(counted_string("host"), 1); }).second, "cannot create FRED format databases");
}

TEST(FredFrequencies, TextsMapToCodesAlignmentAndConversion) {
  const struct Case {
    const char* text;
    int32_t code;
    bool align;
    int32_t convert;
  } cases[] = {
      {"Annual", 20, false, -1},
      {"Semiannual", 20, false, -1},
      {"Quarterly, End of Month", 40, true, 4},
      {"Quarterly, End of Period", 40, false, 4},
      {"Monthly, Beg. of Period", 50, false, 3},
      {"Biweekly, Ending Wednesday", 60, true, -1},
      {"Bi-Weekly, Ending Monday", 55, true, -1},
      {"Weekly, Ending Friday", 60, true, -1},
      {"Daily", 70, false, -1},
      {"Daily, Seven Day", 80, false, -1},
      {"Not Applicable", 10, false, -1},
      {"Fortnightly", 0, false, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const fred_frequency f = fred_frequency_from_text(c.text);
    EXPECT_EQ(f.code, c.code);
    EXPECT_EQ(f.align, c.align);
    EXPECT_EQ(f.convert_hilo, c.convert);
  }
}

}  // namespace
}  // namespace tamrix
