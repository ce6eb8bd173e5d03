// LS through the command on the linear regression reference datasets: the
// data filled into series, the powers of x made as series by typed lines,
// and every certified coefficient, standard error, regression standard
// error and R-squared compared as the log relative error (LRE). The data
// files are the ones the solver's own test reads (matrix/tests/data/nist).
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "data/series/series.h"
#include "estimation/equation/eq_estimates.h"
#include "estimation/equation/equation.h"
#include "estimation/tests/command_lines.h"
#include "lang/command/command_processor.h"
#include "objects/page.h"
#include "platform/testing/certified_regression.h"
#include "platform/testing/test_support.h"
#include "runtime/thread_error.h"
#include "workfile/active_page.h"

namespace tamrix {
namespace {

struct Dataset {
  const char* name;
  int32_t degree;  // of the polynomial in x; -1 for the listed columns
  bool intercept;
  double minimumLre;
};

// Filip's data as doubles carry only about 7.9 digits of its certified values.
constexpr Dataset kDatasets[] = {
    {"Norris", 1, true, 10},   {"Pontius", 2, true, 10},  {"NoInt1", 1, false, 10},
    {"NoInt2", 1, false, 10},  {"Filip", 10, true, 7.9},  {"Longley", -1, true, 10},
    {"Wampler1", 5, true, 10}, {"Wampler2", 5, true, 10}, {"Wampler3", 5, true, 10},
    {"Wampler4", 5, true, 10}, {"Wampler5", 5, true, 10},
};

using Certified = testing::CertifiedRegression;
using testing::logRelativeError;

Certified readDataset(const std::string& name) {
  return testing::readCertifiedRegression(std::string(tamrixTestSourceRoot()) + "/matrix/tests/data/nist/" + name +
                                          ".dat");
}

using testing::run;

TEST(LsReferenceData, CertifiedValuesThroughTheCommand) {
  for (const Dataset& set : kDatasets) {
    SCOPED_TRACE(set.name);
    const Certified c = readDataset(set.name);
    ASSERT_FALSE(c.data.empty());
    testing::CreatedWorkfile page("u " + std::to_string(c.data.size()));
    const size_t columns = c.data[0].size();
    for (size_t j = 0; j < columns; ++j) {
      const std::string name = j == 0 ? "Y" : "X" + std::to_string(j);
      series* s = series::constructNamed(vstring(name.c_str()), true, true, serieskind::kNumeric);
      ASSERT_NE(s, nullptr);
      for (size_t i = 0; i < c.data.size(); ++i) s->elements()[i] = c.data[i][j];
    }
    std::string specification = set.intercept ? "y c" : "y";
    if (set.degree < 0) {
      for (size_t j = 1; j < columns; ++j) specification += " x" + std::to_string(j);
    } else {
      // Powers by repeated multiplication, as a user's series give them.
      specification += " x1";
      for (int32_t p = 2; p <= set.degree; ++p) {
        run("series p" + std::to_string(p) + " = " +
            (p == 2 ? std::string("x1") : "p" + std::to_string(p - 1)) + " * x1");
        specification += " p" + std::to_string(p);
      }
    }
    run("equation eq.ls " + specification);
    ASSERT_EQ(currentThreadErrorCode(), 0);
    nobject* o = page->findObject(vstring("EQ"), 0, false);
    auto* eq = dynamic_cast<Equation*>(o);
    ASSERT_NE(eq, nullptr);
    const EqEstimates& r = *eq->estimates();
    ASSERT_EQ(static_cast<size_t>(r.coefficientCount()), c.estimates.size());
    for (size_t j = 0; j < c.estimates.size(); ++j) {
      SCOPED_TRACE(j);
      EXPECT_GE(logRelativeError(r.values()[j], c.estimates[j]), set.minimumLre);
      EXPECT_GE(logRelativeError(std::sqrt(r.covariance(static_cast<int32_t>(j), static_cast<int32_t>(j))),
                                 c.errors[j]),
                set.minimumLre);
    }
    EXPECT_GE(logRelativeError(r.statistics().getValue(4), c.sd), set.minimumLre);
    // Without an intercept the certified R-squared is the uncentred one; the
    // equation reports the centred R-squared of every specification.
    if (set.intercept) {
      EXPECT_GE(logRelativeError(r.statistics().getValue(0), c.r2), set.minimumLre);
    }
    threadErrorClear();
  }
}

}  // namespace
}  // namespace tamrix
