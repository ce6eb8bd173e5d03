// The per-slot derivative equations of a sparse Jacobian: owned and unowned
// slots overwritten and cleared, binding and evaluation modes by row, the
// empty-slot test and the converged search states.

#include "data/matrix/equation_slot_table.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "data/series/series.h"
#include "lang/rpn/rpn_compiler.h"
#include "lang/rpn/rpn_equation.h"
#include "objects/sample_range.h"
#include "platform/testing/test_objects.h"
#include "platform/testing/test_support.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"

namespace tamrix {
namespace {

// A compiled equation that counts its deletion.
class CountedEquation : public RPNequation {
 public:
  explicit CountedEquation(int32_t* deleted) : deleted_(deleted) {}
  ~CountedEquation() override { ++*deleted_; }

 private:
  int32_t* deleted_;
};

class EquationSlots : public testing::ThreadErrorFixture {
 protected:
  void SetUp() override {
    ThreadErrorFixture::SetUp();
    ASSERT_NE(series::constructNamed(vstring("X"), true, true, serieskind::kNumeric), nullptr);
  }

  // "x * k", compiled, not yet bound.
  CountedEquation* equation() {
    auto* e = new CountedEquation(&deleted_);
    EXPECT_TRUE(compileExpression(*e, vstring("x * 2"), 0));
    return e;
  }

  // Rows 0..3 with 2, 0, 1 and 2 slots.
  static EquationSlotTable table() {
    return EquationSlotTable(
        std::make_shared<const std::vector<int32_t>>(std::vector<int32_t>{0, 2, 2, 3, 5}),
        std::make_shared<const std::vector<int32_t>>(std::vector<int32_t>{0, 1, 0, 0, 1}), 2);
  }

  testing::TestPage page_{"a 1990 1994"};
  int32_t deleted_ = 0;
};

TEST_F(EquationSlots, OverwritingAndClearingOwnedAndUnownedSlots) {
  EquationSlotTable t = table();
  ASSERT_EQ(t.slotCount(), 5);
  // Overwriting an owned slot deletes the old equation; the count stays.
  t.setSlot(0, equation(), kSlotOwned | 0x05);
  EXPECT_EQ(t.filledCount(), 1);
  EXPECT_EQ(t.flagsAt(0), kSlotOwned | 0x05);
  t.setSlot(0, equation(), kSlotOwned);
  EXPECT_EQ(deleted_, 1);
  EXPECT_EQ(t.filledCount(), 1);

  // Overwriting an unowned slot leaves the old equation alive.
  std::unique_ptr<CountedEquation> foreign(equation());
  t.setSlot(1, foreign.get(), 0x01);
  EXPECT_EQ(t.filledCount(), 2);
  t.setSlot(1, equation(), kSlotOwned);
  EXPECT_EQ(deleted_, 1);
  EXPECT_EQ(t.filledCount(), 2);
  // Storing the owned equation a slot already holds keeps it.
  CompiledExpression* held = t.equationAt(1);
  t.setSlot(1, held, kSlotOwned);
  EXPECT_EQ(deleted_, 1);
  EXPECT_EQ(t.equationAt(1), held);

  // Clearing an empty slot changes nothing; clearing an owned one deletes.
  t.clearSlot(2);
  EXPECT_EQ(t.filledCount(), 2);
  t.clearSlot(1);
  EXPECT_EQ(deleted_, 2);
  EXPECT_EQ(t.filledCount(), 1);
  EXPECT_EQ(t.equationAt(1), nullptr);
  EXPECT_EQ(t.flagsAt(1), 0);

  // A slot outside the table: error 500, the equation given to own deleted.
  t.setSlot(5, equation(), kSlotOwned);
  EXPECT_THAT(0, HasPendingError(500));
  EXPECT_EQ(deleted_, 3);
  EXPECT_EQ(t.filledCount(), 1);
}

TEST_F(EquationSlots, DestructionDeletesOnlyOwnedEquations) {
  std::unique_ptr<CountedEquation> foreign(equation());
  {
    EquationSlotTable t = table();
    t.setSlot(2, equation(), kSlotOwned);
    t.setSlot(3, foreign.get(), 0);
  }
  EXPECT_EQ(deleted_, 1);
}

TEST_F(EquationSlots, BindingAndEvaluationModeByRow) {
  EquationSlotTable t = table();
  std::vector<CountedEquation*> e;
  for (int32_t s = 0; s < 5; ++s) {
    e.push_back(equation());
    t.setSlot(s, e.back(), kSlotOwned);
  }
  t.bindRows(3, 0);  // an empty range binds nothing
  for (CountedEquation* x : e) EXPECT_TRUE(x->seriesData().empty());
  t.bindRows(2, 3);
  EXPECT_TRUE(e[0]->seriesData().empty());
  EXPECT_TRUE(e[1]->seriesData().empty());
  for (int32_t s = 2; s < 5; ++s) EXPECT_FALSE(e[static_cast<size_t>(s)]->seriesData().empty()) << s;

  t.setRowEvaluationMode(3, 0x101);  // the low byte counts
  EXPECT_TRUE(e[3]->checkedMode());
  EXPECT_TRUE(e[4]->checkedMode());
  EXPECT_FALSE(e[2]->checkedMode());
  t.setRowEvaluationMode(3, 0x100);
  EXPECT_FALSE(e[3]->checkedMode());
  EXPECT_EQ(currentThreadErrorCode(), 0);
}

TEST_F(EquationSlots, RowsWithEmptySlots) {
  EquationSlotTable t = table();
  t.setSlot(0, equation(), kSlotOwned);
  t.setSlot(4, equation(), kSlotOwned);
  EXPECT_TRUE(t.rowHasEmptySlot(0));   // slot 1 is empty
  EXPECT_FALSE(t.rowHasEmptySlot(1));  // a row without slots
  EXPECT_TRUE(t.rowHasEmptySlot(3));   // slot 3 is empty, slot 4 not
  t.setSlot(1, equation(), kSlotOwned);
  EXPECT_FALSE(t.rowHasEmptySlot(0));
}

TEST(ConvergedSearchStatus, OnlySevenToNine) {
  for (int32_t status = 5; status <= 11; ++status) {
    EXPECT_EQ(isConvergedSearchStatus(status), status >= 7 && status <= 9) << status;
  }
}

}  // namespace
}  // namespace tamrix
