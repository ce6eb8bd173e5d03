// Box plots of a group's members and a matrix's columns: a member's lag
// shifts the values it gives, a symmetric matrix gives whole columns.

#include <gtest/gtest.h>

#include <vector>

#include "analysis/boxplot/box_plot_object.h"
#include "data/matrix/triangular_matrix.h"
#include "platform/testing/test_support.h"
#include "tabulation/box_plot_stats.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"
#include "runtime/vmatrix.h"
#include "workfile/active_page.h"

namespace tamrix {
namespace {

const vmatrix& objectNamed(testing::CreatedWorkfile& book, const char* name) {
  const auto* o = dynamic_cast<const vmatrix*>(book->findObject(vstring(name), 0, false));
  EXPECT_NE(o, nullptr) << name;
  return *o;
}

TEST(BoxPlotObject, GroupMembersWithTheirLagsAndMatrixColumns) {
  testing::CreatedWorkfile book("u 9");
  ASSERT_EQ(testing::runCommandLine("series x = @trend + 1"), 0);
  ASSERT_EQ(testing::runCommandLine("group g x x(-1)"), 0);
  const BoxPlotOptions options;
  std::vector<BPStruct> boxes(3);
  const vmatrix& g = objectNamed(book, "G");
  boxPlotsOfObject(boxes, g, nullptr, 0, options);
  ASSERT_FALSE(threadErrorPending()) << currentThreadErrorCode();
  ASSERT_EQ(boxes.size(), 2u) << "the list is emptied first";
  // 1..9: median at rankit position 5; 1..8 (the lag's first is NA): 4.5.
  const struct {
    int32_t count;
    double minimum, median, maximum;
  } want[] = {{9, 1, 5, 9}, {8, 1, 4.5, 8}};
  for (size_t k = 0; k < 2; ++k) {
    SCOPED_TRACE(k);
    EXPECT_EQ(boxes[k].count, want[k].count);
    EXPECT_EQ(boxes[k].minimum, want[k].minimum);
    EXPECT_EQ(boxes[k].median, want[k].median);
    EXPECT_EQ(boxes[k].maximum, want[k].maximum);
  }
  EXPECT_NE(boxes[1].name, boxes[0].name);

  // A further lag of 2 on every member: x(2) over 1..9 is 3..9.
  boxPlotsOfObject(boxes, g, nullptr, 2, options);
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[0].count, 7);
  EXPECT_EQ(boxes[0].minimum, 3);
  EXPECT_EQ(boxes[1].maximum, 8);

  // The lower triangle 1; 2, 5 gives the columns {1, 2} and {2, 5}.
  TriangularMatrix s(2);
  *s.elementAddress(0, 0) = 1;
  *s.elementAddress(0, 1) = 2;
  *s.elementAddress(1, 1) = 5;
  boxPlotsOfObject(boxes, s, nullptr, 0, options);
  ASSERT_FALSE(threadErrorPending()) << currentThreadErrorCode();
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[0].count, 2);
  EXPECT_EQ(boxes[0].maximum, 2);
  EXPECT_EQ(boxes[1].minimum, 2);
  EXPECT_EQ(boxes[1].maximum, 5);
  EXPECT_EQ(boxes[1].mean, 3.5);

  // A pending error leaves the list as it was.
  threadErrorSet(500);
  boxPlotsOfObject(boxes, g, nullptr, 0, options);
  EXPECT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[1].maximum, 5);
  threadErrorClear();
}

}  // namespace
}  // namespace tamrix
