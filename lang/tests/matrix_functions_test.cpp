// The matrix @-functions of the command language run through the evaluator
// on a small page: values against numpy (data/matrix_functions_reference.py),
// the shapes of created and reshaped results, the statement words that
// place blocks in place, and the argument errors.

#include "lang/eval/matrix_functions.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "data/matrix/matrix.h"
#include "data/matrix/vector.h"
#include "data/scalar/scalar.h"
#include "lang/eval/string_functions.h"
#include "lang/tests/function_test_support.h"
#include "runtime/missing_value.h"

namespace tamrix {
namespace {

// Both row types stand ahead of the include below because its reference tables are built from
// them.
struct NumberRow {
  const char* text;
  double value;
};
// Elements are listed row by row: T below, 3 by 2 with 1 to 6, has the rows (1, 2), (3, 4) and (5,
// 6).
struct MatrixRow {
  const char* text;
  int32_t rows;
  int32_t columns;
  std::vector<double> elements;
};

#include "lang/tests/data/matrix_functions_reference.inc"

class MatrixFunctions : public testing::FunctionPageTest {
 protected:
  void SetUp() override {
    FunctionPageTest::SetUp();
    registerMatrixFunctions();
    addMatrix("M", 3, 3, {4, -2, 1, 3, 6, -4, 2, 1, 8});
    addSymmetric("S", 3, {4, 2, 0.6, 2, 5, 1, 0.6, 1, 3});
    addMatrix("T", 3, 2, {1, 2, 3, 4, 5, 6});
    // W is T transposed.
    addMatrix("W", 2, 3, {1, 3, 5, 2, 4, 6});
    addVector("V", {1, 2, 3});
    addVector("U", {4, -1, 2});
    // U0 holds the ranks of U's elements 4, -1, 2. As a permutation of 1 to 3 it also serves as a
    // valid rank vector for the 3 by 3 matrices.
    addVector("U0", {3, 1, 2});
  }
};

TEST_F(MatrixFunctions, NumbersAgreeWithTheReference) {
  for (const NumberRow& r : kNumberRows) {
    const testing::Evaluated got = eval(r.text);
    ASSERT_EQ(got.error, 0) << r.text << " subject " << got.subject;
    EXPECT_EQ(got.kind, 35) << r.text;
    // The added 1 keeps the tolerance usable near zero: it is 1e-9 for a value of 0 and about 1e-6
    // for 1000.
    EXPECT_NEAR(got.number, r.value, 1e-9 * (1 + std::abs(r.value))) << r.text;
  }
}

TEST_F(MatrixFunctions, MatricesAgreeWithTheReference) {
  for (const MatrixRow& r : kMatrixRows) {
    testing::expectElementsNear(eval(r.text), r.rows, r.columns, r.elements, r.text, 1e-9);
  }
}

TEST_F(MatrixFunctions, EigenvectorsSolveTheEigenproblem) {
  // Repeats the elements of the fixture's S, so the two must change together.
  const double s[3][3] = {{4, 2, 0.6}, {2, 5, 1}, {0.6, 1, 3}};
  const testing::Evaluated values = eval("@eigenvalues(s)");
  const testing::Evaluated vectors = eval("@eigenvectors(s)");
  ASSERT_EQ(values.elements.size(), 3U);
  ASSERT_EQ(vectors.rows, 3);
  ASSERT_EQ(vectors.columns, 3);
  // Column j of the vectors belongs to the j-th smallest value: S v = l v.
  for (int32_t j = 0; j < 3; ++j) {
    for (int32_t i = 0; i < 3; ++i) {
      double sv = 0;
      for (int32_t k = 0; k < 3; ++k) sv += s[i][k] * vectors.elements[k * 3 + j];
      // The equation holds whichever sign an eigenvector comes with, so no sign convention is
      // needed here.
      EXPECT_NEAR(sv, values.elements[j] * vectors.elements[i * 3 + j], 1e-12) << i << "," << j;
    }
  }
}

TEST_F(MatrixFunctions, PropertiesOfSingularAndIncompleteMatrices) {
  // The second row is twice the first, so the rank is 1 and the determinant 1*4 - 2*2 = 0.
  addMatrix("Z", 2, 2, {1, 2, 2, 4});
  addMatrix("MNA", 2, 2, {1, NA, 0, 1});
  EXPECT_EQ(eval("@issingular(z)").number, 1);
  EXPECT_EQ(eval("@issingular(m)").number, 0);
  EXPECT_EQ(eval("@rank(z)").number, 1);
  EXPECT_EQ(eval("@det(z)").number, 0);
  // A matrix holding NA is refused before any numeric work.
  for (const char* text : {"@cond(mna)", "@det(mna)", "@inverse(mna)", "@svd(mna)", "@pinverse(mna)"}) {
    EXPECT_EQ(eval(text).error, 265) << text;
  }
  // @NAN and @REPLACE give new copies; the object keeps its NA.
  testing::expectElementsNear(eval("@nan(mna, -1)"), 2, 2, {1, -1, 0, 1}, "@nan", 0);
  testing::expectElementsNear(eval("@replace(mna, 1, 9)"), 2, 2, {9, NA, 0, 9}, "@replace", 0);
  // NA can itself be the value searched for. Element 1 is row 1, column 2, where MNA has its NA.
  EXPECT_EQ(eval("@replace(mna, NA, 7)").elements[1], 7);
  // The count goes by column: none in the first, one in the second.
  EXPECT_EQ(eval("@cnas(mna)").elements, (std::vector<double>{0, 1}));
}

TEST_F(MatrixFunctions, CreatedAndReshapedShapes) {
  // Kind 41 is a general matrix, 40 a symmetric one and 42 a vector. Row and column vectors share
  // 42, so only the shape tells them apart.
  struct Row {
    const char* text;
    int32_t kind;
    int32_t rows;
    int32_t columns;
    std::vector<double> elements;
  } rows[] = {
      {"@ones(3)", 42, 3, 1, {1, 1, 1}},
      {"@ones(3, 2)", 41, 3, 2, {1, 1, 1, 1, 1, 1}},
      {"@zeros(2)", 42, 2, 1, {0, 0}},
      {"@zeros(1, 2)", 41, 1, 2, {0, 0}},
      {"@identity(2)", 40, 2, 2, {1, 0, 0, 1}},
      {"@filledmatrix(2, 3, 7)", 41, 2, 3, {7, 7, 7, 7, 7, 7}},
      {"@filledsym(2, 5)", 40, 2, 2, {5, 5, 5, 5}},
      {"@filledrowvector(3, 2)", 42, 1, 3, {2, 2, 2}},
      {"@filledvector(2, NA)", 42, 2, 1, {NA, NA}},
      {"@unitvector(3, 2)", 42, 3, 1, {0, 1, 0}},
      {"@unvec(@vec(t), 2)", 41, 2, 3, {1, 5, 4, 3, 2, 6}},
      {"@unvech(@filledvector(6, 1))", 40, 3, 3, {1, 1, 1, 1, 1, 1, 1, 1, 1}},
      {"@transpose(@transpose(t))", 41, 3, 2, {1, 2, 3, 4, 5, 6}},
      {"@transpose(v)", 42, 1, 3, {1, 2, 3}},
      {"@csum(t)", 42, 1, 2, {9, 12}},
      {"@ranks(u)", 42, 3, 1, {3, 1, 2}},
      {"@ranks(@filledvector(3, 1), \"a\", \"f\")", 42, 3, 1, {1, 1, 1}},
      {"@ranks(@filledvector(3, 1))", 42, 3, 1, {2, 2, 2}},
      {"@colranks(t, \"d\")", 41, 3, 2, {3, 3, 2, 2, 1, 1}},
      {"@rowranks(m)", 41, 3, 3, {3, 1, 2, 2, 3, 1, 2, 1, 3}},
  };
  // For the @unvec row, @vec(t) stacks T's columns into 1, 3, 5, 2, 4, 6. Refilled by columns of
  // two, that gives (1, 3), (5, 2), (4, 6), which reads 1, 5, 4, 3, 2, 6 by rows.
  for (const Row& r : rows) {
    // Ties show in the @ranks rows: three equal elements share the ranks 1, 2 and 3, whose mean 2
    // is the default result, while the options "a" and "f" give each of them 1.
    const testing::Evaluated got = eval(r.text);
    EXPECT_EQ(got.kind, r.kind) << r.text;
    testing::expectElementsNear(got, r.rows, r.columns, r.elements, r.text, 0);
  }
  // Random matrices take the shape and their draws from the generator.
  const testing::Evaluated uniform = eval("@mrnd(2, 3)");
  ASSERT_EQ(uniform.rows * uniform.columns, 6);
  for (double x : uniform.elements) EXPECT_TRUE(x >= 0 && x < 1) << x;
  // Each eval draws again, so only the shape and kind are compared, not the values.
  EXPECT_EQ(eval("@mnrnd(4)").rows, 4);
  EXPECT_EQ(eval("@mnrnd(4)").kind, 42);
}

TEST_F(MatrixFunctions, SingularValueDecompositionFillsItsTargets) {
  // The targets start with a single element each on purpose: the call must resize them to two
  // values and a 2 by 2 matrix.
  addVector("SV", {0});
  addMatrix("RV", 1, 1, {0});
  const testing::Evaluated u = eval("@svd(t, sv, rv)");
  ASSERT_EQ(u.error, 0) << u.subject;
  ASSERT_EQ(u.rows, 3);
  ASSERT_EQ(u.columns, 2);
  auto* sv = dynamic_cast<Vector*>(page_->findObjectOfType(vstring("SV"), 0, false));
  auto* rv = dynamic_cast<Matrix*>(page_->findObjectOfType(vstring("RV"), 0, false));
  ASSERT_EQ(sv->elementCount(), 2);
  ASSERT_EQ(rv->rows(), 2);
  for (int32_t i = 0; i < 2; ++i) EXPECT_NEAR(sv->elements()[i], kSingularValuesT[i], 1e-12);
  for (int32_t k = 0; k < 4; ++k) {
    // Singular vectors are fixed only up to sign, so absolute values are compared. The product
    // below checks the signs, because a flip shared by U and V cancels out there.
    EXPECT_NEAR(std::abs(*rv->elementAt(k / 2, k % 2)), kRightVectorsAbsT[k], 1e-12) << k;
  }
  // U diag(w) V' gives T back.
  for (int32_t i = 0; i < 3; ++i) {
    for (int32_t j = 0; j < 2; ++j) {
      double x = 0;
      for (int32_t k = 0; k < 2; ++k) x += u.elements[i * 2 + k] * sv->elements()[k] * *rv->elementAt(j, k);
      // T's element in row i, column j, counted from 0, is 1 + 2i + j; the last one is 1 + 4 + 1 =
      // 6.
      EXPECT_NEAR(x, 1.0 + i * 2 + j, 1e-12);
    }
  }
  // Without targets the values go to temporaries; U is still the result.
  EXPECT_EQ(eval("@svd(s)").rows, 3);
  // A target must exist beforehand: an unknown name is reported and not created.
  const testing::Evaluated undeclared = eval("@svd(t, nosuch)");
  EXPECT_EQ(undeclared.error, 2103);
  EXPECT_EQ(undeclared.subject, "NOSUCH");
  // A symmetric matrix cannot take the singular values.
  EXPECT_EQ(eval("@svd(t, s)").error, 207);
  EXPECT_EQ(eval("@svd(3)").error, 207);
}

TEST_F(MatrixFunctions, PlacementWordsChangeTheirTarget) {
  addMatrix("P", 3, 3, {0, 0, 0, 0, 0, 0, 0, 0, 0});
  // The three words write over each other, so their order matters. Column 2 becomes 1, 2, 3, then
  // row 3 becomes 4, -1, 2, replacing the 3, and the identity replaces the 1 and 2 that were left
  // in the top block.
  ASSERT_EQ(eval("colplace(p, v, 2)", true).error, 0);
  ASSERT_EQ(eval("rowplace(p, @transpose(u), 3)", true).error, 0);
  ASSERT_EQ(eval("matplace(p, @identity(2), 1, 1)", true).error, 0);
  testing::expectElementsNear(eval("p"), 3, 3, {1, 0, 0, 0, 1, 0, 4, -1, 2}, "placed", 0);
  // The index defaults to 1.
  ASSERT_EQ(eval("colplace(p, @filledvector(3, 9))", true).error, 0);
  testing::expectElementsNear(eval("p"), 3, 3, {9, 0, 0, 9, 1, 0, 9, -1, 2}, "column 1", 0);
  // Positions count from 1, so 4 lies outside the three columns.
  EXPECT_EQ(eval("colplace(p, v, 4)", true).error, 119);
  EXPECT_EQ(eval("colplace(p, 3, 1)", true).error, 601);
}

TEST_F(MatrixFunctions, ArgumentErrors) {
  // The values are symmetric but the object is a general matrix. @eigenvalues goes by the object's
  // kind and refuses it.
  addMatrix("FULLSYM", 2, 2, {2, 1, 1, 2});
  // Six elements do not divide into rows of 4, which @unvec refuses.
  addVector("V6", {1, 2, 3, 4, 5, 6});
  // A packed symmetric matrix of order n has n(n + 1)/2 elements, that is 1, 3, 6 and so on, so 5
  // fits no order.
  addVector("V5", {1, 2, 3, 4, 5});
  // Rank 1 appears twice and 3 is absent, so this is no permutation.
  addVector("REP", {1, 1, 2});
  auto* scalar = Scalar::constructWithValue(3).release();
  // The name makes the scalar reachable from expressions as SC; without it the @pinverse(sc) rows
  // would test an unknown name instead.
  ASSERT_TRUE(scalar->assignName(vstring("SC"), true, true));
  struct Row {
    const char* text;
    int32_t error;
    const char* subject;  // checked when not null
  } rows[] = {
      {"@unvec(v6, 4)", 2109, nullptr},
      {"@unvec(v6, 2.5)", 606, nullptr},
      {"@unvec(m, 3)", 247, "MATRIX M"},
      {"@unvech(v5)", 2109, nullptr},
      {"@rapplyranks(m, rep)", 1932, nullptr},
      {"@capplyranks(m, m)", 1935, "M"},
      {"@capplyranks(s, u0)", 1934, "S"},
      {"@capplyranks(m, v6)", 19, nullptr},
      {"@capplyranks(m, u0, 4)", 1503, nullptr},
      {"@rapplyranks(m, u0, 0)", 1504, nullptr},
      {"@eigenvalues(fullsym)", 204, nullptr},
      {"@eigenvectors(m)", 204, nullptr},
      {"@pinverse(sc)", 225, "\"SC\""},
      {"@pinverse(m, 1, 2)", 216, nullptr},
      {"@pinverse(m, v)", 601, nullptr},
      {"@cholesky(m)", 247, "MATRIX M"},
      {"@inverse(3)", 206, nullptr},
      {"@einv(s)", 203, nullptr},
      {"@transpose(s)", 203, nullptr},
      {"@sort(s)", 203, nullptr},
      {"@makediagonal(m)", 205, nullptr},
      {"@colranks(s)", 1934, nullptr},
      {"@solvesystem(v, v)", 202, nullptr},
      {"@solvesystem(m, 3)", 202, nullptr},
      {"@inner(\"a\")", 208, nullptr},
      {"@inner(v, m)", 601, nullptr},
      {"@diffnorm(v, m)", 247, nullptr},
      {"@diffnorm(v, v6)", 127, nullptr},
      {"@diffnorm(v, u, \"x\")", 41, nullptr},
      {"@norm(m, 3)", 133, nullptr},
      {"@norm(v, -2)", 133, nullptr},
      {"@det(3)", 247, nullptr},
      {"@det(m, 1)", 216, nullptr},
      {"@csum(s)", 247, nullptr},
      {"@csum(m, 1)", 216, nullptr},
      {"@columnextract(m, 4)", 119, nullptr},
      {"@outer(m, v)", 601, nullptr},
      {"@emult(m, 2)", 601, nullptr},
      {"@dot(v, u, 1, 2, 3)", 216, nullptr},
      {"@replace(m, 1)", 215, nullptr},
      {"@replace(m, 1, 2, 3)", 216, nullptr},
  };
  for (const Row& r : rows) {
    const testing::Evaluated got = eval(r.text);
    EXPECT_EQ(got.error, r.error) << r.text << " subject " << got.subject;
    // Subjects differ in form between functions: kind and name, the bare name, or the name in
    // quotes. They are compared as exact text.
    if (r.subject != nullptr) {
      EXPECT_EQ(got.subject, r.subject) << r.text;
    }
  }
  const testing::Evaluated pinv = eval("@pinverse(sc)");
  EXPECT_EQ(pinv.detail, "valid object for computing a Moore-Penrose inverse.");
  // A call without arguments (which the parser does not build) names the
  // function in its detail.
  ParseNode bare(1565);
  // The node is evaluated directly, so the error stays in the thread's record for the checks below
  // and has to be cleared by hand afterwards.
  NodeValue none = bare.evaluate();
  EXPECT_EQ(currentThreadErrorCode(), 215);
  EXPECT_EQ(std::string(threadErrorRecord().detail.view()), "in Moore-Penrose inverse");
  threadErrorClear();
}

TEST_F(MatrixFunctions, ReplaceServesMatricesAndTextsInEitherRegistrationOrder) {
  // Reads a text result by evaluating the expression under the "=" node itself. A value of another
  // kind turns into "(no text)", so the comparison fails with a readable message.
  auto textResult = [this](const std::string& text) {
    std::unique_ptr<ParseNode> tree = parse("= " + text);
    NodeValue v = tree->child(0)->evaluate();
    EXPECT_EQ(currentThreadErrorCode(), 0) << text;
    const std::string out = v.isText() ? v.asText() : std::string("(no text)");
    threadErrorClear();
    return out;
  };
  // The text form first, then the matrix form over it; then the other way
  // round, which leaves each form holding the other as its predecessor.
  for (int32_t round = 0; round < 2; ++round) {
    if (round == 0) {
      registerStringFunctions();
      registerMatrixFunctions();
    } else {
      // The matrix form is still registered from round 0, so the text form now goes on top of it.
      registerStringFunctions();
    }
    EXPECT_EQ(textResult("@replace(\"aXbXc\", \"X\", \"-\")"), "a-b-c") << round;
    testing::expectElementsNear(eval("@replace(t, 2, 0)"), 3, 2, {1, 0, 3, 4, 5, 6}, "matrix form", 0);
    // Neither a text nor a matrix: refused once, never passed back and forth.
    EXPECT_EQ(eval("@replace(3, 1, 2)").error, 601) << round;
  }
  // Puts the matrix form back on top, as it was after round 0.
  registerMatrixFunctions();
}

TEST_F(MatrixFunctions, InnerProductsOfSeriesAndGroups) {
  addSeries("X", {1, 2, 3, NA, 5, 6, 7, 8});
  addSeries("Y", {2, 1, 0, 4, 1, 1, 2, 1});
  // An observation counts for the group only where both members have a value. Y's 4 stands beside
  // X's NA and drops out, so Y's own product is 12 and not 28.
  addGroup("G", {"X", "Y"});
  addSample("S1", "1990q1 1990q3");
  // x'y over the current sample where neither is NA: 2+2+0+5+6+14+8.
  EXPECT_EQ(eval("@inner(x, y)").number, 37);
  EXPECT_EQ(eval("@inner(x)").number, 1 + 4 + 9 + 25 + 36 + 49 + 64);
  // S1 covers the first three quarters: 1 + 4 + 9 = 14, and with y 2 + 2 + 0 = 4.
  EXPECT_EQ(eval("@inner(x, s1)").number, 14);
  EXPECT_EQ(eval("@inner(x, y, s1)").number, 4);
  // After two series the third argument has to be a sample; another series is refused.
  EXPECT_EQ(eval("@inner(x, y, y)").error, 601);
  // The group's cross products over the observations where no member is NA.
  testing::expectElementsNear(eval("@inner(g)"), 2, 2,
                              {1 + 4 + 9 + 25 + 36 + 49 + 64, 37, 37, 4 + 1 + 0 + 1 + 1 + 4 + 1}, "@inner(g)",
                              0);
  testing::expectElementsNear(eval("@inner(g, s1)"), 2, 2, {14, 4, 4, 5}, "@inner(g, s1)", 0);
  EXPECT_EQ(eval("@inner(g, x)").error, 41);
  // Column statistics of a series read the current sample's observations.
  testing::expectElementsNear(eval("@cmean(x)"), 1, 1, {32.0 / 7}, "@cmean(x)", 1e-15);
  // With two quarters left in the sample the sum is 1 + 2 = 3, though the series still holds all
  // its observations.
  setCurrentSample("1990q1 1990q2");
  testing::expectElementsNear(eval("@csum(x)"), 1, 1, {3}, "@csum(x)", 0);
}

TEST_F(MatrixFunctions, PageFunctionsNeedAPage) {
  // No page is active while this object lives, that is, to the end of the test.
  ActivePageScope none(nullptr);
  for (const char* text : {"@ones(2)", "@mrnd(2)", "@unvec(v, 1)", "@inner(3)", "@diffnorm(v, v)"}) {
    // The absent page is reported even for @inner(3), whose argument is not a series, group or
    // matrix.
    EXPECT_EQ(eval(text).error, 20) << text;
  }
}

}  // namespace
}  // namespace tamrix
