#include "readers/dbvault32/bank_files.h"

#include <algorithm>
#include <new>

#include "platform/sys/file_access.h"
#include "readers/dbvault32/bank_status.h"
#include "readers/dbvault32/chain_reader.h"

namespace tamrix::bank {

BankFiles::~BankFiles() {
  for (int32_t i = 0; i < kSlotCount; ++i) release(i);
}

StorageSlot* BankFiles::slot(int32_t index) {
  return index >= 0 && index < kSlotCount ? slots_[static_cast<size_t>(index)].get() : nullptr;
}

const StorageSlot* BankFiles::slot(int32_t index) const {
  return index >= 0 && index < kSlotCount ? slots_[static_cast<size_t>(index)].get() : nullptr;
}

int32_t BankFiles::firstFreeSlot() const {
  for (int32_t i = 0; i < kSlotCount; ++i) {
    if (slots_[static_cast<size_t>(i)] == nullptr) return i;
  }
  return -1;
}

int32_t BankFiles::occupy(int32_t index, int descriptor, bool readOnly) {
  if (index < 0 || index >= kSlotCount || slots_[static_cast<size_t>(index)] != nullptr)
    return kStatusSlotInUse;
  std::unique_ptr<StorageSlot> record;
  try {
    record = std::make_unique<StorageSlot>();
  } catch (const std::bad_alloc&) {
    return kStatusNoMemory;
  }
  record->descriptor = descriptor;
  record->readOnly = readOnly;
  const int64_t size = platform::descriptorSize(descriptor);
  record->fileBlocks =
      static_cast<int32_t>(std::clamp<int64_t>((size + kBlockSize - 1) / kBlockSize, 0, INT32_MAX));
  slots_[static_cast<size_t>(index)] = std::move(record);
  return kStatusOk;
}

void BankFiles::release(int32_t index) {
  StorageSlot* s = slot(index);
  if (s == nullptr) return;
  if (s->descriptor >= 0) (void)platform::closeDescriptor(s->descriptor);
  if (watcher_ != nullptr) watcher_->forgetSlot(index);
  slots_[static_cast<size_t>(index)].reset();
}

int32_t BankFiles::readBlock(int32_t index, int64_t block, uint8_t* buffer, int32_t shortStatus) {
  StorageSlot* s = slot(index);
  if (s == nullptr || block < 1) return kStatusSeekFailed;
  const int64_t got = platform::readAt(s->descriptor, buffer, kBlockSize, (block - 1) * kBlockSize);
  if (got < 0) return kStatusReadFailed;
  return got < kBlockSize ? shortStatus : kStatusOk;
}

int32_t BankFiles::writeBlock(int32_t index, int64_t block, const uint8_t* buffer) {
  StorageSlot* s = slot(index);
  if (s == nullptr || block < 1) return kStatusSeekFailed;
  if (block != 1 && isProtected(index, static_cast<int32_t>(std::min<int64_t>(block, INT32_MAX)))) {
    return kStatusWriteFailed;
  }
  if (watcher_ != nullptr) watcher_->forget(index, block);
  if (platform::writeAt(s->descriptor, buffer, kBlockSize, (block - 1) * kBlockSize) != kBlockSize) {
    return kStatusWriteFailed;
  }
  s->dirty = true;
  if (block > s->fileBlocks) s->fileBlocks = static_cast<int32_t>(std::min<int64_t>(block, INT32_MAX));
  return kStatusOk;
}

int32_t BankFiles::allocateBlock(int32_t index) {
  StorageSlot* s = slot(index);
  if (s == nullptr) return 0;
  if (s->freeCount > 0) return s->freeBlocks[static_cast<size_t>(--s->freeCount)];
  if (s->blockCount == INT32_MAX) return 0;
  return ++s->blockCount;
}

void BankFiles::freeBlock(int32_t index, int32_t block) {
  StorageSlot* s = slot(index);
  if (s == nullptr || block < 2 || block > s->blockCount || isProtected(index, block)) return;
  if (s->freeCount >= kFreeListCapacity) return;
  const auto listed = s->freeBlocks.begin() + s->freeCount;
  if (std::find(s->freeBlocks.begin(), listed, block) != listed) return;
  s->freeBlocks[static_cast<size_t>(s->freeCount++)] = block;
}

int32_t BankFiles::usableBlocks(int32_t index) const {
  const StorageSlot* s = slot(index);
  return s == nullptr ? 0 : std::max(0, std::min(s->blockCount, s->fileBlocks));
}

bool BankFiles::isProtected(int32_t index, int32_t block) const {
  const StorageSlot* s = slot(index);
  return s != nullptr && s->sharedWrite && block <= s->protectedLimit;
}

}  // namespace tamrix::bank
