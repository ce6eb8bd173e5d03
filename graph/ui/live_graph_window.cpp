#include "graph/ui/live_graph_window.h"

#include "graph/build/live_graph.h"
#include "graph/model/graph.h"
#include "gui/windows/sub_window.h"
#include "objects/view_object.h"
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

}  // namespace

TLGraphWindow::TLGraphWindow(LiveGraph& live, workbook* book) : gui::TNOBWindow(live, book), live_(live) {
  live_.loadMembers();
}

// The members, and the data dependencies they bring, are only wanted while
// a window shows them.
TLGraphWindow::~TLGraphWindow() { live_.releaseMembers(); }

bool TLGraphWindow::isOutOfDate() const { return gui::TNOBWindow::isOutOfDate() || live_.changed != 0; }

void TLGraphWindow::refreshFrame() {
  gui::TNOBWindow::refreshFrame();
  live_.changed = 0;
  gui::TSubWindow* p = pane();
  const int32_t code = p != nullptr && p->view() != nullptr ? p->view()->viewCode() : -1;
  // The group's own views and the label view are only painted again.
  if (p != nullptr && (code == kGroupSheetView || code == kGroupMembersView || code == kLabelViewCode)) return;
  if (p == nullptr || !live_.isAutomatic()) return;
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
    return true;
  }();
  (void)installed;
}

}  // namespace tamrix
