// A series' "Properties" sheet offscreen, through view 17: the pages each
// kind of series gets, the conversion code the frequency page stores, the
// formula choice (an empty formula stays data, leaving a formula freezes its
// values), the display page's digits rules and format word, and the value
// map attached upper-cased. Dialogs are answered by script.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QWidget>
#include <string>
#include <vector>

#include "app/startup/engine_services.h"
#include "data/series/series.h"
#include "data/series/ui/link_dialog.h"
#include "data/series/ui/series_properties_sheet.h"
#include "data/valmap/value_map.h"
#include "gui/dialogs/modal_window.h"
#include "gui/dialogs/property_sheet.h"
#include "gui/dialogs/scripted_dialogs.h"
#include "platform/testing/test_support.h"
#include "runtime/display_format.h"
#include "runtime/thread_error.h"
#include "workfile/active_page.h"

namespace tamrix {
namespace {

namespace ctl = serpropctl;
using gui::ModalWindow;

bool isSheetItemEnabled(const ModalWindow& d, int32_t id) { return d.item(id) != nullptr && d.item(id)->isEnabled(); }
// A missing item counts as hidden, so EXPECT_FALSE(hidden(...)) also proves that the item exists.
// isHidden() looks at the item's own state, so a control on a tab that is not in front does not
// count as hidden for that reason.
bool hidden(const ModalWindow& d, int32_t id) { return d.item(id) == nullptr || d.item(id)->isHidden(); }

// Page captions in tab order. The cast is to a reference, so a window that is not a tab sheet
// throws std::bad_cast and fails the test.
std::vector<std::string> captions(ModalWindow& d) {
  auto& sheet = dynamic_cast<gui::TabSheet&>(d);
  std::vector<std::string> names;
  for (int32_t i = 0; i < sheet.pageCount(); ++i) names.push_back(sheet.page(i)->caption());
  return names;
}

class SeriesPropertiesSheet : public ::testing::Test {
 protected:
  void SetUp() override {
    // The function-local static runs installEngineServices() once per process, however many tests
    // use the fixture. The sheet's installer and the error reset below run before each test.
    static const bool installed = [] {
      installEngineServices();
      return true;
    }();
    (void)installed;
    installSeriesPropertiesSheet();
    threadErrorClear();
  }
  void TearDown() override {
    // The streamed front() is evaluated when the expectation fails, that is when the list has an
    // entry, so an empty list is not read.
    EXPECT_TRUE(script_.unexpected().empty()) << script_.unexpected().front();
    // The counterpart of the check above: an answer still queued means that a sheet did not open,
    // for example when it was expected to reopen after an error.
    EXPECT_EQ(script_.pending(), 0u) << "dialogs the test expected did not come";
    threadErrorClear();
  }

  // Upper-cases the name before the lookup, so tests can write "x". Gives null when the active
  // page has no such object or the object is not a series.
  static series* named(const char* name) {
    vstring upper(name);
    upper.upperCaseAll();
    return dynamic_cast<series*>(activePage()->findObject(upper, 0, false));
  }
  // View 17 of the series, answered by the script.
  void properties(const char* name, std::vector<std::pair<int32_t, std::string>> fields, int32_t button,
                  std::function<void(ModalWindow&)> inspect = {}) {
    // Queued before runView(), which opens the sheet and takes the answer. The fields are filled
    // first, then inspect runs, then the button is pressed. So inspect sees the sheet as filled,
    // and what it changes itself is stored too when the button is 1.
    script_.expect({kSeriesPropertiesCaption, std::move(fields), button, std::move(inspect)});
    series* s = named(name);
    // ASSERT leaves this helper, not the test that called it. The answer queued above then stays
    // pending and TearDown() reports it as well.
    ASSERT_NE(s, nullptr) << name;
    (void)s->runView(17, 0);
  }

  // Declared before script_, so it is built first and destroyed last.
  testing::ScopedScriptedUi ui_;
  gui::ScriptedDialogs script_;
};

TEST_F(SeriesPropertiesSheet, EachKindGetsItsPages) {
  testing::CreatedWorkfile dated("q 2000 2009");
  ASSERT_EQ(testing::runCommandLine("series x = @trend"), 0);
  ASSERT_EQ(testing::runCommandLine("alpha a = \"t\""), 0);
  properties("x", {}, 2, [](ModalWindow& d) {
    EXPECT_EQ(captions(d), (std::vector<std::string>{"Display", "Values", "Freq Conversion", "Value Map"}));
    EXPECT_TRUE(hidden(d, gui::kApplyButtonId));
    EXPECT_EQ(d.itemText(ctl::kTextLabel), "Expression (formula) for series values");
    EXPECT_FALSE(isSheetItemEnabled(d, ctl::kText)) << "numeric data needs no text";
  });
  properties("a", {}, 2, [](ModalWindow& d) {
    EXPECT_EQ(captions(d), (std::vector<std::string>{"Display", "Values", "Value Map"}));
    // The data choice is the same control for both kinds of series; its caption changes for an
    // alpha.
    EXPECT_EQ(d.itemText(ctl::kNumericData), "Alphanumeric (text) data");
    EXPECT_TRUE(hidden(d, formatctl::kFormat)) << "text has no number format";
    EXPECT_FALSE(hidden(d, formatctl::kWidth));
    // One text box serves both the formula and the database choice. Selecting either relabels it,
    // and the formula choice enables it.
    ASSERT_TRUE(d.fillItem(ctl::kFormula, "1"));
    EXPECT_EQ(d.itemText(ctl::kTextLabel), "Expression (formula) for alpha values");
    EXPECT_TRUE(isSheetItemEnabled(d, ctl::kText));
    ASSERT_TRUE(d.fillItem(ctl::kDatabaseLink, "1"));
    EXPECT_EQ(d.itemText(ctl::kTextLabel), "Specification for database fetch");
  });
  // Opened while the quarterly workfile still exists. Commands and named() work on the active
  // page, so y is created and found in the undated workfile.
  testing::CreatedWorkfile undated("u 10");
  ASSERT_EQ(testing::runCommandLine("series y = 1"), 0);
  properties("y", {}, 2, [](ModalWindow& d) {
    EXPECT_EQ(captions(d), (std::vector<std::string>{"Display", "Values", "Value Map"}))
        << "no conversion undated";
  });
}

TEST_F(SeriesPropertiesSheet, ConversionCodeOfTheFrequencyPage) {
  testing::CreatedWorkfile book("q 2000 2009");
  ASSERT_EQ(testing::runCommandLine("series x = @trend"), 0);
  // The method stands before the box in the list because the propagate box is enabled once a
  // high-to-low method is chosen.
  properties(
      "x",
      {{ctl::kHighToLow, "Sum observations"}, {ctl::kLowToHigh, "Tamrix default"}, {ctl::kPropagate, "1"}}, 1,
      [](ModalWindow& d) { EXPECT_TRUE(isSheetItemEnabled(d, ctl::kPropagate)); });
  // "Sum observations" gives 2 and the propagate box 0x80; the default low-to-high choice adds
  // nothing.
  EXPECT_EQ(named("x")->conversionCode(), 0x82);
  properties("x", {{ctl::kHighToLow, "Tamrix default"}, {ctl::kLowToHigh, "Linear-match last"}}, 1,
             [](ModalWindow& d) {
               EXPECT_FALSE(isSheetItemEnabled(d, ctl::kPropagate)) << "nothing to propagate with the default";
             });
  // 0x500 comes wholly from "Linear-match last". The box was ticked by the first run, and its bit
  // would have made this 0x580.
  EXPECT_EQ(named("x")->conversionCode(), 0x500) << "a disabled propagate box stores no bit";
}

TEST_F(SeriesPropertiesSheet, FormulaChoicesAndTheirValues) {
  testing::CreatedWorkfile book("a 2000 2004");
  ASSERT_EQ(testing::runCommandLine("series x = @trend"), 0);
  ASSERT_EQ(testing::runCommandLine("series y = 5"), 0);
  // A formula without text stays data.
  properties("y", {{ctl::kFormula, "1"}}, 1);
  EXPECT_EQ(named("y")->kind(), serieskind::kNumeric);
  EXPECT_EQ(named("y")->valueAt(2), 5);
  // A formula follows its inputs.
  properties("y", {{ctl::kFormula, "1"}, {ctl::kText, "x * 2"}}, 1);
  EXPECT_EQ(named("y")->kind(), serieskind::kFormula);
  ASSERT_EQ(testing::runCommandLine("series x = 10 * @trend"), 0);
  // @trend counts from 0, so index 2 of the new x is 20 and y is 40. With the old x it would be 4,
  // which shows that y was recomputed.
  EXPECT_EQ(named("y")->valueAt(2), 40);
  // Back to data: the values stay as last computed and the formula goes.
  properties("y", {}, 1, [](ModalWindow& d) {
    // The formula typed as "x * 2" comes back in upper case.
    EXPECT_EQ(d.itemText(ctl::kText), "X * 2");
    EXPECT_TRUE(isSheetItemEnabled(d, ctl::kText));
    ASSERT_TRUE(d.fillItem(ctl::kNumericData, "1"));
    EXPECT_FALSE(isSheetItemEnabled(d, ctl::kText));
  });
  EXPECT_EQ(named("y")->kind(), serieskind::kNumeric);
  ASSERT_EQ(testing::runCommandLine("series x = 1"), 0);
  // A formula still in force would give 1 * 2 = 2 here.
  EXPECT_EQ(named("y")->valueAt(2), 40);
  // A formula that cannot compile is shown and the sheet opens again as the
  // user left it.
  script_.expect({kSeriesPropertiesCaption, {{ctl::kFormula, "1"}, {ctl::kText, "x + ("}}, 1});
  // The second answer belongs to the same runView() call, which opens the sheet again after the
  // error. Button 2 then leaves without storing, so y stays numeric although the formula choice
  // was selected.
  script_.expect(
      {kSeriesPropertiesCaption, {}, 2, [](ModalWindow& d) { EXPECT_EQ(d.itemText(ctl::kText), "x + ("); }});
  (void)named("y")->runView(17, 0);
  // ASSERT, because back() on an empty list is undefined behaviour.
  ASSERT_FALSE(ui_->shownMessages().empty());
  EXPECT_EQ(ui_->shownMessages().back().style, "MSG_ERROR");
  EXPECT_EQ(named("y")->kind(), serieskind::kNumeric);
}

TEST_F(SeriesPropertiesSheet, DisplayDigitsRulesAndTheValueMap) {
  testing::CreatedWorkfile book("a 2000 2004");
  ASSERT_EQ(testing::runCommandLine("series x = @trend"), 0);
  // The map has to exist under its upper-case name before the sheet runs; the name is typed in
  // lower case below.
  ASSERT_NE(ValMap::constructNamed(vstring("LABELS"), true, true), nullptr);
  properties("x", {{ctl::kValMapName, "labels"}}, 1, [](ModalWindow& d) {
    // Goes through a character format first, so that the next line is a real change into fixed
    // decimals, the step that puts 2 in the digits box.
    ASSERT_TRUE(d.fillItem(formatctl::kFormat, "Fixed characters"));
    ASSERT_TRUE(d.fillItem(formatctl::kFormat, "Fixed decimal"));
    EXPECT_EQ(d.itemText(formatctl::kDigits), "2") << "into fixed decimals from characters";
    EXPECT_EQ(d.itemText(formatctl::kDigitsLabel), "Decimal places:");
    ASSERT_TRUE(d.fillItem(formatctl::kFormat, "Percentage"));
    EXPECT_EQ(d.itemText(formatctl::kDigits), "2") << "kept between the two";
    ASSERT_TRUE(d.fillItem(formatctl::kDigits, "3"));
    ASSERT_TRUE(d.fillItem(formatctl::kFormat, "Day"));
    EXPECT_TRUE(hidden(d, formatctl::kDigits));
    EXPECT_FALSE(hidden(d, formatctl::kDatePicture));
    // One check box with two uses: its caption changes with the chosen format.
    EXPECT_EQ(d.itemText(formatctl::kCommaOrDayFirst), "Day/month order");
    ASSERT_TRUE(d.fillItem(formatctl::kFormat, "Fixed decimal"));
    // Filled again after the date format, so the stored digits checked below do not depend on what
    // the way back left in the box.
    ASSERT_TRUE(d.fillItem(formatctl::kDigits, "3"));
  });
  series* x = named("x");
  EXPECT_EQ(formatKindBits(x->displayFormatRecord()->numberWord), formatkind::kFixed);
  // The low four bits of the number word hold the digits, here the 3 filled last.
  EXPECT_EQ(x->displayFormatRecord()->numberWord & 0xF, 3);
  EXPECT_EQ(std::string(x->valMapName().view()), "LABELS");
  EXPECT_NE(x->valMap(), nullptr);
}

TEST_F(SeriesPropertiesSheet, LinkPageRedefinesTheLink) {
  testing::CreatedWorkfile book("a 2000 2003", "main");
  // The order matters: z is made on the new quarterly page, then main is selected again so that
  // the link is created on the annual page. In the last command the link names its source as page,
  // backslash, series.
  for (const char* line : {"pagecreate(page=quarters) q 2000 2003", "series z = 1", "pageselect main",
                           "link lk", "do_ lk.linkto quarters\\z"}) {
    ASSERT_EQ(testing::runCommandLine(line), 0) << line;
  }
  series* lk = named("lk");
  ASSERT_NE(lk, nullptr);
  // Each quarter of z is 1, so the average is 1 while a sum would be 4. That difference is what
  // shows the changed method further down.
  EXPECT_EQ(lk->valueAt(0), 1) << "the default conversion averages the quarters";
  properties("lk", {{linkdlg::kHighToLow, "Sum observations"}}, 1, [](ModalWindow& d) {
    EXPECT_EQ(captions(d),
              (std::vector<std::string>{"Display", "Link Spec", "Freq Conversion", "Value Map"}));
    EXPECT_EQ(d.itemText(linkdlg::kByDate), "Date with frequency conversion");
    EXPECT_EQ(d.itemText(linkdlg::kSourcePage), "QUARTERS");
    EXPECT_TRUE(isSheetItemEnabled(d, linkdlg::kHighToLow));
    EXPECT_TRUE(hidden(d, linkdlg::kContraction)) << "a date link has no contraction";
  });
  // Reads the link through a command, so the new method is checked as an expression sees it: 1 + 1
  // + 1 + 1 = 4.
  ASSERT_EQ(testing::runCommandLine("series v = lk"), 0);
  EXPECT_EQ(named("v")->valueAt(0), 4) << "four quarters summed";
  // Looked up again, so the next run does not depend on the sheet having kept the same object.
  lk = named("lk");
  // A merge on a series the source page does not have is refused, shown,
  // and the sheet opens again.
  script_.expect({kSeriesPropertiesCaption, {{linkdlg::kSourceSeries, "nosuch"}}, 1});
  // Answers the reopened sheet, which must still show the refused name and not the stored one.
  script_.expect({kSeriesPropertiesCaption, {}, 2, [](ModalWindow& d) {
                    EXPECT_EQ(d.itemText(linkdlg::kSourceSeries), "nosuch");
                  }});
  (void)lk->runView(17, 0);
  ASSERT_FALSE(ui_->shownMessages().empty());
  EXPECT_NE(ui_->shownMessages().back().text.find("Unable to perform Matched Merge"), std::string::npos)
      << ui_->shownMessages().back().text;
}

}  // namespace
}  // namespace tamrix
