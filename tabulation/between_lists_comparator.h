#pragma once
// Comparing rows of two pages by lists of key columns (an identifier and a
// date, for example): row i of list A against row j of list B, member by
// member, numbers against texts through the value maps, with the pages'
// observation dates as a last key when one list has fewer members, and
// periods of a conversion calendar in place of date values.

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "matrix/ordering/indexed_comparator.h"
#include "runtime/dates/frequency_calendar.h"
#include "tabulation/key_columns.h"

namespace tamrix {

// Flags of compare.
namespace rowcompare {
inline constexpr int32_t kDescending = 0x1;    // negates comparisons of present values
inline constexpr int32_t kMissingFirst = 0x2;  // negates comparisons that meet a missing value
}  // namespace rowcompare

// -1, 0 or 1 for two cells ordered ascending, NaN and the empty text below
// every value (two missing cells equal); text against number compares the
// number's text (through B's value map), number against text the text's
// number (through A's value map).
int32_t compareKeyCells(const KeyColumn& a, int32_t rowA, const KeyColumn& b, int32_t rowB);

class BetweenSerlistComparator final : public IIndexedComparator {
 public:
  // The key count is the number of members of A; with A empty, 1 when A's
  // calendar is dated (the observation date is the key), else 0.
  BetweenSerlistComparator(const FrequencyCalendar& calendarA, std::span<const KeyColumn> listA,
                           const FrequencyCalendar& calendarB, std::span<const KeyColumn> listB,
                           const FrequencyCalendar* conversionCalendar = nullptr);

  // Negative, 0 or positive; outLeft / outRight report a missing value of
  // A / B among the keys.
  [[nodiscard]] int32_t compare(int32_t i, int32_t j, int32_t flags, bool& outLeft, bool& outRight) override;

  [[nodiscard]] int32_t keyCount() const { return keyCount_; }

 private:
  // A key value as a number, or the text of a text key.
  struct KeyValue {
    bool text = false;
    double number = 0;
    StrnRef cell;
    bool missing() const;
  };
  KeyValue valueOf(bool sideA, int32_t member, int32_t row, bool lastKey) const;
  double periodOf(double dateNumber) const;

  int32_t keyCount_ = 0;
  std::vector<KeyColumn> listA_;
  FrequencyCalendar calendarA_;
  std::vector<KeyColumn> listB_;
  FrequencyCalendar calendarB_;
  std::optional<FrequencyCalendar> conversion_;
};

// The alignment codes (index_merge.h) of two lists of rows of two pages,
// compared by their key lists: rows in the order of each index (positions
// without), runs closed by their break bytes. Returns the number of codes;
// codes needs room for nA + nB.
int32_t mergeRowsBetweenLists(uint8_t* codes, BetweenSerlistComparator& comparator, int32_t nA,
                              const int32_t* indexA, const int8_t* breaksA, int32_t nB, const int32_t* indexB,
                              const int8_t* breaksB, int32_t flags);

}  // namespace tamrix
