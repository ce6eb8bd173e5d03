// Brenlock directories of ".db" text files: the frequency markers and period
// lines, both comment styles, round trips of written series, the listing,
// copies, renames and deletes as file operations, and the refusals, names
// that would leave the directory among them.

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <unistd.h>

#include <csignal>
#include <fstream>

#include "dbengine/drivers/brlk_client.h"
#include "dbengine/tests/driver_test_support.h"
#include "dbengine/tests/small_file_system.h"
#include "runtime/common/stream_errors.h"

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

// Each test has a folder of its own and a client on it. The put and file helpers go round the
// client to the raw bytes, so reading and writing can be checked apart from each other.
class Brenlock : public DriverFolderTest {
 protected:
  void SetUp() override {
    DriverFolderTest::SetUp();
    // Made after the base SetUp, since the path is taken from folder and the constructor refuses a
    // directory that does not exist.
    client = std::make_unique<brlk_client>(cs(folder.string() + "/"), 0, 1);
  }
  void put(const std::string& leaf, const std::string& text) { testing::writeFileBytes(folder / leaf, text); }
  std::string file(const std::string& leaf) const { return testing::readFileBytes(folder / leaf); }
  // The record is taken by value, so a test can store it again unchanged. Mode 2 replaces an
  // existing file, while mode 1 refuses one with 502.
  void store(data_record r, int32_t mode = 2) { client->write_object(r, mode); }
  // Sorted, because a directory is listed in no fixed order. It also shows work files that a write
  // might leave behind.
  std::vector<std::string> filesInFolder() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
      names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    return names;
  }
  std::unique_ptr<brlk_client> client;
};

TEST_F(Brenlock, AFirstLineOfZeroOrMoreIsTheFirstPeriodNumber) {
  std::string text = "1990\r\n2000\r\n";
  for (int i = 0; i < 11; ++i) text += std::to_string(i * 1.5) + "\n";
  // Periods 1990 to 2000 with both ends counted make 11 observations, and the last value is 10 *
  // 1.5 = 15. The first two lines end in CR LF and the values in LF, and both are accepted.
  put("PLAIN.db", text);
  const data_record r = readBack(*client, "PLAIN");
  EXPECT_EQ(r.frequency, dbfreq::kNumbered);
  EXPECT_EQ(r.start, (db_date{1990, 10}));
  EXPECT_EQ(r.end, (db_date{2000, 10}));
  EXPECT_EQ(r.observations, 11);
  EXPECT_EQ(valuesOf(r)[10], 15.0);
}

TEST_F(Brenlock, FrequencyMarkersGiveTheirFrequencies) {
  struct Case {
    const char* lines;
    int32_t frequency;
    db_date start;
    int32_t observations;
  } cases[] = {
      {"-1\n1990\n1992\n", 20, db_date_from_year_period(20, 1990, 1, 1), 3},
      {"-2\n1990.2\n1991.1\n", 30, db_date_from_year_period(30, 1990, 2, 1), 2},
      {"-4\n90.3\n1991.1\n", 40, db_date_from_year_period(40, 1990, 3, 1), 3},
      {"-12\n2001.11\n2002.2\n", 50, db_date_from_year_period(50, 2001, 11, 1), 4},
      {"-52\n3/1/2004\n3/15/2004\n", 60, db_date_period_start(60, 2004, 3, 1), 3},
      {"-5\n3/5/2004\n3/8/2004\n", 70, db_date_period_start(70, 2004, 3, 5), 2},
      {"-7\n2/28/2004\n3/1/2004\n", 80, db_date_period_start(80, 2004, 2, 28), 3},
  };
  // Both ends count: 90.3 to 1991.1 covers quarters three and four of 1990 and the first of 1991,
  // so 3, with the year 90 read as 1990. The marker -5 skips the weekend between Friday 3/5/2004
  // and Monday 3/8/2004 and gives 2, while -7 counts the leap day and gives 3.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lines);
    // No values follow the period lines, so only the header can be read from these files.
    put("F.db", std::string("\"c[Units] u\"\n") + c.lines);
    const record_header h = headerOf(*client, "F");
    EXPECT_EQ(h.frequency, c.frequency);
    EXPECT_EQ(h.start, c.start);
    EXPECT_EQ(h.observations, c.observations);
    EXPECT_EQ(h.units.text.view(), "u");
  }
  // A negative marker that stands for no frequency has an error code of its own, and its argument
  // is the full path of the file.
  put("BAD.db", "-3\n1990\n1991\n");
  EXPECT_EQ(codeOf([&] { (void)headerOf(*client, "BAD"); }), 1509);
  EXPECT_EQ(argumentOf([&] { (void)headerOf(*client, "BAD"); }), folder.string() + "/BAD.db");
}

TEST_F(Brenlock, BothCommentStylesFillTheAttributes) {
  // The date in a comment names no time zone, so the zone is fixed to make the expected second
  // count hold on any machine.
  testing::ScopedTimeZone utc("UTC");
  put("OLD.db",
      "cLast updated: 03/15/2004 10:30\n"
      "cDisplay Name:  Gross product \t\n"
      "c<html><TITLE>Output of firms</TITLE></html>\n"
      "cModified: by the office\n"
      "cfirst remark\n"
      "c\n"
      "-1\n2000\n2000\n7\n");
  const record_header old = headerOf(*client, "OLD");
  EXPECT_EQ(old.last_update, 1079346600);
  EXPECT_EQ(old.display_name.text.view(), "Gross product");
  EXPECT_EQ(old.description.text.view(), "Output of firms");
  // The empty comment line counts as a second remark, hence the tab at the end.
  EXPECT_EQ(old.remarks.text.view(), "first remark\t");
  // Unlike the other recognised lines, this one keeps its "Modified:" prefix in the history.
  EXPECT_EQ(old.history.text.view(), "Modified: by the office");

  put("NEW.db",
      "\"c[Description] Prices\"\n"
      "\"c[Remarks] line one\"\n"
      "\"cline two\"\n"
      "\"c[Last_update] 03/15/2004 10:30\"\n"
      "-1\n2000\n2000\n7\n");
  const record_header now = headerOf(*client, "NEW");
  EXPECT_EQ(now.description.text.view(), "Prices");
  // A quoted line without a bracketed key continues the attribute before it, joined by a tab.
  EXPECT_EQ(now.remarks.text.view(), "line one\tline two");
  EXPECT_EQ(now.last_update, 1079346600);
}

// Code 1500 covers broken comments, a missing period line, periods that do not exist such as
// quarter 5 or 2/30, and text in place of a number. A file with fewer values than its periods call
// for, here one for two years, gives 1513.
TEST_F(Brenlock, MalformedFilesAreRefused) {
  struct Case {
    const char* text;
    int32_t code;
  } cases[] = {
      {"cjust a comment\n\"c[Units] x\"\n", 1500},
      {"\"\"\n-1\n1990\n1990\n1\n", 1500},
      {"\"x\"\n-1\n1990\n1990\n1\n", 1500},
      {"-1\n1990\n", 1500},
      {"-4\n1990.5\n1991.1\n", 1500},
      {"-7\n2/30/2004\n3/1/2004\n", 1500},
      {"-1\n1990\n1991\n1\n", 1513},
      {"-1\n1990\n1990\none\n", 1500},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    put("M.db", c.text);
    // Reads the values too, since the last two cases go wrong only behind the header.
    EXPECT_EQ(codeOf([&] { (void)readBack(*client, "M"); }), c.code);
  }
}

TEST_F(Brenlock, QuarterlySeriesAreWrittenAsMarkerPeriodsAndValuesAndReadBack) {
  data_record r = series("gdp", dbfreq::kQuarterly, db_date_from_year_period(40, 1990, 1, 1),
                         {1.5, kDbMissing, 3, 1e10 / 3});
  r.description.text = cs("Output");
  r.remarks.text = cs("first\tsecond");
  store(r);
  // The tab in the remarks starts a new quoted line, the end 1990.4 follows from the four values,
  // and the missing value is written as 1e-37. Numbers are written with twelve significant digits.
  EXPECT_EQ(file("gdp.db"),
            "\"c[Description] Output\"\r\n\"c[Remarks] first\"\r\n\"csecond\"\r\n"
            "-4\r\n1990.1\r\n1990.4\r\n1.5\r\n1e-37\r\n3\r\n3333333333.33\r\n");
  const data_record back = readBack(*client, "gdp");
  EXPECT_EQ(back.start, r.start);
  EXPECT_EQ(back.end, r.end);
  EXPECT_EQ(back.remarks.text.view(), "first\tsecond");
  EXPECT_EQ(back.description.text.view(), "Output");
  const std::vector<double> values = valuesOf(back);
  EXPECT_EQ(values[1], kDbMissing);
  // Compared with the rounded number, because the digits beyond the twelfth are not in the file.
  EXPECT_DOUBLE_EQ(values[3], 3333333333.33);
}

TEST_F(Brenlock, WeeklyDatesAreWrittenAsMonthDayYear) {
  testing::ScopedTimeZone utc("UTC");
  data_record r = series("W", dbfreq::kWeekly, db_date_period_start(60, 2004, 3, 1), {1, 2, 3});
  r.last_update = 1079346600;
  r.value_kind = valuekind::kFloats;
  store(r);
  const std::string text = file("W.db");
  // Three weeks from 3/1 end in the week of 3/15. Months and days are written without leading
  // zeros, although "03/15/2004" is read as well.
  EXPECT_NE(text.find("\"cLast updated: 3/15/2004 10:30\"\r\n-52\r\n3/1/2004\r\n3/15/2004\r\n"),
            std::string::npos);
  const data_record back = readBack(*client, "W");
  EXPECT_EQ(back.start, r.start);
  EXPECT_EQ(back.end, r.end);
  EXPECT_EQ(back.last_update, 1079346600);
}

TEST_F(Brenlock, RefusedWritesLeaveTheOldFileAlone) {
  store(series("KEEP", dbfreq::kAnnual, db_date_from_year_period(20, 2000, 1, 1), {1}));
  const std::string before = file("KEEP.db");
  // Mode 1 does not replace an existing series.
  EXPECT_EQ(codeOf([&] { store(series("KEEP", 20, db_date_from_year_period(20, 2000, 1, 1), {9}), 1); }),
            502);
  // Three refusals with codes of their own: a name already in use, a record without a frequency,
  // and a type the format cannot hold. None of them may touch the file or leave another one beside
  // it.
  data_record undated = series("KEEP", 0, db_date{}, {1, 2});
  EXPECT_EQ(codeOf([&] { store(undated); }), 1510);
  data_record matrix = series("KEEP", dbfreq::kAnnual, db_date_from_year_period(20, 2000, 1, 1), {1});
  matrix.type = 41;
  EXPECT_EQ(codeOf([&] { store(matrix); }), 1508);
  EXPECT_EQ(file("KEEP.db"), before);
  EXPECT_EQ(filesInFolder(), std::vector<std::string>{"KEEP.db"});
  store(series("KEEP", dbfreq::kAnnual, db_date_from_year_period(20, 2001, 1, 1), {4, 5}));
  EXPECT_EQ(valuesOf(readBack(*client, "KEEP")), (std::vector<double>{4, 5}));
  EXPECT_EQ(filesInFolder(), std::vector<std::string>{"KEEP.db"});
}

TEST_F(Brenlock, AWriteThatFailsPartWayLeavesTheOldFile) {
  store(series("KEEP", dbfreq::kAnnual, db_date_from_year_period(20, 2000, 1, 1), {1, 2}));
  const std::string before = file("KEEP.db");
  // The process may not grow a file past a limit: the new file meets it.
  struct rlimit saved {};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
  // Going past the limit raises SIGXFSZ, which ends the process by default. With the signal
  // ignored the write fails with an error instead, and the client can report it.
  auto previous = std::signal(SIGXFSZ, SIG_IGN);
  struct rlimit small = saved;
  // Only the soft limit is lowered, so it can be raised again afterwards.
  small.rlim_cur = 1000;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  const int32_t code = codeOf([&] {
    // 500 values at 6 bytes a line, "1.25" and CR LF, make 3000 bytes, well past the limit of
    // 1000.
    store(series("KEEP", 20, db_date_from_year_period(20, 1000, 1, 1), std::vector<double>(500, 1.25)));
  });
  // The limit and the signal handler are put back before the checks, so a failing check cannot
  // leave them in force for the rest of the run.
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &saved), 0);
  std::signal(SIGXFSZ, previous);
  EXPECT_EQ(code, 103);
  EXPECT_EQ(file("KEEP.db"), before);
  EXPECT_EQ(filesInFolder(), std::vector<std::string>{"KEEP.db"});
}

// On a file system with no room left for the new file the store says the
// disk is full, and the old file stays.
TEST_F(Brenlock, AStoreOnAFullDiskSaysSoAndLeavesTheOldFile) {
  const std::filesystem::path small = folder / "small";
  std::filesystem::create_directories(small);
  // The callback reports through its return value: 0 when all is well, and a number of its own for
  // each step that went wrong.
  nativetest::runOnSmallFileSystem(small, "64k", [&] {
    // The fixture's client works on the folder above, so the small file system needs its own.
    brlk_client onSmall(cs(small.string() + "/"), 0, 1);
    const auto keep = [&](std::vector<double> values) {
      data_record r =
          series("KEEP", dbfreq::kAnnual, db_date_from_year_period(20, 2000, 1, 1), std::move(values));
      onSmall.write_object(r, 2);
    };
    try {
      keep({1, 2});
    } catch (...) {
      return 3;
    }
    const std::string before = testing::readFileBytes(small / "KEEP.db");
    // 20000 lines of 6 bytes are 120000 bytes, more than the 64k hold.
    const int32_t code = codeOf([&] { keep(std::vector<double>(20000, 1.25)); });
    if (code != kErrorDiskFull) return 4;
    if (testing::readFileBytes(small / "KEEP.db") != before) return 5;
    // A single entry means that the unfinished new file was removed as well.
    if (std::distance(std::filesystem::directory_iterator(small), std::filesystem::directory_iterator()) != 1)
      return 6;
    return 0;
  });
}

TEST_F(Brenlock, NamesThatCouldLeaveTheDirectoryAreRefused) {
  std::filesystem::create_directories(folder / "sub");
  data_record r = series("x", dbfreq::kAnnual, db_date_from_year_period(20, 2000, 1, 1), {1});
  // The directory "sub" exists, so "sub/x" is refused for its form and not for a missing folder.
  // The name with a NUL is built with its length, which would otherwise end at "a".
  for (const std::string& name : {std::string("sub/x"), std::string("..\\x"), std::string("."),
                                  std::string(".."), std::string("a\0b", 3), std::string()}) {
    SCOPED_TRACE(name);
    r.name = cs(name);
    EXPECT_EQ(codeOf([&] { store(r); }), 500);
    EXPECT_EQ(codeOf([&] { (void)readBack(*client, name); }), 500);
    EXPECT_EQ(codeOf([&] { client->delete_object(cs(name)); }), 500);
    // No "x" was ever stored, yet the code is 500 and not 501: the new name is checked before the
    // old one is looked for.
    EXPECT_EQ(codeOf([&] { client->rename_object(cs("x"), cs(name)); }), 500);
  }
  EXPECT_TRUE(std::filesystem::is_empty(folder / "sub"));
}

TEST_F(Brenlock, TheListingMatchesFileNamesWithoutCase) {
  // Of these files "GDP.txt" has the wrong ending and ".gdp.db" begins with a dot, which "gdp*"
  // does not match.
  for (const char* leaf : {"GDP.db", "gdpx.db", "GDP.txt", "other.db", ".gdp.db"})
    put(leaf, "-1\n1990\n1990\n1\n");
  // Its name fits the pattern, but a directory is not listed as a series.
  std::filesystem::create_directories(folder / "GDPDIR.db");
  std::vector<std::string> names = scanNames(*client, "gdp*");
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"GDP", "gdpx"}));
  EXPECT_EQ(scanNames(*client, "o?her").size(), 1u);
}

TEST_F(Brenlock, CopyRenameAndDeleteAreFileOperations) {
  store(series("gdp", dbfreq::kAnnual, db_date_from_year_period(20, 2000, 1, 1), {1, 2}));
  store(series("cpi", dbfreq::kAnnual, db_date_from_year_period(20, 2000, 1, 1), {3}));
  // The names differ only in case and count as the same series, so the copy is refused even though
  // replacing is allowed.
  EXPECT_EQ(codeOf([&] { client->copy_object(cs("gdp"), cs("GDP"), 1); }), 503);
  // The last argument decides about an existing target: 0 refuses it with 502, and 1 replaces it.
  EXPECT_EQ(codeOf([&] { client->copy_object(cs("gdp"), cs("cpi"), 0); }), 502);
  EXPECT_EQ(codeOf([&] { client->copy_object(cs("none"), cs("new"), 0); }), 501);
  client->copy_object(cs("gdp"), cs("cpi"), 1);
  EXPECT_EQ(file("cpi.db"), file("gdp.db"));
  EXPECT_EQ(codeOf([&] { client->rename_object(cs("missing"), cs("other")); }), 501);
  // A rename has no such choice and does not replace an existing series.
  EXPECT_EQ(codeOf([&] { client->rename_object(cs("gdp"), cs("cpi")); }), 502);
  client->rename_object(cs("gdp"), cs("output"));
  EXPECT_EQ(valuesOf(readBack(*client, "output")), (std::vector<double>{1, 2}));
  client->delete_object(cs("cpi"));
  EXPECT_EQ(codeOf([&] { client->delete_object(cs("cpi")); }), 501);
  // Reading a missing series gives 104, while copying, renaming or deleting one gives 501.
  EXPECT_EQ(codeOf([&] { (void)headerOf(*client, "cpi"); }), 104);
  EXPECT_EQ(filesInFolder(), std::vector<std::string>{"output.db"});
}

TEST(BrenlockDirectory, AMissingDirectoryIsRefused) {
  // The directory is checked when the client is made, not at its first use, and the error carries
  // the path as given.
  EXPECT_EQ(codeOf([] { brlk_client c(cs("/no/such/folder"), 0, 0); }), 116);
  EXPECT_EQ(argumentOf([] { brlk_client c(cs("/no/such/folder"), 0, 0); }), "/no/such/folder");
}

}  // namespace
}  // namespace tamrix
