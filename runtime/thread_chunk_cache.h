#pragma once
// A thread's stacks of released chunks, by bin, that an allocator hands out
// again on the same thread without taking the heap lock: the object
// allocator's small blocks and the string pool's texts. The owner decides
// the bins, marks a kept chunk so that a second release of it finds the
// mark, and gives the chunks back to its classes when the thread ends or is
// told to. The stacks are constant-initialised and need no destructor, so
// that they can be reached at any point of a thread's life.

#include <cstdint>

namespace tamrix {

template <int32_t Bins, int32_t PerBin>
class ThreadChunkStacks {
 public:
  // The last chunk kept in the bin, or null when it holds none.
  void* take(int32_t bin, int32_t chunkBytes) {
    if (counts_[bin] == 0) return nullptr;
    bytes_ -= chunkBytes;
    return chunks_[bin][--counts_[bin]];
  }
  // Keeps the chunk while its bin has room and the bytes kept stay within
  // the limit; false when it is not kept.
  bool keep(int32_t bin, void* p, int32_t chunkBytes, int32_t byteLimit) {
    if (counts_[bin] >= PerBin || bytes_ + chunkBytes > byteLimit) return false;
    chunks_[bin][counts_[bin]++] = p;
    bytes_ += chunkBytes;
    return true;
  }
  // Hands every kept chunk to release(bin, chunk) and empties the stacks.
  template <class Release>
  void drain(Release&& release) {
    for (int32_t bin = 0; bin < Bins; ++bin) {
      while (counts_[bin] > 0) release(bin, chunks_[bin][--counts_[bin]]);
    }
    bytes_ = 0;
  }
  // Forgets the kept chunks, for an owner whose classes go with them.
  void forget() {
    for (uint8_t& n : counts_) n = 0;
    bytes_ = 0;
  }
  int32_t bytes() const { return bytes_; }

 private:
  static_assert(PerBin > 0 && PerBin < 256, "a bin's count is one byte");
  int32_t bytes_ = 0;
  uint8_t counts_[Bins] = {};
  void* chunks_[Bins][PerBin] = {};
};

}  // namespace tamrix
