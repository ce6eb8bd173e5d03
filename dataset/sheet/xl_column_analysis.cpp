// The column analysis of a spreadsheet range opened for reading: how many
// rows at the top are headings, which text stands for a missing value,
// what each column is called and labelled, and its type.

#include <algorithm>
#include <map>

#include "dataset/core/value_kind_statistics.h"
#include "dataset/sheet/spreadsheet_file.h"
#include "dataset/sheet/spreadsheet_wrapper.h"
#include "dataset/sheet/xl_set.h"
#include "runtime/dates/date_reader.h"
#include "runtime/text/text_helpers.h"

namespace tamrix::dataset {
namespace {

constexpr int32_t kMostHeaderRows = 8;
// Every cell that is no missing-value marker must be of the kind: one word
// among numbers makes the column text, so that no word is lost.
constexpr double kShare = 1.0;
constexpr int32_t kCellTextLimit = 256;
// Longer header texts are not tried as dates.
constexpr size_t kDateTextLimit = 63;

// Says which heading rows make up a column's name; the others go to its label. With kNamesNone all
// go to the label, with kNamesDiscard none are used, and kNamesRaw gathers all of them in the
// name, a line break after each cell.
enum NamePos : int32_t { kNamesAll = 0, kNamesFirst, kNamesLast, kNamesNone, kNamesDiscard, kNamesRaw };

// The cast to unsigned char prevents sign extension: byte 0xE9 becomes 0x00E9, not 0xFFE9.
std::u16string widen(std::string_view text) {
  std::u16string out;
  for (const char c : text) out.push_back(static_cast<unsigned char>(c));
  return out;
}

// Characters from 0x80 to 0x9F and from 0x100 up have no counterpart in widen's mapping that is
// kept here, so they become a question mark.
std::string narrow(const char16_t* text, int32_t length) {
  std::string out;
  for (int32_t i = 0; i < length; ++i) {
    const char16_t c = text[i];
    out += c < 0x80 || (c >= 0xA0 && c < 0x100) ? static_cast<char>(c) : '?';
  }
  return out;
}

}  // namespace

// Rows that may be headings are held back at first: the rows below them settle the column kinds,
// and the top rows are then compared with those kinds. Held-back rows that prove to be data are
// added and the kinds judged anew before types are set. The wrapper is left on the first data row.
void XLSet::analyzeColumns() {
  const int32_t rows = range_.rowCount();
  const int32_t columns = range_.columnCount();
  // Detection leaves at least half the range as data: 10 rows allow 5 heading rows, 100 rows allow
  // 8, a single row none. A given count is cut to the rows there are.
  const int32_t headerLimit = detectHeaderRows_ ? std::min(kMostHeaderRows, rows / 2) : std::min(headerRows_, rows);
  const int32_t sampleEnd = std::min(rows, kMostSampledRows);
  std::vector<ValueKindStatistics> stats(static_cast<size_t>(columns));
  std::vector<uint8_t> seen(static_cast<size_t>(columns));

  // Feeds rows [from, to) to the statistics, an empty value for a column
  // without a cell.
  const auto sample = [&](int32_t from, int32_t to) {
    if (from >= to) return;
    wrapper_->seekRow(from);
    for (int32_t row = from; row < to; ++row) {
      std::fill(seen.begin(), seen.end(), 0);
      int32_t kind = 0, length = 0, column = 0;
      const void* value = nullptr;
      while (wrapper_->readCell(kind, value, length, column)) {
        // The first cell of a column counts and repeats are ignored; reading goes on to false,
        // since that is what moves the wrapper to the next row.
        if (column < 0 || column >= columns || seen[static_cast<size_t>(column)] != 0) continue;
        seen[static_cast<size_t>(column)] = 1;
        stats[static_cast<size_t>(column)].addCell(kind, value, length, true, true);
      }
      for (int32_t c = 0; c < columns; ++c)
        if (seen[static_cast<size_t>(c)] == 0) stats[static_cast<size_t>(c)].addCell(kCellEmpty, nullptr, 0, true, true);
    }
  };
  const auto judgeAll = [&](const char16_t* missing) {
    for (auto& s : stats) s.judge(kShare, missing);
  };

  sample(headerLimit, sampleEnd);
  std::u16string missing = widen(naText_);
  // Without a given marker the first judgement uses none, so that the search below can look for
  // one.
  judgeAll(naIsDefault_ ? nullptr : missing.c_str());

  if (naIsDefault_) {
    std::map<std::u16string, int32_t> totals;
    for (const auto& s : stats) {
      // Words in a text column are its data and no sign of a missing value.
      if (s.inferredKind() == kCellWideText) continue;
      int32_t length = 0, count = 0;
      const char16_t* text = s.mostFrequentText(length, count);
      if (text != nullptr) totals[std::u16string(text, static_cast<size_t>(length))] += count;
    }
    const std::u16string* best = nullptr;
    int32_t bestTotal = 0;
    // Counts are summed over the columns; on a tie the text that sorts first wins, as the map is
    // ordered and the comparison strict.
    for (const auto& [text, total] : totals)
      if (total > bestTotal) best = &text, bestTotal = total;
    const int64_t cells = static_cast<int64_t>(columns) * std::max(sampleEnd, headerLimit);
    // Three occurrences are enough, or two in a small range: 4 columns by 10 rows make 40 cells,
    // where two suffice, but 5 by 10 need three.
    if (best != nullptr && (bestTotal > 2 || (bestTotal > 1 && cells <= 40))) {
      naText_ = narrow(best->c_str(), static_cast<int32_t>(best->size()));
      missing = *best;
    }
    // With the marker known, a column of numbers broken only by that text can now be judged
    // numeric.
    judgeAll(missing.c_str());
  }

  // Whether a header-row cell is empty, read as it arrives (its value goes
  // stale at the next cell); a text in a date column that reads as a date
  // counts as a date.
  const auto classify = [&](int32_t column, int32_t kind, const void* value, int32_t length, int32_t& cellKind) {
    // The lambda answers true for a cell to be ignored, which includes blanks and the
    // missing-value text; otherwise cellKind holds the kind to compare.
    cellKind = kind;
    if (kind == kCellEmpty) return true;
    if (kind != kCellText && kind != kCellWideText) return false;
    const std::string text = trimmedText(kind == kCellText
                                         ? std::string(static_cast<const char*>(value), static_cast<size_t>(std::max(length, 0)))
                                         : narrow(static_cast<const char16_t*>(value), length), BlankSet::kSpaceTab);
    if (text.empty() || text == naText_) return true;
    const ValueKindStatistics& s = stats[static_cast<size_t>(column)];
    if (s.inferredKind() == kCellDate && text.size() <= kDateTextLimit) {
      int32_t day = -1, ms = -1, consumed = 0;
      if (parseDateText(day, ms, text.data(), static_cast<int32_t>(text.size()), &consumed, true, false, nullptr,
                        s.datePicture()) &&
          day >= 0)
        cellKind = kCellDate;
    }
    return false;
  };

  if (detectHeaderRows_) {
    wrapper_->seekRow(0);
    bool passedNonEmpty = false;
    int32_t line = 0;
    for (; line < headerLimit && line < rows; ++line) {
      std::fill(seen.begin(), seen.end(), 0);
      int32_t filled = 0, matches = 0, contradictions = 0;
      int32_t kind = 0, length = 0, column = 0;
      const void* value = nullptr;
      while (wrapper_->readCell(kind, value, length, column)) {
        if (column < 0 || column >= columns || seen[static_cast<size_t>(column)] != 0) continue;
        seen[static_cast<size_t>(column)] = 1;
        int32_t cellKind = kind;
        if (classify(column, kind, value, length, cellKind)) continue;
        ++filled;
        const int32_t agreement = stats[static_cast<size_t>(column)].kindAgreement(cellKind);
        if (agreement > 0) ++matches;
        if (agreement < 0) ++contradictions;
      }
      // The first row that looks like data ends the headings. "Year" and "Sales" over two number
      // columns contradict twice and are passed; 2020 and 5 below match twice, so the loop stops
      // with line = 1.
      if ((filled > 0 && contradictions == 0) || matches > 1) break;
      if (filled > 0) passedNonEmpty = true;
    }
    // Blank rows alone do not count as headings; they do when a filled heading row was passed as
    // well.
    headerRows_ = passedNonEmpty ? line : 0;
  }

  // Names and labels.
  std::vector<uint8_t> nameGiven(static_cast<size_t>(columns)), labelGiven(static_cast<size_t>(columns));
  for (int32_t c = 0; c < columns; ++c) {
    DsVariable& v = variables_[static_cast<size_t>(c)];
    v.name = counted_string();
    v.label = counted_string();
    if (namePos_ == kNamesRaw) continue;
    if (static_cast<size_t>(c) < userNames_.size() && !userNames_[static_cast<size_t>(c)].empty()) {
      v.name = counted_string(std::string_view(userNames_[static_cast<size_t>(c)]));
      // Marks the name as the user's, so the heading rows below add nothing to it.
      nameGiven[static_cast<size_t>(c)] = 1;
    }
    if (static_cast<size_t>(c) < userLabels_.size() && !userLabels_[static_cast<size_t>(c)].empty()) {
      v.label = counted_string(std::string_view(userLabels_[static_cast<size_t>(c)]));
      labelGiven[static_cast<size_t>(c)] = 1;
    }
  }
  if (headerRows_ > 0) wrapper_->seekRow(0);
  for (int32_t line = 0; line < headerRows_ && line < rows; ++line) {
    const bool nameRow = namePos_ == kNamesAll || namePos_ == kNamesRaw || (namePos_ == kNamesFirst && line == 0) ||
                         (namePos_ == kNamesLast && line == headerRows_ - 1);
    int32_t kind = 0, length = 0, column = 0;
    const void* value = nullptr;
    std::string text;
    while (wrapper_->readCell(kind, value, length, column)) {
      if (column < 0 || column >= columns) continue;
      if (cellText(kind, value, length, text, kCellTextLimit) > 0) text.clear();
      DsVariable& v = variables_[static_cast<size_t>(column)];
      if (namePos_ == kNamesRaw) {
        v.name = counted_string(std::string_view(std::string(v.name.view()) + text + "\n"));
        continue;
      }
      if (namePos_ == kNamesDiscard || text.empty()) continue;
      counted_string& target = nameRow ? v.name : v.label;
      if (nameRow ? nameGiven[static_cast<size_t>(column)] != 0 : labelGiven[static_cast<size_t>(column)] != 0)
        continue;
      // Headings over several rows join from the top down: "Net" above "Sales" gives "Net Sales".
      const std::string joined = target.length() > 0 ? std::string(target.view()) + " " + text : text;
      target = counted_string(std::string_view(joined));
    }
  }
  if (namePos_ != kNamesRaw) {
    int32_t unnamed = 0;
    for (auto& v : variables_)
      if (v.name.length() == 0) v.name = defaultColumnName(unnamed++);
  }

  // Detection found fewer headings than were held back, so the rest is data and must count for
  // kinds and text widths.
  if (headerRows_ < headerLimit) {
    sample(headerRows_, headerLimit);
    judgeAll(missing.c_str());
  }
  wrapper_->seekRow(headerRows_);

  for (int32_t c = 0; c < columns; ++c) {
    DsVariable& v = variables_[static_cast<size_t>(c)];
    const ValueKindStatistics& s = stats[static_cast<size_t>(c)];
    int32_t kind = s.inferredKind();
    // A column format of 1 leaves the inferred kind in force; another value replaces it.
    const bool forced = static_cast<size_t>(c) < columnFormats_.size() && columnFormats_[static_cast<size_t>(c)] != 1;
    if (forced) kind = columnFormats_[static_cast<size_t>(c)];
    v.scale = 0;
    switch (kind) {
      case 2:
      case kCellWideText:
        v.type = DsTypeVarChar;
        // A column without any text still gets width 1, never 0.
        v.width = std::max(s.textWidth(), 1);
        break;
      case kCellInteger:
        v.type = DsTypeInt32;
        v.width = 4;
        break;
      case kCellDate:
        v.type = DsTypeDateDays;
        v.width = 8;
        datePictures_[static_cast<size_t>(c)] = s.datePicture();
        break;
      // Any other kind, inferred or forced, is held as a double.
      default:
        v.type = DsTypeDouble;
        v.width = 8;
    }
    v.setFormat("");
  }
  // One before the first data row, so that advancing by one lands on the row the wrapper was
  // positioned at.
  rowIndex_ = headerRows_ - 1;
}

}  // namespace tamrix::dataset
