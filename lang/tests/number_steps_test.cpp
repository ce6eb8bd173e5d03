// The fast path for numbers against the tree it stands for, case by case:
// each expression of the table is run as the program interpreter runs it
// with the fast path on (compiled when it can be, through the tree's own
// shortcut for numbers alone otherwise) and as the tree alone runs it with
// the path off, in the four places the path serves (an assignment to a
// control variable, to an element of a vector, to a scalar, and the test of
// an IF); the values, the errors and their texts, and the reports on the
// status line must be the same.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "data/matrix/base_matrix.h"
#include "data/matrix/matrix.h"
#include "data/matrix/vector.h"
#include "data/scalar/scalar.h"
#include "data/series/series.h"
#include "data/string/string_object.h"
#include "lang/eval/evaluator.h"
#include "lang/eval/number_steps.h"
#include "lang/parser/parse_node.h"
#include "lang/program/program_run_context.h"
#include "lang/tests/statement_parsing.h"
#include "platform/testing/test_objects.h"
#include "platform/ui/scripted_backend.h"
#include "platform/ui/ui_port.h"
#include "runtime/missing_value.h"
#include "runtime/random/thread_generators.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"

namespace tamrix {
namespace {

// What a statement left: the target's value, the error and its texts, and
// the status line's last text.
struct Outcome {
  double value = 0.0;
  int32_t error = 0;
  std::string subject;
  std::string detail;
  std::string status;
};

bool sameNumber(double a, double b) { return (isNA(a) && isNA(b)) || a == b; }

std::string describe(const Outcome& o) {
  return "value " + (isNA(o.value) ? std::string("NA") : std::to_string(o.value)) + ", error " +
         std::to_string(o.error) + " [" + o.subject + "|" + o.detail + "], status [" + o.status + "]";
}

// Where a statement puts its value.
enum class Place { kControlVariable, kElement, kScalar, kTest };

class NumberStepsTest : public ::testing::Test, protected testing::StatementParsing {
 protected:
  void SetUp() override {
    threadErrorClear();
    auto backend = std::make_unique<ui::ScriptedUiBackend>();
    ui_ = backend.get();
    previousUi_ = ui::installUiBackend(std::move(backend));
    // Draws of both ways come from the same seed: the thread's generator
    // is entry 0 of the table.
    if (generatorCount() == 0) createThreadGenerators(1);
    // X: 1, 2, NA, 4, 5; V: 10, 20, 30; M: 2 x 2 of 1, 2 (first column), 3,
    // 4; scalars S1 = 3 and SNA = NA; a string, a table and a group.
    series* x = series::constructNamed(vstring("X"), true, true, 0);
    ASSERT_NE(x, nullptr);
    const double xs[] = {1, 2, NA, 4, 5};
    for (int32_t t = 0; t < 5; ++t) x->elements()[t] = xs[t];
    for (const char* statement :
         {"vector(3) v = 0", "v(1) = 10", "v(2) = 20", "v(3) = 30", "matrix(2, 2) m = 0", "m(1, 1) = 1", "m(2, 1) = 2",
          "m(1, 2) = 3", "m(2, 2) = 4", "scalar s1 = 3", "scalar sna = na", "string str = \"abc\"",
          "table(2, 2) t", "!a = 2", "!b = 0", "!n = na", "vector(2) target = 0", "scalar sc = 0", "!r = 0"}) {
      runTree(statement);
      ASSERT_EQ(currentThreadErrorCode(), 0) << statement;
    }
    for (const char* name : {"V", "M", "S1", "SNA", "STR", "T", "TARGET", "SC"}) {
      ASSERT_NE(page_->findObject(vstring(name), 0, false), nullptr) << name;
    }
    // !u is a control variable that holds no number: named, never assigned.
    std::unique_ptr<ParseNode> named = parse("= !u");
  }
  void TearDown() override {
    setNumberFastPathForTesting(true);
    threadErrorClear();
    currentProgramRunContext().takeParseResult();
    currentProgramRunContext().globalSymbols().clear();
    ui::installUiBackend(std::move(previousUi_));
  }

  void runTree(const std::string& statement) {
    std::unique_ptr<ParseNode> tree = parse(statement);
    if (tree != nullptr) (void)tree->evaluate();
  }

  Scalar* controlVariable(const char* name) {
    ProgramSymbol* s = currentProgramRunContext().globalSymbols().find(name);
    return s != nullptr ? s->scalarValue : nullptr;
  }
  BaseMatrix* target() {
    auto* v = dynamic_cast<BaseMatrix*>(page_->findObject(vstring("TARGET"), 0, false));
    EXPECT_NE(v, nullptr);
    return v;
  }
  double targetElement() { return target() != nullptr ? *target()->elementAddress(0, 0) : -999; }
  void setTargetElement(double x) {
    if (target() != nullptr) *target()->elementAddress(0, 0) = x;
  }
  Scalar* scalarObject(const char* name) { return dynamic_cast<Scalar*>(page_->findObject(vstring(name), 0, false)); }

  // The statement of the place with the expression, run with the fast path
  // on or off; `taken` tells whether the path compiled it and found what it
  // reads, and so ran it.
  Outcome run(Place place, const std::string& expression, bool fast, bool& taken) {
    setNumberFastPathForTesting(fast);
    // Targets start from -7; draws from the same seed.
    controlVariable("!R")->setValue(-7);
    setTargetElement(-7);
    scalarObject("SC")->setValue(-7);
    seedThreadGenerators(12345);
    threadErrorClear();
    const size_t shownBefore = ui_->statusTexts().size();
    taken = false;
    Outcome out;
    // The error the statement left, taken before anything else is read.
    const auto takeError = [&out] {
      out.error = currentThreadErrorCode();
      if (out.error != 0) {
        out.subject = std::string(threadErrorRecord().subject.view());
        out.detail = std::string(threadErrorRecord().detail.view());
      }
      threadErrorClear();
    };
    switch (place) {
      case Place::kControlVariable: {
        std::unique_ptr<ParseNode> tree = parse("!r = " + expression);
        if (tree == nullptr) break;
        NumberAssignment steps;
        taken = steps.compile(*tree) && steps.resolveElements();
        if (taken) {
          (void)steps.run();
        } else {
          (void)tree->evaluate();
        }
        takeError();
        out.value = controlVariable("!R")->value();
        break;
      }
      case Place::kElement:
      case Place::kScalar: {
        const bool element = place == Place::kElement;
        std::unique_ptr<ParseNode> tree = parse((element ? "target(1) = " : "sc = ") + expression);
        if (tree == nullptr) break;
        ElementAssignment steps;
        taken = steps.compile(*tree) && steps.resolve();
        if (taken) {
          steps.run();
        } else {
          (void)tree->evaluate();
        }
        takeError();
        out.value = element ? targetElement() : scalarObject("SC")->value();
        break;
      }
      case Place::kTest: {
        // As runIf tests: quietly when it can, by the tree's number otherwise.
        std::unique_ptr<ParseNode> tree = parse("if " + expression + " then");
        if (tree == nullptr) break;
        NumberCondition test;
        taken = test.compile(*tree->child(0)) && test.resolveElements();
        bool holds = false;
        if (!(taken && test.holdsQuietly(holds))) {
          EXPECT_FALSE(threadErrorPending()) << "a quiet test that gives up sets no error: " << expression;
          const double condition = tree->numberArgument(0, 0.0, false);
          holds = !isNA(condition) && condition != 0.0;
        }
        takeError();
        out.value = holds ? 1 : 0;
        break;
      }
    }
    if (out.error == 0) takeError();
    if (ui_->statusTexts().size() > shownBefore) out.status = ui_->statusTexts().back();
    return out;
  }

  // Runs the expression both ways in the place; whether the path took it.
  bool same(Place place, const std::string& expression) {
    bool taken = false, unused = false;
    const Outcome fast = run(place, expression, true, taken);
    const Outcome tree = run(place, expression, false, unused);
    EXPECT_FALSE(unused) << "nothing compiles with the path off";
    const bool equal = sameNumber(fast.value, tree.value) && fast.error == tree.error &&
                       fast.subject == tree.subject && fast.detail == tree.detail && fast.status == tree.status;
    static constexpr const char* kPlaces[] = {"!r = ", "target(1) = ", "sc = ", "if "};
    EXPECT_TRUE(equal) << kPlaces[static_cast<int>(place)] << expression << "\n  fast path: " << describe(fast)
                       << "\n  tree:      " << describe(tree);
    return taken;
  }

  testing::TestPage page_{"u 5"};
  ui::ScriptedUiBackend* ui_ = nullptr;
  std::unique_ptr<ui::UiBackend> previousUi_;
};

// The expressions of numbers: every operator, NA and the errors of
// arithmetic, control variables with and without a number, scalars,
// elements of a series, a vector and a matrix in and out of range, and the
// @-functions, with their NA and errors; all compile.
const char* const kNumberExpressions[] = {
    "1 + 2", "7 - 10", "3 * 4", "7 / 2", "2 ^ 10", "-3 ^ 2", "-(2)", "2 ^ -1", "(-8) ^ (1 / 3)",
    "!a + !a * !a", "(!a - 1) / (!a + 1)", "!a ^ !a ^ 2", "1 / 0", "!b / !b", "0 ^ -1", "1e308 * 10",
    "1e308 + 1e308", "-1e308 - 1e308", "na + 1", "!n * 0", "!n / 0", "na ^ 0", "!u + 1", "1 + !u",
    "!a", "!u", "s1 + 1", "sna * 2", "s1 / !b", "x(2)", "x(!a) + x(1)", "x(3)", "x(3) * 0", "x(2.9)",
    "x(0)", "x(6)", "x(-1)", "x(na)", "x(1e12)", "x(!n)", "v(2) * 10", "v(3)", "v(4)", "m(2, 1)",
    "m(1, 2) + m(2, 2)", "m(1, 3)", "m(3, 1)", "m(2.5, 1.5)", "m(na, 1)", "m(1, na)", "m(2)",
    "v(x(2))", "m(x(1), v(1) / 10)", "@abs(-2)", "@sqrt(16) + @sqrt(!a)", "@sqrt(-1)", "@log(0)",
    "@log(-1)", "@exp(1000)", "@round(2.5)", "@floor(-1.5)", "@mod(7, 3)", "@mod(7, 0)",
    "@cnorm(x(1))", "@sqrt(na)", "@abs(!u)", "@rnd", "@nrnd * 0 + 1", "@runif(!a, 3)", "@gamma(0)",
    "@fact(171)"};

TEST_F(NumberStepsTest, AssignmentsOfNumbersGiveWhatTheTreeGives) {
  for (const char* e : kNumberExpressions) {
    EXPECT_TRUE(same(Place::kControlVariable, e)) << "the path should take !r = " << e;
    EXPECT_TRUE(same(Place::kElement, e)) << "the path should take target(1) = " << e;
  }
}

TEST_F(NumberStepsTest, ScalarAssignmentsGiveWhatTheTreeGives) {
  for (const char* e : kNumberExpressions) EXPECT_TRUE(same(Place::kScalar, e)) << "the path should take sc = " << e;
  // An object's name alone is the tree's: "sc = s1" copies what s1 is.
  EXPECT_FALSE(same(Place::kScalar, "s1"));
  EXPECT_FALSE(same(Place::kScalar, "sna"));
}

TEST_F(NumberStepsTest, TestsOfNumbersGiveWhatTheTreeGives) {
  for (const char* e : kNumberExpressions) same(Place::kTest, e);
  const char* const relations[] = {
      "1 < 2",       "!a >= 2",          "!a <= 1",        "!a > 1 and x(2) < 5 or 0", "not !b",
      "not (!a > 1)", "!n > 0",           "x(3) < 1",       "1 and 0",                  "0 or 1",
      "!u < 1",      "x(6) > 0",         "v(1) < 10",      "m(2, 2) >= v(1) / 2.5",    "@abs(-1) > 0",
      "1 / 0 > 0",   "!a > 1 and !u > 1", "s1 > 2",         "sna > 2"};
  for (const char* e : relations) EXPECT_TRUE(same(Place::kTest, e)) << "the path should take if " << e;
  // An equality is settled by the tree's first evaluation; the path leaves
  // it to the tree.
  for (const char* e : {"x(1) = 1", "x(3) = na", "!a <> 2", "v(1) <> 10", "1 = 1 and 2 = 2"}) {
    EXPECT_FALSE(same(Place::kTest, e)) << "if " << e;
  }
}

// Expressions the path does not take: names that find nothing or an object
// of another kind, texts, and whole objects. The tree decides, with the
// path on as off.
TEST_F(NumberStepsTest, ExpressionsOfOtherObjectsAreTheTrees) {
  for (const char* e : {"nothere + 1", "nothere(1)", "nothere", "str + 1", "str(1)", "t + 1", "t(1, 1)",
                        "m + 1", "x + 1", "x(1) + str", "m(1, 1) + nothere", "\"2\" + 1", "@sum(v)",
                        "@rows(m) + !a", "v"}) {
    for (const Place place : {Place::kControlVariable, Place::kElement, Place::kScalar, Place::kTest}) {
      EXPECT_FALSE(same(place, e)) << e;
    }
  }
}

TEST_F(NumberStepsTest, QuietRunsWriteWhatTheRunsWrite) {
  // The quiet forms a loop's passes take stand for the runs when they
  // succeed, and give up without an error otherwise.
  for (const char* e : kNumberExpressions) {
    setNumberFastPathForTesting(true);
    std::unique_ptr<ParseNode> tree = parse(std::string("!r = ") + e);
    ASSERT_NE(tree, nullptr) << e;
    NumberAssignment steps;
    ASSERT_TRUE(steps.compile(*tree)) << e;
    controlVariable("!R")->setValue(-7);
    seedThreadGenerators(12345);
    if (!steps.canRunQuietly() || !steps.resolveElements()) continue;
    const bool quiet = steps.runQuietly();
    EXPECT_FALSE(threadErrorPending()) << e;
    const double quietValue = controlVariable("!R")->value();
    controlVariable("!R")->setValue(-7);
    seedThreadGenerators(12345);
    (void)steps.run();
    const bool failed = threadErrorPending();
    threadErrorClear();
    if (quiet) {
      EXPECT_FALSE(failed) << e;
      EXPECT_TRUE(sameNumber(quietValue, controlVariable("!R")->value())) << e;
      EXPECT_FALSE(isNA(quietValue)) << "a quiet run gives a number or nothing: " << e;
    } else {
      EXPECT_EQ(quietValue, -7) << "a quiet run that gives up writes nothing: " << e;
    }
  }
}

TEST_F(NumberStepsTest, NothingCompilesWithThePathOff) {
  setNumberFastPathForTesting(false);
  EXPECT_FALSE(numberFastPathOn());
  std::unique_ptr<ParseNode> tree = parse("!r = !a + 1");
  NumberAssignment steps;
  EXPECT_FALSE(steps.compile(*tree));
  ElementAssignment element;
  std::unique_ptr<ParseNode> write = parse("target(1) = !a + 1");
  EXPECT_FALSE(element.compile(*write));
  NumberCondition test;
  std::unique_ptr<ParseNode> condition = parse("if !a > 1 then");
  EXPECT_FALSE(test.compile(*condition->child(0)));
  // The tree still gives the value.
  (void)tree->evaluate();
  EXPECT_EQ(controlVariable("!R")->value(), 3);
  setNumberFastPathForTesting(true);
  EXPECT_TRUE(steps.compile(*tree));
}

}  // namespace
}  // namespace tamrix
