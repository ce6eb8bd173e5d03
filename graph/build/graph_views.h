#pragma once
// Graph views of series, groups and matrices: the graph of an object for a
// pair of type words, built over the object's data and the page's current
// sample, and the view entries through which the data objects reach it.

#include <cstdint>
#include <span>

#include "graph/model/graph_build_errors.h"

namespace tamrix {

class Graph;
class nobject;
class vsample;
class vstring;

// A new graph of the object for the type words; null with the thread's
// error set. Type 15 with sub-kind 0 takes the object's stored type (a line
// graph when it has none).
Graph* makeObjectGraph(nobject& object, uint32_t type, uint32_t subKind, std::span<const vstring> options);
// A new graph of the object through the graph type prompt: the graph of
// its stored type (a plain line graph when that cannot be built), then,
// where prompting is allowed, the options sheet on its type page. Null
// without an error when the sheet is cancelled.
Graph* promptObjectGraph(nobject& object, std::span<const vstring> options);
// The graph view command: the view words read into type words, then the
// graph; the view code becomes 52 with a graph and 0 without.
Graph* runObjectGraphView(nobject& object, int32_t& viewCode, std::span<const vstring> options,
                          const vstring& elements);

// The panel mode and band a "PANEL" option value names; the words are
// compared exactly, and any other value leaves both as they are.
void panelOptionOf(const vstring& value, int32_t& mode, int32_t& band);

// The axis words of a new graph's options: D the first series on the left
// axis and the others on the right, X the same with crossing scales, N all
// on one normalised axis, A all on one axis; on every member of a multiple
// graph.
void applyAxisWords(Graph& graph, std::span<const vstring> options);

// Layers times 100 plus elements, with those of every member graph; kept
// modulo 64000 in the graph's attribute set.
int32_t layoutSignature(Graph& graph);

// Installs the graph entries of the data objects' views.
void registerGraphViewEntries();

}  // namespace tamrix
