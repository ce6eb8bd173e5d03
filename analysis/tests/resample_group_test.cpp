// The group form of RESAMPLE, called as its entry: a permutation keeps
// every observation's members together and gathers the outputs into the
// group named by "name="; a names argument that does not fit the members
// is refused before anything is made.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <vector>

#include "analysis/resample/resample_procedure.h"
#include "data/series/series.h"
#include "data/views/view_entries.h"
#include "sets/lists/var_list.h"
#include "platform/testing/test_support.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"
#include "workfile/active_page.h"

namespace tamrix {
namespace {

// Multiplying by ten makes b a witness for a: in the source, b is ten times a in each observation,
// so an output row that breaks the relation must have been put together from two different
// observations.
TEST(ResampleGroup, PermutedRowsStayWholeInTheNamedGroup) {
  registerResampleEntries();
  testing::CreatedWorkfile book("u 6");
  ASSERT_EQ(testing::runCommandLine("series a = @trend + 1"), 0);
  ASSERT_EQ(testing::runCommandLine("series b = 10 * a"), 0);
  ASSERT_EQ(testing::runCommandLine("series neg = -a"), 0);
  ASSERT_EQ(testing::runCommandLine("group g a b"), 0);
  ASSERT_EQ(testing::runCommandLine("group g3 a b neg"), 0);
  nobject* g = book->findObject(vstring("G"), 0, false);
  ASSERT_NE(g, nullptr);
  const std::array<vstring, 2> options{vstring("PERMUTE"), vstring("NAME=gb")};
  // With an empty argument text the procedure picks the output names itself; the lookups below
  // expect the member names with _B appended, gathered in the group GB.
  const vstring none;
  ViewEntryCall call;
  call.object = g;
  call.code = 223;
  call.options = options;
  call.arguments = &none;
  (void)runViewEntry(ViewEntry::kGroupResample, call);
  ASSERT_FALSE(threadErrorPending()) << currentThreadErrorCode();

  auto* ab = dynamic_cast<series*>(book->findObject(vstring("A_B"), 0, false));
  auto* bb = dynamic_cast<series*>(book->findObject(vstring("B_B"), 0, false));
  auto* gb = dynamic_cast<var_list*>(book->findObject(vstring("GB"), 0, false));
  ASSERT_NE(ab, nullptr);
  ASSERT_NE(bb, nullptr);
  ASSERT_NE(gb, nullptr);
  EXPECT_EQ(gb->count(), 2);
  std::vector<double> drawn;
  for (int32_t i = 0; i < 6; ++i) {
    drawn.push_back(ab->valueAt(i));
    EXPECT_EQ(bb->valueAt(i), 10 * ab->valueAt(i)) << "observation " << i;
  }
  // The order of the draw is random, so only the set of values can be checked. A permutation uses
  // 1 to 6 exactly once each, while drawing with replacement could give 1, 1, 3 and fail here.
  std::sort(drawn.begin(), drawn.end());
  EXPECT_EQ(drawn, (std::vector<double>{1, 2, 3, 4, 5, 6}));

  // Two names for three members.
  const vstring twoNames("o1 o2");
  call.object = book->findObject(vstring("G3"), 0, false);
  // The call record is reused, so the earlier options are emptied: the refusal must come from two
  // names meeting three members, not from PERMUTE or NAME.
  call.options = {};
  call.arguments = &twoNames;
  (void)runViewEntry(ViewEntry::kGroupResample, call);
  EXPECT_EQ(currentThreadErrorCode(), 716);
  threadErrorClear();
  // O1 is the first name offered, so its absence shows that the count is checked before the first
  // output series is created.
  EXPECT_EQ(book->findObject(vstring("O1"), 0, false), nullptr);
  threadErrorClear();
}

// Since x runs from 1 to 6, x(-1) is missing at the first observation and x(1) at the last. DROPNA
// leaves the four rows with x from 2 to 5, and a drawn row has to carry its lag and lead along: x
// = 4 comes with 3 and 5.
TEST(ResampleGroup, LaggedMembersAreDrawnShifted) {
  registerResampleEntries();
  testing::CreatedWorkfile book("u 6");
  ASSERT_EQ(testing::runCommandLine("series x = @trend + 1"), 0);
  ASSERT_EQ(testing::runCommandLine("group g x(-1) x x(1)"), 0);
  // Observations 2 to 5 are where all three members have values.
  const std::array<vstring, 1> options{vstring("DROPNA")};
  const vstring names("BEFORE NOW AFTER");
  ViewEntryCall call;
  call.object = book->findObject(vstring("G"), 0, false);
  ASSERT_NE(call.object, nullptr);
  call.code = 223;
  call.options = options;
  call.arguments = &names;
  (void)runViewEntry(ViewEntry::kGroupResample, call);
  ASSERT_FALSE(threadErrorPending()) << currentThreadErrorCode() << " " << threadErrorRecord().subject.view();
  auto* lagged = dynamic_cast<series*>(book->findObject(vstring("BEFORE"), 0, false));
  auto* current = dynamic_cast<series*>(book->findObject(vstring("NOW"), 0, false));
  auto* lead = dynamic_cast<series*>(book->findObject(vstring("AFTER"), 0, false));
  ASSERT_TRUE(lagged != nullptr && current != nullptr && lead != nullptr);
  // Six outputs are filled from four usable rows, so some rows must repeat. That is why the loop
  // checks ranges and relations within a row, not a fixed sequence or distinct values.
  for (int32_t i = 0; i < 6; ++i) {
    SCOPED_TRACE(i);
    const double x = current->valueAt(i);
    // A 1 or a 6 here would mean that a row with a missing lag or lead had been drawn.
    ASSERT_GE(x, 2);
    ASSERT_LE(x, 5);
    EXPECT_EQ(lagged->valueAt(i), x - 1);
    EXPECT_EQ(lead->valueAt(i), x + 1);
  }
}

}  // namespace
}  // namespace tamrix
