/*
 * Turns group command codes into runs of view-table entries, and builds a series' statistics table
 * through a group. installGroupViewEntries has to run first, since it hands routeGroupView and
 * seriesStatsEntry to the places they are called from. After that a code passes through
 * groupViewEntryOf, and the router packs the group, code, options and arguments into one
 * ViewEntryCall for runViewEntry.
 */
#include "sets/lists/group_views.h"

#include <cstdint>
#include <span>

#include "data/series/series.h"
#include "data/views/view_entries.h"
#include "objects/keywords/group_command_codes.h"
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
    case groupcommand::kCointegration: which = ViewEntry::kGroupPanelCointegration; return true;
    case groupcommand::kUnitRoot: which = ViewEntry::kGroupUnitRoot; return true;
    case groupcommand::kTestsBetween: which = ViewEntry::kTestsBetween; return true;
    // Codes that share an entry are told apart later by call.code, which still carries the
    // caller's code.
    case groupcommand::kLongRunCovarianceView:
    case groupcommand::kLongRunCovariance: which = ViewEntry::kLongRunVariance; return true;
    case groupcommand::kMakeWhitened: which = ViewEntry::kMakeWhitened; return true;
    case groupcommand::kPrincipalComponents:
    case groupcommand::kMakePrincipalComponents: which = ViewEntry::kPrincipalComponents; return true;
    case groupcommand::kCorrelations:
    case groupcommand::kCovariances: which = ViewEntry::kCovarianceAnalysis; return true;
    case groupcommand::kMakeSystemView:
    case groupcommand::kMakeSystem: which = ViewEntry::kGroupMakeSystem; return true;
    case groupcommand::kDistributionData: which = ViewEntry::kGroupFitMatrices; return true;
    case groupcommand::kResidualCointegration: which = ViewEntry::kGroupResidualCointegration; return true;
    case groupcommand::kCrossTabulation: which = ViewEntry::kCrossTabulation; return true;
    case groupcommand::kResampleView:
    case groupcommand::kResample: which = ViewEntry::kGroupResample; return true;
    default: return false;
  }
}

viewObject* routeGroupView(series_list& group, int32_t code, std::span<const vstring> options,
                           const vstring& arguments, bool& served) {
  // kCount is only a placeholder: groupViewEntryOf writes a real entry whenever it returns true,
  // and the router leaves before using it otherwise.
  ViewEntry which = ViewEntry::kCount;
  served = groupViewEntryOf(code, which);
  if (!served) return nullptr;
  ViewEntryCall call;
  call.object = &group;
  call.code = code;
  call.options = options;
  // The call holds pointers to the caller's group and arguments, not copies, so both must outlive
  // the run.
  call.arguments = &arguments;
  return runViewEntry(which, call);
}

// A series' STATS: the statistics table of a one-member group of the series.
viewObject* seriesStatsEntry(const ViewEntryCall& call) {
  // The cast gives null both for a missing object and for one that is not a series.
  auto* s = dynamic_cast<series*>(call.object);
  if (s == nullptr) return nullptr;
  series_list one(1);
  (void)one.addMember(s, 0, false, -1, false, nullptr);
  // The result of addMember is dropped, so the pending error is what tells that the series could
  // not be added.
  if (threadErrorPending()) return nullptr;
  return one.descriptiveStats(nullptr, true);
}

}  // namespace

void installGroupViewEntries() {
  (void)installGroupViewRouter(routeGroupView);
  (void)installViewEntry(ViewEntry::kSeriesStatsTable, seriesStatsEntry);
}

}  // namespace tamrix
