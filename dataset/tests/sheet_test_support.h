#pragma once
// Helpers of the spreadsheet tests: the fixture folder, the cells a file
// holds as lines (the form read_with_xlrd.py writes), and the checker run.

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "dataset/sheet/spreadsheet_file.h"
#include "platform/sys/child_process.h"
#include "platform/testing/test_support.h"
#include "runtime/common/db_exception.h"

namespace tamrix::dataset::sheettest {

using tamrix::testing::readFileBytes;
using tamrix::testing::testRunDirectory;
using tamrix::testing::writeFileBytes;

inline std::string sheetFixture(const std::string& name) { return TAMRIX_TEST_DATA_DIR "/sheet/" + name; }

inline std::string hexOf(std::string_view bytes) {
  static const char* digits = "0123456789abcdef";
  std::string out;
  for (const unsigned char c : bytes) {
    out += digits[c >> 4];
    out += digits[c & 15];
  }
  return out;
}

inline std::string floatHex(double v) {
  // Python's float.hex spells the same bits with 13 hexadecimal digits.
  if (v == 0) return std::signbit(v) ? "-0x0.0p+0" : "0x0.0p+0";
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.13a", v);
  return buffer;
}

// One line per cell of every worksheet, as the checker writes them; sheets
// of a file without a sheet list are called `singleSheet`.
inline std::vector<std::string> cellLines(SpreadsheetFile& file, const std::string& singleSheet) {
  std::vector<std::string> lines;
  const int32_t sheets = file.sheetCount == 0 ? 1 : file.sheetCount;
  for (int32_t s = 0; s < sheets; ++s) {
    if (!file.selectSheet(s)) continue;
    const std::string sheet =
        hexOf(file.sheetCount == 0 ? singleSheet : std::string(file.sheetName(s).view()));
    for (int32_t row = file.usedFirstRow; row < file.usedEndRow; ++row) {
      int32_t kind = 0, length = 0, column = 0;
      const void* value = nullptr;
      while (file.readCell(kind, value, length, column, row)) {
        std::string text;
        switch (kind) {
          case kCellNumber: text = "n\t" + floatHex(*static_cast<const double*>(value)); break;
          case kCellDate: text = "d\t" + floatHex(*static_cast<const double*>(value)); break;
          case kCellText:
            text = "t\t" + hexOf(std::string_view(static_cast<const char*>(value), length));
            break;
          case kCellBoolean: text = "b\t" + std::to_string(*static_cast<const int32_t*>(value)); break;
          case kCellError: text = "e\t" + std::to_string(*static_cast<const int32_t*>(value)); break;
          default: text = "?\t" + std::to_string(kind);
        }
        lines.push_back("cell\t" + sheet + "\t" + std::to_string(row) + "\t" + std::to_string(column) + "\t" +
                        text);
      }
    }
  }
  return lines;
}

// The python3 that has the Debian checkers.
inline std::string checkerPython() {
  return std::filesystem::exists("/usr/bin/python3") ? "/usr/bin/python3" : "python3";
}

enum class CheckerRun { ran, noPython, noModule };

// One of the checker scripts beside the fixtures, over `file` and `out`;
// noModule when the script says (exit status 77) that its module is missing.
inline CheckerRun runChecker(const std::string& script, const std::string& file, const std::string& out) {
  auto child = platform::ChildProcess::start({checkerPython(), sheetFixture(script), file, out});
  if (child == nullptr) return CheckerRun::noPython;
  if (child->wait(60000) != platform::ChildProcess::Wait::kExited) {
    child->kill();
    ADD_FAILURE() << script << " did not end";
    return CheckerRun::ran;
  }
  if (child->exitStatus() == 77) return CheckerRun::noModule;
  EXPECT_EQ(child->exitStatus(), 0) << script << " refused " << file;
  return CheckerRun::ran;
}

inline std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> lines;
  size_t at = 0;
  while (at < text.size()) {
    const size_t end = text.find('\n', at);
    lines.push_back(text.substr(at, end - at));
    at = end == std::string::npos ? text.size() : end + 1;
  }
  return lines;
}

// read_with_xlrd.py over `file`: its lines.
inline CheckerRun readWithXlrd(const std::string& file, std::vector<std::string>& lines) {
  const std::filesystem::path out =
      testRunDirectory() / (std::filesystem::path(file).filename().string() + ".xlrd");
  std::filesystem::remove(out);
  const CheckerRun run = runChecker("read_with_xlrd.py", file, out.string());
  if (run == CheckerRun::ran) lines = linesOf(readFileBytes(out));
  return run;
}

// The code of the db_exception that `f` raises; 0 when it raises none.
template <typename F>
int32_t errorCodeOf(F&& f, std::string* message = nullptr) {
  try {
    f();
  } catch (const db_exception& e) {
    if (message != nullptr) *message = std::string(e.arguments.view());
    return e.code;
  }
  return 0;
}

}  // namespace tamrix::dataset::sheettest
