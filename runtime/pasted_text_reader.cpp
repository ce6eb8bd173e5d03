/*
 * Splits pasted text into lines and fields, guesses its delimiter, and works out column types and
 * whether the first record holds names. Opening a text sets the delimiter and rewinds; nextField
 * then walks one cursor along the line and nextLine moves it to the next. readAll runs these two
 * over the whole text and rewinds before and after, so analyze, which is built on it, loses the
 * caller's reading position. The column classifiers that analyze leaves behind are what nextNumber
 * converts cells with.
 */
#include "runtime/pasted_text_reader.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>

#include "platform/ui/clipboard.h"
#include "runtime/missing_value.h"

namespace tamrix {
namespace {

bool isLineEnd(char c) { return c == '\r' || c == '\n'; }

// A name: a letter or "_" first, then letters, digits, "$", "." or "_".
bool isName(std::string_view s) {
  // The character functions are undefined for negative char values, so bytes are cast to unsigned
  // first.
  if (s.empty() || !(std::isalpha(static_cast<unsigned char>(s[0])) || s[0] == '_')) return false;
  return std::all_of(s.begin() + 1, s.end(), [](char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '$' || c == '.' || c == '_';
  });
}

}  // namespace

// Plain text is preferred and read as tab-separated; CSV is the second choice. When neither is
// there, the text opened before stays in place.
bool PastedTextReader::openClipboard(const ui::Clipboard& clipboard) {
  std::string text;
  if (clipboard.data(ui::kPlainTextFormat, text)) {
    openText(std::move(text), false);
    return true;
  }
  if (clipboard.data(ui::kCsvFormat, text)) {
    openText(std::move(text), true);
    return true;
  }
  return false;
}

void PastedTextReader::openText(std::string text, bool isCsv) {
  text_ = std::move(text);
  const size_t nul = text_.find('\0');
  // The text ends at its first zero byte. The loops below stop at end_, not at the string's size.
  end_ = nul == std::string::npos ? text_.size() : nul;
  isCsv_ = isCsv;
  columnsAcross_ = true;
  columns_.clear();
  headerKind_ = dataColumns_ = dataRows_ = 0;
  // A fresh text starts with the delimiter of its format. Guessing is a separate step, as
  // setDelimiterMode must read the text to do it.
  setDelimiterMode(isCsv ? delimitermode::kComma : delimitermode::kTab);
  rewind();
}

void PastedTextReader::close() {
  columns_.clear();
  text_.clear();
  end_ = cursor_ = 0;
}

void PastedTextReader::setDelimiterMode(int32_t mode) {
  // Resolved first, so mode_ holds the mode found and not the request to guess.
  if (mode == delimitermode::kGuess) mode = guessDelimiterMode();
  mode_ = mode;
  // Cleared for every mode; the one for runs of blanks turns it on again below.
  collapseDelimiters_ = false;
  switch (mode) {
    // With no delimiter a whole line is one field, and no characters are named as blanks to trim.
    case delimitermode::kNone: (void)setSeparators("", "", "\"'", true, false); break;
    case delimitermode::kComma: (void)setSeparators(",", " \t", "\"'", true, false); break;
    case delimitermode::kSemicolon: (void)setSeparators(";", " \t", "\"'", true, false); break;
    // The tab is left out of the blanks because it separates here: a blank delimiter is swallowed
    // in runs, and empty cells between two tabs would be lost.
    case delimitermode::kTab: (void)setSeparators("\t", " ", "\"'", true, false); break;
    case delimitermode::kBlank: (void)setSeparators(" \t", " \t", "\"'", true, false); break;
    case delimitermode::kBlankRuns:
      (void)setSeparators(" \t", " \t", "\"'", true, false);
      collapseDelimiters_ = true;
      break;
    // Every separator of this mode is passed as a blank as well, which lets a mixed run of them
    // count once.
    default: (void)setSeparators(" \t,:;/\\|!", " \t,:;/\\|!", "\"'", true, false); break;
  }
}

void PastedTextReader::setDelimiterText(std::string_view delimiters) {
  (void)setSeparators(delimiters, " \t", "\"'", true, false);
  collapseDelimiters_ = false;
}

bool PastedTextReader::setSeparators(std::string_view delimiters, std::string_view blanks,
                                     std::string_view quotes, bool trimQuoted, bool multiLine) {
  // Tested before anything is assigned, so a refused call keeps the earlier separators.
  if (delimiters.size() > 31 || blanks.size() > 31 || quotes.size() > 7) return false;
  delimiters_ = delimiters;
  blanks_ = blanks;
  quotes_ = quotes;
  trimQuoted_ = trimQuoted;
  multiLine_ = multiLine;
  return true;
}

void PastedTextReader::rewind() {
  cursor_ = 0;
  line_ = 0;
  field_ = 0;
  lineEnded_ = false;
  expectField_ = false;
}

bool PastedTextReader::atLineEnd() const { return cursor_ >= end_ || isLineEnd(text_[cursor_]); }

// Skips what is left of the current line, then its end. False means that no text follows, also
// when the last line closes with a line end, so "a\n" has one line.
bool PastedTextReader::nextLine() {
  while (cursor_ < end_ && !isLineEnd(text_[cursor_])) ++cursor_;
  if (cursor_ >= end_) {
    lineEnded_ = true;
    return false;
  }
  // The pair CR LF is one line end; a CR or an LF alone is one too.
  if (text_[cursor_] == '\r' && cursor_ + 1 < end_ && text_[cursor_ + 1] == '\n') ++cursor_;
  ++cursor_;
  ++line_;
  field_ = 0;
  lineEnded_ = false;
  expectField_ = false;
  return cursor_ < end_;
}

// Returns the next field, or false at the end of the line. With tabs, "a\t\tb" gives "a", an empty
// field and "b". expectField_ carries the promise of a further field from one call to the next,
// and lineEnded_ stops the calls until nextLine, unless records may run over lines.
bool PastedTextReader::nextField(std::string& field) {
  field.clear();
  if (lineEnded_ && !multiLine_) return false;
  // Blanks (and blank delimiters) before the field; line ends too when
  // records run over lines.
  while (cursor_ < end_ && (isBlankChar(text_[cursor_]) || (multiLine_ && isLineEnd(text_[cursor_])))) {
    ++cursor_;
  }
  if (atLineEnd()) {
    // For "a," read with commas, the first call leaves expectField_ set, the second returns the
    // empty field here, and the third returns false.
    lineEnded_ = true;
    // A delimiter that is no blank promises a field: an empty one here.
    if (!expectField_) return false;
    expectField_ = false;
    ++field_;
    return true;
  }
  const char c = text_[cursor_];
  if (isQuote(c)) {
    ++cursor_;
    // Delimiters have no meaning inside quotes. A missing closing quote ends the field at the line
    // end, so it cannot swallow the lines that follow.
    while (cursor_ < end_ && !isLineEnd(text_[cursor_])) {
      // A doubled quote stands for one quote character: "a""b" in double quotes reads as a"b.
      if (text_[cursor_] == c) {
        if (cursor_ + 1 < end_ && text_[cursor_ + 1] == c) {
          field.push_back(c);
          cursor_ += 2;
          continue;
        }
        ++cursor_;
        break;
      }
      field.push_back(text_[cursor_++]);
    }
    if (trimQuoted_) {
      // Quoted text is trimmed even in the mode without blanks, by space and tab.
      const std::string trimmed = blanks_.empty() ? std::string(" \t") : blanks_;
      const size_t first = field.find_first_not_of(trimmed);
      field = first == std::string::npos ? std::string()
                                         : field.substr(first, field.find_last_not_of(trimmed) - first + 1);
    }
    // Anything up to the delimiter after the closing quote is dropped.
    while (cursor_ < end_ && !isLineEnd(text_[cursor_]) && !isDelimiter(text_[cursor_])) ++cursor_;
  } else {
    const size_t start = cursor_;
    while (cursor_ < end_ && !isLineEnd(text_[cursor_]) && !isDelimiter(text_[cursor_])) ++cursor_;
    // Leading blanks were skipped before the field began; the trailing ones are taken off after
    // the copy, since blanks inside the field must stay.
    field.assign(text_, start, cursor_ - start);
    while (!field.empty() && isBlankChar(field.back())) field.pop_back();
  }
  // The delimiter after the field: a run of them with collapsing; otherwise
  // one, a blank delimiter followed by another delimiter counting once.
  expectField_ = false;
  if (cursor_ < end_ && isDelimiter(text_[cursor_])) {
    if (collapseDelimiters_) {
      while (cursor_ < end_ && isDelimiter(text_[cursor_])) ++cursor_;
    } else {
      const bool blank = isBlankChar(text_[cursor_]);
      ++cursor_;
      if (blank) {
        while (cursor_ < end_ && isBlankChar(text_[cursor_])) ++cursor_;
        // In a text such as "a , b" where both blank and comma separate, the comma belongs to the
        // blank before it and does not open an empty field.
        if (cursor_ < end_ && isDelimiter(text_[cursor_]) && !isBlankChar(text_[cursor_])) ++cursor_;
      }
    }
    // A delimiter that is no blank promises a field, empty at a line end.
    expectField_ = !(isBlankChar(text_[cursor_ - 1]) && atLineEnd());
  }
  // Set together with the last field, so the state is already right before the call that returns
  // false.
  if (atLineEnd() && !expectField_) lineEnded_ = true;
  ++field_;
  return true;
}

// Reads the next field as a number. False means there was no field, with value NA.
bool PastedTextReader::nextNumber(double& value) {
  std::string field;
  value = NA;
  // Must be taken before nextField, which advances field_. When columns run down, the line number
  // picks the classifier instead.
  const int32_t column = columnsAcross_ ? field_ : line_;
  if (!nextField(field)) return false;
  if (column < static_cast<int32_t>(columns_.size())) {
    value = columns_[column].convertCell(field.data(), static_cast<int32_t>(field.size()));
  } else {
    // Columns that analyze has not seen are converted by a classifier without any history.
    ColumnClassifier plain;
    value = plain.convertCell(field.data(), static_cast<int32_t>(field.size()));
  }
  return true;
}

// Reads from the start whatever the position was; maxLines of 0 or less means no limit. Empty
// lines in the middle stay as records without fields, while those at the end are dropped.
std::vector<std::vector<std::string>> PastedTextReader::readAll(int32_t maxLines) {
  std::vector<std::vector<std::string>> lines;
  rewind();
  if (end_ == 0) return lines;
  do {
    std::vector<std::string> fields;
    std::string f;
    while (nextField(f)) fields.push_back(f);
    lines.push_back(std::move(fields));
    // Counts lines before the trailing empty ones are removed, so fewer than maxLines may come
    // back.
    if (maxLines > 0 && static_cast<int32_t>(lines.size()) >= maxLines) break;
  } while (nextLine());
  // A final line end leaves no line behind it.
  while (!lines.empty() && lines.back().empty()) lines.pop_back();
  rewind();
  return lines;
}

// Classifies the columns without the first record, judges that record against the types found, and
// classifies once more with it when it turns out to be data.
void PastedTextReader::analyze(int32_t namesMode, int32_t maxScanLines, const char* naValue) {
  const std::vector<std::vector<std::string>> lines = readAll(maxScanLines);
  // Records: the lines, or the columns of the lines when columns run down.
  std::vector<std::vector<std::string>> records;
  if (columnsAcross_) {
    records = lines;
  } else {
    size_t width = 0;
    for (const auto& l : lines) width = std::max(width, l.size());
    records.assign(width, {});
    for (const auto& l : lines) {
      // Turns lines into columns; short lines are filled with empty cells so that positions agree.
      // Lines {a, 1, 2} and {b, 3} become {a, b}, {1, 3} and {2, empty}.
      for (size_t c = 0; c < width; ++c) records[c].push_back(c < l.size() ? l[c] : std::string());
    }
  }
  size_t columnCount = 0;
  for (const auto& r : records) columnCount = std::max(columnCount, r.size());
  columns_.assign(columnCount, ColumnClassifier());
  auto add = [&](const std::vector<std::string>& record) {
    for (size_t c = 0; c < record.size(); ++c) {
      columns_[c].addCell(record[c].data(), static_cast<int32_t>(record[c].size()), true, false);
    }
  };
  auto decideAll = [&]() {
    for (ColumnClassifier& c : columns_) (void)c.decide(0.9, false, naValue);
  };
  // Leaving out the first record keeps a heading above numbers from making its column look like
  // text.
  for (size_t r = 1; r < records.size(); ++r) add(records[r]);
  decideAll();

  headerKind_ = headerkind::kData;
  if (!records.empty()) {
    const std::vector<std::string>& first = records.front();
    int32_t names = 0, empties = 0, numbers = 0;
    int32_t firstName = -1, lastName = -1;
    for (size_t c = 0; c < first.size(); ++c) {
      const std::string& f = first[c];
      if (f.empty()) {
        ++empties;
        continue;
      }
      // A text column takes any cell, so a fit there says nothing about whether the cell is a
      // value.
      const bool typed = records.size() > 1 && columns_[c].type() != columntype::kText;
      if (typed && columns_[c].readsAsValue(f.data(), static_cast<int32_t>(f.size()))) {
        ++numbers;
      } else if (records.size() == 1) {
        // With a single record there are no other cells to compare with, so the cell is classified
        // by itself.
        ColumnClassifier alone;
        alone.addCell(f.data(), static_cast<int32_t>(f.size()), true, false);
        (void)alone.decide(0.9, false, naValue);
        if (alone.type() != columntype::kText) ++numbers;
      }
      // Not an alternative to the number test: a cell can count as both.
      if (isName(f)) {
        ++names;
        if (firstName < 0) firstName = static_cast<int32_t>(c);
        lastName = static_cast<int32_t>(c);
      }
    }
    const auto fields = static_cast<int32_t>(first.size());
    // Empty cells do not speak against data, so a first record that is wholly empty counts as
    // data.
    const bool onlyNumbers = numbers + empties == fields;
    // The names must stand side by side and begin in the first or second column, which leaves room
    // for an empty corner cell.
    const bool together = names > 0 && firstName <= 1 && lastName - firstName + 1 == names;
    auto nameTests = [&]() {
      if (names == fields && fields > 0) return headerkind::kAllNames;
      // At least three quarters must be names and the rest empty: of four fields, three names pass
      // with 12 >= 12; of three fields, two names fail with 8 < 9.
      if (names + empties == fields && names * 4 >= fields * 3 && together) return headerkind::kMostlyNames;
      if (names > numbers) return headerkind::kMoreNames;
      return headerkind::kNotNumbers;
    };
    // Mode 0 never takes the first record as names, mode 1 decides by its contents, and other
    // modes take it as names in any case.
    if (namesMode == 0) {
      headerKind_ = onlyNumbers ? headerkind::kData : headerkind::kNotNumbers;
    } else if (namesMode == 1) {
      headerKind_ = onlyNumbers ? headerkind::kData : nameTests();
    } else {
      const int32_t k = nameTests();
      headerKind_ = k == headerkind::kNotNumbers ? headerkind::kMoreNames : k;
    }
    if (headerKind_ == headerkind::kData || headerKind_ == headerkind::kNotNumbers) {
      // The first record is data too: classify everything again.
      columns_.assign(columnCount, ColumnClassifier());
      for (const auto& r : records) add(r);
      decideAll();
    }
  }
  const bool headerIsData = headerKind_ == headerkind::kData || headerKind_ == headerkind::kNotNumbers;
  // Counts the records that were scanned, so a limit on the lines limits this number too.
  dataRows_ = static_cast<int32_t>(records.size()) - (headerIsData || records.empty() ? 0 : 1);
  // Trailing text columns that received no value are dropped.
  int32_t count = static_cast<int32_t>(columnCount);
  while (count > 0 && columnCategory(columns_[count - 1].type()) == 1 &&
         columns_[count - 1].emptyCells() == columns_[count - 1].cells()) {
    --count;
  }
  // columns_ keeps the dropped columns, so its size can be larger than this count.
  dataColumns_ = count;
}

// Counts the candidates line by line, then compares their average per line and how much they
// change from line to line. Tabs are tried first, then commas, then blanks; weaker thresholds at
// the end settle what none of these wins clearly.
int32_t PastedTextReader::guessDelimiterMode() const {
  // Per line, outside quotes: commas, semicolons, tabs and runs of blanks.
  struct Counts {
    double comma = 0, semicolon = 0, tab = 0, blankRuns = 0, blanks = 0;
  };
  std::vector<Counts> perLine;
  Counts current;
  bool inQuote = false, inBlankRun = false, lineHasText = false;
  int32_t pendingBlanks = 0;
  char quote = 0;
  for (size_t i = 0; i <= end_; ++i) {
    // A line end is supplied after the last character, so a last line without one is counted as
    // well.
    const char c = i < end_ ? text_[i] : '\n';
    if (isLineEnd(c)) {
      // Lines that are empty or hold just spaces are left out, since they would pull down the
      // averages and look like changes.
      if (lineHasText) perLine.push_back(current);
      current = Counts{};
      // Quotes do not reach over lines, so a lone apostrophe affects the rest of its own line and
      // no more.
      inQuote = inBlankRun = lineHasText = false;
      pendingBlanks = 0;
      continue;
    }
    if (inQuote) {
      if (c == quote) inQuote = false;
      continue;
    }
    if (c == '"' || c == '\'') {
      // This branch leaves the loop early, so the blanks between the last field and the quote must
      // be counted here.
      if (inBlankRun && pendingBlanks > 0) {
        current.blanks += pendingBlanks;
        current.blankRuns += 1;
      }
      pendingBlanks = 0;
      inQuote = true;
      quote = c;
      lineHasText = true;
      inBlankRun = false;
      continue;
    }
    if (c == ' ') {
      // Blanks before the first text are an indent and not counted. For "a  b c" the line ends up
      // with 3 blanks in 2 runs.
      if (lineHasText) ++pendingBlanks;
      inBlankRun = true;
      continue;
    }
    // A run of blanks counts only between fields, not at a line's ends.
    if (inBlankRun && pendingBlanks > 0 && c != '\t') {
      current.blanks += pendingBlanks;
      current.blankRuns += 1;
    }
    pendingBlanks = 0;
    inBlankRun = false;
    lineHasText = true;
    if (c == ',') current.comma += 1;
    if (c == ';') current.semicolon += 1;
    if (c == '\t') current.tab += 1;
  }
  if (perLine.empty()) return delimitermode::kNone;
  auto average = [&](double Counts::*m) {
    double s = 0;
    for (const Counts& k : perLine) s += k.*m;
    return s / static_cast<double>(perLine.size());
  };
  auto change = [&](double Counts::*m) {
    // A single line has no neighbour, so its counts pass as steady.
    if (perLine.size() < 2) return 0.0;
    double s = 0;
    for (size_t i = 1; i < perLine.size(); ++i) s += std::fabs(perLine[i].*m - perLine[i - 1].*m);
    return s / static_cast<double>(perLine.size() - 1);
  };
  const double tab = average(&Counts::tab), comma = average(&Counts::comma),
               semicolon = average(&Counts::semicolon), runs = average(&Counts::blankRuns),
               blanks = average(&Counts::blanks);
  // A candidate present on most lines with a steady count wins.
  auto steady = [&](double avg, double Counts::*m) {
    // Counts of 3, 3 and 2 average 2.67 and change by 0.5, under the limit of 1.07, so they are
    // steady. The floor of 1 keeps the limit at 0.4 for rare candidates.
    return avg >= 0.7 && change(m) < 0.4 * std::max(avg, 1.0);
  };
  if (steady(tab, &Counts::tab)) return delimitermode::kTab;
  if (steady(comma, &Counts::comma) && !(steady(semicolon, &Counts::semicolon) && semicolon > comma)) {
    return delimitermode::kComma;
  }
  // Words vary from line to line more than separators do, so blanks are allowed a larger change
  // than the other candidates.
  if (runs >= 0.7 && change(&Counts::blankRuns) < 1.25) {
    // Single blanks throughout: each blank separates; otherwise runs do.
    return blanks - runs < 0.1 ? delimitermode::kBlank : delimitermode::kBlankRuns;
  }
  if (tab < 0.1 && comma < 0.1 && runs < 0.1) return delimitermode::kNone;
  if (tab >= comma && tab >= 0.1) return delimitermode::kTab;
  if (comma >= 0.1) return delimitermode::kComma;
  return delimitermode::kBlankRuns;
}

}  // namespace tamrix
