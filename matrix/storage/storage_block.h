#pragma once
// The working memory of the matrix engine: allocators, the reference-counted
// storage blocks that views share, and the base of every view, which holds one
// reference to its block.
//
// Storage is handed out in 16-byte units. A block is one header unit (the
// reference count and the allocator that takes the block back) followed by the
// data, so fresh storage of a view starts 16 bytes after its block.

#include <atomic>
#include <cstddef>
#include <cstdint>

namespace tamrix {

// Where storage blocks come from. allocate answers null when no storage can be
// had and reports nothing itself: the storage-block layer reports the failure.
class IAllocator {
 public:
  virtual ~IAllocator() = default;
  [[nodiscard]] virtual void* allocate(int32_t byteCount) = 0;
  virtual void free(void* address) = 0;
};

// The default allocator: the program's block heap, safe from every thread. It
// keeps results, clones and the overflow of every stack allocator.
class TamrixHeapAllocator final : public IAllocator {
 public:
  [[nodiscard]] void* allocate(int32_t byteCount) override;
  void free(void* address) override;
};

// The one static TamrixHeapAllocator of the run.
IAllocator& defaultAllocator();

class VecView;

// The header unit of a block that views share. The count changes atomically:
// pool workers take and drop views of one block at the same time.
struct alignas(16) StorageBlock {
  std::atomic<int32_t> refCount;
  IAllocator* owner;

  // Gives `view` a block for byteCount data bytes from `allocator`, count 1.
  // byteCount <= 0 gives a new reference to the shared empty block and true.
  // When no storage can be had (engine error 2; a failed size check has its
  // error 1 already) the view holds the shared empty block and the answer is
  // false. The view's data address is the caller's to set.
  [[nodiscard]] static bool allocate(VecView& view, int32_t byteCount, IAllocator& allocator);
  // Releases the view's block first; the old contents are lost.
  [[nodiscard]] static bool reallocate(VecView& view, int32_t byteCount, IAllocator& allocator);
  // A new block of newByteCount bytes that receives, at destinationOffset,
  // min(newByteCount - destinationOffset, oldByteCount) bytes from oldData;
  // only then is the view's old block released. On failure the view holds the
  // shared empty block.
  [[nodiscard]] static bool reallocateCopy(VecView& view, const void* oldData, int32_t oldByteCount,
                                           int32_t newByteCount, int32_t destinationOffset,
                                           IAllocator& allocator);

  // The data area behind the header.
  std::byte* data() { return reinterpret_cast<std::byte*>(this) + sizeof(StorageBlock); }
};

static_assert(sizeof(StorageBlock) == 16, "a storage block header fills one unit");

// The shared empty block: no data, no owner, never freed. Zero-length views
// and views over data the engine does not own (series, matrix objects) hold it.
StorageBlock* sharedEmptyBlock();

// The base of every view: one counted reference to a storage block, never
// null. Copying takes a reference, destruction drops it (the block goes back
// to its allocator at zero), moving hands it over and leaves the source on the
// shared empty block.
class VecView {
 public:
  VecView() noexcept;
  VecView(const VecView& other) noexcept;
  VecView(VecView&& other) noexcept;
  VecView& operator=(const VecView& other) noexcept;
  VecView& operator=(VecView&& other) noexcept;
  ~VecView();

  StorageBlock* storageBlock() const { return block_; }
  bool holdsSharedEmptyBlock() const { return block_ == sharedEmptyBlock(); }

 protected:
  // Drops the block and takes a reference to the shared empty block.
  void releaseBlock() noexcept;
  // Drops the block and takes a reference to `other`'s.
  void shareBlockOf(const VecView& other) noexcept;
  // Where fresh storage of this view starts.
  std::byte* blockData() const { return block_->data(); }

 private:
  friend struct StorageBlock;
  // Stores `block`, which already carries this view's reference.
  void adoptBlock(StorageBlock* block) noexcept;

  StorageBlock* block_;
};

}  // namespace tamrix
