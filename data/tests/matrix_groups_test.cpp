#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "data/matrix/base_matrix.h"
#include "data/matrix/lag_window_sample.h"
#include "data/matrix/matrix.h"
#include "data/matrix/vector.h"
#include "data/series/series.h"
#include "platform/testing/test_objects.h"
#include "platform/testing/test_support.h"
#include "runtime/missing_value.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"
#include "sets/lists/var_list.h"
#include "sets/samples/sample.h"
#include "workfile/active_page.h"

namespace tamrix {
namespace {

using testing::str;

// Eight observations; X(t) = t + 1, Y(t) = 10 (t + 1); the group is X and
// Y(-1); the sample leaves out observations 3 and 4.
class GroupRows : public testing::ThreadErrorFixture {
 protected:
  void SetUp() override {
    ThreadErrorFixture::SetUp();
    x_ = series::constructNamed(vstring("X"), true, true, serieskind::kNumeric);
    y_ = series::constructNamed(vstring("Y"), true, true, serieskind::kNumeric);
    ASSERT_NE(y_, nullptr);
    for (int32_t t = 0; t < 8; ++t) {
      x_->elements()[t] = t + 1;
      y_->elements()[t] = 10.0 * (t + 1);
    }
    group_ = std::make_unique<series_list>(2);
    (void)group_->addMember(x_, 0, false, -1, false, nullptr);
    (void)group_->addMember(y_, -1, false, -1, false, nullptr);
    smpl_ = std::make_unique<sample>(&*page_, -1, nullptr);
    smpl_->setFromText(vstring("1 3 6 8"), 0, false);
    ASSERT_EQ(currentThreadErrorCode(), 0);
  }
  static std::vector<double> column(const BaseMatrix& m, int32_t j) {
    std::vector<double> out;
    for (int32_t i = 0; i < m.rows(); ++i) out.push_back(m.elementValue(j, i));
    return out;
  }

  testing::CreatedWorkfile page_{"u 8"};
  series* x_ = nullptr;
  series* y_ = nullptr;
  std::unique_ptr<series_list> group_;
  std::unique_ptr<sample> smpl_;
};

TEST_F(GroupRows, RoundTripOverASampleWithGapsAndALaggedMember) {
  Matrix m;
  m.fromGroup(group_.get(), smpl_.get(), false);
  ASSERT_EQ(currentThreadErrorCode(), 0);
  ASSERT_EQ(m.columns(), 2);
  ASSERT_EQ(m.rows(), 6);
  EXPECT_EQ(column(m, 0), (std::vector<double>{1, 2, 3, 6, 7, 8}));
  const std::vector<double> lagged = column(m, 1);
  EXPECT_TRUE(isNA(lagged[0])) << "Y(-1) before the page";
  EXPECT_EQ(std::vector<double>(lagged.begin() + 1, lagged.end()), (std::vector<double>{10, 20, 50, 60, 70}));

  // Adjusted for the lag the first observation goes.
  Matrix adjusted;
  adjusted.assignFrom(group_.get(), true, smpl_.get(), nullptr, nullptr, true);
  ASSERT_EQ(currentThreadErrorCode(), 0);
  EXPECT_EQ(adjusted.rows(), 5);
  EXPECT_EQ(column(adjusted, 1), (std::vector<double>{10, 20, 50, 60, 70}));

  // Back into the group: values twice as large land where they were read.
  for (double& v : m.elementSpan()) v *= 2;
  ASSERT_TRUE(group_->assignFromMatrix(m, smpl_.get()));
  EXPECT_EQ(x_->valueAt(5), 12.0);
  EXPECT_EQ(x_->valueAt(3), 4.0) << "outside the sample";
  EXPECT_EQ(y_->valueAt(4), 100.0) << "Y(-1) at observation 5 is Y at 4";
  EXPECT_EQ(y_->valueAt(2), 30.0) << "Y(-1) at 3 is outside the sample";
  EXPECT_THAT(str(x_->lastHistoryLine()), ::testing::HasSubstr("Converted from a matrix or vector"));
  Matrix again;
  again.fromGroup(group_.get(), smpl_.get(), false);
  EXPECT_EQ(column(again, 0), (std::vector<double>{2, 4, 6, 12, 14, 16}));
}

TEST_F(GroupRows, ErrorsAndAppending) {
  Matrix m(3, 6, true);
  m.fromGroup(group_.get(), smpl_.get(), true);
  ASSERT_EQ(currentThreadErrorCode(), 0);
  EXPECT_EQ(m.columns(), 5) << "behind the existing three";
  EXPECT_EQ(m.elementValue(3, 0), 1.0);
  Matrix wrongRows(2, 4, true);
  wrongRows.fromGroup(group_.get(), smpl_.get(), true);
  EXPECT_EQ(currentThreadErrorCode(), 125);
  threadErrorClear();
  Vector v(3, true, true);
  m.fromGroup(&v, smpl_.get(), false);
  EXPECT_EQ(currentThreadErrorCode(), 75);
  threadErrorClear();
  sample none(&*page_, -1, nullptr);
  none.setAll(false);
  none.recompute(true);
  m.fromGroup(group_.get(), &none, false);
  EXPECT_EQ(currentThreadErrorCode(), 29);
  threadErrorClear();

  Matrix* named = Matrix::constructNamed(vstring("M"), 3, 6, true, true, true);
  ASSERT_NE(named, nullptr);
  EXPECT_FALSE(group_->assignFromMatrix(*named, smpl_.get()));
  EXPECT_EQ(currentThreadErrorCode(), 131);
  EXPECT_EQ(str(threadErrorRecord().subject), "M");
  threadErrorClear();
  Matrix shortRows(2, 5, true);
  EXPECT_FALSE(group_->assignFromMatrix(shortRows, smpl_.get()));
  EXPECT_EQ(currentThreadErrorCode(), 129);
  threadErrorClear();
}

TEST_F(GroupRows, AdjustedRowsNeedTheLagWindowService) {
  // Start-up installs the samples' lag-window maker; without it the adjusted
  // form is an internal error, never rows silently left unadjusted.
  const LagWindowSampleMaker previous = installLagWindowSampleMaker(nullptr);
  Matrix adjusted(2, 3, true);
  adjusted.fromGroupAdjusted(group_.get(), smpl_.get(), false, false);
  EXPECT_EQ(currentThreadErrorCode(), 500);
  EXPECT_EQ(adjusted.rows(), 3) << "left as it was";
  threadErrorClear();
  // Kept rows are not narrowed and need no service.
  adjusted.fromGroupAdjusted(group_.get(), smpl_.get(), false, true);
  EXPECT_EQ(currentThreadErrorCode(), 0);
  EXPECT_EQ(adjusted.rows(), 6);

  (void)installLagWindowSampleMaker(previous);
  adjusted.fromGroupAdjusted(group_.get(), smpl_.get(), false, false);
  ASSERT_EQ(currentThreadErrorCode(), 0);
  EXPECT_EQ(column(adjusted, 1), (std::vector<double>{10, 20, 50, 60, 70}));
  EXPECT_EQ(smpl_->includedCount(), 6) << "the caller's sample is not narrowed";
}

TEST_F(GroupRows, AGroupOperandBecomesAMatrixOverThePageSample) {
  page_.smpl("1 8");
  std::unique_ptr<BaseMatrix> dense(BaseMatrix::asNumericMatrixOf(*group_, false));
  ASSERT_NE(dense, nullptr);
  EXPECT_EQ(dense->rows(), 7) << "narrowed by the lag";
  Matrix ones(2, 7, true);
  ones.fill(1.0);
  std::unique_ptr<BaseMatrix> sum(ones.arithmetic(group_.get(), nullptr, matrixop::kAdd));
  ASSERT_NE(sum, nullptr);
  EXPECT_EQ(sum->elementValue(0, 0), 3.0);
  EXPECT_EQ(sum->elementValue(1, 6), 71.0);
  std::unique_ptr<BaseMatrix> scaled(dense->scalarOperation(2.0, nullptr, matrixop::kProduct));
  EXPECT_EQ(scaled->elementValue(1, 0), 20.0);
}

}  // namespace
}  // namespace tamrix
