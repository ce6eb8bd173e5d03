// Local cache databases over a fake remote side that keeps objects in their
// stored form, logs every call and can fail on request: staleness by age
// and by reset, refreshes, temporary copies, writes sent on, the size
// limit, and remote failures that leave the cache as it was.

#include "dbengine/native/personal_cache.h"

#include <ctime>
#include <map>
#include <string>
#include <vector>

#include "dbengine/native/record_file.h"
#include "dbengine/tests/native_server_support.h"
#include "runtime/common/counted_string_text.h"

namespace tamrix {
namespace {

using nativetest::cs;
using nativetest::objectBytes;
using nativetest::series;

class FakeRemote final : public personal_cache {
 public:
  FakeRemote(const counted_string& name, int32_t open_type)
      : personal_cache(name, open_type, 0, 0, cs(""), cs("")) {}

  int32_t fetch_remote_object(const counted_string& name, int32_t& size, int32_t local_stamp) override {
    log.push_back("fetch " + std::string(name.view()) + " " + std::to_string(local_stamp));
    if (failFetch) throw db_exception::with_text(1605, cs("remote;gone"));
    auto it = objects.find(std::string(name.view()));
    if (it == objects.end() || !newer) return 0;
    pending = it->second;
    size = static_cast<int32_t>(pending.size());
    return 1;
  }
  void read_remote_object(seekable_stream& stream) override {
    if (failRead) {
      stream.write(pending.data(), static_cast<int32_t>(pending.size() / 2));
      throw db_exception::with_text(1605, cs("remote;cut off"));
    }
    stream.write(pending.data(), static_cast<int32_t>(pending.size()));
  }
  void begin_remote_write(const counted_string& name, int32_t size) override {
    log.push_back("begin " + std::string(name.view()) + " " + std::to_string(size));
    announced = size;
  }
  void write_remote_object(seekable_stream& stream) override {
    std::string bytes(static_cast<size_t>(announced), '\0');
    stream.read_block(bytes.data(), announced);
    sent.push_back(bytes);
  }
  int32_t current_time() const override { return static_cast<int32_t>(std::time(nullptr)) + clockOffset; }

  std::map<std::string, std::string> objects;
  std::vector<std::string> log;
  std::vector<std::string> sent;
  std::string pending;
  int32_t announced = 0;
  bool newer = true;
  bool failFetch = false;
  bool failRead = false;
  int32_t clockOffset = 0;
};

class PersonalCache : public nativetest::NativeServerTest {
 protected:
  // A link database with the settings given, closed again.
  void makeLink(int32_t refresh_days, int32_t size_limit_kb) {
    auto server = create();
    server->set_link_information(1, cs("host:7000"), cs("reader"), cs("secret"), cs("BANK"));
    server->set_timeout_info(60000, 30000);
    server->set_cache_control_info(refresh_days, size_limit_kb);
  }
  std::unique_ptr<FakeRemote> openCache() {
    auto cache = std::make_unique<FakeRemote>(base(), 0);
    cache->objects["GDP"] = objectBytes(series("GDP", 20, {1, 2, 3}));
    cache->objects["GDP(2000:2001)"] = objectBytes(series("GDP", 20, {2, 3}));
    cache->objects["AVERYLONGNAME0017"] = objectBytes(series("AVERYLONGNAME0017", 20, {9}));
    return cache;
  }
  static std::string readThrough(personal_cache& cache, const std::string& name) {
    int32_t size = 0;
    cache.open_record(cs(name), 0, 0, size, nullptr);
    std::string bytes(static_cast<size_t>(size), '\0');
    cache.get_record_handle().read_block(bytes.data(), size);
    cache.close_record();
    return bytes;
  }
  static bool holds(personal_cache& cache, const char* name) {
    int32_t id = -1;
    return cache.find_record(cs(name), id);
  }
  static int32_t lastWrite(personal_cache& cache, const char* name) {
    for (const auto& r : nativetest::everyRecord(cache))
      if (counted_string_equals_text_nocase(cs(r.name), name)) return r.lastWrite;
    return -1;
  }
};

TEST_F(PersonalCache, StaleCopiesAreFetchedAndFreshOnesAreNot) {
  makeLink(2, -1);
  auto cache = openCache();
  EXPECT_EQ(cache->refresh_age(), 2);
  EXPECT_EQ(cache->link_connection().view(), "host:7000");
  EXPECT_EQ(readThrough(*cache, "GDP"), cache->objects["GDP"]);
  EXPECT_EQ(cache->log, std::vector<std::string>{"fetch GDP -1"});
  EXPECT_TRUE(holds(*cache, "GDP"));

  // Young enough: read from the cache alone.
  cache->objects["GDP"] = objectBytes(series("GDP", 20, {7, 8}));
  EXPECT_NE(readThrough(*cache, "GDP"), cache->objects["GDP"]);
  EXPECT_EQ(cache->log.size(), 1u);

  // Two days on, the copy is stale; the remote one is newer and replaces it.
  cache->clockOffset = 2 * 86400 + 60;
  EXPECT_EQ(readThrough(*cache, "GDP"), cache->objects["GDP"]);
  EXPECT_EQ(cache->log.back(), "fetch GDP 1000000000");
}

TEST_F(PersonalCache, AfterAResetEveryOlderCopyIsFetchedAgain) {
  makeLink(30, -1);
  {
    auto cache = openCache();
    (void)readThrough(*cache, "GDP");
    const int32_t before = static_cast<int32_t>(std::time(nullptr));
    cache->reset_cache();
    EXPECT_GE(cache->records().cache_reset_time(), before);
    // A reset that lies after the copy's last write (the clock's second
    // would otherwise often be the same).
    cache->records().set_cache_reset_time(before + 100);
  }
  auto cache = openCache();
  EXPECT_NE(cache->last_reset(), -1);
  (void)readThrough(*cache, "GDP");
  EXPECT_EQ(cache->log, std::vector<std::string>{"fetch GDP 1000000000"});
}

TEST_F(PersonalCache, ACopyTheRemoteSideHasNothingNewerForCountsAsFreshAgain) {
  makeLink(1, -1);
  auto cache = openCache();
  const std::string first = readThrough(*cache, "GDP");
  cache->newer = false;
  cache->clockOffset = 5 * 86400;
  EXPECT_EQ(readThrough(*cache, "GDP"), first);
  EXPECT_EQ(lastWrite(*cache, "GDP"), cache->current_time());
  // Fresh by the moved time: not asked again.
  const size_t asked = cache->log.size();
  (void)readThrough(*cache, "GDP");
  EXPECT_EQ(cache->log.size(), asked);
}

TEST_F(PersonalCache, RemoteFailuresLeaveTheCachedCopyWhole) {
  makeLink(0, -1);  // every copy is stale
  auto cache = openCache();
  const std::string first = readThrough(*cache, "GDP");
  cache->objects["GDP"] = objectBytes(series("GDP", 20, {4, 5, 6, 7}));

  cache->failRead = true;
  EXPECT_EQ(nativetest::codeOf([&] { (void)readThrough(*cache, "GDP"); }), 1605);
  cache->failRead = false;
  cache->failFetch = true;
  EXPECT_EQ(nativetest::codeOf([&] { (void)readThrough(*cache, "GDP"); }), 1605);
  cache->failFetch = false;
  cache->newer = false;
  EXPECT_EQ(readThrough(*cache, "GDP"), first);
  EXPECT_EQ(cache->check(), 1) << "record file and indexes in step";

  // A fetch of an object the cache never held leaves nothing behind.
  cache->newer = true;
  cache->failRead = true;
  cache->objects["CPI"] = objectBytes(series("CPI", 20, {1}));
  EXPECT_NE(nativetest::codeOf([&] { (void)readThrough(*cache, "CPI"); }), 0);
  EXPECT_FALSE(holds(*cache, "CPI"));
}

TEST_F(PersonalCache, NamesWithASpecificationOrLongBaseNamesAreReadThroughATemporaryCopy) {
  makeLink(30, -1);
  auto cache = openCache();
  for (const char* name : {"GDP(2000:2001)", "AVERYLONGNAME0017"}) {
    EXPECT_EQ(readThrough(*cache, name), cache->objects[name]) << name;
    EXPECT_FALSE(holds(*cache, kTemporaryCacheName)) << name;
    // Always fetched, never kept.
    (void)readThrough(*cache, name);
    EXPECT_EQ(cache->log.back(), std::string("fetch ") + name + " -1");
  }
  EXPECT_EQ(cache->log.size(), 4u);
}

TEST_F(PersonalCache, WritesGoOnToTheRemoteSide) {
  makeLink(30, -1);
  auto cache = openCache();
  (void)readThrough(*cache, "GDP");
  const std::string bytes = objectBytes(series("GDP", 20, {10, 20}));
  int32_t size = static_cast<int32_t>(bytes.size());
  cache->open_record(cs("GDP"), 0, 1, size, nullptr);
  cache->get_record_handle().write(bytes.data(), size);
  cache->close_record();
  EXPECT_EQ(cache->sent, std::vector<std::string>{bytes});
  EXPECT_EQ(cache->log.back(), "begin GDP " + std::to_string(bytes.size()));
  EXPECT_EQ(nativetest::codeOf([&] { cache->open_record(cs("NEW"), 0, 1, size, nullptr); }), 501);
}

TEST_F(PersonalCache, TheSizeLimitIsCheckedAfterARefresh) {
  makeLink(30, 0);  // a limit of 0 always fails
  auto cache = openCache();
  EXPECT_EQ(nativetest::codeOf([&] { (void)readThrough(*cache, "GDP"); }), 1400);
  EXPECT_TRUE(holds(*cache, "GDP")) << "stored before the check";
  // Not refreshed: no check.
  (void)readThrough(*cache, "GDP");
}

TEST_F(PersonalCache, SummaryAndRefusedTransfers) {
  makeLink(30, -1);
  auto cache = openCache();
  const std::string summary(cache->get_summary_information().view());
  EXPECT_EQ(summary.substr(0, summary.find("\n\n\n") + 3),
            "Link Information:\n\nlink type: KVB remote\nlink connection: host:7000\nlink bankname: BANK\n"
            "connection timeout: 60 secs\nconversation timeout: 30 secs\n\n\n");
  EXPECT_GT(summary.size(), 200u);

  auto other = create("other");
  int32_t count = 0, refused = 0;
  EXPECT_EQ(nativetest::codeOf(
                [&] { cache->transfer_record_by_pattern(count, refused, cs("*"), *other, cs("*"), 0); }),
            1109);
  EXPECT_EQ(nativetest::codeOf(
                [&] { cache->transfer_record_by_query(count, refused, cs(""), *other, cs("*"), 0); }),
            1109);
  // A transfer by name fetches first.
  cache->transfer_record(cs("GDP"), *other, cs("*_COPY"), 0);
  EXPECT_EQ(cache->log, std::vector<std::string>{"fetch GDP -1"});
  EXPECT_EQ(nativetest::valuesOf(nativetest::fetchObject(*other, "GDP_COPY")),
            (std::vector<double>{1, 2, 3}));
}

}  // namespace
}  // namespace tamrix
