#include "data/series/ui/series_window.h"

#include <memory>

#include "data/series/series.h"
#include "data/views/object_tables.h"
#include "gui/windows/bar_combos.h"
#include "gui/windows/command_bars.h"
#include "gui/windows/frame_state.h"
#include "gui/windows/sub_window.h"
#include "objects/nobject.h"
#include "objects/view_object.h"
#include "runtime/type_codes.h"
#include "workfile/active_page.h"

namespace tamrix {
namespace {

int32_t initialWidth() {
  const gui::PlacementMetrics& m = gui::frameState().metrics;
  return m.verticalScrollBarWidth + serieswindow::kWidthChars * m.tableCharWidth;
}

// The series' spreadsheet as the window shows it: the strip's transform
// chooser reaches its code.
class TransformableSeriesSheet final : public SeriesSpreadSheet, public gui::TransformableView {
 public:
  explicit TransformableSeriesSheet(series& s) : SeriesSpreadSheet(s) {}
  int32_t transformCode() const override { return SeriesSpreadSheet::transformCode(); }
  void setTransformCode(int32_t code) override { SeriesSpreadSheet::setTransformCode(code); }
};

SeriesSpreadSheet* makeTransformableSheet(series& s) { return new TransformableSeriesSheet(s); }

std::unique_ptr<gui::TNOBWindow> makeSeriesWindow(nobject& object, workbook* book) {
  auto* s = dynamic_cast<series*>(&object);
  if (s == nullptr) return std::make_unique<gui::TNOBWindow>(object, book);
  return std::make_unique<TSeriesWindow>(*s, book);
}

}  // namespace

int32_t seriesRefreshViewCode(int32_t code) {
  return code == 1 || code == 2 ? serieswindow::kGraphView : code;
}

TSeriesWindow::TSeriesWindow(series& s, workbook* book) : TNOBWindow(s, book, initialWidth()) {}

void TSeriesWindow::refreshFrame() {
  TNOBWindow::refreshFrame();
  nobject* shown = shownObject();
  if (shown == nullptr) return;
  const int32_t code = shown->lastViewCode();
  // The base refresh has redrawn these in place (the spreadsheet read the
  // series again).
  if (code == kDefaultViewCode || code == kLabelViewCode) return;
  // Text series show their other views as they were built.
  if (shown->typeCode() != typecode::kSeries) return;
  (void)rebuildView(seriesRefreshViewCode(code));
}

bool TSeriesWindow::followsWorkfileSample() const {
  const nobject* shown = shownObject();
  return shown != nullptr && shown->typeCode() == typecode::kSeries && shown->lastViewCode() != kLabelViewCode;
}

ButtonBar* TSeriesWindow::barOfView(const viewObject& view) const {
  if (dynamic_cast<const SeriesSpreadSheet*>(&view) != nullptr) return gui::standaloneBar(serieswindow::kSheetBar);
  // A view without a strip of its own shows the series' strip, not the
  // spreadsheet's it replaces.
  ButtonBar* own = TNOBWindow::barOfView(view);
  return own != nullptr ? own : defaultButtonBar();
}

void TSeriesWindow::pageChanged(const vsample& oldRange) {
  auto* s = dynamic_cast<series*>(shownObject());
  workfile* page = ownPage();
  if (s != nullptr && page != nullptr && s->obsCount() != page->obsCount()) {
    // The series reads the range of the active page.
    ActivePageScope scope(page);
    (void)s->rebaseToPageRange(oldRange);
  }
  gui::followPageChange(*this, oldRange);
}

void installSeriesWindow() {
  (void)installSeriesSheetMaker(&makeTransformableSheet);
  for (int32_t type : {typecode::kSeries, typecode::kAlpha})
    (void)gui::installObjectWindowMaker(type, makeSeriesWindow);
}

}  // namespace tamrix
