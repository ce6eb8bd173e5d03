/*
 * Parses the lines ahead of the values in a series text file and translates its frequency numbers
 * and change times. The header reader hands lines to readHeaderLine until one is refused; that
 * line, already consumed, must be the frequency number, and the range follows. The steps share
 * only the stream's position, so their order is fixed.
 */
#include "workfile/files/series_text_file.h"

#include <array>
#include <climits>
#include <cstdlib>
#include <ctime>

#include "runtime/dates/date_numbers.h"
#include "runtime/error_codes.h"
#include "runtime/text/text_helpers.h"
#include "runtime/thread_error.h"

namespace tamrix {
namespace {

// An empty line gives true with empty text; false comes only when no byte was left. A last line
// without a newline still counts.
bool readTextFileLine(std::FILE* file, std::string& line) {
  line.clear();
  int c = 0;
  bool any = false;
  while ((c = std::fgetc(file)) != EOF) {
    any = true;
    if (c == '\n') break;
    line.push_back(static_cast<char>(c));
  }
  // Lines ending in CR LF then read the same as lines ending in LF.
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return any;
}

// Files of the earlier product also mark remarks with ';' or '*' and write
// the name line without quotes; those keep reading.
bool isLegacyRemark(std::string_view text) { return !text.empty() && (text[0] == ';' || text[0] == '*'); }

void addLabel(SeriesTextHeader& header, std::string_view text) {
  if (!header.label.empty()) header.label += '\t';
  header.label += text;
}

void readComment(SeriesTextHeader& header, std::string_view text) {
  const std::string t = trimmedText(text, BlankSet::kCSpace);
  // The 12 skipped below is the length of "Last updated". Such a line sets the time and stays out
  // of the label, even if its time does not read and gives 0.
  if (asciiStartsWithNoCase(t, "Last updated")) {
    header.changeTime = seriesTextChangeTime(std::string_view(t).substr(12));
    return;
  }
  addLabel(header, t);
}

// One header line before the frequency number; false for the first line
// that is none.
bool readHeaderLine(SeriesTextHeader& header, std::string_view line) {
  const std::string text = trimmedText(line, BlankSet::kCSpace);
  if (text.empty()) return true;
  if (isLegacyRemark(text)) {
    readComment(header, std::string_view(text).substr(1));
    return true;
  }
  // The test for c is case-sensitive. A number starts with a digit or a sign, so it is refused
  // here and ends the header.
  if (text[0] != 'c' && text[0] != '"' && !asciiStartsWithNoCase(text, "NAME:")) return false;
  std::string_view body(text);
  if (body.front() == '"') {
    body.remove_prefix(1);
    if (!body.empty() && body.back() == '"') body.remove_suffix(1);
  }
  // Quotes are gone by now, so "NAME: gdp" in quotes also sets the name GDP. Only quoted text
  // reaches the last branch.
  if (!body.empty() && body.front() == 'c') {
    readComment(header, body.substr(1));
  } else if (asciiStartsWithNoCase(body, "NAME:")) {
    header.name = asciiUpperCopy(trimmedText(body.substr(5), BlankSet::kCSpace));
  } else {
    addLabel(header, trimmedText(body, BlankSet::kCSpace));
  }
  return true;
}

bool readNonEmptyLine(std::FILE* file, std::string& out) {
  std::string line;
  while (readTextFileLine(file, line)) {
    out = trimmedText(line, BlankSet::kCSpace);
    if (!out.empty()) return true;
  }
  return false;
}

constexpr std::array<std::string_view, 13> kFetchExtensions = {
    ".DB", ".DBG", ".DBR", ".DBE", ".DBM", ".DBT", ".DBL", ".DBV", ".DBS", ".DBP", ".DBA", ".DBF", ""};

}  // namespace

int64_t seriesTextChangeTime(std::string_view text) {
  std::string rest = trimmedText(text, BlankSet::kCSpace);
  if (!rest.empty() && rest[0] == ':') rest = trimmedText(std::string_view(rest).substr(1), BlankSet::kCSpace);
  int month = 0, day = 0, year = 0, hour = 0, minute = 0;
  // For "3/5/98 - 14:30" all five fields are read and 98 becomes 1998. A date alone gives three,
  // leaving the time at midnight.
  const int read = std::sscanf(rest.c_str(), "%d/%d/%d%*[ -]%d:%d", &month, &day, &year, &hour, &minute);
  if (read < 3) return 0;
  if (year >= 0 && year < 70) year += 2000;
  else if (year >= 70 && year < 100) year += 1900;
  if (month < 1 || month > 12 || day < 1 || day > 31 || year < 1900 || year > 9999 || hour < 0 || hour > 23 ||
      minute < 0 || minute > 59)
    return 0;
  const int64_t t = cTimeFromLocalFields(year, month, day, hour, minute);
  return t > 0 ? t : 0;
}

bool readSeriesTextHeader(SeriesTextHeader& header, std::FILE* file) {
  // Cleared before the pending-error test, so no values of an earlier file survive a refusal.
  header = SeriesTextHeader{};
  if (threadErrorPending()) return false;
  std::string line;
  bool haveLine = false;
  while (readTextFileLine(file, line)) {
    if (!readHeaderLine(header, line)) {
      haveLine = true;
      break;
    }
  }
  if (!haveLine) {
    threadErrorSet(errorcode::kReadingFile);
    return false;
  }
  const std::string text = trimmedText(line, BlankSet::kCSpace);
  char* end = nullptr;
  const long number = std::strtol(text.c_str(), &end, 10);
  // Rejects a line without digits, one with text after the number, and values beyond 32 bits.
  if (end == text.c_str() || *end != 0 || number < INT32_MIN || number > INT32_MAX) {
    threadErrorSet(kSeriesTextFrequencyError);
    return false;
  }
  header.frequencyNumber = static_cast<int32_t>(number);
  // An undated file's number is its first observation; the next line is
  // then the last one.
  if (number > 0) {
    // With 1 and then 120 the range is 1 to 120; with -4 the next two non-blank lines are its
    // ends.
    header.start = text;
    if (readNonEmptyLine(file, header.end)) return true;
  } else if (readNonEmptyLine(file, header.start) && readNonEmptyLine(file, header.end)) {
    return true;
  }
  threadErrorSet(errorcode::kReadingFile);
  return false;
}

int32_t frequencyOfSeriesTextNumber(int32_t number) {
  switch (number) {
    case -1: return 10;
    // Written for semi-annual pages, so it must read back as one.
    case -2: return 11;
    case -4: return 12;
    case -12: return 13;
    case -52: return 17;
    case -5: return 18;
    case -7: return 19;
    default: return 0;
  }
}

int32_t seriesTextNumberOfFrequency(int32_t frequency) {
  // Searches the forward mapping instead of keeping a second table, so both directions agree: 12
  // gives -4.
  for (int32_t number : {-1, -2, -4, -12, -52, -5, -7}) {
    if (frequencyOfSeriesTextNumber(number) == frequency) return number;
  }
  return 0;
}

// The span views a constant table of static lifetime, so it stays valid after the call.
std::span<const std::string_view> seriesFetchExtensions() { return kFetchExtensions; }

}  // namespace tamrix
