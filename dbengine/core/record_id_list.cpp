#include "dbengine/core/record_id_list.h"

#include <algorithm>
#include <functional>
#include <vector>

#include "dbengine/core/buffer_helpers.h"
#include "dbengine/core/sorted_merge.h"
#include "matrix/ordering/sort_kernels.h"

namespace tamrix {
namespace {

const int32_t* idsOf(const shared_buffer& list) {
  return list.count() > 0 ? static_cast<const int32_t*>(shared_buffer_element(list, 0)) : nullptr;
}

shared_buffer listOf(const std::vector<int32_t>& ids) {
  if (ids.empty()) return shared_buffer(4, 0);
  return shared_buffer_create_from(4, static_cast<int32_t>(ids.size()), ids.data());
}

// Ids an index's range of keys gives come in order, as do most lists a
// query makes: only a list out of order is sorted.
bool idsInOrder(const int32_t* ids, int32_t count) { return count < 2 || std::is_sorted(ids, ids + count); }

}  // namespace

shared_buffer make_id_list() { return shared_buffer(4, 0); }

void sort_ids(int32_t* ids, int32_t count) {
  if (idsInOrder(ids, count)) return;
  sortkernels::quicksortInBlocks(ids, count, std::less<int32_t>());
}

void sort_id_list(shared_buffer& list) {
  // A list in order is left as it is, shared or not.
  if (idsInOrder(idsOf(list), list.count())) return;
  sortkernels::quicksortInBlocks(static_cast<int32_t*>(shared_buffer_element_at(list, 0)), list.count(),
                                 std::less<int32_t>());
}

shared_buffer intersect_ids(const shared_buffer& a, const shared_buffer& b) {
  return listOf(intersect_sorted(idsOf(a), a.count(), idsOf(b), b.count()));
}

shared_buffer subtract_ids(const shared_buffer& a, const shared_buffer& b) {
  return listOf(subtract_sorted(idsOf(a), a.count(), idsOf(b), b.count()));
}

shared_buffer unite_ids(const shared_buffer& a, const shared_buffer& b) {
  return listOf(unite_sorted(idsOf(a), a.count(), idsOf(b), b.count()));
}

void write_id_list(const shared_buffer& list, writeable_stream& stream) {
  stream.write_long(list.count());
  stream.write_longs(idsOf(list), list.count());
}

void read_id_list(shared_buffer& list, readable_stream& stream) {
  const int32_t count = stream.read_long();
  check_stored_count(stream, count, 4);
  shared_buffer_set_count(list, 0);
  // In pieces: memory grows only as far as the data goes.
  constexpr int32_t kPiece = 1 << 16;
  for (int32_t done = 0; done < count;) {
    const int32_t part = std::min(count - done, kPiece);
    shared_buffer_set_count(list, done + part);
    stream.read_longs(static_cast<int32_t*>(shared_buffer_element_at(list, done)), part);
    done += part;
  }
}

}  // namespace tamrix
