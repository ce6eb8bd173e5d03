#include "graph/device/face_table.h"

#include <array>
#include <atomic>
#include <cmath>
#include <cstring>
#include <memory>
#include <mutex>

#include "runtime/missing_value.h"

namespace tamrix {
namespace {

// The table is read by drawing threads while the interface thread may
// intern a face: entries live in chunks that never move, a chunk is
// published before the count that makes its entries visible, and appending
// is serialised by a mutex. Readers take no lock.
constexpr int32_t kChunkEntries = 64;
constexpr int32_t kChunks = 1024;  // 65536 entries: every 16-bit index

class FaceTable {
 public:
  FaceTable() { append(LogFont{}); }  // entry 0 is never matched

  int32_t count() const { return count_.load(std::memory_order_acquire); }
  const LogFont& at(int32_t i) const {
    return chunks_[static_cast<size_t>(i / kChunkEntries)].load(std::memory_order_acquire)[i % kChunkEntries];
  }
  std::mutex& appendLock() { return appendLock_; }
  // Under appendLock; 0 when the table is full.
  int32_t append(const LogFont& font) {
    const int32_t i = count_.load(std::memory_order_relaxed);
    if (i >= kChunkEntries * kChunks) return 0;
    auto& slot = chunks_[static_cast<size_t>(i / kChunkEntries)];
    LogFont* chunk = slot.load(std::memory_order_relaxed);
    if (chunk == nullptr) {
      owned_[static_cast<size_t>(i / kChunkEntries)] = std::make_unique<LogFont[]>(kChunkEntries);
      chunk = owned_[static_cast<size_t>(i / kChunkEntries)].get();
      slot.store(chunk, std::memory_order_release);
    }
    chunk[i % kChunkEntries] = font;
    count_.store(i + 1, std::memory_order_release);
    return i;
  }

 private:
  std::array<std::atomic<LogFont*>, kChunks> chunks_{};
  std::array<std::unique_ptr<LogFont[]>, kChunks> owned_{};
  std::atomic<int32_t> count_{0};
  std::mutex appendLock_;
};

FaceTable& faceTable() {
  static FaceTable table;
  return table;
}

bool sameFace(const LogFont& a, const LogFont& b) {
  return a.italic == b.italic && a.weight == b.weight && a.underline == b.underline &&
         a.pitchAndFamily == b.pitchAndFamily && a.strikeOut == b.strikeOut &&
         std::strncmp(a.faceName, b.faceName, LogFont::kFaceNameBytes) == 0;
}

int32_t findFace(const FaceTable& table, const LogFont& font) {
  const int32_t n = table.count();
  for (int32_t i = 1; i < n; ++i) {
    if (sameFace(table.at(i), font)) return i;
  }
  return 0;
}

}  // namespace

void LogFont::setFaceName(const char* name) {
  std::memset(faceName, 0, sizeof faceName);
  std::strncpy(faceName, name, kFaceNameBytes - 1);
}

void setFontHeightFromPoints(int32_t& height, double points) {
  if (isNA(points) || !(points > 0.5 && points < 100)) return;
  height = static_cast<int32_t>(std::trunc(points * 7200 / -72));
}

void setPointSize(GrFontRef& font, double points) { setFontHeightFromPoints(font.height, points); }

const LogFont& graphDefaultFont() {
  static const LogFont font = [] {
    LogFont f;
    f.height = -1000;
    f.weight = 400;
    f.charSet = 1;
    f.quality = 1;
    f.pitchAndFamily = 34;
    f.setFaceName("Arial");
    return f;
  }();
  return font;
}

void internFont(GrFontRef& ref, const LogFont& font) {
  ref.height = font.height;
  ref.escapement = static_cast<int16_t>(font.escapement);
  FaceTable& table = faceTable();
  if (ref.faceIndex != 0 && ref.faceIndex < table.count() && sameFace(table.at(ref.faceIndex), font)) return;
  int32_t index = findFace(table, font);
  if (index == 0) {
    const std::lock_guard<std::mutex> lock(table.appendLock());
    // Another thread may have appended the same face since the search.
    index = findFace(table, font);
    if (index == 0) index = table.append(font);
  }
  ref.faceIndex = static_cast<uint16_t>(index);
}

void resolveFont(const GrFontRef& ref, LogFont& font) {
  const FaceTable& table = faceTable();
  if (ref.faceIndex != 0 && ref.faceIndex < table.count()) font = table.at(ref.faceIndex);
  font.height = ref.height;
  font.escapement = ref.escapement;
}

int32_t faceTableCount() { return faceTable().count(); }

}  // namespace tamrix
