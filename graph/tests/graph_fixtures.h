#pragma once
// Graphs with data for the graph tests: a single graph of one layer over
// the columns of a matrix, each column i holding the given values; with the
// members and titles of a graph, and statistical layers' option lists.

#include <array>
#include <memory>
#include <numeric>
#include <string>
#include <vector>

#include "data/matrix/matrix.h"
#include "graph/model/graph.h"
#include "graph/model/graph_layer.h"
#include "graph/objects/gr_text_object.h"
#include "graph/smoothing/option_text.h"
#include "platform/testing/test_support.h"

namespace tamrix::testing {

inline std::unique_ptr<Matrix> matrixOfColumns(const std::vector<std::vector<double>>& columns) {
  const auto cols = static_cast<int32_t>(columns.size());
  const auto rows = static_cast<int32_t>(columns.empty() ? 0 : columns.front().size());
  auto m = std::make_unique<Matrix>(cols, rows, true);
  for (int32_t c = 0; c < cols; ++c) {
    for (int32_t r = 0; r < rows; ++r)
      *m->elementAt(r, c) = columns[static_cast<size_t>(c)][static_cast<size_t>(r)];
  }
  return m;
}

// A layer of the given type over the columns, added to the graph.
inline GraphLayer* addDataLayer(Graph& graph, uint32_t type,
                                const std::vector<std::vector<double>>& columns) {
  GraphLayer* layer = graph.addLayer(type, 0, 32000);
  const auto m = matrixOfColumns(columns);
  layer->setData(*m, nullptr, nullptr, 0, 0);
  return layer;
}

// The member graphs of a graph, in slot order.
inline std::vector<Graph*> membersOf(const Graph& g) {
  std::vector<Graph*> out;
  for (int32_t i = 0; i < g.childCount(); ++i)
    if (GraphObject* c = g.childAt(i); c != nullptr && c->asGraph() != nullptr) out.push_back(c->asGraph());
  return out;
}

// The texts of a graph's text objects (its titles), in slot order.
inline std::vector<std::string> titlesOf(const Graph& g) {
  std::vector<std::string> out;
  for (int32_t i = 0; i < g.childCount(); ++i)
    if (auto* t = dynamic_cast<GrTextObject*>(g.childAt(i))) out.push_back(t->text);
  return out;
}

// The rows 0 to n - 1, all of a layer's observations.
inline std::vector<int32_t> allRows(size_t n) {
  std::vector<int32_t> rows(n);
  std::iota(rows.begin(), rows.end(), 0);
  return rows;
}

// An option text split into the slots a statistical layer reads.
struct Options {
  explicit Options(const char* text) : slots(spectext::splitOptions(text)) {}
  OptionList list() const { return slots.data(); }
  std::array<vstring, 20> slots;
};

}  // namespace tamrix::testing
