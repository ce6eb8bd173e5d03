#include "dbengine/online/datastream2_client.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "dbengine/model/data_record.h"
#include "dbengine/query/db_date.h"
#include "dbengine/tests/index_test_support.h"
#include "platform/net/win_http_helper.h"
#include "platform/settings/registry.h"
#include "platform/testing/scripted_http_server.h"
#include "runtime/common/db_exception.h"
#include "runtime/common/error_messages.h"
#include "runtime/common/host_channel.h"

namespace tamrix {
namespace {

using testing::ScriptedHttpServer;

constexpr const char* kNamespace = "urn:test:ds/";

using testing::quiet;

// One RequestRecord answer: the status children, then what follows them.
std::string result(const std::string& status, const std::string& inner = "") {
  return ScriptedHttpServer::answer(
      200, "OK",
      "<?xml version=\"1.0\" encoding=\"utf-8\"?><soap:Envelope "
      "xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\"><soap:Body><RequestRecordResponse xmlns=\"" +
          std::string(kNamespace) + "\"><RequestRecordResult>" + status + inner +
          "</RequestRecordResult></RequestRecordResponse></soap:Body></soap:Envelope>");
}

const std::string kConnected = "<StatusType>Connected</StatusType><StatusCode>0</StatusCode>";

std::string field(const std::string& name, const std::string& value) {
  return "<Field><Name>" + name + "</Name><Value>" + value + "</Value></Field>";
}

std::string staticAnswer(const std::string& fields) {
  return result(kConnected, "<Fields>" + fields + "</Fields>");
}

std::string valuesAnswer(const std::string& code, const std::vector<std::string>& texts) {
  std::string values;
  for (const std::string& t : texts) values += "<anyType>" + t + "</anyType>";
  // A field of another code comes first: the reader must pass over it.
  return result(kConnected,
                "<Fields><Field><Name>OTHER</Name><ArrayValue><anyType>99</anyType></ArrayValue></Field>"
                "<Field><Name>" +
                    code + "</Name><Type>x</Type><ArrayValue>" + values + "</ArrayValue></Field></Fields>");
}

using testing::raised;

// The request body, after the head.
std::string bodyOf(const std::string& request) { return request.substr(request.find("\r\n\r\n") + 4); }

// The text of the Instrument element of a request.
std::string instrumentOf(const std::string& request) {
  const size_t at = request.find("<Instrument>") + 12;
  return request.substr(at, request.find("</Instrument>") - at);
}

class DatastreamSoap : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::net::WinHttpHelper::initializeModule();
    ASSERT_TRUE(platform::writeRegistryValue(platform::kProductKeyPath, "Datastream Namespace", kNamespace));
    previous_ = set_status_handler(quiet);
  }
  void TearDown() override {
    set_status_handler(previous_);
    ASSERT_TRUE(platform::writeRegistryValue(platform::kProductKeyPath, "Datastream Namespace", ""));
  }

 private:
  message_handler previous_ = nullptr;
};

TEST_F(DatastreamSoap, TheLogonEnvelopeAndActionTravelByteForByte) {
  ScriptedHttpServer server({result(kConnected)});
  datastream2_client client(counted_string(server.url("/ws.asmx")), counted_string(" a&b "),
                            counted_string("p<q>"), 0);
  const std::vector<std::string> requests = server.requests();
  ASSERT_EQ(requests.size(), 1u);
  const std::string fields =
      "EADJ,ESBDT,EDSCD,NCDSCD,EPCNRT,ECONV,ESCUR,EPCUR,ESMN,SDATE,DISC,ESDP,EDATE,EVTYP,ESFREQ,GEOGN,EINTYP,"
      "LDB,"
      "MNEM,ESNAM,NAME,EPCLS,ESCLS,ESRCE,BDATE,TIME,TITLE,TYPE,EUNCCY,EDSPUT,ESUNT,EUNAM,AOS,CX,C,CD,ID,RD,"
      "IA,MRT,"
      "DSCD,OXPD,FUTBDATE";
  const std::string envelope =
      "<soap:Envelope xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
      "xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\" "
      "xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\">"
      "<soap:Body><RequestRecord xmlns=\"urn:test:ds/\"><User><Username>a&amp;b</Username>"
      "<Password>p&lt;q&gt;</Password></User><Request><Source>Datastream</"
      "Source><Instrument>USGDP...D~REP~=" +
      fields +
      "</Instrument></Request> <RequestFlags>0</RequestFlags></RequestRecord></soap:Body></soap:Envelope>";
  EXPECT_EQ(requests[0].rfind("POST /ws.asmx HTTP/1.1\r\n", 0), 0u);
  EXPECT_NE(requests[0].find("\r\nSOAPAction: \"urn:test:ds/RequestRecord\"\r\n"), std::string::npos);
  EXPECT_NE(requests[0].find("\r\nContent-Type: text/xml; charset=utf-8\r\n"), std::string::npos);
  EXPECT_NE(requests[0].find("\r\nUser-Agent: Tamrix\r\n"), std::string::npos);
  // The helper sends a body with its terminating zero byte.
  EXPECT_EQ(bodyOf(requests[0]), envelope + std::string(1, '\0'));
  EXPECT_EQ(datastream2_client::static_field_list(), fields);
}

TEST_F(DatastreamSoap, TheStatusCheckJudgesTheStatusTypeAlone) {
  const struct Case {
    const char* what;
    std::string answer;
    int32_t code;
    std::string message;
  } cases[] = {
      {"connected whatever the code says",
       result(
           "<StatusCode>7</StatusCode><StatusMessage>odd</StatusMessage><StatusType>Connected</StatusType>"),
       0, ""},
      {"rejected",
       result("<StatusType>Stale</StatusType><StatusCode>2</StatusCode><StatusMessage>bad user"
              "</StatusMessage>"),
       1605, "Datastream library error: 'bad user (StatusType=Stale Code=2)'"},
      {"a later child replaces an earlier one",
       result("<StatusType>Connected</StatusType><StatusType>Fault</StatusType><StatusCode>1</StatusCode>"),
       1605, "Datastream library error: ' (StatusType=Fault Code=1)'"},
      {"no status type", result("<StatusMessage>m</StatusMessage>"), 1605,
       "Datastream library error: 'm (StatusType= Code=)'"},
      {"no result element", ScriptedHttpServer::answer(200, "OK", "<a/>"), 1608,
       "XML error: RequestRecordResult node note found"},
      {"no XML at all", ScriptedHttpServer::answer(200, "OK", "not <xml"), 1608,
       "XML error: XML response is not well formed"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScriptedHttpServer server({c.answer});
    const auto [code, message] = raised([&] {
      datastream2_client(counted_string(server.url("/ws")), counted_string("u"), counted_string("p"), 0);
    });
    EXPECT_EQ(code, c.code);
    EXPECT_EQ(message, c.message);
  }
  // Refused before any request.
  ScriptedHttpServer unused({result(kConnected)});
  EXPECT_EQ(raised([&] {
              datastream2_client(counted_string(unused.url("/ws")), counted_string("u"), counted_string(" "),
                                 0);
            }).first,
            304);
  EXPECT_TRUE(unused.requests().empty());
  EXPECT_EQ(raised([] {
              datastream2_client(counted_string(""), counted_string("u"), counted_string("p"), 0);
            }).first,
            1610);
  EXPECT_EQ(raised([] {
              datastream2_client(counted_string("h"), counted_string("u"), counted_string("p"), 1);
            }).first,
            1503);
}

// A quarterly series of 2001 whose probe finds numbers before its start: the
// start moves back 20 years, a second probe finds only NaN, and the values
// are read from 1981.
TEST_F(DatastreamSoap, TheLookBackMovesTheStartUntilTheProbeFindsNoNumber) {
  std::vector<std::string> texts;
  for (int i = 0; i < 84; ++i) texts.push_back(i == 2 ? "NaN" : std::to_string(i) + ".5");
  ScriptedHttpServer server(
      {result(kConnected),
       staticAnswer(field("TYPE", "EC") + field("ESFREQ", "Quarterly") + field("MNEM", "NA") +
                    field("DSCD", "ABC123") + field("BDATE", "2001-01-01") + field("TIME", "2001-12-31") +
                    field("NAME", "A &lt;name&gt;") + field("ESUNT", "US$") + field("EUNAM", "NA") +
                    field("ECONV", "sum")),
       valuesAnswer("PI", {"NaN", "1.25", "NaN"}), valuesAnswer("PI", {"NaN", "NaN", "NaN"}),
       valuesAnswer("PI", texts)});
  datastream2_client client(counted_string(server.url("/ws")), counted_string("u"), counted_string("p"), 0);
  data_record r;
  data_record_init(r);
  client.read_object(counted_string("A&B(PI)"), r, nullptr);

  const std::vector<std::string> requests = server.requests();
  ASSERT_EQ(requests.size(), 5u);
  EXPECT_EQ(instrumentOf(requests[1]), "A&amp;B(PI)~REP~=" + datastream2_client::static_field_list());
  EXPECT_EQ(instrumentOf(requests[2]), "A&amp;B(PI)~2000-04-01") << "three quarters before 2001Q1";
  EXPECT_EQ(instrumentOf(requests[3]), "A&amp;B(PI)~1980-04-01") << "three quarters before 1981Q1";
  EXPECT_EQ(instrumentOf(requests[4]), "A&amp;B(PI)~1981-01-01");

  EXPECT_EQ(std::string(r.name.view()), "ABC123") << "MNEM is NA, so DSCD names the series";
  EXPECT_EQ(r.frequency, 40);
  EXPECT_EQ(r.start, db_date_period_start(40, 1981, 1, 1));
  EXPECT_EQ(r.end, db_date_period_start(40, 2001, 10, 1));
  EXPECT_EQ(r.observations, 84);
  EXPECT_EQ(std::string(r.description.text.view()), "A <name>");
  EXPECT_EQ(std::string(r.units.text.view()), "US$") << "an NA unit name is not appended";
  EXPECT_EQ(r.high_to_low, 2);
  ASSERT_EQ(data_record_value_count(r), 84);
  std::vector<double> v(84);
  data_record_get_values(r, v.data(), 84);
  EXPECT_EQ(v[0], 0.5);
  EXPECT_EQ(std::bit_cast<uint64_t>(v[2]), kStoredMissingBits);
  EXPECT_EQ(v[83], 83.5);
  EXPECT_EQ(std::string(r.history.text.view()).rfind("Imported from Datastream: ", 0), 0u);
}

// Twenty years before 110 is a year the engine reads as 1990, later than
// the start: the probe stops there instead of going round.
TEST_F(DatastreamSoap, TheLookBackStopsWhereTheCalendarEnds) {
  ScriptedHttpServer server({result(kConnected),
                             staticAnswer(field("TYPE", "EC") + field("ESFREQ", "A") + field("MNEM", "OLD") +
                                          field("BDATE", "0110-01-01") + field("TIME", "0112-01-01")),
                             valuesAnswer("P", {"1", "2", "3"}), valuesAnswer("P", {"4", "5", "6"})});
  datastream2_client client(counted_string(server.url("/ws")), counted_string("u"), counted_string("p"), 0);
  data_record r;
  data_record_init(r);
  client.read_object(counted_string("OLD"), r, nullptr);
  const std::vector<std::string> requests = server.requests();
  ASSERT_EQ(requests.size(), 4u);
  EXPECT_EQ(instrumentOf(requests[2]), "OLD~0107-01-01");
  EXPECT_EQ(instrumentOf(requests[3]), "OLD~0110-01-01");
  EXPECT_EQ(r.start, db_date_period_start(20, 110, 1, 1));
  ASSERT_EQ(data_record_value_count(r), 3);
  std::vector<double> v(3);
  data_record_get_values(r, v.data(), 3);
  EXPECT_EQ(v, (std::vector<double>{4, 5, 6}));
}

TEST_F(DatastreamSoap, AttributeAndValueAnswersThatCannotBeRead) {
  const std::string daily = field("TYPE", "EQ") + field("ESFREQ", "Quarterly") + field("MNEM", "X") +
                            field("BDATE", "2020-01-06") + field("TIME", "2020-01-10");
  const struct Case {
    const char* what;
    std::vector<std::string> answers;
    int32_t code;
    std::string message;
  } cases[] = {
      {"no static data",
       {result(kConnected)},
       1605,
       "Datastream library error: ' no static data was returned'"},
      {"no usable code",
       {staticAnswer(field("MNEM", "NA") + field("DSCD", "NA") + field("SYMBOL", "NA"))},
       1605,
       "Datastream library error: 'S&P is an invalid series'"},
      {"a value that is no number",
       {staticAnswer(daily), valuesAnswer("P", {}), valuesAnswer("P", {"1", "n/a here", "3"})},
       1608,
       "XML error: found n/a where NaN or number expected"},
      {"too few values",
       {staticAnswer(daily), valuesAnswer("P", {"NaN"}), valuesAnswer("P", {"1", "2", "3", "4"})},
       1513,
       "number of observations does not match range"},
      {"no field elements",
       {staticAnswer(daily), result(kConnected, "<Fields/>")},
       1608,
       "XML error: empty field list returned from data request"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::string> answers{result(kConnected)};
    answers.insert(answers.end(), c.answers.begin(), c.answers.end());
    ScriptedHttpServer server(answers);
    datastream2_client client(counted_string(server.url("/ws")), counted_string("u"), counted_string("p"), 0);
    data_record r;
    data_record_init(r);
    const auto [code, message] = raised([&] { client.read_object(counted_string("S&P"), r, nullptr); });
    EXPECT_EQ(code, c.code);
    EXPECT_EQ(message, c.message);
  }
}

TEST_F(DatastreamSoap, OnlyEconomicSeriesTakeTheirFrequencyAndOpenRangesEndToday) {
  // Type EQ is daily whatever ESFREQ says; five weekdays Monday to Friday.
  ScriptedHttpServer server(
      {result(kConnected),
       staticAnswer(field("TYPE", "EQ") + field("ESFREQ", "Quarterly") + field("MNEM", "X") +
                    field("BDATE", "2020-01-06") + field("TIME", "2020-01-10")),
       staticAnswer(field("TYPE", "EC") + field("ESFREQ", "M") + field("MNEM", "Y") + field("TIME", "NA"))});
  datastream2_client client(counted_string(server.url("/ws")), counted_string("u"), counted_string("p"), 0);
  record_header h;
  client.read_header(counted_string("X"), h, nullptr);
  EXPECT_EQ(h.frequency, 70);
  EXPECT_EQ(h.observations, 5);
  client.read_header(counted_string("Y"), h, nullptr);
  EXPECT_EQ(h.frequency, 50);
  // Neither BDATE, ID nor FUTBDATE: five years of months up to this month.
  EXPECT_EQ(h.observations, 61);
}

}  // namespace
}  // namespace tamrix
