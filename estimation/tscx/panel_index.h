#pragma once
// The index of a sample's observations on a panel page in three orders: by
// cross-section (each cross-section's observations together, in period
// order), by period (each period's cross-sections together) and by time (a
// cross-section's observations numbered consecutively from its first
// period, whatever gaps the calendar has). It also lays out the page rows
// just outside the sample in each cross-section, which lags and leads need.
//
// Cross-section and period numbers are the 0-based run numbers of the two
// sorts, so they count only what the sample reaches. Building costs two
// stable sorts and a fixed number of linear passes; every later group walk
// is a slice of an int array.
//
// A page without a cell map (not a panel) is one cross-section whose
// observations are each their own period.

#include <cstdint>
#include <span>
#include <vector>

#include "tabulation/multi_key_sort.h"

namespace tamrix {

class SampleObservations;
class WFStructure;

class PanelIndex {
 public:
  PanelIndex() = default;
  // The index of the sample's observations on the page.
  PanelIndex(const WFStructure& page, SampleObservations& sample);
  PanelIndex(const PanelIndex&) = delete;
  PanelIndex& operator=(const PanelIndex&) = delete;
  PanelIndex(PanelIndex&&) = default;
  PanelIndex& operator=(PanelIndex&&) = default;

  // Rebuilds the index in place (the constructor's work).
  void build(const WFStructure& page, SampleObservations& sample);
  // The index of stacked data that has no page of its own (a pool's): row r
  // of the data is the observation of cross-section sections[r] at period
  // periods[r], rows sorted by cross-section and period. Every cross-section
  // and period below the counts must have a row. Time is the period, so a
  // cross-section's gaps stay gaps; the layout has no rows outside the
  // observations.
  void buildStacked(std::span<const int32_t> sections, std::span<const int32_t> periods, int32_t sectionCount,
                    int32_t periodCount);

  int32_t pageRows() const { return pageRows_; }
  int32_t observationCount() const { return crossSectionSort_.entryCount(); }
  const MultiKeySort& crossSectionSort() const { return crossSectionSort_; }
  const MultiKeySort& periodSort() const { return periodSort_; }

  // Cross-section i's page rows, period numbers and time indexes; the
  // result is their count (0 for an i out of range, the pointers null).
  int32_t sectionRun(int32_t i, const int32_t** rows, const int32_t** periods, const int32_t** times) const;
  // Dimension 1 as sectionRun; any other dimension period i's rows, cross-
  // section numbers and time indexes.
  int32_t groupRun(int32_t dimension, int32_t i, const int32_t** rows, const int32_t** others,
                   const int32_t** times) const;
  // Time index t's page rows, cross-section numbers and period numbers, in
  // place; the result is their count (0 for a t out of range).
  int32_t timeRun(int32_t t, const int32_t** rows, const int32_t** sections, const int32_t** periods) const;
  // N for dimension 1, else T; otherGroupCount the other one.
  int32_t groupCount(int32_t dimension) const { return dimension == 1 ? sectionCount_ : periodCount_; }
  int32_t otherGroupCount(int32_t dimension) const { return dimension == 1 ? periodCount_ : sectionCount_; }

  std::span<const int32_t> crossSectionOrder() const { return span(crossSectionSort_); }
  std::span<const int32_t> crossSectionStarts() const { return crossSectionStarts_; }
  int32_t maxSectionSize() const { return maxSectionSize_; }
  std::span<const int32_t> periodOfPosition() const { return periodOfPosition_; }
  std::span<const int32_t> timeOfPosition() const { return timeOfPosition_; }
  std::span<const int32_t> periodOrder() const { return span(periodSort_); }
  std::span<const int32_t> periodStarts() const { return periodStarts_; }
  int32_t maxPeriodSize() const { return maxPeriodSize_; }
  std::span<const int32_t> crossSectionOfPeriodPosition() const { return crossSectionOfPeriodPosition_; }
  std::span<const int32_t> timeOfPeriodPosition() const { return timeOfPeriodPosition_; }
  std::span<const int32_t> timeOrder() const { return timeOrder_; }
  std::span<const int32_t> timeStarts() const { return timeStarts_; }
  int32_t maxTimeSize() const { return maxTimeSize_; }
  std::span<const int32_t> crossSectionOfTimePosition() const { return crossSectionOfTimePosition_; }
  std::span<const int32_t> periodOfTimePosition() const { return periodOfTimePosition_; }
  int32_t minTime() const { return minTime_; }
  int32_t extraAfter() const { return extraAfter_; }
  int32_t extraTotal() const { return extraTotal_; }
  // Page rows or -1 for filler entries.
  std::span<const int32_t> extendedList() const { return extendedList_; }
  // The cross-section of each entry: -1 for leading filler, N for trailing.
  std::span<const int32_t> extendedCrossSection() const { return extendedCrossSection_; }
  // Per page row its position in extendedList, -1 for rows not in it.
  std::span<const int32_t> extendedPositionOfRow() const { return extendedPositionOfRow_; }

  // Procedures that report every cross-section of the page, reached or not
  // (the variance-ratio view), walk it through these: v runs over the
  // page's cross-sections, and a cross-section the sample misses has no
  // observations.
  int32_t sectionCount() const { return static_cast<int32_t>(pageSectionRun_.size()); }
  std::span<const int32_t> observations(int32_t v) const;
  std::span<const int32_t> companions(int32_t v) const { return observations(v); }
  int32_t firstInPage(int32_t v) const { return pageSectionFirst_[size_t(v)]; }
  int32_t crossSection(int32_t v) const { return v; }

 private:
  static std::span<const int32_t> span(const MultiKeySort& sort) {
    return {sort.order().data, static_cast<size_t>(sort.entryCount())};
  }
  void clear();
  void buildTimeOrder();
  void buildExtendedLayout(const WFStructure& page);

  int32_t pageRows_ = 0;
  MultiKeySort crossSectionSort_;
  std::vector<int32_t> crossSectionStarts_;
  int32_t maxSectionSize_ = 0;
  std::vector<int32_t> periodOfPosition_;
  std::vector<int32_t> timeOfPosition_;
  MultiKeySort periodSort_;
  std::vector<int32_t> periodStarts_;
  int32_t maxPeriodSize_ = 0;
  std::vector<int32_t> crossSectionOfPeriodPosition_;
  std::vector<int32_t> timeOfPeriodPosition_;
  std::vector<int32_t> timeOrder_;
  std::vector<int32_t> timeStarts_;
  int32_t maxTimeSize_ = 0;
  std::vector<int32_t> crossSectionOfTimePosition_;
  std::vector<int32_t> periodOfTimePosition_;
  int32_t minTime_ = 0;
  int32_t extraAfter_ = 0;
  int32_t extraTotal_ = 0;
  std::vector<int32_t> extendedList_;
  std::vector<int32_t> extendedCrossSection_;
  std::vector<int32_t> extendedPositionOfRow_;
  int32_t sectionCount_ = 0;
  int32_t periodCount_ = 0;
  // Per page cross-section: its run number (-1 when the sample misses it)
  // and its first page row.
  std::vector<int32_t> pageSectionRun_;
  std::vector<int32_t> pageSectionFirst_;
};

}  // namespace tamrix
