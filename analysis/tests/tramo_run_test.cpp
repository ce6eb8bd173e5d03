// A whole TRAMO/SEATS run through engines made for the tests
// (seasbridge/tests/engines): what the engines were called with, the
// listing, the output series and their group, and the refusals before any
// engine loads.

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "analysis/seasonal/tramo_options.h"
#include "analysis/tests/tramo_test_support.h"
#include "data/series/series.h"
#include "objects/object_view_services.h"
#include "output/text/text_object.h"
#include "platform/sys/file_access.h"
#include "platform/testing/test_support.h"
#include "runtime/missing_value.h"
#include "runtime/settings/settings.h"
#include "sets/lists/var_list.h"
#include "workfile/active_page.h"

namespace tamrix {
namespace {

namespace fs = std::filesystem;
using testing::readFileBytes;

// Windows for the run: keeps the group it was asked to show.
class ShownGroups : public ObjectViewServices {
 public:
  // Installing returns the services in force until now, which are kept so that the destructor can
  // put them back.
  ShownGroups() : previous_(installObjectViewServices(this)) {}
  ~ShownGroups() override { installObjectViewServices(previous_); }
  // Takes over the object: the caller must not delete it after this, since the vector does.
  bool showInNewWindow(nobject& o) override {
    shown.emplace_back(&o);
    return true;
  }
  // Holds the groups in the order they were shown and frees them when cleared.
  std::vector<std::unique_ptr<nobject>> shown;

 private:
  ObjectViewServices* previous_;
};

// Places test engines in the folder where the procedure looks for them, so a whole run can take
// place. The test engines log their calls to engine_calls.txt in the run's work folder, which is
// how the tests see the arguments.
class TramoRun : public testing::TramoPageTest {
 protected:
  // The base fixture goes first, as it provides the folder engines_ that the files are copied
  // into.
  void SetUp() override {
    testing::TramoPageTest::SetUp();
    fs::copy_file(TEST_TRAMO_ENGINE, engines_ / "libtramo.so");
    fs::copy_file(TEST_SEATS_ENGINE, engines_ / "libseats.so");
    fs::copy_file(SEASINPUT_LIBRARY, engines_ / "libSeasInput.so");
    // The two companions are plain text under library names. A run succeeds with them, so they
    // have to exist but are not loaded as libraries.
    testing::writeFileBytes(engines_ / "libinput.so", "companion");
    testing::writeFileBytes(engines_ / "libentry.so", "companion");
  }

  void TearDown() override {
    // The group holds series of the page, which goes first.
    windows_.shown.clear();
    testing::TramoPageTest::TearDown();
  }

  // The procedure as the series' command reaches it; the view it answers.
  std::unique_ptr<TextObject> run(std::vector<std::string> words, const char* base = "XB") {
    // The procedure takes a fixed array of 20 option words; those not given stay empty. A test
    // must not pass more than 20.
    std::array<vstring, 20> options;
    for (size_t i = 0; i < words.size(); ++i) options[i] = vstring(words[i].c_str());
    const std::string calls = tramoSeatsOptions().workPath("engine_calls.txt");
    // Before the first run there is no work folder, and the path would lie outside any, so nothing
    // is removed then.
    if (!tramoSeatsOptions().baseFolder.empty()) fs::remove(calls);
    return std::unique_ptr<TextObject>(runTramoSeatsProcedure(x(), options, vstring(base)));
  }
  // Reads the log in the folder of the latest run; a log that was never written reads as empty
  // text.
  std::string calls() { return readFileBytes(tramoSeatsOptions().workPath("engine_calls.txt")); }
  series& x() { return named("X"); }
  // The error is cleared after the lookup, so that a failed search does not show up in a later
  // check of the code.
  series& named(const char* name) {
    auto* s = dynamic_cast<series*>(activePage()->findObject(vstring(name), 0, false));
    threadErrorClear();
    EXPECT_NE(s, nullptr) << name;
    return *s;
  }
  // Finding nothing is an ordinary answer here, so the error it may leave is cleared.
  bool exists(const char* name) {
    const bool found = activePage()->findObject(vstring(name), 0, false) != nullptr;
    threadErrorClear();
    return found;
  }

  ShownGroups windows_;
};

// Follows one full run from the arguments of both engines through the joined listing to the series
// and the group shown.
TEST_F(TramoRun, TramoThenSeatsFillsEveryOutput) {
  // The engines run with the work folder as current directory, as the cwd in their log shows, so
  // the caller's own has to be back afterwards.
  const std::string folder = platform::currentDirectory();
  std::unique_ptr<TextObject> view = run({"SAVE=*"});
  ASSERT_NE(view, nullptr) << formatThreadErrorMessage(false).view();
  EXPECT_EQ(platform::currentDirectory(), folder);
  const std::string base = tramoSeatsOptions().baseFolder;
  // The working directory is logged without the closing slash that baseFolder carries.
  const std::string work = base.substr(0, base.size() - 1);

  const std::string c = calls();
  // The log line gives the length of each text argument, 180 for all five, along with the paths
  // passed in them. SEATS takes four such fields.
  EXPECT_NE(c.find("TRAMO cwd=" + work + " a1=0 same=1 one=1 lengths=180,180,180,180,180 nul=1 itr=" + base +
                   "TRAMO/seats.itr output=" + base + "TRAMO/OUTPUT graph=" + base +
                   "TRAMO/GRAPH serie=" + base + "TRAMO/serie name=TXTRAMO.OUT\n"),
            std::string::npos)
      << c;
  EXPECT_NE(
      c.find("SEATS cwd=" + work + " a9=0 same=1 one=1 lengths=180,180,180,180 serie=" + base +
             "SEATS/serie2 name=TXTRAMO.OUT output=" + base + "SEATS/OUTPUT graph=" + base + "SEATS/GRAPH\n"),
      std::string::npos)
      << c;
  // The listings joined, the NUL of TRAMO's made a blank.
  EXPECT_EQ(std::string(view->view()), "TRAMO listing of 72 observations \r\nSEATS listing\r\n");

  // The engines' results: x over the sample, forecasts after it.
  for (int32_t t : {0, 40, 71}) {
    SCOPED_TRACE(t);
    // The value of x at this cell. At t = 40 it is 41, so the linearised series must be 123, the
    // interpolated one 41, the adjusted one 40 and the cycle 36.
    const double v = t + 1;
    EXPECT_DOUBLE_EQ(named("XB_LIN").valueAt(t), 3 * v);
    EXPECT_DOUBLE_EQ(named("XB_POL").valueAt(t), v);
    EXPECT_DOUBLE_EQ(named("XB_SA").valueAt(t), v - 1);
    EXPECT_DOUBLE_EQ(named("XB_CYC").valueAt(t), v - 5);
  }
  // No forecast reaches cell 75, which must be NA and not some leftover number.
  EXPECT_TRUE(isNA(named("XB_SA").valueAt(75)));
  // Cell 72 is the first after the 72 observations. The forecasts differ in their hundreds or tens
  // between series, so a file read into the wrong one would be noticed.
  EXPECT_DOUBLE_EQ(named("XB_SA").valueAt(72), 501);
  EXPECT_DOUBLE_EQ(named("XB_TRD").valueAt(74), 513);
  EXPECT_DOUBLE_EQ(named("XB_HAT").valueAt(73), 602);
  ASSERT_EQ(windows_.shown.size(), 1u);
  const auto* group = dynamic_cast<const var_list*>(windows_.shown[0].get());
  ASSERT_NE(group, nullptr);
  // One member for each of the eight outputs that SAVE=* selects.
  EXPECT_EQ(group->count(), 8);
}

// The second run follows the first on the same page, so it also shows what happens to series that
// already exist.
TEST_F(TramoRun, TramoAloneAndSeatsAlone) {
  std::unique_ptr<TextObject> view = run({"RUN=T"});
  ASSERT_NE(view, nullptr) << formatThreadErrorMessage(false).view();
  EXPECT_EQ(calls().find("SEATS cwd"), std::string::npos);
  // Cell 3 has x = 4 and gives 2 * 4 = 8, whereas the run with both engines gives 3 * 4 = 12 at
  // this cell; the source of the series depends on whether SEATS ran.
  EXPECT_DOUBLE_EQ(named("XB_LIN").valueAt(3), 8);  // TRAMO's own linearised series
  EXPECT_DOUBLE_EQ(named("XB_HAT").valueAt(72), 1001);
  EXPECT_FALSE(exists("XB_SA"));
  EXPECT_EQ(std::string(view->view()), "TRAMO listing of 72 observations \r\n");

  // SEATS alone reads the series itself; TRAMO made no interpolated
  // series in this run, so the one of the run before goes to NA.
  view = run({"RUN=S"});
  ASSERT_NE(view, nullptr) << formatThreadErrorMessage(false).view();
  EXPECT_EQ(calls().find("TRAMO cwd"), std::string::npos);
  // The first 21 characters are the title line and the start of the data: 72 observations from
  // period 1 of 1990 at frequency 12.
  EXPECT_EQ(readFileBytes(tramoSeatsOptions().workPath("SEATS/serie2")).substr(0, 21),
            "txtramo\r\n72 1990 1 12");
  EXPECT_DOUBLE_EQ(named("XB_SA").valueAt(3), 3);
  EXPECT_TRUE(isNA(named("XB_POL").valueAt(3)));
}

// Three ways for the engine files to be unusable, each with its own code: a missing file gives 9,
// a library without the expected entry point 2027, and a file that is no library 2026.
TEST_F(TramoRun, NothingLoadsWithoutEveryEngineFile) {
  // Even a companion's absence stops the run, although both engines themselves are in place.
  fs::remove(engines_ / "libentry.so");
  EXPECT_EQ(run({"SAVE=*"}), nullptr);
  EXPECT_EQ(currentThreadErrorCode(), 9);
  EXPECT_NE(std::string(formatThreadErrorMessage(false).view()).find((engines_ / "libentry.so").string()),
            std::string::npos);
  threadErrorClear();
  EXPECT_EQ(calls(), "");
  // The input was written all the same.
  EXPECT_TRUE(fs::exists(tramoSeatsOptions().workPath("TRAMO/serie")));

  // An engine without its entry point.
  testing::writeFileBytes(engines_ / "libentry.so", "companion");
  // The old file is removed first because copy_file refuses to write over an existing one.
  fs::remove(engines_ / "libseats.so");
  fs::copy_file(SEASINPUT_LIBRARY, engines_ / "libseats.so");
  EXPECT_EQ(run({"SAVE=*"}), nullptr);
  EXPECT_EQ(currentThreadErrorCode(), 2027);
  threadErrorClear();
  fs::remove(engines_ / "libtramo.so");
  testing::writeFileBytes(engines_ / "libtramo.so", "not a library");
  EXPECT_EQ(run({"SAVE=*"}), nullptr);
  EXPECT_EQ(currentThreadErrorCode(), 2026);
  threadErrorClear();
  // In this last run too, no engine was called before the failure.
  EXPECT_EQ(calls(), "");
}

TEST_F(TramoRun, APathLongerThanItsFieldIsRefused) {
  const std::string previous = globalSettings().tempFolder;
  // The two long names make 161 characters with their slash. The run's own folder prefix and
  // TRAMO/seats.itr add 28 more, which passes 180 whatever the path in front.
  const fs::path deep = testing::freshTestPath("deep") / std::string(100, 'd') / std::string(60, 'e');
  fs::create_directories(deep);
  globalSettings().tempFolder = deep.string();
  EXPECT_EQ(run({"SAVE=*"}), nullptr);
  EXPECT_EQ(currentThreadErrorCode(), 998);
  EXPECT_NE(
      std::string(formatThreadErrorMessage(false).view()).find("TRAMO/seats.itr is longer than the 180"),
      std::string::npos);
  threadErrorClear();
  // The length is checked before the call, so no engine is given a shortened path.
  EXPECT_EQ(calls(), "");
  globalSettings().tempFolder = previous;
}

}  // namespace
}  // namespace tamrix
