// The pool sample index: balanced and unbalanced member samples, the period
// tables, the group arithmetic of both stacking orders, presence flags and
// overlaps.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "estimation/pool/pool_sample_index.h"
#include "platform/testing/test_support.h"
#include "runtime/thread_error.h"
#include "sets/samples/sample.h"
#include "workfile/active_page.h"

namespace tamrix {
namespace {

// Builds sample indexes over a page of six years and checks their counts, overlaps and positions.
// An index starts from a shared sample and a member count, makeMemberSamples gives the members
// samples that keepOnly can narrow, and finish must follow the narrowing because the queries read
// what it works out. Dimension 1 groups by member and dimension 2 by period.
class PoolIndex : public testing::ThreadErrorFixture {
 protected:
  std::unique_ptr<sample> pageSample() { return std::make_unique<sample>(page_->range()); }
  // Keeps only the observations listed (page observation numbers).
  static void keepOnly(sample& s, const std::vector<int32_t>& kept) {
    uint8_t* flags = s.flagBytes();
    for (int32_t t = 0; t < s.obsCount(); ++t) flags[t] = 0;
    for (int32_t t : kept) flags[t] = 1;
    // The flags were written directly, so the sample has to be recomputed before its counts can be
    // relied on.
    s.recompute(true);
  }
  testing::CreatedWorkfile page_{"a 2000 2005"};
};

TEST_F(PoolIndex, IdenticalMemberSamplesMakeItBalanced) {
  std::unique_ptr<sample> shared = pageSample();
  PoolSampleIndex index(shared.get(), 3);
  ASSERT_EQ(currentThreadErrorCode(), 0);
  index.makeMemberSamples();
  for (int32_t i = 0; i < 3; ++i) keepOnly(*index.memberValidity(i), {1, 2, 4});
  index.finish();
  EXPECT_TRUE(index.balanced());
  // Equal member samples collapse into the shared one, hence the same pointer. Three kept years
  // times three members give 9 observations; observation 4 is the third kept, so period 2, and the
  // dropped 3 has none.
  EXPECT_EQ(index.memberValidity(2), index.sharedSample());
  EXPECT_EQ(index.periodCount(), 3);
  EXPECT_EQ(index.observationCount(), 9);
  for (int32_t p = 0; p < 3; ++p) EXPECT_EQ(index.groupSize(p, 2), 3);
  EXPECT_EQ(index.periodOf(3), -1);
  EXPECT_EQ(index.periodOf(4), 2);
}

TEST_F(PoolIndex, UnbalancedMembersAndTheirOverlaps) {
  std::unique_ptr<sample> shared = pageSample();
  PoolSampleIndex index(shared.get(), 2);
  index.makeMemberSamples();
  keepOnly(*index.memberValidity(0), {1, 2, 3});
  keepOnly(*index.memberValidity(1), {2, 3, 4});
  index.finish();
  ASSERT_EQ(currentThreadErrorCode(), 0);
  EXPECT_FALSE(index.balanced());
  EXPECT_EQ(index.periodCount(), 4);
  EXPECT_EQ(index.observationCount(), 6);
  // The union is observations 1 to 4. Observation 1 belongs to member 0 alone, 4 to member 1
  // alone, and 2 and 3 to both.
  const int32_t counts[] = {1, 2, 2, 1};
  for (int32_t p = 0; p < 4; ++p) {
    EXPECT_EQ(index.groupSize(p, 2), counts[p]) << p;
    EXPECT_EQ(index.periodObservation(p), p + 1);
  }
  EXPECT_EQ(index.memberOverlap(0, 1), 2);
  EXPECT_EQ(index.memberOverlap(1, 1), 3);
  EXPECT_EQ(index.periodOverlap(0, 3), 0);
  EXPECT_EQ(index.periodOverlap(1, 2), 2);
  // Filled with 9 so that an entry left unwritten would show.
  std::vector<int32_t> flags(4, 9);
  EXPECT_EQ(index.memberIndicators(0, flags), 3);
  EXPECT_EQ(flags, (std::vector<int32_t>{1, 1, 1, 0}));
  std::vector<int32_t> members(2, 9);
  // The 1 is a page observation, not a period index: observation 1 has member 0 only, whereas
  // period 1, observation 2, has both.
  EXPECT_EQ(index.periodIndicators(1, members), 1);
  EXPECT_EQ(members, (std::vector<int32_t>{1, 0}));
  // Outside the union: nothing present.
  EXPECT_EQ(index.periodIndicators(5, members), 0);
  EXPECT_EQ(members, (std::vector<int32_t>{0, 0}));
  std::vector<double> v(4, 9.0);
  // Here 3 is a period index, observation 4, where only member 1 is present.
  EXPECT_EQ(index.groupIndicatorVector(3, v, 2), 1);
  EXPECT_EQ(v[0], 0.0);
  EXPECT_EQ(v[1], 1.0);
}

TEST_F(PoolIndex, GroupArithmeticAndErrors) {
  std::unique_ptr<sample> shared = pageSample();
  PoolSampleIndex index(shared.get(), 3);
  index.finish();
  struct Case {
    int32_t g, d, order, start, stride;
  };
  // Six periods, three members.
  const Case cases[] = {
      {2, 1, 1, 12, 1}, {2, 1, 2, 2, 3}, {2, 2, 1, 2, 6}, {2, 2, 2, 6, 1},
  };
  // Order 1 stacks by member: member 2 starts at 2 * 6 = 12 with stride 1, and period 2 at 2 with
  // stride 6. Order 2 stacks by date: member 2 starts at 2 with stride 3, and period 2 at 2 * 3 =
  // 6 with stride 1.
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.g << " " << c.d << " " << c.order);
    EXPECT_EQ(index.groupStart(c.g, c.d, c.order), c.start);
    EXPECT_EQ(index.groupStride(c.d, c.order), c.stride);
  }
  EXPECT_EQ(index.groupCount(1), 3);
  EXPECT_EQ(index.groupLength(1), 6);
  PoolSampleIndex none(shared.get(), 0);
  EXPECT_EQ(currentThreadErrorCode(), 29);
  // The failed index can still be asked and answers -1.
  EXPECT_EQ(none.memberOverlap(0, 0), -1);
  threadErrorClear();
  keepOnly(*shared, {});
  PoolSampleIndex empty(shared.get(), 2);
  EXPECT_EQ(currentThreadErrorCode(), 29);
}

}  // namespace
}  // namespace tamrix
