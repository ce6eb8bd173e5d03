// Drag records at a drop: only this process's record with a token its table
// still holds reaches an item; a forged record (another process's id, a
// guessed or ended token, bytes without the mark) reaches nothing. And the
// distances after which a press starts a drag.

#include <gtest/gtest.h>

#include "platform/ui/drag_items.h"

namespace tamrix::ui {
namespace {

TEST(DragItems, OnlyThisProcessesLiveTokensReachAnItem) {
  DragItemTable table;
  DragItem tab;
  tab.kind = dragkind::kPageTab;
  tab.pageIndex = 2;
  const DragRecord own = table.add(tab);
  EXPECT_EQ(own.processId, currentProcessId());
  EXPECT_NE(own.token, 0u);

  const std::optional<DragRecord> travelled = decodeDragRecord(encodeDragRecord(own));
  ASSERT_TRUE(travelled.has_value());
  const DragItem* found = table.find(*travelled);
  ASSERT_NE(found, nullptr);
  EXPECT_EQ(found->pageIndex, 2);

  struct Case {
    const char* what;
    DragRecord record;
  };
  const Case refused[] = {
      {"another process's record with our token", {own.processId + 1, own.token}},
      {"an unknown token", {own.processId, own.token + 1}},
      {"a zero token", {own.processId, 0}},
  };
  for (const Case& c : refused) EXPECT_EQ(table.find(c.record), nullptr) << c.what;

  table.remove(own);
  EXPECT_EQ(table.find(own), nullptr) << "a drag that ended";
  EXPECT_EQ(table.size(), 0u);
}

TEST(DragItems, RecordsOfAnotherShapeDoNotDecode) {
  const std::string good = encodeDragRecord({0x01020304u, 0x1122334455667788ull});
  ASSERT_EQ(good.size(), kDragRecordSize);
  // Little-endian after the mark.
  EXPECT_EQ(good.substr(0, 6), std::string("TXDG\x04\x03", 6));
  EXPECT_FALSE(decodeDragRecord(good.substr(0, 15)).has_value());
  EXPECT_FALSE(decodeDragRecord(good + "x").has_value());
  std::string unmarked = good;
  unmarked[3] = 'H';
  EXPECT_FALSE(decodeDragRecord(unmarked).has_value());
  const std::optional<DragRecord> back = decodeDragRecord(good);
  ASSERT_TRUE(back.has_value());
  EXPECT_EQ(back->processId, 0x01020304u);
  EXPECT_EQ(back->token, 0x1122334455667788ull);
}

TEST(DragItems, APressStartsADragOnlyPastItsThreshold) {
  struct Case {
    int32_t dx, dy, threshold;
    bool starts;
  };
  const Case cases[] = {
      {1, 0, kTabDragThreshold, false},   {2, 0, kTabDragThreshold, true},
      {1, 1, kTabDragThreshold, true},    {8, 0, kObjectDragThreshold, false},
      {6, 6, kObjectDragThreshold, true}, {0, -9, kObjectDragThreshold, true},
  };
  for (const Case& c : cases)
    EXPECT_EQ(dragThresholdPassed(10, 10, 10 + c.dx, 10 + c.dy, c.threshold), c.starts)
        << c.dx << "," << c.dy << " past " << c.threshold;
}

}  // namespace
}  // namespace tamrix::ui
