/*
 * Builds structures through one replaceable function pointer, so this code never names the class
 * that implements them.
 */
#include "objects/date_structure.h"

#include "runtime/error_codes.h"
#include "runtime/thread_error.h"

namespace tamrix {

namespace {

RangeStructureMaker installedMaker = nullptr;

}  // namespace

// Null is accepted and uninstalls the maker; passing the returned one back restores the earlier
// state.
RangeStructureMaker installRangeStructureMaker(RangeStructureMaker maker) {
  const RangeStructureMaker previous = installedMaker;
  installedMaker = maker;
  return previous;
}

DateStructure* makeRangeStructure(const vsample& range, int32_t obsCount) {
  if (installedMaker == nullptr) {
    threadErrorSet(errorcode::kInternal);
    return nullptr;
  }
  return installedMaker(range, obsCount);
}

}  // namespace tamrix
