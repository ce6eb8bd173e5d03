#pragma once
// The tally of the texts of one raw-file column, from which the column
// analysis decides whether the column holds numbers, dates or text, and
// which frequent non-numeric text may stand for a missing value.

#include <cstdint>
#include <map>
#include <string>
#include <string_view>

#include "runtime/dates/column_classifier.h"

namespace tamrix::dataset {

class ColumnTypeAnalyzer {
 public:
  // Counts one text (blanks around it trimmed, and with `unquote` one pair
  // of double quotes taken off) as a number, a date, an empty value (a
  // missing-value marker such as "NaN" or "." among them) or another text; numbers read with the grouping and the decimal comma the
  // field flags allow. Texts that read as numbers are never dates.
  void add(std::string_view text, bool unquote, uint32_t fieldFlags);

  struct Verdict {
    int32_t type = 20;
    int32_t width = 0;
    uint32_t flags = 0;
  };
  // At least `share` of the values that are neither the missing-value text
  // nor the most frequent other non-numeric text when that occurs twice or
  // more (a missing-value code the analysis may still find) numbers: a double (or, when `allowIntegers` and all are
  // integers, the narrowest integer type); dates (every readable text counts
  // when `dateColumn`): a date; otherwise text of the longest text's width.
  // A column with no values at all is numeric, or a date with `dateColumn`.
  [[nodiscard]] Verdict classify(double share, bool allowIntegers, bool dateColumn,
                                 const std::string* missingText) const;

  // The most frequent text that reads neither as a number nor as a date,
  // with its count; count 0 when there is none. On equal counts, the text
  // first in byte order.
  [[nodiscard]] std::pair<std::string, int32_t> mostFrequentText() const;

  int32_t numbers() const { return numbers_; }
  int32_t dates() const { return dates_; }
  int32_t texts() const { return texts_; }
  int32_t empties() const { return empties_; }

 private:
  int32_t numbers_ = 0;
  int32_t integers_ = 0;
  double least_ = 0;
  double greatest_ = 0;
  int32_t dates_ = 0;
  // Texts of any kind that read as dates, numbers among them.
  int32_t dateReadable_ = 0;
  int32_t texts_ = 0;
  int32_t empties_ = 0;
  int32_t longest_ = 0;
  // Counts of the texts that are neither numbers nor dates; bounded, so a
  // column of distinct texts cannot grow it without end.
  std::map<std::string, int32_t> frequent_;
  // The fields of the date texts, from which the layout of the column's
  // dates is decided (the order of day, month and year; a year and its
  // month; a time of day); bounded as the texts are. `laidOut_` counts the
  // texts that read as dates only in a layout decided so (02/28/2020).
  DateFormatStats layout_;
  int32_t laidOut_ = 0;
  // The date reader's hints for the layout found: 0 without one (every date
  // text reads as it stands); false when the texts that need a layout fit
  // none.
  [[nodiscard]] bool dateHints(uint32_t& hints) const;
};

// 1 when the text reads as the kind that `flags` names (0x02000000 a
// number, with the decimal comma of kFieldDecimalComma; 0x04000000 or
// 0x08000000 a date, through `datePicture` when one is given, else in the
// layout the flags' date hints name), -1 when it does not, 0 when the flags
// name neither.
[[nodiscard]] int32_t checkValueText(const char* text, int32_t length, uint32_t flags, const char* datePicture);

}  // namespace tamrix::dataset
