#pragma once
// The histogram and statistics view of a series: bars over round bins of
// the series' values in the sample, with the descriptive statistics in a
// text beside them. Built once from the data; the view command builds it
// again each time it is shown.

#include "graph/model/graph.h"

namespace tamrix {

class series;
class vmatrix;
class vsample;

class HistGraph : public Graph {
 public:
  // The series over the sample, each observation counted with its weight
  // when a one-member weights list is given. Fewer than two observations
  // (error 29) or a constant series (error 74) leave the graph without
  // data and the error pending.
  HistGraph(series& s, const vsample& sample, const vmatrix* weights);
};

// Installs the view entry of the histogram.
void registerHistogramEntry();

}  // namespace tamrix
