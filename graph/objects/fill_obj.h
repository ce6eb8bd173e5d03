#pragma once
// A fill object: it marks two series of a graph's first layer whose area
// is filled, kept with the graph's user objects (child slots 8 and on) and
// drawn in the fill pass behind the data.

#include <cstdint>
#include <string>

#include "graph/model/graph_object.h"

namespace tamrix {

class Graph;
class diskBuffer;

class FillObj : public GraphObject {
 public:
  explicit FillObj(Graph& graph);
  int32_t kind() const override { return grobkind::kFill; }
  // Takes no room; valid while its axis (or, for a whole layer, the first
  // layer) has series.
  void layout() override;
  void draw() override;
  // None when it depends on the whole layer and the target's sample has
  // another frequency.
  GraphObject* cloneInto(Graph* target) const override;
  // Record 68 (graph/records/object_records.cpp).
  void writeRecord(workIOFile& file, ObjRef& ref) override;
  bool readRecord(diskBuffer& record);

  int32_t firstSeries = 0;
  int32_t secondSeries = 0;
  int32_t flagWord = -1;
  std::string label;
  int32_t axis = 2;
  int32_t wholeLayer = 0;
  int32_t valid = 0;

 private:
  bool firstLayerHasData() const;
  Graph& graph_;
};

}  // namespace tamrix
