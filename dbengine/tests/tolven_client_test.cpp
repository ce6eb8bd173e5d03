// Tolven databanks through the bank library: names and frequency parts,
// every bank frequency against the library's own period dates, missing
// values, matrices in both orders, lists both ways, selections and the
// rewritten name condition, the refusals, and the library context shared by
// the open banks. Objects are put into the banks through the library's
// exports, as other programs would.

#include <gtest/gtest.h>

#include <cstring>

#include "dbengine/drivers/tolven_client.h"
#include "dbengine/drivers/tolven_frequency.h"
#include "dbengine/drivers/tolven_library.h"
#include "dbengine/tests/driver_test_support.h"
#include "readers/dbvault32/dbvault32.h"
#include "runtime/common/file_handle.h"
#include "runtime/dates/civil_calendar.h"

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

// Pads with blanks to the sixteen characters in which the library calls here pass names and
// frequencies: "GDP" gains thirteen. Longer text would be cut to sixteen.
std::string field(std::string_view text) {
  std::string f(text);
  f.resize(16, ' ');
  return f;
}

// Keeps one writable bank open per test. Objects are seeded through the library's own calls with
// the driver's context and bank id, so the driver's reading is checked against data it did not
// write itself.
class TolvenBank : public DriverFolderTest {
 protected:
  void SetUp() override {
    DriverFolderTest::SetUp();
    bank = std::make_unique<tolven_client>(cs(path("bank")), kOpenOrCreate, 1);
  }
  // The bank closes before the base class cleans up. A test may have closed it already; resetting
  // an empty pointer does nothing.
  void TearDown() override {
    bank.reset();
    DriverFolderTest::TearDown();
  }
  // The library calls take the address of the context pointer, so this hands out the driver's
  // process-wide one, the context in which the bank's id was opened.
  BankContext** context() { return &tolven_process_state().context; }
  const char* id() const { return bank->bank_id().c_str(); }

  // A series put in by the library itself.
  void putSeries(const std::string& name, const std::string& frequency, int code, int first,
                 const std::vector<double>& values) {
    // Both ends of the range are inclusive: three values from period 1086 give a last period of
    // 1088.
    const int lookup = 0, flags = 0x52, last = first + static_cast<int>(values.size()) - 1;
    // Starts nonzero, so the check below passes only if the call itself reports success.
    int status = -1;
    writeSeries(context(), &lookup, id(), field(name).c_str(), field(frequency).c_str(), &flags, "a\\b", "",
                &code, &first, &last, values.data(), &status);
    ASSERT_EQ(status, 0) << name;
  }
  // The library's own reading of a stored series: frequency code and periods.
  void storedSeries(const std::string& name, const std::string& frequency, int& code, int& first, int& last) {
    // Passes null for the values, as only the code and the range are wanted. A failed assertion
    // leaves just this helper; the calling test runs on with whatever its variables hold.
    const int lookup = 0, flags = 0x20;
    int capacity = 0, stamp = 0, remark = 0, status = -1;
    readSeries(context(), &lookup, id(), field(name).c_str(), field(frequency).c_str(), &flags, &capacity,
               nullptr, &stamp, &remark, nullptr, &code, &first, &last, nullptr, &status);
    ASSERT_EQ(status, 0) << name;
  }

  std::unique_ptr<tolven_client> bank;
};

// The library's date of a period: (year, period) for periods of the year,
// the first day for weeks and days.
void libraryDate(int code, int period, int& year, int& part, int& day) {
  // The calls build on each other: the handle is acquired, a frequency is selected into it by
  // code, and only then can a period be described.
  FrequencyHandle handle = nullptr;
  int status = -1;
  acquireFreqHandle(&handle, &status);
  const int byCode = 0, zero = 0;
  selectFrequency(&handle, &byCode, &code, &zero, &zero, &status);
  int kind = 0, number = 0, p1 = 0, p2 = 0, c = 0;
  describeFrequency(&handle, &kind, &number, &p1, &p2, &c, &status);
  const int mode = kind == 1 ? 1 : 2;
  const int direction = -1;
  describePeriod(&handle, &mode, &period, &direction, &year, &part, &day, &status);
  // Checked before the handle is discarded, because that call writes to the same status. A failed
  // expectation does not return, so the handle is still given back.
  EXPECT_EQ(status, 0) << code;
  discardFreqHandle(&handle, &status);
}

// Pairs a bank code with the engine frequency and weekday run it must read as. Weekdays count from
// Monday as 1 to Sunday as 7, and a run may wrap past Sunday, as 6 to 1 does.
struct BankFrequencyCase {
  int code;
  int32_t frequency;
  int first_weekday, last_weekday;
};

TEST_F(TolvenBank, EveryBankFrequencyReadsWithTheLibrarysDatesAndWritesBackTheSameCode) {
  // Codes above 400 add up their days: 32 Monday, 16 Tuesday, 8 Wednesday, 4 Thursday, 2 Friday, 1
  // Saturday, 64 Sunday. So 462 is 400 + 32 + 16 + 8 + 4 + 2, Monday to Friday, while 440 is 400 +
  // 32 + 8, which leaves a gap on Tuesday. A single day reads as weekly, frequency 60.
  const BankFrequencyCase cases[] = {
      {100, 20, 1, 7}, {600, 30, 1, 7},
      {200, 40, 1, 7}, {300, 50, 1, 7},
      {800, 57, 1, 7}, {700, 10, 1, 7},  // six a year: no engine frequency
      {401, 60, 1, 7}, {402, 60, 1, 7},
      {404, 60, 1, 7}, {408, 60, 1, 7},
      {416, 60, 1, 7}, {432, 60, 1, 7},
      {464, 60, 1, 7}, {462, 70, 1, 7},  // Monday to Friday
      {527, 80, 1, 7},                   // all seven days
      {479, 80, 3, 7},                   // Wednesday to Sunday
      {497, 80, 6, 1},                   // Saturday, Sunday, Monday
      {448, 80, 1, 2}, {400 + 4 + 2 + 1, 80, 4, 6},
      {440, 10, 1, 7},  // Monday and Wednesday: no run
  };
  int n = 0;
  for (const BankFrequencyCase& c : cases) {
    SCOPED_TRACE(c.code);
    const std::string name = "S" + std::to_string(n++);
    // Whole hundreds divide the year into periods; the other codes are sets of weekdays. The two
    // kinds count periods differently, hence the separate starting numbers.
    const bool periodic = c.code % 100 == 0;
    const int first = periodic ? 1086 : 33000;
    putSeries(name, "F", c.code, first, {1, 2, 3});
    const record_header h = headerOf(*bank, name + ".F");
    EXPECT_EQ(h.frequency, c.frequency);
    EXPECT_EQ(h.observations, 3);
    // Without an engine frequency the values are merely numbered, 1 to 3. The write-back is
    // skipped, since the driver refuses undated series with 1510.
    if (c.frequency == 10) {
      EXPECT_EQ(h.start, (db_date{1, 10}));
      EXPECT_EQ(h.end, (db_date{3, 10}));
      continue;
    }
    EXPECT_EQ(h.intraday.first_weekday, c.first_weekday);
    EXPECT_EQ(h.intraday.last_weekday, c.last_weekday);
    int y = 0, part = 0, d = 0;
    libraryDate(c.code, first, y, part, d);
    int32_t year = 0, period = 0, sub = 0;
    if (periodic) {
      db_date_year_period(h.start, year, period, sub);
      EXPECT_EQ(year, y);
      EXPECT_EQ(period, part);
    } else {
      // A weekly or daily date code is the year times 1000 plus the day of the year: 1990032 would
      // be day 32 of 1990, 1 February. The library answers with month and day, so the day number
      // is converted before comparing.
      int32_t month = 0, dayOfMonth = 0;
      monthAndDayFromDayOfYear(h.start.code / 1000, h.start.code % 1000, month, dayOfMonth);
      EXPECT_EQ(h.start.code / 1000, y);
      EXPECT_EQ(month, part);
      EXPECT_EQ(dayOfMonth, d);
    }
    // Written back under another name, the library stores the same code and
    // periods, but the seven-day week: all seven days read as daily.
    data_record back = readBack(*bank, name + ".F");
    // A new name keeps the seeded series out of the check: what is read back below can only come
    // from the driver's own write.
    back.name = cs("W" + name + ".F");
    bank->write_object(back, 2);
    int code = 0, storedFirst = 0, storedLast = 0;
    storedSeries("W" + name, "F", code, storedFirst, storedLast);
    EXPECT_EQ(code, c.code);
    EXPECT_EQ(storedFirst, first);
    EXPECT_EQ(storedLast, first + 2);
  }
}

TEST_F(TolvenBank, NamesSplitIntoANamePartAndAFrequencyPart) {
  putSeries("GDP", "A", 100, 90, {1});
  putSeries("GDP", "Q", 200, 360, {1, 2});
  putSeries("GDPX", "M", 300, 1080, {1});
  // A matrix has no frequency, which the library spells NULL. The driver shows the missing part as
  // an empty one, so the scan below lists "M1." with its dot.
  const int lookup = 0, flags = 18, rows = 1, columns = 2, zero = 0;
  const double cells[] = {1, 2};
  int status = -1;
  writeMatrix(context(), &lookup, id(), field("M1").c_str(), field("NULL").c_str(), &flags, "", &zero, &zero,
              &rows, &columns, cells, &status);
  ASSERT_EQ(status, 0);

  // The dot ends the name part, so GDPX stays out here, while "gdp*" below takes it in and also
  // shows that case is ignored.
  EXPECT_EQ(scanNames(*bank, "GDP.*"), (std::vector<std::string>{"GDP.A", "GDP.Q"}));
  std::vector<std::string> all = scanNames(*bank, "gdp*");
  std::sort(all.begin(), all.end());
  EXPECT_EQ(all, (std::vector<std::string>{"GDP.A", "GDP.Q", "GDPX.M"}));
  EXPECT_EQ(scanNames(*bank, "M*"), (std::vector<std::string>{"M1."}));
  EXPECT_EQ(headerOf(*bank, "M1.").type, 41) << "m1";
  // The frequency can also be passed apart from the name. NULL finds the object without one, and
  // "Q(uarterly)" must pick GDP.Q: two observations tell it from GDP.A, which has one.
  const counted_string nullText = cs("NULL");
  EXPECT_EQ(headerOf(*bank, "M1", &nullText).observations, 2);
  const counted_string quarterly = cs("Q(uarterly)");
  EXPECT_EQ(headerOf(*bank, "gdp", &quarterly).observations, 2);
  // The header carries the name as it was asked for, not in the bank's upper case.
  EXPECT_EQ(headerOf(*bank, "gdp.q").name.view(), "gdp.q");

  // A bare name would miss its frequency part, so the hook widens it to "GDP.*" and returns 1.
  // Text that already has a dot, a wildcard or a blank is left alone with 0, as is any name under
  // condition 4.
  counted_string value = cs("GDP");
  EXPECT_EQ(bank->query_term_hook(cs("NAME"), 6, value), 1);
  EXPECT_EQ(value.view(), "GDP.*");
  EXPECT_EQ(scanNames(*bank, std::string(value.view())).size(), 2u);
  for (const char* kept : {"GDP.Q", "GD*", "two words"}) {
    counted_string v = cs(kept);
    EXPECT_EQ(bank->query_term_hook(cs("name"), 6, v), 0) << kept;
  }
  counted_string equal = cs("GDP");
  EXPECT_EQ(bank->query_term_hook(cs("name"), 4, equal), 0);

  // Refused as malformed with 500: a name part of sixteen letters, a leading @ in either part, a
  // hyphen, and an empty name part. A well-formed name that is absent gives 501 instead.
  for (const char* bad : {"ABCDEFGHIJKLMNOP.A", "@GDP.A", "GDP.@A", "G-P.A", ".A"}) {
    SCOPED_TRACE(bad);
    EXPECT_EQ(codeOf([&] { (void)headerOf(*bank, bad); }), 500);
  }
  EXPECT_EQ(codeOf([&] { (void)headerOf(*bank, "NONE.A"); }), 501);
}

TEST_F(TolvenBank, WritingAddsTheFrequencyLetterAndRefusesWhatHasNoBankForm) {
  data_record monthly = series("x", 50, db_date_from_year_period(50, 1999, 11, 1), {1, kDbMissing, 3});
  monthly.remarks.text = cs("first\tsecond");
  bank->write_object(monthly, 2);
  EXPECT_EQ(bank->last_written_name().view(), "X.M");
  int code = 0, first = 0, last = 0;
  storedSeries("X", "M", code, first, last);
  EXPECT_EQ(code, 300);
  // Months count from January 1900 as 0, so November 1999 is 12 * 99 + 10 = 1198.
  EXPECT_EQ(first, 12 * 99 + 10);

  // The missing value crosses in both directions.
  const int lookup = 0, flags = 0x40;
  int capacity = 0, stamp = 0, remark = 0, status = -1;
  std::vector<double> stored(3);
  readSeries(context(), &lookup, id(), field("X").c_str(), field("M").c_str(), &flags, &capacity, nullptr,
             &stamp, &remark, nullptr, &code, &first, &last, stored.data(), &status);
  // The bank marks a missing value with 1e15; the driver must translate it from kDbMissing when
  // writing and back again when reading.
  EXPECT_EQ(stored[1], 1e15);
  const data_record back = readBack(*bank, "X.M");
  EXPECT_EQ(valuesOf(back), (std::vector<double>{1, kDbMissing, 3}));
  EXPECT_EQ(back.remarks.text.view(), "first\tsecond");

  // The second argument of write_object sets the rule for existing names: 1 refuses one that
  // exists with 502, 0 refuses one that does not with 501, and 2 accepts both.
  monthly.name = cs("X.M");
  EXPECT_EQ(codeOf([&] { bank->write_object(monthly, 1); }), 502);
  monthly.name = cs("NEW.M");
  EXPECT_EQ(codeOf([&] { bank->write_object(monthly, 0); }), 501);
  // Frequency 10 has no dates to store, so the write fails and names the object; below, type 15 is
  // refused with a code of its own, 1508.
  data_record undated = series("U", 10, db_date{1, 10}, {1, 2});
  EXPECT_EQ(codeOf([&] { bank->write_object(undated, 2); }), 1510);
  EXPECT_EQ(argumentOf([&] { bank->write_object(undated, 2); }), "U");
  data_record alpha = series("T", 20, db_date_from_year_period(20, 2000, 1, 1), {1});
  alpha.type = 15;
  EXPECT_EQ(codeOf([&] { bank->write_object(alpha, 2); }), 1508);

  // Replacing keeps one object of the name.
  monthly.name = cs("X.M");
  bank->write_object(monthly, 2);
  EXPECT_EQ(scanNames(*bank, "X.*"), std::vector<std::string>{"X.M"});
}

TEST_F(TolvenBank, MatricesAreReorderedBothWays) {
  // Two rows, three columns; the engine holds them column by column.
  for (const auto& [rows, columns] : {std::pair{2, 3}, std::pair{2, 2}}) {
    SCOPED_TRACE(columns);
    data_record m;
    m.name = cs("M" + std::to_string(columns) + ".");
    m.type = 41;
    // Each cell spells its place, row then column, so 2 by 3 is held as 11, 21, 12, 22, 13, 23.
    // The square case matters because a wrong order there would not show in the dimensions.
    std::vector<double> byColumn;
    for (int c = 0; c < columns; ++c)
      for (int r = 0; r < rows; ++r) byColumn.push_back(10 * (r + 1) + c + 1);
    m.values = shared_buffer_create_from(8, static_cast<int32_t>(byColumn.size()), byColumn.data());
    m.rows = rows;
    m.columns = columns;
    m.observations = rows * columns;
    bank->write_object(m, 2);
    const int lookup = 0, flags = 24;
    int capacity = 0, stamp = 0, startRow = 0, startColumn = 0, r = 0, c = 0, status = -1;
    std::vector<double> stored(byColumn.size());
    readMatrix(context(), &lookup, id(), field("M" + std::to_string(columns)).c_str(), field("NULL").c_str(),
               &flags, &capacity, nullptr, &stamp, &startRow, &startColumn, &r, &c, stored.data(), &status);
    ASSERT_EQ(status, 0);
    // The bank stores row by row: its second cell is 12, where the engine's order has 21.
    EXPECT_EQ(stored[1], 12.0);  // row 1, column 2
    const data_record back = readBack(*bank, "M" + std::to_string(columns) + ".");
    EXPECT_EQ(back.rows, rows);
    EXPECT_EQ(back.columns, columns);
    EXPECT_EQ(valuesOf(back), byColumn);
  }
}

TEST_F(TolvenBank, ListsAreConvertedBothWays) {
  const int lookup = 0, flags = 18;
  int status = -1;
  writeList(context(), &lookup, id(), field("L").c_str(), field("NULL").c_str(), &flags, "",
            " GDP , 'two words' , \"quoted\" , , say\"x , a b", &status);
  ASSERT_EQ(status, 0);
  const data_record list = readBack(*bank, "L.");
  EXPECT_EQ(list.type, 11);
  // Built from a bare pointer, so the text ends at the first zero byte and the list's bytes must
  // contain one.
  const std::string text(static_cast<const char*>(shared_buffer_element(list.bytes, 0)));
  // Blanks replace commas as separators, so items holding blanks are quoted, the empty item
  // becomes a pair of quotes, and a quote inside an item is doubled.
  EXPECT_EQ(text, "GDP \"two words\" \"quoted\" \"\" say\"\"x \"a b\"");
  // Going back, quotes inside an item turn into apostrophes. In the unquoted say""x both are
  // converted, whereas within a quoted item a doubled quote counts as one, giving it's.
  // Parentheses force quoting too.
  EXPECT_EQ(tolven_list_to_bank(text), "GDP,\"two words\",\"quoted\",\"\",\"say''x\",\"a b\"");
  EXPECT_EQ(tolven_list_to_bank("x(1) plain \"it\"\"s\""), "\"x(1)\",plain,\"it's\"");
}

TEST_F(TolvenBank, CopyRenameAndDelete) {
  putSeries("A", "Q", 200, 360, {1, 2});
  putSeries("B", "Q", 200, 360, {3});
  // With 0 an existing target is refused with 502; with 1 it is replaced whole, so B's single 3
  // gives way to both of A's values.
  EXPECT_EQ(codeOf([&] { bank->copy_object(cs("A.Q"), cs("B.Q"), 0); }), 502);
  bank->copy_object(cs("A.Q"), cs("B.Q"), 1);
  EXPECT_EQ(valuesOf(readBack(*bank, "B.Q")), (std::vector<double>{1, 2}));
  bank->copy_object(cs("A.Q"), cs("C.Q"), 0);
  bank->rename_object(cs("C.Q"), cs("D.Q"));
  EXPECT_EQ(scanNames(*bank, "*"), (std::vector<std::string>{"A.Q", "B.Q", "D.Q"}));
  // Deleting ignores case. Afterwards the name is gone for a second delete and as the source of a
  // copy, both 501.
  bank->delete_object(cs("a.q"));
  EXPECT_EQ(codeOf([&] { bank->delete_object(cs("A.Q")); }), 501);
  EXPECT_EQ(codeOf([&] { bank->copy_object(cs("A.Q"), cs("E.Q"), 0); }), 501);
  EXPECT_EQ(bank->summary_text().length(), 0);
}

TEST_F(TolvenBank, AReadOnlyBankRefusesWrites) {
  putSeries("A", "Q", 200, 360, {1});
  // The writer is closed first, so that the reader opens the finished file by itself.
  bank.reset();
  tolven_client reader(cs(path("bank")), kOpenExisting, 0);
  data_record r = series("B", 40, db_date_from_year_period(40, 1990, 1, 1), {1});
  EXPECT_EQ(codeOf([&] { reader.write_object(r, 2); }), 107);
  EXPECT_EQ(codeOf([&] { reader.delete_object(cs("A.Q")); }), 107);
  // The refusal names the bank's file, extension included, rather than the object.
  EXPECT_EQ(argumentOf([&] { reader.delete_object(cs("A.Q")); }), path("bank") + ".bnk");
}

// Opens no bank of its own, so the tests can watch the shared context appear and vanish.
class TolvenContext : public DriverFolderTest {};

TEST_F(TolvenContext, OneContextServesTheOpenBanksAndEndsWithTheLast) {
  auto first = std::make_unique<tolven_client>(cs(path("one")), kCreateNew, 1);
  auto second = std::make_unique<tolven_client>(cs(path("two")), kCreateNew, 1);
  // The number is read rather than assumed, since earlier tests in the process may have used some
  // up. The ids run on by one, blank-padded to eight characters: after "BANK6" comes "BANK7" and
  // three blanks.
  const int32_t n = std::stoi(first->bank_id().substr(4));
  EXPECT_EQ(first->bank_id().substr(0, 4), "BANK");
  EXPECT_EQ(second->bank_id(), field("BANK" + std::to_string(n + 1)).substr(0, 8));
  BankContext* shared = tolven_process_state().context;
  EXPECT_NE(shared, nullptr);
  // Closing one bank must leave the very same context to the other; only the last close clears the
  // pointer, and a later open sets it again.
  first.reset();
  EXPECT_EQ(tolven_process_state().context, shared);
  second.reset();
  EXPECT_EQ(tolven_process_state().context, nullptr);
  tolven_client again(cs(path("one")), kOpenExisting, 0);
  EXPECT_NE(tolven_process_state().context, nullptr);
}

TEST_F(TolvenContext, OpeningTellsWhatIsWrongWithTheFile) {
  // A file that exists but is no bank serves two cases: creating over it fails with 106 because it
  // is there, opening it with 1500 because of its content.
  testing::writeFileBytes(folder / "junk.bnk", std::string(4096, 'x'));
  struct Case {
    const char* name;
    int32_t mode;
    int32_t write;
    int32_t code;
  } cases[] = {
      {"missing", kOpenExisting, 1, 104},
      {"missing", kOpenExisting, 0, 104},
      {"junk", kCreateNew, 1, 106},
      {"junk", kOpenExisting, 0, 1500},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(codeOf([&] { tolven_client b(cs(path(c.name)), c.mode, c.write); }), c.code);
  }
  EXPECT_EQ(codeOf([&] { tolven_client b(cs(path("no/such/folder/bank")), kOpenOrCreate, 1); }), 105);
  // A constructor that throws runs no destructor, so each failed open must itself give up the
  // context it took.
  EXPECT_EQ(tolven_process_state().context, nullptr);
}

TEST_F(TolvenContext, ASecondWriterOfAnOpenBankIsASharingViolation) {
  tolven_client writer(cs(path("held")), kCreateNew, 1);
  EXPECT_EQ(codeOf([&] { tolven_client b(cs(path("held")), kOpenExisting, 1); }), 102);
  EXPECT_EQ(argumentOf([&] { tolven_client b(cs(path("held")), kOpenExisting, 1); }), path("held") + ".bnk");
  // Readers may share it, and the refused opener left the context to the writer.
  tolven_client reader(cs(path("held")), kOpenExisting, 0);
  EXPECT_NE(tolven_process_state().context, nullptr);
}

// The bank library writes no descriptions, so the databank of another
// program is taken from the library's own committed seed files.
TEST_F(TolvenContext, TheDatabanksDescriptionIsItsDocumentation) {
  std::filesystem::copy_file(
      std::string(tamrixTestSourceRoot()) + "/readers/dbvault32/fuzz/corpus/seed-sound-bank",
      folder / "documented.bnk");
  tolven_client documented(cs(path("documented")), kOpenExisting, 0);
  // The description is framed by a heading and a blank line; a bank without one yields an empty
  // text, not a bare heading.
  EXPECT_EQ(documented.summary_text().view(), "Documentation:\nA bank of every kind of object.\n\n");
  tolven_client fresh(cs(path("fresh")), kCreateNew, 1);
  EXPECT_EQ(fresh.summary_text().view(), "");
}

}  // namespace
}  // namespace tamrix
