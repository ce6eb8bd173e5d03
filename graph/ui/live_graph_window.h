#pragma once
// The window of a live graph: a named-object window whose members are
// loaded while it is open and that rebuilds the graph it shows when the
// data (or, for a graph that follows it, the workfile sample) change and
// the live graph updates automatically, as soon as the change is made.

#include <cstdint>
#include <memory>

#include "gui/windows/nob_window.h"

namespace tamrix {

class LiveGraph;

// The window of a live graph.
class TLGraphWindow final : public gui::TNOBWindow {
 public:
  TLGraphWindow(LiveGraph& live, workbook* book);
  ~TLGraphWindow() override;

  LiveGraph& liveGraph() const { return live_; }
  // The members go before the live graph, which goes with the window.
  void closeWindow() override;
  // Out of date as any object window, or when the live graph changed.
  bool isOutOfDate() const override;
  // Repaints; an automatic live graph shows its current view again, built
  // afresh, and one a command edited shows its graph as edited, unless the
  // pane shows the group's own views (0, 1) or the label view.
  void refreshFrame() override;
  const char* classTag() const override { return "xLGraphWin"; }
  // A refresh once the work in hand is done, however many changes of the
  // live graph that work made: a command typed or a dialog's OK shows the
  // graph of the new data without the user touching the window.
  void postRefresh();

  // The view a refresh shows again: the group views 30 to 44 as the graph.
  static int32_t refreshedViewCode(int32_t code) { return code >= 30 && code <= 44 ? 52 : code; }

 private:
  void postRefreshAfter(int milliseconds);
  void runPostedRefresh();
  void releaseMembers();

  LiveGraph& live_;
  bool membersLoaded_ = false;
  bool refreshPosted_ = false;
};

// Live graphs (type 19) open in their own window class.
void installLiveGraphWindow();

}  // namespace tamrix
