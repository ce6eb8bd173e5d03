// Saving tables to files: the options of the SAVE command and of the save
// dialog, the file name with the extension of its type, the question before
// an existing file is replaced, and the output through a disk spool and the
// filter of the type. The spool writes beside the target and replaces it
// only when the whole output was written, so a failed save keeps the old
// file.

#include "output/table/table_save.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstdlib>
#include <memory>

#include "output/sinks/output_filter.h"
#include "output/sinks/spool.h"
#include "output/table/cell_range.h"
#include "output/table/table.h"
#include "platform/text/ascii_case.h"
#include "runtime/error_codes.h"
#include "runtime/files/file_names.h"
#include "runtime/number_scan.h"
#include "runtime/text/text_helpers.h"
#include "runtime/thread_error.h"

namespace tamrix {

namespace {

std::atomic<TableSaveDialog> installedDialog{nullptr};

bool runDialog(TableSaveOptions& options, const ui::NativeWindow* parent) {
  const TableSaveDialog dialog = installedDialog.load();
  return dialog == nullptr ? true : dialog(options, parent);
}

void setError(int32_t code, std::string_view detail) {
  threadErrorSetWithTexts(code, vstring(), vstring(std::string(detail).c_str()));
}

}  // namespace

TableSaveDialog installTableSaveDialog(TableSaveDialog dialog) { return installedDialog.exchange(dialog); }

bool parseTableRange(std::string_view textIn, int32_t& c1, int32_t& r1, int32_t& c2, int32_t& r2) {
  const std::string text = asciiUpperCopy(trimmedText(textIn, BlankSet::kCSpace));
  c1 = r1 = c2 = r2 = -1;
  if (text == "@ALL") return true;
  const vstring argument(text.c_str());
  CellRangeValues v;
  if (!parseRangeText(std::span<const vstring>(&argument, 1), v, false)) return false;
  // A corner with a column and one without (B2:4) names no block.
  if ((v.firstColumn < 0) != (v.lastColumn < 0)) {
    setError(errorcode::kInvalidColumn, text);
    return false;
  }
  if ((v.firstRow < 0) != (v.lastRow < 0)) {
    setError(errorcode::kInvalidRow, text);
    return false;
  }
  c1 = v.firstColumn;
  r1 = v.firstRow;
  c2 = v.lastColumn;
  r2 = v.lastRow;
  return true;
}

TableSaveOptions TableSaveOptions::defaultsFor(const Table& table) {
  TableSaveOptions options;
  const char* name = table.name();
  if (name != nullptr && name[0] != '\0') {
    std::string file(name);
    file = asciiLowerCopy(file);
    file += ".csv";
    options.path = std::string(resolveFilePath(vstring(file.c_str()), vstring()).view());
  }
  return options;
}

bool readTableSaveOptions(const std::vector<std::string>& words, TableSaveOptions& options, bool& prompt) {
  for (const std::string& raw : words) {
    std::string word = trimmedText(raw, BlankSet::kCSpace);
    if (word.empty()) continue;
    bool sign = true;
    if (word[0] == '+' || word[0] == '-') {
      sign = word[0] != '-';
      word.erase(0, 1);
    }
    const size_t equals = word.find('=');
    const std::string rawValue =
        equals == std::string::npos ? std::string() : trimmedText(word.substr(equals + 1), BlankSet::kCSpace);
    const std::string value = asciiUpperCopy(rawValue);
    switch (textchars::asciiUpper(word[0])) {
      case 'F': options.numberChoice = sign ? 1 : 0; break;
      case 'N': {
        // The NA text keeps what was written inside quotes; outside them it
        // takes the case names are kept in.
        if (rawValue.size() >= 2 && rawValue.front() == '"' && rawValue.back() == '"') {
          options.naText = rawValue.substr(1, rawValue.size() - 2);
        } else {
          vstring text(rawValue.c_str());
          options.naText = std::string(text.applyNameCase(false).view());
        }
        break;
      }
      case 'R': {
        int32_t c1 = 0;
        int32_t r1 = 0;
        int32_t c2 = 0;
        int32_t r2 = 0;
        if (!parseTableRange(value, c1, r1, c2, r2)) return false;
        options.firstColumn = c1;
        options.firstRow = r1;
        options.lastColumn = c2;
        options.lastRow = r2;
        options.rangeChoice = 1;
        break;
      }
      case 'S': {
        const char* end = nullptr;
        const double percent = value.empty() ? 0.0 : scanCNumber(value.c_str(), &end);
        if (value.empty() || end == nullptr || *end != '\0' || percent != percent) {
          setError(saveerror::kInvalidScale, value);
          return false;
        }
        const double fraction = percent / 100.0;
        if (fraction > 2.0 || fraction < 0.05 - 1e-12) {
          setError(saveerror::kScaleOutOfRange, value);
          return false;
        }
        options.scale = fraction;
        break;
      }
      case 'T': {
        if (value == "TXT" || value == "TEXT") {
          options.fileType = outputformat::kText;
        } else if (value == "RTF") {
          options.fileType = outputformat::kRtf;
        } else if (value == "HTML" || value == "HTM") {
          options.fileType = outputformat::kHtml;
        } else if (value == "CSV") {
          options.fileType = outputformat::kCsv;
        } else {
          setError(errorcode::kInvalidFileType, value);
          return false;
        }
        break;
      }
      default:
        if (asciiUpperCopy(word) != "PROMPT") {
          setError(errorcode::kInvalidSaveOption, raw);
          return false;
        }
        prompt = true;
    }
  }
  return true;
}

namespace {

const char* extensionOfType(int32_t type) {
  switch (type) {
    case outputformat::kText: return ".txt";
    case outputformat::kRtf: return ".rtf";
    case outputformat::kHtml: return ".htm";
    default: return ".csv";
  }
}

}  // namespace

bool Table::saveAs(const TableSaveWindow* window, const std::vector<std::string>& optionWords,
                   const std::string& fileName, bool prompt) {
  if (threadErrorPending()) return false;
  const std::string name = trimmedText(fileName, BlankSet::kCSpace);
  if (window == nullptr && !prompt && name.empty()) {
    threadErrorSet(errorcode::kFileNameNotSpecified);
    return false;
  }
  TableSaveOptions options = TableSaveOptions::defaultsFor(*this);
  if (window != nullptr) {
    options.firstColumn = window->firstColumn;
    options.firstRow = window->firstRow;
    options.lastColumn = window->lastColumn;
    options.lastRow = window->lastRow;
    if (!runDialog(options, window->parent)) return false;
  } else if (prompt) {
    if (!runDialog(options, nullptr)) return false;
  } else {
    bool promptWord = false;
    if (!readTableSaveOptions(optionWords, options, promptWord)) return false;
    // The file's name keeps its case: file systems tell cases apart.
    options.path = std::string(resolveFilePath(vstring(name.c_str()), vstring()).view());
    if (threadErrorPending()) return false;
    if (promptWord && !runDialog(options, nullptr)) return false;
  }
  if (options.path.empty()) {
    threadErrorSet(errorcode::kFileNameNotSpecified);
    return false;
  }

  vstring path(options.path.c_str());
  if (getFileExtension(path).isEmpty()) path.appendChars(extensionOfType(options.fileType));
  if (!confirmOverwrite(path)) return false;

  int32_t c1 = options.firstColumn;
  int32_t r1 = options.firstRow;
  int32_t c2 = options.lastColumn;
  int32_t r2 = options.lastRow;
  int32_t usedRows = 0;
  int32_t usedColumns = 0;
  usedExtent(usedRows, usedColumns, 1);
  if (options.rangeChoice == 0) c1 = r1 = c2 = r2 = -1;
  // Whole columns (B:D) or whole rows (2:4) take the used extent of the
  // other dimension.
  if (c1 < 0 || c2 < 0) {
    c1 = 0;
    c2 = usedColumns - 1;
  }
  if (r1 < 0 || r2 < 0) {
    r1 = 0;
    r2 = usedRows - 1;
  }
  if (c2 >= columns() || r2 >= rows()) {
    // A range beyond the table is reported like any other bad range.
    std::string where = "(" + std::to_string(r1 + 1) + "," + std::to_string(c1 + 1) + ")-(" +
                        std::to_string(r2 + 1) + "," + std::to_string(c2 + 1) + ")";
    setError(c2 >= columns() ? errorcode::kInvalidColumn : errorcode::kInvalidRow, where);
    return false;
  }

  std::unique_ptr<OutputFilter> filter = createOutputFilter(options.fileType);
  if (filter == nullptr) {
    threadErrorSet(errorcode::kInvalidFileType);
    return false;
  }
  DiskSpool spool(path, kSpoolCreate);
  if (!spool.isOpen()) {
    if (!threadErrorPending()) {
      threadErrorSetWithTexts(saveerror::kUnableToOpen, vstring(),
                              fileWithSystemReason(path.view(), spool.openError()));
    }
    return false;
  }
  // A file of the table alone: its title leads it.
  filter->setTableTitle(std::string(title().view()));
  // Plain text and CSV are written in one form throughout (the code page,
  // or UTF-8 where a text holds a character beyond it); HTML and RTF write
  // every character as a reference of their own.
  const bool plain = options.fileType == outputformat::kText || options.fileType == outputformat::kCsv;
  ProgramTextSpool text(spool);
  Spool& out = plain ? static_cast<Spool&>(text) : spool;
  filter->writeHeader(out);
  filter->writeTable(out, *this, r1, r2 - r1 + 1, c1, c2 - c1 + 1, options.numberChoice != 0, true, true,
                     options.scale, options.naText.c_str(), false);
  filter->writeTrailer(out);
  if (plain) text.finish();
  return spool.close() && !threadErrorPending();
}

}  // namespace tamrix
