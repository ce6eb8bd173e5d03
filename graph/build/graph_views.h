#pragma once
// Graph views of series, groups and matrices: the graph of an object for a
// pair of type words, built over the object's data and the page's current
// sample, and the view entries through which the data objects reach it.

#include <cstdint>
#include <span>

namespace tamrix {

class Graph;
class nobject;
class vsample;
class vstring;

inline constexpr int32_t kSampleWithoutObservations = 1093;  // "Sample contains no observations"

// A new graph of the object for the type words; null with the thread's
// error set. Type 15 with sub-kind 0 takes the object's stored type (a line
// graph when it has none).
Graph* makeObjectGraph(nobject& object, uint32_t type, uint32_t subKind, std::span<const vstring> options);
// The graph view command: the view words read into type words, then the
// graph; the view code becomes 52 with a graph and 0 without.
Graph* runObjectGraphView(nobject& object, int32_t& viewCode, std::span<const vstring> options,
                          const vstring& elements);

// Installs the graph entries of the data objects' views.
void registerGraphViewEntries();

}  // namespace tamrix
