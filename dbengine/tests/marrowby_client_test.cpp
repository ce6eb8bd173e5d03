// KVB Basic Economics databanks, read only: base paths, the KVB, plain and
// single layouts, a relocated databank, volumes by the directory list, the
// key-file scan and its early end, MBF values, index records and their
// bounds, and the refusals. The fixtures are written by
// data/make_marrowby_fixtures.py.

#include <gtest/gtest.h>

#include "dbengine/drivers/marrowby_client.h"
#include "dbengine/tests/driver_test_support.h"
#include "runtime/common/error_messages.h"

namespace tamrix {
namespace {

using drivertest::argumentOf;
using drivertest::codeOf;
using drivertest::cs;
using drivertest::DriverFolderTest;
using drivertest::fixture;
using drivertest::headerOf;
using drivertest::readBack;
using drivertest::scanNames;
using drivertest::series;
using drivertest::valuesOf;

std::string kvb() { return fixture("marrowby_kvb"); }

// These are five spellings of one bank: its folder, the folder with a trailing slash, two
// directory-file names in different letter case, and the base path itself. The base has to come
// out without an extension, because volume and key names build on it. SCOPED_TRACE names the
// spelling that failed.
TEST(MarrowbyPath, DirectoryAndDirectoryFileNamesResolveToTheSameBase) {
  for (const std::string& given :
       {kvb(), kvb() + "/", kvb() + "/tspbse.dir", kvb() + "/MARR.DIR", kvb() + "/marr"}) {
    SCOPED_TRACE(given);
    marrowby_client client(cs(given), 0, 0);
    EXPECT_EQ(client.base_path(), kvb() + "/marr");
    EXPECT_EQ(client.layout(), marrowby_client::Layout::kvb);
    EXPECT_EQ(client.volume_count(), 3);
  }
}

// The answer tells where a name would have to be, not that it exists. "ZZZZZ" sorts after "ZZZZ",
// which is the sole name the Z* scan below finds, and still gives the last volume, 3. Lower-case
// "alpha" gives 1, so case does not affect the comparison.
TEST(MarrowbyVolumes, ANameIsInTheFirstVolumeWhoseHighestNameIsNotLess) {
  marrowby_client client(cs(kvb()), 0, 0);
  EXPECT_EQ(client.volume_of("AAA"), 1);
  EXPECT_EQ(client.volume_of("alpha"), 1);
  EXPECT_EQ(client.volume_of("GDP"), 2);
  EXPECT_EQ(client.volume_of("ZZZZ"), 3);
  EXPECT_EQ(client.volume_of("ZZZZZ"), 3);
}

// The head is the literal text before the first wildcard. "G*P" has the head G, so the scan runs
// through the G names and the rest of the pattern then drops GDP1 and GDPX. A pattern without a
// wildcard matches just that name.
TEST(MarrowbyScan, StopsAtTheFirstNameAfterThePatternsHead) {
  marrowby_client client(cs(kvb()), 0, 0);
  EXPECT_EQ(scanNames(client, "gdp*"), (std::vector<std::string>{"GDP", "GDP1", "GDPX"}));
  EXPECT_EQ(scanNames(client, "G*P"), (std::vector<std::string>{"GDP"}));
  EXPECT_EQ(scanNames(client, "GDP"), (std::vector<std::string>{"GDP"}));
  // The Ctrl-Z line ends volume 2; volume 3 follows.
  EXPECT_EQ(scanNames(client, "Z*"), (std::vector<std::string>{"ZZZZ"}));
  // MO* has to succeed although the bank also holds MB, whose header gives 1509 in the header test
  // below. The wider M* does run into it and throws.
  EXPECT_EQ(scanNames(client, "MO*"), (std::vector<std::string>{"MONEY"}));
  // Across the first two volumes.
  EXPECT_EQ(scanNames(client, "A*"), (std::vector<std::string>{"AAA", "ALPHA"}));
  marrowby_client plain(cs(fixture("marrowby_plain")), 0, 0);
  // A lone "*" has an empty head, so no name can end this scan early and the whole bank is listed.
  EXPECT_EQ(scanNames(plain, "*"), (std::vector<std::string>{"CPI", "GDP"}));
}

// MONEY crosses a year end on purpose: period 12 of 2004 to period 1 of 2005 are neighbours at
// frequency 50, so the difference is 1 and the record has 2 observations, the number of values
// read for it further down.
TEST(MarrowbyHeaders, PeriodValuesAndFrequencyCodesGiveTheDates) {
  marrowby_client client(cs(kvb()), 0, 0);
  struct Case {
    const char* name;
    int32_t frequency;
    db_date start;
    db_date end;
  } cases[] = {
      {"ALPHA", 50, db_date_from_year_period(50, 1980, 1, 1), db_date_from_year_period(50, 1980, 3, 1)},
      {"money", 50, db_date_from_year_period(50, 2004, 12, 1), db_date_from_year_period(50, 2005, 1, 1)},
      {"GDP", 40, db_date_from_year_period(40, 2000, 1, 1), db_date_from_year_period(40, 2000, 4, 1)},
      {"AAA", 20, db_date_from_year_period(20, 1980, 1, 1), db_date_from_year_period(20, 1982, 1, 1)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const record_header h = headerOf(client, c.name);
    EXPECT_EQ(h.frequency, c.frequency);
    EXPECT_EQ(h.start, c.start);
    EXPECT_EQ(h.end, c.end);
    // Both end dates count, hence the added 1: AAA runs from 1980 to 1982, a difference of 2 and
    // so 3 observations.
    EXPECT_EQ(h.observations, db_date_difference(c.start, c.end) + 1);
    EXPECT_EQ(h.source.text.view(), "KVB Basic Economics Database");
    EXPECT_EQ(h.value_kind, valuekind::kFloats);
  }
  marrowby_client single(cs(fixture("marrowby_single/marr")), 0, 0);
  EXPECT_EQ(headerOf(single, "rate").start, db_date_from_year_period(50, 2000, 1, 1));
  EXPECT_EQ(headerOf(single, "rate").name.view(), "RATE");
  // An entry with an unusable header is not skipped by a scan. The same 1509 comes from asking for
  // MB directly and from a pattern that covers it.
  EXPECT_EQ(codeOf([&] { (void)headerOf(client, "MB"); }), 1509);
  EXPECT_EQ(codeOf([&] { (void)scanNames(client, "M*"); }), 1509);
}

TEST(MarrowbyValues, OldStyleSinglesAndIeeeSinglesReadWithTheMissingValue) {
  marrowby_client client(cs(kvb()), 0, 0);
  EXPECT_EQ(valuesOf(readBack(client, "ALPHA")), (std::vector<double>{0.0, -1.5, kDbMissing}));
  // The file holds single precision, so the expected value is 0.1f widened to double, which
  // differs from the double 0.1. The comparison is exact, and 1e6 needs no such care because a
  // single holds it exactly.
  EXPECT_EQ(valuesOf(readBack(client, "MONEY")), (std::vector<double>{static_cast<double>(0.1f), 1e6}));
  EXPECT_EQ(valuesOf(readBack(client, "zzzz")), (std::vector<double>{123.25}));
  const data_record money = readBack(client, "MONEY");
  EXPECT_EQ(money.description.text.view(), "December 2004 on");
  marrowby_client plain(cs(fixture("marrowby_plain")), 0, 0);
  const data_record cpi = readBack(plain, "cpi");
  // The request was "cpi" and the scan lists "CPI", so a record named "Cpi" cannot be an echo of
  // either.
  EXPECT_EQ(cpi.name.view(), "Cpi");
  EXPECT_EQ(valuesOf(cpi), (std::vector<double>{100.5, 101.25, kDbMissing, 103.0}));
}

TEST(MarrowbyValues, IndexRecordsAndPositionsOutsideTheirFilesFail) {
  marrowby_client single(cs(fixture("marrowby_single")), 0, 0);
  EXPECT_EQ(single.layout(), marrowby_client::Layout::single);
  EXPECT_EQ(valuesOf(readBack(single, "RATE")), (std::vector<double>{1.5, 2.5, 3.5}));
  // The two 103 failures are reached by different routes: FAR through a full read, NORECORD
  // through its header alone. NONE gives 501 instead, which keeps the two conditions apart for a
  // caller.
  EXPECT_EQ(codeOf([&] { (void)readBack(single, "FAR"); }), 103);
  EXPECT_EQ(codeOf([&] { (void)headerOf(single, "NORECORD"); }), 103);
  EXPECT_EQ(codeOf([&] { (void)headerOf(single, "NONE"); }), 501);
}

// TEST_F takes its suite name from the class, so this empty class names the suite while the base
// supplies the folder the test writes into.
class MarrowbyRelocated : public DriverFolderTest {};

TEST_F(MarrowbyRelocated, TheFirstLineNamesWhereTheVolumesAre) {
  // The line ends in CR LF and neither character may reach the base path. The second line must
  // have no effect.
  testing::writeFileBytes(folder / "tspbse.dir", fixture("marrowby_there") + "/marr\r\nIGNORED\r\n");
  marrowby_client client(cs(folder.string()), 0, 0);
  EXPECT_EQ(client.base_path(), fixture("marrowby_there") + "/marr");
  EXPECT_EQ(client.volume_count(), 1);
  EXPECT_EQ(scanNames(client, "*"), (std::vector<std::string>{"MOVED"}));
  EXPECT_EQ(valuesOf(readBack(client, "moved")), (std::vector<double>{7.0, 8.0}));
}

TEST(MarrowbyRefusals, NothingIsCreatedOrWritten) {
  EXPECT_EQ(codeOf([] { marrowby_client c(cs(kvb()), 1, 0); }), 1503);
  EXPECT_EQ(codeOf([] { marrowby_client c(cs(kvb()), 0, 1); }), 1504);
  try {
    // That this throws is asserted just above through codeOf, so this block checks the message
    // alone.
    marrowby_client c(cs(kvb()), 0, 1);
  } catch (const db_exception& e) {
    EXPECT_EQ(db_exception_message(e).view(), "cannot open KVB Basic Economics format database for writing");
  }
  EXPECT_EQ(codeOf([] { marrowby_client c(cs(fixture("no_such_bank")), 0, 0); }), 104);
  // The argument is the given path with ".db" added, which shows the name the error reports.
  EXPECT_EQ(argumentOf([] { marrowby_client c(cs(fixture("no_such_bank")), 0, 0); }),
            fixture("no_such_bank") + ".db");
  marrowby_client client(cs(kvb()), 0, 0);
  data_record r = series("X", 20, db_date_from_year_period(20, 2000, 1, 1), {1});
  try {
    client.write_object(r, 2);
    // No code check precedes this write, so a call that returns normally has to be reported here.
    ADD_FAILURE();
  } catch (const db_exception& e) {
    EXPECT_EQ(db_exception_message(e).view(), "cannot write to KVB Basic Economics format databases");
  }
  // GDP is a name the bank does hold, so these refusals cannot come from a failed lookup.
  EXPECT_EQ(codeOf([&] { client.delete_object(cs("GDP")); }), 1506);
  EXPECT_EQ(codeOf([&] { client.copy_object(cs("GDP"), cs("G2"), 0); }), 1506);
  EXPECT_EQ(codeOf([&] { client.rename_object(cs("GDP"), cs("G2")); }), 1506);
}

}  // namespace
}  // namespace tamrix
