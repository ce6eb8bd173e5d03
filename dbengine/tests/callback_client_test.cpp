// Databases answered by the host through its option callback: a scripted
// host records every request and answers from a table, so that the texts
// the driver sends and its reading of the answers can be seen.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include "dbengine/exports/format_servers.h"
#include "dbengine/server/callback_client.h"
#include "dbengine/server/foreign_server.h"
#include "runtime/common/host_channel.h"
#include "runtime/common/tracked_alloc.h"

namespace tamrix {
namespace {

struct Answer {
  int result = 0;
  std::string text;  // the bytes written into the buffer
};

// The two vectors grow together, one entry for each call, so requests[i] was made with a buffer of
// capacities[i] bytes.
struct ScriptedHost {
  std::vector<std::string> requests;
  std::vector<int> capacities;
  std::map<std::string, Answer> answers;
  // Requests whose first call answers -n: asks for a buffer of n.
  std::map<std::string, int> growFirst;
};

// The option callback is a plain function without a context argument, so it finds the current
// test's script through this pointer.
ScriptedHost* host = nullptr;

// Logs the call first, then looks in growFirst and after that in the answer table. A request found
// in neither returns 1, which the client takes as a failure; this is how tests script a host that
// knows nothing of a name.
int answerRequest(char* buffer, int capacity, const char* request) {
  host->requests.emplace_back(request);
  host->capacities.push_back(capacity);
  auto grow = host->growFirst.find(request);
  if (grow != host->growFirst.end()) {
    const int n = grow->second;
    // The size request is given once, so the repeated call reaches the answer table. The size was
    // copied beforehand because erasing invalidates the iterator.
    host->growFirst.erase(grow);
    return -n;
  }
  auto it = host->answers.find(request);
  if (it == host->answers.end()) return 1;
  const std::string& bytes = it->second.text;
  const size_t n = std::min(bytes.size(), static_cast<size_t>(capacity));
  std::memcpy(buffer, bytes.data(), n);
  // Binary answers may fill the buffer completely, such as 24 bytes for three doubles, and then
  // there is no room for a terminator. Longer answers are cut at the capacity without any sign of
  // it.
  if (n < static_cast<size_t>(capacity)) buffer[n] = '\0';
  return it->second.result;
}

// Builds the 16-byte DATAATTR answer: four 32-bit integers in the machine's own byte order, which
// the client reads as raw memory.
std::string sizes(int32_t kind, int32_t width, int32_t rows, int32_t columns) {
  const int32_t words[4] = {kind, width, rows, columns};
  return std::string(reinterpret_cast<const char*>(words), 16);
}

std::string doubles(std::initializer_list<double> values) {
  std::string bytes;
  for (double x : values) bytes.append(reinterpret_cast<const char*>(&x), 8);
  return bytes;
}

// Installs the scripted host before a test body runs, since constructing a client already sends a
// PAGESPEC request. The script is a member, so no answer or logged request carries over from one
// test to the next.
class CallbackClient : public ::testing::Test {
 protected:
  void SetUp() override {
    host = &script;
    set_option_handler(answerRequest);
    script.answers["PAGESPEC wf1"] = {0, "WF1::Annual"};
  }
  void TearDown() override {
    // The handler goes first, so that it is no longer installed once the pointer it dereferences
    // is null.
    set_option_handler(nullptr);
    host = nullptr;
  }
  // Gives the code of a db_exception, or 0 when the action completes; exceptions of other types
  // pass through and fail the test.
  int32_t errorOf(const std::function<void()>& action) {
    try {
      action();
    } catch (const db_exception& e) {
      return e.code;
    }
    return 0;
  }
  // Scripts the three answers needed to read one object. The spec must be the completed name, such
  // as WF1::Annual\GDP, because that is the text the client sends.
  void object(const std::string& spec, const std::string& attr, const std::string& dataattr,
              const std::string& data) {
    script.answers["ATTR " + spec] = {0, attr};
    script.answers["DATAATTR " + spec] = {0, dataattr};
    script.answers["DATA " + spec] = {0, data};
  }
  ScriptedHost script;
};

TEST_F(CallbackClient, OpeningNormalisesTheNameAndRefusesWritesBeforeAskingTheHost) {
  script.answers["PAGESPEC \"my book\""] = {0, "MY BOOK::Quarterly"};
  // The angle brackets are dropped, and the name is quoted because it contains a space. Database
  // and page are then taken from the host's answer, not from the name given.
  callback_client client(counted_string("<my book>"), 0, 0);
  EXPECT_EQ(script.requests, std::vector<std::string>{"PAGESPEC \"my book\""});
  EXPECT_EQ(script.capacities.front(), 1000);
  EXPECT_EQ(client.default_database().view(), "MY BOOK");
  EXPECT_EQ(client.default_page().view(), "Quarterly");

  script.requests.clear();
  // Either flag is refused by its own code, and the empty request log below proves that this
  // happens before the host is asked.
  EXPECT_EQ(errorOf([] { callback_client(counted_string("<wf1>"), 0, 1); }), 1504);
  EXPECT_EQ(errorOf([] { callback_client(counted_string("<wf1>"), 1, 0); }), 1503);
  EXPECT_TRUE(script.requests.empty());
  EXPECT_EQ(errorOf([] { callback_client(counted_string("<nothing>"), 0, 0); }), 104);
}

TEST_F(CallbackClient, ObjectNamesAreCompletedFromTheDefaults) {
  callback_client client(counted_string("wf1"), 0, 0);
  struct Case {
    const char* given;
    const char* sent;
    const char* database;
    const char* page;
    const char* name;
  };
  // A bare name gets the default database and page, and a name with a page gets the database
  // alone. A database equal to the default except for case still gets the default page but keeps
  // its own spelling, while a foreign database is left without a page.
  const Case cases[] = {
      {"X", "WF1::Annual\\X", "WF1", "Annual", "X"},
      {"Q\\X", "WF1::Q\\X", "WF1", "Q", "X"},
      {"E::P\\X", "E::P\\X", "E", "P", "X"},
      {"wf1::X", "wf1::Annual\\X", "wf1", "Annual", "X"},
      {"E::X", "E::X", "E", "", "X"},
      // The later of the two separators splits.
      {"E::P\\A::B", "E::P\\A::B", "E::P\\A", "", "B"},
  };
  for (const Case& c : cases) {
    const callback_object_spec spec = client.complete(counted_string(c.given));
    EXPECT_EQ(spec.request.view(), c.sent) << c.given;
    EXPECT_EQ(spec.database.view(), c.database) << c.given;
    EXPECT_EQ(spec.page.view(), c.page) << c.given;
    EXPECT_EQ(spec.name.view(), c.name) << c.given;
  }
}

TEST_F(CallbackClient, ANegativeAnswerAsksOnceMoreWithABufferOfThatSize) {
  callback_client client(counted_string("wf1"), 0, 0);
  // 4999 characters and a terminator need the 5000 bytes asked for.
  const std::string longList(4999, 'x');
  script.growFirst["PAGES WF1::*"] = 5000;
  script.answers["PAGES WF1::*"] = {0, longList};
  // Drops the PAGESPEC call made by the constructor, so that only the page request is counted.
  script.requests.clear();
  script.capacities.clear();
  EXPECT_EQ(client.page_count(), 1);
  EXPECT_EQ(script.capacities, (std::vector<int>{1000, 5000}));
  // growFirst is used up by now and the handler cuts at the capacity, so the full length shows
  // that this call also offered a large enough buffer.
  EXPECT_EQ(client.page_list(counted_string(","), nullptr).length(), 4999);

  // A size past the allocation cap is refused before anything is sized.
  script.growFirst["PAGES WF1::*"] = std::numeric_limits<int>::max();
  EXPECT_EQ(errorOf([&] { (void)client.page_count(); }), 906);
}

TEST_F(CallbackClient, PageListsAndIdentifierSeries) {
  callback_client client(counted_string("wf1"), 0, 0);
  // Mixes a space, a tab and a line end as separators, with one quoted name and one carrying the
  // client's own database, whose prefix is removed in the list.
  script.answers["PAGES WF1::*"] = {0, "A \"my page\"\tWF1::Annual\r\n"};
  int32_t active = -1;
  EXPECT_EQ(client.page_list(counted_string(","), &active).view(), "A,my page,Annual");
  // The active position counts from zero and points at the default page, Annual.
  EXPECT_EQ(active, 2);
  // With a space as delimiter the name containing a space is quoted again, so the list can still
  // be split.
  EXPECT_EQ(client.page_list(counted_string(" "), nullptr).view(), "A \"my page\" Annual");
  EXPECT_EQ(client.page_count(), 3);

  script.answers["PAGEIDS WF1::Annual"] = {0, "obs @DATE(dateid) region"};
  int32_t datePosition = 0;
  // The @DATE wrapper is removed from the identifier, and its zero-based position is reported
  // instead.
  EXPECT_EQ(client.id_series(counted_string(","), &datePosition).view(), "obs,dateid,region");
  EXPECT_EQ(datePosition, 1);

  // A failing host gives empty lists.
  script.answers.erase("PAGES WF1::*");
  EXPECT_EQ(client.page_count(), 0);
  EXPECT_EQ(client.page_list(counted_string(","), &active).length(), 0);

  script.answers["PAGESPEC WF1::Monthly"] = {0, "WF1::Monthly"};
  client.set_active_page(counted_string("Monthly"));
  EXPECT_EQ(client.default_page().view(), "Monthly");
  // The host does not know this page, so the call fails and the earlier default stays in force.
  EXPECT_EQ(errorOf([&] { client.set_active_page(counted_string("Weekly")); }), 104);
  EXPECT_EQ(client.default_page().view(), "Monthly");
}

TEST_F(CallbackClient, ReadsNumbersTextsAndASymmetricMatrix) {
  callback_client client(counted_string("wf1"), 0, 0);
  // The sizes describe kind 2 with 3 rows and 1 column, matching the 24 bytes of data. The
  // infinity among them must come back as the missing value.
  object("WF1::Annual\\GDP", "[Type] series\t[Freq] A\t[Start] 2000\t[End] 2002\t[Obs] 3\t[Units] bn\t",
         sizes(2, 0, 3, 1), doubles({1.5, std::numeric_limits<double>::infinity(), 3.5}));
  data_record record;
  client.read_object(counted_string("GDP"), record, nullptr);
  EXPECT_EQ(record.name.view(), "GDP");
  EXPECT_EQ(record.units.text.view(), "bn");
  EXPECT_EQ(record.value_kind, 2);
  EXPECT_EQ(record.rows, 3);
  ASSERT_EQ(data_record_value_count(record), 3);
  double values[3];
  data_record_get_values(record, values, 3);
  EXPECT_EQ(values[0], 1.5);
  EXPECT_EQ(values[1], kDbMissing);
  EXPECT_EQ(values[2], 3.5);

  // Of a symmetric 3 by 3 matrix only 3 * 4 / 2 = 6 values are kept. The client offers 48 bytes
  // for them, so the handler delivers the first six of the nine doubles scripted here.
  object("WF1::Annual\\S", "[Type] sym\t[Obs] 9\t", sizes(2, 0, 3, 3), doubles({1, 2, 3, 4, 5, 6, 7, 8, 9}));
  client.read_object(counted_string("S"), record, nullptr);
  EXPECT_EQ(record.type, 40);
  EXPECT_EQ(data_record_value_count(record), 6);
  EXPECT_EQ(script.capacities.back(), 48);

  // Two texts of width 3: "ab" is padded with a zero byte and "cde" fills its cell without a
  // terminator. The length 6 is passed explicitly because std::string would otherwise stop at the
  // embedded zero.
  object("WF1::Annual\\NAMES", "[Type] alpha\t[Freq] A\t[Start] 2000\t[End] 2001\t[Obs] 2\t",
         sizes(4, 3, 2, 1), std::string("ab\0cde", 6));
  client.read_object(counted_string("NAMES"), record, nullptr);
  EXPECT_EQ(record.value_kind, 4);
  EXPECT_EQ(record.element_width, 3);
  EXPECT_EQ(data_record_text_count(record), 2);
}

TEST_F(CallbackClient, FailedOrImpossibleAnswersGiveAnErrorAndNoRecord) {
  callback_client client(counted_string("wf1"), 0, 0);
  const std::string attr = "[Type] series\t[Freq] A\t[Start] 2000\t[End] 2002\t[Obs] 3\t";
  struct Case {
    const char* what;
    Answer dataattr;
    Answer data;
    int32_t code;
  };
  // The first two cases carry well-formed bytes, so the host's result alone must cause the error.
  // The next three fail on the sizes themselves. The last two ask for 2^20 * 2^10 * 8 = 2^33 bytes
  // and for 2^30 bytes, which the allocation cap refuses.
  const Case cases[] = {
      {"DATAATTR fails", {1, sizes(2, 0, 3, 1)}, {0, doubles({1, 2, 3})}, 507},
      {"DATA fails", {0, sizes(2, 0, 3, 1)}, {2, doubles({1, 2, 3})}, 507},
      {"unknown kind", {0, sizes(3, 0, 3, 1)}, {0, ""}, 510},
      {"negative rows", {0, sizes(2, 0, -3, 1)}, {0, ""}, 510},
      {"negative width", {0, sizes(4, -1, 3, 1)}, {0, ""}, 510},
      {"past the cap", {0, sizes(2, 0, 1 << 20, 1 << 10)}, {0, ""}, 906},
      {"texts past the cap", {0, sizes(4, 1 << 30, 1, 1)}, {0, ""}, 906},
  };
  for (const Case& c : cases) {
    script.answers["ATTR WF1::Annual\\X"] = {0, attr};
    script.answers["DATAATTR WF1::Annual\\X"] = c.dataattr;
    script.answers["DATA WF1::Annual\\X"] = c.data;
    data_record record;
    EXPECT_EQ(errorOf([&] { client.read_object(counted_string("X"), record, nullptr); }), c.code) << c.what;
    EXPECT_EQ(data_record_value_count(record), 0) << c.what;
    // A count of 0 and rows of -1 show that a failed read leaves nothing half filled for the
    // caller to mistake for data.
    EXPECT_EQ(record.rows, -1) << c.what;
  }

  data_record record;
  // Without an ATTR answer the object counts as not found; attributes that hold nothing but units
  // get a different code.
  EXPECT_EQ(errorOf([&] { client.read_object(counted_string("MISSING"), record, nullptr); }), 501);
  script.answers["ATTR WF1::Annual\\NOOBS"] = {0, "[Units] bn\t"};
  EXPECT_EQ(errorOf([&] { client.read_object(counted_string("NOOBS"), record, nullptr); }), 1507);
}

TEST_F(CallbackClient, SearchesWalkPagesAndNames) {
  callback_client client(counted_string("wf1"), 0, 0);
  const std::string attr = "[Type] series\t[Freq] A\t[Start] 2000\t[End] 2002\t[Obs] 3\t";
  script.answers["PAGES WF1::Annual"] = {0, "Annual"};
  // The NAMES request repeats the page as the host listed it, here without a database, while the
  // ATTR requests use the completed name. The double space and the line end must not produce empty
  // names.
  script.answers["NAMES Annual\\*"] = {0, "GDP  CPI\n"};
  script.answers["ATTR WF1::Annual\\GDP"] = {0, attr};
  script.answers["ATTR WF1::Annual\\CPI"] = {0, attr};
  client.begin_scan(counted_string("*"), counted_string("name"));
  record_header header;
  std::vector<std::string> found;
  while (client.next_record(header))
    found.push_back(std::string(header.name.view()) + "@" + std::string(header.page.view()));
  EXPECT_EQ(found, (std::vector<std::string>{"GDP@Annual", "CPI@Annual"}));

  // Another page of the same database: names carry their page; a page whose
  // names the host cannot list is passed over.
  script.answers["PAGES WF1::Q*"] = {0, "WF1::Q1 WF1::Q2"};
  // Q1 is deliberately left without a NAMES answer, so the scan has to move on to Q2.
  script.answers["NAMES WF1::Q2\\G*"] = {0, "GDP"};
  script.answers["ATTR WF1::Q2\\GDP"] = {0, attr};
  client.begin_scan(counted_string("Q*\\G*"), counted_string("name"));
  found.clear();
  while (client.next_record(header)) found.push_back(std::string(header.name.view()));
  EXPECT_EQ(found, std::vector<std::string>{"Q2\\GDP"});

  // Another database: names carry database and page.
  script.answers["PAGES E::P"] = {0, "E::P"};
  script.answers["NAMES E::P\\*"] = {0, "Z"};
  script.answers["ATTR E::P\\Z"] = {0, attr};
  client.begin_scan(counted_string("E::P\\*"), counted_string("name"));
  ASSERT_TRUE(client.next_record(header));
  EXPECT_EQ(header.name.view(), "E::P\\Z");
  EXPECT_FALSE(client.next_record(header));
  // An exhausted scan keeps answering false and does not start again.
  EXPECT_FALSE(client.next_record(header));
}

TEST_F(CallbackClient, ServedThroughTheForeignServer) {
  script.answers["PAGESPEC <wf1>"] = {0, "WF1::Annual"};
  foreign_server server(make_foreign_client(kCallbackFormatId, counted_string("<wf1>"), 0, 0, 0,
                                            counted_string(), counted_string(), counted_string()),
                        counted_string("<wf1>"), 0);
  EXPECT_EQ(server.get_format_id(), 27);
  object("WF1::Annual\\GDP", "[Type] series\t[Freq] A\t[Start] 2000\t[End] 2001\t[Obs] 2\t",
         sizes(2, 0, 2, 1), doubles({1, 2}));
  data_record record;
  // The bare name reaches the host as WF1::Annual\GDP, so names are completed from the defaults
  // behind the server interface too.
  server.fetch_object(counted_string("GDP"), record, nullptr);
  EXPECT_EQ(data_record_value_count(record), 2);
}

}  // namespace
}  // namespace tamrix
