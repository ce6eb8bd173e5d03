// The option records of quantile regression, its bootstrap and the random
// seed: option lists read and written back, the values the estimators take,
// and the checks with their errors and status-line texts.

#include "estimation/dialogs/quantile_reg_options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "estimation/dialogs/bootstrap_options.h"
#include "estimation/dialogs/random_seed_option.h"
#include "estimation/equation/equation.h"
#include "estimation/tests/option_slots.h"
#include "platform/testing/test_support.h"
#include "platform/ui/scripted_backend.h"
#include "runtime/missing_value.h"
#include "runtime/random/random_generator.h"
#include "runtime/random/thread_generators.h"
#include "runtime/thread_error.h"
#include "stats/random/random_seed.h"

namespace tamrix {
namespace {

using testing::optionsOf;

using testing::written;

// Returns a string of its own, so the text stays valid after the formatted message is gone or the
// thread error is cleared.
std::string errorMessage() { return std::string(formatThreadErrorMessage(false).view()); }

// Every test starts from Knuth generators seeded alike, and the thread
// generators are put back as they were after it.
class SeededOptions : public testing::ThreadErrorFixture {
 protected:
  void SetUp() override {
    ThreadErrorFixture::SetUp();
    // Cloned before RNDSEED below replaces the thread's generators; a clone taken later would
    // restore the test's seed.
    saved_ = cloneThreadGenerators();
    // The drawn seeds and uniforms expected in the tests hold for this generator and seed alone.
    ASSERT_EQ(testing::runCommandLine("rndseed(type=kn) -5"), 0);
  }
  void TearDown() override {
    (void)restoreThreadGenerators(std::move(saved_));
    // The generators are put back before the base class finishes its own clean-up, the reverse of
    // the order in SetUp.
    ThreadErrorFixture::TearDown();
  }

 private:
  // Owns the clones between SetUp and TearDown, which moves them out; nothing may use them after
  // that.
  std::vector<std::unique_ptr<RndGen>> saved_;
};

using RandomSeed = SeededOptions;
using Bootstrap = SeededOptions;
using QuantileOptions = SeededOptions;

// The first values of the Knuth generator (kind 3) seeded with -5, from
// stats/tests/data/make_generator_streams.py: 0.9648884525157897 and
// 0.4852694897563006; a seed is floor(u * 2^31).
TEST_F(RandomSeed, DrawnSeedsFollowTheThreadGeneratorWithoutReseedingIt) {
  // 0.9648884525157897 * 2147483648 is about 2072082173.9, and the floor of that is the seed.
  EXPECT_EQ(randomSeedInteger(), 2072082173);
  // The second value of the stream comes next, so drawing a seed used up exactly one value and did
  // not restart the generator.
  EXPECT_DOUBLE_EQ(currentRandomGenerator().nextUniform(), 0.4852694897563006);
  // After RNDSEED again the same seed comes, run after run.
  ASSERT_EQ(testing::runCommandLine("rndseed(type=kn) -5"), 0);
  RandomSeedOption seed;
  // Clears the seed text and takes the generator kind from the thread, here 3 for Knuth.
  seed.reset();
  EXPECT_EQ(seed.generator, 3);
  seed.fillIfMissing();
  // The drawn seed is stored as decimal text, from which value() reads the number again, so a
  // drawn seed and a typed one are handled alike.
  EXPECT_EQ(seed.seedText.view(), "2072082173");
  EXPECT_EQ(seed.value(), 2072082173);
  // A seed already given is kept and draws nothing.
  seed.fillIfMissing();
  EXPECT_EQ(seed.seedText.view(), "2072082173");
  // Still the second value of the stream: the two calls of fillIfMissing together drew once.
  EXPECT_DOUBLE_EQ(currentRandomGenerator().nextUniform(), 0.4852694897563006);
  // reset follows the kind RNDSEED chose.
  ASSERT_EQ(testing::runCommandLine("rndseed(type=mt) 1"), 0);
  seed.reset();
  EXPECT_EQ(seed.generator, 4);
  EXPECT_TRUE(seed.seedText.view().empty());
}

TEST_F(RandomSeed, ReadsAndWritesSeedAndGeneratorUnderThePrefix) {
  struct Case {
    std::vector<std::string> options;
    int32_t generator;
    const char* seedText;
    int32_t value;
    std::vector<std::string> written;
  };
  // Option names match in either case but need the prefix, so "seed=7" is ignored. The text
  // "-12345" is kept with its sign while the value is 12345. The eleven digits of 12345678901 are
  // cut to ten.
  const Case cases[] = {
      {{}, 3, "", RandomSeedOption::kNoSeed, {"BTRNG=KN"}},
      {{"btseed=-12345", "BTRNG=Mt"}, 4, "-12345", 12345, {"BTSEED=-12345", "BTRNG=MT"}},
      // Ten characters at most.
      {{"BTSEED=12345678901", "btrng=le"}, 2, "1234567890", 1234567890, {"BTSEED=1234567890", "BTRNG=LE"}},
      {{"btrng=kn4", "seed=7"}, 0, "", RandomSeedOption::kNoSeed, {"BTRNG=KN4"}},
      // An unknown code keeps the generator.
      {{"btrng=xx"}, 3, "", RandomSeedOption::kNoSeed, {"BTRNG=KN"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.options.empty() ? std::string("none") : c.options.front());
    RandomSeedOption seed;
    // Sets generator 3 before each reading, which is what the rows without a usable generator word
    // expect to find.
    seed.reset();
    const EquationOptions in = optionsOf(c.options);
    seed.parse(&in, "BT");
    EXPECT_EQ(seed.generator, c.generator);
    EXPECT_EQ(seed.seedText.view(), c.seedText);
    EXPECT_EQ(seed.value(), c.value);
    EquationOptions out;
    // An empty seed text writes no BTSEED, while the generator is written in all rows, even when
    // it was not given.
    EXPECT_EQ(written(out, seed.writeOptions(&out, "BT", 0)), c.written);
  }
}

TEST_F(RandomSeed, FillOptionListAddsWhatIsMissingAfterTheFirstEntry) {
  RandomSeedOption seed;
  seed.reset();
  seed.seedText = "77";
  // The first slot is empty on purpose: the fill passes over it and uses slots 2 and 3, after "x".
  EquationOptions options = optionsOf({"", "x"});
  seed.fillOptionList(&options, "bt");
  // Four slots are read, so the empty first one is part of the comparison.
  EXPECT_EQ(written(options, 4), (std::vector<std::string>{"", "x", "BTRNG=KN", "BTSEED=77"}));
  // Values already there are left alone.
  EquationOptions given = optionsOf({"btseed=5", "", "btrng=le"});
  // Both options are present, one of them in the first slot, so that slot is searched even though
  // it is not filled. The free slot between them stays empty.
  seed.fillOptionList(&given, "bt");
  EXPECT_EQ(written(given, 4), (std::vector<std::string>{"btseed=5", "", "btrng=le", ""}));
}

TEST_F(RandomSeed, ASeedThatDoesNotEvaluateFailsItsCheck) {
  RandomSeedOption seed;
  seed.reset();
  // An empty seed passes, as it means that none was given; fillIfMissing can still draw one.
  EXPECT_EQ(seed.validate(true), 1);
  seed.seedText = "-12345";
  EXPECT_EQ(seed.validate(true), 1);
  seed.seedText = "1x2";
  // value() reports unusable text by its return value and raises nothing; raising the error is
  // left to validate.
  EXPECT_EQ(seed.value(), RandomSeedOption::kNoSeed);
  EXPECT_FALSE(threadErrorPending());
  // The flag chooses where the failure goes: true raises the thread error, false puts a
  // differently worded text on the status line. The return value is 0 either way.
  EXPECT_EQ(seed.validate(true), 0);
  EXPECT_EQ(currentThreadErrorCode(), 713);
  EXPECT_EQ(errorMessage(), "Illegal specification for the random number seed.");
  threadErrorClear();
  // The status line is recorded by the scripted backend, so it has to be in place before the
  // second check.
  testing::ScopedScriptedUi ui;
  EXPECT_EQ(seed.validate(false), 0);
  EXPECT_FALSE(threadErrorPending());
  EXPECT_EQ(ui->statusTexts().back(), "Please enter a valid integer value for the random number seed.");
}

TEST_F(Bootstrap, ReadsAndWritesOnlyWhatDiffersFromTheDefaults) {
  struct Case {
    std::vector<std::string> options;
    int32_t method;
    int32_t replications;
    std::vector<std::string> written;
  };
  // The text as typed and the number in use are separate: 250000 is used as 100000 but written
  // back unchanged. 100.7 is cut to 100, the default, and is not written at all.
  const Case cases[] = {
      // Without a seed only the generator is written.
      {{}, BootstrapOptions::kPair, 100, {"BTRNG=KN"}},
      {{"btreps=250000"}, BootstrapOptions::kPair, 100000, {"BTREPS=250000", "BTRNG=KN"}},
      // Limited to 1, and written back since it is not 100.
      {{"btreps=0"}, BootstrapOptions::kPair, 1, {"BTREPS=0", "BTRNG=KN"}},
      {{"btreps=100.7"}, BootstrapOptions::kPair, 100, {"BTRNG=KN"}},
      {{"btobs=50", "btout=reps", "btseed=9"},
       BootstrapOptions::kPair,
       100,
       {"BTSEED=9", "BTRNG=KN", "BTOBS=50", "BTOUT=REPS"}},
      // Observations belong to the XY-pair method only.
      {{"btmethod=MCMBA", "btobs=50"}, BootstrapOptions::kMcmbA, 100, {"BTMETHOD=MCMBA", "BTRNG=KN"}},
      {{"btmethod=resid", "btrng=mt"}, BootstrapOptions::kResidual, 100, {"BTMETHOD=RESID", "BTRNG=MT"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.options.empty() ? std::string("none") : c.options.front());
    BootstrapOptions b;
    const EquationOptions in = optionsOf(c.options);
    b.readOptions(&in);
    EXPECT_EQ(b.method, c.method);
    EXPECT_EQ(b.replications(), c.replications);
    EquationOptions out;
    const int32_t next = b.writeOptions(&out, 0);
    // The generator word is there in every row because it is written whether or not it was given.
    EXPECT_EQ(written(out, next), c.written);
    // What was written reads back to the same record.
    BootstrapOptions again;
    // Options dropped on the first writing must not matter on the second, so writing what was read
    // back has to give the same list.
    again.readOptions(&out);
    EquationOptions twice;
    EXPECT_EQ(written(twice, again.writeOptions(&twice, 0)), c.written);
  }
}

TEST_F(Bootstrap, PairObservationsLieBetweenTheMinimumAndTheSample) {
  struct Case {
    const char* text;
    int32_t method;
    int32_t observations;
  };
  // With a sample of 100 and a minimum of 10, "5" is raised to 10 and "500" lowered to 100; an
  // empty text means the whole sample. The residual method ignores the text.
  for (const Case c : {Case{"", BootstrapOptions::kPair, 100}, Case{"50", BootstrapOptions::kPair, 50},
                       Case{"5", BootstrapOptions::kPair, 10}, Case{"500", BootstrapOptions::kPair, 100},
                       Case{"50", BootstrapOptions::kResidual, 100}}) {
    SCOPED_TRACE(c.text);
    BootstrapOptions b;
    b.method = c.method;
    b.observationsText = c.text;
    EXPECT_EQ(b.observations(100, 10), c.observations);
  }
}

// One failing option list with both of its reports: code and message for the thread error, status
// for the status line. options may not be empty, since its first word labels the trace.
struct Failure {
  std::vector<std::string> options;
  int32_t code;
  const char* message;
  const char* status;
};

// Each failure as the thread's error with the flag, and on the status line
// without it, leaving no error.
void expectFailures(std::span<const Failure> failures, int32_t (*check)(const EquationOptions&, bool)) {
  // check gets the raw options on both calls and builds its own record from them, so the first
  // call cannot influence the second.
  for (const Failure& f : failures) {
    SCOPED_TRACE(f.options.front());
    const EquationOptions in = optionsOf(f.options);
    EXPECT_EQ(check(in, true), 0);
    EXPECT_EQ(currentThreadErrorCode(), f.code);
    EXPECT_EQ(errorMessage(), f.message);
    // Needed before the quiet call, or the pending check after it would find the error of the
    // first one.
    threadErrorClear();
    // Created anew in each pass, so a status text from the failure before cannot satisfy this one.
    testing::ScopedScriptedUi ui;
    EXPECT_EQ(check(in, false), 0);
    EXPECT_FALSE(threadErrorPending());
    // Fatal, because back() on an empty list is undefined.
    ASSERT_FALSE(ui->statusTexts().empty());
    EXPECT_EQ(ui->statusTexts().back(), f.status);
  }
}

TEST_F(Bootstrap, UnusableCountsFailTheCheck) {
  // One row for each part of the record that validate can refuse: the observations, the
  // replications and the seed, which keeps its own message.
  const Failure failures[] = {
      {{"btobs=0"},
       713,
       "Illegal specification for the number of bootstrap observations.",
       "Please enter a valid value for the number of bootstrap observations."},
      {{"btreps=many"},
       713,
       "Illegal specification for the number of bootstrap replications.",
       "Please enter a valid value for the number of bootstrap replications."},
      {{"btseed=x"},
       713,
       "Illegal specification for the random number seed.",
       "Please enter a valid integer value for the random number seed."},
  };
  // The lambda captures nothing, so it converts to the plain function pointer that expectFailures
  // takes.
  expectFailures(failures, [](const EquationOptions& in, bool report) {
    BootstrapOptions b;
    b.readOptions(&in);
    return b.validate(report);
  });
  BootstrapOptions b;
  // Too many replications are limited, not refused, and btobs=0, which failed above, passes here
  // because the mcmb method does not use the observations.
  const EquationOptions limited = optionsOf({"btreps=250000", "btmethod=mcmb", "btobs=0"});
  b.readOptions(&limited);
  EXPECT_EQ(b.validate(true), 1);
}

TEST_F(QuantileOptions, ReadsAndWritesInTheirOrder) {
  struct Case {
    std::vector<std::string> options;
    int32_t covariance;
    int32_t sparsity;
    int32_t bandwidth;
    std::vector<std::string> written;
  };
  using Q = QuantileRegOptions;
  // Which words are written depends on the methods: K= and NGRID= go with the kernel sparsity, Q=
  // with kernel and residual, and the fitted one writes none of them. QUANT=0.5 is the default and
  // is left out. The expected lists also fix the order, from QUANT and W over COV and SPMETHOD to
  // the bandwidth or bootstrap words.
  const Case cases[] = {
      // The kernel and quantile-method texts are written even in their defaults.
      {{}, Q::kSandwich, Q::kKernel, Q::kHallSheather, {"K=E", "NGRID=100", "Q=R"}},
      {{"QUANT=0.5"}, Q::kSandwich, Q::kKernel, Q::kHallSheather, {"K=E", "NGRID=100", "Q=R"}},
      {{"quant=0.25"}, Q::kSandwich, Q::kKernel, Q::kHallSheather, {"QUANT=0.25", "K=E", "NGRID=100", "Q=R"}},
      // The sandwich has no residual Siddiqui sparsity.
      {{"SPMETHOD=resid", "COV=sandwich"}, Q::kSandwich, Q::kKernel, Q::kHallSheather, {"K=E", "NGRID=100", "Q=R"}},
      {{"spmethod=resid", "cov=IID"}, Q::kIid, Q::kResidual, Q::kHallSheather, {"COV=IID", "SPMETHOD=RESID", "Q=R"}},
      {{"SPMETHOD=fit"}, Q::kSandwich, Q::kFitted, Q::kHallSheather, {"SPMETHOD=FIT"}},
      {{"k=n", "ngrid=50", "q=b"}, Q::kSandwich, Q::kKernel, Q::kHallSheather, {"K=N", "NGRID=50", "Q=B"}},
      // BW alone selects the user-specified bandwidth.
      {{"BW=0.3"}, Q::kSandwich, Q::kKernel, Q::kUserBandwidth, {"K=E", "NGRID=100", "Q=R", "BW=0.3"}},
      {{"BWMETHOD=ch", "BWSIZE=0.1"},
       Q::kSandwich,
       Q::kKernel,
       Q::kChamberlain,
       {"K=E", "NGRID=100", "Q=R", "BWMETHOD=CH", "BWSIZE=0.1"}},
      // Bofinger takes no size parameter.
      {{"BWMETHOD=bf", "BWSIZE=0.1"}, Q::kSandwich, Q::kKernel, Q::kBofinger, {"K=E", "NGRID=100", "Q=R", "BWMETHOD=BF"}},
      {{"BWSIZE=0.05"}, Q::kSandwich, Q::kKernel, Q::kHallSheather, {"K=E", "NGRID=100", "Q=R"}},
      {{"COV=boot", "btreps=250", "QUANT=0.9", "W=WGT"},
       Q::kBootstrap,
       Q::kKernel,
       Q::kHallSheather,
       {"QUANT=0.9", "W=WGT", "COV=BOOT", "K=E", "NGRID=100", "Q=R", "BTREPS=250", "BTRNG=KN"}},
      // The bootstrap options count only under the bootstrap covariance.
      {{"COV=iid", "SPMETHOD=fit", "btreps=250"}, Q::kIid, Q::kFitted, Q::kHallSheather, {"COV=IID", "SPMETHOD=FIT"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.options.empty() ? std::string("none") : c.options.front());
    QuantileRegOptions q;
    const EquationOptions in = optionsOf(c.options);
    q.readOptions(&in);
    // The methods are checked after reading, so a combination that is not allowed is already
    // settled in the record and not just left out on writing.
    EXPECT_EQ(q.covarianceMethod, c.covariance);
    EXPECT_EQ(q.sparsityMethod, c.sparsity);
    EXPECT_EQ(q.bandwidthMethod, c.bandwidth);
    EquationOptions out;
    EXPECT_EQ(written(out, q.writeOptions(&out, 0)), c.written);
    // The second record is filled from the written words alone; equal output shows that they carry
    // everything the writer depends on.
    QuantileRegOptions again;
    again.readOptions(&out);
    EquationOptions twice;
    EXPECT_EQ(written(twice, again.writeOptions(&twice, 0)), c.written);
  }
}

TEST_F(QuantileOptions, ValuesTheEstimatorTakes) {
  QuantileRegOptions q;
  const EquationOptions in = optionsOf({"QUANT=1/4", "BWSIZE=0.1"});
  q.readOptions(&in);
  EXPECT_DOUBLE_EQ(q.quantileValue(), 0.25);
  EXPECT_DOUBLE_EQ(q.sizeParameter(), 0.1);
  // The default bandwidth method takes no bandwidth from the user, so the value is missing, while
  // its size parameter is 0.1.
  EXPECT_TRUE(isNA(q.bandwidthValue()));
  q.bandwidthMethod = QuantileRegOptions::kBofinger;
  // The size text is still "0.1"; it is the method that makes the value missing, so changing the
  // method back would bring it back.
  EXPECT_TRUE(isNA(q.sizeParameter()));
  q.bandwidthMethod = QuantileRegOptions::kUserBandwidth;
  q.bandwidthText = "0.3";
  EXPECT_DOUBLE_EQ(q.bandwidthValue(), 0.3);
  // An expression that breaks off evaluates to missing and leaves no error, so these getters can
  // be called before validate.
  q.quantileText = "1/";
  EXPECT_TRUE(isNA(q.quantileValue()));
  EXPECT_FALSE(threadErrorPending());
  // A copy holds choices of its own.
  QuantileRegOptions copy = q;
  // kernel and quantileMethod are reached through pointers, so copying a record has to duplicate
  // what they point to; otherwise the choice set on the copy would change the original.
  ASSERT_NE(copy.kernel, nullptr);
  copy.kernel->setChoice(5);
  EXPECT_EQ(q.kernel->choice(), 0);
  EXPECT_STREQ(copy.kernel->choiceName(copy.kernel->choice()), "Normal");
  EXPECT_EQ(copy.quantileMethod->choiceCount(), 6);
}

TEST_F(QuantileOptions, InitForEquationBindsTheWeightsWithoutFrequencyWeights) {
  Equation eq;
  eq.setMethodCode(16);
  // FWGT= is given although frequency weights are disabled for this method; it must be passed over
  // without an error while W= still takes effect.
  eq.options() = optionsOf({"QUANT=0.75", "W=WGT", "FWGT=F", "COV=iid", "k=u"});
  QuantileRegOptions q;
  q.initForEquation(eq);
  EXPECT_FALSE(threadErrorPending());
  EXPECT_DOUBLE_EQ(q.quantileValue(), 0.75);
  EXPECT_EQ(q.covarianceMethod, QuantileRegOptions::kIid);
  // "k=u" is choice 1 of the kernel list, whose default is choice 0.
  EXPECT_EQ(q.kernel->choice(), 1);
  EXPECT_TRUE(q.weights.boundToEquation);
  EXPECT_EQ(q.weights.disabledParts, kWeightNoFrequencyWeights);
  EXPECT_EQ(q.weights.weightText, "WGT");
  EXPECT_FALSE(q.weights.hasFrequencyWeights());
  // A second equation starts from the defaults again.
  Equation plain;
  plain.setMethodCode(16);
  // The same record is used again, so the quantile, the kernel choice and the covariance of the
  // first equation must all be reset and not merely left when no option names them.
  q.initForEquation(plain);
  EXPECT_EQ(q.quantileText.view(), "0.5");
  EXPECT_EQ(q.kernel->choice(), 0);
  EXPECT_EQ(q.covarianceMethod, QuantileRegOptions::kSandwich);
}

TEST_F(QuantileOptions, UnusableValuesFailTheCheck) {
  // Both ends of the range are excluded, so 0 and 1 fail, and "half", which has no value, gives
  // the same message. The size parameter is tested under BWMETHOD=ch, which uses it, and the
  // observations under COV=boot, where the bootstrap check brings its own text.
  const Failure failures[] = {
      {{"QUANT=0"},
       1310,
       "Quantile value must be between 0 and 1.",
       "Please enter a valid value for the quantile (must be greater than 0 and less than 1)."},
      {{"QUANT=1"},
       1310,
       "Quantile value must be between 0 and 1.",
       "Please enter a valid value for the quantile (must be greater than 0 and less than 1)."},
      {{"QUANT=half"},
       1310,
       "Quantile value must be between 0 and 1.",
       "Please enter a valid value for the quantile (must be greater than 0 and less than 1)."},
      {{"BWMETHOD=ch", "BWSIZE=1"},
       1310,
       "Size parameter for bandwidth selection must be between 0 and 1.",
       "Please enter a valid value for the size parameter (must be greater than 0 and less than 1)."},
      {{"BW=0"},
       713,
       "Illegal specification for the bandwidth (must be greater than 0).",
       "Please enter a valid value for the bandwidth (must be greater than 0)."},
      {{"COV=boot", "btobs=-3"},
       713,
       "Illegal specification for the number of bootstrap observations.",
       "Please enter a valid value for the number of bootstrap observations."},
  };
  // Failures of the bootstrap record come out through this validate too, with the code and texts
  // they have on their own.
  expectFailures(failures, [](const EquationOptions& in, bool report) {
    QuantileRegOptions q;
    q.readOptions(&in);
    return q.validate(report);
  });
  // The size parameter counts only where the bandwidth method uses it, and
  // bootstrap options only under the bootstrap covariance.
  for (const std::vector<std::string>& options :
       {std::vector<std::string>{"QUANT=0.1"}, {"BWMETHOD=bf", "BWSIZE=1"}, {"COV=iid", "btobs=-3"}}) {
    // BWSIZE=1 and btobs=-3 are the values refused above; here the chosen method or covariance
    // does not use them, so they must pass.
    SCOPED_TRACE(options.front());
    QuantileRegOptions q;
    const EquationOptions in = optionsOf(options);
    q.readOptions(&in);
    EXPECT_EQ(q.validate(true), 1);
    EXPECT_FALSE(threadErrorPending());
  }
}

}  // namespace
}  // namespace tamrix
