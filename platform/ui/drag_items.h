#pragma once
// What a drag between windows carries. The dragged items (objects of a list,
// a page tab) stay in a table of this process; only the process id and a
// token travel with the drag, as a 16-byte record. A drop accepts a record
// only when it names this process and a token the table still holds, so a
// record made by another program (or one whose drag has ended) reaches
// nothing.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace tamrix {
class objectList;
}

namespace tamrix::ui {

// The kinds of what comes in: a file, objects of a list, a page tab, other
// data.
namespace dragkind {
inline constexpr int32_t kFile = 1;
inline constexpr int32_t kObjects = 2;
inline constexpr int32_t kPageTab = 3;
inline constexpr int32_t kOtherData = 4;
}  // namespace dragkind

// Distances a press must move before a drag starts (more than these).
inline constexpr int32_t kObjectDragThreshold = 8;
inline constexpr int32_t kTabDragThreshold = 1;

// Whether the move from the press is longer than the threshold.
bool dragThresholdPassed(int32_t pressX, int32_t pressY, int32_t x, int32_t y, int32_t threshold);

struct DragItem {
  int32_t kind = 0;
  // The pane that started the drag.
  const void* source = nullptr;
  bool rightButton = false;
  // Kind 2: the dragged objects; kind 3: the page tab's index.
  objectList* objects = nullptr;
  int32_t pageIndex = -1;
};

struct DragRecord {
  uint32_t processId = 0;
  uint64_t token = 0;
};

// The record's bytes: "TXDG", the process id and the token, little-endian.
inline constexpr size_t kDragRecordSize = 16;
std::string encodeDragRecord(const DragRecord& record);
// Null for bytes of another length or without the mark.
std::optional<DragRecord> decodeDragRecord(std::string_view bytes);

uint32_t currentProcessId();

class DragItemTable {
 public:
  // Keeps the item for the drag; the record that names it.
  DragRecord add(const DragItem& item);
  // The item a record names: null for another process's record, or a token
  // unknown or ended.
  const DragItem* find(const DragRecord& record) const;
  // The drag ended: its token names nothing any more.
  void remove(const DragRecord& record);
  size_t size() const { return items_.size(); }

 private:
  std::map<uint64_t, DragItem> items_;
};

// The table of the program's drags.
DragItemTable& dragItems();

}  // namespace tamrix::ui
