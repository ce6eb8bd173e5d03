// The rank and rank score transforms of the variance ratio tests against
// scipy (tests/data/make_vratio_ranks.py), under the average and the
// sort-order tie rules, and the transforms' edges: one usable value and the
// signs.

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <numeric>
#include <sstream>
#include <string>
#include <vector>

#include "analysis/independence/vratio_ranks.h"
#include "runtime/missing_value.h"
#include "runtime/thread_error.h"
#include "stats/independence/vratio_bootstrap.h"

namespace tamrix {
namespace {

std::map<std::string, std::vector<double>> readReference() {
  std::map<std::string, std::vector<double>> lines;
  std::ifstream in(std::string(TAMRIX_TEST_DATA_DIR) + "/vratio_ranks.txt");
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream words(line);
    std::string head;
    words >> head;
    if (head != "x") {
      std::string rule;
      words >> rule;
      head += " " + rule;
    }
    for (double v; words >> v;) lines[head].push_back(v);
  }
  return lines;
}

std::vector<double> transform(const std::vector<double>& x, int32_t kind, int32_t rule) {
  std::vector<int32_t> obs(x.size());
  std::iota(obs.begin(), obs.end(), 0);
  std::vector<double> values;
  std::vector<int32_t> positions;
  rankTransform(values, positions, kind, rule, 2, x, obs, 0, nullptr, 0);
  EXPECT_EQ(positions, obs);
  return values;
}

TEST(VratioRanks, TransformsAgreeWithScipy) {
  registerVratioRanks();
  const auto ref = readReference();
  const std::vector<double>& x = ref.at("x");
  ASSERT_EQ(x.size(), 9u);
  struct Case {
    const char* line;
    int32_t kind;
  };
  for (const Case c : {Case{"ranks average", vrdata::kRanks}, Case{"scores average", vrdata::kRankScores}}) {
    SCOPED_TRACE(c.line);
    const std::vector<double> got = transform(x, c.kind, vrties::kAverage);
    const std::vector<double>& want = ref.at(c.line);
    for (size_t i = 0; i < x.size(); ++i) EXPECT_NEAR(got[i], want[i], 1e-14) << i;
  }
  // Under the sort-order rule ties take consecutive ranks in an order the
  // sort leaves: the same values as ordinal ranks, and each tied value gets
  // one of its run's.
  for (const Case c : {Case{"ranks ordinal", vrdata::kRanks}, Case{"scores ordinal", vrdata::kRankScores}}) {
    SCOPED_TRACE(c.line);
    std::vector<double> got = transform(x, c.kind, vrties::kSortOrder);
    std::vector<double> want = ref.at(c.line);
    EXPECT_NEAR(got[6], want[6], 1e-14);  // 3.1 is not tied
    std::sort(got.begin(), got.end());
    std::sort(want.begin(), want.end());
    for (size_t i = 0; i < x.size(); ++i) EXPECT_NEAR(got[i], want[i], 1e-14) << i;
  }
}

TEST(VratioRanks, SignsAndASingleValue) {
  registerVratioRanks();
  const std::vector<double> signs = transform({0.5, 0.0, -2.0, NA, 3.0}, vrdata::kSigns, vrties::kAverage);
  EXPECT_EQ(signs[0], 1.0);
  EXPECT_EQ(signs[1], -1.0);
  EXPECT_EQ(signs[2], -1.0);
  EXPECT_TRUE(isNA(signs[3]));
  EXPECT_EQ(signs[4], 1.0);
  // One usable value: the rank variance is 0 and the rank is NA.
  const std::vector<double> one = transform({NA, 4.0, NA}, vrdata::kRanks, vrties::kAverage);
  for (const double v : one) EXPECT_TRUE(isNA(v));
  EXPECT_FALSE(threadErrorPending());
}

}  // namespace
}  // namespace tamrix
