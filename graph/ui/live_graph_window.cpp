#include "graph/ui/live_graph_window.h"

#include <QTimer>

#include "graph/build/live_graph.h"
#include "graph/model/graph.h"
#include "gui/windows/frame_state.h"
#include "gui/windows/sub_window.h"
#include "objects/view_object.h"
#include "runtime/program_state.h"
#include "runtime/thread_error.h"
#include "runtime/type_codes.h"

namespace tamrix {

namespace {

constexpr int32_t kGroupSheetView = 0;
constexpr int32_t kGroupMembersView = 1;

std::unique_ptr<gui::TNOBWindow> makeLiveGraphWindow(nobject& object, workbook* book) {
  auto* live = dynamic_cast<LiveGraph*>(&object);
  if (live == nullptr) return std::make_unique<gui::TNOBWindow>(object, book);
  return std::make_unique<TLGraphWindow>(*live, book);
}

constexpr int kDialogRetryMs = 100;

// The live graph's notification to the window that shows it.
void followLiveGraphChange(LiveGraph& live) {
  if (auto* window = dynamic_cast<TLGraphWindow*>(gui::findWindowOfObject(live))) window->postRefresh();
}

}  // namespace

TLGraphWindow::TLGraphWindow(LiveGraph& live, workbook* book) : gui::TNOBWindow(live, book), live_(live) {
  live_.loadMembers();
  membersLoaded_ = true;
}

// The members, and the data dependencies they bring, are only wanted while
// a window shows them.
TLGraphWindow::~TLGraphWindow() { releaseMembers(); }

void TLGraphWindow::releaseMembers() {
  if (!membersLoaded_) return;
  membersLoaded_ = false;
  live_.releaseMembers();
}

void TLGraphWindow::closeWindow() {
  releaseMembers();
  gui::TNOBWindow::closeWindow();
}

void TLGraphWindow::postRefresh() { postRefreshAfter(0); }

void TLGraphWindow::postRefreshAfter(int milliseconds) {
  if (refreshPosted_) return;
  refreshPosted_ = true;
  // Bound to the window: one closed meanwhile drops the call.
  QTimer::singleShot(milliseconds, this, [this] { runPostedRefresh(); });
}

void TLGraphWindow::runPostedRefresh() {
  refreshPosted_ = false;
  // A closed window has given its live graph back.
  if (!membersLoaded_) return;
  // A running program leaves its windows to its end, when the pending ones
  // refresh.
  if (commandProcessorState().programRunning || live_.changed == 0) return;
  // An open dialog may be editing the graph the window shows.
  if (gui::refreshesSuppressed()) {
    postRefreshAfter(kDialogRetryMs);
    return;
  }
  ThreadErrorScope keepError;
  refreshIfPending();
}

bool TLGraphWindow::isOutOfDate() const { return gui::TNOBWindow::isOutOfDate() || live_.changed != 0; }

void TLGraphWindow::refreshFrame() {
  gui::TNOBWindow::refreshFrame();
  live_.changed = 0;
  const bool edited = live_.takeEdited();
  gui::TSubWindow* p = pane();
  const int32_t code = p != nullptr && p->view() != nullptr ? p->view()->viewCode() : -1;
  // The group's own views and the label view are only painted again.
  if (p != nullptr && (code == kGroupSheetView || code == kGroupMembersView || code == kLabelViewCode)) return;
  // A graph that does not update automatically is shown again only when a
  // command changed it.
  if (p == nullptr || (!live_.isAutomatic() && !edited)) return;
  const auto* before = dynamic_cast<const Graph*>(p->view());
  const bool marked = before != nullptr && before->rebuildMarked != 0;
  (void)showViewByCode(refreshedViewCode(code), 1);
  live_.setFollowFlag();
  auto* after = pane() != nullptr ? dynamic_cast<Graph*>(pane()->view()) : nullptr;
  if (after == nullptr) return;
  if (marked) after->rebuildMarked = 1;
  after->refreshFollowFlag();
}

void installLiveGraphWindow() {
  static const bool installed = [] {
    (void)gui::installObjectWindowMaker(typecode::kGraphVariant, makeLiveGraphWindow);
    (void)installLiveGraphChangeListener(followLiveGraphChange);
    return true;
  }();
  (void)installed;
}

}  // namespace tamrix
