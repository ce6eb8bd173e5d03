// The model object: its text from names, parsing on demand, copies, and the
// model other objects make of themselves.

#include "model/model.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "data/series/series.h"
#include "objects/object_view_services.h"
#include "platform/testing/test_objects.h"
#include "platform/testing/test_support.h"
#include "runtime/thread_error.h"
#include "sets/samples/sample.h"

namespace tamrix {
namespace {

using testing::str;

class Models : public testing::ThreadErrorFixture {
 protected:
  void SetUp() override {
    ThreadErrorFixture::SetUp();
    registerModelObject();
    for (const char* name : {"X", "Y"}) ASSERT_NE(series::constructNamed(vstring(name), true, true, serieskind::kNumeric), nullptr);
  }
  testing::TestPage page_{"a 1950 1960"};
};

TEST_F(Models, NamesBecomeLinkLinesInTheirOrder) {
  Model m(vstring("EQ1  eq2"));
  EXPECT_EQ(m.typeCode(), 8);
  EXPECT_EQ(m.allLines(), (std::vector<std::string>{":EQ1", ":eq2"}));
  Model empty;
  EXPECT_EQ(empty.length(), 0);
  EXPECT_FALSE(empty.textParsed());
}

TEST_F(Models, ParsingOnDemandAndTheErrorOfABadEquation) {
  Model m;
  m.appendLine(vstring("y = 2*x + 1"), true, false);
  ASSERT_TRUE(m.ensureParsed());
  EXPECT_TRUE(m.textParsed());
  EXPECT_EQ(m.equations().count(), 1);
  m.resetParsedState();
  EXPECT_FALSE(m.textParsed());
  EXPECT_EQ(m.equations().count(), 0);

  // A line in error keeps its text in its node: the lists stand, and the
  // model refuses to compile.
  Model bad;
  bad.appendLine(vstring("y = 2*+"), true, false);
  EXPECT_FALSE(bad.ensureParsed());
  EXPECT_EQ(currentThreadErrorCode(), Model::kContainsErrors);
  EXPECT_TRUE(bad.textParsed());
  EXPECT_EQ(bad.lineList().errorCount, 1);
  EXPECT_EQ(bad.equations().count(), 0);
  threadErrorClear();
  bad.resetParsedState();
  EXPECT_EQ(bad.allLines(), std::vector<std::string>{"y = 2*+"});

  Model missing(vstring("NOSUCH"));
  EXPECT_FALSE(missing.ensureParsed());
  EXPECT_EQ(currentThreadErrorCode(), Model::kContainsErrors);
  EXPECT_NE(std::string(threadErrorRecord().detail.view()).find("NOSUCH"), std::string::npos)
      << "the cause stays in the message";
}

TEST_F(Models, ACopyTakesTheUsersScenariosWithTheirRoles) {
  Model m;
  m.appendLine(vstring("y = x"), true, false);
  Scenario* two = m.scenarios.addNew();
  two->overrideList = vstring("X");
  m.scenarios.active = two;
  m.scenarios.alternate = m.scenarios.at(2);
  m.solveSpec.solverKind = 0;
  m.solveSpec.structural = 1;
  const std::unique_ptr<nobject> copied(m.copy(vstring("M2")));
  auto* c = dynamic_cast<Model*>(copied.get());
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->view(), m.view());
  ASSERT_EQ(c->scenarios.count(), 4);
  EXPECT_EQ(str(c->scenarios.at(3)->name), "Scenario 2");
  EXPECT_EQ(str(c->scenarios.at(3)->overrideList), "X");
  EXPECT_EQ(c->scenarios.active, c->scenarios.at(3));
  EXPECT_EQ(c->scenarios.alternate, c->scenarios.at(2));
  EXPECT_EQ(c->solveSpec.solverKind, 0);
  EXPECT_EQ(c->solveSpec.structural, 0) << "the copy keeps its own";
}

TEST_F(Models, OtherObjectsMakeModelsFromALinkOrTheirText) {
  const std::unique_ptr<nobject> linked(objectViewServices().makeModelFromText(vstring(":EQ1"), nullptr));
  auto* m = dynamic_cast<Model*>(linked.get());
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->allLines(), std::vector<std::string>{":EQ1"});
  EXPECT_FALSE(m->hasName());

  TextObject spec;
  spec.appendLine(vstring("y = x + 1"), true, false);
  spec.appendLine(vstring("x = 2"), true, false);
  const std::unique_ptr<nobject> fromText(objectViewServices().makeModelFromText(vstring(), &spec));
  auto* t = dynamic_cast<Model*>(fromText.get());
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->view(), spec.view());
  ASSERT_TRUE(t->ensureParsed());
  EXPECT_EQ(t->equations().count(), 2);
}

TEST_F(Models, TheSolveSampleLeavesRoomForLagsAndLeads) {
  Model m;
  m.appendLine(vstring("y = y(-1) + x(+1)"), true, false);
  struct Case {
    const char* sample;
    int32_t error;
    int32_t solveFirst, solveCount;
    int32_t requestedCount;  // 0: the sample as asked was not narrowed
  };
  const Case cases[] = {
      {"1950 1960", 0, 1, 9, 11},
      {"1951 1959", 0, 1, 9, 0},
      {"1959 1960", 0, 9, 1, 2},
      {"1950 1950", 1024, 0, 0, 0},
      {"1960 1960", 1024, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sample);
    const bool ok = m.prepareSample(vstring(c.sample));
    EXPECT_EQ(currentThreadErrorCode(), c.error);
    if (c.error != 0) {
      EXPECT_FALSE(ok);
      EXPECT_EQ(m.solveSample(), nullptr);
      threadErrorClear();
      continue;
    }
    ASSERT_TRUE(ok);
    ASSERT_NE(m.solveSample(), nullptr);
    EXPECT_EQ(m.solveSample()->firstObservation(), c.solveFirst);
    EXPECT_EQ(m.solveSample()->includedCount(), c.solveCount);
    if (c.requestedCount == 0) {
      EXPECT_EQ(m.requestedSample(), nullptr);
    } else {
      ASSERT_NE(m.requestedSample(), nullptr);
      EXPECT_EQ(m.requestedSample()->includedCount(), c.requestedCount);
    }
  }
  // Without a text the options' sample serves.
  m.solveSpec.sampleText = vstring("1955 1956");
  ASSERT_TRUE(m.prepareSample(vstring()));
  EXPECT_EQ(m.solveSample()->includedCount(), 2);
  m.releaseSolveSamples();
  EXPECT_EQ(m.solveSample(), nullptr);
}

TEST(MessageLogs, LongLinesAreCut) {
  MessageLog log;
  log.setLogName(vstring("solve log"));
  EXPECT_EQ(str(log.nameTempString()), "SOLVE LOG");
  EXPECT_EQ(log.addLine(loglevel::kProgram, "dropped: the log is not active yet"), 0);
  log.beginRun();
  log.addLine(loglevel::kProgram, std::string(128, 'a'));
  log.addLine(loglevel::kProgram, std::string(300, 'b'));
  const std::vector<std::string> lines = log.allLines();
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], std::string(128, 'a'));
  EXPECT_EQ(lines[1], std::string(128, 'b') + " ...") << "the first 128 characters and the mark";
  log.beginRun();
  EXPECT_EQ(log.length(), 0);
}

}  // namespace
}  // namespace tamrix
