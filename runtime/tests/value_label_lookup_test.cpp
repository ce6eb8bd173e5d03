#include "runtime/value_label_lookup.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <thread>
#include <vector>

#include "runtime/text/vstring.h"

namespace tamrix {
namespace {

// A lookup with no labels: only who points at it matters here.
class NoLabels final : public ValueLabelLookup {
 public:
  bool numberForLabel(std::string_view /*text*/, double& /*value*/) const override { return false; }
  int32_t labelIndexOf(double /*value*/) const override { return -1; }
  const vstring& labelAt(int32_t /*index*/) const override { return none_; }

 private:
  vstring none_;
};

// Something that holds a pointer, as a series does.
struct Holder {
  ValueLabelPointer map{this};
};

std::vector<void*> sorted(std::vector<void*> holders) {
  std::sort(holders.begin(), holders.end());
  return holders;
}

TEST(ValueLabelPointer, EachLookupListsExactlyWhatPointsAtIt) {
  NoLabels first, second;
  Holder a, b, c;
  a.map.aim(&first);
  b.map.aim(&first);
  c.map.aim(&first);
  EXPECT_EQ(sorted(first.pointingHolders()), sorted({&a, &b, &c}));
  // Taken out of the list's middle, its head, and moved to another lookup.
  b.map.aim(&second);
  EXPECT_EQ(sorted(first.pointingHolders()), sorted({&a, &c}));
  EXPECT_EQ(second.pointingHolders(), std::vector<void*>{&b});
  c.map.aim(nullptr);
  a.map.aim(&first);
  EXPECT_EQ(first.pointingHolders(), std::vector<void*>{&a});
  EXPECT_EQ(first.anyPointingHolder(), &a);
  a.map.aim(nullptr);
  EXPECT_EQ(first.anyPointingHolder(), nullptr);
  EXPECT_TRUE(first.pointingHolders().empty());
  EXPECT_EQ(b.map.get(), &second);
}

TEST(ValueLabelPointer, PointersOutliveOrDieBeforeTheirLookup) {
  Holder kept;
  {
    NoLabels going;
    kept.map.aim(&going);
    auto brief = std::make_unique<Holder>();
    brief->map.aim(&going);
    brief.reset();
    EXPECT_EQ(going.pointingHolders(), std::vector<void*>{&kept}) << "a freed holder leaves the list";
  }
  EXPECT_EQ(kept.map.get(), nullptr) << "a lookup that goes leaves nothing pointing at it";
  NoLabels next;
  kept.map.aim(&next);
  EXPECT_EQ(next.pointingHolders(), std::vector<void*>{&kept});
  // A copy of a lookup is a new one that nothing points at.
  const NoLabels copied(next);
  EXPECT_TRUE(copied.pointingHolders().empty());
}

// Threads aim pointers of their own at one shared lookup and at lookups of
// their own, and free them, all at once: the shared list ends holding
// exactly the pointers still aimed at it.
TEST(ValueLabelPointer, ThreadsAimAtOneLookupTogether) {
  constexpr int kThreads = 8;
  constexpr int kRounds = 2000;
  NoLabels shared;
  std::vector<std::vector<std::unique_ptr<Holder>>> kept(kThreads);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&shared, &mine = kept[static_cast<size_t>(t)]] {
      NoLabels own;
      for (int i = 0; i < kRounds; ++i) {
        auto h = std::make_unique<Holder>();
        h->map.aim(&shared);
        if (i % 3 == 0) h->map.aim(&own);
        if (i % 3 == 1) h->map.aim(nullptr);
        if (i % 4 == 0) mine.push_back(std::move(h));
      }
      for (auto& h : mine) h->map.aim(&shared);
    });
  }
  for (std::thread& t : threads) t.join();
  std::vector<void*> wanted;
  for (const auto& mine : kept)
    for (const auto& h : mine) wanted.push_back(h.get());
  EXPECT_EQ(sorted(shared.pointingHolders()), sorted(wanted));
}

}  // namespace
}  // namespace tamrix
