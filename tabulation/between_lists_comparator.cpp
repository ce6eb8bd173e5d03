/*
 * Orders a row of one page against a row of another, key by key, and hands that ordering to the
 * merge that aligns the two pages. The comparator fetches each key through valueOf, from a key
 * column or, past the end of a list, from the page calendar's observation date. The first key that
 * differs decides the order, yet later keys are still read so that missing values are reported.
 * Keys of unlike kinds go through compareKeyCells, which can also be called alone and puts missing
 * cells lowest.
 */
#include "tabulation/between_lists_comparator.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <string>

#include "platform/text/code_page.h"
#include "runtime/dates/date_arithmetic.h"
#include "runtime/dates/date_pair.h"
#include "runtime/display_format.h"
#include "runtime/missing_value.h"
#include "tabulation/index_merge.h"
#include "runtime/text/vstring.h"

namespace tamrix {
namespace {

bool isMissingNumber(double x) { return std::isnan(x); }

// NaN fails both tests and would come out equal to everything, so callers screen missing values
// first.
int32_t compareNumbers(double a, double b) { return a < b ? -1 : (a > b ? 1 : 0); }

// The text of B's number, through B's value map and display word, in a cell
// at least as wide as A's (and 32).
std::string numberText(const KeyColumn& b, double value, int32_t widthA) {
  const vstring& shown = valueText(value, b.displayWord, false, b.valueMap);
  std::string text(shown.text(), static_cast<size_t>(shown.length()));
  // The shown text without the blanks that align it.
  const size_t first = text.find_first_not_of(' ');
  // Blanks inside the text stay: "  12.5 " has first = 2 and its last nonblank at 5, so 4
  // characters are kept. A text of blanks alone becomes empty.
  text =
      first == std::string::npos ? std::string() : text.substr(first, text.find_last_not_of(' ') - first + 1);
  const auto width = static_cast<size_t>(std::max(widthA, 32));
  // The cut counts bytes: a width of 8 in A still allows 32, a width of 40 allows 40.
  if (text.size() > width) text.resize(width);
  return text;
}

// Reduces the platform result to -1, 0 or 1, so callers can negate it and pass it on as it is.
int32_t compareTextViews(std::string_view a, std::string_view b) {
  const int c = platform::compareUserText(a, b);
  return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

// Ascending order with the missing-value rule: a missing A is above, a
// missing B below, two missing equal.
int32_t orderWithMissing(bool missingA, bool missingB, int32_t present) {
  // `present` is returned only when neither side is missing; callers that have already found a
  // missing value pass 0 for it.
  if (missingA) return missingB ? 0 : 1;
  if (missingB) return -1;
  return present;
}

}  // namespace

int32_t compareKeyCells(const KeyColumn& a, int32_t rowA, const KeyColumn& b, int32_t rowB) {
  if (a.isText() && b.isText()) {
    const StrnRef ca = a.cell(rowA), cb = b.cell(rowB);
    const bool ma = ca.isEmpty(), mb = cb.isEmpty();
    // The negation turns "missing above" into this function's "missing below": an empty A against
    // "x" gives -1, and two empty cells give 0.
    if (ma || mb) return -orderWithMissing(ma, mb, 0);
    return ca.compare(cb);
  }
  // The kind of A decides how a mixed pair is compared: text "10" in A against 9 in B is compared
  // as texts, while 10 in A against text "9" in B is compared as numbers and gives 1.
  if (a.isText()) {
    const StrnRef ca = a.cell(rowA);
    const double vb = b.numbers[rowB];
    const bool ma = ca.isEmpty(), mb = isMissingNumber(vb);
    if (ma || mb) return -orderWithMissing(ma, mb, 0);
    return compareTextViews(ca.view(), numberText(b, vb, a.texts.width));
  }
  const double va = a.numbers[rowA];
  double vb = 0;
  if (b.isText()) {
    const std::string_view tb = b.cell(rowB).view();
    // An empty text becomes NA here, so the missing test below covers both kinds of B.
    vb = tb.empty() ? NA
                    : textToNumberWithValueMap(std::string(tb).c_str(), static_cast<int32_t>(tb.size()),
                                               a.displayWord, a.valueMap);
  } else {
    vb = b.numbers[rowB];
  }
  const bool ma = isMissingNumber(va), mb = isMissingNumber(vb);
  if (ma || mb) return -orderWithMissing(ma, mb, 0);
  return compareNumbers(va, vb);
}

bool BetweenSerlistComparator::KeyValue::missing() const {
  return text ? cell.isEmpty() : isMissingNumber(number);
}

BetweenSerlistComparator::BetweenSerlistComparator(const FrequencyCalendar& calendarA,
                                                   std::span<const KeyColumn> listA,
                                                   const FrequencyCalendar& calendarB,
                                                   std::span<const KeyColumn> listB,
                                                   const FrequencyCalendar* conversionCalendar)
    : listA_(listA.begin(), listA.end()),
      calendarA_(calendarA),
      listB_(listB.begin(), listB.end()),
      calendarB_(calendarB) {
  // The calendar is copied, so the caller's object need not outlive the comparator.
  if (conversionCalendar != nullptr) conversion_ = *conversionCalendar;
  if (!listA_.empty()) {
    keyCount_ = static_cast<int32_t>(listA_.size());
  } else {
    const int32_t unit = calendarA_.baseUnit();
    keyCount_ = (unit != dateunit::kNone && unit != dateunit::kUndated) ? 1 : 0;
  }
}

// Dereferences conversion_ unchecked, so call it only when a conversion calendar is set. A number
// without a day gives NA and then counts as a missing key.
double BetweenSerlistComparator::periodOf(double dateNumber) const {
  const DatePair d = dateToDayAndMillis(dateNumber);
  if (!d.hasDay()) return NA;
  return conversion_->dateToIndex(d, false);
}

BetweenSerlistComparator::KeyValue BetweenSerlistComparator::valueOf(bool sideA, int32_t member, int32_t row,
                                                                     bool lastKey) const {
  const std::vector<KeyColumn>& list = sideA ? listA_ : listB_;
  const FrequencyCalendar& calendar = sideA ? calendarA_ : calendarB_;
  KeyValue v;
  if (member < static_cast<int32_t>(list.size())) {
    const KeyColumn& k = list[member];
    if (k.isText()) {
      v.text = true;
      v.cell = k.cell(row);
      return v;
    }
    v.number = k.numbers[row];
    // Only the last key is taken as a date; earlier numeric keys, such as identifiers, keep their
    // values.
    if (lastKey && conversion_.has_value()) v.number = periodOf(v.number);
    return v;
  }
  // The observation's date from the page calendar.
  const DatePair date = calendar.indexToDate(row, false);
  v.number = date.hasDay() ? datePairToNumber(date) : (date.isNA() ? NA : static_cast<double>(date.ms));
  if (conversion_.has_value() && !(conversion_->frequencyCode() == calendar.frequencyCode())) {
    v.number = periodOf(v.number);
  }
  return v;
}

int32_t BetweenSerlistComparator::compare(int32_t i, int32_t j, int32_t flags, bool& outLeft,
                                          bool& outRight) {
  outLeft = false;
  outRight = false;
  const bool descending = (flags & rowcompare::kDescending) != 0;
  const bool missingFirst = (flags & rowcompare::kMissingFirst) != 0;
  const auto members = static_cast<int32_t>(std::min(listA_.size(), listB_.size()));
  // Extra members of B are ignored: with 1 key in A and 3 in B, only the first pair is compared.
  const int32_t compared = std::min(members, keyCount_);
  int32_t result = 0;

  auto compareMember = [&](const KeyColumn* ka, const KeyColumn* kb, KeyValue va, KeyValue vb) {
    // Mixed kinds go through the value maps.
    if (ka != nullptr && kb != nullptr && (ka->isText() != kb->isText())) {
      const bool ma = ka->isText() ? va.cell.isEmpty() : isMissingNumber(va.number);
      const bool mb = kb->isText() ? vb.cell.isEmpty() : isMissingNumber(vb.number);
      // The missing flags are updated before the early return, so they cover keys after the
      // deciding one as well.
      outLeft = outLeft || ma;
      outRight = outRight || mb;
      if (result != 0) return;
      if (ma || mb) {
        // Only kMissingFirst flips this order. A missing against 5 gives 1 even when descending,
        // and -1 with kMissingFirst.
        const int32_t r = orderWithMissing(ma, mb, 0);
        result = missingFirst ? -r : r;
        return;
      }
      const int32_t r = compareKeyCells(*ka, i, *kb, j);
      result = descending ? -r : r;
      return;
    }
    const bool ma = va.missing(), mb = vb.missing();
    outLeft = outLeft || ma;
    outRight = outRight || mb;
    if (result != 0) return;
    if (ma || mb) {
      const int32_t r = orderWithMissing(ma, mb, 0);
      result = missingFirst ? -r : r;
      return;
    }
    // Both values are of the same kind here, so va.text speaks for both.
    const int32_t r = va.text ? va.cell.compare(vb.cell) : compareNumbers(va.number, vb.number);
    result = descending ? -r : r;
  };

  for (int32_t m = 0; m < compared; ++m) {
    const bool lastKey = m + 1 == keyCount_;
    compareMember(&listA_[m], &listB_[m], valueOf(true, m, i, lastKey), valueOf(false, m, j, lastKey));
  }
  // Reached when B has fewer members than A, or when A is empty but dated. With 2 keys in A and 1
  // in B, A's second key meets B's observation date. At least one of ka and kb is null here.
  if (compared < keyCount_) {
    const int32_t e = compared;
    const KeyColumn* ka = e < static_cast<int32_t>(listA_.size()) ? &listA_[e] : nullptr;
    const KeyColumn* kb = e < static_cast<int32_t>(listB_.size()) ? &listB_[e] : nullptr;
    KeyValue va = valueOf(true, e, i, true);
    KeyValue vb = valueOf(false, e, j, true);
    if ((ka != nullptr && ka->isText()) != (kb != nullptr && kb->isText())) {
      // A text key against a date: the text side reads as a date number.
      KeyValue& t = va.text ? va : vb;
      // Must be chosen before t.text is cleared: t refers to va or vb, and the choice reads
      // va.text.
      const KeyColumn* tk = va.text ? ka : kb;
      const std::string s(t.cell.view());
      t.number = s.empty() ? NA
                           : textToNumberWithValueMap(s.c_str(), static_cast<int32_t>(s.size()),
                                                      tk->displayWord, tk->valueMap);
      t.text = false;
    }
    // Null columns skip the mixed-kind branch, which would read cells from both columns; one side
    // here may have none.
    compareMember(nullptr, nullptr, va, vb);
  }
  return result;
}

int32_t mergeRowsBetweenLists(uint8_t* codes, BetweenSerlistComparator& comparator, int32_t nA,
                              const int32_t* indexA, const int8_t* breaksA, int32_t nB, const int32_t* indexB,
                              const int8_t* breaksB, int32_t flags) {
  // The comparator's first list must belong to the page that indexA and breaksA describe, since
  // compare takes its first row from that side.
  return mergeAlignment(codes, comparator, nA, indexA, breaksA, nB, indexB, breaksB, flags);
}

}  // namespace tamrix
