// The lag-range kernels of the matrix engine read lists through the lag
// interface that variable lists implement; these cases run them on real
// lists.

#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <numeric>
#include <optional>
#include <vector>

#include "data/matrix/matrix.h"
#include "data/series/series.h"
#include "matrix/views/index_lists.h"
#include "matrix/ordering/lag_window.h"
#include "matrix/views/int_vector.h"
#include "matrix/views/lag_context.h"
#include "platform/testing/test_objects.h"
#include "platform/testing/test_support.h"
#include "runtime/text/vstring.h"
#include "sets/lists/var_list.h"
#include "workfile/active_page.h"
#include "workfile/structure/page_structure.h"

namespace tamrix {
namespace {

using testing::TestPage;

// An index list 0 .. n-1 with room of its own.
struct IndexList {
  std::vector<int32_t> store;
  IntVector view;
  explicit IndexList(int32_t n) : store(static_cast<size_t>(n)) {
    std::iota(store.begin(), store.end(), 0);
    view = IntVector::overData(store.data(), n);
  }
  std::vector<int32_t> entries() const { return {store.begin(), store.begin() + view.length}; }
};

class ListLags : public testing::ThreadErrorFixture {
 protected:
  void SetUp() override {
    ThreadErrorFixture::SetUp();
    x_ = series::constructNamed(vstring("X"), true, true, serieskind::kNumeric);
    ASSERT_NE(x_, nullptr);
  }
  // Two cross-sections of five observations, made as WFCREATE makes a dated
  // panel and active from here on, with X on it.
  void makePanel() {
    panel_.emplace("a 1990 1994 2");
    ASSERT_EQ(panel_->page().structure().crossSectionCount(), 2);
    x_ = series::constructNamed(vstring("X"), true, true, serieskind::kNumeric);
    ASSERT_NE(x_, nullptr);
  }

  TestPage page_{"u 10"};
  std::optional<TestPage> panel_;
  series* x_ = nullptr;
};

TEST_F(ListLags, LagRangeOfAList) {
  series_list empty(0);
  const LagRange none = LagRange::ofList(empty);
  EXPECT_EQ(none.largest, std::numeric_limits<int32_t>::min());
  EXPECT_EQ(none.smallest, std::numeric_limits<int32_t>::max());
  series_list group(4);
  for (const int32_t lag : {-1, 2, 0, -4}) (void)group.addMember(x_, lag, false, -1, false, nullptr);
  const LagRange r = LagRange::ofList(group);
  EXPECT_EQ(r.largest, 2);
  EXPECT_EQ(r.smallest, -4);
  EXPECT_EQ(group.memberObject(1), static_cast<vmatrix*>(x_));
  EXPECT_TRUE(group.isObservationIndexed());
}

TEST_F(ListLags, ListsWidenTheWindowByTheirLags) {
  // A list of matrix elements counts the matrix's rows: offsets -1 and 1
  // widen the window {0, 0} to {1, -1}.
  Matrix m(2, 6, true);
  var_list elements(0, 2);
  (void)elements.addMember(&m, -1, false, -1, true, nullptr);
  (void)elements.addMember(&m, 1, false, -1, true, nullptr);
  EXPECT_FALSE(elements.isObservationIndexed());
  IndexList rows(6);
  EXPECT_EQ(excludeListIndicesOutsideLagRange(rows.view, rows.view, elements, LagRange{0, 0}, true, 0), 2);
  EXPECT_EQ(rows.entries(), (std::vector<int32_t>{1, 2, 3, 4}));
  var_list noMembers(0, 0);
  IndexList three(3);
  EXPECT_EQ(excludeListIndicesOutsideLagRange(three.view, three.view, noMembers, LagRange{0, -1}, true, 0),
            0);

  // A group follows the page's lag rule only when asked to: on a panel the
  // lag -1 with the window {0, -1} leaves out two periods of each
  // cross-section.
  makePanel();
  series_list group(1);
  (void)group.addMember(x_, -1, false, -1, false, nullptr);
  IndexList panel(10);
  EXPECT_EQ(excludeListIndicesOutsideLagRange(panel.view, panel.view, group, LagRange{0, -1}, true, 0), 4);
  EXPECT_EQ(panel.entries(), (std::vector<int32_t>{2, 3, 4, 7, 8, 9}));
  IndexList untouched(10);
  EXPECT_EQ(
      excludeListIndicesOutsideLagRange(untouched.view, untouched.view, group, LagRange{0, -1}, false, 0), 0);
  EXPECT_EQ(untouched.view.length, 10);

  // Without the page's lag rule the rows bound the window.
  const ILagContext* pageRule = activePageLagContext();
  setActivePageLagContext(nullptr);
  IndexList noRule(10);
  EXPECT_EQ(excludeListIndicesOutsideLagRange(noRule.view, noRule.view, group, LagRange{0, -1}, true, 0), 2);
  setActivePageLagContext(pageRule);
}

TEST_F(ListLags, ExpressionMembersAreLaggedOrUnnamed) {
  series_list empty(0);
  EXPECT_EQ(empty.hasExpressionMember(), 0);
  series_list plain(2);
  (void)plain.addMember(x_, 0, false, -1, false, nullptr);
  EXPECT_EQ(plain.hasExpressionMember(), 0);
  for (const int32_t lag : {-1, 2}) {
    series_list shifted(2);
    (void)shifted.addMember(x_, 0, false, -1, false, nullptr);
    (void)shifted.addMember(x_, lag, false, -1, false, nullptr);
    EXPECT_EQ(shifted.hasExpressionMember(), 1) << "lag " << lag;
  }
  std::unique_ptr<series> temporary = series::constructEmpty();
  ASSERT_NE(temporary, nullptr);
  series_list expression(2);
  (void)expression.addMember(x_, 0, false, -1, false, nullptr);
  (void)expression.addMember(temporary.get(), 0, false, -1, false, nullptr);
  EXPECT_EQ(expression.hasExpressionMember(), 1);
}

}  // namespace
}  // namespace tamrix
