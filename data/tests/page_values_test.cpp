// The page's value lookups answered by real scalars, vectors, matrices and
// coefficient vectors on a real page: command texts that read numbers from
// an object, and the PARAM statement that sets coefficient elements.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <vector>

#include "data/matrix/matrix.h"
#include "data/matrix/vector.h"
#include "data/scalar/scalar.h"
#include "data/tests/matrix_test_support.h"
#include "platform/testing/test_objects.h"
#include "platform/testing/test_support.h"
#include "runtime/missing_value.h"
#include "runtime/text/command.h"
#include "runtime/text/spec_text.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"
#include "runtime/type_codes.h"

namespace tamrix {
namespace {

using testing::elementsOf;
using testing::TestPage;

// Puts real scalars, vectors, matrices and coefficient vectors on a test page, then checks what
// command::readNumbers and applyParamStatement make of texts that name them. The objects are
// created and named first, so that the lookups find them on the active page. Tables of texts
// follow, each row run with the thread error cleared so that the code compared afterwards is its
// own. Results are read from the target vector, the coefficient elements and the pending error.
template <typename T>
T* placed(T* made, const char* name) {
  EXPECT_TRUE(made->assignName(vstring(name), true, true)) << name;
  return made;
}

// Values go in the order of elementSpan(). A size mismatch ends only this helper, before the copy,
// while the calling test runs on.
void setValues(BaseMatrix& m, const std::vector<double>& values) {
  ASSERT_EQ(m.elementSpan().size(), values.size());
  std::copy(values.begin(), values.end(), m.elementSpan().begin());
}

struct NumbersCase {
  const char* text;
  size_t count;
  bool allRequired;
  std::vector<double> values;
  int32_t error;
};

TEST(PageValues, CommandNumbersReadFromAnObjectOfThePage) {
  TestPage page;
  placed(new Scalar(2.5), "S");
  setValues(*placed(new Vector(3, true, true), "V"), {1, 2, 3});
  setValues(*placed(new Vector(2, false, true), "R"), {4, NA});
  setValues(*placed(new Matrix(1, 1, true), "ONE"), {7});
  (void)page.add("G", typecode::kGroup);
  // A scalar or a 1 by 1 matrix repeats to fill the target, so "ONE" into three slots gives 7, 7,
  // 7; with allRequired set both are refused, with 227 and 16. The three elements of V do not fit
  // two slots either, which is 16 again.
  const NumbersCase cases[] = {
      {"s", 3, false, {2.5, 2.5, 2.5}, 0}, {"S", 3, true, {NA, NA, NA}, 227}, {" v ", 3, true, {1, 2, 3}, 0},
      {"V", 2, true, {NA, NA}, 16},        {"G", 2, false, {NA, NA}, 227},    {"Q", 2, false, {NA, NA}, 6},
      {"S V", 2, false, {NA, NA}, 55},     {"R", 2, false, {4, NA}, 0},       {"ONE", 3, false, {7, 7, 7}, 0},
      {"ONE", 3, true, {NA, NA, NA}, 16},
  };
  for (const NumbersCase& c : cases) {
    SCOPED_TRACE(c.text);
    threadErrorClear();
    // Starting from -1 shows that a failed read still writes NA to each slot, since the failing
    // rows expect NA and not the old value.
    std::vector<double> target(c.count, -1.0);
    command line(c.text);
    line.readNumbers(target, c.allRequired);
    EXPECT_EQ(currentThreadErrorCode(), c.error);
    for (size_t i = 0; i < c.count; ++i) {
      if (isNA(c.values[i])) {
        EXPECT_TRUE(isNA(target[i])) << i;
      } else {
        EXPECT_EQ(target[i], c.values[i]) << i;
      }
    }
  }
  threadErrorClear();
}

TEST(PageValues, ParamStatementSetsCoefficientElements) {
  // Bare: a five-element C of the test's own, whose bounds the cases reach,
  // where a made page has its fixed built-in one.
  testing::BarePage page;
  coefficient* c = placed(new coefficient(5), "C");
  coefficient* b = placed(new coefficient(2), "B");
  placed(new Matrix(1, 2, true), "M");
  const uint32_t before = c->stamp().sequence;

  // Element numbers in the text count from 1: C(3) 2 lands at index 2.
  command first("PARAM C(1) .5 C(3) 2");
  applyParamStatement(first);
  EXPECT_EQ(currentThreadErrorCode(), 0);
  EXPECT_EQ(elementsOf(*c), (std::vector<double>{0.5, 0, 2, 0, 0}));
  EXPECT_NE(c->stamp().sequence, before) << "a set element marks the vector changed";

  // A number without a name addresses C, so "2 1.5" sets C(2). The error is not cleared between
  // these three statements, and one check at the end covers them.
  command bare("param 2 1.5");
  applyParamStatement(bare);
  command other("@param b(2) -1");
  applyParamStatement(other);
  command noWord("c(5) 7");
  applyParamStatement(noWord);
  EXPECT_EQ(currentThreadErrorCode(), 0);
  EXPECT_EQ(elementsOf(*c), (std::vector<double>{0.5, 1.5, 2, 0, 7}));
  EXPECT_EQ(elementsOf(*b), (std::vector<double>{0, -1}));

  struct Case {
    const char* text;
    int32_t error;
  };
  // C has five elements, so 9 and 0 are out of range (119). Texts that do not parse give 88, and a
  // name that is absent or belongs to a plain matrix gives 6.
  const Case failures[] = {
      {"PARAM C(9) 1", 119},  {"PARAM C(0) 1", 119}, {"PARAM C(x) 1", 88},
      {"PARAM C(1) abc", 88}, {"PARAM C 1", 88},     {"PARAM 1.5 2", 88},
      {"PARAM Z(1) 1", 6},    {"PARAM M(1) 1", 6},   {"PARAM C(1", 88},
  };
  for (const Case& f : failures) {
    SCOPED_TRACE(f.text);
    threadErrorClear();
    command line(f.text);
    applyParamStatement(line);
    EXPECT_EQ(currentThreadErrorCode(), f.error);
  }
  threadErrorClear();
  // Pairs are applied as they are read: C(4) already holds 3 when C(2) turns out to have no value.
  command partial("PARAM C(4) 3 C(2)");
  applyParamStatement(partial);
  EXPECT_THAT(0, HasPendingError(88));
  EXPECT_EQ(c->elements()[3], 3.0) << "values set before the error stay";
  threadErrorClear();
  command outside("PARAM C(6) 1");
  applyParamStatement(outside);
  EXPECT_EQ(std::string(threadErrorRecord().detail.view()), "in Param statement");
  threadErrorClear();
}

}  // namespace
}  // namespace tamrix
