/*
 * Turns cell text into a number through one replaceable reader; the pointer is a plain static,
 * shared by all threads, and while it is null the built-in number reader runs.
 */
#include "lang/eval/cell_value_text.h"

#include "runtime/missing_value.h"
#include "runtime/text/text_edit.h"
#include "runtime/thread_error.h"

namespace tamrix {
namespace {

constexpr int32_t kNotDefined = 6;

bool readNumberText(const vstring& text, double& value) {
  const vstring trimmed(trimmedCopy(text));
  if (!trimmed.isNumericText()) {
    threadErrorSetWithTexts(kNotDefined, trimmed, vstring());
    return false;
  }
  value = trimmed.equalsIgnoreCase("NA") ? NA : trimmed.toDouble();
  return true;
}

CellValueReader installedReader = nullptr;

}  // namespace

CellValueReader installCellValueReader(CellValueReader reader) {
  // Handing back the old pointer lets a caller restore it later.
  const CellValueReader previous = installedReader;
  installedReader = reader;
  return previous;
}

bool readCellValueText(const vstring& text, double& value) {
  return (installedReader != nullptr ? installedReader : readNumberText)(text, value);
}

}  // namespace tamrix
