#include "dbengine/online/datastream_client.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "dbengine/online/com_frequency.h"
#include "platform/net/win_http_helper.h"
#include "platform/testing/scripted_http_server.h"
#include "runtime/common/db_exception.h"
#include "runtime/common/error_messages.h"
#include "runtime/common/host_channel.h"

namespace tamrix {
namespace {

using testing::ScriptedHttpServer;

int quiet(const char*) { return 0; }

std::string responses(const std::string& inner) {
  return ScriptedHttpServer::answer(
      200, "OK",
      "<?xml version=\"1.0\"?><ds:Responses xmlns:ds=\"urn:ds\" xmlns:tf=\"urn:tf\" "
      "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\">" +
          inner + "</ds:Responses>");
}

const std::string kLogon = responses(
    "<ds:Response xsi:type=\"ds:SessionResponse\"><ds:UserId>U1</ds:UserId><ds:MachineId>M&amp;1</ds:MachineId>"
    "<ds:SessionId>S1</ds:SessionId></ds:Response>");

std::string errorResponse(const std::string& inner) {
  return responses("<ds:Response xsi:type=\"ds:ErrorResponse\">" + inner + "</ds:Response>");
}

std::pair<int32_t, std::string> raised(const std::function<void()>& work) {
  try {
    work();
  } catch (const db_exception& e) {
    return {e.code, std::string(db_exception_message(e).view())};
  }
  return {0, ""};
}

class DatastreamXml : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::net::WinHttpHelper::initializeModule();
    previous_ = set_status_handler(quiet);
  }
  void TearDown() override { set_status_handler(previous_); }

 private:
  message_handler previous_ = nullptr;
};

TEST_F(DatastreamXml, TheLogonDocumentTravelsInItsHeaderByteForByte) {
  ScriptedHttpServer server({kLogon});
  const std::string base = server.url("/zappy");
  datastream_client client(counted_string(base), counted_string(" a&b "), counted_string("p<q"), 0);
  const std::vector<std::string> requests = server.requests();
  ASSERT_EQ(requests.size(), 1u);
  const std::string document =
      "<?xml version=\"1.0\"?><ds:Requests xmlns:ds=\"" + base +
      "/dsxml_1_0\" xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" xsi:schemaLocation=\"" + base +
      "/dsxml_1_0 " + base +
      "/dsxml_1_0.xsd\"><Request xsi:type=\"ds:SessionRequest\"><UserName>a&amp;b</UserName>"
      "<Password>p&lt;q</Password></Request></ds:Requests>";
  EXPECT_EQ(requests[0].rfind("POST /zappy/accesspoint.asp HTTP/1.1\r\n", 0), 0u);
  EXPECT_NE(requests[0].find("\r\nDSXMLAPIREQUEST: " + document + "\r\n"), std::string::npos);
  // Later documents carry the identifiers of the answer, escaped again.
  EXPECT_NE(client.session_details_text().find(
                "<ds:SessionDetails><ds:UserId>U1</ds:UserId><ds:MachineId>M&amp;1</ds:MachineId>"
                "<ds:SessionId>S1</ds:SessionId></ds:SessionDetails>"),
            std::string::npos);
  // No picker component exists here.
  counted_string fields;
  EXPECT_EQ(raised([&] { (void)client.run_custom_gui(counted_string(), fields, nullptr); }).second,
            "unable to load Datastream Series Picker library");
}

TEST_F(DatastreamXml, ServiceErrorsAndRefusedLogons) {
  const struct Case {
    const char* what;
    std::string answer;
    int32_t code;
    std::string message;
  } cases[] = {
      {"two descriptions",
       errorResponse("<tf:Number>7</tf:Number><tf:Description>first; part</tf:Description>"
                     "<tf:Description>second</tf:Description>"),
       1605, "Datastream library error: 'first; part; second'"},
      {"logon rejected in capitals", errorResponse("<tf:Number>1</tf:Number><tf:Description>USER LOGON REJECTED"
                                                   "</tf:Description>"),
       304, "login invalid"},
      {"no response node", responses(""), 1608, "XML error: response node note found"},
      {"no type", responses("<ds:Response/>"), 1608, "XML error: type attribute not found in response node"},
      {"no identifiers", responses("<ds:Response xsi:type=\"ds:SessionResponse\"/>"), 1608,
       "XML error: missing UserId, MachineId or SessionId node in SessionResponse node"},
      {"server error", ScriptedHttpServer::answer(500, "Internal Server Error", ""), 1715,
       "web server error: Internal Server Error"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScriptedHttpServer server({c.answer});
    const auto [code, message] = raised([&] {
      datastream_client(counted_string(server.url("/zappy")), counted_string("u"), counted_string("p"), 0);
    });
    EXPECT_EQ(code, c.code);
    EXPECT_EQ(message, c.message);
  }
  EXPECT_EQ(raised([] { datastream_client(counted_string("host"), counted_string(""), counted_string("p"), 0); }).first,
            304);
  EXPECT_EQ(raised([] { datastream_client(counted_string(" "), counted_string("u"), counted_string("p"), 0); }).first,
            1610);
}

TEST_F(DatastreamXml, SixThousandObservationsAreAskedForInThreeBlocks) {
  ScriptedHttpServer server({kLogon});
  datastream_client client(counted_string(server.url("/zappy")), counted_string("u"), counted_string("p"), 0);
  data_record r;
  data_record_init(r);
  r.frequency = dbfreq::kMonthly;
  r.start = db_date_period_start(dbfreq::kMonthly, 1900, 1, 1);
  r.observations = 6000;
  int32_t blocks = 0;
  const std::string d = client.series_request("A&B", r, 3, blocks);
  EXPECT_EQ(blocks, 3);
  // Offsets -3..2496, 2497..4996 and 4997..5999 of months from January 1900.
  const char* ranges[][2] = {{"1899-10-01", "2108-01-01"}, {"2108-02-01", "2316-05-01"}, {"2316-06-01", "2399-12-01"}};
  size_t at = 0;
  for (int k = 0; k < 3; ++k) {
    SCOPED_TRACE(k);
    const std::string start = "<ds:Request xsi:type=\"ds:TimeSeriesRequest\" id=\"number-" + std::to_string(k + 1) +
                              "\"><ds:Table ds:currencyInResult=\"false\" ds:listsInResult=\"true\" "
                              "ds:typesInResult=\"false\" ds:tableHeading=\"Date\"><ds:Expressions><ds:Expression>"
                              "A&amp;B</ds:Expression></ds:Expressions><ds:Dates><ds:StartDate xsi:type=\"ds:absolute\">" +
                              ranges[k][0] + "</ds:StartDate><ds:EndDate xsi:type=\"ds:absolute\">" + ranges[k][1] +
                              "</ds:EndDate><ds:Frequency>Monthly</ds:Frequency></ds:Dates></ds:Table></ds:Request>";
    const size_t found = d.find(start, at);
    ASSERT_NE(found, std::string::npos);
    at = found + start.size();
  }
  EXPECT_EQ(d.substr(at), "</ds:Requests>");
  EXPECT_EQ(datastream_client::table_request_start("Other", true, false, 4),
            "<ds:Request xsi:type=\"ds:Other\" id=\"number-4\"><ds:Table ds:currencyInResult=\"false\" "
            "ds:listsInResult=\"false\" ds:typesInResult=\"false\" >");
}

TEST(ComFrequencies, EcowinCodesCalendarUnitsAndDates) {
  const struct Case {
    int32_t code;
    int32_t mask;
    int32_t unit;
    int32_t units;
  } cases[] = {{0, 255, 17, 1}, {3, 255, 4, 4},  {4, 255, 3, 1},  {7, 0, 10, 1}, {7, 1, 11, 1}, {7, 2, 11, 1},
               {7, 255, 11, 1}, {8, 255, 12, 6}, {13, 255, 13, 30}, {19, 255, 13, 1}, {20, 255, 0, 1}, {-1, 255, 0, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    int32_t unit = -1;
    int32_t units = -1;
    online::frequency_from_ecowin_code(c.code, c.mask, unit, units);
    EXPECT_EQ(unit, c.unit);
    EXPECT_EQ(units, c.units);
  }
  int32_t freq = 0;
  EXPECT_FALSE(online::freq_from_calendar_unit(0, freq));
  EXPECT_EQ(freq, 10);
  EXPECT_TRUE(online::freq_from_calendar_unit(11, freq));
  EXPECT_EQ(freq, 80);
  EXPECT_EQ(online::db_date_from_calendar_date(FrequencyCalendar(17), DatePair{-1, 57}),
            db_date_from_year_period(10, 57, 0, 0));
  // A monthly calendar: the month that holds the day (2001-03-15).
  EXPECT_EQ(online::db_date_from_calendar_date(FrequencyCalendar(4), DatePair{kDay20010101 + 73, 0}),
            db_date_period_start(50, 2001, 3, 1));
  // Hours have no header frequency: the position in the calendar, undated.
  // Hours have no header frequency: five hours after the anchor is the
  // undated position 5.
  EXPECT_EQ(online::db_date_from_calendar_date(FrequencyCalendar(12), DatePair{kDay20010101, 5 * 3600 * 1000}),
            db_date_from_year_period(10, 5, 0, 0));
}

}  // namespace
}  // namespace tamrix
