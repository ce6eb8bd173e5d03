#pragma once
// Saving a table to a file as CSV, plain text, RTF or HTML: the options
// record the save dialog edits, the option words of the SAVE command, the
// range words of table commands, and the dialog port that windows install.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/text/vstring.h"

namespace tamrix {

class Table;

namespace ui {
class NativeWindow;
}

// Error codes of saving.
namespace saveerror {
inline constexpr int32_t kUnableToOpen = 46;
inline constexpr int32_t kInvalidFileType = 160;
inline constexpr int32_t kInvalidColumn = 1503;
inline constexpr int32_t kInvalidRow = 1504;
inline constexpr int32_t kScaleOutOfRange = 1518;
inline constexpr int32_t kNoFileName = 1519;
inline constexpr int32_t kInvalidScale = 1521;
inline constexpr int32_t kInvalidOption = 1522;
}  // namespace saveerror

struct TableSaveOptions {
  // The table's name with ".csv", as a full path (lower-cased); empty for a
  // table without a name.
  std::string path;
  // 1 plain text, 2 RTF, 3 HTML, 4 CSV.
  int32_t fileType = 4;
  // The image scale of RTF and HTML.
  double scale = 1.0;
  // 0: the whole used table; otherwise the range below.
  int32_t rangeChoice = 0;
  // 0: numbers as displayed; 1: full precision.
  int32_t numberChoice = 0;
  std::string naText = "NA";
  int32_t firstColumn = -1;
  int32_t firstRow = -1;
  int32_t lastColumn = -1;
  int32_t lastRow = -1;

  static TableSaveOptions defaultsFor(const Table& table);
};

// The window a save runs from: the dialog's parent and its selection.
struct TableSaveWindow {
  const ui::NativeWindow* parent = nullptr;
  int32_t firstColumn = -1;
  int32_t firstRow = -1;
  int32_t lastColumn = -1;
  int32_t lastRow = -1;
};

// The save dialog: edits the record; false when it was not confirmed. Windows
// install their dialog; without one (headless) the record is taken as it is,
// the dialog's default answer.
using TableSaveDialog = bool (*)(TableSaveOptions& options, const ui::NativeWindow* parent);
TableSaveDialog installTableSaveDialog(TableSaveDialog dialog);

// SAVE's range word in the grammar of the table commands (cell_range.h):
// "@ALL", a cell ("B2"), two cells ("B2:D4", corners in any order), whole
// columns ("B:D" or "B") or whole rows ("2:4"); -1 stands for a whole
// dimension. Columns and rows come back 0-based. A text that does not read
// is error 1511; a column or a row on one corner only is error 1503 or 1504.
bool parseTableRange(std::string_view text, int32_t& c1, int32_t& r1, int32_t& c2, int32_t& r2);

// Reads the SAVE command's option words (F, N, R, S, T, each with an
// optional sign, and PROMPT) into the record; false with the error pending
// on the first bad word. Sets `prompt` when the words ask for the dialog.
bool readTableSaveOptions(const std::vector<std::string>& words, TableSaveOptions& options, bool& prompt);

}  // namespace tamrix
