#pragma once
// Saving a table to a file as CSV, plain text, RTF or HTML: the options
// record the save dialog edits, the option words of the SAVE command, the
// range words of table commands, and the dialog port that windows install.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/error_codes.h"
#include "runtime/text/vstring.h"

namespace tamrix {

class Table;

namespace ui {
class NativeWindow;
class DialogValues;
struct DialogRequest;
}

// Error codes of saving.
namespace saveerror {
inline constexpr int32_t kUnableToOpen = errorcode::kUnableToOpen;
inline constexpr int32_t kScaleOutOfRange = 1518;
inline constexpr int32_t kInvalidScale = 1521;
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

// The "Table File Save" dialog ("TAB_FILESAVE") and its controls. Lists
// take their rows as the text of their id, one a line, and their choice as
// its number; the image size is a whole percentage.
namespace tabfilesave {
inline constexpr const char* kTemplate = "TAB_FILESAVE";
inline constexpr int32_t kNaText = 6452;
inline constexpr int32_t kNumbers = 6453;
inline constexpr int32_t kRange = 6454;
inline constexpr int32_t kPath = 6455;
inline constexpr int32_t kBrowse = 6456;
inline constexpr int32_t kType = 6457;
inline constexpr int32_t kImageSize = 6460;
inline constexpr int32_t kImageLabel = 6461;
inline constexpr int32_t kImagePercent = 6462;
inline constexpr int32_t kNaTextCapacity = 98;
}  // namespace tabfilesave

// The type codes of the type list's entries (CSV, text, RTF, HTML) and back.
int32_t tableTypeOfListIndex(int32_t index);
int32_t listIndexOfTableType(int32_t type);
// Only RTF and HTML files carry an image size.
inline bool typeHasImageSize(int32_t type) { return type == 2 || type == 3; }
// The path with the extension of the type (".csv", ".txt", ".rtf", ".htm"):
// replaced when the file name has one, added when `addWhenMissing`; a path
// that names only a folder stays as it is. Case is kept.
std::string pathWithTableTypeExtension(std::string_view path, int32_t type, bool addWhenMissing);
// Whether the path has a file name after its folder.
bool pathNamesAFile(std::string_view path);
// The image size text (a percentage, at most 3 characters) as a scale;
// error 1518 outside 5 to 200 (both allowed), false with it pending.
[[nodiscard]] bool readImageSize(std::string_view text, double& scale);
// Runs "TAB_FILESAVE" over the record; "Save selection" is offered when the
// record's corners name a selection. True after OK with the record read
// back. The window backend's dialog checks the image size and the file
// name on OK and stays open on either error.
bool runTableSaveOptionsDialog(TableSaveOptions& options, const ui::NativeWindow* parent);
// The dialog's request for the record, and the record read back from the
// values after OK (false with error 1518 or 1519 pending).
ui::DialogRequest tableSaveDialogRequest(const TableSaveOptions& options, const ui::NativeWindow* parent);
[[nodiscard]] bool readTableSaveAnswer(const ui::DialogValues& values, TableSaveOptions& options);

// The "Insert Cell Comment" dialog ("TAB_CELLCOMMENT"): one edit of at most
// 255 characters.
namespace cellcomment {
inline constexpr const char* kTemplate = "TAB_CELLCOMMENT";
inline constexpr int32_t kText = 6406;
inline constexpr int32_t kCapacity = 255;
}  // namespace cellcomment
// Edits the text through the dialog; false when cancelled. The text comes
// back cut to 255 characters.
bool runCellCommentDialog(std::string& text);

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
