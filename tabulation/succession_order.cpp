/*
 * Works on a sequence of codes cut into consecutive runs: one function measures how far codes
 * recur between runs, the other numbers the codes so that each stands before those that follow it
 * in a run. Both check the run lengths first and fill the counts array unless the caller says it
 * is already filled. The ordering then builds a graph of successions and walks it depth first,
 * failing when the successions contradict each other.
 */
#include "tabulation/succession_order.h"

#include <algorithm>
#include <vector>

#include "runtime/missing_value.h"
#include "tabulation/grouping_kernels.h"

namespace tamrix {
namespace {

// The number of runs whose lengths, all positive, add up to n; -1 when they
// do not.
int32_t runCountOf(int32_t n, const int32_t* runLengths) {
  // The 64-bit sum cannot overflow on a large last length. For n = 5, lengths 2, 3 give 2 runs,
  // while 2, 4 overshoot to 6 and give -1. No length is read once n is covered.
  int64_t covered = 0;
  int32_t runs = 0;
  while (covered < n) {
    const int32_t length = runLengths[runs];
    if (length < 1) return -1;
    covered += length;
    ++runs;
  }
  return covered == n ? runs : -1;
}

bool inRange(int32_t code, int32_t G) { return code >= 0 && code < G; }

// The succession graph: node v's successors are links[start[v] .. start[v + 1]).
struct SuccessionGraph {
  std::vector<int32_t> start;
  std::vector<int32_t> links;

  SuccessionGraph(int32_t G, int32_t runs, const int32_t* codes, const int32_t* runLengths)
      : start(static_cast<size_t>(G) + 1, 0) {
    // Out-degrees: every entry of a code but the last of each run.
    forEachLink(runs, codes, runLengths,
                [&](int32_t from, int32_t) { ++start[static_cast<size_t>(from) + 1]; });
    // Running sums turn out-degrees into offsets: degrees 2, 0, 1 give start 0, 2, 2, 3, so node 1
    // has an empty range.
    for (int32_t v = 0; v < G; ++v) start[static_cast<size_t>(v) + 1] += start[static_cast<size_t>(v)];
    links.resize(static_cast<size_t>(start[static_cast<size_t>(G)]));
    // A separate copy advances as links are stored, because start must keep the range bounds.
    std::vector<int32_t> fill(start.begin(), start.end() - 1);
    forEachLink(runs, codes, runLengths, [&](int32_t from, int32_t to) {
      links[static_cast<size_t>(fill[static_cast<size_t>(from)]++)] = to;
    });
  }

  // Calls link(from, to) for every pair of consecutive entries of a run
  // whose first code is a node.
  template <class Link>
  void forEachLink(int32_t runs, const int32_t* codes, const int32_t* runLengths, Link link) const {
    const auto G = static_cast<int32_t>(start.size()) - 1;
    int32_t first = 0;
    for (int32_t r = 0; r < runs; ++r) {
      const int32_t last = first + runLengths[r] - 1;
      for (int32_t i = first; i < last; ++i) {
        // Only the first code is checked, so a stored link may lead to a code outside 0 to G - 1;
        // whoever walks the links has to test the target.
        if (inRange(codes[i], G)) link(codes[i], codes[i + 1]);
      }
      first = last + 1;
    }
  }

  int32_t linkBegin(int32_t v) const { return start[static_cast<size_t>(v)]; }
  int32_t linkEnd(int32_t v) const { return start[static_cast<size_t>(v) + 1]; }
  int32_t link(int32_t k) const { return links[static_cast<size_t>(k)]; }
};

}  // namespace

double successionOverlap(int32_t n, const int32_t* codes, const int32_t* runLengths, int32_t G,
                         int32_t* counts, bool countsGiven) {
  const int32_t runs = runCountOf(n, runLengths);
  if (runs < 2 || G <= 0) return NA;
  if (!countsGiven) (void)countCodes(G, counts, n, codes, nullptr);
  double shares = 0.0;
  int32_t first = 0;
  for (int32_t r = 0; r < runs; ++r) {
    const int32_t b = runLengths[r];
    double repeats = 0.0;
    for (int32_t i = first; i < first + b; ++i) {
      if (inRange(codes[i], G)) repeats += counts[codes[i]] - 1;
    }
    // The most repeats a run can have: one per entry in each other run, but no more than the
    // entries outside it. For runs 0 1 and 0 1 2 both have 2 repeats out of at most 2, so the
    // overlap is 1.
    const double others = std::min<double>(n - b, static_cast<double>(runs - 1) * b);
    shares += repeats / others;
    first += b;
  }
  return shares / runs;
}

bool orderCodesBySuccession(int32_t G, int32_t* order, int32_t n, const int32_t* codes,
                            const int32_t* runLengths, int32_t* counts, bool countsGiven, bool* uniqueChain) {
  if (uniqueChain != nullptr) *uniqueChain = false;
  // No entries means a graph without links, for which the search yields order[v] = v.
  const int32_t runs = n > 0 ? runCountOf(n, runLengths) : 0;
  if (runs < 0 || G <= 0) return false;
  if (!countsGiven) (void)countCodes(G, counts, n, codes, nullptr);
  const SuccessionGraph graph(G, runs, codes, runLengths);

  // Depth-first search from G - 1 down to 0, successors from the last link
  // to the first; a node finished takes the next position from the top.
  enum : uint8_t { kUnvisited, kInProgress, kDone };
  std::vector<uint8_t> state(static_cast<size_t>(G), kUnvisited);
  struct Frame {
    int32_t node;
    int32_t cursor;  // the next link to walk is cursor - 1
  };
  std::vector<Frame> stack;
  // A node finishes after its successors, so handing out positions from the top puts it before
  // them. The single run 2 0 1 finishes 1, 0, 2 and gives order 1, 2, 0.
  int32_t nextPosition = G - 1;
  int32_t lastFinished = -1;
  for (int32_t root = G - 1; root >= 0; --root) {
    if (state[static_cast<size_t>(root)] != kUnvisited) continue;
    state[static_cast<size_t>(root)] = kInProgress;
    stack.push_back({root, graph.linkEnd(root)});
    while (!stack.empty()) {
      // push_back may move the frames and invalidate this reference, so the loop starts over after
      // a push.
      Frame& top = stack.back();
      if (top.cursor > graph.linkBegin(top.node)) {
        const int32_t w = graph.link(--top.cursor);
        if (w == top.node || !inRange(w, G)) continue;
        // Meeting a node still on the stack closes a cycle, as runs 0 1 and 1 0 do. Some of order
        // may already be written by then.
        if (state[static_cast<size_t>(w)] == kInProgress) return false;
        if (state[static_cast<size_t>(w)] == kUnvisited) {
          state[static_cast<size_t>(w)] = kInProgress;
          stack.push_back({w, graph.linkEnd(w)});
        }
        continue;
      }
      state[static_cast<size_t>(top.node)] = kDone;
      order[top.node] = nextPosition--;
      lastFinished = top.node;
      stack.pop_back();
    }
  }

  if (uniqueChain != nullptr) {
    std::vector<int32_t> atPosition(static_cast<size_t>(G));
    for (int32_t v = 0; v < G; ++v) atPosition[static_cast<size_t>(order[v])] = v;
    bool chain = true;
    // The node finished last holds position 0. The order is the only possible one exactly when
    // each node links directly to the next: run 2 0 1 passes, while 0 1 with an unlinked 2 fails.
    int32_t current = lastFinished;
    for (int32_t j = 0; chain && j < G - 1; ++j) {
      const int32_t wanted = atPosition[static_cast<size_t>(j) + 1];
      chain = false;
      for (int32_t k = graph.linkBegin(current); k < graph.linkEnd(current); ++k) {
        if (graph.link(k) == wanted) chain = true;
      }
      current = wanted;
    }
    *uniqueChain = chain;
  }
  return true;
}

}  // namespace tamrix
