#include "stats/random/knuth_generator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "runtime/random/thread_generators.h"
#include "runtime/thread_state.h"

namespace tamrix {
namespace {

// The check value Knuth publishes with his 2002 code: ran_u[0] after seeding
// with 310952 and producing 2009 arrays of 1009, or 1009 arrays of 2009.
constexpr double kKnuthCheckValue = 0.36410514377569680455;

TEST(KnuthLaggedFibonacci, MatchesKnuthsPublishedCheckValueBothWays) {
  std::vector<double> a(2009);
  KnuthLaggedFibonacci state;
  state.start2002(310952);
  for (int m = 0; m < 2009; ++m) state.fillArray(a.data(), 1009);
  EXPECT_EQ(state.ranU[0], kKnuthCheckValue);

  state.start2002(310952);
  for (int m = 0; m < 1009; ++m) state.fillArray(a.data(), 2009);
  EXPECT_EQ(state.ranU[0], kKnuthCheckValue);
}

// Knuth's check value for his first seeding, published with the code before
// its 2002 revision, the same way.
TEST(KnuthLaggedFibonacci, FirstSeedingMatchesItsPublishedCheckValue) {
  std::vector<double> a(1009);
  KnuthLaggedFibonacci state;
  state.startOriginal(310952);
  for (int m = 0; m < 2009; ++m) state.fillArray(a.data(), 1009);
  EXPECT_EQ(state.ranU[0], 0.27452626307394156);
}

std::vector<double> draws(RndGen& g, int n) {
  std::vector<double> out;
  for (int i = 0; i < n; ++i) out.push_back(g.nextUniform());
  return out;
}

TEST(RndGenKnuth02, UnseededGeneratorFollowsDefaultSeedWithoutTheDroppedValues) {
  RndGenKnuth02 fresh;
  RndGenKnuth02 seeded;
  seeded.seed(314159);
  const std::vector<double> all = draws(fresh, 253 + 300);
  const std::vector<double> afterSeed = draws(seeded, 300);
  EXPECT_EQ(std::vector<double>(all.begin() + 253, all.end()), afterSeed);
  EXPECT_EQ(fresh.kind(), 3);
}

TEST(RndGenKnuth02, StreamsDependOnTheLow30BitsOfTheSeedOnly) {
  RndGenKnuth02 a;
  RndGenKnuth02 b;
  RndGenKnuth02 c;
  a.seed(12345);
  b.seed(12345 + (1 << 30));
  c.seed(12346);
  const std::vector<double> first = draws(a, 250);
  EXPECT_EQ(first, draws(b, 250));
  EXPECT_NE(first, draws(c, 250));
  a.seed(12345);
  EXPECT_EQ(first, draws(a, 250)) << "reseeding restarts the stream";
}

TEST(RndGenKnuth02, ValuesAreMultiplesOf2ToTheMinus52InUnitInterval) {
  RndGenKnuth02 g;
  g.seed(-7);
  for (double u : draws(g, 1000)) {
    ASSERT_GE(u, 0.0);
    ASSERT_LT(u, 1.0);
    const double scaled = std::ldexp(u, 52);
    ASSERT_EQ(scaled, std::floor(scaled));
  }
}

TEST(RndGenKnuth02, CloneContinuesInStepAcrossRefills) {
  RndGenKnuth02 g;
  g.seed(99);
  // A copy made before the seeded generator's first draw seeds as it would.
  std::unique_ptr<RndGen> beforeFirstDraw = g.clone();
  ASSERT_NE(beforeFirstDraw, nullptr);
  RndGenKnuth02 reseeded;
  (void)draws(reseeded, 5);
  reseeded.seed(99);
  const std::vector<double> first = draws(g, 37);
  EXPECT_EQ(first, draws(*beforeFirstDraw, 37));
  EXPECT_EQ(first, draws(reseeded, 37)) << "a seed after draws restarts as a first seed does";
  std::unique_ptr<RndGen> copy = g.clone();
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(draws(g, 450), draws(*copy, 450));
}

TEST(RndGenNormal, PolarMethodUsesTwoUniformsPerPairAndSeedingEmptiesTheCache) {
  RndGenKnuth02 g;
  g.seed(2024);
  std::unique_ptr<RndGen> uniforms = g.clone();
  // The first pair from this seed falls inside the unit circle.
  const double x = 2.0 * uniforms->nextUniform() - 1.0;
  const double y = 2.0 * uniforms->nextUniform() - 1.0;
  const double s = x * x + y * y;
  ASSERT_LT(s, 1.0);
  const double f = std::sqrt(-2.0 * std::log(s) / s);
  EXPECT_DOUBLE_EQ(g.nextNormal(), x * f);
  EXPECT_DOUBLE_EQ(g.nextNormal(), y * f);
  EXPECT_EQ(g.nextUniform(), uniforms->nextUniform()) << "two calls took exactly two uniforms";

  g.seed(2024);
  (void)g.nextNormal();
  g.seed(2024);
  EXPECT_DOUBLE_EQ(g.nextNormal(), x * f) << "the cached second deviate was dropped";
}

TEST(ThreadGenerators, EntryIIsSeededWithSeedPlusTenI) {
  createThreadGenerators(4);
  seedThreadGenerators(100);
  EXPECT_EQ(generatorCount(), 4);
  EXPECT_EQ(threadBlock().randomGenerator, threadGenerators(0));
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    RndGenKnuth02 expected;
    expected.seed(100 + 10 * i);
    ASSERT_NE(threadGenerators(i), nullptr);
    EXPECT_EQ(draws(*threadGenerators(i), 20), draws(expected, 20));
  }
  EXPECT_EQ(threadGenerators(4), nullptr);
  destroyThreadGenerators();
  EXPECT_EQ(threadBlock().randomGenerator, nullptr);
}

}  // namespace
}  // namespace tamrix
