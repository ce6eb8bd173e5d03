#pragma once
// The list a program writes back to a shared file that another program may
// have changed since this one read it: this program's items in its own
// order, less those the other removed (read here, left alone here, gone
// from the file now), then those the other added (in the file now, not
// read here). Items compare whole, so an item changed on either side is an
// item removed and one added. The caller holds the file's writers' lock
// (ExclusiveFileLock) from reading `now` until the result is written.

#include <algorithm>
#include <vector>

namespace tamrix::platform {

template <typename Item, typename Same>
std::vector<Item> mergedWithOthersChanges(const std::vector<Item>& read, const std::vector<Item>& ours,
                                          const std::vector<Item>& now, Same same) {
  const auto holds = [&](const std::vector<Item>& list, const Item& item) {
    return std::any_of(list.begin(), list.end(), [&](const Item& x) { return same(x, item); });
  };
  std::vector<Item> merged;
  for (const Item& item : ours) {
    if (!holds(read, item) || holds(now, item)) merged.push_back(item);
  }
  for (const Item& item : now) {
    if (!holds(read, item) && !holds(merged, item)) merged.push_back(item);
  }
  return merged;
}

}  // namespace tamrix::platform
