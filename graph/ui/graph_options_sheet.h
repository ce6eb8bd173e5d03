#pragma once
// The graph options sheet ("GRT_SHEET", "Graph Options"; "Graphics
// Defaults" for the global defaults): a tree of option pages on the left,
// the chosen page on the right, and the buttons OK, Cancel, Apply, "Undo
// Page" and "Apply page options to all graphs". Which pages the tree holds
// follows the graph: the defaults, a box-plot graph, a member graph of a
// multiple graph, or any other graph. The sheet runs over a session that
// snapshots the graph's attributes; OK keeps the pages' edits and copies
// the groups marked for all graphs to the members, Cancel puts everything
// back.

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>

#include "gui/controls/tree_sheet.h"

namespace tamrix {

class Graph;
class GrFactorOptionPage;
class GraphInitPage;
class GrOptPage;
class GrOptionSession;

namespace sheetctl {
inline constexpr int32_t kApplyAll = 600;
inline constexpr int32_t kUndoPage = 620;
}  // namespace sheetctl

// The graph options sheet ("GRT_SHEET").
class GrPropertySheet final : public gui::TreePropertySheet {
 public:
  // `mode` is the start-page code (graph/model/options_sheet.h); `bound`:
  // the graph is a top-level graph that its source rebuilds.
  GrPropertySheet(QWidget* owner, GrOptionSession& session, bool showApply, bool bound, int32_t mode);
  ~GrPropertySheet() override;

  GrOptionSession& session() const { return session_; }
  // The mode the tree was built for: 2 the defaults, 14 box plots.
  int32_t mode() const { return mode_; }
  GrOptPage* currentOptPage() const;
  // The node of a group's page ("Legend", "Attributes"); an empty child
  // names the group's first page. Null when the tree has no such node.
  QTreeWidgetItem* findNode(std::string_view group, std::string_view child) const;
  // The path of labels to the page shown: "Legend/Attributes".
  std::string currentPath() const;
  // The sheet's buttons follow the current page: box 600 shows whether
  // the page's groups go to all graphs, "Undo Page" whether it has
  // something to undo.
  void refreshButtons();
  // A page noted a change: it goes to all graphs unless the user clears
  // the box, and Apply has something to do.
  void pageChanged();
  // The axis the axis pages open on.
  int32_t axisIndex() const { return axis_; }
  // Hangs the categorical options page under "Graph Type", after "Basic
  // type", or takes it off the tree.
  void showCategoricalNode(bool shown);

 protected:
  void addPages() override;
  void onInitialise() override;
  void onCommand(int32_t id) override;

 private:
  void addGroup(std::string_view group, std::initializer_list<std::pair<const char*, GrOptPage*>> pages);
  void addElementPages();
  void selectStartPage();
  void applyAllClicked();
  void applyNow();
  // Draws the graph again in the windows that show it (the preview).
  void repaintShownGraph();

  GrOptionSession& session_;
  int32_t mode_;
  int32_t start_;
  int32_t axis_ = 0;
  bool bound_;
  bool boxAllowed_ = false;
  GraphInitPage* typePage_ = nullptr;
  // Made with the type page; the tree holds it only in categorical mode.
  GrFactorOptionPage* categorical_ = nullptr;
};

// Runs the sheet for a graph (null: the global defaults); 1 for OK.
int32_t runGraphOptionsSheet(Graph* graph, bool ownWindow, int32_t mode);
// Installs the sheet as the graphs' options sheet.
void installGraphOptionsSheet();

}  // namespace tamrix
