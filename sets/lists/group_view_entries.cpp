#include "sets/lists/group_views.h"

#include <cstdint>
#include <span>

#include "data/series/series.h"
#include "data/views/view_entries.h"
#include "output/table/dense_table.h"
#include "runtime/text/vstring.h"
#include "runtime/thread_error.h"
#include "sets/lists/var_list.h"

namespace tamrix {
namespace {

// The entries of the group view codes that other subsystems build.
bool groupViewEntryOf(int32_t code, ViewEntry& which) {
  switch (code) {
    // The entry runs the panel tests on a panel page and the Johansen test
    // of the members elsewhere.
    case 7: which = ViewEntry::kGroupPanelCointegration; return true;
    case 11: which = ViewEntry::kGroupUnitRoot; return true;
    case 14: which = ViewEntry::kTestsBetween; return true;
    case 19:
    case 23: which = ViewEntry::kLongRunVariance; return true;
    case 232: which = ViewEntry::kMakeWhitened; return true;
    case 17:
    case 231: which = ViewEntry::kPrincipalComponents; return true;
    case 91:
    case 92: which = ViewEntry::kCovarianceAnalysis; return true;
    case 20:
    case 230: which = ViewEntry::kGroupMakeSystem; return true;
    case 229: which = ViewEntry::kGroupFitMatrices; return true;
    case 25: which = ViewEntry::kGroupResidualCointegration; return true;
    case 13: which = ViewEntry::kCrossTabulation; return true;
    case 18:
    case 223: which = ViewEntry::kGroupResample; return true;
    default: return false;
  }
}

viewObject* routeGroupView(series_list& group, int32_t code, std::span<const vstring> options,
                           const vstring& arguments, bool& served) {
  ViewEntry which = ViewEntry::kCount;
  served = groupViewEntryOf(code, which);
  if (!served) return nullptr;
  ViewEntryCall call;
  call.object = &group;
  call.code = code;
  call.options = options;
  call.arguments = &arguments;
  return runViewEntry(which, call);
}

// A series' STATS: the statistics table of a one-member group of the series.
viewObject* seriesStatsEntry(const ViewEntryCall& call) {
  auto* s = dynamic_cast<series*>(call.object);
  if (s == nullptr) return nullptr;
  series_list one(1);
  (void)one.addMember(s, 0, false, -1, false, nullptr);
  if (threadErrorPending()) return nullptr;
  return one.descriptiveStats(nullptr, true);
}

}  // namespace

void installGroupViewEntries() {
  (void)installGroupViewRouter(routeGroupView);
  (void)installViewEntry(ViewEntry::kSeriesStatsTable, seriesStatsEntry);
}

}  // namespace tamrix
