#pragma once
// The text reader's per-item character buffer and the flags it returns for
// each item it reads.
//
// The buffer starts with room for 16,384 characters and doubles whenever a
// push finds it full; it never shrinks, and emptying it between items keeps
// the block, so a file of short items allocates once.

#include <cstdint>
#include <memory>
#include <string_view>

namespace tamrix {

class ItemBuffer {
 public:
  static constexpr int32_t kInitialCapacity = 16384;

  ItemBuffer();
  ItemBuffer(const ItemBuffer&) = delete;
  ItemBuffer& operator=(const ItemBuffer&) = delete;

  // Appends the character, doubling the block first when it is full. When
  // the larger block cannot be had, error 4 "Out of memory" is set and
  // nothing changes: the character is not stored.
  void push(char c);
  // Length 0; the block and its capacity stay.
  void empty() { length = 0; }
  // Stores the terminating zero after the last character; the block always
  // has room for it.
  void terminate() { storage[static_cast<size_t>(length)] = '\0'; }
  std::string_view text() const { return {storage.get(), static_cast<size_t>(length)}; }
  const char* data() const { return storage.get(); }

  // Fields in this order: capacity + 1 bytes at storage, length of them used.
  std::unique_ptr<char[]> storage;
  int32_t capacity = 0;
  int32_t length = 0;
};

// What the reader reports for one item.
struct ItemReadResult {
  int32_t isNumber = 0;     // the item reads as a number or NA
  int32_t atEndOfFile = 0;  // the read met the end of the file
  int32_t hasItem = 0;      // at least one character belonged to the item
  // Clears the first two flags and sets hasItem; the record itself.
  ItemReadResult& init(int32_t itemTaken);
};

}  // namespace tamrix
