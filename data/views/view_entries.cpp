#include "data/views/view_entries.h"

#include <array>
#include <utility>

#include "objects/lists/group_views.h"
#include "objects/lists/var_list.h"
#include "runtime/thread_error.h"

namespace tamrix {
namespace {

std::array<ViewEntryHandler, static_cast<size_t>(ViewEntry::kCount)>& entries() {
  static std::array<ViewEntryHandler, static_cast<size_t>(ViewEntry::kCount)> table{};
  return table;
}

// The entries of the group view codes that other subsystems build.
bool groupViewEntryOf(int32_t code, ViewEntry& which) {
  switch (code) {
    case 14: which = ViewEntry::kTestsBetween; return true;
    case 17:
    case 231: which = ViewEntry::kPrincipalComponents; return true;
    case 91:
    case 92: which = ViewEntry::kCovarianceAnalysis; return true;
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

size_t slotOf(ViewEntry entry) {
  const auto i = static_cast<size_t>(entry);
  return i < static_cast<size_t>(ViewEntry::kCount) ? i : 0;
}

}  // namespace

ViewEntryHandler installViewEntry(ViewEntry entry, ViewEntryHandler handler) {
  if (entry == ViewEntry::kCount) return nullptr;
  return std::exchange(entries()[slotOf(entry)], handler);
}

bool viewEntryInstalled(ViewEntry entry) {
  return entry != ViewEntry::kCount && entries()[slotOf(entry)] != nullptr;
}

viewObject* runViewEntry(ViewEntry entry, const ViewEntryCall& call) {
  if (threadErrorPending()) return nullptr;
  if (!viewEntryInstalled(entry)) {
    threadErrorSet(kNotYetImplemented);
    return nullptr;
  }
  return entries()[slotOf(entry)](call);
}

void installGroupViewEntries() { (void)installGroupViewRouter(routeGroupView); }

}  // namespace tamrix
