/*
 * Checks integer and rational operations that report a status against a table of precomputed
 * answers. Each table row names an operation, and a map turns that name into a wrapper that
 * converts the row's 64-bit inputs to the operand types, runs the operation and returns two result
 * words and a status to compare. Power limits, comparisons and fractions with a zero denominator
 * are checked directly, without the table.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <fstream>
#include <functional>
#include <limits>
#include <map>
#include <sstream>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "formulon/numbers/checked_int.h"
#include "formulon/numbers/rational.h"

namespace tamrix::formulon {
namespace {

// One line of exact_arithmetic_cases.tsv (written by
// make_exact_arithmetic_cases.py from Python's fractions and big integers).
struct ArithmeticCase {
  std::string op;
  // 64 bits hold signed and unsigned 32-bit values alike: 4294967295 would not fit an int32_t.
  int64_t in[4] = {};
  int64_t out[2] = {};
  int32_t status = 0;
  std::string line;
};

// A dash marks a cell with no value and reads as 0. Other text that does not begin with a number
// makes std::stoll throw, so a malformed row cannot pass for a zero.
int64_t cell(const std::string& text) { return text == "-" ? 0 : std::stoll(text); }

std::vector<ArithmeticCase> readCases() {
  // If the file does not open, the loop below ends at once and the result is empty; the size check
  // in the test turns that into a failure.
  std::ifstream file(std::string(TAMRIX_TEST_DATA_DIR) + "/exact_arithmetic_cases.tsv");
  std::vector<ArithmeticCase> cases;
  std::string line;
  while (std::getline(file, line)) {
    std::istringstream fields(line);
    std::vector<std::string> cells;
    std::string c;
    while (std::getline(fields, c, '\t')) cells.push_back(c);
    // Cell 0 is the operation, 1 to 4 the inputs, 5 and 6 the results and 7 the status. Lines with
    // another number of cells are skipped, so unused cells must still be filled in.
    if (cells.size() != 8) continue;
    ArithmeticCase k;
    k.op = cells[0];
    for (int i = 0; i < 4; ++i) k.in[i] = cell(cells[1 + i]);
    for (int i = 0; i < 2; ++i) k.out[i] = cell(cells[5 + i]);
    k.status = static_cast<int32_t>(cell(cells[7]));
    k.line = line;
    cases.push_back(k);
  }
  return cases;
}

int32_t i32(int64_t v) { return static_cast<int32_t>(v); }
Rational rat(int64_t num, int64_t den) { return Rational::fromParts(i32(num), i32(den)); }

// What an operation answers: two result words and a status.
struct Answer {
  int64_t a = 0;
  int64_t b = 0;
  int32_t status = 0;
};

Answer of(Rational r, int32_t status) { return {r.num, r.den, status}; }

using Operation = std::function<Answer(const int64_t*)>;

// An integer operation of two operands that stores a status.
template <class A, class B, class R>
Operation integerOperation(R (*op)(A, B, int32_t&)) {
  // A and B are deduced from the operation, so the casts give signed and unsigned functions their
  // own operand types. The second result word stays 0, and the status starts at 0, so an operation
  // that leaves it alone reports 0.
  return [op](const int64_t* in) {
    Answer r;
    r.a = op(static_cast<A>(in[0]), static_cast<B>(in[1]), r.status);
    return r;
  };
}

Rational rationalOperand(const int64_t* in) { return rat(in[0], in[1]); }
int32_t integerOperand(const int64_t* in) { return i32(in[0]); }

// A rational operation of a rational and a second operand (a rational or an
// exponent) that stores a status, which starts at -1 so that every case
// shows it is set.
template <class B>
Operation rationalOperation(Rational (*op)(Rational, B, int32_t&)) {
  return [op](const int64_t* in) {
    int32_t status = -1;
    Rational r;
    // A rational second operand uses in[2] and in[3], an exponent just in[2]. The choice is made
    // at compile time because op accepts a different type in each instantiation.
    if constexpr (std::is_same_v<B, Rational>) {
      r = op(rationalOperand(in), rationalOperand(in + 2), status);
    } else {
      r = op(rationalOperand(in), integerOperand(in + 2), status);
    }
    return of(r, status);
  };
}

const std::map<std::string, Operation>& operations() {
  // Built on the first call and then shared by all rows. The keys must match the first column of
  // the table exactly; an unknown name ends the test at that row.
  static const std::map<std::string, Operation> table = {
      {"checkedAdd", integerOperation(checkedAdd)},
      {"checkedMul", integerOperation(checkedMul)},
      {"checkedDiv", integerOperation(checkedDiv)},
      {"uintPow", integerOperation(uintPow)},
      {"intPow", integerOperation(intPow)},
      {"uintRoot", integerOperation(uintRoot)},
      {"intRoot", integerOperation(intRoot)},
      {"gcd",
       [](const int64_t* in) {
         return Answer{gcd(i32(in[0]), i32(in[1])), 0, 0};
       }},
      {"make", [](const int64_t* in) { return of(Rational(i32(in[0]), i32(in[1])), 0); }},
      {"add", rationalOperation(Rational::add)},
      {"mul", rationalOperation(Rational::mul)},
      {"div", rationalOperation(Rational::div)},
      {"powRational", rationalOperation(Rational::powRational)},
      {"pow", rationalOperation(Rational::pow)},
      {"root", rationalOperation(Rational::root)},
      {"reciprocal",
       [](const int64_t* in) {
         // Unlike the other rational rows, this one supplies the starting status itself, in the
         // third input.
         int32_t s = i32(in[2]);  // the status before: kept where the rule leaves it
         const Rational r = Rational::reciprocal(rat(in[0], in[1]), s);
         return of(r, s);
       }},
  };
  return table;
}

TEST(ExactArithmetic, EveryCaseMatchesTheIndependentReference) {
  const std::vector<ArithmeticCase> cases = readCases();
  // Without this check an empty table would run no comparisons and the test would pass.
  ASSERT_GT(cases.size(), 150u) << "the case table did not load";
  for (const ArithmeticCase& k : cases) {
    SCOPED_TRACE(k.line);
    const auto op = operations().find(k.op);
    ASSERT_NE(op, operations().end());
    const Answer got = op->second(k.in);
    EXPECT_EQ(got.a, k.out[0]);
    EXPECT_EQ(got.b, k.out[1]);
    EXPECT_EQ(got.status, k.status);
  }
}

TEST(ExactArithmetic, PowerLimitsAreTheLargestBasesBelowTwoToThe32) {
  // Computed with Python integers: max a with a**n < 2**32.
  const std::pair<uint32_t, uint32_t> cases[] = {
      {0, 4294967295u}, {1, 4294967295u}, {2, 65535}, {3, 1625}, {4, 255}, {5, 84},  {10, 9},
      {16, 3},          {20, 3},          {21, 2},    {31, 2},   {32, 1},  {1000, 1}};
  // For n = 5 the limit is 84: 84^5 is 4182119424, while 85^5 is 4437053125 and exceeds 2^32. For
  // n = 0 every power is 1, so the limit is the largest uint32_t.
  for (const auto& [n, limit] : cases) EXPECT_EQ(uintPowLimit(n), limit) << n;
}

TEST(ExactArithmetic, ComparisonAndRealValueTreatNonFiniteFractions) {
  EXPECT_EQ(Rational::compare(Rational(1, 3), Rational(1, 2)), -1);
  EXPECT_EQ(Rational::compare(Rational(2, 4), Rational(1, 2)), 0);
  EXPECT_EQ(Rational::compare(Rational(1, 0), Rational(5)), 1);
  EXPECT_EQ(Rational::compare(Rational(-1, 0), Rational(5)), -1);
  EXPECT_EQ(Rational::toReal(Rational(-3, 4)), -0.75);
  EXPECT_EQ(Rational::toReal(Rational(1, 0)), std::numeric_limits<double>::infinity());
  // NaN compares unequal even to itself, so equality cannot be used here.
  EXPECT_TRUE(std::isnan(Rational::toReal(Rational::undefined())));
  EXPECT_TRUE(Rational::isInteger(Rational(6, 3), 2));
  EXPECT_FALSE(Rational::isInteger(Rational(5, 3), 5));
  // The numerators give gcd(4, 2) = 2 and the denominators gcd(9, 3) = 3, hence 2/3.
  const Rational common = Rational::gcdPair(Rational(4, 9), Rational(2, 3));
  EXPECT_EQ(common.num, 2);
  EXPECT_EQ(common.den, 3);
}

}  // namespace
}  // namespace tamrix::formulon
