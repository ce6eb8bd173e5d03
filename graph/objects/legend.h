#pragma once
// The key of a graph: one entry per series (or pair of series), each a
// small sample of the series' line and symbol or fill followed by its text,
// in at most 5 columns, placed below, beside or at a user position.

#include <cstdint>
#include <vector>

#include "graph/model/graph_layer.h"
#include "graph/model/graph_object.h"
#include "graph/objects/legend_grid.h"

namespace tamrix {

class Legend : public GraphObject {
 public:
  explicit Legend(Graph* parent);

  int32_t kind() const override { return grobkind::kLegend; }
  uint32_t objectTextColour() const override;
  void layout() override;
  void draw() override;

  // The entries of the graph's layers in layer order, at most 128.
  std::vector<LegendEntry> collectEntries(bool& anyLine) const;

  int32_t rows = 0;
  int32_t columns = 1;
  int32_t keyWidth = 0;
  int32_t columnWidths[kMaxLegendColumns] = {0, 0, 0, 0, 0};
  int32_t rowHeight = 0;

 private:
  void layoutOrDraw(bool drawing);
};

}  // namespace tamrix
