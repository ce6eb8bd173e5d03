// The solve driver: the message log of a run and the clean-up that keeps
// the first error.

#include <gtest/gtest.h>

#include <algorithm>
#include <regex>
#include <string>
#include <vector>

#include "data/series/series.h"
#include "model/model.h"
#include "platform/testing/test_objects.h"
#include "platform/testing/test_support.h"
#include "runtime/missing_value.h"
#include "runtime/thread_error.h"

namespace tamrix {
namespace {

class ModelSolve : public testing::ThreadErrorFixture {
 protected:
  void SetUp() override {
    ThreadErrorFixture::SetUp();
    registerModelObject();
    for (const char* name : {"X", "Z"}) {
      series* s = series::constructNamed(vstring(name), true, true, serieskind::kNumeric);
      ASSERT_NE(s, nullptr);
      for (int32_t t = 0; t < s->obsCount(); ++t) (void)s->setValueAt(t, name[0] == 'X' ? 4.0 : 1.0);
    }
  }
  // The log with its clock times blanked.
  static std::vector<std::string> logLines(const Model& m) {
    std::vector<std::string> lines = m.messageLog.allLines();
    for (std::string& line : lines) line = std::regex_replace(line, std::regex("[0-9]{2}:[0-9]{2}:[0-9]{2}"), "T");
    return lines;
  }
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
  ASSERT_EQ(lines.size(), 11u);
  EXPECT_EQ(lines[0], "Model: Untitled");
  EXPECT_EQ(lines[1].rfind("Date: ", 0), 0u);
  EXPECT_EQ(lines[2].rfind("Sample: ", 0), 0u);
  lines.erase(lines.begin(), lines.begin() + 3);
  EXPECT_EQ(lines, (std::vector<std::string>{"Solve Options: ", "\tDynamic-Deterministic Simulation",
                                             "\tSolver: Broyden", "\tMax iterations = 200, Convergence = 1e-10", "",
                                             "Scenario: Baseline", "Solve begin T", "Solve complete T"}));
  // A second run starts the log afresh.
  m.solve(vstring());
  EXPECT_EQ(logLines(m).size(), lines.size() + 3);
}

TEST_F(ModelSolve, ForwardRunLogsPassesAndKeepsItsError) {
  Model m;
  m.appendSpecificationLine(vstring("\"x = 0.5 * x(1) + z\""));
  m.solveSpec.maxIterations = 1;
  m.solve(vstring());
  EXPECT_EQ(currentThreadErrorCode(), 1023);
  const std::vector<std::string> lines = logLines(m);
  EXPECT_NE(std::find(lines.begin(), lines.end(), "\tForward Solution"), lines.end());
  EXPECT_NE(std::find(lines.begin(), lines.end(), "\tPass 1 successful T"), lines.end());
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
  m.solveSpec.dynamic = 1;
  m.solveSpec.stochastic = 1;
  m.solve(vstring());
  EXPECT_EQ(currentThreadErrorCode(), 855);
}

TEST_F(ModelSolve, AlternateScenarioSolvesIntoItsOwnSeries) {
  Model m;
  m.appendSpecificationLine(vstring("x = 0.5 * x(-1) + z"));
  m.scenarios.alternate = m.scenarios.at(2);
  ASSERT_EQ(testing::str(m.scenarios.alternate->suffix), "_1");
  m.solveSpec.trackFlags[SolveSpec::kSolveAlternate] = 1;
  m.solve(vstring());
  ASSERT_FALSE(threadErrorPending());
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
  m.overrideProc(none, vstring("g x"));
  m.overrideProc(merge, vstring("x z"));
  EXPECT_EQ(testing::str(m.scenarios.active->overrideList), "G X Z");
  m.excludeProc(none, vstring("y(\"1951 1952\")"));
  // A name already excluded keeps its sample.
  m.excludeProc(merge, vstring("y w"));
  EXPECT_EQ(testing::str(m.scenarios.active->excludeList), "y(\"1951 1952\") w");
  m.trackProc(vstring("y w"));
  EXPECT_EQ(m.solveSpec.trackAll, 0);
  m.trackProc(vstring("y @all"));
  EXPECT_EQ(m.solveSpec.trackAll, 1);
  m.scenarioProc(none, vstring(""));
  EXPECT_EQ(currentThreadErrorCode(), 873);
}

}  // namespace
}  // namespace tamrix
