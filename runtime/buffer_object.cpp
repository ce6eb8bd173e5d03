#include "runtime/buffer_object.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "platform/sys/virtual_memory.h"
#include "runtime/object_allocator.h"
#include "runtime/process_heap.h"

namespace tamrix {
namespace {

void* dataBehindHeader(char* block, int32_t headerBytes) {
  return block == nullptr ? nullptr : block + headerBytes;
}

}  // namespace

bufferObject::~bufferObject() { releaseBlock(); }

int32_t bufferObject::hold() {
  ++holdCount_;
  refreshFromDependency();
  return holdCount_;
}

bool bufferObject::release() {
  if (dropHolder() > 0 || !isOwnedByHolders()) return false;
  flags_ = 0;
  delete this;
  return true;
}

int32_t bufferObject::doubleCount() const {
  if (block_ == nullptr) return 0;
  const int32_t bytes = payloadSize() - headerBytes();
  return bytes > 0 ? bytes / static_cast<int32_t>(sizeof(double)) : 0;
}

void bufferObject::fillDoubles(double value) {
  auto* values = reinterpret_cast<double*>(block_ + headerBytes());
  const int32_t n = doubleCount();
  for (int32_t i = 0; i < n; ++i) values[i] = value;
}

int32_t bufferObject::payloadSize() const {
  return block_ == nullptr ? 0 : TamrixObjectAllocator::blockLength(block_);
}

void bufferObject::giveBackBlock() {
  objectAllocator().release(block_);
  block_ = nullptr;
}

void bufferObject::swapBlocks(bufferObject& other) {
  std::swap(block_, other.block_);
  std::swap(data_, other.data_);
}

void* bufferObject::allocateZeroed(int64_t bytes) {
  if (allocateBlockBuffer(objectAllocator(), bytes, *this) == nullptr || block_ == nullptr) return nullptr;
  zeroFill(block_, bytes);
  return block_ + bytes;
}

bool bufferObject::resizeZeroFill(int64_t bytes) {
  const int32_t before = payloadSize();
  if (resizeBlockBuffer(objectAllocator(), bytes, *this) == nullptr && bytes > 0) {
    data_ = dataBehindHeader(block_, headerBytes());  // the old block stays in use
    return false;
  }
  if (bytes > before) zeroFill(block_ + before, bytes - before);
  return true;
}

void prefaultWholeWrite(void* start, int64_t bytes) {
  if (bytes >= kPrefaultedWriteBytes) platform::prefaultForWrite(start, bytes);
}

void bufferObject::zeroFill(char* start, int64_t bytes) {
  prefaultWholeWrite(start, bytes);
  std::memset(start, 0, static_cast<size_t>(bytes));
}

bool bufferObject::resizeForOverwrite(int64_t bytes, int64_t zeroedTail) {
  const int32_t header = headerBytes();
  if (block_ == nullptr || bytes <= header || zeroedTail < 0 || zeroedTail > bytes - header) {
    return resizeZeroFill(bytes);
  }
  // A block of the length already is kept.
  if (TamrixObjectAllocator::blockLength(block_) != bytes && !replaceBlockKeepingHeader(bytes, header)) return false;
  std::memset(block_ + bytes - zeroedTail, 0, static_cast<size_t>(zeroedTail));
  return true;
}

bool bufferObject::replaceBlockKeepingHeader(int64_t bytes, int32_t header) {
  TamrixObjectAllocator& allocator = objectAllocator();
  auto* fresh = static_cast<char*>(allocator.allocate(bytes));
  if (fresh == nullptr) return false;
  std::memcpy(fresh, block_, static_cast<size_t>(std::min(header, payloadSize())));
  allocator.release(block_);
  block_ = fresh;
  data_ = dataBehindHeader(block_, header);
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
