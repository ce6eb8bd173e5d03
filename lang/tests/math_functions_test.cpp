#include "lang/eval/math_functions.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "data/matrix/base_matrix.h"
#include "data/matrix/matrix.h"
#include "data/scalar/scalar.h"
#include "data/series/series.h"
#include "lang/eval/evaluator.h"
#include "lang/eval/node_value.h"
#include "lang/parser/parse_node.h"
#include "lang/program/program_run_context.h"
#include "lang/tests/statement_parsing.h"
#include "objects/sample_range.h"
#include "platform/testing/test_objects.h"
#include "runtime/interval_timer.h"
#include "runtime/missing_value.h"
#include "runtime/random/random_generator.h"
#include "runtime/random/thread_generators.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"
#include "workfile/active_page.h"

namespace tamrix {
namespace {

class MathFunctionsTest : public ::testing::Test, protected testing::StatementParsing {
 protected:
  void SetUp() override {
    registerMathAndDateFunctions();
    threadErrorClear();
  }
  void TearDown() override {
    threadErrorClear();
    currentProgramRunContext().takeParseResult();
  }

  // Runs a statement and keeps its value; "= e" gives the value of e. The
  // error code comes back (0 for none) and is cleared.
  int32_t run(const std::string& statement) {
    value_.reset();
    tree_ = parse(statement);
    if (tree_ == nullptr) {
      const int32_t error = currentThreadErrorCode();
      threadErrorClear();
      return error == 0 ? -1 : error;
    }
    ParseNode* node = tree_.get();
    if (node->nodeKind == evalcode::kDisplay && node->childCount() == 1) node = node->child(0);
    value_ = node->evaluate();
    const int32_t error = currentThreadErrorCode();
    subject_ = std::string(threadErrorRecord().subject.view());
    detail_ = std::string(threadErrorRecord().detail.view());
    threadErrorClear();
    return error;
  }

  double number(const std::string& expression) {
    const int32_t error = run("= " + expression);
    EXPECT_EQ(error, 0) << expression;
    return value_.kind() == 35 ? value_.asNumber() : NA;
  }

  Matrix* addMatrix(const char* name, int32_t rows, int32_t columns, std::initializer_list<double> values) {
    Matrix* m = Matrix::constructNamed(vstring(name), columns, rows, true, true, true);
    int32_t k = 0;
    for (double x : values) {
      *m->elementAddress(k / rows, k % rows) = x;
      ++k;
    }
    return m;
  }

  template <class T>
  T* object(const char* name) {
    return dynamic_cast<T*>(page_->findObjectOfType(vstring(name), 0, false));
  }

  // The elements of the value (column by column), empty for another value.
  std::vector<double> elements() const {
    std::vector<double> out;
    if (auto* m = dynamic_cast<BaseMatrix*>(value_.obj))
      out.assign(m->elements(), m->elements() + m->elementCount());
    return out;
  }

  testing::TestPage page_{"u 3"};
  std::unique_ptr<ParseNode> tree_;
  NodeValue value_;
  std::string subject_, detail_;
};

TEST_F(MathFunctionsTest, ScalarCallsAndArgumentCounts) {
  run("scalar s = 2");
  run("string t = \"abc\"");
  struct Row {
    const char* expression;
    int32_t error;
    double value;  // checked to 1e-12 relative unless NA
  } rows[] = {
      {"@erf(-1)", 0, -0.8427007929497149},
      {"@log(2)", 0, 0.6931471805599453},
      {"@log(s)", 0, 0.6931471805599453},
      {"log(s)", 0, 0.6931471805599453},  // the spelling without "@"
      {"@cnorm(1.96)", 0, 0.9750021048517795},
      {"@gammalog(5)", 0, 3.178053830347945},
      {"@chisq(3.84, 1)", 0, 0.05004352124870509},
      {"@beta(2, 3)", 0, 1.0 / 12},
      {"@betainc(0.5, 2, 3)", 0, 0.6875},  // sum of binomial terms
      {"@beta(2, \"3\")", 0, 1.0 / 12},    // a later argument reads as a number
      {"-s", 0, -2},
      {"@log(na)", 0, NA},
      {"@log(0-1)", 64, NA},  // the function's own domain error
      {"@abs(1, 2)", 216, NA},
      {"@beta(2)", 214, NA},
      {"@beta(1, 2, 3)", 216, NA},
      {"@betainc(1, 2)", 214, NA},
      {"@betaincder(0.5, 2, 3)", 214, NA},
      {"@ctukey(1, 2, 3, 4, 5)", 216, NA},
      {"@log(\"abc\")", 247, NA},
      {"@log(t)", 247, NA},
      {"@beta(2, t)", 193, NA},
  };
  for (const Row& r : rows) {
    const int32_t error = run(std::string("= ") + r.expression);
    EXPECT_EQ(error, r.error) << r.expression;
    if (error != 0 || r.error != 0) continue;
    ASSERT_EQ(value_.kind(), 35) << r.expression;
    const double x = value_.asNumber();
    if (std::isnan(r.value)) {
      EXPECT_TRUE(isNA(x)) << r.expression;
    } else {
      EXPECT_NEAR(x, r.value, 1e-12 * std::fabs(r.value)) << r.expression;
    }
  }
  // The draws take no argument; the grammar writes them without
  // parentheses, so the calls are built here.
  for (const int32_t code : {1319, 1313, 797}) {
    ParseNode call(code);
    auto one = std::make_unique<ParseNode>();
    one->initNumber(257, 1);
    call.addChild(std::move(one));
    NodeValue v = call.evaluate();
    EXPECT_EQ(currentThreadErrorCode(), 216) << code;
    threadErrorClear();
  }
  // The elapsed time since TIC, read without a status message.
  startClock();
  const double t1 = number("@toc");
  const double t2 = number("@toc");
  EXPECT_TRUE(t1 >= 0 && t1 <= t2 && t2 < 60) << t1 << " " << t2;
  // A string names its kind and the matrix the function wants.
  EXPECT_EQ(run("= @log(t)"), 247);
  EXPECT_EQ(subject_, "STRING T");
  EXPECT_EQ(detail_, "matrix");
}

TEST_F(MathFunctionsTest, EveryCodeOfTheArityTableReachesItsFunction) {
  // A function number the table gives a wrong count would reach no
  // function (281) or be refused by count.
  for (int32_t code = 0; code < 4096; ++code) {
    int32_t least = 0, most = 0;
    if (!numericFunctionArity(code, least, most)) continue;
    for (int32_t count = least; count <= most; ++count) {
      ParseNode call(code);
      for (int32_t i = 0; i < count; ++i) {
        auto argument = std::make_unique<ParseNode>();
        argument->initNumber(257, i == 0 ? 0.5 : 2.0 + i);
        call.addChild(std::move(argument));
      }
      NodeValue v = call.evaluate();
      const int32_t error = currentThreadErrorCode();
      EXPECT_TRUE(error != 281 && error != 214 && error != 215 && error != 216)
          << "code " << code << " with " << count << " arguments: error " << error;
      threadErrorClear();
    }
  }
  // The studentized range (x, degrees of freedom, means, ranges): the
  // fourth argument defaults to 1. Published table: the 0.95 point of the
  // range of 3 means with 20 degrees of freedom is 3.578.
  EXPECT_NEAR(number("@ctukey(3.578, 20, 3)"), 0.95, 1e-4);
  EXPECT_EQ(number("@ctukey(3.578, 20, 3)"), number("@ctukey(3.578, 20, 3, 1)"));
  EXPECT_NEAR(number("@qtukey(0.95, 20, 3)"), 3.578, 1e-3);
}

TEST_F(MathFunctionsTest, MatricesGiveNewObjectsComputedElementByElement) {
  Matrix* m = addMatrix("M", 2, 2, {1, 2, 3, 4});
  ASSERT_EQ(run("= @log(m)"), 0);
  ASSERT_NE(value_.obj, m);
  EXPECT_TRUE(value_.owned);
  EXPECT_EQ(value_.kind(), 41);
  auto* r = dynamic_cast<BaseMatrix*>(value_.obj);
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->rowCount(), 2);
  EXPECT_EQ(r->columnCount(), 2);
  for (int32_t j = 0; j < 2; ++j) {
    for (int32_t i = 0; i < 2; ++i) {
      EXPECT_DOUBLE_EQ(*r->elementAddress(j, i), std::log(*m->elementAddress(j, i)));
    }
  }
  EXPECT_EQ(*m->elementAddress(1, 1), 4.0) << "the argument is left alone";
  // B(x, 2) = 1 / (x (x + 1)).
  ASSERT_EQ(run("= @beta(m, 2)"), 0);
  std::vector<double> got = elements();
  ASSERT_EQ(got.size(), 4u);
  for (size_t k = 0; k < 4; ++k) {
    const double x = m->elements()[k];
    EXPECT_NEAR(got[k], 1.0 / (x * (x + 1.0)), 1e-14);
  }
  // Pairs of the same kind; the sizes must agree.
  addMatrix("P", 2, 2, {2, 2, 3, 3});
  ASSERT_EQ(run("= @beta(m, p)"), 0);
  EXPECT_NEAR(elements()[3], 1.0 / (4 * 5 * 6 / 2.0), 1e-14);  // B(4, 3) = 2! 3! / 6!
  addMatrix("WIDE", 2, 3, {1, 2, 3, 4, 5, 6});
  EXPECT_EQ(run("= @beta(m, wide)"), 127);
  // Negation makes a new matrix.
  ASSERT_EQ(run("= -m"), 0);
  EXPECT_EQ(elements(), (std::vector<double>{-1, -2, -3, -4}));
  EXPECT_EQ(m->elements()[0], 1.0);
  // Three and four arguments: objects of the first kind, then numbers.
  ASSERT_EQ(run("= @ctukey(m, 20, 3)"), 0);
  got = elements();
  ASSERT_EQ(run("= @ctukey(m, 20, 3, 1)"), 0);
  EXPECT_EQ(elements(), got);
  ASSERT_EQ(got.size(), 4u);
  EXPECT_DOUBLE_EQ(got[2], number("@ctukey(3, 20, 3)"));
  ASSERT_EQ(run("= @betainc(m / 5, p, p)"), 0);
  got = elements();
  ASSERT_EQ(got.size(), 4u);
  EXPECT_DOUBLE_EQ(got[1], number("@betainc(0.4, 2, 2)"));
  EXPECT_EQ(run("= @betainc(m / 5, 2, p)"), 247) << "an object after a number";
}

TEST_F(MathFunctionsTest, KindsTheElementFormRefusesOrKeeps) {
  addMatrix("M", 2, 2, {1, 2, 3, 4});
  run("vector(2) v");
  run("sym(2) q");
  run("string t = \"x\"");
  EXPECT_EQ(run("= @beta(m, v)"), 247);
  EXPECT_EQ(subject_, "VECTOR V");
  EXPECT_EQ(run("= @beta(m, t)"), 247);
  EXPECT_EQ(run("= @abs(t)"), 247);
  // A symmetric matrix stays symmetric.
  auto* q = object<BaseMatrix>("Q");
  ASSERT_NE(q, nullptr);
  *q->elementAddress(0, 1) = -5;
  ASSERT_EQ(run("= @abs(q)"), 0);
  EXPECT_EQ(value_.kind(), 40);
  EXPECT_EQ(*dynamic_cast<BaseMatrix*>(value_.obj)->elementAddress(1, 0), 5.0);
  // A domain error fails the statement and leaves no value.
  addMatrix("NEG", 1, 2, {1, -1});
  EXPECT_EQ(run("= @log(neg)"), 64);
  EXPECT_TRUE(value_.empty());
}

TEST_F(MathFunctionsTest, ANumberAMatrixElementAndASeriesObservationAgree) {
  series* y = series::constructNamed(vstring("Y"), true, true, 0);
  ASSERT_NE(y, nullptr);
  y->elements()[0] = 0.25;
  y->elements()[1] = -1;
  y->elements()[2] = NA;
  addMatrix("M", 1, 1, {-1});
  const double scalar = number("@erf(-1)");
  ASSERT_EQ(run("= @erf(m)"), 0);
  const double element = elements()[0];
  ASSERT_EQ(run("= @erf(y)"), 0);
  EXPECT_EQ(value_.kind(), 44);
  const std::vector<double> observations = elements();
  ASSERT_EQ(observations.size(), 3u) << "every observation of the page";
  EXPECT_EQ(scalar, element);
  EXPECT_EQ(scalar, observations[1]);
  EXPECT_NEAR(scalar, std::erf(-1.0), 1e-15);
  EXPECT_TRUE(isNA(observations[2]));
  EXPECT_EQ(y->elements()[1], -1.0);
}

TEST_F(MathFunctionsTest, RandomFillsDrawIntoTheirTarget) {
  Matrix* m = addMatrix("M", 2, 2, {0, 0, 0, 0});
  // The fill with a fixed seed repeats, and gives the generator's own
  // normal draws in storage order.
  currentRandomGenerator().seed(4711);
  ASSERT_EQ(run("rnorm(m)"), 0);
  EXPECT_EQ(value_.obj, m) << "the statement's value is the target";
  const std::vector<double> first(m->elements(), m->elements() + 4);
  currentRandomGenerator().seed(4711);
  ASSERT_EQ(run("nrnd(m)"), 0);
  EXPECT_EQ(std::vector<double>(m->elements(), m->elements() + 4), first);
  currentRandomGenerator().seed(4711);
  for (double x : first) EXPECT_EQ(x, currentRandomGenerator().nextNormal());
  EXPECT_NE(first[0], first[1]);

  run("scalar s = 0");
  ASSERT_EQ(run("runif(s, 2, 3)"), 0);
  const double s = object<Scalar>("S")->value();
  EXPECT_TRUE(s >= 2 && s <= 3) << s;
  // Matrix parameters give each element its own: uniform on [k, k + 1],
  // intervals that do not overlap.
  addMatrix("K", 2, 2, {1, 2, 3, 4});
  addMatrix("K1", 2, 2, {2, 3, 4, 5});
  ASSERT_EQ(run("runif(m, k, k1)"), 0);
  for (int32_t e = 0; e < 4; ++e) {
    EXPECT_TRUE(m->elements()[e] >= e + 1 && m->elements()[e] <= e + 2) << e << ": " << m->elements()[e];
  }
  ASSERT_EQ(run("runif(m, 5, 6)"), 0);
  const double last = m->elements()[3];
  EXPECT_TRUE(last >= 5 && last <= 6) << last;
  run("string t = \"x\"");
  run("vector(3) v");
  struct Row {
    const char* statement;
    int32_t error;
  } errors[] = {
      {"rnorm(t)", 5},       {"rnorm(m, 1)", 216},    {"runif(m, 2)", 215},  {"runif(m, 2, 3, 4)", 216},
      {"rchisq(s, m)", 247}, {"runif(m, k, 3)", 247}, {"rchisq(m, v)", 127}, {"rchisq(m, t)", 247},
  };
  for (const Row& r : errors) EXPECT_EQ(run(r.statement), r.error) << r.statement;
  EXPECT_EQ(m->elements()[3], last) << "a refused fill draws nothing";
  EXPECT_EQ(run("rchisq(s, m)"), 247);
  EXPECT_EQ(subject_, "MATRIX M");
  EXPECT_EQ(detail_, "scalar S");

  // A series is filled over the whole page; a formula series keeps the
  // values its formula gives.
  series* y = series::constructNamed(vstring("Y"), true, true, 0);
  series* f = series::constructNamed(vstring("F"), true, true, 0);
  ASSERT_NE(y, nullptr);
  ASSERT_NE(f, nullptr);
  ASSERT_EQ(run("runif(y, 7, 8)"), 0);
  for (int32_t t = 0; t < 3; ++t) EXPECT_TRUE(y->valueAt(t) >= 7 && y->valueAt(t) <= 8) << t;
  f->setKind(serieskind::kFormula);
  EXPECT_EQ(run("rnorm(f)"), 481);
  EXPECT_TRUE(isNA(f->valueAt(0)));
}

}  // namespace
}  // namespace tamrix
