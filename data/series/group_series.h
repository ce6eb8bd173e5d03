#pragma once
// New series holding a statistic per group, or the number of each group,
// written back to the observations of every group (the by-group functions
// of the expression language and the category graphs). The groups are the
// tie runs of two sorts over the page's observations by the same keys: the
// destination sort names the observations that receive a value, the source
// sort those whose values enter the statistic (multi_key_sort.h). A
// destination group without source observations stays NA.

#include <cstdint>
#include <memory>

namespace tamrix {

class MultiKeySort;
class series;
class vmatrix;

// A numeric series with the contraction (contraction.h codes, run-time
// rules) of `data` over each source group. Numeric data are read through
// their doubles; text data (TextColumnSource) give the counts of codes 11
// and 12. Any other code on text data makes a text result, which goes
// to an alpha series through MultiKeySort::fillGroupTextStatistic: here it
// is error 1069 and null, as is a page the data do not cover (error 16).
// `scratch` (may be null) holds the longest group for the median and
// quantile.
std::unique_ptr<series> newGroupStatisticSeries(const MultiKeySort& destination, const vmatrix& data,
                                                const MultiKeySort& source, int32_t code, bool strict,
                                                double probability, int32_t* scratch);

// A numeric series with the number of each source group, from 0 or 1.
std::unique_ptr<series> newGroupNumberSeries(const MultiKeySort& destination, const MultiKeySort& source,
                                             bool startAtOne);

}  // namespace tamrix
