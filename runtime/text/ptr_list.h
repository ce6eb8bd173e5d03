#pragma once
// The program's persistent containers: Array (a growable block of slots in the
// object's storage block), List (an array with a count), PtrList (a list of
// pointers that may own its elements) and ptrArray (an untyped PtrList made
// with a capacity). Typed instances behave alike.

#include <algorithm>
#include <cassert>
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "runtime/buffer_object.h"
#include "runtime/error_codes.h"
#include "runtime/thread_error.h"

namespace tamrix {

template <class T>
class Array : public bufferObject {
  static_assert(std::is_trivially_copyable_v<T>, "slots are moved as bytes");

 public:
  // Storage for `capacity` slots, all zero.
  explicit Array(int32_t capacity = 0) {
    if (capacity > 0) allocateZeroed(static_cast<int64_t>(capacity) * static_cast<int64_t>(sizeof(T)));
  }

  // The slots the storage block holds.
  int32_t capacity() const { return payloadSize() / static_cast<int32_t>(sizeof(T)); }
  T* slots() const { return reinterpret_cast<T*>(block()); }

 protected:
  [[nodiscard]] bool resizeSlotsZeroFill(int32_t n) {
    return resizeZeroFill(static_cast<int64_t>(n) * static_cast<int64_t>(sizeof(T)));
  }
};

template <class T>
class List : public Array<T> {
 public:
  explicit List(int32_t capacity = 0) : Array<T>(capacity) {}

  int32_t count() const { return count_; }
  T at(int32_t i) const {
    assert(i >= 0 && i < count_ && "list index out of range");
    return this->slots()[i];
  }

  // The later elements move down one place and the count drops by one; the
  // element is not freed and the vacated last slot keeps its old value. An
  // index outside the list is error 500 and changes nothing.
  virtual void removeAt(int32_t index) {
    if (index < 0 || index >= count_) {
      threadErrorSet(errorcode::kInternal);
      return;
    }
    T* s = this->slots();
    std::memmove(s + index, s + index + 1, static_cast<size_t>(count_ - index - 1) * sizeof(T));
    --count_;
  }

 protected:
  int32_t count_ = 0;
};

// A list of pointers to T. With the owns flag set, removing or destroying
// elements frees them: untyped elements by plain memory release (no
// destructor can run), typed ones through their destructor.
template <class T>
class PtrList : public List<T*> {
 public:
  explicit PtrList(int32_t capacity = 0) : List<T*>(capacity) {}
  ~PtrList() override {
    if (owns_ != 0) deleteAll();
  }

  bool owns() const { return owns_ != 0; }
  void setOwns(bool owns) { owns_ = owns ? 1 : 0; }

  // Adds one to the count; a full storage grows to max(count + 30, 4 × count / 3)
  // slots, the new ones null. False when it could not grow: the count is then
  // unchanged and error 4 pending.
  [[nodiscard]] bool growByOne() { return growTo(this->count_ + 1); }

  // Stores the pointer in a new last slot; returns the new count (unchanged
  // when the storage could not grow).
  int32_t append(T* p) {
    if (growByOne()) this->slots()[this->count_ - 1] = p;
    return this->count_;
  }

  // As List::removeAt, but an owned element is freed and the vacated last slot
  // becomes null.
  void removeAt(int32_t index) override {
    if (index < 0 || index >= this->count_) {
      threadErrorSet(errorcode::kInternal);
      return;
    }
    T** s = this->slots();
    if (owns_ != 0) freeElement(s[index]);
    const int32_t last = this->count_ - 1;
    std::memmove(s + index, s + index + 1, static_cast<size_t>(last - index) * sizeof(T*));
    s[last] = nullptr;
    this->count_ = last;
  }

  // Frees (when owning) and nulls the elements from index n on and sets the
  // count to n; a larger n extends the list with null slots.
  void truncate(int32_t n) {
    assert(n >= 0 && "negative list length");
    T** s = this->slots();
    for (int32_t i = n; i < this->count_; ++i) {
      if (owns_ != 0) freeElement(s[i]);
      s[i] = nullptr;
    }
    if (n <= this->count_)
      this->count_ = n;
    else
      (void)growTo(n);
  }

  // Frees every element, last to first, and empties the list.
  void deleteAll() {
    T** s = this->slots();
    for (int32_t i = this->count_ - 1; i >= 0; --i) {
      freeElement(s[i]);
      s[i] = nullptr;  // nothing dangling is left behind the count
    }
    this->count_ = 0;
  }

  // Destroys every element as an E through its destructor, then empties the
  // list. Untyped lists name the element type.
  template <class E = T>
  void destroyAllObjects() {
    static_assert(!std::is_void_v<E>, "name the element type of an untyped list");
    T** s = this->slots();
    for (int32_t i = 0; i < this->count_; ++i) {
      delete static_cast<E*>(s[i]);
      s[i] = nullptr;
    }
    if (owns_ != 0)
      deleteAll();
    else
      clearSlots();
  }

  // Every slot null and the count 0, freeing nothing.
  void clearSlots() {
    if (this->block() != nullptr) std::memset(this->block(), 0, static_cast<size_t>(this->payloadSize()));
    this->count_ = 0;
  }

 private:
  bool growTo(int32_t newCount) {
    if (this->capacity() < newCount) {
      const auto grown = static_cast<int32_t>(
          std::max<int64_t>(static_cast<int64_t>(newCount) + 30, 4 * static_cast<int64_t>(newCount) / 3));
      if (!this->resizeSlotsZeroFill(grown)) return false;
    }
    this->count_ = newCount;
    return true;
  }

  static void freeElement(T* p) {
    if constexpr (std::is_void_v<T>) {
      ::operator delete(p);
    } else {
      delete p;
    }
  }

  int32_t owns_ = 0;
};

// An untyped pointer list made with room for at least ten elements.
class ptrArray final : public PtrList<void> {
 public:
  explicit ptrArray(int32_t capacity);
  ~ptrArray() override;
};

}  // namespace tamrix
