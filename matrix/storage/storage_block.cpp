/*
 * Provides the reference-counted storage behind the vector and matrix views. A block is a small
 * header followed by its data; views share it by count, and the last one to let go returns it to
 * the allocator that made it. A view without data holds one static empty block, so its block
 * pointer is never null. Allocation builds a block with a count of one and hands that count to the
 * view.
 */
#include "matrix/storage/storage_block.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "matrix/storage/engine_error.h"
#include "matrix/storage/storage_sizes.h"
#include "runtime/object_allocator.h"
#include "runtime/process_heap.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"

namespace tamrix {
namespace {

// The count starts at 1, a permanent holder that is never released.
constinit StorageBlock emptyBlock{{1}, nullptr};

TamrixHeapAllocator heapAllocator;

// Relaxed order is enough, since a new reference is always made from a block that is already held.
void addReference(StorageBlock* block) { block->refCount.fetch_add(1, std::memory_order_relaxed); }

void dropReference(StorageBlock* block) {
  // The release and acquire order makes writes by other holders visible to the thread that frees
  // the block.
  if (block->refCount.fetch_sub(1, std::memory_order_acq_rel) != 1) return;
  // The static block has no owner and must never be freed, even if its count were to run out.
  if (block == &emptyBlock) return;
  block->owner->free(block);
}

}  // namespace

void* TamrixHeapAllocator::allocate(int32_t byteCount) {
  if (currentThreadErrorCode() != kStickyErrorCode) return objectAllocator().allocate(byteCount);
  // The heap reports its own out-of-memory error, which must not replace the sticky one.
  const ThreadErrorRecord& record = threadErrorRecord();
  // The texts are copied before the attempt, because a failing allocation may overwrite the record
  // they come from.
  const vstring subject(record.subject);
  const vstring detail(record.detail);
  void* storage = objectAllocator().allocate(byteCount);
  if (storage == nullptr) threadErrorSetWithTexts(kStickyErrorCode, subject, detail);
  return storage;
}

void TamrixHeapAllocator::free(void* address) { objectAllocator().release(address); }

IAllocator& defaultAllocator() { return heapAllocator; }

StorageBlock* sharedEmptyBlock() { return &emptyBlock; }

bool StorageBlock::allocate(VecView& view, int32_t byteCount, IAllocator& allocator) {
  if (byteCount <= 0) {
    view.releaseBlock();
    return true;
  }
  // The extra unit in front of the data holds the block header.
  const int32_t bytes = storageUnitBytes(storageUnits(byteCount) + 1);
  void* storage = bytes > 0 ? allocator.allocate(bytes) : nullptr;
  if (storage == nullptr) {
    // A failed size check has already reported error 1.
    if (bytes > 0) matrixEngineError(kEngineOutOfMemory);
    view.releaseBlock();
    return false;
  }
  // The count starts at 1 on behalf of the view, so adopting the block adds no reference.
  auto* block = new (storage) StorageBlock{{1}, &allocator};
  view.adoptBlock(block);
  return true;
}

bool StorageBlock::reallocate(VecView& view, int32_t byteCount, IAllocator& allocator) {
  // Letting go first allows the old memory to be reused, but its contents are lost to this view
  // even when the new allocation fails.
  view.releaseBlock();
  return allocate(view, byteCount, allocator);
}

bool StorageBlock::reallocateCopy(VecView& view, const void* oldData, int32_t oldByteCount,
                                  int32_t newByteCount, int32_t destinationOffset, IAllocator& allocator) {
  // The new block is filled before the view changes, so the old data may lie in the view's own
  // block. On failure the view ends up empty.
  VecView fresh;
  const bool ok = allocate(fresh, newByteCount, allocator);
  if (ok && !fresh.holdsSharedEmptyBlock()) {
    // The copy is cut to the room behind the offset: 72 old bytes into 80 new ones at offset 16
    // copy 64.
    const int64_t count = std::min<int64_t>(int64_t{newByteCount} - destinationOffset, oldByteCount);
    if (count > 0 && oldData != nullptr) {
      std::memmove(fresh.blockData() + destinationOffset, oldData, static_cast<size_t>(count));
    }
  }
  view = std::move(fresh);
  return ok;
}

VecView::VecView() noexcept : block_(&emptyBlock) { addReference(block_); }

VecView::VecView(const VecView& other) noexcept : block_(other.block_) { addReference(block_); }

// The source's reference passes over with its count unchanged; the source then takes one on the
// empty block and stays usable.
VecView::VecView(VecView&& other) noexcept : block_(other.block_) {
  other.block_ = &emptyBlock;
  addReference(&emptyBlock);
}

VecView& VecView::operator=(const VecView& other) noexcept {
  shareBlockOf(other);
  return *this;
}

VecView& VecView::operator=(VecView&& other) noexcept {
  // Without this test a self-move would drop the block and leave the view empty.
  if (this == &other) return *this;
  StorageBlock* old = block_;
  block_ = other.block_;
  other.block_ = &emptyBlock;
  addReference(&emptyBlock);
  dropReference(old);
  return *this;
}

VecView::~VecView() { dropReference(block_); }

void VecView::releaseBlock() noexcept {
  StorageBlock* old = block_;
  block_ = &emptyBlock;
  addReference(&emptyBlock);
  dropReference(old);
}

void VecView::shareBlockOf(const VecView& other) noexcept {
  // Taking the new reference first keeps a self-assignment safe.
  StorageBlock* old = block_;
  addReference(other.block_);
  block_ = other.block_;
  dropReference(old);
}

void VecView::adoptBlock(StorageBlock* block) noexcept {
  StorageBlock* old = block_;
  block_ = block;
  dropReference(old);
}

}  // namespace tamrix
