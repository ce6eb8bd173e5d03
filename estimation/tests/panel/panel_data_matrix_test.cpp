// The panel data matrices group by group against the stacked design that
// make_panel_algebra.py writes out explicitly from closed forms, on an
// unbalanced 4 x 5 panel with two holes and a cross-section observed once:
// the expanded layout, the level, first-difference and orthogonal-deviation
// blocks, dynamic instruments, group means, adjusted blocks under several
// work records, every cross product, and the least-squares and
// instrumental-variable solutions. Then a table of the awkward cases and
// the errors.

#include "estimation/panel/panel_data_matrix.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "data/matrix/matrix.h"
#include "data/matrix/normal_equations.h"
#include "data/matrix/triangular_matrix.h"
#include "data/matrix/vector.h"
#include "estimation/tscx/panel_index.h"
#include "estimation/tests/panel/panel_page.h"
#include "estimation/tscx/tscx_eq_settings.h"
#include "matrix/factorisations/least_squares.h"
#include "matrix/views/dbl_matrix.h"
#include "platform/ui/ui_event.h"
#include "runtime/thread_error.h"

namespace tamrix {
namespace {

using Values = std::vector<double>;
using Ints = std::vector<int32_t>;

// Reads one entry per line: a name, then its numbers up to the first word that is not a number. A
// name that occurs twice gathers both lines into one vector. If the file cannot be opened, the
// check records a failure but the function still returns, with an empty map.
std::map<std::string, Values> readAlgebraReference() {
  std::ifstream in(TAMRIX_TEST_DATA_DIR "/panel_algebra.txt");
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

// The tolerance is absolute up to a magnitude of 1 and relative above it: a wanted 0.001 must
// agree within 1e-10, a wanted 250 within 2.5e-8. A size mismatch leaves this function only, so
// the calling test goes on to its next check. A reference name absent from the file reads as an
// empty vector and shows up here as a size mismatch unless the result is empty too.
void expectClose(const Values& got, const Values& want, const std::string& what) {
  SCOPED_TRACE(what);
  ASSERT_EQ(got.size(), want.size());
  for (size_t i = 0; i < got.size(); ++i)
    EXPECT_NEAR(got[i], want[i], 1e-10 * std::max(1.0, std::fabs(want[i]))) << "element " << i;
}

Values asValues(const Ints& v) { return Values(v.begin(), v.end()); }
// Copies the elements in storage order. For a TriangularMatrix that is the packed triangle, for
// example 15 values for dimension 5, so the reference entries have to be packed in the same way.
Values asValues(const BaseMatrix& m) { return Values(m.elements(), m.elements() + m.elementCount()); }

// One source variable before expansion. The lag bounds matter for dynamic columns; the other kinds
// leave them at 0. The transform codes used in these tests are 0 for levels, 1 for first
// differences and 2 for orthogonal deviations.
struct ColumnSpec {
  const char* variable;
  int32_t kind;
  int32_t transform;
  int32_t lagFrom = 0;
  int32_t lagTo = 0;
};

// Gives each test a fresh page and index built from the reference file. Members are destroyed in
// reverse order of declaration, so index_ goes before the page_ it was made from; keep that order
// when adding members.
class PanelAlgebra : public testing::ThreadErrorFixture {
 protected:
  void SetUp() override {
    ThreadErrorFixture::SetUp();
    ref_ = readAlgebraReference();
    page_ = std::make_unique<testing::PanelPage>(ref_["cs"], ref_["per"], "@all");
    index_ = std::make_unique<PanelIndex>(page_->index());
    // Dimension 1 counts cross-sections and dimension 2 periods. The tests size their weights and
    // result vectors with a literal 4 or 5, so a different panel has to stop here; a fatal failure
    // in SetUp keeps the test body from running.
    ASSERT_EQ(index_->groupCount(1), 4);
    ASSERT_EQ(index_->groupCount(2), 5);
  }
  // Builds one matrix column per spec and one row per page row, looking at the variable name
  // alone; kind and transform are applied later by prepared(). Every data_ series must be at least
  // as long as data_y, since the copy does not check the length.
  std::unique_ptr<Matrix> data(const std::vector<ColumnSpec>& columns) {
    const auto rows = static_cast<int32_t>(ref_["data_y"].size());
    auto m = std::make_unique<Matrix>(static_cast<int32_t>(columns.size()), rows, true);
    for (size_t c = 0; c < columns.size(); ++c) {
      const Values& v = ref_[std::string("data_") + columns[c].variable];
      for (int32_t r = 0; r < rows; ++r) *m->elementAddress(int32_t(c), r) = v[size_t(r)];
    }
    return m;
  }
  // Kinds, lag windows and column transforms must be set before prepare(), which works out the
  // expanded layout from them. The transform argument applies to the whole matrix, and a
  // transformed column in a matrix prepared with 0 is an error, as the last edge tests show.
  template <class M>
  std::unique_ptr<M> prepared(const Matrix& values, const std::vector<ColumnSpec>& columns, int32_t transform) {
    auto m = std::make_unique<M>(values, *index_);
    for (size_t c = 0; c < columns.size(); ++c) {
      m->setColumnKind(int32_t(c), columns[c].kind, columns[c].lagFrom, columns[c].lagTo);
      m->columnTransform[c] = columns[c].transform;
    }
    m->prepare(transform);
    return m;
  }
  // The stacked design from the cross-section blocks, column by column.
  Values stacked(const PanelDataMatrix& m) {
    // One work area serves all the cross-sections, so it is sized for the largest of them and each
    // block is copied out before the next call overwrites it.
    PanelScratch scratch;
    const PanelBlock work = scratch.take(index_->maxSectionSize(), m.expandedCount());
    std::vector<Values> columns(size_t(m.expandedCount()));
    for (int32_t i = 0; i < index_->groupCount(1); ++i) {
      const PanelBlock b = m.buildCrossSectionBlock(work, i);
      for (int32_t c = 0; c < b.columns; ++c)
        for (int32_t r = 0; r < b.rows; ++r) columns[size_t(c)].push_back(b.at(r, c));
    }
    // Column after column, each with its cross-sections in order. With levels, the entry for
    // column j and stacked row r is therefore at j * n + r, which the residual test relies on.
    Values out;
    for (const Values& c : columns) out.insert(out.end(), c.begin(), c.end());
    return out;
  }
  // The adjusted design by observation, the sample rows in the order of
  // the reference (cross-section order).
  Values adjustedDesign(const PanelDataMatrix& m, PanelWorkRecord& record) {
    // writeAdjusted fills rows by page position, while the reference runs in cross-section order,
    // so the values are picked out again through crossSectionOrder() below.
    Matrix out(m.expandedCount(), index_->pageRows(), true);
    m.writeAdjusted(out, record);
    Values v;
    for (int32_t c = 0; c < m.expandedCount(); ++c)
      for (const int32_t row : index_->crossSectionOrder()) v.push_back(*out.elementAddress(c, row));
    return v;
  }
  Values xx(const PanelDataMatrix& m, PanelWorkRecord& record) {
    TriangularMatrix result(m.expandedCount());
    m.crossProduct(result, record);
    return asValues(result);
  }

  // The variables are deliberately not in layout order: the layout puts cross-section columns
  // first, then period columns, then common ones. In levels this gives 4 columns for x2, 5 for x3
  // and 1 for x1, ten in all.
  std::vector<ColumnSpec> regressors(int32_t transform) {
    return {{"x3", panelcol::kPeriod, transform}, {"x1", panelcol::kCommon, transform},
            {"x2", panelcol::kCrossSection, transform}};
  }
  // The dynamic window runs from minus infinity to -1, so each time takes the earlier lags that
  // exist for it and the first time takes none. The other three columns are the regressors
  // themselves, serving as their own instruments.
  std::vector<ColumnSpec> instruments() {
    return {{"z", panelcol::kDynamic, 0, panelcol::kMinusInfinity, -1},
            {"x1", panelcol::kCommon, 0},
            {"x3", panelcol::kPeriod, 0},
            {"x2", panelcol::kCrossSection, 0}};
  }

  std::map<std::string, Values> ref_;
  std::unique_ptr<testing::PanelPage> page_;
  std::unique_ptr<PanelIndex> index_;
};

TEST_F(PanelAlgebra, LayoutBlocksAndMeansMatchTheStackedDesignUnderEachTransform) {
  // The name is the prefix of the reference entries, and the number serves both as the transform
  // of each column and as that of the whole matrix.
  for (const auto& [name, transform] : {std::pair{"lev", 0}, {"fd", 1}, {"od", 2}}) {
    SCOPED_TRACE(name);
    const std::string p = name;
    const auto values = data(regressors(transform));
    const auto m = prepared<PanelEstMatrix>(*values, regressors(transform), transform);
    ASSERT_FALSE(threadErrorPending());
    expectClose(asValues(m->columnOrder), ref_[p + "_order"], "order");
    // Block g covers the columns from blockStart[g] up to but not including blockStart[g + 1], and
    // the fifth entry is the total. The blocks are cross-section, period, dynamic and common, so
    // the levels give 0, 4, 9, 9, 10, with an empty dynamic block.
    expectClose(Values(m->blockStart, m->blockStart + 5), ref_[p + "_blockstart"], "blockStart");
    expectClose(asValues(m->expandedSource), ref_[p + "_source"], "source");
    expectClose(asValues(m->expandedGroup), ref_[p + "_group"], "group");
    expectClose(asValues(m->activePeriod), ref_[p + "_active"], "active periods");
    expectClose(stacked(*m), ref_[p + "_design"], "design");
    // Storage has to be allocated before the means are computed. The argument selects dimensions:
    // 1 for cross-sections, 2 for periods, 3 for both. Overall means come along with the
    // cross-section means.
    m->allocateGroupMeans(1);
    m->computeMeans(1);
    expectClose(asValues(*m->means.sectionMeans), ref_[p + "_csmeans"], "cross-section means");
    expectClose(asValues(*m->means.overallMeans), ref_[p + "_overall"], "overall means");
    // A record with nothing set makes no adjustment, so this is the plain cross product of the
    // expanded columns.
    PanelWorkRecord empty;
    expectClose(xx(*m, empty), ref_[p + "_xx"], "X'X");
  }
}

TEST_F(PanelAlgebra, DynamicInstrumentsTakeOneColumnPerTimeAndLag) {
  const auto values = data(instruments());
  const auto z = prepared<PanelEstMatrix>(*values, instruments(), 0);
  ASSERT_FALSE(threadErrorPending());
  expectClose(Values(z->blockStart, z->blockStart + 5), ref_["z_blockstart"], "blockStart");
  // Lag and time are compared for the dynamic block alone, which lies between blockStart[2] and
  // blockStart[3]. The reference lists span the whole layout, so the same offsets cut the matching
  // piece from them.
  const Values lags(z->expandedLag.begin() + z->blockStart[2], z->expandedLag.begin() + z->blockStart[3]);
  const Values groups(z->expandedGroup.begin() + z->blockStart[2], z->expandedGroup.begin() + z->blockStart[3]);
  const Values& allLags = ref_["z_lag"];
  const Values& allGroups = ref_["z_group"];
  expectClose(lags, Values(allLags.begin() + z->blockStart[2], allLags.begin() + z->blockStart[3]), "lags");
  expectClose(groups, Values(allGroups.begin() + z->blockStart[2], allGroups.begin() + z->blockStart[3]), "times");
  expectClose(stacked(*z), ref_["z_design"], "design");
  // Each time's range of dynamic columns holds that time's columns only.
  for (int32_t t = 0; t < index_->groupCount(2); ++t)
    for (int32_t j = z->dynamicStart[size_t(t)]; j < z->dynamicStart[size_t(t) + 1]; ++j)
      EXPECT_EQ(z->expandedGroup[size_t(j)], t);
}

TEST_F(PanelAlgebra, PeriodMeansAndMomentsOfTheLevels) {
  const auto values = data(regressors(0));
  const auto x = prepared<PanelEstMatrix>(*values, regressors(0), 0);
  Matrix eValues(1, index_->pageRows(), true);
  std::copy_n(ref_["data_e"].data(), index_->pageRows(), eValues.elements());
  const auto e = prepared<PanelEstVector>(eValues, {{"e", panelcol::kCommon, 0}}, 0);
  x->allocateGroupMeans(2);
  x->computeMeans(2);
  expectClose(asValues(*x->means.periodMeans), ref_["lev_permeans"], "period means");

  const int32_t k = x->expandedCount();
  PanelWorkRecord rb;
  PanelWorkRecord re;
  // S has one row per period, as observations within a cross-section are told apart by period. Its
  // packed triangle holds 5 * 6 / 2 = 15 values.
  TriangularMatrix s(5);
  std::copy_n(ref_["sandwich_s"].data(), 15, s.elements());
  // The same result matrix goes uncleared into one product after another, so each method has to
  // start its own sum instead of adding to what is already there.
  TriangularMatrix result(k);
  x->sandwichProduct(result, 2, s, rb);
  expectClose(asValues(result), ref_["sandwich"], "B'SB over cross-sections");
  x->scoreOuterProduct(result, 2, *e, rb, re);
  expectClose(asValues(result), ref_["score_cs"], "clustered scores");
  // The last argument chooses the weight: true takes the squared residual, false its absolute
  // value. A residual of -0.5 weighs 0.25 in the first case and 0.5 in the second.
  x->residualWeightedCrossProduct(result, *e, rb, re, true);
  expectClose(asValues(result), ref_["resweighted_sq"], "B'diag(e^2)B");
  x->residualWeightedCrossProduct(result, *e, rb, re, false);
  expectClose(asValues(result), ref_["resweighted_abs"], "B'diag(|e|)B");

  TriangularMatrix cov(4);
  e->groupCovariance(2, cov, re);
  expectClose(asValues(cov), ref_["groupcov_cs"], "residual covariance of the cross-sections");
  Vector byPeriod(5, true, true);
  // Mind the dimension argument here: 1 fills five sums, one per period, and 2 fills four, one per
  // cross-section. That is the reverse of groupCount(), where 1 stands for the cross-sections.
  e->groupSumsOfSquares(1, byPeriod, re);
  expectClose(asValues(byPeriod), ref_["groupss_by_per"], "sums of squares by period");
  Vector bySection(4, true, true);
  e->groupSumsOfSquares(2, bySection, re);
  expectClose(asValues(bySection), ref_["groupss_by_cs"], "sums of squares by cross-section");

  // A negative weight counts as its absolute value.
  const Values w{1.0, 1.0, 1.0, 1.0};
  const Values signedW{-1.0, 1.0, -1.0, 1.0};
  TriangularMatrix plain(k);
  x->weightedCrossProduct(plain, 1, w, rb);
  x->weightedCrossProduct(result, 1, signedW, rb);
  expectClose(asValues(result), asValues(plain), "signed weights");
  expectClose(asValues(plain), ref_["lev_xx"], "unit weights");
}

TEST_F(PanelAlgebra, WorkRecordsAdjustEachGroupBlock) {
  const auto values = data(regressors(0));
  const auto x = prepared<PanelEstMatrix>(*values, regressors(0), 0);
  // 3 asks for both dimensions at once, because the cases below draw on section, period and
  // overall means. The records borrow these matrices through plain pointers, so x has to outlive
  // them.
  x->allocateGroupMeans(3);
  x->computeMeans(3);
  ASSERT_FALSE(threadErrorPending());
  {
    SCOPED_TRACE("within with the overall mean added back");
    PanelWorkRecord r;
    // With both pointers set, the section mean is subtracted and the overall mean added back: a
    // value of 5 with section mean 4 and overall mean 3 becomes 4.
    r.sectionMeans = x->means.sectionMeans.get();
    r.overallMeans = x->means.overallMeans.get();
    expectClose(adjustedDesign(*x, r), ref_["within_design"], "design");
    expectClose(xx(*x, r), ref_["within_xx"], "X'X");
  }
  {
    SCOPED_TRACE("quasi-demeaned and weighted by cross-section");
    PanelWorkRecord r;
    Vector weights(4, true, true);
    const Values w{0.5, 1.5, 2.0, 0.25};
    std::copy(w.begin(), w.end(), weights.elements());
    // Quasi-demeaning goes through reSectionMeans, not sectionMeans, and removes just the share
    // theta of the mean: with 0.4, a value of 5 whose section mean is 4 becomes 5 - 1.6 = 3.4.
    r.reSectionMeans = x->means.sectionMeans.get();
    r.thetas[0] = 0.4;
    r.sectionWeights = &weights;
    expectClose(adjustedDesign(*x, r), ref_["quasi_design"], "design");
    expectClose(xx(*x, r), ref_["quasi_xx"], "X'X");
  }
  {
    SCOPED_TRACE("period means swept and period weights");
    PanelWorkRecord r;
    Vector weights(5, true, true);
    const Values w{1.0, 0.5, 2.0, 1.5, 0.75};
    std::copy(w.begin(), w.end(), weights.elements());
    r.periodMeans = x->means.periodMeans.get();
    // Record weights multiply the rows directly, so they enter the cross product squared: the
    // period weight 2.0 counts four times in X'X. The vector is borrowed and must live as long as
    // the record is used.
    r.periodWeights = &weights;
    expectClose(adjustedDesign(*x, r), ref_["perw_design"], "design");
    expectClose(xx(*x, r), ref_["perw_xx"], "X'X");
  }
  {
    SCOPED_TRACE("cross-section SUR with subsets of the present cross-sections");
    TriangularMatrix sigma(4);
    std::copy_n(ref_["sur_sigma"].data(), 10, sigma.elements());
    PanelWorkRecord r;
    // Both flags are set before the transform is built. They let a block use just the
    // cross-sections present in it, which an unbalanced panel needs because some periods lack some
    // sections.
    r.balanced = 0;
    r.subsetsAllowed = 1;
    r.buildCrossSectionSurTransform(sigma);
    ASSERT_FALSE(threadErrorPending());
    // Sigma is 4 x 4, but this block has two cross-sections present, so its transform has
    // dimension 2.
    EXPECT_EQ(r.surBlockDimension(1), 2);
    expectClose(adjustedDesign(*x, r), ref_["sur_design"], "design");
    expectClose(xx(*x, r), ref_["sur_xx"], "X'X");
  }
}

TEST_F(PanelAlgebra, LeastSquaresAndInstrumentalVariablesSolveTheAdjustedNormalEquations) {
  const auto yValues = data({{"y", panelcol::kCommon, 0}});
  const auto xValues = data(regressors(0));
  const auto zValues = data(instruments());
  PanelEstData set;
  set.createDependentAndRegressors(*yValues, *xValues, *index_);
  set.createInstruments(*zValues, *index_);
  const std::vector<ColumnSpec> xs = regressors(0);
  const std::vector<ColumnSpec> zs = instruments();
  // The kinds go in before setTransform(), which prepares the dependent variable, regressors and
  // instruments together; the expanded counts below are read after it for that reason.
  for (size_t c = 0; c < xs.size(); ++c) set.regressors->setColumnKind(int32_t(c), xs[c].kind, 0, 0);
  for (size_t c = 0; c < zs.size(); ++c) set.instruments->setColumnKind(int32_t(c), zs[c].kind, zs[c].lagFrom, zs[c].lagTo);
  set.setTransform(0);
  ASSERT_FALSE(threadErrorPending());
  const int32_t k = set.regressors->expandedCount();
  const int32_t kz = set.instruments->expandedCount();

  PanelWorkRecord ry;
  PanelWorkRecord rx;
  PanelWorkRecord rz;
  Matrix xy(1, k, true);
  // The records come in the order of the matrices here, regressors first. The solve methods below
  // take the dependent variable's record first. Both have the same type, so the compiler will not
  // catch a swap.
  set.regressors->crossProductWith(*set.dependent, xy, rx, ry);
  expectClose(asValues(xy), ref_["lev_xy"], "X'y");

  Vector b(k, true, true);
  Matrix cov(k, k, true);
  std::vector<int32_t> kept;
  // The return value is the number of columns kept. Reaching k means that no regressor column was
  // dropped as collinear, so the coefficients can be compared one by one with the reference.
  EXPECT_EQ(set.solveLeastSquares(b, cov, ry, rx, true, &kept), k);
  expectClose(asValues(b), ref_["ls_b"], "LS coefficients");
  expectClose(asValues(cov), ref_["ls_cov"], "(X'X)^-1");
  EXPECT_EQ(kept.size(), size_t(k));

  TriangularMatrix w(kz);
  // The weights 1, 1/2, 1/3 and so on are part of the reference case: with more instruments than
  // regressors the coefficients depend on the weighting matrix, so a change here needs the same
  // change in the reference.
  for (int32_t i = 0; i < kz; ++i) *w.packedElementAt(i, i) = 1.0 / (1.0 + i);
  // Starts as 1 x 1 because the solve gives it its real size, instruments by regressors, when it
  // hands back Z'X.
  Matrix zx(1, 1, true);
  EXPECT_EQ(set.solveTwoStage(b, cov, zx, w, ry, rx, rz, true, &kept), k);
  expectClose(asValues(zx), ref_["iv_zx"], "Z'X handed back");
  expectClose(asValues(b), ref_["iv_b"], "IV coefficients");
}

// Pooled within least squares from the group-by-group moments agrees with
// the dense least-squares solver on the demeaned stacked design.
TEST_F(PanelAlgebra, WithinLeastSquaresAgreesWithTheDenseSolver) {
  // Every regressor is declared common, so the design has 4 columns and no group expansion. The
  // expected values come from the dense solver, not from the reference file.
  const std::vector<ColumnSpec> xs = {{"x1", panelcol::kCommon, 0}, {"x3", panelcol::kCommon, 0},
                                      {"x2", panelcol::kCommon, 0}, {"z", panelcol::kCommon, 0}};
  const auto yValues = data({{"y", panelcol::kCommon, 0}});
  const auto xValues = data(xs);
  PanelEstData set;
  set.createDependentAndRegressors(*yValues, *xValues, *index_);
  set.setTransform(0);
  set.allocateGroupMeans(1);
  TsCxEqSettings settings;
  settings.fixedEffects = 1;
  settings.balanced = 0;
  // The means exist once the matrices are prepared, the storage is allocated and updateMeans() has
  // run, in that order; the pointers below are taken after it. Both records must sweep the same
  // means, or the regression would no longer be the within estimator.
  set.updateMeans(settings);
  PanelWorkRecord ry;
  PanelWorkRecord rx;
  ry.sectionMeans = set.dependent->means.sectionMeans.get();
  rx.sectionMeans = set.regressors->means.sectionMeans.get();
  Vector b(4, true, true);
  Matrix cov(4, 4, true);
  ASSERT_EQ(set.solveLeastSquares(b, cov, ry, rx, true, nullptr), 4);

  const int32_t n = index_->observationCount();
  Values x = adjustedDesign(*set.regressors, rx);
  Values y = adjustedDesign(*set.dependent, ry);
  LeastSquaresFit fit;
  LeastSquaresOptions options;
  options.useThreadPool = false;
  // adjustedDesign() returns columns one after another with n values each, so the views use n both
  // as row count and as column stride. They look straight into x and y, which must stay alive and
  // unresized during the call.
  ASSERT_TRUE(solveLeastSquares(fit, DblMatrix::overData(x.data(), n, 4, n), DblMatrix::overData(y.data(), n, 1, n),
                                nullptr, options));
  for (int32_t j = 0; j < 4; ++j) {
    const double want = fit.coefficients.at(j, 0);
    // Unlike expectClose, this tolerance is purely relative, so small coefficients are held to the
    // same ten digits as large ones.
    EXPECT_NEAR(b.elements()[j], want, 1e-10 * std::fabs(want)) << "coefficient " << j;
    for (int32_t i = j; i < 4; ++i)
      EXPECT_NEAR(*cov.elementAddress(j, i), *fit.covariance.elementAddress(i, j),
                  1e-10 * std::fabs(*fit.covariance.elementAddress(i, j)))
          << "covariance " << i << "," << j;
  }
}

TEST_F(PanelAlgebra, AdjustedSumOfSquaresOfTheWithinDependentVariable) {
  const auto yValues = data({{"y", panelcol::kCommon, 0}});
  const auto xValues = data(regressors(0));
  PanelEstData set;
  set.createDependentAndRegressors(*yValues, *xValues, *index_);
  set.setTransform(0);
  TsCxEqSettings settings;
  settings.effectsKind = 1;
  settings.fixedEffects = 1;
  settings.balanced = 0;
  set.allocateGroupMeans(1);
  set.updateMeans(settings);
  TriangularMatrix tss(1);
  Vector mean(1, true, true);
  // The adjustments are derived from the settings here, with no work record passed in, so the
  // group means must already be up to date. The mean of the adjusted values is handed back through
  // the vector.
  set.dependent->adjustedSumOfSquares(settings, nullptr, true, false, true, &mean, tss);
  ASSERT_FALSE(threadErrorPending());
  expectClose(asValues(tss), ref_["tss_within"], "centred TSS");
  // The within values have mean zero, so the centred and uncentred sums agree.
  EXPECT_NEAR(mean.elements()[0], 0.0, 1e-12);
}

TEST_F(PanelAlgebra, FittedValuesWithNegatedCoefficientsAreTheResiduals) {
  const auto yValues = data({{"y", panelcol::kCommon, 0}});
  const auto xValues = data(regressors(0));
  PanelEstData set;
  set.createDependentAndRegressors(*yValues, *xValues, *index_);
  set.setTransform(0);
  const int32_t k = set.regressors->expandedCount();
  PanelWorkRecord ry;
  PanelWorkRecord rx;
  Vector b(k, true, true);
  Matrix cov(k, k, true);
  ASSERT_EQ(set.solveLeastSquares(b, cov, ry, rx, true, nullptr), k);
  Values negated(static_cast<size_t>(k));
  for (int32_t j = 0; j < k; ++j) negated[size_t(j)] = -b.elements()[j];
  Vector resid(index_->pageRows(), true, true);
  // The method adds the fitted part to the dependent variable, so negated coefficients give y -
  // Xb: with y = 5 and a fitted value of 4.2 the result is 0.8.
  set.regressors->fittedByObservation(negated, *set.dependent, resid, rx, ry);
  // Least-squares residuals are orthogonal to every regressor column.
  const Values design = stacked(*set.regressors);
  const auto n = size_t(index_->observationCount());
  for (int32_t j = 0; j < k; ++j) {
    double dot = 0.0;
    // The design is stacked in cross-section order while resid is filled by page row, so row r of
    // the design belongs to page row crossSectionOrder()[r].
    for (size_t r = 0; r < n; ++r) dot += design[size_t(j) * n + r] * resid.elements()[index_->crossSectionOrder()[r]];
    EXPECT_NEAR(dot, 0.0, 1e-9) << "column " << j;
  }
}

TEST_F(PanelAlgebra, TheSectionCountOfAPanelPageAndOfAPlainOne) {
  EXPECT_EQ(page_->page().panelSectionCount(), 4);
  testing::CreatedWorkfile plain("u 5");
  EXPECT_EQ(plain->panelSectionCount(), 1);
}

TEST_F(PanelAlgebra, TimeRunsPointIntoTheTimeOrder) {
  const int32_t* rows = nullptr;
  const int32_t* sections = nullptr;
  const int32_t* periods = nullptr;
  // Time 2: the third observation of cross-sections 1 and 2, the second of
  // the late-starting cross-section 3 and the only one of cross-section 4.
  ASSERT_EQ(index_->timeRun(2, &rows, &sections, &periods), 4);
  EXPECT_EQ(Ints(rows, rows + 4), (Ints{2, 7, 10, 12}));
  EXPECT_EQ(Ints(sections, sections + 4), (Ints{0, 1, 2, 3}));
  // Time and period can differ. Cross-section 2 has its third observation in period 3, because a
  // hole before it moves the period on but not the time.
  EXPECT_EQ(Ints(periods, periods + 4), (Ints{2, 3, 2, 2}));
  // The times run from 0 to 4, so 5 is past the end and gives an empty run, not an error.
  EXPECT_EQ(index_->timeRun(5, &rows, &sections, &periods), 0);
}

// A balanced two-way record subtracts the plain means; an unbalanced one
// takes the two-way adjusted means in place of the means of the dimension
// other than its two-way dimension.
TEST(PanelWorkRecordChoices, TwoWayAdjustedMeansReplaceOneDimension) {
  // Just the addresses of these matrices are compared, so their contents are left unset.
  Matrix section(1, 2, true);
  Matrix period(1, 3, true);
  Matrix twoWay(1, 3, true);
  PanelWorkRecord r;
  r.sectionMeans = &section;
  r.periodMeans = &period;
  r.twoWayMeans = &twoWay;
  r.twoWay = 1;
  // With a balanced panel the two-way means are ignored even though the pointer is set.
  r.balanced = 1;
  EXPECT_EQ(r.sectionMeansToSubtract(), &section);
  EXPECT_EQ(r.periodMeansToSubtract(), &period);
  r.balanced = 0;
  r.primaryDimension = 1;
  EXPECT_EQ(r.sectionMeansToSubtract(), &section);
  EXPECT_EQ(r.periodMeansToSubtract(), &twoWay);
  r.primaryDimension = 2;
  EXPECT_EQ(r.sectionMeansToSubtract(), &twoWay);
  EXPECT_EQ(r.periodMeansToSubtract(), &period);
  EXPECT_TRUE(r.hasAdjustments());
  PanelWorkRecord empty;
  EXPECT_FALSE(empty.hasAdjustments());
}

TEST_F(PanelAlgebra, ColumnsByVariableAndAddingToTheirObservations) {
  const auto values = data(regressors(0));
  const auto x = prepared<PanelEstMatrix>(*values, regressors(0), 0);
  // Column 0 (x3) is period specific, 1 (x1) common, 2 (x2) cross-section
  // specific: its columns come first in the layout and last by variable.
  std::vector<int32_t> byVariable;
  x->columnsByVariable(byVariable);
  // Follows the order in which the variables were given: 4 to 8 are the five periods of x3, 9 is
  // x1, and 0 to 3 are the four cross-sections of x2.
  EXPECT_EQ(byVariable, (Ints{4, 5, 6, 7, 8, 9, 0, 1, 2, 3}));
  // One value per expanded column lands at exactly that column's
  // observations: cross-section 4's x2, period 2's x3, every x1.
  Values v(10, 0.0);
  v[3] = 1.0;
  v[5] = 10.0;
  v[9] = 100.0;
  // One target column per source variable, not per expanded column. The scale of 0.5 turns the 10
  // at x3's second period (4 + 1 = 5) into 5, the 100 of x1 into 50 and the 1 of x2's fourth
  // section into 0.5.
  Matrix target(3, index_->pageRows(), true);
  x->addToColumnObservations(v, 0.5, target);
  for (int32_t row = 0; row < index_->pageRows(); ++row) {
    SCOPED_TRACE(row);
    const double per = ref_["per"][size_t(row)];
    const double cs = ref_["cs"][size_t(row)];
    EXPECT_EQ(*target.elementAddress(0, row), per == 2 ? 5.0 : 0.0);
    EXPECT_EQ(*target.elementAddress(1, row), 50.0);
    EXPECT_EQ(*target.elementAddress(2, row), cs == 4 ? 0.5 : 0.0);
  }
}

// Weights by period scale the rows of each cross-section's block: the same
// as a record that weights every member by the square root.
TEST_F(PanelAlgebra, WeightsOfTheOtherDimensionScaleRows) {
  const auto values = data(regressors(0));
  const auto x = prepared<PanelEstMatrix>(*values, regressors(0), 0);
  const Values w{1.0, -0.25, 4.0, 2.25, 0.5};
  Vector roots(5, true, true);
  // The record multiplies rows, so its weights are roots: 2.25 becomes 1.5, and -0.25 becomes 0.5,
  // which squares back to its absolute value 0.25.
  for (size_t p = 0; p < w.size(); ++p) roots.elements()[p] = std::sqrt(std::fabs(w[p]));
  PanelWorkRecord plain;
  PanelWorkRecord weighted;
  weighted.periodWeights = &roots;
  TriangularMatrix result(x->expandedCount());
  x->weightedCrossProduct(result, 2, w, plain);
  expectClose(asValues(result), xx(*x, weighted), "row-scaled blocks");
}

// A user break stops the accumulation with the break pending, so that the
// solve that asked for the cross product stops too and stores nothing.
TEST_F(PanelAlgebra, UserBreakStopsTheCrossProductAndTheSolve) {
  const auto yValues = data({{"y", panelcol::kCommon, 0}});
  const auto xValues = data(regressors(0));
  PanelEstData set;
  set.createDependentAndRegressors(*yValues, *xValues, *index_);
  set.setTransform(0);
  const int32_t k = set.regressors->expandedCount();
  PanelWorkRecord ry;
  PanelWorkRecord rx;
  Vector b(k, true, true);
  // A marker value: if the interrupted solve had stored any coefficients, the first element would
  // no longer be -1.
  b.fill(-1.0);
  Matrix cov(k, k, true);
  testing::ScopedScriptedUi ui;
  ui::UiEvent esc;
  esc.kind = ui::UiEventKind::KeyPress;
  esc.key = ui::Key::Escape;
  // The key press is queued before the solve starts, so the break is found while the cross product
  // is being accumulated. Code 1 is the pending break, and a result of 0 columns tells the caller
  // that nothing was solved.
  ui->postEvent(esc);
  EXPECT_EQ(set.solveLeastSquares(b, cov, ry, rx, true, nullptr), 0);
  EXPECT_EQ(currentThreadErrorCode(), 1);
  EXPECT_EQ(b.elements()[0], -1.0);
  threadErrorClear();
}

// Two-way helpers are for two-way effects on an unbalanced panel only.
TEST_F(PanelAlgebra, TwoWayHelpersOnlyForAnUnbalancedTwoWayRecord) {
  const auto values = data({{"x1", panelcol::kCommon, 0}});
  for (const int32_t balanced : {1, 0}) {
    SCOPED_TRACE(balanced);
    PanelEstMatrix m(*values, *index_);
    // No kind is set, so the matrix keeps its default, which expands to a single column.
    m.prepare(0);
    m.allocateGroupMeans(3);
    TsCxEqSettings settings;
    settings.fixedEffects = 3;
    settings.balanced = balanced;
    m.updateGroupMeans(settings);
    ASSERT_FALSE(threadErrorPending());
    EXPECT_EQ(m.means.twoWayMeans != nullptr, balanced == 0);
    // Both dimensions' means are there either way.
    EXPECT_NE(m.means.sectionMeans, nullptr);
    EXPECT_NE(m.means.periodMeans, nullptr);
  }
}

// Small panels that show one edge each.
struct EdgePanel {
  // The three expected lists run in parallel, one entry per checked element, and elements not
  // listed are not checked. The section counts from 0, although the identifiers in cs start at 1.
  const char* what;
  Ints cs;
  Ints per;
  ColumnSpec column;
  int32_t transform;
  int32_t section;        // the cross-section whose block is checked
  Ints expectedColumns;   // expanded column of each checked entry
  Ints expectedRows;      // row of the block (0 = its first observation)
  Values expectedValues;  // in terms of x = 1, 2, 3, ... at the page rows
  int32_t expectedExpanded;
};

class PanelEdges : public testing::ThreadErrorFixture {};

TEST_F(PanelEdges, BlocksOfSmallPanels) {
  // The scale of an orthogonal deviation with one later observation, the square root of 1/2. For
  // the values 1 and 2 the result is (1 - 2) * 0.7071 = -0.7071, placed in the row of the second
  // observation.
  const double half = std::sqrt(0.5);
  const std::vector<EdgePanel> cases = {
      // Periods 1, 2, 3 of a period-specific column: +z2 at row 1; -z2 and
      // +z3 at row 2; period 1 has no column.
      {"first differences of a period-specific column", {1, 1, 1, 2}, {1, 2, 3, 1},
       {"x", panelcol::kPeriod, 1}, 1, 0, {0, 0, 1}, {1, 2, 2}, {2.0, -2.0, 3.0}, 2},
      {"orthogonal deviation of two observations", {1, 1, 2}, {1, 2, 1}, {"x", panelcol::kCommon, 2}, 2, 0,
       {0, 0}, {0, 1}, {0.0, half * (1.0 - 2.0)}, 1},
      {"equal trailing values deviate by exactly zero", {1, 1, 1, 1, 2}, {1, 2, 3, 4, 1},
       {"c", panelcol::kCommon, 2}, 2, 0, {0, 0, 0}, {1, 2, 3}, {0.0, 0.0, 0.0}, 1},
      // Time 0 has no usable lag -1; at time 1 the lag is the row before.
      {"a dynamic lag before the first row has no column", {1, 1, 2, 2}, {1, 2, 1, 2},
       {"x", panelcol::kDynamic, 0, -1, -1}, 0, 1, {0, 0}, {0, 1}, {0.0, 3.0}, 1},
      // Cross-section 2 starts at time 2: two places back is cross-section
      // 1's entry, which is 0; cross-section 1's own lag is x at row 0.
      {"a dynamic lag on another cross-section's entry is 0", {1, 1, 1, 2}, {1, 2, 3, 3},
       {"x", panelcol::kDynamic, 0, -2, -2}, 0, 1, {0}, {0}, {0.0}, 1},
      {"a dynamic lag inside the cross-section", {1, 1, 1, 2}, {1, 2, 3, 3},
       {"x", panelcol::kDynamic, 0, -2, -2}, 0, 0, {0, 0}, {0, 2}, {0.0, 1.0}, 1},
      {"an empty dynamic window adds no columns", {1, 1, 2}, {1, 2, 1}, {"x", panelcol::kDynamic, 0, -5, -4}, 0, 0,
       {}, {}, {}, 0},
      {"only common columns keep their order", {1, 1, 2, 2}, {1, 2, 1, 2}, {"x", panelcol::kCommon, 0}, 0, 1,
       {0, 0}, {0, 1}, {3.0, 4.0}, 1},
  };
  for (const EdgePanel& c : cases) {
    SCOPED_TRACE(c.what);
    threadErrorClear();
    testing::PanelPage page(c.cs, c.per, "@all");
    const PanelIndex index = page.index();
    const auto rows = static_cast<int32_t>(c.cs.size());
    Matrix values(1, rows, true);
    // The variable "c" is constant, so that its deviations must come out as exact zeros with no
    // rounding residue. Any other name counts 1, 2, 3 along the page rows.
    for (int32_t r = 0; r < rows; ++r)
      *values.elementAddress(0, r) = std::string(c.column.variable) == "c" ? 7.0 : r + 1.0;
    PanelDataMatrix m(values, index);
    m.setColumnKind(0, c.column.kind, c.column.lagFrom, c.column.lagTo);
    m.columnTransform[0] = c.column.transform;
    m.prepare(c.transform);
    ASSERT_FALSE(threadErrorPending());
    ASSERT_EQ(m.expandedCount(), c.expectedExpanded);
    PanelScratch scratch;
    // The entries are read from this work area and not from the returned block, since a
    // transformed block has one row fewer while the expected rows count from the first
    // observation. The lower bound of 1 covers the empty dynamic window, which has no columns.
    const PanelBlock work = scratch.take(index.maxSectionSize(), std::max(1, m.expandedCount()));
    (void)m.buildCrossSectionBlock(work, c.section);
    for (size_t e = 0; e < c.expectedColumns.size(); ++e)
      if (c.expectedValues[e] == 0.0) {
        // Zeros are compared exactly: an entry without a usable lag or before the first
        // transformed row is set to 0, not computed to something near it.
        EXPECT_EQ(work.at(c.expectedRows[e], c.expectedColumns[e]), 0.0) << "entry " << e;
      } else {
        EXPECT_NEAR(work.at(c.expectedRows[e], c.expectedColumns[e]), c.expectedValues[e], 1e-15) << "entry " << e;
      }
  }
}

TEST_F(PanelEdges, CrossSectionWithOneObservationHasNoTransformedRows) {
  testing::PanelPage page(Ints{1, 1, 2}, Ints{1, 2, 1}, "@all");
  const PanelIndex index = page.index();
  Matrix values(1, 3, true);
  std::fill_n(values.elements(), 3, 2.0);
  PanelEstMatrix m(values, index);
  m.columnTransform[0] = panelcol::kFirstDifference;
  m.prepare(1);
  PanelScratch scratch;
  const PanelBlock work = scratch.take(2, 1);
  // A difference needs two observations, so a section of n observations yields n - 1 rows: none
  // for the second section and one for the first.
  EXPECT_EQ(m.buildCrossSectionBlock(work, 1).rows, 0);
  EXPECT_EQ(m.buildCrossSectionBlock(work, 0).rows, 1);
  m.allocateGroupMeans(1);
  m.computeMeans(1);
  // The mean over no rows is 0, not a division by zero. The data are all 2, so a mean taken from
  // the levels by mistake would show up as 2.
  EXPECT_EQ(*m.means.sectionMeans->elementAddress(0, 1), 0.0);
}

TEST_F(PanelEdges, TransformedColumnWithoutTransformationIsAnInternalError) {
  testing::PanelPage page(Ints{1, 1, 2}, Ints{1, 2, 1}, "@all");
  const PanelIndex index = page.index();
  Matrix values(1, 3, true);
  PanelDataMatrix m(values, index);
  m.columnTransform[0] = panelcol::kOrthogonal;
  // The column asks for orthogonal deviations while the matrix is prepared in levels. prepare()
  // reports this and leaves prepared at 0, so callers can tell that the layout is not usable.
  m.prepare(0);
  EXPECT_EQ(currentThreadErrorCode(), 500);
  EXPECT_EQ(m.prepared, 0);
}

TEST_F(PanelEdges, FewerInstrumentColumnsThanRegressorsViolatesTheOrderCondition) {
  testing::PanelPage page(Ints{1, 1, 2, 2}, Ints{1, 2, 1, 2}, "@all");
  const PanelIndex index = page.index();
  Matrix y(1, 4, true);
  Matrix x(2, 4, true);
  Matrix z(1, 4, true);
  PanelEstData set;
  set.createDependentAndRegressors(y, x, index);
  set.createInstruments(z, index);
  set.setTransform(0);
  EXPECT_EQ(currentThreadErrorCode(), 76);
  // The column counts are compared after expansion, so the instruments are already prepared when
  // one column is found to be too few for two regressors.
  EXPECT_EQ(set.instruments->prepared, 1);
}

TEST(NormalEquations, DuplicatedColumnIsDroppedAndTheKeptColumnsListed) {
  threadErrorClear();
  // Columns a, b, a + 0: X'X of x0 = (1,1,1,1), x1 = (1,2,3,5), x2 = x1.
  const Values x0{1, 1, 1, 1};
  const Values x1{1, 2, 3, 5};
  const Values y{2, 3, 5, 8};
  const std::vector<Values> cols{x0, x1, x1};
  TriangularMatrix a(3);
  Values c(3);
  // Fills the lower triangle: X'X has 4, 11 and 39 for x0 and x1, and X'y is 18 and 63. The third
  // column repeats the second, which makes the matrix singular.
  for (int32_t j = 0; j < 3; ++j) {
    for (int32_t i = j; i < 3; ++i) {
      double s = 0;
      for (int32_t r = 0; r < 4; ++r) s += cols[size_t(i)][size_t(r)] * cols[size_t(j)][size_t(r)];
      *a.packedElementAt(i, j) = s;
    }
    for (int32_t r = 0; r < 4; ++r) c[size_t(j)] += cols[size_t(j)][size_t(r)] * y[size_t(r)];
  }
  Vector b(3, true, true);
  Matrix inv(3, 3, true);
  std::vector<int32_t> kept;
  // The later of two equal columns is dropped. Its coefficient and its part of the inverse are set
  // to 0, and the remaining values stay in their original positions instead of being moved
  // together.
  EXPECT_EQ(solveNormalEquations(a, c, b, inv, true, &kept), 2);
  EXPECT_EQ(kept, (std::vector<int32_t>{0, 1}));
  // Closed form of the simple regression: slope = Sxy/Sxx = 13.5/8.75.
  EXPECT_NEAR(b.elements()[1], 13.5 / 8.75, 1e-13);
  EXPECT_NEAR(b.elements()[0], 4.5 - 2.75 * 13.5 / 8.75, 1e-13);
  EXPECT_EQ(b.elements()[2], 0.0);
  EXPECT_EQ(*inv.elementAddress(2, 2), 0.0);
  EXPECT_NEAR(*inv.elementAddress(1, 1), 1.0 / 8.75, 1e-14);

  // With dropping turned off, the same singular system is an error and returns 0. The moments in a
  // and c are used again after this, so the solver must leave them unchanged.
  EXPECT_EQ(solveNormalEquations(a, c, b, inv, false, nullptr), 0);
  EXPECT_EQ(currentThreadErrorCode(), 15);
  threadErrorClear();

  // The augmented form: the dependent variable first.
  TriangularMatrix aug(4);
  *aug.packedElementAt(0, 0) = 102.0;
  // Position 0 belongs to y, with y'y = 4 + 9 + 25 + 64 = 102, so X'y goes below it and X'X moves
  // down and right by one.
  for (int32_t j = 0; j < 3; ++j) {
    *aug.packedElementAt(j + 1, 0) = c[size_t(j)];
    for (int32_t i = j; i < 3; ++i) *aug.packedElementAt(i + 1, j + 1) = *a.packedElementAt(i, j);
  }
  EXPECT_EQ(solveAugmentedNormalEquations(aug, b, inv, true, &kept), 2);
  // The kept list counts positions in the augmented matrix, including the dependent variable at 0,
  // while the return value counts regressors alone: three entries here against a result of 2.
  EXPECT_EQ(kept, (std::vector<int32_t>{0, 1, 2}));
  EXPECT_NEAR(b.elements()[1], 13.5 / 8.75, 1e-13);
}

TEST(NormalEquations, GeneralSquareInverse) {
  threadErrorClear();
  Matrix m(2, 2, true);
  // [[2, 1], [0, 4]] stored column by column; its inverse is [[.5, -.125], [0, .25]].
  *m.elementAddress(0, 0) = 2;
  *m.elementAddress(1, 0) = 1;
  *m.elementAddress(1, 1) = 4;
  // Inverts in place, and despite its name it has to handle a matrix that is not symmetric.
  // elementAddress takes the column first, so (1, 0) is the upper right element: -1 / (2 * 4) =
  // -0.125.
  invertPositiveDefinite(m);
  ASSERT_FALSE(threadErrorPending());
  EXPECT_NEAR(*m.elementAddress(0, 0), 0.5, 1e-15);
  EXPECT_NEAR(*m.elementAddress(1, 0), -0.125, 1e-15);
  EXPECT_NEAR(*m.elementAddress(0, 1), 0.0, 1e-15);
  Matrix wide(3, 2, true);
  // Three columns by two rows is not square, which has its own error code, distinct from the one
  // for a singular matrix.
  invertPositiveDefinite(wide);
  EXPECT_EQ(currentThreadErrorCode(), 126);
  threadErrorClear();
  // Nothing is written into this matrix, so it is all zeros and has no inverse. The error is
  // cleared beforehand so that the code checked below belongs to this call.
  Matrix singular(2, 2, true);
  invertPositiveDefinite(singular);
  EXPECT_EQ(currentThreadErrorCode(), 15);
  threadErrorClear();
}

}  // namespace
}  // namespace tamrix
