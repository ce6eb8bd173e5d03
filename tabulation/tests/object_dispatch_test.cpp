/*
 * Drives the exclusion, group-refining and run-splitting calls over small in-memory objects and
 * checks which indices survive, how many groups result and what counts come back. Numeric data
 * comes from fake series and groups, text from a local column of fixed-width cells, and lists from
 * a local fake that pairs objects with lags. An index list is a vector with a view over its
 * storage: a call works through the view and may shorten it, so results are read up to the view's
 * length. The fakes hand out raw pointers, so data objects are declared before the lists that
 * refer to them and outlive them.
 */
#include "tabulation/object_dispatch.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "matrix/ordering/index_sorts.h"
#include "matrix/ordering/var_list_lags.h"
#include "matrix/tests/object_fakes.h"
#include "matrix/views/byte_vector.h"
#include "matrix/views/int_vector.h"
#include "runtime/missing_value.h"
#include "tabulation/text_column_source.h"

namespace tamrix {
namespace {

using testing::FakeDataObject;
using testing::ObjectKind;

// An alpha series: fixed-width text cells.
class FakeTexts final : public object, public vmatrix, public TextColumnSource {
 public:
  // Cells start as zero bytes and text k is copied to offset k * width, so a short text is
  // zero-padded and an empty one is an all-zero cell. With width 2, {"a", "", "c", "d"} fills 8
  // bytes and "c" begins at byte 4. No text may be longer than width, or the copy runs into the
  // next cell or past the buffer.
  FakeTexts(const std::vector<std::string>& texts, int32_t width)
      : width_(width),
        rows_(static_cast<int32_t>(texts.size())),
        cells_(texts.size() * static_cast<size_t>(width), 0) {
    for (size_t k = 0; k < texts.size(); ++k)
      std::memcpy(&cells_[k * static_cast<size_t>(width)], texts[k].data(), texts[k].size());
  }
  bool isSeriesLike() const override { return true; }
  int32_t valueKind() const override { return 15; }
  int32_t columnCount() const override { return 1; }
  int32_t rowCount() const override { return rows_; }
  const char* cellBuffer() const override { return cells_.data(); }
  int32_t cellWidth() const override { return width_; }

 private:
  int32_t width_;
  int32_t rows_;
  std::vector<char> cells_;
};

class Members final : public VarListLags {
 public:
  // The member pointers are borrowed, so the objects must outlive the list. Both vectors need the
  // same length, because the count comes from members_ alone and lags_ is indexed without a check.
  Members(std::vector<vmatrix*> members, std::vector<int32_t> lags)
      : members_(std::move(members)), lags_(std::move(lags)) {}
  int32_t memberCount() const override { return static_cast<int32_t>(members_.size()); }
  int32_t memberLag(int32_t i) const override { return lags_[static_cast<size_t>(i)]; }
  bool isObservationIndexed() const override { return true; }
  int32_t rowCount() const override { return 0; }
  vmatrix* memberObject(int32_t i) const override { return members_[static_cast<size_t>(i)]; }

 private:
  std::vector<vmatrix*> members_;
  std::vector<int32_t> lags_;
};

struct Indices {
  std::vector<int32_t> store;
  IntVector view;
  // The view is built in the body, once store owns its final buffer. It refers to that buffer, so
  // growing store or copying the struct would leave the view on other storage.
  explicit Indices(std::vector<int32_t> v) : store(std::move(v)) {
    view = IntVector::overData(store.data(), static_cast<int32_t>(store.size()));
  }
  // Takes the length from the view, not from store, so entries left behind the end of a shortened
  // list are not reported.
  std::vector<int32_t> entries() const { return {store.begin(), store.begin() + view.length}; }
};

// An index t stays when t + offset + lag lies inside the object and holds a value for every lag in
// the window. In the first case t = 3 reads rows 2 and 3 and stays, while t = 2 reads the NA in
// row 1 and goes.
TEST(ObjectDispatch, NumericAndTextObjectsDropIndicesOutsideOrMissingInTheWindow) {
  FakeDataObject series(ObjectKind::kSeries, {{1, NA, 3, 4, 5, 6}});
  FakeTexts texts({"a", "", "c", "d"}, 2);
  struct Case {
    const char* what;
    const vmatrix* object;
    LagRange window;
    int32_t offset;
    std::vector<int32_t> kept;
  };
  const Case cases[] = {
      // t - 1 .. t: 0 reaches before the series, 1 and 2 hold the NA.
      {"series, window of one lag", &series, {0, -1}, 0, {3, 4, 5}},
      // Read one ahead: 5 reaches past the end, 0 reads the NA.
      {"series at offset 1", &series, {0, 0}, 1, {1, 2, 3, 4}},
      {"texts", &texts, {0, 0}, 0, {0, 2, 3}},
      // Read one behind: 0 reaches before the texts, 2 reads the empty one.
      {"texts at offset -1", &texts, {0, 0}, -1, {1, 3}},
  };
  for (const Case& c : cases) {
    const int32_t n = c.object->rowCount();
    std::vector<int32_t> all;
    for (int32_t t = 0; t < n; ++t) all.push_back(t);
    Indices idx(all);
    const int32_t dropped = excludeObjectNAInWindow(idx.view, c.window, *c.object, c.offset);
    // The comparison is element by element, so the survivors must also keep their ascending order.
    EXPECT_EQ(idx.entries(), c.kept) << c.what;
    EXPECT_EQ(dropped, n - static_cast<int32_t>(c.kept.size())) << c.what;
  }
}

TEST(ObjectDispatch, GroupsAndRunsRefineByTheObjectsValues) {
  FakeDataObject series(ObjectKind::kSeries, {{3, 1, 3, 2}});
  Indices idx({0, 1, 2, 3});
  std::vector<uint8_t> marks(4, 0);
  ByteVector markView = ByteVector::overData(marks.data(), 4);
  EXPECT_EQ(refineObjectGroups(idx.view, markView, series, 0, 0), 3);
  // Grouping reorders the index list itself: row 1 (value 1) comes first, then row 3 (value 2).
  // The two rows holding 3 follow, and their mutual order is left unchecked.
  EXPECT_EQ(series.base(0)[idx.store[0]], 1.0);
  EXPECT_EQ(series.base(0)[idx.store[1]], 2.0);

  FakeTexts texts({"b", "a", "b", "a"}, 2);
  Indices byText({0, 1, 2, 3});
  // The marks still hold the three groups of the series, yet two are expected, so this call has to
  // start afresh rather than split what it finds.
  EXPECT_EQ(refineObjectGroups(byText.view, markView, texts, 0, 0), 2);

  // Runs: the missing value forms a group of its own and is counted.
  FakeDataObject withNA(ObjectKind::kSeries, {{2, NA, 2, 1}});
  // Equal values need not be neighbours: rows 0 and 2 both hold 2 and form one run, giving {1},
  // {2, 2} and {NA}.
  Indices runs({0, 1, 2, 3});
  std::vector<uint8_t> bounds(4, 0);
  ByteVector boundView = ByteVector::overData(bounds.data(), 4);
  int32_t missing = -1;
  EXPECT_EQ(refineObjectIndexRuns(runs.view, boundView, withNA, 0, 0, &missing), 3);
  EXPECT_EQ(missing, 1);
  Indices textRuns({0, 1, 2, 3});
  FakeTexts someEmpty({"x", "", "x", "y"}, 2);
  // Reset so that the 1 left by the numeric call cannot pass for the count of empty texts.
  missing = -1;
  EXPECT_EQ(refineObjectIndexRuns(textRuns.view, boundView, someEmpty, 0, 0, &missing), 3);
  EXPECT_EQ(missing, 1);
}

TEST(ObjectDispatch, ListMembersWorkInTurnAtTheirOwnLags) {
  FakeDataObject a(ObjectKind::kSeries, {{1, 1, 2, 2, NA}});
  FakeDataObject b(ObjectKind::kSeries, {{1, 2, 1, 1, 5}});
  FakeTexts t({"p", "q", "", "r", "s"}, 2);
  const Members list({&a, &t, &b}, {0, 0, -1});
  Indices in({0, 1, 2, 3, 4});
  std::vector<int32_t> outStore(5, -1);
  // Has room for all five inputs, since an exclusion may drop nothing; the call then sets the
  // length to the 2 that remain.
  IntVector out = IntVector::overData(outStore.data(), 5);
  // a drops 4 (NA), t drops 2 (empty), b at lag -1 drops 0 (before the series).
  EXPECT_EQ(excludeNAForListMembers(out, in.view, list), 3);
  EXPECT_EQ(std::vector<int32_t>(outStore.begin(), outStore.begin() + out.length),
            (std::vector<int32_t>{1, 3}));
  EXPECT_EQ(in.entries(), (std::vector<int32_t>{0, 1, 2, 3, 4})) << "the input list stays";

  // Groups of (a, b): (1,1), (1,2), (2,1), (2,1).
  const Members pair({&a, &b}, {0, 0});
  // Row 4 is left out here because a is NA there; the runs further down include it.
  Indices idx({0, 1, 2, 3});
  std::vector<uint8_t> marks(4, 0);
  ByteVector markView = ByteVector::overData(marks.data(), 4);
  EXPECT_EQ(refineGroupsForListMembers(idx.view, markView, pair, 0), 3);

  const Members none({}, {});
  // With no members nothing splits the list, so the marks of the earlier grouping are replaced by
  // a single end mark on the last entry.
  EXPECT_EQ(refineGroupsForListMembers(idx.view, markView, none, 0), 1);
  EXPECT_EQ(marks, (std::vector<uint8_t>{0, 0, 0, 1})) << "one group";
  // A 1 marks the last entry of a group, so these marks mean {0}, {1, 2}, {3}, which is the 3
  // returned when existing groups are kept.
  marks = {1, 0, 1, 1};
  EXPECT_EQ(refineGroupsForListMembers(idx.view, markView, none, kRefineExistingGroups), 3);
  EXPECT_EQ(marks, (std::vector<uint8_t>{1, 0, 1, 1})) << "the groups stay as they were";

  Indices runs({0, 1, 2, 3, 4});
  std::vector<uint8_t> bounds(5, 0);
  ByteVector boundView = ByteVector::overData(bounds.data(), 5);
  int32_t missing = 0;
  // a: {1,1},{2,2},{NA}; then b splits {1,1} into 1 and 2: four runs.
  EXPECT_EQ(refineRunsForListMembers(runs.view, boundView, pair, 0, &missing), 4);
  EXPECT_EQ(missing, 1);
}

TEST(ObjectDispatch, WindowExclusionOverAGroupWidensByItsLags) {
  const std::vector<double> x = {1, 2, NA, 4, 5, 6};
  // Both members share the same data, so lags 0 and -1 with a window of {0, 0} read rows t and t -
  // 1, as one series would with the window {0, -1}.
  FakeDataObject group(ObjectKind::kGroup, {x, x}, {0, -1});
  Indices in({0, 1, 2, 3, 4, 5});
  std::vector<int32_t> outStore(6, -1);
  IntVector out = IntVector::overData(outStore.data(), 6);
  // 0 has no X(-1); 2 reads the NA through X, 3 through X(-1).
  EXPECT_EQ(excludeWindowNAForObject(out, in.view, group, LagRange{0, 0}, 0), 3);
  EXPECT_EQ(std::vector<int32_t>(outStore.begin(), outStore.begin() + out.length),
            (std::vector<int32_t>{1, 4, 5}));
}

}  // namespace
}  // namespace tamrix
