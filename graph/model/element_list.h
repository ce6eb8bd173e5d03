#pragma once
// The owning lists of a layer's elements and drawers: pointer lists whose
// owning flag makes them destroy their elements when cleared or destroyed.

#include <cstdint>
#include <memory>
#include <vector>

#include "runtime/error_codes.h"
#include "runtime/thread_error.h"

namespace tamrix {

// An owning or borrowing pointer list of a layer's elements or drawers.
template <typename T>
class GrElementList {
 public:
  explicit GrElementList(int32_t capacity = 10, bool owning = true) : owning_(owning) {
    slots_.reserve(static_cast<size_t>(capacity));
  }
  GrElementList(const GrElementList&) = delete;
  GrElementList& operator=(const GrElementList&) = delete;
  ~GrElementList() { destroyAll(); }

  int32_t count() const { return static_cast<int32_t>(slots_.size()); }
  T* at(int32_t i) const { return i >= 0 && i < count() ? slots_[static_cast<size_t>(i)] : nullptr; }
  // Takes the element (owned when the list owns); answers the new count.
  int32_t append(T* element) {
    slots_.push_back(element);
    return count();
  }
  // Last to first, each slot cleared; the count becomes 0.
  void destroyAll() {
    while (!slots_.empty()) {
      T* element = slots_.back();
      slots_.pop_back();
      if (owning_) delete element;
    }
  }
  // Drops every pointer without freeing anything.
  void clearSlots() { slots_.clear(); }
  // Error 500 for an index outside the list.
  void removeAt(int32_t i) {
    if (i < 0 || i >= count()) {
      threadErrorSet(errorcode::kInternal);
      return;
    }
    T* element = slots_[static_cast<size_t>(i)];
    slots_.erase(slots_.begin() + i);
    if (owning_) delete element;
  }
  bool isOwning() const { return owning_; }

 private:
  bool owning_;
  std::vector<T*> slots_;
};

}  // namespace tamrix
