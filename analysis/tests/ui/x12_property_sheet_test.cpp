// The X12 options sheet in its windows, offscreen: a typed x12 command
// without options asks the sheet, Cancel ends it quietly and OK runs with
// the sheet's values (up to the missing outside program); what each choice
// enables on the five pages; the outlier lists and their date dialog with
// its refusals. Dialogs are answered by script; messages go to the scripted
// backend.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QComboBox>
#include <QListWidget>
#include <QWidget>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "analysis/seasonal/ui/x12_property_sheet.h"
#include "analysis/seasonal/x12_options.h"
#include "analysis/tests/tramo_test_support.h"
#include "app/ui/window_services.h"
#include "data/series/series.h"
#include "gui/dialogs/modal_window.h"
#include "gui/dialogs/property_sheet.h"
#include "gui/dialogs/scripted_dialogs.h"
#include "gui/testing/dialog_probes.h"
#include "platform/testing/test_support.h"
#include "platform/ui/message_styles.h"
#include "runtime/settings/settings.h"
#include "workfile/active_page.h"

namespace tamrix {
namespace {

using gui::ModalWindow;
using gui::ScriptedDialogs;
using testing::choices;
using testing::enabled;
using testing::rows;
using testing::selectRow;
using testing::ticked;
using testing::notHidden;

// The sheet is scripted under its title, but the date dialog under this name and not its title,
// "Outlier Dates".
constexpr const char* kX12Sheet = "X12 Options";
constexpr const char* kDateDialog = "X12_OutlierDate";

// Tests type real x12 commands, so besides the sheet runner the fixture looks after the shared
// options and the temp folder, which the run writes to. Whether a run took place is read from the
// specification file in that folder.
class X12SheetWindow : public testing::TramoPageTest {
 protected:
  void SetUp() override {
    TramoPageTest::SetUp();
    // Taking the runner out first keeps the one from before the test for TearDown;
    // installWindowServices() then puts the window version in place.
    previousRunner_ = installX12SheetRunner(nullptr);
    installWindowServices();
    previousTemp_ = globalSettings().tempFolder;
    // The test's name is part of the path, so tests do not find each other's run folders when they
    // look for the newest one.
    work_ = testing::freshTestPath(
        (std::string("x12-sheet-") + ::testing::UnitTest::GetInstance()->current_test_info()->name())
            .c_str());
    std::filesystem::create_directories(work_);
    globalSettings().tempFolder = work_.string();
    x12Options().resetAll();
    // The outlier lists are global too. They are cleared here so that a test starts with both
    // empty, whatever an earlier one left in them.
    x12Options().x11OutlierDates.clear();
    x12Options().regressionOutlierDates.clear();
  }
  void TearDown() override {
    EXPECT_TRUE(script_.unexpected().empty()) << script_.unexpected().front();
    EXPECT_EQ(script_.pending(), 0u) << "dialogs the test expected did not come";
    x12Options().resetAll();
    globalSettings().tempFolder = previousTemp_;
    (void)installX12SheetRunner(previousRunner_);
    TramoPageTest::TearDown();
  }

  // Types the command; the sheet is answered by `button` after `inspect`.
  testing::CommandOutcome typed(const std::string& line, int32_t button,
                                std::function<void(ModalWindow&)> inspect,
                                std::vector<std::pair<int32_t, std::string>> fields = {}) {
    // The answer is queued before the line is typed, because the command opens the sheet and does
    // not return until it is closed.
    script_.expect({kX12Sheet, std::move(fields), button, std::move(inspect)});
    return testing::runTramoLine(line, false);
  }

  std::filesystem::path runFolder() const { return testing::newestSeasonalRunFolder(work_); }
  // The file is read as raw bytes, so the checks on its text have to include the \r\n line ends.
  std::string specFile() const { return testing::readFileBytes(runFolder() / "TXX12TMP.SPC"); }

  testing::ScopedScriptedUi ui_;
  ScriptedDialogs script_;
  std::filesystem::path work_;

 private:
  X12SheetRunner previousRunner_ = nullptr;
  std::string previousTemp_;
};

// The command opens the sheet, one callback walks through its pages, and Cancel ends it. Controls
// keep their state from step to step, so the order of the clicks matters.
TEST_F(X12SheetWindow, PagesAndWhatEachChoiceEnablesAndCancelEndsQuietly) {
  const testing::CommandOutcome o = typed("x.x12", 2, [](ModalWindow& d) {
    auto& sheet = dynamic_cast<gui::TabSheet&>(d);
    ASSERT_EQ(sheet.pageCount(), 5);
    const char* captions[] = {"Seasonal Adjustment", "ARIMA Options", "Trading Day/Holiday", "Outliers",
                              "Diagnostics"};
    for (int32_t i = 0; i < 5; ++i) EXPECT_EQ(sheet.page(i)->caption(), captions[i]);
    EXPECT_FALSE(notHidden(d, gui::kApplyButtonId)) << "the sheet has no Apply";

    // Seasonal adjustment: the defaults, and the trend length follows its button.
    EXPECT_TRUE(ticked(d, x12ctl::kMultiplicative));
    // The base name starts as the name of the series the command was typed for.
    EXPECT_EQ(d.itemText(x12ctl::kBaseName), "X");
    EXPECT_TRUE(ticked(d, x12ctl::kSaveD11));
    EXPECT_EQ(choices(d, x12ctl::kSeasonalFilter),
              (std::vector<std::string>{"Auto (X12 default)", "S3 X 1", "S3 X 3", "S3 X 5", "S3 X 9",
                                        "S3 X 15", "Stable", "X11 default"}));
    EXPECT_TRUE(ticked(d, x12ctl::kTrendAuto));
    EXPECT_EQ(d.itemText(x12ctl::kTrendLength), "13") << "monthly data";
    // The length is filled in even while the automatic choice is marked; it just cannot be edited
    // until the fixed button is clicked.
    EXPECT_FALSE(enabled(d, x12ctl::kTrendLength));
    ASSERT_TRUE(d.clickButton(x12ctl::kTrendFixed));
    EXPECT_TRUE(enabled(d, x12ctl::kTrendLength));

    // ARIMA: the model's source shows its own controls.
    EXPECT_TRUE(ticked(d, x12ctl::kArimaNone));
    // With no model neither the inline text nor the file controls are shown. The two sources below
    // then swap these sets, so only one of them is visible at a time.
    for (int32_t id : {x12ctl::kInlineModel, x12ctl::kModelFile, x12ctl::kBrowse, x12ctl::kSelectBest})
      EXPECT_FALSE(notHidden(d, id));
    ASSERT_TRUE(d.clickButton(x12ctl::kArimaInline));
    EXPECT_TRUE(notHidden(d, x12ctl::kInlineModel) && notHidden(d, x12ctl::kInlineGroup));
    EXPECT_FALSE(notHidden(d, x12ctl::kModelFile));
    EXPECT_EQ(d.itemText(x12ctl::kInlineModel), "(0 1 1)(0 1 1)");
    ASSERT_TRUE(d.clickButton(x12ctl::kArimaFile));
    EXPECT_FALSE(notHidden(d, x12ctl::kInlineModel));
    for (int32_t id : {x12ctl::kModelFile, x12ctl::kFileLabel, x12ctl::kBrowse, x12ctl::kSelectBest,
                       x12ctl::kOutOfSample}) {
      EXPECT_TRUE(notHidden(d, id)) << id;
    }
    // The power edit belongs to one transformation only: it comes on with the power button and
    // goes off again when logit is chosen.
    EXPECT_FALSE(enabled(d, x12ctl::kPower));
    ASSERT_TRUE(d.clickButton(x12ctl::kTransformPower));
    EXPECT_TRUE(enabled(d, x12ctl::kPower));
    ASSERT_TRUE(d.clickButton(x12ctl::kTransformLogit));
    EXPECT_FALSE(enabled(d, x12ctl::kPower));

    // Trading day and holidays: nothing without an adjustment step; the
    // stock-day list stays off until its button is marked.
    EXPECT_TRUE(ticked(d, x12ctl::kCalendarNone));
    for (int32_t id : {x12ctl::kAicTest, x12ctl::kTradingFlow, x12ctl::kTradingStock, x12ctl::kEaster,
                       x12ctl::kEasterWindow}) {
      EXPECT_FALSE(enabled(d, id)) << id;
    }
    ASSERT_TRUE(d.clickButton(x12ctl::kCalendarX11));
    // The stock-day list and the Easter window are left out of this loop because each waits for
    // its own button as well as for the adjustment step.
    for (int32_t id : {x12ctl::kAicTest, x12ctl::kTradingFlow, x12ctl::kTradingStock, x12ctl::kEaster,
                       x12ctl::kLabor, x12ctl::kThanks}) {
      EXPECT_TRUE(enabled(d, id)) << id;
    }
    EXPECT_FALSE(enabled(d, x12ctl::kStockDay));
    EXPECT_FALSE(enabled(d, x12ctl::kEasterWindow)) << "Easter is not chosen";
    ASSERT_TRUE(d.clickButton(x12ctl::kTradingStock));
    EXPECT_TRUE(enabled(d, x12ctl::kStockDay));
    ASSERT_TRUE(d.clickButton(x12ctl::kTradingFlow));
    EXPECT_FALSE(enabled(d, x12ctl::kStockDay));
    ASSERT_TRUE(d.clickButton(x12ctl::kEaster));
    EXPECT_TRUE(enabled(d, x12ctl::kEasterWindow));
    // Easter is a check box, so the second click clears it and its window goes off again.
    ASSERT_TRUE(d.clickButton(x12ctl::kEaster));
    EXPECT_FALSE(enabled(d, x12ctl::kEasterWindow));
    EXPECT_EQ(choices(d, x12ctl::kStockDay).size(), 31u);
    const std::vector<std::string> thanks = choices(d, x12ctl::kThanksWindow);
    // The Thanksgiving window runs from -8 to 17 with zero included: 8 + 1 + 17 = 26 entries.
    ASSERT_EQ(thanks.size(), 26u);
    EXPECT_EQ(thanks.front(), "-8");
    EXPECT_EQ(thanks.back(), "17");
    EXPECT_EQ(choices(d, x12ctl::kStatCanEasterWindow).size(), 24u);
    // Flow trading days were chosen above, but without an adjustment step the button is disabled
    // whatever its mark.
    ASSERT_TRUE(d.clickButton(x12ctl::kCalendarNone));
    EXPECT_FALSE(enabled(d, x12ctl::kTradingFlow));
  });
  EXPECT_EQ(o.error, 0) << "a cancelled sheet is no error: " << o.message;
  // A run writes this file, so its absence shows that Cancel stopped the command before the run.
  EXPECT_FALSE(std::filesystem::exists(runFolder() / "TXX12TMP.SPC")) << "and no run";
  // The fixed trend button was clicked and the edit showed 13, but a cancelled sheet leaves the
  // record at 0.
  EXPECT_EQ(x12Options().trendLength, 0);
}

// The choices are followed through three stages: the controls, the option record and the
// specification text. The missing program stops the command only after the specification is
// written, so all three can be checked.
TEST_F(X12SheetWindow, OkRunsWithTheSheetsValues) {
  // Flow trading days, Easter at list position 7 and the regressors in the
  // ARIMA step: td, then easter[8], then the outlier dates.
  x12Options().regressionOutlierDates = {"ls1992.05"};
  // The list is tied to a series and a page. Both are set to the ones the command will use, so
  // that the sheet shows the entry and does not treat it as another series' list.
  x12Options().rememberedSeries = dynamic_cast<series*>(activePage()->findObject(vstring("X"), 0, false));
  x12Options().rememberedPage = activePage();
  const testing::CommandOutcome o =
      typed("x.x12", 1,
            [](ModalWindow& d) {
              ASSERT_TRUE(d.clickButton(x12ctl::kAdditive));
              ASSERT_TRUE(d.clickButton(x12ctl::kTrendFixed));
              ASSERT_TRUE(d.fillItem(x12ctl::kTrendLength, "9"));
              ASSERT_TRUE(d.fillItem(x12ctl::kSeasonalFilter, "S3 X 5"));
              ASSERT_TRUE(d.clickButton(x12ctl::kSaveD10));
              ASSERT_TRUE(d.clickButton(x12ctl::kCalendarArima));
              ASSERT_TRUE(d.clickButton(x12ctl::kTradingFlow));
              ASSERT_TRUE(d.clickButton(x12ctl::kEaster));
              // The number shown in the list goes into the regression text, not its position:
              // entry 8 at position 7 gives easter[8].
              ASSERT_TRUE(d.fillItem(x12ctl::kEasterWindow, "8"));
              EXPECT_EQ(rows(d, x12ctl::kArimaOutliers), std::vector<std::string>{"ls1992.05"});
            },
            {{x12ctl::kBaseName, "adj"}});
  EXPECT_EQ(o.error, 9) << "the outside program is missing: " << o.message;
  const X12Options& x = x12Options();
  EXPECT_EQ(x.baseName, "ADJ");
  EXPECT_EQ(x.mode, 1);
  EXPECT_EQ(x.trendLength, 9);
  // The filter is stored by position: Auto is 0, S3 X 1 is 1, S3 X 3 is 2 and S3 X 5 is 3. In the
  // specification below the same choice is written as s3x5.
  EXPECT_EQ(x.seasonalFilter, 3);
  // D11 is ticked by default and the script added D10. The list has a space before each name and
  // follows the sheet's order, not the order of clicking.
  EXPECT_EQ(x.saveList, " D10 D11");
  EXPECT_EQ(x.regressionText, "td easter[8] ls1992.05 ");
  const std::string spec = specFile();
  EXPECT_NE(spec.find("td easter[8] ls1992.05"), std::string::npos) << spec;
  EXPECT_NE(spec.find("\tmode = add\r\n"), std::string::npos) << spec;
  EXPECT_NE(spec.find("\tseasonalma = s3x5\r\n"), std::string::npos) << spec;
  EXPECT_NE(spec.find("\ttrendma = 9\r\n"), std::string::npos) << spec;
}

// All three calendar steps are tried, because with monthly data the X11 step turns on the stock
// button and the Labor Day and Thanksgiving boxes. With quarterly data these must stay off under
// each step.
TEST_F(X12SheetWindow, QuarterlyDataKeepsTheMonthlyOnlyChoicesOff) {
  // The old workfile is closed before the new one is made. Assigning directly would create the new
  // one while the old was still open and close the old one afterwards.
  book_.reset();
  book_ = std::make_unique<testing::CreatedWorkfile>("q 1990q1 1999q4");
  ASSERT_EQ(testing::runCommandLine("series q = 10 + @trend"), 0);
  const testing::CommandOutcome o = typed("q.x12", 2, [](ModalWindow& d) {
    EXPECT_EQ(d.itemText(x12ctl::kTrendLength), "5") << "quarterly data";
    for (int32_t calendar : {x12ctl::kCalendarNone, x12ctl::kCalendarX11, x12ctl::kCalendarArima}) {
      ASSERT_TRUE(d.clickButton(calendar));
      for (int32_t id : {x12ctl::kTradingStock, x12ctl::kStockDay, x12ctl::kLabor, x12ctl::kLaborWindow,
                         x12ctl::kThanks, x12ctl::kThanksWindow}) {
        EXPECT_FALSE(enabled(d, id)) << calendar << " " << id;
      }
    }
    // The loop ended on the ARIMA step, so Easter is available here: only the monthly choices are
    // held back, not the whole page.
    EXPECT_TRUE(enabled(d, x12ctl::kEaster));
  });
  EXPECT_EQ(o.error, 0) << o.message;
}

// One showing of the sheet covers both outlier lists: adding, a repeated entry, two refusals,
// editing and removing. The sheet is then cancelled, and the lists in the record must still hold
// the result.
TEST_F(X12SheetWindow, OutlierListsAndTheirDateDialog) {
  // The sample starts in March 1990, so that month is the dialog's first suggestion and also the
  // date at which a level shift is refused. It touches six calendar years, which gives the six
  // entries in the year list.
  book_->smpl("1990m3 1995m10");
  const testing::CommandOutcome o = typed("x.x12", 2, [&](ModalWindow& d) {
    // X11 step: additive only, one date, starting at the sample's month.
    const auto additive = [](ModalWindow& child) {
      EXPECT_EQ(child.windowTitle().toStdString(), "Outlier Dates");
      EXPECT_TRUE(ticked(child, x12ctl::kTypeAdditive));
      EXPECT_FALSE(enabled(child, x12ctl::kTypeLevelShift) || enabled(child, x12ctl::kTypeRamp));
      EXPECT_FALSE(notHidden(child, x12ctl::kSecondYear));
      EXPECT_EQ(child.itemText(x12ctl::kFirstYearLabel), "Year");
      EXPECT_EQ(child.itemText(x12ctl::kFirstPeriodLabel), "Month");
      EXPECT_EQ(choices(child, x12ctl::kFirstYear).size(), 6u);
      EXPECT_EQ(choices(child, x12ctl::kFirstPeriod).size(), 12u);
      EXPECT_EQ(child.itemText(x12ctl::kFirstPeriod), "3");
    };
    script_.expect({kDateDialog, {}, 1, additive});
    ASSERT_TRUE(d.clickButton(x12ctl::kX11Add));
    // The same month is accepted a second time without a message, but the list keeps only one row
    // for it.
    script_.expect({kDateDialog, {}, 1, additive});
    ASSERT_TRUE(d.clickButton(x12ctl::kX11Add));
    EXPECT_EQ(rows(d, x12ctl::kX11Outliers), std::vector<std::string>{"ao1990.03"}) << "one entry of each";

    // ARIMA step: a level shift at the first observation is refused and
    // the dialog comes back as it was left.
    script_.expect({kDateDialog, {}, 1, [](ModalWindow& child) {
                      EXPECT_TRUE(enabled(child, x12ctl::kTypeLevelShift));
                      ASSERT_TRUE(child.clickButton(x12ctl::kTypeLevelShift));
                    }});
    script_.expect({kDateDialog, {}, 1, [](ModalWindow& child) {
                      EXPECT_TRUE(ticked(child, x12ctl::kTypeLevelShift));
                      // April is the second observation and is accepted, which places the limit
                      // exactly: 1990.03 is refused and 1990.04 goes through.
                      ASSERT_TRUE(child.fillItem(x12ctl::kFirstPeriod, "4"));
                    }});
    // One click uses both answers above, since the refused dialog opens again before the click
    // returns. The ramp below works the same way.
    ASSERT_TRUE(d.clickButton(x12ctl::kArimaAdd));
    // A ramp: two dates, refused while it ends before it starts.
    script_.expect({kDateDialog, {}, 1, [](ModalWindow& child) {
                      ASSERT_TRUE(child.clickButton(x12ctl::kTypeRamp));
                      EXPECT_TRUE(notHidden(child, x12ctl::kSecondYear));
                      EXPECT_EQ(child.itemText(x12ctl::kFirstYearLabel), "Begin Year");
                      EXPECT_EQ(child.itemText(x12ctl::kSecondYearLabel), "End Year");
                      ASSERT_TRUE(child.fillItem(x12ctl::kFirstYear, "1991"));
                      ASSERT_TRUE(child.fillItem(x12ctl::kFirstPeriod, "6"));
                      ASSERT_TRUE(child.fillItem(x12ctl::kSecondYear, "1991"));
                      // The ramp would run from 1991.06 to 1991.05, one month backwards, and is
                      // refused.
                      ASSERT_TRUE(child.fillItem(x12ctl::kSecondPeriod, "5"));
                    }});
    script_.expect({kDateDialog, {}, 1, [](ModalWindow& child) {
                      // Only the end month is changed, so the ramp type and the other three values
                      // must have been kept. An end equal to the start is accepted, which gives
                      // rp1991.06-1991.06.
                      ASSERT_TRUE(child.fillItem(x12ctl::kSecondPeriod, "6"));
                    }});
    ASSERT_TRUE(d.clickButton(x12ctl::kArimaAdd));
    EXPECT_EQ(rows(d, x12ctl::kArimaOutliers), (std::vector<std::string>{"ls1990.04", "rp1991.06-1991.06"}));

    // Edit reads the ramp back into its dialog.
    selectRow(d, x12ctl::kArimaOutliers, 1);
    script_.expect({kDateDialog, {}, 1, [](ModalWindow& child) {
                      EXPECT_TRUE(ticked(child, x12ctl::kTypeRamp));
                      EXPECT_EQ(child.itemText(x12ctl::kFirstYear), "1991");
                      EXPECT_EQ(child.itemText(x12ctl::kSecondPeriod), "6");
                      // Only the end year is changed. The entry keeps its row and its other parts,
                      // going from 1991.06-1991.06 to 1991.06-1992.06.
                      ASSERT_TRUE(child.fillItem(x12ctl::kSecondYear, "1992"));
                    }});
    ASSERT_TRUE(d.clickButton(x12ctl::kArimaEdit));
    EXPECT_EQ(rows(d, x12ctl::kArimaOutliers), (std::vector<std::string>{"ls1990.04", "rp1991.06-1992.06"}));

    // Remove asks first; only Yes removes.
    selectRow(d, x12ctl::kArimaOutliers, 0);
    // The first answer is No and the second Yes, for the same selected row, so the row must still
    // be selected after the first question.
    ui_->expectMessage("MSG_QUESTION_YN", ui::kAnswerNo);
    ASSERT_TRUE(d.clickButton(x12ctl::kArimaRemove));
    EXPECT_EQ(rows(d, x12ctl::kArimaOutliers).size(), 2u);
    ui_->expectMessage("MSG_QUESTION_YN", ui::kAnswerYes);
    ASSERT_TRUE(d.clickButton(x12ctl::kArimaRemove));
    EXPECT_EQ(rows(d, x12ctl::kArimaOutliers), std::vector<std::string>{"rp1991.06-1992.06"});
  });
  // The last message shown stays the program's last error; no run followed.
  EXPECT_EQ(o.error, 1118) << o.message;
  EXPECT_FALSE(std::filesystem::exists(runFolder() / "TXX12TMP.SPC"));
  EXPECT_EQ(x12Options().x11OutlierDates, std::vector<std::string>{"ao1990.03"})
      << "the lists change at once, even when the sheet is cancelled";
  EXPECT_EQ(x12Options().regressionOutlierDates, std::vector<std::string>{"rp1991.06-1992.06"});
  const auto& shownMessages = ui_->shownMessages();
  // Four messages in order: the level shift's date, the ramp's dates, then the removal question
  // twice. The repeated additive entry caused none.
  ASSERT_EQ(shownMessages.size(), 4u);
  EXPECT_NE(shownMessages[0].text.find("Outlier date outside the current sample."), std::string::npos)
      << shownMessages[0].text;
  EXPECT_NE(shownMessages[1].text.find("Second date for ramp effect should not precede the first date."),
            std::string::npos)
      << shownMessages[1].text;
  EXPECT_EQ(shownMessages[2].text, "Remove ls1990.04 from outlier list?");
}

// Two commands share one script. The first must not open the sheet at all, and the second opens it
// because of the prompt option.
TEST_F(X12SheetWindow, OptionsSkipTheSheetUnlessPromptIsGiven) {
  // With options and no PROMPT the run goes ahead without asking.
  EXPECT_EQ(testing::runTramoLine("x.x12(mode=a) x", false).error, 9);
  EXPECT_TRUE(script_.seen().empty());
  // PROMPT asks, with the options already in the sheet.
  const testing::CommandOutcome o =
      typed("x.x12(mode=a, prompt) x", 2, [](ModalWindow& d) { EXPECT_TRUE(ticked(d, x12ctl::kAdditive)); });
  EXPECT_EQ(o.error, 0) << o.message;
  // Just one sheet over both commands, and it belongs to the second, as the list was still empty
  // after the first.
  EXPECT_EQ(script_.seen(), std::vector<std::string>{kX12Sheet});
}

}  // namespace
}  // namespace tamrix
