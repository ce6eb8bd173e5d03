/*
 * Sorts the observations of one grid dimension into categories and merges each category number
 * into the cell ids of the dimensions before it. Categories come from distinct numbers or texts,
 * from ranges between edges, or from quantile cuts. Each route reorders the observation list so
 * that a category's entries lie together, lets planCategories add the NA category and the slot for
 * totals, and has assignIdsByCounts walk list and counts in step. That shared order is the central
 * rule: list and counts must be rearranged together. The flags are both input and output.
 */
#include "tabulation/category_grid.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>

#include "matrix/views/dbl_vector.h"
#include "matrix/views/int_vector.h"
#include "matrix/views/object_views.h"
#include "matrix/views/strn_vector.h"
#include "runtime/missing_value.h"
#include "tabulation/quantiles.h"

namespace tamrix {
namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();

bool has(int32_t flags, int32_t bit) { return (flags & bit) != 0; }

// m * index * 10^power, dividing by 10^-power for a negative power so that
// decimal edges come out exact.
double scaledEdge(double mantissa, double index, int32_t power) {
  if (power >= 0) return mantissa * index * std::pow(10.0, power);
  // With mantissa 1, index 3 and power -1 this gives 3 / 10 = 0.3, where 3 * 0.1 would give
  // 0.30000000000000004.
  return mantissa * index / std::pow(10.0, -power);
}

// The observation list as a plain array (the views are contiguous or copied).
struct ObservationList {
  // The view is held by reference and has to outlive this object. Reordering touches only entries
  // until storeBack copies them to the caller's list.
  IntVector& view;
  std::vector<int32_t> entries;
  explicit ObservationList(IntVector& v) : view(v), entries(static_cast<size_t>(v.length)) {
    for (int32_t i = 0; i < v.length; ++i) entries[static_cast<size_t>(i)] = v[i];
  }
  void storeBack() const {
    for (int32_t i = 0; i < view.length; ++i) view[i] = entries[static_cast<size_t>(i)];
  }
  int32_t size() const { return static_cast<int32_t>(entries.size()); }
  int32_t* data() { return entries.data(); }
};

// Moves the NA entries of [0, n) to the front or the back (stable); returns
// their number and the range of the others.
template <class IsNA>
int32_t gatherNA(std::vector<int32_t>& list, bool toFront, IsNA isNA, int32_t& restBegin, int32_t& restEnd) {
  const auto n = static_cast<int32_t>(list.size());
  int32_t na = 0;
  // For the list 4, 7, 2, 9 with only 7 missing, the front variant gives 7, 4, 2, 9 with the rest
  // at [1, 4), and the back variant gives 4, 2, 9, 7 with the rest at [0, 3).
  if (toFront) {
    na = static_cast<int32_t>(std::stable_partition(list.begin(), list.end(), isNA) - list.begin());
    restBegin = na;
    restEnd = n;
  } else {
    const int32_t rest = static_cast<int32_t>(
        std::stable_partition(list.begin(), list.end(), [&](int32_t e) { return !isNA(e); }) - list.begin());
    na = n - rest;
    restBegin = 0;
    restEnd = rest;
  }
  return na;
}

// The categories in list order: the groups of the non-NA entries (`groups`,
// their counts in list order) and the NA entries. Returns the dimension
// size and the counts of every category (the NA one included); writes ids
// unless writeIds is false.
struct CategoryPlan {
  std::vector<int32_t> counts;  // per category, in category order
  int32_t size = 0;
};

CategoryPlan planCategories(const std::vector<int32_t>& groups, int32_t naCount, int32_t& flags) {
  CategoryPlan plan;
  const bool naFirst = has(flags, gridflag::kNAFirst);
  // kKeepNA asks for an NA category even when nothing is missing, which then has count 0.
  // kNAFormed is set only for missing entries that really occur.
  const bool naCategory = naCount > 0 || has(flags, gridflag::kKeepNA);
  if (naCount > 0) flags |= gridflag::kNAFormed;
  if (naCategory && naFirst) plan.counts.push_back(naCount);
  plan.counts.insert(plan.counts.end(), groups.begin(), groups.end());
  if (naCategory && !naFirst) plan.counts.push_back(naCount);
  // The slot for totals enlarges the size but has no count, so no observation is ever given its
  // number. Groups of 3 and 2 with one NA entry placed first give the counts 1, 3, 2 and, with
  // totals, size 4.
  plan.size = static_cast<int32_t>(plan.counts.size()) + (has(flags, gridflag::kTotals) ? 1 : 0);
  return plan;
}

// Writes the ids of the list's entries, category by category in list order:
// the entries of category k (counts[k] of them) come next in the list.
void assignIdsByCounts(IntVector& cellIds, const IntVector* rowMap, const std::vector<int32_t>& list,
                       const std::vector<int32_t>& counts, int32_t size, int32_t flags, int32_t cellsSoFar) {
  size_t position = 0;
  for (size_t k = 0; k < counts.size(); ++k) {
    for (int32_t i = 0; i < counts[k] && position < list.size(); ++i, ++position) {
      const int32_t obs = list[position];
      // The list holds observation numbers, while the cell ids are indexed by row; the map
      // translates between them where the two differ.
      const int32_t row = rowMap != nullptr ? (*rowMap)[obs] : obs;
      int32_t& id = cellIds[row];
      const auto category = static_cast<int32_t>(k);
      // The fastest dimension multiplies the old id by its size, so category 2 of size 4 turns id
      // 3 into 2 + 4 * 3 = 14. A slower one uses the cells so far as its stride: with 6 cells,
      // category 2 turns id 3 into 15. The fastest branch reads the old id even for a first
      // dimension, so the ids must be initialised by then; only the last branch overwrites them.
      if (has(flags, gridflag::kFastest))
        id = category + size * id;
      else if (cellsSoFar > 1)
        id = id + category * cellsSoFar;
      else
        id = category;
    }
  }
}

// The distinct-value grouping shared by numbers and texts. less(a, b) orders
// two entries (ascending), same(a, b) tells equal keys, isNA tells missing.
template <class IsNA, class Less, class Same>
int32_t categoriesByKey(IntVector& cellIds, const IntVector* rowMap, IntVector& observations,
                        std::vector<uint8_t>& markers, int32_t& flags, int32_t limit, int32_t cellsSoFar,
                        IsNA isNA, Less less, Same same) {
  ObservationList list(observations);
  const int32_t n = list.size();
  const bool descending = has(flags, gridflag::kDescending);
  const bool naFirst = has(flags, gridflag::kNAFirst);
  const bool checkNA = !has(flags, gridflag::kNoNA);
  // The groups to refine: the markers' with 0x80, else the whole list.
  std::vector<std::pair<int32_t, int32_t>> spans;
  if (has(flags, gridflag::kRefineMarkers) && markers.size() >= static_cast<size_t>(n)) {
    // A nonzero marker stands on the last entry of a group, so the markers 0, 1, 0, 0, 1 give the
    // spans [0, 2) and [2, 5). The end of the list closes the last span even without a marker.
    for (int32_t i = 0, start = 0; i < n; ++i)
      if (markers[static_cast<size_t>(i)] != 0 || i == n - 1) {
        spans.emplace_back(start, i + 1);
        start = i + 1;
      }
  } else if (n > 0) {
    spans.emplace_back(0, n);
  }
  // The old markers have been turned into spans by now, so the array can be cleared and filled
  // with the ends of the new groups.
  markers.assign(static_cast<size_t>(n), 0);
  std::vector<int32_t> groups;
  int32_t naCount = 0;
  const bool refining = has(flags, gridflag::kRefineMarkers);
  for (const auto& span : spans) {
    const int32_t begin = span.first;
    const int32_t end = span.second;
    // Sorting inside a copy of one span keeps its entries from crossing into a neighbouring group
    // of the earlier grouping.
    std::vector<int32_t> part(list.entries.begin() + begin, list.entries.begin() + end);
    int32_t restBegin = 0, restEnd = static_cast<int32_t>(part.size());
    const int32_t na = checkNA ? gatherNA(part, naFirst, isNA, restBegin, restEnd) : 0;
    // Descending order swaps the arguments instead of reversing the result, so entries with equal
    // keys keep their list order in both directions.
    std::stable_sort(part.begin() + restBegin, part.begin() + restEnd,
                     [&](int32_t a, int32_t b) { return descending ? less(b, a) : less(a, b); });
    std::copy(part.begin(), part.end(), list.entries.begin() + begin);
    // Positions are relative to the span and are shifted by begin for the markers. Groups must be
    // closed in list order, because the ids are later assigned by walking the counts along the
    // list.
    auto closeGroup = [&](int32_t lastPosition, int32_t count) {
      markers[static_cast<size_t>(begin + lastPosition)] = 1;
      groups.push_back(count);
    };
    // In a refinement every NA run is a group of its own; otherwise the NA
    // entries form the NA category, placed by planCategories.
    if (na > 0 && refining && naFirst) closeGroup(na - 1, na);
    if (na > 0 && !refining) {
      naCount += na;
      markers[static_cast<size_t>(begin + (naFirst ? na - 1 : static_cast<int32_t>(part.size()) - 1))] = 1;
    }
    // After the sort equal keys are neighbours, so a group ends where the next key differs or the
    // rest ends. The keys 1, 1, 3 give the counts 2 and 1.
    for (int32_t i = restBegin, start = restBegin; i < restEnd; ++i)
      if (i + 1 == restEnd || !same(part[static_cast<size_t>(i)], part[static_cast<size_t>(i) + 1])) {
        closeGroup(i, i - start + 1);
        start = i + 1;
      }
    if (na > 0 && refining && !naFirst) closeGroup(static_cast<int32_t>(part.size()) - 1, na);
  }
  list.storeBack();
  // A refinement counts its NA runs as ordinary groups and leaves naCount at 0, so the list is
  // searched to find out whether kNAFormed has to be set.
  if (refining && naCount == 0) {
    bool anyNA = false;
    for (int32_t e : list.entries) anyNA = anyNA || (checkNA && isNA(e));
    if (anyNA) flags |= gridflag::kNAFormed;
  }
  // In a refinement kKeepNA is masked out, as planCategories would otherwise add an empty NA
  // category besides the NA runs already among the groups. Only the kNAFormed bit is carried back
  // to the caller.
  int32_t planFlags = refining ? (flags & ~gridflag::kKeepNA) : flags;
  const CategoryPlan plan = planCategories(groups, naCount, planFlags);
  flags |= planFlags & gridflag::kNAFormed;
  const auto categories = static_cast<int32_t>(plan.counts.size());
  // The limit is compared with the categories alone, without the slot for totals. Above it the
  // cell ids stay untouched, but the list order and the markers have already been rewritten.
  if (categories > limit) return categories;
  assignIdsByCounts(cellIds, rowMap, list.entries, plan.counts, plan.size, flags, cellsSoFar);
  return plan.size;
}

// Partitions list[0, n) at the edges [lo, hi) (ascending), recording the
// cumulative position of every edge.
void partitionAtEdges(int32_t* list, int32_t n, const double* data, const std::vector<double>& edges,
                      int32_t lo, int32_t hi, int32_t base, bool rightClosed,
                      std::vector<int32_t>& positions) {
  // Splitting at the middle edge first means that each half of the edges looks only at the entries
  // on its side. For the edges 10, 20, 30 and the values 5, 12, 25, 35, the edge 20 puts two
  // entries below, then 10 splits the left pair and 30 the right pair, giving the positions 1, 2,
  // 3.
  if (lo >= hi) return;
  const int32_t mid = lo + (hi - lo) / 2;
  const int32_t below =
      partitionAtValue(n, list, data, edges[static_cast<size_t>(mid)], rightClosed, kEdgeTolerance);
  // below counts within the current part of the list, and base adds the entries that lie before
  // that part.
  positions[static_cast<size_t>(mid)] = base + below;
  partitionAtEdges(list, below, data, edges, lo, mid, base, rightClosed, positions);
  partitionAtEdges(list + below, n - below, data, edges, mid + 1, hi, base + below, rightClosed, positions);
}

// The NA step of the range and quantile routines over a plain copy of data.
struct NumericList {
  std::vector<double> values;  // by observation number
  ObservationList list;
  int32_t naCount = 0, restBegin = 0, restEnd = 0;

  NumericList(const DblVector& data, IntVector& observations, int32_t flags) : list(observations) {
    int32_t top = 0;
    for (int32_t e : list.entries) top = std::max(top, e + 1);
    // The copy reaches only as far as the largest listed observation, and never past the data. An
    // entry beyond it reads as NaN through value and so counts as missing.
    values.assign(static_cast<size_t>(std::min(top, data.length)), std::numeric_limits<double>::quiet_NaN());
    for (int32_t i = 0; i < static_cast<int32_t>(values.size()); ++i)
      values[static_cast<size_t>(i)] = data[i];
    restEnd = list.size();
    // With kNoNA the separation is skipped and the whole list is the rest, so the caller vouches
    // that each entry has a value. Otherwise the comparison of a value with itself picks out the
    // NaN entries, since only NaN differs from itself.
    if (!has(flags, gridflag::kNoNA))
      naCount = gatherNA(
          list.entries, has(flags, gridflag::kNAFirst), [&](int32_t e) { return value(e) != value(e); },
          restBegin, restEnd);
  }
  double value(int32_t e) const {
    return e >= 0 && static_cast<size_t>(e) < values.size() ? values[static_cast<size_t>(e)]
                                                            : std::numeric_limits<double>::quiet_NaN();
  }
  int32_t* rest() { return list.entries.data() + restBegin; }
  int32_t restCount() const { return restEnd - restBegin; }
  void reverseRest() { std::reverse(list.entries.begin() + restBegin, list.entries.begin() + restEnd); }
};

}  // namespace

// Chooses the narrowest width of the form 1, 2, 2.5 or 5 times a power of ten that covers the data
// in at most maxBins bins. For 3 to 47 and ten bins, width 10 needs 5 bins, width 5 needs exactly
// 10 and width 2.5 needs 18, so the result is mantissa 0.5, power 1, start 0 and count 10.
BinLayout niceBinLayout(int32_t maxBins, double lo, double hi) {
  BinLayout layout;
  // The last test also turns away NaN bounds. The layout keeps its default values here, and
  // categoriesFromRanges recognises this case by a mantissa of 0.
  if (maxBins <= 1 || lo == hi || !(hi > lo)) return layout;
  int32_t added = 0;
  const double largest = std::numeric_limits<double>::max();
  // The difference of two finite bounds can overflow, as for -1e308 and 1e308. Both are then
  // divided by 1e308, and the exponent is added back to the power at the end. The start needs no
  // such correction, being a multiple of the width.
  if (!std::isfinite(hi - lo)) {
    added = static_cast<int32_t>(std::floor(std::log10(largest)));
    lo /= std::pow(10.0, added);
    hi /= std::pow(10.0, added);
  }
  const auto binsOf = [&](double t) { return std::floor(hi / t) - std::floor(lo / t) + 1; };
  // This first power of ten exceeds the range, so it needs at most two bins and fits any maxBins
  // that gets here. The loop lowers it until the next smaller power would need too many.
  int32_t q = static_cast<int32_t>(std::floor(std::log10(hi - lo) + 1));
  while (binsOf(std::pow(10.0, q - 1)) <= maxBins) --q;
  const double t = std::pow(10.0, q);
  if (binsOf(t / 2) > maxBins) {
    layout.mantissa = 1;
  } else if (binsOf(t / 4) > maxBins) {
    layout.mantissa = 0.5;
  } else if (binsOf(t / 5) > maxBins) {
    // Each test asks whether the next finer width fails, so the branch taken holds the last width
    // that fits. When a fifth of t fits as well, it is written as 2 times the next lower power.
    layout.mantissa = 0.25;
  } else {
    layout.mantissa = 2;
    --q;
  }
  const double width = layout.mantissa * std::pow(10.0, q);
  layout.start = std::floor(lo / width);
  layout.count = static_cast<int32_t>(std::floor(hi / width) - layout.start + 1);
  layout.power = q + added;
  return layout;
}

int32_t partitionAtValue(int32_t count, int32_t* observations, const double* data, double edge,
                         bool rightClosed, double tolerance) {
  // The tolerance moves the edge by its magnitude, so that it widens the
  // boundary on the intended side for negative edges too.
  const double slack = std::fabs(edge) * tolerance;
  const double bound = rightClosed ? edge + slack : edge - slack;
  // A value equal to the edge goes below it when bins are right closed and above it otherwise.
  // With edge 10 and a tolerance of 0.01 the bounds are 10.1 and 9.9. NaN fails both comparisons
  // and ends up above the edge.
  int32_t* end = std::stable_partition(observations, observations + count, [&](int32_t e) {
    return rightClosed ? data[e] <= bound : data[e] < bound;
  });
  return static_cast<int32_t>(end - observations);
}

std::vector<double> quantileCutPositions(int32_t n, int32_t binCount, std::span<const double> probabilities,
                                         int32_t& flags) {
  double a = 0, b = 0;
  plottingPositionConstants(0, n, a, b);
  std::vector<double> cuts;
  if (!probabilities.empty()) {
    std::vector<double> p(probabilities.begin(), probabilities.end());
    // The cuts must ascend, because categoriesFromQuantiles walks through the ranks once.
    // Descending probabilities are therefore reversed and the direction flag is toggled in the
    // caller's flags, so that flag may only be tested after this call.
    if (binCount >= 3 && p.size() >= 2 && p[0] > p[1]) {
      std::reverse(p.begin(), p.end());
      flags ^= gridflag::kDescending;
    }
    for (double x : p) cuts.push_back(b * x + a);
  } else {
    // Bins of equal share need one cut fewer than bins. With a = 0 and b = 10, four bins are cut
    // at the positions 2.5, 5 and 7.5.
    for (int32_t i = 1; i < binCount; ++i) cuts.push_back(b * (static_cast<double>(i) / binCount) + a);
  }
  return cuts;
}

int32_t categoriesFromValues(IntVector& cellIds, const IntVector* rowMap, const DblVector& data,
                             IntVector& observations, std::vector<uint8_t>& markers, int32_t& flags,
                             int32_t limit, int32_t cellsSoFar) {
  // NaN is tested apart from the order, as it would break the consistent ordering that the sort
  // needs. Zero and negative zero compare equal and share a category.
  const auto v = [&](int32_t e) { return data[e]; };
  return categoriesByKey(
      cellIds, rowMap, observations, markers, flags, limit, cellsSoFar,
      [&](int32_t e) { return std::isnan(v(e)); }, [&](int32_t a, int32_t b) { return v(a) < v(b); },
      [&](int32_t a, int32_t b) { return v(a) == v(b); });
}

int32_t categoriesFromTexts(IntVector& cellIds, const IntVector* rowMap, const StrnVector& texts,
                            IntVector& observations, std::vector<uint8_t>& markers, int32_t& flags,
                            int32_t limit, int32_t cellsSoFar) {
  // Texts lie one after another in slots of fixed width. The offset is widened before the
  // multiplication, so that a large observation number times the width does not overflow 32 bits.
  const auto ref = [&](int32_t e) {
    return StrnRef{texts.data + static_cast<ptrdiff_t>(e) * texts.width, texts.width};
  };
  return categoriesByKey(
      cellIds, rowMap, observations, markers, flags, limit, cellsSoFar,
      [&](int32_t e) { return texts.isEmptyAt(e); },
      [&](int32_t a, int32_t b) { return ref(a).compare(ref(b)) < 0; },
      [&](int32_t a, int32_t b) { return ref(a).compare(ref(b)) == 0; });
}

int32_t categoriesFromRanges(IntVector& cellIds, const IntVector* rowMap, const DblVector& data,
                             IntVector& observations, std::vector<int32_t>& counts, int32_t& binCount,
                             std::vector<double>& edges, double& outLow, double& outHigh, int32_t& flags,
                             int32_t cellsSoFar) {
  NumericList numbers(data, observations, flags);
  // A negative binCount asks for at most that many bins with round edges and is replaced by the
  // number chosen. Otherwise edges is input and has to hold the binCount - 1 inner edges in
  // ascending order.
  if (binCount < 0) {
    double lo = 0, hi = 0;
    for (int32_t i = 0; i < numbers.restCount(); ++i) {
      const double x = numbers.value(numbers.rest()[i]);
      if (i == 0 || x < lo) lo = x;
      if (i == 0 || x > hi) hi = x;
    }
    edges.clear();
    // Without any value to measure, a single bin from 0 to 1 stands in, so that the dimension
    // still has a category.
    if (numbers.restCount() == 0) {
      binCount = 1;
      outLow = 0;
      outHigh = 1;
    } else {
      const BinLayout layout = niceBinLayout(-binCount, lo, hi);
      binCount = layout.count;
      if (layout.mantissa == 0) {
        // One bin without a width: its bounds are those of the data.
        outLow = lo;
        outHigh = hi;
      } else {
        // Only inner edges are stored, so a value equal to outLow stays in the first bin even when
        // bins are right closed. Mantissa 0.5, start 0, count 10 and power 1 give the edges 5 to
        // 45 with outer bounds 0 and 50.
        for (int32_t i = 1; i < layout.count; ++i)
          edges.push_back(scaledEdge(layout.mantissa, layout.start + i, layout.power));
        outLow = scaledEdge(layout.mantissa, layout.start, layout.power);
        outHigh = scaledEdge(layout.mantissa, layout.start + layout.count, layout.power);
      }
    }
  } else {
    edges.resize(static_cast<size_t>(std::max(binCount - 1, 0)));
    outLow = -kInf;
    outHigh = kInf;
  }
  const auto edgeCount = static_cast<int32_t>(edges.size());
  std::vector<int32_t> positions(edges.size());
  partitionAtEdges(numbers.rest(), numbers.restCount(), numbers.values.data(), edges, 0, edgeCount, 0,
                   has(flags, gridflag::kRightClosed), positions);
  std::vector<int32_t> bins;
  // Differences of the cumulative positions give the size of each bin, so the positions 1, 2, 3
  // among four entries yield four bins of one. A bin without entries stays as a category with
  // count 0.
  for (int32_t i = 0, previous = 0; i <= edgeCount; ++i) {
    const int32_t end = i < edgeCount ? positions[static_cast<size_t>(i)] : numbers.restCount();
    bins.push_back(end - previous);
    previous = end;
  }
  if (has(flags, gridflag::kDescending)) {
    // Entries and counts are turned round together, or the ids would go to the wrong entries. The
    // edges themselves stay ascending.
    numbers.reverseRest();
    std::reverse(bins.begin(), bins.end());
  }
  const CategoryPlan plan = planCategories(bins, numbers.naCount, flags);
  // The counts include the NA category where there is one, so they can be one longer than
  // binCount.
  counts = plan.counts;
  numbers.list.storeBack();
  assignIdsByCounts(cellIds, rowMap, numbers.list.entries, plan.counts, plan.size, flags, cellsSoFar);
  return plan.size;
}

int32_t categoriesFromQuantiles(IntVector& cellIds, const IntVector* rowMap, const DblVector& data,
                                IntVector& observations, std::vector<int32_t>& counts, int32_t binCount,
                                std::span<const double> probabilities, int32_t& flags, int32_t cellsSoFar) {
  NumericList numbers(data, observations, flags);
  const int32_t n = numbers.restCount();
  const std::vector<double> cuts = quantileCutPositions(n, binCount, probabilities, flags);
  // Sorting the whole list places every cut's entries exactly.
  int32_t* rest = numbers.rest();
  std::stable_sort(rest, rest + n, [&](int32_t a, int32_t b) { return numbers.value(a) < numbers.value(b); });
  const auto rank = [&](int32_t r) { return numbers.value(rest[r - 1]); };  // 1-based
  // ends holds, for each cut, how many sorted entries lie below it. assigned is the latest of
  // these and never falls, so no group gets a negative count.
  std::vector<int32_t> ends;
  int32_t assigned = 0;
  for (size_t i = 0; i < cuts.size();) {
    const double c = cuts[i];
    if (c < 1) {
      ends.push_back(assigned);
      ++i;
      continue;
    }
    if (c > n) {
      ends.push_back(assigned = n);
      ++i;
      continue;
    }
    const auto whole = static_cast<int32_t>(std::floor(c));
    // A fractional cut between two different values splits there directly: for the values 1, 2, 3,
    // 4 a cut at 2.5 leaves two entries below.
    if (c != whole && whole < n && rank(whole) != rank(whole + 1)) {
      assigned = std::max(assigned, whole);
      ends.push_back(assigned);
      ++i;
      continue;
    }
    // A tie block of the value at the cut: ranks j .. o not yet assigned.
    const double v = rank(whole);
    int32_t j = whole, o = whole;
    while (j - 1 > assigned && rank(j - 1) == v) --j;
    while (o + 1 <= n && rank(o + 1) == v) ++o;
    // A cut whose rank was already given to an earlier group adds an empty group.
    if (j <= assigned) {
      ends.push_back(assigned);
      ++i;
      continue;
    }
    // Equal values are never divided: the whole block goes to the side that its middle rank
    // indicates. For 1, 2, 2, 2, 5 the block has ranks 2 to 4 and middle 3, so a cut at 2.5 leaves
    // one entry below and a cut at 3.5 leaves four. A cut at exactly 3 takes the block below only
    // when bins are right closed.
    const int32_t t = (j + o) / 2;
    // Further cuts inside the same block are settled here against the same middle. For a block of
    // ranks 2 to 9 with middle 5, the cuts 3, 5.5 and 8 give the ends 1, 9 and 9, so the third
    // group is empty.
    for (; i < cuts.size() && cuts[i] >= 1 && std::floor(cuts[i]) <= o; ++i) {
      const double cut = cuts[i];
      const bool below = t < cut || (t == cut && has(flags, gridflag::kRightClosed));
      assigned = std::max(assigned, below ? o : j - 1);
      ends.push_back(assigned);
    }
  }
  // There is one group more than there are cuts, the last one running up to n.
  std::vector<int32_t> groups;
  for (int32_t e = 0, previous = 0; e <= static_cast<int32_t>(ends.size()); ++e) {
    const int32_t end = e < static_cast<int32_t>(ends.size()) ? ends[static_cast<size_t>(e)] : n;
    groups.push_back(end - previous);
    previous = end;
  }
  if (has(flags, gridflag::kDescending)) {
    numbers.reverseRest();
    std::reverse(groups.begin(), groups.end());
  }
  const CategoryPlan plan = planCategories(groups, numbers.naCount, flags);
  counts = plan.counts;
  numbers.list.storeBack();
  assignIdsByCounts(cellIds, rowMap, numbers.list.entries, plan.counts, plan.size, flags, cellsSoFar);
  return plan.size;
}

namespace {

// A plain copy of an object vector in which every missing observation is NaN.
struct PlainCopy {
  std::vector<double> values;
  DblVector view;
  explicit PlainCopy(const ObjectDblVector& v) : values(static_cast<size_t>(std::max(v.length, 0))) {
    for (int32_t t = 0; t < v.length; ++t) {
      // The validity test comes first, so an invalid observation is not read. NA is recognised by
      // its bit pattern, and both cases become NaN, which is what the routines above test for.
      const bool missing = !v.isValidObservation(t) || std::bit_cast<uint64_t>(v[t]) == kNABits;
      values[static_cast<size_t>(t)] = missing ? std::numeric_limits<double>::quiet_NaN() : v[t];
    }
    // The view is laid over this object's own array, so the object must stay alive while the view
    // is in use.
    view = DblVector::overData(values.data(), static_cast<int32_t>(values.size()));
  }
};

}  // namespace

int32_t categoriesFromValues(IntVector& cellIds, const IntVector* rowMap, const ObjectDblVector& data,
                             IntVector& observations, std::vector<uint8_t>& markers, int32_t& flags,
                             int32_t limit, int32_t cellsSoFar) {
  // Without an offset the plain view serves directly. The cast selects the DblVector overload;
  // without it the call would resolve to this same function and recurse without end.
  if (data.observationOffset == 0)
    return categoriesFromValues(cellIds, rowMap, static_cast<const DblVector&>(data), observations, markers,
                                flags, limit, cellsSoFar);
  const PlainCopy copy(data);
  return categoriesFromValues(cellIds, rowMap, copy.view, observations, markers, flags, limit, cellsSoFar);
}

int32_t categoriesFromRanges(IntVector& cellIds, const IntVector* rowMap, const ObjectDblVector& data,
                             IntVector& observations, std::vector<int32_t>& counts, int32_t& binCount,
                             std::vector<double>& edges, double& outLow, double& outHigh, int32_t& flags,
                             int32_t cellsSoFar) {
  if (data.observationOffset == 0)
    return categoriesFromRanges(cellIds, rowMap, static_cast<const DblVector&>(data), observations, counts,
                                binCount, edges, outLow, outHigh, flags, cellsSoFar);
  // Observations that are not valid become NaN here, so they join the NA entries instead of
  // stretching the lowest and highest values from which the bins are laid out.
  const PlainCopy copy(data);
  return categoriesFromRanges(cellIds, rowMap, copy.view, observations, counts, binCount, edges, outLow,
                              outHigh, flags, cellsSoFar);
}

int32_t categoriesFromQuantiles(IntVector& cellIds, const IntVector* rowMap, const ObjectDblVector& data,
                                IntVector& observations, std::vector<int32_t>& counts, int32_t binCount,
                                std::span<const double> probabilities, int32_t& flags, int32_t cellsSoFar) {
  if (data.observationOffset == 0)
    return categoriesFromQuantiles(cellIds, rowMap, static_cast<const DblVector&>(data), observations, counts,
                                   binCount, probabilities, flags, cellsSoFar);
  // The cut positions depend on the number of non-missing values, so invalid observations have to
  // read as missing before they are counted.
  const PlainCopy copy(data);
  return categoriesFromQuantiles(cellIds, rowMap, copy.view, observations, counts, binCount, probabilities,
                                 flags, cellsSoFar);
}

}  // namespace tamrix
