#pragma once
// A fixed-size array of plain values (node pointers, counters, flags) that a
// rule needs for one application: its storage comes from the counted
// allocator, starts zeroed, and is returned when the array goes out of scope.

#include <cstdint>
#include <cstring>
#include <type_traits>

#include "runtime/common/tracked_alloc.h"

namespace tamrix::formulon {

template <class T>
class ScratchArray {
  static_assert(std::is_trivially_copyable_v<T>, "scratch arrays hold plain values");

 public:
  explicit ScratchArray(int32_t count) { resize(count); }
  ScratchArray(const ScratchArray&) = delete;
  ScratchArray& operator=(const ScratchArray&) = delete;
  ~ScratchArray() { tracked_free(data_, bytes(count_)); }

  // count elements; those kept keep their values, new ones are zero.
  void resize(int32_t count) {
    if (count < 0) count = 0;
    if (count == count_) return;
    if (count == 0) {
      tracked_free(data_, bytes(count_));
      data_ = nullptr;
    } else if (data_ == nullptr) {
      data_ = static_cast<T*>(tracked_alloc(bytes(count)));
      std::memset(static_cast<void*>(data_), 0, static_cast<size_t>(bytes(count)));
    } else {
      data_ = static_cast<T*>(tracked_realloc(data_, bytes(count_), bytes(count)));
      if (count > count_) {
        std::memset(static_cast<void*>(data_ + count_), 0, static_cast<size_t>(bytes(count - count_)));
      }
    }
    count_ = count;
  }

  T& operator[](int32_t i) { return data_[i]; }
  const T& operator[](int32_t i) const { return data_[i]; }
  [[nodiscard]] int32_t size() const { return count_; }
  T* begin() { return data_; }
  T* end() { return data_ + count_; }
  const T* begin() const { return data_; }
  const T* end() const { return data_ + count_; }

 private:
  static int64_t bytes(int32_t count) {
    return static_cast<int64_t>(count) * static_cast<int64_t>(sizeof(T));
  }

  T* data_ = nullptr;
  int32_t count_ = 0;
};

}  // namespace tamrix::formulon
