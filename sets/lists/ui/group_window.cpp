#include "sets/lists/ui/group_window.h"

#include <algorithm>
#include <memory>

#include "gui/menus/menu_command_ids.h"
#include "gui/windows/bar_combos.h"
#include "gui/windows/command_bars.h"
#include "gui/windows/frame_state.h"
#include "gui/windows/sub_window.h"
#include "objects/nobject.h"
#include "objects/view_object.h"
#include "output/table/table_section.h"
#include "output/table/ui/table_window.h"
#include "runtime/thread_error.h"
#include "runtime/type_codes.h"
#include "sets/lists/group_def_screen.h"
#include "sets/lists/group_report_dialogs.h"
#include "sets/lists/group_report_view.h"
#include "sets/lists/group_sheet.h"
#include "sets/lists/ui/group_transform_dialog.h"
#include "sets/lists/var_list.h"

namespace tamrix {
namespace {

// The group's spreadsheet as the window shows it: the strip's transform
// chooser reaches its code.
class TransformableGroupSheet final : public GroupSpreadSheet, public gui::TransformableView {
 public:
  explicit TransformableGroupSheet(series_list& group) : GroupSpreadSheet(group) {}
  int32_t transformCode() const override { return GroupSpreadSheet::transformCode(); }
  void setTransformCode(int32_t code) override { GroupSpreadSheet::setTransformCode(code); }
  bool offersSeriesSpec() const override { return sourceObject() != nullptr; }
  // Each member gets its own code in the dialog; the sheet then shows every
  // member under its own.
  bool runGroupTransformDialog() override {
    auto* shown = dynamic_cast<series_list*>(sourceObject());
    if (shown == nullptr) return false;
    gui::TBaseWindow* window = gui::findWindowOfObject(*shown);
    tamrix::runGroupTransformDialog(*shown, window);
    GroupSpreadSheet::setTransformCode(groupsheet::kMemberCodes);
    return true;
  }
};

GroupSpreadSheet* makeTransformableSheet(series_list& group) { return new TransformableGroupSheet(group); }

int32_t initialWidth() {
  const gui::PlacementMetrics& m = gui::frameState().metrics;
  return m.verticalScrollBarWidth + groupwindow::kWidthChars * m.tableCharWidth;
}

std::unique_ptr<gui::TNOBWindow> makeGroupWindow(nobject& object, workbook* book) {
  auto* group = dynamic_cast<series_list*>(&object);
  if (group == nullptr) return std::make_unique<gui::TNOBWindow>(object, book);
  // A group without a window may have missed changes of its members.
  if (group->hasName() && group->window() == nullptr && !threadErrorPending()) group->ensureDependencySpec();
  return std::make_unique<TGroupWindow>(*group, book);
}

}  // namespace

int32_t groupRefreshViewCode(int32_t code) {
  using namespace groupwindow;
  return code >= kFirstGraphKind && code <= kLastGraphKind ? kGraphView : code;
}

TGroupWindow::TGroupWindow(series_list& group, workbook* book) : TNOBWindow(group, book, initialWidth()) {}

bool TGroupWindow::isLive() const { return shownObject() != nullptr && TNOBWindow::isLive(); }

void TGroupWindow::refreshFrame() {
  TNOBWindow::refreshFrame();
  nobject* group = shownObject();
  if (group == nullptr) return;
  const int32_t code = group->lastViewCode();
  viewObject* view = pane() != nullptr ? pane()->view() : nullptr;
  if (view != nullptr && (code == kDefaultViewCode || code == 1 || code == kLabelViewCode)) {
    // The sheet and the report keep their place and selection: laid out
    // again from the group rather than replaced.
    if (auto* sheet = dynamic_cast<GroupSpreadSheet*>(view)) {
      sheet->rebuild();
    } else if (auto* report = dynamic_cast<GroupReport*>(view)) {
      (void)report->rebuild();
    }
    pane()->invalidateContents();
    return;
  }
  (void)rebuildView(groupRefreshViewCode(code));
}

bool TGroupWindow::followsWorkfileSample() const {
  const nobject* group = shownObject();
  return group != nullptr && group->lastViewCode() != kLabelViewCode;
}

ButtonBar* TGroupWindow::barOfView(const viewObject& view) const {
  using namespace groupwindow;
  // The spreadsheet's, the definition editor's and the report's own strips.
  const int32_t bar = dynamic_cast<const GroupSpreadSheet*>(&view) != nullptr ? kSheetBar
                      : dynamic_cast<const GroupDefScreen*>(&view) != nullptr ? kDefinitionBar
                      : dynamic_cast<const GroupReport*>(&view) != nullptr    ? kReportBar
                                                                              : 0;
  if (bar != 0) return gui::standaloneBar(bar);
  return TNOBWindow::barOfView(view);
}

void TGroupWindow::onCommand(int32_t id) {
  if (!runGroupCommand(id)) {
    TNOBWindow::onCommand(id);
    return;
  }
  if (threadErrorPending()) showThreadError(this);
}

bool TGroupWindow::runGroupCommand(int32_t id) {
  using namespace groupwindow;
  auto* group = dynamic_cast<series_list*>(shownObject());
  viewObject* view = pane() != nullptr ? pane()->view() : nullptr;
  if (group == nullptr || view == nullptr) return false;
  // The sheet's Sort, Transpose and Smpl+/- are its pane's, as for every
  // list's sheet.
  // The definition editor's "UpdateGroup" is the spreadsheet's "Transpose"
  // button.
  if (id == gui::menucommand::kToggleTranspose) {
    auto* definition = dynamic_cast<GroupDefScreen*>(view);
    if (definition == nullptr) return false;
    (void)definition->apply();
    return true;
  }
  if (id != kReportTableCommand && id != kReportRowCommand) return false;
  auto* report = dynamic_cast<GroupReport*>(view);
  if (report == nullptr) return false;
  bool stored = false;
  if (id == kReportTableCommand) {
    stored = runGroupReportTableDialog(*group);
  } else {
    // The rows of the member under the current cell, else the first's.
    int32_t member = -1;
    auto* table = dynamic_cast<gui::TTableSubWindow*>(pane());
    if (table != nullptr && table->cellArea() != nullptr) {
      const TableSection& cells = table->cellArea()->state();
      member = report->memberAt(cells.currentColumn(), cells.currentRow());
    }
    stored = runGroupReportEntryDialog(*group, std::max(member, 0));
  }
  if (stored && report->rebuild()) pane()->invalidateContents();
  return true;
}

void installGroupWindow() {
  (void)gui::installObjectWindowMaker(typecode::kGroup, makeGroupWindow);
  (void)installGroupSheetMaker(makeTransformableSheet);
}

}  // namespace tamrix
