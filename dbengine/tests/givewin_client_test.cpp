// GiveWin/PcGive databases: the information file's lines and the ".bn7"
// records, frequencies and dates, documentation, appends, dead lines,
// renames and copies, text data files, damaged files
// (data/make_givewin_fixtures.py), appends that fail part-way, the
// whole-database operations, and files that gretl reads back
// (data/make_gretl_listings.py wrote its listing).

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <csignal>
#include <fstream>
#include <sstream>

#include "dbengine/drivers/givewin_client.h"
#include "dbengine/exports/database_operations.h"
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

// Start dates for the annual and quarterly series below; an annual date has a single period, so
// that is fixed at 1.
db_date year(int32_t y) { return db_date_from_year_period(dbfreq::kAnnual, y, 1, 1); }
db_date quarter(int32_t y, int32_t q) { return db_date_from_year_period(dbfreq::kQuarterly, y, q, 1); }

// Gives each test a new, writable database "db" in a folder of its own. It consists of two files:
// db.in7 with the lines that describe the variables, and db.bn7 with the data records.
class Givewin : public DriverFolderTest {
 protected:
  void SetUp() override {
    DriverFolderTest::SetUp();
    client = std::make_unique<givewin_client>(cs(path("db")), kCreateNew, 1);
  }
  // The old client is destroyed before the new one opens the files; assigning directly would have
  // both alive at once. Whatever is read after this comes from the files and not from the memory
  // of the client that wrote it.
  void reopen(int32_t write = 1) {
    client.reset();
    client = std::make_unique<givewin_client>(cs(path("db")), kOpenExisting, write);
  }
  // Mode 2 replaces a variable of the same name, while mode 1 refuses it with 502.
  void store(data_record r, int32_t mode = 2) { client->write_object(r, mode); }
  std::string info() const { return testing::readFileBytes(folder / "db.in7"); }
  // Lines end in two characters. getline removes the newline, and the loop cuts the one before it.
  // An empty line has nothing to cut and is kept, so indexes match the file's lines.
  std::vector<std::string> infoLines() const {
    std::vector<std::string> lines;
    std::istringstream in(info());
    std::string line;
    while (std::getline(in, line)) lines.push_back(line.substr(0, line.size() - (line.empty() ? 0 : 1)));
    return lines;
  }
  std::unique_ptr<givewin_client> client;
};

TEST_F(Givewin, ANewDatabaseHasThreeHeaderLinesAndItsCreationAsDocumentation) {
  const std::vector<std::string> lines = infoLines();
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0], "pcgive 700");
  // The information file names its data file by full path.
  EXPECT_EQ(lines[1], "data " + path("db") + ".bn7");
  EXPECT_EQ(lines[2].substr(0, 9), ";Created ");
  // The summary shows the header's documentation lines without their leading semicolon.
  EXPECT_EQ(client->summary_text().view(), "Documentation:\n\n" + lines[2].substr(1));
}

TEST_F(Givewin, FrequenciesAndYearsGiveTheEngineDates) {
  // The variable line holds the update time as text, so a fixed zone keeps the result the same on
  // any machine.
  testing::ScopedTimeZone utc("UTC");
  struct Case {
    const char* name;
    int32_t frequency;
    db_date start;
    int32_t count;
    const char* line;  // the variable line after the name field
    // What is read back can differ from what was written. A daily series is stored with periods 1
    // to 4 and comes back undated, code 10. Annual and undated lines both have frequency 1; a
    // first year of 1950 reads as annual and one of 1 as undated.
    int32_t readFrequency;
    db_date readStart;
  } cases[] = {
      {"ann", 20, year(1950), 41, "1950  1 1990  1  1 32  data  13-09-2001 01:46:40", 20, year(1950)},
      {"und", 10, db_date{1, 10}, 50, "   1  1   50  1  1 ", 10, db_date{1, 10}},
      {"mon", 50, db_date_from_year_period(50, 2001, 11, 1), 3, "2001 11 2002  1 12 ", 50,
       db_date_from_year_period(50, 2001, 11, 1)},
      {"semi", 30, db_date_from_year_period(30, 1999, 2, 1), 2, "1999  2 2000  1  2 ", 30,
       db_date_from_year_period(30, 1999, 2, 1)},
      {"day", 80, db_date_period_start(80, 2004, 3, 1), 4, "   1  1    4  1  1 ", 10, db_date{1, 10}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<double> values(static_cast<size_t>(c.count), 2.5);
    data_record r = series(c.name, c.frequency, c.start, values);
    r.last_update = 1000000000;
    store(r);
    const std::string last = infoLines().back();
    // The name field is padded to 13 characters behind the '>': "ann" gets ten blanks, which puts
    // the dates at position 14.
    EXPECT_EQ(last.substr(0, 14), ">" + std::string(c.name) + std::string(13 - std::strlen(c.name), ' '));
    // The first 19 characters hold the start, the end and the frequency, as in "1950  1 1990  1  1
    // ". The columns after them are not compared.
    EXPECT_EQ(last.substr(14, std::strlen(c.line)).substr(0, 19), std::string(c.line).substr(0, 19));
    const record_header h = headerOf(*client, c.name);
    EXPECT_EQ(h.frequency, c.readFrequency);
    EXPECT_EQ(h.start, c.readStart);
    EXPECT_EQ(h.observations, c.count);
    EXPECT_EQ(h.last_update, 1000000000);
    EXPECT_EQ(valuesOf(readBack(*client, c.name)), values);
  }
}

TEST_F(Givewin, LongNamesAreWrittenWholeOnTheLineAndCutInTheDataRecord) {
  data_record r = series("ABCDEFGHIJKLMNO", dbfreq::kQuarterly, quarter(1990, 1), {1, kDbMissing});
  store(r);
  // A name longer than the field is not cut but pushes the rest of the line along, with one blank
  // between.
  EXPECT_EQ(infoLines().back().substr(0, 17), ">ABCDEFGHIJKLMNO ");
  const std::string data = testing::readFileBytes(folder / "db.bn7");
  // A record is a 32-byte header and 8 bytes a value: 32 + 2 * 8 = 48. The header has room for 12
  // letters of the name, so the whole name exists in the information file alone.
  ASSERT_EQ(data.size(), 48u);
  EXPECT_EQ(data.substr(12, 12), "ABCDEFGHIJKL");
  double missing = 0;
  // The second value lies at 32 + 8 = 40. The file stores a missing value as the number -9999.99,
  // which reading turns back into kDbMissing.
  std::memcpy(&missing, data.data() + 40, 8);
  EXPECT_EQ(missing, -9999.99);
  EXPECT_EQ(valuesOf(readBack(*client, "abcdefghijklmno"))[1], kDbMissing);
}

TEST_F(Givewin, WritesAppendAndTheLastLiveLineIsTheVariable) {
  store(series("GDP", 20, year(2000), {1, 2}));
  // Names are compared without case, so this replaces GDP by appending a new line and record.
  store(series("gdp", 20, year(2001), {5, 6, 7}));
  EXPECT_EQ(codeOf([&] { store(series("GDP", 20, year(2000), {9}), 1); }), 502);
  reopen();
  const std::vector<std::string> lines = infoLines();
  // Both lines are still live after the replacement, right behind the three header lines. The
  // later one wins, which makes the order of lines part of the data.
  EXPECT_EQ(lines[3].front(), '>');
  EXPECT_EQ(lines[4].front(), '>');
  EXPECT_EQ(valuesOf(readBack(*client, "GDP")), (std::vector<double>{5, 6, 7}));
  // A scan lists the variable once, in the spelling of its last line.
  EXPECT_EQ(scanNames(*client, "*"), std::vector<std::string>{"gdp"});

  client->delete_object(cs("gdp"));
  // The earlier GDP line must not come back to life when the later one is deleted, neither now nor
  // after the file is read again.
  EXPECT_EQ(codeOf([&] { (void)readBack(*client, "GDP"); }), 501);
  reopen();
  EXPECT_EQ(codeOf([&] { (void)readBack(*client, "GDP"); }), 501);
  EXPECT_EQ(infoLines()[4].front(), '-');
}

TEST_F(Givewin, RenameWritesANewLineAndKillsTheOldOne) {
  store(series("GDP", 40, quarter(1990, 1), {1, 2, 3}));
  // A new name that differs just in case counts as taken.
  EXPECT_EQ(codeOf([&] { client->rename_object(cs("GDP"), cs("gdp")); }), 502);
  client->rename_object(cs("GDP"), cs("Output"));
  EXPECT_EQ(codeOf([&] { (void)headerOf(*client, "GDP"); }), 501);
  reopen(0);
  EXPECT_EQ(valuesOf(readBack(*client, "output")), (std::vector<double>{1, 2, 3}));
  // The values were not written again: there is still one record of 32 + 3 * 8 bytes, and the new
  // line leads to it.
  EXPECT_EQ(testing::readFileBytes(folder / "db.bn7").size(), 32u + 24u);
  const std::vector<std::string> lines = infoLines();
  EXPECT_EQ(lines[3].front(), '-');
  EXPECT_EQ(lines[4].substr(0, 7), ">Output");
}

TEST_F(Givewin, CopyAppendsARecordOfItsOwn) {
  store(series("A", 40, quarter(1990, 1), {1, 2}));
  store(series("B", 40, quarter(1990, 1), {3}));
  // The four refusals differ in code: source and target are the same variable (503), the target
  // exists and may not be replaced (502), there is no such source (501), and the name contains a
  // blank (500).
  EXPECT_EQ(codeOf([&] { client->copy_object(cs("a"), cs("A"), 1); }), 503);
  EXPECT_EQ(codeOf([&] { client->copy_object(cs("A"), cs("b"), 0); }), 502);
  EXPECT_EQ(codeOf([&] { client->copy_object(cs("none"), cs("C"), 0); }), 501);
  EXPECT_EQ(codeOf([&] { client->copy_object(cs("A"), cs("two words"), 0); }), 500);
  client->copy_object(cs("A"), cs("B"), 1);
  EXPECT_EQ(valuesOf(readBack(*client, "b")), (std::vector<double>{1, 2}));
  // Unlike a rename, a copy adds a record. Three headers and 2 + 1 + 2 values make 136 bytes, so
  // the replaced record of B still takes up its space.
  EXPECT_EQ(testing::readFileBytes(folder / "db.bn7").size(), 3u * 32 + 5 * 8);
}

TEST_F(Givewin, ThreeDocumentationLinesRoundTrip) {
  data_record r = series("D", 20, year(2000), {1});
  r.description.text = cs("Output");
  r.remarks.text = cs("Output\tsecond\tthird");
  store(r);
  const std::vector<std::string> lines = infoLines();
  // Three header lines, the variable line and three lines of documentation. The remarks already
  // begin with the description, so "Output" is written once and not twice.
  ASSERT_EQ(lines.size(), 7u);
  EXPECT_EQ(lines[4], ";Output");
  EXPECT_EQ(lines[6], ";third");
  const record_header h = headerOf(*client, "D");
  EXPECT_EQ(h.description.text.view(), "Output");
  EXPECT_EQ(h.remarks.text.view(), "Output\tsecond\tthird");
  data_record other = series("E", 20, year(2000), {1});
  other.description.text = cs("Title");
  other.remarks.text = cs("note");
  store(other);
  // Here the remarks did not begin with the description. It is stored as the first documentation
  // line, and reading joins all lines with tabs, so the remarks come back with the title in front.
  EXPECT_EQ(headerOf(*client, "E").remarks.text.view(), "Title\tnote");
}

TEST_F(Givewin, AFailedAppendCutsBothFilesBack) {
  // The process may not grow a file past a limit: the data record or the
  // information lines meet it, and the write fails part-way.
  data_record first = series("FIRST", 20, year(2000), {1});
  // Makes the information file much longer than the data file, whose single record has 40 bytes.
  // One limit just above the information file's size can then stop either of them.
  first.description.text = cs(std::string(3000, 'x'));
  store(first);
  const std::string infoBefore = info();
  const std::string dataBefore = testing::readFileBytes(folder / "db.bn7");
  struct rlimit saved {};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
  // Going over the limit raises SIGXFSZ, which ends the process by default. With the signal
  // ignored the write returns an error, which the client can handle.
  auto previous = std::signal(SIGXFSZ, SIG_IGN);
  for (const bool dataFails : {true, false}) {
    SCOPED_TRACE(dataFails);
    // 1000 values need 8032 bytes and run into the limit in the data file. With one value the
    // record fits, and the 2000 characters of description fail in the information file after the
    // data has been written.
    data_record next = series("NEXT", 20, year(2000), std::vector<double>(dataFails ? 1000 : 1, 1.0));
    if (!dataFails) next.description.text = cs(std::string(2000, 'y'));
    struct rlimit small = saved;
    small.rlim_cur = infoBefore.size() + 100;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const int32_t code = codeOf([&] { store(next); });
    // The limit applies to the whole process, so it is lifted before any check can report to a
    // file.
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &saved), 0);
    EXPECT_NE(code, 0);
    // Both files must be byte for byte as before, whichever of them failed, and the variable must
    // not be known in memory either.
    EXPECT_EQ(info(), infoBefore);
    EXPECT_EQ(testing::readFileBytes(folder / "db.bn7"), dataBefore);
    EXPECT_EQ(codeOf([&] { (void)headerOf(*client, "NEXT"); }), 501);
  }
  std::signal(SIGXFSZ, previous);
  // The same client goes on working after two failed writes, and its next append lands where it
  // should.
  store(series("NEXT", 20, year(2000), {4}));
  reopen(0);
  EXPECT_EQ(valuesOf(readBack(*client, "NEXT")), std::vector<double>{4});
  EXPECT_EQ(valuesOf(readBack(*client, "FIRST")), std::vector<double>{1});
}

TEST(GivewinFiles, TextDataFilesAreReadButNotWritten) {
  // Opening with write access fails at once with 1504. The block below opens the file again just
  // to compare the text of the message.
  EXPECT_EQ(codeOf([] { givewin_client c(cs(fixture("givewin_text")), kOpenExisting, 1); }), 1504);
  try {
    givewin_client c(cs(fixture("givewin_text")), kOpenExisting, 1);
  } catch (const db_exception& e) {
    EXPECT_EQ(db_exception_message(e).view(), "cannot open GiveWin ascii format database for writing");
  }
  givewin_client client(cs(fixture("givewin_text")), kOpenExisting, 0);
  const data_record x = readBack(client, "x");
  EXPECT_EQ(valuesOf(x), (std::vector<double>{1.5, kDbMissing, 2}));
  EXPECT_EQ(x.description.text.view(), "Three values");
  EXPECT_EQ(client.summary_text().view(), "Documentation:\n\nA text database\nsecond line");
  // The description of Y can be in order while its data is not: the read fails with 1515 and names
  // the data file, not the information file.
  EXPECT_EQ(codeOf([&] { (void)readBack(client, "Y"); }), 1515);
  EXPECT_EQ(argumentOf([&] { (void)readBack(client, "Y"); }), fixture("givewin_text.dat"));
}

TEST(GivewinFiles, DamagedFilesAreRefused) {
  // These two files are refused on opening. The one with the bad stamp opens, and the error comes
  // when the variable's header is read.
  EXPECT_EQ(codeOf([] { givewin_client c(cs(fixture("givewin_version_800")), kOpenExisting, 0); }), 1501);
  EXPECT_EQ(codeOf([] { givewin_client c(cs(fixture("givewin_short_signature")), kOpenExisting, 0); }), 1500);
  givewin_client stamp(cs(fixture("givewin_bad_stamp")), kOpenExisting, 0);
  EXPECT_EQ(codeOf([&] { (void)headerOf(stamp, "GDP"); }), 1500);
  // 400 values promised, 2 stored: refused before anything is allocated.
  givewin_client many(cs(fixture("givewin_too_many")), kOpenExisting, 0);
  // The count comes from the information file's line, so the header still reads; the data file is
  // what contradicts it.
  EXPECT_EQ(headerOf(many, "GDP").observations, 400);
  EXPECT_EQ(codeOf([&] { (void)readBack(many, "GDP"); }), 1515);
  EXPECT_EQ(argumentOf([&] { (void)readBack(many, "GDP"); }), fixture("givewin_too_many.bn7"));
}

// No client is made in advance, since the operations on whole databases work on files that no
// client has open.
class GivewinDatabases : public DriverFolderTest {};

TEST_F(GivewinDatabases, DeleteRenameAndCopyMoveBothFiles) {
  {
    // The enclosing block destroys the client, so the files are complete and closed before they
    // are copied.
    givewin_client c(cs(path("a")), kCreateNew, 1);
    data_record r = series("X", 20, year(2000), {1, 2});
    c.write_object(r, 2);
  }
  copy_database_by_format(7, cs(path("a")), cs(""), cs(""), cs(""), 7, cs(path("b")), cs(""), cs(""), cs(""),
                          0);
  // The copy now exists and the last argument, 0, does not allow replacing it, so the same call
  // fails with 106.
  EXPECT_EQ(codeOf([&] {
              copy_database_by_format(7, cs(path("a")), cs(""), cs(""), cs(""), 7, cs(path("b")), cs(""),
                                      cs(""), cs(""), 0);
            }),
            106);
  rename_database_by_format(7, cs(path("b")), cs(path("c")), cs(""), cs(""), cs(""));
  EXPECT_FALSE(std::filesystem::exists(folder / "b.bn7"));
  {
    givewin_client c(cs(path("c")), kOpenExisting, 0);
    // Reading the values through the new name shows that the renamed information file finds the
    // data file that moved with it.
    EXPECT_EQ(valuesOf(readBack(c, "X")), (std::vector<double>{1, 2}));
  }
  remove_database_by_format(7, cs(path("c")), cs(""), cs(""), cs(""));
  // Removing a database that does not exist is not an error.
  remove_database_by_format(7, cs(path("never")), cs(""), cs(""), cs(""));
  std::vector<std::string> left;
  for (const auto& e : std::filesystem::directory_iterator(folder)) left.push_back(e.path().filename());
  // A directory is listed in no fixed order, so the names are sorted before the comparison.
  std::sort(left.begin(), left.end());
  EXPECT_EQ(left, (std::vector<std::string>{"a.bn7", "a.in7"}));
}

TEST_F(GivewinDatabases, CopyingADatabaseWithTextDataIsRefused) {
  // Both files are put in place, so the refusal is due to the text data and not to a file that
  // cannot be found.
  for (const char* leaf : {"givewin_text.in7", "givewin_text.dat"})
    std::filesystem::copy_file(fixture(leaf), folder / leaf);
  try {
    copy_database_by_format(7, cs(path("givewin_text")), cs(""), cs(""), cs(""), 7, cs(path("copy")), cs(""),
                            cs(""), cs(""), 0);
    ADD_FAILURE();
  } catch (const db_exception& e) {
    EXPECT_EQ(db_exception_message(e).view(), "cannot copy GiveWin ascii format databases");
  }
  // The refusal must come before the target is created, or half a copy would remain.
  EXPECT_FALSE(std::filesystem::exists(folder / "copy.in7"));
}

// The variables of the gretl check, all quarterly from 1990Q1.
void writeGretlDatabase(givewin_client& client) {
  // The result is compared byte for byte with stored fixtures, so changing a value, a name, the
  // order or the fixed update time means making the fixtures again.
  data_record gdp = series("GDP", 40, quarter(1990, 1), {1.5, 2.25, -3, 4.125, 5, 6.5, 7.75, 8});
  gdp.description.text = cs("Gross product");
  gdp.last_update = 1000000000;
  client.write_object(gdp, 2);
  // The missing third value appears as NA in the listing.
  data_record cons = series("Cons", 40, quarter(1990, 1), {10, 11, kDbMissing, 13, 14, 15, 16, 17});
  cons.last_update = 1000000000;
  client.write_object(cons, 2);
  // Very small, large and negative numbers, to compare more than plain decimals with the listing.
  data_record rate = series("Rate", 40, quarter(1990, 1), {0.5, 0.25, 0.125, 0.0625, 1e-3, 1e5, -2, 3});
  rate.last_update = 1000000000;
  client.write_object(rate, 2);
}

TEST_F(GivewinDatabases, WritesTheFilesThatGretlReadsBack) {
  // The update times are part of the lines compared below, so the zone has to be fixed.
  testing::ScopedTimeZone utc("UTC");
  {
    givewin_client client(cs(path("givewin_gretl")), kCreateNew, 1);
    writeGretlDatabase(client);
  }
  EXPECT_EQ(testing::readFileBytes(folder / "givewin_gretl.bn7"),
            testing::readFileBytes(fixture("givewin_gretl.bn7")));
  // The information files differ in the data file's path and the creation time only.
  const auto variableLines = [](const std::string& text) { return text.substr(text.find("\n>")); };
  EXPECT_EQ(variableLines(testing::readFileBytes(folder / "givewin_gretl.in7")),
            variableLines(testing::readFileBytes(fixture("givewin_gretl.in7"))));

  std::ifstream listing(fixture("givewin_gretl_listing.txt"));
  ASSERT_TRUE(listing.good());
  // The fixture is read here and not the file just written; the comparison above has tied the two
  // together.
  givewin_client file(cs(fixture("givewin_gretl")), kOpenExisting, 0);
  std::string line;
  int32_t seen = 0;
  while (std::getline(listing, line)) {
    std::istringstream in(line);
    std::string name, start;
    int32_t periods = 0;
    in >> name >> periods >> start;
    SCOPED_TRACE(name);
    const data_record r = readBack(file, name);
    EXPECT_EQ(periods, 4);
    EXPECT_EQ(r.frequency, 40);
    // The first four characters are the year, one character separates, and the rest is the
    // quarter.
    EXPECT_EQ(r.start, quarter(std::stoi(start.substr(0, 4)), std::stoi(start.substr(5))));
    const std::vector<double> values = valuesOf(r);
    std::string token;
    size_t i = 0;
    while (in >> token) {
      // Stops before reading past the values if the listing has more tokens. The check after the
      // loop catches the opposite case, a listing with fewer.
      ASSERT_LT(i, values.size());
      if (token == "NA") {
        EXPECT_EQ(values[i], kDbMissing);
      } else {
        EXPECT_DOUBLE_EQ(values[i], std::stod(token));
      }
      ++i;
    }
    EXPECT_EQ(i, values.size());
    ++seen;
  }
  // An empty listing would skip the loop and pass, so the number of variables is checked too.
  EXPECT_EQ(seen, 3);
}

}  // namespace
}  // namespace tamrix
