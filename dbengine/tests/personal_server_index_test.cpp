#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "dbengine/native/personal_server.h"
#include "dbengine/tests/native_server_support.h"

namespace tamrix {
namespace {

using nativetest::codeOf;
using nativetest::cs;
using nativetest::fetchObject;
using nativetest::NativeServerTest;
using nativetest::objectBytes;
using nativetest::selectedNames;
using nativetest::series;
using nativetest::storeObject;
using nativetest::valuesOf;

// Keeps the status texts the server shows.
class ServerMaintenance : public NativeServerTest {
 protected:
  void SetUp() override {
    NativeServerTest::SetUp();
    texts().clear();
    set_status_handler(&ServerMaintenance::record);
  }
  static std::vector<std::string>& texts() {
    static std::vector<std::string> shown;
    return shown;
  }
  static int record(const char* text) {
    if (text != nullptr) texts().emplace_back(text);
    return 0;
  }
  static bool shown(const std::string& text) {
    return std::find(texts().begin(), texts().end(), text) != texts().end();
  }
};

std::string readBytes(const std::string& file, int64_t offset, size_t n) {
  std::ifstream in(file, std::ios::binary);
  in.seekg(offset);
  std::string bytes(n, '\0');
  in.read(bytes.data(), static_cast<std::streamsize>(n));
  return bytes;
}

void writeIndexBytes(const std::string& file, int64_t offset, const std::string& bytes) {
  std::fstream out(file, std::ios::binary | std::ios::in | std::ios::out);
  out.seekp(offset);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::vector<std::string> sorted(std::vector<std::string> names) {
  std::sort(names.begin(), names.end());
  return names;
}

TEST_F(ServerMaintenance, IndexesStayInStepThroughStoresOverwritesUpdatesAndDeletes) {
  auto server = create();
  for (const char* field : {"freq", "obs", "other_access"}) server->attach_index(cs(field), 0);
  const char* words[] = {"alpha", "beta", "gamma"};
  struct Model {
    int32_t frequency;
    std::string word;
    std::string access;
  };
  std::map<std::string, Model> model;
  uint32_t seed = 12345;
  auto next = [&](uint32_t n) {
    seed = seed * 1103515245u + 12345u;
    return (seed >> 16) % n;
  };
  for (int32_t step = 0; step < 60; ++step) {
    SCOPED_TRACE(step);
    const std::string name = "s" + std::to_string(next(12));
    const uint32_t action = next(4);
    const bool exists = model.count(name) != 0;
    if (action <= 1 || !exists) {
      const int32_t frequency = next(2) == 0 ? dbfreq::kQuarterly : dbfreq::kAnnual;
      const std::string word = words[next(3)];
      storeObject(
          *server, name,
          series(name, frequency, std::vector<double>(next(5) + 1, 1.0), word + " series of " + name));
      const std::string access = exists ? model[name].access : "";
      model[name] = Model{frequency, word, access};
    } else if (action == 2) {
      const std::string access = next(2) == 0 ? "r+" : "w+";
      server->update_record(cs("other_access = " + access), cs(name));
      model[name].access = access;
    } else {
      int32_t id = -1;
      ASSERT_TRUE(server->find_record(cs(name), id));
      server->delete_one_record(id);
      model.erase(name);
    }
    ASSERT_EQ(server->check_all_indexes(), 1);
  }

  // Index answers against the model.
  std::vector<std::string> quarterly;
  std::vector<std::string> beta;
  std::vector<std::string> readers;
  for (const auto& [name, m] : model) {
    if (m.frequency == dbfreq::kQuarterly) quarterly.push_back(name);
    if (m.word == "beta") beta.push_back(name);
    if (m.access == "r+") readers.push_back(name);
  }
  EXPECT_EQ(sorted(selectedNames(*server, "freq = q")), quarterly);
  EXPECT_EQ(sorted(selectedNames(*server, "description matches beta")), beta);
  EXPECT_EQ(sorted(selectedNames(*server, "other_access = r+")), readers);
  EXPECT_EQ(server->records().record_count(), static_cast<int32_t>(model.size()));
  EXPECT_EQ(server->check(), 1);
}

TEST_F(ServerMaintenance, AttachingBuildsOnlyWhatIsMissingOrStale) {
  auto server = create();
  for (const char* name : {"a1", "a2", "a3"}) storeObject(*server, name, series(name, 40, {1}));
  server->attach_index(cs("freq"), 0);
  EXPECT_TRUE(shown("Building 'freq' index..."));
  EXPECT_TRUE(shown("'freq' index complete"));

  texts().clear();
  server->attach_index(cs("freq"), 0);
  EXPECT_TRUE(texts().empty()) << "an index in step is left alone";
  server->attach_index(cs("freq"), 1);
  EXPECT_TRUE(shown("Building 'freq' index...")) << "force rebuilds";

  // An index file from before the last store is out of step.
  const std::string freqIndex = path("db.e2");
  ASSERT_TRUE(std::filesystem::exists(freqIndex));
  std::filesystem::copy_file(freqIndex, path("old.e2"));
  storeObject(*server, "a4", series("a4", 20, {1}));
  std::filesystem::copy_file(path("old.e2"), freqIndex, std::filesystem::copy_options::overwrite_existing);
  EXPECT_EQ(server->check_index(cs("freq")), 0);
  EXPECT_EQ(server->check_all_indexes(), 0);
  EXPECT_EQ(server->check(), 0) << "a stale index is reported, not raised";
  EXPECT_EQ(codeOf([&] { (void)selectedNames(*server, "freq = a"); }), 803);
  EXPECT_EQ(codeOf([&] { server->pack(); }), 803) << "nothing is renumbered past a stale index";
  texts().clear();
  server->attach_index(cs("freq"), 0);
  EXPECT_TRUE(shown("Building 'freq' index..."));
  EXPECT_EQ(server->check_all_indexes(), 1);
  EXPECT_EQ(selectedNames(*server, "freq = a"), std::vector<std::string>{"a4"});

  // Repair rebuilds the same way.
  std::filesystem::copy_file(path("old.e2"), freqIndex, std::filesystem::copy_options::overwrite_existing);
  server->repair();
  EXPECT_EQ(server->check_all_indexes(), 1);
  EXPECT_EQ(server->check_index(cs("units")), 0) << "no index";
  EXPECT_EQ(codeOf([&] { (void)server->check_index(cs("nosuch")); }), 400);
}

TEST_F(ServerMaintenance, DetachingDeletesTheFilesAndLookupsWalkTheRecords) {
  auto server = create();
  storeObject(*server, "gdp", series("gdp", 40, {1}, "output of the economy"));
  server->detach_index(cs("description"));
  EXPECT_FALSE(std::filesystem::exists(path("db.e1a")));
  EXPECT_FALSE(std::filesystem::exists(path("db.e1b")));
  counted_string list;
  server->get_indexed_field_list(list, cs(","));
  EXPECT_EQ(list.view(), "name");
  EXPECT_EQ(selectedNames(*server, "description matches economy"), std::vector<std::string>{"gdp"});

  server->detach_index(cs("name"));
  EXPECT_FALSE(std::filesystem::exists(path("db.e0")));
  storeObject(*server, "cpi", series("cpi", 40, {2}));
  EXPECT_EQ(valuesOf(fetchObject(*server, "CPI")), (std::vector<double>{2}));
  EXPECT_EQ(codeOf([&] { storeObject(*server, "gdp", series("gdp", 40, {3}), recordmode::kNew); }), 502);
  server->detach_all_indexes();
  server->get_indexed_field_list(list, cs(","));
  EXPECT_EQ(list.view(), "");
  EXPECT_EQ(server->check_all_indexes(), 1);

  // Sixteen indexes at most.
  const char* fields[] = {"name",         "description",  "last_write",   "last_update", "owner", "group",
                          "owner_access", "group_access", "other_access", "type",        "freq",  "start",
                          "end",          "obs",          "display_name", "source"};
  for (const char* field : fields) server->attach_index(cs(field), 0);
  EXPECT_EQ(codeOf([&] { server->attach_index(cs("units"), 0); }), kErrorUnsupportedOperation);
  EXPECT_EQ(server->test_if_field_is_indexed(cs("units")), 0);
  EXPECT_EQ(server->check_all_indexes(), 1);
}

TEST_F(ServerMaintenance, CheckFindsBrokenAllocationAndCountsAndRepairMendsTheCount) {
  const std::string file = path("db.tdb");
  {
    auto server = create();
    for (const char* name : {"a1", "a2"}) storeObject(*server, name, series(name, 40, {1}));
    EXPECT_EQ(server->check(), 1);
    EXPECT_TRUE(shown("Check complete"));
    // A byte more than the allocator's area: the open database's check
    // sees it (a file that long does not open at all: 115).
    const auto length = std::filesystem::file_size(file);
    {
      std::ofstream out(file, std::ios::binary | std::ios::app);
      out.put('x');
    }
    EXPECT_EQ(codeOf([&] { (void)server->check(); }), 204);
    EXPECT_EQ(codeOf([&] { server->repair(); }), 204);
    std::filesystem::resize_file(file, length);
    EXPECT_EQ(server->check(), 1);

    // A header byte changed behind the server's back fails its check word.
    const int64_t header = server->records().record_position(0);
    const std::string before = readBytes(file, header + 40, 1);
    writeIndexBytes(file, header + 40, std::string(1, static_cast<char>(before[0] ^ 0x55)));
    EXPECT_EQ(codeOf([&] { (void)server->check(); }), 205);
    EXPECT_EQ(codeOf([&] { server->repair(); }), 205);
    writeIndexBytes(file, header + 40, before);
    EXPECT_EQ(server->check(), 1);
  }

  // One record more counted than stored: what an interrupted store leaves.
  int32_t count = 0;
  {
    record_file records(cs(file), kOpenExisting, true, 0, cs(""), 1);
    count = records.record_count();
    records.increment_record_count();
  }
  auto server = open();
  EXPECT_EQ(codeOf([&] { (void)server->check(); }), 206);
  server->repair();
  EXPECT_TRUE(shown("Repair complete"));
  EXPECT_EQ(server->records().record_count(), count);
  EXPECT_EQ(server->check(), 1);
}

TEST_F(ServerMaintenance, PackingMakesIdsDenseAndKeepsEveryIndex) {
  auto server = create();
  for (int32_t i = 0; i < 10; ++i) {
    const std::string name = "p" + std::to_string(i);
    storeObject(*server, name, series(name, 40, {double(i)}, i % 2 == 0 ? "even one" : "odd one"));
  }
  server->attach_index(cs("obs"), 0);
  for (int32_t i = 0; i < 10; i += 3) {
    int32_t id = -1;
    ASSERT_TRUE(server->find_record(cs("p" + std::to_string(i)), id));
    server->delete_one_record(id);
  }
  const auto before = std::filesystem::file_size(path("db.tdb"));
  server->pack();
  EXPECT_TRUE(shown("Pack complete"));
  EXPECT_LT(std::filesystem::file_size(path("db.tdb")), before);
  const shared_buffer ids = server->records().used_record_ids();
  ASSERT_EQ(ids.count(), 6);
  for (int32_t i = 0; i < 6; ++i) EXPECT_EQ(*static_cast<const int32_t*>(shared_buffer_element(ids, i)), i);
  EXPECT_EQ(server->check(), 1);
  for (int32_t i : {1, 2, 4, 5, 7, 8}) {
    EXPECT_EQ(valuesOf(fetchObject(*server, "p" + std::to_string(i))), (std::vector<double>{double(i)}));
  }
  EXPECT_EQ(selectedNames(*server, "description matches even", "name"),
            (std::vector<std::string>{"p2", "p4", "p8"}));
}

TEST_F(ServerMaintenance, RebuildRecoversTheObjectsOfAFileWithADamagedPageBlock) {
  {
    auto server = create();
    storeObject(*server, "x1", series("x1", 40, {1}));
    storeObject(*server, "x2", series("x2", 40, {2}));
    storeObject(*server, "x3", series("x3", 20, {3}));
    storeObject(*server, "x2", series("x2", 40, {22, 23}));
  }
  {
    // Data records that no header names: two objects around one that is
    // not an object at all.
    record_file file(cs(path("db.tdb")), kOpenExisting, true, 0, cs(""), 1);
    for (const std::string& data : {objectBytes(series("lost1", 40, {41})), std::string(300, 'j'),
                                    objectBytes(series("lost2", 40, {42}))}) {
      auto window = file.create_data_record(static_cast<int64_t>(data.size()));
      window->write(data.data(), static_cast<int32_t>(data.size()));
      (void)file.close_data_stream(std::move(window));
    }
    // The page block of ids 0 to 1023 overwritten.
    const int64_t page = *static_cast<const int64_t*>(shared_buffer_element(file.page_positions(), 0));
    const std::string garbage(recordfile::kPageBlockBytes, '\x5A');
    file.seek(page);
    file.write(garbage.data(), static_cast<int32_t>(garbage.size()));
  }
  EXPECT_NE(codeOf([&] { (void)fetchObject(*open("db", 0), "x1"); }), 0) << "the damage is real";

  auto fresh = create("fresh");
  fresh->rebuild_into(cs(path("db.tdb")), cs(""));
  EXPECT_TRUE(shown("Recovering 'x1'..."));
  EXPECT_EQ(sorted(selectedNames(*fresh, "")),
            (std::vector<std::string>{"object0001", "object0002", "x1", "x2", "x3"}));
  EXPECT_EQ(valuesOf(fetchObject(*fresh, "x1")), (std::vector<double>{1}));
  EXPECT_EQ(valuesOf(fetchObject(*fresh, "x2")), (std::vector<double>{22, 23}));
  EXPECT_EQ(fetchObject(*fresh, "x3").frequency, dbfreq::kAnnual);
  // The number of the skipped record is given to the next one.
  EXPECT_EQ(valuesOf(fetchObject(*fresh, "object0001")), (std::vector<double>{41}));
  EXPECT_EQ(valuesOf(fetchObject(*fresh, "object0002")), (std::vector<double>{42}));
  EXPECT_EQ(fresh->check(), 1);
  EXPECT_EQ(codeOf([&] { fresh->rebuild_into(cs(path("none.tdb")), cs("")); }), kErrorFileMissing);
}

TEST_F(ServerMaintenance, PruneDeletesTheOldestWrittenUntilTheCacheFits) {
  constexpr int32_t kRecords = 12;
  {
    auto server = create();
    for (int32_t i = 0; i < kRecords; ++i) {
      const std::string name = "p" + std::to_string(i);
      storeObject(*server, name, series(name, 40, {1, 2, 3}));
    }
  }
  // last_write out of id order: record id i was written at 1500000000 + 5i mod 12.
  std::vector<std::pair<int32_t, std::string>> byAge;
  {
    record_file file(cs(path("db.tdb")), kOpenExisting, true, 0, cs(""), 1);
    const int32_t row = file.layout().find(cs("last_write"));
    for (int32_t id = 0; id < kRecords; ++id) {
      record_view view(file.layout());
      file.read_record_header(id, view);
      int32_t stamp = 1500000000 + (id * 5) % kRecords;
      record_view_set(view, row, field_value{fieldtype::kStamp, reinterpret_cast<uint8_t*>(&stamp)}, 0);
      file.rewrite_record_header(id, view);
      byAge.emplace_back(stamp, std::string(record_view_name_text(view, field_context{}).view()));
    }
  }
  std::sort(byAge.begin(), byAge.end());

  auto server = open();
  // Without a size limit nothing happens, not even a pack.
  const auto fileSize = std::filesystem::file_size(path("db.tdb"));
  server->prune(100);
  EXPECT_EQ(server->records().record_count(), kRecords);
  EXPECT_EQ(std::filesystem::file_size(path("db.tdb")), fileSize);
  EXPECT_FALSE(shown("Prune complete"));

  // Each record holds a header block and a data block: 16-byte blocks of
  // the bytes plus 8 for the tags, 32 bytes of framing around each record.
  auto blockSize = [](int64_t n) { return (n + 8 + 15) / 16 * 16; };
  const int64_t perRecord =
      blockSize(32 + server->records().header_width()) +
      blockSize(32 + static_cast<int64_t>(objectBytes(series("p0", 40, {1, 2, 3})).size()));
  const int64_t inUse = server->records().bytes_in_use();
  const int32_t limitKb = static_cast<int32_t>((inUse - 3 * perRecord - perRecord / 2) / 1024);
  const int64_t target = int64_t{limitKb} * 1024;
  const int32_t deletions = static_cast<int32_t>((inUse - target + perRecord - 1) / perRecord);
  ASSERT_GT(deletions, 0);
  ASSERT_LT(deletions, kRecords);
  server->records().set_cache_control(-1, limitKb);
  server->prune(150);
  EXPECT_TRUE(shown("Prune complete"));
  EXPECT_LE(server->records().bytes_in_use(), target);
  std::vector<std::string> kept;
  for (size_t i = static_cast<size_t>(deletions); i < byAge.size(); ++i) kept.push_back(byAge[i].second);
  EXPECT_EQ(sorted(selectedNames(*server, "")), sorted(kept));
  EXPECT_EQ(server->check(), 1);

  // Half the limit deletes on to half of it.
  server->prune(50);
  EXPECT_LE(server->records().bytes_in_use(), target / 2);
  EXPECT_EQ(server->check(), 1);
}

int stopEverything(const char*) { return 1; }

TEST_F(ServerMaintenance, AHostThatAsksToStopStopsUpdatesDeletesPruningAndRebuildingUnchanged) {
  {
    auto server = create();
    for (const char* name : {"a1", "a2", "a3"}) storeObject(*server, name, series(name, 40, {1}));
    server->records().set_cache_control(-1, 1);
  }
  auto server = open();
  set_status_handler(&stopEverything);
  const int64_t inUse = server->records().bytes_in_use();
  int32_t id = -1;
  ASSERT_TRUE(server->find_record(cs("a1"), id));
  const std::function<void()> operations[] = {
      [&] { server->update_record(cs("other_access = r+"), cs("a1")); },
      [&] { server->delete_one_record(id); },
      [&] { server->prune(0); },
  };
  for (const auto& operation : operations) {
    EXPECT_EQ(codeOf(operation), kErrorUserAbort);
    EXPECT_EQ(server->records().record_count(), 3);
    EXPECT_EQ(server->records().bytes_in_use(), inUse);
  }
  set_status_handler(&ServerMaintenance::record);
  char buffer[16];
  int32_t length = 0;
  server->select_record_by_name(buffer, sizeof buffer, &length, cs(","), cs("other_access"), cs("a1"),
                                cs(""));
  EXPECT_EQ(length, 0) << "the update did not happen";
  EXPECT_EQ(server->check(), 1);
  server.reset();

  auto fresh = create("fresh");
  set_status_handler(&stopEverything);
  EXPECT_EQ(codeOf([&] { fresh->rebuild_into(cs(path("db.tdb")), cs("")); }), kErrorUserAbort);
  set_status_handler(&ServerMaintenance::record);
  EXPECT_EQ(fresh->records().record_count(), 0);
}

}  // namespace
}  // namespace tamrix
