// Medians and quantiles: the six methods against numpy's definitions, the
// awkward positions, NaN handling, weights against replicated data, and the
// multi-quantile paths against one call per probability.

#include "tabulation/quantiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <limits>
#include <map>
#include <numeric>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "matrix/views/dbl_vector.h"
#include "matrix/views/int_vector.h"
#include "runtime/missing_value.h"
#include "tabulation/tests/tabulation_test_support.h"
#include "tabulation/vector_quantiles.h"

namespace tamrix {
namespace {

using testing::kInf;

// Gives the starting permutation 0..n-1. The indexed calls may reorder the list they receive, so
// tests rebuild it where the order matters.
std::vector<int32_t> identity(size_t n) {
  std::vector<int32_t> idx(n);
  std::iota(idx.begin(), idx.end(), 0);
  return idx;
}

// Equal as doubles, NaN matching NaN.
bool sameValue(double a, double b) { return (std::isnan(a) && std::isnan(b)) || a == b; }

// The data field is a key into MethodFixture::data, which lets many cases share one data set.
struct MethodCase {
  std::string data;
  int32_t method;
  double p;
  double expected;  // NaN for NA
};

struct MethodFixture {
  std::map<std::string, std::vector<double>> data;
  std::vector<MethodCase> cases;
};

// Reads quantile_methods.tsv (see make_quantile_methods.py).
MethodFixture readMethodFixture() {
  // Lines are tab-separated. A "data" line holds a name and then its values; other lines are taken
  // as cases with a name, method, p and expected result. A file that cannot be opened yields an
  // empty fixture, and a case line lacking its method makes stoi throw.
  MethodFixture f;
  std::ifstream in(std::string(TAMRIX_TEST_DATA_DIR) + "/quantile_methods.tsv");
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream fields(line);
    std::string kind;
    std::string name;
    std::getline(fields, kind, '\t');
    std::getline(fields, name, '\t');
    std::string cell;
    if (kind == "data") {
      while (std::getline(fields, cell, '\t')) f.data[name].push_back(std::stod(cell));
      continue;
    }
    MethodCase c;
    c.data = name;
    std::getline(fields, cell, '\t');
    c.method = std::stoi(cell);
    std::getline(fields, cell, '\t');
    c.p = std::stod(cell);
    std::getline(fields, cell, '\t');
    // "NA" is tested before the conversion because stod throws on text that is not a number.
    c.expected = cell == "NA" ? NA : std::stod(cell);
    f.cases.push_back(c);
  }
  return f;
}

TEST(Quantiles, EveryMethodMatchesItsNumpyDefinition) {
  const MethodFixture f = readMethodFixture();
  // These are ASSERTs so that a missing or truncated file stops the test here; otherwise the loop
  // would run over nothing and pass.
  ASSERT_EQ(f.data.size(), 6u);
  ASSERT_GT(f.cases.size(), 400u);
  for (const MethodCase& c : f.cases) {
    SCOPED_TRACE(::testing::Message() << c.data << " method " << c.method << " p " << c.p);
    // at() throws on a name without a data line, where operator[] would not compile on the const
    // map.
    const std::vector<double>& data = f.data.at(c.data);
    const auto n = static_cast<int32_t>(data.size());
    // Relative above 1 and absolute below it: an expected 250 allows 2.5e-10, an expected 0.01
    // allows 1e-12. For a NaN, max returns its first argument, 1.0, and the tolerance goes unused.
    const double tolerance = 1e-12 * std::max(1.0, std::fabs(c.expected));
    const auto check = [&](double got) {
      if (std::isnan(c.expected)) {
        EXPECT_TRUE(std::isnan(got)) << got;
      } else {
        EXPECT_NEAR(got, c.expected, tolerance);
      }
    };
    // The value form works in place on a mutable array, so it gets a copy; the indexed form reads
    // the shared data and rearranges idx instead.
    std::vector<double> plain = data;
    check(quantileOfValues(n, plain.data(), c.p, c.method, false));
    std::vector<int32_t> idx = identity(data.size());
    check(quantileIndexed(n, idx.data(), data.data(), c.p, c.method, nullptr, false));
    // Passing true promises ascending input, so the copy is sorted first. The fixture data must be
    // free of NaN for this sort to be valid.
    std::vector<double> sorted = data;
    std::sort(sorted.begin(), sorted.end());
    check(quantileOfValues(n, sorted.data(), c.p, c.method, true));
    // Unit weights give the unweighted quantile.
    const std::vector<double> ones(data.size(), 1.0);
    idx = identity(data.size());
    check(quantileIndexed(n, idx.data(), data.data(), c.p, c.method, ones.data(), false));
  }
}

TEST(Quantiles, AwkwardPositionsAndCodes) {
  struct Case {
    const char* what;
    std::vector<double> values;
    double p;
    int32_t method;
    double expected;
  };
  // Method 0 puts the quantile at position 0.5 + n p and method 1 at n p, counted from 1. The
  // rankit median of four values is at 2.5, halfway between 2 and 3. For {inf, 1, inf, 2} at 0.8
  // the position is 3.7, between two equal infinities, where interpolating by their difference
  // would give NaN; the expected result is the shared value. Codes outside 0 to 5 give NA.
  const std::vector<Case> cases = {
      {"no values", {}, 0.5, 0, NA},
      {"one value, ordinary, p = 1", {4.5}, 1.0, 1, 4.5},
      {"one value, ordinary, p = 0.5 is below position 1", {4.5}, 0.5, 1, NA},
      {"rankit median of 1..4", {4, 2, 1, 3}, 0.5, 0, 2.5},
      {"van der Waerden median of 1..4", {3, 1, 4, 2}, 0.5, 2, 2.5},
      {"position n is the largest", {5, 9, 1, 7}, 1.0, 1, 9},
      {"equal infinite neighbours", {kInf, 1, kInf, 2}, 0.8, 0, kInf},
      {"finite and infinite neighbours", {1, kInf}, 0.5, 0, kInf},
      {"opposite infinities", {-kInf, kInf}, 0.5, 0, NA},
      {"method 6", {1, 2, 3}, 0.5, 6, NA},
      {"method -1", {1, 2, 3}, 0.5, -1, NA},
      {"NaN probability", {1, 2, 3}, NA, 0, NA},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The value form may permute its array, so it runs on a copy and the indexed call below still
    // sees the values in their listed order.
    std::vector<double> v = c.values;
    const auto n = static_cast<int32_t>(v.size());
    EXPECT_TRUE(sameValue(quantileOfValues(n, v.data(), c.p, c.method, false), c.expected));
    std::vector<int32_t> idx = identity(c.values.size());
    EXPECT_TRUE(sameValue(quantileIndexed(n, idx.data(), c.values.data(), c.p, c.method, nullptr, false),
                          c.expected));
  }
  // The median: n < 1, odd, even, and equal middle values kept exact.
  std::vector<double> none;
  // An empty vector may return a null data pointer, so a count of 0 has to be answered without
  // reading it.
  EXPECT_TRUE(std::isnan(medianOfValues(0, none.data(), false)));
  std::vector<double> odd{9, 1, 5, 3, 7};
  EXPECT_EQ(medianOfValues(5, odd.data(), false), 5.0);
  std::vector<double> even{9, 1, 3, 7};
  // Sorted, the values are 1 3 7 9, and the middle pair 3 and 7 averages to 5.
  EXPECT_EQ(medianOfValues(4, even.data(), false), 5.0);
  // Each half is taken before adding, so the largest doubles do not overflow.
  const double big = std::numeric_limits<double>::max();
  std::vector<double> halves{big, big / 2};
  EXPECT_EQ(medianOfValues(2, halves.data(), false), 0.5 * big + 0.5 * (big / 2));

  // The integer part of the position when it is in range, untouched otherwise.
  std::vector<double> four{4, 3, 2, 1};
  int32_t k = -1;
  quantileOfValues(4, four.data(), 0.6, 0, false, &k);
  EXPECT_EQ(k, 2);  // 0.5 + 4 * 0.6 = 2.9
  // Back to the sentinel: p = 0.01 gives position 0.5 + 0.04 = 0.54, below the first value, and k
  // must stay as the caller set it.
  k = -1;
  quantileOfValues(4, four.data(), 0.01, 0, false, &k);
  EXPECT_EQ(k, -1);
}

// Infinities are ordinary values here: they take part in the ordering and are not included in the
// missing count.
TEST(Quantiles, SkipNAFormsCountOnlyNaN) {
  std::vector<double> v{NA, 5, kInf, std::nan(""), 1, 3};
  int32_t missing = -1;
  EXPECT_EQ(medianOfValuesSkipNA(6, v.data(), &missing), 4.0);  // 1 3 5 inf
  EXPECT_EQ(missing, 2);
  // The NaNs are gathered at the front. Element 1 held 5 before the call, so finding a NaN there
  // shows that the array was rearranged.
  EXPECT_TRUE(std::isnan(v[0]) && std::isnan(v[1]));

  const std::vector<double> values{NA, 5, -kInf, std::nan(""), 1, 3, NA};
  std::vector<int32_t> idx = identity(values.size());
  missing = -1;
  // With the three NaNs set aside, 1, 3, 5 and -inf remain, and p = 0 under method 5 selects the
  // smallest of them.
  EXPECT_EQ(quantileIndexedSkipNA(7, idx.data(), values.data(), 0.0, 5, nullptr, &missing), -kInf);
  EXPECT_EQ(missing, 3);
  // The values are const, so it is the index that moves: its first three entries must be the
  // positions 0, 3 and 6, in whatever order.
  for (int32_t i = 0; i < 3; ++i) EXPECT_TRUE(std::isnan(values[static_cast<size_t>(idx[i])]));
  idx = identity(values.size());
  EXPECT_EQ(medianIndexedSkipNA(7, idx.data(), values.data(), nullptr, &missing), 2.0);
  std::vector<double> copy = values;
  // Method 1 at p = 1 asks for position n. That n has to be the 4 values left after the NaNs go,
  // not the 7 passed in, for 5 to be the answer.
  EXPECT_EQ(quantileOfValuesSkipNA(7, copy.data(), 1.0, 1, &missing), 5.0);
  EXPECT_EQ(missing, 3);
  // All NaN: nothing left, NA.
  std::vector<double> allNaN{NA, NA};
  EXPECT_TRUE(std::isnan(medianOfValuesSkipNA(2, allNaN.data(), &missing)));
  EXPECT_EQ(missing, 2);
}

// The return value is the number of NaNs; the flag chooses the end of the array where they gather,
// false for the back and true for the front.
TEST(Quantiles, PartitionValuesByNAMovesNaNToEitherEnd) {
  std::vector<double> v{1, NA, kInf, 2, std::nan("")};
  EXPECT_EQ(partitionValuesByNA(5, v.data(), false), 2);
  EXPECT_TRUE(std::isnan(v[3]) && std::isnan(v[4]));
  // The order among the remaining values is not part of the contract checked here, so they are
  // sorted before comparing.
  std::vector<double> rest(v.begin(), v.begin() + 3);
  std::sort(rest.begin(), rest.end());
  EXPECT_EQ(rest, (std::vector<double>{1, 2, kInf}));
  // Runs on the array as the first call left it, so the NaNs have to travel from the back to the
  // front.
  EXPECT_EQ(partitionValuesByNA(5, v.data(), true), 2);
  EXPECT_TRUE(std::isnan(v[0]) && std::isnan(v[1]));
}

// The total weight takes the place of n. A total of 0.6 gives NA, as an n of 0 does, while four
// unit weights total 4 and give the ordinary median 2.5. The same idx serves every call, since any
// permutation of the four positions is valid unsorted input.
TEST(WeightedQuantiles, RulesOfTheTotalWeight) {
  const std::vector<double> values{1, 2, 3, 4};
  std::vector<int32_t> idx = identity(4);
  const std::vector<double> small{0.1, 0.2, 0.1, 0.2};  // total 0.6
  EXPECT_TRUE(std::isnan(medianIndexed(4, idx.data(), values.data(), small.data(), false)));
  const std::vector<double> ones(4, 1.0);
  EXPECT_EQ(medianIndexed(4, idx.data(), values.data(), ones.data(), false), 2.5);
  // A missing weight is not skipped like a missing value: it makes the whole result NA, whether or
  // not the index is declared sorted.
  const std::vector<double> withNA{1, NA, 1, 1};
  EXPECT_TRUE(std::isnan(medianIndexed(4, idx.data(), values.data(), withNA.data(), false)));
  EXPECT_TRUE(std::isnan(quantileIndexed(4, idx.data(), values.data(), 0.5, 0, withNA.data(), true)));
  const std::vector<double> zeros(4, 0.0);
  EXPECT_TRUE(std::isnan(quantileIndexed(4, idx.data(), values.data(), 0.5, 0, zeros.data(), false)));
  // A zero-weight entry is never the one that reaches the target.
  const std::vector<double> gap{2, 0, 1, 1};  // values 1 1 3 4 by weight
  // The target is 0.75 * 4 = 3 and the running weights are 2, 2, 3, 4, so value 3 reaches it.
  EXPECT_EQ(quantileIndexed(4, idx.data(), values.data(), 0.75, 1, gap.data(), false), 3.0);
}

// Integer weights stand for repeated observations: the weighted result
// equals the unweighted one of the replicated data.
TEST(WeightedQuantiles, IntegerWeightsEqualReplicatedData) {
  // The fixed seed repeats the draws from run to run, but the distributions may map them
  // differently in another standard library. The test therefore compares two computed results and
  // expects no particular numbers.
  std::mt19937 rng(31);
  std::uniform_int_distribution<int> value(0, 12);
  std::uniform_int_distribution<int> weight(1, 4);
  for (const int32_t n : {1, 2, 7, 40, 301}) {
    std::vector<double> v(static_cast<size_t>(n));
    std::vector<double> w(static_cast<size_t>(n));
    std::vector<double> replicated;
    for (size_t i = 0; i < v.size(); ++i) {
      // Multiples of 0.5 from 0 to 6 are exact doubles, which suits the equality checks. There are
      // 13 possible values, so the samples of 40 and 301 must contain ties.
      v[i] = value(rng) * 0.5;
      w[i] = weight(rng);
      // Weight 3 on the value 2.5 appends 2.5 three times, so the replicated length equals the
      // total weight.
      replicated.insert(replicated.end(), static_cast<size_t>(w[i]), v[i]);
    }
    const auto total = static_cast<int32_t>(replicated.size());
    for (const bool presorted : {false, true}) {
      std::vector<int32_t> idx = identity(v.size());
      if (presorted) std::sort(idx.begin(), idx.end(), [&](int32_t a, int32_t b) { return v[a] < v[b]; });
      std::vector<double> r = replicated;
      SCOPED_TRACE(::testing::Message() << "n " << n << " presorted " << presorted);
      EXPECT_EQ(medianIndexed(n, idx.data(), v.data(), w.data(), presorted),
                medianOfValues(total, r.data(), false));
      for (int32_t method = 0; method <= 5; ++method) {
        for (const double p : {0.0, 0.1, 0.25, 0.5, 0.62, 0.9, 1.0}) {
          SCOPED_TRACE(::testing::Message() << "method " << method << " p " << p);
          // Refreshed for each probability because the value form may reorder r. The index is not
          // rebuilt, so presorted calls must leave it ascending for the next one.
          r = replicated;
          EXPECT_TRUE(sameValue(quantileIndexed(n, idx.data(), v.data(), p, method, w.data(), presorted),
                                quantileOfValues(total, r.data(), p, method, false)));
        }
      }
    }
  }
}

// Random values with ties, NaN and infinities; probabilities with repeats,
// values outside [0, 1] and NaN.
TEST(QuantilesIndexed, EveryPathGivesWhatSingleCallsGive) {
  std::mt19937 rng(77);
  std::uniform_int_distribution<int> pick(0, 39);
  // One draw in 40 each gives NA, inf and -inf. The others, 3 to 39, map to the whole numbers -3
  // to 9, mostly three draws to a value, which makes ties common.
  const auto randomValue = [&] {
    const int r = pick(rng);
    if (r == 0) return NA;
    if (r == 1) return kInf;
    if (r == 2) return -kInf;
    return std::floor(r / 3.0) - 4.0;
  };
  struct Shape {
    int32_t n;
    std::vector<double> probs;
    bool weighted;
    bool presorted;
  };
  const std::vector<double> quartiles{0.25, 0.5, 0.75};
  std::vector<double> many;
  for (int32_t j = 0; j < 60; ++j) many.push_back(j / 59.0);
  // The notes on the right name the path each shape is meant to take. For three probabilities 50 m
  // is 150, so 200 entries are narrowed and 100 are fully sorted. The shape with 60 probabilities
  // has 4000 entries, more than 50 * 60 = 3000, so it is m > 50 that sends it to the full sort.
  const std::vector<Shape> shapes = {
      {200, quartiles, false, false},                                                   // narrowed
      {200, {0.5, 0.5}, false, false},                                                  // narrowed, repeated
      {2000, {0.9, 0.1, 0.5, 0.5, 0.49, 0.51, 0.0, 1.0, -0.5, 1.5, NA}, false, false},  // narrowed
      {3000, {0.001, 0.0005, 0.9999, 0.2}, false, false},                               // narrowed, far ends
      {100, quartiles, false, false},                                                   // full sort: n < 50 m
      {4000, many, false, false},                                                       // full sort: m > 50
      {500, quartiles, false, true},                                                    // presorted
      {300, quartiles, true, false},                                                    // weighted
      {0, quartiles, false, false},
  };
  for (const Shape& shape : shapes) {
    // Starts at -1 so that the multi-quantile call is also held to the single call's answer for an
    // invalid method.
    for (int32_t method = -1; method <= 5; ++method) {
      SCOPED_TRACE(::testing::Message()
                   << "n " << shape.n << " m " << shape.probs.size() << " method " << method);
      std::vector<double> v(static_cast<size_t>(shape.n));
      for (double& x : v) x = randomValue();
      std::vector<double> w(v.size());
      for (double& x : w) x = 1.0 + pick(rng) % 3;
      const double* weights = shape.weighted ? w.data() : nullptr;
      const auto m = static_cast<int32_t>(shape.probs.size());
      std::vector<int32_t> idx = identity(v.size());
      const auto nas =
          static_cast<int32_t>(std::count_if(v.begin(), v.end(), [](double x) { return std::isnan(x); }));
      // Results go to the even places and the odd ones must keep -7. The finite values lie between
      // -3 and 9, so -7 cannot be a genuine quantile, and a result place left unwritten fails as
      // well.
      std::vector<double> out(2 * shape.probs.size(), -7.0);
      int32_t missing = -1;
      if (shape.presorted) {
        // NaNs go to the front before sorting, because comparing them with < breaks the ordering
        // std::sort requires. The call then receives the index from nas onward and the reduced
        // count, but the whole of v, since the entries are positions in v.
        std::stable_partition(idx.begin(), idx.end(), [&](int32_t i) { return std::isnan(v[i]); });
        std::sort(idx.begin() + nas, idx.end(), [&](int32_t a, int32_t b) { return v[a] < v[b]; });
        quantilesIndexed(m, out.data(), 2, shape.n - nas, idx.data() + nas, v.data(), shape.probs.data(),
                         method, weights, true);
      } else {
        quantilesIndexedSkipNA(m, out.data(), 2, shape.n, idx.data(), v.data(), shape.probs.data(), method,
                               weights, &missing);
      }
      for (int32_t j = 0; j < m; ++j) {
        // A fresh index for each probability keeps the reference free of any order left by earlier
        // calls.
        std::vector<int32_t> single = identity(v.size());
        int32_t singleMissing = -1;
        const double expected = quantileIndexedSkipNA(shape.n, single.data(), v.data(), shape.probs[j],
                                                      method, weights, &singleMissing);
        // Equality is exact, with no tolerance: narrowing or sorting must find the same neighbours
        // and interpolate to the same double as a single call.
        EXPECT_TRUE(sameValue(out[2 * static_cast<size_t>(j)], expected))
            << "p " << shape.probs[j] << ": " << out[2 * static_cast<size_t>(j)] << " vs " << expected;
        EXPECT_EQ(out[2 * static_cast<size_t>(j) + 1], -7.0);  // the stride is kept
        // The presorted call reports no missing count, so missing still holds -1 there.
        if (!shape.presorted) {
          EXPECT_EQ(missing, singleMissing);
        }
      }
    }
  }
}

}  // namespace
}  // namespace tamrix

namespace tamrix {
namespace {

// Through vector views: a strided vector, an index list left as it was, and
// weights that count as replicated values.
TEST(VectorQuantiles, ReadThroughViewsAndLeaveTheIndexAlone) {
  // Every second element: 9, 1, 7, 3, 5.
  double storage[] = {9, 0, 1, 0, 7, 0, 3, 0, 5, 0};
  // Length 5 with stride 2 makes element i read storage[2 * i]; the zeros between are filler that
  // a reader ignoring the stride would pick up.
  const DblVector x = DblVector::overData(storage, 5, 2);
  // Positions count elements of the view, not of storage: 4 means storage[8], the value 5. Element
  // 2, the value 7, is not listed and must not take part.
  int32_t positions[] = {4, 0, 3, 1};  // 5, 9, 3, 1
  const IntVector index = IntVector::overData(positions, 4);
  // Method 1 (position n p): the median of 1, 3, 5, 9 is at position 2.
  EXPECT_DOUBLE_EQ(quantileOf(x, index, 0.5, 1, nullptr, false), 3.0);
  // The index still has its original, unsorted order, although finding the quantile needs the
  // values ranked.
  EXPECT_EQ(std::vector<int32_t>(positions, positions + 4), (std::vector<int32_t>{4, 0, 3, 1}));
  // Weight 3 on the value 9 is the list 1, 3, 5, 9, 9, 9, whose quantile
  // at 0.5 is the third value.
  double weightStorage[] = {3, 1, 1, 1, 1};
  // Weights are looked up by the same positions as the values, so the 3 belongs to element 0, the
  // value 9. The listed weights total 6, which puts p = 0.5 at position 3, the value 5.
  const DblVector w = DblVector::overData(weightStorage, 5);
  const std::vector<double> replicated{1, 3, 5, 9, 9, 9};
  std::vector<int32_t> all = identity(replicated.size());
  EXPECT_DOUBLE_EQ(quantileOf(x, index, 0.5, 1, &w, false),
                   quantileIndexed(6, all.data(), replicated.data(), 0.5, 1, nullptr, false));
  // An index already in ascending order of its values is read as it is.
  int32_t ascending[] = {1, 3, 4, 0};  // 1, 3, 5, 9
  // With the last argument true the caller vouches for the order: position 4 * 0.75 = 3 is the
  // third listed entry, element 4, whose value is 5.
  EXPECT_DOUBLE_EQ(quantileOf(x, IntVector::overData(ascending, 4), 0.75, 1, nullptr, true), 5.0);
}

}  // namespace
}  // namespace tamrix
