/*
 * Checks how a graph splits a dated series by season, as a panel with one block of rows per season
 * or as an overlay with one element per season. Each test opens a workfile page whose series
 * simply counts 1, 2, 3, so an expected value also tells which date landed in a row. The page must
 * be opened before its sample range is read, since both come from the one workfile held by the
 * fixture.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "data/matrix/matrix.h"
#include "data/series/fstring_array.h"
#include "graph/model/gr_attributes.h"
#include "graph/model/graph.h"
#include "graph/model/graph_layer.h"
#include "graph/tests/graph_fixtures.h"
#include "objects/sample_range.h"
#include "platform/testing/test_support.h"
#include "runtime/missing_value.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"
#include "workfile/active_page.h"

namespace tamrix {
namespace {

class SeasonalGraphs : public testing::ThreadErrorFixture {
 protected:
  // A page of the specification with x = @trend + 1 (1, 2, 3, ...).
  const vmatrix& page(const std::string& spec) {
    // Replacing the workfile ends the previous one, so a series reference or range from an earlier
    // call must not be used after this point.
    book_.reset();
    book_.emplace(spec);
    EXPECT_EQ(testing::runCommandLine("series x = @trend + 1"), 0);
    return *dynamic_cast<const vmatrix*>((*book_)->findObjectOfType(vstring("X"), 0, true));
  }
  vsample* range() { return dynamic_cast<vsample*>((*book_)->currentSample()); }
  std::optional<testing::CreatedWorkfile> book_;
};

TEST_F(SeasonalGraphs, PanelRowsOfQuarters) {
  const vmatrix& x = page("q 1990q3 1994q2");
  Graph g(0x3000000, 0, nullptr, nullptr);
  GraphLayer* layer = g.buildSeasonalLayer(0x3000000, &x, range());
  ASSERT_NE(layer, nullptr);
  // Y = 5 years, G = 1, R = 4 x 6 - 1 = 23 rows.
  EXPECT_EQ(layer->obsCount, 23);
  // The walk is filled in two stages: the caller sets the first and last observation, then
  // seasonalWalk derives the years and gap that seasonalPanelData lays the rows out by.
  Graph::SeasonalWalk walk;
  walk.first = range()->first();
  walk.last = range()->last();
  Graph::seasonalWalk(x, *range(), walk);
  EXPECT_EQ(walk.years, 5);
  EXPECT_EQ(walk.gap, 1);
  const std::unique_ptr<Matrix> m = Graph::seasonalPanelData(walk);
  ASSERT_EQ(m->rowCount(), 23);
  // 1990Q3 is season 3 of year 0: row 2 x 6 + 0.
  EXPECT_EQ(*m->elementAt(12, 0), 1);
  EXPECT_EQ(*m->elementAt(18, 0), 2);  // 1990Q4
  EXPECT_EQ(*m->elementAt(1, 0), 3);   // 1991Q1, year 1
  EXPECT_TRUE(isNA(*m->elementAt(0, 0)));  // no 1990Q1
  // The Q3 mean: 1, 5, 9, 13 over four years; the gap row stays NA.
  EXPECT_EQ(*m->elementAt(12, 1), 7);
  // Row 16 is 2 x 6 + 4, the slot for 1994Q3, which lies past the end of the sample. The mean
  // still covers it, so the line spans the whole season block.
  EXPECT_EQ(*m->elementAt(16, 1), 7);
  EXPECT_TRUE(isNA(*m->elementAt(17, 1)));
  EXPECT_EQ(layer->elementText(1).view(), "Means by Season");
  // Y odd: the season names without blanks at row (Y - 1) / 2 + s x (Y + G).
  ASSERT_NE(g.obsLabels, nullptr);
  EXPECT_EQ(g.obsLabels->textAt(2), "Q1");
  EXPECT_EQ(g.obsLabels->textAt(2 + 3 * 6), "Q4");
  EXPECT_EQ(g.typeWords(0).type, 0x3000010u);
}

TEST_F(SeasonalGraphs, EvenYearsPadTheLabelsAndLongSpansWidenTheGap) {
  const vmatrix& q = page("q 1990q1 1993q4");
  Graph g(0x3000000, 0, nullptr, nullptr);
  ASSERT_NE(g.buildSeasonalLayer(0x3000000, &q, range()), nullptr);
  // Four years fill rows 0 to 3, whose middle falls between rows 1 and 2, so the label takes row 1
  // with leading blanks.
  EXPECT_EQ(g.obsLabels->textAt(1), std::string(7, ' ') + "Q1");  // Y = 4: (4 - 1) / 2 = 1

  const vmatrix& m = page("m 1970m1 1999m12");
  Graph monthly(0x3000000, 0, nullptr, nullptr);
  GraphLayer* layer = monthly.buildSeasonalLayer(0x3000000, &m, range());
  ASSERT_NE(layer, nullptr);
  EXPECT_EQ(layer->obsCount, 393);  // G = 3: 12 x 33 - 3

  Graph overlay(0x4000000, 0, nullptr, nullptr);
  layer = overlay.buildSeasonalLayer(0x4000000, &m, range());
  ASSERT_NE(layer, nullptr);
  // The overlay has one element per month and one observation per year, with no gap rows: 12
  // elements of 30 rather than 393 rows.
  EXPECT_EQ(layer->elementCount, 12);
  EXPECT_EQ(layer->obsCount, 30);
  EXPECT_EQ(layer->elementText(11).view(), "Dec");
  EXPECT_EQ(layer->element(0)->minimum(), 1);
  EXPECT_EQ(layer->element(0)->maximum(), 349);  // January 1999: 29 x 12 + 1
}

TEST_F(SeasonalGraphs, Refusals) {
  const vmatrix& a = page("a 1990 2000");
  Graph g(0x3000000, 0, nullptr, nullptr);
  EXPECT_EQ(g.buildSeasonalLayer(0x3000000, &a, range()), nullptr);
  EXPECT_EQ(currentThreadErrorCode(), 1119);
  // Clearing the code ensures that the next check sees only the error of its own call.
  threadErrorClear();

  const vmatrix& q = page("q 1990q1 1991q3");  // seven quarters
  EXPECT_EQ(g.buildSeasonalLayer(0x3000000, &q, range()), nullptr);
  EXPECT_EQ(currentThreadErrorCode(), 1124);
  threadErrorClear();

  // The range is still the seven quarters that gave 1124, so getting 75 shows that the kind of
  // object is refused ahead of the short span.
  const auto matrix = testing::matrixOfColumns({{1, 2, 3, 4, 5, 6, 7, 8}});
  EXPECT_EQ(g.buildSeasonalLayer(0x3000000, matrix.get(), range()), nullptr);
  EXPECT_EQ(currentThreadErrorCode(), 75);
}

}  // namespace
}  // namespace tamrix
