// The combined weight vectors of an estimator: which parts each request
// builds, when an existing vector is kept, and the products by hand.

#include "stats/descriptive/stat_weights.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/testing/test_support.h"

namespace tamrix {
namespace {

class StatWeights : public testing::ThreadErrorFixture {};

// A request rebuilds the combined vector only if the parts it holds do not cover those asked for;
// combinedParts tells what it really holds.
TEST_F(StatWeights, RequestsRebuildOnlyWhenThePartsChange) {
  std::vector<double> w{1, 2, 3, 4};
  std::vector<double> f{9, 4, 1};
  // The sample's three observations sit at positions 1 to 3 of the weights.
  std::vector<int32_t> at{1, 2, 3};
  // The views borrow the std::vector buffers, which have to outlive the weights object.
  DblVector wv = DblVector::overData(w.data(), 4);
  DblVector fv = DblVector::overData(f.data(), 3);
  IntVector iv = IntVector::overData(at.data(), 3);
  stat_weights weights(&wv, &iv, kFirstWeights, &fv, nullptr);

  weights.combinedWeights(kSecondWeights);
  EXPECT_EQ(weights.combinedParts, kSecondWeights);
  EXPECT_NE(weights.combined.data, f.data());  // a copy
  EXPECT_DOUBLE_EQ(weights.combined[1], 4.0);
  // The held second weights do not cover this request, so the vector is rebuilt. First weights
  // alone need no product: the result shares w's data, and readers must go through combinedIndex,
  // where observation 0 sits at position 1.
  weights.combinedWeights(kFirstWeights);
  EXPECT_EQ(weights.combinedParts, kFirstWeights);
  EXPECT_EQ(weights.combined.data, w.data());  // a shared view with its index
  EXPECT_EQ(weights.combinedIndex[0], 1);
  weights.combinedWeights(kFirstWeights | kSecondWeights);
  EXPECT_EQ(weights.combinedParts, kFirstWeights | kSecondWeights);
  const double* product = weights.combined.data;
  // Element i is w[at[i]] * f[i], already in sample order: w[1] = 2 times f[0] = 9, and w[3] = 4
  // times f[2] = 1.
  EXPECT_DOUBLE_EQ(weights.combined[0], 2.0 * 9.0);
  EXPECT_DOUBLE_EQ(weights.combined[2], 4.0 * 1.0);
  // The product holds every part, so a narrower request keeps it.
  weights.combinedWeights(kFirstWeights);
  EXPECT_EQ(weights.combined.data, product);

  // First weights enter as they stand and only the second are rooted: element 0 is 2 * sqrt(9) =
  // 6, not sqrt(18).
  weights.sqrtCombinedWeights();
  EXPECT_EQ(weights.sqrtCombinedParts, kFirstWeights | kSecondWeights);
  EXPECT_DOUBLE_EQ(weights.sqrtCombined[0], 2.0 * 3.0);
  EXPECT_DOUBLE_EQ(weights.sqrtCombined[1], 3.0 * 2.0);
  weights.freeVectors();
  EXPECT_EQ(weights.combined.length, 0);
  EXPECT_EQ(weights.first.length, 0);
}

TEST_F(StatWeights, MissingPartsAndTheSquareRootOfTheSecondAlone) {
  std::vector<double> f{4, 16};
  DblVector fv = DblVector::overData(f.data(), 2);
  // Without bit 1 the first weights count as absent.
  std::vector<double> w{5, 5};
  DblVector wv = DblVector::overData(w.data(), 2);
  stat_weights weights(&wv, nullptr, 0, &fv, nullptr);
  // A request for absent parts is no error: it leaves parts 0 and an empty vector. Asking for both
  // then builds what is there.
  weights.combinedWeights(kFirstWeights);
  EXPECT_EQ(weights.combinedParts, 0);
  EXPECT_EQ(weights.combined.length, 0);
  weights.combinedWeights(kFirstWeights | kSecondWeights);
  EXPECT_EQ(weights.combinedParts, kSecondWeights);
  weights.sqrtCombinedWeights();
  EXPECT_EQ(weights.sqrtCombinedParts, kSecondWeights);
  EXPECT_DOUBLE_EQ(weights.sqrtCombined[0], 2.0);
  EXPECT_DOUBLE_EQ(weights.sqrtCombined[1], 4.0);
}

TEST_F(StatWeights, HasWeightsWhenEitherPartIsPresent) {
  std::vector<double> w{1, 2};
  DblVector wv = DblVector::overData(w.data(), 2);
  // A vector that exists but has length 0 counts as absent, like a null pointer.
  const DblVector empty;
  struct Case {
    const char* name;
    const DblVector* first;
    int32_t parts;
    const DblVector* second;
    bool want;
  };
  const Case cases[] = {
      {"none", nullptr, kFirstWeights, nullptr, false},
      {"first", &wv, kFirstWeights, nullptr, true},
      {"first not asked for", &wv, 0, nullptr, false},
      {"second", nullptr, 0, &wv, true},
      {"both", &wv, kFirstWeights, &wv, true},
      {"empty vectors", &empty, kFirstWeights, &empty, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const stat_weights weights(c.first, nullptr, c.parts, c.second, nullptr);
    EXPECT_EQ(weights.hasWeights(), c.want);
  }
}

}  // namespace
}  // namespace tamrix
