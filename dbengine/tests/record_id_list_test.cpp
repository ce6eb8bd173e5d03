/*
 * Checks intersection, difference and union of sorted id lists against the standard algorithms,
 * then sorting in place and the form a list has in a stream, a count word followed by the ids.
 * Lists are shared buffers, so a function that changes one must first part it from its other
 * holders. The tests build lists from vectors and turn results back into vectors to compare plain
 * values. The random ones use fixed seeds, so a failing round or size can be repeated.
 */
#include "dbengine/core/record_id_list.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <iterator>
#include <random>
#include <vector>

#include "dbengine/tests/index_test_support.h"
#include "runtime/common/stream_errors.h"

namespace tamrix {
namespace {

// The count is set first so that the elements exist before they are written by index. The order is
// kept as given, so a caller of the set operations must pass sorted ids.
shared_buffer listOf(const std::vector<int32_t>& ids) {
  shared_buffer list = make_id_list();
  shared_buffer_set_count(list, static_cast<int32_t>(ids.size()));
  for (size_t i = 0; i < ids.size(); ++i) {
    *static_cast<int32_t*>(shared_buffer_element_at(list, static_cast<int32_t>(i))) = ids[i];
  }
  return list;
}

using testing::idsOf;

using testing::codeOf;

TEST(RecordIdLists, TheSmallExample) {
  const shared_buffer a = listOf({1, 3, 5, 7});
  const shared_buffer b = listOf({3, 4, 5});
  EXPECT_EQ(idsOf(intersect_ids(a, b)), (std::vector<int32_t>{3, 5}));
  EXPECT_EQ(idsOf(subtract_ids(a, b)), (std::vector<int32_t>{1, 7}));
  EXPECT_EQ(idsOf(unite_ids(a, b)), (std::vector<int32_t>{1, 3, 4, 5, 7}));
}

// Random sorted lists, with repeats and empty ones, against the standard
// set operations.
TEST(RecordIdLists, SetOperationsAgreeWithTheStandardOnes) {
  std::mt19937 random(3);
  for (int round = 0; round < 300; ++round) {
    const auto make = [&] {
      // At least about a quarter of the lists are empty, which also gives rounds with one or both
      // sides empty.
      std::vector<int32_t> ids(random() % 4 == 0 ? 0 : random() % 60);
      const int32_t range = 1 + static_cast<int32_t>(random() % 100);
      // The modulo is taken unsigned and the shift brings in negative ids: a range of 30 gives -10
      // to 19. A small range makes repeats likely.
      for (int32_t& id : ids) id = static_cast<int32_t>(random() % static_cast<uint32_t>(range)) - range / 3;
      std::sort(ids.begin(), ids.end());
      return ids;
    };
    const std::vector<int32_t> a = make();
    const std::vector<int32_t> b = make();
    std::vector<int32_t> both;
    std::vector<int32_t> only;
    std::vector<int32_t> either;
    // The standard operations count repeats: for {2, 2, 2} and {2} the intersection is {2}, the
    // difference {2, 2} and the union {2, 2, 2}. The id functions must do the same.
    std::set_intersection(a.begin(), a.end(), b.begin(), b.end(), std::back_inserter(both));
    std::set_difference(a.begin(), a.end(), b.begin(), b.end(), std::back_inserter(only));
    std::set_union(a.begin(), a.end(), b.begin(), b.end(), std::back_inserter(either));
    EXPECT_EQ(idsOf(intersect_ids(listOf(a), listOf(b))), both) << round;
    EXPECT_EQ(idsOf(subtract_ids(listOf(a), listOf(b))), only) << round;
    EXPECT_EQ(idsOf(unite_ids(listOf(a), listOf(b))), either) << round;
  }
}

TEST(RecordIdLists, SortingInPlace) {
  std::mt19937 random(9);
  for (int32_t n = 0; n <= 40; ++n) {
    std::vector<int32_t> ids(static_cast<size_t>(n));
    // Only the ten values -5 to 4 occur, so a list longer than ten must hold repeats.
    for (int32_t& id : ids) id = static_cast<int32_t>(random() % 10) - 5;
    std::vector<int32_t> expected = ids;
    std::sort(expected.begin(), expected.end());
    sort_ids(ids.data(), n);
    EXPECT_EQ(ids, expected) << n;
  }
  // 1048576 ids in falling order, on which a sort of quadratic cost would need some 5 * 10^11
  // steps.
  std::vector<int32_t> descending(1 << 20);
  for (size_t i = 0; i < descending.size(); ++i) descending[i] = static_cast<int32_t>(descending.size() - i);
  sort_ids(descending.data(), static_cast<int32_t>(descending.size()));
  EXPECT_TRUE(std::is_sorted(descending.begin(), descending.end()));
  EXPECT_EQ(descending.front(), 1);

  // A shared list is copied before it is sorted; one in order is left
  // shared. Lists in order but for one step, and in order with repeats,
  // sort as a full sort does.
  const std::vector<int32_t> lists[] = {{3, 1, 2},     {1, 2, 3},       {1, 1, 2, 2}, {1, 2, 3, 5, 4},
                                        {2, 1, 3, 4},  {7, 7, 7, 6},    {5},          {},
                                        {1, 3, 3, 2, 9}, {-4, -1, 0, 8}};
  for (const std::vector<int32_t>& ids : lists) {
    std::vector<int32_t> expected = ids;
    std::sort(expected.begin(), expected.end());
    const bool inOrder = expected == ids;
    std::vector<int32_t> direct = ids;
    sort_ids(direct.data(), static_cast<int32_t>(direct.size()));
    EXPECT_EQ(direct, expected);
    shared_buffer list = listOf(ids);
    // The second handle shares the elements, so a sort that did not copy them first would change
    // this list too.
    const shared_buffer copy = list;
    sort_id_list(list);
    EXPECT_EQ(idsOf(list), expected);
    EXPECT_EQ(idsOf(copy), ids);
    if (!ids.empty()) {
      // Equal element addresses mean that no copy was made, which is expected just when the ids
      // were in order already. An empty list has no first element to compare.
      EXPECT_EQ(shared_buffer_element(list, 0) == shared_buffer_element(copy, 0), inOrder) << ids.size();
    }
  }
}

// A stream that cannot tell how much it holds.
class UnpositionedStream : public readable_stream {
 public:
  // The file is held by reference and must outlive the stream.
  explicit UnpositionedStream(ram_file& file) : file_(file) {}
  int32_t read_chars(void* buffer, int32_t n) override { return file_.read_chars(buffer, n); }
  void read_block(void* buffer, int32_t n) override { file_.read_block(buffer, n); }
  bool has_more() override { return file_.has_more(); }

 private:
  ram_file& file_;
};

TEST(RecordIdLists, WrittenAndReadBack) {
  ram_file file(counted_string("ids"), 0);
  write_id_list(listOf({5, 9, 12}), file);
  write_id_list(make_id_list(), file);
  EXPECT_EQ(file.length(), 4 + 12 + 4) << "an empty list is the single word 0";
  file.seek(0);
  // The old id must be gone after the read, which replaces the content and does not append to it.
  shared_buffer list = listOf({1});
  read_id_list(list, file);
  EXPECT_EQ(idsOf(list), (std::vector<int32_t>{5, 9, 12}));
  read_id_list(list, file);
  EXPECT_EQ(list.count(), 0);

  // Counts the data does not back.
  for (const int32_t count : {-1, 4, 0x7FFFFFFF}) {
    ram_file bad(counted_string("bad.ids"), 0);
    bad.write_long(count);
    bad.write_long(1);
    bad.seek(0);
    try {
      read_id_list(list, bad);
      FAIL() << count;
    } catch (const db_exception& error) {
      EXPECT_EQ(error.code, kErrorVerifyFailed) << count;
      EXPECT_EQ(error.arguments.view(), "bad.ids");
    }
    // The failed read has consumed the count, so the file is rewound before the second attempt.
    bad.seek(0);
    UnpositionedStream plain(bad);
    const int32_t code = codeOf([&] { read_id_list(list, plain); });
    // Without a known length the count may be found false only when the data runs out, so a read
    // error is accepted as well.
    EXPECT_TRUE(code == kErrorVerifyFailed || code == kErrorFileIoFailed) << count;
  }
}

}  // namespace
}  // namespace tamrix
