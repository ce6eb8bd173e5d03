#pragma once
// The keys of one side of an import's matching: its identifier series as
// key columns, with the dates of its observations as a last column when the
// side's calendar dates them and no date series is among the identifiers,
// so that both sides compare member by member. Private to the matching.

#include <cstdint>
#include <span>
#include <vector>

#include "runtime/dates/frequency_calendar.h"
#include "tabulation/key_columns.h"

namespace tamrix {

class series;

[[nodiscard]] bool isAlphaSeries(const series& s);

class SideKeys {
 public:
  // Observation dates are added for observations 0 .. obsCount - 1.
  SideKeys(const std::vector<series*>& ids, const FrequencyCalendar& calendar, bool hasDateSeries,
           int32_t obsCount);
  SideKeys(const SideKeys&) = delete;
  SideKeys& operator=(const SideKeys&) = delete;

  std::span<const KeyColumn> columns() const { return columns_; }
  const FrequencyCalendar& calendar() const { return calendar_; }
  // The values of the side's date series; empty when the dates come from
  // the calendar.
  std::span<const double> dateSeriesValues() const { return dateSeriesValues_; }
  bool hasIds() const { return idCount_ > 0; }

 private:
  std::vector<KeyColumn> columns_;
  std::vector<std::vector<double>> storage_;
  FrequencyCalendar calendar_;
  std::vector<double> dateSeriesValues_;
  std::vector<double> obsDates_;
  int32_t idCount_ = 0;
};

// Sorts the observation list by the side's keys (missing components last,
// ties in observation order) and gives its group flags: 0 where the next
// entry has the same key, 1 at a group's last entry, 2 at the very last.
// A side without identifiers keeps its order, one group per entry.
// `missing` counts the entries with a missing key component.
std::vector<uint8_t> groupByKeys(std::vector<int32_t>& obs, const SideKeys& side, int32_t& missing);

// The key flags of the merged, ascending key sequences of both sides: 1
// destination only, 2 source only, 3 both, with 0x40 for a group flagged
// invalid and 0x80 for a key with a missing component. With a common
// calendar the dates compare as its periods.
std::vector<uint8_t> mergeSideKeys(const SideKeys& dest, const std::vector<int32_t>& destObs,
                                   const std::vector<uint8_t>& destEnds, const SideKeys& source,
                                   const std::vector<int32_t>& sourceObs, const std::vector<uint8_t>& sourceEnds,
                                   const FrequencyCalendar* common);

// Whether the transfer passes over a merged key: one flagged invalid, or
// one with a missing component unless missing identifiers form a category
// of their own (merge flag 0x100).
[[nodiscard]] bool skipsKey(uint8_t keyFlag, uint32_t mergeFlags);

}  // namespace tamrix
