// FAME databases through the vendor's client library (the tests' stand-in,
// over databases kept in text files): the binding and its version window,
// local and server opens, the status texts, selection, every class and type
// read with its missing values, frequencies both ways, writes that keep the
// old object until the new one is complete, object and database delete,
// rename and copy, the build without the extended functions, and (in
// processes of their own) a library that cannot be found, loaded or bound.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "dbengine/exports/database_operations.h"
#include "dbengine/online/fame_client.h"
#include "dbengine/tests/driver_test_support.h"
#include "platform/sys/shared_library.h"
#include "runtime/common/error_messages.h"

extern "C" {
const char* fake_chli_misuse(void);
const char* fake_chli_log(void);
void fake_chli_reset(void);
void fake_chli_set_version(float v);
void fake_chli_fail_init(int fail);
}

namespace tamrix {
namespace {

using drivertest::codeOf;
using drivertest::cs;
using drivertest::DriverFolderTest;
using drivertest::fixture;
using drivertest::headerOf;
using drivertest::probeLine;
using drivertest::readBack;
using drivertest::scanNames;
using drivertest::series;
using drivertest::valuesOf;
namespace fs = std::filesystem;

using testing::messageRaised;

using testing::fileBytes;

class FameDatabase : public DriverFolderTest {
 protected:
  void SetUp() override {
    DriverFolderTest::SetUp();
    setenv("FAME", (TAMRIX_FAME_DIR).c_str(), 1);
    setenv("FAKE_CHLI_SERVERS", (folder / "servers").c_str(), 1);
    fs::create_directories(folder / "servers" / "hostA");
    fs::copy_file(fixture("fame_sample.db"), path("sample.db"));
    fs::copy_file(fixture("fame_sample.db"), folder / "servers" / "hostA" / "macro.db");
    fake_chli_reset();
  }
  void TearDown() override {
    EXPECT_STREQ(fake_chli_misuse(), "");
    DriverFolderTest::TearDown();
  }
  std::unique_ptr<fame_client> open(int32_t mode = 0, int32_t write = 1, const std::string& leaf = "sample") {
    return std::make_unique<fame_client>(cs(path(leaf)), mode, write, cs(""), cs(""), cs(""));
  }
  static std::unique_ptr<fame_client> server(const std::string& text, int32_t mode = 0, int32_t write = 0) {
    return std::make_unique<fame_client>(cs("macro"), mode, write, cs(text), cs(""), cs(""));
  }
  static std::string log() { return fake_chli_log(); }
};

TEST_F(FameDatabase, OpensLocalAndServerDatabasesByTheirModes) {
  auto db = open();
  EXPECT_EQ(db->format_id(), 2);
  EXPECT_NE(log().find("cfmopdb \"" + path("sample") + "\";mode 4;"), std::string::npos) << log();
  EXPECT_EQ(open(0, 0)->format_id(), 2);

  EXPECT_EQ(messageRaised([&] { (void)open(0, 0, "missing"); }),
            "file '" + path("missing") + "' does not exist");
  fake_chli_reset();
  (void)open(2, 1, "fresh");
  EXPECT_NE(log().find("mode 4;cfmopdb \"" + path("fresh") + "\";mode 2;"), std::string::npos) << log();
  EXPECT_TRUE(fs::exists(path("fresh.db")));
  EXPECT_EQ(codeOf([&] { (void)open(1, 1, "sample"); }), 106);

  fake_chli_reset();
  EXPECT_EQ(server("svc@hostA")->format_id(), 11);
  EXPECT_NE(log().find("cfmopcn svc;host hostA;cfmopdc macro;mode 1;"), std::string::npos) << log();
  fake_chli_reset();
  (void)server("hostA");
  EXPECT_NE(log().find("cfmopcn ;host hostA;"), std::string::npos) << log();
  fake_chli_reset();
  // Writing opens a second, read-only channel for the reads.
  (void)server("hostA", 2, 1);
  EXPECT_NE(log().find("cfmopdc macro;mode 6;cfmopcn ;host hostA;cfmopdc macro;mode 1;"), std::string::npos)
      << log();
  fake_chli_reset();
  for (const int32_t mode : {1, 3})
    EXPECT_EQ(messageRaised([&] { (void)server("hostA", mode, 1); }),
              "cannot create remote FAME format databases");
  EXPECT_EQ(log().find("cfmopcn"), std::string::npos) << "refused before any connection";
  EXPECT_EQ(codeOf([&] { (void)server("nohost"); }), 1605);
  std::ofstream(folder / "servers" / "hostA" / "login") << "ann secret\n";
  EXPECT_EQ(messageRaised([&] { (void)server("hostA"); }), "login invalid");
  EXPECT_EQ(fame_client(cs("macro"), 0, 0, cs("hostA"), cs("ann"), cs("secret")).format_id(), 11);
}

TEST_F(FameDatabase, StatusTextsComeFromTheTableOrTheLibrary) {
  auto db = open();  // binds the library
  EXPECT_STREQ(fame::statusText(21), "The file is already in use.");
  EXPECT_STREQ(fame::statusText(513), "library says 513");
  EXPECT_STREQ(fame::statusText(7), "Unknown status code: 7.");
  EXPECT_STREQ(fame::statusText(142), "Unknown status code: 142.");
  EXPECT_STREQ(fame::statusText(3), "FAME HLI status 3.");
  EXPECT_STREQ(fame::statusText(511), "HLI internal failure.");
  EXPECT_EQ(messageRaised([] { fame::checkStatus(21); }),
            "FAME library error: 'The file is already in use.'");
  // Texts with semicolons reach the message whole.
  const std::string lost = messageRaised([] { fame::checkStatus(59); });
  EXPECT_NE(lost.find("Bad host name; bad service name; server not running"), std::string::npos) << lost;
  EXPECT_EQ(lost.substr(lost.size() - 17), "lost connection.'");
  EXPECT_NO_THROW(fame::checkStatus(0));
}

TEST_F(FameDatabase, TheDescriptionHoldsTheDatabasesTexts) {
  EXPECT_EQ(open()->info_text().view(), "Description:\nSample figures\n\nDocumentation:\nKept for the tests\nsecond line\n\n");
  EXPECT_EQ(open(2, 1, "blank")->info_text().view(), "");
}

TEST_F(FameDatabase, SelectionTranslatesThePatternsWildcards) {
  auto db = open();
  EXPECT_EQ(scanNames(*db, "C*"), (std::vector<std::string>{"CPI", "CODES", "CASES"}));
  EXPECT_NE(log().find("fame_init_wildcard C?;"), std::string::npos) << log();
  EXPECT_NE(log().find("fame_free_wildcard"), std::string::npos) << "the end of the listing frees it";
  EXPECT_EQ(scanNames(*db, "?PI"), (std::vector<std::string>{"CPI"}));
  EXPECT_NE(log().find("fame_init_wildcard ^PI;"), std::string::npos) << log();
  EXPECT_EQ(scanNames(*open(2, 1, "blank"), "*"), std::vector<std::string>{});
}

TEST_F(FameDatabase, SeriesReadWithTheirFrequenciesDatesAndMissingValues) {
  auto db = open();
  const data_record gdp = readBack(*db, "GDP");
  EXPECT_EQ(gdp.type, 44);
  EXPECT_EQ(gdp.frequency, 40);
  EXPECT_EQ(gdp.start, db_date_from_year_period(40, 2000, 1, 1));
  EXPECT_EQ(gdp.end, db_date_from_year_period(40, 2000, 4, 1));
  EXPECT_EQ(gdp.observations, 4);
  EXPECT_EQ(gdp.value_kind, 2);
  EXPECT_EQ(valuesOf(gdp), (std::vector<double>{1.5, kDbMissing, kDbMissing, 4}));
  EXPECT_EQ(gdp.high_to_low, 1);
  EXPECT_EQ(gdp.low_to_high, 256);
  EXPECT_EQ(gdp.description.text.view(), "Gross product");
  EXPECT_EQ(gdp.remarks.text.view(), "First\tSecond");

  const data_record cpi = readBack(*db, "cpi");
  EXPECT_EQ(cpi.value_kind, 1);
  EXPECT_EQ(cpi.start, db_date_from_year_period(50, 2001, 3, 1));
  EXPECT_EQ(valuesOf(cpi), (std::vector<double>{0.5, kDbMissing, 2}));
  EXPECT_EQ(cpi.description.text.view(), "Prices") << "no text left over from the longer one before";
  EXPECT_EQ(cpi.remarks.text.view(), "");
  EXPECT_EQ(cpi.high_to_low, 3);
  EXPECT_EQ(cpi.low_to_high, 1536);

  EXPECT_EQ(valuesOf(readBack(*db, "FLAG")), (std::vector<double>{0, 1, kDbMissing}));
  const data_record codes = readBack(*db, "CODES");
  EXPECT_EQ(codes.type, 15);
  EXPECT_EQ(codes.value_kind, 4);
  EXPECT_EQ(codes.element_width, 5) << "the longest value";
  const std::string text(static_cast<const char*>(shared_buffer_element(codes.bytes, 0)),
                         static_cast<size_t>(codes.bytes.count()));
  EXPECT_EQ(text, std::string("ab\0\0\0hello" "xyz\0\0", 15));

  // Base 194: years that begin in April; base 19: weeks that begin on Thursdays.
  const data_record fy = readBack(*db, "FY");
  EXPECT_EQ(fy.frequency, 20);
  EXPECT_EQ(fy.start, (db_date{2005091, 20}));
  EXPECT_EQ(fy.end, (db_date{2006091, 20}));
  EXPECT_EQ(fy.high_to_low, 2);
  const data_record wk = readBack(*db, "WK");
  EXPECT_EQ(wk.frequency, 60);
  EXPECT_EQ(wk.start, (db_date{2001004, 60}));
  EXPECT_EQ(wk.end, (db_date{2001018, 60}));
  const data_record cases = readBack(*db, "CASES");
  EXPECT_EQ(cases.frequency, 10);
  EXPECT_EQ(cases.start, (db_date{5, 10}));
  EXPECT_EQ(cases.end, (db_date{9, 10}));
  const record_header unset = headerOf(*db, "UNSET");
  EXPECT_EQ(unset.frequency, 0);
  EXPECT_EQ(unset.observations, 0);
  EXPECT_EQ(unset.start, db_date{});

  // Only the extended functions describe its range; their missing values too.
  EXPECT_EQ(valuesOf(readBack(*db, "EXT")), (std::vector<double>{1, kDbMissing, 3}));
  // Dates of daily dates: 2001-01-01 is day 730485 of the calendar.
  EXPECT_EQ(valuesOf(readBack(*db, "DAYS")), (std::vector<double>{730485, kDbMissing}));
  EXPECT_EQ(codeOf([&] { (void)readBack(*db, "NOPE"); }), 501);
  EXPECT_EQ(codeOf([&] { (void)readBack(*db, std::string(256, 'A')); }), 500);
}

TEST_F(FameDatabase, ScalarsAndFormulasRead) {
  auto db = open();
  const data_record rate = readBack(*db, "RATE");
  EXPECT_EQ(rate.type, 35);
  EXPECT_EQ(valuesOf(rate), std::vector<double>{kDbMissing});
  const data_record label = readBack(*db, "LABEL");
  EXPECT_EQ(label.type, 11);
  EXPECT_EQ(std::string(static_cast<const char*>(shared_buffer_element(label.bytes, 0)), 9), "some text");
  const data_record names = readBack(*db, "NAMES");
  EXPECT_EQ(names.type, 34);
  EXPECT_EQ(std::string(static_cast<const char*>(shared_buffer_element(names.bytes, 0)),
                        static_cast<size_t>(names.bytes.count())),
            "A BB C");
  EXPECT_EQ(headerOf(*db, "F1").type, 199) << "a header read does not evaluate";
  const data_record formula = readBack(*db, "F1");
  EXPECT_EQ(formula.name.view(), "F1");
  EXPECT_EQ(valuesOf(formula), (std::vector<double>{1.5, kDbMissing, kDbMissing, 4}));
  EXPECT_NE(log().find("cfmfame open \"\"\"" + path("sample") + "\"\"\" as TAMRIX$$ <ACCE READ>;"), std::string::npos)
      << log();
  EXPECT_NE(log().find("cfmfame work'$$$$ = TAMRIX$$'F1;"), std::string::npos);
  // A second evaluation reuses the alias and the work database; ordinary
  // reads still go to the database itself.
  EXPECT_EQ(valuesOf(readBack(*db, "F1")).size(), 4u);
  EXPECT_EQ(valuesOf(readBack(*db, "CPI")), (std::vector<double>{0.5, kDbMissing, 2}));
}

TEST_F(FameDatabase, WritesMapTypesFrequenciesAndMissingMarkers) {
  auto db = open();
  data_record q = series("NEWQ", 40, db_date_from_year_period(40, 2001, 2, 1), {kDbMissing, 2e-37, 3e-37, 5});
  db->write_object(q, 1);
  EXPECT_NE(fileBytes(path("sample.db")).find("obj NEWQ|1|5|162|1|3|8005|4|"), std::string::npos);
  EXPECT_NE(fileBytes(path("sample.db")).find("|NA NC ND 5\n"), std::string::npos);
  EXPECT_EQ(valuesOf(readBack(*db, "NEWQ")), (std::vector<double>{kDbMissing, kDbMissing, kDbMissing, 5}));
  EXPECT_EQ(messageRaised([&] { db->write_object(q, 1); }), "object name 'NEWQ' already in use");

  data_record floats = series("NUM", 50, db_date_from_year_period(50, 2001, 3, 1), {0.25, kDbMissing});
  floats.value_kind = valuekind::kFloats;
  db->write_object(floats, 1);
  const data_record back = readBack(*db, "NUM");
  EXPECT_EQ(back.value_kind, 1);
  EXPECT_EQ(valuesOf(back), (std::vector<double>{0.25, kDbMissing}));

  // Anchors: years from April (194), from January (203); weeks from Sunday (22).
  struct Case {
    const char* name;
    int32_t frequency;
    db_date start;
    const char* base;
  };
  const Case cases[] = {{"FYA", 20, {2005091, 20}, "cfmpfrq 194/0/0;"},
                        {"FYJ", 20, {2005001, 20}, "cfmpfrq 203/0/0;"},
                        {"SUN", 60, {2001007, 60}, "cfmpfrq 22/0/0;"},
                        {"THU", 60, {2001004, 60}, "cfmpfrq 19/0/0;"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fake_chli_reset();
    data_record r = series(c.name, c.frequency, c.start, {1, 2, 3});
    db->write_object(r, 1);
    EXPECT_NE(log().find(c.base), std::string::npos) << log();
    const data_record read = readBack(*db, c.name);
    EXPECT_EQ(read.start, c.start);
    EXPECT_EQ(read.end, r.end);
  }

  data_record undated = series("OBS", 10, db_date{5, 10}, {1, 2, 3, 4, 5});
  db->write_object(undated, 1);
  EXPECT_NE(fileBytes(path("sample.db")).find("obj OBS|1|5|232|1|3|5|5|"), std::string::npos);
  EXPECT_EQ(readBack(*db, "OBS").start, (db_date{5, 10}));

  data_record alpha = series("ALPHA", 20, db_date_from_year_period(20, 2000, 1, 1), {0, 0, 0});
  alpha.type = 15;
  alpha.value_kind = valuekind::kTexts;
  alpha.values = shared_buffer(8, 0);
  alpha.bytes = shared_buffer_create_from(1, 12, "ab\0\0cdefgh\0\0");
  alpha.element_width = 4;
  db->write_object(alpha, 1);
  EXPECT_NE(fileBytes(path("sample.db")).find("obj ALPHA|1|4|203|1|1|"), std::string::npos) << "observed 1";
  EXPECT_NE(fileBytes(path("sample.db")).find("|ab;cdef;gh\n"), std::string::npos);

  data_record group;
  group.name = cs("GRP");
  group.type = 38;
  group.value_kind = valuekind::kTexts;
  group.bytes = shared_buffer_create_from(1, 5, "A B  ");
  db->write_object(group, 1);
  EXPECT_NE(fileBytes(path("sample.db")).find("|{A, B}\n"), std::string::npos);

  data_record odd = series("ODD", 93, db_date{}, {1});
  EXPECT_EQ(codeOf([&] { db->write_object(odd, 1); }), 1510);
  data_record matrix = series("MAT", 40, db_date_from_year_period(40, 2001, 1, 1), {1});
  matrix.type = 41;
  EXPECT_EQ(codeOf([&] { db->write_object(matrix, 1); }), 1508);
  data_record mismatch = series("MIS", 40, db_date_from_year_period(40, 2001, 1, 1), {1, 2});
  mismatch.observations = 3;
  EXPECT_EQ(codeOf([&] { db->write_object(mismatch, 1); }), 1513);
}

TEST_F(FameDatabase, AReplacedObjectStaysUntilItsSuccessorIsComplete) {
  auto db = open();
  data_record fresh = series("GDP", 40, db_date_from_year_period(40, 2001, 1, 1), {7, 8});
  db->write_object(fresh, 3);
  EXPECT_NE(log().find("cfmalob TAMRIX$$PENDING;"), std::string::npos) << log();
  EXPECT_NE(log().find("cfmdlob GDP;cfmrnob GDP;"), std::string::npos) << log();
  EXPECT_EQ(valuesOf(readBack(*db, "GDP")), (std::vector<double>{7, 8}));

  // The library fails on the value 666: the old object stays, nothing else.
  data_record failing = series("GDP", 40, db_date_from_year_period(40, 2001, 1, 1), {666, 1});
  EXPECT_EQ(messageRaised([&] { db->write_object(failing, 2); }),
            "FAME library error: 'HLI internal failure.'");
  EXPECT_EQ(valuesOf(readBack(*db, "GDP")), (std::vector<double>{7, 8}));
  EXPECT_EQ(scanNames(*db, "TAMRIX*"), std::vector<std::string>{});
  EXPECT_EQ(messageRaised([&] { db->write_object(failing, 0); }),
            "FAME library error: 'HLI internal failure.'");
  data_record missing = series("NOPE", 40, db_date_from_year_period(40, 2001, 1, 1), {1});
  EXPECT_EQ(codeOf([&] { db->write_object(missing, 0); }), 501);
}

TEST_F(FameDatabase, DeletesRenamesAndCopiesObjects) {
  auto db = open();
  EXPECT_EQ(messageRaised([&] { db->rename_object(cs("GDP"), cs("1BAD")); }),
            "'1BAD' is not a legal object name");
  EXPECT_EQ(messageRaised([&] { db->rename_object(cs("NOPE"), cs("X")); }), "object 'NOPE' does not exist");
  EXPECT_EQ(messageRaised([&] { db->rename_object(cs("GDP"), cs("CPI")); }),
            "object name 'CPI' already in use");
  db->rename_object(cs("GDP"), cs("GNP"));
  EXPECT_EQ(valuesOf(readBack(*db, "GNP")).size(), 4u);
  EXPECT_EQ(messageRaised([&] { db->copy_object(cs("GNP"), cs("CPI"), 0); }),
            "object name 'CPI' already in use");
  db->copy_object(cs("GNP"), cs("CPI"), 1);
  EXPECT_EQ(readBack(*db, "CPI").frequency, 40);
  db->delete_object(cs("CPI"));
  EXPECT_EQ(messageRaised([&] { db->delete_object(cs("CPI")); }), "object 'CPI' does not exist");
  auto reader = open(0, 0);
  EXPECT_EQ(codeOf([&] { reader->delete_object(cs("GNP")); }), 107);
}

TEST_F(FameDatabase, WholeDatabasesAreFilesOrRefusedOnServers) {
  remove_database_by_format(2, cs(path("sample")), cs(""), cs(""), cs(""));
  EXPECT_FALSE(fs::exists(path("sample.db")));
  EXPECT_NO_THROW(remove_database_by_format(2, cs(path("sample")), cs(""), cs(""), cs("")));
  std::ofstream(path("other.fam")) << "x";
  fame_client::deleteDatabase(cs(path("other.fam")), cs(""));
  EXPECT_FALSE(fs::exists(path("other.fam"))) << "a name with a point is used as it stands";

  std::ofstream(path("a.db")) << "desc\n";
  rename_database_by_format(2, cs(path("a")), cs(path("b")), cs(""), cs(""), cs(""));
  EXPECT_TRUE(fs::exists(path("b.db")));
  copy_database_by_format(2, cs(path("b")), cs(""), cs(""), cs(""), 2, cs(path("c")), cs(""), cs(""), cs(""), 0);
  EXPECT_TRUE(fs::exists(path("c.db")));
  EXPECT_TRUE(fs::exists(path("b.db")));

  for (const auto& action : std::vector<std::function<void()>>{
           [&] { remove_database_by_format(11, cs(path("b")), cs("hostA"), cs(""), cs("")); },
           [&] { rename_database_by_format(11, cs(path("b")), cs(path("d")), cs("hostA"), cs(""), cs("")); }}) {
    EXPECT_EQ(codeOf(action), 1506);
  }
  EXPECT_EQ(messageRaised([&] { fame_client::deleteDatabase(cs("b"), cs(" hostA ")); }),
            "cannot delete FAME Server format databases");
  EXPECT_TRUE(fs::exists(path("b.db")));

  // Between servers, object by object into a database opened for writing.
  fs::copy_file(fixture("fame_sample.db"), folder / "servers" / "hostA" / "copy.db");
  std::ofstream(folder / "servers" / "hostA" / "copy.db", std::ios::trunc) << "desc\n";
  EXPECT_EQ(fame_client::copyDatabase(cs("macro"), cs("hostA"), cs(""), cs(""), cs("copy"), cs("svc@hostA"), cs(""),
                                      cs(""), 1),
            0);
  auto copy = std::make_unique<fame_client>(cs("copy"), 0, 0, cs("hostA"), cs(""), cs(""));
  EXPECT_EQ(valuesOf(readBack(*copy, "GDP")), (std::vector<double>{1.5, kDbMissing, kDbMissing, 4}));
  EXPECT_EQ(scanNames(*copy, "*").size(), 14u);
}

TEST_F(FameDatabase, ARestrictedWindowGoesThroughAFrequencyText) {
  auto db = open();
  data_record days = series("WD", 80, db_date{2001001, 80}, {1, 2, 3, 4, 5, 6});
  days.intraday = intraday_window{1, 5, 0, 86399999};
  days.end = db_date{2001008, 80};
  db->write_object(days, 1);
  EXPECT_NE(log().find("fame_parse_frequency DAILY([Mon-Fri]:"), std::string::npos) << log();
  const data_record back = readBack(*db, "WD");
  EXPECT_EQ(back.frequency, 80);
  EXPECT_EQ(back.intraday.first_weekday, 1);
  EXPECT_EQ(back.intraday.last_weekday, 5);
  EXPECT_EQ(back.start, (db_date{2001001, 80}));
  EXPECT_EQ(valuesOf(back), (std::vector<double>{1, 2, 3, 4, 5, 6}));
}

// The library state is the process's: these tests end it and bind anew.
class FameLibraryState : public FameDatabase {
 protected:
  void TearDown() override {
    fame_client::unloadLibrary();
    setenv("FAME", (TAMRIX_FAME_DIR).c_str(), 1);
    fake_chli_reset();
    FameDatabase::TearDown();
  }
};

TEST_F(FameLibraryState, VersionsOutsideTheWindowAndFailedStartsAreTriedAgain) {
  fame_client::unloadLibrary();
  struct Case {
    float version;
    int32_t code;
  };
  for (const Case c : {Case{7.99f, 1604}, Case{10.9f, 0}, Case{11.0f, 1604}, Case{8.0f, 0}}) {
    SCOPED_TRACE(c.version);
    fame_client::unloadLibrary();
    fake_chli_set_version(c.version);
    EXPECT_EQ(codeOf([&] { (void)open(); }), c.code);
    // A refused version is checked again by the next open.
    if (c.code != 0) {
      EXPECT_EQ(codeOf([&] { (void)open(); }), c.code);
    }
  }
  fame_client::unloadLibrary();
  fake_chli_fail_init(1);
  EXPECT_EQ(messageRaised([&] { (void)open(); }), "unable to initialise FAME library");
  fake_chli_fail_init(0);
  EXPECT_EQ(open()->format_id(), 2) << "the next open initialises";
}

TEST_F(FameLibraryState, ALibraryWithoutTheExtendedFunctionsUsesTheClassicCalls) {
  fame_client::unloadLibrary();
  const std::string classic = TAMRIX_FAME_DIR + "/classic";
  setenv("FAME", classic.c_str(), 1);
  void* module = platform::loadSharedLibrary(classic + "/chli.dll");
  ASSERT_NE(module, nullptr);
  const auto classicLog = reinterpret_cast<const char* (*)()>(platform::sharedLibrarySymbol(module, "fake_chli_log"));
  const auto classicMisuse =
      reinterpret_cast<const char* (*)()>(platform::sharedLibrarySymbol(module, "fake_chli_misuse"));
  ASSERT_NE(classicLog, nullptr);
  {
    auto db = open();
    EXPECT_EQ(scanNames(*db, "C*"), (std::vector<std::string>{"CPI", "CODES", "CASES"}));
    EXPECT_NE(std::string(classicLog()).find("cfminwc C?;"), std::string::npos) << classicLog();
    EXPECT_EQ(valuesOf(readBack(*db, "GDP")), (std::vector<double>{1.5, kDbMissing, kDbMissing, 4}));
    EXPECT_EQ(codeOf([&] { (void)readBack(*db, "EXT"); }), 1509) << "a range only the extended calls describe";
    data_record q = series("NEWQ", 40, db_date_from_year_period(40, 2001, 2, 1), {1, kDbMissing});
    db->write_object(q, 1);
    EXPECT_NE(std::string(classicLog()).find("cfmwrng_f NEWQ"), std::string::npos) << classicLog();
    EXPECT_EQ(valuesOf(readBack(*db, "NEWQ")), (std::vector<double>{1, kDbMissing}));
    data_record days = series("WD", 80, db_date{2001001, 80}, {1});
    days.intraday = intraday_window{1, 5, 0, 86399999};
    EXPECT_EQ(codeOf([&] { db->write_object(days, 1); }), 1511);
    auto writer = server("hostA", 2, 1);
    EXPECT_EQ(std::string(classicLog()).find("mode 6;cfmopcn"), std::string::npos) << "one channel only";
  }
  EXPECT_STREQ(classicMisuse(), "");
  fame_client::unloadLibrary();
  (void)platform::freeSharedLibrary(module);
}

TEST(FameLibrary, ALibraryThatCannotBeFoundLoadedOrBoundIsReported) {
  EXPECT_EQ(probeLine("-u FAME", "2 sample 0 0"), "1600 unable to find FAME directory");
  EXPECT_EQ(probeLine("FAME=/nonexistent", "2 sample 0 0"), "1601 unable to load FAME library");
  EXPECT_EQ(probeLine("FAME='" + TAMRIX_DB_PROBE_DIR "/lacking'", "2 sample 0 0"),
            "1602 unable to link FAME library function 'cfmopdb'");
}

}  // namespace
}  // namespace tamrix
