// The table's save-options and cell-comment dialogs as requests of the
// dialog port: the record goes into the controls' values and comes back
// from them after OK.

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <string_view>

#include "output/table/table_save.h"
#include "platform/ui/modal_dialog.h"
#include "runtime/error_codes.h"
#include "runtime/number_scan.h"
#include "runtime/thread_error.h"

namespace tamrix {

namespace {

using tabfilesave::kImageSize, tabfilesave::kNaText, tabfilesave::kNaTextCapacity, tabfilesave::kNumbers,
    tabfilesave::kPath, tabfilesave::kRange, tabfilesave::kTemplate, tabfilesave::kType;

// The position is the list row and the value is the type code. The order must match kTypeRows, or
// the row chosen in the dialog reads back as another type.
constexpr int32_t kTypesInListOrder[] = {4, 1, 2, 3};
// Indexed by type code, so slot 0 is filler; pathWithTableTypeExtension checks for 1 to 4 before
// it indexes.
constexpr const char* kExtensionOfType[] = {"", ".txt", ".rtf", ".htm", ".csv"};
constexpr const char* kTypeRows =
    "Comma Separated Value (*.csv)\nTab Delimited Text-ASCII (*.*)\nRich Text Format (*.rtf)\nWeb page (*.htm)";

size_t fileNameStart(std::string_view path) {
  const size_t slash = path.find_last_of('/');
  return slash == std::string_view::npos ? 0 : slash + 1;
}

}  // namespace

// A row outside the list, such as -1, falls back to 4 (CSV), the type of the first row.
int32_t tableTypeOfListIndex(int32_t index) {
  return index >= 0 && index < 4 ? kTypesInListOrder[index] : 4;
}

int32_t listIndexOfTableType(int32_t type) {
  for (int32_t i = 0; i < 4; ++i) {
    if (kTypesInListOrder[i] == type) return i;
  }
  return 0;
}

// "out/" has its name start at 4, which is also its size, so it names no file; an empty path fails
// the same way.
bool pathNamesAFile(std::string_view path) { return fileNameStart(path) < path.size(); }

std::string pathWithTableTypeExtension(std::string_view path, int32_t type, bool addWhenMissing) {
  std::string out(path);
  if (type < 1 || type > 4 || !pathNamesAFile(path)) return out;
  const size_t start = fileNameStart(path);
  const size_t dot = path.find_last_of('.');
  // A dot before the name belongs to a folder. In "run.v2/data" the dot is at 3 and the name
  // starts at 7, so the extension counts as missing; "data.old.txt" as type 3 becomes
  // "data.old.htm".
  if (dot != std::string_view::npos && dot >= start) return out.substr(0, dot) + kExtensionOfType[type];
  return addWhenMissing ? out + kExtensionOfType[type] : out;
}

// `scale` is written after the range check, so a refused text leaves it alone. "1000" is cut to
// "100" and gives 1.0; "4" gives 0.04 and is refused.
bool readImageSize(std::string_view text, double& scale) {
  // The edit holds at most three characters.
  const std::string digits(text.substr(0, std::min<size_t>(text.size(), 3)));
  const double percent = scanCNumber(digits.c_str());
  const double value = percent / 100.0;
  if (value > 2.0 || value < 0.05) {
    threadErrorSet(saveerror::kScaleOutOfRange);
    return false;
  }
  scale = value;
  return true;
}

namespace {

bool offersSelection(const TableSaveOptions& options) {
  return options.firstColumn >= 0 && options.firstRow >= 0 && options.lastColumn >= 0 && options.lastRow >= 0;
}

}  // namespace

ui::DialogRequest tableSaveDialogRequest(const TableSaveOptions& options, const ui::NativeWindow* parent) {
  const bool hasSelection = offersSelection(options);
  ui::DialogRequest request;
  request.owner = parent;
  request.templateName = kTemplate;
  ui::DialogValues& v = request.values;
  v.setText(kPath, options.path);
  v.setText(kType, kTypeRows);
  v.setNumber(kType, listIndexOfTableType(options.fileType));
  v.setText(kRange, hasSelection ? "Save entire table\nSave selection" : "Save entire table");
  // Without a selection the list has one row, and a stored choice of 1 would point past it.
  v.setNumber(kRange, hasSelection ? std::clamp(options.rangeChoice, 0, 1) : 0);
  v.setText(kNumbers, "As displayed\nFull precision");
  v.setNumber(kNumbers, std::clamp(options.numberChoice, 0, 1));
  // Rounded because the product can fall just short: 0.29 * 100 is slightly under 29 in binary and
  // would be cut to 28.
  v.setText(kImageSize, std::to_string(static_cast<int32_t>(std::lround(options.scale * 100))));
  v.setText(kNaText, options.naText);
  return request;
}

// Both checks come before the first write, with the scale held in a local, so a refused answer
// leaves the record as it was.
bool readTableSaveAnswer(const ui::DialogValues& a, TableSaveOptions& options) {
  double scale = options.scale;
  if (!readImageSize(a.text(kImageSize), scale)) return false;
  if (!pathNamesAFile(a.text(kPath))) {
    threadErrorSet(errorcode::kFileNameNotSpecified);
    return false;
  }
  options.path = a.text(kPath);
  options.fileType = tableTypeOfListIndex(a.number(kType));
  options.rangeChoice = offersSelection(options) ? std::clamp(a.number(kRange), 0, 1) : 0;
  options.numberChoice = std::clamp(a.number(kNumbers), 0, 1);
  options.scale = typeHasImageSize(options.fileType) ? scale : 1.0;
  options.naText = a.text(kNaText).substr(0, kNaTextCapacity);
  return true;
}

// False means either a button other than OK, with no error set here, or an answer that
// readTableSaveAnswer refused, with its error pending.
bool runTableSaveOptionsDialog(TableSaveOptions& options, const ui::NativeWindow* parent) {
  const ui::DialogAnswer answer = ui::runModalDialog(tableSaveDialogRequest(options, parent));
  if (answer.button != ui::kAnswerOk) return false;
  return readTableSaveAnswer(answer.values, options);
}

// Without OK the caller's string stays as it was, even when longer than the capacity.
bool runCellCommentDialog(std::string& text) {
  ui::DialogRequest request;
  request.templateName = cellcomment::kTemplate;
  request.values.setText(cellcomment::kText, text.substr(0, cellcomment::kCapacity));
  const ui::DialogAnswer answer = ui::runModalDialog(request);
  if (answer.button != ui::kAnswerOk) return false;
  text = answer.values.text(cellcomment::kText).substr(0, cellcomment::kCapacity);
  return true;
}

}  // namespace tamrix
