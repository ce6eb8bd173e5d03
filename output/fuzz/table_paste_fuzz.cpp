// Clipboard text pasted over a selection of a table in edit mode, as the
// paste command does: any bytes, as plain text or CSV, over selections of
// one to four rows and columns. Oracles: the cell outside the paste area
// keeps its text, and the measure of tabbed text stays within the text.

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <span>
#include <string>

#include "output/table/dense_sheet.h"
#include "output/table/table_cell_commands.h"
#include "output/table/table_section.h"
#include "platform/testing/fuzz_support.h"
#include "platform/ui/scripted_backend.h"
#include "runtime/thread_error.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  tamrix::fuzzing::beginInput();
  // Questions and errors are recorded, not printed.
  static const bool quiet = [] {
    (void)tamrix::ui::installUiBackend(std::make_unique<tamrix::ui::ScriptedUiBackend>());
    return true;
  }();
  (void)quiet;
  tamrix::fuzzing::FuzzInput in(data, size);
  const auto columns = static_cast<int32_t>(in.below(4)) + 1;
  const auto rows = static_cast<int32_t>(in.below(4)) + 1;
  const bool csv = in.flag();
  const std::string text(in.rest());

  int32_t lines = 0;
  int32_t fields = 0;
  tamrix::measureTabText(text, lines, fields);
  if (lines < 0 || fields < 0 || static_cast<size_t>(lines) > text.size() ||
      static_cast<size_t>(fields) > text.size() + 1) {
    std::abort();
  }

  tamrix::DenseSheet sheet;
  sheet.constructSized(6, 6, 100, true);
  sheet.settings().editMode = 1;
  sheet.enterText(0, 0, tamrix::vstring("keep"));
  tamrix::TableSection cells(sheet, 0);
  cells.build(tamrix::tablegeom::Metrics{16, 8}, tamrix::tablegeom::PaneShape{});
  cells.setCurrentCell(1, 1);
  (void)cells.extendSelectionTo(columns, rows);
  const tamrix::ui::ClipboardItem item{csv ? tamrix::ui::kCsvFormat : tamrix::ui::kPlainTextFormat, text};
  if (tamrix::ui::clipboard().setContents(std::span(&item, 1))) (void)tamrix::pasteClipboard(cells, false);
  const tamrix::vstring* kept = sheet.textCellText(0, 0, false);
  if (kept == nullptr || kept->view() != "keep") std::abort();
  tamrix::threadErrorClear();
  return 0;
}
