// The panel index over pages structured by PAGESTRUCT and samples set by
// SMPL: hand-worked orders of small panels (balanced, a late-starting and a
// gapped cross-section, a sample inside the page), and a random unbalanced
// panel against the orders make_panel_index_orders.py computes with pandas.

#include "estimation/tscx/panel_index.h"

#include <gtest/gtest.h>

#include "estimation/tests/panel/panel_page.h"

#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "data/series/series.h"
#include "platform/testing/test_support.h"
#include "runtime/thread_error.h"
#include "sets/samples/sample.h"
#include "workfile/active_page.h"
#include "workfile/structure/page_structure.h"

namespace tamrix {
namespace {

using testing::PanelPage;

using Ints = std::vector<int32_t>;

// Copies a span into a vector, because a span has no comparison of its own and a failed EXPECT_EQ
// can then print both orders in full.
Ints ints(std::span<const int32_t> s) { return Ints(s.begin(), s.end()); }

// Twelve rows stacked by cross-section, so the zero-based row is 4 * (cs - 1) + (per - 1): cs 2 in
// period 3 is row 6.
Ints balancedCs() { return {1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3}; }
Ints balancedPer() { return {1, 2, 3, 4, 1, 2, 3, 4, 1, 2, 3, 4}; }

class PanelIndexOrders : public testing::ThreadErrorFixture {};

TEST_F(PanelIndexOrders, BalancedPanelHasTimeEqualToPeriod) {
  PanelPage p(balancedCs(), balancedPer(), "@all");
  const PanelIndex x = p.index();
  EXPECT_EQ(x.groupCount(1), 3);
  EXPECT_EQ(x.groupCount(2), 4);
  EXPECT_EQ(x.otherGroupCount(1), 4);
  // Starts hold one entry more than there are sections, so section g spans positions starts[g] up
  // to but not including starts[g + 1].
  EXPECT_EQ(ints(x.crossSectionStarts()), (Ints{0, 4, 8, 12}));
  EXPECT_EQ(ints(x.periodOfPosition()), (Ints{0, 1, 2, 3, 0, 1, 2, 3, 0, 1, 2, 3}));
  EXPECT_EQ(ints(x.timeOfPosition()), ints(x.periodOfPosition()));
  // Rows sorted by period and, within a period, by section: the first period holds rows 0, 4 and
  // 8.
  EXPECT_EQ(ints(x.periodOrder()), (Ints{0, 4, 8, 1, 5, 9, 2, 6, 10, 3, 7, 11}));
  EXPECT_EQ(ints(x.timeOrder()), ints(x.periodOrder()));
  EXPECT_EQ(ints(x.crossSectionOfPeriodPosition()), (Ints{0, 1, 2, 0, 1, 2, 0, 1, 2, 0, 1, 2}));
  EXPECT_EQ(x.maxSectionSize(), 4);
  EXPECT_EQ(x.maxPeriodSize(), 3);
  EXPECT_EQ(x.maxTimeSize(), 3);
  EXPECT_EQ(x.minTime(), 0);
  EXPECT_EQ(x.extraTotal(), 0);
  EXPECT_EQ(ints(x.extendedList()), ints(x.crossSectionOrder()));

  const int32_t* rows = nullptr;
  const int32_t* others = nullptr;
  const int32_t* times = nullptr;
  // Dimension 2 is the period and groups count from zero, so this asks for per = 2. The assertion
  // stops the test on another size, because the three pointers are read for three elements next.
  ASSERT_EQ(x.groupRun(2, 1, &rows, &others, &times), 3);
  EXPECT_EQ(Ints(rows, rows + 3), (Ints{1, 5, 9}));
  EXPECT_EQ(Ints(others, others + 3), (Ints{0, 1, 2}));
  EXPECT_EQ(Ints(times, times + 3), (Ints{1, 1, 1}));
  // Sections here are 0 to 2. An index past the last gives an empty run and resets the row
  // pointer, so no stale run from the call above can be read.
  EXPECT_EQ(x.sectionRun(3, &rows, &others, &times), 0);
  EXPECT_EQ(rows, nullptr);
}

// A: periods 1-4; B starts in period 3; C lacks period 3.
TEST_F(PanelIndexOrders, LateStartAndMiddleGapNumberTimeConsecutively) {
  PanelPage p(Ints{1, 1, 1, 1, 2, 2, 3, 3, 3}, Ints{1, 2, 3, 4, 3, 4, 1, 2, 4}, "@all");
  const PanelIndex x = p.index();
  EXPECT_EQ(ints(x.crossSectionStarts()), (Ints{0, 4, 6, 9}));
  EXPECT_EQ(ints(x.periodOfPosition()), (Ints{0, 1, 2, 3, 2, 3, 0, 1, 3}));
  // Time starts at the period of a section's first row and then rises by one per row. B therefore
  // begins at 2, while C's row in period index 3 gets time 2 because its gap is closed.
  EXPECT_EQ(ints(x.timeOfPosition()), (Ints{0, 1, 2, 3, 2, 3, 0, 1, 2}));
  EXPECT_EQ(ints(x.periodOrder()), (Ints{0, 6, 1, 7, 2, 4, 3, 5, 8}));
  EXPECT_EQ(ints(x.periodStarts()), (Ints{0, 2, 4, 6, 9}));
  EXPECT_EQ(ints(x.crossSectionOfPeriodPosition()), (Ints{0, 2, 0, 2, 0, 1, 0, 1, 2}));
  // Runs parallel to periodOrder. The final 2 belongs to row 8, which lies in the last period but
  // has time 2.
  EXPECT_EQ(ints(x.timeOfPeriodPosition()), (Ints{0, 0, 1, 1, 2, 2, 3, 3, 2}));
  // Row 8 moves ahead of rows 3 and 5 here, since it sorts by time 2 and not by period 3. That
  // makes time 2 a group of three and time 3 a group of two.
  EXPECT_EQ(ints(x.timeOrder()), (Ints{0, 6, 1, 7, 2, 4, 8, 3, 5}));
  EXPECT_EQ(ints(x.timeStarts()), (Ints{0, 2, 4, 7, 9}));
  EXPECT_EQ(ints(x.crossSectionOfTimePosition()), (Ints{0, 2, 0, 2, 0, 1, 2, 0, 1}));
  EXPECT_EQ(ints(x.periodOfTimePosition()), (Ints{0, 0, 1, 1, 2, 2, 3, 3, 3}));
  // C's last time index is 2, so one trailing filler reaches T - 1.
  EXPECT_EQ(ints(x.extendedList()), (Ints{0, 1, 2, 3, 4, 5, 6, 7, 8, -1}));
  // The trailing filler carries section number 3, one past the last, so it can't be taken for a
  // row of C.
  EXPECT_EQ(ints(x.extendedCrossSection()), (Ints{0, 0, 0, 0, 1, 1, 2, 2, 2, 3}));
}

TEST_F(PanelIndexOrders, RowsBeforeAndAfterTheSampleLeadAndTrailEachCrossSection) {
  PanelPage p(balancedCs(), balancedPer(), "@all if per >= 2 and per <= 3");
  const PanelIndex x = p.index();
  EXPECT_EQ(ints(x.crossSectionOrder()), (Ints{1, 2, 5, 6, 9, 10}));
  EXPECT_EQ(x.groupCount(2), 2);
  // Time zero is a section's first sampled row, so the row with per = 1 just before it gets -1.
  EXPECT_EQ(x.minTime(), -1);
  EXPECT_EQ(x.extraAfter(), 0);
  // Two of the four rows in each of three sections lie outside the sample, which makes 6.
  EXPECT_EQ(x.extraTotal(), 6);
  EXPECT_EQ(ints(x.extendedList()), (Ints{-1, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}));
  EXPECT_EQ(ints(x.extendedCrossSection()), (Ints{-1, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2, 2}));
  // The inverse of extendedList: the leading filler takes position 0, so row r is found at
  // position r + 1.
  EXPECT_EQ(ints(x.extendedPositionOfRow()), (Ints{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}));
}

TEST_F(PanelIndexOrders, PageWithoutCrossSectionsIsOneSectionOfPeriods) {
  testing::CreatedWorkfile page("u 6");
  // Sample limits count from one, so this takes the zero-based rows 1, 2 and 3 of the six.
  page.smpl("2 4");
  auto* smp = dynamic_cast<sample*>(page->currentSample());
  ASSERT_NE(smp, nullptr);
  const PanelIndex x(page->structure(), *smp);
  EXPECT_EQ(x.groupCount(1), 1);
  EXPECT_EQ(x.groupCount(2), 3);
  EXPECT_EQ(ints(x.timeOfPosition()), (Ints{0, 1, 2}));
  EXPECT_EQ(x.minTime(), -1);
  // Row 0 before the sample and rows 4 and 5 after it are the three extra ones.
  EXPECT_EQ(x.extraTotal(), 3);
  EXPECT_EQ(x.extraAfter(), 1);
  // The trailing filler runs from the last time index (2) to extraAfter + T - 2.
  EXPECT_EQ(ints(x.extendedList()), (Ints{-1, 0, 1, 2, 3, 4, 5, -1}));
  EXPECT_EQ(ints(x.extendedCrossSection()), (Ints{-1, 0, 0, 0, 0, 0, 0, 1}));
}

TEST_F(PanelIndexOrders, IdentifierNamesBySlot) {
  PanelPage p(balancedCs(), balancedPer(), "@all");
  const WFStructure& st = p.page().structure();
  // Slot 0 holds the period and slot 1 the cross-section, the reverse of the order in the
  // pagestruct command. Slots without an identifier give an empty name.
  EXPECT_EQ(st.identifierName(0).view(), "PER");
  EXPECT_EQ(st.identifierName(1).view(), "CS");
  EXPECT_EQ(st.identifierName(2).view(), "");
  EXPECT_EQ(st.identifierName(8).view(), "");
}

// Every page cross-section, the sample's or not, for the per-section walks.
TEST_F(PanelIndexOrders, PageSectionsTheSampleMissesHaveNoObservations) {
  PanelPage p(balancedCs(), balancedPer(), "@all if cs <> 2");
  const PanelIndex x = p.index();
  // Group counts follow the sample, whereas sectionCount follows the page. The two numberings
  // differ from here on: cs = 3 is group 1 of the sample but section 2 of the page.
  EXPECT_EQ(x.groupCount(1), 2);
  ASSERT_EQ(x.sectionCount(), 3);
  EXPECT_EQ(ints(x.observations(1)), Ints{});
  EXPECT_EQ(ints(x.observations(2)), (Ints{8, 9, 10, 11}));
  // The argument is a page section, so the first row of cs = 3 is 8 although the section before it
  // has no sampled rows.
  EXPECT_EQ(x.firstInPage(2), 8);
}

TEST_F(PanelIndexOrders, RandomUnbalancedPanelMatchesPandas) {
  std::ifstream in(TAMRIX_TEST_DATA_DIR "/panel_index_orders.txt");
  ASSERT_TRUE(in.good());
  std::map<std::string, Ints> ref;
  std::string line;
  // A line is a field name followed by its integers, and the inner loop ends where no further
  // integer can be read.
  while (std::getline(in, line)) {
    std::istringstream words(line);
    std::string name;
    words >> name;
    int32_t v = 0;
    while (words >> v) ref[name].push_back(v);
  }
  // The page starts with the whole range, because SMP, which the later sample condition needs,
  // doesn't exist until the page does.
  PanelPage p(ref["cs"], ref["per"], "@all");
  testing::fillSeries("SMP", std::vector<double>(ref["smp"].begin(), ref["smp"].end()));
  EXPECT_EQ(testing::runCommandLine("smpl @all if smp = 1"), 0);
  // The index is taken after the smpl command, as index() reads the sample that is current at the
  // call.
  const PanelIndex x = p.index();
  const std::pair<const char*, std::span<const int32_t>> fields[] = {
      {"crossSectionOrder", x.crossSectionOrder()},
      {"crossSectionStarts", x.crossSectionStarts()},
      {"periodOfPosition", x.periodOfPosition()},
      {"timeOfPosition", x.timeOfPosition()},
      {"periodOrder", x.periodOrder()},
      {"periodStarts", x.periodStarts()},
      {"crossSectionOfPeriodPosition", x.crossSectionOfPeriodPosition()},
      {"timeOfPeriodPosition", x.timeOfPeriodPosition()},
      {"timeOrder", x.timeOrder()},
      {"timeStarts", x.timeStarts()},
      {"crossSectionOfTimePosition", x.crossSectionOfTimePosition()},
      {"periodOfTimePosition", x.periodOfTimePosition()},
      {"extendedList", x.extendedList()},
      {"extendedCrossSection", x.extendedCrossSection()},
  };
  for (const auto& [name, values] : fields) {
    SCOPED_TRACE(name);
    // A name absent from the file yields an empty vector from the map, so a missing field fails
    // against any order that has entries.
    EXPECT_EQ(ints(values), ref[name]);
  }
  // The scalars line must keep this order: least time, extra rows after, extra rows in total.
  EXPECT_EQ((Ints{x.minTime(), x.extraAfter(), x.extraTotal()}), ref["scalars"]);
}

}  // namespace
}  // namespace tamrix
