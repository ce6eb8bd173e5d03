// The eigen analysis of principal components against R's eigen() and
// prcomp() (stats/tests/data/make_pca_reference.R, on covariance_data.csv):
// eigenvalues, proportions, signed eigenvectors, loadings, the three score
// scalings and the scores of a partial analysis; then the selection of
// components and the component lists.

#include "stats/pca/eigen_analysis.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "matrix/views/symm_matrix.h"
#include "platform/testing/test_support.h"
#include "runtime/missing_value.h"
#include "runtime/thread_error.h"
#include "stats/covariance/covar_data.h"
#include "stats/covariance/covar_spec.h"

namespace tamrix {
namespace {

// Two CSV files are each read once into function-local statics: one gives the x, y and z columns,
// the other a map from names to expected numbers. The first two tests build a CovarData over those
// columns, compute a correlation into CovarResults, pass it with a CovarSpecTran to
// fromCovariance, and compare what EigenAnalysis then gives with the map. RetainedCounts enters
// through fromSymmetricMatrix with small diagonal matrices, so its answers can be worked by hand.
// Decomposition has to succeed before any result is read, which is why those calls sit in
// ASSERT_TRUE.
std::vector<std::vector<std::string>> readEigenCsv(const std::string& name) {
  std::ifstream in(std::string(TAMRIX_TEST_DATA_DIR) + "/" + name);
  EXPECT_TRUE(in.good()) << name;
  std::vector<std::vector<std::string>> rows;
  std::string line;
  // The first line is dropped as the header, so callers can pass fields straight to std::stod,
  // which throws on text that is not a number.
  std::getline(in, line);
  while (std::getline(in, line)) {
    // Fields are split at bare commas and quotes have no meaning. A comma at the end of a line
    // adds no empty field: "a,b," gives two parts.
    std::stringstream fields(line);
    std::string part;
    std::vector<std::string> parts;
    while (std::getline(fields, part, ',')) parts.push_back(part);
    rows.push_back(parts);
  }
  return rows;
}

// The map is built on the first call and kept. An unknown name records a failure and gives NA, so
// the end iterator is never dereferenced.
double reference(const std::string& name) {
  static const std::map<std::string, double> values = [] {
    std::map<std::string, double> out;
    for (const auto& r : readEigenCsv("pca_reference.csv")) out[r[0]] = std::stod(r[1]);
    return out;
  }();
  const auto it = values.find(name);
  EXPECT_NE(it, values.end()) << name;
  return it == values.end() ? NA : it->second;
}

struct EigenColumns {
  std::vector<std::vector<double>> v;  // x, y, z
};

// The columns stay alive for the whole run and are handed out as const, because the tests lay
// std::span views directly on these vectors.
const EigenColumns& eigenData() {
  static const EigenColumns c = [] {
    EigenColumns out;
    out.v.resize(3);
    for (const auto& r : readEigenCsv("covariance_data.csv")) {
      // A missing cell is stored as NA instead of being skipped; skipping it would shorten one
      // column and shift its later values to the wrong rows.
      for (size_t i = 0; i < 3; ++i) out.v[i].push_back(r[i] == "NA" ? NA : std::stod(r[i]));
    }
    return out;
  }();
  return c;
}

// Lists every row from 0 up, including those with missing cells; the tests then take the complete
// rows from CovarData::index().
std::vector<int32_t> eigenRows() {
  std::vector<int32_t> rows(eigenData().v[0].size());
  for (size_t i = 0; i < rows.size(); ++i) rows[i] = static_cast<int32_t>(i);
  return rows;
}

class EigenAnalysisTest : public testing::ThreadErrorFixture {};

TEST_F(EigenAnalysisTest, CorrelationComponentsMatchR) {
  const std::vector<std::span<const double>> x{eigenData().v[0], eigenData().v[1], eigenData().v[2]};
  CovarData holder(x, {}, eigenRows(), {}, 0);
  CovarResults results;
  ASSERT_TRUE(holder.compute(covarcode::kCorr, false, results));
  CovarSpecTran spec("", {}, 0, "cov", true, "@all");
  EigenAnalysis e;
  ASSERT_TRUE(e.fromCovariance(results, spec));
  const std::vector<double> proportions = e.proportions();
  const std::vector<double> loadings = e.loadings(1, 1, {});
  for (int32_t j = 0; j < 3; ++j) {
    SCOPED_TRACE(j);
    EXPECT_NEAR(e.eigenvalues()[static_cast<size_t>(j)], reference("value_" + std::to_string(j + 1)), 1e-10);
    EXPECT_NEAR(proportions[static_cast<size_t>(j)], reference("prop_" + std::to_string(j + 1)), 1e-10);
    for (int32_t i = 0; i < 3; ++i) {
      const std::string at = std::to_string(i + 1) + "_" + std::to_string(j + 1);
      // An eigenvector is determined only up to its sign, so comparing without absolute values
      // also holds the analysis to the signs in the reference.
      EXPECT_NEAR(e.eigenvector(i, j), reference("vector_" + at), 1e-9);
      // The loadings are one flat array with the component as the slow index: variable i of
      // component j is at j * 3 + i, so i = 2 of j = 1 is element 5.
      EXPECT_NEAR(loadings[static_cast<size_t>(j) * 3 + i], reference("loading_" + at), 1e-9);
    }
  }
  // The eigenvalues add up to the trace, and a correlation matrix of three variables has three
  // ones on its diagonal.
  EXPECT_NEAR(e.eigenvalueSum(), 3.0, 1e-12);
  EXPECT_NEAR(e.cumulativeProportions()[2], 1.0, 1e-12);
  // Scores over the complete rows, in the three scalings.
  const std::vector<int32_t>& rows = holder.index();
  const double n = static_cast<double>(rows.size());
  // The name is the prefix of the reference key, completed below by row and component, as in
  // "score0_5_2".
  struct Scaling {
    const char* name;
    double a, c;
  };
  for (const Scaling& s : {Scaling{"score0_", 1, 1}, Scaling{"score1_", 0, 1}, Scaling{"score1n_", 0, n}}) {
    SCOPED_TRACE(s.name);
    const auto scores = e.projectScores(x, {}, rows, s.a, s.c, {});
    // These are one-based positions among the complete rows, not row numbers of the data file.
    // With t = 5 and j = 1 the element read is scores[1][4].
    for (const int32_t t : {1, 5, 9}) {
      for (int32_t j = 0; j < 3; ++j) {
        const std::string at = std::to_string(t) + "_" + std::to_string(j + 1);
        EXPECT_NEAR(scores[static_cast<size_t>(j)][static_cast<size_t>(t - 1)], reference(s.name + at), 1e-9);
      }
    }
  }
  // Component numbers are zero-based here and one-based in the text, so 0 and 2 are labelled 1 and
  // 3.
  const std::vector<int32_t> labels{0, 2};
  const std::vector<std::string> named = e.componentLabels(true, labels);
  EXPECT_EQ(named[0], "Component 1 (83.0%)");
  EXPECT_EQ(e.componentLabels(false, labels)[1], "Component 3");
}

TEST_F(EigenAnalysisTest, PartialScoresAreThoseOfTheResiduals) {
  CovarData holder({eigenData().v[0], eigenData().v[1]}, {eigenData().v[2]}, eigenRows(), {}, 0);
  CovarResults results;
  ASSERT_TRUE(holder.computePartial(covarcode::kCorr, false, results));
  CovarSpecTran spec("", {}, 0, "cov", true, "@all");
  EigenAnalysis e;
  ASSERT_TRUE(e.fromCovariance(results, spec));
  // The count takes in the conditioning column z as well as x and y, although only two components
  // are scored below.
  EXPECT_EQ(e.seriesCount(), 3);
  EXPECT_NEAR(e.eigenvalues()[0], reference("pvalue_1"), 1e-10);
  const std::vector<std::span<const double>> x{eigenData().v[0], eigenData().v[1]}, z{eigenData().v[2]};
  // The raw columns go in, with z given apart, over the same rows that the matrix was computed
  // from.
  const auto scores = e.projectScores(x, z, holder.index(), 1, 1, {});
  for (const int32_t t : {1, 5, 9}) {
    for (int32_t j = 0; j < 2; ++j) {
      EXPECT_NEAR(scores[static_cast<size_t>(j)][static_cast<size_t>(t - 1)],
                  reference("pscore_" + std::to_string(t) + "_" + std::to_string(j + 1)), 1e-9);
    }
  }
}

// The eigenvalues of a diagonal matrix are its diagonal entries, so each test chooses them
// directly. The fill must come before the diagonal is written, or it would wipe it out.
SymmMatrix diagonal(const std::vector<double>& d) {
  SymmMatrix s;
  s.allocate(static_cast<int32_t>(d.size()));
  s.fill(0.0);
  for (size_t i = 0; i < d.size(); ++i) *s.elementAddress(static_cast<int32_t>(i), static_cast<int32_t>(i)) = d[i];
  return s;
}

TEST_F(EigenAnalysisTest, RetainedCounts) {
  struct Case {
    std::vector<double> values;
    int32_t maximum;
    double minimum, target;
    int32_t want;
  };
  // With a maximum of 3, the values 5 and 4 already make up the whole sum of 9, so two are kept.
  // With a maximum of 5 and a target of 1, all five count, zeros included. A minimum of 6 is above
  // the largest value, so none is kept.
  const std::vector<Case> cases = {
      {{5, 4, 3, 2, 1}, 3, 0, 1, 3},
      {{5, 4, 0, 0, 0}, 3, 0, 1, 2},
      {{5, 4, 0, 0, 0}, 5, 0, 1, 5},
      {{5, 4, 3, 2, 1}, 5, 0, 0.5, 2},  // cumulative 0.6 at the second
      {{5, 4, 3, 2, 1}, 5, 6, 1, 0},
  };
  for (const Case& c : cases) {
    EigenAnalysis e;
    ASSERT_TRUE(e.fromSymmetricMatrix(diagonal(c.values), nullptr, nullptr, nullptr, 0));
    EXPECT_EQ(e.retainedCount(c.maximum, c.minimum, c.target), c.want);
  }
  // One variable: one eigenvalue, no difference, proportion 1, vector 1.
  EigenAnalysis one;
  ASSERT_TRUE(one.fromSymmetricMatrix(diagonal({2.5}), nullptr, nullptr, nullptr, 0));
  EXPECT_TRUE(one.differences().empty());
  EXPECT_DOUBLE_EQ(one.proportions()[0], 1.0);
  EXPECT_DOUBLE_EQ(one.eigenvector(0, 0), 1.0);
  // A missing element is refused.
  SymmMatrix bad = diagonal({1, 1});
  *bad.elementAddress(1, 0) = NA;
  EigenAnalysis e;
  // A refusal shows in three places: the false return, the thread's error code, and an object that
  // does not report itself as decomposed.
  EXPECT_FALSE(e.fromSymmetricMatrix(bad, nullptr, nullptr, nullptr, 0));
  EXPECT_EQ(currentThreadErrorCode(), 704);
  EXPECT_FALSE(e.decomposed());
}

TEST_F(EigenAnalysisTest, ComponentLists) {
  // Fractions are cut, not rounded, before the shift to zero-based: 2.7 becomes 2 and then index
  // 1. Rounding would have given index 2.
  EXPECT_EQ(parseComponentIndices("1 2.7", 3, "component"), (std::vector<int32_t>{0, 1}));
  // Numbers in the text start at 1, so 0 is out of range, and the valid 1 beside it is discarded
  // too.
  EXPECT_TRUE(parseComponentIndices("0 1", 3, "component").empty());
  EXPECT_EQ(currentThreadErrorCode(), 1319);
  // Without this, the check for no pending error below would see the code left by the range
  // failure.
  threadErrorClear();
  // Text without numbers gives an empty list and no error here, so an empty result alone does not
  // tell a caller that an error was set.
  EXPECT_TRUE(parseComponentIndices("a b", 3, "component").empty());
  EXPECT_FALSE(threadErrorPending());
  EXPECT_TRUE(parseComponentList("", 3, "component").empty());
  EXPECT_EQ(currentThreadErrorCode(), 1312);
}

}  // namespace
}  // namespace tamrix
