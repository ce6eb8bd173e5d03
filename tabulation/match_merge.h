#pragma once
// Placing the values of a series of one page on the observations of
// another whose observations are not the same: matching by identifier
// series and dates (match merge), converting between frequencies
// (frequency_conversion.h), and the entry point that chooses between a
// direct copy, a frequency conversion and a match merge.
//
// Every destination observation finds the source observations that share
// its identifiers and, when dates take part, whose dates fall in its period,
// and receives one value contracted from them (contraction.h). From a lower
// frequency to a higher one by the pages' dates alone, each destination
// observation belongs to the source period its own period starts in: FIRST
// and LAST put the value in that period's first or last observation of the
// calendar (nothing where it lies off the page), NOTALLOWED refuses (823),
// and every other contraction reaches all of them. The values
// are placed through the transfer core of series_transfer.h on a working
// copy: a failure leaves the destination as it was.

#include <cstdint>
#include <span>
#include <string_view>

#include "matrix/views/strn_vector.h"
#include "runtime/dates/date_pair.h"
#include "runtime/error_codes.h"
#include "tabulation/key_columns.h"

namespace tamrix {

class PagePeriods;
class TextCellTarget;

inline constexpr int32_t kMergeDateKindsError = 1743;

// The values of a source series: numbers, or text cells.
struct SeriesData {
  std::span<const double> numbers;
  StrnVector texts;
  // The series' name, for messages.
  std::string_view name;

  [[nodiscard]] bool isText() const { return texts.data != nullptr; }
  [[nodiscard]] int32_t count() const {
    return isText() ? texts.count : static_cast<int32_t>(numbers.size());
  }
};

// The destination: numbers, or text cells that may widen.
struct SeriesTarget {
  std::span<double> numbers;
  TextCellTarget* texts = nullptr;
};

// One side of a match merge: its page, its identifier series and whether
// its observation dates take part as a last key.
struct MatchSide {
  const PagePeriods* page = nullptr;
  std::span<const KeyColumn> ids;
  bool byDate = false;
};

struct MatchOptions {
  // The identifiers matched, in order.
  int32_t idCount = 0;
  // Source observations with a missing identifier match (else nothing).
  bool matchMissingIds = false;
  // A byte per source observation, nonzero for those taken (empty: all).
  std::span<const uint8_t> sourceSample;
  // Limits on the destination period's date; the NA pair for none.
  DatePair lowerBound = kNADate;
  DatePair upperBound = kNADate;
  int32_t contraction = 0;
  bool strict = false;
  double probability = 0.0;
  // Unmatched destination observations keep their values and a missing
  // result does not overwrite.
  bool keepOutside = false;
  // Each page's observations already ordered by its identifiers (then its
  // dates), as a match index cache keeps them; an order is used only when it
  // holds every observation of its page in the merge's own order (ties by
  // observation), otherwise that side is sorted here. Empty: sorted here.
  std::span<const int32_t> sourceOrder;
  std::span<const int32_t> destinationOrder;
};

// False when an error was or became pending (the destination is then as it
// was): 1743 for dates of a calendar- and an integer-dated page, 1754 when
// the identifier series do not cover their pages. `touched` is set when some
// destination group received source values.
[[nodiscard]] bool matchMerge(const SeriesTarget& out, const MatchSide& source, const MatchSide& destination,
                              const SeriesData& sourceData, const MatchOptions& options, bool& touched);

// Copies a series between pages: both calendar-dated or both integer-dated
// pages convert frequencies (through a page of the distinct dates when one
// takes its dates from a date series); panels match by the cross-section
// identifier and dates; one integer-dated and one calendar-dated page copy
// by position (the integer date G of the source's first observation places
// its values from destination observation G - 1 on). `sourceIds` and
// `destinationIds` are the pages' identifier series (the cross-section
// identifier first for panels); `panel` asks for the panel match.
struct CopyOptions {
  int32_t contraction = 0;
  bool strict = false;
  double probability = 0.0;
  int32_t expansion = 256;
  bool keepOutside = false;
  bool panel = false;
  std::span<const KeyColumn> sourceIds;
  std::span<const KeyColumn> destinationIds;
};
[[nodiscard]] bool copySeriesBetweenPages(const SeriesTarget& out, const PagePeriods& sourcePage,
                                          const PagePeriods& destinationPage, const SeriesData& sourceData,
                                          const CopyOptions& options, bool& touched);

}  // namespace tamrix
