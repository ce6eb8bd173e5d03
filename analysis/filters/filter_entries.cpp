#include "analysis/filters/filter_entries.h"

#include "data/series/series.h"
#include "data/views/view_entries.h"
#include "runtime/text/vstring.h"

namespace tamrix {
namespace {

viewObject* hodrickPrescottEntry(const ViewEntryCall& call) {
  auto* s = dynamic_cast<series*>(call.object);
  if (s == nullptr) return nullptr;
  static const vstring none;
  return hpFilterProcedure(*s, call.options, call.arguments != nullptr ? *call.arguments : none);
}

viewObject* smoothingEntry(const ViewEntryCall& call) {
  auto* s = dynamic_cast<series*>(call.object);
  if (s == nullptr) return nullptr;
  static const vstring none;
  return smoothProcedure(*s, call.options, call.arguments != nullptr ? *call.arguments : none);
}

}  // namespace

void registerFilterEntries() {
  (void)installViewEntry(ViewEntry::kHodrickPrescott, hodrickPrescottEntry);
  (void)installViewEntry(ViewEntry::kExponentialSmoothing, smoothingEntry);
}

}  // namespace tamrix
