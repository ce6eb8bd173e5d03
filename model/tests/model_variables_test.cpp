// The model's variables: proxy series over the series they hold by output
// kind, the list that makes them, and the names and binding of their
// scenario series.

#include <gtest/gtest.h>

#include <string>

#include "data/series/series.h"
#include "lang/rpn/rpn_equation.h"
#include "lang/solve/rpn_equation_list.h"
#include "model/model.h"
#include "model/model_lines.h"
#include "model/series_proxy.h"
#include "objects/page.h"
#include "platform/testing/test_objects.h"
#include "platform/testing/test_support.h"
#include "runtime/missing_value.h"
#include "runtime/thread_error.h"

namespace tamrix {
namespace {

class ModelVariables : public testing::ThreadErrorFixture {
 protected:
  void SetUp() override {
    ThreadErrorFixture::SetUp();
    registerModelObject();
  }
  static series* pageSeries(const char* name, double first) {
    series* s = series::constructNamed(vstring(name), true, true, serieskind::kNumeric);
    for (int32_t t = 0; s != nullptr && t < s->obsCount(); ++t) (void)s->setValueAt(t, first + t);
    return s;
  }
  testing::TestPage page_{"u 6"};
};

TEST_F(ModelVariables, ProxyShowsAndWritesItsTarget) {
  series* x = pageSeries("X", 10);
  seriesProxy proxy;
  EXPECT_TRUE(proxy.isProxy());
  EXPECT_EQ(proxy.obsCount(), 0);
  EXPECT_FALSE(proxy.isChangeable());
  proxy.attach(x);
  EXPECT_EQ(proxy.obsCount(), 6);
  EXPECT_EQ(proxy.valueAt(2), 12);
  EXPECT_EQ(proxy.setValueAt(3, -1), 1);
  EXPECT_EQ(x->valueAt(3), -1);
  EXPECT_EQ(proxy.underlyingSeries(), x);
  // Assignment over the page's sample writes the target's observations in
  // it and no others.
  ASSERT_EQ(testing::runCommandLine("smpl 2 3"), 0);
  series* y = pageSeries("Y", 100);
  proxy.assignFromPageSample(*y);
  EXPECT_EQ(x->valueAt(0), 10);
  EXPECT_EQ(x->valueAt(1), 101);
  EXPECT_EQ(x->valueAt(2), 102);
  EXPECT_EQ(x->valueAt(3), -1);
  // A copy is the target's.
  std::unique_ptr<nobject> copied(proxy.copy(vstring()));
  ASSERT_NE(dynamic_cast<series*>(copied.get()), nullptr);
  EXPECT_EQ(static_cast<series*>(copied.get())->valueAt(2), 102);
  proxy.detach();
  EXPECT_EQ(proxy.obsCount(), 0);
  EXPECT_EQ(proxy.copy(vstring()), nullptr);
  EXPECT_EQ(currentThreadErrorCode(), 6);
  threadErrorClear();
  proxy.assignFromPageSample(*y);
  EXPECT_EQ(currentThreadErrorCode(), 481);
}

TEST_F(ModelVariables, ElementNamesAndDuplicates) {
  Model m;
  ModSerList& list = m.variableList();
  std::unique_ptr<seriesProxy> cut = list.makeElement("db::gdp");
  ASSERT_NE(cut, nullptr);
  EXPECT_STREQ(cut->name(), "GDP");
  // A "::" at the end cuts nothing, and the rest is no name.
  EXPECT_EQ(list.makeElement("gdp::"), nullptr);
  EXPECT_EQ(currentThreadErrorCode(), 17);
  threadErrorClear();
  ASSERT_NE(list.makeVariable("Gdp"), nullptr);
  EXPECT_EQ(list.makeVariable("GDP"), nullptr);
  EXPECT_EQ(currentThreadErrorCode(), 8);
  threadErrorClear();
  // Unassigned variables are kept but neither found nor counted.
  EXPECT_EQ(list.find("gdp"), nullptr);
  ASSERT_NE(list.findAny("gdp"), nullptr);
  list.recount();
  EXPECT_EQ(list.endogenousCount + list.exogenousCount + list.addFactorCount, 0);
}

TEST_F(ModelVariables, RowDescriptionFollowsTheSeriesLabels) {
  Model m;
  series* gdp = pageSeries("GDP", 1);
  gdp->setDescriptionLabel(vstring("Output"));
  ModSeries* v = m.variableList().makeVariable("gdp");
  ASSERT_NE(v, nullptr);
  const auto description = [&]() {
    char buffer[128] = {};
    ObjectListLine line;
    line.buffer = buffer;
    line.capacity = sizeof buffer;
    v->describeForList(line);
    return std::string(buffer);
  };
  EXPECT_EQ(description(), "Exog  \x01\x08Output");
  gdp->setDescriptionLabel(vstring("Real output"));
  gdp->touch();
  EXPECT_EQ(description(), "Exog  \x01\x08Real output");
}

TEST_F(ModelVariables, ScenarioSeriesNamesByKindAndMarks) {
  Model m;
  ASSERT_EQ(testing::runCommandLine("model m"), 0);
  m.scenarios.active = m.scenarios.at(2);  // Scenario 1, _1
  ModSerList& list = m.variableList();
  ModSeries* gdp = list.findOrAdd("GDP");
  gdp->kind = ModSeries::kEndogenous;
  ModSeries* x = list.findOrAdd("X");
  x->kind = ModSeries::kExogenous;
  struct Case {
    ModSeries* v;
    int32_t kind;
    int32_t marks;
    const char* name;
  };
  const Case cases[] = {{gdp, 0, 0, "GDP_1"},  {gdp, 1, 0, "GDP_1M"}, {gdp, 2, 0, "GDP_1S"},
                        {gdp, 3, 0, "GDP_1H"}, {gdp, 4, 0, "GDP_1L"}, {gdp, 19, 0, "GDP"},
                        {x, 0, 0, "X"},        {x, 0, 1, "X_1"},      {x, 1, 0, "X_1M"}};
  for (const Case& c : cases) {
    c.v->overrideMarks = c.marks;
    EXPECT_EQ(c.v->scenarioSeriesName(c.kind), c.name) << c.name;
  }
  // Past 24 characters: error 1623 naming the variable.
  ModSeries* longName = list.findOrAdd("ABCDEFGHIJKLMNOPQRSTUV");
  longName->kind = ModSeries::kEndogenous;
  EXPECT_EQ(longName->scenarioSeriesName(0), "ABCDEFGHIJKLMNOPQRSTUV_1");
  EXPECT_EQ(longName->scenarioSeriesName(1), "");
  EXPECT_EQ(currentThreadErrorCode(), 1623);
  threadErrorClear();
  // The name of an existing series only when asked.
  EXPECT_EQ(gdp->existingSeriesName(0, false), "GDP_1");
  EXPECT_EQ(gdp->existingSeriesName(0, true), "");
}

TEST_F(ModelVariables, BindingHoldsAndLabelsPageSeries) {
  Model m;
  m.scenarios.active = m.scenarios.at(2);
  series* gdp = pageSeries("GDP", 1);
  gdp->setDisplayName(vstring("Output"));
  ModSeries* v = m.variableList().findOrAdd("GDP");
  v->kind = ModSeries::kEndogenous;
  ASSERT_EQ(v->bindSeries(ModSeries::kActualSlot, false, false, nullptr), gdp);
  // Missing and not to be made: the slot stays empty.
  EXPECT_EQ(v->bindSeries(0, false, false, nullptr), nullptr);
  EXPECT_FALSE(threadErrorPending());
  series* level = v->bindSeries(0, false, true, nullptr);
  ASSERT_NE(level, nullptr);
  EXPECT_STREQ(level->name(), "GDP_1");
  EXPECT_TRUE(isNA(level->valueAt(0)));
  EXPECT_EQ(level->displayNameOrName().view(), "Output (Scenario 1)");
  v->selectHeld(0);
  EXPECT_EQ(v->target(), level);
  EXPECT_EQ(v->obsCount(), 6);
  // A held page series deleted since is gone from its slot.
  ASSERT_TRUE(currentPage()->deleteObjectByName(vstring("GDP_1"), 0, false));
  EXPECT_EQ(v->held(0), nullptr);
  EXPECT_EQ(v->target(), nullptr);
  // Found or a working copy: the copy holds the source's values.
  series* copy = v->bindOrWorkingCopy(0, gdp);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->valueAt(4), 5);
  // Releasing the working series it shows detaches the variable.
  v->selectHeld(0);
  EXPECT_EQ(v->target(), copy);
  v->releaseHeld(0);
  EXPECT_EQ(v->target(), nullptr);
  EXPECT_EQ(v->obsCount(), 0);
  EXPECT_EQ(currentPage()->findObject(vstring("GDP_1"), 0, false), nullptr);
  threadErrorClear();
  v->reset();
  EXPECT_EQ(v->kind, ModSeries::kUnassigned);
  EXPECT_EQ(v->held(ModSeries::kActualSlot), nullptr);
  EXPECT_EQ(v->held(0), nullptr);
}

TEST_F(ModelVariables, EndogenousInputsAndUnneededOutputs) {
  Model m;
  m.scenarios.active = m.scenarios.at(2);
  ModSeries* q = m.variableList().findOrAdd("Q");
  q->kind = ModSeries::kEndogenous;
  q->equation = 0;
  // Without a lag or lead no actual series is made; with one it is.
  ASSERT_NE(q->prepareEndogenousInputs(nullptr), nullptr);
  EXPECT_EQ(q->held(ModSeries::kActualSlot), nullptr);
  q->minLag = -1;
  ASSERT_NE(q->prepareEndogenousInputs(nullptr), nullptr);
  EXPECT_NE(q->held(ModSeries::kActualSlot), nullptr);
  EXPECT_NE(currentPage()->findObject(vstring("Q"), 0, false), nullptr);
  // An untracked variable of a deterministic solve lets its level go.
  m.solveSpec.trackAll = 0;
  EXPECT_FALSE(q->isTrackedEndogenous());
  EXPECT_EQ(q->levelKindFor(true), 6);
  q->dropUnneededOutputs();
  EXPECT_EQ(q->held(0), nullptr);
  m.solveSpec.trackAll = 1;
  m.solveSpec.stochastic = 1;
  EXPECT_EQ(q->levelKindFor(false), 1);
  EXPECT_EQ(q->levelKindFor(true), 7);
}

TEST_F(ModelVariables, ExogenousInputsAreFoundNeverMade) {
  Model m;
  ModSeries* z = m.variableList().findOrAdd("Z");
  z->kind = ModSeries::kExogenous;
  EXPECT_EQ(z->prepareExogenousInputs(0), nullptr);
  EXPECT_EQ(currentThreadErrorCode(), 6);
  threadErrorClear();
  EXPECT_EQ(currentPage()->findObject(vstring("Z"), 0, false), nullptr);
  threadErrorClear();
  // Shocked in a stochastic solve: the base, a working copy as the level
  // and the deviation series; a deviation name without a series is not
  // defined and makes none.
  series* x = pageSeries("X", 3);
  ModSeries* v = m.variableList().findOrAdd("X");
  v->kind = ModSeries::kExogenous;
  v->innovationText = "SDX";
  m.solveSpec.stochastic = 1;
  EXPECT_EQ(v->prepareExogenousInputs(0), nullptr);
  EXPECT_EQ(currentThreadErrorCode(), 6);
  threadErrorClear();
  EXPECT_EQ(currentPage()->findObject(vstring("SDX"), 0, false), nullptr);
  threadErrorClear();
  series* sd = pageSeries("SDX", 0.5);
  series* level = v->prepareExogenousInputs(0);
  ASSERT_NE(level, nullptr);
  EXPECT_NE(level, x);
  EXPECT_EQ(level->valueAt(2), 5);
  EXPECT_EQ(v->held(1), x);
  EXPECT_EQ(v->held(2), sd);
  // Not shocked in a deterministic solve.
  m.solveSpec.stochastic = 0;
  EXPECT_EQ(v->prepareExogenousInputs(0), x);
}

TEST_F(ModelVariables, CompiledEquationsShareOneVariableForANameWithoutSeries) {
  Model m;
  pageSeries("Y", 0);
  ASSERT_EQ(testing::runCommandLine("alpha label = \"a\""), 0);
  RPNEquationList equations;
  equations.setCompileContext(&m.variableList());
  ASSERT_TRUE(equations.addEquationText(vstring("w = v(-1) + y"), 0));
  ASSERT_TRUE(equations.addEquationText(vstring("u = db::v + 1"), 0));
  ModSeries* v = m.variableList().findAny("V");
  ASSERT_NE(v, nullptr);
  int32_t reads = 0;
  for (int32_t e = 0; e < equations.count(); ++e) {
    const RPNSeriesList& members = equations.at(e)->seriesList();
    for (int32_t k = 0; k < members.count(); ++k) reads += members.memberAt(k).object == v ? 1 : 0;
  }
  EXPECT_EQ(reads, 2);
  // It shows one page-sized series of NA.
  EXPECT_EQ(v->obsCount(), 6);
  EXPECT_TRUE(isNA(v->valueAt(3)));
  EXPECT_TRUE(m.isModelVariable(v));
  // A page's alpha series is the page's to answer.
  EXPECT_EQ(m.variableList().addReference(*equations.at(0), vstring("LABEL"), 0), -1);
  EXPECT_EQ(m.variableList().findAny("LABEL"), nullptr);
}

}  // namespace
}  // namespace tamrix
