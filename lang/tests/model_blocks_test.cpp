/*
 * Checks the ordering of equation systems into blocks, on small hand-written graphs, on reference
 * graphs with known components and on graphs of 300000 nodes. Row i of a structure lists the
 * variables that equation i uses, and variable i is the one equation i determines. Structures are
 * built from rows or edge pairs and handed to computeModelBlocks or strongComponents. Since
 * several orderings can be valid, most results also go through expectSolvableOrder, which tests
 * the properties a solver needs instead of one exact answer.
 */
#include "lang/solve/model_blocks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <map>
#include <numeric>
#include <vector>

namespace tamrix {
namespace {

struct ReferenceGraph {
  int32_t nodes;
  const int32_t* edges;  // (equation, variable it uses) pairs
  size_t edgeCount;
  const int32_t* labels;  // component of each node, as networkx finds them
};

#include "lang/tests/data/model_blocks_reference.inc"

// Only row ends are pushed, so this counts on a new structure already holding the leading 0 in
// rowStarts. The rows {1}, {2}, {} become columnIndices {1, 2} and rowStarts {0, 1, 2, 2}.
IncidenceStructure fromRows(const std::vector<std::vector<int32_t>>& rows) {
  IncidenceStructure s;
  s.rows = s.columns = static_cast<int32_t>(rows.size());
  // Each row is copied, so sorting it leaves the caller's rows as they were.
  for (auto row : rows) {
    std::sort(row.begin(), row.end());
    s.columnIndices.insert(s.columnIndices.end(), row.begin(), row.end());
    s.rowStarts.push_back(static_cast<int32_t>(s.columnIndices.size()));
  }
  return s;
}

IncidenceStructure fromEdges(int32_t n, const int32_t* edges, size_t count) {
  std::vector<std::vector<int32_t>> rows(n);
  for (size_t k = 0; k < count; ++k) rows[edges[2 * k]].push_back(edges[2 * k + 1]);
  return fromRows(rows);
}

// Checks what the solvers rely on: the ordering is a permutation; within a
// recursive block and within a simultaneous block without its feedback
// nodes, each equation uses only equations placed before it or nodes of later
// blocks never (dependencies come first).
void expectSolvableOrder(const IncidenceStructure& s, const std::vector<int32_t>& ordering,
                         const std::vector<int32_t>& sizes, const std::vector<int32_t>& feedback) {
  const int32_t n = s.rows;
  // The two size checks come first because the loops below index by position up to n. A failed
  // ASSERT leaves only this helper, not the test that called it.
  ASSERT_EQ(static_cast<int32_t>(ordering.size()), n);
  ASSERT_EQ(std::accumulate(sizes.begin(), sizes.end(), 0), n);
  std::vector<int32_t> position(n, -1), block(n, -1), isFeedback(n, 0);
  for (int32_t p = 0; p < n; ++p) {
    ASSERT_EQ(position[ordering[p]], -1) << "node listed twice";
    position[ordering[p]] = p;
  }
  // The step adds the size of the block just handled and then moves b on: sizes {1, 2, 2} give
  // starts 0, 1 and 3.
  for (int32_t b = 0, start = 0; b < static_cast<int32_t>(sizes.size()); start += sizes[b++]) {
    ASSERT_LE(feedback[b], sizes[b]);
    for (int32_t p = start; p < start + sizes[b]; ++p) {
      block[ordering[p]] = b;
      // Feedback nodes are the last ones of their block. With size 2, feedback 1 and start 1,
      // position 2 is feedback and position 1 is not.
      isFeedback[ordering[p]] = p >= start + sizes[b] - feedback[b];
    }
  }
  for (int32_t a = 0; a < n; ++a) {
    for (int32_t k = s.rowStarts[a]; k < s.rowStarts[a + 1]; ++k) {
      const int32_t c = s.columnIndices[k];
      if (c == a) continue;
      ASSERT_LE(block[c], block[a]) << "equation " << a << " uses a later block";
      // A feedback value is taken as given while the rest of the block is evaluated, so a use with
      // a feedback node at either end sets no order.
      if (block[c] == block[a] && !isFeedback[a] && !isFeedback[c]) {
        ASSERT_LT(position[c], position[a]) << "equation " << a << " is not recursive";
      }
    }
  }
}

struct BlockCase {
  const char* what;
  std::vector<std::vector<int32_t>> rows;
  std::vector<int32_t> ordering;
  std::vector<int32_t> sizes;
  std::vector<int32_t> feedback;
};

TEST(ModelBlocks, SmallModelsTable) {
  // In the five-equation case, 1 and 2 use each other and form the middle block, with 1 as
  // feedback. Equations 3 and 4 are separate components but come back as one recursive block of
  // size 2.
  const BlockCase cases[] = {
      {"recursive chain", {{1}, {2}, {}}, {2, 1, 0}, {3}, {0}},
      {"two equations using each other", {{1}, {0}}, {1, 0}, {2}, {1}},
      {"own variable only", {{0}}, {0}, {1}, {0}},
      {"ring of three by the merge rules", {{1}, {2}, {0}}, {2, 1, 0}, {3}, {1}},
      {"f.h ties go to the node scanned last", {{1, 2}, {0, 2}, {0, 1}}, {2, 1, 0}, {3}, {2}},
      {"recursive, simultaneous, recursive",
       {{}, {0, 2}, {1}, {2}, {3}},
       {0, 2, 1, 3, 4},
       {1, 2, 2},
       {0, 1, 0}},
      {"self-dependent feedback node survives",
       {{0, 1, 2, 3}, {0, 2, 3}, {0, 1, 3}, {0, 1, 2}},
       {},
       {4},
       {3}},
  };
  for (const BlockCase& c : cases) {
    SCOPED_TRACE(c.what);
    const IncidenceStructure s = fromRows(c.rows);
    std::vector<int32_t> ordering, sizes, feedback;
    const int32_t blocks = computeModelBlocks(s, ordering, sizes, feedback, true);
    EXPECT_EQ(blocks, static_cast<int32_t>(c.sizes.size()));
    // An empty expected ordering means that the case fixes only sizes and feedback counts.
    if (!c.ordering.empty()) {
      EXPECT_EQ(ordering, c.ordering);
    }
    EXPECT_EQ(sizes, c.sizes);
    EXPECT_EQ(feedback, c.feedback);
    expectSolvableOrder(s, ordering, sizes, feedback);
  }
}

TEST(ModelBlocks, SelfDependentFeedbackNodeSurvivesRefinement) {
  // A heuristic pick whose only cycle left, once the other feedback nodes are
  // known, is its use of its own variable: it must stay feedback, or the
  // block would hold an equation that is neither recursive nor solved for.
  const IncidenceStructure s =
      fromRows({{0, 1, 3, 5}, {1, 2, 3, 4}, {1, 3, 5}, {1, 3, 4, 5}, {2, 3}, {1, 2, 4}});
  std::vector<int32_t> ordering, sizes, feedback;
  (void)computeModelBlocks(s, ordering, sizes, feedback, true);
  EXPECT_EQ(std::accumulate(feedback.begin(), feedback.end(), 0), 3);
  expectSolvableOrder(s, ordering, sizes, feedback);
}

TEST(ModelBlocks, ComponentsMatchNetworkx) {
  for (const ReferenceGraph& g : kReferenceGraphs) {
    SCOPED_TRACE(g.nodes);
    const IncidenceStructure s = fromEdges(g.nodes, g.edges, g.edgeCount);
    std::vector<int32_t> marks(g.nodes, 0), ordering;
    std::vector<uint8_t> roots;
    strongComponents(s, marks, ordering, roots);
    ASSERT_EQ(static_cast<int32_t>(ordering.size()), g.nodes);
    // Each component of ours is exactly one of networkx's, and no two of ours
    // share a label.
    std::map<int32_t, int32_t> seenLabels;
    int32_t component = 0;
    for (int32_t p = 0; p < g.nodes; ++p) {
      const int32_t label = g.labels[ordering[p]];
      // emplace keeps the first component stored for a label, so a label that turns up again in a
      // later component fails the next check.
      const auto [it, fresh] = seenLabels.emplace(label, component);
      ASSERT_EQ(it->second, component) << "components differ at position " << p;
      (void)fresh;
      if (roots[p]) ++component;
    }
    // Catches the opposite error: two labels merged into one component would leave more labels
    // than components.
    EXPECT_EQ(static_cast<size_t>(component), seenLabels.size());

    std::vector<int32_t> sizes, feedback;
    (void)computeModelBlocks(s, ordering, sizes, feedback, true);
    expectSolvableOrder(s, ordering, sizes, feedback);
  }
}

TEST(ModelBlocks, LongChainAndRingNeedNoDeepStack) {
  const int32_t n = 300000;
  std::vector<std::vector<int32_t>> chain(n), ring(n);
  // The last row stays empty, so node n - 1 depends on nothing and must come first.
  for (int32_t i = 0; i + 1 < n; ++i) chain[i] = {i + 1};
  ring = chain;
  ring[n - 1] = {0};
  std::vector<int32_t> ordering, sizes, feedback;
  ASSERT_EQ(computeModelBlocks(fromRows(chain), ordering, sizes, feedback, true), 1);
  EXPECT_EQ(sizes, std::vector<int32_t>{n});
  EXPECT_EQ(ordering.front(), n - 1);
  EXPECT_EQ(ordering.back(), 0);
  ASSERT_EQ(computeModelBlocks(fromRows(ring), ordering, sizes, feedback, true), 1);
  EXPECT_EQ(feedback, std::vector<int32_t>{1});
}

TEST(ModelBlocks, InducedStructureRenumbersAndSorts) {
  const IncidenceStructure s = fromRows({{1, 2}, {0}, {0, 1, 2}});
  // Old node 2 becomes 0, old node 0 becomes 1, and node 1 is dropped. Row {0, 1, 2} turns into
  // {1, 0}, sorted to {0, 1}, and row {1, 2} turns into {0}.
  const IncidenceStructure sub = inducedStructure(s, {2, 0});
  EXPECT_EQ(sub.rows, 2);
  EXPECT_EQ(sub.rowStarts, (std::vector<int32_t>{0, 2, 3}));
  EXPECT_EQ(sub.columnIndices, (std::vector<int32_t>{0, 1, 0}));
}

}  // namespace
}  // namespace tamrix
