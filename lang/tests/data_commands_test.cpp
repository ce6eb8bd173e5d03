// GENR, FORMULA/FRML, SORT and SMPL run as typed lines over a small page,
// and through their dialogs with the scripted backend: the Genr dialog loop,
// and error 80 where a program or a run without a user would need a dialog.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "data/series/series.h"
#include "data/series/series_alpha.h"
#include "lang/command/command_processor.h"
#include "objects/object_view_services.h"
#include "platform/testing/test_objects.h"
#include "platform/testing/test_support.h"
#include "platform/ui/headless_backend.h"
#include "platform/ui/modal_dialog.h"
#include "runtime/missing_value.h"
#include "runtime/thread_error.h"
#include "runtime/type_codes.h"
#include "sets/lists/var_list.h"
#include "sets/samples/sample.h"

namespace tamrix {
namespace {

using ::testing::Contains;
using ::testing::ElementsAreArray;
using testing::str;

class DataCommandsTest : public testing::ThreadErrorFixture {
 protected:
  void SetUp() override {
    ThreadErrorFixture::SetUp();
    x_ = addSeries("X", {3, 1, 2, 6, 5, 4});
    y_ = addSeries("Y", {0, 0, 0, 0, 0, 0});
  }
  void TearDown() override {
    theCommandProcessor().setInProgram(false);
    ThreadErrorFixture::TearDown();
  }

  series* addSeries(const char* name, const std::vector<double>& values) {
    series* s = series::constructNamed(vstring(name), true, true, serieskind::kNumeric);
    EXPECT_NE(s, nullptr);
    for (size_t i = 0; i < values.size(); ++i) s->elements()[i] = values[i];
    return s;
  }
  static std::vector<double> valuesOf(const series* s) { return {s->elements(), s->elements() + 6}; }
  nobject* find(const char* name) {
    nobject* o = page_->findObject(vstring(name), 0, false);
    threadErrorClear();
    return o;
  }
  static void run(const char* text, nobject* context = nullptr) {
    vstring line(text);
    theCommandProcessor().dispatch(line, context, false);
  }

  testing::CreatedWorkfile page_{"u 6"};
  series* x_ = nullptr;
  series* y_ = nullptr;
};

TEST_F(DataCommandsTest, GenrComputesOverTheCurrentSampleAndSaysSo) {
  testing::ScopedScriptedUi ui;
  run("genr y = x * 2");
  EXPECT_EQ(currentThreadErrorCode(), 0);
  EXPECT_THAT(valuesOf(y_), ElementsAreArray({6.0, 2.0, 4.0, 12.0, 10.0, 8.0}));
  EXPECT_THAT(ui->statusTexts(), Contains("Y = X * 2 successfully computed."));

  // A numeric error ends the command with the error, NA where it arose.
  run("genr y = 1 / (x - 2)");
  EXPECT_EQ(currentThreadErrorCode(), 66);
  threadErrorClear();
  EXPECT_TRUE(isNA(y_->elements()[2]));
  EXPECT_DOUBLE_EQ(y_->elements()[0], 1.0);
  EXPECT_TRUE(ui->dialogRequests().empty()) << "a typed equation never opens the dialog";
}

TEST_F(DataCommandsTest, GenrDialogReopensWithAMisspeltEquation) {
  testing::ScopedScriptedUi ui;
  ui::DialogValues typo;
  typo.setText(778, "y = @lgo(x)");
  typo.setText(779, "3 6");
  ui->expectDialog("Genr", ui::kAnswerOk, typo);
  ui::DialogValues fixed;
  fixed.setText(778, "y = x + 100");
  ui->expectDialog("Genr", ui::kAnswerOk, fixed);
  run("genr", x_);
  EXPECT_EQ(currentThreadErrorCode(), 0);
  ASSERT_EQ(ui->dialogRequests().size(), 2u);
  EXPECT_EQ(ui->dialogRequests()[0].values.text(778), "x=") << "the context series offers its name";
  EXPECT_EQ(ui->dialogRequests()[1].values.text(778), "y = @lgo(x)") << "the failed equation again";
  EXPECT_EQ(ui->shownMessages().size(), 1u) << "the error is shown at once";
  // The reopened dialog starts from the page's sample, all of the page: the
  // second equation runs over every observation.
  EXPECT_THAT(valuesOf(y_), ElementsAreArray({103.0, 101.0, 102.0, 106.0, 105.0, 104.0}));
}

TEST_F(DataCommandsTest, DialogsInProgramsAndHeadlessRunsAreError80) {
  {
    testing::ScopedScriptedUi ui;
    theCommandProcessor().setInProgram(true);
    for (const char* line : {"genr", "smpl", "sort"}) {
      run(line);
      EXPECT_THAT(0, HasPendingError(80)) << line;
      threadErrorClear();
    }
    theCommandProcessor().setInProgram(false);
    EXPECT_TRUE(ui->dialogRequests().empty());
  }
  auto previous = ui::installUiBackend(std::make_unique<ui::HeadlessUiBackend>());
  for (const char* line : {"genr", "smpl", "sort"}) {
    run(line);
    EXPECT_THAT(0, HasPendingError(80)) << line << ": nobody could answer";
    threadErrorClear();
  }
  ui::installUiBackend(std::move(previous));
}

TEST_F(DataCommandsTest, FormulaAttachesMakesAndRefuses) {
  run("frml z = x + 1");
  EXPECT_EQ(currentThreadErrorCode(), 0);
  auto* z = dynamic_cast<series*>(find("Z"));
  ASSERT_NE(z, nullptr);
  EXPECT_EQ(z->typeCode(), typecode::kSeries);
  EXPECT_DOUBLE_EQ(z->elements()[3], 7.0);

  run("formula z =");
  EXPECT_EQ(currentThreadErrorCode(), 0) << "an empty formula clears an existing series' formula";
  run("frml w =");
  EXPECT_THAT(0, HasPendingError(1747));
  EXPECT_EQ(str(threadErrorRecord().subject), "W");
  threadErrorClear();
  EXPECT_EQ(find("W"), nullptr);

  run("frml   ");
  EXPECT_THAT(0, HasPendingError(14));
  threadErrorClear();

  auto* table = new testing::TestObject(typecode::kTable);
  ASSERT_TRUE(table->assignName(vstring("TAB"), true, true));
  run("frml tab = x");
  EXPECT_THAT(0, HasPendingError(83));
  threadErrorClear();

  // A circular formula on a new name leaves no series behind.
  run("frml c1 = c1 + 1");
  EXPECT_THAT(0, HasPendingError(1055));
  threadErrorClear();
  EXPECT_EQ(find("C1"), nullptr);
}

TEST_F(DataCommandsTest, FormulaOfTextMakesAnAlphaSeries) {
  run("frml names = \"id\" + @str(x)");
  EXPECT_EQ(currentThreadErrorCode(), 0);
  auto* names = dynamic_cast<seriesAlpha*>(find("NAMES"));
  ASSERT_NE(names, nullptr);
  const char* cell = names->cellAddress(1);
  EXPECT_EQ(std::string(cell, strnlen(cell, names->cellWidth())), "id1");
}

TEST_F(DataCommandsTest, SortOrdersEveryObservationByItsKeys) {
  run("sort x");
  EXPECT_EQ(currentThreadErrorCode(), 0);
  EXPECT_THAT(valuesOf(x_), ElementsAreArray({1.0, 2.0, 3.0, 4.0, 5.0, 6.0}));
  for (int i = 0; i < 6; ++i) y_->elements()[i] = i % 2;
  run("sort(d) y x");
  EXPECT_EQ(currentThreadErrorCode(), 0);
  EXPECT_THAT(valuesOf(y_), ElementsAreArray({1.0, 1.0, 1.0, 0.0, 0.0, 0.0}));
  EXPECT_THAT(valuesOf(x_), ElementsAreArray({6.0, 4.0, 2.0, 5.0, 3.0, 1.0}));

  run("sort nosuch");
  EXPECT_THAT(0, HasPendingError(6));
  threadErrorClear();

  testing::ScopedScriptedUi ui;
  ui::DialogValues keys;
  keys.setText(854, "x");
  keys.setNumber(856, 1);
  ui->expectDialog("WF_Sort", ui::kAnswerOk, keys);
  run("sort");
  EXPECT_THAT(valuesOf(x_), ElementsAreArray({6.0, 5.0, 4.0, 3.0, 2.0, 1.0}));
}

TEST_F(DataCommandsTest, SmplSetsThePageSampleOrASampleObjectAndBoth) {
  auto* own = dynamic_cast<sample*>(page_->currentSample());
  ASSERT_NE(own, nullptr);
  run("smpl 2 4");
  EXPECT_EQ(currentThreadErrorCode(), 0);
  EXPECT_EQ(own->firstObservation(), 1);
  EXPECT_EQ(own->lastObservation(), 3);

  run("smpl 5 99x");
  EXPECT_NE(currentThreadErrorCode(), 0);
  threadErrorClear();
  EXPECT_EQ(own->lastObservation(), 3) << "a failed text leaves the sample as it was";

  sample named(&*page_, -1, nullptr);
  testing::ScopedScriptedUi ui;
  ui::DialogValues values;
  values.setText(490, "3 5");
  values.setText(491, "x > 3");
  values.setNumber(492, 1);
  ui->expectDialog("SampleOb", ui::kAnswerOk, values);
  run("smpl", &named);
  EXPECT_EQ(currentThreadErrorCode(), 0);
  ASSERT_EQ(ui->dialogRequests().size(), 1u);
  EXPECT_EQ(named.firstObservation(), 3) << "of observations 3 to 5, x is above 3 at 4 and 5";
  EXPECT_EQ(named.includedCount(), 2);
  EXPECT_EQ(own->firstObservation(), 3) << "the ticked box sets the page's sample too";
  EXPECT_EQ(own->includedCount(), 2);
}

// Windows that keep the objects they are given.
class KeepingWindows final : public ObjectViewServices {
 public:
  bool showInNewWindow(nobject& object) override {
    shown.emplace_back(&object);
    return true;
  }
  std::vector<std::unique_ptr<nobject>> shown;
};

TEST_F(DataCommandsTest, DataOpensAGroupOfTheListedSeriesMakingMissingOnes) {
  KeepingWindows windows;
  ObjectViewServices* previous = installObjectViewServices(&windows);
  run("data x newone");
  EXPECT_EQ(currentThreadErrorCode(), 0);
  ASSERT_EQ(windows.shown.size(), 1u);
  auto* group = dynamic_cast<var_list*>(windows.shown[0].get());
  ASSERT_NE(group, nullptr);
  EXPECT_EQ(group->count(), 2);
  EXPECT_NE(dynamic_cast<series*>(find("NEWONE")), nullptr) << "a missing series is made";

  run("data");
  EXPECT_EQ(windows.shown.size(), 2u) << "an empty group to type into";

  run("data x 1bad");
  EXPECT_NE(currentThreadErrorCode(), 0);
  threadErrorClear();
  EXPECT_EQ(windows.shown.size(), 2u) << "a failed list opens nothing";
  installObjectViewServices(previous);
}

}  // namespace
}  // namespace tamrix
