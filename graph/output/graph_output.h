#pragma once
// A graph as the outputs see it: the picture an export draws, its print
// on a print job, and the services the graph subsystem installs for the
// floors below it (embedded pictures in RTF, graphs sent to the printer).

#include <cstdint>

#include "graph/device/graph_export.h"

namespace tamrix {

class Graph;

namespace platform {
class PrintJob;
}

// What an export draws of a graph: the graph is laid out afresh for the
// export's context and drawn whole (background, frame, data, objects).
class GraphExportPicture final : public ExportPicture {
 public:
  explicit GraphExportPicture(Graph& graph) : graph_(graph) {}
  void naturalExtent(int32_t& width, int32_t& height) override;
  DrawContext& drawContext() override;
  void layout() override;
  void draw() override;

 private:
  Graph& graph_;
};

// Graphs whose weighted drawing complexity passes this print through a
// bitmap when the print job asks for it.
inline constexpr int64_t kBitmapPrintComplexity = 100000;

// Draws a copy of the graph on the job's current page, fitted to the page
// by the print set-up; false with an error pending.
[[nodiscard]] bool printGraphOnJob(const Graph& graph, platform::PrintJob& job);

// Installs the graph picture source of the RTF filter and the print
// routine of graph views.
void installGraphOutputServices();

}  // namespace tamrix
