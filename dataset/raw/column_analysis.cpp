// The column analysis of text tables: the types of the columns that the
// layout left open, the number of heading lines and the missing-value text,
// all found from the first rows of the table.

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "dataset/core/text_utilities.h"
#include "dataset/raw/column_type_analyzer.h"
#include "dataset/raw/rawfile_engine.h"
#include "runtime/common/db_exception.h"
#include "runtime/dates/date_reader.h"
#include "runtime/dates/date_text.h"
#include "runtime/number_scan.h"
#include "runtime/text/text_helpers.h"

namespace tamrix::dataset {
namespace {

constexpr uint32_t kFlagNoGrouping = 0x00400000;
constexpr uint32_t kFlagDateAlt = 0x08000000;
constexpr size_t kMostRememberedTexts = 64;
constexpr size_t kLongestRememberedText = 32;
constexpr int32_t kAutoHeaderLimit = 8;
// Every value that is no missing-value marker must be of the kind: a column
// of numbers with one word among them is text, so that no word is lost.
constexpr double kKindShare = 1.0;
constexpr int32_t kMissingTextRowLimit = 40;

bool readsAsNumber(std::string_view t, uint32_t fieldFlags, double* value) {
  if (t.empty()) return false;
  NumberSpec spec;
  spec.conversion = 'g';
  spec.precision = kAnyPrecision;
  spec.flags = (fieldFlags & kFlagNoGrouping) == 0 ? numflag::kThousands : 0;
  if ((fieldFlags & kFieldDecimalComma) != 0) spec.flags |= numflag::kDecimalComma;
  int32_t used = 0;
  double x = 0;
  int32_t error = 0;
  const int32_t status = scanNumberBySpec(spec, t.data(), static_cast<int32_t>(t.size()), &used, &x, &error);
  // Status 1 still delivers the value: a long number written without the
  // grouping the reader allows.
  if ((status != kScanNumber && status != kScanNotAllowed) || error != 0) return false;
  while (used < static_cast<int32_t>(t.size()) && isBlankIn(t[static_cast<size_t>(used)], BlankSet::kSpaceTab)) ++used;
  // A number beyond the range of a double (the largest one written with
  // fewer digits, say) is still a number: it reads as the largest.
  if (used != static_cast<int32_t>(t.size()) || std::isnan(x)) return false;
  if (value != nullptr) *value = x;
  return true;
}

bool readsAsDate(std::string_view t, const char* picture, uint32_t hints = 0) {
  if (t.empty()) return false;
  int32_t day = -1;
  int32_t ms = -1;
  int32_t consumed = 0;
  bool ok = false;
  if (picture != nullptr && picture[0] != '\0') {
    ok = parseDateByPicture(day, ms, picture, t.data(), static_cast<int32_t>(t.size()), &consumed);
  } else {
    int32_t unit = 0;
    int32_t count = 0;
    ok = parseDateTextCore(day, ms, t.data(), static_cast<int32_t>(t.size()), &consumed, true, nullptr,
                           static_cast<int32_t>(hints & kFieldDateHints), unit, count);
  }
  return ok && consumed == static_cast<int32_t>(t.size()) && day >= 0;
}

// The texts a column's date layout is decided from: enough to decide it,
// few enough that a scan of every row keeps no more than these.
constexpr int32_t kMostLaidOutTexts = 10000;

}  // namespace

int32_t checkValueText(const char* text, int32_t length, uint32_t flags, const char* datePicture) {
  const std::string_view t =
      trimmedView(std::string_view(text, static_cast<size_t>(std::max(length, 0))), BlankSet::kSpaceTab);
  if ((flags & kFieldFlagNumber) != 0) return readsAsNumber(t, flags, nullptr) ? 1 : -1;
  if ((flags & (kFieldFlagDate | kFlagDateAlt)) != 0) return readsAsDate(t, datePicture, flags) ? 1 : -1;
  return 0;
}

void ColumnTypeAnalyzer::add(std::string_view text, bool unquote, uint32_t fieldFlags) {
  std::string_view t = trimmedView(text, BlankSet::kSpaceTab);
  if (unquote && t.size() >= 2 && t.front() == '"' && t.back() == '"')
    t = trimmedView(t.substr(1, t.size() - 2), BlankSet::kSpaceTab);
  if (t.empty()) {
    ++empties_;
    return;
  }
  longest_ = std::max(longest_, static_cast<int32_t>(t.size()));
  // "NaN", "-inf", "." and the like read as missing values: they make no
  // column text, and a column of nothing else is numeric.
  if (isMissingValueMarkerText(t)) {
    ++empties_;
    return;
  }
  double x = 0;
  const bool number = readsAsNumber(t, fieldFlags, &x);
  bool date = readsAsDate(t, nullptr);
  if (!number && layout_.cellCount() < kMostLaidOutTexts) {
    // Its fields go to the layout's decision; a text that reads as a date
    // in some layout only (month first, a year and its month, a time) is a
    // date when the column's layout is found.
    const bool laidOut = layout_.addText(t.data(), static_cast<int32_t>(t.size()));
    if (laidOut && !date) {
      ++laidOut_;
      date = true;
    }
  }
  if (date) ++dateReadable_;
  if (number) {
    if (numbers_ == 0) least_ = greatest_ = x;
    least_ = std::min(least_, x);
    greatest_ = std::max(greatest_, x);
    if (x == std::floor(x)) ++integers_;
    ++numbers_;
    return;
  }
  if (date) {
    ++dates_;
    return;
  }
  ++texts_;
  if (t.size() > kLongestRememberedText) return;
  auto found = frequent_.find(std::string(t));
  if (found != frequent_.end()) {
    ++found->second;
  } else if (frequent_.size() < kMostRememberedTexts) {
    frequent_.emplace(std::string(t), 1);
  }
}

std::pair<std::string, int32_t> ColumnTypeAnalyzer::mostFrequentText() const {
  std::pair<std::string, int32_t> best{std::string(), 0};
  for (const auto& [text, count] : frequent_)
    if (count > best.second) best = {text, count};
  return best;
}

ColumnTypeAnalyzer::Verdict ColumnTypeAnalyzer::classify(double share, bool allowIntegers, bool dateColumn,
                                                         const std::string* missingText) const {
  int32_t setAside = 0;
  if (missingText != nullptr && !missingText->empty()) {
    const auto found = frequent_.find(*missingText);
    if (found != frequent_.end()) setAside = found->second;
  }
  std::pair<std::string, int32_t> other{std::string(), 0};
  for (const auto& [text, count] : frequent_)
    if (count > other.second && (missingText == nullptr || text != *missingText)) other = {text, count};
  // A frequent text may be a missing-value code among numbers or dates; in
  // a column of nothing but texts it is a text like the others ("Germany"
  // in every row), and the column is text.
  if (other.second >= 2 && numbers_ + dates_ > 0) setAside += other.second;
  const int32_t values = numbers_ + dates_ + texts_ - setAside;
  Verdict v;
  if (values <= 0) {
    v.type = dateColumn ? DsTypeDateDays : DsTypeDouble;
    v.flags = dateColumn ? kFieldFlagDate : kFieldFlagNumber;
    return v;
  }
  const double needed = share * values;
  uint32_t hints = 0;
  const bool laidOut = dateHints(hints);
  if (dateColumn && dateReadable_ >= needed && laidOut) {
    v.type = DsTypeDateDays;
    v.flags = kFieldFlagDate | hints;
    return v;
  }
  if (numbers_ >= needed) {
    v.type = DsTypeDouble;
    if (allowIntegers && integers_ == numbers_) {
      if (least_ >= -128 && greatest_ <= 127) {
        v.type = DsTypeInt8;
      } else if (least_ >= -32768 && greatest_ <= 32767) {
        v.type = DsTypeInt16;
      } else if (least_ >= -2147483648.0 && greatest_ <= 2147483647.0) {
        v.type = DsTypeInt32;
      }
    }
    v.flags = kFieldFlagNumber;
    return v;
  }
  if (dates_ >= needed && laidOut) {
    v.type = DsTypeDateDays;
    v.flags = kFieldFlagDate | hints;
    return v;
  }
  v.type = DsTypeVarChar;
  v.width = std::max(longest_, 1);
  v.flags = kFieldFlagText;
  return v;
}

bool ColumnTypeAnalyzer::dateHints(uint32_t& hints) const {
  hints = 0;
  int32_t firstField = 0;
  uint32_t flags = 0;
  int32_t code = 0;
  // The share of the cells is the caller's to judge: the layout is only
  // asked which it is.
  if (!layout_.decide(false, 0.0, firstField, flags, code)) return laidOut_ == 0;
  // The flags are the date reader's hints, bit for bit.
  hints = flags & static_cast<uint32_t>(kFieldDateHints);
  return true;
}

void rawfile_engine::analyzeColumns(int32_t scanRows) {
  if (writing != 0) return;
  rawfile_layout& s = layout_;
  const int32_t columns = s.variables.count();
  std::vector<int32_t> open;
  for (int32_t i = 0; i < columns; ++i)
    if ((s.field_flags[static_cast<size_t>(i)] & kFieldFlagTypeOpen) != 0) open.push_back(i);
  std::vector<ColumnTypeAnalyzer> analyzers(open.size());

  int32_t headerLimit = s.header_auto != 0 ? kAutoHeaderLimit : s.header_lines;
  if (s.last_row < headerLimit) headerLimit = s.last_row - 1;
  const uint8_t dropped = s.drop_empty_lines;
  s.drop_empty_lines = 0;
  // The compiled missing-value text ("NA") stays the missing value while the
  // analysis looks for another and after it finds none: a column of numbers
  // with one "NA" is numeric, not text.
  const std::string compiledMissing = s.na_auto != 0 ? s.na_text : std::string();
  if (s.na_auto != 0) s.na_text.clear();
  table_open = true;
  // Restores what the analysis switched however it ends.
  struct Restore {
    rawfile_engine& e;
    uint8_t dropped;
    ~Restore() {
      e.layout_.drop_empty_lines = dropped;
      e.table_open = false;
    }
  } restore{*this, dropped};

  std::string scratch;
  const auto textOf = [&](int32_t i) -> std::string_view {
    const DsColumnElement& value = columnElement(i);
    if (value.state != DsStateValid) return {};
    scratch.assign(static_cast<size_t>(value.storageSize()) + 2, '\0');
    int32_t n = 0;
    (void)value.toText(scratch.data(), static_cast<int32_t>(scratch.size()), 0, &n);
    return std::string_view(scratch.data(), static_cast<size_t>(std::max(n, 0)));
  };
  // The decimal comma of the layout is how every field's numbers read.
  const auto readingFlags = [&](int32_t i) {
    return s.field_flags[static_cast<size_t>(i)] & kFieldDecimalComma;
  };
  const auto offer = [&](bool withOwnFlags) {
    for (size_t k = 0; k < open.size(); ++k) {
      const int32_t i = open[k];
      if (columnElement(i).state != DsStateValid) continue;
      analyzers[k].add(textOf(i), false,
                       withOwnFlags ? s.field_flags[static_cast<size_t>(i)] : readingFlags(i));
    }
  };
  const auto classifyAll = [&](std::vector<ColumnTypeAnalyzer::Verdict>& verdicts) {
    const std::string* missing = !s.na_text.empty() && s.na_auto == 0 ? &s.na_text
                                 : !compiledMissing.empty()          ? &compiledMissing
                                                                     : nullptr;
    verdicts.clear();
    for (size_t k = 0; k < open.size(); ++k) {
      const bool dateColumn = (s.field_flags[static_cast<size_t>(open[k])] & kFieldFlagDate) != 0;
      verdicts.push_back(analyzers[k].classify(kKindShare, false, dateColumn, missing));
    }
  };

  int32_t rowsScanned = 0;
  if (!open.empty()) {
    for (int32_t pass = 0; pass < 2; ++pass) {
      rewind(0);
      row_position = 0;
      rowsScanned = 0;
      bool beyond = false;
      try {
        for (int32_t r = 0; r < scanRows && readRow(); ++r) {
          ++rowsScanned;
          if (r < headerLimit) continue;
          beyond = true;
          offer(false);
        }
      } catch (const db_exception& e) {
        if (e.code == kErrorUserAbort) throw;
      }
      if (beyond || pass == 1) break;
      headerLimit = 1;
    }
  }
  std::vector<ColumnTypeAnalyzer::Verdict> verdicts;
  classifyAll(verdicts);

  if (s.na_auto != 0) {
    std::map<std::string, int32_t> totals;
    std::vector<std::string> order;
    for (size_t k = 0; k < open.size(); ++k) {
      if (verdicts[k].type == DsTypeVarChar) continue;
      const auto [text, count] = analyzers[k].mostFrequentText();
      if (count < 2) continue;
      if (totals.find(text) == totals.end()) order.push_back(text);
      totals[text] += count;
    }
    std::string best;
    int32_t bestTotal = 0;
    for (const std::string& text : order) {
      if (totals[text] > bestTotal) {
        best = text;
        bestTotal = totals[text];
      }
    }
    if (bestTotal > 2 ||
        (bestTotal == 2 && static_cast<int64_t>(open.size()) * rowsScanned <= kMissingTextRowLimit)) {
      s.na_text = best;
      // Classified again with the text as the missing value.
      const uint8_t automatic = s.na_auto;
      s.na_auto = 0;
      classifyAll(verdicts);
      s.na_auto = automatic;
    } else {
      s.na_text = compiledMissing;
    }
  }

  if (s.header_auto != 0) {
    rewind(0);
    row_position = 0;
    int32_t firstData = -1;
    int32_t lastCandidate = -1;
    int32_t rowsRead = 0;
    try {
      for (int32_t r = 0; r < headerLimit && readRow(); ++r) {
        ++rowsRead;
        int32_t missing = 0;
        int32_t noVerdict = 0;
        int32_t matches = 0;
        bool anyText = false;
        for (int32_t i = 0; i < columns; ++i) {
          if (columnElement(i).state != DsStateValid) {
            ++missing;
            continue;
          }
          const std::string_view t = textOf(i);
          if (!trimmedView(t, BlankSet::kSpaceTab).empty()) anyText = true;
          uint32_t flags = s.field_flags[static_cast<size_t>(i)];
          const auto at = std::find(open.begin(), open.end(), i);
          if (at != open.end())
            flags = verdicts[static_cast<size_t>(at - open.begin())].flags | readingFlags(i);
          const DsVariable& v = s.variables.at(i);
          const char* picture = nullptr;
          if ((flags & kFieldFlagDate) != 0 && v.scale > 0 && static_cast<size_t>(v.scale) <= s.date_formats.size())
            picture = s.date_formats[static_cast<size_t>(v.scale) - 1].c_str();
          const int32_t verdict = checkValueText(t.data(), static_cast<int32_t>(t.size()), flags, picture);
          if (verdict > 0) ++matches;
          if (verdict == 0) ++noVerdict;
        }
        const bool data = (missing < columns && missing + noVerdict + matches == columns) || matches > 1 ||
                          (columns == 2 && matches == 1);
        if (data) {
          firstData = r;
          break;
        }
        if (anyText) lastCandidate = r;
      }
    } catch (const db_exception& e) {
      if (e.code == kErrorUserAbort) throw;
    }
    const int32_t before = firstData >= 0 ? firstData : rowsRead;
    if (lastCandidate >= 0) {
      s.header_lines = dropped != 0 ? lastCandidate + 1 : before;
    } else if (dropped == 0) {
      s.header_lines = before;
    }
    if (!open.empty() && firstData >= 0) {
      // The rows the tally skipped below the limit, the held row first.
      offer(true);
      try {
        for (int32_t r = firstData + 1; r < headerLimit && readRow(); ++r) offer(true);
      } catch (const db_exception& e) {
        if (e.code == kErrorUserAbort) throw;
      }
      classifyAll(verdicts);
    }
  }

  for (size_t k = 0; k < open.size(); ++k) {
    DsVariable& v = s.variables.at(open[k]);
    v.type = verdicts[k].type;
    v.width = verdicts[k].width;
    v.setFormat("");
    s.field_flags[static_cast<size_t>(open[k])] = verdicts[k].flags | readingFlags(open[k]);
  }
}

}  // namespace tamrix::dataset
