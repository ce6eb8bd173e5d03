/*
 * Checks that a function code together with an argument count reaches the right scalar function,
 * sets the right thread error, and draws from the right random generator, and that RNDSEED sets
 * those generators as expected. Results are compared with a reference table, closed forms,
 * compiled expressions or direct calls of the target. Two pieces of thread state run through the
 * tests. A pending error turns later evaluations into NA, so it is cleared between cases. The
 * generators advance with each draw, so a comparison needs both sides reseeded or cloned from the
 * same state.
 */
#include "lang/eval/scalar_function_dispatch.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "lang/command/command_processor.h"
#include "lang/rpn/rpn_drivers.h"
#include "platform/testing/test_objects.h"
#include "platform/testing/test_support.h"
#include "runtime/missing_value.h"
#include "runtime/random/random_generator.h"
#include "runtime/random/thread_generators.h"
#include "runtime/thread_error.h"
#include "stats/distributions/closed_form_distributions.h"
#include "stats/distributions/discrete_distributions.h"
#include "stats/distributions/incomplete_beta.h"
#include "stats/distributions/sampling_distributions.h"
#include "stats/random/rnd_gen.h"

namespace tamrix {
namespace {

using testing::str;

// The argument count comes first here and the code second, the reverse of scalarFunctionOf. Both
// are int32_t, so a mix-up would compile without complaint.
double call(int32_t arguments, int32_t code, const double* a) { return scalarFunctionOf(code, arguments, a); }

// A fresh table of three generators for the test, the previous one put back
// afterwards as a table of as many entries.
class WithGenerators : public testing::ThreadErrorFixture {
 protected:
  void SetUp() override {
    ThreadErrorFixture::SetUp();
    // The count has to be read before the new table replaces the old one. Zero stands for no table
    // at all, which TearDown brings back by destroying this one.
    previousCount_ = generatorCount();
    createThreadGenerators(3);
  }
  void TearDown() override {
    if (previousCount_ > 0) {
      createThreadGenerators(previousCount_);
    } else {
      destroyThreadGenerators();
    }
    ThreadErrorFixture::TearDown();
  }

 private:
  int32_t previousCount_ = 0;
};

// Every non-random code of the five lists against R (make_reference_r_more.R
// in stats/tests/data writes the table).
TEST(ScalarFunctionDispatch, AgreesWithRAndClosedForms) {
  std::ifstream in(std::string(TAMRIX_TEST_DATA_DIR) + "/scalar_functions_r.csv");
  ASSERT_TRUE(in.good());
  std::string line;
  // The first line holds the column names and is dropped.
  std::getline(in, line);
  int32_t rows = 0;
  while (std::getline(in, line)) {
    std::istringstream fields(line);
    std::string code, kind, field;
    double a[4];
    int32_t arguments = 0;
    double expected = 0, tolerance = 0;
    // The columns are the code, four argument values, the argument count, the expected value, the
    // kind of tolerance and the tolerance. All four values have to be numbers even when the
    // function takes fewer, because stod throws on an empty field; the count says how many of them
    // matter.
    std::getline(fields, code, ',');
    for (double& v : a) {
      std::getline(fields, field, ',');
      v = std::stod(field);
    }
    std::getline(fields, field, ',');
    arguments = std::stoi(field);
    std::getline(fields, field, ',');
    expected = std::stod(field);
    std::getline(fields, kind, ',');
    std::getline(fields, field, ',');
    tolerance = std::stod(field);
    const double got = call(arguments, std::stoi(code), a);
    // A relative tolerance is scaled by the expected value: 1e-12 with an expected 200 allows
    // 2e-10. With an expected 0 it would allow nothing, so such a row needs the absolute kind
    // unless the result is exact.
    const double allowed = kind == "rel" ? tolerance * std::fabs(expected) : tolerance;
    EXPECT_NEAR(got, expected, allowed) << line;
    EXPECT_EQ(currentThreadErrorCode(), 0) << line;
    // Without this, an error from one row would make each later row come out as NA.
    threadErrorClear();
    ++rows;
  }
  // A table that is cut short or has nothing but its header line would otherwise pass without
  // comparing anything.
  EXPECT_GT(rows, 100);
}

TEST(ScalarFunctionDispatch, ErfIsOddAndErfcIsTwoMinusItsMirror) {
  for (double x : {-3.0, -1.0, -0.3, -1e-5, 0.0, 1e-5, 0.3, 1.0, 3.0}) {
    SCOPED_TRACE(x);
    // The absolute part keeps the allowance above zero at x = 0, where the relative part vanishes.
    EXPECT_NEAR(evaluateUnaryMathFunction(x, 759), std::erf(x), 1e-15 + 1e-14 * std::fabs(std::erf(x)));
    // Purely relative, which matters in the upper tail: erfc(3) is about 2.2e-5, so a result
    // formed as 1 - erf(3) would already have lost too many digits to pass.
    EXPECT_NEAR(evaluateUnaryMathFunction(x, 760), std::erfc(x), 1e-14 * std::erfc(x));
  }
  // The two values follow from erf(1) = 0.8427: its negative for erf(-1), and 1 + 0.8427 for
  // erfc(-1).
  EXPECT_NEAR(evaluateUnaryMathFunction(-1, 759), -0.8427007929497149, 1e-15);
  EXPECT_NEAR(evaluateUnaryMathFunction(-1, 760), 1.8427007929497149, 1e-15);
  EXPECT_EQ(evaluateUnaryMathFunction(0, 760), 1.0);
}

// The inline computations' errors, NA passing through the targets, and the
// unknown-code error of each operation.
TEST(ScalarFunctionDispatch, InlineErrorsNAAndUnknownCodes) {
  struct Case {
    int32_t arguments;
    int32_t code;
    std::vector<double> args;
    double expected;  // NA: the result is NA
    int32_t error;
    const char* detail;
  };
  // NA is not treated alike by all codes. 772 passes it on without an error, 799 and 701 report it
  // as they do a value out of range, and 773 is silent when both arguments are NA but reports 64
  // when only the first is. A code is known for its own argument count alone: 759 works with one
  // argument and gives 281 with two. The detail for four arguments is worded without brackets.
  const Case cases[] = {
      {1, 772, {0}, NA, 64, ""},
      {1, 772, {-1}, NA, 64, ""},
      {1, 772, {NA}, NA, 0, ""},
      {1, 774, {0}, NA, 64, ""},
      {2, 773, {8, 0.5}, NA, 194, "for base of logarithm"},
      {2, 773, {8, 1}, NA, 194, "for base of logarithm"},
      {2, 773, {NA, NA}, NA, 0, ""},
      {2, 773, {NA, 2}, NA, 64, ""},
      {2, 773, {-8, 2}, NA, 64, ""},
      {1, 799, {-1}, NA, 111, ""},
      {1, 799, {NA}, NA, 111, ""},
      {1, 701, {1.5}, NA, 110, ""},
      {1, 701, {NA}, NA, 110, ""},
      {1, 702, {-1.01}, NA, 110, ""},
      {1, 701, {1}, 0.0, 0, ""},
      {1, 796, {NA}, NA, 0, ""},
      {1, 700, {NA}, NA, 0, ""},
      {1, 1568, {NA}, NA, 0, ""},
      {1, 753, {NA}, NA, 0, ""},
      {2, 716, {NA, 2}, NA, 0, ""},
      {3, 720, {0.1, NA, 0.5}, NA, 0, ""},
      {3, 707, {2, 3, NA}, NA, 0, ""},
      {4, 711, {0.3, 2, 3, NA}, NA, 0, ""},
      {4, 736, {NA, 20, 4, 1}, NA, 0, ""},
      {0, 700, {}, NA, 281, "distribution(700)"},
      {1, 706, {1}, NA, 281, "distribution(706)"},
      {1, 1313, {1}, NA, 281, "distribution(1313)"},
      {1, 620, {1}, NA, 281, "distribution(620)"},
      {2, 759, {1, 2}, NA, 281, "distribution(759)"},
      {3, 706, {1, 2, 3}, NA, 281, "distribution(706)"},
      {4, 706, {1, 2, 3, 4}, NA, 281, "distribution 706"},
      {4, 1301, {1, 2, 3, 4}, NA, 281, "distribution 1301"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.code << " with " << c.args.size() << " arguments");
    threadErrorClear();
    // With no arguments the vector is empty and data() may be null, so the count of 0 has to keep
    // the pointer from being read.
    const double got = call(c.arguments, c.code, c.args.data());
    if (isNA(c.expected)) {
      EXPECT_TRUE(isNA(got)) << got;
    } else {
      EXPECT_EQ(got, c.expected);
    }
    const ThreadErrorRecord& record = threadErrorRecord();
    // Compared for each case, also when 0 is expected, so a value returned as NA must not leave an
    // error behind unless the table says so.
    EXPECT_EQ(record.code, c.error);
    if (c.error != 0) {
      EXPECT_EQ(str(record.subject), "");
      EXPECT_EQ(str(record.detail), c.detail);
    }
  }
}

TEST(ScalarFunctionDispatch, SomeIdentitiesOfThePart) {
  for (double x : {0.2, 1.0, 4.5}) {
    // 725 and 762 are the two tails of one distribution at the same point, so they add up to 1.
    EXPECT_NEAR(evaluateDistributionFunction(x, 3, 7, 725) + evaluateDistributionFunction(x, 3, 7, 762), 1.0,
                1e-15);
  }
  EXPECT_EQ(evaluateUnaryMathFunction(0.7, 729), invLogit(0.7)) << "@LOGIT and @CLOGISTIC are one function";
  EXPECT_EQ(currentThreadErrorCode(), 0);
}

TEST_F(WithGenerators, APendingErrorStopsEveryOperationBeforeItDraws) {
  seedThreadGenerators(9);
  // The copy is taken right after seeding and stands for the stream as it should be if none of the
  // refused calls takes a draw.
  std::unique_ptr<RndGen> copy = threadGenerators(0)->clone();
  threadErrorSet(65);
  EXPECT_TRUE(isNA(evaluateNullaryFunction(1319)));
  EXPECT_TRUE(isNA(evaluateUnaryMathFunction(4, 799)));
  // 9999 is no valid code, yet the pending 65 stays and is not replaced by 281: the error is
  // looked at before the code.
  EXPECT_TRUE(isNA(scalarFunction2(1, 2, 9999)));
  EXPECT_EQ(currentThreadErrorCode(), 65);
  threadErrorClear();
  // Equal to the copy's first number, so the refused 1319 call above did not move the generator
  // on.
  EXPECT_EQ(evaluateNullaryFunction(1319), copy->nextUniform());
}

// Both codes of each random function draw what the target draws from the
// calling thread's generator, with the arguments in the written order.
TEST_F(WithGenerators, RandomPairsDrawLikeTheirTargets) {
  struct Case {
    int32_t statementCode;
    int32_t functionCode;
    std::vector<double> args;
    std::function<double()> target;
  };
  // Where a function takes two arguments they differ, so passing them on in the wrong order would
  // change the draw.
  const Case cases[] = {
      {607, 1305, {}, [] { return extremeValueRandom(); }},
      {612, 1309, {}, [] { return laplaceRandom(); }},
      {613, 1310, {}, [] { return logisticRandom(); }},
      {616, 1313, {}, [] { return currentRandomGenerator().nextNormal(); }},
      {629, 1319, {}, [] { return currentRandomGenerator().nextUniform(); }},
      {602, 1303, {3.5}, [] { return chiSquareRandom(3.5); }},
      {605, 1304, {2.5}, [] { return exponentialRandom(2.5); }},
      {610, 1308, {1.5}, [] { return gedRandom(1.5); }},
      {618, 1315, {4.2}, [] { return poissonRandom(4.2); }},
      {619, 1316, {20}, [] { return randomIntegerUpTo(20); }},
      {627, 1317, {5}, [] { return tRandom(5); }},
      {600, 1301, {2, 5}, [] { return betaRandom(2, 5); }},
      {601, 1302, {20, 0.3}, [] { return binomialRandom(20, 0.3); }},
      {608, 1306, {4, 9}, [] { return fRandom(4, 9); }},
      {609, 1307, {2, 3}, [] { return gammaRandom(2, 3); }},
      {614, 1311, {0.5, 2}, [] { return lognormalRandom(0.5, 2); }},
      {615, 1312, {3, 0.4}, [] { return negBinomialRandom(3, 0.4); }},
      {617, 1314, {1.5, 3}, [] { return paretoRandom(1.5, 3); }},
      {628, 1318, {-2, 5}, [] { return uniformRandom(-2, 5); }},
      {630, 1320, {2, 0.7}, [] { return weibullRandom(2, 0.7); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.functionCode);
    const auto n = static_cast<int32_t>(c.args.size());
    // The seed is set again before each of the three draws, because every draw moves the generator
    // on and the results are compared for exact equality.
    seedThreadGenerators(4321);
    const double byStatement = call(n, c.statementCode, c.args.data());
    seedThreadGenerators(4321);
    const double byFunction = call(n, c.functionCode, c.args.data());
    seedThreadGenerators(4321);
    const double direct = c.target();
    // Rules out agreement by failure, where all three calls return NA.
    EXPECT_FALSE(isNA(direct));
    EXPECT_EQ(byStatement, direct);
    EXPECT_EQ(byFunction, direct);
    EXPECT_EQ(currentThreadErrorCode(), 0);
  }
  // The negative binomial draw is a count.
  for (int i = 0; i < 20; ++i) {
    // No reseeding inside the loop, so the rounds go on through the stream. scalarFunction2 takes
    // the code last, after the two arguments.
    const double k = scalarFunction2(3, 0.4, 1312);
    EXPECT_EQ(k, std::floor(k));
    EXPECT_GE(k, 0);
  }
}

// The scalar evaluation and compiled expressions give the same values.
TEST(ScalarFunctionDispatch, AgreesWithCompiledExpressions) {
  struct Case {
    const char* text;
    int32_t arguments;
    int32_t code;
    std::vector<double> args;
  };
  const Case cases[] = {
      {"@erf(-1)", 1, 759, {-1}},
      {"@erfc(-1)", 1, 760, {-1}},
      {"@erf(0.2)", 1, 759, {0.2}},
      {"@cnorm(-0.3)", 1, 732, {-0.3}},
      {"@logit(0.4)", 1, 729, {0.4}},
      {"@round(-2.5)", 1, 796, {-2.5}},
      {"@log10(1000)", 1, 774, {1000}},
      {"@cfdist(2, 3, 10)", 3, 725, {2, 3, 10}},
      {"@cbvnorm(0.5, -1, 0.7)", 3, 720, {0.5, -1, 0.7}},
      {"@dbvnorm(0.5, -1, 0.7)", 3, 721, {0.5, -1, 0.7}},
      {"@gammaincder(2, 3, 1.5)", 3, 770, {2, 3, 1.5}},
      {"@betaincder(0.3, 2, 3, 4)", 4, 711, {0.3, 2, 3, 4}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const double compiled = evaluateTextNumber(vstring(c.text));
    // Has to be checked before the direct call, which would return NA with an error pending.
    ASSERT_EQ(currentThreadErrorCode(), 0);
    // Exact equality with no tolerance: both routes are expected to give the very same double, not
    // merely close ones.
    EXPECT_EQ(call(c.arguments, c.code, c.args.data()), compiled);
  }
}

// RNDSEED through the command processor.
class Rndseed : public WithGenerators {
 protected:
  // Returns the error code of the command but leaves the error pending. After an expected failure
  // the caller has to clear it before evaluating anything, whereas the next run clears it by
  // itself.
  static int32_t run(const char* text) {
    threadErrorClear();
    vstring line(text);
    theCommandProcessor().dispatch(line, nullptr, false);
    return currentThreadErrorCode();
  }
  // Moves the entry's stream on by n numbers, so the order of the calls in a test matters.
  static std::vector<double> draws(int32_t entry, int n = 4) {
    std::vector<double> out;
    for (int i = 0; i < n; ++i) out.push_back(threadGenerators(entry)->nextUniform());
    return out;
  }
  // Takes the generator by reference, so its position carries over to whatever the caller draws
  // next.
  static std::vector<double> drawsOf(RndGen& g, int n = 4) {
    std::vector<double> out;
    for (int i = 0; i < n; ++i) out.push_back(g.nextUniform());
    return out;
  }
};

TEST_F(Rndseed, TheSameSeedGivesTheSameDrawsEntryByEntry) {
  ASSERT_EQ(run("rndseed 5"), 0);
  // Entries 0 and 2 are read so that the repeat below covers more than the calling thread's own
  // generator.
  const std::vector<double> first0 = draws(0), first2 = draws(2);
  EXPECT_NE(first0, first2);
  // Cloned after the four draws above, so both sides give the fifth number of the stream.
  std::unique_ptr<RndGen> entry0 = threadGenerators(0)->clone();
  EXPECT_EQ(evaluateNullaryFunction(1319), entry0->nextUniform()) << "entry 0 is this thread's generator";
  ASSERT_EQ(run("rndseed 5"), 0);
  EXPECT_EQ(draws(0), first0);
  EXPECT_EQ(draws(2), first2);
  // Entry i takes seed + 10·i; the seed may be an expression.
  ASSERT_EQ(run("rndseed 2 + 3"), 0);
  // Kind 3 is the kind the table has here. Entry 2 with seed 5 takes 5 + 10 * 2 = 25.
  std::unique_ptr<RndGen> reference = createRndGen(3);
  reference->seed(25);
  EXPECT_EQ(draws(2), drawsOf(*reference));
  // A seed of 0 is a seed like any other.
  ASSERT_EQ(run("rndseed 1 - 1"), 0);
  // With seed 0, entry 2 takes 0 + 20.
  reference->seed(20);
  EXPECT_EQ(draws(2), drawsOf(*reference));
  // Options other than TYPE=name are ignored.
  ASSERT_EQ(run("rndseed(h, kind=mt) 5"), 0);
  // The kind= option did not switch anything; the seed was still applied, as the repeated draws
  // show.
  EXPECT_EQ(threadGenerators(0)->kind(), 3);
  EXPECT_EQ(draws(0), first0);
}

TEST_F(Rndseed, WithoutATableTheCommandThreadsDrawsStillRepeat) {
  // Leaves no table, so the command has to seed the generator that the calling thread falls back
  // on.
  destroyThreadGenerators();
  ASSERT_EQ(run("rndseed(type=mt) 5"), 0);
  // The elements of a braced list are evaluated from left to right, so the uniform number is drawn
  // before the normal one, the same order as in the checks below.
  const double first[] = {evaluateNullaryFunction(1319), evaluateNullaryFunction(1313)};
  ASSERT_EQ(run("rndseed 5"), 0);
  EXPECT_EQ(evaluateNullaryFunction(1319), first[0]);
  EXPECT_EQ(evaluateNullaryFunction(1313), first[1]);
  // The second command names no type, so the kind chosen by the first one is kept.
  EXPECT_EQ(currentRandomGenerator().kind(), 4);
}

TEST_F(Rndseed, EachTypeNameSelectsItsKindForEveryEntry) {
  struct Case {
    const char* line;
    int32_t kind;
  };
  // The cases run in turn on the same table, so each one after the first has to replace the kind
  // left by the one before. The last shows that upper case and blanks around the equals sign are
  // accepted.
  const Case cases[] = {
      {"rndseed(type=kn) 7", 3},  {"rndseed(type=kn4) 7", 0},  {"rndseed(type=mt) 7", 4},
      {"rndseed(type=mt4) 7", 1}, {"RNDSEED(TYPE = le) 7", 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    ASSERT_EQ(run(c.line), 0);
    for (int32_t i = 0; i < generatorCount(); ++i) {
      EXPECT_EQ(threadGenerators(i)->kind(), c.kind);
      std::unique_ptr<RndGen> reference = createRndGen(c.kind);
      // With three entries the seeds are 7, 17 and 27.
      reference->seed(7 + 10 * i);
      EXPECT_EQ(draws(i), drawsOf(*reference));
    }
  }
}

TEST_F(Rndseed, FailuresLeaveKindAndStreamsAsTheyWere) {
  struct Case {
    const char* line;
    int32_t error;
  };
  // Most of these lines name a valid type but fail at the seed, so the type must not take effect
  // before the seed is known. The @rnd case takes a draw before the logarithm fails with 64, and
  // that draw has to be undone as well.
  const Case failing[] = {
      {"rndseed(type=xx) 5", 1610},               // unknown name
      {"rndseed(type=) 5", 1610},                 // no name
      {"rndseed(type=mt) 1e20", 65},              // beyond 32 bits
      {"rndseed(type=le) @log(@rnd - 2)", 64},    // fails after drawing
      {"rndseed(type=mt4) nosuchname + 1", 606},  // gives no number
      {"rndseed(type=mt) na", 606},
      {"rndseed(type=kn4)", 215},
  };
  for (const Case& c : failing) {
    SCOPED_TRACE(c.line);
    // Names no type, so it keeps the kind. It gives each case the same start, and the check for
    // kind 3 below holds only if the earlier failures changed nothing.
    ASSERT_EQ(run("rndseed 11"), 0);
    (void)draws(0, 3);
    // Entry 0 is three draws into its stream when it is cloned, while entry 1 is at its start.
    // Going back to the seed would therefore show up in entry 0.
    std::unique_ptr<RndGen> expected0 = threadGenerators(0)->clone();
    std::unique_ptr<RndGen> expected1 = threadGenerators(1)->clone();
    EXPECT_EQ(run(c.line), c.error);
    // The refused command leaves its error pending, and the evaluation at the end would return NA
    // because of it.
    threadErrorClear();
    EXPECT_EQ(threadGenerators(0)->kind(), 3);
    EXPECT_EQ(draws(0), drawsOf(*expected0));
    EXPECT_EQ(draws(1), drawsOf(*expected1));
    // Both sides have given four numbers since the cloning, so this compares the fifth.
    EXPECT_EQ(evaluateNullaryFunction(1319), expected0->nextUniform()) << "this thread draws from entry 0";
  }
}

}  // namespace
}  // namespace tamrix
