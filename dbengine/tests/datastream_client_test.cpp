/*
 * Runs datastream_client against a scripted HTTP server and compares the requests it sends, the
 * records it fills and the errors it raises with fixed expectations. The helpers at the top build
 * answers as XML text, and a test hands them to the server in the order the client will ask for
 * them: logon, static table, time-series blocks. Constructing a client already sends the logon, so
 * the server and its answers must exist first. The series tests rest on a look-back of three
 * periods before the wanted range, which makes the value lists three tokens longer. The last test
 * needs no server and checks frequency and date conversions.
 */
#include "dbengine/online/datastream_client.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "dbengine/model/data_record.h"
#include "dbengine/online/com_frequency.h"
#include "dbengine/online/web_service.h"
#include "dbengine/tests/index_test_support.h"
#include "platform/net/win_http_helper.h"
#include "platform/testing/scripted_http_server.h"
#include "runtime/common/db_exception.h"
#include "runtime/common/error_messages.h"
#include "runtime/common/host_channel.h"

namespace tamrix {
namespace {

using testing::ScriptedHttpServer;

using testing::quiet;

// Declares the prefixes ds, tf and xsi once on the envelope, so the fragments built by the other
// helpers can use them freely. The inner text goes in as it is: a caller that wants an ampersand
// in a value has to write it escaped.
std::string responses(const std::string& inner) {
  return ScriptedHttpServer::answer(
      200, "OK",
      "<?xml version=\"1.0\"?><ds:Responses xmlns:ds=\"urn:ds\" xmlns:tf=\"urn:tf\" "
      "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\">" +
          inner + "</ds:Responses>");
}

// The machine identifier holds an escaped ampersand, so a client that kept the raw text and
// escaped it again would show up in the first test with a doubly escaped value.
const std::string kLogon = responses(
    "<ds:Response xsi:type=\"ds:SessionResponse\"><ds:UserId>U1</ds:UserId><ds:MachineId>M&amp;1</ds:MachineId>"
    "<ds:SessionId>S1</ds:SessionId></ds:Response>");

// Here the number and description sit directly in the response node, while timeSeries() nests them
// in an ApplicationError node; between them the tests cover both places.
std::string errorResponse(const std::string& inner) {
  return responses("<ds:Response xsi:type=\"ds:ErrorResponse\">" + inner + "</ds:Response>");
}

// A static-data answer: the heading row and the data row, cell by cell.
std::string staticTable(const std::vector<std::pair<std::string, std::string>>& cells, int rows = 1) {
  // The first column is there whatever the caller passes. Its value ID0 comes back in the message
  // "object 'ID0' does not exist" when the answer has no usable name.
  std::string heading = "<ds:Cell>Instrument</ds:Cell>";
  std::string row = "<ds:Cell>ID0</ds:Cell>";
  // Heading and row grow in the same pass, so the cell at a given position in one belongs to the
  // same position in the other. Leaving a key out means a missing column, which is a different
  // case from a column whose value is NA.
  for (const auto& [key, value] : cells) {
    heading += "<ds:Cell>" + key + "</ds:Cell>";
    row += "<ds:Cell>" + value + "</ds:Cell>";
  }
  // The row count is only a claim in the text: one Row element is written whatever it says.
  // Passing 2 is enough to make the client treat the answer as several series.
  return responses("<ds:Response xsi:type=\"ds:StaticDataResponse\" id=\"number-1\"><ds:Table><ds:RowCount>" +
                   std::to_string(rows) + "</ds:RowCount><ds:Heading>" + heading + "</ds:Heading><ds:Row>" +
                   row + "</ds:Row></ds:Table></ds:Response>");
}

// One time-series block: its column count, its value list (none when
// empty) and the number of an application error when it has one.
struct Block {
  // Given separately from the values and never checked against them, so a test can state a count
  // that disagrees with its list.
  int32_t columns = 0;
  std::string values;
  // Null leaves the error node out. An error and a value list may be set together, which gives the
  // contradictory answer that one of the refused cases needs.
  const char* error = nullptr;
};

std::string timeSeries(const std::vector<Block>& blocks) {
  std::string inner;
  int k = 0;
  for (const Block& b : blocks) {
    // The counter is raised inside this expression, so identifiers start at number-1 and the
    // description below uses the same number: the first block fails with "block 1 failed".
    inner += "<ds:Response xsi:type=\"ds:TimeSeriesResponse\" id=\"number-" + std::to_string(++k) + "\">";
    if (b.error != nullptr)
      inner += "<tf:ApplicationError><tf:Number>" + std::string(b.error) +
               "</tf:Number><tf:Description>block " + std::to_string(k) +
               " failed</tf:Description></tf:ApplicationError>";
    // The table and its count are written for a failed block as well; only the value list depends
    // on there being values.
    inner += "<ds:Table><ds:ColumnCount>" + std::to_string(b.columns) + "</ds:ColumnCount>";
    if (!b.values.empty()) inner += "<ds:ValueList>" + b.values + "</ds:ValueList>";
    inner += "</ds:Table></ds:Response>";
  }
  return responses(inner);
}

// `n` tokens: the numbers first + 0.5 onwards.
std::string numbers(int32_t n, int32_t first) {
  std::string text;
  // The separator comes before every token but the first, so there is no leading or trailing
  // blank. For example, numbers(3, 10) gives "10.5 11.5 12.5". The half makes the numbers easy to
  // tell from the whole ones used in hand-written lists.
  for (int32_t i = 0; i < n; ++i) text += (i > 0 ? " " : "") + std::to_string(first + i) + ".5";
  return text;
}

std::string repeated(const char* token, int32_t n) {
  std::string text;
  for (int32_t i = 0; i < n; ++i) text += (i > 0 ? " " : "") + std::string(token);
  return text;
}

// The document a request carried in its header.
std::string documentOf(const std::string& request) {
  // 19 is the length of the searched text: 2 for the line break, 15 for the header name and 2 for
  // the colon and blank. The request must carry this header, since the result of find() is used
  // unchecked.
  const size_t at = request.find("\r\nDSXMLAPIREQUEST: ") + 19;
  return request.substr(at, request.find("\r\n", at) - at);
}

using testing::valuesOf;

using testing::raised;

// Swaps the status handler for a quiet one during each test and puts the earlier one back, so that
// no test changes the handler for those that follow.
class DatastreamXml : public ::testing::Test {
 protected:
  void SetUp() override {
    // Prepares the HTTP layer before a test body constructs its first client, because the
    // constructor already goes out to the server.
    platform::net::WinHttpHelper::initializeModule();
    previous_ = set_status_handler(quiet);
  }
  void TearDown() override { set_status_handler(previous_); }

 private:
  message_handler previous_ = nullptr;
};

TEST_F(DatastreamXml, TheLogonDocumentTravelsInItsHeaderByteForByte) {
  ScriptedHttpServer server({kLogon});
  // The namespace and schema location in the expected document are built from this address, so the
  // comparison holds whatever address the server reports.
  const std::string base = server.url("/zappy");
  // The blanks around the user name must be gone in the request, while the ampersand and the
  // less-than sign must arrive escaped.
  datastream_client client(counted_string(base), counted_string(" a&b "), counted_string("p<q"), 0);
  // One request is expected although no method has been called yet: the constructor did the logon.
  const std::vector<std::string> requests = server.requests();
  ASSERT_EQ(requests.size(), 1u);
  const std::string document =
      "<?xml version=\"1.0\"?><ds:Requests xmlns:ds=\"" + base +
      "/dsxml_1_0\" xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" xsi:schemaLocation=\"" + base +
      "/dsxml_1_0 " + base +
      "/dsxml_1_0.xsd\"><Request xsi:type=\"ds:SessionRequest\"><UserName>a&amp;b</UserName>"
      "<Password>p&lt;q</Password></Request></ds:Requests>";
  // Searching backwards from position 0 can match only at the very start, so this checks the
  // request line as a prefix.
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
  // Each answer replaces the logon answer, so the error must come out of the constructor. The code
  // tells the kinds apart: 1605 for an error the service reports, 304 for a refused logon, 1608
  // for XML of the wrong shape and 1715 for an HTTP failure.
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
    // A fresh server for each case, as its script holds a single answer.
    ScriptedHttpServer server({c.answer});
    const auto [code, message] = raised([&] {
      datastream_client(counted_string(server.url("/zappy")), counted_string("u"), counted_string("p"), 0);
    });
    EXPECT_EQ(code, c.code);
    EXPECT_EQ(message, c.message);
  }
  // An empty user name and a blank address are refused with no scripted server in place, with 304
  // and 1610.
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
  // With the look-back of 3 the request spans 6003 periods, cut into blocks of at most 2500: 2500
  // + 2500 + 1003.
  r.observations = 6000;
  int32_t blocks = 0;
  // This builds the text without sending it, which is why the server's script ends after the
  // logon.
  const std::string d = client.series_request("A&B", r, 3, blocks);
  EXPECT_EQ(blocks, 3);
  // Offsets -3..2496, 2497..4996 and 4997..5999 of months from January 1900.
  const char* ranges[][2] = {{"1899-10-01", "2108-01-01"}, {"2108-02-01", "2316-05-01"}, {"2316-06-01", "2399-12-01"}};
  // Each search starts behind the previous match, so the blocks must appear in ascending order and
  // not merely somewhere in the document.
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
  // Nothing but the closing tag may follow the third block, which rules out a fourth.
  EXPECT_EQ(d.substr(at), "</ds:Requests>");
  // The blank before the closing bracket belongs to the expected text; this form has no
  // tableHeading attribute after it.
  EXPECT_EQ(datastream_client::table_request_start("Other", true, false, 4),
            "<ds:Request xsi:type=\"ds:Other\" id=\"number-4\"><ds:Table ds:currencyInResult=\"false\" "
            "ds:listsInResult=\"false\" ds:typesInResult=\"false\" >");
}

TEST_F(DatastreamXml, NumbersBeforeTheStartBringTheTwentyYearsBefore) {
  // March to August 2001, monthly: the look-back block holds 3 + 6 tokens,
  // and a number among the first three asks for March 1981 to February 2001.
  ScriptedHttpServer server({kLogon,
                             staticTable({{"TYPE", "EC"},
                                          {"ESFREQ", "m"},
                                          {"MNEM", "ABC"},
                                          {"ID", "2001-03-15"},
                                          {"TIME", "2001-08-31"},
                                          {"ESUNT", "NA"},
                                          {"ESCUR", "USD"},
                                          {"NAME", "Prices &amp; more"},
                                          {"ECONV", "End"}}),
                             timeSeries({{9, "1 NA 2.5\n10 11\t12 13 14 15"}}),
                             timeSeries({{243, repeated("NA", 3) + " " + numbers(240, 0)}})});
  // The script above holds four answers: the look-back in the first series answer contains the
  // numbers 1 and 2.5, which triggers one more request. The second look-back is all NA, so the
  // client stops there. The first list also mixes blanks, a line break and a tab as separators.
  datastream_client client(counted_string(server.url("/zappy")), counted_string("u"), counted_string("p"), 0);
  data_record r;
  data_record_init(r);
  client.read_object(counted_string("ABC(X)"), r, nullptr);

  // Position 0 is the logon, 1 the static request, 2 the first series request and 3 the one for
  // the earlier years.
  const std::vector<std::string> requests = server.requests();
  ASSERT_EQ(requests.size(), 4u);
  EXPECT_NE(documentOf(requests[1]).find("<ds:Instrument ds:type=\"dsmnemonic\">ABC</ds:Instrument>"),
            std::string::npos)
      << "the static request leaves the (X) suffix out";
  // Unlike the static request, the series request keeps the (X) suffix. Its start is three months
  // before March 2001, which comes from the ID cell because there is no BDATE; the end, 31 August,
  // is reduced to the first of its month.
  const std::string first = documentOf(requests[2]);
  EXPECT_NE(first.find("<ds:Expression>ABC(X)</ds:Expression>"), std::string::npos);
  EXPECT_NE(
      first.find(">2000-12-01</ds:StartDate><ds:EndDate xsi:type=\"ds:absolute\">2001-08-01</ds:EndDate>"),
      std::string::npos);
  // March 1981 to February 2001 is 240 months; three more for the look-back give the December 1980
  // start and the 243 columns of the scripted answer.
  EXPECT_NE(
      documentOf(requests[3])
          .find(">1980-12-01</ds:StartDate><ds:EndDate xsi:type=\"ds:absolute\">2001-02-01</ds:EndDate>"),
      std::string::npos);

  // The frequency cell was a lower-case "m", so letter case does not matter here.
  EXPECT_EQ(r.frequency, 50);
  EXPECT_EQ(std::string(r.units.text.view()), "USD") << "an NA unit never enters the fields";
  EXPECT_EQ(std::string(r.description.text.view()), "Prices & more");
  EXPECT_EQ(r.high_to_low, 4);
  EXPECT_EQ(r.start, db_date_period_start(50, 1981, 3, 1));
  EXPECT_EQ(r.end, db_date_period_start(50, 2001, 8, 1));
  // 240 earlier months plus the 6 from March to August 2001. The three look-back tokens of either
  // list are not stored.
  EXPECT_EQ(r.observations, 246);
  const std::vector<double> v = valuesOf(r);
  ASSERT_EQ(v.size(), 246u);
  EXPECT_EQ(v[0], 0.5);
  // The seam between the two answers: index 239 is the last value of the earlier years, index 240
  // the first one behind the look-back of the first list.
  EXPECT_EQ(v[239], 239.5);
  EXPECT_EQ(v[240], 10.0);
  EXPECT_EQ(v[245], 15.0);
}

TEST_F(DatastreamXml, AFailedFirstBlockIsToleratedAndMovesTheStart) {
  // January 1760 to December 2009: 3000 months in blocks of offsets -3..2496
  // and 2497..2999. The first fails with 4114, so the series starts at
  // offset 2497, February 1968, with 503 values.
  const auto table = staticTable({{"TYPE", "EC"},
                                  {"ESFREQ", "MONTHLY"},
                                  {"MNEM", "LONG"},
                                  {"BDATE", "1760-01-01"},
                                  {"TIME", "2009-12-01"}});
  // The 3000 months and the look-back make 3003 columns, split into 2500 and 503. The failed block
  // brings no values, so the 503 numbers of the second become the whole series.
  ScriptedHttpServer server({kLogon, table, timeSeries({{0, "", "4114"}, {503, numbers(503, 0)}})});
  datastream_client client(counted_string(server.url("/zappy")), counted_string("u"), counted_string("p"), 0);
  data_record r;
  data_record_init(r);
  client.read_object(counted_string("LONG"), r, nullptr);
  EXPECT_EQ(r.start, db_date_period_start(50, 1968, 2, 1));
  EXPECT_EQ(r.end, db_date_period_start(50, 2009, 12, 1));
  const std::vector<double> v = valuesOf(r);
  ASSERT_EQ(v.size(), 503u);
  EXPECT_EQ(v.front(), 0.5);
  EXPECT_EQ(v.back(), 502.5);

  // The limits of that tolerance: 4114 is forgiven only when no other error number stands beside
  // it and at least one block succeeded. The remaining cases are well-formed blocks whose contents
  // do not fit: 2500 + 500 columns where 3003 were asked for, values in a failed block, and a
  // token that is neither NA nor a number.
  const struct Case {
    const char* what;
    std::vector<Block> blocks;
    int32_t code;
    std::string message;
  } refused[] = {
      {"4114 beside another number",
       {{0, "", "4114"}, {0, "", "17"}},
       1605,
       "Datastream library error: 'block 1 failed; block 2 failed'"},
      {"every block failed",
       {{0, "", "4114"}, {0, "", "4114"}},
       1605,
       "Datastream library error: 'block 1 failed; block 2 failed'"},
      {"counts that miss the range",
       {{2500, numbers(2500, 0)}, {500, numbers(500, 0)}},
       1513,
       "number of observations does not match range"},
      {"a list for a failed block",
       {{2500, numbers(2500, 0)}, {503, numbers(503, 0), "4114"}},
       1608,
       "XML error: number of Value nodes does not match number of Requests"},
      {"a comma between numbers",
       {{2500, "1.5,NA 2"}, {503, numbers(503, 0)}},
       1608,
       "XML error: found ,NA where NA or number expected"},
  };
  for (const Case& c : refused) {
    SCOPED_TRACE(c.what);
    // The static table is the same as above, so the range and the two blocks stay the same and the
    // block contents alone decide the error.
    ScriptedHttpServer again({kLogon, table, timeSeries(c.blocks)});
    datastream_client other(counted_string(again.url("/zappy")), counted_string("u"), counted_string("p"), 0);
    data_record q;
    data_record_init(q);
    const auto [code, message] = raised([&] { other.read_object(counted_string("LONG"), q, nullptr); });
    EXPECT_EQ(code, c.code);
    EXPECT_EQ(message, c.message);
  }
  // Outside a time-series request a 4114 is an error like any other.
  ScriptedHttpServer strict({kLogon, timeSeries({{0, "", "4114"}})});
  datastream_client third(counted_string(strict.url("/zappy")), counted_string("u"), counted_string("p"), 0);
  record_header h;
  // read_header sends the static request, and that is what the failing series answer is given to
  // here.
  EXPECT_EQ(raised([&] { third.read_header(counted_string("LONG"), h, nullptr); }).second,
            "Datastream library error: 'block 1 failed'");
}

TEST_F(DatastreamXml, AnEstimatedRangeShrinksToTheNumbers) {
  // Neither BDATE, ID nor TIME: 61 months up to this one, asked for with
  // the look-back. The first number at position 4 moves the start; the
  // last number, at 58, ends the series.
  std::string list = repeated("NA", 3 + 4) + " " + numbers(55, 0) + " NA NA";
  ScriptedHttpServer server(
      {kLogon, staticTable({{"TYPE", "EC"}, {"ESFREQ", "M"}, {"MNEM", "EST"}}), timeSeries({{64, list}})});
  datastream_client client(counted_string(server.url("/zappy")), counted_string("u"), counted_string("p"), 0);
  data_record r;
  data_record_init(r);
  client.read_object(counted_string("EST"), r, nullptr);
  int32_t y = 0;
  int32_t m = 0;
  int32_t d = 0;
  // The estimated range ends in the current month, so the expected dates are worked out from today
  // rather than written down.
  online::today(y, m, d);
  const db_date now = db_date_period_start(50, y, m, 1);
  // Position 0 is 60 months before now. The first number at position 4 is therefore now - 56, and
  // the last at 58 is now - 2, which leaves 55 values.
  EXPECT_EQ(r.start, db_date_add_periods(now, -60 + 4));
  EXPECT_EQ(r.end, db_date_add_periods(now, -2));
  const std::vector<double> v = valuesOf(r);
  ASSERT_EQ(v.size(), 55u);
  EXPECT_EQ(v.front(), 0.5);
  EXPECT_EQ(v.back(), 54.5);
}

TEST_F(DatastreamXml, WithoutANumberInTheLastListTheLastNumberOfAnyListEndsTheSeries) {
  // A daily series from Monday 4 January 2010 to today: two blocks, the
  // second all NA, and the last number at offset 99 of the first.
  int32_t y = 0;
  int32_t m = 0;
  int32_t d = 0;
  online::today(y, m, d);
  const db_date start = db_date_period_start(70, 2010, 1, 4);
  // Both ends count, hence the + 1. Frequency 70 counts business days, so weekends are not part of
  // n.
  const int32_t n = db_date_difference(start, db_date_period_start(70, y, m, d)) + 1;
  // The first block covers offsets -3 to 2496. Below 2498 days there would be no second block, and
  // the scripted answer would not match the request.
  ASSERT_GT(n, 2497);
  ScriptedHttpServer server(
      {kLogon, staticTable({{"TYPE", "EQ"}, {"MNEM", "DAY"}, {"BDATE", "2010-01-04"}}),
       timeSeries({{2500, repeated("NA", 3) + " " + numbers(100, 0) + " " + repeated("NA", 2397)},
                   {n - 2497, repeated("NA", n - 2497)}})});
  // The first list is 3 + 100 + 2397 = 2500 tokens, and its last number stands at offset 99. The
  // static table has neither an end date nor a frequency cell; the expected dates show that the
  // series is read as business-daily.
  datastream_client client(counted_string(server.url("/zappy")), counted_string("u"), counted_string("p"), 0);
  data_record r;
  data_record_init(r);
  client.read_object(counted_string("DAY"), r, nullptr);
  EXPECT_EQ(r.start, start);
  EXPECT_EQ(r.end, db_date_add_periods(start, 99));
  const std::vector<double> v = valuesOf(r);
  ASSERT_EQ(v.size(), 100u);
  EXPECT_EQ(v.back(), 99.5);
}

// The answers are valid XML, yet each must be refused from the static table alone; the scripts
// contain no series answer for the client to fall back on.
TEST_F(DatastreamXml, StaticAnswersThatNameNoSingleSeries) {
  const struct Case {
    const char* what;
    std::string answer;
    int32_t code;
    std::string message;
  } cases[] = {
      {"no name", staticTable({{"TYPE", "EC"}, {"MNEM", "NA"}}), 501, "object 'ID0' does not exist"},
      {"two rows", staticTable({{"MNEM", "A"}, {"BDATE", "2001-01-01"}, {"TIME", "2001-02-01"}}, 2), 1507,
       "cannot read object 'A (contains multiple series)' due to unrecognized or unsupported object type"},
      {"no date", staticTable({{"MNEM", "A"}, {"BDATE", "someday"}, {"TIME", "2001-02-01"}}), 1512,
       "invalid date or date incompatible with frequency"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScriptedHttpServer server({kLogon, c.answer});
    datastream_client client(counted_string(server.url("/zappy")), counted_string("u"), counted_string("p"),
                             0);
    record_header h;
    const auto [code, message] = raised([&] { client.read_header(counted_string("A"), h, nullptr); });
    EXPECT_EQ(code, c.code);
    EXPECT_EQ(message, c.message);
  }
}

// Needs neither the fixture nor a server, since the functions are called directly.
TEST(ComFrequencies, EcowinCodesCalendarUnitsAndDates) {
  // The mask matters for code 7 in this table: 0 gives unit 10, while 1, 2 and 255 give unit 11.
  // Codes 20 and -1 have no unit and give 0 with a count of 1.
  const struct Case {
    int32_t code;
    int32_t mask;
    int32_t unit;
    int32_t units;
  } cases[] = {{0, 255, 17, 1}, {3, 255, 4, 4},  {4, 255, 3, 1},  {7, 0, 10, 1}, {7, 1, 11, 1}, {7, 2, 11, 1},
               {7, 255, 11, 1}, {8, 255, 12, 6}, {13, 255, 13, 30}, {19, 255, 13, 1}, {20, 255, 0, 1}, {-1, 255, 0, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    // Both start at -1, a value no case expects, so a result the function failed to write would be
    // noticed.
    int32_t unit = -1;
    int32_t units = -1;
    online::frequency_from_ecowin_code(c.code, c.mask, unit, units);
    EXPECT_EQ(unit, c.unit);
    EXPECT_EQ(units, c.units);
  }
  int32_t freq = 0;
  // A unit without a frequency returns false but still sets 10, the frequency of undated numbers,
  // so the output is usable in either case.
  EXPECT_FALSE(online::freq_from_calendar_unit(0, freq));
  EXPECT_EQ(freq, 10);
  EXPECT_TRUE(online::freq_from_calendar_unit(11, freq));
  EXPECT_EQ(freq, 80);
  // A day of -1 marks an undated pair, whose second part is the position itself: 57 stays 57,
  // whatever the calendar.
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
