#pragma once
// The steps that every layer computation shares: reading the flag word,
// the legend text of a source label, the fallback of a failed kernel, the
// layer made from a curve table, axis titles and the style of the first
// element. Private to the statistical layers.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "graph/statlayers/layer_helpers.h"

namespace tamrix {

class ColumnList;
class Graph;
class IntVector;
class GraphLayer;
class StatGraphLayerOptions;
class vmatrix;
class vsample;
struct CurveTable;

// The bits of the layer flag word that computeLayer reads.
struct LayerBits {
  explicit LayerBits(uint32_t f)
      : legend((f & 0x1u) != 0),
        prefix(legend && (f & 0x4u) != 0),
        details(legend && (f & 0x8u) != 0),
        labelOnly(!legend && (f & 0x10u) != 0),
        axisTitle((f & 0x10000u) != 0),
        handOff((f & 0x100000u) != 0),
        sharedStyle((f & 0x200000u) != 0),
        sharedBand((f & 0x400000u) != 0),
        titleAlways((f & 0x1000u) != 0) {}
  bool legend;
  bool prefix;
  bool details;
  bool labelOnly;
  bool axisTitle;
  bool handOff;
  bool sharedStyle;
  bool sharedBand;
  bool titleAlways;
  // A legend is made at all.
  bool named() const { return legend || labelOnly; }
};

// The legend of a layer: the base, with the prefix bit the label and a blank
// before it, with label-only the label alone.
std::string layerLegend(const LayerBits& bits, const std::string& base, const std::string& label);

// After a failed kernel: the status line names the layer, the error goes
// and the table becomes one row of NA in `columns` columns, so that the
// layer still keeps its place in the legend and the style order.
void replaceFailedCurve(const StatGraphLayerOptions& options, CurveTable& curve, int32_t columns);

// Default style number n of the default attribute set as a hand-off record.
LayerStyle defaultLayerStyle(int32_t n);

// Adds the table as a layer of the type word; null when the graph refuses it.
GraphLayer* addCurveLayer(Graph& graph, uint32_t type, const CurveTable& curve);

// A value-axis title beside ('L') or below ('B') the plot.
void addAxisTitle(Graph& graph, const std::string& text, char letter);

// Sets bits in the sub-kind word (and sets or clears bits in the type word)
// of the layer's type entry.
void markLayerType(Graph& graph, const GraphLayer& layer, uint32_t subKindBits, uint32_t typeSet,
                   uint32_t typeClear);

// The line part of the style to element i of the layer, or, for a filled
// layer, the fill part to the style of the layer's first fill index.
void styleElement(GraphLayer& layer, int32_t i, const LayerStyle& style, bool filled);

// Column c of the list as values over its row field; empty without it.
std::span<const double> columnValues(const ColumnList& columns, int32_t c);
// The observation indices as the kernels take them.
std::vector<int32_t> observationList(const IntVector& v);
// The caller's style when the hand-off bit asks for it, else the local one.
const LayerStyle& chosenStyle(const LayerBits& bits, const LayerStyle* caller, const LayerStyle& local);

// The included observations of the sample below `rows`; every row without one.
std::vector<int32_t> sampleObservations(const vsample* sample, int32_t rows);

// The layers of the record for every column pair of the source: (0, 1),
// (2, 3) ... in pairs mode, else the first column with each other one. The
// last layer made.
GraphLayer* addPairLayers(StatGraphLayerOptions& options, Graph& graph, int32_t& lineCounter,
                          int32_t& fillCounter, vmatrix& source, const std::vector<int32_t>& observations,
                          int32_t axisArgument, uint32_t flags, const LayerStyle* callerStyle);

// "g.4" display text of a number.
std::string shortNumber(double value);

}  // namespace tamrix
