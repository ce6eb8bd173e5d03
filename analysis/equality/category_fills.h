#pragma once
// The fills of CategoryMoments records over a classification map: values,
// joint ranks (average ranks of ties, or Siegel-Tukey ranks) with their tie
// correction, and van der Waerden normal scores; the median chi-square of a
// classification and the absolute deviations from each cell's centre.
//
// Value vectors hold one double per observation of the map's page.
// Observations outside the map, and those whose value is NA, take no part.
// Every operation does nothing while an error is pending.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace tamrix {

class CategoryMoments;
class ObsIndexMap;

// Rank kinds of accumulateRanks.
inline constexpr int32_t kAverageRanks = 0;
inline constexpr int32_t kSiegelTukeyRanks = 1;

void accumulateByMap(CategoryMoments& record, std::span<const double> values, const ObsIndexMap& map,
                     std::span<const std::string> labels);
// The joint ranks of the map's observations into `ranksOut` (one per
// observation, NA outside the map) and the record filled from them, with
// tieSum the tie correction of the ranking.
void accumulateRanks(CategoryMoments& record, std::span<const double> values, const ObsIndexMap& map,
                     std::span<const std::string> labels, int32_t rankKind, std::vector<double>* ranksOut);
// Scores normalQuantile(r / (n + 1)) of the ranks, n the map's included count.
void accumulateNormalScores(CategoryMoments& record, std::span<const double> ranks, const ObsIndexMap& map,
                            std::span<const std::string> labels);

// The median test of a classification: the median of every cell (NA for an
// empty one) and the overall median, the counts above the overall median
// by cell and in total, the Pearson and continuity-adjusted chi-squares of
// the cells by {not above, above}, and their degrees of freedom (the
// non-empty cells less one).
struct MedianChiSquare {
  std::vector<double> cellMedians;
  double overallMedian;
  std::vector<double> cellAbove;
  double totalAbove = 0;
  double pearson = 0;
  double adjusted = 0;
  int32_t df = 0;
};
MedianChiSquare medianChiSquare(std::span<const double> values, const ObsIndexMap& map);

// |x - centre of its cell| for every observation of the map (NA elsewhere);
// the centre is the cell mean (kind 1) or the cell median (kind 2).
std::vector<double> absDeviationsFromCellCentre(std::span<const double> values, const ObsIndexMap& map,
                                                int32_t centreKind);

}  // namespace tamrix
