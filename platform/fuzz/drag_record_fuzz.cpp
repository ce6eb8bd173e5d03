// Drag records as another program may offer them at a drop: any bytes
// decoded, then looked up in a table that holds one drag of this process.
// Oracles: only a record of exactly 16 bytes with the mark decodes, and it
// encodes back to the same bytes; a lookup finds the table's item only for
// this process's id and the token the table gave out.

#include <cstdlib>
#include <string>

#include "platform/testing/fuzz_support.h"
#include "platform/ui/drag_items.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace tamrix::ui;
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  const std::optional<DragRecord> record = decodeDragRecord(bytes);
  if (!record) return 0;
  if (bytes.size() != kDragRecordSize || encodeDragRecord(*record) != bytes) std::abort();
  DragItemTable table;
  DragItem item;
  item.kind = dragkind::kPageTab;
  const DragRecord own = table.add(item);
  const DragItem* found = table.find(*record);
  const bool genuine = record->processId == own.processId && record->token == own.token;
  if ((found != nullptr) != genuine) std::abort();
  table.remove(own);
  if (table.find(own) != nullptr) std::abort();
  return 0;
}
