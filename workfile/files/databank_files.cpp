#include "workfile/files/databank_files.h"

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>

#include "platform/text/ascii_case.h"
#include "runtime/error_codes.h"
#include "runtime/text/text_helpers.h"
#include "runtime/thread_error.h"
#include "workfile/active_page.h"

namespace tamrix {
namespace {

constexpr int32_t kErrorWriting = 48;
constexpr size_t kRecordNameLength = 24;

// One line without its line break; false at the end of the file.
bool readLine(std::FILE* file, std::string& line) {
  line.clear();
  int c = 0;
  bool any = false;
  while ((c = std::fgetc(file)) != EOF) {
    any = true;
    if (c == '\n') break;
    line.push_back(static_cast<char>(c));
  }
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return any;
}

bool startsWithNoCase(const std::string& text, const char* prefix) {
  const size_t n = std::strlen(prefix);
  if (text.size() < n) return false;
  for (size_t i = 0; i < n; ++i) {
    if (textchars::asciiUpper(text[i]) !=
        textchars::asciiUpper(prefix[i]))
      return false;
  }
  return true;
}

bool isRemark(const std::string& line) { return !line.empty() && (line[0] == ';' || line[0] == '"'); }

// Days from 1970-01-01 of a civil date.
int64_t daysFromCivil(int64_t y, int64_t m, int64_t d) {
  y -= m <= 2 ? 1 : 0;
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const int64_t yoe = y - era * 400;
  const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

// "M/D/YYYY [H:MM[:SS]]" after "Last updated" (an optional ':' between);
// 0 when it does not read.
int64_t changeTimeOf(const std::string& text) {
  std::string rest = trimmedText(text, BlankSet::kCSpace);
  if (!rest.empty() && rest[0] == ':') rest = trimmedText(rest.substr(1), BlankSet::kCSpace);
  int month = 0, day = 0, year = 0, hour = 0, minute = 0, second = 0;
  const int read =
      std::sscanf(rest.c_str(), "%d/%d/%d %d:%d:%d", &month, &day, &year, &hour, &minute, &second);
  if (read < 3 || month < 1 || month > 12 || day < 1 || day > 31 || year < 1900 || hour < 0 || hour > 23 ||
      minute < 0 || minute > 59 || second < 0 || second > 59)
    return 0;
  return daysFromCivil(year, month, day) * 86400 + hour * 3600 + minute * 60 + second;
}

class DefaultDatabankFiles final : public DatabankFiles {
 public:
  bool writeDatabank(const vstring& path, int32_t /*type*/, workfile& /*page*/,
                     const vstring& /*sourceText*/) override {
    if (!threadErrorPending()) {
      threadErrorSetWithTexts(
          kErrorWriting, vstring(),
          vstring((std::string(path.view()) + " - no database service is installed to write it").c_str()));
    }
    return false;
  }

  bool readHeader(std::FILE* file, DatabankHeader& header) override {
    header = DatabankHeader{};
    std::string line;
    bool haveFrequency = false;
    while (readLine(file, line)) {
      const std::string text = trimmedText(line, BlankSet::kCSpace);
      if (text.empty()) continue;
      if (isRemark(text)) {
        const std::string remark = trimmedText(text.substr(1), BlankSet::kCSpace);
        if (startsWithNoCase(remark, "Last updated")) {
          header.changeTime = changeTimeOf(remark.substr(std::strlen("Last updated")));
        } else {
          header.remarks.push_back(remark);
        }
        continue;
      }
      if (startsWithNoCase(text, "NAME:")) {
        header.name = trimmedText(text.substr(5), BlankSet::kCSpace);
        continue;
      }
      char* end = nullptr;
      const long value = std::strtol(text.c_str(), &end, 10);
      if (end == text.c_str() || *end != 0) break;
      header.frequencyNumber = static_cast<int32_t>(value);
      haveFrequency = true;
      break;
    }
    if (!haveFrequency) {
      threadErrorSet(errorcode::kReadingFile);
      return false;
    }
    // An undated file gives its first observation as the frequency number and
    // the last on the next line; a dated one its start and end.
    const bool undated = header.frequencyNumber > 0;
    if (undated) header.firstLine = std::to_string(header.frequencyNumber);
    for (std::string* target : {&header.firstLine, &header.secondLine}) {
      if (undated && target == &header.firstLine) continue;
      do {
        if (!readLine(file, line)) {
          threadErrorSet(errorcode::kReadingFile);
          return false;
        }
        *target = trimmedText(line, BlankSet::kCSpace);
      } while (target->empty());
    }
    return true;
  }

  std::string proposeName(int32_t /*databaseHandle*/, const std::string& name,
                          const std::string& /*dateText*/) override {
    return proposeRecordName(name);
  }
};

std::unique_ptr<DatabankFiles>& installedDatabankFiles() {
  static std::unique_ptr<DatabankFiles> files;
  return files;
}

}  // namespace

std::string proposeRecordName(const std::string& name) {
  std::string out;
  for (char c : name) {
    const auto u = static_cast<unsigned char>(c);
    out.push_back(std::isalnum(u) != 0 || c == '_' ? c : '_');
  }
  if (out.empty()) out = "SERIES";
  if (std::isdigit(static_cast<unsigned char>(out[0])) != 0) out.insert(out.begin(), '_');
  if (out.size() > kRecordNameLength) out.resize(kRecordNameLength);
  return out;
}

DatabankFiles& defaultDatabankFiles() {
  static DefaultDatabankFiles fallback;
  return fallback;
}

DatabankFiles& databankFiles() {
  return installedDatabankFiles() != nullptr ? *installedDatabankFiles() : defaultDatabankFiles();
}

std::unique_ptr<DatabankFiles> installDatabankFiles(std::unique_ptr<DatabankFiles> files) {
  return std::exchange(installedDatabankFiles(), std::move(files));
}

}  // namespace tamrix
