// Range changes and sorting of a page: values keep their dates when the
// range grows at the front, counts outside the limits are refused before
// anything changes, the range question, and sorting that unstructures a
// page without asking inside programs and leaves the constant series alone.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "data/series/series.h"
#include "objects/sample_range.h"
#include "platform/testing/test_objects.h"
#include "platform/testing/test_support.h"
#include "platform/ui/scripted_backend.h"
#include "runtime/missing_value.h"
#include "runtime/program_state.h"
#include "runtime/settings/settings.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"
#include "workfile/active_page.h"
#include "workfile/structure/page_structure.h"

namespace tamrix {
namespace {

using testing::TestPage;

// Day numbers (0001-01-01 = 0), from Python's date.toordinal() - 1.
constexpr int32_t kAnnual = 10;

// NA compares equal to NA here, so whole series can be compared.
MATCHER_P(SameValues, expected, "") {
  // Unequal sizes must fail first, because the loop below indexes both sequences by the length of
  // arg.
  if (arg.size() != expected.size()) return false;
  for (size_t i = 0; i < arg.size(); ++i) {
    // Missingness is compared before the values. NA against NA passes and NA against 5 fails; the
    // numeric comparison runs only once both sides are known to hold numbers.
    if (isNA(arg[i]) != isNA(expected[i]) || (!isNA(arg[i]) && arg[i] != expected[i])) {
      *result_listener << "differs at " << i;
      return false;
    }
  }
  return true;
}

// The result is a copy, so it stays valid when a later resize or sort changes the series.
std::vector<double> valuesOf(const series& s) {
  return std::vector<double>(s.elementSpan().begin(), s.elementSpan().end());
}

// An annual page 2000-2010 with its built-in objects and X = 2000, 2001, ...
class AnnualPage : public ::testing::Test {
 protected:
  // page_ is a member and therefore exists before SetUp creates X. Observation i gets 2000 + i, so
  // a value names its own year and any shift against the dates shows up.
  void SetUp() override {
    x_ = series::constructNamed(vstring("X"), true, true, serieskind::kNumeric);
    ASSERT_NE(x_, nullptr);
    for (int32_t i = 0; i < 11; ++i) ASSERT_EQ(x_->setValueAt(i, 2000 + i), 1);
  }

  std::string label(int32_t obs) { return std::string(page_->range().obsLabel(obs).view()); }

  TestPage page_{"a 2000 2010"};
  // The tests read through this pointer after resizes and sorts too, so those operations must keep
  // the same series object and change its contents.
  series* x_ = nullptr;
};

TEST_F(AnnualPage, ExtendingAtTheFrontKeepsValuesAtTheirDates) {
  // 1995 to 2010 is 16 observations. Five come in at the front, so the value for 2000 moves from
  // index 0 to index 5 and indexes 0 to 4 become NA.
  ASSERT_EQ(page_->extendRange(vstring("1995"), vstring("2010")), 1);
  EXPECT_EQ(page_->obsCount(), 16);
  EXPECT_EQ(label(0), "1995");
  EXPECT_EQ(label(15), "2010");
  std::vector<double> expected(5, NA);
  for (int32_t year = 2000; year <= 2010; ++year) expected.push_back(year);
  EXPECT_THAT(valuesOf(*x_), SameValues(expected));
  auto* constant = dynamic_cast<series*>(page_->constantSeries());
  ASSERT_NE(constant, nullptr);
  EXPECT_EQ(valuesOf(*constant), std::vector<double>(16, 1.0)) << "the new observations hold 1 too";
  EXPECT_EQ(dynamic_cast<series*>(page_->residuals())->obsCount(), 16);
  // A range that needs no growth still returns 1, so the result alone does not tell a caller
  // whether the page changed.
  EXPECT_EQ(page_->extendRange(vstring("1996"), vstring("2004")), 1) << "inside the range: nothing";
  EXPECT_EQ(page_->obsCount(), 16);
}

TEST_F(AnnualPage, ResizeLimits) {
  const int32_t maximum = globalSettings().maxObservations;
  // One above the maximum and one below zero are both refused with error 34. The pending error is
  // cleared in between so that the second check cannot pass on the first one's error.
  EXPECT_EQ(page_->resize(vstring("2000"), maximum + 1), 0);
  EXPECT_THAT(0, HasPendingError(34));
  threadErrorClear();
  EXPECT_EQ(page_->resize(vstring("2000"), -1), 0);
  EXPECT_THAT(0, HasPendingError(34));
  threadErrorClear();
  EXPECT_EQ(page_->obsCount(), 11) << "a refused resize changes nothing";
  EXPECT_EQ(x_->obsCount(), 11);

  // Zero is a valid count, unlike -1, and it discards the stored values. Growing again to
  // 2005-2007 therefore yields three NAs and not the old numbers for those years.
  ASSERT_EQ(page_->resize(vstring("2000"), 0), 1);
  EXPECT_EQ(page_->obsCount(), 0);
  EXPECT_EQ(x_->obsCount(), 0);
  ASSERT_EQ(page_->resize(vstring("2005"), 3), 1);
  EXPECT_EQ(label(0), "2005");
  EXPECT_THAT(valuesOf(*x_), SameValues(std::vector<double>{NA, NA, NA}));
}

TEST_F(AnnualPage, IndexedPagesRefuseResizing) {
  // The page is made irregular before it is flagged as indexed, and the flag is taken off again
  // before the fixture destroys the page.
  page_->structure().ensureIrregular();
  page_->structure().setIndexed(true);
  EXPECT_EQ(page_->resize(vstring("2000"), 5), 0);
  EXPECT_THAT(0, HasPendingError(1049));
  threadErrorClear();
  page_->structure().setIndexed(false);
}

TEST_F(AnnualPage, SetRangeAsksOutsidePrograms) {
  // installUiBackend takes ownership, and the raw pointer is kept to script answers and read
  // messages. It may be used only until the previous backend is put back at the end of the test.
  auto* backend = new ui::ScriptedUiBackend();
  auto previous = ui::installUiBackend(std::unique_ptr<ui::UiBackend>(backend));
  EXPECT_EQ(page_->setRange(vstring("2000"), vstring("2010"), true), 1);
  EXPECT_TRUE(backend->shownMessages().empty()) << "the same range asks nothing";

  // Moving 2000-2010 to 1998-2008 keeps the count at 11 but still asks, since 1998 and 1999 are
  // inserted while 2009 and 2010 go. The answer No makes setRange return 0.
  backend->expectMessage("MSG_QUESTION_YN", ui::kAnswerNo);
  EXPECT_EQ(page_->setRange(vstring("1998"), vstring("2008"), true), 0);
  ASSERT_EQ(backend->shownMessages().size(), 1u);
  EXPECT_EQ(backend->shownMessages()[0].text,
            "Resize involves inserting 2 and removing 2 observations.\n\nContinue ?");
  EXPECT_EQ(page_->obsCount(), 11);

  backend->expectMessage("MSG_QUESTION_YN", ui::kAnswerYes);
  // Only 2000 and 2001 drop out, so the question leaves out the inserting part.
  EXPECT_EQ(page_->setRange(vstring("2002"), vstring("2010"), true), 1);
  EXPECT_EQ(backend->shownMessages().back().text, "Resize involves removing 2 observations.\n\nContinue ?");
  EXPECT_EQ(label(0), "2002");
  EXPECT_THAT(valuesOf(*x_),
              SameValues(std::vector<double>{2002, 2003, 2004, 2005, 2006, 2007, 2008, 2009, 2010}));

  EXPECT_EQ(page_->setRange(vstring("20x2"), vstring("2010"), true), 0);
  EXPECT_THAT(0, HasPendingError(39));
  threadErrorClear();
  ui::installUiBackend(std::move(previous));
}

TEST_F(AnnualPage, SortingFromAProgramUnstructuresWithoutAsking) {
  auto* backend = new ui::ScriptedUiBackend();
  auto previous = ui::installUiBackend(std::unique_ptr<ui::UiBackend>(backend));
  commandProcessorState().programRunning = true;
  std::vector<int32_t> reversed;
  // A reversal is its own inverse, so the expected values are the same whether an entry names the
  // source or the destination of an observation.
  for (int32_t i = 10; i >= 0; --i) reversed.push_back(i);
  ASSERT_TRUE(page_->sortObservations(reversed, true));
  commandProcessorState().programRunning = false;
  EXPECT_TRUE(backend->shownMessages().empty());
  EXPECT_EQ(page_->range().frequency(), kUndatedCode) << "the page is unstructured now";
  EXPECT_EQ(valuesOf(*x_).front(), 2010);
  EXPECT_EQ(valuesOf(*x_).back(), 2000);
  EXPECT_EQ(valuesOf(*dynamic_cast<series*>(page_->constantSeries())), std::vector<double>(11, 1.0));
  ui::installUiBackend(std::move(previous));
}

TEST_F(AnnualPage, SortingAStructuredPageAsksFirst) {
  auto* backend = new ui::ScriptedUiBackend();
  auto previous = ui::installUiBackend(std::unique_ptr<ui::UiBackend>(backend));
  backend->expectMessage("MSG_QUESTION_YN", ui::kAnswerNo);
  std::vector<int32_t> order(11, 0);
  // The order is 1, 2, ..., 10, 0, a valid permutation that moves every observation. Had the sort
  // gone ahead, the first value could not still be 2000.
  for (int32_t i = 0; i < 11; ++i) order[static_cast<size_t>(i)] = (i + 1) % 11;
  EXPECT_FALSE(page_->sortObservations(order, true));
  EXPECT_EQ(valuesOf(*x_).front(), 2000) << "No leaves the page as it was";
  EXPECT_EQ(page_->range().frequency(), kAnnual);
  // Valid entries run from 0 to 10, so 11 is the first one past the end.
  order[0] = 11;
  EXPECT_FALSE(page_->sortObservations(order, false)) << "an order outside the page is refused";
  threadErrorClear();
  ui::installUiBackend(std::move(previous));
}

}  // namespace
}  // namespace tamrix
