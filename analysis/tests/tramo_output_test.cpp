// The readers of the engines' output files on files written from their
// layouts (data/make_tramo_inputs.py): names, folders, refusals, old files
// removed, listings, and result files read into series.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "analysis/seasonal/tramo_output.h"
#include "data/series/series.h"
#include "output/text/text_object.h"
#include "platform/testing/test_support.h"
#include "runtime/missing_value.h"
#include "runtime/thread_error.h"
#include "workfile/active_page.h"

namespace tamrix {
namespace {

namespace fs = std::filesystem;
using testing::readFileBytes;
using testing::writeFileBytes;

// Result files are laid out in a folder tree as the engines would leave them, then read by kind
// number into the series y of a small page. The fixture fills y with -1 over the whole page first
// and narrows the sample afterwards, so a cell that still holds -1 was not written by a reader.
// TramoOutput and SeatsOutput keep no open files between calls in these tests: each call finds its
// file below the base folder, which is why tests can add and replace files between reads. Failures
// come back as a return value together with the thread's error record.
class TramoReaders : public testing::ThreadErrorFixture {
 protected:
  void SetUp() override {
    testing::ThreadErrorFixture::SetUp();
    // The page ends five months after the sample.
    book_ = std::make_unique<testing::CreatedWorkfile>("m 1990m1 1993m5");
    // This has to run before the sample is narrowed, or the months after it would not get the -1
    // that marks them as untouched.
    ASSERT_EQ(testing::runCommandLine("series y = -1"), 0);
    // The sample covers cells 0 to 35 and leaves 36 to 40, that is 1993m1 to 1993m5, for
    // forecasts.
    book_->smpl("1990m1 1992m12");
    // Each test gets a folder named after itself, so leftovers of one cannot be read by another.
    // The closing slash is needed because the readers' paths are appended directly.
    base_ = testing::freshTestPath(::testing::UnitTest::GetInstance()->current_test_info()->name()).string() +
            "/";
    for (const char* f : {"TRAMO/GRAPH/SERIES", "TRAMO/GRAPH/FORECAST", "TRAMO/GRAPH/REGOUTSE",
                          "TRAMO/OUTPUT", "SEATS/GRAPH/FORECAST", "SEATS/OUTPUT"}) {
      fs::create_directories(base_ + f);
    }
  }
  // Copies a fixture to the name and folder where the reader looks for it. Overwriting is allowed,
  // so a test may place a second file over the first.
  void place(const char* fixture, const std::string& to) {
    fs::copy_file(std::string(TAMRIX_TEST_DATA_DIR) + "/" + fixture, base_ + to,
                  fs::copy_options::overwrite_existing);
  }
  // The series is looked up anew at every call, so no pointer into the page is kept.
  series& y() { return *dynamic_cast<series*>(activePage()->findObject(vstring("Y"), 0, false)); }

  std::unique_ptr<testing::CreatedWorkfile> book_;
  std::string base_;
};

// Kinds are plain numbers, and each reader knows its own set: kind 1 is a forecast file for TRAMO
// but is refused by SEATS.
TEST_F(TramoReaders, NamesFoldersAndRefusals) {
  const TramoOutput tramo(base_);
  const SeatsOutput seats(base_);
  bool multiple = false;
  // The folder comes back with its closing slash, so adding the file name gives the full path.
  EXPECT_EQ(tramo.folder(14, multiple) + tramo.fileName(14), base_ + "TRAMO/GRAPH/SERIES/XLIN.T");
  EXPECT_FALSE(multiple);
  // Kind 20 stands for a whole group of files, which the flag reports; readData refuses it below
  // for that reason.
  EXPECT_EQ(tramo.folder(20, multiple), base_ + "TRAMO/GRAPH/REGOUTSE/");
  EXPECT_TRUE(multiple);
  EXPECT_EQ(seats.folder(110, multiple) + seats.fileName(110), base_ + "SEATS/GRAPH/FORECAST/FSFIN.T5");
  EXPECT_EQ(seats.description(47), "Final trend-cycle");
  // Kinds without a descriptive text answer with their file name instead.
  EXPECT_EQ(seats.description(60), "ACFRSEAS.T2");
  EXPECT_EQ(tramo.description(27), "TOTROSE.T");

  struct Refusal {
    const SeasonalOutputFiles* reader;
    int32_t kind;
    const char* text;
  } refusals[] = {
      {&tramo, 20, "cannot read multiple files!"},    {&tramo, 3, "unknown output data file!"},
      {&seats, 51, "unknown output data file!"},      {&tramo, 28, "unknown output data file!"},
      {&seats, 1, "unknown data file extension in "},
  };
  for (const Refusal& r : refusals) {
    SCOPED_TRACE(r.kind);
    std::vector<std::string> header;
    // All these refusals share the return value -1 and the code 500, so the detail text is what
    // tells them apart.
    EXPECT_EQ(r.reader->readData(r.kind, header, &y(), true), -1);
    EXPECT_EQ(currentThreadErrorCode(), 500);
    EXPECT_NE(std::string(threadErrorRecord().detail.view()).find(r.text), std::string::npos);
    threadErrorClear();
  }
  EXPECT_EQ(tramo.fileName(28), "");
  EXPECT_EQ(currentThreadErrorCode(), 500);
  threadErrorClear();
  // The folder lookup words its refusal differently from readData, hence the comparison with the
  // whole text.
  EXPECT_EQ(seats.folder(80, multiple), "");
  EXPECT_EQ(std::string(threadErrorRecord().detail.view()), "unknown output file!");
  threadErrorClear();
}

// The reads build on each other: values left in y by one file are used to show that the next file
// did not touch them.
TEST_F(TramoReaders, ResultFilesIntoTheSeries) {
  const TramoOutput tramo(base_);
  const SeatsOutput seats(base_);
  std::vector<std::string> header;
  place("xlin_36.T", "TRAMO/GRAPH/SERIES/XLIN.T");
  EXPECT_EQ(tramo.readData(14, header, &y(), true), 0);
  ASSERT_EQ(header.size(), 6u);
  EXPECT_EQ(header[0], "XLIN.T");
  EXPECT_DOUBLE_EQ(y().valueAt(0), 0.5);
  EXPECT_DOUBLE_EQ(y().valueAt(35), 18);
  // Cell 36 lies after the sample and keeps its -1, so a result file fills the sample and no more.
  EXPECT_DOUBLE_EQ(y().valueAt(36), -1);
  EXPECT_EQ(std::string(y().displayNameOrName().view()), "Linearized series");

  // Twelve forecast steps on a page with room for five.
  place("pred_12.T6", "TRAMO/GRAPH/FORECAST/PRED.T6");
  EXPECT_EQ(tramo.readData(1, header, &y(), false), 0);
  // Forecasts start at the first cell after the sample. Steps 1 to 5 land in cells 36 to 40 as 101
  // to 105, and the other seven are dropped without an error.
  for (int32_t i = 0; i < 5; ++i) EXPECT_DOUBLE_EQ(y().valueAt(36 + i), 101 + i) << i;
  // Still the last value from XLIN.T, so reading forecasts leaves the sample alone.
  EXPECT_DOUBLE_EQ(y().valueAt(35), 18);

  // m = 25, s = 1: 39 numbers passed over, then the third of each triple.
  book_->smpl("1990m1 1991m12");
  place("fsafin_m25_s1.T5", "SEATS/GRAPH/FORECAST/FSAFIN.T5");
  EXPECT_EQ(seats.readData(107, header, &y(), false), 0);
  for (int32_t i = 0; i < 12; ++i) EXPECT_DOUBLE_EQ(y().valueAt(24 + i), 201 + i) << i;
  // Twelve steps end at cell 35, so the 101 from the earlier forecast file survives here.
  EXPECT_DOUBLE_EQ(y().valueAt(36), 101);

  // A missing file reads nothing and is no error.
  EXPECT_EQ(seats.readData(46, header, &y(), true), 0);
  EXPECT_FALSE(seats.resultFileExists(46));
}

// Each damaged file ends with error 49, wherever the reading breaks off: among the values, in the
// header, or at something that is not a number.
TEST_F(TramoReaders, ShortFilesAndUnreadLayouts) {
  const TramoOutput tramo(base_);
  std::vector<std::string> header;
  place("short_10.T", "TRAMO/GRAPH/SERIES/XINT.T");
  EXPECT_EQ(tramo.readData(13, header, &y(), true), 49);
  EXPECT_NE(std::string(formatThreadErrorMessage(false).view()).find("XINT.T Unexpected end of file"),
            std::string::npos);
  threadErrorClear();
  // What was read before the end stays.
  EXPECT_DOUBLE_EQ(y().valueAt(9), 10);
  EXPECT_DOUBLE_EQ(y().valueAt(10), -1);

  // Two lines are fewer than the header needs, so the end comes before any value is read.
  writeFileBytes(base_ + "TRAMO/GRAPH/SERIES/XCOUT.T", "only\ntwo header lines\n");
  EXPECT_EQ(tramo.readData(15, header, &y(), true), 49);
  threadErrorClear();
  // The header is complete here, but x cannot be read as a number and stops the values after the
  // second.
  writeFileBytes(base_ + "TRAMO/GRAPH/SERIES/XCREG.T", "h\nh\nh\nh\nh\nh\n1 2 x 4\n");
  EXPECT_EQ(tramo.readData(16, header, &y(), true), 49);
  threadErrorClear();
  // The first line holds a number far beyond the three values that follow; the read must end with
  // an error and not act on that size.
  writeFileBytes(base_ + "TRAMO/GRAPH/FORECAST/PREDL.T6", "2000000000\nh\nh\nh\nh\nh\n1 2 3\n");
  EXPECT_EQ(tramo.readData(2, header, &y(), true), 49);
  threadErrorClear();
}

TEST_F(TramoReaders, OldFilesGoAndListingsLoad) {
  const TramoOutput tramo(base_);
  const SeatsOutput seats(base_);
  // The second name is in lower case on purpose, since old files must be found whatever their
  // case.
  for (const char* f : {"TRAMO/GRAPH/REGOUTSE/TRAD1.T", "TRAMO/GRAPH/REGOUTSE/trad22.t",
                        "TRAMO/GRAPH/SERIES/XLIN.T", "SEATS/OUTPUT/NOSERIE.OUT"}) {
    writeFileBytes(base_ + f, "old");
  }
  // This file shares the folder with the others but matches none of the readers' names, so
  // clearing must leave it.
  writeFileBytes(base_ + "TRAMO/GRAPH/REGOUTSE/KEEP.T", "not one of theirs");
  EXPECT_EQ(tramo.clearOldFiles(), 0);
  EXPECT_EQ(seats.clearOldFiles(), 0);
  EXPECT_FALSE(fs::exists(base_ + "TRAMO/GRAPH/REGOUTSE/TRAD1.T"));
  EXPECT_FALSE(fs::exists(base_ + "TRAMO/GRAPH/REGOUTSE/trad22.t"));
  EXPECT_FALSE(fs::exists(base_ + "TRAMO/GRAPH/SERIES/XLIN.T"));
  EXPECT_FALSE(fs::exists(base_ + "SEATS/OUTPUT/NOSERIE.OUT"));
  EXPECT_TRUE(fs::exists(base_ + "TRAMO/GRAPH/REGOUTSE/KEEP.T"));
  EXPECT_EQ(SeatsOutput("").clearOldFiles(), -1);

  std::unique_ptr<TextObject> text(TextObject::constructWithCapacity(0));
  // Both candidates are absent at this point, and the message names them in the order in which
  // they are tried.
  EXPECT_EQ(seats.loadListing(*text), -1);
  const std::string message(formatThreadErrorMessage(false).view());
  EXPECT_NE(message.find(base_ + "SEATS/OUTPUT/TXTRAMO.OUT nor " + base_ + "SEATS/OUTPUT/NOSERIE.OUT"),
            std::string::npos)
      << message;
  threadErrorClear();
  // With no TXTRAMO.OUT present, the second candidate is loaded instead.
  writeFileBytes(base_ + "SEATS/OUTPUT/NOSERIE.OUT", "no series\r\n");
  EXPECT_EQ(seats.loadListing(*text), 0);
  EXPECT_EQ(text->view().substr(0, 9), "no series");
  // Now both files exist and TXTRAMO.OUT comes first. Its control character makes it unreadable as
  // text, and the load fails with 141 without turning to the other file. The explicit length of 8
  // counts that character in.
  writeFileBytes(base_ + "SEATS/OUTPUT/TXTRAMO.OUT", std::string("bad\x01text", 8));
  EXPECT_EQ(seats.loadListing(*text), -1);
  EXPECT_EQ(currentThreadErrorCode(), 141);
  threadErrorClear();
  EXPECT_EQ(tramo.loadListing(*text), -1);
  EXPECT_EQ(currentThreadErrorCode(), 46);
  threadErrorClear();
}

}  // namespace
}  // namespace tamrix
