#pragma once
// The date-format guesser: samples of a column, texts or numbers, are
// collected; deciding tells whether they are dates and how to read them:
// for texts the order of day, month and year (the order hints of the date
// reader), for numbers the numeric convention (years, packed YYYYMMDD
// digits or days since 1899-12-30 with a day fraction).

#include <cstdint>
#include <vector>

#include "runtime/dates/date_pair.h"

namespace tamrix {

class DateGuesser {
 public:
  void reset();
  // A text sample; true when it reads as a date.
  bool addText(const char* text, int32_t length);
  void addNumber(double value);

  // Decides from the samples; true when at least `threshold` (a share, 0 to
  // 1) of them read under the decided picture or convention.
  bool decide(double threshold);
  // Samples that do not read under the decision.
  int32_t failures() const { return failures_; }
  int32_t samples() const { return static_cast<int32_t>(texts_.size() + numbers_.size()); }
  // The reader's order hints of the decided picture (0 when the texts need
  // none).
  int32_t pictureHints() const { return hints_; }
  // The numeric convention decided (a code of the date numbers), -1 when none.
  int32_t convention() const { return convention_; }
  // A number read by the decided convention; NA when it is no date.
  DatePair convert(double value) const;

 private:
  struct Fields {
    int32_t value[3];
    bool monthName[3];
  };
  std::vector<Fields> texts_;  // three-field texts
  int32_t otherTexts_ = 0;     // texts read with fewer fields
  int32_t unreadTexts_ = 0;
  std::vector<double> numbers_;
  int32_t failures_ = 0;
  int32_t hints_ = 0;
  int32_t convention_ = -1;
};

}  // namespace tamrix
