/*
 * Finds the series that name a value map, on the active page or in a list, and tells numeric from
 * alpha ones by a bit. Both functions rest on usingKind(), whose 1 or 2 can be masked or combined,
 * so 3 stands for both kinds.
 */
#include "sets/lists/value_map_groups.h"

#include "data/series/series.h"
#include "data/valmap/value_map.h"
#include "objects/object_list.h"
#include "objects/page.h"
#include "runtime/break_check.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"
#include "runtime/type_codes.h"
#include "sets/lists/var_list.h"

namespace tamrix {
namespace {

constexpr int32_t kObjectsPerBreakCheck = 1000;
constexpr int32_t kNumericKind = 1;
constexpr int32_t kAlphaKind = 2;

// The kind bit of a series that names the map; 0 for anything else.
int32_t usingKind(const nobject* o, const char* mapName) {
  const auto* s = dynamic_cast<const series*>(o);
  if (s == nullptr || s->valMapName().isEmpty() || !s->valMapName().equalsIgnoreCase(mapName)) return 0;
  const int32_t kind = s->valueKind();
  if (kind == typecode::kSeries) return kNumericKind;
  if (kind == typecode::kAlpha) return kAlphaKind;
  return 0;
}

}  // namespace

void collectSeriesUsingMap(const ValMap& map, var_list& list, int32_t kinds) {
  if (threadErrorPending()) return;
  const Page* page = currentPage();
  if (page == nullptr || !map.hasName()) return;
  objectList all(false);
  page->objectsMatching(all, vstring("*"), true, false);
  for (int32_t i = 0; i < all.count(); ++i) {
    // The first check comes after 999 objects have been handled, at i = 999. A break leaves the
    // members added so far in the list.
    if ((i + 1) % kObjectsPerBreakCheck == 0 && pumpMessagesAndCheckBreak() != 0) return;
    if (threadErrorPending()) return;
    auto* o = static_cast<nobject*>(all.at(i));
    // Duplicates are refused, so a series already in the list at lag 0 is not added again.
    if ((usingKind(o, map.name()) & kinds) != 0) (void)list.addMember(o, 0, false, -1, false, nullptr);
  }
}

int32_t mapUsageKinds(const ValMap& map, const var_list& list) {
  int32_t found = 0;
  if (!map.hasName()) return 0;
  // Once both bits are set no further member can change the answer, so the loop ends early.
  for (int32_t i = 0; i < list.count() && found != (kNumericKind | kAlphaKind); ++i) {
    if (threadErrorPending()) break;
    found |= usingKind(list.record(i).object, map.name());
  }
  return found;
}

}  // namespace tamrix
