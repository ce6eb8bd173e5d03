#include "analysis/seasonal/x11_results.h"
#include "runtime/number_scan.h"

#include <cerrno>
#include <cstdlib>

namespace tamrix {
namespace {

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v'; }

// Reads numbers one at a time from the text.
class NumberReader {
 public:
  explicit NumberReader(std::string_view text) : text_(text) {}
  bool next(double& value) {
    while (at_ < text_.size() && isSpace(text_[at_])) ++at_;
    const size_t start = at_;
    while (at_ < text_.size() && !isSpace(text_[at_])) ++at_;
    if (at_ == start || at_ - start > 64) return false;
    const std::string word(text_.substr(start, at_ - start));
    const char* end = nullptr;
    errno = 0;
    value = scanCNumber(word.c_str(), &end);
    return end == word.c_str() + word.size() && errno != ERANGE;
  }
  bool skip(int32_t n) {
    double ignored = 0;
    for (int32_t i = 0; i < n; ++i) {
      if (!next(ignored)) return false;
    }
    return true;
  }

 private:
  std::string_view text_;
  size_t at_ = 0;
};

bool readInto(NumberReader& reader, int32_t n, std::vector<double>& out) {
  out.assign(static_cast<size_t>(std::max(n, 0)), 0.0);
  for (double& v : out) {
    if (!reader.next(v)) return false;
  }
  return true;
}

std::string lastTwoDigits(int32_t year) {
  const std::string text = std::to_string(year);
  return text.size() >= 2 ? text.substr(text.size() - 2) : text;
}

// Replaces the first "**" by the first text and the next by the second.
void fillTwoMasks(std::string& line, const std::string& first, const std::string& second) {
  size_t at = line.find("**");
  if (at == std::string::npos) return;
  line.replace(at, 2, first);
  at = line.find("**", at + first.size());
  if (at != std::string::npos) line.replace(at, 2, second);
}

void overwrite(std::string& line, size_t at, const std::string& text) {
  if (at >= line.size()) return;
  line.replace(at, std::min(text.size(), line.size() - at), text);
}

}  // namespace

X11ReadStatus readX11Tables(std::string_view text, const X11TableLayout& layout, X11Tables& out) {
  out = X11Tables{};
  NumberReader reader(text);
  const int32_t p = layout.cycle;
  if (layout.withFactors) {
    if (!reader.skip(layout.firstPeriod - 1) || !readInto(reader, layout.observations, out.factors) ||
        !readInto(reader, p, out.forecasts)) {
      return X11ReadStatus::readError;
    }
    if (layout.lastPeriod < p && !reader.skip(p - layout.lastPeriod)) return X11ReadStatus::readError;
  }
  if (!reader.skip(layout.firstPeriod - 1) || !readInto(reader, layout.observations, out.adjusted)) {
    return X11ReadStatus::readError;
  }
  return X11ReadStatus::ok;
}

std::vector<std::string> fillX11ListingYears(std::string_view text, int32_t firstYear, int32_t lastYear,
                                             bool lastIsYearEnd) {
  std::vector<std::string> lines;
  const std::string first = std::to_string(firstYear);
  const std::string last = std::to_string(lastYear);
  bool ahead = false;
  bool tables = false;
  int32_t counter = firstYear;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string line(text.substr(start, end - start));
    start = end + 1;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.find("PERIOD COVERED-") != std::string::npos) {
      const size_t quarter = line.find("QUAR,");
      if (quarter != std::string::npos) {
        // 1-based p: the years sit at p+5..p+8 and p+22..p+25.
        overwrite(line, quarter + 5, first);
        overwrite(line, quarter + 22, last);
      } else {
        fillTwoMasks(line, lastTwoDigits(firstYear), lastTwoDigits(lastYear));
      }
    }
    if (line.find("SHORT  PRINTOUT") != std::string::npos &&
        line.find("SEASONAL ADJUSTMENT.") != std::string::npos) {
      fillTwoMasks(line, lastTwoDigits(firstYear), lastTwoDigits(lastYear));
    }
    if (line.find("ONE YEAR AHEAD") != std::string::npos) ahead = true;
    if (line.find("YEAR") != std::string::npos) {
      tables = true;
      if (ahead && !lastIsYearEnd) {
        counter = lastYear;
      } else if (!ahead) {
        counter = firstYear;
      }
    } else if (tables && line.find(" 19** ") != std::string::npos) {
      const std::string year = std::to_string(counter);
      line = line.substr(0, 3) + year + (line.size() > 8 ? line.substr(8) : std::string());
      ahead = false;
      ++counter;
    }
    lines.push_back(line + "\n");
  }
  return lines;
}

}  // namespace tamrix
