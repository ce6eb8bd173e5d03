/*
 * Keeps the installed reader of stored display settings in a function-local static, null until one
 * is installed, and hands out or swaps that pointer.
 */
#include "output/table/list_display_spec.h"

#include "runtime/records/obj_ref.h"

namespace tamrix {
namespace {

ListDisplaySpecReader& installedReader() {
  static ListDisplaySpecReader reader = nullptr;
  return reader;
}

}  // namespace

void ListDisplaySpec::writeRecord(workIOFile& /*file*/, ObjRef& ref) { ref.clear(); }

ListDisplaySpecReader installListDisplaySpecReader(ListDisplaySpecReader reader) {
  // Copied before the slot is overwritten, so a caller can restore it later.
  ListDisplaySpecReader previous = installedReader();
  installedReader() = reader;
  return previous;
}

ListDisplaySpecReader listDisplaySpecReader() { return installedReader(); }

}  // namespace tamrix
