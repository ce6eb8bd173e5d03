// Every function against tables made once with independent tools (R and
// mpmath; the scripts beside the tables say how). Each row carries its own
// tolerance: 1e-13 relative over the bulk of the domain, 1e-10 in the far
// tails and for quantiles, absolute near a zero of the function.

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "runtime/missing_value.h"
#include "runtime/thread_error.h"
#include "stats/distributions/bessel.h"
#include "stats/distributions/beta_derivatives.h"
#include "stats/distributions/closed_form_distributions.h"
#include "stats/distributions/discrete_distributions.h"
#include "stats/distributions/gamma_family.h"
#include "stats/distributions/incomplete_beta.h"
#include "stats/distributions/incomplete_gamma.h"
#include "stats/distributions/normal.h"
#include "stats/distributions/sampling_distributions.h"
#include "stats/distributions/studentized_range.h"

namespace tamrix {
namespace {

using Function = std::function<double(double, double, double)>;

// Maps the function name in a table row to something callable with the row's three numbers.
// Functions with fewer parameters ignore the surplus, and integer switches travel as doubles and
// are cast back. Both maps are static, so they are built on the first call and the returned
// reference stays valid.
const std::map<std::string, Function>& functions() {
  static const std::map<std::string, Function> table = {
      {"normalCdf", [](double x, double u, double) { return normalCdf(x, static_cast<int32_t>(u)); }},
      {"normalDensity", [](double x, double, double) { return normalDensity(x); }},
      {"normalQuantile", [](double p, double, double) { return normalQuantile(p); }},
      {"complementaryErrorFunction", [](double x, double, double) { return complementaryErrorFunction(x); }},
      {"errorFunctionByGamma", [](double x, double, double) { return errorFunctionByGamma(x); }},
      {"complementaryErrorFunctionByGamma",
       [](double x, double, double) { return complementaryErrorFunctionByGamma(x); }},
      {"logGamma", [](double x, double, double) { return logGamma(x); }},
      {"gammaFunction", [](double x, double, double) { return gammaFunction(x); }},
      {"digamma", [](double x, double, double) { return digamma(x); }},
      {"trigamma", [](double x, double, double) { return trigamma(x); }},
      {"betaFunction", [](double a, double b, double) { return betaFunction(a, b); }},
      {"incompleteGammaRatio", [](double a, double x, double) { return incompleteGammaRatio(a, x); }},
      {"incompleteGammaComplement",
       [](double a, double x, double) { return incompleteGammaComplement(a, x); }},
      {"incompleteBetaRatio0", [](double x, double a, double b) { return incompleteBetaRatio(x, a, b, 0); }},
      {"incompleteBetaRatio1", [](double x, double a, double b) { return incompleteBetaRatio(x, a, b, 1); }},
      {"betaQuantile", [](double p, double a, double b) { return betaQuantile(p, a, b); }},
      {"tCdf", [](double t, double nu, double u) { return tCdf(t, nu, static_cast<int32_t>(u)); }},
      {"tDensity", [](double x, double nu, double) { return tDensity(x, nu); }},
      {"studentTQuantile", [](double p, double nu, double) { return studentTQuantile(p, nu); }},
      {"chiSquareQuantile", [](double p, double k, double) { return chiSquareQuantile(p, k); }},
      {"chiSquareUpperTail", [](double x, double k, double) { return chiSquareUpperTail(x, k); }},
      {"gammaQuantile", [](double p, double b, double c) { return gammaQuantile(p, b, c); }},
      {"gammaDensity", [](double x, double b, double c) { return gammaDensity(x, b, c); }},
      {"fDistUpperTail", [](double x, double n1, double n2) { return fDistUpperTail(x, n1, n2); }},
      {"fDensity", [](double x, double n1, double n2) { return fDensity(x, n1, n2); }},
      {"fQuantile", [](double p, double n1, double n2) { return fQuantile(p, n1, n2); }},
      {"chiSquareDensity", [](double x, double k, double) { return chiSquareDensity(x, k); }},
      // Discrete distributions.
      {"binomialProbability", binomialProbability},
      {"binomialCdf", binomialCdf},
      {"binomialQuantile", binomialQuantile},
      {"poissonProbability", [](double x, double l, double) { return poissonProbability(x, l); }},
      {"poissonCdf", [](double x, double l, double) { return poissonCdf(x, l); }},
      {"poissonQuantile", [](double q, double l, double) { return poissonQuantile(q, l); }},
      {"negBinomialProbability", negBinomialProbability},
      {"negBinomialCdf", negBinomialCdf},
      {"negBinomialQuantile", negBinomialQuantile},
      // Studentized range with one range unless the name says two.
      {"studentizedRangeKnownVariance",
       [](double q, double cc, double) { return studentizedRangeInner(q, 1, cc); }},
      {"studentizedRangeCdf",
       [](double q, double cc, double df) { return studentizedRangeCdf(q, 1, cc, df, 0); }},
      {"studentizedRangeUpper",
       [](double q, double cc, double df) { return studentizedRangeCdf(q, 1, cc, df, 1); }},
      {"studentizedRangeCdfTwoRanges",
       [](double q, double cc, double df) { return studentizedRangeCdf(q, 2, cc, df, 0); }},
      {"studentizedRangeUpperTwoRanges",
       [](double q, double cc, double df) { return studentizedRangeCdf(q, 2, cc, df, 1); }},
      {"studentizedRangeUpperThreeRanges",
       [](double q, double cc, double df) { return studentizedRangeCdf(q, 3, cc, df, 1); }},
      {"studentizedRangeQuantile",
       [](double p, double cc, double df) { return studentizedRangeQuantile(p, 1, cc, df, 0); }},
      // Closed-form continuous distributions.
      {"invLogit", [](double x, double, double) { return invLogit(x); }},
      {"logisticDensity", [](double x, double, double) { return logisticDensity(x); }},
      {"logit", [](double p, double, double) { return logit(p); }},
      {"extremeValueCdf", [](double x, double, double) { return extremeValueCdf(x); }},
      {"extremeValueDensity", [](double x, double, double) { return extremeValueDensity(x); }},
      {"cloglog", [](double p, double, double) { return cloglog(p); }},
      {"exponentialCdf", [](double x, double mu, double) { return exponentialCdf(x, mu); }},
      {"weibullCdf", weibullCdf},
      {"weibullDensity", weibullDensity},
      {"weibullQuantile", weibullQuantile},
      {"lognormalCdf", lognormalCdf},
      {"lognormalDensity", lognormalDensity},
      {"lognormalQuantile", lognormalQuantile},
      {"cauchyQuantile", cauchyQuantile},
      {"paretoCdf", paretoCdf},
      {"paretoDensity", paretoDensity},
      {"gedDensity", [](double x, double r, double) { return gedDensity(x, r); }},
      {"gedCdf", [](double x, double r, double) { return gedCdf(x, r); }},
      {"gedQuantile", [](double p, double r, double) { return gedQuantile(p, r); }},
      // Bessel functions of order a at b, scaled when c is 1.
      {"besselI", [](double n, double x, double scaled) { return besselIValue(n, x, scaled); }},
      {"besselK", [](double n, double x, double scaled) { return besselKValue(n, x, scaled); }},
  };
  // Adds the functions that exist in several kinds, with the kind appended to the name, such as
  // betaDerivative7. Starting from a copy of the first map, it adds 5 + 5 + 9 = 19 entries. Being
  // static, the first map can be used in the lambda without a capture.
  static const std::map<std::string, Function> withKinds = [] {
    std::map<std::string, Function> all = table;
    for (int32_t kind = 1; kind <= 9; ++kind) {
      const std::string k = std::to_string(kind);
      // The two derivative families of the beta function have kinds 1 to 5; betaDerivative alone
      // goes on to 9.
      if (kind <= 5) {
        // The kind is captured by value because the lambda is called long after the loop variable
        // is gone.
        all["betaLogDerivative" + k] = [kind](double a, double b, double) {
          return betaLogDerivative(a, b, kind);
        };
        all["betaFunctionDerivative" + k] = [kind](double a, double b, double) {
          return betaFunctionDerivative(a, b, kind);
        };
      }
      all["betaDerivative" + k] = [kind](double x, double p, double q) {
        return betaDerivative(x, p, q, kind);
      };
    }
    return all;
  }();
  // Return this map, not the first: rows naming a numbered kind would not be found there.
  return withKinds;
}

// One parsed table row. The text of the whole line is kept so that a failure can show exactly
// which row it came from.
struct Row {
  std::string line;
  std::string function;
  double a, b, c, expected, tolerance;
  bool relative;
};

// Reads comma-separated columns in the order function, a, b, c, expected, rel or another word,
// tolerance. There is no quoting, so a field cannot contain a comma.
std::vector<Row> readTable(const std::string& name) {
  std::ifstream in(std::string(TAMRIX_TEST_DATA_DIR) + "/" + name);
  // EXPECT is used because ASSERT needs a function returning void. With an unreadable file the
  // reading goes on and yields no rows, which checkTable then rejects by its row count.
  EXPECT_TRUE(in.good()) << name;
  std::vector<Row> rows;
  std::string line;
  std::getline(in, line);  // header
  while (std::getline(in, line)) {
    if (line.empty()) continue;
    std::stringstream fields(line);
    std::string part[7];
    // A line with too few fields leaves the remaining strings empty, and std::stod below then
    // throws, so a damaged row cannot pass unnoticed.
    for (std::string& p : part) std::getline(fields, p, ',');
    // The last two columns are swapped here: the tolerance is column 6 and the rel marker column
    // 5. Any marker other than exactly "rel" makes the tolerance absolute.
    rows.push_back({line, part[0], std::stod(part[1]), std::stod(part[2]), std::stod(part[3]),
                    std::stod(part[4]), std::stod(part[6]), part[5] == "rel"});
  }
  return rows;
}

// Runs each row through the function it names and compares the result within the row's own
// tolerance. A new row for a known function needs no change here; a new function name needs an
// entry in functions().
void checkTable(const std::string& name) {
  const std::vector<Row> rows = readTable(name);
  // Guards against a test that passes because its table is empty or cut short.
  EXPECT_GT(rows.size(), 50u);
  for (const Row& row : rows) {
    SCOPED_TRACE(row.line);
    const auto found = functions().find(row.function);
    // An unknown name ends the table at once, since there is nothing to call through the end
    // iterator.
    ASSERT_NE(found, functions().end());
    // Cleared for each row because functions return NA while an error is pending; one failing row
    // would otherwise drag down the rows after it.
    threadErrorClear();
    const double got = found->second(row.a, row.b, row.c);
    // A valid argument must leave no error behind, even when the value returned is right.
    EXPECT_EQ(currentThreadErrorCode(), 0);
    // Tested before the comparison, so that a NA is reported as such and not as a numeric miss.
    ASSERT_FALSE(isNA(got));
    // With an expected value of 0.05 and a tolerance of 1e-13, a relative row allows a difference
    // of 5e-15 and an absolute one the full 1e-13. A relative row expecting 0 would allow no
    // difference at all.
    const double allowed = row.relative ? row.tolerance * std::fabs(row.expected) : row.tolerance;
    // The message prints the relative miss for absolute rows too; near a zero of the function that
    // number can be huge without meaning much, and the absolute tolerance is what decides.
    EXPECT_LE(std::fabs(got - row.expected), allowed)
        << "MISS " << row.line << " got " << got << " rel " << (got - row.expected) / row.expected;
  }
  // Keeps an error raised by the last row from reaching the next test.
  threadErrorClear();
}

TEST(ReferenceValues, AgreeWithRTables) { checkTable("reference_r.csv"); }

TEST(ReferenceValues, AgreeWithMpmathTables) { checkTable("reference_mpmath.csv"); }

TEST(ReferenceValues, DiscreteStudentizedRangeAndClosedFormsAgreeWithR) {
  checkTable("reference_r_more.csv");
}

TEST(ReferenceValues, BesselGedAndBetaDerivativesAgreeWithMpmath) { checkTable("reference_mpmath_more.csv"); }

// log Gamma beside its roots, the incomplete beta ratio and its inverse with
// one shape of 1000 and more, and far tails of the studentized range.
TEST(ReferenceValues, HardestPlacesAgreeWithMpmathAndQuadrature) { checkTable("reference_mpmath_edges.csv"); }

// A pending error makes every function return NA at once and keeps the error.
TEST(ReferenceValues, EveryFunctionGivesNAWhileAnErrorIsPending) {
  std::vector<Row> rows;
  // These are the same five tables the tests above run through, so arguments known to give proper
  // values are at hand for each function.
  for (const char* name : {"reference_r.csv", "reference_mpmath.csv", "reference_r_more.csv",
                           "reference_mpmath_more.csv", "reference_mpmath_edges.csv"}) {
    const std::vector<Row> more = readTable(name);
    rows.insert(rows.end(), more.begin(), more.end());
  }
  std::map<std::string, bool> seen;
  for (const Row& row : rows) {
    // Looking up a new name inserts it as false, so the first row of a function goes on and its
    // later rows are skipped. One call per function is enough, as the arguments should not matter
    // here.
    if (seen[row.function]) continue;
    seen[row.function] = true;
    SCOPED_TRACE(row.line);
    // Set before each call, so a function that wrongly cleared the error does not spoil the check
    // of the next one.
    threadErrorSet(605);
    // The row's arguments are valid ones that yield a number in the table tests, so NA can only be
    // due to the pending error. at() throws for a name that functions() does not know.
    EXPECT_TRUE(isNA(functions().at(row.function)(row.a, row.b, row.c)));
    EXPECT_EQ(currentThreadErrorCode(), 605);
  }
  // Also proves coverage: as each name was found in functions(), equal sizes mean that no entry
  // lacks a row. Adding a function without adding a reference row fails here.
  EXPECT_EQ(seen.size(), functions().size());
  threadErrorClear();
}

}  // namespace
}  // namespace tamrix
