/*
 * Drives the FactSet client against a COM object that lives inside the test program. A class
 * factory registered under the driver's ProgId hands out the one FakeApi, which answers from a
 * script keyed by function name and records what it was asked. Tests therefore check both the
 * requests sent and the records built from the replies. The lookup dialog runs on an agent thread
 * of its own, so the fake guards its call log and can hold an answer back, and the fixture waits
 * for abandoned agents before it counts references. The tests at the end call the parsing helpers
 * directly.
 */
#include "dbengine/online/factset_client.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "dbengine/core/library_state.h"
#include "dbengine/exports/format_servers.h"
#include "dbengine/model/data_record.h"
#include "dbengine/query/db_date.h"
#include "dbengine/tests/index_test_support.h"
#include "platform/com/bstr.h"
#include "platform/com/class_registry.h"
#include "platform/com/error_info.h"
#include "platform/com/safe_array.h"
#include "platform/testing/dispatch_fakes.h"
#include "runtime/common/db_exception.h"
#include "runtime/common/error_messages.h"
#include "runtime/common/host_channel.h"
#include "runtime/dates/civil_calendar.h"
#include "runtime/dates/date_numbers.h"

namespace tamrix {
namespace {

using online::factset_abandoned_agents;
using online::factset_expression;
using online::factset_frequency_from_text;
using online::factset_frequency_word;
using online::factset_high_to_low;
using online::factset_low_to_high;
using online::factset_parse_date;
using online::factset_parse_lookup_line;
using online::factset_reap_agents;
using online::FactsetApi;
using online::kFactsetProgId;
using online::kIidFactsetApi;
using platform::Bstr;
using platform::ComResult;
using platform::Guid;
using platform::Variant;

// The server entry and the class object have to carry the same id, as that is what leads from the
// ProgId to the factory.
constexpr Guid kClsidApi = platform::guidOf("{4D2B7E10-93A1-4C6F-B0E2-8C5A61F7D301}");

using testing::cs;

// An array variant of variants.
Variant arrayOf(const std::vector<Variant>& items) {
  // One dimension with a lower bound of 0, as long as the list.
  platform::SafeArray* array =
      platform::safeArrayCreate(platform::kVtVariant, {{static_cast<uint32_t>(items.size()), 0}});
  void* data = nullptr;
  (void)platform::safeArrayLock(array, &data);
  // The data pointer is good only while the array is locked, so the items go in before the unlock.
  for (size_t i = 0; i < items.size(); ++i) static_cast<Variant*>(data)[i] = items[i];
  (void)platform::safeArrayUnlock(array);
  Variant v{};
  // The type joins the array flag with the element type, which tells a reader that the array
  // member is the one in use.
  v.type = platform::kVtArray | platform::kVtVariant;
  v.array = array;
  return v;
}

Variant text(std::string_view t) { return platform::variantOfText(t); }
// A zeroed variant has the empty type, which the replies use for a missing value.
Variant empty() { return Variant{}; }

// The API, shared by the driver's thread and the lookup agent's: replies
// scripted by function name, calls recorded in order, and a lookup that
// may hold its answer back until the test lets it go.
class FakeApi final : public testing::EarlyBoundOnly<FactsetApi> {
 public:
  // Gives out a counted reference for the three interfaces it knows, and null with an error for
  // others, as COM asks.
  ComResult queryInterface(const Guid& iid, void** object) override {
    if (iid == kIidFactsetApi || iid == platform::kIidDispatch || iid == platform::kIidUnknown) {
      *object = static_cast<FactsetApi*>(this);
      addRef();
      return platform::kComOk;
    }
    *object = nullptr;
    return platform::kComNoInterface;
  }
  // The count is kept for the check in TearDown and deletes nothing at zero, since the object is a
  // member of the fixture.
  uint32_t addRef() override { return static_cast<uint32_t>(++references); }
  uint32_t release() override { return static_cast<uint32_t>(--references); }
  ComResult isRunning(int16_t* value) override {
    record("isRunning");
    if (failRunning) {
      // The client picks this text up for the message of its 1605 error.
      platform::comSetErrorInfo("service unreachable", "FactSet", kIidFactsetApi);
      return platform::kComFailed;
    }
    *value = running ? platform::kVariantTrue : platform::kVariantFalse;
    return platform::kComOk;
  }
  ComResult start() override {
    record("start");
    // Later calls to isRunning now report true, so a second client has no reason to start the
    // service.
    running = true;
    return platform::kComOk;
  }
  // The numbered slots fill places in the interface that the tests do not expect to be called. A
  // call to one fails and leaves an entry in the log.
  ComResult slot3() override { return unused(); }
  ComResult slot4() override { return unused(); }
  ComResult slot5() override { return unused(); }
  ComResult slot6() override { return unused(); }
  ComResult slot7() override { return unused(); }
  ComResult slot8() override { return unused(); }
  // Serves two requests: minimizing, which is answered at once, and the lookup, which waits while
  // the test holds it. Both are logged before any wait, so a held lookup can already be seen in
  // the calls.
  ComResult runAction(Bstr caller, platform::SafeArray** parameters, Variant* result) override {
    std::string parameter = "no parameters";
    if (parameters != nullptr && *parameters != nullptr) {
      void* data = nullptr;
      (void)platform::safeArrayLock(*parameters, &data);
      // Only the first element is read, as the action text is expected there.
      parameter = platform::bstrToText(static_cast<Variant*>(data)->bstr);
      (void)platform::safeArrayUnlock(*parameters);
    }
    record("action " + platform::bstrToText(caller) + ": " + parameter);
    // Returning ahead of the gate keeps a held lookup from blocking a client that is just being
    // opened.
    if (parameter == "action=minimize") return platform::kComOk;
    std::unique_lock lock(gate);
    // The condition is tested before sleeping and after each wakeup, so a release that came
    // earlier or a spurious wakeup does no harm.
    released.wait(lock, [&] { return !holdLookup; });
    if (lookupFails) return platform::kComFailed;
    (void)platform::variantCopy(*result, lookupReply);
    // Set once the reply has been copied, so a test that sees it knows that the lookup got past
    // the gate.
    lookupAnswered = true;
    return platform::kComOk;
  }
  ComResult slot10() override { return unused(); }
  // Takes the function name out of the expression and answers from the script. A name without a
  // script succeeds and leaves the result untouched, which the client has to treat as an empty
  // reply.
  ComResult evaluate(Bstr textIn, Bstr expression, int32_t* flag, Variant* result) override {
    const std::string e = platform::bstrToText(expression);
    record(e);
    // The client must pass an empty text and a flag that is present and zero; anything else counts
    // as a wrong call.
    if (platform::bstrLength(textIn) != 0 || flag == nullptr || *flag != 0)
      return platform::kComInvalidArgument;
    const std::string prefix = "PSETCAL(FIVEDAY); ";
    if (e.rfind(prefix, 0) != 0) return platform::kComInvalidArgument;
    // For PSETCAL(FIVEDAY); FDS_ECON_valid("GDP") the head is FDS_ECON_valid and the function is
    // valid. The search runs from the right because the database name has an underscore of its
    // own.
    const std::string head = e.substr(prefix.size(), e.find("(\"") - prefix.size());
    const std::string function = head.substr(head.rfind('_') + 1);
    if (function == failing) return platform::kComFailed;
    const auto it = replies.find(function);
    if (it == replies.end()) return platform::kComOk;
    // The caller gets a copy, so the scripted value can answer any number of requests and stays
    // with the map.
    return platform::variantCopy(*result, it->second);
  }

  // Not the reference count's release: this one closes or opens the gate for lookups. The flag
  // changes under the mutex the waiting thread tests it with, so the notification cannot fall
  // between its test and its sleep.
  void release(bool hold) {
    {
      std::lock_guard lock(gate);
      holdLookup = hold;
    }
    released.notify_all();
  }
  // Returns a copy made under the lock, because the agent thread may add calls while the test
  // looks at the list.
  std::vector<std::string> taken() {
    std::lock_guard lock(callsMutex);
    return calls;
  }
  void clearCalls() {
    std::lock_guard lock(callsMutex);
    calls.clear();
  }
  ~FakeApi() {
    for (auto& [k, v] : replies) (void)platform::variantClear(v);
    (void)platform::variantClear(lookupReply);
  }
  // Takes over the variant, which the fake clears on replacement or in its destructor, so the
  // caller must not clear it. A new name starts as an empty variant, which can be cleared as well.
  void reply(const std::string& function, Variant v) {
    (void)platform::variantClear(replies[function]);
    replies[function] = v;
  }
  void lookup(Variant v) {
    (void)platform::variantClear(lookupReply);
    lookupReply = v;
  }

  // Atomic because the agent's thread takes and returns references too.
  std::atomic<int> references{0};
  bool running = true;
  bool failRunning = false;
  bool lookupFails = false;
  std::atomic<bool> lookupAnswered{false};
  // Name of the function whose requests evaluate is to fail, while the others go on answering.
  std::string failing;
  std::map<std::string, Variant> replies;
  Variant lookupReply{};

 private:
  ComResult unused() {
    record("unexpected slot");
    return platform::kComNotImplemented;
  }
  void record(std::string call) {
    std::lock_guard lock(callsMutex);
    calls.push_back(std::move(call));
  }
  // Guards the call log alone; the gate below guards the hold flag, so logging does not depend on
  // the state of a lookup.
  std::mutex callsMutex;
  std::vector<std::string> calls;
  std::mutex gate;
  std::condition_variable released;
  bool holdLookup = false;
};

// Hands out the fixture's one FakeApi whoever asks, so the client and the agent thread share a
// script and a log. Its own reference counts are constants, as the fixture decides how long it
// lives.
class FactsetFactory final : public platform::ClassFactory {
 public:
  explicit FactsetFactory(FakeApi* api) : api_(api) {}
  ComResult queryInterface(const Guid& iid, void** object) override {
    *object = iid == platform::kIidClassFactory || iid == platform::kIidUnknown ? this : nullptr;
    return *object != nullptr ? platform::kComOk : platform::kComNoInterface;
  }
  uint32_t addRef() override { return 2; }
  uint32_t release() override { return 1; }
  ComResult createInstance(Unknown*, const Guid& iid, void** object) override {
    if (refuse) return platform::kComFailed;
    return api_->queryInterface(iid, object);
  }
  ComResult lockServer(bool) override { return platform::kComOk; }
  // Atomic because the agent asks for its object on its own thread while the test may have changed
  // the setting.
  std::atomic<bool> refuse{false};

 private:
  FakeApi* api_;
};

using testing::raised;

// The handler is a plain function pointer and has no object to keep state in, so both values live
// here and SetUp resets them.
std::atomic<int> statusReports{0};
std::atomic<bool> stopAsked{false};
// Counts just the reports made while a lookup is pending. A result other than 0 asks the engine to
// stop the operation.
int countStatus(const char* text) {
  if (text != nullptr && std::string(text) == "Waiting for FactSet Economic Series Lookup...")
    ++statusReports;
  return stopAsked ? 1 : 0;
}

class FactsetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    statusReports = 0;
    stopAsked = false;
    previous_ = set_status_handler(&countStatus);
    // The entry ties the ProgId to the class id. Its path does not exist, so objects can come only
    // from the class object registered next.
    ASSERT_TRUE(platform::registerServerLibrary(kClsidApi, kFactsetProgId, "/nonexistent/factset.so"));
    ASSERT_EQ(platform::registerClassObject(kClsidApi, &factory, cookie_), platform::kComOk);
    scriptDefaults();
  }
  // A monthly series of the economic database from January 1990 to
  // December 2000.
  void scriptDefaults() {
    api.reply("valid", text("1"));
    api.reply("description", text("Gross domestic product"));
    api.reply("source", text("Bureau"));
    api.reply("units", text("USD"));
    api.reply("documentation", arrayOf({text("@NA")}));
    api.reply("conv", text("SUMANN"));
    api.reply("dist", text("LINEAR"));
    // With these two the client settles on Monthly, which is why the date requests carry that
    // word.
    api.reply("frequencies", text("D,M"));
    // The day 99 does not exist, yet the client still reads January 1990 from this. With the end
    // in December 2000 that makes 11 years of 12 months, 132 observations.
    api.reply("startdate", text("19900199"));
    api.reply("enddate", text("12/2000"));
  }
  // The gate opens first, since an agent still held there could not finish. Up to 200 rounds of 10
  // ms, about two seconds, are allowed for reaping, and the references are checked last because a
  // running agent holds some.
  void TearDown() override {
    api.release(false);
    for (int i = 0; i < 200 && factset_abandoned_agents() > 0; ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
      factset_reap_agents();
    }
    EXPECT_EQ(factset_abandoned_agents(), 0);
    (void)platform::revokeClassObject(cookie_);
    (void)platform::unregisterServerLibrary(kClsidApi);
    set_status_handler(previous_);
    engine_library().host_window = nullptr;
    EXPECT_EQ(api.references.load(), 0) << "every reference given back";
  }
  // Mode 0 opens for reading, while 1 asks for a new database and is refused.
  std::unique_ptr<foreign_client> open(int32_t mode = 0) {
    return make_foreign_client(kFactsetFormatId, cs("ignored"), mode, 0, 0, cs(""), cs(""), cs(""));
  }

  // Declared ahead of the factory, which keeps its address, and so destroyed after it.
  FakeApi api;
  FactsetFactory factory{&api};

 private:
  message_handler previous_ = nullptr;
  uint32_t cookie_ = 0;
};

TEST_F(FactsetTest, OpeningStartsTheServiceWhenItIsNotRunning) {
  api.running = false;
  std::unique_ptr<foreign_client> client = open();
  EXPECT_EQ(api.taken(), (std::vector<std::string>{"isRunning", "start",
                                                   "action Tamrix Economic Lookup: action=minimize"}));
  // With the log emptied, the second opening shows a single question to the service, as the first
  // one has already started it.
  api.clearCalls();
  std::unique_ptr<foreign_client> again = open();
  EXPECT_EQ(api.taken(), (std::vector<std::string>{"isRunning"}));
}

TEST_F(FactsetTest, OpeningFailures) {
  // Each step of opening has its own code: 1503 for creating, 1603 when the factory makes no
  // object, 1605 when the service reports an error and 1601 when the ProgId is not registered.
  EXPECT_EQ(raised([&] { (void)open(1); }),
            (std::pair<int32_t, std::string>{1503, "cannot create FactSet format databases"}));
  factory.refuse = true;
  EXPECT_EQ(raised([&] { (void)open(); }),
            (std::pair<int32_t, std::string>{1603, "unable to initialise FactSet library"}));
  factory.refuse = false;
  api.failRunning = true;
  EXPECT_EQ(raised([&] { (void)open(); }),
            (std::pair<int32_t, std::string>{1605, "Factset library error: 'service unreachable'"}));
  (void)platform::unregisterServerLibrary(kClsidApi);
  EXPECT_EQ(raised([&] { (void)open(); }),
            (std::pair<int32_t, std::string>{1601, "unable to load FactSet library"}));
}

TEST_F(FactsetTest, TheHeaderComesFromTheRepliesWithTheEndOfPeriodRule) {
  api.reply("documentation", arrayOf({text("line 1"), text("line 2")}));
  std::unique_ptr<foreign_client> client = open();
  // Drops the calls made by opening, so that the log starts with the header requests.
  api.clearCalls();
  record_header h;
  client->read_header(cs("GDP"), h, nullptr);
  const std::vector<std::string> calls = api.taken();
  // The order counts as well: the frequencies come before the two dates, since those requests name
  // the frequency chosen.
  const std::vector<std::string> expressions = {"PSETCAL(FIVEDAY); FDS_ECON_valid(\"GDP\")",
                                                "PSETCAL(FIVEDAY); FDS_ECON_description(\"GDP\")",
                                                "PSETCAL(FIVEDAY); FDS_ECON_source(\"GDP\")",
                                                "PSETCAL(FIVEDAY); FDS_ECON_units(\"GDP\")",
                                                "PSETCAL(FIVEDAY); FDS_ECON_documentation(\"GDP\")",
                                                "PSETCAL(FIVEDAY); FDS_ECON_conv(\"GDP\")",
                                                "PSETCAL(FIVEDAY); FDS_ECON_dist(\"GDP\")",
                                                "PSETCAL(FIVEDAY); FDS_ECON_frequencies(\"GDP\")",
                                                "PSETCAL(FIVEDAY); FDS_ECON_startdate(\"GDP\",Monthly)",
                                                "PSETCAL(FIVEDAY); FDS_ECON_enddate(\"GDP\",Monthly)"};
  std::vector<std::string> sent;
  for (const std::string& c : calls)
    if (c.rfind("PSETCAL", 0) == 0) sent.push_back(c);
  EXPECT_EQ(sent, expressions);
  // A name without a database is taken to belong to FDS_ECON, and the header shows it in full.
  EXPECT_EQ(std::string(h.name.view()), "FDS_ECON\\GDP");
  EXPECT_EQ(std::string(h.description.text.view()), "Gross domestic product");
  EXPECT_EQ(std::string(h.source.text.view()), "Bureau");
  EXPECT_EQ(std::string(h.units.text.view()), "USD");
  // The lines of the documentation are joined by tabs.
  EXPECT_EQ(std::string(h.remarks.text.view()), "line 1\tline 2");
  // These are the engine's numbers for the scripted methods, SUMANN and LINEAR.
  EXPECT_EQ(h.high_to_low, 130);
  EXPECT_EQ(h.low_to_high, 1280);
  EXPECT_EQ(h.last_update, -1);
  EXPECT_EQ(h.frequency, dbfreq::kMonthly);
  EXPECT_EQ(h.start, db_date_period_start(dbfreq::kMonthly, 1990, 1, 1));
  EXPECT_EQ(h.end, db_date_period_start(dbfreq::kMonthly, 2000, 12, 1));
  EXPECT_EQ(h.observations, 132);
}

TEST_F(FactsetTest, FrequenciesAndDatesOfTheSeries) {
  std::unique_ptr<foreign_client> client = open();
  struct Case {
    const char* name;
    const char* frequencies;
    const char* first;
    const char* last;
    int32_t freq;
    db_date start;
    db_date end;
    int32_t obs;
  };
  // The counts include both ends. From February to November 2001 is the first to the fourth
  // quarter, so 4. Business days from Friday 5 to Friday 12 January skip one weekend, so 6. The
  // years 1999 to 2003 make 5.
  const Case cases[] = {
      // A frequency in the name wins over the service's.
      {"ECO\\GDP (Q)", "D,M", "20010215", "20011115", dbfreq::kQuarterly,
       db_date_period_start(dbfreq::kQuarterly, 2001, 1, 1),
       db_date_period_start(dbfreq::kQuarterly, 2001, 10, 1), 4},
      // No frequency reply is daily; a Sunday start moves to the Friday.
      {"ECO\\X", "", "20010107", "20010112", dbfreq::kBusinessDaily,
       db_date_period_start(dbfreq::kBusinessDaily, 2001, 1, 5),
       db_date_period_start(dbfreq::kBusinessDaily, 2001, 1, 12), 6},
      // Weeks run Friday to Thursday: a Wednesday start and a Thursday end
      // both move to the Friday before.
      {"ECO\\W", "W", "20010110", "20010118", dbfreq::kWeekly, db_date{}, db_date{}, 2},
      {"ECO\\A", "Annual", "1999", "2003", dbfreq::kAnnual, db_date_period_start(dbfreq::kAnnual, 1999, 1, 1),
       db_date_period_start(dbfreq::kAnnual, 2003, 1, 1), 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    api.reply("frequencies", text(c.frequencies));
    api.reply("startdate", text(c.first));
    api.reply("enddate", text(c.last));
    data_record h;
    client->read_header(cs(c.name), h, nullptr);
    EXPECT_EQ(h.frequency, c.freq);
    EXPECT_EQ(h.observations, c.obs);
    // The weekly row has empty dates as placeholders; its real ones are checked below through the
    // text of the data request.
    if (c.freq != dbfreq::kWeekly) {
      EXPECT_EQ(h.start, c.start);
      EXPECT_EQ(h.end, c.end);
    }
  }
  // The weekly dates, as the values are asked for.
  api.reply("frequencies", text("W"));
  api.reply("startdate", text("20010110"));
  api.reply("enddate", text("20010118"));
  // Two values for the two weeks, because a different number would be refused.
  api.reply("DATA", arrayOf({platform::variantOfDouble(1), platform::variantOfDouble(2)}));
  api.clearCalls();
  data_record r;
  client->read_object(cs("ECO\\W"), r, nullptr);
  // The name splits at the backslash into the database ECO and the series W. Wednesday 10 January
  // goes back to the 5th and Thursday 18 to the 12th.
  EXPECT_EQ(api.taken().back(), "PSETCAL(FIVEDAY); ECO_DATA(\"W\",1/5/2001,1/12/2001,Weekly)");

  // A start that no picture reads lies ten years before today.
  api.reply("frequencies", text("A"));
  api.reply("startdate", text("soon"));
  // An end that cannot be read stands for today, so the range runs from ten years ago to this
  // year, and both ends counted give 11.
  api.reply("enddate", text(""));
  record_header h;
  client->read_header(cs("ECO\\A"), h, nullptr);
  int32_t year = 0;
  int32_t month = 0;
  int32_t day = 0;
  yearMonthDayOfDay(currentLocalDateTime().day, year, month, day);
  EXPECT_EQ(h.start, db_date_period_start(dbfreq::kAnnual, year - 10, 1, 1));
  EXPECT_EQ(h.end, db_date_period_start(dbfreq::kAnnual, year, 1, 1));
  EXPECT_EQ(h.observations, 11);
}

TEST_F(FactsetTest, RepliesTheDriverRefuses) {
  std::unique_ptr<foreign_client> client = open();
  record_header h;
  struct Case {
    const char* function;
    const char* reply;
    const char* name;
    std::pair<int32_t, std::string> error;
  };
  // The first row shows that the message quotes the name as it was given, blanks included. In the
  // last one the replies are fine and the frequency in the name is at fault.
  const Case cases[] = {
      {"valid", "0", " GDP ", {501, "object ' GDP ' does not exist"}},
      {"conv", "average", "GDP", {1516, "unrecognized frequency conversion method 'average'"}},
      {"dist", "SPLINE", "GDP", {1516, "unrecognized frequency conversion method 'SPLINE'"}},
      {"frequencies", "D,X", "GDP", {1511, "invalid or incompatible frequency"}},
      {"valid", "1", "GDP(bogus)", {1517, "syntax error: 'bogus' is not a valid frequency specification"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reply);
    api.reply(c.function, text(c.reply));
    EXPECT_EQ(raised([&] { client->read_header(cs(c.name), h, nullptr); }), c.error);
    // Puts the good replies back, so that the next row fails on its own reply and not on this one.
    scriptDefaults();
  }
}

TEST_F(FactsetTest, ValuesAreReadForTheHeadersRange) {
  api.reply("frequencies", text("M"));
  api.reply("startdate", text("20010101"));
  api.reply("enddate", text("20010301"));
  // One value for each month from January to March: a number, a gap and a number sent as text. The
  // gap is read as the missing value and the text is converted.
  api.reply("DATA", arrayOf({platform::variantOfDouble(1.5), empty(), text("2.5")}));
  std::unique_ptr<foreign_client> client = open();
  api.clearCalls();
  data_record r;
  client->read_object(cs("GDP"), r, nullptr);
  // The end date in the request is the first day of the last month, not its last day.
  EXPECT_EQ(api.taken().back(), "PSETCAL(FIVEDAY); FDS_ECON_DATA(\"GDP\",1/1/2001,3/1/2001,Monthly)");
  ASSERT_EQ(data_record_value_count(r), 3);
  std::vector<double> v(3);
  data_record_get_values(r, v.data(), 3);
  EXPECT_EQ(v, (std::vector<double>{1.5, kDbMissing, 2.5}));
  EXPECT_EQ(r.columns, 1);
  EXPECT_EQ(r.value_kind, 2);
  // A prefix test, as the rest of the history line is left open.
  EXPECT_EQ(std::string(r.history.text.view()).rfind("Imported from FactSet: ", 0), 0u);

  // Two values cannot fill three months. An empty reply, tried next, is taken to mean that the
  // object does not exist.
  api.reply("DATA", arrayOf({platform::variantOfDouble(1.5), empty()}));
  EXPECT_EQ(raised([&] { client->read_object(cs("GDP"), r, nullptr); }),
            (std::pair<int32_t, std::string>{1513, "number of observations does not match range"}));
  api.reply("DATA", empty());
  EXPECT_EQ(raised([&] { client->read_object(cs("GDP"), r, nullptr); }),
            (std::pair<int32_t, std::string>{501, "object 'GDP' does not exist"}));
  // A failing data request is an error, unlike the failing units request below, which just leaves
  // its field empty.
  api.failing = "DATA";
  EXPECT_EQ(raised([&] { client->read_object(cs("GDP"), r, nullptr); }).first, 1605);
  api.failing = "units";
  record_header h;
  client->read_header(cs("GDP"), h, nullptr);
  EXPECT_EQ(h.units.text.length(), 0) << "a single failing request is an empty reply";
}

// The form a lookup result takes: database and function, then the series, both dates and the
// frequency in parentheses.
const char* kLineA = "FDS_ECON_DATA(\"GDP\",19900101,20001231,Monthly)";

TEST_F(FactsetTest, TheLookupsLinesBecomeTheSelection) {
  // The first element is the number of lines that follow, here 3 with one of them repeated.
  api.lookup(
      arrayOf({platform::variantOfInt(3), text(kLineA), text("ECO_DATA(CPI,2001,2005,A)"), text(kLineA)}));
  std::unique_ptr<foreign_client> client = open();
  record_header h;
  client->begin_scan(cs("*"), cs(""));
  EXPECT_FALSE(client->next_record(h)) << "no selection without a lookup";
  api.clearCalls();
  counted_string fields;
  void* browser = nullptr;
  ASSERT_EQ(client->run_custom_gui(cs(""), fields, &browser), 1);
  EXPECT_EQ(std::string(fields.view()), "name,type,freq,start,end,description");
  // The agent asks about the service again for its own object. It passes no parameters, since no
  // host window is set.
  EXPECT_EQ(api.taken(),
            (std::vector<std::string>{"isRunning", "action Tamrix Economic Lookup: no parameters"}));
  ASSERT_TRUE(client->next_record(h));
  // Unlike read_header, the selection leaves out the database name for the economic database,
  // while ECO stays in front of CPI.
  EXPECT_EQ(std::string(h.name.view()), "GDP");
  EXPECT_EQ(h.frequency, dbfreq::kMonthly);
  EXPECT_EQ(h.start, db_date_period_start(dbfreq::kMonthly, 1990, 1, 1));
  EXPECT_EQ(h.observations, 132);
  ASSERT_TRUE(client->next_record(h));
  EXPECT_EQ(std::string(h.name.view()), "ECO\\CPI");
  EXPECT_EQ(h.frequency, dbfreq::kAnnual);
  EXPECT_EQ(h.observations, 5);
  EXPECT_FALSE(client->next_record(h)) << "the repeated line is kept empty";
  EXPECT_FALSE(client->next_record(h));

  // The window handle reaches the action as a decimal number.
  engine_library().host_window = reinterpret_cast<void*>(uintptr_t{4660});
  api.clearCalls();
  ASSERT_EQ(client->run_custom_gui(cs(""), fields, &browser), 1);
  EXPECT_EQ(api.taken().back(), "action Tamrix Economic Lookup: action=lookup,parent=4660");
}

// Four ways for a lookup to end without lines. Each gives 0 and no selection, and none raises an
// error.
TEST_F(FactsetTest, LookupsThatGiveNothing) {
  std::unique_ptr<foreign_client> client = open();
  counted_string fields;
  record_header h;
  struct Case {
    const char* what;
    std::function<void()> arrange;
  };
  const Case cases[] = {
      {"cancelled", [&] { api.lookup(arrayOf({platform::variantOfInt(0)})); }},
      {"count that does not match",
       [&] {
         // The count says 3 but two lines follow, so the whole result is dropped and not read in
         // part.
         api.lookup(arrayOf({text("3"), text(kLineA), text(kLineA)}));
       }},
      {"failing call", [&] { api.lookupFails = true; }},
      {"no object on the agent's thread",
       [&] {
         api.lookupFails = false;
         api.lookup(arrayOf({platform::variantOfInt(1), text(kLineA)}));
         // The client is already open, so the refusal hits just the object that the agent makes
         // for itself. The failure of the previous row is switched off first, to leave this as the
         // only cause.
         factory.refuse = true;
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.arrange();
    EXPECT_EQ(client->run_custom_gui(cs(""), fields, nullptr), 0);
    EXPECT_FALSE(client->next_record(h));
  }
}

TEST_F(FactsetTest, StoppingTheWaitLeavesALateResultToTheAgent) {
  api.lookup(arrayOf({platform::variantOfInt(1), text(kLineA)}));
  std::unique_ptr<foreign_client> client = open();
  counted_string fields;
  // The gate has to close before the dialog starts, or the agent could answer before the stop is
  // noticed.
  api.release(true);
  stopAsked = true;
  EXPECT_EQ(raised([&] { (void)client->run_custom_gui(cs(""), fields, nullptr); }),
            (std::pair<int32_t, std::string>{902, "operation aborted by user"}));
  // The agent cannot be interrupted at the gate, so it is left behind and counted until it is
  // reaped.
  EXPECT_EQ(factset_abandoned_agents(), 1);
  // The agent must get by without the client from here on, because it answers after the client has
  // been destroyed.
  client.reset();  // the driver goes while the dialog is still up
  api.release(false);
  // Waits a second at most, in 200 steps of 5 ms, for the agent to pass the gate.
  for (int i = 0; i < 200 && !api.lookupAnswered; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  EXPECT_TRUE(api.lookupAnswered);
  stopAsked = false;
}

TEST_F(FactsetTest, AnAnswerThatComesLateIsWaitedFor) {
  api.lookup(arrayOf({platform::variantOfInt(1), text(kLineA)}));
  std::unique_ptr<foreign_client> client = open();
  api.release(true);
  // Opens the gate from another thread after 100 ms, as the test's own thread is busy inside the
  // dialog call.
  std::thread later([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    api.release(false);
  });
  counted_string fields;
  const int32_t chosen = client->run_custom_gui(cs(""), fields, nullptr);
  // Joined before the checks, since destroying a thread that is still joinable ends the program.
  later.join();
  EXPECT_EQ(chosen, 1);
  // Several reports during one wait show that the caller wakes up at intervals and does not block
  // until the answer comes.
  EXPECT_GE(statusReports.load(), 3) << "the caller kept the host informed";
}

TEST(FactsetLookupLine, NamesDatesAndRefusals) {
  record_header h;
  factset_parse_lookup_line(h, "fds_econ_DATA(GDP,1990,2000,A)");
  EXPECT_EQ(std::string(h.name.view()), "GDP") << "the economic database in any case";
  // Blanks around the name and quotes around the series are accepted. Dates that cannot be read
  // become today and the same month ten years earlier, so quarterly data has 10 times 4 plus 1, or
  // 41, observations.
  factset_parse_lookup_line(h, " ECO_DATA (\"X\",never,never,Quarterly)");
  EXPECT_EQ(std::string(h.name.view()), "ECO\\X");
  int32_t year = 0;
  int32_t month = 0;
  int32_t day = 0;
  yearMonthDayOfDay(currentLocalDateTime().day, year, month, day);
  EXPECT_EQ(h.frequency, dbfreq::kQuarterly);
  EXPECT_EQ(h.start, db_date_period_start(dbfreq::kQuarterly, year - 10, month, 1));
  EXPECT_EQ(h.end, db_date_period_start(dbfreq::kQuarterly, year, month, 1));
  EXPECT_EQ(h.observations, 41);
  // An empty frequency gives 0 and no error, so a caller has to be ready for a header without one.
  factset_parse_lookup_line(h, "ECO_DATA(\"Y\",01/2001,02/2001,)");
  EXPECT_EQ(std::string(h.name.view()), "ECO\\Y");
  EXPECT_EQ(h.frequency, 0) << "a word the driver does not know";
  // Parentheses in the wrong order count as missing. The _DATA part is matched with its underscore
  // and in capitals, although the database name before it may be in either case.
  const std::pair<const char*, const char*> refusals[] = {
      {"ECO_DATA", "syntax error: parentheses not found in factset browser results"},
      {"ECO_DATA)x(", "syntax error: parentheses not found in factset browser results"},
      {"ECO_data(X,1990,2000,A)", "syntax error: '_DATA' not found in factset browser results"},
      {"DATA(X,1990,2000,A)", "syntax error: '_DATA' not found in factset browser results"},
  };
  for (const auto& refusal : refusals) {
    SCOPED_TRACE(refusal.first);
    EXPECT_EQ(raised([&] { factset_parse_lookup_line(h, refusal.first); }),
              (std::pair<int32_t, std::string>{1517, refusal.second}));
  }
}

TEST(FactsetWords, FrequencyWordsDatesAndConversions) {
  // The first letter decides, in either case, which is why Apple passes for annual. An empty word
  // or an unknown letter gives 0.
  const std::pair<const char*, int32_t> words[] = {
      {"ANNUAL", 20}, {"yearly", 20}, {"Apple", 20}, {"y", 20}, {"Quarterly", 40}, {"monthly", 50},
      {"Weekly", 60}, {"daily", 70},  {"d", 70},     {"", 0},   {"X", 0}};
  for (const auto& [word, freq] : words) EXPECT_EQ(factset_frequency_from_text(word), freq) << word;
  EXPECT_STREQ(factset_frequency_word(70), "Daily");
  EXPECT_STREQ(factset_frequency_word(80), "?");
  // 15 February is 31 plus 14, or 45, days after 1 January. Without a day the first of the month
  // is meant, 31 days on, and a year alone means 1 January.
  EXPECT_EQ(factset_parse_date("20010215"), (DatePair{kDay20010101 + 45, 0}));
  EXPECT_EQ(factset_parse_date("02/15/2001"), (DatePair{kDay20010101 + 45, 0}));
  EXPECT_EQ(factset_parse_date("02/2001"), (DatePair{kDay20010101 + 31, 0}));
  EXPECT_EQ(factset_parse_date("2001"), (DatePair{kDay20010101, 0}));
  EXPECT_TRUE(factset_parse_date("").isNA());
  // An impossible date yields the NA value and does not throw, which lets the client fall back to
  // a default range.
  EXPECT_TRUE(factset_parse_date("13/45/2001").isNA());
  // Starts at -1 so that the 0 stored for an empty word can be told from a value left alone.
  int32_t method = -1;
  EXPECT_TRUE(factset_high_to_low("", method));
  EXPECT_EQ(method, 0);
  EXPECT_TRUE(factset_high_to_low("MINNP", method));
  EXPECT_EQ(method, 6);
  EXPECT_FALSE(factset_high_to_low("Average", method));
  EXPECT_TRUE(factset_low_to_high("NONE", method));
  EXPECT_EQ(method, 1792);
  // Conversion words must match in case, unlike frequency words: NONE is known and none is not.
  EXPECT_FALSE(factset_low_to_high("none", method));
  // The builder quotes the series and adds the arguments as they stand. The PSETCAL prefix seen in
  // the requests is not part of its result.
  EXPECT_EQ(factset_expression("FDS_ECON", "GDP", "DATA", "a,b"), "FDS_ECON_DATA(\"GDP\",a,b)");
}

}  // namespace
}  // namespace tamrix
