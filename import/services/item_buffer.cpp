/*
 * Grows the text reader's character block by doubling and reports a failed growth through the
 * thread error, leaving block, capacity and length as they were.
 */
#include "import/services/item_buffer.h"

#include <cstring>
#include <limits>
#include <new>

#include "runtime/error_codes.h"
#include "runtime/thread_error.h"

namespace tamrix {
ItemBuffer::ItemBuffer()
    : storage(new char[static_cast<size_t>(kInitialCapacity) + 1]), capacity(kInitialCapacity) {
  storage[0] = '\0';
}

void ItemBuffer::push(char c) {
  if (length == capacity) {
    // A doubled capacity beyond 32 bits counts as a block that cannot be had.
    if (capacity > (std::numeric_limits<int32_t>::max() - 1) / 2) {
      threadErrorSet(errorcode::kOutOfMemory);
      return;
    }
    const int32_t grown = 2 * capacity;
    // The nothrow form gives null instead of throwing, and the extra byte keeps room for
    // terminate's zero.
    std::unique_ptr<char[]> block(new (std::nothrow) char[static_cast<size_t>(grown) + 1]);
    if (block == nullptr) {
      threadErrorSet(errorcode::kOutOfMemory);
      return;
    }
    // Only the stored characters are copied, so terminate has to run again before data() is read
    // as a zero-ended string.
    std::memcpy(block.get(), storage.get(), static_cast<size_t>(length));
    storage = std::move(block);
    capacity = grown;
  }
  storage[static_cast<size_t>(length)] = c;
  ++length;
}

ItemReadResult& ItemReadResult::init(int32_t itemTaken) {
  isNumber = 0;
  atEndOfFile = 0;
  hasItem = itemTaken;
  return *this;
}

}  // namespace tamrix
