#pragma once
// The legend records of graph form 3, read inside the graph's object block
// and folded into its attribute set once the graph is read.

namespace tamrix {

class diskBuffer;
class GraphObject;

// A legend (record 21) for the parent; null with the error set.
GraphObject* readLegacyLegend(diskBuffer& record, GraphObject* parent);

}  // namespace tamrix
