// The "VAR Specification" sheet: the record filled from a VAR and read back
// (trend cases, a VEC's exogenous list without C), the VEC checks after OK
// with the sheet opening again on the same entries, the kind switch on the
// Basics page, the "do not apply" state of the other pages for a VAR, and
// Cancel leaving the VAR as it was.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <memory>
#include <span>
#include <string>

#include "gui/testing/dialog_probes.h"
#include "estimation/var/ui/var_spec_sheet.h"
#include "estimation/var/var_object.h"
#include "estimation/var/var_spec_dialog.h"
#include "gui/dialogs/property_sheet.h"
#include "gui/dialogs/scripted_dialogs.h"
#include "platform/testing/test_support.h"
#include "platform/ui/qt/qt_text.h"
#include "platform/ui/scripted_backend.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"

namespace tamrix {
namespace {


using testing::enabled;
using testing::shown;
// An empty result can mean an empty edit, a missing control or one that is not a line edit. Boxes
// of several lines need boxText.
std::string lineText(const gui::PropertyPage& page, int32_t control) {
  auto* e = qobject_cast<QLineEdit*>(page.item(control));
  return e == nullptr ? std::string() : ui::qt::fromQString(e->text());
}
std::string boxText(const gui::PropertyPage& page, int32_t control) {
  auto* e = qobject_cast<QPlainTextEdit*>(page.item(control));
  return e == nullptr ? std::string() : ui::qt::fromQString(e->toPlainText());
}

// Each test starts without a sheet runner, and the one found is put back afterwards. Tests that
// need the sheet opened by the VAR install it themselves; the others build the sheet directly or
// work on the record alone.
class VarSpecSheetTest : public testing::ThreadErrorFixture {
 protected:
  void SetUp() override {
    ThreadErrorFixture::SetUp();
    previous_ = installVARSpecSheetRunner(nullptr);
  }
  void TearDown() override {
    (void)installVARSpecSheetRunner(previous_);
    ThreadErrorFixture::TearDown();
  }
  testing::CreatedWorkfile page_{"q 1990 2009"};
  VARSpecSheetRunner previous_ = nullptr;
};

TEST_F(VarSpecSheetTest, TheRecordCarriesTheTrendCaseBothWays) {
  struct Case {
    int32_t trend;
    size_t radio;
  };
  // The VAR's trend code and the radio's place differ: codes 3, 4, 0, 1, 2 belong to radios 0 to
  // 4. Every pair is tried in both directions, since an error in one table alone would save a
  // trend other than the one chosen.
  for (const Case c : {Case{3, 0}, Case{4, 1}, Case{0, 2}, Case{1, 3}, Case{2, 4}}) {
    SCOPED_TRACE(c.trend);
    VAR var;
    var.setSpecification(1, "X Y Z", "1 2", "C W", "", c.trend, 2);
    VARSpecRecord r;
    ASSERT_EQ(var.writeSpecificationRecord(r), 1);
    EXPECT_EQ(r.trendCaseRadios[c.radio], 1);
    EXPECT_EQ(r.vectorErrorCorrection, 1);
    // A VEC's constant comes from its trend case, so "C W" is shown without the C.
    EXPECT_EQ(r.exogenousText, "W");
    EXPECT_EQ(r.rankText, "2");
    VAR other;
    // A user may still type the C, in small letters too. Reading the record drops it again and
    // stores the rest in capitals, giving "W".
    r.exogenousText = "c w";
    ASSERT_EQ(other.readSpecificationRecord(r), 1);
    EXPECT_EQ(other.trendCase, c.trend);
    EXPECT_EQ(other.rank, 2);
    EXPECT_EQ(other.exogText, "W");
    EXPECT_EQ(other.kind, 1);
  }
}

TEST_F(VarSpecSheetTest, VecEntriesNeedTwoSeriesAndARankBelowTheirCountAndEveryEntryLags) {
  struct Case {
    int32_t vec;
    const char* endogenous;
    const char* rank;
    const char* lags;
    int32_t error;
  };
  // For a VEC the rank must lie between 1 and one less than the number of series: with three, 1
  // and 2 pass, while 0, 3 and an empty rank give 92. The number of series is checked first, so a
  // single series with rank 1 gives 998 and not 92. Empty lags give 1053 for both kinds. A VAR
  // needs neither a rank nor a second series, and accepts the lag text "0".
  const Case cases[] = {{1, "x y z", "1", "1 2", 0},  {1, "x y z", "2", "1 2", 0},   {1, "x y z", "0", "1 2", 92},
                        {1, "x y z", "3", "1 2", 92}, {1, "x y z", "", "1 2", 92},   {1, "x", "1", "1 2", 998},
                        {1, "", "1", "1 2", 998},     {1, "x y", "1", " ", 1053},    {0, "x y", "", "", 1053},
                        {0, "x y", "", "0", 0},       {0, "x", "", "1 4", 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.endogenous) + " / " + c.rank + " / " + c.lags);
    VARSpecRecord r;
    r.vectorErrorCorrection = c.vec;
    // The two kind flags are a pair of radios, so exactly one of them is set.
    r.unrestrictedVAR = 1 - c.vec;
    r.endogenousText = c.endogenous;
    r.rankText = c.rank;
    r.lagText = c.lags;
    EXPECT_EQ(checkVARSpecRecord(r), c.error == 0);
    EXPECT_EQ(currentThreadErrorCode(), c.error);
    // The code alone does not say what was wrong, so the wording is checked as well for this
    // error.
    if (c.error == 998) {
      EXPECT_NE(std::string(formatThreadErrorMessage(false).view())
                    .find("VEC specification requires at least 2 series."),
                std::string::npos);
    }
    threadErrorClear();
  }
}

TEST_F(VarSpecSheetTest, TheKindSwitchAddsOrRemovesTheConstant) {
  VAR var;
  // The specification starts as a VEC without a C in its list, so a C that appears later can only
  // come from the switch of kind.
  var.setSpecification(1, "X Y", "1 2", "W", "", 0, 1);
  VARSpecRecord r;
  ASSERT_EQ(var.writeSpecificationRecord(r), 1);
  std::unique_ptr<gui::TabSheet> sheet = makeVARSpecificationSheet(r, var, nullptr);
  sheet->initialise();
  auto* basics = dynamic_cast<VARVECSpecPage*>(sheet->page(0));
  auto* coint = dynamic_cast<CointSpecPage*>(sheet->page(1));
  auto* restrict = dynamic_cast<VARRestrictPage*>(sheet->page(2));
  ASSERT_TRUE(basics != nullptr && coint != nullptr&& restrict != nullptr);
  EXPECT_EQ(sheet->page(0)->caption(), "Basics");
  EXPECT_EQ(sheet->page(2)->caption(), "VEC Restrictions");
  EXPECT_EQ(lineText(*basics, varsheet::kExogenous), "W");
  EXPECT_TRUE(shown(*coint, varsheet::kRank));
  EXPECT_TRUE(enabled(*restrict, varsheet::kImpose));
  EXPECT_FALSE(enabled(*restrict, varsheet::kRestrictions)) << "not imposed";
  EXPECT_NE(boxText(*restrict, varsheet::kGuide).find("Impose Restrictions"), std::string::npos);

  // An unrestricted VAR has no trend case to supply its constant, so the switch puts C in front of
  // the list: "W" becomes "C W".
  qobject_cast<QAbstractButton*>(basics->item(varsheet::kVar))->click();
  EXPECT_EQ(basics->kind(), 0);
  EXPECT_EQ(lineText(*basics, varsheet::kExogenous), "C W");
  // No tab is changed here, so the other two pages are refreshed by hand to take up the kind now
  // chosen on Basics.
  coint->refresh();
  restrict->refresh();
  EXPECT_FALSE(shown(*coint, varsheet::kRank));
  EXPECT_FALSE(enabled(*coint, varsheet::kTrend1));
  EXPECT_EQ(qobject_cast<QLabel*>(coint->item(varsheet::kDoesNotApply))->text().toStdString(),
            "Options do not apply to Unrestricted VAR");
  EXPECT_FALSE(enabled(*restrict, varsheet::kImpose));
  EXPECT_EQ(boxText(*restrict, varsheet::kGuide), "\n      Options do not apply to Unrestricted VARs");

  qobject_cast<QAbstractButton*>(basics->item(varsheet::kVec))->click();
  EXPECT_EQ(lineText(*basics, varsheet::kExogenous), "W");
  // The refresh has to come before the click: the impose box was disabled for the VAR, and a click
  // on a disabled button has no effect.
  restrict->refresh();
  qobject_cast<QAbstractButton*>(restrict->item(varsheet::kImpose))->click();
  EXPECT_TRUE(enabled(*restrict, varsheet::kRestrictions));
  // The record shows the choice at once, although the sheet's pages have not been applied.
  EXPECT_EQ(r.imposeRestrictions, 1);
}

TEST_F(VarSpecSheetTest, FailedChecksReopenTheSheetWithTheEntries) {
  testing::ScopedScriptedUi user;
  installVARSpecificationSheet();
  VAR var;
  var.setSpecification(1, "X Y Z", "1 2", "", "", 0, 1);
  gui::ScriptedDialogs script;
  std::string rankSeen;
  // Rank 3 with three series fails the check that follows OK, which brings up one message and then
  // the sheet a second time.
  script.expect({varsheet::kCaption, {{varsheet::kRank, "3"}}, 1});
  // The callback first notes the rank the reopened sheet shows, then corrects it to 2 so that this
  // OK is accepted and the call returns 1.
  script.expect({varsheet::kCaption, {}, 1, [&](gui::ModalWindow& d) {
                   rankSeen = ui::qt::fromQString(qobject_cast<QLineEdit*>(d.item(varsheet::kRank))->text());
                   (void)d.fillItem(varsheet::kRank, "2");
                 }});
  user->expectMessage("MSG_ERROR", ui::kAnswerOk);
  EXPECT_EQ(var.specificationDialog(), 1);
  EXPECT_TRUE(script.unexpected().empty());
  EXPECT_EQ(script.seen().size(), 2U);
  EXPECT_EQ(rankSeen, "3") << "the entries stay";
  EXPECT_EQ(var.rank, 2);
  ASSERT_EQ(user->shownMessages().size(), 1U);
  EXPECT_NE(user->shownMessages()[0].text.find("cointegrating"), std::string::npos);

  // A valid rank is typed and then cancelled: the call returns 0, the VAR keeps rank 2 and no
  // error is left pending.
  script.expect({varsheet::kCaption, {{varsheet::kRank, "1"}}, gui::kPressEscape});
  EXPECT_EQ(var.specificationDialog(), 0);
  EXPECT_EQ(var.rank, 2);
  EXPECT_FALSE(threadErrorPending());
}

// The sheet of a VAR command that asks for it opens on the exogenous list
// the line gives, an empty one after a bare "@" (no constant), and on the
// VAR's own list when the line gives none; a cancel keeps that list.
TEST_F(VarSpecSheetTest, TheSheetOpensOnTheExogenousListTheLineGives) {
  testing::ScopedScriptedUi user;
  installVARSpecificationSheet();
  struct Case {
    const char* arguments;
    const char* shown;
  };
  for (const Case& c : {Case{"1 2 x y", "C W"}, Case{"1 2 x y @ c z", "c z"}, Case{"1 2 x y @", ""}}) {
    SCOPED_TRACE(c.arguments);
    VAR var;
    var.setSpecification(0, "X Y", "1 2", "C W", "", 0, 1);
    gui::ScriptedDialogs script;
    // The starting text differs from every expected one. In the last case an empty list is
    // expected, and an empty start would match it even if the sheet had not opened.
    std::string shownText = "(not shown)";
    script.expect({varsheet::kCaption, {}, gui::kPressEscape, [&](gui::ModalWindow& d) {
                     shownText = ui::qt::fromQString(qobject_cast<QLineEdit*>(d.item(varsheet::kExogenous))->text());
                   }});
    // The single option "?" is what makes the estimation ask with the sheet.
    const vstring ask("?");
    // A cancelled sheet makes the estimation return false, and any error it leaves is cleared
    // before the next case.
    EXPECT_FALSE(var.estimate(0, c.arguments, std::span<const vstring>(&ask, 1)));
    threadErrorClear();
    EXPECT_TRUE(script.unexpected().empty());
    EXPECT_EQ(shownText, c.shown);
    EXPECT_EQ(var.exogText, "C W") << "a cancel keeps the VAR's list";
  }
}

// There is neither a scripted user nor an installed runner here, so the request for the sheet
// cannot be answered: the call returns 0 as a cancel does, but with error 80 set.
TEST_F(VarSpecSheetTest, WithoutAUserThePromptIsIncompleteInBatch) {
  VAR var;
  var.setSpecification(0, "X Y", "1 2", "C", "", 0, 1);
  EXPECT_EQ(var.specificationDialog(), 0);
  EXPECT_EQ(currentThreadErrorCode(), 80);
  threadErrorClear();
}

}  // namespace
}  // namespace tamrix
