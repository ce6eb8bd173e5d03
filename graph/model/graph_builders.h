#pragma once
// The graphs that views and procedures build from data: a graph of series
// over a sample, of matrix columns, a forecast with its standard-error
// band, multiple graphs with one member per series, the multiple residual
// graph, the dynamic multiple graph that keeps its list, and the graph
// that carries an attribute set. Each builds its layers through
// Graph::buildLayers.

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "data/matrix/matrix.h"
#include "graph/model/graph.h"
#include "runtime/text/vstring.h"

namespace tamrix {

class vmatrix;
class vsample;
class var_list;

// Column data lifted out of a source for one member graph (as many rows as
// the source, up to three labelled columns), or the columns of a result
// graph with one member per column.
class CLMatrix : public Matrix {
 public:
  CLMatrix(int32_t columns, int32_t rows);
  // Column i of the source into column j, named "C" and i + 1.
  void loadColumn(const vmatrix& source, int32_t i, int32_t j);
  vstring& columnLabel(int32_t column) const override;
  void setColumnName(int32_t column, const vstring& name);

 private:
  std::vector<vstring> labels_;
};

// The members with the given indexes as a list of the same kind: a list of
// the same series for a variable list, else the columns lifted into a
// CLMatrix under their labels.
std::unique_ptr<vmatrix> membersOfList(const vmatrix& list, std::span<const int32_t> indexes);
int32_t listMemberCount(const vmatrix& list);
vstring listMemberName(const vmatrix& list, int32_t i);

class SeriesGraph : public Graph {
 public:
  SeriesGraph(const vmatrix* list, uint32_t type, uint32_t subKind, GraphObject* parent,
              const GrAttributes* pendingAttributes, vsample* sample, int32_t first);
};

class MatrixGraph : public Graph {
 public:
  MatrixGraph(const vmatrix* matrix, uint32_t type, uint32_t subKind, GraphObject* parent,
              const GrAttributes* pendingAttributes);
};

// A forecast and, with more members, its upper and lower bounds: drawn as
// a band (type 0x70) behind the forecast line, or as dashed lines.
class ForecastGraph : public Graph {
 public:
  ForecastGraph(uint32_t type, uint32_t subKind, const vmatrix* list, vsample* sample, Graph* parentGraph);
};

// The multiple graph of at most 900 members, one series each, or for the
// XY types the first series against each other one.
class MultipleGraph : public Graph {
 public:
  static constexpr int32_t kMaxMembers = 900;
  MultipleGraph(const vmatrix* list, uint32_t type, uint32_t subKind, const GrAttributes* pendingAttributes,
                vsample* sample, bool withTitles);
  int32_t memberCount() const;
};

// Residual graphs of several equations: a zero line and bands at +/- the
// standard error of each (from the vector when given).
class MultipleResidGraph : public MultipleGraph {
 public:
  MultipleResidGraph(const vmatrix* list, const vstring& names, std::span<const double> seVector,
                     vsample* sample, double se);
};

class DynamicMultipleGraph : public MultipleGraph {
 public:
  DynamicMultipleGraph(std::unique_ptr<vmatrix> list, uint32_t type, uint32_t subKind,
                       const GrAttributes* pendingAttributes, vsample* sample, bool keepList);
  const vmatrix* keptList() const { return list_.get(); }

 private:
  std::unique_ptr<vmatrix> list_;
};

// An attribute set stored as a graph: the graph defaults file and saved
// templates. The set is borrowed, never destroyed here.
class GrConfigGraph : public Graph {
 public:
  explicit GrConfigGraph(GrAttributes* attributes);
  ~GrConfigGraph() override;
};

// The text of a forecast band: the plus-minus sign (code 177) and " 2 S.E.".
vstring forecastBandText();

}  // namespace tamrix
