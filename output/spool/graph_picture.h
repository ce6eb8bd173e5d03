#pragma once
// What the RTF filter needs of the graph subsystem to embed a graph: its
// size in inches and an enhanced metafile of it written to a file. The
// graph subsystem installs it; until then graphs write no picture (the
// filter answers 0, as for formats without pictures).

#include <string>

namespace tamrix {

class viewObject;

class GraphPictureSource {
 public:
  virtual ~GraphPictureSource() = default;
  // The graph's size in inches; false when the view is no graph.
  [[nodiscard]] virtual bool sizeInInches(viewObject& graph, double& width, double& height) = 0;
  // Writes a copy of the graph as an enhanced metafile to the path; false,
  // with an error pending, when it cannot.
  [[nodiscard]] virtual bool exportEnhancedMetafile(viewObject& graph, const std::string& path) = 0;
};

// Installs the source (null: none) and returns the one it replaces.
GraphPictureSource* installGraphPictureSource(GraphPictureSource* source);
GraphPictureSource* graphPictureSource();

}  // namespace tamrix
