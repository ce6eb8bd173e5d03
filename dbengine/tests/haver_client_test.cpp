// Haver databases through the DLX library (the tests' stand-in, over a
// variable list kept in the ".dat" file): start keys and the walk that ends
// after the pattern, the record's fields, frequencies, periods and
// aggregation types, the 1e9 missing value, the refusals, the file check,
// and (in processes of their own) the library that cannot be loaded or
// lacks an entry point.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "dbengine/api/tx_dbase.h"
#include "dbengine/drivers/haver_client.h"
#include "dbengine/server/format_table.h"
#include "dbengine/tests/driver_test_support.h"
#include "runtime/common/error_messages.h"

extern "C" const char* fake_dlx_misuse(void);

namespace tamrix {
namespace {

using drivertest::argumentOf;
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

// Gives each test its own copy of the variable list and a client opened on it, so a test may
// delete the file without touching the fixture.
class HaverDatabase : public DriverFolderTest {
 protected:
  void SetUp() override {
    DriverFolderTest::SetUp();
    std::filesystem::copy_file(fixture("haver_walk.dat"), path("usecon.dat"));
    // The client takes the database name without its extension, while the file beside it is
    // "usecon.dat".
    client = std::make_unique<haver_client>(cs(path("usecon")), 0, 0);
  }
  void TearDown() override {
    // The client goes first, so that whatever it does with the library on destruction is covered
    // by the misuse check too.
    client.reset();
    EXPECT_STREQ(fake_dlx_misuse(), "");
    DriverFolderTest::TearDown();
  }
  std::unique_ptr<haver_client> client;
};

// The key is meant to sort just before the names that share the text ahead of the first wildcard.
// "gdp*" has the head "gdp", its p becomes o and a z is added: "gdoz". A final a has no letter
// before it and is dropped, so "usa*" gives "us" and "a*" gives an empty key, which starts at the
// beginning.
TEST(HaverStartKey, TakesTheLastCharacterOfTheHeadBackByOne) {
  const std::pair<const char*, const char*> cases[] = {
      {"gdp*", "gdoz"}, {"usa*", "us"}, {"x", "wz"}, {"*", ""}, {"g?p", "fz"}, {"a*", ""}, {"", ""}};
  for (const auto& [pattern, key] : cases) EXPECT_EQ(haver_start_key(pattern), key) << pattern;
}

// Order and matching ignore case, while names come back as stored. Since the key sorts before the
// head, the walk can meet names that precede the pattern; those are skipped, and only a name after
// it ends the walk.
TEST_F(HaverDatabase, WalksEndAtTheFirstNameAfterThePattern) {
  const std::pair<const char*, std::vector<std::string>> cases[] = {
      {"*", {"GDOZA", "GDP", "gdpx", "GDQ", "US", "USA", "USAB", "X"}},
      {"gdp*", {"GDP", "gdpx"}},  // gdoza lies between the key and the head
      {"GDP", {"GDP"}},
      {"usa*", {"USA", "USAB"}},  // us itself sorts at the key
      {"x", {"X"}},
      {"g?p*", {"GDP", "gdpx"}},
      {"zz*", {}},
  };
  for (const auto& [pattern, names] : cases) EXPECT_EQ(scanNames(*client, pattern), names) << pattern;
}

TEST_F(HaverDatabase, TheEndOfTheListKeepsThePositionAndTheNameTestEmptiesIt) {
  (void)scanNames(*client, "x");
  // "X" is the last variable in the list, so this walk runs out of names instead of meeting one
  // beyond the pattern.
  EXPECT_EQ(client->position(), "x") << "no more variables";
  (void)scanNames(*client, "gdp");
  // Here "gdpx" follows "GDP" and fails the name test, which ends the walk and clears the
  // position.
  EXPECT_EQ(client->position(), "") << "the walk passed the pattern";
}

TEST_F(HaverDatabase, HeadersTakeTheRecordsFields) {
  const record_header gdp = headerOf(*client, "gdp");
  EXPECT_EQ(gdp.name.view(), "GDP");
  EXPECT_EQ(gdp.type, 44);
  EXPECT_EQ(gdp.frequency, 40);
  EXPECT_EQ(gdp.start, db_date_from_year_period(40, 2020, 1, 1));
  // First to fourth quarter of 2020 agrees with the observation count of 4 checked next.
  EXPECT_EQ(gdp.end, db_date_from_year_period(40, 2020, 4, 1));
  EXPECT_EQ(gdp.observations, 4);
  EXPECT_EQ(gdp.last_update, 1577836800);
  EXPECT_EQ(gdp.high_to_low, 129);
  EXPECT_EQ(gdp.low_to_high, 0);
  EXPECT_EQ(gdp.value_kind, 2);
  EXPECT_EQ(gdp.units.text.view(), "Bil. $");
  EXPECT_EQ(gdp.source.text.view(), "BEA");
  EXPECT_EQ(gdp.description.text.view(), "Gross product");
  // The text is put together from the filled fields, with a tab after each one, the last included.
  EXPECT_EQ(gdp.attribute_text.text.view(), "[Description] Gross product\t[Source] BEA\t[Units] Bil. $\t");
  // A description that fills its area ends at the record's end.
  EXPECT_EQ(headerOf(*client, "X").description.text.view(), std::string(166, 'D'));

  struct Case {
    const char* name;
    int32_t frequency;
    db_date start;
    db_date end;
    int32_t conversion;
  };
  const Case cases[] = {
      {"gdpx", 50, db_date_from_year_period(50, 2020, 1, 1), db_date_from_year_period(50, 2020, 3, 1), 130},
      {"GDQ", 20, db_date_from_year_period(20, 2020, 1, 1), db_date_from_year_period(20, 2022, 1, 1), 132},
      {"US", 60, db_date_period_start(60, 2020, 1, 6), db_date_period_start(60, 2020, 1, 20), 135},
      {"USA", 70, db_date_period_start(70, 2020, 1, 6), db_date_period_start(70, 2020, 1, 8), 128},
      {"USAB", 20, db_date{}, db_date{}, 128},  // a code outside the table keeps its number
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const record_header h = headerOf(*client, c.name);
    EXPECT_EQ(h.frequency, c.frequency);
    EXPECT_EQ(h.start, c.start);
    EXPECT_EQ(h.end, c.end);
    EXPECT_EQ(h.high_to_low, c.conversion);
  }
  // The difference counts periods of the series' frequency: 6 to 20 January is two weeks, not 14
  // days.
  EXPECT_EQ(db_date_difference(headerOf(*client, "US").start, headerOf(*client, "US").end), 2);
}

TEST_F(HaverDatabase, OnlyExactlyOneBillionReadsAsMissing) {
  const data_record r = readBack(*client, "usa");
  // The neighbours on both sides guard against a tolerance or a detour through float, whose steps
  // near 1e9 are 64 wide and would turn all three into the missing value.
  EXPECT_EQ(valuesOf(r), (std::vector<double>{kDbMissing, 999999999, 1000000001}));
  EXPECT_EQ(r.rows, 3);
  EXPECT_EQ(r.columns, 1);
  EXPECT_EQ(valuesOf(readBack(*client, "GDP")), (std::vector<double>{1.5, 2.5, 3.5, 4.5}));
}

TEST_F(HaverDatabase, FailuresAndRefusals) {
  try {
    (void)readBack(*client, "X");
    // Reached only if the read did not throw; without it a silent success would pass.
    ADD_FAILURE();
  } catch (const db_exception& e) {
    EXPECT_EQ(db_exception_message(e).view(), "Haver library error: 'unknown error'");
  }
  // An unknown name is an error with the name as its argument, unlike a scan without matches,
  // which just yields nothing.
  EXPECT_EQ(codeOf([&] { (void)headerOf(*client, "NONE"); }), 501);
  EXPECT_EQ(argumentOf([&] { (void)headerOf(*client, "NONE"); }), "NONE");
  try {
    data_record r = series("Y", 20, db_date_from_year_period(20, 2000, 1, 1), {1});
    client->write_object(r, 2);
    ADD_FAILURE();
  } catch (const db_exception& e) {
    EXPECT_EQ(db_exception_message(e).view(), "cannot write to Haver format databases");
  }
  EXPECT_EQ(codeOf([&] { client->delete_object(cs("GDP")); }), 1506);
  EXPECT_EQ(codeOf([&] { client->rename_object(cs("GDP"), cs("G")); }), 1506);
  // Either flag alone is refused, each with its own code, although the database itself exists and
  // opens with both at 0.
  EXPECT_EQ(codeOf([&] { haver_client c(cs(path("usecon")), 1, 0); }), 1503);
  EXPECT_EQ(codeOf([&] { haver_client c(cs(path("usecon")), 0, 1); }), 1504);
  EXPECT_EQ(argumentOf([&] { haver_client c(cs(path("none")), 0, 0); }), path("none"));
  // A database whose file went away cannot be walked.
  haver_client gone(cs(path("usecon")), 0, 0);
  // The client is already open at this point, so the error shows that begin_scan looks for the
  // file again and does not rely on the check made at opening.
  std::filesystem::remove(path("usecon.dat"));
  EXPECT_EQ(codeOf([&] { gone.begin_scan(cs("*"), cs("name")); }), 1505);
}

TEST_F(HaverDatabase, TheFileCheckTellsHaverFilesFromOthers) {
  // The stream is a temporary that closes at the end of the statement, so the bytes are on disk
  // before the check reads them.
  const auto write = [&](const std::string& leaf, const std::string& bytes) {
    std::ofstream(path(leaf), std::ios::binary) << bytes;
  };
  // The length is given because the literal holds NUL bytes, at the first of which a string built
  // from the bare pointer would end.
  const std::string other("\xFF\xFF\xFF\xFF\0\0\0\0\xFF\xFF\xFF\xFF\0\0\0\0\xFF\xFF\xFF\xFFrest", 24);
  const std::string plain(24, 'h');
  write("other.dat", other);
  write("other.idx", "");
  write("lone.dat", plain);
  write("paired.dat", plain);
  write("paired.idx", "");
  write("short.dat", "abc");
  // The answer is false only where the content speaks against the format or a full-sized file
  // lacks its index. A file that is too short or missing cannot be ruled out and stays true.
  const std::pair<const char*, bool> cases[] = {
      {"other.dat", false},  // the pattern wins over the index beside it
      {"lone.dat", false},   {"paired.dat", true}, {"short.dat", true}, {"missing.dat", true},
  };
  for (const auto& [leaf, haver] : cases) EXPECT_EQ(haver_file_check(cs(path(leaf))), haver) << leaf;

  tx_dbase_initialise();
  // The same check now decides the format by file name: 3 for the paired file, 0 for the one
  // without an index.
  EXPECT_EQ(format_from_file_name(cs(path("paired.dat"))), 3);
  EXPECT_EQ(format_from_file_name(cs(path("lone.dat"))), 0);
  (void)install_haver_file_check(nullptr);
}

// The loader reads LD_LIBRARY_PATH when a process starts, so each search path needs a fresh
// process; changing it in this one would come too late.
TEST(HaverLibrary, ALibraryThatCannotBeLoadedOrLacksAnEntryPointIsReportedFirst) {
  const std::string database = fixture("haver_walk");
  const std::string nowhere = "LD_LIBRARY_PATH=/nonexistent";
  const std::string lacking = "LD_LIBRARY_PATH='" + TAMRIX_DB_PROBE_DIR "/lacking'";
  EXPECT_EQ(probeLine(nowhere, "3 '" + database + "' 0 0"), "1601 unable to load Haver library");
  // The last flag would be refused with 1504 if the library were there, so 1601 shows that loading
  // comes before the flag checks.
  EXPECT_EQ(probeLine(nowhere, "3 '" + database + "' 0 1"), "1601 unable to load Haver library");
  EXPECT_EQ(probeLine(lacking, "3 '" + database + "' 0 1"),
            "1602 unable to link Haver library function 'DLXGetInfo'");
}

}  // namespace
}  // namespace tamrix
