#pragma once
// Record id lists: ascending int32 record ids in a shared buffer of element
// size 4, the sets that the index files answer queries with. The set
// operations expect ascending inputs and give ascending results; a list
// changed in place gets its own body first (copy on write).

#include <cstdint>

#include "runtime/common/byte_stream.h"
#include "runtime/common/shared_buffer.h"

namespace tamrix {

// An empty list.
shared_buffer make_id_list();
// Ascending, in place, without recursion (the one in-place sort of the
// library).
void sort_ids(int32_t* ids, int32_t count);
void sort_id_list(shared_buffer& list);
// The elements of a that also occur in b.
shared_buffer intersect_ids(const shared_buffer& a, const shared_buffer& b);
// The elements of a that do not occur in b.
shared_buffer subtract_ids(const shared_buffer& a, const shared_buffer& b);
// Every element of a and of b; one present in both appears once.
shared_buffer unite_ids(const shared_buffer& a, const shared_buffer& b);
// The count, then the ids.
void write_id_list(const shared_buffer& list, writeable_stream& stream);
// Reads a list written by write_id_list. A negative count, or one that
// needs more bytes than a positioned stream holds, raises 108 with the
// stream's name; other streams are read in pieces, so a count that the data
// does not back ends in the stream's short-read error, not a huge buffer.
void read_id_list(shared_buffer& list, readable_stream& stream);

}  // namespace tamrix
