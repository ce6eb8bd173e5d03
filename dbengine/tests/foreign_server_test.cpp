// The server of foreign formats over a small in-memory driver: selection by
// query, formatted fields, blob write-back, transfer into a native
// database, name patterns of queries, and the blob field conditions that
// selections compile.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "dbengine/core/field_names.h"
#include "dbengine/exports/format_servers.h"
#include "dbengine/model/blob_field_expr.h"
#include "dbengine/model/header_text.h"
#include "dbengine/server/foreign_server.h"
#include "dbengine/server/format_table.h"
#include "dbengine/tests/native_server_support.h"

namespace tamrix {
namespace {

using nativetest::cs;
using nativetest::series;
using nativetest::valuesOf;

// A driver over a map of objects. It logs the calls it serves.
class MapClient : public foreign_client {
 public:
  explicit MapClient(std::string keys = "name") : keys_(std::move(keys)) {}

  int32_t format_id() const override { return 3; }
  counted_string key_fields() override { return cs(keys_); }
  void begin_scan(const counted_string& pattern, const counted_string&) override {
    log.push_back("begin " + std::string(pattern.view()));
    cursor_ = objects.begin();
    scanning_ = true;
  }
  bool next_record(record_header& record) override {
    if (!scanning_ || cursor_ == objects.end()) {
      scanning_ = false;
      return false;
    }
    record = cursor_->second;
    ++cursor_;
    return true;
  }
  void end_scan() override {
    log.push_back("end");
    scanning_ = false;
  }
  void read_header(const counted_string& name, record_header& record, const counted_string*) override {
    record = find(name);
  }
  void read_object(const counted_string& name, data_record& record, const counted_string*) override {
    log.push_back("read " + std::string(name.view()));
    record = find(name);
  }
  void write_object(data_record& record, int32_t mode) override {
    log.push_back("write " + std::string(record.name.view()) + " " + std::to_string(mode));
    objects[std::string(record.name.view())] = record;
  }
  int32_t query_term_hook(const counted_string& field, int32_t, counted_string& value) override {
    // The source spells the currency out.
    if (field.view() == "units" && value.view() == "usd") {
      value = cs("US dollars");
      return 1;
    }
    return 0;
  }

  std::map<std::string, data_record> objects;
  std::vector<std::string> log;

 private:
  const data_record& find(const counted_string& name) {
    auto it = objects.find(std::string(name.view()));
    if (it == objects.end()) throw db_exception::with_text(kErrorObjectMissing, name);
    return it->second;
  }

  std::string keys_;
  std::map<std::string, data_record>::iterator cursor_;
  bool scanning_ = false;
};

class ForeignServerTest : public nativetest::NativeServerTest {
 protected:
  void SetUp() override {
    NativeServerTest::SetUp();
    auto driver = std::make_unique<MapClient>();
    client = driver.get();
    client->objects["gdp"] = series("gdp", dbfreq::kQuarterly, {1.5, 2.5, 3.5}, "Gross product");
    client->objects["gnp"] = series("gnp", dbfreq::kAnnual, {4, 5});
    client->objects["cpi"] = series("cpi", dbfreq::kQuarterly, {100, 101});
    server = std::make_unique<foreign_server>(std::move(driver), cs("mapdb"), 0);
  }

  std::vector<std::string> selected(const std::string& query, const std::string& fields = "name") {
    server->select_records_by_query(cs(fields), cs(query), cs(""));
    std::vector<std::string> out;
    char buffer[256];
    int32_t length = 0;
    while (server->read_record_information(buffer, sizeof buffer, &length, cs(";")) != 0)
      out.emplace_back(buffer, static_cast<size_t>(length));
    return out;
  }

  MapClient* client = nullptr;
  std::unique_ptr<foreign_server> server;
};

TEST_F(ForeignServerTest, SelectionByQueryFormatsTheListedFieldsOfMatchingObjects) {
  EXPECT_EQ(selected("freq = q", "name,freq"), (std::vector<std::string>{"cpi;Q", "gdp;Q"}));
  // The driver was asked to scan with the pattern the query gives its key field.
  selected("name matches g*");
  EXPECT_EQ(client->log.back(), "begin g*");
  EXPECT_EQ(selected("name matches g*"), (std::vector<std::string>{"gdp", "gnp"}));
  EXPECT_EQ(selected(""), (std::vector<std::string>{"cpi", "gdp", "gnp"}));
}

TEST_F(ForeignServerTest, BadQueriesAndFieldListsAreSyntaxErrors) {
  for (const char* query : {"name matches", "freq q", "3 = q"}) {
    try {
      server->select_records_by_query(cs("name"), cs(query), cs(""));
      ADD_FAILURE() << query;
    } catch (const db_exception& e) {
      EXPECT_EQ(e.code, 900) << query;
    }
  }
  try {
    server->select_records_by_query(cs("name freq"), cs(""), cs(""));
    ADD_FAILURE();
  } catch (const db_exception& e) {
    EXPECT_EQ(e.code, 900);
  }
}

TEST_F(ForeignServerTest, WithoutScanBitsASelectionCompilesButYieldsNothing) {
  server->set_memcache_mode(static_cast<int32_t>(readmode::kScanDriver | readmode::kScanCache), 0);
  EXPECT_EQ(server->read_mode(), readmode::kReadSource | readmode::kWriteSource);
  EXPECT_TRUE(selected("name matches *").empty());
  EXPECT_THROW(server->select_records_by_query(cs("name"), cs("freq"), cs("")), db_exception);
  server->set_memcache_mode(0, 0);
  EXPECT_EQ(server->read_mode(), readmode::kDefault);
}

TEST_F(ForeignServerTest, OperationsTheDriverLacksAreRefusedWithItsFormat) {
  try {
    server->delete_record(cs("gdp"));
    ADD_FAILURE();
  } catch (const db_exception& e) {
    EXPECT_EQ(e.code, kErrorUnsupportedOperation);
    EXPECT_EQ(std::string(e.arguments.view()), "delete from;" + std::string(format_display_name(3).view()));
  }
  counted_string pages;
  int32_t index = 7;
  server->get_page_list(pages, cs(","), &index);
  EXPECT_EQ(std::string(pages.view()), "<default>");
  EXPECT_EQ(index, 7);
  server->set_active_page(cs("<DEFAULT>"));
  for (const char* page : {"", "other"}) {
    try {
      server->set_active_page(cs(page));
      ADD_FAILURE() << page;
    } catch (const db_exception& e) {
      EXPECT_EQ(e.code, kErrorPageNotFound);
    }
  }
  counted_string ids;
  int32_t position = 0;
  server->get_id_series(ids, cs(","), &position);
  EXPECT_EQ(ids.length(), 0);
  EXPECT_EQ(position, -1);
}

TEST_F(ForeignServerTest, CreateServerGivesFormatNotFoundForAFormatWithoutADriver) {
  try {
    (void)create_server(49, cs(path("somebank")), 0, 0, 3000, cs(""), cs(""), cs(""));
    ADD_FAILURE();
  } catch (const db_exception& e) {
    EXPECT_EQ(e.code, kErrorFormatNotFound);
  }
}

TEST_F(ForeignServerTest, BlobsRoundTripThroughTheDriver) {
  // Reading: the object form of the driver's object.
  data_record read = nativetest::fetchObject(*server, "gdp");
  EXPECT_EQ(valuesOf(read), (std::vector<double>{1.5, 2.5, 3.5}));
  // Writing: closing the blob writes the parsed object under the blob's name.
  nativetest::storeObject(*server, "newgdp", series("whatever", dbfreq::kAnnual, {7, 8, 9}, "Saved"));
  EXPECT_EQ(client->log.back(), "write newgdp 2");
  ASSERT_TRUE(client->objects.count("newgdp"));
  EXPECT_EQ(valuesOf(client->objects["newgdp"]), (std::vector<double>{7, 8, 9}));
  EXPECT_EQ(std::string(client->objects["newgdp"].description.text.view()), "Saved");
  EXPECT_EQ(std::string(server->get_last_record_name().view()), "newgdp");
  // Neither read_source nor prefetch: the read is refused.
  server->set_memcache_mode(static_cast<int32_t>(readmode::kReadSource), 0);
  try {
    (void)nativetest::fetchObject(*server, "gdp");
    ADD_FAILURE();
  } catch (const db_exception& e) {
    EXPECT_EQ(e.code, kErrorAlreadyUpToDate);
  }
}

TEST_F(ForeignServerTest, TransferIntoANativeDatabaseGivesTheSameObjects) {
  auto native = create();
  server->transfer_record(cs("gdp"), *native, cs("x_*"), 0);
  server->transfer_record(cs("gnp"), *native, cs(""), 0);
  const data_record gdp = nativetest::fetchObject(*native, "x_gdp");
  EXPECT_EQ(valuesOf(gdp), (std::vector<double>{1.5, 2.5, 3.5}));
  EXPECT_EQ(gdp.frequency, dbfreq::kQuarterly);
  EXPECT_EQ(valuesOf(nativetest::fetchObject(*native, "gnp")), (std::vector<double>{4, 5}));
  // A missing source leaves nothing behind and reports the driver's error.
  try {
    server->transfer_record(cs("nothere"), *native, cs(""), 0);
    ADD_FAILURE();
  } catch (const db_exception& e) {
    EXPECT_EQ(e.code, kErrorObjectMissing);
  }
}

TEST_F(ForeignServerTest, RecordInformationGroupsFieldsWithBlankLines) {
  counted_string info;
  server->get_record_information(info, cs("\n"), cs("gdp"), cs(""));
  const std::string text(info.view());
  EXPECT_NE(text.find("Name: gdp"), std::string::npos) << text;
  EXPECT_NE(text.find("\n\nDescription: Gross product"), std::string::npos) << text;
  EXPECT_EQ(text.find('\t'), std::string::npos);
}

TEST_F(ForeignServerTest, SummaryNamesTheFormat) {
  EXPECT_EQ(std::string(server->get_summary_information().view()),
            std::string(format_display_name(3).view()) + " format database:\n\n");
}

// Name patterns the base driver derives from a query over its key fields.
TEST(ForeignClientNamePattern, KeyFieldCases) {
  struct Case {
    const char* keys;
    const char* query;
    const char* pattern;
  };
  const Case cases[] = {
      {"name", "", "*"},
      {"name", "name matches \"gdp*\"", "gdp*"},
      {"name", "name = \"gdp x\"", "*"},
      {"name+", "name = \"gdp x\"", "gdp x"},
      {"name", "freq = q", "*"},
      {"name|description", "(name matches a* and description = b)", "a*|b"},
      {"name|description", "name matches a* and freq = q", "a*|*"},
      {"name|description", "(name matches a* or description = b)", "*|*"},
      {"name|description", "description = b", "*|b"},
  };
  for (const Case& c : cases) {
    MapClient client(c.keys);
    blob_field_query query;
    blob_field_query_compile(query, cs(c.query), true, nullptr);
    ASSERT_FALSE(query.failed) << c.query;
    EXPECT_EQ(std::string(client.name_pattern_for_query(query.compiled).view()), c.pattern)
        << c.keys << " / " << c.query;
  }
}

TEST(BlobFieldQuery, CompilesAndTestsHeaderConditions) {
  data_record r = series("gdp", dbfreq::kQuarterly, {1, 2});
  r.display_name.text = cs("Gross Domestic Product");
  record_header_build_attribute_text(r, false);
  record_header_set_custom_attribute(r, field_number_from_name(cs("region"), true), cs("north"));

  blob_field_query q;
  blob_field_query_compile(q, cs("[display_name] matches gross"), false, nullptr);
  ASSERT_FALSE(q.failed) << q.error.view();
  EXPECT_TRUE(blob_field_query_test(q, r));
  blob_field_query_compile(q, cs("display_name matches net and freq = q"), false, nullptr);
  EXPECT_FALSE(blob_field_query_test(q, r));
  blob_field_query_compile(q, cs(""), false, nullptr);
  EXPECT_TRUE(blob_field_query_test(q, r));

  blob_field_query_compile(q, cs("region = north"), true, nullptr);
  ASSERT_FALSE(q.failed);
  EXPECT_TRUE(blob_field_query_test(q, r));
  blob_field_query_compile(q, cs("region = north"), false, nullptr);
  EXPECT_TRUE(q.failed);
  EXPECT_EQ(std::string(q.error.view()), "'region' is not a valid field name ");

  struct Bad {
    const char* text;
    const char* error;
  };
  for (const Bad& bad :
       {Bad{"name gdp", "expecting relational operator"}, Bad{"3 = name", "expecting field name"}}) {
    blob_field_query_compile(q, cs(bad.text), false, nullptr);
    EXPECT_TRUE(q.failed) << bad.text;
    EXPECT_EQ(std::string(q.error.view()), bad.error);
    EXPECT_THROW((void)blob_field_query_test(q, r), db_exception);
  }
}

TEST(BlobFieldQuery, RewrittenValuesStayOneQuotedToken) {
  MapClient client;
  data_record r = series("gdp", dbfreq::kQuarterly, {1, 2});
  r.units.text = cs("US dollars");
  blob_field_query q;
  blob_field_query_compile(q, cs("units = \"usd\" and name = gdp"), false, &client);
  ASSERT_FALSE(q.failed);
  EXPECT_NE(std::string(q.compiled.view()).find("units = \"US dollars\""), std::string::npos)
      << q.compiled.view();
  EXPECT_TRUE(blob_field_query_test(q, r));
  // Unquoted, a rewritten value with a blank is quoted so that it reads back whole.
  blob_field_query_compile(q, cs("units = usd"), false, &client);
  EXPECT_EQ(std::string(q.compiled.view()), "units = \"US dollars\"");
  EXPECT_TRUE(blob_field_query_test(q, r));
}

// A driver whose reads and writes go through the object cache.
class CachingClient : public MapClient {
 public:
  bool cache_enabled() override { return true; }
  bool write_cache_enabled() override { return true; }
  void read_object(const counted_string& name, data_record& record, const counted_string* options) override {
    if (name.view() == "login") throw db_exception(304);
    MapClient::read_object(name, record, options);
  }
};

class ObjectCacheTest : public ForeignServerTest {
 protected:
  void SetUp() override {
    nativetest::NativeServerTest::SetUp();
    auto driver = std::make_unique<CachingClient>();
    client = driver.get();
    for (const char* name : {"a0", "a1", "a2", "a3", "a4", "a5", "a6", "a7", "a8", "a9"})
      client->objects[name] = series(name, dbfreq::kAnnual, {1, 2});
    client->objects["gdp"] = series("gdp", dbfreq::kQuarterly, {1.5, 2.5, 3.5});
    server = std::make_unique<foreign_server>(std::move(driver), cs("cachedb"), 1);
    previousStatus = set_status_handler(&ObjectCacheTest::record);
    statuses().clear();
  }
  void TearDown() override {
    set_status_handler(previousStatus);
    nativetest::NativeServerTest::TearDown();
  }
  static std::vector<std::string>& statuses() {
    static std::vector<std::string> list;
    return list;
  }
  static int record(const char* text) {
    statuses().emplace_back(text);
    return 0;
  }
  size_t reads() const {
    return static_cast<size_t>(std::count_if(client->log.begin(), client->log.end(),
                                             [](const std::string& l) { return l.rfind("read ", 0) == 0; }));
  }
  void mode(uint32_t bits) { server->set_memcache_mode(-1, static_cast<int32_t>(bits)); }

  message_handler previousStatus = nullptr;
};

TEST_F(ObjectCacheTest, DefaultModeReadsNeverTouchTheCache) {
  (void)nativetest::fetchObject(*server, "gdp");
  (void)nativetest::fetchObject(*server, "gdp");
  EXPECT_EQ(reads(), 2u);
  EXPECT_EQ(client->cache.count(-1), 0);
}

TEST_F(ObjectCacheTest, PrefetchListsTheNameAndARefreshFetchesIt) {
  mode(readmode::kPrefetch | readmode::kReadCache | readmode::kScanDriver);
  try {
    (void)nativetest::fetchObject(*server, "gdp");
    ADD_FAILURE();
  } catch (const db_exception& e) {
    EXPECT_EQ(e.code, kErrorAddedToPrefetch);
  }
  EXPECT_EQ(reads(), 0u);
  EXPECT_EQ(client->cache.count(cachestate::kRequested), 1);
  EXPECT_EQ(server->refresh(0, cs(""), cs(""), cachestate::kRequested, -1, 0), 1);
  EXPECT_EQ(reads(), 1u);
  EXPECT_EQ(valuesOf(nativetest::fetchObject(*server, "gdp")), (std::vector<double>{1.5, 2.5, 3.5}));
  EXPECT_EQ(reads(), 1u);

  // A changed object comes back with the next refresh.
  client->objects["gdp"] = series("gdp", dbfreq::kQuarterly, {9, 9});
  EXPECT_EQ(server->refresh(-1, cs("gdp"), cs(""), cachestate::kRequested, -1, 0), 1);
  EXPECT_EQ(reads(), 2u);
  EXPECT_EQ(valuesOf(nativetest::fetchObject(*server, "gdp")), (std::vector<double>{9, 9}));
  // Another options text is another entry.
  counted_string options("link");
  data_record r;
  EXPECT_THROW(server->fetch_object(cs("gdp"), r, &options), db_exception);
  EXPECT_EQ(client->cache.count(-1), 2);
}

TEST_F(ObjectCacheTest, TheServerRefreshCarriesTheNamesAndReadOptions) {
  mode(readmode::kPrefetch | readmode::kReadCache | readmode::kScanDriver);
  ObjectServer& any = *server;
  const counted_string quarterly("Q 1990Q1 2000Q4");
  EXPECT_EQ(any.refresh_memcache(0, cs("gdp, a1"), quarterly, cachestate::kRequested, -1, 0), 2);
  EXPECT_EQ(reads(), 2u);
  data_record r;
  server->fetch_object(cs("gdp"), r, &quarterly);
  EXPECT_EQ(valuesOf(r), (std::vector<double>{1.5, 2.5, 3.5}));
  EXPECT_EQ(reads(), 2u) << "answered by the entry of those options";
  EXPECT_THROW((void)nativetest::fetchObject(*server, "gdp"), db_exception) << "other options: not fetched";
}

TEST_F(ObjectCacheTest, FetchErrorsAreStoredAndLoginErrorsStopTheRefresh) {
  mode(readmode::kPrefetch | readmode::kReadCache);
  EXPECT_EQ(server->refresh(0, cs("nothere, gdp"), cs(""), cachestate::kRequested, -1, 0), 2);
  const size_t before = reads();
  try {
    (void)nativetest::fetchObject(*server, "nothere");
    ADD_FAILURE();
  } catch (const db_exception& e) {
    EXPECT_EQ(e.code, kErrorObjectMissing);
  }
  EXPECT_EQ(reads(), before);
  EXPECT_THROW((void)server->refresh(-1, cs("login"), cs(""), cachestate::kRequested, -1, 0), db_exception);
}

TEST_F(ObjectCacheTest, FetchLoopHonoursLimitAndReportsItsOpening) {
  for (int i = 0; i < 10; ++i)
    client->cache.request(cs("a" + std::to_string(i)), nullptr, cachestate::kRequested);
  EXPECT_GE(client->cache.bucket_count(), 16);
  EXPECT_EQ(client->cache_objects(cachestate::kRequested, 0, 0), 0);
  EXPECT_TRUE(statuses().empty());
  EXPECT_EQ(client->cache_objects(cachestate::kRequested, 3, -1), 3);
  ASSERT_FALSE(statuses().empty());
  EXPECT_EQ(statuses().front(), "Caching 3 objects...");
  EXPECT_EQ(statuses().back(), "3 objects cached...");
  EXPECT_EQ(client->cache.count(cachestate::kFetched), 3);
  statuses().clear();
  EXPECT_EQ(client->cache_objects(cachestate::kRequested, -1, 0), 7);
  EXPECT_EQ(statuses().front(), "Caching objects...");
  client->cache.purge(cachestate::kFetched);
  EXPECT_EQ(client->cache.count(-1), 0);
  EXPECT_GE(client->cache.bucket_count(), 16);
  client->cache.purge(-1);
  EXPECT_EQ(client->cache.bucket_count(), 8);
}

TEST_F(ObjectCacheTest, CachedWritesWaitForTheFlush) {
  mode(readmode::kWriteCache | readmode::kReadCache | readmode::kReadSource);
  nativetest::storeObject(*server, "saved", series("saved", dbfreq::kAnnual, {3, 4}));
  EXPECT_EQ(client->objects.count("saved"), 0u);
  EXPECT_EQ(client->cache.count(cachestate::kWritten), 1);
  // An entry without data is only marked flushed.
  client->cache.request(cs("empty"), nullptr, cachestate::kWritten);
  EXPECT_EQ(server->flush(cachestate::kWritten, 2, 0, -1, 0), 2);
  EXPECT_EQ(client->log.back(), "write saved 2");
  ASSERT_EQ(client->objects.count("saved"), 1u);
  EXPECT_EQ(valuesOf(client->objects["saved"]), (std::vector<double>{3, 4}));
  EXPECT_EQ(client->cache.count(cachestate::kFlushed), 2);
  EXPECT_EQ(valuesOf(nativetest::fetchObject(*server, "saved")), (std::vector<double>{3, 4}));
  EXPECT_EQ(reads(), 0u);
}

TEST_F(ObjectCacheTest, SelectionsWalkTheFetchedObjectsOfTheCache) {
  mode(readmode::kPrefetch | readmode::kReadCache | readmode::kScanCache);
  EXPECT_EQ(server->refresh(0, cs("gdp, a1, nothere"), cs(""), cachestate::kRequested, -1, 0), 3);
  client->cache.request(cs("a2"), nullptr, cachestate::kRequested);
  // Only fetched entries without an error count; the driver is not scanned.
  std::vector<std::string> names = selected("name matches *");
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"a1", "gdp"}));
  EXPECT_EQ(selected("freq = q"), (std::vector<std::string>{"gdp"}));
  EXPECT_EQ(std::count(client->log.begin(), client->log.end(), std::string("begin *")), 0);
  // A purge while a selection walks the cache ends the walk.
  server->select_records_by_query(cs("name"), cs(""), cs(""));
  client->cache.purge(-1);
  char buffer[64];
  int32_t length = 0;
  EXPECT_EQ(server->read_record_information(buffer, sizeof buffer, &length, cs(",")), 0);
}

}  // namespace
}  // namespace tamrix
