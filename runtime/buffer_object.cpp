#include "runtime/buffer_object.h"

#include <cstring>

#include "runtime/object_allocator.h"
#include "runtime/process_heap.h"

namespace tamrix {
namespace {

void* dataBehindHeader(char* block, int32_t headerBytes) {
  return block == nullptr ? nullptr : block + headerBytes;
}

}  // namespace

bufferObject::~bufferObject() { releaseBlock(); }

int32_t bufferObject::payloadSize() const {
  return block_ == nullptr ? 0 : TamrixObjectAllocator::blockLength(block_);
}

void bufferObject::releaseBlock() {
  objectAllocator().release(block_);
  block_ = nullptr;
  data_ = nullptr;
}

void* bufferObject::allocateZeroed(int64_t bytes) {
  if (allocateBlockBuffer(objectAllocator(), bytes, *this) == nullptr || block_ == nullptr) return nullptr;
  std::memset(block_, 0, static_cast<size_t>(bytes));
  return block_ + bytes;
}

bool bufferObject::resizeZeroFill(int64_t bytes) {
  const int32_t before = payloadSize();
  if (resizeBlockBuffer(objectAllocator(), bytes, *this) == nullptr && bytes > 0) {
    data_ = dataBehindHeader(block_, headerBytes());  // the old block stays in use
    return false;
  }
  if (bytes > before) std::memset(block_ + before, 0, static_cast<size_t>(bytes - before));
  return true;
}

int32_t* bufferObject::allocateIntsZeroed(int32_t n) {
  return static_cast<int32_t*>(allocateZeroed(static_cast<int64_t>(n) * 4));
}

bool bufferObject::resizeIntsZeroFill(int32_t n) { return resizeZeroFill(static_cast<int64_t>(n) * 4); }

void* allocateBlockBuffer(TamrixObjectAllocator& allocator, int64_t len, bufferObject& buffer) {
  if (buffer.block_ != nullptr) {
    allocator.release(buffer.block_);
    buffer.block_ = nullptr;
  }
  buffer.data_ = nullptr;
  if (len == 0) return nullptr;
  buffer.block_ = static_cast<char*>(allocator.allocate(len));
  buffer.data_ = dataBehindHeader(buffer.block_, buffer.headerBytes());
  return buffer.data_;
}

void* resizeBlockBuffer(TamrixObjectAllocator& allocator, int64_t len, bufferObject& buffer) {
  if (buffer.block_ == nullptr || len == 0) return allocateBlockBuffer(allocator, len, buffer);
  char* grown = static_cast<char*>(allocator.reallocate(buffer.block_, len));
  if (grown == nullptr) {
    buffer.data_ = nullptr;
    return nullptr;
  }
  buffer.block_ = grown;
  buffer.data_ = dataBehindHeader(grown, buffer.headerBytes());
  return buffer.data_;
}

}  // namespace tamrix
