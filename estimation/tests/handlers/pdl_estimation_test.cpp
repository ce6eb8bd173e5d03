// Polynomial distributed lags through the LS command: the lag coefficients,
// their standard errors and the sum of lags against restricted least
// squares on the unrestricted lags (tests/data/make_pdl_reference.py), for
// every end-point constraint.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "data/series/series.h"
#include "estimation/equation/eq_estimates.h"
#include "estimation/equation/equation.h"
#include "estimation/equation/simulation_coef.h"
#include "estimation/tests/command_lines.h"
#include "lang/command/command_processor.h"
#include "objects/page.h"
#include "platform/testing/test_data_dir.h"
#include "platform/testing/test_support.h"
#include "runtime/thread_error.h"
#include "workfile/active_page.h"

namespace tamrix {
namespace {

// Returns the first count columns of a comma-separated file, indexed by column and then row.
// Further cells in a row are ignored, while a short row leaves the later columns shorter than the
// first.
std::vector<std::vector<double>> readPdlColumns(const std::string& path, int32_t count) {
  std::vector<std::vector<double>> columns(static_cast<size_t>(count));
  std::ifstream in(path);
  std::string line;
  // Drops the heading line, whose names std::stod could not convert.
  std::getline(in, line);
  while (std::getline(in, line)) {
    std::istringstream cells(line);
    std::string cell;
    for (int32_t c = 0; c < count && std::getline(cells, cell, ','); ++c)
      columns[static_cast<size_t>(c)].push_back(std::stod(cell));
  }
  return columns;
}

// constraint -> key -> value
std::map<int32_t, std::map<std::string, double>> readPdlReference() {
  // Each row holds a constraint, a key and a value, so "3,lag0_se,0.5" is stored as
  // out[3]["lag0_se"] = 0.5. A key repeated for the same constraint keeps its last value.
  std::map<int32_t, std::map<std::string, double>> out;
  std::ifstream in(std::string(tamrixTestDataDirectory()) + "/pdl_reference.csv");
  std::string line;
  std::getline(in, line);
  while (std::getline(in, line)) {
    std::istringstream cells(line);
    std::string constraint, key, value;
    std::getline(cells, constraint, ',');
    std::getline(cells, key, ',');
    std::getline(cells, value, ',');
    out[std::stoi(constraint)][key] = std::stod(value);
  }
  return out;
}

using testing::run;

class PdlReference : public testing::ThreadErrorFixture {
 protected:
  // Runs after a failed assertion too, so the next test begins with the program flag off.
  void TearDown() override {
    theCommandProcessor().setInProgram(false);
    ThreadErrorFixture::TearDown();
  }
};

TEST_F(PdlReference, LagDistributionForEveryEndPointConstraint) {
  const auto columns = readPdlColumns(std::string(tamrixTestDataDirectory()) + "/pdl.csv", 3);
  const auto reference = readPdlReference();
  // These two checks also catch a file that could not be opened, since the readers then return
  // empty containers without complaint.
  ASSERT_EQ(columns[0].size(), 60u);
  ASSERT_EQ(reference.size(), 4u);
  testing::CreatedWorkfile page("u 60");
  const char* names[] = {"Y", "X", "Z"};
  for (int32_t c = 0; c < 3; ++c) {
    series* s = series::constructNamed(vstring(names[c]), true, true, serieskind::kNumeric);
    ASSERT_NE(s, nullptr);
    for (size_t t = 0; t < 60; ++t) s->elements()[t] = columns[static_cast<size_t>(c)][t];
  }
  // The longest lag, so there are kLags + 1 = 7 lag coefficients counting lag 0. It has to agree
  // with the 6 written in the command below.
  constexpr int32_t kLags = 6;
  // The map runs through the constraints in ascending order, and each pass estimates EQ1 again in
  // the same workfile.
  for (const auto& [constraint, want] : reference) {
    SCOPED_TRACE("constraint " + std::to_string(constraint));
    run("equation eq1.ls y c z pdl(x, 6, 3, " + std::to_string(constraint) + ")");
    ASSERT_EQ(currentThreadErrorCode(), 0);
    auto* eq = dynamic_cast<Equation*>(page->findObject(vstring("EQ1"), 0, false));
    ASSERT_TRUE(eq != nullptr && eq->estimates() != nullptr);
    const EqEstimates& r = *eq->estimates();
    // C, Z and the polynomial's coefficients: 4 without a constraint, one
    // less for each constrained end.
    const int32_t k = 2 + 4 - (constraint == 3 ? 2 : constraint != 0 ? 1 : 0);
    // Without a constraint k is 6. One constrained end makes it 5, and constraint 3, which binds
    // both ends, makes it 4.
    ASSERT_EQ(r.coefficientCount(), k);
    // The estimated coefficients come first and the seven lag coefficients computed from them
    // follow. Unconstrained that is 6 + 7 = 13 values, with lag 0 at index 6.
    ASSERT_EQ(r.values().size(), static_cast<size_t>(k + kLags + 1));
    ASSERT_TRUE(r.extraArray.has_value());
    const std::vector<double>& extra = *r.extraArray;
    // Nine entries: the standard errors of lags 0 to 6 at indexes 0 to 6, the sum of the lags at 7
    // and its standard error at 8.
    ASSERT_EQ(extra.size(), static_cast<size_t>(kLags + 3));
    // Relative for values above 1 in size and absolute below that, so a lag coefficient near zero
    // does not demand an impossible precision.
    auto near = [](double got, double value, const std::string& what) {
      EXPECT_NEAR(got, value, 1e-9 * std::max(std::fabs(value), 1.0)) << what;
    };
    // The reference is read with at(), so a key absent from the file throws instead of passing as
    // a silent 0.
    near(r.values()[0], want.at("c"), "c");
    near(r.values()[1], want.at("z"), "z");
    for (int32_t i = 0; i <= kLags; ++i) {
      const std::string lag = "lag" + std::to_string(i);
      // The offset k moves with the constraint, so the lags must be addressed from it and not from
      // a fixed index.
      near(r.values()[static_cast<size_t>(k + i)], want.at(lag), lag);
      near(extra[static_cast<size_t>(i)], want.at(lag + "_se"), lag + "_se");
    }
    near(extra[kLags + 1], want.at("sum"), "sum");
    near(extra[kLags + 2], want.at("sum_se"), "sum_se");
    near(r.statistics().getValue(6), want.at("ssr"), "ssr");
    // One label per lag from 0 to 6, closed by "@". If the labels are absent, value_or turns that
    // into a plain mismatch.
    EXPECT_EQ(eq->pdlLabels().value_or(""), "X X(-1) X(-2) X(-3) X(-4) X(-5) X(-6) @");
    // Compares just the first ten characters, because the number of PDL terms varies with the
    // constraint. At least two remain in every case, so a space follows PDL01.
    EXPECT_EQ(eq->coefficientLabels().value_or("").substr(0, 10), "C Z PDL01 ");
    // Models draw no coefficients for the constructed terms.
    const std::unique_ptr<SimulationCoef> draws = eq->simulationCoefficients();
    // The object itself must exist; what it lacks is the covariance factor.
    ASSERT_NE(draws, nullptr);
    EXPECT_EQ(draws->covarianceFactor(), nullptr);
  }
  // Without PDL terms the lag labels go.
  run("equation eq1.ls y c z x");
  // The same equation name is estimated again, this time with x as an ordinary regressor, so
  // labels left from the loop would show up here.
  auto* eq = dynamic_cast<Equation*>(page->findObject(vstring("EQ1"), 0, false));
  ASSERT_NE(eq, nullptr);
  EXPECT_FALSE(eq->pdlLabels().has_value());
}

}  // namespace
}  // namespace tamrix
