/*
 * Places appended observations in one pass over the keys, which collects their numbers behind a
 * moving anchor, and a second over the old observations, which writes each one followed by the
 * numbers collected for it.
 */
#include "tabulation/page_order_keys.h"

#include <algorithm>

namespace tamrix {

std::vector<int32_t> pageOrderFromKeys(std::span<const int32_t> destObs, std::span<const uint8_t> destEnds,
                                       int32_t oldCount, int32_t newCount, std::span<const uint8_t> keyFlags,
                                       uint8_t skipMask) {
  const int32_t total = std::max(oldCount, newCount);
  // after[o] lists the new observations that follow old observation o;
  // those before every destination key go first.
  std::vector<std::vector<int32_t>> after(static_cast<size_t>(std::max(oldCount, 0)));
  std::vector<int32_t> leading;
  int32_t anchor = -1;
  size_t entry = 0;
  int32_t next = oldCount;
  for (const uint8_t flag : keyFlags) {
    if ((flag & 1) != 0) {
      // The key's destination group: its last observation in page order.
      while (entry < destObs.size()) {
        const int32_t o = destObs[entry];
        // The maximum keeps the anchor from moving back when a later key's group holds only
        // earlier observations; entries outside the old page are ignored.
        if (o >= 0 && o < oldCount) anchor = std::max(anchor, o);
        const bool closes = (destEnds[entry] & 0x0F) != 0;
        ++entry;
        if (closes) break;
      }
    } else if ((flag & 2) != 0 && (flag & skipMask) == 0 && next < total) {
      (anchor < 0 ? leading : after[static_cast<size_t>(anchor)]).push_back(next++);
    }
  }
  // With oldCount 3, newCount 5, groups {0} and {1, 2} and key flags 1, 2, 1, 2, the order becomes
  // 0, 3, 1, 2, 4.
  std::vector<int32_t> order;
  order.reserve(static_cast<size_t>(total));
  order.insert(order.end(), leading.begin(), leading.end());
  for (int32_t o = 0; o < oldCount; ++o) {
    order.push_back(o);
    order.insert(order.end(), after[static_cast<size_t>(o)].begin(), after[static_cast<size_t>(o)].end());
  }
  while (next < total) order.push_back(next++);
  return order;
}

}  // namespace tamrix
