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

#include "output/spool/output_filter.h"
#include "output/spool/spool.h"
#include "output/table/table.h"
#include "runtime/files/file_names.h"
#include "runtime/program_state.h"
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

// One side of a range: column letters, row digits, or both.
struct RangePart {
  int32_t column = -1;
  int32_t row = -1;
  bool columnBad = false;
  bool rowBad = false;
};

RangePart readPart(std::string_view text) {
  RangePart part;
  size_t i = 0;
  int64_t column = 0;
  while (i < text.size() && std::isalpha(static_cast<unsigned char>(text[i])) != 0) {
    column = column * 26 + (std::toupper(static_cast<unsigned char>(text[i])) - 'A' + 1);
    if (column > 0x7fffffff) part.columnBad = true;
    ++i;
  }
  if (i > 0) part.column = static_cast<int32_t>(std::min<int64_t>(column, 0x7fffffff) - 1);
  const size_t digits = i;
  int64_t row = 0;
  while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])) != 0) {
    row = row * 10 + (text[i] - '0');
    if (row > 0x7fffffff) part.rowBad = true;
    ++i;
  }
  if (i > digits) {
    if (row < 1) part.rowBad = true;
    part.row = static_cast<int32_t>(std::min<int64_t>(row, 0x7fffffff) - 1);
  }
  if (i < text.size()) {
    // Something that is neither letters nor digits: blame the part it sits in.
    if (i == digits && digits == 0) {
      part.columnBad = true;
    } else if (i > digits) {
      part.rowBad = true;
    } else {
      part.columnBad = true;
    }
  }
  if (text.empty()) part.columnBad = true;
  return part;
}

}  // namespace

TableSaveDialog installTableSaveDialog(TableSaveDialog dialog) { return installedDialog.exchange(dialog); }

bool parseTableRange(std::string_view textIn, int32_t& c1, int32_t& r1, int32_t& c2, int32_t& r2) {
  const std::string text = asciiUpperCopy(trimmedText(textIn, BlankSet::kCSpace));
  c1 = r1 = c2 = r2 = -1;
  if (text == "@ALL") return true;
  const size_t colon = text.find(':');
  const RangePart a = readPart(std::string_view(text).substr(0, colon));
  const RangePart b = colon == std::string::npos ? a : readPart(std::string_view(text).substr(colon + 1));
  const bool columnsBad = a.columnBad || b.columnBad || (a.column < 0) != (b.column < 0);
  const bool rowsBad = a.rowBad || b.rowBad || (a.row < 0) != (b.row < 0) || (a.column < 0 && a.row < 0);
  if (columnsBad) {
    setError(saveerror::kInvalidColumn, text);
    return false;
  }
  if (rowsBad) {
    setError(saveerror::kInvalidRow, text);
    return false;
  }
  if (a.column >= 0) {
    c1 = std::min(a.column, b.column);
    c2 = std::max(a.column, b.column);
  }
  if (a.row >= 0) {
    r1 = std::min(a.row, b.row);
    r2 = std::max(a.row, b.row);
  }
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
    switch (std::toupper(static_cast<unsigned char>(word[0]))) {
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
        char* end = nullptr;
        const double percent = value.empty() ? 0.0 : std::strtod(value.c_str(), &end);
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
          setError(saveerror::kInvalidFileType, value);
          return false;
        }
        break;
      }
      default:
        if (asciiUpperCopy(word) != "PROMPT") {
          setError(saveerror::kInvalidOption, raw);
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
    threadErrorSet(saveerror::kNoFileName);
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
    threadErrorSet(saveerror::kNoFileName);
    return false;
  }

  vstring path(options.path.c_str());
  if (getFileExtension(path).isEmpty()) path.appendChars(extensionOfType(options.fileType));
  if (!confirmOverwrite(path)) return false;

  int32_t c1 = options.firstColumn;
  int32_t r1 = options.firstRow;
  int32_t c2 = options.lastColumn;
  int32_t r2 = options.lastRow;
  if (options.rangeChoice == 0 || c1 < 0 || r1 < 0 || c2 < 0 || r2 < 0) {
    int32_t usedRows = 0;
    int32_t usedColumns = 0;
    usedExtent(usedRows, usedColumns, 1);
    c1 = 0;
    r1 = 0;
    c2 = usedColumns - 1;
    r2 = usedRows - 1;
  } else if (c2 >= columns() || r2 >= rows()) {
    // A range beyond the table is reported like any other bad range.
    std::string where = "(" + std::to_string(r1 + 1) + "," + std::to_string(c1 + 1) + ")-(" +
                        std::to_string(r2 + 1) + "," + std::to_string(c2 + 1) + ")";
    setError(c2 >= columns() ? saveerror::kInvalidColumn : saveerror::kInvalidRow, where);
    return false;
  }

  std::unique_ptr<OutputFilter> filter = createOutputFilter(options.fileType);
  if (filter == nullptr) {
    threadErrorSet(saveerror::kInvalidFileType);
    return false;
  }
  DiskSpool spool(path, kSpoolCreate);
  if (!spool.isOpen()) {
    if (!threadErrorPending()) threadErrorSetWithTexts(saveerror::kUnableToOpen, vstring(), path);
    return false;
  }
  filter->writeHeader(spool);
  filter->writeTable(spool, *this, r1, r2 - r1 + 1, c1, c2 - c1 + 1, options.numberChoice != 0, true, true,
                     options.scale, options.naText.c_str(), false);
  filter->writeTrailer(spool);
  return spool.close() && !threadErrorPending();
}

viewObject* Table::runProc(int32_t code, std::span<const vstring> options, const vstring& arguments) {
  if (threadErrorPending()) return nullptr;
  if (code < 0) code = lastViewCode();
  constexpr int32_t kFirstCellCommand = 202;
  constexpr int32_t kSave = 213;
  constexpr int32_t kLastCellCommand = 220;
  constexpr int32_t kNotYetImplemented = 400;
  if (code == kSave) {
    std::vector<std::string> words;
    for (const vstring& option : options) {
      if (!option.isEmpty()) words.emplace_back(option.view());
    }
    // The file's name as typed: its case is kept.
    vstring name(typedFormOfArguments(arguments));
    name.stripQuotes();
    (void)saveAs(nullptr, words, std::string(name.view()), false);
    return nullptr;
  }
  if (code >= kFirstCellCommand && code <= kLastCellCommand) {
    threadErrorSet(kNotYetImplemented);
    return nullptr;
  }
  return runDefaultProc(code, options, arguments);
}

}  // namespace tamrix
