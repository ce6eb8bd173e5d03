// TESTADD and TESTDROP ask for their list in their own dialogs when none is
// given where prompting is allowed: a list typed in lower case names the
// page's series, Cancel builds no table and stops without a message. The statistic
// of one variable is checked against make_ls_reference.R: adding X2 to Y on
// a constant and X1, or dropping it from the full fit, tests t = b / se of
// X2 in R's lm, so F = t^2.
#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <memory>
#include <optional>
#include <string>

#include "estimation/eqtests/specification_tests.h"
#include "estimation/tests/command_lines.h"
#include "estimation/tests/ls_small_fixture.h"
#include "lang/command/command_processor.h"
#include "objects/page.h"
#include "output/table/table.h"
#include "platform/testing/test_support.h"
#include "platform/ui/scripted_backend.h"
#include "runtime/error_codes.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"
#include "workfile/active_page.h"

namespace tamrix {
namespace {

// R's lm of Y on a constant, X1 and X2 (ls_small_reference.csv).
constexpr double kCoefficientX2 = -1.44968733868995;
constexpr double kStandardErrorX2 = 0.108750817029750;

using testing::run;

class VariableTestPrompt : public ::testing::Test {
 protected:
  void SetUp() override {
    registerSpecificationTestsEntry();
    ASSERT_TRUE(testing::fillLsSmallSeries());
  }
  // The table FREEZE(NAME) made, the name read up to ")".
  static Table* findTable(const char* name) {
    std::string n(name);
    n = n.substr(0, n.find(')'));
    for (char& ch : n) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    nobject* o = activePage()->findObject(vstring(n.c_str()), 0, false);
    threadErrorClear();
    return dynamic_cast<Table*>(o);
  }
  static std::string cell(Table& t, int32_t c, int32_t r) {
    const vstring* text = t.textCellText(c, r, false);
    return text == nullptr ? std::string() : std::string(text->view());
  }
  testing::CreatedWorkfile page{"u 25"};
};

TEST_F(VariableTestPrompt, TheDialogsListNamesTheSeriesInAnyCase) {
  struct Case {
    const char* command;
    const char* test;
    const char* cancelled;
    const char* dialog;
    const char* subject;
    bool leastSquares = true;  // instrumental-variable equations ask in the same dialogs
  } cases[] = {
      {"equation eqr.ls y c x1", "freeze(tadd) eqr.testadd", "freeze(tnone) eqr.testadd", "EQ_TEST_OMIT_VAR",
       "Omitted variables: X2"},
      {"equation equ.ls y c x1 x2", "freeze(tdrop) equ.testdrop", "freeze(tnone) equ.testdrop",
       "EQ_TEST_REDUNDANT_VAR", "Redundant variables: X2"},
      {"equation eqi.tsls y c x1 @ c x1", "freeze(tiadd) eqi.testadd", "freeze(tnone) eqi.testadd",
       "EQ_TEST_OMIT_VAR", "Omitted variables: X2", false},
      {"equation eqj.tsls y c x1 x2 @ c x1 x2", "freeze(tidrop) eqj.testdrop", "freeze(tnone) eqj.testdrop",
       "EQ_TEST_REDUNDANT_VAR", "Redundant variables: X2", false},
  };
  const double t = kCoefficientX2 / kStandardErrorX2;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    run(c.command);
    ASSERT_FALSE(threadErrorPending()) << formatThreadErrorMessage(false).view();
    testing::ScopedScriptedUi ui;
    ui->expectTextPrompt("x2");
    run(c.test);
    ASSERT_FALSE(threadErrorPending()) << formatThreadErrorMessage(false).view();
    Table* table = findTable(c.test + 7);
    ASSERT_NE(table, nullptr);
    ASSERT_EQ(ui->textPrompts().size(), 1u);
    EXPECT_EQ(ui->textPrompts()[0].templateName, c.dialog);
    EXPECT_EQ(cell(*table, 0, 2), c.subject);
    if (c.leastSquares) {
      EXPECT_EQ(cell(*table, 0, 5), "t-statistic");
      EXPECT_NEAR(std::stod(cell(*table, 1, 5)), t, 1e-4 * std::fabs(t));
      EXPECT_NEAR(std::stod(cell(*table, 1, 6)), t * t, 1e-4 * t * t);
    }

    ui->expectTextPrompt(std::nullopt);
    run(c.cancelled);
    EXPECT_EQ(currentThreadErrorCode(), errorcode::kSilentStop) << "Cancel stops without a message";
    threadErrorClear();
    EXPECT_EQ(findTable("TNONE"), nullptr);
    EXPECT_EQ(ui->textPrompts().size(), 2u) << "one dialog, not a second for the view";
  }
}

}  // namespace
}  // namespace tamrix
