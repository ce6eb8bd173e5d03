// The database exports of tx_dbase from inside: the handle table's reuse
// rules, objects as variants through a real native database, and the
// loops over every open database, seen through servers the tests plant.
#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "dbengine/api/tx_dbase.h"
#include "dbengine/exports/handle_table.h"
#include "dbengine/native/personal_server.h"
#include "dbengine/server/object_server.h"
#include "dbengine/tests/index_test_support.h"
#include "platform/com/variant.h"
#include "platform/testing/test_support.h"
#include "runtime/common/host_channel.h"
#include "runtime/common/variant_conversion.h"

namespace tamrix {
namespace {

using platform::Variant;

using testing::cs;

// Records what the loops and the statistics ask of a server.
class PlantedServer : public ObjectServer {
 public:
  explicit PlantedServer(std::vector<std::string>* log)
      : ObjectServer(cs("planted"), cs(""), cs(""), cs(""), 1), log(log) {}
  int32_t get_format_id() override { return 99; }
  counted_string get_format_name() override { return cs("Planted"); }
  void check_format() override {}
  void get_attribute_list(counted_string& list, const counted_string&, int32_t,
                          const counted_string&) override {
    list = cs("name");
  }
  void set_memcache_mode(int32_t mask, int32_t value) override {
    log->push_back("mode " + std::to_string(mask) + " " + std::to_string(value));
  }
  int32_t refresh_memcache(int32_t purge, const counted_string& names, const counted_string& options,
                           int32_t fetch, int32_t remaining, int32_t running) override {
    log->push_back("refresh " + std::to_string(remaining) + " " + std::to_string(running));
    asked = std::to_string(purge) + " [" + std::string(names.view()) + "] [" + std::string(options.view()) +
            "] " + std::to_string(fetch);
    return refreshed;
  }
  void get_stats(int32_t& objects, int64_t& size, int32_t& blocks, int64_t& unused,
                 int32_t& free_blocks) override {
    objects = 3;
    size = 3'000'000'000LL;
    blocks = 7;
    unused = 12;
    free_blocks = 1;
  }
  int32_t check() override { return healthy; }

  std::vector<std::string>* log;
  // The other arguments of the last refresh.
  std::string asked;
  int32_t refreshed = 0;
  int32_t healthy = 1;
};

std::vector<std::string> exportStatusTexts;
int keepStatus(const char* text) {
  exportStatusTexts.emplace_back(text);
  return 0;
}

class DatabaseExports : public ::testing::Test {
 protected:
  void SetUp() override {
    (void)tx_dbase_cleanup();
    (void)tx_dbase_initialise_ex2(nullptr, nullptr);
    (void)clear_error();
    exportStatusTexts.clear();
    (void)set_status_message_handler(keepStatus);
    handle_table().memcache_value = 0;
  }
  void TearDown() override {
    (void)pin_database(-1, 0);
    (void)tx_dbase_cleanup();
    (void)set_status_message_handler(nullptr);
    handle_table().memcache_value = 0;
  }
  // Puts a planted server into a free entry, as an open would.
  PlantedServer* plant(int32_t& handle, int32_t refreshed = 0) {
    handle = take_free_handle();
    auto* server = new PlantedServer(&log);
    server->refreshed = refreshed;
    database_handles()[static_cast<size_t>(handle)].server = server;
    return server;
  }
  std::string path(const char* name) { return testing::freshTestPath(name).string(); }

  std::vector<std::string> log;
};

TEST_F(DatabaseExports, DormantEntriesComeBackOnlyForAMatchingRequest) {
  const std::string db = path("reuse.tdb");
  int handle = -1;
  ASSERT_EQ(create_database(&handle, db.c_str()), 0);
  ASSERT_EQ(close_database(handle), 0);
  ASSERT_EQ(pin_database(-1, 1), 0);

  const int reader = open_database(db.c_str(), 0, 0, "", "");
  ASSERT_GE(reader, 0);
  ASSERT_EQ(close_database(reader), 0);
  EXPECT_EQ(get_format_type(reader, nullptr), 1) << "a dormant handle is not valid";
  EXPECT_EQ(get_errno(), 701);
  EXPECT_EQ(pin_database(reader, 0), 1);
  (void)clear_error();

  // The name is matched trimmed, without its extension and its case.
  std::string spaced = " " + db.substr(0, db.size() - 4) + " ";
  for (char& c : spaced) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  int again = -1;
  EXPECT_EQ(open_database_ex(&again, 0, spaced.c_str(), 0, 0, 0, "", "", ""), 0);
  EXPECT_EQ(again, reader);
  ASSERT_EQ(close_database(again), 0);

  // A request for writing does not take the server opened for reading; that
  // one is closed, so that the server of its own has the file at once
  // (without the open path's wait), and its handle serves later requests
  // for reading.
  const int32_t wait = native_wait_milliseconds();
  set_native_wait_milliseconds(0);
  const int firstWriter = open_database(db.c_str(), 1, 0, "", "");
  set_native_wait_milliseconds(wait);
  ASSERT_GE(firstWriter, 0);
  EXPECT_NE(database_handles()[static_cast<size_t>(firstWriter)].server->write_access, 0);
  for (int32_t i = 0; i < kDatabaseHandleCount; ++i) {
    if (i == firstWriter) continue;
    EXPECT_EQ(database_handles()[static_cast<size_t>(i)].server, nullptr) << i;
  }
  ASSERT_EQ(close_database(firstWriter), 0);
  EXPECT_EQ(open_database(db.c_str(), 0, 0, "", ""), firstWriter);
  ASSERT_EQ(close_database(firstWriter), 0);
  ASSERT_EQ(pin_database(-1, 0), 0);
  EXPECT_EQ(database_handles()[static_cast<size_t>(firstWriter)].server, nullptr)
      << "unpinning closes dormant ones";

  // A server opened for writing serves a later request for reading; unpinning
  // leaves an open entry open and unpinned.
  ASSERT_EQ(pin_database(-1, 1), 0);
  const int writer = open_database(db.c_str(), 1, 0, "", "");
  ASSERT_GE(writer, 0);
  ASSERT_EQ(close_database(writer), 0);
  EXPECT_EQ(open_database(db.c_str(), 0, 0, "", ""), writer);
  ASSERT_EQ(pin_database(-1, 0), 0);
  EXPECT_EQ(database_handles()[static_cast<size_t>(writer)].flags, 0);
  EXPECT_EQ(close_database(writer), 0);
  EXPECT_EQ(database_handles()[static_cast<size_t>(writer)].server, nullptr);
}

TEST_F(DatabaseExports, AFailedOpenLeavesTheTableAsItWas) {
  int handle = 3;
  EXPECT_EQ(open_database_ex(&handle, 1, path("absent").c_str(), 0, 0, 0, "", "", ""), 1);
  EXPECT_EQ(handle, -1);
  EXPECT_NE(get_errno(), 0);
  for (const database_handle_entry& entry : database_handles()) EXPECT_EQ(entry.server, nullptr);
  EXPECT_EQ(open_database(path("absent").c_str(), 0, 0, "", ""), -1);
}

Variant doubleMatrix(const std::vector<double>& values) {
  safe_array_view view = safe_array_view::create_double_matrix(static_cast<int32_t>(values.size()), -1);
  for (size_t i = 0; i < values.size(); ++i) view.elements<double>()[i] = values[i];
  return view.detach();
}

tx_variant* c(Variant& v) { return reinterpret_cast<tx_variant*>(&v); }

TEST_F(DatabaseExports, ObjectsTravelAsVariantsAndTheLibraryTakesTheCallersOnWrite) {
  int handle = -1;
  ASSERT_EQ(create_database(&handle, path("variants.tdb").c_str()), 0);
  const double nan = std::nan("");
  Variant attr = platform::variantOfText("freq=M, start=2020M01");
  Variant vals = doubleMatrix({1.5, nan, 3.5});
  Variant ids;
  ASSERT_EQ(write_data_object(handle, "x", c(attr), c(vals), c(ids), 0), 0);
  EXPECT_EQ(attr.type, platform::kVtEmpty);
  EXPECT_EQ(vals.type, platform::kVtEmpty);

  // A store that fails (the name is taken) still leaves the caller's variants empty.
  attr = platform::variantOfText("freq=M, start=2020M01");
  vals = doubleMatrix({9});
  EXPECT_EQ(write_data_object(handle, "x", c(attr), c(vals), c(ids), 0), 1);
  EXPECT_EQ(get_errno(), 502);
  EXPECT_EQ(attr.type, platform::kVtEmpty);
  EXPECT_EQ(vals.type, platform::kVtEmpty);

  // A bad handle leaves them with the caller.
  attr = platform::variantOfText("freq=M, start=2020M01");
  vals = doubleMatrix({9});
  EXPECT_EQ(write_data_object(11, "y", c(attr), c(vals), c(ids), 0), 1);
  EXPECT_EQ(get_errno(), 701);
  EXPECT_EQ(attr.type, platform::kVtBstr);
  EXPECT_EQ(vals.type, platform::kVtArray | platform::kVtR8);
  platform::variantClear(attr);
  platform::variantClear(vals);

  // Read back: missing values come out as NaN; old contents are released.
  Variant outAttr = platform::variantOfText("old");
  Variant outVals;
  Variant outIds;
  ASSERT_EQ(read_data_object(handle, "x", nullptr, c(outAttr), c(outVals), c(outIds), 8), 0);
  EXPECT_EQ(outAttr.type, platform::kVtBstr);
  ASSERT_EQ(outVals.type & platform::kVtArray, platform::kVtArray);
  safe_array_view view;
  view.attach_double(outVals);
  ASSERT_EQ(view.element_total, 3);
  EXPECT_EQ(view.elements<double>()[0], 1.5);
  EXPECT_TRUE(std::isnan(view.elements<double>()[1]));
  EXPECT_EQ(view.elements<double>()[2], 3.5);
  platform::variantClear(outAttr);
  platform::variantClear(outIds);
  EXPECT_EQ(close_database(handle), 0);
}

TEST_F(DatabaseExports, TwoDatabasesAreMatchedComparedAndCopiedBetween) {
  int left = -1;
  int right = -1;
  ASSERT_EQ(create_database(&left, path("left.tdb").c_str()), 0);
  ASSERT_EQ(create_database(&right, path("right.tdb").c_str()), 0);
  const double values[] = {1, 2, 3, 4};
  ASSERT_EQ(write_series_by_name(left, "both", 0, "", "Q\t2000Q1", values, 4, 2, 0), 0);
  ASSERT_EQ(write_series_by_name(left, "mine", 0, "", "Q\t2000Q1", values, 4, 2, 0), 0);
  int count = -1;
  int refused = -1;
  ASSERT_EQ(transfer_record_by_pattern(left, &count, &refused, "b*", right, "b*", 0), 0);
  EXPECT_EQ(count, 1);
  EXPECT_EQ(refused, 0);

  int result = -1;
  double start = 0;
  int overlap = -1;
  int differences = -1;
  ASSERT_EQ(
      compare_objects(left, "both", right, "both", &result, nullptr, nullptr, &start, &overlap, &differences,
                      nullptr, nullptr, nullptr, nullptr, 0.0, nullptr, nullptr, nullptr, ""),
      0);
  EXPECT_EQ(result, 0);
  EXPECT_EQ(differences, 0);
  EXPECT_EQ(overlap, 4);
  EXPECT_EQ(start, 730119.0) << "2000-01-01 as a day number";
  ASSERT_EQ(compare_objects(left, "mine", right, "mine", &result, nullptr, nullptr, &start, nullptr, nullptr,
                            nullptr, nullptr, nullptr, nullptr, 0.0, nullptr, nullptr, nullptr, ""),
            0);
  EXPECT_EQ(result, 2) << "only in the first";
  EXPECT_TRUE(std::isnan(start)) << "no date: NaN";

  ASSERT_EQ(initialize_match(left, right, "", "", "name matches *", "name matches *"), 0);
  std::vector<std::pair<std::string, std::string>> pairs;
  unsigned char found = 0;
  char one[16];
  char two[16];
  while (next_match(&found, one, sizeof one, nullptr, two, sizeof two, nullptr) == 0 && found != 0) {
    pairs.emplace_back(one, two);
  }
  EXPECT_EQ(pairs, (std::vector<std::pair<std::string, std::string>>{{"both", "both"}, {"mine", ""}}));

  // A closed destination is refused before the source is touched.
  ASSERT_EQ(close_database(right), 0);
  EXPECT_EQ(transfer_record_by_name(left, "mine", right, "mine", 0), 1);
  EXPECT_EQ(get_errno(), 701);
  EXPECT_EQ(delete_record_by_name(left, "mine"), 0) << "the source still holds it";
  EXPECT_EQ(close_database(left), 0);
}

TEST_F(DatabaseExports, MemoryCacheLoopsVisitEveryOpenDatabaseUntilTheMaximum) {
  int first = -1;
  int second = -1;
  int third = -1;
  plant(first, 10);
  plant(second, 4);
  plant(third, 4);
  database_handles()[static_cast<size_t>(third)].flags = kHandleDormant;

  int total = -5;
  ASSERT_EQ(refresh_memcache(-1, 0, "", 0, 10, &total), 0);
  EXPECT_EQ(total, 10);
  EXPECT_EQ(log, (std::vector<std::string>{"refresh 10 0"})) << "the first reached the maximum";
  EXPECT_EQ(exportStatusTexts, (std::vector<std::string>{"Caching complete"}));

  log.clear();
  ASSERT_EQ(refresh_memcache(-1, 0, "", 0, -1, &total), 0);
  EXPECT_EQ(total, 18) << "dormant entries take part";
  EXPECT_EQ(log, (std::vector<std::string>{"refresh -1 0", "refresh -11 10", "refresh -15 14"}));
  log.clear();
  ASSERT_EQ(refresh_memcache(second, 0, "", 0, -1, &total), 0);
  EXPECT_EQ(log, (std::vector<std::string>{"refresh -1 -1"})) << "one database: no running total";
  EXPECT_EQ(refresh_memcache(third, 0, "", 0, -1, &total), 1);
  EXPECT_EQ(get_errno(), 701);

  // Both 0: the default pair, which servers opened later also get.
  log.clear();
  ASSERT_EQ(set_memcache_mode(-1, 0, 0), 0);
  EXPECT_EQ(log, (std::vector<std::string>(3, "mode -1 65793")));
  EXPECT_EQ(handle_table().memcache_value, 65793);
  ASSERT_EQ(set_memcache_mode(-1, 0xff00, 0x200), 0);
  EXPECT_EQ(handle_table().memcache_value, 0x10201);
}

// The host's answer to the request for read options.
int answerQuarterly(char* buffer, int capacity, const char* request) {
  if (std::string(request) != "PAGEFREQ" || capacity < 20) return 1;
  std::snprintf(buffer, static_cast<size_t>(capacity), "Q 1990Q1 2000Q4");
  return 0;
}

TEST_F(DatabaseExports, RefreshingTheCacheHandsTheNamesAndTheHostsReadOptionsOn) {
  int first = -1;
  int second = -1;
  PlantedServer* one = plant(first, 1);
  PlantedServer* two = plant(second, 1);
  (void)set_option_callback(answerQuarterly);
  int total = 0;
  ASSERT_EQ(refresh_memcache(-1, 3, "GDP, CPI", 5, -1, &total), 0);
  (void)set_option_callback(nullptr);
  EXPECT_EQ(total, 2);
  EXPECT_EQ(one->asked, "3 [GDP, CPI] [Q 1990Q1 2000Q4] 5");
  EXPECT_EQ(two->asked, one->asked);

  ASSERT_EQ(refresh_memcache(first, 0, "X", 0, -1, &total), 0);
  EXPECT_EQ(one->asked, "0 [X] [] 0") << "a host that does not answer gives empty options";
}

TEST_F(DatabaseExports, StatisticsAndTheCheckOfAWholeDatabase) {
  int handle = -1;
  PlantedServer* server = plant(handle);
  int objects = 0, size = 0, blocks = 0, unused = 0, freeBlocks = 0;
  ASSERT_EQ(get_record_file_stats(handle, &objects, &size, &blocks, &unused, &freeBlocks), 0);
  EXPECT_EQ(size, 2147483647) << "3 GB does not fit an int";
  EXPECT_EQ(unused, 12);
  EXPECT_EQ(objects, 3);
  long long size64 = 0;
  ASSERT_EQ(get_record_file_stats64(handle, nullptr, &size64, nullptr, nullptr, nullptr), 0);
  EXPECT_EQ(size64, 3'000'000'000LL);

  EXPECT_EQ(check_all(handle), 0);
  server->healthy = 0;
  EXPECT_EQ(check_all(handle), 1);
  EXPECT_EQ(get_errno(), 901);
  EXPECT_EQ(check_all(-3), 1);
  EXPECT_EQ(get_errno(), 701);
  EXPECT_EQ(exportStatusTexts, (std::vector<std::string>{"No errors found", "Errors found", "Errors found"}));
  EXPECT_EQ(pack_record_file(-3), 0);
}

TEST_F(DatabaseExports, IdleTurnsStopAtAStalledServer) {
  class Stalled : public PlantedServer {
   public:
    using PlantedServer::PlantedServer;
    bool on_idle(int32_t) override { return true; }
  };
  EXPECT_EQ(tx_dbase_on_idle(1), 0);
  int handle = take_free_handle();
  database_handles()[static_cast<size_t>(handle)].server = new Stalled(&log);
  EXPECT_EQ(tx_dbase_on_idle(1), 1);
  EXPECT_EQ(get_errno(), 1526);
}

}  // namespace
}  // namespace tamrix
