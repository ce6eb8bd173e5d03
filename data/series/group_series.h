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

// A series with the contraction (contraction.h codes, run-time rules) of
// `data` over each source group. Numeric data are read through their
// doubles; text data (TextColumnSource) give the counts of codes 11 and 12
// as a numeric series, and any other code a text result: an alpha series of
// the data's width holding the chosen text of each group. Data that do not
// cover the sorts' entries are error 16 and null.
// `scratch` (may be null) holds the longest group for the median and
// quantile.
std::unique_ptr<series> newGroupStatisticSeries(const MultiKeySort& destination, const vmatrix& data,
                                                const MultiKeySort& source, int32_t code, bool strict,
                                                double probability, int32_t* scratch);

// A numeric series with the number of each source group, from 0 or 1.
std::unique_ptr<series> newGroupNumberSeries(const MultiKeySort& destination, const MultiKeySort& source,
                                             bool startAtOne);

}  // namespace tamrix
