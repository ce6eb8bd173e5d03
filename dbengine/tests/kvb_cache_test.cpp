/*
 * Tests the cache database that stands in front of an online data bank: what it downloads, what it
 * keeps and when it asks the service again. A test writes a link file naming the bank, opens a
 * cache on it and reads series, while a server double supplies listings and downloads and logs the
 * requests it receives. Moving the cache's clock ages kept copies, and the log then shows whether
 * a read went to the service or stayed in the file. The connection to the service is shared
 * through a single instance, so it has to be dropped between tests.
 */
#include "dbengine/online/kvb_cache.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "dbengine/exports/format_servers.h"
#include "dbengine/online/kvbpro_link.h"
#include "dbengine/server/format_table.h"
#include "dbengine/tests/kvbpro_server_double.h"
#include "dbengine/tests/native_server_support.h"
#include "platform/settings/ini_file.h"
#include "platform/settings/registry_paths.h"
#include "runtime/common/error_messages.h"

namespace tamrix {
namespace {

using kvbtest::KvbServerDouble;
using nativetest::cs;

using testing::raised;

// Keeps the requests for data and listings and drops other log entries, so tests can compare exact
// lists. Cutting five characters removes "poke " and leaves the request as it was sent.
std::vector<std::string> gets(const std::vector<std::string>& log) {
  std::vector<std::string> out;
  for (const std::string& entry : log)
    if (entry.rfind("poke GET<", 0) == 0 || entry.rfind("poke xlocate", 0) == 0)
      out.push_back(entry.substr(5));
  return out;
}

// The row ends with its values: 1, 2, 3 for the monthly series, and a single 9 in the quarterly
// row below. The differing values let a test tell which frequency was delivered.
const char* kGdpRow =
    "\"GDP\",\"@BANK\",\"Gross product\",,,,,,,,,040315,101500,12,0,2001,1,2001,3,3,1,14,1,2,3";
const char* kGdpQuarterRow =
    "\"GDP\",\"@BANK\",\"Gross product\",,,,,,,,,040315,101500,4,0,2001,1,2001,1,1,1,14,9";
// After the bank's part, each group between bars describes one frequency: 4 with one value, then
// 12 with three values for 2001 period 1 to 2001 period 3. The third number of a group is the
// count, which has to agree with the dates.
const char* kGdpLine = "Product {GDP} |@BANK,040315,101500,0,1,14|4,1,1,2001,1,2001,1|12,1,3,2001,1,2001,3";

// The cache with a clock the test moves on.
class ClockedCache final : public KVB_cache {
 public:
  using KVB_cache::KVB_cache;
  // The offset is in seconds on top of the real time, so a test can make a copy days old without
  // waiting.
  int32_t current_time() const override { return static_cast<int32_t>(std::time(nullptr)) + offset; }
  int32_t offset = 0;
};

class KvbCacheTest : public nativetest::NativeServerTest {
 protected:
  void SetUp() override {
    NativeServerTest::SetUp();
    // The service's socket needs a short folder.
    const std::filesystem::path sockets = tamrix::testing::testRunDirectory() / "kvbdde";
    std::filesystem::create_directories(sockets);
    setenv("XDG_RUNTIME_DIR", sockets.c_str(), 1);
    platform::IniFile registry(platform::settingsFolder() / "registry.ini");
    ASSERT_TRUE(registry.load());
    for (const char* value : {"Version", "ServerDirectory", "ClientDirectory"})
      (void)registry.removeValue(kKvbproRegistryKey, value);
    ASSERT_TRUE(registry.save());
    // The version value is what makes the client software count as installed; a test that removes
    // it again gets error 1101 on reading.
    ASSERT_TRUE(platform::regWriteString(kKvbproRegistryKey, "Version", "4.0"));
  }
  void TearDown() override {
    // The link is one instance for the whole process. Left connected, it would carry over into the
    // next test, whose server double is a new one.
    kvbpro_link::instance().disconnect();
    NativeServerTest::TearDown();
  }
  void makeLink(const char* bank = "@@BANK", int32_t refresh_days = 30, const std::string& leaf = "db") {
    auto server = create(leaf);
    server->set_link_information(1, cs("S"), cs("U"), cs("P"), cs(bank));
    server->set_timeout_info(2000, 2000);
    server->set_cache_control_info(refresh_days, -1);
  }
  std::unique_ptr<ClockedCache> openCache() {
    return std::make_unique<ClockedCache>(base(), 0, 1, 0, cs(""), cs(""));
  }
  static std::vector<double> read(ObjectServer& cache, const std::string& name) {
    int32_t size = 0;
    cache.open_record(cs(name), recordmode::kExisting, 0, size, nullptr);
    data_record r;
    data_record_read_data_object(r, cache.get_record_handle());
    // The values are taken out after the record is closed, so the data record must not depend on
    // the open record. The vector is sized from the count first, because the copy writes into it
    // directly.
    cache.close_record();
    std::vector<double> values(static_cast<size_t>(data_record_value_count(r)));
    data_record_get_values(r, values.data(), static_cast<int32_t>(values.size()));
    return values;
  }
};

TEST_F(KvbCacheTest, ALinkFileOpensAsTheCacheOfItsBankOneAtATime) {
  makeLink();
  {
    std::unique_ptr<ObjectServer> first = create_server(1, base(), 0, 1, 3000, cs(""), cs(""), cs(""));
    ASSERT_NE(dynamic_cast<KVB_cache*>(first.get()), nullptr);
    EXPECT_EQ(KVB_cache::open_count(), 1);
    // The second link names a different bank in a different file and is still refused: the limit
    // is one open cache in the process, not one for each file or bank.
    makeLink("BANK", 30, "other");
    EXPECT_EQ(raised([&] { (void)create_server(1, base("other"), 0, 1, 3000, cs(""), cs(""), cs("")); }),
              (std::pair<int32_t, std::string>{1102, "KVBPro connection already in use"}));
  }
  EXPECT_EQ(KVB_cache::open_count(), 0);
  // The cache made here is a temporary that dies with this statement, which frees the connection
  // for the next open.
  EXPECT_NE(create_server(1, base(), 0, 1, 3000, cs(""), cs(""), cs("")), nullptr);
  // Opened with "make when missing", an existing link file keeps its bank.
  std::unique_ptr<ObjectServer> again = create_server(1, base(), 2, 1, 3000, cs(""), cs(""), cs(""));
  ASSERT_NE(dynamic_cast<KVB_cache*>(again.get()), nullptr);
  EXPECT_EQ(std::string(dynamic_cast<KVB_cache*>(again.get())->link_bank().view()), "@@BANK");
  // Closed first so that the next failure comes from the empty bank name and not from a connection
  // in use.
  again.reset();
  makeLink("", 30, "nobank");
  EXPECT_EQ(raised([&] { (void)std::make_unique<KVB_cache>(base("nobank"), 0, 1, 0, cs(""), cs("")); }),
            (std::pair<int32_t, std::string>{1111, "'' is not a valid KVBPro bankname"}));
  // A constructor that throws never gets its destructor run, so the failed open must not leave the
  // count raised; otherwise later opens would report 1102.
  EXPECT_EQ(KVB_cache::open_count(), 0);
}

TEST_F(KvbCacheTest, NothingOnTheServiceChanges) {
  makeLink();
  auto cache = openCache();
  int32_t count = 0;
  int32_t refused = 0;
  // No server double runs in this test, so each refusal has to come before the service is
  // contacted. The refusals share code 1109 and differ in the verb of their text.
  const std::pair<std::function<void()>, const char*> changes[] = {
      {[&] { cache->delete_record(cs("GDP")); }, "deleting not supported on KVBPro databases"},
      {[&] { cache->delete_record_by_query(count, refused, cs("name matches x")); },
       "deleting not supported on KVBPro databases"},
      {[&] { cache->copy_record(cs("GDP"), cs("X"), 0); }, "copying not supported on KVBPro databases"},
      {[&] { cache->copy_record_by_query(count, refused, cs("q"), cs("*"), 0); },
       "copying not supported on KVBPro databases"},
      {[&] { cache->rename_record(cs("GDP"), cs("X")); }, "renaming not supported on KVBPro databases"},
      {[&] { cache->rename_record_by_query(count, refused, cs("q"), cs("*")); },
       "renaming not supported on KVBPro databases"},
      {[&] { cache->update_record(cs("units=x"), cs("GDP")); }, "updating not supported on KVBPro databases"},
      {[&] { cache->update_record_by_query(count, refused, cs("units=x"), cs("q")); },
       "updating not supported on KVBPro databases"},
      {[&] { cache->begin_remote_write(cs("GDP"), 10); }, "writing not supported on KVBPro databases"},
  };
  for (const auto& [change, message] : changes)
    EXPECT_EQ(raised(change), (std::pair<int32_t, std::string>{1109, message}));
  // The length 9 includes two trailing blanks, which are accepted. A name may start with a letter
  // or an underscore but not with a digit, and 33 characters are too many.
  EXPECT_TRUE(cache->is_legal_name("a%b.c@d  ", 9));
  EXPECT_TRUE(cache->is_legal_name("_x", 2));
  EXPECT_FALSE(cache->is_legal_name("1abc", 4));
  EXPECT_FALSE(cache->is_legal_name("a*b", 3));
  EXPECT_FALSE(cache->is_legal_name(std::string(33, 'a').c_str(), 33));
}

TEST_F(KvbCacheTest, SeriesAreKeptAndRefreshedByTheRules) {
  KvbServerDouble server(4);
  makeLink("@@BANK", 2);
  auto cache = openCache();
  server.setPages({{kGdpLine}});
  server.setDownload("GDP", kGdpRow);
  EXPECT_EQ(read(*cache, "GDP"), (std::vector<double>{1, 2, 3}));
  EXPECT_EQ(gets(server.log()),
            (std::vector<std::string>{"xlocate bank '{GDP}'", "GET<FORMAT=CSV,SRC=@BANK,FREQ=M>GDP"}))
      << "nothing cached: the listing gives the highest frequency";
  server.clearLog();
  EXPECT_EQ(read(*cache, "GDP"), (std::vector<double>{1, 2, 3}));
  EXPECT_TRUE(gets(server.log()).empty()) << "a fresh copy is read from the cache";

  // Two days on the copy is stale; the service says it is up to date.
  cache->offset = 2 * 86400 + 60;
  server.setDownload("GDP", "...SERIES SKIPPED");
  EXPECT_EQ(read(*cache, "GDP"), (std::vector<double>{1, 2, 3}));
  const std::vector<std::string> refresh = gets(server.log());
  // One request and no listing: the frequency M is now known from the kept copy. The rest of the
  // request after AFTER= depends on the clock, so the check compares just the beginning.
  ASSERT_EQ(refresh.size(), 1u);
  EXPECT_EQ(refresh[0].rfind("GET<FORMAT=CSV,SRC=@BANK,FREQ=M,AFTER=", 0), 0u) << refresh[0];

  // A frequency in the name: always downloaded in full, never kept.
  server.clearLog();
  server.setDownload("GDP", kGdpQuarterRow);
  EXPECT_EQ(read(*cache, "GDP(q)"), (std::vector<double>{9}));
  // The lower-case and upper-case forms send the same request. That the second read sends it again
  // shows that the first result was not kept.
  EXPECT_EQ(read(*cache, "GDP(Q)"), (std::vector<double>{9}));
  EXPECT_EQ(gets(server.log()), (std::vector<std::string>{"GET<FORMAT=CSV,SRC=@BANK,FREQ=Q>GDP",
                                                          "GET<FORMAT=CSV,SRC=@BANK,FREQ=Q>GDP"}));
  EXPECT_EQ(raised([&] { (void)read(*cache, "GDP(X9)"); }),
            (std::pair<int32_t, std::string>{1113, "'X9' is not a valid KVBPro frequency"}));
  // The double now answers GDP with the quarterly row, so 1, 2, 3 has to come from the kept copy
  // and not from a new download.
  EXPECT_EQ(read(*cache, "GDP"), (std::vector<double>{1, 2, 3})) << "the kept copy is untouched";
}

TEST_F(KvbCacheTest, AKeptWeeklySeriesIsRefreshedOnTheWeekdayOfItsStart) {
  KvbServerDouble server(4);
  makeLink("BANK", 1);
  auto cache = openCache();
  // Weeks ending on Fridays: weekday 6 in the listing, 5 in the download.
  server.setPages({{"Weekly {W} |@BANK,040315,101500,0,1,14|53,6,3,2001,1,2001,3"}});
  server.setDownload("W", "\"W\",\"@BANK\",\"Weekly\",,,,,,,,,040315,101500,53,5,2001,1,2001,3,3,1,14,1,2,3");
  EXPECT_EQ(read(*cache, "W"), (std::vector<double>{1, 2, 3}));
  cache->offset = 86400 + 60;
  server.clearLog();
  // The service sends the full row again in answer to the refresh. The result must stay at three
  // values, so the weeks already kept are replaced or matched and not appended.
  EXPECT_EQ(read(*cache, "W"), (std::vector<double>{1, 2, 3}));
  const std::vector<std::string> refresh = gets(server.log());
  ASSERT_EQ(refresh.size(), 1u);
  // Weekly requests need their weekday. The kept copy supplies it through its start date, so the
  // request says W@FRI without a new listing.
  EXPECT_EQ(refresh[0].rfind("GET<FORMAT=CSV,SRC=@BANK,FREQ=W@FRI,AFTER=", 0), 0u) << refresh[0];
  // The service's check of the link: a listing read to its end.
  server.clearLog();
  cache->test_link();
  EXPECT_EQ(gets(server.log()), (std::vector<std::string>{"xlocate bank  '\\{ABCDEFG\\}'"}));
}

TEST_F(KvbCacheTest, SelectionsByQueryAskTheServiceAndEmptyOnesTheFile) {
  KvbServerDouble server(4);
  makeLink();
  auto cache = openCache();
  server.setPages({{kGdpLine, "Bad {BAD} |@BANK,1,2,3,4,5|12,1,99,2001,1,2001,3"}});
  cache->select_records_by_query(cs("name,description"), cs("name matches \"GDP* OR BAD\""), cs(""));
  // Each alternative becomes a pattern on the name in braces, joined by a bar. GDP* leaves the
  // closing brace out and so matches longer names too, while BAD has both braces and matches that
  // name alone.
  EXPECT_EQ(gets(server.log()).back(), "xlocate bank  '\\{GDP|\\{BAD\\}'");
  char buffer[128] = {};
  int32_t length = 0;
  ASSERT_EQ(cache->read_record_information(buffer, sizeof buffer, &length, cs(",")), 1);
  EXPECT_EQ(std::string(buffer, static_cast<size_t>(length)), "GDP,Product");
  // Group 12 of BAD claims 99 values, but period 1 to period 3 of 2001 holds 3, so the selection
  // ends after GDP.
  EXPECT_EQ(cache->read_record_information(buffer, sizeof buffer, &length, cs(",")), 0)
      << "a line whose count does not match its dates is skipped";
  EXPECT_EQ(
      raised([&] { cache->select_records_by_query(cs("name"), cs("type matches series"), cs("")); }),
      (std::pair<int32_t, std::string>{1106, "KVBPro syntax error: 'type' not allowed in KVB queries"}));

  // An empty query lists the cache file itself.
  server.clearLog();
  // Nothing has been downloaded in this test, so the file has no records to list, and the empty
  // log shows that the service was not asked.
  cache->select_records_by_query(cs("name"), cs(""), cs(""));
  EXPECT_EQ(cache->read_record_information(buffer, sizeof buffer, &length, cs(",")), 0);
  EXPECT_TRUE(server.log().empty());

  // The file has just listed no records, so the description has to come from the service's
  // listing. The separator is the caller's, here a semicolon.
  cache->select_record_by_name(buffer, sizeof buffer, &length, cs(";"), cs("name,description"), cs("GDP"),
                               cs(""));
  EXPECT_EQ(std::string(buffer, static_cast<size_t>(length)), "GDP;Product");
  counted_string information;
  cache->get_record_information(information, cs("\n"), cs("GDP"), cs(""));
  EXPECT_NE(std::string(information.view()).find("Description: Product"), std::string::npos)
      << information.view();
}

TEST_F(KvbCacheTest, BeforeAnySelectionByQueryTheCacheFileAnswers) {
  makeLink();
  auto cache = openCache();
  // No server runs: a read that went to the service would fail.
  char buffer[64] = {};
  int32_t length = 0;
  EXPECT_EQ(cache->read_record_information(buffer, sizeof buffer, &length, cs(",")), 0);
  cache->abort_selection();
  // Neither reading without a selection nor aborting one may open the connection.
  EXPECT_FALSE(kvbpro_link::instance().is_connected());
}

TEST_F(KvbCacheTest, WithoutTheClientSoftwareReadsStop) {
  makeLink();
  platform::IniFile registry(platform::settingsFolder() / "registry.ini");
  ASSERT_TRUE(registry.load());
  (void)registry.removeValue(kKvbproRegistryKey, "Version");
  ASSERT_TRUE(registry.save());
  // Opening the cache works without the client software; the error appears at the first read,
  // which needs the service. The registry change has to be saved before that.
  auto cache = openCache();
  EXPECT_EQ(raised([&] { (void)read(*cache, "GDP"); }),
            (std::pair<int32_t, std::string>{1101, "KVBPro software not installed"}));
}

}  // namespace
}  // namespace tamrix
