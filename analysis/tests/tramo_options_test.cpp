// The TRAMO/SEATS procedure up to the engines: the sample checks, the base
// name, the command options and their conflicts, the regression entries
// and the validation before a run.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "analysis/seasonal/tramo_options.h"
#include "analysis/seasonal/tramo_sheet.h"
#include "analysis/tests/tramo_test_support.h"
#include "platform/testing/test_support.h"
#include "runtime/settings/settings.h"

namespace tamrix {
namespace {

using testing::runTramoLine;

// Command lines run through runTramoLine leave their parsed settings in the one record that
// tramoSeatsOptions() returns, and the fixture's tests compare that record and the error code
// afterwards. A refused line shows its own code, while an accepted one gets as far as the engines,
// so the record can still be inspected after the failure. The plain tests further down go past the
// command layer and call the sample check, the folder handling, the validation and the parameter
// reader directly. Errors are kept per thread, so those tests clear them around their calls.
class TramoOptions : public testing::TramoPageTest {
 protected:
  // The reference is to the shared record itself, so it shows the state left by the latest command
  // line and has to be read before the next one runs.
  txTramoSeatsOptions& record() { return tramoSeatsOptions(); }
  // Turns the output flags into one digit each, in the record's order, so that a whole selection
  // compares as one string. For save="sa foo" the result is 00010000: sa is the fourth flag, and
  // the unknown word foo is passed over without an error.
  std::string outputsText() {
    std::string s;
    for (uint8_t f : record().outputs) s += f != 0 ? '1' : '0';
    return s;
  }
};

// Every line that passes its checks stops at the missing engines.
constexpr int32_t kEnginesMissing = 9;

// Each row runs one full command line. The rows share the record, and defaults expected again
// after a changed row show that nothing carries over from one command to the next.
TEST_F(TramoOptions, CommandOptionsAsTheRecordTakesThem) {
  struct Case {
    const char* line;
    int32_t error;
    // Left empty in rows where the error code is all there is to check.
    std::function<void(txTramoSeatsOptions&)> check;
  };
  // Builds a check for the exact option text. The lambda keeps the bare pointer, so the wanted
  // text must outlive the table; literals do, and so does the string defaults, which is declared
  // before it.
  auto text = [](const char* wanted) {
    return [wanted](txTramoSeatsOptions& r) { EXPECT_EQ(r.optionText, wanted); };
  };
  // The text for a line without options, from which the other rows differ by what they set. With
  // trans=log, fcst=12, arima=fix and ar=2, lam becomes 0, npred 12, inic and idif 0, and all six
  // orders are appended, with p=2 from ar and the rest from the record.
  const std::string defaults = "mq=12 lam=-1 npred=8 inic=3 idif=3 iatip=1 aio=0 seats=2";
  // Several rows sit on either side of a limit: ilong passes at 72 and fails at 71 and 121, and a
  // base name passes with 20 characters and fails with 21. The opt and ar conflict is tested in
  // both orders, since it must not depend on which option comes first.
  const Case cases[] = {
      {"x.tramoseats xb", kEnginesMissing, text(defaults.c_str())},
      {"x.tramoseats(save=*) xb", kEnginesMissing,
       [&](txTramoSeatsOptions&) { EXPECT_EQ(outputsText(), "11111111"); }},
      {"x.tramoseats(save=\"sa foo\") xb", kEnginesMissing,
       [&](txTramoSeatsOptions&) { EXPECT_EQ(outputsText(), "00010000"); }},
      // A TRAMO run clears the SEATS outputs when it is validated.
      {"x.tramo(run=t) xb", kEnginesMissing,
       [&](txTramoSeatsOptions& r) {
         // Of the eight flags the first three survive run=t; the other five are the SEATS outputs.
         EXPECT_EQ(outputsText(), "11100000");
         // With SEATS not running, the seats= term is left out of the text as well.
         EXPECT_EQ(r.optionText, "mq=12 lam=-1 npred=8 inic=3 idif=3 iatip=1 aio=0");
       }},
      // The command layer hands the options over in capitals.
      {"x.tramoseats(opt=\"mq=12 seats=0\", save=sa, run=t) xb", kEnginesMissing, text("MQ=12 SEATS=0")},
      {"x.tramoseats(opt=\"mq=12\", ar=1) xb", 1410, nullptr},
      {"x.tramoseats(ar=1, opt=\"mq=12\") xb", 1410, nullptr},
      {"x.tramoseats(trans=log, fcst=12, arima=fix, ar=2) xb", kEnginesMissing,
       text("mq=12 lam=0 npred=12 inic=0 idif=0 iatip=1 aio=0 seats=2 d=1 bd=1 p=2 q=1 bp=0 bq=1")},
      {"x.tramoseats(arima=fdiff, d=2) xb", kEnginesMissing,
       text("mq=12 lam=-1 npred=8 inic=3 idif=2 iatip=1 aio=0 seats=2 d=2 bd=1")},
      {"x.tramoseats(arima=all2, outlier=none, va=3.3, east=1, trade=7) xb", kEnginesMissing,
       text("mq=12 lam=-1 npred=8 inic=3 idif=4 seats=2 va=3.3 ieast=1 itrad=7")},
      {"x.tramoseats(outlier=aotcls) xb", kEnginesMissing,
       text("mq=12 lam=-1 npred=8 inic=3 idif=3 iatip=1 aio=2 seats=2")},
      // A user outlier replaces the automatic search; a date that reads as
      // a number falls into the numeric rows and is ignored.
      {"x.tramoseats(aotrd=1990m3, ls=1990) xb", kEnginesMissing,
       [](txTramoSeatsOptions& r) {
         // Here ireg is 1, for the aotrd entry alone, as ls=1990 adds nothing. The terms iatip and
         // aio are gone, which is how the automatic search is switched off.
         EXPECT_EQ(r.optionText, "mq=12 lam=-1 npred=8 inic=3 idif=3 seats=2 ireg=1");
         // An outlier takes two list lines, its parameters and then its position and type; 1990m3
         // comes out as 3.
         ASSERT_EQ(r.regList.size(), 2u);
         EXPECT_EQ(r.regList[0], "iuser=2 nser=1 regeff=1");
         EXPECT_EQ(r.regList[1], "3 AO");
       }},
      {"x.tramoseats(rgsa=x2, rgxyz=g) xb", kEnginesMissing,
       [](txTramoSeatsOptions& r) {
         // Two entries of two lines each: a parameter line, then the path of the file with the
         // data.
         ASSERT_EQ(r.regList.size(), 4u);
         // The parameter line ends in a blank of its own and the effect brings another, hence the
         // double blank before regeff.
         EXPECT_EQ(r.regList[0], "iuser=-1 nser=1 ilong=80  regeff=4");
         // The suffix xyz names no known effect, so no regeff is written, and g counts as two
         // series.
         EXPECT_EQ(r.regList[2], "iuser=-1 nser=2 ilong=80 ");
         // Data files are numbered by entry, so the second entry gets txreg2.dat whatever its
         // number of series.
         EXPECT_EQ(r.regList[3], r.workPath("TRAMO/txreg2.dat"));
         // ireg adds up the series, not the entries: one from x2 and two from g make 3.
         EXPECT_NE(r.optionText.find(" ireg=3"), std::string::npos);
       }},
      {"x.tramoseats(rgtrd=nosuch) xb", 1156, nullptr},
      {"x.tramoseats(reg=\"iuser=-1 nser=1 ilong=72\", regname=x2) xb", kEnginesMissing,
       [](txTramoSeatsOptions& r) {
         // A parameter line given through reg also takes two list lines, but it leaves ireg at 0
         // and keeps the iatip and aio terms.
         ASSERT_EQ(r.regList.size(), 2u);
         EXPECT_EQ(r.optionText, "mq=12 lam=-1 npred=8 inic=3 idif=3 iatip=1 aio=0 seats=2 ireg=0");
       }},
      {"x.tramoseats(reg=\"iuser=1 nser=1\", regname=x2) xb", 1161, nullptr},
      {"x.tramoseats(reg=\"iuser=-1 nser=1\", regname=x2) xb", 1162, nullptr},
      {"x.tramoseats(reg=\"iuser=-1 nser=1 ilong=71\", regname=x2) xb", 1157, nullptr},
      {"x.tramoseats(reg=\"iuser=-1 nser=1 ilong=121\", regname=x2) xb", 1157, nullptr},
      {"x.tramoseats(reg=\"iuser=-1 ilong=80\", regname=x2) xb", 1159, nullptr},
      {"x.tramoseats(reg=\"iuser=-1 nser=1 ilong=80\", regname=g) xb", 1160, nullptr},
      {"x.tramoseats(regname=nosuch) xb", 1156, nullptr},
      {"x.tramoseats(reg=\"iuser=-1 nser=1 ilong=80\") xb", 1152, nullptr},
      {"x.tramoseats abcdefghijklmnopqrst", kEnginesMissing, nullptr},
      {"x.tramoseats abcdefghijklmnopqrstu", 998, nullptr},
      {"x.tramoseats first second", kEnginesMissing,
       [](txTramoSeatsOptions& r) { EXPECT_EQ(r.baseName, "FIRST"); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    const testing::CommandOutcome o = runTramoLine(c.line);
    EXPECT_EQ(o.error, c.error) << o.message;
    // A row with nullptr holds an empty std::function, and calling that would throw.
    if (c.check) c.check(record());
  }
}

// The texts are searched for inside the full message, so wording around them may change without
// breaking the test.
TEST_F(TramoOptions, MessagesNameWhatIsWrong) {
  struct Case {
    const char* line;
    const char* message;
  } cases[] = {
      {"x.tramoseats abcdefghijklmnopqrstu",
       "Base name for TRAMO/SEATS output series cannot exceed 20 characters."},
      {"x.tramoseats(opt=\"mq=12\", ar=1) xb",
       "Tramoseats 'OPT', 'Reg' and 'Regname' options cannot be combined with some options."},
      {"x.tramoseats xb", "libtramo.so not found on disk"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    // The second run of the line, after the <<, takes place only when the expectation fails, as
    // gtest evaluates the streamed part just for its report.
    EXPECT_NE(runTramoLine(c.line).message.find(c.message), std::string::npos)
        << runTramoLine(c.line).message;
  }
  // A group now occupies the name that the adjusted series would take. The conflict is reported in
  // place of the missing engine, so names are checked before the engines are looked for.
  ASSERT_EQ(runTramoLine("group xb_sa x").error, 0);
  EXPECT_NE(runTramoLine("x.tramoseats xb").message.find("XB_SA already exists and is a different type"),
            std::string::npos);
}

// The same line with the helper's default second argument reaches the engines in the tests above;
// with false it stops earlier, with error 80.
TEST_F(TramoOptions, WithoutOptionsATypedCommandNeedsTheSheet) {
  // Nobody can answer the sheet here.
  EXPECT_EQ(runTramoLine("x.tramoseats xb", false).error, 80);
}

// Monthly data needs 36 observations: 1990m1 to 1992m11 has 35 and fails, one month more passes. A
// sample with an if condition is refused however long it is.
TEST_F(TramoOptions, SamplesThatCannotBeAdjusted) {
  struct Case {
    const char* smpl;
    int32_t error;
  } cases[] = {
      {"1990m1 1992m11", 29},
      {"1990m1 1992m12", kEnginesMissing},
      {"1990m1 1995m12 if x <> 5", 99},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.smpl);
    book_->smpl(c.smpl);
    EXPECT_EQ(runTramoLine("x.tramoseats xb").error, c.error);
  }
  // The last row left a sample with a condition in force, so the short one is set again to get its
  // message.
  book_->smpl("1990m1 1992m11");
  EXPECT_NE(runTramoLine("x.tramoseats xb").message.find("TRAMO/SEATS requires at least 36 observations."),
            std::string::npos);
}

// The minimum depends on the frequency. Quarterly data passes with 16 observations and fails with
// 15, annual data passes with 12 and fails with 11, and the half-yearly row passes with 12. Daily
// and weekly pages are refused outright with 1151, even with the whole range as sample.
TEST(TramoSampleChecks, FrequenciesAndLengths) {
  struct Case {
    const char* page;
    const char* smpl;
    int32_t error;
  } cases[] = {
      {"q 1990q1 1999q4", "1990q1 1993q4", 0},    {"q 1990q1 1999q4", "1990q1 1993q3", 29},
      {"a 1400 2100", "1400 2000", 1150},         {"a 1900 2100", "1900 1911", 0},
      {"a 1900 2100", "1900 1910", 29},           {"s 1990 2020", "1990s1 1995s2", 0},
      {"d5 2000-01-03 2000-12-29", "@all", 1151}, {"w 2000-01-03 2003-12-29", "@all", 1151},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.page) + " / " + c.smpl);
    // A code left by an earlier row would otherwise be taken for the result of this one, above all
    // in rows that expect 0.
    threadErrorClear();
    testing::CreatedWorkfile book(c.page);
    book.smpl(c.smpl);
    const auto* sample = dynamic_cast<const vsample*>(book->currentSample());
    // Where the current sample is no vsample the cast gives null, and the page's whole range is
    // checked instead.
    const vsample& range = sample != nullptr ? *sample : book->range();
    EXPECT_EQ(checkTramoSeatsSample(range), c.error == 0);
    EXPECT_EQ(currentThreadErrorCode(), c.error);
    threadErrorClear();
  }
}

TEST(TramoFolders, AServerPathIsRefusedAndTheTreeIsMade) {
  threadErrorClear();
  // The settings are global to the process, so both folders are kept here and put back at the end.
  const std::string previous = globalSettings().tempFolder;
  const std::string previousProgram = globalSettings().programFolder;
  globalSettings().programFolder = testing::freshTestPath("program").string();
  globalSettings().tempFolder = "//server/share";
  // A local record is used, so the folder it makes and gives up is not that of the shared one.
  txTramoSeatsOptions options;
  EXPECT_FALSE(options.prepareFolders());
  EXPECT_EQ(currentThreadErrorCode(), 998);
  EXPECT_NE(std::string(formatThreadErrorMessage(false).view()).find("mapped to a drive letter"),
            std::string::npos);
  threadErrorClear();
  // The blank in the name is deliberate test input: the tree must also be made below a path with
  // spaces.
  const std::filesystem::path base = testing::freshTestPath("work folder");
  globalSettings().tempFolder = base.string();
  EXPECT_TRUE(options.prepareFolders());
  // The tree goes into a private folder of the run, which goes with it.
  const std::string made = options.baseFolder;
  // Searching backwards from position 0 can match only at the start, so this is a prefix test.
  EXPECT_EQ(made.rfind(base.string() + "/tamrix-seas-", 0), 0u) << made;
  for (const char* folder : {"TRAMO/GRAPH/REGOUTSE", "SEATS/GRAPH/FILTERS", "SEATS/OUTPUT"}) {
    // The subfolder is appended without a separator, which relies on baseFolder ending in a slash.
    EXPECT_TRUE(std::filesystem::is_directory(made + folder)) << folder;
  }
  EXPECT_TRUE(options.prepareFolders());
  EXPECT_NE(options.baseFolder, made) << "each run has a folder of its own";
  EXPECT_FALSE(std::filesystem::exists(made)) << "the former run's folder is gone";
  // Releasing takes away the run's private folder but leaves the user's temporary folder, now
  // empty, in place.
  options.releaseFolders();
  EXPECT_TRUE(std::filesystem::is_empty(base));
  // The checks above are EXPECTs, which let the test go on after a failure, so this point is still
  // reached and later tests find the old settings.
  globalSettings().tempFolder = previous;
  globalSettings().programFolder = previousProgram;
}

// Upper limits hold when SEATS takes part: an AR order of 4 fails with run type 2 and passes with
// run type 0. A negative order is refused in both of those run types, with 1153 instead of 1155,
// and a negative horizon has the code 1154.
TEST(TramoValidation, OrdersAndHorizonOfTheRecord) {
  struct Case {
    int32_t runType;
    int32_t order;  // index of the order changed
    int32_t value;
    int32_t horizon;
    int32_t error;
  } cases[] = {
      {2, kOrderAr, 3, 8, 0},     {2, kOrderAr, 4, 8, 1155},  {0, kOrderAr, 4, 8, 0},
      {2, kOrderSd, 2, 8, 0},     {2, kOrderSd, 3, 8, 1155},  {2, kOrderSma, 2, 8, 1155},
      {1, kOrderD, 4, 8, 1155},   {2, kOrderMa, -1, 8, 1153}, {0, kOrderSar, -1, 8, 1153},
      {2, kOrderAr, 0, -1, 1154},
  };
  testing::CreatedWorkfile book("m 1990m1 1999m12");
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.order) + "=" + std::to_string(c.value));
    threadErrorClear();
    // A new record for each row keeps the other orders at their defaults, so the row's own value
    // decides the outcome.
    txTramoSeatsOptions options;
    options.baseName = "B";
    // The sequence must match the kOrder constants, which index this array; a swapped pair would
    // change the wrong order without any compile error.
    int32_t* orders[] = {&options.arOrder,         &options.maOrder,         &options.diffOrder,
                         &options.seasonalArOrder, &options.seasonalMaOrder, &options.seasonalDiffOrder};
    *orders[c.order] = c.value;
    options.forecastHorizon = c.horizon;
    options.runType = c.runType;
    EXPECT_EQ(options.validate(), c.error == 0);
    EXPECT_EQ(currentThreadErrorCode(), c.error);
  }
  threadErrorClear();
}

// Names match in any case and as whole words, so NSER skips xnser=3 and finds 4. Blanks and commas
// both separate the parameters, and a name that is absent gives -9999, which leaves -1 free as a
// real value.
TEST(TramoRegParameters, ValuesOfNamedParameters) {
  EXPECT_EQ(regParameterValue("iuser=-1 nser=2 ilong=80 ", "ILONG"), 80);
  EXPECT_EQ(regParameterValue("IUSER=-1, NSER=2", "iuser"), -1);
  EXPECT_EQ(regParameterValue("iuser=-1 nser=2", "ILONG"), -9999);
  EXPECT_EQ(regParameterValue("xnser=3 nser=4", "NSER"), 4);
}

}  // namespace
}  // namespace tamrix
