#include "dbengine/exports/database_operations.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "dbengine/server/format_table.h"
#include "dbengine/server/variant_objects.h"
#include "dbengine/tests/native_server_support.h"
#include "platform/com/bstr.h"
#include "runtime/common/error_messages.h"

namespace tamrix {
namespace {

using nativetest::cs;
using nativetest::fetchObject;
using nativetest::series;
using nativetest::storeObject;
using nativetest::valuesOf;

using testing::messageOf;

// What the host was told during a test.
struct HostLog {
  static std::vector<std::string>& status() {
    static std::vector<std::string> texts;
    return texts;
  }
  static std::vector<std::string>& warnings() {
    static std::vector<std::string> texts;
    return texts;
  }
  // The status text on which the host asks to stop; empty: never.
  static std::string& stopAt() {
    static std::string text;
    return text;
  }
  static int onStatus(const char* text) {
    if (text == nullptr) return 0;
    status().emplace_back(text);
    return !stopAt().empty() && stopAt() == text ? 1 : 0;
  }
  static int onWarning(const char* text) {
    if (text != nullptr) warnings().emplace_back(text);
    return 0;
  }
};

class DatabaseOperations : public nativetest::NativeServerTest {
 protected:
  void SetUp() override {
    NativeServerTest::SetUp();
    HostLog::status().clear();
    HostLog::warnings().clear();
    HostLog::stopAt().clear();
    (void)set_status_handler(&HostLog::onStatus);
    previousWarning = set_warning_handler(&HostLog::onWarning);
  }
  void TearDown() override {
    (void)set_warning_handler(previousWarning);
    NativeServerTest::TearDown();
  }

  // A closed database of the format with the named quarterly series.
  void makeDatabase(const std::string& leaf, int32_t format, const std::vector<std::string>& names) {
    auto server = create(leaf, format);
    double v = 1;
    for (const std::string& name : names) {
      storeObject(*server, name, series(name, 40, {v, v + 1, v + 2}));
      v += 10;
    }
  }

  message_handler previousWarning = nullptr;
};

TEST_F(DatabaseOperations, AnOldNativeDatabaseIsConvertedObjectByObject) {
  makeDatabase("old", 24, {"A", "B", "C"});
  copy_database_by_format(0, cs(path("old") + ".tdb"), cs(""), cs(""), cs(""), 1, cs(path("new")), cs(""),
                          cs(""), cs(""), 0);
  auto copy = open("new", 0);
  EXPECT_EQ(copy->records().record_file_version(), 400) << "a copy by conversion, not of the files";
  EXPECT_EQ(nativetest::selectedNames(*copy, "name matches *", "name"),
            (std::vector<std::string>{"a", "b", "c"}))
      << "stored names are lower case";
  EXPECT_EQ(valuesOf(fetchObject(*copy, "B")), (std::vector<double>{11, 12, 13}));
  EXPECT_NE(std::find(HostLog::status().begin(), HostLog::status().end(), "Building name list..."),
            HostLog::status().end());
  EXPECT_EQ(HostLog::status().back(), "Conversion complete");
  EXPECT_TRUE(HostLog::warnings().empty());
}

TEST_F(DatabaseOperations, AStoppedConversionKeepsWhatWasTransferredAndClosesBoth) {
  makeDatabase("old", 24, {"A", "B", "C"});
  HostLog::stopAt() = "Copying 'c'...";
  try {
    copy_database_by_format(24, cs(path("old")), cs(""), cs(""), cs(""), 1, cs(path("new") + ".tdb"), cs(""),
                            cs(""), cs(""), 0);
    FAIL() << "the copy ran to its end";
  } catch (const db_exception& e) {
    EXPECT_EQ(e.code, kErrorUserAbort);
  }
  EXPECT_FALSE(user_abort_requested());
  // Both databases open for writing again: neither server is left holding them.
  auto copy = open("new", 1);
  auto source = open("old", 1);
  EXPECT_EQ(nativetest::selectedNames(*copy, "name matches *", "name"), (std::vector<std::string>{"a", "b"}));
}

// A destination that takes names of at most four characters and can
// shorten any name but those starting with "x".
class NarrowServer : public ObjectServer {
 public:
  NarrowServer() : ObjectServer(cs("narrow"), cs(""), cs(""), cs(""), 1) {}
  int32_t get_format_id() override { return 90; }
  counted_string get_format_name() override { return cs("Narrow"); }
  void check_format() override {}
  void get_attribute_list(counted_string& list, const counted_string&, int32_t,
                          const counted_string&) override {
    list = cs("name");
  }
  int32_t make_legal_name(counted_string& name) override {
    if (name.view().front() == 'x' || name.length() <= 4) return 0;
    name = counted_string(name.view().substr(0, 4));
    return 1;
  }
  void open_record(const counted_string& name, int32_t, int32_t, int32_t&, const counted_string*) override {
    if (name.length() > 4) throw db_exception::with_text(kErrorIllegalObjectName, name);
    openName = std::string(name.view());
    stream = std::make_unique<ram_file>(name, 64);
  }
  seekable_stream& get_record_handle() override { return *stream; }
  void close_record() override {
    stored[openName] = stream->length();
    stream.reset();
  }

  std::map<std::string, int64_t> stored;
  std::string openName;
  std::unique_ptr<ram_file> stream;
};

TEST_F(DatabaseOperations, IllegalNamesAreRenamedWhenTheConversionCanRepairThem) {
  makeDatabase("source", 1, {"ab", "abcdef", "xlong"});
  auto source = open("source", 0);
  NarrowServer destination;
  EXPECT_EQ(convert_database(*source, 1, destination, 90), 1);
  EXPECT_EQ(destination.stored.size(), 2u);
  EXPECT_EQ(destination.stored.count("abcd"), 1u);
  EXPECT_EQ(HostLog::warnings(),
            (std::vector<std::string>{"'abcdef' renamed to 'abcd'",
                                      "'xlong' could not be copied ('xlong' is not a legal object name)"}));
  EXPECT_EQ(HostLog::status().back(), "1 objects could not be copied");
}

TEST_F(DatabaseOperations, ObjectsOfTwoDatabasesMatchByName) {
  makeDatabase("left", 1, {"B", "A"});
  makeDatabase("right", 1, {"C", "B"});
  auto left = open("left", 0);
  auto right = open("right", 0);
  start_match(*left, *right, cs(""), cs(""), cs("name matches *"), cs("name matches *"));
  std::vector<std::pair<std::string, std::string>> pairs;
  counted_string a;
  counted_string b;
  while (next_matched_pair(a, b)) pairs.emplace_back(a.view(), b.view());
  EXPECT_EQ(pairs, (std::vector<std::pair<std::string, std::string>>{{"a", ""}, {"b", "b"}, {"", "c"}}));
  EXPECT_FALSE(next_matched_pair(a, b));

  start_match(*left, *right, cs("A*"), cs("C*"), cs("name matches *"), cs("name matches *"));
  pairs.clear();
  while (next_matched_pair(a, b)) pairs.emplace_back(a.view(), b.view());
  EXPECT_EQ(pairs, (std::vector<std::pair<std::string, std::string>>{{"b", "b"}, {"a", "c"}}))
      << "A maps to C through the patterns";

  try {
    start_match(*left, *right, cs("A*"), cs("B?"), cs("name matches *"), cs("name matches *"));
    FAIL() << "incompatible patterns matched";
  } catch (const db_exception& e) {
    EXPECT_EQ(messageOf(e), "pattern 'A*' and pattern 'B?' are incompatible");
  }
}

TEST_F(DatabaseOperations, ComparesAnObjectInTwoDatabases) {
  makeDatabase("left", 1, {"A", "B"});
  makeDatabase("right", 1, {"B"});
  auto left = open("left", 0);
  auto right = open("right", 0);
  data_record_comparison out;
  EXPECT_EQ(compare_database_objects(*left, cs("Z"), *right, cs("Z"), 0, cs(""), out),
            objectpresence::kNeither);
  EXPECT_EQ(compare_database_objects(*left, cs("A"), *right, cs("A"), 0, cs(""), out),
            objectpresence::kOnlyLeft);
  EXPECT_EQ(compare_database_objects(*right, cs("A"), *left, cs("A"), 0, cs(""), out),
            objectpresence::kOnlyRight);
  EXPECT_EQ(compare_database_objects(*left, cs("B"), *right, cs("B"), 0, cs(""), out),
            compareresult::kCompared);
  EXPECT_EQ(out.differences, 3) << "B holds 11,12,13 on the left and 1,2,3 on the right";
}

TEST_F(DatabaseOperations, ObjectsTravelAsVariantsAndBack) {
  auto server = create("db", 1);
  storeObject(*server, "gdp", series("gdp", 40, {1.5, 2.5, 3.5}, "Output"));
  platform::Variant attr;
  platform::Variant vals;
  platform::Variant ids;
  read_object_as_variants(*server, cs("gdp"), nullptr, attrform::kText, attr, vals, ids);
  ASSERT_EQ(attr.type, platform::kVtBstr);
  EXPECT_NE(platform::bstrToText(attr.bstr).find("Output"), std::string::npos);
  write_object_from_variants(*server, cs("copy"), attr, vals, ids, 0);
  const data_record copy = fetchObject(*server, "copy");
  EXPECT_EQ(valuesOf(copy), (std::vector<double>{1.5, 2.5, 3.5}));
  EXPECT_EQ(copy.start.code, 1990001);
  try {
    write_object_from_variants(*server, cs("copy"), attr, vals, ids, 0);
    ADD_FAILURE() << "replaced without overwrite";
  } catch (const db_exception& e) {
    EXPECT_EQ(e.code, kErrorObjectNameInUse);
  }
  (void)platform::variantClear(attr);
  (void)platform::variantClear(vals);
  (void)platform::variantClear(ids);
}

// An open database as the handle table keeps it, with the texts it was opened with.
class DormantServer : public NarrowServer {
 public:
  DormantServer(int32_t format, int32_t write) : format_(format) {
    database_name = cs("/data/Prices");
    user = cs("Ann");
    password = cs("Secret");
    write_access = write;
  }
  int32_t get_format_id() override { return format_; }

 private:
  int32_t format_;
};

TEST(DormantServers, MatchByFormatNameLoginAndWriteAccess) {
  DormantServer readOnly(24, 0);
  DormantServer writable(1, 1);
  struct Case {
    ObjectServer* dormant;
    int32_t format;
    const char* name;
    int32_t write;
    const char* user;
    const char* password;
    bool matches;
  };
  const Case cases[] = {
      {&readOnly, 1, " /data/PRICES.tdb ", 0, "ANN", "Secret", true},
      {&readOnly, 0, "/data/prices.TDB", 0, "ann", "Secret", true},
      {&readOnly, 1, "/data/Prices", 1, "Ann", "Secret", false},
      {&writable, 15, "/data/Prices", 1, "Ann", "Secret", true},
      {&writable, 1, "/data/Prices", 0, "Ann", "SECRET", false},
      {&writable, 1, "/data/Prices", 0, "Ann", "", false},
      {&writable, 2, "/data/Prices", 0, "Ann", "Secret", false},
      {&writable, 1, "/data/Other", 0, "Ann", "Secret", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(
        match_dormant_server(*c.dormant, c.format, cs(c.name), c.write, cs(""), cs(c.user), cs(c.password)),
        c.matches)
        << c.name << " " << c.password << " " << c.write;
  }
}

TEST_F(DatabaseOperations, FileFormatsAreRemovedRenamedAndCopiedByTheirExtensions) {
  testing::writeFileBytes(path("h.dat"), "d");
  testing::writeFileBytes(path("h.idx"), "i");
  remove_database_by_format(3, cs(path("h.DAT")), cs(""), cs(""), cs(""));
  EXPECT_FALSE(std::filesystem::exists(path("h.dat")));
  EXPECT_FALSE(std::filesystem::exists(path("h.idx"))) << "the missing .lok is no failure";

  testing::writeFileBytes(path("t.tsd"), "series");
  copy_database_by_format(0, cs(path("t.tsd")), cs(""), cs(""), cs(""), 4, cs(path("u")), cs(""), cs(""),
                          cs(""), 0);
  rename_database_by_format(4, cs(" " + path("u.tsd")), cs(path("v")), cs(""), cs(""), cs(""));
  EXPECT_EQ(testing::readFileBytes(path("v.tsd")), "series");
  EXPECT_FALSE(std::filesystem::exists(path("u.tsd")));

  testing::writeFileBytes(path("w.wf1"), "workfile");
  remove_database_by_format(18, cs(path("w.wf1")), cs(""), cs(""), cs(""));
  EXPECT_TRUE(std::filesystem::exists(path("w.wf1"))) << "a workfile is not the database engine's to delete";

  struct Refusal {
    const char* message;
    std::function<void()> run;
  };
  const Refusal refusals[] = {
      {"cannot delete KVBPro Link format databases",
       [&] { remove_database_by_format(15, cs(path("link.tdb")), cs(""), cs(""), cs("")); }},
      {"cannot rename Bren Lock format databases",
       [&] { rename_database_by_format(13, cs(path("a")), cs(path("b")), cs(""), cs(""), cs("")); }},
      {"cannot copy Datastream format databases",
       [&] {
         copy_database_by_format(26, cs("x"), cs(""), cs(""), cs(""), 26, cs("y"), cs(""), cs(""), cs(""), 0);
       }},
      {"there are no preferences to configure for Tamrix TDB format databases",
       [&] { (void)configure_format_preferences(1, cs(""), cs(""), cs("")); }},
  };
  for (const Refusal& r : refusals) {
    try {
      r.run();
      ADD_FAILURE() << r.message;
    } catch (const db_exception& e) {
      EXPECT_EQ(messageOf(e), r.message);
    }
  }
  EXPECT_EQ(list_extension_databases(1, cs(""), cs(""), cs("")).view(), "");
}

}  // namespace
}  // namespace tamrix
