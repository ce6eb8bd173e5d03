// The text object of models and systems: parsing its equation lines, link
// lines, PARAM statements, the dependent variables, the proxy and the
// record.
#include <gtest/gtest.h>

#include <cctype>
#include <memory>
#include <string>

#include "data/matrix/vector.h"
#include "data/series/series.h"
#include "lang/rpn/rpn_equation.h"
#include "lang/rpn/rpn_compiler.h"
#include "lang/solve/rpn_model.h"
#include "lang/solve/rpn_solver.h"
#include "lang/solve/system_views.h"
#include "sets/lists/var_list.h"
#include "platform/testing/test_objects.h"
#include "platform/testing/test_support.h"
#include "runtime/thread_error.h"
#include "runtime/records/work_io_file.h"
#include "workfile/object_factory.h"

namespace tamrix {
namespace {

using testing::TestPage;

// A simulation model's type: the one that takes link lines.
class ModelText : public RPNModel {
 public:
  // This override is the whole difference from RPNModel, and it decides whether a line starting
  // with a colon is taken: the same kind of line fails with 14 in a plain RPNModel.
  int32_t typeCode() const override { return kModelType; }
};

// Only stores the text. Nothing is parsed until compileSpecification runs, so a faulty text still
// gives an object here and the error shows up at the compile.
template <typename T = RPNModel>
std::unique_ptr<T> textModel(const std::string& text) {
  auto m = std::make_unique<T>();
  m->appendBuffer(text);
  return m;
}

// The page is a member, so it exists before SetUp creates X, Y and Z on it. The equations of the
// tests refer to these series by name and need them to be there at compile time.
class RPNModels : public testing::ThreadErrorFixture {
 protected:
  void SetUp() override {
    ThreadErrorFixture::SetUp();
    for (const char* name : {"X", "Y", "Z"}) series::constructNamed(vstring(name), true, true, serieskind::kNumeric);
  }
  TestPage page_{"u 5"};
};

TEST_F(RPNModels, EquationLinesCompileAndStatementsAreSkipped) {
  // Five lines go in and two equations come out: the comment line, the PARAM statement and the
  // blank line give none, and the trailing comment after z is cut from its equation.
  auto m = textModel("' a comment\r\ny = 2*x + c(1)\r\nparam c(1) 0.5\r\n\r\nz = y(-1) 'why\r\n");
  ASSERT_TRUE(m->compileSpecification(0));
  ASSERT_EQ(m->equations().count(), 2);
  EXPECT_EQ(std::string(m->equations().at(0)->text().view()), "Y = 2*X + C(1)");
  EXPECT_EQ(std::string(m->equations().at(1)->text().view()), "Z = Y(-1)");
  EXPECT_EQ(m->hasParamStatements(), 1);
  auto* c = dynamic_cast<coefficient*>(page_->coefficients());
  ASSERT_NE(c, nullptr);
  // The PARAM statement has taken effect by the end of the compile. C(1) counts from one in the
  // text and is element 0 of the vector.
  EXPECT_EQ(c->elements()[0], 0.5);

  // The group comes back as an object of the caller's own. It counts the left-hand sides Y and Z;
  // the lagged Y on the right of the second equation adds no third entry.
  std::unique_ptr<nobject> group = m->endogenousList();
  ASSERT_NE(group, nullptr);
  auto* list = dynamic_cast<series_list*>(group.get());
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->count(), 2);

  // The proxy holds the compiled equations, upper-cased and each ended by CR LF, without the
  // comments and the PARAM statement. It is built from a model that has already been compiled.
  m->buildProxy();
  ASSERT_NE(m->proxy(), nullptr);
  EXPECT_EQ(m->proxy()->typeWord(), 2048);
  EXPECT_EQ(std::string(m->proxy()->view()), "Y = 2*X + C(1)\r\nZ = Y(-1)\r\n");
}

TEST_F(RPNModels, TextsWithoutEquationsAndFailingLinesAreRefused) {
  auto empty = textModel("' only a comment\r\n");
  EXPECT_FALSE(empty->compileSpecification(0));
  EXPECT_EQ(currentThreadErrorCode(), 84);
  threadErrorClear();

  // The start is 9 characters long and each round adds 4, so the loop stops at 9 + 23 * 4 = 101.
  // That is beyond the 80 characters that the error detail quotes, and the bracket is left open so
  // that the line cannot compile.
  std::string longLine = "y = x + (";
  while (longLine.size() < 100) longLine += "x + ";
  auto bad = textModel(longLine + "\r\n");
  EXPECT_FALSE(bad->compileSpecification(0));
  std::string quoted = longLine.substr(0, 80);
  // The quoted text is the upper-cased one, so the expected piece is converted too. The cast to
  // unsigned char is needed because toupper is undefined for negative char values.
  for (char& ch : quoted) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
  EXPECT_NE(std::string(threadErrorRecord().detail.view()).find("\"" + quoted + "\""), std::string::npos);
  threadErrorClear();

  // Only a simulation model takes link lines.
  auto linked = textModel(":other\r\n");
  EXPECT_FALSE(linked->compileSpecification(0));
  EXPECT_EQ(currentThreadErrorCode(), 14);
  threadErrorClear();

  // Neither side is a name that could be a dependent variable. The list is asked for without a
  // compile before it, and answers with null and its own error 416.
  auto noDependents = textModel("3 = 4\r\n");
  EXPECT_EQ(noDependents->endogenousList(), nullptr);
  EXPECT_EQ(currentThreadErrorCode(), 416);
}

TEST_F(RPNModels, LinkLinesBringInAnotherObjectsSpecification) {
  // An object that gets a name is released from its unique_ptr and not deleted by the test; m and
  // outer stay unnamed and remain owned here. The name is what the link line looks up.
  RPNModel* sub = textModel("z = y + 1\r\n").release();
  ASSERT_TRUE(sub->rename(vstring("SUB"), true, true));
  auto m = textModel<ModelText>("y = 2*x\r\n:sub\r\n");
  ASSERT_TRUE(m->compileSpecification(0));
  // The linked equation follows the model's own because the link line stands second in the text.
  ASSERT_EQ(m->equations().count(), 2);
  EXPECT_EQ(std::string(m->equations().at(1)->text().view()), "Z = Y + 1");

  // A link to an object that links back is stopped.
  sub->clearText();
  // This closes the circle: outer links to loop, loop to sub and sub back to loop. The error is
  // 14, the same code a plain model gives for a link line, so the detail text has to be checked to
  // tell the two apart.
  sub->appendBuffer(":loop\r\n");
  RPNModel* loop = textModel<ModelText>(":sub\r\n").release();
  ASSERT_TRUE(loop->rename(vstring("LOOP"), true, true));
  auto outer = textModel<ModelText>(":loop\r\n");
  EXPECT_FALSE(outer->compileSpecification(0));
  EXPECT_EQ(currentThreadErrorCode(), 14);
  EXPECT_NE(std::string(threadErrorRecord().detail.view()).find("links nested too deeply"), std::string::npos);
}

TEST_F(RPNModels, TheRecordComesBackAsAModelText) {
  // The reader has to be registered before buildRecordObject can turn the record into a model text
  // again.
  registerModelRecordReader();
  workIOFile file;
  ASSERT_TRUE(file.create(testing::testRunDirectory() / "models.bin"));
  auto m = textModel("y = 2*x\r\nz = y(-1)\r\n");
  ObjRef ref;
  // The model is written without having been compiled. The object read back therefore gets its
  // equations from its own compile below, working from the restored text.
  m->write(file, ref);
  ASSERT_EQ(currentThreadErrorCode(), 0);
  EXPECT_EQ(ref.type, 43);
  std::unique_ptr<object> built(buildRecordObject(file, ref, nullptr));
  auto* back = dynamic_cast<RPNModel*>(built.get());
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->view(), m->view());
  ASSERT_TRUE(back->compileSpecification(0));
  EXPECT_EQ(back->equations().count(), 2);
}

// Kept outside the test so that the builder lambda can return it without a capture.
viewObject* shownView = nullptr;

TEST_F(RPNModels, SystemViewsWaitForTheirBuilders) {
  series_list list(30);
  // A null list is answered with null and no error, unlike a missing builder, which is error 400.
  EXPECT_EQ(systemGroupSheetFor(nullptr), nullptr);
  EXPECT_EQ(currentThreadErrorCode(), 0);
  // The spreadsheets install their builder at start-up; without one the
  // sheet is 400.
  const SystemGroupSheetBuilder sheets = installSystemGroupSheetBuilder(nullptr);
  EXPECT_EQ(systemGroupSheetFor(&list), nullptr);
  EXPECT_EQ(currentThreadErrorCode(), 400);
  threadErrorClear();
  (void)installSystemGroupSheetBuilder(sheets);
  // The graph subsystem installs its builder at start-up; without one the
  // graph is 400 as well.
  const SystemMultipleGraphBuilder graphs = installSystemMultipleGraphBuilder(nullptr);
  EXPECT_EQ(systemMultipleGraphFor(&list), nullptr);
  EXPECT_EQ(currentThreadErrorCode(), 400);
  threadErrorClear();
  (void)installSystemMultipleGraphBuilder(graphs);

  TextObject shown;
  shownView = &shown;
  // Installing returns the builder that was there before. Each swap in this test is undone with
  // that value, as the installed builder outlives the test, and here also because the lambda
  // returns the address of a local object.
  const SystemGroupSheetBuilder before = installSystemGroupSheetBuilder(
      [](series_list&, const char*, const vsample*) { return shownView; });
  EXPECT_EQ(systemGroupSheetFor(&list), &shown);
  (void)installSystemGroupSheetBuilder(before);
}

TEST_F(RPNModels, APlainModelTextSolvesWithTheDefaultOptions) {
  auto* x = dynamic_cast<series*>(page_->findObject(vstring("X"), 0, false));
  auto* y = dynamic_cast<series*>(page_->findObject(vstring("Y"), 0, false));
  auto* z = dynamic_cast<series*>(page_->findObject(vstring("Z"), 0, false));
  // X is the driving series, 0 to 4. Y and Z are set to 0 so that the iteration starts from known
  // values rather than from whatever the new series hold.
  for (int32_t t = 0; t < 5; ++t) {
    x->elements()[t] = t;
    y->elements()[t] = 0;
    z->elements()[t] = 0;
  }
  // y = 0.5 z + x and z = 0.25 y + 1: y = (x + 0.5) / 0.875.
  auto m = textModel("y = 0.5*z + x\r\nz = 0.25*y + 1\r\n");
  ASSERT_TRUE(m->compileSpecification(rpncompile::kHasTarget));
  // The solver works on the compiled equations, so the compile has to come first. The three
  // settings are the ones a text without any solver option ends up with.
  EquationListModel& source = m->solveSource();
  EXPECT_EQ(source.solverSettings().solverType, 2);
  EXPECT_EQ(source.solverSettings().tolerance, 1e-8);
  EXPECT_EQ(source.solverSettings().maxIterations, 5000);
  std::unique_ptr<RPNsolver> solver = createModelSolver(source.solverSettings().solverType, source);
  for (int32_t t = 0; t < 5; ++t) solver->solveObservation(t, true, 0);
  ASSERT_EQ(currentThreadErrorCode(), 0);
  for (int32_t t = 0; t < 5; ++t) {
    // At t = 0 this is 0.5 / 0.875 = 0.5714, and z is 0.25 * 0.5714 + 1 = 1.1429; putting z back
    // gives 0.5 * 1.1429 + 0 = 0.5714. The second check uses the solved y, so it tests that the
    // pair fits together.
    EXPECT_NEAR(y->elements()[t], (t + 0.5) / 0.875, 1e-9) << t;
    EXPECT_NEAR(z->elements()[t], 0.25 * y->elements()[t] + 1, 1e-9) << t;
  }
}

}  // namespace
}  // namespace tamrix
