// The filter dialogs in their windows, offscreen (the Qt application is the
// one the options sheet's tests start): the Hodrick-Prescott power rule and
// its red messages, the band-pass dialog's enabling by type and its
// detrending list, and the radio flags of the records. Dialogs are answered
// by script.

#include <gtest/gtest.h>

#include <QComboBox>
#include <QWidget>
#include <string>

#include "analysis/filters/filter_dialog_ids.h"
#include "analysis/filters/ui/filter_dialogs.h"
#include "gui/dialogs/modal_window.h"
#include "gui/dialogs/request_dialog.h"
#include "gui/dialogs/scripted_dialogs.h"
#include "gui/testing/dialog_probes.h"

namespace tamrix {
namespace {

using gui::ModalWindow;
using gui::ScriptedDialogs;

using testing::enabled;
using testing::shown;

class FilterDialogs : public ::testing::Test {
 protected:
  void SetUp() override { installFilterDialogs(); }
};

ui::DialogRequest hpRequest(int32_t periodsPerYear, const char* power) {
  ui::DialogRequest request;
  request.templateName = "SERIES_HPFILTER";
  request.values.setText(hpdlg::kTrend, "HPTREND01");
  request.values.setText(hpdlg::kCycle, "");
  request.values.setText(hpdlg::kLambda, "1600");
  request.values.setText(hpdlg::kPower, power);
  request.values.setNumber(hpdlg::kPeriodsPerYear, periodsPerYear);
  return request;
}

TEST_F(FilterDialogs, LambdaFollowsThePowerByTheFrequencyRule) {
  ScriptedDialogs script;
  std::string opened;
  bool lambdaEditable = false, powerEditable = true;
  script.expect({"SERIES_HPFILTER", {{hpdlg::kRuleRadio, "1"}, {hpdlg::kPower, "4"}}, 1, [&](ModalWindow& d) {
                   powerEditable = enabled(d, hpdlg::kPower);
                   lambdaEditable = enabled(d, hpdlg::kLambda);
                 }});
  // A monthly page: power 2 shows 1600 x 3^2 on opening, power 4 1600 x 3^4.
  const ui::DialogAnswer answer = gui::runRequestDialog(hpRequest(12, "2"), nullptr);
  EXPECT_TRUE(script.unexpected().empty());
  EXPECT_EQ(answer.button, ui::kAnswerOk);
  EXPECT_EQ(answer.values.text(hpdlg::kLambda), "129600");
  EXPECT_TRUE(powerEditable);
  EXPECT_FALSE(lambdaEditable);

  ScriptedDialogs again;
  again.expect({"SERIES_HPFILTER", {}, gui::kPressEscape, [&](ModalWindow& d) {
                  opened = d.itemText(hpdlg::kLambda);
                }});
  (void)gui::runRequestDialog(hpRequest(12, "2"), nullptr);
  EXPECT_EQ(opened, "14400");
}

TEST_F(FilterDialogs, PowersThatCannotBeUsedShowTheirMessages) {
  struct Case {
    const char* power;
    bool powerError, overflow;
  };
  const Case cases[] = {{"0", true, false}, {"-2", true, false}, {"1000", false, true}, {"3", false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.power);
    ScriptedDialogs script;
    bool powerError = false, overflow = false, notes = false;
    std::string lambda;
    script.expect({"SERIES_HPFILTER",
                   {{hpdlg::kRuleRadio, "1"}, {hpdlg::kPower, c.power}},
                   gui::kPressEscape,
                   [&](ModalWindow& d) {
                     powerError = shown(d, hpdlg::kPowerError);
                     overflow = shown(d, hpdlg::kOverflowError);
                     notes = shown(d, hpdlg::kFirstNote) && shown(d, hpdlg::kSecondNote);
                     lambda = d.itemText(hpdlg::kLambda);
                   }});
    (void)gui::runRequestDialog(hpRequest(12, "2"), nullptr);
    EXPECT_EQ(powerError, c.powerError);
    EXPECT_EQ(overflow, c.overflow);
    EXPECT_EQ(notes, !c.powerError && !c.overflow);
    // An unusable power leaves lambda as the last good power made it.
    if (c.powerError || c.overflow) {
      EXPECT_EQ(lambda, "14400");
    }
  }
  // On quarterly data the power does not matter.
  ScriptedDialogs script;
  std::string note;
  script.expect({"SERIES_HPFILTER", {}, gui::kPressEscape, [&](ModalWindow& d) {
                   note = d.itemText(hpdlg::kSecondNote);
                 }});
  (void)gui::runRequestDialog(hpRequest(4, "2"), nullptr);
  EXPECT_EQ(note, "Power does not matter for quarterly data");
}

ui::DialogRequest bandPassRequest(int32_t type, bool randomWalk, int32_t detrend) {
  ui::DialogRequest request;
  request.templateName = "SERIES_BANDPASS_FILTER";
  request.values.setText(bpdlg::kCycle, "BPFILTER01");
  request.values.setText(bpdlg::kNonCyclical, "");
  request.values.setText(bpdlg::kWeights, "");
  request.values.setText(bpdlg::kLow, "6.0");
  request.values.setText(bpdlg::kHigh, "32.0");
  request.values.setText(bpdlg::kLag, "12");
  request.values.setNumber(bpdlg::kType, type);
  request.values.setNumber(bpdlg::kDetrend, detrend);
  request.values.setNumber(bpdlg::kI0, randomWalk ? 0 : 1);
  request.values.setNumber(bpdlg::kI1, randomWalk ? 1 : 0);
  return request;
}

int32_t entries(const ModalWindow& d, int32_t id) {
  const auto* combo = qobject_cast<const QComboBox*>(d.item(id));
  return combo != nullptr ? combo->count() : -1;
}

TEST_F(FilterDialogs, BandPassFieldsFollowTheFilterType) {
  ScriptedDialogs script;
  bool lagForBK = false, detrendForBK = true, lagForAsym = true, detrendForAsym = false;
  int32_t entriesI1 = 0, entriesI0 = 0;
  script.expect({"SERIES_BANDPASS_FILTER", {}, gui::kPressEscape, [&](ModalWindow& d) {
                   lagForBK = enabled(d, bpdlg::kLag) && enabled(d, bpdlg::kLagGroup);
                   detrendForBK = enabled(d, bpdlg::kDetrend) || enabled(d, bpdlg::kI1);
                   entriesI1 = entries(d, bpdlg::kDetrend);
                 }});
  (void)gui::runRequestDialog(bandPassRequest(0, true, 3), nullptr);
  EXPECT_TRUE(lagForBK);
  EXPECT_FALSE(detrendForBK);
  EXPECT_EQ(entriesI1, 4);

  ScriptedDialogs choose;
  choose.expect({"SERIES_BANDPASS_FILTER",
                 {{bpdlg::kType, "Full sample asymmetric (Christiano-Fitzgerald)"}, {bpdlg::kI0, "1"}},
                 1,
                 [&](ModalWindow& d) {
                   lagForAsym = enabled(d, bpdlg::kLag);
                   detrendForAsym = enabled(d, bpdlg::kDetrend) && enabled(d, bpdlg::kStationarityGroup);
                   entriesI0 = entries(d, bpdlg::kDetrend);
                 }});
  // A drift adjustment remembered from random-walk data becomes the linear
  // trend when the data are stationary.
  const ui::DialogAnswer answer = gui::runRequestDialog(bandPassRequest(0, true, 3), nullptr);
  EXPECT_TRUE(choose.unexpected().empty());
  EXPECT_FALSE(lagForAsym);
  EXPECT_TRUE(detrendForAsym);
  EXPECT_EQ(entriesI0, 3);
  EXPECT_EQ(answer.values.number(bpdlg::kType), 2);
  EXPECT_EQ(answer.values.number(bpdlg::kDetrend), 2);
  EXPECT_EQ(answer.values.number(bpdlg::kI0), 1);
  EXPECT_EQ(answer.values.number(bpdlg::kI1), 0);
}

TEST_F(FilterDialogs, RadioFlagsGoInAndOutOneAControl) {
  ui::DialogRequest request;
  request.templateName = "SERIES_IDENT";
  request.values.setNumber(identdlg::kOrderRadios[0], 0);
  request.values.setNumber(identdlg::kOrderRadios[1], 1);
  request.values.setNumber(identdlg::kOrderRadios[2], 0);
  request.values.setText(identdlg::kLags, "24");
  ScriptedDialogs script;
  script.expect({"SERIES_IDENT", {{identdlg::kLags, "123456"}}, 1});
  ui::DialogAnswer answer = gui::runRequestDialog(request, nullptr);
  EXPECT_EQ(answer.values.number(identdlg::kOrderRadios[0]), 0);
  EXPECT_EQ(answer.values.number(identdlg::kOrderRadios[1]), 1);
  EXPECT_EQ(answer.values.number(identdlg::kOrderRadios[2]), 0);
  EXPECT_EQ(answer.values.text(identdlg::kLags), "1234") << "the lag text holds four characters";

  ui::DialogRequest smooth;
  smooth.templateName = "SERIES_SMOOTH";
  for (int32_t m = 0; m < 5; ++m) smooth.values.setNumber(smdlg::kMethodRadios[m], m == 1 ? 1 : 0);
  smooth.values.setText(smdlg::kName, "XSM");
  ScriptedDialogs pick;
  pick.expect({"SERIES_SMOOTH", {{smdlg::kMethodRadios[3], "1"}}, 1});
  answer = gui::runRequestDialog(smooth, nullptr);
  for (int32_t m = 0; m < 5; ++m)
    EXPECT_EQ(answer.values.number(smdlg::kMethodRadios[m]), m == 3 ? 1 : 0) << m;
}

}  // namespace
}  // namespace tamrix
