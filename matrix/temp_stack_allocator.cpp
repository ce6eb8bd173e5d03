/*
 * Bumps top_ through one aligned block and uses malloc once a request exceeds the space left.
 * Blocks carry no header, so release tells the two sources apart by address, and storage from the
 * block has to be released in reverse order.
 */
#include "matrix/temp_stack_allocator.h"

#include <cassert>
#include <cstdlib>
#include <new>

namespace tamrix {
namespace {

constexpr size_t kUnit = 16;

size_t roundToUnits(size_t bytes) { return (bytes + kUnit - 1) / kUnit * kUnit; }

}  // namespace

TempStackAllocator::TempStackAllocator(int32_t capacity, int32_t lead)
    : block_(static_cast<std::byte*>(::operator new(static_cast<size_t>(capacity),
                                                     std::align_val_t{kUnit}))),
      start_(nullptr),
      top_(nullptr),
      capacity_(capacity) {
  assert(lead >= 0 && lead <= capacity && "scratch lead outside the block");
  start_ = block_ + lead;
  top_ = start_;
}

TempStackAllocator::~TempStackAllocator() {
  ::operator delete(block_, std::align_val_t{kUnit});
}

bool TempStackAllocator::owns(const void* p) const {
  const auto* b = static_cast<const std::byte*>(p);
  return b >= block_ && b < block_ + capacity_;
}

void* TempStackAllocator::allocate(size_t bytes) {
  // Zero bytes still take a full unit, so successive allocations from the block get distinct
  // addresses; 20 bytes take 32.
  const size_t size = roundToUnits(bytes == 0 ? 1 : bytes);
  if (static_cast<size_t>(block_ + capacity_ - top_) >= size) {
    void* p = top_;
    top_ += size;
    return p;
  }
  return std::malloc(size);
}

void TempStackAllocator::release(void* p) {
  if (p == nullptr) return;
  if (owns(p)) {
    auto* b = static_cast<std::byte*>(p);
    // Moving the top to b gives up everything allocated after it too. A pointer at or above the
    // top has already been popped and changes nothing.
    if (b >= start_ && b < top_) top_ = b;
    return;
  }
  std::free(p);
}

}  // namespace tamrix
