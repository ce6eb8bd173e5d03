/*
 * Checks the two steps around a filter run: checkFilterOutputName judges a name before the
 * computation, and storeFilterOutput puts the result on the page afterwards. The tests read the
 * outcome of both from the thread's error code. The result is passed as a unique_ptr by reference,
 * and whether it is null afterwards tells who owns it: the page for a new object, the caller when
 * an existing matrix took the values or nothing was stored.
 */
#include "analysis/filters/filter_output.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>

#include "data/matrix/matrix.h"
#include "data/series/series.h"
#include "platform/testing/test_support.h"
#include "runtime/missing_value.h"
#include "runtime/settings/settings.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"
#include "runtime/type_codes.h"
#include "workfile/active_page.h"

namespace tamrix {
namespace {

class FilterOutput : public testing::ThreadErrorFixture {
 protected:
  // A matrix of the page, as the declaration makes it.
  static Matrix* namedMatrix(const char* name, double value) {
    auto m = std::make_unique<Matrix>(2, 2, true);
    m->fill(value);
    if (!m->rename(vstring(name), true, true)) return nullptr;
    // Once the rename has succeeded the page lists the matrix, so the unique_ptr must let go of
    // it. After a failed rename it still deletes the matrix.
    return m.release();
  }

  testing::CreatedWorkfile page_{"a 2001 2008"};
};

TEST_F(FilterOutput, NamesAreCheckedBeforeTheComputation) {
  ASSERT_EQ(testing::runCommandLine("series x = @trend"), 0);
  ASSERT_NE(namedMatrix("M", 0), nullptr);
  ASSERT_NE(series::constructNamed(vstring("FX"), true, true, serieskind::kFormula), nullptr);
  nobject* x = page_->findObject(vstring("X"), 0, false);
  struct Case {
    const char* name;
    int32_t type;
    int32_t error;
  };
  // 17 is a malformed name, 72 a name held by an object of another type, 1166 the filter's own
  // input and 481 a formula series. An existing matrix is accepted for a matrix output.
  const Case cases[] = {{"", typecode::kSeries, 0},      {"fresh", typecode::kSeries, 0},
                        {"2bad", typecode::kSeries, 17}, {"m", typecode::kSeries, 72},
                        {"x", typecode::kMatrix, 72},    {"x", typecode::kSeries, 1166},
                        {"fx", typecode::kSeries, 481},  {"m", typecode::kMatrix, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    vstring name(c.name);
    checkFilterOutputName(name, c.type, x);
    EXPECT_EQ(currentThreadErrorCode(), c.error);
    threadErrorClear();
  }
  vstring lower("fresh");
  // The name is changed in place: an accepted one comes back in upper case.
  checkFilterOutputName(lower, typecode::kSeries, x);
  EXPECT_EQ(std::string(lower.view()), "FRESH");
}

TEST_F(FilterOutput, AnExistingMatrixTakesTheNewShape) {
  ASSERT_NE(namedMatrix("W", 7), nullptr);
  // The column count comes first: (1, 13) is 13 rows by 1 column. The last element is 12 * 0.5 =
  // 6, and W starts as 2 by 2, so both its shape and its values have to change.
  std::unique_ptr<BaseMatrix> weights = std::make_unique<Matrix>(1, 13, true);
  for (int32_t i = 0; i < 13; ++i) weights->elements()[i] = i * 0.5;
  storeFilterOutput(vstring("W"), typecode::kMatrix, weights, vstring("x.bpf() c"), vstring("2001 2008"));
  ASSERT_EQ(currentThreadErrorCode(), 0);
  ASSERT_NE(weights, nullptr);  // the page's matrix took the values; the result stays with the run
  auto* stored = dynamic_cast<BaseMatrix*>(page_->findObject(vstring("W"), typecode::kMatrix, false));
  ASSERT_NE(stored, nullptr);
  EXPECT_EQ(stored->rows(), 13);
  EXPECT_EQ(stored->columns(), 1);
  EXPECT_EQ(stored->elements()[12], 6.0);
  EXPECT_THAT(std::string(stored->lastHistoryLine().view()), ::testing::HasSubstr("x.bpf() c"));
}

TEST_F(FilterOutput, ANewOutputPassesToThePageAndHistoryFollowsTheSetting) {
  auto values = series::constructEmpty();
  values->elements()[2] = 4.5;
  std::unique_ptr<BaseMatrix> result = std::move(values);
  {
    SettingsScope settings;
    // With the setting at 0 the command text passed below must leave no history line on the stored
    // series.
    globalSettings().recordObjectHistory = 0;
    storeFilterOutput(vstring("CYC"), typecode::kSeries, result, vstring("x.hpf(100) cyc"),
                      vstring("2001 2008"));
  }
  ASSERT_EQ(currentThreadErrorCode(), 0);
  EXPECT_EQ(result, nullptr);
  auto* stored = dynamic_cast<series*>(page_->findObject(vstring("CYC"), typecode::kSeries, false));
  ASSERT_NE(stored, nullptr);
  EXPECT_EQ(stored->valueAt(2), 4.5);
  // Only row 2 was filled, so its neighbour must still be missing after the transfer.
  EXPECT_TRUE(isNA(stored->valueAt(3)));
  EXPECT_TRUE(stored->lastHistoryLine().isEmpty());

  // An empty name, or an error pending, stores nothing and keeps the result.
  std::unique_ptr<BaseMatrix> kept = series::constructEmpty();
  storeFilterOutput(vstring(), typecode::kSeries, kept, vstring(), vstring());
  EXPECT_NE(kept, nullptr);
  // Any pending error will do. It stands for a run that failed before its output was stored.
  threadErrorSet(15);
  storeFilterOutput(vstring("OTHER"), typecode::kSeries, kept, vstring(), vstring());
  threadErrorClear();
  EXPECT_NE(kept, nullptr);
  EXPECT_EQ(page_->findObject(vstring("OTHER"), 0, false), nullptr);
}

}  // namespace
}  // namespace tamrix
