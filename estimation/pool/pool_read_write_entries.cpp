/*
 * Connects the view table's foreign read and write entries to the import and export routines for
 * matrices and pools. Both entries run through one function that differs only in a direction flag
 * and picks the routine by the object's run-time type.
 */
#include "estimation/pool/pool_read_write_entries.h"

#include <vector>

#include "data/matrix/base_matrix.h"
#include "data/views/view_entries.h"
#include "estimation/pool/pool.h"
#include "import/legacy/foreign_target.h"
#include "estimation/pool/pool_target.h"
#include "runtime/program_state.h"
#include "runtime/text/command_options.h"
#include "runtime/text/vstring.h"

namespace tamrix {
namespace {

viewObject* readWriteEntry(const ViewEntryCall& call, bool isWrite) {
  static const vstring none;
  std::vector<vstring> slots(kCommandOptionSlots);
  // Options beyond the fixed slot count are dropped and unused slots stay empty strings, so the
  // callee always gets an array of exactly kCommandOptionSlots elements.
  for (size_t i = 0; i < slots.size() && i < call.options.size(); ++i) slots[i] = call.options[i];
  // Object procedures get their text upper-cased; the file name keeps the
  // case it was typed in.
  const vstring arguments =
      call.arguments != nullptr && !call.arguments->isEmpty() ? typedFormOfArguments(*call.arguments) : none;
  if (auto* matrix = dynamic_cast<BaseMatrix*>(call.object)) {
    (void)readWriteMatrixForeign(*matrix, isWrite, arguments, slots.data(), kCommandOptionSlots);
  } else if (const auto* pool = dynamic_cast<const Pool*>(call.object)) {
    (void)readWritePoolForeign(*pool, isWrite, arguments, slots.data(), kCommandOptionSlots);
  }
  // No view object is ever produced: null comes back for a matrix, a pool or an object of another
  // type.
  return nullptr;
}

viewObject* readEntry(const ViewEntryCall& call) { return readWriteEntry(call, false); }
viewObject* writeEntry(const ViewEntryCall& call) { return readWriteEntry(call, true); }

}  // namespace

void installReadWriteProcedures() {
  (void)installViewEntry(ViewEntry::kReadForeign, readEntry);
  (void)installViewEntry(ViewEntry::kWriteForeign, writeEntry);
}

}  // namespace tamrix
