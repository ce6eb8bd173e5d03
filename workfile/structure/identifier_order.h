#pragma once
// Questions about identifier values that structuring a page and matching
// imported data ask: whether a run of values ascends or descends, where its
// missing values lie, how long its runs of equal values are, whether dates
// fall in the range the calendar code supports, and where a start or end
// bound falls in a group of observations.

#include <cstdint>
#include <span>
#include <vector>

#include "runtime/dates/date_pair.h"

namespace tamrix {

class FrequencyCalendar;
class IIndexedComparator;
class MultiKeySort;
class series;
class TextColumnSource;
class vstring;

// Order flags of a run: bit 0 while it never decreases, bit 1 while it never
// increases; 3 when no two elements differed; 0 when neither order holds, a
// missing value lies inside, or a tie was met where ties are not allowed.
namespace runorder {
inline constexpr int32_t kAscending = 1;
inline constexpr int32_t kDescending = 2;
}  // namespace runorder

// Where the missing values of a run lie.
namespace missingplace {
inline constexpr int32_t kInside = 0;
inline constexpr int32_t kAtStart = 1;
inline constexpr int32_t kAtEnd = 2;
inline constexpr int32_t kNone = 3;
}  // namespace missingplace

// Bound kinds of a resize.
namespace boundkind {
inline constexpr int32_t kDate = 0;
inline constexpr int32_t kFirst = 1;
inline constexpr int32_t kLast = 2;
inline constexpr int32_t kFirstAll = 3;
inline constexpr int32_t kLastAll = 4;
}  // namespace boundkind

// 1 January 1800 .. 31 December 2099.
bool isDateInSupportedRange(DatePair date);

// The order of the n elements from position s, element k being
// values[index[k]] (values[k] without an index), NA counting as missing.
// With tieCount ties are allowed and counted; without, the first tie gives
// 0. With missingPlace a missing run at the start or at the end is allowed
// and reported. runLengths, when given, receives the lengths of the leading
// missing run, each run of equal values and the trailing missing run. A run
// of missing values only gives 0.
int32_t checkRunOrder(int32_t n, std::span<const double> values, std::span<const int32_t> index,
                      int32_t* tieCount, int32_t* missingPlace, std::vector<int32_t>* runLengths, int32_t s);
// The same over elements compared by a comparator (left and right both this
// list), an element counting as missing when its presence byte
// (present[element * stride]) is 0.
int32_t checkRunOrderWith(IIndexedComparator& comparator, const uint8_t* present, int32_t stride, int32_t n,
                          std::span<const int32_t> index, int32_t* tieCount, int32_t* missingPlace,
                          std::vector<int32_t>* runLengths, int32_t s);
// checkRunOrder over a whole vector: n is the index's length when one is
// given, else the vector's.
int32_t checkSeriesOrder(std::span<const double> values, std::span<const int32_t> index, int32_t* tieCount,
                         int32_t* missingPlace, std::vector<int32_t>* runLengths);

// checkRunOrder over count fixed-width text cells (an index names the
// cells when given), compared as the text keys of a sort compare them; a
// cell whose first byte is 0 is missing.
int32_t checkAlphaOrder(const TextColumnSource& texts, int32_t count, std::span<const int32_t> index,
                        int32_t* tieCount, int32_t* missingPlace, std::vector<int32_t>* runLengths);
// checkAlphaOrder for an alpha series, checkSeriesOrder over the values of
// any other series.
int32_t checkIdentifierOrder(const series& ids, std::span<const int32_t> index, int32_t* tieCount,
                             int32_t* missingPlace, std::vector<int32_t>* runLengths);

// Whether identifiers (outermost first) tell every observation apart. Adding
// them as sort keys from the innermost out, an identifier that adds no group
// is nested in the later ones (nestedInLater, which = its list place);
// adding them from the outermost in, one that adds no group is nested in the
// earlier ones (nestedInEarlier; which set only when neither was found
// before). The sort is left ordered by every identifier.
bool findNestedIdentifiers(std::span<series* const> list, MultiKeySort& sort, bool& nestedInLater,
                           bool& nestedInEarlier, int32_t& which);

// Over the groups of a sort (runs at the sort's outermost level but one),
// in sort order: dates converted to calendar positions; a position equal to
// the previous one of its group is a duplicate; gaps count the positions
// between each group's first and last that no observation occupies;
// periodStarts stays true while every date is the start of its period.
// Dates in a skipped part of the calendar are ignored. True without
// duplicates.
bool countDateDuplicatesAndGaps(int32_t& duplicates, int64_t& gaps, bool& periodStarts,
                                std::span<const double> dateValues, const MultiKeySort& sort,
                                const FrequencyCalendar& calendar);

// A new date series named `name` (the next free name when taken) built from
// one series (date texts, packed or plain year numbers) or from a list of
// date-part series, when at least `threshold` of the values follow one date
// layout; null, nothing made, otherwise.
series* dateSeriesFromList(std::span<const series* const> list, const vstring& name, double threshold,
                           bool allowPlainNumbers);

// The calendar position of a start or end bound in one group whose
// observations lie at sort places first .. last; the observation at sort
// place x is order[x] (x itself with an empty order) and lies at
// positions[observation]. With between, offsets past the group count in
// calendar positions from its ends instead of in observations.
int32_t boundPosition(std::span<const int32_t> order, std::span<const int32_t> positions, int32_t globalFirst,
                      int32_t globalLast, int32_t first, int32_t last, int32_t kind, int32_t offset,
                      bool between);

}  // namespace tamrix
