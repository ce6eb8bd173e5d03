/*
 * Turns text written by the outside X12 program into number vectors and an error report; the
 * readers take the text itself and open no files. Tables and spectra go through one FieldReader,
 * which drops the two header lines and then splits on whitespace, so line ends have no meaning
 * after the header. A row lacking its date digits or a number ends the read with endOfFile. The
 * error file is handled line by line instead, through splitLines.
 */
#include "analysis/seasonal/x12_results.h"

#include <cctype>
#include <cerrno>
#include <cstdlib>

#include "runtime/number_scan.h"
#include "runtime/text/text_helpers.h"

namespace tamrix {
namespace {

// Reads the whitespace-separated fields after the first two lines.
class FieldReader {
 public:
  // With fewer than two lines, at_ stops at the end of the text, so atEnd() is true at once.
  explicit FieldReader(std::string_view text) : text_(text) {
    for (int32_t line = 0; line < 2 && at_ < text_.size(); ++line) {
      const size_t end = text_.find('\n', at_);
      at_ = end == std::string_view::npos ? text_.size() : end + 1;
    }
  }
  bool atEnd() {
    skipSpace();
    return at_ >= text_.size();
  }
  // An unsigned date code.
  bool code() {
    // The digits are only stepped over; the date is not kept or compared with the sample.
    skipSpace();
    const size_t start = at_;
    while (at_ < text_.size() && std::isdigit(static_cast<unsigned char>(text_[at_]))) ++at_;
    return at_ > start;
  }
  bool number(double& value) {
    skipSpace();
    const size_t start = at_;
    while (at_ < text_.size() && !std::isspace(static_cast<unsigned char>(text_[at_]))) ++at_;
    if (at_ == start || at_ - start > 64) return false;
    const std::string word(text_.substr(start, at_ - start));
    const char* end = nullptr;
    // scanCNumber's range failure is read from errno, so a value left by an earlier call has to be
    // cleared first.
    errno = 0;
    value = scanCNumber(word.c_str(), &end);
    // The whole field must be used up: "1.5x" stops at the x and fails.
    return end == word.c_str() + word.size() && errno != ERANGE;
  }

 private:
  void skipSpace() {
    while (at_ < text_.size() && std::isspace(static_cast<unsigned char>(text_[at_]))) ++at_;
  }
  std::string_view text_;
  size_t at_ = 0;
};

bool isBlank(const std::string& line) { return isBlankText(line, BlankSet::kCSpace); }

}  // namespace

std::vector<std::string> splitLines(std::string_view text) {
  std::vector<std::string> lines;
  size_t at = 0;
  while (at < text.size()) {
    size_t end = text.find('\n', at);
    if (end == std::string_view::npos) end = text.size();
    std::string line(text.substr(at, end - at));
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(std::move(line));
    // A closing line end adds no empty line: "a\n" gives one line, "a\n\n" gives two.
    at = end + 1;
  }
  return lines;
}

X12ReadStatus readX12Table(std::string_view text, int32_t wanted, int32_t extra,
                           std::vector<double>& values) {
  values.clear();
  FieldReader reader(text);
  for (int32_t i = 0; i < wanted; ++i) {
    double v = 0;
    // On failure the values read so far stay in the vector, so callers must look at the status
    // before using them.
    if (reader.atEnd() || !reader.code() || !reader.number(v)) return X12ReadStatus::endOfFile;
    values.push_back(v);
  }
  // Running out between rows is a normal end here, but a row that has begun must be complete.
  for (int32_t i = 0; i < extra && !reader.atEnd(); ++i) {
    double v = 0;
    if (!reader.code() || !reader.number(v)) return X12ReadStatus::endOfFile;
    values.push_back(v);
  }
  return X12ReadStatus::ok;
}

X12ReadStatus readX12Spectrum(std::string_view text, std::vector<double>& first,
                              std::vector<double>& second) {
  first.clear();
  second.clear();
  FieldReader reader(text);
  for (int32_t c = 0; c < kX12SpectrumColumns; ++c) {
    double a = 0, b = 0;
    if (reader.atEnd() || !reader.code() || !reader.number(a) || !reader.number(b)) {
      return X12ReadStatus::endOfFile;
    }
    first.push_back(a);
    second.push_back(b);
  }
  return X12ReadStatus::ok;
}

X12ErrorReport readX12ErrorFile(std::string_view text) {
  X12ErrorReport report;
  const std::vector<std::string> lines = splitLines(text);
  size_t nonBlank = 0;
  for (const std::string& line : lines) nonBlank += isBlank(line) ? 0 : 1;
  if (nonBlank == 0) return report;
  // Past the two header lines, as many lines as there are non-blank ones
  // less the two.
  const size_t count = nonBlank >= 2 ? nonBlank - 2 : 0;
  std::vector<std::string> shown;
  for (size_t i = 2; i < lines.size() && shown.size() < count; ++i) shown.push_back(lines[i]);
  for (const std::string& line : shown) report.listingText += line + "\n";
  // A file with just its two header lines leaves `shown` empty, and the listing then gets this
  // line end alone.
  report.listingText += "\n";
  for (const std::string& line : shown) {
    if (line.rfind("ERROR:", 0) == 0) report.failed = true;
  }
  return report;
}

}  // namespace tamrix
