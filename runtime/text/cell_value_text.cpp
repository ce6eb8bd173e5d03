/*
 * Holds one reader pointer shared by all threads and passes each cell text to it; while none is
 * installed, a read sets the internal error, returns false and leaves `value` untouched.
 */
#include "runtime/text/cell_value_text.h"

#include "runtime/error_codes.h"
#include "runtime/thread_error.h"

namespace tamrix {
namespace {

CellValueReader installedReader = nullptr;

}  // namespace

CellValueReader installCellValueReader(CellValueReader reader) {
  const CellValueReader previous = installedReader;
  installedReader = reader;
  return previous;
}

bool readCellValueText(const vstring& text, double& value) {
  if (installedReader == nullptr) {
    threadErrorSetWithTexts(errorcode::kInternal, vstring(), vstring("- cell values cannot be read"));
    return false;
  }
  return installedReader(text, value);
}

}  // namespace tamrix
