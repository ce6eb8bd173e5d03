/*
 * Checks the page cache by driving it with pages of one repeated byte, so that a single byte read
 * back tells which content a slot holds. Pages enter through AddToCache, change through
 * UpdateCache, and leave either by being pushed out, which GetDirtyNode reports, or through a
 * FlushDirtyNode walk. The cases fix the replacement order, the hand-over of changed pages and the
 * sorted index. The last one compares thousands of random steps with a simple model.
 */
#include "readers/serstore/io_cache.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <deque>
#include <map>
#include <random>
#include <set>
#include <vector>

namespace tamrix::serstore {
namespace {

// Each page is built on first use and kept in a static vector that is not resized again, so the
// returned pointer stays valid for the rest of the run.
const uint8_t* pageFilledWith(uint8_t byte) {
  static std::vector<uint8_t> pages[256];
  if (pages[byte].empty()) pages[byte].assign(kPageSize, byte);
  return pages[byte].data();
}

// The used page blocks in index order, as Display writes them.
std::vector<uint32_t> displayed(const CFdbIOCache& cache) {
  std::FILE* out = std::tmpfile();
  cache.Display(out);
  std::rewind(out);
  std::vector<uint32_t> blocks;
  unsigned value = 0;
  while (std::fscanf(out, "%u", &value) == 1) blocks.push_back(value);
  std::fclose(out);
  return blocks;
}

// Replacement goes by order of loading, not by use: neither a lookup nor an update moves a page
// back in the queue.
TEST(SerstorePageCache, TheThirtyThirdPageReplacesTheFirstAddedWhateverWasLookedUp) {
  auto cache = std::make_unique<CFdbIOCache>();
  // Added in an order unlike their sort order, so the index has to move them.
  std::vector<uint32_t> pages;
  // 7 and 32 have no common factor, so the 32 blocks are distinct and come as 0, 112, 224, 336,
  // 448, 48 and so on.
  for (uint32_t i = 0; i < 32; ++i) pages.push_back(((i * 7) % 32) * 16);
  for (uint32_t page : pages) cache->AddToCache(page, pageFilledWith(static_cast<uint8_t>(page / 16)));
  for (uint32_t page : pages) ASSERT_NE(cache->InCache(page), nullptr) << page;
  EXPECT_EQ(cache->count(), 32);
  EXPECT_EQ(cache->GetDirtyNode(), nullptr);

  // Hits on the first page and an update of it do not save it.
  ASSERT_NE(cache->InCache(pages[0]), nullptr);
  ASSERT_TRUE(cache->UpdateCache(pages[0], pageFilledWith(0xAA)));
  cache->AddToCache(32 * 16, pageFilledWith(0x55));
  EXPECT_EQ(cache->InCache(pages[0]), nullptr);
  ASSERT_NE(cache->InCache(32 * 16), nullptr);
  EXPECT_EQ(cache->InCache(32 * 16)[100], 0x55);
  for (size_t i = 1; i < pages.size(); ++i) EXPECT_NE(cache->InCache(pages[i]), nullptr) << pages[i];

  // The first page added is left out and the new block 512 put in, which is what the index must
  // hold after one replacement.
  std::vector<uint32_t> sorted(pages.begin() + 1, pages.end());
  sorted.push_back(32 * 16);
  std::sort(sorted.begin(), sorted.end());
  EXPECT_EQ(displayed(*cache), sorted);
}

TEST(SerstorePageCache, ADirtyPagePushedOutIsHandedOverOnceAndItsSlotIsClean) {
  auto cache = std::make_unique<CFdbIOCache>();
  for (uint32_t i = 0; i < 32; ++i) cache->AddToCache(i * 16, pageFilledWith(static_cast<uint8_t>(i)));
  ASSERT_TRUE(cache->UpdateCache(0, pageFilledWith(0xEE)));
  EXPECT_FALSE(cache->UpdateCache(32 * 16, pageFilledWith(0))) << "a page not cached is not updated";

  cache->AddToCache(100 * 16, pageFilledWith(1));
  // Read straight after the add that pushed the page out; the answer belongs to that add, as the
  // later clean replacement shows by returning null.
  const FdbCacheNode* evicted = cache->GetDirtyNode();
  ASSERT_NE(evicted, nullptr);
  EXPECT_EQ(evicted->pageBlock, 0u);
  EXPECT_EQ(std::count(evicted->data, evicted->data + kPageSize, 0xEE), static_cast<long>(kPageSize));
  int32_t cursor = 0;
  EXPECT_EQ(cache->FlushDirtyNode(cursor), nullptr) << "the slot that took the new page is clean";

  // The next page out (page 16) was clean: nothing is handed over.
  cache->AddToCache(101 * 16, pageFilledWith(2));
  EXPECT_EQ(cache->GetDirtyNode(), nullptr);
}

TEST(SerstorePageCache, FlushingHandsOutEveryDirtyPageOnceThenNothing) {
  auto cache = std::make_unique<CFdbIOCache>();
  // Blocks go in from 144 down to 0, so loading order is the reverse of index order. The dirty
  // ones, 0, 48 and 144, include both ends of each order.
  for (uint32_t i = 0; i < 10; ++i) cache->AddToCache((9 - i) * 16, pageFilledWith(0));
  const std::set<uint32_t> dirty = {0, 48, 144};
  for (uint32_t page : dirty)
    ASSERT_TRUE(cache->UpdateCache(page, pageFilledWith(static_cast<uint8_t>(page))));

  std::set<uint32_t> flushed;
  int32_t cursor = 0;
  while (const FdbCacheNode* node = cache->FlushDirtyNode(cursor)) {
    EXPECT_TRUE(flushed.insert(node->pageBlock).second) << "handed out twice: " << node->pageBlock;
    EXPECT_EQ(node->data[0], static_cast<uint8_t>(node->pageBlock));
    EXPECT_FALSE(node->dirty);
  }
  EXPECT_EQ(flushed, dirty);
  // A second walk from the start finds nothing, because handing a page out has already cleared its
  // dirty flag.
  cursor = 0;
  EXPECT_EQ(cache->FlushDirtyNode(cursor), nullptr);
}

TEST(SerstorePageCache, ClearingDropsEveryPageAndItsChanges) {
  auto cache = std::make_unique<CFdbIOCache>();
  // Forty adds into 32 slots push out blocks 0 to 112, so the cache is cleared after its slots
  // have been reused. Block 39 * 16 was added last and is still there to be updated.
  for (uint32_t i = 0; i < 40; ++i) cache->AddToCache(i * 16, pageFilledWith(0));
  ASSERT_TRUE(cache->UpdateCache(39 * 16, pageFilledWith(1)));
  cache->ClearCache();
  for (uint32_t i = 0; i < 40; ++i) EXPECT_EQ(cache->InCache(i * 16), nullptr);
  int32_t cursor = 0;
  EXPECT_EQ(cache->FlushDirtyNode(cursor), nullptr);
  EXPECT_EQ(cache->GetDirtyNode(), nullptr);
  EXPECT_TRUE(displayed(*cache).empty());
}

// Against a plain model (a queue in loading order and a map of contents) over
// random traffic, with page blocks on both sides of 2^31 so that they must
// compare as unsigned numbers.
TEST(SerstorePageCache, RandomTrafficAgreesWithAFirstInFirstOutModel) {
  auto cache = std::make_unique<CFdbIOCache>();
  std::mt19937 random(20240611);
  std::deque<uint32_t> order;
  std::map<uint32_t, std::pair<uint8_t, bool>> model;  // page -> (fill byte, dirty)
  const auto pageBlock = [&random]() {
    // Eighty possible blocks for 32 slots keep both hits and replacements frequent. Numbers 40 to
    // 79 become 0x80000000 and up, which signed comparison would sort before 0.
    const uint32_t page = random() % 80;
    return page < 40 ? page * 16 : 0x80000000u + (page - 40) * 16;
  };
  for (int step = 0; step < 8000; ++step) {
    const uint32_t page = pageBlock();
    const uint8_t fill = static_cast<uint8_t>(random());
    const bool cached = model.count(page) != 0;
    const uint8_t* data = cache->InCache(page);
    ASSERT_EQ(data != nullptr, cached) << "step " << step;
    if (cached) {
      ASSERT_EQ(data[kPageSize - 1], model[page].first);
      if (random() % 2 == 0) {
        ASSERT_TRUE(cache->UpdateCache(page, pageFilledWith(fill)));
        model[page] = {fill, true};
      }
      // A hit leaves the queue alone, since use does not delay replacement.
      continue;
    }
    std::pair<uint8_t, bool> evicted{0, false};
    uint32_t evictedPage = kNoBlock;
    // The model picks its victim before the cache does, while the victim's byte and dirty flag can
    // still be read. Until 32 pages are loaded, the pair stays at not dirty and no hand-over is
    // expected.
    if (order.size() == 32) {
      evictedPage = order.front();
      evicted = model[evictedPage];
      model.erase(evictedPage);
      order.pop_front();
    }
    cache->AddToCache(page, pageFilledWith(fill));
    order.push_back(page);
    model[page] = {fill, false};
    const FdbCacheNode* out = cache->GetDirtyNode();
    if (evicted.second) {
      ASSERT_NE(out, nullptr) << "step " << step;
      ASSERT_EQ(out->pageBlock, evictedPage);
      ASSERT_EQ(out->data[0], evicted.first);
    } else {
      ASSERT_EQ(out, nullptr) << "step " << step;
    }
  }
  std::vector<uint32_t> expected(order.begin(), order.end());
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(displayed(*cache), expected);
}

}  // namespace
}  // namespace tamrix::serstore
