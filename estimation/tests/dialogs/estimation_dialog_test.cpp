// The estimation sheet without its windows: the text block's fields stay in
// their bounds and refuse what does not fit, the method list and the row a
// code selects, and the fields of the choice and count pages from the
// equation to the settings and the option list.
#include "estimation/dialogs/estimation_dialog.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "estimation/dialogs/estimation_control_options.h"
#include "estimation/dialogs/estimation_dialog_text.h"
#include "estimation/dialogs/method_page_fields.h"
#include "estimation/equation/equation.h"
#include "platform/testing/test_support.h"
#include "runtime/missing_value.h"
#include "runtime/thread_error.h"

namespace tamrix {
namespace {

// Adds nothing to the thread-error fixture. The record behind methodOptionState() is shared by the
// tests, so those that change it read or reset it themselves.
class EstimationDialogFields : public testing::ThreadErrorFixture {};

TEST_F(EstimationDialogFields, TextBlockFieldsKeepToTheirBounds) {
  auto block = std::make_unique<EstimationDialogText>();
  ASSERT_TRUE(block->setSample("1 10"));
  // 32767 characters are the longest specification accepted and 32768 the first refused; the
  // sample is set before it so that an overrun would show there.
  ASSERT_TRUE(block->setSpecification(std::string(32767, 'Y')));
  EXPECT_EQ(block->specification().size(), 32767u);
  EXPECT_EQ(block->sample(), "1 10") << "a full specification leaves the sample alone";
  EXPECT_FALSE(block->setSpecification(std::string(32768, 'Z')));
  EXPECT_EQ(currentThreadErrorCode(), kDialogTextTooLongError);
  threadErrorClear();
  EXPECT_EQ(block->specification(), std::string(32767, 'Y')) << "a refused text changes nothing";

  // Method texts are addressed by offset and width. 24 + 128 = 152, so the two fields touch, and a
  // text one character too long for the first would run into the second. At most 127 characters
  // fit a width of 128.
  ASSERT_TRUE(block->setMethodText(24, 128, std::string(127, 'L')));
  ASSERT_TRUE(block->setMethodText(152, 128, "R"));
  EXPECT_FALSE(block->setMethodText(24, 128, std::string(128, 'L')));
  threadErrorClear();
  EXPECT_EQ(block->methodText(24, 128), std::string(127, 'L'));
  EXPECT_EQ(block->methodText(152, 128), "R");
  // The index takes bytes 20 to 23 and ends right before the text at 24. A negative value must
  // come back with its sign.
  block->setMethodIndex(20, -2);
  EXPECT_EQ(block->methodIndex(20), -2);
  EXPECT_EQ(block->methodText(24, 128), std::string(127, 'L')) << "an index stays in its four bytes";

  EXPECT_TRUE(block->setInstruments(std::string(24575, 'I')));
  EXPECT_FALSE(block->setInstruments(std::string(24576, 'I')));
  threadErrorClear();
  // The current block is null outside a scope; the scope object publishes the block for its own
  // lifetime and the pointer is null again afterwards.
  EXPECT_EQ(estimationDialogText(), nullptr);
  {
    const EstimationDialogTextScope scope(*block);
    EXPECT_EQ(estimationDialogText(), block.get());
  }
  EXPECT_EQ(estimationDialogText(), nullptr);
}

TEST_F(EstimationDialogFields, MethodRowsAndTheRowACodeSelects) {
  const std::vector<EstimationMethodRow> plain = estimationMethodRows(false);
  const std::vector<EstimationMethodRow> panel = estimationMethodRows(true);
  // Fatal, because the rows are indexed below.
  ASSERT_EQ(plain.size(), 13u);
  ASSERT_EQ(panel.size(), 11u);
  EXPECT_STREQ(plain[0].text, "LS  -  Least Squares (NLS and ARMA)");
  EXPECT_STREQ(panel[0].text, "LS  -  Least Squares (LS and AR)");
  EXPECT_STREQ(panel[2].text, "GMM/DPD  -  Generalized Method of Moments / Dynamic Panel Data");
  for (const EstimationMethodRow& row : panel) EXPECT_TRUE(row.code != 5 && row.code != 20) << row.code;
  struct Case {
    int32_t code;
    int32_t plainRow;
    int32_t panelRow;
  };
  // Every distribution variant selects the row of its method (logit,
  // probit and extreme value the binary row, a Tobit the censored one, a
  // t-distributed ARCH the ARCH row); unknown codes and ARCH on a panel the
  // first row.
  for (const Case& c : {Case{1, 0, 0}, Case{3, 6, 4}, Case{4, 6, 4}, Case{26, 6, 4}, Case{15, 6, 4}, Case{5, 5, 0},
                        Case{38, 5, 0}, Case{39, 5, 0}, Case{40, 5, 0}, Case{31, 7, 5}, Case{30, 7, 5},
                        Case{32, 7, 5}, Case{27, 8, 6}, Case{28, 8, 6}, Case{29, 8, 6}, Case{33, 9, 7},
                        Case{37, 9, 7}, Case{17, 12, 10}, Case{9, 0, 0}}) {
    SCOPED_TRACE(c.code);
    // The panel list lacks the rows for 5 and 20, which moves later rows up: code 33 is row 9 of
    // the plain list but row 7 of the panel list. Code 9 belongs to no row and gives 0 in both.
    EXPECT_EQ(estimationMethodRow(plain, c.code), c.plainRow);
    EXPECT_EQ(estimationMethodRow(panel, c.code), c.panelRow);
  }
}

TEST_F(EstimationDialogFields, ChoiceRadiosGiveTheVariantCodes) {
  struct Case {
    int32_t main;
    int32_t variants[3];
  };
  // Radio order is not code order: under 13 the first radio gives 31 and the second 30. Each code
  // is then set on an equation to check that the page opens on the same radio.
  for (const Case& c : {Case{15, {3, 4, 26}}, Case{13, {31, 30, 32}}, Case{12, {28, 27, 29}}}) {
    for (int32_t radio = 0; radio < 3; ++radio) {
      SCOPED_TRACE(::testing::Message() << c.main << " radio " << radio);
      EXPECT_EQ(choiceVariantCode(c.main, radio), c.variants[radio]);
      Equation eq;
      eq.setMethodCode(c.variants[radio]);
      const ChoiceFields fields = choiceFieldsFor(eq, methodOptionState());
      EXPECT_EQ(fields.distribution[static_cast<size_t>(radio)], 1) << "the page opens on the equation's choice";
    }
  }
}

TEST_F(EstimationDialogFields, CensoringPointsFromThePageToTheOptions) {
  MethodOptionState& state = methodOptionState();
  Equation eq;
  eq.setMethodCode(27);
  // Clears whatever censoring points an earlier test left in the shared record.
  state.readOptions(eq);
  ChoiceFields fields = choiceFieldsFor(eq, state);
  EXPECT_EQ(fields.left, "0") << "no points: the page opens censoring at zero from below";
  EXPECT_EQ(fields.actualValue, 1);
  // Stores the page as it opened. The "0" it shows for the left point is a default and must not
  // turn into an L=0 option.
  storeChoiceFields(fields, eq, state);
  (void)state.writeOptions(eq, 0);
  for (const std::string& o : eq.options()) EXPECT_TRUE(o.empty()) << o;

  fields.left = "lo";
  fields.right = "";
  // The first radio turns code 27 into 28, which storeChoiceFields writes to the equation itself
  // and not only to the record.
  fields.distribution = {1, 0, 0};
  fields.indicator = 1;
  storeChoiceFields(fields, eq, state);
  EXPECT_EQ(eq.method(), 28);
  (void)state.writeOptions(eq, 0);
  EXPECT_EQ(eq.options()[0], "L=LO");
  EXPECT_EQ(eq.options()[1], "I");
  // Reading a fresh equation empties the shared record for the tests that follow.
  state.readOptions(Equation());
}

TEST_F(EstimationDialogFields, CountParameterAndItsEstimators) {
  MethodOptionState& state = methodOptionState();
  for (const int32_t code : {33, 34, 35, 36, 37}) {
    Equation eq;
    eq.setMethodCode(code);
    // Of the five count codes, 36 and 37 are the ones whose page uses the parameter.
    EXPECT_EQ(countUsesParameter(countFieldsFor(eq, state)), code == 36 || code == 37) << code;
  }
  struct Case {
    const char* text;
    double value;
  };
  Equation eq;
  eq.setMethodCode(36);
  // The text is evaluated, so "1/4" gives 0.25; a text that gives no value, the empty one
  // included, is stored as missing.
  for (const Case& c : {Case{"2", 2.0}, Case{"1/4", 0.25}, Case{"abc", NA}, Case{"", NA}}) {
    SCOPED_TRACE(c.text);
    CountFields fields = countFieldsFor(eq, state);
    fields.parameter = c.text;
    // The last of the five estimator radios stands for code 37.
    fields.estimator = {0, 0, 0, 0, 1};
    storeCountFields(fields, eq, state);
    EXPECT_EQ(eq.method(), 37);
    // Set back so that the next row again starts from 36 and the change to 37 is really made by
    // storing.
    eq.setMethodCode(36);
    // A NaN equals nothing, itself included, so a missing value needs its own check.
    if (std::isnan(c.value))
      EXPECT_TRUE(std::isnan(state.countVariance));
    else
      EXPECT_DOUBLE_EQ(state.countVariance, c.value);
    EXPECT_FALSE(threadErrorPending()) << "an unusable text leaves no error";
  }
  // The last row leaves the shared variance missing; later users of the record should not start
  // from that.
  state.countVariance = 1.0;
}

TEST_F(EstimationDialogFields, ArchPageStartsFromTheSettings) {
  struct Case {
    int32_t variant;
    int32_t fixed;
    int32_t distribution;
  };
  // A fixed-parameter flag left from another model does not turn normal
  // errors into GED.
  for (const Case& c : {Case{38, 0, 0}, Case{38, 1, 0}, Case{39, 0, 1}, Case{39, 1, 3}, Case{40, 0, 2},
                        Case{40, 1, 4}}) {
    // Codes 38, 39 and 40 give distributions 0, 1 and 2. The fixed flag adds 2 to the last two, so
    // 39 becomes 3 and 40 becomes 4, but leaves 38 at 0.
    SCOPED_TRACE(::testing::Message() << c.variant << "/" << c.fixed);
    MethodOptionState state;
    state.fixedParameter = c.fixed;
    Equation eq;
    eq.setMethodCode(c.variant);
    EXPECT_EQ(archFieldsFor(eq, state).distribution, c.distribution);
    // archFieldsFor also updates the state it is given, here nonNormal, so it is more than a read;
    // a local record keeps that away from the shared one.
    EXPECT_EQ(state.nonNormal, c.distribution > 0 ? 1 : 0);
  }
  struct Model {
    int32_t stateModel;
    int32_t threshold;
    int32_t listed;
    int32_t includeThreshold;
  };
  // The listed position differs from the stored model: 4 is listed at 2 and 2 at 3. The threshold
  // box follows the order only for stored model 2; model 0 with order 1 leaves it off.
  for (const Model& m : {Model{0, 1, 0, 0}, Model{1, 0, 1, 0}, Model{4, 0, 2, 0}, Model{2, 1, 3, 1}, Model{2, 0, 3, 0},
                         Model{8, 0, 0, 0}}) {
    SCOPED_TRACE(m.stateModel);
    MethodOptionState state;
    state.model = m.stateModel;
    state.thresholdOrder = m.threshold;
    const ArchFields fields = archFieldsFor(Equation(), state);
    EXPECT_EQ(fields.model, m.listed);
    EXPECT_EQ(fields.includeThreshold, m.includeThreshold);
  }
  {
    // NGARCH shows as GARCH/TARCH and is kept unless another model is chosen.
    MethodOptionState state;
    state.model = 8;
    Equation eq;
    eq.setMethodCode(38);
    ArchFields fields = archFieldsFor(eq, state);
    // Listed position 0 stands for both 0 and 8, so storing an untouched page must not translate
    // the position back into 0.
    storeArchFields(fields, eq, state);
    EXPECT_EQ(state.model, 8);
    fields.model = 1;
    storeArchFields(fields, eq, state);
    EXPECT_EQ(state.model, 1);
  }
  // Orders that are not numbers give 0.
  MethodOptionState state;
  Equation eq;
  eq.setMethodCode(38);
  ArchFields fields = archFieldsFor(eq, state);
  // "x" must give ARCH order 0 and "2" GARCH order 2, and the failed conversion may not leave a
  // thread error.
  fields.orders = {"x", "2", "", "1"};
  storeArchFields(fields, eq, state);
  EXPECT_EQ(state.archOrder, 0);
  EXPECT_EQ(state.garchOrder, 2);
  EXPECT_EQ(state.thresholdOrder, 0);
  EXPECT_FALSE(threadErrorPending());
}

}  // namespace
}  // namespace tamrix
