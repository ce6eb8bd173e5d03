/*
 * Simulates a disk in memory, with failures and crashes on demand. Bytes sit in sparse pages kept
 * as two images: the current one, which reads see, and the synced one, which survives a crash. A
 * write changes the current image and queues its bytes in pending_; a sync replays that queue onto
 * the synced image and empties it. afterCrash builds a new disk from the synced image and a chosen
 * part of the queue.
 */
#include "readers/testing/memory_page_file.h"

#include <algorithm>
#include <cstring>

namespace tamrix::serstore::testing {

// Splits the range at page edges: if a page had 100 bytes, 30 bytes at position 90 would become 10
// in page 0 and 20 in page 1.
void MemoryDisk::apply(Pages& pages, uint64_t position, const uint8_t* data, uint64_t n) {
  while (n > 0) {
    const uint64_t page = position / sizeof(Page);
    const uint64_t offset = position % sizeof(Page);
    const uint64_t take = std::min<uint64_t>(sizeof(Page) - offset, n);
    std::shared_ptr<Page>& held = pages[page];
    if (held == nullptr) {
      // A page not held stands for zeros, as in copyOut, so the bytes around a partial write must
      // start as zero.
      held = std::make_shared<Page>();
      held->fill(0);
    } else if (held.use_count() > 1) {
      held = std::make_shared<Page>(*held);  // another copy of the disk still sees the old bytes
    }
    std::memcpy(held->data() + offset, data, take);
    position += take;
    data += take;
    n -= take;
  }
}

std::shared_ptr<MemoryDisk> MemoryDisk::withBytes(const std::string& bytes) {
  auto disk = std::make_shared<MemoryDisk>();
  disk->patch(0, bytes);
  return disk;
}

std::shared_ptr<MemoryDisk> MemoryDisk::afterCrash(Kept kept) const {
  auto disk = std::make_shared<MemoryDisk>();
  // Copying the map shares its pages; apply clones a shared page before changing it, so this disk
  // keeps its bytes.
  disk->current_ = synced_;
  disk->size_ = syncedSize_;
  for (size_t i = 0; i < pending_.size(); ++i) {
    // EveryOther keeps indexes 0, 2, 4 and so on: of five queued writes the second and fourth are
    // lost.
    if (kept == Kept::None || (kept == Kept::EveryOther && i % 2 == 1)) continue;
    const Pending& p = pending_[i];
    apply(disk->current_, p.position, reinterpret_cast<const uint8_t*>(p.data.data()), p.data.size());
    disk->size_ = std::max<uint64_t>(disk->size_, p.position + p.data.size());
  }
  disk->synced_ = disk->current_;
  disk->syncedSize_ = disk->size_;
  return disk;
}

std::shared_ptr<MemoryDisk> MemoryDisk::truncated(uint64_t size) const {
  auto disk = std::make_shared<MemoryDisk>();
  disk->patch(0, bytes(0, std::min(size, size_)));
  return disk;
}

uint64_t MemoryDisk::copyOut(uint64_t position, uint8_t* out, uint64_t n) const {
  if (position >= size_) return 0;
  // position is below size_ here, so the subtraction cannot wrap. With size_ 100, asking for 50
  // bytes at 80 gives 20.
  n = std::min(n, size_ - position);
  uint64_t done = 0;
  while (done < n) {
    const uint64_t at = position + done;
    const uint64_t take = std::min<uint64_t>(sizeof(Page) - at % sizeof(Page), n - done);
    const auto it = current_.find(at / sizeof(Page));
    if (it != current_.end()) {
      std::memcpy(out + done, it->second->data() + at % sizeof(Page), take);
    } else {
      std::memset(out + done, 0, take);
    }
    done += take;
  }
  return n;
}

std::string MemoryDisk::bytes(uint64_t position, uint64_t n) const {
  std::string out(position >= size_ ? 0 : std::min(n, size_ - position), '\0');
  copyOut(position, reinterpret_cast<uint8_t*>(out.data()), out.size());
  return out;
}

// Changes both images at once, so the bytes survive a crash without a sync, and touches neither
// the counters nor the queue.
void MemoryDisk::patch(uint64_t position, const std::string& data) {
  const auto* bytes = reinterpret_cast<const uint8_t*>(data.data());
  apply(current_, position, bytes, data.size());
  apply(synced_, position, bytes, data.size());
  size_ = std::max<uint64_t>(size_, position + data.size());
  syncedSize_ = std::max<uint64_t>(syncedSize_, position + data.size());
}

int64_t MemoryDisk::read(uint64_t position, void* buffer, uint32_t n) {
  ++reads_;
  // A limit of 2 lets two reads pass and fails all later ones; a negative limit turns this off.
  if (failReadsAfter_ >= 0 && reads_ > failReadsAfter_) return -1;
  return static_cast<int64_t>(copyOut(position, static_cast<uint8_t*>(buffer), n));
}

bool MemoryDisk::write(uint64_t position, const void* data, uint32_t n) {
  if (stopped()) return true;  // the program is gone: nothing more reaches the disk
  ++writes_;
  if (failWritesAfter_ >= 0 && writes_ > failWritesAfter_) return false;
  apply(current_, position, static_cast<const uint8_t*>(data), n);
  size_ = std::max<uint64_t>(size_, position + n);
  // The queue keeps its own copy in call order, so overlapping writes replay with the last one
  // winning.
  pending_.push_back({position, std::string(static_cast<const char*>(data), n)});
  return true;
}

bool MemoryDisk::sync() {
  if (stopped()) return true;
  ++syncs_;
  // Only the sync with this number fails, and the queue is kept, so a later sync can still carry
  // the writes.
  if (syncs_ == failSync_) return false;
  for (const Pending& p : pending_) {
    apply(synced_, p.position, reinterpret_cast<const uint8_t*>(p.data.data()), p.data.size());
    syncedSize_ = std::max<uint64_t>(syncedSize_, p.position + p.data.size());
  }
  pending_.clear();
  return true;
}

}  // namespace tamrix::serstore::testing
