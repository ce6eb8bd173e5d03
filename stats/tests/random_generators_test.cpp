// The five generator kinds against reference streams, and what they share:
// seeding, cloning, the normal cache, kind names and the thread table.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "runtime/random/thread_generators.h"
#include "runtime/thread_state.h"
#include "stats/random/rnd_gen.h"

namespace tamrix {
namespace {

std::vector<double> streamDraws(RndGen& g, int n) {
  std::vector<double> out;
  for (int i = 0; i < n; ++i) out.push_back(g.nextUniform());
  return out;
}

std::unique_ptr<RndGen> made(int32_t kind) {
  std::unique_ptr<RndGen> g = createRndGen(kind);
  EXPECT_NE(g, nullptr) << kind;
  return g;
}

TEST(RndGenMTwister02, IsTheStreamOfStdMt19937) {
  // std::mt19937 is MT19937 with init_genrand seeding, default seed 5489.
  std::unique_ptr<RndGen> fresh = made(4);
  std::mt19937 reference;
  for (int i = 0; i < 2000; ++i) ASSERT_EQ(fresh->nextUniform(), reference() / 4294967296.0) << i;

  for (int32_t seed : {0, 1, -5, 2147483647}) {
    SCOPED_TRACE(seed);
    std::unique_ptr<RndGen> g = made(4);
    g->seed(seed);
    std::mt19937 same(static_cast<uint32_t>(seed));
    for (int i = 0; i < 700; ++i) ASSERT_EQ(g->nextUniform(), same() / 4294967296.0) << i;
  }
}

// Values from make_generator_streams.py in tests/data, which carries out each
// algorithm independently (the Knuth forms and MRG32k5a in exact integer
// arithmetic, the 1998 Mersenne Twister through CPython's MT19937 from the
// words of sgenrand). The first kind 1 value, 0.66757648, is also the first
// value printed by the 1998 reference program mt19937.c.
struct StreamCase {
  int32_t kind;
  bool seeded;
  int32_t seed;
  int first;  // position of the first value below in the stream
  std::vector<double> values;
};

TEST(RndGen, KindsFollowTheirReferenceStreams) {
  const StreamCase cases[] = {
      // Unseeded Knuth forms start with ranf_start(314159) and drop nothing.
      {0, false, 0, 0, {0.6613292696937139, 0.15923659595951034, 0.18734726618583886, 0.6729837391947004}},
      {0, false, 0, 1296, {0.020872356568732098, 0.5968701603490874, 0.2757857132566184, 0.6285857910825396}},
      // Seeding drops the first 253 values.
      {0,
       true,
       314159,
       0,
       {0.31785243478138403, 0.15742447273087068, 0.11695252497501873, 0.7306134961657851}},
      {0, true, -5, 0, {0.23327257045635452, 0.5433612255486904, 0.39506154567166263, 0.9551257859624476}},
      {3, false, 0, 0, {0.5246848002014943, 0.7265485524718132, 0.9609049752137002, 0.8892728051733256}},
      {3, false, 0, 1296, {0.7267667783587859, 0.7631080377195032, 0.5181242243381732, 0.9678333601332467}},
      {3, true, 314159, 0, {0.7958032208853687, 0.8295555932385146, 0.9844831443206361, 0.5104722819627465}},
      {3, true, -5, 0, {0.9648884525157897, 0.4852694897563006, 0.9371659303985891, 0.8543787473050619}},
      // Unseeded kind 1 follows sgenrand(4357).
      {1, false, 0, 0, {0.6675764776300639, 0.36908387253060937, 0.7248306947294623, 0.6877586336340755}},
      {1, false, 0, 1296, {0.9536685436032712, 0.03716863156296313, 0.9320608302950859, 0.3025948447175324}},
      {1, true, 4357, 0, {0.6675764776300639, 0.36908387253060937, 0.7248306947294623, 0.6877586336340755}},
      {1, true, -5, 0, {0.536408138461411, 0.9873353822622448, 0.5774271779228002, 0.6308256934862584}},
      // Kind 2 is seeded with 0x98761234 when made.
      {2, false, 0, 0, {0.015500904566264856, 0.2575719042968814, 0.9256565603180891, 0.6282412995845221}},
      {2, false, 0, 999, {0.5321729238459312}},
      {2,
       true,
       static_cast<int32_t>(0x98761234u),
       0,
       {0.015500904566264856, 0.2575719042968814, 0.9256565603180891, 0.6282412995845221}},
      {2, true, -5, 0, {0.8875176816184558, 0.28952025062310005, 0.48376380591588247, 0.3291419166523343}},
  };
  for (const StreamCase& c : cases) {
    SCOPED_TRACE("kind " + std::to_string(c.kind) +
                 (c.seeded ? " seed " + std::to_string(c.seed) : " unseeded") + " from " +
                 std::to_string(c.first));
    std::unique_ptr<RndGen> g = made(c.kind);
    ASSERT_EQ(g->kind(), c.kind);
    if (c.seeded) g->seed(c.seed);
    (void)streamDraws(*g, c.first);
    EXPECT_EQ(streamDraws(*g, static_cast<int>(c.values.size())), c.values);
  }
}

// MRG32k5a by its definition, each value reduced with %, against the
// generator's batched arithmetic that reduces lazily: over many seeds and
// long enough runs to cross many batches, every value bit for bit.
TEST(RndGenLecuyer, MatchesTheRecurrenceInPlainModularArithmetic) {
  constexpr int64_t m1 = 4294949027;
  constexpr int64_t m2 = 4294934327;
  for (int32_t seed : {0, 1, -1, 12345, 2147483647, -2147483647 - 1, 0x5EED, 987654321}) {
    SCOPED_TRACE(seed);
    std::unique_ptr<RndGen> g = made(2);
    g->seed(seed);
    int64_t x[5];
    int64_t y[5];
    uint32_t lcg = static_cast<uint32_t>(seed);
    for (int i = 0; i < 10; ++i) {
      lcg = 1664525u * lcg + 1013904223u;
      (i < 5 ? x[i] : y[i - 5]) = lcg % static_cast<uint32_t>(i < 5 ? m1 : m2);
    }
    for (int n = 0; n < 40000; ++n) {
      const int64_t p1 = ((1154721 * x[3] + 1739991 * x[1] - 1108499 * x[0]) % m1 + m1) % m1;
      const int64_t p2 = ((1776413 * y[4] + 865203 * y[2] - 1641052 * y[0]) % m2 + m2) % m2;
      for (int k = 0; k < 4; ++k) {
        x[k] = x[k + 1];
        y[k] = y[k + 1];
      }
      x[4] = p1;
      y[4] = p2;
      const int64_t combined = p1 > p2 ? p1 - p2 : p1 - p2 + m1;
      // The published norm, 1/(m1 + 1) rounded.
      ASSERT_EQ(g->nextUniform(), static_cast<double>(combined) * 2.3283163396834613e-10) << n;
    }
  }
}

TEST(RndGen, OnlyTheKnuthFormsMaskTheSeedTo30Bits) {
  for (int32_t kind = 0; kind < kRndGenKinds; ++kind) {
    SCOPED_TRACE(kind);
    std::unique_ptr<RndGen> a = made(kind);
    std::unique_ptr<RndGen> b = made(kind);
    a->seed(777);
    b->seed(777 + (1 << 30));
    const std::vector<double> first = streamDraws(*a, 50);
    EXPECT_EQ(first == streamDraws(*b, 50), kind == 0 || kind == 3);
    a->seed(777);
    EXPECT_EQ(streamDraws(*a, 50), first) << "the same seed repeats the stream";
  }
}

TEST(RndGen, ValuesLieInTheUnitIntervalOnTheKindsGrid) {
  for (int32_t kind = 0; kind < kRndGenKinds; ++kind) {
    SCOPED_TRACE(kind);
    std::unique_ptr<RndGen> g = made(kind);
    g->seed(31);
    const bool knuth = kind == 0 || kind == 3;
    for (double u : streamDraws(*g, 3000)) {
      ASSERT_GE(u, 0.0);
      ASSERT_LT(u, 1.0);
      if (kind == 2) {
        ASSERT_GT(u, 0.0);
      } else {
        const double scaled = std::ldexp(u, knuth ? 52 : 32);
        ASSERT_EQ(scaled, std::floor(scaled));
      }
    }
  }
}

TEST(RndGen, CloneCopiesTheWholeStateAndTheNormalCache) {
  for (int32_t kind = 0; kind < kRndGenKinds; ++kind) {
    SCOPED_TRACE(kind);
    std::unique_ptr<RndGen> g = made(kind);
    g->seed(4242);
    (void)streamDraws(*g, 87);
    (void)g->nextNormal();  // leaves the second deviate in the cache
    std::unique_ptr<RndGen> copy = g->clone();
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->kind(), kind);
    EXPECT_EQ(copy->nextNormal(), g->nextNormal());
    // In step across several refills of the Knuth buffers and MT twists.
    EXPECT_EQ(streamDraws(*copy, 2500), streamDraws(*g, 2500));
  }
  std::unique_ptr<RndGen> unseeded = made(0);
  std::unique_ptr<RndGen> copy = unseeded->clone();
  EXPECT_EQ(streamDraws(*copy, 150), streamDraws(*unseeded, 150))
      << "an unseeded clone starts like its source";
}

TEST(RndGen, NormalDeviatesHaveTheStandardMoments) {
  for (int32_t kind = 0; kind < kRndGenKinds; ++kind) {
    SCOPED_TRACE(kind);
    std::unique_ptr<RndGen> g = made(kind);
    g->seed(2718);
    const int n = 40000;
    double sum = 0.0;
    double squares = 0.0;
    int below = 0;
    for (int i = 0; i < n; ++i) {
      const double z = g->nextNormal();
      sum += z;
      squares += z * z;
      if (z < -1.0) ++below;
    }
    // Five standard errors for a fixed seed: far from chance, close enough
    // to catch a wrong scale or a lost deviate.
    EXPECT_NEAR(sum / n, 0.0, 5.0 / std::sqrt(n));
    EXPECT_NEAR(squares / n, 1.0, 5.0 * std::sqrt(2.0 / n));
    EXPECT_NEAR(below / static_cast<double>(n), 0.15865525393145707, 5.0 * 0.366 / std::sqrt(n));
  }
}

TEST(RndGen, CreateRefusesUnknownKinds) {
  EXPECT_EQ(createRndGen(-1), nullptr);
  EXPECT_EQ(createRndGen(5), nullptr);
}

TEST(ParseRndGenKind, AcceptsTheFiveNamesInAnyCaseWithBlanksAround) {
  const struct {
    const char* text;
    int32_t kind;
  } good[] = {{"kn", 3}, {"KN4", 0}, {" Mt ", 4}, {"\tmT4\t", 1}, {"le", 2}, {"  LE", 2}, {"kN4  ", 0}};
  for (const auto& c : good) {
    SCOPED_TRACE(c.text);
    int32_t kind = -1;
    EXPECT_TRUE(parseRndGenKind(c.text, kind));
    EXPECT_EQ(kind, c.kind);
  }
  for (const char* bad :
       {"", " ", "k", "m", "knuth", "mt19937", "mt 4", "le4", "kn5", "kn44", "lex", "xx", "ekn"}) {
    SCOPED_TRACE(bad);
    int32_t kind = -1;
    EXPECT_FALSE(parseRndGenKind(bad, kind));
  }
}

TEST(TimeBasedSeed, ChangesFromCallToCall) {
  // The counter moves between calls and the odd multiplier keeps every
  // change of it a change of the seed.
  const uint32_t first = timeBasedSeed();
  const uint32_t second = timeBasedSeed();
  const uint32_t third = timeBasedSeed();
  EXPECT_NE(first, second);
  EXPECT_NE(second, third);
}

class ThreadGeneratorTable : public ::testing::Test {
 protected:
  void TearDown() override { destroyThreadGenerators(); }
};

TEST_F(ThreadGeneratorTable, KindChangeReplacesEveryEntryUnseeded) {
  createThreadGenerators(3);
  for (int32_t kind = 0; kind < kRndGenKinds; ++kind) {
    SCOPED_TRACE(kind);
    setThreadGeneratorKind(kind);
    EXPECT_EQ(threadBlock().randomGenerator, threadGenerators(0));
    EXPECT_EQ(&currentRandomGenerator(), threadGenerators(0));
    for (int32_t i = 0; i < 3; ++i) {
      ASSERT_NE(threadGenerators(i), nullptr);
      EXPECT_EQ(threadGenerators(i)->kind(), kind);
    }
    std::unique_ptr<RndGen> fresh = made(kind);
    EXPECT_EQ(streamDraws(*threadGenerators(2), 300), streamDraws(*fresh, 300)) << "in the default state";
    seedThreadGenerators(100);
    for (int32_t i = 0; i < 3; ++i) {
      std::unique_ptr<RndGen> expected = made(kind);
      expected->seed(100 + 10 * i);
      EXPECT_EQ(streamDraws(*threadGenerators(i), 20), streamDraws(*expected, 20)) << "entry " << i;
    }
  }
  setThreadGeneratorKind(9);
  EXPECT_EQ(threadGenerators(0)->kind(), 4) << "an unknown kind changes nothing";
}

TEST_F(ThreadGeneratorTable, AThreadWithoutAnEntryDrawsFromItsOwnGenerator) {
  destroyThreadGenerators();
  ASSERT_EQ(threadBlock().randomGenerator, nullptr);
  RndGen& own = currentRandomGenerator();
  EXPECT_EQ(own.kind(), 3);
  EXPECT_EQ(&currentRandomGenerator(), &own);
  const double u = own.nextUniform();
  EXPECT_TRUE(u >= 0.0 && u < 1.0);
}

}  // namespace
}  // namespace tamrix
