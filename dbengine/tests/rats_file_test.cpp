// RATS data files updated in place: the blocks a write adds, the free list
// and the shrinking of the file, replacement in list order, the frequency
// classes and start fields, comments, missing values, the refusals, damaged
// files (data/make_rats_fixtures.py), and a file that gretl reads back
// (data/make_rats_gretl_listing.sh wrote its listing).

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <fstream>
#include <limits>
#include <sstream>

#include "dbengine/drivers/rats_file.h"
#include "dbengine/drivers/rats_names.h"
#include "dbengine/tests/driver_test_support.h"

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

// Offsets count bytes from the start of the file. Several fields, such as those at 22 and 30, do
// not lie on a multiple of four.
int32_t word(const std::string& bytes, size_t offset) { return testing::wordAt(bytes, offset); }
int16_t half(const std::string& bytes, size_t offset) {
  // Copied bytewise, since the offset need not suit the alignment of a 16-bit integer.
  int16_t v = 0;
  std::memcpy(&v, bytes.data() + offset, 2);
  return v;
}

// Gives from, from + 1 and so on: ramp(3, 7) is 7, 8, 9. Distinct values make a lost or swapped
// block show up in a comparison.
std::vector<double> ramp(int32_t n, double from = 1.0) {
  std::vector<double> v;
  for (int32_t i = 0; i < n; ++i) v.push_back(from + i);
  return v;
}

// Each test works on one file, "db", in the fixture's folder. The driver is given the path without
// the extension, while the raw checks read db.rat, so a test can compare what was stored with what
// the driver reads back.
class RatsFile : public DriverFolderTest {
 protected:
  std::unique_ptr<RATSFile> create() { return std::make_unique<RATSFile>(cs(path("db")), kCreateNew, 1); }
  std::unique_ptr<RATSFile> reopen(int32_t write = 1) {
    return std::make_unique<RATSFile>(cs(path("db")), kOpenExisting, write);
  }
  std::string bytes() const { return testing::readFileBytes(folder / "db.rat"); }
  // The directory block numbers of the series list, in order.
  std::vector<int32_t> listBlocks() const {
    const std::string b = bytes();
    std::vector<int32_t> out;
    // Blocks count from 1, so block n starts at byte (n - 1) * 256, and the word at offset 4 names
    // its successor, 0 ending the list. The limit of 64 keeps a list that runs in a circle from
    // hanging the test.
    for (int32_t block = word(b, 30); block != 0 && out.size() < 64; block = word(b, (block - 1) * 256 + 4))
      out.push_back(block);
    return out;
  }
  // Mode 2 replaces a series of the same name; mode 1 refuses it with 502.
  void store(RATSFile& file, data_record r, int32_t mode = 2) { file.write_object(r, mode); }
  db_date quarter(int32_t year, int32_t q) const {
    return db_date_from_year_period(dbfreq::kQuarterly, year, q, 1);
  }
};

TEST_F(RatsFile, ANewFileIsOneBlockAndFortyValuesAddADirectoryAndTwoDataBlocks) {
  auto file = create();
  EXPECT_EQ(bytes().size(), 256u);
  EXPECT_EQ(bytes().substr(0, 4), "RAT4");
  std::vector<double> values = ramp(40);
  // Index 33 is value 34. A data block of 256 bytes holds 8 bytes of links and 31 values of 8
  // bytes, so this one lands in the second block, as its third value.
  values[33] = kDbMissing;
  store(*file, series("gdp", dbfreq::kQuarterly, quarter(1990, 1), values));
  const std::string b = bytes();
  // One header, one directory block and two data blocks, as 40 values are 31 and 9.
  ASSERT_EQ(b.size(), 4u * 256);
  EXPECT_EQ(word(b, 22), 4);  // block count
  EXPECT_EQ(word(b, 6), 1);   // series count
  EXPECT_EQ(word(b, 30), 2);
  EXPECT_EQ(word(b, 38), 2);
  EXPECT_EQ(b.substr(256 + 16, 16), "GDP             ");
  EXPECT_EQ(word(b, 256 + 12), 3);     // first data block
  EXPECT_EQ(word(b, 2 * 256 + 4), 4);  // its successor
  EXPECT_EQ(word(b, 3 * 256 + 0), 3);  // linked back
  EXPECT_EQ(word(b, 3 * 256 + 4), 0);
  uint64_t slot = 0;
  // Block 4 starts at 3 * 256; past the 8 bytes of links, slot 2 is value 31 + 3 = 34.
  std::memcpy(&slot, b.data() + 3 * 256 + 8 + 8 * 2, 8);  // value 34: third of the second block
  // These are the bits of minus infinity, the form in which a missing value is stored.
  EXPECT_EQ(slot, 0xFFF0000000000000ull);

  // Closes the file first. Without this line the assignment below would open the file a second
  // time before the old object is destroyed.
  file.reset();
  file = reopen(0);
  const data_record r = readBack(*file, "GDP");
  EXPECT_EQ(valuesOf(r), values);
  EXPECT_EQ(r.observations, 40);
  EXPECT_EQ(r.start, quarter(1990, 1));
  // Forty quarters are ten full years, so the last one is the fourth quarter of 1999.
  EXPECT_EQ(r.end, quarter(1999, 4));
}

TEST_F(RatsFile, DeletingTheLastSeriesShrinksTheFileAndAMiddleOneFreesItsBlocksForTheNextWrite) {
  auto file = create();
  store(*file, series("A", dbfreq::kAnnual, db_date_from_year_period(20, 1990, 1, 1), ramp(5)));
  store(*file, series("B", dbfreq::kAnnual, db_date_from_year_period(20, 1990, 1, 1), ramp(40)));
  store(*file, series("C", dbfreq::kAnnual, db_date_from_year_period(20, 1990, 1, 1), ramp(3)));
  // The 40 values of B need two data blocks, so B takes three blocks: 1 + 2 + 3 + 2 = 8. A lies in
  // blocks 2 and 3, B in 4 to 6, C in 7 and 8.
  ASSERT_EQ(word(bytes(), 22), 8);  // header, A 2, B 2, C 2

  file->delete_object(cs("c"));
  // The count falls by one, not two: block 8 at the end is cut off, while block 7 stays in the
  // file as a free block.
  EXPECT_EQ(word(bytes(), 22), 7);
  EXPECT_EQ(bytes().size(), 7u * 256);
  EXPECT_EQ(listBlocks(), (std::vector<int32_t>{2, 4}));

  file->delete_object(cs("B"));  // blocks 4, 5 and 6 join block 7 on the free list
  // No further shrinking: B's blocks are not at the end of the file, because the free block 7 lies
  // behind them.
  EXPECT_EQ(word(bytes(), 22), 7);
  // The word at 34 is the head of the free list, and the block freed last comes first: 6, 5, 4, 7.
  EXPECT_EQ(word(bytes(), 34), 6);
  EXPECT_EQ(word(bytes(), 6), 1);
  // Exactly 31 values fill one data block, so D needs two blocks in all. It takes 6 for its
  // directory and 5 for its data, which leaves 4 as the head.
  store(*file, series("D", dbfreq::kAnnual, db_date_from_year_period(20, 2000, 1, 1), ramp(31, 10)));
  EXPECT_EQ(word(bytes(), 22), 7);  // the freed blocks took it
  EXPECT_EQ(word(bytes(), 34), 4);
  EXPECT_EQ(listBlocks(), (std::vector<int32_t>{2, 6}));
  file.reset();
  file = reopen(0);
  EXPECT_EQ(scanNames(*file, "*"), (std::vector<std::string>{"A", "D"}));
  EXPECT_EQ(valuesOf(readBack(*file, "D")), ramp(31, 10));
  EXPECT_EQ(valuesOf(readBack(*file, "A")), ramp(5));
}

TEST_F(RatsFile, ReplacingASeriesKeepsTheOrderOfTheListAndModeOneRefuses) {
  auto file = create();
  for (const char* name : {"X", "Y", "Z"})
    store(*file, series(name, dbfreq::kMonthly, db_date_from_year_period(50, 2000, 1, 1), ramp(3)));
  // The replacement differs in the case of its name, its start and its size: 50 values need two
  // data blocks where 3 needed one. Y must still keep its second place in the list.
  store(*file, series("y", dbfreq::kMonthly, db_date_from_year_period(50, 2001, 6, 1), ramp(50, 7)));
  EXPECT_EQ(scanNames(*file, "*"), (std::vector<std::string>{"X", "Y", "Z"}));
  EXPECT_EQ(valuesOf(readBack(*file, "Y")), ramp(50, 7));
  EXPECT_EQ(
      codeOf([&] { store(*file, series("Z", 50, db_date_from_year_period(50, 2000, 1, 1), ramp(1)), 1); }),
      502);
}

// One frequency with the fields expected in the directory block: the class code, the number within
// that class, and the start as year, period and day.
struct FrequencyCase {
  int32_t frequency;
  db_date start;
  int16_t classCode;
  int32_t number;
  int16_t year, period, day;
};

TEST_F(RatsFile, FrequenciesAreStoredByClassAndNumberWithTheirStartFields) {
  // In class 2 the number is the count of periods in a year, 1, 2, 4 or 12, and the day stays 0.
  // Weekly and daily data share class 4 and differ by the number, 7 against 1, so neither field
  // alone tells the frequency.
  const FrequencyCase cases[] = {
      {dbfreq::kAnnual, db_date_from_year_period(20, 1985, 1, 1), 2, 1, 1985, 1, 0},
      {dbfreq::kSemiAnnual, db_date_from_year_period(30, 1985, 2, 1), 2, 2, 1985, 2, 0},
      {dbfreq::kQuarterly, db_date_from_year_period(40, 1990, 1, 1), 2, 4, 1990, 1, 0},
      {dbfreq::kMonthly, db_date_from_year_period(50, 1999, 11, 1), 2, 12, 1999, 11, 0},
      {dbfreq::kWeekly, db_date_period_start(60, 2004, 3, 1), 4, 7, 2004, 3, 1},
      {dbfreq::kBusinessDaily, db_date_period_start(70, 2004, 3, 2), 3, 5, 2004, 3, 2},
      {dbfreq::kDaily, db_date_period_start(80, 2004, 2, 29), 4, 1, 2004, 2, 29},
      {dbfreq::kNumbered, db_date{1, 10}, 0, 0, 1, 0, 0},
  };
  for (const FrequencyCase& c : cases) {
    SCOPED_TRACE(c.frequency);
    // All rounds use the same path, so the file of the round before is removed; its driver object
    // went out of scope at the end of that round.
    std::filesystem::remove(folder / "db.rat");
    auto file = create();
    store(*file, series("S", c.frequency, c.start, ramp(12)));
    const std::string b = bytes();
    // The single series has its directory in block 2, which starts at byte 256.
    EXPECT_EQ(half(b, 256 + 42), c.classCode);
    EXPECT_EQ(word(b, 256 + 44), c.number);
    EXPECT_EQ(half(b, 256 + 50), c.year);
    EXPECT_EQ(half(b, 256 + 52), c.period);
    EXPECT_EQ(half(b, 256 + 54), c.day);
    EXPECT_EQ(word(b, 256 + 56), 12);
    const record_header h = headerOf(*file, "S");
    EXPECT_EQ(h.frequency, c.frequency);
    EXPECT_EQ(h.start, c.start);
    // The start is itself the first of the 12 periods, so the end lies 11 further on.
    EXPECT_EQ(h.end, db_date_add_periods(c.start, 11));
    EXPECT_EQ(h.observations, 12);
  }
}

TEST_F(RatsFile, TheDayCountOfTheStartFollowsTheDayNumber) {
  // 1901-01-01 is day 1 (day 0 for the period classes); 1990-01-01 is
  // 89 years of 365 days and 22 leap days later.
  auto file = create();
  store(*file, series("D", dbfreq::kDaily, db_date_period_start(80, 1901, 1, 1), ramp(1)));
  store(*file, series("Q", dbfreq::kQuarterly, quarter(1990, 1), ramp(1)));
  const std::string b = bytes();
  EXPECT_EQ(word(b, 256 + 32), 1);
  // Q's directory is block 4, after the two blocks of D. The sum is 32507; a daily series starting
  // on that date would hold one more, since its count begins at 1.
  EXPECT_EQ(word(b, 3 * 256 + 32), 89 * 365 + 22);
}

TEST_F(RatsFile, CommentLinesCarryTheDescriptionAndTheRemarks) {
  auto file = create();
  data_record r = series("C", dbfreq::kAnnual, db_date_from_year_period(20, 1990, 1, 1), ramp(2));
  // Longer than the 80 characters of a comment line: the last 20 are dropped and do not run on
  // into a second line, so the line count below stays 1.
  r.description.text = cs(std::string(100, 'd'));
  store(*file, r);
  EXPECT_EQ(half(bytes(), 256 + 68), 1);
  EXPECT_EQ(bytes().substr(256 + 86, 81), std::string(80, 'd') + " ");
  EXPECT_EQ(headerOf(*file, "C").description.text.view(), std::string(80, 'd'));

  data_record two = series("TWO", dbfreq::kAnnual, db_date_from_year_period(20, 1990, 1, 1), ramp(2));
  two.description.text = cs("Gross product");
  // The remarks open with the description again. That line is stored once, "second line" becomes
  // the second comment, and the third finds no room, so it is gone when read back.
  two.remarks.text = cs("Gross product\tsecond line\tthird line");
  store(*file, two);
  const record_header h = headerOf(*file, "TWO");
  EXPECT_EQ(h.description.text.view(), "Gross product");
  EXPECT_EQ(h.remarks.text.view(), "Gross product\tsecond line");
}

TEST_F(RatsFile, CopyKeepsTheCallersSpellingAndRenameUpperCases) {
  auto file = create();
  data_record r = series("src", dbfreq::kQuarterly, quarter(1990, 1), ramp(4));
  r.description.text = cs("kept");
  store(*file, r);
  file->copy_object(cs("SRC"), cs("Copy1"), 0);
  // SRC fills blocks 2 and 3, so the copy's directory is block 4. Its name field is 16 characters
  // wide, filled up with blanks.
  EXPECT_EQ(bytes().substr(3 * 256 + 16, 16), "Copy1           ");
  // Found under another spelling: names are compared without regard to case, even when stored in
  // mixed case.
  EXPECT_EQ(headerOf(*file, "copy1").description.text.view(), "kept");
  file->rename_object(cs("copy1"), cs("moved"));
  // The renamed series keeps its place in the list and just its name changes.
  EXPECT_EQ(scanNames(*file, "*"), (std::vector<std::string>{"SRC", "MOVED"}));
  EXPECT_EQ(valuesOf(readBack(*file, "moved")), ramp(4));
}

TEST_F(RatsFile, RefusalsNameTheObject) {
  auto file = create();
  store(*file, series("A", dbfreq::kAnnual, db_date_from_year_period(20, 1990, 1, 1), ramp(2)));
  store(*file, series("B", dbfreq::kAnnual, db_date_from_year_period(20, 1990, 1, 1), ramp(2)));
  // The expected argument keeps the caller's spelling, "a" or "b", not the stored upper-case name.
  // Copying onto itself is tried with overwrite set, so its 503 cannot be mistaken for the 502 of
  // a name in use.
  struct Case {
    const char* what;
    std::function<void()> action;
    int32_t code;
    const char* argument;
  } cases[] = {
      {"missing", [&] { (void)headerOf(*file, "NONE"); }, 501, "NONE"},
      {"reserved word", [&] { (void)headerOf(*file, "log"); }, 500, "log"},
      {"leading digit",
       [&] { store(*file, series("1X", 20, db_date_from_year_period(20, 1990, 1, 1), ramp(1))); }, 500, "1X"},
      {"too long", [&] { (void)headerOf(*file, "ABCDEFGHIJKLMNOPQ"); }, 500, "ABCDEFGHIJKLMNOPQ"},
      {"copy onto itself", [&] { file->copy_object(cs("a"), cs("A"), 1); }, 503, "a"},
      {"copy without overwrite", [&] { file->copy_object(cs("A"), cs("B"), 0); }, 502, "B"},
      {"rename onto existing", [&] { file->rename_object(cs("A"), cs("b")); }, 502, "b"},
      {"delete missing", [&] { file->delete_object(cs("Q")); }, 501, "Q"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each action runs twice, once for the code and once for the argument, so a refusal must leave
    // the file as it was for the second run to fail alike.
    EXPECT_EQ(codeOf(c.action), c.code);
    EXPECT_EQ(argumentOf(c.action), c.argument);
  }
  // After all refusals both series are still there, in order and under their old names.
  EXPECT_EQ(scanNames(*file, "*"), (std::vector<std::string>{"A", "B"}));
}

TEST(RatsNames, FollowTheRule) {
  // The longest good name has 16 letters, and blanks around a name are accepted.
  for (const char* good : {"A", "gdp", "X$%_9", "ABCDEFGHIJKLMNOP", " padded "})
    EXPECT_TRUE(rats_legal_name(good)) << good;
  // The long name has 17 letters, one too many. The reserved words are refused in any case, as
  // "Constant" and "tr" show.
  for (const char* bad : {"", "9A", "_A", "A-B", "ABCDEFGHIJKLMNOPQ", "Constant", "TO", "tr", "I"})
    EXPECT_FALSE(rats_legal_name(bad)) << bad;
}

// A file fails either on opening, with openCode, or opens and fails on reading with 1500; the read
// field then says which path to take.
struct DamagedCase {
  const char* file;
  int32_t openCode;  // 0: opens
  const char* read;  // the series read, or nullptr to scan
};

TEST(RatsDamagedFile, EndsWithTheFormatErrorInsteadOfLooping) {
  const DamagedCase cases[] = {
      {"rats_wrong_magic", 1500, nullptr},   {"rats_version_5", 1501, nullptr},
      {"rats_series_list_loop", 0, nullptr}, {"rats_series_list_loop", 0, "MISSING"},
      {"rats_data_chain_loop", 0, "LOOPED"}, {"rats_link_outside", 0, nullptr},
      {"rats_short_chain", 0, "SHORT"},
  };
  for (const DamagedCase& c : cases) {
    SCOPED_TRACE(c.file);
    const counted_string base = cs(fixture(c.file));
    if (c.openCode != 0) {
      EXPECT_EQ(codeOf([&] { RATSFile file(base, kOpenExisting, 0); }), c.openCode);
      // The error names the file as the caller gave it, without the extension.
      EXPECT_EQ(argumentOf([&] { RATSFile file(base, kOpenExisting, 0); }), fixture(c.file));
      continue;
    }
    // These files open without complaint: the damage lies in the list or the data chain, which is
    // met first when a scan or a read follows the links.
    RATSFile file(base, kOpenExisting, 0);
    if (c.read == nullptr) {
      EXPECT_EQ(codeOf([&] { (void)scanNames(file, "*"); }), 1500);
    } else {
      // Looking for MISSING in the circular list must end with 1500 and not 501, since the end of
      // the list is never reached.
      EXPECT_EQ(codeOf([&] { (void)readBack(file, c.read); }), 1500);
    }
  }
}

// The series of the gretl check: what the test writes is the committed
// file, and gretl's listing of that file holds the values and dates.
void writeGretlFile(RATSFile& file) {
  // The file written here is compared byte for byte with the committed one, so a change to a
  // value, a name or the order of the writes calls for a new fixture and a new listing.
  data_record q = series("GDPQ", dbfreq::kQuarterly, db_date_from_year_period(40, 1990, 1, 1),
                         {1.5, 2.25, -3.0, 4.125, 5.0, 6.5, 7.75, 8.0});
  q.description.text = cs("Quarterly product");
  file.write_object(q, 2);
  std::vector<double> monthly = ramp(40, 100);
  // The fourth month, June 2001, has no value, so the missing form takes part in the check. The 40
  // months also run over into a second data block.
  monthly[3] = kDbMissing;
  data_record m = series("PRICES", dbfreq::kMonthly, db_date_from_year_period(50, 2001, 3, 1), monthly);
  file.write_object(m, 2);
  data_record a = series("YEARLY", dbfreq::kAnnual, db_date_from_year_period(20, 1960, 1, 1), ramp(5, 0.5));
  file.write_object(a, 2);
}

TEST_F(RatsFile, WritesTheFileThatGretlReadsBack) {
  {
    // The inner block destroys the driver object, and so closes the file, before its bytes are
    // read.
    auto file = create();
    writeGretlFile(*file);
  }
  EXPECT_EQ(bytes(), testing::readFileBytes(fixture("rats_gretl.rat")));

  // The listing holds "NAME FREQ START value value ...", one series a line.
  std::ifstream listing(fixture("rats_gretl_listing.txt"));
  ASSERT_TRUE(listing.good());
  // Reads the committed file, not the one just written; the comparison above ties the two
  // together.
  RATSFile file(cs(fixture("rats_gretl")), kOpenExisting, 0);
  std::string line;
  int32_t seen = 0;
  while (std::getline(listing, line)) {
    std::istringstream in(line);
    std::string name, start;
    int32_t periods = 0;
    in >> name >> periods >> start;
    SCOPED_TRACE(name);
    const data_record r = readBack(file, name);
    const int32_t year = std::stoi(start.substr(0, 4));
    // The first four characters are the year, the fifth is a separator that is skipped, and the
    // rest is the period. A bare year such as 1960 gives period 1.
    const int32_t period = start.size() > 4 ? std::stoi(start.substr(5)) : 1;
    // The listing gives periods a year: 1 is annual, 4 quarterly, and any other number is taken as
    // monthly.
    const int32_t frequency = periods == 1 ? 20 : periods == 4 ? 40 : 50;
    EXPECT_EQ(r.frequency, frequency);
    EXPECT_EQ(r.start, db_date_from_year_period(frequency, year, period, 1));
    const std::vector<double> values = valuesOf(r);
    std::string token;
    size_t i = 0;
    while (in >> token) {
      // Stops the test before the index can run past the values, should the listing hold more than
      // the file.
      ASSERT_LT(i, values.size());
      if (token == "NA") {
        EXPECT_EQ(values[i], kDbMissing);
      } else {
        EXPECT_DOUBLE_EQ(values[i], std::stod(token));
      }
      ++i;
    }
    // The other direction: a listing line with fewer values than the series fails here.
    EXPECT_EQ(i, values.size());
    ++seen;
  }
  // Without this count an empty or shortened listing would pass, as the loop would check nothing.
  EXPECT_EQ(seen, 3);
}

}  // namespace
}  // namespace tamrix
