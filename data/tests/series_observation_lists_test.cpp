// The engine's observation lists and object dispatchers over real series,
// sample objects and the active page.

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "data/series/series.h"
#include "matrix/views/int_vector.h"
#include "matrix/views/object_views.h"
#include "objects/sample_range.h"
#include "platform/testing/test_objects.h"
#include "platform/testing/test_support.h"
#include "runtime/missing_value.h"
#include "tabulation/object_dispatch.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"
#include "sets/samples/sample.h"

namespace tamrix {
namespace {

// Observation lists and object dispatchers are checked on an eight-quarter page whose second value
// may be missing. Lists come from the page's current sample or from a sample passed in; the
// dispatchers then read a series through lags, dropping observations or giving NA where data is
// absent. Positions count from zero.
std::vector<int32_t> entries(const IntVector& v) {
  std::vector<int32_t> out;
  for (int32_t i = 0; i < v.length; ++i) out.push_back(v[i]);
  return out;
}

class SeriesObservationLists : public testing::ThreadErrorFixture {
 protected:
  series* named(const char* name, const std::vector<double>& values) {
    series* s = series::constructNamed(vstring(name), true, true, serieskind::kNumeric);
    EXPECT_NE(s, nullptr);
    // The copy has no bounds check, so pass at most eight values.
    if (s != nullptr) std::copy(values.begin(), values.end(), s->elementSpan().begin());
    return s;
  }

  // Eight quarters from 1990Q1.
  testing::CreatedWorkfile page_{"q 1990q1 1991q4"};
};

TEST_F(SeriesObservationLists, ASeriesTakesThePagesCurrentSampleOrTheOneGiven) {
  series* x = named("X", {1, 2, 3, 4, 5, 6, 7, 8});
  IntVector v;
  v.initSampleObservations(*x, nullptr, 0);
  EXPECT_EQ(entries(v), (std::vector<int32_t>{0, 1, 2, 3, 4, 5, 6, 7})) << "the page's sample is all of it";

  page_.smpl("1990Q4 1991Q4");
  v.initSampleObservations(*x, nullptr, 0);
  // 1990Q4 is the fourth quarter of the page, hence position 3.
  EXPECT_EQ(entries(v), (std::vector<int32_t>{3, 4, 5, 6, 7}));

  sample gaps(&*page_, -1, nullptr);
  int32_t positions[3] = {1, 4, 6};
  gaps.setFromIndexVector(IntVector::overData(positions, 3));
  // The given sample replaces the page's, which still starts at 3; position 1 is therefore kept.
  v.initSampleObservations(*x, &gaps, -1);
  EXPECT_EQ(entries(v), (std::vector<int32_t>{1, 4, 6}));
  EXPECT_EQ(currentThreadErrorCode(), 0);
}

TEST_F(SeriesObservationLists, DispatchersReadASeriesUnderThePagesLagRules) {
  series* x = named("X", {1, NA, 3, 4, 5, 6, 7, 8});
  int32_t store[8] = {0, 1, 2, 3, 4, 5, 6, 7};
  IntVector idx = IntVector::overData(store, 8);
  // X(-1) over the window t-1..t reads X at t-2 and t-1: 0 and 1 reach
  // before the page, 2 and 3 read the NA at 1.
  EXPECT_EQ(excludeObjectNAInWindow(idx, LagRange{0, -1}, *x, -1), 4);
  // The list is shortened in place: four of eight entries are removed.
  EXPECT_EQ(entries(idx), (std::vector<int32_t>{4, 5, 6, 7}));

  DblVector out;
  ObjectDblVector::viewOfObject(*x, 2, &*page_).toVector(out, true);
  ASSERT_EQ(out.length, 8);
  // With a lead of 2, entry t reads X at t + 2: entry 0 gives 3, and entries 6 and 7 fall past the
  // end.
  EXPECT_EQ(out[0], 3.0);
  EXPECT_TRUE(isNA(out[6]));
  EXPECT_TRUE(isNA(out[7]));
}

}  // namespace
}  // namespace tamrix
