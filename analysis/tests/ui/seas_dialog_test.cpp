// The seasonal adjustment dialog in its window, offscreen and answered by
// script: each form offers its own method pair and keeps the other out of
// sight, the holiday and trading-day choices beyond "Never" need monthly
// data, every radio comes back as its own flag and names are cut to 24
// characters; the procedure asks and runs what the dialog chose, and Cancel
// makes nothing.

#include <gtest/gtest.h>

#include <QWidget>
#include <memory>
#include <string>

#include "analysis/seasonal/ui/seas_dialog.h"
#include "data/series/seas_dialog_ids.h"
#include "data/series/series.h"
#include "gui/dialogs/modal_window.h"
#include "gui/dialogs/request_dialog.h"
#include "gui/dialogs/scripted_dialogs.h"
#include "gui/qt_backend.h"
#include "gui/testing/dialog_probes.h"
#include "objects/view_object.h"
#include "platform/testing/test_support.h"
#include "platform/ui/ui_port.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"
#include "workfile/active_page.h"

namespace tamrix {
namespace {

using gui::ModalWindow;
using gui::ScriptedDialogs;
using seasdlg::kAdjustedName;
using seasdlg::kDifference;
using seasdlg::kFactorName;
using seasdlg::kFrequency;
using seasdlg::kHolidayAlways;
using seasdlg::kHolidayIfSignificant;
using seasdlg::kHolidayNever;
using seasdlg::kMonthlyFrequency;
using seasdlg::kMovingAverageTemplate;
using seasdlg::kQuarterlyFrequency;
using seasdlg::kRatio;
using seasdlg::kSlidingSpans;
using seasdlg::kTradingAlways;
using seasdlg::kTradingIfSignificant;
using seasdlg::kTradingNever;
using seasdlg::kX11Additive;
using seasdlg::kX11Multiplicative;
using seasdlg::kX11Template;

using testing::enabled;
// Inside the dialog's client area, where a user can see it.
bool inSight(const ModalWindow& d, int32_t id) {
  // A control can be put out of sight by its position alone, without being hidden, so the geometry
  // is compared with the size of the dialog. In Qt right() is x + width - 1: in a dialog 300 wide,
  // a control at x 200 of width 100 ends at 299 and passes, while one at x 201 ends at 300 and
  // fails. An id without a widget counts as out of sight.
  const QWidget* w = d.item(id);
  return w != nullptr && w->geometry().right() < d.width() && w->geometry().bottom() < d.height();
}

// The record as the procedure fills it for a multiplicative run.
ui::DialogRequest request(const char* form, int32_t frequency) {
  // Wrapping the form in a std::string makes this a comparison of characters, not of pointers.
  const bool x11 = std::string(form) == kX11Template;
  ui::DialogRequest r;
  r.templateName = form;
  r.values.setText(kAdjustedName, "xsa");
  r.values.setText(kFactorName, "");
  // One method is preselected, and it belongs to the form being opened; the methods of the other
  // form are all 0.
  r.values.setNumber(kX11Multiplicative, x11 ? 1 : 0);
  r.values.setNumber(kX11Additive, 0);
  r.values.setNumber(kRatio, x11 ? 0 : 1);
  r.values.setNumber(kDifference, 0);
  r.values.setNumber(kSlidingSpans, 0);
  // The loop relies on the holiday and trading-day ids being consecutive. It sets both "Never"
  // radios to 1 and the rest of the range to 0.
  for (int32_t id = kHolidayNever; id <= kTradingIfSignificant; ++id) {
    r.values.setNumber(id, id == kHolidayNever || id == kTradingNever ? 1 : 0);
  }
  // The frequency travels with the values so that the dialog can decide which effects to offer.
  r.values.setNumber(kFrequency, frequency);
  return r;
}

// Opens the dialog for three pairs of form and frequency, checks it from inside the probe and
// leaves with Escape.
TEST(SeasDialog, EachFormOffersItsMethodsAndMonthlyDataTheEffects) {
  installSeasDialog();
  struct Case {
    const char* form;
    int32_t frequency;
    bool x11Shown;
    bool effectsEnabled;  // 964, 965, 967, 968
  };
  // The rows separate the two conditions: the second keeps the X11 form but loses the effects with
  // quarterly data, and the third has monthly data but no effects because of its form.
  const Case cases[] = {
      {kX11Template, kMonthlyFrequency, true, true},
      {kX11Template, kQuarterlyFrequency, true, false},
      {kMovingAverageTemplate, kMonthlyFrequency, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.form) + " " + std::to_string(c.frequency));
    ScriptedDialogs script;
    // The checks are made inside the probe, so if it never ran none of them could fail; this flag
    // makes that case visible.
    bool checked = false;
    script.expect({c.form, {}, gui::kPressEscape, [&](ModalWindow& d) {
                     checked = true;
                     for (int32_t id : {kX11Multiplicative, kX11Additive, kSlidingSpans, kHolidayNever, kTradingNever}) {
                       // Both position and enabled state are checked, because a control beyond the
                       // edge that was still enabled could be reached with the keyboard.
                       EXPECT_EQ(inSight(d, id), c.x11Shown) << id;
                       EXPECT_EQ(enabled(d, id), c.x11Shown) << id;
                     }
                     for (int32_t id : {kRatio, kDifference}) {
                       EXPECT_EQ(inSight(d, id), !c.x11Shown) << id;
                       EXPECT_EQ(enabled(d, id), !c.x11Shown) << id;
                     }
                     for (int32_t id : {kHolidayAlways, kHolidayIfSignificant, kTradingAlways, kTradingIfSignificant}) {
                       EXPECT_EQ(enabled(d, id), c.effectsEnabled) << id;
                     }
                     EXPECT_TRUE(inSight(d, kAdjustedName) && inSight(d, kFactorName) && inSight(d, 1));
                     EXPECT_EQ(d.itemText(kAdjustedName), "xsa");
                   }});
    const ui::DialogAnswer answer = gui::runRequestDialog(request(c.form, c.frequency), nullptr);
    EXPECT_TRUE(script.unexpected().empty());
    EXPECT_TRUE(checked);
    EXPECT_EQ(answer.button, ui::kAnswerCancel);
  }
}

// Starts from a multiplicative request with both effects at "Never" and lets the script choose
// differently in each group. The result shows that choosing one radio also clears the flag of the
// one set before.
TEST(SeasDialog, RadiosComeBackAsFlagsAndNamesAreCut) {
  installSeasDialog();
  ScriptedDialogs script;
  script.expect({kX11Template,
                 {{kX11Additive, "1"},
                  {kSlidingSpans, "1"},
                  {kTradingIfSignificant, "1"},
                  {kHolidayAlways, "1"},
                  {kAdjustedName, "abcdefghijklmnopqrstuvwxyz"},
                  {kFactorName, "xsf"}},
                 ui::kAnswerOk});
  const ui::DialogAnswer answer = gui::runRequestDialog(request(kX11Template, kMonthlyFrequency), nullptr);
  EXPECT_TRUE(script.unexpected().empty());
  ASSERT_EQ(answer.button, ui::kAnswerOk);
  // The typed name has 26 letters; the cut to 24 drops y and z.
  EXPECT_EQ(answer.values.text(kAdjustedName), "abcdefghijklmnopqrstuvwx");
  EXPECT_EQ(answer.values.text(kFactorName), "xsf");
  // The flags of the methods that belong to the other form are listed too, and they must come back
  // as 0.
  const std::pair<int32_t, int32_t> flags[] = {
      {kX11Multiplicative, 0}, {kX11Additive, 1},          {kRatio, 0},         {kDifference, 0},
      {kSlidingSpans, 1},      {kHolidayNever, 0},         {kHolidayAlways, 1}, {kHolidayIfSignificant, 0},
      {kTradingNever, 0},      {kTradingAlways, 0},        {kTradingIfSignificant, 1},
  };
  // The default of -1 separates a flag that is missing from the answer from one that is 0.
  for (const auto& [id, flag] : flags) EXPECT_EQ(answer.values.number(id, -1), flag) << id;
  EXPECT_EQ(answer.values.number(kFrequency), kMonthlyFrequency) << "the frequency passes through";
}

// Runs the adjustment from the series itself: first with OK, comparing the results with values
// known in advance, then with Escape, checking that no series was created.
TEST(SeasDialog, TheProcedureAsksAndRunsTheChoice) {
  installSeasDialog();
  auto previous = ui::installUiBackend(std::make_unique<gui::QtUiBackend>());
  {
    testing::CreatedWorkfile book("m 1990m1 1997m12");
    // A straight line plus a fixed monthly pattern that sums to zero: the
    // centred 2x12 average passes the line through exactly, so the
    // additive factors are the pattern itself.
    ASSERT_EQ(testing::runCommandLine("series x = 50 + 0.5 * @trend + 3 * (@month = 1) - 2 * (@month = 7) - "
                                      "(@month = 10)"),
              0);
    auto* x = dynamic_cast<series*>(book->findObject(vstring("X"), 0, false));
    ASSERT_NE(x, nullptr);

    ScriptedDialogs script;
    // The script chooses the difference method and names the factor series, but leaves the
    // adjusted name alone, so XSA has to come from the argument of seasonalAdjust.
    script.expect({kMovingAverageTemplate, {{kDifference, "1"}, {kFactorName, "xsf"}}, ui::kAnswerOk});
    // No options are passed, and the procedure asks through the dialog.
    const std::unique_ptr<viewObject> table(x->seasonalAdjust({}, vstring("xsa")));
    EXPECT_NE(table, nullptr) << "the factor table is the view";
    ASSERT_FALSE(threadErrorPending()) << currentThreadErrorCode();
    EXPECT_TRUE(script.unexpected().empty());
    auto* adjusted = dynamic_cast<series*>(book->findObject(vstring("XSA"), 0, false));
    auto* factors = dynamic_cast<series*>(book->findObject(vstring("XSF"), 0, false));
    ASSERT_NE(adjusted, nullptr);
    ASSERT_NE(factors, nullptr);
    // The sample starts in January and @trend is 0 there, so t = 0 is month 1. For example, t = 6
    // is July: the factor is -2 and the adjusted value 50 + 0.5 * 6 = 53. Two full years cover
    // each month twice, including the first months, where a centred average has no complete
    // window.
    for (int32_t t = 0; t < 24; ++t) {
      const int32_t month = t % 12 + 1;
      const double pattern = month == 1 ? 3 : month == 7 ? -2 : month == 10 ? -1 : 0;
      EXPECT_NEAR(factors->valueAt(t), pattern, 1e-9) << t;
      EXPECT_NEAR(adjusted->valueAt(t), 50 + 0.5 * t, 1e-9) << t;
    }

    // Both names are given in the argument this time, so the series could have been created
    // without further input; only the Escape prevents it.
    script.expect({kMovingAverageTemplate, {}, gui::kPressEscape});
    EXPECT_EQ(std::unique_ptr<viewObject>(x->seasonalAdjust({}, vstring("ysa ysf"))), nullptr);
    EXPECT_FALSE(threadErrorPending()) << "Cancel ends quietly";
    // Neither the adjusted series nor the factors may exist after Cancel, which shows that nothing
    // is created before the answer is known.
    EXPECT_EQ(book->findObject(vstring("YSA"), 0, false), nullptr);
    EXPECT_EQ(book->findObject(vstring("YSF"), 0, false), nullptr);
    threadErrorClear();
  }
  (void)ui::installUiBackend(std::move(previous));
}

}  // namespace
}  // namespace tamrix
