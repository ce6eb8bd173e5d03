/*
 * Turns a dragged item into a small record that can travel as bytes, and a returning record into
 * the item again. The table files each item under a fresh token, and the encoder and decoder carry
 * process id and token across. A token finds its item from add until remove.
 */
#include "platform/ui/drag_items.h"

#include <unistd.h>

#include <random>

namespace tamrix::ui {

namespace {

constexpr char kMark[4] = {'T', 'X', 'D', 'G'};

void putLittleEndian(std::string& out, uint64_t value, int32_t bytes) {
  for (int32_t i = 0; i < bytes; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

// Does no length check of its own, so the caller must have made sure that at + bytes lies within
// the input. The cast to unsigned char keeps a byte of 0x80 or more from spreading its sign over
// the higher bits.
uint64_t readLittleEndian(std::string_view in, size_t at, int32_t bytes) {
  uint64_t value = 0;
  for (int32_t i = 0; i < bytes; ++i)
    value |= static_cast<uint64_t>(static_cast<unsigned char>(in[at + static_cast<size_t>(i)])) << (8 * i);
  return value;
}

// Tokens are not guessable from outside: another program that learns our
// process id still cannot name an item.
uint64_t newToken() {
  static std::mt19937_64 generator{std::random_device{}()};
  // Zero is never handed out, so a default DragRecord, whose token is 0, names no item.
  uint64_t token = 0;
  while (token == 0) token = generator();
  return token;
}

}  // namespace

// Compares squares, which needs no root: with threshold 8, a move of (6, 5) gives 61 against 64
// and does not pass, while (6, 6) gives 72 and does.
bool dragThresholdPassed(int32_t pressX, int32_t pressY, int32_t x, int32_t y, int32_t threshold) {
  const int64_t dx = x - pressX;
  const int64_t dy = y - pressY;
  return dx * dx + dy * dy > static_cast<int64_t>(threshold) * threshold;
}

std::string encodeDragRecord(const DragRecord& record) {
  std::string out(kMark, sizeof kMark);
  putLittleEndian(out, record.processId, 4);
  putLittleEndian(out, record.token, 8);
  return out;
}

std::optional<DragRecord> decodeDragRecord(std::string_view bytes) {
  if (bytes.size() != kDragRecordSize || bytes.substr(0, 4) != std::string_view(kMark, sizeof kMark))
    return std::nullopt;
  DragRecord record;
  record.processId = static_cast<uint32_t>(readLittleEndian(bytes, 4, 4));
  record.token = readLittleEndian(bytes, 8, 8);
  return record;
}

uint32_t currentProcessId() { return static_cast<uint32_t>(::getpid()); }

DragRecord DragItemTable::add(const DragItem& item) {
  uint64_t token = newToken();
  while (items_.count(token) != 0) token = newToken();
  items_[token] = item;
  return DragRecord{currentProcessId(), token};
}

// The pointer leads into the map and stays good while other items are added or removed, until its
// own token is removed.
const DragItem* DragItemTable::find(const DragRecord& record) const {
  if (record.processId != currentProcessId()) return nullptr;
  const auto found = items_.find(record.token);
  return found != items_.end() ? &found->second : nullptr;
}

void DragItemTable::remove(const DragRecord& record) {
  if (record.processId == currentProcessId()) items_.erase(record.token);
}

DragItemTable& dragItems() {
  static DragItemTable table;
  return table;
}

}  // namespace tamrix::ui
