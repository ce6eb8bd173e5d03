// The solve driver: the message log of a run and the clean-up that keeps
// the first error.

#include <gtest/gtest.h>

#include <algorithm>
#include <regex>
#include <string>
#include <vector>

#include "data/series/series.h"
#include "lang/command/command_processor.h"
#include "model/model.h"
#include "platform/testing/test_objects.h"
#include "platform/testing/test_support.h"
#include "runtime/missing_value.h"
#include "runtime/thread_error.h"

namespace tamrix {
namespace {

// Runs a model through the solve driver and checks what it leaves behind: log lines, thread error
// codes, solution series on the page and graph requests. The fixture puts constant X and Z series
// on an annual page, which each test reads or refills before it appends equations to a local
// model, sets solve options and calls the solve or one of the model's procs. Log checks go through
// one helper that removes clock times, so whole lines can be compared. The thread error and the
// page are shared state, so a test clears an expected error before its next step.
class ModelSolve : public testing::ThreadErrorFixture {
 protected:
  void SetUp() override {
    ThreadErrorFixture::SetUp();
    registerModelObject();
    for (const char* name : {"X", "Z"}) {
      series* s = series::constructNamed(vstring(name), true, true, serieskind::kNumeric);
      ASSERT_NE(s, nullptr);
      // With Z at 1 the recurring equation x = 0.5 * x(-1) + z settles at 2, while X starts at 4.
      // A solved path is therefore easy to tell from the actuals.
      for (int32_t t = 0; t < s->obsCount(); ++t) (void)s->setValueAt(t, name[0] == 'X' ? 4.0 : 1.0);
    }
  }
  // The log with its clock times blanked.
  static std::vector<std::string> logLines(const Model& m) {
    // The helper edits its own vector of lines, so the model's log keeps its real times and can be
    // read again after another run.
    std::vector<std::string> lines = m.messageLog.allLines();
    for (std::string& line : lines) line = std::regex_replace(line, std::regex("[0-9]{2}:[0-9]{2}:[0-9]{2}"), "T");
    return lines;
  }
  // Ten verbose repetitions tracking means and standard deviations.
  static void solveShortVerboseStochastic(Model& m) {
    // The specification has to be complete before the solve call, because the solve writes these
    // settings into the log heading.
    m.solveSpec.stochastic = 1;
    m.solveSpec.repetitions = 10;
    m.solveSpec.verbose = 1;
    m.solveSpec.trackFlags[1] = 1;
    m.solve(vstring());
  }
  // Annual observations 1950 to 1960 give 11 periods, so index 0 is 1950 and index 5 is 1955.
  testing::TestPage page_{"a 1950 1960"};
};

TEST_F(ModelSolve, DeterministicRunLog) {
  Model m;
  m.appendSpecificationLine(vstring("x = 0.5 * x(-1) + z"));
  m.solveSpec.maxIterations = 200;
  m.solveSpec.convergence = 1e-10;
  m.solve(vstring());
  ASSERT_FALSE(threadErrorPending());
  std::vector<std::string> lines = logLines(m);
  // Three heading lines plus the eight compared below make 11. The size is asserted first because
  // the indexing and the erase need those lines to exist.
  ASSERT_EQ(lines.size(), 11u);
  EXPECT_EQ(lines[0], "Model: Untitled");
  // Date and sample lines are matched by prefix only, since the rest of the line is not pinned
  // here. They are then erased so that the remainder can be compared exactly.
  EXPECT_EQ(lines[1].rfind("Date: ", 0), 0u);
  EXPECT_EQ(lines[2].rfind("Sample: ", 0), 0u);
  lines.erase(lines.begin(), lines.begin() + 3);
  EXPECT_EQ(lines, (std::vector<std::string>{"Solve Options: ", "\tDynamic-Deterministic Simulation",
                                             "\tSolver: Broyden", "\tMax iterations = 200, Convergence = 1e-10", "",
                                             "Scenario: Baseline", "Solve begin T", "Solve complete T"}));
  // A second run starts the log afresh.
  m.solve(vstring());
  // The vector holds 8 lines after the erase, so adding 3 restores the full count of 11. A log
  // that kept the first run would be longer.
  EXPECT_EQ(logLines(m).size(), lines.size() + 3);
}

// A stochastic run's log: the heading's stochastic lines, the verbose
// preparation, the batch line and the counts.
TEST_F(ModelSolve, StochasticRunLog) {
  Model m;
  m.appendSpecificationLine(vstring("x = 0.5 * x(-1) + z"));
  solveShortVerboseStochastic(m);
  ASSERT_FALSE(threadErrorPending());
  std::vector<std::string> lines = logLines(m);
  // Erasing three lines from a shorter vector would be undefined behaviour, so the test stops here
  // if the heading is missing.
  ASSERT_GE(lines.size(), 3u);
  lines.erase(lines.begin(), lines.begin() + 3);
  // The iteration limit and convergence were not set by the test, so the 5000 and 1e-08 expected
  // here are the specification's defaults.
  EXPECT_EQ(lines, (std::vector<std::string>{
                       "Solve Options: ", "\tDynamic-Stochastic Simulation", "\tSolver: Broyden",
                       "\tMax iterations = 5000, Convergence = 1e-08",
                       "\tRequested repetitions = 10, Allow up to 2 percent failures",
                       "\tSolution does not account for coefficient uncertainty in linked equations",
                       "\tTrack endogenous: mean, standard deviation", "",
                       "Calculating Innovation Covariance Matrix", "\tSample: @ALL",
                       "\tMatrix scaled to equation specified variances", "", "Scenario: Baseline",
                       "Solve begin T", "\tRepetitions 1-10: successful T", "Solve complete T",
                       "10 successful repetitions,  0 failure(s)"}));
}

// Equations whose variables the page holds no series of have no residuals:
// the verbose preparation names them, and one with a standard deviation of
// its own is drawn without the "Insufficient" line of a variable with
// actuals.
TEST_F(ModelSolve, StochasticRunNamesVariablesWithoutActuals) {
  Model m;
  m.appendSpecificationLine(vstring("x = 0.5 * x(-1) + z"));
  m.appendSpecificationLine(vstring("q = z + 1"));
  m.appendSpecificationLine(vstring("r = z"));
  // Only R is given a standard deviation of its own. Q and R both lack actuals, and this line is
  // what sends them down different paths in the log and in the results.
  m.appendSpecificationLine(vstring("@innov r 0.3"));
  solveShortVerboseStochastic(m);
  ASSERT_FALSE(threadErrorPending());
  const std::vector<std::string> lines = logLines(m);
  const auto sampleLine = std::find(lines.begin(), lines.end(), "\tSample: @ALL");
  ASSERT_NE(sampleLine, lines.end());
  // The two messages must follow the sample line directly and in equation order, Q before R.
  EXPECT_EQ(std::vector<std::string>(sampleLine + 1, sampleLine + 3),
            (std::vector<std::string>{"\tActuals for Q not found - Equation treated as non-stochastic",
                                      "\tActuals for R not found - Cross equation covariances set to zero"}));
  // Searching backwards from position 0 can match only at the start, so this counts lines that
  // begin with the word rather than lines that contain it.
  EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                          [](const std::string& l) { return l.rfind("\tInsufficient", 0) == 0; }),
            0);
  // Solving creates the suffixed result series but no series under the plain name, so a missing
  // actual stays missing.
  EXPECT_EQ(page_.page().findObject(vstring("Q"), 0, false), nullptr);
  auto* q = dynamic_cast<series*>(page_.page().findObject(vstring("Q_0S"), 0, false));
  auto* r = dynamic_cast<series*>(page_.page().findObject(vstring("R_0S"), 0, false));
  ASSERT_NE(q, nullptr);
  ASSERT_NE(r, nullptr);
  // Z is constant and Q has no draw, so q = 1 + 1 in each repetition and its deviation is exactly
  // zero. R varies with its draws, so only its sign can be checked.
  EXPECT_EQ(q->valueAt(5), 0.0);
  EXPECT_GT(r->valueAt(5), 0.0);
}

// A linked equation whose coefficient covariance is not positive definite
// (an exact fit) simulates without coefficient draws, and the log names it.
TEST_F(ModelSolve, LinkedEquationWithoutCovarianceIsNamedInTheLog) {
  auto* x = dynamic_cast<series*>(page_.page().findObject(vstring("X"), 0, false));
  auto* z = dynamic_cast<series*>(page_.page().findObject(vstring("Z"), 0, false));
  ASSERT_NE(x, nullptr);
  ASSERT_NE(z, nullptr);
  // The data lie exactly on x = 2 + 3z, which leaves the regression no residual variance. They
  // must be in place before the equation is estimated below.
  for (int32_t t = 0; t < x->obsCount(); ++t) {
    (void)z->setValueAt(t, t);
    (void)x->setValueAt(t, 2 + 3 * t);
  }
  vstring command("equation eq1.ls x c z");
  theCommandProcessor().dispatch(command, nullptr, false);
  ASSERT_FALSE(threadErrorPending());
  Model m;
  m.appendSpecificationLine(vstring(":eq1"));
  m.innovProc(vstring("x i"));
  m.solveSpec.stochastic = 1;
  m.solveSpec.coefUncertainty = 1;
  m.solveSpec.repetitions = 5;
  m.solve(vstring());
  ASSERT_FALSE(threadErrorPending());
  const std::vector<std::string> lines = logLines(m);
  EXPECT_NE(std::find(lines.begin(), lines.end(),
                      "\tCoefficient covariance of EQ1 is not positive definite - coefficients not drawn"),
            lines.end());
  EXPECT_NE(std::find(lines.begin(), lines.end(),
                      "\tSolution accounts for coefficient uncertainty in linked equations"),
            lines.end());
  auto* mean = dynamic_cast<series*>(page_.page().findObject(vstring("X_0M"), 0, false));
  ASSERT_NE(mean, nullptr);
  // Z is 4 at index 4, so the fitted value is 2 + 3 * 4 = 14. The tight tolerance would expose
  // coefficients that had been drawn at random.
  EXPECT_NEAR(mean->valueAt(4), 14, 1e-6);
}

TEST_F(ModelSolve, ForwardRunLogsPassesAndKeepsItsError) {
  Model m;
  m.appendSpecificationLine(vstring("\"x = 0.5 * x(1) + z\""));
  // One iteration is too few for the forward solution to converge, which forces the error while
  // still letting a pass finish and be logged.
  m.solveSpec.maxIterations = 1;
  m.solve(vstring());
  // The error code is read after the whole solve has returned, so it shows that the clean-up did
  // not replace or clear it.
  EXPECT_EQ(currentThreadErrorCode(), 1023);
  const std::vector<std::string> lines = logLines(m);
  EXPECT_NE(std::find(lines.begin(), lines.end(), "\tForward Solution"), lines.end());
  EXPECT_NE(std::find(lines.begin(), lines.end(), "\tPass 1 successful T"), lines.end());
  // The next solve must start without this error, or the code read after it could be the old one.
  threadErrorClear();
  // The single pass read the actual lead (4): 0.5 * 4 + 1.
  auto* x0 = dynamic_cast<series*>(page_.page().findObject(vstring("X_0"), 0, false));
  ASSERT_NE(x0, nullptr);
  EXPECT_DOUBLE_EQ(x0->valueAt(3), 3.0);
  // Static solves of a forward model are refused before anything runs.
  m.solveSpec.dynamic = 0;
  m.solve(vstring());
  EXPECT_EQ(currentThreadErrorCode(), 1780);
  threadErrorClear();
  // Dynamic solving is switched back on so that the static refusal cannot hide the different one
  // given to a stochastic forward model.
  m.solveSpec.dynamic = 1;
  m.solveSpec.stochastic = 1;
  m.solve(vstring());
  EXPECT_EQ(currentThreadErrorCode(), 855);
}

TEST_F(ModelSolve, AlternateScenarioSolvesIntoItsOwnSeries) {
  Model m;
  m.appendSpecificationLine(vstring("x = 0.5 * x(-1) + z"));
  // The alternate is a pointer into the model's own scenario list. The scenario at index 2 carries
  // the suffix that names its solution series, here X_1.
  m.scenarios.alternate = m.scenarios.at(2);
  ASSERT_EQ(testing::str(m.scenarios.alternate->suffix), "_1");
  m.solveSpec.trackFlags[SolveSpec::kSolveAlternate] = 1;
  m.solve(vstring());
  ASSERT_FALSE(threadErrorPending());
  // Neither scenario has overrides, so both must give the same path: 4, 3, 2.5, then 2.25 at index
  // 3.
  for (const char* name : {"X_0", "X_1"}) {
    SCOPED_TRACE(name);
    auto* x = dynamic_cast<series*>(page_.page().findObject(vstring(name), 0, false));
    ASSERT_NE(x, nullptr);
    // x_t = 2 + (x_0 - 2) 0.5^t from the actual 4 at 1950.
    EXPECT_NEAR(x->valueAt(3), 2 + 2 * 0.125, 1e-6);
  }
  const std::vector<std::string> lines = logLines(m);
  EXPECT_NE(std::find(lines.begin(), lines.end(), "Scenario: Scenario 1"), lines.end());
}

TEST_F(ModelSolve, ScenarioListsMergeByName) {
  Model m;
  const std::vector<vstring> none;
  const std::vector<vstring> merge{vstring("M")};
  m.scenarioProc(std::vector<vstring>{vstring("N")}, vstring("\"Low\""));
  ASSERT_FALSE(threadErrorPending());
  ASSERT_EQ(testing::str(m.scenarios.active->name), "Low");
  // Without the merge option the list is set outright; with it, names are added. X appears in both
  // calls but only once in the result, and the override list comes back in upper case.
  m.overrideProc(none, vstring("g x"));
  m.overrideProc(merge, vstring("x z"));
  EXPECT_EQ(testing::str(m.scenarios.active->overrideList), "G X Z");
  m.excludeProc(none, vstring("y(\"1951 1952\")"));
  // A name already excluded keeps its sample.
  m.excludeProc(merge, vstring("y w"));
  EXPECT_EQ(testing::str(m.scenarios.active->excludeList), "y(\"1951 1952\") w");
  // Naming particular variables turns off tracking of everything, while @all turns it back on even
  // when it stands beside another name.
  m.trackProc(vstring("y w"));
  EXPECT_EQ(m.solveSpec.trackAll, 0);
  m.trackProc(vstring("y @all"));
  EXPECT_EQ(m.solveSpec.trackAll, 1);
  m.scenarioProc(none, vstring(""));
  EXPECT_EQ(currentThreadErrorCode(), 873);
}

// MAKEGRAPH of stochastic results: the mean with a band two standard
// deviations either side (S=S) or between the bounds (S=B), starting at
// the mean line where the statistics start.
const ModelGraphRequest* capturedRequest = nullptr;
// The request is copied into a static because the reference need not outlive the call, whereas the
// test reads the result afterwards. Each call overwrites the previous copy, and the null return
// means that no graph object is made.
viewObject* captureRequest(const ModelGraphRequest& request) {
  static ModelGraphRequest kept;
  kept = request;
  capturedRequest = &kept;
  return nullptr;
}

TEST_F(ModelSolve, StochasticGraphsDrawBands) {
  Model m;
  m.appendSpecificationLine(vstring("x = 0.5 * x(-1) + z"));
  // The first five observations are NA and later ones hold offset + t. At index 6 the mean is 106,
  // the deviation 6, the upper bound 206 and the lower bound 6.5.
  const auto fill = [&](const char* name, double offset) {
    series* s = series::constructNamed(vstring(name), true, true, serieskind::kNumeric);
    ASSERT_NE(s, nullptr);
    for (int32_t t = 0; t < s->obsCount(); ++t) (void)s->setValueAt(t, t < 5 ? NA : offset + t);
  };
  fill("X_0M", 100);
  fill("X_0S", 0);
  fill("X_0H", 200);
  fill("X_0L", 0.5);
  // The mean also gets a value at index 4, where the other three series are still NA. That is the
  // period at which the band has to close onto the mean line.
  series* mean = dynamic_cast<series*>(page_.page().findObject(vstring("X_0M"), 0, false));
  ASSERT_NE(mean, nullptr);
  (void)mean->setValueAt(4, 50);
  // The builder is installed globally, so the previous one is kept and put back at the end of the
  // test.
  const ModelGraphBuilder previous = installModelGraphBuilder(captureRequest);
  struct Case {
    const char* option;
    double upperAt6;
    double lowerAt6;
    const char* title;
  };
  // The first case expects 106 plus and minus 2 * 6, giving 118 and 94. The second takes 206 and
  // 6.5 straight from the bound series.
  for (const Case& c : {Case{"S=S", 106 + 12, 106 - 12, "X \xB1 2 S.E. (Baseline)"}, Case{"S=B", 206, 6.5, "X (Baseline)"}}) {
    SCOPED_TRACE(c.option);
    // Resetting the pointer makes the later null check prove that this case called the builder,
    // not the one before it.
    capturedRequest = nullptr;
    ModelOutputSpec spec;
    const std::vector<vstring> options{vstring(c.option)};
    ASSERT_TRUE(m.readOutputCommand(spec, options, vstring("gr x"), 1));
    (void)m.makeOutputGraph(spec);
    ASSERT_FALSE(threadErrorPending());
    ASSERT_NE(capturedRequest, nullptr);
    ASSERT_EQ(capturedRequest->panels.size(), 1u);
    const ModelGraphPanel& panel = capturedRequest->panels[0];
    EXPECT_EQ(panel.title, c.title);
    ASSERT_EQ(panel.bands.size(), 1u);
    EXPECT_EQ(panel.bandLines, std::vector<int32_t>{0});
    EXPECT_DOUBLE_EQ(panel.lines[0][6], 106);
    EXPECT_DOUBLE_EQ(panel.bands[0].first[6], c.upperAt6);
    EXPECT_DOUBLE_EQ(panel.bands[0].second[6], c.lowerAt6);
    // The period before the statistics start: the band is the mean.
    EXPECT_DOUBLE_EQ(panel.bands[0].first[4], 50);
    EXPECT_DOUBLE_EQ(panel.bands[0].second[4], 50);
    // At index 3 the mean itself is NA, so there is nothing for the band to close onto.
    EXPECT_TRUE(isNA(panel.bands[0].first[3]));
  }
  // Deterministic results have no band.
  ModelOutputSpec spec;
  ASSERT_TRUE(m.readOutputCommand(spec, std::vector<vstring>{vstring("S=M")}, vstring("gr x"), 1));
  (void)m.makeOutputGraph(spec);
  ASSERT_NE(capturedRequest, nullptr);
  EXPECT_TRUE(capturedRequest->panels[0].bands.empty());
  (void)installModelGraphBuilder(previous);
}

}  // namespace
}  // namespace tamrix
