/*
 * Checks that matrix products split over a thread pool give the same results as on one thread, and
 * that rows are divided into parts as intended. Most tests install a four-thread pool for their
 * scope, then compare a threaded result with a call confined to its thread by a full row range.
 * Tasks are also built directly, so that their part count proves a split took place. The last two
 * tests cover a product requested from inside a running part and one requested while an error is
 * pending.
 */
#include "matrix/products/threaded_products.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

#include "matrix/products/cross_products.h"
#include "matrix/tests/column_data_fixture.h"
#include "matrix/tests/factorisation_test_support.h"
#include "matrix/views/column_list.h"
#include "matrix/views/dbl_matrix.h"
#include "matrix/views/dbl_vector.h"
#include "matrix/views/int_vector.h"
#include "matrix/views/symm_matrix.h"
#include "runtime/tests/pool_test_support.h"
#include "runtime/thread_error.h"

namespace tamrix {
namespace {

using testing::ColumnData;
using testing::Dense;
using testing::IndexData;
using testing::Packed;
using testing::ScopedPool;
using testing::WeightData;

// Parts add in the order they finish: equal to rounding, not to the bit.
void expectClose(const std::vector<double>& actual, const std::vector<double>& expected) {
  // A size mismatch leaves this helper at once, which keeps the loop from indexing past the
  // shorter vector.
  ASSERT_EQ(actual.size(), expected.size());
  for (size_t i = 0; i < actual.size(); ++i) {
    // Adding 1 makes the bound absolute near zero and relative for large values: an expected 1000
    // allows about 1e-8.
    EXPECT_NEAR(actual[i], expected[i], 1e-11 * (1.0 + std::fabs(expected[i]))) << i;
  }
}

TEST(ThreadedProducts, PartsFollowTheMinimumPartSize) {
  ColumnData x(5000, 10, 1);
  Packed s(10);
  SymmMatrix sv = s.view();
  {
    // Without a pool everything is one part.
    Threaded_inner task(sv, x.list, nullptr, nullptr, nullptr, 1.0, 0, 1.0, 0.0, nullptr);
    EXPECT_EQ(task.partCount, 1);
  }
  ScopedPool pool(4);
  // 60000 / (10 * 15) = 400 rows at least: 5000 rows make 4 parts of 1250.
  Threaded_inner task(sv, x.list, nullptr, nullptr, nullptr, 1.0, 0, 1.0, 0.0, nullptr);
  // At 400 rows a part, 5000 rows would fill twelve parts; the four pool threads set the limit.
  ASSERT_EQ(task.partCount, 4);
  for (int32_t i = 0; i < 4; ++i) {
    // Ranges are half open and touch: one part's end is the next one's start, so no row is skipped
    // or counted twice.
    EXPECT_EQ(task.parts[static_cast<size_t>(i)].start, 1250 * i);
    EXPECT_EQ(task.parts[static_cast<size_t>(i)].end, 1250 * (i + 1));
  }
  // An end of -1 marks the entry after the last part.
  EXPECT_EQ(task.parts[4].end, -1);
  // 700 rows give one part of 400 or more.
  x.list.row = 700;
  Threaded_inner small(sv, x.list, nullptr, nullptr, nullptr, 1.0, 0, 1.0, 0.0, nullptr);
  EXPECT_EQ(small.partCount, 1);
  // An uneven split gives the last part the remainder.
  ProductPartTable parts;
  // 1003 / 4 is 250 in whole numbers, so the last part runs from 750 to 1003 and holds 253 rows.
  ASSERT_EQ(divideProductRows(parts, 1003, 10), 4);
  EXPECT_EQ(parts[2].end, 750);
  EXPECT_EQ(parts[3].start, 750);
  EXPECT_EQ(parts[3].end, 1003);
}

// Every form on a 4-thread pool against the same call on one thread (a row
// range keeps a call on its thread).
TEST(ThreadedProducts, PoolResultsEqualOneThread) {
  ScopedPool pool(4);
  ColumnData x(8000, 4, 11);
  ColumnData y(8000, 3, 12);
  IndexData idx(testing::scatteredRows(8000));
  const int32_t rows = static_cast<int32_t>(idx.values.size());
  WeightData w(testing::randomWeights(rows, 13));
  const RowRange all{0, rows};

  {
    SCOPED_TRACE("X'WX");
    Packed threaded(4);
    Packed serial(4);
    for (double& e : threaded.data) e = 1.0;
    // Both sides must start from the same old values, since beta is 3 and they enter the result.
    serial.data = threaded.data;
    SymmMatrix tv = threaded.view();
    SymmMatrix sv = serial.view();
    double tw = 0.0;
    double sw = 0.0;
    Threaded_inner task(tv, x.list, &idx.view, &w.view, nullptr, 0.5, 1, 2.0, 3.0, &tw);
    // This task is not run. It only shows that such arguments are split on this pool; without
    // that, the comparison could pass with both calls on one thread.
    ASSERT_GT(task.partCount, 1);
    crossProductSymmColumns(tv, x.list, &idx.view, &w.view, nullptr, 0.5, 1, 2.0, 3.0, &tw);
    // The trailing range covers the whole list, so it changes where the work is done but not which
    // rows are summed.
    crossProductSymmColumns(sv, x.list, &idx.view, &w.view, nullptr, 0.5, 1, 2.0, 3.0, &sw, &all);
    expectClose(threaded.data, serial.data);
    EXPECT_NEAR(tw, sw, 1e-9);
  }
  {
    SCOPED_TRACE("shifted, beta 2");
    std::vector<double> m = {1.0, 2.0, 3.0, 4.0};
    const DblVector shift = DblVector::overData(m.data(), 4);
    Packed threaded(4);
    for (double& e : threaded.data) e = 0.5;
    // Copied after the fill, so that beta 2 scales the same 0.5 on both sides.
    Packed serial = threaded;
    SymmMatrix tv = threaded.view();
    SymmMatrix sv = serial.view();
    std::vector<double> ts(4);
    std::vector<double> ss(4);
    DblVector tsv = DblVector::overData(ts.data(), 4);
    DblVector ssv = DblVector::overData(ss.data(), 4);
    double tw = 0.0;
    double sw = 0.0;
    // Besides the matrix, the call returns a scalar and a vector of four sums. These are gathered
    // from the parts as well, so they are compared too.
    crossProductShiftedSymm(tv, x.list, &idx.view, shift, &w.view, nullptr, 1.0, 1.0, 2.0, &tw, &tsv);
    crossProductShiftedSymm(sv, x.list, &idx.view, shift, &w.view, nullptr, 1.0, 1.0, 2.0, &sw, &ssv, &all);
    expectClose(threaded.data, serial.data);
    expectClose(ts, ss);
    EXPECT_NEAR(tw, sw, 1e-9);
  }
  {
    SCOPED_TRACE("residual product with gradient");
    Dense b(4, 3);
    for (int32_t j = 0; j < 3; ++j) {
      for (int32_t i = 0; i < 4; ++i) b.at(i, j) = 0.1 * (i - j);
    }
    Packed threaded(3);
    Packed serial(3);
    SymmMatrix tv = threaded.view();
    SymmMatrix sv = serial.view();
    Dense tg(4, 3);
    Dense sg(4, 3);
    DblMatrix tgv = tg.view();
    DblMatrix sgv = sg.view();
    // The gradient is a second output of the same pass, so its parts must be combined as the
    // symmetric product's are.
    Threaded_inner_xb task(tv, x.list, &idx.view, b.view(), &y.list, &idx.view, &w.view, nullptr, 1.0, 1.0,
                           0.0, nullptr, &tgv);
    ASSERT_GT(task.partCount, 1);
    // The task is run directly here, while the reference goes through the public function with a
    // row range.
    task.run();
    residualCrossProduct(sv, x.list, &idx.view, b.view(), &y.list, &idx.view, &w.view, nullptr, 1.0, 1.0, 0.0,
                         nullptr, &sgv, &all);
    expectClose(threaded.data, serial.data);
    expectClose(tg.data, sg.data);
  }
  {
    SCOPED_TRACE("X'WY, beta -1");
    Dense threaded(4, 3);
    for (double& e : threaded.data) e = 2.0;
    Dense serial = threaded;
    DblMatrix tv = threaded.view();
    DblMatrix sv = serial.view();
    Threaded_mult task(tv, x.list, &idx.view, y.list, &idx.view, &w.view, nullptr, 1.0, 1.0, -1.0);
    ASSERT_GT(task.partCount, 1);
    task.run();
    // Beta -1 subtracts the old 2 once. Applying it again for a further part would show as a
    // difference from this call.
    crossProductColumns(sv, x.list, &idx.view, y.list, &idx.view, &w.view, nullptr, 1.0, 1.0, -1.0, &all);
    expectClose(threaded.data, serial.data);
  }
}

// A part of a running pool task that asks for a product gets it on its own thread.
class ProductInsidePart final : public ThreadedTask {
 public:
  // The pool is looked up at construction, so it has to be installed before the object is made.
  // The data is kept by reference and must outlive the task.
  explicit ProductInsidePart(const ColumnData& data) : ThreadedTask(threadPool()), data_(data) {
    // Three doubles hold a packed 2 x 2 symmetric matrix.
    for (auto& r : results) r.assign(3, 0.0);
  }
  // Posts every part and waits for them.
  [[nodiscard]] bool runParts() {
    // The parts are opened before the first is posted and waited for after the last. The results
    // may be read only once the wait has succeeded.
    beginParts();
    for (int32_t part = 0; part < partCount; ++part) postPart(part, 0);
    return waitParts(kWaitForever);
  }
  bool runPart(int32_t part, uintptr_t) override {
    const auto slot = static_cast<size_t>(part);
    SymmMatrix s = SymmMatrix::overData(results[slot].data(), 2);
    // Built inside the part, so the inner task decides its part count while the outer one is
    // running.
    Threaded_inner inner(s, data_.list, nullptr, nullptr, nullptr, 1.0, 0, 1.0, 0.0, nullptr);
    innerParts[slot] = inner.partCount;
    inner.run();
    return true;
  }
  // One slot per part: concurrent parts write to different elements and need no lock.
  std::array<std::vector<double>, kMaxPoolThreads> results;
  std::array<int32_t, kMaxPoolThreads> innerParts{};
  const int32_t partCount = 4;

 private:
  const ColumnData& data_;
};

TEST(ThreadedProducts, ProductInsideARunningTaskRunsAsOnePart) {
  ScopedPool pool(4);
  ColumnData x(20000, 2, 21);
  Packed expected(2);
  SymmMatrix ev = expected.view();
  const RowRange all{0, 20000};
  crossProductSymmColumns(ev, x.list, nullptr, nullptr, nullptr, 1.0, 0, 1.0, 0.0, nullptr, &all);
  ProductInsidePart outer(x);
  ASSERT_GT(outer.partCount, 1);
  ASSERT_TRUE(outer.runParts());
  for (int32_t i = 0; i < outer.partCount; ++i) {
    EXPECT_EQ(outer.innerParts[static_cast<size_t>(i)], 1);
    // Exact equality is fair here, unlike with split products: a single part adds the rows in the
    // same order as the one-thread call.
    EXPECT_EQ(outer.results[static_cast<size_t>(i)], expected.data);
  }
}

TEST(ThreadedProducts, PendingErrorLeavesTheResultAlone) {
  ScopedPool pool(4);
  ColumnData x(5000, 3, 31);
  Packed s(3);
  for (double& e : s.data) e = 5.0;
  SymmMatrix sv = s.view();
  // The error is set before the call and must survive it with its code unchanged.
  threadErrorSet(15);
  crossProductSymmColumns(sv, x.list, nullptr, nullptr, nullptr, 1.0, 0, 1.0, 0.0, nullptr);
  EXPECT_EQ(currentThreadErrorCode(), 15);
  // Beta is 0, so a product that ran would have replaced the fives.
  for (double e : s.data) EXPECT_EQ(e, 5.0);
  threadErrorClear();
}

}  // namespace
}  // namespace tamrix
