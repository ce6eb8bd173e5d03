#include "data/views/view_entries.h"

#include <array>
#include <utility>

#include "runtime/error_codes.h"
#include "runtime/thread_error.h"

namespace tamrix {
namespace {

std::array<ViewEntryHandler, static_cast<size_t>(ViewEntry::kCount)>& entries() {
  static std::array<ViewEntryHandler, static_cast<size_t>(ViewEntry::kCount)> table{};
  return table;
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
    threadErrorSet(errorcode::kNotYetImplemented);
    return nullptr;
  }
  return entries()[slotOf(entry)](call);
}

}  // namespace tamrix
