// Databases of a registered extension served through the extension driver:
// the probe extension (probe/extension_probe.cpp) keeps its databases in
// memory, refuses to open "locked" ones for writing and lacks the header
// read, copy and rename on "plain" ones.

#include "dbengine/server/com_client.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "dbengine/exports/format_servers.h"
#include "dbengine/query/db_date.h"
#include "dbengine/server/extension_registry.h"
#include "dbengine/server/foreign_server.h"
#include "dbengine/tests/index_test_support.h"
#include "platform/com/class_registry.h"
#include "platform/sys/shared_library.h"
#include "platform/testing/test_support.h"
#include "runtime/common/db_exception.h"

namespace tamrix {
namespace {

namespace fs = std::filesystem;

constexpr platform::Guid kClsidProbe = platform::guidOf("{6E2B7C1A-8F34-4D5E-9A61-3C0F2B8D7E45}");
constexpr const char* kProgId = "Tamrix.ProbeExtension";
// The attribute text that SetUp and TearDown give the probe. It sets no locking mode, block sizes
// or read-only mark, so a test that needs one of these releases the extensions, sets a text of its
// own and registers the extension again.
constexpr const char* kProbeAttributes =
    "NAME=Probe,DESCRIPTION=Probe Database,EXT=PRB,LOGIN=user|pass,DBIDS";

using testing::cs;

// The copy is made by the initializer of a function static, so it happens once and later calls get
// the same path. Registration and probeSymbol both use this path, so the hooks the tests call and
// the server they register name the same file. The permissions leave writing to the owner alone.
const std::string& probeLibrary() {
  static const std::string path = [] {
    const fs::path copy = testing::freshTestPath("com_client_probe.so");
    fs::copy_file(fs::path(TAMRIX_DB_PROBE_DIR) / "libtxdbextprobe.so", copy);
    fs::permissions(copy, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                              fs::perms::others_read | fs::perms::others_exec);
    return copy.string();
  }();
  return path;
}

void* probeSymbol(const char* name) {
  return platform::sharedLibrarySymbol(platform::loadSharedLibrary(probeLibrary()), name);
}

// Gives -1 when the library has no such function. A counter missing on both readings then fails a
// check for growth: -1 is not -1 + 1.
int32_t probeCount(const char* function) {
  auto f = reinterpret_cast<int32_t (*)()>(probeSymbol(function));
  return f != nullptr ? f() : -1;
}

// The tests call this between release_all_extensions and register_extension, so that the new
// registration is made with the new text.
void probeAttributes(const char* text) {
  reinterpret_cast<void (*)(const char*)>(probeSymbol("probe_set_attributes"))(text);
}

using testing::codeOf;

// A series with one value per period. The end lies one period less than the count after the start,
// so three values starting in the first quarter of 2020 end in the third. The values must not be
// empty, or the end would fall before the start.
data_record comQuarterly(const char* name, std::vector<double> values) {
  data_record r;
  r.name = cs(name);
  r.type = 44;
  r.frequency = 40;
  r.start = db_date{2020001, 40};
  r.observations = static_cast<int32_t>(values.size());
  r.end = db_date_add_periods(r.start, r.observations - 1);
  r.value_kind = valuekind::kDoubles;
  r.values = shared_buffer_create_from(8, static_cast<int32_t>(values.size()), values.data());
  r.rows = static_cast<int32_t>(values.size());
  r.columns = 1;
  return r;
}

using testing::valuesOf;

// Each test starts with the probe freshly registered under the usual attributes and its number in
// `format`. A test that registers again must store the new number there, because open() builds its
// clients from it.
class ComClient : public ::testing::Test {
 protected:
  void SetUp() override {
    // Releasing comes first, so that nothing registered earlier is still held when the attributes
    // are set below.
    release_all_extensions();
    ASSERT_TRUE(platform::registerServerLibrary(kClsidProbe, kProgId, probeLibrary()));
    // This has to follow the registration, since fs::permissions throws on a path that does not
    // exist.
    fs::permissions(platform::classRegistryPath(), fs::perms::owner_read | fs::perms::owner_write |
                                                       fs::perms::group_read | fs::perms::others_read);
    probeAttributes(kProbeAttributes);
    // The probe keeps its databases for the process: an earlier round's go.
    reinterpret_cast<void (*)()>(probeSymbol("probe_forget_databases"))();
    format = register_extension(cs(kProgId), 0);
  }
  // Puts the usual attribute text back after tests that set their own.
  void TearDown() override {
    release_all_extensions();
    probeAttributes(kProbeAttributes);
  }
  // The constructor opens the database itself, so a refused open reaches the test as an exception
  // from this call.
  std::unique_ptr<com_client> open(const char* path, int32_t write) {
    return std::make_unique<com_client>(format, cs(path), 0, write, cs(""), cs("user"), cs("secret"));
  }
  int32_t format = 0;
};

TEST_F(ComClient, ObjectsWrittenInOneBatchAreSearchedAndReadBack) {
  // The probe's counters are not reset between tests, so a test notes their values first and
  // checks the difference.
  const int32_t begins = probeCount("probe_begin_writes");
  const int32_t ends = probeCount("probe_end_writes");
  auto client = open("batch", 1);
  EXPECT_TRUE(client->open_for_writing());
  EXPECT_EQ(client->info_text().view(), "In memory batch.prb");
  for (const char* name : {"GDP", "GNP", "CPI"}) {
    data_record r = comQuarterly(name, {1, 2.5, 4});
    client->write_object(r, 2);
  }
  EXPECT_EQ(client->last_written_name().view(), "CPI");
  EXPECT_TRUE(client->write_batch_open());
  EXPECT_EQ(probeCount("probe_begin_writes"), begins + 1) << "one batch for all three";
  // An idle call is what ends the batch here: it is open before the call and closed after it, and
  // the probe counts one more end.
  EXPECT_FALSE(client->on_idle());
  EXPECT_FALSE(client->write_batch_open());
  EXPECT_EQ(probeCount("probe_end_writes"), ends + 1);

  // The field list has a stray blank and names "name" twice, and the scan must take it all the
  // same.
  client->begin_scan(cs("G*"), cs("name, type,name"));
  std::vector<std::string> found;
  record_header header;
  while (client->next_record(header)) found.emplace_back(header.name.view());
  client->end_scan();
  EXPECT_EQ(found, (std::vector<std::string>{"GDP", "GNP"}));

  data_record back;
  // Stored as "GNP" and asked for in lower case: names are found whatever their case.
  client->read_object(cs("gnp"), back, nullptr);
  EXPECT_EQ(valuesOf(back), (std::vector<double>{1, 2.5, 4}));
  EXPECT_EQ(back.frequency, 40);
  record_header only;
  client->read_header(cs("CPI"), only, nullptr);
  EXPECT_EQ(only.observations, 3);

  // Mode 1 refuses a name the database already holds, unlike the mode 2 of the writes above. GDP
  // was stored by the loop, so the answer is 502.
  EXPECT_EQ(codeOf([&] {
              data_record r = comQuarterly("GDP", {1});
              client->write_object(r, 1);
            }),
            502);
  EXPECT_EQ(codeOf([&] { client->read_object(cs("NONE"), back, nullptr); }), 501);
  // The probe's SEARCH list lacks "all": a search for everything is refused
  // before the extension hears of it.
  EXPECT_EQ(codeOf([&] { client->begin_scan(cs("*"), cs("name")); }), 1524);
  // A pattern whose alternatives each match everything counts as a search for everything too.
  EXPECT_EQ(codeOf([&] { client->begin_scan(cs("*|*"), cs("name")); }), 1524);
}

TEST_F(ComClient, AnOpenForWritingRefusedWith101IsRetriedReadOnly) {
  auto client = open("locked", 1);
  // The open itself succeeded, so the caller learns of the fallback from this flag, and the write
  // and the deletion below are refused with 1504.
  EXPECT_FALSE(client->open_for_writing());
  data_record r = comQuarterly("GDP", {1});
  EXPECT_EQ(codeOf([&] { client->write_object(r, 2); }), 1504);
  EXPECT_EQ(codeOf([&] { client->delete_object(cs("GDP")); }), 1504);
  // The client goes before the extension it was made from is released.
  client.reset();

  // With short locking the refusal stands.
  release_all_extensions();
  probeAttributes("NAME=Probe,EXT=PRB,LOCKING=short");
  format = register_extension(cs(kProgId), 0);
  EXPECT_EQ(codeOf([&] { (void)open("locked", 1); }), 101);
  // A read-only format refuses writing itself; creating needs the format's leave.
  release_all_extensions();
  probeAttributes("NAME=Probe,EXT=PRB,READONLY,NOCREATE");
  format = register_extension(cs(kProgId), 0);
  // "batch" is not a locked database, so this refusal comes from READONLY in the attributes.
  EXPECT_EQ(codeOf([&] { (void)open("batch", 1); }), 1504);
  // Creation is asked for with writing off, so it is NOCREATE that answers, with 1503 instead of
  // the 1504 above.
  EXPECT_EQ(codeOf([&] {
              com_client(format, cs("batch"), static_cast<int32_t>(OpenCreateMode::FileCreate), 0, cs(""),
                         cs(""), cs(""));
            }),
            1503);
}

TEST_F(ComClient, MissingOperationsGoTheSimplerWay) {
  auto client = open("plain", 1);
  data_record r = comQuarterly("GDP", {3, 4});
  client->write_object(r, 2);
  // Noted before the copy, the rename and the header request, and compared at the end: none of
  // them may have called the probe's header read.
  const int32_t headerReads = probeCount("probe_header_reads");

  // Copy by reading and writing, without overwriting unless asked.
  client->copy_object(cs("GDP"), cs("GDP2"), 0);
  data_record copy;
  client->read_object(cs("GDP2"), copy, nullptr);
  EXPECT_EQ(valuesOf(copy), (std::vector<double>{3, 4}));
  EXPECT_EQ(codeOf([&] { client->copy_object(cs("GDP"), cs("GDP2"), 0); }), 502);
  // The same call that just failed with 502 passes once the last argument allows overwriting. An
  // exception here would fail the test.
  client->copy_object(cs("GDP"), cs("GDP2"), 1);

  // Rename by copying and deleting.
  client->rename_object(cs("GDP2"), cs("GDP3"));
  EXPECT_EQ(codeOf([&] { client->read_object(cs("GDP2"), copy, nullptr); }), 501);
  client->read_object(cs("GDP3"), copy, nullptr);

  // The header through the whole object.
  record_header header;
  client->read_header(cs("GDP3"), header, nullptr);
  EXPECT_EQ(header.observations, 2);
  // The object began as GDP, so this also shows that copying and renaming gave it its new name.
  EXPECT_EQ(header.name.view(), "GDP3");
  EXPECT_EQ(probeCount("probe_header_reads"), headerReads);
}

TEST_F(ComClient, BrowserSearchesAndNamePatternAdjustment) {
  auto client = open("browse", 0);
  counted_string fields;
  // Starts out non-null, so the null found after the call shows that the call cleared it.
  void* browser = &fields;
  EXPECT_EQ(client->run_custom_gui(cs("look"), fields, &browser), 1);
  EXPECT_EQ(fields.view(), "name,type,units,source");
  EXPECT_EQ(browser, nullptr);
  EXPECT_EQ(client->run_custom_gui(cs("cancel"), fields, &browser), 0);

  struct Case {
    const char* field;
    int32_t op;
    const char* pattern;
    int32_t changed;
    const char* after;
  };
  // A pattern is put in capitals for field "name", in any case, with operator 6. The result is 1
  // when the text changed: "g*" becomes "G*" and gives 1, while "G*" is already right and gives 0.
  // Another operator or field leaves "g*" alone.
  const Case cases[] = {{"name", 6, "g*", 1, "G*"},
                        {"NAME", 6, "G*", 0, "G*"},
                        {"name", 4, "g*", 0, "g*"},
                        {"units", 6, "g*", 0, "g*"}};
  for (const Case& c : cases) {
    counted_string pattern = cs(c.pattern);
    EXPECT_EQ(client->query_term_hook(cs(c.field), c.op, pattern), c.changed) << c.field << c.op;
    EXPECT_EQ(pattern.view(), c.after);
  }
}

TEST_F(ComClient, BlocksAreReadAndWrittenThroughTheListCalls) {
  release_all_extensions();
  probeAttributes("NAME=Probe,EXT=PRB,READBLOCKSIZE=2,WRITEBLOCKSIZE=3,SEARCH=all|attr");
  format = register_extension(cs(kProgId), 0);
  auto client = open("blocks", 1);
  for (const char* name : {"A", "B", "BADC", "D"})
    client->cache.store(cs(name), nullptr, comQuarterly(name, {1, 2}), cachestate::kWritten);
  const int32_t writes = probeCount("probe_block_writes");
  // The result counts the objects handled, not those stored: 4 here, although the state counts
  // below show three flushed and one failed.
  EXPECT_EQ(client->flush_objects(cachestate::kWritten, 2, -1, 1), 4);
  EXPECT_EQ(probeCount("probe_block_writes"), writes + 2) << "blocks of 3 and 1";
  EXPECT_EQ(client->cache.count(cachestate::kFlushed), 3);
  EXPECT_EQ(client->cache.count(cachestate::kFlushFailed), 1);
  EXPECT_TRUE(client->write_batch_open());

  // Empties the cache, so that the requests below must be answered by the extension and not from
  // the records just stored.
  client->cache.purge(-1);
  for (const char* name : {"A", "B", "D", "MISSING"})
    client->cache.request(cs(name), nullptr, cachestate::kRequested);
  const int32_t reads = probeCount("probe_block_reads");
  // MISSING is counted as well. One absent name does not stop the block: its error stays with its
  // entry and is thrown when that entry is fetched, as the 501 below shows.
  EXPECT_EQ(client->cache_objects(cachestate::kRequested, -1, 1), 4);
  EXPECT_EQ(probeCount("probe_block_reads"), reads + 2) << "blocks of 2";
  const data_record* d = client->cache.fetched_data(cs("D"), nullptr);
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(valuesOf(*d), (std::vector<double>{1, 2}));
  EXPECT_EQ(codeOf([&] { (void)client->cache.fetched_data(cs("MISSING"), nullptr); }), 501);

  // With "all" among the searches, everything may be asked for.
  client->begin_scan(cs("*"), cs("name"));
  std::vector<std::string> found;
  record_header header;
  while (client->next_record(header)) found.emplace_back(header.name.view());
  // BADC is absent, so the entry marked as failed never reached the database.
  EXPECT_EQ(found, (std::vector<std::string>{"A", "B", "D"}));
}

TEST_F(ComClient, AnErrorListOfTheWrongLengthIsRefused) {
  release_all_extensions();
  // Three objects with blocks of three make a single list call, whose answer is the one under
  // test.
  probeAttributes("NAME=Probe,EXT=PRB,WRITEBLOCKSIZE=3");
  format = register_extension(cs(kProgId), 0);
  auto client = open("short", 1);
  for (const char* name : {"A", "B", "C"})
    client->cache.store(cs(name), nullptr, comQuarterly(name, {1}), cachestate::kWritten);
  // Caught by hand because both the code and the argument of the exception are checked.
  try {
    (void)client->flush_objects(cachestate::kWritten, 2, -1, 1);
    ADD_FAILURE() << "no error";
  } catch (const db_exception& e) {
    EXPECT_EQ(e.code, 900);
    EXPECT_EQ(std::string(e.arguments.view()), "bad variant argument");
  }
}

TEST_F(ComClient, ServedThroughTheForeignServer) {
  foreign_server server(make_foreign_client(format, cs("served"), 0, 1, 0, cs(""), cs("user"), cs("secret")),
                        cs("served"), 1, cs(""), cs("user"), cs("secret"));
  EXPECT_EQ(server.get_format_id(), format);
  data_record r = comQuarterly("GDP", {7, 8});
  server.write_record(r, false);
  data_record back;
  server.fetch_object(cs("GDP"), back, nullptr);
  EXPECT_EQ(valuesOf(back), (std::vector<double>{7, 8}));
  // No client is to be had for format number 58, and the request is refused with 1609.
  EXPECT_EQ(codeOf([] { (void)make_foreign_client(58, cs("x"), 0, 0, 0, cs(""), cs(""), cs("")); }), 1609);
}

}  // namespace
}  // namespace tamrix
