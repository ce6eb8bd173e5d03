#pragma once
// How a graph reaches its options sheet and what its window offers the
// graph's edit commands. The sheet itself is a window (graph/ui/); the
// program installs it at start-up, and a run without windows opens nothing.

#include <cstdint>

namespace tamrix {

class Graph;
class GraphObject;
class nobject;

namespace ui {
class NativeWindow;
}

// The page the options sheet opens on.
namespace grsheet {
inline constexpr int32_t kFirstPage = 1;
inline constexpr int32_t kDefaults = 2;
inline constexpr int32_t kLegend = 9;
inline constexpr int32_t kAxisLeft = 10;  // 10 to 13: left, right, bottom, top
inline constexpr int32_t kBoxplotTree = 14;
inline constexpr int32_t kTemplates = 15;
inline constexpr int32_t kElement = 16;
}  // namespace grsheet

// Runs the sheet modally for the graph (null: the global defaults) and
// answers the dialog's result (1 for OK). `ownWindow`: the sheet was opened
// from the graph's own window, so it offers "&Apply".
using OptionsSheetRunner = int32_t (*)(Graph* graph, bool ownWindow, int32_t mode);
// Returns the runner it replaces.
OptionsSheetRunner installOptionsSheetRunner(OptionsSheetRunner runner);
OptionsSheetRunner optionsSheetRunner();

// The graph window as the edit commands see it.
class GraphEditWindow {
 public:
  virtual ~GraphEditWindow() = default;
  // The graph object selected in the window, or null.
  virtual GraphObject* selectedObject() const = 0;
  virtual void clearSelection() = 0;
  // The graph changed: lay it out again and repaint.
  virtual void repaintGraph() = 0;
  virtual const ui::NativeWindow* nativeWindow() const = 0;
  // Shows a new object (the copy an extract made) in a window of its own;
  // the window takes it over.
  virtual void showNewObject(nobject* object) = 0;
};

}  // namespace tamrix
