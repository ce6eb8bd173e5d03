#pragma once
// The blocks the equality-test tables are assembled from: the header of
// the test rows, the mean tests (t, Welch, analysis of variance), the
// Bartlett and variance-ratio rows, the analysis-of-variance table, the
// category statistics with one label column or the label columns of a
// classification map, and the median and variance test sections.
//
// Each block takes the table and a row and returns the next row; nothing is
// written, and the row comes back unchanged, while an error is pending.

#include <cstdint>
#include <span>
#include <string>

namespace tamrix {

class CategoryMoments;
class Table;
class TabulationMap;
struct TabulationLayout;

int32_t writeTestHeader(Table& table, int32_t row);
int32_t writeMeanTests(Table& table, int32_t row, const CategoryMoments& m, const std::string& label, bool tFlag,
                       bool welchFlag);
int32_t writeBartlettRow(Table& table, int32_t row, const CategoryMoments& m);
int32_t writeVarianceFRow(Table& table, int32_t row, const CategoryMoments& m);
// `row` is the row before the block.
int32_t writeAnovaTable(Table& table, int32_t row, const CategoryMoments& m);
int32_t writeCategoryTable(Table& table, int32_t row, const CategoryMoments& m, const std::string& header);
int32_t writeCategoryTableByMap(Table& table, int32_t row, const CategoryMoments& m, const TabulationMap& map,
                                const TabulationLayout& layout);

// The median tests of values classified by the map; with labelFlag the
// category labels come from `labels` (between series) in column 0.
int32_t writeMedianTests(Table& table, int32_t row, std::span<const double> values, const TabulationMap& map,
                         std::span<const std::string> labels, bool labelFlag);
// The variance tests from the records of the values (v), the absolute
// deviations from the category means (d) and medians (md), and the
// Siegel-Tukey ranks (t, used with two categories).
int32_t writeVarianceTests(Table& table, int32_t row, const CategoryMoments& v, const CategoryMoments& d,
                           const CategoryMoments& md, const CategoryMoments& t);
int32_t writeVarianceTestsByMap(Table& table, int32_t row, const TabulationMap& map,
                                const TabulationLayout& layout, const CategoryMoments& v, const CategoryMoments& d,
                                const CategoryMoments& md, const CategoryMoments& t);

}  // namespace tamrix
