// The TRAMO/SEATS options sheet in its windows, offscreen: its pages and
// what each choice enables, values taken back on OK and kept on Cancel,
// refused entries with their messages, the regressor and outlier dialogs
// over the lists, and a typed command that shows the sheet through what the
// window library installs. Dialogs are answered by script; messages go to
// the scripted backend.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QComboBox>
#include <QListWidget>
#include <QWidget>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "analysis/seasonal/tramo_options.h"
#include "analysis/seasonal/tramo_sheet.h"
#include "analysis/seasonal/ui/tramo_entry_dialogs.h"
#include "analysis/seasonal/ui/tramo_property_sheet.h"
#include "analysis/tests/tramo_test_support.h"
#include "app/ui/window_services.h"
#include "data/series/series.h"
#include "gui/dialogs/modal_window.h"
#include "gui/dialogs/property_sheet.h"
#include "gui/dialogs/scripted_dialogs.h"
#include "gui/testing/dialog_probes.h"
#include "platform/ui/message_styles.h"
#include "workfile/active_page.h"

namespace tamrix {
namespace {

using gui::ModalWindow;
using gui::ScriptedDialogs;
using testing::choices;
using testing::enabled;
using testing::rows;
using testing::selectRow;
using testing::shown;
using testing::ticked;

// The sheet is scripted under its window title, which the first test also compares with
// windowTitle(). The two child dialogs are scripted under names that differ from their titles,
// "User Exogenous Series/Group" and "Outlier Dates".
constexpr const char* kSheet = "TRAMO/SEATS Options";
constexpr const char* kExogDialog = "TRAMO_EXOGCHILD";
constexpr const char* kOutlierDialog = "TRAMO_OUTLIERCHILD";

// The sheet's enabled controls among the six order edits, in the record's
// order AR, MA, D, SAR, SMA, SD.
std::vector<bool> orderEdits(const ModalWindow& d) {
  // The loop counts up from kAr, so the six order controls must keep consecutive ids in the order
  // given above. A result of {false, false, true, false, false, true} means that only D and SD are
  // enabled.
  std::vector<bool> on;
  for (int32_t i = 0; i < 6; ++i) on.push_back(enabled(d, tramoctl::kAr + i));
  return on;
}

// Each test queues its answers in script_ before the call that opens a dialog, because that call
// returns only once the dialog has been answered. The option record and the sheet runner are
// global, so SetUp keeps both and TearDown puts them back.
class TramoSheetWindow : public testing::TramoPageTest {
 protected:
  void SetUp() override {
    TramoPageTest::SetUp();
    // The runner is taken out before installWindowServices(), so that previousRunner_ holds what
    // was there before this test and not what the test installs itself.
    previousRunner_ = installTramoSheetRunner(nullptr);
    installWindowServices();
    // A full copy is kept because a typed command writes the sheet's values into this shared
    // record, as the last test shows with baseName.
    saved_ = tramoSeatsOptions();
    // The cast gives null both for a missing object and for one that is not a series. The ASSERT
    // below then ends SetUp, and googletest skips the test body but still runs TearDown.
    x_ = dynamic_cast<series*>(activePage()->findObject(vstring("X"), 0, false));
    ASSERT_NE(x_, nullptr);
  }
  void TearDown() override {
    // The streamed part is evaluated only when the check fails, so front() is never called on an
    // empty list.
    EXPECT_TRUE(script_.unexpected().empty()) << script_.unexpected().front();
    // This is the counterpart of the check above: an answer still queued means that a dialog did
    // not open, which a test could otherwise miss when its checks sit inside that dialog's
    // callback.
    EXPECT_EQ(script_.pending(), 0u) << "dialogs the test expected did not come";
    // The shared state goes back before the base fixture takes its own set-up down, in the reverse
    // order of SetUp.
    tramoSeatsOptions() = saved_;
    (void)installTramoSheetRunner(previousRunner_);
    TramoPageTest::TearDown();
  }

  // Shows the sheet over the record as the procedure does; `inspect` drives
  // it before `button` is pressed.
  bool runSheet(txTramoSeatsOptions& options, int32_t button, std::function<void(ModalWindow&)> inspect,
                std::vector<std::pair<int32_t, std::string>> fields = {}) {
    // The answer is queued first, since options.runSheet() opens the window at once. Button 1 is
    // OK and makes the call return true; 2 is Cancel and makes it return false.
    script_.expect({kSheet, std::move(fields), button, std::move(inspect)});
    return options.runSheet(*x_);
  }

  testing::ScopedScriptedUi ui_;
  ScriptedDialogs script_;
  // A plain pointer to the object found on the active page; the fixture does not delete it.
  series* x_ = nullptr;

 private:
  TramoSheetRunner previousRunner_ = nullptr;
  txTramoSeatsOptions saved_;
};

// Everything is checked inside one showing of the sheet, so each step starts from the controls as
// the step before left them. An ASSERT that fails in the callback leaves only the callback; the
// checks after runSheet() still run.
TEST_F(TramoSheetWindow, PagesAndWhatEachChoiceEnables) {
  txTramoSeatsOptions options;
  options.runType = 1;  // SEATS alone, as a command may have left it
  const bool ok = runSheet(options, 2, [](ModalWindow& d) {
    // Casting to a reference throws std::bad_cast if the window is not a tabbed sheet, so the page
    // checks never run on another kind of window.
    auto& sheet = dynamic_cast<gui::TabSheet&>(d);
    ASSERT_EQ(sheet.pageCount(), 3);
    EXPECT_EQ(sheet.page(0)->caption(), "Tramo/Seats");
    EXPECT_EQ(sheet.page(1)->caption(), "Regressors");
    EXPECT_EQ(sheet.page(2)->caption(), "Outliers");
    EXPECT_EQ(d.windowTitle().toStdString(), kSheet);
    EXPECT_FALSE(shown(d, gui::kApplyButtonId)) << "the sheet has no Apply";
    EXPECT_EQ(choices(d, tramoctl::kArimaSearch),
              (std::vector<std::string>{"Fix order", "Fix only difference orders", "Search all",
                                        "Search all and unit complex roots"}));

    EXPECT_TRUE(ticked(d, tramoctl::kRunSeats)) << "SEATS alone shows as TRAMO then SEATS";
    EXPECT_EQ(d.itemText(tramoctl::kArimaSearch), "Search all");
    // "Search all" is the default, arimaSearch 2, and leaves no order to the user, so all six
    // edits are off.
    EXPECT_EQ(orderEdits(d), std::vector<bool>(6, false));
    ASSERT_TRUE(d.fillItem(tramoctl::kArimaSearch, "Fix only difference orders"));
    // Only the two difference orders, D and SD, are given by the user here; the AR and MA orders
    // are still searched for.
    EXPECT_EQ(orderEdits(d), (std::vector<bool>{false, false, true, false, false, true}));
    ASSERT_TRUE(d.fillItem(tramoctl::kArimaSearch, "Fix order"));
    EXPECT_EQ(orderEdits(d), std::vector<bool>(6, true));

    for (int32_t i = 0; i < 8; ++i) EXPECT_TRUE(enabled(d, tramoctl::kFirstOutput + i)) << i;
    ASSERT_TRUE(d.fillItem(tramoctl::kRunSeats, "0"));
    // Without SEATS the first three outputs (i = 0, 1, 2) stay available and the other five go
    // off. The loop relies on the eight ids being consecutive from kFirstOutput.
    for (int32_t i = 0; i < 8; ++i) EXPECT_EQ(enabled(d, tramoctl::kFirstOutput + i), i < 3) << i;

    // Trading day "None" holds the test and the holiday series back.
    EXPECT_FALSE(enabled(d, tramoctl::kTradingDayTest) || enabled(d, tramoctl::kHolidayFlag) ||
                 enabled(d, tramoctl::kHolidaySeries));
    ASSERT_TRUE(d.fillItem(tramoctl::kTradingDay, "5 day effect"));
    EXPECT_TRUE(enabled(d, tramoctl::kTradingDayTest) && enabled(d, tramoctl::kHolidayFlag));
    EXPECT_FALSE(enabled(d, tramoctl::kHolidaySeries));
    ASSERT_TRUE(d.fillItem(tramoctl::kHolidayFlag, "1"));
    EXPECT_TRUE(enabled(d, tramoctl::kHolidaySeries));
    // The holiday flag was ticked above and is not touched here, so this shows that the series
    // edit depends on the trading day choice as well as on the flag.
    ASSERT_TRUE(d.fillItem(tramoctl::kTradingDay, "None"));
    EXPECT_FALSE(enabled(d, tramoctl::kHolidaySeries));

    // User outliers only without automatic detection.
    EXPECT_EQ(d.itemText(tramoctl::kOutlierDetection), "Auto detect all types");
    for (int32_t id : {tramoctl::kOutlierGroup, tramoctl::kOutlierList, tramoctl::kOutlierAdd})
      EXPECT_FALSE(enabled(d, id));
    ASSERT_TRUE(d.fillItem(tramoctl::kOutlierDetection, "None"));
    for (int32_t id : {tramoctl::kOutlierGroup, tramoctl::kOutlierList, tramoctl::kOutlierAdd})
      EXPECT_TRUE(enabled(d, id));
  });
  EXPECT_FALSE(ok) << "Cancel";
  // The sheet showed run type 1 as a ticked SEATS box and the script then cleared it, yet the
  // record still holds 1: neither the display nor the edits reach it without OK.
  EXPECT_EQ(options.runType, 1) << "Cancel takes nothing back";
  EXPECT_EQ(options.arimaSearch, 2);
}

// Two answers are queued for a single runSheet() call, because the refused OK reopens the sheet
// inside that call. The first gives a holiday series that does not exist and the second corrects
// just that field, so the other values checked at the end must have survived the refusal.
TEST_F(TramoSheetWindow, OkTakesTheValuesAndARefusedHolidaySeriesReopensTheSheet) {
  txTramoSeatsOptions options;
  script_.expect({kSheet,
                  {{tramoctl::kBaseName, "adj"},
                   {tramoctl::kHorizon, "12"},
                   {tramoctl::kRunSeats, "0"},
                   {tramoctl::kArimaSearch, "Fix order"},
                   {tramoctl::kAr, "2"},
                   {tramoctl::kTransformation, "Log"},
                   {tramoctl::kTradingDay, "Weekday/weekend"},
                   {tramoctl::kHolidayFlag, "1"},
                   {tramoctl::kHolidaySeries, "nohol"},
                   {tramoctl::kEaster, "Only if significant"},
                   {tramoctl::kOutlierDetection, "Additive (AO) and Level Shift (LS)"}},
                  1});
  // Shown again with what was entered.
  script_.expect({kSheet, {}, 1, [](ModalWindow& d) {
                    // The name was typed as "adj". It is already in upper case when the sheet
                    // comes back, so the reopened sheet shows the converted value and not the raw
                    // text.
                    EXPECT_EQ(d.itemText(tramoctl::kBaseName), "ADJ");
                    EXPECT_EQ(d.itemText(tramoctl::kHolidaySeries), "NOHOL");
                    EXPECT_FALSE(ticked(d, tramoctl::kRunSeats));
                    EXPECT_EQ(d.itemText(tramoctl::kAr), "2");
                    ASSERT_TRUE(d.fillItem(tramoctl::kHolidaySeries, "x"));
                  }});
  // Set to 1 beforehand so that the 0 expected at the end can come only from the accepted sheet.
  options.commandMode = 1;
  ASSERT_TRUE(options.runSheet(*x_));
  // One message for two presses of OK: the first is refused and the second goes through silently.
  ASSERT_EQ(ui_->shownMessages().size(), 1u);
  EXPECT_EQ(ui_->shownMessages()[0].style, "MSG_ERROR");
  EXPECT_NE(ui_->shownMessages()[0].text.find(
                "User holiday series NOHOL does not exist or is not a series in the current workfile"),
            std::string::npos)
      << ui_->shownMessages()[0].text;
  EXPECT_EQ(options.baseName, "ADJ");
  EXPECT_EQ(options.forecastHorizon, 12);
  EXPECT_EQ(options.runType, 0);
  // Lists are stored as zero-based positions: "Fix order" is the first entry of the search list
  // and gives 0, where the default "Search all" is 2.
  EXPECT_EQ(options.arimaSearch, 0);
  EXPECT_EQ(options.arOrder, 2);
  EXPECT_EQ(options.maOrder, 1) << "untouched edits come back as they went in";
  EXPECT_EQ(options.transformation, 1);
  EXPECT_EQ(options.tradingDayEffect, 1);
  EXPECT_EQ(options.holidayFlag, 1);
  EXPECT_EQ(options.holidaySeries, "X");
  EXPECT_EQ(options.easterEffect, 2);
  EXPECT_EQ(options.outlierDetection, 4);
  EXPECT_EQ(options.commandMode, 0) << "the sheet's values are used from now on";
}

// The sheet stays open throughout while child dialogs open over it, and it is cancelled at the end
// to show which changes last. Regressor entries are kept as text of the form NAME(regeff=code),
// and that text is what the list compares and shows.
TEST_F(TramoSheetWindow, RegressorDialogRefusesUnknownNamesAndTheListKeepsOneOfEach) {
  txTramoSeatsOptions options;
  options.runType = 0;
  // The answer must be queued before the click, since clickButton() opens the child dialog and
  // comes back only after it has closed.
  const auto add = [this](ModalWindow& d, std::vector<std::pair<int32_t, std::string>> fields,
                          std::function<void(ModalWindow&)> inspect = {}) {
    script_.expect({kExogDialog, std::move(fields), 1, std::move(inspect)});
    EXPECT_TRUE(d.clickButton(tramoctl::kExogAdd));
  };
  const bool ok = runSheet(options, 2, [&](ModalWindow& d) {
    // Not a series or group: refused, told, and asked again with the name kept.
    script_.expect({kExogDialog, {{tramoctl::kExogName, "nosuch"}}, 1, [](ModalWindow& child) {
                      EXPECT_EQ(child.windowTitle().toStdString(), "User Exogenous Series/Group");
                      EXPECT_FALSE(enabled(child, tramoctl::kExogEffect)) << "SEATS does not run";
                      EXPECT_FALSE(enabled(child, tramoctl::kExogEffectLabel));
                      EXPECT_FALSE(enabled(child, tramoctl::kExogHoliday)) << "no trading day adjustment";
                    }});
    // This one click uses two answers, the refused "nosuch" queued above and the one queued here,
    // because the dialog asks again before the click returns.
    add(d, {}, [](ModalWindow& child) {
      EXPECT_EQ(child.itemText(tramoctl::kExogName), "nosuch");
      ASSERT_TRUE(child.fillItem(tramoctl::kExogName, "g"));
    });
    // The name typed as "g" is stored in upper case, and with no effect chosen the entry gets
    // regeff=add.
    EXPECT_EQ(rows(d, tramoctl::kExogList), std::vector<std::string>{"G(regeff=add)"});

    // The effect list in the child dialog follows the box as it now stands in the open sheet: it
    // was off while SEATS was unticked and is enabled for the next entry.
    ASSERT_TRUE(d.fillItem(tramoctl::kRunSeats, "1"));
    add(d, {{tramoctl::kExogName, "x"}, {tramoctl::kExogEffect, "Trend"}},
        [](ModalWindow& child) { EXPECT_TRUE(enabled(child, tramoctl::kExogEffect)); });
    // The entry before was typed as "x" and this one as "X". Both become X(regeff=trd), so the
    // second adds no row.
    add(d, {{tramoctl::kExogName, "X"}, {tramoctl::kExogEffect, "Trend"}});
    EXPECT_EQ(rows(d, tramoctl::kExogList), (std::vector<std::string>{"G(regeff=add)", "X(regeff=trd)"}))
        << "the same entry twice is kept once";

    selectRow(d, tramoctl::kExogList, 1);
    script_.expect({kExogDialog, {}, 1, [](ModalWindow& child) {
                      EXPECT_EQ(child.itemText(tramoctl::kExogName), "X");
                      EXPECT_EQ(child.itemText(tramoctl::kExogEffect), "Trend");
                      ASSERT_TRUE(child.fillItem(tramoctl::kExogEffect, "Cycle"));
                    }});
    EXPECT_TRUE(d.clickButton(tramoctl::kExogEdit));
    // Edit replaces the selected entry where it stands: row 1 changes from trd to cyc and row 0 is
    // untouched.
    EXPECT_EQ(rows(d, tramoctl::kExogList), (std::vector<std::string>{"G(regeff=add)", "X(regeff=cyc)"}));

    selectRow(d, tramoctl::kExogList, 0);
    // The answer to the question is queued before the click, for the same reason as the dialogs.
    // The same row is then tried twice, once with No and once with Yes.
    ui_->expectMessage("MSG_QUESTION_YN", ui::kAnswerNo);
    EXPECT_TRUE(d.clickButton(tramoctl::kExogRemove));
    EXPECT_EQ(rows(d, tramoctl::kExogList).size(), 2u) << "No keeps the entry";
    ui_->expectMessage("MSG_QUESTION_YN", ui::kAnswerYes);
    EXPECT_TRUE(d.clickButton(tramoctl::kExogRemove));
    EXPECT_EQ(rows(d, tramoctl::kExogList), std::vector<std::string>{"X(regeff=cyc)"});
  });
  EXPECT_FALSE(ok);
  // Unlike the values on the pages, which Cancel leaves alone, the list is written to the record
  // as each child dialog or removal finishes.
  EXPECT_EQ(options.sheetRegressors, std::vector<std::string>{"X(regeff=cyc)"})
      << "list changes stay when the sheet is cancelled";
  const auto& shownMessages = ui_->shownMessages();
  // The three messages are the refusal of NOSUCH and the two removal questions; the repeated entry
  // was dropped without one.
  ASSERT_EQ(shownMessages.size(), 3u);
  EXPECT_EQ(shownMessages[0].style, "MSG_ERROR");
  EXPECT_NE(shownMessages[0].text.find("NOSUCH does not exist or is not a series nor a group"),
            std::string::npos)
      << shownMessages[0].text;
  EXPECT_EQ(shownMessages[1].text, "Remove G(regeff=add) from list?");
}

// The list starts with one valid entry and one of unknown type. The test edits the first, is
// refused on the second and adds a third after one refused date, then cancels and checks the
// stored text.
TEST_F(TramoSheetWindow, OutlierDialogWorksOnTheSampleAndRefusesDatesOutsideIt) {
  // A sample starting in February leaves January 1990 selectable in the dialog, because 1990 is in
  // the year list, while it lies outside the sample. The refusal below needs exactly that.
  book_->smpl("1990m2 1995m12");
  txTramoSeatsOptions options;
  options.outlierDetection = 0;
  // Outliers of this series and page survive into the sheet.
  options.sheetSeries = x_;
  // The series and the page are set together with the list, so that the sheet accepts the entries
  // as its own.
  options.sheetPage = activePage();
  options.sheetOutliers = {"ao=1990.10, regeff=sa", "xx=1991.01, regeff=add"};
  const bool ok = runSheet(options, 2, [&](ModalWindow& d) {
    ASSERT_EQ(rows(d, tramoctl::kOutlierList).size(), 2u);
    // October reads back as October.
    script_.expect({kOutlierDialog, {}, 1, [](ModalWindow& child) {
                      EXPECT_EQ(child.windowTitle().toStdString(), "Outlier Dates");
                      EXPECT_EQ(choices(child, tramoctl::kOutlierYear),
                                (std::vector<std::string>{"1990", "1991", "1992", "1993", "1994", "1995"}));
                      EXPECT_EQ(choices(child, tramoctl::kOutlierPeriod).size(), 12u);
                      EXPECT_EQ(child.itemText(tramoctl::kOutlierYear), "1990");
                      // Read as a number, 1990.10 equals 1990.1, which would lose the difference
                      // between October and January. The period has to be taken from the text.
                      EXPECT_EQ(child.itemText(tramoctl::kOutlierPeriod), "10");
                      EXPECT_TRUE(ticked(child, tramoctl::kOutlierAo));
                      EXPECT_EQ(child.itemText(tramoctl::kOutlierEffect), "Seasonally adjusted series");
                      // An entry has one type: ticking LS replaces AO, and the stored text becomes
                      // "ls=1990.10, regeff=sa" with its date and effect unchanged.
                      ASSERT_TRUE(child.fillItem(tramoctl::kOutlierLs, "1"));
                    }});
    selectRow(d, tramoctl::kOutlierList, 0);
    EXPECT_TRUE(d.clickButton(tramoctl::kOutlierEdit));

    // An entry of no known type is refused before any dialog.
    selectRow(d, tramoctl::kOutlierList, 1);
    // No answer is queued at this point, so a dialog opened by this click would end up in
    // unexpected() and fail the test in TearDown.
    EXPECT_TRUE(d.clickButton(tramoctl::kOutlierEdit));

    // One period before the sample starts: refused, told, asked again.
    script_.expect({kOutlierDialog, {}, 1, [](ModalWindow& child) {
                      EXPECT_EQ(child.itemText(tramoctl::kOutlierPeriod), "2")
                          << "starts at the sample's start";
                      EXPECT_TRUE(ticked(child, tramoctl::kOutlierAo));
                      ASSERT_TRUE(child.fillItem(tramoctl::kOutlierPeriod, "1"));
                    }});
    script_.expect({kOutlierDialog, {}, 1, [](ModalWindow& child) {
                      // The refused dialog comes back with the month that was entered, not with
                      // the sample's start again.
                      EXPECT_EQ(child.itemText(tramoctl::kOutlierPeriod), "1");
                      ASSERT_TRUE(child.fillItem(tramoctl::kOutlierPeriod, "2"));
                      ASSERT_TRUE(child.fillItem(tramoctl::kOutlierTc, "1"));
                    }});
    EXPECT_TRUE(d.clickButton(tramoctl::kOutlierAdd));
  });
  EXPECT_FALSE(ok);
  // The edited entry keeps its place, the refused one is unchanged and the new one goes to the
  // end. The month is written with two digits, so February gives 1990.02.
  EXPECT_EQ(options.sheetOutliers,
            (std::vector<std::string>{"ls=1990.10, regeff=sa", "xx=1991.01, regeff=add",
                                      "tc=1990.02, regeff=add"}));
  const auto& shownMessages = ui_->shownMessages();
  ASSERT_EQ(shownMessages.size(), 2u);
  EXPECT_NE(shownMessages[0].text.find("unknown TRAMO outlier type"), std::string::npos)
      << shownMessages[0].text;
  EXPECT_NE(shownMessages[1].text.find("Outlier date outside the current sample."), std::string::npos)
      << shownMessages[1].text;
}

// The dialog is built directly from a sample span, so no workfile of each frequency is needed and
// the script takes no part.
TEST_F(TramoSheetWindow, PeriodsFollowTheFrequencyAndEffectsTheSeatsBox) {
  struct Case {
    // The span gives the periods per year, then the first year and period, then the last. For {4,
    // 1990, 1, 1999, 4} the year list has 1999 - 1990 + 1 = 10 entries.
    TramoSampleSpan span;
    bool runSeats;
    size_t years;
    size_t periods;
    bool periodShown;
  } cases[] = {
      {{4, 1990, 1, 1999, 4}, true, 10, 4, true},
      {{2, 1990, 1, 1995, 2}, false, 6, 2, true},
      {{1, 1990, 1, 2005, 1}, true, 16, 1, false},
  };
  for (const Case& c : cases) {
    // Names the frequency in any failure message, since the checks below are the same lines for
    // all cases.
    SCOPED_TRACE(c.span.periodsPerYear);
    TramoOutlierEntry entry;
    TramoOutlierDialog dialog(nullptr, entry, TramoSheetState{c.runSeats, 0}, c.span);
    // The dialog is never run, so initialise() must be called by hand before its lists and enabled
    // states are read.
    dialog.initialise();
    EXPECT_EQ(choices(dialog, tramoctl::kOutlierYear).size(), c.years);
    EXPECT_EQ(choices(dialog, tramoctl::kOutlierPeriod).size(), c.periods);
    // With annual data the period list still holds its single entry, but the list and its label
    // are hidden because there is nothing to choose.
    EXPECT_EQ(shown(dialog, tramoctl::kOutlierPeriod), c.periodShown);
    EXPECT_EQ(shown(dialog, tramoctl::kOutlierPeriodLabel), c.periodShown);
    EXPECT_EQ(enabled(dialog, tramoctl::kOutlierEffect), c.runSeats);
    EXPECT_EQ(enabled(dialog, tramoctl::kOutlierEffectLabel), c.runSeats);
  }
}

// The same line is typed twice and differs only in how the sheet is answered. The command goes
// through the runner that installWindowServices() put in place, not through options.runSheet() as
// in the tests above.
TEST_F(TramoSheetWindow, ATypedCommandWithoutOptionsAsksTheSheet) {
  // Cancel ends the command without an error and without a run.
  script_.expect({kSheet, {}, 2});
  EXPECT_EQ(testing::runTramoLine("x.tramoseats xb", false).error, 0);
  // OK runs with the sheet's values, up to the missing engines.
  script_.expect({kSheet, {{tramoctl::kBaseName, "adj"}}, 1});
  const testing::CommandOutcome outcome = testing::runTramoLine("x.tramoseats xb", false);
  // Error 9 shows that the command got past the sheet and tried to run, where the cancelled one
  // returned 0.
  EXPECT_EQ(outcome.error, 9) << outcome.message;
  EXPECT_EQ(tramoSeatsOptions().baseName, "ADJ");
  // One sheet for each command: neither answer made it open again.
  EXPECT_EQ(script_.seen(), (std::vector<std::string>{kSheet, kSheet}));
}

}  // namespace
}  // namespace tamrix
