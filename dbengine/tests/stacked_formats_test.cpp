// The text formats of the stacked-file driver, each against fixtures that
// make_stacked_fixtures.py writes from the layouts and against the bytes
// this library writes: portable object text, TSD, RATS portable, DDS
// dumpbank and TSP portable files.

#include <gtest/gtest.h>

#include <algorithm>
#include <ctime>
#include <functional>

#include "dbengine/drivers/stacked_file.h"
#include "dbengine/tests/stacked_test_support.h"
#include "runtime/common/db_exception.h"

namespace tamrix {
namespace {

namespace fs = stackedtest::fs;
using stackedtest::copyFixture;
using stackedtest::cs;
using stackedtest::fileText;
using stackedtest::freshFolder;
using stackedtest::linesOf;
using stackedtest::listNames;
using stackedtest::openDatabase;
using stackedtest::quarterly;
using stackedtest::readRecord;
using stackedtest::seriesFrom;
using stackedtest::valuesOf;

using testing::codeOf;

// Compared with == inside the value vectors below, which works because the missing value equals
// itself, as a NaN would not.
constexpr double NA = kDbMissing;

// The first day of nothing more than a quarter: 40 is the quarterly frequency, so
// stackedQuarter(1991, 4) is the fourth quarter of 1991 in the form the records store.
db_date stackedQuarter(int32_t year, int32_t q) { return db_date_from_year_period(40, year, q, 0); }

// Writes the records into a new file, closes it and returns its text.
std::string writtenText(int32_t format, const fs::path& file, std::vector<data_record> records) {
  // The records come in by value because write_object takes them as modifiable objects; the
  // caller's own stay as they were.
  auto db = openDatabase(format, file, 3);
  for (data_record& r : records) db->write_object(r, 2);
  // The text is read only after the close, when the driver has finished with the file.
  db->close();
  return fileText(file);
}

// The code a fixture's first look raises.
int32_t openingError(int32_t format, const std::string& leaf) {
  const fs::path file = copyFixture(leaf, freshFolder("opening"));
  // Damage may show at the opening, at the format check or only when a record is read, so all
  // three run under one codeOf. The result is the first error's code, or 0 when every listed
  // record could be read.
  return codeOf([&] {
    auto db = openDatabase(format, file, 0, 0);
    db->check_format();
    for (const std::string& name : listNames(*db)) (void)readRecord(*db, name);
  });
}

// --- portable object text ---------------------------------------------------

TEST(PortableText, FixtureRecordsReadWithTheirFieldsAndValues) {
  const fs::path file = copyFixture("edp_case_twins.edp", freshFolder("edp"));
  auto db = openDatabase(stackedformat::kPortable, file, 0, 0);
  const data_record cons = readRecord(*db, "cons");
  EXPECT_EQ(cons.frequency, 40);
  EXPECT_EQ(cons.start, stackedQuarter(1990, 1));
  // An observation count without an end: seven quarters after the start.
  EXPECT_EQ(cons.end, stackedQuarter(1991, 4));
  // Eight values, one for each quarter from 1990Q1 to 1991Q4, with the two missing ones holding
  // their places.
  EXPECT_EQ(valuesOf(cons), (std::vector<double>{1, 2, NA, NA, 5, 6.5, -7, .5}));
  EXPECT_EQ(std::string(cons.remarks.text.view()), "first part\tsecond part");
  EXPECT_EQ(std::string(cons.description.text.view()), "Consumption");
  // The unknown key stays with the record but is not shown.
  EXPECT_EQ(std::string(cons.attribute_text.text.view()).find("Colour"), std::string::npos);
  // A frequency the field setter refuses is kept as an attribute instead.
  EXPECT_EQ(valuesOf(readRecord(*db, "odd")), (std::vector<double>{1, 2}));
}

// The code tells the kinds of damage apart: a matrix without its shape gives 1513, while the other
// two records give 1500.
TEST(PortableText, MalformedRecordsAreRefused) {
  const struct {
    const char* fixture;
    int32_t code;
  } cases[] = {
      {"edp_bad_token.edp", 1500},
      {"edp_matrix_without_shape.edp", 1513},
      {"edp_start_before_freq.edp", 1500},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.fixture);
    EXPECT_EQ(openingError(stackedformat::kPortable, c.fixture), c.code);
  }
}

// The deletion leaves a dead record, which makes the close rewrite the file. What the driver does
// not understand has to pass through that rewrite, for the copied record as well as for the
// original.
TEST(PortableText, ExtraAttributesAndRemarksSurviveARewrite) {
  const fs::path file = copyFixture("edp_case_twins.edp", freshFolder("edp_rewrite"));
  {
    auto db = openDatabase(stackedformat::kPortable, file, 0, 1);
    db->copy_object(cs("cons"), cs("cons2"), 0);
    db->delete_object(cs("odd"));
    db->close();
  }
  const std::string text = fileText(file);
  size_t colours = 0;
  // Counts the occurrences by resuming one character after each hit. Two are expected, one from
  // cons and one from its copy; odd is deleted.
  for (size_t at = text.find("[Colour] blue\r\n"); at != std::string::npos;
       at = text.find("[Colour] blue", at + 1))
    ++colours;
  EXPECT_EQ(colours, 2u);
  // A tab between remarks pieces in memory becomes a new line in the file, and the leading blank
  // marks that line as a continuation.
  EXPECT_NE(text.find("[Remarks] first part\r\n second part\r\n"), std::string::npos);
  auto db = openDatabase(stackedformat::kPortable, file, 0, 0);
  EXPECT_EQ(std::string(readRecord(*db, "cons2").remarks.text.view()), "first part\tsecond part");
}

// Writes a series, a long series, a matrix and a scalar into one file, checks the text line by
// line where the layout matters, then reads the records back.
TEST(PortableText, WrittenRecordsFollowTheLayout) {
  data_record q = quarterly("Gdp", {1.5, NA});
  // -1 stands for no update time, so the header expected below has no line for one.
  q.last_update = -1;
  // Two tabs in a row make three pieces, the middle one empty.
  q.remarks.text = cs("one\t\ttwo");
  std::vector<double> many(100);
  // Thirds have no finite decimal form, so each value uses all the digits the writer allows and
  // the lines become as full as they can.
  for (size_t i = 0; i < many.size(); ++i) many[i] = 1.0 / 3.0 + static_cast<double>(i);
  data_record wide = seriesFrom("wide", db_date_from_year_period(20, 1900, 1, 0), many);
  data_record m = quarterly("m", {1, 2, 3, 4, 5, 6});
  // Turns the six quarterly values into a matrix; rows times columns, 3 * 2, has to match their
  // number.
  m.type = 41;
  m.rows = 3;
  m.columns = 2;
  data_record scalar = quarterly("s", {2.5});
  scalar.type = 35;
  const fs::path file = freshFolder("edp_layout") / "out.edp";
  const std::vector<std::string> lines =
      linesOf(writtenText(stackedformat::kPortable, file, {q, wide, m, scalar}));
  // No record is replaced or deleted here, so the name keeps the case it was written with; a
  // rewrite would put it in lower case.
  const std::vector<std::string> head(lines.begin(), lines.begin() + 11);
  // An empty remarks piece cannot be written: its line would end the header.
  EXPECT_EQ(head, (std::vector<std::string>{"", "[Page] ", "[Name] Gdp", "[Freq] Q", "[Start] 1990Q1",
                                            "[End] 1990Q2", "[Obs] 2", "[Remarks] one", " two", "[Data] ",
                                            " 1.5 NA"}));
  for (const std::string& line : lines) EXPECT_LE(line.size(), 80u) << line;
  // 100 values of 15 digits: four of them to a line of 80 columns.
  size_t at = std::find(lines.begin(), lines.end(), "[Name] wide") - lines.begin();
  while (at < lines.size() && lines[at] != "[Data] ") ++at;
  // Counts from the line after the data heading to the blank line that ends the record: 100 values
  // at four a line make 25.
  size_t dataLines = 0;
  for (++at; at < lines.size() && !lines[at].empty(); ++at) ++dataLines;
  EXPECT_EQ(dataLines, 25u);
  auto db = openDatabase(stackedformat::kPortable, file, 0, 0);
  const data_record back = readRecord(*db, "wide");
  // Stops the test on a wrong count, since the loop that follows indexes the values that were
  // read.
  ASSERT_EQ(back.values.count(), 100);
  // Fifteen digits leave 13 decimals for a value such as 99.3333333333333, so the loss stays well
  // below the tolerance, but equality could not be asked for.
  for (size_t i = 0; i < many.size(); ++i) EXPECT_NEAR(valuesOf(back)[i], many[i], 1e-12);
  const data_record matrix = readRecord(*db, "m");
  EXPECT_EQ(matrix.type, 41);
  EXPECT_EQ(matrix.rows, 3);
  EXPECT_EQ(matrix.columns, 2);
  // A scalar carries its shape too, so it reads back.
  EXPECT_EQ(valuesOf(readRecord(*db, "s")), (std::vector<double>{2.5}));
}

// --- Tolven TSD -------------------------------------------------------------

TEST(TolvenTsd, FixtureSeriesReadWithTheirMasksAndMissingValues) {
  const fs::path file = copyFixture("tsd_daily_mask.tsd", freshFolder("tsd"));
  auto db = openDatabase(stackedformat::kTsd, file, 0, 0);
  // A blank line ends the first series' values; the scan finds both.
  EXPECT_EQ(listNames(*db), (std::vector<std::string>{"gdp", "sales"}));
  const data_record gdp = readRecord(*db, "gdp");
  EXPECT_EQ(gdp.frequency, 40);
  EXPECT_EQ(gdp.start, stackedQuarter(1990, 1));
  EXPECT_EQ(gdp.end, stackedQuarter(1991, 3));
  EXPECT_EQ(gdp.value_kind, 1);
  // Seven values fill 1990Q1 to 1991Q3, and the missing third one still takes up its quarter.
  EXPECT_EQ(valuesOf(gdp), (std::vector<double>{1.5, 2.5, NA, -4.25, 5, 6, 7}));
  EXPECT_EQ(std::string(gdp.source.text.view()), "Office");
  // Two-digit years: 50 is 1950, 49 is 2049, which a stamp of 32 bits
  // cannot hold: the series has no update time rather than one in 1949.
  EXPECT_EQ(gdp.last_update, -1);
  // Turns a stamp into its calendar year in local time; tm_year counts from 1900.
  const auto yearOf = [](int32_t stamp) {
    const std::time_t t = stamp;
    std::tm local{};
    localtime_r(&t, &local);
    return local.tm_year + 1900;
  };
  const data_record sales = readRecord(*db, "sales");
  EXPECT_EQ(yearOf(sales.last_update), 1950);
  // Monday to Thursday in the mask: a five-day series whose Fridays are
  // missing and take no value from the file.
  EXPECT_EQ(sales.frequency, 70);
  // Ten weekdays but eight values in the file: the fifth and tenth places are the Fridays, so the
  // file's fifth value lands on the second Monday.
  EXPECT_EQ(valuesOf(sales), (std::vector<double>{1, 2, 3, 4, NA, 5, 6, 7, 8, NA}));
}

// Checks the fixed columns of a written series. Fields have no separators, so a shift by one
// column would change what is read back.
TEST(TolvenTsd, WrittenSeriesFollowTheColumns) {
  data_record gdp = quarterly("gdp", {1, -2.5, NA, 4, 5, 6, 7});
  gdp.source.text = cs("Office");
  const fs::path file = freshFolder("tsd_layout") / "out.tsd";
  const std::vector<std::string> lines = linesOf(writtenText(stackedformat::kTsd, file, {gdp}));
  // Two header lines and two value lines: seven values at five a line.
  ASSERT_EQ(lines.size(), 4u);
  for (const std::string& line : lines) EXPECT_EQ(line.size(), 80u);
  // The name goes out in upper case, padded to its 16 columns.
  EXPECT_EQ(lines[0].substr(0, 16), "GDP             ");
  EXPECT_EQ(lines[1].substr(16, 16), "Office          ");
  // Dates are the year followed by a two-digit period, so the third quarter of 1991 is 199103 and
  // not a month.
  EXPECT_EQ(lines[1].substr(44, 17), "199001  199103  Q");
  EXPECT_EQ(lines[1].substr(61, 4), "0 0 ");
  // Five fields of 15 columns make the 75 compared here. A minus sign takes the column of the
  // leading blank, so the second value touches the first. The missing third value is written as
  // 1E+15.
  EXPECT_EQ(lines[2].substr(0, 75),
            " 1.00000000E+00-2.50000000E+00 1.00000000E+15 4.00000000E+00 5.00000000E+00");
  // Two fields take 30 columns, and 50 blanks fill the line up to 80.
  EXPECT_EQ(lines[3], " 6.00000000E+00 7.00000000E+00" + std::string(50, ' '));
  auto db = openDatabase(stackedformat::kTsd, file, 0, 0);
  // The name is found whatever its case, and the 1E+15 in the file comes back as the missing
  // value.
  EXPECT_EQ(valuesOf(readRecord(*db, "GDP")), (std::vector<double>{1, -2.5, NA, 4, 5, 6, 7}));
}

TEST(TolvenTsd, DailyAndWeeklySeriesKeepTheirWeek) {
  // Monday 1 January 1990.
  const db_date monday = db_date_period_start(80, 1990, 1, 1);
  const fs::path file = freshFolder("tsd_days") / "days.tsd";
  const std::vector<std::string> lines =
      linesOf(writtenText(stackedformat::kTsd, file,
                          {seriesFrom("seven", monday, {1, 2, 3, 4, 5, 6, 7, 8}),
                           seriesFrom("five", db_date_period_start(70, 1990, 1, 1), {1, 2, 3, 4, 5, 6}),
                           seriesFrom("weeks", db_date_period_start(60, 1990, 1, 3), {1, 2})}));
  // The seven mask columns run from Sunday to Saturday: all set for a seven-day series, the middle
  // five for Monday to Friday.
  EXPECT_EQ(lines[1].substr(73, 7), "1111111");
  EXPECT_EQ(lines[5].substr(73, 7), "0111110");
  // The weekly mask marks the start's weekday, a Wednesday.
  EXPECT_EQ(lines[9].substr(73, 7), "0001000");
  auto db = openDatabase(stackedformat::kTsd, file, 0, 0);
  EXPECT_EQ(readRecord(*db, "five").frequency, 70);
  EXPECT_EQ(valuesOf(readRecord(*db, "five")), (std::vector<double>{1, 2, 3, 4, 5, 6}));
  // Eight daily values from 1 January end on 8 January.
  EXPECT_EQ(readRecord(*db, "seven").end, db_date_period_start(80, 1990, 1, 8));
  // The weekly start keeps its weekday through the file; with the mask ignored it could come back
  // as another day of that week.
  EXPECT_EQ(readRecord(*db, "weeks").start, db_date_period_start(60, 1990, 1, 3));
}

TEST(TolvenTsd, ValuesOutsideSinglePrecisionAndOtherObjectsAreRefused) {
  const fs::path file = freshFolder("tsd_refused") / "r.tsd";
  auto db = openDatabase(stackedformat::kTsd, file, 3);
  // Values have to fit single precision, whose range runs from about 1.2e-38 to 3.4e38, so 1e39
  // and 1e-39 are refused. Zero is accepted although it is smaller than either bound. The long
  // name has 17 characters, one more than its field.
  const struct {
    const char* what;
    data_record record;
    int32_t code;
  } cases[] = {
      {"too large", quarterly("big", {1e39}), 1514},
      {"too small", quarterly("tiny", {1e-39}), 1514},
      {"zero", quarterly("zero", {0}), 0},
      {"a name too long", quarterly("abcdefghijklmnopq", {1}), 500},
      {"monthly is fine", seriesFrom("m", db_date_from_year_period(50, 1990, 1, 0), {1}), 0},
      {"undated", seriesFrom("u", db_date{1, 10}, {1}), 1510},
  };
  // Copied on purpose: the table is const, while write_object needs a record it may modify.
  for (auto c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(codeOf([&] { db->write_object(c.record, 2); }), c.code);
  }
  // The name and the value are acceptable, so the refusal comes from the object type alone.
  data_record matrix = quarterly("mat", {1});
  matrix.type = 41;
  EXPECT_EQ(codeOf([&] { db->write_object(matrix, 2); }), 1508);
  EXPECT_EQ(openingError(stackedformat::kTsd, "tsd_value_after_short_line.tsd"), 1500);
}

// --- RATS portable ----------------------------------------------------------

TEST(RatsPortable, FixtureSeriesReadFromLabelledLinesInAnyOrder) {
  // Reads a dated series and a panel from one file. The values have to come out in the order of
  // their labels, not in that of the lines.
  const fs::path file = copyFixture("rats_reverse_order.trl", freshFolder("trl"));
  auto db = openDatabase(stackedformat::kRatsPortable, file, 0, 0);
  // An upper-case range with two-digit years: 90:1 to 91:4.
  const data_record gdp = readRecord(*db, "gdp");
  EXPECT_EQ(gdp.frequency, 40);
  EXPECT_EQ(gdp.start, stackedQuarter(1990, 1));
  EXPECT_EQ(gdp.end, stackedQuarter(1991, 4));
  EXPECT_EQ(valuesOf(gdp), (std::vector<double>{1, 2, 3, 4, 5, 6, NA, 8}));
  EXPECT_EQ(std::string(gdp.description.text.view()), "Gross product");
  // The comment lines together become the remarks, and the first of them is the description as
  // well.
  EXPECT_EQ(std::string(gdp.remarks.text.view()), "Gross product\tSecond line of the comment");
  // Three individuals of annual data: undated, individual after individual.
  const data_record panel = readRecord(*db, "panel");
  EXPECT_EQ(panel.frequency, 10);
  // Six values of three individuals are two years each; they are numbered straight through from 1
  // to 6 under the undated frequency, 10.
  EXPECT_EQ(panel.end, (db_date{6, 10}));
  EXPECT_EQ(valuesOf(panel), (std::vector<double>{1, 2, 3, 4, 5, 6}));
  EXPECT_EQ(openingError(stackedformat::kRatsPortable, "rats_label_after_end.trl"), 1512);
}

// Writes a quarterly and a five-day series to one file; together they show the comment lines, the
// labels and the different number formats.
TEST(RatsPortable, WrittenSeriesFollowTheLayout) {
  data_record q = quarterly("gdp", {0, 12.5, NA, 1e9, 5, 6, 7, 8});
  q.description.text = cs("Gross product");
  q.remarks.text = cs("Gross product\tSecond line");
  // The start is Monday 1 January 1990. Five values fill that week, and the sixth falls on Monday
  // 8 January because the weekend is not counted.
  data_record days = seriesFrom("d5", db_date_period_start(70, 1990, 1, 1), {1, 2, 3, 4, 5, 6});
  const fs::path file = freshFolder("trl_layout") / "out.trl";
  const std::vector<std::string> lines = linesOf(writtenText(stackedformat::kRatsPortable, file, {q, days}));
  // The first series takes 11 lines: three blank, name, range, two comments, blank, rule and two
  // of values. The second has no comments and takes nine.
  ASSERT_EQ(lines.size(), 20u);
  // The description is also the first remarks piece, and it is written once, not twice.
  EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + 8),
            (std::vector<std::string>{"", "", "", "     GDP", "   Quarterly data from 1990:01 to 1991:04",
                                      "Gross product", "Second line", ""}));
  EXPECT_EQ(lines[8], std::string(80, '='));
  // Zero in the exponent form with three exponent digits, 12.5 fixed,
  // NA right-aligned in 16 columns, four values a line.
  EXPECT_EQ(lines[9], "1990:01   0.000000000e+000     12.50000000              NA 1.000000000e+009");
  // Four quarters stand on the line before, so the second one is labelled with the first quarter
  // of 1991.
  EXPECT_EQ(lines[10].substr(0, 9), "1991:01  ");
  EXPECT_EQ(lines[15], "   Daily(5) data from 1990:01:01 to 1990:01:08");
  // Five values to a line here, so a line holds one working week and its label is that week's
  // Monday.
  EXPECT_EQ(lines[18], "1990:01:01      1.00000      2.00000      3.00000      4.00000      5.00000");
  EXPECT_EQ(lines[19], "1990:01:08      6.00000");
  auto db = openDatabase(stackedformat::kRatsPortable, file, 0, 0);
  const data_record back = readRecord(*db, "gdp");
  EXPECT_EQ(valuesOf(back), (std::vector<double>{0, 12.5, NA, 1e9, 5, 6, 7, 8}));
  EXPECT_EQ(std::string(back.remarks.text.view()), "Gross product\tSecond line");
  EXPECT_EQ(valuesOf(readRecord(*db, "d5")), (std::vector<double>{1, 2, 3, 4, 5, 6}));
}

// Reserved words are refused in either case. A digit may end a name but not begin it; $, % and _
// are allowed while a dot is not; and 17 characters are too many.
TEST(RatsPortable, TheNameRuleRefusesReservedWordsAndLeadingDigits) {
  const fs::path file = freshFolder("trl_names") / "n.trl";
  auto db = openDatabase(stackedformat::kRatsPortable, file, 3);
  const struct {
    const char* name;
    int32_t code;
  } cases[] = {{"log", 500},  {"LOG", 500},   {"constant", 500},
               {"1abc", 500}, {"abc$%_9", 0}, {"abcdefghijklmnopq", 500},
               {"x.y", 500}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    data_record r = quarterly(c.name, {1});
    EXPECT_EQ(codeOf([&] { db->write_object(r, 2); }), c.code);
  }
}

// --- KVB DDS dumpbank ---------------------------------------------------------

TEST(DdsDumpbank, FixtureSeriesReadWithTheirCards) {
  const fs::path file = copyFixture("dds_quarterly.dds", freshFolder("dds"));
  auto db = openDatabase(stackedformat::kDds, file, 0, 0);
  // Listed with an underscore and in lower case; the file format itself writes the underscore as
  // @, as the layout test shows.
  EXPECT_EQ(listNames(*db), (std::vector<std::string>{"gdp_real"}));
  const data_record gdp = readRecord(*db, "GDP_REAL");
  EXPECT_EQ(gdp.start, stackedQuarter(1990, 1));
  EXPECT_EQ(gdp.end, stackedQuarter(1991, 2));
  EXPECT_EQ(valuesOf(gdp), (std::vector<double>{1.5, 2.5, NA, 4, 5, 6}));
  EXPECT_EQ(gdp.description.text.length(), 100);
  EXPECT_EQ(std::string(gdp.source.text.view()), "Agency:: Table 5");
  EXPECT_EQ(std::string(gdp.units.text.view()), "bn");
  EXPECT_EQ(gdp.last_update, -1);
  EXPECT_EQ(gdp.high_to_low, 1);
  // This fixture gets its own code, 1511, not the 1500 that other malformed files give.
  EXPECT_EQ(openingError(stackedformat::kDds, "dds_weekday_7.dds"), 1511);
}

// Checks the cards against exact text, blanks included, since the format goes by column.
TEST(DdsDumpbank, WrittenSeriesFollowTheCards) {
  data_record gdp = quarterly("GDP_REAL", {1.5, 2.5, NA, 4, 5, 6});
  gdp.last_update = -1;
  // The double colon separates two source cards: the pieces are written on lines of their own,
  // each behind a colon, and are joined again when read.
  gdp.source.text = cs("Agency:: Table 5");
  // A card holds 72 characters of text, so 100 of them need one full card and a second with 28.
  gdp.description.text = cs(std::string(100, 'd'));
  const fs::path file = freshFolder("dds_layout") / "bank.dds";
  const std::vector<std::string> lines = linesOf(writtenText(stackedformat::kDds, file, {gdp}));
  ASSERT_EQ(lines.size(), 11u);
  // Only the beginning is compared, because the rest of the line changes with the time of the run.
  EXPECT_EQ(lines[0].rfind("...File Created:   ", 0), 0u);
  EXPECT_EQ(lines[1], "///EPS//////////// ");
  EXPECT_EQ(lines[2], "GDP@REAL                   4  4 1990:001 1991:002 4   22 5  0  0  0             ");
  EXPECT_EQ(lines[5], ":Agency" + std::string(73, ' '));
  EXPECT_EQ(lines[6], ":Table 5" + std::string(72, ' '));
  EXPECT_EQ(lines[7], ">" + std::string(72, 'd') + std::string(7, ' '));
  EXPECT_EQ(lines[8], ">" + std::string(28, 'd') + std::string(51, ' '));
  // Five values to a line: they cover 1990:1 to 1991:1, so the sixth starts a line labelled
  // 1991:002.
  EXPECT_EQ(lines[9], "1990:001           1.5           2.5            NA             4             5  ");
  EXPECT_EQ(lines[10], "1991:002             6" + std::string(58, ' '));
  auto db = openDatabase(stackedformat::kDds, file, 0, 0);
  const data_record back = readRecord(*db, "gdp_real");
  EXPECT_EQ(valuesOf(back), (std::vector<double>{1.5, 2.5, NA, 4, 5, 6}));
  EXPECT_EQ(std::string(back.source.text.view()), "Agency:: Table 5");
}

TEST(DdsDumpbank, CountsThatWouldNotFitTheirColumnsAreNeverWritten) {
  const fs::path file = freshFolder("dds_counts") / "c.dds";
  auto db = openDatabase(stackedformat::kDds, file, 3);
  // Taken after the opening, so it already contains the prologue of the new file.
  const std::string before = fileText(file);
  // At five values a line, 9999 lines hold 49995 values; one value more would need a line count of
  // five digits.
  data_record tooMany =
      seriesFrom("many", db_date_period_start(80, 1900, 1, 1), std::vector<double>(49996, 1.0));
  EXPECT_EQ(codeOf([&] { db->write_object(tooMany, 2); }), 1513);
  // The refusal has to come before anything is written, or half a series would be left in the
  // file.
  EXPECT_EQ(fileText(file), before);
  data_record wordy = quarterly("wordy", {1, 2});
  wordy.description.text = cs(std::string(700, 'w'));
  // Makes 120 pieces, r0 to r119, more than the header has cards for. The first 95 are kept, so
  // the remarks read back have to end with r94.
  std::string remarks = "r0";
  for (int i = 1; i < 120; ++i) remarks += "\tr" + std::to_string(i);
  wordy.remarks.text = cs(remarks);
  db->write_object(wordy, 2);
  db->close();
  // None of the texts written here contains this character, so one in the file could only come
  // from the writer itself.
  for (const std::string& line : linesOf(fileText(file))) EXPECT_EQ(line.find('#'), std::string::npos);
  auto again = openDatabase(stackedformat::kDds, file, 0, 0);
  const data_record back = readRecord(*again, "wordy");
  // Nine cards of 72 characters make 648; the remaining 52 of the 700 are dropped without an
  // error.
  EXPECT_EQ(back.description.text.length(), 648);
  // 99 cards: description, units, two source cards and 95 remarks pieces.
  EXPECT_EQ(std::string(back.remarks.text.view()).rfind("\tr94"),
            std::string(back.remarks.text.view()).size() - 4);
  // The shortened header still announces the right number of cards, or the values behind it would
  // not be found.
  EXPECT_EQ(valuesOf(back), (std::vector<double>{1, 2}));
}

// --- TSP portable -----------------------------------------------------------

TEST(TspPortable, RecordsTakeTheFrequencyAndSampleInForce) {
  // In this format FREQ and SMPL statements stay in force for the series after them, so a series
  // may depend on statements far above its own.
  const fs::path file = copyFixture("tsp_state.tsp", freshFolder("tsp"));
  auto db = openDatabase(stackedformat::kTsp, file, 0, 0);
  // Names as the file writes them; .DELETED is not listed.
  EXPECT_EQ(listNames(*db), (std::vector<std::string>{"cons", "GDP", "INV", "RATE", "S", "WEEKS"}));
  for (const char* name : {"gdp", "cons", "inv"}) {
    SCOPED_TRACE(name);
    const data_record r = readRecord(*db, name);
    // The record carries the name as the caller spelled it, although the file has GDP and INV in
    // capitals.
    EXPECT_EQ(std::string(r.name.view()), name);
    EXPECT_EQ(r.frequency, 40);
    EXPECT_EQ(r.start, stackedQuarter(1990, 1));
    EXPECT_EQ(r.end, stackedQuarter(1991, 4));
    EXPECT_EQ(r.observations, 8);
  }
  EXPECT_EQ(valuesOf(readRecord(*db, "cons")), (std::vector<double>{0, 0, 0, NA, 2, 1, 1, 1}));
  const data_record cons = readRecord(*db, "cons");
  EXPECT_EQ(std::string(cons.description.text.view()), "Consumption");
  EXPECT_EQ(std::string(cons.remarks.text.view()), "Consumption\tof households");
  // A weekly series has no calendar of its own: numbered over its values.
  const data_record weeks = readRecord(*db, "weeks");
  EXPECT_EQ(weeks.frequency, 10);
  EXPECT_EQ(weeks.start, (db_date{1, 10}));
  EXPECT_EQ(weeks.end, (db_date{5, 10}));
  EXPECT_EQ(valuesOf(weeks), (std::vector<double>{1, 2, 3, 4, 5}));
  record_header s;
  // The header of an object that is no series can be read; asking for its data is what fails.
  db->read_header(cs("s"), s, nullptr);
  EXPECT_EQ(s.type, 199);
  EXPECT_EQ(codeOf([&] { readRecord(*db, "s"); }), 1507);
  // Refused as a name that is not allowed, 500, and not reported as missing, which would be 501.
  EXPECT_EQ(codeOf([&] { readRecord(*db, ".DELETED"); }), 500);
}

TEST(TspPortable, ValueStatementsRepeatAndMissValues) {
  // A count before the asterisk repeats the value and a dot is a missing one: "2 4*1" gives 2, 1,
  // 1, 1, 1. A count of 0 still gives one value, so "0*7 1*8" is 7, 8. More values than the sample
  // has places are refused, however large the count.
  const struct {
    const char* values;
    const char* sample;
    std::vector<double> expected;
    int32_t code;
  } cases[] = {
      {"3*0 .", "1, 4", {0, 0, 0, NA}, 0}, {"2 4*1", "1, 5", {2, 1, 1, 1, 1}, 0},
      {"0*7 1*8", "1, 2", {7, 8}, 0},      {"1 2 3", "1, 2", {}, 1513},
      {"2000000000*1", "1, 2", {}, 1513},
  };
  const fs::path folder = freshFolder("tsp_values");
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.values);
    const fs::path file = folder / ("v" + std::to_string(n++) + ".tsp");
    // The prologue comes first because the driver checks it at the opening; without it every case
    // would fail for the same unrelated reason.
    testing::writeFileBytes(file,
                            std::string("? Re-create TSP databank\r\n? V.TLB\r\nEND; NOPRINT; OUT V;\r\n") +
                                "FREQ NONE; SMPL " + c.sample + "; READ X; " + c.values + ";\r\n");
    std::vector<double> values;
    // Opening and reading share one codeOf, so the case does not depend on which of them finds the
    // error.
    const int32_t code = codeOf([&] {
      auto db = openDatabase(stackedformat::kTsp, file, 0, 0);
      values = valuesOf(readRecord(*db, "x"));
    });
    EXPECT_EQ(code, c.code);
    if (code == 0) {
      EXPECT_EQ(values, c.expected);
    }
  }
  EXPECT_EQ(openingError(stackedformat::kTsp, "tsp_sample_without_comma.tsp"), 1500);
  EXPECT_EQ(openingError(stackedformat::kTsp, "tsp_repeat_past_range.tsp"), 1513);
}

// Deleting one series forces a rewrite. The others must not lose the frequency and sample they
// shared, so each gets these statements in front of its own.
TEST(TspPortable, ARewriteGivesEverySeriesItsOwnStatements) {
  const fs::path file = copyFixture("tsp_state.tsp", freshFolder("tsp_rewrite"));
  {
    auto db = openDatabase(stackedformat::kTsp, file, 0, 1);
    db->delete_object(cs("gdp"));
    // A name that differs only in case is the same object, so neither a rename nor a copy may use
    // it.
    EXPECT_EQ(codeOf([&] { db->rename_object(cs("inv"), cs("INV")); }), 502);
    EXPECT_EQ(codeOf([&] { db->copy_object(cs("inv"), cs("INV"), 1); }), 503);
    db->close();
  }
  const std::string text = fileText(file);
  // The databank is still called MACRO although the file is tsp_state.tsp: a rewrite does not take
  // the name from the file.
  EXPECT_EQ(text.rfind("? Re-create TSP databank\r\n? MACRO.TLB\r\nEND; NOPRINT; OUT MACRO;\r\n", 0), 0u);
  // The values are written out one by one, without repeat counts, and the missing one is a dot.
  EXPECT_NE(text.find("FREQ Q;\r\nSMPL 1990:1, 1991:4;\r\nREAD cons;\r\n0 0 0 . 2 1 1 1;\r\n"),
            std::string::npos);
  EXPECT_NE(text.find("FREQ Q;\r\nSMPL 1990:1, 1991:4;\r\nREAD inv;\r\n"), std::string::npos);
  // A backslash stands in the file where the remarks have a tab in memory.
  EXPECT_NE(text.find("DOC cons \"Consumption\\of households\";"), std::string::npos);
  EXPECT_EQ(text.find("GDP"), std::string::npos);
  auto db = openDatabase(stackedformat::kTsp, file, 0, 0);
  // The rewrite has put the names that were in capitals into lower case; s is still listed
  // although its data cannot be read as a series.
  EXPECT_EQ(listNames(*db), (std::vector<std::string>{"cons", "inv", "rate", "s", "weeks"}));
  // The matrix went through the rewrite with its values.
  EXPECT_EQ(codeOf([&] { readRecord(*db, "s"); }), 1507);
  // A symmetric matrix of order 3 is stored as one triangle, 3 * 4 / 2 = 6 values, which is why
  // the statement has six and not nine.
  EXPECT_NE(fileText(file).find("READ(TYPE=SYM, NROW=3, NCOL=3) s;\r\n1 2 3 4 5 6;"), std::string::npos);
}

// Here the block's end destroys the driver with a deletion pending, so the destructor has to do
// the rewrite, and needs the frequency and sample of each series for it.
TEST(TspPortable, ADriverDeletedWithoutACloseStillRewritesWithTheStateInForce) {
  const fs::path file = copyFixture("tsp_state.tsp", freshFolder("tsp_dropped"));
  {
    auto db = openDatabase(stackedformat::kTsp, file, 0, 1);
    db->delete_object(cs("gdp"));
  }
  EXPECT_NE(fileText(file).find("FREQ Q;\r\nSMPL 1990:1, 1991:4;\r\nREAD cons;\r\n"), std::string::npos);
}

TEST(TspPortable, WrittenSeriesAreStatementsOfAtMostEightyColumns) {
  std::vector<double> values(12);
  // An eighth is exact in binary and short in decimal, so the values can be compared for equality
  // after the round trip and their width on the line is known.
  for (size_t i = 0; i < values.size(); ++i) values[i] = 1000.125 + static_cast<double>(i);
  data_record m = seriesFrom("x", db_date_from_year_period(50, 1995, 1, 0), values);
  m.description.text = cs("Output");
  m.remarks.text = cs("Output\tsaid \"twice\"");
  const fs::path file = freshFolder("tsp_layout") / "bank.tsp";
  const std::vector<std::string> lines = linesOf(writtenText(stackedformat::kTsp, file, {m}));
  ASSERT_GE(lines.size(), 8u);
  // For a new file the databank's name does come from the file name, bank.tsp, in capitals.
  EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + 6),
            (std::vector<std::string>{"? Re-create TSP databank", "? BANK.TLB", "END; NOPRINT; OUT BANK;",
                                      "FREQ M;", "SMPL 1995:1, 1995:12;", "READ x;"}));
  for (const std::string& line : lines) EXPECT_LE(line.size(), 81u) << line;
  // Nine values of eight characters with eight blanks between them fill 80 columns exactly, so the
  // tenth starts the next line.
  EXPECT_EQ(lines[6], "1000.125 1001.125 1002.125 1003.125 1004.125 1005.125 1006.125 1007.125 1008.125");
  EXPECT_EQ(lines[7], "1009.125 1010.125 1011.125;");
  // Double quotes delimit the text of a DOC statement, so those inside the remarks are left out;
  // they are missing after reading back too.
  EXPECT_EQ(lines[8], "DOC x \"Output\\said twice\";");
  auto db = openDatabase(stackedformat::kTsp, file, 0, 0);
  const data_record back = readRecord(*db, "x");
  EXPECT_EQ(valuesOf(back), values);
  EXPECT_EQ(std::string(back.remarks.text.view()), "Output\tsaid twice");
}

// A line is broken only at a blank, even when that makes it longer than 80 columns: a break inside
// the formula would change the statement.
TEST(TspPortable, ALongFormulaWithoutBlanksStaysOnOneLine) {
  const fs::path file = freshFolder("tsp_formula") / "f.tsp";
  const std::string formula(120, 'y');
  testing::writeFileBytes(file, "? Re-create TSP databank\r\n? F.TLB\r\nEND; NOPRINT; OUT F;\r\nFRML EQ " +
                                    formula + ";\r\nKEEP EQ;\r\nCONST C 1;\r\n");
  const int32_t code = codeOf([&] {
    // The deletion of the constant is there to force the rewrite that lays out the formula anew.
    auto db = openDatabase(stackedformat::kTsp, file, 0, 1);
    db->delete_object(cs("c"));
    db->close();
  });
  ASSERT_EQ(code, 0);
  // The statement breaks at its last blank before column 80; the formula
  // has none and runs on.
  EXPECT_NE(fileText(file).find("FRML eq\r\n" + formula + ";\r\nKEEP eq;\r\n"), std::string::npos);
}

// Mode 2 creates a file that is not there and accepts one that is, provided its prologue is right.
TEST(StackedPrologues, ANewFileGetsItsPrologueAndAnOldOneIsChecked) {
  const fs::path folder = freshFolder("prologues");
  {
    // Nothing is written to either database, so the text found afterwards comes from the opening
    // and the closing alone.
    auto dds = openDatabase(stackedformat::kDds, folder / "new.dds", 2);
    auto tsp = openDatabase(stackedformat::kTsp, folder / "new.tsp", 2);
  }
  EXPECT_EQ(linesOf(fileText(folder / "new.dds"))[1], "///EPS//////////// ");
  EXPECT_EQ(linesOf(fileText(folder / "new.tsp"))[2], "END; NOPRINT; OUT NEW;");
  // Opened again in the same mode: checked, not written over.
  EXPECT_EQ(codeOf([&] { openDatabase(stackedformat::kTsp, folder / "new.tsp", 2); }), 0);
  // A plain statement without the prologue is enough to be refused, and the file must come out of
  // the failed opening byte for byte as it was.
  testing::writeFileBytes(folder / "other.tsp", "READ X; 1;\r\n");
  EXPECT_EQ(codeOf([&] { openDatabase(stackedformat::kTsp, folder / "other.tsp", 2); }), 1500);
  EXPECT_EQ(fileText(folder / "other.tsp"), "READ X; 1;\r\n");
}

}  // namespace
}  // namespace tamrix
