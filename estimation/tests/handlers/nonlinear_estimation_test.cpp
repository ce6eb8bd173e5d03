// Nonlinear least squares through the LS command against the certified
// values of reference datasets (tests/data/nist, refitted independently by
// make_nist_check.py there), from both certified starts.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "data/matrix/vector.h"
#include "data/series/series.h"
#include "estimation/equation/eq_estimates.h"
#include "estimation/equation/equation.h"
#include "estimation/tests/command_lines.h"
#include "lang/command/command_processor.h"
#include "objects/page.h"
#include "workfile/active_page.h"
#include "platform/testing/test_data_dir.h"
#include "platform/testing/test_support.h"
#include "runtime/thread_error.h"

namespace tamrix {
namespace {

// One reference problem as read from its text file. The entries of coefficients and errors belong
// together by index, as do those of y and x, and starts holds one full set of coefficients per
// start line.
struct Fixture {
  std::string model;
  std::vector<std::vector<double>> starts;
  std::vector<double> coefficients;
  std::vector<double> errors;
  double ssr = 0.0;
  std::vector<double> y;
  std::vector<double> x;
};

// Reads line by line, choosing by the first word until a "data" line switches to plain number
// pairs. A file that can't be opened yields an empty Fixture rather than an error, so the caller
// has to check that y has values.
Fixture readFixture(const std::string& name) {
  Fixture f;
  std::ifstream in(std::string(tamrixTestDataDirectory()) + "/nist/" + name + ".txt");
  std::string line;
  bool data = false;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream words(line);
    std::string word;
    words >> word;
    if (data) {
      // The data lines give y first and x second. A first word that is not a number makes
      // std::stod throw.
      f.y.push_back(std::stod(word));
      double x = 0.0;
      words >> x;
      f.x.push_back(x);
    } else if (word == "model") {
      // Keeps the right side alone. The test writes its own "y =" in front when it builds the
      // command.
      f.model = line.substr(line.find('=') + 1);
    } else if (word.rfind("start", 0) == 0) {
      // Matching the prefix lets numbered words such as start1 and start2 each open a new set, in
      // file order.
      f.starts.emplace_back();
      for (double v = 0.0; words >> v;) f.starts.back().push_back(v);
    } else if (word == "certified") {
      // The position of a certified line fixes its coefficient: the first one read is compared
      // with C(1), the second with C(2).
      double b = 0.0, se = 0.0;
      words >> b >> se;
      f.coefficients.push_back(b);
      f.errors.push_back(se);
    } else if (word == "ssr") {
      words >> f.ssr;
    } else if (word == "data") {
      data = true;
    }
  }
  // b1 ... b9 become the default coefficients C(1) ... C(9).
  for (char i = '1'; i <= '9'; ++i) {
    // Replaces every occurrence, since a coefficient may appear more than once in a model. The
    // loop ends because the new text "c(1)" no longer contains "b1".
    for (size_t at; (at = f.model.find(std::string("b") + i)) != std::string::npos;)
      f.model.replace(at, 2, std::string("c(") + i + ")");
  }
  return f;
}

using testing::run;

// Joins the header lines after the reserved ones, one per line, so a failed expectation can print
// them whole.
std::string messages(const EqEstimates& r) {
  std::string lines;
  for (int32_t i = EqEstimates::kReservedHeaderLines; i < r.lineCount(); ++i) lines += r.headerLine(i) + "\n";
  return lines;
}

class NonlinearReference : public testing::ThreadErrorFixture {
 protected:
  // GoogleTest calls this after a fatal assertion as well, so the program flag is cleared even
  // when a test stops halfway.
  void TearDown() override {
    theCommandProcessor().setInProgram(false);
    ThreadErrorFixture::TearDown();
  }
};

TEST_F(NonlinearReference, CertifiedValuesFromBothStarts) {
  // BoxBOD from its first start (1, 1) is the hard one: an undamped step
  // throws the exponent's coefficient onto the plateau where its term is
  // flat; the iterations must keep it off there.
  const char* const cases[] = {"Misra1a", "BoxBOD", "MGH09", "Lanczos3"};
  for (const char* name : cases) {
    const Fixture f = readFixture(name);
    ASSERT_FALSE(f.y.empty()) << name;
    // Sized to the data, so six observations create "u 6". The page is local to the loop body,
    // which gives each dataset its own Y, X, C and EQ1.
    testing::CreatedWorkfile page("u " + std::to_string(f.y.size()));
    series* y = series::constructNamed(vstring("Y"), true, true, serieskind::kNumeric);
    series* x = series::constructNamed(vstring("X"), true, true, serieskind::kNumeric);
    ASSERT_TRUE(y != nullptr && x != nullptr);
    for (size_t i = 0; i < f.y.size(); ++i) {
      y->elements()[i] = f.y[i];
      x->elements()[i] = f.x[i];
    }
    auto* coefs = dynamic_cast<Vector*>(page->findObject(vstring("C"), 0, false));
    ASSERT_NE(coefs, nullptr);
    // The starting values are written into C again before each run, so the second start does not
    // depend on what the first estimation left there.
    for (size_t s = 0; s < f.starts.size(); ++s) {
      SCOPED_TRACE(std::string(name) + " start " + std::to_string(s + 1));
      for (size_t j = 0; j < f.starts[s].size(); ++j)
        *coefs->elementAddress(0, static_cast<int32_t>(j)) = f.starts[s][j];
      run("equation eq1.ls(c=1e-12, m=1000) y = " + f.model);
      ASSERT_EQ(currentThreadErrorCode(), 0);
      // Looked up anew after each command, because both starts estimate under the same name and an
      // earlier pointer might no longer be the current equation.
      auto* eq = dynamic_cast<Equation*>(page->findObject(vstring("EQ1"), 0, false));
      ASSERT_TRUE(eq != nullptr && eq->estimates() != nullptr);
      const EqEstimates& r = *eq->estimates();
      const std::string lines = messages(r);
      // Close numbers are not enough: a run that stops at its iteration limit must fail even if it
      // came near the certified values.
      EXPECT_NE(lines.find("Convergence achieved after "), std::string::npos) << lines;
      const auto k = static_cast<int32_t>(f.coefficients.size());
      for (int32_t j = 0; j < k; ++j) {
        const double b = f.coefficients[static_cast<size_t>(j)];
        const double se = f.errors[static_cast<size_t>(j)];
        // The tolerance is relative because the coefficients differ widely in size. A coefficient
        // of 5e-4 is allowed an error of 5e-10, which a fixed tolerance would not catch. A
        // certified value of 0 would allow no error at all.
        EXPECT_NEAR(r.values()[static_cast<size_t>(j)], b, 1e-6 * std::fabs(b)) << "b" << j + 1;
        // The standard error is the root of the diagonal element. The cast is there because r is a
        // const reference and covariance is called on a non-const object.
        EXPECT_NEAR(std::sqrt(const_cast<EqEstimates&>(r).covariance(j, j)), se, 1e-6 * se) << "se" << j + 1;
      }
      // Slot 6 of the statistics is the sum of squared residuals, held to a relative error of
      // 1e-8.
      EXPECT_NEAR(r.statistics().getValue(6), f.ssr, 1e-8 * f.ssr);
    }
  }
}

}  // namespace
}  // namespace tamrix
