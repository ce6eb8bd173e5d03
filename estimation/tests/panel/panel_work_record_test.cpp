// The work record of panel estimation steps and the group-means storage:
// the means a record points at for each effects kind, SUR transforms of
// whole and partial blocks against inverse Cholesky factors from numpy, a
// singular covariance, and the two-way within values of an unbalanced 4 x 5
// panel against the projection make_panel_two_way.py forms with pinv, on a
// panel index and through the stacked-data interface.

#include "estimation/tscx/panel_work_record.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "data/matrix/matrix.h"
#include "data/matrix/triangular_matrix.h"
#include "data/matrix/vector.h"
#include "estimation/tests/panel/panel_page.h"
#include "estimation/equation/tscx_eq_estimates.h"
#include "estimation/tscx/tscx_eq_settings.h"
#include "runtime/thread_error.h"

namespace tamrix {
namespace {

using Values = std::vector<double>;

// Each line of the file is a name followed by its numbers. A name that occurs twice has its
// numbers appended in file order, and reading a line stops at the first word that is not a number.
// The stream check is an EXPECT because ASSERT macros need a function that returns void.
std::map<std::string, Values> readReference() {
  std::ifstream in(TAMRIX_TEST_DATA_DIR "/panel_two_way.txt");
  EXPECT_TRUE(in.good());
  std::map<std::string, Values> ref;
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream words(line);
    std::string name;
    words >> name;
    double v = 0;
    while (words >> v) ref[name].push_back(v);
  }
  return ref;
}

// kN cross-sections by kT periods. They size the means matrices in SetUp and the loops of the
// helpers, so SetUp checks them against the index before anything is filled.
constexpr int32_t kN = 4;
constexpr int32_t kT = 5;

class PanelWorkRecords : public testing::ThreadErrorFixture {
 protected:
  void SetUp() override {
    ThreadErrorFixture::SetUp();
    ref_ = readReference();
    page_ = std::make_unique<testing::PanelPage>(ref_["cs"], ref_["per"], "@all");
    index_ = std::make_unique<PanelIndex>(page_->index());
    ASSERT_EQ(index_->groupCount(1), kN);
    ASSERT_EQ(index_->groupCount(2), kT);
    // Two-way fixed effects on the unbalanced panel.
    settings_.readPanelOptions(*index_, 5, 0, 0, nullptr);
    // Two data columns, the x1 and x2 that x() selects by c. Only the section and period means get
    // values here; the tests compare the overall means by address alone.
    means_.allocate(3, kN, kT, 2);
    fillMeans(1, *means_.sectionMeans);
    fillMeans(2, *means_.periodMeans);
  }
  // Column c of the data at page row o.
  double x(int32_t c, int32_t o) { return ref_[c == 0 ? "x1" : "x2"][size_t(o)]; }
  // Writes one mean per column c and group g. The divisor is the length of the group's own run,
  // not kT or kN, because groups of the unbalanced panel differ in size; every group needs at
  // least one observation.
  void fillMeans(int32_t dimension, Matrix& out) {
    for (int32_t g = 0; g < index_->groupCount(dimension); ++g) {
      const int32_t* rows = nullptr;
      const int32_t n = index_->groupRun(dimension, g, &rows, nullptr, nullptr);
      for (int32_t c = 0; c < 2; ++c) {
        double sum = 0;
        for (int32_t i = 0; i < n; ++i) sum += x(c, rows[i]);
        *out.elementAddress(c, g) = sum / n;
      }
    }
  }
  // x(o) - period mean - delta(cross-section) + delta-bar(period): periods
  // are the long dimension here.
  void expectWithinValues() {
    ASSERT_NE(means_.twoWayMeans, nullptr);
    ASSERT_NE(means_.twoWayOverallRows, nullptr);
    for (int32_t i = 0; i < kN; ++i) {
      const int32_t* rows = nullptr;
      const int32_t* periods = nullptr;
      // Walking the cross-sections' runs visits each observation once and gives both its page row
      // and its period number, which the three means below are looked up by.
      const int32_t n = index_->sectionRun(i, &rows, &periods, nullptr);
      for (int32_t r = 0; r < n; ++r) {
        const int32_t o = rows[r];
        const int32_t t = periods[r];
        for (int32_t c = 0; c < 2; ++c) {
          // The two-way means are indexed by cross-section i, while the term added back is indexed
          // by period t. One overall number would not do, since periods of an unbalanced panel
          // hold different cross-sections.
          const double within = x(c, o) - *means_.periodMeans->elementAddress(c, t) -
                                *means_.twoWayMeans->elementAddress(c, i) +
                                *means_.twoWayOverallRows->elementAddress(c, t);
          EXPECT_NEAR(within, ref_[c == 0 ? "within1" : "within2"][size_t(o)], 1e-12)
              << "row " << o << " column " << c;
        }
      }
    }
  }
  std::unique_ptr<TriangularMatrix> sigma() {
    auto s = std::make_unique<TriangularMatrix>(kN);
    const Values& packed = ref_["sigma"];
    size_t k = 0;
    // The packed values run through the triangle with j fixed and i from j upwards, so for kN = 4
    // the ten values go to (0,0), (0,1), (0,2), (0,3), (1,1) and so on; the fifth value is the
    // second diagonal element.
    for (int32_t j = 0; j < kN; ++j)
      for (int32_t i = j; i < kN; ++i) *s->elementAddress(j, i) = packed[k++];
    return s;
  }
  // The cross-sections present in period t.
  std::vector<uint8_t> presentIn(int32_t t) {
    std::vector<uint8_t> present(kN, 0);
    const int32_t* others = nullptr;
    const int32_t n = index_->groupRun(2, t, nullptr, &others, nullptr);
    for (int32_t i = 0; i < n; ++i) present[size_t(others[i])] = 1;
    return present;
  }
  // The reference is stored row by row and the matrix is addressed column first: row 2, column 1
  // is want[2 * 4 + 1] = want[9] and elementAddress(1, 2). All sixteen elements are compared, also
  // for a partial block.
  void expectTransform(const Matrix& got, const Values& want) {
    for (int32_t i = 0; i < kN; ++i)
      for (int32_t j = 0; j < kN; ++j)
        EXPECT_NEAR(*got.elementAddress(j, i), want[size_t(i * kN + j)], 1e-12) << i << "," << j;
  }

  std::map<std::string, Values> ref_;
  std::unique_ptr<testing::PanelPage> page_;
  // Declared after page_, so the index is destroyed before the page it was made from.
  std::unique_ptr<PanelIndex> index_;
  TsCxEqSettings settings_;
  PanelGroupMeans means_;
};

TEST_F(PanelWorkRecords, TwoWayWithinValuesOnAnUnbalancedPanelMatchTheProjection) {
  EXPECT_EQ(settings_.balanced, 0);
  EXPECT_EQ(settings_.longDimension, 2) << "fewer cross-sections than periods";
  means_.computeTwoWayHelpers(*index_, settings_);
  ASSERT_EQ(currentThreadErrorCode(), 0);
  ASSERT_EQ(means_.twoWayMeans->rows(), kN);
  ASSERT_EQ(means_.twoWayOverallRows->rows(), kT);
  expectWithinValues();

  // The stacked-data form over the same observations gives the same rows.
  means_.twoWayMeans.reset();
  // Both results are dropped first, so the second check cannot pass on what the index form left
  // behind.
  means_.twoWayOverallRows.reset();
  const PanelIndexGroups groups(*index_);
  means_.computePoolTwoWayHelpers(groups, settings_);
  ASSERT_EQ(currentThreadErrorCode(), 0);
  expectWithinValues();

  PanelWorkRecord record;
  // The record holds plain pointers to the matrices of means_, hence the comparison of addresses;
  // means_ has to outlive it. Periods are the primary dimension, so the primary count is 5 and the
  // other count 4.
  record.setUpFixedEffects(settings_, means_, true);
  EXPECT_EQ(record.twoWayMeans, means_.twoWayMeans.get());
  EXPECT_EQ(record.overallMeans, means_.overallMeans.get());
  EXPECT_EQ(record.addBackMeans, means_.overallMeans.get());
  EXPECT_EQ(record.primaryDimension, 2);
  EXPECT_EQ(record.primaryCount, kT);
  EXPECT_EQ(record.otherCount, kN);
  EXPECT_EQ(record.twoWay, 1);
}

TEST_F(PanelWorkRecords, OneWayAndRandomEffectsPointAtTheirMeans) {
  PanelWorkRecord record;
  // A copy, so that changing the effects leaves the fixture's two-way settings as they are.
  TsCxEqSettings s = settings_;
  s.setEffects(1, 0, 0);
  record.setUpFixedEffects(s, means_, false);
  EXPECT_EQ(record.sectionMeans, means_.sectionMeans.get());
  EXPECT_EQ(record.periodMeans, nullptr);
  EXPECT_EQ(record.addBackMeans, nullptr);
  EXPECT_EQ(record.primaryCount, kN);
  EXPECT_TRUE(record.needsTransform(2));
  EXPECT_FALSE(record.needsTransform(1));
  EXPECT_FALSE(record.needsTransform(0));

  // Cross-section fixed with period random effects, balanced thetas.
  PanelGlsWeights weights;
  weights.allocate(6, kN, kT, true);
  // Stores 0.1, 0.2 and 0.3. With only the period effects random, the record is expected to give 0
  // in the first place and keep the other two. The third is 0.1 * 3, not exactly the literal 0.3
  // in binary, so it is compared with EXPECT_DOUBLE_EQ.
  for (int32_t i = 0; i < 3; ++i) *weights.thetas->elementAddress(0, i) = 0.1 * (i + 1);
  // The record still points at the section means of the fixed effects case; it is emptied before
  // it is set up for weights.
  record.reset();
  s.setEffects(8, 6, 0);
  s.balanced = 1;
  record.setUpGlsWeights(s, means_, weights);
  EXPECT_EQ(record.thetas[0], 0.0);
  EXPECT_DOUBLE_EQ(record.thetas[1], 0.2);
  EXPECT_DOUBLE_EQ(record.thetas[2], 0.3);
  EXPECT_EQ(record.rePeriodMeans, means_.periodMeans.get());
  EXPECT_EQ(record.reOverallMeans, means_.overallMeans.get());
  EXPECT_EQ(record.primaryDimension, 1);
  EXPECT_EQ(record.otherCount, kT);
  EXPECT_EQ(record.surBlockDimension(7), 7) << "no SUR covariance keeps the default";
}

TEST_F(PanelWorkRecords, SurTransformsOfPartialBlocksMatchNumpy) {
  PanelGlsWeights weights;
  weights.allocate(2, kN, kT, false);
  // The covariance has to be in the weights before setUpGlsWeights, which forms the SUR transform
  // from it.
  weights.groupCovariance = sigma();
  TsCxEqSettings s = settings_;
  s.setEffects(0, 2, 0);
  s.unbalancedSur = 1;
  PanelWorkRecord record;
  record.setUpGlsWeights(s, means_, weights);
  ASSERT_EQ(currentThreadErrorCode(), 0);
  ASSERT_NE(record.surTransform, nullptr);
  EXPECT_EQ(record.surBlockDimension(1), 2) << "cross-section SUR runs by period";
  for (int32_t t = 0; t < kT; ++t) {
    SCOPED_TRACE("period " + std::to_string(t + 1));
    const std::vector<uint8_t> present = presentIn(t);
    // The returned matrix stays the record's own and is not freed here. Each one is compared
    // before the next subset is asked for.
    const Matrix* got = record.surTransformForSubset(1, present);
    ASSERT_NE(got, nullptr);
    expectTransform(*got, ref_["transform" + std::to_string(t + 1)]);
  }
  // Period 3 holds every cross-section: the full transform itself.
  EXPECT_EQ(record.surTransformForSubset(1, presentIn(2)), record.surTransform.get());

  // Without UNBALSUR, and on a balanced panel, every block takes the full one.
  for (const bool balanced : {false, true}) {
    PanelWorkRecord full;
    TsCxEqSettings other = s;
    other.unbalancedSur = 0;
    other.balanced = balanced ? 1 : 0;
    full.setUpGlsWeights(other, means_, weights);
    // Index 3 is period 4, yet the result is compared with transform3, the reference of the period
    // that holds every cross-section: the presence flags must have no influence here.
    EXPECT_EQ(full.surTransformForSubset(1, presentIn(3)), full.surTransform.get());
    expectTransform(*full.surTransformForSubset(1, presentIn(3)), ref_["transform3"]);
  }
}

TEST_F(PanelWorkRecords, SingularCovarianceNamesTheSurWeights) {
  // All elements are 1, so the determinant is 1 * 1 - 1 * 1 = 0 and the second Cholesky pivot is
  // zero: there is no inverse factor to form. The failure must arrive as a thread error, with
  // neither transform left set.
  TriangularMatrix singular(2);
  *singular.elementAddress(0, 0) = 1.0;
  *singular.elementAddress(0, 1) = 1.0;
  *singular.elementAddress(1, 1) = 1.0;
  PanelWorkRecord record;
  record.buildCrossSectionSurTransform(singular);
  EXPECT_EQ(currentThreadErrorCode(), 15);
  EXPECT_NE(std::string(formatThreadErrorMessage(false).view()).find("in calculation of SUR weights"),
            std::string::npos);
  EXPECT_EQ(record.surTransform, nullptr);
  EXPECT_EQ(record.subsetTransform, nullptr);
}

}  // namespace
}  // namespace tamrix
