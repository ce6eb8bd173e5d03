// Series-store databases through the series-store data library: the vendor
// frequency and conversion codes, empty series, the float missing value,
// the refusals, and (in processes of their own) the libraries that cannot
// be loaded or lack an entry point. The ".fdb" files are made through the
// series-store library's writer, as the vendor's own tools make them.

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdio>

#include "dbengine/drivers/economy_client.h"
#include "dbengine/exports/database_operations.h"
#include "dbengine/tests/driver_test_support.h"
#include "readers/serstore/serstore_bin.h"
#include "runtime/common/error_messages.h"
#include "runtime/common/file_handle.h"

namespace tamrix {
namespace {

using drivertest::argumentOf;
using drivertest::codeOf;
using drivertest::cs;
using drivertest::DriverFolderTest;
using drivertest::headerOf;
using drivertest::readBack;
using drivertest::scanNames;
using drivertest::series;
using drivertest::valuesOf;

// One series to be written through the library. The defaults describe a series with frequency code
// 172 from period 1 with conversion code 3, so a test spells out just the members it checks.
struct Stored {
  std::string name;
  short type = 2;
  short frequency = 172;
  // A period index counted from 1, not a date. With code 128, index 14 stands for the second month
  // of 1851.
  int first = 1;
  std::vector<double> values;
  int conversion = 3;
};

class EconomySeries : public DriverFolderTest {
 protected:
  // Writes the series given into a new file, closes it, and only then opens the driver on it, so
  // that the driver reads what was saved and not the writer's memory.
  void make(const std::vector<Stored>& series) {
    SerstoreDb* db = fdbCreateDb();
    // The suffix is added for the writer alone. The client below gets the bare path, and the
    // driver has to find the file from it.
    ASSERT_EQ(fdbOpen(db, (path("db") + ".fdb").c_str(), 2), 0);
    for (const Stored& s : series) {
      SerstoreNumSeries* n = numSeriesCreate(s.name.c_str(), s.type, s.frequency);
      ASSERT_NE(n, nullptr) << s.name;
      numSeriesSetTitle(n, ("Title of " + s.name).c_str());
      numSeriesSetSource(n, "Office");
      numSeriesSetConvMeth(n, s.conversion);
      for (size_t i = 0; i < s.values.size(); ++i)
        numSeriesSetValue(n, s.first + static_cast<int>(i), s.values[i]);
      // The store takes a generic object made from the series. Both the object and the series are
      // deleted here once the store has been given the record.
      SerstoreObject* record = numSeriesToObject(n);
      ASSERT_EQ(fdbObjSet(db, record), 0);
      fdbObjectDelete(&record);
      numSeriesDelete(&n);
    }
    // Every database also holds a series of texts, which the driver must treat as absent.
    // SelectionsAndRefusals asks for it by name and expects 501.
    SerstoreStrSeries* texts = strSeriesCreate("labels", 128);
    SerstoreObject* record = strSeriesToObject(texts);
    ASSERT_EQ(fdbObjSet(db, record), 0);
    fdbObjectDelete(&record);
    strSeriesDelete(&texts);
    ASSERT_EQ(fdbSave(db), 0);
    ASSERT_EQ(fdbClose(db), 0);
    fdbDelDb(&db);
    client = std::make_unique<economy_client>(cs(path("db")), 0, 0);
  }
  // Destroyed with the fixture, hence after TearDown has given back the earlier status handler.
  std::unique_ptr<economy_client> client;
};

db_date day(int32_t y, int32_t m, int32_t d) { return db_date_period_start(dbfreq::kDaily, y, m, d); }

// One row of the calendar table: a vendor code and a period index, and the engine frequency and
// start date they must give.
struct CodeCase {
  short code;
  int first;
  int32_t frequency;
  db_date start;  // for 60, 70 and 80 the first day
};

// Writes three values for each vendor code and compares the dates of the header. For code 50,
// period 1 is Tuesday 1 January, period 4 is Friday, and period 5 skips the weekend to Monday 7
// January. For code 49, period 366 is 1 January 1851, as 1850 had 365 days.
TEST_F(EconomySeries, VendorFrequencyCodesGiveTheEngineCalendars) {
  // 1 January 1850, period 1 of every calendar, was a Tuesday.
  const CodeCase cases[] = {
      {172, 1, 40, db_date_from_year_period(40, 1850, 1, 1)},
      {172, 6, 40, db_date_from_year_period(40, 1851, 2, 1)},
      {171, 4, 40, db_date_from_year_period(40, 1850, 4, 1)},  // from December 1850
      {170, 1, 40, db_date_from_year_period(40, 1850, 1, 1)},
      {128, 14, 50, db_date_from_year_period(50, 1851, 2, 1)},
      {204, 151, 20, db_date_from_year_period(20, 2000, 1, 1)},
      {203, 2, 20, db_date_from_year_period(20, 1851, 1, 1)},  // from December 1851
      {112, 3, 30, db_date_from_year_period(30, 1851, 1, 1)},
      {188, 2, 30, db_date_from_year_period(30, 1850, 2, 1)},
      {187, 2, 30, db_date_from_year_period(30, 1850, 2, 1)},  // from December 1850
      {49, 366, 80, day(1851, 1, 1)},
      {50, 5, 70, db_date{1850007, 70}},  // Monday 7 January
      {50, 6, 70, db_date{1850008, 70}},
      {66, 2, 60, db_date{1850008, 60}},  // weeks from Tuesday
      {65, 1, 60, db_date{1850007, 60}},  // moved on by six days
      {71, 1, 60, db_date{1850006, 60}},
      {4, 1, 50, db_date_from_year_period(50, 1850, 1, 1)},  // calendar units by number
      {9, 1, 60, db_date{1850001, 60}},
      {11, 3, 80, day(1850, 1, 3)},
  };
  std::vector<Stored> stored;
  for (size_t i = 0; i < std::size(cases); ++i) {
    // The names carry the row number, because codes such as 172 and 50 occur in more than one row.
    stored.push_back({"S" + std::to_string(i), 2, cases[i].code, cases[i].first, {1, 2, 3}});
  }
  // Codes that have no calendar in the engine. Their data starts at index 7, yet the header must
  // number the values from 1 to 3.
  for (const short undated : {0, 16, 33, 80, 97, 155, 240, 250}) {
    stored.push_back({"U" + std::to_string(undated), 2, undated, 7, {1, 2, 3}});
  }
  make(stored);
  for (size_t i = 0; i < std::size(cases); ++i) {
    const CodeCase& c = cases[i];
    SCOPED_TRACE(c.code);
    const record_header h = headerOf(*client, "S" + std::to_string(i));
    EXPECT_EQ(h.frequency, c.frequency);
    EXPECT_EQ(h.start, c.start);
    // Three values span three periods, so the end lies two periods after the start.
    EXPECT_EQ(h.end, db_date_add_periods(h.start, 2));
    EXPECT_EQ(h.observations, 3);
  }
  for (const short undated : {0, 16, 33, 80, 97, 155, 240, 250}) {
    SCOPED_TRACE(undated);
    const record_header h = headerOf(*client, "U" + std::to_string(undated));
    EXPECT_EQ(h.frequency, dbfreq::kNumbered);
    EXPECT_EQ(h.start, (db_date{1, 10}));
    EXPECT_EQ(h.end, (db_date{3, 10}));
  }
}

TEST_F(EconomySeries, HeadersCarryTheConversionTitleSourceAndValueKind) {
  make({{"A", 2, 172, 1, {1}, 0},
        {"B", 1, 172, 1, {1}, 1},
        {"C", 2, 172, 1, {1}, 2},
        {"D", 2, 172, 1, {1}, 3},
        {"E", 2, 172, 1, {1}, 4},
        {"EMPTY", 2, 172, 1, {}, 3}});
  // The writer keeps the codes 0 to 4 only.
  const std::pair<const char*, int32_t> conversions[] = {
      {"A", 135}, {"B", 131}, {"C", 132}, {"D", 129}, {"E", 130}};
  // The engine's methods do not follow the order of the vendor codes: 0 gives 135, while 3 gives
  // 129. A lookup is needed, not an offset.
  for (const auto& [name, method] : conversions)
    EXPECT_EQ(headerOf(*client, name).high_to_low, method) << name;
  // Asked for in lower case and stored in upper case, so names are matched without regard to case.
  // This is also the series of type 1, which gives value kind 1.
  const record_header b = headerOf(*client, "b");
  EXPECT_EQ(b.value_kind, 1);
  EXPECT_EQ(b.description.text.view(), "Title of B");
  EXPECT_EQ(b.source.text.view(), "Office");
  // A series without values has no first period. Both dates stay at their default, and reading it
  // gives an empty buffer, not an error.
  const record_header empty = headerOf(*client, "EMPTY");
  EXPECT_EQ(empty.start, db_date{});
  EXPECT_EQ(empty.end, db_date{});
  EXPECT_EQ(empty.observations, 0);
  EXPECT_EQ(readBack(*client, "EMPTY").values.count(), 0);
}

TEST_F(EconomySeries, TheMostNegativeFloatIsTheMissingValue) {
  const double missing = -3.4028234663852886e+38;
  // The next double towards zero. Narrowed to a float it would equal the missing value, so this
  // point survives only if the driver compares in double precision.
  const double beside = std::nextafter(missing, 0.0);
  make({{"M", 2, 128, 1, {1.5, missing, beside, 4}}});
  const std::vector<double> values = valuesOf(readBack(*client, "m"));
  ASSERT_EQ(values.size(), 4u);
  EXPECT_EQ(values[0], 1.5);
  EXPECT_EQ(values[1], kDbMissing);
  EXPECT_EQ(values[2], beside);
  EXPECT_EQ(values[3], 4);
}

TEST_F(EconomySeries, SelectionsAndRefusals) {
  make({{"GDP", 2, 172, 1, {1}}, {"GDPX", 2, 172, 1, {1}}, {"CPI", 2, 128, 1, {1}}});
  // The pattern is trimmed and its case ignored. "GDP" itself matches, since the star may stand
  // for nothing.
  EXPECT_EQ(scanNames(*client, " gdp* "), (std::vector<std::string>{"GDP", "GDPX"}));
  EXPECT_EQ(codeOf([&] { (void)headerOf(*client, "NONE"); }), 501);
  EXPECT_EQ(codeOf([&] { (void)readBack(*client, "NONE"); }), 501);
  // The name is in the file, but it belongs to the series of texts, so the answer is the same as
  // for an unknown name.
  EXPECT_EQ(codeOf([&] { (void)headerOf(*client, "labels"); }), 501);
  // A complete annual record with one value, so the refusal below comes from the format and not
  // from a malformed record.
  data_record r = series("X", 20, db_date_from_year_period(20, 2000, 1, 1), {1});
  try {
    client->write_object(r, 2);
    // Reached only when nothing was raised; without it a write that succeeded would pass
    // unnoticed.
    ADD_FAILURE();
  } catch (const db_exception& e) {
    EXPECT_EQ(db_exception_message(e).view(), "cannot write to Economy Series format databases");
  }
  EXPECT_EQ(codeOf([&] { client->delete_object(cs("GDP")); }), 1506);
  // The refusals of the constructor: a nonzero second argument gives 1503, a nonzero third 1504,
  // and a file that is not there 104 with the bare path as its argument.
  EXPECT_EQ(codeOf([&] { economy_client c(cs(path("db")), 1, 0); }), 1503);
  EXPECT_EQ(codeOf([&] { economy_client c(cs(path("db")), 0, 1); }), 1504);
  EXPECT_EQ(codeOf([&] { economy_client c(cs(path("none")), 0, 0); }), 104);
  EXPECT_EQ(argumentOf([&] { economy_client c(cs(path("none")), 0, 0); }), path("none"));
  // The word picks the operation by its first letter and is also the verb of the expected message.
  for (const char* word : {"delete", "rename", "copy"}) {
    SCOPED_TRACE(word);
    try {
      if (word[0] == 'd') remove_database_by_format(20, cs(path("db")), cs(""), cs(""), cs(""));
      if (word[0] == 'r')
        rename_database_by_format(20, cs(path("db")), cs(path("x")), cs(""), cs(""), cs(""));
      if (word[0] == 'c')
        copy_database_by_format(20, cs(path("db")), cs(""), cs(""), cs(""), 20, cs(path("x")), cs(""), cs(""),
                                cs(""), 0);
      ADD_FAILURE();
    } catch (const db_exception& e) {
      EXPECT_EQ(db_exception_message(e).view(),
                "cannot " + std::string(word) + " Economy Series format databases");
    }
  }
}

// The first line the probe printed, run with the loader path given.
std::string probe(const std::string& format, const std::string& loaderPath, const std::string& database) {
  // The loader path is set for the child process alone, because the dynamic loader reads it when a
  // process starts. Errors are merged into the output, so a complaint of the shell or the loader
  // also shows up as the line returned.
  const std::string command = "LD_LIBRARY_PATH='" + loaderPath + "' '" +
                              TAMRIX_DB_PROBE_DIR "/library_probe' " + format + " '" + database + "' 2>&1";
  // A probe that cannot be run still gives a pipe, since it is the shell that popen starts. The
  // text returned is then the shell's message, not "no probe".
  std::FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return "no probe";
  char line[512] = {};
  const bool read = std::fgets(line, sizeof line, pipe) != nullptr;
  pclose(pipe);
  std::string text = read ? line : "";
  if (!text.empty() && text.back() == '\n') text.pop_back();
  return text;
}

// Neither the bank nor the database exists here, so the errors expected also show that the library
// is loaded and linked before the file is looked for.
TEST_F(EconomySeries, LibrariesThatCannotBeLoadedOrLackAnEntryPointAreReported) {
  // An empty folder as loader path gives 1601; a library that is found but lacks a function gives
  // 1602 with the function's name.
  const std::string nowhere = (folder / "no_libraries").string();
  std::filesystem::create_directories(nowhere);
  const std::string lacking = TAMRIX_DB_PROBE_DIR "/lacking";
  EXPECT_EQ(probe("tolven", nowhere, path("bank")), "1601 unable to load Tolven Databank library");
  EXPECT_EQ(probe("tolven", lacking, path("bank")),
            "1602 unable to link Tolven Databank library function 'describeStamp'");
  EXPECT_EQ(probe("economy", nowhere, path("db")), "1601 unable to load Economy Series library");
  EXPECT_EQ(probe("economy", lacking, path("db")),
            "1602 unable to link Economy Series library function 'GetNextMeta'");
}

}  // namespace
}  // namespace tamrix
