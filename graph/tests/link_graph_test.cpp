#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "graph/build/graph_views.h"
#include "graph/build/link_graph.h"
#include "graph/model/gr_attributes.h"
#include "graph/model/graph.h"
#include "graph/model/graph_layer.h"
#include "platform/testing/test_support.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"
#include "workfile/active_page.h"

namespace tamrix {
namespace {

// A monthly page of V = 0 .. 23 (2000M01 to 2001M12) and a quarterly page
// of 2000 to 2002 with W, U and a link LV to V.
class LinkGraphs : public testing::ThreadErrorFixture {
 protected:
  void SetUp() override {
    ASSERT_EQ(testing::runCommandLine("series v = @trend"), 0);
    quarters_ = book_.addPage("q 2000 2002", "QUARTERS");
    for (const char* line : {"series w = 10 * @trend", "link lv", "do_ lv.linkto months\\v", "series u = w + 1", "group gg w lv u"})
      ASSERT_EQ(testing::runCommandLine(line), 0) << line;
  }
  std::unique_ptr<Graph> line(const char* name) {
    nobject* o = quarters_->findObjectOfType(vstring(name), 0, true);
    EXPECT_NE(o, nullptr) << name;
    return std::unique_ptr<Graph>(makeObjectGraph(*o, 0x2000010, 0, {}));
  }
  testing::CreatedWorkfile book_{"m 2000m01 2001m12", "MONTHS"};
  workfile* quarters_ = nullptr;
};

// The link's layer covers the quarters of the sample on the monthly
// calendar: 2001Q1 to 2001Q2 are the six months 2001M01 to 2001M06.
TEST_F(LinkGraphs, LinkDrawnOverItsOwnCalendar) {
  book_.smpl("2001q1 2001q2");
  std::unique_ptr<Graph> g = line("LV");
  ASSERT_NE(g, nullptr) << currentThreadErrorCode();
  EXPECT_EQ((g->typeWords(0).type >> 20) & 0xFF, 0x20u);
  ASSERT_EQ(g->layerCount(), 1);
  GraphLayer& layer = *g->layer(0);
  ASSERT_EQ(layer.obsCount, 6);
  for (int32_t r = 0; r < 6; ++r) EXPECT_NEAR(layer.element(0)->valueAt(r), 12 + r, 1e-3) << "month " << r + 1;
}

// A group: one layer for each run of members of one page.
TEST_F(LinkGraphs, GroupMembersByPage) {
  book_.smpl("2000q3 2001q4");
  std::unique_ptr<Graph> g = line("GG");
  ASSERT_NE(g, nullptr) << currentThreadErrorCode();
  ASSERT_EQ(g->layerCount(), 3) << "W, then LV on the months, then U";
  EXPECT_EQ(g->layer(0)->obsCount, 6);
  EXPECT_EQ(g->layer(1)->obsCount, 18) << "2000M07 to 2001M12";
  EXPECT_NEAR(g->layer(1)->element(0)->valueAt(0), 6, 1e-3);
  EXPECT_EQ(g->layer(2)->obsCount, 6);
  EXPECT_NEAR(g->layer(2)->element(0)->valueAt(0), 21, 1e-3) << "U of 2000Q3";
}

// Quarters past the months' last give the link an empty layer; a sample
// reaching past it ends at the last month.
TEST_F(LinkGraphs, SamplesPastTheSourcePage) {
  book_.smpl("2002q1 2002q4");
  std::unique_ptr<Graph> g = line("LV");
  ASSERT_NE(g, nullptr) << currentThreadErrorCode();
  ASSERT_EQ(g->layerCount(), 1);
  EXPECT_EQ(g->layer(0)->obsCount, 0);

  book_.smpl("2001q4 2002q2");
  g = line("LV");
  ASSERT_NE(g, nullptr);
  EXPECT_EQ(g->layer(0)->obsCount, 3) << "2001M10 to 2001M12";
}

}  // namespace
}  // namespace tamrix
