/*
 * Splits a square system into blocks that can be solved in order. strongComponents groups nodes
 * that depend on each other and lists each group after those it uses. minimumFeedbackOrder then
 * picks, in a group of several nodes, feedback nodes whose removal breaks its cycles, and puts
 * them last. computeModelBlocks joins the two through a byte per position: 1 closes a component, 0
 * is any other member, and 2 later marks the members that are not feedback. Row r of an incidence
 * lists what node r uses, from rowStarts[r] up to rowStarts[r + 1].
 */
#include "lang/solve/model_blocks.h"

#include <algorithm>
#include <cassert>
#include <utility>

namespace tamrix {

namespace {

// v must be ascending; an absent x is ignored.
void eraseSorted(std::vector<int32_t>& v, int32_t x) {
  auto it = std::lower_bound(v.begin(), v.end(), x);
  if (it != v.end() && *it == x) v.erase(it);
}

bool containsSorted(const std::vector<int32_t>& v, int32_t x) {
  return std::binary_search(v.begin(), v.end(), x);
}

// Inserts x unless present; true when it was inserted.
bool insertSorted(std::vector<int32_t>& v, int32_t x) {
  auto it = std::lower_bound(v.begin(), v.end(), x);
  if (it != v.end() && *it == x) return false;
  v.insert(it, x);
  return true;
}

// A 0/1 matrix whose entries can be deleted and whose rows and columns can be
// merged while the feedback heuristic runs. Row e lists the variables node e
// uses, column e the equations that use node e.
class DynamicSparseMatrixStructure {
 public:
  // Entries outside the square and repeated entries are dropped, so the in and out counts are
  // counts of distinct nodes. Each entry is held twice, in its row and in its column, and every
  // change below has to keep both in step.
  DynamicSparseMatrixStructure(const IncidenceStructure& s, bool ignoreDiagonal)
      : rows_(s.rows), columns_(s.rows) {
    for (int32_t r = 0; r < s.rows; ++r) {
      for (int32_t k = s.rowStarts[r]; k < s.rowStarts[r + 1]; ++k) {
        const int32_t c = s.columnIndices[k];
        if (c < 0 || c >= s.rows || (ignoreDiagonal && c == r)) continue;
        if (insertSorted(rows_[r], c)) columns_[c].push_back(r);
      }
    }
    for (auto& col : columns_) std::sort(col.begin(), col.end());
  }

  int32_t inCount(int32_t e) const { return static_cast<int32_t>(rows_[e].size()); }
  int32_t outCount(int32_t e) const { return static_cast<int32_t>(columns_[e].size()); }
  bool hasEntry(int32_t r, int32_t c) const { return containsSorted(rows_[r], c); }
  // The row must not be empty; the name holds when inCount is 1.
  int32_t onlyColumn(int32_t r) const { return rows_[r].front(); }
  int32_t onlyRow(int32_t c) const { return columns_[c].front(); }

  void deleteEntry(int32_t r, int32_t c) {
    eraseSorted(rows_[r], c);
    eraseSorted(columns_[c], r);
  }
  void deleteRow(int32_t r) {
    // The loop walks row r while erasing from the column lists, so the list being walked does not
    // change; it is cleared afterwards.
    for (int32_t c : rows_[r]) eraseSorted(columns_[c], r);
    rows_[r].clear();
  }
  void deleteColumn(int32_t c) {
    for (int32_t r : columns_[c]) eraseSorted(rows_[r], c);
    columns_[c].clear();
  }
  // Row a's entries move to row b, none twice. True when b now uses itself.
  bool mergeRow(int32_t a, int32_t b) {
    // Read before the loop empties row a. a and b must differ, or the loop would change the list
    // it is walking; selectFeedback ensures this by taking out self-dependent nodes first.
    const bool selfDependent = hasEntry(a, b);
    for (int32_t c : rows_[a]) {
      eraseSorted(columns_[c], a);
      if (insertSorted(rows_[b], c)) insertSorted(columns_[c], b);
    }
    rows_[a].clear();
    return selfDependent;
  }
  // Every user of a now uses b instead. True when b now uses itself.
  bool mergeColumn(int32_t a, int32_t b) {
    // Found in column a: if b used a, then sending a's users to b makes b use itself.
    const bool selfDependent = containsSorted(columns_[a], b);
    for (int32_t r : columns_[a]) {
      eraseSorted(rows_[r], a);
      if (insertSorted(columns_[b], r)) insertSorted(rows_[r], b);
    }
    columns_[a].clear();
    return selfDependent;
  }

 private:
  std::vector<std::vector<int32_t>> rows_;
  std::vector<std::vector<int32_t>> columns_;
};

// The working array of the feedback selection with each node's position.
struct WorkingOrder {
  std::vector<int32_t> nodes;
  std::vector<int32_t> position;
  void swap(int32_t p, int32_t q) {
    std::swap(nodes[p], nodes[q]);
    position[nodes[p]] = p;
    position[nodes[q]] = q;
  }
};

// Moves nodes to the front (resolved by the merge rules) or the back
// (feedback) of work until none is left between; returns the number chosen
// as candidates by largest in-count times out-count.
int32_t selectFeedback(DynamicSparseMatrixStructure& m, WorkingOrder& work, int32_t& back) {
  // Positions before front are resolved, those after back are feedback, and those from front to
  // back are still open.
  int32_t front = 0;
  int32_t chosen = 0;
  // Dropping both the row and the column of k cuts every cycle through it. The place is looked up
  // through position because earlier swaps may have moved k.
  auto makeFeedback = [&](int32_t k) {
    m.deleteRow(k);
    m.deleteColumn(k);
    work.swap(work.position[k], back);
    --back;
  };
  while (front <= back) {
    bool moved = false;
    int32_t candidate = -1;
    int64_t bestProduct = -1;
    for (int32_t p = front; p <= back; ++p) {
      const int32_t e = work.nodes[p];
      if (m.hasEntry(e, e)) {
        // Only reachable when the diagonal is kept: a self-dependent node is
        // feedback from the start.
        makeFeedback(e);
        moved = true;
        // The swap brought an unseen node from the back into place p, so the same place is looked
        // at again.
        --p;
        continue;
      }
      const int32_t f = m.inCount(e);
      const int32_t h = m.outCount(e);
      int32_t selfDependent = -1;
      if (f > 1 && h > 1) {
        // Widened before multiplying: 50,000 times 50,000 already exceeds 32 bits.
        const int64_t product = int64_t{f} * h;
        // Among equal products the last one scanned wins.
        if (product >= bestProduct) {
          bestProduct = product;
          candidate = e;
        }
        continue;
      }
      // A node that nobody uses cannot lie on a cycle, so its row goes. The last case below is the
      // mirror image: a node that uses nothing.
      if (f > 1 && h == 0) {
        m.deleteRow(e);
      } else if (f > 1) {
        // e has a single user k, so k takes over what e uses, as if e were substituted into it.
        // The entry (k, e) goes first, or k would go on using a resolved node. If e used k, k now
        // depends on itself.
        const int32_t k = m.onlyRow(e);
        m.deleteEntry(k, e);
        if (m.mergeRow(e, k)) selfDependent = k;
      } else if (f == 1) {
        // e uses only k, so its users can use k directly. In a ring 0 uses 1, 1 uses 2, 2 uses 0,
        // node 0 goes first and leaves 2 using 1; then node 1 goes, 2 uses itself and becomes the
        // one feedback node.
        const int32_t k = m.onlyColumn(e);
        m.deleteEntry(e, k);
        if (m.mergeColumn(e, k)) selfDependent = k;
      } else {
        m.deleteColumn(e);
      }
      work.swap(p, front);
      ++front;
      moved = true;
      // A node swapped in from the back behind the scan waits for the next
      // pass, which the move above guarantees.
      if (selfDependent >= 0) makeFeedback(selfDependent);
    }
    if (moved) continue;
    if (candidate < 0) break;
    // Reached only after a pass that resolved nothing, so the counts behind candidate are still
    // current.
    makeFeedback(candidate);
    ++chosen;
  }
  return chosen;
}

// Whether a path leads from g back to g through nodes not removed.
bool hasCycleThrough(const IncidenceStructure& s, int32_t g, const std::vector<uint8_t>& removed) {
  // An explicit stack keeps long chains from deepening the call stack. The test for g comes before
  // the one for removed nodes, and a direct self-entry counts as a cycle.
  std::vector<uint8_t> seen(s.rows, 0);
  std::vector<int32_t> stack{g};
  while (!stack.empty()) {
    const int32_t a = stack.back();
    stack.pop_back();
    for (int32_t k = s.rowStarts[a]; k < s.rowStarts[a + 1]; ++k) {
      const int32_t c = s.columnIndices[k];
      if (c == g) return true;
      if (c < 0 || c >= s.rows || removed[c] || seen[c]) continue;
      seen[c] = 1;
      stack.push_back(c);
    }
  }
  return false;
}

}  // namespace

IncidenceStructure inducedStructure(const IncidenceStructure& incidence,
                                    const std::vector<int32_t>& subset) {
  std::vector<int32_t> local(incidence.columns, -1);
  // Maps a node to its place in subset; -1 marks the nodes left out.
  for (size_t i = 0; i < subset.size(); ++i) local[subset[i]] = static_cast<int32_t>(i);
  IncidenceStructure out;
  out.rows = out.columns = static_cast<int32_t>(subset.size());
  out.rowStarts.reserve(subset.size() + 1);
  for (int32_t node : subset) {
    const auto first = out.columnIndices.size();
    for (int32_t k = incidence.rowStarts[node]; k < incidence.rowStarts[node + 1]; ++k) {
      const int32_t c = incidence.columnIndices[k];
      if (c >= 0 && c < incidence.columns && local[c] >= 0) out.columnIndices.push_back(local[c]);
    }
    // Local numbers follow subset, not the old order. With subset {5, 2}, a row holding 2, 5
    // becomes 1, 0 and is sorted to 0, 1.
    std::sort(out.columnIndices.begin() + static_cast<std::ptrdiff_t>(first),
              out.columnIndices.end());
    out.rowStarts.push_back(static_cast<int32_t>(out.columnIndices.size()));
  }
  return out;
}

// Rows and columns must already be in block order. flags[b] is a mask for the rows of block b: 1
// keeps entries in the block itself, 2 those in earlier blocks, 4 those in later ones. With sizes
// {2, 3}, row 3 belongs to the second block, so column 0 needs bit 2 and column 4 needs bit 1.
IncidenceStructure restrictByBlockFlags(const IncidenceStructure& incidence,
                                        const std::vector<int32_t>& blockSizes,
                                        const std::vector<uint8_t>& flags) {
  IncidenceStructure out;
  out.rows = incidence.rows;
  out.columns = incidence.columns;
  out.rowStarts.reserve(static_cast<size_t>(incidence.rows) + 1);
  int32_t first = 0;
  int32_t r = 0;
  for (size_t b = 0; b < blockSizes.size(); ++b) {
    const int32_t end = first + blockSizes[b];
    const uint8_t keep = flags[b];
    for (; r < end && r < incidence.rows; ++r) {
      for (int32_t k = incidence.rowStarts[r]; k < incidence.rowStarts[r + 1]; ++k) {
        const int32_t c = incidence.columnIndices[k];
        const uint8_t where = c < first ? 2 : c < end ? 1 : 4;
        if ((keep & where) != 0) out.columnIndices.push_back(c);
      }
      out.rowStarts.push_back(static_cast<int32_t>(out.columnIndices.size()));
    }
    first = end;
  }
  // Rows beyond the last block stay in the result but are empty.
  for (; r < incidence.rows; ++r) out.rowStarts.push_back(static_cast<int32_t>(out.columnIndices.size()));
  return out;
}

// Tarjan's algorithm with its own call stack. A mark is 0 for an unvisited node, its visit number
// while it is open, and n + 1 once finished. A caller may preset n + 1 to leave a node out.
// Results are appended, the root last in its component.
void strongComponents(const IncidenceStructure& s, std::vector<int32_t>& marks,
                      std::vector<int32_t>& ordering, std::vector<uint8_t>& rootBytes) {
  const int32_t n = s.rows;
  const int32_t finished = n + 1;
  assert(static_cast<int32_t>(marks.size()) == n && "one mark per node");
  struct Frame {
    int32_t node;
    int32_t next;  // the next entry of the node's row to look at
    int32_t low;
  };
  std::vector<Frame> calls;
  std::vector<int32_t> stack;
  int32_t counter = 0;
  auto enter = [&](int32_t a) {
    marks[a] = ++counter;
    stack.push_back(a);
    calls.push_back({a, s.rowStarts[a], marks[a]});
  };
  for (int32_t start = 0; start < n; ++start) {
    if (marks[start] != 0) continue;
    enter(start);
    while (!calls.empty()) {
      Frame& f = calls.back();
      if (f.next < s.rowStarts[f.node + 1]) {
        const int32_t c = s.columnIndices[f.next++];
        if (c < 0 || c >= n) continue;
        if (marks[c] == 0) {
          // May reallocate calls, so f must not be used after this.
          enter(c);
        } else {
          // A finished node's mark, n + 1, exceeds every visit number and so cannot lower low.
          f.low = std::min(f.low, marks[c]);
        }
        continue;
      }
      const Frame done = f;
      calls.pop_back();
      int32_t result = done.low;
      // Nothing below this node reached an earlier open one, so it and everything above it on the
      // stack form one component.
      if (done.low == marks[done.node]) {
        int32_t popped;
        do {
          popped = stack.back();
          stack.pop_back();
          ordering.push_back(popped);
          rootBytes.push_back(popped == done.node ? 1 : 0);
          marks[popped] = finished;
        } while (popped != done.node);
        result = finished;
      }
      if (!calls.empty()) calls.back().low = std::min(calls.back().low, result);
    }
  }
}

// Writes the local node numbers to order, feedback nodes last, and returns how many of those there
// are.
int32_t minimumFeedbackOrder(const IncidenceStructure& component, std::vector<int32_t>& order,
                             bool ignoreDiagonal) {
  const int32_t n = component.rows;
  DynamicSparseMatrixStructure m(component, ignoreDiagonal);
  WorkingOrder work;
  work.nodes.resize(n);
  work.position.resize(n);
  for (int32_t i = 0; i < n; ++i) work.nodes[i] = work.position[i] = i;
  int32_t back = n - 1;
  const int32_t chosen = selectFeedback(m, work, back);

  int32_t boundary = back + 1;
  std::vector<uint8_t> removed(n, 0);
  for (int32_t p = boundary; p < n; ++p) removed[work.nodes[p]] = 1;
  // Without a heuristic pick, each feedback node was forced by the rules and this pruning is
  // skipped.
  if (chosen > 0) {
    // A node picked by the heuristic may be needless once the others are
    // known; keep it feedback only while it still closes a cycle.
    for (int32_t p = boundary; p < n; ++p) {
      const int32_t g = work.nodes[p];
      removed[g] = 0;
      if (hasCycleThrough(component, g, removed)) {
        removed[g] = 1;
        continue;
      }
      // Moves the freed node to the front edge of the feedback range, which stays contiguous. The
      // node that takes place p was already tested and kept.
      work.swap(p, boundary);
      ++boundary;
    }
  }

  std::vector<int32_t> marks(n, 0);
  // Finished marks hide the feedback nodes, so the walk orders the others with each after the ones
  // it uses.
  for (int32_t p = boundary; p < n; ++p) marks[work.nodes[p]] = n + 1;
  order.clear();
  order.reserve(n);
  std::vector<uint8_t> bytes;
  strongComponents(component, marks, order, bytes);
  for (int32_t p = boundary; p < n; ++p) order.push_back(work.nodes[p]);
  return n - boundary;
}

int32_t computeModelBlocks(const IncidenceStructure& incidence, std::vector<int32_t>& ordering,
                           std::vector<int32_t>& blockSizes, std::vector<int32_t>& feedbackCounts,
                           bool ignoreDiagonal) {
  const int32_t n = incidence.rows;
  assert(incidence.columns == n && "a model's incidence is square");
  std::vector<int32_t> marks(n, 0);
  std::vector<uint8_t> bytes;
  ordering.clear();
  ordering.reserve(n);
  bytes.reserve(n);
  strongComponents(incidence, marks, ordering, bytes);

  for (int32_t p = 0; p < n;) {
    // A root at the start of a component is its only node, so there is nothing to reorder.
    if (bytes[p] == 1) {
      ++p;
      continue;
    }
    int32_t last = p;
    while (bytes[last] != 1) ++last;
    // A copy, because the loop below overwrites this stretch of ordering.
    const std::vector<int32_t> members(ordering.begin() + p, ordering.begin() + last + 1);
    std::vector<int32_t> local;
    const int32_t feedback =
        minimumFeedbackOrder(inducedStructure(incidence, members), local, ignoreDiagonal);
    const int32_t size = last - p + 1;
    for (int32_t i = 0; i < size; ++i) ordering[p + i] = members[local[i]];
    // Feedback members keep their 0 and the last keeps its 1; size 4 with 2 feedback nodes gives
    // 2, 2, 0, 1. The last byte survives because a component of several nodes has a cycle and so
    // at least one feedback node.
    for (int32_t i = 0; i < size - feedback; ++i) bytes[p + i] = 2;
    p = last + 1;
  }

  blockSizes.clear();
  feedbackCounts.clear();
  // Neighbouring single nodes are merged into one block without feedback. Bytes 1, 1, 2, 2, 0, 1,
  // 1 give block sizes 2, 4, 1 and feedback counts 0, 2, 0.
  for (int32_t p = 0; p < n;) {
    const int32_t first = p;
    if (bytes[p] == 1) {
      while (p < n && bytes[p] == 1) ++p;
      blockSizes.push_back(p - first);
      feedbackCounts.push_back(0);
      continue;
    }
    while (bytes[p] == 2) ++p;
    const int32_t firstFeedback = p;
    while (bytes[p] == 0) ++p;
    ++p;  // the root closes the block
    blockSizes.push_back(p - first);
    feedbackCounts.push_back(p - firstFeedback);
  }
  return static_cast<int32_t>(blockSizes.size());
}

}  // namespace tamrix
