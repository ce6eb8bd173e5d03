// Numeric series stored into files of their own: the series text file.

#include <algorithm>
#include <string>
#include <vector>

#include "data/series/series.h"
#include "database/store_targets.h"
#include "objects/label_record.h"
#include "runtime/error_codes.h"
#include "runtime/missing_value.h"
#include "runtime/number_format.h"
#include "runtime/text/io_specification.h"
#include "runtime/text/number_text.h"
#include "runtime/thread_error.h"
#include "workfile/active_page.h"
#include "workfile/files/series_text_file.h"

namespace tamrix {
namespace {

void addLine(std::string& out, std::string_view line) {
  out += line;
  out += '\n';
}

// Writes one comment line: the text goes between an opening "c and a closing quote, so "Last"
// comes out as "cLast" with both quotes in the file.
void addComment(std::string& out, std::string_view text) {
  out += "\"c";
  out += text;
  out += "\"\n";
}

// Folds only the ASCII letters A to Z, so the result does not depend on the locale. The size check
// comes first because the loop indexes both views by the length of a.
bool equalsIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

// The label lines: the description, then the remarks and the history, up to
// the first empty one.
void addLabelLines(std::string& out, const LabelRecord& labels) {
  // The list holds pointers into the label record, not copies. All three sources share it, so an
  // empty description already ends the output and no remark or history line follows.
  std::vector<const vstring*> lines;
  lines.push_back(&labels.description);
  for (int32_t i = 0; i < labels.remarks.count(); ++i) lines.push_back(labels.remarks.at(i));
  for (int32_t i = 0; i < labels.history.count(); ++i) lines.push_back(labels.history.at(i));
  for (const vstring* line : lines) {
    if (line == nullptr || line->isEmpty()) break;
    addComment(out, line->view());
  }
}

// A start or end line: the date label with ':' as '.', or the 1-based number.
std::string rangeLine(const workfile& page, int32_t obs, bool dated) {
  // Observations count from 0 inside the program and from 1 in the file: index 4 is written as 5.
  if (!dated) return std::to_string(obs + 1);
  std::string label(page.range().obsLabel(obs).view());
  for (char& c : label) {
    if (c == ':') c = '.';
  }
  return label;
}

}  // namespace

int32_t series::writeSeriesTextFile(const vstring& path, const int32_t* first, workfile& page, bool overwrite) {
  if (threadErrorPending()) return 0;
  // A copy, because the name check may replace the base name. All later steps must use target, not
  // path.
  vstring target(path);
  if (!validateStoreFileName(target)) return 0;

  std::string text;
  const int64_t changed = stamp().seconds;
  addComment(text, formatLastUpdated(&changed).view());
  const std::string own = name() != nullptr ? name() : "";
  // The name is written only when the file name does not already give it: series GDP stored in
  // gdp.txt gets no such line.
  if (!equalsIgnoringCase(own, storeBaseName(target))) addLine(text, "\"Name: " + own + "\"");
  if (const LabelRecord* labels = labelRecord()) {
    if (!labels->displayName.isEmpty()) addComment(text, "Display Name: " + std::string(labels->displayName.view()));
    addLabelLines(text, *labels);
  }

  // The span written: trimmed of NA at both ends; none when all are NA.
  const int32_t count = std::min(page.obsCount(), obsCount());
  // A caller's start is only a lower bound: a negative one becomes 0, and leading NAs still move
  // it on.
  int32_t start = first != nullptr ? std::max(*first, 0) : 0;
  int32_t end = count - 1;
  while (start <= end && isNA(valueAt(start))) ++start;
  while (end >= start && isNA(valueAt(end))) --end;
  // Setting 0 and -1 makes the value loop run zero times, while the range lines are still written:
  // 1 and 0 on an undated page.
  if (start > end) {
    start = 0;
    end = -1;
  }
  // A frequency number of 0 means the page is written as undated: the frequency line is left out
  // and the range is given as observation numbers.
  const int32_t number = seriesTextNumberOfFrequency(page.range().frequency());
  const bool dated = number != 0;
  if (dated) addLine(text, std::to_string(number));
  addLine(text, rangeLine(page, start, dated));
  addLine(text, rangeLine(page, end, dated));
  for (int32_t i = start; i <= end; ++i)
    addLine(text, formatWithPrintf(valueAt(i), cformat::kTwelveDigits).view());

  FileSpecification file;
  if (!file.openNamedForWrite(target, false, overwrite)) return 0;
  file.writeBytes(text.data(), static_cast<int32_t>(text.size()));
  // An error already pending is kept rather than replaced by the general write error. The result
  // is taken from the thread's error record, not from the return value of writeBytes.
  if (file.close() != 0 && !threadErrorPending()) threadErrorSetWithTexts(errorcode::kWritingFile, vstring(), target);
  return threadErrorPending() ? 0 : 1;
}

}  // namespace tamrix
